#include "lernhilfe/practicestore.h"

#include <QAtomicInt>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVariant>

#include <algorithm>

namespace quobel {

namespace {

QAtomicInt connectionSerial;

const QString kSchemaKey = QStringLiteral("schema_version");
const QString kTeacherKey = QStringLiteral("teacher_password");

// SQLite's primary result codes that the store tells apart.
enum SqliteCode { kBusy = 5, kLocked = 6, kReadOnly = 8, kCorrupt = 11, kFull = 13, kCantOpen = 14, kNotADb = 26 };

// Any number of PostgreSQL clients may open the store at once; the first one makes the schema.
constexpr qint64 kMigrationLock = 0x51756f62656cLL;

QString piecesColumn(const Pieces& pieces)
{
    QStringList counts;
    for (int n : pieces.count)
        counts << QString::number(n);
    return counts.join(QLatin1Char(','));
}

Pieces piecesOfColumn(const QString& text)
{
    Pieces pieces;
    const QStringList counts = text.split(QLatin1Char(','));
    for (std::size_t row = 0; row < kDenominations && row < static_cast<std::size_t>(counts.size()); ++row)
        pieces.count[row] = counts[static_cast<qsizetype>(row)].toInt();
    return pieces;
}

int verdictColumn(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Right:
        return 0;
    case Verdict::TooMuch:
        return 1;
    case Verdict::TooLittle:
        return 2;
    }
    return 0;
}

Verdict verdictOfColumn(int value)
{
    return value == 1 ? Verdict::TooMuch : value == 2 ? Verdict::TooLittle : Verdict::Right;
}

const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// The column as kTimeFormat wrote it, read by position: parsing with a format string costs
// more than all the rest of reading a class of thousands of checks.
std::pair<QDate, QTime> localTimeOfColumn(const QString& text)
{
    const auto number = [&text](int from, int length) { return QStringView(text).mid(from, length).toInt(); };
    return {QDate(number(0, 4), number(5, 2), number(8, 2)),
            QTime(number(11, 2), number(14, 2), number(17, 2), number(20, 3))};
}

// Moves a damaged file and its journals to names no file has yet; returns the new name.
QString keepAside(const QString& file)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside;
    for (int n = 0;; ++n) {
        aside = file + QStringLiteral(".beschaedigt-") + stamp + (n ? QStringLiteral("-%1").arg(n) : QString());
        if (!QFileInfo::exists(aside) && !QFileInfo::exists(aside + QStringLiteral("-wal")))
            break;
    }
    if (!QFile::rename(file, aside))
        return QString();
    for (const QString& journal : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (QFileInfo::exists(file + journal))
            QFile::rename(file + journal, aside + journal);
    return aside;
}

} // namespace

QString withoutNameText()
{
    return QStringLiteral("ohne Namen");
}

bool isNetworkFileSystem(const QByteArray& type)
{
    const QByteArray t = type.toLower();
    static const QByteArrayList kRemote{"nfs",  "nfs4", "cifs", "smb",   "smb2", "smb3",      "smbfs", "ncpfs",
                                        "afs",  "coda", "9p",   "ceph",  "glusterfs", "lustre", "davfs",
                                        "fuse.sshfs", "fuse.davfs", "fuse.glusterfs", "fuse.rclone", "fuse.s3fs"};
    return kRemote.contains(t);
}

namespace {

QByteArray systemFileSystemType(const QString& folder)
{
    return QStorageInfo(folder).fileSystemType();
}

std::function<QByteArray(const QString&)>& fileSystemTypeProbe()
{
    static std::function<QByteArray(const QString&)> probe = &systemFileSystemType;
    return probe;
}

} // namespace

QByteArray fileSystemTypeOf(const QString& folder)
{
    return fileSystemTypeProbe()(folder);
}

void setFileSystemTypeProbe(std::function<QByteArray(const QString& folder)> probe)
{
    fileSystemTypeProbe() = probe ? std::move(probe) : std::function<QByteArray(const QString&)>(&systemFileSystemType);
}

QString defaultDatabaseFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("uebungen.sqlite"));
}

PracticeStore::PracticeStore()
    : connection_(QStringLiteral("quobel-store-%1").arg(connectionSerial.fetchAndAddRelaxed(1)))
{
}

