/*
 * Tests how draw commands are recorded into two alternating lists, how each command of the current
 * frame is paired with one from the previous frame, how a paired command is interpolated, the
 * spatial hash that finds candidates, and how the lists grow. The DrawLists tests follow one
 * order: record the previous frame, SysSwapDrawLists, record the current frame,
 * SysMatchDrawCommands, then read match and sameSource. The InBetweenFrames tests run a real
 * window on a fake clock. A hook reads the rendered pixels of every in-between frame, and each
 * reading is tagged with the number of the flip that produced it.
 */
#include "platform/drawcommands.h"

#include "platform/clock.h"
#include "platform/sdl_handles.h"
#include "platform/texture.h"
#include "platform/window.h"

#include "draw_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Recording, matching and moving, without a window.

struct Place {
    // Corners of a rectangle, used both for a destination quad and a source region; x2 and y2 are
    // the far corner, not a width and height.
    float x1, y1, x2, y2;
};

// Everything Add copies into a DC_SPRITE command, in the order the case tables list it: texture,
// destination, source, blend, flip, angle.
struct Sprite {
    SysTexture* texture;
    Place dst;
    Place src;
    uint32_t blend;
    int flip;
    float angle;
};

// Each test starts with recording on and both lists empty. Only the counts are reset, so memory
// kept from earlier tests stays allocated.
class DrawLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SysNewDrawCommand returns null while this is 0, as the growth test shows, and Add
        // dereferences its result unchecked.
        g_recordDrawCommands = 1;
        g_drawLists[0].count = 0;
        g_drawLists[1].count = 0;
    }
    void TearDown() override
    {
        g_recordDrawCommands = 0;
        // Removes any failing allocator a test installed, so later tests can grow their lists
        // again.
        SysSetDrawListReallocForTesting(nullptr);
    }

    // Appends a sprite to the current list. The centre is relative to the quad's own corner: for
    // the 32 px wide kHere it is (16, 16). The colour is opaque white, so tests that set a
    // different colour can tell whose colour survived.
    static DrawCommand* Add(const Sprite& s)
    {
        DrawCommand* c = SysNewDrawCommand(DC_SPRITE);
        c->texture = s.texture;
        c->blendMode = s.blend;
        c->flip = s.flip;
        c->dstX1 = s.dst.x1;
        c->dstY1 = s.dst.y1;
        c->dstX2 = s.dst.x2;
        c->dstY2 = s.dst.y2;
        c->srcX1 = s.src.x1;
        c->srcY1 = s.src.y1;
        c->srcX2 = s.src.x2;
        c->srcY2 = s.src.y2;
        c->angle = s.angle;
        c->centreX = (s.dst.x2 - s.dst.x1) * 0.5f;
        c->centreY = (s.dst.y2 - s.dst.y1) * 0.5f;
        SysSetDrawCommandColour(c, 1, 1, 1, 1);
        return c;
    }
    // Appends a textureless command of any kind. Only the kind, blend and corners are set, which
    // is all the matching tests vary.
    static DrawCommand* AddPrimitive(int kind, Place at, uint32_t blend)
    {
        DrawCommand* c = SysNewDrawCommand(kind);
        c->blendMode = blend;
        c->dstX1 = at.x1;
        c->dstY1 = at.y1;
        c->dstX2 = at.x2;
        c->dstY2 = at.y2;
        return c;
    }
    // The two lists alternate; g_drawListIndex picks the current one and xor 1 the other.
    static const DrawList& Current() { return g_drawLists[g_drawListIndex]; }
    static const DrawList& Previous() { return g_drawLists[g_drawListIndex ^ 1]; }

    // Never loaded; they only give two distinct texture addresses, so "another picture" differs by
    // pointer alone.
    SysTexture sheet_{};
    SysTexture other_{};
};

// Two neighbouring 32 x 32 cells of one sheet, standing for animation frames, and a 32 x 32 quad
// at (100, 100) to draw them at.
constexpr Place kFrame0{0, 0, 32, 32};
constexpr Place kFrame1{32, 0, 64, 32};
constexpr Place kHere{100, 100, 132, 132};

// Shifts both corners, so the size is kept.
Place Moved(Place p, float dx, float dy) { return {p.x1 + dx, p.y1 + dy, p.x2 + dx, p.y2 + dy}; }

