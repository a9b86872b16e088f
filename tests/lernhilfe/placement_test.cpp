// Guards where the aid goes on the school screens from 1024×768 up, beside a trainer in its own size and over a maximised one: on the screen, and never over the trainer's title bar, its amounts, its hand, "Geld dem Kunden geben" or its tray.

#include "lernhilfe/aidplacement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace quobel;

namespace quobel {

// Found by the tests' messages through the rectangle's namespace.
static std::ostream& operator<<(std::ostream& os, const ScreenRect& r)
{
    return os << r.left << ',' << r.top << ' ' << r.width << 'x' << r.height;
}

} // namespace quobel

namespace {

// The aid's frame as the window manager draws it around its 300-pixel and its full content.
constexpr ScreenSize kSmallest{302, 221};
constexpr ScreenSize kPreferred{562, 781};

// The trainer in its own size, as openbox frames it: 728×753 with a title bar of 20 pixels.
constexpr int kTrainerWidth = 728;
constexpr int kTrainerHeight = 753;
constexpr int kTitleHeight = 20;

// What the learner works with, measured on the real trainer: relative to its frame's corner in
// its own size, at the screen's corner when maximised (openbox's title bar there is 19 high).
// The two amounts, the hand, the check button and the tray.
const std::vector<ScreenRect> kMoneyInOwnSize{
    {53, 65, 155, 61}, {520, 65, 145, 61}, {1, 456, 582, 274}, {473, 660, 239, 49}, {17, 153, 694, 291}};
const std::vector<ScreenRect> kMoneyMaximised{
    {52, 64, 155, 61}, {519, 64, 145, 61}, {0, 455, 582, 274}, {472, 659, 239, 49}, {16, 152, 694, 291}};

struct ScreenCase {
    const char* what;
    ScreenSize screen;
    bool maximised;
    int trainerLeft;  // in its own size
    // The maximised view's help panel and logo, which follow the screen's size.
    ScreenRect helpPanel;
    ScreenRect logo;
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.what;
}

ScreenRect moved(const ScreenRect& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.width, r.height};
}

bool intersects(const ScreenRect& a, const ScreenRect& b)
{
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

class ScreenPlacementTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenPlacementTest, OnTheScreenAndNeverOverTheMoney)
{
    const ScreenCase& c = GetParam();
    const ScreenRect screen{0, 0, c.screen.width, c.screen.height};
    ScreenRect trainer;
    std::vector<ScreenRect> keep;
    if (c.maximised) {
        trainer = screen;
        keep.push_back({0, 0, screen.width, kTitleHeight - 1});
        keep.insert(keep.end(), kMoneyMaximised.begin(), kMoneyMaximised.end());
        keep.push_back(c.helpPanel);
        keep.push_back(c.logo);
    } else {
        trainer = {c.trainerLeft, 1, kTrainerWidth, kTrainerHeight};
        keep.push_back({trainer.left, trainer.top, trainer.width, kTitleHeight});
        for (const ScreenRect& part : kMoneyInOwnSize)
            keep.push_back(moved(part, trainer.left, trainer.top));
    }

    const ScreenRect aid = placeClearOf(trainer, screen, keep, kSmallest, kPreferred);

    EXPECT_GE(aid.left, 0) << aid;
    EXPECT_GE(aid.top, 0) << aid;
    EXPECT_LE(aid.right(), screen.right()) << aid;
    EXPECT_LE(aid.bottom(), screen.bottom()) << aid;
    EXPECT_GE(aid.width, kSmallest.width) << aid;
    EXPECT_GE(aid.height, kSmallest.height) << aid;
    // The title bar and the money: the first six parts.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(intersects(aid, keep[i])) << "the aid " << aid << " covers " << keep[i];
    // Beside a trainer in its own size where the screen has room for the aid's smallest width.
    const int roomBeside = std::max(screen.right() - trainer.right(), trainer.left - screen.left);
    if (!c.maximised && roomBeside >= kSmallest.width) {
        EXPECT_FALSE(intersects(aid, trainer)) << "the aid " << aid << " lies over the trainer";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SchoolScreens, ScreenPlacementTest,
    testing::Values(ScreenCase{"1024x768 own size", {1024, 768}, false, 2, {}, {}},
                    ScreenCase{"1024x768 own size moved right", {1024, 768}, false, 290, {}, {}},
                    ScreenCase{"1024x768 maximised", {1024, 768}, true, 0, {726, 50, 297, 690}, {726, 742, 298, 26}},
                    ScreenCase{"1280x1024 own size", {1280, 1024}, false, 2, {}, {}},
                    ScreenCase{"1280x1024 maximised", {1280, 1024}, true, 0, {726, 50, 553, 698}, {362, 749, 720, 65}},
                    ScreenCase{"1366x768 own size", {1366, 768}, false, 2, {}, {}},
                    ScreenCase{"1366x768 own size in the middle", {1366, 768}, false, 319, {}, {}},
                    ScreenCase{"1366x768 maximised", {1366, 768}, true, 0, {726, 50, 639, 659}, {726, 711, 640, 57}},
                    ScreenCase{"1920x1080 own size", {1920, 1080}, false, 597, {}, {}},
                    ScreenCase{"1920x1080 maximised", {1920, 1080}, true, 0, {726, 50, 1193, 698}, {362, 749, 720, 65}}));

} // namespace
