/*
 * Tests for collision handling: the pixel-mask overlap test, player shots hitting aliens (damage,
 * kills, scores, bonuses, layers, beams, the boss), alien shots hitting the ship (escorts, armour,
 * shields, the mirror, the autopilot), and the scoop that captures aliens. MasksOverlap is tested
 * alone through MaskSide values built from small test masks. The other tests share the Collisions
 * fixture, which resets the global alien, shot, player and per-slot picture tables. Each test
 * places aliens and shots directly in those tables, calls one Check or Scoop function, and reads
 * back the changed fields. Derived fixtures add bomb and escort helpers and an active scoop.
 */
#include "playfield/collisions.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/explosions.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/screenflash.h"
#include "platform/audio.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/control.h"
#include "playfield/levelcache.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "sound/effects.h"

#include "sound_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// MasksOverlap

// A w x h mask held in a buffer of exactly its size, so that ASan sees any
// read past it; `solid` lists the set pixels.
struct Mask {
    // Width and height in pixels; bytes holds w x h entries, row by row, with nonzero meaning
    // solid.
    int w, h;
    std::vector<HitMask> bytes;
    // Each listed pair is an (x, y) position inside the mask; the constructor does no bounds
    // check.
    Mask(int width, int height, std::initializer_list<std::pair<int, int>> solid = {})
        : w(width), h(height), bytes(static_cast<size_t>(width * height), 0)
    {
        for (auto [x, y] : solid) {
            bytes[static_cast<size_t>(y * w + x)] = 1;
        }
    }
    static Mask Solid(int width, int height)
    {
        Mask m(width, height);
        std::fill(m.bytes.begin(), m.bytes.end(), HitMask{1});
        return m;
    }
};

// Builds one side of an overlap test. box is the screen rectangle, cell is the rectangle of the
// mask that holds the picture, and offsetX/offsetY give where the box's corner falls inside the
// cell.
MaskSide Side(const Mask& m, IntRect box, IntRect cell, int offsetX = 0, int offsetY = 0)
{
    MaskSide s;
    s.box = box;
    s.mask = m.bytes.data();
    s.maskWidth = m.w;
    s.maskHeight = m.h;
    s.cell = cell;
    s.offsetX = offsetX;
    s.offsetY = offsetY;
    return s;
}

// Rectangles are half-open: 100..132 and 132..164 share no column, while 131..163 shares one
// pixel. A null mask on either side, or SIMPLE mode, leaves the decision to the rectangles alone.
TEST(MasksOverlap, ModesMissingMasksAndTouchingEdges)
{
    const Mask solid = Mask::Solid(32, 32);
    const Mask empty(32, 32);
    const IntRect cell{0, 0, 32, 32};
    const MaskSide a = Side(solid, {100, 100, 132, 132}, cell);
    const MaskSide touching = Side(solid, {132, 100, 164, 132}, cell);
    const MaskSide overlapping = Side(solid, {131, 131, 163, 163}, cell);
    const MaskSide blank = Side(empty, {110, 110, 142, 142}, cell);
    MaskSide missing = blank;
    missing.mask = nullptr;

    EXPECT_FALSE(MasksOverlap(a, touching, kCollisionNormal)) << "boxes that only touch share no pixel";
    EXPECT_TRUE(MasksOverlap(a, overlapping, kCollisionNormal)) << "one shared pixel is enough";
    EXPECT_FALSE(MasksOverlap(a, blank, kCollisionNormal)) << "an empty mask holds nothing";
    EXPECT_TRUE(MasksOverlap(a, blank, kCollisionSimple)) << "SIMPLE lets the rectangles decide";
    EXPECT_TRUE(MasksOverlap(a, missing, kCollisionNormal)) << "without a mask the rectangles decide";
    EXPECT_TRUE(MasksOverlap(missing, a, kCollisionNormal));
}

TEST(MasksOverlap, ABoxInsideItsCellIsSampledFromItsOwnCorner)
{
    // A bomb's cell (480, 0) with box {12, 3, 8, 18} and one solid pixel at
    // (15, 10) of the cell; the ship's one solid pixel lies under it.
    Mask sheet(576, 96, {{480 + 15, 10}});
    // The bomb's box starts at (212, 303), which lines up with cell position (12, 3), so the cell
    // pixel (15, 10) lands on screen at (215, 310). The ship's box starts at (210, 306) and its
    // cell at (80, 0), so its pixel (85, 4) lands on the same spot.
    const float bombX = 200.0f, bombY = 300.0f;
    const IntRect bombBox{static_cast<int>(bombX) + 12, static_cast<int>(bombY) + 3, static_cast<int>(bombX) + 20,
                          static_cast<int>(bombY) + 21};
    const IntRect bombCell{480, 0, 512, 32};
    // The ship's pixel at the screen position of the bomb's pixel: (215, 310).
    Mask ship(440, 27, {{80 + 5, 4}});
    const MaskSide shipSide = Side(ship, {210, 306, 250, 333}, {80, 0, 120, 27});

    EXPECT_TRUE(MasksOverlap(Side(sheet, bombBox, bombCell, 12, 3), shipSide, kCollisionNormal));
    // Read from the cell's corner instead (as if the box began there), the
    // window lands on empty cell pixels and the hit is missed.
    EXPECT_FALSE(MasksOverlap(Side(sheet, bombBox, bombCell, 0, 0), shipSide, kCollisionNormal));
}

