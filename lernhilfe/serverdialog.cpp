/*
 * Lets the user edit where the practice data is kept, try a PostgreSQL server with the values
 * entered, and save them. The settings read at the start fill the form; chosen() reads it back,
 * both for a test and for saving. A test runs on its own thread with its own store and hands back
 * one line of text through a shared string, so the thread touches no widget. Saving happens after
 * the dialog was accepted, in editServerSettings, and a saved change counts from the next start.
 * Messages about a failing store lead to the same form through warnWithServerSettings.
 */
#include "lernhilfe/serverdialog.h"

#include "lernhilfe/aidsettings.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/keyring.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

#include <memory>
#include <optional>

namespace quobel {

namespace {

// How long "Verbindung testen" waits for a server at most (libpq counts whole seconds).
constexpr int kTestTimeoutMs = 4000;

// Locks a field whose setting the administration has fixed. The field keeps its value while
// disabled, so chosen() still returns it.
void markFixed(QWidget* field, std::optional<AidSettings::StoreField> setting)
{
    // Without a setting, as for the password, there is nothing to look up and the field stays
    // editable.
    if (!setting || !AidSettings().fixed(*setting))
        return;
    field->setEnabled(false);
    field->setToolTip(QStringLiteral("Von der Verwaltung für diesen Computer festgelegt"));
    field->setAccessibleDescription(field->toolTip());
}

// "Verbindung testen" on a thread of its own, the store made, used and ended there. A dialog
// closed while it runs leaves it to the application, which waits for it at its own end (at most
// the short connection timeout): closing the dialog never waits for a server.
class ConnectionTest : public QThread {
public:
    ConnectionTest(const StoreLocation& at, std::shared_ptr<QString> answer) : at_(at), answer_(std::move(answer)) {}
    // Waits here and not in the base class: run() uses at_ and answer_, which are gone once this
    // destructor has ended, and a QThread must not be destroyed while it runs.
    ~ConnectionTest() override { wait(); }

protected:
    // Writes the answer without a lock, because the dialog reads it only after finished has been
    // signalled.
    void run() override { *answer_ = connectionTestText(at_); }

private:
    const StoreLocation at_;
    const std::shared_ptr<QString> answer_;
};

} // namespace

// Fills the form from the location given and keeps that location in stored_, which chosen() starts
// from and testConnection() compares with.
ServerDialog::ServerDialog(const StoreLocation& now, QWidget* parent) : QDialog(parent), stored_(now)
{
    setObjectName(QStringLiteral("serverDialog"));
    setWindowTitle(QStringLiteral("Klassen-Server"));
    auto* form = new QFormLayout(this);
    useServer_ = new QCheckBox(QStringLiteral("Eine Datenbank für die ganze Klasse auf einem &PostgreSQL-Server"), this);
    useServer_->setObjectName(QStringLiteral("useServer"));
    useServer_->setChecked(now.engine == StoreLocation::Engine::PostgreSQL);
    markFixed(useServer_, AidSettings::StoreField::Engine);
    form->addRow(useServer_);
    using Field = AidSettings::StoreField;
    // Makes one labelled text row. The label's "&" marks the shortcut key and its colon is for the
    // eye, so both are taken out of the accessible name: "&Rechner:" is read as "Rechner".
    const auto line = [&](const char* name, const QString& label, const QString& value, std::optional<Field> key) {
        auto* edit = new QLineEdit(value, this);
        edit->setObjectName(QLatin1String(name));
        edit->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        markFixed(edit, key);
        form->addRow(label, edit);
        return edit;
    };
    host_ = line("host", QStringLiteral("&Rechner:"), now.host, Field::Host);
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("port"));
    // The range comes before the value: a spin box ends at 99 by default and would cut 5432 down
    // to that. Its minimum, 0, is shown as "vom Dienst".
    port_->setRange(0, 65535);
    port_->setSpecialValueText(QStringLiteral("vom Dienst"));
    port_->setValue(now.port);
    port_->setAccessibleName(QStringLiteral("Port"));
    markFixed(port_, Field::Port);
    form->addRow(QStringLiteral("P&ort:"), port_);
    database_ = line("database", QStringLiteral("&Datenbank:"), now.database, Field::Database);
    user_ = line("user", QStringLiteral("&Benutzer:"), now.user, Field::User);
    // Starts empty even when a password is stored; the placeholder says which of the two it is.
    password_ = line("password", QStringLiteral("Pass&wort:"), QString(), std::nullopt);
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(now.password.isEmpty() ? QStringLiteral("aus der Passwortdatei (~/.pgpass)")
                                                        : QStringLiteral("gespeichert; leer lassen, um es zu behalten"));
    form->addRow(new QLabel(QStringLiteral("Das Passwort kommt in den Schlüsselbund des Desktops, nie in eine Datei. "
                                           "Ein leeres Feld behält das gespeicherte Passwort."),
                            this));
    service_ = line("service", QStringLiteral("D&ienst (pg_service.conf):"), now.service, Field::Service);
    ssl_ = new QComboBox(this);
    ssl_->setObjectName(QStringLiteral("ssl"));
    ssl_->setAccessibleName(QStringLiteral("Verschlüsselung"));
    ssl_->addItem(QStringLiteral("verschlüsselt; mit Stammzertifikat auch geprüft"), QString());
    ssl_->addItem(QStringLiteral("verschlüsselt, Server und Name geprüft (verify-full)"), QStringLiteral("verify-full"));
    ssl_->addItem(QStringLiteral("verschlüsselt, Server geprüft (verify-ca)"), QStringLiteral("verify-ca"));
    ssl_->addItem(QStringLiteral("verschlüsselt, ungeprüft (require)"), QStringLiteral("require"));
    ssl_->addItem(QStringLiteral("unverschlüsselt (disable)"), QStringLiteral("disable"));
    // findData gives -1 for a mode that is not in the list; max turns this into row 0, so the box
    // always has a choice and chosen() returns the data of the first entry.
    ssl_->setCurrentIndex(std::max(0, ssl_->findData(now.sslMode)));
    markFixed(ssl_, Field::SslMode);
    form->addRow(QStringLiteral("&Verschlüsselung:"), ssl_);
    rootCertificate_ = line("rootCertificate", QStringLiteral("&Stammzertifikat:"), now.rootCertificate, Field::RootCertificate);
    clientCertificate_ = line("clientCertificate", QStringLiteral("&Client-Zertifikat:"), now.clientCertificate,
                             Field::ClientCertificate);
    clientKey_ = line("clientKey", QStringLiteral("Sch&lüssel dazu:"), now.clientKey, Field::ClientKey);

