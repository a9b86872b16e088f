// Guards the denomination table, the tags, the hand total's arithmetic and the naming of hand pictures.

#include "money/denominations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace quobel;

namespace {

// The tray as a learner knows it: control name and value in whole cents.
struct TrayPiece {
    const char* bild;
    int cents;
};

class DenominationRow : public ::testing::TestWithParam<std::pair<std::size_t, TrayPiece>> {};

TEST_P(DenominationRow, ValueKindAndTagFollowFromTheCents)
{
    const auto& [row, piece] = GetParam();
    const Geldstueck& g = Geldstuecke[row];
    EXPECT_EQ(g.Bild, piece.bild);
    // The number nearest the decimal value: whole cents divided by 100 in extended precision.
    EXPECT_EQ(g.Wert, static_cast<long double>(piece.cents) / 100.0L);
    EXPECT_EQ(g.Schein, piece.cents >= 500);
    std::string tag(1, '_');
    tag += piece.cents < 100 ? std::to_string(piece.cents) + "C" : std::to_string(piece.cents / 100) + "E";
    EXPECT_EQ(g.Kennung, tag);
    EXPECT_EQ(rowOfTrayPicture(piece.bild), row);
}

INSTANTIATE_TEST_SUITE_P(
    Tray, DenominationRow,
    ::testing::Values(std::pair<std::size_t, TrayPiece>{0, {"Cent1", 1}}, std::pair<std::size_t, TrayPiece>{1, {"Cent2", 2}},
                      std::pair<std::size_t, TrayPiece>{2, {"Cent5", 5}}, std::pair<std::size_t, TrayPiece>{3, {"Cent10", 10}},
                      std::pair<std::size_t, TrayPiece>{4, {"Cent20", 20}}, std::pair<std::size_t, TrayPiece>{5, {"Cent50", 50}},
                      std::pair<std::size_t, TrayPiece>{6, {"Euro1", 100}}, std::pair<std::size_t, TrayPiece>{7, {"Euro2", 200}},
                      std::pair<std::size_t, TrayPiece>{8, {"Euro5", 500}}, std::pair<std::size_t, TrayPiece>{9, {"Euro10", 1000}},
                      std::pair<std::size_t, TrayPiece>{10, {"Euro20", 2000}},
                      std::pair<std::size_t, TrayPiece>{11, {"Euro50", 5000}},
                      std::pair<std::size_t, TrayPiece>{12, {"Euro100", 10000}},
                      std::pair<std::size_t, TrayPiece>{13, {"Euro200", 20000}},
                      std::pair<std::size_t, TrayPiece>{14, {"Euro500", 50000}}));

TEST(Denominations, NoTagBeginsAnother)
{
    for (const Geldstueck& a : Geldstuecke)
        for (const Geldstueck& b : Geldstuecke)
            if (&a != &b) {
                EXPECT_FALSE(b.Kennung.substr(1).starts_with(a.Kennung.substr(1))) << a.Kennung << " in " << b.Kennung;
            }
}

TEST(Denominations, UnknownTrayPictureHasNoRow)
{
    EXPECT_FALSE(rowOfTrayPicture("Hand").has_value());
    EXPECT_FALSE(rowOfTrayPicture("cent1").has_value());
}

TEST(HandTotal, TenDimesStayJustBelowOneEuro)
{
    const long double dime = Geldstuecke[*rowOfTrayPicture("Cent10")].Wert;
    double total = 0;
    for (int press = 1; press <= 10; ++press) {
        total = addPiece(total, dime);
        if (press == 4) {
            EXPECT_EQ(total, std::nextafter(0.4, 0.0));
        }
    }
    EXPECT_EQ(total, std::nextafter(1.0, 0.0));
}

TEST(HandTotal, WholeValuesAddExactly)
{
    double total = 0;
    for (const Geldstueck& g : Geldstuecke)
        if (g.Wert >= 0.5L)
            total = addPiece(total, g.Wert);
    EXPECT_EQ(total, 888.5);
}

struct Removal {
    const char* name;
    double before;
    double after;
};

class RemovalByName : public ::testing::TestWithParam<Removal> {};

TEST_P(RemovalByName, SubtractsTheTaggedValueOnly)
{
    const Removal& c = GetParam();
    EXPECT_EQ(subtractPieceNamed(c.before, c.name), c.after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, RemovalByName,
    ::testing::Values(Removal{"img3_50C", 2.5, 2.0},
                      // "1C" must not be read as the start of "10C", nor "10E" of "100E".
                      Removal{"img0_1C", 1.0, 0.99}, Removal{"img4_10C", 1.0, 0.9}, Removal{"img7_10E", 110.0, 100.0},
                      Removal{"img8_100E", 110.0, 10.0}, Removal{"img9_500E", 600.0, 100.0},
                      // Only what follows the first "_" counts.
                      Removal{"img_5E", 7.0, 2.0}, Removal{"img1_x_5E", 7.0, 7.0},
                      // A name without a tag takes nothing out.
                      Removal{"img12", 7.0, 7.0}, Removal{"", 7.0, 7.0}));

// Removals whose result tells extended from double arithmetic: the hand total minus the
// piece's value in extended precision, stored once as a double.
class RemovalInExtendedPrecision : public ::testing::TestWithParam<Removal> {};

TEST_P(RemovalInExtendedPrecision, DiffersFromDoubleArithmetic)
{
    const Removal& c = GetParam();
    EXPECT_EQ(subtractPieceNamed(c.before, c.name), c.after) << c.name;
    // The case would not catch a removal done in doubles.
    const double inDoubles = c.before - static_cast<double>(*valueOfName(c.name));
    EXPECT_NE(inDoubles, c.after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, RemovalInExtendedPrecision,
    ::testing::Values(
        // One cent in the hand, taken out again: what the double 0.01 holds beyond the extended
        // 0.01 is left, where doubles give 0.
        Removal{"img0_1C", 0.01, 2.0837010502455788e-19},
        // Three cents less one: exactly the double nearest 0.02, where doubles fall one step short.
        Removal{"img2_1C", 0.03, 0.02},
        // Seven cents less two: one step above the double nearest 0.05.
        Removal{"img6_2C", 0.07, 0.05000000000000001}));

TEST(HandTotal, ValueOfName)
{
    EXPECT_EQ(valueOfName("img2_5C"), 0.05L);
    EXPECT_EQ(valueOfName("img13_200E"), 200.0L);
    EXPECT_FALSE(valueOfName("Hand").has_value());
}

TEST(HandPictureNames, NumbersRunOnFromZero)
{
    HandPictureName n{0, ""};
    const char* tags[] = {"_1C", "_2E", "_5C", "_500E"};
    const char* expected[] = {"img0_1C", "img1_2E", "img2_5C", "img3_500E"};
    for (int i = 0; i < 4; ++i) {
        n = nextHandPictureName(n.BildNummer, n.BildName, tags[i]);
        EXPECT_EQ(n.BildName, expected[i]);
        EXPECT_EQ(n.BildNummer, i);
    }
}

TEST(HandPictureNames, ANewWindowStartsAtZeroAgainWhileTheLastNameLives)
{
    // The number goes back to 0 with a new main window; the last name is kept for the run.
    const HandPictureName n = nextHandPictureName(0, "img7_5C", "_20E");
    EXPECT_EQ(n.BildName, "img0_20E");
    EXPECT_EQ(n.BildNummer, 0);
}

} // namespace