// A cell pixel (cx, cy) is placed on screen at box corner + (cx - cell corner) - offset, and cells
// are first clipped to the mask. For example, a cell of 15..35 on the 20-wide mask keeps only
// 15..20, which lands at 0..5 and meets the fixed side. Each case is run with the arguments both
// ways round, because the result must not depend on their order.
TEST(MasksOverlap, NeverReadsOutsideACellOrAMask)
{
    // Every position of both masks is solid, so a hit says only that some
    // position inside both cells and both masks is covered by both boxes.
    const Mask small = Mask::Solid(20, 10);
    const Mask other = Mask::Solid(16, 16);
    const MaskSide fixed = Side(other, {0, 0, 16, 16}, {0, 0, 16, 16});
    struct Case {
        const char* name;
        IntRect box;
        IntRect cell;
        int offsetX, offsetY;
        bool hit;
    };
    // In the last case the offset cancels the huge box's corner, so the cell lands at screen 0..20
    // x 0..10 and overlaps. With offset 0 the same cell lands near INT32_MIN / 2 and misses, with
    // no overflow either way.
    const Case cases[] = {
        {"inside", {4, 4, 12, 12}, {0, 0, 8, 8}, 0, 0, true},
        {"cell left of the mask", {0, 0, 16, 16}, {-30, 0, -10, 10}, 0, 0, false},
        {"cell across the left edge", {0, 0, 16, 16}, {-10, 0, 10, 10}, 0, 0, true},
        {"cell across the right edge", {0, 0, 16, 16}, {15, 0, 35, 10}, 0, 0, true},
        {"cell right of the mask", {0, 0, 16, 16}, {20, 0, 40, 10}, 0, 0, false},
        {"cell below the mask", {0, 0, 16, 16}, {0, 10, 16, 30}, 0, 0, false},
        {"cell across the bottom", {0, 0, 16, 16}, {0, 5, 16, 30}, 0, 0, true},
        {"cell above the mask", {0, 0, 16, 16}, {0, -20, 16, -1}, 0, 0, false},
        {"empty cell", {0, 0, 16, 16}, {5, 5, 5, 9}, 0, 0, false},
        {"inverted cell", {0, 0, 16, 16}, {9, 5, 2, 9}, 0, 0, false},
        {"box offset past the cell", {0, 0, 16, 16}, {0, 0, 8, 8}, 40, 0, false},
        {"negative offset", {0, 0, 16, 16}, {0, 0, 8, 8}, -6, -6, true},
        {"box left of the screen", {-100, -100, -90, -90}, {0, 0, 10, 10}, 0, 0, false},
        {"empty box", {5, 5, 5, 5}, {0, 0, 10, 10}, 0, 0, false},
        {"huge box far from its cell",
         {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2},
         {0, 0, 20, 10},
         0,
         0,
         false},
        {"huge box over its cell",
         {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2},
         {0, 0, 20, 10},
         INT32_MIN / 2,
         INT32_MIN / 2,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MaskSide s = Side(small, c.box, c.cell, c.offsetX, c.offsetY);
        EXPECT_EQ(MasksOverlap(s, fixed, kCollisionNormal), c.hit);
        EXPECT_EQ(MasksOverlap(fixed, s, kCollisionNormal), c.hit);
    }
}

TEST(MasksOverlap, ABoxLargerThanItsCellStillHitsWithTheCellsPixels)
{
    // A shot whose 10 x 12 box outgrew its 8 x 8 cell: the window is taller
    // than the cell, yet the cell's pixels still count.
    Mask weapons(64, 16, {{40 + 3, 2}});
    // The shot's pixel (43, 2) lies at (3, 2) of its cell and lands on screen at (103, 102), the
    // same spot as the alien's pixel (3, 2).
    const MaskSide shot = Side(weapons, {100, 100, 110, 112}, {40, 0, 48, 8});
    Mask alien(32, 32, {{3, 2}});
    const MaskSide target = Side(alien, {100, 100, 132, 132}, {0, 0, 32, 32});
    EXPECT_TRUE(MasksOverlap(shot, target, kCollisionNormal));
}

// ---------------------------------------------------------------------------
// The play-field fixture: one player in play, collision mode SIMPLE unless a
// test says otherwise, every table empty.

SysTexture g_slotSheet[kAlienGfxSlots], g_slotFlash[kAlienGfxSlots];
// Each slot has its own sheet, flash picture and mask, so a test can tell from the pointers which
// slot an alien has taken.
HitMask g_slotMask[kAlienGfxSlots][4];

class Collisions : public ::testing::Test {
protected:
    // minDiveChance and minFireDelay are set to 1 so that the speed-up after a kill is not held at
    // a floor unless a test raises them. Each slot gets a pitch of 570 + s, a height of 90 + s and
    // shot boxes built from s, so that every slot's values differ.
    void SetUp() override
    {
        SeedRandom(2024);
        SetGameSessionDefaults();
        g_settings = Settings{};
        g_settings.collisionMode = kCollisionSimple;
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
        g_gameSpeed = 1.0f;
        g_gameState = GS_PLAYING;
        g_nowMs = 200000;
        g_autoplay = 0;
        g_collisionsForProgram.impactSoundTimes = ImpactSoundTimes{};
        g_session.minDiveChance = 1;
        g_session.minFireDelay = 1;
        InitCounterCodes();
        for (AlienField& field : g_aliens) {
            field.fill(Alien{});
        }
        for (auto& field : g_alienSlotIndices) {
            field.fill(0);
        }
        g_alienShots.fill(AlienShot{});
        g_playerShots.fill(PlayerShot{});
        g_aliensForLevel.groupSizes.fill(0);
        g_aliensForLevel.groupKillCounts.fill(0);
        g_aliensForLevel.groupIdSizes.fill(0);
        g_aliensForLevel.groupIdKillCounts.fill(0);
        g_scoreMultiplier = {1, 1, 1, 1};
        for (int i = 0; i < kPlayerSlots; ++i) {
            Player& p = g_players[static_cast<size_t>(i)];
            p = Player{};
            p.counterCode = 0;
            SetLifeCount(p, 3);
            SetArmourCount(p, 0);
            p.x = 380.0f;
            p.y = 520.0f;
            p.waveTotal = 100;
            p.swarmGroupBonus = 2000;
            p.powerSeconds = 20;
            p.leftEscortAlien = p.rightEscortAlien = -1;
        }
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            g_slotSheets[static_cast<size_t>(s)] = AlienGfxSlot{&g_slotSheet[s], &g_slotFlash[s]};
            g_slotHitMasks[static_cast<size_t>(s)] = g_slotMask[s];
            g_slotMaskPitches[static_cast<size_t>(s)] = 570 + s;
            g_slotMaskHeights[static_cast<size_t>(s)] = 90 + s;
            g_slotShotBoxes[static_cast<size_t>(s)] = ShotBoxPair{HitBox{s, 0, 1, 1}, HitBox{0, s, 2, 2}};
        }
        // The scoop tests depend on this table being built.
        BuildScoopWidths();
    }
    // The slot tables point at this file's globals, so they are emptied again for code that runs
    // later.
    void TearDown() override
    {
        g_slotSheets.fill(AlienGfxSlot{});
        g_slotHitMasks.fill(nullptr);
        g_autoplay = 0;
    }

    // An alien diving at (x, y) with a 32 x 32 box.
    static Alien& Diver(int index, float x, float y, float hitPoints = 1.0f)
    {
        // Aliens are always placed in player 0's field.
        Alien& a = g_aliens[0][static_cast<size_t>(index)];
        a = Alien{};
        a.active = 1;
        a.mode = ALIEN_DIVING;
        a.x = x;
        a.y = y;
        a.hitBox = kFormationHitBox;
        a.hitPoints = a.hitPointsPerLayer = hitPoints;
        a.scoreValue = 100;
        a.leaderIndex = -1;
        a.diveChance = 1000;
        a.diveChanceStep = 10;
        a.fireDelay = 800;
        a.fireDelayStep = 5;
        a.sheet = &g_slotSheet[0];
        return a;
    }
    // A player shot of player `owner` with an 8 x 8 box at (x, y).
    static PlayerShot& Shot(int slot, float x, float y, float power = 1.0f, int owner = 0)
    {
        PlayerShot& s = g_playerShots[static_cast<size_t>(slot)];
        s = PlayerShot{};
        s.active = 1;
        s.owner = owner;
        s.kind = 0;
        s.baseKind = 0;
        s.power = power;
        s.count = 1;
        s.width = 8;
        s.height = 8;
        s.x = x;
        s.y = y;
        s.child1 = s.child2 = -1;
        // Counts the shot as in flight, as firing would, so that a test can check the count goes
        // back down when the shot is used up.
        g_players[static_cast<size_t>(owner)].shotsInFlight += 1;
        return s;
    }
    static int64_t Score(int player = 0) { return g_players[static_cast<size_t>(player)].score; }
};

