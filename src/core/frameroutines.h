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

// ---- Update routines named in the state tables
extern void (*g_callHandleOptionHotkeys)();
extern void (*g_callSpawnMoneySucker)();
extern void (*g_callUpdateHurryUp)();
extern void (*g_callSpawnGuardShip)();
extern void (*g_callUpdateWarpSequence)();
extern void (*g_callUpdatePickups)();
extern void (*g_callUpdateTitleMenu)();
extern void (*g_callRunGameOver)();
extern void (*g_callUpdateMeteorStormBanner)();
extern void (*g_callUpdateMeteorStorm)();
extern void (*g_callCheckMeteorStormCollisions)();
extern void (*g_callUpdateMemoryIntroBanner)();
extern void (*g_callFinishMemoryStation)();
extern void (*g_callUpdateMemoryStation)();
extern void (*g_callCheckWarpMalfunction)();
extern void (*g_callUpdateGemDropBanner)();
extern void (*g_callUpdateGemDrop)();
extern void (*g_callUpdatePromotionWait)();

// ---- Leaf routines of the frame driver's own rules
// Arms the hurry-up ship's deadline.
extern void (*g_callResetHurryTimer)();
// The shop's offers that depend on the profile, for the shopping player.
extern void (*g_callUpdateShopProfileState)();

// ---- Screen routines chosen per state
extern void (*g_callDrawGameFrame)();
extern void (*g_callDrawMeteorStormFrame)();
extern void (*g_callDrawMemoryStationFrame)();
extern void (*g_callRunShopScreen)();
extern void (*g_callDrawAfterShopFrame)();
extern void (*g_callRunHiscoreEntryScreen)();
extern void (*g_callDrawMeteorStormEndFrame)();
extern void (*g_callDrawGemDropFrame)();
extern void (*g_callRunInputConfigScreen)();

// ---- Game flow
extern void (*g_callEndGame)();
extern void (*g_callCatchDropGems)(int player);
// The two fans of pause rays ("pause4.tga") in the burst sprites.
extern void (*g_callArmPauseRays)();

// ---- Windows. The window toolkit lies above the game; the program's entry
// installs these (InstallGuiWindowRoutines), so they are set in the game.
// Closes every open window (log-out, a new game).
extern void (*g_callCloseAllGuiWindows)();
// Empties the ten window slots once at start-up.
extern void (*g_callInitGuiWindows)();
// Draws every open window, each flushed on top of the one below.
extern void (*g_callDrawGuiWindows)();
// The dialogs' answer to a click, run by the window events after the input.
extern void (*g_callDialogActions)();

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
// The memory station's intro or result banner shows.
extern bool (*g_callIsMemoryBannerShowing)();
extern bool (*g_callIsGemDropBannerShowing)();
// A pickup is still on the play field (a pending warp waits for it).
extern bool (*g_callAnyPickupVisible)();
