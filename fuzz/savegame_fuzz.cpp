// Feeds hostile saved games to the reader, the checks and, for a file they
// accept, the resume: a new game committed from the file, the shop's exit
// and a few frames. Built as savegame_play_fuzz (VALKOREN_FUZZ_PLAY_TO_END),
// the resumed game is instead saved and read back (the game must not
// change), then played from the shop to its end by the autopilot at its own
// speed, taking every hit, and the profile's records and the settings the
// end of the game wrote must be in range. An input that starts as a zlib
// stream (as every saved game does) is the file itself; any other is a mode
// byte, then the file (mode 1) or edits of a valid image, anywhere (0) or
// only in the player's record and the session (2), so the fuzzer reaches
// the checks behind zlib, the size and the format tag. The edited image is
// compressed in cached chunks: only the chunks an input changed are
// deflated, never the whole 695 KB. Whatever is accepted must play without a fault; whatever is
// refused must stay on disk and leave the live game as it was.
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
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include "chunked_deflate.h"
#include "level_inputs.h"
#include "require.h"
#include "user_files.h"

#include <SDL3/SDL.h>
#include <zlib.h>

#include <algorithm>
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

// Each input starts at the same clock and draw, so a finding repeats alone.
constexpr uint32_t kStartClock = 100000000;
uint32_t s_clock = kStartClock;
uint32_t FuzzClock() { return s_clock; }

std::vector<uint8_t> s_baseImage;
std::vector<uint8_t> s_profileFile;
std::unique_ptr<fuzzinput::ChunkedDeflate> s_deflate;
std::vector<uint8_t> s_stream;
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
    FUZZ_REQUIRE(WriteLevelFile(*level, bytes));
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
    g_session.gameMode = MODE_ONE_PLAYER;
    g_session.currentPlayer = 0;
    for (int p = 0; p < kPlayerSlots; ++p) {
        InitPlayer(p, 0);
    }
    g_gameState = GS_MAIN_MENU;
    g_currentProfile = 0;
}

std::span<uint8_t, kSaveImageSize> Image(std::vector<uint8_t>& bytes)
{
    return std::span<uint8_t, kSaveImageSize>(bytes.data(), kSaveImageSize);
}

#if VALKOREN_FUZZ_PLAY_TO_END
std::vector<uint8_t> s_captured(kSaveImageSize);
std::vector<uint8_t> s_recaptured(kSaveImageSize);
SavedGameState s_readBack;

// The resumed game saved as the shop saves it, read back and committed over
// itself: the live game must not change.
void CheckSaveReadsBack()
{
    CaptureGameState(Image(s_captured), g_nowMs);
    FUZZ_REQUIRE(WriteSaveFile(s_path));
    FUZZ_REQUIRE(ReadSavedGame(s_path, s_readBack, g_nowMs));
    CommitGameState(s_readBack);
    CaptureGameState(Image(s_recaptured), g_nowMs);
    FUZZ_REQUIRE(s_captured == s_recaptured);
    std::filesystem::remove(s_path);
}

// Game time the autopilot gets to lose every ship: five minutes of frames.
// A game that is not over by then (a file may grant many lives) stops there.
constexpr int kMaxPlayFrames = 5 * 60 * 60;

// The shop's exit, then the game played by the autopilot until it is over:
// the tally's first page, the game-over pages and the name entry.
void PlayToTheEnd()
{
    g_autoplay = 1;
    g_collisionsForProgram.autoplayIgnoreChance = 0;
    CompleteLevel();
    for (int frame = 0; frame < kMaxPlayFrames; ++frame) {
        s_clock += 16;
        g_gameSpeed = kAutoplaySpeed;
        RunFrame();
        if (g_gameState == GS_MAIN_MENU || g_gameState == GS_HISCORE_ENTRY) {
            break;
        }
    }
    g_autoplay = 0;
    g_collisionsForProgram.autoplayIgnoreChance = kAutoplayIgnoreChance;
}

