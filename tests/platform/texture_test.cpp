/*
 * Exercises the platform texture layer through a draw fixture that records each draw as a
 * DrawCommand and can read screen pixels back. The tests cover loading pictures from a pack and
 * the recorded geometry of SysDrawTexture, SysBlitRotoZoom, SysBlit, SysDrawRegion and the
 * primitives. They also cover colour, blend and filter settings, the delayed freeing of released
 * records, and decoding TGA, PNG and JPEG with the log lines written on failure. The Texture
 * fixture loads a 4 by 2 sheet.tga before each test and releases it afterwards, while Decoding and
 * PictureKinds override Pictures() to build their own pack. Tests call StartRecording before a
 * draw they inspect, so that Recorded() and Last() describe only that draw.
 */
#include "platform/texture.h"

#include "draw_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fixture::DrawTest;
using fixture::Pixel;
using fixture::ReadPixel;

// Two corner points of a rectangle, in the order given, so a source or destination that runs
// backwards can be written as it is passed in.
struct Corners {
    float x1, y1, x2, y2;
};

// Compares each of the four floats with EXPECT_FLOAT_EQ and tags every failure with `what`, so a
// failing table row names itself.
void ExpectCorners(const Corners& got, const Corners& want, const std::string& what)
{
    EXPECT_FLOAT_EQ(got.x1, want.x1) << what;
    EXPECT_FLOAT_EQ(got.y1, want.y1) << what;
    EXPECT_FLOAT_EQ(got.x2, want.x2) << what;
    EXPECT_FLOAT_EQ(got.y2, want.y2) << what;
}

// Pulls the recorded source or destination out of a DrawCommand as Corners, so it can be compared
// field by field with an expectation.
Corners Source(const DrawCommand& c) { return {c.srcX1, c.srcY1, c.srcX2, c.srcY2}; }
Corners Destination(const DrawCommand& c) { return {c.dstX1, c.dstY1, c.dstX2, c.dstY2}; }

// Compares only red, green and blue within `tolerance`; alpha is never checked here.
void ExpectPixel(const Pixel& got, const Pixel& want, int tolerance, const std::string& what)
{
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// ASSERT_NE in SetUp ends the test at once if sheet.tga cannot be loaded. TearDown releases the
// sheet before the base fixture's own teardown runs.
class Texture : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        sheet_ = SysLoadTexture("sheet.tga");
        ASSERT_NE(sheet_, nullptr);
    }
    void TearDown() override
    {
        SysReleaseTexture(sheet_);
        DrawTest::TearDown();
    }
    SysTexture* sheet_ = nullptr;
};

// A fresh record takes the file's size (4 by 2, which the float accessors report as well), the
// normal blend, no colour modulation, no linear filtering and full alpha, and it is not released.
TEST_F(Texture, LoadingGivesTheDefaults)
{
    EXPECT_EQ(sheet_->width, 4);
    EXPECT_EQ(sheet_->height, 2);
    EXPECT_FLOAT_EQ(SysTextureWidth(sheet_), 4.0f);
    EXPECT_FLOAT_EQ(SysTextureHeight(sheet_), 2.0f);
    EXPECT_EQ(sheet_->blendType, BLEND_NORMAL);
    EXPECT_EQ(sheet_->colourMod, 0);
    EXPECT_EQ(sheet_->linearFilter, 0);
    EXPECT_FLOAT_EQ(sheet_->alpha, 1.0f);
    EXPECT_FALSE(SysTextureReleased(sheet_));
}

