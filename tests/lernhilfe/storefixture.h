#pragma once
// What the store's tests share: a PostgreSQL server of their own (Debian's postgresql, started
// in a private folder on a private socket, as an unprivileged user where the test runs as
// root, and stopped at the end), checks to write, and the engines a run covers.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "lernhilfe/practicestore.h"

namespace quobel::test {

class TestPostgres {
public:
    TestPostgres();
    ~TestPostgres();
    // initdb and start; false with the reason in error() when the server cannot be made.
    bool start();
    bool stop();     // as a crash would: no checkpoint, connections cut
    bool restart();  // start again on the same data
    const QString& error() const { return error_; }
    // A database of its own for one test, on this server.
    StoreLocation newDatabase(const QString& name);
    // Runs one SQL statement as the server's owner in that database (for tests that damage
    // or lock things behind the store's back).
    bool exec(const QString& database, const QString& sql);

private:
    bool run(const QString& program, const QStringList& arguments);
    QString bin(const QString& tool) const;

    std::unique_ptr<QTemporaryDir> dir_;
    QString binDir_;
    QString error_;
    bool asOtherUser_ = false;
};

// Runs a program to its end in `folder`, as the unprivileged user where `unprivileged` and this
// process is root; false with what it printed in `error` when it fails.
bool runToEnd(const QString& folder, const QString& program, const QStringList& arguments, bool unprivileged,
              const QProcessEnvironment& environment, QString* error);

// Runs one SQL statement on a PostgreSQL server as `user` (who needs no password there);
// false with the server's reason in `error`.
bool execAs(const QString& host, int port, const QString& database, const QString& user, const QString& sql,
            QString* error);

// The places a test's stores go: a folder of its own for SQLite files and, where the run
// covers PostgreSQL, a server of its own; every call of fresh() gives an empty store.
class TestStores {
public:
    // Starts the server where it is wanted; false with the reason in error().
    bool start();
    const QString& error() const { return server.error(); }
    StoreLocation fresh(StoreLocation::Engine engine);
    int count() const { return count_; }

    TestPostgres server;
    QTemporaryDir dir;

private:
    int count_ = 0;
};

// The rows of the engines this run covers, for a QtTest _data function (column "engine").
void addEngineRows();

// A check with amounts that tell it apart: number n of learner `learner`.
StoredCheck makeCheck(const QString& learner, int n);

// The engines this run covers, from QUOBEL_TEST_ENGINES ("sqlite", "postgresql" or both,
// separated by commas; both when unset).
bool engineWanted(StoreLocation::Engine engine);

// The program that writes checks from another process (store_writer), beside this test.
QString storeWriter();
// Its arguments for a store at this location.
QStringList writerArguments(const StoreLocation& location);

// The command that runs a program as an unprivileged user when this process is root, and
// the user's ids; empty prefix when it is not root.
QStringList unprivilegedPrefix();
bool giveToUnprivileged(const QString& path);

// A second connection that holds the database's write lock, as another program would, until
// release() or the end of its life.
class HeldWriteLock {
public:
    explicit HeldWriteLock(const StoreLocation& at);
    ~HeldWriteLock();
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;
    bool held() const { return held_; }
    void release();

private:
    QString name_;
    bool held_ = false;
};

// Runs one SQL statement on the store behind the store's back: on the SQLite file, or as the
// server's owner in the database.
bool execBehind(TestPostgres& server, const StoreLocation& at, const QString& sql);

} // namespace quobel::test

Q_DECLARE_METATYPE(quobel::StoreLocation::Engine)
