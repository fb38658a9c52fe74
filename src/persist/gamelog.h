// The game log: one entry per level of the game in progress, written as each
// level starts and once more when the game ends. The hiscore table keeps a
// copy of the log of the game in its first place, so the entry is a file
// record: 32 bytes, laid out as the asserts below pin it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct Player;

struct GameLogEntry {
    int64_t score;
    int32_t money;
    int32_t shotsFired;  // so far in the game
    uint8_t weapon;      // byte fields keep the low 8 bits of their value
    uint8_t bonusesCollected;
    uint8_t shopPurchases;
    uint8_t livesGained;   // extra lives collected in the wave
    uint8_t shipsLost;     // in the level
    uint8_t armourGained;  // armour collected in the wave
    uint8_t armourHits;    // armour used in the wave
    uint8_t markersCollected;
    uint8_t rank;
    uint8_t bombsCollected;
    uint8_t rocketsFired;
    uint8_t levelFrames;  // alien-update frames of the level / 70
    uint8_t reserved[4];
};
static_assert(sizeof(GameLogEntry) == 32);
static_assert(offsetof(GameLogEntry, weapon) == 16);
static_assert(offsetof(GameLogEntry, levelFrames) == 27);

inline constexpr int kGameLogEntries = 4000;
// ---- Kept for the whole program: each level start writes the entry of its
// level over the last game's; a new game clears only the first entry.
extern std::array<GameLogEntry, kGameLogEntries> g_gameLog;
void ResetGameLogForGame();

// The entry of a level: levels past the table share its last entry, and a
// level below 0 (a damaged saved game) reads as entry 0.
int GameLogIndex(int level);

// Writes the entry of the player's level from his record, the wave and
// level counters and the alien-update frames of the level.
void RecordGameLogEntry(const Player& p, int32_t levelFrameCount);
