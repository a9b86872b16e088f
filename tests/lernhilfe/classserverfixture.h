#pragma once
// A class server as a school runs it, for the tests: Debian's PostgreSQL in a private folder,
// listening on 127.0.0.1 on a port that was free, with TLS only (a certificate authority and
// a server certificate for "localhost" made with openssl), scram-sha-256 passwords, plain
// connections refused; the database "quobel" owned by a login that is no superuser. The
// superuser ("verwaltung") is reached on a private socket only.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "lernhilfe/practicestore.h"

namespace quobel::test {

class ClassServer {
public:
    static constexpr const char* kDatabase = "quobel";
    static constexpr const char* kOwner = "quobel";
    static constexpr const char* kOwnerPassword = "Besitzer-Passwort-1";
    // The login that the server lets in by its client certificate alone.
    static constexpr const char* kCertificateLogin = "carla";

    ClassServer();
    ~ClassServer();
    // Certificates, initdb, start, the owner and the database; false with the reason in error().
    bool start();
    bool stop();     // as a crash would
    bool restart();  // again on the same data and port
    const QString& error() const { return error_; }
    int port() const { return port_; }
    // The certificate authority that signed the server's certificate.
    QString rootCertificate() const;
    QString path(const QString& name) const;
    // A client certificate for this login signed by the root certificate, and its key;
    // false with the reason in error().
    bool makeClientCertificate(const QString& login, QString* certificate, QString* key);

    // A login over TCP with TLS, verified against the root certificate (host "localhost").
    StoreLocation location(const QString& user, const QString& password,
                           const QString& database = QString::fromLatin1(kDatabase)) const;
    // psql as an admin runs it, over TLS to localhost: `arguments` after the connection;
    // false with psql's output in error().
    bool psql(const QString& user, const QString& password, const QStringList& arguments,
              const QString& database = QString::fromLatin1(kDatabase));
    // One statement as the superuser on the private socket.
    bool superuser(const QString& sql, const QString& database = QStringLiteral("postgres"));

private:
    bool run(const QString& program, const QStringList& arguments, bool unprivileged,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    QString bin(const QString& tool) const;
    bool makeCertificates();

    std::unique_ptr<QTemporaryDir> dir_;
    QString binDir_;
    QString error_;
    int port_ = 0;
};

// A TCP port on 127.0.0.1 that nothing listens on at the moment.
int freePort();

} // namespace quobel::test
