// Guards the kept practice: the same store on SQLite and on a PostgreSQL server of the test's own, its migrations, and bad situations that lose nothing and say so in German.

#include "lernhilfe/storethread.h"
#include "lernhilfe/practicestore.h"
#include "lernhilfe/teacherpassword.h"
#include "storefixture.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace quobel;
using namespace quobel::test;
using Engine = StoreLocation::Engine;

namespace {

// The SHA-256 of the whole file, so that two calls tell whether a byte changed in between. A file
// that cannot be opened gives an empty array instead of a hash.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Counts through a connection of its own, so the number is what the database holds and not what
// another store object remembers. A failed open gives -1, which cannot pass for an empty store's
// 0.
qint64 countAt(const StoreLocation& at)
{
    PracticeStore store;
    if (!store.open(at).ok())
        return -1;
    return store.checkCount();
}

} // namespace

// Tests that run on both engines take an "engine" column from addEngineRows() and a fresh location
// for each row, so no test finds checks left by another. The tests of damaged files, full disks
// and folder rights are about SQLite files and skip themselves when that engine is not wanted.
class PracticeStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsChecksAndLearners_data() { addEngineRows(); }
    void keepsChecksAndLearners();
    void migratesOlderSchemaForward_data() { addEngineRows(); }
    void migratesOlderSchemaForward();
    void version3ChecksGainKindsModeAndRound_data() { addEngineRows(); }
    void version3ChecksGainKindsModeAndRound();
    void newerSchemaIsLeftAlone_data() { addEngineRows(); }
    void newerSchemaIsLeftAlone();
    void badSituationLosesNothing_data();
    void badSituationLosesNothing();
    void damagedFileIsKeptAside();
    void damagedFileStaysWithAJournalThatCannotMove();
    void fullDiskLosesNothing();
    void readOnlyFolderIsTold();
    void teacherPasswordIsKeptAsSaltedHashOnly_data() { addEngineRows(); }
    void teacherPasswordIsKeptAsSaltedHashOnly();
    void networkSharesAreTold_data();
    void networkSharesAreTold();

private:
    StoreLocation freshLocation(Engine engine) { return stores_.fresh(engine); }

    // Must stay the first of these members: server_ and dir_ are references into it, and members
    // are initialised in the order of their declaration.
    TestStores stores_;
    TestPostgres& server_ = stores_.server;
    QTemporaryDir& dir_ = stores_.dir;
};

// When this fails, Qt Test runs none of the test functions, so they can rely on the stores being
// up.
void PracticeStoreTest::initTestCase()
{
    QVERIFY2(stores_.start(), qPrintable(stores_.error()));
}

