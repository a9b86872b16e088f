#include "lernhilfe/practicestore.h"

#include "lernhilfe/savefolder.h"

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

// Moves a damaged file and its journals to names no file has yet; returns the new name. The
// file and its journals move together or not at all: a journal left behind would be played
// into the new database that is made under the old name. The shared-memory index is only a
// cache of the log, which SQLite makes anew, and is moved where it can be.
QString keepAside(const QString& file)
{
    static const QStringList kJournals{QStringLiteral("-wal"), QStringLiteral("-journal")};
    const QString kIndex = QStringLiteral("-shm");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside;
    for (int n = 0;; ++n) {
        aside = file + QStringLiteral(".beschaedigt-") + stamp + (n ? QStringLiteral("-%1").arg(n) : QString());
        const bool taken = QFileInfo::exists(aside) || QFileInfo::exists(aside + kIndex)
                           || std::any_of(kJournals.begin(), kJournals.end(),
                                          [&aside](const QString& j) { return QFileInfo::exists(aside + j); });
        if (!taken)
            break;
    }
    if (!QFile::rename(file, aside))
        return QString();
    QStringList moved;
    for (const QString& journal : kJournals) {
        if (!QFileInfo::exists(file + journal))
            continue;
        if (!QFile::rename(file + journal, aside + journal)) {
            // Everything back where it was: the damaged file stays with its journal.
            for (const QString& back : moved)
                QFile::rename(aside + back, file + back);
            QFile::rename(aside, file);
            return QString();
        }
        moved << journal;
    }
    if (QFileInfo::exists(file + kIndex) && !QFile::rename(file + kIndex, aside + kIndex))
        QFile::remove(file + kIndex);
    return aside;
}

// How the server is named in messages: its host, or the service that names it.
QString serverName(const StoreLocation& location)
{
    return location.host.isEmpty() ? location.service : location.host;
}

// Why a connection to the server failed. libpq says it in text only (in English or, on a
// German desktop, in German; the server's part in the server's language), so both are read.
enum class Refusal { None, Password, NoPassword, NoRight, TlsMissing, TlsNeeded, Certificate, CertificateFile, NoDatabase };

