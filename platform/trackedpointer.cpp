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
    if (asked_ && log.count == inputAtAsk_)
        return *asked_;
    if (log.count > 0)
        return log.lastPos;
    return read_();
}

void TrackedPointer::setPos(QPoint screenPos)
{
    const QRect area = desktop_();
    if (area.isValid())
        screenPos = QPoint(std::clamp(screenPos.x(), area.left(), area.right()),
                           std::clamp(screenPos.y(), area.top(), area.bottom()));
    warp_(screenPos);
    asked_ = screenPos;
    inputAtAsk_ = InputLog::instance().count;
}

void watchPointerInput()
{
    InputLog::instance();
}

QRect desktopArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

} // namespace quobel
