// Guards the exercise generator: amount due, euros and cents, the eight patterns, draws and invariants.

#include "exercise/amount.h"
#include "exercise/generator.h"
#include "exercise/levels.h"
#include "exercise/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using quobel::Exercise;
using quobel::ExerciseDraws;
using quobel::exerciseFromDraws;
using quobel::generateExercise;
using quobel::Random;

namespace {

std::string framed(const std::string& text)
{
    return "  " + text + " €  ";
}

// The double nearest a text with a decimal comma.
double nearest(std::string text)
{
    if (const auto comma = text.find(','); comma != std::string::npos)
        text[comma] = '.';
    return std::strtod(text.c_str(), nullptr);
}

// The draws for an amount due of m euros and c cents, the fraction well inside its cent.
ExerciseDraws drawsFor(int m, int c, int pattern)
{
    // The half cent keeps the draw away from both edges of its cent: 37 cents become 0.375, and
    // narrowing that to single precision cannot push the cut result to 36 or 38. Zero cents become
    // 0.005 and not 0, so the text still ends in ",00".
    return {(c + 0.5) / 100.0, static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(pattern)};
}

// The worked examples: for each amount due, the amount given as shown and Label5, for
// pattern 0, patterns 1/2/3/7 (Label5 is the pattern number followed by the suffix given
// here), and patterns 4, 5 and 6.
struct WorkedRow {
    int m;
    int c;
    std::array<const char*, 5> given;
    std::array<const char*, 5> label;
};

// Row 12,37 shows the rules: pattern 0 gives the next full euro, 13; patterns 1/2/3/7 the next
// multiple of five, 15; pattern 4 adds all the cents to that, 15,37; pattern 5 adds only their
// last digit, 15,07; pattern 6 adds that digit to the next euro, 13,07. Where the last digit is 0,
// patterns 5 and 6 both give the round amount, as 70 for 66,80. In the rows below two euros the
// round amount is 1 or 2, not 5.
const WorkedRow kWorked[] = {
    {12, 37, {"13", "15", "15,37", "15,07", "13,07"}, {"0", "", "4", "5", "6"}},
    {66, 80, {"67", "70", "70,80", "70", "70"}, {"0", "", "4", "5", "6"}},
    {9, 99, {"10", "10", "10,99", "10,09", "10,09"}, {"0", " t1", "4", "5", "6"}},
    {14, 8, {"15", "15", "15,08", "15,08", "15,08"}, {"0", " t1", "4", "5", "6"}},
    {24, 50, {"25", "25", "25,50", "25", "25"}, {"0", " t1", "4", "5 t1", "6 t1"}},
    // Pattern 0 without cents takes the round amount of the other patterns.
    {10, 0, {"10", "10", "10", "10", "10"}, {"0 t5", " t5", "4", "5 t5", "6 t5"}},
    {4, 20, {"5", "5", "5,20", "5", "5"}, {"0", " t4", "4", "5 t4", "6 t4"}},
    {1, 5, {"2", "2", "2,05", "2,05", "2,05"}, {"0", " t3", "4", "5", "6"}},
    {0, 45, {"1", "1", "1", "1,05", "1,05"}, {"0", " t2", "4 t2", "5", "6"}},
    {3, 0, {"5", "5", "5", "5", "5"}, {"0", "", "4", "5", "6"}},
    {0, 0, {"1", "1", "1", "1", "1"}, {"0 t2", " t2", "4 t2", "5 t2", "6 t2"}},
    {999, 99, {"1000", "1000", "1000,99", "1000,09", "1000,09"}, {"0", " t1", "4", "5", "6"}},
    {5, 0, {"5", "5", "5", "5", "5"}, {"0 t5", " t5", "4", "5 t5", "6 t5"}},
    {0, 57, {"1", "1", "1", "1,07", "1,07"}, {"0", " t2", "4 t2", "5", "6"}},
};

struct WorkedCase {
    int m;
    int c;
    int pattern;
    std::string given;
    std::string label;
};

std::ostream& operator<<(std::ostream& os, const WorkedCase& w)
{
    return os << w.m << "," << (w.c < 10 ? "0" : "") << w.c << " pattern " << w.pattern;
}

std::vector<WorkedCase> workedCases()
{
    std::vector<WorkedCase> cases;
    for (const WorkedRow& row : kWorked) {
        for (int n = 0; n < 8; ++n) {
            const int column = n == 0 ? 0 : n == 4 ? 2 : n == 5 ? 3 : n == 6 ? 4 : 1;
            std::string label = row.label[static_cast<std::size_t>(column)];
            // Only column 1 holds a bare suffix: for 9,99 under pattern 3, " t1" becomes "3 t1".
            // The other columns already hold the whole label.
            if (column == 1)
                label = std::to_string(n) + label;
            cases.push_back({row.m, row.c, n, row.given[static_cast<std::size_t>(column)], label});
        }
    }
    return cases;
}

class WorkedExampleTest : public testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedExampleTest, AmountGivenAndTraceFollowThePattern)
{
    const WorkedCase& w = GetParam();
    const Exercise ex = exerciseFromDraws(drawsFor(w.m, w.c, w.pattern));

