// The dialogs' routines that the game layers call: start-up offers the
// log-in and the presets, the pause frame runs the quit windows and asks
// whether one of the pause windows is open, and the hot keys and the memory
// station open "QUIT GAME?". The dialogs lie in the front end, above all of
// them, so the front end defines these with its routines
// (frontend/dialogs.cpp); every caller skips a null one.
#pragma once

// Start-up's log-in window for the default profile; false when it was not
// opened (the welcome voice need not wait then).
extern bool (*g_openStartupLoginFn)(int profile);
// Start-up's PRESETS window.
extern void (*g_openPresetsWindowFn)();
// "QUIT GAME?" over a paused game.
extern void (*g_openQuitGameDialogFn)();
// The pause frame's quit windows: ESC or a cleared flag closes each and
// resumes, then their events.
extern void (*g_runPausedQuitDialogsFn)();
// The "QUIT TO DESKTOP?", "QUIT GAME?" or profile window is open.
extern bool (*g_pauseWindowOpenFn)();
