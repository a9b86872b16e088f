// Guards the practice modes through the windows: chosen by keys and mouse for each learner and remembered across a restart, the customer's rounded-up payment in the trainer's own labels, and a timed round of ten kept across a restart and shown in the teacher's overview.

#include "app/trainerstate.h"
#include "components/announcer.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/overviewwindow.h"
#include "lernhilfe/storethread.h"
#include "lernhilfe/practicepanel.h"
#include "lernhilfe/practicesource.h"
#include "lernhilfe/teacherpassword.h"
#include "money/moneytest.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cmath>

using namespace quobel::test;
using quobel::LearningAid;
using quobel::LearningAidWindow;
using quobel::PracticePanel;
using quobel::trainer;

namespace {

const QString kPassword = QStringLiteral("Kreide7");

std::function<void(QWidget*)> typeAndEnter(const QString& text)
{
    return [text](QWidget* modal) {
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClicks(target, text);
        QTest::keyClick(target, Qt::Key_Return);
    };
}

bool checkedToAScreenReader(QWidget* box)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    return face && face->state().checked;
}

struct Window {
    FakePlatform platform;
    Forms forms;
    TMainForm& f;
    LearningAid& aid;

    explicit Window(const QString& dataFolder)
        : forms(dataFolder), f(*forms.main), aid(*quobel::test::additionOf<LearningAid>(*forms.main))
    {
        forms.show();
        f.activateWindow();
        QTRY_VERIFY(f.isActiveWindow());
    }

    QString said() const { return f.announcer().lastAnnouncement(); }

    // F2 in the trainer.
    LearningAidWindow& open()
    {
        backToTrainer();
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F2);
        settle();
        if (!aid.isOpen())
            qFatal("F2 did not open the aid");
        return *aid.window();
    }
    PracticePanel& panel() { return *control<quobel::PracticePanel>(*aid.window(), "practicePanel"); }

    void backToTrainer()
    {
        f.activateWindow();
        if (!QTest::qWaitFor([this] { return f.isActiveWindow(); }, 5000))
            qFatal("the trainer did not become active");
    }
    // Shift+F2 from the trainer: the keyboard goes to the aid.
    void keysToTheAid()
    {
        backToTrainer();
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F2, Qt::ShiftModifier);
        if (!QTest::qWaitFor([this] { return aid.window() && aid.window()->isActiveWindow(); }, 5000))
            qFatal("Shift+F2 did not give the aid the keyboard");
    }
    // A key on whatever has the keyboard in the aid. A button's Alt key presses it as a
    // click shows, a moment later: the caller waits for what it does.
    void keyInTheAid(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : aid.window();
        QTest::keyClick(to, key, modifiers);
    }

    void click(QWidget* button)
    {
        if (auto* scroll = button->window()->findChild<QScrollArea*>())
            scroll->ensureWidgetVisible(button);
        mouseClickAt(button->window(), globalPointOf(button));
        settle();
    }

    void typeNewName(const QString& name)
    {
        answerNextModal(typeAndEnter(name));
        click(control<QPushButton>(*aid.window(), "newLearnerButton"));
        QTRY_COMPARE(aid.learner(), name);
    }

    // The exercise on the screen answered: the change due laid with the piece keys (or nothing
    // at all for a wrong one), the check pressed, its box answered with Enter.
    void answer(bool right)
    {
        backToTrainer();
        if (right)
            payByKeys(std::llround((trainer.KundeGibtBetrag - trainer.Rechnungsbetrag) * 100));
        const int before = aid.exerciseSerial();
        answerNextModal(pressKey(Qt::Key_Return));
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
        if (!QTest::qWaitFor([&] { return aid.exerciseSerial() != before; }, 10000))
            qFatal("no new exercise after the check");
        settle();
    }

    void setTeacherPassword()
    {
        QVERIFY(aid.keeper()
                    .ask([](quobel::PracticeStore& s) { return s.setTeacherPasswordHash(quobel::hashTeacherPassword(kPassword)); }).result()
                    .ok());
    }
};

} // namespace

class LernhilfePracticeTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void modesArePerLearnerAndRemembered();
    void aidSaysWhatIsPractisedAndMastered();
    void customerRoundsUpInTheTrainersLabels();
    void timedRoundIsKeptAndShownInTheOverview();

