// The texts that stay on the play field for a while: the hot-key
// confirmation, the blinking warning and the centre message. Any part of the
// game shows one by filling its buffer and setting its deadline; only the
// play-field drawers draw them (game/messages.h). They live this low so that
// the play field and the bonus rounds can show a message without reaching up.
// Stays in core: the play field, the profile statistics and the bonus rounds
// set these, and all of them sit below the game layer that draws them.
#pragma once

#include "core/deadlines.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kMessageSize = 80;

// The centre message's colour that picks a new random colour every frame.
inline constexpr int kCentreStyleRandom = 8;

// ---- Kept for the whole program: the texts and the warning's blink; each
// is shown only while its deadline below runs, so a game need not clear them.
struct MessagesForProgram {
    char hotkeyMessage[kMessageSize] = {};
    char blinkMessage[kMessageSize] = {};
    char centreMessage[kMessageSize] = {};
    int32_t centreMessageStyle = 0;
    int32_t blinkMessagePhase = 0;                 // 1 draws colour 0, 0 colour 2
    Deadline blinkMessageToggleMs = kDeadlineOff;  // the next colour switch
    bool operator==(const MessagesForProgram&) const = default;
};
extern MessagesForProgram g_messagesForProgram;
void ResetMessagesForProgram();

// ---- Reset for each game: a new game shows none of them.
struct MessagesForGame {
    Deadline hotkeyMessageUntil = kDeadlineOff;
    Deadline blinkMessageUntil = kDeadlineOff;
    Deadline centreMessageUntil = kDeadlineOff;
    bool operator==(const MessagesForGame&) const = default;
};
extern MessagesForGame g_messagesForGame;
void ResetMessagesForGame();

// Each copies the text (cut to the buffer) and shows it for `ms` from now.
void ShowCentreMessage(const char* text, int style, uint32_t ms);
void ShowBlinkMessage(const char* text, uint32_t ms);
void ShowHotkeyMessage(const char* text, uint32_t ms);
