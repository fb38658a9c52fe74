// Every way the title starts a game, through the real program: the menu's
// START items picked with the pointer, the title's game keys, the fire of a
// player on a joystick and an idle title. Each row is a run of its own,
// from a first start to the get-ready of the game it started, so that one
// broken way cannot hide behind another.
#include "bonus/shop.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/text.h"
#include "frontend/dialogs.h"
#include "frontend/guiwindows.h"
#include "frontend/menubuttons.h"
#include "frontend/titlescreen.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include "gamemain_fixture.h"
#include "queue_text.h"
#include "title_menu_input.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixture::GameMainRun;

enum class Input { Menu, Key, Chord, StickFire, Idle };

struct StartRow {
    const char* name;
    Input input;
    int menuId;                      // Menu
    std::vector<SDL_Scancode> keys;  // Key (one), Chord (in pressing order), Idle (a last key, or none)
    uint32_t idleMs;                 // Idle: the wait after the last input
    int mode;                        // the mode the game must start in
    int otherMode;                   // a second mode the start may draw, -1 none
    bool demo;                       // the computer flies the demo
    bool autoplay;                   // the autopilot is switched on
};

void PrintTo(const StartRow& row, std::ostream* out) { *out << row.name; }

const StartRow kStartRows[] = {
    // A press on START itself starts as its first item does.
    {"MenuStart", Input::Menu, MENU_START, {}, 0, MODE_ONE_PLAYER, -1, false, false},
    {"MenuOnePlayer", Input::Menu, MENU_START_ONE_PLAYER, {}, 0, MODE_ONE_PLAYER, -1, false, false},
    {"MenuTwoPlayers", Input::Menu, MENU_START_TWO_PLAYERS, {}, 0, MODE_TWO_PLAYERS_TURNS, -1, false, false},
    {"MenuDuel", Input::Menu, MENU_START_DUEL, {}, 0, MODE_TWO_PLAYERS_TOGETHER, -1, false, false},
    {"MenuTimeTrial", Input::Menu, MENU_START_TIME_TRIAL, {}, 0, MODE_TIME_TRIAL, -1, false, false},
    {"MenuDemo", Input::Menu, MENU_DEMO, {}, 0, MODE_ONE_PLAYER, -1, true, false},
    // SPACE starts the mode the title holds: one player on a first start.
    {"Space", Input::Key, 0, {SDL_SCANCODE_SPACE}, 0, MODE_ONE_PLAYER, -1, false, false},
    {"F1", Input::Key, 0, {SDL_SCANCODE_F1}, 0, MODE_ONE_PLAYER, -1, false, false},
    {"F2", Input::Key, 0, {SDL_SCANCODE_F2}, 0, MODE_TWO_PLAYERS_TURNS, -1, false, false},
    {"F3", Input::Key, 0, {SDL_SCANCODE_F3}, 0, MODE_TWO_PLAYERS_TOGETHER, -1, false, false},
    {"F5", Input::Key, 0, {SDL_SCANCODE_F5}, 0, MODE_TIME_TRIAL, -1, false, false},
    // The autopilot's start draws a time trial one time in ten.
    {"AltShiftF1",
     Input::Chord,
     0,
     {SDL_SCANCODE_LALT, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F1},
     0,
     MODE_ONE_PLAYER,
     MODE_TIME_TRIAL,
     false,
     true},
    {"StickFire", Input::StickFire, 0, {}, 0, MODE_ONE_PLAYER, -1, false, false},
    // Two minutes after the pointer last moved; a key click leaves one.
    {"IdleTwoMinutes", Input::Idle, 0, {}, 120000, MODE_ONE_PLAYER, -1, true, false},
    {"IdleAMinuteAfterAKeyClick", Input::Idle, 0, {SDL_SCANCODE_H}, 60000, MODE_ONE_PLAYER, -1, true, false},
};

// Two idle minutes would be 7,200 title frames, and the title's intro takes
// about half a second a frame under the sanitizers: while the title waits,
// the virtual clock runs a second ahead at every pass, so the two minutes
// pass in some 120 frames. A step of 0 plays every frame of the wait.
constexpr uint32_t kIdleStepMs = 1000;
constexpr uint64_t kIdleStepNs = uint64_t{kIdleStepMs} * 1000000ULL;
constexpr uint32_t kTitleFrameMs = 1000 / 60;

// The frames an idle wait takes, and some room.
int IdleFrames(uint32_t idleMs) { return static_cast<int>(idleMs / (kIdleStepMs + kTitleFrameMs)) + 120; }

