// The game opens on the title: start-up builds the menu, enters the attract
// cycle at its title page and sets the idle clock from a stamped frame clock,
// so the first frames run the intro and never start the demo.
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/mousemode.h"
#include "engine/debuglog.h"
#include "frontend/guiwindows.h"
#include "frontend/menubuttons.h"
#include "frontend/titlescreen.h"
#include "game/gamemain.h"
#include "persist/settingsfile.h"
#include "platform/window.h"
#include "playfield/control.h"

#include "startup_fixture.h"

#include <gtest/gtest.h>

namespace {

int s_passes = 0;

TEST(TitleStartUp, FirstFramesShowTheTitleIntroAndNoDemo)
{
    fixture::InstallStartupData("title-start");
    // A usable settings file: start-up offers no PRESETS window, which would
    // hold the intro.
    ASSERT_TRUE(EnsureUserFolder());
    ResetSettingsToDefaults();
    ASSERT_TRUE(SaveSettings());
    s_passes = 0;
    g_mainLoopPassHook = [] {
        if (++s_passes >= 3) {
            SysRequestQuit();
        }
    };
    EXPECT_EQ(GameMain(0, nullptr), 0);
    g_mainLoopPassHook = nullptr;
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    EXPECT_EQ(g_attractCycleForProgram.page, 0);
    EXPECT_EQ(g_screenCallback, RunTitleScreen);
    EXPECT_EQ(g_playerControlFn, ControlShipHuman);
    EXPECT_GT(g_idleDeadline, g_nowMs);
    // The intro ran from its start: the bird grows.
    EXPECT_EQ(g_attractCycleForProgram.titleEntered, 0);
    EXPECT_EQ(g_titleScreenForProgram.intro.bird, 1);
    EXPECT_GT(g_titleScreenForProgram.intro.birdHalfSize, 1.0f);
    // The bar is built.
    bool start = false;
    for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
        start = start || (b.active && b.id == MENU_START);
    }
    EXPECT_TRUE(start);
}

// On a first start the PRESETS window is open over the title, and the intro
// waits for it to close.
TEST(TitleStartUp, ThePresetsWindowOfAFirstStartHoldsTheIntro)
{
    fixture::InstallStartupData("title-presets");
    s_passes = 0;
    g_mainLoopPassHook = [] {
        if (++s_passes >= 3) {
            SysRequestQuit();
        }
    };
    EXPECT_EQ(GameMain(0, nullptr), 0);
    g_mainLoopPassHook = nullptr;
    EXPECT_EQ(g_screenCallback, RunTitleScreen);
    EXPECT_TRUE(AnyGuiWindowOpen());
    EXPECT_EQ(g_attractCycleForProgram.titleEntered, 1) << "the intro restarts once the window is gone";
}

// The pointer in use holds the attract pages: each pass puts the page's
// start at now, with three seconds to run.
TEST(TitleStartUp, TheMouseInUseHoldsTheAttractPage)
{
    g_gameState = GS_MAIN_MENU;
    g_attractCycleForProgram.page = 0;
    // Not yet due, whatever the clock says before the first pass.
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
    g_attractCycleForProgram.pageDuration = 1 << 30;
    g_idleDeadline = kDeadlineOff;
    g_mouseMode = 1;
    g_mouseIdleFrames = 0;
    RunMainLoopPass();
    EXPECT_EQ(g_attractCycleForProgram.pageStart, static_cast<int>(g_nowMs));
    EXPECT_EQ(g_attractCycleForProgram.pageDuration, 3000);

    g_mouseMode = 0;
    g_mouseIdleFrames = 1000;
    g_attractCycleForProgram.pageDuration = 60000;
    RunMainLoopPass();
    EXPECT_EQ(g_attractCycleForProgram.pageDuration, 60000);
}

}  // namespace
