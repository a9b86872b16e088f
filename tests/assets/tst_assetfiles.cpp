// Guards the embedded pictures: each file's format, bit depth and pixel size as the window
// expects them, white around every coin, and our bitmap and icon readers.

#include "assets/pictures.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <cstdint>

namespace {

// Each picture is read in two ways: the expected layout is checked byte by byte through the small
// readers below, and then the same file goes through the quobel loaders, whose result must agree.
// A test's _data method fills rows that its namesake fetches by column name, so one body runs once
// per row. The damage rows patch copies of embedded files and feed them straight to the decoders.
// No state is shared between tests. The enum picks which header layout a row is held to.
enum class Format { Jpeg, Bitmap24, Bitmap8, Icon4 };

QByteArray embedded(const QString& file)
{
    // The ":/" prefix reads from Qt's compiled-in resources, not the disk. A name that cannot be
    // opened gives an empty array, so the size has to be checked before bytes are indexed.
    QFile f(QStringLiteral(":/assets/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

unsigned u8(const QByteArray& b, qsizetype at)
{
    // Going through unsigned char keeps a byte such as 0xff at 255; a signed char would turn it
    // into -1 and fill the upper bits of every value built from it. The index must lie inside the
    // array.
    return static_cast<unsigned char>(b.at(at));
}
unsigned u16le(const QByteArray& b, qsizetype at)
{
    return u8(b, at) | u8(b, at + 1) << 8;
}
std::int32_t s32le(const QByteArray& b, qsizetype at)
{
    // The upper half is widened to 32 unsigned bits before the shift, so the sign bit lands
    // without overflow. The bytes bc ff ff ff give 0xffffffbc, which is -68.
    return static_cast<std::int32_t>(u16le(b, at) | static_cast<std::uint32_t>(u16le(b, at + 2)) << 16);
}
unsigned u16be(const QByteArray& b, qsizetype at)
{
    // JPEG stores its numbers high byte first, unlike bitmaps and icons: 02 d0 is 720.
    return u8(b, at) << 8 | u8(b, at + 1);
}
void putS32le(QByteArray& b, qsizetype at, std::int32_t v)
{
    // Converting to unsigned first makes shifting a negative value well defined. The four bytes
    // are overwritten in place, so they must already exist.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
}

// The frame header of a JPEG file, found by walking its marker segments up to the scan.
struct JpegFrame {
    bool jfif = false;
    unsigned startOfFrame = 0;  // the marker byte: 0xc0 for baseline
    int frames = 0;
    unsigned precision = 0, height = 0, width = 0, components = 0;
};

// Returns the frame with its zero defaults when the start marker is missing, so a file that is no
// JPEG fails the caller's first check on jfif.
JpegFrame readJpegFrame(const QByteArray& b)
{
    JpegFrame frame;
    if (b.size() < 4 || u8(b, 0) != 0xff || u8(b, 1) != 0xd8)
        return frame;
    // The start-of-image marker has no length field, so the walk begins right behind its two
    // bytes.
    qsizetype at = 2;
    // Marker and length take four bytes, which must be there before they are read. A byte other
    // than 0xff where a marker belongs ends the walk.
    while (at + 4 <= b.size() && u8(b, at) == 0xff) {
        const unsigned marker = u8(b, at + 1);
        const unsigned length = u16be(b, at + 2);
        if (marker == 0xda)  // start of scan: the headers are over
            break;
        // The explicit length 5 keeps the closing zero byte in the comparison; it would otherwise
        // end the string.
        if (marker == 0xe0 && b.mid(at + 4, 5) == QByteArray("JFIF\0", 5))
            frame.jfif = true;
        // Every start-of-frame marker (c0 to cf) except DHT (c4), JPG (c8) and DAC (cc).
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            // The walk goes on after a frame header so that a second one is counted; the fields
            // then hold the last one's values.
            ++frame.frames;
            frame.startOfFrame = marker;
            frame.precision = u8(b, at + 4);
            // Height comes before width in the frame header.
            frame.height = u16be(b, at + 5);
            frame.width = u16be(b, at + 7);
            frame.components = u8(b, at + 9);
        }
        // A segment's length includes its own two bytes but not the two of the marker. A segment
        // at 2 with length 16 is followed by one at 20. The step is at least 2, so the loop ends
        // even on a length of zero.
        at += 2 + length;
    }
    return frame;
}

bool isWhite(QRgb c)
{
    // The mask drops alpha, so only the colour decides.
    return (c & 0xffffffu) == 0xffffffu;
}

} // namespace

class AssetFilesTest : public QObject {
    Q_OBJECT

private slots:
    void formatAndSize_data();
    void formatAndSize();
    void coinsStandOnPureWhite_data();
    void coinsStandOnPureWhite();
    void glyphBackgroundIsItsCornerColour_data();
    void glyphBackgroundIsItsCornerColour();
    void bitmapReaderAgreesWithQt_data();
    void bitmapReaderAgreesWithQt();
    void bitmapReaderReadsTopDownRows();
    void iconReaderGivesTheDrawnIcon();
    void damagedDataGivesNoPicture_data();
    void damagedDataGivesNoPicture();
};

void AssetFilesTest::formatAndSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Format>("format");
    QTest::addColumn<QSize>("size");

    const struct {
        const char* file;
        Format format;
        int w, h;
    } rows[] = {
        {"trennung.jpg", Format::Jpeg, 720, 8},
        {"logo.jpg", Format::Jpeg, 720, 65},
        {"hand.jpg", Format::Jpeg, 582, 254},
        {"euro5.jpg", Format::Jpeg, 102, 198},
        {"euro10.jpg", Format::Jpeg, 98, 186},
        {"euro20.jpg", Format::Jpeg, 101, 186},
        {"euro50.jpg", Format::Jpeg, 101, 184},
        {"euro100.jpg", Format::Jpeg, 102, 182},
        {"euro200.jpg", Format::Jpeg, 101, 188},
        {"euro500.jpg", Format::Jpeg, 102, 199},
        {"cent1.bmp", Format::Bitmap24, 55, 53},
        {"cent2.bmp", Format::Bitmap24, 56, 58},
        {"cent5.bmp", Format::Bitmap24, 68, 68},
        {"cent10.bmp", Format::Bitmap24, 62, 64},
        {"cent20.bmp", Format::Bitmap24, 58, 61},
        {"cent50.bmp", Format::Bitmap24, 74, 75},
        {"euro1.bmp", Format::Bitmap24, 75, 78},
        {"euro2.bmp", Format::Bitmap24, 79, 82},
        {"glyph_beenden.bmp", Format::Bitmap8, 24, 20},
        {"glyph_neu.bmp", Format::Bitmap24, 26, 24},
        {"glyph_einstellung.bmp", Format::Bitmap8, 22, 18},
        {"glyph_web.bmp", Format::Bitmap8, 24, 24},
        {"glyph_hilfe.bmp", Format::Bitmap8, 24, 24},
        {"glyph_pruefen.bmp", Format::Bitmap24, 50, 44},
        {"icon.ico", Format::Icon4, 32, 32},
    };
    // The file name is also the row's tag, so a failure names the picture.
    for (const auto& r : rows)
        QTest::newRow(r.file) << QString::fromLatin1(r.file) << r.format << QSize(r.w, r.h);
}

void AssetFilesTest::formatAndSize()
{
    QFETCH(QString, file);
    QFETCH(Format, format);
    QFETCH(QSize, size);

    const QByteArray b = embedded(file);
    // The fixed bitmap fields read below end before byte 50, so this check also keeps those reads
    // in range.
    QVERIFY2(b.size() > 64, "not embedded");

    switch (format) {
    case Format::Jpeg: {
        const JpegFrame frame = readJpegFrame(b);
        QVERIFY(frame.jfif);
        QCOMPARE(frame.frames, 1);
        QCOMPARE(frame.startOfFrame, 0xc0u);  // baseline
        QCOMPARE(frame.precision, 8u);
        QCOMPARE(frame.components, 3u);
        QCOMPARE(QSize(static_cast<int>(frame.width), static_cast<int>(frame.height)), size);
        break;
    }
    case Format::Bitmap24:
    case Format::Bitmap8: {
        const unsigned bits = format == Format::Bitmap24 ? 24 : 8;
        QCOMPARE(b.left(2), QByteArray("BM"));
        // The size recorded in the header must equal the real length, which exposes a cut or
        // padded file.
        QCOMPARE(s32le(b, 2), static_cast<std::int32_t>(b.size()));
        QCOMPARE(s32le(b, 14), 40);
        // The height is compared with its sign, so the files must be stored bottom row first; a
        // top-down file has a negative height and fails here.
        QCOMPARE(QSize(s32le(b, 18), s32le(b, 22)), size);
        QCOMPARE(u16le(b, 26), 1u);
        QCOMPARE(u16le(b, 28), bits);
        QCOMPARE(s32le(b, 30), 0);  // no compression
        // Rows are padded to whole groups of 32 bits. For cent1, 55 * 24 = 1320 bits, and 1351 /
        // 32 * 4 gives 168 bytes: 165 of colour and 3 of padding.
        const int stride = (size.width() * static_cast<int>(bits) + 31) / 32 * 4;
        // Everything from the pixel offset to the end of the file must be rows, with nothing after
        // them.
        QCOMPARE(static_cast<int>(b.size()) - s32le(b, 10), stride * size.height());
        // Zero in this field means the full number of colours the bit depth allows.
        if (bits == 8)
            QVERIFY(s32le(b, 46) == 0 || s32le(b, 46) == 256);  // a palette of 256 colours
        break;
    }
    case Format::Icon4: {
        QCOMPARE(u16le(b, 0), 0u);
        QCOMPARE(u16le(b, 2), 1u);  // an icon
        QCOMPARE(u16le(b, 4), 1u);  // one image
        QCOMPARE(QSize(static_cast<int>(u8(b, 6)), static_cast<int>(u8(b, 7))), size);
        QCOMPARE(u8(b, 8), 16u);
        // The image inside an icon has no 14-byte file header, so its fields sit 14 bytes earlier
        // than in a bitmap file: width at 4, not 18.
        const qsizetype dib = s32le(b, 18);
        QCOMPARE(s32le(b, dib + 4), size.width());
        QCOMPARE(s32le(b, dib + 8), 2 * size.height());  // colour rows and mask rows
        QCOMPARE(u16le(b, dib + 14), 4u);
        QCOMPARE(s32le(b, dib + 16), 0);
        break;
    }
    }

    // With the stored bytes confirmed, the loader must report the same size. An icon counts as a
    // bitmap kind here.
    const quobel::Picture picture = quobel::loadPicture(file);
    QVERIFY(!picture.image.isNull());
    QCOMPARE(picture.image.size(), size);
    QCOMPARE(picture.kind, format == Format::Jpeg ? PictureKind::Jpeg : PictureKind::Bitmap);
}

void AssetFilesTest::coinsStandOnPureWhite_data()
{
    QTest::addColumn<QString>("file");
    for (const char* coin : {"cent1.bmp", "cent2.bmp", "cent5.bmp", "cent10.bmp", "cent20.bmp", "cent50.bmp",
                             "euro1.bmp", "euro2.bmp"})
        QTest::newRow(coin) << QString::fromLatin1(coin);
}

void AssetFilesTest::coinsStandOnPureWhite()
{
    // The carried coin leaves out every pixel of its lower-left pixel's colour: that colour
    // must be pure white, all around the coin, and nowhere inside it.
    QFETCH(QString, file);
    const QImage coin = quobel::loadPicture(file).image;
    QVERIFY(!coin.isNull());
    const int w = coin.width(), h = coin.height();
    // Alpha is forced to opaque on the left because qRgb gives an opaque colour.
    QCOMPARE(coin.pixel(0, h - 1) | 0xff000000u, qRgb(255, 255, 255));
    for (int x = 0; x < w; ++x) {
        QVERIFY2(isWhite(coin.pixel(x, 0)) && isWhite(coin.pixel(x, h - 1)), qPrintable(QString::number(x)));
    }
    for (int y = 0; y < h; ++y) {
        QVERIFY2(isWhite(coin.pixel(0, y)) && isWhite(coin.pixel(w - 1, y)), qPrintable(QString::number(y)));
    }
    QVERIFY(!isWhite(coin.pixel(w / 2, h / 2)));
    // Inside the coin's disc, two pixels in from its edge, no pixel is pure white.
    const double rx = w / 2.0 - 3, ry = h / 2.0 - 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Adding 0.5 measures from pixel centres, and dividing by the radii turns the ellipse
            // into a unit circle. For cent1, rx is 24.5: on the middle row x = 3 gives -24 / 24.5
            // and is inside, while x = 2 gives -25 / 24.5 and is outside.
            const double dx = (x + 0.5 - w / 2.0) / rx, dy = (y + 0.5 - h / 2.0) / ry;
            if (dx * dx + dy * dy <= 1.0 && isWhite(coin.pixel(x, y)))
                QFAIL(qPrintable(QStringLiteral("white pixel inside the coin at %1,%2").arg(x).arg(y)));
        }
}

