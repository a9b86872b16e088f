/*
 * Turns RTF bytes into the contents of a QTextDocument. readRtf checks size and signature, clears
 * the document and runs a Reader, which pulls tokens one by one and keeps a stack of group states:
 * an opening brace copies the top, a closing one drops it, so formatting ends with its group. The
 * current destination decides whether a byte becomes text, part of a font name, picture data or a
 * field instruction. Shown text gathers in pieces_ and reaches the document only at a paragraph's
 * end, when its final formatting is known.
 */
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfcodepage.h"
#include "platform/rtf/rtfpicture.h"
#include "platform/rtf/rtftokenizer.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextOption>
#include <QUrl>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quobel {

namespace {

using rtf::CodePage;
using rtf::PictureFormat;
using rtf::Token;
using rtf::TokenKind;
using rtf::Tokenizer;

// A help file nests a few dozen groups; well-known readers stop far below any stack limit.
constexpr std::size_t kMaxGroupDepth = 1000;
// A font table with tens of thousands of entries is a known attack, never a real document.
constexpr std::size_t kMaxFonts = 1000;
// Entries beyond this are dropped, and an index that points at one of them counts as no colour.
constexpr std::size_t kMaxColours = 1000;
constexpr int kMaxFontNameLength = 128;
constexpr std::size_t kMaxTabStops = 32;
constexpr std::size_t kMaxOpenFields = 32;
constexpr int kMaxFieldInstructionLength = 2048;
// Counts decoded bytes, so the hex digits in the file may take twice as much.
constexpr qsizetype kMaxPictureBytes = 16 * 1024 * 1024;
// All pictures of one document together; a file cannot make the reader hold more pixels.
constexpr qint64 kPixelBudget = 16 * 1024 * 1024;
constexpr int kMaxUnicodeSkip = 16;
// Twips are 1/1440 inch; at 96 pixels per inch one pixel is 15 twips.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kMaxTwips = 31680;  // 22 inches, the largest page a word processor offers
// 3276 half points are 1638 points.
constexpr int kMaxHalfPoints = 3276;
constexpr int kDefaultHalfPoints = 24;
// Bounds the shown size in pixels, which goal sizes and scaling can push far beyond the picture's
// own.
constexpr int kMaxDisplaySide = 4096;

// Where the words and bytes of a group go. Nested groups inherit it, so everything inside a
// skipped group is skipped with it.
enum class Destination {
    Text,
    FontTable,
    ColourTable,
    Picture,
    FieldInstruction,
    Object,  // an embedded object: only its displayed result is read
    Skip,
};

enum class VerticalPosition : char { Normal, Super, Sub };

// The comparison of all members decides whether a character joins the piece before it. A new
// character property belongs in here, or text that differs in it would be merged.
struct CharProps {
    int font = -1;  // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int foreground = 0;  // colour table index; 0 is "auto"
    int background = 0;
    VerticalPosition vertical = VerticalPosition::Normal;

