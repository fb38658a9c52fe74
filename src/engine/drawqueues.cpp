/*
 * Draws are collected into seven fixed tables, each with its own count, and drawn later. The Queue
 * functions append an entry, and a table that has reached its accepted limit drops the new draw
 * without notice. The Flush functions draw every live entry and set the count back to zero, and
 * FlushAllDrawQueues runs them in a fixed order, so later tables land on top of earlier ones.
 * ForgetTextureInQueues must run before a picture is freed, because entries keep only the pointer.
 * Clipped blits cut themselves against g_clipRect, and ClearPlayfield paints the field between the
 * side bars, stepping any screen flash.
 */
#include "engine/drawqueues.h"

#include "core/settings.h"
#include "engine/screenflash.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

BlitEntry g_blitQueue[kBlitQueueSlots];
ScaledEntry g_scaledQueue[kScaledQueueSlots];
TintEntry g_tintedQueue[kTintedQueueSlots];
SpriteEntry g_rotatedQueue[kRotatedQueueSlots];
SmoothTintEntry g_smoothTintedQueue[kSmoothTintedQueueSlots];
SpriteEntry g_overlayQueue[kOverlayQueueSlots];
BlitEntry g_topBlitQueue[kTopBlitQueueSlots];

int g_blitQueueCount = 0;
int g_scaledQueueCount = 0;
int g_tintedQueueCount = 0;
int g_rotatedQueueCount = 0;
int g_smoothTintedQueueCount = 0;
int g_overlayQueueCount = 0;
int g_topBlitQueueCount = 0;

// Shared by every clipped blit and by ClippedCell, so changing it affects all later clipped
// queueing.
ClipRect g_clipRect = {0, 600, 0, 800};