    testButton_ = new QPushButton(QStringLiteral("Verbindung &testen"), this);
    testButton_->setObjectName(QStringLiteral("testConnection"));
    // Otherwise Enter could start a test while this button has the focus; it stays with Ok.
    testButton_->setAutoDefault(false);
    testButton_->setAccessibleDescription(QStringLiteral("Versucht die Verbindung mit diesen Einstellungen"));
    testResult_ = new QLabel(this);
    testResult_->setObjectName(QStringLiteral("testResult"));
    testResult_->setWordWrap(true);
    testResult_->setAccessibleName(QStringLiteral("Ergebnis des Tests"));
    form->addRow(testButton_, testResult_);
    // A test needs the server box ticked and no other test under way. Called once below as well,
    // since toggled does not report the state the form opens with.
    const auto updateTest = [this] { testButton_->setEnabled(useServer_->isChecked() && !testRunning()); };
    connect(useServer_, &QCheckBox::toggled, this, updateTest);
    connect(testButton_, &QPushButton::clicked, this, &ServerDialog::testConnection);
    updateTest();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Never waits for a running test: a finished one, or none, is deleted at once, a running one is
// given to the application and deletes itself at its end.
ServerDialog::~ServerDialog()
{
    if (!test_ || test_->isFinished()) {
        delete test_;
        return;
    }
    // The handler of finished uses the dialog's widgets, so it is cut off before they go.
    disconnect(test_, nullptr, this, nullptr);
    test_->setParent(QCoreApplication::instance());
    connect(test_, &QThread::finished, test_, &QObject::deleteLater);
    // Finished meanwhile, before its end could be heard.
    if (test_->isFinished())
        test_->deleteLater();
}

// The location as the form now shows it. Starting from stored_ keeps whatever has no field here.
StoreLocation ServerDialog::chosen() const
{
    StoreLocation chosen = stored_;
    chosen.engine = useServer_->isChecked() ? StoreLocation::Engine::PostgreSQL : StoreLocation::Engine::SQLite;
    chosen.host = host_->text().trimmed();
    chosen.port = port_->value();
    chosen.database = database_->text().trimmed();
    chosen.user = user_->text().trimmed();
    // Not trimmed, unlike the other texts, since a space may belong to a password. Empty stands
    // for "unchanged", which testConnection() resolves for itself.
    chosen.password = password_->text();
    chosen.service = service_->text().trimmed();
    chosen.sslMode = ssl_->currentData().toString();
    chosen.rootCertificate = rootCertificate_->text().trimmed();
    chosen.clientCertificate = clientCertificate_->text().trimmed();
    chosen.clientKey = clientKey_->text().trimmed();
    return chosen;
}

bool ServerDialog::testRunning() const
{
    return test_ && test_->isRunning();
}

// Tries the values in the form without saving them. The button is disabled meanwhile, and only one
// test runs at a time.
void ServerDialog::testConnection()
{
    if (testRunning())
        return;
    // The stored password is filled in only while user, host and database are the stored ones, the
    // three that serverPasswordKey() builds its key from. With another host, an empty field stays
    // empty.
    StoreLocation at = chosen();
    // An empty field means the stored password, as it will at the next start.
    if (at.password.isEmpty() && at.user == stored_.user && at.host == stored_.host && at.database == stored_.database)
        at.password = stored_.password;
    at.engine = StoreLocation::Engine::PostgreSQL;
    at.busyTimeoutMs = kTestTimeoutMs;
    testResult_->setText(QStringLiteral("Quobel versucht die Verbindung …"));
    testButton_->setEnabled(false);
    // The test before has ended.
    delete test_;
    // The dialog answers while the server is tried.
    auto answer = std::make_shared<QString>();
    // Thread and handler share the string, so it outlives a dialog that closes first. With the
    // dialog as context, the handler runs on the dialog's thread, where widgets may be changed.
    test_ = new ConnectionTest(at, answer);
    connect(test_, &QThread::finished, this, [this, answer] {
        testResult_->setText(*answer);
        testButton_->setEnabled(useServer_->isChecked());
        emit tested(*answer);
    });
    test_->start();
}

// Opens a store of its own, which ends with this function, and tells in one sentence how the
// connection stands, or the store's message when it cannot be opened. It runs on the test's
// thread, so it must stay free of widgets.
QString connectionTestText(const StoreLocation& location)
{
    PracticeStore store;
    const StoreResult opened = store.open(location);
    if (!opened.ok())
        return opened.message;
    // May be unknown; the sentence below then says unencrypted.
    const std::optional<bool> encrypted = store.isEncrypted();
    QString how;
    switch (store.access()) {
    case PracticeStore::Access::Owner:
        how = QStringLiteral("als Besitzer der Datenbank");
        break;
    case PracticeStore::Access::Direct:
        // A direct login is told apart by its rights: one that may change learners is a teacher's,
        // any other a child's.
        how = store.changesLearners() ? QStringLiteral("mit den Rechten einer Lehrkraft")
                                      : QStringLiteral("mit der eigenen Anmeldung eines Kindes");
        break;
    case PracticeStore::Access::Functions:
        how = QStringLiteral("mit der gemeinsamen Anmeldung der Klasse");
        break;
    }
    const QString secured = encrypted.value_or(false) ? QStringLiteral("verschlüsselt (TLS)")
                                                      : QStringLiteral("unverschlüsselt (nur auf diesem Rechner)");
    // The first call fills %1 and %2 together, so a percent sign in one text is not taken for a
    // place to fill; the second fills %3.
    return QStringLiteral("Die Verbindung steht: %1, %2, Übungsdatenbank Version %3.")
        .arg(secured, how)
        .arg(store.schemaVersion());
}

// Nothing when the user cancels; otherwise the message to show and whether saving failed.
std::optional<ServerChoice> editServerSettings(QWidget* parent, SecretKeeper& secrets)
{
    ServerDialog dialog(configuredStoreLocation(secrets), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // A value here is the reason why saving failed; an empty optional means that the settings were
    // kept.
    if (const auto failure = configureStoreLocation(dialog.chosen(), secrets))
        return ServerChoice{*failure, true};
    return ServerChoice{QStringLiteral("Gespeichert. Die Lernhilfe nutzt die neue Datenbank ab dem nächsten Start von "
                                       "Quobel."),
                        false};
}

// Shows a problem and offers the server settings as a way out. OK is the default, so Enter only
// dismisses the message.
void warnWithServerSettings(QWidget* parent, const QString& message, SecretKeeper& secrets)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Lernhilfe"), message, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("storeProblem"));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* server = box.addButton(QStringLiteral("&Klassen-Server …"), QMessageBox::ActionRole);
    server->setObjectName(QStringLiteral("serverButton"));
    box.setDefaultButton(ok);
    box.exec();
    if (box.clickedButton() != server)
        return;
    // Cancelling the form gives no choice, and then no second message appears.
    if (const auto choice = editServerSettings(parent, secrets)) {
        QMessageBox told(choice->failed ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("Lernhilfe"),
                         choice->message, QMessageBox::NoButton, parent);
        told.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        told.exec();
    }
}

} // namespace quobel
