#include "core/frameroutines.h"

// Every entry stays null until its routine is built; the change that builds
// it deletes the entry.

// ---- Update routines named in the state tables
void (*g_callHandleOptionHotkeys)() = nullptr;
void (*g_callUpdateTitleMenu)() = nullptr;

// ---- Screen routines chosen per state
void (*g_callRunInputConfigScreen)() = nullptr;

// ---- Game flow
void (*g_callPlayEnding)() = nullptr;
void (*g_callReturnToTitle)() = nullptr;

// ---- The end of a game
void (*g_callRunGameBonusesScreen)() = nullptr;
void (*g_callRunGameOverRingsScreen)() = nullptr;
void (*g_callRunDuelResultScreen)() = nullptr;
void (*g_callRunBlankScreen)() = nullptr;
void (*g_callRunTitleScreen)() = nullptr;

// ---- The shop's calls
bool (*g_callSaveGame)(int profile) = nullptr;

// ---- The bonus rounds' calls out
void (*g_callOpenQuitGameDialog)() = nullptr;
// ---- Windows
void (*g_callDialogActions)() = nullptr;

// ---- Pause frame
void (*g_callRunPausedQuitDialogs)() = nullptr;
void (*g_callRunPausedProfileWindow)() = nullptr;

// ---- Queries
bool (*g_callPauseWindowOpen)() = nullptr;
