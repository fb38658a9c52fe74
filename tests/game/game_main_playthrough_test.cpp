// The real game played through, start-up to exit, on the built data set: a
// player's keys and mouse through SDL's event queue, the computer at the
// controls for the play itself, and F7 screenshots of what the player sees
// kept in the build folder to be looked at.
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "frontend/dialogs.h"
#include "frontend/guiwindows.h"
#include "frontend/menubuttons.h"
#include "frontend/titlescreen.h"
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include "gamemain_fixture.h"
#include "title_menu_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using fixture::GameMainRun;
using fixture::title::MenuButtonShown;
using fixture::title::OnTitle;
using fixture::title::PickMenuItem;
using fixture::title::PointAtMenuItem;
using fixture::title::Screenshot;

// Game time the autopilot is given to lose a ship once it takes every hit:
// five minutes at the play's 60 frames a second (it takes some twenty
// seconds on the fixed seed).
constexpr int kLostLifeFrames = 5 * 60 * 60;

// The autopilot shrugs off nearly every hit so that a demo flies on; for as
// long as the test needs a lost ship it takes them all.
struct AutopilotTakesEveryHit {
    AutopilotTakesEveryHit() { g_collisionsForProgram.autoplayIgnoreChance = 0; }
    ~AutopilotTakesEveryHit() { g_collisionsForProgram.autoplayIgnoreChance = kAutoplayIgnoreChance; }
    AutopilotTakesEveryHit(const AutopilotTakesEveryHit&) = delete;
    AutopilotTakesEveryHit& operator=(const AutopilotTakesEveryHit&) = delete;
};

TEST(GameMainPlaythrough, FromThePresetsThroughAGameToTheDesktop)
{
    const AutopilotTakesEveryHit takesHits;
    auto livesAtStart = std::make_shared<int>(0);
    GameMainRun run;
    fixture::title::PlainFrames(run);
    run.WaitUntil([] { return OnTitle() && AnyGuiWindowOpen(); }, 3000, "PRESETS window on a first start")
        .WaitFrames(20);
    Screenshot(run, "PRESETS");
    run.TapKey(SDL_SCANCODE_RETURN)
        .WaitUntil([] { return !AnyGuiWindowOpen(); }, 300, "PRESETS closed by RETURN")
        .WaitUntil([] { return g_titleScreenForProgram.intro.glow != 0; }, 2000, "the title's intro to its end")
        .WaitFrames(30);
    Screenshot(run, "the finished intro");
    PointAtMenuItem(run, MENU_START);
    run.WaitUntil([] { return MenuButtonShown(MENU_START_ONE_PLAYER); }, 10, "START menu open on hover").WaitFrames(5);
    Screenshot(run, "the START menu");
    PointAtMenuItem(run, MENU_HISCORE);
    run.WaitUntil([] { return MenuButtonShown(MENU_HISCORE_EASY) && !MenuButtonShown(MENU_START_ONE_PLAYER); }, 10,
                  "HISCORE menu open on hover")
        .WaitFrames(5);
    Screenshot(run, "the HISCORE menu");
    PickMenuItem(run, MENU_START, MENU_START_ONE_PLAYER);
    run.WaitForState(GS_GET_READY, 30)
        .Do("check the mode and switch the autopilot on",
            [livesAtStart] {
                EXPECT_EQ(g_session.gameMode, MODE_ONE_PLAYER);
                *livesAtStart = LifeCount(g_players[0]);
                g_autoplay = 1;
            })
        .WaitUntil([livesAtStart] { return LifeCount(g_players[0]) < *livesAtStart; }, kLostLifeFrames,
                   "life lost by player 0 under the autopilot")
        .Do("check the lost life",
            [livesAtStart] {
                EXPECT_EQ(LifeCount(g_players[0]), *livesAtStart - 1);
                EXPECT_NE(g_gameState, GS_MAIN_MENU) << "the game goes on after the first lost life";
            })
        .Do("the player takes over again", [] { g_autoplay = 0; })
        .WaitUntil([] { return g_gameState != GS_MAIN_MENU; }, 1, "game still on after the lost life")
        .TapKey(SDL_SCANCODE_ESCAPE)
        .WaitUntil([] { return g_quitGameDialogOpen != 0; }, 20, "QUIT GAME? window on ESC")
        .WaitFrames(20);
    Screenshot(run, "QUIT GAME? over play");
    run.TapKey(SDL_SCANCODE_RETURN)
        .WaitUntil(OnTitle, 300, "title after quitting the game")
        .WaitUntil([] { return g_inputLock == 0 && g_demoExitGuard <= 0; }, 300, "title taking keys again")
        .WaitFrames(5)
        .TapKey(SDL_SCANCODE_ESCAPE)
        .WaitUntil([] { return g_dialogsForProgram.quitProgramDialogOpen != 0; }, 20, "quit window on ESC")
        .WaitFrames(20);
    Screenshot(run, "the quit window");
    // YES quits at once: the release never comes.
    run.Do("press RETURN on YES", [] { fixture::PushKey(SDL_SCANCODE_RETURN, true); });

    EXPECT_EQ(run.Run(60000), 0);
    EXPECT_FALSE(run.aborted()) << run.abortReason();
    EXPECT_EQ(fixture::SettingsFileProblem(), "");
    EXPECT_EQ(fixture::KeepScreenshots("playthrough"), 6);
}

}  // namespace
