/*
 * Walks the input once with a single cursor, pos_, which next, controlWord and takeBinary share
 * and only move forward. next picks the token by one character and passes a backslash with a
 * letter to controlWord. Words and binary data are views into the input, so its bytes must outlive
 * them. takeBinary must follow its word directly, or next reads the data as markup.
 */
#include "platform/rtf/rtftokenizer.h"

#include <cstdint>
#include <limits>

namespace quobel::rtf {

namespace {

// Control words of any reader are at most 32 letters; a longer run of letters is no word.
constexpr std::size_t kMaxWordLetters = 32;
// Ten digits already exceed 32 bits; more digits only saturate.
constexpr int kMaxParameterDigits = 10;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Token token(TokenKind kind)
{
    Token t;
    t.kind = kind;
    return t;
}

int clampToInt(std::int64_t v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace

Token Tokenizer::next()
{
    while (pos_ < input_.size()) {
        const char c = input_[pos_];
        switch (c) {
        case '{':
            ++pos_;
            return token(TokenKind::GroupOpen);
        case '}':
            ++pos_;
            return token(TokenKind::GroupClose);
        case '\r':
        case '\n':
            // Line ends in the file are only there to keep lines short.
            ++pos_;
            continue;
        case '\\':
            break;
        default: {
            ++pos_;
            Token t = token(TokenKind::Text);
            t.byte = static_cast<unsigned char>(c);
            return t;
        }
        }

        // A backslash.
        ++pos_;
        // A lone backslash at the very end gives End, and as pos_ is then at the end, later calls
        // give End too.
        if (pos_ >= input_.size())
            return token(TokenKind::End);
        const char s = input_[pos_];
        if (isLetter(s))
            return controlWord();
        ++pos_;
        if (s == '\'') {
            const int hi = pos_ < input_.size() ? hexValue(input_[pos_]) : -1;
            if (hi < 0)
                continue;  // \' without its digits: dropped
            ++pos_;
            const int lo = pos_ < input_.size() ? hexValue(input_[pos_]) : -1;
            // Only the first digit is gone here; the bad character stays and is read afresh, so
            // \'4g gives the text byte g.
            if (lo < 0)
                continue;
            ++pos_;
            Token t = token(TokenKind::HexByte);
            t.byte = static_cast<unsigned char>(hi * 16 + lo);
            return t;
        }
        // Only one character is taken: after CR LF the LF is left for the next call, which skips
        // it, so the pair gives one par.
        if (s == '\r' || s == '\n') {
            Token t = token(TokenKind::ControlWord);
            t.word = "par";
            return t;
        }
        if (s == '\\' || s == '{' || s == '}') {
            Token t = token(TokenKind::Text);
            t.byte = static_cast<unsigned char>(s);
            return t;
        }
        Token t = token(TokenKind::ControlSymbol);
        t.symbol = s;
        return t;
    }
    return token(TokenKind::End);
}

Token Tokenizer::controlWord()
{
    Token t = token(TokenKind::ControlWord);
    const std::size_t start = pos_;
    while (pos_ < input_.size() && isLetter(input_[pos_]))
        ++pos_;
    if (pos_ - start <= kMaxWordLetters)
        t.word = input_.substr(start, pos_ - start);

    bool negative = false;
    // The minus counts only with a digit behind it: \li-360 gives -360, while in \b-x the minus
    // stays as text.
    if (pos_ + 1 < input_.size() && input_[pos_] == '-' && isDigit(input_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < input_.size() && isDigit(input_[pos_])) {
        t.hasParameter = true;
        std::int64_t value = 0;
        int digits = 0;
        bool saturated = false;
        while (pos_ < input_.size() && isDigit(input_[pos_])) {
            // Ten digits reach at most 9999999999, which fits 64 bits; later digits are still
            // consumed, or they would come out as text.
            if (digits < kMaxParameterDigits)
                value = value * 10 + (input_[pos_] - '0');
            else
                saturated = true;
            ++digits;
            ++pos_;
        }
        // Far outside int yet still negatable, so the clamp gives the largest or the smallest int
        // by the sign.
        if (saturated)
            value = std::numeric_limits<std::int64_t>::max() / 2;
        t.parameter = clampToInt(negative ? -value : value);
    }
    // One space after the word belongs to it.
    if (pos_ < input_.size() && input_[pos_] == ' ')
        ++pos_;
    return t;
}

std::string_view Tokenizer::takeBinary(long long n)
{
    if (n <= 0)
        return {};
    // n is positive here, so the cast keeps its value; the comparison is made before n is narrowed
    // to size_t.
    const std::size_t count = static_cast<unsigned long long>(n) < remaining() ? static_cast<std::size_t>(n) : remaining();
    const std::string_view data = input_.substr(pos_, count);
    pos_ += count;
    return data;
}

} // namespace quobel::rtf
