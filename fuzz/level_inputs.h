// Inputs shared by the level fuzz targets: a valid level and a valid wave
// written by the game's writer, and the edit list that patches them, so the
// fuzzer gets past the size test to the checks behind it.
#pragma once

#include "playfield/levelformat.h"

#include "require.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace fuzzinput {

inline std::vector<uint8_t> BaseLevel()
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
    FUZZ_REQUIRE(WriteLevelFile(*level, bytes));
    return bytes;
}

inline std::vector<uint8_t> BaseWave()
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
    FUZZ_REQUIRE(WriteAttackWave(wave, bytes));
    return bytes;
}

// Edits of four bytes each: a 24-bit offset (wrapped to the file) and the byte
// to store there. An edit whose offset byte 2 is 0xff changes the size instead.
inline void ApplyEdits(std::vector<uint8_t>& file, const uint8_t* data, size_t size)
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

}  // namespace fuzzinput
