// Saving in the shop and resuming after a log-in: the save is charged only
// once the file is written; a resumed game is the saved one, in the shop,
// with its timers, difficulty and token, and the file is gone; a profile
// renumbered at start-up resumes its own game; and a game resumed in another
// process goes on exactly as the saved one does.
#include "levelflow_fixture.h"
#include "log_fixture.h"
#include "profile_fixture.h"

#include "bonus/shop.h"
#include "bonus/shoppurchases.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/explosions.h"
#include "engine/random.h"
#include "game/framedriver.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/newgame.h"
#include "game/savedgame.h"
#include "persist/profiles.h"
#include "persist/savefile.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/control.h"
#include "playfield/levelformat.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "sound/music.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixture::AddAttackerGroup;
using fixture::AddFormation;
using fixture::FileLevel;
using fixture::NewLevel;

struct SavedGameFlow : fixture::GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        auto level = NewLevel(LEVEL_FORMATION);
        AddFormation(*level, -100, -40, 4);
        AddAttackerGroup(*level, 0, 2, 1, 10);
        FileLevel(0, 1, *level);
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        g_profileCount = 0;
        g_currentProfile = -1;
    }
    // A logged-in profile's one-player game on HARD, in the shop at level 250.
    static void PlayInShop(int profile)
    {
        g_currentProfile = profile;
        g_session.gameMode = MODE_ONE_PLAYER;
        g_settings.difficulty = DIFFICULTY_HARD;
        g_settings.difficultyPace = 70;
        StartNewGame(true);
        Player& p = g_players[0];
        p.level = 250;
        p.score = 777777;
        p.money = 4321;
        p.shieldUntil = g_nowMs + 12000;
        g_gameState = GS_SHOP;
    }
    static void SetSavesLeft(int n, int saves)
    {
        ASSERT_TRUE(DecodeProfileSlot(n));
        g_profileRecord.savesLeft = saves;
        ASSERT_TRUE(EncodeProfileSlot(n));
        ASSERT_TRUE(WriteProfileFile(n));
    }
    static int64_t SaveToken(int n)
    {
        EXPECT_TRUE(DecodeProfileSlot(n));
        const int64_t token = g_profileRecord.saveToken;
        ClearProfileRecord();
        return token;
    }
    static fs::path SvgPath(int n)
    {
        char path[kSavedGamePathSize];
        EXPECT_TRUE(SavedGamePath(path, sizeof path, n));
        return path;
    }
};

TEST_F(SavedGameFlow, ASaveWithOneLeftAfterTheShopWasLeftOnceLeavesNone)
{
    ASSERT_EQ(CreateProfile("PILOT", "secret", false), 0);
    PlayInShop(0);
    SetSavesLeft(0, 1);
    g_shopForGame.leftOnce = 1;
    ASSERT_TRUE(SaveGame(0));
    EXPECT_TRUE(fs::exists(SvgPath(0)));
    EXPECT_EQ(GetProfileSavesLeft(0), 0);
    EXPECT_EQ(SaveToken(0), SaveHeaderToken(g_saveFileForProgram.header));
    EXPECT_NE(SaveToken(0), 0);
    EXPECT_TRUE(SavedGameExists(0));
}

TEST_F(SavedGameFlow, AFailedWriteChargesNothingAndRecordsNoToken)
{
    ASSERT_EQ(CreateProfile("PILOT", "secret", false), 0);
    PlayInShop(0);
    SetSavesLeft(0, 1);
    g_shopForGame.leftOnce = 1;
    // Something that is no file stands where the saved game would go.
    fs::create_directories(SvgPath(0));
    fixture::WriteFileBytes(SvgPath(0) / "keep", {1, 2, 3});
    EXPECT_FALSE(SaveGame(0));
    EXPECT_EQ(GetProfileSavesLeft(0), 1);
    EXPECT_EQ(SaveToken(0), 0);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "could not be saved to " + SvgPath(0).string() + ": " +
                                                                     std::strerror(EISDIR) + "\r\n"),
              1)
        << "the line ends with the system's reason";
}