namespace {

// Source rectangles whose right edge lies beyond this x are refused when queued.
constexpr int32_t kMaxSourceX = 2000;
constexpr float kSideBarWidth = 64.0f;

// A null pointer counts as not live, so entries nulled by Forget are skipped when flushed.
bool Live(const SysTexture* texture) { return texture && !SysTextureReleased(texture); }

// Refuses the entry, rather than overwriting one, when the table holds `accepted` entries, when
// source is null, or when its x span is empty or outside 0..kMaxSourceX; a zero-height source is
// still queued here and only skipped at flush.
void AppendBlit(BlitEntry* queue, int& count, int accepted, float x, float y, SysTexture* texture,
                const IntRect* source)
{
    if (count >= accepted || !source) {
        return;
    }
    if (source->x2 == source->x1 || source->x1 < 0 || source->x2 > kMaxSourceX) {
        return;
    }
    queue[count++] = BlitEntry{source->x1, source->y1, source->x2, source->y2, x, y, texture};
}

// Example with clip.left 64: x 50, srcX 10, width 30 gives d 14, so the source starts at 24, the
// width becomes 16 and the draw begins at x 64. A rectangle that lies wholly outside the clip
// queues nothing.
void AppendBlitClipped(BlitEntry* queue, int& count, int accepted, int x, int y, SysTexture* texture, int srcX,
                       int srcY, int width, int height)
{
    // Wide arithmetic: the arguments are whatever the caller computed.
    int64_t px = x, py = y, sx = srcX, sy = srcY, w = width, h = height;
    const ClipRect& clip = g_clipRect;
    if (px >= clip.right || py >= clip.bottom || px + w <= clip.left || py + h <= clip.top) {
        return;
    }
    if (px < clip.left) {
        const int64_t d = clip.left - px;
        sx += d;
        w -= d;
        px = clip.left;
    }
    // When the rectangle ends exactly on the right edge, this assignment leaves w unchanged.
    if (px + w >= clip.right) {
        w = clip.right - px;
    }
    if (py < clip.top) {
        const int64_t d = clip.top - py;
        sy += d;
        h -= d;
        py = clip.top;
    }
    if (py + h >= clip.bottom) {
        h = clip.bottom - py;
    }
    // Every value now lies within the clip rectangle or the caller's source,
    // so it fits 32 bits again unless the source itself was out of range.
    if (sx + w > INT32_MAX || sy + h > INT32_MAX || sx + w < INT32_MIN || sy + h < INT32_MIN) {
        return;
    }
    const IntRect source{static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(sx + w),
                         static_cast<int32_t>(sy + h)};
    AppendBlit(queue, count, accepted, static_cast<float>(px), static_cast<float>(py), texture, &source);
}

// Same full-table rule as AppendBlit; the texture is not checked until the flush.
void AppendSprite(SpriteEntry* queue, int& count, int accepted, SysTexture* texture, float x1, float y1, float x2,
                  float y2, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, float angle)
{
    if (count >= accepted) {
        return;
    }
    queue[count++] = SpriteEntry{texture, x1, y1, x2, y2, red, green, blue, alpha, angle};
}

// Each entry is drawn at its source size with filtering turned on, and the count goes back to zero
// even when entries were skipped.
void FlushBlits(BlitEntry* queue, int& count)
{
    for (int i = 0; i < count; ++i) {
        const BlitEntry& e = queue[i];
        if (!e.texture || e.srcY2 == e.srcY1 || e.srcX2 == e.srcX1 || SysTextureReleased(e.texture)) {
            continue;
        }
        SysSetTextureFilter(e.texture, true);
        SysBlitF(e.texture, static_cast<float>(e.srcX1), static_cast<float>(e.srcY1), static_cast<float>(e.srcX2),
                 static_cast<float>(e.srcY2), e.dstX, e.dstY, false, false);
    }
    count = 0;
}

// The tint is stored on the picture and stays there after the draw.
void DrawTinted(SysTexture* texture, float x1, float y1, float x2, float y2, uint8_t red, uint8_t green, uint8_t blue,
                uint8_t alpha, float angle)
{
    // The colour's own alpha stays 1; transparency comes only from the opacity passed to
    // SysDrawRegion.
    SysSetTextureColour(texture, red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
    // The whole picture, from 0,0 to its full size, is stretched to the x1..x2 by y1..y2 box.
    SysDrawRegion(texture, 0.0f, 0.0f, SysTextureWidth(texture), SysTextureHeight(texture), x1, y1, x2, y2,
                  alpha / 255.0f, angle, false, false, 0.0f, 0.0f);
}

// The whole table is drawn inside one additive run. With smooth false the filter is left as the
// picture already has it.
void FlushSprites(SpriteEntry* queue, int& count, bool smooth)
{
    SysBeginAdditiveRun();
    for (int i = 0; i < count; ++i) {
        const SpriteEntry& e = queue[i];
        if (!Live(e.texture)) {
            continue;
        }
        if (smooth) {
            SysSetTextureFilter(e.texture, true);
        }
        DrawTinted(e.texture, e.x1, e.y1, e.x2, e.y2, e.red, e.green, e.blue, e.alpha, e.angle);
    }
    SysEndAdditiveRun();
    count = 0;
}

// A record that is about to be freed must not be drawn from a queue later,
// however long the queue keeps its entry.
template <typename Entry>
void Forget(Entry* queue, int count, const SysTexture* texture)
{
    // Only entries below count are searched, since those above it are not drawn.
    for (int i = 0; i < count; ++i) {
        if (queue[i].texture == texture) {
            queue[i].texture = nullptr;
        }
    }
}

}  // namespace

// Runs over all seven tables, so one call covers a picture queued in any of them.
void ForgetTextureInQueues(const SysTexture* texture)
{
    Forget(g_blitQueue, g_blitQueueCount, texture);
    Forget(g_scaledQueue, g_scaledQueueCount, texture);
    Forget(g_tintedQueue, g_tintedQueueCount, texture);
    Forget(g_rotatedQueue, g_rotatedQueueCount, texture);
    Forget(g_smoothTintedQueue, g_smoothTintedQueueCount, texture);
    Forget(g_overlayQueue, g_overlayQueueCount, texture);
    Forget(g_topBlitQueue, g_topBlitQueueCount, texture);
}

void QueueBlit(float x, float y, SysTexture* texture, const IntRect* source)
{
    AppendBlit(g_blitQueue, g_blitQueueCount, kBlitQueueAccepted, x, y, texture, source);
}

void QueueTopBlit(float x, float y, SysTexture* texture, const IntRect* source)
{
    AppendBlit(g_topBlitQueue, g_topBlitQueueCount, kTopBlitQueueAccepted, x, y, texture, source);
}

void QueueBlitClipped(int x, int y, SysTexture* texture, int srcX, int srcY, int width, int height)
{
    AppendBlitClipped(g_blitQueue, g_blitQueueCount, kBlitQueueAccepted, x, y, texture, srcX, srcY, width, height);
}

// Fills kept with the source rectangle of the part of cell that is visible when its top-left
// corner sits at x,y. Example: a cell spanning source x 100..132 placed at x -10 with clip.left 0
// keeps 0..22 on screen, so kept[0] is 110 and kept[2] is 132. It returns false, leaving kept
// untouched, when nothing is visible.
bool ClippedCell(int x, int y, const IntRect& cell, int32_t (&kept)[4])
{
    const ClipRect& clip = g_clipRect;
    const int64_t left = std::max<int64_t>(x, clip.left);
    const int64_t top = std::max<int64_t>(y, clip.top);
    const int64_t right = std::min<int64_t>(int64_t{x} + (cell.x2 - cell.x1), clip.right);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + (cell.y2 - cell.y1), clip.bottom);
    if (left >= right || top >= bottom) {
        return false;
    }
    kept[0] = static_cast<int32_t>(cell.x1 + (left - x));
    kept[1] = static_cast<int32_t>(cell.y1 + (top - y));
    kept[2] = static_cast<int32_t>(cell.x1 + (right - x));
    kept[3] = static_cast<int32_t>(cell.y1 + (bottom - y));
    return true;
}

