/*
 * Runs the input configuration screen once per frame, editing each player's device and bindings in
 * place in g_settings. RunInputConfigScreen keeps the cursor in range, draws both players' rows,
 * handles T and ESC, and then either captures a binding for the cursor row or moves the cursor and
 * changes devices. Duplicate bindings are then resolved for both players. The screen's state is
 * g_inputConfigForProgram's cursorRow, capturing and leaving flags, and the prompt's blink uses
 * the shop's blink fields. Leaving waits for ESC to be released, returns to the main menu with the
 * controls page showing, and stores the bindings in the playing profile.
 */
#include "frontend/inputconfig.h"

#include "bonus/shop.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/settings.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/text.h"
#include "engine/typingkeys.h"
#include "game/gamemain.h"
#include "game/inputbindings.h"
#include "platform/input.h"
#include "platform/texture.h"
#include "playfield/control.h"
#include "sound/effects.h"

#include <algorithm>
#include <array>

InputConfigForProgram g_inputConfigForProgram{};
// Resetting overwrites the whole record with its defaults: row 0, not capturing, not leaving.
void ResetInputConfigForProgram() { g_inputConfigForProgram = InputConfigForProgram{}; }

namespace {

constexpr int kValueX = 400;
constexpr int kCursorX = 385;
constexpr int kCaptureCursorX = 625;
constexpr int kLabelColour = 1;
constexpr int kValueColour = 2;
constexpr int kHelpColour = 6;
constexpr int kRowsPerPlayer = 9;
constexpr int kFirstButtonRow = 5;  // fire weapon; rocket, pause and profile follow

// Rows 0..8 belong to player one and rows 9..17 to player two, and the larger gap between 206 and
// 250 separates the two blocks.
constexpr std::array<int, kConfigRows> kRowY = {100, 122, 134, 146, 158, 170, 182, 194, 206,
                                                250, 272, 284, 296, 308, 320, 332, 344, 356};
// The prompt sits 20 pixels below the bottom of the last row, which is at 356 plus the 12-pixel
// line height.
constexpr int kPromptY = 356 + 12 + 20;
constexpr int kHelpY = kPromptY + 12 + 30;

constexpr const char* kPlayerLines[] = {"PLAYER ONE   :                ", "PLAYER TWO   :                "};
constexpr const char* kControlLines[] = {"   MOVE LEFT :                ", "  MOVE RIGHT :                ",
                                         "     MOVE UP :                ", "   MOVE DOWN :                ",
                                         " FIRE WEAPON :                ", " FIRE ROCKET :                ",
                                         " PAUSE GAME  :                ", "PROFILE INFO :                "};
// The shown joystick movement rows are fixed: left and right show the X axis and up and down the Y
// axis, indexed by control - 1 for controls 1..4.
constexpr const char* kAxisNames[] = {"X AXIS", "X AXIS", "Y AXIS", "Y AXIS"};

// Any device other than the two joysticks is shown as the keyboard.
const char* DeviceName(int device)
{
    switch (device) {
        case INPUT_JOYSTICK_1:
            return "JOYSTICK 1 / JOYPAD 1";
        case INPUT_JOYSTICK_2:
            return "JOYSTICK 2 / JOYPAD 2";
        default:
            return "KEYBOARD";
    }
}

bool OnKeyboard(int player) { return g_settings.inputDevice[player] == INPUT_KEYBOARD; }

// The key a control row (1..8 of a player) binds.
int32_t& KeyOfRow(int player, int control)
{
    Settings& s = g_settings;
    int32_t(*const keys[])[4] = {&s.leftKey, &s.rightKey, &s.upKey,    &s.downKey,
                                 &s.fireKey, &s.rocketKey, &s.pauseKey, &s.profileKey};
    return (*keys[control - 1])[player];
}

// The joystick mask a button row (5..8 of a player) binds.
int32_t& MaskOfRow(int player, int control)
{
    Settings& s = g_settings;
    int32_t(*const masks[])[4] = {&s.joyFireButton, &s.joyRocketButton, &s.joyPauseButton, &s.joyProfileButton};
    return (*masks[control - kFirstButtonRow])[player];
}

void DrawBackdrop()
{
    SysFillRect(0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight), 0.0f, 0.0f, 0.0f,
                1.0f);
    DrawScrollingBackground();
    if (g_drawStarsFn) {
        g_drawStarsFn();
    }
    if (g_debrisForProgram.fireworksLive) {
        DrawFireworks();
    }
}

