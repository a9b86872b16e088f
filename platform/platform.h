#pragma once
// What the trainer takes from the operating system, behind one small interface,
// so that tests can stand in a recording fake where a real effect can't be observed.

#include <QPoint>
#include <QString>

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
    // Opens a document or web address with the desktop's default program. False where the
    // desktop reports that it cannot: the file is missing, no program is registered for its
    // type, or there is no desktop launcher at all. True says only that it was handed over.
    virtual bool openDocument(const QString& pathOrUrl) = 0;
    // Milliseconds since midnight UTC, 0 to 86,399,999.
    virtual int utcMillisecondsOfDay() const = 0;
};

// The platform in use. Defaults to the Qt implementation; tests may install their own.
Platform& platform();
// Installs p (not owned) and returns the previous one; nullptr restores the default.
Platform* setPlatform(Platform* p);

} // namespace quobel
