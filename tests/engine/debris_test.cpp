// Debris, ring sparks and fireworks: their tables, their steps and what they
// queue or draw.
#include "engine/debris.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"

#include "draw_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts the debris slots whose active flag is set, so a test can see how many pieces a spawn
// added or an update ended without knowing which slots they took.
int LiveDebris()
{
    int n = 0;
    for (const Debris& d : g_debrisForProgram.debris) {
        n += d.active ? 1 : 0;
    }
    return n;
}

// Counts the active firework slots by reading the table itself rather than the fireworksLive flag.
int LiveFireworks()
{
    int n = 0;
    for (const FireworkSpark& s : g_debrisForProgram.fireworks) {
        n += s.active ? 1 : 0;
    }
    return n;
}

// Owners' flags and positions live in static storage, as the game's do.
int s_killFlag = 0;
int s_otherKillFlag = 0;
int s_followX = 0;

// Fixture that puts the debris, spark and firework tables in a known empty state before each test.
// The fixed seed makes the random spreads repeat from run to run. Flare effects are switched on
// because, as a later test shows, without them debris is neither spawned, moved nor drawn.
class Bits : public fixture::DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        BuildDegreeTrigTables();
        BuildFineTrigTables2();
        SeedRandom(99);
        g_settings.flareEffects = 1;
        g_gameSpeed = 1.0f;
        // A later test shows the paused state stopping fireworks, so each test starts in the
        // playing state.
        g_gameState = GS_PLAYING;
        ClearDebris();
        ClearSparks();
        // ClearDebris and ClearSparks cover two tables; the fireworks get no clearing call here,
        // so their slots and live flag are zeroed by hand.
        for (FireworkSpark& s : g_debrisForProgram.fireworks) {
            s.active = 0;
        }
        g_debrisForProgram.fireworksLive = 0;
        for (int i = 0; i < kFlareCount; ++i) {
            // Every flare slot gets its own fake address, so a test can tell which flare a
            // firework chose by comparing pointers.
            g_texFlares[i] = Fake(i);
        }
        s_killFlag = s_otherKillFlag = 0;
        ResetDrawQueues();
    }
    void TearDown() override
    {
        ResetDrawQueues();
        // The fakes point into s_fakes, not at real pictures, so they are nulled before later
        // tests can reach them through g_texFlares.
        for (SysTexture*& t : g_texFlares) {
            t = nullptr;
        }
        DrawTest::TearDown();
    }
    // The queues keep picture pointers without looking at them.
    static SysTexture* Fake(int i) { return reinterpret_cast<SysTexture*>(s_fakes + i); }
    // Gives Fake 64 distinct addresses, one for each index from 0 to 63.
    static inline char s_fakes[64] = {};

    // Spawns one trail-less piece with fixed looks: picture Fake(40), size 10 growing 0.5 a step,
    // angle 350 turning 20 a step, colour 10, 20, 30, alpha 200, gravity 0.25 and tag 7. Only
    // position, direction, speed, life, mode and the owner's pointers vary, and the numbers the
    // tests below expect derive from these.
    static void Piece(int x, int y, int direction, float speed, float life, int mode, int* killFlag = nullptr,
                      const int* followX = nullptr)
    {
        SpawnDebris(Fake(40), x, y, 10.0f, 0.5f, 350.0f, 20.0f, direction, 10, 20, 30, 200, life, speed, kNoTrail,
                    0.25f, mode, followX, killFlag, 7);
    }
};

// ---- Debris

