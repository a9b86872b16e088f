#include "lernhilfe/learnerbox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

#include <utility>

namespace quobel {

LearnerBox::LearnerBox(QWidget* parent) : QComboBox(parent)
{
    // The box says `activated` for every key that changes its entry as for a pick in its open
    // list; only the pick chooses.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (browsingKey_)
            emit browsed(index);
        else if (browsing())
            pick();
    });
}

void LearnerBox::setChosen(const QString& text)
{
    chosen_ = text;
}

void LearnerBox::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && browsing()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            pick();
            return;
        case Qt::Key_Escape:
            // Back to who practises; a second Escape goes on to the window as before.
            event->accept();
            showChosen();
            emit returned();
            return;
        default:
            break;
        }
    }
    const bool was = std::exchange(browsingKey_, true);
    QComboBox::keyPressEvent(event);
    browsingKey_ = was;
}

void LearnerBox::wheelEvent(QWheelEvent* event)
{
    const bool was = std::exchange(browsingKey_, true);
    QComboBox::wheelEvent(event);
    browsingKey_ = was;
}

void LearnerBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (picking_)
        return;
    switch (event->reason()) {
    case Qt::PopupFocusReason:
        // Its own list opened: the user goes on choosing there.
        return;
    case Qt::ActiveWindowFocusReason:
        // Another window: the pupil has gone elsewhere, and nobody should come back to a
        // classmate's name shown as if it practised.
        showChosen();
        return;
    default:
        // Once the keyboard has arrived where it went: the password's question is not asked
        // in the middle of the move.
        if (browsing())
            QTimer::singleShot(0, this, &LearnerBox::pick);
    }
}

void LearnerBox::hideEvent(QHideEvent* event)
{
    QComboBox::hideEvent(event);
    if (!picking_)
        showChosen();
}

void LearnerBox::pick()
{
    if (picking_ || !browsing())
        return;
    picking_ = true;
    emit picked(currentIndex());
    picking_ = false;
}

void LearnerBox::showChosen()
{
    const int index = findText(chosen_);
    if (index >= 0 && index != currentIndex())
        setCurrentIndex(index);
}

} // namespace quobel
