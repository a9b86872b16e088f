#pragma once
// Drawing helpers shared by all pictures: lettering as outlines of one fixed font file,
// fitted into boxes, and a few shapes that several pictures use.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace quobel::picturegen {

// Loads the lettering font; false when the file is missing or unreadable.
bool loadLetteringFont(const QString& fontFile);

// The outline of `text` in the lettering font, at a large size, baseline at y = 0.
QPainterPath textOutline(const QString& text);

enum class Fit { KeepAspect, Fill };

// `path` moved and scaled so that its ink fills `box` (KeepAspect: as large as fits, centred
// on the other axis by `align`).
QPainterPath fitted(const QPainterPath& path, const QRectF& box, Fit fit = Fit::KeepAspect,
                    Qt::Alignment align = Qt::AlignCenter);

// Text fitted into a box: the lettering outline of `text` placed by fitted().
QPainterPath textIn(const QString& text, const QRectF& box, Fit fit = Fit::KeepAspect,
                    Qt::Alignment align = Qt::AlignCenter);

// A canvas of the given size, filled with one colour, ready for painting.
QImage canvas(int width, int height, QColor fill);

// Turns on the render hints every smooth drawing uses.
void smooth(QPainter& painter);

// A colour between a and b: t = 0 gives a, t = 1 gives b.
QColor mix(const QColor& a, const QColor& b, double t);

// Fills `path` as raised lettering lit from the upper left: a light edge below and to the
// right of the letters, a dark fill. `depth` is the offset of the edge in pixels.
void engrave(QPainter& painter, const QPainterPath& path, const QColor& ink, const QColor& light, double depth);

// Every pixel of colour `key` that the outer background (the key-coloured area reached from
// the picture's edge) does not reach is moved one step off the key, so that a drawing
// shown with the key left out keeps no holes.
void keepKeyOutside(QImage& image, QRgb key);

} // namespace quobel::picturegen
