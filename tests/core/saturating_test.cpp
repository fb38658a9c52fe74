/*
 * Checks the clamped arithmetic helpers. Sums stay between zero and their type's maximum, play
 * spans fall to zero when the stamps don't add up, and percentages neither overflow nor go
 * negative, with hit percentages also held to 100.
 */
#include "core/saturating.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMost32 = std::numeric_limits<int32_t>::max();
constexpr int64_t kMost64 = std::numeric_limits<int64_t>::max();

TEST(Saturating, SumsStopAtTheEndsOfTheirType)
{
    EXPECT_EQ(SaturatingAdd<int32_t>(kMost32, 1), kMost32);
    EXPECT_EQ(SaturatingAdd<int32_t>(kMost32 - 1, 1), kMost32);
    // An addend wider than the result type still clamps to that type's maximum.
    EXPECT_EQ(SaturatingAdd<int32_t>(5, kMost64), kMost32);
    EXPECT_EQ(SaturatingAdd<int64_t>(kMost64, kMost64), kMost64);
    EXPECT_EQ(SaturatingAdd<int64_t>(40, 2), 42);
    EXPECT_EQ(SaturatingAdd<int32_t>(3, -10), 0) << "a total never goes below nothing";
}

TEST(Saturating, APlaySpanOfBrokenStampsIsNothing)
{
    // The span is the first stamp minus the other two: 1000 - 200 - 300 gives 500, and anything
    // negative or overflowing gives 0.
    EXPECT_EQ(PlaySpan(1000, 200, 300), 500);
    EXPECT_EQ(PlaySpan(100, 200, 0), 0);
    EXPECT_EQ(PlaySpan(kMost64, -kMost64, 0), 0);
    EXPECT_EQ(PlaySpan(0, kMost64, -kMost64), 0);
    EXPECT_EQ(PlaySpan(kMost64, 0, -1), 0);
}

TEST(Saturating, PercentagesHoldWhateverTheCounts)
{
    struct Case {
        int64_t part;
        int64_t whole;
        int64_t percent;
    };
    const Case cases[] = {
        {0, 0, 0},
        {5, 0, 0},
        {1, 3, 33},
        {3, 4, 75},
        {7, 7, 100},
        {-4, 10, 0},
        {kMost32, 1, int64_t{kMost32} * 100},
        {kMost64, 1, kMost64},
        {kMost64, kMost64, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentOf(c.part, c.whole), c.percent) << c.part << " of " << c.whole;
    }
}

// A profile's totals, the hall of fame's entries and a game's counts share
// one percentage.
TEST(Saturating, HitPercentagesNeedNoThirtyTwoBitRoomAndStopAtAHundred)
{
    EXPECT_EQ(HitPercent(0, 0), 0);
    EXPECT_EQ(HitPercent(50, 200), 25);
    // 2000000000 * 100 needs more than 32 bits, yet the result, 95, is exact.
    EXPECT_EQ(HitPercent(2000000000, 2100000000), 95);
    EXPECT_EQ(HitPercent(int64_t{5} * kMost32, int64_t{10} * kMost32), 50) << "totals past 32 bits";
    // Beams and mirror images hit more often than they fire: 100 at most, as
    // the best percentage beside it.
    EXPECT_EQ(HitPercent(270, 100), 100);
    EXPECT_EQ(HitPercent(29, 100), 29);
}

}  // namespace
