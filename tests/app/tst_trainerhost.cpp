// Guards what the trainer tells the additions beside it: the signals of an exercise, of every change of the hand and of a check, each with the snapshot an addition then reads.

#include "../money/moneytest.h"
#include "app/trainerhost.h"
#include "app/trainerstate.h"
#include "support/uitest.h"

#include <QSignalSpy>

#include <optional>
#include <QTest>

using namespace quobel::test;
using quobel::trainer;

// Drives the real window with mouse and keys and listens to the signals of trainerEvents().
// Several slots call snapshot() while a signal is being delivered, so the comparisons show what an
// addition would read at that very moment, not the state after the whole action. Other tests go
// the opposite way and hand something to the window: a command, a source of exercises, a close
// guard. Where a test needs certain amounts or a certain level, it writes them into the global
// trainer after show(), because the first paint starts an exercise of its own.
class TrainerInterfaceTest : public QObject {
    Q_OBJECT

private slots:
    void exerciseStartedAfterTheAmountsAreShown();
    void handChangesNamePieceAndKind();
    // Qt Test runs the slot without _data once for each row added here; QFETCH finds the columns
    // by name.
    void checkCarriesTheVerdictShown_data();
    void checkCarriesTheVerdictShown();
    void levelChangeIsTold();
    void additionCommandReachesWindowAndMenus();
    void exerciseSourceSuppliesTheNextExercise();
    void closeGuardKeepsTheWindowOpen();
};

namespace {

// Hands the trainer one exercise when asked, or none, and notes what it was asked.
class OneExercise : public quobel::ExerciseSource {
public:
    // supply is not used up, so the same exercise comes on every request until the test resets it;
    // when empty, it tells the trainer to make its own.
    std::optional<quobel::Exercise> nextExercise(int level, int bound) override
    {
        asked.append({level, bound});
        return supply;
    }
    std::optional<quobel::Exercise> supply;
    // Level and bound of each request in order, so the size also counts the requests.
    QList<std::pair<int, int>> asked;
};

} // namespace

void TrainerInterfaceTest::exerciseStartedAfterTheAmountsAreShown()
{
    Forms f;
    quobel::TrainerView seen;
    // Connected before show(), because the first paint starts the first exercise and its signal
    // would otherwise be missed.
    QObject::connect(f.main->trainerEvents(), &quobel::TrainerEvents::exerciseStarted,
                     [&] { seen = f.main->snapshot(); });
    f.show();
    QCOMPARE(seen.level, 1);
    QCOMPARE(seen.due, trainer.Rechnungsbetrag);
    QCOMPARE(seen.given, trainer.KundeGibtBetrag);
    QVERIFY(seen.given >= seen.due);
    QCOMPARE(seen.inHand, 0.0);
    QVERIFY(seen.handTags.isEmpty());
    QCOMPARE(seen.title, f.main->windowTitle());
}

void TrainerInterfaceTest::handChangesNamePieceAndKind()
{
    Forms f;
    f.show();
    FastPauses fast(*f.main);
    // Each change is kept with a snapshot taken inside the slot; one taken after the action could
    // already show a later state.
    QList<std::pair<quobel::HandChange, quobel::TrainerView>> changes;
    QObject::connect(f.main->trainerEvents(), &quobel::TrainerEvents::handChanged,
                     [&](const quobel::HandChange& c) { changes.append({c, f.main->snapshot()}); });

    // Pressed on the tray: counted and carried, not yet lying in the hand.
    const QPoint press = at(control<ImageControl>(*f.main, "Euro2"), QPoint(30, 30));
    mousePressAt(f.main.get(), press);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(int(changes[0].first.kind), int(quobel::HandChangeKind::Taken));
    QCOMPARE(changes[0].first.tag, QStringLiteral("_2E"));
    QCOMPARE(changes[0].second.carriedTag, QStringLiteral("_2E"));
    QVERIFY(changes[0].second.handTags.isEmpty());
    QCOMPARE(changes[0].second.inHand, 2.0);
    movePath(f.main.get(), press, toGlobal(*f.main, QPoint(200, 560)));
    mouseReleaseAt(f.main.get(), toGlobal(*f.main, QPoint(200, 560)));
    settle(50);
    QCOMPARE(f.main->snapshot().handTags, QStringList{QStringLiteral("_2E")});
    QVERIFY(f.main->snapshot().carriedTag.isEmpty());

    // By key: told once the piece lies in the hand.
    QTest::keyClick(f.main.get(), Qt::Key_4, Qt::AltModifier);
    // Only one more than after the press: dropping the coin told no change, so index 1 belongs to
    // the key's piece. The sum is now 2 + 50 = 52.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[1].first.tag, QStringLiteral("_50E"));
    QCOMPARE(changes[1].second.handTags, (QStringList{QStringLiteral("_2E"), QStringLiteral("_50E")}));
    QCOMPARE(changes[1].second.inHand, 52.0);

    // Taken out with the right button.
    ImageControl* coin = f.main->handPicture(trainer.HandBilder->first());
    mouseClickAt(f.main.get(), globalPointOf(coin), Qt::RightButton);
    QCOMPARE(changes.size(), 3);
    QCOMPARE(int(changes[2].first.kind), int(quobel::HandChangeKind::Removed));
    QCOMPARE(changes[2].first.tag, QStringLiteral("_2E"));
    QCOMPARE(changes[2].second.handTags, QStringList{QStringLiteral("_50E")});
    QCOMPARE(changes[2].second.inHand, 50.0);

    // A new exercise empties the hand.
    QTest::mouseClick(control<BitBtn>(*f.main, "NeuBitBtn"), Qt::LeftButton);
    // Looks at the last change only; how many changes a new exercise tells is left open.
    QCOMPARE(int(changes.last().first.kind), int(quobel::HandChangeKind::Emptied));
    QVERIFY(changes.last().second.handTags.isEmpty());
    QCOMPARE(changes.last().second.inHand, 0.0);
}

