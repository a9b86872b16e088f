// Guards the RTF reader: text and code pages, character and paragraph formatting, lists,
// fields and pictures, and its defences against broken and hostile files.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "assets/pictures.h"
#include "platform/rtf/rtfreader.h"
#include "rtftestutil.h"

using namespace quobel;
using namespace quobel::test;

namespace {

// Feeds RTF held in memory to readRtf() and turns the resulting document into lines, short format
// strings and picture lists that can be compared with the expected ones. Most tests load through
// this helper, which returns null for any status but Ok, so that QVERIFY(read(...)) also checks
// the status. The caller keeps the document, and the pointer returned is the same one. With
// withJpeg false the options carry no JPEG decoder. Tests that need another status or a decoder of
// their own call readRtf() directly.
QTextDocument* read(const QByteArray& rtf, QTextDocument& document, bool withJpeg = true)
{
    RtfOptions options;
    if (withJpeg)
        options.decodeJpeg = decodeJpeg;
    const RtfStatus status = readRtf(rtf, document, options);
    return status == RtfStatus::Ok ? &document : nullptr;
}

// The formatting of the first character of `text`, in words.
QString describeChars(const QTextDocument& document, const QString& text)
{
    // The search takes the first match and ignores case, so a row has to name text that does not
    // occur earlier in its document with another format.
    const QTextCursor found = document.find(text);
    if (found.isNull())
        return QStringLiteral("<not found>");
    // QTextCursor takes only a non-const document. The cast is harmless here because the cursor
    // just reads.
    QTextCursor at(const_cast<QTextDocument*>(&document));
    // charFormat() gives the format of the character before the cursor, so the cursor goes behind
    // the first character found. Without the + 1 the row would describe the character in front of
    // the text.
    at.setPosition(found.selectionStart() + 1);
    const QTextCharFormat f = at.charFormat();
    QStringList parts;
    if (f.fontWeight() >= QFont::Bold)
        parts << "bold";
    if (f.fontItalic())
        parts << "italic";
    if (f.fontUnderline())
        parts << "underline";
    if (f.fontStrikeOut())
        parts << "strike";
    parts << QString::number(f.fontPointSize()) + "pt";
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        parts << "font=" + families.join(',');
    // Asks whether a colour was set rather than which one it is, so that text in the automatic
    // colour stays apart from text set to black.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        parts << "fg=" + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        parts << "bg=" + f.background().color().name();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        parts << "super";
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        parts << "sub";
    if (f.isAnchor())
        parts << "href=" + f.anchorHref();
    // The parts come in a fixed order that the expected strings must follow: weight and style,
    // size, font, colours, raised or lowered, link. An underlined blue link reads "underline 12pt
    // font=Arial fg=#0000ff href=...".
    return parts.join(' ');
}

// Writes a paragraph's format with the RTF words that set it, but with the values in pixels. Zero
// values are left out, so a paragraph with nothing set is just "ql", and a property that should
// not be there shows up as an extra word.
QString describeBlock(const QTextBlockFormat& b)
{
    QStringList parts;
    const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
    parts << (a == Qt::AlignHCenter ? "qc" : a == Qt::AlignRight ? "qr" : a == Qt::AlignJustify ? "qj" : "ql");
    // One decimal is enough to tell the values apart and hides the rounding of twips: 200 twips
    // are 13.33 pixels and read "13.3".
    const auto px = [](double v) { return QString::number(v, 'f', 1); };
    if (b.leftMargin() != 0)
        parts << "li=" + px(b.leftMargin());
    if (b.textIndent() != 0)
        parts << "fi=" + px(b.textIndent());
    if (b.rightMargin() != 0)
        parts << "ri=" + px(b.rightMargin());
    if (b.topMargin() != 0)
        parts << "sb=" + px(b.topMargin());
    if (b.bottomMargin() != 0)
        parts << "sa=" + px(b.bottomMargin());
    // The three line spacings are written differently: a percentage for a multiple, ">=" for a
    // minimum and a bare number for an exact height. Single spacing falls to the default and adds
    // nothing.
    switch (b.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        parts << "sl=" + px(b.lineHeight()) + "%";
        break;
    case QTextBlockFormat::MinimumHeight:
        parts << "sl>=" + px(b.lineHeight());
        break;
    case QTextBlockFormat::FixedHeight:
        parts << "sl=" + px(b.lineHeight());
        break;
    default:
        break;
    }
    QStringList tabs;
    // Left tab stops carry no letter, right ones get "r" and centred ones "c".
    for (const QTextOption::Tab& t : b.tabPositions())
        tabs << px(t.position) + (t.type == QTextOption::RightTab ? "r" : t.type == QTextOption::CenterTab ? "c" : "");
    if (!tabs.isEmpty())
        parts << "tx=" + tabs.join(',');
    return parts.join(' ');
}

// Keeps the size at which the picture is laid out apart from the decoded image, since a goal size
// or a scale in the RTF makes the two differ.
struct ShownPicture {
    QString name;
    QSizeF shown;
    QImage image;
};

// Collects the pictures in reading order. The text holds only an image format with a name and a
// size, and the pixels are a resource of the document under that name. If the resource is missing,
// the image in the list is null, so a test that cares has to check it.
QList<ShownPicture> picturesOf(QTextDocument& document)
{
    QList<ShownPicture> pictures;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QTextImageFormat image = f.toImageFormat();
            pictures.append({image.name(), QSizeF(image.width(), image.height()),
                             document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>()});
        }
    return pictures;
}

