// Ship drawing and firing: the frame the bank picks and the cell kept for
// the hit tests, a ship with no life left, the mirror twin and its end, the
// power-timer bars, the warp heights and the fire sound's spacing.
#include "ship_fixture.h"

#include "core/pictures.h"
#include "engine/debris.h"
#include "engine/mathtables.h"
#include "playfield/shipdraw.h"

#include <vector>

namespace {

using fixture::ShipTest;

// A bare texture given to the ship, so its blits can be picked out of the shared queue by pointer.
SysTexture s_sheet{};

struct ShipDraw : ShipTest {
    void SetUp() override
    {
        ShipTest::SetUp();
        P().shipSheet = &s_sheet;
        P().x = 300.0f;
    }
    // Returns the ship's own blits, told apart from the power bars and other entries by their
    // texture.
    static std::vector<BlitEntry> ShipBlits()
    {
        std::vector<BlitEntry> out;
        for (int i = 0; i < g_blitQueueCount; ++i) {
            if (g_blitQueue[i].texture == &s_sheet) {
                out.push_back(g_blitQueue[i]);
            }
        }
        return out;
    }
    // The time bar of the power timers queued so far, by height.
    static std::vector<int> BarHeights()
    {
        std::vector<int> out;
        for (int i = 0; i < g_blitQueueCount; ++i) {
            const BlitEntry& e = g_blitQueue[i];
            // A bar is recognised by its source columns 64 to 66. Every bar must end at row 182,
            // and its height is srcY2 - srcY1.
            if (e.srcX1 == 64 && e.srcX2 == 66) {
                EXPECT_EQ(e.srcY2, 182);
                out.push_back(e.srcY2 - e.srcY1);
            }
        }
        return out;
    }
};

TEST_F(ShipDraw, TheBankPicksTheFrameAndItsCellIsKept)
{
    struct Case {
        float bank;
        int frame;
    };
    // The bank is truncated to a frame: 10.9 gives frame 10, the cell from 400 to 440 in a strip
    // of cells 40 px wide and 27 px tall. shipSrcRect keeps that cell for the hit tests.
    for (const Case c : {Case{10.9f, 10}, Case{0.0f, 0}, Case{5.5f, 5}}) {
        SCOPED_TRACE(c.bank);
        ResetDrawQueues();
        P().bank = c.bank;
        DrawPlayerShip(false);
        EXPECT_EQ(P().shipSrcRect[0], c.frame * 40);
        EXPECT_EQ(P().shipSrcRect[1], 0);
        EXPECT_EQ(P().shipSrcRect[2], c.frame * 40 + 40);
        EXPECT_EQ(P().shipSrcRect[3], 27);
        const std::vector<BlitEntry> blits = ShipBlits();
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0].srcX1, c.frame * 40);
        EXPECT_EQ(blits[0].dstX, 300.0f);
    }
}

TEST_F(ShipDraw, AShipWithNoLifeLeftDrawsNothingAndMovesNoHeights)
{
    // The warp and the shield are both running, so only the missing life stops the drawing and the
    // height change.
    P().warpPhase1 = 50.0f;
    P().shieldUntil = g_nowMs + 1000;
    SetLifeCount(P(), 0);
    DrawPlayerShip(false);
    EXPECT_EQ(g_blitQueueCount, 0);
    EXPECT_EQ(g_rotatedQueueCount, 0);
    // Player 1's ship keeps its start height while the drawn ship has no life.
    EXPECT_FLOAT_EQ(P(1).y, g_shipStartY);

    SetLifeCount(P(), 1);
    DrawPlayerShip(false);
    EXPECT_EQ(ShipBlits().size(), 1u);
    // Once a life is back, a single call lifts player 1's ship by 0.5 through the warp.
    EXPECT_FLOAT_EQ(P(1).y, g_shipStartY - 0.5f) << "the warp lifts every ship";
    EXPECT_EQ(g_shipDrawForProgram.boostGlow, 60);
}

TEST_F(ShipDraw, TheMirrorDrawsATwinAndItsEndPutsTheShipBack)
{
    P().mirrorUntil = g_nowMs + 1000;
    P().mirrorAnchorX = 200.0f;
    // The twin is queued after the ship, at 460, while the ship itself stays at 300.
    DrawShipOnePlayer();
    std::vector<BlitEntry> blits = ShipBlits();
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].dstX, 300.0f);
    EXPECT_EQ(blits[1].dstX, 460.0f);
    EXPECT_FLOAT_EQ(P().x, 300.0f);

    ResetDrawQueues();
    // A deadline 1 ms in the past ends the mirror on this call. Nothing is drawn, the ship returns
    // to the anchor x of 200, and the deadline is switched off.
    P().mirrorUntil = g_nowMs - 1;
    DrawShipOnePlayer();
    EXPECT_TRUE(ShipBlits().empty());
    EXPECT_FLOAT_EQ(P().x, 200.0f);
    EXPECT_EQ(P().mirrorUntil, kDeadlineOff);
}

