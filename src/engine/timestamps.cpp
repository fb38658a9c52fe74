/*
 * Records wall-clock stamps from SysGetFileTime for game start, shop, stop, pauses, levels and
 * meteor storms, in a struct kept for the program and one kept per game. A pause counts only when
 * StampPauseStart, StampPauseEnd and AddPauseToPlayTimeClock run in that order, and each pause is
 * added once. The fastest level and storm times are running minimums kept through ShorterTime,
 * each measured from the start stamp taken before it.
 */
#include "engine/timestamps.h"

#include "platform/clock.h"

#include <algorithm>

namespace {

// The stamps are wall-clock times; a clock set back during the run would make
// a negative duration, which would stand as the record for good.
int64_t ShorterTime(int64_t record, int64_t start, int64_t end)
{
    const int64_t duration = end - start;
    // Record 500, start 1000 and end 1300 give 300; an end at 900 keeps 500.
    return duration >= 0 ? std::min(record, duration) : record;
}

}  // namespace

TimestampsForProgram g_timestampsForProgram{};
void ResetTimestampsForProgram() { g_timestampsForProgram = TimestampsForProgram{}; }

TimestampsForGame g_timestampsForGame{};

void ResetTimestampsForGame() { g_timestampsForGame = TimestampsForGame{}; }

void StampGameStart() { g_timestampsForProgram.gameStartTime = SysGetFileTime(); }

void StampShopTime() { g_timestampsForProgram.shopTime = SysGetFileTime(); }

void StampGameStop() { g_timestampsForProgram.gameStopTime = SysGetFileTime(); }

void StampPauseStart() { g_timestampsForProgram.pauseStartTime = SysGetFileTime(); }

void StampPauseEnd()
{
    // An end with no start recorded is ignored, so it cannot be paired with a zero start.
    if (g_timestampsForProgram.pauseStartTime != 0) {
        g_timestampsForProgram.pauseEndTime = SysGetFileTime();
    }
}

void AddPauseToPlayTimeClock()
{
    // An end earlier than the start adds nothing.
    if (g_timestampsForProgram.pauseStartTime != 0 &&
        g_timestampsForProgram.pauseEndTime >= g_timestampsForProgram.pauseStartTime) {
        g_timestampsForGame.pausedPlayTime +=
            g_timestampsForProgram.pauseEndTime - g_timestampsForProgram.pauseStartTime;
    }
    // Both stamps are cleared in either case, so the next pause needs a fresh start.
    g_timestampsForProgram.pauseStartTime = 0;
    g_timestampsForProgram.pauseEndTime = 0;
}

void StampLevelStart() { g_timestampsForGame.levelStartTime = SysGetFileTime(); }

void StampMeteorStormStart() { g_timestampsForProgram.meteorStormStartTime = SysGetFileTime(); }

// The next finished level's duration is then compared with kNoFastestTime.
void ResetFastestLevelTime() { g_timestampsForGame.fastestLevelTime = kNoFastestTime; }

void ResetFastestMeteorStormTime() { g_timestampsForGame.fastestMeteorStormTime = kNoFastestTime; }

void UpdateFastestLevelTime()
{
    // The end stamp goes into the program struct, while the start it is measured from lives in the
    // game struct.
    g_timestampsForProgram.levelEndTime = SysGetFileTime();
    g_timestampsForGame.fastestLevelTime = ShorterTime(
        g_timestampsForGame.fastestLevelTime, g_timestampsForGame.levelStartTime, g_timestampsForProgram.levelEndTime);
}

void UpdateFastestMeteorStormTime()
{
    g_timestampsForProgram.meteorStormEndTime = SysGetFileTime();
    g_timestampsForGame.fastestMeteorStormTime =
        ShorterTime(g_timestampsForGame.fastestMeteorStormTime, g_timestampsForProgram.meteorStormStartTime,
                    g_timestampsForProgram.meteorStormEndTime);
}
