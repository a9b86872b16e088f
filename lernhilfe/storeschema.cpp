/*
 * Brings the practice's database to a wanted schema version and finds out what a server login may
 * do with it. The version is a number kept as text in quobel_meta, and 0 stands for none.
 * migrateSchema reads that number under a lock, runs the missing steps and writes the new number,
 * all in one transaction. inspectServerSchema reads without changing anything and sorts server
 * logins into owners, who may migrate, and others, who need a schema that is already recent
 * enough. Both measure a stored version against PracticeStore::kSchemaVersion, the newest this
 * program accepts, and against the caller's target.
 */
#include "lernhilfe/storeschema.h"

#include "lernhilfe/practicestore.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace quobel {

namespace {

// inspectServerSchema spells this key out in its own SQL text, so a change here must be made there
// too.
const QString kSchemaKey = QStringLiteral("schema_version");

// Any number of PostgreSQL clients may open the store at once; the first one makes the schema.
constexpr qint64 kMigrationLock = 0x51756f62656cLL;

} // namespace

// The lock comes before the version is read and the version is written before the commit, so a
// second program that had to wait finds the finished number and skips the steps already done.
// Except when BEGIN itself fails, each early return rolls back first, which leaves the connection
// without an open transaction.
StoreResult migrateSchema(const QSqlDatabase& db, const StoreLocation& location, int targetVersion,
                          const StoreFailure& fail)
{
    const bool sqlite = location.engine == StoreLocation::Engine::SQLite;
    QSqlQuery q(db);
    // For errors after BEGIN has succeeded. The error is turned into a result before the rollback
    // runs, and the rollback uses a query of its own.
    const auto failed = [&](const QSqlError& error) {
        const StoreResult result = fail(error);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return result;
    };
    // SQLite: take the write lock at once, so that a second program waits instead of reading
    // a version that the first is about to change.
    if (!q.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        return fail(q.lastError());
    // The server frees this lock by itself when the transaction ends, by commit or rollback, so no
    // unlock is needed. It is taken before the CREATE TABLE below because two clients running IF
    // NOT EXISTS at the same moment can still collide in PostgreSQL.
    if (!sqlite && !q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLock)))
        return failed(q.lastError());
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS quobel_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)")))
        return failed(q.lastError());
    // Stays 0 when quobel_meta has no row for the key, as in a table just created above; text that
    // is not a number gives 0 as well.
    int version = 0;
    q.prepare(QStringLiteral("SELECT value FROM quobel_meta WHERE key = ?"));
    q.addBindValue(kSchemaKey);
    if (!q.exec())
        return failed(q.lastError());
    if (q.next())
        version = q.value(0).toInt();
    // Ends the SELECT, so that no read is still open on the connection when the steps below alter
    // tables.
    q.finish();
    // A file of another program with tables of our names: left as it was (the server's
    // catalogue told this before the transaction began).
    if (version == 0 && sqlite) {
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('learners', "
                                   "'checks')"))
            || !q.next())
            return failed(q.lastError());
        // quobel_meta exists by now in any case, so the missing version is the sign. A new file
        // counts 0 and goes on; a file holding just a table named checks counts 1 and is refused.
        const bool foreign = q.value(0).toInt() > 0;
        q.finish();
        if (foreign) {
            // Also undoes the quobel_meta that this transaction may have created, so the file
            // really stays as it was.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return StoreResult{StoreProblem::NotOurs,
                               QStringLiteral("In der Datei „%1“ liegen Tabellen eines anderen Programms (learners oder "
                                              "checks ohne quobel_meta). Quobel lässt sie unberührt; wähle für die Übungen "
                                              "eine eigene Datei.")
                                   .arg(QDir::toNativeSeparators(location.file))};
        }
    }
    // Measured against what the program knows, not against targetVersion: a stored 3 with a target
    // of 2 passes if the program knows 3, and then no step runs and the number stays.
    if (version > PracticeStore::kSchemaVersion) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return {StoreProblem::Newer, newerSchemaMessage(version)};
    }

    // Both forms let the database number new rows itself: SQLite through its rowid, PostgreSQL
    // through a sequence.
    const QString id = sqlite ? QStringLiteral("INTEGER PRIMARY KEY") : QStringLiteral("BIGSERIAL PRIMARY KEY");
    // Each step brings the schema from the version before it to its own.
    const std::vector<QStringList> steps{
        {QStringLiteral("CREATE TABLE learners (id %1, name TEXT NOT NULL UNIQUE)").arg(id),
         QStringLiteral("CREATE TABLE checks (id %1, uid TEXT NOT NULL UNIQUE, "
                        "learner_id BIGINT NOT NULL REFERENCES learners(id), checked_at TEXT NOT NULL, "
                        "utc_offset INTEGER NOT NULL, level INTEGER NOT NULL, due BIGINT NOT NULL, "
                        "given BIGINT NOT NULL, in_hand BIGINT NOT NULL, pieces TEXT NOT NULL, "
                        "verdict INTEGER NOT NULL, difference BIGINT NOT NULL)")
             .arg(id)},
        {QStringLiteral("CREATE INDEX checks_by_learner ON checks (learner_id, checked_at)")},
        // A check of an exercise already judged, and whose learner row it is: the login that
        // made it, on a server (klassenserver.sql makes the same columns).
        sqlite ? QStringList{QStringLiteral("ALTER TABLE checks ADD COLUMN repeat INTEGER NOT NULL DEFAULT 0"),
                                 QStringLiteral("ALTER TABLE learners ADD COLUMN login TEXT")}
                   : QStringList{QStringLiteral("ALTER TABLE checks ADD COLUMN repeat INTEGER NOT NULL DEFAULT 0"),
                                 QStringLiteral("ALTER TABLE learners ADD COLUMN login TEXT"),
                                 QStringLiteral("ALTER TABLE learners ALTER COLUMN login SET DEFAULT session_user")},
        // The exercise's kinds (none kept before: read from the amounts), how it was made, and
        // the timed round with the time the answer took.
        {QStringLiteral("ALTER TABLE checks ADD COLUMN kinds INTEGER"),
         QStringLiteral("ALTER TABLE checks ADD COLUMN mode INTEGER NOT NULL DEFAULT 0"),
         QStringLiteral("ALTER TABLE checks ADD COLUMN round_id TEXT"),
         QStringLiteral("ALTER TABLE checks ADD COLUMN answer_ms BIGINT")},
    };
    // steps[v - 1] leads to version v: from 2 to 4 the loop runs steps[2] and steps[3], from 0 it
    // starts with the CREATE TABLE statements. A new step belongs at the end, since databases that
    // have passed an earlier one never run it again.
    for (int v = version + 1; v <= targetVersion && v <= static_cast<int>(steps.size()); ++v) {
        for (const QString& statement : steps[static_cast<std::size_t>(v - 1)])
            if (!q.exec(statement))
                return failed(q.lastError());
    }
    if (targetVersion > version) {
        // Both statements name value before key, so the same two binds in the same order serve
        // either one.
        q.prepare(version == 0 ? QStringLiteral("INSERT INTO quobel_meta (value, key) VALUES (?, ?)")
                               : QStringLiteral("UPDATE quobel_meta SET value = ? WHERE key = ?"));
        q.addBindValue(QString::number(targetVersion));
        q.addBindValue(kSchemaKey);
        if (!q.exec())
            return failed(q.lastError());
    }
    // Both databases roll back table changes too, so a failed step leaves neither half a schema
    // nor a wrong number.
    if (!q.exec(QStringLiteral("COMMIT")))
        return failed(q.lastError());
    return {};
}

