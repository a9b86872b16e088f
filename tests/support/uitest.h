#pragma once
// Shared helpers of the window tests: a fresh main window with its settings dialog, mouse
// input sent to the window as a user gives it (the pointer moved first, then the event on
// the window, so that Qt's own routing and grabbing decide who gets it), and answers to
// message boxes.

#include <functional>
#include <memory>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include "app/einstellp.h"
#include "app/quobelp.h"
#include "support/fakeplatform.h"

namespace quobel::test {

// A main window and its settings dialog, made the way the program makes them, the trainer
// state reset to its start values first. show() waits until the first paint has happened.
struct Forms {
    // `dataFolder`: where the learning aid keeps the practice; a fresh folder when empty, so
    // that a second window on the same folder is the program started again.
    explicit Forms(const QString& dataFolder = QString());
    ~Forms();
    void show();

    std::unique_ptr<TMainForm> main;
    TEinstellForm* dialog = nullptr;  // owned by main
    // The learning aid's practice is kept here, a fresh SQLite file for every window.
    std::unique_ptr<QTemporaryDir> data;
};

// The program's settings, the user's and the administrator's, in folders of `folder` ("user",
// "system") for the rest of the test, so that no test reads or writes the account's own.
void useSettingsIn(const QTemporaryDir& folder);

// HOME and XDG_CONFIG_HOME in `home` (its ".config") for as long as it lives: an account with
// only the folders a test makes there. Both are set back at the end.
class AccountHome {
public:
    explicit AccountHome(const QString& home);
    ~AccountHome();
    AccountHome(const AccountHome&) = delete;
    AccountHome& operator=(const AccountHome&) = delete;

private:
    QByteArray oldHome_;
    QByteArray oldConfig_;
};

// The screen position of a point given in the main window's client coordinates.
QPoint toGlobal(const TMainForm& form, QPoint clientPos);
// The screen position of a widget's point (default: its centre).
QPoint globalPointOf(const QWidget* widget, QPoint local = QPoint(-1, -1));

// Mouse input at a screen position: the pointer is put there, then the event is sent to the
// top-level window of `window` in its own coordinates.
void mouseMoveTo(QWidget* window, QPoint globalPos);
void mousePressAt(QWidget* window, QPoint globalPos, Qt::MouseButton button = Qt::LeftButton);
void mouseReleaseAt(QWidget* window, QPoint globalPos, Qt::MouseButton button = Qt::LeftButton);
void mouseClickAt(QWidget* window, QPoint globalPos, Qt::MouseButton button = Qt::LeftButton);
void mouseDoubleClickAt(QWidget* window, QPoint globalPos, Qt::MouseButton button = Qt::LeftButton);

// Puts a picture named like a drop's into the hand and lists it in HandBilder, as a drop
// does, without carrying anything.
QPointer<ImageControl> putInHand(TMainForm& form, const QString& name);
// A control of the main window by its name.
ImageControl* pictureNamed(const TMainForm& form, const QString& name);
// A control of a window by its object name, as a user's tool would find it; a control that
// is not there ends the test with its name, so that a renamed control cannot pass unnoticed.
template <typename Control = QWidget>
Control* control(const QObject& window, const QString& name)
{
    auto* found = window.findChild<Control*>(name);
    if (!found)
        qFatal("no control %s of type %s in %s", qPrintable(name), Control::staticMetaObject.className(),
               qPrintable(window.objectName()));
    return found;
}
// The addition of this type attached to the trainer's window, found as its child, or nullptr.
template <typename Addition>
Addition* additionOf(const QWidget& form)
{
    return form.findChild<Addition*>(QString(), Qt::FindDirectChildrenOnly);
}

// A trainer shown and active, with the recording platform of the tests; `beforeShow` sets up
// the platform and attaches what a test needs before the first paint. Keys go to whichever
// window of the program has the keyboard, as a user's keys do.
struct ActiveTrainer {
    explicit ActiveTrainer(const std::function<void(ActiveTrainer&)>& beforeShow = {});
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    FakePlatform platform;
    Forms forms;
    TMainForm& f;
};

// Puts `cents` into the hand with the piece keys (Strg+1 … Alt+7), as few pieces as make it,
// largest first, each key pressed on whatever window of the program is active, as a user's
// key goes there. `afterEach` runs after every key with the row of its piece.
void payByKeys(long long cents, const std::function<void(std::size_t row)>& afterEach = {});
// The key of a piece, pressed on the active window.
void pressPieceKey(std::size_t row);

// Handles queued events for at least ms milliseconds (pauses of the program included).
void settle(int ms = 0);

// Arranges for the next application-modal dialog or message box to be answered: `answer`
// runs with it as soon as it is shown. Returns a flag that turns true once it has run.
// The text and title of the box are kept for inspection.
struct BoxAnswer {
    bool answered = false;
    QString title;
    QString text;
    int icon = 0;           // QMessageBox::Icon
    QStringList buttons;    // button texts, as shown
    // Set by a test that expects no more box: the watch ends at its next look, so that it
    // cannot answer a box of the next test.
    bool withdrawn = false;
};
std::shared_ptr<BoxAnswer> answerNextModal(std::function<void(QWidget* modal)> answer, int timeoutMs = 5000);
// Common answers: press a key in the box, or click the button whose text is `text`.
std::function<void(QWidget*)> pressKey(int key);
std::function<void(QWidget*)> clickButton(const QString& text);

} // namespace quobel::test
