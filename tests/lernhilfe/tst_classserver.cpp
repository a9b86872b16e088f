// Guards the class server as an admin sets it up with the shipped klassenserver.sql: over TLS only, each login with exactly its rights (a pupil's own rows, a class login's functions, the teacher's changes), and messages that name the cause.

#include "lernhilfe/practicestore.h"
#include "lernhilfe/teacherpassword.h"
#include "classserverfixture.h"
#include "storefixture.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace quobel;
using namespace quobel::test;

namespace {

// Stands in the expected column of the rights table as well as in runAs's outcome, so one row can
// hold either a value or a refusal. No statement tested here may return this word as data.
const QString kRefused = QStringLiteral("abgelehnt");
// Path handed to psql with -f. The macro comes from the build and has to expand to a string
// literal, because QStringLiteral takes nothing else.
const QString kSetUpFile = QStringLiteral(QUOBEL_KLASSENSERVER_SQL);

// The same pair goes into CREATE ROLE and into every connection of that login, so role and
// password cannot drift apart.
struct Login {
    QString name;
    QString password;
};

// The names go unquoted into CREATE ROLE, where PostgreSQL folds capitals to lower case; a name
// with capitals would then no longer match the login that connects. The passwords stand between
// single quotes there, so they must not contain one. Which rights each login has is decided in
// initTestCase.
const Login kAnna{QStringLiteral("anna"), QStringLiteral("Anna-Passwort-1")};
const Login kBen{QStringLiteral("ben"), QStringLiteral("Ben-Passwort-2")};
const Login kClass{QStringLiteral("klasse4b"), QStringLiteral("Klasse-Passwort-3")};
const Login kTeacher{QStringLiteral("weber"), QStringLiteral("Lehrkraft-Passwort-4")};
const Login kStranger{QStringLiteral("fremder"), QStringLiteral("Fremder-Passwort-5")};

// One statement on a connection of its own: the first value of its first row ("" when it
// returns none), or kRefused with the server's state when the server refused it.
QString runAs(const StoreLocation& at, const QString& sql, QString* state = nullptr)
{
    // Qt keeps its connections by name, and adding one under a name in use replaces the old one. A
    // fresh UUID keeps this connection apart from those of stores that are open at the same time.
    const QString name = QUuid::createUuid().toString();
    QString outcome;
    {
        // The block around db and q ends before removeDatabase, because Qt warns and leaves
        // queries unusable when a connection is removed while a handle to it still lives. The
        // outcome is declared outside to survive the block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(at.host);
        db.setPort(at.port);
        db.setDatabaseName(at.database);
        db.setUserName(at.user);
        db.setPassword(at.password);
        // Built by the function that turns a StoreLocation into connection options, so a test that
        // changes the certificate or the TLS mode of the location changes this connection too.
        db.setConnectOptions(postgresOptions(at));
        if (!db.open()) {
            // A failed connection is told apart from a refused statement: the text starts with
            // fixed words, which the rights table matches as a prefix, and state stays as the
            // caller left it.
            outcome = QStringLiteral("keine Verbindung: ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                outcome = kRefused;
                // With the QPSQL driver the native code is the five-character SQLSTATE. It is
                // needed because kRefused alone would also cover a syntax error or a violated
                // constraint.
                if (state)
                    *state = q.lastError().nativeErrorCode();
            } else {
                // An INSERT or UPDATE is no select, so next() is not called and the outcome is
                // empty. A NULL value becomes an empty string too, and a boolean becomes "true" or
                // "false", which is what the tests compare with.
                outcome = q.isSelect() && q.next() ? q.value(0).toString() : QString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return outcome;
}

// The columns of Quobel's tables as the server describes them, one line each.
QStringList columnsOf(const StoreLocation& at)
{
    QStringList lines;
    // One string per table, since runAs hands back a single value. Sorting by name makes the
    // physical order irrelevant: a column added by a migration stands last in its table, one from
    // the set-up file may stand anywhere.
    for (const QString& table : {QStringLiteral("quobel_meta"), QStringLiteral("learners"), QStringLiteral("checks")}) {
        // COALESCE matters here: joining text with NULL gives NULL, and string_agg skips NULLs, so
        // a column without a default would drop out of the comparison unnoticed.
        const QString described = runAs(
            at, QStringLiteral("SELECT string_agg(column_name || ' ' || data_type || ' ' || is_nullable || ' ' || "
                               "COALESCE(column_default, '-'), '|' ORDER BY column_name) FROM information_schema.columns "
                               "WHERE table_name = '%1'")
                    .arg(table));
        lines << table + QStringLiteral(": ") + described;
    }
    // The indexes belong to the comparison as well: a unique index missing on one side would leave
    // all columns equal and still allow duplicates there.
    lines << runAs(at, QStringLiteral("SELECT string_agg(indexname || ' ' || indexdef, '|' ORDER BY indexname) FROM "
                                      "pg_indexes WHERE tablename IN ('quobel_meta', 'learners', 'checks')"));
    return lines;
}

} // namespace

// All tests share one server, and Qt Test runs the slots in the order they are declared, so the
// order is part of the test. initTestCase leaves five checks in the database quobel, and the
// set-up test and the rights table count on exactly these. The class login's test then adds three
// checks, and the teacher's test uses its learner Emil. messagesNameTheCause needs the database
// fremd from setUpFileLeavesAnotherProgramsTablesAlone. A new test that writes to quobel therefore
// belongs after the rights table, or in a database of its own.
class ClassServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void setUpFileGivesTheProgramsOwnTables();
    void setUpFileLeavesAnotherProgramsTablesAlone();
    void version3IsMigratedByTheOwnerAlone();
    void anotherProgramsFileIsLeftAlone();
    void eachLoginMayExactlyItsPart_data();
    void eachLoginMayExactlyItsPart();
    void pupilsLoginKeepsItsOwnRecord();
    void classLoginAddsChecksAndListsNamesOnly();
    void teachersLoginReadsAllAndChanges();
    void connectionIsEncryptedAndTheServerVerified();
    void serviceAndPasswordFileNeedNoKeyring();
    void clientCertificateNeedsNoPassword();
    void readsReconnectAfterTheServerRestarted();
    void messagesNameTheCause_data();
    void messagesNameTheCause();

private:
    // A complete, working location for the login. Tests that look for a failure take a copy and
    // change one field, so that this field alone can be the cause.
    StoreLocation as(const Login& login, const QString& database = QStringLiteral("quobel")) const
    {
        return server_.location(login.name, login.password, database);
    }
    StoreLocation owner(const QString& database = QStringLiteral("quobel")) const
    {
        return server_.location(QLatin1String(ClassServer::kOwner), QLatin1String(ClassServer::kOwnerPassword), database);
    }
    // Writes through a PracticeStore and not by plain SQL, so the practice arrives by the way the
    // program itself uses for that login. The message of a failed save is logged, because the
    // caller's QVERIFY would only show "false".
    bool saveAs(const Login& login, const std::vector<StoredCheck>& checks)
    {
        PracticeStore store;
        if (!store.open(as(login)).ok())
            return false;
        const StoreResult saved = store.save(checks);
        if (!saved.ok())
            qWarning("%s", qPrintable(saved.message));
        return saved.ok();
    }

    // Started once in initTestCase and used by every test; whatever a test writes stays for the
    // next ones. Roles belong to the whole server and not to one database, which is why the logins
    // also work in drei, alt and the others.
    ClassServer server_;
    // Holds the SQLite files, the service file and the password file, and goes with all of them
    // when the test object is destroyed.
    QTemporaryDir dir_;
    // Kept as text, since it is only put into SQL. The owner looks it up, because Anna's login
    // sees no row of Ben's and could not name it herself.
    QString benId_;
};

void ClassServerTest::initTestCase()
{
    // The test's own files only: no password file of the account that runs it.
    qputenv("PGPASSFILE", QFile::encodeName(dir_.filePath(QStringLiteral("kein-pgpass"))));
    // libpq reads both variables from the environment when it connects, so they are set before the
    // server starts and before the first connection. Nothing creates the password file named
    // above, so the case "no password" really has none. This service file is missing too until
    // serviceAndPasswordFileNeedNoKeyring writes it at the same path.
    qputenv("PGSERVICEFILE", QFile::encodeName(dir_.filePath(QStringLiteral("pg_service.conf"))));
    QVERIFY2(server_.start(), qPrintable(server_.error()));

    // As the README tells the admin: the set-up file as the database's owner, then the logins.
    const QString ownerName = QLatin1String(ClassServer::kOwner);
    const QString ownerPassword = QLatin1String(ClassServer::kOwnerPassword);
    QVERIFY2(server_.psql(ownerName, ownerPassword, {QStringLiteral("-f"), kSetUpFile}), qPrintable(server_.error()));
    // Membership in a group role carries the rights; the login itself gets none of its own.
    // PostgreSQL refuses IN ROLE for a role that does not exist, so a set-up without that role
    // fails here. An empty role leaves the clause out.
    const auto create = [&](const Login& login, const QString& role) {
        return server_.psql(ownerName, ownerPassword,
                            {QStringLiteral("-c"), QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'%3")
                                                       .arg(login.name, login.password,
                                                            role.isEmpty() ? QString() : QStringLiteral(" IN ROLE ") + role)});
    };
    QVERIFY2(create(kAnna, QStringLiteral("quobel_schueler")), qPrintable(server_.error()));
    QVERIFY2(create(kBen, QStringLiteral("quobel_schueler")), qPrintable(server_.error()));
    QVERIFY2(create(kClass, QStringLiteral("quobel_klasse")), qPrintable(server_.error()));
    QVERIFY2(create(kTeacher, QStringLiteral("quobel_lehrkraft")), qPrintable(server_.error()));
    // A login with a valid password but no group: when it is turned away, the reason is the
    // missing right and not a wrong name or password.
    QVERIFY2(create(kStranger, QString()), qPrintable(server_.error()));

    // Each pupil's practice, and one of the class login's.
    StoredCheck repeated = makeCheck(QStringLiteral("Anna Schmidt"), 2);
    // The flag is read back in pupilsLoginKeepsItsOwnRecord, where the first of the two checks
    // must be without it and the second must have it.
    repeated.record.repeat = true;
    // The check without a name goes to the login's own row, "anna". Anna thus has two learners and
    // three checks, two for "Anna Schmidt" and one for "anna"; with one each from Ben and the
    // class login that makes the five counted later.
    QVERIFY(saveAs(kAnna, {makeCheck(QStringLiteral("Anna Schmidt"), 1), repeated, makeCheck(QString(), 3)}));
    QVERIFY(saveAs(kBen, {makeCheck(QStringLiteral("Ben"), 4)}));
    QVERIFY(saveAs(kClass, {makeCheck(QStringLiteral("Carla"), 5)}));
    benId_ = runAs(owner(), QStringLiteral("SELECT id FROM learners WHERE name = 'Ben'"));
    QVERIFY(!benId_.isEmpty());
}

void ClassServerTest::setUpFileGivesTheProgramsOwnTables()
{
    // Run again, as after an update: nothing is lost, nothing is doubled.
    QVERIFY2(server_.psql(QLatin1String(ClassServer::kOwner), QLatin1String(ClassServer::kOwnerPassword),
                          {QStringLiteral("-f"), kSetUpFile}),
             qPrintable(server_.error()));
    // Three checks of Anna's, one of Ben's and one of the class login's. Fewer would mean the
    // second run emptied a table.
    QCOMPARE(runAs(owner(), QStringLiteral("SELECT count(*) FROM checks")), QStringLiteral("5"));
    PracticeStore ownersStore;
    QVERIFY2(ownersStore.open(owner()).ok(), qPrintable(ownersStore.lastResult().message));
    // The owner is told apart from the pupil's and teacher's Direct access and from the class
    // login's Functions access; in these tests it alone migrates a schema.
    QVERIFY(ownersStore.access() == PracticeStore::Access::Owner);
    QCOMPARE(ownersStore.schemaVersion(), PracticeStore::kSchemaVersion);

    // The program's own migration, from the first schema on, as the owner: the same tables.
    QVERIFY2(server_.superuser(QStringLiteral("CREATE DATABASE eigen OWNER quobel")), qPrintable(server_.error()));
    {
        // The second argument stops the schema at version 1. The store closes at the end of the
        // block, so the next open finds an old database and has to take every step up to the
        // current version.
        PracticeStore old;
        QVERIFY2(old.open(owner(QStringLiteral("eigen")), 1).ok(), qPrintable(old.lastResult().message));
    }
    PracticeStore migrated;
    QVERIFY2(migrated.open(owner(QStringLiteral("eigen"))).ok(), qPrintable(migrated.lastResult().message));
    // Both sides are read as the owner, because information_schema.columns shows a role only the
    // columns it has some right to.
    QCOMPARE(columnsOf(owner(QStringLiteral("eigen"))), columnsOf(owner()));

    // And SQLite's migration gives the same columns, with the same ones required.
    StoreLocation file;
    file.file = dir_.filePath(QStringLiteral("alt.sqlite"));
    {
        PracticeStore old;
        QVERIFY(old.open(file, 1).ok());
    }
    {
        PracticeStore store;
        QVERIFY(store.open(file).ok());
    }
    // Only registers the connection; the handle returned is dropped at once, so none outlives the
    // block below. QSqlDatabase::database() opens the file when it is asked for it by name.
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("columns")).setDatabaseName(file.file);
    QStringList sqlite;
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("columns"));
        for (const QString& table : {QStringLiteral("quobel_meta"), QStringLiteral("learners"), QStringLiteral("checks")}) {
            // The word notnull is a keyword in SQLite and needs the quotes. OR pk evens out a
            // difference: SQLite can report 0 in notnull for a primary key column, while
            // PostgreSQL makes every key column NOT NULL. A key with notnull 0 and pk 1 gives 1
            // and so becomes " NO" below, as in is_nullable.
            QSqlQuery q(QStringLiteral("SELECT name, \"notnull\" OR pk FROM pragma_table_info('%1') ORDER BY name").arg(table), db);
            QStringList columns;
            while (q.next())
                columns << q.value(0).toString() + (q.value(1).toBool() ? QStringLiteral(" NO") : QStringLiteral(" YES"));
            sqlite << table + QStringLiteral(": ") + columns.join(QLatin1Char('|'));
        }
    }
    // Comes after the block, when the query and the handle are gone; Qt would otherwise complain
    // that the connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("columns"));
    // Only name and nullability are compared across the two engines. SQLite gives a type as it was
    // declared and PostgreSQL under its standard name, so equal columns would differ in the text.
    QStringList postgres;
    for (const QString& table : {QStringLiteral("quobel_meta"), QStringLiteral("learners"), QStringLiteral("checks")})
        postgres << table + QStringLiteral(": ")
                        + runAs(owner(), QStringLiteral("SELECT string_agg(column_name || ' ' || is_nullable, '|' ORDER BY "
                                                        "column_name) FROM information_schema.columns WHERE table_name = '%1'")
                                             .arg(table));
    QCOMPARE(sqlite, postgres);
}

