// Wanderers, knocked-away aliens, escorts and the swarm retreat, flown by
// the alien update.
#include "playfield/wanderers.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "engine/explosions.h"
#include "engine/random.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"
#include "playfield/player.h"
#include "playfield/shipdraw.h"
#include "sound/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

SysTexture s_sheet{};

// Fixture for tests that drive the global alien update. SetUp resets the session, players, aliens,
// shots, explosions and level, so each test starts from the same state.
class Wanderers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes random draws repeat from run to run, such as the 40 to 200 turn timer
        // and the 24000 to 30000 shot pitch that the tests check.
        SeedRandom(99);
        InitCounterCodes();
        SetGameSessionDefaults();
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
        g_gameSpeed = 1.0f;
        g_gameState = GS_PLAYING;
        g_nowMs = 100000000;
        // With no GET READY deadline pending, aliens move and fire freely unless a test sets one.
        g_aliensForGame.getReadyEndMs = kDeadlineOff;
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        g_shipDrawForProgram.boostGlow = 0;
        g_alienShots = {};
        ClearExplosions();
        // Every slot in every field is reset, so only the slots a test fills in are active.
        for (AlienField& field : g_aliens) {
            for (Alien& a : field) {
                a = Alien{};
                a.mode = ALIEN_ENTERING;
            }
        }
        // Each ship sits at (380, 540). The escort test depends on 540 as the docking height and
        // on 380 as the ship x it restores after each case.
        for (Player& p : g_players) {
            p = Player{};
            SetLifeCount(p, 3);
            p.waveTotal = 100;
            p.x = 380.0f;
            p.y = 540.0f;
        }
        // An empty level is written out and parsed back into g_level. If either step fails,
        // ASSERT_TRUE in SetUp stops the test before it runs.
        LevelFileImage level{};
        MakeEmptyLevel(level);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteLevelFile(level, bytes));
        ASSERT_TRUE(ParseLiveLevel(bytes, g_level));
    }
    // Builds a wanderer in slot [0][0], so repeated calls inside a case loop overwrite the same
    // alien. The large fireDelay, wanderTurnTimer and frameDelayCounter keep it from firing,
    // choosing a turn or animating unless a test lowers them.
    static Alien& Wanderer(float x, float y, int direction)
    {
        Alien& a = g_aliens[0][0];
        a.active = 1;
        a.mode = ALIEN_WANDERER;
        a.sheet = &s_sheet;
        a.x = x;
        a.y = y;
        a.wanderDirection = direction;
        a.travelState = kTravelStraight;
        a.speedFactor = a.speedFactorX = a.speedFactorY = 1.0f;
        a.wanderTurnTimer = 1000.0f;
        a.turnTimer = 10.0f;
        a.fireDelay = 1000000000;
        a.hitPoints = 50.0f;
        a.animDivisor = 10.0f;
        a.frameDelayCounter = 1000.0f;
        a.lastAnimFrame = 3;
        return a;
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            UpdateAliens();
        }
    }
};

// A counter of 0.5 runs out in one frame, and then it reloads to hitPoints / animDivisor: 50/10 =
// 5 and 10/10 = 1. With a zero divisor it reloads to the hit points, 7. Fewer hit points therefore
// mean a shorter delay between frames.
TEST_F(Wanderers, ADamagedWandererAnimatesFaster)
{
    struct Case {
        float hitPoints, divisor, reload;
    };
    const Case cases[] = {{50.0f, 10.0f, 5.0f}, {10.0f, 10.0f, 1.0f}, {7.0f, 0.0f, 7.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hitPoints << " hit points, divisor " << c.divisor);
        Alien& a = Wanderer(400.0f, 300.0f, 0);
        a.hitPoints = c.hitPoints;
        a.animDivisor = c.divisor;
        a.frameDelayCounter = 0.5f;
        Frames(1);
        EXPECT_FLOAT_EQ(a.frameDelayCounter, c.reload);
    }
}

