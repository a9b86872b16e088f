// Guards carrying on a real X server with a window manager: quick and steady drags through the real pointer, the hand total against the money in sight, maximising through the title bar.

#include "app/trainerstate.h"
#include "money/moneytest.h"
#include "support/uitest.h"
#include "xinput.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QWindow>

using namespace quobel::test;
using quobel::trainer;

class RealDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void quickAndSteadyDrags();
    void fiveExercisesWithQuickDrags();
    void checkWithTheKeyboardDuringACarry();
    void maximiseAndRestoreThroughTheWindowManager();

private:
    XInput x_;
};

namespace {

// Lets the window system and the program catch up with injected input for ms milliseconds.
void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (t.elapsed() < ms);
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

enum class Pace { Quick, Steady };

// What a reader of the window can say is wrong with the money, or an empty text.
QString moneyFault(const TMainForm& f)
{
    if (centsInSight(f) != centsCounted())
        return QStringLiteral("total %1 ct, in sight %2 ct").arg(centsCounted()).arg(centsInSight(f));
    const QRect hand = f.Hand->geometry();
    for (const ImageControl* picture : handPictures(f))
        if (!picture->geometry().intersects(hand))
            return QStringLiteral("%1 lies outside the hand at %2,%3")
                .arg(picture->objectName())
                .arg(picture->x())
                .arg(picture->y());
    if (f.Geldschieber->isVisible() && !trainer.SchiebenAktiv)
        return QStringLiteral("a carried copy is left lying");
    return {};
}

// Shows the trainer and waits until the window manager has placed and activated it.
TMainForm& showOnTheDesktop(Forms& forms)
{
    forms.show();
    if (!QTest::qWaitForWindowActive(forms.main->windowHandle()))
        qWarning("the window manager did not activate the trainer");
    spin(200);
    return *forms.main;
}

bool dropFinished(const TMainForm& f)
{
    return !trainer.SchiebenAktiv && !f.MachPause1->isWaiting() && !f.Geldschieber->isVisible();
}

} // namespace

void RealDesktopTest::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
    QVERIFY2(x_.ok(), "the X test extension is missing");
}

// Carries a piece from the tray picture (pressed at `offset`) to the client point `to`, at the
// given pace, and lets go there. Returns once the drop has ended.
static void drag(XInput& x, TMainForm& f, ImageControl* tray, QPoint offset, QPoint to, Pace pace)
{
    const QPoint from = tray->mapToGlobal(offset);
    const QPoint target = f.mapToGlobal(to);
    x.moveTo(from);
    spin(30);
    x.press();
    const QPoint way = target - from;
    if (pace == Pace::Quick) {
        // A child's flick: a handful of moves 40 to 60 pixels apart, a few milliseconds
        // between them, while the program is still busy with the press; then the release.
        const int steps = std::max(2, (std::max(std::abs(way.x()), std::abs(way.y())) + 49) / 50);
        for (int i = 1; i <= steps; ++i) {
            QThread::msleep(4);
            x.moveTo(from + way * i / steps);
        }
        x.release();
    } else {
        spin(20);
        for (int i = 1; i <= 30; ++i) {
            x.moveTo(from + way * i / 30);
            spin(8);
        }
        x.release();
    }
    QVERIFY2(waitFor([&] { return dropFinished(f) && trainer.HandBilder; }), "the drop did not end");
    spin(20);
}

