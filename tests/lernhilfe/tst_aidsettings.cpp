// Guards the aid's settings files as computers that used the aid before have them: the same
// files (~/.config/Quobel/Lernhilfe.conf, the administrator's /etc/xdg/Quobel/Lernhilfe.conf),
// the same keys read and written, and the practice's file in the data folder it always had.

#include "lernhilfe/aidsettings.h"
#include "lernhilfe/savefolder.h"
#include "lernhilfe/sqlitefile.h"
#include "support/uitest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <map>

using namespace quobel;

namespace {

// A server as an administrator or the server dialog of an earlier version left it.
const QByteArray kServerFile = "[Speicher]\n"
                               "Art=PostgreSQL\n"
                               "\n"
                               "[Server]\n"
                               "Rechner=db.schule.lan\n"
                               "Port=6543\n"
                               "Datenbank=klasse\n"
                               "Benutzer=anna\n"
                               "Dienst=schule\n"
                               "SSL=verify-full\n"
                               "Stammzertifikat=/etc/ssl/schule.pem\n"
                               "Zertifikat=/home/anna/anna.crt\n"
                               "Schluessel=/home/anna/anna.key\n"
                               "Passwortdatei=/home/anna/.pgpass-schule\n"
                               "Lehrkraft=frau.meier\n";

// What the aid reads, by name, as text.
QString reading(const QString& what)
{
    // A new AidSettings is built on each call, so a reading reflects the files as they are at that
    // moment, including a change made earlier in the same test.
    const AidSettings settings;
    const StoreLocation at = settings.storeLocation();
    // Every value is turned into text, so that one string column can check an enum, a number, a
    // flag or a path. The lambdas capture the two locals by reference and run only while this
    // function does; of them all, only the one asked for is called.
    const std::map<QString, std::function<QString()>> readings{
        {QStringLiteral("engine"),
         [&] { return at.engine == StoreLocation::Engine::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"); }},
        {QStringLiteral("file"), [&] { return at.file; }},
        {QStringLiteral("host"), [&] { return at.host; }},
        {QStringLiteral("port"), [&] { return QString::number(at.port); }},
        {QStringLiteral("database"), [&] { return at.database; }},
        {QStringLiteral("user"), [&] { return at.user; }},
        {QStringLiteral("service"), [&] { return at.service; }},
        {QStringLiteral("sslMode"), [&] { return at.sslMode; }},
        {QStringLiteral("rootCertificate"), [&] { return at.rootCertificate; }},
        {QStringLiteral("clientCertificate"), [&] { return at.clientCertificate; }},
        {QStringLiteral("clientKey"), [&] { return at.clientKey; }},
        {QStringLiteral("passwordFile"), [&] { return at.passwordFile; }},
        {QStringLiteral("hostFixed"),
         [&] { return settings.fixed(AidSettings::StoreField::Host) ? QStringLiteral("fest") : QStringLiteral("frei"); }},
        {QStringLiteral("teacherLogin"), [&] { return settings.teacherLogin(); }},
        {QStringLiteral("teacherHash"), [&] { return settings.administratorsTeacherHash(); }},
        {QStringLiteral("lastLearner"), [&] { return settings.lastLearner(); }},
    };
    const auto found = readings.find(what);
    // A misspelt name in a data row ends the run here. An empty string returned instead would let
    // a row that expects nothing, such as the one for the hash in the user's file, pass without
    // testing anything.
    if (found == readings.end())
        qFatal("no reading %s", qPrintable(what));
    return found->second();
}

// The practice modes' key as the earlier program spelt it: the learner percent-encoded,
// "ohne Namen" under its text.
QString earlierModesGroup(const QString& learner)
{
    // The encoding keeps a learner's name to one level of the settings key: "Anna/Ben" becomes
    // "Ueben/Anna%2FBen" and "Tom 100%" becomes "Ueben/Tom%20100%25". Its output is pure ASCII, so
    // fromLatin1 loses nothing.
    return QStringLiteral("Ueben/") +
           QString::fromLatin1(QUrl::toPercentEncoding(learner.isEmpty() ? QStringLiteral("ohne Namen") : learner));
}

// The user's file as the earlier program opened it, with the names spelt out.
std::unique_ptr<QSettings> earlierUserFile()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quobel"),
                                       QStringLiteral("Lernhilfe"));
}

} // namespace

// QtTest calls init() and cleanup() around each data row, so no row sees the files of another.
// Below the row's folder, "user" and "system" hold the two settings files and "data" is the data
// home.
class AidSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsTheKeysEarlierVersionsKept_data();
    void readsTheKeysEarlierVersionsKept();
    void modesEarlierVersionsKeptComeBack_data();
    void modesEarlierVersionsKeptComeBack();
    void writesUnderTheKeysEarlierVersionsRead();

