#pragma once
// The help text as its two views show it: the panel beside the maximised trainer, and the
// window that stands in where the desktop cannot open Hilfe.pdf.

#include <QString>

class QColor;
class QFont;

class QTextDocument;
class QTextEdit;
class QWidget;

namespace quobel {

// The help's lines are laid out for a panel this wide, a little narrower than the panel of a
// window maximised on a 1280-pixel screen; the help's own window shows exactly this width.
inline constexpr int kHelpLineWidth = 520;
inline constexpr int kHelpPanelHeight = 698;

inline constexpr char kHelpTextFile[] = "Hilfe.rtf";
inline constexpr char kHelpPdfFile[] = "Hilfe.pdf";
inline constexpr char kHelpMissingText[] =
    "Die Datei Hilfe.rtf fehlt! Deshalb kann die Hilfe nicht angezeigt werden!";

// Read-only, both scroll bars always there, the window font; lines that are too long for the
// view wrap at its width.
void setUpHelpView(QTextEdit& view);

// Lays the help out for the width the view has now. The file's lines are laid out for
// kHelpLineWidth; where every line of a paragraph fits the view, the paragraph keeps the file's
// line breaks, and where one does not, the paragraph flows anew at the view's width, as if it
// had none. Only line breaks change: the document keeps its lines (paragraphs) and their text.
void fitHelpToView(QTextEdit& view);

// Sets a line of the help view in the statistics line's own font (bold, 13 pixels) and colour.
void showAsStatisticsLine(QTextDocument& document, int line, const QFont& font, const QColor& colour);

// Loads the help file into the document, replacing its content. Where the file cannot be
// read, says why in the platform's error box over `owner` and returns false; the document
// is unchanged then.
bool loadHelpText(QWidget* owner, const QString& path, QTextDocument& document);

} // namespace quobel
