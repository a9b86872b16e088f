#include "tools/picturegen/canvas.h"
#include "tools/picturegen/drawings.h"

#include <QLinearGradient>
#include <QList>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

namespace quobel::picturegen {

namespace {

const QColor kSkin(247, 210, 178);
const QColor kSkinLight(253, 230, 206);
const QColor kSkinShade(226, 172, 136);
const QColor kSkinEdge(150, 92, 62);
const QColor kCrease(208, 146, 112);
const QColor kSleeve(52, 98, 150);
const QColor kSleeveDark(30, 62, 104);
const QColor kCuff(232, 238, 246);
const QColor kTeal(0, 128, 128);

QPointF midpoint(QPointF a, QPointF b)
{
    return (a + b) / 2;
}

// A smooth closed outline through the middles of the sides of a polygon; the corners pull it.
QPainterPath smoothClosed(const QList<QPointF>& corners)
{
    QPainterPath path;
    const qsizetype n = corners.size();
    path.moveTo(midpoint(corners[0], corners[1]));
    for (qsizetype i = 1; i <= n; ++i)
        path.quadTo(corners[i % n], midpoint(corners[i % n], corners[(i + 1) % n]));
    path.closeSubpath();
    return path;
}

// A finger from its root (hidden in the palm) outwards: a slightly tapering shape with a
// round tip, pointing at `angle` degrees (0 = to the right, positive = downwards).
QPainterPath fingerShape(QPointF root, double angle, double length, double width)
{
    const double tip = width * 0.86;
    QPainterPath local;
    local.moveTo(0, -width / 2);
    local.cubicTo(length * 0.5, -width / 2, length - tip * 0.9, -tip / 2, length - tip / 2, -tip / 2);
    local.arcTo(QRectF(length - tip, -tip / 2, tip, tip), 90, -180);
    local.cubicTo(length - tip * 0.9, tip / 2, length * 0.5, width / 2, 0, width / 2);
    local.closeSubpath();
    QTransform t;
    t.translate(root.x(), root.y());
    t.rotate(angle);
    return t.map(local);
}

// A crease across a finger at `at` (0 root .. 1 tip) of its length.
QPainterPath fingerCrease(QPointF root, double angle, double length, double width, double at)
{
    QPainterPath local;
    const double x = length * at;
    const double half = width * 0.3;
    local.moveTo(x + 1.5, -half);
    local.quadTo(x - 1.5, 0, x + 1.5, half);
    QTransform t;
    t.translate(root.x(), root.y());
    t.rotate(angle);
    return t.map(local);
}

struct Finger {
    QPointF root;
    double angle, length, width;
};

} // namespace

QImage drawHand(int width, int height)
{
    QImage image = canvas(width, height, Qt::white);
    QPainter p(&image);
    smooth(p);
    // Drawn for 582 x 254 and scaled to the picture's size.
    p.scale(width / 582.0, height / 254.0);

    // The fingers spread a little upwards, so that the check button, which lies over the
    // hand's lower right corner, hides no fingertip.
    const QList<Finger> fingers{
        {{318, 76}, -7.0, 226, 44},   // index
        {{330, 118}, -2.5, 238, 46},  // middle
        {{326, 158}, 1.5, 212, 43},   // ring
        {{306, 196}, 5.5, 160, 38},   // little
    };

    // The palm, open and facing up, from the wrist on the left to the finger roots.
    const QPainterPath palm = smoothClosed({{112, 78}, {190, 56}, {300, 52}, {352, 64}, {362, 140}, {344, 218},
                                            {250, 244}, {150, 232}, {110, 206}});
    // The thumb stands off the palm towards the upper right, well apart from the fingers.
    const QPainterPath thumb = smoothClosed({{150, 96}, {196, 56}, {254, 28}, {304, 10}, {334, 6}, {352, 18},
                                             {344, 36}, {314, 50}, {288, 66}, {256, 100}});
    const Finger thumbTip{{262, 40}, -24, 84, 44};
    const QPainterPath wrist = smoothClosed({{40, 88}, {130, 78}, {150, 140}, {130, 214}, {40, 206}});

    QPainterPath hand = palm.united(wrist).united(thumb);
    QList<QPainterPath> fingerPaths;
    for (const Finger& f : fingers) {
        fingerPaths.append(fingerShape(f.root, f.angle, f.length, f.width));
        hand = hand.united(fingerPaths.back());
    }

    // A soft shadow under the hand, as if it were held a little above the page.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 18));
    p.drawPath(hand.translated(5, 6));
    p.setBrush(QColor(0, 0, 0, 14));
    p.drawPath(hand.translated(3, 3));

    // Skin: light in the hollow of the palm, shaded towards the edges.
    QRadialGradient skin(QPointF(265, 150), 300, QPointF(255, 150));
    skin.setColorAt(0.0, kSkinLight);
    skin.setColorAt(0.35, kSkin);
    skin.setColorAt(1.0, kSkinShade);
    p.setBrush(skin);
    p.drawPath(hand);

    // Fingers and thumb are rounded across: a lighter ridge along the middle, a fuller pad at the tip.
    auto roundAcross = [&](const Finger& f) {
        QTransform t;
        t.translate(f.root.x(), f.root.y());
        t.rotate(f.angle);
        QLinearGradient across(t.map(QPointF(0, -f.width / 2)), t.map(QPointF(0, f.width / 2)));
        across.setColorAt(0.0, QColor(kSkinShade.red(), kSkinShade.green(), kSkinShade.blue(), 140));
        across.setColorAt(0.42, QColor(kSkinLight.red(), kSkinLight.green(), kSkinLight.blue(), 110));
        across.setColorAt(1.0, QColor(kSkinShade.red(), kSkinShade.green(), kSkinShade.blue(), 180));
        p.setBrush(across);
        p.drawPath(fingerShape(f.root, f.angle, f.length, f.width).subtracted(palm));
        const double pad = f.width * 0.86;
        QRadialGradient tip(t.map(QPointF(f.length - pad * 0.55, -pad * 0.08)), pad * 0.55);
        tip.setColorAt(0.0, QColor(kSkinLight.red(), kSkinLight.green(), kSkinLight.blue(), 170));
        tip.setColorAt(1.0, QColor(kSkinLight.red(), kSkinLight.green(), kSkinLight.blue(), 0));
        p.setBrush(tip);
        p.drawPath(fingerShape(f.root, f.angle, f.length, f.width));
    };
    for (const Finger& f : fingers)
        roundAcross(f);
    p.save();
    p.setClipPath(thumb.subtracted(palm).intersected(hand));
    roundAcross(thumbTip);
    p.restore();

    // Creases of the palm: heart line below the finger roots, head and life lines from
    // between thumb and index finger, the life line curving round the ball of the thumb.
    const QColor crease(kCrease.red(), kCrease.green(), kCrease.blue(), 170);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(crease, 2.4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath heartLine;
    heartLine.moveTo(340, 200);
    heartLine.cubicTo(316, 176, 304, 134, 320, 96);
    p.drawPath(heartLine);
    QPainterPath headLine;
    headLine.moveTo(292, 74);
    headLine.cubicTo(282, 130, 270, 180, 258, 218);
    p.drawPath(headLine);
    QPainterPath lifeLine;
    lifeLine.moveTo(286, 72);
    lifeLine.cubicTo(250, 132, 204, 160, 150, 162);
    p.drawPath(lifeLine);

    // Joint creases on each finger and on the thumb.
    p.setPen(QPen(crease, 2.0, Qt::SolidLine, Qt::RoundCap));
    for (const Finger& f : fingers) {
        p.drawPath(fingerCrease(f.root, f.angle, f.length, f.width, 0.38));
        p.drawPath(fingerCrease(f.root, f.angle, f.length, f.width, 0.68));
    }
    p.drawPath(fingerCrease(thumbTip.root, thumbTip.angle, thumbTip.length, thumbTip.width, 0.42));

    // Outline of the whole hand, then the fine lines where the fingers meet the palm.
    p.setPen(QPen(kSkinEdge, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hand);
    p.setPen(QPen(kSkinEdge, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPainterPath& f : fingerPaths) {
        p.save();
        p.setClipPath(f.subtracted(palm));
        p.drawPath(f);
        p.restore();
    }

    // The sleeve of the cashier's coat with a light cuff.
    const QPainterPath sleeve = smoothClosed({{-20, 62}, {70, 60}, {84, 140}, {70, 230}, {-20, 232}});
    QLinearGradient cloth(0, 60, 0, 232);
    cloth.setColorAt(0.0, kSleeve);
    cloth.setColorAt(1.0, kSleeveDark);
    p.setPen(QPen(kSleeveDark.darker(140), 2.2));
    p.setBrush(cloth);
    p.drawPath(sleeve);
    const QPainterPath cuff = smoothClosed({{56, 66}, {84, 64}, {98, 140}, {84, 226}, {56, 228}, {68, 140}});
    p.setBrush(kCuff);
    p.setPen(QPen(QColor(150, 160, 180), 2.0));
    p.drawPath(cuff);
    return image;
}

QImage drawBar(int width, int height)
{
    return canvas(width, height, QColor(208, 208, 208));
}

QImage drawLogo(int width, int height)
{
    QImage image = canvas(width, height, Qt::white);
    QPainter p(&image);
    smooth(p);
    const double w = width, h = height;

    const QImage badge = drawIcon(static_cast<int>(h - 10));
    p.drawImage(QPointF(8, 4), badge);

    const double nameLeft = 8 + badge.width() + 10;
    const QPainterPath name = textIn(QStringLiteral("Quobel"), QRectF(nameLeft, 8, 190, h - 22), Fit::KeepAspect,
                                     Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawPath(name.translated(2, 2));
    QLinearGradient teal(0, 8, 0, h - 14);
    teal.setColorAt(0.0, kTeal.lighter(130));
    teal.setColorAt(1.0, kTeal.darker(120));
    p.setBrush(teal);
    p.drawPath(name);

    const double taglineLeft = name.boundingRect().right() + 22;
    const QPainterPath tagline = textIn(QStringLiteral("Wechselgeld Rückgabe üben"),
                                        QRectF(taglineLeft, 22, w - taglineLeft - 14, 24), Fit::KeepAspect,
                                        Qt::AlignLeft | Qt::AlignVCenter);
    p.setBrush(QColor(60, 64, 70));
    p.drawPath(tagline);

    // A coloured rule along the bottom, fading out to the right.
    QLinearGradient rule(0, 0, w, 0);
    rule.setColorAt(0.0, kTeal);
    rule.setColorAt(0.7, QColor(240, 200, 40));
    rule.setColorAt(1.0, QColor(255, 255, 255));
    p.fillRect(QRectF(nameLeft, h - 7, w - nameLeft - 8, 3), rule);
    return image;
}

} // namespace quobel::picturegen
