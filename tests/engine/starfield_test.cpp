// The star fields: how many 3-D stars a speed draws and their trails, the
// clip edge, a sprite star far off the screen, the streak stars' fall by
// depth and the warp malfunction's flicker, the 3-D field's motion with its
// wraps and turning axes, the new axes of a reset and the start-up scatter.
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/starfield.h"
#include "platform/window.h"

#include "draw_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int kSeed = 1234;

struct RngState {
    uint32_t x, y, z, w, t;
};
RngState SaveRng()
{
    return {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
            g_randomForProgram.t};
}
void RestoreRng(const RngState& s)
{
    g_randomForProgram.x = s.x;
    g_randomForProgram.y = s.y;
    g_randomForProgram.z = s.z;
    g_randomForProgram.w = s.w;
    g_randomForProgram.t = s.t;
}

class Stars : public fixture::DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        g_texStar1 = SysLoadTexture("white.tga");
        g_texStar2 = SysLoadTexture("white.tga");
        g_texStar3 = SysLoadTexture("white.tga");
        g_texFlareStreak = SysLoadTexture("sheet.tga");
        ASSERT_NE(g_texStar2, nullptr);
        ASSERT_NE(g_texFlareStreak, nullptr);
        BuildDegreeTrigTables();
        g_clipRect = ClipRect{0, 600, 0, 800};
        g_gameState = GS_PLAYING;
        g_session.currentPlayer = 0;
        g_windowedAtStart = 0;
        SeedRandom(kSeed);
    }
    void TearDown() override
    {
        for (SysTexture** t : {&g_texStar1, &g_texStar2, &g_texStar3, &g_texFlareStreak}) {
            SysReleaseTexture(*t);
            *t = nullptr;
        }
        DrawTest::TearDown();
    }

    static void SetFall(float speed) { *g_starSpeeds[0].fallSpeed = speed; }
    // The first n 3-D stars all at one place.
    static void PlaceStars(int n, float x, float y, float z, float size = 20.0f)
    {
        for (int i = 0; i < n; ++i) {
            g_starX[static_cast<size_t>(i)] = x;
            g_starY[static_cast<size_t>(i)] = y;
            g_starZ[static_cast<size_t>(i)] = z;
            g_starSizes[static_cast<size_t>(i)] = size;
            g_starSprites[static_cast<size_t>(i)] = g_texStar1;
        }
    }
    static int Count(int kind, const SysTexture* texture = nullptr)
    {
        int n = 0;
        for (int i = 0; i < Recorded(); ++i) {
            n += Command(i).kind == kind && (!texture || Command(i).texture == texture) ? 1 : 0;
        }
        return n;
    }
};

TEST(StarCount, TheSettingIsCutIntoTheStarsThereAre)
{
    const std::pair<float, int> cases[] = {
        {50.0f, 50},
        {50.9f, 50},
        {3000.0f, 3000},
        {3000.5f, 3000},
        {1e9f, 3000},
        {0.0f, 0},
        {-20.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 3000},
    };
    for (const auto& [setting, used] : cases) {
        g_settings.starCount = setting;
        EXPECT_EQ(StarCountInUse(), used) << setting;
    }
}

// At speed 150 half the stars are drawn, each with a trail of 30 points that
// fades upwards two steps at a time.
TEST_F(Stars, AtSpeed150HalfTheStarsAreDrawnWithThirtyPointTrails)
{
    PlaceStars(10, 0.0f, 0.0f, 100.0f);  // all at (400, 300), shade 10
    ProjectStarfield(10, 150.0f, 0);
    ASSERT_EQ(Count(DC_POINT), 5 * 31);
    const DrawCommand& head = Command(0);
    EXPECT_FLOAT_EQ(head.dstX1, 400.0f);
    EXPECT_FLOAT_EQ(head.dstY1, 300.0f);
    EXPECT_NEAR(head.red * 255.0f, 255.0f, 0.01f);  // 122.5 + 150, capped
    EXPECT_NEAR(head.green * 255.0f, 147.0f, 0.01f);
    EXPECT_NEAR(head.blue * 255.0f, 95.0f, 0.01f);
    const DrawCommand& tail = Command(30);
    EXPECT_FLOAT_EQ(tail.dstY1, 240.0f);
    EXPECT_NEAR(tail.blue * 255.0f, 35.0f, 0.01f);
}

