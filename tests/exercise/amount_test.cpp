// Guards the amount roundings in extended precision, the text form and reading it back.

#include "exercise/amount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

using quobel::Betragstext;
using quobel::KaufmRunden;
using quobel::readAmount;
using quobel::RundeAuf;
using quobel::RundeAufGerade;

namespace {

struct RoundCase {
    long double x;
    long double expected;
};

std::ostream& operator<<(std::ostream& os, const RoundCase& c)
{
    return os << static_cast<double>(c.x) << " -> " << static_cast<double>(c.expected);
}

class KaufmRundenTest : public testing::TestWithParam<RoundCase> {};

TEST_P(KaufmRundenTest, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(KaufmRunden(GetParam().x), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, KaufmRundenTest,
                         testing::Values(RoundCase{0.5L, 1.0L}, RoundCase{-0.5L, -1.0L}, RoundCase{2.5L, 3.0L},
                                         RoundCase{-2.5L, -3.0L}, RoundCase{2.4999999L, 2.0L},
                                         RoundCase{0.49999999999999994L, 0.0L}, RoundCase{-2.6L, -3.0L},
                                         RoundCase{-2.4L, -2.0L}, RoundCase{0.0L, 0.0L},
                                         // far beyond the double's 53 bits the integer step is exact
                                         RoundCase{4611686018427387904.5L, 4611686018427387905.0L}));

// Results of the two-decimal roundings are compared with the quotient cents / 100 formed in
// extended precision, which is what a correct rounding must give exactly.
struct CentsCase {
    double x;
    int cents;
};

std::ostream& operator<<(std::ostream& os, const CentsCase& c)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g -> %d cents", c.x, c.cents);
    return os << buffer;
}

class RundeAufTest : public testing::TestWithParam<CentsCase> {};

TEST_P(RundeAufTest, RoundsTheStoredValueHalfAwayFromZero)
{
    EXPECT_EQ(RundeAuf(2, GetParam().x), static_cast<long double>(GetParam().cents) / 100.0L);
}

INSTANTIATE_TEST_SUITE_P(Table, RundeAufTest,
                         testing::Values(CentsCase{0.285, 28},     // the double lies below 0.285
                                         CentsCase{1.005, 100},    // and below 1.005
                                         CentsCase{0.125, 13}, CentsCase{-0.125, -13},
                                         CentsCase{2.8e-17, 0},    // a residue of many additions
                                         CentsCase{-2.8e-17, 0},
                                         CentsCase{0.9999999999999999, 100},
                                         CentsCase{0.30000000000000004, 30},
                                         CentsCase{12.344999999, 1234},
                                         CentsCase{999.995, 100000}, // the double lies above
                                         CentsCase{0.0, 0}));

TEST(RundeAufOtherPlaces, UsesTheGivenNumberOfDecimals)
{
    EXPECT_EQ(RundeAuf(0, 2.5L), 3.0L);
    EXPECT_EQ(RundeAuf(3, 1.2345), 1234.0L / 1000.0L);  // the double lies below 1.2345
    EXPECT_EQ(RundeAuf(-1, 25.0L), 30.0L);               // tens: 1 / 10 as the power
}

class RundeAufGeradeTest : public testing::TestWithParam<CentsCase> {};

TEST_P(RundeAufGeradeTest, RoundsTiesToEven)
{
    EXPECT_EQ(RundeAufGerade(2, GetParam().x),
              static_cast<double>(static_cast<long double>(GetParam().cents) / 100.0L));
}

INSTANTIATE_TEST_SUITE_P(Table, RundeAufGeradeTest,
                         testing::Values(CentsCase{0.125, 12}, CentsCase{0.375, 38},
                                         CentsCase{0.135, 14},  // the double lies above 0.135
                                         CentsCase{-0.125, -12}, CentsCase{0.625, 62}, CentsCase{2.675, 267},
                                         CentsCase{0.0, 0}));

struct TextCase {
    long double x;
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c)
{
    return os << '"' << c.text << '"';
}

class BetragstextTest : public testing::TestWithParam<TextCase> {};

TEST_P(BetragstextTest, WritesFifteenDigitsWithDecimalComma)
{
    EXPECT_EQ(Betragstext(GetParam().x), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BetragstextTest,
    testing::Values(TextCase{0.0L, "0"}, TextCase{-0.0L, "0"}, TextCase{0.1, "0,1"}, TextCase{0.05, "0,05"},
                    TextCase{66.8, "66,8"}, TextCase{70.0, "70"}, TextCase{12.37, "12,37"},
                    TextCase{1234.5, "1234,5"}, TextCase{-2.5, "-2,5"}, TextCase{1000.0, "1000"},
                    TextCase{0.1 + 0.2, "0,3"},                // 0.30000000000000004
                    TextCase{0.9999999999999999, "1"},         // carry out of the first digit
                    TextCase{66.8f, "66,8000030517578"},       // the single nearest 66.8
                    TextCase{0.0001, "0,0001"}, TextCase{0.00001, "1E-5"}, TextCase{-0.00001, "-1E-5"},
                    TextCase{999999999999999.0, "999999999999999"}, TextCase{1e15, "1E15"},
                    TextCase{999999999999999.9, "1E15"},       // rounds up into exponent notation
                    TextCase{2.7755575615628914e-17, "2,77555756156289E-17"},
                    TextCase{123456789012345678.0L, "1,23456789012346E17"},
                    TextCase{1.0699999999999998, "1,07"},
                    TextCase{9.9999999999999995L, "10"},
                    // Eighteen digits first: ...454996 becomes ...455000, which then rounds up,
                    // where a single rounding to fifteen digits would have kept ...45.
                    TextCase{1.234567890123454996L, "1,23456789012346"},
                    TextCase{1.234567890123454L, "1,23456789012345"}));

struct ReadCase {
    const char* text;
    double expected;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c)
{
    return os << '"' << c.text << '"';
}

class ReadAmountTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadAmountTest, GivesTheNearestDouble)
{
    EXPECT_EQ(readAmount(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadAmountTest,
                         testing::Values(ReadCase{"0", 0.0}, ReadCase{"0,00", 0.0}, ReadCase{"7", 7.0},
                                         ReadCase{"66,8", 66.8}, ReadCase{"66,80", 66.8}, ReadCase{"12,37", 12.37},
                                         ReadCase{"999,99", 999.99}, ReadCase{"0,3", 0.3}, ReadCase{"-2,5", -2.5},
                                         ReadCase{"0,0001", 0.0001}, ReadCase{"1E-5", 1e-5},
                                         ReadCase{"1E15", 1e15}, ReadCase{"1,5E3", 1500.0}));

// Every amount of whole cents up to 1000 euros and a bit: the text has no trailing zeros and
// at most two decimals, and reads back to the double nearest the decimal number.
TEST(AmountTextRoundTrip, EveryWholeCentAmountReadsBackToTheNearestDouble)
{
    for (long cents = 0; cents <= 100100; ++cents) {
        char decimal[32];
        std::snprintf(decimal, sizeof decimal, "%ld.%02ld", cents / 100, cents % 100);
        const double nearest = std::strtod(decimal, nullptr);
        const std::string text = Betragstext(nearest);
        ASSERT_EQ(readAmount(text), nearest) << text;
        const auto comma = text.find(',');
        if (comma != std::string::npos) {
            ASSERT_LE(text.size() - comma - 1, 2u) << text;
            ASSERT_NE(text.back(), '0') << text;
        }
        std::string commaForm = decimal;
        commaForm[commaForm.find('.')] = ',';
        ASSERT_EQ(readAmount(commaForm), nearest) << commaForm;
    }
}

} // namespace