QByteArray hex(const QByteArray& bytes)
{
    QByteArray out = bytes.toHex();
    // Writers wrap the hex data in lines; the line ends must not matter.
    for (qsizetype i = 64; i < out.size(); i += 65)
        out.insert(i, '\n');
    return out;
}

QByteArray fuzzFile(const QString& name)
{
    QFile file(QStringLiteral(QUOBEL_FUZZ_DIR "/corpus/") + name);
    // Stops the whole program rather than returning nothing, because empty input reads as a valid
    // empty document and would give a misleading failure.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing corpus file %s", qPrintable(name));
    return file.readAll();
}

// An asset that cannot be opened gives an empty array, which jpegPicture() checks for before it
// uses the data.
QByteArray embeddedJpeg(const QString& asset)
{
    QFile file(QStringLiteral(":/assets/") + asset);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

// Most tests come as a pair, where the _data slot lists inputs with the expected result and the
// slot of the same name runs once for each row. Text and formats come first, then refused files,
// pictures with their limits, broken files and at last the real help file. Each run starts with a
// fresh document, except where loading twice into the same one is the point.
class RtfReaderTest : public QObject {
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void characterFormats_data();
    void characterFormats();
    void paragraphFormats_data();
    void paragraphFormats();
    void refusedInput_data();
    void refusedInput();
    void replacesEarlierContent();
    void pngPicture();
    void jpegPicture();
    void skippedPictures_data();
    void skippedPictures();
    void hugeDeclaredPictureIsNeverDecoded_data();
    void hugeDeclaredPictureIsNeverDecoded();
    void picturesShareOneBudget();
    void malformed_data();
    void malformed();
    void everyFuzzInput_data();
    void everyFuzzInput();
    void committedHelpFile();
};

void RtfReaderTest::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 Hallo\\par Welt}") << QStringList{"Hallo", "Welt"};
    QTest::newRow("last paragraph mark makes no empty line")
        << QByteArray("{\\rtf1 Hallo\\par\r\n}") << QStringList{"Hallo"};
    // Each \par ends a paragraph, even an empty one: the first gives the empty line at the top,
    // the double one the empty line in the middle. The last one ends "Welt" and opens nothing.
    QTest::newRow("empty paragraphs in between")
        << QByteArray("{\\rtf1\\par Hallo\\par\\par Welt\\par}") << QStringList{"", "Hallo", "", "Welt"};
    QTest::newRow("section and page end paragraphs")
        << QByteArray("{\\rtf1 a\\sect b\\page c}") << QStringList{"a", "b", "c"};
    QTest::newRow("code page 1252 escapes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 \\'dcbung kostet 5 \\'80 \\'84gut\\'93}")
        << QStringList{"Übung kostet 5 € „gut“"};
    // The literal is split before the "e" because a C++ hex escape takes all hex digits that
    // follow, and \xdfe would be one number.
    QTest::newRow("raw 8-bit bytes in 1252") << QByteArray("{\\rtf1\\ansi Gr\xfc\xdf" "e \x80}")
                                             << QStringList{"Grüße €"};
    // The same byte B9 is ¹ in code page 1252 and ą in the East European page that charset 238
    // selects, so the reader has to decode by the current font.
    QTest::newRow("font charset overrides the code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Arial CE;}}"
                      "\\f0\\'b9 \\f1\\'b9}")
        << QStringList{"¹ ą"};
    QTest::newRow("symbol font bullet")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1\\'b7\\f0 a}") << QStringList{"•a"};
    QTest::newRow("unicode with one fallback character")
        << QByteArray("{\\rtf1\\uc1 \\u8364?\\u252\\'fc}") << QStringList{"€ü"};
    // RTF writes the number as signed 16 bits, so values above 32767 appear negative: -4064 +
    // 65536 = 61472, which is F020 in hex.
    QTest::newRow("negative unicode value") << QByteArray("{\\rtf1\\uc1 \\u-4064?x}") << QStringList{QString(QChar(0xF020)) + "x"};
    // Both halves are negative numbers: -10179 gives D83D and -8704 gives DE00, which together are
    // U+1F600. Each half has its own substitute to skip, so the halves must be joined across the
    // question mark.
    QTest::newRow("surrogate pair beyond the BMP")
        << QByteArray("{\\rtf1\\uc1 \\u-10179?\\u-8704?}") << QStringList{QString::fromUtf8("\xF0\x9F\x98\x80")};
    QTest::newRow("lone surrogate replaced") << QByteArray("{\\rtf1\\uc0 a\\u-10179 b}") << QStringList{"a\uFFFDb"};
    QTest::newRow("uc2 skips two hex escapes")
        << QByteArray("{\\rtf1\\uc2 \\u12354\\'82\\'a0x}") << QStringList{QString(QChar(0x3042)) + "x"};
    QTest::newRow("uc0 skips nothing") << QByteArray("{\\rtf1\\uc0 \\u252x}") << QStringList{"üx"};
    QTest::newRow("uc is group state")
        << QByteArray("{\\rtf1\\uc1{\\uc0 \\u252x}\\u252?y}") << QStringList{"üxüy"};
    // Three characters should be skipped, but the closing brace ends the skipping. Otherwise the
    // brace or the x behind it would be lost.
    QTest::newRow("fallback ends at a group end")
        << QByteArray("{\\rtf1\\uc3 {\\u252}x}") << QStringList{"üx"};
    QTest::newRow("escaped braces and backslash")
        << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << QStringList{"a{b}c\\d"};
    QTest::newRow("special blanks and hyphens")
        << QByteArray("{\\rtf1 a\\~b\\-c\\_d}") << QStringList{"a\u00A0b\u00ADc\u2011d"};
    QTest::newRow("named characters")
        << QByteArray("{\\rtf1\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}")
        << QStringList{"\u2014\u2013\u2022\u2018\u2019\u201C\u201D"};
    // \line gives the separator U+2028 within the same block and not a new paragraph, so both
    // halves stay one entry in the list.
    QTest::newRow("tab and line break") << QByteArray("{\\rtf1 a\\tab b\\line c}") << QStringList{"a\tb\u2028c"};
    QTest::newRow("raw tab counts as tab") << QByteArray("{\\rtf1 a\tb}") << QStringList{"a\tb"};
    QTest::newRow("backslash before line end is a paragraph")
        << QByteArray("{\\rtf1 a\\\r\nb\\\nc}") << QStringList{"a", "b", "c"};
    QTest::newRow("bare line ends are ignored") << QByteArray("{\\rtf1 a\r\nb\nc\rd}") << QStringList{"abcd"};
    // The first blank only ends the word \b, the second is text and stays at the start of the
    // line.
    QTest::newRow("space after a control word belongs to it")
        << QByteArray("{\\rtf1 \\b  a\\b0\\i x}") << QStringList{" ax"};
    QTest::newRow("unknown words are ignored") << QByteArray("{\\rtf1 a\\nouicompat\\viewkind4 b}") << QStringList{"ab"};
    // The \* marks a group that may be skipped if its word is unknown. The nested group and the
    // \par in it go too, so no paragraph break is left behind.
    QTest::newRow("unknown ignorable destination skipped")
        << QByteArray("{\\rtf1 a{\\*\\geheim {nested} text \\par}b}") << QStringList{"ab"};
    QTest::newRow("tables and document info skipped")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss{\\*\\panose 020b0604}Arial;}}{\\colortbl ;\\red1\\green2\\blue3;}"
                      "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Titel}{\\author A}}{\\*\\generator Textprogramm 1.0;}"
                      "{\\header Kopf}{\\footer Fuss}Text}")
        << QStringList{"Text"};
    // The bullet comes from \pntext, which holds it as ready text. The \pn group describes the
    // same bullet again, so showing both would double it.
    QTest::newRow("bullet list text shown, definition skipped")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
                      "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\f0 Eins\\par"
                      "{\\pntext\\f1\\'B7\\tab}Zwei\\par}")
        << QStringList{"•\tEins", "•\tZwei"};
    QTest::newRow("numbered list text shown")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'02\\'00.;}}}}"
                      "{\\listtext 1.\\tab}\\ls1\\ilvl0 Eins\\par{\\listtext 2.\\tab}Zwei\\par}")
        << QStringList{"1.\tEins", "2.\tZwei"};
    QTest::newRow("field shows its result")
        << QByteArray("{\\rtf1 Siehe {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}{\\fldrslt{\\ul Seite}}}.}")
        << QStringList{"Siehe Seite."};
    QTest::newRow("hidden text not shown") << QByteArray("{\\rtf1 a{\\v b}c\\v d\\v0 e}") << QStringList{"ace"};
    // Each \cell becomes a tab, the last one in the row too, and \row ends the line. That is why
    // "B" is followed by a tab.
    QTest::newRow("table cells and rows")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row\\pard C}")
        << QStringList{"A\tB\t", "C"};
    QTest::newRow("embedded object shows only its result")
        << QByteArray("{\\rtf1 a{\\object\\objemb{\\*\\objclass Equation.3}{\\*\\objdata 01050000}"
                      "{\\result Ergebnis}}b}")
        << QStringList{"aErgebnisb"};
    // Unlike the result of an embedded object in the row above, the fallback text of a shape is
    // left out.
    QTest::newRow("shape properties skipped")
        << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn pFragments}{\\sv 3;5;4142}}}{\\shprslt Alt}}b}")
        << QStringList{"ab"};
    QTest::newRow("copy for old readers skipped")
        << QByteArray("{\\rtf1 a{\\nonshppict{\\pict\\wmetafile8 00}alt}b}") << QStringList{"ab"};
    // The four bytes after \bin4 and its blank are "}}{x". They are data even though they look
    // like braces, and the next brace closes the group. A reader that counted them as braces would
    // end the document before the "b".
    QTest::newRow("binary data skipped in skipped groups")
        << QByteArray("{\\rtf1 a{\\*\\x \\bin4 }}{x}b}") << QStringList{"ab"};
    // Raw control bytes and the escape for zero disappear, while \'85 is an ellipsis in code page
    // 1252, which also applies when the file names none.
    QTest::newRow("control characters dropped") << QByteArray("{\\rtf1 a\x01\x7f" "b\\'00\\'85c}")
                                                << QStringList{"ab\u2026c"};
    QTest::newRow("text after the document ignored") << QByteArray("{\\rtf1 a}b{c}") << QStringList{"a"};
    QTest::newRow("blanks before the document") << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 a}") << QStringList{"a"};
    // Nothing at all is a valid empty document and not a refused one: text() demands the status Ok
    // here as well. A document always has at least one block, hence the one empty line.
    QTest::newRow("empty input") << QByteArray() << QStringList{""};
    QTest::newRow("only blanks") << QByteArray(" \r\n\t") << QStringList{""};
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QStringList{""};
}