    bool operator==(const CharProps&) const = default;
};

struct TabStop {
    int twips = 0;
    QTextOption::TabType type = QTextOption::LeftTab;
};

// Lengths are kept in twips as written, and blockFormat limits them when it converts. The whole
// struct is copied for each nested group; the fixed array spares that copy a heap allocation.
struct ParaProps {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;
    bool lineMultiple = false;
    std::array<TabStop, kMaxTabStops> tabs{};
    std::size_t tabCount = 0;
    // Set by \tqr, \tqc or \tqdec and used up by the tab stop that follows.
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
};

struct GroupState {
    Destination destination = Destination::Text;
    CharProps chars;
    ParaProps para;
    int unicodeSkip = 1;
    QString href;  // inside a hyperlink field's result
};

struct Font {
    QString name;
    const CodePage* page = nullptr;  // nullptr: the document's code page
    // True for charset 2. The text is then converted to Unicode, and charFormat leaves out the
    // font's name.
    bool symbolic = false;
};

// Either a run of text with one formatting and one link, or a single picture; a filled imageName
// tells the two apart.
struct Piece {
    CharProps props;
    QString href;
    QString text;
    QString imageName;  // set for a picture
    QSizeF imageSize;
};

// A field whose group is still open. Its instruction is read in one subgroup and used in the next,
// so it cannot live in a group's state, which is gone when that subgroup closes. The depth is the
// stack size at \field and tells closeGroup when to drop the entry.
struct Field {
    std::size_t depth = 0;
    QString instruction;
};

// The picture being read, gathered until the group at depth closes. There is one at a time.
struct PendingPicture {
    bool active = false;
    std::size_t depth = 0;
    PictureFormat format = PictureFormat::Other;
    QByteArray bytes;
    // Set once the byte limit is reached; the digits that follow are ignored and the picture is
    // not shown.
    bool overflow = false;
    // The first digit of a hex pair that waits for its second, or -1. Kept across tokens, so a
    // line break inside a pair does no harm.
    int highNibble = -1;
    int width = 0, height = 0;          // \picw, \pich: pixels
    int goalWidth = 0, goalHeight = 0;  // \picwgoal, \pichgoal: twips
    int scaleX = 100, scaleY = 100;
};

// Control words with the same effect share one value: \sect and \page arrive as Par, and the
// various underline styles as Ul.
enum class Word {
    // Document
    Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Bin,
    // Destinations
    FontTable, ColourTable, Pict, Field, FldInst, FldRslt, Object, Result, ShpPict,
    PnText, ListText, SkipDestination,
    // Font and colour tables
    F, FCharset, Red, Green, Blue,
    // Characters
    Plain, B, I, Ul, UlNone, Strike, V, Fs, Cf, Cb, Highlight, Super, Sub, NoSuperSub,
    // Paragraphs
    Par, Pard, Line, Tab, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, Tx, Tb, Tqr, Tqc, Tqdec,
    Cell, Row,
    // Pictures
    PngBlip, JpegBlip, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
    // Special characters
    Character,
};

// The character has a meaning only together with Word::Character.
struct WordInfo {
    Word word;
    char16_t character = 0;
};

// The keys are views of string literals, so they stay valid for the whole run of the program.
// Names to skip are added with emplace, which leaves an existing key alone: a word that already
// has a meaning above keeps it.
const std::unordered_map<std::string_view, WordInfo>& wordTable()
{
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t{
            {"rtf", {Word::Rtf}}, {"ansi", {Word::Ansi}}, {"mac", {Word::Mac}}, {"pc", {Word::Pc}},
            {"pca", {Word::Pca}}, {"ansicpg", {Word::AnsiCpg}}, {"deff", {Word::Deff}}, {"uc", {Word::Uc}},
            {"u", {Word::U}}, {"bin", {Word::Bin}},
            {"fonttbl", {Word::FontTable}}, {"colortbl", {Word::ColourTable}}, {"pict", {Word::Pict}},
            {"field", {Word::Field}}, {"fldinst", {Word::FldInst}}, {"fldrslt", {Word::FldRslt}},
            {"object", {Word::Object}}, {"result", {Word::Result}}, {"shppict", {Word::ShpPict}},
            {"pntext", {Word::PnText}}, {"listtext", {Word::ListText}},
            {"f", {Word::F}}, {"fcharset", {Word::FCharset}}, {"red", {Word::Red}}, {"green", {Word::Green}},
            {"blue", {Word::Blue}},
            {"plain", {Word::Plain}}, {"b", {Word::B}}, {"i", {Word::I}}, {"ul", {Word::Ul}},
            {"uld", {Word::Ul}}, {"uldb", {Word::Ul}}, {"ulw", {Word::Ul}}, {"ulth", {Word::Ul}},
            {"ulwave", {Word::Ul}}, {"uldash", {Word::Ul}}, {"ulnone", {Word::UlNone}},
            {"strike", {Word::Strike}}, {"striked", {Word::Strike}}, {"v", {Word::V}}, {"fs", {Word::Fs}},
            {"cf", {Word::Cf}}, {"cb", {Word::Cb}}, {"highlight", {Word::Highlight}}, {"super", {Word::Super}},
            {"sub", {Word::Sub}}, {"nosupersub", {Word::NoSuperSub}},
            {"par", {Word::Par}}, {"sect", {Word::Par}}, {"page", {Word::Par}}, {"pard", {Word::Pard}},
            {"line", {Word::Line}}, {"tab", {Word::Tab}}, {"ql", {Word::Ql}}, {"qc", {Word::Qc}},
            {"qr", {Word::Qr}}, {"qj", {Word::Qj}}, {"li", {Word::Li}}, {"ri", {Word::Ri}}, {"fi", {Word::Fi}},
            {"sb", {Word::Sb}}, {"sa", {Word::Sa}}, {"sl", {Word::Sl}}, {"slmult", {Word::SlMult}},
            {"tx", {Word::Tx}}, {"tb", {Word::Tb}}, {"tqr", {Word::Tqr}}, {"tqc", {Word::Tqc}},
            {"tqdec", {Word::Tqdec}}, {"cell", {Word::Cell}}, {"nestcell", {Word::Cell}}, {"row", {Word::Row}},
            {"nestrow", {Word::Row}},
            {"pngblip", {Word::PngBlip}}, {"jpegblip", {Word::JpegBlip}}, {"emfblip", {Word::OtherBlip}},
            {"wmetafile", {Word::OtherBlip}}, {"macpict", {Word::OtherBlip}}, {"dibitmap", {Word::OtherBlip}},
            {"wbitmap", {Word::OtherBlip}}, {"pmmetafile", {Word::OtherBlip}}, {"picw", {Word::PicW}},
            {"pich", {Word::PicH}}, {"picwgoal", {Word::PicWGoal}}, {"pichgoal", {Word::PicHGoal}},
            {"picscalex", {Word::PicScaleX}}, {"picscaley", {Word::PicScaleY}},
            {"emdash", {Word::Character, 0x2014}}, {"endash", {Word::Character, 0x2013}},
            {"emspace", {Word::Character, 0x2003}}, {"enspace", {Word::Character, 0x2002}},
            {"qmspace", {Word::Character, 0x2005}}, {"bullet", {Word::Character, 0x2022}},
            {"lquote", {Word::Character, 0x2018}}, {"rquote", {Word::Character, 0x2019}},
            {"ldblquote", {Word::Character, 0x201C}}, {"rdblquote", {Word::Character, 0x201D}},
            {"zwj", {Word::Character, 0x200D}}, {"zwnj", {Word::Character, 0x200C}},
        };
        // Destinations whose content is never shown: document properties, styles, headers
        // and footers, list definitions, and embedded shapes and objects, which are never
        // passed on.
        for (std::string_view name :
             {"stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
              "footerf", "footnote", "annotation", "pn", "listtable", "listoverridetable", "revtbl", "rsidtbl",
              "generator", "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles", "filetbl",
              "userprops", "docvar", "nonshppict", "xe", "tc", "txe", "bkmkstart", "bkmkend", "shp", "shpgrp",
              "shpinst", "shprslt", "sp", "sn", "sv", "objdata", "objclass", "objname", "mmathPr", "pgdsctbl",
              "listpicture", "atnid", "atnauthor", "wgrffmtfilter", "pnseclvl", "background", "do", "template",
              "passwordhash", "protusertbl", "keywords", "comment", "title", "subject", "author", "operator",
              "fchars", "lchars", "pnprev"})
            t.emplace(name, WordInfo{Word::SkipDestination});
        return t;
    }();
    return table;
}

