// Guards "Neue Übung" and "Einstellung" in the window: level change, statistics line, help panel copy, hand.

#include "app/trainerstate.h"
#include "components/qtext.h"
#include "exercise/generator.h"
#include "exercise/levels.h"
#include "support/fakeplatform.h"
#include "support/pauselog.h"
#include "support/uitest.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

using namespace quobel::test;
using quobel::trainer;

namespace {

// Used twice, as the clock's milliseconds of the day (12:00:00.123) and as the direct seed of the
// replayed generator in firstPaintStartsTheFirstExercise. Both uses must keep the same value, or
// the expected first exercise no longer matches the one in the window.
constexpr int kSeed = 43200123;  // the seed that the fixed clock gives

// Levels count from 1 but the table from 0, so level 2 reads kLevels[1]. There is no range check:
// level 0, which checkedLevel() gives when nothing is checked, must not be passed here.
QString titleOf(int level)
{
    return quobel::toQString(quobel::kLevels[static_cast<std::size_t>(level - 1)].title);
}

// The exercise that the program's generator will make next at this level.
quobel::Exercise nextExercise(int level)
{
    // Drawing from a copy leaves the shared generator where it stands, so the window later draws
    // the same numbers. Call this before the click that starts the exercise, because afterwards
    // the generator has moved on.
    quobel::Random replay = trainer.random;
    // Level 0 stands for no level checked and gives bound 0, the case in
    // noLevelCheckedKeepsTitleAndBase.
    return quobel::generateExercise(replay, level ? quobel::kLevels[static_cast<std::size_t>(level - 1)].bound : 0);
}

// Returns one entry per text block, that is per paragraph, however the panel wraps it on the
// screen. A QTextDocument keeps at least one block, so an empty panel gives one empty string and
// not an empty list.
QStringList panelLines(const QTextEdit* panel)
{
    QStringList lines;
    for (QTextBlock b = panel->document()->firstBlock(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

// Reads the colour from the widget's palette, so it holds for the whole memo and would not show a
// colour set on single characters.
QColor memoColour(const TMainForm& f)
{
    return control<QPlainTextEdit>(f, "Memo1")->palette().color(QPalette::Text);
}

// The platform with a fixed clock, installed before the main window seeds its generator.
struct ClockedPlatform : FakePlatform {
    ClockedPlatform() { millisecondsOfDay = kSeed; }
};

// A main window and its dialog, made as the program makes them and shown.
struct Window {
    ClockedPlatform platform;  // first: the window's creation reads the clock
    Forms forms;
    // These references point into what forms owns, so forms has to be declared before them.
    // Members are destroyed in reverse order, which also takes the forms down while the platform
    // still exists.
    TMainForm& f;
    TEinstellForm& dialog;

    // Showing the forms paints the window and so starts the first exercise. A test body therefore
    // begins with the generator already past that exercise, and expected values come from a copy
    // of trainer.random instead of from kSeed.
    Window() : f(*forms.main), dialog(*forms.dialog) { forms.show(); }

    void clickNeueUebung()
    {
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "NeuBitBtn")));
        settle();
    }


    void maximise()
    {
        f.showMaximized();
        // The window system may apply the maximised state later than the call, so the state is
        // polled until it is reported or the time runs out.
        QTRY_VERIFY(quobel::platform().isZoomed(&f));
        settle(300);  // lets the maximised view settle its panel first
    }

    // Replaces the whole text. Each string becomes a block of its own, so three strings give three
    // entries in panelLines, provided that none of them contains a line break.
    void setPanel(const QStringList& lines) { control<QTextEdit>(f, "RichEdit1")->setPlainText(lines.join(QLatin1Char('\n'))); }
};

} // namespace

