/*
 * Keeps learners and their checks in an SQLite file or on a PostgreSQL server, through one named
 * Qt connection per object. Opening picks the engine, brings the schema to the wanted version
 * where the login may do so, and settles in access_ whether later calls use plain SQL or the
 * server's functions. Reads and changes of learners and checks run inside reconnecting, which
 * opens the connection if need be and repeats the work once after a lost one; inTransaction adds
 * begin, commit and rollback. Errors pass through fail into last_, from which callers get their
 * result.
 */
#include "lernhilfe/practicestore.h"

#include "lernhilfe/storecolumns.h"
#include "lernhilfe/storeschema.h"

#include <QAtomicInt>
#include <QCollator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace quobel {

namespace {

// Qt keeps connection names for the whole process, so every store needs its own number. It is
// atomic because stores may be made on different threads; only uniqueness counts, so relaxed order
// is enough.
QAtomicInt connectionSerial;

const QString kTeacherKey = QStringLiteral("teacher_password");

} // namespace

QString withoutNameText()
{
    return QStringLiteral("ohne Namen");
}

// Only makes up the connection's name; the connection itself is created in open, on the thread
// that calls it, and has to be used there.
PracticeStore::PracticeStore()
    : connection_(QStringLiteral("quobel-store-%1").arg(connectionSerial.fetchAndAddRelaxed(1)))
{
}

PracticeStore::~PracticeStore()
{
    close();
}

