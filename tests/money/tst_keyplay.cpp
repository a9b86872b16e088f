// Guards keyboard play in the window: each piece's key, where the pieces lie, the removal key, keys in the instant of a release, the mouse left alone.

#include "app/trainerstate.h"
#include "moneytest.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QWindow>

#include <cmath>

using namespace quobel::test;
using quobel::trainer;

class KeyPlayTest : public QObject {
    Q_OBJECT

private slots:
    void eachKeyPutsItsPiece_data();
    void eachKeyPutsItsPiece();
    void piecesLieSideBySideInTheHand();
    void heldKeyPutsOnePiece();
    void removeKeyTakesTheLastPieceOut();
    void removeKeyOnAnEmptyHand();
    void keyedPiecesAnswerTheMouse();
    void keysWaitWhileTheMouseCarries();
    void keyInTheTurnOfTheReleaseCounts_data();
    void keyInTheTurnOfTheReleaseCounts();
    void keysTypeNothingIntoTheStatisticsLine();
};

namespace {

// A main window shown and active, the focus where a new exercise puts it.
struct Window {
    Forms forms;
    TMainForm& f;

    Window() : f(*forms.main)
    {
        forms.show();
        f.activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn")));
    }

    // A key typed as a user types it: through the window, so that Qt's shortcut handling and
    // the focused control both see it.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(f.windowHandle(), key, modifiers);
        settle();
    }
};

QRect handRect(const TMainForm& f)
{
    return control<ImageControl>(f, "Hand")->geometry();
}

// Pieces that cover each other, or lie under a windowed control, in the hand.
QStringList coverings(const TMainForm& f)
{
    QStringList found;
    const QList<ImageControl*> pictures = handPictures(f);
    for (int i = 0; i < pictures.size(); ++i) {
        const QRect r = pictures[i]->geometry();
        for (int j = i + 1; j < pictures.size(); ++j)
            if (r.intersects(pictures[j]->geometry()))
                found << pictures[i]->objectName() + QStringLiteral(" and ") + pictures[j]->objectName();
        for (const QWidget* inFront : {control<QWidget>(f, "PruefenBtn"), control<QWidget>(f, "Memo1")})
            if (r.intersects(inFront->geometry()))
                found << pictures[i]->objectName() + QStringLiteral(" under ") + inFront->objectName();
        if (!handRect(f).contains(r))
            found << pictures[i]->objectName() + QStringLiteral(" outside the hand");
    }
    return found;
}

} // namespace

void KeyPlayTest::eachKeyPutsItsPiece_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");  // Alt, else Strg
    QTest::addColumn<QString>("tray");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("pieceName");

    QTest::newRow("Strg+1") << int(Qt::Key_1) << false << "Cent1" << "_1C" << "0,01 €" << "1-Cent-Münze";
    QTest::newRow("Strg+2") << int(Qt::Key_2) << false << "Cent2" << "_2C" << "0,02 €" << "2-Cent-Münze";
    QTest::newRow("Strg+3") << int(Qt::Key_3) << false << "Cent5" << "_5C" << "0,05 €" << "5-Cent-Münze";
    QTest::newRow("Strg+4") << int(Qt::Key_4) << false << "Cent10" << "_10C" << "0,1 €" << "10-Cent-Münze";
    QTest::newRow("Strg+5") << int(Qt::Key_5) << false << "Cent20" << "_20C" << "0,2 €" << "20-Cent-Münze";
    QTest::newRow("Strg+6") << int(Qt::Key_6) << false << "Cent50" << "_50C" << "0,5 €" << "50-Cent-Münze";
    QTest::newRow("Strg+7") << int(Qt::Key_7) << false << "Euro1" << "_1E" << "1 €" << "1-Euro-Münze";
    QTest::newRow("Strg+8") << int(Qt::Key_8) << false << "Euro2" << "_2E" << "2 €" << "2-Euro-Münze";
    QTest::newRow("Alt+1") << int(Qt::Key_1) << true << "Euro5" << "_5E" << "5 €" << "5-Euro-Schein";
    QTest::newRow("Alt+2") << int(Qt::Key_2) << true << "Euro10" << "_10E" << "10 €" << "10-Euro-Schein";
    QTest::newRow("Alt+3") << int(Qt::Key_3) << true << "Euro20" << "_20E" << "20 €" << "20-Euro-Schein";
    QTest::newRow("Alt+4") << int(Qt::Key_4) << true << "Euro50" << "_50E" << "50 €" << "50-Euro-Schein";
    QTest::newRow("Alt+5") << int(Qt::Key_5) << true << "Euro100" << "_100E" << "100 €" << "100-Euro-Schein";
    QTest::newRow("Alt+6") << int(Qt::Key_6) << true << "Euro200" << "_200E" << "200 €" << "200-Euro-Schein";
    QTest::newRow("Alt+7") << int(Qt::Key_7) << true << "Euro500" << "_500E" << "500 €" << "500-Euro-Schein";
}