void RtfReaderTest::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, lines);

    QTextDocument document;
    QVERIFY(read(rtf, document));
    QCOMPARE(linesOf(document), lines);
}

void RtfReaderTest::characterFormats_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");

    // The colour table starts with an empty entry, so 0 is the automatic colour, 1 is red and 2 is
    // blue. Font 0 is the default through \deff0.
    const QByteArray tables = "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman Times New Roman;}}"
                              "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    const auto doc = [&](const char* body) { return "{\\rtf1\\ansi\\deff0" + tables + body + "}"; };

    QTest::newRow("defaults: 12 pt in the default font") << doc("x") << "x" << "12pt font=Arial";
    QTest::newRow("bold") << doc("a{\\b fett}") << "fett" << "bold 12pt font=Arial";
    QTest::newRow("bold ends with b0") << doc("\\b a\\b0 duenn") << "d" << "12pt font=Arial";
    QTest::newRow("italic") << doc("\\i x") << "x" << "italic 12pt font=Arial";
    QTest::newRow("underline") << doc("\\ul x") << "x" << "underline 12pt font=Arial";
    QTest::newRow("ulnone ends underline") << doc("\\ul a\\ulnone x") << "x" << "12pt font=Arial";
    QTest::newRow("strike") << doc("\\strike x") << "x" << "strike 12pt font=Arial";
    // \fs counts half points, so 28 is 14 pt.
    QTest::newRow("size in half points") << doc("\\fs28 x") << "x" << "14pt font=Arial";
    QTest::newRow("font from the table") << doc("\\f1 x") << "x" << "12pt font=Times New Roman";
    // A number missing from the font table leaves the text without a font name, not with the
    // default font's name.
    QTest::newRow("unknown font falls back") << doc("\\f7 x") << "x" << "12pt";
    // The bullet has already been turned into its Unicode character. Keeping the Symbol font on it
    // could draw another sign, so no font is set.
    QTest::newRow("symbol font not used for its converted characters")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1\\'b7}") << "•" << "12pt";
    QTest::newRow("colour") << doc("\\cf2 x") << "x" << "12pt font=Arial fg=#0000ff";
    // Going back to \cf0 has to remove the colour. A black set in its place would show up as
    // "fg=#000000".
    QTest::newRow("auto colour") << doc("\\cf1 a\\cf0 x") << "x" << "12pt font=Arial";
    QTest::newRow("colour index out of range") << doc("\\cf9 x") << "x" << "12pt font=Arial";
    QTest::newRow("highlight") << doc("\\highlight1 x") << "x" << "12pt font=Arial bg=#ff0000";
    QTest::newRow("superscript") << doc("a\\super x") << "x" << "12pt font=Arial super";
    QTest::newRow("subscript ended") << doc("\\sub a\\nosupersub x") << "x" << "12pt font=Arial";
    // \plain goes back to the document's default font and to 12 pt, and does not merely switch off
    // bold and italic.
    QTest::newRow("plain resets") << doc("\\b\\i\\fs40\\f1\\cf1 a\\plain x") << "x" << "12pt font=Arial";
    QTest::newRow("group end restores") << doc("{\\b\\fs40\\cf1 a}x") << "x" << "12pt font=Arial";
    // The link address comes from the field's instruction, but underline and colour come from the
    // result's own words. The reader adds no link style itself.
    QTest::newRow("hyperlink result")
        << doc("{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}{\\fldrslt{\\ul\\cf2 Seite}}}")
        << "Seite" << "underline 12pt font=Arial fg=#0000ff href=https://example.org/";
    // The \l switch names a place within the document, which becomes an address starting with "#".
    QTest::newRow("local hyperlink")
        << doc("{\\field{\\*\\fldinst HYPERLINK \\\\l \"Anfang\"}{\\fldrslt Oben}}") << "Oben"
        << "12pt font=Arial href=#Anfang";
    QTest::newRow("text after a field is no link")
        << doc("{\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}{\\fldrslt a}}x") << "x" << "12pt font=Arial";
    // 999999 half points would be nearly 500000 pt, and the reader cuts that down to 1638 pt.
    QTest::newRow("size clamped") << doc("\\fs999999 x") << "x" << "1638pt font=Arial";
}