void TrainerInterfaceTest::checkCarriesTheVerdictShown_data()
{
    QTest::addColumn<double>("inHand");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<double>("difference");
    // Price 3.45, given 5: 1.55 due.
    QTest::newRow("right") << 1.55 << int(quobel::Verdict::Right) << 0.0;
    // 2.05 - 1.55 = 0.5 here and 1.55 - 0.35 = 1.2 in the next row: the difference has no sign,
    // the verdict gives the direction.
    QTest::newRow("too much") << 2.05 << int(quobel::Verdict::TooMuch) << 0.5;
    QTest::newRow("too little") << 0.35 << int(quobel::Verdict::TooLittle) << 1.2;
}

void TrainerInterfaceTest::checkCarriesTheVerdictShown()
{
    QFETCH(double, inHand);
    QFETCH(int, verdict);
    QFETCH(double, difference);
    Forms f;
    f.show();
    trainer.Rechnungsbetrag = 3.45;
    trainer.KundeGibtBetrag = 5;
    trainer.BetragInHand = inHand;
    QList<quobel::CheckOutcome> outcomes;
    // No row uses -1, so the last comparison fails if the slot never ran.
    double handWhenTold = -1;
    QObject::connect(f.main->trainerEvents(), &quobel::TrainerEvents::checkMade, [&](const quobel::CheckOutcome& o) {
        outcomes.append(o);
        handWhenTold = f.main->snapshot().inHand;
    });
    // Arranged before the click, because the check brings up a modal box that holds the input
    // until it is answered.
    const auto box = answerNextModal(pressKey(Qt::Key_Return));
    QTest::mouseClick(control<BitBtn>(*f.main, "PruefenBtn"), Qt::LeftButton);
    QTRY_VERIFY(box->answered);
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(int(outcomes[0].verdict), verdict);
    // QCOMPARE allows doubles a relative error, which leaves no room around zero: the "right" row
    // needs exactly 0, although 5 - 3.45 is not exactly 1.55 in binary.
    QCOMPARE(outcomes[0].difference, difference);
    QCOMPARE(outcomes[0].message, box->text);
    QCOMPARE(handWhenTold, inHand);
}

void TrainerInterfaceTest::levelChangeIsTold()
{
    Forms f;
    f.show();
    // Set up after show(), so nothing told during start-up is counted.
    QSignalSpy levels(f.main->trainerEvents(), &quobel::TrainerEvents::levelChanged);
    // Writing the counter tells nothing by itself; the change to level 2 is told when the button
    // starts the next exercise.
    trainer.LevelZaehler = 5;
    auto* neu = control<BitBtn>(*f.main, "NeuBitBtn");
    QTest::mouseClick(neu, Qt::LeftButton);
    QCOMPARE(levels.size(), 1);
    QCOMPARE(levels[0][0].toInt(), 2);
    QCOMPARE(f.main->snapshot().level, 2);
    // Pressing again at the same counter changes nothing more.
    QTest::mouseClick(neu, Qt::LeftButton);
    QCOMPARE(levels.size(), 1);
}