Refusal refusalOf(const QString& text)
{
    const QString t = text.toLower();
    const auto has = [&t](std::initializer_list<const char*> parts) {
        return std::any_of(parts.begin(), parts.end(), [&t](const char* p) { return t.contains(QString::fromUtf8(p)); });
    };
    if (has({"does not support ssl", "unterstützt kein ssl"}))
        return Refusal::TlsMissing;
    if (has({"no encryption", "keine verschlüsselung"}))
        return Refusal::TlsNeeded;
    // This computer's own files first: a root certificate, client certificate or key that is
    // missing or unreadable.
    if (has({"certificate file", "zertifikatdatei", "zertifikat-datei", "private key file", "schlüsseldatei"}))
        return Refusal::CertificateFile;
    if (has({"certificate", "zertifikat"}))
        return Refusal::Certificate;
    if (has({"no password supplied", "kein passwort"}))
        return Refusal::NoPassword;
    if (has({"password authentication failed", "passwort-authentifizierung", "authentication failed",
             "authentifizierung"}))
        return Refusal::Password;
    if (has({"does not exist", "existiert nicht"}))
        return has({"database", "datenbank"}) ? Refusal::NoDatabase : Refusal::Password;
    if (has({"permission denied", "keine berechtigung", "pg_hba.conf"}))
        return Refusal::NoRight;
    return Refusal::None;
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
    return QDir(dataFolder()).filePath(QStringLiteral("uebungen.sqlite"));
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
    if (location_.password.isEmpty() && location_.passwordLookup)
        location_.password = location_.passwordLookup();
    targetVersion_ = targetVersion;
    keptAside_.clear();
    access_ = Access::Owner;
    readsMeta_ = true;
    changesLearners_ = false;
    unnamed_ = withoutNameText();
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
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return {StoreProblem::Other,
                QStringLiteral("Quobel kann keinen PostgreSQL-Server ansprechen: Es fehlt der PostgreSQL-Treiber von Qt "
                               "(Debian-Paket libqt6sql6-psql). Die Verwaltung des Computers installiert ihn.")};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
    // With a service, what the service says counts unless it is given here.
    if (!location_.host.isEmpty())
        db.setHostName(location_.host);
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
    if (mode != QLatin1String("disable") && mode != QLatin1String("allow") && mode != QLatin1String("prefer")) {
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
    bool mayMigrate = false;
    if (const StoreResult inspected = inspectServer(targetVersion, &mayMigrate); !inspected.ok() || !mayMigrate)
        return inspected;
    return migrate(targetVersion);
}

namespace {

QString newerSchemaMessage(int version)
{
    return QStringLiteral("Die Übungsdatenbank stammt von einer neueren Version von Quobel (Version %1 der Daten). Sie "
                          "bleibt, wie sie ist; bitte installiere die neue Version von Quobel.")
        .arg(version);
}

} // namespace

StoreResult PracticeStore::inspectServer(int targetVersion, bool* mayMigrate)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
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
        return fail(q.lastError(), QString());
    const bool hasMeta = q.value(0).toBool();
    const bool hasTables = q.value(1).toBool();
    const bool ownsMeta = q.value(2).toBool();
    const bool ownsSchema = q.value(3).toBool();
    const bool insertsChecks = q.value(4).toBool();
    readsMeta_ = q.value(5).toBool();
    const bool hasVersionFunction = q.value(6).toBool();
    const bool changesLearners = q.value(7).toBool();
    const QString login = q.value(8).toString();
    q.finish();
    const QString where = serverName(location_);
    if (!hasMeta && hasTables)
        return last_ = {StoreProblem::NotOurs,
                        QStringLiteral("In der Datenbank „%1“ auf dem Server „%2“ liegen Tabellen eines anderen "
                                       "Programms (learners oder checks ohne quobel_meta). Quobel lässt sie unberührt; "
                                       "die Verwaltung des Servers legt für Quobel eine eigene Datenbank an.")
                            .arg(location_.database, where)};
    // Only the owner's login makes and migrates the schema; every other one reads what it finds.
    if (ownsMeta || (!hasMeta && ownsSchema)) {
        *mayMigrate = true;
        readsMeta_ = true;
        return last_ = {};
    }
    if (!hasMeta)
        return last_ = {StoreProblem::NotSetUp,
                        QStringLiteral("Die Übungsdatenbank auf dem Server „%1“ ist noch nicht eingerichtet. Die "
                                       "Verwaltung des Servers richtet sie mit klassenserver.sql ein (siehe Anleitung); "
                                       "bis dahin speichert Quobel dort nichts.")
                            .arg(where)};
    // Neither the table nor the set-up's function: the server was never set up for such logins.
    if (!readsMeta_ && !hasVersionFunction)
        return last_ = {StoreProblem::NotSetUp,
                        QStringLiteral("Die Übungsdatenbank auf dem Server „%1“ ist für die Anmeldung „%2“ noch nicht "
                                       "eingerichtet. Die Verwaltung des Servers richtet sie mit klassenserver.sql ein "
                                       "(siehe Anleitung); bis dahin speichert Quobel dort nichts.")
                            .arg(where, login)};
    if (!q.exec(readsMeta_ ? QStringLiteral("SELECT value FROM quobel_meta WHERE key = 'schema_version'")
                           : QStringLiteral("SELECT quobel_schema_version()")))
        return fail(q.lastError(), QString());
    const int version = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    if (version > kSchemaVersion)
        return last_ = {StoreProblem::Newer, newerSchemaMessage(version)};
    if (version < targetVersion)
        return last_ = {StoreProblem::NotSetUp,
                        QStringLiteral("Die Übungsdatenbank auf dem Server „%1“ hat eine ältere Version (%2) als dieses "
                                       "Quobel (%3). Die Verwaltung des Servers bringt sie mit klassenserver.sql auf den "
                                       "neuen Stand; bis dahin speichert Quobel dort nichts.")
                            .arg(where)
                            .arg(version)
                            .arg(targetVersion)};
    access_ = insertsChecks ? Access::Direct : Access::Functions;
    changesLearners_ = changesLearners;
    if (access_ == Access::Direct && !changesLearners)
        unnamed_ = login;
    return last_ = {};
}

std::optional<bool> PracticeStore::isEncrypted()
{
    if (isSqlite() || !isOpen())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) || !q.next())
        return std::nullopt;
    return q.value(0).toBool();
}