void RtfReaderTest::characterFormats()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, format);

    QTextDocument document;
    QVERIFY(read(rtf, document));
    QCOMPARE(describeChars(document, text), format);
}

void RtfReaderTest::paragraphFormats_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("formats");

    QTest::newRow("alignment")
        << QByteArray("{\\rtf1\\qc a\\par\\qr b\\par\\qj c\\par\\ql d}") << QStringList{"qc", "qr", "qj", "ql"};
    QTest::newRow("pard resets") << QByteArray("{\\rtf1\\qc\\li720 a\\par\\pard b}") << QStringList{"qc li=48.0", "ql"};
    // Twips become pixels at 96 dpi by dividing by 15: 720 is 48, -360 is -24 and 1440 is 96. The
    // tab stop at 24 is not in the RTF. The hanging indent adds it, as a row further down shows by
    // itself.
    QTest::newRow("indents in twips")
        << QByteArray("{\\rtf1\\li720\\fi-360\\ri1440 a}") << QStringList{"ql li=48.0 fi=-24.0 ri=96.0 tx=24.0"};
    // 300 twips are 20 pixels and -900 would be -60. The first line may go back by the left indent
    // at most, so -60 becomes -20 and the line starts at the edge.
    QTest::newRow("hanging indent stops at the margin")
        << QByteArray("{\\rtf1\\li300\\fi-900 a}") << QStringList{"ql li=20.0 fi=-20.0 tx=20.0"};
    QTest::newRow("spacing before and after") << QByteArray("{\\rtf1\\sb240\\sa200 a}") << QStringList{"ql sb=16.0 sa=13.3"};
    // With \slmult1 the value counts in 240ths of a line: 276 / 240 = 1.15. With \slmult0 it is a
    // height in twips, where a positive number means at least and a negative one means exactly.
    QTest::newRow("multiple line spacing") << QByteArray("{\\rtf1\\sl276\\slmult1 a}") << QStringList{"ql sl=115.0%"};
    QTest::newRow("at least line spacing") << QByteArray("{\\rtf1\\sl360\\slmult0 a}") << QStringList{"ql sl>=24.0"};
    QTest::newRow("exact line spacing") << QByteArray("{\\rtf1\\sl-300 a}") << QStringList{"ql sl=20.0"};
    // \tqr and \tqc stand before the \tx whose kind they set. The first stop has neither and is a
    // left one.
    QTest::newRow("tab stops") << QByteArray("{\\rtf1\\tx1440\\tqr\\tx2880\\tqc\\tx4320 a}")
                               << QStringList{"ql tx=96.0,192.0r,288.0c"};
    // \qc comes after the text but before the paragraph mark, and still centres it. The second
    // paragraph is centred as well, because nothing but \pard resets these properties.
    QTest::newRow("the mark's properties count") << QByteArray("{\\rtf1 a\\qc\\par b}") << QStringList{"qc", "qc"};
    // The opposite case: the group closes before the mark, so the alignment is back to left when
    // the paragraph ends.
    QTest::newRow("properties of a closed group are gone at the mark")
        << QByteArray("{\\rtf1{\\qc a}\\par b}") << QStringList{"ql", "ql"};
    // \tx720 is 48 pixels from the page's margin. The first line starts at 48 - 24 = 24, and
    // counted from there the stop is at 24. The hanging indent's own stop falls on the same place
    // and is not listed twice.
    QTest::newRow("bullet paragraph")
        << QByteArray("{\\rtf1\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}\\fi-360\\li720\\tx720 x\\par}")
        << QStringList{"ql li=48.0 fi=-24.0 tx=24.0"};
    QTest::newRow("hanging indent gets a stop where the other lines start")
        << QByteArray("{\\rtf1\\fi-360\\li720 x\\par}") << QStringList{"ql li=48.0 fi=-24.0 tx=24.0"};
    // 2160 twips are 144 pixels, less the indent of 48 gives 96. The stop at 360 twips is 24
    // pixels, which lies left of where the text starts, so it is dropped.
    QTest::newRow("tab stops measured from the margin")
        << QByteArray("{\\rtf1\\li720\\tx360\\tx2160 x\\par}") << QStringList{"ql li=48.0 tx=96.0"};
    // The indent is cut to 2112 pixels, which are 31680 twips. A negative space before the
    // paragraph counts as none, so no "sb" appears.
    QTest::newRow("indents clamped") << QByteArray("{\\rtf1\\li99999999\\sb-50 a}") << QStringList{"ql li=2112.0"};
}

