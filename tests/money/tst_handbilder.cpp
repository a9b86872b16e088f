// Guards the pictures in the hand: dragging, the pull-back rules and their bound, removal, stacking, no menu under the right button.

#include "app/trainerstate.h"
#include "moneytest.h"
#include "support/fakeplatform.h"
#include "support/uitest.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace quobel::test;
using quobel::trainer;

class HandBilderTest : public QObject {
    Q_OBJECT

private slots:
    void dragAndPullBack_data();
    void dragAndPullBack();
    void clickWithoutMoveFindsZielYAtZero();
    void correctionsEndWithTheWindowFarDown();
    void removeFiftyCentFromTwoFifty();
    void removeOneOfTenDimes();
    void rightPressDuringCarryReachesTheCarriedPiece();
    void rightDoubleClickRemovesFrontThenBeneath();
    void releaseBringsPictureToFront();
    void newExerciseAfterARemovalFreesEveryPicture();
    void correctionOffTheWindowEndsTheDrag();
    void correctionUnderTheCheckButtonChecksNothing();
    void pullBackWithRefusedPointerMoves_data();
    void pullBackWithRefusedPointerMoves();
    void middleButtonOnAHandPicture();
    void rightReleaseOnAHandPicture();
    void rightClickInTheHandOpensNoMenu_data();
    void rightClickInTheHandOpensNoMenu();
};

namespace {

// The pictures are grabbed at this point of theirs.
const QPoint kGrab(20, 20);

// Counts the corrections, which each begin with a synthesised press.
class CountingPlatform : public FakePlatform {
public:
    void synthesizeLeftClickOn(QWidget* target) override
    {
        ++presses;
        FakePlatform::synthesizeLeftClickOn(target);
    }
    int presses = 0;
};

// Drags a hand picture, grabbed at kGrab, so that it is let go with its Left and Top at `to`.
void dragTo(TMainForm& f, ImageControl* picture, QPoint to)
{
    const QPoint press = at(picture, kGrab);
    const QPoint release = f.mapToGlobal(to + kGrab);
    mousePressAt(&f, press);
    movePath(&f, press, release);
    QCOMPARE(picture->pos(), to);
    mouseReleaseAt(&f, release);
    settle();
}

QPoint centreOffset(const ImageControl* picture)
{
    return picture->rect().center();
}

} // namespace

void HandBilderTest::dragAndPullBack_data()
{
    QTest::addColumn<QString>("piece");      // the tray picture whose piece is dragged
    QTest::addColumn<QString>("lastTaken");  // taken from the tray afterwards, or empty
    QTest::addColumn<QPoint>("releasedAt");  // Left and Top at the release
    QTest::addColumn<int>("expectedLeft");
    QTest::addColumn<int>("expectedTop");    // -1: on the row where the pointer jumps to 583

    QTest::newRow("coin inside the bounds") << "Euro1" << "" << QPoint(300, 520) << 300 << 520;
    QTest::newRow("coin at both bounds") << "Euro1" << "" << QPoint(502, 406) << 502 << 406;
    QTest::newRow("A: coin too high") << "Cent20" << "" << QPoint(200, 300) << 200 << -1;
    QTest::newRow("B: coin right of the hand") << "Euro1" << "" << QPoint(620, 560) << 500 << -1;
    QTest::newRow("B twice: coin far right") << "Euro1" << "" << QPoint(650, 560) << 410 << -1;
    QTest::newRow("C: note too high") << "Euro10" << "" << QPoint(200, 400) << 200 << 490;
    QTest::newRow("D: note right of the hand") << "Euro10" << "" << QPoint(600, 500) << 498 << 500;
    QTest::newRow("note at both bounds") << "Euro10" << "" << QPoint(532, 426) << 532 << 426;
    // The kind tested is the last piece taken from the tray, not the dragged one.
    QTest::newRow("C: coin after a note was taken") << "Euro2" << "Euro20" << QPoint(200, 415) << 200 << 505;
    QTest::newRow("no B: coin after a note") << "Euro2" << "Euro20" << QPoint(510, 500) << 510 << 500;
    QTest::newRow("B: note after a coin was taken") << "Euro10" << "Cent1" << QPoint(510, 500) << 390 << -1;
    QTest::newRow("no C: note after a coin") << "Euro10" << "Cent1" << QPoint(200, 420) << 200 << 420;
}

