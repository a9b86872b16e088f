// Guards carrying and dropping in the window: following, the drop rules with real frames, names, pauses, the hand total against the money in sight, refused pointer moves.

#include "app/trainerstate.h"
#include "moneytest.h"
#include "support/fakeplatform.h"
#include "support/pauselog.h"
#include "support/uitest.h"

#include <QCursor>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace quobel::test;
using quobel::trainer;

class CarryTest : public QObject {
    Q_OBJECT

private slots:
    void workedExample();
    void rightEdge_data();
    void rightEdge();
    void windowFarDownDropsIntoTheHandNearestTheRelease();
    void carriedPieceFollowsThePointer();
    void carriedAcrossAndReleasedOverHandPicture();
    void quickFirstMoveOntoHandPictureKeepsTheCarry();
    void pressWhoseReleaseIsLostEnds_data();
    void pressWhoseReleaseIsLostEnds();
    void newExerciseDuringCarryPutsThePieceBack();
    void rightButtonDuringCarry();
    void namesRunOnAcrossExercises();
    void commandsInsideTheDropWaitForIt_data();
    void commandsInsideTheDropWaitForIt();
    void trayPressInTheDropPausesKeepsTheNewCarry_data();
    void trayPressInTheDropPausesKeepsTheNewCarry();
    void refusedPointerMoves_data();
    void refusedPointerMoves();
    void dropPausesTenThenHundredMs();
};

namespace {

// The two pauses of a drop, as rows: the 10 ms one while the new picture is made, the 100 ms
// one before the pointer goes back.
void addDropPauseRows()
{
    QTest::addColumn<bool>("shortPause");
    QTest::newRow("10 ms pause") << true;
    QTest::newRow("100 ms pause") << false;
}

// Calls `sample` at every turn of the event loop while it runs (the drop's pauses included).
class Sampler {
public:
    explicit Sampler(std::function<void()> sample) : sample_(std::move(sample))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { sample_(); });
        timer_.start(0);
    }

private:
    std::function<void()> sample_;
    QTimer timer_;
};

} // namespace

void CarryTest::workedExample()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const int R = frameLeft(f);
    const int M = rowM(f);
    qInfo("R = %d, M = %d", R, M);

    auto* cent1 = control<ImageControl>(f, "Cent1");
    // Cent1 pressed 20 pixels right of and 30 below its corner.
    const QPoint press = at(cent1, {20, 30});
    mousePressAt(&f, press);
    const int griffX = press.x() - cent1->x();
    const int griffY = press.y() - cent1->y();
    QCOMPARE(trainer.StartX, press.x());
    QCOMPARE(trainer.StartY, press.y());
    QCOMPARE(trainer.GriffX, griffX);
    QCOMPARE(trainer.GriffY, griffY);
    QVERIFY(griffY < 406);

    const QPoint release = f.mapToGlobal(QPoint(300, 599));
    movePath(&f, press, release);
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    QCOMPARE(schieber->x(), release.x() - griffX);
    QVERIFY(schieber->x() <= 482);

    // Rule 1 alone applies; its offset is the next draw of the program's generator.
    quobel::Random twin = trainer.random;
    const int r = static_cast<int>(twin.below(50));
    const QPoint corrected(release.x() + R + 60 - r, M + 20 + r);

    // What the pauses of the drop show: in the 10 ms pause the new control exists, named,
    // unlisted and not shown; in the 100 ms pause it is listed, and the pointer is still
    // at its corrected place.
    bool sawUnfinished = false;
    bool sawListed = false;
    bool pointerStayedDuringPause = true;
    {
        Sampler sampler([&] {
            if (ImageControl* made = f.handPicture(QStringLiteral("img0_1C"))) {
                const bool listed = trainer.HandBilder->contains(QStringLiteral("img0_1C"));
                if (!listed && !made->isVisible() && trainer.SchiebenAktiv)
                    sawUnfinished = true;
                if (listed && !trainer.SchiebenAktiv && control<TMachPause>(f, "MachPause1")->isWaiting()) {
                    sawListed = true;
                    pointerStayedDuringPause = pointerStayedDuringPause && QCursor::pos() == corrected;
                }
            }
        });
        mouseReleaseAt(&f, release);
    }
    QVERIFY(sawUnfinished);
    QVERIFY(sawListed);
    QVERIFY(pointerStayedDuringPause);

    ImageControl* dropped = f.handPicture(QStringLiteral("img0_1C"));
    QVERIFY(dropped);
    QVERIFY(dropped->isVisible());
    QCOMPARE(trainer.AblageX, corrected.x() - griffX);
    QCOMPARE(trainer.AblageY, corrected.y() - griffY - 456);
    QCOMPARE(dropped->pos(), QPoint(corrected.x() - griffX, corrected.y() - griffY));
    QCOMPARE(dropped->size(), QSize(55, 53));
    QCOMPARE(*trainer.HandBilder, QStringList{QStringLiteral("img0_1C")});
    QCOMPARE(trainer.BildNummer, 0);
    QCOMPARE(trainer.BildName, QStringLiteral("img0_1C"));
    // The pointer is back at the very point of the press.
    QCOMPARE(QCursor::pos(), press);
    QVERIFY(!schieber->isVisible());
    QVERIFY(!trainer.SchiebenAktiv);
    QVERIFY(!trainer.SchieberBewegt);
    // The coin is drawn without its white background, in front of the hand.
    QVERIFY(dropped->transparent());
    QCOMPARE(f.childAt(dropped->geometry().center()), dropped);
}

