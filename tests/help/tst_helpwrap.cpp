// Guards the tool that lays out the help text's lines for the panel: every line fits, as many
// words as fit stand on each line, the text and its formatting stay as they were, old breaks
// are taken out, no line starts with a euro sign or a dash, and a second run changes nothing.

#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

#include "app/helptext.h"
#include "helpwrap.h"
#include "platform/rtf/rtfreader.h"
#include "rtftestutil.h"
#include "support/uitest.h"

using namespace quobel::test;

namespace {

const QByteArray kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
                           "{\\f1\\fnil\\fcharset2 Symbol;}}\\viewkind4\\uc1 ";

QByteArray paragraph(const QByteArray& body)
{
    return "\\pard\\sa200\\f0\\fs22 " + body + "\\par\r\n";
}

const QByteArray kSentence = "Lass die Maustaste \\'fcber der Hand los, dann rutscht das Geldst\\'fcck in die Hand. ";

// A fresh help view at the width the help is laid out for.
std::unique_ptr<QTextEdit> helpView()
{
    auto view = std::make_unique<QTextEdit>();
    quobel::setUpHelpView(*view);
    view->resize(quobel::kHelpLineWidth, quobel::kHelpPanelHeight);
    view->show();
    settle();
    return view;
}

bool load(QTextEdit& view, const QByteArray& rtf)
{
    return quobel::readRtf(rtf, *view.document()) == quobel::RtfStatus::Ok;
}

// The text as words and formatting, whatever its line breaks: each character with its
// weight, a line break counted as the blank it stands for.
QStringList wordsAndWeights(const QByteArray& rtf)
{
    QTextDocument document;
    quobel::readRtf(rtf, document);
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        QString line;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QString text = it.fragment().text().replace(QChar::LineSeparator, QLatin1Char(' '));
            line += it.fragment().charFormat().fontWeight() >= QFont::Bold ? text.toUpper() + "|" : text + "|";
        }
        out << line;
    }
    return out;
}

bool mayStartLine(QChar c)
{
    return c != QChar(0x20AC) && c != QChar(0x2013) && c != '-';
}

void replaceAt(QTextDocument& document, int position, QChar c)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    cursor.insertText(QString(c), cursor.charFormat());
}

} // namespace

class HelpWrapTest : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void oldBreaksAreTakenOut_data();
    void oldBreaksAreTakenOut();
    void noRtfIsRefused();
};

void HelpWrapTest::layout_data()
{
    QTest::addColumn<QByteArray>("rtf");

    QTest::newRow("a long paragraph") << kHeader + paragraph(kSentence.repeated(6)) + "}";
    QTest::newRow("bold runs across the breaks")
        << kHeader + paragraph(("Erst normal, \\b dann fett und weiter fett\\b0 , dann wieder normal. ") + kSentence.repeated(3))
               + "}";
    QTest::newRow("a bulleted list with a hanging indent")
        << kHeader
               + "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720\\sa200\\f0\\fs22 "
               + kSentence.repeated(3) + "\\par\r\n{\\pntext\\f1\\'B7\\tab}" + kSentence.repeated(2) + "\\par}";
    QTest::newRow("a large heading") << kHeader + paragraph("\\b\\fs36 " + kSentence.repeated(2) + "\\b0") + "}";
    // The breaks may not leave a euro sign or a dash at the start of a line.
    QTest::newRow("amounts and dashes")
        << kHeader + paragraph(QByteArray("Von 66,80 \\'80 bis 67,00 \\'80 sind es 20 Cent \\'96 dann 1 \\'80 - und so fort. ").repeated(8))
               + "}";
    QTest::newRow("short paragraphs stay whole") << kHeader + paragraph("Kurz.") + paragraph("Auch kurz.") + "}";
}

