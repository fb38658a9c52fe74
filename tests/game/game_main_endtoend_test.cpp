// The whole program on the built data set, played through SDL's event queue
// and a virtual joystick.
#include "core/gamestate.h"
#include "engine/screenshot.h"
#include "game/gamemain.h"
#include "persist/settingsfile.h"
#include "platform/input.h"
#include "platform/window.h"

#include "gamemain_fixture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using fixture::GameMainRun;

bool InTitleState() { return g_gameState == GS_MAIN_MENU; }

TEST(GameMainEndToEnd, PlayersInputReachesTheRunningGameAndTheQuitEventEndsIt)
{
    SysInit();  // the virtual stick needs SDL's joysticks before the game opens its sticks
    fixture::VirtualJoystick stick;
    ASSERT_TRUE(stick.Attach());

    int titlePasses = 0;
    int quitPass = 0;
    GameMainRun run;
    run.everyPass = [&] { titlePasses += InTitleState() ? 1 : 0; };
    run.WaitForState(GS_MAIN_MENU, 600)
        .WaitFrames(10)
        .Do("screenshot of the title", TakeScreenshot)
        // Keys with no meaning of their own on the title: held, then released.
        .Do("hold SHIFT", [] { fixture::PushKey(SDL_SCANCODE_LSHIFT, true); })
        .WaitUntil([] { return SysKeyDown(GK_LSHIFT); }, 5, "SHIFT held in the game")
        .Do("release SHIFT", [] { fixture::PushKey(SDL_SCANCODE_LSHIFT, false); })
        .WaitUntil([] { return !SysKeyDown(GK_LSHIFT); }, 5, "SHIFT released in the game")
        .Do("hold right SHIFT", [] { fixture::PushKey(SDL_SCANCODE_RSHIFT, true); })
        .WaitUntil([] { return SysKeyDown(GK_RSHIFT); }, 5, "right SHIFT held in the game")
        .LoseAndRegainFocus()
        .WaitUntil([] { return !SysKeyDown(GK_RSHIFT); }, 5, "right SHIFT let go with the focus")
        .MoveMouse(400.0f, 300.0f)
        .WaitUntil([] { return SysMouseX() == 400 && SysMouseY() == 300; }, 5, "the pointer at the centre")
        .Do("press the stick's first button", [&] { stick.SetButton(0, true); })
        .WaitUntil([] { return SysJoystickButtons(0, 1); }, 5, "the stick's button in the game")
        .Do("release it", [&] { stick.SetButton(0, false); })
        .WaitUntil([] { return !SysJoystickButtons(0, 1); }, 5, "the stick's button released")
        // Start-up on a fresh HOME writes no settings; the title's quit
        // writes them before it quits, as here.
        .WaitUntil([] { return fixture::SettingsFileProblem().find("does not exist") != std::string::npos; }, 1,
                   "settings file left unwritten by start-up")
        .Do("write the settings", [] { ASSERT_TRUE(SaveSettings()); })
        .Do("note the pass", [&] { quitPass = run.passes(); })
        .Quit();

    EXPECT_EQ(run.Run(600), 0);
    EXPECT_FALSE(run.aborted()) << run.abortReason();
    EXPECT_EQ(g_joystickCount, 1) << "the virtual stick was there at start-up";
    EXPECT_GE(titlePasses, 10);
    EXPECT_EQ(run.passes(), quitPass + 2) << "the quit event ends the loop with the pass that pumps it";
    EXPECT_FALSE(SysHasWindow()) << "shutdown closes the window";
    EXPECT_EQ(fixture::SettingsFileProblem(), "") << "the settings the game ran with, as written";
    EXPECT_EQ(fixture::KeepScreenshots("endtoend-title"), 1);
}

// A script that waits for something that never comes fails, naming it, and
// the game still ends.
TEST(GameMainEndToEnd, AWaitThatNeverEndsFailsTheTestAndEndsTheRun)
{
    GameMainRun run;
    run.WaitUntil([] { return false; }, 20, "miracle").Quit();
    int code = -1;
    EXPECT_NONFATAL_FAILURE(code = run.Run(), "no miracle within 20 frames");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(run.aborted());
    EXPECT_LE(run.passes(), 22);
}

}  // namespace
