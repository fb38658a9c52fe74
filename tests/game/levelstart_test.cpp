// The level start: the alien field built from the live level by level kind,
// mirroring, the field's limit, the per-level bookkeeping, colours and
// backdrop, and the end of the game found at a level start.
#include "levelflow_fixture.h"

#include "bonus/bonusrounds.h"
#include "core/gamestate.h"
#include "core/scenery.h"
#include "game/gamemain.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/tally.h"
#include "persist/gamelog.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/levelformat.h"
#include "playfield/specialaliens.h"

#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using fixture::AddAttackerGroup;
using fixture::AddFormation;
using fixture::FileLevel;
using fixture::GameFlow;
using fixture::NewLevel;

// LevelStart adds a level start for a given level number and a list of one field's active aliens
// of one mode.
struct LevelStart : GameFlow {
    void StartPlayerLevel(int level)
    {
        // StartLevel reads the current player's level number, so it is set before the call.
        CurrentPlayer().level = level;
        StartLevel();
    }
    // The list follows slot order, so the tests can index the k-th alien of a mode.
    static std::vector<const Alien*> Active(int field, int32_t mode)
    {
        std::vector<const Alien*> out;
        for (const Alien& a : g_aliens[static_cast<size_t>(field)]) {
            if (a.active && a.mode == mode) {
                out.push_back(&a);
            }
        }
        return out;
    }
};

// A formation level fills the field with one alien per formation entry, in formation order, each
// on its entry path and with the session's bonuses and floors applied.
TEST_F(LevelStart, FormationLevelPlacesEveryEntryAlongItsPath)
{
    auto level = NewLevel(LEVEL_FORMATION, "TWO ROWS");
    // The last argument picks the graphic slot, counted from 1: slot 2 gives sheet and slot index
    // 1 and a score of formationScores[1] = 100 * 2 = 200; formation 1's slot 5 reads index 4.
    AddFormation(*level, -200, -40, 3, 2);
    AddFormation(*level, 150, -60, 2, 5);
    level->formations[1].entries[0].diveChance = 3500;  // "dives all the time"
    level->formations[1].entries[1].diveChance = 0;     // never dives: explosive
    level->formations[1].entries[1].diveChanceStep = 0;
    level->anims[0].pingPong = 1;
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        level->formationScores[static_cast<size_t>(s)] = 100 * (s + 1);
    }
    level->formationScores[4] = 90000;  // above the formation cap
    FileLevel(0, 7, *level);
    g_session.fireDelayBonus = 200;
    g_session.minFireDelay = 1200;
    g_session.diveChanceBonus = 200;
    g_session.minDiveChance = 100;
    g_sessionForGame.alienHitPointBonus = 2.0f;

    StartPlayerLevel(7);

    const Player& p = g_players[0];
    EXPECT_EQ(p.formationAliens, 5);
    EXPECT_EQ(p.attackerAliens, 0);
    EXPECT_EQ(p.waveTotal, 5);
    EXPECT_EQ(p.getReadyDone, 1);
    EXPECT_STREQ(g_level.name.data(), "TWO ROWS");
    ASSERT_EQ(ActiveAliens(0), 5);
    // Slots in order: formation 0's three, then formation 1's two.
    const AlienField& field = g_aliens[0];
    for (int k = 0; k < 3; ++k) {
        const Alien& a = field[static_cast<size_t>(k)];
        EXPECT_EQ(a.mode, ALIEN_ENTERING);
        EXPECT_EQ(a.graphicSlot, 2);
        EXPECT_EQ(a.sheet, &fixture::s_sheets[1]);
        EXPECT_EQ(a.hitSheet, &fixture::s_flashSheets[1]);
        EXPECT_EQ(g_alienSlotIndices[0][static_cast<size_t>(k)], 1);
        // Worked numbers: x = -200 - 16 + 400 = 184, and formationX runs 300, 320 and 340, 20
        // apart.
        EXPECT_FLOAT_EQ(a.x, -200 - 16 + 400);
        EXPECT_FLOAT_EQ(a.y, -40 - 16);
        EXPECT_FLOAT_EQ(a.formationX, 400 - 100 + 20 * k);
        EXPECT_FLOAT_EQ(a.formationY, 80);
        EXPECT_FLOAT_EQ(a.vx, 1.0f);
        EXPECT_FLOAT_EQ(a.vy, 2.0f);
        EXPECT_FLOAT_EQ(a.ax, 0.25f);
        EXPECT_FLOAT_EQ(a.ay, -0.125f);
        // In a formation level each entry starts 5 later than the one before it: 10, 15 and 20.
        EXPECT_FLOAT_EQ(a.startDelay, 10 + 5 * k);
        EXPECT_FLOAT_EQ(a.hitPoints, 5.0f);
        EXPECT_FLOAT_EQ(a.hitPointsPerLayer, 5.0f);
        EXPECT_EQ(a.fireDelay, 1200);  // 900 + 200 is below the floor
        EXPECT_EQ(a.diveChance, 2200);
        EXPECT_EQ(a.scoreValue, 200);
        EXPECT_EQ(a.pathIndex, 0);
        EXPECT_EQ(a.pingPong, 1);
        EXPECT_EQ(a.explosive, 0);
    }
    // A dive chance of 0 with a step of 0 marks the alien as explosive, while its neighbour with
    // 3500 dives at 35000.
    EXPECT_EQ(field[3].diveChance, 35000);
    EXPECT_EQ(field[4].diveChance, 0);
    EXPECT_EQ(field[4].explosive, 1);
    // The 90000 at index 4 comes out as 50000, the formation score cap.
    EXPECT_EQ(field[3].scoreValue, 50000);
    // groupSizes and groupIdSizes count the aliens placed for each formation, in order.
    EXPECT_EQ(g_aliensForLevel.groupSizes[0], 3);
    EXPECT_EQ(g_aliensForLevel.groupSizes[1], 2);
    EXPECT_EQ(g_aliensForLevel.groupIdSizes[0], 3);
    EXPECT_EQ(g_aliensForLevel.groupIdSizes[1], 2);
}

