// Guards that no check is ever lost: each goes through the journal to the store, on SQLite and on a PostgreSQL server of the test's own, whatever the trouble (refused, busy, read-only, full, damaged, network share, server gone, schema too new, a damaged journal, a check the store keeps refusing), every check lands exactly once, a program killed in the middle loses none it judged, and the keeper answers at once while its thread is held.

#include "lernhilfe/journal.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/practicestore.h"
#include "storefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <memory>

using namespace quobel;
using namespace quobel::test;
using Engine = StoreLocation::Engine;

namespace {

enum class Trouble {
    Busy,               // another program holds the store for a while
    FolderNotWritable,  // the store's folder cannot be made
    Full,               // no room in the file
    DamagedFile,        // the file is no database
    NewerSchema,        // a newer program's schema
    NetworkShare,       // the file lies on a share and another program holds it
    LoginRefused,       // the server does not let the login in
    RightRefused,       // the login has no rights on the tables
    ReadOnlyServer,     // the database takes no writes
    ServerStopped,      // the server stops in the middle of a series and starts again
    StuckCheck,         // the store refuses one check, again and again
    DamagedJournal,     // the journal holds a damaged line and a torn last one
    CutRewrite,         // a rewrite of the journal was cut short: its safety copy holds the checks
};

// A store's owner, where a test logs in as another role.
StoreLocation asOwner(StoreLocation at, const StoreLocation& owner)
{
    at.user = owner.user;
    return at;
}

// How often each uid is in the store.
QMap<QString, int> uidsAt(const StoreLocation& at)
{
    QMap<QString, int> uids;
    PracticeStore store;
    const StoreResult opened = store.open(at);
    if (!opened.ok())
        qWarning("%s", qPrintable(opened.message));
    if (const auto kept = store.checks())
        for (const StoredCheck& c : *kept)
            ++uids[c.uid];
    return uids;
}

// The store's checks by amount due (makeCheck gives check n the amount 1000 + n).
QMap<qint64, int> dueAmountsAt(const StoreLocation& at)
{
    QMap<qint64, int> amounts;
    PracticeStore store;
    store.open(at);
    if (const auto kept = store.checks())
        for (const StoredCheck& c : *kept)
            ++amounts[c.record.due];
    return amounts;
}

// The numbers after "gespeichert " in what a writer printed.
int lastReported(const QByteArray& out)
{
    int reported = 0;
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("gespeichert "))
            reported = line.mid(12).toInt();
    return reported;
}

} // namespace

Q_DECLARE_METATYPE(Trouble)
Q_DECLARE_METATYPE(quobel::StoreProblem)

class JournalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { setFileSystemTypeProbe({}); }
    void journalKeepsEveryField_data();
    void journalKeepsEveryField();
    void lineOfAnOlderProgramStillLoads();
    void nothingIsLost_data();
    void nothingIsLost();
    void readOnlyStoreLosesNothing();
    void networkShareHomeFolder();
    void killedProgramLosesNoJudgedCheck_data();
    void killedProgramLosesNoJudgedCheck();
    void twoProgramsShareOneJournal();
    void olderProgramsQueueIsTakenOver_data() { addEngineRows(); }
    void olderProgramsQueueIsTakenOver();
    void keeperAnswersAtOnceWhileItsThreadIsHeld_data() { addEngineRows(); }
    void keeperAnswersAtOnceWhileItsThreadIsHeld();

private:
    QString freshJournal() { return stores_.dir.filePath(QStringLiteral("wartend%1.journal").arg(++journals_)); }

    TestStores stores_;
    TestPostgres& server_ = stores_.server;
    int journals_ = 0;
};

void JournalTest::initTestCase()
{
    QVERIFY2(stores_.start(), qPrintable(stores_.error()));
}

void JournalTest::journalKeepsEveryField_data()
{
    QTest::addColumn<QString>("learner");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("kinds");
    QTest::addColumn<int>("modes");
    QTest::addColumn<QString>("round");
    QTest::newRow("no name, summer time") << QString() << 7200 << false << 0 << 0 << QString();
    QTest::newRow("umlauts, a repeat") << QStringLiteral("Jürgen Öztürk") << 3600 << true << 0b10110 << 1 << QString();
    QTest::newRow("tab, newline and quotes in the name") << QStringLiteral("A\tB\n\"C\"") << -18000 << false << 0b11111
                                                         << 3 << QStringLiteral("runde-1");
}

