#include "lernhilfe/secrets.h"

#include "lernhilfe/learningaid.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QWaitCondition>

#include <qt6keychain/keychain.h>

#include <system_error>
#include <thread>

namespace quobel {

namespace {

const QString kService = QStringLiteral("Quobel Lernhilfe");

// Runs a keyring job to its end; the keyring answers over D-Bus, so this waits for it.
void runToEnd(QKeychain::Job& job, const QString& key)
{
    // The jobs are locals of read and write, so they must not delete themselves.
    job.setAutoDelete(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // The application's other events are still handled here, so other slots may run before read or
    // write returns.
    loop.exec();
}

class DesktopKeyring : public SecretKeeper {
public:
    QString read(const QString& key) override
    {
        QKeychain::ReadPasswordJob job(kService);
        runToEnd(job, key);
        return job.error() == QKeychain::NoError ? job.textData() : QString();
    }

    bool write(const QString& key, const QString& secret, QString* error) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setTextData(secret);
        runToEnd(job, key);
        if (job.error() == QKeychain::NoError)
            return true;
        if (error)
            *error = QStringLiteral("Das Passwort kann nicht im Schlüsselbund des Desktops gespeichert werden. "
                                    "(Meldung: %1)")
                         .arg(job.errorString());
        return false;
    }
};

// The settings without the keyring.
class Unasked : public SecretKeeper {
public:
    QString read(const QString&) override { return QString(); }
    bool write(const QString&, const QString&, QString*) override { return false; }
};

// A read of the keyring under way: shared by its thread and whoever asks for the secret.
struct PendingSecret {
    QMutex mutex;
    QWaitCondition answered;
    bool started = false;
    bool done = false;
    QDeadlineTimer deadline;
    QString secret;
};

} // namespace

std::function<QString()> secretLookup(std::shared_ptr<SecretKeeper> secrets, const QString& key, int waitMs)
{
    auto pending = std::make_shared<PendingSecret>();
    return [secrets = std::move(secrets), key, waitMs, pending]() -> QString {
        QMutexLocker lock(&pending->mutex);
        if (!pending->started) {
            pending->started = true;
            pending->deadline = QDeadlineTimer(waitMs);
            // Not joined: a keyring that never answers keeps only this thread, never the
            // program. It holds what it needs by shared ownership.
            try {
                std::thread([secrets, key, pending] {
                    const QString secret = secrets->read(key);
                    QMutexLocker done(&pending->mutex);
                    pending->secret = secret;
                    pending->done = true;
                    pending->answered.wakeAll();
                }).detach();
            } catch (const std::system_error&) {
                // No thread to be had: without the keyring, as on a desktop that has none.
                pending->done = true;
            }
        }
        while (!pending->done && pending->answered.wait(&pending->mutex, pending->deadline)) {
        }
        return pending->secret;
    };
}

StoreLocation storeLocationAtStart(std::shared_ptr<SecretKeeper> secrets, int keyringWaitMs)
{
    Unasked unasked;
    StoreLocation location = configuredStoreLocation(unasked);
    if (location.engine == StoreLocation::Engine::PostgreSQL)
        location.passwordLookup = secretLookup(std::move(secrets), serverPasswordKey(location), keyringWaitMs);
    return location;
}

std::unique_ptr<SecretKeeper> desktopKeyring()
{
    return std::make_unique<DesktopKeyring>();
}

QString serverPasswordKey(const QString& user, const QString& host, const QString& database)
{
    // One arg call fills the three places in a single pass, so a "%2" inside a user name stays as
    // it is.
    return QStringLiteral("postgresql://%1@%2/%3").arg(user, host, database);
}

QString serverPasswordKey(const StoreLocation& location)
{
    if (location.host.isEmpty() && !location.service.isEmpty())
        return QStringLiteral("postgresql://%1@?service=%2/%3").arg(location.user, location.service, location.database);
    return serverPasswordKey(location.user, location.host, location.database);
}

} // namespace quobel
