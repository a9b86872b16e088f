// Hands the fuzzer's bytes to the RTF reader the way the help panel hands it a file, then
// does what the panel does with the result: lays it out and puts lines in front of it.

#include "assets/pictures.h"
#include "platform/rtf/richtextlines.h"
#include "platform/rtf/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArrayView>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    // Fonts for the layout need a platform; no display is needed for that.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The fuzzer's own options are none of Qt's business.
    static int argc = 1;
    static char* args[] = {(*argv)[0], nullptr};
    static QGuiApplication app(argc, args);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextDocument document;
    quobel::RtfOptions options;
    options.decodeJpeg = quobel::decodeJpeg;
    quobel::readRtf(QByteArrayView(data, static_cast<qsizetype>(size)), document, options);
    quobel::insertLine(document, 1, QStringLiteral("     Du hast 1 \u00DCbung gemacht."));
    quobel::insertLine(document, 0, QStringLiteral("     Du hast 1 \u00DCbungen gemacht."));
    document.documentLayout()->documentSize();
    return 0;
}