void TrainerInterfaceTest::additionCommandReachesWindowAndMenus()
{
    Forms f;
    f.show();
    // The window is the action's parent and deletes it, so the test must not.
    auto* action = new QAction(QStringLiteral("Zusatz"), f.main.get());
    action->setShortcut(QKeySequence(Qt::Key_F9));
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
    f.main->addAdditionCommand(action);
    QTest::keyClick(f.main.get(), Qt::Key_F9);
    QCOMPARE(triggered, 1);
    for (QWidget* w : {control<QWidget>(*f.main, "Hand"), control<QWidget>(*f.main, "RechnungsbetragLabel"),
                       control<QWidget>(*f.main, "KundeGibtBetragLabel")}) {
        // With this policy Qt builds the context menu from the widget's own actions, so policy and
        // list together show that the command is offered, without opening a menu.
        QCOMPARE(w->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(w->actions().contains(action));
    }
}

void TrainerInterfaceTest::exerciseSourceSuppliesTheNextExercise()
{
    Forms f;
    f.show();
    OneExercise source;
    quobel::Exercise rounded;
    rounded.Rechnungsbetrag = 7.85;
    rounded.KundeGibtBetrag = 20.05;
    rounded.RechnungsbetragText = " 7,85 € ";
    rounded.KundeGibtBetragText = " 20,05 € ";
    source.supply = rounded;
    // The form comes back to the source on later clicks, so the object has to live until nullptr
    // is set below.
    f.main->setExerciseSource(&source);

    const std::uint32_t before = trainer.random.state();
    auto* neu = control<BitBtn>(*f.main, "NeuBitBtn");
    QTest::mouseClick(neu, Qt::LeftButton);
    QCOMPARE(source.asked.size(), 1);
    QCOMPARE(source.asked[0].first, 1);  // level 1, below 10 euros
    QCOMPARE(source.asked[0].second, 10);
    QCOMPARE(trainer.Rechnungsbetrag, 7.85);
    QCOMPARE(trainer.KundeGibtBetrag, 20.05);
    QCOMPARE(control<TextLabel>(*f.main, "RechnungsbetragLabel")->caption(), QStringLiteral(" 7,85 € "));
    QCOMPARE(f.main->snapshot().given, 20.05);
    // The trainer's own generator was left where it stood.
    QCOMPARE(trainer.random.state(), before);

    // With no answer, the trainer's generator makes the exercise exactly as without a source.
    source.supply.reset();
    // A copy, so drawing from it leaves the trainer's generator alone; both start at the same
    // state and must make the same exercise for bound 10.
    quobel::Random expected = trainer.random;
    const quobel::Exercise own = quobel::generateExercise(expected, 10);
    QTest::mouseClick(neu, Qt::LeftButton);
    // The source is asked even when it has nothing to give.
    QCOMPARE(source.asked.size(), 2);
    // Equal states also show that not one extra number was drawn.
    QCOMPARE(trainer.random.state(), expected.state());
    QCOMPARE(trainer.Rechnungsbetrag, own.Rechnungsbetrag);
    QCOMPARE(trainer.KundeGibtBetrag, own.KundeGibtBetrag);

    // Given back, the source is no longer asked.
    f.main->setExerciseSource(nullptr);
    QTest::mouseClick(neu, Qt::LeftButton);
    QCOMPARE(source.asked.size(), 2);
}

void TrainerInterfaceTest::closeGuardKeepsTheWindowOpen()
{
    Forms f;
    f.show();
    bool mayClose = false;
    int asked = 0;
    // The guard reads mayClose by reference, so the test can change its answer between the two
    // clicks.
    f.main->addCloseGuard([&] {
        ++asked;
        return mayClose;
    });
    auto* beenden = control<BitBtn>(*f.main, "BeendenBtn");
    QTest::mouseClick(beenden, Qt::LeftButton);
    // One press asks the guard once, and its false leaves the window open.
    QCOMPARE(asked, 1);
    QVERIFY(f.main->isVisible());
    mayClose = true;
    QTest::mouseClick(beenden, Qt::LeftButton);
    QCOMPARE(asked, 2);
    QTRY_VERIFY(!f.main->isVisible());
}

// QTEST_MAIN creates the QApplication that the widgets need and runs the slots in the order they
// are declared.
QTEST_MAIN(TrainerInterfaceTest)
#include "tst_trainerhost.moc"