// A trail ends at the top of the screen; near 300 only a sliver of the
// stars is left.
TEST_F(Stars, ATrailStopsAtTheTopAndTheFastestFlightKeepsFewStars)
{
    PlaceStars(2, 0.0f, -290.0f, 75.0f);  // at y 10
    ProjectStarfield(2, 150.0f, 0);       // one star, 30 trail points asked for; y 8, 6, 4 and 2 fit
    EXPECT_EQ(Count(DC_POINT), 1 + 4);

    StartRecording();
    PlaceStars(100, 0.0f, 0.0f, 100.0f);
    ProjectStarfield(100, 295.0f, 0);  // (1 - 295 / 300) x 100: one star, 59 trail points
    EXPECT_EQ(Count(DC_POINT), 1 + 59);
}

TEST_F(Stars, ANegativeSpeedDrawsNoMoreThanTheStarsThereAre)
{
    PlaceStars(kStarSlots, 0.0f, 0.0f, 100.0f);
    for (const float speed : {-1.0f, -300.0f}) {
        StartRecording();
        ProjectStarfield(kStarSlots, speed, 1);
        EXPECT_EQ(Count(DC_POINT), kStarSlots) << speed;
    }
    StartRecording();
    ProjectStarfield(kStarSlots + 500, 0.0f, 1);
    EXPECT_EQ(Count(DC_POINT), kStarSlots);
    StartRecording();
    ProjectStarfield(10, std::numeric_limits<float>::quiet_NaN(), 1);
    EXPECT_EQ(Count(DC_POINT), 0);
}

// Only stars strictly inside the clip rectangle are drawn.
TEST_F(Stars, NothingIsDrawnOnTheClipEdge)
{
    g_clipRect = ClipRect{100, 500, 100, 700};
    struct Case {
        int sx, sy;
        bool drawn;
    };
    const Case cases[] = {
        {100, 300, false}, {101, 300, true}, {699, 300, true}, {700, 300, false},
        {400, 100, false}, {400, 101, true}, {400, 499, true}, {400, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << ", " << c.sy);
        StartRecording();
        // z 75 makes the projection x + 400, y + 300.
        PlaceStars(1, static_cast<float>(c.sx - 400), static_cast<float>(c.sy - 300), 75.0f);
        ProjectStarfield(1, 0.0f, 0);
        EXPECT_EQ(Count(DC_POINT), c.drawn ? 1 : 0);
    }
}

TEST_F(Stars, TheStillAndFlyingFieldsTakeTheirSpeedAndTheStartWindowsColours)
{
    g_settings.starCount = 4;
    PlaceStars(4, 0.0f, 0.0f, 100.0f);
    SetFall(150.0f);
    DrawStarfieldAtShipSpeed();
    EXPECT_EQ(Count(DC_POINT), 2 * 31);

    StartRecording();
    g_windowedAtStart = 1;
    DrawStarfieldStill();
    ASSERT_EQ(Count(DC_POINT), 4);
    EXPECT_NEAR(Command(0).red * 255.0f, 245.0f, 0.01f);
    EXPECT_NEAR(Command(0).blue * 255.0f, 255.0f, 0.01f);

    StartRecording();
    g_windowedAtStart = 0;
    DrawStarfieldStill();
    ASSERT_EQ(Count(DC_POINT), 4);
    EXPECT_NEAR(Command(0).red * 255.0f, 122.5f, 0.01f);
    EXPECT_NEAR(Command(0).blue * 255.0f, 245.0f, 0.01f);
}

