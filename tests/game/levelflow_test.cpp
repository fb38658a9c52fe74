// The flow between levels: the GET READY phases, the end of a level, the wave
// end in play (level, stage or bonus table), the warp start, the turn change
// of a game of turns, the restore after a meteor storm.
#include "levelflow_fixture.h"

#include "bonus/meteorstorm.h"
#include "core/gamestate.h"
#include "engine/drawqueues.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/newgame.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/levelformat.h"
#include "playfield/pickups.h"

#include <gtest/gtest.h>

namespace {

using fixture::AddAttackerGroup;
using fixture::AddFormation;
using fixture::FileLevel;
using fixture::GameFlow;
using fixture::NewLevel;

struct LevelFlow : GameFlow {
    // Classic levels 1..3 of the given kinds, named after their number.
    void FileClassics(int32_t kind1, int32_t kind2 = LEVEL_FORMATION, int32_t kind3 = LEVEL_FORMATION)
    {
        const int32_t kinds[] = {kind1, kind2, kind3};
        const char* names[] = {"ONE", "TWO", "THREE"};
        for (int n = 0; n < 3; ++n) {
            auto level = NewLevel(kinds[n], names[n]);
            AddFormation(*level, 0, -40, 3, 1, kinds[n] == LEVEL_BOSS ? FORMATION_BOSS_PATH : 0);
            FileLevel(n, n + 1, *level);
        }
    }
    void RunWhile(int state, int maxFrames = 1000)
    {
        for (int frame = 0; frame < maxFrames && g_gameState == state; ++frame) {
            Frame();
        }
    }
};

// The GET READY phase builds the level and its texts on its first frame, then leaves both alone;
// it ends only on the first frame after getReadyEndMs, so a clock that sits exactly on that
// deadline still reads as GET READY.
TEST_F(LevelFlow, GetReadyStartsTheLevelOnceShowsItsTextsAndEndsInPlay)
{
    FileClassics(LEVEL_FORMATION);
    StartNewGame(false);
    // This first frame builds level 1 from FileClassics, so its three aliens are active and the
    // three text lines read the greeting, the level number and the level's name.
    Frame();
    EXPECT_EQ(ActiveAliens(0), 3);
    EXPECT_EQ(g_players[0].getReadyDone, 1);
    EXPECT_STREQ(g_levelFlowForGame.getReadyLines[0], "G E T   R E A D Y");
    EXPECT_STREQ(g_levelFlowForGame.getReadyLines[1], "LEVEL 1");
    EXPECT_STREQ(g_levelFlowForGame.getReadyLines[2], "ONE");
    EXPECT_EQ(g_levelFlowForGame.getReadyTextsBuilt, 1);
    // The message deadline and the phase's end are two separate deadlines, each counted from the
    // same frame.
    EXPECT_EQ(g_levelFlowForGame.getReadyMessageUntil, g_nowMs + kGetReadyMessageMs);
    const Deadline end = g_nowMs + kGetReadyMs;
    EXPECT_EQ(g_aliensForGame.getReadyEndMs, end);

    // The phase holds until the clock has passed its end.
    g_aliens[0][0].x = 12345.0f;  // a rebuilt field would lose this
    // With the clock set exactly to the phase's end, this frame must not start play; Frame(1) then
    // moves one millisecond past it.
    fixture::s_clock = end;
    RunFrame();
    EXPECT_EQ(g_gameState, GS_GET_READY);
    Frame(1);
    EXPECT_EQ(g_gameState, GS_PLAYING);
    // Leaving the phase switches its deadline off and clears the texts-built flag, so the next GET
    // READY builds its texts again.
    EXPECT_EQ(g_aliensForGame.getReadyEndMs, kDeadlineOff);
    EXPECT_EQ(g_levelFlowForGame.getReadyTextsBuilt, 0);
    EXPECT_FLOAT_EQ(g_aliens[0][0].x, 12345.0f);
}

// Each game mode builds its own text lines and sets its own phase length; a time-trial GET READY
// shows no level number and no name.
TEST_F(LevelFlow, GetReadyTextsPerMode)
{
    struct Case {
        int mode;
        int current;
        const char* line0;
        const char* line1;
        const char* line2;
        uint32_t length;
    };
    const Case cases[] = {
        {MODE_ONE_PLAYER, 0, "G E T   R E A D Y", "LEVEL 3", "THREE", kGetReadyMs},
        {MODE_TWO_PLAYERS_TURNS, 1, "GET READY PLAYER 2", "LEVEL 3", "THREE", kGetReadyMs},
        {MODE_TWO_PLAYERS_TOGETHER, 1, "G E T   R E A D Y   P L A Y E R S", "LEVEL 3", "THREE", kGetReadyMs},
        {MODE_TIME_TRIAL, 0, "G E T   R E A D Y", "", "", kTimeTrialGetReadyMs},
    };
    // The time-trial case needs a file of its own to read, so one time-trial level is filed and
    // counted here next to the three classic ones.
    FileClassics(LEVEL_FORMATION);
    g_timeTrialLevelCount = 1;
    auto level = NewLevel(LEVEL_FORMATION, "TRIAL");
    FileLevel(5, 1, *level, LEVELFILE_TIME_TRIAL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_session.gameMode = c.mode;
        g_session.currentPlayer = c.current;
        // Every case starts with both players at level 3 and with nothing built, so UpdateGetReady
        // builds afresh each time and replaces the deadline that is 100 ms away with one counted
        // from now.
        g_players[0].level = 3;
        g_players[1].level = 3;
        g_players[0].getReadyDone = 0;
        g_players[1].getReadyDone = 0;
        g_levelFlowForGame.getReadyTextsBuilt = 0;
        g_aliensForGame.getReadyEndMs = g_nowMs + 100;
        UpdateGetReady();
        EXPECT_STREQ(g_levelFlowForGame.getReadyLines[0], c.line0);
        EXPECT_STREQ(g_levelFlowForGame.getReadyLines[1], c.line1);
        EXPECT_STREQ(g_levelFlowForGame.getReadyLines[2], c.line2);
        EXPECT_EQ(g_aliensForGame.getReadyEndMs, g_nowMs + c.length);
        // Only the mode in which both players play together hands the turn back to player 0; every
        // other mode leaves the current player as it was.
        EXPECT_EQ(g_session.currentPlayer, c.mode == MODE_TWO_PLAYERS_TOGETHER ? 0 : c.current);
    }
}

// CompleteLevel moves the player to the next level and clears the wave and warp flags;
// levelCompleted guards it, so a second call in the same level does nothing, except in the time
// trial.
TEST_F(LevelFlow, CompleteLevelMovesOnOncePerLevelExceptInTheTimeTrial)
{
    Player& p = g_players[0];
    p.level = 4;
    p.getReadyDone = 1;
    p.waveDone = 1;
    p.waveDoneAt = 50;
    p.warpPending = 1;
    // levelCompleted at 0 lets the first call through; that call sets the guard, which is why the
    // call on the next line still leaves level 5.
    g_levelStartForLevel.levelCompleted = 0;
    g_gameState = GS_PLAYING;
    CompleteLevel();
    EXPECT_EQ(p.level, 5);
    EXPECT_EQ(p.getReadyDone, 0);
    EXPECT_EQ(p.waveDone, 0);
    EXPECT_EQ(p.waveDoneAt, kDeadlineOff);
    EXPECT_EQ(p.warpPending, 0);
    EXPECT_EQ(g_levelFlowForGame.levelsPlayedThisGame, 1);
    EXPECT_EQ(g_gameState, GS_GET_READY);
    EXPECT_EQ(g_aliensForGame.getReadyEndMs, g_nowMs + kGetReadyMs);
    CompleteLevel();
    EXPECT_EQ(p.level, 5);

    // In the time trial the guard does not hold, so two calls step the level from 5 to 7, and the
    // GET READY that follows takes the time-trial length.
    g_session.gameMode = MODE_TIME_TRIAL;
    CompleteLevel();
    CompleteLevel();
    EXPECT_EQ(p.level, 7);
    EXPECT_EQ(g_aliensForGame.getReadyEndMs, g_nowMs + kTimeTrialGetReadyMs);

    // A level number at the top of its range stays there.
    p.level = INT32_MAX;
    // Stepping past INT32_MAX would overflow, so the level must stay at INT32_MAX.
    CompleteLevel();
    EXPECT_EQ(p.level, INT32_MAX);
}

// A level filed with no formation has no aliens to clear, so its wave is done on the first frame
// of play; after kWaveEndDelayMs the game goes on to the next level.
TEST_F(LevelFlow, AnEmptyWaveEndsThreeSecondsLaterAndTheNextLevelStarts)
{
    auto empty = NewLevel(LEVEL_FORMATION, "EMPTY");
    FileLevel(0, 1, *empty);
    auto next = NewLevel(LEVEL_FORMATION, "NEXT");
    AddFormation(*next, 0, -40, 2);
    FileLevel(1, 2, *next);
    StartNewGame(false);
    RunWhile(GS_GET_READY);
    ASSERT_EQ(g_gameState, GS_PLAYING);
    // The first frame of play finds nothing left to fight and sets waveDoneAt to now plus
    // kWaveEndDelayMs.
    Frame();
    const Player& p = g_players[0];
    EXPECT_EQ(p.waveDone, 1);
    const Deadline due = p.waveDoneAt;
    EXPECT_EQ(due, g_nowMs + kWaveEndDelayMs);
    // Play goes on until the clock is past that deadline, and then the next level's GET READY
    // begins.
    RunWhile(GS_PLAYING);
    EXPECT_GT(g_nowMs, due);
    EXPECT_EQ(g_gameState, GS_GET_READY);
    // The frame after that builds level 2, which was filed with a formation of two, so both the
    // wave total and the active count are 2.
    Frame();
    EXPECT_EQ(p.level, 2);
    EXPECT_STREQ(g_level.name.data(), "NEXT");
    EXPECT_EQ(p.waveTotal, 2);
    EXPECT_EQ(ActiveAliens(0), 2);
}

// A swarm level ends a stage: once its wave is cleared the warp is armed, but it may not start
// while a pickup is still in view.
TEST_F(LevelFlow, AStageEndArmsTheWarpOnceAndTheWarpWaitsForThePickups)
{
    // The play-field drawer decides whether pickups are still in view; this
    // draws them by hand after each frame, as the screen routine does.
    auto FrameAndDrawPickups = [this] {
        Frame();
        DrawPickups();
        ResetDrawQueues();
    };
    // Level 1 is a swarm, one of the kinds for which LevelEndsStage is true.
    FileClassics(LEVEL_SWARM);
    StartNewGame(false);
    RunWhile(GS_GET_READY);
    Player& p = g_players[0];
    // Counting every alien as killed ends the wave without any flying; the used escort and the
    // freeze deadline are set so that the warp start can be seen clearing them.
    p.waveKilled = p.waveTotal;  // every alien shot down
    p.leftEscortUsed = 1;
    p.freezeUntil = g_nowMs + 10000;
    // A gem in view, far from the ship, that stays where it is meanwhile.
    SpawnGem(40.0f, 100.0f);
    // With vy at 0 the gem hangs in view, so for all 400 frames noPickupVisible stays 0 and the
    // armed warp keeps waiting.
    Pickup& gem = g_pickupsForProgram.pickups[0];
    ASSERT_EQ(gem.active, 1);
    gem.vy = 0.0f;
    for (int frame = 0; frame < 400; ++frame) {
        FrameAndDrawPickups();
    }
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(p.warpPending, 1);
    EXPECT_EQ(p.warpOwnsLevelEnd, 1);
    EXPECT_FLOAT_EQ(p.warpLevel, 3.5f);  // armed once, however long the wait
    EXPECT_EQ(p.warpSteps, 10);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(g_pickupsForProgram.noPickupVisible, 0);

    gem.y = static_cast<float>(kScreenHeight) + 29.0f;  // falls out of the screen in this frame
    gem.vy = 1.0f;
    // At most three frames: the loop stops on the frame that leaves GS_PLAYING, which is the one
    // where the gem falls off the screen.
    for (int frame = 0; frame < 3 && g_gameState == GS_PLAYING; ++frame) {
        FrameAndDrawPickups();
    }
    EXPECT_EQ(gem.active, 0);
    EXPECT_EQ(g_gameState, GS_WARP);
    EXPECT_EQ(g_frameDriverForGame.warpUnderWay, 1);
    EXPECT_EQ(p.warpPending, 0);
    // The warp starts with warpPhase1 equal to warpPhaseLength, the same start the turn change
    // shows when a pending warp resumes.
    EXPECT_FLOAT_EQ(p.warpPhase1, p.warpPhaseLength);
    EXPECT_EQ(p.leftEscortUsed, 0);
    EXPECT_EQ(p.freezeUntil, kDeadlineOff);
    EXPECT_EQ(p.level, 1);  // the warp and the shop end this level
}

// In a warp malfunction a pending warp starts even with pickups left; each player's escorts are
// cleared unless that player holds an alien lock.
TEST_F(LevelFlow, ARocketLockKeepsTheEscortsThroughTheWarpStart)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_gameState = GS_WARP_MALFUNCTION;  // the warp starts even with pickups left here
    g_pickupsForProgram.noPickupVisible = 0;
    for (int i = 0; i < 2; ++i) {
        // Both players have used both escorts, so the warp start must clear them for player 0 and
        // keep them for player 1, whose lock is set.
        g_players[static_cast<size_t>(i)].leftEscortUsed = 1;
        g_players[static_cast<size_t>(i)].rightEscortUsed = 1;
    }
    g_players[1].alienLock = 1;
    g_players[0].warpPending = 1;
    StartPendingWarp();
    EXPECT_EQ(g_gameState, GS_WARP);
    EXPECT_EQ(g_players[0].leftEscortUsed, 0);
    EXPECT_EQ(g_players[0].rightEscortUsed, 0);
    EXPECT_EQ(g_players[1].leftEscortUsed, 1);
    EXPECT_EQ(g_players[1].rightEscortUsed, 1);

