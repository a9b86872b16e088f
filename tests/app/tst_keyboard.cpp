// Guards the window's keys: Enter, Return, Space press the focused button once, a held key checks once and answers no box; Shift+F10 and the Menu key open a menu on every button; edits without focus show no selection.

#include "app/trainerstate.h"
#include "exercise/generator.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

using namespace quobel::test;
using quobel::trainer;

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void keyPressesTheFocusedButtonOnce_data();
    void keyPressesTheFocusedButtonOnce();
    void modifiedEnterPressesNothing();
    void heldEnterPressesOnce();
    void heldCheckKeyChecksOnce_data();
    void heldCheckKeyChecksOnce();
    void keyboardMenuOnButtonsAndInTheHand_data();
    void keyboardMenuOnButtonsAndInTheHand();
    void noSelectionWithoutFocus_data();
    void noSelectionWithoutFocus();
};

namespace {

// A main window shown and active, the focus where a new exercise puts it, and the desktop's
// services recorded rather than used. The screen is too narrow for the help panel, so the
// help button opens the PDF.
struct Window {
    FakePlatform platform;
    Forms forms;
    TMainForm& f;

    Window() : f(*forms.main)
    {
        platform.screenWidth = 1024;
        forms.show();
        f.activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn")));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(f.windowHandle(), key, modifiers);
    }

    QList<QPushButton*> buttons() const
    {
        QList<QPushButton*> found;
        for (const char* name : {"PruefenBtn", "HilfeBtn", "zuTrivokBtn", "BitBtn1", "NeuBitBtn", "BeendenBtn"})
            found << control<BitBtn>(f, QLatin1String(name));
        return found;
    }
};

// How long a window that is not expected is watched for, after the last one.
constexpr int kWatchMs = 250;

// Counts every window that comes up within `watchMs` and closes it with its own key: a message
// box with Return, the settings dialog by its title bar. Then watches kWatchMs for another.
void answerEveryWindow(const std::shared_ptr<int>& shown, int watchMs)
{
    answerNextModal(
        [shown](QWidget* modal) {
            ++*shown;
            if (qobject_cast<TEinstellForm*>(modal))
                modal->close();
            else
                pressKey(Qt::Key_Return)(modal);
            answerEveryWindow(shown, kWatchMs);
        },
        watchMs);
}

// A key event as the window system gives it: to whatever has the keyboard (the box that is up,
// or the trainer), with the key's scan code and the time it was made.
void sendKey(QEvent::Type type, int key, bool repeat, quint64 time)
{
    const bool keypad = key == Qt::Key_Enter;
    const quint32 scanCode = key == Qt::Key_Return ? 36 : keypad ? 104 : 65;
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    QKeyEvent event(type, key, keypad ? Qt::KeypadModifier : Qt::NoModifier, scanCode, 0, 0, text, repeat);
    event.setTimestamp(time);
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* target = modal ? (modal->focusWidget() ? modal->focusWidget() : modal) : QApplication::focusWidget();
    // Between a box and the trainer's return nothing has the keyboard, and the key goes nowhere.
    if (target)
        QApplication::sendEvent(target, &event);
}

// Steps run one after the other from the event loop, also from inside a box's own loop that
// one of them opens.
class StepChain {
public:
    explicit StepChain(std::vector<std::function<void()>> steps) : steps_(std::move(steps))
    {
        QTimer::singleShot(0, &alive_, [this] { next(); });
    }
    bool done() const { return next_ == steps_.size(); }

private:
    void next()
    {
        if (done())
            return;
        const std::function<void()> step = steps_[next_++];
        // Before the step, which may not return while a box is up.
        QTimer::singleShot(5, &alive_, [this] { next(); });
        step();
    }
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
    // Ends the steps still waiting when the chain goes.
    QObject alive_;
};

bool showsColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

void KeyboardTest::keyPressesTheFocusedButtonOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("tabs");  // Tab presses from the check button to it
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");