TEST_F(Bits, DebrisFliesByItsDirectionWithUpAsZero)
{
    struct Case {
        const char* name;
        int direction;
        float vx, vy;
    };
    // Velocity is speed times the sine of the direction across and minus its cosine down, so 0
    // points up the screen. Directions outside 0 to 359 are wrapped first: -721 is -2 × 360 - 1
    // and lands on 359. The fade of 20 per step is alpha 200 over life 10.
    const Case cases[] = {
        {"0 is up", 0, 0.0f, -2.0f},
        {"90 is right", 90, 2.0f, 0.0f},
        {"180 is down", 180, 0.0f, 2.0f},
        {"360 wraps to 0", 360, 0.0f, -2.0f},
        {"-1 wraps to 359", -1, 2.0f * g_sinDeg[359], -2.0f * g_cosDeg[359]},
        {"-721 wraps to 359", -721, 2.0f * g_sinDeg[359], -2.0f * g_cosDeg[359]},
    };
    for (const Case& c : cases) {
        // Each case clears the table so its piece lands in slot 0.
        ClearDebris();
        Piece(100, 100, c.direction, 2.0f, 10.0f, DEBRIS_FREE);
        const Debris& d = g_debrisForProgram.debris[0];
        ASSERT_TRUE(d.active) << c.name;
        EXPECT_NEAR(d.vx, c.vx, 1e-5) << c.name;
        EXPECT_NEAR(d.vy, c.vy, 1e-5) << c.name;
        EXPECT_FLOAT_EQ(d.fade, 20.0f) << c.name;
    }
}

TEST_F(Bits, EachModeMovesItsOwnWay)
{
    struct Case {
        const char* name;
        int mode;
        float x, y, vy;
    };
    // Direction 90 at speed 2: vx 2, vy 0; gravity 0.25.
    const Case cases[] = {
        {"free", DEBRIS_FREE, 102.0f, 100.0f, 0.25f},
        {"column", DEBRIS_COLUMN, 100.0f, 100.0f, 0.25f},
        {"beam", DEBRIS_BEAM, 102.0f, 100.0f, 0.0f},
    };
    // A free piece moves by its velocity and only then gains gravity, so one step from (100, 100)
    // reaches (102, 100) with vy 0.25. A column keeps its x but still gains gravity, and a beam
    // moves across but gains none. All three share the rest: life 10 to 9, alpha 200 less the fade
    // of 20, size 10 plus 0.5, and angle 350 plus 20 wrapped to 10.
    for (const Case& c : cases) {
        ClearDebris();
        Piece(100, 100, 90, 2.0f, 10.0f, c.mode);
        UpdateDebris();
        const Debris& d = g_debrisForProgram.debris[0];
        EXPECT_NEAR(d.x, c.x, 1e-4) << c.name;
        EXPECT_NEAR(d.y, c.y, 1e-4) << c.name;
        EXPECT_NEAR(d.vy, c.vy, 1e-4) << c.name;
        EXPECT_FLOAT_EQ(d.life, 9.0f) << c.name;
        EXPECT_FLOAT_EQ(d.alpha, 180.0f) << c.name;
        EXPECT_FLOAT_EQ(d.size, 10.5f) << c.name;
        EXPECT_FLOAT_EQ(d.angle, 10.0f) << c.name << ": 350 + 20 within a turn";
    }
}

TEST_F(Bits, DebrisEndsTheStepAfterItsLifeRunsOutAndNeverFadesBelowZero)
{
    // Life 2 gives a fade of 100 (alpha 200 over 2). Two steps take life to 0 and alpha to 0 with
    // the piece still alive. The third takes life to -1, which ends it, and would take alpha to
    // -100, which is held at 0. The size step of -50 shows the lower limit of 1.
    Piece(100, 100, 0, 0.0f, 2.0f, DEBRIS_FREE);
    g_debrisForProgram.debris[0].sizeStep = -50.0f;
    UpdateDebris();
    UpdateDebris();
    EXPECT_TRUE(g_debrisForProgram.debris[0].active) << "life 0 is not yet below 0";
    EXPECT_FLOAT_EQ(g_debrisForProgram.debris[0].size, 1.0f) << "the size stops at 1";
    UpdateDebris();
    EXPECT_FALSE(g_debrisForProgram.debris[0].active);
    EXPECT_FLOAT_EQ(g_debrisForProgram.debris[0].alpha, 0.0f);
}

