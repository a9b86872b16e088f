// Guards the words for amounts that reading aloud says: as a cashier says them, never digits
// after a comma.

#include "vorlesen/amountwords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds three functions against tables of expected German text: amountInWords for cents,
// numberInWords for whole numbers and spokenText for whole sentences. Every table row runs as a
// test of its own, so a wrong row does not hide the others. Where the first table has samples, a
// loop goes through each amount from one cent to a thousand euros and looks for digits and commas.
// The tests share no state and need no order.
struct WordsCase {
    long long cents;
    const char* words;
};

// Empty on purpose: it carries the parameter type and the suite name by which TEST_P and its table
// find each other.
class AmountInWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWordsTest, SaysTheAmountAsACashierDoes)
{
    // The left side is a std::string, so the characters are compared, not the pointers. Cents
    // after euros go without their unit: 345 gives "drei Euro fünfundvierzig", while 45 alone
    // gives "fünfundvierzig Cent".
    EXPECT_EQ(quobel::amountInWords(GetParam().cents), GetParam().words);
}

// From one cent to a thousand euros: cents alone, whole euros, euros with cents, and the
// numbers whose words join in the German way.
INSTANTIATE_TEST_SUITE_P(
    Table, AmountInWordsTest,
    testing::Values(WordsCase{0, "null Euro"}, WordsCase{1, "ein Cent"}, WordsCase{2, "zwei Cent"},
                    WordsCase{5, "fünf Cent"}, WordsCase{10, "zehn Cent"}, WordsCase{11, "elf Cent"},
                    WordsCase{12, "zwölf Cent"}, WordsCase{16, "sechzehn Cent"}, WordsCase{17, "siebzehn Cent"},
                    WordsCase{20, "zwanzig Cent"}, WordsCase{21, "einundzwanzig Cent"},
                    WordsCase{30, "dreißig Cent"}, WordsCase{45, "fünfundvierzig Cent"},
                    WordsCase{50, "fünfzig Cent"}, WordsCase{66, "sechsundsechzig Cent"},
                    WordsCase{77, "siebenundsiebzig Cent"}, WordsCase{99, "neunundneunzig Cent"},
                    WordsCase{100, "ein Euro"}, WordsCase{101, "ein Euro eins"}, WordsCase{110, "ein Euro zehn"},
                    WordsCase{150, "ein Euro fünfzig"}, WordsCase{200, "zwei Euro"},
                    WordsCase{345, "drei Euro fünfundvierzig"}, WordsCase{500, "fünf Euro"},
                    WordsCase{705, "sieben Euro fünf"}, WordsCase{1000, "zehn Euro"},
                    WordsCase{1001, "zehn Euro eins"}, WordsCase{1999, "neunzehn Euro neunundneunzig"},
                    WordsCase{2100, "einundzwanzig Euro"}, WordsCase{6680, "sechsundsechzig Euro achtzig"},
                    WordsCase{10000, "hundert Euro"}, WordsCase{10100, "hundertein Euro"},
                    WordsCase{10500, "hundertfünf Euro"}, WordsCase{11100, "hundertelf Euro"},
                    WordsCase{12101, "hunderteinundzwanzig Euro eins"}, WordsCase{20000, "zweihundert Euro"},
                    WordsCase{35050, "dreihundertfünfzig Euro fünfzig"},
                    WordsCase{97560, "neunhundertfünfundsiebzig Euro sechzig"},
                    WordsCase{99999, "neunhundertneunundneunzig Euro neunundneunzig"},
                    WordsCase{100000, "tausend Euro"}, WordsCase{100001, "tausend Euro eins"},
                    WordsCase{150000, "tausendfünfhundert Euro"}, WordsCase{200000, "zweitausend Euro"}));

struct NumberCase {
    int n;
    const char* words;
};

class NumberInWordsTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberInWordsTest, CountsAsGermanDoes)
{
    EXPECT_EQ(quobel::numberInWords(GetParam().n), GetParam().words);
}

// A one at the end is "eins", as in "hunderteins" for 101, but "ein" before another word, as in
// "hunderteintausend" for 101000. The last row is the largest number accepted; one more is refused
// in the test of the range below.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberInWordsTest,
    testing::Values(NumberCase{0, "null"}, NumberCase{1, "eins"}, NumberCase{31, "einunddreißig"},
                    NumberCase{100, "hundert"}, NumberCase{101, "hunderteins"}, NumberCase{1000, "tausend"},
                    NumberCase{1001, "tausendeins"}, NumberCase{21000, "einundzwanzigtausend"},
                    NumberCase{101000, "hunderteintausend"}, NumberCase{999999,
                    "neunhundertneunundneunzigtausendneunhundertneunundneunzig"}));

