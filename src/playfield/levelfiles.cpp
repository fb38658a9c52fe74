/*
 * Fetches level and attack-wave files by name, counts the numbered time-trial and malfunction
 * files, fills the attack-wave table and reads one level file into g_levelFileBuffer and g_level.
 * FetchLevelDataFile is the only reader. FetchOrLog wraps it with debug-log lines, and the
 * counters, the wave loader and LoadLevelFile all go through FetchOrLog. A refused level leaves
 * the empty level in both the buffer and g_level, so the cache can still file it.
 */
#include "playfield/levelfiles.h"

#include "engine/debuglog.h"
#include "platform/pack.h"

#include <cstdio>
#include <string>

LevelImage g_level;
std::array<uint8_t, kLevelFileSize> g_levelFileBuffer;
std::array<AttackWave, kMaxAttackWaves> g_attackWaves;
int g_attackWaveCount = 0;
int g_timeTrialLevelCount = 0;
int g_malfunctionLevelCount = 0;

namespace {

// Reads one file into out, logging why when it cannot be had. A missing file
// is logged only when the caller needs it.
bool FetchOrLog(const char* what, const char* name, size_t size, std::vector<uint8_t>& out, bool logMissing)
{
    bool exists = false;
    if (FetchLevelDataFile(name, size, out, exists)) {
        return true;
    }
    // exists tells a file that is present but unreadable or oversized, which is always logged,
    // from a missing one, which is logged only on request.
    if (exists) {
        WriteDebugLogF("ERROR: %s %s refused: it cannot be read or is longer than %zu bytes\r\n", what, name, size);
    } else if (logMissing) {
        WriteDebugLogF("ERROR: %s %s refused: the file is missing\r\n", what, name);
    }
    return false;
}

// How many of the files 01, 02, ... of one kind exist and are valid, up to the
// first that is missing or refused.
int CountLevelFiles(int kind)
{
    std::vector<uint8_t> bytes;
    int count = 0;
    // The count is the last number in an unbroken run of good files: with 01, 02 and 04 present it
    // is 2, because the missing 03 ends the loop.
    for (int n = 1; n <= kMaxNumberedLevels; ++n) {
        char name[64];
        LevelFileName(kind, n, name, sizeof name);
        if (!FetchOrLog("Level file", name, kLevelFileSize, bytes, false)) {
            break;
        }
        std::string reason;
        if (!CheckLevelFile(bytes, &reason)) {
            WriteDebugLogF("ERROR: Level file %s refused: %s\r\n", name, reason.c_str());
            break;
        }
        count = n;
    }
    return count;
}

}  // namespace

bool FetchLevelDataFile(const char* name, size_t maxBytes, std::vector<uint8_t>& out, bool& exists)
{
    out.clear();
    exists = SysFileExists(name);
    if (!exists) {
        return false;
    }
    // A packed entry's recorded size is checked before any read, so an oversized packed file is
    // never loaded; a loose file is checked by size after reading, below.
    if (const PackEntry* entry = SysFindPackEntry(name); entry && static_cast<uint64_t>(entry->size) > maxBytes) {
        return false;  // refused before anything is read
    }
    size_t size = 0;
    const SysFileBuffer bytes = SysReadFile(name, &size);
    if (!bytes || size > maxBytes) {
        return false;
    }
    out.assign(bytes.get(), bytes.get() + size);
    return true;
}

void LevelFileName(int kind, int number, char* out, size_t outSize)
{
    if (kind == LEVELFILE_MALFUNCTION) {
        std::snprintf(out, outSize, "malfunction_%02d.lvd", number);
    } else if (kind == LEVELFILE_TIME_TRIAL) {
        std::snprintf(out, outSize, "timetrial_%02d.lvd", number);
    } else {
        // Classic numbers take three digits and the other kinds two: number 7 gives
        // "classic_level_007.lvd" but "timetrial_07.lvd".
        std::snprintf(out, outSize, "classic_level_%03d.lvd", number);
    }
}

bool CountTimeTrialLevels()
{
    g_timeTrialLevelCount = CountLevelFiles(LEVELFILE_TIME_TRIAL);
    return g_timeTrialLevelCount > 0;
}

void CountMalfunctionLevels() { g_malfunctionLevelCount = CountLevelFiles(LEVELFILE_MALFUNCTION); }

void LoadAttackWaves()
{
    g_attackWaves.fill(AttackWave{});
    g_attackWaveCount = 0;
    std::vector<uint8_t> bytes;
    for (int n = 1; n <= kMaxAttackWaves; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "att%03d.swd", n);
        if (!FetchOrLog("Attack-wave file", name, kWaveFileSize, bytes, false)) {
            continue;  // every wave file is optional
        }
        std::string reason;
        // Each wave is written at the next free index, not at n - 1: if att001 is missing and
        // att002 is valid, att002 lands at index 0.
        AttackWave& wave = g_attackWaves[static_cast<size_t>(g_attackWaveCount)];
        if (!ParseAttackWave(bytes, wave, &reason)) {
            WriteDebugLogF("ERROR: Attack-wave file %s refused: %s\r\n", name, reason.c_str());
            // The rejected parse is wiped so the next file can reuse this entry and the slots past
            // the count stay zero.
            wave = AttackWave{};
            continue;
        }
        ++g_attackWaveCount;
    }
}

bool ParseLevelImage()
{
    std::string reason;
    if (!ParseLiveLevel(g_levelFileBuffer, g_level, &reason)) {
        WriteDebugLogF("ERROR: Level image refused: %s\r\n", reason.c_str());
        return false;
    }
    return true;
}

bool LoadLevelFile(int kind, int number, std::array<AlienGfxNames, kAlienGfxSlots>& names)
{
    // Cleared first, so every return path that fails leaves all names empty.
    names.fill(AlienGfxNames{});
    char name[64];
    LevelFileName(kind, number, name, sizeof name);
    std::vector<uint8_t> bytes;
    std::string reason;
    bool ok = FetchOrLog("Level file", name, kLevelFileSize, bytes, true);
    if (ok && !ParseLiveLevel(bytes, g_level, &reason)) {
        WriteDebugLogF("ERROR: Level file %s refused: %s\r\n", name, reason.c_str());
        ok = false;
    }
    if (!ok) {
        // Not the previous file's bytes: the empty level, which the cache can
        // file and activate like any other.
        static LevelFileImage s_empty;
        MakeEmptyLevel(s_empty);
        WriteLevelFile(s_empty, g_levelFileBuffer);
        MakeEmptyLevel(g_level);
        return false;
    }
    // The fetch limit of kLevelFileSize keeps this copy inside the buffer.
    std::copy(bytes.begin(), bytes.end(), g_levelFileBuffer.begin());
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        // The check has passed every name, so the derivation cannot refuse.
        DeriveAlienGfxNames(g_level.gfxNames[static_cast<size_t>(s)], names[static_cast<size_t>(s)]);
    }
    return true;
}
