// Guards the maximised view on a real screen of a given size (desktop.sh --screen): the help
// text laid out without sideways scrolling, the logo and the statistics line whole and
// readable on the screen, the learning aid off the help panel where the screen has room for
// both (else off the money, and closed again with F2); and the focus frame seen from
// the start. Measured in pictures of the screen, not looked at.

#include "app/trainerstate.h"
#include "components/keyboardaccess.h"
#include "lernhilfe/learningaid.h"
#include "lernhilfe/learningaidwindow.h"
#include "support/uitest.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QWindow>

#include <cmath>

using namespace quobel::test;
using quobel::trainer;

namespace {

// Generous: a loaded machine, a real window manager.
constexpr int kTimeoutMs = 30000;

QImage screenShot()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of pixels of `region` (screen coordinates) that differ clearly between the
// screen and the widget's own picture of itself.
double differing(const QImage& shot, const QRect& region, const QImage& own)
{
    int differ = 0;
    for (int y = 0; y < region.height(); ++y)
        for (int x = 0; x < region.width(); ++x) {
            const QColor a = shot.pixelColor(region.x() + x, region.y() + y);
            const QColor b = own.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                ++differ;
        }
    return region.isEmpty() ? 1.0 : double(differ) / (region.width() * region.height());
}

QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

class ScreensTest : public QObject {
    Q_OBJECT

private slots:
    void focusFrameFromTheStart();
    void maximisedView();
};

void ScreensTest::focusFrameFromTheStart()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QVERIFY2(QTest::qWaitForWindowActive(&f, kTimeoutMs), "the window manager did not activate the trainer");
    auto* pruefen = control<BitBtn>(f, "PruefenBtn");
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(pruefen), kTimeoutMs);
    // The frame is drawn by the next paint; the window manager may still be moving the window.
    const auto framedAt = [pruefen](const QImage& shot) {
        const QRect button = globalRect(pruefen);
        for (const QPoint& p : {QPoint(button.center().x(), button.top() - 2), QPoint(button.center().x(), button.bottom() + 2),
                                QPoint(button.left() - 2, button.center().y()), QPoint(button.right() + 2, button.center().y())})
            if (shot.pixelColor(p) != quobel::kFocusFrameColour)
                return false;
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(framedAt(screenShot()), "no focus frame around \"Geld dem Kunden geben\"", kTimeoutMs);
}