private:
    void writeFile(const QString& scope, const QByteArray& text);
    // The same path that writeFile() builds for the scope "user". Tests read this file directly to
    // check what is really on disk, without going through AidSettings.
    QString userFile() const { return folder_->filePath(QStringLiteral("user/Quobel/Lernhilfe.conf")); }

    // Held by pointer so that init() can make a new folder for each row; destroying it removes the
    // folder with everything written there.
    std::unique_ptr<QTemporaryDir> folder_;
    QByteArray oldDataHome_;
};

void AidSettingsTest::init()
{
    // The folder has to exist before the two redirections below, which both point into it.
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    test::useSettingsIn(*folder_);
    // Kept before the next line overwrites it, so that cleanup() can put it back.
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
    // Without this the default practice file would resolve to the data folder of whoever runs the
    // test, and the row that expects it under <data> would fail.
    qputenv("XDG_DATA_HOME", folder_->filePath(QStringLiteral("data")).toUtf8());
}

void AidSettingsTest::cleanup()
{
    qputenv("XDG_DATA_HOME", oldDataHome_);
    folder_.reset();
}

void AidSettingsTest::writeFile(const QString& scope, const QByteArray& text)
{
    // An empty column means that there is no such file at all, which is not the same case as a
    // file without keys.
    if (text.isEmpty())
        return;
    const QString path = folder_->filePath(scope + QStringLiteral("/Quobel/Lernhilfe.conf"));
    // QFile creates a file but not the folders above it, and in a new temporary folder neither the
    // scope's folder nor "Quobel" exists yet.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The text reaches the disk at the latest when `file` is destroyed on return, thus before the
    // caller builds an AidSettings.
    QCOMPARE(file.write(text), text.size());
}

void AidSettingsTest::readsTheKeysEarlierVersionsKept_data()
{
    // The first two columns are the contents of the user's and the administrator's file, the third
    // is a name known to reading(), and the last is the text it must return. QtTest stores a bare
    // string literal as a QString, so the last two columns have to be of that type.
    QTest::addColumn<QByteArray>("userText");
    QTest::addColumn<QByteArray>("systemText");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing kept: SQLite") << QByteArray() << QByteArray() << "engine"
                                          << "SQLite";
    // The real path cannot be given here: QtTest runs this function before init(), so the row's
    // folder does not exist yet. The test replaces <data> once it does.
    QTest::newRow("nothing kept: the file where it always was")
        << QByteArray() << QByteArray() << "file" << "<data>/Quobel/uebungen.sqlite";
    QTest::newRow("a file of its own") << QByteArray("[Speicher]\nDatei=/srv/klasse/uebungen.sqlite\n") << QByteArray()
                                       << "file"
                                       << "/srv/klasse/uebungen.sqlite";
    // A server's address alone does not select PostgreSQL; the engine named under Art decides,
    // even with server fields left in the file.
    QTest::newRow("SQLite named") << QByteArray("[Speicher]\nArt=SQLite\n[Server]\nRechner=db.schule.lan\n")
                                  << QByteArray() << "engine"
                                  << "SQLite";
    // The values of kServerFile by reading name. Each of the 12 pairs makes two rows, one with the
    // text as the user's file and one with it as the administrator's, so a key that is read from
    // one scope only is noticed.
    const std::pair<const char*, const char*> server[] = {
        {"engine", "PostgreSQL"},
        {"host", "db.schule.lan"},
        {"port", "6543"},
        {"database", "klasse"},
        {"user", "anna"},
        {"service", "schule"},
        {"sslMode", "verify-full"},
        {"rootCertificate", "/etc/ssl/schule.pem"},
        {"clientCertificate", "/home/anna/anna.crt"},
        {"clientKey", "/home/anna/anna.key"},
        {"passwordFile", "/home/anna/.pgpass-schule"},
        {"teacherLogin", "frau.meier"},
    };
    for (const auto& [what, expected] : server) {
        // addRow formats a name of its own for each pair, so a failure shows which field and which
        // file it concerns.
        QTest::addRow("user's server: %s", what) << kServerFile << QByteArray() << what << expected;
        QTest::addRow("administrator's server: %s", what) << QByteArray() << kServerFile << what << expected;
    }
    // Port 0 stands for "not set here" and leaves the choice to the service. The default of 5432
    // applies only when no service is named, as the next row shows; a port that is written down,
    // like 6543 in kServerFile, is returned as it is.
    QTest::newRow("a service without a port: the service's") << QByteArray("[Speicher]\nArt=PostgreSQL\n[Server]\nDienst=schule\n")
                                                             << QByteArray() << "port"
                                                             << "0";
    QTest::newRow("neither: PostgreSQL's own port") << QByteArray("[Speicher]\nArt=PostgreSQL\n[Server]\nRechner=db\n")
                                                    << QByteArray() << "port"
                                                    << "5432";
    // The quotes matter: QSettings drops blanks around an unquoted value by itself, so only a
    // quoted one shows that the aid trims what it reads.
    QTest::newRow("spaces around a value") << QByteArray("[Speicher]\nArt=PostgreSQL\n[Server]\nRechner=\"  db.schule.lan \"\n")
                                           << QByteArray() << "host"
                                           << "db.schule.lan";
    // Both files name a host and the administrator's must win. A plain QSettings lookup does the
    // opposite, since it searches the user's file before the system's.
    QTest::newRow("the administrator's server holds")
        << kServerFile << QByteArray("[Server]\nRechner=admin.schule.lan\n") << "host"
        << "admin.schule.lan";
    QTest::newRow("the administrator's server is fixed")
        << kServerFile << QByteArray("[Server]\nRechner=admin.schule.lan\n") << "hostFixed"
        << "fest";
    // Whether a field is fixed depends on the file that sets it, not on whether it has a value:
    // here the host is set, but only by the user.
    QTest::newRow("the user's server is not") << kServerFile << QByteArray() << "hostFixed"
                                              << "frei";
    // The file holds the umlaut as its two raw UTF-8 bytes, not as an escape. In the literal, the
    // hex escape ends by itself before "r", which is no hex digit; a name that went on with a
    // letter from a to f would need the literal split.
    QTest::newRow("the learner chosen last") << QByteArray("[Lernende]\nZuletzt=J\xc3\xbcrgen\n") << QByteArray()
                                             << "lastLearner" << QString::fromUtf8("J\xc3\xbcrgen");
    // Written by hand without quotes, Qt reads its commas as a list.
    QTest::newRow("the teacher's hash, unquoted")
        << QByteArray() << QByteArray("[Lehrkraft]\nPasswortHash=$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\n")
        << "teacherHash"
        << "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
    // In quotes the value arrives as one string. In the row above it arrives as three pieces, cut
    // at the commas before "t=2" and "p=1", which have to be joined by commas again to give the
    // same text.
    QTest::newRow("the teacher's hash, quoted")
        << QByteArray() << QByteArray("[Lehrkraft]\nPasswortHash=\"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\"\n")
        << "teacherHash"
        << "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
    // A pupil cannot set the teacher's hash in their own file.
    QTest::newRow("no teacher's hash from the user's file")
        << QByteArray("[Lehrkraft]\nPasswortHash=selbstgemacht\n") << QByteArray() << "teacherHash" << "";
}

