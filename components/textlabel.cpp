#include "components/textlabel.h"
#include "exercise/amountwords.h"

#include <QFontMetrics>

TextLabel::TextLabel(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TextLabel::setCaption(const QString& text)
{
    updateAccessibleName(text);
    setText(text);
    resize(sizeHint());
}

void TextLabel::setAccessiblePrefix(const QString& prefix)
{
    accessiblePrefix_ = prefix.trimmed();
    updateAccessibleName(text());
}

void TextLabel::updateAccessibleName(const QString& caption)
{
    // The blanks that frame an amount on screen mean nothing to the ear; an amount is heard as
    // a cashier says it ("2 Euro 20"), not as digits after a comma.
    const QString shown = (accessiblePrefix_ + QLatin1Char(' ') + caption.trimmed()).trimmed();
    const QString name = QString::fromStdString(quobel::screenReaderText(shown.toStdString()));
    // Qt tells the accessibility framework of the new name (NameChanged) itself.
    setAccessibleName(name);
}

void TextLabel::setColors(const QColor& text, const QColor& background)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
}

QSize TextLabel::sizeHint() const
{
    // Width of the caption with its blanks, height of one line of the font.
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text()), fm.height());
}