// Can be called when nothing is open.
void PracticeStore::close()
{
    if (QSqlDatabase::contains(connection_)) {
        {
            // The inner block ends this handle before removeDatabase, which expects no copy of the
            // connection to be left. The false keeps Qt from opening the connection just to close
            // it.
            QSqlDatabase db = QSqlDatabase::database(connection_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
}

bool PracticeStore::isOpen() const
{
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

// Starts from a clean state each time, so it serves for the first opening and for every reopening
// after a lost connection.
StoreResult PracticeStore::open(const StoreLocation& location, int targetVersion)
{
    close();
    location_ = location;
    // The looked-up password stays in location_, so a later reopening does not ask for it again.
    if (location_.password.isEmpty() && location_.passwordLookup)
        location_.password = location_.passwordLookup();
    targetVersion_ = targetVersion;
    keptAside_.clear();
    // These values fit an SQLite file, where the user owns everything; openPostgres narrows them
    // to what the login may do.
    access_ = Access::Owner;
    readsMeta_ = true;
    changesLearners_ = false;
    unnamed_ = withoutNameText();
    last_ = isSqlite() ? openSqlite(targetVersion) : openPostgres(targetVersion);
    // Damaged is the exception because openSqlite also answers it when a file was kept aside and
    // the store is open and migrated. Closing would throw away a store that can be used.
    if (!last_.ok() && last_.problem != StoreProblem::Damaged)
        close();
    return last_;
}

StoreResult PracticeStore::openSqlite(int targetVersion)
{
    const StoreResult opened = openSqliteFile(connection_, location_, &keptAside_,
                                              [this](const QSqlError& error) { return fail(error, QString()); });
    if (!opened.ok())
        return opened;
    StoreResult migrated = migrate(targetVersion);
    // The store works at this point; the result is not ok only so that the caller hears about the
    // file kept aside.
    if (migrated.ok() && !keptAside_.isEmpty())
        return {StoreProblem::Damaged, keptAsideMessage(keptAside_)};
    return migrated;
}

StoreResult PracticeStore::openPostgres(int targetVersion)
{
    // Asked first so that the user reads what to install and not a bare driver error.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return {StoreProblem::Other,
                QStringLiteral("Quobel kann keinen PostgreSQL-Server ansprechen: Es fehlt der PostgreSQL-Treiber von Qt "
                               "(Debian-Paket libqt6sql6-psql). Die Verwaltung des Computers installiert ihn.")};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
    // With a service, what the service says counts unless it is given here.
    if (!location_.host.isEmpty())
        db.setHostName(location_.host);
    // Zero or less means that no port was given, and the service or libpq's default decides.
    if (location_.port > 0)
        db.setPort(location_.port);
    if (!location_.database.isEmpty())
        db.setDatabaseName(location_.database);
    if (!location_.user.isEmpty())
        db.setUserName(location_.user);
    // Without a password here, libpq takes it from the password file (~/.pgpass).
    db.setPassword(location_.password);
    db.setConnectOptions(postgresOptions(location_));
    if (!db.open())
        return fail(db.lastError(), QString());
    // A table that another connection holds locked is waited for as long as an SQLite file.
    QSqlQuery(db).exec(QStringLiteral("SET lock_timeout = %1").arg(location_.busyTimeoutMs));
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
    // A service or an admin's file may leave TLS out; over the network the store still wants it.
    const QString mode = location_.sslMode.toLower();
    // Only these three modes accept a connection without encryption. An empty mode is none of
    // them, so it is checked as well.
    if (mode != QLatin1String("disable") && mode != QLatin1String("allow") && mode != QLatin1String("prefer")) {
        // inet_server_addr() is null over a local socket, which therefore passes without TLS.
        // COALESCE turns a missing row in pg_stat_ssl into false, so an unknown state counts as
        // not encrypted.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT inet_server_addr() IS NOT NULL, COALESCE((SELECT ssl FROM pg_stat_ssl "
                                   "WHERE pid = pg_backend_pid()), false)"))
            || !q.next())
            return fail(q.lastError(), QString());
        if (q.value(0).toBool() && !q.value(1).toBool())
            return last_ = {StoreProblem::Denied,
                            QStringLiteral("Die Verbindung zum Server „%1“ ist nicht verschlüsselt. Quobel schickt die "
                                           "Übungen nicht unverschlüsselt durch das Netz; die Verwaltung des Servers "
                                           "schaltet TLS ein (siehe Anleitung).")
                                .arg(serverName(location_))};
    }
    ServerAccess found;
    const StoreResult inspected = inspectServerSchema(db, location_, targetVersion, &found,
                                                      [this](const QSqlError& error) { return fail(error, QString()); });
    readsMeta_ = found.readsMeta;
    if (!inspected.ok())
        return inspected;
    // A login that may migrate stays Owner. Another one writes to the tables itself if it may
    // insert checks, and goes through the server's functions if not.
    if (!found.mayMigrate) {
        access_ = found.insertsChecks ? Access::Direct : Access::Functions;
        changesLearners_ = found.changesLearners;
        // Such a login cannot manage learners, so its checks without a name are kept under the
        // login's own name.
        if (access_ == Access::Direct && !found.changesLearners)
            unnamed_ = found.login;
        return last_ = {};
    }
    return migrate(targetVersion);
}

StoreResult PracticeStore::migrate(int targetVersion)
{
    return migrateSchema(QSqlDatabase::database(connection_, false), location_, targetVersion,
                         [this](const QSqlError& error) { return fail(error, QString()); });
}

// No value means that there is no answer: an SQLite file, a closed connection or a failed query.
// That is different from false, which the server itself has said.
std::optional<bool> PracticeStore::isEncrypted()
{
    if (isSqlite() || !isOpen())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) || !q.next())
        return std::nullopt;
    return q.value(0).toBool();
}

// The common way out for SQL errors: it turns the error into a result with a message, puts `doing`
// in front if given, and leaves it in last_. Callers that can only return false or nothing rely on
// finding it there.
StoreResult PracticeStore::fail(const QSqlError& error, const QString& doing)
{
    StoreResult result = storeFailure(error, location_);
    if (!doing.isEmpty())
        result.message = doing + QLatin1Char(' ') + result.message;
    // Reopened at the next use; not here, where queries on the connection still exist.
    reopen_ = result.problem == StoreProblem::Unreachable;
    last_ = result;
    return last_;
}

