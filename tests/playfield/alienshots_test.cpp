/*
 * Tests for the alien-shot pool: how records are spawned, moved, blinked, animated, steered, freed
 * and drawn, all through shared globals. The fixture puts one player in play at game speed 1 with
 * an empty shot table. Bomb and Missile create records through the real spawn functions and then
 * return references into g_alienShots, so each test can edit a record in place between calls to
 * UpdateAlienShots or the draw functions. Several tests save and restore the random generator's
 * state to check exactly which draws a call makes.
 */
#include "playfield/alienshots.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/player.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace {

SysTexture g_sheet, g_flash, g_rocket;

// A one-player game in play at movement factor 1 with every shot free and
// the ship alive at (380, 500).
class AlienShots : public ::testing::Test {
protected:
    // Every global the shot code reads is reset here, so no test sees state left by an earlier
    // one: the blink period is 6, the clip rectangle is the whole screen, and the rocket texture
    // is 768 x 72.
    void SetUp() override
    {
        SeedRandom(77);
        SetGameSessionDefaults();
        g_session.shotBlinkFrames = 6.0f;
        g_settings = Settings{};
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
        g_gameSpeed = 1.0f;
        g_gameState = GS_PLAYING;
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        g_alienShots.fill(AlienShot{});
        g_aliensForLevel.noFireRewardArmed = 0;
        InitCounterCodes();
        for (Player& p : g_players) {
            p = Player{};
            SetLifeCount(p, 3);
            p.x = 380.0f;
            p.y = 500.0f;
        }
        g_rocket.width = 768;
        g_rocket.height = 72;
        g_texRocket = &g_rocket;
        ResetDrawQueues();
    }
    // Puts the rocket texture pointer back to null so that code run after this fixture does not
    // pick up g_rocket.
    void TearDown() override { g_texRocket = nullptr; }

    // Spawns a bomb with hit box {12, 3, 8, 18} and returns the highest-numbered active record.
    // That is the new bomb only when no active record lies above the free slot it took; if the
    // spawn failed and nothing is active, slot 0 is returned.
    static AlienShot& Bomb(float x, float y, float dx, float dy)
    {
        PlainShotSource src{&g_sheet, &g_flash, nullptr, kAlienSheetWidth, kAlienSheetHeight, HitBox{12, 3, 8, 18}};
        EXPECT_TRUE(SpawnPlainAlienShot(SHOT_BOMB, src, x, y, dx, dy));
        for (int i = kAlienShotCount - 1; i >= 0; --i) {
            if (g_alienShots[static_cast<size_t>(i)].active) {
                return g_alienShots[static_cast<size_t>(i)];
            }
        }
        return g_alienShots[0];
    }
    // A missile at (x, y) pointing at `direction`, steering every frame.
    static AlienShot& Missile(float x, float y, int direction)
    {
        // The missile is assumed to land in slot 0, so callers start from an empty table; the
        // direction is written after the spawn, which otherwise gives 17.
        MissileLaunch m;
        m.x = x;
        m.y = y;
        m.speed = 0.0f;  // the test moves it, not the speed
        m.life = 10000.0f;
        m.frameDelay = 4.0f;
        m.frameCountdown = 3.0f;
        m.steerPeriod = 0.0f;
        EXPECT_TRUE(SpawnMissileShot(m));
        AlienShot& s = g_alienShots[0];
        s.direction = direction;
        return s;
    }
};

// Directions are indexed 1 to 32, clockwise from straight up: 1 is up (y -1), 9 is right, 17 is
// down and 25 is left, so eight steps make a quarter turn. Every entry is a unit vector.
TEST(AlienShotDirections, ThirtyTwoUnitStepsClockwiseFromUp)
{
    EXPECT_NEAR(g_dir32X[1], 0.0f, 1e-6f);
    EXPECT_NEAR(g_dir32Y[1], -1.0f, 1e-6f);
    EXPECT_NEAR(g_dir32X[9], 1.0f, 1e-6f);
    EXPECT_NEAR(g_dir32Y[17], 1.0f, 1e-6f);
    EXPECT_NEAR(g_dir32X[25], -1.0f, 1e-6f);
    for (int k = 1; k <= 32; ++k) {
        EXPECT_NEAR(std::hypot(g_dir32X[k], g_dir32Y[k]), 1.0f, 1e-6f);
    }
}

