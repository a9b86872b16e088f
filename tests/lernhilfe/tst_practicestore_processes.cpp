// Guards the kept practice with several programs at once: four writers of 500 checks lose none, and a writer killed in the middle loses at most the check it was writing, on SQLite and on PostgreSQL.

#include "lernhilfe/practicestore.h"
#include "storefixture.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace quobel;
using namespace quobel::test;
using Engine = StoreLocation::Engine;

class PracticeStoreProcessesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fourWritersLoseNothing_data() { addEngineRows(); }
    void fourWritersLoseNothing();
    void killedWriterLosesAtMostOneCheck_data() { addEngineRows(); }
    void killedWriterLosesAtMostOneCheck();

private:
    StoreLocation freshLocation(Engine engine) { return stores_.fresh(engine); }

    TestStores stores_;
    TestPostgres& server_ = stores_.server;
    QTemporaryDir& dir_ = stores_.dir;
};

void PracticeStoreProcessesTest::initTestCase()
{
    QVERIFY2(stores_.start(), qPrintable(stores_.error()));
}

void PracticeStoreProcessesTest::fourWritersLoseNothing()
{
    QFETCH(Engine, engine);
    constexpr int kWriters = 4;
    constexpr int kChecks = 500;
    const StoreLocation at = freshLocation(engine);
    // All four start on a database that does not exist yet: they also race to make it.
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 1; w <= kWriters; ++w) {
        auto writer = std::make_unique<QProcess>();
        writer->start(storeWriter(), writerArguments(at) << QString::number(kChecks) << QStringLiteral("Kind %1").arg(w));
        writers.push_back(std::move(writer));
    }
    for (auto& writer : writers) {
        QVERIFY(writer->waitForStarted());
        QVERIFY2(writer->waitForFinished(240000), "a writer hangs");
        const QByteArray out = writer->readAllStandardOutput();
        QVERIFY2(writer->exitCode() == 0, out.right(500).constData());
        QVERIFY(out.trimmed().endsWith(QByteArray("gespeichert ") + QByteArray::number(kChecks)));
    }
    PracticeStore store;
    QVERIFY2(store.open(at).ok(), qPrintable(store.lastResult().message));
    QCOMPARE(store.checkCount(), kWriters * kChecks);
    for (int w = 1; w <= kWriters; ++w)
        QCOMPARE(static_cast<int>(store.checks(QStringLiteral("Kind %1").arg(w))->size()), kChecks);
}

void PracticeStoreProcessesTest::killedWriterLosesAtMostOneCheck()
{
    QFETCH(Engine, engine);
    const StoreLocation at = freshLocation(engine);
    QProcess writer;
    writer.start(storeWriter(), writerArguments(at) << QStringLiteral("1000") << QStringLiteral("Anna"));
    QVERIFY(writer.waitForStarted());
    // Killed somewhere in the middle: once it has said that a hundred are kept.
    int reported = 0;
    QByteArray pending;
    while (reported < 100) {
        QVERIFY2(writer.state() == QProcess::Running || writer.bytesAvailable(), "the writer ended early");
        writer.waitForReadyRead(1000);
        pending += writer.readAllStandardOutput();
        qsizetype newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(newline);
            pending.remove(0, newline + 1);
            if (line.startsWith("gespeichert "))
                reported = line.mid(12).toInt();
        }
    }
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(30000));
    // What it said before it died counts too.
    pending += writer.readAllStandardOutput();
    for (const QByteArray& line : pending.split('\n'))
        if (line.startsWith("gespeichert "))
            reported = line.mid(12).toInt();
    QVERIFY(reported < 1000);

    PracticeStore store;
    QVERIFY2(store.open(at).ok(), qPrintable(store.lastResult().message));
    const qint64 kept = store.checkCount();
    QVERIFY2(kept >= reported && kept <= reported + 1,
             qPrintable(QStringLiteral("%1 kept, %2 reported").arg(kept).arg(reported)));
    // And the database takes the next check.
    QVERIFY(store.save({makeCheck(QStringLiteral("Anna"), 5000)}).ok());
}

QTEST_GUILESS_MAIN(PracticeStoreProcessesTest)
#include "tst_practicestore_processes.moc"
