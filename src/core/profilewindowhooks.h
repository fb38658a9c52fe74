// The profile window's routine that the frame driver runs while a game is
// paused. The window lives in the front end, above the game, so the front
// end defines this with its routine (frontend/profilewindow.cpp); a program
// without the front end leaves it null and the pause frame skips it.
#pragma once

// While the profile window is open over a paused game: its events, and TAB
// or the player's profile control closing it and resuming the game.
extern void (*g_runPausedProfileWindowFn)();
// Opens the profile window (the in-play profile look asks with the TAB hint).
extern void (*g_openProfileWindowFn)(bool pressTabHint);
