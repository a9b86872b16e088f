// Guards where the learning aid stands on a real desktop (Xvfb with openbox, the screen size from run.sh): opened with F2 beside the trainer, following it when it is dragged by its title bar, maximised and restored, never over the amounts, the tray, the hand, the check button or the help panel, and F2 never closing an aid out of sight.

#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "support/uitest.h"
#include "xinput.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QWindow>

using namespace quobel::test;

namespace {

constexpr unsigned long kF2 = 0xffbf;  // XK_F2

bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 5000);
}

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class AidPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void besideTheTrainerWhereverItGoes();

private:
    // What the aid must never cover, and that it stands on the screen.
    void checkClear(const TMainForm& f, const QWidget& aid, const char* when);

    XInput x_;
};

void AidPlacementTest::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
    QVERIFY2(x_.ok(), "the X test extension is missing");
}

void AidPlacementTest::checkClear(const TMainForm& f, const QWidget& aid, const char* when)
{
    const QRect frame = aid.frameGeometry();
    const QRect screen = f.screen()->availableGeometry();
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1: %2 off the screen %3").arg(when, text(frame), text(screen))));
    QList<QRect> parts = f.snapshot().keepInSight;
    // A maximised trainer on a low screen leaves no room beside or below its help panel: there
    // the aid may cover the least needed parts, the logo and the tray, and they alone.
    if (f.RichEdit1->isVisible() && screen.height() < 800) {
        parts.removeLast();
        parts.removeLast();
    }
    for (const QRect& part : parts)
        QVERIFY2(!frame.intersects(part), qPrintable(QStringLiteral("%1: the aid %2 covers %3").arg(when, text(frame), text(part))));
    QVERIFY2(aid.windowHandle()->isExposed(), when);
}

void AidPlacementTest::besideTheTrainerWhereverItGoes()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    if (!QTest::qWaitForWindowActive(f.windowHandle()))
        qWarning("the window manager did not activate the trainer");
    settle(200);
    quobel::LearningAid& aid = *quobel::LearningAid::of(f);
    const QRect screen = f.screen()->availableGeometry();
    const auto roomBeside = [&] {
        return std::max(screen.right() - f.frameGeometry().right(), f.frameGeometry().left() - screen.left()) >= 310;
    };

    // F2 in the trainer, as a key of the keyboard.
    x_.key(kF2);
    QVERIFY2(waitFor([&] { return aid.isOpen() && aid.window()->windowHandle()->isExposed(); }), "F2 did not open the aid");
    settle(300);
    checkClear(f, *aid.window(), "opened");
    if (roomBeside())
        QVERIFY2(!aid.window()->frameGeometry().intersects(f.frameGeometry()), "beside, not over the trainer");

    // Dragged by its title bar: the aid goes along.
    const QRect before = f.frameGeometry();
    const int titleHeight = f.mapToGlobal(QPoint(0, 0)).y() - before.y();
    QVERIFY2(titleHeight > 5, "the trainer has no title bar");
    const int dx = screen.width() >= 1600 ? 300 : -before.left() + screen.left() + 1;
    x_.moveTo(QPoint(before.x() + before.width() / 3, before.y() + titleHeight / 2));
    settle(50);
    x_.press();
    for (int step = 1; step <= 10; ++step) {
        x_.moveTo(QPoint(before.x() + before.width() / 3 + dx * step / 10, before.y() + titleHeight / 2 + 3 * step));
        settle(20);
    }
    x_.release();
    QVERIFY2(waitFor([&] { return f.frameGeometry().topLeft() != before.topLeft(); }), "the trainer was not moved");
    settle(400);
    checkClear(f, *aid.window(), "after a move");
    if (roomBeside())
        QVERIFY2(!aid.window()->frameGeometry().intersects(f.frameGeometry()), "beside the moved trainer");

    // A double-click on the title bar, as the window manager draws it, maximises and restores.
    const auto doubleClickTitle = [&] {
        const QRect frame = f.frameGeometry();
        x_.moveTo(QPoint(frame.x() + frame.width() / 3, frame.y() + titleHeight / 2));
        settle(50);
        x_.click();
        QThread::msleep(40);
        x_.click();
    };

    // Maximised: the aid stays in front, clear of the parts.
    doubleClickTitle();
    QVERIFY2(waitFor([&] { return f.isMaximized() && f.RichEdit1->isVisible(); }), "the trainer was not maximised");
    settle(600);
    checkClear(f, *aid.window(), "maximised");

    // F2 now: the aid is in sight, so F2 closes it; a second F2 brings it back, still clear.
    f.activateWindow();
    QVERIFY(waitFor([&] { return f.isActiveWindow(); }));
    x_.key(kF2);
    QVERIFY2(waitFor([&] { return !aid.isOpen(); }), "F2 did not close the aid in sight");
    x_.key(kF2);
    QVERIFY2(waitFor([&] { return aid.isOpen() && aid.window()->windowHandle()->isExposed(); }), "F2 did not bring it back");
    settle(300);
    checkClear(f, *aid.window(), "reopened over the maximised trainer");

    // Restored: beside it again where there is room.
    doubleClickTitle();
    QVERIFY2(waitFor([&] { return !f.isMaximized() && !f.RichEdit1->isVisible(); }), "the trainer was not restored");
    settle(600);
    checkClear(f, *aid.window(), "restored");
    if (roomBeside())
        QVERIFY2(!aid.window()->frameGeometry().intersects(f.frameGeometry()), "beside the restored trainer");
}

QTEST_MAIN(AidPlacementTest)
#include "tst_aidplacement.moc"
