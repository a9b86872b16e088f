/*
 * Paints the button glyphs and the program's icon from paths, gradients and rectangles. drawGlyph
 * fills a canvas with kGlyphBackground, passes one painter to the function for the chosen glyph,
 * and runs keepKeyOutside over the finished picture. drawIcon starts from a transparent image
 * instead, takes its colours from kIconPalette and scales a grid of 32 units to the wanted size.
 * The question mark is the one glyph made from lettering, so the font must be loaded before it is
 * drawn.
 */
#include "tools/picturegen/canvas.h"
#include "tools/picturegen/drawings.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

namespace quobel::picturegen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A stroke drawn twice, dark and wide below, coloured and narrower on top, so that it
// stands out on any button face.
void twoToneStroke(QPainter& p, const QPainterPath& path, const QColor& edge, const QColor& fill, double width,
                   double edgeWidth)
{
    p.setBrush(Qt::NoBrush);
    // The edge shows on both sides, hence twice its width: a stroke of 2.8 with an edge of 0.8 is
    // laid on a dark one of 4.4.
    p.setPen(QPen(edge, width + 2 * edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(fill, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void drawBeenden(QPainter& p, double w, double h)
{
    // One free pixel is left on the shorter side's two ends: 24 x 20 gives a square of 18 at (3,
    // 1).
    const double side = std::min(w, h) - 2;
    const QRectF square((w - side) / 2, (h - side) / 2, side, side);
    QLinearGradient red(square.topLeft(), square.bottomRight());
    red.setColorAt(0.0, QColor(240, 80, 64));
    red.setColorAt(1.0, QColor(168, 16, 16));
    p.setPen(QPen(QColor(110, 0, 0), 1.0));
    p.setBrush(red);
    p.drawRoundedRect(square, 3, 3);
    const double inset = side * 0.27;
    const QRectF cross = square.adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(QColor(255, 255, 255), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
}

// An arc around `c` from `start` degrees, `span` degrees long (counter-clockwise, as
// QPainterPath counts), ending in an arrow head.
void arrowArc(QPainter& p, QPointF c, double radius, double start, double span, const QColor& edge,
              const QColor& fill)
{
    QPainterPath arc;
    const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, span);
    twoToneStroke(p, arc, edge, fill, 2.8, 0.8);

    // The angle counts counter-clockwise while y grows downwards, so the sine is subtracted. An
    // arc from 120 over 115 degrees ends at 235, to the lower left of the centre, and its head
    // points down and to the right.
    const double end = (start + span) * kPi / 180;
    const QPointF tip(c.x() + radius * std::cos(end), c.y() - radius * std::sin(end));
    // Direction of travel at the end of a counter-clockwise arc.
    const QPointF along(-std::sin(end), -std::cos(end));
    // Points away from the centre, at a right angle to the direction of travel; the head's base
    // lies along it, half on each side of the arc.
    const QPointF across(std::cos(end), -std::sin(end));
    const double size = 5.0;
    QPolygonF head{tip + along * size, tip + across * size * 0.95, tip - across * size * 0.95};
    p.setPen(QPen(edge, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPolygon(head);
}

void drawNeu(QPainter& p, double w, double h)
{
    const QPointF c(w / 2, h / 2);
    const double radius = std::min(w, h) / 2 - 4.2;
    const QColor edge(16, 90, 30), fill(60, 186, 70);
    // The two arcs start half a turn apart. They cover 120 to 235 and 300 to 55 degrees, which
    // leaves two gaps of 65 degrees for the arrow heads.
    arrowArc(p, c, radius, 120, 115, edge, fill);
    arrowArc(p, c, radius, 300, 115, edge, fill);
}

void drawEinstellung(QPainter& p, double w, double h)
{
    const QColor steel(150, 158, 168), steelEdge(54, 60, 70);
    // The wrench from the lower left to the upper right, its open jaw at the top.
    const QPointF wrenchFrom(4.5, h - 4.0), wrenchTo(w - 6.0, 5.5);
    QPainterPath wrench;
    wrench.moveTo(wrenchFrom);
    wrench.lineTo(wrenchTo);
    twoToneStroke(p, wrench, steelEdge, steel, 2.6, 0.8);
    p.setPen(QPen(steelEdge, 0.9));
    p.setBrush(steel);
    p.drawEllipse(wrenchTo, 3.6, 3.6);
    // The jaw's opening: a notch of background colour.
    QTransform jaw;
    // The notch is described along the x axis from the jaw's centre; it is turned first and then
    // moved. With y downwards, -45 degrees points it to the upper right. It ends at 5, beyond the
    // circle's radius of 3.6, so the jaw is open at its outer end.
    jaw.translate(wrenchTo.x(), wrenchTo.y());
    jaw.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(kGlyphBackground));
    p.drawPolygon(jaw.map(QPolygonF{{0.5, -1.2}, {5, -1.6}, {5, 1.6}, {0.5, 1.2}}));

    // The screwdriver from the upper left to the lower right, red handle at the bottom.
    const QPointF tipEnd(4.0, 3.5), shaftEnd(w * 0.58, h * 0.58), handleEnd(w - 3.5, h - 3.0);
    QPainterPath shaft;
    shaft.moveTo(tipEnd);
    shaft.lineTo(shaftEnd);
    // Painted after the wrench, so the screwdriver lies on top where the two cross.
    twoToneStroke(p, shaft, steelEdge, QColor(196, 202, 210), 1.4, 0.7);
    QPainterPath handle;
    handle.moveTo(shaftEnd);
    handle.lineTo(handleEnd);
    twoToneStroke(p, handle, QColor(110, 10, 10), QColor(222, 48, 40), 3.4, 0.8);
}

void drawWeb(QPainter& p, double w, double h)
{
    const QColor edge(10, 50, 130), blue(40, 120, 230);
    const QPointF dot(w / 2, h - 5.0);
    p.setPen(QPen(edge, 0.9));
    p.setBrush(blue);
    p.drawEllipse(dot, 2.8, 2.8);
    for (double radius : {6.5, 11.0, 15.5}) {
        QPainterPath wave;
        const QRectF box(dot.x() - radius, dot.y() - radius, 2 * radius, 2 * radius);
        // From 48 over 84 degrees ends at 132, so each wave is centred on 90 degrees, straight
        // above the dot. All waves share the dot's centre.
        wave.arcMoveTo(box, 48);
        wave.arcTo(box, 48, 84);
        twoToneStroke(p, wave, edge, blue, 2.0, 0.6);
    }
}

void drawHilfe(QPainter& p, double w, double h)
{
    const QPainterPath mark = textIn(QStringLiteral("?"), QRectF(w * 0.22, 1.5, w * 0.56, h - 3));
    QPainterPathStroker stroker;
    stroker.setWidth(2.0);
    stroker.setJoinStyle(Qt::RoundJoin);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 80, 20));
    // The stroke runs along the middle of the outline, so a width of 2 adds 1 outside the mark.
    // The green mark painted afterwards covers the inner half and leaves a dark border.
    p.drawPath(stroker.createStroke(mark).united(mark));
    QLinearGradient green(0, 0, 0, h);
    green.setColorAt(0.0, QColor(90, 210, 90));
    green.setColorAt(1.0, QColor(24, 140, 40));
    p.setBrush(green);
    p.drawPath(mark);
}

void drawPruefen(QPainter& p, double w, double h)
{
    const QPolygonF triangle{{w * 0.24, h * 0.1}, {w * 0.9, h * 0.5}, {w * 0.24, h * 0.9}};
    QPainterPathStroker round;
    round.setWidth(5);
    round.setJoinStyle(Qt::RoundJoin);
    QPainterPath shape;
    shape.addPolygon(triangle);
    shape.closeSubpath();
    // A stroke of width 5 around the triangle adds 2.5 on every side, and its round joins give the
    // shape its round corners.
    shape = shape.united(round.createStroke(shape));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    // The shadow has to be painted before the face, which then hides all but its lower right edge.
    p.drawPath(shape.translated(1.5, 1.5));
    QLinearGradient green(0, 0, 0, h);
    green.setColorAt(0.0, QColor(110, 222, 100));
    green.setColorAt(0.55, QColor(40, 170, 50));
    green.setColorAt(1.0, QColor(18, 120, 30));
    p.setPen(QPen(QColor(10, 80, 20), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(green);
    p.drawPath(shape);
    // A glint on the upper edge.
    QPainterPath glint;
    glint.moveTo(w * 0.3, h * 0.22);
    glint.lineTo(w * 0.62, h * 0.41);
    p.setPen(QPen(QColor(220, 255, 210, 170), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(glint);
}

// The icon's sixteen colours.
enum IconColour {
    // The values are indices into kIconPalette, so both lists must keep the same order: Yellow is
    // 6, and entry 6 is 255, 214, 0. A colour inserted in one list only would shift all those
    // after it.
    Transparent0 = 0,
    Outline,
    DarkTeal,
    Teal,
    LightTeal,
    PaleTeal,
    Yellow,
    PaleYellow,
    DarkYellow,
    White,
    LightGrey,
    Grey,
    DarkGrey,
    Orange,
    Red,
    Green,
};

// iconColour reads this by index, and iconPalette hands out the same list, so the drawing and the
// palette given to callers cannot drift apart.
const QList<QRgb> kIconPalette{
    qRgb(0, 0, 0),       qRgb(16, 52, 60),    qRgb(0, 100, 106),   qRgb(0, 148, 148),
    qRgb(64, 198, 192),  qRgb(170, 232, 226), qRgb(255, 214, 0),   qRgb(255, 246, 150),
    qRgb(196, 140, 0),   qRgb(255, 255, 255), qRgb(208, 212, 214), qRgb(140, 146, 150),
    qRgb(72, 78, 82),    qRgb(240, 128, 0),   qRgb(208, 40, 40),   qRgb(40, 170, 60),
};

QColor iconColour(IconColour c)
{
    return QColor::fromRgb(kIconPalette[c]);
}

// A four-pointed sparkle in icon units.
QPolygonF sparkle(QPointF c, double arm)
{
    // The smaller this factor, the thinner the rays: an arm of 3.6 gives inner corners about 1
    // unit from the centre on each axis. Tips and inner corners alternate around the star.
    const double waist = arm * 0.28;
    return {c + QPointF(0, -arm),    c + QPointF(waist, -waist), c + QPointF(arm, 0),   c + QPointF(waist, waist),
            c + QPointF(0, arm),     c + QPointF(-waist, waist), c + QPointF(-arm, 0), c + QPointF(-waist, -waist)};
}

} // namespace

QImage drawGlyph(Glyph glyph, int width, int height)
{
    QImage image = canvas(width, height, QColor::fromRgb(kGlyphBackground));
    {
        // The block ends the painter before keepKeyOutside reads and changes the pixels.
        QPainter p(&image);
        smooth(p);
        const double w = width, h = height;
        switch (glyph) {
        case Glyph::Beenden:
            drawBeenden(p, w, h);
            break;
        case Glyph::Neu:
            drawNeu(p, w, h);
            break;
        case Glyph::Einstellung:
            drawEinstellung(p, w, h);
            break;
        case Glyph::Web:
            drawWeb(p, w, h);
            break;
        case Glyph::Hilfe:
            drawHilfe(p, w, h);
            break;
        case Glyph::Pruefen:
            drawPruefen(p, w, h);
            break;
        }
    }
    // Spots inside a glyph that have exactly the background colour, and that the outer background
    // does not reach, get a blue of 0xef instead of 0xf0.
    keepKeyOutside(image, kGlyphBackground);
    return image;
}

QList<QRgb> iconPalette()
{
    return kIconPalette;
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The small icon is pixel work in sixteen colours; larger ones are drawn smooth.
    const bool pixelWork = size <= 32;
    if (!pixelWork)
        smooth(p);
    // All coordinates below are in units of a 32 x 32 grid: at size 32 one unit is one pixel, at
    // 128 it is four.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    auto box = [&](double x, double y, double w, double h, IconColour c) {
        p.fillRect(QRectF(x, y, w, h), iconColour(c));
    };
    auto polygon = [&](const QPolygonF& shape, IconColour c) {
        p.setBrush(iconColour(c));
        p.drawPolygon(shape);
    };

    // The display on its post.
    box(14, 10, 4, 3, DarkTeal);
    // Parts are painted from back to front. Each box here lies one unit inside the one before it,
    // which leaves a border one unit wide.
    box(8, 2, 16, 9, Outline);
    box(9, 3, 14, 7, DarkYellow);
    box(10, 4, 12, 5, Yellow);
    box(10, 4, 12, 1, PaleYellow);
    box(12, 6, 2, 2, DarkYellow);
    box(15, 6, 2, 2, DarkYellow);
    box(18, 6, 2, 2, DarkYellow);

    // The body: a sloping keyboard on top, the front below.
    polygon({{6, 12}, {26, 12}, {29, 22}, {3, 22}}, Outline);
    polygon({{7, 13}, {25, 13}, {27.5, 21}, {4.5, 21}}, Teal);
    box(7, 13, 18, 1, LightTeal);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // The keys spread with the sloping body: the first column starts at 9.9, 9 and 8.1
            // from the top row to the bottom one, the last at 18.9, 19.8 and 20.7. Rounding puts
            // them on whole units, 10, 9, 8 and 19, 20, 21.
            const double x = 9 + col * 3.6 + (row - 1) * 0.9 * (col - 1.5) / 1.5;
            box(std::round(x), 14.5 + row * 2.2, 2, 1, row == 2 && col == 3 ? Orange : PaleTeal);
        }

    // The cash drawer with its handle.
    box(2, 22, 28, 8, Outline);
    box(3, 23, 26, 6, DarkTeal);
    box(3, 23, 26, 1, Teal);
    box(12, 25, 8, 2, Yellow);
    box(12, 26, 8, 1, DarkYellow);

    // Sparkles around the display: crosses of pixels when small, four-pointed stars when large.
    if (pixelWork) {
        // Column 4 and row 5 cross at (4, 5); the 3 x 3 block thickens the middle, and the white
        // pixel comes last so that it stays visible.
        box(4, 2, 1, 7, Yellow);
        box(1, 5, 7, 1, Yellow);
        box(3, 4, 3, 3, Yellow);
        box(4, 5, 1, 1, White);
        box(27, 4, 1, 5, Yellow);
        box(25, 6, 5, 1, Yellow);
        box(27, 6, 1, 1, White);
        box(29, 1, 1, 1, PaleYellow);
    } else {
        // The centres are the middles of the small icon's pixels: (4.5, 5.5) is the middle of
        // pixel (4, 5), so both versions put their sparkles in the same places.
        polygon(sparkle({4.5, 5.5}, 3.6), Yellow);
        polygon(sparkle({27.5, 6.5}, 2.6), Yellow);
        polygon(sparkle({29.5, 1.5}, 1.2), PaleYellow);
    }
    return image;
}

} // namespace quobel::picturegen