// The run's clock jumps ahead while the flag it answers is set.
std::shared_ptr<bool> FastForwardWhileSet(GameMainRun& run)
{
    auto fastForward = std::make_shared<bool>(false);
    run.everyPass = [fastForward] {
        if (*fastForward) {
            fixture::s_virtualNs += kIdleStepNs;
        }
    };
    return fastForward;
}

// Whether the title's footer, as it stands at the end of this pass, says
// the text: the footer is queued again on the emptied queues and read back.
bool FooterSays(const char* text)
{
    if (AnyGuiWindowOpen() || !g_shopForProgram.blinkOn) {
        return false;
    }
    ResetDrawQueues();
    DrawTitleFooter();
    const bool said = fixture::QueuedAlike(false, [text] { DrawTextBig(text, TEXT_CENTRE, kScreenHeight - 42, 5); });
    ResetDrawQueues();
    return said;
}

class GameMainTitleStarts : public ::testing::TestWithParam<StartRow> {};

TEST_P(GameMainTitleStarts, TheInputStartsItsModeAndReachesGetReady)
{
    const StartRow& row = GetParam();
    fixture::VirtualJoystick stick;
    if (row.input == Input::StickFire) {
        SysInit();  // the virtual stick needs SDL's joysticks before the game opens its sticks
        ASSERT_TRUE(stick.Attach());
    }
    auto lastInputMs = std::make_shared<uint32_t>(0);
    auto fireMask = std::make_shared<int32_t>(0);

    GameMainRun run;
    auto fastForward = FastForwardWhileSet(run);
    fixture::title::ReachTheTitle(run);
    switch (row.input) {
        case Input::Menu:
            fixture::title::PickMenuItem(run, MENU_START, row.menuId);
            break;
        case Input::Key:
            run.TapKey(row.keys.front());
            break;
        case Input::Chord:
            run.TapChord(row.keys);
            break;
        case Input::StickFire:
            run.WaitUntil([] { return FooterSays("PRESS SPACE TO PLAY"); }, 120,
                          "\"PRESS SPACE TO PLAY\" while player 1 is on the keyboard")
                .Do("player 1 on joystick 1",
                    [fireMask] {
                        g_settings.inputDevice[0] = INPUT_JOYSTICK_1;
                        *fireMask = g_settings.joyFireButton[0];
                    })
                // From the start of a blink, so that the screenshot shows it.
                .WaitUntil([] { return g_shopForProgram.blinkTime == g_nowMs && FooterSays("PRESS FIRE TO PLAY"); },
                           120, "\"PRESS FIRE TO PLAY\" on the title");
            fixture::title::Screenshot(run, "\"PRESS FIRE TO PLAY\" on the title");
            run.Do("press the stick's fire",
                   [&stick, fireMask] {
                       ASSERT_GT(*fireMask, 0) << "player 1 has a fire button";
                       stick.SetButton(std::countr_zero(static_cast<uint32_t>(*fireMask)), true);
                   })
                .WaitFrames(2)
                .Do("release the stick's fire",
                    [&stick, fireMask] { stick.SetButton(std::countr_zero(static_cast<uint32_t>(*fireMask)), false); });
            break;
        case Input::Idle:
            // The player's last sign of life: the pointer moved away from
            // the menu bar, or a title key that clicks.
            run.Do("note the time of the last input", [lastInputMs] { *lastInputMs = g_nowMs; });
            if (row.keys.empty()) {
                run.MoveMouse(400.0f, 300.0f);
            } else {
                run.TapKey(row.keys.front());
            }
            run.Do("let the clock run", [fastForward] { *fastForward = true; });
            break;
    }
    run.WaitForState(GS_GET_READY, row.input == Input::Idle ? IdleFrames(row.idleMs) : 60)
        .Do("check the game it started",
            [&row, lastInputMs, fastForward] {
                *fastForward = false;
                if (row.otherMode >= 0) {
                    EXPECT_TRUE(g_session.gameMode == row.mode || g_session.gameMode == row.otherMode)
                        << "mode " << g_session.gameMode;
                } else {
                    EXPECT_EQ(g_session.gameMode, row.mode);
                }
                EXPECT_EQ(DemoRunning(), row.demo);
                EXPECT_EQ(g_autoplay != 0, row.autoplay);
                if (row.input == Input::StickFire) {
                    EXPECT_EQ(g_players[0].inputDevice, INPUT_JOYSTICK_1) << "player 1 flies with the stick";
                }
                if (row.input == Input::Idle) {
                    EXPECT_GE(g_nowMs - *lastInputMs, row.idleMs) << "the demo waited for the idle time";
                    EXPECT_LE(g_nowMs - *lastInputMs, row.idleMs + 3 * (kIdleStepMs + kTitleFrameMs))
                        << "and started when it was over";
                }
            })
        .Quit();

    EXPECT_EQ(run.Run(IdleFrames(row.idleMs) + 5000), 0);
    EXPECT_FALSE(run.aborted()) << run.abortReason();
    if (row.input == Input::StickFire) {
        EXPECT_EQ(fixture::KeepScreenshots("title-stick"), 1);
    }
}

