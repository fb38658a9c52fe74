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
extern void (*g_callSpawnMoneySucker)();
extern void (*g_callUpdateHurryUp)();
extern void (*g_callSpawnGuardShip)();
extern void (*g_callUpdateWarpSequence)();
extern void (*g_callUpdatePickups)();
extern void (*g_callUpdateTitleMenu)();
extern void (*g_callRunGameOver)();
extern void (*g_callCheckWarpMalfunction)();
extern void (*g_callUpdatePromotionWait)();

// ---- Leaf routines of the frame driver's own rules
// Arms the hurry-up ship's deadline.
extern void (*g_callResetHurryTimer)();
// The shop's offers that depend on the profile, for the shopping player.
extern void (*g_callUpdateShopProfileState)();

// ---- Screen routines chosen per state
extern void (*g_callDrawGameFrame)();
extern void (*g_callRunShopScreen)();
extern void (*g_callDrawAfterShopFrame)();
extern void (*g_callRunHiscoreEntryScreen)();
extern void (*g_callRunInputConfigScreen)();

// ---- Game flow
extern void (*g_callEndGame)();
// The two fans of pause rays ("pause4.tga") in the burst sprites.
extern void (*g_callArmPauseRays)();

// ---- The bonus rounds' calls out
// Adds gem steps to the current player's gem count; a step that makes it a
// multiple of 100 opens a gem drop (GS_GEM_DROP), the 1,000th a super one.
extern void (*g_callAddGemSteps)(int steps);
// Records game secret n for a profile game.
extern void (*g_callRecordSecret)(int secret);
extern void (*g_callAwardProfileShield)(int profile, int bit);
extern void (*g_callSetProfileHighCreditCap)(int profile);
extern void (*g_callRecordProfileStormTime)(int profile, int64_t ticks);
extern void (*g_callReturnToTitle)();
// The "QUIT GAME?" window over a paused game.
extern void (*g_callOpenQuitGameDialog)();
// The pause rays over a paused bonus round.
extern void (*g_callDrawPauseRays)();
extern void (*g_callDrawPickups)();

// ---- Windows
// Closes every open window (log-out, a new game).
extern void (*g_callCloseAllGuiWindows)();

// ---- Pause frame
// The open "QUIT TO WINDOWS?" and "QUIT GAME?" windows: mouse focus, ESC or
// a cleared flag closes each and resumes, then their events.
extern void (*g_callRunPausedQuitDialogs)();
// The profile window while paused: its events, and TAB or the profile
// control closing it.
extern void (*g_callRunPausedProfileWindow)();
// After the pause moved the deadlines: a promotion wait more than 4 s ahead
// is cut to 4 s, and its show time pushed far out.
extern void (*g_callLimitPromotionWaitAfterPause)();

// ---- Per-mode hook variants. A new game installs them into the hooks of
// framedriver.h by game mode (newgame.h).
extern void (*g_callCollectPickups)();
extern void (*g_callCollectPickupsBothShips)();

// ---- Queries
// A text field of a window has the keyboard focus.
extern bool (*g_callTextFieldHasFocus)();
// The "QUIT TO WINDOWS?", "QUIT GAME?" or profile window is open.
extern bool (*g_callPauseWindowOpen)();
// A pickup is still on the play field (a pending warp waits for it).
extern bool (*g_callAnyPickupVisible)();
