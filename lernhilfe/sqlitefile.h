#pragma once
// The practice's SQLite file: its default place, whether its folder lies on a network share,
// and opening it with the journal and locking that the place allows; a damaged file is put
// aside with its journals, and a new one is made under its name.

#include <functional>

#include <QByteArray>
#include <QString>

#include "lernhilfe/storeerrors.h"

namespace quobel {

struct StoreLocation;

// True for file systems that lie on another computer (NFS, SMB/CIFS, sshfs, …), by the type
// name the system reports for a mount.
bool isNetworkFileSystem(const QByteArray& type);
// The type of the file system that holds `folder`, as the system reports it; tests put a
// stand-in probe in its place before any store opens (an empty one puts the system's back).
QByteArray fileSystemTypeOf(const QString& folder);
void setFileSystemTypeProbe(std::function<QByteArray(const QString& folder)> probe);

// The default place of the practice on this computer: the user's data folder.
QString defaultDatabaseFile();

// Opens `location.file` as the Qt connection `connection`, checked and set up (write-ahead log
// or, on a share, a rollback journal held alone; full sync; foreign keys; the page limit).
// A damaged file is moved aside once (`keptAside` names where) and a new one opened in its
// place; the schema is not touched. Errors of the database go through `fail`.
StoreResult openSqliteFile(const QString& connection, const StoreLocation& location, QString* keptAside,
                           const StoreFailure& fail);
// What the learner is told once a new file took the place of the damaged one at `aside`.
QString keptAsideMessage(const QString& aside);

} // namespace quobel
