// Guards carrying and dropping in the window: following, the drop rules with real frames, names, pauses, quirks.

#include "app/trainerstate.h"
#include "moneytest.h"
#include "support/pauselog.h"
#include "support/uitest.h"

#include <QCursor>
#include <QPointer>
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
    void windowFarDownDropsWhereReleased();
    void carriedPieceFollowsThePointer();
    void releaseOverHandPictureDropsNothing();
    void firstMoveOntoHandPictureHidesTheCarry();
    void rightButtonDuringCarry();
    void namesRunOnAcrossExercises();
    void newExerciseInTheShortPauseKeepsThePieceUncounted();
    void newExerciseInTheLongPauseFreesThePiece();
    void checkInsideTheDropPauses_data();
    void checkInsideTheDropPauses();
    void dropPausesTenThenHundredMs();
};

namespace {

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

    // Cent1 pressed 20 pixels right of and 30 below its corner.
    const QPoint press = at(f.Cent1, {20, 30});
    mousePressAt(&f, press);
    const int griffX = press.x() - f.Cent1->x();
    const int griffY = press.y() - f.Cent1->y();
    QCOMPARE(trainer.StartX, press.x());
    QCOMPARE(trainer.StartY, press.y());
    QCOMPARE(trainer.GriffX, griffX);
    QCOMPARE(trainer.GriffY, griffY);
    QVERIFY(griffY < 406);

    const QPoint release = f.mapToGlobal(QPoint(300, 599));
    movePath(&f, press, release);
    QCOMPARE(f.Geldschieber->x(), release.x() - griffX);
    QVERIFY(f.Geldschieber->x() <= 482);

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
                if (listed && !trainer.SchiebenAktiv && f.MachPause1->isWaiting()) {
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
    QVERIFY(!f.Geldschieber->isVisible());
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
    QCOMPARE(f.Geldschieber->x(), carriedLeft);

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
            if (!trainer.SchiebenAktiv && f.MachPause1->isWaiting())
                pointerInPause = QCursor::pos();
        });
        mouseReleaseAt(&f, release);
        settle();
        QCOMPARE(pointerInPause, expected);
    }
    ImageControl* dropped = handPictures(f).value(0);
    QVERIFY(dropped);
    QCOMPARE(dropped->pos(), QPoint(expected.x() - griffX, expected.y() - griffY));
    QCOMPARE(dropped->transparent(), !note);
    QCOMPARE(trainer.random.state(), twin.state());
    QCOMPARE(QCursor::pos(), press);
}

void CarryTest::windowFarDownDropsWhereReleased()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    f.move(f.x(), 430);
    settle();
    QCOMPARE(f.frameGeometry().y(), 430);

    const QPoint press = at(f.Cent20, {29, 30});
    mousePressAt(&f, press);
    QVERIFY(trainer.GriffY >= 406);
    const quobel::Random before = trainer.random;
    // Released above the hand: no rule applies, the piece stays where it was let go.
    const QPoint release = f.mapToGlobal(QPoint(200, 300));
    movePath(&f, press, release);
    mouseReleaseAt(&f, release);
    settle();
    ImageControl* dropped = handPictures(f).value(0);
    QVERIFY(dropped);
    QCOMPARE(dropped->pos(), QPoint(200 - 29, 300 - 30));
    QCOMPARE(trainer.random.state(), before.state());
    QCOMPARE(QCursor::pos(), press);
}

void CarryTest::carriedPieceFollowsThePointer()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = at(f.Euro10, {40, 100});
    mousePressAt(&f, press);
    QVERIFY(!trainer.SchieberBewegt);
    QPoint p = press;
    for (const QPoint step : {QPoint(3, 1), QPoint(-40, 25), QPoint(120, 90), QPoint(7, 130)}) {
        movePath(&f, p, p + step);
        p += step;
        QVERIFY(trainer.SchieberBewegt);
        QCOMPARE(f.Geldschieber->pos(), f.Euro10->pos() + (p - press));
    }
    QCOMPARE(f.Geldschieber->size(), QSize(98, 186));
    mouseReleaseAt(&f, p);
    settle();
    QCOMPARE(handPictures(f).size(), 1);
}

