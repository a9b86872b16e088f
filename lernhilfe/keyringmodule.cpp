// The desktop's keyring through QtKeychain, built as a module of its own that the aid opens
// the first time it reads or keeps a secret (secrets.cpp), so that a start that needs no
// secret neither loads QtKeychain nor maps it.

#include "lernhilfe/secretkeeper.h"

#include <QEventLoop>
#include <QObject>

#include <qt6keychain/keychain.h>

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

class DesktopKeyring : public quobel::SecretKeeper {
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

extern "C" Q_DECL_EXPORT quobel::SecretKeeper* quobelMakeDesktopKeyring()
{
    return new DesktopKeyring;
}
