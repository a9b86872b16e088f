#include "app/helptextwindow.h"
#include "app/helptext.h"
#include "components/accessibility.h"
#include "components/announcer.h"
#include "platform/platform.h"
#include "platform/rtf/richtextlines.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace quobel {

HelpTextWindow::HelpTextWindow(QWidget* owner, Announcer& announcer) : QDialog(owner), announcer_(announcer)
{
    setObjectName(QStringLiteral("HilfeFenster"));
    setWindowTitle(QStringLiteral("Quobel \u2013 Hilfe"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);

    view_ = new QTextEdit(this);
    view_->setObjectName(QStringLiteral("HilfeText"));
    setUpHelpView(*view_);
    describe(view_, QStringLiteral("Hilfe"), QStringLiteral("Hilfetext in einem eigenen Fenster"));
    // Read-only, yet with a caret for the keyboard: a view that only scrolls tells a screen
    // reader nothing of the lines it brings into sight.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    connect(view_, &QTextEdit::cursorPositionChanged, this, [this] {
        const QTextCursor cursor = view_->textCursor();
        const QTextLayout* layout = cursor.block().layout();
        const int line = layout ? layout->lineForTextPosition(cursor.positionInBlock()).lineNumber() : 0;
        if (loading_ || (cursor.blockNumber() == saidBlock_ && line == saidLine_))
            return;
        saidBlock_ = cursor.blockNumber();
        saidLine_ = line;
        const QString text = caretLine().trimmed();
        announcer_.echo(text.isEmpty() ? QStringLiteral("Leerzeile") : text);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(kHelpLineWidth, kHelpPanelHeight);
}

void HelpTextWindow::showHelp(const QString& helpPath)
{
    QTextDocument& document = *view_->document();
    // Loading and going back to the top move the caret; that is not the user's move.
    loading_ = true;
    const auto loaded = qScopeGuard([this] {
        loading_ = false;
        const QTextCursor cursor = view_->textCursor();
        saidBlock_ = cursor.blockNumber();
        saidLine_ = 0;
    });
    if (platform().fileExists(helpPath)) {
        if (!loadHelpText(isVisible() ? this : parentWidget(), helpPath, document))
            return;
    } else {
        document.clear();
        addLine(document, QLatin1String(kHelpMissingText));
    }
    show();
    quobel::fitHelpToView(*view_);
    raise();
    activateWindow();
    // Loading leaves the view's cursor behind the last line, and the view scrolled to it.
    view_->moveCursor(QTextCursor::Start);
    view_->horizontalScrollBar()->setValue(0);
    view_->verticalScrollBar()->setValue(0);
}

QString HelpTextWindow::caretLine() const
{
    const QTextCursor cursor = view_->textCursor();
    const QTextBlock block = cursor.block();
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return block.text();
    const QTextLine line = layout->lineForTextPosition(cursor.positionInBlock());
    if (!line.isValid())
        return block.text();
    // The file's own breaks inside a paragraph are line separators.
    return block.text().mid(line.textStart(), line.textLength()).replace(QChar::LineSeparator, QLatin1Char(' '));
}

} // namespace quobel
