// Deferred drawing. Game code appends sprites to seven queues of fixed size,
// and the main loop draws the queues in a fixed order at the end of each pass,
// so the queue, not the order of the calls, decides what lies on top: blits
// lie under scaled sprites, those under tinted ones, and so on up to the top
// blit queue. A full queue drops further entries without a word.
#pragma once

#include "platform/texture.h"

#include <cstdint>

struct IntRect {
    int32_t x1, y1, x2, y2;
};

// Source corners (right and bottom exclusive) and the top-left it goes to.
struct BlitEntry {
    int32_t srcX1, srcY1, srcX2, srcY2;
    float dstX, dstY;
    SysTexture* texture;
};

struct ScaledEntry {
    float dstX, dstY, dstW, dstH;
    float srcX, srcY, srcW, srcH;
    SysTexture* texture;
};

// The whole picture stretched between two corners, tinted (0..255 each).
struct TintEntry {
    SysTexture* texture;
    float x1, y1, x2, y2;
    uint8_t red, green, blue, alpha;
};

struct SmoothTintEntry {
    SysTexture* texture;
    int32_t x1, y1, x2, y2;
    uint8_t red, green, blue, alpha;
};

struct SpriteEntry {
    SysTexture* texture;
    float x1, y1, x2, y2;
    uint8_t red, green, blue, alpha;
    float angle;  // degrees
};

// Bottom and right are exclusive.
struct ClipRect {
    int32_t top, bottom, left, right;
};

constexpr int kBlitQueueSlots = 2000;
constexpr int kScaledQueueSlots = 100;
constexpr int kTintedQueueSlots = 1500;
constexpr int kRotatedQueueSlots = 1000;
constexpr int kSmoothTintedQueueSlots = 150;
constexpr int kOverlayQueueSlots = 20;
constexpr int kTopBlitQueueSlots = 2000;

// Every queue but the scaled one keeps its last slot free.
constexpr int kBlitQueueAccepted = kBlitQueueSlots - 1;
constexpr int kScaledQueueAccepted = kScaledQueueSlots;
constexpr int kTintedQueueAccepted = kTintedQueueSlots - 1;
constexpr int kRotatedQueueAccepted = kRotatedQueueSlots - 1;
constexpr int kSmoothTintedQueueAccepted = kSmoothTintedQueueSlots - 1;
constexpr int kOverlayQueueAccepted = kOverlayQueueSlots - 1;
constexpr int kTopBlitQueueAccepted = kTopBlitQueueSlots - 1;

extern BlitEntry g_blitQueue[kBlitQueueSlots];
extern ScaledEntry g_scaledQueue[kScaledQueueSlots];
extern TintEntry g_tintedQueue[kTintedQueueSlots];
extern SpriteEntry g_rotatedQueue[kRotatedQueueSlots];
extern SmoothTintEntry g_smoothTintedQueue[kSmoothTintedQueueSlots];
extern SpriteEntry g_overlayQueue[kOverlayQueueSlots];
extern BlitEntry g_topBlitQueue[kTopBlitQueueSlots];

extern int g_blitQueueCount;
extern int g_scaledQueueCount;
extern int g_tintedQueueCount;
extern int g_rotatedQueueCount;
extern int g_smoothTintedQueueCount;
extern int g_overlayQueueCount;
extern int g_topBlitQueueCount;

// The area clipped blits are cut to; start-up sets the whole screen.
extern ClipRect g_clipRect;

// Appenders. A blit whose source has no width, starts left of 0 or ends
// right of 2000 is refused.
void QueueBlit(float x, float y, SysTexture* texture, const IntRect* source);
void QueueTopBlit(float x, float y, SysTexture* texture, const IntRect* source);
// Cut to g_clipRect first; nothing when wholly outside it.
void QueueBlitClipped(int x, int y, SysTexture* texture, int srcX, int srcY, int width, int height);
// What a clipped blit of the cell at (x, y) keeps of it, as corners in the
// picture (left, top, right, bottom; right and bottom exclusive), for the
// play field, which remembers what it drew. False, with kept untouched, when
// nothing of the cell lies inside g_clipRect.
bool ClippedCell(int x, int y, const IntRect& cell, int32_t (&kept)[4]);
void QueueTopBlitClipped(int x, int y, SysTexture* texture, int srcX, int srcY, int width, int height);
void QueueScaled(float dstX, float dstY, float dstW, float dstH, SysTexture* texture, float srcX, float srcY,
                 float srcW, float srcH);
void QueueTinted(SysTexture* texture, float x1, float y1, float x2, float y2, uint8_t red, uint8_t green, uint8_t blue,
                 uint8_t alpha);
// The corners are kept as whole pixels.
void QueueSmoothTinted(SysTexture* texture, float x1, float y1, float x2, float y2, uint8_t red, uint8_t green,
                       uint8_t blue, uint8_t alpha);
void QueueRotated(SysTexture* texture, float x1, float y1, float x2, float y2, uint8_t red, uint8_t green, uint8_t blue,
                  uint8_t alpha, float angle);
// Used by the title screen only.
void QueueOverlay(SysTexture* texture, float x1, float y1, float x2, float y2, uint8_t red, uint8_t green, uint8_t blue,
                  uint8_t alpha, float angle);

// Each draws its queue in order and empties it. A tint stays on the picture
// after the flush, so later plain draws of it are tinted the same way until
// some code sets its colour again.
void FlushBlitQueue();
void FlushScaledQueue();
void FlushTintedQueue();
void FlushRotatedQueue();
void FlushSmoothTintedQueue();
void FlushOverlayQueue();
void FlushTopBlitQueue();
// The seven flushes in the standard order, blit queue first, top blits last.
void FlushAllDrawQueues();

// Empties every queue but the smooth tinted one, whose entries wait for its
// own flush.
void ResetDrawQueues();
// The same, keeping the overlay queue too.
void ResetDrawQueuesKeepOverlay();

// Every queued entry of a picture about to be freed lets go of it, so no
// queue draws from freed memory however long it keeps the entry. Start-up
// gives it to the textures as their freed hook (SysSetTextureFreedHook).
void ForgetTextureInQueues(const SysTexture* texture);

void PresentFrame();

// Immediate draws into the back buffer, under everything queued this pass.
// The tint stays on the picture, as with the tinted queues.
void DrawTextureTinted(SysTexture* texture, int x1, int y1, int x2, int y2, uint8_t red, uint8_t green, uint8_t blue,
                       uint8_t alpha, float angle);
void DrawTextureRect(SysTexture* texture, int dstX, int dstY, int dstW, int dstH, int srcX, int srcY, int srcW,
                     int srcH);

// Clears the play field between the two 64-pixel side bars: black, or the
// current step of a running screen flash.
void ClearPlayfield();
