// The pause's rays: armed by the pause into the burst sprites, queued as
// turning rays in the pause tint unless a window covers the screen.
#include "game/pauserays.h"

#include "core/bursts.h"
#include "core/frontendroutines.h"
#include "core/pictures.h"
#include "engine/drawqueues.h"
#include "game/framedriver.h"
#include "frontend_scope.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

SysTexture s_rays{};

struct PauseRays : ::testing::Test {
    fixture::FrontEndScope frontEnd;
    void SetUp() override
    {
        g_texPauseRay = &s_rays;
        g_frontEnd.pauseWindowOpen = kFrontEndStandIns.pauseWindowOpen;
        g_frameDriverForProgram.pauseRayAngle = 0.0f;
        g_frameDriverForProgram.pauseBounce = 0.0f;
        g_frameDriverForProgram.pauseTint[0] = g_frameDriverForProgram.pauseTint[1] =
            g_frameDriverForProgram.pauseTint[2] = 128.0f;
        ResetDrawQueues();
        ArmPauseRays();
    }
    void TearDown() override
    {
        g_texPauseRay = nullptr;
        ResetDrawQueues();
    }
};

TEST_F(PauseRays, TwoFansOfFiveFadingRaysTurnAboutTheMiddle)
{
    g_frameDriverForProgram.pauseRayAngle = 10.0f;
    g_frameDriverForProgram.pauseBounce = 4.0f;
    DrawPauseRays();
    ASSERT_EQ(g_rotatedQueueCount, kBurstSprites);
    for (int i = 0; i < kBurstSprites; ++i) {
        SCOPED_TRACE(i);
        const SpriteEntry& e = g_rotatedQueue[i];
        EXPECT_EQ(e.texture, &s_rays);
        EXPECT_FLOAT_EQ(e.x1, 225.0f);
        EXPECT_FLOAT_EQ(e.y1, 270.0f);
        EXPECT_FLOAT_EQ(e.x2, 575.0f);
        EXPECT_FLOAT_EQ(e.y2, 330.0f);
        EXPECT_EQ(e.alpha, 255 - 25 * i);
        // The spread fans them out; an angle below 0 comes round to 360.
        const float angle = 10.0f - 4.0f * static_cast<float>(i);
        EXPECT_FLOAT_EQ(e.angle, angle < 0.0f ? angle + 360.0f : angle);
    }
}

TEST_F(PauseRays, AnOpenWindowHidesThem)
{
    g_frontEnd.pauseWindowOpen = [] { return true; };
    DrawPauseRays();
    EXPECT_EQ(g_rotatedQueueCount, 0);

    g_frontEnd.pauseWindowOpen = [] { return false; };
    DrawPauseRays();
    EXPECT_EQ(g_rotatedQueueCount, kBurstSprites);
}

TEST_F(PauseRays, OnlyActiveSpritesAreDrawn)
{
    g_burstsForProgram.sprites[3].active = 0;
    DrawPauseRays();
    EXPECT_EQ(g_rotatedQueueCount, kBurstSprites - 1);
}

// The tint drifts a little past 0..255 before it turns; the queue's bytes
// take the nearest end, whatever the value.
TEST_F(PauseRays, TintsAndAlphaOutOfRangeAreQueuedAtTheNearestEnd)
{
    g_frameDriverForProgram.pauseTint[0] = 260.0f;
    g_frameDriverForProgram.pauseTint[1] = -3.0f;
    g_frameDriverForProgram.pauseTint[2] = std::numeric_limits<float>::quiet_NaN();
    g_burstsForProgram.sprites[0].alpha = 300.0f;
    g_burstsForProgram.sprites[1].alpha = -20.0f;
    DrawPauseRays();
    ASSERT_EQ(g_rotatedQueueCount, kBurstSprites);
    EXPECT_EQ(g_rotatedQueue[0].red, 255);
    EXPECT_EQ(g_rotatedQueue[0].green, 0);
    EXPECT_EQ(g_rotatedQueue[0].blue, 0);
    EXPECT_EQ(g_rotatedQueue[0].alpha, 255);
    EXPECT_EQ(g_rotatedQueue[1].alpha, 0);
}

}  // namespace