// Levels of an odd hundred mirror the formation aliens around x = 400; attackers are still placed
// at random within 200 to 600.
TEST_F(LevelStart, OddHundredsMirrorTheFormationsButNotTheAttackers)
{
    auto level = NewLevel(LEVEL_FORMATION);
    AddFormation(*level, -200, -40, 1);
    AddAttackerGroup(*level, 0, 1, 1, 10);
    FileLevel(0, 50, *level);  // levels 50, 150, 250 ... share the file

    // Level 150 lies in hundred 1, which is odd, so it is mirrored; level 250 lies in hundred 2,
    // which is even, so it is not.
    StartPlayerLevel(150);

    EXPECT_EQ(g_aliensForLevel.levelMirrored, 1);
    const Alien& a = g_aliens[0][0];
    // Mirrored, x becomes 400 - (-200 + 16) = 584 instead of 184, formationX 500 instead of 300,
    // and vx and ax change sign.
    EXPECT_FLOAT_EQ(a.x, 400 - (-200 + 16));
    EXPECT_FLOAT_EQ(a.formationX, 400 - (-100));
    EXPECT_FLOAT_EQ(a.vx, -1.0f);
    EXPECT_FLOAT_EQ(a.ax, -0.25f);
    const Alien& attacker = g_aliens[0][1];
    EXPECT_EQ(attacker.mode, ALIEN_WANDERER);
    EXPECT_GE(attacker.x, 200.0f);
    EXPECT_LT(attacker.x, 600.0f);

    StartPlayerLevel(250);
    EXPECT_EQ(g_aliensForLevel.levelMirrored, 0);
    EXPECT_FLOAT_EQ(g_aliens[0][0].x, -200 - 16 + 400);
}

// In a swarm level the attacker groups add their aliens to the wave as wanderers, and all
// formation entries start together.
TEST_F(LevelStart, AttackerLevelAddsEachGroupToTheWave)
{
    auto level = NewLevel(LEVEL_SWARM);
    AddFormation(*level, 0, -50, 4);
    AddAttackerGroup(*level, 0, 2, 3, 40, 5);
    AddAttackerGroup(*level, 2, 3, 6, 25, 2);
    level->anims[2].pingPong = 1;
    level->attackerScores[2] = 1234;
    level->attackerScores[5] = 999999;
    FileLevel(0, 3, *level);
    // The attackers here come out 5 hit points above their group's figure: 40 gives 45, 25 gives
    // 30.
    g_sessionForGame.bossHitPointStep = 5.0f;
    g_session.fireDelayBonus = -50;
    g_session.minFireDelay = 100;
    g_session.diveChanceBonus = 150;
    g_session.minDiveChance = 200;

    StartPlayerLevel(3);

    const Player& p = g_players[0];
    EXPECT_EQ(p.formationAliens, 4);
    EXPECT_EQ(p.attackerAliens, 5);
    EXPECT_EQ(p.waveTotal, 9);
    EXPECT_EQ(p.swarmLevel, 1);
    // A swarm's entries all start together.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(g_aliens[0][static_cast<size_t>(k)].startDelay, 10.0f);
    }
    const auto wanderers = Active(0, ALIEN_WANDERER);
    ASSERT_EQ(wanderers.size(), 5u);
    for (size_t k = 0; k < wanderers.size(); ++k) {
        const Alien& a = *wanderers[k];
        const bool first = k < 2;
        EXPECT_EQ(a.graphicSlot, first ? 3 : 6);
        EXPECT_EQ(a.sheet, &fixture::s_sheets[first ? 2 : 5]);
        EXPECT_FLOAT_EQ(a.y, -110.0f);
        EXPECT_GE(a.wanderDirection, 18);
        EXPECT_LE(a.wanderDirection, 22);
        EXPECT_EQ(a.travelState, 2);
        EXPECT_FLOAT_EQ(a.hitPoints, first ? 45.0f : 30.0f);
        EXPECT_EQ(a.fireDelay, 650);
        EXPECT_EQ(a.diveChance, 250);
        EXPECT_EQ(a.diveChanceStep, 10);
        EXPECT_FLOAT_EQ(a.animDivisor, first ? 4.0f : 2.0f);
        EXPECT_EQ(a.lastAnimFrame, first ? 4 : 1);
        EXPECT_EQ(a.pingPong, first ? 0 : 1);
        // Graphic slot 3 reads attackerScores[2] = 1234; slot 6 reads index 5, whose 999999 is cut
        // to 200000.
        EXPECT_EQ(a.scoreValue, first ? 1234 : 200000);
        EXPECT_EQ(a.hitBox, kAttackerHitBox);
    }
}