TEST_F(Bits, DebrisWithNoLifeEndsUnseenWithoutDividingByZero)
{
    // With life 0 or below the fade cannot be alpha over life as in the other tests. The spawn
    // must still give a finite fade, the piece is drawn once with alpha 0, and the next update
    // ends it.
    for (float life : {0.0f, -3.0f}) {
        ClearDebris();
        Piece(100, 100, 0, 1.0f, life, DEBRIS_FREE);
        const Debris& d = g_debrisForProgram.debris[0];
        EXPECT_FALSE(std::isnan(d.fade)) << life;
        EXPECT_FALSE(std::isinf(d.fade)) << life;
        // The queues are reset so the one rotated entry counted is this piece's.
        ResetDrawQueues();
        DrawDebris();
        ASSERT_EQ(g_rotatedQueueCount, 1);
        EXPECT_EQ(g_rotatedQueue[0].alpha, 0) << life;
        UpdateDebris();
        EXPECT_FALSE(d.active) << life;
    }
}

TEST_F(Bits, AKillFlagEndsEveryPieceOfEveryOwnerAndIsReset)
{
    // Three pieces: one tied to a flag that stays 0, one with no flag, and one tied to the flag
    // the test raises. One raised flag ends all three in the same update, and both flags read 0
    // afterwards.
    Piece(10, 10, 0, 1.0f, 50.0f, DEBRIS_FREE, &s_otherKillFlag);
    Piece(20, 10, 0, 1.0f, 50.0f, DEBRIS_FREE);
    Piece(30, 10, 0, 1.0f, 50.0f, DEBRIS_FREE, &s_killFlag);
    UpdateDebris();
    EXPECT_EQ(LiveDebris(), 3);
    s_killFlag = 1;
    UpdateDebris();
    EXPECT_EQ(LiveDebris(), 0);
    EXPECT_EQ(s_killFlag, 0);
    EXPECT_EQ(s_otherKillFlag, 0);
}

TEST_F(Bits, WithoutFlareEffectsDebrisIsNeitherMadeMovedNorDrawn)
{
    // The first piece is spawned with effects on, the second with them off. Only the first exists,
    // and with effects off the update leaves it at x 100 and the draw queues nothing.
    Piece(100, 100, 90, 2.0f, 10.0f, DEBRIS_FREE);
    g_settings.flareEffects = 0;
    Piece(100, 100, 90, 2.0f, 10.0f, DEBRIS_FREE);
    EXPECT_EQ(LiveDebris(), 1);
    UpdateDebris();
    EXPECT_FLOAT_EQ(g_debrisForProgram.debris[0].x, 100.0f);
    DrawDebris();
    EXPECT_EQ(g_rotatedQueueCount, 0);
}

TEST_F(Bits, AFullDebrisTableTakesNoMore)
{
    // Each piece's x is its index, so the refused extra one, at x -5, can be looked for in every
    // slot.
    for (int i = 0; i < kDebrisSlots; ++i) {
        Piece(i, 0, 0, 0.0f, 10.0f, DEBRIS_FREE);
    }
    EXPECT_EQ(LiveDebris(), kDebrisSlots);
    Piece(-5, 0, 0, 0.0f, 10.0f, DEBRIS_FREE);
    for (const Debris& d : g_debrisForProgram.debris) {
        EXPECT_NE(d.x, -5.0f);
    }
}

