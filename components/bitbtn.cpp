#include "components/bitbtn.h"
#include "components/imagecontrol.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>

BitBtn::BitBtn(QWidget* parent) : QPushButton(parent) {}

void BitBtn::setGlyph(const QImage& glyph)
{
    glyph_ = glyph;
    if (glyph.isNull()) {
        setIcon(QIcon());
        return;
    }
    const QImage drawn = withoutLowerLeftColour(glyph);
    setIcon(QIcon(QPixmap::fromImage(drawn)));
    setIconSize(drawn.size());
}

void BitBtn::keyPressEvent(QKeyEvent* event)
{
    // A push button outside a dialog leaves Enter to its parent, and the main window has no
    // default button to take it. Pressed here, at the key's press: its release then finds
    // whatever the click has put up (a message box, the next exercise's focus) and presses
    // nothing more. A key held down repeats its press; the button answers the first only.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
