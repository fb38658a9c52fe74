/*
 * Records what each frame draws and builds in-between frames from it. Commands are appended by
 * SysNewDrawCommand to the current one of two lists. SysSwapDrawLists turns the current list into
 * the previous one. SysMatchDrawCommands hashes the previous list by position and pairs each
 * current command with its nearest like partner. SysComposeInterpolatedFrame then draws the last
 * frame's picture and replays a moved copy of every current command onto an off-screen target
 * scaled to the letterbox. The hash chains live in the previous list's hashNext fields and start
 * at g_drawHashHeads.
 */
#include "platform/drawcommands.h"

#include "platform/sdl_handles.h"
#include "platform/softdraw.h"
#include "platform/texture.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Bit 0 of g_drawListIndex picks the current list; the other one is the previous list.
DrawList g_drawLists[2] = {};
int g_drawListIndex = 0;
// Indexes into the previous list, set by SysMatchDrawCommands; -1 marks an empty chain.
int g_drawHashHeads[kDrawHashBuckets] = {};

namespace {

SysDrawListReallocFn s_realloc = std::realloc;

// Positions are clamped to this before flooring, so a cell number stays within about ±31,250 and
// fits an int.
constexpr float kHashClamp = 1000000.0f;
constexpr uint32_t kHashMultiplierX = 73856093u;
constexpr uint32_t kHashMultiplierY = 19349663u;
// A partner showing a different part of its picture by more than this is
// another animation frame, and counts as that much farther away.
constexpr float kSourceTolerance = 0.5f;
// A sprite that moved 2 px but shows another animation frame counts as 10 px away, so a partner at
// 9 px with the same frame is preferred.
constexpr float kSourceChangePenalty = 8.0f;
// Sprites drawn at their own size stay crisp; only turned or scaled ones are
// smoothed when their picture asks for it.
constexpr float kScaleTolerance = 0.01f;

// The & 1 keeps both indexes at 0 or 1 whatever value g_drawListIndex holds.
DrawList& CurrentList() { return g_drawLists[g_drawListIndex & 1]; }
DrawList& PreviousList() { return g_drawLists[(g_drawListIndex + 1) & 1]; }

// The position a command is hashed by: a point itself, anything else the
// centre of its destination.
void HashPosition(const DrawCommand& c, float* x, float* y)
{
    if (c.kind == DC_POINT) {
        *x = c.dstX1;
        *y = c.dstY1;
    } else {
        *x = (c.dstX1 + c.dstX2) * 0.5f;
        *y = (c.dstY1 + c.dstY2) * 0.5f;
    }
}

// The larger of two distances; a NaN stays a NaN, which nothing is nearer than.
float Largest(float a, float b) { return (std::isnan(a) || a > b) ? a : b; }

// How far apart two commands of the same kind are: the largest corner move.
float CornerDistance(const DrawCommand& a, const DrawCommand& b)
{
    // A point compares only its x1, y1. A NaN anywhere makes d NaN, which fails the d < best test,
    // so such a command is never paired.
    float d = Largest(std::fabs(a.dstX1 - b.dstX1), std::fabs(a.dstY1 - b.dstY1));
    if (a.kind != DC_POINT) {
        d = Largest(d, Largest(std::fabs(a.dstX2 - b.dstX2), std::fabs(a.dstY2 - b.dstY2)));
    }
    return d;
}

float SourceDistance(const DrawCommand& a, const DrawCommand& b)
{
    return Largest(Largest(std::fabs(a.srcX1 - b.srcX1), std::fabs(a.srcY1 - b.srcY1)),
                   Largest(std::fabs(a.srcX2 - b.srcX2), std::fabs(a.srcY2 - b.srcY2)));
}

bool SameObjectKind(const DrawCommand& a, const DrawCommand& b)
{
    // Sprites must also share the texture record and the flip, or a moved copy would show another
    // picture.
    if (a.kind != b.kind || a.blendMode != b.blendMode) {
        return false;
    }
    return a.kind != DC_SPRITE || (a.texture == b.texture && a.flip == b.flip);
}

float Lerp(float from, float to, float t) { return from + (to - from) * t; }

// lround is only called on magnitudes below 1e9. Larger values and NaN give 0, and a zero width or
// height counts as minimised.
int RoundHalfAway(float v) { return std::fabs(v) < 1.0e9f ? static_cast<int>(std::lround(v)) : 0; }

}  // namespace

