// Guards the tray in the window: each piece's value and carried copy, the overlapping notes, left button only.

#include "app/trainerstate.h"
#include "moneytest.h"
#include "support/uitest.h"

#include <QTest>

#include <cmath>

using namespace quobel::test;
using quobel::trainer;

// Drives the real main window with mouse input and checks two things after each gesture: the
// shared trainer state and what the window shows. A press on a tray picture is expected to add the
// value, record the piece's tag and show the carried copy; the release then turns that copy into a
// hand picture without adding the value again. Every test builds fresh Forms and starts from an
// empty hand. Totals are compared bit for bit through exact(), so a change in how the sum is
// formed shows up even where the label reads the same.
class TrayTest : public QObject {
    Q_OBJECT

private slots:
    void pressTakesOnePiece_data();
    void pressTakesOnePiece();
    void otherButtonsTakeNothing_data();
    void otherButtonsTakeNothing();
    void overlappingNotes_data();
    void overlappingNotes();
    void valueIsCountedAtThePress();
    void tenDimesAreNotRounded();
};

namespace {

} // namespace

void TrayTest::pressTakesOnePiece_data()
{
    // The columns must be added before the first row, and their names and types must match the
    // QFETCH lines of pressTakesOnePiece.
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPoint>("offset");  // a point of the picture that no other picture covers
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("note");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QSize>("carriedSize");

    // The label goes through fromUtf8 because the euro sign is not Latin-1; the picture name and
    // tag are plain ASCII.
    auto row = [](const char* name, QPoint offset, double total, const char* label, bool note, const char* tag,
                  QSize size) {
        QTest::newRow(name) << QString::fromLatin1(name) << offset << total << QString::fromUtf8(label) << note
                            << QString::fromLatin1(tag) << size;
    };
    // The totals are the doubles nearest the decimal values, as a sum from 0 leaves them.
    row("Cent1", {20, 30}, 0.01, "0,01 €", false, "_1C", {55, 53});
    row("Cent2", {28, 29}, 0.02, "0,02 €", false, "_2C", {56, 58});
    row("Cent5", {34, 34}, 0.05, "0,05 €", false, "_5C", {68, 68});
    row("Cent10", {31, 32}, 0.1, "0,1 €", false, "_10C", {62, 64});
    row("Cent20", {29, 30}, 0.2, "0,2 €", false, "_20C", {58, 61});
    row("Cent50", {37, 37}, 0.5, "0,5 €", false, "_50C", {74, 75});
    row("Euro1", {37, 39}, 1, "1 €", false, "_1E", {75, 78});
    row("Euro2", {39, 41}, 2, "2 €", false, "_2E", {79, 82});
    // The stretched notes are carried at their pictures' own size.
    row("Euro5", {51, 92}, 5, "5 €", true, "_5E", {102, 198});
    row("Euro10", {49, 92}, 10, "10 €", true, "_10E", {98, 186});
    row("Euro20", {50, 92}, 20, "20 €", true, "_20E", {101, 186});
    row("Euro50", {50, 92}, 50, "50 €", true, "_50E", {101, 184});
    row("Euro100", {51, 91}, 100, "100 €", true, "_100E", {102, 182});
    // The notes in front cover the left part of this one and of Euro500, so their offsets lie
    // further right, at 70 and 80 instead of the 49 to 51 of the other notes. A point near the
    // middle could press the note in front.
    row("Euro200", {70, 94}, 200, "200 €", true, "_200E", {101, 188});
    row("Euro500", {80, 99}, 500, "500 €", true, "_500E", {102, 199});
}

void TrayTest::pressTakesOnePiece()
{
    QFETCH(QString, picture);
    QFETCH(QPoint, offset);
    QFETCH(double, total);
    QFETCH(QString, label);
    QFETCH(bool, note);
    QFETCH(QString, tag);
    QFETCH(QSize, carriedSize);

    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    ImageControl* tray = pictureNamed(f, picture);
    // Remembered before the press, so that the last check of the test notices a tray picture that
    // was itself dragged along.
    const QRect trayPlace = tray->geometry();

    const QPoint press = at(tray, offset);
    mousePressAt(&f, press);
    // Checked before any release: the value has to count at the press, not at the drop.
    QCOMPARE(exact(trainer.BetragInHand), exact(total));
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), label);
    auto* schieber = control<ImageControl>(f, "Geldschieber");
    QVERIFY(schieber->isVisible());
    // The copy starts at the tray picture's corner but takes its size from the table, so a
    // stretched tray picture does not pass its own size on.
    QCOMPARE(schieber->geometry(), QRect(trayPlace.topLeft(), carriedSize));
    QCOMPARE(schieber->picture(), tray->picture());
    QCOMPARE(trainer.IstSchein, note);
    QCOMPARE(trainer.GeldKennung, tag);
    QCOMPARE(trainer.StartX, press.x());
    QCOMPARE(trainer.StartY, press.y());
    // The press is in screen pixels while trayPlace is in window pixels, so the grip includes the
    // window's position on the screen. With the window's client area at x = 100 and an offset of
    // 20, GriffX is 120, not 20; a later pointer x minus 120 gives the picture's left edge
    // directly in window pixels.
    QCOMPARE(trainer.GriffX, press.x() - trayPlace.left());
    QCOMPARE(trainer.GriffY, press.y() - trayPlace.top());
    QVERIFY(trainer.SchiebenAktiv);

    // Let go without moving: the release reaches the carried copy, which drops the piece.
    {
        // The scope keeps the shortened pauses to the release and the drop it starts.
        FastPauses fast(f);
        mouseReleaseAt(&f, press);
    }
    settle();
    QVERIFY(!schieber->isVisible());
    QVERIFY(!trainer.SchieberBewegt);
    const QList<ImageControl*> hand = handPictures(f);
    QCOMPARE(hand.size(), 1);
    // The first picture in an empty hand gets the number 0, followed by the tag: Cent1 becomes
    // img0_1C.
    QCOMPARE(hand.first()->objectName(), QStringLiteral("img0") + tag);
    QCOMPARE(hand.first()->size(), carriedSize);
    // The same total as after the press: a drop that added the value again would make 10 of the 5
    // euro note.
    QCOMPARE(exact(trainer.BetragInHand), exact(total));
    QCOMPARE(tray->geometry(), trayPlace);
}

