/*
 * Checks how DrawAliens turns live alien records into blit-queue entries and per-alien state. Each
 * test marks aliens of field 0 live through Live, calls DrawAliens, then reads the queued blits,
 * the alien's stored srcRect and AlienCell, the flash and burn counters and g_lastAlienSeenMs.
 * Textures are compared only by address, so which pointer lands in a blit shows which layer
 * (sheet, flash, previous layer, boss slot) was chosen. SetUp seeds the random source, so the
 * tests that count random outcomes get the same draws each run. The last test covers the meteor
 * tint chosen from the sucker flags.
 */
#include "playfield/aliendraw.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/random.h"
#include "platform/window.h"
#include "playfield/levelcache.h"
#include "playfield/player.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Empty textures whose addresses tell the current sheet, its hit flash and the previous layer's
// sheet and flash apart in the queue.
SysTexture g_sheet, g_flash, g_prevSheet, g_prevFlash;
// One sheet and flash per graphics slot; a boss is drawn from the slot its animation frame names.
SysTexture g_bossSheets[kAlienGfxSlots], g_bossFlashes[kAlienGfxSlots];

class AlienDrawing : public ::testing::Test {
protected:
    // Resets every global DrawAliens reads. g_lastAlienSeenMs starts at 1, so any change to
    // g_nowMs shows an alien was counted as seen. The clip rect covers the whole screen, so only
    // the clip test cuts a cell.
    void SetUp() override
    {
        SeedRandom(5);
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
        g_gameSpeed = 1.0f;
        g_gameState = GS_PLAYING;
        g_nowMs = 50000;
        g_lastAlienSeenMs = 1;
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        for (AlienField& field : g_aliens) {
            field.fill(Alien{});
        }
        for (Player& p : g_players) {
            p = Player{};
        }
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            // Points each slot at its own boss sheet and flash so the boss test can tell slot 2 by
            // address.
            g_slotSheets[static_cast<size_t>(s)] = AlienGfxSlot{&g_bossSheets[s], &g_bossFlashes[s]};
        }
        g_sheet.height = 640;  // the guard ship: ten frames of 64
        ResetDrawQueues();
    }
    // Empties the slot table after each test, so no slot keeps pointing at this file's textures.
    void TearDown() override { g_slotSheets.fill(AlienGfxSlot{}); }

    // Makes alien `index` of field 0 live in `mode` at (x, y) with its cell at (64, 32) and all
    // four layers set. Every case below therefore expects srcX1 64 and srcY1 32.
    static Alien& Live(int index, int32_t mode, float x, float y)
    {
        Alien& a = g_aliens[0][static_cast<size_t>(index)];
        a.active = 1;
        a.mode = mode;
        a.x = x;
        a.y = y;
        a.cellX = 64;
        a.cellY = 32;
        a.sheet = &g_sheet;
        a.hitSheet = &g_flash;
        a.prevSheet = &g_prevSheet;
        a.prevHitSheet = &g_prevFlash;
        return a;
    }
    static const BlitEntry& Drawn(int i) { return g_blitQueue[i]; }
};

