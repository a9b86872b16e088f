// Guards the kinds of an exercise read from its amounts and the change's fewest pieces, and what a hand shows.

#include "lernhilfe/exercisekinds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

using quobel::Cents;
using quobel::ExerciseKind;
using quobel::KindSet;

namespace {

// Checks three plain mappings, mostly from tables: bill and payment in cents to the kinds of the
// exercise, kinds to their texts, keys and bits and back again, and a verdict with the pieces in
// hand to a finding. No random draws or shared state are involved, so each row stands alone. The
// short names below keep the table rows readable.
constexpr auto kCrosses = ExerciseKind::CrossesEuro;
constexpr auto kNoteAndCoins = ExerciseKind::NoteAndCoins;
constexpr auto kTwo = ExerciseKind::TwoPieces;
constexpr auto kTwice = ExerciseKind::SameCoinTwice;
constexpr auto kFiveOrZero = ExerciseKind::FiveOrZeroCents;

struct KindCase {
    Cents due;
    Cents given;
    // The complete set: a kind left out here must be absent from the result, not just go
    // unchecked.
    KindSet kinds;
    const char* why;
};

std::ostream& operator<<(std::ostream& os, const KindCase& c)
{
    return os << c.due << " → " << c.given << " (" << c.why << ")";
}

class KindsOfExercise : public testing::TestWithParam<KindCase> {};

TEST_P(KindsOfExercise, FollowFromTheAmountsAndTheFewestPieces)
{
    const KindCase& c = GetParam();
    const KindSet kinds = quobel::kindsOf(c.due, c.given);
    // Comparing kind by kind rather than set by set lets a failure name the kind that is wrong.
    for (ExerciseKind k : quobel::kAllExerciseKinds)
        EXPECT_EQ(kinds.has(k), c.kinds.has(k)) << quobel::kindText(k);
}

// The cents given decide whether the change goes over a full euro: 12,37 € does with 15,07 €, but
// not with 15 € or 15,37 €. Prices ending in 5 or 0 depend on the bill alone, so that kind remains
// when the payment is exact or too small and there is no change to read other kinds from. The last
// row shows that an exercise may have no kind at all.
INSTANTIATE_TEST_SUITE_P(
    Table, KindsOfExercise,
    testing::Values(
        KindCase{980, 1050, {kCrosses, kTwo, kFiveOrZero}, "0,70 over 10,00: 50 + 20 Cent"},
        KindCase{1237, 1500, {kTwo}, "whole euros given only fill up to 13 €: 2 € + 50 + 10 + 2 + 1 Cent"},
        KindCase{1237, 1507, {kCrosses, kTwo}, "2,70 over 13,00: 2 € + 50 + 20 Cent"},
        KindCase{1237, 1537, {kTwo}, "the cents given match the bill's: 3 € = 2 € + 1 €"},
        KindCase{520, 1020, {kFiveOrZero}, "a 5 € note alone"},
        KindCase{785, 2005, {kCrosses, kNoteAndCoins, kTwo, kFiveOrZero}, "12,20 = 10 € + 2 € + 20 Cent"},
        KindCase{56, 100, {kTwo, kTwice}, "0,44 = 2 × 20 + 2 × 2 Cent"},
        KindCase{101, 200, {kTwo, kTwice}, "0,99 = 50 + 2 × 20 + 5 + 2 × 2 Cent"},
        KindCase{300, 500, {kTwo, kFiveOrZero}, "a 2 € coin"},
        KindCase{400, 500, {kFiveOrZero}, "a 1 € coin"},
        KindCase{1000, 1000, {kFiveOrZero}, "paid exactly: no change"},
        KindCase{150, 140, {kFiveOrZero}, "a payment short of the bill has no change"},
        KindCase{613, 1000, {kTwo}, "3,87 = 2 + 1 € + 50 + 20 + 10 + 5 + 2 Cent"},
        KindCase{4310, 10000, {kNoteAndCoins, kTwo, kTwice, kFiveOrZero}, "56,90 = 50 + 5 € + 1 € + 50 + 2 × 20 Cent"},
        KindCase{9700, 50000, {kNoteAndCoins, kTwo, kFiveOrZero}, "403 € = 2 × 200 € + 2 € + 1 €: notes twice, not coins"},
        KindCase{5, 10, {kFiveOrZero}, "a 5 Cent coin"},
        KindCase{3, 7, {kTwo, kTwice}, "4 Cent = 2 × 2 Cent"},
        KindCase{134, 200, {}, "0,66 = 50 + 10 + 5 + 1 Cent"}));

TEST(KindTexts, AreGermanSentencesOfTheirOwnWithAKeyThatReadsBack)
{
    // Sets drop duplicates, so a size equal to the number of kinds proves below that no two kinds
    // share a text or a key.
    std::set<std::string> texts;
    std::set<std::string> keys;
    for (ExerciseKind k : quobel::kAllExerciseKinds) {
        const std::string text = quobel::kindText(k);
        EXPECT_FALSE(text.empty());
        texts.insert(text);
        keys.insert(quobel::kindKey(k));
        EXPECT_EQ(quobel::kindOfKey(quobel::kindKey(k)), k);
    }
    EXPECT_EQ(texts.size(), quobel::kExerciseKinds);
    EXPECT_EQ(keys.size(), quobel::kExerciseKinds);
    EXPECT_EQ(quobel::kindText(kCrosses), "Rückgeld über einen vollen Euro");
    // An unknown key gives an empty result rather than some default kind.
    EXPECT_FALSE(quobel::kindOfKey("unbekannt"));
    // The kinds are passed in reverse, yet the texts come back in the order of the kinds: a set
    // does not remember how it was written.
    EXPECT_EQ(quobel::kindTexts({kTwice, kCrosses}),
              (std::vector<std::string>{"Rückgeld über einen vollen Euro", "Rückgeld mit zweimal der gleichen Münze"}));
}

TEST(KindSetBits, KeepTheKindsAndDropUnknownBits)
{
    const KindSet set{kNoteAndCoins, kFiveOrZero};
    EXPECT_EQ(KindSet::fromBits(set.bits()), set);
    // The five kinds take up the low five bits, so of 0xff only 0x1f remains. Bits that mean no
    // kind must not survive, or two sets with the same kinds could compare unequal.
    EXPECT_EQ(KindSet::fromBits(0xff).bits(), 0x1f);
    EXPECT_TRUE(KindSet{}.empty());
}

struct HandCase {
    quobel::Verdict verdict;
    // Names of piece images: the part after the underscore gives the piece, and the number before
    // it tells two equal pieces apart.
    std::vector<std::string> names;
    quobel::HandFinding finding;
};

class HandFindings : public testing::TestWithParam<HandCase> {};

TEST_P(HandFindings, TellFewestPiecesFromMore)
{
    const HandCase& c = GetParam();
    EXPECT_EQ(quobel::handFinding(c.verdict, quobel::piecesOfNames(c.names)), c.finding);
}

// No amount due is passed in. With a right verdict the hand's own value is the change, so two 10
// Cent pieces are more than the one 20 Cent piece needed, while two 20 Cent pieces are already the
// fewest for 40 cents. The last row has an empty hand.
INSTANTIATE_TEST_SUITE_P(
    Table, HandFindings,
    testing::Values(HandCase{quobel::Verdict::Right, {"img0_20C"}, quobel::HandFinding::Fewest},
                    HandCase{quobel::Verdict::Right, {"img0_10C", "img1_10C"}, quobel::HandFinding::MorePieces},
                    HandCase{quobel::Verdict::Right, {"img0_20C", "img1_20C"}, quobel::HandFinding::Fewest},
                    HandCase{quobel::Verdict::TooMuch, {"img0_1E"}, quobel::HandFinding::TooMuch},
                    HandCase{quobel::Verdict::TooLittle, {}, quobel::HandFinding::TooLittle}));

} // namespace