// The limit applies before the division: 720 twips, half an inch, give 48 pixels, and anything
// above 31680 twips stays at 2112.
double toPixels(int twips)
{
    return std::clamp(twips, -kMaxTwips, kMaxTwips) / kTwipsPerPixel;
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Lone halves of a surrogate pair would reach the text layout as broken characters.
void repairSurrogates(QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (isHighSurrogate(c) || isLowSurrogate(c))
            text[i] = QChar(0xFFFD);
    }
}

// Takes the link out of a field instruction: HYPERLINK "page.htm" gives page.htm, and HYPERLINK \l
// "top" gives #top. Without quotes, the word in the same place is taken. For other fields the
// result is empty, which charFormat treats as no link.
QString hyperlinkTarget(const QString& instruction)
{
    const QString s = instruction.trimmed();
    if (!s.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};
    const QString rest = s.mid(9).trimmed();
    // The switch counts only right behind the keyword. In HYPERLINK "a.htm" \l "b" the first
    // quoted string is used alone, and the result is a.htm.
    const bool local = rest.startsWith(QLatin1String("\\l"));
    const qsizetype open = rest.indexOf(QLatin1Char('"'));
    QString target;
    if (open >= 0) {
        const qsizetype close = rest.indexOf(QLatin1Char('"'), open + 1);
        // Without a closing quote the length is -1, which makes mid take all that is left.
        target = rest.mid(open + 1, close < 0 ? -1 : close - open - 1);
    } else {
        target = rest.section(QLatin1Char(' '), local ? 1 : 0, local ? 1 : 0, QString::SectionSkipEmpty);
    }
    return local ? QLatin1Char('#') + target : target;
}

// Reads one input once: neither the tables nor done_ are reset, so each load needs a new instance.
// The document and the options are held by reference and must outlive it.
class Reader {
public:
    Reader(std::string_view input, QTextDocument& document, const RtfOptions& options)
        : tokens_(input), document_(document), options_(options), cursor_(&document)
    {
    }

    void run();

private:
    // Needs an open group. run() tests stack_ before it calls the handlers that end up here.
    GroupState& state() { return stack_.back(); }

    void openGroup();
    void closeGroup();
    void controlWord(const Token& t);
    void controlSymbol(char symbol);
    void textByte(unsigned char byte);
    void character(char16_t c);
    void skipBinary(const Token& t);

    void tableWord(Word word, const Token& t);
    void pictureWord(Word word, const Token& t);
    void formatWord(const WordInfo& info, const Token& t);
    void commitFont();
    void commitColour();
    void pictureByte(unsigned char byte);
    void finishPicture();
    void endParagraph(const GroupState& at);

    const CodePage& pageOf(int font) const;
    QTextCharFormat charFormat(const CharProps& props, const QString& href) const;
    QTextBlockFormat blockFormat(const ParaProps& para) const;

    Tokenizer tokens_;
    QTextDocument& document_;
    const RtfOptions& options_;
    QTextCursor cursor_;

    std::vector<GroupState> stack_;
    std::size_t overflowDepth_ = 0;  // groups opened beyond kMaxGroupDepth, skipped whole
    bool done_ = false;
    // Raised by \* and meant for the control word right behind it; run() lowers it after that word
    // or at any other token in between.
    bool ignorableNext_ = false;
    // Counts tokens, not characters of output: a letter, a hex byte and a control word are one
    // each.
    int fallbackToSkip_ = 0;

    // Used for text whose font names no code page of its own.
    const CodePage* documentPage_ = &CodePage::windows1252();
    int defaultFont_ = -1;
    std::map<int, Font> fonts_;
    int fontIndex_ = -1;
    int fontCharset_ = -1;
    QString fontName_;
    // The position is the colour's number. An entry without a value is the automatic colour.
    std::vector<std::optional<QColor>> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;

    std::vector<Field> fields_;
    PendingPicture picture_;
    // What the pictures still to come may use; each decoded one takes off its pixels.
    qint64 pixelBudget_ = kPixelBudget;
    int pictureCount_ = 0;

    // The paragraph being read, not yet in the document.
    std::vector<Piece> pieces_;
    // While this is 0, the document's initial empty block is still unused.
    int paragraphs_ = 0;
};

void Reader::run()
{
    // Puts the whole load into one edit, so that the document does not have to update its layout
    // after each insertion.
    cursor_.beginEditBlock();
    for (;;) {
        const Token t = tokens_.next();
        if (t.kind == TokenKind::End)
            break;

        // Within the excess groups only braces count. \bin still has to be honoured, because its
        // raw bytes may look like braces and would upset the count.
        if (overflowDepth_ > 0) {
            if (t.kind == TokenKind::GroupOpen)
                ++overflowDepth_;
            else if (t.kind == TokenKind::GroupClose)
                --overflowDepth_;
            else if (t.kind == TokenKind::ControlWord && t.word == "bin")
                skipBinary(t);
            continue;
        }

        // The characters a reader without Unicode would show instead of the last \u.
        if (fallbackToSkip_ > 0) {
            // A brace ends the fallback early. Counting it as a fallback token would leave the
            // stack out of step with the file.
            if (t.kind == TokenKind::GroupOpen || t.kind == TokenKind::GroupClose) {
                fallbackToSkip_ = 0;
            } else {
                --fallbackToSkip_;
                // The word and its raw data together count as one.
                if (t.kind == TokenKind::ControlWord && t.word == "bin")
                    skipBinary(t);
                continue;
            }
        }

        if (t.kind != TokenKind::ControlWord && !(t.kind == TokenKind::ControlSymbol && t.symbol == '*'))
            ignorableNext_ = false;

        switch (t.kind) {
        case TokenKind::GroupOpen:
            openGroup();
            break;
        case TokenKind::GroupClose:
            closeGroup();
            break;
        case TokenKind::ControlWord:
            if (!stack_.empty())
                controlWord(t);
            ignorableNext_ = false;
            break;
        case TokenKind::ControlSymbol:
            if (!stack_.empty())
                controlSymbol(t.symbol);
            break;
        case TokenKind::Text:
        case TokenKind::HexByte:
            if (!stack_.empty())
                textByte(t.byte);
            break;
        case TokenKind::End:
            break;
        }
        // Set when the outermost group closes; whatever follows the document's last brace is not
        // read.
        if (done_)
            break;
    }
    // A truncated file: what is open is closed as if the braces were there.
    while (!done_ && !stack_.empty())
        closeGroup();
    cursor_.endEditBlock();
}

