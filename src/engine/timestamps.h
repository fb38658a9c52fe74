// Play-time stamps (file times, 100-ns ticks) that the shop, the statistics
// and the saved games read, and the fastest-time records of the current game.
#pragma once

#include <cstdint>

// A fastest-time record that has not been set in this game.
constexpr int64_t kNoFastestTime = 999999999;

// ---- Kept for the whole program: each stamp is set when its event happens.
extern int64_t g_gameStartTime;
extern int64_t g_shopTime;
extern int64_t g_gameStopTime;
extern int64_t g_pauseStartTime;  // 0 = no pause
extern int64_t g_pauseEndTime;    // 0 = no pause
extern int64_t g_levelEndTime;
extern int64_t g_meteorStormStartTime;
extern int64_t g_meteorStormEndTime;

// ---- Reset for each game
struct TimestampsForGame {
    // Time the game has spent paused; play time leaves it out.
    int64_t pausedPlayTime = 0;
    int64_t levelStartTime = 0;
    int64_t fastestLevelTime = kNoFastestTime;
    int64_t fastestMeteorStormTime = kNoFastestTime;
    bool operator==(const TimestampsForGame&) const = default;
};
extern TimestampsForGame g_timestampsForGame;
void ResetTimestampsForGame();

void StampGameStart();
void StampShopTime();
void StampGameStop();
void StampPauseStart();
// Only after a pause start: a resume without a pause keeps the old end.
void StampPauseEnd();
// After StampPauseEnd: adds the pause (end - start, when both are set and in
// order) to g_timestampsForGame.pausedPlayTime and clears both stamps.
void AddPauseToPlayTimeClock();
void StampLevelStart();
void StampMeteorStormStart();
void ResetFastestLevelTime();
void ResetFastestMeteorStormTime();
// Stamp the end and keep the shorter of the record and this run.
void UpdateFastestLevelTime();
void UpdateFastestMeteorStormTime();
