// Guards "Klassen-Server …" and the teacher's login, through the windows against a class server of the test's own over TLS: "Verbindung testen" says the cause, an empty password field keeps the stored one, a failing keyring keeps the settings, an administrator's system-wide settings hold, the overview reads with the teacher's own login, the sign-in dialog answers while a server is silent, closing the dialog does not wait for a test under way, a silent keyring does not hold up the start, and a pupil's or class login is not asked to set a teacher's password it cannot keep.

#include "app/einstellp.h"
#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/overviewwindow.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/keyring.h"
#include "lernhilfe/serverdialog.h"
#include "lernhilfe/teacherlogin.h"
#include "lernhilfe/teacherpassword.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"
#include "classserverfixture.h"
#include "storefixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quobel;
using namespace quobel::test;

namespace {

const QString kSetUpFile = QStringLiteral(QUOBEL_KLASSENSERVER_SQL);
const QString kTeacherPassword = QStringLiteral("Kreide7");
const QString kAnnaPassword = QStringLiteral("Anna-Passwort-1");
const QString kTeacherLogin = QStringLiteral("Lehrkraft-Passwort-4");
const QString kClassPassword = QStringLiteral("Klasse-Passwort-3");

// Stands in for the desktop's keyring; `refuse` for a desktop that has none.
class MemoryKeyring : public SecretKeeper {
public:
    QString read(const QString& key) override { return secrets.value(key); }
    bool write(const QString& key, const QString& secret, QString* error) override
    {
        ++writes;
        if (refuse) {
            if (error)
                *error = QStringLiteral("Das Passwort kann nicht im Schlüsselbund des Desktops gespeichert werden. "
                                        "(Meldung: No such interface “org.freedesktop.Secret.Collection”)");
            return false;
        }
        secrets.insert(key, secret);
        return true;
    }
    QMap<QString, QString> secrets;
    int writes = 0;
    bool refuse = false;
};

// A desktop whose keyring does not answer (a Secret Service that hangs) until the test lets it.
// It gives up by itself after a while, so that a start that waits for it comes to an end.
class SilentKeyring : public SecretKeeper {
public:
    QString read(const QString&) override
    {
        released.tryAcquire(1, 60000);
        answered = true;
        return QString();
    }
    bool write(const QString&, const QString&, QString*) override { return false; }
    QSemaphore released;
    std::atomic<bool> answered = false;
};

// A server that takes connections and never says a word, as a class server whose machine hangs.
class SilentServer {
public:
    SilentServer()
    {
        listening_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listening_ >= 0 && bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && listen(listening_, 8) == 0
            && getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        hangUp();
        if (listening_ >= 0)
            close(listening_);
    }
    // Someone connected and waits for an answer.
    bool called()
    {
        for (int caller; (caller = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            taken_.push_back(caller);
        return !taken_.empty();
    }
    // A caller gave up and closed its end; what it sent before is read and dropped.
    bool callerLeft()
    {
        char sent[256];
        for (const int caller : taken_) {
            ssize_t got;
            while ((got = recv(caller, sent, sizeof sent, MSG_DONTWAIT)) > 0) {
            }
            if (got == 0)
                return true;
        }
        return false;
    }
    // The connections end, as when the server's machine is switched off.
    void hangUp()
    {
        for (const int caller : taken_)
            close(caller);
        taken_.clear();
    }
    int port = 0;

private:
    int listening_ = -1;
    std::vector<int> taken_;
};

void typeInto(QWidget* modal, const char* name, const QString& text)
{
    auto* edit = modal->findChild<QLineEdit*>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ServerDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void emptyPasswordKeepsTheStoredOne();
    void failingKeyringKeepsTheSettings();
    void administratorsSettingsHold();
    void testingTheConnectionSaysTheCause_data();
    void testingTheConnectionSaysTheCause();
    void overviewReadsWithTheTeachersOwnLogin();
    void teacherReachesTheServerSettingsWhenTheStoreFails();
    void loginThatMayNotKeepThePasswordIsNotAskedToSetIt_data();
    void loginThatMayNotKeepThePasswordIsNotAskedToSetIt();
    void signInAnswersWhileTheServerIsSilent_data();
    void signInAnswersWhileTheServerIsSilent();
    void startDoesNotWaitForTheKeyring_data();
    void startDoesNotWaitForTheKeyring();
    void closingDoesNotWaitForTheTest();

private:
    QString userFile() const { return QDir(userDir_->path()).filePath(QStringLiteral("Quobel/Lernhilfe.conf")); }
    QString systemFile() const { return QDir(systemDir_->path()).filePath(QStringLiteral("Quobel/Lernhilfe.conf")); }

    ClassServer server_;
    QTemporaryDir dir_;
    std::unique_ptr<QTemporaryDir> userDir_;
    std::unique_ptr<QTemporaryDir> systemDir_;
};

void ServerDialogTest::initTestCase()
{
    qputenv("PGPASSFILE", QFile::encodeName(dir_.filePath(QStringLiteral("kein-pgpass"))));
    QVERIFY2(server_.start(), qPrintable(server_.error()));
    const QString owner = QLatin1String(ClassServer::kOwner);
    const QString ownerPassword = QLatin1String(ClassServer::kOwnerPassword);
    QVERIFY2(server_.psql(owner, ownerPassword, {QStringLiteral("-f"), kSetUpFile}), qPrintable(server_.error()));
    QVERIFY2(server_.psql(owner, ownerPassword,
                          {QStringLiteral("-c"),
                           QStringLiteral("CREATE ROLE anna LOGIN PASSWORD '%1' IN ROLE quobel_schueler; "
                                          "CREATE ROLE ben LOGIN PASSWORD 'Ben-Passwort-2' IN ROLE quobel_schueler; "
                                          "CREATE ROLE klasse4b LOGIN PASSWORD '%2' IN ROLE quobel_klasse; "
                                          "CREATE ROLE weber LOGIN PASSWORD '%3' IN ROLE quobel_lehrkraft")
                               .arg(kAnnaPassword, kClassPassword, kTeacherLogin)}),
             qPrintable(server_.error()));
    for (const auto& [login, password, learner] :
         {std::tuple{QStringLiteral("anna"), kAnnaPassword, QStringLiteral("Anna")},
          std::tuple{QStringLiteral("ben"), QStringLiteral("Ben-Passwort-2"), QStringLiteral("Ben")}}) {
        PracticeStore store;
        QVERIFY(store.open(server_.location(login, password)).ok());
        QVERIFY(store.save({makeCheck(learner, 1), makeCheck(learner, 2)}).ok());
    }
    PracticeStore teacher;
    QVERIFY(teacher.open(server_.location(QStringLiteral("weber"), kTeacherLogin)).ok());
    QVERIFY(teacher.setTeacherPasswordHash(hashTeacherPassword(kTeacherPassword)).ok());
}

void ServerDialogTest::init()
{
    // Each test with settings of its own: the user's file and the administrator's.
    userDir_ = std::make_unique<QTemporaryDir>();
    systemDir_ = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userDir_->path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemDir_->path());
}

void ServerDialogTest::emptyPasswordKeepsTheStoredOne()
{
    MemoryKeyring keyring;
    StoreLocation before;
    before.engine = StoreLocation::Engine::PostgreSQL;
    before.host = QStringLiteral("schulserver");
    before.database = QStringLiteral("quobel");
    before.user = QStringLiteral("klasse4b");
    before.password = QStringLiteral("Tafelschwamm!9");
    QVERIFY(!configureStoreLocation(before, keyring));
    QCOMPARE(keyring.writes, 1);

    // The teacher changes the port only and leaves the password field empty.
    answerNextModal([](QWidget* modal) {
        auto* port = modal->findChild<QSpinBox*>(QStringLiteral("port"));
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("5433"));
        QTest::keyClick(modal->findChild<QLineEdit*>(QStringLiteral("password")), Qt::Key_Return);
    });
    const auto choice = editServerSettings(nullptr, keyring);
    QVERIFY(choice);
    QVERIFY2(!choice->failed, qPrintable(choice->message));
    QCOMPARE(keyring.writes, 1);
    QCOMPARE(keyring.secrets.value(QStringLiteral("postgresql://klasse4b@schulserver/quobel")), before.password);
    const StoreLocation after = configuredStoreLocation(keyring);
    QCOMPARE(after.port, 5433);
    QCOMPARE(after.password, before.password);
}

void ServerDialogTest::failingKeyringKeepsTheSettings()
{
    MemoryKeyring keyring;
    keyring.refuse = true;
    answerNextModal([](QWidget* modal) {
        auto* use = modal->findChild<QCheckBox*>(QStringLiteral("useServer"));
        QTest::mouseClick(use, Qt::LeftButton, {}, QPoint(8, use->height() / 2));
        typeInto(modal, "host", QStringLiteral("schulserver"));
        typeInto(modal, "database", QStringLiteral("quobel"));
        typeInto(modal, "user", QStringLiteral("anna"));
        typeInto(modal, "rootCertificate", QStringLiteral("/etc/ssl/certs/schule.pem"));
        typeInto(modal, "password", QStringLiteral("geheim-1"));
        QTest::keyClick(modal->findChild<QLineEdit*>(QStringLiteral("password")), Qt::Key_Return);
    });
    const auto choice = editServerSettings(nullptr, keyring);
    QVERIFY(choice);
    QVERIFY(choice->failed);
    QVERIFY2(choice->message.contains(QStringLiteral("Einstellungen sind gespeichert"))
                 && choice->message.contains(QStringLiteral("schulserver:5432:quobel:anna:PASSWORT"))
                 && choice->message.contains(QStringLiteral("~/.pgpass")),
             qPrintable(choice->message));
    const QByteArray kept = fileText(userFile());
    QVERIFY2(kept.contains("Rechner=schulserver") && kept.contains("Benutzer=anna")
                 && kept.contains("Stammzertifikat=/etc/ssl/certs/schule.pem") && kept.contains("Art=PostgreSQL"),
             kept.constData());
    QVERIFY(!kept.contains("geheim-1"));
    const StoreLocation at = configuredStoreLocation(keyring);
    QCOMPARE(at.host, QStringLiteral("schulserver"));
    QVERIFY(postgresOptions(at).contains(QStringLiteral("sslmode='verify-full'")));
}

void ServerDialogTest::administratorsSettingsHold()
{
    QVERIFY(QDir().mkpath(QFileInfo(systemFile()).absolutePath()));
    QFile admin(systemFile());
    QVERIFY(admin.open(QIODevice::WriteOnly));
    admin.write("[Speicher]\nArt=PostgreSQL\n[Server]\nRechner=server.schule.example\nDienst=klasse4b\n"
                "Stammzertifikat=/etc/quobel/schule-ca.pem\n");
    admin.close();
    MemoryKeyring keyring;
    StoreLocation pupils;
    pupils.engine = StoreLocation::Engine::SQLite;
    QVERIFY(!configureStoreLocation(pupils, keyring));
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quobel"), QStringLiteral("Lernhilfe"))
        .setValue(QStringLiteral("Server/Rechner"), QStringLiteral("mein-rechner"));

    const StoreLocation at = configuredStoreLocation(keyring);
    QVERIFY(at.engine == StoreLocation::Engine::PostgreSQL);
    QCOMPARE(at.host, QStringLiteral("server.schule.example"));
    QCOMPARE(at.service, QStringLiteral("klasse4b"));
    QCOMPARE(at.port, 0);  // the service's own
    QCOMPARE(at.rootCertificate, QStringLiteral("/etc/quobel/schule-ca.pem"));

    ServerDialog dialog(at, nullptr);
    QCOMPARE(control<QLineEdit>(dialog, "host")->text(), QStringLiteral("server.schule.example"));
    QVERIFY(!control<QLineEdit>(dialog, "host")->isEnabled());
    QVERIFY(!control<QCheckBox>(dialog, "useServer")->isEnabled());
    QVERIFY(!control<QLineEdit>(dialog, "rootCertificate")->isEnabled());
    QVERIFY(control<QLineEdit>(dialog, "user")->isEnabled());
}

void ServerDialogTest::testingTheConnectionSaysTheCause_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<QString>("told");
    QTest::newRow("pupil's login") << "anna" << kAnnaPassword << QString() << true
                                   << "Die Verbindung steht: verschlüsselt (TLS), mit der eigenen Anmeldung eines Kindes";
    QTest::newRow("stored password") << "anna" << QString() << kAnnaPassword << true << "Die Verbindung steht";
    QTest::newRow("class login") << "klasse4b" << kClassPassword << QString() << true
                                 << "mit der gemeinsamen Anmeldung der Klasse, Übungsdatenbank Version 4";
    QTest::newRow("teacher's login") << "weber" << kTeacherLogin << QString() << true << "mit den Rechten einer Lehrkraft";
    QTest::newRow("wrong password") << "anna" << "falsch" << kAnnaPassword << true
                                    << "Benutzername oder Passwort stimmen nicht";
    QTest::newRow("no server") << "anna" << kAnnaPassword << QString() << false << "ist nicht erreichbar";
}