// Every case must come out with both rectangles in ascending order, the mirroring folded into the
// flip bits, and the centre of turning moved with it. For example, with a width of -4 from x 14,
// the rectangle becomes 10 to 14, and centre 1 becomes 4 - 1 = 3, so the turning point stays at
// screen x 13. Requested flips combine with mirroring as toggles: a bottom-to-top source (V) plus
// flipH and flipV leaves only H.
TEST_F(Texture, CoreDrawNormalisesMirroredSourcesAndDestinations)
{
    struct Case {
        const char* what;
        Corners src;
        SysFRect dst;
        float angle, centreX, centreY;
        bool flipH, flipV;
        Corners wantSrc;
        Corners wantDst;
        int wantFlip;
        float wantCentreX, wantCentreY;
    };
    // Short names for the SDL flip bits, used to keep the table rows short.
    const int H = SDL_FLIP_HORIZONTAL, V = SDL_FLIP_VERTICAL;
    const Case cases[] = {
        {"plain", {0, 0, 4, 2}, {10, 20, 4, 2}, 0, 2, 1, false, false, {0, 0, 4, 2}, {10, 20, 14, 22}, 0, 2, 1},
        {"source right to left",
         {4, 0, 0, 2},
         {10, 20, 4, 2},
         0,
         2,
         1,
         false,
         false,
         {0, 0, 4, 2},
         {10, 20, 14, 22},
         H,
         2,
         1},
        {"source bottom to top",
         {0, 2, 4, 0},
         {10, 20, 4, 2},
         0,
         2,
         1,
         false,
         false,
         {0, 0, 4, 2},
         {10, 20, 14, 22},
         V,
         2,
         1},
        {"negative width mirrors about the same centre",
         {0, 0, 4, 2},
         {14, 20, -4, 2},
         0,
         1,
         1,
         false,
         false,
         {0, 0, 4, 2},
         {10, 20, 14, 22},
         H,
         3,
         1},
        {"negative height",
         {0, 0, 4, 2},
         {10, 22, 4, -2},
         0,
         2,
         0.5f,
         false,
         false,
         {0, 0, 4, 2},
         {10, 20, 14, 22},
         V,
         2,
         1.5f},
        {"two mirrorings cancel",
         {4, 0, 0, 2},
         {14, 20, -4, 2},
         0,
         2,
         1,
         false,
         false,
         {0, 0, 4, 2},
         {10, 20, 14, 22},
         0,
         2,
         1},
        {"asked flips add to the mirroring",
         {0, 2, 4, 0},
         {10, 20, 4, 2},
         0,
         2,
         1,
         true,
         true,
         {0, 0, 4, 2},
         {10, 20, 14, 22},
         H,
         2,
         1},
    };
    // Recording restarts for each case so that the single recorded command belongs to it. The
    // rectangle is copied because the call rewrites the rectangle it is given.
    for (const Case& c : cases) {
        StartRecording();
        SysFRect dst = c.dst;
        // The last argument is the alpha, kept at 1 so these cases test geometry only.
        SysDrawTexture(sheet_, c.src.x1, c.src.y1, c.src.x2, c.src.y2, &dst, c.angle, c.centreX, c.centreY, c.flipH,
                       c.flipV, 1.0f);
        ASSERT_EQ(Recorded(), 1) << c.what;
        const DrawCommand& d = Last();
        EXPECT_EQ(d.kind, DC_SPRITE);
        EXPECT_EQ(d.texture, sheet_);
        ExpectCorners(Source(d), c.wantSrc, c.what);
        ExpectCorners(Destination(d), c.wantDst, c.what);
        // The caller's rectangle is read after the call in x..x+w form, and it must equal the
        // recorded destination.
        ExpectCorners({dst.x, dst.y, dst.x + dst.w, dst.y + dst.h}, c.wantDst,
                      std::string(c.what) + ": the caller's rectangle is normalised");
        EXPECT_EQ(d.flip, c.wantFlip) << c.what;
        EXPECT_FLOAT_EQ(d.centreX, c.wantCentreX) << c.what;
        EXPECT_FLOAT_EQ(d.centreY, c.wantCentreY) << c.what;
    }
}

// The angle's sign is flipped (30 becomes -30) and alpha is held to 0..1, so 2 becomes 1, -1
// becomes 0, and NaN also becomes 0 rather than passing through.
TEST_F(Texture, GameAnglesAreNegatedAndAlphaClamped)
{
    struct Case {
        float angle, alpha;
        float wantAngle, wantAlpha;
    };
    const Case cases[] = {{30, 0.5f, -30, 0.5f}, {-90, 2.0f, 90, 1.0f}, {0, -1.0f, 0, 0.0f}, {0, NAN, 0, 0.0f}};
    for (const Case& c : cases) {
        StartRecording();
        SysFRect dst{0, 0, 4, 2};
        SysDrawTexture(sheet_, 0, 0, 4, 2, &dst, c.angle, 2, 1, false, false, c.alpha);
        EXPECT_FLOAT_EQ(Last().angle, c.wantAngle) << c.angle;
        EXPECT_FLOAT_EQ(Last().alpha, c.wantAlpha) << c.alpha;
    }
}