// The reset is expected to draw one RandInt(0, 2) per record, in slot order. The test saves the
// generator, runs the reset, rewinds the generator and makes the same draws again in the checking
// loop. ClearAlienShots must leave the generator untouched.
TEST_F(AlienShots, ALevelResetFreesEveryShotWithOneDrawEachInSlotOrder)
{
    for (AlienShot& s : g_alienShots) {
        s.active = 1;
        s.kind = SHOT_MISSILE;
        s.x = 5.0f;
        s.dy = 3.0f;
        s.hitBox = HitBox{1, 2, 3, 4};
    }
    SeedRandom(9);
    // All five words of the generator state are copied, so the rewind below is exact.
    const std::array<uint32_t, 5> state{g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z,
                                        g_randomForProgram.w, g_randomForProgram.t};
    ResetAlienShotsForLevel();
    g_randomForProgram.x = state[0], g_randomForProgram.y = state[1], g_randomForProgram.z = state[2],
    g_randomForProgram.w = state[3], g_randomForProgram.t = state[4];
    for (const AlienShot& s : g_alienShots) {
        EXPECT_EQ(s.active, 0);
        EXPECT_EQ(s.kind, SHOT_BOMB);
        EXPECT_EQ(s.x, 0.0f);
        EXPECT_EQ(s.dy, 0.0f);
        EXPECT_EQ(s.hitBox, (HitBox{0, 0, 0, 0}));
        EXPECT_EQ(s.period, 6.0f);
        EXPECT_EQ(s.phase, static_cast<float>(RandInt(0, 2)));
    }
    const uint32_t after = g_randomForProgram.w;
    ClearAlienShots();
    EXPECT_EQ(g_randomForProgram.w, after) << "removing the shots draws nothing";
}

// Slot 0 is busy, so the bomb takes slot 1. The phases set beforehand on slots 1 and 2 must
// survive the spawn, because the spawn functions do not redraw them.
TEST_F(AlienShots, CreatorsTakeTheFirstFreeRecordAndFillEveryPictureField)
{
    g_alienShots[0].active = 1;
    g_alienShots[2].phase = 1.0f;
    g_alienShots[1].phase = 1.0f;
    AlienShot& bomb = Bomb(100.0f, 50.0f, 0.0f, 4.0f);
    EXPECT_EQ(&bomb, &g_alienShots[1]);
    EXPECT_EQ(bomb.kind, SHOT_BOMB);
    EXPECT_EQ(bomb.sheet, &g_sheet);
    EXPECT_EQ(bomb.hitSheet, &g_flash);
    EXPECT_EQ(bomb.maskPitch, kAlienSheetWidth);
    EXPECT_EQ(bomb.maskHeight, kAlienSheetHeight);
    EXPECT_EQ(bomb.hitBox, (HitBox{12, 3, 8, 18}));
    EXPECT_EQ(bomb.phase, 1.0f) << "the blink phase drawn at the level start stays";
    EXPECT_EQ(bomb.period, 6.0f);

    // A default launch lands in slot 2, the next free one. Its mask size comes from the rocket
    // texture set up in SetUp.
    MissileLaunch m;
    m.steerPeriod = 5.0f;
    ASSERT_TRUE(SpawnMissileShot(m));
    const AlienShot& missile = g_alienShots[2];
    EXPECT_EQ(missile.kind, SHOT_MISSILE);
    EXPECT_EQ(missile.sheet, &g_rocket);
    EXPECT_EQ(missile.maskPitch, 768) << "the rocket mask is read at the rocket sheet's own size";
    EXPECT_EQ(missile.maskHeight, 72);
    EXPECT_EQ(missile.direction, 17);
    EXPECT_EQ(missile.hitBox, kMissileHitBox);

    // The beam segment takes slot 3 and starts with phase 5.
    ASSERT_TRUE(SpawnGuardBeamSegment(10.0f, 20.0f));
    EXPECT_EQ(g_alienShots[3].hitMask, nullptr) << "the beam has no mask";
    EXPECT_EQ(g_alienShots[3].maskPitch, kGuardBeamWidth);
    EXPECT_EQ(g_alienShots[3].phase, 5.0f);

    // With every record busy, both boss spawns must report failure.
    for (AlienShot& s : g_alienShots) {
        s.active = 1;
    }
    EXPECT_FALSE(SpawnBossGunShot(0, 0, 0, 0));
    EXPECT_FALSE(SpawnBossPortShot(0, 0, 0, 0, 2.0f));
}

