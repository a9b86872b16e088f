#pragma once
// A label that sizes itself to its caption and paints its own background. Its accessible
// name follows the caption, after an optional prefix, so that a screen reader hears an
// amount together with what it is.

#include <QLabel>

class TextLabel : public QLabel {
    Q_OBJECT

public:
    explicit TextLabel(QWidget* parent);

    // Sets the caption and takes the caption's size at once.
    void setCaption(const QString& text);
    QString caption() const { return text(); }

    // Put before the caption in the accessible name ("Kunde muss zahlen:" before "66,80 €").
    void setAccessiblePrefix(const QString& prefix);

    void setColors(const QColor& text, const QColor& background);
    QSize sizeHint() const override;

private:
    // Set before the text: QLabel reports a new text as a new name only while the label has
    // no accessible name, and then with the bare text.
    void updateAccessibleName(const QString& caption);

    QString accessiblePrefix_;
};