void Reader::openGroup()
{
    // The brace that goes over the limit is the first of the excess groups. run() takes over the
    // counting, and nothing is pushed until they have all closed.
    if (stack_.size() >= kMaxGroupDepth) {
        overflowDepth_ = 1;
        return;
    }
    if (stack_.empty())
        stack_.emplace_back();
    else
        stack_.push_back(stack_.back());
}

// Ends the top group. Whatever was gathered for that group has to be finished before the pop,
// since the steps here still read the group's state.
void Reader::closeGroup()
{
    if (stack_.empty())
        return;
    GroupState& top = stack_.back();
    // Catches a last entry without its ';'. A group around a single font passes here too; if the
    // ';' has already stored the font, fontIndex_ is -1 and the call does nothing.
    if (top.destination == Destination::FontTable)
        commitFont();
    // The depth test lets subgroups within the picture close without ending it. It runs before the
    // pop because finishPicture looks at the group below the top.
    if (picture_.active && stack_.size() == picture_.depth)
        finishPicture();
    // Text left without a final \par still becomes a paragraph: both "a\par b" and "a\par b\par"
    // give two. The latter has no pieces left at this point, so no empty third one appears.
    if (stack_.size() == 1) {
        // The end of the document. Its last paragraph mark ends no paragraph of its own.
        if (!pieces_.empty())
            endParagraph(top);
        stack_.pop_back();
        done_ = true;
        return;
    }
    stack_.pop_back();
    // A field recorded at depth 3 survives the end of its subgroups at depth 4, which leaves a
    // stack of 3, and goes when its own group closes and leaves 2.
    while (!fields_.empty() && fields_.back().depth > stack_.size())
        fields_.pop_back();
}

// Moves the tokenizer past raw data whose bytes must not be read as RTF.
void Reader::skipBinary(const Token& t)
{
    if (t.hasParameter)
        tokens_.takeBinary(t.parameter);
}

// Works in stages whose order matters: words that count everywhere, then groups that ignore the
// rest, then words that open a destination, then \*, and last the words of the current
// destination.
void Reader::controlWord(const Token& t)
{
    const auto& table = wordTable();
    const auto it = t.word.empty() ? table.end() : table.find(t.word);
    GroupState& s = state();
    const bool ignorable = ignorableNext_;

    // \* marks a destination that a reader may leave out when it does not know it, so the whole
    // group goes. An unknown word without the mark is ignored alone, and the text around it stays.
    if (it == table.end()) {
        if (ignorable)
            s.destination = Destination::Skip;
        return;
    }
    const Word word = it->second.word;

    // Words that mean the same in every destination.
    switch (word) {
    case Word::Bin:
        if (s.destination == Destination::Picture && t.hasParameter && t.parameter > 0) {
            // The data is taken before the limit is tested, so even when the picture is given up,
            // reading goes on behind the raw bytes.
            const std::string_view data = tokens_.takeBinary(t.parameter);
            if (picture_.bytes.size() + qsizetype(data.size()) > kMaxPictureBytes)
                picture_.overflow = true;
            else
                picture_.bytes.append(data.data(), qsizetype(data.size()));
        } else {
            skipBinary(t);
        }
        return;
    case Word::Uc:
        s.unicodeSkip = std::clamp(t.hasParameter ? t.parameter : 1, 0, kMaxUnicodeSkip);
        return;
    case Word::U: {
        if (!t.hasParameter)
            return;
        // Set before the code is looked at, so the fallback is passed over even when the code is
        // out of range and shows nothing.
        fallbackToSkip_ = s.unicodeSkip;
        int code = t.parameter;
        if (code < 0 && code >= -32768)
            code += 65536;
        if (code >= 0 && code <= 0xFFFF)
            character(static_cast<char16_t>(code));
        return;
    }
    default:
        break;
    }

    if (s.destination == Destination::Skip)
        return;
    // \result turns only its own group into text. The sibling groups with the object's data keep
    // this destination, and their bytes are dropped.
    if (s.destination == Destination::Object) {
        if (word == Word::Result)
            s.destination = Destination::Text;
        return;
    }

    // Words that open a destination.
    switch (word) {
    // Entries may stand in braces of their own or directly in the table; subgroups inherit the
    // destination, so both forms work. Until \f gives a number, text in the table is ignored.
    case Word::FontTable:
        s.destination = Destination::FontTable;
        fontIndex_ = -1;
        return;
    case Word::ColourTable:
        s.destination = Destination::ColourTable;
        return;
    case Word::Pict:
        // A \pict within a picture is skipped, since starting it would overwrite the one being
        // gathered.
        if (picture_.active) {
            s.destination = Destination::Skip;
        } else {
            picture_ = PendingPicture{};
            picture_.active = true;
            picture_.depth = stack_.size();
            s.destination = Destination::Picture;
        }
        return;
    case Word::Field:
        if (fields_.size() < kMaxOpenFields)
            fields_.push_back({stack_.size(), {}});
        return;
    case Word::FldInst:
        s.destination = Destination::FieldInstruction;
        return;
    case Word::FldRslt:
        // Nested groups inherit the link and it ends with the result group. The instruction must
        // have been read by now, which holds because \fldinst stands before \fldrslt.
        s.destination = Destination::Text;
        if (!fields_.empty())
            s.href = hyperlinkTarget(fields_.back().instruction);
        return;
    case Word::Object:
        s.destination = Destination::Object;
        return;
    // Returns before the \* test below, so {\*\shppict ...} is not thrown away. Its counterpart
    // \nonshppict is in the list of skipped words, so a picture written in both forms appears
    // once.
    case Word::ShpPict:
    case Word::PnText:
    case Word::ListText:
        return;  // read like the text around them
    case Word::SkipDestination:
        s.destination = Destination::Skip;
        return;
    default:
        break;
    }
    if (ignorable) {
        // \* before a word that opens nothing this reader shows.
        s.destination = Destination::Skip;
        return;
    }

    switch (s.destination) {
    case Destination::FontTable:
    case Destination::ColourTable:
        tableWord(word, t);
        return;
    case Destination::Picture:
        pictureWord(word, t);
        return;
    case Destination::Text:
        formatWord(it->second, t);
        return;
    default:
        return;
    }
}

