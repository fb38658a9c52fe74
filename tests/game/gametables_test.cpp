/*
 * Checks that FillRandomSevens fills g_randomSevens with the seeded generator's draws in order,
 * each in the range 0..6, starting from a zeroed generator state.
 */
#include "engine/random.h"
#include "game/gametables.h"

#include <gtest/gtest.h>

namespace {

TEST(GameTables, RandomSevensAreDrawnInOrderFromTheGenerator)
{
    g_randomForProgram.w = g_randomForProgram.t = 0;
    SeedRandom(12345);
    FillRandomSevens();
    // RandInt(0, 7) from seed 12345, worked out from the algorithm.
    const int16_t expected[] = {6, 2, 3, 5, 6, 6, 4, 2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(g_randomSevens[i], expected[i]) << i;
    }
    for (int16_t v : g_randomSevens) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 6);
    }
}

}  // namespace
