#pragma once
// The teacher's own database login for the overview on a class server: asked for when the
// overview opens, tried in the background, and used through a keeper of its own as long as the
// overview is open, so that a pupil's or the class's login never reads or changes the class's
// records. The dialog answers while the server is tried; "Abbrechen" ends it at once. On SQLite
// nothing is asked: the overview reads through the aid's keeper.

#include <functional>

#include <QDialog>
#include <QPointer>

#include "lernhilfe/practicestore.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quobel {

class StoreThread;
class SecretKeeper;

class TeacherLoginDialog : public QDialog {
    Q_OBJECT

public:
    // `server`: where the aid keeps the practice; its user and password are not used.
    TeacherLoginDialog(const StoreLocation& server, SecretKeeper& secrets, QWidget* parent);
    // A login still being tried is left to end on its own; nothing here waits for it.
    ~TeacherLoginDialog() override;
    // Starts trying the login and returns at once; the dialog closes when it worked and stays
    // open with the reason when it does not work or is no teacher's.
    void accept() override;
    // Closes at once, also while the login is tried.
    void reject() override;
    // The keeper on the teacher's login, once it worked; the caller owns it then.
    StoreThread* takeKeeper();
    // The login is being tried.
    bool signingIn() const { return attempt_ != nullptr; }

signals:
    // A login was tried; the message is empty when it worked.
    void tried(const QString& message);

private:
    void answered(StoreThread* keeper, const QString& login, const StoreResult& result);
    void setBusy(bool busy);
    // Leaves a login still being tried to end by itself: its keeper goes once it has answered.
    void abandonAttempt();

    QLineEdit* user;
    QLineEdit* password;
    QLabel* message;
    QPushButton* serverButton;
    QPushButton* signInButton;
    StoreLocation server_;
    SecretKeeper& secrets_;
    StoreThread* keeper_ = nullptr;
    StoreThread* attempt_ = nullptr;
};

// The teacher's own login beside the aid's, for as long as an overview is open. Where the
// practice is on a server and the aid's own login is no teacher's, signing in asks for the
// teacher's login and keeps a keeper on it.
class TeacherSession : public QObject {
    Q_OBJECT

public:
    // `aidKeeper`: the aid's own keeper, which says where the practice is and whether its login
    // teaches.
    TeacherSession(StoreThread& aidKeeper, QObject* parent);

    // Returns at once; `signedIn` is called on the GUI's thread when the overview may open, not
    // at all when it may not. `secrets` must outlive the question.
    void signIn(QWidget* parent, SecretKeeper& secrets, const std::function<void()>& signedIn);
    // The keeper on the teacher's login; nullptr when the overview reads through the aid's.
    StoreThread* keeper() const;
    // The teacher's login ends with this overview window.
    void endWith(QObject& overview);

private:
    StoreThread& aidKeeper_;
    QPointer<StoreThread> keeper_;
};

} // namespace quobel