// A full field keeps the aliens already in it and places formation entries in order until no slot
// is left, so the third formation is cut short, the fourth places none and the attackers find no
// room.
TEST_F(LevelStart, AFullFieldDropsTheEntriesAndAttackersThatDoNotFit)
{
    auto level = NewLevel(LEVEL_FORMATION);
    for (int f = 0; f < 4; ++f) {
        AddFormation(*level, -100 + 50 * f, -40, 50);
    }
    AddAttackerGroup(*level, 0, 10, 1, 10);
    FileLevel(0, 1, *level);
    // A captured escort keeps its record through the level start.
    Alien& escort = g_aliens[0][0];
    escort.active = 1;
    escort.mode = ALIEN_ESCORT;

    StartPlayerLevel(1);

    EXPECT_EQ(ActiveAliens(0), kAlienFieldSize);
    EXPECT_EQ(escort.mode, ALIEN_ESCORT);
    EXPECT_EQ(g_players[0].formationAliens, kAlienFieldSize - 1);
    EXPECT_EQ(g_players[0].attackerAliens, 0);
    EXPECT_EQ(g_players[0].waveTotal, kAlienFieldSize - 1);
    EXPECT_EQ(g_aliensForLevel.groupSizes[2], 49);
    EXPECT_EQ(g_aliensForLevel.groupSizes[3], 0);
}

// A boss level places only the boss from its boss-path formation; the gun formations set its
// mounts, and neither the gun port nor the attacker group adds an alien.
TEST_F(LevelStart, BossLevelPlacesTheBossWithItsGunMountsAndNothingElse)
{
    auto level = NewLevel(LEVEL_BOSS);
    AddFormation(*level, -50, 40, 0, 1, FORMATION_BOSS_PATH);
    AddFormation(*level, 0, 0, 0, 1, FORMATION_BOSS_RETURN);
    AddFormation(*level, -60, 10, 0, 1, FORMATION_GUNS_A);
    AddFormation(*level, 60, 10, 0, 1, FORMATION_GUNS_A);
    AddFormation(*level, 0, 30, 0, 1, FORMATION_GUNS_C);
    AddFormation(*level, 0, 0, 4, 1, FORMATION_GUN_PORT);
    AddAttackerGroup(*level, 0, 0, 1, 500);
    // A fire delay of 50 is raised to the floor of 120, and the 30000000 score is cut to 20000000.
    level->groups[0].fireDelay = 50;
    level->groups[0].fireDelayStep = 7;
    level->attackerScores[0] = 30000000;
    FileLevel(0, 5, *level);
    g_sessionForGame.bossHitPointStep = 10.0f;
    g_session.minFireDelay = 120;
    // The alien lock keeps the escort in slot 0, so the boss takes slot 1.
    g_players[0].alienLock = 1;
    g_aliens[0][0].active = 1;  // an escort riding along
    g_aliens[0][0].mode = ALIEN_ESCORT;

    // 105 lies in an odd hundred, but the boss keeps x = -50 - 16 + 400 = 334 and vx = 1.
    StartPlayerLevel(105);  // a mirrored hundred: the boss is not mirrored

    ASSERT_EQ(ActiveAliens(0), 2);
    const Alien& boss = g_aliens[0][1];
    EXPECT_EQ(boss.mode, ALIEN_BOSS);
    EXPECT_FLOAT_EQ(boss.x, -50 - 16 + 400);
    EXPECT_FLOAT_EQ(boss.y, 40 - 16);
    EXPECT_FLOAT_EQ(boss.vx, 1.0f);
    EXPECT_FLOAT_EQ(boss.hitPoints, 700.0f);
    EXPECT_FLOAT_EQ(boss.hitPointsPerLayer, 700.0f);
    EXPECT_EQ(boss.fireDelay, 120);
    EXPECT_EQ(boss.fireDelayStep, 7);
    EXPECT_EQ(boss.scoreValue, 20000000);
    EXPECT_EQ(boss.gunAliveA[0], 1);
    EXPECT_EQ(boss.gunAliveA[1], 1);
    EXPECT_EQ(boss.gunAliveA[2], 0);
    EXPECT_FLOAT_EQ(boss.gunXA[1], 60.0f);
    EXPECT_FLOAT_EQ(boss.gunYA[1], 10 + 64 - 16);
    EXPECT_EQ(boss.gunAliveC[0], 1);
    EXPECT_EQ(boss.gunAliveB[0], 0);
    EXPECT_EQ(g_specialAliensForLevel.bossGunCounts[0], 2);
    EXPECT_EQ(g_specialAliensForLevel.bossGunCounts[1], 0);
    EXPECT_EQ(g_specialAliensForLevel.bossGunCounts[2], 1);
    EXPECT_EQ(g_specialAliensForLevel.bossGunsActive[0], 1);
    EXPECT_EQ(g_specialAliensForLevel.bossGunsActive[1], 0);
    const Player& p = g_players[0];
    EXPECT_EQ(p.formationAliens, 1);
    EXPECT_EQ(p.waveTotal, 1);
    EXPECT_EQ(p.attackerAliens, 0);
    // A boss level counts the player as having already fired, so the no-fire reward is not armed.
    EXPECT_EQ(g_aliensForLevel.playerFiredThisWave, 1);
    EXPECT_EQ(g_aliensForLevel.noFireRewardArmed, 0);
}

