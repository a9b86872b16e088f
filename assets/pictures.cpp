/*
 * Turns encoded bytes held in memory into 32-bit QImages and answers every refusal with a null
 * image, never an exception or a message. JPEG data goes through libjpeg, whose errors come back
 * by a long jump to one recovery point. Bitmaps and icons share one path: the public function
 * checks the outer container, works out where the image lies, and hands a bounded view of it to a
 * common reader of device-independent bitmaps. That reader checks whole ranges first and then
 * reads bytes unchecked, so the order of its steps matters. No state is kept between calls.
 */
#include "assets/pictures.h"

#include <QList>

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace quobel {

namespace {

// Larger pictures are refused: none of ours comes near, and damaged headers often claim more.
constexpr std::int64_t kMaxSide = 16384;

// The manager must stay the first member: libjpeg only knows its address, and jpegErrorExit casts
// that address back to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that this handler does not return, and its default one ends the process. The
// jump lands in decodeInto, where setjmp then yields 1.
void jpegErrorExit(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(err->jump, 1);
}

// Warnings arrive here and are dropped, so data that libjpeg merely warns about still gives a
// picture.
void jpegSilence(j_common_ptr, int) {}
void jpegNoOutput(j_common_ptr) {}

// Kept apart from decodeJpeg so that no object with a destructor lives across setjmp.
bool decodeInto(const unsigned char* bytes, unsigned long size, QImage* out)
{
    jpeg_decompress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    err.mgr.output_message = jpegNoOutput;
    // Set before the first libjpeg call that can fail, since an error jumps here from any of them.
    // The zeroed `info` can be destroyed even if its creation did not finish.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, size);
    jpeg_read_header(&info, TRUE);
    // Straight into the 32-bit layout the window draws from (alpha 0xff: QImage::Format_RGB32),
    // with no conversion afterwards.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    // Greyscale (1 component) and CMYK (4) are turned away as well. The size is tested before the
    // image is allocated, so a false header cannot ask for a huge one.
    if (info.num_components != 3 || info.output_width == 0 || info.output_height == 0
        || info.output_width > kMaxSide || info.output_height > kMaxSide) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    *out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
    if (out->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // jpeg_read_scanlines advances output_scanline itself, which ends the loop. Each row is
    // written directly into the image's memory.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Little-endian fields of the Windows formats, read with bounds checks.
class Bytes {
public:
    // Keeps only a pointer, so `data` must outlive the view. A negative `end` means the end of the
    // data; `start` and `end` are not checked here, so callers do that first.
    Bytes(const QByteArray& data, std::int64_t start = 0, std::int64_t end = -1)
        : data_(reinterpret_cast<const unsigned char*>(data.constData())),
          start_(start),
          end_(end < 0 ? data.size() : end)
    {
    }
    // Offsets count from the view's start. The reading methods below do not check anything, so a
    // successful call here must cover their range beforehand.
    bool has(std::int64_t offset, std::int64_t count) const
    {
        return offset >= 0 && count >= 0 && start_ + offset <= end_ && count <= end_ - start_ - offset;
    }
    unsigned u8(std::int64_t offset) const { return data_[start_ + offset]; }
    unsigned u16(std::int64_t offset) const { return u8(offset) | u8(offset + 1) << 8; }
    std::uint32_t u32(std::int64_t offset) const
    {
        return static_cast<std::uint32_t>(u16(offset)) | static_cast<std::uint32_t>(u16(offset + 2)) << 16;
    }
    std::int32_t s32(std::int64_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
    std::int64_t size() const { return end_ - start_; }

private:
    const unsigned char* data_;
    std::int64_t start_, end_;
};

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;

// Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes.
std::int64_t rowBytes(std::int64_t width, unsigned bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// A device-independent bitmap: info header at offset 0 of `dib`, palette after it, pixels
// at `pixelOffset` (or right after the palette when negative). In an icon the header's
// height counts the colour rows and the mask rows, and the mask follows the colours.
QImage decodeDib(const Bytes& dib, std::int64_t pixelOffset, bool icon)
{
    if (!dib.has(0, kInfoHeaderSize))
        return {};
    const std::uint32_t headerSize = dib.u32(0);
    const std::int64_t width = dib.s32(4);
    std::int64_t height = dib.s32(8);
    const unsigned planes = dib.u16(12);
    const unsigned bits = dib.u16(14);
    const std::uint32_t compression = dib.u32(16);
    std::int64_t coloursUsed = dib.u32(32);
    // Longer headers are accepted and their extra fields ignored; the palette is found through
    // headerSize, not the fixed 40.
    if (headerSize < kInfoHeaderSize || planes != 1 || compression != kUncompressed)
        return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return {};
    // A negative height stores the rows from the top down; icons never do.
    const bool topDown = height < 0;
    if (topDown) {
        if (icon)
            return {};
        // Negated in 64 bits, so even the lowest 32-bit value has a positive counterpart, which
        // the size limit then refuses.
        height = -height;
    }
    if (icon) {
        if (height % 2 != 0)
            return {};
        height /= 2;
    }
    // Tested after the height has been negated or halved, so the limit applies to the real rows.
    // It also keeps the products of stride and height small.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return {};

    QList<QRgb> palette;
    if (bits <= 8) {
        // A count of 0 stands for the full palette, 16 colours at 4 bits. Entries take 4 bytes in
        // the order blue, green, red, unused.
        const std::int64_t maxColours = std::int64_t{1} << bits;
        if (coloursUsed == 0)
            coloursUsed = maxColours;
        if (coloursUsed > maxColours || !dib.has(headerSize, coloursUsed * 4))
            return {};
        for (std::int64_t i = 0; i < coloursUsed; ++i) {
            const std::int64_t at = headerSize + i * 4;
            palette.append(qRgb(static_cast<int>(dib.u8(at + 2)), static_cast<int>(dib.u8(at + 1)),
                                static_cast<int>(dib.u8(at))));
        }
    }
    // With 24 or 32 bits the palette is empty and the pixels follow the header. An 8-bit icon with
    // 256 colours has them at 40 + 1024 = 1064.
    if (pixelOffset < 0)
        pixelOffset = headerSize + static_cast<std::int64_t>(palette.size()) * 4;

    const std::int64_t stride = rowBytes(width, bits);
    const std::int64_t maskStride = rowBytes(width, 1);
    // This one check covers every pixel read in the loop below.
    if (!dib.has(pixelOffset, stride * height))
        return {};
    // A 32-bit icon may come without a mask because it can carry alpha; any other icon needs one.
    const bool withMask = icon && dib.has(pixelOffset + stride * height, maskStride * height);
    if (icon && !withMask && bits != 32)
        return {};

    QImage image(static_cast<int>(width), static_cast<int>(height),
                 icon ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    bool anyAlpha = false;
    for (std::int64_t row = 0; row < height; ++row) {
        // Rows are normally stored from the bottom up: of 32 rows, the first stored one becomes y
        // = 31.
        const std::int64_t y = topDown ? row : height - 1 - row;
        const std::int64_t at = pixelOffset + row * stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::int64_t x = 0; x < width; ++x) {
            QRgb colour = 0;
            if (bits <= 8) {
                const std::int64_t bit = x * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12, so
                // byte 1 with shift 0, the low half.
                const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
                const unsigned index = (dib.u8(at + bit / 8) >> shift) & ((1u << bits) - 1);
                // An index beyond the palette shows black, as the Windows drawing does.
                colour = index < static_cast<unsigned>(palette.size()) ? palette[static_cast<int>(index)]
                                                                       : qRgb(0, 0, 0);
            } else {
                const std::int64_t p = at + x * (bits / 8);
                colour = qRgb(static_cast<int>(dib.u8(p + 2)), static_cast<int>(dib.u8(p + 1)),
                              static_cast<int>(dib.u8(p)));
                // In a plain bitmap the fourth byte is ignored. In an icon, alpha that is zero
                // throughout counts as no alpha, and the mask decides instead.
                if (bits == 32 && icon) {
                    const unsigned alpha = dib.u8(p + 3);
                    anyAlpha = anyAlpha || alpha != 0;
                    colour = qRgba(qRed(colour), qGreen(colour), qBlue(colour), static_cast<int>(alpha));
                }
            }
            line[x] = colour;
        }
    }
    // Without an alpha channel of its own, an icon's mask says which pixels are left out.
    if (icon && !anyAlpha) {
        for (std::int64_t row = 0; row < height; ++row) {
            const std::int64_t y = height - 1 - row;
            const std::int64_t at = pixelOffset + stride * height + row * maskStride;
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
            for (std::int64_t x = 0; x < width; ++x) {
                // A set mask bit means transparent; x = 10 is bit 5 of byte 1. With no mask, every
                // pixel becomes opaque.
                const bool transparent = withMask && ((dib.u8(at + x / 8) >> (7 - x % 8)) & 1u);
                line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xff000000u);
            }
        }
    }
    return image;
}

} // namespace

QImage decodeJpeg(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    QImage image;
    if (!decodeInto(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()),
                    &image))
        return {};
    return image;
}

QImage decodeBitmap(const QByteArray& data)
{
    constexpr int kFileHeaderSize = 14;
    const Bytes file(data);
    if (!file.has(0, kFileHeaderSize) || file.u8(0) != 'B' || file.u8(1) != 'M')
        return {};
    const std::int64_t pixelOffset = file.u32(10);
    // A smaller offset would turn negative below, which decodeDib takes as a request to place the
    // pixels itself.
    if (pixelOffset < kFileHeaderSize)
        return {};
    // The file counts the pixel offset from its own start, the view from behind the file header:
    // 54 becomes 40.
    return decodeDib(Bytes(data, kFileHeaderSize), pixelOffset - kFileHeaderSize, false);
}

QImage decodeIcon(const QByteArray& data)
{
    constexpr int kDirectorySize = 6;
    constexpr int kEntrySize = 16;
    const Bytes file(data);
    if (!file.has(0, kDirectorySize) || file.u16(0) != 0 || file.u16(2) != 1)
        return {};
    const unsigned count = file.u16(4);
    if (count == 0 || !file.has(kDirectorySize, std::int64_t{count} * kEntrySize))
        return {};
    // The largest image, and of equal sizes the one with most colours.
    int best = -1;
    std::int64_t bestArea = -1;
    unsigned bestBits = 0;
    for (unsigned i = 0; i < count; ++i) {
        const std::int64_t at = kDirectorySize + std::int64_t{i} * kEntrySize;
        // One byte cannot hold 256, so the format writes it as 0.
        const std::int64_t w = file.u8(at) == 0 ? 256 : file.u8(at);
        const std::int64_t h = file.u8(at + 1) == 0 ? 256 : file.u8(at + 1);
        const unsigned bits = file.u16(at + 6);
        // The first entry always wins against the area of -1, so `best` is a valid index
        // afterwards. On a full tie the earlier entry stays.
        if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
            best = static_cast<int>(i);
            bestArea = w * h;
            bestBits = bits;
        }
    }
    const std::int64_t entry = kDirectorySize + std::int64_t{best} * kEntrySize;
    const std::int64_t size = file.u32(entry + 8);
    const std::int64_t offset = file.u32(entry + 12);
    // Must come before the view is built, as its constructor accepts any end. If the chosen image
    // is refused, no smaller one is tried.
    if (!file.has(offset, size))
        return {};
    return decodeDib(Bytes(data, offset, offset + size), -1, true);
}

} // namespace quobel
