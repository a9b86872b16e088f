#pragma once
// Mouse routing for the main window, completing Qt's own where the trainer needs the
// behaviour of a desktop without an implicit grab.
//
// Qt gives the widget that takes a press a grab until every button is up. The trainer ends
// that grab early with a synthesised release (after a press on the tray). Qt would then drop
// the moves made with the button still held and the real release that follows; here they go
// to the front-most visible widget under the pointer instead, as they do on a desktop where
// nothing holds the mouse. Everything else takes Qt's own path unchanged.

#include <QObject>
#include <QPoint>

class QWidget;
class QMouseEvent;
class QPointingDevice;

namespace quobel {

class MouseRouter : public QObject {
    Q_OBJECT

public:
    // Watches the events of top's window; top must already have its native window.
    explicit MouseRouter(QWidget* top);

    // True while Qt holds the grab of a press.
    bool grabbed() const { return grabbed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool routeUngrabbed(QMouseEvent* event);

    QWidget* top_;
    bool grabbed_ = false;
};

// The device that synthesised presses and releases come from. Their events carry it through
// Qt's routing, so that a handler can tell them from the user's own input.
const QPointingDevice* synthesizedMouse();

// Delivers a synthesised mouse button event at the pointer's present position to the
// top-level window that lies there, through that window's own routing. Does nothing when
// no window of this program lies under the pointer.
void deliverSynthesizedButton(QPoint globalPos, bool press);
// Delivers a synthesised mouse button event at globalPos to `target` itself, past the
// window's routing and without touching Qt's grab.
void deliverSynthesizedButtonTo(QWidget* target, QPoint globalPos, bool press);

} // namespace quobel