// The 4 by 2 source is placed at (100, 100), and its centre plus the pivot stays fixed on screen
// while the box scales about it. With zoom 2 and no pivot, the centre (2, 1) sits at (102, 101)
// and becomes (4, 2) in the box, giving 98..106 by 99..103. With pivot 2 the centre is (4, 1) at
// screen x 104 and 8 into the box, so x runs from 96. Zoom -1 keeps size 1 and adds a half turn,
// so 10 becomes -190. Zero zoom and zero or negative alpha record nothing.
TEST_F(Texture, RotoZoomScalesAboutTheMovedCentre)
{
    struct Case {
        const char* what;
        float angle, zoom, alpha, pivotX, pivotY;
        bool draws;
        Corners wantDst;
        float wantAngle, wantCentreX, wantCentreY;
    };
    const Case cases[] = {
        {"zoom 2", 0, 2, 1, 0, 0, true, {98, 99, 106, 103}, 0, 4, 2},
        {"zoom -1 turns by 180", 10, -1, 1, 0, 0, true, {100, 100, 104, 102}, -190, 2, 1},
        {"pivot moved right", 0, 2, 1, 2, 0, true, {96, 99, 104, 103}, 0, 8, 2},
        {"zoom 0", 0, 0, 1, 0, 0, false, {}, 0, 0, 0},
        {"alpha 0", 0, 1, 0, 0, 0, false, {}, 0, 0, 0},
        {"negative alpha", 0, 1, -0.5f, 0, 0, false, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StartRecording();
        SysBlitRotoZoom(sheet_, 0, 0, 4, 2, 100, 100, c.angle, c.zoom, c.alpha, false, false, c.pivotX, c.pivotY);
        ASSERT_EQ(Recorded(), c.draws ? 1 : 0) << c.what;
        if (c.draws) {
            ExpectCorners(Destination(Last()), c.wantDst, c.what);
            EXPECT_FLOAT_EQ(Last().angle, c.wantAngle) << c.what;
            EXPECT_FLOAT_EQ(Last().centreX, c.wantCentreX) << c.what;
            EXPECT_FLOAT_EQ(Last().centreY, c.wantCentreY) << c.what;
        }
    }
    // The picture's own alpha multiplies in once it has a colour set.
    SysSetTextureColour(sheet_, 1, 1, 1, 0.5f);
    // The given alpha 0.8 times the picture's 0.5 is 0.4.
    StartRecording();
    SysBlitRotoZoom(sheet_, 0, 0, 4, 2, 0, 0, 0, 1, 0.8f, false, false, 0, 0);
    EXPECT_FLOAT_EQ(Last().alpha, 0.4f);
}

TEST_F(Texture, BlitAndRegionPlaceTheSource)
{
    // The source 4,2 to 0,0 runs backwards on both axes, so both flip bits are set. The
    // destination takes the source's 4 by 2 size at (7, 9), giving 7..11 by 9..11.
    StartRecording();
    SysBlit(sheet_, 4, 2, 0, 0, 7, 9, false, false);
    ExpectCorners(Destination(Last()), {7, 9, 11, 11}, "a blit is the size of its source");
    EXPECT_EQ(Last().flip, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL);
    EXPECT_FLOAT_EQ(Last().alpha, 1.0f);

    // A blit with no alpha argument uses the picture's own 0.25. The colour is reset to 1
    // afterwards so the region cases below are not tinted.
    SysSetTextureColour(sheet_, 1, 1, 1, 0.25f);
    SysBlitF(sheet_, 0, 0, 2, 2, 1.5f, 2.5f, false, false);
    ExpectCorners(Destination(Last()), {1.5f, 2.5f, 3.5f, 4.5f}, "float blit");
    EXPECT_FLOAT_EQ(Last().alpha, 0.25f) << "a blit takes the picture's own alpha";
    SysSetTextureColour(sheet_, 1, 1, 1, 1);

    struct Case {
        const char* what;
        Corners dst;
        float offsetX;
        Corners wantDst;
        int wantFlip;
        float wantCentreX;
    };
    // The centre is half the destination's size (10 by 4 gives 5, 2) plus the offset. When the
    // destination is mirrored, the offset is subtracted instead: 5 - 1 = 4.
    const Case cases[] = {
        {"left to right", {10, 0, 20, 4}, 0, {10, 0, 20, 4}, 0, 5},
        {"offset", {10, 0, 20, 4}, 1, {10, 0, 20, 4}, 0, 6},
        // Given right to left the picture is mirrored and still turns about its middle.
        {"right to left", {20, 0, 10, 4}, 0, {10, 0, 20, 4}, SDL_FLIP_HORIZONTAL, 5},
        {"right to left with offset", {20, 0, 10, 4}, 1, {10, 0, 20, 4}, SDL_FLIP_HORIZONTAL, 4},
    };
    for (const Case& c : cases) {
        StartRecording();
        SysDrawRegion(sheet_, 0, 0, 4, 2, c.dst.x1, c.dst.y1, c.dst.x2, c.dst.y2, 1, 90, false, false, c.offsetX, 0);
        ExpectCorners(Destination(Last()), c.wantDst, c.what);
        EXPECT_EQ(Last().flip, c.wantFlip) << c.what;
        EXPECT_FLOAT_EQ(Last().centreX, c.wantCentreX) << c.what;
        EXPECT_FLOAT_EQ(Last().centreY, 2.0f) << c.what;
    }
    StartRecording();
    // With no colour set, an alpha of -1 is recorded as fully opaque rather than clamped to 0.
    SysDrawRegion(sheet_, 0, 0, 4, 2, 0, 0, 4, 2, -1.0f, 0, false, false, 0, 0);
    EXPECT_FLOAT_EQ(Last().alpha, 1.0f) << "a negative alpha means opaque without a colour set";
}

// Any channel or alpha other than 1 sets colourMod. The stored value is capped at 1 above but has
// no lower bound, so 2 is stored as 1 while -0.5 stays -0.5. An alpha of 3 is stored as 1.
TEST_F(Texture, ColourBlendAndFilterSettings)
{
    struct ColourCase {
        float r, g, b, a;
        float wantR, wantA;
        int wantMod;
    };
    const ColourCase colours[] = {
        {1, 1, 1, 1, 1, 1, 0},
        {2, 1, 1, 1, 1, 1, 1},  // capped at 1 but still a change
        {0.5f, 1, 1, 1, 0.5f, 1, 1},
        {-0.5f, 1, 1, 3, -0.5f, 1, 1},  // no lower bound on the record
    };
    for (const ColourCase& c : colours) {
        SysSetTextureColour(sheet_, c.r, c.g, c.b, c.a);
        EXPECT_FLOAT_EQ(sheet_->red, c.wantR) << c.r;
        EXPECT_FLOAT_EQ(sheet_->alpha, c.wantA) << c.a;
        EXPECT_EQ(sheet_->colourMod, c.wantMod) << c.r << " " << c.a;
    }
    // What reaches SDL is clamped at both ends.
    StartRecording();
    // After the last colour case, red is -0.5 in the record but reaches the recorded command as 0.
    SysBlit(sheet_, 0, 0, 4, 2, 0, 0, false, false);
    EXPECT_FLOAT_EQ(Last().red, 0.0f);
    EXPECT_FLOAT_EQ(Last().alpha, 1.0f);

    // Types 0, 4 and 6 are stored as given, 7 is stored as 6, and 65535 is stored as 0.
    const struct {
        unsigned type;
        uint16_t want;
    } blends[] = {{4, 4}, {6, 6}, {7, 6}, {0, 0}, {65535, 0}};
    for (const auto& c : blends) {
        SysSetTextureBlend(sheet_, static_cast<uint16_t>(c.type));
        EXPECT_EQ(sheet_->blendType, c.want) << c.type;
    }
    SysSetTextureFilter(sheet_, true);
    EXPECT_EQ(sheet_->linearFilter, 1);
}

// Under the software renderer, only SDL's standard modes exist. Normal maps to BLEND, additive
// maps to ADD, and unknown type 9 falls back to BLEND.
TEST_F(Texture, SoftwareRendererDrawsWithStandardBlendModes)
{
    EXPECT_FALSE(SysCustomBlendModesSupported());
    EXPECT_EQ(SysBlendModeFor(BLEND_NORMAL), SDL_BLENDMODE_BLEND);
    EXPECT_EQ(SysBlendModeFor(BLEND_ADDITIVE), SDL_BLENDMODE_ADD);
    EXPECT_EQ(SysBlendModeFor(9), SDL_BLENDMODE_BLEND) << "an unknown type draws like the normal one";
    // Said once, however often a window opens.
    SysCloseWindow();
    ASSERT_TRUE(SysOpenWindow(800, 600, true, "again", nullptr));
    EXPECT_EQ(fixture::CountLogLines("cannot draw composed blend modes"), 1);

    SysSetTextureBlend(sheet_, BLEND_ADDITIVE);
    StartRecording();
    SysBlit(sheet_, 0, 0, 4, 2, 0, 0, false, false);
    EXPECT_EQ(Last().blendMode, static_cast<uint32_t>(SDL_BLENDMODE_ADD)) << "the mode really used is recorded";
}

// Releasing a record clears its SDL texture at once and links it onto g_releasedTextures. It is
// freed only by a later release at least three frames on, so that draws recorded in the meantime
// can still name it.
TEST_F(Texture, ReleasedRecordsAreFreedThreeFramesLater)
{
    SysTexture* a = SysLoadTexture("white.tga");
    SysTexture* b = SysLoadTexture("white.tga");
    SysTexture* c = SysLoadTexture("white.tga");
    ASSERT_TRUE(a && b && c);
    // Walks the release list through nextReleased and reports whether `t` is still on it.
    auto waiting = [](const SysTexture* t) {
        for (const SysTexture* p = g_releasedTextures; p; p = p->nextReleased) {
            if (p == t) {
                return true;
            }
        }
        return false;
    };
    // The frame counter is moved by hand instead of drawing frames, so the distances of exactly
    // two and three frames are exact.
    const int n = g_frameCounter;
    SysReleaseTexture(a);
    EXPECT_TRUE(SysTextureReleased(a));
    EXPECT_EQ(a->texture, nullptr);
    // A second release must not link the record again; the walk below counts a single entry.
    SysReleaseTexture(a);  // a second release changes nothing
    int entries = 0;
    for (const SysTexture* p = g_releasedTextures; p; p = p->nextReleased) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    g_frameCounter = n + 2;
    SysReleaseTexture(b);
    EXPECT_TRUE(waiting(a)) << "two frames on, the recorded lists may still name it";
    g_frameCounter = n + 3;
    // At n + 3 this release frees `a`. The `b` released at n + 2 is only one frame old and stays
    // on the list.
    SysReleaseTexture(c);
    EXPECT_FALSE(waiting(a)) << "freed by the first release three frames on";
    EXPECT_TRUE(waiting(b));

    // A released record draws nothing.
    StartRecording();
    // Drawing with a released record records no command.
    SysBlit(b, 0, 0, 2, 2, 0, 0, false, false);
    EXPECT_EQ(Recorded(), 0);
}

// Coordinates are cut toward zero, so 10.9 becomes 10 and -3.5 and -3.7 become -3. Rectangle
// corners are then sorted: 5 and 1.2 give 1..5. NaN becomes 0 and 1e30 is held at 1e8. Full alpha
// records SDL_BLENDMODE_NONE and anything less records BLEND. The colour 2, -1, 0.5 reaches the
// command as 1, 0, 0.5, and a point records the same spot as both corners.
TEST_F(Texture, PrimitivesCutToWholePixels)
{
    struct Case {
        const char* what;
        int kind;
        Corners in;
        float alpha;
        Corners want;
        uint32_t wantBlend;
    };
    const uint32_t none = SDL_BLENDMODE_NONE, blend = SDL_BLENDMODE_BLEND;
    const Case cases[] = {
        {"rectangle given backwards", DC_RECT, {10.9f, 10.9f, 0, 0}, 1, {0, 0, 10, 10}, none},
        {"rectangle across the origin", DC_RECT, {-3.5f, 5, 2, 1.2f}, 0.5f, {-3, 1, 2, 5}, blend},
        {"rectangle far away", DC_RECT, {1e30f, 0, NAN, 1}, 1, {0, 0, 1e8f, 1}, none},
        {"line", DC_LINE, {1.9f, 2.9f, 10.2f, -3.7f}, 1, {1, 2, 10, -3}, none},
        {"point", DC_POINT, {5.9f, 6.1f, 0, 0}, 0.25f, {5, 6, 5, 6}, blend},
    };
    for (const Case& c : cases) {
        StartRecording();
        if (c.kind == DC_RECT) {
            SysFillRect(c.in.x1, c.in.y1, c.in.x2, c.in.y2, 2, -1, 0.5f, c.alpha);
        } else if (c.kind == DC_LINE) {
            SysDrawLine(c.in.x1, c.in.y1, c.in.x2, c.in.y2, 2, -1, 0.5f, c.alpha);
        } else {
            SysDrawPoint(c.in.x1, c.in.y1, 2, -1, 0.5f, c.alpha);
        }
        ASSERT_EQ(Recorded(), 1) << c.what;
        EXPECT_EQ(Last().kind, c.kind) << c.what;
        ExpectCorners(Destination(Last()), c.want, c.what);
        EXPECT_EQ(Last().blendMode, c.wantBlend) << c.what;
        EXPECT_FLOAT_EQ(Last().red, 1.0f) << c.what << ": colours clamped";
        EXPECT_FLOAT_EQ(Last().green, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(Last().blue, 0.5f) << c.what;
    }
}

// Any view other than the identity is logged with its four numbers. The true flag still records
// one clear over the whole 800 by 600 screen with no blending and alpha 1, so the centre pixel
// reads full green and full alpha even though the clear colour's alpha is 0.25.
TEST_F(Texture, WorldViewClearsOpaqueAndRefusesOtherViews)
{
    SysSetClearColour(0, 1, 0, 0.25f);
    StartRecording();
    SysSetWorldView(0, 0, 0, 2, true);
    EXPECT_EQ(fixture::CountLogLines("SysSetWorldView: only the identity view is supported (0 0 0 2)"), 1);
    ASSERT_EQ(Recorded(), 1);
    ExpectCorners(Destination(Last()), {0, 0, 800, 600}, "the clear covers the screen");
    EXPECT_EQ(Last().blendMode, static_cast<uint32_t>(SDL_BLENDMODE_NONE));
    EXPECT_FLOAT_EQ(Last().alpha, 1.0f);
    const Pixel p = ReadPixel(400, 300);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.a, 255) << "the clear is always opaque";

    // The identity view with false logs nothing and records nothing, so the count stays at the
    // earlier clear.
    SysSetWorldView(0, 0, 0, 1, false);
    EXPECT_EQ(fixture::CountLogLines("SysSetWorldView"), 1) << "the identity view is fine";
    EXPECT_EQ(Recorded(), 1) << "no clear, nothing drawn";
}

// The pack holds good pictures in all three formats along with broken, empty, oversized and
// unsupported entries. Each test loads a name and checks either the result or the log line.
class Decoding : public DrawTest {
protected:
    fixture::PackBuilder Pictures() override
    {
        using fixture::Rgba;
        const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
        fixture::PackBuilder pack;
        // The test loads this picture as pictures/two.tga, so the lookup must find the entry
        // stored with the upper-case extension.
        pack.Add("pictures/two.TGA", fixture::Tga(2, 1, {red, green}));
        pack.Add("pictures/two.png", fixture::Png(3, 1, {blue, white, red}));
        pack.Add("pictures/grey.jpg", fixture::Jpeg(16, 8, fixture::Solid(16, 8, {128, 128, 128, 255})));
        pack.Add("pictures/tga-without-type", fixture::Tga(2, 1, {red, green}));
        // A PNG signature followed by junk passes the magic check, but the decoder cannot read a
        // size from it.
        pack.Add("pictures/broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
        pack.Add("pictures/empty.tga", "");
        // Headers that promise pictures far larger than any of the game's.
        std::string tga(18, '\0');
        tga[2] = 2;
        tga[12] = tga[13] = tga[14] = tga[15] = '\xEA';  // 60138 x 60138
        tga[16] = 32;
        pack.Add("pictures/huge.tga", tga);
        // The PNG signature and the start of an IHDR chunk. huge.png and wide.png differ only in
        // their size bytes.
        const std::string pngSignature("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        pack.Add("pictures/huge.png", pngSignature + std::string("\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 13));
        pack.Add("pictures/wide.png", pngSignature + std::string("\0\x01\x86\xa0\0\0\0\x01\x08\x06\0\0\0", 13));
        // A few JPEG header bytes padded with zeros, enough for the decoder to reach a size but
        // not to decode pixels.
        pack.Add(
            "pictures/huge.jpg",
            std::string("\xFF\xD8\xFF\xE0\0\x04xx\xFF\xC0\0\x11\x08\xFD\xE8\xFD\xE8\x03", 18) + std::string(12, '\0'));
        // A BMP signature, which is not one of the three formats the loader accepts.
        pack.Add("pictures/picture.bmp", std::string("BM") + std::string(60, '\0'));
        return pack;
    }
};

// Each picture is blitted at its own size onto black, 20 rows below the last. The first and last
// pixels are then read back; the lossy JPEG is allowed to differ by 6.
TEST_F(Decoding, TgaPngAndJpegFromThePackToTheirSizesAndPixels)
{
    struct Case {
        const char* name;
        int w, h;
        Pixel first, last;
        int tolerance;
    };
    const Case cases[] = {
        {"pictures/two.tga", 2, 1, {255, 0, 0, 255}, {0, 255, 0, 255}, 0},
        {"pictures/two.png", 3, 1, {0, 0, 255, 255}, {255, 0, 0, 255}, 0},
        {"pictures/grey.jpg", 16, 8, {128, 128, 128, 255}, {128, 128, 128, 255}, 6},
    };
    FillScreen(0, 0, 0);
    int y = 10;
    for (const Case& c : cases) {
        SysTexture* t = SysLoadTexture(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->width, c.w) << c.name;
        EXPECT_EQ(t->height, c.h) << c.name;
        SysBlit(t, 0, 0, static_cast<float>(c.w), static_cast<float>(c.h), 10, static_cast<int16_t>(y), false, false);
        ExpectPixel(ReadPixel(10, y), c.first, c.tolerance, c.name);
        ExpectPixel(ReadPixel(10 + c.w - 1, y + c.h - 1), c.last, c.tolerance, c.name);
        SysReleaseTexture(t);
        y += 20;
    }
}

// A picture whose every pixel differs from its neighbours, taller than the
// bands pictures are converted in; alpha in steps when `alpha` is set.
std::vector<fixture::Rgba> Gradient(int w, int h, bool alpha)
{
    // The formulas stay within a byte for the 5 by 70 pictures used: green runs 10..170, red
    // 0..207, blue 255 down to 117, and alpha 255 down to 55.
    std::vector<fixture::Rgba> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels.push_back({static_cast<uint8_t>(y * 3), static_cast<uint8_t>(x * 40 + 10),
                              static_cast<uint8_t>(255 - y * 2), static_cast<uint8_t>(alpha ? 255 - x * 50 : 255)});
        }
    }
    return pixels;
}