namespace {

// A transaction that is rolled back unless it was committed.
class Transaction {
public:
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so waiting for another writer happens
    // here and not halfway through the work, when a read lock would have to be raised. PostgreSQL
    // locks as the statements need it.
    Transaction(const QSqlDatabase& db, bool sqlite) : db_(db)
    {
        QSqlQuery q(db_);
        begun_ = q.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        if (!begun_)
            error_ = q.lastError();
    }
    // Every early return between begin and commit ends here, so callers need no rollback of their
    // own.
    ~Transaction()
    {
        if (begun_ && !committed_)
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
    bool begun() const { return begun_; }
    const QSqlError& error() const { return error_; }
    // After a failed commit committed_ stays false, and the destructor still rolls back.
    bool commit()
    {
        QSqlQuery q(db_);
        committed_ = q.exec(QStringLiteral("COMMIT"));
        if (!committed_)
            error_ = q.lastError();
        return committed_;
    }

private:
    QSqlDatabase db_;
    bool begun_ = false;
    bool committed_ = false;
    QSqlError error_;
};

bool succeeded(const StoreResult& result)
{
    return result.ok();
}

// For reads, an empty list or an empty string is a success; only a missing value is a failure.
template <typename T>
bool succeeded(const std::optional<T>& result)
{
    return result.has_value();
}

// The pointer is always null and only picks the overload by its type. For an optional, T() is no
// value, and the reason stays in last_.
template <typename T>
T failedWith(const StoreResult&, T*)
{
    return T();
}

// Being no template, this one is preferred for StoreResult and hands the reason on directly.
StoreResult failedWith(const StoreResult& last, StoreResult*)
{
    return last;
}

} // namespace

// True when the connection can be used, which includes a store that opened beside a damaged file
// kept aside.
bool PracticeStore::ensureOpen()
{
    if (!reopen_ && isOpen())
        return true;
    // Cleared before opening, because a failing open may set it again through fail.
    reopen_ = false;
    const StoreResult reopened = open(location_, targetVersion_);
    return reopened.ok() || reopened.problem == StoreProblem::Damaged;
}

// Runs `read` once, and a second time only if the connection was open before, the first run failed
// as Unreachable and reopening worked. After a server restart the first statement fails, the store
// reopens and the second run gives the answer. A connection opened just now gets no second try.
// `read` must therefore bear being run twice and has to ask for the connection and access_ inside
// itself, since reopening may change both.
template <typename Read>
auto PracticeStore::reconnecting(Read read) -> decltype(read())
{
    using Result = decltype(read());
    // A server that restarted cut the connection; the first statement on it finds out.
    const bool wasOpen = !reopen_ && isOpen();
    if (!ensureOpen())
        return failedWith(last_, static_cast<Result*>(nullptr));
    Result result = read();
    if (succeeded(result) || !reopen_ || !wasOpen || !ensureOpen())
        return result;
    return read();
}

// The empty name and the shown "ohne Namen" mean the same learner. For a login that may not change
// learners both become that login's name; other names pass unchanged.
QString PracticeStore::storedName(const QString& learner) const
{
    return learner.isEmpty() || learner == withoutNameText() ? unnamed_ : learner;
}

int PracticeStore::schemaVersion()
{
    return storedSchemaVersion(QSqlDatabase::database(connection_, false), readsMeta_);
}

// With `create`, the insert skips a name that exists and the select then finds its id, so two
// computers adding the same name end up with one learner. Without a value the reason is in last_.
std::optional<qint64> PracticeStore::learnerId(const QString& name, bool create)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    const QString shown = storedName(name);
    if (create && !run(q, QStringLiteral("INSERT INTO learners (name) VALUES (?) ON CONFLICT (name) DO NOTHING"), {shown}))
        return std::nullopt;
    if (!run(q, QStringLiteral("SELECT id FROM learners WHERE name = ?"), {shown}))
        return std::nullopt;
    if (!q.next()) {
        // A pupil's own login sees only its own rows: the name is another login's.
        last_ = {StoreProblem::Other, create ? QStringLiteral("Den Namen „%1“ führt auf dem Server schon eine andere "
                                                              "Anmeldung. Wähle einen anderen Namen.")
                                                   .arg(shown)
                                             : QStringLiteral("„%1“ gibt es nicht.").arg(shown)};
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

// All checks go in within one transaction, or none does. A repeat is harmless to the data: if a
// commit arrived but its answer was lost, the second run meets the same uids and the plain insert
// skips them.
StoreResult PracticeStore::save(const std::vector<StoredCheck>& checks)
{
    return reconnecting([&]() -> StoreResult {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        // Freed after the rollback: PostgreSQL frees no statement inside a failed transaction.
        QSqlQuery q(db);
        Transaction t(db, isSqlite());
        if (!t.begun())
            return fail(t.error(), QString());
        const bool throughFunctions = access_ == Access::Functions;
        const QString kindColumns = hasKinds() ? QStringLiteral(", kinds, mode, round_id, answer_ms") : QString();
        const QString kindValues = hasKinds() ? QStringLiteral(", ?, ?, ?, ?") : QString();
        // The places must match the bindings below. The insert has 11 fixed columns, one more with
        // repeat and four more with kinds, so 16 at the full schema. The function has 12 fixed
        // places, repeat among them, and 16 with kinds.
        if (!q.prepare(throughFunctions
                           ? QStringLiteral("SELECT quobel_add_check(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%1)").arg(kindValues)
                           : QStringLiteral("INSERT INTO checks (uid, learner_id, checked_at, utc_offset, level, due, "
                                            "given, in_hand, pieces, verdict, difference%1%3) VALUES (?, ?, ?, ?, ?, "
                                            "?, ?, ?, ?, ?, ?%2%4) ON CONFLICT (uid) DO NOTHING")
                                 .arg(hasRepeat() ? QStringLiteral(", repeat") : QString(),
                                      hasRepeat() ? QStringLiteral(", ?") : QString(), kindColumns, kindValues)))
            return fail(q.lastError(), QString());
        // The statement is prepared once and bound anew for each check. Values go by position, so
        // their order here is the order of the columns.
        for (const StoredCheck& c : checks) {
            q.addBindValue(c.uid);
            if (throughFunctions) {
                q.addBindValue(storedName(c.learner));
            } else {
                // Uses a query of its own but the same transaction, so a learner created here
                // disappears again if a later check fails.
                const auto learner = learnerId(c.learner, true);
                if (!learner)
                    return last_;
                q.addBindValue(*learner);
            }
            // The local time and its offset in seconds are kept side by side, and checks() joins
            // them again: 08:15 with 3600 comes back as 08:15 at one hour ahead of UTC, wherever
            // it is read.
            q.addBindValue(localTimeColumn(c.at));
            q.addBindValue(c.at.offsetFromUtc());
            q.addBindValue(c.record.level);
            q.addBindValue(static_cast<qint64>(c.record.due));
            q.addBindValue(static_cast<qint64>(c.record.given));
            q.addBindValue(static_cast<qint64>(c.record.inHand));
            q.addBindValue(piecesColumn(c.record.pieces));
            q.addBindValue(verdictColumn(c.record.verdict));
            q.addBindValue(static_cast<qint64>(c.record.difference));
            // The function always has a place for repeat, the insert only if the table has the
            // column.
            if (throughFunctions || hasRepeat())
                q.addBindValue(c.record.repeat ? 1 : 0);
            if (hasKinds()) {
                q.addBindValue(static_cast<int>(c.record.kinds.bits()));
                q.addBindValue(c.record.modes.bits());
                // Outside a timed round both columns get a null that still carries its type, and
                // checks() takes a null round_id as no round.
                const bool inRound = !c.record.round.empty();
                q.addBindValue(inRound ? QVariant(QString::fromStdString(c.record.round)) : QVariant(QMetaType(QMetaType::QString)));
                q.addBindValue(inRound ? QVariant(static_cast<qint64>(c.record.answerMs))
                                       : QVariant(QMetaType(QMetaType::LongLong)));
            }
            if (!q.exec())
                return fail(q.lastError(), QString());
        }
        if (!t.commit())
            return fail(t.error(), QString());
        // Clears an older failure, so that last_ speaks of this call.
        last_ = {};
        return last_;
    });
}

// No value means the read failed, an empty list that there are no learners.
std::optional<QStringList> PracticeStore::learners()
{
    auto names = reconnecting([this]() -> std::optional<QStringList> {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        if (!q.exec(access_ == Access::Functions ? QStringLiteral("SELECT n FROM quobel_learner_names() AS n")
                                                 : QStringLiteral("SELECT name FROM learners"))) {
            fail(q.lastError(), QString());
            return std::nullopt;
        }
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    });
    // A collator loads the locale's collation tables (a few MiB of ICU): only for a list
    // that has an order to be put in.
    if (!names || names->size() < 2)
        return names;
    // Sorts as a German reader expects, with Ä beside A and not after Z, and without regard to
    // case.
    QCollator german{QLocale(QLocale::German, QLocale::Germany)};
    german.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names->begin(), names->end(), german);
    return names;
}

std::optional<std::vector<StoredCheck>> PracticeStore::checks(const std::optional<QString>& learner, QDate from,
                                                              QDate to)
{
    // Columns are read by number below. A schema without repeat or kinds puts constants in their
    // places, so that 0 to 15 mean the same for every version.
    QString sql = QStringLiteral("SELECT c.uid, l.name, c.checked_at, c.utc_offset, c.level, c.due, c.given, "
                                 "c.in_hand, c.pieces, c.verdict, c.difference, %1, %2 FROM checks c "
                                 "JOIN learners l ON l.id = c.learner_id WHERE 1 = 1")
                      .arg(hasRepeat() ? QStringLiteral("c.repeat") : QStringLiteral("0"),
                           hasKinds() ? QStringLiteral("c.kinds, c.mode, c.round_id, c.answer_ms")
                                      : QStringLiteral("NULL, 0, NULL, NULL"));
    // Grows in step with the question marks; the learner's name, if asked for, is always the first
    // value.
    QVariantList values;
    if (learner) {
        sql += QStringLiteral(" AND l.name = ?");
        values << QVariant();  // bound below: the stored name depends on the login, known once open
    }
    if (from.isValid()) {
        sql += QStringLiteral(" AND c.checked_at >= ?");
        values << from.toString(Qt::ISODate);
    }
    // The last day counts in full: up to 31 March becomes earlier than 1 April, which takes in
    // every time on the 31st.
    if (to.isValid()) {
        sql += QStringLiteral(" AND c.checked_at < ?");
        values << to.addDays(1).toString(Qt::ISODate);
    }
    // The id decides between checks made at the same time, so the order is the same at each read.
    sql += QStringLiteral(" ORDER BY c.checked_at, c.id");
    return reconnecting([&]() -> std::optional<std::vector<StoredCheck>> {
        // The class login has no right to any check: said as it is, not as a refusal of SQL.
        if (access_ == Access::Functions) {
            last_ = {StoreProblem::Denied,
                     QStringLiteral("Mit der gemeinsamen Anmeldung der Klasse gibt der Server „%1“ keine Übungen "
                                    "heraus; die Übersicht liest sie mit der Anmeldung der Lehrkraft.")
                         .arg(serverName(location_))};
            return std::nullopt;
        }
        if (learner)
            values[0] = storedName(*learner);
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        // The rows are read once from front to back, so the driver need not keep those already
        // passed.
        q.setForwardOnly(true);
        if (!run(q, sql, values))
            return std::nullopt;
        std::vector<StoredCheck> result;
        while (q.next()) {
            StoredCheck c;
            c.uid = q.value(0).toString();
            c.learner = q.value(1).toString();
            const auto [date, time] = localTimeOfColumn(q.value(2).toString());
            c.at = QDateTime(date, time, Qt::OffsetFromUTC, q.value(3).toInt());
            // Milliseconds since midnight become whole seconds: 08:15 is 29,700,000 ms and gives
            // 29700.
            c.record.secondsOfDay = time.msecsSinceStartOfDay() / 1000;
            c.record.level = q.value(4).toInt();
            c.record.due = q.value(5).toLongLong();
            c.record.given = q.value(6).toLongLong();
            c.record.inHand = q.value(7).toLongLong();
            c.record.pieces = piecesOfColumn(q.value(8).toString());
            c.record.verdict = verdictOfColumn(q.value(9).toInt());
            c.record.difference = q.value(10).toLongLong();
            c.record.repeat = q.value(11).toInt() != 0;
            // Kept before the kinds were: they follow from the amounts.
            c.record.kinds = q.value(12).isNull() ? kindsOf(c.record.due, c.record.given)
                                                  : KindSet::fromBits(static_cast<std::uint8_t>(q.value(12).toInt()));
            c.record.modes = PracticeModes::fromBits(q.value(13).toInt());
            // Without a round the record keeps its default values for both fields.
            if (!q.value(14).isNull()) {
                c.record.round = q.value(14).toString().toStdString();
                c.record.answerMs = q.value(15).toLongLong();
            }
            result.push_back(std::move(c));
        }
        return result;
    });
}

// Answers -1 when the checks cannot be counted, so that a failure is not taken for an empty store.
qint64 PracticeStore::checkCount()
{
    const auto count = reconnecting([this]() -> std::optional<qint64> {
        if (access_ == Access::Functions) {
            last_ = {StoreProblem::Denied,
                     QStringLiteral("Mit der gemeinsamen Anmeldung der Klasse zählt der Server „%1“ keine Übungen.")
                         .arg(serverName(location_))};
            return std::nullopt;
        }
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM checks")) || !q.next()) {
            fail(q.lastError(), QString());
            return std::nullopt;
        }
        return q.value(0).toLongLong();
    });
    return count ? *count : -1;
}

