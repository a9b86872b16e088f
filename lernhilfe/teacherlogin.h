#pragma once
// The teacher's own database login for the overview on a class server: asked for when the
// overview opens, tried at once, and used through a keeper of its own as long as the overview
// is open, so that a pupil's or the class's login never reads or changes the class's records.
// On SQLite nothing is asked: the overview reads through the aid's keeper.

#include <QDialog>

#include "lernhilfe/practicestore.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quobel {

class LearningAid;
class PracticeKeeper;
class SecretKeeper;

class TeacherLoginDialog : public QDialog {
    Q_OBJECT

public:
    // `server`: where the aid keeps the practice; its user and password are not used.
    TeacherLoginDialog(const StoreLocation& server, SecretKeeper& secrets, QWidget* parent);
    // Tries the login; stays open with the reason when it does not work or is no teacher's.
    void accept() override;
    // The keeper on the teacher's login, once it worked; the caller owns it then.
    PracticeKeeper* takeKeeper();

    QLineEdit* user;
    QLineEdit* password;
    QLabel* message;
    QPushButton* serverButton;

private:
    StoreLocation server_;
    SecretKeeper& secrets_;
    PracticeKeeper* keeper_ = nullptr;
};

// Where the practice is on a server and the aid's own login is no teacher's, asks for the
// teacher's login and keeps a keeper on it beside the aid; true when the overview may open.
bool signInTeacher(QWidget* parent, LearningAid& aid);
// The keeper on the teacher's login; nullptr when the overview reads through the aid's.
PracticeKeeper* teacherKeeper(const LearningAid& aid);
// The teacher's login ends with this overview window.
void endTeacherSessionWith(QObject& overview, LearningAid& aid);

} // namespace quobel