void ServerDialogTest::testingTheConnectionSaysTheCause()
{
    QFETCH(QString, user);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, serverThere);
    QFETCH(QString, told);
    StoreLocation now = server_.location(user, stored);
    if (!serverThere)
        now.port = freePort();
    ServerDialog dialog(now, nullptr);
    auto* testResult = control<QLabel>(dialog, "testResult");
    auto* testConnection = control<QPushButton>(dialog, "testConnection");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(control<QLineEdit>(dialog, "password"), typed);
    QSignalSpy tested(&dialog, &ServerDialog::tested);
    QTest::mouseClick(testConnection, Qt::LeftButton);
    // The dialog goes on answering while the server is tried.
    QVERIFY(!testConnection->isEnabled());
    QVERIFY(tested.wait(30000));
    QVERIFY2(testResult->text().contains(told), qPrintable(testResult->text()));
    QVERIFY(testConnection->isEnabled());
}

void ServerDialogTest::overviewReadsWithTheTeachersOwnLogin()
{
    // A pupil's computer: the aid keeps anna's practice with anna's own login.
    FakePlatform platform;
    resetTrainerState();
    auto form = std::make_unique<TMainForm>();
    new TEinstellForm(form.get());
    attachLernhilfe(*form, server_.location(QStringLiteral("anna"), kAnnaPassword),
                    dir_.filePath(QStringLiteral("anna.journal")));
    LearningAid& aid = *quobel::test::additionOf<LearningAid>(*form);
    auto keyring = std::make_unique<MemoryKeyring>();
    aid.secrets = std::move(keyring);
    // The names are read in the background.
    QTRY_COMPARE_WITH_TIMEOUT(aid.knownLearners(), QStringList{QStringLiteral("Anna")}, 15000);

    // First a pupil's login, then a wrong password: each told, the dialog stays; then the teacher's.
    QStringList told;
    const auto signIn = [&told](QWidget* modal) {
        auto* dialog = qobject_cast<TeacherLoginDialog*>(modal);
        QVERIFY(dialog);
        QSignalSpy tried(dialog, &TeacherLoginDialog::tried);
        for (const auto& [name, password] : {std::pair{QStringLiteral("ben"), QStringLiteral("Ben-Passwort-2")},
                                             std::pair{QStringLiteral("weber"), QStringLiteral("falsch")},
                                             std::pair{QStringLiteral("weber"), kTeacherLogin}}) {
            if (!modal->isVisible())
                break;
            typeInto(modal, "user", name);
            typeInto(modal, "password", password);
            QTest::keyClick(modal->findChild<QLineEdit*>(QStringLiteral("password")), Qt::Key_Return);
            QVERIFY(tried.wait(15000));
            told << tried.takeFirst().constFirst().toString();
        }
        if (modal->isVisible())
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    };
    std::shared_ptr<BoxAnswer> login;
    answerNextModal([&login, signIn](QWidget* modal) {
        login = answerNextModal(signIn, 15000);
        QTest::keyClicks(modal->focusWidget(), kTeacherPassword);
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });
    aid.openOverview(form.get());
    // The teacher's password is asked once the store has given its hash, in the background.
    QTRY_VERIFY_WITH_TIMEOUT(login && login->answered, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(aid.overview(), 15000);
    QCOMPARE(told.size(), 3);
    QVERIFY2(told[2].isEmpty(), qPrintable(told[2]));
    QVERIFY2(told[0].contains(QStringLiteral("„ben“ ist auf dem Server keine Lehrkraft")), qPrintable(told[0]));
    QVERIFY2(told[1].contains(QStringLiteral("Passwort stimmen nicht")), qPrintable(told[1]));
    OverviewWindow* overview = aid.overview();
    QVERIFY(overview);
    auto* classTable = control<QTableView>(*overview, "classTable");
    QVERIFY(aid.teacherSession().keeper());
    // Ben's record too, which anna's own login cannot read.
    QTRY_COMPARE_WITH_TIMEOUT(classTable->model()->rowCount(), 2, 10000);
    QCOMPARE(classTable->model()->index(0, 0).data().toString(), QStringLiteral("Anna"));
    QCOMPARE(classTable->model()->index(1, 0).data().toString(), QStringLiteral("Ben"));
    QCOMPARE(classTable->model()->index(1, 2).data().toString(), QStringLiteral("2"));
    // The teacher's login ends with the overview.
    overview->close();
    QTRY_VERIFY(!aid.teacherSession().keeper());
}

void ServerDialogTest::teacherReachesTheServerSettingsWhenTheStoreFails()
{
    // A wrong password in the settings: the overview cannot be opened, the settings can.
    MemoryKeyring setUp;
    QVERIFY(!configureStoreLocation(server_.location(QStringLiteral("anna"), QStringLiteral("falsch")), setUp));
    FakePlatform platform;
    resetTrainerState();
    auto form = std::make_unique<TMainForm>();
    new TEinstellForm(form.get());
    attachLernhilfe(*form, server_.location(QStringLiteral("anna"), QStringLiteral("falsch")),
                    dir_.filePath(QStringLiteral("anna-falsch.journal")));
    LearningAid& aid = *quobel::test::additionOf<LearningAid>(*form);
    auto keyring = std::make_unique<MemoryKeyring>(setUp);
    MemoryKeyring& kept = *keyring;
    aid.secrets = std::move(keyring);

    std::shared_ptr<BoxAnswer> settings;
    std::shared_ptr<BoxAnswer> saved;
    const auto box = answerNextModal([&settings, &saved](QWidget* modal) {
        settings = answerNextModal([&saved](QWidget* dialog) {
            saved = answerNextModal(pressKey(Qt::Key_Return));  // "Gespeichert."
            typeInto(dialog, "password", kAnnaPassword);
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("password")), Qt::Key_Return);
        });
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("serverButton")), Qt::LeftButton);
    });
    aid.openOverview(form.get());
    // The store's answer comes in the background; its failure is told with the way to the settings.
    QTRY_VERIFY_WITH_TIMEOUT(box->answered, 15000);
    QVERIFY2(box->text.contains(QStringLiteral("Benutzername oder Passwort stimmen nicht")), qPrintable(box->text));
    QVERIFY(settings && settings->answered);
    QVERIFY(saved && saved->answered);
    QVERIFY2(saved->text.startsWith(QStringLiteral("Gespeichert.")), qPrintable(saved->text));
    QCOMPARE(kept.secrets.value(QStringLiteral("postgresql://anna@localhost/quobel")), kAnnaPassword);
    QVERIFY(!aid.overview());
}

