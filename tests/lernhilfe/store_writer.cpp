// Writes checks from a process of its own, as one more copy of the program would, for the
// store's tests with several writers and with a writer killed in the middle:
//   store_writer sqlite FILE COUNT LEARNER
//   store_writer postgresql HOST PORT DATABASE USER COUNT LEARNER
// Prints "gespeichert N" after the N-th check is committed, and a failure's message.
// With "journal JOURNAL" in front, the checks go through the keeper and its journal as the
// learning aid hands them over, a few milliseconds apart; "gespeichert N" then says that
// keeper.save() has returned for the N-th check: it is judged, and must not be lost.

#include "lernhilfe/storethread.h"
#include "lernhilfe/practicestore.h"
#include "storefixture.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString journal;
    if (args.value(0) == QLatin1String("journal") && args.size() > 2) {
        journal = args[1];
        args = args.mid(2);
    }
    quobel::StoreLocation location;
    int next = 0;
    if (args.value(0) == QLatin1String("sqlite") && args.size() == 4) {
        location.file = args[1];
        next = 2;
    } else if (args.value(0) == QLatin1String("postgresql") && args.size() == 7) {
        location.engine = quobel::StoreLocation::Engine::PostgreSQL;
        location.host = args[1];
        location.port = args[2].toInt();
        location.database = args[3];
        location.user = args[4];
        next = 5;
    } else {
        std::fprintf(stderr, "usage: store_writer sqlite FILE COUNT LEARNER | postgresql HOST PORT DB USER COUNT LEARNER\n");
        return 2;
    }
    const int count = args[next].toInt();
    const QString learner = args[next + 1];
    // Several writers at once wait for each other; long enough for any queue of them.
    location.busyTimeoutMs = 30000;

    if (!journal.isEmpty()) {
        // A store held by another program is tried again soon, as the tests' keepers are.
        location.busyTimeoutMs = 300;
        quobel::StoreThread keeper(location, journal);
        keeper.setRetryInterval(100);
        for (int n = 1; n <= count; ++n) {
            keeper.save(quobel::test::makeCheck(learner, n));
            std::printf("gespeichert %d\n", n);
            std::fflush(stdout);
            QThread::msleep(2);
        }
        return 0;
    }

    quobel::PracticeStore store;
    const quobel::StoreResult opened = store.open(location);
    if (!opened.ok()) {
        std::printf("Fehler: %s\n", opened.message.toUtf8().constData());
        std::fflush(stdout);
        if (!store.isOpen())
            return 1;
    }
    for (int n = 1; n <= count; ++n) {
        const quobel::StoreResult saved = store.save({quobel::test::makeCheck(learner, n)});
        if (!saved.ok()) {
            std::printf("Fehler: %s\n", saved.message.toUtf8().constData());
            std::fflush(stdout);
            return 1;
        }
        std::printf("gespeichert %d\n", n);
        std::fflush(stdout);
    }
    return 0;
}