// The TGA kinds the decoder reads besides the plain one: bottom row first,
// with an image id field, run-length coded, 24-bit.
enum class TgaKind { PLAIN, WITH_ID, BOTTOM_UP, RUN_LENGTH, RGB24 };

// Starts from the fixture's header for a w by h picture with no pixels, patches the header bytes
// that mark the kind, then appends the pixels in blue, green, red order. Alpha follows each pixel
// except for RGB24.
std::vector<uint8_t> TgaOf(TgaKind kind, int w, int h, const std::vector<fixture::Rgba>& pixels)
{
    std::vector<uint8_t> out = fixture::Tga(w, h, {});
    const std::string id = "made by hand";
    // The id's length goes in the first header byte, and the id is placed between the header and
    // the pixels.
    if (kind == TgaKind::WITH_ID) {
        out[0] = static_cast<uint8_t>(id.size());
        out.insert(out.end(), id.begin(), id.end());
    }
    if (kind == TgaKind::BOTTOM_UP) {
        out[17] = 0x08;
    }
    if (kind == TgaKind::RUN_LENGTH) {
        out[2] = 10;
    }
    if (kind == TgaKind::RGB24) {
        out[16] = 24;
        out[17] = 0x20;
    }
    for (int row = 0; row < h; ++row) {
        // A bottom-up file stores the last row first, so the rows are written in reverse.
        const int y = kind == TgaKind::BOTTOM_UP ? h - 1 - row : row;
        for (int x = 0; x < w; ++x) {
            const fixture::Rgba& p = pixels[static_cast<size_t>(y * w + x)];
            if (kind == TgaKind::RUN_LENGTH) {
                out.push_back(0);  // a raw packet of one pixel
            }
            out.insert(out.end(), {p.b, p.g, p.r});
            if (kind != TgaKind::RGB24) {
                out.push_back(p.a);
            }
        }
    }
    return out;
}

