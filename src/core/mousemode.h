// Mouse mode: the pointer is in use while it moves and for a while after.
// The frame driver switches it on, the title, the toolkit, the shop and the
// bonus rounds read and leave it, so it sits below all of them.
#pragma once

// ---- Kept for the whole program
extern int g_mouseMode;  // the pointer is in use
extern int g_mouseIdleFrames;

// The pointer leaves mouse mode and is hidden.
void LeaveMouseMode();
// One frame of the pointer: it counts as standing still once more, and mouse
// mode ends when it stood still more than idleFrames frames. True while mouse
// mode is on.
bool PointerStillInUse(int idleFrames);
// Mouse mode off and the idle count at 0, as at start-up.
void ResetMouseModeForProgram();