void RtfReaderTest::paragraphFormats()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, formats);

    QTextDocument document;
    QVERIFY(read(rtf, document));
    QStringList actual;
    // One entry for each block, so a paragraph too many or too few fails as well as a wrong
    // format.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        actual << describeBlock(b.blockFormat());
    QCOMPARE(actual, formats);
}

void RtfReaderTest::refusedInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("status");

    QTest::newRow("plain text") << QByteArray("Hallo Welt") << int(RtfStatus::NotRtf);
    QTest::newRow("cut header") << QByteArray("{\\rt") << int(RtfStatus::NotRtf);
    // The RTF header has to come first. Blanks or a byte order mark may stand before it, as rows
    // of text_data() show, but other text may not.
    QTest::newRow("html") << QByteArray("<html>{\\rtf1}</html>") << int(RtfStatus::NotRtf);
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n", 8) << int(RtfStatus::NotRtf);
    // One byte over the limit. The six bytes of the header replace six blanks, so the length stays
    // the same and the size is the only reason to refuse it.
    QByteArray large(kMaxRtfBytes + 1, ' ');
    large.replace(0, 6, "{\\rtf1");
    QTest::newRow("too large") << large << int(RtfStatus::TooLarge);
}

void RtfReaderTest::refusedInput()
{
    QFETCH(QByteArray, data);
    QFETCH(int, status);

    QTextDocument document;
    // A refused file must leave the panel as it was, so the document gets some content that has to
    // survive.
    document.setPlainText("vorher");
    QCOMPARE(int(readRtf(data, document)), status);
    QCOMPARE(linesOf(document), QStringList{"vorher"});
}

