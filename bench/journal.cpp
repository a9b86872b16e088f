// Saving a check through the journal: how long StoreThread::save() holds up the caller (the
// trainer's event loop: the plain write to the journal), how long the journal's write with its
// sync to the disk takes (what a power loss needs), and how long until the store has the check
// (SQLite with a full sync, on the keeper's thread); and the start with a journal of many
// waiting checks. Median, 99th percentile and maximum.
//   bench_journal [checks to time, default 1000] [folder, default a temporary one]

#include "lernhilfe/journal.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/practicestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

quobel::StoredCheck check(int n)
{
    quobel::StoredCheck c;
    c.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.learner = QStringLiteral("Kind %1").arg(n % 25);
    c.at = QDateTime(QDate(2024, 1, 8), QTime(8, 0)).addSecs(n * 9);
    c.record.level = 1 + n % 6;
    c.record.due = 1000 + n % 9000;
    c.record.given = 10000;
    c.record.pieces.count[static_cast<std::size_t>(n % 15)] = 1 + n % 3;
    c.record.inHand = c.record.pieces.value();
    c.record.verdict = n % 4 == 0 ? quobel::Verdict::TooMuch : quobel::Verdict::Right;
    return c;
}

// Prints one line; `result` marks it for the summary of scripts/bench.
void print(const char* what, std::vector<qint64> ns, bool result = false)
{
    std::sort(ns.begin(), ns.end());
    const auto ms = [](qint64 v) { return static_cast<double>(v) / 1e6; };
    std::printf("%s%-60s median %.3f ms, p99 %.3f ms, max %.3f ms (%zu checks)\n", result ? "RESULT journal: " : "",
                what, ms(ns[ns.size() / 2]), ms(ns[ns.size() * 99 / 100]), ms(ns.back()), ns.size());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int timed = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    QTemporaryDir temporary;
    const QDir folder(argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path());
    QElapsedTimer clock;

    {
        // The journal alone, each check made safe from a power loss.
        quobel::Journal journal(folder.filePath(QStringLiteral("allein.journal")));
        journal.open();
        std::vector<qint64> durable;
        for (int n = 0; n < timed; ++n) {
            const quobel::StoredCheck c = check(n);
            clock.start();
            journal.append({c});
            journal.sync();
            durable.push_back(clock.nsecsElapsed());
            journal.markStored({c.uid});
        }
        print("journal: write + fdatasync", durable);
    }
    {
        // A start after days without the store: the journal read and rewritten with 10,000
        // waiting checks, on the trainer's thread before its window shows.
        const QString file = folder.filePath(QStringLiteral("voll.journal"));
        {
            quobel::Journal journal(file);
            journal.open();
            std::vector<quobel::StoredCheck> many;
            for (int n = 0; n < 10000; ++n)
                many.push_back(check(n));
            journal.append(many);
        }
        std::vector<qint64> opening;
        for (int round = 0; round < 5; ++round) {
            quobel::Journal journal(file);
            clock.start();
            if (journal.open().waiting.size() != 10000)
                return 1;
            opening.push_back(clock.nsecsElapsed());
        }
        print("journal: open with 10,000 waiting checks (5 rounds)", opening);
    }

    quobel::StoreLocation at;
    at.file = folder.filePath(QStringLiteral("uebungen.sqlite"));
    quobel::StoreThread keeper(at, folder.filePath(QStringLiteral("wartende-uebungen.journal")));
    if (!keeper.waitUntilSaved(10000))
        return 1;
    std::vector<qint64> handedOver;
    std::vector<qint64> inStore;
    for (int n = 0; n < timed; ++n) {
        const quobel::StoredCheck c = check(n);
        clock.start();
        keeper.save(c);
        handedOver.push_back(clock.nsecsElapsed());
        if (!keeper.waitUntilSaved(30000))
            return 1;
        inStore.push_back(clock.nsecsElapsed());
    }
    print("keeper.save() on the caller's thread (journal write)", handedOver, true);
    print("until the store has it (journal sync + SQLite commit)", inStore, true);

    // Checks in quick succession, the keeper's thread busy beside: the caller still only writes.
    std::vector<qint64> busy;
    for (int n = 0; n < timed; ++n) {
        const quobel::StoredCheck c = check(timed + n);
        clock.start();
        keeper.save(c);
        busy.push_back(clock.nsecsElapsed());
        QThread::usleep(500);
    }
    print("keeper.save(), a check every 0.5 ms, keeper busy beside", busy);
    return keeper.waitUntilSaved(60000) ? 0 : 1;
}
