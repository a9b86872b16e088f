#include "lernhilfe/changearithmetic.h"

#include "exercise/amount.h"
#include "exercise/amountwords.h"
#include "money/denominations.h"

#include <algorithm>
#include <limits>

namespace quobel {

namespace {

// The table runs from the smallest piece to the largest.
constexpr std::size_t kLargest = kDenominations - 1;

std::string join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

} // namespace

Cents centsOfRow(std::size_t row)
{
    // The table holds the nearest extended numbers; their cents are whole after rounding.
    return toCents(Geldstuecke.at(row).Wert);
}

std::string centsText(Cents cents)
{
    const bool negative = cents < 0;
    // The magnitude of the most negative value does not fit; amounts never come near it.
    const auto magnitude = static_cast<std::uint64_t>(negative ? -(cents + 1) : cents) + (negative ? 1u : 0u);
    const std::uint64_t euros = magnitude / 100;
    const std::uint64_t rest = magnitude % 100;
    std::string text = negative ? "-" : "";
    text += std::to_string(euros);
    // As the trainer writes an amount given: whole euros without a comma, cents always with
    // two digits.
    if (rest != 0) {
        text += ",";
        text += static_cast<char>('0' + rest / 10);
        text += static_cast<char>('0' + rest % 10);
    }
    return text + " €";
}

std::string denominationText(std::size_t row)
{
    const Cents cents = centsOfRow(row);
    return cents < 100 ? std::to_string(cents) + " Cent" : std::to_string(cents / 100) + " €";
}

int Pieces::total() const
{
    int n = 0;
    for (int c : count)
        n += c;
    return n;
}

Cents Pieces::value() const
{
    Cents sum = 0;
    for (std::size_t row = 0; row < kDenominations; ++row)
        sum += count[row] * centsOfRow(row);
    return sum;
}

Pieces piecesOfNames(const std::vector<std::string>& names)
{
    Pieces pieces;
    for (const std::string& name : names)
        if (const auto row = rowOfName(name))
            ++pieces.count[*row];
    return pieces;
}

Pieces fewestPieces(Cents amount)
{
    Pieces pieces;
    for (std::size_t i = 0; i < kDenominations && amount > 0; ++i) {
        const std::size_t row = kLargest - i;
        const Cents value = centsOfRow(row);
        pieces.count[row] = static_cast<int>(amount / value);
        amount %= value;
    }
    return pieces;
}

std::string piecesText(const Pieces& pieces, CountStyle style)
{
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < kDenominations; ++i) {
        const std::size_t row = kLargest - i;
        const int n = pieces.count[row];
        if (n <= 0)
            continue;
        if (n == 1 && style == CountStyle::OmitOne)
            parts.push_back(denominationText(row));
        else
            parts.push_back(std::to_string(n) + " × " + denominationText(row));
    }
    return join(parts, " + ");
}

std::vector<CountingStep> countingUp(Cents due, Cents given)
{
    std::vector<CountingStep> steps;
    if (given <= due)
        return steps;
    const Pieces pieces = fewestPieces(given - due);
    Cents reached = due;
    // Small pieces first: each brings the running amount to the next round figure, as a
    // cashier counts "… and 2 make 9,80, and 20 make 10".
    for (std::size_t row = 0; row < kDenominations; ++row)
        for (int i = 0; i < pieces.count[row]; ++i) {
            reached += centsOfRow(row);
            steps.push_back({row, reached});
        }
    return steps;
}

