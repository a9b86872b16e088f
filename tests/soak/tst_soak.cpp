// Guards thousands of exercises played with the mouse: hand totals against the pictures, counters against what was done, no leak.

// Every piece is carried from the tray into the hand with real mouse events, wrong pieces are
// removed with the right button, pieces are dragged about in the hand, and each check's box is
// answered. QUOBEL_SOAK_EXERCISES sets how many exercises are played (the build sets it: fewer
// in Release, more under the sanitizers); QUOBEL_SOAK_SEED fixes the player's choices.

#include "app/trainerstate.h"
#include "soak/player.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QElapsedTimer>
#include <QTest>

using namespace quobel::test;

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says this of every message box; thousands of them would drown the
// test's own report.
void dropSizeHintNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    previousHandler(type, context, message);
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exercisesPlayedWithTheMouse();

private:
    int exercises_ = 200;
    std::uint32_t seed_ = 20240612;
};

void SoakTest::initTestCase()
{
    previousHandler = qInstallMessageHandler(dropSizeHintNotes);
    bool ok = false;
    const int exercises = qEnvironmentVariableIntValue("QUOBEL_SOAK_EXERCISES", &ok);
    if (ok && exercises > 0)
        exercises_ = exercises;
    const int seed = qEnvironmentVariableIntValue("QUOBEL_SOAK_SEED", &ok);
    if (ok)
        seed_ = static_cast<std::uint32_t>(seed);
    qInfo("%d exercises, seed %u", exercises_, seed_);
}

void SoakTest::exercisesPlayedWithTheMouse()
{
    FakePlatform platform;  // nothing is opened on the desktop, whatever is clicked
    Forms forms;
    forms.show();
    quobel::soak::ExercisePlayer player(*forms.main, seed_);

    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < exercises_; ++i)
        if (const std::optional<QString> failure = player.playOne())
            QFAIL(qPrintable(QStringLiteral("exercise %1: %2").arg(i + 1).arg(*failure)));

    const quobel::soak::Tally& t = player.tally();
    qInfo("%d exercises in %lld ms: %d right (%d declined first), %d too much, %d too little; %d drops "
          "(%d let go on the tray), %d removals, %d drags, %d hand checks",
          t.exercises, static_cast<long long>(elapsed.elapsed()), t.right, t.declined, t.tooMuch, t.tooLittle,
          t.drops, t.shortCarries, t.removals, t.drags, t.handChecks);
    QCOMPARE(t.exercises, exercises_);
    QCOMPARE(quobel::trainer.AnzahlUebungen, exercises_);
    // A run long enough went through every kind of step and result, not only the easy ones.
    if (exercises_ >= 100) {
        QVERIFY(t.declined > 0);
        QVERIFY(t.tooMuch > 0);
        QVERIFY(t.tooLittle > 0);
        QVERIFY(t.removals > 0);
        QVERIFY(t.drags > 0);
        QVERIFY2(t.shortCarries * 10 < t.drops, "most pieces are carried all the way into the hand");
    }
    QVERIFY(platform.opened.isEmpty());
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
