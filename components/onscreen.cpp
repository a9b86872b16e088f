#include "components/onscreen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace quobel {

namespace {

// A window is watched until its window manager has framed it, however long a busy machine
// takes, and then long enough for the manager to place it; a move of the user's own after that
// is left alone. Where no manager ever frames it, the watch ends after a while all the same.
constexpr int kWatchMs = 1500;
constexpr int kUnframedWatchMs = 10000;
constexpr int kFramePollMs = 50;
constexpr char kWatchedUntil[] = "quobelOnScreenUntil";
constexpr char kFramed[] = "quobelOnScreenFramed";
constexpr char kPlacesItself[] = "quobelPlacesItself";

// A window of the trainer's (not the trainer itself, which the user places) that the user
// reads or answers: no menu, tooltip or other popup, which Qt places itself.
bool isSecondaryWindow(const QWidget* w)
{
    if (!w->isWindow() || !w->parentWidget() || w->property(kPlacesItself).toBool())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

// Shrinks the window to the screen where it is larger (its layout or scroll bars take the
// rest), then moves its frame inside the screen's free area.
void fit(QWidget* w)
{
    const QScreen* screen = w->screen();
    if (!screen || !w->isVisible() || w->isMaximized() || w->isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = w->frameGeometry();
    if (area.contains(frame))
        return;
    const QSize margins = frame.size() - w->size();
    const QSize most = (area.size() - margins).expandedTo(w->minimumSize());
    if (w->width() > most.width() || w->height() > most.height()) {
        w->resize(w->size().boundedTo(most));
        frame.setSize(w->size() + margins);
    }
    const int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int top = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    // A window's position is its frame's.
    w->move(left, top);
}

class WindowsOnScreen : public QObject {
public:
    WindowsOnScreen() : QObject(qApp)
    {
        setObjectName(QStringLiteral("quobelWindowsOnScreen"));
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!isSecondaryWindow(w))
            return false;
        if (type == QEvent::Show) {
            w->setProperty(kFramed, false);
            w->setProperty(kWatchedUntil, QDeadlineTimer(kUnframedWatchMs).deadline());
            watchForTheFrame(w);
        }
        if (!watching(w))
            return false;
        // Once the event has done its work: the frame is known only after it.
        QTimer::singleShot(0, w, [window = QPointer<QWidget>(w)] {
            if (window)
                fit(window);
        });
        return false;
    }

private:
    // Whether the window is still watched; the watch's end moves up once the frame is known.
    static bool watching(QWidget* w)
    {
        const QVariant until = w->property(kWatchedUntil);
        if (!until.isValid())
            return false;
        if (!w->property(kFramed).toBool() && w->frameGeometry() != w->geometry()) {
            w->setProperty(kFramed, true);
            w->setProperty(kWatchedUntil, QDeadlineTimer(kWatchMs).deadline());
        }
        return QDeadlineTimer::current().deadline() <= w->property(kWatchedUntil).toLongLong();
    }

    // A window manager that frames a window where it stands sends the program no move: the
    // client keeps its place while the frame grows around it, above the screen's top if the
    // window was fitted before its frame was known. So the window is looked at now and then
    // until its frame is there, and fitted again then.
    static void watchForTheFrame(QWidget* w)
    {
        auto* poll = new QTimer(w);
        poll->setInterval(kFramePollMs);
        QObject::connect(poll, &QTimer::timeout, w, [w, poll] {
            const bool wasFramed = w->property(kFramed).toBool();
            if (!w->isVisible() || !watching(w)) {
                poll->deleteLater();
                return;
            }
            if (!wasFramed && w->property(kFramed).toBool()) {
                fit(w);
                poll->deleteLater();
            }
        });
        poll->start();
    }
};

} // namespace

void placesItself(QWidget* window)
{
    window->setProperty(kPlacesItself, true);
}

void installWindowsOnScreen()
{
    if (!qApp->findChild<QObject*>(QStringLiteral("quobelWindowsOnScreen"), Qt::FindDirectChildrenOnly))
        new WindowsOnScreen;
}

} // namespace quobel
