#pragma once
// The help panel seen as lines: each text block of the document is one line, and an empty
// document still has its one empty line, as a rich-text viewer shows it.

#include <QString>

class QTextDocument;

namespace quobel {

int lineCount(const QTextDocument& document);
// The line's text; empty for an index the document does not have.
QString lineText(const QTextDocument& document, int index);

// Inserts text as a new line before line index, in plain formatting; the line that was there
// and those after it move down unchanged. An index past the last line adds the text after
// the last line if that line is not empty and drops it otherwise. Line breaks in text
// (CR LF, CR or LF) make several lines. Returns whether anything was inserted.
bool insertLine(QTextDocument& document, int index, const QString& text);

// Adds text at the end as new lines: an empty last line takes the first of them.
void addLine(QTextDocument& document, const QString& text);

// Exchanges the characters of an existing line; the number of lines stays. An index the
// document does not have changes nothing. Returns whether the line was there.
bool replaceLine(QTextDocument& document, int index, const QString& text);

// The first line of the document as its layout shows it: with word wrap, only the part on
// the first displayed line.
QString firstDisplayedLine(const QTextDocument& document);

} // namespace quobel
