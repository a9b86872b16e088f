// Makes help/Hilfe.pdf from help/Hilfe.rtf: the text is read by the program's own RTF reader
// and laid out on A4 pages by Qt's PDF writer, so that both files show the same help.
//
//   helppdf <Hilfe.rtf> <Hilfe.pdf>    writes the PDF
//   helppdf <Hilfe.rtf> --text         prints the text as the help panel reads it
//
// Needs a platform for the fonts; without a display run it with QT_QPA_PLATFORM=offscreen.

#include "assets/pictures.h"
#include "platform/rtf/rtfreader.h"

#include <QAbstractTextDocumentLayout>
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

// A paragraph that would run across a page break begins on the next page instead. Qt draws
// each page of a document with the line just above the page's top once more (cut off, so it
// is never seen), and so the PDF's text, which a screen reader or a search reads, held the last
// line of a page twice; with no paragraph across a break, no line lies just above a page.
void keepParagraphsOnOnePage(QTextDocument& document)
{
    const qreal pageHeight = document.pageSize().height();
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->documentSize();
    bool moved = true;
    // Each pass moves the first paragraph across a break; the layout after it is new.
    for (int pass = 0; moved && pass < document.blockCount(); ++pass) {
        moved = false;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QRectF rect = layout->blockBoundingRect(block);
            const int firstPage = static_cast<int>(rect.top() / pageHeight);
            const int lastPage = static_cast<int>((rect.bottom() - 1) / pageHeight);
            const bool atPageTop = rect.top() - firstPage * pageHeight < 1;
            if (firstPage == lastPage || atPageTop || rect.height() >= pageHeight)
                continue;
            // Pushed down by the rest of the page: a larger space above it.
            QTextBlockFormat format = block.blockFormat();
            format.setTopMargin(format.topMargin() + (firstPage + 1) * pageHeight - rect.top());
            QTextCursor(block).setBlockFormat(format);
            moved = true;
            layout->documentSize();
            break;
        }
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
    const QSizeF page(writer.width() * dpiX / writer.logicalDpiX(), writer.height() * dpiY / writer.logicalDpiY());
    document.setPageSize(page);
    keepParagraphsOnOnePage(document);
    document.print(&writer);

    QFile output(args[2]);
    if (!output.open(QIODevice::ReadOnly) || !output.read(5).startsWith("%PDF-"))
        return fail(args[2] + QStringLiteral(": not written"));
    return 0;
}