void DrawPlayer(int player)
{
    // A player's first row is 0 or 9, and it is the device row.
    const int first = player * kRowsPerPlayer;
    const bool keyboard = OnKeyboard(player);
    DrawTextBig(kPlayerLines[player], TEXT_CENTRE, kRowY[static_cast<size_t>(first)], kLabelColour);
    DrawTextBig(DeviceName(g_settings.inputDevice[player]), kValueX, kRowY[static_cast<size_t>(first)], kValueColour);
    for (int control = 1; control < kRowsPerPlayer; ++control) {
        const int y = kRowY[static_cast<size_t>(first + control)];
        DrawTextBig(kControlLines[control - 1], TEXT_CENTRE, y, kLabelColour);
        if (keyboard) {
            // GetInputName fills keyNameBuffer, which is drawn next; false names a key and true
            // names a joystick button mask.
            GetInputName(false, KeyOfRow(player, control));
            DrawTextBig(g_typingKeysForProgram.keyNameBuffer, kValueX, y, kValueColour);
        } else if (control < kFirstButtonRow) {
            DrawTextBig(kAxisNames[control - 1], kValueX, y, kValueColour);
        } else {
            GetInputName(true, MaskOfRow(player, control));
            DrawTextBig(g_typingKeysForProgram.keyNameBuffer, kValueX, y, kValueColour);
        }
    }
}

void DrawScreen()
{
    DrawBackdrop();
    DrawTextBig("@@CONFIG INPUT DEVICES", TEXT_CENTRE, 22, 2);
    QueueBlitClipped(kScreenWidth / 2 - 172, 4, g_texInterfaceIcons, 0, 286, 48, 44);
    QueueBlitClipped(kScreenWidth / 2 + 126, 4, g_texInterfaceIcons, 48, 286, 48, 44);
    DrawPlayer(0);
    DrawPlayer(1);
    DrawTextBig(
        g_inputConfigForProgram.capturing && g_shopForProgram.blinkOn ? "PRESS A KEY FOR SELECTED FUNCTION" : " ",
        TEXT_CENTRE, kPromptY, 0);
    DrawTextBig("USE CURSOR KEYS TO MOVE CURSOR UP OR DOWN", TEXT_CENTRE, kHelpY, kHelpColour);
    DrawTextBig("USE LEFT AND RIGHT CURSOR KEYS TO CHANGE INPUT DEVICE", TEXT_CENTRE, kHelpY + 12, kHelpColour);
    DrawTextBig("PRESS ENTER TO SELECT A NEW KEY", TEXT_CENTRE, kHelpY + 24, kHelpColour);
    DrawTextBig("PRESS ESC TO RETURN TO MAIN MENU", TEXT_CENTRE, kHelpY + 46, kHelpColour);
    // The blink phase flips once more than kBlinkPeriodMs has passed, so the capture prompt
    // flashes on only during on-phases.
    if (g_nowMs - g_shopForProgram.blinkTime > kBlinkPeriodMs) {
        g_shopForProgram.blinkOn = g_shopForProgram.blinkOn ? 0 : 1;
        g_shopForProgram.blinkTime = g_nowMs;
    }
    // The row is clamped so kRowY is never indexed outside its 18 entries.
    const int row = std::clamp(g_inputConfigForProgram.cursorRow, 0, kConfigRows - 1);
    const int y = kRowY[static_cast<size_t>(row)];
    // While capturing, the cursor turns colour 2 and a second marker is drawn at the right of the
    // row.
    const int cursorColour = g_inputConfigForProgram.capturing ? 2 : 0;
    DrawTextBig("#", kCursorX, y, cursorColour);
    if (g_inputConfigForProgram.capturing) {
        DrawTextBig("#", kCaptureCursorX, y, cursorColour);
    }
}

// The attract cycle is set to the controls page, starting now and showing for 25 seconds, so the
// new bindings are on screen after leaving.
void LeaveScreen()
{
    g_inputConfigForProgram.leaving = 0;
    PlayKeyClick();
    g_attractCycleForProgram.page = kControlsPage;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
    g_attractCycleForProgram.pageDuration = kControlsPageAfterConfigMs;
    g_gameState = GS_MAIN_MENU;
    StoreBindingsInPlayingProfile();
}

