#pragma once
// Pictures embedded in RTF: their size is read from the header before anything is decoded,
// so that a few bytes claiming a huge picture never turn into a huge allocation.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace quobel::rtf {

enum class PictureFormat { Png, Jpeg, Other };

// The largest picture decoded, per side and in pixels; larger ones are skipped.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr qint64 kMaxPicturePixels = 4 * 1024 * 1024;

// The pixel size a JPEG stream declares in its first frame header, or nothing when the
// markers before it are broken.
std::optional<QSize> jpegSize(const QByteArray& data);
// The pixel size a PNG stream declares in its header chunk.
std::optional<QSize> pngSize(const QByteArray& data);

// Decodes a PNG or JPEG picture whose declared size is within the limits and within
// pixelBudget; a null image otherwise. JPEG goes through decodeJpeg (null: not decoded).
QImage decodePicture(PictureFormat format, const QByteArray& data, qint64 pixelBudget,
                     const std::function<QImage(const QByteArray&)>& decodeJpeg);

} // namespace quobel::rtf