void QueueTopBlitClipped(int x, int y, SysTexture* texture, int srcX, int srcY, int width, int height)
{
    AppendBlitClipped(g_topBlitQueue, g_topBlitQueueCount, kTopBlitQueueAccepted, x, y, texture, srcX, srcY, width,
                      height);
}

// Stored as given, without clipping or checks; FlushScaledQueue turns width and height into
// corners.
void QueueScaled(float dstX, float dstY, float dstW, float dstH, SysTexture* texture, float srcX, float srcY,
                 float srcW, float srcH)
{
    if (g_scaledQueueCount >= kScaledQueueAccepted) {
        return;
    }
    g_scaledQueue[g_scaledQueueCount++] = ScaledEntry{dstX, dstY, dstW, dstH, srcX, srcY, srcW, srcH, texture};
}

void QueueTinted(SysTexture* texture, float x1, float y1, float x2, float y2, uint8_t red, uint8_t green, uint8_t blue,
                 uint8_t alpha)
{
    if (g_tintedQueueCount >= kTintedQueueAccepted) {
        return;
    }
    g_tintedQueue[g_tintedQueueCount++] = TintEntry{texture, x1, y1, x2, y2, red, green, blue, alpha};
}

void QueueSmoothTinted(SysTexture* texture, float x1, float y1, float x2, float y2, uint8_t red, uint8_t green,
                       uint8_t blue, uint8_t alpha)
{
    if (g_smoothTintedQueueCount >= kSmoothTintedQueueAccepted) {
        return;
    }
    // Cut to whole pixels; positions far off the screen are held at a limit
    // so the conversion stays defined.
    auto whole = [](float v) -> int32_t {
        constexpr float kLimit = 1.0e8f;
        return v >= kLimit ? 100000000 : (v <= -kLimit ? -100000000 : (std::isnan(v) ? 0 : static_cast<int32_t>(v)));
    };
    g_smoothTintedQueue[g_smoothTintedQueueCount++] =
        SmoothTintEntry{texture, whole(x1), whole(y1), whole(x2), whole(y2), red, green, blue, alpha};
}

void QueueRotated(SysTexture* texture, float x1, float y1, float x2, float y2, uint8_t red, uint8_t green, uint8_t blue,
                  uint8_t alpha, float angle)
{
    AppendSprite(g_rotatedQueue, g_rotatedQueueCount, kRotatedQueueAccepted, texture, x1, y1, x2, y2, red, green, blue,
                 alpha, angle);
}

void QueueOverlay(SysTexture* texture, float x1, float y1, float x2, float y2, uint8_t red, uint8_t green, uint8_t blue,
                  uint8_t alpha, float angle)
{
    AppendSprite(g_overlayQueue, g_overlayQueueCount, kOverlayQueueAccepted, texture, x1, y1, x2, y2, red, green, blue,
                 alpha, angle);
}

void FlushBlitQueue() { FlushBlits(g_blitQueue, g_blitQueueCount); }

void FlushTopBlitQueue() { FlushBlits(g_topBlitQueue, g_topBlitQueueCount); }

void FlushScaledQueue()
{
    for (int i = 0; i < g_scaledQueueCount; ++i) {
        const ScaledEntry& e = g_scaledQueue[i];
        if (!Live(e.texture)) {
            continue;
        }
        SysDrawRegion(e.texture, e.srcX, e.srcY, e.srcX + e.srcW, e.srcY + e.srcH, e.dstX, e.dstY, e.dstX + e.dstW,
                      e.dstY + e.dstH, 1.0f, 0.0f, false, false, 0.0f, 0.0f);
    }
    g_scaledQueueCount = 0;
}

