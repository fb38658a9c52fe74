// The pickup table: the weighted draw of the random bonus with its weapon
// brake and its end on weights that can never yield an item, the spawners
// (a full table, the missing marker, the coin burst), the per-frame movement
// (settling coins, stolen coins, the warp, the edges) and the drawing with
// its clipping and the flag a pending warp waits for.
#include "playfield/pickups.h"

#include "core/bonusweights.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "platform/window.h"
#include "playfield/player.h"
#include "ship_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Each test starts from the same state: the random seed is 1234 so the counted draws below repeat
// exactly, trig tables are built, the pickup table and draw queues are empty, the clip covers the
// whole screen, and a one-player game runs at speed 1. Every player is reset to level 1 at (380,
// 500) with the normal weight set.
struct Pickups : ::testing::Test {
    void SetUp() override
    {
        SeedRandom(1234);
        BuildDegreeTrigTables();
        ClearPickups();
        ResetDrawQueues();
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
        g_gameState = GS_PLAYING;
        g_gameSpeed = 1.0f;
        for (Player& p : g_players) {
            p = Player{};
            p.level = 1;
            p.x = 380.0f;
            p.y = 500.0f;
        }
        g_bonusWeights = kNormalBonusWeights;
    }
    // Every slot is zeroed first, so only the listed kinds keep a weight; a later pair for the
    // same slot overwrites an earlier one.
    static void OnlyWeights(std::initializer_list<std::pair<int, int32_t>> weights)
    {
        g_bonusWeights.fill(0);
        for (auto [slot, w] : weights) {
            g_bonusWeights[static_cast<size_t>(slot)] = w;
        }
    }
    // Adds each slot's active value, so the result is the number of live slots only while active
    // holds 0 or 1, as every test here sets it.
    static int ActiveCount()
    {
        int n = 0;
        for (const Pickup& p : g_pickupsForProgram.pickups) {
            n += p.active;
        }
        return n;
    }
};

TEST_F(Pickups, TheStartSetsHaveTheirSums)
{
    // The sums use 64-bit totals, and the two expected numbers pin both start tables, so changing
    // any single weight fails this test.
    int64_t normal = 0, trial = 0;
    for (int i = 0; i < kRandomBonusKinds; ++i) {
        normal += kNormalBonusWeights[static_cast<size_t>(i)];
        trial += kTimeTrialBonusWeights[static_cast<size_t>(i)];
    }
    EXPECT_EQ(normal, 2254);
    EXPECT_EQ(trial, 710);
}

TEST_F(Pickups, AWeightSetOnlyEverYieldsItsNonZeroKinds)
{
    OnlyWeights({{BONUS_LETTER_E, 7}});
    for (int i = 0; i < 200; ++i) {
        // With one non-zero kind, each of 200 draws must return that kind, and never -1 or another
        // slot.
        ASSERT_EQ(DrawRandomBonusKind(false), BONUS_LETTER_E);
    }
    // The draw reaches 0 .. total - 2, and 0 stops on an empty slot 0: the
    // last kind loses two of its values and needs a weight of 3 to fall.
    OnlyWeights({{BONUS_SHIELD, 3}, {BONUS_SCOOP, 5}, {BONUS_FREEZE, 3}});
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(DrawRandomBonusKind(false));
    }
    // The set must equal the three kinds exactly: each weight of 3 or 5 is enough to fall at least
    // once in 2000 draws, and no zero-weight kind ever appears.
    EXPECT_EQ(seen, (std::set<int>{BONUS_SHIELD, BONUS_SCOOP, BONUS_FREEZE}));
}

