// A new game with a logged-in profile: the profile keeps the settings it
// plays with, an easy profile plays EASY at 54 frames, and a refill restores
// its saved-game allowance.
#include "levelflow_fixture.h"
#include "profile_fixture.h"

#include "game/newgame.h"
#include "persist/profiles.h"
#include "platform/window.h"

#include <gtest/gtest.h>

namespace {

using fixture::AddAttackerGroup;
using fixture::AddFormation;
using fixture::FileLevel;
using fixture::NewLevel;

// One formation level is filed, the user folder is made for the profile files, and the random seed
// is fixed. The test starts with no profiles and nobody logged in.
struct ProfileGame : fixture::GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        auto level = NewLevel(LEVEL_FORMATION);
        AddFormation(*level, -100, -40, 4);
        AddAttackerGroup(*level, 0, 2, 1, 10);
        FileLevel(0, 1, *level);
        ASSERT_TRUE(EnsureUserFolder());
        SeedRandom(7);
        g_profileCount = 0;
        g_currentProfile = -1;
    }
};

TEST_F(ProfileGame, AnEasyProfilePlaysEasyAtFiftyFourFramesAndKeepsItsSettings)
{
    ASSERT_EQ(CreateProfile("Easy", "", true), 0);
    UseProfileSave(0);
    g_currentProfile = 0;
    g_session.gameMode = MODE_ONE_PLAYER;
    // Hard difficulty, pace 70 and volume 77 are set before the start, so the easy profile can be
    // seen overriding the first two while all three are stored as set.
    g_settings.difficulty = DIFFICULTY_HARD;
    g_settings.difficultyPace = 70;
    g_settings.musicVolume = 77;
    StartNewGame(true);

    EXPECT_EQ(g_targetFps, kEasyFrameRate);
    EXPECT_EQ(g_settings.difficulty, DIFFICULTY_EASY);
    EXPECT_EQ(g_settings.difficultyPace, 50);
    EXPECT_EQ(g_session.hallOfFameTable, 0);
    // Starting with a refill restores the profile's saved-game allowance to kMaxSavesLeft.
    EXPECT_EQ(GetProfileSavesLeft(0), kMaxSavesLeft);
    const ProfileRecord onDisk = fixture::ReadProfileFixture(0);
    EXPECT_EQ(onDisk.settingsCopy.musicVolume, 77);
    EXPECT_EQ(onDisk.settingsCopy.difficulty, DIFFICULTY_HARD) << "stored as the player set it";
}

TEST_F(ProfileGame, OnlyAOnePlayerOrTimeTrialGameIsAProfileGame)
{
    ASSERT_EQ(CreateProfile("Pair", "", true), 0);
    UseProfileSave(0);
    g_currentProfile = 0;
    // In two-player turns the profile has no effect: the game plays Normal at the normal frame
    // rate, and the volume of 12 never reaches the stored profile.
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    g_settings.difficulty = DIFFICULTY_NORMAL;
    g_settings.musicVolume = 12;
    StartNewGame(false);
    EXPECT_EQ(g_targetFps, kNormalFrameRate);
    EXPECT_EQ(g_settings.difficulty, DIFFICULTY_NORMAL);
    EXPECT_EQ(GetProfileSavesLeft(0), -1) << "no refill was asked for";
    EXPECT_NE(fixture::ReadProfileFixture(0).settingsCopy.musicVolume, 12);
}

}  // namespace
