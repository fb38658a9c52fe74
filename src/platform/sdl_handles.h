// SDL objects owned by the platform layer. Only platform sources include
// this header: the rest of the game reaches SDL through the Sys routines.
#pragma once

#include <SDL3/SDL.h>

// Pictures scaled up by whole pixels where SDL can; SDL 3.4 has a scale
// mode for that, 3.2 has nearest as its closest form.
inline constexpr SDL_ScaleMode kPixelArtScale =
#if SDL_VERSION_ATLEAST(3, 4, 0)
    SDL_SCALEMODE_PIXELART;
#else
    SDL_SCALEMODE_NEAREST;
#endif

extern SDL_Window* g_window;
extern SDL_Renderer* g_renderer;
extern SDL_Texture* g_backBuffer;
extern SDL_Texture* g_prevFrameTexture;
extern SDL_Texture* g_interpolationTarget;
// The two joysticks opened at start-up, null when absent.
extern SDL_Joystick* g_joysticks[2];

// Handles one window event the way the event pump does (quit, close, focus).
void SysHandleEvent(const SDL_Event& event);
// Asks the new renderer once which composed blend modes it can draw; the
// refused ones are drawn with SDL's nearest standard mode.
void SysCheckBlendModes();
