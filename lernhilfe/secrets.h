#pragma once
// Secrets of the aid's settings (the PostgreSQL password), kept in the desktop's keyring and
// never in a file of the program's own.

#include <memory>

#include <QString>

#include "lernhilfe/practicestore.h"

namespace quobel {

class SecretKeeper {
public:
    virtual ~SecretKeeper() = default;
    // The secret kept under this key; empty when there is none or the keyring cannot be reached.
    virtual QString read(const QString& key) = 0;
    // Keeps the secret; false with a German reason in `error` when the keyring refuses.
    virtual bool write(const QString& key, const QString& secret, QString* error) = 0;
};

// The desktop's keyring (Secret Service, KWallet, …) through QtKeychain.
std::unique_ptr<SecretKeeper> desktopKeyring();

// The key under which the password of a PostgreSQL user on a server is kept.
QString serverPasswordKey(const QString& user, const QString& host, const QString& database);
// The same for a location: its host, or the service that names the server.
QString serverPasswordKey(const StoreLocation& location);

} // namespace quobel