// Trace: the bomb moves 6 per frame, 590 -> 596 -> 602, and is freed on the second update. The
// aimed shot reaches 10 - 3 x 102 = -296 and is still active, because only the bottom edge frees a
// shot.
TEST_F(AlienShots, ABombLeavingTheBottomIsFreedButAnAimedShotGoingUpStays)
{
    AlienShot& bomb = Bomb(100.0f, 590.0f, 0.0f, 6.0f);
    PlainShotSource src{&g_sheet, &g_flash, nullptr, 0, 0, HitBox{}};
    ASSERT_TRUE(SpawnPlainAlienShot(SHOT_AIMED, src, 100.0f, 10.0f, 1.0f, -3.0f));
    AlienShot& aimed = g_alienShots[1];
    UpdateAlienShots();
    EXPECT_EQ(bomb.active, 1) << "y 596 is still on the screen";
    UpdateAlienShots();
    EXPECT_EQ(bomb.active, 0);
    for (int i = 0; i < 100; ++i) {
        UpdateAlienShots();
    }
    EXPECT_EQ(aimed.active, 1);
    EXPECT_LT(aimed.y, -200.0f);
    EXPECT_EQ(g_aliensForLevel.noFireRewardArmed, 1) << "a flying shot arms the no-fire reward";
}

// The bomb does not move. Only its phase, recorded after each update, is watched.
TEST_F(AlienShots, PlainShotsBlinkByTheSessionPeriod)
{
    AlienShot& bomb = Bomb(100.0f, 10.0f, 0.0f, 0.0f);
    bomb.phase = 0.0f;
    std::vector<float> phases;
    for (int i = 0; i < 15; ++i) {
        UpdateAlienShots();
        phases.push_back(bomb.phase);
    }
    // period 6 runs out after 7 frames (below 0), then reloads with 6.
    EXPECT_EQ(phases[5], 0.0f);
    EXPECT_EQ(phases[6], 1.0f);
    EXPECT_EQ(phases[12], 1.0f);
    EXPECT_EQ(phases[13], 0.0f);
}

// During the warp, the shot's own velocity and blink timer are frozen and it only falls by
// warpSpeed: y 10 + 2.5 = 12.5, with x left at 100.
TEST_F(AlienShots, DuringTheWarpShotsOnlySink)
{
    g_players[0].warpRunning = 1.0f;
    g_players[0].warpSpeed = 2.5f;
    AlienShot& bomb = Bomb(100.0f, 10.0f, 3.0f, 4.0f);
    const float period = bomb.period;
    UpdateAlienShots();
    EXPECT_FLOAT_EQ(bomb.x, 100.0f);
    EXPECT_FLOAT_EQ(bomb.y, 12.5f);
    EXPECT_EQ(bomb.period, period);
}

// The loop stops at 20 frames so that a beam that is never freed cannot hang the test.
TEST_F(AlienShots, AGuardBeamSegmentLivesFiveFrames)
{
    ASSERT_TRUE(SpawnGuardBeamSegment(100.0f, 200.0f));
    int frames = 0;
    while (g_alienShots[0].active && frames < 20) {
        UpdateAlienShots();
        ++frames;
        EXPECT_FLOAT_EQ(g_alienShots[0].y, 200.0f) << "a beam does not move";
    }
    EXPECT_EQ(frames, 5);
}

// The port shot cycles through six cells and the gun shot through four, one cell per update. The
// port shot also moves (1, 2) per frame, so eight frames take it to (108, 116).
TEST_F(AlienShots, BossShotsAnimateOverTheirCellsAndFly)
{
    ASSERT_TRUE(SpawnBossPortShot(100.0f, 100.0f, 1.0f, 2.0f, 0.0f));
    ASSERT_TRUE(SpawnBossGunShot(200.0f, 100.0f, 0.0f, 1.0f));
    std::vector<int> port, gun;
    for (int i = 0; i < 8; ++i) {
        UpdateAlienShots();
        port.push_back(g_alienShots[0].animFrame);
        gun.push_back(g_alienShots[1].animFrame);
    }
    EXPECT_EQ(port, (std::vector<int>{1, 2, 3, 4, 5, 0, 1, 2}));
    EXPECT_EQ(gun, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_FLOAT_EQ(g_alienShots[0].x, 108.0f);
    EXPECT_FLOAT_EQ(g_alienShots[0].y, 116.0f);

    // The cells drawn: the six formation cells, and (32 f, 64).
    g_alienShots[0].animFrame = 4;
    EXPECT_EQ(AlienShotCell(g_alienShots[0]).x1, 544);
    EXPECT_EQ(AlienShotCell(g_alienShots[0]).y1, 32);
    g_alienShots[1].animFrame = 3;
    EXPECT_EQ(AlienShotCell(g_alienShots[1]).x1, 96);
    EXPECT_EQ(AlienShotCell(g_alienShots[1]).y1, 64);
}

// ---- Missiles

TEST_F(AlienShots, AMissileStraightAboveTheShipTurnsOneStepPerPeriodToThirteen)
{
    // With no random steps, the missile turns one step per update, because the steer period is 0.
    // It is put back above the ship after each update, so its wanted heading never changes, and it
    // stops turning at 13.
    g_session.missileSteerChance = 0.0f;  // never a random step
    AlienShot& m = Missile(380.0f, 100.0f, 9);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        UpdateAlienShots();
        m.x = 380.0f;  // keep it straight above
        m.y = 100.0f;
        seen.push_back(m.direction);
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 11, 12, 13, 13, 13}));
}

