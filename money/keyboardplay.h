#pragma once
// Playing without a mouse: which key puts which piece into the hand, and where in the hand a
// piece put there by key comes to lie. Plain numbers only: places are client pixels of the
// main window. Nothing here draws from the program's generator, so pieces put in by key
// leave the exercises of a run as they would have been without them.

#include "money/clientgeometry.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quobel {

// ---- Keys ------------------------------------------------------------------------------

// Strg and Alt with a digit of the main keyboard: they type nothing into the statistics line,
// no edit or button of the window answers them, and the digits lie on the same keys, unshifted,
// on German and English layouts.
enum class KeyModifier { Strg, Alt };

struct PieceKey {
    KeyModifier modifier = KeyModifier::Strg;
    int digit = 0;
};

// Coins go with Strg and notes with Alt, each counted from the smallest piece of its kind:
// Strg+1 is the 1-cent coin, Strg+8 the 2-euro coin, Alt+1 the 5-euro note, Alt+7 the
// 500-euro note.
PieceKey pieceKey(std::size_t row);
// The key as a German keyboard labels it: "Strg+1", "Alt+7".
std::string pieceKeyText(PieceKey key);

// Takes the piece put into the hand last out again.
inline constexpr std::string_view kRemoveKeyText = "Strg+Minus";

// ---- Where a piece put in by key lies -----------------------------------------------------

// Places are tried on a grid of this many pixels from the hand's top-left corner.
inline constexpr int kPlacementStep = 4;

// The top-left corner for a piece of `width` × `height` put into `hand` by key. It lies wholly
// inside the hand where the piece fits, and covers none of `occupied` (the pieces already in
// the hand and the windowed controls over it) if any place on the grid or at the hand's
// right or bottom edge allows that; otherwise it covers the fewest of their pixels. Among
// equally good places, notes (`schein`) take the one furthest left, then the highest, so that
// they lie side by side from the hand's left edge; coins take the one whose right edge lies
// furthest right, then the highest, so that they stand in columns from the fingertips. Kept
// apart like this, the two kinds leave each other room until the hand is full.
ClientPoint keyboardDropPlace(const ClientRect& hand, int width, int height, bool schein,
                              std::span<const ClientRect> occupied, int step = kPlacementStep);

} // namespace quobel
