// The input configuration screen, frame by frame with keys and a stand-in
// joystick: the device rows, capturing a key or a joystick mask, and the
// keys that must not act twice (T, ESC, a captured cursor key).
#include "frontend/inputconfig.h"

#include "bonus/shop.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/frontendroutines.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/text.h"
#include "engine/typingkeys.h"
#include "game/gamemain.h"
#include "game/inputbindings.h"
#include "persist/settingsfile.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include "queue_text.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Each test drives the screen through the platform layer's test hooks: keys is the keyboard it
// reads, indexed by SDL scancode, and stick is joystick 0, so a test presses a key or button by
// setting a field between frames.
struct InputConfig : ::testing::Test {
    bool keys[SDL_SCANCODE_COUNT] = {};
    // All four axes start at kJoystickCentre and no button bit is set, so the stick reads as idle
    // until a test sets buttons.
    SysJoystickTestState stick{{kJoystickCentre, kJoystickCentre, kJoystickCentre, kJoystickCentre}, 0};

    // Also called at the top of each table case, so every case starts from default settings, the
    // cursor on row 0, no capture and no sticks.
    void SetUp() override
    {
        SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
        SysSetJoystickStateForTesting(0, &stick);
        ResetSettingsToDefaults();
        for (int& latch : g_keyLatches) {
            latch = 1;
        }
        g_drawStarsFn = nullptr;
        g_joystickCount = 0;
        g_inputConfigForProgram.cursorRow = 0;
        g_inputConfigForProgram.capturing = 0;
        g_inputConfigForProgram.leaving = 0;
        g_gameState = GS_INPUT_CONFIG;
        g_nowMs = 100000000;
        g_autoplay = 0;
    }
    void TearDown() override
    {
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
        SysSetJoystickStateForTesting(0, nullptr);
        ResetDrawQueues();
    }

    // Presses go through kDefaultKeyScancodes, each game key's default scancode, not through
    // g_settings, so a key a test has rebound is still pressed at its default place.
    bool& Key(int gameKey) { return keys[kDefaultKeyScancodes[gameKey]]; }

    // One frame of the screen as the frame driver runs it.
    void Frame()
    {
        g_nowMs += 16;
        g_frontEnd.runInputConfigScreen();
        ResetDrawQueues();
    }
    // The keys pressed for a frame, then released for one.
    void Tap(std::initializer_list<int> pressed)
    {
        for (int key : pressed) {
            Key(key) = true;
        }
        Frame();
        // Released only after the screen has run once with them down, so one Tap gives both a
        // press frame and a release frame.
        for (int key : pressed) {
            Key(key) = false;
        }
        Frame();
    }
    // On failure the ASSERT_EQ returns only from this helper, so the calling test goes on and
    // fails at its own checks.
    void CaptureRow(int row)
    {
        g_inputConfigForProgram.cursorRow = row;
        Frame();  // RETURN is seen up before its press
        Tap({GK_RETURN});
        ASSERT_EQ(g_inputConfigForProgram.capturing, 1);
    }
};

TEST_F(InputConfig, TheDeviceRowsCycleOnlyThroughTheSticksOpened)
{
    // Each press, LEFT or RIGHT alike, is expected to step the device on through keyboard, each
    // opened stick, then keyboard again: with two sticks LEFT then RIGHT ends on stick 2 and a
    // third press wraps to keyboard; with no stick the keyboard stays. The cursor never moves.
    const struct {
        int sticks;
        int row;
        int presses;
        int device;
    } cases[] = {
        {0, 0, 1, INPUT_KEYBOARD}, {1, 0, 1, INPUT_JOYSTICK_1}, {1, 0, 2, INPUT_KEYBOARD},
        {2, 0, 2, INPUT_JOYSTICK_2}, {2, 0, 3, INPUT_KEYBOARD}, {2, 9, 1, INPUT_JOYSTICK_1},
        {2, 1, 1, INPUT_KEYBOARD},  // not a device row
    };
    for (const auto& c : cases) {
        SetUp();
        // Set after SetUp, which zeroes the count.
        g_joystickCount = c.sticks;
        g_inputConfigForProgram.cursorRow = c.row;
        for (int i = 0; i < c.presses; ++i) {
            // Even i presses LEFT, odd i RIGHT, so cases of several presses mix both directions.
            Tap({i % 2 ? GK_RIGHT : GK_LEFT});
        }
        const int player = c.row < kPlayerTwoFirstRow ? 0 : 1;
        EXPECT_EQ(g_settings.inputDevice[player], c.device) << c.sticks << " sticks, row " << c.row;
        EXPECT_EQ(g_inputConfigForProgram.cursorRow, c.row);
    }
}