// From 31 the clockwise way to 5 is 6 steps and the other way is 26, so it turns clockwise. The
// index wraps from 32 to 1 and never reaches 0.
TEST_F(AlienShots, DirectionsWrapAroundTheCircle)
{
    g_session.missileSteerChance = 0.0f;
    g_players[0].y = 0.0f;  // above the missile, to its right: wants 5
    AlienShot& m = Missile(100.0f, 300.0f, 31);
    for (int i = 0; i < 3; ++i) {
        UpdateAlienShots();
        m.x = 100.0f;
        m.y = 300.0f;
    }
    EXPECT_EQ(m.direction, 2) << "31 -> 32 -> 1 -> 2";
}

// Direction 5 and the wanted 21 are 16 steps apart both ways. Over 39 seeds the missile must take
// each side at least once and never anything but 4 or 6. The table is cleared for each seed so
// that Missile finds its record in slot 0.
TEST_F(AlienShots, OppositeWaysOfEqualLengthTurnARandomSide)
{
    g_session.missileSteerChance = 0.0f;
    g_players[0].x = 100.0f;  // left of and below the missile: wants 21
    std::set<int> sides;
    for (int seed = 1; seed < 40; ++seed) {
        SeedRandom(seed);
        g_alienShots.fill(AlienShot{});
        AlienShot& m = Missile(300.0f, 100.0f, 5);
        UpdateAlienShots();
        sides.insert(m.direction);
    }
    EXPECT_EQ(sides, (std::set<int>{4, 6}));
}

TEST_F(AlienShots, TheMissilePingQuickensAsItClosesIn)
{
    // steerCountdown 1000 holds off steering. A ping countdown of 0.5 runs out within the update
    // and is reloaded by an amount that grows with the distance to the ship: 14.5 at 100 px and 77
    // at 600 px.
    AlienShot& m = Missile(380.0f, 400.0f, 17);  // 100 px above the ship
    m.steerCountdown = 1000.0f;
    m.pingCountdown = 0.5f;
    UpdateAlienShots();
    EXPECT_FLOAT_EQ(m.pingCountdown, 14.5f);
    m.y = -100.0f;  // 600 px away
    m.pingCountdown = 0.5f;
    UpdateAlienShots();
    EXPECT_FLOAT_EQ(m.pingCountdown, 77.0f);
}

// With life 2, decreasing by one per frame, the missile reads 1 and then 0 and stays active. Only
// the third update, which takes it below 0, frees it. Its direction stays 9 because a destroyed
// ship is never homed on.
TEST_F(AlienShots, AMissileBurnsOutAndNeverHomesOnALostShip)
{
    AlienShot& m = Missile(380.0f, 100.0f, 9);
    g_players[0].destroyed = 1;
    m.life = 2.0f;
    UpdateAlienShots();
    UpdateAlienShots();
    EXPECT_EQ(m.direction, 9) << "no steering toward a lost ship";
    EXPECT_EQ(m.active, 1);
    UpdateAlienShots();
    EXPECT_EQ(m.active, 0) << "its life dropped below 0";
}

// ---- Drawing