void HandBilderTest::dragAndPullBack()
{
    QFETCH(QString, piece);
    QFETCH(QString, lastTaken);
    QFETCH(QPoint, releasedAt);
    QFETCH(int, expectedLeft);
    QFETCH(int, expectedTop);

    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* from = pictureNamed(f, piece);
    ImageControl* picture = dropPiece(f, from, centreOffset(from), f.mapToGlobal(QPoint(60, 560)));
    QVERIFY(picture);
    if (!lastTaken.isEmpty()) {
        // Taken from the tray, then out of the hand again: its kind is the last one taken.
        ImageControl* from = pictureNamed(f, lastTaken);
        ImageControl* other = dropPiece(f, from, centreOffset(from), f.mapToGlobal(QPoint(330, 560)));
        QVERIFY(other);
        mouseClickAt(&f, at(other, centreOffset(other)), Qt::RightButton);
        settle();
    }

    dragTo(f, picture, releasedAt);
    // A jump to row 583 of the screen puts the grab point there.
    const int originY = f.mapToGlobal(QPoint(0, 0)).y();
    if (expectedTop < 0)
        expectedTop = 583 - originY - kGrab.y();
    const QPoint corrected(expectedLeft, expectedTop);
    QCOMPARE(trainer.ZielX, expectedLeft);
    QCOMPARE(trainer.ZielY, expectedTop);
    // The pointer moved as the rules moved the picture.
    QCOMPARE(QCursor::pos(), f.mapToGlobal(corrected + kGrab));
    // The picture lies where the rules put it, or, where that is not on the visible hand, at
    // the nearest place that is; in front, and no longer dragged.
    QCOMPARE(picture->pos(), nearestPlaceInEmptyHand(f, corrected, picture->size()));
    QCOMPARE(moneyFault(f), QString());
    QCOMPARE(f.childAt(picture->geometry().center()), picture);
    QVERIFY(!trainer.ZiehenAktiv);
    const QPoint lying = picture->pos();
    mouseMoveTo(&f, QCursor::pos() + QPoint(5, 5));
    QCOMPARE(picture->pos(), lying);
}

void HandBilderTest::clickWithoutMoveFindsZielYAtZero()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* coin = dropPiece(f, control<ImageControl>(f, "Cent5"), {34, 34}, f.mapToGlobal(QPoint(100, 560)));
    QVERIFY(coin);
    QCOMPARE(trainer.ZielY, 0);

    // No picture has been dragged in this run: rule A finds ZielY at 0.
    const QPoint click = at(coin, kGrab);
    const QPoint before = coin->pos();
    mouseClickAt(&f, click);
    settle();
    QCOMPARE(QCursor::pos(), QPoint(click.x(), 583));
    QCOMPARE(coin->pos(), before + QPoint(0, 583 - click.y()));
}

void HandBilderTest::correctionsEndWithTheWindowFarDown()
{
    CountingPlatform platform;
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    f.move(f.x(), 450);
    settle();

    ImageControl* coin = dropPiece(f, control<ImageControl>(f, "Euro1"), {37, 39}, f.mapToGlobal(QPoint(200, 560)));
    QVERIFY(coin);
    // Row 583 of the screen is now far above the hand: rule A pulls the coin toward a row
    // that lies above its own bound, every time it is tested.
    dragTo(f, coin, QPoint(200, 300));
    settle(50);
    QCOMPARE(platform.presses, 4);  // the user's release and three tests more
    QVERIFY(trainer.ZielY < 456 - 50);
    // Once the rules have had their tries, the coin comes to lie on the hand all the same.
    QCOMPARE(coin->pos(), nearestPlaceInEmptyHand(f, QPoint(trainer.ZielX, trainer.ZielY), coin->size()));
    QCOMPARE(moneyFault(f), QString());
    QVERIFY(!trainer.ZiehenAktiv);

    // The next release of the user's tests the rules afresh.
    mouseClickAt(&f, at(coin, kGrab));
    settle(50);
    QCOMPARE(platform.presses, 8);
}

