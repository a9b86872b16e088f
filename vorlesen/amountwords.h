#pragma once
// Amounts of money as a cashier says them, for reading aloud: "drei Euro fünfundvierzig",
// "fünfzig Cent", "ein Euro", "tausend Euro" — never "drei Komma vier fünf". Standard C++ only.

#include <string>
#include <string_view>

namespace quobel {

// A whole number from 0 to 999,999 as it is counted: "null", "eins", "einundzwanzig",
// "hunderteins", "tausend", "zweitausenddreihundert".
std::string numberInWords(int n);

// A whole number of cents, 0 up to 999,999.99 euros: whole euros alone ("fünf Euro"), cents
// alone below one euro ("fünfundvierzig Cent"), otherwise the euros and then the cents as a
// number ("drei Euro fünfundvierzig"). A number that ends in one before "Euro" or "Cent"
// says "ein" ("ein Euro", "hundertein Euro", "ein Cent").
std::string amountInWords(long long cents);

// A text as it should be read aloud: each amount written as the trainer and the learning aid
// write it ("3,45 €", "0,5 €", "105 €", "1 × 20 Cent" stays) in words, and words written in
// capitals for emphasis ("FALSCH", "ZU VIEL") in small letters, which a speech engine would
// otherwise spell.
std::string spokenText(std::string_view text);

} // namespace quobel
