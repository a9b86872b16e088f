#pragma once
// A push button with a glyph left of its caption. The glyph's lower-left pixel colour
// is its transparent colour. Enter and Return press it while it has the focus, as Space does.

#include "components/pushbutton.h"

class BitBtn : public PushButton {
    Q_OBJECT

public:
    explicit BitBtn(QWidget* parent);

    void setGlyph(const QImage& glyph);
    const QImage& glyph() const { return glyph_; }

private:
    QImage glyph_;
};
