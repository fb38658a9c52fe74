#include "engine/timestamps.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kSecond = 10000000;  // file time ticks

TEST(TimeStamps, PauseEndNeedsAPauseStart)
{
    g_pauseStartTime = 0;
    g_pauseEndTime = 1234;
    StampPauseEnd();
    EXPECT_EQ(g_pauseEndTime, 1234);
    StampPauseStart();
    StampPauseEnd();
    EXPECT_GE(g_pauseEndTime, g_pauseStartTime);
    EXPECT_GT(g_pauseStartTime, 0);
}

TEST(TimeStamps, FastestLevelTimeKeepsTheShortestRun)
{
    ResetFastestLevelTime();
    EXPECT_EQ(g_fastestLevelTime, kNoFastestTime);

    g_levelStartTime = SysGetFileTime() - 5 * kSecond;
    UpdateFastestLevelTime();
    EXPECT_GE(g_fastestLevelTime, 5 * kSecond);
    EXPECT_LT(g_fastestLevelTime, 6 * kSecond);
    EXPECT_GE(g_levelEndTime, g_levelStartTime + 5 * kSecond);

    const int64_t record = g_fastestLevelTime;
    g_levelStartTime = SysGetFileTime() - 8 * kSecond;
    UpdateFastestLevelTime();
    EXPECT_EQ(g_fastestLevelTime, record) << "a slower level keeps the record";

    // A run longer than the "none" mark never becomes a record.
    ResetFastestLevelTime();
    g_levelStartTime = SysGetFileTime() - 200 * kSecond;
    UpdateFastestLevelTime();
    EXPECT_EQ(g_fastestLevelTime, kNoFastestTime);
}

TEST(TimeStamps, AClockSetBackMakesNoRecord)
{
    ResetFastestMeteorStormTime();
    g_meteorStormStartTime = SysGetFileTime() + 60 * kSecond;
    UpdateFastestMeteorStormTime();
    EXPECT_EQ(g_fastestMeteorStormTime, kNoFastestTime);

    StampMeteorStormStart();
    UpdateFastestMeteorStormTime();
    EXPECT_GE(g_fastestMeteorStormTime, 0);
    EXPECT_LT(g_fastestMeteorStormTime, kSecond);
}

}  // namespace
