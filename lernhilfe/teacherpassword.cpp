#include "lernhilfe/teacherpassword.h"

#include <QByteArray>
#include <QLibrary>

#include <sodium.h>

namespace quobel {

namespace {

// libsodium's soname major version, as Debian's libsodium23 ships it.
constexpr int kSodiumVersion = 23;

// libsodium is opened the first time a password is hashed or checked, not at the program's
// start: most starts never need it. Only its declarations come from the header.
struct Sodium {
    decltype(&crypto_pwhash_str) hash = nullptr;
    decltype(&crypto_pwhash_str_verify) verify = nullptr;
};

const Sodium* sodium()
{
    static const Sodium loaded = [] {
        Sodium calls;
        // Never unloaded: QLibrary's destructor leaves the library mapped.
        QLibrary library(QStringLiteral("sodium"), kSodiumVersion);
        const auto init = reinterpret_cast<decltype(&sodium_init)>(library.resolve("sodium_init"));
        if (!init || init() < 0)
            return calls;
        calls.hash = reinterpret_cast<decltype(&crypto_pwhash_str)>(library.resolve("crypto_pwhash_str"));
        calls.verify = reinterpret_cast<decltype(&crypto_pwhash_str_verify)>(library.resolve("crypto_pwhash_str_verify"));
        return calls;
    }();
    return loaded.hash && loaded.verify ? &loaded : nullptr;
}

} // namespace

QString hashTeacherPassword(const QString& password)
{
    const Sodium* library = sodium();
    if (!library)
        return QString();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The interactive limits: about a tenth of a second and 64 MiB on a school computer,
    // which is slow enough to make guessing costly and quick enough for the teacher.
    if (library->hash(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    return QString::fromLatin1(hash);
}

bool teacherPasswordMatches(const QString& password, const QString& hash)
{
    const Sodium* library = hash.isEmpty() ? nullptr : sodium();
    if (!library)
        return false;
    const QByteArray utf8 = password.toUtf8();
    const QByteArray stored = hash.toLatin1();
    return library->verify(stored.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size()))
           == 0;
}

} // namespace quobel
