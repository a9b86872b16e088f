// Guards timed rounds of ten: the time per exercise, the share right and the summary and times a trainee reads.

#include "lernhilfe/timedround.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using quobel::TimedAnswer;

namespace {

// The share right is not a field: the test derives it from `right` and the number of answers, so a
// new case needs only these four values.
struct RoundCase {
    std::vector<TimedAnswer> answers;
    int right;
    std::int64_t median;
    std::string text;
};

// GoogleTest prints the parameter of a failing case through this operator, so the expected
// sentence tells which row of the table failed.
std::ostream& operator<<(std::ostream& os, const RoundCase& c)
{
    return os << c.text;
}

class RoundSummaries : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundSummaries, SumUpTimesAndRightAnswers)
{
    const RoundCase& c = GetParam();
    const quobel::RoundSummary s = quobel::summarize(c.answers);
    EXPECT_EQ(s.exercises, static_cast<int>(c.answers.size()));
    EXPECT_EQ(s.right, c.right);
    EXPECT_EQ(s.medianMs, c.median);
    EXPECT_EQ(quobel::summaryText(s), c.text);
    // Without answers the expected share would be 0/0, which is NaN and compares equal to nothing.
    if (!c.answers.empty()) {
        EXPECT_DOUBLE_EQ(s.shareRight, static_cast<double>(c.right) / static_cast<double>(c.answers.size()));
    }
}

// The times climb by one second and the first `right` answers are the right ones. tenOf(4700, 8)
// runs from 4700 to 13700 ms: 92000 ms in all, hence 1:32 minutes, with the median halfway between
// 8700 and 9700, at 9200.
std::vector<TimedAnswer> tenOf(std::int64_t ms, int right)
{
    std::vector<TimedAnswer> answers;
    for (int i = 0; i < 10; ++i)
        answers.push_back({ms + i * 1000, i < right});
    return answers;
}

// In the case of three answers, -500 ms counts as zero: the total is 4000 ms, the median of 0,
// 1000 and 3000 is 1000, and the mean of 1333 ms reads 1,3.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundSummaries,
    testing::Values(
        RoundCase{tenOf(4700, 8), 8, 9200, "10 Aufgaben in 1:32 Minuten, 8 richtig (80 %), im Schnitt 9,2 Sekunden je Aufgabe."},
        RoundCase{tenOf(1000, 10), 10, 5500, "10 Aufgaben in 55,0 Sekunden, 10 richtig (100 %), im Schnitt 5,5 Sekunden je Aufgabe."},
        RoundCase{{{2349, false}}, 0, 2349, "1 Aufgabe in 2,3 Sekunden, 0 richtig (0 %), im Schnitt 2,3 Sekunden je Aufgabe."},
        RoundCase{{{3000, true}, {-500, true}, {1000, false}}, 2, 1000,
                  "3 Aufgaben in 4,0 Sekunden, 2 richtig (67 %), im Schnitt 1,3 Sekunden je Aufgabe."},
        RoundCase{{}, 0, 0, "Noch keine Aufgabe in dieser Runde."}));

TEST(TimedRound, TakesTenExercisesAndNoMore)
{
    quobel::TimedRound round;
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(round.complete());
        EXPECT_TRUE(round.add({1000 * (i + 1), i % 2 == 0}));
    }
    EXPECT_TRUE(round.complete());
    // Had the eleventh answer been taken, the fastest time below would be 500 and the count 11.
    EXPECT_FALSE(round.add({500, true}));
    const quobel::RoundSummary s = round.summary();
    EXPECT_EQ(s.exercises, 10);
    EXPECT_EQ(s.right, 5);
    EXPECT_EQ(s.totalMs, 55000);
    EXPECT_EQ(s.fastestMs, 1000);
    EXPECT_EQ(s.slowestMs, 10000);
}

TEST(TimedRound, CountsATimeBelowZeroAsZero)
{
    quobel::TimedRound round;
    round.add({-2000, true});
    // The stored answer is already zero, so the listed times and the total cannot disagree.
    EXPECT_EQ(round.answers().front().milliseconds, 0);
    EXPECT_EQ(round.summary().totalMs, 0);
}

} // namespace

TEST(TimedRound, SaysEachExercisesTimeInOrder)
{
    EXPECT_EQ(quobel::answerTimesText({}), "");
    // Tenths rounded half up, a time below zero as zero, the wrong ones marked.
    EXPECT_EQ(quobel::answerTimesText({{4249, true}, {6050, false}, {-10, true}, {12000, true}}),
              "Sekunden je Aufgabe: 4,2 · 6,1 (falsch) · 0,0 · 12,0");
}
