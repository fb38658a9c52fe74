// The game's level and attack-wave files: counting the numbered level files,
// loading the attack waves, reading one level file and making it the live
// level. The byte layout itself is in playfield/levelformat.h.
#pragma once

#include "playfield/levelformat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Kinds of level file, as the level cache numbers them.
enum LevelFileKind : int {
    LEVELFILE_CLASSIC = 0,      // "classic_level_%03d.lvd", 1..100, always
    LEVELFILE_TIME_TRIAL = 1,   // "timetrial_%02d.lvd", 1..g_timeTrialLevelCount
    LEVELFILE_MALFUNCTION = 2,  // "malfunction_%02d.lvd", 1..g_malfunctionLevelCount
};
inline constexpr int kClassicLevelCount = 100;
inline constexpr int kMaxNumberedLevels = 50;  // time-trial and malfunction files 01..50

// ---- Kept for the whole program: each level made live replaces g_level.

// The live level, made by ParseLevelImage.
extern LevelImage g_level;
// One raw level file image: read target of the loader, and the image the
// level cache compresses and later decompresses into.
extern std::array<uint8_t, kLevelFileSize> g_levelFileBuffer;

// The attack waves in file-number order, closed up over missing files: a dive
// index is an index into this table, not a file number. Entries from
// g_attackWaveCount on are all zero (a dive on them ends at once).
extern std::array<AttackWave, kMaxAttackWaves> g_attackWaves;
extern int g_attackWaveCount;

extern int g_timeTrialLevelCount;
extern int g_malfunctionLevelCount;

// Counts the time-trial files "timetrial_01.lvd", "timetrial_02.lvd", ... that
// exist and are valid, stopping at the first that is missing or refused (the
// level cache buffers 1..count, so a gap ends the run). True when there is at
// least one.
bool CountTimeTrialLevels();
// The same for "malfunction_%02d.lvd"; 0 turns warp malfunctions off.
void CountMalfunctionLevels();
// Reads "att001.swd" .. "att050.swd" into g_attackWaves; a missing file is
// skipped and a refused one is skipped with a line in the debug log.
void LoadAttackWaves();

// The file name of a level: kind LEVELFILE_*, number from 1.
void LevelFileName(int kind, int number, char* out, size_t outSize);

// The file side of buffering one level: reads the level file of that kind
// and number into g_levelFileBuffer, parses it into g_level and derives the
// names of its six alien graphic slots. A file that is missing or refused is
// not played: it is reported with one line in the debug log naming the file
// and the reason, g_levelFileBuffer then holds the empty level's image,
// g_level is the empty level (it completes at once), every name is empty, and
// the result is false.
bool LoadLevelFile(int kind, int number, std::array<AlienGfxNames, kAlienGfxSlots>& names);

// Parses g_levelFileBuffer into g_level. False (g_level then the empty level)
// when the image is refused.
bool ParseLevelImage();

// The one place level and wave files are fetched by name: the pack first,
// then a loose file in the game's folder. False when the file is missing,
// cannot be read or is larger than maxBytes; exists tells a missing file from
// the rest.
bool FetchLevelDataFile(const char* name, size_t maxBytes, std::vector<uint8_t>& out, bool& exists);
