// Guards "Geld dem Kunden geben" in the window: the real message boxes, their answers and what is counted.

#include "app/trainerstate.h"
#include "components/qtext.h"
#include "exercise/generator.h"
#include "exercise/levels.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace quobel::test;
using quobel::trainer;

namespace {

// The ways to close a message box. Ja and Nein fit only the question after right change, OkClick
// only the warning after wrong change; the two keys and CloseBox need no particular button.
enum class Answer { Ja, Nein, Enter, Escape, OkClick, CloseBox };

// A mouse click on the box's button with this text, through the box's window.
std::function<void(QWidget*)> clickOn(const QString& text)
{
    // Captures the text by value, because the returned function runs later, when the caller's
    // string may be gone.
    return [text](QWidget* box) {
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            // Compares the full button text including the mnemonic sign, so the caller has to pass
            // "&Ja" and not "Ja".
            if (button->text() == text) {
                mouseClickAt(box, globalPointOf(button));
                // Leaves at once, since the click may have closed the box and its buttons should
                // not be visited any more.
                return;
            }
        }
        qWarning("no button %s", qPrintable(text));
        // Without a matching button the box is closed all the same, so that the modal box does not
        // hold up the test run for good.
        box->close();
    };
}

std::function<void(QWidget*)> answerWith(Answer answer)
{
    switch (answer) {
    case Answer::Ja:
        return clickOn(QStringLiteral("&Ja"));
    case Answer::Nein:
        return clickOn(QStringLiteral("&Nein"));
    case Answer::OkClick:
        return clickOn(QStringLiteral("OK"));
    case Answer::Enter:
        return pressKey(Qt::Key_Return);
    case Answer::Escape:
        return pressKey(Qt::Key_Escape);
    case Answer::CloseBox:
        return [](QWidget* box) { box->close(); };
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return {};
}

// The field order matters: the tests fill it by position, so {3, 3, 1, 0} means three exercises,
// level counter 3, one too much and none too little.
struct Counters {
    int exercises;
    int levelCounter;
    int tooMuch;
    int tooLittle;
    bool operator==(const Counters&) const = default;
};

Counters counters()
{
    return {trainer.AnzahlUebungen, trainer.LevelZaehler, trainer.AnzahlZuViel, trainer.AnzahlZuWenig};
}

// QCOMPARE finds this overload through the type's namespace and prints the counters as 3/3/1/0
// when they differ. Qt Test frees the returned string.
char* toString(const Counters& c)
{
    return QTest::toString(QStringLiteral("%1/%2/%3/%4").arg(c.exercises).arg(c.levelCounter).arg(c.tooMuch).arg(c.tooLittle));
}

// What the window shows of an exercise: its amounts and the hand.
struct Scene {
    QString due;
    QString given;
    QString inHand;
    QStringList pictures;  // visible hand pictures
    bool operator==(const Scene&) const = default;
};

Scene sceneOf(const TMainForm& f)
{
    Scene scene{control<TextLabel>(f, "RechnungsbetragLabel")->caption(), control<TextLabel>(f, "KundeGibtBetragLabel")->caption(),
                control<TextLabel>(f, "BetragInHandLabel")->caption(), {}};
    // The list may hold the name of a picture that no longer exists, so the pointer is tested
    // before use and such names are left out.
    for (const QString& name : *trainer.HandBilder)
        if (const ImageControl* picture = f.handPicture(name); picture && picture->isVisible())
            scene.pictures << name;
    return scene;
}

char* toString(const Scene& s)
{
    return QTest::toString(QStringLiteral("%1 / %2 / %3 / [%4]").arg(s.due, s.given, s.inHand, s.pictures.join(',')));
}

struct Window {
    FakePlatform platform;
    Forms forms;
    TMainForm& f;

    Window() : f(*forms.main) { forms.show(); }

    // An exercise with these amounts, as if the generator had made it, and this much in the hand.
    void setExercise(double due, double given, double inHand)
    {
        // Sets only the numbers that the check judges. The labels keep the captions of the
        // exercise drawn before, which is why scenes are compared with each other and not with
        // these amounts.
        trainer.Rechnungsbetrag = due;
        trainer.KundeGibtBetrag = given;
        trainer.BetragInHand = inHand;
    }

    // Presses "Geld dem Kunden geben" and answers the box that comes up.
    std::shared_ptr<BoxAnswer> check(Answer answer, Counters* countersWhenShown = nullptr,
                                     Scene* sceneWhenShown = nullptr)
    {
        // The snapshots are taken before the answer is given, while the box is still open. The
        // pointers are optional; when given, they must stay valid until check returns.
        auto box = answerNextModal([this, answer, countersWhenShown, sceneWhenShown](QWidget* modal) {
            if (countersWhenShown)
                *countersWhenShown = counters();
            if (sceneWhenShown)
                *sceneWhenShown = sceneOf(f);
            answerWith(answer)(modal);
        });
        // The answer is already waiting at this point, as the click brings up a modal box that has
        // to be closed from inside its own event loop.
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
        settle();
        return box;
    }
};

} // namespace

