// Keyboard, mouse and joysticks, read as state rather than events: the keys,
// mouse buttons and pointer are the state SDL's key and mouse events (real or
// pushed onto the queue) have left, the joysticks SDL's own state. A key or
// button that went down since the last input frame began reads down for the
// whole of the frame, even when it is already up again, so a tap shorter than
// a frame is not lost; the keys that went down are also kept in the order
// they were pressed, for typing. Keys are addressed by game key numbers
// 0..99, which the settings file stores for the redefinable controls; letters,
// digits and punctuation follow the keyboard layout, so a control set on a
// letter follows the letter printed on the key. The mouse is reported in
// logical 800 x 600 coordinates, whatever the window size, pixel density and
// letterbox.
#pragma once

#include "platform/window.h"

#include <cstdint>

enum GameKey : int {
    GK_LEFT = 0,
    GK_UP = 1,
    GK_DOWN = 2,
    GK_RIGHT = 3,
    GK_SPACE = 4,
    GK_LSHIFT = 5,
    GK_RSHIFT = 6,
    GK_RETURN = 7,
    GK_RCTRL = 8,
    GK_LCTRL = 9,
    GK_F1 = 10,
    GK_F2,
    GK_F3,
    GK_F4,
    GK_F5,
    GK_F6,
    GK_F7,
    GK_F8,
    GK_F9,
    GK_F10,
    GK_F11,
    GK_F12,
    GK_BACKSPACE = 22,
    GK_TAB = 23,
    GK_ESCAPE = 24,
    GK_A = 25,
    GK_B,
    GK_C,
    GK_D,
    GK_E,
    GK_F,
    GK_G,
    GK_H,
    GK_I,
    GK_J,
    GK_K,
    GK_L,
    GK_M,
    GK_N,
    GK_O,
    GK_P,
    GK_Q,
    GK_R,
    GK_S,
    GK_T,
    GK_U,
    GK_V,
    GK_W,
    GK_X,
    GK_Y,
    GK_Z,
    GK_0 = 51,
    GK_1,
    GK_2,
    GK_3,
    GK_4,
    GK_5,
    GK_6,
    GK_7,
    GK_8,
    GK_9,
    GK_KP_0 = 61,
    GK_KP_1,
    GK_KP_2,
    GK_KP_3,
    GK_KP_4,
    GK_KP_5,
    GK_KP_6,
    GK_KP_7,
    GK_KP_8,
    GK_KP_9,
    GK_KP_MULTIPLY = 71,
    GK_KP_PLUS = 72,
    GK_KP_MINUS = 73,
    GK_KP_PERIOD = 74,
    GK_KP_DIVIDE = 75,
    GK_CLEAR = 76,
    GK_ALT = 77,
    GK_LGUI = 78,
    GK_RGUI = 79,
    GK_NUMLOCK = 80,
    GK_SCROLLLOCK = 81,
    GK_SEMICOLON = 82,
    GK_EQUALS = 83,
    GK_COMMA = 84,
    GK_MINUS = 85,
    GK_PERIOD = 86,
    GK_SLASH = 87,
    GK_GRAVE = 88,
    GK_LEFTBRACKET = 89,
    GK_BACKSLASH = 90,
    GK_RIGHTBRACKET = 91,
    GK_APOSTROPHE = 92,
    GK_END = 93,
    GK_HOME = 94,
    GK_DELETE = 95,
    GK_INSERT = 96,
    GK_PRINTSCREEN = 97,
    GK_PAGEUP = 98,
    GK_PAGEDOWN = 99,
};

constexpr int kGameKeyCount = 100;

// The SDL scancode of the key of the same name, but NUMLOCK is the keypad's
// num-lock/clear key and ALT the left Alt key.
extern const int kDefaultKeyScancodes[kGameKeyCount];
// The scancode each game key reads, built on the first SysKeyDown from the
// keyboard layout then in use and kept until the program's reset.
extern int g_keyScancodes[kGameKeyCount];
// Edge latches of the callers that act once per press: 1 = the key has been
// up since it last acted. 0 at program start.
extern int g_keyLatches[kGameKeyCount];
// Last time a query pumped SDL's event queue (SDL's nanosecond ticks).
extern uint64_t g_lastPumpNs;

// The pointer as the frame driver last read it, in logical coordinates.
extern int g_mouseX;
extern int g_mouseY;
// Mouse buttons, set once per main-loop pass. Screens clear g_mouseLeftDown
// to consume a click.
extern int g_mouseLeftDown;
extern int g_mouseLeftUp;
extern int g_mouseRightDown;

// Key numbers come from the settings file: anything outside 0..99 is no key.
inline bool SysIsGameKey(int key) { return key >= 0 && key < kGameKeyCount; }

