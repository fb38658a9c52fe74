// The game opens on the title: start-up builds the menu, enters the attract
// cycle at its title page and sets the idle clock from a stamped frame clock,
// so the first frames run the intro and never start the demo.
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "frontend/titlemenu.h"
#include "frontend/titlescreen.h"
#include "game/gamemain.h"
#include "platform/window.h"
#include "playfield/control.h"

#include "startup_fixture.h"

#include <gtest/gtest.h>

namespace {

int s_passes = 0;

TEST(TitleStartUp, FirstFramesShowTheTitleIntroAndNoDemo)
{
    fixture::InstallStartupData("title-start");
    s_passes = 0;
    g_mainLoopPassHook = [] {
        if (++s_passes >= 3) {
            SysRequestQuit();
        }
    };
    EXPECT_EQ(GameMain(0, nullptr), 0);
    g_mainLoopPassHook = nullptr;
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    EXPECT_EQ(g_attractPage, 0);
    EXPECT_EQ(g_screenCallback, RunTitleScreen);
    EXPECT_EQ(g_playerControlFn, ControlShipHuman);
    EXPECT_GT(g_idleDeadline, g_nowMs);
    // The intro ran from its start: the bird grows.
    EXPECT_EQ(g_titleEntered, 0);
    EXPECT_EQ(g_titleIntro.bird, 1);
    EXPECT_GT(g_titleIntro.birdHalfSize, 1.0f);
    // The bar is built.
    bool start = false;
    for (const MenuButton& b : g_menuButtons) {
        start = start || (b.active && b.id == MENU_START);
    }
    EXPECT_TRUE(start);
}

}  // namespace