void TrayTest::otherButtonsTakeNothing_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TrayTest::otherButtonsTakeNothing()
{
    QFETCH(Qt::MouseButton, button);
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    // Read from the window instead of written out here, so the test relies only on the caption
    // staying unchanged, not on its starting text.
    const QString labelBefore = inHandLabel->caption();

    const QPoint press = at(control<ImageControl>(f, "Euro20"), {50, 90});
    mousePressAt(&f, press, button);
    mouseReleaseAt(&f, press, button);
    settle();
    QVERIFY(!control<ImageControl>(f, "Geldschieber")->isVisible());
    QVERIFY(!trainer.SchiebenAktiv);
    QCOMPARE(exact(trainer.BetragInHand), exact(0.0));
    QCOMPARE(inHandLabel->caption(), labelBefore);
    QVERIFY(handPictures(f).isEmpty());
}

void TrayTest::overlappingNotes_data()
{
    // Points are in window pixels, since the test is about which note lies in front there and not
    // about one picture's own coordinates.
    QTest::addColumn<QPoint>("client");
    QTest::addColumn<QString>("tag");
    // Euro100 lies in front of Euro200, which lies in front of Euro500.
    QTest::newRow("100 over 200") << QPoint(590, 300) << "_100E";
    QTest::newRow("strip of 200") << QPoint(630, 300) << "_200E";
    QTest::newRow("200 over 500") << QPoint(650, 300) << "_200E";
    QTest::newRow("strip of 500") << QPoint(690, 300) << "_500E";
    // At height 300 the columns 630 and 650 both belong to Euro200; at 418, column 640 between
    // them reaches Euro500, because the 200 note ends higher up.
    QTest::newRow("foot of 500 below 200") << QPoint(640, 418) << "_500E";
}

void TrayTest::overlappingNotes()
{
    QFETCH(QPoint, client);
    QFETCH(QString, tag);
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QPoint press = f.mapToGlobal(client);
    mousePressAt(&f, press);
    QCOMPARE(trainer.GeldKennung, tag);
    // The release and the settling finish the gesture, so no half-done drag is left when the forms
    // go away.
    mouseReleaseAt(&f, press);
    settle();
}

void TrayTest::valueIsCountedAtThePress()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    auto* euro20 = control<ImageControl>(f, "Euro20");
    const QPoint press = at(euro20, {40, 60});
    mousePressAt(&f, press);
    auto* inHandLabel = control<TextLabel>(f, "BetragInHandLabel");
    // The carried note still lies over the tray and the hand is empty.
    QCOMPARE(inHandLabel->caption(), QStringLiteral("20 €"));
    QCOMPARE(control<ImageControl>(f, "Geldschieber")->pos(), euro20->pos());
    QVERIFY(handPictures(f).isEmpty());
    // Carries the note to the point where it is let go, to show that moving alone leaves the label
    // as it was.
    movePath(&f, press, f.mapToGlobal(QPoint(250, 560)));
    QCOMPARE(inHandLabel->caption(), QStringLiteral("20 €"));
    mouseReleaseAt(&f, f.mapToGlobal(QPoint(250, 560)));
    settle();
    QCOMPARE(exact(trainer.BetragInHand), exact(20.0));
    QCOMPARE(handPictures(f).size(), 1);
}

// Guards the running total against being rounded to whole cents. Adding the double 0.1 four times
// in plain double arithmetic gives exactly 0.4, yet the test expects the next double below it.
// That fits a sum that adds 0.1 in a wider type and rounds to double after each step, so replacing
// the type of the piece values or of the addition can fail this test.
void TrayTest::tenDimesAreNotRounded()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    for (int press = 1; press <= 10; ++press) {
        QVERIFY(clickPiece(f, control<ImageControl>(f, "Cent10"), {30, 30}));
        if (press == 4) {
            QCOMPARE(exact(trainer.BetragInHand), exact(std::nextafter(0.4, 0.0)));
            QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("0,4 €"));
        }
    }
    // Ten steps end one double below 1. The next line states the same value as a neighbour of 1,
    // and the label still reads 1 €, so rounding belongs to the text and not to the total.
    QCOMPARE(exact(trainer.BetragInHand), exact(0.9999999999999999));
    QCOMPARE(exact(trainer.BetragInHand), exact(std::nextafter(1.0, 0.0)));
    QCOMPARE(control<TextLabel>(f, "BetragInHandLabel")->caption(), QStringLiteral("1 €"));
    QCOMPARE(handPictures(f).size(), 10);
}

QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