// x 874 at depth 1 projects to x 65,950, which a 16-bit coordinate would
// wrap round to 414, on the screen.
TEST_F(Stars, ASpriteStarFarOffTheScreenDrawsNothing)
{
    g_settings.starCount = 1;
    struct Case {
        float x, y, z;
        bool drawn;
    };
    const Case cases[] = {
        {874.0f, 0.0f, 1.0f, false},  {0.0f, 874.0f, 1.0f, false}, {-874.0f, 0.0f, 0.0f, false},  // depth 0 counts as 1
        {0.0f, 0.0f, 1.0f, true},     {-4.0f, 0.0f, 0.0f, true},                                  // at x 100
        {0.0f, 0.0f, 2000.0f, false},  // too far to have a size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        StartRecording();
        PlaceStars(1, c.x, c.y, c.z, 100.0f);
        DrawStarfieldTextured();
        EXPECT_EQ(Count(DC_SPRITE), c.drawn ? 1 : 0);
    }
    StartRecording();
    PlaceStars(1, 0.0f, 0.0f, 1000.0f, 100.0f);
    DrawStarfieldTextured();
    ASSERT_EQ(Count(DC_SPRITE), 1);
    EXPECT_NEAR(Last().alpha, (155.0f - 77.0f) / 255.0f, 1e-4f);   // fading with the depth
    EXPECT_NEAR(Last().dstX2 - Last().dstX1, 2.0f * 2.0f, 1e-4f);  // size 50 of 25: twice the picture
}

// A streak star 16 deep is barely visible and falls at a sixteenth of the
// speed of one at depth 1; a pause holds both.
TEST_F(Stars, AFarStreakStarIsFaintAndSlow)
{
    g_settings.starCount = 2;
    g_streakStars[0] = StreakStar{100.0f, 100.0f, 1.0f};
    g_streakStars[1] = StreakStar{300.0f, 100.0f, 16.0f};
    SetFall(83.0f);
    DrawStreakStars();
    const float nearFall = g_streakStars[0].y - 100.0f;
    const float farFall = g_streakStars[1].y - 100.0f;
    EXPECT_NEAR(nearFall, 14.0f, 1e-3f);
    EXPECT_NEAR(farFall * 16.0f, nearFall, 1e-3f);
    ASSERT_EQ(Count(DC_SPRITE, g_texStar2), 2);
    EXPECT_NEAR(Last().alpha, 0.2395f, 1e-4f);
    EXPECT_EQ(Count(DC_SPRITE, g_texFlareStreak), 1) << "only the near star streaks";

    g_gameState = GS_PAUSED;
    DrawStreakStars();
    EXPECT_NEAR(g_streakStars[0].y, 114.0f, 1e-3f);
}

TEST_F(Stars, AStreakStarPastTheBottomStartsAgainAboveTheScreen)
{
    g_settings.starCount = 1;
    g_streakStars[0] = StreakStar{100.0f, 639.0f, 1.0f};
    SetFall(83.0f);
    DrawStreakStars();
    EXPECT_FLOAT_EQ(g_streakStars[0].y, -50.0f);
    EXPECT_GE(g_streakStars[0].x, 0.0f);
    EXPECT_LE(g_streakStars[0].x, 800.0f);
    EXPECT_GE(g_streakStars[0].depth, 1.0f);
    EXPECT_LE(g_streakStars[0].depth, 16.0f);
}

