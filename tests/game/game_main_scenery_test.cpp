// Start-up's share of the scenery: the border routine, the stars scattered
// with their sprites, the menu star routine and the reset field, and the
// log line of the erase in its place.
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/scenery.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "engine/starfield.h"
#include "game/gamemain.h"

#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// What the pass hook saw on the main loop's first pass, kept at file scope so the checks can read
// it after GameMain returns. A null routine and a fall speed of 100 both fail the checks below, so
// a hook that never ran cannot pass.
struct Seen {
    void (*stars)() = nullptr;
    int starsAsPoints = -1;
    bool spritesSet = false;
    bool depthsInRange = false;
    float fallSpeed = 100.0f;
} s_seen;

// Runs as the main loop's pass hook. It records the star routine, checks each star slot's sprite
// and depth, and then asks to quit, so GameMain returns after one pass.
void LookAtTheScenery()
{
    s_seen.stars = g_drawStarsFn;
    s_seen.starsAsPoints = g_settings.starsAsPoints;
    s_seen.spritesSet = true;
    s_seen.depthsInRange = true;
    // Both flags start true and are and-ed slot by slot, so one bad slot among the kStarSlots
    // leaves a flag false.
    for (int i = 0; i < kStarSlots; ++i) {
        const SysTexture* sprite = g_starSprites[static_cast<size_t>(i)];
        const bool known = sprite == g_texStar1 || sprite == g_texStar2 || sprite == g_texStar3;
        s_seen.spritesSet = s_seen.spritesSet && known && sprite != nullptr;
        const float depth = g_streakStars[static_cast<size_t>(i)].depth;
        s_seen.depthsInRange = s_seen.depthsInRange && depth >= 1.0f && depth <= 16.0f;
    }
    s_seen.fallSpeed = *g_starSpeeds[0].fallSpeed;
    SysRequestQuit();
}

// Reads the whole debug log as bytes, keeping its "\r\n" line ends; a missing file gives an empty
// string.
std::string ReadLog()
{
    std::ifstream in(std::filesystem::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(GameMainScenery, StartUpScattersTheStarsAndResetsTheField)
{
    fixture::InstallStartupData("game-scenery");
    g_mainLoopPassHook = LookAtTheScenery;
    EXPECT_EQ(GameMain(0, nullptr), 0);
    g_mainLoopPassHook = nullptr;

    // A nonzero starsAsPoints expects the still-points routine; zero expects the textured one.
    EXPECT_EQ(s_seen.stars, s_seen.starsAsPoints ? DrawStarfieldStill : DrawStarfieldTextured);
    EXPECT_TRUE(s_seen.spritesSet);
    EXPECT_TRUE(s_seen.depthsInRange);
    EXPECT_GE(s_seen.fallSpeed, -1.0f) << "the fall is the sine of its axis";
    EXPECT_LE(s_seen.fallSpeed, 1.0f);

    const std::string log = ReadLog();
    // The log lines are matched exactly, and the erase must fall between the joystick line and the
    // level preload line.
    const size_t sticks = log.find("Init joysticks is passed...\r\n");
    const size_t erase = log.find("Erase all screens is passed...\r\n");
    const size_t levels = log.find("Preoading of all level data is passed...\r\n");
    ASSERT_NE(erase, std::string::npos);
    EXPECT_LT(sticks, erase);
    EXPECT_LT(erase, levels);
}

}  // namespace
