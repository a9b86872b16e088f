#include "tools/picturegen/canvas.h"
#include "tools/picturegen/drawings.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QStringList>

#include <algorithm>

namespace quobel::picturegen {

namespace {

struct Metal {
    QColor light, base, dark, ink;
};

// No metal colour reaches pure white: the carried coin leaves out every white pixel.
const Metal kCopper{{246, 184, 138}, {200, 116, 64}, {126, 62, 30}, {88, 36, 14}};
const Metal kGold{{252, 232, 150}, {222, 182, 70}, {152, 114, 30}, {98, 66, 10}};
const Metal kSilver{{238, 240, 244}, {190, 193, 199}, {112, 116, 124}, {50, 52, 60}};

// A disc of metal: a raised rim lit from the upper left and a field that lies a step lower.
void metalDisc(QPainter& p, const QRectF& r, const Metal& m, double rimWidth)
{
    p.setPen(Qt::NoPen);
    QLinearGradient rim(r.topLeft(), r.bottomRight());
    rim.setColorAt(0.0, m.light);
    rim.setColorAt(0.45, m.base);
    rim.setColorAt(1.0, m.dark);
    p.setBrush(rim);
    p.drawEllipse(r);

    const QRectF field = r.adjusted(rimWidth, rimWidth, -rimWidth, -rimWidth);
    const QPointF c = field.center();
    const double radius = std::max(field.width(), field.height()) / 2;
    QRadialGradient shine(c, radius, c - QPointF(radius * 0.4, radius * 0.45));
    shine.setColorAt(0.0, mix(m.light, m.base, 0.35));
    shine.setColorAt(0.65, m.base);
    shine.setColorAt(1.0, mix(m.base, m.dark, 0.45));
    p.setBrush(shine);
    p.drawEllipse(field);

    // The step down from the rim casts its shadow on the upper left of the field.
    QLinearGradient step(field.topLeft(), field.bottomRight());
    step.setColorAt(0.0, mix(m.dark, m.ink, 0.3));
    step.setColorAt(0.5, mix(m.base, m.dark, 0.5));
    step.setColorAt(1.0, m.light);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(step), std::max(0.8, rimWidth * 0.35)));
    p.drawEllipse(field);
    p.setPen(Qt::NoPen);
}

// Value and "EURO CENT" or "EURO" laid out in a field of radius `rf` around `c`.
void lettering(QPainter& p, QPointF c, double rf, int cents, const Metal& m)
{
    const bool euroCoin = cents >= 100;
    const QString value = QString::number(euroCoin ? cents / 100 : cents);
    const QStringList caption = euroCoin ? QStringList{QStringLiteral("EURO")}
                                         : QStringList{QStringLiteral("EURO"), QStringLiteral("CENT")};
    const double depth = std::max(0.7, rf * 0.035);
    const QColor light = mix(m.light, m.base, 0.2);

    const double valueWidth = value.size() > 1 ? 1.25 * rf : 0.9 * rf;
    const double valueTop = euroCoin ? c.y() - 0.74 * rf : c.y() - 0.82 * rf;
    const double valueHeight = euroCoin ? 1.02 * rf : 0.9 * rf;
    const QRectF valueBox(c.x() - valueWidth / 2, valueTop, valueWidth, valueHeight);
    engrave(p, textIn(value, valueBox), m.ink, light, depth);

    const double lineHeight = 0.25 * rf;
    double top = valueBox.bottom() + 0.11 * rf;
    for (const QString& line : caption) {
        const double lineWidth = line == QLatin1String("EURO") && !euroCoin ? 1.02 * rf : 1.0 * rf;
        const QRectF box(c.x() - lineWidth / 2, top, lineWidth, lineHeight);
        engrave(p, textIn(line, box, Fit::Fill), m.ink, light, depth * 0.7);
        top += lineHeight + 0.08 * rf;
    }
}

// A fine ring just inside the field, as coins have around their design.
void innerRing(QPainter& p, QPointF c, double rx, double ry, const Metal& m)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(mix(m.base, m.dark, 0.55), 0.7));
    p.drawEllipse(c, rx, ry);
    p.setPen(Qt::NoPen);
}

} // namespace

QImage drawCoin(int cents, int width, int height)
{
    QImage image = canvas(width, height, Qt::white);
    {
        QPainter p(&image);
        smooth(p);
        // One free pixel all around: the coin's edge never touches the picture's border.
        const QRectF disc(1, 1, width - 2, height - 2);
        const double r = std::min(disc.width(), disc.height()) / 2;
        const double rim = std::max(2.0, r * 0.085);
        const QPointF c = disc.center();
        const double squeezeX = disc.width() / 2 / r, squeezeY = disc.height() / 2 / r;

        if (cents < 100) {
            const Metal& m = cents <= 5 ? kCopper : kGold;
            metalDisc(p, disc, m, rim);
            const double rf = r - rim;
            innerRing(p, c, (rf - 1.6) * squeezeX, (rf - 1.6) * squeezeY, m);
            lettering(p, c, rf, cents, m);
        } else {
            // 1 euro: silver centre in a gold ring; 2 euro: gold centre in a silver ring.
            const Metal& ring = cents == 100 ? kGold : kSilver;
            const Metal& core = cents == 100 ? kSilver : kGold;
            metalDisc(p, disc, ring, rim);
            const double coreRadius = r * 0.7;
            const QRectF coreDisc(c.x() - coreRadius * squeezeX, c.y() - coreRadius * squeezeY,
                                  2 * coreRadius * squeezeX, 2 * coreRadius * squeezeY);
            metalDisc(p, coreDisc, core, 0.9);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(mix(ring.dark, core.dark, 0.5), 0.9));
            p.drawEllipse(coreDisc);
            p.setPen(Qt::NoPen);
            // The value sits on the centre and reaches into the ring, as on the coin.
            lettering(p, c, coreRadius * 1.12, cents, core);
        }
    }
    keepKeyOutside(image, qRgb(255, 255, 255));
    return image;
}

} // namespace quobel::picturegen
