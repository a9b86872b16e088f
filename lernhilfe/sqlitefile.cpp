#include "lernhilfe/sqlitefile.h"

#include "lernhilfe/savefolder.h"
#include "lernhilfe/storelocation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace quobel {

namespace {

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

void closeConnection(const QString& connection)
{
    if (QSqlDatabase::contains(connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
}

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

bool isNetworkFileSystem(const QByteArray& type)
{
    const QByteArray t = type.toLower();
    static const QByteArrayList kRemote{"nfs",  "nfs4", "cifs", "smb",   "smb2", "smb3",      "smbfs", "ncpfs",
                                        "afs",  "coda", "9p",   "ceph",  "glusterfs", "lustre", "davfs",
                                        "fuse.sshfs", "fuse.davfs", "fuse.glusterfs", "fuse.rclone", "fuse.s3fs"};
    return kRemote.contains(t);
}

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

StoreResult openSqliteFile(const QString& connection, const StoreLocation& location, QString* keptAside,
                           const StoreFailure& fail)
{
    const QFileInfo info(location.file);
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
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(location.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(location.busyTimeoutMs));
        if (!db.open())
            return fail(db.lastError());
        bool damaged = false;
        {
            QSqlQuery check(db);
            if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
                if (!isDamagedSqlite(check.lastError()))
                    return fail(check.lastError());
                damaged = true;
            } else {
                damaged = !check.next() || check.value(0).toString() != QLatin1String("ok");
            }
        }
        if (damaged) {
            if (attempt > 0)
                break;
            db = QSqlDatabase();
            closeConnection(connection);
            *keptAside = keepAside(location.file);
            if (keptAside->isEmpty())
                return {StoreProblem::Damaged,
                        QStringLiteral("Die Übungsdatenbank „%1“ ist beschädigt und kann nicht beiseitegelegt "
                                       "werden. Die Übungen werden nicht gespeichert.")
                            .arg(QDir::toNativeSeparators(location.file))};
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
        if (location.maxPages > 0)
            pragma.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(location.maxPages));
        return {};
    }
    return {StoreProblem::Damaged, QStringLiteral("Die Übungsdatenbank ist beschädigt.")};
}

QString keptAsideMessage(const QString& aside)
{
    return QStringLiteral("Die Übungsdatenbank war beschädigt. Sie liegt jetzt unter „%1“; die neuen "
                          "Übungen kommen in eine neue Datenbank.")
        .arg(QDir::toNativeSeparators(aside));
}

} // namespace quobel
