// Guards that the learning aid costs nothing at the start that it does not need yet: the
// store's database driver is loaded only once the first exercise is on the screen, libsodium at
// the first teacher's password, QtKeychain at the first secret; each then works.

#include "lernhilfe/keyring.h"
#include "lernhilfe/teacherpassword.h"
#include "support/uitest.h"

#include <QFile>
#include <QTest>

using namespace quobel::test;

namespace {

// Whether a shared library whose file name contains `name` is mapped into this process.
bool mapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains(name);
}

} // namespace

class LernhilfeLateLoadTest : public QObject {
    Q_OBJECT

private slots:
    void loadedWhenFirstNeeded()
    {
        Forms forms;
        // The aid is attached; while the trainer shows no exercise, the store stays shut. (A
        // store that opened at once would have its driver within a moment.)
        QVERIFY2(!QTest::qWaitFor([] { return mapped("/libqsqlite.so"); }, 300),
                 "the database driver was loaded before the first exercise was on the screen");
        QVERIFY2(!mapped("/libsodium.so"), "libsodium was loaded at the start");
        QVERIFY2(!mapped("/libqt6keychain.so"), "QtKeychain was loaded at the start");

        // The first exercise on the screen: the store opens, on the keeper's thread.
        forms.show();
        QTRY_VERIFY2(mapped("/libqsqlite.so"), "the store never opened");
        QVERIFY2(!mapped("/libsodium.so"), "libsodium was loaded without a password");

        // The first password: libsodium is loaded and hashes.
        const QString hash = quobel::hashTeacherPassword(QStringLiteral("Tafel-Kreide"));
        QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(mapped("/libsodium.so"));
        QVERIFY(quobel::teacherPasswordMatches(QStringLiteral("Tafel-Kreide"), hash));
        QVERIFY(!quobel::teacherPasswordMatches(QStringLiteral("Tafel-kreide"), hash));

        // The first secret: the keyring's module and QtKeychain are loaded. No keyring answers
        // on a bus that is not there, so nothing is read.
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quobel-no-bus");
        const QString secret = quobel::desktopKeyring()->read(QStringLiteral("postgresql://klasse@schule/quobel"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        QVERIFY(secret.isEmpty());
        QVERIFY2(mapped("/libquobel_keyring.so"), "the keyring's module was not found");
        QVERIFY(mapped("/libqt6keychain.so"));
    }
};

QTEST_MAIN(LernhilfeLateLoadTest)
#include "tst_lernhilfe_lateload.moc"
