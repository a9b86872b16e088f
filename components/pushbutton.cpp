#include "components/pushbutton.h"

#include <QKeyEvent>

namespace {

// Presses the button at Enter's press and says whether the key was taken: its release then
// finds whatever the click has put up (a message box, the next exercise's focus) and presses
// nothing more. A key held down repeats its press; the button answers the first only.
bool pressedByEnter(QAbstractButton& button, QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    event->accept();
    if (!event->isAutoRepeat())
        button.click();
    return true;
}

} // namespace

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    if (!pressedByEnter(*this, event))
        QPushButton::keyPressEvent(event);
}

ToolButton::ToolButton(QWidget* parent) : QToolButton(parent) {}

void ToolButton::keyPressEvent(QKeyEvent* event)
{
    if (!pressedByEnter(*this, event))
        QToolButton::keyPressEvent(event);
}
