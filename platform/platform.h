#pragma once
// What the trainer takes from the operating system, behind one small interface,
// so that tests can stand in a recording fake where a real effect can't be observed.

#include <QPoint>
#include <Qt>
#include <QString>

#include <functional>

class QWidget;

namespace quobel {

class Platform {
public:
    virtual ~Platform() = default;

    // The mouse pointer's position in screen pixels. Where the desktop refuses to move the
    // pointer, the position last asked for stands in for the real one until the user moves it.
    virtual QPoint cursorPos() const = 0;
    virtual void setCursorPos(QPoint screenPos) = 0;
    // Where the window system has the pointer at this very moment, moves that the program has
    // not taken yet included.
    virtual QPoint pointerNow() const = 0;
    // The mouse buttons the window system has down at this very moment; after a release that
    // went to another window, the program's own record of them is out of date until the next
    // press.
    virtual Qt::MouseButtons buttonsHeldNow() const;

    // A synthesised left press and release, queued: delivered after the current handler has
    // returned, to `target` itself at the pointer's position when they are taken (nothing when
    // target is gone by then).
    virtual void synthesizeLeftClickOn(QWidget* target) = 0;

    // Is the window maximised, as the window system reports it.
    virtual bool isZoomed(const QWidget* window) const = 0;
    // Queued requests to maximise or restore; acted on when the event loop gets to them.
    virtual void postMaximize(QWidget* window) = 0;
    virtual void postRestore(QWidget* window) = 0;

    // Width in pixels of the primary screen.
    virtual int primaryScreenWidth() const = 0;
    // The process's current directory, native separators, no trailing separator unless root.
    virtual QString currentDirectory() const = 0;
    // True for an existing regular file (a directory does not count).
    virtual bool fileExists(const QString& path) const = 0;
    // Opens a document or web address with the desktop's default program, without holding up
    // the window while the desktop is asked. `answer`, where given, is told later from the
    // event loop: false where the desktop reports that it cannot open it (the file is missing,
    // no program is registered for its type, or there is no desktop launcher at all), true
    // where it was handed over, which says no more than that.
    virtual void openDocument(const QString& pathOrUrl, std::function<void(bool opened)> answer = {}) = 0;
    // Milliseconds since midnight UTC, 0 to 86,399,999.
    virtual int utcMillisecondsOfDay() const = 0;
};

// The platform in use. Defaults to the Qt implementation; tests may install their own.
Platform& platform();
// Installs p (not owned) and returns the previous one; nullptr restores the default.
Platform* setPlatform(Platform* p);

} // namespace quobel
