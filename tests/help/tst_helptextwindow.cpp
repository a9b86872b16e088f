// Guards the help button on a desktop that cannot open Hilfe.pdf: the help comes up in a
// window of its own with Hilfe.rtf (or says that the file is missing), one window however
// often the button is pressed, an error box for a file that cannot be read, and nothing of
// the kind where the desktop opens the PDF; the arrow keys saying the line they move to.

#include <QMessageBox>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTest>

#include "app/helptext.h"
#include "app/helptextwindow.h"
#include "components/announcer.h"
#include "helpwindow.h"

using namespace quobel::test;
using quobel::HelpTextWindow;

namespace {

const QString kMissingSentence = QString::fromLatin1(quobel::kHelpMissingText);

// The help window of the form, if one was ever made.
HelpTextWindow* helpWindowOf(TMainForm& form)
{
    const auto windows = form.findChildren<HelpTextWindow*>();
    return windows.size() == 1 ? windows.front() : nullptr;
}

QStringList windowLines(TMainForm& form)
{
    HelpTextWindow* window = helpWindowOf(form);
    return window ? linesOf(*window->view()->document()) : QStringList{};
}

// A click on "  Hilfe       " with a screen too narrow for the panel beside the window.
void clickHelpOnNarrowScreen(HelpWindow& w)
{
    TMainForm& f = w.form();
    w.os.screenWidth = f.frameGeometry().width() + 799;
    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "HilfeBtn")));
}

} // namespace

class HelpTextWindowTest : public QObject {
    Q_OBJECT

private slots:
    void shownWhereThePdfCannotBeOpened_data();
    void shownWhereThePdfCannotBeOpened();
    void notShownWhereThePdfOpens();
    void oneWindowReloadedAtEachClick();
    void unreadableFileIsReportedInABox();
    void escapeClosesItAndTheButtonBringsItBack();
    void opensAtTheTopOfALongHelp();
    void missingFileInThePanelOpensNoWindow();
    void arrowKeysSayTheLineTheyMoveTo_data();
    void arrowKeysSayTheLineTheyMoveTo();
};

void HelpTextWindowTest::shownWhereThePdfCannotBeOpened_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<bool>("maximisedBefore");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("file present") << int(HelpFile::Present) << false << QStringList{"Hilfe", "Zeile 2"};
    QTest::newRow("file missing: says so") << int(HelpFile::Missing) << false << QStringList{kMissingSentence};
    QTest::newRow("a folder of that name is no file")
        << int(HelpFile::DirectoryOfThatName) << false << QStringList{kMissingSentence};
    QTest::newRow("from the maximised window, which is restored")
        << int(HelpFile::Present) << true << QStringList{"Hilfe", "Zeile 2"};
}

void HelpTextWindowTest::shownWhereThePdfCannotBeOpened()
{
    QFETCH(int, file);
    QFETCH(bool, maximisedBefore);
    QFETCH(QStringList, lines);

    HelpWindow w{HelpFile(file)};
    TMainForm& f = w.form();
    if (maximisedBefore)
        QVERIFY(w.maximise());
    w.os.opened.clear();
    w.os.desktopOpensDocuments = false;

    clickHelpOnNarrowScreen(w);
    QVERIFY(QTest::qWaitFor([&] { return helpWindowOf(f) && helpWindowOf(f)->isVisible() && !f.isMaximized(); }));

    // The desktop was asked first; only its failure brought the window.
    QCOMPARE(w.os.opened, QStringList{w.pdfPath()});
    HelpTextWindow& window = *helpWindowOf(f);
    QCOMPARE(windowLines(f), lines);
    QCOMPARE(window.windowTitle(), QStringLiteral("Quobel – Hilfe"));
    // As wide as the panel the help's lines are laid out for, and the trainer stays usable.
    QCOMPARE(window.view()->width(), quobel::kHelpLineWidth);
    QVERIFY(window.view()->isReadOnly());
    QVERIFY(!window.isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!control<QTextEdit>(f, "RichEdit1")->isVisible());
}

void HelpTextWindowTest::notShownWhereThePdfOpens()
{
    HelpWindow w;
    clickHelpOnNarrowScreen(w);
    settle(50);
    QCOMPARE(w.os.opened, QStringList{w.pdfPath()});
    QCOMPARE(helpWindowOf(w.form()), nullptr);
}

void HelpTextWindowTest::oneWindowReloadedAtEachClick()
{
    HelpWindow w;
    TMainForm& f = w.form();
    w.os.desktopOpensDocuments = false;
    clickHelpOnNarrowScreen(w);
    QVERIFY(QTest::qWaitFor([&] { return helpWindowOf(f) && helpWindowOf(f)->isVisible(); }));

    // The file changes while the window is open; the next click shows the new text in it.
    w.write("{\\rtf1 Neue Hilfe}");
    clickHelpOnNarrowScreen(w);
    settle(50);
    QCOMPARE(f.findChildren<HelpTextWindow*>().size(), 1);
    QCOMPARE(windowLines(f), QStringList{"Neue Hilfe"});
    QVERIFY(helpWindowOf(f)->isVisible());
    QCOMPARE(w.os.opened, QStringList({w.pdfPath(), w.pdfPath()}));
}

