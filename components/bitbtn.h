#pragma once
// A push button with a glyph left of its caption. The glyph's lower-left pixel colour
// is its transparent colour. Enter and Return press it while it has the focus, as Space does.

#include <QPushButton>

class BitBtn : public QPushButton {
    Q_OBJECT

public:
    explicit BitBtn(QWidget* parent);

    void setGlyph(const QImage& glyph);
    const QImage& glyph() const { return glyph_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage glyph_;
};
