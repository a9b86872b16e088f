#include "lernhilfe/teacherlogin.h"

#include "lernhilfe/aidsettings.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/serverdialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

namespace quobel {

namespace {

// The teacher's keeper writes no checks; its queue is apart from the aid's, so that it never
// sends a pupil's waiting checks with the teacher's rights.
} // namespace

TeacherLoginDialog::TeacherLoginDialog(const StoreLocation& server, SecretKeeper& secrets, QWidget* parent)
    : QDialog(parent), server_(server), secrets_(secrets)
{
    setObjectName(QStringLiteral("teacherLogin"));
    setWindowTitle(QStringLiteral("Anmeldung der Lehrkraft am Klassen-Server"));
    auto* form = new QFormLayout(this);
    auto* about = new QLabel(QStringLiteral("Die Übersicht liest die Übungen der Klasse mit deiner eigenen Anmeldung "
                                            "am Server „%1“, nicht mit der Anmeldung dieses Computers.")
                                 .arg(server.host.isEmpty() ? server.service : server.host),
                             this);
    about->setWordWrap(true);
    form->addRow(about);
    user = new QLineEdit(AidSettings().teacherLogin(), this);
    user->setObjectName(QStringLiteral("user"));
    user->setAccessibleName(QStringLiteral("Benutzer"));
    form->addRow(QStringLiteral("&Benutzer:"), user);
    password = new QLineEdit(this);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    password->setAccessibleName(QStringLiteral("Passwort"));
    password->setPlaceholderText(QStringLiteral("leer: aus der Passwortdatei (~/.pgpass)"));
    form->addRow(QStringLiteral("&Passwort:"), password);
    message = new QLabel(this);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    message->setAccessibleName(QStringLiteral("Meldung"));
    form->addRow(message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    signInButton = buttons->button(QDialogButtonBox::Ok);
    signInButton->setObjectName(QStringLiteral("signIn"));
    signInButton->setText(QStringLiteral("Anmelden"));
    signInButton->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    // A wrong server or password in the settings is mended from here, too.
    serverButton = buttons->addButton(QStringLiteral("&Klassen-Server …"), QDialogButtonBox::ActionRole);
    serverButton->setObjectName(QStringLiteral("serverButton"));
    serverButton->setAutoDefault(false);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TeacherLoginDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(serverButton, &QPushButton::clicked, this, [this] {
        if (const auto choice = editServerSettings(this, secrets_))
            message->setText(choice->message);
    });
    (user->text().isEmpty() ? user : password)->setFocus();
}

TeacherLoginDialog::~TeacherLoginDialog()
{
    abandonAttempt();
}

void TeacherLoginDialog::accept()
{
    if (attempt_)
        return;
    StoreLocation at = server_;
    at.user = user->text().trimmed();
    at.password = password->text();
    // The password of this computer's own login is no teacher's: an empty field means the
    // password file.
    at.passwordLookup = nullptr;
    setBusy(true);
    message->setText(QStringLiteral("Anmelden …"));
    // The keeper's thread connects (up to the server's connection timeout); the dialog answers
    // meanwhile and hears the outcome through the keeper, also when it is gone by then.
    // The teacher's login only reads and changes the class: it saves no checks, so it keeps
    // no journal (the aid's keeper keeps this computer's).
    auto* keeper = new StoreThread(at, QString(), this);
    attempt_ = keeper;
    const QPointer<TeacherLoginDialog> dialog(this);
    keeper->request(
        keeper,
        [](PracticeStore& store) {
            if (!store.isOpen())
                return store.lastResult();
            if (!store.changesLearners())
                return StoreResult{StoreProblem::Denied,
                                   QStringLiteral("„%1“ ist auf dem Server keine Lehrkraft: Mit dieser Anmeldung liest "
                                                  "die Übersicht die Klasse nicht. Melde dich mit deiner eigenen "
                                                  "Anmeldung als Lehrkraft an.")
                                       .arg(store.location().user)};
            return StoreResult{};
        },
        [dialog, keeper, login = at.user](const StoreResult& result) {
            if (dialog && dialog->attempt_ == keeper)
                dialog->answered(keeper, login, result);
            else
                keeper->deleteLater();
        });
}

void TeacherLoginDialog::answered(StoreThread* keeper, const QString& login, const StoreResult& result)
{
    attempt_ = nullptr;
    setBusy(false);
    if (!result.ok()) {
        keeper->deleteLater();
        // The store's own text speaks of checks kept for later, which the teacher has none of.
        const QString told = result.problem == StoreProblem::Unreachable
                                 ? QStringLiteral("Der Server „%1“ ist nicht erreichbar. Prüfe Rechner und Port unter "
                                                  "„Klassen-Server …“ oder versuche es gleich noch einmal.")
                                       .arg(server_.host.isEmpty() ? server_.service : server_.host)
                                 : result.message;
        message->setText(told);
        password->selectAll();
        password->setFocus();
        emit tried(told);
        return;
    }
    delete keeper_;
    keeper_ = keeper;
    AidSettings().setTeacherLogin(login);
    message->clear();
    emit tried(QString());
    QDialog::accept();
}

void TeacherLoginDialog::reject()
{
    abandonAttempt();
    QDialog::reject();
}

void TeacherLoginDialog::setBusy(bool busy)
{
    // While the login is tried the keyboard rests on the message, which a screen reader reads:
    // Return does nothing there, Escape cancels. Left to Qt, the focus would move on to
    // "Abbrechen", and a second Return would cancel the login.
    message->setFocusPolicy(busy ? Qt::StrongFocus : Qt::NoFocus);
    if (busy)
        message->setFocus();
    for (QWidget* field : {static_cast<QWidget*>(user), static_cast<QWidget*>(password),
                           static_cast<QWidget*>(signInButton), static_cast<QWidget*>(serverButton)})
        field->setEnabled(!busy);
}

void TeacherLoginDialog::abandonAttempt()
{
    if (!attempt_)
        return;
    // Not the dialog's any more, so that closing the dialog does not wait for the server; the
    // application's until it has answered, so that it is ended at the latest with the program.
    attempt_->setParent(QCoreApplication::instance());
    attempt_ = nullptr;
    setBusy(false);
}

StoreThread* TeacherLoginDialog::takeKeeper()
{
    StoreThread* keeper = keeper_;
    keeper_ = nullptr;
    if (keeper)
        keeper->setParent(nullptr);
    return keeper;
}

TeacherSession::TeacherSession(StoreThread& aidKeeper, QObject* parent) : QObject(parent), aidKeeper_(aidKeeper) {}

void TeacherSession::signIn(QWidget* parent, SecretKeeper& secrets, const std::function<void()>& signedIn)
{
    if (keeper_) {
        signedIn();
        return;
    }
    // Where the practice is and whether the aid's login teaches come from its keeper, in the
    // background: a keeper held by a server that does not answer never holds up the window.
    const QPointer<QWidget> over(parent);
    aidKeeper_.request(
        this,
        [](PracticeStore& store) { return std::make_pair(store.location(), store.isOpen() && store.changesLearners()); },
        [this, &secrets, over, signedIn](const std::pair<StoreLocation, bool>& answer) {
            const auto& [at, teaches] = answer;
            // A second request that came back meanwhile signed in already.
            if (at.engine == StoreLocation::Engine::SQLite || teaches || keeper_) {
                signedIn();
                return;
            }
            TeacherLoginDialog dialog(at, secrets, over);
            if (dialog.exec() != QDialog::Accepted)
                return;
            StoreThread* keeper = dialog.takeKeeper();
            if (!keeper)
                return;
            keeper->setParent(this);
            keeper_ = keeper;
            signedIn();
        });
}

StoreThread* TeacherSession::keeper() const
{
    return keeper_;
}

void TeacherSession::endWith(QObject& overview)
{
    if (!keeper_)
        return;
    connect(&overview, &QObject::destroyed, this, [this] {
        // No overview reads through it from here on, and it is gone once the event loop gets
        // there.
        if (StoreThread* keeper = keeper_) {
            keeper_ = nullptr;
            keeper->deleteLater();
        }
    });
}

} // namespace quobel
