#include "exercise/amount.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quobel {

namespace {

// 10 raised to n in extended precision by repeated squaring; exact for the small n in use.
long double powerOfTen(int n)
{
    const bool negative = n < 0;
    auto e = static_cast<unsigned long long>(negative ? -static_cast<long long>(n) : static_cast<long long>(n));
    long double result = 1.0L;
    long double base = 10.0L;
    while (e != 0) {
        if (e & 1u)
            result *= base;
        base *= base;
        e >>= 1;
    }
    return negative ? 1.0L / result : result;
}

// The decimal digits of a positive finite magnitude rounded to fifteen significant digits,
// without trailing zeros, and the exponent E with magnitude = 0.d1d2d3... x 10^E.
struct Digits {
    std::string digits;
    int exponent = 0;
};

Digits fifteenDigits(long double magnitude)
{
    // Eighteen significant digits, correctly rounded to nearest, come first; the fifteen
    // shown are rounded from these, so a value such as 0.30000000000000004 loses its tail.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);

    std::string raw;
    const char* p = buffer;
    for (; *p != 'e' && *p != '\0'; ++p)
        if (*p >= '0' && *p <= '9')
            raw.push_back(*p);
    int exponent = 0;
    if (*p == 'e')
        exponent = static_cast<int>(std::strtol(p + 1, nullptr, 10));

    Digits result;
    result.digits = raw.substr(0, 15);
    result.exponent = exponent + 1;
    if (raw.size() > 15 && raw[15] >= '5') {
        int i = 14;
        while (i >= 0 && result.digits[static_cast<std::size_t>(i)] == '9') {
            result.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++result.digits[static_cast<std::size_t>(i)];
        } else {
            // Carry out of the first digit: 9.99...→ 10.0...
            result.digits.insert(result.digits.begin(), '1');
            result.digits.pop_back();
            ++result.exponent;
        }
    }
    while (!result.digits.empty() && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

} // namespace

long double KaufmRunden(long double x)
{
    const auto whole = static_cast<std::int64_t>(x);
    // The fractional part keeps the sign of x; doubled and cut it is -1, 0 or 1.
    const long double fraction = x - static_cast<long double>(whole);
    const auto half = static_cast<std::int64_t>(fraction * 2.0L);
    return static_cast<long double>(whole + half);
}

long double RundeAuf(int n, long double x)
{
    const long double p = powerOfTen(n);
    const long double y = x * p;
    return KaufmRunden(y) / p;
}

double RundeAufGerade(int n, double x)
{
    const auto p = static_cast<double>(powerOfTen(n));
    const long double y = static_cast<long double>(x) * p;
    // The default rounding mode rounds ties to even.
    const std::int64_t r = std::llrint(y);
    return static_cast<double>(static_cast<long double>(r) / p);
}

std::string Betragstext(long double x)
{
    if (x == 0.0L)
        return "0";
    if (!std::isfinite(x))
        return std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF");  // never an amount; kept readable

    const Digits d = fifteenDigits(std::fabs(x));
    const int e = d.exponent;
    const auto count = static_cast<int>(d.digits.size());

    std::string text;
    if (x < 0)
        text.push_back('-');

    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            text += "0,";
            text.append(static_cast<std::size_t>(-e), '0');
            text += d.digits;
        } else if (count <= e) {
            text += d.digits;
            text.append(static_cast<std::size_t>(e - count), '0');
        } else {
            text += d.digits.substr(0, static_cast<std::size_t>(e));
            text.push_back(',');
            text += d.digits.substr(static_cast<std::size_t>(e));
        }
        return text;
    }

    text.push_back(d.digits.front());
    if (count > 1) {
        text.push_back(',');
        text += d.digits.substr(1);
    }
    text.push_back('E');
    const int shown = e - 1;
    if (shown < 0)
        text.push_back('-');
    text += std::to_string(shown < 0 ? -shown : shown);
    return text;
}

double readAmount(std::string_view text)
{
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    // The digits form one whole number; the power of ten after the comma divides it once,
    // in extended precision.
    std::uint64_t whole = 0;
    int scale = 0;
    bool afterComma = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == ',') {
            afterComma = true;
        } else if (ch >= '0' && ch <= '9') {
            whole = whole * 10u + static_cast<std::uint64_t>(ch - '0');
            if (afterComma)
                --scale;
        } else {
            break;
        }
    }
    // The exponent form that Betragstext writes outside 0.0001 to 10^15 reads back too.
    if (i < text.size() && text[i] == 'E') {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (negativeExponent)
            ++i;
        int exponent = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (exponent < 100000)  // far beyond any double; keeps garbage from overflowing
                exponent = exponent * 10 + (text[i] - '0');
        scale += negativeExponent ? -exponent : exponent;
    }
    const long double digits = static_cast<long double>(whole);
    const long double value = scale < 0 ? digits / powerOfTen(-scale) : digits * powerOfTen(scale);
    return static_cast<double>(negative ? -value : value);
}

Cents toCents(long double euros)
{
    // KaufmRunden of the amount times 100: the rounding the check of the change makes.
    return static_cast<Cents>(KaufmRunden(euros * 100.0L));
}

} // namespace quobel