// Only the formation mode adds the sway offsets (-7, 3) to its place; every other mode draws at
// (x, y) unshifted. The cell's width and height depend on the mode alone.
TEST_F(AlienDrawing, EachModeShowsItsCellAtItsPlace)
{
    struct Case {
        int32_t mode;
        int w, h;
        float dx, dy;  // added to (x, y)
    };
    const Case cases[] = {
        {ALIEN_ENTERING, 32, 32, 0, 0},    {ALIEN_IN_FORMATION, 32, 32, -7, 3}, {ALIEN_DIVING, 32, 32, 0, 0},
        {ALIEN_FREE_ATTACK, 32, 32, 0, 0}, {ALIEN_RETREAT, 32, 32, 0, 0},       {ALIEN_WANDERER, 64, 64, 0, 0},
        {ALIEN_HURRY_UP, 96, 57, 0, 0},    {ALIEN_MONEY_SUCKER, 128, 51, 0, 0}, {ALIEN_MONEY_SHIP, 128, 128, 0, 0},
        {ALIEN_GUARD_SHIP, 128, 64, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The queue keeps growing until reset, so each case clears it before asserting exactly one
        // blit.
        ResetDrawQueues();
        Alien& a = Live(0, c.mode, 200.0f, 150.0f);
        a.swayOffsetX = -7.0f;
        a.swayOffsetY = 3.0f;
        DrawAliens();
        ASSERT_EQ(g_blitQueueCount, 1);
        EXPECT_EQ(Drawn(0).texture, &g_sheet);
        EXPECT_EQ(Drawn(0).srcX1, 64);
        EXPECT_EQ(Drawn(0).srcY1, 32);
        EXPECT_EQ(Drawn(0).srcX2, 64 + c.w);
        EXPECT_EQ(Drawn(0).srcY2, 32 + c.h);
        EXPECT_FLOAT_EQ(Drawn(0).dstX, 200.0f + c.dx);
        EXPECT_FLOAT_EQ(Drawn(0).dstY, 150.0f + c.dy);
        // The drawn width is also kept in the alien's srcRect, and AlienCell gives the same place
        // and height.
        EXPECT_EQ(a.srcRect[2] - a.srcRect[0], c.w);
        const AlienCellPlace place = AlienCell(a);
        EXPECT_FLOAT_EQ(place.x, 200.0f + c.dx) << "the collision code tests the drawn cell";
        EXPECT_EQ(place.cell.y2 - place.cell.y1, c.h);
    }
}

// Frame 2 picks slot 2's sheet. The boss is two blits of 256 x 64 at the same x of 288 for x 400:
// the sheet's left half at y 100 and its right half 64 lower at y 164.
TEST_F(AlienDrawing, TheBossIsTwoHalvesOfTheSheetItsFrameNames)
{
    Alien& boss = Live(3, ALIEN_BOSS, 400.0f, 100.0f);
    boss.animFrame = 2.0f;
    DrawAliens();
    ASSERT_EQ(g_blitQueueCount, 2);
    EXPECT_EQ(Drawn(0).texture, &g_bossSheets[2]);
    EXPECT_EQ(Drawn(0).srcX1, 0);
    EXPECT_EQ(Drawn(0).srcX2, 256);
    EXPECT_EQ(Drawn(0).srcY2, 64);
    EXPECT_FLOAT_EQ(Drawn(0).dstX, 288.0f);
    EXPECT_FLOAT_EQ(Drawn(0).dstY, 100.0f);
    EXPECT_EQ(Drawn(1).srcX1, 256);
    EXPECT_EQ(Drawn(1).srcX2, 512);
    EXPECT_FLOAT_EQ(Drawn(1).dstX, 288.0f);
    EXPECT_FLOAT_EQ(Drawn(1).dstY, 164.0f);
    EXPECT_EQ(boss.srcRect[0], 0);
    EXPECT_EQ(boss.srcRect[2], 256) << "the top half's cell is kept";
    EXPECT_EQ(g_lastAlienSeenMs, g_nowMs);

    ResetDrawQueues();
    // One flash frame draws the slot's flash sheet and counts the flash down to 0 in the same
    // draw.
    boss.hitFlashFrames = 1;
    DrawAliens();
    EXPECT_EQ(Drawn(0).texture, &g_bossFlashes[2]);
    EXPECT_EQ(boss.hitFlashFrames, 0);
}

// Starting at 2, the flash shows on two draws and the plain sheet on the third, leaving the count
// at 0.
TEST_F(AlienDrawing, TheHitFlashCountsDownPerDrawnFrame)
{
    Alien& a = Live(0, ALIEN_DIVING, 100.0f, 100.0f);
    a.hitFlashFrames = 2;
    std::vector<SysTexture*> seen;
    for (int i = 0; i < 3; ++i) {
        ResetDrawQueues();
        DrawAliens();
        seen.push_back(Drawn(0).texture);
    }
    EXPECT_EQ(seen, (std::vector<SysTexture*>{&g_flash, &g_flash, &g_sheet}));
    EXPECT_EQ(a.hitFlashFrames, 0);

    // Knocked away: always flashing. A guard ship's flash mostly ends at once.
    a.mode = ALIEN_KNOCKED_AWAY;
    ResetDrawQueues();
    DrawAliens();
    EXPECT_EQ(Drawn(0).texture, &g_flash);
    a.mode = ALIEN_GUARD_SHIP;
    // Over 200 guard-ship draws, each starting from 5 flash frames, the count must drop straight
    // to 0 on 131 to 179 of them.
    int endedAtOnce = 0;
    for (int i = 0; i < 200; ++i) {
        a.hitFlashFrames = 5;
        DrawAliens();
        endedAtOnce += a.hitFlashFrames == 0 ? 1 : 0;
    }
    EXPECT_GT(endedAtOnce, 130);
    EXPECT_LT(endedAtOnce, 180);
}

// A blink counter of 100 always draws the previous layer, including the previous flash while hit.
TEST_F(AlienDrawing, AShotOffLayerFlickersOutWithTheBlinkCounter)
{
    Alien& a = Live(0, ALIEN_DIVING, 100.0f, 100.0f);
    a.blinkCounter = 100;
    DrawAliens();
    EXPECT_EQ(Drawn(0).texture, &g_prevSheet) << "RandInt(0, 100) is always below 100";
    a.hitFlashFrames = 1;
    ResetDrawQueues();
    DrawAliens();
    EXPECT_EQ(Drawn(0).texture, &g_prevFlash);

    // At a counter of 30, the previous layer shows on 81 to 159 of 400 draws. At 0 it never shows.
    int old = 0;
    a.blinkCounter = 30;
    for (int i = 0; i < 400; ++i) {
        ResetDrawQueues();
        DrawAliens();
        old += Drawn(0).texture == &g_prevSheet ? 1 : 0;
    }
    EXPECT_GT(old, 80);
    EXPECT_LT(old, 160);
    a.blinkCounter = 0;
    ResetDrawQueues();
    DrawAliens();
    EXPECT_EQ(Drawn(0).texture, &g_sheet);
}

// An escort of player 1 draws only at its own x of 100 until that player's mirrorUntil lies ahead
// of g_nowMs. From then on, some draws put it at 668 instead.
TEST_F(AlienDrawing, AnEscortOfAMirroredShipShowsItsTwinHalfTheTime)
{
    Alien& escort = Live(0, ALIEN_ESCORT, 100.0f, 500.0f);
    escort.escortOwner = 1;
    std::set<float> places;
    for (int i = 0; i < 50; ++i) {
        ResetDrawQueues();
        DrawAliens();
        places.insert(Drawn(0).dstX);
    }
    EXPECT_EQ(places, (std::set<float>{100.0f}));
    g_players[1].mirrorUntil = g_nowMs + 1000;
    for (int i = 0; i < 50; ++i) {
        ResetDrawQueues();
        DrawAliens();
        places.insert(Drawn(0).dstX);
    }
    EXPECT_EQ(places, (std::set<float>{100.0f, 668.0f}));
}

// An escort never updates g_lastAlienSeenMs. A diver at y 620 does not either, but the same diver
// at y 590 sets it to g_nowMs.
TEST_F(AlienDrawing, OnlyAnAlienInSightOtherThanAnEscortCountsAsSeen)
{
    Live(0, ALIEN_ESCORT, 100.0f, 500.0f);
    DrawAliens();
    EXPECT_EQ(g_lastAlienSeenMs, 1u);
    Alien& diver = Live(1, ALIEN_DIVING, 100.0f, 620.0f);  // below the screen
    DrawAliens();
    EXPECT_EQ(g_lastAlienSeenMs, 1u);
    diver.y = 590.0f;
    DrawAliens();
    EXPECT_EQ(g_lastAlienSeenMs, g_nowMs);
}

// An entering alien with a start delay and a burning alien are skipped. A formation alien is drawn
// even with a delay, so one blit is queued.
TEST_F(AlienDrawing, WaitingAndBurningAliensAreNotDrawn)
{
    Alien& waiting = Live(0, ALIEN_ENTERING, 100.0f, 100.0f);
    waiting.startDelay = 3.0f;
    Alien& settled = Live(1, ALIEN_IN_FORMATION, 200.0f, 100.0f);
    settled.startDelay = 3.0f;  // a formation alien shows whatever its delay
    Alien& burning = Live(2, ALIEN_DIVING, 300.0f, 100.0f);
    burning.burning = 1;
    burning.burnTime = 2.5f;
    DrawAliens();
    ASSERT_EQ(g_blitQueueCount, 1);
    EXPECT_FLOAT_EQ(Drawn(0).dstX, 200.0f);
    // Each draw takes 1 from the burn time: 2.5, 1.5, 0.5, then -0.5, which clears burning. The
    // queue is not reset in between, so the count of 2 comes only from the fresh draw after
    // ResetDrawQueues.
    EXPECT_FLOAT_EQ(burning.burnTime, 1.5f);
    DrawAliens();
    EXPECT_EQ(burning.burning, 1);
    DrawAliens();
    EXPECT_EQ(burning.burning, 0) << "its burn time dropped below 0";
    ResetDrawQueues();
    DrawAliens();
    EXPECT_EQ(g_blitQueueCount, 2);
}

// With flare effects on or off, a burning alien at (300, 100) adds exactly one particle at (316,
// 116) with negative vy. That particle is still active after one UpdateParticles.
TEST_F(AlienDrawing, ABurningAlienShowsARisingFlameWithFlaresOnOrOff)
{
    for (const int flares : {0, 1}) {
        SCOPED_TRACE(flares ? "flare effects on" : "flare effects off");
        g_settings.flareEffects = flares;
        ClearParticles();
        Alien& burning = Live(0, ALIEN_DIVING, 300.0f, 100.0f);
        burning.burning = 1;
        burning.burnTime = 5.0f;
        DrawAliens();
        int flames = 0;
        for (const Particle& p : g_explosionsForProgram.particles) {
            if (!p.active) {
                continue;
            }
            ++flames;
            EXPECT_FLOAT_EQ(p.x, 316.0f);
            EXPECT_FLOAT_EQ(p.y, 116.0f);
            EXPECT_LT(p.vy, 0.0f) << "it rises";
        }
        EXPECT_EQ(flames, 1);
        // It outlives the next update.
        UpdateParticles(WarpFall{});
        int alive = 0;
        for (const Particle& p : g_explosionsForProgram.particles) {
            alive += p.active;
        }
        EXPECT_EQ(alive, 1);
    }
    // Leaves the particle pool empty and flares off for later tests.
    ClearParticles();
    g_settings.flareEffects = 0;
}

// The clip rect reads top 0, bottom 600, left 64, right 736. An alien at (50, -20) loses 14 px on
// the left and 20 px on top of its 32 x 32 cell, so srcRect becomes (78, 52, 96, 64). AlienCell
// still reports the uncut x1 of 64.
TEST_F(AlienDrawing, TheDrawnCellIsKeptCutAtThePlayField)
{
    g_clipRect = ClipRect{0, 600, 64, 736};
    Alien& a = Live(0, ALIEN_DIVING, 50.0f, -20.0f);
    DrawAliens();
    EXPECT_EQ(a.srcRect[0], 64 + 14);
    EXPECT_EQ(a.srcRect[1], 32 + 20);
    EXPECT_EQ(a.srcRect[2], 96);
    EXPECT_EQ(a.srcRect[3], 64);
    EXPECT_EQ(AlienCell(a).cell.x1, 64) << "the collision cell is not cut";
}

// A tint of 5 is clamped to 2, which colours the meteor sheet (0.8, 0.8, 1.0). A tint of -3 gives
// red 1.0 and green 0.8.
TEST(MeteorTint, TheTintIsClampedAndTintsTheMeteorSheet)
{
    SeedRandom(3);
    SysTexture meteors{};
    g_texMeteors = &meteors;
    g_alienDrawForProgram.meteorTint = 5;
    ApplyMeteorTint();
    EXPECT_EQ(g_alienDrawForProgram.meteorTint, 2);
    EXPECT_FLOAT_EQ(meteors.red, 0.8f);
    EXPECT_FLOAT_EQ(meteors.green, 0.8f);
    EXPECT_FLOAT_EQ(meteors.blue, 1.0f);
    g_alienDrawForProgram.meteorTint = -3;
    ApplyMeteorTint();
    EXPECT_FLOAT_EQ(meteors.red, 1.0f);
    EXPECT_FLOAT_EQ(meteors.green, 0.8f);

    // The first sucker flag makes it green; the second red or blue.
    g_players[0] = Player{};
    g_session.currentPlayer = 0;
    g_players[0].suckerFlagA = 1;
    // Flag A alone gives tint 1. Flag B alone gives 0 or 2, and 40 draws must produce both.
    ChooseMeteorTint();
    EXPECT_EQ(g_alienDrawForProgram.meteorTint, 1);
    g_players[0].suckerFlagA = 0;
    g_players[0].suckerFlagB = 1;
    std::set<int> tints;
    for (int i = 0; i < 40; ++i) {
        ChooseMeteorTint();
        tints.insert(g_alienDrawForProgram.meteorTint);
    }
    EXPECT_EQ(tints, (std::set<int>{0, 2}));
    // Clears the meteor texture pointer so no later test reads this local texture.
    g_texMeteors = nullptr;
}

}  // namespace
