#pragma once
// Amounts of money: euros as floating-point numbers, rounded in extended precision and
// written with a decimal comma.

#include <cstdint>
#include <string>
#include <string_view>

namespace quobel {

// x rounded to a whole number, half away from zero.
long double KaufmRunden(long double x);
// x rounded to n decimals, half away from zero.
long double RundeAuf(int n, long double x);
// x rounded to n decimals, half to even.
double RundeAufGerade(int n, double x);
// The text form of an amount: decimal comma, no thousands separator, at most fifteen
// significant digits, no trailing zeros; exponent notation outside 0.0001 to 10^15.
std::string Betragstext(long double x);
// Reads a text that Betragstext wrote (possibly cut after the comma) back into the double
// nearest the number it denotes.
double readAmount(std::string_view text);

// Money in whole cents, as the additions count and compare it.
using Cents = std::int64_t;
// An amount of euros that is a whole number of cents up to floating-point error, in cents:
// rounded to two decimals half away from zero as the check of the change does.
Cents toCents(long double euros);

} // namespace quobel
