// Starting a level: the bookkeeping of the level just left, the hundred-level
// difficulty step, the level's colours and backdrop, making the level live,
// and the alien field built from it by level kind (formations and attacker
// groups, or the boss). Also the two resets of the play field.
#pragma once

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

// ---- Reset for each game
struct LevelStartForGame {
    // Levels 0, 25, 50 and 75 of each hundred keep the tint of the level
    // before them, so the colours live as long as the game.
    LevelColourSet levelColours{};
    bool operator==(const LevelStartForGame&) const = default;
};
extern LevelStartForGame g_levelStartForGame;
void ResetLevelStartForGame();

// ---- Reset for each level
struct LevelStartForLevel {
    int levelCompleted = 0;  // the next level number is set
    bool operator==(const LevelStartForLevel&) const = default;
};
extern LevelStartForLevel g_levelStartForLevel;
void ResetLevelStartForLevel();

// Builds the current player's level (player 0's, on the shared field, with
// two ships at once) from his level number and marks it started. When the
// game turns out to be over it ends the game and builds nothing.
void StartLevel();
// The one list of every unit's per-level reset, shared by a level start and
// the reset of all state.
void ResetEveryUnitForLevel();

// Makes a level number live: the level cache's record and the mirroring
// (g_aliensForLevel.levelMirrored, aliens.h).
void MakeLevelLive(int level);

// Clears every play-field table of the current alien field (field 0 with two
// ships at once); escorts are reset too.
void ResetPlayfield();
// ResetPlayfieldKeepEscorts (bonus/bonusrounds.h) keeps the escorts.

// The backdrop of a classic level: 1 for levels 0..25 of each hundred, 2 for
// 26..50, 3 for 51..75, 4 for 76..99.
int BackgroundZoneFor(int level);
// The colour set of a level (classic or time trial). Levels 0, 25, 50 and 75
// of each hundred keep the shot tint of `previous`.
LevelColourSet LevelColoursFor(int level, bool timeTrial, const LevelColourSet& previous);