// Qt Test runs the private slots one by one. Each test makes its own platform and forms, while
// trainer is one object shared by them all; a test that depends on a counter sets it after its
// window is shown.
class NeueUebungTest : public QObject {
    Q_OBJECT

private slots:
    void firstPaintStartsTheFirstExercise();
    void buttonMakesTheNextExerciseAndEmptiesTheHand();
    // Qt Test does not run a slot ending in _data as a test. It calls it to fill the table for the
    // slot of the same name, which then runs once per row.
    void statisticsLine_data();
    void statisticsLine();
    void typedTextStaysUntilTheFirstCountedExercise();
    void levelClimbsAtItsStepOnlyOnce();
    void cycleReturnsToLevelOne();
    void noLevelCheckedKeepsTitleAndBase();
    void levelTable_data();
    void levelTable();
    void settingsOkStartsAnExerciseAtTheChosenLevel();
    void settingsEnterAlsoAccepts();
    void settingsCloseKeepsTheExerciseButNotTheOldLevel();
    void settingsIgnoresEscape();
    void settingsOkAppliesTheLevelChangeAtOnce();
    void maximisedCopiesRedLineIntoLineZero();
    void maximisedCopiesBlackLineIntoLineOne();
    void maximisedCopiesOnlyTheFirstDisplayedLine();
    void maximisedNeverAddsLines();
    void normalViewLeavesThePanelAlone();
};

// Builds platform and forms by hand, because Window would show the forms in its constructor and
// the expected exercise is to be worked out before the first paint.
void NeueUebungTest::firstPaintStartsTheFirstExercise()
{
    ClockedPlatform platform;
    Forms forms;
    TMainForm& f = *forms.main;
    // The generator's first exercise from the seed of the clock, at level 1.
    quobel::Random replay(static_cast<std::uint32_t>(kSeed));
    // 10 is the bound of level 1. After this call replay stands exactly where the program's
    // generator has to stand once it has made one exercise.
    const quobel::Exercise expected = quobel::generateExercise(replay, 10);

    forms.show();

    // Starting an exercise counts nothing, so all four counters are still 0 although the first
    // exercise is on the screen.
    QCOMPARE(trainer.AnzahlUebungen, 0);
    QCOMPARE(trainer.LevelZaehler, 0);
    QCOMPARE(trainer.AnzahlZuViel, 0);
    QCOMPARE(trainer.AnzahlZuWenig, 0);
    QCOMPARE(control<QPlainTextEdit>(f, "Memo1")->toPlainText(), QString());
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("0 €"));
    QCOMPARE(trainer.BetragInHand, 0.0);
    QCOMPARE(f.windowTitle(), QStringLiteral("Quobel V.1.51 - Wechselgeld Rückgabe üben Level1 = bis 10 €"));
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption(), quobel::toQString(expected.RechnungsbetragText));
    QCOMPARE(control<TextLabel>(f, "KundeGibtBetragLabel")->caption(), quobel::toQString(expected.KundeGibtBetragText));
    auto* label5 = control<TextLabel>(f, "Label5");
    QCOMPARE(label5->caption(), quobel::toQString(expected.Label5));
    QVERIFY(!label5->isVisible());
    QCOMPARE(trainer.Rechnungsbetrag, expected.Rechnungsbetrag);
    QCOMPARE(trainer.KundeGibtBetrag, expected.KundeGibtBetrag);
    // Equal states show that exactly one exercise was drawn. Matching captions alone would not
    // reveal extra draws made after it.
    QCOMPARE(trainer.random.state(), replay.state());
    QCOMPARE(f.focusWidget(), static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn")));

    // A later paint starts nothing.
    const std::uint32_t state = trainer.random.state();
    // repaint() paints at once, without waiting for the event loop, so a start tied to every paint
    // would move the generator before the comparison.
    f.repaint();
    settle();
    QCOMPARE(trainer.random.state(), state);
}

