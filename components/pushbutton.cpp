#include "components/pushbutton.h"

#include <QKeyEvent>

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    // Pressed here, at the key's press: its release then finds whatever the click has put up
    // (a message box, the next exercise's focus) and presses nothing more. A key held down
    // repeats its press; the button answers the first only.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
