#pragma once
// "Klassen-Server …": where the class's practice is kept, this computer or a PostgreSQL
// server, with libpq's conventions for schools that use them (a service, TLS certificates, a
// password file). "Verbindung testen" tries the typed settings on a thread of its own and says
// the cause in German; an empty password field keeps the stored password. What an
// administrator fixed system-wide is shown and cannot be changed here.

#include <optional>

#include <QDialog>
#include <QString>

#include "lernhilfe/practicestore.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QThread;

namespace quobel {

class SecretKeeper;

class ServerDialog : public QDialog {
    Q_OBJECT

public:
    // `now` as the settings give it, its password from the keyring.
    ServerDialog(const StoreLocation& now, QWidget* parent);
    // Does not wait for a test still under way: it ends by itself, at the latest with the
    // program.
    ~ServerDialog() override;

    // The location as typed; its password empty when none was typed.
    StoreLocation chosen() const;
    // Tries the typed settings; the answer lands in testResult.
    void testConnection();
    bool testRunning() const;

signals:
    // The test is over; the text is what testResult shows.
    void tested(const QString& text);

private:
    QCheckBox* useServer_;
    QLineEdit* host_;
    QSpinBox* port_;
    QLineEdit* database_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* service_;
    QComboBox* ssl_;
    QLineEdit* rootCertificate_;
    QLineEdit* clientCertificate_;
    QLineEdit* clientKey_;
    QPushButton* testButton_;
    QLabel* testResult_;
    StoreLocation stored_;
    QThread* test_ = nullptr;
};

// What the teacher chose, kept; nullopt when the dialog was cancelled.
struct ServerChoice {
    QString message;  // German
    bool failed = false;
};
std::optional<ServerChoice> editServerSettings(QWidget* parent, SecretKeeper& secrets);

// A trouble with the store, told with a way to the server's settings beside "OK": the teacher
// can always mend a wrong password or server, also when the store cannot be opened.
void warnWithServerSettings(QWidget* parent, const QString& message, SecretKeeper& secrets);

// The German answer to a connection test of this location (run on any thread).
QString connectionTestText(const StoreLocation& location);

} // namespace quobel