// Every picture is 5 by 70. The JPEG bands are kept in bands_ so the test can compare against what
// was encoded.
class PictureKinds : public DrawTest {
protected:
    static constexpr int kW = 5, kH = 70;
    fixture::PackBuilder Pictures() override
    {
        fixture::PackBuilder pack;
        const auto opaque = Gradient(kW, kH, false);
        const auto seeThrough = Gradient(kW, kH, true);
        pack.Add("plain.tga", TgaOf(TgaKind::PLAIN, kW, kH, seeThrough));
        pack.Add("with-id.tga", TgaOf(TgaKind::WITH_ID, kW, kH, seeThrough));
        pack.Add("bottom-up.tga", TgaOf(TgaKind::BOTTOM_UP, kW, kH, seeThrough));
        pack.Add("run-length.tga", TgaOf(TgaKind::RUN_LENGTH, kW, kH, seeThrough));
        pack.Add("rgb24.tga", TgaOf(TgaKind::RGB24, kW, kH, opaque));
        pack.Add("see-through.png", fixture::Png(kW, kH, seeThrough));
        pack.Add("opaque.png", fixture::Png(kW, kH, opaque));
        std::vector<uint8_t> shortTga = TgaOf(TgaKind::PLAIN, kW, kH, seeThrough);
        // Cutting 4 bytes drops exactly one 4-byte pixel from the end of the data.
        shortTga.resize(shortTga.size() - 4);  // the last pixel is missing
        pack.Add("short.tga", shortTga);
        // JPEG loses detail: bands of one colour, 8 rows each.
        std::vector<fixture::Rgba> bands;
        // Nine bands of 8 rows each across 16 columns, so each band's middle row is far from any
        // colour change.
        for (int y = 0; y < 72; ++y) {
            for (int x = 0; x < 16; ++x) {
                bands.push_back(
                    {static_cast<uint8_t>((y / 8) * 28), 90, static_cast<uint8_t>(250 - (y / 8) * 25), 255});
            }
        }
        pack.Add("bands.jpg", fixture::Jpeg(16, 72, bands));
        bands_ = bands;
        return pack;
    }