void Reader::tableWord(Word word, const Token& t)
{
    const int n = t.hasParameter ? t.parameter : 0;
    switch (word) {
    case Word::F:
        // Stores the entry before this one in case its ';' was missing, and must do so before the
        // number, charset and name are reset.
        commitFont();
        fontIndex_ = n;
        fontCharset_ = -1;
        fontName_.clear();
        break;
    case Word::FCharset:
        fontCharset_ = n;
        break;
    case Word::Red:
        // QColor makes an invalid colour of components outside 0 to 255, hence the limit.
        red_ = std::clamp(n, 0, 255);
        // One component is enough for a real colour: \red0 on its own is black, not automatic.
        colourSet_ = true;
        break;
    case Word::Green:
        green_ = std::clamp(n, 0, 255);
        colourSet_ = true;
        break;
    case Word::Blue:
        blue_ = std::clamp(n, 0, 255);
        colourSet_ = true;
        break;
    default:
        break;
    }
}

// Stores the font entry being read. It may be called again without effect, because the ';', the
// next \f and the closing brace can each come for the same entry.
void Reader::commitFont()
{
    if (fontIndex_ < 0)
        return;
    // A full table still accepts a number that it already holds, as this does not make it grow.
    if (fonts_.size() < kMaxFonts || fonts_.count(fontIndex_)) {
        Font font;
        font.name = fontName_.trimmed();
        // The name decides between the two symbol tables: names that start with Wingdings, such as
        // Wingdings 2, use one, and all others use the Symbol table.
        font.symbolic = fontCharset_ == 2;
        if (font.symbolic)
            font.page = font.name.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive) ? &CodePage::wingdings()
                                                                                               : &CodePage::symbol();
        else if (const int number = rtf::codePageOfCharset(fontCharset_); number != 0)
            font.page = &CodePage::byNumber(number);
        // A charset without a code page leaves page null. pageOf resolves that when text is read,
        // so an \ansicpg behind the font table still counts.
        fonts_[fontIndex_] = font;
    }
    fontIndex_ = -1;
    fontName_.clear();
}

// A ';' ends an entry even if nothing stood before it: ";\red255\green0\blue0;" makes entry 0
// automatic and entry 1 red. The components go back to 0, so one that is left out does not carry
// over from the entry before.
void Reader::commitColour()
{
    if (colours_.size() < kMaxColours)
        colours_.push_back(colourSet_ ? std::optional<QColor>(QColor(red_, green_, blue_)) : std::nullopt);
    red_ = green_ = blue_ = 0;
    colourSet_ = false;
}

// Values are kept as written and put right in finishPicture. \picscalex without a number, for
// instance, is stored as 0 and later raised to 1 percent.
void Reader::pictureWord(Word word, const Token& t)
{
    const int n = t.hasParameter ? t.parameter : 0;
    switch (word) {
    case Word::PngBlip:
        picture_.format = PictureFormat::Png;
        break;
    case Word::JpegBlip:
        picture_.format = PictureFormat::Jpeg;
        break;
    case Word::OtherBlip:
        picture_.format = PictureFormat::Other;
        break;
    case Word::PicW:
        picture_.width = n;
        break;
    case Word::PicH:
        picture_.height = n;
        break;
    case Word::PicWGoal:
        picture_.goalWidth = n;
        break;
    case Word::PicHGoal:
        picture_.goalHeight = n;
        break;
    case Word::PicScaleX:
        picture_.scaleX = n;
        break;
    case Word::PicScaleY:
        picture_.scaleY = n;
        break;
    default:
        break;
    }
}

