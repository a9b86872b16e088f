#pragma once
// The practice's schema: its version in quobel_meta, the steps that bring an older one forward
// in one transaction (several programs at once wait for each other), a newer one left as it is,
// and on a server what this login finds there and may do before anything is changed.

#include <QSqlDatabase>
#include <QString>

#include "lernhilfe/storeerrors.h"

namespace quobel {

struct StoreLocation;

// Makes the schema or brings it to `targetVersion` in one transaction on the open connection
// `db`; a newer schema and another program's tables are left untouched. Errors of the database
// go through `fail`.
StoreResult migrateSchema(const QSqlDatabase& db, const StoreLocation& location, int targetVersion,
                          const StoreFailure& fail);

// What a PostgreSQL login finds on the server.
struct ServerAccess {
    bool mayMigrate = false;      // owns the schema (or the empty database's): makes and migrates it
    bool readsMeta = true;        // may read quobel_meta itself, not only through the set-up's functions
    bool insertsChecks = false;   // may write the table of checks (else: through the functions only)
    bool changesLearners = false; // may rename, merge and delete learners
    QString login;                // the session's login
};
// Reads the server's catalogue only (every login may): whether the schema is Quobel's, set up
// and of a version this program can use, and what this login may do. Nothing is made or
// changed; `found` holds the login's access once the result is well.
StoreResult inspectServerSchema(const QSqlDatabase& db, const StoreLocation& location, int targetVersion,
                                ServerAccess* found, const StoreFailure& fail);

// The schema's version as kept in the database; 0 when none can be read.
int storedSchemaVersion(const QSqlDatabase& db, bool readsMeta);

} // namespace quobel