void CarryTest::releaseOverHandPictureDropsNothing()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;

    // A 50-euro note in the hand, then dragged a little within the hand, so that the
    // pull-back rules find nothing to correct at later releases over it.
    ImageControl* note = dropPiece(f, f.Euro50, {50, 92}, f.mapToGlobal(QPoint(150, 560)));
    QVERIFY(note);
    const QPoint grab = note->mapToGlobal(note->rect().center());
    mousePressAt(&f, grab);
    movePath(&f, grab, grab + QPoint(12, 2));
    mouseReleaseAt(&f, grab + QPoint(12, 2));
    settle();
    const QRect notePlace = note->geometry();
    QVERIFY(trainer.ZielY >= 456 - 50 && trainer.ZielX <= 582 - 80);

    // A coin carried onto the note: the moves over the note go to the note, which ignores
    // them, so the coin stands still where the pointer left it.
    const QPoint press = at(f.Cent50, {37, 37});
    mousePressAt(&f, press);
    const QPoint beside = f.mapToGlobal(QPoint(400, 380));
    movePath(&f, press, beside);
    const QPoint schieberBefore = f.Geldschieber->pos();
    const QPoint overNote = note->mapToGlobal(QPoint(50, 90));
    mouseMoveTo(&f, overNote);
    mouseMoveTo(&f, overNote + QPoint(3, 3));
    QCOMPARE(f.Geldschieber->pos(), schieberBefore);
    QCOMPARE(note->geometry(), notePlace);
    mouseReleaseAt(&f, overNote + QPoint(3, 3));
    settle();

    QCOMPARE(handPictures(f).size(), 1);
    QVERIFY(f.Geldschieber->isVisible());
    QVERIFY(trainer.SchiebenAktiv);
    QVERIFY(trainer.SchieberBewegt);
    QCOMPARE(exact(trainer.BetragInHand), exact(50.5));
    QCOMPARE(note->geometry(), notePlace);

    // With no button held, the coin follows the pointer again once the pointer is over it.
    mouseMoveTo(&f, beside + QPoint(1, 0));
    movePath(&f, beside + QPoint(1, 0), beside + QPoint(-60, 20));
    QCOMPARE(f.Geldschieber->pos(), schieberBefore + QPoint(-60, 20));

    // A press and release on it drops it, and the pointer returns to that press.
    const QPoint secondPress = beside + QPoint(-60, 20);
    mousePressAt(&f, secondPress);
    QCOMPARE(trainer.StartX, secondPress.x());
    QCOMPARE(trainer.StartY, secondPress.y());
    mouseReleaseAt(&f, secondPress);
    settle();
    QCOMPARE(handPictures(f).size(), 2);
    QVERIFY(!f.Geldschieber->isVisible());
    QCOMPARE(QCursor::pos(), secondPress);
    QCOMPARE(exact(trainer.BetragInHand), exact(50.5));
}

void CarryTest::firstMoveOntoHandPictureHidesTheCarry()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* coin = dropPiece(f, f.Euro2, {39, 41}, f.mapToGlobal(QPoint(120, 560)));
    QVERIFY(coin);

    // The first move after the press lands on the hand picture, not on the carried copy.
    const QPoint press = at(f.Euro20, {50, 90});
    mousePressAt(&f, press);
    QVERIFY(f.Geldschieber->isVisible());
    const QPoint overCoin = coin->mapToGlobal(coin->rect().center());
    mouseMoveTo(&f, overCoin);
    QVERIFY(!f.Geldschieber->isVisible());
    QVERIFY(trainer.SchiebenAktiv);
    QVERIFY(!trainer.SchieberBewegt);
    QCOMPARE(exact(trainer.BetragInHand), exact(22.0));
    mouseReleaseAt(&f, overCoin);
    settle();
    // Nothing was dropped; the note's value stays counted.
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(exact(trainer.BetragInHand), exact(22.0));
    QVERIFY(trainer.SchiebenAktiv);
}

void CarryTest::rightButtonDuringCarry()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = at(f.Cent10, {31, 32});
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
    QVERIFY(!f.Geldschieber->isVisible());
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
    QCOMPARE(clickPiece(f, f.Cent1, {20, 30})->objectName(), QStringLiteral("img0_1C"));
    QCOMPARE(clickPiece(f, f.Euro2, {39, 41})->objectName(), QStringLiteral("img1_2E"));
    QCOMPARE(clickPiece(f, f.Cent5, {34, 34})->objectName(), QStringLiteral("img2_5C"));

    mouseClickAt(&f, globalPointOf(f.NeuBitBtn));
    settle();
    QVERIFY(handPictures(f).isEmpty());
    QCOMPARE(extraPictureControls(f), 0);
    QCOMPARE(clickPiece(f, f.Euro500, {80, 99})->objectName(), QStringLiteral("img3_500E"));
    QCOMPARE(*trainer.HandBilder, QStringList{QStringLiteral("img3_500E")});
}