void AssetFilesTest::glyphBackgroundIsItsCornerColour_data()
{
    QTest::addColumn<QString>("file");
    for (const char* glyph : {"glyph_beenden.bmp", "glyph_neu.bmp", "glyph_einstellung.bmp", "glyph_web.bmp",
                              "glyph_hilfe.bmp", "glyph_pruefen.bmp"})
        QTest::newRow(glyph) << QString::fromLatin1(glyph);
}

void AssetFilesTest::glyphBackgroundIsItsCornerColour()
{
    // A button leaves out its glyph's lower-left colour: that pixel must be background, the
    // same as the other corners, and the drawing must not be made of it.
    QFETCH(QString, file);
    const QImage glyph = quobel::loadPicture(file).image;
    QVERIFY(!glyph.isNull());
    const int w = glyph.width(), h = glyph.height();
    const QRgb key = glyph.pixel(0, h - 1);
    QCOMPARE(glyph.pixel(0, 0), key);
    QCOMPARE(glyph.pixel(w - 1, 0), key);
    QCOMPARE(glyph.pixel(w - 1, h - 1), key);
    int drawn = 0;
    // Each comparison adds 0 or 1, so the sum is the number of pixels that stay visible.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            drawn += glyph.pixel(x, y) != key;
    // More than a fifth must be drawing: for a 24 by 20 glyph, over 96 of 480 pixels. A blank or
    // nearly blank glyph fails.
    QVERIFY2(drawn > w * h / 5, qPrintable(QStringLiteral("%1 of %2 pixels drawn").arg(drawn).arg(w * h)));
}

