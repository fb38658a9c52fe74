// The saved-game driver: a profile with a one-level game, a saved game of
// its fresh one-player game, and the run of one file through the reader, the
// checks and, for a file they accept, the resume, a save read back and the
// game played by the autopilot to its end. The saved-game fuzz target feeds
// it hostile files; the test of the saved game's bounds feeds it each field
// at the ends of its type. Every check returns false rather than aborting,
// so each caller reports a failure its own way.
#pragma once

#include "persist/savefile.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/random.h"
#include "game/framedriver.h"
#include "game/levelflow.h"
#include "game/savedgame.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/levelcache.h"
#include "playfield/levelformat.h"
#include "playfield/player.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace savegamedriver {

// Each file starts at the same clock and draw, so a finding repeats alone:
// the whole generator is put back before the seed, since the seed sets only
// three of its five words and the profile's id, drawn when the driver starts,
// mixes the local time into all of them.
inline constexpr uint32_t kStartClock = 100000000;
inline uint32_t g_clock = kStartClock;
inline uint32_t Clock() { return g_clock; }

// Game time the autopilot gets to lose every ship: five minutes of frames.
// Every game the reader lets through is one a player could lose, so one that
// is not over by then never ends.
inline constexpr int kMaxPlayFrames = 5 * 60 * 60;

struct Driver {
    std::vector<uint8_t> baseImage;    // the fresh game's image
    std::vector<uint8_t> profileFile;  // profile 0 as it was created
    char path[kSavedGamePathSize] = {};
    std::vector<uint8_t> captured = std::vector<uint8_t>(kSaveImageSize);
    std::vector<uint8_t> recaptured = std::vector<uint8_t>(kSaveImageSize);
    std::unique_ptr<SavedGameState> readBack = std::make_unique<SavedGameState>();
};

inline std::span<uint8_t, kSaveImageSize> Image(std::vector<uint8_t>& bytes)
{
    return std::span<uint8_t, kSaveImageSize>(bytes.data(), kSaveImageSize);
}

inline std::vector<uint8_t> ReadBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const char* path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Level 1 with one formation and no pictures to load. Its aliens fire and
// dive as often as the difficulty lets them, so that the autopilot, taking
// every hit, loses a game well within kMaxPlayFrames.
inline bool FileTestLevel()
{
    constexpr int kAliens = 8;
    auto level = std::make_unique<LevelFileImage>();
    MakeEmptyLevel(*level);
    level->kind = LEVEL_FORMATION;
    level->formationCount = 1;
    FileFormation& form = level->formations[0];
    form.y = -40;
    form.entryCount = kAliens;
    form.startVy = 512;
    for (int e = 0; e < kAliens; ++e) {
        form.entries[e] = FormationEntry{20 * e - 80, 80, 1, 3, 1, 2, 1, 4};
    }
    level->pathPointCounts[0] = 1;
    level->paths[0][0] = FilePathPoint{64, -32, PATH_STOP, 0, 100};
    std::vector<uint8_t> bytes;
    if (!WriteLevelFile(*level, bytes)) {
        return false;
    }
    LevelCacheRecord& rec = g_levelCache[0];
    rec = LevelCacheRecord{};
    rec.kind = LEVELFILE_CLASSIC;
    rec.number = 1;
    rec.image = CompressLevelImage(bytes);
    rec.imageSize = static_cast<int32_t>(rec.image.size());
    return true;
}

// The player field or session field an image byte belongs to.
inline std::string FieldAt(size_t at)
{
    if (at < kSavePlayersOffset) {
        return "the header";
    }
    if (at >= kSaveAliensOffset && at < kSaveGameLogOffset) {
        return "the aliens";
    }
    if (at >= kSaveGameLogOffset && at < kSaveSessionOffset) {
        return "the game log";
    }
    if (at >= kSaveSessionOffset) {
        for (const SavedField& f : SavedSessionFields()) {
            if (at - kSaveSessionOffset < f.offset + size_t{f.elementSize} * f.count) {
                return std::string("the session's ") + f.name;
            }
        }
    }
    const size_t player = (at - kSavePlayersOffset) / kSavedPlayerRecordSize;
    const size_t offset = (at - kSavePlayersOffset) % kSavedPlayerRecordSize;
    for (const SavedField& f : SavedPlayerFields()) {
        if (f.kind != SAVED_REF && offset < SavedPlayerOffset(f.offset) + size_t{f.elementSize} * f.count) {
            return "player " + std::to_string(player) + "'s " + f.name;
        }
    }
    return "no field";
}

