#pragma once
// The pointer as the money rules see it, on desktops that may refuse to move it.
//
// Wayland, and X programs on a Wayland desktop, often ignore a program's request to move the
// pointer without saying so. The drop and pull-back rules move the pointer and then read it
// back; with a refused move they would read the unmoved pointer and place a piece where it was
// let go. A refused move is noticed by reading the pointer back at once; from then on the
// position that was asked for stands in for the real one, until the user's hand moves the
// real pointer away from where it stood at the refusal.

#include <functional>
#include <optional>

#include <QPoint>
#include <QRect>

namespace quobel {

class TrackedPointer {
public:
    // read and warp are the device's own operations; desktop is the area the pointer can
    // reach (a move beyond it ends at its edge, which is no refusal).
    TrackedPointer(std::function<QPoint()> read, std::function<void(QPoint)> warp, std::function<QRect()> desktop);

    QPoint pos() const;
    void setPos(QPoint screenPos);

    // True from a refused move until the real pointer moves again.
    bool standingIn() const { return standIn_.has_value(); }

private:
    struct StandIn {
        QPoint asked;     // where the program put the pointer
        QPoint realThen;  // where the real pointer stayed
    };

    std::function<QPoint()> read_;
    std::function<void(QPoint)> warp_;
    std::function<QRect()> desktop_;
    mutable std::optional<StandIn> standIn_;
};

// The area the pointer can reach: the primary screen's virtual desktop.
QRect desktopArea();

} // namespace quobel
