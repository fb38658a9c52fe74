// The play field's three screens: with a recorder standing in for every
// layer, each screen draws its layers in the game's order, and the layers
// that depend on the pause, the boss level, live fireworks and the promotion
// come and go as they should. The colour cycles step at their own pace and
// stand still while paused.
#include "core/gamestate.h"
#include "engine/debris.h"
#include "game/framelayers.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// ---- Recorders: recorder N notes the name of the layer it stands in for.
std::vector<std::string> s_layerNames;
Names s_drawn;
template <int N>
void Note()
{
    s_drawn.push_back(s_layerNames[static_cast<size_t>(N)]);
}
template <int... N>
constexpr std::array<void (*)(), sizeof...(N)> MakeNotes(std::integer_sequence<int, N...>)
{
    return {Note<N>...};
}
constexpr auto kNotes = MakeNotes(std::make_integer_sequence<int, 64>{});

// Stands a recorder in for every layer of a screen (the colour cycles too).
void RecordLayers(std::span<FrameStep> layers)
{
    for (FrameStep& layer : layers) {
        ASSERT_LT(s_layerNames.size(), kNotes.size());
        layer.routine = kNotes[s_layerNames.size()];
        s_layerNames.emplace_back(layer.name);
    }
}

struct FrameLayers : ::testing::Test {
    void SetUp() override
    {
        g_gameState = GS_PLAYING;
        g_level.kind = LEVEL_FORMATION;
        g_fireworksLive = 0;
        RecordLayers(GameFrameLayers());
        RecordLayers(AfterShopFrameLayers());
        RecordLayers(WorldBehindShopLayers());
    }
    static Names Draw(void (*screen)())
    {
        s_drawn.clear();
        screen();
        return s_drawn;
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
        g_fireworksLive = c.fireworks ? 1 : 0;
        EXPECT_EQ(Draw(c.screen), c.expected);
    }
}

// The promotion screen may pause the game in its own layer; the rays then
// show in the same frame, over it.
TEST_F(FrameLayers, APauseFromThePromotionScreenShowsTheRaysAtOnce)
{
    for (FrameStep& layer : AfterShopFrameLayers()) {
        if (std::string(layer.name) == "DrawPromotionScreen") {
            layer.routine = [] {
                s_drawn.emplace_back("DrawPromotionScreen");
                g_gameState = GS_PAUSED;
            };
        }
    }
    g_gameState = GS_PROMOTION;
    EXPECT_EQ(Draw(DrawAfterShopFrame), Without(kAfterShopFrame, {"DrawFireworks"}));
}

// The three cycles step on every 2nd, 3rd and 4th unpaused frame of play,
// from the first, and stand still while paused.
TEST_F(FrameLayers, TheColourCyclesStepAtTheirOwnPaceUnlessPaused)
{
    for (FrameStep& layer : GameFrameLayers()) {
        if (std::string(layer.name) == "AdvanceColourCycles") {
            layer.routine = AdvanceColourCycles;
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
        EXPECT_EQ(g_colourCycle2, a.cycle2) << a.frames;
        EXPECT_EQ(g_colourCycle3, a.cycle3) << a.frames;
        EXPECT_EQ(g_colourCycle4, a.cycle4) << a.frames;
    }
    g_gameState = GS_PAUSED;
    for (int i = 0; i < 10; ++i) {
        DrawGameFrame();
    }
    EXPECT_EQ(g_colourCycle2, 7);
    EXPECT_EQ(g_colourCycle3, 5);
    EXPECT_EQ(g_colourCycle4, 4);

    // 256 is the top; the step after it starts again at 0.
    g_colourCycle2 = 255;
    g_colourCycle2Countdown = 0;
    AdvanceColourCycles();
    EXPECT_EQ(g_colourCycle2, 256);
    g_colourCycle2Countdown = 0;
    AdvanceColourCycles();
    EXPECT_EQ(g_colourCycle2, 0);
}

}  // namespace
