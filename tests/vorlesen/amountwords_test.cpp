// Guards the words for amounts and counts that reading aloud and a screen reader are given: as
// a cashier says them, never digits after a comma, and counts in the form of their noun.

#include "exercise/amountwords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The input is in whole cents, so 345 stands for 3,45 €. The words are the complete expected
// result, compared character for character, with spaces and umlauts.
struct WordsCase {
    long long cents;
    const char* words;
};

// The cases of the table run in a suite whose name begins with "Table/". The plain tests further
// down that use the same suite name do not use this fixture and get no parameter.
class AmountInWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWordsTest, SaysTheAmountAsACashierDoes)
{
    // Below one euro the noun is Cent, from one euro on the cents follow without a noun: 9 would
    // be cents alone, 109 is "ein Euro neun". A one before the noun is "ein", a one at the end is
    // "eins", so 101 gives "ein Euro eins" and 10100 gives "hundertein Euro". Zero is counted in
    // euros, not in cents.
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
                    WordsCase{100, "ein Euro"}, WordsCase{101, "ein Euro eins"}, WordsCase{109, "ein Euro neun"},
                    WordsCase{151, "ein Euro einundfünfzig"}, WordsCase{409, "vier Euro neun"}, WordsCase{110, "ein Euro zehn"},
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

// A number standing alone keeps the full "eins" at its end, unlike the euros of an amount: 101 is
// "hunderteins" here but "hundertein" before Euro.
TEST_P(NumberInWordsTest, CountsAsGermanDoes)
{
    EXPECT_EQ(quobel::numberInWords(GetParam().n), GetParam().words);
}

// Inside a number the one loses its s, as in "hunderteintausend" for 101000, and 100 and 1000
// carry no "ein" in front. The last case, 999999, is the largest number accepted; the next one is
// refused in OutOfRangeIsRefused.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberInWordsTest,
    testing::Values(NumberCase{0, "null"}, NumberCase{1, "eins"}, NumberCase{31, "einunddreißig"},
                    NumberCase{100, "hundert"}, NumberCase{101, "hunderteins"}, NumberCase{1000, "tausend"},
                    NumberCase{1001, "tausendeins"}, NumberCase{21000, "einundzwanzigtausend"},
                    NumberCase{101000, "hunderteintausend"}, NumberCase{999999,
                    "neunhundertneunundneunzigtausendneunhundertneunundneunzig"}));

TEST(AmountInWordsTest, NoDigitsAndNoCommaForAnyAmountUpToAThousandEuros)
{
    // Zero is left to the table. The assertions inside are ASSERTs, so the first bad amount ends
    // the loop instead of filling the report with up to a hundred thousand failures.
    for (long long cents = 1; cents <= 100000; ++cents) {
        const std::string words = quobel::amountInWords(cents);
        ASSERT_EQ(words.find_first_of("0123456789,"), std::string::npos) << cents << ": " << words;
        ASSERT_EQ(words.find("Komma"), std::string::npos) << cents;
        // The noun is demanded only where no cents are left over: 300 has to end in " Euro", while
        // 345 leaves 45 and may end in "fünfundvierzig". The space in the pattern demands
        // something in front of the noun.
        ASSERT_TRUE(words.ends_with(" Euro") || words.ends_with(" Cent") || cents % 100 != 0) << cents << ": " << words;
    }
}

TEST(AmountInWordsTest, OutOfRangeIsRefused)
{
    // Zero is the lowest amount accepted, so -1 is the first value below the range.
    EXPECT_THROW(quobel::amountInWords(-1), std::out_of_range);
    // One above the largest number in the table. Another type of exception, or none, fails the
    // test.
    EXPECT_THROW(quobel::numberInWords(1000000), std::out_of_range);
}

struct AccusativeCase {
    long long cents;
    const char* words;
};

class AmountInTheAccusativeTest : public testing::TestWithParam<AccusativeCase> {};

