// Feeds hostile level and attack-wave files to the reader. A valid file is
// patched byte by byte (the input is a list of edits), so the fuzzer reaches
// the checks behind the size test; a raw input is tried as a wave too. Every
// file the reader accepts must stay within its tables, derive safe picture
// names and survive a write and a second read unchanged.
#include "playfield/levelformat.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

std::vector<uint8_t> BaseLevel()
{
    auto level = std::make_unique<LevelFileImage>();
    MakeEmptyLevel(*level);
    level->kind = LEVEL_FORMATION;
    level->formationCount = 3;
    level->groups[0] = AttackerGroup{2, 3, 10, 300, 4};
    level->anims[0] = AnimSetting{4, 1, {0, 0}};
    for (int f = 0; f < 3; ++f) {
        FileFormation& form = level->formations[f];
        form.x = -100 + 80 * f;
        form.y = -20;
        form.entryCount = 4 + f;
        form.startVx = 128 * f;
        form.startVy = 256;
        form.groupId = f;
        for (int e = 0; e < form.entryCount; ++e) {
            form.entries[e] = FormationEntry{32 * e - 64, 60 + 32 * f, 1 + e % 3, 2, 400, 2, 3000, 10};
        }
        level->pathPointCounts[f] = 5;
        for (int i = 0; i < 5; ++i) {
            level->paths[f][i] = FilePathPoint{16 * i, -8 * i, i == 4 ? PATH_STOP : PATH_NONE, 0, i == 4 ? 100 : 20};
        }
    }
    SetLevelName(*level, "Fuzzed Skies");
    SetGfxName(*level, 1, "gfx\\alien01.tga");
    SetGfxName(*level, 2, "gfx\\alien02.tga");
    SetGfxName(*level, 3, "gfx\\alien03.tga");
    std::vector<uint8_t> bytes;
    Require(WriteLevelFile(*level, bytes));
    return bytes;
}

std::vector<uint8_t> BaseWave()
{
    AttackWave wave;
    wave.startVx = 256;
    wave.startVy = 512;
    wave.endBehaviour = kWaveEndBackToPlace;
    wave.pointCount = 4;
    for (int i = 0; i < 4; ++i) {
        wave.points[i] = FilePathPoint{-32 * i, 16, PATH_NONE, 0, 25};
    }
    std::vector<uint8_t> bytes;
    Require(WriteAttackWave(wave, bytes));
    return bytes;
}

// Edits of four bytes each: a 24-bit offset (wrapped to the file) and the byte
// to store there. An edit whose offset byte 2 is 0xff changes the size instead.
void ApplyEdits(std::vector<uint8_t>& file, const uint8_t* data, size_t size)
{
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const uint32_t off = data[i] | data[i + 1] << 8 | data[i + 2] << 16;
        if (data[i + 2] == 0xff) {
            if (data[i + 3] & 1) {
                file.push_back(data[i + 3]);
            } else if (!file.empty()) {
                file.pop_back();
            }
            continue;
        }
        if (!file.empty()) {
            file[off % file.size()] = data[i + 3];
        }
    }
}

bool SafeName(const std::array<char, kGfxNameSize>& name)
{
    for (char c : name) {
        if (c == '\0') {
            return true;
        }
        if (c == '/' || c == '\\') {
            return false;
        }
    }
    return false;  // unterminated
}

void CheckAcceptedLevel(std::span<const uint8_t> bytes)
{
    auto level = std::make_unique<LevelFileImage>();
    if (!ParseLevelFile(bytes, *level)) {
        Require(level->formationCount == 0 && level->kind == LEVEL_FORMATION);
        return;
    }
    Require(level->formationCount >= 0 && level->formationCount <= kMaxFormations);
    for (int f = 0; f < level->formationCount; ++f) {
        Require(level->formations[f].entryCount >= 0 && level->formations[f].entryCount <= kMaxFormationEntries);
        Require(level->pathPointCounts[f] >= 0 && level->pathPointCounts[f] <= kMaxPathPoints);
        Require(level->formations[f].groupId >= 0 && level->formations[f].groupId < kFormationGroupIds);
    }
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        AlienGfxNames names;
        Require(DeriveAlienGfxNames(level->gfxNames[s], names));
        Require(SafeName(names.sheet) && SafeName(names.flash) && SafeName(names.stem));
    }
    std::vector<uint8_t> written;
    Require(WriteLevelFile(*level, written));
    auto again = std::make_unique<LevelFileImage>();
    Require(ParseLevelFile(written, *again));
    Require(*again == *level);
    auto live = std::make_unique<LevelImage>();
    Require(ParseLiveLevel(bytes, *live));
}

void CheckWave(std::span<const uint8_t> bytes)
{
    AttackWave wave;
    if (!ParseAttackWave(bytes, wave)) {
        Require(wave == AttackWave{});
        return;
    }
    Require(wave.pointCount >= 0 && wave.pointCount <= kMaxPathPoints);
    for (int i = wave.pointCount; i < kMaxPathPoints; ++i) {
        Require(wave.points[i] == FilePathPoint{});
    }
    std::vector<uint8_t> written;
    Require(WriteAttackWave(wave, written));
    AttackWave again;
    Require(ParseAttackWave(written, again) && again == wave);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> baseLevel = BaseLevel();
    static const std::vector<uint8_t> baseWave = BaseWave();
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        std::vector<uint8_t> level = baseLevel;
        ApplyEdits(level, data, size);
        CheckAcceptedLevel(level);
    } else if (mode == 1) {
        std::vector<uint8_t> wave = baseWave;
        ApplyEdits(wave, data, size);
        CheckWave(wave);
    } else {
        CheckWave(std::span<const uint8_t>(data, size));
        CheckAcceptedLevel(std::span<const uint8_t>(data, size));
    }
    return 0;
}