void NeueUebungTest::buttonMakesTheNextExerciseAndEmptiesTheHand()
{
    Window w;
    TMainForm& f = w.f;
    // A QPointer turns null when its object is deleted, so the test can ask after the click
    // whether the pictures are gone without touching freed memory.
    const QPointer<ImageControl> first = putInHand(w.f, QStringLiteral("img1_50C"));
    const QPointer<ImageControl> removed = putInHand(w.f, QStringLiteral("img2_2E"));
    const QPointer<ImageControl> third = putInHand(w.f, QStringLiteral("img3_10E"));
    delete removed.data();  // taken out by the user: its name stays in the list
    // The hand held 0.50, 2 and 10 euros; without the 2 euro piece 10.50 is left. Amount and
    // caption are set by hand so that both differ from zero before the click.
    trainer.BetragInHand = 10.5;
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    inHandLabel->setCaption(QStringLiteral("10,5 €"));
    trainer.AnzahlUebungen = 0;
    // Has to come before the click. Level 1 applies because no radio button was touched and the
    // level counter is not at a step.
    const quobel::Exercise expected = nextExercise(1);

    w.clickNeueUebung();

    QVERIFY(first.isNull());
    QVERIFY(third.isNull());
    // Three names were in the list but only two pictures were left. The name without a picture
    // must go as well and must not stop the emptying.
    QVERIFY(trainer.HandBilder->isEmpty());
    QCOMPARE(trainer.BetragInHand, 0.0);
    QCOMPARE(inHandLabel->caption(), QStringLiteral("0 €"));
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption(), quobel::toQString(expected.RechnungsbetragText));
    QCOMPARE(control<TextLabel>(f, "KundeGibtBetragLabel")->caption(), quobel::toQString(expected.KundeGibtBetragText));
    QCOMPARE(trainer.Rechnungsbetrag, expected.Rechnungsbetrag);
    QCOMPARE(trainer.KundeGibtBetrag, expected.KundeGibtBetrag);
    QCOMPARE(f.focusWidget(), static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn")));
    // The command counts nothing itself.
    QCOMPARE(trainer.AnzahlUebungen, 0);
    QCOMPARE(trainer.LevelZaehler, 0);
    // Other pictures of the window are not touched.
    QVERIFY(control<ImageControl>(f, "Hand")->isVisible());
    QVERIFY(control<ImageControl>(f, "Cent50")->isVisible());
}

// The rows cover each form of the line: no errors in singular and plural, one kind of error, the
// other kind, and both. Colour follows the errors, black without any and red from the first one
// on.
void NeueUebungTest::statisticsLine_data()
{
    QTest::addColumn<int>("exercises");
    QTest::addColumn<int>("tooMuch");
    QTest::addColumn<int>("tooLittle");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QColor>("colour");

    // The leading blanks are part of the expected text: 21 with one kind of error, three when both
    // kinds are named, and one when there are no errors.
    const QString pad(21, QLatin1Char(' '));
    QTest::newRow("one, no errors") << 1 << 0 << 0 << QStringLiteral(" Du hast 1 Übung gemacht.") << QColor(0, 0, 0);
    QTest::newRow("four, no errors") << 4 << 0 << 0 << QStringLiteral(" Du hast 4 Übungen gemacht.")
                                     << QColor(0, 0, 0);
    QTest::newRow("one too little") << 1 << 0 << 1
                                    << pad + QStringLiteral("Du hast 1 Übungen gemacht. Dabei 1 mal ZU WENIG dem Kunden gegeben!")
                                    << QColor(255, 0, 0);
    QTest::newRow("too much only") << 7 << 2 << 0
                                   << pad + QStringLiteral("Du hast 7 Übungen gemacht. Dabei 2 mal ZU VIEL dem Kunden gegeben!")
                                   << QColor(255, 0, 0);
    QTest::newRow("both") << 9 << 2 << 1
                          << QStringLiteral("   Du hast 9 Übungen gemacht. Dabei 2 mal ZU VIEL und 1 mal ZU WENIG dem Kunden gegeben!")
                          << QColor(255, 0, 0);
}

void NeueUebungTest::statisticsLine()
{
    // QFETCH finds a column by name and type at run time, so both must agree with
    // statisticsLine_data when either is changed.
    QFETCH(int, exercises);
    QFETCH(int, tooMuch);
    QFETCH(int, tooLittle);
    QFETCH(QString, line);
    QFETCH(QColor, colour);

    Window w;
    TMainForm& f = w.f;
    auto* memo = control<QPlainTextEdit>(f, "Memo1");
    // Text the user typed is overwritten once the line is written.
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("abc"));
    // The counters are set directly, as if checks had been made, and before the click, because the
    // click builds the line from them. The level counter stays as it is, so no level change takes
    // part.
    trainer.AnzahlUebungen = exercises;
    trainer.AnzahlZuViel = tooMuch;
    trainer.AnzahlZuWenig = tooLittle;

    w.clickNeueUebung();

    QCOMPARE(memo->toPlainText(), line);
    // One block means that the line replaced the typed text and was not appended below it.
    QCOMPARE(memo->document()->blockCount(), 1);
    QCOMPARE(memoColour(f), colour);
    // After writing, the command leaves the first character selected, from position 0 to 1.
    QCOMPARE(memo->textCursor().selectionStart(), 0);
    QCOMPARE(memo->textCursor().selectionEnd(), 1);
}