// "Der Kunde muss einen Euro einundfünfzig zahlen": only a one before the noun changes.
TEST_P(AmountInTheAccusativeTest, PaidAmountsBendTheOne)
{
    // The calls without a second argument expect the nominative, so the same 151 cents give "ein
    // Euro einundfünfzig" there and "einen Euro einundfünfzig" here.
    EXPECT_EQ(quobel::amountInWords(GetParam().cents, quobel::GrammaticalCase::Accusative), GetParam().words);
}

// The change applies when the number before the noun is exactly one. In 2100 and 10100 the one is
// part of a longer number and stays, and in 101 the "eins" of the cents stays too, since no noun
// follows it.
INSTANTIATE_TEST_SUITE_P(
    Table, AmountInTheAccusativeTest,
    testing::Values(AccusativeCase{1, "einen Cent"}, AccusativeCase{100, "einen Euro"},
                    AccusativeCase{151, "einen Euro einundfünfzig"}, AccusativeCase{101, "einen Euro eins"},
                    AccusativeCase{2100, "einundzwanzig Euro"}, AccusativeCase{10100, "hundertein Euro"},
                    AccusativeCase{345, "drei Euro fünfundvierzig"}, AccusativeCase{21, "einundzwanzig Cent"}));

struct CashierCase {
    long long cents;
    const char* said;
};

class CashierAmountTest : public testing::TestWithParam<CashierCase> {};

TEST_P(CashierAmountTest, EurosThenCentsInDigits)
{
    // The cents are written without a leading zero: 409 splits into 4 and 9 and gives "4 Euro 9",
    // not "4 Euro 09". Only a lone one before its noun becomes a word, so 2101 is "21 Euro 1" and
    // 105 is "ein Euro 5". Zero again counts as euros.
    EXPECT_EQ(quobel::cashierAmount(GetParam().cents), GetParam().said);
}

// A one alone in words: a speech engine reads "1 Euro" as "eins Euro".
INSTANTIATE_TEST_SUITE_P(
    Table, CashierAmountTest,
    testing::Values(CashierCase{0, "0 Euro"}, CashierCase{1, "ein Cent"}, CashierCase{9, "9 Cent"},
                    CashierCase{41, "41 Cent"}, CashierCase{100, "ein Euro"}, CashierCase{105, "ein Euro 5"},
                    CashierCase{120, "ein Euro 20"}, CashierCase{220, "2 Euro 20"}, CashierCase{409, "4 Euro 9"},
                    CashierCase{900, "9 Euro"}, CashierCase{2101, "21 Euro 1"}, CashierCase{10500, "105 Euro"},
                    CashierCase{100000, "1000 Euro"}, CashierCase{99999999, "999999 Euro 99"}));

// Gender and case are those of the noun that the count stands before; the noun itself is not part
// of the result.
struct CountCase {
    int n;
    quobel::Gender gender;
    quobel::GrammaticalCase grammaticalCase;
    const char* words;
};

class CountInWordsTest : public testing::TestWithParam<CountCase> {};

TEST_P(CountInWordsTest, BendsAsAnArticleForOne)
{
    EXPECT_EQ(quobel::countInWords(GetParam().n, GetParam().gender, GetParam().grammaticalCase), GetParam().words);
}