TEST(AmountInWordsTest, NoDigitsAndNoCommaForAnyAmountUpToAThousandEuros)
{
    // ASSERT ends the loop at the first bad amount instead of reporting up to 100000 of them; the
    // amount is printed with the failure.
    for (long long cents = 1; cents <= 100000; ++cents) {
        const std::string words = quobel::amountInWords(cents);
        // This looks for any one of these characters, the next check for the whole word "Komma",
        // which would be a comma read out.
        ASSERT_EQ(words.find_first_of("0123456789,"), std::string::npos) << cents << ": " << words;
        ASSERT_EQ(words.find("Komma"), std::string::npos) << cents;
        // The last condition lets through amounts with odd cents, since 345 rightly ends in
        // neither unit. The ending is thus required of whole euros, such as 500; for the rest the
        // table holds the wording.
        ASSERT_TRUE(words.ends_with(" Euro") || words.ends_with(" Cent") || cents % 100 != 0) << cents << ": " << words;
    }
}

TEST(AmountInWordsTest, OutOfRangeIsRefused)
{
    // The first values outside the range: just below zero for amounts, just above 999999 for
    // numbers.
    EXPECT_THROW(quobel::amountInWords(-1), std::out_of_range);
    EXPECT_THROW(quobel::numberInWords(1000000), std::out_of_range);
}

// A sentence as it is written and as it is to be spoken. Whatever is not converted must come back
// unchanged, down to the double space after "stimmt!".
struct SpokenCase {
    const char* written;
    const char* spoken;
};

class SpokenTextTest : public testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenTextTest, AmountsInWordsCapitalsInSmallLetters)
{
    EXPECT_EQ(quobel::spokenText(GetParam().written), GetParam().spoken);
}

// Digits turn into words where a € sign follows: "7,5 €" is 750 cents, so "sieben Euro fünfzig",
// and "0,5 €" is "fünfzig Cent". Numbers without the sign, as in "5-Euro-Schein", "2 mal" or "20
// Cent", keep their digits. "12,345 €" with three decimals and "1234567 €" stay as written. Words
// in capitals become small, "ZU VIEL" to "zu viel", while ordinary nouns keep their first capital.
INSTANTIATE_TEST_SUITE_P(
    Table, SpokenTextTest,
    testing::Values(
        SpokenCase{"Neue Übung. Kunde muss zahlen: 3,45 €. Der Kunde gibt dir: 5 €.",
                   "Neue Übung. Kunde muss zahlen: drei Euro fünfundvierzig. Der Kunde gibt dir: fünf Euro."},
        SpokenCase{"5-Euro-Schein dazu. In deiner Kassierer-Hand liegen: 7,5 €",
                   "5-Euro-Schein dazu. In deiner Kassierer-Hand liegen: sieben Euro fünfzig"},
        SpokenCase{"Rückgeld ist FALSCH! 0,5 € zu viel!", "Rückgeld ist falsch! fünfzig Cent zu viel!"},
        SpokenCase{"Rückgeld ist FALSCH! 1000 € zu wenig!", "Rückgeld ist falsch! tausend Euro zu wenig!"},
        SpokenCase{"Dabei 2 mal ZU VIEL und 1 mal ZU WENIG dem Kunden gegeben!",
                   "Dabei 2 mal zu viel und 1 mal zu wenig dem Kunden gegeben!"},
        SpokenCase{"Lege 1 × 20 Cent dazu.", "Lege 1 × 20 Cent dazu."},
        SpokenCase{"Neues Level: Beträge bis 50 €.", "Neues Level: Beträge bis fünfzig Euro."},
        SpokenCase{"Sehr gut! das Rückgeld stimmt!  Eine neue Übung machen?",
                   "Sehr gut! das Rückgeld stimmt!  Eine neue Übung machen?"},
        SpokenCase{"Es fehlen noch 0,01 €.", "Es fehlen noch ein Cent."},
        SpokenCase{"12,345 € und 1234567 € bleiben", "12,345 € und 1234567 € bleiben"},
        SpokenCase{"Plus 20 Cent, macht 10 €", "Plus 20 Cent, macht zehn Euro"}));

} // namespace
