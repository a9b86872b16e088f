#pragma once
// The pointer as the money rules see it: where the input being handled put it, or where the
// program last moved it.
//
// Reading the window system's pointer at the moment a handler runs gives where the hand is
// now, not where it was when it pressed or let go: after a press the program is busy for a
// moment, and a quick hand has moved on by tens of pixels, with those moves still waiting in
// the queue. So the position of the latest mouse event the program has taken stands for the
// pointer. When the program moves the pointer, the position asked for stands until the next
// mouse event: where the desktop honours the move, that event comes from the new place; where
// it refuses the move without a word (Wayland, X programs on a Wayland desktop), the rules
// still work from the place they asked for, as if the pointer had moved.

#include <cstdint>
#include <functional>
#include <optional>

#include <QPoint>
#include <QRect>

namespace quobel {

class TrackedPointer {
public:
    // read and warp are the device's own operations; desktop is the area the pointer can
    // reach (a move beyond it ends at its edge, as the window system's own does).
    TrackedPointer(std::function<QPoint()> read, std::function<void(QPoint)> warp, std::function<QRect()> desktop);

    QPoint pos() const;
    void setPos(QPoint screenPos);

private:
    std::function<QPoint()> read_;
    std::function<void(QPoint)> warp_;
    std::function<QRect()> desktop_;
    std::optional<QPoint> asked_;
    std::uint64_t inputAtAsk_ = 0;
};

// Starts noting the mouse input of the program's windows; once the application exists, and
// before its first window takes input.
void watchPointerInput();

// The area the pointer can reach: the primary screen's virtual desktop.
QRect desktopArea();

} // namespace quobel