void HandBilderTest::removeFiftyCentFromTwoFifty()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QVERIFY(dropPiece(f, control<ImageControl>(f, "Euro2"), {39, 41}, f.mapToGlobal(QPoint(60, 560))));
    QPointer<ImageControl> fifty = dropPiece(f, control<ImageControl>(f, "Cent50"), {37, 37}, f.mapToGlobal(QPoint(330, 560)));
    QVERIFY(fifty);
    QCOMPARE(exact(trainer.BetragInHand), exact(2.5));
    const QString name = fifty->objectName();
    QCOMPARE(name, QStringLiteral("img1_50C"));

    const QPoint press = at(fifty, centreOffset(fifty));
    mousePressAt(&f, press, Qt::RightButton);
    // Gone at once from the window and from the lookup by name, its value already taken out.
    QVERIFY(!fifty || !fifty->isVisible());
    QVERIFY(!f.handPicture(name));
    QCOMPARE(exact(trainer.BetragInHand), exact(2.0));
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("2 €"));
    QVERIFY(!trainer.EntfernenAktiv);
    QVERIFY(!trainer.ZiehenAktiv);
    mouseReleaseAt(&f, press, Qt::RightButton);
    settle();
    QVERIFY(!fifty);
    QCOMPARE(trainer.HandBilder->size(), 2);
    QVERIFY(trainer.HandBilder->contains(name));
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(extraPictureControls(f), 1);
}

void HandBilderTest::removeOneOfTenDimes()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    for (int i = 0; i < 10; ++i)
        QVERIFY(clickPiece(f, control<ImageControl>(f, "Cent10"), {31, 32}));
    QCOMPARE(exact(trainer.BetragInHand), exact(std::nextafter(1.0, 0.0)));

    ImageControl* dime = handPictures(f).last();
    mouseClickAt(&f, at(dime, centreOffset(dime)), Qt::RightButton);
    settle();
    // Rounded to cents after the subtraction: exactly the double nearest 0.9.
    QCOMPARE(exact(trainer.BetragInHand), exact(0.9));
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("0,9 €"));
    QCOMPARE(handPictures(f).size(), 9);
}

void HandBilderTest::rightPressDuringCarryReachesTheCarriedPiece()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* coin = dropPiece(f, control<ImageControl>(f, "Euro2"), {39, 41}, f.mapToGlobal(QPoint(60, 560)));
    QVERIFY(coin);

    // A note carried onto the coin: the carried note holds the mouse, so a right press over
    // the coin reaches the note, not the coin; its release drops the note.
    const QPoint press = at(control<ImageControl>(f, "Euro10"), {49, 92});
    mousePressAt(&f, press);
    const QPoint overCoin = at(coin, centreOffset(coin));
    movePath(&f, press, overCoin);
    QVERIFY(trainer.SchieberBewegt);
    mousePressAt(&f, overCoin, Qt::RightButton);
    QCOMPARE(trainer.StartX, overCoin.x());
    mouseReleaseAt(&f, overCoin, Qt::RightButton);
    settle();
    QVERIFY(coin->isVisible());
    QCOMPARE(f.handPicture(coin->objectName()), coin);
    QVERIFY(!control<ImageControl>(f, "Geldschieber")->isVisible());
    QCOMPARE(handPictures(f).size(), 2);
    mouseReleaseAt(&f, overCoin);
    settle();
    QCOMPARE(handPictures(f).size(), 2);
    QCOMPARE(exact(trainer.BetragInHand), exact(12.0));
    QCOMPARE(centsInSight(f), centsCounted());
}

void HandBilderTest::rightDoubleClickRemovesFrontThenBeneath()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QList<ImageControl*> coins;
    for (int i = 0; i < 3; ++i) {
        coins << dropPiece(f, control<ImageControl>(f, "Cent20"), {29, 30}, f.mapToGlobal(QPoint(60 + 120 * i, 560)));
        QVERIFY(coins.last());
    }
    // One aside, and two on one spot: the second over the first's edge, their middles free.
    dragTo(f, coins[0], QPoint(20, 470));
    dragTo(f, coins[1], QPoint(250, 520));
    dragTo(f, coins[2], QPoint(294, 520));
    QCOMPARE(coins[1]->pos(), QPoint(250, 520));
    QCOMPARE(coins[2]->pos(), QPoint(294, 520));
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    QCOMPARE(inHandLabel->caption(), QStringLiteral("0,6 €"));
    const QPoint both(300, 545);
    QCOMPARE(f.childAt(both), coins[2]);

    // The double-click's second press reaches the picture beneath once, and only once.
    mouseDoubleClickAt(&f, f.mapToGlobal(both), Qt::RightButton);
    settle();
    QCOMPARE(handPictures(f), QList<ImageControl*>{coins.first()});
    QCOMPARE(exact(trainer.BetragInHand), exact(0.2));
    QCOMPARE(inHandLabel->caption(), QStringLiteral("0,2 €"));
}

