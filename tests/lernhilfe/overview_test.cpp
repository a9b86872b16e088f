// Guards the figures of the teacher's overview against a fixture of known checks: days, exercises, share right per level, too much and too little, the denominations most often wrong, the progress by day.

#include "lernhilfe/classoverview.h"
#include "checkrecord.h"

#include <gtest/gtest.h>

using namespace quobel;

namespace {

// Rows of the denomination table.
constexpr std::size_t c10 = 3, c20 = 4, c50 = 5, e1 = 6, e2 = 7, e5 = 8;

DatedCheck check(int day, int level, Cents due, Cents given, std::vector<std::pair<std::size_t, int>> hand, Verdict verdict)
{
    return DatedCheck{day, test::checkRecord(level, due, given, hand, verdict)};
}

// Three days of one learner, worked out by hand:
//   day 100: level 1 right (70 Cent as 50+20), level 1 too little (20 Cent for 70 Cent),
//            level 1 right with three 10s for 30 Cent (not a mistake: right is right)
//   day 101: level 2 too much (2 € for 1,50 €), level 2 right (5 € for 5 €)
//   day 103: level 2 too little (1 € for 1,20 €), level 1 too much (2 × 20 Cent for 20 Cent)
const std::vector<DatedCheck> kFixture{
    check(100, 1, 930, 1000, {{c50, 1}, {c20, 1}}, Verdict::Right),
    check(100, 1, 930, 1000, {{c20, 1}}, Verdict::TooLittle),
    check(100, 1, 970, 1000, {{c10, 3}}, Verdict::Right),
    check(101, 2, 1850, 2000, {{e2, 1}}, Verdict::TooMuch),
    check(101, 2, 1500, 2000, {{e5, 1}}, Verdict::Right),
    check(103, 2, 1880, 2000, {{e1, 1}}, Verdict::TooLittle),
    check(103, 1, 480, 500, {{c20, 2}}, Verdict::TooMuch),
};

} // namespace

TEST(ClassOverviewTest, FiguresOfAKnownRecord)
{
    const LearnerSummary s = summarize(kFixture);
    EXPECT_EQ(s.days, 3);
    EXPECT_EQ(s.exercises, 7);
    EXPECT_EQ(s.levels[0].checks, 4);
    EXPECT_EQ(s.levels[0].right, 2);
    EXPECT_EQ(s.levels[1].checks, 3);
    EXPECT_EQ(s.levels[1].right, 1);
    EXPECT_EQ(s.levels[2].checks, 0);
    EXPECT_EQ(s.tooMuch, 2);
    EXPECT_EQ(s.tooLittle, 2);
    EXPECT_EQ(levelSharesText(s), "1: 50 %  2: 33 %");
    // Wrong hands against the fewest pieces: 20 Cent (for 50+20) -> 50 Cent; 2 € (for 1 € + 50 Cent)
    // -> 2 €, 1 €, 50 Cent; 1 € (for 1 € + 20 Cent) -> 20 Cent; 2 × 20 Cent (for 20 Cent) -> 20 Cent.
    // 50 Cent and 20 Cent twice each, 2 € and 1 € once each; among equals the larger first.
    EXPECT_EQ(s.mostOftenWrong, (std::vector<std::size_t>{c50, c20, e2}));
    EXPECT_EQ(mostOftenWrongText(s), "50 Cent, 20 Cent, 2 €");
    ASSERT_EQ(s.progress.size(), 3u);
    EXPECT_EQ(s.progress[0].day, 100);
    EXPECT_EQ(s.progress[0].checks, 3);
    EXPECT_EQ(s.progress[0].right, 2);
    EXPECT_EQ(s.progress[2].day, 103);
    EXPECT_EQ(s.progress[2].right, 0);
}

TEST(ClassOverviewTest, OrderOfTheChecksDoesNotMatter)
{
    std::vector<DatedCheck> reversed(kFixture.rbegin(), kFixture.rend());
    const LearnerSummary a = summarize(kFixture);
    const LearnerSummary b = summarize(reversed);
    EXPECT_EQ(levelSharesText(a), levelSharesText(b));
    EXPECT_EQ(a.mostOftenWrong, b.mostOftenWrong);
    EXPECT_EQ(a.progress.front().day, b.progress.front().day);
}