// A fresh one-player game on the title, as a log-in leaves it, each player's
// record set up by the game's own InitPlayer over what it holds.
inline void StartLiveGameOnTheRecords()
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

// The same on blank player records, as in a fresh process: a new game leaves
// the fields it does not use as the last game left them, and a file's game
// must not follow whatever the previous file played.
inline void ResetLiveGame()
{
    g_players.fill(Player{});
    StartLiveGameOnTheRecords();
}

// The saved game of the live game as it stands, its header and format tag
// those of the game's own file and player 0 shielded for five seconds.
inline std::vector<uint8_t> ImageOfTheLiveGame()
{
    g_saveFileForProgram.header.fill(0);
    std::memcpy(g_saveFileForProgram.header.data(), kSaveMagic, sizeof kSaveMagic);
    g_session.saveFormatTag = kSaveFormatTag;
    g_players[0].shieldUntil = g_nowMs + 5000;
    std::vector<uint8_t> image(kSaveImageSize, 0);
    CaptureGameState(Image(image), g_nowMs);
    return image;
}

// In a user folder of its own (HOME set, the debug log open): the clock, the
// test level, profile 0 and the image of its fresh game.
inline bool Start(Driver& d)
{
    ResetRandomForProgram();
    SeedRandom(1);
    ResetSettingsToDefaults();
    InitCounterCodes();
    SetFrameClockForTesting(Clock);
    g_clock = kStartClock;
    g_nowMs = g_clock;
    ClearLevelCacheRecords();
    if (!FileTestLevel()) {
        return false;
    }
    g_profileCount = 0;
    if (CreateProfile("FUZZ", "fuzz", false) != 0 || !SavedGamePath(d.path, sizeof d.path, 0)) {
        return false;
    }
    char profilePath[kSavedGamePathSize];
    if (!ProfileFilePath(profilePath, sizeof profilePath, 0, kProfileFileExtension)) {
        return false;
    }
    d.profileFile = ReadBytes(profilePath);

    ResetLiveGame();
    d.baseImage = ImageOfTheLiveGame();
    return true;
}

// The resumed game saved as the shop saves it, read back and committed over
// itself: the live game must not change.
inline bool SaveReadsBack(Driver& d)
{
    CaptureGameState(Image(d.captured), g_nowMs);
    if (WriteSaveFile(d.path) != nullptr || !ReadSavedGame(d.path, *d.readBack, g_nowMs)) {
        return false;
    }
    CommitGameState(*d.readBack);
    CaptureGameState(Image(d.recaptured), g_nowMs);
    std::filesystem::remove(d.path);
    return d.captured == d.recaptured;
}

// The shop's exit, then the game played by the autopilot at its own speed,
// taking every hit, until it is over: the tally's first page, the game-over
// pages and the name entry. False when it is not over after kMaxPlayFrames.
inline bool PlayToTheEnd()
{
    g_autoplay = 1;
    g_collisionsForProgram.autoplayIgnoreChance = 0;
    CompleteLevel();
    bool over = false;
    for (int frame = 0; frame < kMaxPlayFrames && !over; ++frame) {
        g_clock += 16;
        g_gameSpeed = kAutoplaySpeed;
        RunFrame();
        over = g_gameState == GS_MAIN_MENU || g_gameState == GS_HISCORE_ENTRY;
    }
    g_autoplay = 0;
    g_collisionsForProgram.autoplayIgnoreChance = kAutoplayIgnoreChance;
    return over;
}

// The shop's exit, then a few frames of the next level.
inline void PlayAFewFrames()
{
    CompleteLevel();
    for (int frame = 0; frame < 8; ++frame) {
        g_clock += 16;
        RunFrame();
    }
}

