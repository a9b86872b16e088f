/*
 * Provides practice databases, sample checks and competing locks for tests that run against SQLite
 * and a throwaway PostgreSQL server. TestStores::start() brings the server up if that engine is
 * wanted; fresh() then yields a new location for each call, which execBehind(), HeldWriteLock and
 * writerArguments() accept. The server's temporary folder holds its data, log and socket, and
 * doubles as the host name of connections. start() must come before other calls on the server,
 * because it creates that folder.
 */
#include "storefixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace quobel::test {

namespace {

constexpr int kPort = 5432;  // on a socket in the server's own folder, so it collides with nothing
// The superuser that initdb creates; connections to the test server log in under this name, so
// both must agree.
const QString kOwner = QStringLiteral("quobel");

struct Unprivileged {
    uid_t uid = 0;
    gid_t gid = 0;
};

// Falls back to 65534 for both ids when the system has no such account.
Unprivileged nobody()
{
    const passwd* pw = getpwnam("nobody");
    return pw ? Unprivileged{pw->pw_uid, pw->pw_gid} : Unprivileged{65534, 65534};
}

} // namespace

// PostgreSQL's server programs refuse to run as root, so under root the command is started through
// setpriv. Otherwise the prefix is empty and the command runs as it is. The final "--" keeps
// setpriv from reading the program's own options.
QStringList unprivilegedPrefix()
{
    if (geteuid() != 0)
        return {};
    const Unprivileged u = nobody();
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(u.uid), QStringLiteral("--regid=%1").arg(u.gid),
            QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

// Changes the owner of this one path, not of what lies inside, so call it while the folder is
// still empty. Without root nothing needs to change, and that counts as success.
bool giveToUnprivileged(const QString& path)
{
    if (geteuid() != 0)
        return true;
    const Unprivileged u = nobody();
    return chown(QFile::encodeName(path).constData(), u.uid, u.gid) == 0;
}

TestPostgres::TestPostgres() = default;

// The server has to stop before the member dir_ deletes the folder it runs in. dir_ is still null
// if start() was not called or found no server programs.
TestPostgres::~TestPostgres()
{
    if (dir_)
        stop();
}

QString TestPostgres::bin(const QString& tool) const
{
    return QDir(binDir_).filePath(tool);
}

// Runs a program and waits up to 120 seconds. Failing to start, timing out, crashing and a
// non-zero exit code all return false, with the output, stderr included, in error unless that is
// null.
bool runToEnd(const QString& folder, const QString& program, const QStringList& arguments, bool unprivileged,
              const QProcessEnvironment& environment, QString* error)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    QStringList command = unprivileged ? unprivilegedPrefix() : QStringList();
    command << program << arguments;
    // With a prefix the first entry is setpriv and the real program becomes one of its arguments;
    // without one it is the program itself.
    process.start(command.takeFirst(), command);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool TestPostgres::run(const QString& program, const QStringList& arguments)
{
    return runToEnd(dir_->path(), program, arguments, true, QProcessEnvironment::systemEnvironment(), &error_);
}

bool TestPostgres::start()
{
    // Debian puts each major version's programs in a folder of its own.
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // There is no break, so the last folder in name order that has initdb wins: with 15 and 16
    // installed, 16.
    for (const QString& v : versions)
        if (QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v)))
            binDir_ = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
    if (binDir_.isEmpty()) {
        error_ = QStringLiteral("no PostgreSQL server programs (Debian package postgresql)");
        return false;
    }
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid() || !giveToUnprivileged(dir_->path())) {
        error_ = QStringLiteral("no private folder for the server");
        return false;
    }
    // "trust" lets the tests connect without a password. Skipping the sync saves time, and the
    // data need not outlive the test.
    if (!run(bin(QStringLiteral("initdb")), {QStringLiteral("-D"), dir_->filePath(QStringLiteral("data")), QStringLiteral("-A"),
                                             QStringLiteral("trust"), QStringLiteral("-U"), kOwner, QStringLiteral("-E"),
                                             QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")}))
        return false;
    return restart();
}

bool TestPostgres::restart()
{
    // An empty listen_addresses turns TCP off, leaving only the socket in the private folder. Its
    // mode 0777 lets the test process connect although the server may run as another user.
    const QString options = QStringLiteral("-k %1 -c listen_addresses= -p %2 -c fsync=off -c unix_socket_permissions=0777")
                                .arg(dir_->path())
                                .arg(kPort);
    // -w returns only once the server accepts connections, so callers can connect at once. Its
    // limit of 60 seconds stays below the 120 of runToEnd().
    return run(bin(QStringLiteral("pg_ctl")), {QStringLiteral("-D"), dir_->filePath(QStringLiteral("data")), QStringLiteral("-o"),
                                               options, QStringLiteral("-l"), dir_->filePath(QStringLiteral("server.log")),
                                               QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                                               QStringLiteral("start")});
}

// "immediate" ends the server without a clean shutdown, as a crash would; a following restart()
// recovers from the write-ahead log.
bool TestPostgres::stop()
{
    return run(bin(QStringLiteral("pg_ctl")), {QStringLiteral("-D"), dir_->filePath(QStringLiteral("data")), QStringLiteral("-m"),
                                               QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

// The name goes into the SQL unquoted, where PostgreSQL folds it to lower case, while the
// connection uses it unchanged: pass lower-case names.
StoreLocation TestPostgres::newDatabase(const QString& name)
{
    exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(name));
    StoreLocation location;
    location.engine = StoreLocation::Engine::PostgreSQL;
    location.host = dir_->path();
    location.port = kPort;
    location.database = name;
    location.user = kOwner;
    location.busyTimeoutMs = 1000;
    return location;
}

bool execAs(const QString& host, int port, const QString& database, const QString& user, const QString& sql,
            QString* error)
{
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(user);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error)
                *error = q.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool TestPostgres::exec(const QString& database, const QString& sql)
{
    return execAs(dir_->path(), kPort, database, kOwner, sql, &error_);
}

bool TestStores::start()
{
    return dir.isValid() && (!engineWanted(StoreLocation::Engine::PostgreSQL) || server.start());
}

StoreLocation TestStores::fresh(StoreLocation::Engine engine)
{
    // Both engines share the counter, so no name comes twice from one object: klasse1, then
    // klasse2.
    ++count_;
    if (engine == StoreLocation::Engine::PostgreSQL)
        return server.newDatabase(QStringLiteral("klasse%1").arg(count_));
    StoreLocation at;
    at.file = dir.filePath(QStringLiteral("klasse%1/uebungen.sqlite").arg(count_));
    at.busyTimeoutMs = 300;
    return at;
}

void addEngineRows()
{
    QTest::addColumn<StoreLocation::Engine>("engine");
    if (engineWanted(StoreLocation::Engine::SQLite))
        QTest::newRow("sqlite") << StoreLocation::Engine::SQLite;
    if (engineWanted(StoreLocation::Engine::PostgreSQL))
        QTest::newRow("postgresql") << StoreLocation::Engine::PostgreSQL;
}

// The values follow from n, but the uid is new on each call. A multiple of 3 is right, others are
// 20 Cent too much: n = 3 is due 1003 with 997 in hand; n = 4 is due 1004 with 1016 in hand, where
// 996 would be right.
StoredCheck makeCheck(const QString& learner, int n)
{
    StoredCheck c;
    c.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.learner = learner;
    // A fixed offset of two hours keeps the time independent of the machine's zone; checks lie 7
    // seconds apart, n = 3 at 08:00:21.
    c.at = QDateTime(QDate(2024, 5, 17), QTime(8, 0), Qt::OffsetFromUTC, 7200).addSecs(n * 7);
    c.record.level = 1 + n % 6;
    c.record.due = 1000 + n;
    c.record.given = 2000;
    c.record.inHand = 1000 - n + (n % 3 == 0 ? 0 : 20);
    c.record.pieces.count[6] = n % 5;
    c.record.pieces.count[4] = n % 3 == 0 ? 0 : 1;
    c.record.verdict = n % 3 == 0 ? Verdict::Right : Verdict::TooMuch;
    c.record.difference = n % 3 == 0 ? 0 : 20;
    return c;
}

bool engineWanted(StoreLocation::Engine engine)
{
    // Unset means both engines. Entries are compared exactly, so a space after the comma makes a
    // name miss.
    const QString wanted = qEnvironmentVariable("QUOBEL_TEST_ENGINES", QStringLiteral("sqlite,postgresql"));
    return wanted.split(QLatin1Char(',')).contains(engine == StoreLocation::Engine::SQLite ? QStringLiteral("sqlite")
                                                                                          : QStringLiteral("postgresql"));
}

QString storeWriter()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("store_writer"));
}

// Only the leading arguments: the caller still appends the count and the learner.
QStringList writerArguments(const StoreLocation& location)
{
    if (location.engine == StoreLocation::Engine::SQLite)
        return {QStringLiteral("sqlite"), location.file};
    return {QStringLiteral("postgresql"), location.host, QString::number(location.port), location.database, location.user};
}

// The connection stays registered under name_ after the constructor's handle is gone, and its open
// transaction keeps the lock until release(). For PostgreSQL the table checks must already exist,
// and the lock shuts out readers too.
HeldWriteLock::HeldWriteLock(const StoreLocation& at) : name_(QUuid::createUuid().toString())
{
    const bool sqlite = at.engine == StoreLocation::Engine::SQLite;
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name_);
    db.setDatabaseName(sqlite ? at.file : at.database);
    db.setHostName(at.host);
    db.setPort(at.port);
    db.setUserName(kOwner);
    QSqlQuery q(db);
    held_ = db.open()
            && (sqlite ? q.exec(QStringLiteral("BEGIN EXCLUSIVE"))
                       : q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("LOCK TABLE checks IN ACCESS EXCLUSIVE MODE")));
}

HeldWriteLock::~HeldWriteLock()
{
    release();
}

void HeldWriteLock::release()
{
    // Makes a second call harmless, such as the destructor's after an explicit release().
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool execBehind(TestPostgres& server, const StoreLocation& at, const QString& sql)
{
    if (at.engine == StoreLocation::Engine::PostgreSQL)
        return server.exec(at.database, sql);
    const QString name = QStringLiteral("behind-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(at.file);
        // Waits up to 10 seconds for another connection's lock instead of failing at once; the
        // option takes effect only if set before open().
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        ok = db.open() && QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace quobel::test
