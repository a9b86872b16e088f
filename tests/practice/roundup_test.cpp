// Guards the customer who rounds up: payments a customer could hand with real pieces, change never negative and as round as promised.

#include "lernhilfe/roundup.h"

#include "exercise/amount.h"
#include "exercise/levels.h"
#include "lernhilfe/adaptivepractice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using quobel::Cents;
using quobel::RoundChange;
using quobel::RoundedPayment;

namespace {

// Checks how a customer adds a few coins to a payment so that the change comes out rounder. The
// candidate payments are compared with a table first, then their rules are recomputed from the
// pieces for thousands of generated exercises, and finally the chooser is run with rounding
// switched on. A Way holds the two fields of a candidate that the table compares, and its
// defaulted equality is what lets whole vectors be compared.
struct Way {
    Cents given;
    RoundChange promise;
    bool operator==(const Way&) const = default;
};

struct RoundCase {
    Cents due;
    Cents plainGiven;
    // The order counts, since vectors are compared element by element. An empty list means that
    // the customer has no sensible way to round up.
    std::vector<Way> ways;
    const char* why;
};

std::ostream& operator<<(std::ostream& os, const RoundCase& c)
{
    return os << c.due << " paid with " << c.plainGiven << " (" << c.why << ")";
}

class RoundedPayments : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundedPayments, AreTheWaysCustomersRoundUp)
{
    const RoundCase& c = GetParam();
    // Only the amount and the promise are copied over. The pieces handed and added are left to the
    // test over all levels.
    std::vector<Way> ways;
    for (const RoundedPayment& p : quobel::roundedPayments(c.due, c.plainGiven))
        ways.push_back({p.given, p.promise});
    EXPECT_EQ(ways, c.ways);
}

constexpr auto kTens = RoundChange::TensOfCents;
constexpr auto kFifty = RoundChange::FiftyCents;
constexpr auto kEuros = RoundChange::WholeEuros;
constexpr auto kNote = RoundChange::FiveEuros;

// Traced for 7,85 € paid with 20 €: 0,85 € on top brings 13 € back, 0,35 € brings 12,50 € and 0,05
// € brings 12,20 €, hence whole euros, fifty cents and tens of cents. The next three ways put the
// same coins on top of 50 €.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundedPayments,
    testing::Values(
        RoundCase{520, 1000, {{1020, kEuros}, {2020, kEuros}}, "5 € back for 10,20 €, or 15 € for 20,20 €"},
        RoundCase{785, 2000, {{2085, kEuros}, {2035, kFifty}, {2005, kTens}, {5085, kEuros}, {5035, kFifty}, {5005, kTens}},
                  "7,85 € paid with 20,05 € gives 12,20 € back"},
        RoundCase{1237, 1500, {{1537, kEuros}, {1507, kTens}, {2037, kEuros}, {2007, kTens}}, "12,37 € with 15,37 € or 15,07 €"},
        RoundCase{1237, 1537, {{1507, kTens}, {2037, kEuros}, {2007, kTens}}, "the plain payment is not offered again"},
        RoundCase{370, 500, {{570, kEuros}, {520, kFifty}, {1070, kEuros}, {1020, kFifty}}, "3,70 € paid with 5,20 € gives 1,50 €"},
        RoundCase{1200, 1500, {{2200, kNote}}, "17 € would bring the 5 € note back; 22 € brings a 10 € note"},
        RoundCase{1300, 1500, {}, "2 € or 7 € back: no single coin makes a note of it"},
        RoundCase{1000, 1000, {}, "paid exactly"},
        RoundCase{1000, 900, {}, "a payment short of the bill"},
        RoundCase{45, 100, {}, "1,45 € would bring the 1 € coin back; 1,05 € spares no piece"},
        RoundCase{999, 1000, {}, "0,99 takes more coins than a customer adds"},
        RoundCase{99937, 100000, {{100037, kEuros}, {100007, kTens}}, "no note above 1000 €"}));