void CarryTest::rightEdge_data()
{
    QTest::addColumn<QString>("tray");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("carriedLeft");  // the carried piece's Left at the release
    QTest::addColumn<bool>("edgeRule");    // rule 2 (coin) or rule 4 (note) applies

    QTest::newRow("coin beyond 482") << "Cent5" << QPoint(30, 30) << 483 << true;
    QTest::newRow("coin far right") << "Cent1" << QPoint(20, 30) << 640 << true;
    QTest::newRow("coin at 482") << "Cent5" << QPoint(30, 30) << 482 << false;
    QTest::newRow("note beyond 502") << "Euro10" << QPoint(40, 80) << 503 << true;
    QTest::newRow("note far right") << "Euro5" << QPoint(51, 92) << 600 << true;
    QTest::newRow("note at 502") << "Euro10" << QPoint(40, 80) << 502 << false;
}

void CarryTest::rightEdge()
{
    QFETCH(QString, tray);
    QFETCH(QPoint, offset);
    QFETCH(int, carriedLeft);
    QFETCH(bool, edgeRule);

    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const int R = frameLeft(f);
    const int M = rowM(f);
    ImageControl* picture = f.findChild<ImageControl*>(tray, Qt::FindDirectChildrenOnly);
    const bool note = tray.startsWith(QLatin1String("Euro"));

    const QPoint press = at(picture, offset);
    mousePressAt(&f, press);
    const int griffX = trainer.GriffX;
    const int griffY = trainer.GriffY;
    const QPoint release(carriedLeft + griffX, f.mapToGlobal(QPoint(0, 560)).y());
    movePath(&f, press, release);
    QCOMPARE(control<ImageControl>(f, "Geldschieber")->x(), carriedLeft);

    quobel::Random twin = trainer.random;
    QPoint expected;
    if (!note) {
        const int r = static_cast<int>(twin.below(50));
        expected = QPoint(release.x() + R + 60 - r, M + 20 + r);
        if (edgeRule)
            expected = QPoint(expected.x() + R - 250, M);
    } else {
        const int r = static_cast<int>(twin.below(50));
        expected = QPoint(release.x() + R + 30 + r, M + 30 + r);
        if (edgeRule) {
            const int r4 = static_cast<int>(twin.below(60));
            expected = QPoint(expected.x() - 250, M + 30 + r4);
        }
    }
    {
        QPoint pointerInPause;
        Sampler sampler([&] {
            if (!trainer.SchiebenAktiv && control<TMachPause>(f, "MachPause1")->isWaiting())
                pointerInPause = QCursor::pos();
        });
        mouseReleaseAt(&f, release);
        settle();
        QCOMPARE(pointerInPause, expected);
    }
    ImageControl* dropped = handPictures(f).value(0);
    QVERIFY(dropped);
    // Where the rules put it, or, where that is not on the visible hand, the nearest place that is.
    QCOMPARE(dropped->pos(),
             nearestPlaceInEmptyHand(f, QPoint(expected.x() - griffX, expected.y() - griffY), dropped->size()));
    QCOMPARE(moneyFault(f), QString());
    QCOMPARE(dropped->transparent(), !note);
    QCOMPARE(trainer.random.state(), twin.state());
    QCOMPARE(QCursor::pos(), press);
}

