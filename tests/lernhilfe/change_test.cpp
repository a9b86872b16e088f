// Guards the learning aid's arithmetic: cents, grouping, fewest pieces, counting up, corrections, texts, placement.

#include "exercise/amountwords.h"
#include "exercise/generator.h"
#include "exercise/random.h"
#include "lernhilfe/changearithmetic.h"
#include "lernhilfe/aidplacement.h"
#include "lernhilfe/worksheet.h"
#include "money/denominations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace quobel {
namespace {

// Rows of the denomination table by name, for readable tables.
enum Row : std::size_t { c1, c2, c5, c10, c20, c50, e1, e2, e5, e10, e20, e50, e100, e200, e500 };

// Builds a hand from (row, count) pairs, so the tables below can be written in any order. The
// counts are added up, so a row named twice gets the sum; this relies on a default Pieces starting
// with zero counts.
Pieces pieces(std::initializer_list<std::pair<Row, int>> counts)
{
    Pieces p;
    for (auto [row, n] : counts)
        p.count[row] += n;
    return p;
}

// ---------------------------------------------------------------- cents and texts

struct CentsCase {
    // Literals without the L suffix, such as 9.78, are doubles widened on the way in, so they
    // bring the rounding error of a double with them; those with the suffix are long double from
    // the start.
    long double euros;
    Cents cents;
};

class ToCentsTest : public testing::TestWithParam<CentsCase> {};

TEST_P(ToCentsTest, RoundsToWholeCentsAsTheCheckDoes)
{
    EXPECT_EQ(toCents(GetParam().euros), GetParam().cents);
}

// The value just below 1.00 would become 99 if the digits after the cent were cut off; it must
// give 100. Half a cent goes up (0.005 gives 1) and anything less goes down (0.0049 gives 0). A
// negative amount keeps its sign.
INSTANTIATE_TEST_SUITE_P(Amounts, ToCentsTest,
                         testing::Values(CentsCase{0.0L, 0}, CentsCase{9.78, 978}, CentsCase{0.30000000000000004, 30},
                                         // ten 10-cent pieces added one by one in the hand
                                         CentsCase{0.9999999999999999, 100}, CentsCase{1000.0, 100000},
                                         CentsCase{999.99, 99999}, CentsCase{-0.2, -20}, CentsCase{0.01L, 1},
                                         CentsCase{0.005L, 1}, CentsCase{0.0049L, 0}));

TEST(CentsTextTest, WholeEurosWithoutCommaCentsWithTwoDigitsNoGrouping)
{
    // -20 is the case where the sign is easily lost: the whole euros are 0, and an integer 0 has
    // no sign, yet the text must start with a minus. 5 needs its leading zero after the comma, and
    // 100000 gets no thousands separator.
    const std::vector<std::pair<Cents, std::string>> cases{
        {0, "0 €"},         {5, "0,05 €"},    {30, "0,30 €"}, {978, "9,78 €"},      {750, "7,50 €"},
        {100000, "1000 €"}, {-20, "-0,20 €"}, {-100, "-1 €"}, {123456, "1234,56 €"}, {10500, "105 €"},
    };
    for (const auto& [cents, text] : cases)
        EXPECT_EQ(centsText(cents), text) << cents;
}

TEST(DenominationTest, EveryPieceHasItsValueAndName)
{
    // Listed in row order, smallest value first, which is also the order of the Row names above.
    // The tests for counting up depend on that order, since a higher row must mean a larger piece.
    const std::vector<std::pair<Cents, std::string>> expected{
        {1, "1 Cent"},   {2, "2 Cent"},   {5, "5 Cent"},     {10, "10 Cent"},   {20, "20 Cent"},
        {50, "50 Cent"}, {100, "1 €"},  {200, "2 €"},    {500, "5 €"},    {1000, "10 €"},
        {2000, "20 €"}, {5000, "50 €"}, {10000, "100 €"}, {20000, "200 €"}, {50000, "500 €"},
    };
    // This has to be an ASSERT: the loop indexes the list by row and would read past its end if
    // there were more rows than entries.
    ASSERT_EQ(expected.size(), kDenominations);
    for (std::size_t row = 0; row < kDenominations; ++row) {
        EXPECT_EQ(centsOfRow(row), expected[row].first) << row;
        EXPECT_EQ(denominationText(row), expected[row].second) << row;
    }
}

TEST(RowOfNameTest, ReadsTheTagOfAHandPictureOrATag)
{
    // The tag after the underscore decides, not the number in front of it: img12_10C is a 10-cent
    // piece. A name without a tag, or with a tag for a piece that does not exist (3C), gives no
    // row instead of a default one.
    const std::vector<std::pair<std::string, std::optional<std::size_t>>> cases{
        {"img0_1C", c1},      {"img12_10C", c10},  {"img3_20C", c20},   {"img7_50C", c50},
        {"img10_2E", e2},     {"img4_5E", e5},     {"img9_500E", e500}, {"_100E", e100},
        {"img5", std::nullopt}, {"img5_3C", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [name, row] : cases)
        EXPECT_EQ(rowOfName(name), row) << name;
}

TEST(PiecesOfNamesTest, GroupsPiecesOfTheSameKindAndSkipsUnknownNames)
{
    // img4 has no tag and drops out, so five of the six names count: 3 × 20 + 2 + 50000 = 50062
    // cents.
    const Pieces p = piecesOfNames({"img0_20C", "img1_20C", "img2_2C", "img3_20C", "img4", "img5_500E"});
    EXPECT_EQ(p, pieces({{c20, 3}, {c2, 1}, {e500, 1}}));
    EXPECT_EQ(p.total(), 5);
    EXPECT_EQ(p.value(), 50062);
    EXPECT_TRUE(piecesOfNames({}).empty());
}

TEST(PiecesTextTest, LargestFirstWithOrWithoutSingleCounts)
{
    // The 50-cent piece is the one with a count of one, so it alone changes between the two
    // styles. An empty hand gives an empty text, not a zero.
    const Pieces p = pieces({{c10, 7}, {c50, 1}, {e1, 2}});
    EXPECT_EQ(piecesText(p, CountStyle::OmitOne), "2 × 1 € + 50 Cent + 7 × 10 Cent");
    EXPECT_EQ(piecesText(p, CountStyle::Always), "2 × 1 € + 1 × 50 Cent + 7 × 10 Cent");
    EXPECT_EQ(piecesText(Pieces{}, CountStyle::Always), "");
}

// ---------------------------------------------------------------- fewest pieces

TEST(FewestPiecesTest, Examples)
{
    EXPECT_EQ(fewestPieces(0), Pieces{});
    // A negative amount yields no pieces at all, just like zero, so callers get an empty result
    // when the customer has given too little.
    EXPECT_EQ(fewestPieces(-5), Pieces{});
    EXPECT_EQ(fewestPieces(22), pieces({{c20, 1}, {c2, 1}}));
    EXPECT_EQ(fewestPieces(320), pieces({{e2, 1}, {e1, 1}, {c20, 1}}));
    EXPECT_EQ(fewestPieces(99), pieces({{c50, 1}, {c20, 2}, {c5, 1}, {c2, 2}}));
    EXPECT_EQ(fewestPieces(100000), pieces({{e500, 2}}));
    // 999 € take nine pieces (500, 2 × 200, 50, 2 × 20, 5, 2 × 2) and 99 cents take six more (50,
    // 2 × 20, 5, 2 × 2).
    EXPECT_EQ(fewestPieces(99999).total(), 15);
}

// Every amount up to 1000 € against a plain dynamic programme over all fifteen pieces.
TEST(FewestPiecesTest, NoneFewerUpTo1000Euros)
{
    constexpr Cents kTop = 100000;
    // The largest int stands for "not reached yet". Adding 1 to it would overflow, but that cannot
    // happen: amounts are filled in ascending order, and the one-cent piece gives each of them a
    // finite count before a larger amount looks it up.
    std::vector<int> fewest(kTop + 1, std::numeric_limits<int>::max());
    fewest[0] = 0;
    for (Cents amount = 1; amount <= kTop; ++amount)
        for (std::size_t row = 0; row < kDenominations; ++row)
            if (const Cents v = centsOfRow(row); v <= amount && fewest[amount - v] + 1 < fewest[amount])
                fewest[amount] = fewest[amount - v] + 1;
    for (Cents amount = 0; amount <= kTop; ++amount) {
        const Pieces p = fewestPieces(amount);
        // ASSERT ends the test at the first wrong amount; a systematic error would otherwise print
        // up to 100,001 failures.
        ASSERT_EQ(p.value(), amount);
        ASSERT_EQ(p.total(), fewest[amount]) << amount;
    }
}

// ---------------------------------------------------------------- counting up

struct CountingCase {
    Cents due;
    Cents given;
    // Each step names the row of the piece laid down and the sum reached once it lies there, not
    // the value of the piece.
    std::vector<CountingStep> steps;
};

class CountingUpTest : public testing::TestWithParam<CountingCase> {};

TEST_P(CountingUpTest, SmallestPieceFirstUpToTheAmountGiven)
{
    EXPECT_EQ(countingUp(GetParam().due, GetParam().given), GetParam().steps);
}

// The steps are the fewest pieces for the change, smallest first. For 12,37 € paid with 20 € the
// change is 7,63 €: 1 cent reaches 12,38, 2 cents 12,40, 10 cents 12,50, 50 cents 13,00, 2 € 15,00
// and 5 € 20,00. If the amount given equals the amount due or is less, there are no steps. A piece
// needed twice appears as two steps.
INSTANTIATE_TEST_SUITE_P(
    Exercises, CountingUpTest,
    testing::Values(CountingCase{978, 1000, {{c2, 980}, {c20, 1000}}},
                    CountingCase{6680, 7000, {{c20, 6700}, {e1, 6800}, {e2, 7000}}},
                    CountingCase{1237, 2000, {{c1, 1238}, {c2, 1240}, {c10, 1250}, {c50, 1300}, {e2, 1500}, {e5, 2000}}},
                    CountingCase{1000, 1000, {}},  // change 0
                    CountingCase{1000, 900, {}},
                    CountingCase{0, 100000, {{e500, 50000}, {e500, 100000}}},
                    CountingCase{99901, 100000, {{c2, 99903}, {c2, 99905}, {c5, 99910}, {c20, 99930},
                                                 {c20, 99950}, {c50, 100000}}}));

TEST(CountingUpTest, EveryGeneratedExerciseEndsAtTheAmountGivenWithTheFewestPieces)
{
    // The fixed seed gives the same 3000 exercises on each run, so a failure can be repeated.
    Random random(4711);
    for (int bound : {10, 50, 100, 200, 500, 1000})
        for (int i = 0; i < 500; ++i) {
            const Exercise ex = generateExercise(random, bound);
            const Cents due = toCents(ex.Rechnungsbetrag);
            const Cents given = toCents(ex.KundeGibtBetrag);
            const std::vector<CountingStep> steps = countingUp(due, given);
            // The number of steps is compared with fewestPieces, which has its own check against
            // the dynamic programme; together with the sums below this shows that the steps are a
            // smallest set.
            ASSERT_EQ(static_cast<int>(steps.size()), fewestPieces(given - due).total());
            Cents reached = due;
            // Row 0 is the lowest there is, so the first step passes the order check whatever its
            // piece.
            std::size_t lastRow = 0;
            for (const CountingStep& step : steps) {
                // Equal rows are allowed, because two pieces of the same kind may follow each
                // other; a smaller piece after a larger one is not.
                ASSERT_GE(step.row, lastRow);
                lastRow = step.row;
                reached += centsOfRow(step.row);
                // The sum is added up here from the piece values and does not rely on the previous
                // step's own figure, so a wrong step cannot hide behind the one before it.
                ASSERT_EQ(step.reached, reached);
            }
            ASSERT_EQ(reached, given);
        }
}

// ---------------------------------------------------------------- the smallest correction

struct CorrectionCase {
    const char* what;
    Pieces hand;
    Cents changeDue;
    // Filled in the tables as {remove, add}: the pieces to take out of the hand first, then those
    // to put in.
    Correction expected;
    std::string text;
};

// GoogleTest finds this overload through the namespace of the argument, so it must stay in the
// same namespace as the struct. Failures and test lists then show the short description instead of
// the bytes of the struct.
void PrintTo(const CorrectionCase& c, std::ostream* os)
{
    *os << c.what;
}

class CorrectionTest : public testing::TestWithParam<CorrectionCase> {};

TEST_P(CorrectionTest, FewestPiecesMovedFromWhatLiesInTheHand)
{
    const CorrectionCase& c = GetParam();
    const Correction found = smallestCorrection(c.hand, c.changeDue);
    // Both halves of the found correction are printed on failure, since the comparison itself does
    // not say in words which pieces were moved.
    EXPECT_EQ(found, c.expected) << piecesText(found.remove, CountStyle::Always) << " / "
                                 << piecesText(found.add, CountStyle::Always);
    EXPECT_EQ(correctionText(found), c.text);
}

// Moves are counted as pieces taken out plus pieces put in. With 10 cents in the hand and 50 due,
// adding 2 × 20 cents and swapping the 10 for a 50 both take two moves; the swap wins because it
// leaves one piece instead of three. With two 500 € notes for 999,99 € one note has to go, and the
// remaining 499,99 € take 14 pieces. A correct hand and a negative change both give an empty
// correction and an empty text.
INSTANTIATE_TEST_SUITE_P(
    Hands, CorrectionTest,
    testing::Values(
        CorrectionCase{"20 Cent missing", pieces({{e1, 1}, {c50, 1}, {c20, 1}}), 190, {{}, pieces({{c20, 1}})},
                       "Lege 1 × 20 Cent dazu."},
        CorrectionCase{"50 Cent too much", pieces({{e2, 1}, {c50, 1}}), 200, {pieces({{c50, 1}}), {}},
                       "Nimm 1 × 50 Cent heraus."},
        CorrectionCase{"1 euro instead of 50 Cent", pieces({{e2, 1}, {e1, 1}}), 250,
                       {pieces({{e1, 1}}), pieces({{c50, 1}})}, "Tausche 1 × 1 € gegen 1 × 50 Cent."},
        CorrectionCase{"right already", pieces({{c10, 7}}), 70, {}, ""},
        CorrectionCase{"empty hand, nothing due", Pieces{}, 0, {}, ""},
        CorrectionCase{"change 0, a coin in the hand", pieces({{c5, 1}}), 0, {pieces({{c5, 1}}), {}},
                       "Nimm 1 × 5 Cent heraus."},
        CorrectionCase{"empty hand", Pieces{}, 435, {{}, pieces({{e2, 2}, {c20, 1}, {c10, 1}, {c5, 1}})},
                       "Lege 2 × 2 € + 1 × 20 Cent + 1 × 10 Cent + 1 × 5 Cent dazu."},
        CorrectionCase{"two of seven dimes too many", pieces({{c10, 7}}), 50, {pieces({{c10, 2}}), {}},
                       "Nimm 2 × 10 Cent heraus."},
        CorrectionCase{"three 20s for 50 Cent", pieces({{c20, 3}}), 50, {pieces({{c20, 1}}), pieces({{c10, 1}})},
                       "Tausche 1 × 20 Cent gegen 1 × 10 Cent."},
        CorrectionCase{"a tie ends with fewest pieces", pieces({{c10, 1}}), 50, {pieces({{c10, 1}}), pieces({{c50, 1}})},
                       "Tausche 1 × 10 Cent gegen 1 × 50 Cent."},
        CorrectionCase{"2 euros of 5: one note, not three coins", pieces({{e2, 1}}), 500,
                       {pieces({{e2, 1}}), pieces({{e5, 1}})}, "Tausche 1 × 2 € gegen 1 × 5 €."},
        CorrectionCase{"a tie of equal ends keeps the hand", pieces({{c20, 1}}), 40, {{}, pieces({{c20, 1}})},
                       "Lege 1 × 20 Cent dazu."},
        CorrectionCase{"two 2-euro coins for 3 euros", pieces({{e2, 2}}), 300, {pieces({{e2, 1}}), pieces({{e1, 1}})},
                       "Tausche 1 × 2 € gegen 1 × 1 €."},
        CorrectionCase{"950 euros from notes", pieces({{e500, 1}, {e200, 2}, {e100, 1}}), 95000,
                       {pieces({{e100, 1}}), pieces({{e50, 1}})}, "Tausche 1 × 100 € gegen 1 × 50 €."},
        CorrectionCase{"999,99 € from two 500s", pieces({{e500, 2}}), 99999,
                       {pieces({{e500, 1}}),
                        pieces({{e200, 2}, {e50, 1}, {e20, 2}, {e5, 1}, {e2, 2}, {c50, 1}, {c20, 2}, {c5, 1}, {c2, 2}})},
                       "Tausche 1 × 500 € gegen 2 × 200 € + 1 × 50 € + 2 × 20 € + 1 × 5 € + 2 × 2 € + 1 × 50 Cent + "
                       "2 × 20 Cent + 1 × 5 Cent + 2 × 2 Cent."},
        CorrectionCase{"negative change has none", pieces({{c10, 1}}), -10, {}, ""}));

// Every hand of up to six pieces from a few kinds, against trying every set of pieces to take
// out: no correction is shorter, and none as short ends with fewer pieces.
TEST(CorrectionTest, NoShorterCorrectionExistsForSmallHands)
{
    // The hand holds no 1- or 2-cent pieces, but the change may be any number of cents, so those
    // often have to be added. Few kinds also make repeated pieces likely.
    const std::array<Row, 6> kinds{c5, c10, c20, c50, e1, e2};
    Random random(2024);
    for (int round = 0; round < 3000; ++round) {
        Pieces hand;
        const int n = static_cast<int>(random.below(7));
        for (int i = 0; i < n; ++i)
            ++hand.count[kinds[random.below(kinds.size())]];
        // Below 6 €, while six pieces can be worth up to 12 €, so both too little and too much in
        // the hand occur.
        const Cents changeDue = static_cast<Cents>(random.below(600));

        int best = std::numeric_limits<int>::max();
        int bestEnd = std::numeric_limits<int>::max();
        // How many pieces of each row to take out, one wheel per row. It starts at all zeros,
        // which is the choice of leaving the hand as it is.
        std::array<int, kDenominations> out{};
        // Odometer over every count to take out of every kind.
        for (;;) {
            Pieces kept = hand;
            int removed = 0;
            for (std::size_t row = 0; row < kDenominations; ++row) {
                kept.count[row] -= out[row];
                removed += out[row];
            }
            // What stays may not be worth more than the change, since adding pieces cannot bring
            // it down. Taking everything out leaves 0 and passes this test, so a best value is
            // always found.
            if (kept.value() <= changeDue) {
                // Once the pieces to take out are fixed, the best addition is the fewest pieces
                // for the rest. That is why trying the removals alone covers every correction
                // worth having.
                const int added = fewestPieces(changeDue - kept.value()).total();
                const int end = kept.total() + added;
                // Fewer moves come first; the number of pieces left at the end decides only
                // between corrections with equally many moves.
                if (removed + added < best || (removed + added == best && end < bestEnd)) {
                    best = removed + added;
                    bestEnd = end;
                }
            }
            std::size_t row = 0;
            // Turns the first wheel by one; a wheel past the number of such pieces in the hand
            // goes back to 0 and carries to the next. Rows missing from the hand carry at once.
            // With two 10-cent pieces and one 50-cent piece this visits 3 × 2 = 6 choices. The
            // bound on row must be tested first, before out is indexed.
            while (row < kDenominations && ++out[row] > hand.count[row])
                out[row++] = 0;
            // The carry ran off the last wheel: all choices have been tried and the wheels are
            // back at zero.
            if (row == kDenominations)
                break;
        }

        const Correction c = smallestCorrection(hand, changeDue);
        // Only the number of moves and of pieces left is compared, not the pieces themselves,
        // because different corrections may be equally good.
        ASSERT_EQ(c.moves(), best) << piecesText(hand, CountStyle::Always) << " for " << changeDue;
        Pieces after = hand;
        for (std::size_t row = 0; row < kDenominations; ++row) {
            // A correction may not take out pieces the hand does not hold.
            ASSERT_LE(c.remove.count[row], hand.count[row]);
            // The same kind may not be both taken out and put in; that would be a move the learner
            // makes for nothing.
            ASSERT_FALSE(c.remove.count[row] > 0 && c.add.count[row] > 0) << "row " << row;
            after.count[row] += c.add.count[row] - c.remove.count[row];
        }
        // Carried out on the hand, the correction must give the change exactly, not merely have
        // the right length.
        ASSERT_EQ(after.value(), changeDue);
        ASSERT_EQ(after.total(), bestEnd) << piecesText(hand, CountStyle::Always) << " for " << changeDue;
    }
}

TEST(CorrectionTest, AHandOfManyEqualPiecesStaysQuick)
{
    // 300 one-cent coins and a 1000-euro change: the knapsack runs over 100,001 values.
    const Correction c = smallestCorrection(pieces({{c1, 300}, {e500, 1}}), 100000);
    // The hand holds 503 €, so 497 € are missing, which seven pieces cover. Trading the 300 coins
    // for a second 500 € note would end with far fewer pieces but take 301 moves, so nothing is
    // taken out.
    EXPECT_EQ(c.remove, Pieces{});
    EXPECT_EQ(c.add.value(), 100000 - 50000 - 300);
}

// ---------------------------------------------------------------- what the learner reads

struct ComparisonCase {
    const char* what;
    Cents inHand;
    Cents changeDue;
    const char* shown;
    const char* heard; // by a screen reader
};

void PrintTo(const ComparisonCase& c, std::ostream* os)
{
    *os << c.what;
}

class ComparisonTest : public ::testing::TestWithParam<ComparisonCase> {};

// The verb agrees with the amount as a listener hears it: one cent or one euro alone is one.
TEST_P(ComparisonTest, SaysHowFarTheHandIsFromTheChange)
{
    const ComparisonCase& c = GetParam();
    const std::string text = comparisonText(c.inHand, c.changeDue);
    EXPECT_EQ(text, c.shown);
    // The spoken form is made from the finished sentence, not from the cents, so a change to the
    // wording or the number format of comparisonText also reaches screenReaderText.
    EXPECT_EQ(screenReaderText(text), c.heard);
}

// The singular "fehlt" belongs to exactly 1 cent or exactly 1 €. The cases 1,01 €, 0,11 € and 21 €
// contain a one but need the plural. The sentences for too much have no verb, so there only the
// amount changes when spoken.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ComparisonTest,
    ::testing::Values(
        ComparisonCase{"thirty cents short", 20, 50, "Es fehlen noch 0,30 €.", "Es fehlen noch 30 Cent."},
        ComparisonCase{"one cent short", 49, 50, "Es fehlt noch 0,01 €.", "Es fehlt noch ein Cent."},
        ComparisonCase{"two cents short", 48, 50, "Es fehlen noch 0,02 €.", "Es fehlen noch 2 Cent."},
        ComparisonCase{"twenty cents short", 30, 50, "Es fehlen noch 0,20 €.", "Es fehlen noch 20 Cent."},
        ComparisonCase{"one euro short", 50, 150, "Es fehlt noch 1 €.", "Es fehlt noch ein Euro."},
        ComparisonCase{"one euro one short", 50, 151, "Es fehlen noch 1,01 €.", "Es fehlen noch ein Euro 1."},
        ComparisonCase{"one euro fifty short", 0, 150, "Es fehlen noch 1,50 €.", "Es fehlen noch ein Euro 50."},
        ComparisonCase{"eleven cents short", 0, 11, "Es fehlen noch 0,11 €.", "Es fehlen noch 11 Cent."},
        ComparisonCase{"twenty-one euros short", 0, 2100, "Es fehlen noch 21 €.", "Es fehlen noch 21 Euro."},
        ComparisonCase{"a thousand euros short", 0, 100000, "Es fehlen noch 1000 €.", "Es fehlen noch 1000 Euro."},
        ComparisonCase{"one cent over", 51, 50, "0,01 € zu viel.", "ein Cent zu viel."},
        ComparisonCase{"twenty cents over", 70, 50, "0,20 € zu viel.", "20 Cent zu viel."},
        ComparisonCase{"one euro over", 150, 50, "1 € zu viel.", "ein Euro zu viel."},
        ComparisonCase{"exact", 50, 50, "Genau das Rückgeld.", "Genau das Rückgeld."},
        ComparisonCase{"nothing due, nothing given", 0, 0, "Genau das Rückgeld.", "Genau das Rückgeld."}),
    [](const ::testing::TestParamInfo<ComparisonCase>& info) {
        // GoogleTest does not accept blanks or punctuation in the names of test cases, and the
        // names within a suite must differ. Descriptions that differ only in such characters would
        // collide: "twenty-one euros short" becomes twenty_one_euros_short.
        std::string name = info.param.what;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have outside ASCII.
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

struct DiagnosisCase {
    const char* what;
    Pieces hand;
    // Given by hand next to the pieces; it has to match their value, because the difference and
    // the verdict of the row are based on it.
    Cents handTotal;
    Cents changeDue;
    Verdict verdict;
    std::vector<std::string> lines;
};

void PrintTo(const DiagnosisCase& c, std::ostream* os)
{
    *os << c.what;
}

class DiagnosisTest : public testing::TestWithParam<DiagnosisCase> {};

TEST_P(DiagnosisTest, VerdictCorrectionAndShorterWay)
{
    const DiagnosisCase& c = GetParam();
    // The difference is passed without a sign; its direction is carried by the verdict alone.
    const Cents difference = c.handTotal > c.changeDue ? c.handTotal - c.changeDue : c.changeDue - c.handTotal;
    EXPECT_EQ(diagnosisLines(diagnose(c.hand, c.verdict, difference, c.changeDue)), c.lines);
}

// A right answer gives one line, a wrong one two: how far off, then the correction. Where a right
// hand could do with fewer pieces, the kinds common to both sides are left out: 1 € + 7 × 10 cents
// against 1 € + 50 + 20 cents names just the dimes and what replaces them.
INSTANTIATE_TEST_SUITE_P(
    Checks, DiagnosisTest,
    testing::Values(
        DiagnosisCase{"seven dimes", pieces({{c10, 7}}), 70, 70, Verdict::Right,
                      {"Richtig! Mit weniger Stücken: 50 Cent + 20 Cent statt 7 × 10 Cent"}},
        DiagnosisCase{"shared pieces left out", pieces({{e1, 1}, {c10, 7}}), 170, 170, Verdict::Right,
                      {"Richtig! Mit weniger Stücken: 50 Cent + 20 Cent statt 7 × 10 Cent"}},
        DiagnosisCase{"two 1s for a 2", pieces({{e1, 2}, {c50, 1}}), 250, 250, Verdict::Right,
                      {"Richtig! Mit weniger Stücken: 2 € statt 2 × 1 €"}},
        DiagnosisCase{"fewest already", pieces({{c50, 1}, {c20, 1}}), 70, 70, Verdict::Right,
                      {"Richtig! Das Rückgeld stimmt, mit den wenigsten Stücken."}},
        DiagnosisCase{"change 0, empty hand", Pieces{}, 0, 0, Verdict::Right,
                      {"Richtig! Das Rückgeld stimmt, mit den wenigsten Stücken."}},
        DiagnosisCase{"20 Cent too little", pieces({{c2, 1}}), 2, 22, Verdict::TooLittle,
                      {"Falsch: 0,20 € zu wenig.", "So wird es richtig: Lege 1 × 20 Cent dazu."}},
        DiagnosisCase{"50 Cent too much, only a euro coin", pieces({{e1, 1}}), 100, 50, Verdict::TooMuch,
                      {"Falsch: 0,50 € zu viel.", "So wird es richtig: Tausche 1 × 1 € gegen 1 × 50 Cent."}},
        DiagnosisCase{"change 0, a coin given", pieces({{c5, 1}}), 5, 0, Verdict::TooMuch,
                      {"Falsch: 0,05 € zu viel.", "So wird es richtig: Nimm 1 × 5 Cent heraus."}}));

TEST(VerdictTextTest, ShortFormForTheRecord)
{
    EXPECT_EQ(verdictText(Verdict::Right, 0), "Richtig");
    EXPECT_EQ(verdictText(Verdict::TooLittle, 20), "0,20 € zu wenig");
    // The difference is positive here too; the verdict selects "zu viel" or "zu wenig".
    EXPECT_EQ(verdictText(Verdict::TooMuch, 300), "3 € zu viel");
}

// ---------------------------------------------------------------- worksheets and the record

TEST(WorksheetTest, TheTrainersGeneratorOnASeedOfItsOwn)
{
    for (const int bound : {10, 1000}) {
        const std::vector<WorksheetExercise> sheet = worksheetExercises(99, bound, 12);
        ASSERT_EQ(sheet.size(), 12u);
        // Starts the same random sequence anew and draws the exercises in the same order. One
        // extra draw inside worksheetExercises would shift all later exercises and fail the
        // comparison.
        Random replay(99);
        for (const WorksheetExercise& w : sheet) {
            const Exercise ex = generateExercise(replay, bound);
            EXPECT_EQ(w.due, toCents(ex.Rechnungsbetrag));
            EXPECT_EQ(w.given, toCents(ex.KundeGibtBetrag));
            EXPECT_EQ(w.change, w.given - w.due);
            EXPECT_GE(w.change, 0);
            // The bound is in euros, the amounts in cents, hence the factor of 100.
            EXPECT_LE(w.due, static_cast<Cents>(bound) * 100);
            EXPECT_EQ(w.pieces, fewestPieces(w.change));
        }
    }
    // Reduces a sheet to its amounts due, so that whole sheets can be compared by seed.
    const auto dues = [](std::uint32_t seed) {
        std::vector<Cents> d;
        for (const WorksheetExercise& w : worksheetExercises(seed, 1000, 12))
            d.push_back(w.due);
        return d;
    };
    EXPECT_EQ(dues(1), dues(1));
    // The wide bound of 1000 € makes it unlikely that two seeds give the same twelve amounts by
    // chance.
    EXPECT_NE(dues(1), dues(2));
    EXPECT_TRUE(worksheetExercises(5, 10, 0).empty());
}

TEST(WorksheetTest, CountingUpAsOneLine)
{
    // The line starts with the amount due, followed by the sum reached at each step; without
    // change the amount due stands alone, with no arrow.
    EXPECT_EQ(countingUpText(978, 1000), "9,78 € → 9,80 € → 10 €");
    EXPECT_EQ(countingUpText(1000, 1000), "10 €");
}

TEST(RecordTest, OneRowPerCheck)
{
    CheckRecord r;
    // Seconds since midnight. The value is chosen so that minutes and seconds have one digit each
    // and the zeros in 14:03:07 are tested.
    r.secondsOfDay = 14 * 3600 + 3 * 60 + 7;
    r.level = 2;
    r.due = 978;
    r.given = 1000;
    r.inHand = 2;
    r.pieces = pieces({{c2, 1}});
    r.verdict = Verdict::TooLittle;
    r.difference = 20;
    // The fifth column joins two fields, the sum in the hand and its pieces, and writes a count of
    // one as "1 ×".
    EXPECT_EQ(recordRow(r), (std::vector<std::string>{"14:03:07", "2", "9,78 €", "10 €", "0,02 €: 1 × 2 Cent",
                                                      "0,20 € zu wenig"}));
    r.pieces = Pieces{};
    r.inHand = 0;
    r.level = 0;
    // Level 0 appears as a dash and not as a number. The indexes 1 and 4 follow the column order
    // of the row above.
    EXPECT_EQ(recordRow(r)[1], "–");
    EXPECT_EQ(recordRow(r)[4], "0 €: nichts");
    // Ties the headings to the column constant, so that a column added in one place and not in the
    // other shows up.
    EXPECT_EQ(recordHeadings().size(), static_cast<std::size_t>(kRecordColumns));
}

// ---------------------------------------------------------------- placement

struct PlacementCase {
    const char* what;
    // The rectangles are written as left, top, width, height.
    ScreenRect trainer;
    ScreenRect screen;
    ScreenRect expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.what;
}

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, BesideWhereThereIsRoomElseOverTheRightPart)
{
    const PlacementCase& c = GetParam();
    // 380 is the least width the aid may shrink to, 470 the width it would like and 760 its
    // height.
    EXPECT_EQ(placeBeside(c.trainer, c.screen, 380, 470, 760), c.expected);
}

// The aid goes to the right if 470 fit there, else to the left, else it is narrowed on the roomier
// side: 440 on the right against 430 on the left gives a width of 440. If neither side has 380,
// its right edge lines up with the trainer's: 318 + 730 - 470 = 578. Then it is kept on the
// screen: with a height of 800 the top moves from 100 to 800 - 760 = 40. On the screen of 420 ×
// 600 the height shrinks to 600, but the width stays 470 and the left edge stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementTest,
    testing::Values(PlacementCase{"room on the right", {597, 1, 726, 728}, {0, 0, 1920, 1200}, {1323, 1, 470, 760}},
                    PlacementCase{"exactly enough room", {0, 0, 726, 728}, {0, 0, 1196, 900}, {726, 0, 470, 760}},
                    PlacementCase{"room only on the left", {700, 0, 726, 728}, {0, 0, 1500, 900}, {230, 0, 470, 760}},
                    PlacementCase{"narrower, on the roomier side", {430, 1, 730, 750}, {0, 0, 1600, 1000},
                                  {1160, 1, 440, 760}},
                    PlacementCase{"narrower, on the left", {460, 1, 730, 750}, {0, 0, 1600, 1000}, {0, 1, 460, 760}},
                    PlacementCase{"no room: over the right part", {318, 1, 730, 750}, {0, 0, 1366, 768},
                                  {578, 1, 470, 760}},
                    PlacementCase{"kept on a short screen", {2, 100, 726, 728}, {0, 0, 1024, 800}, {258, 40, 470, 760}},
                    PlacementCase{"second screen to the right", {1930, 0, 726, 728}, {1920, 0, 1280, 1024},
                                  {2656, 0, 470, 760}},
                    PlacementCase{"screen narrower than the aid", {0, 0, 400, 300}, {0, 0, 420, 600},
                                  {0, 0, 470, 600}}));

// The trainer maximised on 1280 × 1024: the amounts, the tray, the hand, the check button and
// the help panel in screen pixels, as the trainer reports them.
const std::vector<ScreenRect> kMaximisedParts{
    {52, 69, 656, 62}, {16, 157, 695, 268}, {0, 460, 582, 274}, {472, 664, 239, 49}, {726, 55, 554, 698}};

TEST(PlacementClearOfTest, BesideWhereThereIsRoom)
{
    const ScreenRect trainer{597, 1, 726, 728};
    const ScreenRect screen{0, 0, 1920, 1200};
    // With room beside the trainer the parts play no role, and the result is that of placeBeside
    // with the same least width.
    EXPECT_EQ(placeClearOf(trainer, screen, kMaximisedParts, {300, 200}, {470, 760}),
              placeBeside(trainer, screen, 300, 470, 760));
}

TEST(PlacementClearOfTest, MaximisedTrainerLeavesItsPartsInSight)
{
    // Below the hand, up to the help panel: the largest place that covers none of them.
    const ScreenRect screen{0, 0, 1280, 1024};
    const ScreenRect aid = placeClearOf(screen, screen, kMaximisedParts, {300, 200}, {560, 760});
    // The hand ends at 460 + 274 = 734, which leaves 1024 - 734 = 290 pixels of height, more than
    // the 200 needed. The help panel starts at 726, so an aid 560 wide begins at 726 - 560 = 166.
    EXPECT_EQ(aid, (ScreenRect{166, 734, 560, 290}));
}

TEST(PlacementClearOfTest, TheLeastNeededPartIsGivenUpFirst)
{
    // 1024 × 768: below the help panel there is no room; the aid covers the panel alone.
    const ScreenRect screen{0, 0, 1024, 768};
    // The order carries meaning: the parts are given up from the end of the list, so the help
    // panel has to come last.
    const std::vector<ScreenRect> parts{
        {52, 69, 656, 62}, {16, 157, 695, 268}, {0, 460, 582, 274}, {472, 664, 239, 49}, {726, 55, 298, 698}};
    const ScreenRect aid = placeClearOf(screen, screen, parts, {300, 200}, {560, 760});
    // Checks all parts but the last. Two rectangles overlap when each begins before the other
    // ends, in both directions; edges that merely touch do not count.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        EXPECT_FALSE(aid.left < parts[i].right() && parts[i].left < aid.right() && aid.top < parts[i].bottom()
                     && parts[i].top < aid.bottom())
            << i;
    EXPECT_EQ(aid, (ScreenRect{714, 0, 310, 760}));
}

TEST(PlacementClearOfTest, PartsGivenUpUntilThereIsRoomElseOverTheRightPart)
{
    // Beside the second part 300 × 300 pixels are free, too narrow for the least width of 350.
    // Without that part the whole lower half is free, and the aid takes its right end: 800 - 470 =
    // 330.
    const ScreenRect screen{0, 0, 800, 600};
    // The second part leaves no room: it is given up, the first stays in sight.
    EXPECT_EQ(placeClearOf(screen, screen, {{0, 0, 800, 300}, {0, 300, 500, 300}}, {350, 200}, {470, 760}),
              (ScreenRect{330, 300, 470, 300}));
    // Not even the first leaves room.
    EXPECT_EQ(placeClearOf(screen, screen, {{0, 0, 800, 600}}, {350, 200}, {470, 760}),
              placeBeside(screen, screen, 350, 470, 760));
}

} // namespace
} // namespace quobel
