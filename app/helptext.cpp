#include "app/helptext.h"
#include "app/fonts.h"
#include "assets/pictures.h"
#include "platform/rtf/rtfreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace quobel {

namespace {

// Why the help file cannot be loaded, as a sentence for the user, or an empty text when it
// was loaded; the document is unchanged then.
QString readHelpFile(const QString& path, QTextDocument& document)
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
    const QByteArray bytes = file.read(kMaxRtfBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Beim Lesen ist ein Fehler aufgetreten (%1).").arg(file.errorString());

    RtfOptions options;
    options.decodeJpeg = decodeJpeg;
    switch (readRtf(bytes, document, options)) {
    case RtfStatus::Ok:
        return {};
    case RtfStatus::NotRtf:
        return QStringLiteral("Sie enthält keinen RTF-Text: Sie beginnt nicht mit {\\rtf.");
    case RtfStatus::TooLarge:
        return QStringLiteral("Sie ist größer als %1 MB und damit keine Hilfedatei.").arg(kMaxRtfBytes / (1024 * 1024));
    }
    return {};
}

} // namespace

void setUpHelpView(QTextEdit& view)
{
    view.setReadOnly(true);
    // The panel beside a trainer maximised on a 1024-pixel screen is narrower than the lines
    // of the file (fitHelpToView).
    view.setLineWrapMode(QTextEdit::WidgetWidth);
    view.setWordWrapMode(QTextOption::WordWrap);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setFont(msSansSerif(11));
    view.setTabChangesFocus(true);
}

void fitHelpToView(QTextEdit& view)
{
    QTextDocument& document = *view.document();
    // The layout as the view wraps it now.
    document.documentLayout()->documentSize();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const int breaks = static_cast<int>(text.count(QChar::LineSeparator));
        if (breaks == 0 || !block.layout() || block.layout()->lineCount() <= breaks + 1)
            continue;
        // A line of the file wraps: the whole paragraph flows anew, the file's breaks becoming
        // blanks in their own formatting.
        for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i) {
            if (text.at(i) != QChar::LineSeparator)
                continue;
            QTextCursor cursor(&document);
            cursor.setPosition(block.position() + i);
            cursor.setPosition(block.position() + i + 1, QTextCursor::KeepAnchor);
            cursor.insertText(QStringLiteral(" "), cursor.charFormat());
        }
    }
}

void showAsStatisticsLine(QTextDocument& document, int line, const QFont& font, const QColor& colour)
{
    const QTextBlock block = document.findBlockByNumber(line);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(colour);
    cursor.mergeCharFormat(format);
    // Text written into the line later (a new statistics line) takes the same form.
    QTextCursor start(block);
    start.mergeBlockCharFormat(format);
    // The line is laid out anew in its new font: the layout may have kept the old size.
    document.markContentsDirty(block.position(), block.length());
}

bool loadHelpText(QWidget* owner, const QString& path, QTextDocument& document)
{
    const QString failure = readHelpFile(path, document);
    if (failure.isEmpty())
        return true;
    QMessageBox::critical(owner, QGuiApplication::applicationDisplayName(),
                          QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.\n%2")
                              .arg(QDir::toNativeSeparators(path), failure));
    return false;
}

} // namespace quobel
