#include "lernhilfe/secrets.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace quobel {

namespace {

const QString kService = QStringLiteral("Quobel Lernhilfe");

// Runs a keyring job to its end; the keyring answers over D-Bus, so this waits for it.
void runToEnd(QKeychain::Job& job, const QString& key)
{
    job.setAutoDelete(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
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

} // namespace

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
