// The record of what a frame drew. While frame interpolation records, every
// drawing routine appends one DrawCommand to the current list, so in-between
// frames can be composed from the last two logic frames without help from the
// game code.
#pragma once

#include "platform/window.h"

#include <cstddef>
#include <cstdint>

struct SysTexture;

enum DrawCommandKind : int {
    DC_SPRITE = 0,
    DC_RECT = 1,
    DC_LINE = 2,
    DC_POINT = 3,
};

struct DrawCommand {
    int kind;
    // Sprites only: the record, not the SDL texture, so that a released
    // picture draws nothing. Cleared when the record's memory is freed.
    SysTexture* texture;
    uint32_t blendMode;  // the SDL blend mode the draw used
    int flip;            // SDL flip bits of a sprite
    uint8_t linearFilter;
    float red, green, blue, alpha;     // 0..1
    float dstX1, dstY1, dstX2, dstY2;  // a line's end points; a point in x1, y1
    float srcX1, srcY1, srcX2, srcY2;
    float angle;  // degrees as handed to SDL (the game's angle negated)
    float centreX, centreY;
    int match;  // paired command of the previous list, -1 none
    uint8_t sameSource;
    int hashNext;
};

struct DrawList {
    DrawCommand* items;
    int count;
    int capacity;
};

// Two lists: the current frame's and the previous frame's.
extern DrawList g_drawLists[2];
extern int g_drawListIndex;

// The spatial hash that finds a command's likely partner in the previous
// frame: 32-pixel cells, 4096 buckets, one chain per bucket.
inline constexpr int kDrawHashBuckets = 4096;
inline constexpr float kDrawHashCell = 32.0f;
// Partners farther apart than this are different objects.
inline constexpr float kDrawMatchLimit = 32.001f;
extern int g_drawHashHeads[kDrawHashBuckets];

// A zeroed command of the given kind (match -1) appended to the current list,
// or null when nothing records. A list that cannot grow stops the recording
// for the rest of the frame.
DrawCommand* SysNewDrawCommand(int kind);
// Stores the colour, each component clamped to 0..1.
void SysSetDrawCommandColour(DrawCommand* command, float red, float green, float blue, float alpha);
// Clears every recorded reference to a texture record that is about to be freed.
void SysForgetTextureInDrawLists(const SysTexture* texture);
// The current list becomes the previous one; the new current list is emptied.
// The lists keep their memory.
void SysSwapDrawLists();
// Both lists freed and emptied, as before the first recorded frame.
void SysResetDrawListsForProgram();

// The hash cell of a position: clamped to +-1,000,000, a NaN taken as 0, then
// floored to 32-pixel cells; and the bucket of a cell.
int SysDrawHashCell(float v);
int SysDrawHashBucketOfCell(int cellX, int cellY);
int SysDrawHashBucket(float x, float y);
// Pairs each command of the current list with the previous list's command
// that most likely drew the same object (match, sameSource).
void SysMatchDrawCommands();
// Moves a copy of a current command toward its previous partner: t 0 puts it
// where the partner was, t 1 leaves it where it is now.
void SysLerpDrawCommand(DrawCommand* command, const DrawCommand& previous, float t);
// Draws a command on the current render target.
void SysReplayDrawCommand(const DrawCommand& command);
// Composes the in-between frame at t on the window, letterboxed at the
// display's own resolution; the caller presents it.
void SysRenderInterpolatedFrame(float t);
// The same into a given letterbox rectangle of the window.
void SysComposeInterpolatedFrame(SysFRect box, float t);

// Tests make the lists' allocation fail; null restores realloc.
using SysDrawListReallocFn = void* (*)(void* block, size_t bytes);
void SysSetDrawListReallocForTesting(SysDrawListReallocFn fn);
