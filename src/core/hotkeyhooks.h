// Front-end routines that the frame driver and the in-game hot keys call: the
// input configuration screen (the screen routine of GS_INPUT_CONFIG) and the
// window toolkit's question whether any window is open. The front end lies
// above both, so it defines these with its routines
// (frontend/inputconfig.cpp); a program without the front end leaves them
// null, and callers skip a null one (a null query answers false).
#pragma once

extern void (*g_runInputConfigScreenFn)();
extern bool (*g_anyGuiWindowOpenFn)();