TEST_F(ShipDraw, TimerBarsFollowTheTimeLeftWithinTheirCells)
{
    struct Case {
        const char* name;
        int64_t leftMs;
        int bar;  // t + 1
    };
    // The cases show t running linearly from 0 with no time left to 22 at the whole 20 s, clamped
    // at both ends. 10 s of 20 gives t 11 and a bar of 12; 40 s gives 23; a deadline already past
    // gives 1.
    const Case cases[] = {
        {"whole power time", 20000, 23},
        {"half", 10000, 12},
        {"none left", 0, 1},
        {"longer than the power time", 40000, 23},
        {"passed earlier in the frame", -500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDrawQueues();
        P().powerSeconds = 20;
        P().shieldUntil = static_cast<Deadline>(static_cast<int64_t>(g_nowMs) + c.leftMs);
        DrawPlayerShip(false);
        EXPECT_EQ(BarHeights(), std::vector<int>{c.bar});
    }
    // Each running power takes the next slot, 7 px further left.
    ResetDrawQueues();
    // With two powers running, the first bar sits at 296 for a ship at 300 and the second 7 px
    // further left at 289.
    P().shieldUntil = g_nowMs + 1000;
    P().x2Until = g_nowMs + 1000;
    DrawPlayerShip(false);
    std::vector<float> xs;
    for (int i = 0; i < g_blitQueueCount; ++i) {
        if (g_blitQueue[i].srcX1 == 64 && g_blitQueue[i].srcX2 == 66) {
            xs.push_back(g_blitQueue[i].dstX);
        }
    }
    EXPECT_EQ(xs, (std::vector<float>{296.0f, 289.0f}));
}

TEST_F(ShipDraw, BothShipsAtOncePlayerOneFirst)
{
    // In the together mode the ship at 500, g_players[1], is queued before g_players[0], and the
    // current player is 0 again when the call returns.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    P(1).shipSheet = &s_sheet;
    P(1).x = 500.0f;
    DrawShipsTogether();
    std::vector<BlitEntry> blits = ShipBlits();
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].dstX, 500.0f);
    EXPECT_EQ(blits[1].dstX, 300.0f);
    EXPECT_EQ(g_session.currentPlayer, 0);
}

TEST_F(ShipDraw, TwoVolleysWithin50msMakeOneFireSound)
{
    // The first volley plays the sound and sets the next allowed time 50 ms ahead.
    FirePlayerWeapon(8, 1);
    EXPECT_EQ(P().nextFireSoundAt, g_nowMs + 50);
    g_nowMs += 30;
    // 30 ms later the deadline is unchanged, so no new sound plays; 51 ms after the first, a new
    // deadline is set.
    FirePlayerWeapon(8, 1);
    EXPECT_EQ(P().nextFireSoundAt, g_nowMs - 30 + 50);
    g_nowMs += 21;
    FirePlayerWeapon(8, 1);
    EXPECT_EQ(P().nextFireSoundAt, g_nowMs + 50);
    // A volley that found no slot makes none.
    for (PlayerShot& s : g_playerShots) {
        s.active = 1;
        s.count = 0;
    }
    g_nowMs += 100;
    const uint32_t before = P().nextFireSoundAt;
    FirePlayerWeapon(8, 1);
    EXPECT_EQ(P().nextFireSoundAt, before);
}

}  // namespace

namespace {

// With flare effects the engine and the scoop leave debris that follows the
// ship: five flames a frame below it, and one scoop glow rising from it.
TEST_F(ShipDraw, TheExhaustAndTheScoopLeaveDebrisThatFollowsTheShip)
{
    BuildDegreeTrigTables();
    ClearDebris();
    g_settings.flareEffects = 1;
    // The ship at y 500 puts the flames at 526 or lower, and the scoop power runs for 5 s.
    P().y = 500.0f;
    P().scoopUntil = g_nowMs + 5000;
    DrawPlayerShip(false);
    std::vector<const Debris*> flames;
    const Debris* scoop = nullptr;
    for (const Debris& d : g_debrisForProgram.debris) {
        if (!d.active) {
            continue;
        }
        // Flames carry tag 1; the only other active debris is the scoop glow.
        if (d.tag == 1) {
            flames.push_back(&d);
        } else {
            scoop = &d;
        }
    }
    ASSERT_EQ(flames.size(), 5u);
    for (const Debris* d : flames) {
        EXPECT_EQ(d->texture, g_texFlares[11]);
        ASSERT_NE(d->followX, nullptr);
        // With the ship at x 300, followX must point at a value of 319 or 320.
        EXPECT_GE(*d->followX, 319);
        EXPECT_LE(*d->followX, 320);
        // The flames leave between 170 and 189 degrees and shrink, since their sizeStep is
        // negative.
        EXPECT_GE(d->direction, 170);
        EXPECT_LT(d->direction, 190);
        EXPECT_GT(d->vy, 0.0f) << "the flames fall away below the ship";
        EXPECT_GE(d->y, 526.0f);
        EXPECT_LT(d->sizeStep, 0.0f);
    }
    ASSERT_NE(scoop, nullptr);
    EXPECT_EQ(scoop->texture, g_texFlareScoop);
    EXPECT_FLOAT_EQ(scoop->alpha, 1000.0f);
    EXPECT_LT(scoop->vy, 0.0f) << "straight up";
    EXPECT_FLOAT_EQ(scoop->vx, 0.0f);
    ASSERT_NE(scoop->followX, nullptr);
    EXPECT_EQ(*scoop->followX, 319);

    // Without flare effects the flame strip is drawn and nothing is left.
    ClearDebris();
    g_settings.flareEffects = 0;
    g_nowMs += 100;
    DrawPlayerShip(false);
    for (const Debris& d : g_debrisForProgram.debris) {
        EXPECT_FALSE(d.active);
    }
}

}  // namespace
