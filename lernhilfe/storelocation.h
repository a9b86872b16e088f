#pragma once
// Where the practice is kept, an SQLite file or a PostgreSQL server, and the options by which
// the store reaches a server.

#include <functional>

#include <QString>

namespace quobel {

// Where the practice is kept.
struct StoreLocation {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    QString file;      // SQLite: the database file
    QString host;      // PostgreSQL: a host name, or the folder of the server's socket
    int port = 5432;
    QString database;
    QString user;
    QString password;  // held in memory only; kept in the desktop's keyring
    // Where the password is empty: asked for it by the thread that opens the store, so that a
    // keyring that is slow to answer never holds up the window.
    std::function<QString()> passwordLookup;
    // libpq's own conventions, where a school uses them: a service of pg_service.conf (host,
    // port, database and user come from there unless given here; port 0: not given), a
    // password file other than ~/.pgpass, and a client certificate with its key.
    QString service;
    QString passwordFile;
    QString clientCertificate;
    QString clientKey;
    // The server is verified against this root certificate (sslmode verify-full).
    QString rootCertificate;
    // libpq's sslmode; empty: "require" over the network, "verify-full" with a root certificate.
    QString sslMode;
    // How long a write waits for a database that another program holds.
    int busyTimeoutMs = 3000;
    // SQLite: the most pages the file may grow to (0: no limit). Stands in for a full disk.
    int maxPages = 0;
};

// The libpq connection options (beside host, port, database, user and password) that the
// store uses for this location: TLS by default over the network, verified with a root
// certificate, a service, a password file, a client certificate.
QString postgresOptions(const StoreLocation& location);
// True when the location reaches its server over the network (not a local socket).
bool overNetwork(const StoreLocation& location);

} // namespace quobel