void HandBilderTest::releaseBringsPictureToFront()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* back = dropPiece(f, control<ImageControl>(f, "Euro1"), {37, 39}, f.mapToGlobal(QPoint(60, 560)));
    ImageControl* front = dropPiece(f, control<ImageControl>(f, "Euro2"), {39, 41}, f.mapToGlobal(QPoint(330, 560)));
    QVERIFY(back && front);
    dragTo(f, back, QPoint(200, 500));
    // Over the back picture's edge; its middle, with its numeral, still shows.
    dragTo(f, front, QPoint(260, 520));
    QCOMPARE(front->pos(), QPoint(260, 520));
    const QPoint overlap(265, 540);
    QCOMPARE(f.childAt(overlap), front);

    // A click on the part of the back picture that shows brings it to the front.
    mouseClickAt(&f, f.mapToGlobal(QPoint(205, 505)));
    settle();
    QCOMPARE(back->pos(), QPoint(200, 500));
    QCOMPARE(f.childAt(overlap), back);

    // Pushed under "Geld dem Kunden geben", a picture comes to lie beside the button, in sight.
    dragTo(f, back, QPoint(480, 600));
    auto* pruefen = control<BitBtn>(f, "PruefenBtn");
    QVERIFY(!back->geometry().intersects(pruefen->geometry()));
    QCOMPARE(f.childAt(QPoint(500, 650)), pruefen);
    QCOMPARE(moneyFault(f), QString());
}

void HandBilderTest::newExerciseAfterARemovalFreesEveryPicture()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QList<QPointer<ImageControl>> pictures;
    pictures << dropPiece(f, control<ImageControl>(f, "Euro5"), {51, 92}, f.mapToGlobal(QPoint(60, 560)));
    pictures << dropPiece(f, control<ImageControl>(f, "Cent2"), {28, 29}, f.mapToGlobal(QPoint(250, 560)));
    pictures << dropPiece(f, control<ImageControl>(f, "Euro1"), {37, 39}, f.mapToGlobal(QPoint(400, 560)));
    for (const auto& p : pictures)
        QVERIFY(p);
    mouseClickAt(&f, at(pictures[1], centreOffset(pictures[1])), Qt::RightButton);
    settle();
    QCOMPARE(exact(trainer.BetragInHand), exact(6.0));
    QCOMPARE(trainer.HandBilder->size(), 3);

    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "NeuBitBtn")));
    settle();
    for (const auto& p : pictures)
        QVERIFY(!p);
    QCOMPARE(extraPictureControls(f), 0);
    QVERIFY(trainer.HandBilder->isEmpty());
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("0 €"));
}

void HandBilderTest::correctionOffTheWindowEndsTheDrag()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    f.move(f.x(), 600);
    settle();
    ImageControl* coin = dropPiece(f, control<ImageControl>(f, "Cent50"), {37, 37}, f.mapToGlobal(QPoint(100, 560)));
    ImageControl* other = dropPiece(f, control<ImageControl>(f, "Euro1"), {37, 39}, f.mapToGlobal(QPoint(350, 560)));
    QVERIFY(coin && other);

    // Rule A sends the pointer to row 583 of the screen, above this window. The correction's
    // press and release still reach the coin, so the drag ends with them: no other picture
    // starts following the pointer on its own.
    dragTo(f, coin, QPoint(150, 300));
    QVERIFY(QCursor::pos().y() == 583);
    QVERIFY(!f.geometry().contains(QCursor::pos()));
    QVERIFY(!trainer.ZiehenAktiv);
    const QPoint otherBefore = other->pos();
    mouseMoveTo(&f, at(other, centreOffset(other)));
    QCOMPARE(other->pos(), otherBefore);
}