// Binds by position, prepares and executes. On false the reason is already in last_, so callers
// just pass the failure on.
bool PracticeStore::run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!q.prepare(sql)) {
        fail(q.lastError(), QString());
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        fail(q.lastError(), QString());
        return false;
    }
    return true;
}

// Gives `work` a query inside a transaction: true commits, false rolls back. As it runs inside
// reconnecting, `work` may run a second time after a lost connection and should change nothing
// outside the database that cannot bear it.
StoreResult PracticeStore::inTransaction(const std::function<bool(QSqlQuery&)>& work)
{
    return reconnecting([&]() -> StoreResult {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        Transaction t(db, isSqlite());
        if (!t.begun())
            return fail(t.error(), QString());
        // Cleared so that a message found after `work` comes from `work` and not from an earlier
        // call.
        last_ = {};
        {
            // The query lives only in this block and is gone before the commit or the rollback
            // runs.
            QSqlQuery q(db);
            // A false without a message in last_ gets a general one; otherwise the caller would
            // receive an ok for work that was rolled back.
            if (!work(q))
                return last_.ok() ? last_ = {StoreProblem::Other, QStringLiteral("Die Übungsdatenbank meldet einen Fehler.")}
                                  : last_;
        }
        if (!t.commit())
            return fail(t.error(), QString());
        return last_ = {};
    });
}