// Weight sets from which a redraw could never yield an item would loop for
// ever; after a bounded number of redraws nothing falls.
TEST_F(Pickups, WeightsThatCanNeverYieldAnItemDropNothing)
{
    // skipRandom is passed straight to DrawRandomBonusKind, and level goes to player 0, where the
    // weapon brake reads it.
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int32_t>> weights;
        int level;
        bool skipRandom;
    };
    const Case cases[] = {
        {"all weights 0", {}, 1, false},
        {"a total of 1 outside slot 0", {{BONUS_SHIELD, 1}}, 1, false},
        {"only braked weapons at a high level",
         {{BONUS_SINGLE_SHOT, 10}, {BONUS_DOUBLE_SHOT, 10}, {BONUS_TRIPLE_SHOT, 10}},
         300,
         false},
        {"RANDOM alone, drawn for RANDOM", {{BONUS_RANDOM, 20}}, 1, true},
        {"a negative weight", {{BONUS_SHIELD, -5}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnlyWeights(c.weights);
        g_players[0].level = c.level;
        // -1 is the draw's "nothing" result; the spawn check also proves SpawnRandomBonus places
        // nothing instead of looping or filling a slot. The RANDOM case skips it because the spawn
        // draws without skipping.
        EXPECT_EQ(DrawRandomBonusKind(c.skipRandom), -1);
        if (!c.skipRandom) {
            SpawnRandomBonus(100.0f, 100.0f);
            EXPECT_EQ(ActiveCount(), 0);
        }
    }
}

TEST_F(Pickups, TheWeaponBrakeStopsEachShotAtItsLevel)
{
    struct Case {
        int kind;
        // Each kind is checked at lastLevel, where at least one of 3000 draws must yield it, and
        // at lastLevel + 1, where none may. With weight 50 against a shield of 1, a zero count at
        // lastLevel could only come from the brake.
        int lastLevel;  // the last level at which it still falls
    };
    const Case cases[] = {{BONUS_SINGLE_SHOT, 49}, {BONUS_DOUBLE_SHOT, 149}, {BONUS_TRIPLE_SHOT, 299}};
    for (const Case& c : cases) {
        for (const int level : {c.lastLevel, c.lastLevel + 1}) {
            SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " level " << level);
            OnlyWeights({{c.kind, 50}, {BONUS_SHIELD, 1}});
            g_players[0].level = level;
            int weapons = 0;
            for (int i = 0; i < 3000; ++i) {
                weapons += DrawRandomBonusKind(false) == c.kind ? 1 : 0;
            }
            if (level == c.lastLevel) {
                EXPECT_GT(weapons, 0);
            } else {
                EXPECT_EQ(weapons, 0);
            }
        }
    }
}

