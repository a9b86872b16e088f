/*
 * Turns a picture into the complete bytes of a file, held in memory and returned to the caller.
 * The bitmap and icon encoders share one path: rowBytes gives the padded row length, the headers
 * go out with sizes computed from it, then the palette if there is one, then the rows from the
 * bottom up. Because the sizes are written before the pixels, the arithmetic at the top of each
 * encoder must match what its loops append. The 8-bit encoder first gets its colours from
 * reducedPalette and then maps pixels to them with nearestIndex. JPEG takes a separate path
 * through libjpeg.
 */
#include "tools/picturegen/writers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace quobel::picturegen {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
// 96 pixels per inch, in pixels per metre as the bitmap header counts them.
constexpr int kPixelsPerMetre = 3780;

// Collects bytes in little-endian order, as the bitmap and icon formats require: u32(0x01020304)
// appends 04 03 02 01. Values wider than their field are cut to the low bits.
class ByteWriter {
public:
    void u8(int v) { bytes_.append(static_cast<char>(v & 0xff)); }
    void u16(int v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<int>(v & 0xffff));
        u16(static_cast<int>(v >> 16));
    }
    void s32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    // Padding counts from the start of the row, not of the file, because the headers need not end
    // on a multiple of four: a 24-bit bitmap's pixels begin at byte 54.
    void padTo4(int rowStart)
    {
        while ((bytes_.size() - rowStart) % 4 != 0)
            u8(0);
    }
    qsizetype size() const { return bytes_.size(); }
    // Moves the buffer out, so this must be the last call on the writer.
    QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

// Rounds a row up to whole 32-bit units. Five pixels of 24 bits are 120 bits: (120 + 31) / 32 * 4
// = 16 bytes, 15 of colour and one of padding. padTo4 must arrive at the same length.
int rowBytes(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Appends exactly kFileHeaderSize bytes. pixelOffset is the distance from the start of the file to
// the first pixel row, so it has to include both headers and the full palette.
void writeFileHeader(ByteWriter& out, int pixelOffset, int pixelBytes)
{
    out.u8('B');
    out.u8('M');
    out.u32(static_cast<std::uint32_t>(pixelOffset + pixelBytes));
    out.u16(0);
    out.u16(0);
    out.u32(static_cast<std::uint32_t>(pixelOffset));
}

// Appends exactly kInfoHeaderSize bytes. A positive height declares the rows to be stored bottom
// first, which is why the encoders count y downwards.
void writeInfoHeader(ByteWriter& out, int width, int height, int bitsPerPixel, int pixelBytes, int coloursUsed)
{
    out.u32(kInfoHeaderSize);
    out.s32(width);
    out.s32(height);
    out.u16(1);
    out.u16(bitsPerPixel);
    out.u32(0);  // no compression
    out.u32(static_cast<std::uint32_t>(pixelBytes));
    out.s32(kPixelsPerMetre);
    out.s32(kPixelsPerMetre);
    out.u32(static_cast<std::uint32_t>(coloursUsed));
    out.u32(0);
}

// Entries are stored blue, green, red, zero. A palette shorter than `entries` is filled up with
// black, so the table keeps the length that the pixel offset was computed from.
void writePalette(ByteWriter& out, const QList<QRgb>& palette, int entries)
{
    for (int i = 0; i < entries; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        out.u8(qBlue(c));
        out.u8(qGreen(c));
        out.u8(qRed(c));
        out.u8(0);
    }
}

int nearestIndex(const QList<QRgb>& palette, QRgb colour)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < palette.size(); ++i) {
        const long dr = qRed(palette[i]) - qRed(colour);
        const long dg = qGreen(palette[i]) - qGreen(colour);
        const long db = qBlue(palette[i]) - qBlue(colour);
        // Green weighs most to the eye; the weights keep near-greys from turning tinted.
        const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // The strict comparison lets the lowest index win a tie. As reducedPalette puts the kept
        // colour at index 0, a pixel of exactly that colour has distance 0 there and stays on it.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

struct ColourCount {
    QRgb colour;
    long count;
};

int channel(QRgb c, int which)
{
    return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c);
}

// One box of the median cut: a run of the colour list.
struct Box {
    std::size_t begin, end;
    int widestChannel = 0;
    int range = 0;
};

// Finds the channel in which the box's colours spread furthest. Starting the range at -1 lets red
// register even with a spread of 0; on equal spreads the earlier channel stays.
void measure(const std::vector<ColourCount>& colours, Box& box)
{
    box.range = -1;
    for (int ch = 0; ch < 3; ++ch) {
        int lo = 255, hi = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            lo = std::min(lo, channel(colours[i].colour, ch));
            hi = std::max(hi, channel(colours[i].colour, ch));
        }
        if (hi - lo > box.range) {
            box.range = hi - lo;
            box.widestChannel = ch;
        }
    }
}

} // namespace