void AidSettingsTest::readsTheKeysEarlierVersionsKept()
{
    QFETCH(QByteArray, userText);
    QFETCH(QByteArray, systemText);
    QFETCH(QString, what);
    QFETCH(QString, expected);
    // Both files have to be in place before reading() builds its AidSettings.
    writeFile(QStringLiteral("user"), userText);
    writeFile(QStringLiteral("system"), systemText);
    // The user's data folder of this test.
    expected.replace(QStringLiteral("<data>"), folder_->filePath(QStringLiteral("data")));
    QCOMPARE(reading(what), expected);
}

void AidSettingsTest::modesEarlierVersionsKeptComeBack_data()
{
    QTest::addColumn<QString>("learner");
    // In four of the five rows the two modes differ, so a mix-up of the keys Schwer and Aufrunden
    // shows up.
    QTest::addColumn<bool>("hardOnes");
    QTest::addColumn<bool>("roundsUp");

    QTest::newRow("a plain name") << "Anna" << true << false;
    QTest::newRow("an umlaut") << QString::fromUtf8("J\xc3\xbcrgen") << false << true;
    // Unencoded, this name would make a group "Anna" with a group "Ben" inside it, and the learner
    // could not be told from one called Anna.
    QTest::newRow("a slash, which a key cannot hold") << "Anna/Ben" << true << true;
    QTest::newRow("a percent sign and a space") << "Tom 100%" << true << false;
    // The empty name is stored as "ohne%20Namen" and must come back as the empty string, not as
    // that text.
    QTest::newRow("ohne Namen") << QString() << false << true;
}