void ClassServerTest::version3IsMigratedByTheOwnerAlone()
{
    // A server set up by the Quobel before: this set-up without the columns and the function
    // of version 4, and a check kept then.
    const QString db = QStringLiteral("drei");
    QVERIFY2(server_.superuser(QStringLiteral("CREATE DATABASE drei OWNER quobel")), qPrintable(server_.error()));
    QVERIFY2(server_.psql(QLatin1String(ClassServer::kOwner), QLatin1String(ClassServer::kOwnerPassword),
                          {QStringLiteral("-f"), kSetUpFile}, db),
             qPrintable(server_.error()));
    // Turns a current set-up back to version 3. PostgreSQL finds a function by its argument types,
    // so this drops the form with sixteen parameters and no other. The version number has to go
    // back as well, since it is what an opening store goes by.
    for (const QString& back : {QStringLiteral("DROP FUNCTION quobel_add_check(TEXT, TEXT, TEXT, INTEGER, INTEGER, BIGINT, "
                                               "BIGINT, BIGINT, TEXT, INTEGER, BIGINT, INTEGER, INTEGER, INTEGER, TEXT, BIGINT)"),
                                QStringLiteral("ALTER TABLE checks DROP COLUMN kinds, DROP COLUMN mode, DROP COLUMN round_id, "
                                               "DROP COLUMN answer_ms"),
                                QStringLiteral("UPDATE quobel_meta SET value = '3' WHERE key = 'schema_version'")})
        QVERIFY2(server_.superuser(back, db), qPrintable(server_.error()));
    const StoredCheck before = makeCheck(QStringLiteral("Dora"), 1);
    {
        PracticeStore old;
        // Opened as a program of version 3, so the version found is the one expected and the class
        // login can save. The check made here is the one the migration must carry over.
        QVERIFY2(old.open(as(kClass, db), 3).ok(), qPrintable(old.lastResult().message));
        QVERIFY(old.save({before}).ok());
    }

    // No other login changes it, and each says why it keeps nothing there.
    for (const Login& login : {kTeacher, kAnna, kClass}) {
        PracticeStore store;
        const StoreResult opened = store.open(as(login, db));
        // Compared as numbers, so that a failure prints both values.
        QCOMPARE(static_cast<int>(opened.problem), static_cast<int>(StoreProblem::NotSetUp));
        QVERIFY2(opened.message.contains(QStringLiteral("ältere Version (3) als dieses Quobel (4)")), qPrintable(opened.message));
    }
    // Asked as the owner after all three attempts: an open that failed must not have raised the
    // number on its way.
    QCOMPARE(runAs(owner(db), QStringLiteral("SELECT value FROM quobel_meta WHERE key = 'schema_version'")), QStringLiteral("3"));

    // The owner's Quobel migrates it; the set-up run again, as after every new version, gives the
    // class login its function.
    {
        PracticeStore ownersStore;
        // Opening is all it takes: the migration runs inside open() when the owner finds an older
        // schema.
        QVERIFY2(ownersStore.open(owner(db)).ok(), qPrintable(ownersStore.lastResult().message));
        QCOMPARE(ownersStore.schemaVersion(), 4);
    }
    QVERIFY2(server_.psql(QLatin1String(ClassServer::kOwner), QLatin1String(ClassServer::kOwnerPassword),
                          {QStringLiteral("-f"), kSetUpFile}, db),
             qPrintable(server_.error()));
    // Fills exactly the four fields whose columns were dropped above: kinds, mode, round_id and
    // answer_ms. They go in through the class login's function and come out through the teacher's
    // read, so a parameter lost or swapped on the way shows.
    StoredCheck made = makeCheck(QStringLiteral("Dora"), 2);
    made.record.kinds = kindsOf(made.record.due, made.record.given);
    made.record.modes = {false, true};
    made.record.round = "runde-7";
    made.record.answerMs = 4321;
    {
        PracticeStore classStore;
        QVERIFY2(classStore.open(as(kClass, db)).ok(), qPrintable(classStore.lastResult().message));
        QVERIFY2(classStore.save({made}).ok(), qPrintable(classStore.lastResult().message));
    }
    // Read by the teacher, because the class login that saved both checks may not read any.
    PracticeStore teachers;
    QVERIFY2(teachers.open(as(kTeacher, db)).ok(), qPrintable(teachers.lastResult().message));
    const auto kept = teachers.checks(QStringLiteral("Dora"));
    QVERIFY(kept);
    QCOMPARE(kept->size(), 2u);
    QCOMPARE(kept->at(0).uid, before.uid);
    // The old row was saved without kinds, yet it must come back with those that follow from its
    // due and given amounts. Mode and round cannot be worked out afterwards, so they have to stay
    // empty and not be made up.
    QCOMPARE(kept->at(0).record.kinds.bits(), kindsOf(before.record.due, before.record.given).bits());
    QVERIFY(!kept->at(0).record.modes.any());
    QVERIFY(kept->at(0).record.round.empty());
    QCOMPARE(kept->at(1).record.kinds.bits(), made.record.kinds.bits());
    QVERIFY(kept->at(1).record.modes == made.record.modes);
    QCOMPARE(kept->at(1).record.round, made.record.round);
    QCOMPARE(kept->at(1).record.answerMs, 4321);
}