// Every exercise of every level, with every way of rounding up that it allows.
TEST(EveryRoundedPayment, IsHandedWithRealPiecesAndRoundAsPromised)
{
    // Counts the candidates so that the test cannot pass by finding none. The check at the end
    // requires more than 10,000 of them.
    int ways = 0;
    for (const quobel::Level& level : quobel::kLevels) {
        quobel::Random random(2718u + static_cast<std::uint32_t>(level.number));
        for (int i = 0; i < 5000; ++i) {
            const quobel::Exercise ex = quobel::generateExercise(random, level.bound);
            const Cents due = quobel::toCents(ex.Rechnungsbetrag);
            const Cents plain = quobel::toCents(ex.KundeGibtBetrag);
            for (const RoundedPayment& p : quobel::roundedPayments(due, plain)) {
                ++ways;
                const Cents change = p.given - due;
                ASSERT_GT(change, 0) << due << " " << p.given;
                ASSERT_TRUE(quobel::isRound(change, p.promise)) << due << " " << p.given;
                ASSERT_EQ(p.handed.value(), p.given);
                ASSERT_NE(p.given, plain);
                // The customer's notes and euro coins, then a few coins on top.
                const Cents base = p.given - p.added.value();
                // What remains without the added coins must be whole euros, so all cents of the
                // payment come from those coins.
                ASSERT_EQ(base % 100, 0);
                // Integer division cuts the cents off: a plain payment of 1537 gives 1500. The
                // customer may start from a larger amount than the plain one but not from a
                // smaller one.
                ASSERT_GE(base, plain / 100 * 100);
                int coins = 0;
                for (std::size_t row = 0; row < quobel::kDenominations; ++row) {
                    // A note counts as 100 coins, so a single added note already breaks the limit
                    // of four below.
                    if (p.added.count[row] > 0)
                        coins += quobel::Geldstuecke[row].Schein ? 100 : p.added.count[row];
                }
                ASSERT_LE(coins, 4) << "no notes and at most four coins on top";
                // Nothing handed comes back, and the change takes fewer pieces than without the coins.
                const quobel::Pieces back = quobel::fewestPieces(change);
                // A denomination on both sides would mean getting back what was just handed over,
                // as with 17 € for a bill of 12 €, which returns the 5 € note.
                for (std::size_t row = 0; row < quobel::kDenominations; ++row)
                    ASSERT_FALSE(p.handed.count[row] > 0 && back.count[row] > 0) << due << " " << p.given;
                // For 7,85 € paid with 20 € the change of 12,15 € takes four pieces: 10 €, 2 €, 10
                // and 5 Cent. With 5 Cent on top it is 12,20 € and takes three.
                ASSERT_LT(back.total(), quobel::fewestPieces(base - due).total());
            }
        }
    }
    EXPECT_GT(ways, 10000);
}

TEST(AmountGiven, IsFramedAsTheGeneratorFramesIt)
{
    // The draw 0.205 lies in the middle of cent 20, so with 5 whole euros the bill is 5,20 €
    // whatever the rounding of the multiplication.
    quobel::Exercise ex = quobel::exerciseFromDraws({0.205, 5, 1});
    ASSERT_EQ(ex.RechnungsbetragText, "  5,20 €  ");
    const quobel::Exercise rounded = quobel::withAmountGiven(ex, 1020);
    EXPECT_EQ(rounded.KundeGibtBetragText, "  10,20 €  ");
    // Exact equality again: the amount must be the very double that 10.2 denotes, so it cannot be
    // built up from inexact parts.
    EXPECT_EQ(rounded.KundeGibtBetrag, 10.2);
    EXPECT_EQ(rounded.RechnungsbetragText, ex.RechnungsbetragText);
    EXPECT_EQ(quobel::withAmountGiven(ex, 1700).KundeGibtBetragText, "  17 €  ");
    EXPECT_EQ(quobel::withAmountGiven(ex, 2005).KundeGibtBetrag, 20.05);
    // A large amount with odd cents must survive the way to a double and back without losing a
    // cent.
    EXPECT_EQ(quobel::toCents(quobel::withAmountGiven(ex, 100037).KundeGibtBetrag), 100037);
}

TEST(CustomerWhoRoundsUp, RoundsSometimesAndKeepsThePromise)
{
    constexpr quobel::PracticeModes kRoundUp{false, true};
    quobel::Random trainer(3u);
    quobel::PracticeChooser chooser(4u);
    // Stays empty throughout: rounding up has to work without any history of the learner.
    const std::vector<quobel::CheckRecord> record;
    int rounded = 0;
    int couldRound = 0;
    for (int i = 0; i < 2000; ++i) {
        const quobel::PracticeExercise ex = chooser.next(trainer, 50, record, kRoundUp);
        const Cents due = quobel::toCents(ex.exercise.Rechnungsbetrag);
        const Cents given = quobel::toCents(ex.exercise.KundeGibtBetrag);
        ASSERT_GE(given, due);
        ASSERT_LE(ex.exercise.Rechnungsbetrag, 50);
        // The kinds must belong to the payment as rounded. With 12,37 €, going from 15 € to 15,07
        // € makes the change go over a full euro, so kinds read before rounding would be wrong.
        EXPECT_EQ(ex.kinds, quobel::kindsOf(due, given));
        if (ex.rounded) {
            ++rounded;
            EXPECT_TRUE(quobel::isRound(given - due, *ex.rounded)) << ex.exercise.KundeGibtBetragText;
            // Cuts off the two leading spaces before reading the amount back, which checks that
            // the text and the number still agree after rounding.
            EXPECT_EQ(quobel::readAmount(ex.exercise.KundeGibtBetragText.substr(2)), ex.exercise.KundeGibtBetrag);
        }
    }
    // The chooser does not tell which unrounded exercises could have been rounded, so their number
    // is estimated from a separate plain stream of the same length and bound.
    quobel::Random plain(4u);
    for (int i = 0; i < 2000; ++i) {
        const quobel::Exercise ex = quobel::generateExercise(plain, 50);
        couldRound += quobel::roundedPayments(quobel::toCents(ex.Rechnungsbetrag), quobel::toCents(ex.KundeGibtBetrag))
                          .empty() ? 0 : 1;
    }
    // About half of the exercises that allow it.
    EXPECT_GT(rounded, couldRound * 4 / 10);
    // The multiplication comes first because this is integer arithmetic: 6 / 10 alone would be 0.
    // If 1,500 exercises allowed rounding, between 600 and 900 would have to be rounded.
    EXPECT_LT(rounded, couldRound * 6 / 10);
}

} // namespace
