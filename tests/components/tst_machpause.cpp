// Guards the pause component: its interval, that the window keeps working while it waits,
// that nested pauses end together, that a pause costs no processor time, and that closing
// the window during a pause lets the pausing handler finish.

#include <ctime>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "app/trainerstate.h"
#include "components/machpaus.h"
#include "support/uitest.h"

using namespace quobel::test;

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace

class MachPauseTest : public QObject {
    Q_OBJECT

private slots:
    void intervalStartsAt1000();
    void pauseSetsTheInterval();
    void sameIntervalWaitsAgain();
    void eventsAreHandledDuringAPause();
    void nestedPauseEndsTheOuterOne();
    void zeroAndNegativeReturnPromptly_data();
    void zeroAndNegativeReturnPromptly();
    void pauseCostsNoProcessorTime();
    void closingTheWindowDuringAPause();
};

void MachPauseTest::intervalStartsAt1000()
{
    Forms forms;
    auto* pause = control<TMachPause>(*forms.main, "MachPause1");
    QCOMPARE(pause->Interval(), 1000);
    QVERIFY(!pause->FTimer->isActive());
}

void MachPauseTest::pauseSetsTheInterval()
{
    TMachPause pause(nullptr);
    QElapsedTimer clock;
    clock.start();
    pause.Pause(100);
    QVERIFY(clock.elapsed() >= 95);
    QCOMPARE(pause.Interval(), 100);
    QVERIFY(!pause.FTimer->isActive());
    clock.restart();
    pause.Warte();
    QVERIFY(clock.elapsed() >= 95);
    QVERIFY(clock.elapsed() < 900);  // one interval of 100 ms, not the 1000 it started with
}

void MachPauseTest::sameIntervalWaitsAgain()
{
    TMachPause pause(nullptr);
    QElapsedTimer clock;
    pause.Pause(10);
    clock.start();
    pause.Pause(10);
    QVERIFY(clock.elapsed() >= 9);
    QCOMPARE(pause.Interval(), 10);
}

void MachPauseTest::eventsAreHandledDuringAPause()
{
    TMachPause pause(nullptr);
    bool ranDuringPause = false;
    QTimer::singleShot(20, [&] { ranDuringPause = pause.isWaiting(); });
    pause.Pause(100);
    QVERIFY(ranDuringPause);
}

void MachPauseTest::nestedPauseEndsTheOuterOne()
{
    TMachPause pause(nullptr);
    QElapsedTimer clock;
    qint64 innerEnded = -1;
    QTimer::singleShot(50, [&] {
        pause.Pause(10);
        innerEnded = clock.elapsed();
    });
    clock.start();
    pause.Pause(200);
    const qint64 outerEnded = clock.elapsed();
    QVERIFY(innerEnded >= 55);
    // The outer wait ends with the inner one, long before its own 200 ms.
    QVERIFY2(outerEnded < 150, qPrintable(QString::number(outerEnded)));
    QVERIFY(outerEnded >= innerEnded);
    QVERIFY(!pause.FTimer->isActive());
}

void MachPauseTest::zeroAndNegativeReturnPromptly_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("zero") << 0;
    QTest::newRow("minus one") << -1;
    QTest::newRow("most negative") << std::numeric_limits<int>::min();
}

void MachPauseTest::zeroAndNegativeReturnPromptly()
{
    QFETCH(int, ms);
    TMachPause pause(nullptr);
    bool pendingHandled = false;
    QTimer::singleShot(0, [&] { pendingHandled = true; });
    QElapsedTimer clock;
    clock.start();
    pause.Pause(ms);
    QVERIFY(clock.elapsed() < 500);
    QVERIFY(pendingHandled);
    pause.setInterval(ms);
    clock.restart();
    pause.Warte();
    QVERIFY(clock.elapsed() < 500);
}

void MachPauseTest::pauseCostsNoProcessorTime()
{
    TMachPause pause(nullptr);
    pause.Pause(10);
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    pause.Pause(200);
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    const double cpu = processCpuSeconds() - cpuBefore;
    // A waiting pause sleeps; polling would use the whole 200 ms. The bound is generous
    // for slow, shared and sanitised builds.
    QVERIFY2(cpu < 0.3 * wall, qPrintable(QStringLiteral("cpu %1 s over %2 s").arg(cpu).arg(wall)));
}

void MachPauseTest::closingTheWindowDuringAPause()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    bool handlerFinished = false;
    bool closedDuringPause = false;
    QTimer::singleShot(0, &f, [&] {
        QTimer::singleShot(30, &f, [&] {
            mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "BeendenBtn")));
            closedDuringPause = !f.isVisible() && control<TMachPause>(f, "MachPause1")->isWaiting();
        });
        control<TMachPause>(f, "MachPause1")->Pause(200);
        // The pausing handler runs to its end on the closed window.
        control<TextLabel>(f, "BetragInHandLabel")->setCaption(QStringLiteral("fertig"));
        handlerFinished = true;
    });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(closedDuringPause);
    QVERIFY(handlerFinished);
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->text(), QStringLiteral("fertig"));
}

QTEST_MAIN(MachPauseTest)
#include "tst_machpause.moc"