// Lets Answer be stored in a QVariant, which the test tables need for their columns. The macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Answer)

class PruefenTest : public QObject {
    Q_OBJECT

private slots:
    void wrongChange_data();
    void wrongChange();
    void rightChangeAccepted_data();
    void rightChangeAccepted();
    void rightChangeDeclined_data();
    void rightChangeDeclined();
    void emptyHandIsRightWhenNoChangeIsDue();
    void handWithFloatingPointErrorIsRight();
    void checkRaisesTheLevelOfTheExerciseItStarts();
};

void PruefenTest::wrongChange_data()
{
    QTest::addColumn<double>("due");
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("inHand");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("tooMuch");

    // Change due is 15.00 - 12.37 = 2.63; with 3.13 in the hand 0.50 is too much. The message
    // writes it as 0,5 without a closing zero.
    QTest::newRow("50 cents too much, OK clicked")
        << 12.37 << 15.0 << 3.13 << Answer::OkClick << QStringLiteral("Rückgeld ist FALSCH! 0,5 € zu viel!") << true;
    QTest::newRow("3 euros too much, Enter")
        << 7.0 << 10.0 << 6.0 << Answer::Enter << QStringLiteral("Rückgeld ist FALSCH! 3 € zu viel!") << true;
    // Change due is 20.00 - 8.80 = 11.20; 10.00 in the hand is 1.20 short.
    QTest::newRow("1.20 too little, Escape")
        << 8.8 << 20.0 << 10.0 << Answer::Escape << QStringLiteral("Rückgeld ist FALSCH! 1,2 € zu wenig!") << false;
    // An empty hand is judged like any other: the whole change of 10.00 - 5.65 = 4.35 is missing.
    QTest::newRow("empty hand, 4.35 due, box closed")
        << 5.65 << 10.0 << 0.0 << Answer::CloseBox << QStringLiteral("Rückgeld ist FALSCH! 4,35 € zu wenig!")
        << false;
}

void PruefenTest::wrongChange()
{
    QFETCH(double, due);
    QFETCH(double, given);
    QFETCH(double, inHand);
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    QFETCH(bool, tooMuch);

    Window w;
    TMainForm& f = w.f;
    trainer.AnzahlUebungen = 2;
    // The check raises this to 3, which is below the first step at 5. Level 1 stays, and so the
    // next exercise can be replayed with bound 10.
    trainer.LevelZaehler = 2;
    w.setExercise(due, given, inHand);
    const QPointer<ImageControl> inTheHand = putInHand(w.f, QStringLiteral("img1_50C"));
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    // Picture and caption are only markers to be cleared later and need not agree with the row's
    // amount, as the verdict comes from trainer.BetragInHand.
    inHandLabel->setCaption(QStringLiteral("3,13 €"));
    quobel::Random replay = trainer.random;
    const quobel::Exercise next = quobel::generateExercise(replay, 10);
    const Scene before = sceneOf(f);

    Counters whenShown{};
    Scene sceneWhenShown;
    const auto box = w.check(answer, &whenShown, &sceneWhenShown);
    // The box comes up over the exercise it judges; the next one begins once it is closed.
    QCOMPARE(sceneWhenShown, before);
    QVERIFY(sceneOf(f) != before);

    QVERIFY(box->answered);
    QCOMPARE(box->title, QStringLiteral("Warnung"));
    QCOMPARE(box->icon, int(QMessageBox::Warning));
    QCOMPARE(box->buttons, QStringList({QStringLiteral("OK")}));
    QCOMPARE(box->text, message);
    // A wrong answer counts as an exercise and also for the level counter, 2 to 3 each, and adds
    // one to exactly one of the two error counters.
    const Counters expected{3, 3, tooMuch ? 1 : 0, tooMuch ? 0 : 1};
    QCOMPARE(whenShown, expected);  // counted before the box came up
    QCOMPARE(counters(), expected);

    // The next exercise follows whatever closed the box, and the statistics line is red.
    QVERIFY(inTheHand.isNull());
    QCOMPARE(trainer.BetragInHand, 0.0);
    QCOMPARE(inHandLabel->caption(), QStringLiteral("0 €"));
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption(), quobel::toQString(next.RechnungsbetragText));
    QCOMPARE(trainer.KundeGibtBetrag, next.KundeGibtBetrag);
    auto* memo = control<QPlainTextEdit>(f, "Memo1");
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(255, 0, 0));
    QVERIFY(memo->toPlainText().contains(tooMuch ? QStringLiteral("1 mal ZU VIEL") : QStringLiteral("1 mal ZU WENIG")));
    QCOMPARE(f.focusWidget(), static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn")));
}