TEST_F(Pickups, AFullTableTakesNothingNewButTheMissingMarkerStillDraws)
{
    // Every slot is made an active shield, and the copy taken next lets each spawner be checked
    // for leaving all slots untouched.
    for (Pickup& p : g_pickupsForProgram.pickups) {
        p.active = 1;
        p.kind = BONUS_SHIELD;
    }
    const auto before = g_pickupsForProgram.pickups;
    struct Case {
        const char* name;
        void (*spawn)();
        int draws;
    };
    // Captureless lambdas convert to the plain function pointers in Case. Only the missing marker
    // consumes a random draw on a full table; every other spawner returns before drawing.
    const Case cases[] = {
        {"random bonus", [] { SpawnRandomBonus(10.0f, 10.0f); }, 0},
        {"gem", [] { SpawnGem(10.0f, 10.0f); }, 0},
        {"coin", [] { SpawnCoin(10.0f, 10.0f); }, 0},
        {"rank marker", [] { SpawnRankMarker(10.0f, 10.0f, true); }, 0},
        {"coin burst", [] { SpawnCoinBurst(10, 10, true, false); }, 0},
        {"missing rank marker", [] { SpawnMissingRankMarker(10, 10); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = fixture::RandomState::Now();
        c.spawn();
        // The fixture counts draws between its snapshot and now, so a spawner that drew and then
        // found no slot would fail here.
        EXPECT_EQ(fixture::DrawsSince(state), c.draws);
        EXPECT_TRUE(before == g_pickupsForProgram.pickups);
    }
}

TEST_F(Pickups, TheMissingMarkerIsOneThePlayerLacks)
{
    struct Case {
        int held;
        std::set<int> kinds;
    };
    // rankMarkers is a float read as a bit mask. Going by these cases, the marker with bit 2^(n-1)
    // comes out as kind 47 + n: lacking only bit 4 (marker 3) gives 50, and holding bits 1 and 32
    // leaves 49 to 52.
    const Case cases[] = {
        {kAllRankMarkers, {48, 49, 50, 51, 52, 53}},  // all held: any of the six, never the demotion
        {kAllRankMarkers & ~4, {50}},                 // lacking only marker 3
        {1 | 32, {49, 50, 51, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        g_players[0].rankMarkers = static_cast<float>(c.held);
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            // ClearPickups after each spawn keeps slot 0 the one filled. The marker sits 22 to the
            // right of the passed x, at 122 for 100, and takes the rank-marker sheet.
            SpawnMissingRankMarker(100, 50);
            const Pickup& p = g_pickupsForProgram.pickups[0];
            ASSERT_EQ(p.active, 1);
            seen.insert(p.kind);
            EXPECT_FLOAT_EQ(p.x, 122.0f);
            EXPECT_EQ(p.sheet, g_texRankMarkers);
            ClearPickups();
        }
        EXPECT_EQ(seen, c.kinds);
    }
}

TEST_F(Pickups, TheDemotionMarkerFallsOnlyWhenAllowed)
{
    int demotions = 0;
    for (int i = 0; i < 2000; ++i) {
        // With demotion not allowed, 2000 spawns must never give it, so demotions is still 0 when
        // the second loop starts counting.
        SpawnRankMarker(0.0f, 0.0f, false);
        demotions += g_pickupsForProgram.pickups[0].kind == BONUS_RANK_DEMOTION ? 1 : 0;
        ClearPickups();
    }
    EXPECT_EQ(demotions, 0);
    for (int i = 0; i < 2000; ++i) {
        SpawnRankMarker(0.0f, 0.0f, true);
        const Pickup& p = g_pickupsForProgram.pickups[0];
        if (p.kind == BONUS_RANK_DEMOTION) {
            ++demotions;
            // A demotion marker gets its own fall speed of 10 and the sheet row at cellY 120.
            EXPECT_FLOAT_EQ(p.vy, 10.0f);
            EXPECT_EQ(p.cellY, 120);
        }
        ClearPickups();
    }
    EXPECT_GT(demotions, 20);  // about 1 in 35
    EXPECT_LT(demotions, 120);
}

TEST_F(Pickups, ACoinBurstOfBlueMoneyHoldsOnlyTwoHundredsAndAReducedOneFewer)
{
    struct Case {
        bool blueOn, blueApplies, reduced;
        int minCount, maxCount;
        bool onlyTwoHundreds;
    };
    // Blue money applied gives only 200 coins, 30 to 44 of them or 18 to 26 when reduced. Without
    // it a reduced burst holds 25 to 37 mixed coins. The fourth case shows blueMoneyOn alone
    // changes nothing.
    const Case cases[] = {
        {true, true, false, 30, 44, true},
        {true, true, true, 18, 26, true},
        {false, false, true, 25, 37, false},
        {true, false, false, 30, 44, false},  // blue money only where the burst allows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.blueOn << c.blueApplies << c.reduced);
        for (int round = 0; round < 20; ++round) {
            g_players[0].blueMoneyOn = c.blueOn ? 1 : 0;
            SpawnCoinBurst(400, 300, c.blueApplies, c.reduced);
            const int n = ActiveCount();
            EXPECT_GE(n, c.minCount);
            EXPECT_LE(n, c.maxCount);
            for (const Pickup& p : g_pickupsForProgram.pickups) {
                if (!p.active) {
                    continue;
                }
                EXPECT_GE(p.kind, BONUS_FLYING_COIN_10);
                EXPECT_LE(p.kind, BONUS_FLYING_COIN_200);
                if (c.onlyTwoHundreds) {
                    EXPECT_EQ(p.kind, BONUS_FLYING_COIN_200);
                }
                // Only a reduced burst with blue money applied marks its coins for fast settling.
                // Every coin starts flying with a timer of 10.
                EXPECT_EQ(p.fastSettle, c.blueApplies && c.reduced ? 1 : 0);
                EXPECT_FLOAT_EQ(p.flyTimer, 10.0f);
            }
            ClearPickups();
        }
    }
}

TEST_F(Pickups, AFlyingCoinSettlesIntoACoinOfItsValueWhenItsTimerRunsOut)
{
    // Slot 0 holds the burst's first coin. Its value is the offset from the first flying kind, and
    // it must survive the change to a settled coin.
    SpawnCoinBurst(400, 300, false, false);
    Pickup& coin = g_pickupsForProgram.pickups[0];
    const int value = coin.kind - BONUS_FLYING_COIN_10;
    const float x0 = coin.x;
    const float vx0 = coin.vx;
    UpdatePickups();
    // It moves twice: once at its speed, once at the damped speed.
    EXPECT_NEAR(coin.x, x0 + vx0 + vx0 / 1.02f, 1e-3f);
    // Frames 1 to 9 plus the first update make ten updates with the coin still flying; the
    // eleventh drives the timer below zero.
    for (int frame = 1; frame < 10; ++frame) {
        UpdatePickups();
        ASSERT_EQ(coin.kind, BONUS_FLYING_COIN_10 + value) << frame;
    }
    UpdatePickups();  // the timer is at 10 - 11 < 0
    EXPECT_EQ(coin.kind, BONUS_COIN_10 + value);
    // A settled coin stops sideways and falls at a speed between 1 and 2.
    EXPECT_FLOAT_EQ(coin.vx, 0.0f);
    EXPECT_GE(coin.vy, 1.0f);
    EXPECT_LE(coin.vy, 2.0f);
}

TEST_F(Pickups, StolenCoinsHomeOnTheSuckerAndFallAgainWhenReleased)
{
    // The coin target is where stolen coins home. Near lies 30 across and 20 down from it, inside
    // the 40 x 30 catch box; far lies well outside.
    g_pickupsForProgram.coinTargetX = 400.0f;
    g_pickupsForProgram.coinTargetY = 100.0f;
    // Assumes SpawnCoin fills the next free slot in order, so slot 0 and then slot 1 are the ones
    // spawned. The kind keeps its value offset while turning stolen, and vx 20 shows homing
    // overrides the coin's own speed.
    auto steal = [](int slot, float x, float y) {
        Pickup& p = g_pickupsForProgram.pickups[static_cast<size_t>(slot)];
        SpawnCoin(x, y);
        p.kind = BONUS_STOLEN_COIN_10 + (p.kind - BONUS_COIN_10);
        p.collectible = 0;
        p.vx = 20.0f;
        return &p;
    };
    Pickup* near = steal(0, 430.0f, 120.0f);  // inside 40 x 30
    Pickup* far = steal(1, 100.0f, 500.0f);
    UpdatePickups();
    EXPECT_EQ(near->active, 0) << "the sucker has it in the same frame";
    ASSERT_EQ(far->active, 1);
    EXPECT_GT(far->x, 100.0f);
    EXPECT_LT(far->y, 500.0f);

    // Release turns a stolen coin back into a collectible coin of the same value with no sideways
    // speed.
    const int value = far->kind - BONUS_STOLEN_COIN_10;
    ReleaseStolenCoins();
    EXPECT_EQ(far->kind, BONUS_COIN_10 + value);
    EXPECT_EQ(far->collectible, 1);
    EXPECT_FLOAT_EQ(far->vx, 0.0f);
}

TEST_F(Pickups, DuringAWarpEverythingOnlyFallsAtTheWarpSpeed)
{
    SpawnCoinBurst(400, 300, false, false);
    SpawnGem(200.0f, 50.0f);
    // The copy taken before the warp lets every active slot be compared field by field.
    const auto before = g_pickupsForProgram.pickups;
    g_players[0].warpRunning = 0.5f;
    g_players[0].warpSpeed = 12.0f;
    UpdatePickups();
    for (size_t i = 0; i < g_pickupsForProgram.pickups.size(); ++i) {
        if (!before[i].active) {
            continue;
        }
        // With warpRunning above zero, the warp speed of 12 is the whole movement: x, kind and
        // animation countdown stay as they were.
        EXPECT_FLOAT_EQ(g_pickupsForProgram.pickups[i].x, before[i].x);
        EXPECT_FLOAT_EQ(g_pickupsForProgram.pickups[i].y, before[i].y + 12.0f);
        EXPECT_EQ(g_pickupsForProgram.pickups[i].kind, before[i].kind);
        EXPECT_FLOAT_EQ(g_pickupsForProgram.pickups[i].frameCountdown, before[i].frameCountdown);
    }
}

TEST_F(Pickups, APickupLeavesAtTheBottomAndWrapsAtTheRight)
{
    // The first coin starts 29.5 below the bottom and is gone after one update. The second starts
    // 99 past the right edge and, after moving 3 more, is put at -100 and stays active.
    SpawnCoin(10.0f, static_cast<float>(kScreenHeight) + 29.5f);
    SpawnCoin(static_cast<float>(kScreenWidth) + 99.0f, 10.0f);
    g_pickupsForProgram.pickups[1].vx = 3.0f;
    UpdatePickups();
    EXPECT_EQ(g_pickupsForProgram.pickups[0].active, 0);
    EXPECT_EQ(g_pickupsForProgram.pickups[1].active, 1);
    EXPECT_FLOAT_EQ(g_pickupsForProgram.pickups[1].x, -100.0f);
}

TEST_F(Pickups, AGemFallsTwiceAsFastWhileTheShipLivesAndDriftsUnderAPullingShip)
{
    SpawnGem(100.0f, 100.0f);
    Pickup& gem = g_pickupsForProgram.pickups[0];
    // With vy 1 and no sideways speed, a gem moves 2 per frame while player 0 is alive and only 1
    // once destroyed, which the two y values show.
    gem.vy = 1.0f;
    gem.vx = 0.0f;
    UpdatePickups();
    EXPECT_FLOAT_EQ(gem.y, 102.0f);
    g_players[0].destroyed = 1;
    UpdatePickups();
    EXPECT_FLOAT_EQ(gem.y, 103.0f);
}

// Whether a profile is logged in is the level start's question (it turns the
// pull into the profile's secret).
TEST_F(Pickups, APulledGemDriftsUnderTheShipAndAOnePlayerPullIsNoted)
{
    struct Case {
        const char* name;
        int mode;
        bool demo;
        bool secret;
    };
    const Case cases[] = {
        {"one player", MODE_ONE_PLAYER, false, true},
        {"the demo", MODE_ONE_PLAYER, true, false},
        {"two at once", MODE_TWO_PLAYERS_TOGETHER, false, false},
    };
    // g_autoplay, g_demoRunning and the game mode outlast this test, and SetUp resets only the
    // mode, so the end of the test restores the other two.
    g_autoplay = 1;  // the autopilot holds down now and then
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearPickups();
        g_pickupsForProgram.gemPullSecretPending = 0;
        g_session.gameMode = c.mode;
        g_demoRunning = c.demo;
        SpawnGem(300.0f, 100.0f);
        // Forty updates give the autopilot time to pull. The flag is set only in a one-player game
        // that is not the demo.
        for (int i = 0; i < 40; ++i) {
            UpdatePickups();
        }
        EXPECT_GT(g_pickupsForProgram.pickups[0].x, 310.0f) << "towards the ship at x 380";
        EXPECT_EQ(g_pickupsForProgram.gemPullSecretPending, c.secret ? 1 : 0);
    }
    g_autoplay = 0;
    g_demoRunning = false;
}

TEST_F(Pickups, TheDrawClipsAtTheLeftAndTopAndAddsTheFrame)
{
    // The coin is clipped 5 from the left and 7 from the top. Its source shifts by those amounts
    // plus frame 3 at 20 per frame, leaving 15 x 13 visible from what looks like a 20 x 20 cell.
    SpawnCoin(0.0f, 0.0f);
    Pickup& coin = g_pickupsForProgram.pickups[0];
    coin.x = -5.0f;
    coin.y = -7.0f;
    coin.frame = 3.0f;
    SpawnGem(0.0f, 0.0f);
    Pickup& gem = g_pickupsForProgram.pickups[1];
    gem.x = 200.0f;
    gem.y = 100.0f;
    gem.frame = 4.0f;
    SpawnGem(0.0f, 0.0f);
    // A gem wholly left of the clip is never queued, so only two blits are expected.
    g_pickupsForProgram.pickups[2].x = -30.0f;  // wholly outside
    g_pickupsForProgram.pickups[2].y = 10.0f;
    DrawPickups();
    ASSERT_EQ(g_blitQueueCount, 2);
    const BlitEntry& c = g_blitQueue[0];
    EXPECT_EQ(c.dstX, 0.0f);
    EXPECT_EQ(c.dstY, 0.0f);
    EXPECT_EQ(c.srcX1, coin.cellX + 5 + 3 * 20);
    EXPECT_EQ(c.srcY1, coin.cellY + 7);
    EXPECT_EQ(c.srcX2 - c.srcX1, 15);
    EXPECT_EQ(c.srcY2 - c.srcY1, 13);
    const BlitEntry& g = g_blitQueue[1];
    EXPECT_EQ(g.srcX1, gem.cellX);
    EXPECT_EQ(g.srcY1, 4 * 13) << "gem frames run downward";
    EXPECT_EQ(g.srcY2 - g.srcY1, 13);
    // Drawing a visible pickup clears noPickupVisible, which AnyPickupVisible reports as true.
    EXPECT_EQ(g_pickupsForProgram.noPickupVisible, 0);
    EXPECT_TRUE(AnyPickupVisible());
}

TEST_F(Pickups, OnlyAnEmptyScreenOrTheTimeTrialLetsAWarpStart)
{
    // An empty table draws nothing and reports no pickup visible.
    DrawPickups();
    EXPECT_FALSE(AnyPickupVisible());
    SpawnCoin(300.0f, 300.0f);
    // In the time trial the coin is still queued, yet the flag stays false, so a warp never waits
    // there.
    g_session.gameMode = MODE_TIME_TRIAL;
    DrawPickups();
    EXPECT_EQ(g_blitQueueCount, 1);
    EXPECT_FALSE(AnyPickupVisible()) << "the time trial never waits for pickups";
    g_session.gameMode = MODE_ONE_PLAYER;
    DrawPickups();
    EXPECT_TRUE(AnyPickupVisible());
    // ClearPickups alone makes AnyPickupVisible false again, without another draw.
    ClearPickups();
    EXPECT_FALSE(AnyPickupVisible());
}

}  // namespace