Correction smallestCorrection(const Pieces& hand, Cents changeDue)
{
    Correction result;
    if (changeDue < 0)
        return result;

    // Whatever stays in the hand is worth some v from 0 to the change due; the rest of the
    // hand goes, and the fewest pieces for changeDue - v come in. For each v the most pieces
    // of the hand that make it exactly come from a bounded knapsack, each kind's count split
    // into parcels of 1, 2, 4, … pieces so that a hand of many equal pieces stays quick.
    const auto size = static_cast<std::size_t>(changeDue) + 1;
    constexpr int kUnreachable = -1;
    std::vector<int> kept(size, kUnreachable);
    kept[0] = 0;
    struct Parcel {
        std::size_t row;
        int pieces;
        std::vector<bool> used;  // used[v]: the best way to keep v takes this parcel
    };
    std::vector<Parcel> parcels;
    for (std::size_t row = 0; row < kDenominations; ++row) {
        const Cents value = centsOfRow(row);
        // More than the change due can never stay.
        int left = static_cast<int>(std::min<Cents>(hand.count[row], changeDue / value));
        for (int parcel = 1; left > 0; parcel *= 2) {
            const int pieces = std::min(parcel, left);
            left -= pieces;
            Parcel p{row, pieces, std::vector<bool>(size, false)};
            const auto worth = static_cast<std::size_t>(pieces * value);
            for (std::size_t v = size; v-- > worth;) {
                const int from = kept[v - worth];
                if (from != kUnreachable && from + pieces > kept[v]) {
                    kept[v] = from + pieces;
                    p.used[v] = true;
                }
            }
            parcels.push_back(std::move(p));
        }
    }

    const int handTotal = hand.total();
    int bestCost = std::numeric_limits<int>::max();
    int bestEnd = std::numeric_limits<int>::max();
    std::size_t bestKept = 0;
    for (std::size_t v = 0; v < size; ++v) {
        if (kept[v] == kUnreachable)
            continue;
        const int added = fewestPieces(changeDue - static_cast<Cents>(v)).total();
        const int cost = (handTotal - kept[v]) + added;
        // Among equally short corrections the one that ends with the fewest pieces in the hand
        // (the change as a cashier gives it); then the larger v, which keeps more of what the
        // learner laid down.
        const int end = kept[v] + added;
        if (cost < bestCost || (cost == bestCost && end <= bestEnd)) {
            bestCost = cost;
            bestEnd = end;
            bestKept = v;
        }
    }

    Pieces keep;
    std::size_t v = bestKept;
    for (auto parcel = parcels.rbegin(); parcel != parcels.rend(); ++parcel) {
        if (!parcel->used[v])
            continue;
        keep.count[parcel->row] += parcel->pieces;
        v -= static_cast<std::size_t>(parcel->pieces * centsOfRow(parcel->row));
    }
    for (std::size_t row = 0; row < kDenominations; ++row)
        result.remove.count[row] = hand.count[row] - keep.count[row];
    result.add = fewestPieces(changeDue - static_cast<Cents>(bestKept));
    return result;
}

std::string correctionText(const Correction& correction)
{
    const std::string out = piecesText(correction.remove, CountStyle::Always);
    const std::string in = piecesText(correction.add, CountStyle::Always);
    if (out.empty() && in.empty())
        return "";
    if (in.empty())
        return "Nimm " + out + " heraus.";
    if (out.empty())
        return "Lege " + in + " dazu.";
    return "Tausche " + out + " gegen " + in + ".";
}

namespace {

// "Es fehlt noch ein Cent", "Es fehlen noch 20 Cent": the verb follows the amount as it is
// said, and only one whole unit alone is said in the singular ("ein Euro", not "ein Euro 50").
bool saidAsOne(Cents cents)
{
    const std::string said = cashierAmount(cents);
    return said == "ein Cent" || said == "ein Euro";
}

} // namespace

std::string comparisonText(Cents inHand, Cents changeDue)
{
    if (inHand < changeDue)
        return (saidAsOne(changeDue - inHand) ? "Es fehlt noch " : "Es fehlen noch ") + centsText(changeDue - inHand)
               + ".";
    if (inHand > changeDue)
        return centsText(inHand - changeDue) + " zu viel.";
    return "Genau das Rückgeld.";
}

Diagnosis diagnose(const Pieces& hand, Verdict verdict, Cents difference, Cents changeDue)
{
    Diagnosis d;
    d.verdict = verdict;
    if (verdict == Verdict::Right) {
        // The fewest set against the hand, the pieces both share left out on either side.
        const Pieces fewest = fewestPieces(hand.value());
        if (hand.total() > fewest.total()) {
            for (std::size_t row = 0; row < kDenominations; ++row) {
                const int shared = std::min(hand.count[row], fewest.count[row]);
                d.fewer.count[row] = fewest.count[row] - shared;
                d.instead.count[row] = hand.count[row] - shared;
            }
        }
        return d;
    }
    d.difference = difference;
    d.correction = smallestCorrection(hand, changeDue);
    return d;
}

std::vector<std::string> diagnosisLines(const Diagnosis& d)
{
    std::vector<std::string> lines;
    switch (d.verdict) {
    case Verdict::Right:
        if (d.fewer.empty())
            lines.push_back("Richtig! Das Rückgeld stimmt, mit den wenigsten Stücken.");
        else
            lines.push_back("Richtig! Mit weniger Stücken: " + piecesText(d.fewer, CountStyle::OmitOne) + " statt "
                            + piecesText(d.instead, CountStyle::OmitOne));
        return lines;
    case Verdict::TooMuch:
        lines.push_back("Falsch: " + centsText(d.difference) + " zu viel.");
        break;
    case Verdict::TooLittle:
        lines.push_back("Falsch: " + centsText(d.difference) + " zu wenig.");
        break;
    }
    if (const std::string text = correctionText(d.correction); !text.empty())
        lines.push_back("So wird es richtig: " + text);
    return lines;
}

std::string verdictText(Verdict verdict, Cents difference)
{
    switch (verdict) {
    case Verdict::Right:
        return "Richtig";
    case Verdict::TooMuch:
        return centsText(difference) + " zu viel";
    case Verdict::TooLittle:
        return centsText(difference) + " zu wenig";
    }
    return "";
}

} // namespace quobel
