/*
 * Sends fake pointer, button and key events to the X server over one display connection, opened in
 * the constructor and closed in the destructor. Each send ends in XFlush, since Xlib would
 * otherwise keep the request in its buffer. ok() has to be true before anything is sent or
 * pointer() is asked, because those methods pass display_ on unchecked.
 */
#include "xinput.h"

#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace quobel::test {

XInput::XInput() : display_(XOpenDisplay(nullptr)) {}

XInput::~XInput()
{
    if (display_)
        XCloseDisplay(display_);
}

bool XInput::ok() const
{
    int event, error, major, minor;
    return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
}

void XInput::moveTo(QPoint p)
{
    // Screen -1 stands for the screen the pointer is on now.
    XTestFakeMotionEvent(display_, -1, p.x(), p.y(), CurrentTime);
    XFlush(display_);
}

void XInput::button(unsigned int which, bool down)
{
    XTestFakeButtonEvent(display_, which, down ? True : False, CurrentTime);
    XFlush(display_);
}

void XInput::click(unsigned int which)
{
    press(which);
    QThread::msleep(15);
    release(which);
}

void XInput::key(unsigned long keysym)
{
    // A keycode names the physical key, so no Shift is added for a keysym that needs it.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XFlush(display_);
    QThread::msleep(15);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
}

void XInput::keyDown(unsigned long keysym, bool down)
{
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down ? True : False, CurrentTime);
    XFlush(display_);
}

void XInput::chord(unsigned long modifier, unsigned long keysym)
{
    // The modifier goes down first and up last, so it covers both events of key().
    keyDown(modifier, true);
    key(keysym);
    keyDown(modifier, false);
}

QPoint XInput::pointer() const
{
    Window root, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned int mask;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

} // namespace quobel::test
