#include "components/imagecontrol.h"
#include "platform/mouserouting.h"

#include <QMouseEvent>
#include <QPainter>

QImage withoutLowerLeftColour(const QImage& picture)
{
    QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
    if (drawn.isNull())
        return drawn;
    // Alpha is forced to opaque on both sides, so only red, green and blue are compared: with
    // 0xffc0c0c0 in the corner, 0x80c0c0c0 matches too and becomes 0, fully transparent.
    const QRgb key = drawn.pixel(0, drawn.height() - 1) | 0xff000000u;
    for (int y = 0; y < drawn.height(); ++y) {
        // The non-const scanLine detaches the image, so the caller's picture stays unchanged even
        // where the conversion shared its data.
        auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x)
            if ((line[x] | 0xff000000u) == key)
                line[x] = 0;
    }
    return drawn;
}

ImageControl::ImageControl(QWidget* parent) : QWidget(parent)
{
    // Moves reach a picture also with no button held, as the carry and the hand need.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ImageControl::setPicture(const QImage& picture, PictureKind kind)
{
    picture_ = picture;
    kind_ = picture.isNull() ? PictureKind::None : kind;
    rebuildDrawn();
    applyAutoSize();
    update();
}

void ImageControl::clearPicture()
{
    setPicture(QImage(), PictureKind::None);
}

void ImageControl::setAutoSize(bool on)
{
    autoSize_ = on;
    applyAutoSize();
}

void ImageControl::setStretch(bool on)
{
    stretch_ = on;
    update();
}

void ImageControl::setTransparent(bool on)
{
    transparent_ = on;
    rebuildDrawn();
    update();
}

void ImageControl::setBounds(int left, int top, int width, int height)
{
    if (autoSize_ && !picture_.isNull())
        setGeometry(left, top, picture_.width(), picture_.height());
    else
        setGeometry(left, top, width, height);
}

void ImageControl::applyAutoSize()
{
    if (autoSize_ && !picture_.isNull())
        setFixedSize(picture_.size());
    else {
        // Lifts the limits that setFixedSize left; the control keeps its present size until
        // something resizes it.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void ImageControl::rebuildDrawn()
{
    if (picture_.isNull() || !transparent_ || kind_ != PictureKind::Bitmap) {
        drawn_ = picture_;
        return;
    }
    drawn_ = withoutLowerLeftColour(picture_);
}

void ImageControl::paintEvent(QPaintEvent* event)
{
    if (drawn_.isNull())
        return;
    QPainter painter(this);
    if (stretch_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Qt spreads a scaled draw of more than about a hundred rows over a pool of threads,
        // which the window's first paint would start for three small notes; drawn in bands of
        // fewer rows, each pixel comes out the same, from this thread.
        constexpr int kBandRows = 64;
        for (int top = 0; top < height(); top += kBandRows) {
            const QRect band(0, top, width(), kBandRows);
            if (!event->region().intersects(band))
                continue;
            painter.setClipRect(band);
            painter.drawImage(rect(), drawn_);
        }
    } else {
        painter.drawImage(QPoint(0, 0), drawn_);
    }
}

bool ImageControl::synthesizedInput_ = false;

void ImageControl::clearHandlers()
{
    OnMouseDown = nullptr;
    OnMouseMove = nullptr;
    OnMouseUp = nullptr;
    OnDblClick = nullptr;
}

void ImageControl::callButtonHandler(const MouseButtonHandler& handler, QMouseEvent* event)
{
    if (!handler)
        return;
    // A copy, so that the handler may unbind itself (a removed picture does) while it runs.
    const MouseButtonHandler call = handler;
    // The flag is shared by all picture controls, and one handler may set off another. A
    // synthesised press inside a user's press takes it from false to true and back to false, so
    // the outer handler still reads its own value.
    const bool outer = synthesizedInput_;
    synthesizedInput_ = event->pointingDevice() == quobel::synthesizedMouse();
    const QPoint p = event->position().toPoint();
    call(this, event->button(), event->modifiers(), p.x(), p.y());
    synthesizedInput_ = outer;
}

void ImageControl::mousePressEvent(QMouseEvent* event)
{
    callButtonHandler(OnMouseDown, event);
}

void ImageControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!OnMouseMove)
        return;
    const MouseMoveHandler call = OnMouseMove;
    const QPoint p = event->position().toPoint();
    call(this, event->modifiers(), p.x(), p.y());
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    callButtonHandler(OnMouseUp, event);
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt hands a widget the second press of a double-click as this event alone, never as a
    // press too; it is still a press here, then the double-click follows.
    callButtonHandler(OnMouseDown, event);
    // Tested after the press handler has run, so a clearHandlers there also cancels the
    // double-click.
    if (OnDblClick) {
        const ClickHandler call = OnDblClick;
        call(this);
    }
}
