// The kept practice: how long saving one check takes (each in its own transaction, synced to
// disk, as the learning aid saves it on its own thread), and how long the teacher's overview
// takes to read and sum up a class of 30 learners with 2,000 checks each.
//   bench_store [checks to time, default 500]

#include "lernhilfe/learnerfigures.h"
#include "lernhilfe/practicestore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

quobel::StoredCheck check(const QString& learner, int n)
{
    quobel::StoredCheck c;
    c.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.learner = learner;
    c.at = QDateTime(QDate(2024, 1, 8), QTime(8, 0)).addSecs(n * 97);
    c.record.level = 1 + n % 6;
    c.record.due = 1000 + n % 9000;
    c.record.given = 10000;
    c.record.pieces.count[static_cast<std::size_t>(n % 15)] = 1 + n % 3;
    c.record.inHand = c.record.pieces.value();
    c.record.verdict = n % 4 == 0 ? quobel::Verdict::TooMuch : quobel::Verdict::Right;
    return c;
}

double ms(qint64 ns)
{
    return static_cast<double>(ns) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int timed = argc > 1 ? std::atoi(argv[1]) : 500;
    QTemporaryDir dir;
    quobel::StoreLocation at;
    at.file = dir.filePath(QStringLiteral("uebungen.sqlite"));
    quobel::PracticeStore store;
    if (!store.open(at).ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.lastResult().message));
        return 1;
    }

    std::vector<qint64> times;
    QElapsedTimer clock;
    for (int n = 0; n < timed; ++n) {
        clock.start();
        if (!store.save({check(QStringLiteral("Einzeln"), n)}).ok())
            return 1;
        times.push_back(clock.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    std::printf("save one check (SQLite, synchronous=FULL, %d checks): median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                timed, ms(times[times.size() / 2]), ms(times[times.size() * 99 / 100]), ms(times.back()));

    // The class: 30 learners × 2,000 checks, written in batches to make it quickly.
    constexpr int kLearners = 30;
    constexpr int kChecks = 2000;
    for (int l = 0; l < kLearners; ++l) {
        std::vector<quobel::StoredCheck> batch;
        for (int n = 0; n < kChecks; ++n)
            batch.push_back(check(QStringLiteral("Kind %1").arg(l + 1, 2, 10, QLatin1Char('0')), n));
        if (!store.save(batch).ok())
            return 1;
    }
    store.close();

    for (int round = 0; round < 3; ++round) {
        clock.start();
        quobel::PracticeStore reader;
        if (!reader.open(at).ok())
            return 1;
        const auto all = reader.checks();
        const qint64 read = clock.nsecsElapsed();
        std::map<QString, std::vector<quobel::DatedCheck>> byLearner;
        for (const quobel::StoredCheck& c : *all)
            byLearner[c.learner].push_back({static_cast<int>(c.at.date().toJulianDay()), c.record});
        std::size_t summed = 0;
        for (const auto& [name, checks] : byLearner)
            summed += static_cast<std::size_t>(quobel::summarize(checks).exercises);
        std::printf("open and sum up the overview (%zu learners, %zu checks): %.1f ms (reading %.1f ms)\n",
                    byLearner.size(), summed, ms(clock.nsecsElapsed()), ms(read));
    }
    return 0;
}