DrawCommand* SysNewDrawCommand(int kind)
{
    if (!g_recordDrawCommands) {
        return nullptr;
    }
    DrawList& list = g_drawLists[g_drawListIndex & 1];
    // Capacity starts at 1024 and doubles each time the list is full, up to 1 << 24 commands.
    if (list.count >= list.capacity) {
        constexpr int kMaxCommands = 1 << 24;  // far beyond any frame; stops a runaway loop
        const int capacity = list.capacity == 0 ? 1024 : list.capacity * 2;
        void* grown = list.capacity < kMaxCommands
                          ? s_realloc(list.items, static_cast<size_t>(capacity) * sizeof(DrawCommand))
                          : nullptr;
        // On failure list.items and capacity are left as they were, so the commands already
        // recorded stay usable.
        if (!grown) {
            // The plain picture of this frame still shows; only its
            // in-between frames are lost.
            g_recordDrawCommands = 0;
            return nullptr;
        }
        list.items = static_cast<DrawCommand*>(grown);
        list.capacity = capacity;
    }
    DrawCommand* command = &list.items[list.count++];
    std::memset(command, 0, sizeof *command);
    command->kind = kind;
    // A zero would be a real index, so the "none" markers are set after the memset.
    command->match = -1;
    command->hashNext = -1;
    return command;
}

void SysSetDrawCommandColour(DrawCommand* command, float red, float green, float blue, float alpha)
{
    if (!command) {
        return;
    }
    command->red = SysClampUnit(red);
    command->green = SysClampUnit(green);
    command->blue = SysClampUnit(blue);
    command->alpha = SysClampUnit(alpha);
}

void SysForgetTextureInDrawLists(const SysTexture* texture)
{
    for (DrawList& list : g_drawLists) {
        for (int i = 0; i < list.count; ++i) {
            // Replaying a command whose texture is null draws nothing, so a freed picture is never
            // touched.
            if (list.items[i].texture == texture) {
                list.items[i].texture = nullptr;
            }
        }
    }
}

void SysSwapDrawLists()
{
    // From index 0, list 1 becomes current and is emptied, and list 0 is kept as the previous
    // frame.
    g_drawListIndex = (g_drawListIndex + 1) & 1;
    CurrentList().count = 0;
}

void SysResetDrawListsForProgram()
{
    for (DrawList& list : g_drawLists) {
        std::free(list.items);
        list = DrawList{};
    }
    g_drawListIndex = 0;
    std::fill(std::begin(g_drawHashHeads), std::end(g_drawHashHeads), 0);
}

void SysSetDrawListReallocForTesting(SysDrawListReallocFn fn) { s_realloc = fn ? fn : std::realloc; }

// For example, -1 floors to cell -1 and 33 to cell 1.
int SysDrawHashCell(float v)
{
    if (std::isnan(v)) {
        v = 0.0f;
    }
    v = std::clamp(v, -kHashClamp, kHashClamp);
    return static_cast<int>(std::floor(v * (1.0f / kDrawHashCell)));
}

int SysDrawHashBucketOfCell(int cellX, int cellY)
{
    // Unsigned, so the products wrap instead of overflowing.
    const uint32_t h =
        (static_cast<uint32_t>(cellX) * kHashMultiplierX) ^ (static_cast<uint32_t>(cellY) * kHashMultiplierY);
    // The mask works as a modulo because kDrawHashBuckets is a power of two.
    return static_cast<int>(h & (kDrawHashBuckets - 1));
}

int SysDrawHashBucket(float x, float y) { return SysDrawHashBucketOfCell(SysDrawHashCell(x), SysDrawHashCell(y)); }