void AssetFilesTest::bitmapReaderAgreesWithQt_data()
{
    QTest::addColumn<QString>("file");
    for (const char* bitmap : {"cent1.bmp", "euro2.bmp", "glyph_beenden.bmp", "glyph_neu.bmp",
                               "glyph_einstellung.bmp", "glyph_web.bmp", "glyph_hilfe.bmp", "glyph_pruefen.bmp"})
        QTest::newRow(bitmap) << QString::fromLatin1(bitmap);
}

void AssetFilesTest::bitmapReaderAgreesWithQt()
{
    // Qt's own bitmap reader is built into QtGui; it serves here as an independent reading.
    QFETCH(QString, file);
    const QByteArray b = embedded(file);
    const QImage ours = quobel::decodeBitmap(b);
    // Images of different formats do not compare equal, and Qt may read an 8-bit bitmap as
    // indexed, so its reading is converted to the format ours must have.
    const QImage theirs = QImage::fromData(b, "BMP").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!theirs.isNull());
    QCOMPARE(ours.format(), QImage::Format_RGB32);
    QCOMPARE(ours, theirs);
}

void AssetFilesTest::bitmapReaderReadsTopDownRows()
{
    // The same coin stored from the top row down (negative height) reads the same.
    const QByteArray bottomUp = embedded(QStringLiteral("cent5.bmp"));
    const int w = s32le(bottomUp, 18), h = s32le(bottomUp, 22);
    const int offset = s32le(bottomUp, 10);
    // Three bytes per pixel, rounded up to a multiple of four; a width of 68 gives 204, which
    // needs no padding.
    const int stride = (w * 3 + 3) / 4 * 4;
    QByteArray topDown = bottomUp.left(offset);
    putS32le(topDown, 22, -h);
    // The last stored row is the picture's top, so it is appended first. Whole strides are copied,
    // padding included, which keeps the file's length and pixel offset valid.
    for (int row = h - 1; row >= 0; --row)
        topDown += bottomUp.mid(offset + row * stride, stride);
    const QImage expected = quobel::decodeBitmap(bottomUp);
    // Two null images would compare equal, so a reader that failed on both layouts must be caught
    // here.
    QVERIFY(!expected.isNull());
    QCOMPARE(quobel::decodeBitmap(topDown), expected);
}