// On the direct path a name that exists already counts as success.
StoreResult PracticeStore::addLearner(const QString& name)
{
    return inTransaction([&](QSqlQuery& q) {
        if (access_ == Access::Functions)
            return run(q, QStringLiteral("SELECT quobel_add_learner(?)"), {storedName(name)});
        return learnerId(name, true).has_value();
    });
}

// A name already taken is refused and not merged, since two children may share it; mergeLearners
// is the explicit way.
StoreResult PracticeStore::renameLearner(const QString& from, const QString& to)
{
    return inTransaction([&](QSqlQuery& q) {
        const auto id = learnerId(from, false);
        if (!id || !run(q, QStringLiteral("SELECT id FROM learners WHERE name = ?"), {to}))
            return false;
        if (q.next()) {
            last_ = {StoreProblem::Other,
                     QStringLiteral("„%1“ gibt es schon. Lege die beiden Namen zusammen, wenn es dasselbe Kind ist.").arg(to)};
            return false;
        }
        // The checks point to the learner's id, so they follow the new name without being touched.
        return run(q, QStringLiteral("UPDATE learners SET name = ? WHERE id = ?"), {to, *id});
    });
}

// Moves the checks first and deletes the emptied learner afterwards: with ids 3 and 7, the checks
// of 3 get 7, then row 3 goes. The other way round, checks would point to a learner that no longer
// exists.
StoreResult PracticeStore::mergeLearners(const QString& from, const QString& into)
{
    return inTransaction([&](QSqlQuery& q) {
        const auto source = learnerId(from, false);
        // Looked up only if the first name was found, so that last_ keeps the message about the
        // first one.
        const auto target = source ? learnerId(into, false) : std::nullopt;
        if (!source || !target)
            return false;
        // Merging a name into itself ends here as done; going on would delete the very learner who
        // keeps the checks.
        return *source == *target
               || (run(q, QStringLiteral("UPDATE checks SET learner_id = ? WHERE learner_id = ?"), {*target, *source})
                   && run(q, QStringLiteral("DELETE FROM learners WHERE id = ?"), {*source}));
    });
}

