// A new game per mode: the hooks it installs (the demo after a duel
// included), the current player, the frame rate and the difficulty; the
// players each mode sets up; and the game-over test per mode.
#include "levelflow_fixture.h"

#include "bonus/bonuseffects.h"
#include "engine/backdrop.h"
#include "engine/drawqueues.h"
#include "engine/starfield.h"
#include "game/hud.h"
#include "persist/gamelog.h"
#include "platform/window.h"
#include "playfield/alienshots.h"
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/shipdraw.h"
#include "playfield/weapons.h"

#include <gtest/gtest.h>

namespace {

using fixture::AddAttackerGroup;
using fixture::AddFormation;
using fixture::FileLevel;
using fixture::GameFlow;
using fixture::NewLevel;

using Fn = void (*)();

struct Variants {
    Fn collect = CollectPickups, collectBoth = CollectPickupsBothShips;
    Fn shotsHit = CheckAlienShotsHitShip, shotsHitBoth = CheckAlienShotsHitBothShips;
    Fn scoop = ScoopCaptureAliens, scoopBoth = ScoopCaptureBothShips;
    Fn topOne = DrawTopLineOnePlayer, topTurns = DrawTopLineTwoPlayersTurns,
       topTogether = DrawTopLineTwoPlayersTogether, topTimeTrial = DrawTopLineTimeTrial;
};

struct NewGame : GameFlow {
    Variants v;
    void SetUp() override
    {
        GameFlow::SetUp();
        auto level = NewLevel(LEVEL_FORMATION);
        AddFormation(*level, -100, -40, 4);
        AddAttackerGroup(*level, 0, 2, 1, 10);
        FileLevel(0, 1, *level);
        g_timeTrialLevelCount = 1;
        FileLevel(1, 1, *level, LEVELFILE_TIME_TRIAL);
    }
};

// Games started one after the other as a player would: the demo comes right
// after a duel and must not keep the duel's two-ship routines.
TEST_F(NewGame, EachModeInstallsItsHooksAndStartsWithPlayerZero)
{
    struct Case {
        const char* name;
        int mode;
        bool demo;
        Fn control, collect, shotsHit, scoop, ships, topLine;
    };
    const Case cases[] = {
        {"one player", MODE_ONE_PLAYER, false, ControlShipHuman, v.collect, v.shotsHit, v.scoop, DrawShipOnePlayer,
         v.topOne},
        {"duel", MODE_TWO_PLAYERS_TOGETHER, false, ControlShipsTogether, v.collectBoth, v.shotsHitBoth, v.scoopBoth,
         DrawShipsTogether, v.topTogether},
        {"demo after the duel", MODE_ONE_PLAYER, true, ControlShipDemo, v.collect, v.shotsHit, v.scoop,
         DrawShipOnePlayer, v.topOne},
        {"turns", MODE_TWO_PLAYERS_TURNS, false, ControlShipHuman, v.collect, v.shotsHit, v.scoop, DrawShipOnePlayer,
         v.topTurns},
        {"duel again", MODE_TWO_PLAYERS_TOGETHER, false, ControlShipsTogether, v.collectBoth, v.shotsHitBoth,
         v.scoopBoth, DrawShipsTogether, v.topTogether},
        {"time trial", MODE_TIME_TRIAL, false, ControlShipHuman, v.collect, v.shotsHit, v.scoop, DrawShipOnePlayer,
         v.topTimeTrial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_session.gameMode = c.mode;
        g_session.currentPlayer = 1;
        // What the demo's starter does, and what the way back to the title
        // does after every game.
        g_playerControlFn = c.demo ? ControlShipDemo : ControlShipHuman;
        const int gamesPlayed = g_settings.gamesPlayed;
        StartNewGame(false);
        EXPECT_EQ(g_playerControlFn, c.control);
        EXPECT_EQ(g_collectPickupsFn, c.collect);
        EXPECT_EQ(g_alienShotsHitFn, c.shotsHit);
        EXPECT_EQ(g_scoopFn, c.scoop);
        EXPECT_EQ(g_drawShipsFn, c.ships);
        EXPECT_EQ(g_hudTopLineFn, c.topLine);
        EXPECT_EQ(DemoRunning(), c.demo);
        EXPECT_EQ(g_session.currentPlayer, 0);
        EXPECT_EQ(g_gameState, GS_GET_READY);
        EXPECT_EQ(g_aliensForGame.getReadyEndMs, g_nowMs + kGetReadyMs);
        EXPECT_EQ(g_inputLock, 1);
        EXPECT_EQ(g_settings.gamesPlayed - gamesPlayed, c.demo ? 0 : 1);
        if (c.mode == MODE_TIME_TRIAL) {
            g_settings.difficulty = g_difficultyBeforeTimeTrial;  // what the game's end does
        }
    }
}

TEST_F(NewGame, TheSettingsChooseTheStarAndAlienShotDrawers)
{
    g_settings.starsAsPoints = 1;
    g_settings.bulletIntensity = 1;
    StartNewGame(false);
    EXPECT_EQ(g_drawStarsFn, DrawStarfieldAtShipSpeed);
    EXPECT_EQ(g_drawAlienShotsFn, DrawAlienShotsBright);
    g_settings.starsAsPoints = 0;
    g_settings.bulletIntensity = 2;
    StartNewGame(false);
    EXPECT_EQ(g_drawStarsFn, DrawStreakStars);
    EXPECT_EQ(g_drawAlienShotsFn, DrawAlienShots);
}

TEST_F(NewGame, FrameRateAndDifficultyPerModeAndSetting)
{
    struct Case {
        int mode;
        int32_t difficulty;
        int fps;
        int32_t difficultyDuring;
        int32_t pace;
        float speed;
    };
    const Case cases[] = {
        {MODE_ONE_PLAYER, DIFFICULTY_EASY, 54, DIFFICULTY_EASY, 60, 1.0f},
        {MODE_ONE_PLAYER, DIFFICULTY_NORMAL, 60, DIFFICULTY_NORMAL, 60, 1.0f},
        {MODE_TWO_PLAYERS_TURNS, DIFFICULTY_HARD, 60, DIFFICULTY_HARD, 60, 1.1666666f},
        {MODE_TWO_PLAYERS_TOGETHER, DIFFICULTY_ACE, 60, DIFFICULTY_ACE, 60, 1.3333334f},
        {MODE_TWO_PLAYERS_TOGETHER, DIFFICULTY_EASY, 54, DIFFICULTY_EASY, 60, 1.0f},
        // The time trial always plays NORMAL at pace 70 and speed 7/6.
        {MODE_TIME_TRIAL, DIFFICULTY_EASY, 60, DIFFICULTY_NORMAL, 70, 1.1666666f},
        {MODE_TIME_TRIAL, DIFFICULTY_ACE, 60, DIFFICULTY_NORMAL, 70, 1.1666666f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " difficulty " << c.difficulty);
        g_session.gameMode = c.mode;
        g_settings.difficulty = c.difficulty;
        g_settings.difficultyPace = 60;
        g_sceneryForGame.backgroundZone = 1;
        StartNewGame(false);
        EXPECT_EQ(g_targetFps, c.fps);
        EXPECT_EQ(g_settings.difficulty, c.difficultyDuring);
        EXPECT_EQ(g_players[0].difficultyPace, c.pace);
        EXPECT_FLOAT_EQ(g_difficultySpeed, c.speed);
        if (c.mode == MODE_TIME_TRIAL) {
            EXPECT_EQ(g_difficultyBeforeTimeTrial, c.difficulty);
            EXPECT_EQ(g_sceneryForGame.backgroundZone, 5);
            EXPECT_EQ(g_players[0].weapon, WEAPON_TIME_TRIAL);
        }
    }
}

// The game's end puts back what the time trial overrode, so the time trial
// keeps both the difficulty and the pace; other games leave the kept pair.
TEST_F(NewGame, TheTimeTrialKeepsTheDifficultyAndPaceForTheGamesEnd)
{
    struct Case {
        int mode;
        int32_t difficulty, pace;
        int32_t keptDifficulty, keptPace;  // after the game's start
        int32_t paceDuring;
    };
    const Case games[] = {
        {MODE_TIME_TRIAL, DIFFICULTY_HARD, 75, DIFFICULTY_HARD, 75, kTimeTrialPace},
        {MODE_ONE_PLAYER, DIFFICULTY_EASY, 50, DIFFICULTY_HARD, 75, 50},
        {MODE_TIME_TRIAL, DIFFICULTY_ACE, 80, DIFFICULTY_ACE, 80, kTimeTrialPace},
    };
    for (const Case& c : games) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pace " << c.pace);
        g_session.gameMode = c.mode;
        g_settings.difficulty = c.difficulty;
        g_settings.difficultyPace = c.pace;
        StartNewGame(false);
        EXPECT_EQ(g_difficultyBeforeTimeTrial, c.keptDifficulty);
        EXPECT_EQ(g_difficultyPaceBeforeTimeTrial, c.keptPace);
        EXPECT_EQ(g_settings.difficultyPace, c.paceDuring);
    }
}

TEST_F(NewGame, ANewGameForgetsThePreviousOne)
{
    for (Player& p : g_players) {
        p.warpPending = 1;
        p.warpOwnsLevelEnd = 1;
        p.warpRunning = 0.5f;
        p.waveDone = 1;
        p.waveDoneAt = 5;
    }
    g_frameDriverForGame.warpUnderWay = 1;
    g_sessionForGame.alienHitPointBonus = 3.0f;
    g_sessionForGame.bossHitPointStep = 15.0f;
    g_session.perfectBonusStep = 4;
    g_session.bonusLevelsPlayed = 8;
    g_aliensForGame.levelFrameCount = 500;
    g_levelFlowForGame.getReadyMessageUntil = 99;
    g_levelFlowForGame.getReadyTextsBuilt = 1;
    g_gameStateForGame.bonusResultsUntil = 7;
    g_gameLog[0].score = 5;
    AddLevelDeath();

    StartNewGame(false);

    for (const Player& p : g_players) {
        EXPECT_EQ(p.warpPending, 0);
        EXPECT_EQ(p.warpOwnsLevelEnd, 0);
        EXPECT_FLOAT_EQ(p.warpRunning, 0.0f);
        EXPECT_EQ(p.waveDone, 0);
        EXPECT_EQ(p.waveDoneAt, kDeadlineOff);
    }
    EXPECT_EQ(g_frameDriverForGame.warpUnderWay, 0);
    EXPECT_FLOAT_EQ(g_sessionForGame.alienHitPointBonus, 0.0f);
    EXPECT_FLOAT_EQ(g_sessionForGame.bossHitPointStep, 0.0f);
    EXPECT_EQ(g_session.perfectBonusStep, 0);
    EXPECT_EQ(g_session.bonusLevelsPlayed, 0);
    EXPECT_EQ(g_aliensForGame.levelFrameCount, 0);
    EXPECT_EQ(g_levelFlowForGame.getReadyMessageUntil, kDeadlineOff);
    EXPECT_EQ(g_levelFlowForGame.getReadyTextsBuilt, 0);
    EXPECT_EQ(g_gameStateForGame.bonusResultsUntil, kDeadlineOff);
    EXPECT_EQ(g_gameLog[0].score, 0);
    EXPECT_EQ(LevelDeaths(), 0);
    EXPECT_EQ(g_lastAlienSeenMs, g_nowMs);
    EXPECT_EQ(LifeCount(g_players[0]), kStartLives);
}

TEST_F(NewGame, EachModeSetsUpItsPlayersAndTheFirstGetReadyBuildsTheLevel)
{
    struct Case {
        int mode;
        bool field1Built;  // taking turns, player 1's field waits for his turn
    };
    const Case cases[] = {
        {MODE_ONE_PLAYER, false},
        {MODE_TIME_TRIAL, false},
        {MODE_TWO_PLAYERS_TURNS, true},
        {MODE_TWO_PLAYERS_TOGETHER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        for (AlienField& field : g_aliens) {
            for (Alien& a : field) {
                a.active = 0;
            }
        }
        g_session.gameMode = c.mode;
        StartNewGame(false);
        EXPECT_EQ(ActiveAliens(0), 0);
        EXPECT_EQ(ActiveAliens(1), c.field1Built ? 6 : 0);
        EXPECT_EQ(g_players[0].getReadyDone, 0);
        EXPECT_EQ(g_players[1].getReadyDone, c.field1Built ? 1 : 0);
        Frame();
        EXPECT_EQ(ActiveAliens(0), 6);
        EXPECT_EQ(g_players[0].getReadyDone, 1);
        EXPECT_EQ(g_players[0].waveTotal, 6);
        if (c.mode == MODE_TWO_PLAYERS_TOGETHER) {
            EXPECT_EQ(g_players[1].waveTotal, 6);
            EXPECT_FLOAT_EQ(g_players[0].x, 246.0f);
            EXPECT_FLOAT_EQ(g_players[1].x, 512.0f);
        }
    }
}

// Taking turns, each player's first level is started once (the game log, the
// cooldowns and the random draws happen once): player 0's by the first GET
// READY, player 1's by the set-up, and no turn change starts either again.
TEST_F(NewGame, TakingTurnsStartsEachFirstLevelOnce)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    StartNewGame(false);
    // StartLevel counts every player's cooldown down once per level start.
    g_players[0].levelsAddedCooldown = 10;
    g_players[1].levelsAddedCooldown = 10;

    // Player 0's GET READY.
    for (int frame = 0; frame < 200 && g_gameState == GS_GET_READY; ++frame) {
        Frame();
    }
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_STREQ(g_levelFlowForGame.getReadyLines[0], "GET READY PLAYER 1");
    EXPECT_EQ(g_players[0].levelsAddedCooldown, 9);
    EXPECT_EQ(g_players[1].levelsAddedCooldown, 9);
    // A rebuilt field would lose these marks.
    g_aliens[0][0].scoreValue = 434343;
    g_aliens[1][0].scoreValue = 424242;

    // Player 0 loses a ship: player 1's first turn.
    SwitchPlayer();
    EXPECT_EQ(g_session.currentPlayer, 1);
    EXPECT_EQ(g_gameState, GS_TURN_GET_READY);
    for (int frame = 0; frame < 400 && g_gameState == GS_TURN_GET_READY; ++frame) {
        Frame();
    }
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_STREQ(g_levelFlowForGame.getReadyLines[0], "GET READY PLAYER 2");
    EXPECT_EQ(g_players[1].levelsAddedCooldown, 9);

    // And back to player 0, whose level is under way.
    SwitchPlayer();
    for (int frame = 0; frame < 400 && g_gameState == GS_TURN_GET_READY; ++frame) {
        Frame();
    }
    EXPECT_EQ(g_players[0].levelsAddedCooldown, 9);
    EXPECT_EQ(g_aliens[0][0].scoreValue, 434343);
    EXPECT_EQ(g_aliens[1][0].scoreValue, 424242);

    // His next level is started by its GET READY, once.
    CompleteLevel();
    EXPECT_EQ(g_players[0].level, 2);
    for (int frame = 0; frame < 200 && g_gameState == GS_GET_READY; ++frame) {
        Frame();
    }
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(g_players[0].levelsAddedCooldown, 8);
    EXPECT_EQ(g_players[1].levelsAddedCooldown, 8);
}

// Out of lives, per mode and per player.
TEST_F(NewGame, GameOverTestPerMode)
{
    struct Case {
        int mode;
        int current;
        int lives0, lives1;
        bool over;
        int currentAfter;
    };
    const Case cases[] = {
        {MODE_ONE_PLAYER, 0, 0, 3, true, 0},
        {MODE_ONE_PLAYER, 0, 1, 0, false, 0},
        {MODE_TIME_TRIAL, 0, 0, 0, true, 0},
        {MODE_TIME_TRIAL, 0, 2, 0, false, 0},
        {MODE_TWO_PLAYERS_TURNS, 0, 0, 0, true, 0},
        {MODE_TWO_PLAYERS_TURNS, 0, 0, 2, false, 1},  // hands the turn over
        {MODE_TWO_PLAYERS_TURNS, 1, 3, 0, false, 0},
        {MODE_TWO_PLAYERS_TURNS, 0, 3, 0, false, 0},
        {MODE_TWO_PLAYERS_TOGETHER, 0, 0, 0, true, 0},
        {MODE_TWO_PLAYERS_TOGETHER, 0, 0, 1, false, 0},
        {MODE_TWO_PLAYERS_TOGETHER, 0, 1, 0, false, 0},
        {5, 0, 0, 0, false, 0},  // no game mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " current " << c.current << " lives " << c.lives0 << "/"
                                        << c.lives1);
        g_session.gameMode = c.mode;
        g_session.currentPlayer = c.current;
        g_gameState = GS_PLAYING;
        SetLifeCount(g_players[0], c.lives0);
        SetLifeCount(g_players[1], c.lives1);
        EXPECT_EQ(IsGameOver(), c.over);
        EXPECT_EQ(g_session.currentPlayer, c.currentAfter);
        EXPECT_EQ(g_gameState, c.currentAfter != c.current ? GS_TURN_GET_READY : GS_PLAYING);
    }
}

}  // namespace
