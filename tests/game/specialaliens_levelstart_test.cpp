// What the level start, a new game and a turn change owe the special ships
// and the boss: a boss record made fresh whatever it held, hurry-up marks of
// an earlier level gone, every loop of a reset field released, and the
// hurry-up deadline armed.
#include "levelflow_fixture.h"

#include "core/gamestate.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/newgame.h"
#include "playfield/aliens.h"
#include "playfield/levelformat.h"
#include "playfield/specialaliens.h"
#include "sound/effects.h"

#include <gtest/gtest.h>

namespace {

using fixture::AddAttackerGroup;
using fixture::AddFormation;
using fixture::FileLevel;
using fixture::GameFlow;
using fixture::NewLevel;

// Checks that a level start, a new game and a turn change reset or keep the special-ship state.
// SetUp files a formation level as level 1 and a boss level as level 2, with its path, return and
// attacker groups, and sets a hurry interval. StartAt makes player 0 current at a level and runs
// StartLevel. Each test plants leftover values, runs the start, reset or switch, and checks the
// result.
struct SpecialsAtLevelStart : GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        auto level = NewLevel(LEVEL_FORMATION);
        AddFormation(*level, -100, -40, 4);
        FileLevel(0, 1, *level);
        auto boss = NewLevel(LEVEL_BOSS);
        AddFormation(*boss, -50, 40, 0, 1, FORMATION_BOSS_PATH);
        AddFormation(*boss, 0, 0, 0, 1, FORMATION_BOSS_RETURN);
        AddAttackerGroup(*boss, 0, 0, 1, 500);
        FileLevel(1, 2, *boss);
        // A nonzero interval, so an armed deadline lies a clear 40000 ms past the clock.
        g_session.hurryIntervalMs = 40000;
    }
    static void StartAt(int level)
    {
        // StartLevel reads the current player's level, so player 0 must be current before its
        // level is set.
        g_session.currentPlayer = 0;
        g_players[0].level = level;
        StartLevel();
    }
};

TEST_F(SpecialsAtLevelStart, TheBossStartsAtFrameZeroCountingUpOnItsOwnPath)
{
    for (Alien& a : g_aliens[0]) {
        // What a boss of an earlier level may have left behind.
        a.animFrame = 3.0f;
        a.pathIndex = 4;
        a.pathStep = 9;
        a.bossReturning = 1;
        // A non-null pointer that is no real mask, so the expected nullptr shows the start cleared
        // it.
        a.hitMask = reinterpret_cast<const HitMask*>(&a);
    }
    // -1 stands for counting down; the start must set +1.
    g_specialAliensForLevel.bossAnimStep = -1;
    StartAt(2);
    const Alien& boss = g_aliens[0][0];
    ASSERT_EQ(boss.mode, ALIEN_BOSS);
    EXPECT_EQ(boss.animFrame, 0.0f);
    EXPECT_EQ(g_specialAliensForLevel.bossAnimStep, 1);
    EXPECT_EQ(boss.pathIndex, 0);
    EXPECT_EQ(boss.pathStep, 0);
    EXPECT_EQ(boss.bossReturning, 0);
    EXPECT_EQ(boss.hitMask, nullptr);
    // The pitch must fall in the half-open range from kBossHumPitchMin up to kBossHumPitchMax.
    EXPECT_GE(g_specialAliensForLevel.bossHumPitch, kBossHumPitchMin);
    EXPECT_LT(g_specialAliensForLevel.bossHumPitch, kBossHumPitchMax);
}

TEST_F(SpecialsAtLevelStart, MarksOfAnEarlierLevelAreClearedAndTheCountStartsAtOne)
{
    g_specialAliensForLevel.hurryBombMarks = {300, 400, 500, 600, 200, 250, 350, 450};
    g_specialAliensForLevel.hurryBombMarkCount = 8;
    g_specialAliensForLevel.guardBurstFrames = 40;
    StartAt(1);
    for (const int32_t mark : g_specialAliensForLevel.hurryBombMarks) {
        EXPECT_EQ(mark, 0);
    }
    // The count restarts at 1, not 0, even though every mark is zeroed.
    EXPECT_EQ(g_specialAliensForLevel.hurryBombMarkCount, 1);
    EXPECT_EQ(g_specialAliensForLevel.guardBurstFrames, 0);
}

TEST_F(SpecialsAtLevelStart, AResetFieldReleasesEveryLoopButAKeptEscorts)
{
    for (size_t i = 0; i < kAlienFieldSize; ++i) {
        // Handles are distinct (1000 + i), so a surviving one names its record: record 9 keeps
        // 1009.
        g_effectChannels[0][i] = static_cast<SoundHandle>(1000 + i);
    }
    g_aliens[0][9].active = 1;
    g_aliens[0][9].mode = ALIEN_ESCORT;
    // With true, the active escort in record 9 keeps its loop; with false, at the later call, it
    // loses it.
    ResetAlienField(0, true);
    for (size_t i = 0; i < kAlienFieldSize; ++i) {
        EXPECT_EQ(g_effectChannels[0][i], i == 9 ? 1009u : 0u) << "record " << i;
    }
    StartAt(1);
    EXPECT_EQ(g_effectChannels[0][9], 1009u) << "an escort stays with its ship";
    ResetAlienField(0, false);
    EXPECT_EQ(g_effectChannels[0][9], 0u);
}

TEST_F(SpecialsAtLevelStart, ANewGameALevelStartAndATurnChangeArmTheHurryUp)
{
    StartNewGame(false);
    const Player& p0 = g_players[0];
    EXPECT_EQ(p0.hurryAt, g_nowMs + static_cast<uint32_t>(g_session.hurryIntervalMs));
    EXPECT_EQ(p0.hurryIntervalMs, g_session.hurryIntervalMs);

    // The deadline is switched off and the clock moved 5000 ms, so only a fresh arming from the
    // new time can pass.
    g_players[0].hurryAt = kDeadlineOff;
    fixture::s_clock += 5000;
    g_nowMs = fixture::s_clock;
    StartAt(1);
    EXPECT_EQ(p0.hurryAt, g_nowMs + static_cast<uint32_t>(g_session.hurryIntervalMs));

    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    g_players[1].level = 1;
    g_players[1].hurryAt = kDeadlineOff;
    g_session.currentPlayer = 0;
    g_gameState = GS_PLAYING;
    // In turns mode the switch must arm player 1's deadline from the current clock.
    SwitchPlayer();
    ASSERT_EQ(g_session.currentPlayer, 1);
    EXPECT_EQ(g_players[1].hurryAt, g_nowMs + static_cast<uint32_t>(g_session.hurryIntervalMs));
}

}  // namespace
