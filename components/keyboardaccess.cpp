#include "components/keyboardaccess.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace quobel {

namespace {

// Does the widget's parent show a frame drawn around it, or would it cut it off (a button at
// the edge of a button box)?
bool roomAround(const QWidget* widget)
{
    return widget && widget->parentWidget()
           && widget->parentWidget()->rect().contains(
               widget->geometry().adjusted(-kFocusFrameWidth, -kFocusFrameWidth, kFocusFrameWidth, kFocusFrameWidth));
}

const QWidget* framedBy(const QStyleOption* option)
{
    const auto* frame = option ? qobject_cast<const QFocusFrame*>(option->styleObject) : nullptr;
    return frame ? frame->widget() : nullptr;
}

// Gives the frame its width outside the widget, below it; where the parent has no room for
// that, the frame lies on the widget's own edge, above it.
class FrameStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
            return roomAround(framedBy(option)) ? kFocusFrameWidth : 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_FocusFrame_AboveWidget) {
            const auto* frame = qobject_cast<const QFocusFrame*>(widget);
            return frame && !roomAround(frame->widget()) ? 1 : 0;
        }
        if (hint == SH_FocusFrame_Mask)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

FrameStyle& frameStyle()
{
    // Lives as long as the application; the frames only borrow it.
    static auto* style = new FrameStyle;
    return *style;
}

class KeyboardAccess : public QObject {
public:
    KeyboardAccess() : QObject(qApp)
    {
        setObjectName(QStringLiteral("quobelKeyboardAccess"));
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
        follow(QApplication::focusWidget());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A parent that moves or changes its size under the framed widget (a layout that
        // grows above it, a scroll) may leave the frame where the widget was: it is placed anew.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && frame_ && frame_->widget()
            && watched->isWidgetType() && watched != frame_ && !placing_
            && static_cast<QWidget*>(watched)->isAncestorOf(frame_->widget())) {
            QWidget* framed = frame_->widget();
            placing_ = true;
            frame_->setWidget(nullptr);
            follow(framed);
            placing_ = false;
        }
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Taken here, accepted, so that it goes to no parent after the focus widget.
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier
                && openContextMenu(static_cast<QWidget*>(watched))) {
                key->accept();
                return true;
            }
        }
        return false;
    }

private:
    // One frame for the whole program: it goes into whichever window the keyboard goes to, and
    // a window that closes takes it along, to be made anew.
    void follow(QWidget* now)
    {
        // Nothing is touched while the keyboard leaves: the window it leaves may be going.
        if (!now)
            return;
        if (now->isWindow() || now->focusPolicy() == Qt::NoFocus) {
            if (frame_)
                frame_->setWidget(nullptr);
            return;
        }
        if (!frame_)
            frame_ = new FocusFrame(now->window());
        frame_->setWidget(now);
        // The frame reads from its style whether it lies above the widget before it takes the
        // new widget: asked again, it answers for this one.
        frame_->setWidget(now);
        if (roomAround(now))
            frame_->stackUnder(now);
        else
            frame_->raise();
    }

    QPointer<FocusFrame> frame_;
    bool placing_ = false;

    // As Qt answers the Menu key: a context-menu event from the keyboard to what has the focus,
    // at its text cursor where it has one, else at its middle; it goes up to the parents that
    // have a menu.
    // `target` is the key's first receiver: the focus widget of the key's window.
    bool openContextMenu(QWidget* target)
    {
        QPoint at = target->rect().center();
        const QRect cursor = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (cursor.isValid())
            at = cursor.center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &menu);
        return true;
    }
};

} // namespace

FocusFrame::FocusFrame(QWidget* window) : QFocusFrame(window)
{
    setObjectName(QStringLiteral("quobelFocusFrame"));
    setStyle(&frameStyle());
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const int w = kFocusFrameWidth;
    p.fillRect(QRect(r.left(), r.top(), r.width(), w), kFocusFrameColour);
    p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), kFocusFrameColour);
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), kFocusFrameColour);
    p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), kFocusFrameColour);
}

void installKeyboardAccess()
{
    if (!qApp->findChild<QObject*>(QStringLiteral("quobelKeyboardAccess"), Qt::FindDirectChildrenOnly))
        new KeyboardAccess;
}

} // namespace quobel
