// A new game per mode: what its ships' routines do (the demo after a duel
// included), the drawers the settings choose, the current player, the frame
// rate and the difficulty; the players each mode sets up; and the game-over
// test per mode.
#include "drawer_probe.h"
#include "levelflow_fixture.h"
#include "queue_text.h"

#include "core/gamestate.h"
#include "core/messages.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/text.h"
#include "game/levelflow.h"
#include "game/newgame.h"
#include "persist/gamelog.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/collisions.h"
#include "playfield/levelcache.h"
#include "playfield/pickups.h"
#include "playfield/weapons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixture::AddAttackerGroup;
using fixture::AddFormation;
using fixture::FileLevel;
using fixture::GameFlow;
using fixture::NewLevel;

struct NewGame : GameFlow {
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

// What the routines a new game installed do for ship 1 (player 2) in one
// play frame, ship 0 far to its right: each two-ship routine acts for both
// ships, each one-ship routine for the current ship alone.
struct ShipOneServed {
    bool steered = false;    // its RIGHT key held moves it
    bool collected = false;  // a coin under it is caught
    bool hit = false;        // a bomb over it destroys it
    bool scooped = false;    // a diver above its open scoop becomes its escort
    bool drawn = false;      // its picture is queued
};

SysTexture s_shipSheet;

ShipOneServed ServeShipOne(bool* keys)
{
    g_gameState = GS_PLAYING;
    g_settings.collisionMode = kCollisionSimple;
    BuildScoopWidths();
    Player& zero = g_players[0];
    Player& one = g_players[1];
    for (Player* p : {&zero, &one}) {
        SetLifeCount(*p, 3);
        p->destroyed = 0;
        p->shieldUntil = kDeadlineOff;
        p->y = 520.0f;
        p->shipSheet = &s_shipSheet;
        p->inputDevice = INPUT_KEYBOARD;
    }
    zero.x = 600.0f;
    one.x = 100.0f;
    ShipOneServed served;

    bool& rightKey = keys[kDefaultKeyScancodes[g_settings.rightKey[1]]];
    rightKey = true;
    g_playerControlFn();
    rightKey = false;
    g_session.currentPlayer = 0;
    served.steered = one.x > 100.0f;
    one.x = 100.0f;

    ClearPickups();
    const int32_t money = one.money;
    SpawnCoin(one.x + 10.0f, one.y + 5.0f);
    g_collectPickupsFn();
    served.collected = one.money > money;

    Alien& diver = g_aliens[0][0];
    diver = Alien{};
    diver.active = 1;
    diver.mode = ALIEN_DIVING;
    diver.x = one.x + 4.0f;
    diver.y = one.y - 50.0f;
    diver.hitBox = kFormationHitBox;
    diver.hitPoints = diver.hitPointsPerLayer = 1.0f;
    diver.leaderIndex = -1;
    one.scoopUntil = g_nowMs + 20000;
    g_scoopFn();
    served.scooped = diver.mode == ALIEN_ESCORT && diver.escortOwner == 1;
    g_aliens[0][0] = Alien{};
    one.leftEscortUsed = one.rightEscortUsed = 0;
    one.scoopUntil = kDeadlineOff;

    AlienShot& bomb = g_alienShots[0];
    bomb = AlienShot{};
    bomb.active = 1;
    bomb.kind = SHOT_BOMB;
    bomb.x = one.x;
    bomb.y = one.y - 10.0f;
    bomb.hitBox = HitBox{12, 3, 8, 18};
    g_alienShotsHitFn();
    served.hit = one.destroyed != 0;
    bomb = AlienShot{};
    one.destroyed = 0;

    ResetDrawQueues();
    g_drawShipsFn();
    for (int i = 0; i < g_blitQueueCount; ++i) {
        served.drawn |= g_blitQueue[i].texture == &s_shipSheet && g_blitQueue[i].dstX == one.x;
    }
    ResetDrawQueues();
    g_session.currentPlayer = 0;
    return served;
}

// Games started one after the other as a player would: the demo comes right
// after a duel and must not keep the duel's two-ship routines. Each mode's
// top line shows its own mark: player 1's label under the hiscore with one
// player, player 2's score in white taking turns and in his own colour side
// by side, and the clock in the time trial.
TEST_F(NewGame, EachModeGivesItsShipsTheirRoutinesAndStartsWithPlayerZero)
{
    struct Case {
        const char* name;
        int mode;
        bool demo;
        void (*topLineMark)();
    };
    const Case cases[] = {
        {"one player", MODE_ONE_PLAYER, false, [] { DrawTextBig("PL1", 358, 14, 2); }},
        {"duel", MODE_TWO_PLAYERS_TOGETHER, false, [] { DrawTextBig("0", 708, 2, 4); }},
        {"demo after the duel", MODE_ONE_PLAYER, true, [] { DrawTextBig("PL1", 358, 14, 2); }},
        {"turns", MODE_TWO_PLAYERS_TURNS, false, [] { DrawTextBig("0", 708, 2, 1); }},
        {"duel again", MODE_TWO_PLAYERS_TOGETHER, false, [] { DrawTextBig("0", 708, 2, 4); }},
        {"time trial", MODE_TIME_TRIAL, false, [] { DrawDigitsBig("3:01", 328, 28); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_session.gameMode = c.mode;
        g_session.currentPlayer = 1;
        // What the demo's starter does, and what the way back to the title
        // does after every game.
        g_demoRunning = c.demo;
        const int gamesPlayed = g_settings.gamesPlayed;
        StartNewGame(false);
        EXPECT_EQ(DemoRunning(), c.demo);
        EXPECT_EQ(g_session.currentPlayer, 0);
        EXPECT_EQ(g_gameState, GS_GET_READY);
        EXPECT_EQ(g_aliensForGame.getReadyEndMs, g_nowMs + kGetReadyMs);
        EXPECT_EQ(g_inputLock, 1);
        EXPECT_EQ(g_settings.gamesPlayed - gamesPlayed, c.demo ? 0 : 1);

        fixture::FakeHudPictures();
        g_frameDriverForProgram.timeTrialEndMs = g_nowMs + 181000;
        g_hudTopLineFn();
        EXPECT_TRUE(fixture::QueuedAlike(false, c.topLineMark)) << "the mode's top line";

        const bool twoShips = c.mode == MODE_TWO_PLAYERS_TOGETHER && !c.demo;
        g_messagesForProgram.centreMessage[0] = '\0';
        const ShipOneServed served = ServeShipOne(keys);
        EXPECT_EQ(std::string(g_messagesForProgram.centreMessage) == "D E M O", c.demo)
            << "the computer steers the demo";
        EXPECT_EQ(served.steered, twoShips);
        EXPECT_EQ(served.collected, twoShips);
        EXPECT_EQ(served.scooped, twoShips);
        EXPECT_EQ(served.hit, twoShips);
        EXPECT_EQ(served.drawn, twoShips);
        if (c.mode == MODE_TIME_TRIAL) {
            g_settings.difficulty = g_newGameForProgram.difficultyBeforeTimeTrial;  // what the game's end does
        }
        g_frameDriverForProgram.timeTrialEndMs = kDeadlineOff;
        g_demoRunning = false;
    }
}

TEST_F(NewGame, TheSettingsChooseTheStarAndAlienShotDrawers)
{
    static SysTexture sheet, hitSheet;
    g_settings.starsAsPoints = 1;
    g_settings.bulletIntensity = 1;
    StartNewGame(false);
    const fixture::StarsDrawn points = fixture::DrawInstalledStars();
    EXPECT_GT(points.points, 1) << "a point star with its trail at the ship's speed";
    EXPECT_FALSE(points.streakStarFell);
    EXPECT_EQ(fixture::AlienBombPicturesOverTwoFrames(&sheet, &hitSheet), std::vector<const SysTexture*>{&sheet})
        << "bright bombs flash";
    g_settings.starsAsPoints = 0;
    g_settings.bulletIntensity = 2;
    StartNewGame(false);
    const fixture::StarsDrawn streaks = fixture::DrawInstalledStars();
    EXPECT_EQ(streaks.points, 0);
    EXPECT_TRUE(streaks.streakStarFell) << "the streak field flies";
    EXPECT_EQ(fixture::AlienBombPicturesOverTwoFrames(&sheet, &hitSheet),
              (std::vector<const SysTexture*>{&sheet, &sheet}));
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
            EXPECT_EQ(g_newGameForProgram.difficultyBeforeTimeTrial, c.difficulty);
            EXPECT_EQ(g_sceneryForGame.backgroundZone, 5);
            EXPECT_EQ(g_players[0].weapon, WEAPON_TIME_TRIAL);
        }
    }
}

// The game's end puts back the difficulty the time trial overrode, so the
// time trial keeps it; other games leave the kept one.
TEST_F(NewGame, TheTimeTrialKeepsTheDifficultyForTheGamesEnd)
{
    struct Case {
        int mode;
        int32_t difficulty, pace;
        int32_t keptDifficulty;  // after the game's start
        int32_t paceDuring;
    };
    const Case games[] = {
        {MODE_TIME_TRIAL, DIFFICULTY_HARD, 75, DIFFICULTY_HARD, kTimeTrialPace},
        {MODE_ONE_PLAYER, DIFFICULTY_EASY, 50, DIFFICULTY_HARD, 50},
        {MODE_TIME_TRIAL, DIFFICULTY_ACE, 80, DIFFICULTY_ACE, kTimeTrialPace},
    };
    for (const Case& c : games) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pace " << c.pace);
        g_session.gameMode = c.mode;
        g_settings.difficulty = c.difficulty;
        g_settings.difficultyPace = c.pace;
        StartNewGame(false);
        EXPECT_EQ(g_newGameForProgram.difficultyBeforeTimeTrial, c.keptDifficulty);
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
        int lives0, lives1, lives2;
        bool over;
        int currentAfter;
    };
    const Case cases[] = {
        {MODE_ONE_PLAYER, 0, 0, 3, 3, true, 0},
        {MODE_ONE_PLAYER, 0, 1, 0, 3, false, 0},
        {MODE_TIME_TRIAL, 0, 0, 0, 3, true, 0},
        {MODE_TIME_TRIAL, 0, 2, 0, 3, false, 0},
        {MODE_TWO_PLAYERS_TURNS, 0, 0, 0, 3, true, 0},
        {MODE_TWO_PLAYERS_TURNS, 0, 0, 2, 3, false, 1},  // hands the turn over
        {MODE_TWO_PLAYERS_TURNS, 1, 3, 0, 3, false, 0},
        {MODE_TWO_PLAYERS_TURNS, 0, 3, 0, 3, false, 0},
        {MODE_TWO_PLAYERS_TOGETHER, 0, 0, 0, 3, true, 0},
        {MODE_TWO_PLAYERS_TOGETHER, 0, 0, 1, 3, false, 0},
        {MODE_TWO_PLAYERS_TOGETHER, 0, 1, 0, 3, false, 0},
        {5, 0, 0, 0, 3, false, 0},  // no game mode
        // A game that plays player 2 ends when he is out, not when player 0 is.
        {MODE_ONE_PLAYER, 2, 3, 3, 0, true, 2},
        {MODE_ONE_PLAYER, 2, 0, 0, 1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " current " << c.current << " lives " << c.lives0 << "/"
                                        << c.lives1 << "/" << c.lives2);
        g_session.gameMode = c.mode;
        g_session.currentPlayer = c.current;
        g_gameState = GS_PLAYING;
        SetLifeCount(g_players[0], c.lives0);
        SetLifeCount(g_players[1], c.lives1);
        SetLifeCount(g_players[2], c.lives2);
        EXPECT_EQ(IsGameOver(), c.over);
        EXPECT_EQ(g_session.currentPlayer, c.currentAfter);
        EXPECT_EQ(g_gameState, c.currentAfter != c.current ? GS_TURN_GET_READY : GS_PLAYING);
    }
}

}  // namespace