StoreResult PracticeStore::fail(const QSqlError& error, const QString& doing)
{
    const QString native = error.nativeErrorCode();
    StoreProblem problem = StoreProblem::Other;
    Refusal refusal = Refusal::None;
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
    } else if (native == QLatin1String("28P01")) {
        refusal = Refusal::Password;
    } else if (native == QLatin1String("42501") || native == QLatin1String("28000")) {
        refusal = Refusal::NoRight;
    } else if (native == QLatin1String("3D000")) {
        refusal = Refusal::NoDatabase;
    } else if (error.type() == QSqlError::ConnectionError || native.startsWith(QLatin1String("08"))
               || native.startsWith(QLatin1String("57P")) || native.isEmpty()) {
        // A refused login has no state of its own; a connection that broke in the middle of a
        // statement says so without a state too.
        refusal = refusalOf(error.databaseText() + QLatin1Char(' ') + error.driverText());
        if (refusal == Refusal::None)
            problem = StoreProblem::Unreachable;
    } else if (native == QLatin1String("55P03") || native == QLatin1String("40P01")) {
        problem = StoreProblem::Busy;
    } else if (native == QLatin1String("53100")) {
        problem = StoreProblem::Full;
    } else if (native == QLatin1String("25006")) {
        problem = StoreProblem::ReadOnly;
    }
    if (refusal != Refusal::None)
        problem = refusal == Refusal::NoDatabase ? StoreProblem::NotSetUp : StoreProblem::Denied;

    const QString where = isSqlite() ? QDir::toNativeSeparators(location_.file) : serverName(location_);
    const QString login = location_.user.isEmpty() ? QStringLiteral("diese Anmeldung") : QStringLiteral("„%1“").arg(location_.user);
    QString message;
    switch (refusal) {
    case Refusal::Password:
        message = QStringLiteral("Der Server „%1“ lässt %2 nicht herein: Benutzername oder Passwort stimmen nicht. Die "
                                 "Lehrkraft trägt unter „Für Lehrkräfte …“ → „Klassen-Server …“ das richtige Passwort ein.")
                      .arg(where, login);
        break;
    case Refusal::NoPassword:
        message = QStringLiteral("Der Server „%1“ verlangt für %2 ein Passwort, und Quobel kennt keines: weder im "
                                 "Schlüsselbund noch in der Passwortdatei (~/.pgpass). Die Lehrkraft trägt es unter "
                                 "„Klassen-Server …“ ein.")
                      .arg(where, login);
        break;
    case Refusal::NoRight:
        message = QStringLiteral("%1 hat auf dem Server „%2“ kein Recht dazu. Umbenennen, Zusammenlegen und Löschen darf "
                                 "nur eine Lehrkraft mit ihrer eigenen Anmeldung; fehlende Rechte richtet die Verwaltung "
                                 "des Servers mit klassenserver.sql ein.")
                      .arg(login.left(1).toUpper() + login.mid(1), where);
        break;
    case Refusal::TlsMissing:
        message = QStringLiteral("Der Server „%1“ bietet keine verschlüsselte Verbindung (TLS) an. Quobel schickt die "
                                 "Übungen nicht unverschlüsselt durch das Netz; die Verwaltung des Servers schaltet TLS "
                                 "ein (siehe Anleitung).")
                      .arg(where);
        break;
    case Refusal::TlsNeeded:
        message = QStringLiteral("Der Server „%1“ nimmt nur verschlüsselte Verbindungen (TLS) an. Unter „Klassen-Server …“ "
                                 "darf die Verschlüsselung nicht ausgeschaltet sein.")
                      .arg(where);
        break;
    case Refusal::Certificate:
        message = QStringLiteral("Zwischen Quobel und dem Server „%1“ passen die Zertifikate nicht: Das Zertifikat des "
                                 "Servers nennt einen anderen Rechner oder stammt nicht vom Stammzertifikat, oder der "
                                 "Server nimmt das Client-Zertifikat nicht an. Quobel verbindet sich so nicht; die "
                                 "Verwaltung des Servers prüft Zertifikate und Rechnernamen.")
                      .arg(where);
        break;
    case Refusal::CertificateFile:
        message = QStringLiteral("Quobel kann ein Zertifikat oder einen Schlüssel auf diesem Computer nicht lesen "
                                 "(Stammzertifikat „%1“, Client-Zertifikat „%2“, Schlüssel „%3“). Die Verwaltung prüft "
                                 "die Dateien und ihre Rechte unter „Klassen-Server …“.")
                      .arg(location_.rootCertificate, location_.clientCertificate, location_.clientKey);
        break;
    case Refusal::NoDatabase:
        message = QStringLiteral("Die Datenbank „%1“ gibt es auf dem Server „%2“ nicht. Die Verwaltung des Servers legt "
                                 "sie an (siehe Anleitung).")
                      .arg(location_.database, where);
        break;
    case Refusal::None:
        break;
    }
    if (refusal == Refusal::None) {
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
        default:
            message = QStringLiteral("Die Übungsdatenbank meldet einen Fehler.");
            break;
        }
    }
    if (!doing.isEmpty())
        message = doing + QLatin1Char(' ') + message;
    const QString detail = error.text().trimmed();
    if (!detail.isEmpty())
        message += QStringLiteral(" (Meldung der Datenbank: %1)").arg(detail);
    // Reopened at the next use; not here, where queries on the connection still exist.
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
    // A file of another program with tables of our names: left as it was (the server's
    // catalogue told this before the transaction began).
    if (version == 0 && isSqlite()) {
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('learners', "
                                   "'checks')"))
            || !q.next())
            return failed(q.lastError());
        const bool foreign = q.value(0).toInt() > 0;
        q.finish();
        if (foreign) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return last_ = {StoreProblem::NotOurs,
                            QStringLiteral("In der Datei „%1“ liegen Tabellen eines anderen Programms (learners oder "
                                           "checks ohne quobel_meta). Quobel lässt sie unberührt; wähle für die Übungen "
                                           "eine eigene Datei.")
                                .arg(QDir::toNativeSeparators(location_.file))};
        }
    }
    if (version > kSchemaVersion) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        last_ = {StoreProblem::Newer, newerSchemaMessage(version)};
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
        // A check of an exercise already judged, and whose learner row it is: the login that
        // made it, on a server (klassenserver.sql makes the same columns).
        isSqlite() ? QStringList{QStringLiteral("ALTER TABLE checks ADD COLUMN repeat INTEGER NOT NULL DEFAULT 0"),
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

bool succeeded(const StoreResult& result)
{
    return result.ok();
}

template <typename T>
bool succeeded(const std::optional<T>& result)
{
    return result.has_value();
}

template <typename T>
T failedWith(const StoreResult&, T*)
{
    return T();
}

StoreResult failedWith(const StoreResult& last, StoreResult*)
{
    return last;
}

} // namespace