TEST_F(SavedGameFlow, AResumedGameIsTheSavedOneInTheShopWithItsTimersDifficultyAndToken)
{
    ASSERT_EQ(CreateProfile("PILOT", "secret", false), 0);
    PlayInShop(0);
    ASSERT_TRUE(SaveGame(0));
    const int64_t token = SaveHeaderToken(g_saveFileForProgram.header);
    const int32_t counterCode = g_players[0].counterCode;

    // What an unbroken game on HARD has at level 250: two hundred-level steps.
    SetGameSessionDefaults();
    g_settings.difficulty = DIFFICULTY_HARD;
    ApplyDifficultyParameters();
    g_sessionForGame = SessionForGame{};
    uint8_t century = 0;
    int32_t power = 70;
    ApplyHundredLevelStep(century, power);
    ApplyHundredLevelStep(century, power);
    const GameSession unbroken = g_session;
    const float unbrokenSpeed = g_difficultySpeed;
    const float unbrokenHitPoints = g_sessionForGame.alienHitPointBonus;

    // Another run: a later clock, other settings, the title.
    fixture::s_clock += 3600000;
    g_nowMs = fixture::s_clock;
    g_settings.difficulty = DIFFICULTY_EASY;
    g_players[0].score = 1;
    g_gameState = GS_MAIN_MENU;

    ResumeSavedGame(0);
    const Player& p = g_players[0];
    EXPECT_EQ(g_gameState, GS_SHOP);
    EXPECT_EQ(g_session.gameMode, MODE_ONE_PLAYER);
    EXPECT_FALSE(fs::exists(SvgPath(0)));
    EXPECT_EQ(p.score, 777777);
    EXPECT_EQ(p.money, 4321);
    EXPECT_EQ(p.counterCode, counterCode);
    EXPECT_EQ(p.shieldUntil, g_nowMs + 12000) << "the shield runs its 12 s";
    EXPECT_EQ(p.freezeUntil, kDeadlineOff);

    ASSERT_TRUE(DecodeProfileSlot(0));
    EXPECT_EQ(g_profileRecord.saveTokenHistory[kProfileSaveTokenHistory - 1], token);
    EXPECT_EQ(g_profileRecord.saveToken, 0);
    ClearProfileRecord();

    EXPECT_EQ(g_settings.difficulty, DIFFICULTY_HARD);
    EXPECT_EQ(g_session.diveChanceBonus, unbroken.diveChanceBonus);
    EXPECT_EQ(g_session.fireDelayBonus, unbroken.fireDelayBonus);
    EXPECT_EQ(g_session.minDiveChance, unbroken.minDiveChance);
    EXPECT_EQ(g_session.minFireDelay, unbroken.minFireDelay);
    EXPECT_FLOAT_EQ(g_session.bombSpeed, unbroken.bombSpeed);
    EXPECT_FLOAT_EQ(g_difficultySpeed, unbrokenSpeed);
    EXPECT_FLOAT_EQ(g_sessionForGame.alienHitPointBonus, unbrokenHitPoints);
    EXPECT_EQ(p.difficultyPace, power);
    EXPECT_FALSE(SavedGameExists(0));
}

TEST_F(SavedGameFlow, ARefusedFileLeavesThePlayerOnTheTitle)
{
    ASSERT_EQ(CreateProfile("PILOT", "secret", false), 0);
    g_currentProfile = 0;
    fixture::WriteFileBytes(SvgPath(0), {'n', 'o', 't', ' ', 'a', ' ', 'g', 'a', 'm', 'e'});
    g_gameState = GS_MAIN_MENU;
    g_players[0].score = 55;
    ResumeSavedGame(0);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    EXPECT_EQ(g_players[0].score, 55);
    EXPECT_TRUE(fs::exists(SvgPath(0)));
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "is not offered"), 1);
}

TEST_F(SavedGameFlow, ARenumberedProfileResumesItsOwnGame)
{
    fixture::WriteProfileFixture(0, fixture::ValidRecord("First", 11));
    fixture::WriteProfileFixture(2, fixture::ValidRecord("Third", 33));
    // Profile 002's game, written before the renumbering.
    g_saveFileForProgram.header.fill(0);
    std::memcpy(g_saveFileForProgram.header.data(), kSaveMagic, 3);
    g_session.saveFormatTag = kSaveFormatTag;
    g_session.gameMode = MODE_ONE_PLAYER;
    g_players[0].score = 424242;
    fs::create_directories(SvgPath(2).parent_path());
    ASSERT_EQ(WriteSaveFile(SvgPath(2).c_str()), nullptr);
    g_players[0].score = 0;

    ASSERT_EQ(LoadAllProfiles(), 2);
    EXPECT_FALSE(fs::exists(SvgPath(2)));
    ASSERT_TRUE(fs::exists(SvgPath(1)));
    EXPECT_FALSE(SavedGameExists(0));
    g_currentProfile = 1;
    ASSERT_TRUE(SavedGameExists(1));
    ResumeSavedGame(1);
    EXPECT_EQ(g_players[0].score, 424242);
    EXPECT_EQ(g_gameState, GS_SHOP);
    EXPECT_FALSE(fs::exists(SvgPath(1)));
}

}  // namespace

