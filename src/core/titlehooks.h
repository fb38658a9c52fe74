// The title's routines that lower layers call: the frame driver runs the
// title controller in the menu state, every way out of a game comes back
// through the return to the title, the demo draws the title's footer and the
// main loop asks whether a window covers the screen. The title lies above all
// of them, so it defines these with its routines (frontend/titlemenu.cpp and
// frontend/titlescreen.cpp); a program without the front end leaves them null
// and every caller skips a null one (a null query answers false).
#pragma once

extern void (*g_updateTitleMenuFn)();
extern void (*g_buildMainMenuFn)();
extern void (*g_returnToTitleFn)();
extern void (*g_runTitleScreenFn)();
extern void (*g_drawTitleFooterFn)();
extern bool (*g_anyGuiWindowOpenFn)();
