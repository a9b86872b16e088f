#pragma once
// The window's side of the money rules: the pointer and the hand's place as the core sees them.

#include "money/droprules.h"
#include "platform/platform.h"

#include <QPoint>
#include <QWidget>

namespace quobel {

inline ScreenPoint readPointer()
{
    const QPoint p = platform().cursorPos();
    return {p.x(), p.y()};
}

inline void setPointer(ScreenPoint p)
{
    platform().setCursorPos(QPoint(p.x, p.y));
}

inline HandBounds handBounds(const QWidget& hand)
{
    return {hand.y(), hand.width(), hand.height()};
}

} // namespace quobel
