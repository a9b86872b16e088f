/*
 * Builds left-button press and release events by hand and sends them straight to a chosen widget,
 * stamped with one synthetic pointing device that is made on first use and shared by later calls.
 */
#include "platform/mouserouting.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

namespace quobel {

namespace {

// Any id that no real device of the window system uses.
constexpr qint64 kSynthesizedMouseId = 0x5159'0000;

} // namespace

const QPointingDevice* synthesizedMouse()
{
    // qApp is the parent and deletes the device with itself; the QPointer then turns null, so a
    // later application object in the same process gets a new device instead of a dangling
    // pointer.
    static QPointer<QPointingDevice> device;
    if (!device)
        device = new QPointingDevice(QStringLiteral("synthesized mouse"), kSynthesizedMouseId,
                                     QInputDevice::DeviceType::Mouse,
                                     QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3,
                                     QString(), QPointingDeviceUniqueId(), qApp);
    return device;
}

void deliverSynthesizedButtonTo(QWidget* target, QPoint globalPos, bool press)
{
    if (!target || !target->isVisible())
        return;
    const QPointF local = target->mapFromGlobal(QPointF(globalPos));
    const QPointF scene = target->window()->mapFromGlobal(QPointF(globalPos));
    // The buttons argument is the state after the event, which is why a release names LeftButton
    // as its cause but reports NoButton as held.
    QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local, scene,
                      QPointF(globalPos), Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton,
                      QApplication::keyboardModifiers(), synthesizedMouse());
    QApplication::sendEvent(target, &event);
}

} // namespace quobel
