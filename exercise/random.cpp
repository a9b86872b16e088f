/*
 * Advances one shared 32-bit state once per draw, so the order of calls decides which value each
 * draw gets.
 */
#include "exercise/random.h"

namespace quobel {

double Random::fraction()
{
    step();
    return static_cast<double>(state_) / 4294967296.0;
}

std::uint32_t Random::below(std::uint32_t n)
{
    step();
    // The 64-bit product keeps its high bits: state 2^31 with n = 10 gives 5.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * n) >> 32);
}

std::uint32_t seedFromTimeOfDay(int hour, int minute, int second, int millisecond)
{
    return static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond);
}

} // namespace quobel
