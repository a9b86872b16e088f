#pragma once
// Synthesised mouse input: the device it comes from, and its delivery to one widget.

#include <QPoint>

class QWidget;
class QPointingDevice;

namespace quobel {

// The device that synthesised presses and releases come from. Their events carry it through
// Qt's routing, so that a handler can tell them from the user's own input.
const QPointingDevice* synthesizedMouse();

// Delivers a synthesised mouse button event at globalPos to `target` itself, past the
// window's routing and without touching Qt's grab.
void deliverSynthesizedButtonTo(QWidget* target, QPoint globalPos, bool press);

} // namespace quobel
