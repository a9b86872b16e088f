#include "helpwrap.h"

#include "assets/pictures.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtftokenizer.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <string_view>
#include <vector>

namespace quobel::help {

namespace {

// Each blank of the text is told apart by a character of the private use area, which no
// help text holds; a text with more blanks than that is mapped in several rounds.
constexpr char16_t kFirstMarker = 0xE000;
constexpr int kMarkers = 0xF900 - 0xE000;

// Where a line may not begin: a break before these would leave them alone at the start.
bool mayStartLine(QChar c)
{
    return c != QChar(0x20AC) && c != QChar(0x2013) && c != QChar(0x2014) && c != QLatin1Char('-');
}

struct Unwrapped {
    QByteArray rtf;                // the text with every \line taken out
    std::vector<qsizetype> blanks;  // the offsets of its text blanks, in order
};

// Takes every \line out of the text. Where it stood between two words it becomes a blank;
// next to a blank, at the start of a paragraph or before its end it goes without trace.
Unwrapped withoutLineBreaks(const QByteArray& rtf)
{
    enum class Last { LineStart, Blank, Text };
    const std::string_view input(rtf.constData(), static_cast<std::size_t>(rtf.size()));
    rtf::Tokenizer tokens(input);
    const auto offset = [&](const rtf::Tokenizer& t) { return static_cast<qsizetype>(input.size() - t.remaining()); };
    // A paragraph's start or end; \pard also ends the header's tables, whose text is no line.
    const auto isBreak = [](const rtf::Token& t) {
        return t.kind == rtf::TokenKind::ControlWord
               && (t.word == "par" || t.word == "pard" || t.word == "sect" || t.word == "page" || t.word == "row"
                   || t.word == "cell");
    };

    Unwrapped out;
    qsizetype copied = 0;
    Last last = Last::LineStart;
    // The text so far ends in a control word without the blank that ends it: a blank put
    // right after it would be taken as that blank.
    bool bareWord = false;
    for (;;) {
        const qsizetype before = offset(tokens);
        const rtf::Token t = tokens.next();
        if (t.kind == rtf::TokenKind::End)
            break;
        if (t.kind != rtf::TokenKind::ControlWord || t.word != "line")
            bareWord = t.kind == rtf::TokenKind::ControlWord && rtf.at(offset(tokens) - 1) != ' ';
        if (t.kind == rtf::TokenKind::ControlWord && t.word == "bin") {
            tokens.takeBinary(t.parameter);
            bareWord = false;
            continue;
        }
        if (t.kind == rtf::TokenKind::Text && t.byte == ' ') {
            const qsizetype after = offset(tokens);
            out.rtf += rtf.mid(copied, after - copied);
            copied = after;
            out.blanks.push_back(out.rtf.size() - 1);
            last = Last::Blank;
            continue;
        }
        if (t.kind == rtf::TokenKind::ControlWord && t.word == "line") {
            rtf::Tokenizer peek = tokens;
            const rtf::Token next = peek.next();
            const bool blankFollows = (next.kind == rtf::TokenKind::Text && next.byte == ' ') || isBreak(next);
            out.rtf += rtf.mid(copied, rtf.indexOf('\\', before) - copied);
            copied = offset(tokens);
            if (last == Last::Text && !blankFollows) {
                out.rtf += bareWord ? "  " : " ";
                out.blanks.push_back(out.rtf.size() - 1);
                last = Last::Blank;
            }
            continue;
        }
        if (isBreak(t))
            last = Last::LineStart;
        else if (t.kind == rtf::TokenKind::Text || t.kind == rtf::TokenKind::HexByte
                 || t.kind == rtf::TokenKind::ControlSymbol
                 || (t.kind == rtf::TokenKind::ControlWord && (t.word == "tab" || t.word == "u")))
            last = Last::Text;
    }
    out.rtf += rtf.mid(copied);
    return out;
}

bool read(const QByteArray& rtf, QTextDocument& document)
{
    RtfOptions options;
    options.decodeJpeg = decodeJpeg;
    return readRtf(rtf, document, options) == RtfStatus::Ok;
}

// Where each blank of the text lands in the document: its position, or -1 for a blank that
// is no text of the document (a font name, a skipped group). Empty when the text cannot be
// mapped.
std::vector<int> documentPositions(const Unwrapped& text, const QTextDocument& document)
{
    std::vector<int> positions(text.blanks.size(), -1);
    for (std::size_t first = 0; first < text.blanks.size(); first += kMarkers) {
        const std::size_t end = std::min(text.blanks.size(), first + kMarkers);
        QByteArray marked;
        qsizetype copied = 0;
        for (std::size_t i = first; i < end; ++i) {
            marked += text.rtf.mid(copied, text.blanks[i] - copied);
            // RTF's \u takes a signed 16-bit number; a group of its own keeps \uc of the text.
            marked += "{\\uc0\\u" + QByteArray::number(int(kFirstMarker + (i - first)) - 65536) + "}";
            copied = text.blanks[i] + 1;
        }
        marked += text.rtf.mid(copied);

        QTextDocument markedDocument;
        if (!read(marked, markedDocument) || markedDocument.blockCount() != document.blockCount())
            return {};
        for (QTextBlock b = markedDocument.begin(), d = document.begin(); b.isValid(); b = b.next(), d = d.next()) {
            QString plain = b.text();
            for (qsizetype k = 0; k < plain.size(); ++k) {
                const int marker = plain[k].unicode() - kFirstMarker;
                if (marker >= 0 && marker < int(end - first)) {
                    positions[first + marker] = b.position() + int(k);
                    plain[k] = QLatin1Char(' ');
                }
            }
            // The markers must stand exactly where the blanks are, and nowhere else.
            if (plain != d.text())
                return {};
        }
    }
    return positions;
}

void layOut(QTextDocument& document)
{
    document.documentLayout()->documentSize();
}

// How far right a line of the view's document may reach without scrolling sideways.
qreal rightLimit(const QTextEdit& view, const QTextBlock& block)
{
    return view.viewport()->width() - view.document()->documentMargin() - block.blockFormat().rightMargin();
}

qreal rightEdge(const QTextLayout& layout, const QTextLine& line)
{
    return layout.position().x() + line.x() + line.naturalTextWidth();
}

void replaceCharacter(QTextDocument& document, int position, QChar c)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    cursor.insertText(QString(c), cursor.charFormat());
}

// Does the line that starts at `lineStart` (in the block) fit?
bool lineFits(QTextEdit& view, int blockNumber, int lineStart)
{
    QTextDocument& document = *view.document();
    layOut(document);
    const QTextBlock block = document.findBlockByNumber(blockNumber);
    const QTextLine line = block.layout()->lineForTextPosition(lineStart);
    return rightEdge(*block.layout(), line) <= rightLimit(view, block);
}

} // namespace