void SysMatchDrawCommands()
{
    DrawList& previous = PreviousList();
    DrawList& current = CurrentList();
    std::fill(std::begin(g_drawHashHeads), std::end(g_drawHashHeads), -1);
    // Each command is pushed onto the head of its bucket's chain, so a chain runs from higher to
    // lower indexes.
    for (int i = 0; i < previous.count; ++i) {
        DrawCommand& p = previous.items[i];
        float x = 0.0f, y = 0.0f;
        HashPosition(p, &x, &y);
        const int bucket = SysDrawHashBucket(x, y);
        p.hashNext = g_drawHashHeads[bucket];
        g_drawHashHeads[bucket] = i;
    }

    for (int i = 0; i < current.count; ++i) {
        DrawCommand& c = current.items[i];
        c.match = -1;
        c.sameSource = 0;
        // Starting from the limit drops partners farther away than kDrawMatchLimit. The strict <
        // keeps the first partner found when two are equally near.
        float best = kDrawMatchLimit;
        float x = 0.0f, y = 0.0f;
        HashPosition(c, &x, &y);
        const int cx = SysDrawHashCell(x);
        const int cy = SysDrawHashCell(y);
        // The 3×3 block of cells around the command covers partners about one cell away. Buckets
        // shared by distant cells are scanned too, and the distance test filters them out.
        for (int row = cy - 1; row <= cy + 1; ++row) {
            for (int column = cx - 1; column <= cx + 1; ++column) {
                for (int j = g_drawHashHeads[SysDrawHashBucketOfCell(column, row)]; j >= 0;
                     j = previous.items[j].hashNext) {
                    const DrawCommand& p = previous.items[j];
                    if (!SameObjectKind(c, p)) {
                        continue;
                    }
                    float d = CornerDistance(c, p);
                    bool sameSource = true;
                    // The source counts as changed only when it moved more than the sprite itself
                    // plus 0.5. A sprite that moved 3 px while its source jumped 16 px is taken as
                    // another frame and scores d = 11.
                    if (c.kind == DC_SPRITE && SourceDistance(c, p) > d + kSourceTolerance) {
                        sameSource = false;
                        d += kSourceChangePenalty;
                    }
                    if (d < best) {
                        best = d;
                        c.match = j;
                        c.sameSource = sameSource ? 1 : 0;
                    }
                }
            }
        }
    }
}

void SysLerpDrawCommand(DrawCommand* command, const DrawCommand& previous, float t)
{
    DrawCommand& c = *command;
    // With previous centre x 100, current 110 and t 0.25: dx = (200 - 220) * 0.75 * 0.5 = -7.5, so
    // the centre lands at 102.5.
    if (c.kind == DC_SPRITE && !c.sameSource) {
        // Another animation frame: its picture and size are this frame's,
        // only its place slides.
        const float dx = ((previous.dstX1 + previous.dstX2) - (c.dstX1 + c.dstX2)) * (1.0f - t) * 0.5f;
        const float dy = ((previous.dstY1 + previous.dstY2) - (c.dstY1 + c.dstY2)) * (1.0f - t) * 0.5f;
        c.dstX1 += dx;
        c.dstX2 += dx;
        c.dstY1 += dy;
        c.dstY2 += dy;
    } else {
        c.dstX1 = Lerp(previous.dstX1, c.dstX1, t);
        c.dstY1 = Lerp(previous.dstY1, c.dstY1, t);
        c.dstX2 = Lerp(previous.dstX2, c.dstX2, t);
        c.dstY2 = Lerp(previous.dstY2, c.dstY2, t);
        if (c.kind == DC_SPRITE) {
            c.srcX1 = Lerp(previous.srcX1, c.srcX1, t);
            c.srcY1 = Lerp(previous.srcY1, c.srcY1, t);
            c.srcX2 = Lerp(previous.srcX2, c.srcX2, t);
            c.srcY2 = Lerp(previous.srcY2, c.srcY2, t);
            c.centreX = Lerp(previous.centreX, c.centreX, t);
            c.centreY = Lerp(previous.centreY, c.centreY, t);
        }
    }
    // The shorter way round: 350 to 10 degrees passes through 0.
    float diff = std::fmod(c.angle - previous.angle, 360.0f);
    if (diff > 180.0f) {
        diff -= 360.0f;
    } else if (diff < -180.0f) {
        diff += 360.0f;
    }
    // From 350 to 10 degrees, fmod gives -340, which becomes 20. At t 0.5 the angle is 10 - 10 =
    // 0, and it is not wrapped back into 0..360.
    c.angle = c.angle - (1.0f - t) * diff;
}