void KeyPlayTest::eachKeyPutsItsPiece()
{
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(QString, tray);
    QFETCH(QString, tag);
    QFETCH(QString, total);
    QFETCH(QString, pieceName);

    Window w;
    TMainForm& f = w.f;
    ImageControl* trayPicture = pictureNamed(f, tray);
    QVERIFY(trayPicture);
    const QString keyText = QString::fromLatin1(QTest::currentDataTag());
    // The key is told where the piece is shown and where a screen reader reads about it.
    QVERIFY2(trayPicture->toolTip().contains(keyText), qPrintable(trayPicture->toolTip()));
    QVERIFY2(trayPicture->accessibleDescription().contains(keyText), qPrintable(trayPicture->accessibleDescription()));

    const std::uint32_t generator = trainer.random.state();
    const QPoint pointer = QCursor::pos();
    w.key(static_cast<Qt::Key>(key), alt ? Qt::AltModifier : Qt::ControlModifier);

    // Counted as a press on the tray counts it.
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), total);
    QCOMPARE(trainer.IstSchein, alt);
    QCOMPARE(trainer.GeldKennung, tag);
    // One picture, named and listed as a drop names it, the tray picture at its own size.
    const QList<ImageControl*> inHand = handPictures(f);
    QCOMPARE(inHand.size(), 1);
    ImageControl* piece = inHand.first();
    QCOMPARE(piece->objectName(), QStringLiteral("img0") + tag);
    QCOMPARE(*trainer.HandBilder, QStringList{piece->objectName()});
    QCOMPARE(piece->size(), trayPicture->picture().size());
    QCOMPARE(piece->transparent(), !alt);
    QCOMPARE(piece->accessibleName(), pieceName);
    QVERIFY2(coverings(f).isEmpty(), qPrintable(coverings(f).join(QStringLiteral(", "))));
    QCOMPARE(f.childAt(piece->geometry().center()), piece);
    // Neither the generator nor the pointer nor the carried copy had any part in it.
    QCOMPARE(trainer.random.state(), generator);
    QCOMPARE(QCursor::pos(), pointer);
    QVERIFY(!control<ImageControl>(f, "Geldschieber")->isVisible());
    QVERIFY(!trainer.SchiebenAktiv);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<BitBtn>(f, "PruefenBtn")));
}

void KeyPlayTest::piecesLieSideBySideInTheHand()
{
    Window w;
    TMainForm& f = w.f;
    const std::uint32_t generator = trainer.random.state();
    // 38,88 € counted up from the smallest coin: every coin once, then three notes.
    const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {Qt::Key_1, Qt::ControlModifier}, {Qt::Key_2, Qt::ControlModifier}, {Qt::Key_3, Qt::ControlModifier},
        {Qt::Key_4, Qt::ControlModifier}, {Qt::Key_5, Qt::ControlModifier}, {Qt::Key_6, Qt::ControlModifier},
        {Qt::Key_7, Qt::ControlModifier}, {Qt::Key_8, Qt::ControlModifier}, {Qt::Key_1, Qt::AltModifier},
        {Qt::Key_2, Qt::AltModifier},     {Qt::Key_3, Qt::AltModifier}};
    for (const auto& [key, modifiers] : keys)
        w.key(key, modifiers);

    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    QCOMPARE(inHandLabel->caption(), QStringLiteral("38,88 €"));
    const QList<ImageControl*> inHand = handPictures(f);
    QCOMPARE(inHand.size(), keys.size());
    QVERIFY2(coverings(f).isEmpty(), qPrintable(coverings(f).join(QStringLiteral(", "))));
    // Numbered on as drops are; the notes lie under the coins, the last note in front of the
    // others.
    QCOMPARE(trainer.HandBilder->first(), QStringLiteral("img0_1C"));
    QCOMPARE(trainer.HandBilder->last(), QStringLiteral("img10_20E"));
    QCOMPARE(inHand.at(2)->objectName(), QStringLiteral("img10_20E"));
    for (int i = 0; i < inHand.size(); ++i)
        QCOMPARE(inHand.at(i)->transparent(), i >= 3);
    QCOMPARE(moneyFault(f), QString());
    QCOMPARE(trainer.random.state(), generator);

    // More pieces than the hand has room for still land in it, over others.
    for (int i = 0; i < 6; ++i)
        w.key(Qt::Key_7, Qt::AltModifier);
    QCOMPARE(handPictures(f).size(), keys.size() + 6);
    for (ImageControl* picture : handPictures(f))
        QVERIFY2(handRect(f).contains(picture->geometry()), qPrintable(picture->objectName()));
    QCOMPARE(inHandLabel->caption(), QStringLiteral("3038,88 €"));
    // Every one of them can still be told.
    QCOMPARE(moneyFault(f), QString());

    // The next exercise sweeps them like any others.
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "NeuBitBtn")));
    settle();
    QCOMPARE(extraPictureControls(f), 0);
}

