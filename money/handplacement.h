#pragma once
// Where a piece comes to lie in the hand so that the learner can see it. Every piece lies
// wholly inside the part of the hand picture that shows (within the window's client area and
// under no windowed control), and every piece keeps one of its value marks uncovered: a coin
// its middle, where its numeral is; a note the middle of the band across its top with the
// value and "EURO", or its bottom right corner with the value again. A piece whose mark shows
// can be told and counted; a piece that only peeks out with an edge cannot.
//
// As in a cashier's hand, notes lie under the coins: a note comes to lie in front of the
// other notes and behind every coin, a coin in front of everything. A note laid over coins
// spread across the hand would otherwise have nowhere to go.
//
// The drop's rules decide where a piece is meant to lie; this only moves it as little as it
// takes, and never draws from the program's generator. Plain numbers: client pixels.

#include "money/clientgeometry.h"

#include <array>
#include <cstddef>
#include <span>

namespace quobel {

struct HandPiece {
    ClientRect rect;
    bool schein = false;
};

// The part of the window where pieces may lie: the hand picture within the client area, and
// the windowed controls in front of it (the check button, the statistics line).
struct HandArea {
    ClientRect visible;
    std::span<const ClientRect> obstacles;
};

// The hand picture within the client area.
ClientRect visibleHand(const ClientRect& hand, int clientWidth, int clientHeight);

// The value marks of a piece, any one of which uncovered tells which piece it is.
std::array<ClientRect, 2> valueMarks(const HandPiece& piece);

// The piece lies wholly inside the visible hand and under none of the obstacles.
bool liesInHand(const ClientRect& piece, const HandArea& area);

// Piece `index` of `pieces` (listed from the back to the front) has a mark that lies inside
// the visible hand and that neither a piece in front of it nor an obstacle covers.
bool recognisable(std::span<const HandPiece> pieces, std::size_t index, const HandArea& area);

// Where among `pieces` (from the back to the front) a piece of this kind is laid: the index it
// takes, every piece from there on lying in front of it. Coins go to the front; a note goes
// just behind the backmost coin.
std::size_t layerOf(std::span<const HandPiece> pieces, bool schein);

// Places are tried on a grid of this many pixels, besides the edges that a piece can lie
// against.
inline constexpr int kSettleStep = 4;

// Where a piece of width × height and of its kind, meant to lie with its corner at `wanted`
// among `others` (the other pieces in the hand, from the back to the front) at its layer,
// comes to lie: `wanted` itself when the piece lies in the hand there, can be told itself,
// and every piece that can be told now can still be told; otherwise the nearest place that
// allows this. When the hand is so full that no place does, the place that leaves the most
// pieces recognisable, and the nearest of those.
ClientPoint settleInHand(const HandArea& area, int width, int height, bool schein, ClientPoint wanted,
                         std::span<const HandPiece> others, int step = kSettleStep);

} // namespace quobel
