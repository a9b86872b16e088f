#pragma once
// The automatic level change: one level up after every fifth counted exercise, back to
// level 1 after the thirtieth.

namespace quobel {

struct LevelChange {
    int level;         // the level to have checked: 1 to 6, or 0 when none is checked and none is set
    int LevelZaehler;  // the counter afterwards
};

// What a new exercise makes of the checked level (1 to 6, 0 for none) and the counter.
// A level climbs only from the level directly below and only at the exact counter value,
// so a level picked by hand waits for its own step.
LevelChange automaticLevelChange(int level, int levelZaehler);

} // namespace quobel
