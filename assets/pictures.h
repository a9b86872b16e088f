#pragma once
// The pictures built into the program. JPEG pictures are decoded with libjpeg; bitmaps
// and the icon are read from their Windows formats by our own small reader, so that no
// image plugin is needed.

#include "components/imagecontrol.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quobel {

// Decodes JPEG data with libjpeg into a 32-bit RGB image; a null image for anything
// libjpeg refuses.
QImage decodeJpeg(const QByteArray& data);

// Decodes an uncompressed Windows bitmap of 1, 4, 8, 24 or 32 bits per pixel into a
// 32-bit RGB image; a null image for anything else or for damaged data.
QImage decodeBitmap(const QByteArray& data);

// Decodes the largest uncompressed bitmap image of a Windows icon into a 32-bit image with
// transparency (from the icon's mask); a null image for anything else or for damaged data.
QImage decodeIcon(const QByteArray& data);

struct Picture {
    QImage image;
    PictureKind kind = PictureKind::None;
};

// Loads an embedded picture by its file name in the assets folder, such as "euro5.jpg".
// A null picture when there is no such picture. Each picture is decoded once in the process:
// every later call, from any thread, shares its pixels (a QImage copies them only when one
// of its holders changes them).
Picture loadPicture(const QString& fileName);

// Starts decoding every embedded picture on a worker thread, for the start: the window is
// built meanwhile, and loadPicture takes a picture the worker has decoded, waits for the one it
// is decoding, and decodes one it has not come to yet itself.
void decodePicturesAhead();

} // namespace quobel
