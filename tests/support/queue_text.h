// Reading back what was queued: pictures given fake handles (the queues
// only keep the pointer), and a search for a text in a queue that compares
// the glyph blits with those the same text routine queues on its own.
#pragma once

#include "core/pictures.h"
#include "engine/drawqueues.h"
#include "platform/window.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace fixture {

// A distinct non-null handle per picture; never drawn, only compared.
inline SysTexture* FakeTexture(int n)
{
    static unsigned char bytes[64];
    return reinterpret_cast<SysTexture*>(&bytes[n]);
}

// The pictures the HUD and the messages queue, each with its own handle,
// the queues empty and the clip rectangle the whole screen.
inline void FakeHudPictures()
{
    g_texBigFont = FakeTexture(1);
    g_texSmallFont = FakeTexture(2);
    g_texInterfaceIcons = FakeTexture(3);
    g_texNumbers = FakeTexture(4);
    g_texBonuses = FakeTexture(5);
    g_texHudRankInsignia = FakeTexture(6);
    g_texMeteorMeter = FakeTexture(7);
    g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
    ResetDrawQueues();
}

inline bool SameBlit(const BlitEntry& a, const BlitEntry& b)
{
    return a.srcX1 == b.srcX1 && a.srcY1 == b.srcY1 && a.srcX2 == b.srcX2 && a.srcY2 == b.srcY2 && a.dstX == b.dstX &&
           a.dstY == b.dstY && a.texture == b.texture;
}

inline std::vector<BlitEntry> Queued(bool top)
{
    const BlitEntry* q = top ? g_topBlitQueue : g_blitQueue;
    return std::vector<BlitEntry>(q, q + (top ? g_topBlitQueueCount : g_blitQueueCount));
}

// Whether `draw` queued, in the chosen queue, what it queues on an empty one
// (a text drawn with the routine and arguments given). The queue is kept.
inline bool QueuedAlike(bool top, const std::function<void()>& draw)
{
    const std::vector<BlitEntry> actual = Queued(top);
    const std::vector<BlitEntry> keptBlits = Queued(false), keptTops = Queued(true);
    g_blitQueueCount = 0;
    g_topBlitQueueCount = 0;
    draw();
    const std::vector<BlitEntry> wanted = Queued(top);
    // Back as they were: the expected copy went to the front of the arrays.
    std::copy(keptBlits.begin(), keptBlits.end(), g_blitQueue);
    std::copy(keptTops.begin(), keptTops.end(), g_topBlitQueue);
    g_blitQueueCount = static_cast<int>(keptBlits.size());
    g_topBlitQueueCount = static_cast<int>(keptTops.size());
    if (wanted.empty() || wanted.size() > actual.size()) {
        return false;
    }
    return std::search(actual.begin(), actual.end(), wanted.begin(), wanted.end(), SameBlit) != actual.end();
}

// Number of blits of a picture at a destination row in one queue.
inline int CountAt(bool top, SysTexture* texture, float y)
{
    int n = 0;
    for (const BlitEntry& e : Queued(top)) {
        n += e.texture == texture && e.dstY == y ? 1 : 0;
    }
    return n;
}

}  // namespace fixture
