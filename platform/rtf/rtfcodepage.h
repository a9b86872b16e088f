#pragma once
// Single-byte code pages of RTF text: the document's \ansicpg and the charsets of its fonts.

#include <array>

namespace quobel::rtf {

class CodePage {
public:
    // Windows-1252, built in: the code page of every German help text.
    static const CodePage& windows1252();
    // The code page with that Windows number; 1252 for numbers that are no single-byte
    // code page this reader knows.
    static const CodePage& byNumber(int number);
    // The Symbol font and the Wingdings fonts (charset 2): the few characters they are used
    // for in texts (bullets, arrows, Greek letters); everything else as in 1252.
    static const CodePage& symbol();
    static const CodePage& wingdings();

    char16_t decode(unsigned char byte) const { return table_[byte]; }

private:
    CodePage() = default;
    std::array<char16_t, 256> table_{};

    friend struct CodePageBuilder;
};

// The Windows code page for a font's \fcharset; 0 when the charset leaves the document's own.
int codePageOfCharset(int charset);

} // namespace quobel::rtf
