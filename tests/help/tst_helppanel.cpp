// Guards the maximised view: panel and logo placed, the help file or the missing-file text
// and PDF, errors of an unreadable file, maximising again, and the help button's four cases.

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include "helpwindow.h"
#include "platform/rtf/rtfreader.h"

using namespace quobel::test;

class HelpPanelTest : public QObject {
    Q_OBJECT

private slots:
    void resizeSteps_data();
    void resizeSteps();
    void unreadableFile_data();
    void unreadableFile();
    void maximiseRestoreMaximiseShowsTheFileOnce();
    void missingFileAddsItsTextAgainEachTime();
    void restoreHidesPanelAndLogo();
    void sizeReportedBeforeState();
    void helpButton_data();
    void helpButton();
};

void HelpPanelTest::resizeSteps_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("pdfOpened");

    // The memo is empty and not red before any exercise: five blanks go into line 1.
    QTest::newRow("file present") << int(HelpFile::Present) << QStringList{"Hilfe", "     ", "Zeile 2"} << false;
    QTest::newRow("file missing") << int(HelpFile::Missing) << QStringList{"", "     ", kMissingLine} << true;
    QTest::newRow("file empty") << int(HelpFile::Empty) << QStringList{""} << false;
    QTest::newRow("a folder of that name is no file")
        << int(HelpFile::DirectoryOfThatName) << QStringList{"", "     ", kMissingLine} << true;
}

void HelpPanelTest::resizeSteps()
{
    QFETCH(int, file);
    QFETCH(QStringList, lines);
    QFETCH(bool, pdfOpened);

    HelpWindow w{HelpFile(file)};
    TMainForm& f = w.form();
    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    QVERIFY(!helpPanel->isVisible());
    auto* logo = control<ImageControl>(f, "LogoImage");
    QVERIFY(!logo->isVisible());

    QVERIFY(w.maximise());
    QVERIFY(logo->isVisible());
    QCOMPARE(logo->geometry(), QRect(362, 730, 720, 65));
    QCOMPARE(helpPanel->geometry(), w.expectedPanel());
    QCOMPARE(helpPanel->geometry().topLeft(), QPoint(726, 31));
    QCOMPARE(w.panelLines(), lines);
    QCOMPARE(w.os.opened, pdfOpened ? QStringList{w.pdfPath()} : QStringList{});
    // The trainer itself keeps its place.
    QCOMPARE(control<QPlainTextEdit>(f, "Memo1")->geometry(), QRect(-1, 703, 727, 25));
}

void HelpPanelTest::unreadableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");

    QTest::newRow("broken content") << "broken" << "keinen RTF-Text";
    QTest::newRow("no permission") << "permission" << "Berechtigung";
    QTest::newRow("read error") << "read error" << "Fehler";
    QTest::newRow("a folder where the file was") << "folder" << "Ordner";
    QTest::newRow("too large") << "large" << "größer als 32 MB";
}

void HelpPanelTest::unreadableFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);

    HelpWindow w(HelpFile::Missing);
    TMainForm& f = w.form();
    const QString path = w.dir.path() + "/Hilfe.rtf";
    if (kind == "broken") {
        w.write("Dies ist kein RTF.\n");
    } else if (kind == "permission") {
        w.write(kHelpRtf);
        QFile::setPermissions(path, {});
        if (QFile file(path); file.open(QIODevice::ReadOnly))
            QSKIP("file permissions do not stop this user from reading");
    } else if (kind == "read error") {
        // A file that exists and opens, but whose first read fails.
        QVERIFY(QFile::link("/proc/self/mem", path));
    } else if (kind == "folder") {
        // The existence test saw a file; by the time it is opened, a folder stands there.
        QVERIFY(QDir(w.dir.path()).mkdir("Hilfe.rtf"));
        w.os.existingFiles = QSet<QString>{w.helpPath()};
    } else if (kind == "large") {
        w.write("{\\rtf1 ");
        QFile file(path);
        QVERIFY(file.resize(quobel::kMaxRtfBytes + 1));
    }
    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    // Earlier content of the panel, and a red memo whose line would go into line 0.
    helpPanel->setPlainText("vorher");
    w.setMemo("Du hast 1 Übungen gemacht.", kRed);

    const auto box = answerNextModal(pressKey(Qt::Key_Return));
    QVERIFY(w.maximise());
    QVERIFY(box->answered);
    QCOMPARE(box->icon, int(QMessageBox::Critical));
    QVERIFY2(box->text.contains(w.helpPath()), qPrintable(box->text));
    QVERIFY2(box->text.contains(cause), qPrintable(box->text));

    // The load failed: the panel keeps what it held, the pause and the statistics line are
    // skipped, nothing else is opened, and panel and logo stay shown and placed.
    QCOMPARE(w.panelLines(), QStringList{"vorher"});
    QCOMPARE(w.os.opened, QStringList{});
    QVERIFY(helpPanel->isVisible());
    QCOMPARE(helpPanel->geometry(), w.expectedPanel());
    QVERIFY(control<ImageControl>(f, "LogoImage")->isVisible());
    QCOMPARE(control<ImageControl>(f, "LogoImage")->geometry(), QRect(362, 730, 720, 65));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void HelpPanelTest::maximiseRestoreMaximiseShowsTheFileOnce()
{
    HelpWindow w;
    w.setMemo(" Du hast 2 Übungen gemacht.", kBlack);
    QVERIFY(w.maximise());
    QVERIFY(w.restore());
    QVERIFY(w.maximise());
    QCOMPARE(w.panelLines(), QStringList({"Hilfe", "      Du hast 2 Übungen gemacht.", "Zeile 2"}));
    QCOMPARE(w.os.opened, QStringList{});
}