    const QList<QPair<const char*, int>> buttons{{"PruefenBtn", 0}, {"HilfeBtn", 1}, {"zuTrivokBtn", 2},
                                                 {"BitBtn1", 3},    {"NeuBitBtn", 4}, {"BeendenBtn", 5}};
    for (const auto& [name, tabs] : buttons) {
        QTest::addRow("%s Return", name) << name << tabs << int(Qt::Key_Return) << false;
        QTest::addRow("%s Enter", name) << name << tabs << int(Qt::Key_Enter) << true;
        QTest::addRow("%s Space", name) << name << tabs << int(Qt::Key_Space) << false;
    }
}

void KeyboardTest::keyPressesTheFocusedButtonOnce()
{
    QFETCH(QString, button);
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(bool, keypad);

    Window w;
    TMainForm& f = w.f;
    for (int i = 0; i < tabs; ++i)
        w.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), button);

    QList<std::shared_ptr<QSignalSpy>> clicks;
    for (QPushButton* b : w.buttons())
        clicks << std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked);
    // The check with an empty hand brings up the box of a too-little result. A window that is
    // expected is waited for as long as it takes (an unanswered one would never return).
    const bool check = button == QLatin1String("PruefenBtn");
    const int expectedWindows = check || button == QLatin1String("BitBtn1") ? 1 : 0;
    const auto windowsShown = std::make_shared<int>(0);
    answerEveryWindow(windowsShown, expectedWindows ? 5000 : kWatchMs);
    quobel::Random replay = trainer.random;
    const quobel::Exercise next = quobel::generateExercise(replay, 10);

    w.key(static_cast<Qt::Key>(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    settle(kWatchMs + 50);  // long enough for a second window to show and be counted, and for the watch to end

    for (int i = 0; i < clicks.size(); ++i)
        QCOMPARE(clicks[i]->count(), w.buttons()[i]->objectName() == button ? 1 : 0);
    // What each button does, done once.
    QCOMPARE(*windowsShown, expectedWindows);
    QCOMPARE(trainer.AnzahlUebungen, check ? 1 : 0);
    QCOMPARE(trainer.AnzahlZuWenig, check ? 1 : 0);
    const bool newExercise = check || button == QLatin1String("NeuBitBtn");
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption() == QString::fromStdString(next.RechnungsbetragText)
                 && trainer.random.state() == replay.state(),
             newExercise);
    QCOMPARE(w.platform.opened.size(),
             button == QLatin1String("HilfeBtn") || button == QLatin1String("zuTrivokBtn") ? 1 : 0);
    QCOMPARE(f.isVisible(), button != QLatin1String("BeendenBtn"));
}

void KeyboardTest::modifiedEnterPressesNothing()
{
    Window w;
    auto* neu = control<BitBtn>(w.f, "NeuBitBtn");
    QSignalSpy clicks(neu, &QAbstractButton::clicked);
    for (int i = 0; i < 4; ++i)
        w.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(neu));
    // With Strg, Alt or Shift, Enter is some other key's business.
    w.key(Qt::Key_Return, Qt::ControlModifier);
    w.key(Qt::Key_Return, Qt::AltModifier);
    w.key(Qt::Key_Return, Qt::ShiftModifier);
    settle();
    QCOMPARE(clicks.count(), 0);
}

void KeyboardTest::heldEnterPressesOnce()
{
    Window w;
    auto* neu = control<BitBtn>(w.f, "NeuBitBtn");
    QSignalSpy clicks(neu, &QAbstractButton::clicked);
    for (int i = 0; i < 4; ++i)
        w.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(neu));
    // Held down, the key repeats its press; the button answers the first.
    QWindow* window = w.f.windowHandle();
    QTest::simulateEvent(window, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false);
    for (int i = 0; i < 3; ++i)
        QTest::simulateEvent(window, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QTest::simulateEvent(window, false, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false);
    settle();
    QCOMPARE(clicks.count(), 1);
}

void KeyboardTest::heldCheckKeyChecksOnce_data()
{
    QTest::addColumn<int>("key");
    // Whether the window system marks the repeats; where it does not, a repeat's release and
    // its press carry one time.
    QTest::addColumn<bool>("marked");
    for (const bool marked : {true, false}) {
        const char* how = marked ? "marked repeats" : "repeats not marked";
        QTest::addRow("Return, %s", how) << int(Qt::Key_Return) << marked;
        QTest::addRow("Enter of the number pad, %s", how) << int(Qt::Key_Enter) << marked;
        QTest::addRow("Space, %s", how) << int(Qt::Key_Space) << marked;
    }
}

