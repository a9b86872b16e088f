/*
 * Answers where the pointer is from the mouse events the program has handled, not from the device.
 * One application-wide event filter keeps the latest position and a running count; TrackedPointer
 * compares that count with the one noted at its last move to decide which position holds. Input
 * and program moves both reach the living PointerWatch objects, which tell them apart by position
 * alone.
 */
#include "platform/trackedpointer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

namespace quobel {

namespace {

// Notes the screen position of every mouse event that reaches one of the program's windows,
// before anything else handles it.
class InputLog : public QObject {
public:
    static InputLog& instance()
    {
        static InputLog log;
        // Without an application there is nothing to install on, so each call tries again until
        // one exists.
        if (!log.installed_) {
            if (QCoreApplication* app = QCoreApplication::instance()) {
                app->installEventFilter(&log);
                log.installed_ = true;
            }
        }
        return log;
    }

    std::uint64_t count = 0;
    QPoint lastPos;
    QList<PointerWatch*> watches;

private:
    bool installed_ = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // Once per event: the window gets it first, its widgets after.
            if (watched->isWindowType()) {
                lastPos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                ++count;
                for (PointerWatch* watch : watches)
                    watch->noteInput(lastPos);
            }
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

TrackedPointer::TrackedPointer(std::function<QPoint()> read, std::function<void(QPoint)> warp,
                               std::function<QRect()> desktop)
    : read_(std::move(read)), warp_(std::move(warp)), desktop_(std::move(desktop))
{
}

QPoint TrackedPointer::pos() const
{
    const InputLog& log = InputLog::instance();
    // Equal counts mean no mouse event since the move: asked at count 7, the point holds until
    // event 8.
    if (asked_ && log.count == inputAtAsk_)
        return *asked_;
    if (log.count > 0)
        return log.lastPos;
    return read_();
}

void TrackedPointer::setPos(QPoint screenPos)
{
    screenPos = reachablePoint(screenPos, desktop_());
    warp_(screenPos);
    asked_ = screenPos;
    // Read after the warp, so an event handled while warp_ runs does not outdate the asked point.
    inputAtAsk_ = InputLog::instance().count;
    for (PointerWatch* watch : InputLog::instance().watches)
        watch->notePlaced(screenPos);
}

PointerWatch::PointerWatch(QPoint start, QPoint now) : start_(start), now_(now)
{
    InputLog::instance().watches.append(this);
}

PointerWatch::~PointerWatch()
{
    // The list holds bare pointers, so a watch must leave it before it dies.
    InputLog::instance().watches.removeOne(this);
}

void PointerWatch::noteInput(QPoint p)
{
    // One position from elsewhere settles it; nothing clears the flag again.
    if (p != start_ && p != now_ && !placed_.contains(p))
        userMoved_ = true;
}

void PointerWatch::notePlaced(QPoint p)
{
    if (!userMoved_)
        placed_.append(p);
}

QPoint reachablePoint(QPoint asked, const QRect& desktop)
{
    // An invalid rectangle has its edges reversed, bounds that std::clamp must not get.
    if (!desktop.isValid())
        return asked;
    // right() and bottom() are the last pixels inside: with 1920 by 1080 at the origin, (2000, -5)
    // becomes (1919, 0).
    return {std::clamp(asked.x(), desktop.left(), desktop.right()), std::clamp(asked.y(), desktop.top(), desktop.bottom())};
}

void watchPointerInput()
{
    // Installed again, it goes in front of the filters installed since.
    InputLog& log = InputLog::instance();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(&log);
}

QRect desktopArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

} // namespace quobel
