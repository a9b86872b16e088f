/*
 * Keeps the glyph as given for glyph() and shows a keyed copy as the icon; a null glyph removes
 * the icon.
 */
#include "components/bitbtn.h"
#include "components/imagecontrol.h"

#include <QIcon>
#include <QPixmap>

BitBtn::BitBtn(QWidget* parent) : PushButton(parent) {}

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
