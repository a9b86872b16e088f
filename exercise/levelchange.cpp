/*
 * Maps a level and counter to their successors without keeping state, so the caller must store
 * both.
 */
#include "exercise/levelchange.h"

#include <array>

namespace quobel {

namespace {

struct Step {
    int counter;
    int from;
};

constexpr std::array<Step, 5> kSteps{{{5, 1}, {10, 2}, {15, 3}, {20, 4}, {25, 5}}};
constexpr int kCycleLength = 30;

} // namespace

LevelChange automaticLevelChange(int level, int levelZaehler)
{
    // The counter passes through unchanged; repeating the call at 10 finds level 3, not 2, and
    // climbs no further.
    for (const Step& step : kSteps)
        if (levelZaehler == step.counter && level == step.from)
            return {level + 1, levelZaehler};
    if (levelZaehler >= kCycleLength)
        return {1, 0};
    return {level, levelZaehler};
}

} // namespace quobel