TEST_F(Bits, TrailPiecesTakeAfterTheirParent)
{
    // Slot 0 is freed after the parent took slot 1, so the trail lands
    // behind the update and is seen as it was made.
    Piece(0, 0, 0, 0.0f, 10.0f, DEBRIS_FREE);
    // The parent uses picture Fake(41) in column mode, with life 40, speed 3, a trail rate of 0,
    // both owner pointers and tag 9. It takes slot 1 because the helper piece holds slot 0 at the
    // time.
    SpawnDebris(Fake(41), 100, 100, 20.0f, 0.5f, 30.0f, 4.0f, 90, 1, 2, 3, 255, 40.0f, 3.0f, 0, 0.1f, DEBRIS_COLUMN,
                &s_followX, &s_killFlag, 9);
    g_debrisForProgram.debris[0].active = 0;
    int frames = 0;
    // Updates until a trail appears. The bound of 100 frames makes a missing trail fail the assert
    // below instead of looping forever.
    while (LiveDebris() < 2 && frames < 100) {
        UpdateDebris();
        ++frames;
    }
    ASSERT_EQ(LiveDebris(), 2);
    const Debris& parent = g_debrisForProgram.debris[1];
    const Debris& t = g_debrisForProgram.debris[0];
    // The trail copies the parent's picture, mode, owner pointers and tag, but makes no trail of
    // its own. Its numbers are checked against the parent's as they stand after the update that
    // made it: a quarter of the life, alpha and y cut to whole numbers, 1 to 10 percent of the
    // speed of 3, 50 to 95 percent of the size, and a whole direction below 360.
    EXPECT_EQ(t.texture, Fake(41));
    EXPECT_EQ(t.mode, DEBRIS_COLUMN);
    EXPECT_FLOAT_EQ(t.angle, parent.angle) << "a column keeps its parent's angle";
    EXPECT_EQ(t.followX, &s_followX);
    EXPECT_EQ(t.killFlag, &s_killFlag);
    EXPECT_EQ(t.tag, 9);
    EXPECT_EQ(t.trailRate, kNoTrail);
    EXPECT_FLOAT_EQ(t.life, parent.life / 4.0f);
    EXPECT_FLOAT_EQ(t.alpha, std::trunc(parent.alpha));
    EXPECT_FLOAT_EQ(t.fade, t.alpha / t.life);
    EXPECT_FLOAT_EQ(t.y, std::trunc(parent.y));
    EXPECT_GE(t.speed, 3.0f * 0.01f);
    EXPECT_LE(t.speed, 3.0f * 0.1f);
    EXPECT_GE(t.size, parent.size * 0.5f - 1e-3f);
    EXPECT_LE(t.size, parent.size * 0.95f + 1e-3f);
    EXPECT_GE(t.direction, 0);
    EXPECT_LT(t.direction, 360);
}

TEST_F(Bits, EachModeIsDrawnAsItsShape)
{
    // Every case spawns size 10 at (100, 200) with angle 33, blue 300 and alpha 999, and both come
    // out held at 255. A free piece spans 0.6 × 10 = 6 pixels each side of its centre, or of
    // followX's 300 when it follows. Columns and beams span 10 each side across: a column centred
    // on x 400 from y -250 to 650, a beam from y 0 to 600.
    s_followX = 300;
    struct Case {
        const char* name;
        int mode;
        const int* follow;
        float x1, y1, x2, y2;
    };
    // Size 10 at (100, 200).
    const Case cases[] = {
        {"a free piece is a square of 0.6 size", DEBRIS_FREE, nullptr, 94, 194, 106, 206},
        {"a following piece is drawn at its owner's x", DEBRIS_FREE, &s_followX, 294, 194, 306, 206},
        {"a column stands at the screen's middle", DEBRIS_COLUMN, nullptr, 390, -250, 410, 650},
        {"a beam runs the screen's height", DEBRIS_BEAM, nullptr, 90, 0, 110, 600},
    };
    for (const Case& c : cases) {
        ClearDebris();
        ResetDrawQueues();
        SpawnDebris(Fake(42), 100, 200, 10.0f, 0, 33.0f, 0, 0, 1, 2, 300, 999, 10.0f, 0, kNoTrail, 0, c.mode, c.follow,
                    nullptr, 0);
        DrawDebris();
        ASSERT_EQ(g_rotatedQueueCount, 1) << c.name;
        const SpriteEntry& e = g_rotatedQueue[0];
        EXPECT_FLOAT_EQ(e.x1, c.x1) << c.name;
        EXPECT_FLOAT_EQ(e.y1, c.y1) << c.name;
        EXPECT_FLOAT_EQ(e.x2, c.x2) << c.name;
        EXPECT_FLOAT_EQ(e.y2, c.y2) << c.name;
        EXPECT_FLOAT_EQ(e.angle, 33.0f) << c.name;
        EXPECT_EQ(e.alpha, 255) << c.name;
        EXPECT_EQ(e.blue, 255) << c.name;
        EXPECT_EQ(e.texture, Fake(42)) << c.name;
    }
}