// Twelve gun-B formations are given, but only kBossGunMounts are kept; the tenth, filed at x = 90,
// is the last.
TEST_F(LevelStart, GunMountsStopAtTenPerGroup)
{
    auto level = NewLevel(LEVEL_BOSS);
    AddFormation(*level, 0, 40, 0, 1, FORMATION_BOSS_PATH);
    for (int k = 0; k < 12; ++k) {
        AddFormation(*level, 10 * k, 0, 0, 1, FORMATION_GUNS_B);
    }
    FileLevel(0, 9, *level);
    StartPlayerLevel(9);
    EXPECT_EQ(g_specialAliensForLevel.bossGunCounts[1], kBossGunMounts);
    EXPECT_FLOAT_EQ(g_aliens[0][0].gunXB[9], 90.0f);
}

// What each level kind asks of the alien shots, the no-fire reward and the
// player's level flags, by level number.
TEST_F(LevelStart, LevelKindsSetTheShotRulesAndTheRewardFlags)
{
    struct Case {
        int32_t kind;
        int level;
        int mode;
        int sideways, fast, armed, fired, swarm, bonus;
        float hurrySpeedStep;
    };
    // Sideways aim comes from level 501 on, or from the aimed formation kind; fast bombs come at
    // 751 for a formation and at 501 for an aimed one, but not for a swarm; bonus, boss and
    // time-trial levels never arm the reward; swarm and bonus levels raise the hurry speed by 0.1.
    const Case cases[] = {
        {LEVEL_FORMATION, 10, MODE_ONE_PLAYER, 0, 0, 1, 0, 0, 0, 0.0f},
        {LEVEL_FORMATION, 501, MODE_ONE_PLAYER, 1, 0, 1, 0, 0, 0, 0.0f},
        {LEVEL_FORMATION, 751, MODE_ONE_PLAYER, 1, 1, 1, 0, 0, 0, 0.0f},
        {LEVEL_SWARM, 751, MODE_ONE_PLAYER, 1, 0, 1, 0, 1, 0, 0.1f},
        {LEVEL_SWARM, 20, MODE_ONE_PLAYER, 0, 0, 1, 0, 1, 0, 0.1f},
        {LEVEL_BONUS, 20, MODE_ONE_PLAYER, 0, 0, 0, 1, 0, 1, 0.1f},
        {LEVEL_BOSS, 20, MODE_ONE_PLAYER, 0, 0, 0, 1, 0, 0, 0.0f},
        {LEVEL_FORMATION_AIMED, 20, MODE_ONE_PLAYER, 1, 0, 1, 0, 0, 0, 0.0f},
        {LEVEL_FORMATION_AIMED, 501, MODE_ONE_PLAYER, 1, 1, 1, 0, 0, 0, 0.0f},
        {LEVEL_SWARM, 20, MODE_TIME_TRIAL, 0, 0, 0, 1, 0, 0, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " level " << c.level << " mode " << c.mode);
        g_session.gameMode = c.mode;
        // The cache records are cleared so that each case reads the level it has just filed.
        ClearLevelCacheRecords();
        auto level = NewLevel(c.kind);
        AddFormation(*level, 0, -40, 1, 1, c.kind == LEVEL_BOSS ? FORMATION_BOSS_PATH : 0);
        g_timeTrialLevelCount = 1;
        FileLevel(0, 1, *level, c.mode == MODE_TIME_TRIAL ? LEVELFILE_TIME_TRIAL : LEVELFILE_CLASSIC);
        // The classic file is filed under the level's number within its hundred: (751 - 1) % 100 +
        // 1 = 51, and (20 - 1) % 100 + 1 = 20.
        FileLevel(1, (c.level - 1) % 100 + 1, *level);
        // The values from before the start are kept so that the checks below compare only what
        // this start changed.
        const float hurrySpeed = g_session.hurryShipSpeedMax;
        const int bonusLevels = g_session.bonusLevelsPlayed;
        g_aliensForLevel.playerFiredThisWave = 0;
        StartPlayerLevel(c.level);
        EXPECT_EQ(g_session.sidewaysAim, c.sideways);
        EXPECT_EQ(g_session.fastBombs, c.fast);
        EXPECT_EQ(g_aliensForLevel.noFireRewardArmed, c.armed);
        EXPECT_EQ(g_aliensForLevel.playerFiredThisWave, c.fired);
        EXPECT_EQ(g_players[0].swarmLevel, c.swarm);
        EXPECT_EQ(g_players[0].bonusLevel, c.bonus);
        EXPECT_NEAR(g_session.hurryShipSpeedMax - hurrySpeed, c.hurrySpeedStep, 1e-5);
        EXPECT_EQ(g_session.bonusLevelsPlayed - bonusLevels, c.kind == LEVEL_BONUS ? 1 : 0);
    }
}

