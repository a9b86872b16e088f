#include "lernhilfe/keyring.h"

#include "lernhilfe/learningaid.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QStringList>
#include <QWaitCondition>

#include <mutex>
#include <system_error>
#include <thread>

namespace quobel {

namespace {

// Where the keyring's module is looked for: beside the program, where the package installs it
// (relative to the program, so that any prefix serves), and where this tree builds it.
QStringList keyringModulePlaces()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    return {programDir + QStringLiteral("/" QUOBEL_KEYRING_MODULE),
            programDir + QStringLiteral("/" QUOBEL_KEYRING_MODULE_INSTALLED),
            QStringLiteral(QUOBEL_KEYRING_MODULE_BUILT)};
}

// The module's entry, opened the first time from whichever thread and kept to the end of the
// process; nullptr when the module cannot be found.
KeyringModuleEntry keyringModule()
{
    static const KeyringModuleEntry entry = [] () -> KeyringModuleEntry {
        for (const QString& place : keyringModulePlaces()) {
            if (!QFileInfo::exists(place))
                continue;
            // Never unloaded: QLibrary's destructor leaves the module mapped.
            QLibrary module(place);
            if (auto found = reinterpret_cast<KeyringModuleEntry>(module.resolve(kKeyringModuleEntry)))
                return found;
        }
        return nullptr;
    }();
    return entry;
}

// The keyring, opened at its first use.
class DesktopKeyring : public SecretKeeper {
public:
    QString read(const QString& key) override
    {
        SecretKeeper* keyring = opened();
        return keyring ? keyring->read(key) : QString();
    }

    bool write(const QString& key, const QString& secret, QString* error) override
    {
        if (SecretKeeper* keyring = opened())
            return keyring->write(key, secret, error);
        if (error)
            *error = QStringLiteral("Das Passwort kann nicht im Schlüsselbund des Desktops gespeichert werden: "
                                    "der Zugang zum Schlüsselbund fehlt in dieser Installation.");
        return false;
    }

private:
    SecretKeeper* opened()
    {
        std::call_once(opening_, [this] {
            if (const KeyringModuleEntry make = keyringModule())
                keyring_.reset(make());
        });
        return keyring_.get();
    }

    std::once_flag opening_;
    std::unique_ptr<SecretKeeper> keyring_;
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
    return QStringLiteral("postgresql://%1@%2/%3").arg(user, host, database);
}

QString serverPasswordKey(const StoreLocation& location)
{
    if (location.host.isEmpty() && !location.service.isEmpty())
        return QStringLiteral("postgresql://%1@?service=%2/%3").arg(location.user, location.service, location.database);
    return serverPasswordKey(location.user, location.host, location.database);
}

} // namespace quobel