void CarryTest::windowFarDownDropsIntoTheHandNearestTheRelease()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    f.move(f.x(), 430);
    settle();
    QCOMPARE(f.frameGeometry().y(), 430);

    const QPoint press = at(control<ImageControl>(f, "Cent20"), {29, 30});
    mousePressAt(&f, press);
    QVERIFY(trainer.GriffY >= 406);
    const quobel::Random before = trainer.random;
    // Released above the hand: no rule applies, and the piece comes to lie on the hand's top
    // edge straight below where it was let go, not on the tray.
    const QPoint release = f.mapToGlobal(QPoint(200, 300));
    movePath(&f, press, release);
    mouseReleaseAt(&f, release);
    settle();
    ImageControl* dropped = handPictures(f).value(0);
    QVERIFY(dropped);
    QCOMPARE(dropped->pos(), QPoint(200 - 29, control<ImageControl>(f, "Hand")->y()));
    QCOMPARE(moneyFault(f), QString());
    QCOMPARE(trainer.random.state(), before.state());
    QCOMPARE(QCursor::pos(), press);
}

void CarryTest::carriedPieceFollowsThePointer()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    auto* euro10 = control<ImageControl>(f, "Euro10");
    const QPoint press = at(euro10, {40, 100});
    mousePressAt(&f, press);
    QVERIFY(!trainer.SchieberBewegt);
    QPoint p = press;
    for (const QPoint step : {QPoint(3, 1), QPoint(-40, 25), QPoint(120, 90), QPoint(7, 130)}) {
        movePath(&f, p, p + step);
        p += step;
        QVERIFY(trainer.SchieberBewegt);
        QCOMPARE(control<ImageControl>(f, "Geldschieber")->pos(), euro10->pos() + (p - press));
    }
    QCOMPARE(control<ImageControl>(f, "Geldschieber")->size(), QSize(98, 186));
    mouseReleaseAt(&f, p);
    settle();
    QCOMPARE(handPictures(f).size(), 1);
}

void CarryTest::carriedAcrossAndReleasedOverHandPicture()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;

    // A 50-euro note in the hand, then dragged a little within the hand, so that the
    // pull-back rules find nothing to correct at later releases over it.
    ImageControl* note = dropPiece(f, control<ImageControl>(f, "Euro50"), {50, 92}, f.mapToGlobal(QPoint(150, 560)));
    QVERIFY(note);
    const QPoint grab = note->mapToGlobal(note->rect().center());
    mousePressAt(&f, grab);
    movePath(&f, grab, grab + QPoint(12, 2));
    mouseReleaseAt(&f, grab + QPoint(12, 2));
    settle();
    const QRect notePlace = note->geometry();

    auto* cent50 = control<ImageControl>(f, "Cent50");
    // A coin carried across the note follows the pointer all the way; the note is not moved.
    const QPoint press = at(cent50, {37, 37});
    mousePressAt(&f, press);
    const QPoint overNote = note->mapToGlobal(QPoint(50, 90));
    movePath(&f, press, overNote, 40);
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    QCOMPARE(schieber->pos(), cent50->pos() + (overNote - press));
    QCOMPARE(note->geometry(), notePlace);
    QCOMPARE(centsInSight(f), centsCounted());

    // Let go over the note: the coin is dropped like anywhere else.
    mouseReleaseAt(&f, overNote);
    settle();
    QCOMPARE(handPictures(f).size(), 2);
    QVERIFY(!schieber->isVisible());
    QVERIFY(!trainer.SchiebenAktiv);
    QCOMPARE(note->geometry(), notePlace);
    QCOMPARE(exact(trainer.BetragInHand), exact(50.5));
    QCOMPARE(centsInSight(f), centsCounted());
    QCOMPARE(QCursor::pos(), press);
}