PracticeStore::~PracticeStore()
{
    close();
}

void PracticeStore::close()
{
    if (QSqlDatabase::contains(connection_)) {
        {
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

StoreResult PracticeStore::open(const StoreLocation& location, int targetVersion)
{
    close();
    location_ = location;
    keptAside_.clear();
    last_ = isSqlite() ? openSqlite(targetVersion) : openPostgres(targetVersion);
    if (!last_.ok() && last_.problem != StoreProblem::Damaged)
        close();
    return last_;
}

StoreResult PracticeStore::openSqlite(int targetVersion)
{
    const QFileInfo info(location_.file);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return {StoreProblem::ReadOnly,
                QStringLiteral("Der Ordner „%1“ für die Übungen kann nicht angelegt werden. Die Übungen werden "
                               "nicht gespeichert, bis er angelegt werden kann.")
                    .arg(QDir::toNativeSeparators(folder))};
    // On a network share the write-ahead log cannot work (its index is shared memory of one
    // computer) and SQLite's locks are only as good as the share's: there the file keeps a
    // rollback journal and one program holds it alone while it runs; a second one is told
    // that it is busy, and its checks wait in its journal.
    const bool onShare = isNetworkFileSystem(fileSystemTypeOf(folder));
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(location_.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(location_.busyTimeoutMs));
        if (!db.open())
            return fail(db.lastError(), QString());
        bool damaged = false;
        {
            QSqlQuery check(db);
            if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
                const int code = check.lastError().nativeErrorCode().toInt() & 0xff;
                if (code != kNotADb && code != kCorrupt)
                    return fail(check.lastError(), QString());
                damaged = true;
            } else {
                damaged = !check.next() || check.value(0).toString() != QLatin1String("ok");
            }
        }
        if (damaged) {
            if (attempt > 0)
                break;
            db = QSqlDatabase();
            close();
            keptAside_ = keepAside(location_.file);
            if (keptAside_.isEmpty())
                return {StoreProblem::Damaged,
                        QStringLiteral("Die Übungsdatenbank „%1“ ist beschädigt und kann nicht beiseitegelegt "
                                       "werden. Die Übungen werden nicht gespeichert.")
                            .arg(QDir::toNativeSeparators(location_.file))};
            continue;
        }
        QSqlQuery pragma(db);
        // Off a share, the write-ahead log lets the teacher's overview read while the trainer
        // writes; a full sync makes every committed check survive a power loss.
        if (onShare) {
            pragma.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            pragma.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        } else {
            pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        if (location_.maxPages > 0)
            pragma.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(location_.maxPages));
        StoreResult migrated = migrate(targetVersion);
        if (migrated.ok() && !keptAside_.isEmpty())
            return {StoreProblem::Damaged,
                    QStringLiteral("Die Übungsdatenbank war beschädigt. Sie liegt jetzt unter „%1“; die neuen "
                                   "Übungen kommen in eine neue Datenbank.")
                        .arg(QDir::toNativeSeparators(keptAside_))};
        return migrated;
    }
    return {StoreProblem::Damaged, QStringLiteral("Die Übungsdatenbank ist beschädigt.")};
}

StoreResult PracticeStore::openPostgres(int targetVersion)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
    db.setHostName(location_.host);
    db.setPort(location_.port);
    db.setDatabaseName(location_.database);
    db.setUserName(location_.user);
    db.setPassword(location_.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(std::max(1, location_.busyTimeoutMs / 1000)));
    if (!db.open())
        return fail(db.lastError(), QString());
    // A table that another connection holds locked is waited for as long as an SQLite file.
    QSqlQuery(db).exec(QStringLiteral("SET lock_timeout = %1").arg(location_.busyTimeoutMs));
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
    return migrate(targetVersion);
}

