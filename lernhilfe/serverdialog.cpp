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

void markFixed(QWidget* field, std::optional<AidSettings::StoreField> setting)
{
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
    ~ConnectionTest() override { wait(); }

protected:
    void run() override { *answer_ = connectionTestText(at_); }

private:
    const StoreLocation at_;
    const std::shared_ptr<QString> answer_;
};

} // namespace

ServerDialog::ServerDialog(const StoreLocation& now, QWidget* parent) : QDialog(parent), stored_(now)
{
    setObjectName(QStringLiteral("serverDialog"));
    setWindowTitle(QStringLiteral("Klassen-Server"));
    auto* form = new QFormLayout(this);
    useServer = new QCheckBox(QStringLiteral("Eine Datenbank für die ganze Klasse auf einem &PostgreSQL-Server"), this);
    useServer->setObjectName(QStringLiteral("useServer"));
    useServer->setChecked(now.engine == StoreLocation::Engine::PostgreSQL);
    markFixed(useServer, AidSettings::StoreField::Engine);
    form->addRow(useServer);
    using Field = AidSettings::StoreField;
    const auto line = [&](const char* name, const QString& label, const QString& value, std::optional<Field> key) {
        auto* edit = new QLineEdit(value, this);
        edit->setObjectName(QLatin1String(name));
        edit->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        markFixed(edit, key);
        form->addRow(label, edit);
        return edit;
    };
    host = line("host", QStringLiteral("&Rechner:"), now.host, Field::Host);
    port = new QSpinBox(this);
    port->setObjectName(QStringLiteral("port"));
    port->setRange(0, 65535);
    port->setSpecialValueText(QStringLiteral("vom Dienst"));
    port->setValue(now.port);
    port->setAccessibleName(QStringLiteral("Port"));
    markFixed(port, Field::Port);
    form->addRow(QStringLiteral("P&ort:"), port);
    database = line("database", QStringLiteral("&Datenbank:"), now.database, Field::Database);
    user = line("user", QStringLiteral("&Benutzer:"), now.user, Field::User);
    password = line("password", QStringLiteral("Pass&wort:"), QString(), std::nullopt);
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(now.password.isEmpty() ? QStringLiteral("aus der Passwortdatei (~/.pgpass)")
                                                        : QStringLiteral("gespeichert; leer lassen, um es zu behalten"));
    form->addRow(new QLabel(QStringLiteral("Das Passwort kommt in den Schlüsselbund des Desktops, nie in eine Datei. "
                                           "Ein leeres Feld behält das gespeicherte Passwort."),
                            this));
    service = line("service", QStringLiteral("D&ienst (pg_service.conf):"), now.service, Field::Service);
    ssl = new QComboBox(this);
    ssl->setObjectName(QStringLiteral("ssl"));
    ssl->setAccessibleName(QStringLiteral("Verschlüsselung"));
    ssl->addItem(QStringLiteral("verschlüsselt; mit Stammzertifikat auch geprüft"), QString());
    ssl->addItem(QStringLiteral("verschlüsselt, Server und Name geprüft (verify-full)"), QStringLiteral("verify-full"));
    ssl->addItem(QStringLiteral("verschlüsselt, Server geprüft (verify-ca)"), QStringLiteral("verify-ca"));
    ssl->addItem(QStringLiteral("verschlüsselt, ungeprüft (require)"), QStringLiteral("require"));
    ssl->addItem(QStringLiteral("unverschlüsselt (disable)"), QStringLiteral("disable"));
    ssl->setCurrentIndex(std::max(0, ssl->findData(now.sslMode)));
    markFixed(ssl, Field::SslMode);
    form->addRow(QStringLiteral("&Verschlüsselung:"), ssl);
    rootCertificate = line("rootCertificate", QStringLiteral("&Stammzertifikat:"), now.rootCertificate, Field::RootCertificate);
    clientCertificate = line("clientCertificate", QStringLiteral("&Client-Zertifikat:"), now.clientCertificate,
                             Field::ClientCertificate);
    clientKey = line("clientKey", QStringLiteral("Sch&lüssel dazu:"), now.clientKey, Field::ClientKey);

    testButton = new QPushButton(QStringLiteral("Verbindung &testen"), this);
    testButton->setObjectName(QStringLiteral("testConnection"));
    testButton->setAutoDefault(false);
    testButton->setAccessibleDescription(QStringLiteral("Versucht die Verbindung mit diesen Einstellungen"));
    testResult = new QLabel(this);
    testResult->setObjectName(QStringLiteral("testResult"));
    testResult->setWordWrap(true);
    testResult->setAccessibleName(QStringLiteral("Ergebnis des Tests"));
    form->addRow(testButton, testResult);
    const auto updateTest = [this] { testButton->setEnabled(useServer->isChecked() && !testRunning()); };
    connect(useServer, &QCheckBox::toggled, this, updateTest);
    connect(testButton, &QPushButton::clicked, this, &ServerDialog::testConnection);
    updateTest();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ServerDialog::~ServerDialog()
{
    if (!test_ || test_->isFinished()) {
        delete test_;
        return;
    }
    disconnect(test_, nullptr, this, nullptr);
    test_->setParent(QCoreApplication::instance());
    connect(test_, &QThread::finished, test_, &QObject::deleteLater);
    // Finished meanwhile, before its end could be heard.
    if (test_->isFinished())
        test_->deleteLater();
}

StoreLocation ServerDialog::chosen() const
{
    StoreLocation chosen = stored_;
    chosen.engine = useServer->isChecked() ? StoreLocation::Engine::PostgreSQL : StoreLocation::Engine::SQLite;
    chosen.host = host->text().trimmed();
    chosen.port = port->value();
    chosen.database = database->text().trimmed();
    chosen.user = user->text().trimmed();
    chosen.password = password->text();
    chosen.service = service->text().trimmed();
    chosen.sslMode = ssl->currentData().toString();
    chosen.rootCertificate = rootCertificate->text().trimmed();
    chosen.clientCertificate = clientCertificate->text().trimmed();
    chosen.clientKey = clientKey->text().trimmed();
    return chosen;
}

bool ServerDialog::testRunning() const
{
    return test_ && test_->isRunning();
}

void ServerDialog::testConnection()
{
    if (testRunning())
        return;
    StoreLocation at = chosen();
    // An empty field means the stored password, as it will at the next start.
    if (at.password.isEmpty() && at.user == stored_.user && at.host == stored_.host && at.database == stored_.database)
        at.password = stored_.password;
    at.engine = StoreLocation::Engine::PostgreSQL;
    at.busyTimeoutMs = kTestTimeoutMs;
    testResult->setText(QStringLiteral("Quobel versucht die Verbindung …"));
    testButton->setEnabled(false);
    // The test before has ended.
    delete test_;
    // The dialog answers while the server is tried.
    auto answer = std::make_shared<QString>();
    test_ = new ConnectionTest(at, answer);
    connect(test_, &QThread::finished, this, [this, answer] {
        testResult->setText(*answer);
        testButton->setEnabled(useServer->isChecked());
        emit tested(*answer);
    });
    test_->start();
}

QString connectionTestText(const StoreLocation& location)
{
    PracticeStore store;
    const StoreResult opened = store.open(location);
    if (!opened.ok())
        return opened.message;
    const std::optional<bool> encrypted = store.isEncrypted();
    QString how;
    switch (store.access()) {
    case PracticeStore::Access::Owner:
        how = QStringLiteral("als Besitzer der Datenbank");
        break;
    case PracticeStore::Access::Direct:
        how = store.changesLearners() ? QStringLiteral("mit den Rechten einer Lehrkraft")
                                      : QStringLiteral("mit der eigenen Anmeldung eines Kindes");
        break;
    case PracticeStore::Access::Functions:
        how = QStringLiteral("mit der gemeinsamen Anmeldung der Klasse");
        break;
    }
    const QString secured = encrypted.value_or(false) ? QStringLiteral("verschlüsselt (TLS)")
                                                      : QStringLiteral("unverschlüsselt (nur auf diesem Rechner)");
    return QStringLiteral("Die Verbindung steht: %1, %2, Übungsdatenbank Version %3.")
        .arg(secured, how)
        .arg(store.schemaVersion());
}

std::optional<ServerChoice> editServerSettings(QWidget* parent, SecretKeeper& secrets)
{
    ServerDialog dialog(configuredStoreLocation(secrets), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    if (const auto failure = configureStoreLocation(dialog.chosen(), secrets))
        return ServerChoice{*failure, true};
    return ServerChoice{QStringLiteral("Gespeichert. Die Lernhilfe nutzt die neue Datenbank ab dem nächsten Start von "
                                       "Quobel."),
                        false};
}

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
    if (const auto choice = editServerSettings(parent, secrets)) {
        QMessageBox told(choice->failed ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("Lernhilfe"),
                         choice->message, QMessageBox::NoButton, parent);
        told.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        told.exec();
    }
}

} // namespace quobel
