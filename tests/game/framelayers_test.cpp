// The play field's three screens: with the driver's step runner noting every
// layer, each screen draws its layers in the game's order, and the layers
// that depend on the pause, the boss level, live fireworks and the promotion
// come and go as they should. The colour cycles step at their own pace and
// stand still while paused.
#include "core/gamestate.h"
#include "engine/debris.h"
#include "game/framelayers.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"

#include "frame_step_probe.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Every layer is noted by name through the driver's step runner and drawn
// by no routine, unless a test stands one in.
struct FrameLayers : ::testing::Test {
    fixture::ScopedStepProbe probe;
    void SetUp() override
    {
        g_gameState = GS_PLAYING;
        g_level.kind = LEVEL_FORMATION;
        g_debrisForProgram.fireworksLive = 0;
        fixture::Probe().callRoutines = false;
    }
    static Names Draw(void (*screen)())
    {
        fixture::Probe().ran.clear();
        fixture::Probe().frameState = g_gameState;
        screen();
        return fixture::TakeRanNames();
    }
};

// The game's layers of each screen in full; a case drops those its state
// leaves out.
const Names kGameFrame = {
    "AdvanceColourCycles", "ClearPlayfield", "DrawScrollingBackground",
    "DrawSparks",          "g_drawStarsFn",      "DrawFireworks",
    "DrawPickups",         "DrawAliens",         "DrawParticles",
    "g_drawAlienShotsFn",  "DrawPlayerShots",    "g_drawShipsFn",
    "DrawExplosions",      "DrawScorePopups",    "DrawTimedMessages",
    "DrawDebris",          "DrawScreenFlash",    "DrawBossBar",
    "DrawPlayfieldBorders",     "DrawPauseRays",      "g_hudTopLineFn",
};
const Names kAfterShopFrame = {
    "ClearPlayfield",  "DrawScrollingBackground", "g_drawStarsFn",     "DrawFireworks",  "DrawParticles",
    "DrawExplosions",      "g_drawShipsFn",           "DrawTimedMessages", "DrawDebris",     "DrawScreenFlash",
    "DrawPromotionScreen", "DrawPauseRays",           "DrawPlayfieldBorders",   "g_hudTopLineFn",
};
const Names kWorldBehindShop = {
    "ClearPlayfield", "DrawScrollingBackground", "DrawSparks",      "g_drawStarsFn",
    "g_drawShipsFn",      "DrawScreenFlash",         "DrawPlayfieldBorders", "g_hudTopLineFn",
};