namespace {

// Presses `button` once, the first time `when` holds at a turn of the event loop.
class ClickWhen {
public:
    ClickWhen(TMainForm& form, QWidget* button, std::function<bool()> when)
        : sampler_([this, &form, button, when] {
              if (!clicked && when()) {
                  clicked = true;
                  mouseClickAt(&form, globalPointOf(button));
              }
          })
    {
    }
    bool clicked = false;

private:
    Sampler sampler_;
};

} // namespace

void CarryTest::newExerciseInTheShortPauseKeepsThePieceUncounted()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* earlier = clickPiece(f, f.Euro10, {49, 92});
    QVERIFY(earlier);
    QPointer<ImageControl> earlierWatch = earlier;

    // "Neue Übung" while the new picture has its name but is neither listed nor shown.
    const QPoint press = at(f.Cent20, {29, 30});
    mousePressAt(&f, press);
    {
        ClickWhen click(f, f.NeuBitBtn, [&] {
            ImageControl* made = f.handPicture(QStringLiteral("img1_20C"));
            return made && !made->isVisible() && !trainer.HandBilder->contains(made->objectName());
        });
        mouseReleaseAt(&f, press);
        QVERIFY(click.clicked);
    }
    settle();

    // The piece lies in the new exercise's hand, listed there, but its value is not counted.
    QVERIFY(!earlierWatch);
    const QList<ImageControl*> hand = handPictures(f);
    QCOMPARE(hand.size(), 1);
    QCOMPARE(hand.first()->objectName(), QStringLiteral("img1_20C"));
    QCOMPARE(*trainer.HandBilder, QStringList{QStringLiteral("img1_20C")});
    QCOMPARE(exact(trainer.BetragInHand), exact(0.0));
    QCOMPARE(f.BetragInHandLabel->caption(), QStringLiteral("0 €"));
    QCOMPARE(QCursor::pos(), press);

    // The next exercise sweeps it like any other.
    mouseClickAt(&f, globalPointOf(f.NeuBitBtn));
    settle();
    QCOMPARE(extraPictureControls(f), 0);
}

void CarryTest::newExerciseInTheLongPauseFreesThePiece()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = at(f.Euro50, {50, 92});
    mousePressAt(&f, press);
    {
        ClickWhen click(f, f.NeuBitBtn, [&] {
            return f.MachPause1->isWaiting() && trainer.HandBilder->contains(QStringLiteral("img0_50E"));
        });
        mouseReleaseAt(&f, press);
        QVERIFY(click.clicked);
    }
    settle();
    // The drop ended after the new exercise had swept its picture; the pointer still went back.
    QVERIFY(handPictures(f).isEmpty());
    QCOMPARE(extraPictureControls(f), 0);
    QVERIFY(trainer.HandBilder->isEmpty());
    QCOMPARE(exact(trainer.BetragInHand), exact(0.0));
    QVERIFY(!trainer.SchiebenAktiv);
    QCOMPARE(QCursor::pos(), press);
}

void CarryTest::checkInsideTheDropPauses_data()
{
    QTest::addColumn<bool>("shortPause");
    QTest::newRow("10 ms pause") << true;
    QTest::newRow("100 ms pause") << false;
}

void CarryTest::checkInsideTheDropPauses()
{
    QFETCH(bool, shortPause);
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = at(f.Euro2, {39, 41});
    mousePressAt(&f, press);
    std::shared_ptr<BoxAnswer> box;
    {
        ClickWhen click(f, f.PruefenBtn, [&] {
            ImageControl* made = f.handPicture(QStringLiteral("img0_2E"));
            if (!made)
                return false;
            const bool listed = trainer.HandBilder->contains(made->objectName());
            if (shortPause ? listed : !listed)
                return false;
            // The check's message box is answered as it shows.
            box = answerNextModal(pressKey(Qt::Key_Return));
            return true;
        });
        mouseReleaseAt(&f, press);
        QVERIFY(click.clicked);
    }
    settle();
    QVERIFY(box && box->answered);
    // Whatever the verdict, Enter let the next exercise begin inside the pause, counted.
    QCOMPARE(trainer.AnzahlUebungen, 1);
    QCOMPARE(exact(trainer.BetragInHand), exact(0.0));
    QCOMPARE(handPictures(f).size(), shortPause ? 1 : 0);
    QCOMPARE(extraPictureControls(f), shortPause ? 1 : 0);
    QCOMPARE(QCursor::pos(), press);
}

void CarryTest::dropPausesTenThenHundredMs()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = at(f.Euro1, {37, 39});
    mousePressAt(&f, press);
    const QPoint release = f.mapToGlobal(QPoint(150, 560));
    movePath(&f, press, release);

    PauseLog log(f.MachPause1);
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