TEST_F(InputConfig, ReturnCapturesOnlyOnAControlRow)
{
    // These are the device rows, where RETURN opens no capture.
    for (int row : {0, kPlayerTwoFirstRow}) {
        g_inputConfigForProgram.cursorRow = row;
        Frame();  // RETURN is seen up before its press
        Tap({GK_RETURN});
        EXPECT_EQ(g_inputConfigForProgram.capturing, 0) << row;
    }
    CaptureRow(5);
    EXPECT_EQ(g_demoExitGuard, kCaptureStartGuard);
}

// T pressed while row 5 captures becomes player one's fire key and ends the capture in its first
// frame; held four frames more, it must not also act as the swap key. Only after a frame with T up
// does a fresh tap swap: player two then fires with T and player one's left key is GK_KP_4.
TEST_F(InputConfig, TIsBoundWhileCapturingAndSwapsOtherwise)
{
    CaptureRow(5);
    Key(GK_T) = true;
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(g_inputConfigForProgram.capturing, 0);
    EXPECT_EQ(g_settings.fireKey[0], GK_T);
    EXPECT_EQ(g_settings.leftKey[0], GK_LEFT) << "the held T swapped nothing";
    Key(GK_T) = false;
    Frame();
    Tap({GK_T});
    EXPECT_EQ(g_settings.fireKey[1], GK_T) << "a fresh T swaps the players";
    EXPECT_EQ(g_settings.leftKey[0], GK_KP_4);
}

// ESC held five frames ends the capture without binding. A later ESC held two frames does nothing;
// the frame that sees it up returns to the main menu on attract page 3 for
// kControlsPageAfterConfigMs.
TEST_F(InputConfig, EscStopsACaptureAndOnlyAFreshEscLeaves)
{
    CaptureRow(3);
    Key(GK_ESCAPE) = true;
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    Key(GK_ESCAPE) = false;
    Frame();
    EXPECT_EQ(g_inputConfigForProgram.capturing, 0);
    EXPECT_EQ(g_gameState, GS_INPUT_CONFIG);
    EXPECT_EQ(g_settings.upKey[0], GK_UP);

    Key(GK_ESCAPE) = true;
    Frame();
    Frame();
    EXPECT_EQ(g_gameState, GS_INPUT_CONFIG) << "it leaves when ESC comes up";
    Key(GK_ESCAPE) = false;
    Frame();
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    EXPECT_EQ(g_attractCycleForProgram.page, 3);
    EXPECT_EQ(g_attractCycleForProgram.pageDuration, kControlsPageAfterConfigMs);
}

// Row 1 binds player one's left key; the held DOWN is taken while the row stays put over four
// frames, and down, which held DOWN already, is moved to GK_Q. After a frame with DOWN up, a fresh
// tap moves the cursor from row 1 to 2.
TEST_F(InputConfig, ACapturedCursorKeyDoesNotMoveTheRow)
{
    CaptureRow(1);
    Key(GK_DOWN) = true;
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(g_settings.leftKey[0], GK_DOWN);
    EXPECT_EQ(g_settings.downKey[0], GK_Q) << "the later binding gives way";
    EXPECT_EQ(g_inputConfigForProgram.cursorRow, 1);
    Key(GK_DOWN) = false;
    Frame();
    Tap({GK_DOWN});
    EXPECT_EQ(g_inputConfigForProgram.cursorRow, 2);
}