// ---- Sparks

TEST_F(Bits, ABurstOfNoSparksStillMakesOne)
{
    // A count of 0 still gives one spark and a count of 4 gives five, so the two bursts make 1 + 5
    // = 6. sparks[1] and sparks[5] are the first and last of the second burst and share its fades.
    // Angles are in tenths of a degree, 0 to 3599.
    SpawnSparks(100, 100, 0, 255, 128, 0);
    EXPECT_EQ(g_debrisForProgram.sparkCount, 1);
    SpawnSparks(100, 100, 4, 255, 128, 0);
    EXPECT_EQ(g_debrisForProgram.sparkCount, 6);
    const Spark& s = g_debrisForProgram.sparks[5];
    EXPECT_FLOAT_EQ(s.fadeRed, g_debrisForProgram.sparks[1].fadeRed) << "one set of fades per burst";
    EXPECT_GE(s.angle, 0);
    EXPECT_LT(s.angle, 3600);
    ClearSparks();
    EXPECT_EQ(g_debrisForProgram.sparkCount, 0);
    EXPECT_FALSE(g_debrisForProgram.sparks[0].active);
}

TEST_F(Bits, AFullSparkTableTakesNoMore)
{
    // Asks for 20 more sparks than the table holds; the count stops at kSparkSlots.
    SpawnSparks(0, 0, kSparkSlots + 20, 255, 255, 255);
    EXPECT_EQ(g_debrisForProgram.sparkCount, kSparkSlots);
}

TEST_F(Bits, SparksSpreadFadeAndEnd)
{
    Spark& s = g_debrisForProgram.sparks[0];
    // Fields in order: active, centre (400, 300), radius 10, speed 2, speed loss 0.6, colour 100,
    // 50, 10, fades 10, 10, 10, angle 0. A step of 2 adds 2 × 2 to the radius, takes 0.6 × 2 from
    // the speed and 10 × 2 from each channel, so red falls to 80 and blue would reach -10. Two
    // unit steps take the speed to 0.2 and then -0.4, which ends the spark and drops the count to
    // 0.
    s = Spark{1, 400, 300, 10, 2, 0.6f, 100, 50, 10, 10, 10, 10, 0};
    g_debrisForProgram.sparkCount = 1;
    UpdateSparks(2.0f);
    EXPECT_FLOAT_EQ(s.radius, 14.0f);
    EXPECT_FLOAT_EQ(s.speed, 0.8f);
    EXPECT_FLOAT_EQ(s.red, 80.0f);
    EXPECT_FLOAT_EQ(s.blue, 0.0f) << "a channel stops at 0";
    UpdateSparks(1.0f);
    UpdateSparks(1.0f);
    EXPECT_FALSE(s.active) << "its speed went below 0";
    EXPECT_EQ(g_debrisForProgram.sparkCount, 0);

    // Here the speed stays positive, but fades of 20 take every channel from 10 to below 0 in one
    // step, and that alone ends the spark.
    s = Spark{1, 400, 300, 10, 4, 0.01f, 10, 10, 10, 20, 20, 20, 0};
    g_debrisForProgram.sparkCount = 1;
    UpdateSparks(1.0f);
    EXPECT_FALSE(s.active) << "all three channels are out";
}