void Reader::formatWord(const WordInfo& info, const Token& t)
{
    // s, c and p refer to the top element of stack_, so nothing called from here may push or pop a
    // group.
    GroupState& s = state();
    CharProps& c = s.chars;
    ParaProps& p = s.para;
    const int n = t.hasParameter ? t.parameter : 0;
    // A toggle is on without a number and off with 0.
    const bool on = !t.hasParameter || t.parameter != 0;

    switch (info.word) {
    // The last of the code page words wins: \ansi\ansicpg1251 reads the text as 1251.
    case Word::Ansi:
        documentPage_ = &CodePage::windows1252();
        break;
    case Word::Mac:
        documentPage_ = &CodePage::byNumber(10000);
        break;
    case Word::Pc:
        documentPage_ = &CodePage::byNumber(437);
        break;
    case Word::Pca:
        documentPage_ = &CodePage::byNumber(850);
        break;
    case Word::AnsiCpg:
        documentPage_ = &CodePage::byNumber(n);
        break;
    case Word::Deff:
        defaultFont_ = n;
        break;
    case Word::F:
        c.font = n;
        break;
    case Word::Plain:
        // The link is held in the group and not in the character properties, so \plain inside a
        // hyperlink does not end it.
        c = CharProps{};
        break;
    case Word::B:
        c.bold = on;
        break;
    case Word::I:
        c.italic = on;
        break;
    case Word::Ul:
        c.underline = on;
        break;
    case Word::UlNone:
        c.underline = false;
        break;
    case Word::Strike:
        c.strike = on;
        break;
    case Word::V:
        c.hidden = on;
        break;
    case Word::Fs:
        // A missing, zero or negative size goes back to the default, since a font needs a size
        // above 0.
        c.halfPoints = n > 0 ? std::min(n, kMaxHalfPoints) : kDefaultHalfPoints;
        break;
    case Word::Cf:
        c.foreground = n;
        break;
    case Word::Cb:
    case Word::Highlight:
        c.background = n;
        break;
    case Word::Super:
        c.vertical = VerticalPosition::Super;
        break;
    case Word::Sub:
        c.vertical = VerticalPosition::Sub;
        break;
    case Word::NoSuperSub:
        c.vertical = VerticalPosition::Normal;
        break;
    // A table row becomes one paragraph with a tab after each cell: cells a and b are shown as a,
    // tab, b, tab.
    case Word::Par:
    case Word::Row:
        endParagraph(s);
        break;
    case Word::Pard:
        // Clears the tab stops and a pending tab type as well; character formatting is left alone.
        p = ParaProps{};
        break;
    case Word::Line:
        // U+2028 breaks the line within the same text block, so the paragraph's spacing and indent
        // are not applied again.
        character(QChar::LineSeparator);
        break;
    case Word::Tab:
    case Word::Cell:
        character(u'\t');
        break;
    case Word::Character:
        character(info.character);
        break;
    case Word::Ql:
        p.alignment = Qt::AlignLeft;
        break;
    case Word::Qc:
        p.alignment = Qt::AlignHCenter;
        break;
    case Word::Qr:
        p.alignment = Qt::AlignRight;
        break;
    case Word::Qj:
        p.alignment = Qt::AlignJustify;
        break;
    case Word::Li:
        p.leftIndent = n;
        break;
    case Word::Ri:
        p.rightIndent = n;
        break;
    case Word::Fi:
        p.firstIndent = n;
        break;
    case Word::Sb:
        p.spaceBefore = n;
        break;
    case Word::Sa:
        p.spaceAfter = n;
        break;
    case Word::Sl:
        p.lineSpacing = n;
        break;
    case Word::SlMult:
        p.lineMultiple = on;
        break;
    case Word::Tqr:
        p.nextTabType = QTextOption::RightTab;
        break;
    case Word::Tqc:
        p.nextTabType = QTextOption::CenterTab;
        break;
    case Word::Tqdec:
        p.nextTabType = QTextOption::DelimiterTab;
        break;
    case Word::Tx:
    case Word::Tb:
        // Stops beyond the limit or at 0 and below are left out, yet they still use up the pending
        // type.
        if (p.tabCount < kMaxTabStops && n > 0)
            p.tabs[p.tabCount++] = {std::min(n, kMaxTwips), p.nextTabType};
        p.nextTabType = QTextOption::LeftTab;
        break;
    default:
        break;
    }
}

void Reader::controlSymbol(char symbol)
{
    switch (symbol) {
    case '*':
        ignorableNext_ = true;
        break;
    // These three are the non-breaking space, the soft hyphen and the non-breaking hyphen. They
    // pass through character(), so they land wherever the current destination gathers its text.
    case '~':
        character(0x00A0);
        break;
    case '-':
        character(0x00AD);
        break;
    case '_':
        character(0x2011);
        break;
    default:
        break;  // \: \| and unknown symbols show nothing
    }
}

// Sends one byte of the file to the current destination. In shown text the font decides its
// meaning: 0xE0 is an a with grave accent in 1252 and a Cyrillic a in 1251. Font names and field
// instructions are read as 1252 in any document.
void Reader::textByte(unsigned char byte)
{
    GroupState& s = state();
    switch (s.destination) {
    case Destination::Text:
        if (byte == '\t')
            character(u'\t');
        else
            character(pageOf(s.chars.font).decode(byte));
        break;
    case Destination::FontTable:
        if (byte == ';')
            commitFont();
        else if (fontIndex_ >= 0 && fontName_.size() < kMaxFontNameLength)
            character(CodePage::windows1252().decode(byte));
        break;
    case Destination::ColourTable:
        // The numbers of a colour arrive as control words, so the ';' is the only byte that counts
        // here.
        if (byte == ';')
            commitColour();
        break;
    case Destination::Picture:
        pictureByte(byte);
        break;
    case Destination::FieldInstruction:
        character(CodePage::windows1252().decode(byte));
        break;
    case Destination::Object:
    case Destination::Skip:
        break;
    }
}

void Reader::character(char16_t c)
{
    GroupState& s = state();
    switch (s.destination) {
    case Destination::Text:
        break;
    case Destination::FontTable:
        if (fontIndex_ >= 0 && fontName_.size() < kMaxFontNameLength && c >= 0x20)
            fontName_.append(QChar(c));
        return;
    case Destination::FieldInstruction:
        if (!fields_.empty() && fields_.back().instruction.size() < kMaxFieldInstructionLength && c >= 0x20)
            fields_.back().instruction.append(QChar(c));
        return;
    default:
        return;
    }
    if (s.chars.hidden)
        return;
    // Control characters have no place in shown text; the tab is the one kept.
    if ((c < 0x20 && c != u'\t') || (c >= 0x7F && c < 0xA0) || c == 0xFFFE || c == 0xFFFF)
        return;
    // Compares the resulting properties and not the words that set them, so {\b0 x} within text
    // that is not bold continues the same piece. Text never joins a picture's piece, because
    // endParagraph would ignore it there.
    if (pieces_.empty() || !pieces_.back().imageName.isEmpty() || pieces_.back().props != s.chars
        || pieces_.back().href != s.href)
        pieces_.push_back({s.chars, s.href, {}, {}, {}});
    pieces_.back().text.append(QChar(c));
}