// What the game's end added up: the profile's records and the settings.
void CheckRecordsAfterTheGame()
{
    static ProfileRecord s_record;
    static ProfileRecord s_checked;
    FUZZ_REQUIRE(ReadProfile(0));
    s_record = g_profileRecord;
    ClearProfileRecord();
    s_checked = s_record;
    FUZZ_REQUIRE(ValidateProfileRecord(s_checked, 0) == 0);
    FUZZ_REQUIRE(std::memcmp(&s_checked, &s_record, sizeof s_record) == 0);
    static Settings s_settings;
    s_settings = g_settings;
    FUZZ_REQUIRE(ValidateSettings(s_settings, "fuzz") == 0);
}
#else
// The shop's exit, then a few frames of the next level.
void PlayAFewFrames()
{
    CompleteLevel();
    for (int frame = 0; frame < 8; ++frame) {
        s_clock += 16;
        RunFrame();
    }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzfiles::MakeUserHome("savegame");
    CreateDebugLog();
    SeedRandom(1);
    ResetSettingsToDefaults();
    InitCounterCodes();
    SetFrameClockForTesting(FuzzClock);
    g_nowMs = s_clock;
    ClearLevelCacheRecords();
    FileTestLevel();
    g_profileCount = 0;
    FUZZ_REQUIRE(CreateProfile("FUZZ", "fuzz", false) == 0);
    FUZZ_REQUIRE(SavedGamePath(s_path, sizeof s_path, 0));
    char profilePath[kSavedGamePathSize];
    FUZZ_REQUIRE(ProfileFilePath(profilePath, sizeof profilePath, 0, kProfileFileExtension));
    s_profileFile = fuzzfiles::ReadBytes(profilePath);

    ResetLiveGame();
    g_saveFileForProgram.header.fill(0);
    std::memcpy(g_saveFileForProgram.header.data(), kSaveMagic, sizeof kSaveMagic);
    g_session.saveFormatTag = kSaveFormatTag;
    g_players[0].shieldUntil = g_nowMs + 5000;
    s_baseImage.assign(kSaveImageSize, 0);
    CaptureGameState(Image(s_baseImage), g_nowMs);
    s_deflate = std::make_unique<fuzzinput::ChunkedDeflate>(s_baseImage);
    if (fuzzfiles::SeedFolder()) {
        // The file the game's writer makes of the fresh game, as it is on
        // disk; the edits start from its image whatever they are.
        FUZZ_REQUIRE(WriteSaveFile(s_path));
        fuzzfiles::WriteSeed("saved.svg", fuzzfiles::ReadBytes(s_path));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    fuzzfiles::KeepLogSmall();
    s_clock = kStartClock;
    g_nowMs = s_clock;
    SeedRandom(1);
#if VALKOREN_FUZZ_PLAY_TO_END
    // The profile as it was created: each game ends with its own records.
    char profilePath[kSavedGamePathSize];
    FUZZ_REQUIRE(ProfileFilePath(profilePath, sizeof profilePath, 0, kProfileFileExtension));
    fuzzfiles::WriteBytes(profilePath, s_profileFile);
    ResetSettingsToDefaults();
    FUZZ_REQUIRE(LoadAllProfiles() == 1);
#endif
    ResetLiveGame();
    const int mode = data[0] % 3;
    if (data[0] == fuzzinput::kZlibFirstByte) {
        WriteFile(data, size);
    } else if (mode == 1) {
        WriteFile(data + 1, size - 1);
    } else {
        // Room for edits that lengthen the image, so none reallocates.
        static std::vector<uint8_t> image;
        image.reserve(kSaveImageSize + std::max<size_t>(size, 1u << 16));
        image.assign(s_baseImage.begin(), s_baseImage.end());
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
        s_deflate->Compress(image, s_stream);
        WriteFile(s_stream.data(), s_stream.size());
    }

    const bool offered = SavedGameExists(0);
    ResumeSavedGame(0);
    const bool resumed = g_gameState == GS_SHOP;
    FUZZ_REQUIRE(offered == resumed);
    FUZZ_REQUIRE(std::filesystem::exists(s_path) == !resumed);
    if (resumed) {
#if VALKOREN_FUZZ_PLAY_TO_END
        CheckSaveReadsBack();
        PlayToTheEnd();
        CheckRecordsAfterTheGame();
#else
        PlayAFewFrames();
#endif
    }
    return 0;
}