void RealDesktopTest::quickAndSteadyDrags()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);

    struct Step {
        const char* piece;
        QPoint to;
        Pace pace;
    };
    const Step steps[] = {
        {"Cent10", {120, 560}, Pace::Quick},  {"Cent20", {220, 580}, Pace::Quick},
        {"Euro1", {320, 560}, Pace::Quick},   {"Euro5", {150, 520}, Pace::Quick},
        {"Euro200", {380, 520}, Pace::Quick}, {"Cent1", {420, 600}, Pace::Quick},
        {"Cent5", {60, 600}, Pace::Steady},   {"Euro10", {260, 500}, Pace::Steady},
        {"Euro2", {470, 640}, Pace::Steady},  {"Cent50", {200, 620}, Pace::Quick},
    };
    int inHand = 0;
    for (const Step& step : steps) {
        ImageControl* tray = pictureNamed(f, QString::fromLatin1(step.piece));
        drag(x_, f, tray, tray->rect().center(), step.to, step.pace);
        ++inHand;
        QCOMPARE(handPictures(f).size(), inHand);
        QCOMPARE(moneyFault(f), QString());
        // The pointer is back on the tray picture the piece came from.
        QVERIFY(tray->geometry().contains(f.mapFromGlobal(x_.pointer())));
    }

    // Across the pieces already in the hand, from one side to the other.
    drag(x_, f, f.Cent2, {28, 29}, {560, 600}, Pace::Quick);
    drag(x_, f, f.Euro20, {50, 90}, {10, 650}, Pace::Steady);
    inHand += 2;
    QCOMPARE(handPictures(f).size(), inHand);
    QCOMPARE(moneyFault(f), QString());

    // Let go below the window, off the program: the piece still reaches the hand.
    drag(x_, f, f.Cent20, {29, 30}, {250, f.height() + 60}, Pace::Steady);
    drag(x_, f, f.Euro50, {50, 92}, {300, f.height() + 80}, Pace::Quick);
    inHand += 2;
    QCOMPARE(handPictures(f).size(), inHand);
    QCOMPARE(moneyFault(f), QString());

    // A right click takes the last piece out again.
    ImageControl* last = handPictures(f).last();
    const QString lastName = last->objectName();
    x_.moveTo(last->mapToGlobal(last->rect().center()));
    spin(30);
    x_.click(3);
    QVERIFY(waitFor([&] { return !f.handPicture(lastName); }));
    spin(20);
    --inHand;
    QCOMPARE(handPictures(f).size(), inHand);
    QCOMPARE(moneyFault(f), QString());

    // A coin dragged within the hand up onto the tray is pulled back toward the hand.
    ImageControl* coin = f.handPicture(trainer.HandBilder->value(1));
    QVERIFY(coin);
    const QPoint grab = coin->mapToGlobal(QPoint(20, 20));
    x_.moveTo(grab);
    spin(30);
    x_.press();
    for (int i = 1; i <= 6; ++i) {
        QThread::msleep(4);
        x_.moveTo(grab + QPoint(0, -45 * i));
    }
    spin(50);
    x_.release();
    QVERIFY(waitFor([&] { return !trainer.ZiehenAktiv; }));
    spin(100);
    QVERIFY2(coin->y() >= f.Hand->y() - 50, qPrintable(QStringLiteral("coin left at Top %1").arg(coin->y())));
    QCOMPARE(moneyFault(f), QString());
}

void RealDesktopTest::fiveExercisesWithQuickDrags()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);

    const char* pieces[] = {"Cent10", "Cent20", "Cent50", "Euro1", "Euro2", "Cent5", "Euro5", "Cent2"};
    int next = 0;
    for (int exercise = 0; exercise < 5; ++exercise) {
        for (int i = 0; i < 4; ++i) {
            ImageControl* tray = pictureNamed(f, QString::fromLatin1(pieces[next++ % 8]));
            drag(x_, f, tray, tray->rect().center(), {80 + 110 * i, 540 + 30 * (i % 2)}, Pace::Quick);
            QCOMPARE(handPictures(f).size(), i + 1);
            QCOMPARE(moneyFault(f), QString());
        }
        // On to the next exercise with "Neue Übung".
        x_.moveTo(globalPointOf(f.NeuBitBtn));
        spin(30);
        x_.click();
        QVERIFY(waitFor([&] { return handPictures(f).isEmpty() && centsCounted() == 0; }));
        spin(20);
        QCOMPARE(moneyFault(f), QString());
    }
}