StoreResult PracticeStore::fail(const QSqlError& error, const QString& doing)
{
    const QString native = error.nativeErrorCode();
    StoreProblem problem = StoreProblem::Other;
    if (isSqlite()) {
        switch (native.toInt() & 0xff) {
        case kBusy:
        case kLocked:
            problem = StoreProblem::Busy;
            break;
        case kReadOnly:
        case kCantOpen:
            problem = StoreProblem::ReadOnly;
            break;
        case kFull:
            problem = StoreProblem::Full;
            break;
        case kCorrupt:
        case kNotADb:
            problem = StoreProblem::Damaged;
            break;
        default:
            break;
        }
    } else if (error.type() == QSqlError::ConnectionError || native.startsWith(QLatin1String("08"))
               || native.startsWith(QLatin1String("57P")) || native.isEmpty()) {
        // A connection that broke in the middle of a statement says so without a state.
        problem = StoreProblem::Unreachable;
    } else if (native == QLatin1String("42501") || native == QLatin1String("28P01")
               || native == QLatin1String("28000")) {
        problem = StoreProblem::Denied;
    } else if (native == QLatin1String("55P03") || native == QLatin1String("40P01")) {
        problem = StoreProblem::Busy;
    } else if (native == QLatin1String("53100")) {
        problem = StoreProblem::Full;
    }

    const QString where = isSqlite() ? QDir::toNativeSeparators(location_.file) : location_.host;
    QString message;
    switch (problem) {
    case StoreProblem::Busy:
        message = QStringLiteral("Die Übungsdatenbank wird gerade von einem anderen Programm benutzt. Die Übung "
                                 "wird gespeichert, sobald sie wieder frei ist.");
        break;
    case StoreProblem::ReadOnly:
        message = QStringLiteral("Quobel darf die Übungsdatenbank „%1“ nicht schreiben. Die Übung wird "
                                 "gespeichert, sobald das wieder geht.")
                      .arg(where);
        break;
    case StoreProblem::Full:
        message = QStringLiteral("Der Speicherplatz für die Übungen ist voll. Die Übung wird gespeichert, sobald "
                                 "wieder Platz ist.");
        break;
    case StoreProblem::Damaged:
        message = QStringLiteral("Die Übungsdatenbank „%1“ ist beschädigt.").arg(where);
        break;
    case StoreProblem::Unreachable:
        message = QStringLiteral("Der Server „%1“ ist nicht erreichbar. Die Übung bleibt auf diesem Computer und "
                                 "wird übertragen, sobald der Server wieder antwortet.")
                      .arg(where);
        break;
    case StoreProblem::Denied:
        message = QStringLiteral("Der Server „%1“ erlaubt das nicht. Frag die Lehrkraft nach den Rechten für die "
                                 "Übungsdatenbank.")
                      .arg(where);
        break;
    default:
        message = QStringLiteral("Die Übungsdatenbank meldet einen Fehler.");
        break;
    }
    if (!doing.isEmpty())
        message = doing + QLatin1Char(' ') + message;
    const QString detail = error.text().trimmed();
    if (!detail.isEmpty())
        message += QStringLiteral(" (Meldung der Datenbank: %1)").arg(detail);
    // Reopened at the next write; not here, where queries on the connection still exist.
    reopen_ = problem == StoreProblem::Unreachable;
    last_ = {problem, message};
    return last_;
}

StoreResult PracticeStore::migrate(int targetVersion)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    const auto failed = [&](const QSqlError& error) {
        const StoreResult result = fail(error, QString());
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return result;
    };
    // SQLite: take the write lock at once, so that a second program waits instead of reading
    // a version that the first is about to change.
    if (!q.exec(isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        return fail(q.lastError(), QString());
    if (!isSqlite() && !q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLock)))
        return failed(q.lastError());
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS quobel_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)")))
        return failed(q.lastError());
    int version = 0;
    q.prepare(QStringLiteral("SELECT value FROM quobel_meta WHERE key = ?"));
    q.addBindValue(kSchemaKey);
    if (!q.exec())
        return failed(q.lastError());
    if (q.next())
        version = q.value(0).toInt();
    q.finish();
    if (version > kSchemaVersion) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        last_ = {StoreProblem::Newer,
                 QStringLiteral("Die Übungsdatenbank stammt von einer neueren Version von Quobel (Version %1 der "
                                "Daten). Sie bleibt, wie sie ist; bitte installiere die neue Version von Quobel.")
                     .arg(version)};
        return last_;
    }

    const QString id = isSqlite() ? QStringLiteral("INTEGER PRIMARY KEY") : QStringLiteral("BIGSERIAL PRIMARY KEY");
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
    };
    for (int v = version + 1; v <= targetVersion && v <= static_cast<int>(steps.size()); ++v) {
        for (const QString& statement : steps[static_cast<std::size_t>(v - 1)])
            if (!q.exec(statement))
                return failed(q.lastError());
    }
    if (targetVersion > version) {
        q.prepare(version == 0 ? QStringLiteral("INSERT INTO quobel_meta (value, key) VALUES (?, ?)")
                               : QStringLiteral("UPDATE quobel_meta SET value = ? WHERE key = ?"));
        q.addBindValue(QString::number(targetVersion));
        q.addBindValue(kSchemaKey);
        if (!q.exec())
            return failed(q.lastError());
    }
    if (!q.exec(QStringLiteral("COMMIT")))
        return failed(q.lastError());
    last_ = {};
    return last_;
}