// With player one on stick 1, row 6 binds the rocket button: buttons 0 and 1 held in one frame are
// stored whole as mask 3, which ends the capture and is named UNDEFINED.
TEST_F(InputConfig, AJoystickRowTakesTheWholeMaskOfTheButtonsHeld)
{
    g_settings.inputDevice[0] = INPUT_JOYSTICK_1;
    CaptureRow(6);
    stick.buttons = 0b11;
    Frame();
    stick.buttons = 0;
    EXPECT_EQ(g_inputConfigForProgram.capturing, 0);
    EXPECT_EQ(g_settings.joyRocketButton[0], 3);
    GetInputName(true, g_settings.joyRocketButton[0]);
    EXPECT_STREQ(g_typingKeysForProgram.keyNameBuffer, "UNDEFINED");

    CaptureRow(2);  // a movement row of a joystick player waits for a key
    stick.buttons = 1;
    Frame();
    // A button does not end a movement row's capture; the K key below does, yet the right key
    // keeps GK_RIGHT.
    EXPECT_EQ(g_inputConfigForProgram.capturing, 1);
    Tap({GK_K});
    EXPECT_EQ(g_inputConfigForProgram.capturing, 0);
    EXPECT_EQ(g_settings.rightKey[0], GK_RIGHT) << "a joystick player's key stays";
    stick.buttons = 0;
}

TEST_F(InputConfig, AButtonBoundTwiceNeverFiresItsSecondControl)
{
    g_settings.inputDevice[0] = INPUT_JOYSTICK_1;
    // Button 1 already belongs to fire, so pause gets kUndefinedButtonMask; with every bit held,
    // fire still reads as pressed and pause does not.
    CaptureRow(7);  // pause, onto fire's button 1
    stick.buttons = 1;
    Frame();
    stick.buttons = 0;
    Frame();
    EXPECT_EQ(g_settings.joyPauseButton[0], kUndefinedButtonMask);
    GetInputName(true, g_settings.joyPauseButton[0]);
    EXPECT_STREQ(g_typingKeysForProgram.keyNameBuffer, "UNDEFINED");

    g_players[0].inputDevice = INPUT_JOYSTICK_1;
    stick.buttons = 0xFFFFFFFFu;
    EXPECT_TRUE(IsFireWeapon(0));
    EXPECT_FALSE(IsPauseGame(0)) << "the undefined mask matches no button";
    stick.buttons = 0;
}

// The same path through SDL's own virtual joystick, opened as at start-up.
struct InputConfigVirtualStick : InputConfig {
    SDL_JoystickID id = 0;
    SDL_Joystick* handle = nullptr;
    void SetUp() override
    {
        InputConfig::SetUp();
        // Cleared so joystick 0 is read from the SDL device attached below.
        SysSetJoystickStateForTesting(0, nullptr);
        SysInit();
        SDL_VirtualJoystickDesc desc;
        // SDL_INIT_INTERFACE zeroes desc and sets its version field before the fields are filled.
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = 4;
        desc.nbuttons = 12;
        desc.name = "config stick";
        id = SDL_AttachVirtualJoystick(&desc);
        ASSERT_NE(id, 0u) << SDL_GetError();
        ASSERT_TRUE(SysOpenJoystick(0));
        handle = SDL_GetJoystickFromID(id);
        ASSERT_NE(handle, nullptr);
        // One stick, so the device rows cycle through the keyboard and stick 1 only.
        g_joystickCount = 1;
    }
    void TearDown() override
    {
        SysCloseJoysticks();
        SDL_DetachVirtualJoystick(id);
        InputConfig::TearDown();
    }
    // Exactly the held buttons of the 12 go down and the rest up; SDL_UpdateJoysticks makes the
    // next read see them.
    void Buttons(std::initializer_list<int> held)
    {
        for (int b = 0; b < 12; ++b) {
            SDL_SetJoystickVirtualButton(handle, b, false);
        }
        for (int b : held) {
            SDL_SetJoystickVirtualButton(handle, b, true);
        }
        SDL_UpdateJoysticks();
    }
};

