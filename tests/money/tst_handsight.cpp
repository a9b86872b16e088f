// Guards that every piece lies in sight in the hand: let go anywhere in or around the window, dropped or dragged, alone or among others, and in full hands of every level, each piece lies on the visible hand under no control, its value showing on the screen, and the total counts exactly those pieces.

#include "app/einstellp.h"
#include "app/trainerstate.h"
#include "exercise/random.h"
#include "money/denominations.h"
#include "moneytest.h"
#include "support/uitest.h"

#include <QTest>

#include <cmath>

using namespace quobel::test;
using quobel::trainer;

class HandSightTest : public QObject {
    Q_OBJECT

private slots:
    void letGoAllAroundTheWindow_data();
    void letGoAllAroundTheWindow();
    void fullHandsOfEveryLevel_data();
    void fullHandsOfEveryLevel();
};

namespace {

// Client points all around the window: beside it, over the title bar, the tray, the hand, the
// check button, the statistics line, and below it.
QList<QPoint> pointsAround()
{
    QList<QPoint> points;
    for (const int x : {-150, 40, 560, 700, 1200})
        for (const int y : {-40, 300, 520, 665, 715, 900})
            points << QPoint(x, y);
    return points;
}

} // namespace

void HandSightTest::letGoAllAroundTheWindow_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<bool>("dragInHand");  // dropped from the tray, or dragged from the hand
    QTest::newRow("coin dropped") << "Euro1" << false;
    QTest::newRow("note dropped") << "Euro10" << false;
    QTest::newRow("coin dragged in the hand") << "Cent20" << true;
    QTest::newRow("note dragged in the hand") << "Euro100" << true;
}

void HandSightTest::letGoAllAroundTheWindow()
{
    QFETCH(QString, piece);
    QFETCH(bool, dragInHand);
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    FastPauses fast(f);
    ImageControl* tray = pictureNamed(f, piece);
    const QPoint grab = tray->rect().center();

    for (const QPoint to : pointsAround()) {
        // Two pieces in the hand already, where the piece may fall on them.
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "NeuBitBtn")));
        settle();
        QVERIFY(dropPiece(f, control<ImageControl>(f, "Euro5"), {51, 92}, f.mapToGlobal(QPoint(200, 520))));
        QVERIFY(dropPiece(f, control<ImageControl>(f, "Cent50"), {37, 37}, f.mapToGlobal(QPoint(300, 600))));
        const QPoint release = f.mapToGlobal(to);
        if (!dragInHand) {
            QVERIFY(dropPiece(f, tray, grab, release));
        } else {
            ImageControl* picture = dropPiece(f, tray, grab, f.mapToGlobal(QPoint(100, 560)));
            QVERIFY(picture);
            const QPoint press = at(picture, picture->rect().center());
            mousePressAt(&f, press);
            movePath(&f, press, release, 30);
            mouseReleaseAt(&f, release);
            settle(30);  // the corrections' synthesised presses and releases
        }
        QCOMPARE(handPictures(f).size(), 3);
        QVERIFY2(moneyFault(f).isEmpty(),
                 qPrintable(QStringLiteral("let go at %1,%2: %3").arg(to.x()).arg(to.y()).arg(moneyFault(f))));
    }
}

void HandSightTest::fullHandsOfEveryLevel_data()
{
    QTest::addColumn<int>("level");
    for (int level = 1; level <= 6; ++level)
        QTest::addRow("level %d", level) << level;
}

void HandSightTest::fullHandsOfEveryLevel()
{
    QFETCH(int, level);
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    FastPauses fast(f);
    forms.dialog->checkLevel(level);
    quobel::Random where(static_cast<std::uint32_t>(level) * 7919u);

    for (int exercise = 0; exercise < 3; ++exercise) {
        mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "NeuBitBtn")));
        settle();
        // The change in the fewest pieces, then three pieces more: a full hand.
        long long cents = std::llround((trainer.KundeGibtBetrag - trainer.Rechnungsbetrag) * 100);
        QList<std::size_t> rows;
        for (std::size_t row = 15; row-- > 0;)
            for (const long long value = std::llround(quobel::Geldstuecke[row].Wert * 100); cents >= value;
                 cents -= value)
                rows << row;
        for (int extra = 0; extra < 3; ++extra)
            rows << where.below(15);
        for (const std::size_t row : rows) {
            ImageControl* tray = f.trayPictures()[row];
            const QPoint release(static_cast<int>(where.below(800)) - 40, static_cast<int>(where.below(500)) + 300);
            QVERIFY(dropPiece(f, tray, tray->rect().center() / 2, f.mapToGlobal(release)));
        }
        QCOMPARE(handPictures(f).size(), rows.size());
        QCOMPARE(moneyFault(f), QString());
    }
}

QTEST_MAIN(HandSightTest)
#include "tst_handsight.moc"
