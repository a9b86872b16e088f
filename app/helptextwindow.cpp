/*
 * Shows the help text in a window that is made once per owner and then reused. showHelp fills the
 * document first, then shows the window and only then fits the lines, because the fitting goes by
 * the width the view really has.
 */
#include "app/helptextwindow.h"
#include "app/helptext.h"
#include "components/accessibility.h"
#include "platform/platform.h"
#include "platform/rtf/richtextlines.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace quobel {

HelpTextWindow::HelpTextWindow(QWidget* owner) : QDialog(owner)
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

    auto* layout = new QVBoxLayout(this);
    // Without margins the view gets the full width of the window, as the help's lines need.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(kHelpLineWidth, kHelpPanelHeight);
}

void HelpTextWindow::showHelp(const QString& helpPath)
{
    QTextDocument& document = *view_->document();
    if (platform().fileExists(helpPath)) {
        // A hidden window cannot carry the error box, so its owner does. After a failure a hidden
        // window stays hidden.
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

HelpTextWindow& helpTextWindowOf(QWidget* owner)
{
    // Closing only hides the window, so it is found again here; the search leaves out windows of
    // nested widgets.
    if (auto* window = owner->findChild<HelpTextWindow*>(QString(), Qt::FindDirectChildrenOnly))
        return *window;
    return *new HelpTextWindow(owner);
}

} // namespace quobel
