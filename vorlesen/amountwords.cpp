/*
 * Spells whole numbers and euro amounts as German words and prepares text for reading aloud.
 * Numbers are built from the small tables upwards: below a hundred, below a thousand, then
 * thousands. amountInWords puts the nouns around them, and spokenText finds amounts in running
 * text, hands them to amountInWords, and lowers words written in capitals.
 */
#include "vorlesen/amountwords.h"

#include <array>
#include <cctype>
#include <stdexcept>

namespace quobel {

namespace {

constexpr std::array<std::string_view, 20> kSmall{
    "null",    "eins",     "zwei",     "drei",     "vier",     "fünf",      "sechs",      "sieben",
    "acht",    "neun",     "zehn",     "elf",      "zwölf",    "dreizehn",  "vierzehn",   "fünfzehn",
    "sechzehn", "siebzehn", "achtzehn", "neunzehn",
};
// The first two entries are empty because numbers below 20 are taken whole from kSmall.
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
    // German puts the units before the tens: 34 becomes "vier" + "und" + "dreißig".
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

// Before a noun a number ending in one says "ein": "ein Euro", "hundertein Euro".
std::string beforeNoun(int n)
{
    // Only a final "eins" loses its last letter: 101 gives "hunderteins" and then "hundertein",
    // while "einundzwanzig" stays as it is.
    std::string words = numberInWords(n);
    if (words.ends_with("eins"))
        words.pop_back();
    return words;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string numberInWords(int n)
{
    // belowThousand covers up to 999 thousands, which sets the upper limit.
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

// The upper limit is 999999 euros and 99 cents, matching the range of numberInWords. Cents after
// euros are spoken without a noun, so they keep the full "eins": 101 gives "ein Euro eins", but 1
// gives "ein Cent".
std::string amountInWords(long long cents)
{
    if (cents < 0 || cents > 99'999'999)
        throw std::out_of_range("amountInWords");
    const int euros = static_cast<int>(cents / 100);
    const int rest = static_cast<int>(cents % 100);
    if (euros == 0)
        return rest == 0 ? "null Euro" : beforeNoun(rest) + " Cent";
    std::string words = beforeNoun(euros) + " Euro";
    if (rest != 0)
        words += " " + numberInWords(rest);
    return words;
}

std::string spokenText(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // An amount: digits, at most one comma with one or two digits, a blank and the euro sign.
        if (isDigit(text[i]) && (i == 0 || (!isDigit(text[i - 1]) && text[i - 1] != ','))) {
            std::size_t j = i;
            long long euros = 0;
            // Stops after six digits; a seventh makes `amount` false. Euros therefore stay within
            // 999999, and amountInWords cannot throw for them.
            while (j < text.size() && isDigit(text[j]) && j - i < 6)
                euros = euros * 10 + (text[j++] - '0');
            long long rest = 0;
            bool amount = j < text.size() && !isDigit(text[j]);
            std::size_t k = j;
            if (amount && k + 1 < text.size() && text[k] == ',' && isDigit(text[k + 1])) {
                // The first digit after the comma counts tens of cents: "2,5 €" is 250 cents,
                // "2,05 €" is 205. A third digit rules the amount out.
                rest = (text[k + 1] - '0') * 10;
                k += 2;
                if (k < text.size() && isDigit(text[k]))
                    rest += text[k++] - '0';
                amount = k >= text.size() || !isDigit(text[k]);
            }
            constexpr std::string_view kEuro = " €";
            // Until this matches, nothing has been consumed, so a plain number falls through and
            // is copied character by character.
            if (amount && text.substr(k, kEuro.size()) == kEuro) {
                out += amountInWords(euros * 100 + rest);
                i = k + kEuro.size();
                continue;
            }
        }
        // A word of two or more capitals (and no small letters) is emphasis.
        if (std::isupper(static_cast<unsigned char>(text[i])) && (i == 0 || !std::isalpha(static_cast<unsigned char>(text[i - 1])))) {
            std::size_t j = i;
            while (j < text.size() && std::isupper(static_cast<unsigned char>(text[j])))
                ++j;
            // A single capital, or capitals followed by a small letter as in "Euro", are left
            // unchanged.
            const bool word = j - i >= 2 && (j >= text.size() || !std::isalpha(static_cast<unsigned char>(text[j])));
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

} // namespace quobel
