#include "platform/trackedpointer.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace quobel {

TrackedPointer::TrackedPointer(std::function<QPoint()> read, std::function<void(QPoint)> warp,
                               std::function<QRect()> desktop)
    : read_(std::move(read)), warp_(std::move(warp)), desktop_(std::move(desktop))
{
}

QPoint TrackedPointer::pos() const
{
    const QPoint real = read_();
    if (standIn_ && real == standIn_->realThen)
        return standIn_->asked;
    standIn_.reset();
    return real;
}

void TrackedPointer::setPos(QPoint screenPos)
{
    // A pointer moved beyond the desktop stops at its edge, as it does where moves are honoured.
    const QRect area = desktop_();
    if (area.isValid())
        screenPos = QPoint(std::clamp(screenPos.x(), area.left(), area.right()),
                           std::clamp(screenPos.y(), area.top(), area.bottom()));
    warp_(screenPos);
    const QPoint real = read_();
    if (real == screenPos)
        standIn_.reset();
    else
        standIn_ = StandIn{screenPos, real};
}

QRect desktopArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

} // namespace quobel