void HandBilderTest::correctionUnderTheCheckButtonChecksNothing()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* note = dropPiece(f, control<ImageControl>(f, "Euro5"), {51, 92}, f.mapToGlobal(QPoint(60, 560)));
    QVERIFY(note);
    const double inHand = trainer.BetragInHand;
    const int exercises = trainer.AnzahlUebungen;
    auto box = answerNextModal(pressKey(Qt::Key_Escape), 1000);

    // Released right of the bound of notes: rule D sends the pointer 102 pixels to the left,
    // onto "Geld dem Kunden geben", which lies in front of the note.
    dragTo(f, note, QPoint(600, 620));
    settle(50);
    const QPoint pointer = f.mapFromGlobal(QCursor::pos());
    QVERIFY(control<BitBtn>(f, "PruefenBtn")->geometry().contains(pointer));
    QCOMPARE(trainer.ZielX, 498);
    // The note itself comes to lie in sight, not behind the button.
    QCOMPARE(moneyFault(f), QString());
    QVERIFY(!box->answered);  // no check was made
    QCOMPARE(trainer.AnzahlUebungen, exercises);
    QCOMPARE(exact(trainer.BetragInHand), exact(inHand));
    QVERIFY(!trainer.ZiehenAktiv);
}

void HandBilderTest::pullBackWithRefusedPointerMoves_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QPoint>("releasedAt");
    QTest::addColumn<int>("expectedLeft");
    QTest::addColumn<int>("expectedTop");  // -1: on the row where the pointer jumps to 583

    QTest::newRow("A: coin too high") << "Cent20" << QPoint(200, 300) << 200 << -1;
    QTest::newRow("B: coin right of the hand") << "Euro1" << QPoint(620, 560) << 500 << -1;
    QTest::newRow("C: note too high") << "Euro10" << QPoint(200, 400) << 200 << 490;
    QTest::newRow("D: note right of the hand") << "Euro10" << QPoint(600, 500) << 498 << 500;
}

void HandBilderTest::pullBackWithRefusedPointerMoves()
{
    QFETCH(QString, piece);
    QFETCH(QPoint, releasedAt);
    QFETCH(int, expectedLeft);
    QFETCH(int, expectedTop);

    // The desktop ignores the program's pointer moves: the corrections still move the picture
    // as far as they would have moved the pointer.
    FakePlatform os;
    os.refusePointerMoves = true;
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* from = pictureNamed(f, piece);
    ImageControl* picture = dropPiece(f, from, centreOffset(from), f.mapToGlobal(QPoint(60, 560)));
    QVERIFY(picture);
    dragTo(f, picture, releasedAt);
    if (expectedTop < 0)
        expectedTop = 583 - f.mapToGlobal(QPoint(0, 0)).y() - kGrab.y();
    const QPoint corrected(expectedLeft, expectedTop);
    QCOMPARE(picture->pos(), nearestPlaceInEmptyHand(f, corrected, picture->size()));
    QCOMPARE(QCursor::pos(), f.mapToGlobal(releasedAt + kGrab));
    QCOMPARE(os.cursorPos(), f.mapToGlobal(corrected + kGrab));
    QVERIFY(!trainer.ZiehenAktiv);
}

namespace {

// Counts the presses and releases that reach a picture, and by which button, handing each on
// to the picture's own handler.
struct ButtonsSeen {
    QList<Qt::MouseButton> presses;
    QList<Qt::MouseButton> releases;

    explicit ButtonsSeen(ImageControl* picture)
    {
        auto down = picture->OnMouseDown;
        picture->OnMouseDown = [this, down](ImageControl* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
            presses << b;
            down(s, b, m, x, y);
        };
        auto up = picture->OnMouseUp;
        picture->OnMouseUp = [this, up](ImageControl* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
            releases << b;
            up(s, b, m, x, y);
        };
    }
};

// A 1-euro coin in the hand with a 50-cent coin laid over its right part, where the drops'
// random offsets may not have put it, and no drag left behind: ZielY at 0, so a left release
// on the 1-euro coin would pull it toward row 583 of the screen (rule A).
void overlappingCoins(TMainForm& f, ImageControl*& coin, ImageControl*& front)
{
    coin = dropPiece(f, control<ImageControl>(f, "Euro1"), {37, 39}, f.mapToGlobal(QPoint(200, 560)));
    front = dropPiece(f, control<ImageControl>(f, "Cent50"), {37, 37}, f.mapToGlobal(QPoint(260, 560)));
    if (!coin || !front)
        return;
    coin->move(200, 520);
    front->move(240, 530);
    f.bringPictureToFront(front);
    trainer.ZielX = 0;
    trainer.ZielY = 0;
}

} // namespace