    // No warp from a bonus level.
    g_gameState = GS_PLAYING;
    // No pickup is visible here, so only the bonusLevel flag can be holding the warp back.
    g_pickupsForProgram.noPickupVisible = 1;
    g_players[0].warpPending = 1;
    g_players[0].bonusLevel = 1;
    StartPendingWarp();
    EXPECT_EQ(g_gameState, GS_PLAYING);
}

// When a bonus level's wave is cleared, its result table runs first; the warp is armed only after
// the table has ended.
TEST_F(LevelFlow, ABonusLevelShowsItsResultTableBeforeTheStageEnds)
{
    FileClassics(LEVEL_BONUS);
    StartNewGame(false);
    RunWhile(GS_GET_READY);
    Player& p = g_players[0];
    ASSERT_EQ(p.bonusLevel, 1);
    p.waveKilled = p.waveTotal;
    // tallyShown is given a nonzero value so that the wave end can be seen setting it back to 0
    // while tallyDone is set.
    p.tallyShown = 5;
    // Up to 400 frames: the game must stay in play with the result table running and no warp
    // pending.
    RunWhile(GS_PLAYING, 400);
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_NE(g_gameStateForGame.bonusResultsUntil, kDeadlineOff);
    EXPECT_EQ(p.tallyDone, 1);
    EXPECT_EQ(p.tallyShown, 0);
    EXPECT_EQ(p.warpPending, 0);

    // The table ends (its own routine clears these): now the stage ends.
    g_gameStateForGame.bonusResultsUntil = kDeadlineOff;
    p.bonusLevel = 0;
    p.tallyDone = 0;
    // The first frame after the table arms the warp, and the frame after that starts it.
    Frame();
    EXPECT_EQ(p.warpOwnsLevelEnd, 1);
    Frame();
    EXPECT_EQ(g_gameState, GS_WARP);
}

