/*
 * Tests the helpers that stamp pause, level and meteor-storm times from SysGetFileTime into the
 * shared g_timestampsForProgram and g_timestampsForGame records. Fastest-time records start at
 * kNoFastestTime after a reset, so the record tests reset before measuring.
 */
#include "engine/timestamps.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

// One second is ten million ticks, since file time counts 100-nanosecond steps.
constexpr int64_t kSecond = 10000000;  // file time ticks

TEST(TimeStamps, PauseEndNeedsAPauseStart)
{
    // A pause start of 0 means no pause began, so StampPauseEnd must leave the end time unchanged.
    g_timestampsForProgram.pauseStartTime = 0;
    g_timestampsForProgram.pauseEndTime = 1234;
    StampPauseEnd();
    EXPECT_EQ(g_timestampsForProgram.pauseEndTime, 1234);
    StampPauseStart();
    StampPauseEnd();
    EXPECT_GE(g_timestampsForProgram.pauseEndTime, g_timestampsForProgram.pauseStartTime);
    EXPECT_GT(g_timestampsForProgram.pauseStartTime, 0);
}

TEST(TimeStamps, FastestLevelTimeKeepsTheShortestRun)
{
    ResetFastestLevelTime();
    EXPECT_EQ(g_timestampsForGame.fastestLevelTime, kNoFastestTime);

    // Backdating the start by five seconds makes the run at least that long. The six-second bound
    // allows for time passing during the test.
    g_timestampsForGame.levelStartTime = SysGetFileTime() - 5 * kSecond;
    UpdateFastestLevelTime();
    EXPECT_GE(g_timestampsForGame.fastestLevelTime, 5 * kSecond);
    EXPECT_LT(g_timestampsForGame.fastestLevelTime, 6 * kSecond);
    // Updating also stamps levelEndTime at the current time.
    EXPECT_GE(g_timestampsForProgram.levelEndTime, g_timestampsForGame.levelStartTime + 5 * kSecond);

    const int64_t record = g_timestampsForGame.fastestLevelTime;
    g_timestampsForGame.levelStartTime = SysGetFileTime() - 8 * kSecond;
    UpdateFastestLevelTime();
    EXPECT_EQ(g_timestampsForGame.fastestLevelTime, record) << "a slower level keeps the record";

    // A run longer than the "none" mark never becomes a record.
    ResetFastestLevelTime();
    g_timestampsForGame.levelStartTime = SysGetFileTime() - 200 * kSecond;
    UpdateFastestLevelTime();
    EXPECT_EQ(g_timestampsForGame.fastestLevelTime, kNoFastestTime);
}

TEST(TimeStamps, AClockSetBackMakesNoRecord)
{
    ResetFastestMeteorStormTime();
    // A start one minute in the future gives a negative duration, which must not become a record.
    g_timestampsForProgram.meteorStormStartTime = SysGetFileTime() + 60 * kSecond;
    UpdateFastestMeteorStormTime();
    EXPECT_EQ(g_timestampsForGame.fastestMeteorStormTime, kNoFastestTime);

    StampMeteorStormStart();
    UpdateFastestMeteorStormTime();
    EXPECT_GE(g_timestampsForGame.fastestMeteorStormTime, 0);
    EXPECT_LT(g_timestampsForGame.fastestMeteorStormTime, kSecond);
}

}  // namespace