TEST(ClassOverviewTest, NoChecksNoFigures)
{
    const LearnerSummary s = summarize(std::vector<DatedCheck>{});
    EXPECT_EQ(s.days, 0);
    EXPECT_EQ(s.exercises, 0);
    EXPECT_EQ(levelSharesText(s), "–");
    EXPECT_EQ(mostOftenWrongText(s), "–");
    EXPECT_TRUE(s.progress.empty());
}

namespace {

// One exercise's checks as the learner made them, and the figures the trainer's statistics
// line shows for them.
struct RepeatCase {
    const char* name;
    std::vector<DatedCheck> checks;
    int exercises;
    int right;
    int tooMuch;
    int tooLittle;
};

DatedCheck at(int second, Cents due, Verdict verdict, bool repeat)
{
    const std::vector<std::pair<std::size_t, int>> hand
        = verdict == Verdict::Right ? std::vector<std::pair<std::size_t, int>>{{c50, 1}, {c20, 1}}
          : verdict == Verdict::TooLittle ? std::vector<std::pair<std::size_t, int>>{{c20, 1}}
                                          : std::vector<std::pair<std::size_t, int>>{{e1, 1}};
    DatedCheck c{200, test::checkRecord(1, due, due + 70, hand, verdict)};
    c.record.secondsOfDay = 36000 + second;
    c.record.repeat = repeat;
    return c;
}

void PrintTo(const RepeatCase& c, std::ostream* os)
{
    *os << c.name;
}

class RepeatsCountOnce : public testing::TestWithParam<RepeatCase> {};

} // namespace

TEST_P(RepeatsCountOnce, AsTheStatisticsLine)
{
    const RepeatCase& c = GetParam();
    const LearnerSummary s = summarize(c.checks);
    EXPECT_EQ(s.exercises, c.exercises);
    EXPECT_EQ(s.levels[0].checks, c.exercises);
    EXPECT_EQ(s.levels[0].right, c.right);
    EXPECT_EQ(s.tooMuch, c.tooMuch);
    EXPECT_EQ(s.tooLittle, c.tooLittle);
    ASSERT_EQ(s.progress.size(), 1u);
    EXPECT_EQ(s.progress[0].checks, c.exercises);
    // The same in any order of the list: the time of the checks decides.
    const LearnerSummary reversed = summarize(std::vector<DatedCheck>(c.checks.rbegin(), c.checks.rend()));
    EXPECT_EQ(reversed.exercises, c.exercises);
    EXPECT_EQ(reversed.levels[0].right, c.right);
}

INSTANTIATE_TEST_SUITE_P(
    ClassOverviewTest, RepeatsCountOnce,
    testing::Values(
        RepeatCase{"RightAnsweredNeinThenRightAgain",
                   {at(0, 930, Verdict::Right, false), at(5, 930, Verdict::Right, true)}, 1, 1, 0, 0},
        RepeatCase{"RightPressedFourTimes",
                   {at(0, 930, Verdict::Right, false), at(5, 930, Verdict::Right, true),
                    at(9, 930, Verdict::Right, true), at(12, 930, Verdict::Right, true)},
                   1, 1, 0, 0},
        // The trainer counts the check that ended the exercise.
        RepeatCase{"RightAnsweredNeinThenTooLittle",
                   {at(0, 930, Verdict::Right, false), at(5, 930, Verdict::TooLittle, true)}, 1, 0, 0, 1},
        RepeatCase{"RightAnsweredNeinThenTooMuch",
                   {at(0, 930, Verdict::Right, false), at(5, 930, Verdict::TooMuch, true)}, 1, 0, 1, 0},
        RepeatCase{"TwoExercisesOfTheSameAmounts",
                   {at(0, 930, Verdict::Right, false), at(5, 930, Verdict::Right, false)}, 2, 2, 0, 0},
        RepeatCase{"RepeatOfOtherAmountsIsAnotherExercise",
                   {at(0, 930, Verdict::Right, false), at(5, 950, Verdict::Right, true)}, 2, 2, 0, 0},
        RepeatCase{"RepeatWhoseFirstCheckIsOutsideTheSpan", {at(5, 930, Verdict::Right, true)}, 1, 1, 0, 0},
        RepeatCase{"RepeatsBetweenOtherExercises",
                   {at(0, 930, Verdict::TooLittle, false), at(3, 930, Verdict::Right, false),
                    at(5, 930, Verdict::Right, true), at(8, 950, Verdict::TooMuch, false)},
                   3, 1, 1, 1}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });
