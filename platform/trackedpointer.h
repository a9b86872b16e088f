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

#include <QList>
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

// Tells whether the user's hand has moved the pointer while the watch lives: a mouse event
// that comes from anywhere but where the pointer stood when the watch began, or where the
// program has put it since, is the user's. The window system's own echo of a move that the
// program made comes from the place asked for, and so is not.
class PointerWatch {
public:
    // `start`: where the pointer stands as the program has taken its input; `now`: where the
    // window system has it at this moment (elsewhere when the program itself has just moved it).
    PointerWatch(QPoint start, QPoint now);
    ~PointerWatch();
    PointerWatch(const PointerWatch&) = delete;
    PointerWatch& operator=(const PointerWatch&) = delete;

    bool userMoved() const { return userMoved_; }
    // True where p is where the pointer stood when the watch began, or where the program has
    // put it since, and the user has not moved it in between.
    bool stillAt(QPoint p) const { return !userMoved_ && (p == start_ || p == now_ || placed_.contains(p)); }
    // True where the program has put the pointer at p during the watch, and the user has
    // not moved it since.
    bool standsWhereProgramPutIt(QPoint p) const { return !userMoved_ && placed_.contains(p); }

    // Called by the input log and by the pointer's moves.
    void noteInput(QPoint p);
    void notePlaced(QPoint p);

private:
    QPoint start_;
    QPoint now_;
    QList<QPoint> placed_;
    bool userMoved_ = false;
};

// Where a move of the program's takes the pointer: the point asked for, within the area the
// pointer can reach.
QPoint reachablePoint(QPoint asked, const QRect& desktop);

// Starts noting the mouse input of the program's windows; once the application exists, and
// before its first window takes input. Called again, the log notes each event before every
// application-wide watch installed since.
void watchPointerInput();

// The area the pointer can reach: the primary screen's virtual desktop.
QRect desktopArea();

} // namespace quobel
