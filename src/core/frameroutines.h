// Routines that are called before the units that own them exist: the update
// routines of the game states, the screen routines and the player and
// game-flow routines that pausing, resuming and the frame's common part need.
//
// Each is a null routine pointer named after the routine (g_call + its name),
// kept in this lowest game layer so that any layer can call a routine that is
// not built yet without including upwards. Every caller skips a null routine
// (a null query answers false). The change that builds a routine deletes its
// entry here and calls the routine directly; a search for a routine then
// finds its calls. Tests may stand recorders in for the entries.
#pragma once

#include <cstdint>

// ---- Update routines named in the state tables
extern void (*g_callHandleOptionHotkeys)();
extern void (*g_callRunInputConfigScreen)();

// ---- The input configuration's services
extern void (*g_callSwapPlayerInputs)();
extern bool (*g_callIsHotkeyFree)(int gameKey);
extern void (*g_callResolveInputConflicts)(int player);
