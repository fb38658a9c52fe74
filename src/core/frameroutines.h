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
extern void (*g_callUpdateTitleMenu)();
extern void (*g_callRunInputConfigScreen)();

// The ending's own loop; returns when the player leaves it.
extern void (*g_callPlayEnding)();
// Back to the title from a game (the demo's end).
extern void (*g_callReturnToTitle)();

// ---- The end of a game
// The game-over pages' screens, and the one blank frame after them.
extern void (*g_callRunGameBonusesScreen)();
extern void (*g_callRunGameOverRingsScreen)();
extern void (*g_callRunDuelResultScreen)();
extern void (*g_callRunBlankScreen)();
// The title's screen routine, and the way back to it from anywhere.
extern void (*g_callRunTitleScreen)();

// Saves the profile's game; false when the file was not written (the save is
// then not charged).
extern bool (*g_callSaveGame)(int profile);

// The "QUIT GAME?" window over a paused game.
extern void (*g_callOpenQuitGameDialog)();

// ---- Windows
// The dialogs' answer to a click, run by the window events after the input.
extern void (*g_callDialogActions)();

// ---- Pause frame
// The open "QUIT TO WINDOWS?" and "QUIT GAME?" windows: mouse focus, ESC or
// a cleared flag closes each and resumes, then their events.
extern void (*g_callRunPausedQuitDialogs)();
// The profile window while paused: its events, and TAB or the profile
// control closing it.
extern void (*g_callRunPausedProfileWindow)();

// ---- Queries
// The "QUIT TO WINDOWS?", "QUIT GAME?" or profile window is open.
extern bool (*g_callPauseWindowOpen)();

// ---- The front end's routines, called across its units and by the game
// The profile window of the logged-in profile, or of the one being viewed.
extern void (*g_callOpenProfileWindow)(bool pressTabHint);
// The attract information pages 1 to 5.
extern void (*g_callRunAboutPage)();
extern void (*g_callRunMissionPage)();
extern void (*g_callRunControlsPage)();
extern void (*g_callRunBonusesPage)();
extern void (*g_callRunHallOfFamePage)();
// The frame every attract page shares: backdrop (page 0..5), heading with its
// ornaments (pages 1..5) and tail (footer and menu pages).
extern void (*g_callDrawPageBackdrop)(int page);
extern void (*g_callDrawPageHeading)(int page, const char* title);
extern void (*g_callDrawPageTail)(int page);
// The blinking play prompt and the restart notice under a page.
extern void (*g_callDrawTitleFooter)();
// The profile dialogs.
extern void (*g_callOpenProfileList)();
extern void (*g_callOpenCreateProfilePrompt)();
extern void (*g_callShowMessageBox)(const char* text);
// The input configuration's services.
extern void (*g_callSwapPlayerInputs)();
extern bool (*g_callIsHotkeyFree)(int gameKey);
extern void (*g_callResolveInputConflicts)(int player);
// Saved games.
extern bool (*g_callSavedGameExists)(int profile);
extern void (*g_callResumeSavedGame)(int profile);
