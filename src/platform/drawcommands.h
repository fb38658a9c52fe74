// The record of what a frame drew. While frame interpolation records, every
// drawing routine appends one DrawCommand to the current list, so in-between
// frames can be composed from the last two logic frames without help from the
// game code.
#pragma once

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

// A zeroed command of the given kind (match -1) appended to the current list,
// or null when nothing records. A list that cannot grow stops the recording
// for the rest of the frame.
DrawCommand* SysNewDrawCommand(int kind);
// Stores the colour, each component clamped to 0..1.
void SysSetDrawCommandColour(DrawCommand* command, float red, float green, float blue, float alpha);
// Clears every recorded reference to a texture record that is about to be freed.
void SysForgetTextureInDrawLists(const SysTexture* texture);