QList<QRgb> reducedPalette(const QImage& image, int count, QRgb keep)
{
    // Alpha is forced to opaque here and for the pixels below, so that colours differing only in
    // alpha count as one and comparisons with `keep` work.
    keep |= 0xff000000u;
    std::map<QRgb, long> histogram;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++histogram[image.pixel(x, y) | 0xff000000u];
    // The kept colour takes no part in the cut, so it cannot pull a mean towards itself; it
    // already has the first palette entry.
    histogram.erase(keep);

    std::vector<ColourCount> colours;
    for (const auto& [colour, n] : histogram)
        colours.push_back({colour, n});

    QList<QRgb> palette{keep};
    // One entry is taken by `keep`, hence the strict comparison: with a count of 256, up to 255
    // other colours are listed exactly, and 256 or more go through the median cut.
    if (static_cast<int>(colours.size()) < count) {
        for (const ColourCount& c : colours)
            palette.append(c.colour);
        return palette;
    }

    std::vector<Box> boxes{{0, colours.size()}};
    measure(colours, boxes.front());
    while (static_cast<int>(boxes.size()) < count - 1) {
        // Split the box with the widest spread (the first of equals, for the same result each run).
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [](const Box& a, const Box& b) { return a.range < b.range; });
        // The listed colours are distinct, so a box with a range of 0 holds a single colour and
        // cannot be divided.
        if (widest->range <= 0)
            break;
        Box box = *widest;
        std::stable_sort(colours.begin() + static_cast<long>(box.begin), colours.begin() + static_cast<long>(box.end),
                         [ch = box.widestChannel](const ColourCount& a, const ColourCount& b) {
                             return channel(a.colour, ch) < channel(b.colour, ch);
                         });
        long total = 0;
        for (std::size_t i = box.begin; i < box.end; ++i)
            total += colours[i].count;
        long seen = 0;
        // Cuts where the running pixel count reaches half the total, while leaving at least one
        // colour on each side. With counts 1, 1 and 6 the sum is only 2 of 8 after the second
        // colour, and the loop stops there: two colours go low, one goes high. An empty half would
        // later divide by zero in the mean.
        std::size_t cut = box.begin + 1;
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            seen += colours[i].count;
            cut = i + 1;
            if (2 * seen >= total)
                break;
        }
        Box low{box.begin, cut}, high{cut, box.end};
        measure(colours, low);
        measure(colours, high);
        *widest = low;
        // This comes after the write through `widest`, because push_back may reallocate the vector
        // and invalidate that iterator.
        boxes.push_back(high);
    }
    for (const Box& box : boxes) {
        long r = 0, g = 0, b = 0, n = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            r += qRed(colours[i].colour) * colours[i].count;
            g += qGreen(colours[i].colour) * colours[i].count;
            b += qBlue(colours[i].colour) * colours[i].count;
            n += colours[i].count;
        }
        // Each mean is weighted by pixel count, and adding n / 2 rounds to the nearest step: one
        // pixel of red 10 and one of red 11 give (21 + 1) / 2 = 11.
        QRgb mean = qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                         static_cast<int>((b + n / 2) / n));
        // The kept colour must stay unique: a mean that lands on it moves by one step.
        if (mean == keep)
            mean = qRgb(qRed(mean) ^ 1, qGreen(mean), qBlue(mean));
        palette.append(mean);
    }
    return palette;
}

QByteArray encodeJpeg(const QImage& image, int quality)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and may replace it as the output
    // grows. `buffer` and `size` are final only after jpeg_finish_compress, and the memory is then
    // ours to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that must be set first. They also overwrite the
    // sampling factors and other settings, so the adjustments have to follow this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full chroma resolution: the lettering on the notes is small and coloured.
    for (int c = 0; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    info.optimize_coding = TRUE;
    // The integer transform gives the same bytes on every processor.
    info.dct_method = JDCT_ISLOW;
    info.write_JFIF_header = TRUE;
    info.density_unit = 1;
    info.X_density = 96;
    info.Y_density = 96;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, though compression only reads the row. constScanLine
        // avoids detaching the image's shared data.
        JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Copies the data, so the libjpeg buffer can be freed before returning.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

QByteArray encodeBitmap24(const QImage& image)
{
    const int stride = rowBytes(image.width(), 24);
    const int pixelBytes = stride * image.height();
    ByteWriter out;
    writeFileHeader(out, kFileHeaderSize + kInfoHeaderSize, pixelBytes);
    writeInfoHeader(out, image.width(), image.height(), 24, pixelBytes, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        const qsizetype rowStart = out.size();
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            out.u8(qBlue(c));
            out.u8(qGreen(c));
            out.u8(qRed(c));
        }
        out.padTo4(static_cast<int>(rowStart));
    }
    return out.take();
}