void NeueUebungTest::typedTextStaysUntilTheFirstCountedExercise()
{
    Window w;
    TMainForm& f = w.f;
    // Taken before the click, since the memo must keep this very colour as long as no exercise has
    // been counted. Comparing with a fixed black would assume what the form sets.
    const QColor formColour = memoColour(f);
    auto* memo = control<QPlainTextEdit>(f, "Memo1");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("Notiz"));

    w.clickNeueUebung();
    QCOMPARE(memo->toPlainText(), QStringLiteral("Notiz"));
    QCOMPARE(memoColour(f), formColour);

    // 1 is the smallest count at which the line is written; from here on the typed note is lost.
    trainer.AnzahlUebungen = 1;
    w.clickNeueUebung();
    QCOMPARE(memo->toPlainText(), QStringLiteral(" Du hast 1 Übung gemacht."));
}

void NeueUebungTest::levelClimbsAtItsStepOnlyOnce()
{
    Window w;
    TMainForm& f = w.f;
    // 5 is the step at which level 1 climbs to level 2.
    trainer.LevelZaehler = 5;
    // Replayed at level 2 and not 1, because the level changes before the exercise is drawn: the
    // click that raises the level already uses the new bound.
    const quobel::Exercise expected = nextExercise(2);

    w.clickNeueUebung();
    QVERIFY(control<QRadioButton>(w.dialog, "bis50")->isChecked());
    QCOMPARE(w.dialog.checkedLevel(), 2);
    QCOMPARE(f.windowTitle(), titleOf(2));
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption(), quobel::toQString(expected.RechnungsbetragText));

    // Pressed again without a check: the counter still stands at 5, but level 2 climbs only at 10.
    w.clickNeueUebung();
    QCOMPARE(w.dialog.checkedLevel(), 2);
    // The climb leaves the counter at 5. What keeps a second press from climbing again is the
    // level check, not a reset.
    QCOMPARE(trainer.LevelZaehler, 5);

    // A level above the step's own level does not move either.
    w.dialog.checkLevel(3);
    w.clickNeueUebung();
    // At count 5 level 3 is neither raised nor set back to 2: the step acts on level 1 only.
    QCOMPARE(w.dialog.checkedLevel(), 3);
    QCOMPARE(f.windowTitle(), titleOf(3));
}

void NeueUebungTest::cycleReturnsToLevelOne()
{
    Window w;
    w.dialog.checkLevel(4);
    // At count 30 level 4 goes back to level 1 and the counter restarts at 0. This differs from
    // the step at 5, where the counter keeps its value.
    trainer.LevelZaehler = 30;
    w.clickNeueUebung();
    QCOMPARE(w.dialog.checkedLevel(), 1);
    QCOMPARE(trainer.LevelZaehler, 0);
    QCOMPARE(w.f.windowTitle(), titleOf(1));
}

void NeueUebungTest::noLevelCheckedKeepsTitleAndBase()
{
    Window w;
    TMainForm& f = w.f;
    auto* group = w.dialog.findChild<QButtonGroup*>();
    QVERIFY(group);
    // An exclusive group refuses to uncheck its checked button, so without this the next call
    // would have no effect and level 1 would stay checked.
    group->setExclusive(false);
    control<QRadioButton>(w.dialog, "bis10")->setChecked(false);
    QCOMPARE(w.dialog.checkedLevel(), 0);
    // A title that no level has, so that writing any level's title would show.
    f.setWindowTitle(QStringLiteral("unverändert"));
    const quobel::Exercise expected = nextExercise(0);
    quobel::Random twoDraws = trainer.random;  // the fraction and the pattern, no base
    twoDraws.fraction();
    twoDraws.below(8);

    w.clickNeueUebung();

    // The state must match after exactly two draws. A draw for the base, even one whose result was
    // thrown away, would put the generator elsewhere and alter every later exercise.
    QCOMPARE(trainer.random.state(), twoDraws.state());
    QCOMPARE(f.windowTitle(), QStringLiteral("unverändert"));
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption(), quobel::toQString(expected.RechnungsbetragText));
    // Without a base only the fraction is left, so the amount cannot exceed one euro.
    QVERIFY(trainer.Rechnungsbetrag <= 1.0);
}

