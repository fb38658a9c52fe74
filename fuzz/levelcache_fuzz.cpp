// Feeds hostile level and attack-wave files through the game's own loaders:
// the files sit in a data pack in memory, LoadAttackWaves reads the waves,
// and a level file goes through the level cache (read, check, compress, file)
// and back out (expand, ParseLevelImage) as a level start does. A file the
// reader accepts must come back exactly as it went in; a refused one must be
// played as the empty level. Raw input is also tried as a cached stream.
#include "playfield/levelcache.h"
#include "playfield/levelfiles.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/pack.h"
#include "platform/system.h"

#include "level_inputs.h"
#include "require.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using fuzzinput::ApplyEdits;
using fuzzinput::BaseLevel;
using fuzzinput::BaseWave;

// A ustar archive of the given members, as the pack reader indexes it.
class Pack {
public:
    void Add(const char* name, const std::vector<uint8_t>& data)
    {
        std::string header(512, '\0');
        std::memcpy(&header[0], name, std::strlen(name));
        std::memcpy(&header[100], "0000644", 7);
        char size[16];
        std::snprintf(size, sizeof size, "%011llo", static_cast<unsigned long long>(data.size()));
        std::memcpy(&header[124], size, 11);
        std::memcpy(&header[136], "14000000000", 11);
        header[156] = '0';
        std::memcpy(&header[257],
                    "ustar\0"
                    "00",
                    8);
        bytes_ += header;
        bytes_.append(data.begin(), data.end());
        bytes_.append((512 - data.size() % 512) % 512, '\0');
    }
    void Open()
    {
        bytes_.append(1024, '\0');
        SysOpenPackFromMemory(bytes_.data(), bytes_.size());
    }

private:
    std::string bytes_;
};

// Level 1 of the classic files through the cache and back.
void CacheRoundTrip(const std::vector<uint8_t>& file)
{
    Pack pack;
    pack.Add("classic_level_001.lvd", file);
    pack.Open();
    auto expected = std::make_unique<LevelImage>();
    const bool accepted = ParseLiveLevel(file, *expected);

    ClearLevelCacheRecords();
    FUZZ_REQUIRE(BufferLevelFile(0, 1, LEVELFILE_CLASSIC) == accepted);
    const LevelCacheRecord& rec = g_levelCache[0];
    FUZZ_REQUIRE(rec.number == 1 && rec.slotCount >= 0 && rec.slotCount <= kAlienGfxSlots);
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        FUZZ_REQUIRE(std::memchr(rec.sheetName[s].data(), '\0', kGfxNameSize) != nullptr);
        FUZZ_REQUIRE(std::strchr(rec.sheetName[s].data(), '/') == nullptr);
        FUZZ_REQUIRE(std::strchr(rec.maskStem[s].data(), '\\') == nullptr);
    }

    MakeEmptyLevel(g_level);
    g_level.kind = 0;  // anything the activation must overwrite
    g_session.levelToActivate = 101;
    g_gameState = GS_PLAYING;
    g_session.gameMode = MODE_ONE_PLAYER;
    ActivateCachedLevel();
    if (accepted) {
        FUZZ_REQUIRE(g_level == *expected);
    } else {
        FUZZ_REQUIRE(g_level.kind == LEVEL_FORMATION && g_level.formationCount == 0 && g_activeSlotCount == 0);
    }
    SysClosePack();
}

// Up to eight wave files, each a patched copy of a valid wave, some numbers
// left out.
void LoadWaves(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return;
    }
    const int files = 1 + data[0] % 8;
    const uint8_t present = data[1];
    data += 2;
    size -= 2;
    const size_t chunk = size / static_cast<size_t>(files);
    Pack pack;
    int expected = 0;
    for (int k = 0; k < files; ++k) {
        if (!(present & (1u << k))) {
            continue;
        }
        std::vector<uint8_t> wave = BaseWave();
        ApplyEdits(wave, data + chunk * static_cast<size_t>(k), chunk);
        AttackWave parsed;
        expected += ParseAttackWave(wave, parsed) ? 1 : 0;
        char name[16];
        std::snprintf(name, sizeof name, "att%03d.swd", k + 1);
        pack.Add(name, wave);
    }
    pack.Open();
    LoadAttackWaves();
    FUZZ_REQUIRE(g_attackWaveCount == expected);
    for (int i = 0; i < kMaxAttackWaves; ++i) {
        const AttackWave& wave = g_attackWaves[i];
        if (i >= g_attackWaveCount) {
            FUZZ_REQUIRE(wave == AttackWave{});
            continue;
        }
        FUZZ_REQUIRE(wave.pointCount >= 0 && wave.pointCount <= kMaxPathPoints);
        for (int p = wave.pointCount; p < kMaxPathPoints; ++p) {
            FUZZ_REQUIRE(wave.points[p] == FilePathPoint{});
        }
    }
    SysClosePack();
}

// Raw bytes as the compressed stream of a cache record.
void ExpandStream(const uint8_t* data, size_t size)
{
    if (ExpandLevelImage(std::span<const uint8_t>(data, size), g_levelFileBuffer)) {
        auto expected = std::make_unique<LevelImage>();
        const bool accepted = ParseLiveLevel(g_levelFileBuffer, *expected);
        FUZZ_REQUIRE(ParseLevelImage() == accepted);
        FUZZ_REQUIRE(!accepted || g_level == *expected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    // No user folder and no debug log: the refusals are not written anywhere,
    // and loose files are looked for in an empty folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "valkoren-levelcache-fuzz";
    std::filesystem::create_directories(dir);
    setenv("HOME", dir.c_str(), 1);
    SysSetDataFolderForTesting((dir.string() + "/").c_str());
    g_settingsForProgram.alienGfxLimit = 5;  // there is no window, so every picture load fails
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> baseLevel = BaseLevel();
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0] % 4;
    ++data;
    --size;
    if (mode == 0) {
        std::vector<uint8_t> level = baseLevel;
        ApplyEdits(level, data, size);
        CacheRoundTrip(level);
    } else if (mode == 1) {
        LoadWaves(data, size);
    } else if (mode == 2) {
        CacheRoundTrip(std::vector<uint8_t>(data, data + size));
    } else {
        ExpandStream(data, size);
    }
    return 0;
}