TEST_F(DrawLists, MatchingPairsTheSameObjectAcrossFrames)
{
    // The cases pin the distance limits between known points. With the same source, 32 px still
    // matches and 40 px does not. With a new animation frame, 10 px matches and 30 px does not. A
    // different blend, flip or texture never matches, however close.
    constexpr uint32_t kBlend = SDL_BLENDMODE_BLEND;
    constexpr uint32_t kAdd = SDL_BLENDMODE_ADD;
    struct Case {
        const char* what;
        std::vector<Sprite> previous;
        std::vector<Sprite> current;
        // Index into the previous list, -1 when nothing was paired.
        std::vector<int> match;       // per current command
        // 1 when the paired command shows the same source region; only read for matched commands.
        std::vector<int> sameSource;  // per matched command
    };
    SysTexture* a = &sheet_;
    SysTexture* b = &other_;
    const std::vector<Case> cases = {
        {"standing still", {{a, kHere, kFrame0, kBlend, 0, 0}}, {{a, kHere, kFrame0, kBlend, 0, 0}}, {0}, {1}},
        {"moved 40 px is another object",
         {{a, kHere, kFrame0, kBlend, 0, 0}},
         {{a, Moved(kHere, 40, 0), kFrame0, kBlend, 0, 0}},
         {-1},
         {0}},
        {"moved 32 px is still the same one",
         {{a, kHere, kFrame0, kBlend, 0, 0}},
         {{a, Moved(kHere, 32, 0), kFrame0, kBlend, 0, 0}},
         {0},
         {1}},
        {"moved 10 px with a new animation frame",
         {{a, kHere, kFrame0, kBlend, 0, 0}},
         {{a, Moved(kHere, 10, 0), kFrame1, kBlend, 0, 0}},
         {0},
         {0}},
        {"moved 30 px with a new animation frame is too far",
         {{a, kHere, kFrame0, kBlend, 0, 0}},
         {{a, Moved(kHere, 30, 0), kFrame1, kBlend, 0, 0}},
         {-1},
         {0}},
        {"another blend", {{a, kHere, kFrame0, kAdd, 0, 0}}, {{a, kHere, kFrame0, kBlend, 0, 0}}, {-1}, {0}},
        {"another flip",
         {{a, kHere, kFrame0, kBlend, SDL_FLIP_HORIZONTAL, 0}},
         {{a, kHere, kFrame0, kBlend, 0, 0}},
         {-1},
         {0}},
        {"another picture", {{b, kHere, kFrame0, kBlend, 0, 0}}, {{a, kHere, kFrame0, kBlend, 0, 0}}, {-1}, {0}},
        {"the nearer of two wins",
         {{a, Moved(kHere, 9, 0), kFrame0, kBlend, 0, 0}, {a, Moved(kHere, 3, 0), kFrame0, kBlend, 0, 0}},
         {{a, kHere, kFrame0, kBlend, 0, 0}},
         {1},
         {1}},
        // Equal distances keep the first candidate walked: rows from the top,
        // and within one bucket the later command (its chain lists it first).
        {"a tie across rows keeps the upper row",
         {{a, Moved(kHere, 0, 21), kFrame0, kBlend, 0, 0}, {a, Moved(kHere, 0, -21), kFrame0, kBlend, 0, 0}},
         {{a, kHere, kFrame0, kBlend, 0, 0}},
         {1},
         {1}},
        {"a tie in one cell keeps the first of its chain",
         {{a, Moved(kHere, -5, 0), kFrame0, kBlend, 0, 0}, {a, Moved(kHere, 5, 0), kFrame0, kBlend, 0, 0}},
         {{a, kHere, kFrame0, kBlend, 0, 0}},
         {1},
         {1}},
        {"one previous command matched twice",
         {{a, kHere, kFrame0, kBlend, 0, 0}},
         {{a, Moved(kHere, -6, 0), kFrame0, kBlend, 0, 0}, {a, Moved(kHere, 6, 0), kFrame0, kBlend, 0, 0}},
         {0, 0},
         {1, 1}},
        {"nothing before", {}, {{a, kHere, kFrame0, kBlend, 0, 0}}, {-1}, {0}},
    };
    // Clearing the current list first keeps each case apart. After the swap the new current list
    // starts empty, so only this case's commands are compared.
    for (const Case& c : cases) {
        g_drawLists[g_drawListIndex].count = 0;
        for (const Sprite& s : c.previous) {
            Add(s);
        }
        SysSwapDrawLists();
        for (const Sprite& s : c.current) {
            Add(s);
        }
        // Matching has to run after the swap and after the whole current frame is recorded,
        // because it reads both lists.
        SysMatchDrawCommands();
        ASSERT_EQ(Current().count, static_cast<int>(c.match.size())) << c.what;
        for (int i = 0; i < Current().count; ++i) {
            EXPECT_EQ(Current().items[i].match, c.match[static_cast<size_t>(i)]) << c.what << " #" << i;
            // sameSource is left unchecked for unmatched commands; the cases say nothing about it
            // there.
            if (c.match[static_cast<size_t>(i)] >= 0) {
                EXPECT_EQ(Current().items[i].sameSource, c.sameSource[static_cast<size_t>(i)]) << c.what << " #" << i;
            }
        }
    }
}

// Primitives pair on kind, blend and place. The first rect differs only in blend, so it gets -1.
// The full-screen clear pairs with previous #0. The point at (305, 298) pairs with the point at
// (300, 300), index 2, although its second corner is 0, 0, so a point's place comes from its first
// corner. A rect on the line's corners gets -1 because the kinds differ.
TEST_F(DrawLists, PrimitivesPairByKindBlendAndPlace)
{
    AddPrimitive(DC_RECT, {0, 0, 800, 600}, SDL_BLENDMODE_NONE);
    AddPrimitive(DC_RECT, {10, 10, 50, 50}, SDL_BLENDMODE_BLEND);
    AddPrimitive(DC_POINT, {300, 300, 300, 300}, SDL_BLENDMODE_NONE);
    AddPrimitive(DC_LINE, {400, 100, 420, 100}, SDL_BLENDMODE_NONE);
    SysSwapDrawLists();
    AddPrimitive(DC_RECT, {10, 10, 50, 50}, SDL_BLENDMODE_NONE);      // same place, other blend
    AddPrimitive(DC_RECT, {0, 0, 800, 600}, SDL_BLENDMODE_NONE);      // the clear
    AddPrimitive(DC_POINT, {305, 298, 0, 0}, SDL_BLENDMODE_NONE);     // a point's second corner is not its own
    AddPrimitive(DC_RECT, {400, 100, 420, 100}, SDL_BLENDMODE_NONE);  // a line's place, but a rectangle
    SysMatchDrawCommands();
    EXPECT_EQ(Current().items[0].match, -1);
    EXPECT_EQ(Current().items[1].match, 0);
    EXPECT_EQ(Current().items[2].match, 2);
    EXPECT_EQ(Current().items[3].match, -1);
}