// What the game's end added up: the profile's records are what their loader
// accepts as they stand.
inline bool RecordsInRangeAfterTheGame()
{
    static ProfileRecord s_record;
    static ProfileRecord s_checked;
    if (!ReadProfile(0)) {
        return false;
    }
    s_record = g_profileRecord;
    ClearProfileRecord();
    s_checked = s_record;
    return ValidateProfileRecord(s_checked, 0) == 0 && std::memcmp(&s_checked, &s_record, sizeof s_record) == 0;
}

// The settings after the game are what their loader accepts as they stand.
inline bool SettingsInRangeAfterTheGame()
{
    static Settings s_settings;
    s_settings = g_settings;
    return ValidateSettings(s_settings, "saved game") == 0;
}

// Before each file: the clock and draw of the start, profile 0 as it was
// created, the settings' defaults and a fresh game on the title.
inline bool Prepare(const Driver& d)
{
    g_clock = kStartClock;
    g_nowMs = g_clock;
    char profilePath[kSavedGamePathSize];
    if (!ProfileFilePath(profilePath, sizeof profilePath, 0, kProfileFileExtension)) {
        return false;
    }
    WriteBytes(profilePath, d.profileFile.data(), d.profileFile.size());
    ResetSettingsToDefaults();
    if (LoadAllProfiles() != 1) {
        return false;
    }
    ResetLiveGame();
    ResetRandomForProgram();
    SeedRandom(1);
    return true;
}

// kRefused and kPlayed are the two a file may have; every other outcome is
// a fault: the reader's or the resume's checks failed (kFailed), the game
// was still on after kMaxPlayFrames (kNotOver), or the profile's records or
// the settings its end left are refused by their own loaders.
enum class Outcome { kRefused, kPlayed, kFailed, kNotOver, kRecordsOutOfRange, kSettingsOutOfRange };

inline const char* OutcomeName(Outcome outcome)
{
    switch (outcome) {
        case Outcome::kRefused:
            return "refused";
        case Outcome::kPlayed:
            return "played to its end";
        case Outcome::kFailed:
            return "failed a check";
        case Outcome::kNotOver:
            return "not over after five minutes of play";
        case Outcome::kRecordsOutOfRange:
            return "played, but the profile's records are out of range";
        default:
            return "played, but the settings are out of range";
    }
}

// The file at the saved game's path through the offer and the resume. A
// refused file stays on disk; an accepted one resumes in the shop, saves and
// reads back unchanged, and is played to its end (or a few frames) with the
// records in range after it.
inline Outcome Run(Driver& d, bool toTheEnd)
{
    const bool offered = SavedGameExists(0);
    ResumeSavedGame(0);
    const bool resumed = g_gameState == GS_SHOP;
    if (offered != resumed || std::filesystem::exists(d.path) == resumed) {
        std::fprintf(stderr, "offered %d, resumed %d, file left %d\n", offered, resumed,
                     std::filesystem::exists(d.path) ? 1 : 0);
        return Outcome::kFailed;
    }
    if (!resumed) {
        return Outcome::kRefused;
    }
    if (!toTheEnd) {
        PlayAFewFrames();
        return Outcome::kPlayed;
    }
    if (!SaveReadsBack(d)) {
        std::fprintf(stderr, "the resumed game did not read back as it was saved\n");
        return Outcome::kFailed;
    }
    if (!PlayToTheEnd()) {
        return Outcome::kNotOver;
    }
    if (!RecordsInRangeAfterTheGame()) {
        return Outcome::kRecordsOutOfRange;
    }
    return SettingsInRangeAfterTheGame() ? Outcome::kPlayed : Outcome::kSettingsOutOfRange;
}

// An image written as the game writes its file.
inline bool WriteImage(const Driver& d, const std::vector<uint8_t>& image)
{
    uLongf length = compressBound(static_cast<uLong>(image.size()));
    std::vector<uint8_t> stream(length);
    if (compress(stream.data(), &length, image.data(), static_cast<uLong>(image.size())) != Z_OK) {
        return false;
    }
    WriteBytes(d.path, stream.data(), length);
    return true;
}

}  // namespace savegamedriver
