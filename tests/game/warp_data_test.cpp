// The warp in the running game on the built data: a stage's end warps to the
// next level, a malfunction breaks in with attackers of a malfunction level
// and the warp comes back once they are gone, and a WARP bonus skips levels
// up to the next stage end.
#include "builtdata_game_fixture.h"

#include "bonus/warp.h"
#include "core/gamestate.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/newgame.h"
#include "game/warpsequence.h"
#include "playfield/aliens.h"
#include "playfield/levelformat.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr int kBufferedLevels = 25;
constexpr int32_t kNoMalfunction = INT32_MAX;  // 4 in this: never in a test's frames

struct WarpGame : fixture::BuiltDataGame {
    void SetUp() override { SetUpBuiltData("warp", kBufferedLevels); }

    void RunWhile(int state, int maxFrames)
    {
        for (int frame = 0; frame < maxFrames && g_gameState == state; ++frame) {
            Frame();
        }
    }
    // The first buffered level that ends a stage and is no bonus level.
    static int FirstStageEnd()
    {
        for (int n = 1; n <= kBufferedLevels; ++n) {
            MakeLevelLive(n);
            if (g_level.kind == LEVEL_BOSS || g_level.kind == LEVEL_SWARM) {
                return n;
            }
        }
        return 0;
    }
    // A one-player game at level n, in play.
    void PlayLevel(int n)
    {
        StartNewGame(false);
        g_players[0].level = n;
        RunWhile(GS_GET_READY, 1000);
        ASSERT_EQ(g_gameState, GS_PLAYING);
        ASSERT_EQ(g_session.levelAtStart, n);
    }
    // Every alien of the wave is shot down.
    static void ClearWave()
    {
        for (Alien& a : g_aliens[0]) {
            a.active = 0;
        }
        Player& p = g_players[0];
        p.waveKilled = p.waveTotal - p.waveEscaped;
        g_lastAlienSeenMs = g_nowMs;
    }
    // Frames of the warp until it ends.
    int FlyWarp()
    {
        int frames = 0;
        while (g_gameState == GS_WARP && frames < 1000) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(WarpGame, AStageEndsInAFourHundredFrameWarpToTheNextLevel)
{
    const int stageEnd = FirstStageEnd();
    ASSERT_GT(stageEnd, 0);
    PlayLevel(stageEnd);
    g_warpForGame.malfunctionInterval = kNoMalfunction;
    ClearWave();
    RunWhile(GS_PLAYING, 1000);
    ASSERT_EQ(g_gameState, GS_WARP);

    EXPECT_EQ(FlyWarp(), 400);
    const Player& p = g_players[0];
    EXPECT_EQ(g_gameState, GS_GET_READY);
    EXPECT_EQ(p.level, stageEnd + 1);
    EXPECT_EQ(p.starFallSpeed, 5.0f);
    EXPECT_EQ(p.starDepthSpeed, 0.0f);
    EXPECT_EQ(p.warpSpeed, 0.0f);
    EXPECT_EQ(g_frameDriverForGame.warpUnderWay, 0);
    Frame();
    EXPECT_EQ(g_session.levelAtStart, stageEnd + 1) << "the next level starts";
    EXPECT_STREQ(g_levelFlowForGame.getReadyLines[0], "G E T   R E A D Y");
}

TEST_F(WarpGame, AMalfunctionBreaksInAndTheWarpResumesOnceItsAttackersAreGone)
{
    ASSERT_GT(g_malfunctionLevelCount, 0);
    const int stageEnd = FirstStageEnd();
    ASSERT_GT(stageEnd, 0);
    PlayLevel(stageEnd);
    g_warpForGame.malfunctionInterval = kNoMalfunction;
    ClearWave();
    RunWhile(GS_PLAYING, 1000);
    ASSERT_EQ(g_gameState, GS_WARP);

    g_warpForGame.malfunctionInterval = 4;
    const int before = FlyWarp();
    ASSERT_EQ(g_gameState, GS_WARP_MALFUNCTION);
    EXPECT_GT(before, 50) << "only once the stars stream fast";
    EXPECT_EQ(g_session.normalLevelActive, 0);
    int attackers = 0;
    for (const Alien& a : g_aliens[0]) {
        if (a.active && a.mode == ALIEN_WANDERER) {
            ++attackers;
            EXPECT_NE(a.sheet, nullptr) << "pictured by the malfunction level";
        }
    }
    EXPECT_GE(attackers, 2);
    EXPECT_EQ(g_players[0].waveTotal, attackers);

    g_warpForGame.malfunctionInterval = kNoMalfunction;
    for (int i = 0; i < 10; ++i) {
        Frame();  // the fight goes on
    }
    EXPECT_EQ(g_gameState, GS_WARP_MALFUNCTION);
    ClearWave();
    RunWhile(GS_WARP_MALFUNCTION, 1000);
    ASSERT_EQ(g_gameState, GS_WARP) << "the warp starts again";
    EXPECT_EQ(FlyWarp(), 400);
    EXPECT_EQ(g_gameState, GS_GET_READY);
    EXPECT_EQ(g_players[0].level, stageEnd + 1);
    EXPECT_EQ(g_players[0].starFallSpeed, 5.0f);
}

// A WARP bonus's warp starts the levels it skips one after another in its
// last frame and stops at the first that ends a stage.
TEST_F(WarpGame, AWarpBonusSkipsUpToFourLevelsOrToTheStageEnd)
{
    struct Case {
        int from;
        int lastStarted;
        int next;
    };
    for (const Case& c : {Case{15, 19, 20}, Case{17, 20, 21}}) {
        SCOPED_TRACE(c.from);
        PlayLevel(c.from);
        ASSERT_FALSE(LevelEndsStage());
        Player& p = g_players[0];
        p.warpBonus = 1;
        p.warpPhase3 = 1.0f;
        g_gameState = GS_WARP;
        UpdateWarpSequence();
        EXPECT_EQ(g_session.levelAtStart, c.lastStarted);
        EXPECT_EQ(p.warpBonus, 0);
        EXPECT_EQ(g_gameState, GS_GET_READY);
        EXPECT_EQ(p.level, c.next);
        Frame();
        EXPECT_EQ(g_session.levelAtStart, c.next) << "the next level played";
    }
}

}  // namespace