private:
    std::unique_ptr<QTemporaryDir> settings_;
};

void LernhilfePracticeTest::init()
{
    // The modes are kept in the user's settings: this test's own, not the account's.
    settings_ = std::make_unique<QTemporaryDir>();
    useSettingsIn(*settings_);
}

void LernhilfePracticeTest::modesArePerLearnerAndRemembered()
{
    QTemporaryDir kept;
    {
        Window w(kept.path());
        w.setTeacherPassword();
        w.open();
        w.typeNewName(QStringLiteral("Anna"));
        QVERIFY(!control<QCheckBox>(w.panel(), "hardOnesBox")->isChecked());
        // By keys: Shift+F2 into the aid, Alt+S for "Üben, was schwer ist".
        w.keysToTheAid();
        w.keyInTheAid(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(control<QCheckBox>(w.panel(), "hardOnesBox")->isChecked());
        QVERIFY(checkedToAScreenReader(control<QCheckBox>(w.panel(), "hardOnesBox")));
        QVERIFY(w.aid.modes().hardOnes && !w.aid.modes().customerRoundsUp);
        QTRY_VERIFY2(w.said().startsWith(QStringLiteral("Üben, was schwer ist: an.")), qPrintable(w.said()));

        // "ohne Namen" has modes of its own: none yet, then the customer who rounds up, by mouse.
        LearningAidWindow& aid = *w.aid.window();
        control<QComboBox>(aid, "learnerBox")->setFocus();
        QTest::keyClick(control<QComboBox>(aid, "learnerBox"), Qt::Key_Home);
        QTest::keyClick(control<QComboBox>(aid, "learnerBox"), Qt::Key_Return);
        settle();
        QCOMPARE(w.aid.learner(), QString());
        QVERIFY(!control<QCheckBox>(w.panel(), "hardOnesBox")->isChecked());
        QVERIFY(!control<QCheckBox>(w.panel(), "roundsUpBox")->isChecked());
        QVERIFY(!w.aid.modes().any());
        w.click(control<QCheckBox>(w.panel(), "roundsUpBox"));
        QVERIFY(control<QCheckBox>(w.panel(), "roundsUpBox")->isChecked());
        QVERIFY(w.aid.modes().customerRoundsUp && !w.aid.modes().hardOnes);
        QTRY_VERIFY2(w.said().startsWith(QStringLiteral("Der Kunde rundet auf: an.")), qPrintable(w.said()));
    }
    {
        // Started again on the same computer: "ohne Namen", chosen last, with its mode.
        Window w(kept.path());
        w.open();
        QTRY_VERIFY(control<QCheckBox>(w.panel(), "roundsUpBox")->isChecked());
        QVERIFY(!control<QCheckBox>(w.panel(), "hardOnesBox")->isChecked());
        QCOMPARE(w.aid.learner(), QString());
        // Anna, behind the teacher's password: her own mode.
        LearningAidWindow& aid = *w.aid.window();
        answerNextModal(typeAndEnter(kPassword));
        control<QComboBox>(aid, "learnerBox")->setFocus();
        QTest::keyClick(control<QComboBox>(aid, "learnerBox"), Qt::Key_Down);
        QTest::keyClick(control<QComboBox>(aid, "learnerBox"), Qt::Key_Return);
        QTRY_COMPARE(w.aid.learner(), QStringLiteral("Anna"));
        QTRY_VERIFY(control<QCheckBox>(w.panel(), "hardOnesBox")->isChecked());
        QVERIFY(!control<QCheckBox>(w.panel(), "roundsUpBox")->isChecked());
        QVERIFY(w.aid.modes().hardOnes && !w.aid.modes().customerRoundsUp);
        // Switched off by keys, it stays off for her.
        w.keysToTheAid();
        w.keyInTheAid(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!w.aid.modes().hardOnes);
        QVERIFY(!control<QCheckBox>(w.panel(), "hardOnesBox")->isChecked());
        QVERIFY(!checkedToAScreenReader(control<QCheckBox>(w.panel(), "hardOnesBox")));
        QTRY_VERIFY2(w.said().startsWith(QStringLiteral("Üben, was schwer ist: aus.")), qPrintable(w.said()));
    }
    {
        Window w(kept.path());
        QTRY_COMPARE(w.aid.learner(), QStringLiteral("Anna"));
        w.open();
        QVERIFY(!control<QCheckBox>(w.panel(), "hardOnesBox")->isChecked());
        QVERIFY(!w.aid.modes().any());
    }
}

void LernhilfePracticeTest::aidSaysWhatIsPractisedAndMastered()
{
    QTemporaryDir kept;
    Window w(kept.path());
    w.open();
    w.typeNewName(QStringLiteral("Lea"));
    // Yesterday's practice, kept by another run: 9,73 € paid with 10,50 € always wrong, 11,73 €
    // with 12 € always right, and at the end four notes-and-coins changes right with the
    // fewest pieces.
    std::vector<quobel::StoredCheck> yesterday;
    const auto add = [&](quobel::Cents due, quobel::Cents given, bool right) {
        quobel::StoredCheck c;
        c.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        c.learner = QStringLiteral("Lea");
        c.at = QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0)).addSecs(static_cast<int>(yesterday.size()) * 30);
        c.record.level = 2;
        c.record.due = due;
        c.record.given = given;
        c.record.pieces = right ? quobel::fewestPieces(given - due) : quobel::Pieces{};
        c.record.inHand = right ? given - due : 0;
        c.record.verdict = right ? quobel::Verdict::Right : quobel::Verdict::TooLittle;
        c.record.difference = right ? 0 : given - due;
        c.record.kinds = quobel::kindsOf(due, given);
        yesterday.push_back(c);
    };
    for (int i = 0; i < 6; ++i) {
        add(973, 1050, false);
        add(1173, 1200, true);
    }
    for (int i = 0; i < 4; ++i)
        add(1173, 2000, true);
    QVERIFY(w.aid.keeper().ask([&](quobel::PracticeStore& s) { return s.save(yesterday); }).result().ok());
    // Read when the aid opens again.
    w.backToTrainer();
    QTest::keyClick(w.f.focusWidget() ? w.f.focusWidget() : &w.f, Qt::Key_F2);
    QTRY_VERIFY(!w.aid.isOpen());
    w.open();
    const LearningAidWindow& window = *w.aid.window();
    auto* practising = control<QLabel>(window, "practising");
    auto* mastered = control<QLabel>(window, "mastered");
    QTRY_VERIFY2(mastered->text().startsWith(QStringLiteral("Das kannst du schon: Rückgeld mit Scheinen und Münzen")),
                 qPrintable(mastered->text()));
    QVERIFY(mastered->isVisible());
    QCOMPARE(mastered->accessibleName(), mastered->text());
    // What is practised is said once the mode is on, and with it.
    QVERIFY(practising->text().isEmpty());
    w.keysToTheAid();
    w.keyInTheAid(Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(practising->text(), QStringLiteral("Heute üben wir: Rückgeld über einen vollen Euro"));
    QVERIFY(practising->isVisible());
    QTRY_COMPARE(w.said(), QStringLiteral("Üben, was schwer ist: an. Heute üben wir: Rückgeld über einen vollen Euro"));
}

