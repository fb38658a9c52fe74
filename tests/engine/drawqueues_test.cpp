/*
 * Checks the draw queues and the play-field clear against the fixture's recording and pixel reads.
 * Each Queue call appends an entry to its kind's global array and count. Each Flush call draws
 * those entries in order and sets the count back to 0, and FlushAllDrawQueues runs the flushes in
 * a fixed order that decides what ends on top. The tests also pin down clipping against
 * g_clipRect, the filter and colour a flush leaves on a picture, which queues survive a reset, how
 * ClearPlayfield steps the screen flash, and how a released picture drops out of queues and
 * recordings.
 */
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/screenflash.h"

#include "draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using fixture::Pixel;
using fixture::ReadPixel;

// Every test gets a 2 × 2 white picture, empty queues and a clip rectangle covering the whole 800
// × 600 screen. The smooth tinted count is zeroed by hand in SetUp and TearDown because
// ResetDrawQueues leaves that queue as it is.
class Queues : public fixture::DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        white_ = SysLoadTexture("white.tga");
        ASSERT_NE(white_, nullptr);
        ResetDrawQueues();
        g_smoothTintedQueueCount = 0;
        g_clipRect = ClipRect{0, 600, 0, 800};
    }
    void TearDown() override
    {
        ResetDrawQueues();
        g_smoothTintedQueueCount = 0;
        SysReleaseTexture(white_);
        DrawTest::TearDown();
    }
    SysTexture* white_ = nullptr;
};

// Compares a read pixel with a colour, allowing 2 either way per channel, and names the case in
// any failure.
void ExpectRgb(const Pixel& p, int r, int g, int b, const std::string& what)
{
    EXPECT_NEAR(p.r, r, 2) << what;
    EXPECT_NEAR(p.g, g, 2) << what;
    EXPECT_NEAR(p.b, b, 2) << what;
}

TEST_F(Queues, EachQueueAcceptsItsCapacityAndDropsTheRest)
{
    const IntRect src{0, 0, 2, 2};
    struct Case {
        const char* name;
        std::function<void()> append;
        const int* count;
        int accepted;
        void (*flush)();
    };
    SysTexture* t = white_;
    // Each case appends five entries past what its queue is expected to take. The count stops at
    // the accepted number, and the flush draws exactly that many and leaves the count at 0. The
    // clipped blit cases fill the same arrays and counts as the plain blits.
    const Case cases[] = {
        {"blit", [&] { QueueBlit(1, 1, t, &src); }, &g_blitQueueCount, 1999, FlushBlitQueue},
        {"scaled", [&] { QueueScaled(1, 1, 4, 4, t, 0, 0, 2, 2); }, &g_scaledQueueCount, 100, FlushScaledQueue},
        {"tinted", [&] { QueueTinted(t, 1, 1, 3, 3, 255, 255, 255, 255); }, &g_tintedQueueCount, 1499,
         FlushTintedQueue},
        {"rotated", [&] { QueueRotated(t, 1, 1, 3, 3, 255, 255, 255, 255, 45); }, &g_rotatedQueueCount, 999,
         FlushRotatedQueue},
        {"smooth tinted", [&] { QueueSmoothTinted(t, 1, 1, 3, 3, 255, 255, 255, 255); }, &g_smoothTintedQueueCount, 149,
         FlushSmoothTintedQueue},
        {"overlay", [&] { QueueOverlay(t, 1, 1, 3, 3, 255, 255, 255, 255, 0); }, &g_overlayQueueCount, 19,
         FlushOverlayQueue},
        {"top blit", [&] { QueueTopBlit(1, 1, t, &src); }, &g_topBlitQueueCount, 1999, FlushTopBlitQueue},
        {"clipped blit", [&] { QueueBlitClipped(1, 1, t, 0, 0, 2, 2); }, &g_blitQueueCount, 1999, FlushBlitQueue},
        {"clipped top blit", [&] { QueueTopBlitClipped(1, 1, t, 0, 0, 2, 2); }, &g_topBlitQueueCount, 1999,
         FlushTopBlitQueue},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.accepted + 5; ++i) {
            c.append();
        }
        EXPECT_EQ(*c.count, c.accepted) << c.name;
        StartRecording();
        c.flush();
        EXPECT_EQ(Recorded(), c.accepted) << c.name << ": the last accepted entry is drawn";
        EXPECT_EQ(*c.count, 0) << c.name << ": the flush empties the queue";
    }
}

