#include "lernhilfe/roundup.h"

#include "exercise/amount.h"

#include <algorithm>

namespace quobel {

namespace {

// More coins than this and the customer would rather take the small change.
constexpr int kMostAddedCoins = 4;

Pieces plus(const Pieces& a, const Pieces& b)
{
    Pieces sum;
    for (std::size_t row = 0; row < kDenominations; ++row)
        sum.count[row] = a.count[row] + b.count[row];
    return sum;
}

bool shareAPiece(const Pieces& a, const Pieces& b)
{
    for (std::size_t row = 0; row < kDenominations; ++row)
        if (a.count[row] > 0 && b.count[row] > 0)
            return true;
    return false;
}

// "10,20" or "17": the amount as the large label shows an amount given.
std::string amountText(Cents cents)
{
    std::string text = std::to_string(cents / 100);
    if (const Cents rest = cents % 100; rest != 0) {
        text += ',';
        text += static_cast<char>('0' + rest / 10);
        text += static_cast<char>('0' + rest % 10);
    }
    return text;
}

} // namespace

bool isRound(Cents change, RoundChange promise)
{
    switch (promise) {
    case RoundChange::TensOfCents:
        return change % 10 == 0;
    case RoundChange::FiftyCents:
        return change % 50 == 0;
    case RoundChange::WholeEuros:
        return change % 100 == 0;
    case RoundChange::FiveEuros:
        return change % 500 == 0;
    }
    return false;
}

std::vector<RoundedPayment> roundedPayments(Cents due, Cents plainGiven)
{
    std::vector<RoundedPayment> ways;
    if (due < 0 || plainGiven <= due)
        return ways;
    // The customer's notes and euro coins: the plain payment without its cents. Every pattern
    // of the generator pays at least the next whole euro, so this still covers the amount due;
    // a payment where it would not is left as it is.
    const Cents plainBase = plainGiven / 100 * 100;
    if (plainBase <= due)
        return ways;
    const Cents cents = due % 100;

    // From one base, the ways of rounding that base up.
    auto fromBase = [&](Cents base) {
        const Pieces basePieces = fewestPieces(base);
        // Rounding must spare pieces against paying the base alone.
        const int unroundedPieces = fewestPieces(base - due).total();
        auto consider = [&](Cents addedCents, const Pieces& added, RoundChange promise) {
            RoundedPayment way;
            way.given = base + addedCents;
            way.added = added;
            way.handed = plus(basePieces, added);
            way.promise = promise;
            const Cents change = way.given - due;
            const Pieces changePieces = fewestPieces(change);
            int coins = 0;
            for (std::size_t row = 0; row < kDenominations; ++row)
                if (!Geldstuecke[row].Schein)
                    coins += added.count[row];
            if (way.given == plainGiven || change <= 0 || !isRound(change, promise) || coins > kMostAddedCoins
                || changePieces.total() >= unroundedPieces || shareAPiece(way.handed, changePieces))
                return;
            if (std::find(ways.begin(), ways.end(), way) == ways.end())
                ways.push_back(way);
        };
        // The euro coin that turns whole euros of change into a note: 12 € paid with 17 €.
        auto withNote = [&](Cents addedCents, const Pieces& added) {
            const Cents euros = (base + addedCents - due) / 100;
            if (euros % 5 >= 3) {
                const Cents coin = (5 - euros % 5) * 100;
                consider(addedCents + coin, plus(added, fewestPieces(coin)), RoundChange::FiveEuros);
            }
        };
        if (cents == 0) {
            withNote(0, Pieces{});
            return;
        }
        // The cents of the bill: the change comes out in whole euros (5,20 € paid with 10,20 €).
        withNote(cents, fewestPieces(cents));
        consider(cents, fewestPieces(cents), RoundChange::WholeEuros);
        // Half a euro less than the cents: the change ends in 50 cents (3,70 € paid with 5,20 €).
        if (cents > 50)
            consider(cents - 50, fewestPieces(cents - 50), RoundChange::FiftyCents);
        // The last cent digit: the change comes out in tens of cents (7,85 € paid with 10,05 €).
        if (const Cents digit = cents % 10; digit != 0 && digit != cents)
            consider(digit, fewestPieces(digit), RoundChange::TensOfCents);
    };

    fromBase(plainBase);
    // A customer often pays with the next larger note instead (7,85 € paid with 20,05 €).
    for (const Cents note : {500, 1000, 2000, 5000, 10000, 20000, 50000})
        if (note > plainBase) {
            fromBase(note);
            break;
        }
    return ways;
}

std::optional<RoundedPayment> roundUp(Cents due, Cents plainGiven, Random& random)
{
    const std::vector<RoundedPayment> ways = roundedPayments(due, plainGiven);
    if (ways.empty())
        return std::nullopt;
    if (random.below(2) != 0) {
        random.below(static_cast<std::uint32_t>(ways.size()));
        return std::nullopt;
    }
    return ways[random.below(static_cast<std::uint32_t>(ways.size()))];
}

Exercise withAmountGiven(const Exercise& exercise, Cents given)
{
    Exercise ex = exercise;
    const std::string text = amountText(given);
    ex.KundeGibtBetrag = readAmount(text);
    ex.KundeGibtBetragText = "  " + text + " €  ";
    ex.Label5 = exercise.Label5 + " r";
    return ex;
}

} // namespace quobel
