#include "money/handplacement.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace quobel {

namespace {

bool overlaps(const ClientRect& a, const ClientRect& b)
{
    return overlapArea(a, b) > 0;
}

bool contains(const ClientRect& outer, const ClientRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top
           && inner.left + inner.width <= outer.left + outer.width
           && inner.top + inner.height <= outer.top + outer.height;
}

// A mark shows when it lies in the visible hand and nothing in front of it covers it.
bool markShows(const ClientRect& mark, std::span<const HandPiece> inFront, const HandArea& area)
{
    if (!contains(area.visible, mark))
        return false;
    for (const ClientRect& obstacle : area.obstacles)
        if (overlaps(mark, obstacle))
            return false;
    for (const HandPiece& piece : inFront)
        if (overlaps(mark, piece.rect))
            return false;
    return true;
}

// Where the piece's corner may stand along one side: on a grid from the near edge, against
// the far edge, where it was meant to stand, and against the edges of what it should keep
// clear of. All within [first, last].
std::vector<int> startsAlong(int first, int last, int step, int wanted, const std::vector<int>& edges)
{
    std::vector<int> starts;
    if (last < first)
        return {first};
    for (int p = first; p <= last; p += step)
        starts.push_back(p);
    starts.push_back(last);
    starts.push_back(std::clamp(wanted, first, last));
    for (const int edge : edges)
        starts.push_back(std::clamp(edge, first, last));
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

} // namespace

ClientRect visibleHand(const ClientRect& hand, int clientWidth, int clientHeight)
{
    const int left = std::max(hand.left, 0);
    const int top = std::max(hand.top, 0);
    const int right = std::min(hand.left + hand.width, clientWidth);
    const int bottom = std::min(hand.top + hand.height, clientHeight);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

std::array<ClientRect, 2> valueMarks(const HandPiece& piece)
{
    const ClientRect& r = piece.rect;
    if (!piece.schein) {
        // A coin's numeral stands in its middle: both marks are the middle half.
        const ClientRect middle{r.left + r.width / 4, r.top + r.height / 4, r.width / 2, r.height / 2};
        return {middle, middle};
    }
    // A note's value stands large in the middle of its top band and small in its bottom right
    // corner.
    const int bandLeft = r.width * 15 / 100;
    const int bandRight = r.width * 85 / 100;
    const int band = r.height * 28 / 100;
    const int cornerTop = r.height * 80 / 100;
    return {ClientRect{r.left + bandLeft, r.top, bandRight - bandLeft, band},
            ClientRect{r.left + r.width / 2, r.top + cornerTop, r.width - r.width / 2, r.height - cornerTop}};
}

bool liesInHand(const ClientRect& piece, const HandArea& area)
{
    if (!contains(area.visible, piece))
        return false;
    for (const ClientRect& obstacle : area.obstacles)
        if (overlaps(piece, obstacle))
            return false;
    return true;
}

bool recognisable(std::span<const HandPiece> pieces, std::size_t index, const HandArea& area)
{
    const std::span<const HandPiece> inFront = pieces.subspan(index + 1);
    for (const ClientRect& mark : valueMarks(pieces[index]))
        if (markShows(mark, inFront, area))
            return true;
    return false;
}

std::size_t layerOf(std::span<const HandPiece> pieces, bool schein)
{
    if (!schein)
        return pieces.size();
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].schein)
            return i;
    return pieces.size();
}

ClientPoint settleInHand(const HandArea& area, int width, int height, bool schein, ClientPoint wanted,
                         std::span<const HandPiece> others, int step)
{
    step = std::max(step, 1);
    const std::size_t layer = layerOf(others, schein);
    const std::span<const HandPiece> inFront = others.subspan(layer);

    // The marks that show now, of each piece behind the new one that can be told now: the new
    // piece must leave one of each such piece's uncovered. Pieces in front of it it cannot hide.
    std::vector<std::vector<ClientRect>> showing;
    std::vector<int> xEdges;
    std::vector<int> yEdges;
    const auto keepClearOf = [&](const ClientRect& r) {
        xEdges.insert(xEdges.end(), {r.left - width, r.left + r.width});
        yEdges.insert(yEdges.end(), {r.top - height, r.top + r.height});
    };
    for (std::size_t i = 0; i < layer; ++i) {
        std::vector<ClientRect> marks;
        for (const ClientRect& mark : valueMarks(others[i]))
            if (markShows(mark, others.subspan(i + 1), area)
                && std::find(marks.begin(), marks.end(), mark) == marks.end())
                marks.push_back(mark);
        for (const ClientRect& mark : marks)
            keepClearOf(mark);
        if (!marks.empty())
            showing.push_back(std::move(marks));
    }
    for (const ClientRect& obstacle : area.obstacles)
        keepClearOf(obstacle);
    for (const HandPiece& piece : inFront)
        keepClearOf(piece.rect);

    const ClientRect& v = area.visible;
    const std::vector<int> xs = startsAlong(v.left, v.left + v.width - width, step, wanted.x, xEdges);
    const std::vector<int> ys = startsAlong(v.top, v.top + v.height - height, step, wanted.y, yEdges);

    // Smaller is better: lying off the hand, then pieces that cannot be told (the new one
    // included), then the way moved.
    using Rank = std::tuple<bool, std::size_t, long long>;
    Rank bestRank{true, std::numeric_limits<std::size_t>::max(), std::numeric_limits<long long>::max()};
    ClientPoint best = wanted;
    const auto consider = [&](int x, int y) {
        const ClientRect place{x, y, width, height};
        std::size_t lost = 0;
        for (const std::vector<ClientRect>& marks : showing)
            if (std::all_of(marks.begin(), marks.end(), [&](const ClientRect& m) { return overlaps(m, place); }))
                ++lost;
        const auto selfMarks = valueMarks({place, schein});
        if (std::none_of(selfMarks.begin(), selfMarks.end(),
                         [&](const ClientRect& m) { return markShows(m, inFront, area); }))
            ++lost;
        const long long dx = x - wanted.x;
        const long long dy = y - wanted.y;
        const Rank rank{!liesInHand(place, area), lost, dx * dx + dy * dy};
        if (rank < bestRank) {
            bestRank = rank;
            best = {x, y};
        }
    };
    consider(wanted.x, wanted.y);
    if (std::get<0>(bestRank) || std::get<1>(bestRank) > 0)
        for (const int y : ys)
            for (const int x : xs)
                consider(x, y);
    return best;
}

} // namespace quobel