// Captions, bounds and titles are written out here and not read from kLevels, so that a changed
// entry in that table is noticed. The helpers titleOf and nextExercise take their values from the
// table and would follow the change.
void NeueUebungTest::levelTable_data()
{
    QTest::addColumn<QString>("caption");  // of the level's radio button in the settings dialog
    QTest::addColumn<int>("bound");        // amounts due are drawn below it
    QTest::addColumn<QString>("title");

    QTest::newRow("level 1") << "Beträge bis 10 €" << 10
                             << "Quobel V.1.51 - Wechselgeld Rückgabe üben Level1 = bis 10 €";
    QTest::newRow("level 2") << "Beträge bis 50 €" << 50
                             << "Quobel V.1.51 - Wechselgeld Rückgabe üben Level2 = bis 50 €";
    QTest::newRow("level 3") << "Beträge bis 100 €" << 100
                             << "Quobel V.1.51 - Wechselgeld Rückgabe üben Level3 = bis 100 €";
    QTest::newRow("level 4") << "Beträge bis 200 €" << 200
                             << "Quobel V.1.51 - Wechselgeld Rückgabe üben Level4 = bis 200 €";
    QTest::newRow("level 5") << "Beträge bis 500 €" << 500
                             << "Quobel V.1.51 - Wechselgeld Rückgabe üben Level5 = bis 500 €";
    QTest::newRow("level 6") << "Beträge bis 1000 €" << 1000
                             << "Quobel V.1.51 - Wechselgeld Rückgabe üben Level6 = bis 1000 €";
}

void NeueUebungTest::levelTable()
{
    QFETCH(QString, caption);
    QFETCH(int, bound);
    QFETCH(QString, title);

    Window w;
    TMainForm& f = w.f;
    // The next exercise drawn below this bound, from where the generator stands.
    quobel::Random replay = trainer.random;
    // Uses the row's bound instead of nextExercise, which would take the bound from the table
    // under test.
    const quobel::Exercise expected = quobel::generateExercise(replay, bound);
    // The level is picked as a user picks it: by its caption in the settings dialog, then OK.
    bool found = false;
    // The answer has to be set up before the click that opens the dialog, since the dialog is
    // modal and is dealt with while it is open. The lambda refers to local variables, which live
    // until the test ends.
    auto answer = answerNextModal([&](QWidget* modal) {
        for (QRadioButton* radio : modal->findChildren<QRadioButton*>())
            if (radio->text() == caption) {
                found = true;
                mouseClickAt(modal, globalPointOf(radio));
            }
        // Button1 is the dialog's OK button. It is clicked even when no caption matched, so that
        // the dialog closes and the check of found can report the missing caption.
        mouseClickAt(modal, globalPointOf(control<QPushButton>(w.dialog, "Button1")));
    });
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "BitBtn1")));
    settle();

    // Checked first, because found and the values below mean something only if the dialog really
    // came up and was answered.
    QVERIFY(answer->answered);
    QVERIFY2(found, qPrintable(caption));
    QCOMPARE(f.windowTitle(), title);
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption(), quobel::toQString(expected.RechnungsbetragText));
    QCOMPARE(trainer.Rechnungsbetrag, expected.Rechnungsbetrag);
    QCOMPARE(trainer.KundeGibtBetrag, expected.KundeGibtBetrag);

    // A bound off by one draws the same base about half the time: more exercises tell it.
    for (int i = 0; i < 10; ++i) {
        // replay carries on from the exercise made above, so both generators advance side by side,
        // one exercise per round. The clicks do not raise the level counter, so the level and its
        // title hold for all ten rounds.
        const quobel::Exercise next = quobel::generateExercise(replay, bound);
        w.clickNeueUebung();
        QCOMPARE(f.windowTitle(), title);
        QCOMPARE(trainer.Rechnungsbetrag, next.Rechnungsbetrag);
        QCOMPARE(trainer.KundeGibtBetrag, next.KundeGibtBetrag);
        // Strictly below: with bound 10 an amount due of 10.00 must not come up.
        QVERIFY(trainer.Rechnungsbetrag < bound);
    }
    // Both sides have now made eleven exercises, one through the dialog and ten through the
    // button, and no draw more.
    QCOMPARE(trainer.random.state(), replay.state());
}

