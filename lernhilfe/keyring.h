#pragma once
// Secrets of the aid's settings (the PostgreSQL password), kept in the desktop's keyring and
// never in a file of the program's own. A desktop's keyring may be slow or never answer (no
// Secret Service, D-Bus starting one that does not come), so the start reads it in the
// background and waits for it only so long.

#include <functional>
#include <memory>

#include <QString>

#include "lernhilfe/practicestore.h"
#include "lernhilfe/secretkeeper.h"

namespace quobel {

// The desktop's keyring (Secret Service, KWallet, …) through QtKeychain, which lives in a
// module of its own (keyringmodule.cpp) opened at the first read or write, not at the start.
std::unique_ptr<SecretKeeper> desktopKeyring();

// How long the store's thread waits for the keyring before it connects without the password
// (libpq's password file, a service, a client certificate).
constexpr int kKeyringWaitMs = 10000;

// The secret under `key`, read on a thread of its own the first time the function is called
// and kept then. The caller waits at most `waitMs` and gets an empty secret when the keyring
// has not answered by then; an answer that comes later is given at the next call. The
// function may be called from any thread.
std::function<QString()> secretLookup(std::shared_ptr<SecretKeeper> secrets, const QString& key,
                                      int waitMs = kKeyringWaitMs);

// Where the aid's settings keep the practice, as the start needs it: the server's password is
// not read here but by the store's own thread when it first connects (secretLookup).
StoreLocation storeLocationAtStart(std::shared_ptr<SecretKeeper> secrets, int keyringWaitMs = kKeyringWaitMs);

// The key under which the password of a PostgreSQL user on a server is kept.
QString serverPasswordKey(const QString& user, const QString& host, const QString& database);
// The same for a location: its host, or the service that names the server.
QString serverPasswordKey(const StoreLocation& location);

} // namespace quobel
