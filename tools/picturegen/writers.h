#pragma once
// Writers of the file formats the window reads: baseline JFIF JPEG through libjpeg, and
// uncompressed Windows bitmaps and icons written byte by byte, so that the same picture
// always gives the same bytes.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

namespace quobel::picturegen {

// Baseline JFIF, three 8-bit components, no chroma subsampling, optimised Huffman tables.
QByteArray encodeJpeg(const QImage& image, int quality);

// An uncompressed 24-bit bitmap.
QByteArray encodeBitmap24(const QImage& image);

// An uncompressed 8-bit bitmap with a full 256-entry palette. `keep` is given its own
// palette entry, unmerged, when the picture has more than 256 colours.
QByteArray encodeBitmap8(const QImage& image, QRgb keep);

// A one-image icon of 4 bits per pixel: every opaque pixel must be one of the sixteen
// palette colours; pixels with alpha below one half go into the transparency mask.
QByteArray encodeIcon4(const QImage& image, const QList<QRgb>& palette16);

// At most `count` colours for the picture, always including `keep`: the colours
// themselves when there are few enough, else the means of a median cut.
QList<QRgb> reducedPalette(const QImage& image, int count, QRgb keep);

} // namespace quobel::picturegen