// When two ships play together, the wave counts are player 0's whoever is current: 3 killed and 1
// escaped make all 4 of player 0's total, while player 1's 9 is ignored.
TEST_F(LevelFlow, TheWaveOfTwoShipsIsPlayerZeros)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_session.currentPlayer = 1;
    g_players[0].waveTotal = 4;
    g_players[0].waveKilled = 3;
    g_players[0].waveEscaped = 1;
    g_players[1].waveTotal = 9;
    g_lastAlienSeenMs = g_nowMs;
    CheckWaveComplete();
    EXPECT_EQ(g_players[0].waveDone, 1);
    EXPECT_EQ(g_players[1].waveDone, 0);
    EXPECT_EQ(&WavePlayer(), &g_players[0]);
}

// On a turn change every alien shot and every alien except escorts is removed, the other player's
// level is loaded for his own level number, and two deadlines are set: one for the aliens' wait,
// one for the texts.
TEST_F(LevelFlow, TurnChangeMakesTheOtherPlayersLevelLiveWithItsOwnMirroring)
{
    auto first = NewLevel(LEVEL_FORMATION, "CLASSIC FIVE");
    // Level 105 reads the file filed for level 5, and the classic file is read even though player
    // 0 was in a malfunction; 105 lies in an odd hundred, so the level comes in mirrored.
    FileLevel(0, 5, *first);
    auto malfunction = NewLevel(LEVEL_FORMATION, "MALFUNCTION FIVE");
    FileLevel(1, 5, *malfunction, LEVELFILE_MALFUNCTION);
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    g_players[0].level = 150;
    g_players[1].level = 105;
    // These values are set to be seen changed: player 1's waveDone must be cleared and
    // levelMirrored must be set by the switch.
    g_players[1].waveDone = 1;
    g_session.currentPlayer = 0;
    g_aliensForLevel.levelMirrored = 0;
    // Player 0 is shot down in the middle of a warp malfunction.
    g_gameState = GS_WARP_MALFUNCTION;
    // In player 0's field a wanderer must go and an escort must stay; the shots at both ends of
    // the array must go.
    g_aliens[0][0].active = 1;
    g_aliens[0][0].mode = ALIEN_WANDERER;
    g_aliens[0][1].active = 1;
    g_aliens[0][1].mode = ALIEN_ESCORT;
    g_alienShots[0].active = 1;
    g_alienShots[99].active = 1;

    SwitchPlayer();

    EXPECT_EQ(g_session.currentPlayer, 1);
    EXPECT_EQ(g_alienShots[0].active, 0) << "every alien shot is removed";
    EXPECT_EQ(g_alienShots[99].active, 0);
    EXPECT_EQ(g_players[0].warpPending, 1);  // his warp resumes on his next turn
    EXPECT_EQ(g_aliens[0][0].active, 0);
    EXPECT_EQ(g_aliens[0][1].active, 1);
    EXPECT_EQ(g_gameState, GS_TURN_GET_READY);
    EXPECT_EQ(g_session.levelToActivate, 105);
    EXPECT_STREQ(g_level.name.data(), "CLASSIC FIVE");
    EXPECT_EQ(g_aliensForLevel.levelMirrored, 1);
    EXPECT_EQ(g_players[1].waveDone, 0);
    EXPECT_EQ(g_aliensForGame.getReadyEndMs, g_nowMs + kTurnAliensWaitMs);
    EXPECT_EQ(g_levelFlowForGame.turnGetReadyEndMs, g_nowMs + kTurnGetReadyMs);

    // Player 1's turn: the aliens wait 1.5 s, the texts 5 s.
    g_players[1].getReadyDone = 1;
    RunFrame();
    EXPECT_STREQ(g_levelFlowForGame.getReadyLines[0], "GET READY PLAYER 2");
    EXPECT_STREQ(g_levelFlowForGame.getReadyLines[1], "LEVEL 105");
    // One millisecond past the aliens' wait switches their deadline off, but the state holds until
    // the texts' deadline has also passed.
    fixture::s_clock += kTurnAliensWaitMs + 1;
    RunFrame();
    EXPECT_EQ(g_aliensForGame.getReadyEndMs, kDeadlineOff);
    EXPECT_EQ(g_gameState, GS_TURN_GET_READY);
    fixture::s_clock += kTurnGetReadyMs;
    RunFrame();
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(g_levelFlowForGame.turnGetReadyEndMs, kDeadlineOff);

    // Back to player 0: his pending warp starts at once.
    g_players[0].leftEscortUsed = 1;
    SwitchPlayer();
    EXPECT_EQ(g_session.currentPlayer, 0);
    EXPECT_EQ(g_gameState, GS_WARP);
    EXPECT_EQ(g_frameDriverForGame.warpUnderWay, 1);
    EXPECT_EQ(g_players[0].warpPending, 0);
    EXPECT_EQ(g_players[0].leftEscortUsed, 0);
    EXPECT_FLOAT_EQ(g_players[0].warpPhase1, g_players[0].warpPhaseLength);

    // Nothing once the game is over.
    g_gameState = GS_GAME_OVER;
    SwitchPlayer();
    EXPECT_EQ(g_session.currentPlayer, 0);
}