void PracticeStoreTest::keepsChecksAndLearners()
{
    QFETCH(Engine, engine);
    const StoreLocation at = freshLocation(engine);
    PracticeStore store;
    QVERIFY2(store.open(at).ok(), qPrintable(store.lastResult().message));
    QCOMPARE(store.schemaVersion(), PracticeStore::kSchemaVersion);

    // Five checks under four names, one of them the empty name. The spellings are chosen for the
    // sorting below: by plain character codes "Zoe" would come before "anna", and "Özlem" after
    // both.
    const std::vector<StoredCheck> written{makeCheck(QStringLiteral("Zoe"), 1), makeCheck(QStringLiteral("Özlem"), 2),
                                           makeCheck(QStringLiteral("anna"), 3), makeCheck(QString(), 4),
                                           makeCheck(QStringLiteral("Özlem"), 5)};
    QVERIFY(store.save(written).ok());
    // A check sent again (from a computer's queue) is kept once.
    QVERIFY(store.save({written[1]}).ok());
    // Six checks were handed over, but written[1] came twice with the same uid, so five remain.
    QCOMPARE(store.checkCount(), 5);

    // German order: umlauts beside their vowel, case aside; "ohne Namen" for no name.
    QCOMPARE(*store.learners(), (QStringList{QStringLiteral("anna"), QStringLiteral("ohne Namen"),
                                             QStringLiteral("Özlem"), QStringLiteral("Zoe")}));
    const auto ozlem = store.checks(QStringLiteral("Özlem"));
    QVERIFY(ozlem);
    QCOMPARE(ozlem->size(), 2u);
    // Özlem's checks are written[1] and written[4]; the second one read back has to be written[4],
    // so the order of the answer is tested too.
    const StoredCheck& back = ozlem->at(1);
    QCOMPARE(back.uid, written[4].uid);
    QCOMPARE(back.at, written[4].at);
    // QDateTime compares moments, so 10:00 at UTC+2 equals 08:00 UTC and the line above would pass
    // with the offset lost. The 7200 seconds, two hours, are therefore checked on their own.
    QCOMPARE(back.at.offsetFromUtc(), 7200);
    QCOMPARE(back.record.level, written[4].record.level);
    QCOMPARE(back.record.due, written[4].record.due);
    QCOMPARE(back.record.given, written[4].record.given);
    QCOMPARE(back.record.inHand, written[4].record.inHand);
    QVERIFY(back.record.pieces == written[4].record.pieces);
    QVERIFY(back.record.verdict == written[4].record.verdict);
    QCOMPARE(back.record.difference, written[4].record.difference);
    // An empty name asks for the checks made without one, while std::nullopt, used below, asks for
    // every learner's.
    QCOMPARE(store.checks(QString())->size(), 1u);  // "ohne Namen"
    // A span of days, both ends included.
    QCOMPARE(store.checks(std::nullopt, QDate(2024, 5, 17), QDate(2024, 5, 17))->size(), 5u);
    // The null end date leaves the span open. From 18 May on there is nothing, because the five
    // checks all fall on the 17th.
    QCOMPARE(store.checks(std::nullopt, QDate(2024, 5, 18), QDate())->size(), 0u);

    // The teacher's changes.
    const StoreResult taken = store.renameLearner(QStringLiteral("anna"), QStringLiteral("Zoe"));
    QVERIFY(!taken.ok());
    QVERIFY2(taken.message.contains(QStringLiteral("gibt es schon")), qPrintable(taken.message));
    // The new name differs from the old one in case alone, and the learner's own old name must not
    // count as taken.
    QVERIFY(store.renameLearner(QStringLiteral("anna"), QStringLiteral("Anna")).ok());
    QVERIFY(store.mergeLearners(QStringLiteral("Özlem"), QStringLiteral("Anna")).ok());
    // Anna's own check and the two from Özlem. The merge also takes Özlem off the list of
    // learners, as the comparison further down shows.
    QCOMPARE(store.checks(QStringLiteral("Anna"))->size(), 3u);
    QVERIFY(store.deleteLearner(QStringLiteral("Zoe")).ok());
    QCOMPARE(*store.learners(), (QStringList{QStringLiteral("Anna"), QStringLiteral("ohne Namen")}));
    // Deleting Zoe took her one check along: 5 - 1 = 4, three of Anna's and the one without a
    // name.
    QCOMPARE(store.checkCount(), 4);
}

void PracticeStoreTest::migratesOlderSchemaForward()
{
    QFETCH(Engine, engine);
    const StoreLocation at = freshLocation(engine);
    {
        // The second argument stops the schema at version 1, which gives a database as an older
        // program would leave it. The block ends before the next open, so the old connection is
        // gone by the time the migration runs.
        PracticeStore old;
        QVERIFY(old.open(at, 1).ok());
        QCOMPARE(old.schemaVersion(), 1);
        QVERIFY(old.save({makeCheck(QStringLiteral("Anna"), 1)}).ok());
    }
    PracticeStore store;
    QVERIFY2(store.open(at).ok(), qPrintable(store.lastResult().message));
    QCOMPARE(store.schemaVersion(), PracticeStore::kSchemaVersion);
    QCOMPARE(store.checks(QStringLiteral("Anna"))->size(), 1u);
    // A migrated store has to take new checks as well as show the old one.
    QVERIFY(store.save({makeCheck(QStringLiteral("Anna"), 2)}).ok());
    QCOMPARE(store.checkCount(), 2);
}

