// Draws every picture of the program and writes it into the folder given on the command
// line, in the formats the window reads. The same build gives the same bytes on every run.

#include "tools/picturegen/canvas.h"
#include "tools/picturegen/drawings.h"
#include "tools/picturegen/writers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace quobel::picturegen;

namespace {

// JPEG quality: high enough that the lettering keeps clean edges.
constexpr int kJpegQuality = 92;

// One file to write: its name inside the output folder and the function that makes its bytes.
// Building an Output draws nothing; that happens when make is called, which lets the table exist
// before any picture does. The name is a bare pointer and must outlive the entry, as a string
// literal does.
struct Output {
    const char* fileName;
    std::function<QByteArray()> make;
};

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The exception travels out through make and ends the run in main.
    if (!writer.write(image))
        throw std::runtime_error("PNG writer failed");
    return bytes;
}

Output coin(const char* file, int cents, int width, int height)
{
    // Captured by value, because the function runs long after these parameters are gone.
    return {file, [=] { return encodeBitmap24(drawCoin(cents, width, height)); }};
}

Output note(const char* file, int euros, int width, int height)
{
    return {file, [=] { return encodeJpeg(drawNote(euros, width, height), kJpegQuality); }};
}

Output glyph8(const char* file, Glyph glyph, int width, int height)
{
    // The encoder gets the same background colour that drawGlyph fills around the glyph, so the
    // two must stay in step.
    return {file, [=] { return encodeBitmap8(drawGlyph(glyph, width, height), kGlyphBackground); }};
}

Output glyph24(const char* file, Glyph glyph, int width, int height)
{
    return {file, [=] { return encodeBitmap24(drawGlyph(glyph, width, height)); }};
}

const std::vector<Output>& outputs()
{
    // Built on the first call and kept; main writes the files in this order. The numbers after
    // each name are pixel sizes, width first. The icon file is drawn at 32 because larger sizes
    // are smoothed and would contain colours outside iconPalette().
    static const std::vector<Output> all{
        {"trennung.jpg", [] { return encodeJpeg(drawBar(720, 8), kJpegQuality); }},
        {"logo.jpg", [] { return encodeJpeg(drawLogo(720, 65), kJpegQuality); }},
        {"hand.jpg", [] { return encodeJpeg(drawHand(582, 254), kJpegQuality); }},
        note("euro5.jpg", 5, 102, 198),
        note("euro10.jpg", 10, 98, 186),
        note("euro20.jpg", 20, 101, 186),
        note("euro50.jpg", 50, 101, 184),
        note("euro100.jpg", 100, 102, 182),
        note("euro200.jpg", 200, 101, 188),
        note("euro500.jpg", 500, 102, 199),
        coin("cent1.bmp", 1, 55, 53),
        coin("cent2.bmp", 2, 56, 58),
        coin("cent5.bmp", 5, 68, 68),
        coin("cent10.bmp", 10, 62, 64),
        coin("cent20.bmp", 20, 58, 61),
        coin("cent50.bmp", 50, 74, 75),
        coin("euro1.bmp", 100, 75, 78),
        coin("euro2.bmp", 200, 79, 82),
        glyph8("glyph_beenden.bmp", Glyph::Beenden, 24, 20),
        glyph24("glyph_neu.bmp", Glyph::Neu, 26, 24),
        glyph8("glyph_einstellung.bmp", Glyph::Einstellung, 22, 18),
        glyph8("glyph_web.bmp", Glyph::Web, 24, 24),
        glyph8("glyph_hilfe.bmp", Glyph::Hilfe, 24, 24),
        glyph24("glyph_pruefen.bmp", Glyph::Pruefen, 50, 44),
        {"icon.ico", [] { return encodeIcon4(drawIcon(32), iconPalette()); }},
        // For the desktop's menus; not built into the program.
        {"quobel.png", [] { return png(drawIcon(32)); }},
        {"quobel-128.png", [] { return png(drawIcon(128)); }},
    };
    return all;
}

} // namespace

// Returns 2 for a wrong number of arguments and 1 for any failure after that. The first failure
// ends the run, and files written before it stay in the folder.
int main(int argc, char* argv[])
{
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen in this constructor, so the variable has to be set before it. Fonts
    // can only be loaded once the application object exists.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: picturegen <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath creates missing parent folders too.
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "picturegen: cannot create %s\n", argv[1]);
        return 1;
    }
    // Must come before the first make(), as the coins and the question mark take their lettering
    // from this font.
    if (!loadLetteringFont(QStringLiteral(QUOBEL_PICTURE_FONT))) {
        std::fprintf(stderr, "picturegen: cannot load the font %s\n", QUOBEL_PICTURE_FONT);
        return 1;
    }
    try {
        for (const Output& output : outputs()) {
            // Made before the file is opened: if drawing or encoding throws, an existing file of
            // that name has not been truncated yet.
            const QByteArray bytes = output.make();
            QFile file(folder.filePath(QString::fromLatin1(output.fileName)));
            // write returns -1 on an error and may return fewer bytes than asked for; the
            // comparison catches both.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "picturegen: cannot write %s\n", qPrintable(file.fileName()));
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "picturegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
