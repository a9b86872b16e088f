// Guards where pieces come to lie in the hand: always on the visible hand, never under a windowed control, every piece with a value mark showing, moved no further than it takes; measured on full hands of every level dropped through the real drop rules.

#include "exercise/generator.h"
#include "exercise/levels.h"
#include "exercise/random.h"
#include "money/denominations.h"
#include "money/droprules.h"
#include "money/handplacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace quobel;

namespace {

// The window as laid out: the hand picture, the check button and the statistics line.
const ClientRect kHand{0, 456, 582, 254};
const std::vector<ClientRect> kObstacles{{472, 640, 239, 49}, {-1, 703, 727, 25}};
const HandArea kArea{visibleHand(kHand, 726, 728), kObstacles};

// The pictures in the hand have the tray pictures' own sizes.
struct PieceSize {
    int width;
    int height;
};
const PieceSize kSizes[15] = {{55, 53},   {56, 58},   {68, 68},   {62, 64},   {58, 61},
                              {74, 75},   {75, 78},   {79, 82},   {102, 198}, {98, 186},
                              {101, 186}, {101, 184}, {102, 182}, {101, 188}, {102, 199}};
// Where the tray pictures lie (client pixels), for the grab offsets of a drop.
const ClientPoint kTray[15] = {{648, 151}, {576, 148}, {492, 143}, {408, 144}, {328, 145},
                               {231, 137}, {128, 134}, {32, 133},  {376, 225}, {256, 225},
                               {136, 225}, {16, 225},  {512, 225}, {560, 225}, {608, 225}};

HandPiece piece(std::size_t row, int left, int top)
{
    return {{left, top, kSizes[row].width, kSizes[row].height}, Geldstuecke[row].Schein};
}

// Lays a piece the way the window does: at its layer among the others, after settling.
// Returns where it came to lie.
ClientPoint lay(std::vector<HandPiece>& hand, std::size_t row, ClientPoint wanted)
{
    const PieceSize size = kSizes[row];
    const bool schein = Geldstuecke[row].Schein;
    const ClientPoint at = settleInHand(kArea, size.width, size.height, schein, wanted, hand);
    const std::size_t layer = layerOf(hand, schein);
    hand.insert(hand.begin() + static_cast<std::ptrdiff_t>(layer), {{at.x, at.y, size.width, size.height}, schein});
    return at;
}

std::size_t unrecognisable(const std::vector<HandPiece>& hand)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < hand.size(); ++i)
        n += recognisable(hand, i, kArea) ? 0 : 1;
    return n;
}

constexpr std::size_t kCoin1 = 0;
constexpr std::size_t kCoin20 = 4;
constexpr std::size_t kEuro1 = 6;
constexpr std::size_t kEuro2 = 7;
constexpr std::size_t kNote5 = 8;
constexpr std::size_t kNote10 = 9;
constexpr std::size_t kNote100 = 12;

} // namespace

TEST(ValueMarksTest, CoinMiddleAndNoteBandAndCorner)
{
    const auto coin = valueMarks(piece(kEuro1, 100, 500));  // 75 × 78
    EXPECT_EQ(coin[0], (ClientRect{118, 519, 37, 39}));
    const auto note = valueMarks(piece(kNote10, 100, 480));  // 98 × 186
    EXPECT_EQ(note[0], (ClientRect{114, 480, 69, 44}));      // 15 % to 85 % of the width, top 24 %
    EXPECT_EQ(note[1], (ClientRect{153, 628, 40, 32}));      // 55 % to 95 %, 80 % to 97 % down
}