void HelpPanelTest::missingFileAddsItsTextAgainEachTime()
{
    HelpWindow w(HelpFile::Missing);
    QVERIFY(w.maximise());
    QVERIFY(w.restore());
    QVERIFY(w.maximise());
    QCOMPARE(w.panelLines(), QStringList({"", "     ", "     ", kMissingLine, "", kMissingLine}));
    QCOMPARE(w.os.opened, QStringList({w.pdfPath(), w.pdfPath()}));
}

void HelpPanelTest::restoreHidesPanelAndLogo()
{
    HelpWindow w;
    TMainForm& f = w.form();
    QVERIFY(w.maximise());
    const QStringList shown = w.panelLines();
    QVERIFY(w.restore());
    QVERIFY(!control<ImageControl>(f, "LogoImage")->isVisible());
    QCOMPARE(f.size(), QSize(726, 728));
    // Restoring keeps the panel's content until the next maximised resize.
    QCOMPARE(w.panelLines(), shown);
}

// A window manager may tell the new size first and the new state after it: the resize then
// sees a window that is not maximised yet, and the panel must still come once the state does.
void HelpPanelTest::sizeReportedBeforeState()
{
    HelpWindow w;
    TMainForm& f = w.form();
    const QSize big = f.screen()->availableGeometry().size();
    f.resize(big);
    QVERIFY(QTest::qWaitFor([&] { return f.size() == big; }));
    auto* helpPanel = control<QTextEdit>(f, "RichEdit1");
    QVERIFY(!helpPanel->isVisible());
    f.setWindowState(Qt::WindowMaximized);
    QVERIFY(QTest::qWaitFor([&] { return helpPanel->isVisible() && !control<TMachPause>(f, "MachPause1")->isWaiting(); }));
    QVERIFY(control<ImageControl>(f, "LogoImage")->isVisible());
    settle(50);
    QCOMPARE(w.panelLines(), (QStringList{"Hilfe", "     ", "Zeile 2"}));
}

void HelpPanelTest::helpButton_data()
{
    QTest::addColumn<bool>("maximisedBefore");
    QTest::addColumn<int>("spareWidth");
    QTest::addColumn<int>("maximiseRequests");
    QTest::addColumn<int>("restoreRequests");
    QTest::addColumn<bool>("pdfOpened");
    QTest::addColumn<bool>("maximisedAfter");

    QTest::newRow("normal, spare 800: maximises") << false << 800 << 1 << 0 << false << true;
    QTest::newRow("normal, spare 799: opens the PDF") << false << 799 << 0 << 0 << true << false;
    QTest::newRow("maximised, spare below 800: PDF and restore") << true << 0 << 0 << 1 << true << false;
    QTest::newRow("maximised, spare 800: restores only") << true << 800 << 1 << 1 << false << false;
}

void HelpPanelTest::helpButton()
{
    QFETCH(bool, maximisedBefore);
    QFETCH(int, spareWidth);
    QFETCH(int, maximiseRequests);
    QFETCH(int, restoreRequests);
    QFETCH(bool, pdfOpened);
    QFETCH(bool, maximisedAfter);

    HelpWindow w;
    TMainForm& f = w.form();
    if (maximisedBefore)
        QVERIFY(w.maximise());
    w.os.opened.clear();
    w.os.screenWidth = f.frameGeometry().width() + spareWidth;

    mouseClickAt(&f, globalPointOf(control<BitBtn>(f, "HilfeBtn")));
    QVERIFY(QTest::qWaitFor([&] { return f.isMaximized() == maximisedAfter && control<QTextEdit>(f, "RichEdit1")->isVisible() == maximisedAfter; }));
    settle(20);

    QCOMPARE(w.os.maximizeRequests, maximiseRequests);
    QCOMPARE(w.os.restoreRequests, restoreRequests);
    QCOMPARE(w.os.opened, pdfOpened ? QStringList{w.pdfPath()} : QStringList{});
    QCOMPARE(f.isMaximized(), maximisedAfter);
    QCOMPARE(control<ImageControl>(f, "LogoImage")->isVisible(), maximisedAfter);
    if (maximisedAfter)
        QCOMPARE(w.panelLines(), QStringList({"Hilfe", "     ", "Zeile 2"}));
}

QTEST_MAIN(HelpPanelTest)
#include "tst_helppanel.moc"