void JournalTest::journalKeepsEveryField()
{
    QFETCH(QString, learner);
    QFETCH(int, offset);
    QFETCH(bool, repeat);
    QFETCH(int, kinds);
    QFETCH(int, modes);
    QFETCH(QString, round);
    StoredCheck c = makeCheck(learner, 7);
    c.record.kinds = KindSet::fromBits(static_cast<std::uint8_t>(kinds));
    c.record.modes = PracticeModes::fromBits(modes);
    c.record.round = round.toStdString();
    c.record.answerMs = round.isEmpty() ? -1 : 12345;
    c.at = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 123), Qt::OffsetFromUTC, offset);
    c.record.repeat = repeat;
    c.record.pieces.count[0] = 3;
    c.record.pieces.count[14] = 1;
    c.record.verdict = Verdict::TooLittle;
    c.record.due = 987654321;
    const QString file = freshJournal();
    {
        Journal journal(file);
        QVERIFY(journal.open().error.isEmpty());
        QVERIFY(journal.append({c}));
    }
    Journal journal(file);
    const Journal::Opened opened = journal.open();
    QCOMPARE(opened.waiting.size(), 1u);
    const StoredCheck& back = opened.waiting.front();
    QCOMPARE(back.uid, c.uid);
    QCOMPARE(back.learner, learner);
    QCOMPARE(back.at, c.at);
    QCOMPARE(back.at.offsetFromUtc(), offset);
    QCOMPARE(back.record.secondsOfDay, 23 * 3600 + 59 * 60 + 58);
    QCOMPARE(back.record.level, c.record.level);
    QCOMPARE(back.record.due, c.record.due);
    QCOMPARE(back.record.given, c.record.given);
    QCOMPARE(back.record.inHand, c.record.inHand);
    QVERIFY(back.record.pieces == c.record.pieces);
    QVERIFY(back.record.verdict == c.record.verdict);
    QCOMPARE(back.record.difference, c.record.difference);
    QCOMPARE(back.record.repeat, repeat);
    QCOMPARE(back.record.kinds.bits(), kinds);
    QCOMPARE(back.record.modes.bits(), modes);
    QCOMPARE(QString::fromStdString(back.record.round), round);
    QCOMPARE(back.record.answerMs, c.record.answerMs);
    QVERIFY(opened.keptAside.isEmpty());
}

void JournalTest::lineOfAnOlderProgramStillLoads()
{
    // A line as the Quobel before wrote it: no kinds, no mode, no round, its checksum its own.
    const StoredCheck c = makeCheck(QStringLiteral("Anna"), 4);
    const KindSet fromAmounts = kindsOf(c.record.due, c.record.given);
    QVERIFY(!fromAmounts.empty());
    QJsonObject o = QJsonDocument::fromJson(Journal::lineOf(c).split('\t').first()).object();
    QVERIFY(o.contains(QStringLiteral("kinds")));
    o.remove(QStringLiteral("kinds"));
    const QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Compact);
    const QString file = freshJournal();
    {
        QFile older(file);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write(json + '\t' + QByteArray::number(qChecksum(json), 16).rightJustified(4, '0') + '\n');
    }
    Journal journal(file);
    const Journal::Opened opened = journal.open();
    QVERIFY(opened.keptAside.isEmpty());
    QCOMPARE(opened.waiting.size(), 1u);
    const StoredCheck& back = opened.waiting.front();
    QCOMPARE(back.uid, c.uid);
    QCOMPARE(back.record.kinds.bits(), fromAmounts.bits());
    QVERIFY(!back.record.modes.any());
    QVERIFY(back.record.round.empty());
    QCOMPARE(back.record.answerMs, -1);
}

