/*
 * Builds lettering as painter paths, places and paints them, and corrects finished images that
 * have a key colour. loadLetteringFont stores the family name that textOutline reads, so it has to
 * succeed before textOutline or textIn is used. Text runs from textOutline through fitted, which
 * maps it into a box, and engrave can then paint the path. keepKeyOutside works on finished
 * pixels, so it belongs after the painting.
 */
#include "tools/picturegen/canvas.h"

#include <algorithm>
#include <vector>

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <QTransform>

namespace quobel::picturegen {

namespace {

// Outlines are taken at this size and scaled down, so that no hinting reaches them.
constexpr int kOutlinePixelSize = 200;

// Shared by loadLetteringFont and textOutline; a failed load leaves the earlier value in place.
QString letteringFamily;

} // namespace

bool loadLetteringFont(const QString& fontFile)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0)
        return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return false;
    letteringFamily = families.front();
    return true;
}

QPainterPath textOutline(const QString& text)
{
    QFont font(letteringFamily);
    font.setPixelSize(kOutlinePixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

QPainterPath fitted(const QPainterPath& path, const QRectF& box, Fit fit, Qt::Alignment align)
{
    const QRectF ink = path.boundingRect();
    // Ink without width or height would make the divisions below divide by zero, so such a path
    // comes back unmoved.
    if (ink.isEmpty())
        return path;
    // Ink of 100 x 50 in a 50 x 50 box gives sx 0.5 and sy 1; KeepAspect takes 0.5 for both, and
    // the result is 50 x 25.
    double sx = box.width() / ink.width();
    double sy = box.height() / ink.height();
    if (fit == Fit::KeepAspect)
        sx = sy = std::min(sx, sy);
    const double w = ink.width() * sx, h = ink.height() * sy;
    double left = box.left() + (box.width() - w) / 2;
    double top = box.top() + (box.height() - h) / 2;
    if (align & Qt::AlignLeft)
        left = box.left();
    if (align & Qt::AlignRight)
        left = box.right() - w;
    if (align & Qt::AlignTop)
        top = box.top();
    if (align & Qt::AlignBottom)
        top = box.bottom() - h;
    // Each call puts its step before the earlier ones, so a point is first moved until the ink's
    // corner is at the origin, then scaled, then moved to its place in the box.
    QTransform t;
    t.translate(left, top);
    t.scale(sx, sy);
    t.translate(-ink.left(), -ink.top());
    return t.map(path);
}

QPainterPath textIn(const QString& text, const QRectF& box, Fit fit, Qt::Alignment align)
{
    return fitted(textOutline(text), box, fit, align);
}

QImage canvas(int width, int height, QColor fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

void smooth(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

void engrave(QPainter& painter, const QPainterPath& path, const QColor& ink, const QColor& light, double depth)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    // The light copy goes first; the ink then covers all of it but a strip at the lower right.
    painter.drawPath(path.translated(depth, depth));
    painter.setBrush(ink);
    painter.drawPath(path);
    painter.restore();
}

void keepKeyOutside(QImage& image, QRgb key)
{
    key |= 0xff000000u;
    const int w = image.width(), h = image.height();
    std::vector<char> outside(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // A stack of its own replaces recursion, which a large background could drive too deep. A
    // pixel is marked before it is pushed, so none is pushed twice.
    std::vector<QPoint> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        char& seen = outside[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        if (seen || (image.pixel(x, y) | 0xff000000u) != key)
            return;
        seen = 1;
        todo.emplace_back(x, y);
    };
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        visit(p.x() + 1, p.y());
        visit(p.x() - 1, p.y());
        visit(p.x(), p.y() + 1);
        visit(p.x(), p.y() - 1);
    }
    // One step in blue: white becomes 255, 255, 254. Blue 0 goes up to 1 instead, as it cannot go
    // lower.
    const QRgb moved = qRgb(qRed(key), qGreen(key), qBlue(key) == 0 ? 1 : qBlue(key) - 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!outside[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]
                && (image.pixel(x, y) | 0xff000000u) == key)
                image.setPixel(x, y, moved);
}

} // namespace quobel::picturegen