    // The picture drawn at (10, 10) over black, read back whole.
    std::vector<Pixel> DrawnOverBlack(SysTexture* t)
    {
        // The screen is blacked out first so that a pixel drawn with the normal blend reads as
        // colour times alpha.
        FillScreen(0, 0, 0);
        SysBlit(t, 0, 0, static_cast<float>(t->width), static_cast<float>(t->height), 10, 10, false, false);
        const SDL_Rect rect{10, 10, t->width, t->height};
        SDL_Surface* s = SDL_RenderReadPixels(g_renderer, &rect);
        std::vector<Pixel> out;
        // If reading back fails, `s` is null and the vector stays empty, so the caller's size
        // assertion fails instead of reading a bad surface.
        for (int y = 0; s && y < t->height; ++y) {
            for (int x = 0; x < t->width; ++x) {
                Uint8 r, g, b, a;
                SDL_ReadSurfacePixel(s, x, y, &r, &g, &b, &a);
                out.push_back(Pixel{r, g, b, a});
            }
        }
        SDL_DestroySurface(s);
        return out;
    }

    std::vector<fixture::Rgba> bands_;
};

TEST_F(PictureKinds, EveryKindShowsItsOwnPixelsInPlace)
{
    struct Case {
        const char* name;
        bool alpha;
    };
    const Case cases[] = {{"plain.tga", true},      {"with-id.tga", true}, {"bottom-up.tga", true},
                          {"run-length.tga", true}, {"rgb24.tga", false},  {"see-through.png", true},
                          {"opaque.png", false}};
    // Each pixel may differ by at most 1 per channel after blending, and the mismatches are
    // counted so one failure reports the whole picture. For example, green 50 at alpha 205 must
    // read 50 * 205 / 255 = 40.
    for (const Case& c : cases) {
        SysTexture* t = SysLoadTexture(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        ASSERT_EQ(t->width, kW) << c.name;
        ASSERT_EQ(t->height, kH) << c.name;
        const std::vector<fixture::Rgba> want = Gradient(kW, kH, c.alpha);
        const std::vector<Pixel> got = DrawnOverBlack(t);
        ASSERT_EQ(got.size(), want.size()) << c.name;
        int wrong = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            // Over black the normal blend leaves colour times alpha.
            const auto over = [&](uint8_t v) { return v * want[i].a / 255; };
            wrong += std::abs(got[i].r - over(want[i].r)) > 1 || std::abs(got[i].g - over(want[i].g)) > 1 ||
                             std::abs(got[i].b - over(want[i].b)) > 1
                         ? 1
                         : 0;
        }
        EXPECT_EQ(wrong, 0) << c.name;
        SysReleaseTexture(t);
    }

    SysTexture* jpeg = SysLoadTexture("bands.jpg");
    ASSERT_NE(jpeg, nullptr);
    const std::vector<Pixel> got = DrawnOverBlack(jpeg);
    ASSERT_EQ(got.size(), bands_.size());
    // Only the middle of each band is compared, with a tolerance of 8. Row 4 at column 8 is index
    // 4 * 16 + 8 = 72.
    for (int y = 4; y < 72; y += 8) {  // the middle of each band
        const size_t i = static_cast<size_t>(y * 16 + 8);
        ExpectPixel(got[i], {bands_[i].r, bands_[i].g, bands_[i].b, 255}, 8, "row " + std::to_string(y));
    }
    SysReleaseTexture(jpeg);
}