void JournalTest::nothingIsLost_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<Trouble>("trouble");
    // What the store says while it lasts (None: anything), and words of the message told.
    QTest::addColumn<StoreProblem>("problem");
    QTest::addColumn<QString>("told");
    if (engineWanted(Engine::SQLite)) {
        QTest::newRow("sqlite, busy") << Engine::SQLite << Trouble::Busy << StoreProblem::Busy << QString();
        QTest::newRow("sqlite, folder not writable")
            << Engine::SQLite << Trouble::FolderNotWritable << StoreProblem::ReadOnly << QString();
        QTest::newRow("sqlite, full") << Engine::SQLite << Trouble::Full << StoreProblem::Full << QString();
        QTest::newRow("sqlite, damaged file") << Engine::SQLite << Trouble::DamagedFile << StoreProblem::None
                                              << QStringLiteral("war beschädigt");
        QTest::newRow("sqlite, schema too new") << Engine::SQLite << Trouble::NewerSchema << StoreProblem::Newer << QString();
        QTest::newRow("sqlite, network share held by another program")
            << Engine::SQLite << Trouble::NetworkShare << StoreProblem::Busy << QString();
        QTest::newRow("sqlite, a check refused again and again")
            << Engine::SQLite << Trouble::StuckCheck << StoreProblem::None << QStringLiteral("hält das nicht auf");
        QTest::newRow("sqlite, damaged journal") << Engine::SQLite << Trouble::DamagedJournal << StoreProblem::None
                                                 << QStringLiteral("wartenden Übungen war beschädigt");
        QTest::newRow("sqlite, rewrite of the journal cut short")
            << Engine::SQLite << Trouble::CutRewrite << StoreProblem::None << QString();
    }
    if (engineWanted(Engine::PostgreSQL)) {
        QTest::newRow("postgresql, busy") << Engine::PostgreSQL << Trouble::Busy << StoreProblem::Busy << QString();
        QTest::newRow("postgresql, login refused")
            << Engine::PostgreSQL << Trouble::LoginRefused << StoreProblem::None << QString();
        // A login without rights on the tables, on a server whose set-up gave it none: the
        // store says the server is not set up for this login.
        QTest::newRow("postgresql, no rights") << Engine::PostgreSQL << Trouble::RightRefused << StoreProblem::NotSetUp
                                               << QString();
        QTest::newRow("postgresql, read-only database")
            << Engine::PostgreSQL << Trouble::ReadOnlyServer << StoreProblem::None << QString();
        QTest::newRow("postgresql, server stopped and started again")
            << Engine::PostgreSQL << Trouble::ServerStopped << StoreProblem::Unreachable << QString();
        QTest::newRow("postgresql, schema too new")
            << Engine::PostgreSQL << Trouble::NewerSchema << StoreProblem::Newer << QString();
        QTest::newRow("postgresql, a check refused again and again")
            << Engine::PostgreSQL << Trouble::StuckCheck << StoreProblem::None << QStringLiteral("hält das nicht auf");
        QTest::newRow("postgresql, damaged journal") << Engine::PostgreSQL << Trouble::DamagedJournal
                                                     << StoreProblem::None
                                                     << QStringLiteral("wartenden Übungen war beschädigt");
    }
}

