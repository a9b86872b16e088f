// The maximised view with the help panel, and the help button.

#include "app/helptext.h"
#include "app/helptextwindow.h"
#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "exercise/statistics.h"
#include "platform/platform.h"
#include "platform/rtf/richtextlines.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

using quobel::trainer;

namespace {

// The screen must leave this much room beside the window for the panel to be worth showing.
constexpr int kSpareWidthForPanel = 800;
// The panel overlaps the toolbar by this much, and the logo keeps this gap below the memo.
constexpr int kEdge = 2;
// Gives the panel time to paint the help text before the statistics line goes in.
constexpr int kStatisticsPauseMs = 200;
constexpr int kMissingTextIndent = 15;
constexpr QRgb kStatisticsRed = qRgb(255, 0, 0);

} // namespace

void TMainForm::FormResize()
{
    quobel::Platform& os = quobel::platform();
    if (!os.isZoomed(this)) {
        RichEdit1->hide();
        LogoImage->hide();
        return;
    }

    const int outerWidth = frameGeometry().width();
    LogoImage->show();
    // The logo keeps its picture's size whatever width it is given.
    LogoImage->setBounds(Memo1->x() + Memo1->width() / 2, Memo1->y() + Memo1->height() + kEdge,
                         outerWidth - Memo1->width(), LogoImage->height());
    RichEdit1->show();
    RichEdit1->setGeometry(Memo1->x() + Memo1->width(), ToolBar1->y() + ToolBar1->height() - kEdge,
                           outerWidth - Memo1->width(), quobel::kHelpPanelHeight);

    QTextDocument& panel = *RichEdit1->document();
    const QString helpText = trainer.ProgrammPfad + QLatin1String(quobel::kHelpTextFile);
    if (os.fileExists(helpText)) {
        if (!quobel::loadHelpText(this, helpText, panel))
            return;
    } else {
        quobel::addLine(panel, QStringLiteral("\r\n") + QString(kMissingTextIndent, QLatin1Char(' '))
                                   + QLatin1String(quobel::kHelpMissingText));
        // The panel already says that the help is missing; a help window would say no more.
        os.openDocument(trainer.ProgrammPfad + QLatin1String(quobel::kHelpPdfFile));
    }

    MachPause1->Pause(kStatisticsPauseMs);

    // Read after the pause: a new exercise during it may have rewritten the line.
    const QString line = quobel::firstDisplayedLine(*Memo1->document());
    // Red: stripped, as the first line; otherwise as the memo shows it, as the second.
    const bool red = Memo1->palette().color(QPalette::Text).rgba() == kStatisticsRed;
    const std::string text = red ? quobel::trimBlanks(line.toStdString()) : line.toStdString();
    quobel::insertLine(panel, red ? 0 : 1, QString::fromStdString(quobel::helpPanelLine(text)));
}

void TMainForm::HilfeBtnClick()
{
    quobel::Platform& os = quobel::platform();
    const int spareWidth = os.primaryScreenWidth() - frameGeometry().width();
    if (spareWidth < kSpareWidthForPanel) {
        // A click must always show help: where the desktop has no program for the PDF (or
        // the PDF is missing), the help text comes up in a window of our own.
        if (!os.openDocument(trainer.ProgrammPfad + QLatin1String(quobel::kHelpPdfFile)))
            quobel::helpTextWindowOf(this).showHelp(trainer.ProgrammPfad + QLatin1String(quobel::kHelpTextFile));
    } else {
        os.postMaximize(this);
    }
    // Sees the state from before the click: a maximise just posted has not happened yet.
    if (os.isZoomed(this))
        os.postRestore(this);
}
