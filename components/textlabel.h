#pragma once
// A label that sizes itself to its caption and paints its own background.

#include <QLabel>

class TextLabel : public QLabel {
    Q_OBJECT

public:
    explicit TextLabel(QWidget* parent);

    // Sets the caption and takes the caption's size at once.
    void setCaption(const QString& text);
    QString caption() const { return text(); }

    void setColors(const QColor& text, const QColor& background);
    QSize sizeHint() const override;
};
