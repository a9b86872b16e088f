#pragma once
// Rectangles and points in client pixels of the main window, for the rules of where pieces lie.

namespace quobel {

struct ClientRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ClientRect&, const ClientRect&) = default;
};

struct ClientPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ClientPoint&, const ClientPoint&) = default;
};

// The pixels that two rectangles share; rectangles that only touch share none.
long long overlapArea(const ClientRect& a, const ClientRect& b);

} // namespace quobel
