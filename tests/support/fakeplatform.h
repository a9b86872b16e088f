#pragma once
// A platform for tests: the pointer, synthesised input and the window state are the real
// ones, while the screen width, the current directory, the clock and the files can be set,
// documents are recorded instead of opened (with the desktop's answer set by the test), and
// the pointer can be made to refuse the program's moves, as some desktops do.

#include <optional>

#include <QSet>
#include <QStringList>

#include "platform/platform.h"
#include "platform/trackedpointer.h"

#include <QCursor>

namespace quobel::test {

class FakePlatform : public Platform {
public:
    // Installs itself for its lifetime.
    FakePlatform();
    ~FakePlatform() override;

    QPoint cursorPos() const override { return refusePointerMoves ? refusing_.pos() : real_->cursorPos(); }
    void setCursorPos(QPoint p) override
    {
        if (refusePointerMoves)
            refusing_.setPos(p);
        else
            real_->setCursorPos(p);
    }
    QPoint pointerNow() const override { return real_->pointerNow(); }
    void synthesizeLeftClickOn(QWidget* target) override { real_->synthesizeLeftClickOn(target); }
    bool isZoomed(const QWidget* w) const override { return real_->isZoomed(w); }
    void postMaximize(QWidget* w) override { ++maximizeRequests; real_->postMaximize(w); }
    void postRestore(QWidget* w) override { ++restoreRequests; real_->postRestore(w); }

    int primaryScreenWidth() const override { return screenWidth ? *screenWidth : real_->primaryScreenWidth(); }
    QString currentDirectory() const override { return directory ? *directory : real_->currentDirectory(); }
    bool fileExists(const QString& path) const override
    {
        return existingFiles ? existingFiles->contains(path) : real_->fileExists(path);
    }
    bool openDocument(const QString& pathOrUrl) override
    {
        opened << pathOrUrl;
        return desktopOpensDocuments;
    }
    int utcMillisecondsOfDay() const override { return millisecondsOfDay ? *millisecondsOfDay : real_->utcMillisecondsOfDay(); }

    std::optional<int> screenWidth;
    std::optional<QString> directory;
    std::optional<QSet<QString>> existingFiles;
    std::optional<int> millisecondsOfDay;
    QStringList opened;
    // What the desktop reports for every document handed to it: false stands for a machine
    // with no program for the file.
    bool desktopOpensDocuments = true;
    int maximizeRequests = 0;
    int restoreRequests = 0;
    // The program's pointer moves are ignored without a word; only the user's hand (the tests'
    // own QCursor::setPos) moves the pointer.
    bool refusePointerMoves = false;

private:
    Platform* previous_ = nullptr;
    Platform* real_ = nullptr;
    TrackedPointer refusing_{[] { return QCursor::pos(); }, [](QPoint) {}, desktopArea};
};

inline FakePlatform::FakePlatform()
{
    previous_ = setPlatform(nullptr);
    real_ = &platform();
    setPlatform(this);
}

inline FakePlatform::~FakePlatform()
{
    setPlatform(previous_);
}

} // namespace quobel::test