int PracticeStore::schemaVersion()
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT value FROM quobel_meta WHERE key = ?"));
    q.addBindValue(kSchemaKey);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

std::optional<qint64> PracticeStore::learnerId(const QString& name, bool create)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    const QString shown = name.isEmpty() ? withoutNameText() : name;
    if (create && !run(q, QStringLiteral("INSERT INTO learners (name) VALUES (?) ON CONFLICT (name) DO NOTHING"), {shown}))
        return std::nullopt;
    if (!run(q, QStringLiteral("SELECT id FROM learners WHERE name = ?"), {shown}))
        return std::nullopt;
    if (!q.next()) {
        last_ = {StoreProblem::Other, QStringLiteral("„%1“ gibt es nicht.").arg(shown)};
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

namespace {

// A transaction that is rolled back unless it was committed.
class Transaction {
public:
    Transaction(const QSqlDatabase& db, bool sqlite) : db_(db)
    {
        QSqlQuery q(db_);
        begun_ = q.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        if (!begun_)
            error_ = q.lastError();
    }
    ~Transaction()
    {
        if (begun_ && !committed_)
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
    bool begun() const { return begun_; }
    const QSqlError& error() const { return error_; }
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

} // namespace

StoreResult PracticeStore::save(const std::vector<StoredCheck>& checks)
{
    if (reopen_ || !isOpen()) {
        reopen_ = false;
        const StoreResult reopened = open(location_);
        if (!reopened.ok() && reopened.problem != StoreProblem::Damaged)
            return reopened;
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    Transaction t(db, isSqlite());
    if (!t.begun())
        return fail(t.error(), QString());
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO checks (uid, learner_id, checked_at, utc_offset, level, due, given, "
                             "in_hand, pieces, verdict, difference) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                             "ON CONFLICT (uid) DO NOTHING")))
        return fail(q.lastError(), QString());
    for (const StoredCheck& c : checks) {
        const auto learner = learnerId(c.learner, true);
        if (!learner)
            return last_;
        q.addBindValue(c.uid);
        q.addBindValue(*learner);
        q.addBindValue(c.at.toString(kTimeFormat));
        q.addBindValue(c.at.offsetFromUtc());
        q.addBindValue(c.record.level);
        q.addBindValue(static_cast<qint64>(c.record.due));
        q.addBindValue(static_cast<qint64>(c.record.given));
        q.addBindValue(static_cast<qint64>(c.record.inHand));
        q.addBindValue(piecesColumn(c.record.pieces));
        q.addBindValue(verdictColumn(c.record.verdict));
        q.addBindValue(static_cast<qint64>(c.record.difference));
        if (!q.exec())
            return fail(q.lastError(), QString());
    }
    if (!t.commit())
        return fail(t.error(), QString());
    last_ = {};
    return last_;
}

std::optional<QStringList> PracticeStore::learners()
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT name FROM learners"))) {
        fail(q.lastError(), QString());
        return std::nullopt;
    }
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    QCollator german{QLocale(QLocale::German, QLocale::Germany)};
    german.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), german);
    return names;
}

std::optional<std::vector<StoredCheck>> PracticeStore::checks(const std::optional<QString>& learner, QDate from,
                                                              QDate to)
{
    QString sql = QStringLiteral("SELECT c.uid, l.name, c.checked_at, c.utc_offset, c.level, c.due, c.given, "
                                 "c.in_hand, c.pieces, c.verdict, c.difference FROM checks c "
                                 "JOIN learners l ON l.id = c.learner_id WHERE 1 = 1");
    QVariantList values;
    if (learner) {
        sql += QStringLiteral(" AND l.name = ?");
        values << (learner->isEmpty() ? withoutNameText() : *learner);
    }
    if (from.isValid()) {
        sql += QStringLiteral(" AND c.checked_at >= ?");
        values << from.toString(Qt::ISODate);
    }
    if (to.isValid()) {
        sql += QStringLiteral(" AND c.checked_at < ?");
        values << to.addDays(1).toString(Qt::ISODate);
    }
    sql += QStringLiteral(" ORDER BY c.checked_at, c.id");
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        fail(q.lastError(), QString());
        return std::nullopt;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        fail(q.lastError(), QString());
        return std::nullopt;
    }
    std::vector<StoredCheck> result;
    while (q.next()) {
        StoredCheck c;
        c.uid = q.value(0).toString();
        c.learner = q.value(1).toString();
        const auto [date, time] = localTimeOfColumn(q.value(2).toString());
        c.at = QDateTime(date, time, Qt::OffsetFromUTC, q.value(3).toInt());
        c.record.secondsOfDay = time.msecsSinceStartOfDay() / 1000;
        c.record.level = q.value(4).toInt();
        c.record.due = q.value(5).toLongLong();
        c.record.given = q.value(6).toLongLong();
        c.record.inHand = q.value(7).toLongLong();
        c.record.pieces = piecesOfColumn(q.value(8).toString());
        c.record.verdict = verdictOfColumn(q.value(9).toInt());
        c.record.difference = q.value(10).toLongLong();
        result.push_back(std::move(c));
    }
    return result;
}