void HelpTextWindowTest::unreadableFileIsReportedInABox()
{
    HelpWindow w;
    TMainForm& f = w.form();
    w.write("Dies ist kein RTF.\n");
    w.os.desktopOpensDocuments = false;

    const auto box = answerNextModal(pressKey(Qt::Key_Return));
    clickHelpOnNarrowScreen(w);
    QVERIFY(QTest::qWaitFor([&] { return box->answered; }));
    settle(20);
    QCOMPARE(box->icon, int(QMessageBox::Critical));
    QVERIFY2(box->text.contains(w.helpPath()), qPrintable(box->text));
    QVERIFY2(box->text.contains("keinen RTF-Text"), qPrintable(box->text));
    QVERIFY(!helpWindowOf(f) || !helpWindowOf(f)->isVisible());
}

void HelpTextWindowTest::escapeClosesItAndTheButtonBringsItBack()
{
    HelpWindow w;
    TMainForm& f = w.form();
    w.os.desktopOpensDocuments = false;
    clickHelpOnNarrowScreen(w);
    QVERIFY(QTest::qWaitFor([&] { return helpWindowOf(f) && helpWindowOf(f)->isVisible(); }));
    HelpTextWindow* window = helpWindowOf(f);
    QVERIFY(QTest::qWaitForWindowActive(window));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return !window->isVisible(); }));

    clickHelpOnNarrowScreen(w);
    QVERIFY(QTest::qWaitFor([&] { return window->isVisible(); }));
    QCOMPARE(helpWindowOf(f), window);
    QCOMPARE(windowLines(f), QStringList({"Hilfe", "Zeile 2"}));
}

void HelpTextWindowTest::opensAtTheTopOfALongHelp()
{
    HelpWindow w;
    TMainForm& f = w.form();
    w.write("{\\rtf1 " + QByteArray("Eine Zeile der Hilfe\\par ").repeated(100) + "}");
    w.os.desktopOpensDocuments = false;
    for (int time = 0; time < 2; ++time) {
        clickHelpOnNarrowScreen(w);
        QVERIFY(QTest::qWaitFor([&] { return helpWindowOf(f) && helpWindowOf(f)->isVisible(); }));
        settle(20);
        QScrollBar& scroll = *helpWindowOf(f)->view()->verticalScrollBar();
        QVERIFY(scroll.maximum() > 0);
        QCOMPARE(scroll.value(), 0);
        // Read to the end; the next click starts at the top again.
        scroll.setValue(scroll.maximum());
    }
}

void HelpTextWindowTest::missingFileInThePanelOpensNoWindow()
{
    // Maximising without Hilfe.rtf hands the PDF to the desktop; where that fails too, the
    // panel's own line already says that the help is missing.
    HelpWindow w(HelpFile::Missing);
    w.os.desktopOpensDocuments = false;
    QVERIFY(w.maximise());
    settle(20);
    QCOMPARE(w.os.opened, QStringList{w.pdfPath()});
    QCOMPARE(w.panelLines(), QStringList({"", "     ", kMissingLine}));
    QCOMPARE(helpWindowOf(w.form()), nullptr);
}

void HelpTextWindowTest::arrowKeysSayTheLineTheyMoveTo_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    // What reading aloud is handed, one line for each key that reaches another line.
    QTest::addColumn<QStringList>("said");
    QTest::newRow("down line by line") << QList<QKeyCombination>{Qt::Key_Down, Qt::Key_Down}
                                       << QStringList{"Zweite Zeile mit 0,41 €", "Leerzeile"};
    QTest::newRow("down and back up") << QList<QKeyCombination>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}
                                      << QStringList{"Zweite Zeile mit 0,41 €", "Leerzeile", "Vierte Zeile", "Leerzeile"};
    QTest::newRow("within a line: nothing") << QList<QKeyCombination>{Qt::Key_Right, Qt::Key_End, Qt::Key_Left} << QStringList{};
    QTest::newRow("up at the top: nothing") << QList<QKeyCombination>{Qt::Key_Up} << QStringList{};
    QTest::newRow("to the end and home") << QList<QKeyCombination>{Qt::Key_Down, Qt::CTRL | Qt::Key_End, Qt::CTRL | Qt::Key_Home}
                                         << QStringList{"Zweite Zeile mit 0,41 €", "Vierte Zeile", "Hilfe zum Wechselgeld"};
}

void HelpTextWindowTest::arrowKeysSayTheLineTheyMoveTo()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QStringList, said);
    HelpWindow w;
    TMainForm& f = w.form();
    w.write("{\\rtf1 Hilfe zum Wechselgeld\\par Zweite Zeile mit 0,41 \\'80\\par\\par Vierte Zeile\\par}");
    w.os.desktopOpensDocuments = false;
    clickHelpOnNarrowScreen(w);
    QVERIFY(QTest::qWaitFor([&] { return helpWindowOf(f) && helpWindowOf(f)->isVisible(); }));
    HelpTextWindow& window = *helpWindowOf(f);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(window.view()->hasFocus());
    // Opening the help says no line: the screen reader reads the window and its text.
    QSignalSpy heard(&f.announcer(), &quobel::Announcer::said);
    for (const QKeyCombination key : keys)
        QTest::keyClick(window.view(), key.key(), key.keyboardModifiers());
    settle(20);
    QStringList lines;
    for (const QList<QVariant>& line : heard)
        lines << line.first().toString();
    QCOMPARE(lines, said);
}

QTEST_MAIN(HelpTextWindowTest)
#include "tst_helptextwindow.moc"