bool PracticeStore::ensureOpen()
{
    if (!reopen_ && isOpen())
        return true;
    reopen_ = false;
    const StoreResult reopened = open(location_, targetVersion_);
    return reopened.ok() || reopened.problem == StoreProblem::Damaged;
}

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

QString PracticeStore::storedName(const QString& learner) const
{
    return learner.isEmpty() || learner == withoutNameText() ? unnamed_ : learner;
}

int PracticeStore::schemaVersion()
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!readsMeta_)
        return q.exec(QStringLiteral("SELECT quobel_schema_version()")) && q.next() ? q.value(0).toInt() : 0;
    q.prepare(QStringLiteral("SELECT value FROM quobel_meta WHERE key = ?"));
    q.addBindValue(kSchemaKey);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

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
        if (!q.prepare(throughFunctions
                           ? QStringLiteral("SELECT quobel_add_check(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%1)").arg(kindValues)
                           : QStringLiteral("INSERT INTO checks (uid, learner_id, checked_at, utc_offset, level, due, "
                                            "given, in_hand, pieces, verdict, difference%1%3) VALUES (?, ?, ?, ?, ?, "
                                            "?, ?, ?, ?, ?, ?%2%4) ON CONFLICT (uid) DO NOTHING")
                                 .arg(hasRepeat() ? QStringLiteral(", repeat") : QString(),
                                      hasRepeat() ? QStringLiteral(", ?") : QString(), kindColumns, kindValues)))
            return fail(q.lastError(), QString());
        for (const StoredCheck& c : checks) {
            q.addBindValue(c.uid);
            if (throughFunctions) {
                q.addBindValue(storedName(c.learner));
            } else {
                const auto learner = learnerId(c.learner, true);
                if (!learner)
                    return last_;
                q.addBindValue(*learner);
            }
            q.addBindValue(c.at.toString(kTimeFormat));
            q.addBindValue(c.at.offsetFromUtc());
            q.addBindValue(c.record.level);
            q.addBindValue(static_cast<qint64>(c.record.due));
            q.addBindValue(static_cast<qint64>(c.record.given));
            q.addBindValue(static_cast<qint64>(c.record.inHand));
            q.addBindValue(piecesColumn(c.record.pieces));
            q.addBindValue(verdictColumn(c.record.verdict));
            q.addBindValue(static_cast<qint64>(c.record.difference));
            if (throughFunctions || hasRepeat())
                q.addBindValue(c.record.repeat ? 1 : 0);
            if (hasKinds()) {
                q.addBindValue(static_cast<int>(c.record.kinds.bits()));
                q.addBindValue(c.record.modes.bits());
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
        last_ = {};
        return last_;
    });
}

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
    QCollator german{QLocale(QLocale::German, QLocale::Germany)};
    german.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names->begin(), names->end(), german);
    return names;
}

