// Feeds hostile level and attack-wave files to the reader. A valid file is
// patched byte by byte (the input is a list of edits), so the fuzzer reaches
// the checks behind the size test; a raw input is tried as a wave too. Every
// file the reader accepts must stay within its tables, derive safe picture
// names and survive a write and a second read unchanged.
#include "playfield/levelformat.h"

#include "level_inputs.h"
#include "require.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using fuzzinput::ApplyEdits;
using fuzzinput::BaseLevel;
using fuzzinput::BaseWave;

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
        FUZZ_REQUIRE(level->formationCount == 0 && level->kind == LEVEL_FORMATION);
        return;
    }
    FUZZ_REQUIRE(level->formationCount >= 0 && level->formationCount <= kMaxFormations);
    for (int f = 0; f < level->formationCount; ++f) {
        FUZZ_REQUIRE(level->formations[f].entryCount >= 0 && level->formations[f].entryCount <= kMaxFormationEntries);
        FUZZ_REQUIRE(level->pathPointCounts[f] >= 0 && level->pathPointCounts[f] <= kMaxPathPoints);
        FUZZ_REQUIRE(level->formations[f].groupId >= 0 && level->formations[f].groupId < kFormationGroupIds);
    }
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        AlienGfxNames names;
        FUZZ_REQUIRE(DeriveAlienGfxNames(level->gfxNames[s], names));
        FUZZ_REQUIRE(SafeName(names.sheet) && SafeName(names.flash) && SafeName(names.stem));
    }
    std::vector<uint8_t> written;
    FUZZ_REQUIRE(WriteLevelFile(*level, written));
    auto again = std::make_unique<LevelFileImage>();
    FUZZ_REQUIRE(ParseLevelFile(written, *again));
    FUZZ_REQUIRE(*again == *level);
    auto live = std::make_unique<LevelImage>();
    FUZZ_REQUIRE(ParseLiveLevel(bytes, *live));
}

void CheckWave(std::span<const uint8_t> bytes)
{
    AttackWave wave;
    if (!ParseAttackWave(bytes, wave)) {
        FUZZ_REQUIRE(wave == AttackWave{});
        return;
    }
    FUZZ_REQUIRE(wave.pointCount >= 0 && wave.pointCount <= kMaxPathPoints);
    for (int i = wave.pointCount; i < kMaxPathPoints; ++i) {
        FUZZ_REQUIRE(wave.points[i] == FilePathPoint{});
    }
    std::vector<uint8_t> written;
    FUZZ_REQUIRE(WriteAttackWave(wave, written));
    AttackWave again;
    FUZZ_REQUIRE(ParseAttackWave(written, again) && again == wave);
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
