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

// ---- The front end's routines, called across its units and by the game
void (*g_callOpenProfileWindow)(bool pressTabHint) = nullptr;
void (*g_callRunAboutPage)() = nullptr;
void (*g_callRunMissionPage)() = nullptr;
void (*g_callRunControlsPage)() = nullptr;
void (*g_callRunBonusesPage)() = nullptr;
void (*g_callRunHallOfFamePage)() = nullptr;
void (*g_callDrawPageBackdrop)(int page) = nullptr;
void (*g_callDrawPageHeading)(int page, const char* title) = nullptr;
void (*g_callDrawPageTail)(int page) = nullptr;
void (*g_callDrawTitleFooter)() = nullptr;
void (*g_callOpenProfileList)() = nullptr;
void (*g_callOpenCreateProfilePrompt)() = nullptr;
void (*g_callShowMessageBox)(const char* text) = nullptr;
void (*g_callSwapPlayerInputs)() = nullptr;
bool (*g_callIsHotkeyFree)(int gameKey) = nullptr;
void (*g_callResolveInputConflicts)(int player) = nullptr;
bool (*g_callSavedGameExists)(int profile) = nullptr;
void (*g_callResumeSavedGame)(int profile) = nullptr;
