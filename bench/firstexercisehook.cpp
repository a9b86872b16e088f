// Preloaded into a program that bench_startup starts (LD_PRELOAD), so that the program is the
// one users start, unchanged: reports the moment its first exercise is on the screen, then
// ends it in order. In the trainer that is once both amount labels have been painted after the
// window's own first paint (which makes the first exercise in its paint handler); in any other
// program, its first paint of a window.
//
// Environment: QUOBEL_BENCH_REPORT_FD, the pipe to write the moment to (CLOCK_MONOTONIC, ns);
// QUOBEL_BENCH_SETTLE_MS, how long the program runs on before it is ended (what it starts
// right after its first exercise counts towards its peak memory).

#include <QCoreApplication>
#include <QEvent>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace {

class FirstExerciseWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || reported_)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        const QString name = widget->objectName();
        if (name == QLatin1String("TMainForm") || widget->inherits("TMainForm")) {
            trainer_ = true;
            formPainted_ = true;
            return false;
        }
        if (trainer_) {
            if (formPainted_ && (name == QLatin1String("RechnungsbetragLabel") || name == QLatin1String("KundeGibtBetragLabel")))
                labels_.insert(watched);
            if (labels_.size() == 2)
                report();
        } else if (widget->isWindow() && !widget->window()->inherits("TMainForm")) {
            // A window that is not the trainer's: its first paint is its first frame. The
            // trainer's labels are children, so a trainer never gets here before its own paint.
            report();
        }
        return false;
    }

private:
    void report()
    {
        reported_ = true;
        // From the queue, after this paint has been flushed to the screen.
        QTimer::singleShot(0, qApp, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            if (const char* fd = std::getenv("QUOBEL_BENCH_REPORT_FD")) {
                char line[64];
                const int n = std::snprintf(line, sizeof line, "%lld\n",
                                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                if (write(std::atoi(fd), line, static_cast<size_t>(n)) != n)
                    std::perror("bench report");
            }
            const int settleMs = qEnvironmentVariableIntValue("QUOBEL_BENCH_SETTLE_MS");
            QTimer::singleShot(settleMs, qApp, &QCoreApplication::quit);
        });
    }

    bool trainer_ = false;
    bool formPainted_ = false;
    bool reported_ = false;
    QSet<QObject*> labels_;
};

void watchFirstExercise()
{
    // Only the program itself; whatever it starts (a speech server, a bus) runs unwatched.
    unsetenv("LD_PRELOAD");
    // The application's own, so that a sanitizer build sees it go with the application.
    auto* watch = new FirstExerciseWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstExercise)
