// Guards where the learning aid stands on a real desktop (Xvfb with openbox, the screen size from run.sh): opened with F2 beside the trainer, following it when it is dragged by its title bar, maximised and restored, never over the trainer's title bar, the amounts, the tray, the hand or the check button (on the screen's pixels), F2 never closing an aid out of sight and its focus frame on its control; and the help window that F1 opens from the maximised view whole on the screen.

#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "support/uitest.h"
#include "xinput.h"

#include <QFocusFrame>
#include <QSet>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QWindow>

using namespace quobel::test;

namespace {

constexpr unsigned long kF2 = 0xffbf;  // XK_F2
constexpr unsigned long kTab = 0xff09;  // XK_Tab
constexpr unsigned long kF1 = 0xffbe;  // XK_F1
constexpr unsigned long kSpace = 0x20;  // XK_space

// Generous: on a busy two-core machine the window manager may take seconds to answer.
bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 15000);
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
    void focusFrameOnItsControl();
    void helpWindowFromTheMaximisedViewOnTheScreen();

private:
    // What the aid must never cover, and that it stands on the screen.
    void checkClear(TMainForm& f, const QWidget& aid, const char* when);

    XInput x_;
};

void AidPlacementTest::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
    QVERIFY2(x_.ok(), "the X test extension is missing");
}

void AidPlacementTest::checkClear(TMainForm& f, const QWidget& aid, const char* when)
{
    const QRect frame = aid.frameGeometry();
    const QRect screen = f.screen()->availableGeometry();
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1: %2 off the screen %3").arg(when, text(frame), text(screen))));
    QVERIFY2(aid.windowHandle()->isExposed(), when);
    // The amounts, the hand, the check button and the tray come first; the help panel and the
    // logo of the maximised view after them may be given up.
    const QList<QRect> parts = f.snapshot().keepInSight.mid(0, 5);
    for (const QRect& part : parts)
        QVERIFY2(!frame.intersects(part), qPrintable(QStringLiteral("%1: the aid %2 covers %3").arg(when, text(frame), text(part))));
    // The trainer's title-bar buttons (openbox draws them at the right end, each as wide as the
    // title bar is high).
    const QRect trainer = f.frameGeometry();
    const int titleHeight = f.mapToGlobal(QPoint(0, 0)).y() - trainer.y();
    const QRect buttons(trainer.right() + 1 - 3 * titleHeight, trainer.y(), 3 * titleHeight, titleHeight);
    QVERIFY2(!frame.intersects(buttons), qPrintable(QStringLiteral("%1: the aid %2 covers the trainer's close button %3").arg(when, text(frame), text(buttons))));

    // What the screen shows where the parts are is what the trainer draws there: no pixel of
    // another window lies over them.
    const QImage shown = f.screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("QUOBEL_PLACEMENT_SHOTS"))
        shown.save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("QUOBEL_PLACEMENT_SHOTS"), QString::fromLatin1(when).replace(QLatin1Char(' '), QLatin1Char('-'))));
    for (const QRect& part : parts) {
        int differing = 0;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x) {
                const QPoint local = QPoint(x, y) - f.mapToGlobal(QPoint(0, 0));
                const QPoint onScreen = QPoint(x, y) - f.screen()->geometry().topLeft();
                if (drawn.rect().contains(local) && shown.rect().contains(onScreen)
                    && shown.pixel(onScreen) != drawn.pixel(local))
                    ++differing;
            }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1: %2 pixels of %3 differ on the screen (the aid at %4)")
                                                .arg(when).arg(differing).arg(text(part), text(frame))));
    }
    if (qEnvironmentVariableIsSet("QUOBEL_PLACEMENT_LOG")) {
        QStringList list;
        for (const QRect& part : f.snapshot().keepInSight)
            list << text(part);
        qInfo("%s: trainer %s, aid %s, parts %s", when, qPrintable(text(trainer)), qPrintable(text(frame)), qPrintable(list.join(QStringLiteral("; "))));
    }
}

void AidPlacementTest::besideTheTrainerWhereverItGoes()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    if (!QTest::qWaitForWindowActive(f.windowHandle()))
        qWarning("the window manager did not activate the trainer");
    settle(200);
    quobel::LearningAid& aid = *quobel::test::additionOf<quobel::LearningAid>(f);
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
    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    QVERIFY2(waitFor([&] { return f.isMaximized() && helpPanel->isVisible(); }), "the trainer was not maximised");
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
    QVERIFY2(waitFor([&] { return !f.isMaximized() && !helpPanel->isVisible(); }), "the trainer was not restored");
    settle(600);
    checkClear(f, *aid.window(), "restored");
    if (roomBeside())
        QVERIFY2(!aid.window()->frameGeometry().intersects(f.frameGeometry()), "beside the restored trainer");
}

