// Saving in the shop and resuming after a log-in: the save is charged only
// once the file is written; a resumed game is the saved one, in the shop,
// with its timers, difficulty and token, and the file is gone; a profile
// renumbered at start-up resumes its own game.
#include "levelflow_fixture.h"
#include "log_fixture.h"
#include "profile_fixture.h"

#include "bonus/shop.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "game/newgame.h"
#include "game/savedgame.h"
#include "persist/profiles.h"
#include "persist/savefile.h"
#include "playfield/player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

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
        g_gameMode = MODE_ONE_PLAYER;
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
    g_shopLeftOnce = 1;
    ASSERT_TRUE(SaveGame(0));
    EXPECT_TRUE(fs::exists(SvgPath(0)));
    EXPECT_EQ(GetProfileSavesLeft(0), 0);
    EXPECT_EQ(SaveToken(0), SaveHeaderToken(g_saveHeader));
    EXPECT_NE(SaveToken(0), 0);
    EXPECT_TRUE(SavedGameExists(0));
}

TEST_F(SavedGameFlow, AFailedWriteChargesNothingAndRecordsNoToken)
{
    ASSERT_EQ(CreateProfile("PILOT", "secret", false), 0);
    PlayInShop(0);
    SetSavesLeft(0, 1);
    g_shopLeftOnce = 1;
    // Something that is no file stands where the saved game would go.
    fs::create_directories(SvgPath(0));
    fixture::WriteFileBytes(SvgPath(0) / "keep", {1, 2, 3});
    EXPECT_FALSE(SaveGame(0));
    EXPECT_EQ(GetProfileSavesLeft(0), 1);
    EXPECT_EQ(SaveToken(0), 0);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "could not be saved"), 1);
}

TEST_F(SavedGameFlow, AResumedGameIsTheSavedOneInTheShopWithItsTimersDifficultyAndToken)
{
    ASSERT_EQ(CreateProfile("PILOT", "secret", false), 0);
    PlayInShop(0);
    ASSERT_TRUE(SaveGame(0));
    const int64_t token = SaveHeaderToken(g_saveHeader);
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
    const float unbrokenHitPoints = g_alienHitPointBonus;

    // Another run: a later clock, other settings, the title.
    fixture::s_clock += 3600000;
    g_nowMs = fixture::s_clock;
    g_settings.difficulty = DIFFICULTY_EASY;
    g_players[0].score = 1;
    g_gameState = GS_MAIN_MENU;

    ResumeSavedGame(0);
    const Player& p = g_players[0];
    EXPECT_EQ(g_gameState, GS_SHOP);
    EXPECT_EQ(g_gameMode, MODE_ONE_PLAYER);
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
    EXPECT_FLOAT_EQ(g_alienHitPointBonus, unbrokenHitPoints);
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
    g_saveHeader.fill(0);
    std::memcpy(g_saveHeader.data(), kSaveMagic, 3);
    g_session.saveFormatTag = kSaveFormatTag;
    g_session.gameMode = MODE_ONE_PLAYER;
    g_players[0].score = 424242;
    fs::create_directories(SvgPath(2).parent_path());
    ASSERT_TRUE(WriteSaveFile(SvgPath(2).c_str()));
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
