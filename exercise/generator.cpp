#include "exercise/generator.h"
#include "exercise/amount.h"

#include <cmath>
#include <string_view>

namespace quobel {

namespace {

constexpr std::uint32_t kPatternCount = 8;

// Keeps at most two digits behind the comma, dropping the rest without rounding.
std::string cutAfterCents(std::string text)
{
    const auto comma = text.find(',');
    if (comma != std::string::npos && text.size() > comma + 3)
        text.resize(comma + 3);
    return text;
}

// The whole number that the decimal digits of a text denote.
int readWholeNumber(std::string_view text)
{
    int value = 0;
    for (const char ch : text)
        if (ch >= '0' && ch <= '9')
            value = value * 10 + (ch - '0');
    return value;
}

std::string largeLabel(const std::string& text)
{
    return "  " + text + " €  ";
}

// A whole number of cents (0 to 99) as a single-precision fraction of a euro, rounded back
// to cents: how the cents enter the sums of the payment patterns.
long double centsAsEuros(int cents)
{
    const auto single = static_cast<float>(static_cast<long double>(cents) / 100.0L);
    return RundeAuf(2, single);
}

} // namespace

Exercise exerciseFromDraws(const ExerciseDraws& draws)
{
    Exercise ex;

    // The fraction lives in single precision, whose rounding can make it exactly 1.
    const auto f = static_cast<float>(draws.fraction);

    // Amount due: the cents are cut, never rounded, so it never exceeds b + f.
    const double x = static_cast<double>(draws.base) + static_cast<double>(f);
    // Below 0.0001 the text form would switch to exponent notation, which cannot be cut.
    const std::string due = (x > 0 && x < 0.0001) ? std::string("0,00") : cutAfterCents(Betragstext(x));
    ex.Rechnungsbetrag = readAmount(due);
    ex.RechnungsbetragText = largeLabel(due);

    // Whole euros and cents, taken from the amount due in single precision.
    const auto h = static_cast<float>(ex.Rechnungsbetrag);
    const float hFraction = h - std::trunc(h);
    std::string euros = cutAfterCents(Betragstext(h));
    if (const auto comma = euros.find(','); comma != std::string::npos)
        euros.resize(comma);
    const int m = readWholeNumber(euros);

    const std::string centsText = cutAfterCents(Betragstext(RundeAufGerade(2, hFraction)));
    const auto centsComma = centsText.find(',');
    const std::string behind = centsComma == std::string::npos ? std::string("0") : centsText.substr(centsComma + 1);
    int c = readWholeNumber(behind);
    if (behind.size() == 1)
        c *= 10;
    ex.euros = m;
    ex.cents = c;

    // What is missing to the next whole euro, in single precision: exactly 1 when c = 0.
    auto r = static_cast<float>(static_cast<long double>(100 - c) / 100.0L);
    r = static_cast<float>(readAmount(Betragstext(RundeAuf(2, r))));

    const auto n = static_cast<int>(draws.pattern);
    ex.pattern = n;
    const std::string patternText = std::to_string(n);

    if (n == 0 && c != 0) {
        // The next whole euro.
        ex.KundeGibtBetrag = static_cast<double>(RundeAuf(2, r) + static_cast<long double>(ex.Rechnungsbetrag));
        ex.KundeGibtBetragText = largeLabel(Betragstext(ex.KundeGibtBetrag));
    }
    ex.Label5 = patternText;

    // Pattern 0 has no next whole euro to give when the amount due has no cents. It takes the
    // round amount of the other patterns instead, so the customer never hands over less than
    // is due and the labels never keep the previous exercise's amount.
    const bool roundAmount = n >= 1 || c == 0;
    if (!roundAmount)
        return ex;

    // The smallest multiple of 5 above m, with the small amounts handled by hand.
    int t = 5 * ((m + 1) / 5 + 1);
    if (t - (m + 1) == 5) {
        t -= 5;
        ex.Label5 = patternText + " t1";
    }
    if (m == 0) {
        t = 1;
        ex.Label5 = patternText + " t2";
    }
    if (m == 1) {
        t = 2;
        ex.Label5 = patternText + " t3";
    }
    if (m == 4) {
        t = 5;
        ex.Label5 = patternText + " t4";
    }
    if (t - 5 == m && c == 0) {
        // A whole multiple of 5 euros is paid exactly.
        t -= 5;
        ex.Label5 = patternText + " t5";
    }
    ex.KundeGibtBetrag = t;

    // The cents of the bill (pattern 4) or their last digit (patterns 5 and 6) come on top,
    // so that the change comes out in whole euros or in tens of cents.
    if (n == 4 && m != 0) {
        ex.KundeGibtBetrag = static_cast<double>(centsAsEuros(c) + static_cast<long double>(t));
        ex.Label5 = patternText;
    } else if (n == 5 || n == 6) {
        const std::string q = Betragstext(centsAsEuros(c));
        const auto comma = q.find(',');
        if (q.size() == 4 && comma != std::string::npos && comma + 2 < q.size() && q[comma + 2] != '0') {
            const int d = q[comma + 2] - '0';
            if (n == 5) {
                ex.KundeGibtBetrag = static_cast<double>(centsAsEuros(d) + static_cast<long double>(t));
                ex.Label5 = patternText;
            } else {
                ex.KundeGibtBetrag = static_cast<double>((centsAsEuros(d) + RundeAuf(2, r))
                                                         + static_cast<long double>(ex.Rechnungsbetrag));
                ex.Label5 = patternText;
            }
        }
    }

    // A single decimal gets its second digit: 70,8 is shown as 70,80.
    const std::string given = Betragstext(ex.KundeGibtBetrag);
    const auto givenComma = given.find(',');
    if (givenComma != std::string::npos && given.size() == givenComma + 2)
        ex.KundeGibtBetragText = "  " + given + "0 €  ";
    else
        ex.KundeGibtBetragText = largeLabel(given);
    return ex;
}

Exercise generateExercise(Random& random, int bound)
{
    ExerciseDraws draws;
    draws.fraction = random.fraction();
    if (bound > 0)
        draws.base = random.below(static_cast<std::uint32_t>(bound));
    draws.pattern = random.below(kPatternCount);
    return exerciseFromDraws(draws);
}

} // namespace quobel
