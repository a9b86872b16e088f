#pragma once
// Where the learning aid's window goes beside the trainer's window, in plain screen pixels.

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

} // namespace quobel
