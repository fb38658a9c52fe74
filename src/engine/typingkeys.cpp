/*
 * Turns held game keys into a key code and a 13-character, blank-padded name, and tells which
 * character each typing key produces. PollNameableKey scans the keyboard in a fixed order (digit
 * row, letters, cursor, control and shift keys, numpad digits, then space, menu, tab and super)
 * and stops at the first held key. It and NameNameableKey both write the one shared
 * g_typingKeysForProgram record. RearmTypingKeys uses KeyCodeToChar to pick which entries of
 * g_keyLatches to set.
 */
#include "engine/typingkeys.h"

#include "platform/input.h"

#include <cstdio>
#include <iterator>

// The single record that every poll and every naming writes; the reset gives polledKey -1 and an
// all-zero name.
TypingKeysForProgram g_typingKeysForProgram{};
void ResetTypingKeysForProgram() { g_typingKeysForProgram = TypingKeysForProgram{}; }

namespace {

// Pairs a game key with its padded display name; the tables built from it are searched in
// declaration order.
struct NamedKey {
    int key;
    const char* name;
};

// Fixed-width names so that a name written over another leaves nothing behind.
constexpr NamedKey kOtherNameableKeys[] = {
    {GK_UP, "CURSOR UP    "},     {GK_DOWN, "CURSOR DOWN  "},   {GK_LEFT, "CURSOR LEFT  "},
    {GK_RIGHT, "CURSOR RIGHT "},  {GK_LCTRL, "LEFT CTRL    "},  {GK_RCTRL, "RIGHT CTRL   "},
    {GK_LSHIFT, "LEFT SHIFT   "}, {GK_RSHIFT, "RIGHT SHIFT  "},
};
// Polling scans this table last, after the numpad digits.
constexpr NamedKey kLastNameableKeys[] = {
    {GK_SPACE, "SPACE        "},
    {GK_ALT, "MENU         "},
    {GK_TAB, "TAB          "},
    {GK_LGUI, "LEFT SUPER   "},  // the name Linux desktops give it, the same on every screen
};

// "%-13s" pads a short name with trailing blanks to 13 characters, and the size bound keeps the
// fourteenth byte for the terminator, so a longer name is cut at 13.
void Found(int key, const char* name)
{
    g_typingKeysForProgram.polledKey = key;
    std::snprintf(g_typingKeysForProgram.keyNameBuffer, sizeof g_typingKeysForProgram.keyNameBuffer, "%-13s", name);
}

// Returns at the first held entry, so when two entries are held the one listed earlier in the
// table is reported.
bool FindHeld(const NamedKey* keys, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (SysKeyDown(keys[i].key)) {
            Found(keys[i].key, keys[i].name);
            return true;
        }
    }
    return false;
}

}  // namespace

// The name is built in a local buffer and copied into the shared buffer only on success, so an
// unknown key leaves the last name in place. Example: GK_KP_0 + 7 gives "NUMPAD 7", stored as
// "NUMPAD 7" plus five blanks.
bool NameNameableKey(int gameKey)
{
    char name[kKeyNameSize];
    if (gameKey >= GK_0 && gameKey <= GK_9) {
        std::snprintf(name, sizeof name, "%c", '0' + (gameKey - GK_0));
    } else if (gameKey >= GK_A && gameKey <= GK_Z) {
        std::snprintf(name, sizeof name, "%c", 'A' + (gameKey - GK_A));
    } else if (gameKey >= GK_KP_0 && gameKey <= GK_KP_9) {
        std::snprintf(name, sizeof name, "NUMPAD %d", gameKey - GK_KP_0);
    } else {
        const char* found = nullptr;
        // Both tables are walked in full and each match replaces the one before, so a key listed
        // in both tables would take its name from kLastNameableKeys.
        for (const NamedKey& k : kOtherNameableKeys) {
            found = k.key == gameKey ? k.name : found;
        }
        for (const NamedKey& k : kLastNameableKeys) {
            found = k.key == gameKey ? k.name : found;
        }
        if (!found) {
            return false;
        }
        std::snprintf(name, sizeof name, "%s", found);
    }
    std::snprintf(g_typingKeysForProgram.keyNameBuffer, sizeof g_typingKeysForProgram.keyNameBuffer, "%-13s", name);
    return true;
}

void PollNameableKey()
{
    // Cleared first so that a poll with nothing held reports -1; the name buffer then keeps
    // whatever name was found last.
    g_typingKeysForProgram.polledKey = -1;
    char name[kKeyNameSize];
    for (int i = 0; i <= 9; ++i) {
        if (SysKeyDown(GK_0 + i)) {
            std::snprintf(name, sizeof name, "%c", '0' + i);
            Found(GK_0 + i, name);
            return;
        }
    }
    for (int i = 0; i < 26; ++i) {
        if (SysKeyDown(GK_A + i)) {
            std::snprintf(name, sizeof name, "%c", 'A' + i);
            Found(GK_A + i, name);
            return;
        }
    }
    if (FindHeld(kOtherNameableKeys, std::size(kOtherNameableKeys))) {
        return;
    }
    for (int i = 0; i <= 9; ++i) {
        if (SysKeyDown(GK_KP_0 + i)) {
            std::snprintf(name, sizeof name, "NUMPAD %d", i);
            Found(GK_KP_0 + i, name);
            return;
        }
    }
    FindHeld(kLastNameableKeys, std::size(kLastNameableKeys));
}

// Example: GK_A + 2 gives 'C', and GK_KP_0 + 4 gives '4', the same character as the digit-row 4.
char KeyCodeToChar(int gameKey)
{
    if (gameKey >= GK_A && gameKey <= GK_Z) {
        return static_cast<char>('A' + (gameKey - GK_A));
    }
    if (gameKey >= GK_0 && gameKey <= GK_9) {
        return static_cast<char>('0' + (gameKey - GK_0));
    }
    if (gameKey >= GK_KP_0 && gameKey <= GK_KP_9) {
        return static_cast<char>('0' + (gameKey - GK_KP_0));
    }
    return gameKey == GK_SPACE ? ' ' : 0;
}

void RearmTypingKeys()
{
    // Walks every code from 0 to kGameKeyCount - 1 and sets only the latches of keys that type a
    // character; every other latch is left as it is.
    for (int key = 0; key < kGameKeyCount; ++key) {
        if (KeyCodeToChar(key) != 0) {
            g_keyLatches[key] = 1;
        }
    }
}
