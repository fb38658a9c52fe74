// Turned and mirrored pictures on SDL's software renderer, drawn for the cost
// of what shows. SDL turns a picture into a fresh scratch surface as large as
// the whole turned bounding box, cleared first, every draw: the title's big
// spinning flares spend most of a frame allocating and clearing megabytes that
// lie off the screen. Here the same steps run on the visible part only, with
// SDL's own arithmetic, so the pixels are the ones SDL would give; other
// renderers, and the draws this path does not cover, go to SDL unchanged.
// Runs of additive draws (SysBeginAdditiveRun) are summed and blended once.
#pragma once

#include "platform/sdl_handles.h"

struct SysTexture;

// Draws like SDL_RenderTextureRotated on the picture's texture (the angle in
// SDL's direction, the centre relative to the destination's top-left).
void SysRenderTextureRotated(SysTexture* texture, const SDL_FRect& source, const SDL_FRect& destination, double angle,
                             const SDL_FPoint& centre, SDL_FlipMode flip);

// The copy of a picture's pixels the software path reads, dropped with the
// picture's texture.
void SysFreeTexturePixelCopy(SysTexture* texture);

// Blends in the additive draws a run has summed so far; every other kind of
// drawing on the renderer calls this first, so nothing is drawn out of order.
void SysFlushAdditiveRun();

// The staging texture belongs to the renderer and goes before it.
void SysReleaseRotateStage();