void ScreensTest::maximisedView()
{
    Forms forms;
    forms.show();
    TMainForm& f = *forms.main;
    QVERIFY2(QTest::qWaitForWindowActive(&f, kTimeoutMs), "the window manager did not activate the trainer");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    // One exercise played, so that the statistics line has something to show, with an error.
    const long long change = std::llround(trainer.KundeGibtBetrag * 100) - std::llround(trainer.Rechnungsbetrag * 100);
    payByKeys(change + 1);
    auto box = answerNextModal(pressKey(Qt::Key_Return), kTimeoutMs);
    control<BitBtn>(f, "PruefenBtn")->setFocus();
    QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(box->answered, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(QTest::qWaitForWindowActive(&f, 100), kTimeoutMs);
    QVERIFY(!control<QPlainTextEdit>(f, "Memo1")->toPlainText().trimmed().isEmpty());

    // The learning aid open beside the trainer, then the trainer maximised as its title bar does.
    QTest::keyClick(f.windowHandle(), Qt::Key_F2);
    auto* aid = quobel::test::additionOf<quobel::LearningAid>(f)->window();
    QTRY_VERIFY_WITH_TIMEOUT(aid && aid->isVisible(), kTimeoutMs);
    f.setWindowState(Qt::WindowMaximized);
    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    auto* logoImage = control<ImageControl>(f, "LogoImage");
    QTRY_VERIFY2_WITH_TIMEOUT(f.isMaximized() && helpPanel->isVisible() && logoImage->isVisible(),
                              "the window was not maximised with its help panel", kTimeoutMs);
    // The view settles: the aid has moved off the panel, the logo stands where it stays.
    const QRect panel = globalRect(helpPanel).intersected(screen);
    if (screen.height() > 800) {
        QTRY_VERIFY2_WITH_TIMEOUT(!aid->frameGeometry().intersects(panel), "the learning aid covers the help panel",
                                  kTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(!aid->frameGeometry().intersects(globalRect(logoImage)),
                                  qPrintable(QStringLiteral("the learning aid (%1,%2 %3×%4) covers the logo (%5,%6)")
                                                 .arg(aid->frameGeometry().x()).arg(aid->frameGeometry().y())
                                                 .arg(aid->frameGeometry().width()).arg(aid->frameGeometry().height())
                                                 .arg(globalRect(logoImage).x()).arg(globalRect(logoImage).y())),
                                  kTimeoutMs);
    } else {
        // A screen 768 pixels high has no room beside the panel and the money: the aid takes
        // the panel's place, clear of the amounts, the hand, the button and the tray; closed,
        // it gives the panel back.
        const auto coversMoney = [&] {
            for (const QRect& part : f.snapshot().keepInSight.mid(0, 5))
                if (aid->frameGeometry().intersects(part))
                    return true;
            return false;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(!coversMoney(), "the learning aid covers the money", kTimeoutMs);
        quobel::test::additionOf<quobel::LearningAid>(f)->toggle();
        QTRY_VERIFY_WITH_TIMEOUT(!aid->isVisible(), kTimeoutMs);
    }
    // The statistics line goes into the panel after the panel's own pause.
    QTextDocument& document = *helpPanel->document();
    QTRY_VERIFY2_WITH_TIMEOUT(document.findBlockByNumber(0).text().contains(QStringLiteral("Übungen gemacht")),
                              qPrintable(document.findBlockByNumber(0).text()), kTimeoutMs);
    // Painted, by the window and by the window manager.
    settle(500);

    // The help text: no line past the panel's visible width, nothing to scroll sideways.
    document.documentLayout()->documentSize();
    const int visibleRight = qMin(globalRect(helpPanel->viewport()).right(), screen.right())
                             - helpPanel->viewport()->mapToGlobal(QPoint(0, 0)).x();
    QStringList cut;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            if (block.layout()->position().x() + line.naturalTextRect().right() > visibleRight)
                cut << block.text().mid(line.textStart(), line.textLength());
        }
    QCOMPARE(cut, QStringList{});
    QCOMPARE(helpPanel->horizontalScrollBar()->maximum(), 0);

    const QImage shot = screenShot();
    if (!qEnvironmentVariableIsEmpty("QUOBEL_SCREENSHOT"))
        shot.save(qEnvironmentVariable("QUOBEL_SCREENSHOT"));
    // The logo: whole on the screen, tall enough to read, and nothing in front of it.
    const QRect logo = globalRect(control<ImageControl>(f, "LogoImage"));
    QVERIFY2(screen.contains(logo), qPrintable(QStringLiteral("logo at %1,%2 %3×%4 is cut by the screen")
                                                  .arg(logo.x()).arg(logo.y()).arg(logo.width()).arg(logo.height())));
    QVERIFY2(logo.height() >= 25, qPrintable(QStringLiteral("logo only %1 pixels high").arg(logo.height())));
    QVERIFY2(differing(shot, logo, control<ImageControl>(f, "LogoImage")->grab().toImage().convertToFormat(QImage::Format_RGB32)) < 0.02,
             "the logo on the screen is not the logo");

    // The statistics line: in the panel's first lines, in the statistics line's own font, on
    // the screen as the panel draws it, with nothing in front of the panel.
    const QTextBlock statistics = document.findBlockByNumber(0);
    QVERIFY2(statistics.text().contains(QStringLiteral("Übungen gemacht")), qPrintable(statistics.text()));
    const QTextCharFormat format = QTextCursor(statistics).charFormat();
    QVERIFY(format.font().bold());
    QCOMPARE(format.font().pixelSize(), 13);
    const QRect lineRect = document.documentLayout()->blockBoundingRect(statistics).toRect().translated(
        helpPanel->viewport()->mapToGlobal(QPoint(0, 0)));
    QVERIFY2(lineRect.top() >= panel.top() && lineRect.bottom() <= panel.bottom(), "the statistics line is outside the panel");
    const QRect shownPanel = globalRect(helpPanel->viewport()).intersected(screen);
    const QImage ownPanel = helpPanel->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(differing(shot, shownPanel, ownPanel) < 0.02, "something covers the help panel");
    int inkRows = 0;
    for (int y = lineRect.top(); y <= lineRect.bottom(); ++y) {
        bool ink = false;
        for (int x = lineRect.left(); x <= qMin(lineRect.right(), shownPanel.right()) && !ink; ++x)
            ink = shot.pixelColor(x, y).red() > 150 && shot.pixelColor(x, y).green() < 80;
        inkRows += ink;
    }
    QVERIFY2(inkRows >= 8, qPrintable(QStringLiteral("the statistics line is %1 pixels high on the screen").arg(inkRows)));
}

QTEST_MAIN(ScreensTest)
#include "tst_screens.moc"