void RtfReaderTest::replacesEarlierContent()
{
    QTextDocument document;
    const QByteArray picture = "{\\pict\\pngblip " + hex(pngBytes(filledImage(2, 2, Qt::red))) + "}";
    QVERIFY(read("{\\rtf1\\qc{\\b Alt}" + picture + "\\par zwei}", document));
    // The picture's name is kept from the first load, because after the second one nothing in the
    // text refers to it and it could not be looked up.
    const QList<ShownPicture> old = picturesOf(document);
    QCOMPARE(old.size(), 1);
    QVERIFY(!old[0].image.isNull());
    QVERIFY(read("{\\rtf1 Neu}", document));
    // The panel is reloaded at every maximised resize: nothing of an earlier load may stay.
    QVERIFY(document.resource(QTextDocument::ImageResource, QUrl(old[0].name)).isNull());
    QCOMPARE(linesOf(document), QStringList{"Neu"});
    // Centring and bold came from the first load. The size is the default, and no font is named
    // because the second document has no font table.
    QCOMPARE(describeBlock(document.firstBlock().blockFormat()), QStringLiteral("ql"));
    QCOMPARE(describeChars(document, "Neu"), QStringLiteral("12pt"));
}

void RtfReaderTest::pngPicture()
{
    const QImage red = filledImage(4, 3, QColor(255, 0, 0));
    // The same picture stands here twice, as a PNG and as a metafile copy for older readers, and
    // only one may appear. The \picprop group lies within the picture, and its text must not get
    // mixed into the hex digits.
    const QByteArray rtf = "{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\pngblip\\picw4\\pich3"
                           "\\picwgoal600\\pichgoal450 "
                           + hex(pngBytes(red)) + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b}";
    QTextDocument document;
    QVERIFY(read(rtf, document));

    const QList<ShownPicture> pictures = picturesOf(document);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].shown, QSizeF(40, 30));  // 600 and 450 twips at 96 dpi
    QCOMPARE(pictures[0].image.size(), QSize(4, 3));
    // The last pixel of the 4 x 3 picture, so the data must have been read to its end.
    QCOMPARE(pictures[0].image.pixelColor(3, 2), QColor(255, 0, 0));
    QCOMPARE(linesOf(document), QStringList{"a" + QString(QChar::ObjectReplacementCharacter) + "b"});

    // Raw binary data instead of hex, and scaling without a goal size.
    const QByteArray png = pngBytes(red);
    // The length after \bin must be exact, and the one blank behind it belongs to the word. The
    // PNG bytes may include braces and backslashes, which must not be read as RTF.
    const QByteArray binary = "{\\rtf1{\\pict\\pngblip\\picscalex200\\picscaley50\\bin" + QByteArray::number(png.size())
                              + " " + png + "}x}";
    QVERIFY(read(binary, document));
    const QList<ShownPicture> scaled = picturesOf(document);
    QCOMPARE(scaled.size(), 1);
    // Without a goal size the pixels are the base: 4 x 200 % = 8 wide and 3 x 50 % = 1.5 high.
    QCOMPARE(scaled[0].shown, QSizeF(8, 1.5));
    QCOMPARE(linesOf(document), QStringList{QString(QChar::ObjectReplacementCharacter) + "x"});
}

void RtfReaderTest::jpegPicture()
{
    const QByteArray jpeg = embeddedJpeg("trennung.jpg");
    QVERIFY(!jpeg.isEmpty());
    // No size and no scale are given, so the picture is shown at one pixel for each of its own.
    const QByteArray rtf = "{\\rtf1{\\pict\\jpegblip " + hex(jpeg) + "}}";

    QTextDocument document;
    QVERIFY(read(rtf, document));
    const QList<ShownPicture> pictures = picturesOf(document);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].image.size(), QSize(720, 8));
    QCOMPARE(pictures[0].shown, QSizeF(720, 8));

    // Without a JPEG decoder the picture is left out, never handed to another decoder.
    QVERIFY(read(rtf, document, false));
    // The document still loads with the status Ok. A picture that cannot be shown costs only
    // itself.
    QCOMPARE(picturesOf(document).size(), 0);
}

