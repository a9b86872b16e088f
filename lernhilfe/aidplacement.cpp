/*
 * Computes where a helper rectangle goes relative to the trainer's rectangle within the available
 * screen area. Free space to the right or left of the trainer is preferred. Where neither side is
 * wide enough, a search looks for the largest rectangle that may cover the trainer but none of the
 * parts to keep in sight, and that list is shortened from its end until a place is found. If that
 * fails too, the plain side placement decides. Everything is computed from the arguments, with no
 * state kept between calls.
 */
#include "lernhilfe/aidplacement.h"

#include <algorithm>

namespace quobel {

namespace {

// Moves start so that [start, start + length) lies in [low, high) as far as length allows;
// a length larger than the range keeps its start at low.
int clampInto(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

} // namespace

ScreenRect placeBeside(const ScreenRect& trainer, const ScreenRect& available, int smallestWidth, int preferredWidth,
                       int height)
{
    const int rightRoom = available.right() - trainer.right();
    const int leftRoom = trainer.left - available.left;
    // Capping the height at the available height lets the clamp of the top edge below keep the
    // whole rectangle on the screen.
    ScreenRect aid{0, 0, preferredWidth, std::min(height, available.height)};
    if (rightRoom >= preferredWidth) {
        aid.left = trainer.right();
    } else if (leftRoom >= preferredWidth) {
        aid.left = trainer.left - preferredWidth;
    } else if (std::max(rightRoom, leftRoom) >= smallestWidth) {
        // The wider side is filled completely, the right one on a tie. With 250 free on the right,
        // 280 on the left, a smallest width of 240 and a preferred one of 320, the result is 280
        // wide on the left.
        aid.width = std::max(rightRoom, leftRoom);
        aid.left = rightRoom >= leftRoom ? trainer.right() : trainer.left - aid.width;
    } else {
        // Neither side suffices, so the rectangle covers the trainer, right edges aligned unless
        // the screen edge pushes it back: with a screen from 0 to 1000, a trainer ending at 1100
        // and a width of 320, 780 becomes 680.
        aid.left = clampInto(trainer.right() - preferredWidth, preferredWidth, available.left, available.right());
    }
    aid.top = clampInto(trainer.top, aid.height, available.top, available.bottom());
    return aid;
}

namespace {

// Edges that merely touch do not intersect, which is why a candidate starting exactly at a part's
// right edge counts as clear of it.
bool intersects(const ScreenRect& a, const ScreenRect& b)
{
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

long long overlap(const ScreenRect& a, const ScreenRect& b)
{
    const long long w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    // Both extents must be positive: for rectangles apart in both directions, -20 times -30 would
    // otherwise pass as an area of 600.
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

ScreenRect placeClearOf(const ScreenRect& trainer, const ScreenRect& available, const std::vector<ScreenRect>& keepInSight,
                        ScreenSize smallest, ScreenSize preferred)
{
    const int rightRoom = available.right() - trainer.right();
    const int leftRoom = trainer.left - available.left;
    if (std::max(rightRoom, leftRoom) >= smallest.width)
        return placeBeside(trainer, available, smallest.width, preferred.width, preferred.height);
    // Where nothing is clear of every part, the least needed ones, listed last, are given up
    // one by one.
    for (std::size_t kept = keepInSight.size(); kept > 0; --kept) {
        const std::vector<ScreenRect> parts(keepInSight.begin(), keepInSight.begin() + static_cast<std::ptrdiff_t>(kept));
        if (const auto clear = placeClearOfAll(trainer, available, parts, smallest, preferred))
            return *clear;
    }
    return placeBeside(trainer, available, smallest.width, preferred.width, preferred.height);
}

// Returns nothing when no tried position is clear, or when the available area is smaller than the
// smallest size, as the loops then never run.
std::optional<ScreenRect> placeClearOfAll(const ScreenRect& trainer, const ScreenRect& available,
                                          const std::vector<ScreenRect>& keepInSight, ScreenSize smallest,
                                          ScreenSize preferred)
{
    // Every size from the preferred down to the smallest, at the edges of the screen and of
    // what must stay in sight.
    constexpr int kStep = 10;
    bool found = false;
    ScreenRect best;
    long long bestArea = 0;
    long long bestCover = 0;
    long long bestDistance = 0;
    for (int w = std::min(preferred.width, available.width); w >= smallest.width; w -= kStep) {
        for (int h = std::min(preferred.height, available.height); h >= smallest.height; h -= kStep) {
            const long long area = static_cast<long long>(w) * h;
            // Equal areas go on, because cover and distance may still decide between them.
            if (found && area < bestArea)
                continue;
            std::vector<int> xs{available.left, available.right() - w, trainer.right() - w};
            std::vector<int> ys{available.top, available.bottom() - h, trainer.top};
            for (const ScreenRect& k : keepInSight) {
                xs.push_back(k.right());
                xs.push_back(k.left - w);
                ys.push_back(k.bottom());
                ys.push_back(k.top - h);
            }
            for (int x : xs) {
                for (int y : ys) {
                    const ScreenRect r{clampInto(x, w, available.left, available.right()),
                                       clampInto(y, h, available.top, available.bottom()), w, h};
                    bool clear = true;
                    // Tested after clamping, since the clamp can push a candidate back onto the
                    // part it was meant to sit beside.
                    for (const ScreenRect& k : keepInSight)
                        clear = clear && !intersects(r, k);
                    if (!clear)
                        continue;
                    const long long cover = overlap(r, trainer);
                    const long long dx = r.right() - trainer.right();
                    const long long dy = r.top - trainer.top;
                    const long long distance = dx * dx + dy * dy;
                    // Larger area wins first, then less of the trainer covered, then the shorter
                    // distance between the top right corners; on a full tie the earlier candidate
                    // stays.
                    if (!found || area > bestArea || (area == bestArea && (cover < bestCover || (cover == bestCover && distance < bestDistance)))) {
                        found = true;
                        best = r;
                        bestArea = area;
                        bestCover = cover;
                        bestDistance = distance;
                    }
                }
            }
        }
    }
    if (found)
        return best;
    return std::nullopt;
}

} // namespace quobel
