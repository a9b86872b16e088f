#pragma once
// Amounts of money as a cashier says them, and the other numbers of a spoken line in the
// form German gives them. Two hearers: reading aloud gets every number in words ("drei Euro
// fünfundvierzig", "eine Übung", "einmal"); a screen reader gets amounts in the cashier's
// order with digits ("3 Euro 45", "41 Cent"), which its speech says right and a braille
// display shows short. What the screen shows stays as it is. Standard C++ only.

#include <string>
#include <string_view>

namespace quobel {

// How a number before a noun is bent: "ein Euro" (nominative), "einen Euro" (accusative,
// after "zahlen"). Only "ein" changes; every other number stays as it is.
enum class GrammaticalCase { Nominative, Accusative };
enum class Gender { Masculine, Feminine, Neuter };

// A whole number from 0 to 999,999 as it is counted: "null", "eins", "einundzwanzig",
// "hunderteins", "tausend", "zweitausenddreihundert".
std::string numberInWords(int n);

// A whole number of cents, 0 up to 999,999.99 euros: whole euros alone ("fünf Euro"), cents
// alone below one euro ("fünfundvierzig Cent"), otherwise the euros and then the cents as a
// number ("drei Euro fünfundvierzig", "vier Euro neun"). A number that ends in one before
// "Euro" or "Cent" says "ein", or "einen" in the accusative ("einen Euro einundfünfzig").
std::string amountInWords(long long cents, GrammaticalCase grammaticalCase = GrammaticalCase::Nominative);

// The same order with digits, for a screen reader: "2 Euro 20", "41 Cent", "105 Euro",
// "4 Euro 9". One alone is written "ein" ("ein Euro 5", "ein Cent"): a speech engine reads
// the digit as "eins".
std::string cashierAmount(long long cents);

// A count before a noun of that gender: "ein" Stück, "eine" Übung, "einen" Schein
// (accusative), "zwei", "einundzwanzig".
std::string countInWords(int n, Gender gender, GrammaticalCase grammaticalCase = GrammaticalCase::Nominative);

// How often: "einmal", "zweimal", "einundzwanzigmal".
std::string timesInWords(int n);

// A text as reading aloud says it: each amount written as the trainer and the learning aid
// write it ("3,45 €", "0,5 €", "105 €") in words, in the accusative where it is paid ("muss
// 1,51 € zahlen"); counts in words of their noun's gender ("1 Übung" → "eine Übung",
// "1 1-Euro-Münze" → "eine Ein-Euro-Münze"); "2 mal" and "2 ×" as "zweimal"; the number in a
// piece's name in words ("1-Euro-Münze" → "Ein-Euro-Münze"); and words written in capitals
// for emphasis ("FALSCH", "ZU VIEL") in small letters, which a speech engine would otherwise
// spell.
std::string spokenText(std::string_view text);

// A text as a screen reader is given it: each written amount in the cashier's order with
// digits ("0,41 €" → "41 Cent", "2,2 €" → "2 Euro 20"); everything else as it stands.
std::string screenReaderText(std::string_view text);

} // namespace quobel
