// Processor time of the trainer while it waits: the idle window after its first exercise, and
// the pauses of its pause component (200 ms as when the help panel is filled, 100 and 10 ms as
// in a drop). Measured as the process's CPU time, all threads, against the wall clock; the
// voluntary context switches count how often the process woke up.
//
// Usage: bench_cpu [idle seconds, default 3]

#include "bench/trainerwindows.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
    long wakeUps = 0;

    double percentOfOneCore() const { return wallMs > 0 ? 100 * cpuMs / wallMs : 0; }
};

double milliseconds(const timespec& t)
{
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

Sample measure(const std::function<void()>& work)
{
    rusage usageBefore{};
    timespec cpuBefore{};
    timespec wallBefore{};
    getrusage(RUSAGE_SELF, &usageBefore);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
    clock_gettime(CLOCK_MONOTONIC, &wallBefore);
    work();
    timespec wallAfter{};
    timespec cpuAfter{};
    rusage usageAfter{};
    clock_gettime(CLOCK_MONOTONIC, &wallAfter);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
    getrusage(RUSAGE_SELF, &usageAfter);
    return Sample{milliseconds(wallAfter) - milliseconds(wallBefore), milliseconds(cpuAfter) - milliseconds(cpuBefore),
                  usageAfter.ru_nvcsw - usageBefore.ru_nvcsw};
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    const double idleSeconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 3.0;

    quobel::bench::preferOffscreen();
    QApplication app(argc, argv);
    quobel::bench::setUpApplication();
    quobel::bench::TrainerWindows windows;
    quobel::bench::showUntilFirstExercise(windows.main);
    TMachPause* pause = quobel::bench::controlOf<TMachPause>(windows.main, "MachPause1");
    // What start-up leaves queued (the window's settling, deferred deletions) runs first.
    runEventLoopFor(500);

    const QString platform = QGuiApplication::platformName();
    std::printf("processor time while waiting, platform %s\n", qPrintable(platform));

    const Sample idle = measure([&] { runEventLoopFor(static_cast<int>(idleSeconds * 1000)); });
    std::printf("  idle window, %.0f ms: CPU %.2f ms (%.3f %% of one core), %ld wake-ups\n", idle.wallMs, idle.cpuMs,
                idle.percentOfOneCore(), idle.wakeUps);

    bool withinTargets = idle.percentOfOneCore() < 0.5;
    double pause200 = 0;
    for (const int ms : {200, 100, 10}) {
        const int repeats = ms == 10 ? 50 : 10;
        std::vector<double> percents;
        double wall = 0;
        long wakeUps = 0;
        for (int i = 0; i < repeats; ++i) {
            const Sample s = measure([&] { pause->Pause(ms); });
            percents.push_back(s.percentOfOneCore());
            wall += s.wallMs;
            wakeUps += s.wakeUps;
        }
        std::sort(percents.begin(), percents.end());
        const double median = percents[percents.size() / 2];
        std::printf("  Pause(%d) x %d: wall %.1f ms each on average, CPU median %.2f %%, highest %.2f %% of one core, "
                    "%.1f wake-ups each\n",
                    ms, repeats, wall / repeats, median, percents.back(), static_cast<double>(wakeUps) / repeats);
        if (ms == 200) {
            pause200 = median;
            withinTargets = withinTargets && percents.back() < 10;
        }
    }
    std::printf("RESULT cpu %s: idle %.3f %% of one core (%.2f ms in %.0f ms), Pause(200) %.2f %% of one core%s\n",
                qPrintable(platform), idle.percentOfOneCore(), idle.cpuMs, idle.wallMs, pause200,
                withinTargets ? "" : "  ABOVE TARGET");
    return 0;
}
