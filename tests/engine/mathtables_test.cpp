/*
 * Checks the sine and cosine lookup tables and the small math helpers. The fine tables step in
 * tenths of a degree, so index 900 is 90 degrees. The whole-degree tables step in degrees. The
 * screen clamps hold x to 0..799 and y to 0..599. The tables must be built before they are read,
 * which is why each test calls its Build function first.
 */
#include "engine/mathtables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

TEST(MathTables, FineAndWholeDegreeTables)
{
    BuildFineTrigTables2();
    BuildDegreeTrigTables();
    EXPECT_EQ(g_sinFine2[0], 0.0f);
    EXPECT_EQ(g_cosFine2[0], 1.0f);
    EXPECT_NEAR(g_sinFine2[900], 1.0f, 1e-6f) << "90 degrees";
    EXPECT_NEAR(g_cosFine2[1800], -1.0f, 1e-6f) << "180 degrees";
    // Index 3599 is 359.9 degrees, the same angle as -0.1 degrees.
    EXPECT_NEAR(g_sinFine2[3599], std::sin(-0.1 * M_PI / 180.0), 1e-5) << "359.9 degrees";
    EXPECT_NEAR(g_sinFine2[300], 0.5f, 1e-5f);

    EXPECT_EQ(g_sinDeg[0], 0.0f);
    EXPECT_NEAR(g_sinDeg[90], 1.0f, 1e-6f);
    EXPECT_NEAR(g_cosDeg[180], -1.0f, 1e-6f);
    EXPECT_NEAR(g_sinDeg[30], 0.5f, 1e-6f);
    EXPECT_NEAR(g_cosDeg[359], std::cos(-M_PI / 180.0), 1e-6);
}

TEST(MathTables, ClampToTheScreen)
{
    struct Case {
        int in, x, y;
    };
    // A negative input clamps to 0, and INT32_MAX clamps to the last pixel of each axis.
    const Case cases[] = {{-5, 0, 0},      {0, 0, 0},       {400, 400, 400}, {599, 599, 599},
                          {600, 600, 599}, {799, 799, 599}, {800, 799, 599}, {INT32_MAX, 799, 599}};
    for (const Case& c : cases) {
        EXPECT_EQ(ClampToScreenX(c.in), c.x) << c.in;
        EXPECT_EQ(ClampToScreenY(c.in), c.y) << c.in;
    }
}

TEST(MathTables, FloatWrappers)
{
    EXPECT_TRUE(std::isnan(SqrtF(-1.0f)));
    EXPECT_EQ(SqrtF(16.0f), 4.0f);
    EXPECT_NEAR(SinF(static_cast<float>(M_PI / 2)), 1.0f, 1e-7f);
    EXPECT_NEAR(CosF(0.0f), 1.0f, 1e-7f);
}

TEST(MathTables, ScoopWidthsGrowByHalfAPixel)
{
    BuildScoopWidths();
    EXPECT_EQ(g_scoopWidths[0], 4.0f);
    EXPECT_EQ(g_scoopWidths[1], 4.5f);
    // Each width is 4 + 0.5 x index, so index 90 gives 4 + 45 = 49.
    EXPECT_EQ(g_scoopWidths[90], 49.0f);
    EXPECT_EQ(g_scoopWidths[99], 53.5f);
}

// Any angle reads inside the table: 360 itself (a random angle can come out
// so) and angles just below 0 or far out of range.
TEST(MathTables, SineOfAnyAngleReadsInsideTheTable)
{
    BuildDegreeTrigTables();
    // Fractions are cut toward the table index: 90.4 reads 90, -0.5 reads 0 and -1.5 reads 359.
    // 725 reads 5 and -725 reads 355. 1e20 reads index 2,000,000,000 mod 360, which is 200.
    const std::pair<float, int> cases[] = {
        {0.0f, 0},  {90.4f, 90},  {359.99f, 359}, {360.0f, 0},    {-1e-7f, 0},
        {-0.5f, 0}, {-1.5f, 359}, {725.0f, 5},    {-725.0f, 355}, {1e20f, 2000000000 % 360},
    };
    for (const auto& [angle, index] : cases) {
        EXPECT_EQ(SinOfWholeDegree(angle), g_sinDeg[index]) << angle;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isfinite(SinOfWholeDegree(nan)));
}

}  // namespace
