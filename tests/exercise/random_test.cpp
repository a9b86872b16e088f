// Guards the pseudo-random generator bit for bit against fixed sequences.

#include "exercise/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using quobel::Random;

namespace {

TEST(RandomSequence, StatesFollowTheFixedMultiplierAndIncrement)
{
    Random random(12345);
    std::vector<std::uint32_t> states;
    for (int i = 0; i < 5; ++i) {
        random.fraction();
        states.push_back(random.state());
    }
    EXPECT_EQ(states, (std::vector<std::uint32_t>{1655067934u, 1242767767u, 342459380u, 2377737157u, 2721613530u}));
}

TEST(RandomSequence, FractionAndWholeNumberAdvanceTheStateAlike)
{
    Random byFraction(12345);
    Random byWholeNumber(12345);
    for (int i = 0; i < 3; ++i) {
        byFraction.fraction();
        byWholeNumber.below(1000);
    }
    EXPECT_EQ(byFraction.state(), byWholeNumber.state());
    EXPECT_EQ(byFraction.state(), 342459380u);
}

TEST(RandomSequence, DrawsFromSeedZero)
{
    Random random(0);
    EXPECT_EQ(random.fraction(), 1.0 / 4294967296.0);  // state 1
    EXPECT_EQ(random.below(1000), 31u);                // state 134775814
    EXPECT_EQ(random.fraction(), 3698175007.0 / 4294967296.0);
}

TEST(RandomRange, WholeNumberIsTheUpperHalfOfTheProduct)
{
    // From the state 0xFFFFFFFF the next state is 0xFFFFFFFF * 134775813 + 1 mod 2^32.
    Random high(0xFFFFFFFFu);
    const std::uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
    EXPECT_EQ(high.below(8), static_cast<std::uint32_t>((static_cast<std::uint64_t>(next) * 8u) >> 32));

    // The largest state gives N - 1 and a fraction just below 1.
    // State s with s * 134775813 + 1 == 0xFFFFFFFF: s = 0xFFFFFFFE * inverse(134775813) mod 2^32.
    std::uint32_t inverse = 1;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 134775813u * inverse;  // Newton step for the inverse modulo 2^32
    Random atMax(0xFFFFFFFEu * inverse);
    EXPECT_EQ(atMax.below(10), 9u);
    EXPECT_EQ(atMax.state(), 0xFFFFFFFFu);
    Random atMaxAgain(0xFFFFFFFEu * inverse);
    EXPECT_LT(atMaxAgain.fraction(), 1.0);
}

TEST(RandomRange, WholeNumbersStayBelowN)
{
    Random random(987654321);
    for (std::uint32_t n : {1u, 2u, 8u, 10u, 1000u}) {
        for (int i = 0; i < 10000; ++i)
            ASSERT_LT(random.below(n), n);
    }
}

TEST(RandomSeed, IsTheMillisecondOfTheDay)
{
    EXPECT_EQ(quobel::seedFromTimeOfDay(0, 0, 0, 0), 0u);
    EXPECT_EQ(quobel::seedFromTimeOfDay(23, 59, 59, 999), 86399999u);
    EXPECT_EQ(quobel::seedFromTimeOfDay(1, 2, 3, 4), 3723004u);
}

} // namespace
