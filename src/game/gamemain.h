// Start-up, the main loop and shutdown.
#pragma once

// Process entry. Returns the exit code: 0 after a normal run, 1 when the
// window or a picture could not be set up. Arguments are ignored.
// Linux shells and launchers read 0 as success and anything else as failure.
int GameMain(int argc, char** argv);

int InitGame();      // 1 on success, 0 on failure
int LoadGraphics();  // 0 at the first picture that cannot be loaded
void ExitGame();
// What a quit keeps saved (the live settings into the logged-in profile, the
// settings file, the hiscores), the draw queues emptied, the screen black,
// and the main loop asked to end.
void QuitToDesktop();
// The way out of a running game, from "QUIT GAME?" and from the shop's save:
// the goodbye, the game resumed unless on the title, every window closed
// with the click that asked spent, then QuitToDesktop.
void QuitGameToDesktop();
void OnFocusChange(int gained);
// Two black frames at 60 frames a second, then a cleared back buffer.
void ShowBlackFrames();
// One pass of the main loop: one logic frame, drawn and presented.
void RunMainLoopPass();
// The drawing part of a pass: the screen routine, the overlays and every queue
// flushed into the back buffer, which is left unpresented.
void DrawMainLoopFrame();
// While a level's pictures load, a flickering flare in the top-left corner
// (drawn at once, over the flushed queues). It makes its five draws whenever
// it shows.
void DrawLoadingFlare();

// The renderer choice the window was opened with: 2..6 a named driver, 1 automatic.
extern int g_rendererInUse;

// Called at the end of every main-loop pass when set. Only tests set it, to
// drive the loop in-process (for example to request a quit after N frames).
extern void (*g_mainLoopPassHook)();
// When set, start-up seeds the generator with its answer instead of mixing
// the clocks, so a run repeats. Only tests set it.
extern int (*g_startSeedHook)();

// Joysticks opened at start (0..2); a stick plugged in later is not used.
extern int g_joystickCount;
