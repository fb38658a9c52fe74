// The ship in a real game on the built data set: a one-player game started
// from code runs the real main-loop pass through GET READY into play with a
// frame clock the test moves; each pass draws the play frame (DrawGameFrame)
// and flushes it into the software renderer. The ship is flown by keys and by a joystick, fires every weapon
// and a rocket, shows on the screen with its shot, and the demo and the
// autopilot fly it. In every pass each player's shots in flight match the
// counts of his active shots.
#include "builtdata_game_fixture.h"
#include "draw_fixture.h"
#include "ship_fixture.h"

#include "game/gamemain.h"
#include "game/newgame.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/playershots.h"
#include "playfield/weapons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kFrameMs = 16;

struct ShipFlight : fixture::BuiltDataGame {
    SysJoystickTestState stick{{kJoystickCentre, kJoystickCentre, kJoystickCentre, kJoystickCentre}, 0};

    void SetUp() override
    {
        SetUpBuiltData("ship", 8);
        SysSetJoystickStateForTesting(0, &stick);
    }
    void TearDown() override
    {
        SysSetJoystickStateForTesting(0, nullptr);
        fixture::BuiltDataGame::TearDown();
    }

    bool& Key(int gameKey) { return keys[kDefaultKeyScancodes[gameKey]]; }
    Player& P() { return g_players[0]; }

    // One main-loop pass, which draws the play frame into the back buffer;
    // the count rule is checked after it.
    void Pass()
    {
        fixture::s_clock += kFrameMs;
        RunMainLoopPass();
        const std::string differ = fixture::ShotCountsDiffer();
        ASSERT_EQ(differ, "") << "at " << g_nowMs;
    }

    void StartGame()
    {
        StartNewGame(false);
        // These tests fly and fire the ship; the aliens' bombs taking it
        // down are the collision tests' business.
        g_alienShotsHitFn = nullptr;
        for (int i = 0; i < 400 && g_gameState != GS_PLAYING; ++i) {
            Pass();
        }
        ASSERT_EQ(g_gameState, GS_PLAYING);
    }

