// Resident size of the trainer over thousands of exercises played with the mouse: pieces
// carried from the tray and dropped into the hand, wrong ones removed with the right button,
// pieces dragged in the hand, every check's box answered (the drop's pauses cut short). The
// resident size and the heap in use are printed at intervals, so that any growth shows.
//
// Usage: bench_memory [exercises, default 5000] [report every, default 500]

#include "bench/trainerwindows.h"
#include "soak/player.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include <malloc.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kSeed = 20240613;

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says this of every message box.
void dropSizeHintNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    previousHandler(type, context, message);
}

long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

long heapInUseKiB()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

} // namespace

int main(int argc, char* argv[])
{
    const int exercises = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int every = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;

    quobel::bench::preferOffscreen();
    QApplication app(argc, argv);
    previousHandler = qInstallMessageHandler(dropSizeHintNotes);
    quobel::bench::setUpApplication();
    quobel::bench::TrainerWindows windows;
    quobel::bench::showUntilFirstExercise(windows.main);

    std::printf("memory over %d exercises played with the mouse\n", exercises);
    std::printf("  %9s %10s %11s %8s %9s %8s\n", "exercises", "RSS (KiB)", "heap (KiB)", "widgets", "time (s)",
                "CPU (s)");
    QElapsedTimer elapsed;
    elapsed.start();
    const double cpuAtStart = processCpuSeconds();
    auto report = [&](int done) {
        std::printf("  %9d %10ld %11ld %8lld %9.1f %8.1f\n", done, residentKiB(), heapInUseKiB(),
                    static_cast<long long>(windows.main.findChildren<QWidget*>().size()), elapsed.elapsed() / 1e3,
                    processCpuSeconds() - cpuAtStart);
        std::fflush(stdout);
    };
    report(0);
    const long startRss = residentKiB();

    quobel::soak::ExercisePlayer player(windows.main, kSeed);
    long firstRss = 0;
    long firstHeap = 0;
    for (int done = 1; done <= exercises; ++done) {
        if (const std::optional<QString> failure = player.playOne()) {
            std::fprintf(stderr, "exercise %d: %s\n", done, qPrintable(*failure));
            return 1;
        }
        if (done % every == 0 || done == exercises) {
            report(done);
            if (firstRss == 0) {
                firstRss = residentKiB();
                firstHeap = heapInUseKiB();
            }
        }
    }

    const quobel::soak::Tally& t = player.tally();
    std::printf("  played: %d drops, %d removals, %d drags, %d right, %d too much, %d too little\n", t.drops,
                t.removals, t.drags, t.right, t.tooMuch, t.tooLittle);
    const long endRss = residentKiB();
    const long endHeap = heapInUseKiB();
    std::printf("RESULT memory: RSS %ld KiB after start, %ld KiB after %d exercises, %ld KiB after %d; "
                "heap in use %+ld KiB from the first report to the end\n",
                startRss, firstRss, std::min(every, exercises), endRss, exercises, endHeap - firstHeap);
    return 0;
}