void KeyPlayTest::heldKeyPutsOnePiece()
{
    Window w;
    TMainForm& f = w.f;
    // A key held down: one press, the platform's repeated presses, one release.
    QTest::simulateEvent(f.windowHandle(), true, Qt::Key_Control, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(f.windowHandle(), true, Qt::Key_6, Qt::ControlModifier, QStringLiteral("6"), false);
    for (int i = 0; i < 4; ++i)
        QTest::simulateEvent(f.windowHandle(), true, Qt::Key_6, Qt::ControlModifier, QStringLiteral("6"), true);
    QTest::simulateEvent(f.windowHandle(), false, Qt::Key_6, Qt::ControlModifier, QStringLiteral("6"), false);
    QTest::simulateEvent(f.windowHandle(), false, Qt::Key_Control, Qt::ControlModifier, QString(), false);
    settle();
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("0,5 €"));
}

void KeyPlayTest::removeKeyTakesTheLastPieceOut()
{
    Window w;
    TMainForm& f = w.f;
    // Ten dimes leave the double just below 1; a removal rounds the total to cents.
    for (int i = 0; i < 10; ++i)
        w.key(Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(exact(trainer.BetragInHand), exact(std::nextafter(1.0, 0.0)));
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    QCOMPARE(inHandLabel->caption(), QStringLiteral("1 €"));
    w.key(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(exact(trainer.BetragInHand), exact(0.9));
    QCOMPARE(inHandLabel->caption(), QStringLiteral("0,9 €"));
    QCOMPARE(handPictures(f).size(), 9);
    QVERIFY(!f.handPicture(QStringLiteral("img9_10C")));

    // A piece dropped with the mouse is the last one now.
    ImageControl* dropped = dropPiece(f, control<ImageControl>(f, "Euro2"), {39, 41}, f.mapToGlobal(QPoint(300, 560)));
    QVERIFY(dropped);
    QCOMPARE(dropped->objectName(), QStringLiteral("img10_2E"));
    QCOMPARE(inHandLabel->caption(), QStringLiteral("2,9 €"));
    // The keypad's minus does the same.
    w.key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(!f.handPicture(QStringLiteral("img10_2E")));
    QCOMPARE(inHandLabel->caption(), QStringLiteral("0,9 €"));

    // One taken out with the right button is passed over; the one before it goes next.
    QPointer<ImageControl> eighth = f.handPicture(QStringLiteral("img8_10C"));
    QVERIFY(eighth);
    mouseClickAt(&f, globalPointOf(eighth), Qt::RightButton);
    settle();
    QVERIFY(!eighth);
    QCOMPARE(inHandLabel->caption(), QStringLiteral("0,8 €"));
    w.key(Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(!f.handPicture(QStringLiteral("img7_10C")));
    QVERIFY(f.handPicture(QStringLiteral("img6_10C")));
    QCOMPARE(inHandLabel->caption(), QStringLiteral("0,7 €"));
    QCOMPARE(handPictures(f).size(), 7);
    // Names stay listed for the sweep of the next exercise, as after a removal with the mouse.
    QCOMPARE(trainer.HandBilder->size(), 11);
    QCOMPARE(extraPictureControls(f), 7);
}

void KeyPlayTest::removeKeyOnAnEmptyHand()
{
    Window w;
    TMainForm& f = w.f;
    w.key(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(trainer.BetragInHand, 0.0);
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("0 €"));
    // Emptied by taking out what was put in, the hand is empty again and stays so.
    w.key(Qt::Key_1, Qt::AltModifier);
    w.key(Qt::Key_Minus, Qt::ControlModifier);
    w.key(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(trainer.BetragInHand, 0.0);
    QVERIFY(handPictures(f).isEmpty());
}

void KeyPlayTest::keyedPiecesAnswerTheMouse()
{
    Window w;
    TMainForm& f = w.f;
    w.key(Qt::Key_2, Qt::AltModifier);
    ImageControl* note = handPictures(f).value(0);
    QVERIFY(note);

    // Dragged with the left button, within the bounds: it goes where it is let go.
    const QPoint grab = at(note, {20, 20});
    const QPoint release = f.mapToGlobal(QPoint(150, 480) + QPoint(20, 20));
    mousePressAt(&f, grab);
    movePath(&f, grab, release);
    mouseReleaseAt(&f, release);
    settle();
    QCOMPARE(note->pos(), QPoint(150, 480));

    // Taken out with the right button.
    QPointer<ImageControl> watch = note;
    mouseClickAt(&f, globalPointOf(note), Qt::RightButton);
    settle();
    QVERIFY(!watch);
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("0 €"));
}

void KeyPlayTest::keysWaitWhileTheMouseCarries()
{
    Window w;
    TMainForm& f = w.f;
    const QPoint press = at(control<ImageControl>(f, "Cent50"), {37, 37});
    mousePressAt(&f, press);
    QVERIFY(control<ImageControl>(f, "Geldschieber")->isVisible());
    const QPoint over = f.mapToGlobal(QPoint(200, 560));
    movePath(&f, press, over);

    // The carry owns the piece's tag and kind until it is dropped: the keys do nothing.
    w.key(Qt::Key_1, Qt::AltModifier);
    w.key(Qt::Key_Minus, Qt::ControlModifier);
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    QCOMPARE(inHandLabel->caption(), QStringLiteral("0,5 €"));
    QCOMPARE(trainer.GeldKennung, QStringLiteral("_50C"));
    QVERIFY(handPictures(f).isEmpty());

    {
        FastPauses fast(f);
        mouseReleaseAt(&f, over);
    }
    settle();
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(handPictures(f).first()->objectName(), QStringLiteral("img0_50C"));

    // Dropped, the keys work again.
    w.key(Qt::Key_1, Qt::AltModifier);
    QCOMPARE(inHandLabel->caption(), QStringLiteral("5,5 €"));
    QCOMPARE(handPictures(f).size(), 2);
}

void KeyPlayTest::keyInTheTurnOfTheReleaseCounts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("tags");  // in the hand afterwards, in the order they came
    QTest::addColumn<QString>("total");
    const QStringList before{QStringLiteral("_20C"), QStringLiteral("_50C")};
    QTest::newRow("coin key") << int(Qt::Key_1) << int(Qt::ControlModifier)
                              << before + QStringList{QStringLiteral("_1C")} << "0,71 €";
    QTest::newRow("note key") << int(Qt::Key_1) << int(Qt::AltModifier)
                              << before + QStringList{QStringLiteral("_5E")} << "5,7 €";
    // The last piece put in is the one just let go.
    QTest::newRow("removal key") << int(Qt::Key_Minus) << int(Qt::ControlModifier)
                                 << QStringList{QStringLiteral("_20C")} << "0,2 €";
}

void KeyPlayTest::keyInTheTurnOfTheReleaseCounts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, tags);
    QFETCH(QString, total);
    Window w;
    TMainForm& f = w.f;
    w.key(Qt::Key_5, Qt::ControlModifier);
    const QPoint press = at(control<ImageControl>(f, "Cent50"), {37, 37});
    mousePressAt(&f, press);
    const QPoint over = f.mapToGlobal(QPoint(200, 560));
    movePath(&f, press, over);

    // The key comes at the first turn of the event loop after the release: inside the drop.
    bool keyInsideTheDrop = false;
    QTimer::singleShot(0, &f, [&] {
        keyInsideTheDrop = f.dropUnderway();
        QTest::keyClick(f.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    mouseReleaseAt(&f, over);
    QTRY_VERIFY(!f.dropUnderway() && !control<TMachPause>(f, "MachPause1")->isWaiting());
    settle();
    QVERIFY(keyInsideTheDrop);
    // In the order they came; a piece taken out has lost its name.
    QStringList inHand;
    for (const QString& name : *trainer.HandBilder)
        if (f.handPicture(name))
            inHand << name.mid(name.indexOf(QLatin1Char('_')));
    QCOMPARE(inHand, tags);
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), total);
    QCOMPARE(moneyFault(f), QString());
}

void KeyPlayTest::keysTypeNothingIntoTheStatisticsLine()
{
    Window w;
    TMainForm& f = w.f;
    // The statistics line takes the focus with Shift+Tab from the check button.
    w.key(Qt::Key_Tab, Qt::ShiftModifier);
    auto* memo = control<QPlainTextEdit>(f, "Memo1");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(memo));
    w.key(Qt::Key_A);
    QCOMPARE(memo->toPlainText(), QStringLiteral("a"));

    w.key(Qt::Key_3, Qt::ControlModifier);
    w.key(Qt::Key_1, Qt::AltModifier);
    w.key(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral("a"));
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("0,05 €"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(memo));
}

QTEST_MAIN(KeyPlayTest)
#include "tst_keyplay.moc"