std::optional<std::vector<StoredCheck>> PracticeStore::checks(const std::optional<QString>& learner, QDate from,
                                                              QDate to)
{
    QString sql = QStringLiteral("SELECT c.uid, l.name, c.checked_at, c.utc_offset, c.level, c.due, c.given, "
                                 "c.in_hand, c.pieces, c.verdict, c.difference, %1, %2 FROM checks c "
                                 "JOIN learners l ON l.id = c.learner_id WHERE 1 = 1")
                      .arg(hasRepeat() ? QStringLiteral("c.repeat") : QStringLiteral("0"),
                           hasKinds() ? QStringLiteral("c.kinds, c.mode, c.round_id, c.answer_ms")
                                      : QStringLiteral("NULL, 0, NULL, NULL"));
    QVariantList values;
    if (learner) {
        sql += QStringLiteral(" AND l.name = ?");
        values << QVariant();  // bound below: the stored name depends on the login, known once open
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
            if (!q.value(14).isNull()) {
                c.record.round = q.value(14).toString().toStdString();
                c.record.answerMs = q.value(15).toLongLong();
            }
            result.push_back(std::move(c));
        }
        return result;
    });
}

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
    return reconnecting([&]() -> StoreResult {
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
    });
}

StoreResult PracticeStore::addLearner(const QString& name)
{
    return inTransaction([&](QSqlQuery& q) {
        if (access_ == Access::Functions)
            return run(q, QStringLiteral("SELECT quobel_add_learner(?)"), {storedName(name)});
        return learnerId(name, true).has_value();
    });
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
    return reconnecting([this]() -> std::optional<QString> {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        // A login without rights on quobel_meta reads the hash through the set-up's function.
        if (!(readsMeta_ ? run(q, QStringLiteral("SELECT value FROM quobel_meta WHERE key = ?"), {kTeacherKey})
                         : run(q, QStringLiteral("SELECT quobel_teacher_password_hash()"), {})))
            return std::nullopt;
        return q.next() ? q.value(0).toString() : QString();
    });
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

QString postgresOptions(const StoreLocation& location)
{
    // libpq's own quoting: the value in single quotes, a quote or backslash escaped.
    const auto quoted = [](QString value) {
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    };
    QStringList options{QStringLiteral("connect_timeout=%1").arg(std::max(1, location.busyTimeoutMs / 1000))};
    if (!location.service.isEmpty())
        options << QStringLiteral("service=") + quoted(location.service);
    // Encrypted over the network unless the admin says otherwise; a local socket needs no TLS
    // (libpq never speaks it there). A service's own sslmode counts when none is set here.
    QString mode = location.sslMode;
    if (mode.isEmpty() && !location.rootCertificate.isEmpty())
        mode = QStringLiteral("verify-full");
    else if (mode.isEmpty() && overNetwork(location))
        mode = QStringLiteral("require");
    if (!mode.isEmpty())
        options << QStringLiteral("sslmode=") + quoted(mode);
    if (!location.rootCertificate.isEmpty())
        options << QStringLiteral("sslrootcert=") + quoted(location.rootCertificate);
    if (!location.clientCertificate.isEmpty())
        options << QStringLiteral("sslcert=") + quoted(location.clientCertificate);
    if (!location.clientKey.isEmpty())
        options << QStringLiteral("sslkey=") + quoted(location.clientKey);
    if (!location.passwordFile.isEmpty())
        options << QStringLiteral("passfile=") + quoted(location.passwordFile);
    return options.join(QLatin1Char(' '));
}

bool overNetwork(const StoreLocation& location)
{
    return !location.host.isEmpty() && !location.host.startsWith(QLatin1Char('/'))
           && !location.host.startsWith(QLatin1Char('@'));
}

} // namespace quobel