    char due[32];
    // A bill without cents is expected as "10,00", which matches only because drawsFor never hands
    // over a fraction of exactly zero.
    std::snprintf(due, sizeof due, "%d,%02d", w.m, w.c);
    EXPECT_EQ(ex.RechnungsbetragText, framed(due));
    EXPECT_EQ(ex.Rechnungsbetrag, nearest(due));
    EXPECT_EQ(ex.euros, w.m);
    EXPECT_EQ(ex.cents, w.c);
    EXPECT_EQ(ex.pattern, w.pattern);

    EXPECT_EQ(ex.KundeGibtBetragText, framed(w.given));
    EXPECT_EQ(ex.Label5, w.label);
    // Near 1.07 neighbouring doubles lie about 2.2e-16 apart and the allowance is about 4.3e-16,
    // so an error of one step passes and one of two steps does not.
    if (w.pattern == 6) {
        // m + 1 + d/100 is formed from three roundings; it may miss the nearest double by its last bit.
        EXPECT_NEAR(ex.KundeGibtBetrag, nearest(w.given), 4e-16 * nearest(w.given));
    } else {
        EXPECT_EQ(ex.KundeGibtBetrag, nearest(w.given));
    }
    EXPECT_GE(ex.KundeGibtBetrag, ex.Rechnungsbetrag);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkedExampleTest, testing::ValuesIn(workedCases()));

// For 0,57 the sum 0 + 1 + 0.07 ends on the double just below 1.07, while the caption still reads
// 1,07. Code that compares amounts therefore has to round to cents first.
TEST(PatternSix, KeepsTheLastBitOfItsSums)
{
    const Exercise ex = exerciseFromDraws(drawsFor(0, 57, 6));
    EXPECT_EQ(ex.KundeGibtBetrag, 1.0699999999999998);
    EXPECT_NE(ex.KundeGibtBetrag, 1.07);
    EXPECT_EQ(ex.KundeGibtBetragText, "  1,07 €  ");
}

// The amount due label shows the text that was read, never completed to two decimals.
struct DueCase {
    double fraction;
    std::uint32_t base;
    // Not padded: a fraction of 0 leaves "7" and one half leaves "7,5", while 0.00005 leaves
    // "7,00".
    const char* text;
    double amount;
    int euros;
    int cents;
};

std::ostream& operator<<(std::ostream& os, const DueCase& d)
{
    return os << d.text;
}

class AmountDueTest : public testing::TestWithParam<DueCase> {};

