// A profile through a whole run: two profile files at start-up, one of them
// the default; a log-in through the store; a one-player game that starts
// with the profile's rewards; a level start that hands the level's
// statistics to the profile; and a restart that reads them back from the
// file.
#include "levelflow_fixture.h"
#include "frontend/titlesettings.h"
#include "profile_fixture.h"

#include "bonus/bonuseffects.h"
#include "core/bonusweights.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/newgame.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "playfield/levelformat.h"
#include "playfield/pickups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using fixture::AddAttackerGroup;
using fixture::AddFormation;
using fixture::FileLevel;
using fixture::NewLevel;

// Each test runs on the game-flow fixture with one formation layout filed twice, the second time
// with 30, the level the statistics tests move the player to before StartLevel; the user folder
// must exist for the profile files, and the run begins with no profiles loaded and none logged in.
struct ProfileRun : fixture::GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        auto level = NewLevel(LEVEL_FORMATION);
        AddFormation(*level, -100, -40, 4);
        AddAttackerGroup(*level, 0, 2, 1, 10);
        FileLevel(0, 1, *level);
        FileLevel(1, 30, *level);
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        // -1 is the value the tests use for no profile logged in.
        g_profileCount = 0;
        g_currentProfile = -1;
    }
    // What start-up knows of the profiles: only what the files hold.
    static void Restart()
    {
        // The slots are wiped so that anything StartLevel wrote shows up only if it reached the
        // files; the assertion requires both fixture files written by the test to load.
        std::memset(g_profileSlots, 0, sizeof g_profileSlots);
        g_profileCount = 0;
        g_currentProfile = -1;
        ASSERT_EQ(LoadAllProfiles(), 2);
    }
};

TEST_F(ProfileRun, AProfilesGameStartsWithItsRewardsAndKeepsItsLevelStatistics)
{
    // Two records with their ids, 11 and 22; later checks find the logged-in one by its id and
    // require the other file to stay unchanged.
    ProfileRecord other = fixture::ValidRecord("Other", 11);
    ProfileRecord ace = fixture::ValidRecord("Ace", 22);
    std::memcpy(ace.password, "sesame", 6);
    ace.highScore = 60000000;      // bullets, speed, auto fire, weapon 1, armour 1
    ace.totalLevelsPlayed = 2500;  // auto fire kept, aiming harder for the aliens
    ace.totalGamesPlayed = 4;
    fixture::WriteProfileFixture(0, other);
    fixture::WriteProfileFixture(1, ace);
    // Settings are reset first so the default profile set next is the only non-default choice, and
    // loading must keep slot 1 as the default.
    ResetSettingsToDefaults();
    g_settings.defaultProfile = 1;

    ASSERT_EQ(LoadAllProfiles(), 2);
    EXPECT_EQ(g_settings.defaultProfile, 1);
    const int n = g_settings.defaultProfile;
    // A password missing its last letter is refused; only the exact one lets the profile's
    // settings be put in force.
    EXPECT_FALSE(CheckProfilePassword(n, "sesam"));
    ASSERT_TRUE(CheckProfilePassword(n, "sesame"));
    ASSERT_TRUE(PutProfileSettingsInForce(n));
    g_currentProfile = n;

    g_session.gameMode = MODE_ONE_PLAYER;
    StartNewGame(true);
    Player& p = g_players[0];
    EXPECT_EQ(p.profileId, 22);
    EXPECT_EQ(p.bullets, 10);
    EXPECT_EQ(p.autoFire, 1);
    EXPECT_EQ(p.weapon, 1);
    EXPECT_EQ(ArmourCount(p), 1);
    EXPECT_EQ(p.autoFireKept, 1);
    EXPECT_EQ(p.aimDrawReduction, 25);
    // The speed reward from the high score comes out as three steps above the session's base
    // speed.
    EXPECT_FLOAT_EQ(p.speed, g_session.shipSpeedBase + 3 * g_session.shipSpeedStep);

    // Twenty-nine levels played, 70 shots of 100 on target, now at level 30.
    p.level = 30;
    // Worked numbers for the record: 70 hits of 100 shots is 70 per cent, the highest level is 30,
    // and 2500 levels before plus 29 this game gives 2529.
    p.shotsFired = 100;
    p.hits = 70;
    g_levelFlowForGame.levelsPlayedThisGame = 29;
    StartLevel();
    // StartLevel hands the count over to the profile and starts it again from zero.
    EXPECT_EQ(g_levelFlowForGame.levelsPlayedThisGame, 0);

    Restart();
    // Read from the file, not from memory, so the statistics must have been written out.
    const ProfileRecord kept = fixture::ReadProfileFixture(1);
    EXPECT_EQ(kept.bestHitPercent, 70);
    EXPECT_EQ(kept.highestLevel, 30);
    EXPECT_EQ(kept.totalLevelsPlayed, 2529);
    EXPECT_EQ(kept.totalGamesPlayed, 4) << "the game counts at its end";
    EXPECT_EQ(kept.savesLeft, kMaxSavesLeft);
    EXPECT_STREQ(GetProfileName(0), "Other");
    // Slot 0 was loaded too but not logged in, so its statistics stay at zero.
    const ProfileRecord untouched = fixture::ReadProfileFixture(0);
    EXPECT_EQ(untouched.highestLevel, 0);
    EXPECT_EQ(untouched.totalLevelsPlayed, 0);
}

