// Guards that the learning aid leaves the trainer's exercises alone: the same sequence for a fixed seed with the aid closed, open, making worksheets, and with its practice modes switched on and off again.

#include "app/trainerstate.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "lernhilfe/practicepanel.h"
#include "money/moneytest.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quobel::test;
using quobel::LearningAid;
using quobel::trainer;

namespace {

constexpr int kStartTime = 9 * 3600 * 1000 + 17 * 60 * 1000 + 4711;  // 09:17:04.711 UTC
constexpr int kExercises = 10;

struct Played {
    QStringList exercises;  // title, amount due and amount given of every exercise
    std::uint32_t state = 0;
    int worksheets = 0;
    int recordRows = -1;  // what the open aid's record showed at the end
};

QString exerciseOf(const TMainForm& f)
{
    return f.windowTitle() + QLatin1Char('|') + control<TextLabel>(f, "RechnungsbetragLabel")->caption() + QLatin1Char('|')
           + control<TextLabel>(f, "KundeGibtBetragLabel")->caption() + QLatin1Char('|') + QString::number(trainer.Rechnungsbetrag, 'g', 17)
           + QLatin1Char('|') + QString::number(trainer.KundeGibtBetrag, 'g', 17);
}

enum class Aid { Closed, Open, OpenWithWorksheets, ModesOnAndOff };

// Plays the same exercises with the mouse: a piece carried into the hand (its drop draws
// offsets from the trainer's generator), the check, its box answered with Enter.
Played play(Aid use)
{
    Played played;
    FakePlatform platform;
    platform.millisecondsOfDay = kStartTime;
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    LearningAid& aid = *quobel::test::additionOf<LearningAid>(f);
    QTemporaryDir dir;
    aid.askFileName = [&dir, &played](QWidget*, const QString&, const QString&) {
        return dir.filePath(QStringLiteral("blatt%1.pdf").arg(++played.worksheets));
    };
    if (use != Aid::Closed) {
        f.activateWindow();
        const bool active = QTest::qWaitFor([&f] { return f.isActiveWindow(); }, 5000);
        QTest::keyClick(f.focusWidget(), Qt::Key_F2);
        settle();
        if (!active || !aid.isOpen())
            return played;  // no exercises: the comparison fails
    }
    if (use == Aid::ModesOnAndOff) {
        // Both modes on and off again before the first exercise is answered.
        quobel::PracticePanel& panel = *control<quobel::PracticePanel>(*aid.window(), "practicePanel");
        for (QCheckBox* box : {control<QCheckBox>(panel, "hardOnesBox"), control<QCheckBox>(panel, "roundsUpBox")})
            for (const bool on : {true, false}) {
                mouseClickAt(aid.window(), globalPointOf(box));
                settle();
                if (aid.modes().any() != on)
                    return played;  // the box did not take the click: the comparison fails
            }
    }

    played.exercises << exerciseOf(f);
    for (int i = 0; i < kExercises; ++i) {
        if (use == Aid::OpenWithWorksheets && i % 3 == 0) {
            // Later in the day, as a teacher would make them between exercises.
            platform.millisecondsOfDay = kStartTime + 60000 * (i + 1);
            mouseClickAt(aid.window(), globalPointOf(control<QPushButton>(*aid.window(), "saveWorksheetButton")));
            settle();
        }
        if (use != Aid::Closed) {
            mouseClickAt(aid.window(), globalPointOf(control<QPushButton>(*aid.window(), "nextStepButton")));
            settle();
        }
        // A coin: its drop moves the pointer by an offset drawn from the trainer's generator.
        ImageControl* coin = f.trayPictures()[static_cast<std::size_t>(i % 8)];
        dropPiece(f, coin, coin->rect().center(), f.mapToGlobal(QPoint(150, 560)));
        answerNextModal(pressKey(Qt::Key_Return));
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
        settle();
        played.exercises << exerciseOf(f);
    }
    played.state = trainer.random.state();
    if (use != Aid::Closed) {
        settle();
        played.recordRows = control<QTableWidget>(*aid.window(), "recordTable")->rowCount();
    }
    if (use == Aid::OpenWithWorksheets)
        for (int n = 1; n <= played.worksheets; ++n)
            if (!QFileInfo(dir.filePath(QStringLiteral("blatt%1.pdf").arg(n))).size())
                played.worksheets = -1;
    return played;
}

} // namespace

class LernhilfeSequenceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameExercisesWithAndWithoutTheAid();

private:
    QTemporaryDir settings_;
};

void LernhilfeSequenceTest::initTestCase()
{
    // The modes are remembered in the user's settings: this test's own, not the account's.
    useSettingsIn(settings_);
}

void LernhilfeSequenceTest::sameExercisesWithAndWithoutTheAid()
{
    const Played closed = play(Aid::Closed);
    QCOMPARE(closed.exercises.size(), kExercises + 1);
    QStringList distinct = closed.exercises;
    QCOMPARE(distinct.removeDuplicates(), 0);  // the run really moves on

    const Played open = play(Aid::Open);
    QCOMPARE(open.recordRows, kExercises);  // the aid was open and followed every check
    QCOMPARE(open.exercises, closed.exercises);
    QCOMPARE(open.state, closed.state);

    const Played sheets = play(Aid::OpenWithWorksheets);
    QCOMPARE(sheets.worksheets, 4);
    QCOMPARE(sheets.recordRows, kExercises);
    QCOMPARE(sheets.exercises, closed.exercises);
    QCOMPARE(sheets.state, closed.state);

    const Played modes = play(Aid::ModesOnAndOff);
    QCOMPARE(modes.recordRows, kExercises);
    QCOMPARE(modes.exercises, closed.exercises);
    QCOMPARE(modes.state, closed.state);
}

QTEST_MAIN(LernhilfeSequenceTest)
#include "tst_lernhilfe_sequence.moc"