// With two ships together, the level is player 0's: every alien goes into field 0, the turn goes
// to player 0, and both players take the same wave counts and bonus flags.
TEST_F(LevelStart, TwoShipsShareFieldZeroAndBothPlayersCountTheWave)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    InitPlayer(0, 0);
    InitPlayer(1, 0);
    auto level = NewLevel(LEVEL_BONUS);
    AddFormation(*level, 0, -40, 6);
    AddAttackerGroup(*level, 1, 2, 2, 10);
    FileLevel(0, 12, *level);
    g_players[0].level = 12;
    g_players[1].level = 3;
    // Player 1 is out of lives and on another level, so his bonus kills must still be reset while
    // his levelShown stays 3.
    g_players[1].bonusLevelKills = 9;
    SetLifeCount(g_players[1], 0);
    g_players[1].levelShown = 3;
    g_session.currentPlayer = 1;

    StartLevel();

    EXPECT_EQ(g_session.currentPlayer, 0);
    // The six formation entries and the two attackers make 8, all in field 0 and none in field 1.
    EXPECT_EQ(ActiveAliens(0), 8);
    EXPECT_EQ(ActiveAliens(1), 0);
    for (int i = 0; i < 2; ++i) {
        const Player& q = g_players[static_cast<size_t>(i)];
        EXPECT_EQ(q.waveTotal, 8);
        EXPECT_EQ(q.formationAliens, 6);
        EXPECT_EQ(q.attackerAliens, 2);
        EXPECT_EQ(q.bonusLevel, 1);
        EXPECT_EQ(q.bonusLevelKills, 0);
    }
    EXPECT_EQ(g_players[0].levelShown, 12);
    EXPECT_EQ(g_players[1].levelShown, 3);  // out of lives: keeps what it showed
}