void ServerDialogTest::loginThatMayNotKeepThePasswordIsNotAskedToSetIt_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::newRow("pupil's login") << "anna" << kAnnaPassword;
    QTest::newRow("class login") << "klasse4b" << kClassPassword;
}

void ServerDialogTest::loginThatMayNotKeepThePasswordIsNotAskedToSetIt()
{
    // No teacher's password yet on the server, none from the administrator: a computer whose
    // login may not write it says who sets it, rather than asking for one it cannot keep.
    QFETCH(QString, login);
    QFETCH(QString, password);
    const QString owner = QLatin1String(ClassServer::kOwner);
    const QString ownerPassword = QLatin1String(ClassServer::kOwnerPassword);
    const QString restore = QStringLiteral("INSERT INTO quobel_meta (key, value) VALUES ('teacher_password', '%1')")
                                .arg(hashTeacherPassword(kTeacherPassword));
    QVERIFY2(server_.psql(owner, ownerPassword,
                          {QStringLiteral("-c"), QStringLiteral("DELETE FROM quobel_meta WHERE key = 'teacher_password'")}),
             qPrintable(server_.error()));
    FakePlatform platform;
    resetTrainerState();
    auto form = std::make_unique<TMainForm>();
    new TEinstellForm(form.get());
    attachLernhilfe(*form, server_.location(login, password), dir_.filePath(login + QStringLiteral(".journal")));
    LearningAid& aid = *quobel::test::additionOf<LearningAid>(*form);
    aid.secrets = std::make_unique<MemoryKeyring>();

    QString firstQuestion;
    const auto box = answerNextModal([&firstQuestion](QWidget* modal) {
        firstQuestion = modal->objectName();
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    aid.openOverview(form.get());
    QTRY_VERIFY_WITH_TIMEOUT(box->answered, 15000);
    const bool restored = server_.psql(owner, ownerPassword, {QStringLiteral("-c"), restore});
    QVERIFY2(firstQuestion != QLatin1String("newTeacherPassword"), "asked to set a password it cannot keep");
    QVERIFY2(box->text.contains(QStringLiteral("„%1“ dieses Computers kann es nicht festgelegt werden").arg(login)),
             qPrintable(box->text));
    QVERIFY(!aid.overview());
    QVERIFY2(restored, qPrintable(server_.error()));
}

void ServerDialogTest::signInAnswersWhileTheServerIsSilent_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Abbrechen") << "Abbrechen";
    QTest::newRow("server hangs up, then Escape") << "hang up";
}

void ServerDialogTest::signInAnswersWhileTheServerIsSilent()
{
    QFETCH(QString, how);
    SilentServer silent;
    QVERIFY(silent.port > 0);
    StoreLocation at = server_.location(QStringLiteral("anna"), kAnnaPassword);
    at.host = QStringLiteral("127.0.0.1");
    at.port = silent.port;
    // libpq gives up only after a minute: the attempt stays pending as long as this test needs.
    at.busyTimeoutMs = 60000;
    MemoryKeyring keyring;
    TeacherLoginDialog dialog(at, keyring, nullptr);
    auto* password = control<QLineEdit>(dialog, "password");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    typeInto(&dialog, "user", QStringLiteral("weber"));
    typeInto(&dialog, "password", kTeacherLogin);
    QSignalSpy tried(&dialog, &TeacherLoginDialog::tried);
    QTest::keyClick(password, Qt::Key_Return);

    // The dialog is back at once, busy; the server has the connection and says nothing.
    QVERIFY(dialog.signingIn());
    QCOMPARE(control<QLabel>(dialog, "message")->text(), QStringLiteral("Anmelden …"));
    QVERIFY(!control<QPushButton>(dialog, "signIn")->isEnabled());
    QVERIFY(!password->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(silent.called(), 30000);
    QPointer<StoreThread> attempt = dialog.findChild<StoreThread*>();
    QVERIFY(attempt);
    // Return once more, as an impatient user presses it: handled, and neither a second login
    // nor a cancelled one.
    QVERIFY(dialog.focusWidget());
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.signingIn());
    QCOMPARE(dialog.findChildren<StoreThread*>().size(), 1);

    if (how == QLatin1String("hang up")) {
        // No server: said in the dialog, which stays for another try.
        silent.hangUp();
        QVERIFY(tried.wait(30000));
        QVERIFY2(tried.constFirst().constFirst().toString().contains(QStringLiteral("„127.0.0.1“ ist nicht erreichbar")),
                 qPrintable(tried.constFirst().constFirst().toString()));
        QCOMPARE(control<QLabel>(dialog, "message")->text(), tried.constFirst().constFirst().toString());
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.signingIn());
        QVERIFY(password->isEnabled());
        QTRY_VERIFY(!attempt);
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(dialog.signingIn());
        QTRY_VERIFY_WITH_TIMEOUT(silent.called(), 30000);
        attempt = dialog.findChild<StoreThread*>();
        QVERIFY(attempt);
    }

    // Cancelling is handled while the server still has not answered.
    if (how == QLatin1String("Abbrechen"))
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    else
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(attempt);
    QVERIFY(silent.called());
    QVERIFY(!dialog.takeKeeper());

    // The abandoned attempt goes by itself once the server ends it.
    silent.hangUp();
    QTRY_VERIFY_WITH_TIMEOUT(!attempt, 30000);
    QCOMPARE(tried.size(), how == QLatin1String("hang up") ? 1 : 0);
}