void CarryTest::quickFirstMoveOntoHandPictureKeepsTheCarry()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* coin = dropPiece(f, control<ImageControl>(f, "Euro2"), {39, 41}, f.mapToGlobal(QPoint(120, 560)));
    QVERIFY(coin);
    const QRect coinPlace = coin->geometry();

    auto* euro20 = control<ImageControl>(f, "Euro20");
    // A quick hand: the first move reported after the press is already over the coin in the
    // hand, far outside the carried copy. The copy still follows, and stays in sight.
    const QPoint press = at(euro20, {50, 90});
    mousePressAt(&f, press);
    const QPoint overCoin = coin->mapToGlobal(coin->rect().center());
    mouseMoveTo(&f, overCoin);
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    QVERIFY(schieber->isVisible());
    QVERIFY(trainer.SchieberBewegt);
    QCOMPARE(schieber->pos(), euro20->pos() + (overCoin - press));
    QCOMPARE(coin->geometry(), coinPlace);
    QCOMPARE(centsInSight(f), centsCounted());
    mouseReleaseAt(&f, overCoin);
    settle();
    QCOMPARE(handPictures(f).size(), 2);
    QCOMPARE(exact(trainer.BetragInHand), exact(22.0));
    QCOMPARE(centsInSight(f), centsCounted());
    QCOMPARE(coin->geometry(), coinPlace);
}

void CarryTest::pressWhoseReleaseIsLostEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("handPicture");  // a picture of the hand dragged, not a piece carried
    for (const bool handPicture : {false, true}) {
        const char* what = handPicture ? "hand picture dragged" : "piece carried";
        QTest::addRow("%s, window minimised", what) << "minimised" << handPicture;
        QTest::addRow("%s, a dialog takes the window", what) << "dialog" << handPicture;
        QTest::addRow("%s, released over another window", what) << "elsewhere" << handPicture;
    }
}

void CarryTest::pressWhoseReleaseIsLostEnds()
{
    QFETCH(QString, how);
    QFETCH(bool, handPicture);
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QWidget other;
    other.setGeometry(f.frameGeometry().right() + 20, 40, 200, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    f.activateWindow();
    QTRY_VERIFY(f.isActiveWindow());
    ImageControl* earlier = dropPiece(f, control<ImageControl>(f, "Euro1"), {37, 39}, f.mapToGlobal(QPoint(100, 560)));
    QVERIFY(earlier);

    const QPoint press = handPicture ? earlier->mapToGlobal(earlier->rect().center()) : at(control<ImageControl>(f, "Cent20"), {29, 30});
    const QPoint carried = handPicture ? press + QPoint(60, -20) : f.mapToGlobal(QPoint(300, 380));
    mousePressAt(&f, press);
    movePath(&f, press, carried);
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    QVERIFY(handPicture ? trainer.ZiehenAktiv : schieber->isVisible());
    const QPoint elsewhere = other.mapToGlobal(QPoint(100, 100));

    // The release goes where the window cannot take it.
    if (how == QLatin1String("minimised")) {
        f.showMinimized();
        QTRY_VERIFY(f.isMinimized());
        mouseReleaseAt(&other, elsewhere);
        f.showNormal();
    } else if (how == QLatin1String("dialog")) {
        auto box = answerNextModal([&](QWidget* modal) {
            mouseReleaseAt(modal, carried);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTimer::singleShot(0, &f, [&] { QMessageBox::information(&f, "Test", "Ein Dialog mitten im Tragen"); });
        QTRY_VERIFY(box->answered);
    } else {
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        mouseReleaseAt(&other, elsewhere);
    }
    f.activateWindow();
    QTRY_VERIFY(f.isActiveWindow());
    settle();

    // Nothing follows the pointer with no button held; the money in sight is the hand total.
    const QRect earlierPlace = earlier->geometry();
    movePath(&f, carried, carried + QPoint(40, 30));
    QVERIFY(!schieber->isVisible());
    QVERIFY(!trainer.SchiebenAktiv);
    QVERIFY(!trainer.ZiehenAktiv);
    QCOMPARE(earlier->geometry(), earlierPlace);
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(centsCounted(), 100);
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("1 €"));
    QCOMPARE(moneyFault(f), QString());

    // The check judges that hand at once.
    QSignalSpy checks(f.trainerEvents(), &quobel::TrainerEvents::checkMade);
    auto verdict = answerNextModal(pressKey(Qt::Key_Escape));
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "PruefenBtn")));
    QTRY_VERIFY(verdict->answered);
    QCOMPARE(checks.size(), 1);
}

