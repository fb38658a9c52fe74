/*
 * Runs GameMain with a hook that asks to quit after a set number of loop passes, then checks the
 * exit code, the closed window, the final state and the frame clock's stamp.
 */
#include "game/framedriver.h"
#include "game/gamemain.h"
#include "platform/clock.h"
#include "platform/window.h"

#include <gtest/gtest.h>

namespace {

int s_passes = 0;
int s_quitAfter = 0;
void CountPassesThenQuit()
{
    // Every pass counts, and the pass that reaches s_quitAfter requests the quit, so the loop runs
    // exactly that many passes.
    if (++s_passes >= s_quitAfter) {
        SysRequestQuit();
    }
}

TEST(GameMain, RunsItsLoopUntilQuitAndExitsWithZero)
{
    s_passes = 0;
    s_quitAfter = 5;
    g_mainLoopPassHook = CountPassesThenQuit;
    const int code = GameMain(0, nullptr);
    g_mainLoopPassHook = nullptr;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(s_passes, 5);
    EXPECT_FALSE(SysHasWindow()) << "shutdown closes the window";
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
}

TEST(GameMain, FrameClockIsStampedBeforeStartUpSetsDeadlines)
{
    s_passes = 0;
    s_quitAfter = 1;
    g_nowMs = 0;
    g_mainLoopPassHook = CountPassesThenQuit;
    GameMain(0, nullptr);
    g_mainLoopPassHook = nullptr;
    EXPECT_GE(g_nowMs, kFrameClockOffsetMs);
}

}  // namespace