void RealDesktopTest::checkWithTheKeyboardDuringACarry()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    QVERIFY(f.PruefenBtn->hasFocus());

    // Halfway through a carry, Space checks the change; the box that follows takes the
    // mouse from the carried coin, and Return answers it. Whatever the verdict, Return leads
    // to the next exercise, which puts the coin back on the tray.
    const QPoint from = f.Cent50->mapToGlobal(QPoint(37, 37));
    x_.moveTo(from);
    spin(30);
    x_.press();
    for (int i = 1; i <= 4; ++i) {
        QThread::msleep(4);
        x_.moveTo(from + QPoint(-40 * i, 45 * i));
    }
    spin(50);
    QVERIFY(f.Geldschieber->isVisible());
    QCOMPARE(centsCounted(), 50);
    constexpr unsigned long kSpace = 0x20;
    constexpr unsigned long kReturn = 0xff0d;
    // The box runs its own event loop inside the check: it is answered from there.
    auto box = answerNextModal([this](QWidget*) {
        spin(100);
        x_.key(kReturn);
    });
    x_.key(kSpace);
    const bool answered = waitFor([&] { return box->answered && !QApplication::activeModalWidget(); }, 5000);
    if (!answered)
        x_.release();
    QVERIFY2(answered, "no box came, or it stayed");
    spin(100);
    QCOMPARE(trainer.AnzahlUebungen, 1);
    QVERIFY(!f.Geldschieber->isVisible());
    QCOMPARE(centsCounted(), 0);
    QCOMPARE(moneyFault(f), QString());

    // The button's release finds nothing to drop, and the mouse works as before.
    x_.release();
    spin(100);
    QVERIFY(handPictures(f).isEmpty());
    drag(x_, f, f.Euro2, {39, 41}, {200, 560}, Pace::Quick);
    QCOMPARE(handPictures(f).size(), 1);
    QCOMPARE(centsCounted(), 200);
    QCOMPARE(moneyFault(f), QString());
}

void RealDesktopTest::maximiseAndRestoreThroughTheWindowManager()
{
    Forms forms;
    TMainForm& f = showOnTheDesktop(forms);
    QVERIFY(!f.RichEdit1->isVisible());

    // The title bar as the window manager draws it: a double-click on its middle, or a click
    // on the maximise button, the second of the three at its right end in openbox's theme.
    auto titleBar = [&] {
        const QRect frame = f.frameGeometry();
        const int titleHeight = f.mapToGlobal(QPoint(0, 0)).y() - frame.y();
        return std::pair(frame, titleHeight);
    };
    auto doubleClickTitle = [&] {
        const auto [frame, titleHeight] = titleBar();
        QVERIFY2(titleHeight > 5, "the window has no title bar");
        x_.moveTo(QPoint(frame.x() + frame.width() / 3, frame.y() + titleHeight / 2));
        spin(50);
        x_.click();
        QThread::msleep(40);
        x_.click();
    };
    auto clickMaximiseButton = [&] {
        const auto [frame, titleHeight] = titleBar();
        QVERIFY2(titleHeight > 5, "the window has no title bar");
        x_.moveTo(QPoint(frame.right() - 28, frame.y() + titleHeight / 2));
        spin(50);
        x_.click();
    };

    for (const bool button : {false, true}) {
        if (button)
            clickMaximiseButton();
        else
            doubleClickTitle();
        QVERIFY2(waitFor([&] { return f.isMaximized() && f.RichEdit1->isVisible() && !f.MachPause1->isWaiting(); },
                         5000),
                 "maximising did not show the help panel");
        QVERIFY(f.LogoImage->isVisible());
        QVERIFY(f.RichEdit1->document()->toPlainText().contains(QStringLiteral("Wechselgeld")));
        QCOMPARE(f.RichEdit1->x(), f.Memo1->x() + f.Memo1->width());
        spin(100);

        if (button)
            clickMaximiseButton();
        else
            doubleClickTitle();
        QVERIFY2(waitFor([&] { return !f.isMaximized() && !f.RichEdit1->isVisible(); }, 5000),
                 "restoring did not hide the help panel");
        spin(300);
        QVERIFY(!f.LogoImage->isVisible());
        QCOMPARE(f.size(), QSize(726, 728));
    }
}

QTEST_MAIN(RealDesktopTest)
#include "tst_realdesktop.moc"
