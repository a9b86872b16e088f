#include "platform/rtf/richtextlines.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace quobel {

namespace {

QString withBlockSeparators(QString text)
{
    // QTextCursor::insertText turns each LF into a block separator.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

int lineCount(const QTextDocument& document)
{
    return document.blockCount();
}

QString lineText(const QTextDocument& document, int index)
{
    const QTextBlock block = document.findBlockByNumber(index);
    return block.isValid() ? block.text() : QString();
}

bool insertLine(QTextDocument& document, int index, const QString& text)
{
    if (index < 0)
        return false;
    const QString lines = withBlockSeparators(text);
    QTextCursor cursor(&document);
    if (index >= document.blockCount()) {
        const QTextBlock last = document.lastBlock();
        if (last.text().isEmpty())
            return false;
        cursor.setPosition(last.position() + last.length() - 1);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(lines, QTextCharFormat());
        return true;
    }
    if (index > 0) {
        // After the end of the line before, so that line index keeps its own formats.
        const QTextBlock before = document.findBlockByNumber(index - 1);
        cursor.setPosition(before.position() + before.length() - 1);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(lines, QTextCharFormat());
        return true;
    }
    // Before the first line: split it at its start; the new block after the split gets the
    // first line's formats and text, and the first block is then made plain.
    const QTextBlock first = document.firstBlock();
    const QTextBlockFormat firstFormat = first.blockFormat();
    const QTextCharFormat firstChars = first.charFormat();
    cursor.setPosition(0);
    cursor.insertBlock(firstFormat, firstChars);
    cursor.setPosition(0);
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.insertText(lines, QTextCharFormat());
    return true;
}

void addLine(QTextDocument& document, const QString& text)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    if (!document.lastBlock().text().isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(withBlockSeparators(text), QTextCharFormat());
}

bool replaceLine(QTextDocument& document, int index, const QString& text)
{
    const QTextBlock block = document.findBlockByNumber(index);
    if (!block.isValid())
        return false;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // A line stays one line: breaks in the new text become blanks.
    QString line = text;
    for (QChar& c : line)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    cursor.insertText(line);
    return true;
}

QString firstDisplayedLine(const QTextDocument& document)
{
    const QTextBlock block = document.firstBlock();
    if (!block.isValid() || block.text().isEmpty())
        return {};
    QTextLayout* layout = block.layout();
    if (layout && layout->lineCount() == 0 && document.documentLayout())
        document.documentLayout()->blockBoundingRect(block);  // lays the block out when it is not yet
    if (!layout || layout->lineCount() == 0)
        return block.text();
    const QTextLine line = layout->lineAt(0);
    return block.text().mid(line.textStart(), line.textLength());
}

} // namespace quobel
