/*
 * Works out where the pointer lands when a piece is dropped and how a dragged picture is pulled
 * back, by arithmetic on the numbers passed in. For a drop, applyDropRules takes the rules in
 * order and joins test, draw and target. The pull-back offers only a test and a target, without a
 * draw. Coins and notes have separate rules in both groups.
 */
#include "money/droprules.h"

namespace quobel {

int dropRowM(const DropSituation& s)
{
    return s.windowTop + s.hand.top + s.hand.height / 2;
}

bool dropRuleApplies(DropRule rule, const DropSituation& s)
{
    switch (rule) {
    case DropRule::One:
        // With the default hand (top 456, width 582) rule One needs griffY below 406 and rule Two
        // a Left above 482; the limits themselves do not count.
        return !s.istSchein && s.griffY < s.hand.top - 50;
    case DropRule::Two:
        return !s.istSchein && s.schieberLeft > s.hand.width - 100;
    case DropRule::Three:
        return s.istSchein && s.griffY < s.hand.top - 50;
    case DropRule::Four:
        return s.istSchein && s.schieberLeft > s.hand.width - 80;
    }
    return false;
}

std::uint32_t dropRuleDrawCount(DropRule rule)
{
    switch (rule) {
    case DropRule::One:
    case DropRule::Three:
        return 50;
    case DropRule::Two:
        return 0;
    case DropRule::Four:
        return 60;
    }
    return 0;
}

ScreenPoint dropRuleTarget(DropRule rule, ScreenPoint p, std::uint32_t r, const DropSituation& s)
{
    const int m = dropRowM(s);
    const int offset = static_cast<int>(r);
    switch (rule) {
    case DropRule::One:
        // A draw of 0 to 49 moves the target left and down together: 60 to 11 pixels are added to
        // x, 20 to 69 to m.
        return {p.x + s.frameLeft + 60 - offset, m + 20 + offset};
    case DropRule::Two:
        return {p.x + s.frameLeft - 250, m};
    case DropRule::Three:
        return {p.x + s.frameLeft + 30 + offset, m + 30 + offset};
    case DropRule::Four:
        // The only rule that leaves out the frame width.
        return {p.x - 250, m + 30 + offset};
    }
    return p;
}

ScreenPoint applyDropRules(const DropSituation& s, Random& random, const std::function<ScreenPoint()>& readPointer,
                           const std::function<void(ScreenPoint)>& setPointer)
{
    ScreenPoint last = readPointer();
    for (const DropRule rule : kDropRuleOrder) {
        if (!dropRuleApplies(rule, s))
            continue;
        const std::uint32_t count = dropRuleDrawCount(rule);
        const std::uint32_t r = count > 0 ? random.below(count) : 0;
        // Read again because two rules can apply to one piece: a coin moved by One is moved on by
        // Two from its new x.
        last = dropRuleTarget(rule, readPointer(), r, s);
        setPointer(last);
    }
    return last;
}

bool pullBackApplies(PullBackRule rule, bool istSchein, int zielX, int zielY, const HandBounds& hand)
{
    switch (rule) {
    case PullBackRule::A:
        return !istSchein && zielY < hand.top - 50;
    case PullBackRule::B:
        return !istSchein && zielX > hand.width - 80;
    case PullBackRule::C:
        return istSchein && zielY < hand.top - 30;
    case PullBackRule::D:
        return istSchein && zielX > hand.width - 50;
    }
    return false;
}

ScreenPoint pullBackTarget(PullBackRule rule, ScreenPoint p, const HandBounds& hand)
{
    // Rules A and B aim at the hand's middle row in client pixels, used as a screen row.
    const int handMiddle = hand.top + hand.height / 2;
    switch (rule) {
    case PullBackRule::A:
        return {p.x, handMiddle};
    case PullBackRule::B:
        return {p.x - 120, handMiddle};
    // C and D shift from where the pointer stands: (600, 400) becomes (600, 490) under C and (498,
    // 400) under D.
    case PullBackRule::C:
        return {p.x, p.y + 90};
    case PullBackRule::D:
        return {p.x - 102, p.y};
    }
    return p;
}

} // namespace quobel
