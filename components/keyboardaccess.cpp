#include "components/keyboardaccess.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

namespace quobel {

namespace {

// Gives the frame its width outside the widget and keeps it below the widget it marks.
class FrameStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
            return kFocusFrameWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_FocusFrame_AboveWidget)
            return 0;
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
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)
                return openContextMenu();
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
    }

    QPointer<FocusFrame> frame_;

    // As Qt answers the Menu key: a context-menu event from the keyboard to what has the focus,
    // at its text cursor where it has one, else at its middle; it goes up to the parents that
    // have a menu.
    bool openContextMenu()
    {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return false;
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
