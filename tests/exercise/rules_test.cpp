// Guards the automatic level change, the statistics line and the verdict and message of a check.

#include "exercise/amount.h"
#include "exercise/check.h"
#include "exercise/levelchange.h"
#include "exercise/statistics.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using quobel::automaticLevelChange;
using quobel::Verdict;
using quobel::StatisticsColour;

namespace {

// ---- automatic level change ----

struct LevelCase {
    // The first two fields go into automaticLevelChange and the last two must come out; a row
    // whose pairs are equal says that nothing may change.
    int level;
    int counter;
    int expectedLevel;
    int expectedCounter;
};

std::ostream& operator<<(std::ostream& os, const LevelCase& c)
{
    return os << "level " << c.level << " at " << c.counter;
}

class LevelChangeTest : public testing::TestWithParam<LevelCase> {};

// Level and counter are both compared because the two kinds of change treat the counter
// differently: a climb keeps it, a restart sets it to 0.
TEST_P(LevelChangeTest, ClimbsOnlyFromTheLevelBelowAtItsStep)
{
    const LevelCase& c = GetParam();
    const quobel::LevelChange change = automaticLevelChange(c.level, c.counter);
    EXPECT_EQ(change.level, c.expectedLevel);
    EXPECT_EQ(change.LevelZaehler, c.expectedCounter);
}

// A climb needs the counter to equal five times the current level: level 2 at 10 gives level 3
// with the counter still 10, while level 3 at 5 stays. From 30 on the level no longer matters, and
// the result is level 1 with counter 0.
INSTANTIATE_TEST_SUITE_P(Table, LevelChangeTest,
                         testing::Values(LevelCase{1, 5, 2, 5}, LevelCase{2, 10, 3, 10}, LevelCase{3, 15, 4, 15},
                                         LevelCase{4, 20, 5, 20}, LevelCase{5, 25, 6, 25},
                                         LevelCase{3, 5, 3, 5},    // not the level below: nothing
                                         LevelCase{1, 10, 1, 10},  // level 1 climbs only at 5
                                         LevelCase{1, 4, 1, 4}, LevelCase{1, 6, 1, 6},
                                         LevelCase{6, 25, 6, 25}, LevelCase{6, 29, 6, 29},
                                         LevelCase{6, 30, 1, 0}, LevelCase{2, 30, 1, 0},
                                         LevelCase{4, 31, 1, 0},   // 30 or more
                                         LevelCase{1, 0, 1, 0},
                                         LevelCase{0, 5, 0, 5},    // nothing checked stays so ...
                                         LevelCase{0, 30, 1, 0})); // ... until the cycle restarts

// Every exercise is judged and counted; the command runs before each one.
std::vector<int> levelsOfExercises(int level, int counter, int exercises)
{
    // Holds the level each exercise is done at, so it is filled after the change and before the
    // exercise is counted.
    std::vector<int> levels;
    for (int i = 0; i < exercises; ++i) {
        const quobel::LevelChange change = automaticLevelChange(level, counter);
        level = change.level;
        counter = change.LevelZaehler;
        levels.push_back(level);
        // Counts on from the returned counter, not from the loop index: after a restart has set it
        // to 0, the next call sees 1.
        ++counter;
    }
    return levels;
}

TEST(LevelCycle, ClimbsEveryFiveExercisesAndStartsAgainAfterThirty)
{
    // Five entries for each of the six levels, then one more. The sixth call is the first to see
    // counter 5 and gives level 2; the 31st sees 30 and gives level 1 again.
    const std::vector<int> expected{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4,
                                    4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 1};
    EXPECT_EQ(levelsOfExercises(1, 0, 31), expected);
}

// Picking by hand is played by starting with a level that doesn't match the counter. Only an exact
// hit on the level's own step climbs, so a step already passed isn't made up for later.
TEST(LevelCycle, LevelPickedByHandWaitsForItsOwnStep)
{
    // Level 3 picked at counter 12: exercises at counters 12, 13, 14 stay, 15 climbs.
    EXPECT_EQ(levelsOfExercises(3, 12, 6), (std::vector<int>{3, 3, 3, 4, 4, 4}));
    // Level 2 picked at 12: its step (10) has passed, so it stays until the counter reaches 30.
    const std::vector<int> levels = levelsOfExercises(2, 12, 19);
    // The 19 calls see the counters 12 to 30. The first 18, up to 29, must stay at level 2, and
    // the last one restarts the cycle, so it is checked apart.
    EXPECT_EQ(std::vector<int>(levels.begin(), levels.end() - 1), std::vector<int>(18, 2));
    EXPECT_EQ(levels.back(), 1);
}

// ---- statistics line ----

struct StatisticsCase {
    // The three counters are passed to statisticsLine in this order; text and colour are what it
    // must make of them.
    int exercises;
    int tooMuch;
    int tooLittle;
    std::string text;
    StatisticsColour colour;
};

std::ostream& operator<<(std::ostream& os, const StatisticsCase& c)
{
    return os << c.exercises << "/" << c.tooMuch << "/" << c.tooLittle;
}

class StatisticsLineTest : public testing::TestWithParam<StatisticsCase> {};

// The text is compared in full, leading blanks included, so a change of spacing in the line fails
// here as much as a change of wording.
TEST_P(StatisticsLineTest, TextAndColourFollowTheCounters)
{
    const StatisticsCase& c = GetParam();
    const auto line = quobel::statisticsLine(c.exercises, c.tooMuch, c.tooLittle);
    // Has to be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->text, c.text);
    EXPECT_EQ(line->colour, c.colour);
}

// The indent expected when just one kind of mistake was counted. A line naming both kinds starts
// with three blanks and a line without mistakes with one.
const std::string k21(21, ' ');

// The rows cover the four forms of the line: no mistakes, both kinds, only too little and only too
// much. Any mistake turns the colour from black to red. The singular "Übung" is expected only for
// a single exercise without mistakes.
INSTANTIATE_TEST_SUITE_P(
    Table, StatisticsLineTest,
    testing::Values(
        StatisticsCase{1, 0, 0, " Du hast 1 Übung gemacht.", StatisticsColour::Black},
        StatisticsCase{4, 0, 0, " Du hast 4 Übungen gemacht.", StatisticsColour::Black},
        StatisticsCase{120, 0, 0, " Du hast 120 Übungen gemacht.", StatisticsColour::Black},
        StatisticsCase{9, 2, 1,
                       "   Du hast 9 Übungen gemacht. Dabei 2 mal ZU VIEL und 1 mal ZU WENIG dem Kunden gegeben!",
                       StatisticsColour::Red},
        StatisticsCase{1, 0, 1, k21 + "Du hast 1 Übungen gemacht. Dabei 1 mal ZU WENIG dem Kunden gegeben!",
                       StatisticsColour::Red},
        StatisticsCase{1, 1, 0, k21 + "Du hast 1 Übungen gemacht. Dabei 1 mal ZU VIEL dem Kunden gegeben!",
                       StatisticsColour::Red},
        StatisticsCase{15, 3, 0, k21 + "Du hast 15 Übungen gemacht. Dabei 3 mal ZU VIEL dem Kunden gegeben!",
                       StatisticsColour::Red},
        StatisticsCase{2, 1, 1,
                       "   Du hast 2 Übungen gemacht. Dabei 1 mal ZU VIEL und 1 mal ZU WENIG dem Kunden gegeben!",
                       StatisticsColour::Red}));

// With no exercise counted the result is an empty optional, not an empty text, so a caller has to
// test for it before using the line.
TEST(StatisticsLine, NothingBeforeTheFirstCountedExercise)
{
    EXPECT_FALSE(quobel::statisticsLine(0, 0, 0).has_value());
}

// Trimming takes spaces, tabs, carriage returns and line feeds off both ends and leaves the blanks
// between words. The "Übung" case matters because its first bytes are above 127 and negative where
// char is signed, so a plain comparison with the blank would cut them off.
TEST(StatisticsLine, HelpPanelCopyIsTrimmedBehindFiveBlanks)
{
    EXPECT_EQ(quobel::trimBlanks(" \t Du hast 1 Übung gemacht.\r\n "), "Du hast 1 Übung gemacht.");
    EXPECT_EQ(quobel::trimBlanks("  \n "), "");
    EXPECT_EQ(quobel::trimBlanks("Übung"), "Übung");  // UTF-8 bytes are not blanks
    EXPECT_EQ(quobel::helpPanelLine("Du hast"), "     Du hast");
}

// ---- check of the change ----

struct CheckCase {
    // Printed as the parameter when a case fails, so it should tell the cases apart.
    const char* name;
    // Judged against given minus due: 15.0 given for 12.37 due makes 2.63 the right amount in the
    // hand.
    double inHand;
    double due;
    double given;
    std::optional<Verdict> error;  // nothing: the change is right
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const CheckCase& c)
{
    return os << c.name;
}

class CheckTest : public testing::TestWithParam<CheckCase> {};

// isRightChange and wrongChange answer the same question separately, so each case asks both and
// they must agree: a right change means no verdict. The message is compared only when there is a
// verdict.
TEST_P(CheckTest, JudgesTheHandAgainstTheChangeDue)
{
    const CheckCase& c = GetParam();
    const bool right = quobel::isRightChange(c.inHand, c.due, c.given);
    const auto wrong = quobel::wrongChange(c.inHand, c.due, c.given);
    EXPECT_EQ(right, !c.error.has_value());
    EXPECT_EQ(wrong.has_value(), c.error.has_value());
    if (wrong) {
        EXPECT_EQ(wrong->kind, *c.error);
        EXPECT_EQ(wrong->message, c.message);
    }
}

// The amount in a message is the distance from the change due: 20 given for 8.8 due asks for 11.2,
// so 10 in the hand is 1,2 too little. Rows such as tenTens hold sums that miss the cent value by
// a last bit and must still count as right.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckTest,
    testing::Values(
        CheckCase{"right", 2.63, 12.37, 15.0, std::nullopt, ""},
        CheckCase{"fiftyCentsTooMuch", 3.13, 12.37, 15.0, Verdict::TooMuch,
                  "Rückgeld ist FALSCH! 0,5 € zu viel!"},
        CheckCase{"threeEurosTooMuch", 6.0, 7.0, 10.0, Verdict::TooMuch, "Rückgeld ist FALSCH! 3 € zu viel!"},
        CheckCase{"oneTwentyTooLittle", 10.0, 8.8, 20.0, Verdict::TooLittle,
                  "Rückgeld ist FALSCH! 1,2 € zu wenig!"},
        CheckCase{"emptyHandTooLittle", 0.0, 5.65, 10.0, Verdict::TooLittle,
                  "Rückgeld ist FALSCH! 4,35 € zu wenig!"},
        CheckCase{"noChangeDueEmptyHand", 0.0, 10.0, 10.0, std::nullopt, ""},
        CheckCase{"noChangeDueOneCent", 0.01, 10.0, 10.0, Verdict::TooMuch,
                  "Rückgeld ist FALSCH! 0,01 € zu viel!"},
        // pattern 6's amount given misses the nearest double by its last bit
        CheckCase{"patternSixLastBit", 0.5, 0.57, 1.0699999999999998, std::nullopt, ""},
        CheckCase{"tenTens", 0.9999999999999999, 9.0, 10.0, std::nullopt, ""},
        CheckCase{"largeAmounts", 999.99, 0.01, 1000.0, std::nullopt, ""},
        CheckCase{"largeTooLittle", 500.0, 0.01, 1000.0, Verdict::TooLittle,
                  "Rückgeld ist FALSCH! 499,99 € zu wenig!"}));

