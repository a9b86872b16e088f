#pragma once
// The arithmetic of the learning aid: money in whole cents, the pieces of a hand grouped by
// denomination, the fewest pieces for an amount, counting up from the amount due to the
// amount given, the smallest correction of a wrong hand and what a check tells the learner.
// Amounts are compared as whole cents only, never as floating-point numbers.

#include "exercise/amount.h"
#include "exercise/check.h"
#include "money/denominations.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quobel {

inline constexpr std::size_t kDenominations = 15;

// The value of a row of the denomination table.
Cents centsOfRow(std::size_t row);

// "9,78 €", "0,30 €", "1000 €": whole euros without a comma, else two decimals; no thousands
// separator; a minus sign before a negative amount.
std::string centsText(Cents cents);

// The denomination as it is written on the worksheet and in the window: "2 Cent", "1 €", "500 €".
std::string denominationText(std::size_t row);

// How many pieces of each denomination, in the rows of the denomination table.
struct Pieces {
    std::array<int, kDenominations> count{};

    int total() const;
    Cents value() const;
    bool empty() const { return total() == 0; }
    bool operator==(const Pieces&) const = default;
};

// The pieces that the named hand pictures ("img3_20C") or tags ("_20C") show, one for each;
// names without a known tag are left out.
Pieces piecesOfNames(const std::vector<std::string>& names);

// The fewest pieces that make the amount (nothing for 0 or less). The euro series 1-2-5 lets
// the largest piece that fits always be part of a fewest set.
Pieces fewestPieces(Cents amount);

// Pieces from the largest to the smallest, joined by " + ": "2 × 20 Cent + 10 Cent". With
// CountStyle::Always a single piece reads "1 × 50 Cent". An empty set gives "".
enum class CountStyle { OmitOne, Always };
std::string piecesText(const Pieces& pieces, CountStyle style);

// One step of counting up: the piece laid down and the amount reached with it.
struct CountingStep {
    std::size_t row;
    Cents reached;
    bool operator==(const CountingStep&) const = default;
};

// The cashier's way from the amount due up to the amount given: the fewest pieces for the
// change, the smallest first, so that each step reaches the next round amount. Nothing when
// no change is due.
std::vector<CountingStep> countingUp(Cents due, Cents given);

// Pieces to take out of the hand and pieces to add from the tray.
struct Correction {
    Pieces remove;
    Pieces add;

    int moves() const { return remove.total() + add.total(); }
    bool none() const { return moves() == 0; }
    bool operator==(const Correction&) const = default;
};

// The fewest pieces moved so that the hand holds exactly the change due: only pieces that lie
// in the hand can be taken out, any piece of the tray can be added. Among equally short
// corrections the one that ends with the fewest pieces in the hand, then the one that keeps
// the most money in the hand. No piece kind is both taken out
// and added. A negative change due has no correction; it gives none().
Correction smallestCorrection(const Pieces& hand, Cents changeDue);

// "Nimm 1 × 50 Cent heraus.", "Lege 1 × 20 Cent dazu.", "Tausche 1 × 1 € gegen 1 × 50 Cent.";
// "" for no correction.
std::string correctionText(const Correction& correction);

// The distance of the hand from the change due, said without giving a verdict away:
// "Es fehlen noch 0,30 €.", "0,20 € zu viel.", "Genau das Rückgeld.".
std::string comparisonText(Cents inHand, Cents changeDue);

// What a check of the change tells the learner beyond the trainer's own message.
struct Diagnosis {
    Verdict verdict = Verdict::Right;
    Cents difference = 0;   // between the hand total and the change due, without sign
    Correction correction;  // wrong: the smallest correction of the pieces in the hand
    // Right: the pieces of a fewest set that the hand lacks, and the pieces of the hand they
    // stand for; both empty when the hand already held the fewest pieces.
    Pieces fewer;
    Pieces instead;
};

// The verdict and difference are the check's own, as the learner was told them; the
// correction and the shorter way come from the pieces that lay in the hand.
Diagnosis diagnose(const Pieces& hand, Verdict verdict, Cents difference, Cents changeDue);

// The diagnosis as lines of text for the learner.
std::vector<std::string> diagnosisLines(const Diagnosis& diagnosis);

// The verdict in a few words for the record: "Richtig", "0,20 € zu wenig", "0,50 € zu viel".
std::string verdictText(Verdict verdict, Cents difference);

} // namespace quobel
