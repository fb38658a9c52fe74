#include "core/frameroutines.h"

// Every entry stays null until its routine is built; the change that builds
// it deletes the entry.

// ---- Update routines named in the state tables
void (*g_callHandleOptionHotkeys)() = nullptr;
void (*g_callRunInputConfigScreen)() = nullptr;

// ---- The input configuration's services
void (*g_callSwapPlayerInputs)() = nullptr;
bool (*g_callIsHotkeyFree)(int gameKey) = nullptr;
void (*g_callResolveInputConflicts)(int player) = nullptr;
