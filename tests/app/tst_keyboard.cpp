// Guards the window's keys: Enter, Return, Space press the focused button once; edits without focus show no selection.

#include "app/trainerstate.h"
#include "exercise/generator.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>

#include <memory>

using namespace quobel::test;
using quobel::trainer;

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void keyPressesTheFocusedButtonOnce_data();
    void keyPressesTheFocusedButtonOnce();
    void modifiedEnterPressesNothing();
    void heldEnterPressesOnce();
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
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.PruefenBtn));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(f.windowHandle(), key, modifiers);
    }

    QList<QPushButton*> buttons() const
    {
        return {f.PruefenBtn, f.HilfeBtn, f.zuTrivokBtn, f.BitBtn1, f.NeuBitBtn, f.BeendenBtn};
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

    const QList<QPair<const char*, int>> buttons{{"PruefenBtn", 0}, {"BeendenBtn", 1}, {"NeuBitBtn", 2},
                                                 {"BitBtn1", 3},    {"zuTrivokBtn", 4}, {"HilfeBtn", 5}};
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
    QCOMPARE(f.RechnungsbetragLabel->caption() == QString::fromStdString(next.RechnungsbetragText)
                 && trainer.random.state() == replay.state(),
             newExercise);
    QCOMPARE(w.platform.opened.size(),
             button == QLatin1String("HilfeBtn") || button == QLatin1String("zuTrivokBtn") ? 1 : 0);
    QCOMPARE(f.isVisible(), button != QLatin1String("BeendenBtn"));
}

void KeyboardTest::modifiedEnterPressesNothing()
{
    Window w;
    QSignalSpy clicks(w.f.NeuBitBtn, &QAbstractButton::clicked);
    for (int i = 0; i < 2; ++i)
        w.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.f.NeuBitBtn));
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
    QSignalSpy clicks(w.f.NeuBitBtn, &QAbstractButton::clicked);
    for (int i = 0; i < 2; ++i)
        w.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.f.NeuBitBtn));
    // Held down, the key repeats its press; the button answers the first.
    QWindow* window = w.f.windowHandle();
    QTest::simulateEvent(window, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false);
    for (int i = 0; i < 3; ++i)
        QTest::simulateEvent(window, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QTest::simulateEvent(window, false, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false);
    settle();
    QCOMPARE(clicks.count(), 1);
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
    mouseClickAt(&f, globalPointOf(f.NeuBitBtn));
    settle();
    f.activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.PruefenBtn));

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