void PruefenTest::rightChangeAccepted_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Ja clicked") << Answer::Ja;
    QTest::newRow("Enter") << Answer::Enter;
}

void PruefenTest::rightChangeAccepted()
{
    QFETCH(Answer, answer);
    Window w;
    TMainForm& f = w.f;
    // 15.00 - 12.37 = 2.63, so the hand is exactly right.
    w.setExercise(12.37, 15.0, 2.63);
    const QPointer<ImageControl> inTheHand = putInHand(w.f, QStringLiteral("img1_2E"));
    control<TextLabel>(f, "BetragInHandLabel")->setCaption(QStringLiteral("2,63 €"));
    quobel::Random replay = trainer.random;
    const quobel::Exercise next = quobel::generateExercise(replay, 10);
    const Scene before = sceneOf(f);

    Scene sceneWhenShown;
    const auto box = w.check(answer, nullptr, &sceneWhenShown);
    QCOMPARE(sceneWhenShown, before);
    QVERIFY(sceneOf(f) != before);

    QVERIFY(box->answered);
    QCOMPARE(box->title, QStringLiteral("Information"));
    QCOMPARE(box->icon, int(QMessageBox::Information));
    QCOMPARE(box->buttons, QStringList({QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    QCOMPARE(box->text, QStringLiteral("Sehr gut! das Rückgeld stimmt!  Eine neue Übung machen?"));
    // Starting from zero, an accepted right answer counts one exercise and one step towards the
    // next level, with no error.
    QCOMPARE(counters(), (Counters{1, 1, 0, 0}));
    QVERIFY(inTheHand.isNull());
    QCOMPARE(trainer.BetragInHand, 0.0);
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption(), quobel::toQString(next.RechnungsbetragText));
    QCOMPARE(trainer.Rechnungsbetrag, next.Rechnungsbetrag);
    auto* memo = control<QPlainTextEdit>(f, "Memo1");
    // The next exercise writes the statistics line, so the count must be raised before that
    // exercise starts.
    QCOMPARE(memo->toPlainText(), QStringLiteral(" Du hast 1 Übung gemacht."));
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(0, 0, 0));
}

void PruefenTest::rightChangeDeclined_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Nein clicked") << Answer::Nein;
    QTest::newRow("Escape") << Answer::Escape;
    QTest::newRow("box closed") << Answer::CloseBox;
}