// In a malfunction the fall stands at 0: every star stays finite, flickers
// (one in twenty left out a frame, neither drawn nor moved), tumbles and
// moves by its own v twice a frame.
TEST_F(Stars, AMalfunctionAtFallSpeedZeroStaysFinite)
{
    g_settings.starCount = 200;
    ScatterStars();
    SetFall(0.0f);
    g_gameState = GS_WARP_MALFUNCTION;
    int drawn = 0;
    for (int frame = 0; frame < 400; ++frame) {
        StartRecording();
        const StreakStar before = g_streakStars[0];
        const RngState rng = SaveRng();
        const bool skipped = RandInt(0, 100) > 94;
        RestoreRng(rng);
        DrawStreakStars();
        const StreakStar& after = g_streakStars[0];
        if (skipped) {
            EXPECT_FLOAT_EQ(after.y, before.y);
            EXPECT_FLOAT_EQ(after.depth, before.depth);
        } else if (before.depth + 0.058f <= 16.0f && after.y > -50.0f) {
            const float v = 1.4f / after.depth * 0.83f;
            EXPECT_NEAR(after.y - before.y, 2.0f * v, 1e-3f);
        }
        for (int i = 0; i < Recorded(); ++i) {
            const DrawCommand& c = Command(i);
            ASSERT_TRUE(std::isfinite(c.dstX1) && std::isfinite(c.dstY1) && std::isfinite(c.dstX2) &&
                        std::isfinite(c.dstY2) && std::isfinite(c.alpha) && std::isfinite(c.red) &&
                        std::isfinite(c.angle))
                << "frame " << frame;
        }
        for (int i = 0; i < 200; ++i) {
            const StreakStar& s = g_streakStars[static_cast<size_t>(i)];
            ASSERT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && s.depth > 0.0f && s.depth <= 16.1f);
        }
        drawn += Count(DC_SPRITE, g_texStar2);
    }
    const double share = drawn / (400.0 * 200.0);
    EXPECT_GT(share, 0.93);
    EXPECT_LT(share, 0.97);
}

TEST_F(Stars, The3DFieldMovesWrapsAndTurnsItsAxes)
{
    g_settings.starCount = 4;
    const float start[4][3] = {
        {4999.5f, 0.0f, 1999.5f}, {-4999.5f, 4999.5f, 0.5f}, {0.0f, -4999.5f, 1000.0f}, {10.0f, 20.0f, 30.0f}};
    for (int i = 0; i < 4; ++i) {
        g_starX[static_cast<size_t>(i)] = start[i][0];
        g_starY[static_cast<size_t>(i)] = start[i][1];
        g_starZ[static_cast<size_t>(i)] = start[i][2];
    }
    *g_starSpeeds[0].driftX = 1.0f;
    *g_starSpeeds[0].fallSpeed = 1.0f;
    *g_starSpeeds[0].depthSpeed = 1.0f;
    g_starfieldAxes[0] = StarfieldAxis{0.2f, 359.9f};  // turns past 360: a new spin
    g_starfieldAxes[1] = StarfieldAxis{-0.1f, 0.05f};  // turns below 0
    g_starfieldAxes[2] = StarfieldAxis{0.5f, 90.0f};
    const RngState rng = SaveRng();
    UpdateStarfield3D();

    EXPECT_NEAR(g_starX[0], -4999.5f, 1e-3f);
    EXPECT_NEAR(g_starZ[0], 0.0f, 1e-3f) << "past the far end it starts again near";
    EXPECT_NEAR(g_starY[1], -4999.5f, 1e-3f);
    EXPECT_NEAR(g_starZ[1], 1.5f, 1e-3f);
    EXPECT_NEAR(g_starY[2], -4998.5f, 1e-3f);
    EXPECT_NEAR(g_starX[3], 11.0f, 1e-4f);

    EXPECT_NEAR(g_starfieldAxes[0].angle, 0.1f, 1e-3f);
    RestoreRng(rng);
    EXPECT_FLOAT_EQ(g_starfieldAxes[0].spin, RandFloat(-5.0f, 5.0f) / 25.0f) << "the only draw of the frame";
    EXPECT_NEAR(g_starfieldAxes[1].angle, 359.95f, 1e-3f);
    EXPECT_FLOAT_EQ(g_starfieldAxes[1].spin, -0.1f);
    EXPECT_FLOAT_EQ(*g_starSpeeds[0].driftX, g_sinDeg[0]);
    EXPECT_FLOAT_EQ(*g_starSpeeds[0].fallSpeed, g_sinDeg[359]);
    EXPECT_FLOAT_EQ(*g_starSpeeds[0].depthSpeed, g_sinDeg[90]);

    // Below the near end a star goes to the far end.
    g_starZ[3] = 0.5f;
    *g_starSpeeds[0].depthSpeed = -1.0f;
    *g_starSpeeds[0].driftX = *g_starSpeeds[0].fallSpeed = 0.0f;
    UpdateStarfield3D();
    EXPECT_FLOAT_EQ(g_starZ[3], 2000.0f);
}

