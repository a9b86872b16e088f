#pragma once
// Where the learning aid's window goes beside the trainer's window, in plain screen pixels.

#include <optional>
#include <vector>

namespace quobel {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }   // one past the last column
    int bottom() const { return top + height; }  // one past the last row
    bool operator==(const ScreenRect&) const = default;
};

// The aid's frame beside the trainer's: on the right where the screen's free area has room
// for its preferred width, else on the left; where neither side has that much but one has at
// least the smallest width, on the side with more room, as wide as that room; else over the
// trainer's right part at the preferred width. Top-aligned with the trainer, no taller than
// the free area, and kept inside it as far as it fits.
ScreenRect placeBeside(const ScreenRect& trainer, const ScreenRect& available, int smallestWidth, int preferredWidth,
                       int height);

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The aid's frame where it leaves in sight what the learner works with: beside the trainer
// where the screen has room (as placeBeside, at least the smallest width); else the largest
// rectangle, from the preferred size down to the smallest, that covers none of `keepInSight`
// (placeClearOfAll). `keepInSight` runs from the most needed part to the least: where no place
// is clear of all of them, the last is given up, and so on; with none left, over the
// trainer's right part as placeBeside puts it.
ScreenRect placeClearOf(const ScreenRect& trainer, const ScreenRect& available, const std::vector<ScreenRect>& keepInSight,
                        ScreenSize smallest, ScreenSize preferred);

// The largest rectangle from the preferred size down to the smallest that covers none of
// `keepInSight`, preferring one that covers as little of the trainer as possible, then one
// near the trainer's top right; nothing where none is found.
std::optional<ScreenRect> placeClearOfAll(const ScreenRect& trainer, const ScreenRect& available,
                                          const std::vector<ScreenRect>& keepInSight, ScreenSize smallest,
                                          ScreenSize preferred);

} // namespace quobel