TEST_F(DrawLists, LerpMovesFromThePreviousPlaceToTheCurrentOne)
{
    // t runs from the previous frame (0) to the current one (1); sameSource is set by hand, since
    // no matching step runs here.
    struct Case {
        const char* what;
        Sprite previous, current;
        uint8_t sameSource;
        float t;
        Place dst, src;
        float angle;
    };
    SysTexture* a = &sheet_;
    // The "new frame" case shows an unchanged source is not required for sliding. The previous
    // centre is (116, 116) and the current one (130, 120); half way gives (123, 118). The current
    // 40 x 40 size placed around it gives (103, 98)-(143, 138), and the source stays kFrame1. The
    // angle cases take the short way round without wrapping the result. They fit moving the
    // previous angle by a whole turn to within half a turn of the current one: 350 becomes -10,
    // and a quarter of the way from -10 to 10 is -5.
    const Case cases[] = {
        {"t 0 is the previous frame",
         {a, kHere, kFrame0, 0, 0, 0},
         {a, Moved(kHere, 20, 8), kFrame0, 0, 0, 0},
         1,
         0.0f,
         kHere,
         kFrame0,
         0},
        {"t 1 is this frame",
         {a, kHere, kFrame0, 0, 0, 0},
         {a, Moved(kHere, 20, 8), kFrame0, 0, 0, 0},
         1,
         1.0f,
         Moved(kHere, 20, 8),
         kFrame0,
         0},
        {"half way",
         {a, kHere, kFrame0, 0, 0, 0},
         {a, Moved(kHere, 20, 8), kFrame0, 0, 0, 0},
         1,
         0.5f,
         Moved(kHere, 10, 4),
         kFrame0,
         0},
        {"a growing sprite stretches its corners",
         {a, kHere, {0, 0, 16, 16}, 0, 0, 0},
         {a, {100, 100, 164, 164}, {0, 0, 16, 16}, 0, 0, 0},
         1,
         0.25f,
         {100, 100, 140, 140},
         {0, 0, 16, 16},
         0},
        {"a new frame keeps its picture and size and slides",
         {a, kHere, kFrame0, 0, 0, 0},
         {a, {110, 100, 150, 140}, kFrame1, 0, 0, 0},
         0,
         0.5f,
         {103, 98, 143, 138},
         kFrame1,
         0},
        {"350 to 10 degrees half way is 0",
         {a, kHere, kFrame0, 0, 0, 350},
         {a, kHere, kFrame0, 0, 0, 10},
         1,
         0.5f,
         kHere,
         kFrame0,
         0},
        {"350 to 10 degrees a quarter on is 355",
         {a, kHere, kFrame0, 0, 0, 350},
         {a, kHere, kFrame0, 0, 0, 10},
         1,
         0.25f,
         kHere,
         kFrame0,
         -5},
        {"10 to 350 degrees goes back through 0",
         {a, kHere, kFrame0, 0, 0, 10},
         {a, kHere, kFrame0, 0, 0, 350},
         1,
         0.5f,
         kHere,
         kFrame0,
         360},
        {"a plain turn", {a, kHere, kFrame0, 0, 0, 0}, {a, kHere, kFrame0, 0, 0, 90}, 1, 0.5f, kHere, kFrame0, 45},
    };
    for (const Case& c : cases) {
        g_drawLists[g_drawListIndex].count = 0;
        // Both commands are copied out of the list, so the interpolation writes only into the
        // copy.
        const DrawCommand previous = *Add(c.previous);
        DrawCommand copy = *Add(c.current);
        copy.sameSource = c.sameSource;
        // A colour different from the recorded white: if it survives, the colour is taken from the
        // current frame and not blended.
        copy.red = 0.25f;
        SysLerpDrawCommand(&copy, previous, c.t);
        EXPECT_FLOAT_EQ(copy.dstX1, c.dst.x1) << c.what;
        EXPECT_FLOAT_EQ(copy.dstY1, c.dst.y1) << c.what;
        EXPECT_FLOAT_EQ(copy.dstX2, c.dst.x2) << c.what;
        EXPECT_FLOAT_EQ(copy.dstY2, c.dst.y2) << c.what;
        EXPECT_FLOAT_EQ(copy.srcX1, c.src.x1) << c.what;
        EXPECT_FLOAT_EQ(copy.srcX2, c.src.x2) << c.what;
        EXPECT_NEAR(copy.angle, c.angle, 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(copy.red, 0.25f) << c.what << ": the colour is this frame's";
    }
}

// Cells are 32 units wide and floored, so -0.5 is cell -1 and -32.1 is -2. They clamp at ±31250,
// which is 1e6 / 32, so 5e6, -3e38 and infinity all land on the clamp. NaN becomes cell 0.
TEST_F(DrawLists, HashCellsFloorClampAndSurviveNaN)
{
    struct Cell {
        float v;
        int cell;
    };
    const Cell cells[] = {
        {0.0f, 0},          {31.9f, 0},        {32.0f, 1},      {32.1f, 1},      {-0.5f, -1},
        {-32.0f, -1},       {-32.1f, -2},      {1.0e6f, 31250}, {5.0e6f, 31250}, {-1.0e6f, -31250},
        {-3.0e38f, -31250}, {INFINITY, 31250}, {NAN, 0},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(SysDrawHashCell(c.v), c.cell) << c.v;
    }
    // Neighbouring cells land in different buckets; a far coordinate is one
    // more bucket, reached without overflowing the products.
    EXPECT_NE(SysDrawHashBucket(31.9f, 10.0f), SysDrawHashBucket(32.1f, 10.0f));
    EXPECT_NE(SysDrawHashBucket(0.5f, 10.0f), SysDrawHashBucket(-0.5f, 10.0f));
    // The expected values are computed in the test: cell (1, 0) maps to 73856093 & 4095, and the
    // far corner cell (31250, 31250) to 420, with no overflow in between.
    EXPECT_EQ(SysDrawHashBucketOfCell(1, 0), 73856093 & 4095);
    EXPECT_EQ(SysDrawHashBucketOfCell(31250, 31250), 420);
    // Coordinates beyond the clamp share the clamp's bucket, so very distant commands can still
    // meet each other.
    EXPECT_EQ(SysDrawHashBucket(1.0e6f, 1.0e6f), SysDrawHashBucket(9.0e9f, 2.0e7f));
    EXPECT_EQ(SysDrawHashBucket(NAN, NAN), SysDrawHashBucket(0.0f, 0.0f));
    // Negative and clamped cells, mixed in sign, always give an index inside the bucket table.
    for (int cx : {-31250, -1, 0, 1, 31250}) {
        const int bucket = SysDrawHashBucketOfCell(cx, -cx);
        EXPECT_GE(bucket, 0);
        EXPECT_LT(bucket, kDrawHashBuckets);
    }

    // Commands at the clamp and at NaN are matched like any others.
    AddPrimitive(DC_POINT, {NAN, 5, NAN, 5}, SDL_BLENDMODE_NONE);
    // Both points sit beyond the clamp, and they still pair with each other at index 1.
    AddPrimitive(DC_POINT, {-2.0e6f, 2.0e6f, 0, 0}, SDL_BLENDMODE_NONE);
    SysSwapDrawLists();
    AddPrimitive(DC_POINT, {0, 5, 0, 5}, SDL_BLENDMODE_NONE);
    AddPrimitive(DC_POINT, {-2.0e6f, 2.0e6f, 0, 0}, SDL_BLENDMODE_NONE);
    SysMatchDrawCommands();
    EXPECT_EQ(Current().items[0].match, -1) << "a NaN is no distance";
    EXPECT_EQ(Current().items[1].match, 1);
}

// Counts allocator calls across a test. FailingRealloc passes only the first call through to
// std::realloc and returns null from every later one, which lets a test allow exactly one
// successful allocation.
int s_reallocCalls = 0;
void* FailingRealloc(void* block, size_t bytes)
{
    ++s_reallocCalls;
    return s_reallocCalls > 1 ? nullptr : std::realloc(block, bytes);
}

// A list starts with room for 1024 commands and doubles only when a command would not fit. The
// 1025th command grows it to 2048, keeps the commands already recorded, and starts unpaired with
// an empty hash chain (-1).
TEST_F(DrawLists, ListsGrowOnlyWhenFullAndStopRecordingWhenTheyCannot)
{
    DrawList& list = g_drawLists[g_drawListIndex];
    for (int i = 0; i < 1024; ++i) {
        AddPrimitive(DC_POINT, {static_cast<float>(i), 0, 0, 0}, SDL_BLENDMODE_NONE);
    }
    EXPECT_EQ(list.capacity, 1024);
    DrawCommand* grown = AddPrimitive(DC_POINT, {1024, 0, 0, 0}, SDL_BLENDMODE_NONE);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(list.capacity, 2048);
    EXPECT_EQ(list.count, 1025);
    EXPECT_FLOAT_EQ(list.items[1000].dstX1, 1000.0f) << "growing keeps what was recorded";
    EXPECT_EQ(grown->match, -1);
    EXPECT_EQ(grown->hashNext, -1);

    // Emptied lists keep their memory: the next frames allocate nothing.
    const DrawCommand* items = list.items;
    SysSwapDrawLists();
    SysSwapDrawLists();
    EXPECT_EQ(list.count, 0);
    for (int i = 0; i < 2048; ++i) {
        AddPrimitive(DC_POINT, {0, 0, 0, 0}, SDL_BLENDMODE_NONE);
    }
    EXPECT_EQ(list.items, items);

    // The other list cannot grow past its first block.
    SysSwapDrawLists();
    s_reallocCalls = 0;
    SysSetDrawListReallocForTesting(FailingRealloc);
    DrawList& other = g_drawLists[g_drawListIndex];
    for (int i = 0; i < 1024; ++i) {
        ASSERT_NE(SysNewDrawCommand(DC_RECT), nullptr);
    }
    EXPECT_EQ(SysNewDrawCommand(DC_RECT), nullptr);
    EXPECT_EQ(g_recordDrawCommands, 0) << "the rest of the frame is not recorded";
    EXPECT_EQ(other.count, 1024);
    EXPECT_EQ(other.capacity, 1024);
    EXPECT_EQ(SysNewDrawCommand(DC_RECT), nullptr);
    EXPECT_EQ(s_reallocCalls, 2) << "nothing is tried while recording is off";
}

// ---------------------------------------------------------------------------
// In-between frames on a real window, on a clock of the test's own.

uint64_t s_now = 0;
// The fake clock moves only when the code under test delays or a test adds simulated work to
// s_now.
uint64_t FakeNow() { return s_now; }
void FakeDelay(uint64_t ns) { s_now += ns; }

struct InBetween {
    float t;
    int flip;
    int left;  // first lit pixel of the sprite's row, -1 none
};
// Every in-between frame observed, tagged with s_flip, the number of Frame calls made so far.
std::vector<InBetween> s_frames;
int s_flip = 0;

// A row through the 10 px block drawn at y 200.
constexpr int kRow = 205;

// The window's pixels as they are about to be presented.
void WatchInBetween(float t)
{
    // Reads the row, then scans it for the first pixel bright in all three channels; the scan
    // stops as soon as one is found. A failed readback leaves left at -1.
    const SDL_Rect row{0, kRow, 800, 1};
    SDL_Surface* s = SDL_RenderReadPixels(g_renderer, &row);
    int left = -1;
    if (s) {
        for (int x = 0; x < 800 && left < 0; ++x) {
            Uint8 r, g, b, a;
            SDL_ReadSurfacePixel(s, x, 0, &r, &g, &b, &a);
            left = (r > 128 && g > 128 && b > 128) ? x : -1;
        }
        SDL_DestroySurface(s);
    }
    s_frames.push_back({t, s_flip, left});
}

class InBetweenFrames : public fixture::DrawTest {
protected:
    fixture::PackBuilder Pictures() override
    {
        fixture::PackBuilder pack = DrawTest::Pictures();
        // A solid white 10 x 10 block for the moving sprite.
        pack.Add("block.tga", fixture::Tga(10, 10, fixture::Solid(10, 10, {255, 255, 255, 255})));
        // Black on the left half, white on the right; wide, so that the part
        // of it on the screen spans many of its pixels.
        std::vector<fixture::Rgba> split(2000 * 10);
        // Each row of 2000 pixels is black in columns 0-999 and white in 1000-1999, so the
        // black-to-white edge marks the picture's middle.
        for (size_t i = 0; i < split.size(); ++i) {
            split[i] = i % 2000 >= 1000 ? fixture::Rgba{255, 255, 255, 255} : fixture::Rgba{0, 0, 0, 255};
        }
        pack.Add("split.tga", fixture::Tga(2000, 10, split));
        return pack;
    }
    void SetUp() override
    {
        // The fake clock and the timing settings are installed before the base SetUp, starting at
        // a nonzero time. Mode 1 turns in-between frames on; the off-mode test uses 2.
        s_now = 5000000000ULL;
        SysSetClockForTesting(FakeNow, FakeDelay);
        SysSetVSync(false);
        SysSetFrameRate(60);
        SysSetInterpolationMode(1);
        DrawTest::SetUp();
        // Recording stays off until a flip turns it on, as the first test checks.
        g_recordDrawCommands = 0;  // the flip decides it
        // Starting both timestamps at now makes the first frame's elapsed time zero.
        g_lastFlipNs = g_logicFrameStartNs = s_now;
        block_ = SysLoadTexture("block.tga");
        ASSERT_NE(block_, nullptr);
        s_frames.clear();
        s_flip = 0;
        SysSetInBetweenFrameHook(WatchInBetween);
    }
    void TearDown() override
    {
        SysSetInBetweenFrameHook(nullptr);
        SysSetDisplayRefreshForTesting(0);
        SysReleaseTexture(block_);
        DrawTest::TearDown();
        SysSetClockForTesting(nullptr, nullptr);
        SysSetInterpolationMode(0);
        SysSetVSync(true);
    }
    // One logic frame: a black screen with the block at x, then the flip.
    void Frame(float x, uint64_t workNs = 0)
    {
        SysSetClearColour(0, 0, 0, 1);
        SysSetWorldView(0, 0, 0, 1, true);
        SysBlitF(block_, 0, 0, 10, 10, x, 200, false, false);
        s_now += workNs;
        ++s_flip;
        SysFlip();
    }
    std::vector<InBetween> FramesOf(int flip) const
    {
        std::vector<InBetween> out;
        for (const InBetween& f : s_frames) {
            if (f.flip == flip) {
                out.push_back(f);
            }
        }
        return out;
    }
    SysTexture* block_ = nullptr;
};

TEST_F(InBetweenFrames, HalfWayBetweenTwoFramesTheSpriteIsHalfWayAlong)
{
    // 125 Hz is an 8 ms period. Against the 16 ms logic frame this gives two in-between frames per
    // flip, at t 0 and t 0.5.
    SysSetDisplayRefreshForTesting(125.0f);  // 8 ms: t 0 and 0.5 each logic frame
    SysFlip();                               // recording starts
    EXPECT_EQ(g_recordDrawCommands, 1);
    EXPECT_TRUE(s_frames.empty()) << "nothing was recorded yet: the plain picture";
    Frame(100);
    for (const InBetween& f : FramesOf(1)) {
        EXPECT_EQ(f.left, 100) << "no earlier frame: the sprite stays where it is drawn (t " << f.t << ")";
    }
    Frame(120);
    const std::vector<InBetween> frames = FramesOf(2);
    bool halfWay = false;
    for (const InBetween& f : frames) {
        // The block moves from 100 to 120, so its left edge is 100 + 20t; at t 0.5 that is 110.
        EXPECT_EQ(f.left, static_cast<int>(std::lround(100.0f + 20.0f * f.t))) << "t " << f.t;
        halfWay = halfWay || f.t == 0.5f;
    }
    EXPECT_TRUE(halfWay);
    // The back buffer, where screenshots and tests read, holds the plain frame.
    EXPECT_EQ(SDL_GetRenderTarget(g_renderer), g_backBuffer);
    EXPECT_EQ(fixture::ReadPixel(120, kRow).r, 255);
    EXPECT_EQ(fixture::ReadPixel(110, kRow).r, 0);
}

TEST_F(InBetweenFrames, AnOversizedZoomIsRecordedWholeAndBlendsBetweenItsFrames)
{
    // "split.tga": the edge between its halves shows where the picture's
    // middle lies, far larger than the screen.
    SysTexture* split = SysLoadTexture("split.tga");
    ASSERT_NE(split, nullptr);
    SysSetDisplayRefreshForTesting(125.0f);  // t 0 and 0.5 each logic frame
    SysFlip();
    // One logic frame: the picture zoomed to `width` from x -1700.
    const auto zoom = [&](float width) {
        SysSetClearColour(0, 0, 0, 1);
        SysSetWorldView(0, 0, 0, 1, true);
        SysFRect dst{-1700.0f, 200.0f, width, 10.0f};
        SysDrawTexture(split, 0, 0, 2000, 10, &dst, 0.0f, width / 2, 5.0f, false, false, 1.0f);
        // The & 1 picks the same list as the current index does.
        const DrawList& list = g_drawLists[g_drawListIndex & 1];
        ASSERT_GE(list.count, 1);
        const DrawCommand& c = list.items[list.count - 1];
        EXPECT_FLOAT_EQ(c.dstX1, -1700.0f) << "the caller's quad is recorded, not the part on the screen";
        EXPECT_FLOAT_EQ(c.dstX2, -1700.0f + width);
        EXPECT_FLOAT_EQ(c.srcX1, 0.0f);
        EXPECT_FLOAT_EQ(c.srcX2, 2000.0f);
        ++s_flip;
        SysFlip();
    };
    zoom(4000.0f);  // the middle at x 300
    zoom(4030.0f);  // the middle at x 315
    // The plain frame is cut and drawn right.
    EXPECT_EQ(fixture::ReadPixel(312, kRow).r, 0);
    EXPECT_EQ(fixture::ReadPixel(318, kRow).r, 255);
    const std::vector<InBetween> frames = FramesOf(2);
    ASSERT_FALSE(frames.empty());
    bool halfWay = false;
    for (const InBetween& f : frames) {
        // Within the rounding of the picture's pixels on the screen; showing
        // the later frame's zoom would put the edge at 315.
        EXPECT_NEAR(f.left, 300.0f + 15.0f * f.t, 3.0f) << "the zoom blends between the frames (t " << f.t << ")";
        halfWay = halfWay || f.t == 0.5f;
    }
    EXPECT_TRUE(halfWay);
    SysReleaseTexture(split);
}

// The second frame's block is released before its flip. Its in-between frames then show no lit
// pixel at all, neither at the old place nor at the new one.
TEST_F(InBetweenFrames, ATextureReleasedMeanwhileDrawsNothing)
{
    SysSetDisplayRefreshForTesting(125.0f);
    SysFlip();
    Frame(100);
    SysSetClearColour(0, 0, 0, 1);
    SysSetWorldView(0, 0, 0, 1, true);
    SysBlitF(block_, 0, 0, 10, 10, 110, 200, false, false);
    SysReleaseTexture(block_);
    block_ = nullptr;
    ++s_flip;
    SysFlip();
    const std::vector<InBetween> frames = FramesOf(2);
    ASSERT_FALSE(frames.empty());
    for (const InBetween& f : frames) {
        EXPECT_EQ(f.left, -1) << "t " << f.t;
    }
}

// With lists swapped and matched by hand, composing into an empty box must leave the whole window
// black, whether the box is zero-sized, a fraction of a pixel wide, or NaN. The window is cleared
// to white before each try, so any stale white would show.
TEST_F(InBetweenFrames, AnEmptyLetterboxGivesBlack)
{
    SysSetDisplayRefreshForTesting(125.0f);
    SysFlip();
    SysSetClearColour(1, 1, 1, 1);
    SysSetWorldView(0, 0, 0, 1, true);
    SysSwapDrawLists();
    SysSetWorldView(0, 0, 0, 1, true);
    SysMatchDrawCommands();
    for (SysFRect box : {SysFRect{0, 0, 0, 0}, SysFRect{400, 300, 0.4f, 600}, SysFRect{0, 0, NAN, NAN}}) {
        SDL_SetRenderTarget(g_renderer, nullptr);
        SDL_SetRenderDrawColor(g_renderer, 255, 255, 255, 255);
        SDL_RenderClear(g_renderer);
        SysComposeInterpolatedFrame(box, 0.5f);
        EXPECT_EQ(fixture::ReadPixel(400, 300).r, 0) << box.w << " x " << box.h;
        EXPECT_EQ(fixture::ReadPixel(10, 10).r, 0) << box.w << " x " << box.h;
    }
    // A real box shows the white clear again.
    SysComposeInterpolatedFrame(SysFRect{0, 0, 800, 600}, 0.5f);
    EXPECT_EQ(fixture::ReadPixel(400, 300).r, 255);
    SDL_SetRenderTarget(g_renderer, g_backBuffer);
}

// At 144 Hz, about 6.9 ms a period, each 16 ms logic frame gets two or three in-between frames,
// each with its own t and position. Frame k draws the block at 100 + 20(k-1), so its in-between
// frames run from the previous x at t 0 to this x at t 1. Work varies from 0 to 3 ms, yet logic
// frames must start exactly 16 ms apart.
TEST_F(InBetweenFrames, AFastDisplayShowsSeveralBlendedFramesWhileTheLogicKeepsItsPace)
{
    SysSetDisplayRefreshForTesting(144.0f);
    SysFlip();
    Frame(100, 3000000);
    uint64_t start = g_logicFrameStartNs;
    // Vsync wished for changes nothing while the renderer does not really
    // sync (as when it refused the wish): the frames are still scheduled on
    // the display's refresh.
    ASSERT_FALSE(SysVSyncActive());
    for (bool vsyncWish : {false, true}) {
        // Set directly: the wish is recorded while the renderer is not really syncing.
        g_vsyncOn = vsyncWish ? 1 : 0;
        const int first = s_flip + 1;
        for (int k = first; k < first + 12; ++k) {
            Frame(100.0f + 20.0f * static_cast<float>(k - 1), static_cast<uint64_t>(k % 4) * 1000000ULL);
            const std::string what = "logic frame " + std::to_string(k) + (vsyncWish ? " (vsync wished)" : "");
            EXPECT_EQ(g_logicFrameStartNs - start, 16000000ULL) << what;
            start = g_logicFrameStartNs;

            const std::vector<InBetween> frames = FramesOf(s_flip);
            EXPECT_GE(frames.size(), 2u) << what;
            EXPECT_LE(frames.size(), 3u) << what;
            std::set<float> ts;
            std::set<int> lefts;
            for (const InBetween& f : frames) {
                ts.insert(f.t);
                lefts.insert(f.left);
                EXPECT_GE(f.t, 0.0f) << what;
                EXPECT_LE(f.t, 1.0f) << what;
                // The sprite moves 20 px a logic frame; in between it is t of the way.
                const float want = 100.0f + 20.0f * (static_cast<float>(s_flip) - 2.0f + f.t);
                EXPECT_NEAR(f.left, want, 1.0f) << what << " t " << f.t;
            }
            EXPECT_EQ(ts.size(), frames.size()) << what;
            EXPECT_EQ(lefts.size(), frames.size()) << what;
        }
    }
}

std::vector<uint64_t> s_presentTimes;
// Records the fake time of each in-between frame.
void NotePresent(float) { s_presentTimes.push_back(s_now); }

// A machine too busy ever to catch up (every logic frame three periods
// late) still shows a frame at least every tenth of a second: the window
// never keeps an old picture, such as a box closed long ago, for as long as
// the load lasts.
TEST_F(InBetweenFrames, ALogicThatIsAlwaysLateStillShowsAFrameEveryTenthOfASecond)
{
    // Each logic frame works 48 ms, three 16 ms periods, so the logic never catches up. No gap
    // between shown frames may exceed 100 ms plus one frame's work, 148 ms. This is checked both
    // with and without vsync.
    constexpr uint64_t kWork = 48000000;        // three periods
    constexpr uint64_t kLongest = 100000000 + kWork;  // a tenth of a second, and the frame that ends it
    SysSetDisplayRefreshForTesting(60.0f);
    SysSetInBetweenFrameHook(NotePresent);
    for (const bool vsync : {false, true}) {
        SCOPED_TRACE(vsync ? "the present waits for the display" : "the flip waits for the display");
        SysSetVSync(vsync);
        SysFlip();
        s_presentTimes.clear();
        const uint64_t start = s_now;
        for (int k = 0; k < 20; ++k) {
            Frame(100.0f + static_cast<float>(k), kWork);
        }
        // Too few shown frames would mean some gap longer than kLongest, so the count is checked
        // before the gaps.
        ASSERT_GE(s_presentTimes.size(), (s_now - start) / kLongest) << "frames shown in " << (s_now - start) << " ns";
        uint64_t last = start;
        for (const uint64_t at : s_presentTimes) {
            EXPECT_LE(at - last, kLongest);
            last = at;
        }
        // The time since the last shown frame counts too, so a long silence at the end also fails.
        EXPECT_LE(s_now - last, kLongest);
    }
    SysSetVSync(false);
}

TEST_F(InBetweenFrames, TheOffModeAndAFailedListPresentThePlainFrame)
{
    SysSetDisplayRefreshForTesting(144.0f);
    // Mode 2 is the off mode: a flip leaves recording off and no in-between frames appear.
    SysSetInterpolationMode(2);
    SysFlip();
    EXPECT_EQ(g_recordDrawCommands, 0);
    Frame(100);
    EXPECT_TRUE(s_frames.empty());

    SysSetInterpolationMode(1);
    SysFlip();
    ASSERT_EQ(g_recordDrawCommands, 1);
    // A frame whose list cannot grow is shown the plain way; recording resumes.
    s_reallocCalls = 1;
    SysSetDrawListReallocForTesting(FailingRealloc);
    g_drawLists[g_drawListIndex].count = g_drawLists[g_drawListIndex].capacity;
    const int before = static_cast<int>(s_frames.size());
    // The failed frame is shown only the plain way. After its flip, recording is back on and both
    // lists are empty, so the half-recorded frame never serves as a partner.
    Frame(110);
    EXPECT_EQ(static_cast<int>(s_frames.size()), before);
    EXPECT_EQ(g_recordDrawCommands, 1);
    EXPECT_EQ(g_drawLists[g_drawListIndex].count, 0);
    EXPECT_EQ(g_drawLists[g_drawListIndex ^ 1].count, 0) << "the half-recorded frame is not a partner";
    SysSetDrawListReallocForTesting(nullptr);
    // With nothing to pair with, this frame still gets in-between frames.
    Frame(120);
    EXPECT_FALSE(FramesOf(s_flip).empty());
}

// In a larger window the in-between frames are composed at the window's own
// resolution, letterboxed like the plain frame.
std::vector<int> s_wideLefts;
void WatchWideRow(float)
{
    // 204 logical pixels times 1000 / 600 is 340 window pixels. Only red is tested here.
    const SDL_Rect row{0, 340, 1600, 1};  // logical row 204, through the block
    SDL_Surface* s = SDL_RenderReadPixels(g_renderer, &row);
    int left = -1;
    if (s) {
        for (int x = 0; x < 1600 && left < 0; ++x) {
            Uint8 r, g, b, a;
            SDL_ReadSurfacePixel(s, x, 0, &r, &g, &b, &a);
            left = r > 128 ? x : -1;
        }
        SDL_DestroySurface(s);
    }
    s_wideLefts.push_back(left);
}

TEST_F(InBetweenFrames, ALargerWindowGetsInBetweenFramesAtItsOwnSize)
{
    ASSERT_TRUE(SDL_SetWindowSize(g_window, 1600, 1000));
    SDL_SyncWindow(g_window);
    int w = 0, h = 0;
    ASSERT_TRUE(SDL_GetRenderOutputSize(g_renderer, &w, &h));
    // Some video drivers refuse the size; the pixel positions below assume 1600 x 1000.
    if (w != 1600 || h != 1000) {
        GTEST_SKIP() << "the video driver keeps the window at " << w << " x " << h;
    }
    SysSetDisplayRefreshForTesting(125.0f);
    SysSetInBetweenFrameHook(WatchWideRow);
    SysFlip();
    Frame(100);
    s_wideLefts.clear();
    Frame(120);
    ASSERT_EQ(s_wideLefts.size(), 2u);
    // Scale 1000 / 600 from the letterbox's left edge at 133: x 100 and 110.
    EXPECT_NEAR(s_wideLefts[0], 133 + 100 * 1000.0 / 600.0, 1.0);
    EXPECT_NEAR(s_wideLefts[1], 133 + 110 * 1000.0 / 600.0, 1.0);
    float tw = 0, th = 0;
    ASSERT_NE(g_interpolationTarget, nullptr);
    SDL_GetTextureSize(g_interpolationTarget, &tw, &th);
    EXPECT_EQ(tw, 1333.0f);
    EXPECT_EQ(th, 1000.0f);
}

// A delay that never advances the fake clock.
void StandStill(uint64_t) {}
// Asks to quit during the very first in-between frame it sees.
void QuitAtOnce(float t)
{
    WatchInBetween(t);
    SysRequestQuit();
}

TEST_F(InBetweenFrames, TheInBetweenLoopEndsOnAQuitAndOnAClockThatStandsStill)
{
    SysSetDisplayRefreshForTesting(144.0f);
    SysFlip();
    Frame(100);
    SysSetInBetweenFrameHook(QuitAtOnce);
    Frame(120);
    // The quit request ends the in-between frames of this flip after the first one.
    EXPECT_EQ(FramesOf(s_flip).size(), 1u) << "a close request ends the in-between frames";
    EXPECT_TRUE(SysQuitRequested());

    // Clears the quit flag directly so the next flip runs normally.
    g_quitRequested = 0;
    SysSetInBetweenFrameHook(WatchInBetween);
    // With time frozen, the in-between loop must still stop: the flip shows at least two and at
    // most 32 frames.
    SysSetClockForTesting(FakeNow, StandStill);
    Frame(140);
    EXPECT_GE(FramesOf(s_flip).size(), 2u);
    EXPECT_LE(FramesOf(s_flip).size(), 32u);
}

}  // namespace
