// The input configuration screen, the screen routine of GS_INPUT_CONFIG. The
// front end lies above the frame driver, so it defines this with its routine
// (frontend/inputconfig.cpp); a program without the front end leaves it
// null, and the frame driver then skips it.
#pragma once

extern void (*g_runInputConfigScreenFn)();
