#include "platform/platform.h"
#include "platform/mouserouting.h"
#include "platform/trackedpointer.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace quobel {

namespace {

// How long the desktop may take to say which program opens a file.
constexpr int kDesktopAnswerMs = 3000;

// The X server's connection and root window, on an X desktop.
struct X11 {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

X11 x11()
{
    X11 x;
    const auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!native || !native->connection())
        return x;
    x.connection = native->connection();
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(x.connection));
    if (screen.rem == 0)
        return {};
    x.root = screen.data->root;
    return x;
}

class QtPlatform final : public Platform {
public:
    QtPlatform()
        : pointer_([] { return QCursor::pos(); }, [this](QPoint p) { warp(p); }, desktopArea)
    {
    }

    QPoint cursorPos() const override { return pointer_.pos(); }
    void setCursorPos(QPoint screenPos) override
    {
        warpFrom_ = pointer_.pos();
        pointer_.setPos(screenPos);
    }
    QPoint pointerNow() const override { return QCursor::pos(); }
    Qt::MouseButtons buttonsHeldNow() const override
    {
        const X11 x = x11();
        if (!x.connection)
            return Platform::buttonsHeldNow();
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(x.connection, xcb_query_pointer(x.connection, x.root), nullptr);
        if (!reply)
            return Platform::buttonsHeldNow();
        Qt::MouseButtons held;
        if (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1)
            held |= Qt::LeftButton;
        if (reply->mask & XCB_KEY_BUT_MASK_BUTTON_2)
            held |= Qt::MiddleButton;
        if (reply->mask & XCB_KEY_BUT_MASK_BUTTON_3)
            held |= Qt::RightButton;
        std::free(reply);
        return held;
    }

    void synthesizeLeftClickOn(QWidget* target) override
    {
        // The widget may be deleted before the queued call runs, and the press handler may delete
        // it as well, so t is tested again before the release.
        QPointer<QWidget> t(target);
        QMetaObject::invokeMethod(
            qApp,
            [this, t] {
                if (t)
                    deliverSynthesizedButtonTo(t, cursorPos(), true);
                if (t)
                    deliverSynthesizedButtonTo(t, cursorPos(), false);
            },
            Qt::QueuedConnection);
    }

    bool isZoomed(const QWidget* window) const override { return window->isMaximized(); }
    void postMaximize(QWidget* window) override
    {
        QPointer<QWidget> w(window);
        // The window is the timer's context too, so the request dies with it. Clearing the
        // minimized bit brings the window up from the task bar, while other bits such as full
        // screen are kept.
        QTimer::singleShot(0, window, [w] {
            if (w)
                w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        });
    }
    void postRestore(QWidget* window) override
    {
        QPointer<QWidget> w(window);
        QTimer::singleShot(0, window, [w] {
            if (w)
                w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        });
    }

    int primaryScreenWidth() const override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 0;
    }
    QString currentDirectory() const override { return QDir::toNativeSeparators(QDir::currentPath()); }
    bool fileExists(const QString& path) const override { return QFileInfo(path).isFile(); }
    void openDocument(const QString& pathOrUrl, std::function<void(bool opened)> answer) override
    {
        const auto tell = [answer](bool opened) {
            if (answer)
                QMetaObject::invokeMethod(qApp, [answer, opened] { answer(opened); }, Qt::QueuedConnection);
        };
        // Handed to the desktop as a URL, never through a shell, so no character of a
        // path can change what runs.
        if (pathOrUrl.startsWith(QLatin1String("http://")) || pathOrUrl.startsWith(QLatin1String("https://"))) {
            tell(QDesktopServices::openUrl(QUrl(pathOrUrl)));
            return;
        }
        if (!QFileInfo(pathOrUrl).isFile()) {
            tell(false);
            return;
        }
        // The desktop's launcher runs in the background and says nothing when it finds no
        // program for the file, so that is asked first, in the background too: the answer may
        // take seconds. Where the question cannot be asked (no xdg-mime, or no answer in
        // time), the launcher alone decides.
        auto* query = new QProcess(qApp);
        auto* patience = new QTimer(query);
        patience->setSingleShot(true);
        const auto decide = [query, pathOrUrl, answer](bool noProgram) {
            if (query->property("decided").toBool())
                return;
            query->setProperty("decided", true);
            const bool opened = !noProgram && QDesktopServices::openUrl(QUrl::fromLocalFile(pathOrUrl));
            if (answer)
                answer(opened);
            query->deleteLater();
        };
        QObject::connect(query, &QProcess::finished, query, [query, decide](int, QProcess::ExitStatus status) {
            decide(status == QProcess::NormalExit && query->readAllStandardOutput().trimmed().isEmpty());
        });
        QObject::connect(query, &QProcess::errorOccurred, query, [decide](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                decide(false);
        });
        QObject::connect(patience, &QTimer::timeout, query, [query, decide] {
            query->kill();
            decide(false);
        });
        patience->start(kDesktopAnswerMs);
        query->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                  QMimeDatabase().mimeTypeForFile(pathOrUrl).name()});
    }
    int utcMillisecondsOfDay() const override
    {
        return QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay();
    }

private:
    // The program moves the pointer only from where it knows it to be: where its latest input
    // put it, or where the program itself put it last (input sent before that move may still
    // come from the old place). A hand that has moved it since, its moves not yet taken, must
    // not have it taken away: on an X desktop the server itself makes the move only while the
    // pointer still stands on one of those points, so no move of the hand's can come in between.
    void warp(QPoint to)
    {
        const X11 x = x11();
        if (!x.connection) {
            QCursor::setPos(to);
            return;
        }
        const auto warpFrom = [&](QPoint from) {
            xcb_warp_pointer(x.connection, x.root, x.root, static_cast<int16_t>(from.x()),
                             static_cast<int16_t>(from.y()), 1, 1, static_cast<int16_t>(to.x()),
                             static_cast<int16_t>(to.y()));
        };
        // The server takes them in turn: once one has moved the pointer, it no longer stands
        // on the other point.
        warpFrom(warpFrom_);
        if (lastPut_ && *lastPut_ != warpFrom_)
            warpFrom(*lastPut_);
        xcb_flush(x.connection);
        lastPut_ = to;
    }

    TrackedPointer pointer_;
    QPoint warpFrom_;
    std::optional<QPoint> lastPut_;
};

QtPlatform& defaultPlatform()
{
    static QtPlatform instance;
    return instance;
}

// Null stands for the default. An installed platform is only pointed to, so it must stay alive
// until another call replaces it.
Platform* current = nullptr;

} // namespace

Qt::MouseButtons Platform::buttonsHeldNow() const
{
    return QGuiApplication::mouseButtons();
}

Platform& platform()
{
    return current ? *current : defaultPlatform();
}

// Returns null when the default was in use; passing that result back later restores the default,
// so installs can be nested.
Platform* setPlatform(Platform* p)
{
    Platform* previous = current;
    current = p;
    return previous;
}

} // namespace quobel