// A game for two players together with profile 0 logged in: 9 hits of 10 shots gives the 90 per
// cent, while the level and the levels played are left unwritten.
TEST_F(ProfileRun, TheDemoAndTheTwoPlayerGamesLeaveTheProfileAlone)
{
    fixture::WriteProfileFixture(0, fixture::ValidRecord("One", 5));
    fixture::WriteProfileFixture(1, fixture::ValidRecord("Two", 6));
    ASSERT_EQ(LoadAllProfiles(), 2);
    g_currentProfile = 0;
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    StartNewGame(false);
    for (Player& q : g_players) {
        q.level = 30;
        q.shotsFired = 10;
        q.hits = 9;
    }
    g_levelFlowForGame.levelsPlayedThisGame = 29;
    StartLevel();
    const ProfileRecord r = fixture::ReadProfileFixture(0);
    EXPECT_EQ(r.bestHitPercent, 90) << "the hit percentage counts in any mode";
    EXPECT_EQ(r.highestLevel, 0) << "the rest only in a one-player game";
    EXPECT_EQ(r.totalLevelsPlayed, 0);
}

TEST_F(ProfileRun, ALevelStartTurnsAPulledGemIntoASecretAndKeepsTheMostMoney)
{
    // startsClear: whether starting the game clears a pending gem pull; counts: whether the level
    // start turns the pull into secret 3 and writes the most money to profile 0.
    struct Case {
        const char* name;
        int32_t mode;
        int profile;  // logged in, -1 none
        bool startsClear;
        bool counts;
    };
    const Case cases[] = {
        {"one player", MODE_ONE_PLAYER, 0, true, true},
        {"one player without a profile", MODE_ONE_PLAYER, -1, false, false},
        {"two players taking turns", MODE_TWO_PLAYERS_TURNS, 0, false, false},
        {"time trial", MODE_TIME_TRIAL, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::WriteProfileFixture(0, fixture::ValidRecord("Puller", 7));
        fixture::WriteProfileFixture(1, fixture::ValidRecord("Other", 8));
        // The files are rewritten and reloaded each case, so one case's writes cannot carry into
        // the next.
        Restart();
        g_currentProfile = c.profile;
        g_session.gameMode = c.mode;
        g_pickupsForProgram.gemPullSecretPending = 1;
        StartNewGame(false);
        EXPECT_EQ(g_pickupsForProgram.gemPullSecretPending, c.startsClear ? 0 : 1)
            << "a profile game starts with no pull pending";

        // Set again because the cases that start clear have just reset it.
        g_pickupsForProgram.gemPullSecretPending = 1;
        g_bonusForGame.mostMoneyThisGame = 4321;
        StartLevel();
        const ProfileRecord r = fixture::ReadProfileFixture(0);
        EXPECT_EQ(r.secretFound[3], c.counts ? 1 : 0);
        EXPECT_EQ(CurrentPlayer().secretsFound[3], c.counts ? 1 : 0);
        EXPECT_EQ(r.mostMoney, c.counts ? 4321 : 0);
        // A later level start with less money, 100 against 4321, must leave the profile's larger
        // figure.
        if (c.counts) {
            EXPECT_EQ(g_pickupsForProgram.gemPullSecretPending, 0) << "the pull counts once";
            g_bonusForGame.mostMoneyThisGame = 100;
            StartLevel();
            EXPECT_EQ(fixture::ReadProfileFixture(0).mostMoney, 4321) << "the profile keeps the most";
        }
        // Profile 1 is never logged in, so its secret stays unfound in every case.
        EXPECT_EQ(fixture::ReadProfileFixture(1).secretFound[3], 0);
    }
}

TEST_F(ProfileRun, ManyLevelsPlayedTakeShotKindsOutOfTheDrops)
{
    struct Case {
        int32_t levels, mode;
        bool single, doubleShot, triple;  // still dropped
    };
    // Thresholds the cases pin down: under 10000 levels all three shot kinds drop, from 10000 the
    // single shot goes, by 15000 the double, and from 25000 the triple; taking turns keeps all
    // three at 25000.
    const Case cases[] = {
        {9999, MODE_ONE_PLAYER, true, true, true},     {10000, MODE_ONE_PLAYER, false, true, true},
        {15000, MODE_ONE_PLAYER, false, false, true},  {24999, MODE_ONE_PLAYER, false, false, true},
        {25000, MODE_ONE_PLAYER, false, false, false}, {25000, MODE_TWO_PLAYERS_TURNS, true, true, true},
        {25000, MODE_TIME_TRIAL, false, false, false},  // the time trial drops none anyway
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, mode " + std::to_string(c.mode));
        ProfileRecord r = fixture::ValidRecord("Veteran", 9);
        r.totalLevelsPlayed = c.levels;
        fixture::WriteProfileFixture(0, r);
        fixture::WriteProfileFixture(1, fixture::ValidRecord("Other", 8));
        Restart();
        g_currentProfile = 0;
        g_session.gameMode = c.mode;
        // Set beforehand so the test can see that starting the game leaves it as it was.
        g_titleSettingsForProgram.restartNeeded = 1;
        StartNewGame(false);
        EXPECT_EQ(g_bonusWeights[BONUS_SINGLE_SHOT] != 0, c.single);
        EXPECT_EQ(g_bonusWeights[BONUS_DOUBLE_SHOT] != 0, c.doubleShot);
        EXPECT_EQ(g_bonusWeights[BONUS_TRIPLE_SHOT] != 0, c.triple);
        EXPECT_EQ(g_bonusWeights[BONUS_QUAD_SHOT] != 0, c.mode != MODE_TIME_TRIAL) << "no other kind is touched";
        EXPECT_EQ(g_titleSettingsForProgram.restartNeeded, 1)
            << "a new game applies no setting that waits for a restart";
    }
}

}  // namespace