void RtfReaderTest::skippedPictures_data()
{
    QTest::addColumn<QByteArray>("rtf");

    // Good PNG data, so in the rows that use it whole, the reason for leaving the picture out is
    // what stands around it.
    const QByteArray png = hex(pngBytes(filledImage(2, 2, Qt::blue)));
    QTest::newRow("metafile") << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\picw10\\pich10 0100090000}b}");
    QTest::newRow("enhanced metafile") << QByteArray("{\\rtf1 a{\\pict\\emfblip 0100000000}b}");
    QTest::newRow("device independent bitmap") << QByteArray("{\\rtf1 a{\\pict\\dibitmap0 28000000}b}");
    QTest::newRow("no format word") << QByteArray("{\\rtf1 a{\\pict " + png + "}b}");
    // The data starts with the bytes of a JPEG file. The word \pngblip alone is not believed, and
    // the row with \jpegblip tests the same thing the other way round.
    QTest::newRow("png data that is no png") << QByteArray("{\\rtf1 a{\\pict\\pngblip ffd8ffe000104a464946}b}");
    // 60 hex digits are 30 bytes: the 8 of the signature, 21 up to the end of the header's fields
    // and one more. The size can be read, but there are no pixels. The cut lies before the first
    // line end at 64.
    QTest::newRow("png cut short") << QByteArray("{\\rtf1 a{\\pict\\pngblip " + png.left(60) + "}b}");
    QTest::newRow("jpeg data that is no jpeg") << QByteArray("{\\rtf1 a{\\pict\\jpegblip " + png + "}b}");
    QTest::newRow("inside a skipped group") << QByteArray("{\\rtf1 a{\\*\\x{\\pict\\pngblip " + png + "}}b}");
    QTest::newRow("hidden") << QByteArray("{\\rtf1 a{\\v{\\pict\\pngblip " + png + "}}b}");
    // The inner picture would be fine alone, but it belongs to a metafile that is skipped, and so
    // it is skipped with it.
    QTest::newRow("picture inside a picture")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile8{\\pict\\pngblip " + png + "}}b}");
}

void RtfReaderTest::skippedPictures()
{
    QFETCH(QByteArray, rtf);

    QTextDocument document;
    QVERIFY(read(rtf, document));
    QCOMPARE(picturesOf(document).size(), 0);
    // The text around the picture must close up, with no placeholder character left between the
    // two letters.
    QCOMPARE(linesOf(document), QStringList{"ab"});
}

void RtfReaderTest::hugeDeclaredPictureIsNeverDecoded_data()
{
    QTest::addColumn<QByteArray>("rtf");

    // A PNG header claiming 100000 x 100000 pixels, followed by nothing.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width and height are 00 01 86 A0 each, which is 100000. The lengths are passed to QByteArray
    // because the literals contain zero bytes, at which it would otherwise stop.
    png += QByteArray("\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x02\x00\x00\x00", 13) + QByteArray(4, '\0');
    QTest::newRow("png") << QByteArray("{\\rtf1 a{\\pict\\pngblip " + png.toHex() + "}b}");

    // A JPEG frame header claiming 60000 x 60000 pixels.
    const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x04\x00\x00\xff\xc0\x00\x11\x08\xea\x60\xea\x60\x03"
                          "\x01\x11\x00\x02\x11\x01\x03\x11\x01\xff\xd9",
                          29);
    QTest::newRow("jpeg") << QByteArray("{\\rtf1 a{\\pict\\jpegblip " + jpeg.toHex() + "}b}");
    // Side within the limit, pixels not.
    const QByteArray wide("\xff\xd8\xff\xc0\x00\x11\x08\x10\x00\x10\x00\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01\xff\xd9",
                          23);
    // The bytes 10 00 stand for 4096, once for the height and once for the width. That makes
    // 16,777,216 pixels, four times as many as the 2048 x 2048 picture that
    // picturesShareOneBudget() expects to be accepted.
    QTest::newRow("jpeg 4096 x 4096") << QByteArray("{\\rtf1 a{\\pict\\jpegblip " + wide.toHex() + "}b}");
}

void RtfReaderTest::hugeDeclaredPictureIsNeverDecoded()
{
    QFETCH(QByteArray, rtf);

    int decoderCalls = 0;
    RtfOptions options;
    // Wraps the real decoder to count its calls. The size has to be read from the frame header
    // beforehand, since a decoder might reserve memory for all the pixels before it finds the data
    // missing. For the PNG row the count says nothing, and there the missing picture is the check.
    options.decodeJpeg = [&](const QByteArray& data) {
        ++decoderCalls;
        return decodeJpeg(data);
    };
    QTextDocument document;
    // The document itself is fine, so the status stays Ok although its picture is left out.
    QCOMPARE(readRtf(rtf, document, options), RtfStatus::Ok);
    QCOMPARE(decoderCalls, 0);
    QCOMPARE(picturesOf(document).size(), 0);
    QCOMPARE(linesOf(document), QStringList{"ab"});
}