void PracticeStoreTest::version3ChecksGainKindsModeAndRound()
{
    QFETCH(Engine, engine);
    const StoreLocation at = freshLocation(engine);
    const StoredCheck before = makeCheck(QStringLiteral("Anna"), 1);
    // Worked out here from the same two amounts that the old check is saved with, as the value the
    // migration has to arrive at.
    const KindSet beforeKinds = kindsOf(before.record.due, before.record.given);
    QVERIFY(!beforeKinds.empty());  // so that kinds read from the amounts can be told from none
    {
        PracticeStore old;
        QVERIFY(old.open(at, 3).ok());
        QCOMPARE(old.schemaVersion(), 3);
        QVERIFY(old.save({before}).ok());
    }
    PracticeStore store;
    QVERIFY2(store.open(at).ok(), qPrintable(store.lastResult().message));
    // The number is written out, not taken from kSchemaVersion: a later schema version fails here,
    // and whoever adds it has to look at what this test expects of the step from 3 to 4.
    QCOMPARE(store.schemaVersion(), 4);
    // Kept as they were made, even kinds that the amounts would not give.
    StoredCheck made = makeCheck(QStringLiteral("Anna"), 2);
    made.record.kinds = KindSet{ExerciseKind::FiveOrZeroCents};
    made.record.modes = {true, true};
    made.record.round = "runde-1";
    made.record.answerMs = 8250;
    // Differs from the check above in having one mode of the two, no round and no answer time, so
    // a mix-up of the two modes or a value carried over from the neighbouring row would show.
    StoredCheck plain = makeCheck(QStringLiteral("Anna"), 3);
    plain.record.modes = {false, true};
    QVERIFY(store.save({made, plain}).ok());

    const auto kept = store.checks(QStringLiteral("Anna"));
    QVERIFY(kept);
    QCOMPARE(kept->size(), 3u);
    // The check of version 3: its kinds from its amounts, made plainly, in no round.
    QCOMPARE(kept->at(0).uid, before.uid);
    QCOMPARE(kept->at(0).record.kinds.bits(), beforeKinds.bits());
    QVERIFY(!kept->at(0).record.modes.any());
    QVERIFY(kept->at(0).record.round.empty());
    // -1 stands for a check whose answer was not timed; the migrated check and the plain one below
    // both have it.
    QCOMPARE(kept->at(0).record.answerMs, -1);
    QCOMPARE(kept->at(1).record.kinds.bits(), made.record.kinds.bits());
    QVERIFY(kept->at(1).record.modes == made.record.modes);
    QCOMPARE(kept->at(1).record.round, std::string("runde-1"));
    QCOMPARE(kept->at(1).record.answerMs, 8250);
    // Kinds are worked out from the amounts for checks that come from version 3. This one was
    // saved after the migration without kinds, and it stays without them.
    QCOMPARE(kept->at(2).record.kinds.bits(), 0);
    QVERIFY(kept->at(2).record.modes == plain.record.modes);
    QVERIFY(kept->at(2).record.round.empty());
    QCOMPARE(kept->at(2).record.answerMs, -1);
}

void PracticeStoreTest::newerSchemaIsLeftAlone()
{
    QFETCH(Engine, engine);
    const StoreLocation at = freshLocation(engine);
    {
        PracticeStore store;
        QVERIFY(store.open(at).ok());
        QVERIFY(store.save({makeCheck(QStringLiteral("Anna"), 1)}).ok());
    }
    // Stands in for a newer program: the stored version is raised to 99 by hand, past
    // PracticeStore's back, while the tables stay as they are.
    const QString future = QStringLiteral("UPDATE quobel_meta SET value = '99' WHERE key = 'schema_version'");
    if (engine == Engine::SQLite) {
        {
            // The inner block ends the life of db before removeDatabase() is called; Qt warns of a
            // connection still in use when a QSqlDatabase object for it is left.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("future"));
            db.setDatabaseName(at.file);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(future));
            // Brings the update from the write-ahead log into the main file and empties the log.
            // Left in the log, it could be written into the file by a later connection, and the
            // hashes would differ although the store had changed nothing.
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("future"));
    } else {
        QVERIFY(server_.exec(at.database, future));
    }
    // Taken after the version was raised and before the store opens the file, so a difference at
    // the end comes from the refused open or the refused save. PostgreSQL has no file here to
    // compare.
    const QByteArray before = engine == Engine::SQLite ? fileHash(at.file) : QByteArray();

    PracticeStore store;
    const StoreResult opened = store.open(at);
    QVERIFY(opened.problem == StoreProblem::Newer);
    QVERIFY2(opened.message.contains(QStringLiteral("neueren Version von Quobel")), qPrintable(opened.message));
    QVERIFY(!store.isOpen());
    QVERIFY(!store.save({makeCheck(QStringLiteral("Anna"), 2)}).ok());
    if (engine == Engine::SQLite)
        QCOMPARE(fileHash(at.file), before);
}

