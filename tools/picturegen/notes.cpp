#include "tools/picturegen/canvas.h"
#include "tools/picturegen/drawings.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>

namespace quobel::picturegen {

namespace {

struct NoteColours {
    QColor light, base, dark;
};

NoteColours coloursOf(int euros)
{
    switch (euros) {
    case 5:
        return {{220, 222, 224}, {146, 150, 154}, {66, 70, 76}};
    case 10:
        return {{250, 208, 206}, {204, 70, 76}, {118, 24, 32}};
    case 20:
        return {{206, 222, 248}, {68, 112, 196}, {24, 48, 112}};
    case 50:
        return {{254, 222, 180}, {236, 138, 54}, {146, 66, 10}};
    case 100:
        return {{204, 238, 210}, {60, 156, 94}, {18, 88, 44}};
    case 200:
        return {{246, 232, 186}, {202, 160, 64}, {118, 82, 16}};
    default:
        return {{228, 206, 238}, {140, 84, 164}, {72, 32, 96}};
    }
}

constexpr double kPi = 3.14159265358979323846;

// Fine wavy lines along the note, the kind of pattern printed paper money carries.
void wavyLines(QPainter& p, const QRectF& area, const QColor& colour, double spacing, double amplitude, double wave)
{
    p.save();
    p.setClipRect(area);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 0.7));
    for (double x = area.left() - amplitude; x < area.right() + amplitude; x += spacing) {
        QPainterPath line;
        line.moveTo(x, area.top());
        for (double y = area.top(); y <= area.bottom() + 1; y += 1.0)
            line.lineTo(x + amplitude * std::sin((y - area.top()) / wave * 2 * kPi + x * 0.15), y);
        p.drawPath(line);
    }
    p.restore();
}

// A rosette of overlapping circles on a circle, drawn in fine lines.
void rosette(QPainter& p, QPointF c, double radius, const QColor& colour, int petals)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 0.75));
    const double ring = radius * 0.5;
    for (int i = 0; i < petals; ++i) {
        const double a = 2 * kPi * i / petals;
        p.drawEllipse(QPointF(c.x() + ring * std::cos(a), c.y() + ring * std::sin(a)), ring, ring);
    }
    p.drawEllipse(c, radius, radius);
    p.drawEllipse(c, radius * 0.28, radius * 0.28);
    p.restore();
}

// Lettering in a solid colour with an outline around it, readable on a patterned ground.
void outlined(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& edge, double edgeWidth)
{
    QPainterPathStroker stroker;
    stroker.setWidth(edgeWidth * 2);
    stroker.setJoinStyle(Qt::RoundJoin);
    p.setPen(Qt::NoPen);
    p.setBrush(edge);
    p.drawPath(stroker.createStroke(path).united(path));
    p.setBrush(fill);
    p.drawPath(path);
}

} // namespace

QImage drawNote(int euros, int width, int height)
{
    const NoteColours nc = coloursOf(euros);
    const double w = width, h = height;
    QImage image = canvas(width, height, nc.light);
    QPainter p(&image);
    smooth(p);

    // Paper: the note's colour, lighter towards the middle.
    QLinearGradient paper(0, 0, w, 0);
    paper.setColorAt(0.0, mix(nc.light, nc.base, 0.75));
    paper.setColorAt(0.5, mix(nc.light, nc.base, 0.35));
    paper.setColorAt(1.0, mix(nc.light, nc.base, 0.75));
    p.fillRect(QRectF(0, 0, w, h), paper);
    wavyLines(p, QRectF(0, 0, w, h), mix(nc.base, nc.light, 0.15), 5.0, 2.2, 23.0);

    // A darker band along the top, carrying the value.
    const QRectF band(0, 0, w, h * 0.3);
    QLinearGradient bandShade(0, 0, 0, band.bottom());
    bandShade.setColorAt(0.0, mix(nc.base, nc.dark, 0.35));
    bandShade.setColorAt(1.0, nc.base);
    p.fillRect(band, bandShade);
    wavyLines(p, band, mix(nc.base, nc.dark, 0.55), 4.0, 1.5, 17.0);

    // A light round field in the middle, with a rosette of fine lines on it.
    const QPointF middle(w * 0.5, h * 0.6);
    QRadialGradient glow(middle, w * 0.42);
    glow.setColorAt(0.0, mix(nc.light, Qt::white, 0.35));
    glow.setColorAt(0.75, mix(nc.light, nc.base, 0.2));
    glow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(middle, w * 0.42, w * 0.42);
    rosette(p, middle, w * 0.36, mix(nc.base, nc.dark, 0.3), 12);

    // Frame: a dark edge and a fine line inside it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(nc.dark, 2.0));
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    p.setPen(QPen(mix(nc.dark, nc.base, 0.4), 0.8));
    p.drawRect(QRectF(4.5, 4.5, w - 9, h - 9));

    const QString value = QString::number(euros);
    const QRectF valueBox(8, 9, w - 16, h * 0.3 - 24);
    outlined(p, textIn(value, valueBox), QColor(255, 255, 250), nc.dark, 2.2);
    const QRectF euroBox(w * 0.22, h * 0.3 - 12, w * 0.56, 8.5);
    outlined(p, textIn(QStringLiteral("EURO"), euroBox, Fit::Fill), QColor(255, 255, 250), nc.dark, 1.3);

    // The value again in the lower right, where it stays visible on a fanned note.
    const QRectF cornerBox(w - 44, h - 29, 37, 20);
    outlined(p, textIn(value, cornerBox, Fit::KeepAspect, Qt::AlignRight | Qt::AlignBottom), nc.dark,
             mix(nc.light, Qt::white, 0.5), 1.4);

    // SPECIMEN across the note, so that nobody takes the picture for money.
    p.save();
    p.translate(middle);
    p.rotate(-64);
    const double length = h * 0.56;
    const QPainterPath specimen = textIn(QStringLiteral("SPECIMEN"), QRectF(-length / 2, -9, length, 18), Fit::Fill);
    p.setOpacity(0.9);
    outlined(p, specimen, QColor(200, 20, 30), QColor(255, 250, 245), 1.3);
    p.restore();
    return image;
}

} // namespace quobel::picturegen
