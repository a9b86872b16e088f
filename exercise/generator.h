#pragma once
// The exercise generator: an amount due drawn below the level's bound, and an amount given
// that follows one of eight ways customers pay at a till.

#include <cstdint>
#include <string>

#include "exercise/random.h"

namespace quobel {

struct Exercise {
    double Rechnungsbetrag = 0;
    double KundeGibtBetrag = 0;
    // The captions of the two large labels, framing included (UTF-8).
    std::string RechnungsbetragText;
    std::string KundeGibtBetragText;
    // The hidden trace: the pattern number and the marker of the rule that fixed the round amount.
    std::string Label5;

    // Working values, kept so that callers and tests can see how the amounts came about.
    int euros = 0;    // whole euros of the amount due
    int cents = 0;    // cents of the amount due, 0 to 99
    int pattern = 0;  // payment pattern, 0 to 7
};

// The three draws that one exercise takes from the generator.
struct ExerciseDraws {
    double fraction = 0;        // in [0, 1); rounded to single precision by the generator
    std::uint32_t base = 0;     // whole euros, below the level's bound
    std::uint32_t pattern = 0;  // 0 to 7
};

// Draws the fraction, the base (below bound) and the pattern, in this order, and builds the
// exercise from them. A bound of 0 or less stands for "no level chosen": the base is then
// not drawn and stays 0, so only two draws are taken.
Exercise generateExercise(Random& random, int bound);

// The exercise that the given draws make; generateExercise ends here.
Exercise exerciseFromDraws(const ExerciseDraws& draws);

} // namespace quobel
