#include "engine/timestamps.h"

#include "platform/clock.h"

#include <algorithm>

namespace {

// The stamps are wall-clock times; a clock set back during the run would make
// a negative duration, which would stand as the record for good.
int64_t ShorterTime(int64_t record, int64_t start, int64_t end)
{
    const int64_t duration = end - start;
    return duration >= 0 ? std::min(record, duration) : record;
}

}  // namespace

int64_t g_gameStartTime = 0;
int64_t g_shopTime = 0;
int64_t g_gameStopTime = 0;
int64_t g_pauseStartTime = 0;
int64_t g_pauseEndTime = 0;
int64_t g_levelEndTime = 0;
int64_t g_meteorStormStartTime = 0;
int64_t g_meteorStormEndTime = 0;

TimestampsForGame g_timestampsForGame{};

void ResetTimestampsForGame() { g_timestampsForGame = TimestampsForGame{}; }

void StampGameStart() { g_gameStartTime = SysGetFileTime(); }

void StampShopTime() { g_shopTime = SysGetFileTime(); }

void StampGameStop() { g_gameStopTime = SysGetFileTime(); }

void StampPauseStart() { g_pauseStartTime = SysGetFileTime(); }

void StampPauseEnd()
{
    if (g_pauseStartTime != 0) {
        g_pauseEndTime = SysGetFileTime();
    }
}

void AddPauseToPlayTimeClock()
{
    if (g_pauseStartTime != 0 && g_pauseEndTime >= g_pauseStartTime) {
        g_timestampsForGame.pausedPlayTime += g_pauseEndTime - g_pauseStartTime;
    }
    g_pauseStartTime = 0;
    g_pauseEndTime = 0;
}

void StampLevelStart() { g_timestampsForGame.levelStartTime = SysGetFileTime(); }

void StampMeteorStormStart() { g_meteorStormStartTime = SysGetFileTime(); }

void ResetFastestLevelTime() { g_timestampsForGame.fastestLevelTime = kNoFastestTime; }

void ResetFastestMeteorStormTime() { g_timestampsForGame.fastestMeteorStormTime = kNoFastestTime; }

void UpdateFastestLevelTime()
{
    g_levelEndTime = SysGetFileTime();
    g_timestampsForGame.fastestLevelTime =
        ShorterTime(g_timestampsForGame.fastestLevelTime, g_timestampsForGame.levelStartTime, g_levelEndTime);
}

void UpdateFastestMeteorStormTime()
{
    g_meteorStormEndTime = SysGetFileTime();
    g_timestampsForGame.fastestMeteorStormTime =
        ShorterTime(g_timestampsForGame.fastestMeteorStormTime, g_meteorStormStartTime, g_meteorStormEndTime);
}
