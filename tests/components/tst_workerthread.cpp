// Guards the one worker-thread pattern and its rule for the end: what was queued before the end
// runs, in order, on the worker's own thread; the worker is deleted there; a thread that never
// started takes its worker and what was queued for it along, without running any of it.

#include "components/workerthread.h"

#include <QPointer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Notes where it is deleted.
class Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<std::atomic<QThread*>> deletedOn) : deletedOn_(std::move(deletedOn)) {}
    ~Worker() override { *deletedOn_ = QThread::currentThread(); }

    std::vector<int> done;  // touched on the worker's thread only until the end

private:
    std::shared_ptr<std::atomic<QThread*>> deletedOn_;
};

} // namespace

class WorkerThreadTest : public QObject {
    Q_OBJECT

private slots:
    void queuedWorkRunsBeforeTheEnd_data()
    {
        QTest::addColumn<bool>("queuedBeforeStart");
        QTest::newRow("queued before the start") << true;
        QTest::newRow("queued while running") << false;
    }

    void queuedWorkRunsBeforeTheEnd()
    {
        QFETCH(bool, queuedBeforeStart);
        auto deletedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
        auto* worker = new Worker(deletedOn);
        auto order = std::make_shared<std::vector<int>>();
        auto ranOn = std::make_shared<std::atomic<QThread*>>(nullptr);
        {
            quobel::WorkerThread thread(QStringLiteral("Test"), worker);
            if (!queuedBeforeStart)
                thread.start();
            for (int i = 0; i < 100; ++i)
                thread.post([order, ranOn, i] {
                    *ranOn = QThread::currentThread();
                    order->push_back(i);
                });
            thread.start();
            QVERIFY(thread.isStarted());
            QVERIFY(thread.end(QDeadlineTimer(QDeadlineTimer::Forever)));
        }
        // Every call ran, in order, before the end, and none on this thread.
        QCOMPARE(order->size(), std::size_t(100));
        for (int i = 0; i < 100; ++i)
            QCOMPARE((*order)[i], i);
        QVERIFY(*ranOn != nullptr);
        QVERIFY(*ranOn != QThread::currentThread());
        // The worker was deleted on its own thread, before the end returned.
        QVERIFY(*deletedOn != nullptr);
        QVERIFY(*deletedOn != QThread::currentThread());
    }

    void neverStartedTakesItsWorkerAlong()
    {
        auto deletedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
        auto ran = std::make_shared<std::atomic<bool>>(false);
        {
            quobel::WorkerThread thread(QStringLiteral("Test"), new Worker(deletedOn));
            thread.post([ran] { *ran = true; });
            QVERIFY(!thread.isStarted());
        }
        QCOMPARE(*deletedOn, QThread::currentThread());
        QVERIFY2(!*ran, "work ran on a thread that was never started");
    }

    void endedThreadDoesNotStartAgain()
    {
        auto deletedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
        quobel::WorkerThread thread(QStringLiteral("Test"), new Worker(deletedOn));
        thread.start();
        QVERIFY(thread.end(QDeadlineTimer(QDeadlineTimer::Forever)));
        thread.start();
        QVERIFY(thread.end(QDeadlineTimer(0)));
        QVERIFY(*deletedOn != nullptr);
    }
};

QTEST_GUILESS_MAIN(WorkerThreadTest)
#include "tst_workerthread.moc"
