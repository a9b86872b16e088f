/*
 * Builds tables of 256 entries that turn one byte of text into one UTF-16 unit, and maps font
 * charset numbers to code page numbers. The tables other than 1252 start as a copy of it and are
 * then overlaid: code pages replace the upper half through Qt's decoder, symbol fonts replace
 * single positions. A table is built on first request and kept until the program ends, so callers
 * may hold on to the references they get.
 */
#include "platform/rtf/rtfcodepage.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <map>
#include <memory>

namespace quobel::rtf {

namespace {

// 0x80 to 0x9F of Windows-1252; the five unassigned bytes stay C1 controls, as Windows maps them.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Symbol font letters are Greek, in the font's own order.
constexpr char16_t kSymbolUpper[26] = {0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
                                       0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1,
                                       0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
// Indexed by the letter's distance from 'a': 'c' has index 2 and gives 0x03C7, a chi, although chi
// stands near the end of the Greek alphabet.
constexpr char16_t kSymbolLower[26] = {0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
                                       0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
                                       0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};

// Windows code pages of one byte per character that a help text might name.
bool isSingleByteCodePage(int number)
{
    switch (number) {
    case 437: case 850: case 852: case 866: case 874:
    case 1250: case 1251: case 1252: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
    case 10000:
        return true;
    default:
        return false;
    }
}

// Expects a number that isSingleByteCodePage accepts. 866 becomes IBM866 and 1251 becomes
// windows-1251.
QByteArray decoderName(int number)
{
    if (number == 10000)
        return "macintosh";
    if (number < 1000)
        return "IBM" + QByteArray::number(number);
    return "windows-" + QByteArray::number(number);
}

} // namespace

// Friend of CodePage, whose constructor and table are private: the filling happens here, and
// callers receive const references only.
struct CodePageBuilder {
    static std::unique_ptr<CodePage> make1252()
    {
        std::unique_ptr<CodePage> page(new CodePage);
        for (int b = 0; b < 256; ++b)
            page->table_[b] = static_cast<char16_t>(b);
        // From 0xA0 up, 1252 equals Latin-1, where byte and code point are the same, so only these
        // 32 bytes need the array: 0x80 takes index 0 and becomes 0x20AC, the euro sign.
        for (int b = 0x80; b < 0xA0; ++b)
            page->table_[b] = kWindows1252High[b - 0x80];
        return page;
    }

    static std::unique_ptr<CodePage> make(int number)
    {
        std::unique_ptr<CodePage> page = make1252();
        // Which encodings exist depends on how Qt was built. When this one is not available, the
        // page stays plain 1252, so text is still readable in its ASCII part.
        QStringDecoder decoder(decoderName(number).constData());
        if (!decoder.isValid())
            return page;
        // Bytes below 0x80 keep their ASCII meaning. The others are decoded one at a time with a
        // reset in between, so that an incomplete or invalid byte cannot affect the next. Anything
        // but exactly one UTF-16 unit becomes U+FFFD.
        for (int b = 0x80; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            decoder.resetState();
            page->table_[b] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
        }
        return page;
    }

    static std::unique_ptr<CodePage> makeSymbol()
    {
        std::unique_ptr<CodePage> page = make1252();
        for (int i = 0; i < 26; ++i) {
            page->table_['A' + i] = kSymbolUpper[i];
            page->table_['a' + i] = kSymbolLower[i];
        }
        // Single positions outside the letters: 0xB7, a middle dot in 1252, becomes the bullet
        // U+2022.
        const std::pair<unsigned char, char16_t> extra[] = {
            {0xB7, 0x2022}, {0xB0, 0x00B0}, {0xB1, 0x00B1}, {0xB4, 0x00D7}, {0xB8, 0x00F7}, {0xAC, 0x2190},
            {0xAD, 0x2191}, {0xAE, 0x2192}, {0xAF, 0x2193}, {0xA3, 0x2264}, {0xB3, 0x2265}, {0xB9, 0x2260},
            {0xBB, 0x2248}, {0xA5, 0x221E}, {0xD7, 0x22C5}, {0xE0, 0x25CA},
        };
        for (const auto& [byte, ch] : extra)
            page->table_[byte] = ch;
        return page;
    }

    static std::unique_ptr<CodePage> makeWingdings()
    {
        std::unique_ptr<CodePage> page = make1252();
        // Here ordinary letters change too: 0x6C, an l in 1252, becomes the filled circle U+25CF.
        // Positions that are not listed come through as in 1252.
        const std::pair<unsigned char, char16_t> extra[] = {
            {0x6C, 0x25CF}, {0x6E, 0x25A0}, {0x71, 0x2751}, {0x76, 0x2756}, {0x9F, 0x2022},
            {0xA7, 0x25AA}, {0xD8, 0x27A2}, {0xE0, 0x2192}, {0xFB, 0x2717}, {0xFC, 0x2713},
        };
        for (const auto& [byte, ch] : extra)
            page->table_[byte] = ch;
        return page;
    }
};

const CodePage& CodePage::windows1252()
{
    static const std::unique_ptr<CodePage> page = CodePageBuilder::make1252();
    return *page;
}

const CodePage& CodePage::byNumber(int number)
{
    // A number such as 932, a double-byte page, also ends here, because one table entry per byte
    // cannot express it.
    if (number == 1252 || !isSingleByteCodePage(number))
        return windows1252();
    // Only the handful of numbers above can land here, so the cache stays small.
    static std::map<int, std::unique_ptr<CodePage>> pages;
    // Entries are not erased and each table sits behind its own pointer, so references handed out
    // earlier stay valid while the map grows. The map is filled without a lock, so calls have to
    // come from one thread.
    auto it = pages.find(number);
    if (it == pages.end())
        it = pages.emplace(number, CodePageBuilder::make(number)).first;
    return *it->second;
}

const CodePage& CodePage::symbol()
{
    static const std::unique_ptr<CodePage> page = CodePageBuilder::makeSymbol();
    return *page;
}

const CodePage& CodePage::wingdings()
{
    static const std::unique_ptr<CodePage> page = CodePageBuilder::makeWingdings();
    return *page;
}

// Charset 2, the symbol fonts, gives 0 as well; the font table code picks their table before it
// asks here. A font without any charset arrives as -1 and also gets 0.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

} // namespace quobel::rtf