TEST_F(Queues, BlitSourcesOutsideTheSheetAreRefused)
{
    struct Case {
        IntRect src;
        bool queued;
        bool drawn;
    };
    // Sources are corner pairs x1, y1, x2, y2. A zero width, a negative x1 or an x2 of 2001 is
    // refused at the queue, while 2000 is accepted. A zero height is queued but draws nothing, and
    // x1 above x2 is accepted and drawn. Each case flushes, so the next one starts from an empty
    // queue.
    const Case cases[] = {
        {{0, 0, 0, 16}, false, false},  // no width
        {{0, 0, 16, 0}, true, false},   // no height: queued, skipped at the flush
        {{-1, 0, 16, 16}, false, false},   {{0, 0, 2001, 16}, false, false},
        {{1990, 0, 2000, 16}, true, true}, {{16, 0, 0, 16}, true, true},  // right to left: drawn mirrored
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.src.x1) + "," + std::to_string(c.src.y1) + "," +
                                 std::to_string(c.src.x2) + "," + std::to_string(c.src.y2);
        QueueBlit(5, 5, white_, &c.src);
        EXPECT_EQ(g_blitQueueCount, c.queued ? 1 : 0) << what;
        StartRecording();
        FlushBlitQueue();
        EXPECT_EQ(Recorded(), c.drawn ? 1 : 0) << what;
    }
    // A null source is refused outright.
    QueueBlit(5, 5, white_, nullptr);
    EXPECT_EQ(g_blitQueueCount, 0);
}

TEST_F(Queues, ClippedBlitsAreCutToTheClipRectangle)
{
    g_clipRect = ClipRect{50, 550, 100, 700};  // top, bottom, left, right
    struct Case {
        const char* what;
        int x, y, sx, sy, w, h;
        bool queued;
        float wantX, wantY;
        IntRect wantSrc;
    };
    // Whatever lies outside the clip is cut from both the destination and the source. At x 690, a
    // 32-wide blit with source x from 8 would end at 722, so 22 columns go and the source ends at
    // 8 + 32 - 22 = 18. At y 540 the bottom 22 rows go, leaving source y up to 10. A blit that
    // starts on the right or bottom edge, ends exactly on the left or top edge, or reads past x
    // 2000 of the sheet is not queued.
    const Case cases[] = {
        {"inside", 200, 200, 0, 0, 32, 32, true, 200, 200, {0, 0, 32, 32}},
        {"10 pixels left of the edge", 90, 200, 0, 0, 32, 32, true, 100, 200, {10, 0, 32, 32}},
        {"across both side edges", 50, 200, 0, 0, 700, 10, true, 100, 200, {50, 0, 650, 10}},
        {"across the top", 200, 40, 0, 0, 32, 32, true, 200, 50, {0, 10, 32, 32}},
        {"across the bottom", 200, 540, 0, 0, 32, 32, true, 200, 540, {0, 0, 32, 10}},
        {"across the right", 690, 200, 8, 8, 32, 32, true, 690, 200, {8, 8, 18, 40}},
        {"right of the edge", 700, 200, 0, 0, 32, 32, false, 0, 0, {}},
        {"below", 200, 550, 0, 0, 32, 32, false, 0, 0, {}},
        {"ends at the left edge", 68, 200, 0, 0, 32, 32, false, 0, 0, {}},
        {"ends at the top edge", 200, 18, 0, 0, 32, 32, false, 0, 0, {}},
        {"source past the sheet", 200, 200, 1990, 0, 32, 32, false, 0, 0, {}},
    };
    struct Variant {
        const char* name;
        void (*append)(int, int, SysTexture*, int, int, int, int);
        BlitEntry* queue;
        int* count;
    };
    // Both clipped calls must clip the same way, each into its own queue.
    const Variant variants[] = {
        {"QueueBlitClipped", QueueBlitClipped, g_blitQueue, &g_blitQueueCount},
        {"QueueTopBlitClipped", QueueTopBlitClipped, g_topBlitQueue, &g_topBlitQueueCount},
    };
    for (const Variant& v : variants) {
        for (const Case& c : cases) {
            *v.count = 0;
            v.append(c.x, c.y, white_, c.sx, c.sy, c.w, c.h);
            const std::string what = std::string(v.name) + ": " + c.what;
            ASSERT_EQ(*v.count, c.queued ? 1 : 0) << what;
            if (c.queued) {
                const BlitEntry& e = v.queue[0];
                EXPECT_FLOAT_EQ(e.dstX, c.wantX) << what;
                EXPECT_FLOAT_EQ(e.dstY, c.wantY) << what;
                const IntRect got{e.srcX1, e.srcY1, e.srcX2, e.srcY2};
                // memcmp checks all four source corners at once, and the message prints them.
                EXPECT_EQ(std::memcmp(&got, &c.wantSrc, sizeof got), 0)
                    << what << ": got " << got.x1 << "," << got.y1 << "," << got.x2 << "," << got.y2;
            }
        }
    }
}

