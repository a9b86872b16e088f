#include "money/keyboardplay.h"
#include "money/denominations.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace quobel {

namespace {

// The pieces of one kind, coins or notes, in the table's order, which is by value.
int placeAmongItsKind(std::size_t row)
{
    int place = 0;
    for (std::size_t r = 0; r <= row; ++r)
        if (Geldstuecke[r].Schein == Geldstuecke[row].Schein)
            ++place;
    return place;
}

// Where a piece may start along one side of the hand: every step from the near edge, and
// the far edge itself, so that the pieces can fill the hand up to its border.
std::vector<int> startsAlong(int start, int length, int pieceLength, int step)
{
    std::vector<int> starts;
    const int last = start + length - pieceLength;
    if (last <= start)
        return {start};
    for (int p = start; p <= last; p += step)
        starts.push_back(p);
    if (starts.back() != last)
        starts.push_back(last);
    return starts;
}

} // namespace

PieceKey pieceKey(std::size_t row)
{
    return {Geldstuecke[row].Schein ? KeyModifier::Alt : KeyModifier::Strg, placeAmongItsKind(row)};
}

std::string pieceKeyText(PieceKey key)
{
    return (key.modifier == KeyModifier::Strg ? "Strg+" : "Alt+") + std::to_string(key.digit);
}

long long overlapArea(const ClientRect& a, const ClientRect& b)
{
    const long long w = std::min<long long>(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
    const long long h = std::min<long long>(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

ClientPoint keyboardDropPlace(const ClientRect& hand, int width, int height, bool schein,
                              std::span<const ClientRect> occupied, int step)
{
    step = std::max(step, 1);
    // Smaller is better: the pixels covered, then the side the kind gathers at, then the height.
    using Rank = std::tuple<long long, int, int>;
    std::optional<Rank> bestRank;
    ClientPoint best{hand.left, hand.top};
    for (const int top : startsAlong(hand.top, hand.height, height, step)) {
        for (const int left : startsAlong(hand.left, hand.width, width, step)) {
            const ClientRect place{left, top, width, height};
            long long covered = 0;
            for (const ClientRect& other : occupied)
                covered += overlapArea(place, other);
            const Rank rank{covered, schein ? left : -(left + width), top};
            if (!bestRank || rank < *bestRank) {
                bestRank = rank;
                best = {left, top};
            }
        }
    }
    return best;
}

} // namespace quobel
