// Pickups on the built data set: a one-player game started from code runs
// the real main-loop pass, and after each pass the play-field layers that
// exist are drawn by hand in the play frame's order, the pickups among them.
// A coin falls onto the ship, is drawn from the bonus sheet on its way, and
// the real masks of the coin and the ship catch it; and the autopilot's kills
// drop pickups that fall.
#include "builtdata_game_fixture.h"

#include "bonus/bonuseffects.h"
#include "core/pictures.h"
#include "engine/drawqueues.h"
#include "game/gamemain.h"
#include "game/newgame.h"
#include "playfield/aliendraw.h"
#include "playfield/pickups.h"
#include "playfield/playershots.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr uint32_t kFrameMs = 16;

struct PickupsInPlay : fixture::BuiltDataGame {
    void SetUp() override { SetUpBuiltData("pickups", 3); }

    int pickupBlits = 0;  // bonus-sheet blits queued in the last pass

    void DrawLayers()
    {
        ClearPlayfield();
        DrawAliens();
        DrawPickups();
        pickupBlits = 0;
        for (int i = 0; i < g_blitQueueCount; ++i) {
            pickupBlits += g_blitQueue[i].texture == g_texBonuses ? 1 : 0;
        }
        if (g_drawAlienShotsFn) {
            g_drawAlienShotsFn();
        }
        DrawPlayerShots();
        if (g_drawShipsFn) {
            g_drawShipsFn();
        }
        FlushAllDrawQueues();
    }

    void Pass()
    {
        fixture::s_clock += kFrameMs;
        RunMainLoopPass();
        DrawLayers();
    }

    void StartGame()
    {
        StartNewGame(false);
        for (int i = 0; i < 400 && g_gameState != GS_PLAYING; ++i) {
            Pass();
        }
        ASSERT_EQ(g_gameState, GS_PLAYING);
    }
};

TEST_F(PickupsInPlay, ACoinFallsOntoTheShipAndIsCaught)
{
    ASSERT_NE(g_texBonuses, nullptr);
    ASSERT_NE(g_hitMaskBonuses, nullptr);
    StartGame();
    Player& p = g_players[0];
    const int moneyBefore = p.money;
    const int slot = FreePickupSlot();
    ASSERT_GE(slot, 0);
    SpawnCoin(p.x + 10.0f, p.y - 150.0f);
    Pickup& coin = g_pickupsForProgram.pickups[static_cast<size_t>(slot)];
    ASSERT_EQ(coin.active, 1);
    const float startY = coin.y;
    bool drawn = false;
    for (int i = 0; i < 600 && coin.active; ++i) {
        p.shieldUntil = g_nowMs + 10000;  // the aliens' bombs must not end the ship meanwhile
        Pass();
        drawn = drawn || pickupBlits > 0;
        if (coin.active) {
            ASSERT_GT(coin.y, startY) << "it falls";
        }
    }
    EXPECT_TRUE(drawn);
    EXPECT_EQ(coin.active, 0) << "caught";
    EXPECT_GT(p.money, moneyBefore);
    EXPECT_EQ(g_bonusForGame.mostMoneyThisGame, p.money);
}

TEST_F(PickupsInPlay, KilledAliensDropPickupsThatFall)
{
    g_autoplay = 1;
    StartGame();
    int spawned = 0;
    int fell = 0;
    std::array<float, kPickupSlots> lastY{};
    std::array<bool, kPickupSlots> wasActive{};
    const uint32_t end = g_nowMs + 60000;
    while (g_nowMs < end && g_gameState != GS_GAME_OVER && spawned < 5) {
        Pass();
        for (size_t i = 0; i < g_pickupsForProgram.pickups.size(); ++i) {
            const Pickup& pk = g_pickupsForProgram.pickups[i];
            if (pk.active && !wasActive[i]) {
                ++spawned;
            } else if (pk.active && wasActive[i] && g_gameState == GS_PLAYING && pk.y > lastY[i]) {
                ++fell;
            }
            wasActive[i] = pk.active != 0;
            lastY[i] = pk.y;
        }
    }
    EXPECT_GT(spawned, 0) << "the kills dropped something";
    EXPECT_GT(fell, 0);
}

}  // namespace
