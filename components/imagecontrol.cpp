#include "components/imagecontrol.h"

#include <QMouseEvent>
#include <QPainter>

QImage withoutLowerLeftColour(const QImage& picture)
{
    QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
    if (drawn.isNull())
        return drawn;
    const QRgb key = drawn.pixel(0, drawn.height() - 1) | 0xff000000u;
    for (int y = 0; y < drawn.height(); ++y) {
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

void ImageControl::paintEvent(QPaintEvent*)
{
    if (drawn_.isNull())
        return;
    QPainter painter(this);
    if (stretch_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), drawn_);
    } else {
        painter.drawImage(QPoint(0, 0), drawn_);
    }
}

void ImageControl::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown) {
        const QPoint p = event->position().toPoint();
        OnMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
    }
}

void ImageControl::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove) {
        const QPoint p = event->position().toPoint();
        OnMouseMove(this, event->modifiers(), p.x(), p.y());
    }
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp) {
        const QPoint p = event->position().toPoint();
        OnMouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
    }
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click is still a press, then the double-click follows.
    mousePressEvent(event);
    if (OnDblClick)
        OnDblClick(this);
}