void CarryTest::newExerciseDuringCarryPutsThePieceBack()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = at(control<ImageControl>(f, "Euro5"), {51, 92});
    mousePressAt(&f, press);
    movePath(&f, press, f.mapToGlobal(QPoint(200, 500)));

    // With the button still holding the note, "Neue Übung" from the keyboard does nothing:
    // the note stays carried and counted, and the exercise stays.
    QSignalSpy exercises(f.trainerEvents(), &quobel::TrainerEvents::exerciseStarted);
    auto* neu = control<BitBtn>(f, "NeuBitBtn");
    neu->setFocus();
    QTest::keyClick(neu, Qt::Key_Space);
    QCOMPARE(exercises.size(), 0);
    QVERIFY(control<ImageControl>(f, "Geldschieber")->isVisible());
    QVERIFY(trainer.SchiebenAktiv);
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("5 €"));

    // The release drops it into the hand; then the key begins the next exercise.
    {
        FastPauses fast(f);
        mouseReleaseAt(&f, f.mapToGlobal(QPoint(200, 500)));
    }
    settle();
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(moneyFault(f), QString());
    QTest::keyClick(neu, Qt::Key_Space);
    QCOMPARE(exercises.size(), 1);
    QVERIFY(handPictures(f).isEmpty());
    QCOMPARE(centsCounted(), 0);
    QVERIFY(dropPiece(f, control<ImageControl>(f, "Cent2"), {28, 29}, f.mapToGlobal(QPoint(200, 560))));
    QCOMPARE(centsInSight(f), 2);
    QCOMPARE(centsCounted(), 2);
}

void CarryTest::rightButtonDuringCarry()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = at(control<ImageControl>(f, "Cent10"), {31, 32});
    mousePressAt(&f, press);
    const QPoint carried = f.mapToGlobal(QPoint(250, 300));
    movePath(&f, press, carried);

    // A right press on the carried piece restarts its grab; its release drops the piece.
    mousePressAt(&f, carried, Qt::RightButton);
    QCOMPARE(trainer.StartX, carried.x());
    QCOMPARE(trainer.StartY, carried.y());
    QVERIFY(handPictures(f).isEmpty());
    mouseReleaseAt(&f, carried, Qt::RightButton);
    settle();
    QCOMPARE(handPictures(f).size(), 1);
    QVERIFY(!control<ImageControl>(f, "Geldschieber")->isVisible());
    QCOMPARE(QCursor::pos(), carried);

    // The left button's own release then finds nothing more to drop.
    mouseReleaseAt(&f, carried);
    settle();
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(exact(trainer.BetragInHand), exact(0.1));
}

void CarryTest::namesRunOnAcrossExercises()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QCOMPARE(clickPiece(f, control<ImageControl>(f, "Cent1"), {20, 30})->objectName(), QStringLiteral("img0_1C"));
    QCOMPARE(clickPiece(f, control<ImageControl>(f, "Euro2"), {39, 41})->objectName(), QStringLiteral("img1_2E"));
    QCOMPARE(clickPiece(f, control<ImageControl>(f, "Cent5"), {34, 34})->objectName(), QStringLiteral("img2_5C"));

    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "NeuBitBtn")));
    settle();
    QVERIFY(handPictures(f).isEmpty());
    QCOMPARE(extraPictureControls(f), 0);
    QCOMPARE(clickPiece(f, control<ImageControl>(f, "Euro500"), {80, 99})->objectName(), QStringLiteral("img3_500E"));
    QCOMPARE(*trainer.HandBilder, QStringList{QStringLiteral("img3_500E")});
}

namespace {

enum class Command { NeueUebung, Pruefen, PruefenMitReturn, Einstellung, Beenden };

} // namespace

void CarryTest::commandsInsideTheDropWaitForIt_data()
{
    QTest::addColumn<bool>("shortPause");
    QTest::addColumn<int>("command");
    const std::pair<Command, const char*> commands[] = {
        {Command::NeueUebung, "Neue Übung"}, {Command::Pruefen, "check"},   {Command::PruefenMitReturn, "check by Return"},
        {Command::Einstellung, "Einstellung"}, {Command::Beenden, "Beenden"},
    };
    for (const bool shortPause : {true, false})
        for (const auto& [command, name] : commands)
            QTest::addRow("%s, %s", name, shortPause ? "10 ms pause" : "100 ms pause") << shortPause << int(command);
}

