#pragma once
// The help in a window of its own, for a desktop that cannot open Hilfe.pdf: the same
// Hilfe.rtf as the panel beside the maximised trainer, in a view exactly as wide as the
// panel its lines are laid out for. The arrow keys move a caret from line to line, which a
// screen reader reads as it moves; reading aloud says each line the caret moves to.

#include <QDialog>

class QTextEdit;

namespace quobel {

class Announcer;

class HelpTextWindow : public QDialog {
    Q_OBJECT

public:
    // Each line the caret moves to is echoed through `announcer`, which must outlive the window.
    HelpTextWindow(QWidget* owner, Announcer& announcer);

    // Reads the help file again and brings the window to the front. A missing file is said
    // in the window; a file that cannot be read is reported in an error box, and the window
    // is left as it was.
    void showHelp(const QString& helpPath);

    QTextEdit* view() const { return view_; }

private:
    // The line the caret stands on, as it is laid out in the view.
    QString caretLine() const;

    QTextEdit* view_;
    Announcer& announcer_;
    // Where the caret was last said: a move within a line says nothing.
    int saidBlock_ = -1;
    int saidLine_ = -1;
    bool loading_ = false;
};

} // namespace quobel
