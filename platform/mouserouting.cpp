#include "platform/mouserouting.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

namespace quobel {

MouseRouter::MouseRouter(QWidget* top) : QObject(top), top_(top)
{
    top->winId();
    top->windowHandle()->installEventFilter(this);
}

bool MouseRouter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Only the first button down starts Qt's grab. A further button pressed while the grab
        // has already been ended leaves Qt with no receiver for that button's release, so the
        // routing here goes on until every button is up.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == mouse->button())
            grabbed_ = true;
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!grabbed_)
            return routeUngrabbed(mouse);
        if (mouse->buttons() == Qt::NoButton)
            grabbed_ = false;
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!grabbed_ && mouse->buttons() != Qt::NoButton)
            return routeUngrabbed(mouse);
        return false;
    }
    default:
        return false;
    }
}

bool MouseRouter::routeUngrabbed(QMouseEvent* event)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != top_)
        return true;  // a modal dialog blocks the window, as it does for every other input
    const QPoint local = event->position().toPoint();
    QWidget* target = top_->childAt(local);
    if (!target)
        target = top_;
    const QPointF targetPos = target->mapFrom(top_, event->position());
    QMouseEvent routed(event->type(), targetPos, event->scenePosition(), event->globalPosition(), event->button(),
                       event->buttons(), event->modifiers(), event->pointingDevice());
    routed.setTimestamp(event->timestamp());
    QApplication::sendEvent(target, &routed);
    return true;
}

namespace {

// Any id that no real device of the window system uses.
constexpr qint64 kSynthesizedMouseId = 0x5159'0000;

} // namespace

const QPointingDevice* synthesizedMouse()
{
    static QPointer<QPointingDevice> device;
    if (!device)
        device = new QPointingDevice(QStringLiteral("synthesized mouse"), kSynthesizedMouseId,
                                     QInputDevice::DeviceType::Mouse,
                                     QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3,
                                     QString(), QPointingDeviceUniqueId(), qApp);
    return device;
}

void deliverSynthesizedButton(QPoint globalPos, bool press)
{
    QWidget* top = QApplication::topLevelAt(globalPos);
    if (!top || !top->windowHandle())
        return;
    QWindow* window = top->windowHandle();
    const QPointF local = window->mapFromGlobal(QPointF(globalPos));
    QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local, local,
                      QPointF(globalPos), Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton,
                      QApplication::keyboardModifiers(), synthesizedMouse());
    QApplication::sendEvent(window, &event);
}

void deliverSynthesizedButtonTo(QWidget* target, QPoint globalPos, bool press)
{
    if (!target || !target->isVisible())
        return;
    const QPointF local = target->mapFromGlobal(QPointF(globalPos));
    const QPointF scene = target->window()->mapFromGlobal(QPointF(globalPos));
    QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local, scene,
                      QPointF(globalPos), Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton,
                      QApplication::keyboardModifiers(), synthesizedMouse());
    QApplication::sendEvent(target, &event);
}

} // namespace quobel
