#include "app/helptext.h"
#include "app/fonts.h"
#include "assets/pictures.h"
#include "platform/rtf/rtfreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTextDocument>
#include <QTextEdit>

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
    view.setLineWrapMode(QTextEdit::NoWrap);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setFont(msSansSerif(11));
    view.setTabChangesFocus(true);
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
