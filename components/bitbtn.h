#pragma once
// A push button with a glyph left of its caption. The glyph's lower-left pixel colour
// is its transparent colour.

#include <QPushButton>

class BitBtn : public QPushButton {
    Q_OBJECT

public:
    explicit BitBtn(QWidget* parent);

    void setGlyph(const QImage& glyph);
    const QImage& glyph() const { return glyph_; }

private:
    QImage glyph_;
};
