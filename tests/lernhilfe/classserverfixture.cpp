/*
 * Builds a throwaway PostgreSQL server for tests and drives it through command-line tools. start()
 * must come first: it finds the server programs, makes the folder and certificates, runs initdb,
 * writes the access rules, picks a port, launches the server and creates the owner and database.
 * The folder, the port and the last error are shared state; the other calls build paths and
 * connections from them. Clients come in over TLS with location() or psql(), while superuser()
 * uses the socket in the folder. stop() and restart() then work as a pair on the same data.
 */
#include "classserverfixture.h"

#include "storefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quobel::test {

namespace {

// initdb creates this role and superuser() logs in with it, so both must use the same name.
const QString kSuperuser = QStringLiteral("verwaltung");

} // namespace

// Returns 0 if a socket call fails, which start() treats as failure. The port is released again
// before returning, so the number is not reserved.
int freePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname() then reveals which one it took.
    address.sin_port = 0;
    // getsockname() reads this as the buffer size before overwriting it, so it must be set
    // beforehand.
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

ClassServer::ClassServer() = default;

ClassServer::~ClassServer()
{
    // port_ is set only once the data folder is ready, so a start() that failed earlier has
    // nothing to stop. This body runs before dir_ is destroyed, so the server is stopped before
    // its folder is deleted.
    if (dir_ && port_)
        stop();
}

QString ClassServer::bin(const QString& tool) const
{
    return QDir(binDir_).filePath(tool);
}

// Needs start() to have created dir_, which is null until then; rootCertificate() and location()
// depend on this too.
QString ClassServer::path(const QString& name) const
{
    return dir_->filePath(name);
}

QString ClassServer::rootCertificate() const
{
    return path(QStringLiteral("ca.crt"));
}

bool ClassServer::run(const QString& program, const QStringList& arguments, bool unprivileged,
                      const QProcessEnvironment& environment)
{
    return runToEnd(dir_->path(), program, arguments, unprivileged, environment, &error_);
}