TEST_F(LevelFlow, TheGetReadyTimesKeepTheirTimeLeftAcrossAPause)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    g_gameState = GS_PLAYING;
    // SwitchPlayer sets the aliens' and the turn's deadlines; the message deadline is set by hand
    // so all three can be followed.
    SwitchPlayer();
    g_levelFlowForGame.getReadyMessageUntil = g_nowMs + 2000;
    const Deadline aliens = g_aliensForGame.getReadyEndMs, turn = g_levelFlowForGame.turnGetReadyEndMs,
                   message = g_levelFlowForGame.getReadyMessageUntil;
    PauseGame();
    // A frame runs during a 60 s pause; on resume every one of the three deadlines moves on by the
    // 60000 ms spent paused.
    fixture::s_clock += 60000;
    RunFrame();
    ResumeGame();
    EXPECT_EQ(g_aliensForGame.getReadyEndMs, aliens + 60000);
    EXPECT_EQ(g_levelFlowForGame.turnGetReadyEndMs, turn + 60000);
    EXPECT_EQ(g_levelFlowForGame.getReadyMessageUntil, message + 60000);
}

TEST_F(LevelFlow, TheMalfunctionWaveEndMakesTheWarpDueAgain)
{
    g_gameState = GS_WARP_MALFUNCTION;
    Player& p = g_players[0];
    p.waveDone = 1;
    // The wave ends 100 ms from now: the first call is too early and changes nothing; once 101 ms
    // have passed it makes the warp due, gives the warp the level end and locks the input.
    p.waveDoneAt = g_nowMs + 100;
    EndMalfunctionWave();
    EXPECT_EQ(p.warpPending, 0);
    g_nowMs += 101;
    EndMalfunctionWave();
    EXPECT_EQ(p.warpPending, 1);
    EXPECT_EQ(p.warpOwnsLevelEnd, 1);
    EXPECT_EQ(g_inputLock, 1);

    // In the shop the pending warp is cleared again.
    g_gameState = GS_SHOP;
    ClearShopPlayerWarpPending();
    EXPECT_EQ(p.warpPending, 0);
}

