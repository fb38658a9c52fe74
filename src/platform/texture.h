// Pictures on the renderer and everything that paints the back buffer:
// loading a picture from the pack (or the disk), releasing it safely while the
// last frames may still refer to it, drawing it stretched, mirrored, rotated
// and tinted, and plain filled rectangles, lines and points. Coordinates are
// logical pixels of the 800 x 600 screen; colours are floats 0..1.
#pragma once

#include "platform/window.h"

#include <cstdint>

struct SDL_Surface;
struct SDL_Texture;

// How a picture is mixed into the back buffer. Each keeps the destination's
// alpha; the game itself uses only BLEND_NORMAL and BLEND_ADDITIVE.
enum BlendType : uint16_t {
    BLEND_DEST_ALPHA = 0,
    BLEND_NORMAL = 1,
    BLEND_PREMULTIPLIED = 2,
    BLEND_DARKEN = 3,
    BLEND_ADDITIVE = 4,
    BLEND_COPY = 5,
    BLEND_INVERSE_ADD = 6,
};

// One loaded picture. Allocated by SysLoadTexture and owned by whoever loaded
// it; after SysReleaseTexture the record itself stays readable for two more
// flips (it then draws nothing) and is freed later.
struct SysTexture {
    SDL_Texture* texture;  // null after SysFreeTexturePixels or release
    int width, height;
    uint8_t released;
    int releaseFrame;          // g_frameCounter at release
    SysTexture* nextReleased;  // link in the list waiting to be freed
    uint8_t colourMod;         // any of red, green, blue, alpha differs from 1.0
    float red, green, blue, alpha;
    uint16_t blendType;
    uint8_t linearFilter;  // smooth scaling wanted
    // A copy of the pixels, made when the software renderer first turns the
    // picture (it turns it itself); dropped with the texture, or at a flip
    // once it has not been read for a while.
    SDL_Surface* pixelCopy;
    int pixelCopyFrame;  // g_frameCounter when the copy was last read
};

extern SysTexture* g_releasedTextures;

// A colour component as SDL gets it: 0..1, and 0 for a NaN.
inline float SysClampUnit(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

// The SDL blend mode that draws a blend type; an unknown type draws like
// BLEND_NORMAL. Where the renderer cannot do the composed modes (the software
// renderer cannot), the nearest of SDL's standard modes stands in.
uint32_t SysBlendModeFor(unsigned type);
// True when the open renderer accepted every composed blend mode.
bool SysCustomBlendModesSupported();
// The line that says the open renderer lacks them, "" when it has them all.
// The terminal has it once in the program; start-up writes it to the debug
// log too, where a player looks for what happened.
const char* SysBlendModeNotice();

SysTexture* SysLoadTexture(const char* name);
void SysReleaseTexture(SysTexture* texture);
void SysFreeTexturePixels(SysTexture* texture);
float SysTextureWidth(const SysTexture* texture);
float SysTextureHeight(const SysTexture* texture);
bool SysTextureReleased(const SysTexture* texture);
void SysSetTextureBlend(SysTexture* texture, uint16_t type);
void SysSetTextureColour(SysTexture* texture, float red, float green, float blue, float alpha);
void SysSetTextureFilter(SysTexture* texture, bool linear);

// Called with each released record just before its memory is freed, so that
// whatever may still hold it (the draw queues) lets go of it first.
using SysTextureFreedHook = void (*)(const SysTexture* texture);
void SysSetTextureFreedHook(SysTextureFreedHook hook);
// Frees every released record at once and forgets what the renderer's blend
// modes were found to be, as before the first window; the freed hook stays.
// Nothing may hold a released record any more.
void SysResetTexturesForProgram();

// The core draw: the source corners (x1, y1)-(x2, y2) into the destination
// rectangle, turned by angle degrees (the game's direction) about the centre,
// which is relative to the destination's top-left. Reversed source corners and
// a negative destination size mirror the picture; the destination is changed
// in place to its normalised form.
void SysDrawTexture(SysTexture* texture, float srcX1, float srcY1, float srcX2, float srcY2, SysFRect* dst, float angle,
                    float centreX, float centreY, bool flipH, bool flipV, float alpha);
void SysBlit(SysTexture* texture, float srcX1, float srcY1, float srcX2, float srcY2, int16_t x, int16_t y, bool flipH,
             bool flipV);
void SysBlitF(SysTexture* texture, float srcX1, float srcY1, float srcX2, float srcY2, float x, float y, bool flipH,
              bool flipV);
// Scales about the picture's centre moved by the pivot offset; a negative zoom
// turns the picture by another 180 degrees.
void SysBlitRotoZoom(SysTexture* texture, float srcX1, float srcY1, float srcX2, float srcY2, int16_t x, int16_t y,
                     float angle, float zoom, float alpha, bool flipH, bool flipV, float pivotX, float pivotY);
// The source rectangle stretched into the destination rectangle (both given as
// corners), turned about the destination's centre moved by the offsets.
void SysDrawRegion(SysTexture* texture, float srcX1, float srcY1, float srcX2, float srcY2, float dstX1, float dstY1,
                   float dstX2, float dstY2, float alpha, float angle, bool flipH, bool flipV, float offsetX,
                   float offsetY);

// Between these two, additive draws on the software renderer are summed and
// blended in once, at the end or before anything else is drawn: the same
// pixels, one pass over them instead of one per draw. For a queue of effect
// sprites, where hundreds of additive flares may overlap.
void SysBeginAdditiveRun();
void SysEndAdditiveRun();

// Primitives. Coordinates are cut to whole pixels; the far edges of a filled
// rectangle are exclusive, so (0, 0, 800, 600) covers the whole screen.
void SysFillRect(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha);
void SysDrawLine(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha);
void SysDrawPoint(float x, float y, float red, float green, float blue, float alpha);
void SysSetDrawColour(float red, float green, float blue, float alpha);
void SysSetClearColour(float red, float green, float blue, float alpha);

// Only the identity view (0, 0, 0, 1) exists; others are logged and ignored.
// With clear set the back buffer is cleared, always opaque, to the clear colour.
void SysSetWorldView(float offsetX, float offsetY, float rotation, float zoom, bool clear);