void RtfReaderTest::picturesShareOneBudget()
{
    // Each 2048 x 2048 picture is allowed alone; together they may hold 16 Mpx, so four fit.
    const QByteArray big = hex(pngBytes(filledImage(2048, 2048, Qt::white)));
    QByteArray rtf = "{\\rtf1 ";
    // Six pictures of 4,194,304 pixels each. The fourth brings the sum to 16,777,216 and uses the
    // budget up, so the fifth and sixth are left out while the document still loads.
    for (int i = 0; i < 6; ++i)
        rtf += "{\\pict\\pngblip " + big + "}";
    rtf += "}";

    QTextDocument document;
    QVERIFY(read(rtf, document));
    QCOMPARE(picturesOf(document).size(), 4);
}

void RtfReaderTest::malformed_data()
{
    // The files lie in the fuzzer's corpus, so the same broken inputs serve both there and here,
    // where their exact text is checked. Each one must load with the status Ok and keep the text
    // that could be read.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("unclosed group") << "unclosed-group.rtf" << QStringList{"Anfang", "fett bis zum Ende"};
    QTest::newRow("deep nesting") << "deep-nesting.rtf" << QStringList{"vorher nachher"};
    QTest::newRow("extra closing braces") << "extra-braces.rtf" << QStringList{"Text"};
    QTest::newRow("bin past the end") << "bin-past-end.rtf" << QStringList{"vor den Daten "};
    QTest::newRow("negative bin") << "bin-negative.rtf" << QStringList{"ab"};
    // A number that is no valid character becomes the replacement sign U+FFFD, and the text after
    // it goes on as usual.
    QTest::newRow("unicode out of range") << "unicode-range.rtf" << QStringList{"a\uFFFDbc"};
    QTest::newRow("broken hex escape") << "bad-hex.rtf" << QStringList{"azzbzc"};
    QTest::newRow("long word and long number") << "long-word.rtf" << QStringList{"ab"};
    QTest::newRow("huge font table") << "font-flood.rtf" << QStringList{"Text"};
    QTest::newRow("shape with huge hex property") << "shape-fragments.rtf" << QStringList{"vor nach"};
    QTest::newRow("embedded ole object") << "ole-object.rtf" << QStringList{"Formel: "};
    QTest::newRow("picture cut off") << "truncated-picture.rtf" << QStringList{"Bild:"};
    QTest::newRow("escape at the end") << "trailing-backslash.rtf" << QStringList{"Ende"};
}

void RtfReaderTest::malformed()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);

    QTextDocument document;
    QVERIFY(read(fuzzFile(file), document));
    QCOMPARE(linesOf(document), lines);
}

void RtfReaderTest::everyFuzzInput_data()
{
    QTest::addColumn<QString>("path");
    // Every .rtf file directly in these two folders becomes a row of its own, named after folder
    // and file. A new input is tested as soon as it is put there, with no change to the code.
    for (const char* folder : {"corpus", "regressions"}) {
        QDirIterator it(QStringLiteral(QUOBEL_FUZZ_DIR "/") + folder, {"*.rtf"}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(QString(folder) + "/" + it.fileName())) << path;
        }
    }
}

void RtfReaderTest::everyFuzzInput()
{
    QFETCH(QString, path);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QTextDocument document;
    const RtfStatus status = readRtf(data, document, RtfOptions{decodeJpeg});
    // Broken input may be read as far as it goes or be refused as no RTF. TooLarge is not
    // accepted, so files kept in these folders have to stay within the size limit.
    QVERIFY(status == RtfStatus::Ok || status == RtfStatus::NotRtf);
    // Every shown character costs at least one byte of the file.
    QVERIFY(document.characterCount() <= data.size() + 1);
    QVERIFY(document.blockCount() <= data.size() + 1);
    // What was read can be laid out.
    QVERIFY(document.size().height() >= 0);
}

void RtfReaderTest::committedHelpFile()
{
    QFile file(QStringLiteral(QUOBEL_HELP_DIR "/Hilfe.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument document;
    QVERIFY(read(file.readAll(), document));
    const QStringList lines = linesOf(document);
    // The panel puts the statistics line into line 0 or 1; the text itself starts below.
    QVERIFY(lines.size() > 20);
    // The first line has to be empty so that the statistics line finds its place above the text.
    QCOMPARE(lines[0], QString());
    const QString text = lines.join('\n');
    // The topics are UTF-8 bytes in the source, and "fünf" would not match without the conversion.
    // The words are samples from the help, so a rewritten help text may need other ones here.
    for (const char* topic : {"Geld dem Kunden geben", "rechten Maustaste", "Level", "fünf", "Statistik", "Hilfe"})
        QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);
    // No markup may leak into the shown text.
    QVERIFY(!text.contains('\\'));
    QVERIFY(!text.contains('{'));
    // The replacement sign would mean that a character in the file could not be decoded.
    QVERIFY(!text.contains(QChar(0xFFFD)));
}

// The application object is needed for fonts when documents are laid out, as everyFuzzInput()
// does.
QTEST_MAIN(RtfReaderTest)
#include "tst_rtfreader.moc"
