// The special aliens and the boss. Besides the formation aliens five kinds
// live in the same alien records and the same per-frame loop: the hurry-up
// ship that comes when a player takes too long and drops homing missiles,
// the money ship that comes with every eighth of them, the money sucker that
// steals coins from a rich player, the rare guard ship with its beam bursts,
// and the boss of the boss levels with its gun ports and gun mounts. Here
// are the three spawns the frame driver calls every play frame, the
// hurry-up deadline, the five modes the alien loop runs, and the state they
// keep between frames.
//
// Each spawn fills every picture field of the record it takes (sheets, hit
// mask, its pitch and height): a reused record must never test against the
// last alien's mask, which the level cache may have freed since.
#pragma once

#include "core/deadlines.h"
#include "playfield/aliens.h"
#include "sound/soundstems.h"

#include <array>
#include <cstdint>

inline constexpr int kHurryBombMarks = 8;
// The boss's gun groups A, B and C: firing, and mounts in use.
inline constexpr int kBossGunGroups = 3;
// The boss hum's pitch walks between bounds that start here.
inline constexpr int32_t kBossHumPitchMin = kEffectRates[RATE_BOSS_HUM].lowHz;
inline constexpr int32_t kBossHumPitchMax = kEffectRates[RATE_BOSS_HUM].highHz;

// Special ships' travelState.
inline constexpr int32_t kShipMovingRight = 0;
inline constexpr int32_t kShipMovingLeft = 1;
inline constexpr int32_t kShipFleeing = 3;

inline constexpr int kHurryUpWidth = 96;
inline constexpr int kHurryUpHeight = 57;
inline constexpr int kHurryUpFrames = 20;
inline constexpr int kMoneySuckerHeight = 51;
inline constexpr int kMoneySuckerFrames = 11;
inline constexpr int kMoneyShipSize = 128;
inline constexpr int kGuardShipFrames = 10;

// ---- Reset for each game
struct SpecialAliensForGame {
    // No money sucker comes before this time.
    Deadline moneySuckerEarliestMs = kDeadlineOff;
    bool operator==(const SpecialAliensForGame&) const = default;
};
extern SpecialAliensForGame g_specialAliensForGame;
void ResetSpecialAliensForGame();

// ---- Reset for each level
struct SpecialAliensForLevel {
    // x positions where a hurry-up ship releases a missile as it passes;
    // 0 = used. Marks a ship destroyed early left behind are cleared here,
    // so they never fire from a later ship.
    std::array<int32_t, kHurryBombMarks> hurryBombMarks{};
    int32_t hurryBombMarkCount = 1;
    int32_t guardBurstFrames = 0;  // the guard ship stands and fires while above 0
    std::array<int32_t, kBossGunGroups> bossGunsActive{};
    std::array<int32_t, kBossGunGroups> bossGunCounts{};
    // The boss hum's pitch, its step per frame and the bounds it walks in.
    int32_t bossHumPitch = 0;
    int32_t bossHumPitchStep = 0;
    int32_t bossHumPitchMin = kBossHumPitchMin;
    int32_t bossHumPitchMax = kBossHumPitchMax;
    int32_t bossAnimStep = 1;  // +1 or -1
    bool operator==(const SpecialAliensForLevel&) const = default;
};
extern SpecialAliensForLevel g_specialAliensForLevel;
void ResetSpecialAliensForLevel();

// ---- The spawns, once per play frame each, in this order.
void SpawnMoneySucker();
void UpdateHurryUp();
void SpawnGuardShip();

// Arms the hurry-up deadline: player 0's with two ships at once, else the
// current player's.
void ResetHurryTimer();
// The player whose hurry-up deadline counts.
int HurryPlayer();

// ---- The boss, as the level start creates it
// A record made the boss starts its own path from the first point, at
// animation frame 0 counting up, not returning, with the pictures of the
// first slot and no mask (it is hit by its zones).
void PrepareBossRecord(Alien& boss);
// The hum's first pitch between its bounds, then its step (two draws).
void StartBossHum();
// A draw between two pitch bounds (lo inclusive, hi exclusive); bounds that
// meet or cross give lo, the draw still made.
int32_t DrawPitchBetween(int32_t lo, int32_t hi);

// ---- The modes the alien loop runs on the frame's field; the boss also
// needs its index (its loop sound, and the boss bar finds it by it).
void RunHurryUpShip(Alien& alien, const AlienFrame& frame);
void RunMoneySucker(Alien& alien, const AlienFrame& frame);
void RunMoneyShip(Alien& alien, const AlienFrame& frame);
void RunGuardShip(Alien& alien, const AlienFrame& frame);
void RunBoss(Alien& alien, int index, const AlienFrame& frame);
// The port volley: every gun-port formation fires its shots from the boss.
void FireBossPortVolley(const Alien& boss);
