// How levels follow each other: the GET READY phases that start a level or a
// turn, the end of a level, the turn change of a game of turns, the test
// whether a level ends a stage, and the frame driver's rules that end a
// wave and start the warp.
#pragma once

#include "core/deadlines.h"

#include <cstddef>
#include <cstdint>

struct Player;

inline constexpr int kGetReadyLines = 3;
inline constexpr size_t kGetReadyLineSize = 64;

inline constexpr uint32_t kGetReadyMs = 2000;
inline constexpr uint32_t kTimeTrialGetReadyMs = 1000;
inline constexpr uint32_t kGetReadyMessageMs = 2000;
inline constexpr uint32_t kTurnAliensWaitMs = 1500;
inline constexpr uint32_t kTurnGetReadyMs = 5000;
// The bonus level's result table (g_gameStateForGame.bonusResultsUntil, core/gamestate.h).
inline constexpr uint32_t kBonusResultsMs = 4000;

// ---- Reset for each game
struct LevelFlowForGame {
    // GET READY: the phase ends (back to play) once the clock passes
    // g_aliensForGame.getReadyEndMs (aliens.h; the aliens hold still while it runs). The
    // turn change has its own, longer phase.
    Deadline turnGetReadyEndMs = kDeadlineOff;
    // The phase's texts and voices have been given.
    int getReadyTextsBuilt = 0;
    // The three lines shown in the middle of the field: greeting, level
    // number, level name (empty lines are not drawn), shown until
    // getReadyMessageUntil.
    char getReadyLines[kGetReadyLines][kGetReadyLineSize] = {};
    Deadline getReadyMessageUntil = kDeadlineOff;
    // Levels finished since the profile was last told.
    int32_t levelsPlayedThisGame = 0;
    bool operator==(const LevelFlowForGame&) const = default;
};
extern LevelFlowForGame g_levelFlowForGame;
void ResetLevelFlowForGame();

// The player whose wave and level the flow follows: player 0 with two ships
// at once, else the current player.
Player& WavePlayer();

// The wave is over: the next level number and its GET READY. Outside the
// time trial once per level.
void CompleteLevel();
// Per frame in GS_GET_READY and GS_WARP: starts the level once, gives the
// texts once, ends the phase.
void UpdateGetReady();
// Per frame in GS_TURN_GET_READY.
void UpdateTurnGetReady();
// Taking turns: the other player's turn, his level made live again, or his
// pending warp started.
void SwitchPlayer();
// The live level ends a stage (swarm, bonus or boss level) and no time
// trial runs.
bool LevelEndsStage();

// ---- Steps of the frame driver
// The wave-complete rule for the wave player.
void CheckWaveComplete();
// A pending warp starts once the level is no bonus level and, in play, no
// pickup is left.
void StartPendingWarp();
// The wave's end in play: a stage end arms the warp and the shop, a bonus
// level first shows its result table, any other level is completed.
void EndWaveInPlay();
// The malfunction fight's wave end: the warp is due again.
void EndMalfunctionWave();
// In the shop: the shopping player's warp is no longer pending.
void ClearShopPlayerWarpPending();
// During a malfunction fight: the spoken warning again, while its count
// lasts, every kMalfunctionVoiceRepeatMs.
void RepeatMalfunctionWarning();
// Once the meteor storm's result banner has gone: back to play, with the
// storm's wave counted as done, so the next play frame ends it.
void EndMeteorStorm();
// Behind the promotion screen: now and then a firework.
void LaunchPromotionFireworks();
// Once the promotion screen is over: with two ships, player 1's own shop
// visit when player 0 has just shopped; otherwise the level is finished.
void AfterPromotion();
