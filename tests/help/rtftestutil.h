#pragma once
// Small helpers of the RTF reader tests: documents as lines, pictures as RTF hex.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

namespace quobel::test {

inline QStringList linesOf(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

inline QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QImage filledImage(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace quobel::test
