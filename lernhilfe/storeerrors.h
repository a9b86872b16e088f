#pragma once
// What can go wrong with the kept practice and how each failure is said: one table from a
// database's error (SQLite's result codes, PostgreSQL's states and libpq's texts) to the
// problem the program acts on and one German message for the learner or the teacher.

#include <functional>

#include <QString>

class QSqlError;

namespace quobel {

struct StoreLocation;

// What went wrong, as far as the program acts on it.
enum class StoreProblem {
    None,
    Unreachable,  // PostgreSQL: no server answers (the check waits on this computer)
    Busy,         // another program holds the database
    ReadOnly,     // no right to write the folder or file
    Full,         // the disk (or the file's limit) is full
    Damaged,      // the file was no database, or a damaged one (kept aside)
    Newer,        // the schema comes from a newer program
    NetworkShare, // an SQLite file on a network share that cannot be used
    Denied,       // PostgreSQL: the server's roles do not allow it (or refuse the login)
    NotSetUp,     // PostgreSQL: the schema is missing or older, and this login may not make it
    NotOurs,      // tables of the same names that are not Quobel's (left alone)
    Other,
};

struct StoreResult {
    StoreProblem problem = StoreProblem::None;
    QString message;  // German, for the learner or the teacher; empty when all went well
    bool ok() const { return problem == StoreProblem::None; }
};

// The problem and its message for a failure of the database at `location`, with the
// database's own text after it.
StoreResult storeFailure(const QSqlError& error, const StoreLocation& location);
// How a failure is kept by the store that met it: the parts of the store that run statements
// hand every error to it.
using StoreFailure = std::function<StoreResult(const QSqlError& error)>;

// A schema that a newer program made, left as it is.
QString newerSchemaMessage(int version);
// How the server is named in messages: its host, or the service that names it.
QString serverName(const StoreLocation& location);
// True when SQLite's error says the file is no database or a damaged one.
bool isDamagedSqlite(const QSqlError& error);

} // namespace quobel