QByteArray encodeBitmap8(const QImage& image, QRgb keep)
{
    const QList<QRgb> palette = reducedPalette(image, 256, keep);
    const int stride = rowBytes(image.width(), 8);
    const int pixelBytes = stride * image.height();
    // The palette always occupies 256 entries of four bytes, so the pixels start at 14 + 40 + 1024
    // = 1078 even when fewer colours are in use.
    const int pixelOffset = kFileHeaderSize + kInfoHeaderSize + 256 * 4;
    ByteWriter out;
    writeFileHeader(out, pixelOffset, pixelBytes);
    writeInfoHeader(out, image.width(), image.height(), 8, pixelBytes, 256);
    writePalette(out, palette, 256);
    // Remembers the index found for each colour, so the palette is searched once per distinct
    // colour and not once per pixel.
    std::map<QRgb, int> indexOf;
    for (int y = image.height() - 1; y >= 0; --y) {
        const qsizetype rowStart = out.size();
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xff000000u;
            auto found = indexOf.find(c);
            if (found == indexOf.end())
                found = indexOf.emplace(c, nearestIndex(palette, c)).first;
            out.u8(found->second);
        }
        out.padTo4(static_cast<int>(rowStart));
    }
    return out.take();
}

// Lays out the directory, one info header, the palette, the colour rows and then the mask rows.
// Throws std::invalid_argument if the palette does not have sixteen entries or an opaque pixel is
// not among them.
QByteArray encodeIcon4(const QImage& image, const QList<QRgb>& palette16)
{
    if (palette16.size() != 16)
        throw std::invalid_argument("an icon of 4 bits needs sixteen colours");
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    const int colourStride = rowBytes(w, 4);
    const int maskStride = rowBytes(w, 1);
    // Counts everything after the directory. For 32 x 32 the strides are 16 and 4 bytes, giving 40
    // + 64 + 20 * 32 = 744.
    const int imageBytes = kInfoHeaderSize + 16 * 4 + (colourStride + maskStride) * h;
    constexpr int kDirectorySize = 6 + 16;

    ByteWriter out;
    out.u16(0);
    out.u16(1);  // an icon, not a cursor
    out.u16(1);  // one image
    // The size fields are single bytes; a side of 256 is written as 0, which the icon format reads
    // as 256.
    out.u8(w);
    out.u8(h);
    out.u8(16);
    out.u8(0);
    out.u16(1);
    out.u16(4);
    out.u32(static_cast<std::uint32_t>(imageBytes));
    out.u32(kDirectorySize);

    // Inside an icon the bitmap's height counts the colour rows and the mask rows.
    writeInfoHeader(out, w, 2 * h, 4, (colourStride + maskStride) * h, 16);
    writePalette(out, palette16, 16);
    for (int y = h - 1; y >= 0; --y) {
        const qsizetype rowStart = out.size();
        int pending = 0;
        for (int x = 0; x < w; ++x) {
            const QRgb c = argb.pixel(x, y);
            int index = 0;  // transparent pixels are black under the mask
            if (qAlpha(c) >= 128) {
                // The lookup is exact and uses an opaque colour, so the palette entries must have
                // full alpha themselves.
                index = static_cast<int>(palette16.indexOf(c | 0xff000000u));
                if (index < 0)
                    throw std::invalid_argument("icon pixel outside its sixteen colours");
            }
            // Two pixels share a byte, the left one in the high half: indexes 3 and 10 become
            // 0x3A. With an odd width the last pixel is still pending after the loop and goes out
            // with a low half of 0.
            if (x % 2 == 0)
                pending = index << 4;
            else
                out.u8(pending | index);
        }
        if (w % 2 != 0)
            out.u8(pending);
        out.padTo4(static_cast<int>(rowStart));
    }
    for (int y = h - 1; y >= 0; --y) {
        const qsizetype rowStart = out.size();
        int bits = 0;
        for (int x = 0; x < w; ++x) {
            // A set bit marks a transparent pixel, leftmost pixel in the highest bit. A partial
            // last byte is shifted up: at width 12 the final four bits move left by four.
            bits = (bits << 1) | (qAlpha(argb.pixel(x, y)) < 128 ? 1 : 0);
            if (x % 8 == 7) {
                out.u8(bits);
                bits = 0;
            }
        }
        if (w % 8 != 0)
            out.u8(bits << (8 - w % 8));
        out.padTo4(static_cast<int>(rowStart));
    }
    return out.take();
}

} // namespace quobel::picturegen