TEST_F(Bits, SparksAreDrawnOnlyStrictlyInsideTheEdges)
{
    struct Case {
        const char* name;
        int angle;  // tenths: 0 right, 900 down
        float radius;
        bool drawn;
    };
    // Centre (100, 100); edges left 50, right 150, top 50, bottom 150.
    const Case cases[] = {
        {"inside", 0, 20.0f, true},
        {"on the right edge", 0, 50.0f, false},
        {"below the bottom", 900, 60.0f, false},
        {"just inside the bottom", 900, 49.0f, true},
    };
    for (const Case& c : cases) {
        ClearSparks();
        // A spark is placed at its radius along its angle from the centre. Angle 0 puts it at x
        // 100 + radius and 900 at y 100 + radius, so a radius of 50 lands exactly on the edge at
        // 150 and is refused, while 49 is drawn.
        g_debrisForProgram.sparks[0] = Spark{1, 100, 100, c.radius, 1, 0, 255, 128, 0, 1, 1, 1, c.angle};
        g_debrisForProgram.sparkCount = 1;
        StartRecording();
        DrawSparks(50, 150, 50, 150);
        // A drawn spark is one point, with its colour scaled to 0 to 1 and full alpha.
        ASSERT_EQ(Recorded(), c.drawn ? 1 : 0) << c.name;
        if (c.drawn) {
            EXPECT_EQ(Command(0).kind, DC_POINT);
            EXPECT_NEAR(Command(0).green, 128.0f / 255.0f, 1e-5);
            EXPECT_FLOAT_EQ(Command(0).alpha, 1.0f);
        }
    }
    // Slot 0 still holds the last active spark, so drawing nothing proves the draw stops on the
    // count.
    g_debrisForProgram.sparkCount = 0;
    StartRecording();
    DrawSparks(0, 800, 0, 600);
    EXPECT_EQ(Recorded(), 0) << "with no spark counted the table is not looked at";
}

// ---- Fireworks

TEST_F(Bits, AFireworkHeadKeepsFullAlphaThroughItsFadeDelay)
{
    // A head at (400, 300) moving at 2 in direction 90, with a fade delay of 10 frames, a fade of
    // 5 and size 20. Each DrawFireworks call draws before it steps, so all ten draws show alpha
    // 255. The tenth step ends the delay and takes 5, leaving 250, and the ten steps carry it 10 ×
    // 2 × 0.98 = 19.6 to the right.
    AddFireworkSpark(400, 300, 255, 0, 0, 3, 2.0f, 90, 10, 5.0f, 100, 20);
    EXPECT_EQ(g_debrisForProgram.fireworksLive, 1);
    const FireworkSpark& head = g_debrisForProgram.fireworks[0];
    for (int frame = 0; frame < 10; ++frame) {
        ResetDrawQueues();
        DrawFireworks();
        ASSERT_GE(g_tintedQueueCount, 1);
        EXPECT_EQ(g_tintedQueue[0].alpha, 255) << frame;
    }
    EXPECT_FLOAT_EQ(head.alpha, 250.0f) << "the tenth frame's step began the fade";
    EXPECT_NEAR(head.x, 400.0f + 10 * 2.0f * 0.98f, 1e-3);
}

TEST_F(Bits, FireworksLeaveTrailsAndStandStillWhilePaused)
{
    // Colour kind 11, size 21 and a trail countdown of 2. The countdown reaches 0 on the third
    // draw, which adds one trail spark in the next slot with head 0, half the size in whole
    // pixels, the same colour kind and no fade delay.
    AddFireworkSpark(400, 300, 1, 2, 3, 11, 2.0f, 180, 50, 5.0f, 2, 21);
    DrawFireworks();
    DrawFireworks();
    EXPECT_EQ(LiveFireworks(), 1);
    DrawFireworks();
    ASSERT_EQ(LiveFireworks(), 2) << "the countdown of 2 reached 0 on the third frame";
    const FireworkSpark& trail = g_debrisForProgram.fireworks[1];
    EXPECT_EQ(trail.head, 0);
    EXPECT_EQ(trail.size, 10);
    EXPECT_EQ(trail.colourKind, 11);
    EXPECT_EQ(trail.fadeDelay, 0);

    // While paused, a draw neither moves the head nor fades the trail.
    g_gameState = GS_PAUSED;
    const FireworkSpark before = g_debrisForProgram.fireworks[0];
    DrawFireworks();
    EXPECT_FLOAT_EQ(g_debrisForProgram.fireworks[0].y, before.y);
    EXPECT_FLOAT_EQ(g_debrisForProgram.fireworks[1].alpha, trail.alpha);
}

