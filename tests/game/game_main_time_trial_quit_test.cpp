// A time trial that was quit must not end itself later: through the real
// program, F5 on the title, ESC and QUIT CURRENT GAME after a few seconds,
// then F9's input screen left open past the three minutes the trial would
// have lasted. The screen stays, with no tally, no name entry and no hiscore
// written.
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "frontend/dialogs.h"
#include "frontend/guiwindows.h"
#include "game/framedriver.h"
#include "persist/hiscores.h"

#include "gamemain_fixture.h"
#include "title_menu_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using fixture::GameMainRun;

// The input screen is slow to draw under the sanitizers: while it waits, the
// clock runs a second ahead at every pass, so the three minutes pass in some
// two hundred frames.
constexpr uint64_t kStepNs = 1000ULL * 1000000ULL;
constexpr uint32_t kPastTheTrialMs = kTimeTrialMs + 20000;

// The hiscore file as it stands, or "" when there is none.
std::string HiscoreFile()
{
    std::ifstream in(std::filesystem::path(GameUserFolder()) / kHiscoreFileName, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The quit window's keyboard focus is on QUIT CURRENT GAME.
bool QuitCurrentGameFocused()
{
    const int slot = g_dialogsForProgram.quitGameWindow;
    if (g_quitGameDialogOpen == 0 || slot < 0 || slot >= kGuiWindowSlots) {
        return false;
    }
    const GuiWindow& w = g_guiWindowsForProgram.windows[static_cast<size_t>(slot)];
    for (int i = 0; i <= w.lastButton; ++i) {
        if (w.buttons[static_cast<size_t>(i)].focused) {
            return w.buttons[static_cast<size_t>(i)].id == DLG_QUIT_CURRENT_GAME;
        }
    }
    return false;
}

TEST(GameMainTimeTrialQuit, AQuitTimeTrialLeavesNoClockToEndItLater)
{
    struct Seen {
        uint32_t trialStartMs = 0;
        std::string hiscoresAtQuit;
        bool fastForward = false;
        bool leftInputScreen = false;
    };
    auto seen = std::make_shared<Seen>();

    GameMainRun run;
    run.everyPass = [seen] {
        if (!seen->fastForward) {
            return;
        }
        fixture::s_virtualNs += kStepNs;
        seen->leftInputScreen = seen->leftInputScreen || g_gameState != GS_INPUT_CONFIG;
    };
    fixture::title::ReachTheTitle(run);
    run.Do("note the start", [seen] { seen->trialStartMs = g_nowMs; })
        .TapKey(SDL_SCANCODE_F5)
        .WaitForState(GS_GET_READY, 20)
        .Do("a time trial with its clock running",
            [] {
                EXPECT_EQ(g_session.gameMode, MODE_TIME_TRIAL);
                EXPECT_NE(g_frameDriverForProgram.timeTrialEndMs, kDeadlineOff);
            })
        .WaitForState(GS_PLAYING, 600)
        .WaitFrames(120)
        .TapKey(SDL_SCANCODE_ESCAPE)
        .WaitUntil(QuitCurrentGameFocused, 20, "QUIT GAME? with QUIT CURRENT GAME focused")
        .WaitFrames(20)
        .TapKey(SDL_SCANCODE_RETURN)
        .WaitForState(GS_MAIN_MENU, 20)
        .Do("back on the title with the clock off",
            [seen] {
                EXPECT_EQ(g_frameDriverForProgram.timeTrialEndMs, kDeadlineOff);
                seen->hiscoresAtQuit = HiscoreFile();
            })
        .WaitUntil(fixture::title::TitleTakesKeys, 300, "title taking keys after the quit")
        .TapKey(SDL_SCANCODE_F9)
        .WaitForState(GS_INPUT_CONFIG, 10)
        .Do("let the time run", [seen] { seen->fastForward = true; })
        .WaitUntil([seen] { return g_nowMs - seen->trialStartMs > kPastTheTrialMs || seen->leftInputScreen; }, 400,
                   "three minutes past the trial's start")
        .Do("stop the clock", [seen] { seen->fastForward = false; })
        .WaitFrames(5)
        .Do("the input screen is still there, and nothing was scored",
            [seen] {
                EXPECT_FALSE(seen->leftInputScreen) << "the quit game ended itself";
                EXPECT_EQ(g_gameState, GS_INPUT_CONFIG);
                EXPECT_EQ(HiscoreFile(), seen->hiscoresAtQuit) << "a hiscore was written";
            })
        .Quit();

    EXPECT_EQ(run.Run(6000), 0);
    EXPECT_FALSE(run.aborted()) << run.abortReason();
}

}  // namespace