// "told" is a piece of the German message that the user must be shown. The row with the server
// gone exists for PostgreSQL alone, as an SQLite file has no server to stop.
void PracticeStoreTest::badSituationLosesNothing_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("told");
    const QString busy = QStringLiteral("von einem anderen Programm benutzt");
    if (engineWanted(Engine::SQLite))
        QTest::newRow("sqlite, locked by another connection") << Engine::SQLite << QStringLiteral("locked") << busy;
    if (engineWanted(Engine::PostgreSQL)) {
        QTest::newRow("postgresql, locked by another connection") << Engine::PostgreSQL << QStringLiteral("locked") << busy;
        QTest::newRow("postgresql, server gone") << Engine::PostgreSQL << QStringLiteral("gone")
                                                 << QStringLiteral("ist nicht erreichbar");
    }
}

// Three checks are saved while all is well, two more while the store cannot take them. The keeper
// must report the problem, hold the two, and deliver them by its own retries once the obstacle is
// gone.
void PracticeStoreTest::badSituationLosesNothing()
{
    QFETCH(Engine, engine);
    QFETCH(QString, situation);
    QFETCH(QString, told);
    const StoreLocation at = freshLocation(engine);
    // The number in the name gives each row a journal of its own, so no checks waiting from
    // another row are picked up.
    const QString journal = dir_.filePath(QStringLiteral("wartend%1.journal").arg(stores_.count()));
    StoreThread keeper(at, journal);
    keeper.setRetryInterval(100);
    QSignalSpy problems(&keeper, &StoreThread::problem);
    for (int n = 1; n <= 3; ++n)
        keeper.save(makeCheck(QStringLiteral("Anna"), n));
    // tried() ends once saving has been attempted, whether it worked or not; that the three checks
    // arrived is shown by the empty queue on the next line.
    keeper.tried().waitForFinished();
    QCOMPARE(keeper.waiting(), 0);

    // Also remembers which situation was made: set, the lock has to be released further down;
    // null, the server has to be restarted.
    std::unique_ptr<HeldWriteLock> lock;
    if (situation == QLatin1String("locked")) {
        lock = std::make_unique<HeldWriteLock>(at);
        QVERIFY(lock->held());
    } else {
        QVERIFY2(server_.stop(), qPrintable(server_.error()));
    }
    keeper.save(makeCheck(QStringLiteral("Anna"), 4));
    keeper.save(makeCheck(QStringLiteral("Ben"), 5));
    QTRY_VERIFY_WITH_TIMEOUT(!problems.isEmpty(), 20000);
    const QString message = problems.first().first().toString();
    QVERIFY2(message.contains(told), qPrintable(message));
    // The failed attempt must leave both checks in the queue, the one for Anna and the one for
    // Ben.
    QCOMPARE(keeper.waiting(), 2);

    if (lock)
        lock->release();
    else
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
    // No further save is made here to set things going; the queue has to empty through the retries
    // every 100 ms.
    QTRY_COMPARE_WITH_TIMEOUT(keeper.waiting(), 0, 30000);
    // 3 + 2 = 5, asked once through the keeper and once through a separate connection. Fewer would
    // mean a lost check, more would mean one kept twice by a retry.
    QCOMPARE(keeper.ask([](PracticeStore& s) { return s.checkCount(); }).result(), 5);
    QCOMPARE(countAt(at), 5);
}

void PracticeStoreTest::damagedFileIsKeptAside()
{
    if (!engineWanted(Engine::SQLite))
        QSKIP("an SQLite file only");
    StoreLocation at = freshLocation(Engine::SQLite);
    // The store has not been opened yet, so the folder for the damaged file has to be made here.
    QVERIFY(QDir().mkpath(QFileInfo(at.file).absolutePath()));
    QByteArray garbage;
    // Gives 0, 37, 74, 111, 148, 185, 222, 8 and so on: a fixed pattern that does not begin with
    // SQLite's header and is the same on each run, so it can be compared byte for byte later.
    for (int i = 0; i < 4096; ++i)
        garbage.append(static_cast<char>((i * 37) % 251));
    {
        QFile file(at.file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    PracticeStore store;
    const StoreResult opened = store.open(at);
    // Damaged is reported although the store is open and usable: the user has to learn that the
    // earlier practice was set aside.
    QVERIFY(opened.problem == StoreProblem::Damaged);
    QVERIFY(store.isOpen());
    const QString aside = store.keptAside();
    QVERIFY(aside.startsWith(at.file + QStringLiteral(".beschaedigt-")));
    QVERIFY2(opened.message.contains(QStringLiteral("war beschädigt")) && opened.message.contains(aside),
             qPrintable(opened.message));
    // Kept as it was, under the new name; the new file takes the checks.
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), garbage);
    QVERIFY(store.save({makeCheck(QStringLiteral("Anna"), 1)}).ok());
    // Closed first, so that the count comes from opening the new file under the old name once
    // more.
    store.close();
    QCOMPARE(countAt(at), 1);
}