// Joins two hex digits into one byte: '8' is held back, and a following '9' appends 8 * 16 + 9 =
// 137, or 0x89. A single digit left at the end is dropped with the picture's state.
void Reader::pictureByte(unsigned char byte)
{
    int v = -1;
    if (byte >= '0' && byte <= '9')
        v = byte - '0';
    else if (byte >= 'a' && byte <= 'f')
        v = byte - 'a' + 10;
    else if (byte >= 'A' && byte <= 'F')
        v = byte - 'A' + 10;
    if (v < 0 || picture_.overflow)
        return;  // blanks between the hex digits
    if (picture_.highNibble < 0) {
        picture_.highNibble = v;
        return;
    }
    // Tested before the append, so the buffer never grows past the limit.
    if (picture_.bytes.size() >= kMaxPictureBytes) {
        picture_.overflow = true;
        return;
    }
    picture_.bytes.append(static_cast<char>(picture_.highNibble * 16 + v));
    picture_.highNibble = -1;
}

void Reader::finishPicture()
{
    // Moved out first, so that picture_ is free for the next \pict whichever return is taken
    // below.
    PendingPicture picture = std::move(picture_);
    picture_ = PendingPicture{};
    if (picture.overflow || picture.format == PictureFormat::Other || stack_.size() < 2)
        return;
    // The picture's group is the top of the stack; it shows with the formatting around it.
    const GroupState& outer = stack_[stack_.size() - 2];
    // The picture's own group has Picture as its destination, so visibility is judged by the group
    // around it. A picture inside a field instruction or in hidden text is dropped before it costs
    // any decoding.
    if (outer.destination != Destination::Text || outer.chars.hidden)
        return;
    const QImage image = rtf::decodePicture(picture.format, picture.bytes, pixelBudget_, options_.decodeJpeg);
    if (image.isNull())
        return;
    // Only decoded pictures are charged. The budget cannot fall below 0, because decodePicture
    // refuses a picture larger than what is left.
    pixelBudget_ -= qint64(image.width()) * image.height();

    // The size the writer asked for, else the picture's own, each scaled as written.
    const double scaleX = std::clamp(picture.scaleX, 1, 1000) / 100.0;
    const double scaleY = std::clamp(picture.scaleY, 1, 1000) / 100.0;
    // With a goal of 1440 twips and 50 percent, the width is 1440 / 15 = 96 pixels, halved to 48.
    // Without a goal, the picture's own pixels are scaled.
    const double w = (picture.goalWidth > 0 ? toPixels(picture.goalWidth) : image.width()) * scaleX;
    const double h = (picture.goalHeight > 0 ? toPixels(picture.goalHeight) : image.height()) * scaleY;
    const QSizeF shown(std::clamp(w, 1.0, double(kMaxDisplaySide)), std::clamp(h, 1.0, double(kMaxDisplaySide)));

    // Names stay unique across loads, so a reloaded document never shows an older picture.
    static quint64 serial = 0;
    const QString name = QStringLiteral("rtf-picture:%1").arg(++serial);
    // Stored right away, although the piece is inserted only at the paragraph's end; the image
    // format there finds the picture by this name.
    document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    ++pictureCount_;

    pieces_.push_back({outer.chars, outer.href, {}, name, shown});
}

// Writes the gathered pieces as one block. The paragraph's properties are those in force at its
// end, so a \qc in the middle of the text centres all of it.
void Reader::endParagraph(const GroupState& at)
{
    const QTextBlockFormat block = blockFormat(at.para);
    // This format gives an empty paragraph its line height. It carries no link, as a block itself
    // is not part of one.
    const QTextCharFormat blockChars = charFormat(at.chars, {});
    // A cleared document already has one empty block. The first paragraph fills it, since
    // inserting another would leave a blank line at the top.
    if (paragraphs_ == 0) {
        cursor_.setBlockFormat(block);
        cursor_.setBlockCharFormat(blockChars);
    } else {
        cursor_.insertBlock(block, blockChars);
    }
    ++paragraphs_;
    for (Piece& piece : pieces_) {
        const QTextCharFormat format = charFormat(piece.props, piece.href);
        if (!piece.imageName.isEmpty()) {
            QTextImageFormat image;
            // Brings over the link and the other character properties, so a picture inside a
            // hyperlink belongs to the link.
            image.merge(format);
            image.setName(piece.imageName);
            image.setWidth(piece.imageSize.width());
            image.setHeight(piece.imageSize.height());
            cursor_.insertImage(image);
        } else {
            repairSurrogates(piece.text);
            cursor_.insertText(piece.text, format);
        }
    }
    pieces_.clear();
}

// Takes the page of the run's font, or of the default font when the run has none. A font number
// that is not in the table leads to the document's page and not to the default font.
const CodePage& Reader::pageOf(int font) const
{
    const auto it = fonts_.find(font >= 0 ? font : defaultFont_);
    if (it != fonts_.end() && it->second.page)
        return *it->second.page;
    return *documentPage_;
}