// ---- Player shots on aliens

TEST_F(Collisions, AShotTouchingAnEdgeMissesAndAShotThatHitsEndsAtTheFirstAlien)
{
    // The first alien spans 100..132 and the shot starts at 92 with width 8, so its right edge
    // only touches the alien. Once moved to 102 it covers both aliens, but only the lower-indexed
    // one takes the single point of power.
    Alien& first = Diver(0, 100.0f, 100.0f, 5.0f);
    Alien& second = Diver(1, 104.0f, 100.0f, 5.0f);
    Shot(0, 92.0f, 110.0f);  // right edge 100 = the alien's left edge
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(g_playerShots[0].active, 1);
    EXPECT_EQ(first.hitPoints, 5.0f);

    g_playerShots[0].x = 102.0f;  // over both
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(g_playerShots[0].active, 0);
    EXPECT_EQ(g_players[0].shotsInFlight, 0) << "its count went back";
    EXPECT_EQ(first.hitPoints, 4.0f);
    EXPECT_EQ(first.hitFlashFrames, 5);
    EXPECT_EQ(second.hitPoints, 5.0f);
    EXPECT_EQ(g_players[0].hits, 1);
}

TEST_F(Collisions, ZeroHitPointsIsDeadAndTheKillScoresTimesTheMultiplier)
{
    // Power 2 against 2 hit points leaves 0, which counts as dead. The score is 300 x multiplier 5
    // = 1500.
    Alien& a = Diver(0, 100.0f, 100.0f, 2.0f);
    a.scoreValue = 300;
    g_scoreMultiplier[0] = 5;
    g_session.dropChance = 1000000.0f;
    Shot(0, 110.0f, 110.0f, 2.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(Score(), 1500);
    EXPECT_EQ(g_players[0].waveKilled, 1);
    EXPECT_EQ(g_session.aliensKilled, 1);
}

TEST_F(Collisions, AKillWorthMoreThanTheCeilingAddsNothing)
{
    struct Case {
        int64_t value, multiplier, expected;
    };
    // The product of value and multiplier is checked against a ceiling: 99,999,999 is paid in
    // full, while products of 100,000,000 add nothing at all rather than being clipped.
    const Case cases[] = {{99999999, 1, 99999999}, {50000000, 2, 0}, {20000000, 5, 0}, {0, 5, 0}};
    for (const Case& c : cases) {
        g_players[0].score = 0;
        Alien& a = Diver(0, 100.0f, 100.0f);
        a.scoreValue = c.value;
        g_scoreMultiplier[0] = c.multiplier;
        Shot(0, 110.0f, 110.0f);
        CheckPlayerShotsHitAliens();
        EXPECT_EQ(Score(), c.expected) << c.value << " x " << c.multiplier;
    }
}

TEST_F(Collisions, ABeamGoesOnAtHalfPowerThroughSeveralAliens)
{
    // Each alien the beam hits halves the power left: 8 goes to a, 4 to b and 2 to c, leaving the
    // beam active with power 1.
    Alien& a = Diver(0, 100.0f, 300.0f, 10.0f);
    Alien& b = Diver(1, 100.0f, 200.0f, 10.0f);
    Alien& c = Diver(2, 100.0f, 100.0f, 10.0f);
    PlayerShot& beam = Shot(0, 110.0f, 480.0f, 8.0f);
    beam.beam = 1;
    CheckPlayerShotsHitAliens();
    // The beam reaches from the top of the screen down to the ship.
    EXPECT_EQ(a.hitPoints, 2.0f);
    EXPECT_EQ(b.hitPoints, 6.0f);
    EXPECT_EQ(c.hitPoints, 8.0f);
    EXPECT_EQ(beam.active, 1);
    EXPECT_EQ(beam.power, 1.0f);
    EXPECT_EQ(g_players[0].hits, 3);
}

TEST_F(Collisions, ABeamIgnoresTheMasksAndAShotUnderNormalNeedsSolidPixels)
{
    // Masks with nothing solid: NORMAL sees no hit, the beam still hits.
    static HitMask weapons[kWeaponsBigMaskWidth * kWeaponsBigMaskHeight] = {};
    static HitMask alienMask[576 * 96] = {};
    g_hitMaskWeaponsBig = weapons;
    g_settings.collisionMode = kCollisionNormal;
    Alien& a = Diver(0, 100.0f, 100.0f, 10.0f);
    a.hitMask = alienMask;
    a.maskPitch = 576;
    a.maskHeight = 96;
    Shot(0, 110.0f, 110.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(a.hitPoints, 10.0f);
    g_playerShots[0].beam = 1;
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(a.hitPoints, 9.0f);
    // The global weapon mask is pointed back to null so that later tests do not read this test's
    // array.
    g_hitMaskWeaponsBig = nullptr;
}

TEST_F(Collisions, SlotThreeTakesTwoLayersThenDies)
{
    // An alien on slot index 2 that takes a killing blow drops one slot instead of dying. It gets
    // that slot's pictures, mask, size and shot boxes, keeps the slot above as its previous
    // pictures, goes back to its full hit points and starts blinking. At slot 0 there is no slot
    // below, so the next blow kills it.
    Alien& a = Diver(4, 100.0f, 100.0f, 3.0f);
    a.sheet = &g_slotSheet[2];
    g_alienSlotIndices[0][4] = 2;
    const struct {
        int entry;
    } steps[] = {{1}, {0}};
    for (const auto& step : steps) {
        Shot(0, 110.0f, 110.0f, 5.0f);
        CheckPlayerShotsHitAliens();
        const size_t n = static_cast<size_t>(step.entry);
        EXPECT_EQ(a.active, 1);
        EXPECT_EQ(g_alienSlotIndices[0][4], step.entry);
        EXPECT_EQ(a.sheet, &g_slotSheet[n]);
        EXPECT_EQ(a.hitSheet, &g_slotFlash[n]);
        EXPECT_EQ(a.prevSheet, &g_slotSheet[n + 1]);
        EXPECT_EQ(a.prevHitSheet, &g_slotFlash[n + 1]);
        EXPECT_EQ(a.hitMask, g_slotMask[n]);
        EXPECT_EQ(a.maskPitch, 570 + step.entry);
        EXPECT_EQ(a.maskHeight, 90 + step.entry);
        EXPECT_EQ(a.shotBox448, g_slotShotBoxes[n][kShotBox448]);
        EXPECT_EQ(a.shotBox480, g_slotShotBoxes[n][kShotBox480]);
        EXPECT_EQ(a.hitPoints, 3.0f);
        EXPECT_EQ(a.blinkCounter, 100);
        EXPECT_EQ(Score(), 0) << "a layer is no kill";
    }
    Shot(0, 110.0f, 110.0f, 5.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(Score(), 100);
}

TEST_F(Collisions, NoLayerForRocketsSpecialShipsOrASlotWithoutPictures)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool rocket;
        bool emptySlot;
        int32_t diveChance;
    };
    // In each case the killing blow really kills: the slot index stays 2, and any rocket lock on
    // the alien is cleared. Each iteration rebuilds the alien and resets slot 1's sheet, so the
    // cases do not affect one another.
    const Case cases[] = {
        {"rocket", ALIEN_DIVING, true, false, 1000},
        {"hurry-up ship with a stale entry", ALIEN_HURRY_UP, false, false, 1000},
        {"wanderer", ALIEN_WANDERER, false, false, 1000},
        {"never dives", ALIEN_DIVING, false, false, 0},
        {"slot below has no pictures", ALIEN_DIVING, false, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Alien& a = Diver(0, 100.0f, 100.0f);
        a.mode = c.mode;
        a.hitBox = c.mode == ALIEN_WANDERER ? kAttackerHitBox : kFormationHitBox;
        a.diveChance = c.diveChance;
        g_alienSlotIndices[0][0] = 2;
        g_slotSheets[1].sheet = c.emptySlot ? nullptr : &g_slotSheet[1];
        PlayerShot& s = Shot(0, 110.0f, 110.0f, 5.0f);
        if (c.rocket) {
            s.baseKind = s.kind = kRocketKind;
            s.width = s.height = 24;
            s.target = 0;
            a.targetedByRocket = 1;
        }
        CheckPlayerShotsHitAliens();
        EXPECT_EQ(a.active, 0);
        EXPECT_EQ(g_alienSlotIndices[0][0], 2);
        EXPECT_EQ(a.targetedByRocket, 0);
    }
}

TEST_F(Collisions, AnExplosiveAlienTakesOneHundredHitPointsOffEveryOtherAlien)
{
    // The explosive alien's death takes 100 hit points from the others, but the alien still
    // waiting to enter (it has a start delay) and the escort keep their 50. Only the shot alien's
    // own value is scored, while both deaths count toward the wave.
    Alien& bomb = Diver(0, 100.0f, 100.0f);
    bomb.explosive = 1;
    bomb.scoreValue = 7;
    Alien& weak = Diver(1, 300.0f, 100.0f, 100.0f);
    weak.scoreValue = 1000;
    Alien& strong = Diver(2, 400.0f, 100.0f, 150.0f);
    Alien& waiting = Diver(3, 500.0f, 100.0f, 50.0f);
    waiting.mode = ALIEN_ENTERING;
    waiting.startDelay = 5.0f;
    Alien& escort = Diver(4, 600.0f, 100.0f, 50.0f);
    escort.mode = ALIEN_ESCORT;
    g_screenFlashForProgram.active = 0;
    Shot(0, 110.0f, 110.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(bomb.active, 0);
    EXPECT_EQ(weak.active, 0);
    EXPECT_EQ(strong.active, 1);
    EXPECT_EQ(strong.hitPoints, 50.0f);
    EXPECT_EQ(waiting.hitPoints, 50.0f);
    EXPECT_EQ(escort.hitPoints, 50.0f);
    EXPECT_EQ(g_screenFlashForProgram.active, 1);
    EXPECT_EQ(g_players[0].waveKilled, 2);
    EXPECT_EQ(Score(), 7) << "the chained kills give no points";
    // Two kills make the survivor dive and fire more often.
    EXPECT_EQ(strong.diveChance, 1000 - 2 * 10);
    EXPECT_EQ(strong.fireDelay, 800 - 2 * 5);
}

TEST_F(Collisions, EachKillSpeedsUpTheRestDownToTheirFloors)
{
    // Two kills take 20 off the dive chance and 10 off the fire delay. The dive chance is held at
    // its floor of 985, while 790 is still above the fire-delay floor of 100. An alien that never
    // dives is not sped up at all, and an escort is not sped up either.
    g_session.minDiveChance = 985;
    g_session.minFireDelay = 100;
    g_session.dropChance = 1000000.0f;
    Diver(0, 100.0f, 100.0f);
    Diver(1, 200.0f, 100.0f);
    Alien& survivor = Diver(2, 400.0f, 100.0f);
    Alien& calm = Diver(3, 500.0f, 100.0f);
    calm.diveChance = 0;
    Alien& escort = Diver(4, 600.0f, 100.0f);
    escort.mode = ALIEN_ESCORT;
    Shot(0, 110.0f, 110.0f);
    Shot(1, 210.0f, 110.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(survivor.diveChance, 985) << "1000 - 2 x 10, held at the floor";
    EXPECT_EQ(survivor.fireDelay, 790);
    EXPECT_EQ(calm.diveChance, 0);
    EXPECT_EQ(calm.fireDelay, 800);
    EXPECT_EQ(escort.fireDelay, 800);
}

TEST_F(Collisions, FormationAndSwarmGroupBonuses)
{
    g_session.dropChance = 1000000.0f;
    // A formation of two killed while both are still on their way in.
    g_aliensForLevel.groupSizes[3] = 2;
    for (int i = 0; i < 2; ++i) {
        Alien& a = Diver(i, 100.0f + 100.0f * i, 100.0f);
        a.mode = ALIEN_ENTERING;
        a.pathIndex = 3;
    }
    g_scoreMultiplier[0] = 2;
    Shot(0, 110.0f, 110.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(Score(), 200);
    Shot(0, 210.0f, 110.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(Score(), 400 + 20000);
    EXPECT_EQ(g_aliensForLevel.groupKillCounts[3], 0);

    // A swarm group: its bonus doubles each time.
    g_players[0].score = 0;
    // Each single-member swarm group pays swarmGroupBonus x the multiplier and then doubles the
    // bonus: 2 x 2000 for the first kill, then 2 x 4000, leaving 8000.
    g_players[0].swarmLevel = 1;
    g_aliensForLevel.groupIdSizes[5] = 1;
    for (int round = 0; round < 2; ++round) {
        Alien& a = Diver(0, 100.0f, 100.0f);
        a.mode = ALIEN_RETREAT;
        a.groupId = 5;
        Shot(0, 110.0f, 110.0f);
        CheckPlayerShotsHitAliens();
    }
    EXPECT_EQ(Score(), 2 * 2 * 100 + 2 * 2000 + 2 * 4000);
    EXPECT_EQ(g_players[0].swarmGroupBonus, 8000);
}

TEST_F(Collisions, ALeaderTakesItsFollowersForADoublingBonusUpToTheCap)
{
    g_session.dropChance = 1000000.0f;
    struct Case {
        int followers;
        int64_t bonus;
    };
    // Killing a leader also kills all its followers. The bonus doubles with each follower from
    // 5,000 (so 3 followers give 20,000) and is held at 50,000 for 5 followers. Only the leader's
    // own 100 is scored besides, while every death counts toward the wave.
    for (const Case c : {Case{1, 5000}, Case{3, 20000}, Case{5, 50000}}) {
        SCOPED_TRACE(c.followers);
        g_players[0].score = 0;
        g_players[0].waveKilled = 0;
        for (AlienField& field : g_aliens) {
            field.fill(Alien{});
        }
        Alien& leader = Diver(0, 100.0f, 100.0f);
        leader.leaderHasEscorts = 1;
        for (int f = 1; f <= c.followers; ++f) {
            Alien& follower = Diver(f, 100.0f + 40.0f * f, 140.0f);
            follower.leaderIndex = 0;
        }
        Shot(0, 110.0f, 110.0f);
        CheckPlayerShotsHitAliens();
        EXPECT_EQ(Score(), c.bonus + 100);
        EXPECT_EQ(g_players[0].waveKilled, 1 + c.followers);
        for (int f = 1; f <= c.followers; ++f) {
            EXPECT_EQ(g_aliens[0][static_cast<size_t>(f)].active, 0);
        }
    }
    // A follower shot on its own pays 2,500 x the multiplier.
    g_players[0].score = 0;
    g_scoreMultiplier[0] = 2;
    // This follower still names index 0 as its leader after the loop has killed it. Shot on its
    // own, it pays 2,500 x 2 plus 100 x 2, and its leader link is cleared.
    Alien& follower = Diver(9, 300.0f, 100.0f);
    follower.leaderIndex = 0;
    Shot(0, 310.0f, 110.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(Score(), 5000 + 200);
    EXPECT_EQ(follower.leaderIndex, -1);
}

TEST_F(Collisions, TheBossHasItsOwnZoneAndTakesATenthOfThePower)
{
    Alien& boss = Diver(0, 400.0f, 100.0f, 1000.0f);
    boss.mode = ALIEN_BOSS;
    boss.scoreValue = 3;
    // The zone is boss x - 128 + 17 .. 239 across, boss y + 17 .. 111 down.
    struct Case {
        float x, y;
        bool hit;
    };
    // The shot's centre (x + 4, y + 4) is tested, and both ends of the zone count. A shot at x 285
    // has its centre at 289 and hits, while one at 284 misses. On the y axis, centres of 117 and
    // 211 hit, and 116 and 212 miss.
    const Case cases[] = {
        {289.0f - 4.0f, 150.0f, true},  {288.0f - 4.0f, 150.0f, false}, {511.0f - 4.0f, 150.0f, true},
        {512.0f - 4.0f, 150.0f, false}, {400.0f, 117.0f - 4.0f, true},  {400.0f, 112.0f, false},
        {400.0f, 211.0f - 4.0f, true},  {400.0f, 212.0f - 4.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const float before = boss.hitPoints;
        Shot(0, c.x, c.y, 25.0f);
        CheckPlayerShotsHitAliens();
        EXPECT_EQ(before - boss.hitPoints, c.hit ? 2.5f : 0.0f);
        EXPECT_EQ(g_playerShots[0].active, c.hit ? 0 : 1);
        g_playerShots[0].active = 0;
    }
    // Power 3 would take off 0.3, which is raised to the minimum of 1 hit point.
    boss.hitPoints = 10.0f;
    Shot(0, 400.0f, 150.0f, 3.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(boss.hitPoints, 9.0f) << "at least one hit point";
    boss.hitPoints = 1.0f;
    g_scoreMultiplier[0] = 2;
    Shot(0, 400.0f, 150.0f, 3.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(boss.active, 0);
    // The boss's value of 3 is scored x 1000 and then x the multiplier 2.
    EXPECT_EQ(Score(), 3 * 2 * 1000);
    EXPECT_EQ(g_players[0].waveKilled, 1);
}

// Each impact on the boss rings out where the boss is.
TEST_F(Collisions, TheBossImpactSoundsWhereTheBossIs)
{
    // A real audio device is opened on a folder holding a generated hit sample, so the channel
    // that played the sample can be inspected.
    const std::filesystem::path dir = fixture::UseSoundFolder("bossimpact");
    fixture::WriteFile(dir / "data/samples/hit1.wav", fixture::WavBytes(88200));
    ASSERT_TRUE(SysOpenAudio());
    g_soundEnabled = 1;
    SetEffectsVolume(255);
    BuildPanAndVolumeTables();
    g_effectSamples[SFX_HIT1] = LoadSample("hit1", 1);
    ASSERT_NE(g_effectSamples[SFX_HIT1], 0u);
    Alien& boss = Diver(0, 400.0f, 100.0f, 1000.0f);
    boss.mode = ALIEN_BOSS;
    std::vector<float> pans;
    for (const float x : {140.0f, 400.0f, 660.0f}) {
        SCOPED_TRACE(x);
        boss.x = x;
        // Impact sound times are cleared before each hit so that every hit plays its sound. The
        // shot is placed under the boss at each x.
        g_collisionsForProgram.impactSoundTimes = ImpactSoundTimes{};
        Shot(0, x, 150.0f, 25.0f);
        CheckPlayerShotsHitAliens();
        ASSERT_EQ(g_playerShots[0].active, 0) << "the shot hit the boss";
        const SysChannelInfo played = SysInspectChannel(SysSampleVoiceChannel(g_effectSamples[SFX_HIT1], 0));
        EXPECT_TRUE(played.playing);
        EXPECT_FLOAT_EQ(played.pan, PanForX(x));
        pans.push_back(played.pan);
    }
    EXPECT_LT(pans[0], -0.3f) << "a boss on the left is heard on the left";
    EXPECT_NEAR(pans[1], 0.0f, 0.01f);
    EXPECT_GT(pans[2], 0.3f) << "and on the right on the right";
    // Sound is shut down and the sample table emptied so that later tests start without audio.
    CloseSound();
    g_effectSamples.fill(0);
    g_soundEnabled = 0;
}

TEST_F(Collisions, SpecialShipsPayTheirOwnWay)
{
    g_players[0].hurryIntervalMs = 10000;
    Alien& hurry = Diver(0, 100.0f, 100.0f, 1.0f);
    hurry.mode = ALIEN_HURRY_UP;
    hurry.scoreValue = 2500;
    // At (180, 150) the shot is 80 px right of and 50 px below the ship's corner. The hurry-up
    // ship is paid at its own value, and the next hurry-up is scheduled one interval ahead.
    Shot(0, 180.0f, 150.0f, 5.0f);  // inside 96 x 57, outside a 32 x 32 box
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(hurry.active, 0);
    EXPECT_EQ(Score(), 2500);
    EXPECT_EQ(g_players[0].hurryAt, g_nowMs + 10000);

    const int32_t hp = g_session.moneySuckerHp;
    Alien& sucker = Diver(1, 300.0f, 300.0f, 1.0f);
    sucker.mode = ALIEN_MONEY_SUCKER;
    // This shot is 100 px right of the money sucker's corner, beyond a 32 x 32 box. The kill
    // raises the session's moneySuckerHp by 20.
    Shot(0, 400.0f, 330.0f, 5.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(sucker.active, 0);
    EXPECT_EQ(g_session.moneySuckerHp, hp + 20);

    // A hit it survives speeds the rest up as a kill would.
    Alien& guard = Diver(2, 300.0f, 100.0f, 100.0f);
    guard.mode = ALIEN_GUARD_SHIP;
    Alien& other = Diver(3, 600.0f, 100.0f);
    Shot(0, 400.0f, 150.0f, 5.0f);
    CheckPlayerShotsHitAliens();
    EXPECT_EQ(guard.hitPoints, 95.0f);
    EXPECT_EQ(guard.hitFlashFrames, 5);
    EXPECT_EQ(other.diveChance, 990);
}

// ---- Alien shots on the ship

class ShipHits : public Collisions {
protected:
    // A bomb whose box {12, 3, 8, 18} lies over the ship at (380, 520).
    static AlienShot& BombAt(int slot, float x, float y)
    {
        // The bomb's box covers x + 12..x + 20 across and y + 3..y + 21 down. Its other fields
        // start zeroed, so it has no mask, and under the fixture's SIMPLE mode only the rectangles
        // decide.
        AlienShot& s = g_alienShots[static_cast<size_t>(slot)];
        s = AlienShot{};
        s.active = 1;
        s.kind = SHOT_BOMB;
        s.x = x;
        s.y = y;
        s.hitBox = HitBox{12, 3, 8, 18};
        return s;
    }
    static Alien& Escort(int index, bool left)
    {
        // A docked escort counts only when the player's used flag on that side is set and the
        // side's index names the alien, so both are set here.
        Player& p = g_players[0];
        Alien& a = g_aliens[0][static_cast<size_t>(index)];
        a = Alien{};
        a.active = 1;
        a.mode = ALIEN_ESCORT;
        a.escortDocked = 1;
        a.sheet = &g_slotSheet[0];
        (left ? p.leftEscortUsed : p.rightEscortUsed) = 1;
        (left ? p.leftEscortAlien : p.rightEscortAlien) = index;
        return a;
    }
};

TEST_F(ShipHits, EscortsAreHitFirstAndOneHitIsHandledPerCall)
{
    // Only the first hit in a call is acted on: the left escort is destroyed and its side freed.
    // The other two bombs hit as well and are freed without effect, so the right escort and the
    // ship survive.
    Alien& left = Escort(10, true);
    Alien& right = Escort(11, false);
    BombAt(0, 380.0f - 30.0f - 12.0f, 510.0f);  // over the left escort
    BombAt(1, 380.0f + 50.0f - 12.0f, 510.0f);  // over the right escort
    BombAt(2, 380.0f + 10.0f - 12.0f, 510.0f);  // over the ship
    CheckAlienShotsHitShip();
    EXPECT_EQ(left.active, 0);
    EXPECT_EQ(g_players[0].leftEscortUsed, 0);
    EXPECT_EQ(right.active, 1) << "a second hit in the call only ends its shot";
    for (const AlienShot& s : g_alienShots) {
        EXPECT_EQ(s.active, 0);
    }
    EXPECT_EQ(g_players[0].destroyed, 0);

    // A shot on the ship itself takes an escort while there is one.
    BombAt(2, 380.0f + 10.0f - 12.0f, 510.0f);
    CheckAlienShotsHitShip();
    EXPECT_EQ(right.active, 0);
    EXPECT_EQ(g_players[0].rightEscortUsed, 0);
    EXPECT_EQ(g_players[0].destroyed, 0);
}

TEST_F(ShipHits, ArmourGivesAShieldOfAFifthOfThePowerTime)
{
    // Both 20 and 24 power seconds give a 4000 ms shield. The armour is spent, and the second bomb
    // in the same call ends without harming the ship. The shield is cleared at the start of each
    // iteration so that the armour is used again.
    for (const int seconds : {20, 24}) {
        SCOPED_TRACE(seconds);
        Player& p = g_players[0];
        p.shieldUntil = kDeadlineOff;
        p.powerSeconds = seconds;
        p.armourHitsThisWave = 0;
        SetArmourCount(p, 1);
        BombAt(0, 380.0f, 510.0f);
        BombAt(1, 385.0f, 510.0f);  // the same frame
        CheckAlienShotsHitShip();
        EXPECT_EQ(p.shieldUntil, g_nowMs + 4000);
        EXPECT_EQ(ArmourCount(p), 0);
        EXPECT_EQ(p.armourHitsThisWave, 1);
        EXPECT_EQ(p.destroyed, 0);
        EXPECT_EQ(g_alienShots[1].active, 0);
    }
    // The shield now blocks every shot.
    BombAt(0, 380.0f, 510.0f);
    CheckAlienShotsHitShip();
    EXPECT_EQ(g_alienShots[0].active, 1);
    EXPECT_EQ(g_players[0].destroyed, 0);
}

TEST_F(ShipHits, WithoutArmourTheShipIsLost)
{
    Player& p = g_players[0];
    // These timed powers are set running so the test can check that losing the ship switches each
    // one off.
    p.scoopUntil = g_nowMs + 100;
    p.mirrorUntil = g_nowMs + 100;
    p.drunkUntil = g_nowMs + 100;
    const int deaths = LevelDeaths();
    BombAt(0, 380.0f, 510.0f);
    BombAt(1, 381.0f, 510.0f);
    // The mirror may test the twin: keep both images under the bombs.
    p.x = 380.0f;
    // Places the second bomb at the mirror image of x 380, so that whichever image the mirror
    // tests lies under a bomb.
    g_alienShots[1].x = static_cast<float>(kScreenWidth - kShipWidth) - 380.0f;
    CheckAlienShotsHitShip();
    EXPECT_EQ(p.destroyed, 1);
    EXPECT_EQ(p.respawnAt, g_nowMs + 3000);
    EXPECT_EQ(p.deathsThisWave, 1);
    EXPECT_EQ(LevelDeaths(), deaths + 1);
    EXPECT_EQ(p.scoopUntil, kDeadlineOff);
    EXPECT_EQ(p.mirrorUntil, kDeadlineOff);
    EXPECT_EQ(p.drunkUntil, kDeadlineOff);
    // A lost ship is not tested again.
    BombAt(0, 380.0f, 510.0f);
    CheckAlienShotsHitShip();
    EXPECT_EQ(g_alienShots[0].active, 1);
}

TEST_F(ShipHits, TheMirrorTestsTheRealShipOrItsTwinAtRandom)
{
    Player& p = g_players[0];
    p.x = 100.0f;
    p.mirrorUntil = g_nowMs + 100000;
    SetArmourCount(p, 0);
    SetLifeCount(p, 3);
    int real = 0, twin = 0;
    // Each iteration puts back the ship, its shield and the mirror, because the loss in the
    // previous iteration cleared the mirror. Over 60 calls both images must be chosen more than 15
    // times.
    for (int i = 0; i < 60; ++i) {
        p.destroyed = 0;
        p.shieldUntil = kDeadlineOff;
        p.mirrorUntil = g_nowMs + 100000;  // a lost ship loses the mirror
        BombAt(0, 100.0f, 510.0f);         // over the real ship
        BombAt(1, 660.0f, 510.0f);         // over the twin at W - 40 - x
        CheckAlienShotsHitShip();
        real += g_alienShots[0].active == 0 ? 1 : 0;
        twin += g_alienShots[1].active == 0 ? 1 : 0;
        EXPECT_EQ(real + twin, i + 1) << "exactly one image is tested";
    }
    EXPECT_GT(real, 15);
    EXPECT_GT(twin, 15);
}

TEST_F(ShipHits, TheAutopilotIgnoresMostHitsAndStopsTesting)
{
    g_autoplay = 1;
    int lost = 0;
    // Each hit on the autopilot is either ignored or taken. Over 500 calls between 3 and 24 losses
    // are accepted. An ignored hit still ends the first bomb but stops the testing, so the second
    // bomb is left.
    for (int i = 0; i < 500; ++i) {
        g_players[0].destroyed = 0;
        BombAt(0, 380.0f, 510.0f);
        BombAt(1, 382.0f, 510.0f);
        CheckAlienShotsHitShip();
        EXPECT_EQ(g_alienShots[0].active, 0) << "the shot ends either way";
        lost += g_players[0].destroyed;
        if (!g_players[0].destroyed) {
            EXPECT_EQ(g_alienShots[1].active, 1) << "an ignored hit ends the test";
        }
    }
    EXPECT_GT(lost, 2);
    EXPECT_LT(lost, 25);
}

// A test that needs the autopilot to lose its ship lowers the share of hits
// it ignores; the hit is then handled as a player's, after the same draw.
TEST_F(ShipHits, TheAutopilotCanBeMadeToTakeEveryHitWithTheSameDraws)
{
    struct RngState {
        uint32_t x, y, z, w, t;
        bool operator==(const RngState&) const = default;
    };
    const auto rng = [] {
        return RngState{g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
                        g_randomForProgram.t};
    };
    const auto setRng = [](const RngState& s) {
        g_randomForProgram.x = s.x;
        g_randomForProgram.y = s.y;
        g_randomForProgram.z = s.z;
        g_randomForProgram.w = s.w;
        g_randomForProgram.t = s.t;
    };
    // Each call empties the effect pools, because the loss's effects draw random numbers according
    // to the space free in them; the draw count is then the same on every call.
    const auto hit = [](int autoplay) {
        // The loss's effects draw by the room they find: each hit finds it empty.
        ClearExplosions();
        ClearParticles();
        ClearShockRings();
        ClearSparks();
        ClearDebris();
        g_players[0].destroyed = 0;
        g_autoplay = autoplay;
        BombAt(0, 380.0f, 510.0f);
        CheckAlienShotsHitShip();
        return g_players[0].destroyed != 0;
    };

    // A player's ship, after a draw of the same range made beforehand.
    const RngState start = rng();
    (void)RandInt(0, 1000);
    // One RandInt(0, 1000) is drawn before the player's loss so that the player path makes the
    // same number of draws as the autopilot path, which draws once to decide whether to ignore the
    // hit.
    ASSERT_TRUE(hit(0));
    const RngState afterPlayersLoss = rng();

    // With the ignore chance at 0, the autopilot must lose the ship and leave the generator
    // exactly where the player's loss left it. The default chance is restored before the check.
    g_collisionsForProgram.autoplayIgnoreChance = 0;
    setRng(start);
    const bool lost = hit(1);
    g_collisionsForProgram.autoplayIgnoreChance = kAutoplayIgnoreChance;
    EXPECT_TRUE(lost);
    EXPECT_TRUE(rng() == afterPlayersLoss) << "one draw decides, as with the default share";

    // The default share is the game's.
    int ignored = 0;
    for (int i = 0; i < 50; ++i) {
        ignored += hit(1) ? 0 : 1;
    }
    EXPECT_GT(ignored, 40);
}

TEST_F(ShipHits, UnderNormalTheBombsSolidPixelMustMeetTheShips)
{
    // The bomb cell's only solid pixel is at (15, 10) of cell (480, 0); the
    // ship's one solid pixel is at (5, 4) of its frame.
    static HitMask sheet[576 * 96] = {};
    sheet[10 * 576 + 480 + 15] = 1;
    static HitMask ship[440 * 27] = {};
    Player& p = g_players[0];
    // Bank 0 selects frame 0, whose cell starts at the left of the ship mask, so the pixel (5, 4)
    // lands at (385, 524) with the ship at (380, 520).
    p.bank = 0.0f;  // frame 0
    p.shipMask = ship;
    p.maskWidth = 440;
    p.maskHeight = 27;
    ship[4 * 440 + 5] = 1;
    g_settings.collisionMode = kCollisionNormal;
    // Bomb pixel on the screen: (x + 15, y + 10); ship pixel: (385, 524).
    AlienShot& miss = BombAt(0, 385.0f - 15.0f + 1.0f, 524.0f - 10.0f);
    miss.hitMask = sheet;
    miss.maskPitch = 576;
    miss.maskHeight = 96;
    CheckAlienShotsHitShip();
    EXPECT_EQ(miss.active, 1) << "the boxes overlap, the pixels do not";
    miss.x -= 1.0f;
    CheckAlienShotsHitShip();
    EXPECT_EQ(miss.active, 0);
    EXPECT_EQ(p.destroyed, 1);
}

TEST_F(ShipHits, TwoShipsAreEachTestedOnceAFrameInEitherOrder)
{
    // One bomb over both ships: whichever ship is tested first takes it.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_players[1].x = 395.0f;
    int firstWasZero = 0, firstWasOne = 0;
    for (int i = 0; i < 40; ++i) {
        g_players[0].destroyed = 0;
        g_players[1].destroyed = 0;
        BombAt(0, 380.0f, 510.0f);
        BombAt(1, 600.0f, 200.0f);  // over neither
        g_session.currentPlayer = 1;
        CheckAlienShotsHitBothShips();
        EXPECT_EQ(g_players[0].destroyed + g_players[1].destroyed, 1);
        EXPECT_EQ(g_alienShots[1].active, 1);
        firstWasZero += g_players[0].destroyed;
        firstWasOne += g_players[1].destroyed;
        EXPECT_EQ(g_session.currentPlayer, 0);
    }
    EXPECT_GT(firstWasZero, 5);
    EXPECT_GT(firstWasOne, 5);
}

// ---- The scoop

class Scoop : public Collisions {
protected:
    void SetUp() override
    {
        Collisions::SetUp();
        // The scoop runs for 20 s from now, so the capture tests start with it active.
        g_players[0].scoopUntil = g_nowMs + 20000;
    }
    // An alien in reach just above the ship's centre.
    static Alien& Above(int index, float x, float y) { return Collisions::Diver(index, x, y); }
};

TEST_F(Scoop, LeftThenRightThenAKnockAway)
{
    // The alien at y 470 becomes the left escort, the one at 460 the right escort, and the one at
    // 450 finds both sides taken and is knocked away with random speeds. The knock-away scores
    // 5000 at multiplier 2 and counts as a kill, and each capture counts as an alien escaping the
    // wave. Each side records the level it was taken on.
    Player& p = g_players[0];
    g_scoreMultiplier[0] = 2;
    g_session.levelAtStart = 17;
    Alien& a = Above(5, 384.0f, 470.0f);
    Alien& b = Above(6, 384.0f, 460.0f);
    Alien& c = Above(7, 384.0f, 450.0f);
    ScoopCaptureAliens();
    EXPECT_EQ(a.mode, ALIEN_ESCORT);
    EXPECT_EQ(a.escortSide, 0);
    EXPECT_EQ(p.leftEscortAlien, 5);
    EXPECT_EQ(a.escortOffsetX, 4);
    EXPECT_EQ(a.escortDocked, 0);
    EXPECT_EQ(a.frameDelay, 3.0f);
    EXPECT_EQ(g_session.escortLevelLeft, 17);
    EXPECT_EQ(b.mode, ALIEN_ESCORT);
    EXPECT_EQ(b.escortSide, 1);
    EXPECT_EQ(p.rightEscortAlien, 6);
    EXPECT_EQ(g_session.escortLevelRight, 17);
    EXPECT_EQ(p.waveEscaped, 2) << "a captured alien left the wave";
    EXPECT_EQ(c.mode, ALIEN_KNOCKED_AWAY);
    EXPECT_EQ(c.frameDelay, 2.0f);
    EXPECT_GE(c.knockVx, -4.0f);
    EXPECT_LE(c.knockVx, 4.0f);
    EXPECT_GE(c.knockVy, -10.0f);
    EXPECT_LE(c.knockVy, -6.0f);
    EXPECT_EQ(p.score, 5000);
    EXPECT_EQ(p.waveKilled, 1);
}

TEST_F(Scoop, TheConeWidensWithDepth)
{
    // The ship at x 380: centre 400. At depth 1 the half width is 4, at 90 and beyond 49.
    struct Case {
        float x, y;
        bool caught;
    };
    // An alien's rectangle is tested against the cone from its nearer edge. The half width grows
    // with depth and is held once the depth reaches 90, and an alien level with the ship's y is
    // out of reach.
    const Case cases[] = {
        {400.0f - 4.0f - 32.0f + 1.0f, 519.0f, true},   // right edge 397 inside 396..404, depth 1
        {400.0f - 4.0f - 32.0f, 520.0f - 0.0f, false},  // ay = sy: out of reach
        {400.0f + 48.0f - 1.0f, 431.0f, true},          // depth 89: half width 48
        {400.0f + 48.0f, 431.0f, false},
        {400.0f + 49.0f - 1.0f, 420.0f, true},  // depth 100, held at 90: half width 49
        {400.0f + 49.0f, 420.0f, false},
        {400.0f, 420.0f, true},   // top out of reach, bottom 452 in reach
        {400.0f, 380.0f, false},  // both out of reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // The left side is freed before each case, so every case can be caught there.
        g_players[0].leftEscortUsed = 0;
        Alien& a = Above(0, c.x, c.y);
        ScoopCaptureAliens();
        EXPECT_EQ(a.mode == ALIEN_ESCORT, c.caught);
    }
}

TEST_F(Scoop, OnlyAnActiveScoopOfALiveShipCatchesAndWanderersAreLeftAlone)
{
    // Nothing is caught once the scoop has run out, while the ship is destroyed, or when the alien
    // is a wanderer.
    Alien& a = Above(0, 384.0f, 470.0f);
    g_players[0].scoopUntil = kDeadlineOff;
    ScoopCaptureAliens();
    EXPECT_EQ(a.mode, ALIEN_DIVING);
    g_players[0].scoopUntil = g_nowMs + 100;
    g_players[0].destroyed = 1;
    ScoopCaptureAliens();
    EXPECT_EQ(a.mode, ALIEN_DIVING);
    g_players[0].destroyed = 0;
    a.mode = ALIEN_WANDERER;
    ScoopCaptureAliens();
    EXPECT_EQ(a.mode, ALIEN_WANDERER);
}

TEST_F(Scoop, BothShipsScoopOnceAFrame)
{
    // Each ship catches the alien above it, and each escort records which ship owns it. Both ships
    // scoop in one call, and current player ends at 0.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_players[1].x = 600.0f;
    g_players[1].scoopUntil = g_nowMs + 20000;
    Alien& a = Above(0, 384.0f, 470.0f);
    Alien& b = Above(1, 604.0f, 470.0f);
    g_session.currentPlayer = 1;
    ScoopCaptureBothShips();
    EXPECT_EQ(a.escortOwner, 0);
    EXPECT_EQ(b.escortOwner, 1);
    EXPECT_EQ(a.mode, ALIEN_ESCORT);
    EXPECT_EQ(b.mode, ALIEN_ESCORT);
    EXPECT_EQ(g_players[0].leftEscortAlien, 0);
    EXPECT_EQ(g_players[1].leftEscortAlien, 1);
    EXPECT_EQ(g_session.currentPlayer, 0);
}

}  // namespace