// The checks go before the learner they point to. Both deletions stand or fall together.
StoreResult PracticeStore::deleteLearner(const QString& name)
{
    return inTransaction([&](QSqlQuery& q) {
        const auto id = learnerId(name, false);
        return id && run(q, QStringLiteral("DELETE FROM checks WHERE learner_id = ?"), {*id})
               && run(q, QStringLiteral("DELETE FROM learners WHERE id = ?"), {*id});
    });
}

// An empty string means that no password is set, no value that the question failed; callers must
// keep the two apart.
std::optional<QString> PracticeStore::teacherPasswordHash()
{
    return reconnecting([this]() -> std::optional<QString> {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        // A login without rights on quobel_meta reads the hash through the set-up's function.
        if (!(readsMeta_ ? run(q, QStringLiteral("SELECT value FROM quobel_meta WHERE key = ?"), {kTeacherKey})
                         : run(q, QStringLiteral("SELECT quobel_teacher_password_hash()"), {})))
            return std::nullopt;
        return q.next() ? q.value(0).toString() : QString();
    });
}

// Inserts the key or, if it exists, replaces its value in the same statement; excluded is the row
// that could not be inserted.
StoreResult PracticeStore::setMeta(const QString& key, const QString& value)
{
    return inTransaction([&](QSqlQuery& q) {
        return run(q,
                   QStringLiteral("INSERT INTO quobel_meta (key, value) VALUES (?, ?) "
                                  "ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
                   {key, value});
    });
}

// Used on the local queue once the server has taken the checks. A uid that is not there deletes
// nothing and is no error; after a real error all of them stay.
StoreResult PracticeStore::forget(const QStringList& uids)
{
    return inTransaction([&](QSqlQuery& q) {
        for (const QString& uid : uids)
            if (!run(q, QStringLiteral("DELETE FROM checks WHERE uid = ?"), {uid}))
                return false;
        return true;
    });
}

StoreResult PracticeStore::setTeacherPasswordHash(const QString& hash)
{
    return setMeta(kTeacherKey, hash);
}

} // namespace quobel