void CarryTest::commandsInsideTheDropWaitForIt()
{
    QFETCH(bool, shortPause);
    QFETCH(int, command);
    const auto which = static_cast<Command>(command);
    const bool check = which == Command::Pruefen || which == Command::PruefenMitReturn;
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = at(control<ImageControl>(f, "Euro2"), {39, 41});
    mousePressAt(&f, press);

    // What the command finds when it runs, and whether it ran inside the drop.
    QSignalSpy exercises(f.trainerEvents(), &quobel::TrainerEvents::exerciseStarted);
    QStringList judged;
    bool ranInsideTheDrop = false;
    QObject::connect(f.trainerEvents(), &quobel::TrainerEvents::checkMade, [&] {
        judged = f.snapshot().handTags;
        ranInsideTheDrop = ranInsideTheDrop || f.dropUnderway();
    });
    QObject::connect(f.trainerEvents(), &quobel::TrainerEvents::exerciseStarted,
                     [&] { ranInsideTheDrop = ranInsideTheDrop || f.dropUnderway(); });
    std::shared_ptr<BoxAnswer> box;
    bool commandGiven = false;
    bool closedInsideTheDrop = false;
    bool nothingYet = false;
    QPoint commandAt = press;
    {
        Sampler sampler([&] {
            if (commandGiven || !control<TMachPause>(f, "MachPause1")->isWaiting())
                return;
            ImageControl* made = f.handPicture(QStringLiteral("img0_2E"));
            if (!made || trainer.HandBilder->contains(made->objectName()) == shortPause)
                return;
            commandGiven = true;
            // Only a command that shows a box or a dialog gets an answer ready.
            if (check)
                box = answerNextModal(pressKey(Qt::Key_Return));
            else if (which == Command::Einstellung)
                box = answerNextModal([](QWidget* w) { w->close(); });
            if (which == Command::PruefenMitReturn) {
                QTest::keyClick(control<BitBtn>(f, "PruefenBtn"), Qt::Key_Return);
            } else {
                QWidget* button = which == Command::NeueUebung    ? static_cast<QWidget*>(control<BitBtn>(f, "NeuBitBtn"))
                                  : which == Command::Pruefen     ? static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn"))
                                  : which == Command::Einstellung ? static_cast<QWidget*>(control<BitBtn>(f, "BitBtn1"))
                                                                    : static_cast<QWidget*>(control<BitBtn>(f, "BeendenBtn"));
                commandAt = globalPointOf(button);
                mouseClickAt(&f, commandAt);
            }
            closedInsideTheDrop = !f.isVisible();
            nothingYet = exercises.isEmpty() && judged.isEmpty() && !(box && box->answered);
        });
        mouseReleaseAt(&f, press);
    }
    QVERIFY(commandGiven);
    QVERIFY(nothingYet);
    QVERIFY(!closedInsideTheDrop);
    settle(50);
    QVERIFY(!ranInsideTheDrop);
    QVERIFY(!f.dropUnderway());

    switch (which) {
    case Command::Pruefen:
    case Command::PruefenMitReturn:
        // The check judged the hand with the dropped coin lying in it, and the next exercise followed.
        QVERIFY(box->answered);
        QCOMPARE(judged, QStringList{QStringLiteral("_2E")});
        QCOMPARE(exercises.size(), 1);
        break;
    case Command::NeueUebung:
        QCOMPARE(exercises.size(), 1);
        QVERIFY(handPictures(f).isEmpty());
        break;
    case Command::Einstellung:
        QVERIFY(box->answered);
        QCOMPARE(exercises.size(), 0);
        QCOMPARE(handPictures(f).size(), 1);
        break;
    case Command::Beenden:
        QVERIFY(!f.isVisible());
        break;
    }
    if (f.isVisible())
        QCOMPARE(moneyFault(f), QString());
    // The pointer goes back to the tray only for a hand that did not move to the command.
    QCOMPARE(QCursor::pos(), commandAt);
}

void CarryTest::trayPressInTheDropPausesKeepsTheNewCarry_data()
{
    addDropPauseRows();
}