// Starts following SDL's key and mouse events, with nothing held (SysInit
// calls it once SDL is up). Losing the window focus releases every key and
// button.
void SysStartInputTracking();
// Nothing held or pressed, the pointer and its buttons as at start-up, every
// latch at 0, the key table to be built again from the layout then in use and
// the joysticks closed, so that the next start-up opens the sticks attached
// then; the test stand-ins stay. In the game its one caller is the program's
// reset, which only the test main runs, between two tests of one process: a
// test reads no key, click, pointer or stick of the one before.
void SysResetInputForProgram();

// Starts the next input frame: the presses gathered since the last call
// become this frame's (the main loop calls it at the start of every pass,
// the loops of their own once a round).
void SysNextInputFrame();

// Held, or pressed in this input frame.
bool SysKeyDown(int key);
// Held right now; a tap of this frame that is over does not count. For waits
// until a key is let go.
bool SysKeyHeld(int key);
// The latch protocol in one place: true once per press of the key, and the
// latch is re-armed in every call that finds the key up. False for a number
// that is no game key. The press acted on is taken: SysTakeKeyPress does not
// hand it out again.
bool SysKeyPressedOnce(int key);

// The next key press of this input frame, in the order they were pressed,
// that nobody has acted on yet and that `wanted` (null: any) accepts: it is
// taken, its latch cleared so that no reader of the key's state acts on it
// again, and its game key returned; -1 when none is left. Presses of keys
// that are not wanted stay for other readers.
int SysTakeKeyPress(bool (*wanted)(int key));

// The key code a layout-following game key asks the layout for ('a'..'z',
// '0'..'9' and the punctuation keys), 0 for every other key.
uint32_t SysLayoutKeyCode(int key);
// Fills g_keyScancodes: layout-following keys through lookup (0 or an
// impossible scancode falls back to the default), the others by default.
using SysKeyLookupFn = int (*)(uint32_t keyCode);
void SysBuildKeyScancodes(SysKeyLookupFn lookup);
// Whether the game key is held in the given keyboard state (indexed by
// scancode, numKeys entries), through g_keyScancodes.
bool SysKeyDownInState(int key, const bool* state, int numKeys);

// Tests replace the keyboard state and the layout lookup; nulls restore SDL's.
void SysSetKeyboardStateForTesting(const bool* state, int numKeys);
void SysSetKeyLookupForTesting(SysKeyLookupFn lookup);

// Where window and logical coordinates meet: the window's size in points and
// in pixels, the letterbox (in pixels) and the logical screen size.
struct SysPointerGeometry {
    float windowW, windowH;
    float pixelW, pixelH;
    SysFRect letterbox;
    float logicalW, logicalH;
};
// False, and nothing written, when the geometry has no area (a minimised
// window): there is then no mapping.
bool SysWindowToLogicalIn(const SysPointerGeometry& g, float wx, float wy, float* lx, float* ly);
bool SysLogicalToWindowIn(const SysPointerGeometry& g, float lx, float ly, float* wx, float* wy);
SysPointerGeometry SysCurrentPointerGeometry();

// The logical pointer position; it may lie outside the screen over the bars.
// While the window has no area the last known position is kept.
void SysMousePosition(float* x, float* y);
int SysMouseX();
int SysMouseY();
// Held, or pressed in this input frame.
bool SysMouseLeftDown();
bool SysMouseRightDown();
// Tests hold the buttons through a state of their own, read at every query;
// null gives the buttons back to SDL.
struct SysMouseButtonsTestState {
    bool left;
    bool right;
};
void SysSetMouseButtonsForTesting(const SysMouseButtonsTestState* state);
void SysWarpMouse(int x, int y);
// Keeps the pointer on the logical screen while the game is fullscreen; off
// (and always in a window) it may leave.
void SysConfineMouse(bool on);
// Confines unless the game started windowed (g_windowedAtStart, which
// start-up sets from the settings): a windowed player may leave the window.
void ConfineMouseUnlessWindowed();
void SysLogicalToWindow(float x, float y, float* wx, float* wy);

// Raw joystick axes run 0..65535; a missing stick or axis reads the centre.
constexpr int kJoystickCentre = 32767;
constexpr int kJoystickCount = 2;

// Stick 0 or 1; any other number gives false.
bool SysOpenJoystick(int stick);
void SysCloseJoysticks();
int SysJoystickAxis(int stick, int axis);
int SysJoystickX(int stick, bool secondPair);  // axis 0, or 2 for the second pair
int SysJoystickY(int stick, bool secondPair);  // axis 1, or 3
// Any button of the mask held; only buttons 0..31 can be asked for.
bool SysJoystickButtons(int stick, int mask);

// Tests stand a stick in for stick 0 or 1: its four axes (0..65535) and the
// buttons held (bit n = button n). A null state gives the stick back to SDL.
struct SysJoystickTestState {
    int axes[4];
    uint32_t buttons;
};
void SysSetJoystickStateForTesting(int stick, const SysJoystickTestState* state);