void JournalTest::nothingIsLost()
{
    QFETCH(Engine, engine);
    QFETCH(Trouble, trouble);
    QFETCH(StoreProblem, problem);
    QFETCH(QString, told);
    const StoreLocation owner = stores_.fresh(engine);
    StoreLocation at = owner;
    const QString journalFile = freshJournal();
    const QString folder = QFileInfo(owner.file).absolutePath();
    const QString pupil = QStringLiteral("kind%1").arg(stores_.count());
    std::vector<StoredCheck> sent;
    qint64 filler = 0;
    QByteArray damagedJournal;
    std::unique_ptr<HeldWriteLock> lock;

    // What lies there before the program starts.
    if (trouble == Trouble::FolderNotWritable) {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    } else if (trouble == Trouble::DamagedFile) {
        QVERIFY(QDir().mkpath(folder));
        QFile file(owner.file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x5a'));
    } else {
        if (trouble == Trouble::NetworkShare)
            setFileSystemTypeProbe([folder](const QString& f) {
                return f.startsWith(folder) ? QByteArray("nfs4") : QByteArray("ext4");
            });
        PracticeStore store;
        QVERIFY2(store.open(owner).ok(), qPrintable(store.lastResult().message));
    }
    if (trouble == Trouble::NetworkShare) {
        // Another program on the share holds the file as the program starts.
        lock = std::make_unique<HeldWriteLock>(owner);
        QVERIFY(lock->held());
    }
    switch (trouble) {
    case Trouble::Full: {
        // A page limit stands in for a full disk; another learner's checks fill it to the last page.
        at.maxPages = 12;
        PracticeStore store;
        QVERIFY(store.open(at).ok());
        for (int n = 1; n < 5000 && store.save({makeCheck(QStringLiteral("Füllung"), n)}).ok(); ++n)
            ++filler;
        QVERIFY(store.lastResult().problem == StoreProblem::Full);
        break;
    }
    case Trouble::NewerSchema:
        QVERIFY(execBehind(server_, owner, QStringLiteral("UPDATE quobel_meta SET value = '99' WHERE key = 'schema_version'")));
        break;
    case Trouble::LoginRefused:
        QVERIFY2(server_.exec(owner.database, QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(pupil)), qPrintable(server_.error()));
        at.user = pupil;
        break;
    case Trouble::RightRefused:
        QVERIFY2(server_.exec(owner.database, QStringLiteral("CREATE ROLE %1 LOGIN").arg(pupil)), qPrintable(server_.error()));
        at.user = pupil;
        break;
    case Trouble::ReadOnlyServer:
        QVERIFY(server_.exec(owner.database,
                             QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(owner.database)));
        break;
    case Trouble::StuckCheck:
        // The store refuses every check with 6,66 € due.
        QVERIFY2(execBehind(server_, owner,
                            engine == Engine::SQLite
                                ? QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON checks WHEN NEW.due = 666 "
                                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                : QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                                 "IF NEW.due = 666 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
                                                 "END $$")),
                 qPrintable(server_.error()));
        if (engine == Engine::PostgreSQL)
            QVERIFY(server_.exec(owner.database, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON checks FOR EACH "
                                                                "ROW EXECUTE FUNCTION refuse()")));
        break;
    case Trouble::DamagedJournal: {
        // Left by a program that crashed: two checks, a damaged line, one more, and a line
        // torn in the middle by the crash (never acknowledged, so not expected).
        for (int n = 1; n <= 3; ++n)
            sent.push_back(makeCheck(QStringLiteral("Anna"), 100 + n));
        QByteArray damaged = Journal::lineOf(makeCheck(QStringLiteral("Anna"), 200));
        damaged[damaged.indexOf("\"due\":") + 7] = '9';
        const QByteArray torn = Journal::lineOf(makeCheck(QStringLiteral("Anna"), 300));
        damagedJournal = Journal::lineOf(sent[0]) + Journal::lineOf(sent[1]) + damaged + Journal::lineOf(sent[2])
                         + torn.left(torn.size() / 2);
        QFile file(journalFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damagedJournal);
        break;
    }
    case Trouble::CutRewrite: {
        // Cut after the file was emptied, before the checks were back in it.
        for (int n = 1; n <= 2; ++n)
            sent.push_back(makeCheck(QStringLiteral("Anna"), 100 + n));
        QFile copy(journalFile + QStringLiteral(".neu"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(Journal::lineOf(sent[0]) + Journal::lineOf(sent[1]));
        QFile file(journalFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    default:
        break;
    }

    auto keeper = std::make_unique<StoreThread>(at, journalFile);
    keeper->setRetryInterval(100);
    QSignalSpy problems(keeper.get(), &StoreThread::problem);
    const auto save = [&](int n) {
        StoredCheck c = makeCheck(QStringLiteral("Anna"), n);
        if (trouble == Trouble::StuckCheck && n == 5)
            c.record.due = 666;
        keeper->save(c);
        sent.push_back(c);
    };
    const auto toldOf = [&problems](const QString& words) {
        for (const QList<QVariant>& p : problems)
            if (p.first().toString().contains(words))
                return true;
        return false;
    };

    const bool fromTheStart = trouble != Trouble::Busy && trouble != Trouble::ServerStopped;
    for (int n = 1; n <= 3; ++n)
        save(n);
    if (!fromTheStart) {
        // The series begins while all is well.
        QTRY_COMPARE_WITH_TIMEOUT(keeper->waiting(), 0, 20000);
        if (trouble == Trouble::ServerStopped) {
            QVERIFY2(server_.stop(), qPrintable(server_.error()));
        } else {
            lock = std::make_unique<HeldWriteLock>(owner);
            QVERIFY(lock->held());
        }
    }
    for (int n = 4; n <= 8; ++n)
        save(n);

    // While it lasts: told, and the checks wait.
    if (trouble == Trouble::CutRewrite)
        QVERIFY(!QFileInfo::exists(journalFile + QStringLiteral(".neu")));  // taken back in at the start
    else if (told.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!problems.isEmpty(), 20000);
    else
        QTRY_VERIFY2_WITH_TIMEOUT(toldOf(told), qPrintable(problems.isEmpty() ? QString() : problems.last().first().toString()), 20000);
    if (problem != StoreProblem::None)
        QTRY_COMPARE_WITH_TIMEOUT(int(keeper->ask([](PracticeStore& s) { return s.lastResult().problem; }).result()), int(problem), 20000);
    if (trouble == Trouble::StuckCheck) {
        // The checks behind the refused one are kept all the same.
        QTRY_COMPARE_WITH_TIMEOUT(keeper->ask([](PracticeStore& s) { return s.checkCount(); }).result(), qint64(7), 20000);
        QCOMPARE(keeper->waiting(), 1);
    } else if (trouble != Trouble::DamagedFile && trouble != Trouble::DamagedJournal && trouble != Trouble::CutRewrite) {
        QVERIFY(keeper->waiting() > 0);
    }
    // And the journal holds them: a program ending now would send them at its next start.
    if (keeper->waiting() > 0) {
        Journal other(journalFile);
        QVERIFY(other.open().waiting.size() >= static_cast<std::size_t>(keeper->waiting()));
    }

    // It ends.
    switch (trouble) {
    case Trouble::Busy:
    case Trouble::NetworkShare:
        lock->release();
        break;
    case Trouble::FolderNotWritable:
        QVERIFY(QFile::remove(folder));
        break;
    case Trouble::Full:
        QVERIFY(execBehind(server_, owner, QStringLiteral("DELETE FROM checks WHERE learner_id = (SELECT id FROM learners "
                                                          "WHERE name = 'Füllung')")));
        filler = 0;
        break;
    case Trouble::NewerSchema:
        QVERIFY(execBehind(server_, owner, QStringLiteral("UPDATE quobel_meta SET value = '%1' WHERE key = 'schema_version'")
                                               .arg(PracticeStore::kSchemaVersion)));
        break;
    case Trouble::LoginRefused:
    case Trouble::RightRefused:
        QVERIFY(server_.exec(owner.database, QStringLiteral("ALTER ROLE %1 LOGIN").arg(pupil)));
        for (const QString& grant : {QStringLiteral("GRANT USAGE, CREATE ON SCHEMA public TO %1"),
                                     QStringLiteral("GRANT SELECT, INSERT ON ALL TABLES IN SCHEMA public TO %1"),
                                     QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1")})
            QVERIFY2(server_.exec(owner.database, grant.arg(pupil)), qPrintable(server_.error()));
        break;
    case Trouble::ReadOnlyServer:
        // From another database: this one takes no change any more, not even that one.
        QVERIFY(server_.exec(QStringLiteral("postgres"),
                             QStringLiteral("ALTER DATABASE %1 RESET default_transaction_read_only").arg(owner.database)));
        break;
    case Trouble::ServerStopped:
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
        break;
    case Trouble::StuckCheck:
        QVERIFY(execBehind(server_, owner, QStringLiteral("DROP TRIGGER refuse%1").arg(engine == Engine::SQLite ? QString() : QStringLiteral(" ON checks"))));
        break;
    case Trouble::DamagedFile:
    case Trouble::DamagedJournal:
    case Trouble::CutRewrite:
        break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(keeper->waiting(), 0, 30000);
    keeper.reset();

    // Every check exactly once, nothing more.
    const QMap<QString, int> kept = uidsAt(asOwner(at, owner));
    for (const StoredCheck& c : sent)
        QVERIFY2(kept.value(c.uid) == 1, qPrintable(QStringLiteral("%1 kept %2 times").arg(c.uid).arg(kept.value(c.uid))));
    QCOMPARE(kept.size(), static_cast<qsizetype>(sent.size() + filler));
    // The journal holds nothing that waits, and stays small.
    Journal after(journalFile);
    const Journal::Opened reopened = after.open();
    QVERIFY(reopened.waiting.empty());
    QVERIFY(reopened.keptAside.isEmpty());
    QCOMPARE(QFileInfo(journalFile).size(), 0);

    if (trouble == Trouble::DamagedJournal) {
        // The damaged journal lies beside, as it was.
        const QStringList aside = QDir(QFileInfo(journalFile).absolutePath())
                                      .entryList({QFileInfo(journalFile).fileName() + QStringLiteral(".beschaedigt-*")});
        QCOMPARE(aside.size(), 1);
        QFile copy(QFileInfo(journalFile).absoluteDir().filePath(aside.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), damagedJournal);
    }
    if (trouble == Trouble::NetworkShare) {
        // The file on the share keeps a rollback journal, never a write-ahead log.
        QFile file(owner.file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(20);
        QCOMPARE(int(header[18]), 1);
        QCOMPARE(int(header[19]), 1);
        QVERIFY(!QFileInfo::exists(owner.file + QStringLiteral("-wal")));
    }
}

void JournalTest::readOnlyStoreLosesNothing()
{
    if (!engineWanted(Engine::SQLite))
        QSKIP("an SQLite file only");
    // A store the user may read but not write: the program runs as an unprivileged user
    // (root may write everywhere), its checks wait in its journal, and the next start, with
    // the right to write, sends them.
    const StoreLocation at = stores_.fresh(Engine::SQLite);
    {
        PracticeStore store;
        QVERIFY(store.open(at).ok());
    }
    const QString folder = QFileInfo(at.file).absolutePath();
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions listable = readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(at.file, readOnly));
    QVERIFY(QFile::setPermissions(folder, listable));
    QVERIFY(QFile::setPermissions(stores_.dir.path(), QFile::permissions(stores_.dir.path()) | QFileDevice::ExeOther));
    const QString home = stores_.dir.filePath(QStringLiteral("nurlesen%1").arg(stores_.count()));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(giveToUnprivileged(home));
    const QString journalFile = QDir(home).filePath(QStringLiteral("wartende-uebungen.journal"));

    QProcess writer;
    QStringList command = unprivilegedPrefix();
    command << storeWriter() << QStringLiteral("journal") << journalFile << writerArguments(at) << QStringLiteral("3")
            << QStringLiteral("Anna");
    writer.start(command.takeFirst(), command);
    QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(lastReported(writer.readAllStandardOutput()), 3);
    QCOMPARE(dueAmountsAt(at).size(), 0);
    {
        Journal journal(journalFile);
        QCOMPARE(journal.open().waiting.size(), 3u);
    }

    QVERIFY(QFile::setPermissions(folder, listable | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(at.file, readOnly | QFileDevice::WriteOwner));
    {
        StoreThread keeper(at, journalFile);
        keeper.setRetryInterval(100);
        QTRY_COMPARE_WITH_TIMEOUT(keeper.waiting(), 0, 20000);
    }
    const QMap<qint64, int> kept = dueAmountsAt(at);
    QCOMPARE(kept.size(), 3);
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(kept.value(1000 + n), 1);
}

void JournalTest::networkShareHomeFolder()
{
    if (!engineWanted(Engine::SQLite))
        QSKIP("an SQLite file only");
    // A home folder on a file server: the store and the journal lie there, and the same user
    // runs the program twice (two computers, or twice on one).
    const QString home = stores_.dir.filePath(QStringLiteral("netzhome/.local/share/Quobel"));
    setFileSystemTypeProbe([share = stores_.dir.filePath(QStringLiteral("netzhome"))](const QString& folder) {
        return folder.startsWith(share) ? QByteArray("cifs") : QByteArray("ext4");
    });
    StoreLocation at;
    at.file = QDir(home).filePath(QStringLiteral("uebungen.sqlite"));
    at.busyTimeoutMs = 300;
    const QString journalFile = QDir(home).filePath(QStringLiteral("wartende-uebungen.journal"));
    std::vector<StoredCheck> sent;
    for (int n = 1; n <= 5; ++n)
        sent.push_back(makeCheck(n <= 3 ? QStringLiteral("Anna") : QStringLiteral("Ben"), n));

    auto first = std::make_unique<StoreThread>(at, journalFile);
    first->setRetryInterval(100);
    for (int n = 0; n < 3; ++n)
        first->save(sent[static_cast<std::size_t>(n)]);
    QTRY_COMPARE_WITH_TIMEOUT(first->waiting(), 0, 20000);
    QVERIFY(!QFileInfo::exists(at.file + QStringLiteral("-wal")));

    // The second program finds the file held: its checks wait in the journal on the share.
    auto second = std::make_unique<StoreThread>(at, journalFile);
    second->setRetryInterval(100);
    QSignalSpy problems(second.get(), &StoreThread::problem);
    second->save(sent[3]);
    second->save(sent[4]);
    QTRY_VERIFY_WITH_TIMEOUT(!problems.isEmpty(), 20000);
    QVERIFY(second->ask([](PracticeStore& s) { return s.lastResult().problem; }).result() == StoreProblem::Busy);
    QCOMPARE(second->waiting(), 2);
    QCOMPARE(first->ask([](PracticeStore& s) { return s.checkCount(); }).result(), qint64(3));

    // The first one ends; the second gets the file.
    first.reset();
    QTRY_COMPARE_WITH_TIMEOUT(second->waiting(), 0, 20000);
    second.reset();
    const QMap<QString, int> kept = uidsAt(at);
    QCOMPARE(kept.size(), 5);
    for (const StoredCheck& c : sent)
        QCOMPARE(kept.value(c.uid), 1);
    Journal after(journalFile);
    QVERIFY(after.open().waiting.empty());
}

void JournalTest::killedProgramLosesNoJudgedCheck_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<bool>("storeAway");  // the store cannot be written while the program runs
    if (engineWanted(Engine::SQLite)) {
        QTest::newRow("sqlite") << Engine::SQLite << false;
        QTest::newRow("sqlite, held by another program") << Engine::SQLite << true;
    }
    if (engineWanted(Engine::PostgreSQL)) {
        QTest::newRow("postgresql") << Engine::PostgreSQL << false;
        QTest::newRow("postgresql, server stopped") << Engine::PostgreSQL << true;
    }
}

void JournalTest::killedProgramLosesNoJudgedCheck()
{
    QFETCH(Engine, engine);
    QFETCH(bool, storeAway);
    const StoreLocation at = stores_.fresh(engine);
    const QString journalFile = freshJournal();
    {
        PracticeStore store;
        QVERIFY(store.open(at).ok());
    }
    std::unique_ptr<HeldWriteLock> lock;
    if (storeAway && engine == Engine::SQLite) {
        lock = std::make_unique<HeldWriteLock>(at);
        QVERIFY(lock->held());
    } else if (storeAway) {
        QVERIFY2(server_.stop(), qPrintable(server_.error()));
    }

    QProcess writer;
    writer.start(storeWriter(), QStringList{QStringLiteral("journal"), journalFile} << writerArguments(at)
                                                                                     << QStringLiteral("1000")
                                                                                     << QStringLiteral("Anna"));
    QVERIFY(writer.waitForStarted());
    // Killed somewhere in the middle: once it has judged a hundred checks.
    QByteArray out;
    while (lastReported(out) < 100) {
        QVERIFY2(writer.state() == QProcess::Running, "the writer ended early");
        writer.waitForReadyRead(1000);
        out += writer.readAllStandardOutput();
    }
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(30000));
    out += writer.readAllStandardOutput();
    const int judged = lastReported(out);
    QVERIFY(judged < 1000);

    if (storeAway) {
        // Nothing of it reached the store: every check judged is in the journal.
        Journal journal(journalFile);
        QVERIFY(journal.open().waiting.size() >= static_cast<std::size_t>(judged));
    }
    if (lock)
        lock->release();
    else if (storeAway)
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
    // The program started again sends what waits.
    {
        StoreThread keeper(at, journalFile);
        keeper.setRetryInterval(100);
        QTRY_COMPARE_WITH_TIMEOUT(keeper.waiting(), 0, 30000);
    }
    const QMap<qint64, int> kept = dueAmountsAt(at);
    for (int n = 1; n <= judged; ++n)
        QVERIFY2(kept.value(1000 + n) == 1, qPrintable(QStringLiteral("check %1 kept %2 times").arg(n).arg(kept.value(1000 + n))));
    // At most the one being handed over when it was killed comes on top.
    QVERIFY2(kept.size() <= judged + 1, qPrintable(QStringLiteral("%1 kept, %2 judged").arg(kept.size()).arg(judged)));
    for (int count : kept)
        QCOMPARE(count, 1);
}

void JournalTest::twoProgramsShareOneJournal()
{
    if (!engineWanted(Engine::SQLite))
        QSKIP("one run is enough: the journal is the same for both engines");
    // Two programs of the same user append to the one journal, and each rewrites it as it
    // ends while the other still appends. The store is held meanwhile, so that the checks are
    // in the journal only.
    // The first ends early in the second's run.
    const auto checksOf = [](int writer) { return writer == 1 ? 100 : 500; };
    const StoreLocation at = stores_.fresh(Engine::SQLite);
    const QString journalFile = freshJournal();
    {
        PracticeStore store;
        QVERIFY(store.open(at).ok());
    }
    HeldWriteLock lock(at);
    QVERIFY(lock.held());
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 1; w <= 2; ++w) {
        auto writer = std::make_unique<QProcess>();
        writer->start(storeWriter(), QStringList{QStringLiteral("journal"), journalFile} << writerArguments(at)
                                                                                         << QString::number(checksOf(w))
                                                                                         << QStringLiteral("Kind %1").arg(w));
        writers.push_back(std::move(writer));
    }
    for (int w = 1; w <= 2; ++w) {
        QProcess& writer = *writers[static_cast<std::size_t>(w - 1)];
        QVERIFY(writer.waitForStarted());
        QVERIFY2(writer.waitForFinished(60000), "a writer hangs");
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(lastReported(writer.readAllStandardOutput()), checksOf(w));
    }
    lock.release();
    {
        StoreThread keeper(at, journalFile);
        QSignalSpy problems(&keeper, &StoreThread::problem);
        keeper.setRetryInterval(100);
        QTRY_COMPARE_WITH_TIMEOUT(keeper.waiting(), 0, 30000);
        keeper.tried().waitForFinished();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.isEmpty() ? QString() : problems.first().first().toString()));
    }
    PracticeStore store;
    QVERIFY(store.open(at).ok());
    QCOMPARE(store.checkCount(), checksOf(1) + checksOf(2));
    for (int w = 1; w <= 2; ++w)
        QCOMPARE(static_cast<int>(store.checks(QStringLiteral("Kind %1").arg(w))->size()), checksOf(w));
    // No line of one program tore a line of the other.
    QVERIFY(QDir(QFileInfo(journalFile).absolutePath())
                .entryList({QFileInfo(journalFile).fileName() + QStringLiteral(".beschaedigt-*")})
                .isEmpty());
}

void JournalTest::olderProgramsQueueIsTakenOver()
{
    QFETCH(Engine, engine);
    // An older program kept a server's checks in an SQLite file beside the journal.
    const StoreLocation at = stores_.fresh(engine);
    const QString journalFile = QDir(stores_.dir.filePath(QStringLiteral("alt%1").arg(stores_.count())))
                                    .filePath(QStringLiteral("wartende-uebungen.journal"));
    StoreLocation queueAt;
    queueAt.file = QFileInfo(journalFile).absoluteDir().filePath(QStringLiteral("warteschlange.sqlite"));
    const std::vector<StoredCheck> queued{makeCheck(QStringLiteral("Anna"), 1), makeCheck(QStringLiteral("Ben"), 2)};
    {
        PracticeStore queue;
        QVERIFY(queue.open(queueAt).ok());
        QVERIFY(queue.save(queued).ok());
    }
    const StoredCheck made = makeCheck(QStringLiteral("Anna"), 3);
    {
        StoreThread keeper(at, journalFile);
        keeper.setRetryInterval(100);
        keeper.save(made);
        QTRY_COMPARE_WITH_TIMEOUT(keeper.waiting(), 0, 20000);
    }
    const QMap<QString, int> kept = uidsAt(at);
    QCOMPARE(kept.size(), 3);
    for (const StoredCheck& c : {queued[0], queued[1], made})
        QCOMPARE(kept.value(c.uid), 1);
    // Taken over once: the old file is gone, and a second start sends nothing again.
    QVERIFY(!QFileInfo::exists(queueAt.file));
    Journal after(journalFile);
    QVERIFY(after.open().waiting.empty());
}

void JournalTest::keeperAnswersAtOnceWhileItsThreadIsHeld()
{
    QFETCH(Engine, engine);
    const StoreLocation at = stores_.fresh(engine);
    const QString journalFile = QDir(stores_.dir.filePath(QStringLiteral("gehalten%1").arg(stores_.count())))
                                    .filePath(QStringLiteral("wartende-uebungen.journal"));
    StoreThread keeper(at, journalFile);
    // The keeper's thread is held by a long piece of work, as a server that does not answer
    // holds it. The hold ends by itself after a while, so that a call that waits for it shows
    // as a failure here, not as a hang.
    auto hold = std::make_shared<QSemaphore>();
    auto held = std::make_shared<QSemaphore>();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    keeper.ask([hold, held, ended](PracticeStore&) {
        held->release();
        hold->tryAcquire(1, 20000);
        *ended = true;
    });
    QVERIFY(held->tryAcquire(1, 10000));

    const StoredCheck made = makeCheck(QStringLiteral("Anna"), 1);
    keeper.save(made);
    keeper.setRetryInterval(100);
    QFuture<void> tried = keeper.tried();
    QFuture<std::optional<std::vector<StoredCheck>>> kept = keeper.ask([](PracticeStore& s) { return s.checks(); });
    // Every call came back while the thread is still held, and nothing it asked for has run.
    QVERIFY(!*ended);
    QVERIFY(!tried.isFinished());
    QVERIFY(!kept.isFinished());

    hold->release();
    tried.waitForFinished();
    // Asked after the save: the check is in the store by then.
    const auto checks = kept.result();
    QVERIFY(checks);
    QCOMPARE(checks->size(), 1u);
    QCOMPARE(checks->front().uid, made.uid);
}

QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"
