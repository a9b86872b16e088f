// Guards the help panel's line operations: inserting before a line, adding at the end and
// replacing a line, with the rules for lines the panel does not have, and the formats kept.

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

#include "platform/rtf/richtextlines.h"
#include "platform/rtf/rtfreader.h"
#include "rtftestutil.h"

using namespace quobel;
using namespace quobel::test;

// Runs the panel's line operations on small documents and compares the lines that come out with
// the expected ones. The rows of edit_data() name an operation, and edit() turns that name into a
// call of insertLine(), addLine() or replaceLine(). The tests that look at formats load RTF
// through readRtf() first, since plain text would have nothing to lose. The word wrap test shows a
// real QPlainTextEdit, because its displayed lines depend on a width. Each test makes its own
// document, so they share no state and need no order.
class RichTextLinesTest : public QObject {
    Q_OBJECT

private slots:
    void edit_data();
    void edit();
    void insertKeepsFormatsOfMovedLines_data();
    void insertKeepsFormatsOfMovedLines();
    void replaceKeepsTheLineCount();
    void firstDisplayedLineFollowsWordWrap();
};

namespace {

// Each list entry becomes one text block, because setPlainText() starts a block at every '\n'. A
// list holding one empty string gives a document with a single empty line, which is how the rows
// write an empty panel. The caller owns the returned document.
QTextDocument* documentOf(const QStringList& lines)
{
    auto* document = new QTextDocument;
    document->setPlainText(lines.join('\n'));
    return document;
}

} // namespace

void RichTextLinesTest::edit_data()
{
    QTest::addColumn<QStringList>("before");
    // edit() knows "insert" and "add" by name and takes any other word as a replace. The index has
    // no meaning for "add", so those rows carry 0.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after");

    const QStringList two{"Titel", "Text"};
    QTest::newRow("insert at 0") << two << "insert" << 0 << "neu" << QStringList{"neu", "Titel", "Text"};
    QTest::newRow("insert at 1") << two << "insert" << 1 << "neu" << QStringList{"Titel", "neu", "Text"};
    QTest::newRow("insert just past the end after a full line")
        << two << "insert" << 2 << "neu" << QStringList{"Titel", "Text", "neu"};
    // An index past the end does not leave a gap: 7 gives the same result as 2 in a panel of two
    // lines, one new last line.
    QTest::newRow("insert far past the end after a full line")
        << two << "insert" << 7 << "neu" << QStringList{"Titel", "Text", "neu"};
    QTest::newRow("insert past the end after an empty line is dropped")
        << QStringList{"Titel", ""} << "insert" << 2 << "neu" << QStringList{"Titel", ""};
    QTest::newRow("insert at 1 into an empty panel is dropped")
        << QStringList{""} << "insert" << 1 << "neu" << QStringList{""};
    // The panel's old empty line is not used up but moves down, so the result has two lines.
    QTest::newRow("insert at 0 into an empty panel")
        << QStringList{""} << "insert" << 0 << "neu" << QStringList{"neu", ""};
    QTest::newRow("insert keeps blanks") << two << "insert" << 1 << "      x  " << QStringList{"Titel", "      x  ", "Text"};
    // The pair \r\n counts as one break, so the text becomes two lines with no empty one between
    // them.
    QTest::newRow("insert with a line break")
        << two << "insert" << 1 << "a\r\nb" << QStringList{"Titel", "a", "b", "Text"};
    QTest::newRow("negative index inserts nothing") << two << "insert" << -1 << "neu" << two;

    // The text begins with a line break, which shows where addLine() starts writing. After a full
    // last line it opens a new line, so the break leaves an empty line between "Text" and "fehlt".
    // After an empty last line it goes on in that line, and no second empty line appears.
    const QString missing = "\r\n               fehlt";
    QTest::newRow("add to an empty panel") << QStringList{""} << "add" << 0 << missing
                                           << QStringList{"", "               fehlt"};
    QTest::newRow("add below content")
        << two << "add" << 0 << missing << QStringList{"Titel", "Text", "", "               fehlt"};
    QTest::newRow("add below an empty last line")
        << QStringList{"Titel", ""} << "add" << 0 << missing << QStringList{"Titel", "", "               fehlt"};

    QTest::newRow("replace line 1") << QStringList{"a", "b", "c"} << "replace" << 1 << "neu"
                                    << QStringList{"a", "neu", "c"};
    QTest::newRow("replace a line it does not have") << two << "replace" << 2 << "neu" << two;
    // The break turns into a blank, since a replacement must not push the following lines down.
    QTest::newRow("replace stays one line") << two << "replace" << 0 << "a\nb" << QStringList{"a b", "Text"};
}

