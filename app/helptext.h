#pragma once
// The help text as its two views show it: the panel beside the maximised trainer, and the
// window that stands in where the desktop cannot open Hilfe.pdf.

#include <QString>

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

// Read-only, the help's own line breaks only, both scroll bars always there, the window font.
void setUpHelpView(QTextEdit& view);

// Loads the help file into the document, replacing its content. Where the file cannot be
// read, says why in the platform's error box over `owner` and returns false; the document
// is unchanged then.
bool loadHelpText(QWidget* owner, const QString& path, QTextDocument& document);

} // namespace quobel