// A reload of 0.5 / 1 = 0.5 makes the frame step once per update. Counting down from 0 wraps to
// lastAnimFrame 3. In ping-pong mode, frame 2 is shown twice before the count reverses, while at 0
// it reverses with no repeat.
TEST_F(Wanderers, TheAnimationRunsAndTurnsAtItsEnds)
{
    struct Case {
        int pingPong;
        int direction;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {0, 0, {3, 2, 1, 0, 3}},
        // Counting up, reaching the last frame turns at once.
        {0, 1, {1, 2, 0, 1, 2, 0}},
        {1, 1, {1, 2, 2, 1, 0, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        Alien& a = Wanderer(400.0f, 300.0f, 0);
        a.animFrame = 0.0f;
        a.pingPong = c.pingPong;
        a.animDirection = c.direction;
        a.hitPoints = 0.5f;
        a.animDivisor = 1.0f;
        a.frameDelayCounter = 0.0f;
        std::vector<int> frames;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Frames(1);
            frames.push_back(static_cast<int>(a.animFrame));
            // Each animation frame is a 64-pixel-wide cell on the sheet.
            EXPECT_EQ(a.cellX, 64 * static_cast<int>(a.animFrame));
        }
        EXPECT_EQ(frames, c.frames) << "ping-pong " << c.pingPong << ", direction " << c.direction;
    }
}

// A speed factor of 0 keeps the wanderer at x = 720. The timer of 0.5 expires on the first frame,
// which picks a counter-clockwise turn and reloads the timer to between 40 and 200.
TEST_F(Wanderers, AWandererNearTheRightEdgeTurnsCounterClockwiseOneStepEveryElevenFrames)
{
    Alien& a = Wanderer(720.0f, 300.0f, 5);
    a.speedFactor = 0.0f;  // stays where the test put it
    a.wanderTurnTimer = 0.5f;
    Frames(1);
    EXPECT_EQ(a.travelState, kTurnCounterClockwise);
    EXPECT_GE(a.wanderTurnTimer, 40.0f);
    EXPECT_LT(a.wanderTurnTimer, 200.0f);
    // Pushing the timer back to 1000 stops a new travel choice from cutting the turn short.
    a.wanderTurnTimer = 1000.0f;
    std::vector<int> turns;
    for (int f = 2; f <= 66; ++f) {
        const int before = a.wanderDirection;
        Frames(1);
        if (a.wanderDirection != before) {
            turns.push_back(f);
        }
    }
    // The direction drops by one every 11 frames: 5, 4, 3, 2, 1, 0, then wraps to 39. That implies
    // 40 directions.
    EXPECT_EQ(turns, (std::vector<int>{11, 22, 33, 44, 55, 66}));
    EXPECT_EQ(a.wanderDirection, 39) << "5, 4 ... 0, then 39";
}

// One frame past an edge, the wanderer is placed at the opposite side on the same axis and keeps
// its heading. Leaving right lands at x = -120 and leaving left at x = 910; leaving the bottom
// lands at y = -120 and leaving the top at y = 710.
TEST_F(Wanderers, AWandererLeavingAnEdgeComesBackAtTheOther)
{
    struct Case {
        float x, y;
        int direction;
        float wantX, wantY;
    };
    const Case cases[] = {
        {920.5f, 300.0f, 10, -120.0f, 300.0f},  // right
        {-120.5f, 300.0f, 30, 910.0f, 300.0f},  // left
        {400.0f, 720.5f, 20, 400.0f, -120.0f},  // bottom
        {400.0f, -120.5f, 0, 400.0f, 710.0f},   // top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << c.x << ", " << c.y << ")");
        Alien& a = Wanderer(c.x, c.y, c.direction);
        a.speedFactor = 1.0f;
        Frames(1);
        EXPECT_NEAR(a.x, c.wantX, 1e-3);
        EXPECT_NEAR(a.y, c.wantY, 1e-3);
        EXPECT_EQ(a.wanderDirection, c.direction);
    }
}

// A fireDelay of 1 makes it fire on the first update. The shot starts at (432, 125) and heads down
// toward the ship at y = 540, with a pitch drawn at random from 24000 to 30000.
TEST_F(Wanderers, AWandererFiresAimedShotsAtTheShip)
{
    Alien& a = Wanderer(400.0f, 100.0f, 0);
    a.speedFactor = 0.0f;
    a.fireDelay = 1;  // every frame
    a.shotBox448 = HitBox{4, 4, 8, 8};
    Frames(1);
    const AlienShot* shot = nullptr;
    for (const AlienShot& s : g_alienShots) {
        if (s.active) {
            shot = &s;
        }
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->kind, SHOT_AIMED);
    EXPECT_FLOAT_EQ(shot->x, 432.0f);
    EXPECT_FLOAT_EQ(shot->y, 125.0f);
    EXPECT_EQ(shot->hitBox.w, 8);
    EXPECT_GT(shot->dy, 0.0f) << "down toward the ship";
    EXPECT_EQ(g_pendingSounds[kAlienShotSoundSlot].sample, g_effectSamples[SFX_ALIENSHOOT2]);
    EXPECT_GE(g_pendingSounds[kAlienShotSoundSlot].hz, 24000);
    EXPECT_LT(g_pendingSounds[kAlienShotSoundSlot].hz, 30000);

    // Frozen or in a GET READY it holds still and holds fire.
    g_alienShots = {};
    g_players[0].freezeUntil = g_nowMs + 1000;
    Frames(5);
    // Each hold condition is tested on its own: the freeze is lifted before GET READY starts, and
    // fireDelay stays at 1 throughout.
    g_players[0].freezeUntil = kDeadlineOff;
    g_aliensForGame.getReadyEndMs = g_nowMs + 1000;
    Frames(5);
    for (const AlienShot& s : g_alienShots) {
        EXPECT_EQ(s.active, 0);
    }
}

// The knocked-away alien keeps moving under a freeze. Velocity (2, -8) takes it from (300, 400) to
// (302, 392), and its smoke puff lands at the centre, 16 past each coordinate: (318, 408).
TEST_F(Wanderers, AKnockedAwayAlienFliesOffSpinningAndPuffingEvenWhileFrozen)
{
    Alien& a = g_aliens[0][2];
    a.active = 1;
    a.mode = ALIEN_KNOCKED_AWAY;
    a.x = 300.0f;
    a.y = 400.0f;
    a.knockVx = 2.0f;
    a.knockVy = -8.0f;
    a.frameDelay = 2.0f;
    a.frameDelayCounter = 0.5f;
    a.animFrame = 15.0f;
    a.animDirection = 0;
    g_players[0].freezeUntil = g_nowMs + 100000;
    Frames(1);
    EXPECT_FLOAT_EQ(a.x, 302.0f);
    EXPECT_FLOAT_EQ(a.y, 392.0f);
    EXPECT_EQ(a.animFrame, 0.0f) << "15 spins round to 0";
    EXPECT_EQ(a.cellY, kHeadingCellY);
    bool puffed = false;
    for (const Explosion& e : g_explosionsForProgram.explosions) {
        puffed = puffed || (e.active && e.smoke && e.x == 318.0f && e.y == 408.0f);
    }
    EXPECT_TRUE(puffed) << "a smoke puff at its centre";
    // The counter of 0.5 expired on the first frame, so the frame holds through the next two
    // frames of its delay of 2 before stepping to 1.
    Frames(2);
    EXPECT_EQ(a.animFrame, 0.0f) << "a step per reload of its delay";
    Frames(1);
    EXPECT_EQ(a.animFrame, 1.0f);
    const int killed = g_players[0].waveKilled;
    int frames = 0;
    while (a.active && frames < 100) {
        Frames(1);
        ++frames;
    }
    // Once it climbs past y = -30 it is deactivated, and it changes neither waveKilled nor
    // waveEscaped.
    EXPECT_EQ(a.active, 0);
    EXPECT_LT(a.y, -30.0f);
    EXPECT_EQ(g_players[0].waveKilled, killed) << "the scoop counted it already";
    EXPECT_EQ(g_players[0].waveEscaped, 0);
}

// The escort offset moves one unit per frame toward -32 on side 0 or 40 on side 1. It docks only
// on the frame the offset arrives while y is within 1 of 540; the start at y = 530 reaches that
// height only during the 20 extra frames.
TEST_F(Wanderers, AnEscortSlidesToItsSideAndDocksLevelWithTheShip)
{
    struct Case {
        int side;
        int startOffset;
        float startY;
        int want;
    };
    const Case cases[] = {{0, 10, 530.0f, -32}, {1, 10, 545.0f, 40}, {0, -40, 540.5f, -32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " from " << c.startOffset);
        Alien& a = g_aliens[0][4];
        a = Alien{};
        a.active = 1;
        a.mode = ALIEN_ESCORT;
        a.escortOwner = 0;
        a.escortSide = c.side;
        a.escortOffsetX = c.startOffset;
        a.y = c.startY;
        a.frameDelay = 3.0f;
        // Number of frames of sliding, for example |-32 - 10| = 42.
        const int steps = std::abs(c.want - c.startOffset);
        for (int f = 1; f <= steps; ++f) {
            Frames(1);
            EXPECT_EQ(a.escortOffsetX, c.startOffset + (c.want > c.startOffset ? f : -f));
            EXPECT_FLOAT_EQ(a.x, g_players[0].x + static_cast<float>(a.escortOffsetX));
            EXPECT_EQ(a.escortDocked, f == steps && std::fabs(a.y - 540.0f) <= 1.0f ? 1 : 0);
        }
        Frames(20);
        EXPECT_EQ(a.escortDocked, 1);
        EXPECT_EQ(a.escortOffsetX, c.want);
        EXPECT_LE(std::fabs(a.y - 540.0f), 1.0f);
        g_players[0].x = 200.0f;
        Frames(1);
        EXPECT_FLOAT_EQ(a.x, 200.0f + static_cast<float>(c.want)) << "it rides with the ship";
        // The next case reuses this ship, so its position is restored.
        g_players[0].x = 380.0f;
    }
}

// Each frame, retreatVy grows while retreatAy shrinks by a factor of 1.05, for example 0.3 then
// about 0.2857. A zigzag counter and period of 12 flip the sign of retreatAx every 13 frames.
TEST_F(Wanderers, ASwarmAlienClimbsAwayFasterAndFasterWeavingAsItGoes)
{
    Alien& a = g_aliens[0][6];
    a.active = 1;
    a.mode = ALIEN_RETREAT;
    a.x = 400.0f;
    a.y = 300.0f;
    a.fireDelay = 1000000000;
    a.retreatAy = 0.3f;
    a.retreatAx = 0.05f;
    a.zigzagPeriod = 12.0f;
    a.zigzagCounter = 12.0f;
    float lastVy = a.retreatVy;
    float lastAy = a.retreatAy;
    std::vector<int> flips;
    for (int f = 1; f <= 40 && a.active; ++f) {
        const float ax = a.retreatAx;
        Frames(1);
        if (!a.active) {
            break;
        }
        EXPECT_GT(a.retreatVy, lastVy) << "faster every frame";
        EXPECT_NEAR(a.retreatAy, lastAy / 1.05f, 1e-6);
        if (a.retreatAx != ax) {
            EXPECT_FLOAT_EQ(a.retreatAx, -ax);
            flips.push_back(f);
        }
        lastVy = a.retreatVy;
        lastAy = a.retreatAy;
    }
    EXPECT_EQ(flips, (std::vector<int>{13, 26, 39}));
    int frames = 0;
    while (a.active && frames < 1000) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(a.active, 0);
    // It is removed once its bottom, y + 32, is above -100, and it is counted as escaped.
    EXPECT_LT(a.y + 32.0f, -100.0f);
    EXPECT_EQ(g_players[0].waveEscaped, 1) << "it counts as escaped";
}

// Direction 0 points up (y = -1), 10 right, 20 down and 30 left, in screen coordinates where y
// grows downward.
TEST_F(Wanderers, TheDirectionTablesPointUpRightDownAndLeft)
{
    EXPECT_NEAR(g_wanderDirX[0], 0.0f, 1e-6);
    EXPECT_NEAR(g_wanderDirY[0], -1.0f, 1e-6);
    EXPECT_NEAR(g_wanderDirX[10], 1.0f, 1e-6);
    EXPECT_NEAR(g_wanderDirY[20], 1.0f, 1e-6);
    EXPECT_NEAR(g_wanderDirX[30], -1.0f, 1e-6);
}

}  // namespace
