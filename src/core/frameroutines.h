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
// A profile's statistics and records of the game that ended (n = profile).
extern void (*g_callAddProfilePlayTime)(int n, int64_t stop, int64_t start, int64_t paused);
extern void (*g_callRecordProfileHighScore)(int n, int64_t score);
extern void (*g_callRecordProfileStormScore)(int n, int64_t score);
extern void (*g_callRecordProfileTimeTrialScore)(int n, int64_t score);
extern void (*g_callAddProfileBonusLevels)(int n, int64_t perfect, int64_t played);
extern void (*g_callCheckBonusLevelShield)(int n);
extern void (*g_callRecordProfileLevelTime)(int n, int64_t ticks);
extern void (*g_callRecordProfileStormTime)(int n, int64_t ticks);
extern void (*g_callRecordProfileLevelReached)(int n, int level);
extern void (*g_callAddProfileLevelsPlayed)(int n, int64_t levels);
extern void (*g_callAddProfileGamesPlayed)(int n);
extern void (*g_callRecordProfileHitPercent)(int n, int percent);
extern void (*g_callRecordProfileRank)(int n, int rank);
extern void (*g_callAddProfileShotsFired)(int n, int64_t shots);
extern void (*g_callAddProfileHits)(int n, int64_t hits);

// ---- The shop's calls
// The play field behind the shop panel.
extern void (*g_callDrawWorldBehindShop)();
extern void (*g_callDrawPauseRays)();
// Music and the spoken rank of g_session.promotedPlayer.
extern void (*g_callPlayPromotionFanfare)();
// Saves the profile's game; false when the file was not written (the save is
// then not charged).
extern bool (*g_callSaveGame)(int profile);
extern void (*g_callWriteHiscoreFile)();
// The title of rank 0..32 (others held to it).
extern const char* (*g_callRankName)(int rank);
// The profile's statistics and rewards; profile -1 does nothing.
extern int (*g_callGetProfileShieldStage)(int n);
extern bool (*g_callHasAllProfileShields)(int n);
extern void (*g_callMarkProfileSecretFound)(int n, int pos);
extern bool (*g_callIsProfileSecretFound)(int n, int pos);
extern void (*g_callClearProfileShieldOrder)(int n);
extern void (*g_callClearProfileShields)(int n, int mask);
extern void (*g_callClearProfileSecrets)(int n);
extern void (*g_callNormalizeProfileBonusLevelStats)(int n);
extern void (*g_callAdvanceProfileShieldStage)(int n);
extern int (*g_callGetProfileRanksAvailable)(int n);
extern void (*g_callSetProfileRanksAvailable)(int n, int count);

// ---- The bonus rounds' calls out
// Adds gem steps to the current player's gem count; a step that makes it a
// multiple of 100 opens a gem drop (GS_GEM_DROP), the 1,000th a super one.
extern void (*g_callAddGemSteps)(int steps);
extern void (*g_callAwardProfileShield)(int profile, int bit);
extern void (*g_callSetProfileHighCreditCap)(int profile);
// The "QUIT GAME?" window over a paused game.
extern void (*g_callOpenQuitGameDialog)();

// ---- Pause frame
// The open "QUIT TO WINDOWS?" and "QUIT GAME?" windows: mouse focus, ESC or
// a cleared flag closes each and resumes, then their events.
extern void (*g_callRunPausedQuitDialogs)();
// The profile window while paused: its events, and TAB or the profile
// control closing it.
extern void (*g_callRunPausedProfileWindow)();

// ---- Windows
// Closes every open window (log-out, a new game).
extern void (*g_callCloseAllGuiWindows)();

// ---- Queries
// A text field of a window has the keyboard focus.
extern bool (*g_callTextFieldHasFocus)();
// The "QUIT TO WINDOWS?", "QUIT GAME?" or profile window is open.
extern bool (*g_callPauseWindowOpen)();