// The demo ends on SPACE; the title comes back holding the mode it held
// before the demo, the SPACE still down starts nothing, and the next SPACE
// starts the players' own game in that mode.
TEST(GameMainTitleDemo, SpaceEndsTheDemoAndTheNextSpaceStartsThePlayersGame)
{
    GameMainRun run;
    auto fastForward = FastForwardWhileSet(run);
    fixture::title::ReachTheTitle(run);
    run.Do("the title holds the two-player mode, as after such a game",
           [] { g_session.gameMode = MODE_TWO_PLAYERS_TURNS; })
        .MoveMouse(400.0f, 300.0f)
        .Do("let the clock run", [fastForward] { *fastForward = true; })
        .WaitUntil([] { return g_gameState == GS_PLAYING && DemoRunning(); }, IdleFrames(120000) + 300,
                   "the demo in play after the idle minutes")
        .Do("stop the clock running ahead",
            [fastForward] {
                *fastForward = false;
                EXPECT_EQ(g_session.gameMode, MODE_ONE_PLAYER) << "the demo flies one ship";
            })
        .Do("press SPACE", [] { fixture::PushKey(SDL_SCANCODE_SPACE, true); })
        .WaitUntil(fixture::title::OnTitle, 10, "the title after SPACE in the demo")
        // Held on over the title's first frames.
        .WaitFrames(20)
        .Do("check the title",
            [] {
                EXPECT_EQ(g_gameState, GS_MAIN_MENU) << "the SPACE that ended the demo starts nothing";
                EXPECT_FALSE(DemoRunning());
                EXPECT_EQ(g_session.gameMode, MODE_TWO_PLAYERS_TURNS) << "the mode from before the demo";
            })
        .Do("release SPACE", [] { fixture::PushKey(SDL_SCANCODE_SPACE, false); })
        .WaitUntil(fixture::title::TitleTakesKeys, 300, "title taking keys after the demo")
        .TapKey(SDL_SCANCODE_SPACE)
        .WaitForState(GS_GET_READY, 60)
        .Do("check the game it started",
            [] {
                EXPECT_EQ(g_session.gameMode, MODE_TWO_PLAYERS_TURNS);
                EXPECT_FALSE(DemoRunning()) << "the players fly it";
                EXPECT_EQ(g_autoplay, 0);
            })
        .Quit();

    EXPECT_EQ(run.Run(IdleFrames(120000) + 5000), 0);
    EXPECT_FALSE(run.aborted()) << run.abortReason();
}

// The ESC that ends the demo is the one that ended it: the title it returns
// to does not take it as a wish to quit.
TEST(GameMainTitleDemo, EscEndsTheDemoWithoutOpeningTheQuitWindow)
{
    GameMainRun run;
    fixture::title::ReachTheTitle(run);
    fixture::title::PickMenuItem(run, MENU_START, MENU_DEMO);
    run.WaitUntil([] { return g_gameState == GS_PLAYING && DemoRunning(); }, 300, "the demo in play")
        .Do("press ESC", [] { fixture::PushKey(SDL_SCANCODE_ESCAPE, true); })
        .WaitUntil(fixture::title::OnTitle, 10, "the title after ESC in the demo")
        .WaitFrames(20)
        .Do("release ESC", [] { fixture::PushKey(SDL_SCANCODE_ESCAPE, false); })
        .WaitFrames(20)
        .Do("check the title",
            [] {
                EXPECT_EQ(g_dialogsForProgram.quitProgramDialogOpen, 0) << "no quit window";
                EXPECT_FALSE(AnyGuiWindowOpen());
                EXPECT_FALSE(DemoRunning());
            })
        .Quit();

    EXPECT_EQ(run.Run(3000), 0);
    EXPECT_FALSE(run.aborted()) << run.abortReason();
}

INSTANTIATE_TEST_SUITE_P(, GameMainTitleStarts, ::testing::ValuesIn(kStartRows),
                         [](const ::testing::TestParamInfo<StartRow>& info) { return std::string(info.param.name); });

}  // namespace
