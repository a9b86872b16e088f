#pragma once
// The customer who rounds up: on top of the plain payment the customer hands the cents or the
// coin that makes the change round (5,20 € paid with 10,20 €, 7,85 € with 20,05 €), as
// customers do to be rid of small coins.

#include "exercise/generator.h"
#include "exercise/random.h"
#include "lernhilfe/changearithmetic.h"

#include <optional>
#include <string>
#include <vector>

namespace quobel {

// How round the change comes out.
enum class RoundChange {
    TensOfCents,  // 2,20 €
    FiftyCents,   // 1,50 €
    WholeEuros,   // 3 €
    FiveEuros,    // 5 €, 10 €: notes only
};

bool isRound(Cents change, RoundChange promise);

struct RoundedPayment {
    Cents given = 0;
    Pieces handed;  // what the customer hands: the plain payment's pieces and the ones added
    Pieces added;   // the coins laid on top of the plain payment
    RoundChange promise = RoundChange::WholeEuros;
    bool operator==(const RoundedPayment&) const = default;
};

// Every way a customer would round up this payment, on the plain payment's notes and euro
// coins or on the next larger note, each roundest first; none when the plain payment is exact or
// falls short. A customer adds at most a few coins, never a piece that would come back in the
// change, and only so that the change takes fewer pieces than without them.
std::vector<RoundedPayment> roundedPayments(Cents due, Cents plainGiven);

// Half of the time one of the ways above, chosen at random; else nothing and the customer
// pays as usual. Takes two draws when a way exists, none otherwise.
std::optional<RoundedPayment> roundUp(Cents due, Cents plainGiven, Random& random);

// The exercise with the customer handing `given` instead: the amount given, its caption
// framed as the generator frames it, and the trace marked.
Exercise withAmountGiven(const Exercise& exercise, Cents given);

} // namespace quobel