TEST_F(PictureKinds, AShortPlainTgaIsRefusedAndLogged)
{
    // A plain TGA one pixel short is refused and logged once, not padded out.
    EXPECT_EQ(SysLoadTexture("short.tga"), nullptr);
    EXPECT_EQ(fixture::CountLogLines("Could not decode short.tga"), 1);
}

TEST_F(Decoding, UndecodablePicturesAreLoggedAndMissingOnesAreNot)
{
    struct Case {
        const char* name;
        const char* reason;  // null: nothing is logged
    };
    const Case cases[] = {
        {"pictures/tga-without-type", "not a TGA, PNG or JPEG"},  // a TGA has no magic: its extension names it
        {"pictures/broken.png", "no picture size"},
        {"pictures/empty.tga", "no picture size"},
        {"pictures/huge.tga", "too large"},  // a few header bytes never decode into gigabytes
        {"pictures/huge.png", "too large"},
        {"pictures/wide.png", "too large"},
        {"pictures/huge.jpg", "too large"},
        {"pictures/picture.bmp", "not a TGA, PNG or JPEG"},
        {"pictures/absent.png", nullptr},
    };
    // The log is cleared for each case. Exactly one line must start with "Could not decode <name>:
    // " and contain the reason, with rfind at 0 acting as a prefix test. A missing file must log
    // no decode line at all.
    for (const Case& c : cases) {
        fixture::LogLines().clear();
        EXPECT_EQ(SysLoadTexture(c.name), nullptr) << c.name;
        const std::string line = std::string("Could not decode ") + c.name + ": ";
        int matching = 0;
        for (const std::string& l : fixture::LogLines()) {
            matching += l.rfind(line, 0) == 0 && c.reason && l.find(c.reason) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(matching, c.reason ? 1 : 0) << c.name;
        EXPECT_EQ(fixture::CountLogLines("Could not decode"), c.reason ? 1 : 0) << c.name;
    }
}

TEST_F(Texture, FillAndAdditivePixels)
{
    // The screen is grey 0.2, which reads back as 51. The backwards rectangle 10.9 to 0 cuts to
    // 0..10 and fills in pure red, so (9, 9) is red while (10, 10) keeps the grey.
    FillScreen(0.2f, 0.2f, 0.2f);
    SysFillRect(10.9f, 10.9f, 0, 0, 2, -1, 0, 1);  // clamped to pure red
    ExpectPixel(ReadPixel(9, 9), {255, 0, 0, 255}, 0, "inside");
    ExpectPixel(ReadPixel(10, 10), {51, 51, 51, 255}, 1, "the far edges are exclusive");

    SysBlit(sheet_, 0, 0, 4, 1, 100, 100, false, false);
    ExpectPixel(ReadPixel(100, 100), {255, 0, 0, 255}, 0, "normal blend");
    SysSetTextureBlend(sheet_, BLEND_ADDITIVE);
    // The sheet's second row is drawn additively over grey, so the grey's 51 survives in red and
    // green and blue saturates at 255.
    SysBlit(sheet_, 0, 1, 4, 2, 200, 100, false, false);
    ExpectPixel(ReadPixel(200, 100), {51, 51, 255, 255}, 1, "additive blend keeps what lies under");
}

}  // namespace
