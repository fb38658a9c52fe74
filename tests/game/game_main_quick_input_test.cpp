// Presses shorter than a frame through the whole game: a click whose button
// goes down and up within one pump (a touchpad tap, a scripted click) works a
// PRESETS button, and keys tapped within one pump open and leave the input
// screen, each acting once.
#include "core/gamestate.h"
#include "frontend/dialogs.h"
#include "frontend/guiwindows.h"

#include "gamemain_fixture.h"
#include "title_menu_input.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace {

using fixture::GameMainRun;
using fixture::PushKey;
using fixture::PushMouseButton;
using fixture::title::OnTitle;
using fixture::title::TitleTakesKeys;

// The open window with the PRESETS window's CLOSE button, or null.
const GuiWindow* PresetsWindow()
{
    for (const GuiWindow& w : g_guiWindowsForProgram.windows) {
        for (int i = 0; w.active && i <= w.lastButton; ++i) {
            if (w.buttons[i].id == DLG_PRESETS_CLOSE) {
                return &w;
            }
        }
    }
    return nullptr;
}

// The middle of the PRESETS window's CLOSE button on the screen.
bool PresetsCloseCentre(float* x, float* y)
{
    const GuiWindow* w = PresetsWindow();
    for (int i = 0; w && i <= w->lastButton; ++i) {
        const GuiButton& b = w->buttons[i];
        if (b.id == DLG_PRESETS_CLOSE) {
            *x = static_cast<float>(w->x + b.x + b.width / 2);
            *y = static_cast<float>(w->y + b.y + b.height / 2);
            return true;
        }
    }
    return false;
}

void TapWithinOnePump(GameMainRun& run, SDL_Scancode scancode)
{
    run.Do(std::string("tap ") + SDL_GetScancodeName(scancode) + " within one pump", [scancode] {
        PushKey(scancode, true);
        PushKey(scancode, false);
    });
}

TEST(GameMainQuickInput, AClickAndKeysShorterThanAFrameEachActOnce)
{
    GameMainRun run;
    fixture::title::PlainFrames(run);
    run.WaitUntil([] { return OnTitle() && AnyGuiWindowOpen(); }, 3000, "PRESETS window on a first start")
        .WaitUntil([] { return PresetsWindow() && PresetsWindow()->slideOffset == 0.0f; }, 300,
                   "PRESETS in place")
        .Do("point at CLOSE",
            [] {
                float x = 0.0f, y = 0.0f;
                ASSERT_TRUE(PresetsCloseCentre(&x, &y));
                fixture::PushMouseMotion(x, y);
            })
        .WaitFrames(2)
        .Do("click CLOSE within one pump",
            [] {
                float x = 0.0f, y = 0.0f;
                ASSERT_TRUE(PresetsCloseCentre(&x, &y));
                PushMouseButton(SDL_BUTTON_LEFT, true, x, y);
                PushMouseButton(SDL_BUTTON_LEFT, false, x, y);
            })
        .WaitUntil([] { return !AnyGuiWindowOpen(); }, 30, "PRESETS closed by the quick click")
        .WaitUntil(TitleTakesKeys, 300, "title taking keys");
    TapWithinOnePump(run, SDL_SCANCODE_F9);
    run.WaitForState(GS_INPUT_CONFIG, 10).WaitFrames(30);
    TapWithinOnePump(run, SDL_SCANCODE_ESCAPE);
    run.WaitForState(GS_MAIN_MENU, 10)
        .WaitFrames(30)
        .Do("one ESC: back on the title, and no quit window opened by it",
            [] {
                EXPECT_EQ(g_dialogsForProgram.quitProgramDialogOpen, 0);
                EXPECT_FALSE(AnyGuiWindowOpen());
            })
        .Quit();
    EXPECT_EQ(run.Run(), 0);
}

}  // namespace