Wrapped rewrapHelp(const QByteArray& rtf, QTextEdit& view)
{
    // The breaks are laid out here, so the view must not wrap lines of its own.
    view.setLineWrapMode(QTextEdit::NoWrap);
    Wrapped result;
    const Unwrapped text = withoutLineBreaks(rtf);
    QTextDocument& document = *view.document();
    if (!read(text.rtf, document)) {
        result.error = QStringLiteral("no RTF text");
        return result;
    }
    const std::vector<int> positions = documentPositions(text, document);
    if (positions.size() != text.blanks.size()) {
        result.error = QStringLiteral("the blanks of the text cannot be found in the document");
        return result;
    }

    // Blanks by their place in the document, each with its blank of the text.
    std::vector<std::pair<int, std::size_t>> blanks;
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i] >= 0)
            blanks.emplace_back(positions[i], i);
    std::sort(blanks.begin(), blanks.end());

    std::vector<std::size_t> breaks;
    auto next = blanks.begin();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int number = block.blockNumber();
        const int start = block.position();
        const QString plain = block.text();
        // The blanks of this block where a line may end, block-relative.
        std::vector<std::pair<int, std::size_t>> places;
        for (; next != blanks.end() && next->first < start + block.length(); ++next) {
            const int at = next->first - start;
            if (at > 0 && at + 1 < plain.size() && mayStartLine(plain[at + 1]))
                places.emplace_back(at, next->second);
        }

        int lineStart = 0;
        while (!lineFits(view, number, lineStart)) {
            const QTextBlock b = document.findBlockByNumber(number);
            const QTextLayout& layout = *b.layout();
            const QTextLine line = layout.lineForTextPosition(lineStart);
            const qreal limit = rightLimit(view, b);
            // The line runs to the end of the block; its text up to a blank is what a line
            // ending there would hold.
            auto first = std::find_if(places.begin(), places.end(), [&](const auto& p) { return p.first > lineStart; });
            if (first == places.end()) {
                result.overlong << plain.mid(lineStart);
                break;
            }
            auto chosen = first;
            for (auto p = first; p != places.end() && layout.position().x() + line.cursorToX(p->first) <= limit; ++p)
                chosen = p;
            replaceCharacter(document, start + chosen->first, QChar::LineSeparator);
            // The estimate leaves out kerning across the break: the line as laid out decides.
            while (chosen != first && !lineFits(view, number, lineStart)) {
                replaceCharacter(document, start + chosen->first, QLatin1Char(' '));
                --chosen;
                replaceCharacter(document, start + chosen->first, QChar::LineSeparator);
            }
            for (auto further = chosen + 1; further != places.end(); ++further) {
                replaceCharacter(document, start + chosen->first, QLatin1Char(' '));
                replaceCharacter(document, start + further->first, QChar::LineSeparator);
                if (!lineFits(view, number, lineStart)) {
                    replaceCharacter(document, start + further->first, QLatin1Char(' '));
                    replaceCharacter(document, start + chosen->first, QChar::LineSeparator);
                    break;
                }
                chosen = further;
            }
            if (!lineFits(view, number, lineStart))
                result.overlong << plain.mid(lineStart, chosen->first - lineStart);
            breaks.push_back(chosen->second);
            lineStart = chosen->first + 1;
        }
    }

    std::sort(breaks.begin(), breaks.end());
    qsizetype copied = 0;
    for (const std::size_t i : breaks) {
        result.rtf += text.rtf.mid(copied, text.blanks[i] - copied);
        // The blank after the word ends it, so that a digit or letter that follows is text.
        result.rtf += "\\line ";
        copied = text.blanks[i] + 1;
    }
    result.rtf += text.rtf.mid(copied);
    return result;
}

QStringList linesTooWide(QTextEdit& view)
{
    // The file's lines as they stand, not as a help view would wrap them.
    view.setLineWrapMode(QTextEdit::NoWrap);
    QStringList lines;
    QTextDocument& document = *view.document();
    layOut(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout& layout = *block.layout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (rightEdge(layout, line) > rightLimit(view, block))
                lines << block.text().mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        }
    }
    return lines;
}

} // namespace quobel::help
