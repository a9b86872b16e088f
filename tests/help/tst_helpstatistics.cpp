// Guards the statistics line in the help panel: line 0 stripped when the memo is red, line 1
// as it stands otherwise, the rule for lines the panel lacks, and that it is read after the pause.

#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <memory>

#include "helpwindow.h"
#include "support/pauselog.h"

using namespace quobel::test;

// Each test opens a HelpWindow in a folder of its own, puts text and colour into the memo,
// maximises, and compares the panel's paragraphs with what the help file and the memo should give
// together. The memo has to be filled before maximising, because that resize is what fetches its
// line.
class HelpStatisticsTest : public QObject {
    Q_OBJECT

private slots:
    void statisticsLine_data();
    void statisticsLine();
    void wrappedStatisticsGivesItsFirstDisplayedLine();
    void statisticsLineIsReadAfterThePause();
    void panelWaitsTwoHundredMsBeforeTheLine();
};

// Expected lines are five blanks plus the memo text. Red text loses its outer whitespace first,
// other text keeps it: black's own leading blank makes six in front of "Du", red's three vanish
// and leave five.
void HelpStatisticsTest::statisticsLine_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QStringList>("lines");

    const QString black = " Du hast 4 Übungen gemacht.";
    const QString red = "   Du hast 9 Übungen gemacht. Dabei 2 mal ZU VIEL und 1 mal ZU WENIG dem Kunden gegeben!";
    QTest::newRow("black: line 1, its blanks kept")
        << int(HelpFile::Present) << black << kBlack << QStringList{"Hilfe", "     " + black, "Zeile 2"};
    QTest::newRow("red: line 0, stripped")
        << int(HelpFile::Present) << red << kRed
        << QStringList{"     Du hast 9 Übungen gemacht. Dabei 2 mal ZU VIEL und 1 mal ZU WENIG dem Kunden gegeben!",
                       "Hilfe", "Zeile 2"};
    QTest::newRow("red: tabs and trailing blanks stripped")
        << int(HelpFile::Present) << "\t  Du hast 1 Übungen gemacht. \t " << kRed
        << QStringList{"     Du hast 1 Übungen gemacht.", "Hilfe", "Zeile 2"};
    QTest::newRow("black: trailing blanks kept")
        << int(HelpFile::Present) << "x  " << kBlack << QStringList{"Hilfe", "     x  ", "Zeile 2"};
    // One step away from kRed is enough to take the path of black text, so the colour must match
    // exactly.
    QTest::newRow("nearly red counts as not red")
        << int(HelpFile::Present) << black << QColor(254, 0, 0) << QStringList{"Hilfe", "     " + black, "Zeile 2"};
    QTest::newRow("black after a one-line file: added after it")
        << int(HelpFile::OneLine) << black << kBlack << QStringList{"Hilfe", "     " + black};
    // An empty document still has one empty block, which linesOf returns as "". It does not count
    // as a line to follow here, while red text goes in above it.
    QTest::newRow("black into an empty file: no line to follow, dropped")
        << int(HelpFile::Empty) << black << kBlack << QStringList{""};
    QTest::newRow("red into an empty file") << int(HelpFile::Empty) << red << kRed
                                           << QStringList{"     " + red.trimmed(), ""};
    QTest::newRow("black below the missing-file text")
        << int(HelpFile::Missing) << black << kBlack << QStringList{"", "     " + black, kMissingLine};
    QTest::newRow("red above the missing-file text")
        << int(HelpFile::Missing) << red << kRed << QStringList{"     " + red.trimmed(), "", kMissingLine};
}

void HelpStatisticsTest::statisticsLine()
{
    QFETCH(int, file);
    QFETCH(QString, memo);
    QFETCH(QColor, colour);
    QFETCH(QStringList, lines);

    // Braces are needed: with parentheses this would declare a function w taking a HelpFile.
    HelpWindow w{HelpFile(file)};
    w.setMemo(memo, colour);
    QVERIFY(w.maximise());
    // Compared without retrying, so the line must be in by the time maximise returns.
    QCOMPARE(w.panelLines(), lines);
}

void HelpStatisticsTest::wrappedStatisticsGivesItsFirstDisplayedLine()
{
    HelpWindow w;
    TMainForm& f = w.form();
    const QString memo = " Du hast 12 Übungen gemacht." + QString(" und noch mehr").repeated(20);
    w.setMemo(memo, kBlack);
    QVERIFY(w.maximise());

    const QString line = w.panelLines().value(1);
    QVERIFY(line.startsWith("      Du hast 12 Übungen gemacht."));
    // Drops the five added blanks but keeps the memo's own leading one, so that the prefix check
    // below can match.
    const QString shown = line.mid(5);
    QVERIFY2(shown.size() < memo.size(), qPrintable(line));
    QVERIFY(memo.startsWith(shown));
    auto* statistics = control<QPlainTextEdit>(f, "Memo1");
    // Trimmed, since a blank at the wrap point may hang over the edge without belonging to the
    // visible width.
    QVERIFY(statistics->fontMetrics().horizontalAdvance(shown.trimmed()) <= statistics->viewport()->width());
}

void HelpStatisticsTest::statisticsLineIsReadAfterThePause()
{
    HelpWindow w;
    TMainForm& f = w.form();
    w.setMemo(" vorher", kBlack);
    // Once the help text is loaded, a new exercise rewrites the memo during the pause.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto* statistics = control<QPlainTextEdit>(f, "Memo1");
    *connection = QObject::connect(control<QTextEdit>(f, "RichEdit1")->document(), &QTextDocument::contentsChanged,
                                   [&f, statistics, connection] {
                                       // Fires once only; inserting the statistics line changes
                                       // the document again.
                                       QObject::disconnect(*connection);
                                       // The zero timer waits for the event loop, so the memo
                                       // changes after the load has returned; a line fetched
                                       // before the pause would still read "vorher".
                                       QTimer::singleShot(0, &f, [statistics] { statistics->setPlainText(" nachher"); });
                                   });
    QVERIFY(w.maximise());
    QCOMPARE(w.panelLines(), QStringList({"Hilfe", "      nachher", "Zeile 2"}));
}

void HelpStatisticsTest::panelWaitsTwoHundredMsBeforeTheLine()
{
    HelpWindow w;
    TMainForm& f = w.form();
    w.setMemo(" Du hast 4 Übungen gemacht.", kBlack);
    // Has to exist before maximising, which starts the pause it logs.
    PauseLog log(control<TMachPause>(f, "MachPause1"));
    QVERIFY(w.maximise());
    // The empty check comes first because last() needs an element.
    QTRY_VERIFY(!log.waits().isEmpty() && log.waits().last().tookMs >= 0);
    QTRY_COMPARE(w.panelLines(), (QStringList{"Hilfe", "      Du hast 4 Übungen gemacht.", "Zeile 2"}));
    // The help text has its time to show before the statistics line goes in.
    QCOMPARE(log.asked(), QList<int>{200});
    // Only one pause was asked for, so the first wait is the one of 200 ms.
    const qint64 took = log.waits().first().tookMs;
    QVERIFY2(PauseLog::withinBand(200, took), qPrintable(QString::number(took)));
}

QTEST_MAIN(HelpStatisticsTest)
#include "tst_helpstatistics.moc"