TEST_P(AmountDueTest, IsCutFromBasePlusFraction)
{
    const DueCase& d = GetParam();
    for (std::uint32_t pattern = 0; pattern < 8; ++pattern) {
        const Exercise ex = exerciseFromDraws({d.fraction, d.base, pattern});
        EXPECT_EQ(ex.RechnungsbetragText, framed(d.text));
        EXPECT_EQ(ex.Rechnungsbetrag, d.amount);
        EXPECT_EQ(ex.euros, d.euros);
        EXPECT_EQ(ex.cents, d.cents);
        EXPECT_GE(ex.KundeGibtBetrag, ex.Rechnungsbetrag) << "pattern " << pattern;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AmountDueTest,
    testing::Values(DueCase{0.5, 7, "7,5", 7.5, 7, 50},            // exactly one half
                    DueCase{0.0, 7, "7", 7.0, 7, 0},               // no fraction at all
                    DueCase{1.0 - 1.0 / 4294967296.0, 9, "10", 10.0, 10, 0},  // rounds to 1 in single
                    DueCase{0.8, 66, "66,80", 66.8, 66, 80},       // single 0.8 lies above 0.8
                    DueCase{0.12, 12, "12,11", 12.11, 12, 11},     // single 0.12 lies below: cut, not rounded
                    DueCase{0.999, 999, "999,99", 999.99, 999, 99},
                    DueCase{0.00005, 0, "0,00", 0.0, 0, 0},        // below 0.0001
                    DueCase{1.0 / 4294967296.0, 0, "0,00", 0.0, 0, 0},
                    DueCase{0.005, 0, "0,00", 0.0, 0, 0},
                    DueCase{0.0, 0, "0", 0.0, 0, 0},
                    DueCase{0.00005, 7, "7,00", 7.0, 7, 0},
                    DueCase{0.015, 5, "5,01", 5.01, 5, 1}));

// A zero base with a fraction under one cent makes a bill of 0,00, and still one euro is handed
// over. Pattern 0 is covered by the 0,00 row of kWorked.
TEST(AmountDueZero, AnyPatternButZeroAsksForOneEuro)
{
    for (std::uint32_t pattern = 1; pattern < 8; ++pattern) {
        const Exercise ex = exerciseFromDraws({0.00005, 0, pattern});
        EXPECT_EQ(ex.KundeGibtBetrag, 1.0) << pattern;
        EXPECT_EQ(ex.KundeGibtBetragText, "  1 €  ") << pattern;
    }
}

TEST(Draws, TakesFractionThenBaseThenPattern)
{
    for (const auto& level : quobel::kLevels) {
        Random random(4242u + static_cast<std::uint32_t>(level.number));
        // The copy starts from the same state and advances on its own, so drawing from it does not
        // disturb the generator under test.
        Random replay = random;
        ExerciseDraws draws;
        draws.fraction = replay.fraction();
        draws.base = replay.below(static_cast<std::uint32_t>(level.bound));
        draws.pattern = replay.below(8);

        const Exercise ex = generateExercise(random, level.bound);
        const Exercise expected = exerciseFromDraws(draws);
        // Equal states show that exactly three numbers were taken; a further draw would leave
        // these texts right but shift the next exercise.
        EXPECT_EQ(random.state(), replay.state()) << "three draws";
        EXPECT_EQ(ex.RechnungsbetragText, expected.RechnungsbetragText);
        EXPECT_EQ(ex.KundeGibtBetragText, expected.KundeGibtBetragText);
        EXPECT_EQ(ex.Label5, expected.Label5);
    }
}

// A bound of 0 must skip the base draw, not draw and discard it. Otherwise the pattern would come
// from the third number and the state would end one step further on.
TEST(Draws, WithoutALevelTheBaseIsNotDrawn)
{
    Random random(99);
    Random replay = random;
    const double fraction = replay.fraction();
    const std::uint32_t pattern = replay.below(8);

    const Exercise ex = generateExercise(random, 0);
    EXPECT_EQ(random.state(), replay.state()) << "two draws";
    EXPECT_EQ(ex.euros, 0);
    EXPECT_EQ(ex.pattern, static_cast<int>(pattern));
    EXPECT_EQ(ex.RechnungsbetragText, exerciseFromDraws({fraction, 0, pattern}).RechnungsbetragText);
}

struct SequenceStep {
    const char* due;
    const char* given;
    const char* label;
};

// The rows can be checked by hand: 370,08 under pattern 5 goes up to 375 and gets the 8 cents
// added, which gives 375,08.
TEST(FixedSeed, GivesTheKnownSequenceAtLevel6)
{
    const SequenceStep expected[] = {
        {"  662,83 €  ", "  665 €  ", "7"},      {"  895,19 €  ", "  900 €  ", "3"},
        {"  801,91 €  ", "  805 €  ", "1"},      {"  903,94 €  ", "  905 €  ", "7"},
        {"  133,52 €  ", "  135,52 €  ", "4"},   {"  365,20 €  ", "  370 €  ", "1"},
        {"  177,60 €  ", "  180 €  ", "5"},      {"  481,61 €  ", "  485 €  ", "7"},
        {"  243,44 €  ", "  245 €  ", "2"},      {"  370,08 €  ", "  375,08 €  ", "5"},
        {"  558,40 €  ", "  559 €  ", "0"},      {"  218,52 €  ", "  220 €  ", "3"},
    };
    Random random(20240601u);
    for (const SequenceStep& step : expected) {
        const Exercise ex = generateExercise(random, 1000);
        EXPECT_EQ(ex.RechnungsbetragText, step.due);
        EXPECT_EQ(ex.KundeGibtBetragText, step.given);
        EXPECT_EQ(ex.Label5, step.label);
    }
    // The state after 36 draws, three for each of twelve exercises, catches an extra draw in the
    // last exercise that no text would show.
    EXPECT_EQ(random.state(), 1827539909u);
}

TEST(FixedSeed, GivesTheKnownSequenceAtLevel1)
{
    const SequenceStep expected[] = {
        {"  8,21 €  ", "  10 €  ", "2"},     {"  0,69 €  ", "  1 €  ", "1 t2"},
        {"  6,22 €  ", "  10,02 €  ", "5"},  {"  8,02 €  ", "  10,02 €  ", "5"},
        {"  3,46 €  ", "  5,06 €  ", "5"},   {"  0,66 €  ", "  1 €  ", "1 t2"},
        {"  9,64 €  ", "  10,04 €  ", "5"},  {"  8,96 €  ", "  10 €  ", "2"},
    };
    Random random(7u);
    for (const SequenceStep& step : expected) {
        const Exercise ex = generateExercise(random, 10);
        EXPECT_EQ(ex.RechnungsbetragText, step.due);
        EXPECT_EQ(ex.KundeGibtBetragText, step.given);
        EXPECT_EQ(ex.Label5, step.label);
    }
    EXPECT_EQ(random.state(), 1282190031u);
}

// Multiplying by 100 can leave a tiny binary error even for a correct amount, so a millionth of a
// cent is allowed. At these amounts the error is far smaller than that, whereas a stray half cent
// would be 0.5 away.
bool isWholeCents(double amount)
{
    const double cents = amount * 100.0;
    return std::fabs(cents - std::round(cents)) < 1e-6;
}

// Exercises generated at every level from one fixed seed: the rules the check relies on.
TEST(EveryExercise, NeverAsksForMoreThanIsGivenAndStaysInWholeCents)
{
    constexpr int kPerLevel = 170000;  // a little over a million in all
    Random random(31415926u);
    for (const auto& level : quobel::kLevels) {
        for (int i = 0; i < kPerLevel; ++i) {
            Random replay = random;
            // The narrowing is part of the rule: as a double, a fraction just under 1 would be cut
            // to 99 cents, while as a float it can become 1 and carry into the next euro.
            const auto f = static_cast<float>(replay.fraction());
            const std::uint32_t b = replay.below(static_cast<std::uint32_t>(level.bound));

            const Exercise ex = generateExercise(random, level.bound);
            const double due = ex.Rechnungsbetrag;
            const double given = ex.KundeGibtBetrag;
            // The cents are cut from b + f, never rounded up.
            const long double expectedCents = b * 100.0L + std::floor(100.0L * f);
            ASSERT_EQ(due, static_cast<double>(expectedCents / 100.0L)) << level.number << " " << i;
            // Equality is allowed because the bound can be reached: base 9 with a fraction that
            // rounds to 1 makes a bill of 10.
            ASSERT_LE(due, level.bound);
            ASSERT_GE(given, due) << ex.RechnungsbetragText << ex.KundeGibtBetragText << ex.Label5;
            ASSERT_TRUE(isWholeCents(due)) << ex.RechnungsbetragText;
            ASSERT_TRUE(isWholeCents(given)) << ex.KundeGibtBetragText;
            ASSERT_EQ(ex.euros, static_cast<int>(std::floor(due)));
            // Rounded, not truncated: 12.37 - 12 times 100 comes out just under 37, and a plain
            // cast would give 36.
            ASSERT_EQ(ex.cents, static_cast<int>(std::lround((due - ex.euros) * 100.0)));
            // The captions show the amounts.
            ASSERT_EQ(ex.RechnungsbetragText.substr(0, 2), "  ");
            // Only the two leading blanks are cut off. The blank and euro sign behind the number
            // go to readAmount too, so it has to stop at them.
            ASSERT_EQ(quobel::readAmount(ex.RechnungsbetragText.substr(2)), due);
            // Both sides are rounded because a pattern 6 amount may be one bit off what its
            // caption reads back to.
            ASSERT_EQ(quobel::RundeAuf(2, quobel::readAmount(ex.KundeGibtBetragText.substr(2))),
                      quobel::RundeAuf(2, given));
            // Five euros is really reached, as when 370,08 is paid with 375,08. Rounding the
            // difference to cents keeps leftover bits from lifting it over the limit.
            ASSERT_LE(quobel::RundeAuf(2, static_cast<long double>(given) - due), 5.0L)
                << "the change is never more than five euros";
        }
    }
}

} // namespace
