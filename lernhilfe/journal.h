#pragma once
// The checks on their way to the store, in a file on this computer: every check is appended
// the moment it is judged and leaves only once the store has it, whatever goes wrong in
// between. One line per check (with its uid) and one "stored" line per check the store took;
// a line carries a checksum, so that a damaged one is told from a good one. A line torn by a
// crash while it was written is the last one and is ignored; a file with damage anywhere else
// is copied aside before anything is rewritten. Several programs of the same user may share
// the file: every change happens under a lock on it. The file keeps its inode for ever (it is
// emptied and rewritten in place, behind a safety copy), so that a program holding it open
// never writes to a file that another one replaced, on a network share too.
// Every member may be called from any thread.

#include <vector>

#include <QMutex>
#include <QString>
#include <QStringList>

#include "lernhilfe/practicestore.h"

namespace quobel {

class Journal {
public:
    explicit Journal(const QString& file);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    struct Opened {
        std::vector<StoredCheck> waiting;  // not in the store yet, oldest first
        QString keptAside;                 // where a damaged file's copy went; empty if none
        QString error;                     // German; empty when the file could be opened
    };
    // Opens the file (making it and its folder when needed), reads what waits and rewrites the
    // file with only that.
    Opened open();
    bool isOpen() const;
    const QString& file() const { return file_; }

    // Appends the checks with plain write()s: once this returns true they survive the program
    // being killed; sync() makes them survive a power loss too. False with a German reason.
    bool append(const std::vector<StoredCheck>& checks, QString* error = nullptr);
    bool sync();
    // The store has these checks now.
    bool markStored(const QStringList& uids);
    // Rewrites the file with the checks that still wait (its own and other programs'), once
    // it has grown to `bytes`; true when it is smaller or was rewritten. `keptAside` names the
    // copy of a damaged file.
    bool compactAbove(qint64 bytes, QString* keptAside = nullptr);

    // One check as a line of the file.
    static QByteArray lineOf(const StoredCheck& check);

private:
    struct Read;
    // Reads the whole file and, where a rewrite was cut short, its safety copy.
    Read readLocked(bool withSafetyCopy);
    bool rewriteLocked(const Read& read, QString* keptAside);
    bool writeAllLocked(const QByteArray& bytes);
    bool appendLocked(QByteArray bytes);
    QString safetyCopy() const;

    QString file_;
    int fd_ = -1;
    mutable QMutex mutex_;
};

} // namespace quobel