void SysReplayDrawCommand(const DrawCommand& c)
{
    if (!g_renderer) {
        return;
    }
    const float w = c.dstX2 - c.dstX1;
    const float h = c.dstY2 - c.dstY1;
    // Rectangles, lines and points use the renderer's draw colour and blend mode; the texture
    // fields are not read for them.
    if (c.kind != DC_SPRITE) {
        SDL_SetRenderDrawBlendMode(g_renderer, static_cast<SDL_BlendMode>(c.blendMode));
        SDL_SetRenderDrawColorFloat(g_renderer, c.red, c.green, c.blue, c.alpha);
        if (c.kind == DC_RECT) {
            const SDL_FRect rect{c.dstX1, c.dstY1, w, h};
            SDL_RenderFillRect(g_renderer, &rect);
        } else if (c.kind == DC_LINE) {
            SDL_RenderLine(g_renderer, c.dstX1, c.dstY1, c.dstX2, c.dstY2);
        } else if (c.kind == DC_POINT) {
            SDL_RenderPoint(g_renderer, c.dstX1, c.dstY1);
        }
        return;
    }
    // A picture released since it was drawn shows nothing.
    SDL_Texture* texture = c.texture ? c.texture->texture : nullptr;
    if (!texture) {
        return;
    }
    const float srcW = c.srcX2 - c.srcX1;
    const float srcH = c.srcY2 - c.srcY1;
    const bool scaled = std::fabs(w - srcW) > kScaleTolerance || std::fabs(h - srcH) > kScaleTolerance;
    // A sprite is smoothed only when its record asks for linear filtering and it is turned or
    // drawn at a size more than 0.01 off its source.
    const bool smooth = c.linearFilter && (c.angle != 0.0f || scaled);
    SDL_SetTextureColorModFloat(texture, c.red, c.green, c.blue);
    SDL_SetTextureAlphaModFloat(texture, c.alpha);
    SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(c.blendMode));
    SDL_SetTextureScaleMode(texture, smooth ? SDL_SCALEMODE_LINEAR : kPixelArtScale);
    SDL_FRect source{c.srcX1, c.srcY1, srcW, srcH};
    SDL_FRect destination{c.dstX1, c.dstY1, w, h};
    const SDL_FPoint centre{c.centreX, c.centreY};
    // The sprite is drawn only when SysClipOversizedDraw returns true.
    if (SysClipOversizedDraw(source, destination, static_cast<double>(c.angle), static_cast<SDL_FlipMode>(c.flip))) {
        SysRenderTextureRotated(c.texture, source, destination, static_cast<double>(c.angle), centre,
                                static_cast<SDL_FlipMode>(c.flip));
    }
}

void SysComposeInterpolatedFrame(SysFRect box, float t)
{
    SysFlushAdditiveRun();
    if (!g_renderer) {
        return;
    }
    // Rounding gives the off-screen target whole pixel sizes, and it is recreated whenever those
    // sizes change.
    const int w = RoundHalfAway(box.w);
    const int h = RoundHalfAway(box.h);
    SDL_SetRenderTarget(g_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    // The whole window is cleared, so the bars around the letterbox and any frame left unfinished
    // show black.
    SDL_RenderClear(g_renderer);
    if (w < 1 || h < 1) {
        return;  // minimised: black
    }

    if (g_interpolationTarget && (g_interpolationTarget->w != w || g_interpolationTarget->h != h)) {
        SDL_DestroyTexture(g_interpolationTarget);
        g_interpolationTarget = nullptr;
    }
    if (!g_interpolationTarget) {
        g_interpolationTarget = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!g_interpolationTarget) {
            return;  // black this time; the next flip tries again
        }
        SDL_SetTextureBlendMode(g_interpolationTarget, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(g_interpolationTarget, SDL_SCALEMODE_NEAREST);
    }

    const float logicalW = static_cast<float>(g_logicalWidth);
    const float logicalH = static_cast<float>(g_logicalHeight);
    SDL_SetRenderTarget(g_renderer, g_interpolationTarget);
    // Logical coordinates are mapped onto target pixels. A 320×240 logical screen in a 960×720 box
    // is drawn at scale 3.
    SDL_SetRenderScale(g_renderer, static_cast<float>(w) / logicalW, static_cast<float>(h) / logicalH);
    // Whatever was not recorded still shows as it was in the last frame.
    if (g_prevFrameTexture) {
        const SDL_FRect whole{0.0f, 0.0f, logicalW, logicalH};
        SDL_RenderTexture(g_renderer, g_prevFrameTexture, nullptr, &whole);
    }
    const DrawList& current = CurrentList();
    const DrawList& previous = PreviousList();
    for (int i = 0; i < current.count; ++i) {
        // Only a copy is moved, so the recorded list stays as it is for the next t composed from
        // it.
        DrawCommand copy = current.items[i];
        // The bound check ignores a match that points past the end of the previous list.
        if (copy.match >= 0 && copy.match < previous.count) {
            SysLerpDrawCommand(&copy, previous.items[copy.match], t);
        }
        SysReplayDrawCommand(copy);
    }
    // The scale and target are reset before the target is copied, so the rest of the frame draws
    // in window pixels.
    SDL_SetRenderScale(g_renderer, 1.0f, 1.0f);
    SDL_SetRenderTarget(g_renderer, nullptr);
    const SDL_FRect onWindow{static_cast<float>(RoundHalfAway(box.x)), static_cast<float>(RoundHalfAway(box.y)),
                             static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderTexture(g_renderer, g_interpolationTarget, nullptr, &onWindow);
}

void SysRenderInterpolatedFrame(float t) { SysComposeInterpolatedFrame(SysLetterboxRect(), t); }
