#pragma once
// A keeper of secrets as the aid uses it: the desktop's keyring, or a stand-in in tests. Its
// own header, so that the keyring's module includes nothing of the store.

#include <QString>

namespace quobel {

class SecretKeeper {
public:
    virtual ~SecretKeeper() = default;
    // The secret kept under this key; empty when there is none or the keyring cannot be reached.
    virtual QString read(const QString& key) = 0;
    // Keeps the secret; false with a German reason in `error` when the keyring refuses.
    virtual bool write(const QString& key, const QString& secret, QString* error) = 0;
};

// The name of the function that the keyring's module exports: it makes a keeper on the
// desktop's keyring, owned by the caller.
inline constexpr char kKeyringModuleEntry[] = "quobelMakeDesktopKeyring";
using KeyringModuleEntry = SecretKeeper* (*)();

} // namespace quobel