void AidPlacementTest::focusFrameOnItsControl()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    if (!QTest::qWaitForWindowActive(f.windowHandle()))
        qWarning("the window manager did not activate the trainer");
    settle(200);
    quobel::LearningAid& aid = *quobel::test::additionOf<quobel::LearningAid>(f);
    // A check of the empty hand, clicked and answered: "Zeig mir das richtige Geld" has
    // something to show.
    const auto box = answerNextModal(pressKey(Qt::Key_Return));
    auto* pruefen = control<BitBtn>(f, "PruefenBtn");
    x_.moveTo(pruefen->mapToGlobal(pruefen->rect().center()));
    settle(50);
    x_.click();
    QVERIFY2(waitFor([&] { return box->answered; }), "the check asked nothing");
    settle(200);
    x_.key(kF2);
    QVERIFY2(waitFor([&] { return aid.isOpen() && aid.window()->windowHandle()->isExposed(); }), "F2 did not open the aid");
    auto& window = *static_cast<quobel::LearningAidWindow*>(aid.window());
    window.takeFocus();
    QVERIFY2(waitFor([&] { return window.isActiveWindow(); }), "the aid did not take the keyboard");
    // The frame around the control with the focus, or on its edge, as the screen shows it.
    const auto frameOnFocus = [&]() -> QString {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("no focus");
        const QRect control(focus->mapToGlobal(QPoint(0, 0)), focus->size());
        for (const QFocusFrame* frame : window.findChildren<QFocusFrame*>()) {
            const QRect drawn(frame->mapToGlobal(QPoint(0, 0)), frame->size());
            if (frame->isVisible() && (!drawn.contains(control) || !control.adjusted(-3, -3, 3, 3).contains(drawn)))
                return QStringLiteral("%1: frame %2, control %3").arg(focus->objectName(), text(drawn), text(control));
        }
        return QString();
    };
    QSet<QWidget*> seen;
    bool toggled = false;
    for (int step = 0; step < 40 && !seen.contains(QApplication::focusWidget()); ++step) {
        seen.insert(QApplication::focusWidget());
        settle(30);
        QVERIFY2(waitFor([&] { return frameOnFocus().isEmpty(); }), qPrintable(frameOnFocus()));
        if (QApplication::focusWidget() == control<QPushButton>(window, "showMoneyButton")) {
            // Toggled off, on and off, and on again for the controls after it: the pieces come
            // and go below it, the aid scrolls.
            for (const bool shown : {true, false, true}) {
                x_.key(kSpace);
                QVERIFY2(waitFor([&] { return control<QWidget>(window, "rightMoney")->isVisible() == shown; }),
                         "the button did not toggle");
                settle(100);
                QVERIFY2(waitFor([&] { return frameOnFocus().isEmpty(); }), qPrintable(frameOnFocus()));
            }
            toggled = true;
        }
        QWidget* before = QApplication::focusWidget();
        x_.key(kTab);
        QVERIFY2(waitFor([&] { return QApplication::focusWidget() != before; }), "Tab did not move the keyboard");
    }
    QVERIFY2(toggled, "Tab never reached \"Zeig mir das richtige Geld\"");
}

void AidPlacementTest::helpWindowFromTheMaximisedViewOnTheScreen()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    const QRect screen = f.screen()->availableGeometry();
    // F1 restores the maximised view and opens the help beside it while the window manager is
    // still at work: tried a few times, as the learner would.
    for (int attempt = 0; attempt < 3; ++attempt) {
        f.showMaximized();
        QVERIFY2(waitFor([&] { return f.isMaximized() && control<QTextEdit>(f, "RichEdit1")->isVisible(); }), "the trainer was not maximised");
        f.activateWindow();
        QVERIFY2(waitFor([&] { return f.isActiveWindow(); }), "the trainer did not get the keyboard");
        settle(100);
        x_.key(kF1);
        QWidget* help = nullptr;
        QVERIFY2(waitFor([&] {
                     help = f.findChild<QWidget*>(QStringLiteral("HilfeFenster"));
                     return help && help->isVisible() && help->windowHandle()->isExposed();
                 }),
                 "F1 did not open the help window");
        // Once the window manager has framed it, and still after the trainer is restored.
        const bool restored = waitFor([&] { return !f.isMaximized(); });
        const bool framed = waitFor([&] { return help->frameGeometry() != help->geometry(); });
        QVERIFY2(restored && framed, qPrintable(QStringLiteral("try %1: the trainer %2, the help window %3")
                                                    .arg(attempt + 1)
                                                    .arg(restored ? QStringLiteral("restored") : QStringLiteral("still maximised"),
                                                         framed ? QStringLiteral("framed") : QStringLiteral("not framed"))));
        settle(400);
        QVERIFY2(screen.contains(help->frameGeometry()),
                 qPrintable(QStringLiteral("try %1: the help window %2 is not whole on the screen %3")
                                .arg(attempt + 1).arg(text(help->frameGeometry()), text(screen))));
        help->close();
        QVERIFY(waitFor([&] { return !help->isVisible(); }));
    }
}

QTEST_MAIN(AidPlacementTest)
#include "tst_aidplacement.moc"