void LernhilfePracticeTest::customerRoundsUpInTheTrainersLabels()
{
    QTemporaryDir kept;
    Window w(kept.path());
    w.open();
    w.keysToTheAid();
    w.keyInTheAid(Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(w.aid.modes().customerRoundsUp);
    const quobel::PracticeSource& source = w.aid.practiceSource();
    // Half of the payments that can be rounded up are: within a few exercises one shows.
    int rounded = 0;
    for (int i = 0; i < 40 && rounded < 2; ++i) {
        w.answer(true);
        QVERIFY(source.last());  // every exercise comes from the modes now
        const quobel::Exercise& made = source.last()->exercise;
        // The trainer shows what the source made, in its own labels.
        QCOMPARE(control<TextLabel>(w.f, "RechnungsbetragLabel")->caption(), QString::fromStdString(made.RechnungsbetragText));
        QCOMPARE(control<TextLabel>(w.f, "KundeGibtBetragLabel")->caption(), QString::fromStdString(made.KundeGibtBetragText));
        QCOMPARE(trainer.KundeGibtBetrag, made.KundeGibtBetrag);
        if (!source.last()->rounded)
            continue;
        ++rounded;
        const quobel::Cents change = quobel::toCents(trainer.KundeGibtBetrag) - quobel::toCents(trainer.Rechnungsbetrag);
        QVERIFY(change > 0);
        QVERIFY2(quobel::isRound(change, *source.last()->rounded), qPrintable(QString::number(change)));
    }
    QCOMPARE(rounded, 2);
    // The checks are kept with the mode they were made in.
    QVERIFY(!w.aid.records().empty());
    QVERIFY(w.aid.records().back().modes.customerRoundsUp);
}

void LernhilfePracticeTest::timedRoundIsKeptAndShownInTheOverview()
{
    QTemporaryDir kept;
    QString summary;
    {
        Window w(kept.path());
        w.setTeacherPassword();
        w.open();
        w.typeNewName(QStringLiteral("Tom"));
        // Alt+R in the aid starts the round with the exercise on the screen.
        w.keysToTheAid();
        w.keyInTheAid(Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(w.aid.inTimedRound());
        QCOMPARE(control<QLabel>(*w.aid.window(), "roundLine")->text(), QStringLiteral("Runde auf Zeit: Aufgabe 1 von 10."));
        for (int i = 0; i < quobel::kRoundExercises; ++i) {
            // Seven right, three wrong.
            w.answer(i % 3 != 1);
            if (i + 1 < quobel::kRoundExercises)
                QCOMPARE(control<QLabel>(*w.aid.window(), "roundLine")->text(),
                         QStringLiteral("Runde auf Zeit: Aufgabe %1 von 10.").arg(i + 2));
        }
        QVERIFY(!w.aid.inTimedRound());
        summary = control<QLabel>(*w.aid.window(), "roundLine")->text();
        QVERIFY2(summary.startsWith(QStringLiteral("Letzte Runde: 10 Aufgaben in ")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral(", 7 richtig (70 %)")), qPrintable(summary));
        // Each exercise's time below, the wrong ones marked: the 2nd, 5th and 8th.
        const QStringList times = summary.section(QLatin1Char('\n'), 1).section(QStringLiteral(": "), 1).split(QStringLiteral(" · "));
        QCOMPARE(times.size(), 10);
        for (int i = 0; i < times.size(); ++i)
            QCOMPARE(times[i].endsWith(QStringLiteral(" (falsch)")), i % 3 == 1);
        QTRY_VERIFY2(w.said().contains(QStringLiteral("Die Runde ist fertig. 10 Aufgaben in ")), qPrintable(w.said()));
        // A check after the round belongs to none.
        w.answer(true);
        QVERIFY(w.aid.records().back().round.empty());
        QVERIFY(w.aid.keeper().waitUntilSaved(10000));
    }
    {
        // Started again: Tom, chosen last, and his round as it was.
        Window w(kept.path());
        QTRY_COMPARE(w.aid.learner(), QStringLiteral("Tom"));
        w.open();
        QTRY_COMPARE(control<QLabel>(*w.aid.window(), "roundLine")->text(), summary);
        // And in the teacher's overview.
        answerNextModal(typeAndEnter(kPassword));
        w.click(control<QPushButton>(*w.aid.window(), "teacherButton"));
        QTRY_VERIFY_WITH_TIMEOUT(w.aid.overview(), 10000);
        quobel::OverviewWindow* o = w.aid.overview();
        const QAbstractItemModel* shown = control<QTableView>(*o, "classTable")->model();
        QTRY_VERIFY_WITH_TIMEOUT(!o->isWaiting() && shown->rowCount() > 0, 10000);
        const int column = quobel::OverviewWindow::headings().indexOf(QStringLiteral("Runden auf Zeit"));
        QVERIFY(column > 0);
        int row = 0;
        while (row < shown->rowCount() && shown->index(row, 0).data().toString() != QStringLiteral("Tom"))
            ++row;
        QVERIFY(row < shown->rowCount());
        QCOMPARE(shown->index(row, column).data().toString(),
                 QStringLiteral("1 Runde: ") + summary.section(QLatin1Char('\n'), 0, 0).mid(QStringLiteral("Letzte Runde: ").size()));
    }
}

QTEST_MAIN(LernhilfePracticeTest)
#include "tst_lernhilfe_practice.moc"
