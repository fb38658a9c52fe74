// The players' bindings: duplicates replaced (keys by Q, masks by the
// undefined mask, the hidden spare last), the names of keys and of every
// joystick bit, the controls page's summary, the free-key test of the hot
// keys across modes and devices, and the swap of the two players.
#include "game/inputbindings.h"

#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/strings.h"
#include "engine/typingkeys.h"
#include "persist/settingsfile.h"
#include "platform/input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every test starts from the default settings, one-player mode and a large fixed clock value.
struct Bindings : ::testing::Test {
    void SetUp() override
    {
        ResetSettingsToDefaults();
        g_session.gameMode = MODE_ONE_PLAYER;
        g_nowMs = 100000000;
    }
};

TEST_F(Bindings, DuplicateKeysBecomeQAndTheSpareLosesToEveryVisibleKey)
{
    struct Case {
        const char* what;
        void (*bind)();
        int32_t (*result)();
        int32_t expected;
        bool conflict;
    };
    // A key bound twice becomes Q on the later binding, and the earlier one keeps it. The hidden
    // spare, X by default, loses even to pause and profile. A joystick player's keys are not
    // checked, but duplicate masks become kUndefinedButtonMask.
    const Case cases[] = {
        {"defaults", [] {}, [] { return g_settings.fireKey[0]; }, GK_LCTRL, false},
        {"fire = left", [] { g_settings.fireKey[0] = GK_LEFT; }, [] { return g_settings.fireKey[0]; }, GK_Q, true},
        {"the earlier key stays", [] { g_settings.fireKey[0] = GK_LEFT; }, [] { return g_settings.leftKey[0]; },
         GK_LEFT, true},
        {"pause on the spare's key keeps pause", [] { g_settings.pauseKey[0] = g_settings.spareKey[0]; },
         [] { return g_settings.pauseKey[0]; }, GK_X, true},
        {"... and the spare becomes Q", [] { g_settings.pauseKey[0] = g_settings.spareKey[0]; },
         [] { return g_settings.spareKey[0]; }, GK_Q, true},
        {"profile on the spare's key keeps profile", [] { g_settings.profileKey[0] = g_settings.spareKey[0]; },
         [] { return g_settings.profileKey[0]; }, GK_X, true},
        {"a joystick player's keys are not looked at",
         [] {
             g_settings.inputDevice[0] = INPUT_JOYSTICK_1;
             g_settings.fireKey[0] = GK_LEFT;
         },
         [] { return g_settings.fireKey[0]; }, GK_LEFT, false},
        {"duplicate masks: rocket = fire",
         [] {
             g_settings.inputDevice[0] = INPUT_JOYSTICK_1;
             g_settings.joyRocketButton[0] = g_settings.joyFireButton[0];
         },
         [] { return g_settings.joyRocketButton[0]; }, kUndefinedButtonMask, true},
        {"pause on fire's button is undefined, fire keeps it",
         [] {
             g_settings.inputDevice[0] = INPUT_JOYSTICK_2;
             g_settings.joyPauseButton[0] = g_settings.joyFireButton[0];
         },
         [] { return g_settings.joyFireButton[0] * 100 + g_settings.joyPauseButton[0]; }, 100 - 1, true},
        {"the spare mask loses to profile",
         [] {
             g_settings.inputDevice[0] = INPUT_JOYSTICK_1;
             g_settings.joyProfileButton[0] = g_settings.joySpareButton[0];
         },
         [] { return g_settings.joyProfileButton[0] * 100 + g_settings.joySpareButton[0]; }, 400 - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is run again for each case, so no case inherits another's bindings.
        SetUp();
        c.bind();
        // The flag starts as the opposite of the expected outcome. That proves
        // ResolveInputConflicts writes it both when it finds a conflict and when it finds none.
        g_inputBindingsForProgram.inputConflict = c.conflict ? 0 : 1;
        ResolveInputConflicts(0);
        EXPECT_EQ(c.result(), c.expected);
        EXPECT_EQ(g_inputBindingsForProgram.inputConflict, c.conflict ? 1 : 0);
    }
}

TEST_F(Bindings, OnlyTheNamedPlayerIsChecked)
{
    g_settings.fireKey[1] = g_settings.leftKey[1];
    ResolveInputConflicts(0);
    EXPECT_EQ(g_inputBindingsForProgram.inputConflict, 0);
    // Player 2's clash shows only when player 2 is named.
    ResolveInputConflicts(1);
    EXPECT_EQ(g_settings.fireKey[1], GK_Q);
    EXPECT_EQ(g_inputBindingsForProgram.inputConflict, 1);
    // An index outside 0 and 1 changes nothing and clears the flag.
    for (int outside : {-1, 2, 4}) {
        ResolveInputConflicts(outside);
        EXPECT_EQ(g_inputBindingsForProgram.inputConflict, 0) << outside;
    }
}

TEST_F(Bindings, EveryJoystickBitAndEveryNameableKeyHasItsName)
{
    const struct {
        bool joystick;
        int32_t code;
        const char* name;
    } cases[] = {
        {true, 1, "BUTTON 1"},
        {true, 2, "BUTTON 2"},
        {true, 16384, "BUTTON 15"},
        {true, 1 << 20, "BUTTON 21"},
        {true, static_cast<int32_t>(1u << 31), "BUTTON 32"},
        {true, 3, "UNDEFINED"},
        {true, 0, "UNDEFINED"},
        {true, -1, "UNDEFINED"},
        {false, GK_LGUI, "LEFT SUPER   "},
        {false, GK_LEFT, "CURSOR LEFT  "},
        {false, GK_Q, "Q            "},
        {false, GK_KP_4, "NUMPAD 4     "},
        {false, GK_F5, "UNDEFINED    "},
        {false, -1, "UNDEFINED    "},
        {false, 100000, "UNDEFINED    "},
    };
    for (const auto& c : cases) {
        GetInputName(c.joystick, c.code);
        EXPECT_EQ(std::string(g_typingKeysForProgram.keyNameBuffer), c.name) << c.joystick << " " << c.code;
    }
}

TEST_F(Bindings, TheSummaryNamesTheKeysWithoutTheirPadding)
{
    FormatPlayerInputSummary(0);
    EXPECT_STREQ(g_textBuffer,
                 "PL1: MOVE LEFT:CURSOR LEFT   MOVE RIGHT:CURSOR RIGHT   FIRE:LEFT CTRL   FIRE2:LEFT SHIFT");
    // For a joystick player, steering reads as X axis directions. Rocket mask 6 has two bits and
    // so names UNDEFINED.
    g_settings.inputDevice[1] = INPUT_JOYSTICK_2;
    g_settings.joyRocketButton[1] = 6;
    FormatPlayerInputSummary(1);
    EXPECT_STREQ(g_textBuffer, "PL2: MOVE LEFT:X AXIS LEFT   MOVE RIGHT:X AXIS RIGHT   FIRE:BUTTON 1   FIRE2:UNDEFINED");
}

TEST_F(Bindings, HotkeysAreFreeOfEveryKeyboardPlayersSteering)
{
    // Player 1: cursor keys, LEFT CTRL, LEFT SHIFT. Player 2: keypad 4 6 8 2,
    // RIGHT CTRL, RIGHT SHIFT.
    const struct {
        int mode;
        int device1, device2;
        int key;
        bool free;
    } cases[] = {
        {MODE_ONE_PLAYER, INPUT_KEYBOARD, INPUT_KEYBOARD, GK_LCTRL, false},
        {MODE_ONE_PLAYER, INPUT_KEYBOARD, INPUT_KEYBOARD, GK_UP, false},
        {MODE_ONE_PLAYER, INPUT_KEYBOARD, INPUT_KEYBOARD, GK_B, true},
        {MODE_ONE_PLAYER, INPUT_KEYBOARD, INPUT_KEYBOARD, GK_X, true},  // the spare is no steering key
        {MODE_ONE_PLAYER, INPUT_JOYSTICK_1, INPUT_KEYBOARD, GK_LCTRL, true},
        {MODE_ONE_PLAYER, INPUT_KEYBOARD, INPUT_KEYBOARD, GK_RCTRL, true},
        {MODE_TIME_TRIAL, INPUT_KEYBOARD, INPUT_KEYBOARD, GK_KP_8, true},
        {MODE_TWO_PLAYERS_TURNS, INPUT_KEYBOARD, INPUT_KEYBOARD, GK_RCTRL, false},
        {MODE_TWO_PLAYERS_TOGETHER, INPUT_KEYBOARD, INPUT_KEYBOARD, GK_KP_2, false},
        {MODE_TWO_PLAYERS_TOGETHER, INPUT_KEYBOARD, INPUT_JOYSTICK_2, GK_KP_2, true},
        {MODE_TWO_PLAYERS_TOGETHER, INPUT_JOYSTICK_1, INPUT_KEYBOARD, GK_LCTRL, true},
        {MODE_TWO_PLAYERS_TOGETHER, INPUT_KEYBOARD, INPUT_KEYBOARD, GK_B, true},
    };
    for (const auto& c : cases) {
        g_session.gameMode = c.mode;
        g_settings.inputDevice[0] = c.device1;
        g_settings.inputDevice[1] = c.device2;
        EXPECT_EQ(IsHotkeyFree(c.key), c.free) << c.mode << " " << c.device1 << c.device2 << " key " << c.key;
    }
}

TEST_F(Bindings, TheSwapExchangesEverythingAndShowsTheControlsPage)
{
    g_settings.inputDevice[1] = INPUT_JOYSTICK_1;
    g_settings.joyPauseButton[0] = 64;
    g_settings.spareKey[0] = GK_Z;
    // The whole settings block is kept, so the double swap can be compared byte for byte.
    const Settings before = g_settings;
    SwapPlayerInputs();
    EXPECT_EQ(g_settings.inputDevice[0], INPUT_JOYSTICK_1);
    EXPECT_EQ(g_settings.inputDevice[1], INPUT_KEYBOARD);
    EXPECT_EQ(g_settings.leftKey[0], before.leftKey[1]);
    EXPECT_EQ(g_settings.spareKey[1], GK_Z);
    EXPECT_EQ(g_settings.joyPauseButton[1], 64);
    EXPECT_EQ(g_settings.profileKey[0], before.profileKey[1]);
    // The swap also switches to controls page 3 for 15000 ms and shows the input summary for
    // kInputSummaryMs.
    EXPECT_EQ(g_attractCycleForProgram.page, 3);
    EXPECT_EQ(g_attractCycleForProgram.pageDuration, 15000);
    EXPECT_EQ(g_inputBindingsForProgram.inputSummaryUntil, g_nowMs + kInputSummaryMs);
    SwapPlayerInputs();
    // A second swap restores every byte of the settings.
    EXPECT_EQ(std::memcmp(&g_settings, &before, sizeof before), 0) << "twice gives the bindings back";
}

}  // namespace