void AidSettingsTest::modesEarlierVersionsKeptComeBack()
{
    QFETCH(QString, learner);
    QFETCH(bool, hardOnes);
    QFETCH(bool, roundsUp);
    const QString group = earlierModesGroup(learner);
    {
        // As the earlier program kept them, beside another learner's.
        const auto earlier = earlierUserFile();
        // The QSettings object writes pending changes to the file when the block ends, before
        // AidSettings reads it.
        earlier->setValue(group + QStringLiteral("/Schwer"), hardOnes);
        earlier->setValue(group + QStringLiteral("/Aufrunden"), roundsUp);
        // The second learner gets the opposite value, so modes handed to the wrong learner are
        // noticed.
        earlier->setValue(QStringLiteral("Ueben/Zweite/Schwer"), !hardOnes);
    }
    QHash<QString, PracticeModes> read = AidSettings().practiceModes();
    // Exactly two entries: a name split at its slash or listed under both spellings would change
    // the count.
    QCOMPARE(read.size(), 2);
    QVERIFY2(read.contains(learner), qPrintable(read.keys().join(QLatin1Char('|'))));
    QCOMPARE(read.value(learner).hardOnes, hardOnes);
    QCOMPARE(read.value(learner).customerRoundsUp, roundsUp);
    QCOMPARE(read.value(QStringLiteral("Zweite")).hardOnes, !hardOnes);

    // Changed now, read as the earlier program reads them.
    QVERIFY(AidSettings().setPracticeModes(learner, PracticeModes{!hardOnes, !roundsUp}));
    // Opened after the change, and both modes were inverted, so values left over from before fail:
    // for "Anna", true and false must now read false and true.
    const auto earlier = earlierUserFile();
    QCOMPARE(earlier->value(group + QStringLiteral("/Schwer")).toBool(), !hardOnes);
    QCOMPARE(earlier->value(group + QStringLiteral("/Aufrunden")).toBool(), !roundsUp);
}

void AidSettingsTest::writesUnderTheKeysEarlierVersionsRead()
{
    // The service and the client certificate stay empty on purpose, for the check below that empty
    // fields leave no key. The password is set so that the search of the raw file has something it
    // could find.
    StoreLocation server;
    server.engine = StoreLocation::Engine::PostgreSQL;
    server.host = QStringLiteral("db.schule.lan");
    server.port = 6543;
    server.database = QStringLiteral("klasse");
    server.user = QStringLiteral("anna");
    server.password = QStringLiteral("geheim");
    server.sslMode = QStringLiteral("verify-full");
    server.rootCertificate = QStringLiteral("/etc/ssl/schule.pem");
    {
        // The three setters share one object, which is gone before the file is inspected.
        AidSettings settings;
        QVERIFY(settings.setStoreLocation(server));
        QVERIFY(settings.setTeacherLogin(QStringLiteral("frau.meier")));
        QVERIFY(settings.setLastLearner(QString::fromUtf8("J\xc3\xbcrgen")));
    }
    // The file itself, as an earlier version or an administrator's script reads it.
    QVERIFY(QFileInfo::exists(userFile()));
    // Values are compared as text, because an INI file gives back strings: the number 6543 is read
    // as "6543".
    const std::pair<const char*, QVariant> written[] = {
        {"Speicher/Art", QStringLiteral("PostgreSQL")},
        {"Server/Rechner", QStringLiteral("db.schule.lan")},
        {"Server/Port", 6543},
        {"Server/Datenbank", QStringLiteral("klasse")},
        {"Server/Benutzer", QStringLiteral("anna")},
        {"Server/SSL", QStringLiteral("verify-full")},
        {"Server/Stammzertifikat", QStringLiteral("/etc/ssl/schule.pem")},
        {"Server/Lehrkraft", QStringLiteral("frau.meier")},
        {"Lernende/Zuletzt", QString::fromUtf8("J\xc3\xbcrgen")},
    };
    {
        // Opened by path, so that this one file is read without a fallback to the administrator's.
        const QSettings file(userFile(), QSettings::IniFormat);
        for (const auto& [key, value] : written)
            QCOMPARE(file.value(QLatin1String(key)).toString(), value.toString());
        // Empty fields are no values, and the password is in no file.
        QVERIFY(!file.contains(QStringLiteral("Server/Dienst")));
        QVERIFY(!file.contains(QStringLiteral("Server/Zertifikat")));
    }
    // Searching the bytes finds the password under whatever key it might stand, which a lookup by
    // key could not.
    QFile raw(userFile());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(!raw.readAll().contains("geheim"));
    raw.close();

    // Back to this computer's file: the server's fields stay for the way back.
    StoreLocation local;
    // A default StoreLocation selects SQLite and has no host. Saving it must change Art but not
    // clear Rechner, although an empty field otherwise leaves no key.
    QVERIFY(AidSettings().setStoreLocation(local));
    const QSettings file(userFile(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Speicher/Art")).toString(), QStringLiteral("SQLite"));
    QCOMPARE(file.value(QStringLiteral("Server/Rechner")).toString(), QStringLiteral("db.schule.lan"));
    // The aid itself must also report SQLite while the server's address is still in the file.
    QCOMPARE(reading(QStringLiteral("engine")), QStringLiteral("SQLite"));
}

// Nothing here needs a window, so the test runs on a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(AidSettingsTest)
#include "tst_aidsettings.moc"