// ---- Saving and resuming change nothing that follows. Run A plays, saves in
// the shop and goes on; Run B, a second process of this binary with A's
// profile and file in a fresh user folder, resumes at A's save time and goes
// on the same way. From the shop's exit, with the generator reseeded there,
// both record every frame: the traces must be equal.

constexpr const char* kRunBFolderVariable = "VALKOREN_SAVEGAME_RUN_B";
constexpr int kTraceFrames = 400;
constexpr int kAfterExitSeed = 97531;

struct Determinism : SavedGameFlow {
    void SetUp() override
    {
        SavedGameFlow::SetUp();
        auto level = NewLevel(LEVEL_FORMATION);
        AddFormation(*level, -100, -40, 6);
        AddFormation(*level, -60, 0, 5, 2);
        AddAttackerGroup(*level, 0, 3, 1, 10);
        for (int n = 1; n <= 4; ++n) {
            FileLevel(n - 1, n, *level);
        }
    }
    // What the file does not hold is empty when the shop is left.
    static int TransientsInPlay()
    {
        int n = 0;
        auto count = [&n](const auto& table) {
            for (const auto& entry : table) {
                n += entry.active ? 1 : 0;
            }
        };
        count(g_pickupsForProgram.pickups);
        count(g_playerShots);
        count(g_alienShots);
        count(g_explosionsForProgram.explosions);
        count(g_explosionsForProgram.particles);
        count(g_debrisForProgram.debris);
        return n;
    }
    // The shop's exit, the reseed, then the frames with the computer flying.
    static std::vector<uint8_t> ExitAndTrace()
    {
        EXPECT_EQ(TransientsInPlay(), 0);
        CompleteLevel();
        // A reseed keeps two of the generator's words; all five are set.
        SeedRandom(kAfterExitSeed);
        g_randomForProgram.w = 0x2468ace0u;
        g_randomForProgram.t = 0x13579bdfu;
        g_demoRunning = true;
        g_playerControlFn = ControlShipDemo;
        std::vector<uint8_t> trace;
        auto put = [&](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            trace.insert(trace.end(), b, b + n);
        };
        for (int frame = 0; frame < kTraceFrames; ++frame) {
            fixture::s_clock += 16;
            RunFrame();
            // A free record is no alien: only the ones in play are traced.
            for (const Alien& a : g_aliens[0]) {
                const Alien none{};
                const Alien& traced = a.active ? a : none;
                put(&traced.active, 4);
                put(&traced.x, 4);
                put(&traced.y, 4);
                put(&traced.mode, 4);
                put(&traced.hitPoints, 4);
            }
            // The two "next at" times count only once they lie ahead: a past
            // one (the resume sets them to its now) lets the ship fire alike.
            Player p = g_players[0];
            for (uint32_t* at : {&p.nextAutoFireAt, &p.nextFireSoundAt}) {
                *at = *at > g_nowMs ? *at : 0;
            }
            for (const SavedField& f : SavedPlayerFields()) {
                if (f.kind != SAVED_REF && f.kind != SAVED_ZERO && f.kind != SAVED_DEADLINE) {
                    put(reinterpret_cast<const uint8_t*>(&p) + f.offset, static_cast<size_t>(f.elementSize) * f.count);
                }
            }
            put(&g_randomForProgram.x, 4);
            put(&g_randomForProgram.y, 4);
            put(&g_randomForProgram.z, 4);
            put(&g_randomForProgram.w, 4);
            put(&g_gameState, sizeof g_gameState);
        }
        return trace;
    }
};