using quobel::Gender;
using quobel::GrammaticalCase;
// Gender and case show only for a count of one, and between the two cases only the masculine
// differs, "ein" and "einen". The 21 and 101 guard against bending a one inside a longer number:
// 101 stays "hundertein" even in the masculine accusative, and lacks the s it has in
// numberInWords().
INSTANTIATE_TEST_SUITE_P(
    Table, CountInWordsTest,
    testing::Values(CountCase{1, Gender::Feminine, GrammaticalCase::Nominative, "eine"},          // Übung
                    CountCase{1, Gender::Feminine, GrammaticalCase::Accusative, "eine"},
                    CountCase{1, Gender::Neuter, GrammaticalCase::Nominative, "ein"},             // Stück
                    CountCase{1, Gender::Neuter, GrammaticalCase::Accusative, "ein"},
                    CountCase{1, Gender::Masculine, GrammaticalCase::Nominative, "ein"},          // Schein
                    CountCase{1, Gender::Masculine, GrammaticalCase::Accusative, "einen"},
                    CountCase{2, Gender::Feminine, GrammaticalCase::Nominative, "zwei"},
                    CountCase{21, Gender::Feminine, GrammaticalCase::Nominative, "einundzwanzig"},
                    CountCase{101, Gender::Masculine, GrammaticalCase::Accusative, "hundertein"}));

TEST(TimesInWordsTest, HowOften)
{
    // The one drops its s before "mal", so this is not simply numberInWords() with an ending.
    EXPECT_EQ(quobel::timesInWords(1), "einmal");
    EXPECT_EQ(quobel::timesInWords(2), "zweimal");
    EXPECT_EQ(quobel::timesInWords(21), "einundzwanzigmal");
    EXPECT_EQ(quobel::timesInWords(100), "hundertmal");
}

// Shared by the two text tests below; what is expected in the second field depends on the function
// under test, spokenText() or screenReaderText().
struct SpokenCase {
    const char* written;
    const char* spoken;
};

class SpokenTextTest : public testing::TestWithParam<SpokenCase> {};

// Whole sentences are given, so that a case also shows what has to stay untouched around the
// amount, such as punctuation and double spaces.
TEST_P(SpokenTextTest, AmountsInWordsCapitalsInSmallLetters)
{
    EXPECT_EQ(quobel::spokenText(GetParam().written), GetParam().spoken);
}

// The sentence decides the form: "muss 1,51 € zahlen" takes "einen Euro", while the same amount
// after "zahlen:" takes "ein Euro". A single decimal counts tens of cents, so 0,5 € is fifty
// cents. A piece's name keeps its capital, as in "Fünf-Euro-Schein", and a count bends with its
// noun, "eine Übung" but "ein Stück". Text that does not qualify stays as written: three decimals,
// seven digits before the sign, or a digit joined to a word as in "Level1".
INSTANTIATE_TEST_SUITE_P(
    Table, SpokenTextTest,
    testing::Values(
        SpokenCase{"Neue Übung. Kunde muss zahlen: 3,45 €. Der Kunde gibt dir: 5 €.",
                   "Neue Übung. Kunde muss zahlen: drei Euro fünfundvierzig. Der Kunde gibt dir: fünf Euro."},
        SpokenCase{"5-Euro-Schein dazu. In deiner Kassierer-Hand liegen: 7,5 €",
                   "Fünf-Euro-Schein dazu. In deiner Kassierer-Hand liegen: sieben Euro fünfzig"},
        SpokenCase{"1-Euro-Münze heraus.", "Ein-Euro-Münze heraus."},
        SpokenCase{"50-Cent-Münze und 100-Euro-Schein", "Fünfzig-Cent-Münze und Hundert-Euro-Schein"},
        SpokenCase{"Lege 1 1-Euro-Münze und 1 5-Euro-Schein dazu.",
                   "Lege eine Ein-Euro-Münze und ein Fünf-Euro-Schein dazu."},
        SpokenCase{"Du hast 1 Übung gemacht.", "Du hast eine Übung gemacht."},
        SpokenCase{"Du hast 21 Übungen gemacht.", "Du hast einundzwanzig Übungen gemacht."},
        SpokenCase{"1 Stück", "ein Stück"},
        SpokenCase{"Vorlesen ist an. Der Kunde muss 1,51 € zahlen und gibt dir 1 €.",
                   "Vorlesen ist an. Der Kunde muss einen Euro einundfünfzig zahlen und gibt dir einen Euro."},
        SpokenCase{"Kunde muss zahlen: 1,51 €.", "Kunde muss zahlen: ein Euro einundfünfzig."},
        SpokenCase{"Lege 1 mal 10 Cent dazu.", "Lege einmal zehn Cent dazu."},
        SpokenCase{"Das Level1 bleibt.", "Das Level1 bleibt."},
        SpokenCase{"Rückgeld ist FALSCH! 0,5 € zu viel!", "Rückgeld ist falsch! fünfzig Cent zu viel!"},
        SpokenCase{"Rückgeld ist FALSCH! 1000 € zu wenig!", "Rückgeld ist falsch! tausend Euro zu wenig!"},
        SpokenCase{"Dabei 2 mal ZU VIEL und 1 mal ZU WENIG dem Kunden gegeben!",
                   "Dabei zweimal zu viel und einmal zu wenig dem Kunden gegeben!"},
        SpokenCase{"Lege 1 × 20 Cent dazu.", "Lege einmal zwanzig Cent dazu."},
        SpokenCase{"1 × 1 Cent", "einmal ein Cent"},
        SpokenCase{"Neues Level: Beträge bis 50 €.", "Neues Level: Beträge bis fünfzig Euro."},
        SpokenCase{"Sehr gut! das Rückgeld stimmt!  Eine neue Übung machen?",
                   "Sehr gut! das Rückgeld stimmt!  Eine neue Übung machen?"},
        SpokenCase{"Es fehlen noch 0,01 €.", "Es fehlen noch ein Cent."},
        SpokenCase{"12,345 € und 1234567 € bleiben", "12,345 € und 1234567 € bleiben"},
        SpokenCase{"Plus 20 Cent, macht 10 €", "Plus zwanzig Cent, macht zehn Euro"}));