// Three openssl steps, ending at the first failure: a self-signed authority, a signing request for
// the server, then the server certificate signed by that authority.
bool ClassServer::makeCertificates()
{
    const QString openssl = QStringLiteral("openssl");
    // -nodes leaves the keys unencrypted, so neither openssl nor the server stops to ask for a
    // passphrase.
    const QStringList key{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                          QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile extensions(path(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    // The certificate names "localhost" only: 127.0.0.1 is the same server under another name.
    extensions.write("subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n");
    // Closing flushes the text to disk before openssl reads server.ext in the third step.
    extensions.close();
    if (!run(openssl, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key
                          + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                        QStringLiteral("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                                        QStringLiteral("-subj"), QStringLiteral("/CN=Quobel Test-Stammzertifikat"),
                                        QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                        QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
             false)
        || !run(openssl, QStringList{QStringLiteral("req")} + key
                             + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                           QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                           QStringLiteral("/CN=localhost")},
                false)
        || !run(openssl, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                          QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                          QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"),
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                          QStringLiteral("server.ext")},
                false))
        return false;
    // The server reads its key only when nobody else may.
    QFile::setPermissions(path(QStringLiteral("server.key")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The server runs under the unprivileged account, so that account has to own the key
    // restricted to its owner just above.
    return giveToUnprivileged(path(QStringLiteral("server.key"))) && giveToUnprivileged(path(QStringLiteral("server.crt")));
}

// Needs the ca.crt and ca.key that start() leaves in the folder. The login becomes the common
// name, which PostgreSQL's cert method compares with the requested user. Both output paths are set
// even when openssl fails.
bool ClassServer::makeClientCertificate(const QString& login, QString* certificate, QString* key)
{
    *certificate = path(login + QStringLiteral(".crt"));
    *key = path(login + QStringLiteral(".key"));
    if (!run(QStringLiteral("openssl"),
             {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), *key,
              QStringLiteral("-out"), path(login + QStringLiteral(".csr")), QStringLiteral("-subj"),
              QStringLiteral("/CN=") + login},
             false)
        || !run(QStringLiteral("openssl"),
                {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path(login + QStringLiteral(".csr")),
                 QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                 QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), *certificate, QStringLiteral("-days"),
                 QStringLiteral("2")},
                false))
        return false;
    // libpq uses a key that only its owner may read.
    return QFile::setPermissions(*key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool ClassServer::start()
{
    const QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The last match in name order wins: with 15 and 16 both installed, 16 is used.
    for (const QString& v : versions)
        if (QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v)))
            binDir_ = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
    if (binDir_.isEmpty()) {
        error_ = QStringLiteral("no PostgreSQL server programs (Debian package postgresql)");
        return false;
    }
    dir_ = std::make_unique<QTemporaryDir>();
    // QTemporaryDir opens its folder to the owner alone. Read and execute for others let an
    // account that does not own it still reach the files inside.
    if (!dir_->isValid() || !giveToUnprivileged(dir_->path())
        || !QFile::setPermissions(dir_->path(), QFile::permissions(dir_->path()) | QFileDevice::ExeOther
                                                     | QFileDevice::ReadOther)) {
        error_ = QStringLiteral("no private folder for the server");
        return false;
    }
    if (!makeCertificates())
        return false;
    // Runs unprivileged because initdb refuses to run as root. The superuser gets no password, so
    // the local trust rule is its way in.
    if (!run(bin(QStringLiteral("initdb")),
             {QStringLiteral("-D"), path(QStringLiteral("data")), QStringLiteral("-U"), kSuperuser,
              QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
             true))
        return false;
    // As a school's server: passwords over TLS only, plain connections refused.
    QFile hba(path(QStringLiteral("data/pg_hba.conf")));
    // Replaces the file initdb has just written, and must do so before the server starts and reads
    // it.
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = QStringLiteral("pg_hba.conf cannot be written");
        return false;
    }
    // The first matching line decides. Over TLS, carla meets the cert line and is never asked for
    // a password, while another login falls through to scram-sha-256. Without TLS both hostssl
    // lines are skipped and reject applies.
    hba.write(QStringLiteral("local     all all              trust\n"
                             "hostssl   all %1 127.0.0.1/32 cert\n"
                             "hostssl   all all 127.0.0.1/32 scram-sha-256\n"
                             "hostnossl all all 127.0.0.1/32 reject\n")
                  .arg(QLatin1String(kCertificateLogin))
                  .toUtf8());
    hba.close();
    port_ = freePort();
    if (!port_ || !restart())
        return false;
    // The role comes first because CREATE DATABASE names it as owner. They are separate calls, as
    // CREATE DATABASE cannot run inside a transaction block.
    return superuser(QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'")
                         .arg(QLatin1String(kOwner), QLatin1String(kOwnerPassword)))
           && superuser(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(QLatin1String(kDatabase), QLatin1String(kOwner)));
}

// Only starts the server, so a running one must be stopped first; start() uses it for the first
// launch too. pg_ctl waits up to 60 seconds for the server to be ready.
bool ClassServer::restart()
{
    // The socket lies in the private folder, where superuser() looks for it, and mode 0700 limits
    // who can use its trust rule. With fsync off, data still survives a killed server process,
    // though not a crash of the machine.
    const QString options =
        QStringLiteral("-k %1 -c listen_addresses=127.0.0.1 -p %2 -c ssl=on -c ssl_cert_file=%1/server.crt "
                       "-c ssl_key_file=%1/server.key -c ssl_ca_file=%1/ca.crt -c fsync=off -c unix_socket_permissions=0700")
            .arg(dir_->path())
            .arg(port_);
    return run(bin(QStringLiteral("pg_ctl")),
               {QStringLiteral("-D"), path(QStringLiteral("data")), QStringLiteral("-o"), options, QStringLiteral("-l"),
                path(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                QStringLiteral("start")},
               true);
}

// Immediate mode skips the clean shutdown, so the next restart() recovers from the write-ahead
// log. port_ is kept, so locations handed out earlier stay valid.
bool ClassServer::stop()
{
    return run(bin(QStringLiteral("pg_ctl")),
               {QStringLiteral("-D"), path(QStringLiteral("data")), QStringLiteral("-m"), QStringLiteral("immediate"),
                QStringLiteral("-w"), QStringLiteral("stop")},
               true);
}

StoreLocation ClassServer::location(const QString& user, const QString& password, const QString& database) const
{
    StoreLocation at;
    at.engine = StoreLocation::Engine::PostgreSQL;
    at.host = QStringLiteral("localhost");
    at.port = port_;
    at.database = database;
    at.user = user;
    at.password = password;
    at.rootCertificate = rootCertificate();
    at.busyTimeoutMs = 5000;
    return at;
}

bool ClassServer::psql(const QString& user, const QString& password, const QStringList& arguments,
                       const QString& database)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Passing the password in the environment keeps it off the command line and avoids a prompt.
    environment.insert(QStringLiteral("PGPASSWORD"), password);
    const QString connection = QStringLiteral("host=localhost port=%1 dbname=%2 user=%3 sslmode=verify-full sslrootcert=%4")
                                   .arg(port_)
                                   .arg(database, user, rootCertificate());
    // -X ignores any personal psqlrc. ON_ERROR_STOP makes a failing script end with an error
    // status instead of running on.
    return run(bin(QStringLiteral("psql")),
               QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                           QStringLiteral("-d"), connection}
                   + arguments,
               false, environment);
}

bool ClassServer::superuser(const QString& sql, const QString& database)
{
    // The socket's file name contains the port, so both folder and port are needed to find it.
    return execAs(dir_->path(), port_, database, kSuperuser, sql, &error_);
}

} // namespace quobel::test