TEST_F(Stars, AResetDrawsNewAxesAndPicksTheMenuStars)
{
    for (const int points : {0, 1}) {
        SCOPED_TRACE(points);
        g_settings.starsAsPoints = points;
        const RngState start = SaveRng();
        ResetStarfield();
        RestoreRng(start);
        for (int i = 0; i < 3; ++i) {
            (void)RandFloat(1.0f, 8.0f);  // the three speeds, replaced by the axes below
        }
        float* const speeds[] = {g_starSpeeds[0].driftX, g_starSpeeds[0].fallSpeed, g_starSpeeds[0].depthSpeed};
        for (int i = 0; i < 3; ++i) {
            const float angle = RandFloat(0.0f, 360.0f);
            const float spin = RandFloat(-5.0f, 5.0f) / 25.0f;
            EXPECT_FLOAT_EQ(g_starfieldAxes[static_cast<size_t>(i)].angle, angle);
            EXPECT_FLOAT_EQ(g_starfieldAxes[static_cast<size_t>(i)].spin, spin);
            EXPECT_FLOAT_EQ(*speeds[i], SinOfWholeDegree(angle));
        }
        EXPECT_EQ(g_drawStarsFn, points ? DrawStarfieldStill : DrawStarfieldTextured);
    }
}

TEST_F(Stars, TheStartUpScatterFillsEveryStarInItsRanges)
{
    const RngState start = SaveRng();
    ScatterStars();
    // The first star's draws, in their order.
    RestoreRng(start);
    EXPECT_FLOAT_EQ(g_streakStars[0].y, RandFloat(-550.0f, 600.0f));
    EXPECT_FLOAT_EQ(g_streakStars[0].x, RandFloat(0.0f, 800.0f));
    EXPECT_FLOAT_EQ(g_streakStars[0].depth, RandFloat(1.0f, 16.0f));
    EXPECT_FLOAT_EQ(g_starZ[0], RandFloat(0.0f, 2000.0f));
    EXPECT_FLOAT_EQ(g_starX[0], RandFloat(-5000.0f, 5000.0f));
    EXPECT_FLOAT_EQ(g_starY[0], RandFloat(-5000.0f, 5000.0f));

    int big = 0;
    for (int i = 0; i < kStarSlots; ++i) {
        const size_t k = static_cast<size_t>(i);
        ASSERT_GE(g_streakStars[k].depth, 1.0f);
        ASSERT_LE(g_streakStars[k].depth, 16.0f);
        ASSERT_GE(g_starZ[k], 0.0f);
        ASSERT_LE(g_starZ[k], 2000.0f);
        ASSERT_GE(g_starSizes[k], 1.0f);
        ASSERT_LE(g_starSizes[k], 100.0f);
        // Only the largest stars take the second and third sprites.
        if (g_starSprites[k] != g_texStar1) {
            ASSERT_GE(g_starSizes[k], 60.0f);
            ASSERT_TRUE(g_starSprites[k] == g_texStar2 || g_starSprites[k] == g_texStar3);
            ++big;
        }
    }
    EXPECT_GT(big, 20);  // about one in fifty
    EXPECT_LT(big, 110);
}

}  // namespace
