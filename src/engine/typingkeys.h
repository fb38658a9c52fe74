// The keys a player can type a name with, and what each one types. The
// hiscore name entry, the text fields of the windows and the input
// configuration screen all poll the keyboard the same way: the first held key
// of a fixed scan order wins, so two keys held at once type one character.
// It sits below the game and the front end so that both can use it.
#pragma once

#include <cstddef>

inline constexpr size_t kKeyNameSize = 14;  // 13 characters, padded with blanks

// ---- Kept for the whole program: each poll and each key name overwrites
// them before they are read.
struct TypingKeysForProgram {
    int polledKey = -1;  // game key of the last poll, -1 none
    char keyNameBuffer[kKeyNameSize] = {};
    bool operator==(const TypingKeysForProgram&) const = default;
};
extern TypingKeysForProgram g_typingKeysForProgram;
void ResetTypingKeysForProgram();

// Finds the first held nameable key: its game key into g_typingKeysForProgram.polledKey (-1 when
// none is held) and its padded name into g_typingKeysForProgram.keyNameBuffer.
void PollNameableKey();
// The padded name of a nameable key into g_typingKeysForProgram.keyNameBuffer; false, and the
// buffer untouched, for any other key.
bool NameNameableKey(int gameKey);
// The character a game key types: capitals, digits from both digit rows and
// the blank; 0 for every other key.
char KeyCodeToChar(int gameKey);
// Re-arms the latches of every key that types a character.
void RearmTypingKeys();
