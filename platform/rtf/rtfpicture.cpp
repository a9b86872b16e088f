/*
 * Reads the size that PNG and JPEG data declare straight from the header bytes, and decodes a
 * picture only when that size passes the limits. decodePicture chooses the parser by format,
 * checks the size per side, per picture and against the caller's remaining budget, then decodes
 * and compares the result with the declared size. A refusal or failure comes back as a null image,
 * so the caller has one case to test.
 */
#include "platform/rtf/rtfpicture.h"

#include <QBuffer>
#include <QImageReader>

#include <climits>
#include <cstring>

namespace quobel::rtf {

namespace {

int be16(const unsigned char* p)
{
    return (p[0] << 8) | p[1];
}

// Each byte is widened before its shift, because a first byte of 0x80 or more shifted by 24 would
// overflow a signed int.
quint32 be32(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

bool isFrameMarker(int marker)
{
    // SOF0 to SOF15, without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool withinLimits(QSize size, qint64 pixelBudget)
{
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return false;
    // Multiplied in 64 bits. A picture of 4096 by 4096 passes the side check, but its 16,777,216
    // pixels are four times kMaxPicturePixels, so it is refused here.
    const qint64 pixels = qint64(size.width()) * size.height();
    return pixels <= kMaxPicturePixels && pixels <= pixelBudget;
}

} // namespace

std::optional<QSize> jpegSize(const QByteArray& data)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return std::nullopt;
    qsizetype i = 2;
    while (i < n) {
        // Like the decoder, step over anything up to the next marker, and over fill bytes.
        while (i < n && p[i] != 0xFF)
            ++i;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            return std::nullopt;
        const int marker = p[i++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;  // markers without a length
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt;  // end of image or start of scan before any frame header
        if (i + 2 > n)
            return std::nullopt;
        // The length counts its own two bytes, so adding it to i, which stands on the length
        // field, lands just behind the segment. A value below 2 could not even cover the field
        // itself.
        const int length = be16(p + i);
        if (length < 2)
            return std::nullopt;
        // Behind the length come one precision byte, then height and width in two bytes each, at
        // offsets 3 and 5. The last byte read is i + 6, hence the seven that must be there.
        if (isFrameMarker(marker)) {
            if (i + 7 > n || length < 7)
                return std::nullopt;
            return QSize(be16(p + i + 5), be16(p + i + 3));
        }
        i += length;
    }
    return std::nullopt;
}

std::optional<QSize> pngSize(const QByteArray& data)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    // Byte 24 is the end of the height: 8 bytes of signature, 4 of chunk length, 4 of IHDR, 4 of
    // width and 4 of height.
    if (data.size() < 24 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const quint32 w = be32(p + 16);
    const quint32 h = be32(p + 20);
    // Such a size does not fit QSize. It is capped instead of wrapped, so that withinLimits still
    // sees it as too large.
    if (w > quint32(INT_MAX) || h > quint32(INT_MAX))
        return QSize(INT_MAX, INT_MAX);
    return QSize(int(w), int(h));
}

QImage decodePicture(PictureFormat format, const QByteArray& data, qint64 pixelBudget,
                     const std::function<QImage(const QByteArray&)>& decodeJpeg)
{
    switch (format) {
    case PictureFormat::Png: {
        const std::optional<QSize> size = pngSize(data);
        if (!size || !withinLimits(*size, pixelBudget))
            return {};
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        // Only the PNG reader: the bytes must never pick some other decoder by their content.
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        // Compares Qt's reading of the header with the one above before read() allocates the
        // pixels.
        if (reader.size() != *size)
            return {};
        QImage image = reader.read();
        return image.size() == *size ? image : QImage();
    }
    case PictureFormat::Jpeg: {
        if (!decodeJpeg)
            return {};
        const std::optional<QSize> size = jpegSize(data);
        if (!size || !withinLimits(*size, pixelBudget))
            return {};
        QImage image = decodeJpeg(data);
        // The caller takes the real pixel count off its budget, so the decoder must not return
        // more than was checked.
        return image.size() == *size ? image : QImage();
    }
    case PictureFormat::Other:
        break;
    }
    return {};
}

} // namespace quobel::rtf
