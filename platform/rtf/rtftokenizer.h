#pragma once
// Splits RTF bytes into groups, control words, control symbols and text bytes. The input is
// untrusted: names and numbers are bounded, a broken escape is dropped, and nothing here
// allocates in proportion to anything but the token it returns.

#include <cstddef>
#include <string_view>

namespace quobel::rtf {

enum class TokenKind {
    GroupOpen,      // {
    GroupClose,     // }
    ControlWord,    // \word or \word-123; a backslash before CR or LF comes as "par"
    ControlSymbol,  // \~ \- \_ \* \: \| and the like
    Text,           // one byte of text, also \\ \{ \} as their own bytes
    HexByte,        // \'hh
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    // The word's letters, or empty for a word too long to be one that any reader knows.
    std::string_view word;
    bool hasParameter = false;
    int parameter = 0;
    char symbol = 0;
    unsigned char byte = 0;
};

class Tokenizer {
public:
    explicit Tokenizer(std::string_view input) : input_(input) {}

    Token next();
    // Takes the binary data of a \binN word: at most n bytes, never more than are left.
    std::string_view takeBinary(long long n);
    std::size_t remaining() const { return input_.size() - pos_; }

private:
    Token controlWord();

    std::string_view input_;
    std::size_t pos_ = 0;
};

} // namespace quobel::rtf