// The first level of each hundred from 101 on adds 1 to the aliens' hit-point bonus and logs the
// century score; level 100, level 102 and the time trial do not.
TEST_F(LevelStart, TheHundredLevelStepComesAtEachFirstLevelOfAHundredOutsideTheTimeTrial)
{
    struct Case {
        int mode;
        int level;
        bool step;
    };
    const Case cases[] = {{MODE_ONE_PLAYER, 100, false},
                          {MODE_ONE_PLAYER, 101, true},
                          {MODE_ONE_PLAYER, 102, false},
                          {MODE_ONE_PLAYER, 301, true},
                          {MODE_TIME_TRIAL, 101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        g_session.gameMode = c.mode;
        g_sessionForGame.alienHitPointBonus = 0.0f;
        g_players[0].centuryScoreLogged = 0;
        StartPlayerLevel(c.level);
        EXPECT_FLOAT_EQ(g_sessionForGame.alienHitPointBonus, c.step ? 1.0f : 0.0f);
        EXPECT_EQ(g_players[0].centuryScoreLogged, c.step ? 1 : 0);
    }
}

TEST_F(LevelStart, PerLevelBookkeeping)
{
    Player& p = g_players[0];
    p.level = 42;
    p.superAutoFire = 1;
    p.difficultyPace = 50;
    // The levels-added cooldowns of both players step down by one: 2 goes to 1, and 1 goes to 0.
    p.levelsAddedCooldown = 2;
    g_players[1].levelsAddedCooldown = 1;
    p.bombsCollected = 4;
    p.rocketsFired = 3;
    p.shopPurchases = 2;
    p.freezeUntil = 5;
    // freezeUntil is set for players 0 and 3, and the start switches it off for both.
    g_players[3].freezeUntil = 7;
    p.hurryCount = 6;
    g_aliensForGame.levelFrameCount = 900;
    g_levelStartForLevel.levelCompleted = 1;
    g_aliensForLevel.playerFiredThisWave = 1;
    // One death and one life gained are recorded for the level being left, so they can be found in
    // its game-log entry.
    AddLevelDeath();
    AddWaveLifeGained();

    StartLevel();

    EXPECT_EQ(p.autoFireInterval, 30);
    EXPECT_EQ(p.levelsAddedCooldown, 1);
    EXPECT_EQ(g_players[1].levelsAddedCooldown, 0);
    EXPECT_EQ(p.levelShown, 42);
    EXPECT_EQ(p.bombsCollected, 0);
    EXPECT_EQ(p.rocketsFired, 0);
    EXPECT_EQ(p.shopPurchases, 0);
    EXPECT_EQ(p.freezeUntil, kDeadlineOff);
    EXPECT_EQ(g_players[3].freezeUntil, kDeadlineOff);
    EXPECT_EQ(p.hurryCount, 0);
    EXPECT_EQ(g_aliensForGame.levelFrameCount, 0);
    EXPECT_EQ(g_levelStartForLevel.levelCompleted, 0);
    EXPECT_EQ(LevelDeaths(), 0);
    EXPECT_EQ(WaveLivesGained(), 0);
    EXPECT_EQ(g_session.levelAtStart, 42);
    EXPECT_EQ(g_session.levelToActivate, 42);
    EXPECT_EQ(g_session.perfectBonusArmed, 1);
    EXPECT_FLOAT_EQ(p.swayVelocity, 0.5f);
    EXPECT_FLOAT_EQ(p.swayMax, 9.0f);
    EXPECT_FLOAT_EQ(p.swayMin, -9.0f);
    EXPECT_GE(p.breakUpRemaining, 2);
    EXPECT_LE(p.breakUpRemaining, 5);
    EXPECT_EQ(g_players[0].swarmGroupBonus, 2000);
    EXPECT_EQ(g_players[1].swarmGroupBonus, 2000);
    // Level 42 lies in 26 to 50, background zone 2, as the zone table in LevelColours shows.
    EXPECT_EQ(g_sceneryForGame.backgroundZone, 2);
    EXPECT_EQ(g_levelStartForGame.levelColours, LevelColoursFor(42, false, LevelColourSet{}));
    // The game log took the level just left, before the counters were reset.
    const GameLogEntry& log = g_gameLog[42];
    EXPECT_EQ(log.bombsCollected, 4);
    EXPECT_EQ(log.rocketsFired, 3);
    EXPECT_EQ(log.shipsLost, 1);
    EXPECT_EQ(log.livesGained, 1);
    // Level frames are stored as frames divided by 70, in whole numbers: 900 / 70 = 12.
    EXPECT_EQ(log.levelFrames, 900 / 70);
}

// GameLogIndex clamps a level number to 0 through 3999, so a negative or a huge level still writes
// inside the table.
TEST(GameLog, LevelsOutsideTheTableStayInIt)
{
    EXPECT_EQ(GameLogIndex(-7), 0);
    EXPECT_EQ(GameLogIndex(0), 0);
    EXPECT_EQ(GameLogIndex(3999), 3999);
    EXPECT_EQ(GameLogIndex(2000000000), 3999);
    Player p{};
    InitCounterCodes();
    p.level = -5;  // a damaged saved game
    p.score = 77;
    RecordGameLogEntry(p, 0);
    EXPECT_EQ(g_gameLog[0].score, 77);
    p.level = 123456;
    p.score = 78;
    p.weapon = 300;  // byte fields keep the low 8 bits
    // 70 * 300 frames give 300, which a byte field stores as 300 & 0xff = 44, as it stores the
    // weapon.
    RecordGameLogEntry(p, 70 * 300);
    EXPECT_EQ(g_gameLog[3999].score, 78);
    EXPECT_EQ(g_gameLog[3999].weapon, 300 & 0xff);
    EXPECT_EQ(g_gameLog[3999].levelFrames, 300 & 0xff);
}

TEST(LevelColours, ClassicAndTimeTrialSetsAndBackdrops)
{
    // The previous set is only carried over for levels that are multiples of 25, which keep its
    // colour triple with 0 and 150 in front; every other level has a fixed set.
    const LevelColourSet previous{3, 77, {1, 2, 3}};
    EXPECT_EQ(LevelColoursFor(1, false, previous), (LevelColourSet{15, 100, {100, 255, 0}}));
    EXPECT_EQ(LevelColoursFor(4, false, previous), (LevelColourSet{15, 100, {100, 255, 0}}));
    EXPECT_EQ(LevelColoursFor(5, false, previous), (LevelColourSet{14, 100, {255, 180, 0}}));
    EXPECT_EQ(LevelColoursFor(24, false, previous), (LevelColourSet{16, 100, {50, 128, 255}}));
    EXPECT_EQ(LevelColoursFor(26, false, previous), (LevelColourSet{5, 150, {255, 225, 100}}));
    EXPECT_EQ(LevelColoursFor(59, false, previous), (LevelColourSet{25, 90, {100, 255, 100}}));
    EXPECT_EQ(LevelColoursFor(99, false, previous), (LevelColourSet{14, 100, {200, 128, 255}}));
    EXPECT_EQ(LevelColoursFor(176, false, previous), (LevelColourSet{29, 80, {100, 255, 100}}));
    for (int quarter : {100, 25, 50, 275}) {
        EXPECT_EQ(LevelColoursFor(quarter, false, previous), (LevelColourSet{0, 150, {1, 2, 3}})) << quarter;
    }
    EXPECT_EQ(LevelColoursFor(1, true, previous), (LevelColourSet{1, 100, {200, 128, 255}}));
    EXPECT_EQ(LevelColoursFor(13, true, previous), (LevelColourSet{14, 100, {255, 100, 0}}));
    EXPECT_EQ(LevelColoursFor(20, true, previous), (LevelColourSet{32, 100, {255, 128, 0}}));
    // The zones change every 25 levels and start again at each hundred, with level 100 itself in
    // zone 1, not zone 4.
    const int zones[][2] = {{1, 1}, {25, 1}, {26, 2}, {50, 2}, {51, 3}, {75, 3}, {76, 4}, {99, 4}, {100, 1}, {126, 2}};
    for (const auto& z : zones) {
        EXPECT_EQ(BackgroundZoneFor(z[0]), z[1]) << z[0];
    }
}

// A game end is seen in the first tally page's length, which only EndGame
// sets.
int EndCount() { return g_tallyForProgram.gameOverPageMs == static_cast<int32_t>(kTallyFirstPageMs) ? 1 : 0; }

TEST_F(LevelStart, AGameOverFoundAtTheLevelStartEndsTheGameAndBuildsNothing)
{
    auto level = NewLevel(LEVEL_FORMATION);
    AddFormation(*level, 0, -40, 5);
    FileLevel(0, 4, *level);
    // The tally length is cleared so that EndCount can see whether EndGame ran.
    g_tallyForProgram.gameOverPageMs = 0;
    Player& p = g_players[0];
    p.level = 4;
    SetLifeCount(p, 0);
    // These values must survive the start: a game found over builds no level, activates nothing
    // and leaves the completion flag as it was.
    g_session.levelToActivate = 77;
    g_levelStartForLevel.levelCompleted = 1;

    StartLevel();

    EXPECT_EQ(EndCount(), 1);
    EXPECT_EQ(g_gameState, GS_GAME_OVER);
    EXPECT_EQ(ActiveAliens(0), 0);
    EXPECT_EQ(g_session.levelToActivate, 77);
    EXPECT_EQ(g_levelStartForLevel.levelCompleted, 1);
    EXPECT_EQ(p.getReadyDone, 0);
    EXPECT_EQ(p.waveTotal, 0);

    // Through the GET READY phase: no texts for a game that is over.
    g_tallyForProgram.gameOverPageMs = 0;
    g_gameState = GS_GET_READY;
    g_aliensForGame.getReadyEndMs = g_nowMs + 2000;
    UpdateGetReady();
    EXPECT_EQ(EndCount(), 1);
    EXPECT_EQ(g_levelFlowForGame.getReadyTextsBuilt, 0);
    EXPECT_EQ(g_levelFlowForGame.getReadyMessageUntil, kDeadlineOff);
}

// Both resets free only the current player's field: ResetPlayfieldKeepEscorts spares escorts and
// ResetPlayfield frees every alien; with two ships together, the current field is field 0.
TEST_F(LevelStart, ResetPlayfieldFreesTheCurrentFieldWithOrWithoutEscorts)
{
    // Every field gets an escort in slot 0 and a diver in slot 1, so it shows which field was
    // freed and whether the escort stayed.
    for (int f = 0; f < kAlienFields; ++f) {
        g_aliens[static_cast<size_t>(f)][0].active = 1;
        g_aliens[static_cast<size_t>(f)][0].mode = ALIEN_ESCORT;
        g_aliens[static_cast<size_t>(f)][1].active = 1;
        g_aliens[static_cast<size_t>(f)][1].mode = ALIEN_DIVING;
    }
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    g_session.currentPlayer = 1;
    // Player 1 is current in a game of turns, so only field 1 loses its diver, and field 0 keeps
    // both of its aliens.
    ResetPlayfieldKeepEscorts();
    EXPECT_EQ(ActiveAliens(1), 1);
    EXPECT_EQ(g_aliens[1][0].mode, ALIEN_ESCORT);
    EXPECT_EQ(ActiveAliens(0), 2);
    ResetPlayfield();
    EXPECT_EQ(ActiveAliens(1), 0);
    EXPECT_EQ(ActiveAliens(0), 2);
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;  // both ships' field is field 0
    ResetPlayfield();
    EXPECT_EQ(ActiveAliens(0), 0);
}

// The random draws show the order of the steps: a level start frees the shots first, each shot
// drawing one phase in slot order, and a play-field reset frees the aliens before the shots.
TEST_F(LevelStart, TheAlienShotsAreFreedFirstWithOneDrawEachAndTheResetsFreeThemToo)
{
    auto level = NewLevel(LEVEL_FORMATION);
    AddFormation(*level, -100, -40, 3);
    FileLevel(0, 1, *level);
    for (AlienShot& s : g_alienShots) {
        s.active = 1;
        s.kind = SHOT_MISSILE;
    }
    g_session.shotBlinkFrames = 7.0f;
    SeedRandom(42);
    // The seeded generator state is saved so that replay can set it back and draw the same numbers
    // again.
    std::array<uint32_t, 5> state{g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z,
                                  g_randomForProgram.w, g_randomForProgram.t};
    auto replay = [&state] {
        g_randomForProgram.x = state[0], g_randomForProgram.y = state[1], g_randomForProgram.z = state[2],
        g_randomForProgram.w = state[3], g_randomForProgram.t = state[4];
    };
    StartPlayerLevel(1);
    // The level start draws nothing before the shots, then one look per shot
    // in slot order, and only then resets the aliens.
    replay();
    // After replay, RandInt(0, 2) in slot order must give each shot's phase; any draw made before
    // the shots would shift every phase.
    for (const AlienShot& s : g_alienShots) {
        EXPECT_EQ(s.active, 0);
        EXPECT_EQ(s.kind, SHOT_BOMB);
        EXPECT_EQ(s.period, 7.0f);
        EXPECT_EQ(s.phase, static_cast<float>(RandInt(0, 2)));
    }

    // Both play-field resets reset the aliens first, then the shots.
    for (void (*reset)() : {ResetPlayfield, ResetPlayfieldKeepEscorts}) {
        g_alienShots[3].active = 1;
        state = {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
                 g_randomForProgram.t};
        reset();
        std::vector<float> phases;
        for (const AlienShot& s : g_alienShots) {
            EXPECT_EQ(s.active, 0);
            phases.push_back(s.phase);
        }
        replay();
        ResetAlienField(0, reset == ResetPlayfieldKeepEscorts);
        ResetAlienShotsForLevel();
        for (size_t i = 0; i < phases.size(); ++i) {
            EXPECT_EQ(phases[i], g_alienShots[i].phase);
        }
    }
}

// Used as the main loop's pass hook, so GameMain quits on its first pass.
void QuitAtOnce() { SysRequestQuit(); }

// Starting the program clears every alien record, sets leaderIndex to -1 and takes backdrop zone
// 1, whatever was there before.
TEST(LevelStartUp, StartUpClearsTheAlienFieldAndTakesTheFirstBackdrop)
{
    fixture::InstallStartupData("levelstart-startup");
    g_aliens[0][5].active = 1;
    g_aliens[0][5].leaderIndex = 9;
    g_sceneryForGame.backgroundZone = 4;
    g_mainLoopPassHook = QuitAtOnce;
    ASSERT_EQ(GameMain(0, nullptr), 0);
    // The hook is cleared so that later main-loop runs do not quit at once.
    g_mainLoopPassHook = nullptr;
    EXPECT_EQ(g_aliens[0][5].active, 0);
    EXPECT_EQ(g_aliens[0][5].leaderIndex, -1);
    EXPECT_EQ(g_sceneryForGame.backgroundZone, 1);
}

}  // namespace