void CarryTest::trayPressInTheDropPausesKeepsTheNewCarry()
{
    QFETCH(bool, shortPause);
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = at(control<ImageControl>(f, "Euro20"), {50, 90});
    mousePressAt(&f, press);
    const QPoint release = f.mapToGlobal(QPoint(150, 560));
    movePath(&f, press, release);

    auto* cent2 = control<ImageControl>(f, "Cent2");
    // A 2-cent coin taken from the tray while the note's drop pauses.
    const QPoint second = at(cent2, {28, 29});
    bool pressed = false;
    {
        Sampler sampler([&] {
            if (pressed || !control<TMachPause>(f, "MachPause1")->isWaiting() || trainer.SchiebenAktiv != shortPause)
                return;
            pressed = true;
            mousePressAt(&f, second);
        });
        mouseReleaseAt(&f, release);
    }
    QVERIFY(pressed);
    settle(150);
    // The note lies in the hand, drawn opaque; the coin is still carried, and the pointer was
    // not pulled away from it.
    const QList<ImageControl*> hand = handPictures(f);
    QCOMPARE(hand.size(), 1);
    QVERIFY(!hand.first()->transparent());
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    QVERIFY(schieber->isVisible());
    QVERIFY(trainer.SchiebenAktiv);
    QCOMPARE(QCursor::pos(), second);
    QCOMPARE(centsInSight(f), 2002);
    QCOMPARE(centsCounted(), 2002);
    const QPoint there = f.mapToGlobal(QPoint(320, 560));
    movePath(&f, second, there, 50);
    QCOMPARE(schieber->pos(), cent2->pos() + (there - second));
    {
        FastPauses fast(f);
        mouseReleaseAt(&f, there);
    }
    settle();
    QCOMPARE(handPictures(f).size(), 2);
    QCOMPARE(centsInSight(f), 2002);
}

void CarryTest::refusedPointerMoves_data()
{
    QTest::addColumn<QString>("tray");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QPoint>("release");  // client position of the release

    QTest::newRow("coin, rule 1") << "Cent1" << QPoint(20, 30) << QPoint(300, 599);
    QTest::newRow("coin, rules 1 and 2") << "Cent5" << QPoint(30, 30) << QPoint(560, 420);
    QTest::newRow("note, rule 3") << "Euro10" << QPoint(40, 80) << QPoint(200, 300);
    QTest::newRow("note, rules 3 and 4") << "Euro5" << QPoint(51, 92) << QPoint(650, 600);
}

void CarryTest::refusedPointerMoves()
{
    QFETCH(QString, tray);
    QFETCH(QPoint, offset);
    QFETCH(QPoint, release);

    // The same drop twice from the same state of the generator: once where the pointer moves,
    // once on a desktop that refuses every move of the program's.
    QPoint landed[2];
    for (const bool refuse : {false, true}) {
        FakePlatform os;
        os.refusePointerMoves = refuse;
        Forms forms;
        forms.show();
        TMainForm& f = *forms.main;
        trainer.random = quobel::Random(4711);
        ImageControl* picture = f.findChild<ImageControl*>(tray, Qt::FindDirectChildrenOnly);
        const QPoint press = at(picture, offset);
        const QPoint releaseAt = f.mapToGlobal(release);
        ImageControl* dropped = dropPiece(f, picture, offset, releaseAt);
        QVERIFY(dropped);
        landed[refuse] = dropped->pos();
        if (refuse) {
            // The real pointer stayed where it was let go; the rules read where they put it,
            // and the program takes the pointer to be back at the press until the hand moves.
            QCOMPARE(QCursor::pos(), releaseAt);
            QCOMPARE(os.cursorPos(), press);
            mouseMoveTo(&f, releaseAt + QPoint(1, 0));
            QCOMPARE(os.cursorPos(), releaseAt + QPoint(1, 0));
        } else {
            QCOMPARE(QCursor::pos(), press);
        }
    }
    QCOMPARE(landed[true], landed[false]);
    // The rules did move it: it does not lie where the carried copy was let go.
    QVERIFY(landed[false].y() != release.y() - offset.y() || landed[false].x() != release.x() - offset.x());
}

void CarryTest::dropPausesTenThenHundredMs()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = at(control<ImageControl>(f, "Euro1"), {37, 39});
    mousePressAt(&f, press);
    const QPoint release = f.mapToGlobal(QPoint(150, 560));
    movePath(&f, press, release);

    PauseLog log(control<TMachPause>(f, "MachPause1"));
    mouseReleaseAt(&f, release);
    settle();

    // The new picture waits 10 ms for its bitmap, the pointer 100 ms before it goes back.
    QCOMPARE(log.asked(), (QList<int>{10, 100}));
    for (const PauseLog::Wait& wait : log.waits())
        QVERIFY2(PauseLog::withinBand(wait.askedMs, wait.tookMs),
                 qPrintable(QStringLiteral("%1 ms took %2 ms").arg(wait.askedMs).arg(wait.tookMs)));
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(QCursor::pos(), press);
}

QTEST_MAIN(CarryTest)
#include "tst_carry.moc"