void ClassServerTest::setUpFileLeavesAnotherProgramsTablesAlone()
{
    QVERIFY(server_.superuser(QStringLiteral("CREATE DATABASE fremd OWNER quobel")));
    // The foreign table is handed to quobel on purpose: the owner would have every right to change
    // it, so the refusal must come from the set-up file's own look at the table and not from a
    // missing right.
    QVERIFY(server_.superuser(QStringLiteral("CREATE TABLE learners (nummer INTEGER, note TEXT); "
                                             "ALTER TABLE learners OWNER TO quobel"),
                              QStringLiteral("fremd")));
    QVERIFY(!server_.psql(QLatin1String(ClassServer::kOwner), QLatin1String(ClassServer::kOwnerPassword),
                          {QStringLiteral("-f"), kSetUpFile}, QStringLiteral("fremd")));
    QVERIFY2(server_.error().contains(QStringLiteral("eines anderen Programms")), qPrintable(server_.error()));
    // to_regclass gives NULL for a table that does not exist, where a plain SELECT would raise an
    // error. The set-up must stop before it has made even its first table. The database stays for
    // the case "not our tables" further down.
    QCOMPARE(runAs(owner(QStringLiteral("fremd")), QStringLiteral("SELECT to_regclass('quobel_meta') IS NULL")),
             QStringLiteral("true"));
}

