#include "lernhilfe/placement.h"

#include <algorithm>

namespace quobel {

namespace {

// Moves start so that [start, start + length) lies in [low, high) as far as length allows;
// a length larger than the range keeps its start at low.
int clampInto(int start, int length, int low, int high)
{
    // The lower bound is applied last and so wins. In 0 to 1920, start 1500 with length 500 gives
    // 1420; length 2000 would give -80 and ends at 0.
    return std::max(low, std::min(start, high - length));
}

} // namespace

ScreenRect placeBeside(const ScreenRect& trainer, const ScreenRect& available, int smallestWidth, int preferredWidth,
                       int height)
{
    // Either room is negative when the trainer reaches beyond the free area on that side.
    const int rightRoom = available.right() - trainer.right();
    const int leftRoom = trainer.left - available.left;
    // Only the height is cut to the free area. The width changes just in the third case below, so
    // a preferred width larger than the screen sticks out on the right.
    ScreenRect aid{0, 0, preferredWidth, std::min(height, available.height)};
    if (rightRoom >= preferredWidth) {
        aid.left = trainer.right();
    } else if (leftRoom >= preferredWidth) {
        aid.left = trainer.left - preferredWidth;
    } else if (std::max(rightRoom, leftRoom) >= smallestWidth) {
        // With 420 pixels free on the right, 300 on the left, a preferred width of 500 and a
        // smallest of 350, the aid becomes 420 wide and goes right.
        aid.width = std::max(rightRoom, leftRoom);
        aid.left = rightRoom >= leftRoom ? trainer.right() : trainer.left - aid.width;
    } else {
        aid.left = clampInto(trainer.right() - preferredWidth, preferredWidth, available.left, available.right());
    }
    // A trainer at 300 and an aid 900 high in an area from 0 to 1040 give a top of 140, so the aid
    // moves up instead of running off the bottom.
    aid.top = clampInto(trainer.top, aid.height, available.top, available.bottom());
    return aid;
}

} // namespace quobel