// What a byte of a frame's trace records.
std::string DescribeTraceByte(size_t at)
{
    constexpr size_t kAlienBytes = 20 * kAlienFieldSize;
    if (at < kAlienBytes) {
        return "alien " + std::to_string(at / 20) + " value " + std::to_string(at % 20 / 4);
    }
    size_t rest = at - kAlienBytes;
    for (const SavedField& f : SavedPlayerFields()) {
        if (f.kind == SAVED_REF || f.kind == SAVED_ZERO || f.kind == SAVED_DEADLINE) {
            continue;
        }
        const size_t size = static_cast<size_t>(f.elementSize) * f.count;
        if (rest < size) {
            return std::string("player field ") + f.name;
        }
        rest -= size;
    }
    return "generator or game state, byte " + std::to_string(rest);
}

TEST_F(Determinism, ARunResumedInAnotherProcessFollowsTheSavedRunFrameByFrame)
{
    if (std::getenv(kRunBFolderVariable) != nullptr) {
        GTEST_SKIP() << "this is Run B's process";
    }
    // Run A.
    ASSERT_EQ(CreateProfile("PILOT", "secret", false), 0);
    PlayInShop(0);
    // Level 3 was played and finished: the shop comes with the field empty.
    g_players[0].level = 3;
    StartLevel();
    ResetPlayfield();
    // The shop's entry.
    g_gameState = GS_SHOP;
    UpdateShopProfileState();
    ResetShopPanel();
    PlayShopMusic();
    ASSERT_TRUE(SaveGame(0));
    const uint32_t savedAt = fixture::s_clock;
    const fs::path folder = fs::temp_directory_path() / ("valkoren-run-b-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(SvgPath(0), folder / "game.svg");
    fs::copy_file(fixture::ProfileFile(0), folder / "profile.acc");
    fixture::WriteFileBytes(folder / "clock", {static_cast<uint8_t>(savedAt), static_cast<uint8_t>(savedAt >> 8),
                                               static_cast<uint8_t>(savedAt >> 16), static_cast<uint8_t>(savedAt >> 24)});
    const std::vector<uint8_t> traceA = ExitAndTrace();
    ASSERT_EQ(g_gameState, GS_PLAYING) << "the trace reaches the play of the next level";

    // Run B in a process of its own.
    const std::string command = std::string(kRunBFolderVariable) + "=" + folder.string() + " " +
                                fs::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter=Determinism.RunBResumesTheSavedGame > " + (folder / "out").string() +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << fixture::ReadFileText(folder / "out");
    const std::vector<uint8_t> traceB = fixture::ReadFileBytes(folder / "trace");
    ASSERT_EQ(traceA.size(), traceB.size()) << fixture::ReadFileText(folder / "out");
    const size_t frameBytes = traceA.size() / kTraceFrames;
    for (int frame = 0; frame < kTraceFrames; ++frame) {
        const size_t at = static_cast<size_t>(frame) * frameBytes;
        size_t differs = 0;
        while (differs < frameBytes && traceA[at + differs] == traceB[at + differs]) {
            ++differs;
        }
        ASSERT_EQ(differs, frameBytes) << "frame " << frame << ", " << DescribeTraceByte(differs);
    }
    fs::remove_all(folder);
}

TEST_F(Determinism, RunBResumesTheSavedGame)
{
    const char* folderText = std::getenv(kRunBFolderVariable);
    if (folderText == nullptr) {
        GTEST_SKIP() << "Run B runs only in the process Run A starts";
    }
    const fs::path folder = folderText;
    fs::create_directories(fixture::ProfilesFolder());
    fs::copy_file(folder / "profile.acc", fixture::ProfileFile(0));
    fs::copy_file(folder / "game.svg", SvgPath(0));
    const std::vector<uint8_t> clock = fixture::ReadFileBytes(folder / "clock");
    ASSERT_EQ(clock.size(), 4u);
    fixture::s_clock = static_cast<uint32_t>(clock[0] | clock[1] << 8 | clock[2] << 16 | clock[3] << 24);
    g_nowMs = fixture::s_clock;

    ASSERT_EQ(LoadAllProfiles(), 1);
    g_currentProfile = 0;
    ASSERT_TRUE(SavedGameExists(0));
    ResumeSavedGame(0);
    ASSERT_EQ(g_gameState, GS_SHOP);
    fixture::WriteFileBytes(folder / "trace", ExitAndTrace());
}