// A fixture of its own, although the case type is the same, so that each table runs against its
// own function.
class ScreenReaderTextTest : public testing::TestWithParam<SpokenCase> {};

TEST_P(ScreenReaderTextTest, AmountsInTheCashiersOrderTheRestAsItStands)
{
    // Here an amount takes the form that cashierAmount() gives, 4,09 € becoming "4 Euro 9" and
    // 0,01 € "ein Cent". Counts, names of pieces and words in capitals stay as written, where
    // spokenText() would change them: "1 × 20 Cent" and "FALSCH" come back unaltered. Both
    // functions leave 12,345 € and 1234567 € alone.
    EXPECT_EQ(quobel::screenReaderText(GetParam().written), GetParam().spoken);
}

// What the trainer and the aid write, and what a screen reader gets instead.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenReaderTextTest,
    testing::Values(
        SpokenCase{"Neue Übung. Kunde muss zahlen: 0,41 €. Der Kunde gibt dir: 2,2 €.",
                   "Neue Übung. Kunde muss zahlen: 41 Cent. Der Kunde gibt dir: 2 Euro 20."},
        SpokenCase{"In deiner Kassierer-Hand liegen: 9 €", "In deiner Kassierer-Hand liegen: 9 Euro"},
        SpokenCase{"1-Euro-Münze dazu. In deiner Kassierer-Hand liegen: 4,09 €",
                   "1-Euro-Münze dazu. In deiner Kassierer-Hand liegen: 4 Euro 9"},
        SpokenCase{"Rückgeld ist FALSCH! 0,01 € zu wenig!", "Rückgeld ist FALSCH! ein Cent zu wenig!"},
        SpokenCase{"Neues Level: Beträge bis 1000 €.", "Neues Level: Beträge bis 1000 Euro."},
        SpokenCase{"Du hast 1 Übung gemacht. Lege 1 × 20 Cent dazu.",
                   "Du hast 1 Übung gemacht. Lege 1 × 20 Cent dazu."},
        SpokenCase{"12,345 € und 1234567 € bleiben", "12,345 € und 1234567 € bleiben"}));

} // namespace
