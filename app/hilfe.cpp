// The maximised view with the help panel, and the help button.

#include "app/helptext.h"
#include "app/helptextwindow.h"
#include "assets/pictures.h"
#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "exercise/statistics.h"
#include "platform/platform.h"
#include "platform/rtf/richtextlines.h"

#include <QPlainTextEdit>
#include <QPointer>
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
    const int logoTop = Memo1->y() + Memo1->height() + kEdge;
    const QSize logoSize = quobel::loadPicture(QStringLiteral("logo.jpg")).image.size();
    const int panelLeft = Memo1->x() + Memo1->width();
    const int panelTop = ToolBar1->y() + ToolBar1->height() - kEdge;
    int panelHeight = quobel::kHelpPanelHeight;
    if (logoTop + logoSize.height() <= height()) {
        // The logo keeps its picture's size whatever width it is given.
        LogoImage->setAutoSize(true);
        LogoImage->setStretch(false);
        LogoImage->setBounds(Memo1->x() + Memo1->width() / 2, logoTop, outerWidth - Memo1->width(),
                             logoSize.height());
    } else {
        // A screen 768 pixels high has no room below the trainer: the logo goes to the foot of
        // the panel's column, no wider than the column, and the panel gives it room.
        const int columnWidth = qMax(1, width() - panelLeft);
        const QSize shown = logoSize.width() > columnWidth ? logoSize.scaled(columnWidth, logoSize.height(), Qt::KeepAspectRatio)
                                                         : logoSize;
        LogoImage->setAutoSize(false);
        LogoImage->setStretch(true);
        LogoImage->setBounds(panelLeft, height() - shown.height(), shown.width(), shown.height());
        panelHeight = qMin(panelHeight, LogoImage->y() - kEdge - panelTop);
    }
    RichEdit1->show();
    RichEdit1->setGeometry(panelLeft, panelTop, outerWidth - Memo1->width(), panelHeight);
    // The panel is as wide as the window's frame, and so reaches past the client area by the
    // frame's borders: the text wraps where the window still shows it.
    const int hidden = qMax(0, RichEdit1->geometry().right() - (width() - 1));
    if (hidden > 0) {
        RichEdit1->setLineWrapMode(QTextEdit::FixedPixelWidth);
        RichEdit1->setLineWrapColumnOrWidth(qMax(1, RichEdit1->viewport()->width() - hidden));
    } else {
        RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    }

    QTextDocument& panel = *RichEdit1->document();
    const QString helpText = trainer.ProgrammPfad + QLatin1String(quobel::kHelpTextFile);
    if (os.fileExists(helpText)) {
        if (!quobel::loadHelpText(this, helpText, panel))
            return;
        quobel::fitHelpToView(*RichEdit1);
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
    if (quobel::insertLine(panel, red ? 0 : 1, QString::fromStdString(quobel::helpPanelLine(text))))
        quobel::showAsStatisticsLine(panel, red ? 0 : 1, Memo1->font(), red ? QColor(kStatisticsRed) : QColor(Qt::black));
}

quobel::HelpTextWindow& TMainForm::helpTextWindow()
{
    if (!helpTextWindow_)
        helpTextWindow_ = new quobel::HelpTextWindow(this, *announcer_);
    return *helpTextWindow_;
}

void TMainForm::HilfeBtnClick()
{
    quobel::Platform& os = quobel::platform();
    const int spareWidth = os.primaryScreenWidth() - frameGeometry().width();
    if (spareWidth < kSpareWidthForPanel) {
        // A click must always show help: where the desktop has no program for the PDF (or
        // the PDF is missing), the help text comes up in a window of our own once it says so.
        const QString helpText = trainer.ProgrammPfad + QLatin1String(quobel::kHelpTextFile);
        os.openDocument(trainer.ProgrammPfad + QLatin1String(quobel::kHelpPdfFile),
                        [self = QPointer<TMainForm>(this), helpText](bool opened) {
                            if (!opened && self)
                                self->helpTextWindow().showHelp(helpText);
                        });
    } else {
        os.postMaximize(this);
    }
    // Sees the state from before the click: a maximise just posted has not happened yet.
    if (os.isZoomed(this))
        os.postRestore(this);
}
