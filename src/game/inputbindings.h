// The two players' control bindings as the settings hold them: their names
// on screen, the one-line summary of the controls page, the check that
// removes duplicate bindings, the exchange of the two players' bindings and
// the test that tells the hot keys whether a key is free of any control.
// They change g_settings only; the file is written by whoever saves next.
// The input configuration screen edits the bindings (frontend/inputconfig.h).
#pragma once

#include "core/deadlines.h"

#include <cstdint>

// A duplicate joystick binding becomes this mask; it matches no button.
inline constexpr int32_t kUndefinedButtonMask = -1;
// A duplicate key binding becomes Q.
inline constexpr int kConflictReplacementKey = 41;  // GK_Q
// The controls page shows both summaries this long after a swap (ms).
inline constexpr uint32_t kInputSummaryMs = 10000;

// ---- Kept for the whole program: the bindings are the program's, not a
// game's, and so is what their last change left to show.
struct InputBindingsForProgram {
    // The last ResolveInputConflicts replaced a binding.
    uint8_t inputConflict = 0;
    // The controls page shows both players' summaries until then (ms).
    Deadline inputSummaryUntil = kDeadlineOff;
    bool operator==(const InputBindingsForProgram&) const = default;
};
extern InputBindingsForProgram g_inputBindingsForProgram;
void ResetInputBindingsForProgram();

// The name of a key (13 characters, blank-padded) or of a joystick mask into
// g_typingKeysForProgram.keyNameBuffer (engine/typingkeys.h). A mask with exactly one bit names
// its button, "BUTTON 1" to "BUTTON 32"; every other mask and every key that
// cannot be named is "UNDEFINED".
void GetInputName(bool joystick, int32_t code);
// "PL1: MOVE LEFT:... FIRE2:..." for player 0 or 1 into g_textBuffer.
void FormatPlayerInputSummary(int player);
// Replaces each binding of player 0 or 1 that repeats an earlier one: a key
// by Q, a joystick mask by kUndefinedButtonMask. The hidden spare binding
// comes last, so a visible binding never loses to it. Sets g_inputBindingsForProgram.inputConflict
// when it replaced one, clears it otherwise.
void ResolveInputConflicts(int player);
// Exchanges device, keys and masks of the two players, nothing else.
void ExchangePlayerBindings();
// ExchangePlayerBindings, then the controls page with both summaries, and
// the settings stored in the profile when one plays its own game.
void SwapPlayerInputs();
// The key is none of the movement, fire or rocket keys of a keyboard player
// (player 2's only count in the two-player modes).
bool IsHotkeyFree(int gameKey);
// The settings are kept in the logged-in profile when it plays its own game
// (one player or the time trial, no demo).
void StoreBindingsInPlayingProfile();
