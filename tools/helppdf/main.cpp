// Makes help/Hilfe.pdf from help/Hilfe.rtf: the text is read by the program's own RTF reader
// and laid out on A4 pages by Qt's PDF writer, so that both files show the same help.
//
//   helppdf <Hilfe.rtf> <Hilfe.pdf>    writes the PDF
//   helppdf <Hilfe.rtf> --text         prints the text as the help panel reads it
//
// Needs a platform for the fonts; without a display run it with QT_QPA_PLATFORM=offscreen.

#include "assets/pictures.h"
#include "platform/rtf/rtfreader.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kResolution = 300;
constexpr double kMarginMm = 20;

int fail(const QString& message)
{
    std::fprintf(stderr, "helppdf: %s\n", qPrintable(message));
    return 1;
}

// The panel keeps its first lines free for the statistics line; on paper the help starts
// with its title.
void dropLeadingEmptyLines(QTextDocument& document)
{
    while (document.blockCount() > 1 && document.firstBlock().text().isEmpty()) {
        QTextCursor cursor(document.firstBlock());
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: helppdf <Hilfe.rtf> <Hilfe.pdf> | --text"));

    QFile input(args[1]);
    if (!input.open(QIODevice::ReadOnly))
        return fail(args[1] + QStringLiteral(": ") + input.errorString());
    QTextDocument document;
    quobel::RtfOptions options;
    options.decodeJpeg = quobel::decodeJpeg;
    if (quobel::readRtf(input.readAll(), document, options) != quobel::RtfStatus::Ok)
        return fail(args[1] + QStringLiteral(": no RTF text"));
    if (document.isEmpty())
        return fail(args[1] + QStringLiteral(": empty"));

    if (args[2] == QLatin1String("--text")) {
        QTextStream out(stdout);
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
            out << b.text() << '\n';
        return 0;
    }

    dropLeadingEmptyLines(document);
    QPdfWriter writer(args[2]);
    writer.setTitle(QStringLiteral("Quobel \u2013 Hilfe"));
    writer.setCreator(QStringLiteral("Quobel helppdf"));
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    // With a page size of its own the document is laid out on exactly the writer's page
    // area; without one, printing would add margins and page numbers of its own.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    document.setPageSize(QSizeF(writer.width() * dpiX / writer.logicalDpiX(), writer.height() * dpiY / writer.logicalDpiY()));
    document.print(&writer);

    QFile output(args[2]);
    if (!output.open(QIODevice::ReadOnly) || !output.read(5).startsWith("%PDF-"))
        return fail(args[2] + QStringLiteral(": not written"));
    return 0;
}