TEST_F(Bits, EachColourKindHasItsFlare)
{
    struct Case {
        int kind;
        int flare;  // index into g_texFlares
    };
    // Each pair is a colour kind and the g_texFlares index it draws with; kinds 3, 17 and -1 all
    // fall back to flare 0. Each case empties the table first, so the one tinted entry is this
    // spark's.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 0}, {10, 10}, {11, 18}, {12, 17}, {16, 16}, {17, 0}, {-1, 0}};
    for (const Case& c : cases) {
        ResetDrawQueues();
        for (FireworkSpark& s : g_debrisForProgram.fireworks) {
            s.active = 0;
        }
        AddFireworkSpark(100, 100, 1, 2, 3, c.kind, 0, 0, 50, 1, 50, 21);
        DrawFireworks();
        ASSERT_EQ(g_tintedQueueCount, 1);
        EXPECT_EQ(g_tintedQueue[0].texture, g_texFlares[c.flare]) << c.kind;
        EXPECT_FLOAT_EQ(g_tintedQueue[0].x1, 90.0f) << "half of 21 in whole pixels";
    }
}

TEST_F(Bits, WithoutFlaresFireworksArePointsAndTheLiveFlagFollowsTheTable)
{
    g_settings.flareEffects = 0;
    // Flares off, colour 255, 0, 51, no fade delay and a fade of 200. The first draw shows a point
    // at full alpha with blue 51/255 = 0.2 and leaves alpha 55. The second draws at 55/255 and
    // takes alpha below 0, ending the spark. fireworksLive still reads 1 after that draw and drops
    // to 0 only on the draw that finds no live spark.
    AddFireworkSpark(100, 100, 255, 0, 51, 1, 0, 360, 0, 200.0f, 50, 21);
    StartRecording();
    DrawFireworks();
    ASSERT_EQ(Recorded(), 1);
    EXPECT_EQ(Command(0).kind, DC_POINT);
    EXPECT_NEAR(Command(0).blue, 0.2f, 1e-5);
    EXPECT_FLOAT_EQ(Command(0).alpha, 1.0f);
    EXPECT_EQ(g_debrisForProgram.fireworksLive, 1);
    EXPECT_TRUE(g_debrisForProgram.fireworks[0].active) << "255 - 200";
    StartRecording();
    DrawFireworks();
    ASSERT_EQ(Recorded(), 1);
    EXPECT_NEAR(Command(0).alpha, 55.0f / 255.0f, 1e-5);
    EXPECT_EQ(g_debrisForProgram.fireworksLive, 1);
    EXPECT_FALSE(g_debrisForProgram.fireworks[0].active) << "and again below 0";
    DrawFireworks();
    EXPECT_EQ(g_debrisForProgram.fireworksLive, 0);
}

TEST_F(Bits, AFullFireworkTableTakesNoMore)
{
    // Calls past kFireworkSlots are refused, so the table holds exactly its slot count.
    for (int i = 0; i < kFireworkSlots + 5; ++i) {
        AddFireworkSpark(1, 1, 1, 1, 1, 0, 1, i, 10, 1, 5, 10);
    }
    EXPECT_EQ(LiveFireworks(), kFireworkSlots);
}

TEST_F(Bits, AFireworkBurstsFromOnePointWellInsideTheScreen)
{
    // Twenty launches, with the seed moving on between them. Each launch fills from slot 0 with 10
    // to 74 head sparks sharing one x, and slot 0 lies within 100 to 700 across and 100 to 500
    // down.
    for (int i = 0; i < 20; ++i) {
        for (FireworkSpark& s : g_debrisForProgram.fireworks) {
            s.active = 0;
        }
        LaunchFirework();
        const int n = LiveFireworks();
        EXPECT_GE(n, 10);
        EXPECT_LT(n, 50 + 25);
        const FireworkSpark& first = g_debrisForProgram.fireworks[0];
        EXPECT_GE(first.x, 100.0f);
        EXPECT_LT(first.x, 700.0f);
        EXPECT_GE(first.y, 100.0f);
        EXPECT_LT(first.y, 500.0f);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(g_debrisForProgram.fireworks[static_cast<size_t>(k)].x, first.x);
            EXPECT_EQ(g_debrisForProgram.fireworks[static_cast<size_t>(k)].head, 1);
        }
    }
}

}  // namespace