void HandBilderTest::middleButtonOnAHandPicture()
{
    CountingPlatform platform;
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* coin = nullptr;
    ImageControl* front = nullptr;
    overlappingCoins(f, coin, front);
    QVERIFY(coin && front);
    ButtonsSeen seen(coin);
    const QPoint click = at(coin, {10, 39});
    QCOMPARE(f.childAt(f.mapFromGlobal(click)), coin);
    const QPoint before = coin->pos();
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    const QString total = inHandLabel->caption();

    QVERIFY(!trainer.IstSchein);
    // Pressed with the middle button, carried along with it held, and let go: nothing happens.
    mousePressAt(&f, click, Qt::MiddleButton);
    movePath(&f, click, click + QPoint(40, -30));
    mouseReleaseAt(&f, click + QPoint(40, -30), Qt::MiddleButton);
    settle();

    QCOMPARE(seen.presses, QList<Qt::MouseButton>{Qt::MiddleButton});
    QCOMPARE(seen.releases, QList<Qt::MouseButton>{Qt::MiddleButton});
    QCOMPARE(coin->pos(), before);
    QCOMPARE(QCursor::pos(), click + QPoint(40, -30));
    QCOMPARE(platform.presses, 0);
    QVERIFY(!trainer.ZiehenAktiv);
    QCOMPARE(inHandLabel->caption(), total);
    // Not brought to the front either: the 50-cent coin still covers it where they overlap.
    const QRect overlap = coin->geometry().intersected(front->geometry());
    QCOMPARE(f.childAt(overlap.center()), front);
}

void HandBilderTest::rightReleaseOnAHandPicture()
{
    CountingPlatform platform;
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* coin = nullptr;
    ImageControl* front = nullptr;
    overlappingCoins(f, coin, front);
    QVERIFY(coin && front);
    ButtonsSeen seen(coin);
    const QPoint spot = at(coin, {10, 39});
    QCOMPARE(f.childAt(f.mapFromGlobal(spot)), coin);
    const QPoint before = coin->pos();

    // A right button let go over the coin, pressed where nothing took it (outside the window):
    // the coin neither goes, nor moves, nor comes to the front. Qt hands such a lone release to
    // no widget; a window system without a grab would give it to the coin, so it goes there.
    QCursor::setPos(spot);
    QTest::mouseRelease(coin, Qt::RightButton, {}, coin->mapFromGlobal(spot));
    settle();

    QCOMPARE(seen.releases, QList<Qt::MouseButton>{Qt::RightButton});
    QVERIFY(seen.presses.isEmpty());
    QVERIFY(coin->isVisible());
    QCOMPARE(coin->pos(), before);
    QCOMPARE(QCursor::pos(), spot);
    QCOMPARE(platform.presses, 0);
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("1,5 €"));
    QCOMPARE(handPictures(f).size(), 2);
    const QRect overlap = coin->geometry().intersected(front->geometry());
    QVERIFY(!overlap.isEmpty());
    QCOMPARE(f.childAt(overlap.center()), front);
}

void HandBilderTest::rightClickInTheHandOpensNoMenu_data()
{
    QTest::addColumn<bool>("onAPiece");
    QTest::newRow("on the empty hand") << false;
    QTest::newRow("on a piece, taking it out") << true;
}

void HandBilderTest::rightClickInTheHandOpensNoMenu()
{
    QFETCH(bool, onAPiece);
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QVERIFY(!control<ImageControl>(f, "Hand")->actions().isEmpty());  // the hand has a menu, for the keyboard
    QPoint spot = control<ImageControl>(f, "Hand")->mapToGlobal(QPoint(320, 150));
    if (onAPiece) {
        ImageControl* coin = dropPiece(f, control<ImageControl>(f, "Euro2"), {39, 41}, spot);
        QVERIFY(coin);
        spot = at(coin, coin->rect().center());
    }
    // A menu that opened all the same is counted and closed, as the learner's next press would.
    int menus = 0;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menus;
            popup->close();
        }
    });
    guard.start(5);
    mouseClickAt(&f, spot, Qt::RightButton);
    settle(50);
    QCOMPARE(menus, 0);
    QVERIFY(handPictures(f).isEmpty());

    // The next press, on the tray, takes its piece.
    QVERIFY(clickPiece(f, control<ImageControl>(f, "Euro20"), {50, 90}));
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(menus, 0);
    QCOMPARE(moneyFault(f), QString());
}

QTEST_MAIN(HandBilderTest)
#include "tst_handbilder.moc"
