// The window toolkit's click of this frame. It lives below the game because
// a log-out, the shop's save and quit and a web page opened from the hall of
// fame spend the click that asked for them without reaching up into the
// front end; the rest of the toolkit's pointer state is its own
// (frontend/guiwindows.h).
#pragma once

// ---- Kept for the whole program (-1 = none); consumers reset them to -1.
extern int g_clickedWindow;
extern int g_clickedButtonId;
