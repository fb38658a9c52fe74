// Player shots: the volley tree of every weapon, the in-flight count that
// every way of ending gives back exactly once, the kind chains, removal at
// the screen edges, the dx codes and the homing rockets' steering.
#include "ship_fixture.h"

#include "core/pictures.h"
#include "engine/debris.h"
#include "engine/explosions.h"
#include "engine/mathtables.h"
#include "playfield/shipdraw.h"
#include "playfield/weapons.h"

#include <vector>

namespace {

using fixture::RandomState;
using fixture::ShipTest;
using fixture::ShotCountsDiffer;

// Lists the kinds of the active shots in slot order. A comparison therefore checks both which
// kinds a volley made and the slots they took; with an empty table filled from slot 0, that order
// is the order of spawning.
std::vector<int> ActiveKinds()
{
    std::vector<int> kinds;
    for (const PlayerShot& s : g_playerShots) {
        if (s.active) {
            kinds.push_back(s.kind);
        }
    }
    return kinds;
}

struct Shots : ShipTest {
    // Fills every slot but the last `free` ones with shots of player 1.
    static void Occupy(int free)
    {
        // Slots are taken from index 0 upward, leaving the last `free` at the end of the table.
        // Each one also adds one to player 1's in-flight count, so the table and the counts still
        // agree for ShotCountsDiffer.
        for (int i = 0; i < kPlayerShotSlots - free; ++i) {
            PlayerShot& s = g_playerShots[static_cast<size_t>(i)];
            s.active = 1;
            s.owner = 1;
            s.count = 1;
            g_players[1].shotsInFlight += 1;
        }
    }
};

TEST_F(Shots, EachWeaponSpawnsItsTreeDepthFirstAndCountsEveryShot)
{
    struct Case {
        int weapon;
        std::vector<int> kinds;
    };
    // Each row gives the kinds the volley must leave in slots 0, 1, 2 and so on. The number of
    // kinds is also what the in-flight, fired and volley counts must each reach.
    const Case cases[] = {
        {WEAPON_SINGLE_SHOT, {0}},
        {WEAPON_DOUBLE_SHOT, {1, 66}},
        {WEAPON_TRIPLE_SHOT, {9, 14, 15}},
        {WEAPON_QUAD_SHOT, {4, 63, 65, 64}},
        {WEAPON_SUPER_TRIPLE, {8, 6, 7}},
        {WEAPON_PLASMA, {18}},
        {WEAPON_FIRE_BALLS, {25, 26, 30, 31}},
        {WEAPON_LASER_BEAM, {22}},
        {WEAPON_WAR_I_PLASMA, {19, 20, 21}},
        {WEAPON_TIME_TRIAL, {67}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        // The table and the counters carry over from the previous row, so each weapon starts from
        // an empty table and zero counts.
        g_playerShots.fill(PlayerShot{});
        P().shotsInFlight = 0;
        P().shotsFired = 0;
        P().weapon = static_cast<int16_t>(c.weapon);
        // The cap of 50 is far above the size of any tree here, so no volley is cut short.
        FirePlayerWeapon(50, 1);
        EXPECT_EQ(ActiveKinds(), c.kinds);
        EXPECT_EQ(P().shotsInFlight, static_cast<int>(c.kinds.size()));
        EXPECT_EQ(P().shotsFired, static_cast<int>(c.kinds.size()));
        EXPECT_EQ(g_playerShotsForProgram.volleyShotCount, static_cast<int>(c.kinds.size()));
        // Only slot 0's power is compared with the weapon table; slot 0 holds the first shot
        // spawned.
        EXPECT_FLOAT_EQ(g_playerShots[0].power, g_weaponShots[static_cast<size_t>(c.weapon)].power);
        EXPECT_EQ(ShotCountsDiffer(), "");
    }
}

TEST_F(Shots, APartialVolleyKeepsTheFirstShotsOfTheTree)
{
    // Only slots 98 and 99 stay free, so a quad volley keeps its first two kinds, 4 and 63, and
    // its third, 65, finds no slot.
    Occupy(2);
    P().weapon = WEAPON_QUAD_SHOT;
    FirePlayerWeapon(50, 1);
    EXPECT_EQ(g_playerShots[98].kind, 4);
    EXPECT_EQ(g_playerShots[99].kind, 63);
    EXPECT_EQ(g_playerShots[99].child1, -1) << "kind 65 found no slot";
    EXPECT_EQ(P().shotsInFlight, 2);
    EXPECT_EQ(ShotCountsDiffer(), "");
    // A parent that finds no slot spawns no children.
    g_playerShotsForProgram.volleyShotCount = 0;
    // With every slot now taken, the parent itself gets -1, and neither the volley count nor the
    // in-flight count moves.
    EXPECT_EQ(SpawnPlayerShot(300.0f, 550.0f, 0, 4, 1.0f, 1, 1.0f, 0.0f), -1);
    EXPECT_EQ(g_playerShotsForProgram.volleyShotCount, 0);
    EXPECT_EQ(P().shotsInFlight, 2);
}

TEST_F(Shots, EightBulletsHoldFourDoubleVolleysAndTheCapStopsTheEscortsToo)
{
    // A double shot puts two player shots in each volley, so eight bullets hold four volleys (4 ×
    // 2 = 8), and the fifth call finds the cap reached.
    P().weapon = WEAPON_DOUBLE_SHOT;
    P().bullets = 8;
    // The left escort is alien 7 of field 0, docked, so each volley that flies adds one shot of
    // kind 47.
    P().leftEscortUsed = 1;
    P().leftEscortAlien = 7;
    g_aliens[0][7].escortDocked = 1;
    for (int i = 0; i < 5; ++i) {
        FirePlayerWeapon(P().bullets, 1);
    }
    // Eight in flight while four escort shots are also active shows that the escort shots are not
    // counted against the player's bullets.
    EXPECT_EQ(P().shotsInFlight, 8);
    int escort = 0;
    for (const PlayerShot& s : g_playerShots) {
        escort += s.active && s.kind == 47 ? 1 : 0;
    }
    EXPECT_EQ(escort, 4) << "one escort shot per volley that flew, none with the cap reached";
    EXPECT_EQ(ShotCountsDiffer(), "");
}

TEST_F(Shots, TheSpreadRangeNeverTurnsNegative)
{
    // One draw either way, and below pace 50 no spread at all.
    P().difficultyPace = 30;
    // The generator is snapshotted so DrawsSince can count the draws taken by the refused volley.
    const RandomState before = RandomState::Now();
    // With eight already in flight and a cap of eight, no shot is made, yet exactly one draw is
    // still taken.
    P().shotsInFlight = 8;
    FirePlayerWeapon(8, 1);
    EXPECT_EQ(fixture::DrawsSince(before), 1);
    P().shotsInFlight = 0;
    FirePlayerWeapon(8, 1);
    // Below pace 50 the first shot flies straight with its plain speed of -5.5.
    EXPECT_FLOAT_EQ(g_playerShots[0].dy, -5.5f);
}

TEST_F(Shots, TheLaserBeamTakesFourKindsThenGivesItsCountBack)
{
    P().weapon = WEAPON_LASER_BEAM;
    FirePlayerWeapon(8, 1);
    std::vector<int> kinds;
    // Six frames bound the loop. The kind is recorded before each update, so the list holds every
    // kind slot 0 wore while it was active.
    for (int frame = 0; frame < 6 && g_playerShots[0].active; ++frame) {
        kinds.push_back(g_playerShots[0].kind);
        UpdatePlayerShots();
        EXPECT_EQ(ShotCountsDiffer(), "");
    }
    // After kind 50 the beam ends itself, and the in-flight count drops back to zero; the counts
    // are checked after every frame.
    EXPECT_EQ(kinds, (std::vector<int>{22, 23, 24, 50}));
    EXPECT_EQ(P().shotsInFlight, 0);
}

TEST_F(Shots, AShotLeavesPastTheEdgesByItsWholePixels)
{
    struct Case {
        float x, y;
        bool stays;
    };
    const float w = static_cast<float>(kScreenWidth);
    // The checks work on whole pixels. 50.9 past the right edge truncates to 50 and stays, while
    // 51.0 leaves. -50.9 truncates toward zero to -50 and stays, while -51.0 leaves. The top edge
    // works the same way.
    const Case cases[] = {
        {w + 50.0f, 300.0f, true}, {w + 50.9f, 300.0f, true}, {w + 51.0f, 300.0f, false}, {-50.9f, 300.0f, true},
        {-51.0f, 300.0f, false},   {300.0f, -50.5f, true},    {300.0f, -51.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        g_playerShots.fill(PlayerShot{});
        P().shotsInFlight = 0;
        const int slot = SpawnPlayerShot(0.0f, 0.0f, 0, 51, 1.0f, 1, 1.0f, 0.0f);  // kind 51 does not move
        // The position is written after spawning; since kind 51 does not move, the update's edge
        // test sees exactly these values.
        g_playerShots[static_cast<size_t>(slot)].x = c.x;
        g_playerShots[static_cast<size_t>(slot)].y = c.y;
        UpdatePlayerShots();
        EXPECT_EQ(g_playerShots[static_cast<size_t>(slot)].active != 0, c.stays);
        EXPECT_EQ(P().shotsInFlight, c.stays ? 1 : 0);
    }
}

TEST_F(Shots, TheDxCodesDriftOrShiftTheStart)
{
    g_gameSpeed = 2.0f;
    // Each of the fifty spawns draws anew, so the bounds below are checked over many draws.
    for (int i = 0; i < 50; ++i) {
        g_playerShots.fill(PlayerShot{});
        const int drift = SpawnPlayerShot(300.0f, 550.0f, 0, 38, 1.0f, 0, 1.0f, 0.0f);  // dx 165: drift of 5
        EXPECT_GE(g_playerShots[static_cast<size_t>(drift)].dx, -2.5f);
        EXPECT_LE(g_playerShots[static_cast<size_t>(drift)].dx, 2.5f);
        const int start = SpawnPlayerShot(300.0f, 550.0f, 0, 58, 1.0f, 0, 1.0f, 0.0f);  // dx 200: start of 30
        const PlayerShot& s = g_playerShots[static_cast<size_t>(start)];
        EXPECT_EQ(s.dx, 0.0f);
        // The start shift is checked around x + 20 - 5.5, the spot the test takes as the unshifted
        // start. The shift may move it up to 30 either way while dx stays 0.
        const float centred = 300.0f + 20.0f - 5.5f;
        EXPECT_GE(s.x, centred - 30.0f);
        EXPECT_LE(s.x, centred + 30.0f);
    }
}

TEST_F(Shots, EveryEndGivesTheCountBackOnceAndNeverBelowZero)
{
    // The laser beam fills slot 0 and the double shot fills slots 1 and 2, giving three shots in
    // flight.
    P().weapon = WEAPON_LASER_BEAM;
    FirePlayerWeapon(8, 1);
    P().weapon = WEAPON_DOUBLE_SHOT;
    FirePlayerWeapon(8, 1);
    EXPECT_EQ(P().shotsInFlight, 3);
    // Removing the piercing shots ends only the beam, leaving kinds 1 and 66.
    RemovePiercingShots();
    EXPECT_EQ(P().shotsInFlight, 2);
    EXPECT_EQ(ActiveKinds(), (std::vector<int>{1, 66}));
    // Ending slot 1 twice gives back one count, and the out-of-range slots -1 and kPlayerShotSlots
    // are ignored, so 2 drops only to 1.
    EndPlayerShot(1);
    EndPlayerShot(1);
    EndPlayerShot(-1);
    EndPlayerShot(kPlayerShotSlots);
    EXPECT_EQ(P().shotsInFlight, 1);
    P().shotsInFlight = 0;  // a count lost elsewhere
    // The count is already at zero here, so ending the last shot must not take it below zero.
    EndAllPlayerShots();
    EXPECT_EQ(P().shotsInFlight, 0);
    EXPECT_EQ(ActiveShots(), 0);
}

// ---- Rockets

struct RocketFlight : ShipTest {
    // Puts a rocket in slot 0, aimed at alien 0, ready to steer this frame and moving ten pixels a
    // frame. x and y default to 400, 300, so the alien positions in the cases decide above or
    // below, left or right.
    int Launch(int heading, float x = 400.0f, float y = 300.0f)
    {
        PlayerShot& s = g_playerShots[0];
        s = PlayerShot{};
        s.active = 1;
        s.baseKind = kRocketKind;
        s.kind = kRocketKind;
        s.direction = heading;
        s.rocketSpeed = 10.0f;
        s.life = 300.0f;
        s.steerDelay = 1.0f;
        s.steerCountdown = 0.5f;  // steers this frame
        s.frameDelay = 4.0f;
        s.frameCountdown = 3.0f;
        s.x = x;
        s.y = y;
        s.target = 0;
        return 0;
    }
};

TEST_F(RocketFlight, TurnsTheShortWayAcross32To1)
{
    struct Case {
        const char* name;
        int heading;
        float alienX, alienY;
        int want;
    };
    // Headings run from 1 to 32 and wrap. A turn from 32 toward up-right lands on 1, and one from
    // 1 toward up-left lands on 32.
    const Case cases[] = {
        {"up-right from 32 wraps to 1", 32, 500.0f, 100.0f, 1},
        {"up-right from 1 turns on", 1, 500.0f, 100.0f, 2},
        {"up-left from 2 turns back", 2, 300.0f, 100.0f, 1},
        {"up-left from 1 wraps to 32", 1, 300.0f, 100.0f, 32},
        {"down-right from 13 holds", 13, 500.0f, 500.0f, 13},
        {"level counts as below", 20, 300.0f, 300.0f, 21},
        {"a heading out of range is brought back", 40, 500.0f, 100.0f, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The alien is placed relative to the launch point 400, 300: x 500 lies to the right and y
        // 100 above, so an alien level at y 300 is the "counts as below" case.
        PutAlien(0, 0, c.alienX, c.alienY);
        Launch(c.heading);
        UpdatePlayerShots();
        EXPECT_EQ(g_playerShots[0].direction, c.want);
        // The picture cell follows the new heading at 24 px per heading, with heading 1 at 0;
        // heading 32 starts at 744.
        EXPECT_EQ(g_playerShots[0].srcRect[0], c.want * 24 - 24);
    }
}

TEST_F(RocketFlight, OppositeHeadingsTurnEitherWayByOneDraw)
{
    PutAlien(0, 0, 500.0f, 100.0f);  // wanted 5; heading 21 is opposite
    bool left = false, right = false;
    // Each launch takes exactly one draw, and forty launches from heading 21 make it all but
    // certain that both ways are drawn at least once.
    for (int i = 0; i < 40; ++i) {
        Launch(21);
        const RandomState before = RandomState::Now();
        UpdatePlayerShots();
        EXPECT_EQ(fixture::DrawsSince(before), 1);
        left = left || g_playerShots[0].direction == 20;
        right = right || g_playerShots[0].direction == 22;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
}

TEST_F(RocketFlight, ADeadTargetIsReplacedByTheFirstFreeAlienWithoutItsLock)
{
    // Alien 2 is an escort and alien 3 already carries a rocket's lock, so only alien 4, at 500,
    // 100, can be chosen.
    PutAlien(0, 2, 300.0f, 100.0f, ALIEN_ESCORT);
    PutAlien(0, 3, 300.0f, 100.0f).targetedByRocket = 1;
    PutAlien(0, 4, 500.0f, 100.0f);
    Launch(1);
    // Target 0 names an alien that was never made active, so the rocket must choose a new one.
    g_playerShots[0].target = 0;  // not active
    UpdatePlayerShots();
    EXPECT_EQ(g_playerShots[0].direction, 2) << "chases alien 4, up and right";
    EXPECT_EQ(g_playerShots[0].target, 0);
    // Choosing alien 4 does not set its lock.
    EXPECT_EQ(g_aliens[0][4].targetedByRocket, 0);

    // No alien left: straight on until its life ends, which frees its target.
    g_aliens[0][4].active = 0;
    g_aliens[0][3].active = 0;
    g_aliens[0][2].active = 0;
    // Alien 0 keeps a lock with no live alien, to show that the rocket's end clears it.
    g_aliens[0][0].targetedByRocket = 1;
    Launch(9);
    g_playerShots[0].life = 1.5f;
    UpdatePlayerShots();
    // With nothing to chase, heading 9 carries on level: one frame at speed 10 moves x from 400 to
    // 410 and leaves y at 300.
    EXPECT_FLOAT_EQ(g_playerShots[0].x, 410.0f);
    EXPECT_NEAR(g_playerShots[0].y, 300.0f, 0.001f);
    UpdatePlayerShots();
    // The rocket survives the first update and ends on the second, and its end clears alien 0's
    // lock.
    EXPECT_EQ(g_playerShots[0].active, 0);
    EXPECT_EQ(g_aliens[0][0].targetedByRocket, 0);
    EXPECT_EQ(ShotCountsDiffer(), "");
}

}  // namespace

namespace {

// A rocket whose life runs out bursts: a turning explosion at it and one
// green-white flare of debris.
TEST_F(RocketFlight, ARocketThatRunsOutOfLifeBursts)
{
    // The burst uses the degree tables and draws into the explosion, particle and debris tables,
    // so all of them are built or emptied first.
    BuildDegreeTrigTables();
    ClearExplosions();
    ClearParticles();
    ClearDebris();
    g_settings.flareEffects = 1;
    Launch(9);
    // A life of 0.5 runs out on this single update.
    g_playerShots[0].life = 0.5f;
    // The launch x is kept to show that the rocket moved before it burst: the explosion sits 12 px
    // right of the final x and right of the start.
    const float x = g_playerShots[0].x;
    UpdatePlayerShots();
    ASSERT_EQ(g_playerShots[0].active, 0);
    const Explosion& e = g_explosionsForProgram.explosions[0];
    ASSERT_TRUE(e.active);
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.value, 1);
    EXPECT_EQ(e.blue, 255);
    EXPECT_GE(e.size, 150);
    EXPECT_NEAR(e.x, g_playerShots[0].x + 12.0f, 0.001f);
    EXPECT_GT(e.x, x);
    const Debris& d = g_debrisForProgram.debris[0];
    ASSERT_TRUE(d.active);
    EXPECT_EQ(d.texture, g_texFlares[3]);
    EXPECT_EQ(d.green, 255);
    // The flare's red is drawn from 128 to 177, while its green is fixed at 255.
    EXPECT_GE(d.red, 128);
    EXPECT_LT(d.red, 178);
    EXPECT_FLOAT_EQ(d.alpha, 600.0f);
    EXPECT_GE(d.sizeStep, 30.0f);
    EXPECT_FLOAT_EQ(d.vx, 0.0f);
    EXPECT_FLOAT_EQ(d.vy, 0.0f);
}

}  // namespace
