// Reading aloud through speech-dispatcher: from F3 to the start of its first line, once with
// the connection made on the key and then, switched off and on, with the connection kept; from
// a piece key's press to the start of speech (the engine reports that it has begun to speak),
// median and 99th percentile; and the processor time of the idle window with reading aloud
// on. Run with a speech-dispatcher of its own (tests/vorlesen/speechd/run.sh), as scripts/bench
// does.
//
// Usage: bench_vorlesenlatency [presses, default 60] [idle seconds, default 3]

#include "bench/trainerwindows.h"
#include "vorlesen/speechdoutput.h"
#include "vorlesen/vorlesen.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <sys/resource.h>

namespace {

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` or `ms` have passed; false on time-out.
template <typename Done>
bool runUntil(Done done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

void pressKey(TMainForm& form, Qt::Key key, Qt::KeyboardModifier modifier = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifier);
    QKeyEvent release(QEvent::KeyRelease, key, modifier);
    QCoreApplication::sendEvent(form.windowHandle(), &press);
    QCoreApplication::sendEvent(form.windowHandle(), &release);
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    quobel::bench::preferOffscreen();
    QApplication app(argc, argv);
    quobel::bench::setUpApplication();
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("Quobel"), QStringLiteral("Quobel")).clear();
    const int presses = argc > 1 ? std::atoi(argv[1]) : 60;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 3;

    quobel::bench::TrainerWindows windows;
    TMainForm& form = windows.main;
    auto* vorlesen = &quobel::attachVorlesen(form);
    quobel::bench::showUntilFirstExercise(form);
    form.activateWindow();

    int started = 0;
    bool failed = false;
    // The speech output is made when F3 switches reading aloud on, and says that it is on.
    QElapsedTimer clock;
    clock.start();
    pressKey(form, Qt::Key_F3);
    QObject::connect(vorlesen->speech(), &quobel::SpeechOutput::speakingStarted, [&started] { ++started; });
    QObject::connect(vorlesen->speech(), &quobel::SpeechOutput::failed, [&failed](const QString& reason) {
        std::fprintf(stderr, "speech failed: %s\n", qPrintable(reason));
        failed = true;
    });
    if (!runUntil([&] { return started > 0 || failed; }, 30000) || failed) {
        std::fprintf(stderr, "reading aloud did not start\n");
        return 2;
    }
    const double firstLineCold = clock.nsecsElapsed() / 1e6;
    runEventLoopFor(1500);
    // Off ("Vorlesen ist aus.") and on again: the connection made at the first key is kept.
    pressKey(form, Qt::Key_F3);
    if (!runUntil([&] { return started > 1 || failed; }, 20000) || failed)
        return 2;
    runEventLoopFor(1500);
    clock.start();
    pressKey(form, Qt::Key_F3);
    if (!runUntil([&] { return started > 2 || failed; }, 20000) || failed)
        return 2;
    const double firstLineKept = clock.nsecsElapsed() / 1e6;
    runEventLoopFor(1500);

    // Each press a one-cent coin; the next press comes after the last utterance began and had
    // time to go on for a while, as a learner's keys come.
    std::vector<double> latencies;
    for (int i = 0; i < presses; ++i) {
        if (i > 0 && i % 40 == 0) {
            // A new exercise empties the hand, so that the totals stay small.
            form.NeuBitBtnClick();
            runEventLoopFor(800);
        }
        const int before = started;
        clock.start();
        pressKey(form, Qt::Key_1, Qt::ControlModifier);
        if (!runUntil([&] { return started > before || failed; }, 20000) || failed) {
            std::fprintf(stderr, "press %d: no speech\n", i);
            return 2;
        }
        latencies.push_back(clock.nsecsElapsed() / 1e6);
        runEventLoopFor(300);
    }

    // The idle window with reading aloud on, once the last utterance has been said.
    runEventLoopFor(3000);
    QElapsedTimer wall;
    const double cpuBefore = cpuMs();
    rusage usageBefore{};
    getrusage(RUSAGE_SELF, &usageBefore);
    wall.start();
    runEventLoopFor(idleSeconds * 1000);
    const double idleCpu = cpuMs() - cpuBefore;
    rusage usageAfter{};
    getrusage(RUSAGE_SELF, &usageAfter);
    const double idleWall = wall.nsecsElapsed() / 1e6;

    std::printf("F3 to the start of its first line: %.1f ms with the connection made on the key, %.1f ms with it "
                "kept\n",
                firstLineCold, firstLineKept);
    std::printf("Key press to start of speech, %zu presses: median %.1f ms, 99th percentile %.1f ms, "
                "fastest %.1f ms, slowest %.1f ms\n",
                latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.99),
                *std::min_element(latencies.begin(), latencies.end()),
                *std::max_element(latencies.begin(), latencies.end()));
    std::printf("Idle window with reading aloud on, %d s: %.1f ms CPU (%.3f %% of one core), %ld wake-ups\n",
                idleSeconds, idleCpu, 100 * idleCpu / idleWall, usageAfter.ru_nvcsw - usageBefore.ru_nvcsw);
    return 0;
}