void NeueUebungTest::settingsOkStartsAnExerciseAtTheChosenLevel()
{
    Window w;
    TMainForm& f = w.f;
    const quobel::Exercise expected = nextExercise(4);
    bool wasModal = false;
    QRect dialogFrame;
    auto answer = answerNextModal([&](QWidget* modal) {
        // Looks for the very dialog that Forms made, not just some modal window.
        wasModal = modal == &w.dialog && w.dialog.isModal();
        // Recorded while the dialog is open, as it is hidden again by the time the position is
        // checked.
        dialogFrame = modal->frameGeometry();
        mouseClickAt(modal, globalPointOf(control<QRadioButton>(w.dialog, "bis200")));
        mouseClickAt(modal, globalPointOf(control<QPushButton>(w.dialog, "Button1")));
    });

    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "BitBtn1")));
    settle();

    QVERIFY(answer->answered);
    QCOMPARE(answer->title, QStringLiteral("Einstellung"));
    QVERIFY(wasModal);
    QVERIFY(!w.dialog.isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::center() rounds to whole pixels, for instance a width of 100 starting at 0 has its
    // centre at 49. One pixel of difference is therefore allowed in each direction.
    QVERIFY2(qAbs(dialogFrame.center().x() - screen.center().x()) <= 1
                 && qAbs(dialogFrame.center().y() - screen.center().y()) <= 1,
             "the dialog opens centred on the screen");
    QCOMPARE(f.windowTitle(), QStringLiteral("Quobel V.1.51 - Wechselgeld Rückgabe üben Level4 = bis 200 €"));
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption(), quobel::toQString(expected.RechnungsbetragText));
    QCOMPARE(trainer.Rechnungsbetrag, expected.Rechnungsbetrag);
    QCOMPARE(f.focusWidget(), static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn")));
}

void NeueUebungTest::settingsEnterAlsoAccepts()
{
    Window w;
    // Nothing is picked in the dialog, so level 1 stays and the exercise comes from the same bound
    // as before.
    const quobel::Exercise expected = nextExercise(1);
    auto answer = answerNextModal(pressKey(Qt::Key_Return));
    mouseClickAt(&w.f, globalPointOf(control<BitBtn>(w.f, "BitBtn1")));
    settle();
    QVERIFY(answer->answered);
    QVERIFY(!w.dialog.isVisible());
    QCOMPARE(control<TextLabel>(w.f, "RechnungsbetragLabel")->caption(), quobel::toQString(expected.RechnungsbetragText));
    QCOMPARE(trainer.KundeGibtBetrag, expected.KundeGibtBetrag);
}

void NeueUebungTest::settingsCloseKeepsTheExerciseButNotTheOldLevel()
{
    Window w;
    TMainForm& f = w.f;
    const QString title = f.windowTitle();
    auto* dueLabel = control<TextLabel>(f, "RechnungsbetragLabel");
    const QString due = dueLabel->caption();
    // An unchanged state after closing is stronger than an unchanged caption, because two
    // different exercises could show the same amount due.
    const std::uint32_t state = trainer.random.state();
    auto answer = answerNextModal([&](QWidget* modal) {
        mouseClickAt(modal, globalPointOf(control<QRadioButton>(w.dialog, "bis1000")));
        modal->close();  // the title bar's close button
    });

    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "BitBtn1")));
    settle();

    QVERIFY(answer->answered);
    QVERIFY(!w.dialog.isVisible());
    QCOMPARE(f.windowTitle(), title);
    QCOMPARE(dueLabel->caption(), due);
    QCOMPARE(trainer.random.state(), state);

    // The next exercise is at the level checked in the dialog.
    w.clickNeueUebung();
    // Closing does not undo the choice in the dialog: level 6 stays checked but takes effect only
    // when the next exercise starts.
    QCOMPARE(f.windowTitle(), titleOf(6));
}

void NeueUebungTest::settingsIgnoresEscape()
{
    Window w;
    bool stillOpen = false;
    auto answer = answerNextModal([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        // Gives a close set off by Escape the chance to happen before visibility is read. Without
        // it stillOpen could be true too early.
        QCoreApplication::processEvents();
        stillOpen = modal->isVisible();
        // Ends the dialog properly, since Escape is expected to leave it open.
        mouseClickAt(modal, globalPointOf(control<QPushButton>(w.dialog, "Button1")));
    });
    mouseClickAt(&w.f, globalPointOf(control<BitBtn>(w.f, "BitBtn1")));
    settle();
    QVERIFY(answer->answered);
    QVERIFY(stillOpen);
    QVERIFY(!w.dialog.isVisible());
}

