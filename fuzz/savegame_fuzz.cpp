// Feeds hostile saved games to the reader, the checks and, for a file they
// accept, the resume: a new game committed from the file, the shop left and
// a few logic frames played. Raw input is tried as the file itself; it is
// also taken as edits of a valid image (compressed as the game writes it),
// anywhere or only in the player's record and the session, so the fuzzer
// reaches the checks behind zlib, the size and the format tag.
// Whatever is accepted must play without a fault; whatever is refused must
// stay on disk and leave the live game as it was.
#include "persist/savefile.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "engine/random.h"
#include "game/framedriver.h"
#include "game/levelflow.h"
#include "game/savedgame.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "playfield/levelcache.h"
#include "playfield/levelformat.h"
#include "playfield/player.h"

#include "level_inputs.h"

#include <SDL3/SDL.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using fuzzinput::ApplyEdits;
using fuzzinput::Require;

uint32_t s_clock = 100000000;
uint32_t FuzzClock() { return s_clock; }

std::vector<uint8_t> s_baseImage;
char s_path[kSavedGamePathSize];

// Level 1 with one formation and no pictures to load.
void FileTestLevel()
{
    auto level = std::make_unique<LevelFileImage>();
    MakeEmptyLevel(*level);
    level->kind = LEVEL_FORMATION;
    level->formationCount = 1;
    FileFormation& form = level->formations[0];
    form.y = -40;
    form.entryCount = 4;
    form.startVy = 512;
    for (int e = 0; e < 4; ++e) {
        form.entries[e] = FormationEntry{20 * e - 40, 80, 1, 3, 900, 2, 2000, 4};
    }
    level->pathPointCounts[0] = 1;
    level->paths[0][0] = FilePathPoint{64, -32, PATH_STOP, 0, 100};
    std::vector<uint8_t> bytes;
    Require(WriteLevelFile(*level, bytes));
    LevelCacheRecord& rec = g_levelCache[0];
    rec = LevelCacheRecord{};
    rec.kind = LEVELFILE_CLASSIC;
    rec.number = 1;
    rec.image = CompressLevelImage(bytes);
    rec.imageSize = static_cast<int32_t>(rec.image.size());
}

void WriteFile(const uint8_t* data, size_t size)
{
    std::ofstream out(s_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A fresh one-player game on the title, as a log-in leaves it.
void ResetLiveGame()
{
    SetGameSessionDefaults();
    ResetSettingsToDefaults();
    g_gameMode = MODE_ONE_PLAYER;
    g_currentPlayer = 0;
    for (int p = 0; p < kPlayerSlots; ++p) {
        InitPlayer(p);
    }
    g_gameState = GS_MAIN_MENU;
    g_currentProfile = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // HOME before any SDL call: SDL keeps its own copy of the environment,
    // and the files written here must never reach a real user folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("valkoren-savegame-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", dir.c_str(), 1);
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    Require(std::string(GameUserFolder()).rfind(dir.string(), 0) == 0);
    Require(EnsureUserFolder());
    CreateDebugLog();
    SeedRandom(1);
    ResetSettingsToDefaults();
    InitCounterCodes();
    SetFrameClockForTesting(FuzzClock);
    g_nowMs = s_clock;
    ClearLevelCacheRecords();
    FileTestLevel();
    g_profileCount = 0;
    Require(CreateProfile("FUZZ", "fuzz", false) == 0);
    Require(SavedGamePath(s_path, sizeof s_path, 0));

    ResetLiveGame();
    g_saveHeader.fill(0);
    std::memcpy(g_saveHeader.data(), kSaveMagic, sizeof kSaveMagic);
    g_session.saveFormatTag = kSaveFormatTag;
    g_players[0].shieldUntil = g_nowMs + 5000;
    s_baseImage.assign(kSaveImageSize, 0);
    CaptureGameState(std::span<uint8_t, kSaveImageSize>(s_baseImage.data(), kSaveImageSize), g_nowMs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    ResetLiveGame();
    const int mode = data[0] % 3;
    if (mode == 1) {
        WriteFile(data + 1, size - 1);
    } else {
        std::vector<uint8_t> image = s_baseImage;
        if (mode == 0) {
            ApplyEdits(image, data + 1, size - 1);
        } else {
            // Edits of player 0's record and the session, where the game's
            // values are: three bytes of offset, one of value.
            constexpr size_t kSpan = kSavedPlayerRecordSize + sizeof(GameSession);
            for (size_t i = 1; i + 4 <= size; i += 4) {
                const size_t off = (data[i] | data[i + 1] << 8 | data[i + 2] << 16) % kSpan;
                const size_t at = off < kSavedPlayerRecordSize ? kSavePlayersOffset + off
                                                                : kSaveSessionOffset + (off - kSavedPlayerRecordSize);
                image[at] = data[i + 3];
            }
        }
        uLongf length = compressBound(static_cast<uLong>(image.size()));
        std::vector<uint8_t> stream(length);
        Require(compress(stream.data(), &length, image.data(), static_cast<uLong>(image.size())) == Z_OK);
        WriteFile(stream.data(), length);
    }

    const bool offered = SavedGameExists(0);
    ResumeSavedGame(0);
    const bool resumed = g_gameState == GS_SHOP;
    Require(offered == resumed);
    Require(std::filesystem::exists(s_path) == !resumed);
    if (resumed) {
        // The shop's exit, then a few frames of the next level.
        CompleteLevel();
        for (int frame = 0; frame < 8; ++frame) {
            s_clock += 16;
            RunFrame();
        }
    }
    return 0;
}