    static int ActiveShots()
    {
        int n = 0;
        for (const PlayerShot& s : g_playerShots) {
            n += s.active ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ShipFlight, KeysAndAJoystickSteerTheShip)
{
    StartGame();
    Player& p = P();
    const float right = static_cast<float>(kScreenWidth - kShipMaxXGap);
    Key(g_settings.rightKey[0]) = true;
    for (int i = 0; i < 200 && p.x < right; ++i) {
        const float before = p.x;
        Pass();
        const float step = std::min(14.0f, p.speed) * g_gameSpeed;
        ASSERT_FLOAT_EQ(p.x, std::min(right, before + step));
    }
    EXPECT_FLOAT_EQ(p.x, right);
    EXPECT_GE(p.bank, 10.0f);
    EXPECT_EQ(p.shipSrcRect[0], 400) << "the ship is drawn banked, frame 10";
    Key(g_settings.rightKey[0]) = false;
    for (int i = 0; i < 12; ++i) {
        Pass();
    }
    EXPECT_FLOAT_EQ(p.bank, 5.0f);
    EXPECT_EQ(p.shipSrcRect[0], 200);

    p.inputDevice = INPUT_JOYSTICK_1;
    stick.axes[0] = 16383;
    const float before = p.x;
    Pass();
    const float fraction = (32767.0f - 16383.0f) / 32767.0f;
    EXPECT_NEAR(p.x, before - std::min(14.0f, fraction * p.speed) * g_gameSpeed, 0.01f);
}

TEST_F(ShipFlight, EveryWeaponFiresItsVolleyThatRisesAndLeaves)
{
    StartGame();
    Player& p = P();
    const int sizes[kShipWeaponCount] = {1, 2, 3, 4, 3, 1, 4, 1, 3, 1};
    for (int w = 0; w < kShipWeaponCount; ++w) {
        SCOPED_TRACE(w);
        p.weapon = static_cast<int16_t>(w);
        p.bullets = 50;
        ASSERT_EQ(p.shotsInFlight, 0);
        Key(g_settings.fireKey[0]) = true;
        Pass();
        Key(g_settings.fireKey[0]) = false;
        EXPECT_EQ(p.shotsInFlight, sizes[w]);
        int passes = 0;
        while (p.shotsInFlight > 0 && passes < 300) {
            std::vector<float> before;
            for (const PlayerShot& s : g_playerShots) {
                before.push_back(s.active ? s.y : 1e9f);
            }
            Pass();
            ++passes;
            for (size_t i = 0; i < g_playerShots.size(); ++i) {
                const PlayerShot& s = g_playerShots[i];
                if (s.active && !s.beam) {
                    EXPECT_LT(s.y, before[i]) << "shot " << i << " rises";
                }
            }
        }
        EXPECT_EQ(p.shotsInFlight, 0) << "after " << passes << " passes";
        EXPECT_EQ(ActiveShots(), 0);
    }
}

TEST_F(ShipFlight, ARocketHomesInOnAnAlien)
{
    StartGame();
    Player& p = P();
    p.rockets = 2;
    // Wait for an alien in play.
    int target = -1;
    for (int i = 0; i < 600 && target < 0; ++i) {
        Pass();
        for (int a = 0; a < kAlienFieldSize; ++a) {
            const Alien& al = CurrentAlienField()[static_cast<size_t>(a)];
            if (al.active && al.startDelay < 1.0f && al.mode != ALIEN_ESCORT && al.y > 40.0f) {
                target = a;
                break;
            }
        }
    }
    ASSERT_GE(target, 0);
    Key(g_settings.rocketKey[0]) = true;
    Pass();
    Key(g_settings.rocketKey[0]) = false;
    const PlayerShot* rocket = nullptr;
    for (const PlayerShot& s : g_playerShots) {
        if (s.active && s.baseKind == kRocketKind) {
            rocket = &s;
        }
    }
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(p.rockets, 1);
    const Alien& chased = CurrentAlienField()[static_cast<size_t>(rocket->target)];
    const int32_t hits = p.hits;
    float nearest = 1e9f;
    for (int i = 0; i < 300 && rocket->active; ++i) {
        const float dx = (rocket->x + 12.0f) - (chased.x + 16.0f);
        const float dy = (rocket->y + 12.0f) - (chased.y + 16.0f);
        nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
        Pass();
    }
    // It reaches its alien: it comes close, or it hits an alien on the way.
    const bool hit = !rocket->active && p.hits > hits;
    EXPECT_TRUE(nearest < 24.0f || hit) << "the rocket came within " << nearest << " px";
}

TEST_F(ShipFlight, TheScreenShowsTheFighterAtItsPlaceAndAShotAboveIt)
{
    StartGame();
    Player& p = P();
    g_settings.flareEffects = 0;  // the sprites alone
    Key(g_settings.fireKey[0]) = true;
    Pass();
    Key(g_settings.fireKey[0]) = false;
    for (int i = 0; i < 10; ++i) {
        Pass();
    }
    const PlayerShot& shot = g_playerShots[0];
    ASSERT_TRUE(shot.active);
    const auto lit = [](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const fixture::Pixel px = fixture::ReadPixel(x, y);
                n += px.r + px.g + px.b > 60 ? 1 : 0;
            }
        }
        return n;
    };
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    EXPECT_GT(lit(x, y, kShipWidth, kShipHeight), 100) << "the fighter at its x";
    EXPECT_EQ(lit(x - 60, y, 40, kShipHeight), 0) << "black beside it";
    EXPECT_LT(shot.y + shot.height, p.y);
    EXPECT_GT(lit(static_cast<int>(shot.x), static_cast<int>(shot.y), shot.width, shot.height), 4)
        << "the shot above it";
}

TEST_F(ShipFlight, TheDemoStartsOnAnEarlyLevelWithAnEarlyWeapon)
{
    for (int seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        g_demoRunning = true;
        g_session.gameMode = MODE_ONE_PLAYER;
        StartNewGame(false);
        EXPECT_TRUE(DemoRunning());
        EXPECT_GE(P().level, 1);
        EXPECT_LE(P().level, 7);
        EXPECT_GE(P().weapon, 0);
        EXPECT_LE(P().weapon, 2);
        for (int i = 0; i < 200; ++i) {
            Pass();
        }
        EXPECT_EQ(g_playerControlFn, ControlShipDemo);
    }
}

TEST_F(ShipFlight, TheAutopilotFliesAMinuteAtThreeTimesTheSpeed)
{
    g_autoplay = 1;
    StartGame();
    // Every pass draws the whole play frame; the flares' rotated debris and
    // a full star field would cost a software renderer most of the minute's
    // time and show nothing this test looks at.
    g_settings.flareEffects = 0;
    g_settings.starCount = 100;
    Player& p = P();
    EXPECT_EQ(g_autoplayMenuFire, 1);
    EXPECT_EQ(LifeCount(p), 10);
    EXPECT_EQ(ArmourCount(p), 1);
    EXPECT_EQ(p.bullets, 50);
    EXPECT_EQ(p.money, 10000);
    EXPECT_EQ(p.difficultyPace, 200);
    EXPECT_FLOAT_EQ(g_gameSpeed, kAutoplaySpeed);
    const uint32_t end = g_nowMs + 60000;
    float lo = p.x, hi = p.x;
    while (g_nowMs < end) {
        Pass();
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    EXPECT_GT(p.shotsFired, 20);
    EXPECT_GT(hi - lo, 100.0f) << "it steers";
    EXPECT_GE(lo, static_cast<float>(kShipMinX));
    EXPECT_LE(hi, static_cast<float>(kScreenWidth - kShipMaxXGap));
}

}  // namespace
