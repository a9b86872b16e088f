#pragma once
// Input injected into the X server through its test extension, exactly as a mouse gives it:
// the window system decides who gets it, merges moves that queue up, and the window manager
// sees it too.

#include <QPoint>

struct _XDisplay;

namespace quobel::test {

class XInput {
public:
    XInput();
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // True where the display has the test extension.
    bool ok() const;

    void moveTo(QPoint p);
    // Buttons as X numbers them: 1 left, 2 middle, 3 right.
    void button(unsigned int which, bool down);
    void press(unsigned int which = 1) { button(which, true); }
    void release(unsigned int which = 1) { button(which, false); }
    // A click at a hand's pace: press and release a few milliseconds apart.
    void click(unsigned int which = 1);
    // A key pressed and let go, named by its X keysym (XK_Return is 0xff0d).
    void key(unsigned long keysym);
    // A key pressed or let go alone, so that a test can hold it: the X server repeats a held
    // key as a keyboard does.
    void keyDown(unsigned long keysym, bool down);
    // A key pressed and let go with a modifier held (XK_Control_L, XK_Alt_L).
    void chord(unsigned long modifier, unsigned long keysym);
    // Where the X server has the pointer.
    QPoint pointer() const;

private:
    _XDisplay* display_;
};

} // namespace quobel::test