void KeyboardTest::heldCheckKeyChecksOnce()
{
    QFETCH(int, key);
    QFETCH(bool, marked);
    Window w;
    TMainForm& f = w.f;
    // The right change in the hand.
    trainer.Rechnungsbetrag = 4.5;
    trainer.KundeGibtBetrag = 5;
    pressPieceKey(5);
    QCOMPARE(qRound(trainer.BetragInHand * 100), 50);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn")));
    QSignalSpy checks(f.trainerEvents(), &quobel::TrainerEvents::checkMade);

    // The key held for two seconds, repeating 25 times a second after the first 660 ms, then
    // let go; then the learner's own Return.
    constexpr quint64 t0 = 1000000;
    std::vector<std::function<void()>> steps{[&] { sendKey(QEvent::KeyPress, key, false, t0); }};
    for (quint64 t = t0 + 660; t < t0 + 2000; t += 40) {
        steps.push_back([=] { sendKey(QEvent::KeyRelease, key, marked, t); });
        steps.push_back([=] { sendKey(QEvent::KeyPress, key, marked, t); });
    }
    steps.push_back([&] { sendKey(QEvent::KeyRelease, key, false, t0 + 2000); });
    struct {
        int checks = -1;
        int exercises = -1;
        bool boxUp = false;
    } seen;
    steps.push_back([&] {
        seen = {int(checks.size()), trainer.AnzahlUebungen,
                qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr};
    });
    // Only into a box that waits: a press on the trainer would check once more.
    steps.push_back([&] {
        if (QApplication::activeModalWidget())
            sendKey(QEvent::KeyPress, Qt::Key_Return, false, t0 + 3000);
    });
    steps.push_back([&] {
        if (QApplication::activeModalWidget())
            sendKey(QEvent::KeyRelease, Qt::Key_Return, false, t0 + 3080);
    });
    // A box the held key should not have brought is counted and closed, so that the test ends.
    const auto stray = std::make_shared<int>(0);
    steps.push_back([stray] { answerEveryWindow(stray, kWatchMs); });
    StepChain chain(std::move(steps));
    QTRY_VERIFY(chain.done());
    settle(kWatchMs + 50);

    QVERIFY2(seen.boxUp, "no box was waiting once the key was let go");
    QCOMPARE(seen.checks, 1);
    QCOMPARE(seen.exercises, 0);  // the held key did not answer "Ja"
    QCOMPARE(*stray, 0);
    QCOMPARE(checks.size(), 1);
    QCOMPARE(trainer.AnzahlUebungen, 1);
    QCOMPARE(trainer.AnzahlZuWenig + trainer.AnzahlZuViel, 0);
    QCOMPARE(trainer.BetragInHand, 0.0);
}

void KeyboardTest::keyboardMenuOnButtonsAndInTheHand_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("shiftF10");  // else the Menu key
    for (const bool shiftF10 : {true, false}) {
        const char* how = shiftF10 ? "Shift+F10" : "Menu key";
        for (const char* button : {"PruefenBtn", "BeendenBtn", "NeuBitBtn", "BitBtn1", "zuTrivokBtn", "HilfeBtn"})
            QTest::addRow("%s on %s", how, button) << button << shiftF10;
    }
    // The hand never has the keyboard; the Menu key may still reach it there.
    QTest::newRow("Menu key in the hand") << "Hand" << false;
}

