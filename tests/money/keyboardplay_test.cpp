// Guards keyboard play's rules: the key of each piece, and where a piece put in by key lies.

#include "money/denominations.h"
#include "money/keyboardplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quobel;

namespace {

// ---- Keys ------------------------------------------------------------------------------

struct KeyCase {
    const char* bild;
    const char* key;
};

class PieceKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PieceKeyTest, EachPieceHasItsKey)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(pieceKeyText(pieceKey(*rowOfTrayPicture(c.bild))), c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Tray, PieceKeyTest,
    ::testing::Values(KeyCase{"Cent1", "Strg+1"}, KeyCase{"Cent2", "Strg+2"}, KeyCase{"Cent5", "Strg+3"},
                      KeyCase{"Cent10", "Strg+4"}, KeyCase{"Cent20", "Strg+5"}, KeyCase{"Cent50", "Strg+6"},
                      KeyCase{"Euro1", "Strg+7"}, KeyCase{"Euro2", "Strg+8"}, KeyCase{"Euro5", "Alt+1"},
                      KeyCase{"Euro10", "Alt+2"}, KeyCase{"Euro20", "Alt+3"}, KeyCase{"Euro50", "Alt+4"},
                      KeyCase{"Euro100", "Alt+5"}, KeyCase{"Euro200", "Alt+6"}, KeyCase{"Euro500", "Alt+7"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.bild); });

// ---- Placement -------------------------------------------------------------------------

TEST(Overlap, SharedPixelsOnly)
{
    const ClientRect a{0, 0, 10, 10};
    EXPECT_EQ(overlapArea(a, {5, 5, 10, 10}), 25);
    EXPECT_EQ(overlapArea(a, {10, 0, 10, 10}), 0);  // touching
    EXPECT_EQ(overlapArea(a, {0, 10, 10, 10}), 0);
    EXPECT_EQ(overlapArea(a, {2, 3, 4, 5}), 20);    // inside
    EXPECT_EQ(overlapArea(a, {-5, -5, 30, 30}), 100);
    EXPECT_EQ(overlapArea(a, {20, 20, 5, 5}), 0);
}

// The hand, the check button and the statistics line as the window lays them out.
const ClientRect kHand{0, 456, 582, 254};
const ClientRect kButton{472, 640, 239, 49};
const ClientRect kMemo{-1, 703, 727, 25};

struct PlaceCase {
    const char* name;
    ClientRect hand;
    int width;
    int height;
    bool schein;
    std::vector<ClientRect> occupied;
    int step;
    ClientPoint expected;
};

class PlacementTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacementTest, LandsWhereExpected)
{
    const PlaceCase& c = GetParam();
    const ClientPoint p = keyboardDropPlace(c.hand, c.width, c.height, c.schein, c.occupied, c.step);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementTest,
    ::testing::Values(
        // Coins stand in columns from the hand's right edge, the top first.
        PlaceCase{"CoinAtTheFingertips", kHand, 56, 58, false, {}, 4, {526, 456}},
        PlaceCase{"CoinBelowACoin", {0, 0, 100, 100}, 20, 20, false, {{80, 0, 20, 20}}, 1, {80, 20}},
        PlaceCase{"CoinStartsTheNextColumn", {0, 0, 100, 100}, 20, 20, false, {{80, 0, 20, 100}}, 1, {60, 0}},
        // Right edges count, not left ones: a wide coin and a narrow one end at the same line.
        PlaceCase{"CoinsEndAtOneLine", {0, 0, 100, 100}, 30, 20, false, {{90, 0, 10, 100}}, 1, {60, 0}},
        // Notes lie from the hand's left edge, side by side, on the grid of 4 pixels.
        PlaceCase{"NoteAtTheLeftEdge", kHand, 102, 198, true, {}, 4, {0, 456}},
        PlaceCase{"NoteBesideANote", kHand, 102, 198, true, {{0, 456, 102, 198}}, 4, {104, 456}},
        // Further left wins over higher for a note.
        PlaceCase{"NoteLeftBeforeHigh", {0, 0, 100, 100}, 20, 40, true, {{0, 0, 20, 50}}, 1, {0, 50}},
        // After four notes the 100-euro note still fits above the check button.
        PlaceCase{"NoteAboveTheButton",
                  kHand, 102, 182, true,
                  {kButton, kMemo, {0, 456, 102, 198}, {104, 456, 98, 186}, {208, 456, 101, 186}, {312, 456, 101, 184}},
                  4, {416, 456}},
        // Room only at the far edge, which is tried even off the grid.
        PlaceCase{"FarEdgeOffTheGrid", {0, 0, 103, 50}, 20, 50, true, {{0, 0, 83, 50}}, 4, {83, 0}},
        // No free place: the one that covers least.
        PlaceCase{"FullHandCoversLeast",
                  {0, 0, 100, 100}, 60, 60, false, {{0, 0, 50, 100}, {50, 0, 50, 90}}, 10, {40, 40}},
        // Larger than the hand: its top-left corner, sticking out to the right and below.
        PlaceCase{"LargerThanTheHand", {10, 20, 50, 50}, 80, 90, false, {}, 4, {10, 20}},
        // A step below 1 is taken as 1, not as an endless loop.
        PlaceCase{"StepZero", {0, 0, 10, 10}, 4, 4, false, {}, 0, {6, 0}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// A change as a learner puts it into the hand, piece by piece: sizes of the tray pictures.
struct Piece {
    int width;
    int height;
    bool schein;
};
const Piece kCoin1{55, 53, false}, kCoin2{56, 58, false}, kCoin5{68, 68, false}, kCoin10{62, 64, false},
    kCoin20{58, 61, false}, kCoin50{74, 75, false}, kEuro1{75, 78, false}, kEuro2{79, 82, false},
    kNote5{102, 198, true}, kNote10{98, 186, true}, kNote20{101, 186, true}, kNote50{101, 184, true},
    kNote100{102, 182, true};

struct FillCase {
    const char* name;
    std::vector<Piece> pieces;
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, NoPieceCoversAnotherWhileThereIsRoom)
{
    std::vector<ClientRect> occupied{kButton, kMemo};
    for (const Piece& piece : GetParam().pieces) {
        const ClientPoint p = keyboardDropPlace(kHand, piece.width, piece.height, piece.schein, occupied);
        const ClientRect placed{p.x, p.y, piece.width, piece.height};
        EXPECT_GE(p.x, kHand.left);
        EXPECT_GE(p.y, kHand.top);
        EXPECT_LE(p.x + piece.width, kHand.left + kHand.width);
        EXPECT_LE(p.y + piece.height, kHand.top + kHand.height);
        for (const ClientRect& other : occupied)
            EXPECT_EQ(overlapArea(placed, other), 0)
                << piece.width << "x" << piece.height << " at " << p.x << "," << p.y;
        occupied.push_back(placed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FillTest,
    ::testing::Values(
        // Every coin once, then three notes, counted up from the smallest.
        FillCase{"CoinsThenNotes",
                 {kCoin1, kCoin2, kCoin5, kCoin10, kCoin20, kCoin50, kEuro1, kEuro2, kNote5, kNote10, kNote20}},
        // The same, the largest first.
        FillCase{"NotesThenCoins",
                 {kNote20, kNote10, kNote5, kEuro2, kEuro1, kCoin50, kCoin20, kCoin10, kCoin5, kCoin2, kCoin1}},
        // 85,38 €, counted up: five coins, then four notes.
        FillCase{"FourNotesAfterFiveCoins",
                 {kCoin1, kCoin2, kCoin5, kCoin10, kCoin20, kNote5, kNote10, kNote20, kNote50}},
        // 185,33 €, notes first: five of them, the 100-euro note last, above the check button.
        FillCase{"FiveNotesThenCoins",
                 {kNote5, kNote10, kNote20, kNote50, kNote100, kCoin20, kCoin10, kCoin2, kCoin1}},
        // The same coin many times.
        FillCase{"TwelveTwoEuroCoins",
                 {kEuro2, kEuro2, kEuro2, kEuro2, kEuro2, kEuro2, kEuro2, kEuro2, kEuro2, kEuro2, kEuro2, kEuro2}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

} // namespace