qint64 PracticeStore::checkCount()
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM checks")) || !q.next()) {
        fail(q.lastError(), QString());
        return -1;
    }
    return q.value(0).toLongLong();
}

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

StoreResult PracticeStore::inTransaction(const std::function<bool(QSqlQuery&)>& work)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    Transaction t(db, isSqlite());
    if (!t.begun())
        return fail(t.error(), QString());
    last_ = {};
    {
        QSqlQuery q(db);
        if (!work(q))
            return last_.ok() ? last_ = {StoreProblem::Other, QStringLiteral("Die Übungsdatenbank meldet einen Fehler.")}
                              : last_;
    }
    if (!t.commit())
        return fail(t.error(), QString());
    return last_ = {};
}

StoreResult PracticeStore::addLearner(const QString& name)
{
    return inTransaction([&](QSqlQuery&) { return learnerId(name, true).has_value(); });
}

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
        return run(q, QStringLiteral("UPDATE learners SET name = ? WHERE id = ?"), {to, *id});
    });
}

StoreResult PracticeStore::mergeLearners(const QString& from, const QString& into)
{
    return inTransaction([&](QSqlQuery& q) {
        const auto source = learnerId(from, false);
        const auto target = source ? learnerId(into, false) : std::nullopt;
        if (!source || !target)
            return false;
        return *source == *target
               || (run(q, QStringLiteral("UPDATE checks SET learner_id = ? WHERE learner_id = ?"), {*target, *source})
                   && run(q, QStringLiteral("DELETE FROM learners WHERE id = ?"), {*source}));
    });
}

StoreResult PracticeStore::deleteLearner(const QString& name)
{
    return inTransaction([&](QSqlQuery& q) {
        const auto id = learnerId(name, false);
        return id && run(q, QStringLiteral("DELETE FROM checks WHERE learner_id = ?"), {*id})
               && run(q, QStringLiteral("DELETE FROM learners WHERE id = ?"), {*id});
    });
}

std::optional<QString> PracticeStore::teacherPasswordHash()
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!run(q, QStringLiteral("SELECT value FROM quobel_meta WHERE key = ?"), {kTeacherKey}))
        return std::nullopt;
    return q.next() ? q.value(0).toString() : QString();
}

StoreResult PracticeStore::setMeta(const QString& key, const QString& value)
{
    return inTransaction([&](QSqlQuery& q) {
        return run(q,
                   QStringLiteral("INSERT INTO quobel_meta (key, value) VALUES (?, ?) "
                                  "ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
                   {key, value});
    });
}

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