// The hand total as the tray and the hand form it: additions in extended precision stored
// as doubles, a removal rounded to cents.
struct Hand {
    // The same hand is kept twice: total gathers floating-point error as it goes, while cents is
    // an integer and stays exact as the reference. Both arguments of add and remove must therefore
    // name the same value, such as 0.1L and 10.
    double total = 0;
    long cents = 0;
    void add(long double value, long valueCents)
    {
        // The sum is formed in long double but stored as double, so each add rounds again and
        // small errors can build up.
        total = static_cast<double>(static_cast<long double>(total) + value);
        cents += valueCents;
    }
    void remove(long double value, long valueCents)
    {
        // Rounding to two decimals wipes out the error gathered so far, as long as it is below
        // half a cent. Only additions made after the last removal can leave an error in total.
        total = static_cast<double>(quobel::RundeAuf(2, static_cast<long double>(total) - value));
        cents -= valueCents;
    }
};

// One round adds 70 + 60 - 10 + 9 + 8 + 5 + 200 = 342 cents, so three rounds leave 1026 cents, or
// 10.26, in the hand.
TEST(CheckWithFloatingPointError, HandIsJudgedByItsValueInCents)
{
    Hand hand;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 7; ++i)
            hand.add(0.1L, 10);
        for (int i = 0; i < 3; ++i)
            hand.add(0.2L, 20);
        // Stands in the middle of the round so that more additions follow it; as the last step it
        // would leave total rounded to cents.
        hand.remove(0.1L, 10);
        for (int i = 0; i < 9; ++i)
            hand.add(0.01L, 1);
        for (int i = 0; i < 4; ++i)
            hand.add(0.02L, 2);
        hand.add(0.05L, 5);
        hand.add(2.0L, 200);
    }
    const double exact = static_cast<double>(static_cast<long double>(hand.cents) / 100.0L);
    // Whether an error remains depends on the values added above and on their order, so changing
    // the coins can make this line fail although the check itself is unchanged.
    ASSERT_NE(hand.total, exact) << "the sums must carry an error for this test to mean anything";

    // A bill paid with a 20-euro note whose change is exactly the cents in the hand.
    const double given = 20.0;
    // Formed from the integer cents and not from total, so the hand's error doesn't get into the
    // bill: 2000 - 1026 gives 9.74 due.
    const double due = static_cast<double>(static_cast<long double>(2000 - hand.cents) / 100.0L);
    EXPECT_TRUE(quobel::isRightChange(hand.total, due, given));
    EXPECT_FALSE(quobel::wrongChange(hand.total, due, given).has_value());

    // One cent more due leaves one cent less change: the hand holds one cent too much.
    const double dueMore = static_cast<double>(static_cast<long double>(2000 - hand.cents + 1) / 100.0L);
    // Now 9.75 is due, which leaves 10.25 as change against 10.26 in the hand. A single cent must
    // still be noticed, so the tolerance for the error can't be as wide as that.
    EXPECT_FALSE(quobel::isRightChange(hand.total, dueMore, given));
    const auto wrong = quobel::wrongChange(hand.total, dueMore, given);
    ASSERT_TRUE(wrong.has_value());
    EXPECT_EQ(wrong->kind, Verdict::TooMuch);
    EXPECT_EQ(wrong->message, "Rückgeld ist FALSCH! 0,01 € zu viel!");
}

} // namespace
