// The front end's screens that the game below it shows: the pages of a
// game's end, which the tally stores as the frame's screen routine, the two
// splash screens that start-up shows before the title, and the reset of the
// end screens' state of one game, which a new game runs. The front end lies
// above the game, so it defines these with its routines
// (frontend/endscreens.cpp, frontend/splashscreens.cpp); a program without
// the front end leaves them null and every caller skips a null one.
#pragma once

// ---- The game-over pages (one call per frame each)
extern void (*g_runGameBonusesScreenFn)();
extern void (*g_runGameOverRingsScreenFn)();
extern void (*g_runDuelResultScreenFn)();
extern void (*g_runBlankScreenFn)();
// The end screens' state of one game back to a new game's.
extern void (*g_resetEndScreensForGameFn)();

// ---- The splash screens' own loops; each returns when its splash is over.
extern void (*g_showCompanySplashFn)();
extern void (*g_showGameSplashFn)();