void PracticeStoreTest::damagedFileStaysWithAJournalThatCannotMove()
{
    if (!engineWanted(Engine::SQLite))
        QSKIP("an SQLite file only");
    if (unprivilegedPrefix().isEmpty())
        QSKIP("needs root, to run the program as another user");
    // In a folder with the sticky bit a user may rename only their own files: the program's
    // user owns the damaged file, but its write-ahead log belongs to someone else and cannot be
    // moved. Left behind, that log would break the new database made under the old name.
    const StoreLocation at = freshLocation(Engine::SQLite);
    const QString folder = QFileInfo(at.file).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    // QTemporaryDir makes its folder for the owner alone; without the right to pass through it,
    // the other user could not reach the database's folder at all.
    QVERIFY(QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFileDevice::ExeOther));
    QVERIFY(chmod(QFile::encodeName(folder).constData(), 01777) == 0);
    const QByteArray garbage(4096, '\x5a');
    const QByteArray journalBytes(512, '\x17');
    for (const auto& [path, bytes] : {std::pair{at.file, garbage}, std::pair{at.file + QStringLiteral("-wal"), journalBytes}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Readable and writable by the program, as a journal must be, but not its own.
    QVERIFY(chmod(QFile::encodeName(at.file + QStringLiteral("-wal")).constData(), 0666) == 0);
    // The database alone changes owner. The log beside it stays with the user running the test,
    // and this difference is what lets one file be renamed and not the other.
    QVERIFY(giveToUnprivileged(at.file));

    QProcess writer;
    QStringList command = unprivilegedPrefix();
    command << storeWriter() << writerArguments(at) << QStringLiteral("1") << QStringLiteral("Anna");
    // takeFirst() gives the program and takes it off the list; start() gets the list by reference
    // and so sees just the arguments that remain.
    writer.start(command.takeFirst(), command);
    QVERIFY(writer.waitForFinished(60000));
    const QString told = QString::fromUtf8(writer.readAllStandardOutput());
    QVERIFY2(told.contains(QStringLiteral("beschädigt")), qPrintable(told));
    // The damaged file is where it was, beside its journal; nothing was made in its place.
    QFile kept(at.file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), garbage);
    QFile journal(at.file + QStringLiteral("-wal"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QCOMPARE(journal.readAll(), journalBytes);
    // The database and its log: a third file would be a copy set aside or a new database begun.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
}

void PracticeStoreTest::fullDiskLosesNothing()
{
    if (!engineWanted(Engine::SQLite))
        QSKIP("an SQLite file only");
    // A limit on the file's pages stands in for a full disk: SQLite answers both alike.
    StoreLocation at = freshLocation(Engine::SQLite);
    at.maxPages = 12;
    PracticeStore store;
    QVERIFY(store.open(at).ok());
    StoreResult result;
    int written = 0;
    std::vector<StoredCheck> failed;
    // Ends at the first save that fails. The 5000 is a bound for the case that the page limit has
    // no effect; the result is then still ok and the check for Full below fails, instead of the
    // loop running on.
    for (int n = 1; n <= 5000 && result.ok(); ++n) {
        std::vector<StoredCheck> batch{makeCheck(QStringLiteral("Anna"), n)};
        result = store.save(batch);
        if (result.ok())
            ++written;
        else
            failed = batch;
    }
    QVERIFY(result.problem == StoreProblem::Full);
    QVERIFY2(result.message.contains(QStringLiteral("ist voll")), qPrintable(result.message));
    QCOMPARE(store.checkCount(), written);  // the failed check left nothing half written

    at.maxPages = 0;  // room again
    // Opens the same store object again, now from a location without the limit, and the check that
    // was turned away is saved after all.
    QVERIFY(store.open(at).ok());
    QVERIFY(store.save(failed).ok());
    QCOMPARE(store.checkCount(), written + 1);
}

void PracticeStoreTest::readOnlyFolderIsTold()
{
    if (!engineWanted(Engine::SQLite))
        QSKIP("an SQLite file only");
    // Root may write everywhere, so the writer runs as an unprivileged user there.
    const StoreLocation at = freshLocation(Engine::SQLite);
    const QString folder = QFileInfo(at.file).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    // Reading and entering for everyone, writing for nobody, the owner included. The folder is
    // still empty, so the program would have to create the database file and cannot.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFileDevice::ExeOther));
    QProcess writer;
    // The prefix is empty where the test does not run as root. The writer is then itself the first
    // entry and runs as the current user, whom the folder's missing write permission stops just as
    // well.
    QStringList command = unprivilegedPrefix();
    command << storeWriter() << writerArguments(at) << QStringLiteral("1") << QStringLiteral("Anna");
    writer.start(command.takeFirst(), command);
    QVERIFY(writer.waitForFinished(60000));
    const QString out = QString::fromUtf8(writer.readAllStandardOutput());
    // Two pieces of the message are looked for, leaving out what stands between them. The writer's
    // error output is added so that a writer that did not start can be told from a wrong message.
    QVERIFY2(out.contains(QStringLiteral("darf die Übungsdatenbank")) && out.contains(QStringLiteral("nicht schreiben")),
             qPrintable(out + QString::fromLocal8Bit(writer.readAllStandardError())));
    QCOMPARE(writer.exitCode(), 1);
    QVERIFY(QDir(folder).isEmpty());
}

void PracticeStoreTest::teacherPasswordIsKeptAsSaltedHashOnly()
{
    QFETCH(Engine, engine);
    const StoreLocation at = freshLocation(engine);
    PracticeStore store;
    QVERIFY(store.open(at).ok());
    // No password set: nothing opens the overview, not even an empty password.
    QCOMPARE(*store.teacherPasswordHash(), QString());
    QVERIFY(!teacherPasswordMatches(QString(), *store.teacherPasswordHash()));

    const QString password = QStringLiteral("Kreide-Tafel-2024");
    // The hash is an encoded Argon2id string that names its method and carries its salt, which is
    // why teacherPasswordMatches() needs nothing but the password and this string.
    const QString hash = hashTeacherPassword(password);
    QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(store.setTeacherPasswordHash(hash).ok());
    QCOMPARE(*store.teacherPasswordHash(), hash);
    QVERIFY(teacherPasswordMatches(password, hash));
    QVERIFY(!teacherPasswordMatches(QStringLiteral("kreide-tafel-2024"), hash));
    QVERIFY(!teacherPasswordMatches(QString(), hash));
    // Salted: the same password hashes differently every time.
    QVERIFY(hashTeacherPassword(password) != hash);
    QVERIFY(!hash.contains(password));
    if (engine == Engine::SQLite) {
        // Closed before the files are read, so what the connection still had to write is on the
        // disk. Each file in the folder is searched, so a log left beside the database would be
        // covered too.
        store.close();
        for (const QString& file : QDir(QFileInfo(at.file).absolutePath()).entryList(QDir::Files)) {
            QFile f(QFileInfo(at.file).absoluteDir().filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(!bytes.contains(password.toUtf8()), qPrintable(file));
        }
    }
}

void PracticeStoreTest::networkSharesAreTold_data()
{
    // The types are written as Linux names them in its list of mounts, which is why sshfs appears
    // with "fuse." before it.
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("remote");
    for (const char* t : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p"})
        QTest::newRow(t) << QByteArray(t) << true;
    for (const char* t : {"ext4", "btrfs", "xfs", "tmpfs", "overlay", "vfat"})
        QTest::newRow(t) << QByteArray(t) << false;
}

void PracticeStoreTest::networkSharesAreTold()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, remote);
    QCOMPARE(isNetworkFileSystem(type), remote);
}

// Needs no display, as nothing here makes a window, but still has the application object and event
// loop that the keeper's signals and the QTRY waits depend on.
QTEST_GUILESS_MAIN(PracticeStoreTest)
#include "tst_practicestore.moc"
