// Pictures on SDL's software renderer drawn for the cost of what shows, with
// exactly the pixels SDL would give. Turned and mirrored pictures: SDL turns
// each into a fresh scratch surface as large as the whole turned bounding
// box, cleared first, every draw; the title's big spinning flares spent most
// of a frame allocating and clearing megabytes that lie off the screen. Here
// the same steps run on the visible part only, with SDL's own arithmetic.
// Runs of additive draws (SysBeginAdditiveRun) are summed and blended once.
// Other renderers, and the draws these paths do not cover, go to SDL as they
// are.
#pragma once

#include <SDL3/SDL.h>

struct SysTexture;

// Draws like SDL_RenderTextureRotated on the picture's texture (the angle in
// SDL's direction, the centre relative to the destination's top-left).
void SysRenderTextureRotated(SysTexture* texture, const SDL_FRect& source, const SDL_FRect& destination, double angle,
                             const SDL_FPoint& centre, SDL_FlipMode flip);

// A straight quad far larger than the target, cut to the part on it as it is
// drawn (the recorded draw keeps the caller's quad). False when none of it is
// on the target.
bool SysClipOversizedDraw(SDL_FRect& source, SDL_FRect& destination, double angle, SDL_FlipMode flip);

// The copy of a picture's pixels the software path reads, dropped with the
// picture's texture.
void SysFreeTexturePixelCopy(SysTexture* texture);

// Called at each flip: drops the scaled pictures no draw can find again and
// the pixel copies not read for some seconds; either is made again when a
// draw needs it, with the same pixels.
void SysDropIdleSoftDrawMemory();

// Blends in the additive draws a run has summed so far; every other kind of
// drawing on the renderer calls this first, so nothing is drawn out of order.
void SysFlushAdditiveRun();

// The staging texture belongs to the renderer and goes before it.
void SysReleaseRotateStage();
