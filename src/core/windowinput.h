// What the window toolkit knows about the pointer and the keyboard between
// frames: the element under the current press, the click of this frame and
// the latches that hold a press or a tooltip until the button comes up. It
// lives below the game so that the main loop, which reads the mouse buttons,
// can clear the press latches without reaching up into the front end.
#pragma once

// ---- Kept for the whole program (-1 = none)
extern int g_pressedWindow;
extern int g_pressedButtonId;
extern int g_pressedLinkId;
// A completed click of this frame; consumers reset them to -1.
extern int g_clickedWindow;
extern int g_clickedButtonId;
extern int g_clickedLinkId;
// A press on a window element is held.
extern int g_pressTracked;
// This frame's press landed inside a window (the title's menu bar ignores it).
extern unsigned char g_pressOverWindow;
// A lamp or medal tooltip shows for the held press.
extern unsigned char g_lampTooltipLatch;
extern unsigned char g_medalTooltipLatch;
extern unsigned char g_linkHovered;
// The title's menu-bar click, reset at the start of every window pass.
extern int g_menuClickedId;
// Just right of the last lamp or text field added, for chaining layouts.
extern int g_uiNextX;
// Lamps added unlit (the profile window resets and reads it).
extern int g_lampUnlitCount;

// The main loop calls this in every pass with the left button up: a press,
// a shown tooltip and a hovered link last only while the button is held.
void ReleaseWindowPressLatches();