void KeyboardTest::keyboardMenuOnButtonsAndInTheHand()
{
    QFETCH(QString, where);
    QFETCH(bool, shiftF10);
    Window w;
    TMainForm& f = w.f;
    const bool hand = where == QLatin1String("Hand");
    if (hand && control<ImageControl>(f, "Hand")->actions().isEmpty())
        QSKIP("the trainer alone offers no command in the hand");
    auto* button = f.findChild<QPushButton*>(where);
    if (button)
        button->setFocus(Qt::TabFocusReason);

    // The menu runs a loop of its own: it is read and closed from there.
    QStringList offered;
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll.stop();
        shown = true;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                offered << action->text();
        menu->close();
    });
    poll.start(10);
    if (hand) {
        // The Menu key as the desktop's platform gives it, to the hand picture (a screen
        // reader's pointer, or the key itself, may put it there).
        auto* handPicture = control<ImageControl>(f, "Hand");
        QContextMenuEvent event(QContextMenuEvent::Keyboard, handPicture->rect().center(), globalPointOf(handPicture));
        QApplication::sendEvent(handPicture, &event);
    } else if (shiftF10) {
        w.key(Qt::Key_F10, Qt::ShiftModifier);
    } else {
        QWidget* focus = QApplication::focusWidget();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, focus->rect().center(),
                                focus->mapToGlobal(focus->rect().center()));
        QApplication::sendEvent(focus, &event);
    }
    QTRY_VERIFY2(shown, "no menu");
    settle();
    QVERIFY(!QApplication::activePopupWidget());
    QStringList handCommands;
    for (QAction* action : control<ImageControl>(f, "Hand")->actions())
        handCommands << action->text();
    if (hand) {
        QCOMPARE(offered, handCommands);
        return;
    }
    // The button's own command first, with its key, then what the hand offers.
    QVERIFY(!offered.isEmpty());
    QCOMPARE(offered.first(), button->accessibleName());
    QCOMPARE(offered.mid(1), handCommands);
    // Nothing was pressed.
    QCOMPARE(trainer.AnzahlUebungen, 0);
    QVERIFY(f.isVisible());
}

void KeyboardTest::noSelectionWithoutFocus_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("maximised");  // the help panel is shown only then
    QTest::addColumn<int>("tabs");        // Tab presses from the check button to it

    QTest::newRow("Memo1") << "Memo1" << false << 6;
    QTest::newRow("RichEdit1") << "RichEdit1" << true << 7;
}

void KeyboardTest::noSelectionWithoutFocus()
{
    QFETCH(QString, edit);
    QFETCH(bool, maximised);
    QFETCH(int, tabs);

    Window w;
    TMainForm& f = w.f;
    if (maximised) {
        f.showMaximized();
        QTRY_VERIFY(quobel::platform().isZoomed(&f));
        settle(300);  // the panel is filled after a pause
    }
    // A counted exercise with an error: the statistics line is red, and the new exercise
    // selects the first character of the line and of the panel.
    trainer.AnzahlUebungen = 2;
    trainer.AnzahlZuViel = 1;
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "NeuBitBtn")));
    settle();
    f.activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn")));

    auto* control = f.findChild<QAbstractScrollArea*>(edit);
    QVERIFY(control && control->isVisible());
    const auto cursorOf = [control] {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            return memo->textCursor();
        return qobject_cast<QTextEdit*>(control)->textCursor();
    };
    const auto setCursor = [control](const QTextCursor& cursor) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            memo->setTextCursor(cursor);
        else
            qobject_cast<QTextEdit*>(control)->setTextCursor(cursor);
    };
    const QTextCursor selected = cursorOf();
    QCOMPARE(selected.selectionStart(), 0);
    QCOMPARE(selected.selectionEnd(), 1);

    // Without the focus it looks exactly as with no selection at all.
    const QImage withSelection = control->grab().toImage();
    QTextCursor plain = selected;
    plain.clearSelection();
    setCursor(plain);
    QVERIFY(withSelection == control->grab().toImage());
    setCursor(selected);
    const QColor highlight = control->palette().color(QPalette::Active, QPalette::Highlight);
    QVERIFY(!showsColour(withSelection, highlight));

    // The selection is still there when the user comes in with the keyboard, and then it shows.
    for (int i = 0; i < tabs; ++i)
        w.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control));
    QCOMPARE(cursorOf().selectionStart(), 0);
    QCOMPARE(cursorOf().selectionEnd(), 1);
    QVERIFY(showsColour(control->grab().toImage(), highlight));
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
