#pragma once
// The pictures built into the program. JPEG pictures are decoded with libjpeg; bitmaps
// and the icon are read from their Windows formats.

#include <QByteArray>
#include <QImage>
#include <QString>

#include "components/imagecontrol.h"

namespace quobel {

// Decodes JPEG data with libjpeg into a 32-bit RGB image; a null image for anything
// libjpeg refuses.
QImage decodeJpeg(const QByteArray& data);

struct Picture {
    QImage image;
    PictureKind kind = PictureKind::None;
};

// Loads an embedded picture by its file name in the assets folder, such as "euro5.jpg".
// A null picture when there is no such picture.
Picture loadPicture(const QString& fileName);

} // namespace quobel
