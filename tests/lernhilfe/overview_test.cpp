// Guards the figures of the teacher's overview against a fixture of known checks: days, exercises, share right per level, too much and too little, the denominations most often wrong, the progress by day, the share right by kind and the finished timed rounds.

#include "lernhilfe/learnerfigures.h"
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
    // Both levels together, as the overview orders its column by them.
    EXPECT_EQ(allLevels(s).checks, 7);
    EXPECT_EQ(allLevels(s).right, 3);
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

namespace {

// A timed round's answers as a learner gave them: "R" right, "W" wrong, "r" a repeat of the
// exercise before, each taking a second more than the one before.
std::vector<CheckRecord> roundOf(const std::string& id, const std::string& answers)
{
    std::vector<CheckRecord> round;
    std::int64_t ms = 1000;
    for (char a : answers) {
        CheckRecord r = test::checkRecord(1, 930, 1000, {}, a == 'R' ? Verdict::Right : Verdict::TooLittle);
        r.round = id;
        r.repeat = a == 'r';
        r.answerMs = ms;
        ms += 1000;
        round.push_back(r);
    }
    return round;
}

struct RoundCase {
    const char* name;
    std::vector<std::vector<CheckRecord>> parts;  // in the order the checks were made
    std::vector<int> rightPerRound;               // the finished rounds, oldest first
};

class FinishedRounds : public testing::TestWithParam<RoundCase> {};

TEST_P(FinishedRounds, CountTenFirstChecksEach)
{
    std::vector<CheckRecord> inOrder;
    for (const auto& part : GetParam().parts)
        inOrder.insert(inOrder.end(), part.begin(), part.end());
    const std::vector<RoundSummary> rounds = finishedRounds(inOrder);
    std::vector<int> right;
    for (const RoundSummary& r : rounds) {
        EXPECT_EQ(r.exercises, kRoundExercises);
        right.push_back(r.right);
    }
    EXPECT_EQ(right, GetParam().rightPerRound);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, FinishedRounds,
    testing::Values(RoundCase{"ten", {roundOf("a", "RRRWRRWRRR")}, {8}},
                    RoundCase{"nine: unfinished", {roundOf("a", "RRRWRRWRR")}, {}},
                    // A repeat belongs to the round but is no answer of its own.
                    RoundCase{"a repeat inside", {roundOf("a", "WrRRRRRRRRR")}, {9}},
                    // An eleventh check of a round (a clock that went on) adds nothing.
                    RoundCase{"eleven", {roundOf("a", "RRRRRRRRRRW")}, {10}},
                    RoundCase{"checks outside rounds between", {roundOf("a", "RRRRR"), roundOf("", "WWW"), roundOf("a", "WWWWW")}, {5}},
                    RoundCase{"two rounds, oldest first", {roundOf("a", "RRRRRRRRRR"), roundOf("b", "WWWWWWWWWR")}, {10, 1}}),
    [](const testing::TestParamInfo<RoundCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(ClassOverviewTest, KindsRoundsAndWhatIsPractised)
{
    std::vector<DatedCheck> checks;
    for (const CheckRecord& r : roundOf("a", "RRRRRRRRRR"))
        checks.push_back({100, r});
    // Kinds as kept with the checks: ten right at 9,30 € paid with 10 €, two wrong at 9,73 €
    // paid with 10,50 €.
    for (DatedCheck& c : checks)
        c.record.kinds = kindsOf(c.record.due, c.record.given);
    for (int i = 0; i < 2; ++i) {
        CheckRecord wrong = test::checkRecord(1, 973, 1050, {}, Verdict::TooLittle);
        wrong.kinds = kindsOf(973, 1050);
        wrong.secondsOfDay = 100 + i;
        checks.push_back({101, wrong});
    }
    const LearnerSummary s = summarize(checks);
    ASSERT_EQ(s.rounds.size(), 1u);
    EXPECT_EQ(roundsText(s), "1 Runde: " + summaryText(s.rounds.front()));
    // Crosses a euro: 0 of 2 right; the 2-pieces: 10 of 12.
    EXPECT_EQ(s.kinds[indexOf(ExerciseKind::CrossesEuro)].checks, 2);
    EXPECT_EQ(s.kinds[indexOf(ExerciseKind::CrossesEuro)].right, 0);
    EXPECT_EQ(kindSharesText(s).substr(0, kindText(ExerciseKind::CrossesEuro).size() + 9),
              kindText(ExerciseKind::CrossesEuro) + ": 0 % (2)");
    EXPECT_EQ(s.practising, "Heute üben wir: " + kindText(ExerciseKind::CrossesEuro));
    EXPECT_EQ(roundsText(LearnerSummary{}), "–");
    EXPECT_EQ(kindSharesText(LearnerSummary{}), "–");
}

} // namespace