QTextCharFormat Reader::charFormat(const CharProps& props, const QString& href) const
{
    QTextCharFormat f;
    const auto font = fonts_.find(props.font >= 0 ? props.font : defaultFont_);
    // Symbol fonts are left out: their characters have been turned into Unicode ones, which
    // such a font, where it is installed at all, would show as something else.
    if (font != fonts_.end() && !font->second.name.isEmpty() && !font->second.symbolic)
        f.setFontFamilies(QStringList{font->second.name});
    // Half points allow sizes such as 21, which gives 10.5 points.
    f.setFontPointSize(props.halfPoints / 2.0);
    if (props.bold)
        f.setFontWeight(QFont::Bold);
    if (props.italic)
        f.setFontItalic(true);
    if (props.underline)
        f.setFontUnderline(true);
    if (props.strike)
        f.setFontStrikeOut(true);
    // Index 0 stays automatic even if the table gives its first entry a colour. Indexes outside
    // the table and entries without a value also leave the format untouched, so the viewer's own
    // colours show.
    const auto colour = [this](int index) -> std::optional<QColor> {
        if (index <= 0 || std::size_t(index) >= colours_.size())
            return std::nullopt;
        return colours_[std::size_t(index)];
    };
    if (const auto fg = colour(props.foreground))
        f.setForeground(*fg);
    if (const auto bg = colour(props.background))
        f.setBackground(*bg);
    if (props.vertical == VerticalPosition::Super)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (props.vertical == VerticalPosition::Sub)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (!href.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(href);
    }
    return f;
}

QTextBlockFormat Reader::blockFormat(const ParaProps& para) const
{
    QTextBlockFormat b;
    b.setAlignment(para.alignment);
    // \li720\fi-360 gives a left margin of 48 pixels and a text indent of -24, so the first line
    // starts at 24. A negative left indent is raised to 0.
    const int left = std::clamp(para.leftIndent, 0, kMaxTwips);
    // A hanging first line may reach back to the margin, not beyond.
    const int first = std::clamp(para.firstIndent, -left, kMaxTwips);
    b.setLeftMargin(toPixels(left));
    b.setRightMargin(std::max(0.0, toPixels(para.rightIndent)));
    b.setTextIndent(toPixels(first));
    b.setTopMargin(std::max(0.0, toPixels(para.spaceBefore)));
    b.setBottomMargin(std::max(0.0, toPixels(para.spaceAfter)));
    // 0 leaves the spacing to the font. With \slmult1, 240 means single: 360 gives 150 percent,
    // and 2400 is the cap at 1000 percent. Otherwise the value is a height in twips, at least that
    // much when positive and exactly that much when negative: -300 gives 20 pixels.
    if (para.lineSpacing != 0) {
        if (para.lineMultiple) {
            if (para.lineSpacing > 0)
                b.setLineHeight(std::min(para.lineSpacing, 2400) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        } else if (para.lineSpacing > 0) {
            b.setLineHeight(toPixels(para.lineSpacing), QTextBlockFormat::MinimumHeight);
        } else {
            // Limited before the sign is turned, because negating the smallest int would overflow.
            b.setLineHeight(toPixels(-std::max(para.lineSpacing, -kMaxTwips)), QTextBlockFormat::FixedHeight);
        }
    }

    // RTF measures tab stops from the margin, Qt from where the first line starts. A hanging
    // first line (a bullet or number) also has a stop where the other lines start, so that
    // the text after the bullet's tab lines up with them.
    const int lineStart = left + first;
    std::vector<TabStop> stops(para.tabs.begin(), para.tabs.begin() + std::ptrdiff_t(para.tabCount));
    // With \li720\fi-360 the first line starts at 360 twips. Unless the file has a stop above 360
    // and up to 720, one is added at 720 and reaches Qt as (720 - 360) / 15 = 24 pixels.
    if (first < 0
        && std::none_of(stops.begin(), stops.end(), [&](const TabStop& t) { return t.twips > lineStart && t.twips <= left; }))
        stops.push_back({left, QTextOption::LeftTab});
    // The file may list its stops in any order, and the added one stands at the end.
    std::sort(stops.begin(), stops.end(), [](const TabStop& a, const TabStop& b) { return a.twips < b.twips; });
    QList<QTextOption::Tab> tabs;
    // Stops at or before the start of the first line are left out, since their distance from it
    // would be 0 or negative. Decimal tabs line up on the comma.
    for (const TabStop& t : stops)
        if (t.twips > lineStart)
            tabs.append(QTextOption::Tab(toPixels(t.twips - lineStart), t.type,
                                         t.type == QTextOption::DelimiterTab ? QLatin1Char(',') : QChar()));
    if (!tabs.isEmpty())
        b.setTabPositions(tabs);
    return b;
}

} // namespace

// The tests come before the document is touched, so after TooLarge or NotRtf its old contents are
// still there. Input that is empty or blank counts as Ok and leaves an empty document.
RtfStatus readRtf(QByteArrayView data, QTextDocument& document, const RtfOptions& options)
{
    if (data.size() > kMaxRtfBytes)
        return RtfStatus::TooLarge;
    qsizetype start = 0;
    // Steps over a UTF-8 byte order mark, which would otherwise hide the signature.
    if (data.size() >= 3 && data.first(3) == QByteArrayView("\xEF\xBB\xBF"))
        start = 3;
    // Zero bytes count as blanks here, so data made up of padding alone is treated as empty and
    // not as NotRtf.
    while (start < data.size() && (data[start] == ' ' || data[start] == '\t' || data[start] == '\r'
                                   || data[start] == '\n' || data[start] == '\f' || data[start] == '\0'))
        ++start;
    const bool empty = start == data.size();
    if (!empty && !data.sliced(start).startsWith(QByteArrayView("{\\rtf")))
        return RtfStatus::NotRtf;

    // Remembered so that the document's setting can be put back after the load. Switching undo off
    // also clears the existing history, so a load cannot be undone.
    const bool undo = document.isUndoRedoEnabled();
    // The undo history would keep a second copy of everything read.
    document.setUndoRedoEnabled(false);
    document.clear();
    if (!empty) {
        Reader reader(std::string_view(data.data() + start, std::size_t(data.size() - start)), document, options);
        reader.run();
    }
    document.setUndoRedoEnabled(undo);
    return RtfStatus::Ok;
}

} // namespace quobel