void FlushTintedQueue()
{
    for (int i = 0; i < g_tintedQueueCount; ++i) {
        const TintEntry& e = g_tintedQueue[i];
        if (Live(e.texture)) {
            DrawTinted(e.texture, e.x1, e.y1, e.x2, e.y2, e.red, e.green, e.blue, e.alpha, 0.0f);
        }
    }
    g_tintedQueueCount = 0;
}

void FlushSmoothTintedQueue()
{
    for (int i = 0; i < g_smoothTintedQueueCount; ++i) {
        const SmoothTintEntry& e = g_smoothTintedQueue[i];
        if (!Live(e.texture)) {
            continue;
        }
        SysSetTextureFilter(e.texture, true);
        DrawTinted(e.texture, static_cast<float>(e.x1), static_cast<float>(e.y1), static_cast<float>(e.x2),
                   static_cast<float>(e.y2), e.red, e.green, e.blue, e.alpha, 0.0f);
    }
    g_smoothTintedQueueCount = 0;
}

void FlushRotatedQueue() { FlushSprites(g_rotatedQueue, g_rotatedQueueCount, true); }

void FlushOverlayQueue() { FlushSprites(g_overlayQueue, g_overlayQueueCount, false); }

// The order decides layering: plain blits lie at the bottom and top blits are drawn last, over
// overlays.
void FlushAllDrawQueues()
{
    FlushBlitQueue();
    FlushScaledQueue();
    FlushTintedQueue();
    FlushRotatedQueue();
    FlushSmoothTintedQueue();
    FlushOverlayQueue();
    FlushTopBlitQueue();
}

// Drops pending blit, top blit, scaled, tinted and rotated entries without drawing them, while
// overlay entries stay for a later flush.
void ResetDrawQueuesKeepOverlay()
{
    g_blitQueueCount = 0;
    g_topBlitQueueCount = 0;
    g_scaledQueueCount = 0;
    g_tintedQueueCount = 0;
    g_rotatedQueueCount = 0;
}

void ResetDrawQueues()
{
    ResetDrawQueuesKeepOverlay();
    g_overlayQueueCount = 0;
}

void PresentFrame() { SysFlip(); }

// Only a null picture is refused here; a released one is not checked, unlike in the queue flushes.
void DrawTextureTinted(SysTexture* texture, int x1, int y1, int x2, int y2, uint8_t red, uint8_t green, uint8_t blue,
                       uint8_t alpha, float angle)
{
    if (!texture) {
        return;
    }
    DrawTinted(texture, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
               red, green, blue, alpha, angle);
}

// Takes widths and heights and passes corners, at full opacity and with no rotation.
void DrawTextureRect(SysTexture* texture, int dstX, int dstY, int dstW, int dstH, int srcX, int srcY, int srcW,
                     int srcH)
{
    const float sx = static_cast<float>(srcX), sy = static_cast<float>(srcY);
    const float dx = static_cast<float>(dstX), dy = static_cast<float>(dstY);
    SysDrawRegion(texture, sx, sy, sx + static_cast<float>(srcW), sy + static_cast<float>(srcH), dx, dy,
                  dx + static_cast<float>(dstW), dy + static_cast<float>(dstH), 1.0f, 0.0f, false, false, 0.0f, 0.0f);
}

void ClearPlayfield()
{
    if (g_settings.backgroundOn == 1) {
        return;  // the scrolling background fills the field itself
    }
    // The field runs from kSideBarWidth to the logical width less the same bar width, over the
    // full height.
    const float right = static_cast<float>(g_logicalWidth) - kSideBarWidth;
    const float bottom = static_cast<float>(g_logicalHeight);
    if (!g_screenFlashForProgram.active) {
        SysFillRect(kSideBarWidth, 0.0f, right, bottom, 0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    // A flash picks its row in the flash tables by colour and its column by frame. Each call
    // advances the frame by one, so a flash started at frame 0 lasts kFlashSteps calls.
    const int kind = g_screenFlashForProgram.colour;
    const int step = g_screenFlashForProgram.frame;
    if (kind < 0 || kind >= kFlashKinds || step < 0 || step >= kFlashSteps) {
        g_screenFlashForProgram.active = 0;  // a flash state out of range simply ends it
        SysFillRect(kSideBarWidth, 0.0f, right, bottom, 0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    SysFillRect(kSideBarWidth, 0.0f, right, bottom, g_flashRed[kind][step], g_flashGreen[kind][step],
                g_flashBlue[kind][step], 1.0f);
    // Moving the frame on here means the flash runs only as fast as the field is cleared.
    g_screenFlashForProgram.frame += 1;
    if (g_screenFlashForProgram.frame >= kFlashSteps) {
        g_screenFlashForProgram.active = 0;
    }
}