void NeueUebungTest::settingsOkAppliesTheLevelChangeAtOnce()
{
    Window w;
    w.dialog.checkLevel(3);
    // Count 5 does nothing at level 3, but the dialog then picks level 1, whose step is 5. OK
    // starts an exercise, the step applies at once, and level 2 ends up checked although the user
    // chose level 1.
    trainer.LevelZaehler = 5;
    auto answer = answerNextModal([&](QWidget* modal) {
        mouseClickAt(modal, globalPointOf(control<QRadioButton>(w.dialog, "bis10")));
        mouseClickAt(modal, globalPointOf(control<QPushButton>(w.dialog, "Button1")));
    });
    mouseClickAt(&w.f, globalPointOf(control<BitBtn>(w.f, "BitBtn1")));
    settle();
    QVERIFY(answer->answered);
    QCOMPARE(w.dialog.checkedLevel(), 2);
    QCOMPARE(w.f.windowTitle(), titleOf(2));
}

void NeueUebungTest::maximisedCopiesRedLineIntoLineZero()
{
    Window w;
    TMainForm& f = w.f;
    // Comes before setPanel, because the maximised view sets up its panel itself and could replace
    // the test's lines.
    w.maximise();
    w.setPanel({QStringLiteral("Kopf"), QStringLiteral("zweite"), QStringLiteral("dritte")});
    const QPointer<ImageControl> inHand = putInHand(w.f, QStringLiteral("img1_1E"));
    trainer.AnzahlUebungen = 3;
    trainer.AnzahlZuWenig = 1;
    auto* pause = control<TMachPause>(f, "MachPause1");
    // A value unlike the 100 ms expected later, so that the wait asked for can only come from the
    // command and not from a preset interval.
    pause->setInterval(1000);
    auto* dueLabel = control<TextLabel>(f, "RechnungsbetragLabel");
    const QString due = dueLabel->caption();
    const QString line = QStringLiteral("Du hast 3 Übungen gemacht. Dabei 1 mal ZU WENIG dem Kunden gegeben!");

    // What the window shows while the command waits between the two writes.
    QStringList panelDuringPause;
    bool handFullDuringPause = false;
    QString dueDuringPause;
    // The pause timer's timeout marks the moment between the two writes, the only point at which
    // the half-finished state can be seen from outside.
    auto snapshot = connect(pause->FTimer, &QTimer::timeout, &f, [&] {
        panelDuringPause = panelLines(control<QTextEdit>(f, "RichEdit1"));
        handFullDuringPause = !inHand.isNull() && inHand->isVisible();
        dueDuringPause = dueLabel->caption();
    });

    PauseLog log(pause);
    w.clickNeueUebung();
    // The lambda writes into local variables, so the connection is cut as soon as the click is
    // over.
    disconnect(snapshot);

    QCOMPARE(panelLines(control<QTextEdit>(f, "RichEdit1")), QStringList({QStringLiteral("     ") + line, QStringLiteral("     "),
                                                   QStringLiteral("dritte")}));
    // One wait of 100 ms between the two writes.
    QCOMPARE(log.asked(), QList<int>{100});
    const qint64 took = log.waits().first().tookMs;
    QVERIFY2(PauseLog::withinBand(100, took), qPrintable(QString::number(took)));
    QCOMPARE(panelDuringPause, QStringList({QStringLiteral("     ") + line, QStringLiteral("zweite"),
                                            QStringLiteral("dritte")}));
    // During the pause the old hand and the old amount still show; the hand is emptied only after
    // the panel is done.
    QVERIFY(handFullDuringPause);
    QCOMPARE(dueDuringPause, due);
    QVERIFY(inHand.isNull());
    QCOMPARE(control<QTextEdit>(f, "RichEdit1")->textCursor().selectionStart(), 0);
    QCOMPARE(control<QTextEdit>(f, "RichEdit1")->textCursor().selectionEnd(), 1);
}

void NeueUebungTest::maximisedCopiesBlackLineIntoLineOne()
{
    Window w;
    TMainForm& f = w.f;
    w.maximise();
    w.setPanel({QStringLiteral("Kopf"), QStringLiteral("zweite"), QStringLiteral("dritte")});
    trainer.AnzahlUebungen = 1;
    control<TMachPause>(f, "MachPause1")->setInterval(1000);

    PauseLog log(control<TMachPause>(f, "MachPause1"));
    w.clickNeueUebung();

    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    QCOMPARE(panelLines(helpPanel), QStringList({QStringLiteral("Kopf"),
                                                   QStringLiteral("     Du hast 1 Übung gemacht."),
                                                   QStringLiteral("dritte")}));
    QVERIFY(log.waits().isEmpty());  // no pause for a black line
    // The interval still has the value given above, so the command did not even prepare a pause.
    QCOMPARE(control<TMachPause>(f, "MachPause1")->Interval(), 1000);
    QCOMPARE(helpPanel->textCursor().selectionStart(), 0);
    QCOMPARE(helpPanel->textCursor().selectionEnd(), 1);
}