StoreResult inspectServerSchema(const QSqlDatabase& db, const StoreLocation& location, int targetVersion,
                                ServerAccess* found, const StoreFailure& fail)
{
    QSqlQuery q(db);
    // Only the catalogue is read here, which every login may: nothing is made or changed.
    if (!q.exec(QStringLiteral(
            "SELECT to_regclass('quobel_meta') IS NOT NULL, "
            "to_regclass('learners') IS NOT NULL OR to_regclass('checks') IS NOT NULL, "
            "COALESCE((SELECT pg_has_role(relowner, 'MEMBER') FROM pg_class WHERE oid = to_regclass('quobel_meta')), false), "
            "COALESCE((SELECT pg_has_role(nspowner, 'MEMBER') FROM pg_namespace WHERE nspname = current_schema()), false), "
            "COALESCE(has_table_privilege(to_regclass('checks'), 'INSERT'), false), "
            "COALESCE(has_table_privilege(to_regclass('quobel_meta'), 'SELECT'), false), "
            "to_regprocedure('quobel_schema_version()') IS NOT NULL, "
            "COALESCE(has_table_privilege(to_regclass('learners'), 'UPDATE'), false), session_user"))
        || !q.next())
        return fail(q.lastError());
    // The columns are read by position and must keep the order of the SELECT. to_regclass gives
    // NULL for an unknown name instead of an error, and COALESCE turns the NULL that follows from
    // it into false. A login that is a member of the owning role counts as the owner.
    const bool hasMeta = q.value(0).toBool();
    const bool hasTables = q.value(1).toBool();
    const bool ownsMeta = q.value(2).toBool();
    const bool ownsSchema = q.value(3).toBool();
    const bool insertsChecks = q.value(4).toBool();
    // Set early because it picks the way the version is read further down.
    found->readsMeta = q.value(5).toBool();
    const bool hasVersionFunction = q.value(6).toBool();
    const bool changesLearners = q.value(7).toBool();
    const QString login = q.value(8).toString();
    q.finish();
    const QString where = serverName(location);
    if (!hasMeta && hasTables)
        return StoreResult{StoreProblem::NotOurs,
                           QStringLiteral("In der Datenbank „%1“ auf dem Server „%2“ liegen Tabellen eines anderen "
                                          "Programms (learners oder checks ohne quobel_meta). Quobel lässt sie unberührt; "
                                          "die Verwaltung des Servers legt für Quobel eine eigene Datenbank an.")
                               .arg(location.database, where)};
    // Only the owner's login makes and migrates the schema; every other one reads what it finds.
    if (ownsMeta || (!hasMeta && ownsSchema)) {
        // The version is not looked at for an owner: migrateSchema refuses a newer one and raises
        // an older one.
        found->mayMigrate = true;
        found->readsMeta = true;
        return {};
    }
    // Here learners and checks are missing too, and the login does not own the schema, so it
    // cannot help itself.
    if (!hasMeta)
        return StoreResult{StoreProblem::NotSetUp,
                           QStringLiteral("Die Übungsdatenbank auf dem Server „%1“ ist noch nicht eingerichtet. Die "
                                          "Verwaltung des Servers richtet sie mit klassenserver.sql ein (siehe Anleitung); "
                                          "bis dahin speichert Quobel dort nichts.")
                               .arg(where)};
    // Neither the table nor the set-up's function: the server was never set up for such logins.
    if (!found->readsMeta && !hasVersionFunction)
        return StoreResult{StoreProblem::NotSetUp,
                           QStringLiteral("Die Übungsdatenbank auf dem Server „%1“ ist für die Anmeldung „%2“ noch nicht "
                                          "eingerichtet. Die Verwaltung des Servers richtet sie mit klassenserver.sql ein "
                                          "(siehe Anleitung); bis dahin speichert Quobel dort nichts.")
                               .arg(where, login)};
    if (!q.exec(found->readsMeta ? QStringLiteral("SELECT value FROM quobel_meta WHERE key = 'schema_version'")
                           : QStringLiteral("SELECT quobel_schema_version()")))
        return fail(q.lastError());
    // No row counts as 0, which any positive target reports as too old below.
    const int version = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    if (version > PracticeStore::kSchemaVersion)
        return StoreResult{StoreProblem::Newer, newerSchemaMessage(version)};
    // This login may not migrate, so a stored 3 with a target of 4 ends here, while versions from
    // the target up to kSchemaVersion are accepted.
    if (version < targetVersion)
        return StoreResult{StoreProblem::NotSetUp,
                           QStringLiteral("Die Übungsdatenbank auf dem Server „%1“ hat eine ältere Version (%2) als dieses "
                                          "Quobel (%3). Die Verwaltung des Servers bringt sie mit klassenserver.sql auf den "
                                          "neuen Stand; bis dahin speichert Quobel dort nichts.")
                               .arg(where)
                               .arg(version)
                               .arg(targetVersion)};
    // Handed over only now that the version has been accepted.
    found->insertsChecks = insertsChecks;
    found->changesLearners = changesLearners;
    found->login = login;
    return {};
}

// A failed query, a missing row and text that is not a number all come back as 0, so the caller
// cannot tell them apart.
int storedSchemaVersion(const QSqlDatabase& db, bool readsMeta)
{
    QSqlQuery q(db);
    if (!readsMeta)
        return q.exec(QStringLiteral("SELECT quobel_schema_version()")) && q.next() ? q.value(0).toInt() : 0;
    q.prepare(QStringLiteral("SELECT value FROM quobel_meta WHERE key = ?"));
    q.addBindValue(kSchemaKey);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

} // namespace quobel
