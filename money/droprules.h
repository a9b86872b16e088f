#pragma once
// Where the pointer goes when a piece is dropped into the hand (rules 1 to 4), and how a
// picture dragged in the hand is pulled back toward it (rules A to D). Plain numbers only:
// the pointer in screen pixels, the hand and the carried piece in client pixels of the main
// window. The rules mix the two on purpose, so the window's frame and title bar are part of
// where the pointer lands.

#include "exercise/random.h"

#include <array>
#include <cstdint>
#include <functional>

namespace quobel {

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The hand picture's place in the main window's client area.
struct HandBounds {
    int top = 456;
    int width = 582;
    int height = 254;
};

// ---- The drop --------------------------------------------------------------------------

enum class DropRule { One, Two, Three, Four };
inline constexpr std::array<DropRule, 4> kDropRuleOrder{DropRule::One, DropRule::Two, DropRule::Three,
                                                        DropRule::Four};

struct DropSituation {
    bool istSchein = false;
    int griffY = 0;          // pointer row at the grab minus the tray picture's Top
    int schieberLeft = 0;    // the carried piece's Left at the release
    HandBounds hand;
    int frameLeft = 0;       // R: client origin X minus the window's Left
    int windowTop = 0;       // the window's Top, its frame's outer edge
};

// M: the window's Top plus the hand's middle row in client pixels.
int dropRowM(const DropSituation& s);
bool dropRuleApplies(DropRule rule, const DropSituation& s);
// How many values the rule draws its offset from (0 to n - 1); 0 when it draws none.
std::uint32_t dropRuleDrawCount(DropRule rule);
// Where the rule puts the pointer that stands at p, with its drawn offset r.
ScreenPoint dropRuleTarget(DropRule rule, ScreenPoint p, std::uint32_t r, const DropSituation& s);

// Runs the four rules in order: each one that applies first draws its offset from the
// program's generator, then reads the pointer afresh and moves it. Returns the pointer as
// last read or set.
ScreenPoint applyDropRules(const DropSituation& s, Random& random, const std::function<ScreenPoint()>& readPointer,
                           const std::function<void(ScreenPoint)>& setPointer);

// ---- Pulling a hand picture back --------------------------------------------------------

enum class PullBackRule { A, B, C, D };
inline constexpr std::array<PullBackRule, 4> kPullBackOrder{PullBackRule::A, PullBackRule::B, PullBackRule::C,
                                                            PullBackRule::D};

// The kind tested is that of the piece last taken from the tray, not of the picture.
bool pullBackApplies(PullBackRule rule, bool istSchein, int zielX, int zielY, const HandBounds& hand);
ScreenPoint pullBackTarget(PullBackRule rule, ScreenPoint p, const HandBounds& hand);

} // namespace quobel
