// Play-time stamps (file times, 100-ns ticks) that the shop, the statistics
// and the saved games read, and the fastest-time records of the current game.
#pragma once

#include <cstdint>

// A fastest-time record that has not been set in this game.
constexpr int64_t kNoFastestTime = 999999999;

// ---- Kept for the whole program: each stamp is set when its event
// happens, before anything reads it, so no game needs them set back.
struct TimestampsForProgram {
    int64_t gameStartTime = 0;
    int64_t shopTime = 0;
    int64_t gameStopTime = 0;
    int64_t pauseStartTime = 0;  // 0 = no pause
    int64_t pauseEndTime = 0;    // 0 = no pause
    int64_t levelEndTime = 0;
    int64_t meteorStormStartTime = 0;
    int64_t meteorStormEndTime = 0;
    bool operator==(const TimestampsForProgram&) const = default;
};
extern TimestampsForProgram g_timestampsForProgram;
void ResetTimestampsForProgram();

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
