#pragma once
// Lays out the lines of the help text for the help panel: the panel shows the file's own
// line breaks and never wraps, so the file's \line breaks must fall where a line of the
// panel ends. Every \line of the text is taken out and new ones are put at blanks, as many
// words on a line as fit the view's visible width in the fonts the panel shows them in.
// Paragraphs (\par) stay as they are; a \line meant as a hard break must be a \par.

#include <QByteArray>
#include <QStringList>

class QTextEdit;

namespace quobel::help {

struct Wrapped {
    QByteArray rtf;
    // Lines that still do not fit, because a single word is wider than the view.
    QStringList overlong;
    // Why the text could not be laid out (then rtf is empty).
    QString error;
};

// `view` is a help view (setUpHelpView) at the width to lay out for; its document is used
// for measuring and holds the laid-out text afterwards. The view is set not to wrap lines.
Wrapped rewrapHelp(const QByteArray& rtf, QTextEdit& view);

// The lines of the view's document, one string each, that reach past its visible width, so
// that it would have to be scrolled sideways to read them without wrapping (the view is set
// not to wrap).
QStringList linesTooWide(QTextEdit& view);

} // namespace quobel::help
