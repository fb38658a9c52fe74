// The title as a player works it, for GameMain runs (gamemain_fixture.h): the
// way from a first start to a title that takes keys, the menu bar worked with
// the pointer wherever the menu laid its items out, and F7 screenshots.
#pragma once

#include "core/gamestate.h"
#include "core/settings.h"
#include "frontend/guiwindows.h"
#include "frontend/menubuttons.h"
#include "game/videooptions.h"

#include "gamemain_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// Their own namespace: other runs bring helpers of the same names.
namespace fixture::title {

inline bool OnTitle() { return g_gameState == GS_MAIN_MENU; }

// The screenshots F7 has left in the user folder so far.
inline int ScreenshotCount()
{
    namespace fs = std::filesystem;
    int count = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(GameUserFolder()) / "screenshots", error)) {
        count += entry.path().extension() == ".jpg" ? 1 : 0;
    }
    return count;
}

// F7 as the player presses it, and the one picture it must leave (a few
// frames later, a second would have shown).
inline void Screenshot(GameMainRun& run, const std::string& what)
{
    auto before = std::make_shared<int>(0);
    run.Do("count the screenshots", [before] { *before = ScreenshotCount(); })
        .TapKey(SDL_SCANCODE_F7)
        .WaitFrames(3)
        .WaitUntil([before] { return ScreenshotCount() == *before + 1; }, 10, "one F7 screenshot of " + what);
}

inline const MenuButton* FindMenuButton(int id)
{
    for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
        if (b.active && b.id == id) {
            return &b;
        }
    }
    return nullptr;
}

inline bool MenuButtonShown(int id)
{
    const MenuButton* b = FindMenuButton(id);
    return b != nullptr && b->visible;
}

// The pointer onto the middle of a menu item.
inline void PointAtMenuItem(GameMainRun& run, int id)
{
    run.Do("point at menu item " + std::to_string(id), [id] {
        const MenuButton* b = FindMenuButton(id);
        ASSERT_NE(b, nullptr) << "menu item " << id << " exists";
        PushMouseMotion(static_cast<float>(b->x + b->width / 2), static_cast<float>(b->y + b->height / 2));
    });
}

// Hovering a bar item opens its items; a press on one of them starts it.
inline void PickMenuItem(GameMainRun& run, int parentId, int id)
{
    PointAtMenuItem(run, parentId);
    run.WaitUntil([id] { return MenuButtonShown(id); }, 10, "menu item " + std::to_string(id) + " shown on hover");
    PointAtMenuItem(run, id);
    run.WaitFrames(2);
    run.Do("press the left button", [id] {
        const MenuButton* b = FindMenuButton(id);
        PushMouseButton(SDL_BUTTON_LEFT, true, static_cast<float>(b->x + b->width / 2),
                        static_cast<float>(b->y + b->height / 2));
    });
    run.WaitFrames(2);
    run.Do("release the left button", [id] {
        const MenuButton* b = FindMenuButton(id);
        PushMouseButton(SDL_BUTTON_LEFT, false, static_cast<float>(b->x + b->width / 2),
                        static_cast<float>(b->y + b->height / 2));
    });
}

// In-between frames would multiply the slow software presents: the first
// step of a run makes every frame a plain one.
inline void PlainFrames(GameMainRun& run)
{
    run.Do("plain frames", [] {
        g_settings.interpolation = 2;
        ApplyVideoSettings();
    });
}

// Whether the title, with no lock or guard left from a start or a return,
// takes the player's keys.
inline bool TitleTakesKeys() { return OnTitle() && !AnyGuiWindowOpen() && g_inputLock == 0 && g_demoExitGuard <= 0; }

// A first start to a title that takes keys: the PRESETS window a fresh user
// folder brings is closed with RETURN.
inline void ReachTheTitle(GameMainRun& run)
{
    PlainFrames(run);
    run.WaitUntil([] { return OnTitle() && AnyGuiWindowOpen(); }, 3000, "PRESETS window on a first start")
        .TapKey(SDL_SCANCODE_RETURN)
        .WaitUntil(TitleTakesKeys, 300, "title taking keys after PRESETS");
}

}  // namespace fixture::title
