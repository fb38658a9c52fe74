// Starting a level: the bookkeeping of the level just left, the hundred-level
// difficulty step, the level's colours and backdrop, making the level live,
// and the alien field built from it by level kind (formations and attacker
// groups, or the boss). Also the two resets of the play field.
#pragma once

#include "playfield/levelformat.h"

#include <array>
#include <cstdint>

// The colours of a level: the explosion flare (an index of g_flareTable) and
// size every alien of the level takes, and the tint of its alien shots.
struct LevelColourSet {
    int32_t flare = 0;
    int32_t explosionSize = 150;
    std::array<int32_t, 3> shotTint{255, 255, 255};  // r, g, b, 0..255
    bool operator==(const LevelColourSet&) const = default;
};
extern LevelColourSet g_levelColours;

// Background picture set 1..5.
extern int g_backgroundZone;
// The level has been completed (the next level number is set).
extern int g_levelCompleted;
// Aliens placed in a bonus level.
extern int32_t g_bonusLevelAlienCount;

// The boss's gun groups A, B and C: firing, and mounts in use.
inline constexpr int kBossGunGroups = 3;
extern std::array<int32_t, kBossGunGroups> g_bossGunsActive;
extern std::array<int32_t, kBossGunGroups> g_bossGunCounts;

// Builds the current player's level (player 0's, on the shared field, with
// two ships at once) from his level number and marks it started. When the
// game turns out to be over it ends the game and builds nothing.
void StartLevel();

// Makes a level number live: the level cache's record and the mirroring
// (g_levelMirrored, aliens.h).
void MakeLevelLive(int level);

// Clears every play-field table of the current alien field (field 0 with two
// ships at once); escorts are reset too.
void ResetPlayfield();
// The same, but escorts stay with their ships and the ship's trail and
// shock rings are left alone.
void ResetPlayfieldKeepEscorts();
// Every alien of field 0..1 freed and reset to a fresh alien; escorts kept
// as they are when keepEscorts.
void ResetAlienField(int field, bool keepEscorts);

// The backdrop of a classic level: 1 for levels 0..25 of each hundred, 2 for
// 26..50, 3 for 51..75, 4 for 76..99.
int BackgroundZoneFor(int level);
// The colour set of a level (classic or time trial). Levels 0, 25, 50 and 75
// of each hundred keep the shot tint of `previous`.
LevelColourSet LevelColoursFor(int level, bool timeTrial, const LevelColourSet& previous);