void AssetFilesTest::iconReaderGivesTheDrawnIcon()
{
    // The desktop's PNG copy of the icon is written from the same drawing, so the icon read
    // from its colours and mask must match it pixel for pixel.
    const QImage icon = quobel::loadPicture(QStringLiteral("icon.ico")).image;
    QVERIFY(!icon.isNull());
    // The build must define QUOBEL_ASSETS_DIR as a string literal, since it is joined to the file
    // name at compile time. This copy is read from disk.
    QImage drawn(QStringLiteral(QUOBEL_ASSETS_DIR "/quobel.png"));
    QVERIFY(!drawn.isNull());
    drawn = drawn.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), drawn.size());
    int transparent = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb a = icon.pixel(x, y), b = drawn.pixel(x, y);
            // The icon's mask has one bit per pixel, so the drawing's soft edges are cut at the
            // middle: alpha 127 becomes 0 and 128 becomes 255.
            QCOMPARE(qAlpha(a), qAlpha(b) >= 128 ? 255 : 0);
            if (qAlpha(a) == 0)
                ++transparent;
            else
                QCOMPARE(a, b | 0xff000000u);
        }
    QVERIFY(transparent > 0);  // the mask is read, not ignored
    QCOMPARE(qAlpha(icon.pixel(0, icon.height() - 1)), 0);
}