TEST(RecognisableTest, ByWhatCoversTheMarks)
{
    struct Case {
        const char* what;
        std::vector<HandPiece> pieces;  // back to front; the first is judged
        bool expected;
    };
    const Case cases[] = {
        {"alone", {piece(kEuro1, 100, 500)}, true},
        {"a coin over its edge", {piece(kEuro1, 100, 500), piece(kCoin1, 155, 500)}, true},
        {"a coin over its middle", {piece(kEuro1, 100, 500), piece(kCoin1, 120, 520)}, false},
        {"a note over it", {piece(kEuro1, 100, 500), piece(kNote5, 100, 480)}, false},
        {"note, band covered, corner free", {piece(kNote10, 100, 480), piece(kEuro2, 120, 470)}, true},
        {"note, band and corner covered",
         {piece(kNote10, 100, 480), piece(kEuro2, 120, 470), piece(kEuro1, 140, 600)}, false},
        {"under the check button", {piece(kEuro1, 480, 630)}, false},
        {"partly off the window", {piece(kEuro1, -40, 500)}, false},
        {"mark off the hand", {piece(kEuro1, 560, 500)}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recognisable(c.pieces, 0, kArea), c.expected) << c.what;
}

TEST(LayerTest, NotesUnderCoins)
{
    const std::vector<HandPiece> hand{piece(kNote5, 0, 460), piece(kNote10, 120, 460), piece(kEuro1, 10, 600),
                                      piece(kCoin1, 300, 600)};
    EXPECT_EQ(layerOf(hand, true), 2u);
    EXPECT_EQ(layerOf(hand, false), 4u);
    EXPECT_EQ(layerOf({}, true), 0u);
}

TEST(SettleInHandTest, StaysWhereItIsMeantToLieWhenThatIsFine)
{
    const std::vector<HandPiece> hand{piece(kEuro1, 100, 500), piece(kNote10, 300, 470)};
    EXPECT_EQ(settleInHand(kArea, 55, 53, false, {200, 600}, hand), (ClientPoint{200, 600}));
    // Over another piece's edge, its mark free: that is fine too.
    EXPECT_EQ(settleInHand(kArea, 55, 53, false, {160, 500}, hand), (ClientPoint{160, 500}));
}

TEST(SettleInHandTest, EmptyHandTakesTheNearestPlaceOnIt)
{
    struct Case {
        const char* where;
        std::size_t row;
        ClientPoint wanted;
        ClientPoint expected;
    };
    const Case cases[] = {
        {"above the hand", kEuro1, {200, 300}, {200, 456}},
        {"left of the window", kEuro1, {-90, 520}, {0, 520}},
        {"right of the hand, level with the button", kEuro1, {900, 650}, {582 - 75, 640 - 78}},
        {"right of the hand, above the button", kEuro1, {900, 500}, {582 - 75, 500}},
        {"on the check button", kCoin20, {500, 650}, {500, 640 - 61}},
        {"below the window", kEuro2, {100, 900}, {100, 703 - 82}},
        {"a note low in the hand", kNote10, {200, 560}, {200, 703 - 186}},
        {"a note far right and low", kNote100, {560, 560}, {582 - 102, 640 - 182}},
        {"a note right of the button, low", kNote10, {600, 600}, {472 - 98, 703 - 186}},
        {"a note on the title bar", kNote5, {300, -20}, {300, 456}},
    };
    for (const Case& c : cases) {
        const PieceSize s = kSizes[c.row];
        const ClientPoint at = settleInHand(kArea, s.width, s.height, Geldstuecke[c.row].Schein, c.wanted, {});
        EXPECT_EQ(at, c.expected) << c.where << ": " << at.x << "," << at.y;
        EXPECT_TRUE(liesInHand({at.x, at.y, s.width, s.height}, kArea)) << c.where;
    }
}

TEST(SettleInHandTest, MovesAsLittleAsItTakesToLeaveEveryMarkShowing)
{
    // A coin meant to fall on another coin's middle moves just off it.
    const std::vector<HandPiece> hand{piece(kEuro1, 200, 520)};  // middle 218..255 × 539..578
    const ClientPoint at = settleInHand(kArea, 55, 53, false, {210, 530}, hand);
    std::vector<HandPiece> after = hand;
    after.push_back(piece(kCoin1, at.x, at.y));
    EXPECT_EQ(unrecognisable(after), 0u);
    EXPECT_LE(std::hypot(at.x - 210, at.y - 530), 60.0) << at.x << "," << at.y;

    // A note meant to fall on coins spread across the hand slides under them instead of
    // hiding one, with its own value showing.
    std::vector<HandPiece> coins{piece(kEuro1, 40, 560), piece(kCoin20, 150, 580), piece(kEuro2, 250, 560),
                                 piece(kCoin1, 360, 590), piece(kEuro1, 470, 540)};
    lay(coins, kNote100, {200, 500});
    EXPECT_TRUE(coins.front().schein);
    EXPECT_EQ(unrecognisable(coins), 0u);
}

TEST(SettleInHandTest, AFullHandStillLiesOnTheHand)
{
    // More pieces than can all be told: each still lies on the visible hand, under no control,
    // and as few as possible lose their marks.
    std::vector<HandPiece> hand;
    for (int round = 0; round < 3; ++round)
        for (std::size_t row = 0; row < 15; ++row)
            lay(hand, row, {250, 520});
    for (const HandPiece& p : hand)
        EXPECT_TRUE(liesInHand(p.rect, kArea));
    EXPECT_LT(unrecognisable(hand), hand.size() / 2);
}

// Hands as learners make them at every level, each piece dropped through the drop rules from
// a random release point in or around the window (with a frame of 3 pixels and a title bar of
// 22, the window at 2,1), and laid as the window lays it. Every piece of every hand must be
// recognisable.
TEST(SettleInHandTest, FullHandsOfEveryLevelKeepEveryPieceRecognisable)
{
    Random random(20261216);
    const int frameLeft = 3, windowLeft = 2, windowTop = 1, titleHeight = 22;
    const int originX = windowLeft + frameLeft, originY = windowTop + titleHeight;
    for (int level = 1; level <= 6; ++level) {
        const int bound = kLevels[static_cast<std::size_t>(level - 1)].bound;
        std::size_t hands = 0, pieces = 0, largest = 0, moved = 0;
        double way = 0;
        for (int n = 0; n < 60; ++n) {
            const Exercise ex = generateExercise(random, bound);
            long long cents = std::llround((ex.KundeGibtBetrag - ex.Rechnungsbetrag) * 100);
            // The change in the fewest pieces, and a learner's extra pieces on top: a full hand.
            std::vector<std::size_t> rows;
            for (std::size_t row = 15; row-- > 0;) {
                const long long value = std::llround(Geldstuecke[row].Wert * 100);
                while (cents >= value) {
                    rows.push_back(row);
                    cents -= value;
                }
            }
            for (int extra = 0; extra < 4; ++extra)
                rows.push_back(random.below(15));

            std::vector<HandPiece> hand;
            for (const std::size_t row : rows) {
                const PieceSize size = kSizes[row];
                const ClientPoint grab{static_cast<int>(random.below(static_cast<std::uint32_t>(size.width))),
                                       static_cast<int>(random.below(static_cast<std::uint32_t>(size.height)))};
                const ScreenPoint press{originX + kTray[row].x + grab.x, originY + kTray[row].y + grab.y};
                const ScreenPoint release{static_cast<int>(random.below(1400)) - 100,
                                          static_cast<int>(random.below(900))};
                DropSituation s;
                s.istSchein = Geldstuecke[row].Schein;
                s.griffY = press.y - kTray[row].y;
                s.schieberLeft = release.x - (press.x - kTray[row].x);
                s.frameLeft = frameLeft;
                s.windowTop = windowTop;
                ScreenPoint pointer = release;
                applyDropRules(
                    s, random, [&] { return pointer; }, [&](ScreenPoint p) { pointer = p; });
                const ClientPoint wanted{pointer.x - (press.x - kTray[row].x), pointer.y - (press.y - kTray[row].y)};
                const ClientPoint at = lay(hand, row, wanted);
                if (at != wanted && liesInHand({wanted.x, wanted.y, size.width, size.height}, kArea)) {
                    // Moved only to keep a mark showing: count how far.
                    ++moved;
                    way += std::hypot(at.x - wanted.x, at.y - wanted.y);
                }
            }
            ++hands;
            pieces += hand.size();
            largest = std::max(largest, hand.size());
            for (const HandPiece& p : hand)
                ASSERT_TRUE(liesInHand(p.rect, kArea)) << "level " << level;
            EXPECT_EQ(unrecognisable(hand), 0u) << "level " << level << ", hand " << n << " of " << hand.size();
        }
        std::printf("level %d: %zu hands, %zu pieces, up to %zu in one hand; %zu pieces moved off a hidden mark, "
                    "%.0f pixels on average\n",
                    level, hands, pieces, largest, moved, moved ? way / static_cast<double>(moved) : 0.0);
    }
}

// Hands of pieces drawn at random (half of the kinds are notes, more than change ever holds),
// dropped as above. Up to ten pieces every one can be told; beyond that the hand fills up, and
// how often a piece loses its last mark is printed as a measure.
TEST(SettleInHandTest, RandomHandsUpToTenPiecesKeepEveryPieceRecognisable)
{
    Random random(4711);
    const int frameLeft = 3, windowTop = 1, originX = 5, originY = 23;
    for (const std::size_t size : {6u, 8u, 10u, 12u, 14u, 16u}) {
        int complete = 0;
        std::size_t hidden = 0;
        constexpr int kHands = 100;
        for (int n = 0; n < kHands; ++n) {
            std::vector<HandPiece> hand;
            for (std::size_t k = 0; k < size; ++k) {
                const std::size_t row = random.below(15);
                const ClientPoint grab{static_cast<int>(random.below(static_cast<std::uint32_t>(kSizes[row].width))),
                                       static_cast<int>(random.below(static_cast<std::uint32_t>(kSizes[row].height)))};
                const ScreenPoint press{originX + kTray[row].x + grab.x, originY + kTray[row].y + grab.y};
                ScreenPoint pointer{static_cast<int>(random.below(1400)) - 100, static_cast<int>(random.below(900))};
                DropSituation s;
                s.istSchein = Geldstuecke[row].Schein;
                s.griffY = press.y - kTray[row].y;
                s.schieberLeft = pointer.x - grab.x - originX;
                s.frameLeft = frameLeft;
                s.windowTop = windowTop;
                applyDropRules(
                    s, random, [&] { return pointer; }, [&](ScreenPoint p) { pointer = p; });
                lay(hand, row, {pointer.x - (press.x - kTray[row].x), pointer.y - (press.y - kTray[row].y)});
            }
            const std::size_t lost = unrecognisable(hand);
            hidden += lost;
            complete += lost == 0 ? 1 : 0;
            if (size <= 10) {
                EXPECT_EQ(lost, 0u) << size << " pieces, hand " << n;
            }
        }
        std::printf("%2zu random pieces: every piece recognisable in %d of %d hands, %.2f hidden a hand\n", size,
                    complete, kHands, static_cast<double>(hidden) / kHands);
    }
}
