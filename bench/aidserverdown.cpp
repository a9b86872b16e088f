// The trainer's event loop while the class server is gone: how long it is blocked at most
// during 100 checks and 20 changes of who practises, with the learning aid open and keeping
// the practice on a PostgreSQL server (Debian's, started here in a private folder) that has
// been stopped. Measured with the server answering, for comparison, then with it stopped (each save and read on the keeper's
// thread is refused at once) and with the keeper's thread held for the whole run, as a
// server that takes every connection and never answers holds it. What the trainer's own
// check costs (its message box, the next exercise) is in every figure. The goal is one frame at
// 60 Hz (16.7 ms). A heartbeat timer of 1 ms on the GUI's thread measures the gaps.
//
// Usage: bench_aidserverdown [checks, default 100] [name changes, default 20]

#include "app/trainerstate.h"
#include "bench/trainerwindows.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/storefixture.h"
#include "support/uitest.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says this of every message box.
void dropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

struct Gaps {
    std::vector<double> ms;
    double longest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double percentile(double p) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
    }
    int over(double limit) const { return static_cast<int>(std::count_if(ms.begin(), ms.end(), [limit](double g) { return g > limit; })); }
};

// Runs the event loop for `ms` milliseconds.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// `checks` checks with an empty hand (too little, the box answered with Enter) and `changes`
// changes of who practises spread among them: a new name typed, then "ohne Namen" again.
Gaps play(TMainForm& form, quobel::LearningAid& aid, int checks, int changes, int round)
{
    Gaps gaps;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        gaps.ms.push_back(static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    heartbeat.start();
    int changed = 0;
    for (int n = 0; n < checks; ++n) {
        if (changed < changes && n % std::max(1, checks / changes) == 0) {
            if (changed % 2 == 0)
                aid.chooseNewLearner(QStringLiteral("Kind %1-%2").arg(round).arg(changed), aid.window());
            else
                aid.chooseLearner(quobel::withoutNameText(), aid.window());
            ++changed;
            runFor(5);
        }
        quobel::trainer.Rechnungsbetrag = 9.78;
        quobel::trainer.KundeGibtBetrag = 10.0;
        quobel::test::answerNextModal(quobel::test::pressKey(Qt::Key_Return));
        QTest::mouseClick(quobel::bench::controlOf<BitBtn>(form, "PruefenBtn"), Qt::LeftButton);
        runFor(5);
    }
    runFor(50);
    heartbeat.stop();
    if (qEnvironmentVariableIsSet("BENCH_GAPS"))
        for (std::size_t i = 0; i < gaps.ms.size(); ++i)
            if (gaps.ms[i] > 16.7)
                std::printf("  gap %zu: %.1f ms\n", i, gaps.ms[i]);
    return gaps;
}

void report(const char* what, const Gaps& gaps)
{
    std::printf("%-38s longest %6.1f ms, 99th percentile %5.1f ms, %d of %zu gaps over 16.7 ms (goal: longest under 16.7 ms)\n",
                what, gaps.longest(), gaps.percentile(0.99), gaps.over(1000.0 / 60), gaps.ms.size());
}

} // namespace

int main(int argc, char* argv[])
{
    quobel::bench::preferOffscreen();
    QApplication app(argc, argv);
    previousHandler = qInstallMessageHandler(dropPlatformNotes);
    quobel::bench::setUpApplication();
    const int checks = argc > 1 ? std::atoi(argv[1]) : 100;
    const int changes = argc > 2 ? std::atoi(argv[2]) : 20;

    // The benchmark's own settings, not the account's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.filePath(QStringLiteral("user")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settings.filePath(QStringLiteral("system")));

    quobel::test::TestPostgres server;
    if (!server.start()) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(server.error()));
        return 1;
    }
    const quobel::StoreLocation at = server.newDatabase(QStringLiteral("klasse"));
    QTemporaryDir queue;
    quobel::resetTrainerState();
    quobel::bench::TrainerWindows windows;
    quobel::LearningAid& aid =
        quobel::attachLernhilfe(windows.main, at, queue.filePath(QStringLiteral("warteschlange.sqlite")));
    quobel::bench::showUntilFirstExercise(windows.main);
    // BENCH_AID_CLOSED: the aid's window left closed, for the trainer's own share.
    if (!qEnvironmentVariableIsSet("BENCH_AID_CLOSED"))
        aid.open();
    // The first message box, the first record rows and the first pictures cost once: not measured.
    play(windows.main, aid, 5, 2, 0);

    std::printf("The trainer's event loop, %d checks and %d name changes, the learning aid open:\n", checks, changes);
    report("server answering (for comparison):", play(windows.main, aid, checks, changes, 1));
    if (!server.stop()) {
        std::fprintf(stderr, "the server did not stop: %s\n", qPrintable(server.error()));
        return 1;
    }
    report("server stopped:", play(windows.main, aid, checks, changes, 2));

    QSemaphore release;
    std::atomic<bool> held{false};
    aid.keeper().request(
        &aid,
        [&](quobel::PracticeStore&) {
            held = true;
            release.acquire();
            return 0;
        },
        [](int) {});
    while (!held)
        runFor(1);
    report("server not answering (keeper held):", play(windows.main, aid, checks, changes, 3));
    release.release();
    std::printf("checks waiting on this computer: %d\n", aid.keeper().waiting());
    return 0;
}