void ServerDialogTest::startDoesNotWaitForTheKeyring_data()
{
    QTest::addColumn<bool>("keyringAnswers");
    // The password from the keyring reaches the server.
    QTest::newRow("keyring answers") << true;
    // The start goes on without it, and the store connects with the password file.
    QTest::newRow("keyring silent, password file") << false;
}

void ServerDialogTest::startDoesNotWaitForTheKeyring()
{
    QFETCH(bool, keyringAnswers);
    StoreLocation anna = server_.location(QStringLiteral("anna"), QString());
    if (!keyringAnswers) {
        anna.passwordFile = dir_.filePath(QStringLiteral("pgpass-start"));
        QFile pgpass(anna.passwordFile);
        QVERIFY(pgpass.open(QIODevice::WriteOnly));
        pgpass.write(QStringLiteral("%1:%2:%3:anna:%4\n")
                         .arg(anna.host)
                         .arg(anna.port)
                         .arg(anna.database, kAnnaPassword)
                         .toUtf8());
        pgpass.close();
        QVERIFY(pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    MemoryKeyring setUp;
    QVERIFY(!configureStoreLocation(anna, setUp));
    std::shared_ptr<SecretKeeper> keyring;
    SilentKeyring* silent = nullptr;
    if (keyringAnswers) {
        auto memory = std::make_shared<MemoryKeyring>();
        memory->secrets.insert(serverPasswordKey(anna), kAnnaPassword);
        keyring = memory;
    } else {
        auto hanging = std::make_shared<SilentKeyring>();
        silent = hanging.get();
        keyring = hanging;
    }

    // Started as app/main.cpp starts it; the keyring is given up after a short wait.
    FakePlatform platform;
    resetTrainerState();
    auto form = std::make_unique<TMainForm>();
    new TEinstellForm(form.get());
    attachLernhilfe(*form, storeLocationAtStart(keyring, 500), dir_.filePath(QStringLiteral("warteschlange-start.sqlite")));
    LearningAid& aid = *quobel::test::additionOf<LearningAid>(*form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.get()));

    // The trainer takes a piece by its key while the keyring still has not answered.
    QCOMPARE(aid.snapshot().inHand, 0);
    pressPieceKey(0);
    QTRY_VERIFY(aid.snapshot().inHand > 0);
    if (silent)
        QVERIFY(!silent->answered);

    QTRY_COMPARE_WITH_TIMEOUT(aid.knownLearners(), QStringList{QStringLiteral("Anna")}, 30000);
    if (silent) {
        QVERIFY(!silent->answered);
        silent->released.release();
        QTRY_VERIFY(silent->answered);
    }
}

void ServerDialogTest::closingDoesNotWaitForTheTest()
{
    // "Verbindung testen" against a server that takes the connection and says nothing; the
    // teacher closes the dialog while the test waits for it.
    SilentServer silent;
    QVERIFY(silent.port > 0);
    StoreLocation at = server_.location(QStringLiteral("anna"), kAnnaPassword);
    at.host = QStringLiteral("127.0.0.1");
    at.port = silent.port;
    const auto before = qApp->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size();
    auto dialog = std::make_unique<ServerDialog>(at, nullptr);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::mouseClick(control<QPushButton>(*dialog, "testConnection"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(silent.called(), 30000);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    dialog.reset();
    // The test still waits for the server's answer: the dialog went without waiting for it.
    QVERIFY(!silent.callerLeft());
    // The server hangs up: the test ends by itself, long before the program does.
    silent.hangUp();
    QTRY_COMPARE_WITH_TIMEOUT(qApp->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size(), before, 30000);
}

QTEST_MAIN(ServerDialogTest)
#include "tst_serverdialog.moc"
