/*
 * Fills one game log entry per level from the player's record and the wave and level counters,
 * keeping most counters as single bytes.
 */
#include "persist/gamelog.h"

#include "playfield/player.h"

#include <algorithm>

std::array<GameLogEntry, kGameLogEntries> g_gameLog{};

// Only entry 0 is cleared; later entries keep the last game's values until a level start writes
// over them.
void ResetGameLogForGame() { g_gameLog[0] = GameLogEntry{}; }

namespace {

// Keeps the low 8 bits, so 300 is stored as 44.
uint8_t LowByte(int64_t value) { return static_cast<uint8_t>(value & 0xff); }

}  // namespace

// Level 5000 maps to entry 3999 and level −2 to entry 0.
int GameLogIndex(int level) { return std::clamp(level, 0, kGameLogEntries - 1); }

void RecordGameLogEntry(const Player& p, int32_t levelFrameCount)
{
    GameLogEntry& e = g_gameLog[static_cast<size_t>(GameLogIndex(p.level))];
    e.score = p.score;
    e.money = p.money;
    e.shotsFired = p.shotsFired;
    e.weapon = LowByte(p.weapon);
    e.bonusesCollected = LowByte(p.bonusesCollected);
    e.shopPurchases = LowByte(p.shopPurchases);
    e.livesGained = LowByte(WaveLivesGained());
    e.shipsLost = LowByte(LevelDeaths());
    e.armourGained = LowByte(WaveArmourGained());
    e.armourHits = LowByte(p.armourHitsThisWave);
    e.markersCollected = LowByte(p.markersCollected);
    e.rank = LowByte(p.rank);
    e.bombsCollected = LowByte(p.bombsCollected);
    e.rocketsFired = LowByte(p.rocketsFired);
    // Frames are divided by 70 before the byte cut: 14000 frames store 200, and 20000 frames (285)
    // store 29.
    e.levelFrames = LowByte(levelFrameCount / 70);
}
