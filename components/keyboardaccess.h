#pragma once
// What every window of the program does for a user of the keyboard alone: whatever has the
// keyboard wears a frame of clear contrast, from the moment the window opens, not only after
// the first Tab as the desktop style draws it; and Shift+F10 opens the context menu of what
// has the keyboard, as the Menu key does.

#include <QColor>
#include <QFocusFrame>

namespace quobel {

// The frame's colour and width: dark blue, far from the window's white and the toolbar's
// silver, and from the grey edges of the buttons.
inline const QColor kFocusFrameColour(0, 0, 170);
inline constexpr int kFocusFrameWidth = 3;

// Installs both for the whole application; calling it again does nothing more.
void installKeyboardAccess();

// The frame around the widget that has the keyboard. Drawn outside the widget's edges, it
// covers nothing of it; where the widget's parent would cut that off, it lies on the widget's
// own edge. Screen readers are not told of it.
class FocusFrame : public QFocusFrame {
    Q_OBJECT

public:
    explicit FocusFrame(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quobel