TEST_F(AlienShots, TheBrightRendererShowsAPlainShotEveryOtherFrameInTurns)
{
    // Across six calls the bright renderer draws the bomb on every other call, and each call that
    // draws alternates between the sheet and the hit-flash picture. The renderer therefore keeps
    // its own state from one call to the next.
    AlienShot& bomb = Bomb(100.0f, 50.0f, 0.0f, 0.0f);
    bomb.phase = 1.0f;
    std::vector<SysTexture*> drawn;
    for (int frame = 0; frame < 6; ++frame) {
        ResetDrawQueues();
        DrawAlienShotsBright();
        drawn.push_back(g_blitQueueCount == 1 ? g_blitQueue[0].texture : nullptr);
    }
    EXPECT_EQ(drawn, (std::vector<SysTexture*>{&g_sheet, nullptr, &g_flash, nullptr, &g_sheet, nullptr}));
    ResetDrawQueues();
    DrawAlienShots();
    ASSERT_EQ(g_blitQueueCount, 1);
    EXPECT_EQ(g_blitQueue[0].srcX1, 480);
    EXPECT_EQ(g_blitQueue[0].srcY1, 32) << "phase 1 shows the cell 32 px lower";
}

// ClipRect fields run top, bottom, left, right, as in SetUp. The bomb at (50, -10) sticks out 14
// px past the left clip edge at 64 and 10 px above the top at 0, so the source rectangle's left
// and top are trimmed by those amounts.
TEST_F(AlienShots, TheDrawnCellIsKeptClippedAndAShotOutsideIsNotDrawn)
{
    g_clipRect = ClipRect{0, 600, 64, 736};
    AlienShot& bomb = Bomb(50.0f, -10.0f, 0.0f, 0.0f);
    bomb.phase = 0.0f;
    DrawAlienShots();
    ASSERT_EQ(g_blitQueueCount, 1);
    EXPECT_EQ(bomb.srcRect[0], 480 + 14);
    EXPECT_EQ(bomb.srcRect[1], 10);
    EXPECT_EQ(bomb.srcRect[2], 512);
    EXPECT_EQ(bomb.srcRect[3], 32);
    // The collision cell stays whole.
    EXPECT_EQ(AlienShotCell(bomb).x1, 480);
    EXPECT_EQ(AlienShotCell(bomb).y1, 0);

    ResetDrawQueues();
    // At x 740 the bomb lies past the right clip edge at 736. It is skipped but stays active,
    // because drawing never frees a shot.
    bomb.x = 740.0f;
    DrawAlienShots();
    EXPECT_EQ(g_blitQueueCount, 0);
    EXPECT_EQ(bomb.active, 1);
}

// Direction d selects column (d - 1) x 24 and animFrame selects row animFrame x 24, so direction
// 17 and frame 2 give (384, 48). The 768 x 72 sheet holds 32 columns by 3 rows of these 24 px
// cells.
TEST_F(AlienShots, AMissileShowsItsDirectionColumnAndFrameRow)
{
    AlienShot& m = Missile(100.0f, 100.0f, 17);
    m.animFrame = 2;
    DrawAlienShots();
    ASSERT_EQ(g_blitQueueCount, 1);
    EXPECT_EQ(g_blitQueue[0].texture, &g_rocket);
    EXPECT_EQ(g_blitQueue[0].srcX1, 16 * 24);
    EXPECT_EQ(g_blitQueue[0].srcY1, 48);
    EXPECT_EQ(g_blitQueue[0].srcX2 - g_blitQueue[0].srcX1, 24);
}

// A query is true when any active shot uses the given sheet, hit sheet or mask. Inactive records
// are ignored, which is why the final query fails even though slot 0 still holds both pointers.
TEST_F(AlienShots, ShotsKeepTheirPicturesLoaded)
{
    SysTexture other;
    HitMask mask[4] = {};
    Bomb(0, 0, 0, 0).hitMask = mask;
    EXPECT_TRUE(AlienShotsHoldAlienGfx(AlienGfxPictures{&g_sheet, nullptr, nullptr}));
    EXPECT_TRUE(AlienShotsHoldAlienGfx(AlienGfxPictures{nullptr, nullptr, mask}));
    EXPECT_TRUE(AliensHoldAlienGfx(AlienGfxPictures{nullptr, &g_flash, nullptr}))
        << "the cache's query asks the shots too";
    EXPECT_FALSE(AlienShotsHoldAlienGfx(AlienGfxPictures{&other, nullptr, nullptr}));
    g_alienShots[0].active = 0;
    EXPECT_FALSE(AlienShotsHoldAlienGfx(AlienGfxPictures{&g_sheet, nullptr, mask}));
}

}  // namespace
