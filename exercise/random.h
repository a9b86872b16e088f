#pragma once
// The program's pseudo-random generator: a linear congruential generator on 32 bits.

#include <cstdint>

namespace quobel {

class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}

    // Uniform in [0, 1) in steps of 2^-32.
    double fraction();
    // Uniform whole number from 0 to n - 1 (0 when n is 0).
    std::uint32_t below(std::uint32_t n);

    std::uint32_t state() const { return state_; }

private:
    void step() { state_ = state_ * 134775813u + 1u; }

    std::uint32_t state_;
};

// The seed taken at start: milliseconds since midnight UTC.
std::uint32_t seedFromTimeOfDay(int hour, int minute, int second, int millisecond);

} // namespace quobel