void ClassServerTest::anotherProgramsFileIsLeftAlone()
{
    // The same on this computer: an SQLite file of another program is told, not changed.
    StoreLocation file;
    file.file = dir_.filePath(QStringLiteral("fremd.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fremd"));
        db.setDatabaseName(file.file);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE checks (nummer INTEGER)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fremd"));
    PracticeStore store;
    const StoreResult opened = store.open(file);
    QVERIFY(opened.problem == StoreProblem::NotOurs);
    QVERIFY2(opened.message.contains(QStringLiteral("Tabellen eines anderen Programms")), qPrintable(opened.message));
    // Closed before the file is looked at again, so the plain connection sees what the store
    // really left on disk.
    store.close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fremd"));
        db.setDatabaseName(file.file);
        QVERIFY(db.open());
        // All table names in one string: had the store added one of its own, the result would be
        // longer than the bare "checks".
        QSqlQuery q(QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'"), db);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("checks"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fremd"));
}

void ClassServerTest::eachLoginMayExactlyItsPart_data()
{
    // The login travels as its name, because QString is a type Qt Test can store without further
    // registration; the test finds the password again by that name.
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // Every column but the uid and the learner is filled with fixed values, so the rows that use
    // it differ only in who writes for whom. A violated constraint would not pass for a missing
    // right, since the test also asks for the server's state.
    const QString check = QStringLiteral("INSERT INTO checks (uid, learner_id, checked_at, utc_offset, level, due, given, "
                                         "in_hand, pieces, verdict, difference) VALUES ('%1', %2, "
                                         "'2024-05-17T09:00:00.000', 7200, 1, 100, 200, 100, '0', 0, 0)");
    const auto row = [](const char* name, const QString& login, const QString& sql, const QString& expected) {
        QTest::newRow(name) << login << sql << expected;
    };
    const QString anna = kAnna.name;
    row("pupil counts own checks", anna, QStringLiteral("SELECT count(*) FROM checks"), QStringLiteral("3"));
    row("pupil sees own learners", anna, QStringLiteral("SELECT string_agg(name, ',' ORDER BY name) FROM learners"),
        QStringLiteral("Anna Schmidt,anna"));
    // Rows of other pupils are filtered out, not refused: the query succeeds and counts none.
    // Writing one, as in the next two rows, is an error.
    row("pupil sees nothing of another", anna, QStringLiteral("SELECT count(*) FROM checks WHERE learner_id = %1").arg(benId_),
        QStringLiteral("0"));
    row("pupil adds for another", anna, check.arg(QStringLiteral("anna-fuer-ben"), benId_), kRefused);
    row("pupil makes a row of another", anna, QStringLiteral("INSERT INTO learners (name, login) VALUES ('X', 'ben')"), kRefused);
    row("pupil changes checks", anna, QStringLiteral("UPDATE checks SET level = 6"), kRefused);
    row("pupil deletes checks", anna, QStringLiteral("DELETE FROM checks"), kRefused);
    row("pupil renames", anna, QStringLiteral("UPDATE learners SET name = 'X'"), kRefused);
    row("pupil reads the teacher's hash", anna, QStringLiteral("SELECT value FROM quobel_meta"), kRefused);
    // Covers two ways in one statement: the plain insert and, when a hash is already there, the
    // update by ON CONFLICT.
    row("pupil sets the teacher's hash", anna,
        QStringLiteral("INSERT INTO quobel_meta VALUES ('teacher_password', 'x') ON CONFLICT (key) DO UPDATE SET value = 'x'"),
        kRefused);
    row("pupil lists the class", anna, QStringLiteral("SELECT count(*) FROM quobel_learner_names()"), kRefused);
    row("pupil creates a table", anna, QStringLiteral("CREATE TABLE notizen (x INTEGER)"), kRefused);
    // PostgreSQL lets everyone create temporary tables in a new database by default, so this row
    // fails as soon as the set-up no longer takes that right away.
    row("pupil creates a temporary table", anna, QStringLiteral("CREATE TEMP TABLE notizen (x INTEGER)"), kRefused);
    row("pupil creates a function", anna, QStringLiteral("CREATE FUNCTION eins() RETURNS INTEGER LANGUAGE sql AS 'SELECT 1'"),
        kRefused);
    row("pupil alters checks", anna, QStringLiteral("ALTER TABLE checks ADD COLUMN x INTEGER"), kRefused);
    row("pupil drops checks", anna, QStringLiteral("DROP TABLE checks"), kRefused);
    // The version has to stay readable through a function, because quobel_meta, refused above,
    // also holds the teacher's hash.
    row("pupil reads the version", anna, QStringLiteral("SELECT quobel_schema_version()"), QString::number(PracticeStore::kSchemaVersion));

    const QString cls = kClass.name;
    row("class reads checks", cls, QStringLiteral("SELECT count(*) FROM checks"), kRefused);
    row("class reads learners", cls, QStringLiteral("SELECT count(*) FROM learners"), kRefused);
    row("class reads quobel_meta", cls, QStringLiteral("SELECT count(*) FROM quobel_meta"), kRefused);
    row("class adds a check itself", cls, check.arg(QStringLiteral("klasse-direkt"), benId_), kRefused);
    row("class creates a temporary table", cls, QStringLiteral("CREATE TEMP TABLE notizen (x INTEGER)"), kRefused);
    // The alias n names both the function's result and its single column. The list covers all
    // logins: Anna's two names, Ben and the class login's own Carla.
    row("class lists the names", cls, QStringLiteral("SELECT string_agg(n, ',' ORDER BY n) FROM quobel_learner_names() n"),
        QStringLiteral("Anna Schmidt,Ben,Carla,anna"));

    const QString teacher = kTeacher.name;
    row("teacher reads every check", teacher, QStringLiteral("SELECT count(*) FROM checks"), QStringLiteral("5"));
    row("teacher creates a table", teacher, QStringLiteral("CREATE TABLE notizen (x INTEGER)"), kRefused);
    row("teacher alters checks", teacher, QStringLiteral("ALTER TABLE checks ADD COLUMN x INTEGER"), kRefused);

    // Expected to fail at the connection already, so no statement runs and there is no state to
    // compare.
    row("a login without a role reads", kStranger.name, QStringLiteral("SELECT count(*) FROM checks"),
        QStringLiteral("keine Verbindung"));
}

void ClassServerTest::eachLoginMayExactlyItsPart()
{
    QFETCH(QString, login);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // A name that is not one of the first three falls through to the stranger, so a table row for
    // another login needs a case here as well.
    const Login who = login == kAnna.name ? kAnna : login == kClass.name ? kClass : login == kTeacher.name ? kTeacher : kStranger;
    QString state;
    const QString outcome = runAs(as(who), sql, &state);
    // The server's own words follow the fixed start, and they are not the test's to pin down; so
    // only the beginning is compared.
    if (expected == QLatin1String("keine Verbindung"))
        QVERIFY2(outcome.startsWith(expected), qPrintable(outcome));
    else
        QCOMPARE(outcome, expected);
    // 42501 is PostgreSQL's insufficient_privilege, also given when a row policy rejects a new
    // row. A typing error in a statement would be refused with another state and fail here, where
    // it would otherwise look like a right well guarded.
    if (expected == kRefused)
        QCOMPARE(state, QStringLiteral("42501"));
}

void ClassServerTest::pupilsLoginKeepsItsOwnRecord()
{
    PracticeStore store;
    QVERIFY2(store.open(as(kAnna)).ok(), qPrintable(store.lastResult().message));
    QVERIFY(store.access() == PracticeStore::Access::Direct);
    // "ohne Namen" is the login's own row: no other login may write it.
    QCOMPARE(*store.learners(), (QStringList{QStringLiteral("anna"), QStringLiteral("Anna Schmidt")}));
    // Without an argument checks() gives all the login may see; with an empty name, only those
    // saved without one. That is three in all, one unnamed, and two for "Anna Schmidt". Ben's name
    // gives an empty list and no error.
    const auto own = store.checks();
    QVERIFY(own);
    QCOMPARE(own->size(), 3u);
    QCOMPARE(store.checks(QString())->size(), 1u);
    QCOMPARE(store.checks(QStringLiteral("Ben"))->size(), 0u);
    const auto named = store.checks(QStringLiteral("Anna Schmidt"));
    QCOMPARE(named->size(), 2u);
    QVERIFY(!named->at(0).record.repeat);
    QVERIFY(named->at(1).record.repeat);

    // Another login's name is not taken over; renaming is the teacher's.
    const StoreResult taken = store.addLearner(QStringLiteral("Ben"));
    QVERIFY(!taken.ok());
    QVERIFY2(taken.message.contains(QStringLiteral("andere Anmeldung")), qPrintable(taken.message));
    QVERIFY(!store.save({makeCheck(QStringLiteral("Ben"), 9)}).ok());
    const StoreResult renamed = store.renameLearner(QStringLiteral("Anna Schmidt"), QStringLiteral("Anna S."));
    QVERIFY(renamed.problem == StoreProblem::Denied);
    QVERIFY2(renamed.message.contains(QStringLiteral("kein Recht")), qPrintable(renamed.message));
    QVERIFY(!store.deleteLearner(QStringLiteral("Anna Schmidt")).ok());
    QVERIFY(!store.setTeacherPasswordHash(hashTeacherPassword(QStringLiteral("geraten-123"))).ok());
    // After all the refused attempts the count is unchanged: nothing was deleted, and the check
    // for "Ben" was not kept under another name.
    QCOMPARE(store.checks()->size(), 3u);

    // The other side of the same attempts: Ben still has his one name and his one check, and none
    // that Anna tried to add.
    PracticeStore ben;
    QVERIFY(ben.open(as(kBen)).ok());
    QCOMPARE(*ben.learners(), QStringList{QStringLiteral("Ben")});
    QCOMPARE(ben.checkCount(), 1);
}

void ClassServerTest::classLoginAddsChecksAndListsNamesOnly()
{
    PracticeStore store;
    QVERIFY2(store.open(as(kClass)).ok(), qPrintable(store.lastResult().message));
    QVERIFY(store.access() == PracticeStore::Access::Functions);
    QCOMPARE(store.schemaVersion(), PracticeStore::kSchemaVersion);
    // Kept in a variable so that the second save sends the very same uid; another makeCheck call
    // would not be sure to.
    const StoredCheck dora = makeCheck(QStringLiteral("Dora"), 6);
    // The check without a name ends up under "ohne Namen" here and not under the login's name as
    // with Anna, since this login stands for a whole class.
    QVERIFY2(store.save({dora, makeCheck(QStringLiteral("Emil"), 7), makeCheck(QString(), 8)}).ok(),
             qPrintable(store.lastResult().message));
    QVERIFY(store.save({dora}).ok());  // sent twice from a queue: kept once
    QVERIFY(store.addLearner(QStringLiteral("Fritz")).ok());
    const auto names = store.learners();
    QVERIFY(names);
    for (const char* name : {"Anna Schmidt", "Ben", "Carla", "Dora", "Emil", "Fritz", "ohne Namen"})
        QVERIFY2(names->contains(QLatin1String(name)), name);
    // No one's history through the class login.
    const auto history = store.checks(QStringLiteral("Dora"));
    // The result is empty as an optional, not a list with no checks: a screen must be able to tell
    // "may not read" from "has not practised". The count says it with -1.
    QVERIFY(!history);
    QVERIFY(store.lastResult().problem == StoreProblem::Denied);
    QCOMPARE(store.checkCount(), -1);
    QVERIFY(!store.renameLearner(QStringLiteral("Dora"), QStringLiteral("Doro")).ok());
    QVERIFY(!store.deleteLearner(QStringLiteral("Dora")).ok());
    // One check each for Dora, Emil and "ohne Namen". Had the repeated save been stored twice,
    // this would give 4. The owner counts, because the class login cannot.
    QCOMPARE(runAs(owner(), QStringLiteral("SELECT count(*) FROM checks c JOIN learners l ON l.id = c.learner_id "
                                           "WHERE l.name IN ('Dora', 'Emil', 'ohne Namen')")),
             QStringLiteral("3"));
}

void ClassServerTest::teachersLoginReadsAllAndChanges()
{
    PracticeStore store;
    QVERIFY2(store.open(as(kTeacher)).ok(), qPrintable(store.lastResult().message));
    QVERIFY(store.access() == PracticeStore::Access::Direct);
    // Taken from the server and not written as a number, because the class login's test has added
    // checks by now.
    const qint64 all = runAs(owner(), QStringLiteral("SELECT count(*) FROM checks")).toLongLong();
    QCOMPARE(store.checkCount(), all);
    QCOMPARE(store.checks(QStringLiteral("Anna Schmidt"))->size(), 2u);
    QCOMPARE(store.checks(QStringLiteral("Ben"))->size(), 1u);

    QVERIFY2(store.addLearner(QStringLiteral("Gerd")).ok(), qPrintable(store.lastResult().message));
    QVERIFY(store.save({makeCheck(QStringLiteral("Gerd"), 10)}).ok());
    QVERIFY2(store.renameLearner(QStringLiteral("Gerd"), QStringLiteral("Gerda")).ok(), qPrintable(store.lastResult().message));
    // Gerda's one check moves to Emil, who has one from the class login's test, so he has two
    // afterwards.
    QVERIFY2(store.mergeLearners(QStringLiteral("Gerda"), QStringLiteral("Emil")).ok(), qPrintable(store.lastResult().message));
    QCOMPARE(store.checks(QStringLiteral("Emil"))->size(), 2u);
    QVERIFY2(store.deleteLearner(QStringLiteral("Emil")).ok(), qPrintable(store.lastResult().message));
    QVERIFY(!store.learners()->contains(QStringLiteral("Emil")));
    // One check was added for Gerd and two went with Emil: all + 1 - 2 = all - 1. With the 8
    // checks there in the declared order, 7 remain.
    QCOMPARE(store.checkCount(), all - 1);

    // The teacher alone sets the password; every login checks it through the set-up's function.
    const QString hash = hashTeacherPassword(QStringLiteral("Kreide-Tafel-2024"));
    QVERIFY2(store.setTeacherPasswordHash(hash).ok(), qPrintable(store.lastResult().message));
    // One pupil and the class login, so that both the Direct and the Functions access are tried.
    for (const Login& login : {kAnna, kClass}) {
        PracticeStore other;
        QVERIFY(other.open(as(login)).ok());
        QCOMPARE(*other.teacherPasswordHash(), hash);
    }
}

void ClassServerTest::connectionIsEncryptedAndTheServerVerified()
{
    PracticeStore store;
    QVERIFY2(store.open(as(kAnna)).ok(), qPrintable(store.lastResult().message));
    QCOMPARE(store.isEncrypted(), std::optional<bool>(true));
    // The store's own answer is not enough: here the server is asked about the very connection the
    // query runs on.
    QCOMPARE(runAs(as(kAnna), QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")),
             QStringLiteral("true"));

    // Without a root certificate: encrypted all the same (sslmode require).
    StoreLocation unverified = as(kClass);
    // Without a root certificate there is nothing to check the server against, so the options fall
    // back to require: encrypted, but with neither issuer nor host name verified.
    unverified.rootCertificate.clear();
    QVERIFY(postgresOptions(unverified).contains(QStringLiteral("sslmode='require'")));
    QCOMPARE(runAs(unverified, QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")),
             QStringLiteral("true"));

    // The same server under a name its certificate does not carry.
    StoreLocation otherName = as(kAnna);
    // Reaches the same server as localhost, so only the name check can fail. Anna's root
    // certificate stays set, otherwise the name would not be looked at.
    otherName.host = QStringLiteral("127.0.0.1");
    PracticeStore refused;
    const StoreResult opened = refused.open(otherName);
    QVERIFY(opened.problem == StoreProblem::Denied);
    QVERIFY2(opened.message.contains(QStringLiteral("nennt einen anderen Rechner")), qPrintable(opened.message));
    QVERIFY(!refused.isOpen());
}

void ClassServerTest::serviceAndPasswordFileNeedNoKeyring()
{
    // What a school may already use: a service in pg_service.conf and a password file.
    QFile service(dir_.filePath(QStringLiteral("pg_service.conf")));
    QVERIFY(service.open(QIODevice::WriteOnly));
    // Written to the path PGSERVICEFILE was set to in initTestCase; under another name libpq would
    // not find it. User, TLS mode and root certificate all come from here.
    service.write(QStringLiteral("[quobel-4b]\nhost=localhost\nport=%1\ndbname=quobel\nuser=anna\nsslmode=verify-full\n"
                                 "sslrootcert=%2\n")
                      .arg(server_.port())
                      .arg(server_.rootCertificate())
                      .toUtf8());
    service.close();
    const QString passwords = dir_.filePath(QStringLiteral("passwoerter"));
    QFile file(passwords);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The libpq format is host:port:database:user:password, and an entry counts only when the
    // first four match the connection. The host must therefore be written as in the service.
    file.write(QStringLiteral("localhost:%1:quobel:anna:%2\n").arg(server_.port()).arg(kAnna.password).toUtf8());
    file.close();
    // On Unix, libpq ignores a password file that group or others may read; with wider rights the
    // login would fail for want of a password.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    StoreLocation at;
    at.engine = StoreLocation::Engine::PostgreSQL;
    at.service = QStringLiteral("quobel-4b");
    // Zero leaves the port to the service. A real number in the connection's options would take
    // precedence over the service's entry.
    at.port = 0;
    at.passwordFile = passwords;
    PracticeStore store;
    QVERIFY2(store.open(at).ok(), qPrintable(store.lastResult().message));
    QCOMPARE(store.isEncrypted(), std::optional<bool>(true));
    QCOMPARE(store.checks()->size(), 3u);
}

void ClassServerTest::clientCertificateNeedsNoPassword()
{
    // The server lets this login in by its certificate (pg_hba "cert"), with no password at all.
    const QString login = QLatin1String(ClassServer::kCertificateLogin);
    QVERIFY2(server_.psql(QLatin1String(ClassServer::kOwner), QLatin1String(ClassServer::kOwnerPassword),
                          {QStringLiteral("-c"), QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE quobel_schueler").arg(login)}),
             qPrintable(server_.error()));
    // Tried without the certificate first: only because this is refused does the later success
    // show that the certificate made the difference.
    StoreLocation at = server_.location(login, QString());
    PracticeStore refused;
    QVERIFY(!refused.open(at).ok());
    QVERIFY2(server_.makeClientCertificate(login, &at.clientCertificate, &at.clientKey), qPrintable(server_.error()));
    PracticeStore store;
    QVERIFY2(store.open(at).ok(), qPrintable(store.lastResult().message));
    QVERIFY(store.save({makeCheck(QStringLiteral("Carla K."), 11)}).ok());
    // Its own learner alone, though the database holds many by now: a login by certificate falls
    // under the same row limits as one by password.
    QCOMPARE(*store.learners(), QStringList{QStringLiteral("Carla K.")});
    QCOMPARE(store.isEncrypted(), std::optional<bool>(true));
}

void ClassServerTest::readsReconnectAfterTheServerRestarted()
{
    PracticeStore store;
    QVERIFY(store.open(as(kAnna)).ok());
    // A read before the stop makes sure the connection was in use, so the later reads meet a
    // broken connection and not one that was never opened.
    QVERIFY(store.learners());
    QVERIFY2(server_.stop(), qPrintable(server_.error()));
    QVERIFY2(server_.restart(), qPrintable(server_.error()));
    // The first read after the restart finds the old connection cut and opens a new one.
    const auto names = store.learners();
    QVERIFY2(names, qPrintable(store.lastResult().message));
    QCOMPARE(names->size(), 2);
    QCOMPARE(store.checks()->size(), 3u);
    QVERIFY(store.teacherPasswordHash());
}

void ClassServerTest::messagesNameTheCause_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("told");
    // The row's name is also the situation the test looks up, so it must match the comparisons
    // there letter for letter. A misspelt one would leave Anna's working location unchanged. The
    // text told is only a part of the message.
    const auto row = [](const char* name, StoreProblem problem, const QString& told) {
        QTest::newRow(name) << QString::fromLatin1(name) << static_cast<int>(problem) << told;
    };
    row("wrong password", StoreProblem::Denied, QStringLiteral("Benutzername oder Passwort stimmen nicht"));
    row("no password", StoreProblem::Denied, QStringLiteral("verlangt für „anna“ ein Passwort"));
    row("unknown login", StoreProblem::Denied, QStringLiteral("Benutzername oder Passwort stimmen nicht"));
    row("no right to the database", StoreProblem::Denied, QStringLiteral("kein Recht"));
    row("no right to change", StoreProblem::Denied, QStringLiteral("kein Recht"));
    row("no server", StoreProblem::Unreachable, QStringLiteral("ist nicht erreichbar"));
    row("plain connection", StoreProblem::Denied, QStringLiteral("nur verschlüsselte Verbindungen"));
    row("certificate of another name", StoreProblem::Denied, QStringLiteral("passen die Zertifikate nicht"));
    row("root certificate missing", StoreProblem::Denied, QStringLiteral("kann ein Zertifikat oder einen Schlüssel"));
    row("no such database", StoreProblem::NotSetUp, QStringLiteral("gibt es auf dem Server „localhost“ nicht"));
    row("schema not set up", StoreProblem::NotSetUp, QStringLiteral("noch nicht eingerichtet"));
    row("schema older", StoreProblem::NotSetUp, QStringLiteral("ältere Version (2)"));
    row("schema newer", StoreProblem::Newer, QStringLiteral("neueren Version von Quobel (Version 99"));
    // The database alt lets only pupils read the version. The teacher cannot, so the message
    // speaks of the login and not of an older version.
    row("set-up file not run", StoreProblem::NotSetUp, QStringLiteral("für die Anmeldung „weber“ noch nicht eingerichtet"));
    row("not our tables", StoreProblem::NotOurs, QStringLiteral("Tabellen eines anderen Programms"));
}

void ClassServerTest::messagesNameTheCause()
{
    QFETCH(QString, situation);
    QFETCH(int, problem);
    QFETCH(QString, told);
    // The function runs once for every row. Without the static flag the second row would try to
    // create the databases again, which PostgreSQL refuses.
    static bool prepared = false;
    if (!prepared) {
        // A database nobody set up, one of the program's older schema, another program's.
        QVERIFY(server_.superuser(QStringLiteral("CREATE DATABASE leer")));
        QVERIFY(server_.superuser(QStringLiteral("CREATE DATABASE alt OWNER quobel")));
        PracticeStore old;
        QVERIFY(old.open(owner(QStringLiteral("alt")), 2).ok());
        // Pupils may read the version there, as an older set-up file allowed.
        QVERIFY(server_.superuser(QStringLiteral("GRANT SELECT ON quobel_meta TO quobel_schueler"), QStringLiteral("alt")));
        QVERIFY(server_.superuser(QStringLiteral("CREATE DATABASE neu OWNER quobel")));
        // Set up at the current version and then raised to 99, as if a later program had migrated
        // it. Anna needs the right to read the number, or the store could not tell her that the
        // schema is newer.
        PracticeStore future;
        QVERIFY(future.open(owner(QStringLiteral("neu"))).ok());
        QVERIFY(server_.superuser(QStringLiteral("UPDATE quobel_meta SET value = '99' WHERE key = 'schema_version'; "
                                                 "GRANT SELECT ON quobel_meta TO quobel_schueler"),
                                  QStringLiteral("neu")));
        prepared = true;
    }
    // Each situation starts from Anna's working login and spoils one thing, or swaps the login or
    // the database.
    StoreLocation at = as(kAnna);
    bool change = false;
    if (situation == QLatin1String("wrong password"))
        at.password = QStringLiteral("falsch");
    else if (situation == QLatin1String("no password"))
        at.password.clear();
    else if (situation == QLatin1String("unknown login"))
        at.user = QStringLiteral("niemand");
    else if (situation == QLatin1String("no right to the database"))
        at = as(kStranger);
    else if (situation == QLatin1String("no right to change"))
        change = true;
    else if (situation == QLatin1String("no server"))
        at.port = freePort();
    else if (situation == QLatin1String("plain connection"))
        at.sslMode = QStringLiteral("disable");
    else if (situation == QLatin1String("certificate of another name"))
        at.host = QStringLiteral("127.0.0.1");
    else if (situation == QLatin1String("root certificate missing"))
        at.rootCertificate = dir_.filePath(QStringLiteral("fehlt.pem"));
    else if (situation == QLatin1String("no such database"))
        at.database = QStringLiteral("gibtsnicht");
    else if (situation == QLatin1String("schema not set up"))
        at.database = QStringLiteral("leer");
    else if (situation == QLatin1String("schema older"))
        at.database = QStringLiteral("alt");
    else if (situation == QLatin1String("schema newer"))
        at.database = QStringLiteral("neu");
    else if (situation == QLatin1String("set-up file not run"))
        at = as(kTeacher, QStringLiteral("alt"));
    else if (situation == QLatin1String("not our tables"))
        at = owner(QStringLiteral("fremd"));

    PracticeStore store;
    StoreResult result = store.open(at);
    // Here opening must succeed; the result to judge is that of the deletion, which a pupil's
    // login may not do.
    if (change) {
        QVERIFY(result.ok());
        result = store.deleteLearner(QStringLiteral("Anna Schmidt"));
    }
    QCOMPARE(static_cast<int>(result.problem), problem);
    QVERIFY2(result.message.contains(told), qPrintable(result.message));
    // A pupil's login never made anything where nothing was set up.
    if (situation == QLatin1String("schema not set up"))
        QCOMPARE(runAs(owner(QStringLiteral("leer")), QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")),
                 QStringLiteral("0"));
    // The refused open must not have migrated the schema either, so the number is still the 2 it
    // was prepared with.
    if (situation == QLatin1String("schema older"))
        QCOMPARE(runAs(owner(QStringLiteral("alt")), QStringLiteral("SELECT value FROM quobel_meta WHERE key = 'schema_version'")),
                 QStringLiteral("2"));
}

// Needs no display, but still creates the QCoreApplication that Qt wants before it loads the SQL
// drivers.
QTEST_GUILESS_MAIN(ClassServerTest)
#include "tst_classserver.moc"
