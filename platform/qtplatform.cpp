/*
 * Implements the platform interface on top of Qt and keeps track of which implementation is in
 * use. Callers go through platform(), which hands out an installed replacement or, without one, a
 * single Qt-backed instance built on first use. That instance holds one piece of state, the
 * tracked pointer, which serves cursor reads, cursor moves and the position of synthesized clicks.
 * Clicks and window state changes are queued to the event loop and not carried out inside the
 * call.
 */
#include "platform/platform.h"
#include "platform/mouserouting.h"
#include "platform/trackedpointer.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace quobel {

namespace {

class QtPlatform final : public Platform {
public:
    QtPlatform()
        : pointer_([] { return QCursor::pos(); }, [](QPoint p) { QCursor::setPos(p); }, desktopArea)
    {
    }

    QPoint cursorPos() const override { return pointer_.pos(); }
    void setCursorPos(QPoint screenPos) override { pointer_.setPos(screenPos); }
    // Goes past pointer_, so a position that was only asked for plays no part in the answer.
    QPoint pointerNow() const override { return QCursor::pos(); }

    void synthesizeLeftClickOn(QWidget* target) override
    {
        // The widget may be deleted before the queued call runs, and the press handler may delete
        // it as well, so t is tested again before the release.
        QPointer<QWidget> t(target);
        QMetaObject::invokeMethod(
            qApp,
            [this, t] {
                if (t)
                    deliverSynthesizedButtonTo(t, cursorPos(), true);
                if (t)
                    deliverSynthesizedButtonTo(t, cursorPos(), false);
            },
            Qt::QueuedConnection);
    }

    bool isZoomed(const QWidget* window) const override { return window->isMaximized(); }
    void postMaximize(QWidget* window) override
    {
        QPointer<QWidget> w(window);
        // The window is the timer's context too, so the request dies with it. Clearing the
        // minimized bit brings the window up from the task bar, while other bits such as full
        // screen are kept.
        QTimer::singleShot(0, window, [w] {
            if (w)
                w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        });
    }
    void postRestore(QWidget* window) override
    {
        QPointer<QWidget> w(window);
        QTimer::singleShot(0, window, [w] {
            if (w)
                w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        });
    }

    int primaryScreenWidth() const override
    {
        // Null while no screen is attached, which callers see as a width of 0.
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 0;
    }
    QString currentDirectory() const override { return QDir::toNativeSeparators(QDir::currentPath()); }
    bool fileExists(const QString& path) const override { return QFileInfo(path).isFile(); }
    bool openDocument(const QString& pathOrUrl) override
    {
        // Handed to the desktop as a URL, never through a shell, so no character of a
        // path can change what runs.
        if (pathOrUrl.startsWith(QLatin1String("http://")) || pathOrUrl.startsWith(QLatin1String("https://")))
            return QDesktopServices::openUrl(QUrl(pathOrUrl));
        // The desktop's launcher runs in the background and says nothing when it finds no
        // program for the file, so that is asked first. Where the question cannot be asked
        // (no xdg-mime, or no answer in time), the launcher alone decides.
        if (!QFileInfo(pathOrUrl).isFile())
            return false;
        // The caller is blocked for up to three seconds here. When the wait runs out, the
        // destructor of QProcess kills the query that is still running.
        QProcess query;
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                 QMimeDatabase().mimeTypeForFile(pathOrUrl).name()});
        if (query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit
            && query.readAllStandardOutput().trimmed().isEmpty())
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(pathOrUrl));
    }
    int utcMillisecondsOfDay() const override
    {
        return QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay();
    }

private:
    TrackedPointer pointer_;
};

QtPlatform& defaultPlatform()
{
    static QtPlatform instance;
    return instance;
}

// Null stands for the default. An installed platform is only pointed to, so it must stay alive
// until another call replaces it.
Platform* current = nullptr;

} // namespace

Platform& platform()
{
    return current ? *current : defaultPlatform();
}

// Returns null when the default was in use; passing that result back later restores the default,
// so installs can be nested.
Platform* setPlatform(Platform* p)
{
    Platform* previous = current;
    current = p;
    return previous;
}

} // namespace quobel
