#pragma once
// A picture control: shows a bitmap or JPEG picture at its own size (automatic size) or
// scaled to its rectangle (stretched), optionally transparent, and passes the mouse on
// to handlers in the style of the rest of the window.

#include <QImage>
#include <QWidget>

#include <functional>

enum class PictureKind { None, Bitmap, Jpeg };

// The picture as 32-bit ARGB with every pixel of its lower-left pixel's colour left out.
QImage withoutLowerLeftColour(const QImage& picture);

class ImageControl : public QWidget {
    Q_OBJECT

public:
    using MouseButtonHandler =
        std::function<void(ImageControl* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
    using MouseMoveHandler = std::function<void(ImageControl* sender, Qt::KeyboardModifiers shift, int x, int y)>;
    using ClickHandler = std::function<void(ImageControl* sender)>;

    explicit ImageControl(QWidget* parent);

    void setPicture(const QImage& picture, PictureKind kind);
    void clearPicture();
    const QImage& picture() const { return picture_; }
    PictureKind pictureKind() const { return kind_; }

    // With automatic size the control always takes its picture's pixel size.
    void setAutoSize(bool on);
    bool autoSize() const { return autoSize_; }
    void setStretch(bool on);
    bool stretch() const { return stretch_; }
    // Transparent bitmaps leave out every pixel of the colour of their lower-left pixel.
    // JPEG pictures are always drawn opaque.
    void setTransparent(bool on);
    bool transparent() const { return transparent_; }

    // Left, Top, Width and Height in one change; automatic size keeps the picture's size.
    void setBounds(int left, int top, int width, int height);

    MouseButtonHandler OnMouseDown;
    MouseMoveHandler OnMouseMove;
    MouseButtonHandler OnMouseUp;
    ClickHandler OnDblClick;

    // Unbinds every handler; safe from inside one of them.
    void clearHandlers();

    // True while a handler runs for a press or release that the program synthesised itself
    // rather than the user's own.
    static bool handlingSynthesizedInput() { return synthesizedInput_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void callButtonHandler(const MouseButtonHandler& handler, QMouseEvent* event);
    void applyAutoSize();
    void rebuildDrawn();

    QImage picture_;
    QImage drawn_;  // picture_ with the transparent colour left out, when that applies
    PictureKind kind_ = PictureKind::None;
    bool autoSize_ = false;
    bool stretch_ = false;
    bool transparent_ = false;

    static bool synthesizedInput_;
};