void PruefenTest::rightChangeDeclined()
{
    QFETCH(Answer, answer);
    Window w;
    TMainForm& f = w.f;
    // Values above zero, so that both a count and a reset would show. The level counter stands one
    // short of the step at 5, so counting here would also prepare a level change.
    trainer.AnzahlUebungen = 4;
    trainer.LevelZaehler = 4;
    w.setExercise(12.37, 15.0, 2.63);
    const QPointer<ImageControl> inTheHand = putInHand(w.f, QStringLiteral("img1_2E"));
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    inHandLabel->setCaption(QStringLiteral("2,63 €"));
    auto* dueLabel = control<TextLabel>(f, "RechnungsbetragLabel");
    const QString due = dueLabel->caption();
    auto* givenLabel = control<TextLabel>(f, "KundeGibtBetragLabel");
    const QString given = givenLabel->caption();
    const QString memo = control<QPlainTextEdit>(f, "Memo1")->toPlainText();
    const std::uint32_t state = trainer.random.state();

    const auto box = w.check(answer);

    QVERIFY(box->answered);
    QCOMPARE(box->title, QStringLiteral("Information"));
    // Right change is counted only when a new exercise is accepted. Declining leaves 4/4/0/0,
    // unlike wrong change, which is counted before its box appears.
    QCOMPARE(counters(), (Counters{4, 4, 0, 0}));
    QVERIFY(!inTheHand.isNull());
    QVERIFY(inTheHand->isVisible());
    QCOMPARE(trainer.HandBilder->size(), 1);
    QCOMPARE(trainer.BetragInHand, 2.63);
    QCOMPARE(inHandLabel->caption(), QStringLiteral("2,63 €"));
    QCOMPARE(trainer.Rechnungsbetrag, 12.37);
    QCOMPARE(trainer.KundeGibtBetrag, 15.0);
    QCOMPARE(dueLabel->caption(), due);
    QCOMPARE(givenLabel->caption(), given);
    QCOMPARE(control<QPlainTextEdit>(f, "Memo1")->toPlainText(), memo);
    // No exercise was drawn in the background; the generator has not moved.
    QCOMPARE(trainer.random.state(), state);

    // The same question comes again.
    const auto again = w.check(Answer::Nein);
    QVERIFY(again->answered);
    QCOMPARE(again->text, QStringLiteral("Sehr gut! das Rückgeld stimmt!  Eine neue Übung machen?"));
    QCOMPARE(counters(), (Counters{4, 4, 0, 0}));
}

void PruefenTest::emptyHandIsRightWhenNoChangeIsDue()
{
    Window w;
    // 10.00 - 10.00 leaves no change due, so a hand of 0 is right and must not be reported as too
    // little.
    w.setExercise(10.0, 10.0, 0.0);
    const auto box = w.check(Answer::Ja);
    QCOMPARE(box->title, QStringLiteral("Information"));
    QCOMPARE(counters(), (Counters{1, 1, 0, 0}));
}

void PruefenTest::handWithFloatingPointErrorIsRight()
{
    Window w;
    // Ten 10-cent pieces added one by one leave the double just below 1.
    double hand = 0;
    // Each sum is formed in long double and then rounded to double, so the rounding error builds
    // up from piece to piece.
    for (int i = 0; i < 10; ++i)
        hand = static_cast<double>(static_cast<long double>(hand) + 0.1L);
    // Makes sure that the error is really there; with an exact 1.0 the test would prove nothing
    // about tolerance.
    QVERIFY(hand != 1.0);
    // Change due is 5.00 - 4.00 = 1.00, which the hand misses only by the rounding error.
    w.setExercise(4.0, 5.0, hand);
    const auto box = w.check(Answer::Ja);
    QCOMPARE(box->title, QStringLiteral("Information"));
    QCOMPARE(counters(), (Counters{1, 1, 0, 0}));
}

void PruefenTest::checkRaisesTheLevelOfTheExerciseItStarts()
{
    Window w;
    TMainForm& f = w.f;
    trainer.AnzahlUebungen = 4;
    // The accepted answer raises this from 4 to 5, the step at which level 1 climbs to level 2.
    trainer.LevelZaehler = 4;
    w.setExercise(3.5, 5.0, 1.5);
    quobel::Random replay = trainer.random;
    // Bound 50 belongs to level 2. The order is count, raise the level, then draw, so the exercise
    // started by this check already uses the new bound.
    const quobel::Exercise next = quobel::generateExercise(replay, 50);

    w.check(Answer::Ja);

    QCOMPARE(trainer.LevelZaehler, 5);
    // The new level is also checked in the settings dialog, which the exercises take their level
    // from.
    QCOMPARE(w.forms.dialog->checkedLevel(), 2);
    QCOMPARE(f.windowTitle(), QStringLiteral("Quobel V.1.51 - Wechselgeld Rückgabe üben Level2 = bis 50 €"));
    QCOMPARE(control<TextLabel>(f, "RechnungsbetragLabel")->caption(), quobel::toQString(next.RechnungsbetragText));
    QCOMPARE(trainer.Rechnungsbetrag, next.Rechnungsbetrag);
}

QTEST_MAIN(PruefenTest)
#include "tst_pruefen.moc"