Names Without(const Names& all, std::initializer_list<const char*> left)
{
    Names names;
    for (const std::string& name : all) {
        bool keep = true;
        for (const char* l : left) {
            keep = keep && name != l;
        }
        if (keep) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(FrameLayers, EachScreenDrawsItsLayersInTheGameOrder)
{
    struct Case {
        const char* what;
        void (*screen)();
        bool paused;
        bool boss;
        bool fireworks;
        Names expected;
    };
    const Case cases[] = {
        {"play", DrawGameFrame, false, false, false,
         Without(kGameFrame, {"DrawFireworks", "DrawBossBar", "DrawPauseRays"})},
        {"play, paused", DrawGameFrame, true, false, false,
         Without(kGameFrame, {"AdvanceColourCycles", "DrawFireworks", "DrawBossBar"})},
        {"boss level", DrawGameFrame, false, true, false, Without(kGameFrame, {"DrawFireworks", "DrawPauseRays"})},
        {"boss level, paused", DrawGameFrame, true, true, false,
         Without(kGameFrame, {"AdvanceColourCycles", "DrawFireworks"})},
        {"play, fireworks", DrawGameFrame, false, false, true, Without(kGameFrame, {"DrawBossBar", "DrawPauseRays"})},
        {"after the shop", DrawAfterShopFrame, false, false, false,
         Without(kAfterShopFrame, {"DrawFireworks", "DrawPauseRays"})},
        {"after the shop, paused", DrawAfterShopFrame, true, false, true,
         Without(kAfterShopFrame, {"DrawPromotionScreen"})},
        // The boss bar belongs to play only.
        {"after the shop, boss level", DrawAfterShopFrame, false, true, false,
         Without(kAfterShopFrame, {"DrawFireworks", "DrawPauseRays"})},
        {"behind the shop", DrawWorldBehindShop, false, true, true, kWorldBehindShop},
        {"behind the shop, paused", DrawWorldBehindShop, true, false, false, kWorldBehindShop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_gameState = c.paused ? GS_PAUSED : GS_PLAYING;
        g_level.kind = c.boss ? LEVEL_BOSS : LEVEL_FORMATION;
        g_debrisForProgram.fireworksLive = c.fireworks ? 1 : 0;
        EXPECT_EQ(Draw(c.screen), c.expected);
    }
}

// The promotion screen may pause the game in its own layer; the rays then
// show in the same frame, over it.
TEST_F(FrameLayers, APauseFromThePromotionScreenShowsTheRaysAtOnce)
{
    fixture::Probe().callRoutines = true;
    fixture::Probe().standIns = {
        {GS_PROMOTION, "DrawPromotionScreen", [] { g_gameState = GS_PAUSED; }},
    };
    for (const char* layer : {"ClearPlayfield", "DrawScrollingBackground", "g_drawStarsFn", "DrawFireworks",
                              "DrawParticles", "DrawExplosions", "g_drawShipsFn", "DrawTimedMessages", "DrawDebris",
                              "DrawScreenFlash", "DrawPauseRays", "DrawPlayfieldBorders", "g_hudTopLineFn"}) {
        fixture::Probe().standIns.push_back({GS_PROMOTION, layer, nullptr});
    }
    g_gameState = GS_PROMOTION;
    EXPECT_EQ(Draw(DrawAfterShopFrame), Without(kAfterShopFrame, {"DrawFireworks"}));
}

// The three cycles step on every 2nd, 3rd and 4th unpaused frame of play,
// from the first, and stand still while paused.
TEST_F(FrameLayers, TheColourCyclesStepAtTheirOwnPaceUnlessPaused)
{
    fixture::Probe().callRoutines = true;
    for (const std::string& layer : kGameFrame) {
        if (layer != "AdvanceColourCycles") {
            fixture::Probe().standIns.push_back({fixture::kEveryState, layer, nullptr});
        }
    }
    struct After {
        int frames;
        int cycle2, cycle3, cycle4;
    };
    const After table[] = {
        {1, 1, 1, 1}, {2, 1, 1, 1}, {3, 2, 1, 1}, {4, 2, 2, 1}, {5, 3, 2, 2}, {12, 6, 4, 3}, {13, 7, 5, 4},
    };
    int drawn = 0;
    for (const After& a : table) {
        for (; drawn < a.frames; ++drawn) {
            DrawGameFrame();
        }
        EXPECT_EQ(g_frameLayersForProgram.colourCycle2, a.cycle2) << a.frames;
        EXPECT_EQ(g_frameLayersForProgram.colourCycle3, a.cycle3) << a.frames;
        EXPECT_EQ(g_frameLayersForProgram.colourCycle4, a.cycle4) << a.frames;
    }
    g_gameState = GS_PAUSED;
    for (int i = 0; i < 10; ++i) {
        DrawGameFrame();
    }
    EXPECT_EQ(g_frameLayersForProgram.colourCycle2, 7);
    EXPECT_EQ(g_frameLayersForProgram.colourCycle3, 5);
    EXPECT_EQ(g_frameLayersForProgram.colourCycle4, 4);

    // 256 is the top; the step after it starts again at 0.
    g_frameLayersForProgram.colourCycle2 = 255;
    g_frameLayersForProgram.colourCycle2Countdown = 0;
    AdvanceColourCycles();
    EXPECT_EQ(g_frameLayersForProgram.colourCycle2, 256);
    g_frameLayersForProgram.colourCycle2Countdown = 0;
    AdvanceColourCycles();
    EXPECT_EQ(g_frameLayersForProgram.colourCycle2, 0);
}

}  // namespace