void HelpWrapTest::layout()
{
    QFETCH(QByteArray, rtf);

    auto measuring = helpView();
    const quobel::help::Wrapped wrapped = quobel::help::rewrapHelp(rtf, *measuring);
    QCOMPARE(wrapped.error, QString());
    QCOMPARE(wrapped.overlong, QStringList{});

    // Every line fits: the view of the result has nothing to scroll sideways.
    auto view = helpView();
    QVERIFY(load(*view, wrapped.rtf));
    QCOMPARE(quobel::help::linesTooWide(*view), QStringList{});
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);

    // Only line breaks were added: the words and their weights are as they were.
    QCOMPARE(wordsAndWeights(wrapped.rtf), wordsAndWeights(rtf));

    // A break takes the place of a blank: no line it makes starts or ends with one, nor
    // starts with a euro sign or a dash.
    for (const QString& paragraph : linesOf(*view->document())) {
        const QStringList lines = paragraph.split(QChar::LineSeparator);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i + 1 < lines.size())
                QVERIFY2(!lines[i].endsWith(' '), qPrintable(lines[i]));
            if (i > 0)
                QVERIFY2(!lines[i].startsWith(' ') && !lines[i].startsWith(QChar(0x20AC))
                             && !lines[i].startsWith(QChar(0x2013)) && !lines[i].startsWith('-'),
                         qPrintable(lines[i]));
        }
    }

    // As many words as fit: a break moved on to the next blank where a line may start makes
    // that line too wide.
    QTextDocument& document = *view->document();
    int moved = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (qsizetype at = text.indexOf(QChar::LineSeparator); at >= 0; at = text.indexOf(QChar::LineSeparator, at + 1)) {
            qsizetype later = at + 1;
            while (later + 1 < text.size() && text[later] != QChar::LineSeparator
                   && !(text[later] == ' ' && mayStartLine(text[later + 1])))
                ++later;
            if (later + 1 >= text.size() || text[later] != ' ')
                continue;  // the next line is one word
            replaceAt(document, block.position() + int(at), ' ');
            replaceAt(document, block.position() + int(later), QChar::LineSeparator);
            QVERIFY2(!quobel::help::linesTooWide(*view).isEmpty(),
                     qPrintable(QStringLiteral("early break before: ") + text.mid(at + 1, later - at - 1)));
            replaceAt(document, block.position() + int(later), ' ');
            replaceAt(document, block.position() + int(at), QChar::LineSeparator);
            ++moved;
        }
    }
    // Every paragraph but the short ones was broken somewhere.
    QVERIFY(moved > 0 || !rtf.contains(kSentence));

    // A second run finds nothing to change.
    auto again = helpView();
    QCOMPARE(quobel::help::rewrapHelp(wrapped.rtf, *again).rtf, wrapped.rtf);
}

void HelpWrapTest::oldBreaksAreTakenOut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("between words") << QByteArray("Ein\\line kurzer\\line Satz.") << QByteArray("Ein kurzer Satz.");
    QTest::newRow("next to a blank") << QByteArray("Ein \\line kurzer\\line  Satz.") << QByteArray("Ein kurzer Satz.");
    QTest::newRow("before an escape and a formatting word")
        << QByteArray("Eine\\line\\'dcbung\\b\\line fett\\b0") << QByteArray("Eine \\'dcbung\\b  fett\\b0");
    QTest::newRow("at the start and the end of a paragraph")
        << QByteArray("\\line Satz.\\line") << QByteArray("Satz.");
}

void HelpWrapTest::oldBreaksAreTakenOut()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);

    auto view = helpView();
    const quobel::help::Wrapped wrapped = quobel::help::rewrapHelp(kHeader + paragraph(body) + "}", *view);
    QCOMPARE(wrapped.rtf, kHeader + paragraph(expected) + "}");
}

void HelpWrapTest::noRtfIsRefused()
{
    auto view = helpView();
    const quobel::help::Wrapped wrapped = quobel::help::rewrapHelp("Dies ist kein RTF.", *view);
    QVERIFY(!wrapped.error.isEmpty());
    QVERIFY(wrapped.rtf.isEmpty());
}

QTEST_MAIN(HelpWrapTest)
#include "tst_helpwrap.moc"