void Capture()
{
    const int row = g_inputConfigForProgram.cursorRow;
    // For example, row 14 gives player 1 and control 14 - 9 = 5, the fire weapon row.
    const int player = row < kPlayerTwoFirstRow ? 0 : 1;
    const int control = row - player * kRowsPerPlayer;
    // A device row has nothing to capture, so the capture ends at once.
    if (control < 1) {
        g_inputConfigForProgram.capturing = 0;
        return;
    }
    // Any key press ends the capture. On a joystick device the key is not bound, so a key press
    // just cancels there.
    PollNameableKey();
    if (g_typingKeysForProgram.polledKey >= 0) {
        if (OnKeyboard(player)) {
            KeyOfRow(player, control) = g_typingKeysForProgram.polledKey;
        }
        // The key that was bound must be let go before it acts on this screen.
        g_keyLatches[g_typingKeysForProgram.polledKey] = 0;
        g_inputConfigForProgram.capturing = 0;
        return;
    }
    const int device = g_settings.inputDevice[player];
    // Buttons are captured only on rows 5..8 with a joystick selected. A joystick movement row
    // stays in capture until a key or ESC ends it.
    if (control >= kFirstButtonRow && (device == INPUT_JOYSTICK_1 || device == INPUT_JOYSTICK_2)) {
        const uint32_t held = ReadJoystickButtons(device == INPUT_JOYSTICK_1 ? 0 : 1);
        if (held != 0) {
            // All buttons held in the same frame are stored together as one mask.
            MaskOfRow(player, control) = static_cast<int32_t>(held);
            g_inputConfigForProgram.capturing = 0;
        }
    }
}

// Devices cycle from the keyboard to joystick 1 to joystick 2 and back, skipping joysticks that
// are not present. With one joystick, the cycle is keyboard, joystick 1, keyboard. Left and right
// both step forward.
int NextDevice(int device)
{
    switch (device) {
        case INPUT_KEYBOARD:
            return g_joystickCount >= 1 ? INPUT_JOYSTICK_1 : INPUT_KEYBOARD;
        case INPUT_JOYSTICK_1:
            return g_joystickCount >= 2 ? INPUT_JOYSTICK_2 : INPUT_KEYBOARD;
        default:
            return INPUT_KEYBOARD;
    }
}

void Navigate()
{
    if (SysKeyPressedOnce(GK_UP)) {
        PlayKeyClick();
        g_inputConfigForProgram.cursorRow = std::max(0, g_inputConfigForProgram.cursorRow - 1);
    }
    if (SysKeyPressedOnce(GK_DOWN)) {
        PlayKeyClick();
        g_inputConfigForProgram.cursorRow = std::min(kConfigRows - 1, g_inputConfigForProgram.cursorRow + 1);
    }
    const bool deviceRow =
        g_inputConfigForProgram.cursorRow == 0 || g_inputConfigForProgram.cursorRow == kPlayerTwoFirstRow;
    const bool left = SysKeyPressedOnce(GK_LEFT);
    const bool right = SysKeyPressedOnce(GK_RIGHT);
    if ((left || right) && deviceRow) {
        PlayKeyClick();
        int32_t& device = g_settings.inputDevice[g_inputConfigForProgram.cursorRow == 0 ? 0 : 1];
        device = NextDevice(device);
    }
    // Return starts a capture only on control rows, because device rows are changed with left and
    // right.
    if (SysKeyPressedOnce(GK_RETURN) && !deviceRow) {
        g_inputConfigForProgram.capturing = 1;
        g_demoExitGuard = kCaptureStartGuard;
        PlayKeyClick();
    }
}

}  // namespace

void RunInputConfigScreen()
{
    // The row is clamped before use each frame, because it is set from outside by the title and by
    // a reset.
    g_inputConfigForProgram.cursorRow = std::clamp(g_inputConfigForProgram.cursorRow, 0, kConfigRows - 1);
    DrawScreen();

    // T is a key like any other while one is being captured.
    if (!g_inputConfigForProgram.capturing && SysKeyPressedOnce(GK_T)) {
        ExchangePlayerBindings();
        PlayKeyClick();
    }

    // ESC acts on a fresh press only: the press that stopped a capture must
    // not leave the screen as well.
    if (SysKeyPressedOnce(GK_ESCAPE)) {
        if (g_inputConfigForProgram.capturing) {
            g_inputConfigForProgram.capturing = 0;
            g_demoExitGuard = kCaptureStopGuard;
            PlayKeyClick();
        } else {
            g_inputConfigForProgram.leaving = 1;
        }
    }
    // While leaving, nothing else runs until ESC is released, so the held key cannot act on the
    // main menu.
    if (g_inputConfigForProgram.leaving) {
        if (!SysKeyDown(GK_ESCAPE)) {
            LeaveScreen();
        }
        return;
    }

    if (g_inputConfigForProgram.capturing) {
        Capture();
    } else {
        Navigate();
    }

    // Conflicts are resolved after every frame's edits, covering both captured keys and device
    // changes.
    ResolveInputConflicts(0);
    ResolveInputConflicts(1);
}
