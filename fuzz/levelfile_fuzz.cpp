// Feeds hostile level and attack-wave files to the reader. A valid file is
// patched byte by byte (the input is a list of edits), so the fuzzer reaches
// the checks behind the size test; a raw input is tried as a wave too. Every
// file the reader accepts must stay within its tables, derive safe picture
// names and survive a write and a second read unchanged.
#include "playfield/levelformat.h"

#include "level_inputs.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using fuzzinput::ApplyEdits;
using fuzzinput::BaseLevel;
using fuzzinput::BaseWave;
using fuzzinput::Require;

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
