#include "exercise/amountwords.h"

#include <array>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace quobel {

namespace {

constexpr std::array<std::string_view, 20> kSmall{
    "null",    "eins",     "zwei",     "drei",     "vier",     "fünf",      "sechs",      "sieben",
    "acht",    "neun",     "zehn",     "elf",      "zwölf",    "dreizehn",  "vierzehn",   "fünfzehn",
    "sechzehn", "siebzehn", "achtzehn", "neunzehn",
};
constexpr std::array<std::string_view, 10> kTens{
    "", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig",
};

// 1 to 99; "ein" rather than "eins" where another word joins it ("einundzwanzig").
std::string belowHundred(int n)
{
    if (n < 20)
        return std::string(kSmall[static_cast<std::size_t>(n)]);
    const int units = n % 10;
    const std::string tens(kTens[static_cast<std::size_t>(n / 10)]);
    if (units == 0)
        return tens;
    return (units == 1 ? std::string("ein") : std::string(kSmall[static_cast<std::size_t>(units)])) + "und" + tens;
}

// 1 to 999.
std::string belowThousand(int n)
{
    std::string words;
    if (n >= 100) {
        // A cashier says "hundert", not "einhundert".
        if (n / 100 > 1)
            words += kSmall[static_cast<std::size_t>(n / 100)];
        words += "hundert";
        n %= 100;
    }
    if (n > 0)
        words += belowHundred(n);
    return words;
}

// Before a noun a number ending in one says "ein": "ein Euro", "hundertein Euro"; one alone
// is bent like an article ("eine Übung", "einen Euro").
std::string beforeNoun(int n, Gender gender = Gender::Masculine,
                       GrammaticalCase grammaticalCase = GrammaticalCase::Nominative)
{
    std::string words = numberInWords(n);
    if (!words.ends_with("eins"))
        return words;
    words.pop_back();
    if (n == 1) {
        if (gender == Gender::Feminine)
            words += 'e';
        else if (gender == Gender::Masculine && grammaticalCase == GrammaticalCase::Accusative)
            words += "en";
    }
    return words;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string numberInWords(int n)
{
    if (n < 0 || n > 999'999)
        throw std::out_of_range("numberInWords");
    if (n == 0)
        return "null";
    std::string words;
    if (n >= 1000) {
        const int thousands = n / 1000;
        // "tausend", "zweitausend", "einundzwanzigtausend", "hunderteintausend"
        if (thousands > 1) {
            std::string t = belowThousand(thousands);
            if (t.ends_with("eins"))
                t.pop_back();
            words += t;
        }
        words += "tausend";
        n %= 1000;
    }
    if (n > 0)
        words += belowThousand(n);
    return words;
}

std::string amountInWords(long long cents, GrammaticalCase grammaticalCase)
{
    if (cents < 0 || cents > 99'999'999)
        throw std::out_of_range("amountInWords");
    const int euros = static_cast<int>(cents / 100);
    const int rest = static_cast<int>(cents % 100);
    if (euros == 0)
        return rest == 0 ? "null Euro" : beforeNoun(rest, Gender::Masculine, grammaticalCase) + " Cent";
    std::string words = beforeNoun(euros, Gender::Masculine, grammaticalCase) + " Euro";
    if (rest != 0) {
        words += ' ';
        words += numberInWords(rest);
    }
    return words;
}

std::string cashierAmount(long long cents)
{
    if (cents < 0 || cents > 99'999'999)
        throw std::out_of_range("cashierAmount");
    const long long euros = cents / 100;
    const long long rest = cents % 100;
    const auto count = [](long long n) { return n == 1 ? std::string("ein") : std::to_string(n); };
    if (euros == 0)
        return rest == 0 ? "0 Euro" : count(rest) + " Cent";
    std::string words = count(euros) + " Euro";
    if (rest != 0) {
        words += ' ';
        words += std::to_string(rest);
    }
    return words;
}

std::string countInWords(int n, Gender gender, GrammaticalCase grammaticalCase)
{
    return beforeNoun(n, gender, grammaticalCase);
}

std::string timesInWords(int n)
{
    return beforeNoun(n) + "mal";
}

namespace {

enum class Hearer { ReadingAloud, ScreenReader };

// A written amount at the start of `text`: digits, at most one comma with one or two digits,
// a blank and the euro sign. Its length in `length`.
std::optional<long long> writtenAmount(std::string_view text, std::size_t& length)
{
    std::size_t j = 0;
    long long euros = 0;
    while (j < text.size() && isDigit(text[j]) && j < 6)
        euros = euros * 10 + (text[j++] - '0');
    if (j == 0 || (j < text.size() && isDigit(text[j])))
        return std::nullopt;
    long long rest = 0;
    if (j + 1 < text.size() && text[j] == ',' && isDigit(text[j + 1])) {
        rest = (text[j + 1] - '0') * 10;
        j += 2;
        if (j < text.size() && isDigit(text[j]))
            rest += text[j++] - '0';
        if (j < text.size() && isDigit(text[j]))
            return std::nullopt;
    }
    constexpr std::string_view kEuro = " €";
    if (text.substr(j, kEuro.size()) != kEuro)
        return std::nullopt;
    length = j + kEuro.size();
    return euros * 100 + rest;
}

// An amount is paid, and so in the accusative, after "muss", "zahlt" or "gibt dir", or before
// "zahlen": "Der Kunde muss einen Euro zahlen".
GrammaticalCase caseOfAmount(std::string_view before, std::string_view after)
{
    for (std::string_view verb : {"muss ", "zahlt ", "gibt dir "})
        if (before.ends_with(verb))
            return GrammaticalCase::Accusative;
    return after.starts_with(" zahlen") ? GrammaticalCase::Accusative : GrammaticalCase::Nominative;
}

// The gender of the noun a count stands before, by how the word ends, for the nouns the
// program counts: Übung, Münze, Schein, Stück, Euro, Cent (and pieces' names ending in them).
std::optional<Gender> genderOfNoun(std::string_view word)
{
    for (std::string_view noun : {"Übung", "Übungen", "Münze", "Münzen"})
        if (word.ends_with(noun))
            return Gender::Feminine;
    for (std::string_view noun : {"Schein", "Scheine", "Euro", "Cent"})
        if (word.ends_with(noun))
            return Gender::Masculine;
    if (word.ends_with("Stück"))
        return Gender::Neuter;
    return std::nullopt;
}

bool isWordByte(char c)
{
    // Letters, the bytes of a UTF-8 letter such as "Ü", and the hyphen of a compound.
    return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80) || c == '-';
}

// A plain count at the start of `text` (not part of an amount), said in words where its noun
// follows: "1 Übung", "2 mal", "1 × 20 Cent", "1-Euro-Münze". Its length in `length`.
std::optional<std::string> countInText(std::string_view text, std::size_t& length)
{
    std::size_t j = 0;
    int n = 0;
    while (j < text.size() && isDigit(text[j]) && j < 6)
        n = n * 10 + (text[j++] - '0');
    if (j == 0 || (j < text.size() && (isDigit(text[j]) || text[j] == ',')))
        return std::nullopt;
    const std::string_view after = text.substr(j);
    // A piece's name: "1-Euro-Münze", "50-Cent-Münze", "100-Euro-Schein".
    if (after.starts_with("-Euro-") || after.starts_with("-Cent-")) {
        std::string words = beforeNoun(n);
        words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
        length = j;
        return words;
    }
    for (std::string_view times : {" mal", " ×"}) {
        if (after.starts_with(times)) {
            length = j + times.size();
            return timesInWords(n);
        }
    }
    if (after.starts_with(" ")) {
        std::size_t end = 1;
        while (end < after.size() && (isWordByte(after[end]) || isDigit(after[end])))
            ++end;
        if (const std::optional<Gender> gender = genderOfNoun(after.substr(1, end - 1))) {
            length = j;
            return beforeNoun(n, *gender);
        }
    }
    return std::nullopt;
}

std::string rewritten(std::string_view text, Hearer hearer)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool numberStarts =
            isDigit(text[i]) && (i == 0 || (!isDigit(text[i - 1]) && text[i - 1] != ',' && !isWordByte(text[i - 1])
                                            && text[i - 1] != '.'));
        if (numberStarts) {
            std::size_t length = 0;
            if (const std::optional<long long> cents = writtenAmount(text.substr(i), length)) {
                out += hearer == Hearer::ScreenReader
                           ? cashierAmount(*cents)
                           : amountInWords(*cents, caseOfAmount(text.substr(0, i), text.substr(i + length)));
                i += length;
                continue;
            }
            if (hearer == Hearer::ReadingAloud) {
                if (const std::optional<std::string> words = countInText(text.substr(i), length)) {
                    out += *words;
                    i += length;
                    continue;
                }
            }
        }
        // A word of two or more capitals (and no small letters) is emphasis.
        if (hearer == Hearer::ReadingAloud && std::isupper(static_cast<unsigned char>(text[i]))
            && (i == 0 || !std::isalpha(static_cast<unsigned char>(text[i - 1])))) {
            std::size_t j = i;
            while (j < text.size() && std::isupper(static_cast<unsigned char>(text[j])))
                ++j;
            const bool word = j - i >= 2 && (j >= text.size() || !isWordByte(text[j]) || text[j] == '-');
            if (word) {
                for (std::size_t c = i; c < j; ++c)
                    out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[c])));
                i = j;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

} // namespace

std::string spokenText(std::string_view text)
{
    return rewritten(text, Hearer::ReadingAloud);
}

std::string screenReaderText(std::string_view text)
{
    return rewritten(text, Hearer::ScreenReader);
}

} // namespace quobel