void AssetFilesTest::damagedDataGivesNoPicture_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("data");

    const QByteArray coin = embedded(QStringLiteral("cent1.bmp"));
    const QByteArray glyph = embedded(QStringLiteral("glyph_hilfe.bmp"));
    const QByteArray icon = embedded(QStringLiteral("icon.ico"));
    const QByteArray jpeg = embedded(QStringLiteral("euro5.jpg"));
    // The array is taken by value, so each row damages its own copy and the next starts from
    // intact data.
    auto with = [](QByteArray b, qsizetype at, std::int32_t v) {
        putS32le(b, at, v);
        return b;
    };
    auto withU16 = [](QByteArray b, qsizetype at, unsigned v) {
        b[at] = static_cast<char>(v & 0xff);
        b[at + 1] = static_cast<char>(v >> 8);
        return b;
    };

    QTest::newRow("bitmap: empty") << "bmp" << QByteArray();
    QTest::newRow("bitmap: header only") << "bmp" << coin.left(54);
    // A row of cent1 takes 168 bytes, so losing 100 leaves the last one incomplete while the
    // header stays valid.
    QTest::newRow("bitmap: last row missing") << "bmp" << coin.left(coin.size() - 100);
    // Dropping the first byte puts "M" where "B" belongs.
    QTest::newRow("bitmap: not BM") << "bmp" << coin.mid(1);
    QTest::newRow("bitmap: run-length compressed") << "bmp" << with(coin, 30, 1);
    QTest::newRow("bitmap: 16 bits per pixel") << "bmp" << withU16(coin, 28, 16);
    QTest::newRow("bitmap: two planes") << "bmp" << withU16(coin, 26, 2);
    // 2^30 pixels of 24 bits do not fit a 32-bit row size, so this row catches a size check that
    // overflows.
    QTest::newRow("bitmap: huge width") << "bmp" << with(coin, 18, 1 << 30);
    QTest::newRow("bitmap: zero height") << "bmp" << with(coin, 22, 0);
    // This value has no positive counterpart in 32 bits, so it must be refused before a reader
    // negates it for top-down rows.
    QTest::newRow("bitmap: most negative height") << "bmp" << with(coin, 22, INT32_MIN);
    // The offset is 15 below the largest 32-bit signed value; adding the pixel size to it in that
    // type would overflow and could seem to fit.
    QTest::newRow("bitmap: pixels past the end") << "bmp" << with(coin, 10, 0x7ffffff0);
    QTest::newRow("bitmap: header size too small") << "bmp" << with(coin, 14, 12);
    QTest::newRow("bitmap: palette larger than 8 bits allow") << "bmp" << with(glyph, 46, 300);
    // Headers of 54 bytes and 256 entries of 4 bytes need 1078 bytes; only 200 remain.
    QTest::newRow("bitmap: palette cut off") << "bmp" << glyph.left(200);
    QTest::newRow("icon: empty") << "ico" << QByteArray();
    // Six bytes of header and one 16-byte directory entry, with no image behind them.
    QTest::newRow("icon: directory only") << "ico" << icon.left(22);
    QTest::newRow("icon: no images") << "ico" << withU16(icon, 4, 0);
    QTest::newRow("icon: a cursor") << "ico" << withU16(icon, 2, 2);
    QTest::newRow("icon: image past the end") << "ico" << with(icon, 18, 0x7ffffff0);
    QTest::newRow("icon: image longer than the file") << "ico" << with(icon, 14, 0x7ffffff0);
    // The recorded image length shrinks by the same 64 bytes, so it still agrees with the file and
    // the missing mask rows themselves must be noticed. A 32 by 32 mask takes 128 bytes, so half
    // is gone.
    QTest::newRow("icon: mask cut off") << "ico" << with(icon.left(icon.size() - 64), 14, s32le(icon, 14) - 64);
    // The height field lies 8 bytes into the image, which is taken to start at 22, right behind
    // the directory. Colour and mask rows share the height equally, so 63 cannot be split.
    QTest::newRow("icon: odd height") << "ico" << with(icon, 22 + 8, 63);
    QTest::newRow("jpeg: empty") << "jpg" << QByteArray();
    QTest::newRow("jpeg: cut in the header") << "jpg" << jpeg.left(40);
    QTest::newRow("jpeg: not a JPEG") << "jpg" << coin;
}

void AssetFilesTest::damagedDataGivesNoPicture()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, data);
    // The decoders are called directly because the damaged bytes have no embedded file name to
    // load by. Any kind other than "bmp" or "ico" goes to the JPEG decoder.
    const QImage image = kind == QLatin1String("bmp")   ? quobel::decodeBitmap(data)
                         : kind == QLatin1String("ico") ? quobel::decodeIcon(data)
                                                        : quobel::decodeJpeg(data);
    // A null image is the only accepted sign of failure; a partly decoded picture fails the test.
    QVERIFY(image.isNull());
}

QTEST_MAIN(AssetFilesTest)
#include "tst_assetfiles.moc"
