// The input configuration screen, the screen routine of GS_INPUT_CONFIG
// (entered from the title's INPUT and CONFIG items or F9): each player's
// device and the keys or joystick buttons of his controls, edited straight
// in g_settings. The file is written later (quit, log-in, menu toggles).
// What the bindings are called and how duplicates are removed is
// game/inputbindings.h's.
#pragma once

#include <cstdint>

inline constexpr int kConfigRows = 18;
// Rows 0 and 9 choose a device; the eight after each choose its controls.
inline constexpr int kPlayerTwoFirstRow = 9;
inline constexpr int kCaptureStartGuard = 15;
inline constexpr int kCaptureStopGuard = 10;
// Leaving shows the controls page this long (ms).
inline constexpr int kControlsPageAfterConfigMs = 25000;

// ---- Kept for the whole program: the screen belongs to the title, not to
// a game; the title sets the row to 0 on entry.
struct InputConfigForProgram {
    int cursorRow = 0;
    // Waiting for a key (or a joystick button on a button row).
    uint8_t capturing = 0;
    // ESC was pressed outside a capture: the screen is left once it comes up.
    uint8_t leaving = 0;
    bool operator==(const InputConfigForProgram&) const = default;
};
extern InputConfigForProgram g_inputConfigForProgram;
void ResetInputConfigForProgram();

// Draws the screen and handles its keys, once per frame.
void RunInputConfigScreen();
