// The real game played through, start-up to exit, on the built data set: a
// player's keys and mouse through SDL's event queue, the computer at the
// controls for the play itself, and F7 screenshots of what the player sees
// kept in the build folder to be looked at.
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "frontend/guiwindows.h"
#include "frontend/titlemenu.h"
#include "frontend/titlescreen.h"
#include "game/gamemain.h"
#include "game/videooptions.h"
#include "persist/settingsfile.h"
#include "platform/input.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include "gamemain_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using fixture::GameMainRun;

// The screenshots F7 has left in the user folder so far.
int ScreenshotCount()
{
    namespace fs = std::filesystem;
    int count = 0;
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(GameUserFolder()) / "screenshots", error)) {
        count += entry.path().extension() == ".jpg" ? 1 : 0;
    }
    return count;
}

// F7 as the player presses it, and the picture it must leave.
void Screenshot(GameMainRun& run, const std::string& what)
{
    auto before = std::make_shared<int>(0);
    run.Do("count the screenshots", [before] { *before = ScreenshotCount(); })
        .TapKey(SDL_SCANCODE_F7)
        .WaitUntil([before] { return ScreenshotCount() == *before + 1; }, 10, "F7 screenshot of " + what);
}

const MenuButton* FindMenuButton(int id)
{
    for (const MenuButton& b : g_menuButtons) {
        if (b.active && b.id == id) {
            return &b;
        }
    }
    return nullptr;
}

bool MenuButtonShown(int id)
{
    const MenuButton* b = FindMenuButton(id);
    return b != nullptr && b->visible;
}

// The pointer onto the middle of a menu item, wherever the menu laid it out.
void PointAtMenuItem(GameMainRun& run, int id)
{
    run.Do("point at menu item " + std::to_string(id), [id] {
        const MenuButton* b = FindMenuButton(id);
        ASSERT_NE(b, nullptr) << "menu item " << id << " exists";
        fixture::PushMouseMotion(static_cast<float>(b->x + b->width / 2), static_cast<float>(b->y + b->height / 2));
    });
}

// Hovering a bar item opens its items; a press on one of them starts it.
void PickMenuItem(GameMainRun& run, int parentId, int id)
{
    PointAtMenuItem(run, parentId);
    run.WaitUntil([id] { return MenuButtonShown(id); }, 10, "menu item " + std::to_string(id) + " shown on hover");
    PointAtMenuItem(run, id);
    run.WaitFrames(2);
    run.Do("press the left button", [id] {
        const MenuButton* b = FindMenuButton(id);
        fixture::PushMouseButton(SDL_BUTTON_LEFT, true, static_cast<float>(b->x + b->width / 2),
                                 static_cast<float>(b->y + b->height / 2));
    });
    run.WaitFrames(2);
    run.Do("release the left button", [id] {
        const MenuButton* b = FindMenuButton(id);
        fixture::PushMouseButton(SDL_BUTTON_LEFT, false, static_cast<float>(b->x + b->width / 2),
                                 static_cast<float>(b->y + b->height / 2));
    });
}

bool OnTitle() { return g_gameState == GS_MAIN_MENU; }

TEST(GameMainPlaythrough, FromThePresetsThroughAGameToTheDesktop)
{
    auto livesAtStart = std::make_shared<int>(0);
    GameMainRun run;
    run.Do("plain frames", [] {
            // In-between frames would multiply the slow software presents.
            g_settings.interpolation = 2;
            ApplyVideoSettings();
        })
        .WaitUntil([] { return OnTitle() && AnyGuiWindowOpen(); }, 3000, "PRESETS window on a first start")
        .WaitFrames(20);
    Screenshot(run, "PRESETS");
    run.TapKey(SDL_SCANCODE_RETURN)
        .WaitUntil([] { return !AnyGuiWindowOpen(); }, 300, "PRESETS closed by RETURN")
        .WaitUntil([] { return g_titleIntro.glow != 0; }, 2000, "the title's intro to its end")
        .WaitFrames(30);
    Screenshot(run, "the finished intro");
    PointAtMenuItem(run, MENU_START);
    run.WaitUntil([] { return MenuButtonShown(MENU_START_ONE_PLAYER); }, 10, "START menu open on hover")
        .WaitFrames(5);
    Screenshot(run, "the START menu");
    PickMenuItem(run, MENU_START, MENU_START_ONE_PLAYER);
    run.WaitForState(GS_GET_READY, 30)
        .Do("check the mode and switch the autopilot on",
            [livesAtStart] {
                EXPECT_EQ(g_gameMode, MODE_ONE_PLAYER);
                *livesAtStart = LifeCount(g_players[0]);
                g_autoplay = 1;
            })
        // The autopilot shrugs off nearly every hit: a lost life may take
        // many minutes, so it flies a bounded while and the game must go on.
        .WaitFrames(300)
        .WaitUntil([livesAtStart] { return LifeCount(g_players[0]) > 0 && g_gameState != GS_MAIN_MENU; }, 1,
                   "game still running under the autopilot")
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
        .WaitUntil([] { return g_quitProgramDialogOpen != 0; }, 20, "quit window on ESC")
        .WaitFrames(20);
    Screenshot(run, "the quit window");
    // YES quits at once: the release never comes.
    run.Do("press RETURN on YES", [] { fixture::PushKey(SDL_SCANCODE_RETURN, true); });

    EXPECT_EQ(run.Run(60000), 0);
    EXPECT_FALSE(run.aborted()) << run.abortReason();
    EXPECT_EQ(fixture::SettingsFileProblem(), "");
    EXPECT_EQ(fixture::KeepScreenshots("playthrough"), 5);
}

}  // namespace