// One LEFT on row 0 puts player one on stick 1. Row 5 takes buttons 0 and 1 as fire's mask 3. Row
// 8 onto button index 1, mask 2, which the rocket keeps, gives profile info kUndefinedButtonMask;
// with all twelve held, fire and rocket read as pressed and profile info does not.
TEST_F(InputConfigVirtualStick, TwoButtonsAreUndefinedAndAButtonBoundTwiceNeverFires)
{
    Tap({GK_LEFT});
    ASSERT_EQ(g_settings.inputDevice[0], INPUT_JOYSTICK_1);

    CaptureRow(5);
    Buttons({0, 1});
    Frame();
    Buttons({});
    EXPECT_EQ(g_inputConfigForProgram.capturing, 0);
    EXPECT_EQ(g_settings.joyFireButton[0], 3);
    GetInputName(true, g_settings.joyFireButton[0]);
    EXPECT_STREQ(g_typingKeysForProgram.keyNameBuffer, "UNDEFINED");

    CaptureRow(8);  // profile info onto the rocket's button 2
    Buttons({1});
    Frame();
    Buttons({});
    Frame();
    EXPECT_EQ(g_settings.joyRocketButton[0], 2);
    EXPECT_EQ(g_settings.joyProfileButton[0], kUndefinedButtonMask);

    g_players[0].inputDevice = INPUT_JOYSTICK_1;
    Buttons({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_TRUE(IsFireWeapon(0));
    EXPECT_TRUE(IsFireRocket(0));
    EXPECT_FALSE(IsProfileInfo(0)) << "the undefined mask matches no button";
    Buttons({});
}

// One direct RunInputConfigScreen with row 14 capturing and the blink on; each expected string is
// checked against that run's draw queue. The '#' markers at x 385 and 625 frame row 14 at y 320 in
// colour 2 while capturing; once it ends, only the left one remains, in colour 0.
TEST_F(InputConfig, TheScreenShowsDevicesNamesAndThePromptInTheBigFont)
{
    fixture::FakeHudPictures();
    g_settings.inputDevice[1] = INPUT_JOYSTICK_2;
    g_settings.joyPauseButton[1] = kUndefinedButtonMask;
    g_inputConfigForProgram.cursorRow = 14;
    g_inputConfigForProgram.capturing = 1;
    g_shopForProgram.blinkOn = 1;
    g_shopForProgram.blinkTime = g_nowMs;
    RunInputConfigScreen();
    const struct {
        const char* text;
        int x, y, colour;
    } shown[] = {
        {"PLAYER ONE   :                ", TEXT_CENTRE, 100, 1},
        {"KEYBOARD", 400, 100, 2},
        {"CURSOR LEFT  ", 400, 122, 2},
        {"JOYSTICK 2 / JOYPAD 2", 400, 250, 2},
        {"X AXIS", 400, 272, 2},
        {"BUTTON 1", 400, 320, 2},
        {"UNDEFINED", 400, 344, 2},
        {"PRESS A KEY FOR SELECTED FUNCTION", TEXT_CENTRE, 388, 0},
        {"#", 385, 320, 2},
        {"#", 625, 320, 2},
        {"PRESS ESC TO RETURN TO MAIN MENU", TEXT_CENTRE, 476, 6},
    };
    for (const auto& t : shown) {
        EXPECT_TRUE(fixture::QueuedAlike(false, [&] { DrawTextBig(t.text, t.x, t.y, t.colour); })) << t.text;
    }
    ResetDrawQueues();
    g_inputConfigForProgram.capturing = 0;
    RunInputConfigScreen();
    EXPECT_FALSE(fixture::QueuedAlike(
        false, [] { DrawTextBig("PRESS A KEY FOR SELECTED FUNCTION", TEXT_CENTRE, 388, 0); }))
        << "only while capturing";
    EXPECT_FALSE(fixture::QueuedAlike(false, [] { DrawTextBig("#", 625, 320, 2); }));
    EXPECT_TRUE(fixture::QueuedAlike(false, [] { DrawTextBig("#", 385, 320, 0); }));
    ResetDrawQueues();
}

}  // namespace