TEST_F(Queues, FlushOrderDecidesWhatLiesOnTop)
{
    // Appended top queue first; drawn blit queue first.
    const IntRect src{0, 0, 2, 2};
    // Each queue's entry has its own x, ten apart, so the i-th recorded draw at x 10 × i gives the
    // flush order: blit, scaled, tinted, rotated, smooth tinted, overlay, and top blit last.
    QueueTopBlit(60, 0, white_, &src);
    QueueOverlay(white_, 50, 0, 52, 2, 255, 255, 255, 255, 0);
    QueueSmoothTinted(white_, 40, 0, 42, 2, 255, 255, 255, 255);
    QueueRotated(white_, 30, 0, 32, 2, 255, 255, 255, 255, 0);
    QueueTinted(white_, 20, 0, 22, 2, 255, 255, 255, 255);
    QueueScaled(10, 0, 2, 2, white_, 0, 0, 2, 2);
    QueueBlit(0, 0, white_, &src);
    StartRecording();
    FlushAllDrawQueues();
    ASSERT_EQ(Recorded(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(Command(i).dstX1, 10.0f * i) << i;
    }
}

TEST_F(Queues, FlushesSetTheSmoothingTheirKindWants)
{
    const IntRect src{0, 0, 2, 2};
    struct Case {
        const char* name;
        std::function<void()> append;
        void (*flush)();
        int wantFilter;
    };
    SysTexture* t = white_;
    // Expected filter for each kind: linear (1) for blit, rotated, smooth tinted and top blit, and
    // off (0) for scaled, tinted and overlay. Filtering is turned off before each case so only
    // that flush can have set it. It is checked both on the picture and on the recorded draw.
    const Case cases[] = {
        {"blit", [&] { QueueBlit(0, 0, t, &src); }, FlushBlitQueue, 1},
        {"scaled", [&] { QueueScaled(0, 0, 4, 4, t, 0, 0, 2, 2); }, FlushScaledQueue, 0},
        {"tinted", [&] { QueueTinted(t, 0, 0, 4, 4, 255, 255, 255, 255); }, FlushTintedQueue, 0},
        {"rotated", [&] { QueueRotated(t, 0, 0, 4, 4, 255, 255, 255, 255, 10); }, FlushRotatedQueue, 1},
        {"smooth tinted", [&] { QueueSmoothTinted(t, 0, 0, 4, 4, 255, 255, 255, 255); }, FlushSmoothTintedQueue, 1},
        {"overlay", [&] { QueueOverlay(t, 0, 0, 4, 4, 255, 255, 255, 255, 10); }, FlushOverlayQueue, 0},
        {"top blit", [&] { QueueTopBlit(0, 0, t, &src); }, FlushTopBlitQueue, 1},
    };
    for (const Case& c : cases) {
        SysSetTextureFilter(white_, false);
        c.append();
        StartRecording();
        c.flush();
        EXPECT_EQ(white_->linearFilter, c.wantFilter) << c.name;
        EXPECT_EQ(Last().linearFilter, c.wantFilter) << c.name;
    }
    // An angle of 90 queued is recorded as -90.
    QueueRotated(white_, 10, 20, 30, 40, 255, 255, 255, 255, 90);
    StartRecording();
    FlushRotatedQueue();
    EXPECT_FLOAT_EQ(Last().angle, -90.0f) << "the rotated queue turns its entries";
}

TEST_F(Queues, TintStaysOnThePictureAfterTheFlush)
{
    // The screen is black, so each pixel read shows only what the draws left.
    FillScreen(0, 0, 0);
    const IntRect src{0, 0, 2, 2};
    // A red tint sets the picture's colour modulation flag. Plain blits and scaled draws of the
    // same picture flushed later also come out red, so the tint stays with the picture rather than
    // the entry.
    QueueTinted(white_, 100, 100, 102, 102, 255, 0, 0, 255);
    FlushAllDrawQueues();
    ExpectRgb(ReadPixel(100, 100), 255, 0, 0, "tinted red");
    EXPECT_EQ(white_->colourMod, 1);

    // A later plain blit of the same picture is still red.
    QueueBlit(200, 200, white_, &src);
    QueueScaled(300, 300, 4, 4, white_, 0, 0, 2, 2);
    FlushAllDrawQueues();
    ExpectRgb(ReadPixel(200, 200), 255, 0, 0, "blit after the tint");
    ExpectRgb(ReadPixel(301, 301), 255, 0, 0, "scaled after the tint");

    // White at half alpha clears the colour change and draws half-transparent.
    QueueTinted(white_, 400, 400, 402, 402, 255, 255, 255, 128);
    FlushAllDrawQueues();
    EXPECT_EQ(white_->colourMod, 0);
    // Half of 255 over black reads 128.
    ExpectRgb(ReadPixel(400, 400), 128, 128, 128, "half opacity");

    // The immediate tinted draw leaves its tint behind too.
    DrawTextureTinted(white_, 500, 500, 502, 502, 0, 0, 255, 255, 0);
    ExpectRgb(ReadPixel(500, 500), 0, 0, 255, "immediate tint");
    QueueBlit(510, 500, white_, &src);
    FlushAllDrawQueues();
    ExpectRgb(ReadPixel(510, 500), 0, 0, 255, "blit after the immediate tint");
    DrawTextureTinted(nullptr, 0, 0, 2, 2, 255, 255, 255, 255, 0);  // nothing, no crash

    // Setting the colour back to 1, 1, 1, 1 by hand undoes the tint. The 2 × 2 source stretched to
    // 8 × 8 at (600, 500) reaches its far corner at (607, 507).
    SysSetTextureColour(white_, 1, 1, 1, 1);
    DrawTextureRect(white_, 600, 500, 8, 8, 0, 0, 2, 2);
    ExpectRgb(ReadPixel(607, 507), 255, 255, 255, "stretched rectangle");
}

TEST_F(Queues, ResetKeepsTheSmoothTintedQueue)
{
    const IntRect src{0, 0, 2, 2};
    auto fillAll = [&] {
        QueueBlit(0, 0, white_, &src);
        QueueTopBlit(0, 0, white_, &src);
        QueueScaled(0, 0, 2, 2, white_, 0, 0, 2, 2);
        QueueTinted(white_, 0, 0, 2, 2, 255, 255, 255, 255);
        QueueRotated(white_, 0, 0, 2, 2, 255, 255, 255, 255, 0);
        QueueOverlay(white_, 0, 0, 2, 2, 255, 255, 255, 255, 0);
        QueueSmoothTinted(white_, 0, 0, 2, 2, 255, 255, 255, 255);
    };
    // Gives one digit per count, in the order blit, top blit, scaled, tinted, rotated, overlay,
    // smooth tinted. Every count stays below 10 here, so each character stands for one queue.
    auto counts = [] {
        return std::to_string(g_blitQueueCount) + std::to_string(g_topBlitQueueCount) +
               std::to_string(g_scaledQueueCount) + std::to_string(g_tintedQueueCount) +
               std::to_string(g_rotatedQueueCount) + std::to_string(g_overlayQueueCount) +
               std::to_string(g_smoothTintedQueueCount);
    };
    fillAll();
    ResetDrawQueues();
    // ResetDrawQueues empties every queue except the smooth tinted one.
    EXPECT_EQ(counts(), "0000001");
    fillAll();
    ResetDrawQueuesKeepOverlay();
    // The keep-overlay reset also spares the overlay queue, so after a second fill the overlay
    // holds 1 and smooth tinted holds 2.
    EXPECT_EQ(counts(), "0000012");
    StartRecording();
    FlushSmoothTintedQueue();
    EXPECT_EQ(Recorded(), 2) << "the pending smooth tinted entries are drawn at its next flush";
}

TEST_F(Queues, ClearPlayfieldShowsTheFlashBetweenTheSideBars)
{
    // Colour set 2 gets red falling from 1 by a thirtieth per step, green 0.5 and blue 0. The
    // screen is filled blue so untouched pixels show.
    for (int step = 0; step < kFlashSteps; ++step) {
        g_flashRed[2][step] = 1.0f - step / 30.0f;
        g_flashGreen[2][step] = 0.5f;
        g_flashBlue[2][step] = 0.0f;
    }
    FillScreen(0, 0, 1);
    g_screenFlashForProgram.active = 1;
    g_screenFlashForProgram.frame = 0;
    g_screenFlashForProgram.colour = 2;
    StartRecording();
    // With a flash running and the background off, one call draws the current step's colour over x
    // 64 to 736 at full height, leaving the side bars, and moves the flash on a frame. Step 0
    // reads 255, 0.5 × 255 ≈ 128, 0.
    ClearPlayfield();
    ASSERT_EQ(Recorded(), 1);
    EXPECT_FLOAT_EQ(Last().dstX1, 64.0f);
    EXPECT_FLOAT_EQ(Last().dstY1, 0.0f);
    EXPECT_FLOAT_EQ(Last().dstX2, 736.0f);
    EXPECT_FLOAT_EQ(Last().dstY2, 600.0f);
    EXPECT_EQ(g_screenFlashForProgram.frame, 1);
    ExpectRgb(ReadPixel(64, 10), 255, 128, 0, "first flash step");
    ExpectRgb(ReadPixel(735, 599), 255, 128, 0, "to the far corner");
    ExpectRgb(ReadPixel(63, 10), 0, 0, 255, "the left bar is left alone");
    ExpectRgb(ReadPixel(736, 10), 0, 0, 255, "the right bar is left alone");

    // Each remaining step keeps the flash active until the call for the last step, whose recorded
    // red is 1 - 29/30.
    for (int i = 1; i < kFlashSteps; ++i) {
        EXPECT_EQ(g_screenFlashForProgram.active, 1) << "still running before step " << i;
        ClearPlayfield();
    }
    EXPECT_EQ(g_screenFlashForProgram.active, 0) << "the flash ends after step 29";
    EXPECT_NEAR(Last().red, 1.0f - 29 / 30.0f, 1e-5f);

    // With no flash the field is cleared to black.
    ClearPlayfield();
    ExpectRgb(ReadPixel(400, 300), 0, 0, 0, "without a flash the field is black");

    g_screenFlashForProgram.active = 1;
    g_screenFlashForProgram.frame = 0;
    g_screenFlashForProgram.colour = 7;  // no such colour set
    ClearPlayfield();
    // An unknown set ends the flash at once, and the field still clears to black.
    EXPECT_EQ(g_screenFlashForProgram.active, 0);
    ExpectRgb(ReadPixel(400, 300), 0, 0, 0, "an unknown flash just clears");
}

TEST_F(Queues, ClearPlayfieldLeavesTheFieldToTheScrollingBackground)
{
    // With the background on, ClearPlayfield draws nothing and leaves the flash frame alone.
    // backgroundOn is set back at the end because g_settings is shared with later tests.
    FillScreen(0, 0, 1);
    g_settings.backgroundOn = 1;
    g_screenFlashForProgram.active = 1;
    g_screenFlashForProgram.frame = 3;
    g_screenFlashForProgram.colour = 0;
    StartRecording();
    ClearPlayfield();
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(g_screenFlashForProgram.frame, 3) << "the background's own flash runs it";
    ExpectRgb(ReadPixel(400, 300), 0, 0, 255, "nothing is cleared");
    g_settings.backgroundOn = 0;
}

TEST_F(Queues, ReleasedPictureHeldByQueuesAndRecordedListsIsNeverUsedAfterItIsFreed)
{
    // A second white picture, apart from white_, is put in four queues and drawn once directly, so
    // the recording also holds its address.
    SysTexture* doomed = SysLoadTexture("white.tga");
    ASSERT_NE(doomed, nullptr);
    const IntRect src{0, 0, 2, 2};
    QueueBlit(0, 0, doomed, &src);
    QueueTinted(doomed, 0, 0, 2, 2, 255, 255, 255, 255);
    QueueSmoothTinted(doomed, 0, 0, 2, 2, 255, 255, 255, 255);
    QueueOverlay(doomed, 0, 0, 2, 2, 255, 255, 255, 255, 0);
    StartRecording();
    SysBlit(doomed, 0, 0, 2, 2, 0, 0, false, false);
    ASSERT_EQ(Recorded(), 1);

    SysReleaseTexture(doomed);
    // Released but not yet freed: the queues skip it.
    FlushBlitQueue();
    EXPECT_EQ(Recorded(), 1) << "a released picture draws nothing";

    // Three frames later the next release frees it; the smooth tinted queue,
    // which outlives resets, and the recorded list still hold its address.
    ResetDrawQueues();
    QueueTinted(doomed, 0, 0, 2, 2, 255, 255, 255, 255);  // a stale pointer queued after the release
    g_frameCounter += 3;
    SysTexture* other = SysLoadTexture("white.tga");
    SysReleaseTexture(other);
    // Each queue slot and recorded command that held the freed picture now reads null, including
    // the tinted entry queued after the release.
    EXPECT_EQ(g_smoothTintedQueue[0].texture, nullptr);
    EXPECT_EQ(g_tintedQueue[0].texture, nullptr);
    EXPECT_EQ(Command(0).texture, nullptr);

    // Drawing everything that is left touches no freed memory (AddressSanitizer watches).
    FlushAllDrawQueues();
    // The count stays at the one earlier draw, so none of the nulled entries drew anything.
    EXPECT_EQ(Recorded(), 1);
}

}  // namespace