TEST_F(LevelFlow, TheStormKeepsItsBestResultAndGivesTheWarpValuesBack)
{
    Player& p = g_players[0];
    p.stormScore = 500;
    p.stormResult = 800;
    // Each save slot k holds k + 1, so each value checked below shows which slot it came back
    // from: slot 0 is warpRunning and slot 7 is warpPhase2.
    for (int k = 0; k < 8; ++k) {
        p.warpSave[k] = static_cast<float>(k + 1);
    }
    RestoreShipAfterMeteorStorm();
    // stormScore keeps the larger of itself and stormResult: 500 against 800 gives 800, and a
    // later 100 leaves it at 800.
    EXPECT_EQ(p.stormScore, 800);
    EXPECT_FLOAT_EQ(p.warpRunning, 1.0f);
    EXPECT_FLOAT_EQ(p.warpPhaseLength, 2.0f);
    EXPECT_FLOAT_EQ(p.warpPhase3, 3.0f);
    EXPECT_FLOAT_EQ(p.warpPhase1, 4.0f);
    EXPECT_FLOAT_EQ(p.starFallSpeed, 5.0f);
    EXPECT_FLOAT_EQ(p.starDepthSpeed, 6.0f);
    EXPECT_FLOAT_EQ(p.warpSpeed, 7.0f);
    EXPECT_FLOAT_EQ(p.warpPhase2, 8.0f);
    p.stormResult = 100;
    RestoreShipAfterMeteorStorm();
    EXPECT_EQ(p.stormScore, 800);

    // Two ships: the storm's player gets his values back, both keep the best.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_session.meteorStormPlayer = 1;
    g_players[0].stormResult = 900;
    g_players[1].stormScore = -1;
    g_players[1].stormResult = 40;
    g_players[1].warpSave[0] = 0.25f;
    RestoreShipAfterMeteorStorm();
    EXPECT_EQ(g_players[0].stormScore, 900);
    EXPECT_EQ(g_players[1].stormScore, 40);
    EXPECT_FLOAT_EQ(g_players[1].warpRunning, 0.25f);
    EXPECT_FLOAT_EQ(g_players[0].warpRunning, 1.0f);
    g_session.meteorStormPlayer = 9;  // a damaged saved game
    // An out-of-range storm player is given here, and nothing is checked after it: the call only
    // has to return.
    RestoreShipAfterMeteorStorm();
}

// The same kinds are checked in both modes: in one-player play only swarm, bonus and boss levels
// end a stage, and in the time trial none do.
TEST_F(LevelFlow, OnlySwarmBonusAndBossLevelsEndAStageAndNeverInTheTimeTrial)
{
    const int32_t kinds[] = {LEVEL_FORMATION, LEVEL_SWARM, LEVEL_BONUS, LEVEL_BOSS, LEVEL_FORMATION_AIMED};
    const bool ends[] = {false, true, true, true, false};
    for (int k = 0; k < 5; ++k) {
        g_level.kind = kinds[k];
        g_session.gameMode = MODE_ONE_PLAYER;
        EXPECT_EQ(LevelEndsStage(), ends[k]) << kinds[k];
        g_session.gameMode = MODE_TIME_TRIAL;
        EXPECT_FALSE(LevelEndsStage()) << kinds[k];
    }
}

}  // namespace
