// The maximised view with the help panel, and the help button.

#include "app/quobelp.h"
#include "app/trainerstate.h"
#include "assets/pictures.h"
#include "exercise/statistics.h"
#include "platform/platform.h"
#include "platform/rtf/richtextlines.h"
#include "platform/rtf/rtfreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

using quobel::trainer;

namespace {

// The screen must leave this much room beside the window for the panel to be worth showing.
constexpr int kSpareWidthForPanel = 800;
constexpr int kPanelHeight = 698;
// The panel overlaps the toolbar by this much, and the logo keeps this gap below the memo.
constexpr int kEdge = 2;
// Gives the panel time to paint the help text before the statistics line goes in.
constexpr int kStatisticsPauseMs = 200;
constexpr int kMissingTextIndent = 15;
constexpr char kHelpText[] = "Hilfe.rtf";
constexpr char kHelpPdf[] = "Hilfe.pdf";
constexpr char kMissingText[] = "Die Datei Hilfe.rtf fehlt! Deshalb kann die Hilfe nicht angezeigt werden!";
constexpr QRgb kStatisticsRed = qRgb(255, 0, 0);

// Loads the help file into the document. Returns why it could not be loaded, as a sentence
// for the user, or an empty text when it was loaded; the document is unchanged then.
QString loadHelpText(const QString& path, QTextDocument& document)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("Sie ist ein Ordner, keine Datei.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!info.exists())
            return QStringLiteral("Sie ist nicht mehr vorhanden.");
        if (!info.isReadable())
            return QStringLiteral("Es fehlt die Berechtigung, sie zu lesen.");
        return QStringLiteral("Sie lässt sich nicht öffnen (%1).").arg(file.errorString());
    }
    // One byte more than allowed tells a file that is too large, also where the size is unknown.
    const QByteArray bytes = file.read(quobel::kMaxRtfBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Beim Lesen ist ein Fehler aufgetreten (%1).").arg(file.errorString());

    quobel::RtfOptions options;
    options.decodeJpeg = quobel::decodeJpeg;
    switch (quobel::readRtf(bytes, document, options)) {
    case quobel::RtfStatus::Ok:
        return {};
    case quobel::RtfStatus::NotRtf:
        return QStringLiteral("Sie enthält keinen RTF-Text: Sie beginnt nicht mit {\\rtf.");
    case quobel::RtfStatus::TooLarge:
        return QStringLiteral("Sie ist größer als %1 MB und damit keine Hilfedatei.")
            .arg(quobel::kMaxRtfBytes / (1024 * 1024));
    }
    return {};
}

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
                           outerWidth - Memo1->width(), kPanelHeight);

    QTextDocument& panel = *RichEdit1->document();
    const QString helpText = trainer.ProgrammPfad + QLatin1String(kHelpText);
    if (os.fileExists(helpText)) {
        const QString failure = loadHelpText(helpText, panel);
        if (!failure.isEmpty()) {
            QMessageBox::critical(this, QGuiApplication::applicationDisplayName(),
                                  QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.\n%2")
                                      .arg(QDir::toNativeSeparators(helpText), failure));
            return;
        }
    } else {
        quobel::addLine(panel, QStringLiteral("\r\n") + QString(kMissingTextIndent, QLatin1Char(' '))
                                   + QLatin1String(kMissingText));
        os.openDocument(trainer.ProgrammPfad + QLatin1String(kHelpPdf));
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
    if (spareWidth < kSpareWidthForPanel)
        os.openDocument(trainer.ProgrammPfad + QLatin1String(kHelpPdf));
    else
        os.postMaximize(this);
    // Sees the state from before the click: a maximise just posted has not happened yet.
    if (os.isZoomed(this))
        os.postRestore(this);
}
