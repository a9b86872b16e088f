// Guards the drop rules 1 to 4 and the pull-back rules A to D: when each applies, where the pointer goes.

#include "money/droprules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quobel;

namespace {

// The pointer as the rules see it: read and set, optionally kept inside a screen.
struct FakePointer {
    ScreenPoint at;
    // The default is so large that it does not limit any test position. Tests that name all
    // members list them in this order, because the braces fill them by position.
    int maxX = 1 << 30;
    // Holds each point as it was asked for, before the limit by maxX, so a test can tell the
    // request from where the pointer ended up.
    std::vector<ScreenPoint> sets;

    std::function<ScreenPoint()> reader()
    {
        // The lambda captures this pointer object, not a copy of its position, so each call sees
        // the latest set. The object must outlive the returned function.
        return [this] { return at; };
    }
    std::function<void(ScreenPoint)> setter()
    {
        return [this](ScreenPoint p) {
            sets.push_back(p);
            // Only x is limited. With maxX 500, a request for x 680 is logged as 680 but leaves
            // the pointer at 500.
            at = {std::min(p.x, maxX), p.y};
        };
    }
};

// The defaults give row M = 1 + 456 + 127 = 584 and a frame of 3, the figures written out in the
// expected points below. Changing a default breaks those expectations.
DropSituation situation(bool schein, int griffY, int schieberLeft, int frameLeft = 3, int windowTop = 1)
{
    DropSituation s;
    s.istSchein = schein;
    s.griffY = griffY;
    s.schieberLeft = schieberLeft;
    s.frameLeft = frameLeft;
    s.windowTop = windowTop;
    return s;
}

TEST(DropRules, WorkedExample)
{
    // Frame 3 pixels wide, window at Top 1: M = 1 + 456 + 127. Cent1 grabbed 20 right of and
    // 30 below its corner at (673, 204), released at (305, 600) with the coin's Left at 280.
    const DropSituation s = situation(false, 53, 280);
    EXPECT_EQ(dropRowM(s), 584);
    EXPECT_TRUE(dropRuleApplies(DropRule::One, s));
    EXPECT_FALSE(dropRuleApplies(DropRule::Two, s));
    // The draw is passed in as 10, so no generator is involved: x is 305 + 3 + 60 - 10 = 358 and y
    // is 584 + 20 + 10 = 614. The 60 belongs to the rule and is not griffY, which is 53 here.
    EXPECT_EQ(dropRuleTarget(DropRule::One, {305, 600}, 10, s), (ScreenPoint{358, 614}));
}

struct Case {
    const char* what;
    bool schein;
    int griffY;
    int schieberLeft;
    std::vector<DropRule> applying;
};

class WhichDropRules : public ::testing::TestWithParam<Case> {};

TEST_P(WhichDropRules, BoundsOfTheHand)
{
    const Case& c = GetParam();
    const DropSituation s = situation(c.schein, c.griffY, c.schieberLeft);
    std::vector<DropRule> applying;
    for (DropRule rule : kDropRuleOrder)
        if (dropRuleApplies(rule, s))
            applying.push_back(rule);
    // Comparing whole vectors checks the order as well as the choice, so a change to
    // kDropRuleOrder can fail here too.
    EXPECT_EQ(applying, c.applying) << c.what;
}

// The rows sit on both sides of each bound: 405 applies and 406 does not, 482 and 502 do not and
// 483 and 503 do. In the last row a coin would get rule 2, but a note needs more than 502.
INSTANTIATE_TEST_SUITE_P(
    Bounds, WhichDropRules,
    ::testing::Values(Case{"coin grabbed high, left", false, 405, 482, {DropRule::One}},
                      Case{"coin grabbed at the bound", false, 406, 482, {}},
                      Case{"coin right of 482", false, 405, 483, {DropRule::One, DropRule::Two}},
                      Case{"coin right, grabbed low", false, 406, 483, {DropRule::Two}},
                      Case{"note grabbed high, left", true, 405, 502, {DropRule::Three}},
                      Case{"note grabbed at the bound", true, 406, 502, {}},
                      Case{"note right of 502", true, 405, 503, {DropRule::Three, DropRule::Four}},
                      Case{"note at 483 is not a coin", true, 500, 483, {}}));

TEST(DropRules, CoinAtTheRightEdgeEndsOnRowM)
{
    // Rule 2 starts from where rule 1 put the pointer and replaces its row by M.
    Random random(4711);
    // The copy starts from the same state, so it later yields the same draws as the code under
    // test without disturbing it.
    Random twin = random;
    FakePointer pointer{{650, 300}, 1 << 30, {}};
    const DropSituation s = situation(false, 60, 600);
    const ScreenPoint end = applyDropRules(s, random, pointer.reader(), pointer.setter());
    const int r = static_cast<int>(twin.below(50));
    // ASSERT stops the test here on a wrong count, so the indexing below cannot run past the end.
    ASSERT_EQ(pointer.sets.size(), 2u);
    EXPECT_EQ(pointer.sets[0], (ScreenPoint{650 + 3 + 60 - r, 584 + 20 + r}));
    // The x of the first set is carried on: plus the frame of 3, minus 250. With r = 10 the
    // pointer goes from 703 to 456.
    EXPECT_EQ(end, (ScreenPoint{650 + 3 + 60 - r + 3 - 250, 584}));
    // Rule 2 draws nothing: the generator has moved by one draw only.
    EXPECT_EQ(random.state(), twin.state());
}

TEST(DropRules, NoteAtTheRightEdgeDrawsTwiceAndLeavesOutTheFrame)
{
    Random random(99);
    Random twin = random;
    FakePointer pointer{{640, 350}, 1 << 30, {}};
    const DropSituation s = situation(true, 80, 560);
    const ScreenPoint end = applyDropRules(s, random, pointer.reader(), pointer.setter());
    // The twin must draw in the order the rules run, first below 50 for rule 3, then below 60 for
    // rule 4, or the expected points no longer match.
    const int r3 = static_cast<int>(twin.below(50));
    const int r4 = static_cast<int>(twin.below(60));
    ASSERT_EQ(pointer.sets.size(), 2u);
    EXPECT_EQ(pointer.sets[0], (ScreenPoint{640 + 3 + 30 + r3, 584 + 30 + r3}));
    // Rule 4 takes 250 off x without adding the 3 of the frame, and its row uses r4 alone, so
    // nothing of r3 is left in y.
    EXPECT_EQ(end, (ScreenPoint{640 + 3 + 30 + r3 - 250, 584 + 30 + r4}));
    EXPECT_EQ(random.state(), twin.state());
}

TEST(DropRules, NothingAppliesNothingMovesNothingDrawn)
{
    Random random(1);
    const std::uint32_t before = random.state();
    FakePointer pointer{{200, 700}, 1 << 30, {}};
    // A griffY of 450 is past the bound of 406 and a schieberLeft of 100 is not beyond 482, so
    // neither coin rule applies.
    const ScreenPoint end = applyDropRules(situation(false, 450, 100), random, pointer.reader(), pointer.setter());
    EXPECT_TRUE(pointer.sets.empty());
    EXPECT_EQ(end, (ScreenPoint{200, 700}));
    EXPECT_EQ(random.state(), before);
}

TEST(DropRules, EachRuleReadsThePointerAfresh)
{
    // A screen that keeps the pointer left of x 500: rule 2 starts from where the pointer
    // really stands, not from where rule 1 asked it to go.
    Random random(7);
    Random twin = random;
    FakePointer pointer{{640, 300}, 500, {}};
    applyDropRules(situation(false, 60, 600), random, pointer.reader(), pointer.setter());
    const int r = static_cast<int>(twin.below(50));
    ASSERT_EQ(pointer.sets.size(), 2u);
    EXPECT_EQ(pointer.sets[0].y, 584 + 20 + r);
    // Rule 1 asks for x = 703 - r, which is above 500 for any draw below 50, so the pointer stops
    // at 500. Rule 2 then gives 500 + 3 - 250 = 253, whatever r was.
    EXPECT_EQ(pointer.sets[1], (ScreenPoint{500 + 3 - 250, 584}));
}

struct PullCase {
    const char* what;
    bool schein;
    int zielX;
    int zielY;
    std::vector<PullBackRule> applying;
};

class WhichPullBackRules : public ::testing::TestWithParam<PullCase> {};

TEST_P(WhichPullBackRules, BoundsOfTheHand)
{
    const PullCase& c = GetParam();
    std::vector<PullBackRule> applying;
    // Uses the default HandBounds, so the bounds in the rows below rest on its default values.
    for (PullBackRule rule : kPullBackOrder)
        if (pullBackApplies(rule, c.schein, c.zielX, c.zielY, HandBounds{}))
            applying.push_back(rule);
    EXPECT_EQ(applying, c.applying) << c.what;
}

// The bounds themselves still count as inside: a coin may have x up to 502 and y from 406, a note
// x up to 532 and y from 426.
INSTANTIATE_TEST_SUITE_P(
    Bounds, WhichPullBackRules,
    ::testing::Values(PullCase{"coin inside", false, 502, 406, {}},
                      PullCase{"coin too high", false, 100, 405, {PullBackRule::A}},
                      PullCase{"coin too far right", false, 503, 500, {PullBackRule::B}},
                      PullCase{"coin high and right", false, 620, 0, {PullBackRule::A, PullBackRule::B}},
                      PullCase{"note inside", true, 532, 426, {}},
                      PullCase{"note too high", true, 100, 425, {PullBackRule::C}},
                      PullCase{"note too far right", true, 533, 500, {PullBackRule::D}},
                      PullCase{"a coin's bounds do not hold for notes", true, 520, 430, {}}));

TEST(PullBackRules, Targets)
{
    const HandBounds hand;
    const ScreenPoint p{640, 300};
    EXPECT_EQ(pullBackTarget(PullBackRule::A, p, hand), (ScreenPoint{640, 583}));
    // From this start B changes both coordinates, while A and C change only the row and D only the
    // column.
    EXPECT_EQ(pullBackTarget(PullBackRule::B, p, hand), (ScreenPoint{520, 583}));
    EXPECT_EQ(pullBackTarget(PullBackRule::C, p, hand), (ScreenPoint{640, 390}));
    EXPECT_EQ(pullBackTarget(PullBackRule::D, p, hand), (ScreenPoint{538, 300}));
    // The hand's middle row truncates toward zero.
    EXPECT_EQ(pullBackTarget(PullBackRule::A, p, HandBounds{456, 582, 255}).y, 583);
}

} // namespace