void RichTextLinesTest::edit()
{
    QFETCH(QStringList, before);
    QFETCH(QString, operation);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QStringList, after);

    std::unique_ptr<QTextDocument> document(documentOf(before));
    // Makes sure the starting lines are right, so that a later mismatch can be blamed on the
    // operation.
    QCOMPARE(linesOf(*document), before);
    // The return value has to tell whether the panel changed. Comparing the two lists can stand
    // for that because a row whose insert or replace is carried out always ends with different
    // lines.
    if (operation == "insert")
        QCOMPARE(insertLine(*document, index, text), after != before);
    else if (operation == "add")
        addLine(*document, text);
    else
        QCOMPARE(replaceLine(*document, index, text), after != before);
    QCOMPARE(linesOf(*document), after);
    // lineCount() and lineText() are checked against the same list, so they must agree with
    // linesOf() on what a line is.
    QCOMPARE(lineCount(*document), after.size());
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(lineText(*document, i), after[i]);
}

void RichTextLinesTest::insertKeepsFormatsOfMovedLines_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("before the heading") << 0;
    QTest::newRow("after the heading") << 1;
}

void RichTextLinesTest::insertKeepsFormatsOfMovedLines()
{
    QFETCH(int, index);

    QTextDocument document;
    // The heading's formats are reset by \pard\plain before the body sets its own indent, so each
    // line has something the other lacks and a mix-up would show.
    QVERIFY(readRtf("{\\rtf1\\qc\\b\\fs40 Titel\\par\\pard\\plain\\li720 Text}", document) == RtfStatus::Ok);
    QVERIFY(insertLine(document, index, "     neu"));

    const QTextBlock inserted = document.findBlockByNumber(index);
    // Inserting at 0 pushes the heading to block 1, inserting at 1 leaves it at block 0. The body
    // ends up in block 2 either way.
    const QTextBlock heading = document.findBlockByNumber(index == 0 ? 1 : 0);
    const QTextBlock body = document.findBlockByNumber(2);
    QCOMPARE(inserted.text(), QStringLiteral("     neu"));
    QCOMPARE(heading.text(), QStringLiteral("Titel"));
    QCOMPARE(body.text(), QStringLiteral("Text"));

    // The heading is still centred and large and bold, the body still indented ...
    QCOMPARE(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // \fs counts half points, so 40 is 20 pt. The body's \li720 is in twips: 720 / 1440 inch at 96
    // dpi is 48 pixels.
    QCOMPARE(heading.begin().fragment().charFormat().fontPointSize(), 20.0);
    QCOMPARE(heading.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(body.blockFormat().leftMargin(), 48.0);
    // ... and the new line takes none of that.
    QVERIFY(!(inserted.blockFormat().alignment() & Qt::AlignHCenter));
    QCOMPARE(inserted.blockFormat().leftMargin(), 0.0);
    const QTextCharFormat plain = inserted.begin().fragment().charFormat();
    // No size may be set at all, not even a matching one, so that the line follows the document's
    // default font.
    QVERIFY(!plain.hasProperty(QTextFormat::FontPointSize));
    QVERIFY(plain.fontWeight() != QFont::Bold);
}

void RichTextLinesTest::replaceKeepsTheLineCount()
{
    QTextDocument document;
    QVERIFY(readRtf("{\\rtf1{\\b Titel}\\par Text}", document) == RtfStatus::Ok);
    QVERIFY(replaceLine(document, 0, "     Du hast 3 Übungen gemacht."));
    QCOMPARE(linesOf(document), QStringList({"     Du hast 3 Übungen gemacht.", "Text"}));
}

void RichTextLinesTest::firstDisplayedLineFollowsWordWrap()
{
    QPlainTextEdit memo;
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.resize(200, 40);
    memo.show();
    // The wrap width comes from the viewport, so the window has to be up before a displayed line
    // is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&memo));

    memo.setPlainText("  kurz  ");
    QCOMPARE(firstDisplayedLine(*memo.document()), QStringLiteral("  kurz  "));

    // 40 times five characters are 200, far more than fit into 200 pixels, so the text has to
    // wrap.
    const QString longText = QString("Wort ").repeated(40);
    memo.setPlainText(longText);
    const QString first = firstDisplayedLine(*memo.document());
    QVERIFY(!first.isEmpty());
    QVERIFY(first.size() < longText.size());
    QVERIFY(longText.startsWith(first));
    // The blank at which a line wraps may hang over the edge, so it is trimmed off before
    // measuring.
    QVERIFY(memo.fontMetrics().horizontalAdvance(first.trimmed()) <= memo.viewport()->width());

    memo.setPlainText("oben\nunten");
    QCOMPARE(firstDisplayedLine(*memo.document()), QStringLiteral("oben"));
    memo.clear();
    QCOMPARE(firstDisplayedLine(*memo.document()), QString());
}

// The tests need an application object because one of them shows a widget. The moc output is
// included below since the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(RichTextLinesTest)
#include "tst_richtextlines.moc"