void NeueUebungTest::maximisedCopiesOnlyTheFirstDisplayedLine()
{
    Window w;
    TMainForm& f = w.f;
    w.maximise();
    w.setPanel({QStringLiteral("Kopf"), QStringLiteral("zweite")});
    // Typed before the first counted exercise, far wider than the memo: it wraps.
    QString typed;
    for (int i = 0; i < 40; ++i)
        typed += QStringLiteral("Wort%1 ").arg(i);
    control<QPlainTextEdit>(f, "Memo1")->setFocus();
    // The two leading blanks must not reach the copy, which has exactly five of its own. The check
    // for five blanks followed directly by Wort0 would fail otherwise.
    QTest::keyClicks(control<QPlainTextEdit>(f, "Memo1"), QStringLiteral("  ") + typed);

    w.clickNeueUebung();

    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    // value(1) gives an empty string if the line does not exist, so the check below fails cleanly
    // instead of reading past the list.
    const QString copied = panelLines(helpPanel).value(1);
    QVERIFY(copied.startsWith(QStringLiteral("     Wort0 Wort1")));
    // Drops the five blanks put in front, leaving the copied words for the comparison with what
    // was typed.
    const QString shown = copied.mid(5);
    QVERIFY2(shown.size() < typed.trimmed().size(), "only the first displayed line is copied");
    QVERIFY(typed.startsWith(shown));
    // The blank at which the memo wraps is cut off as well.
    QVERIFY(!shown.endsWith(QLatin1Char(' ')));
    QCOMPARE(panelLines(helpPanel).value(0), QStringLiteral("Kopf"));
}

void NeueUebungTest::maximisedNeverAddsLines()
{
    Window w;
    TMainForm& f = w.f;
    w.maximise();

    // A red line needs lines 0 and 1; a panel of one line gets only line 0.
    w.setPanel({QStringLiteral("einzige")});
    trainer.AnzahlUebungen = 2;
    trainer.AnzahlZuViel = 1;
    w.clickNeueUebung();
    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    QCOMPARE(helpPanel->document()->blockCount(), 1);
    QVERIFY(panelLines(helpPanel).value(0).startsWith(QStringLiteral("     Du hast 2 Übungen")));

    // A black line needs line 1, which this panel does not have.
    trainer.AnzahlZuViel = 0;
    // The red line has overwritten the panel's only line, so the text is put back before the black
    // case.
    w.setPanel({QStringLiteral("einzige")});
    w.clickNeueUebung();
    QCOMPARE(panelLines(helpPanel), QStringList({QStringLiteral("einzige")}));
}

void NeueUebungTest::normalViewLeavesThePanelAlone()
{
    Window w;
    TMainForm& f = w.f;
    // The test means nothing in a maximised window, so the normal state is checked first.
    QVERIFY(!quobel::platform().isZoomed(&f));
    w.setPanel({QStringLiteral("Kopf"), QStringLiteral("zweite")});
    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    QTextCursor cursor(helpPanel->document());
    // Position 3 serves as a marker: writing to the panel ends with the selection 0 to 1 and would
    // move it.
    cursor.setPosition(3);
    helpPanel->setTextCursor(cursor);
    trainer.AnzahlUebungen = 1;
    trainer.AnzahlZuWenig = 1;

    w.clickNeueUebung();

    QCOMPARE(panelLines(helpPanel), QStringList({QStringLiteral("Kopf"), QStringLiteral("zweite")}));
    QCOMPARE(helpPanel->textCursor().position(), 3);
    // The red memo shows that the command did run and write its line, so the untouched panel is
    // not just the result of a missed click.
    QCOMPARE(memoColour(f), QColor(255, 0, 0));
}

// Supplies main() with a QApplication. The test class is declared in a .cpp file, so the moc code
// for its Q_OBJECT is included right below.
QTEST_MAIN(NeueUebungTest)
#include "tst_neueuebung.moc"
