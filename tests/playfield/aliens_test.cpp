/*
 * Drives the alien update frame by frame and checks paths, formation sway, dives, break-up, free
 * attack, warp and the wave counters. Small levels are written by the game's own level writer and
 * parsed back into g_level. Attack waves are filled straight into g_attackWaves. The fixture
 * places aliens in field 0 with InFormation or Entering, as a level start would, and each test
 * steps UpdateAliens with Frames and reads the alien records and player counters. Pure helpers get
 * their own tests: heading frames, formation cells, bomb making, table clamping and the
 * graphics-in-use queries. Tests that loop over cases call SetUp again before each case, because
 * the state they change is global.
 */
#include "playfield/aliens.h"
#include "playfield/alienshots.h"

#include "core/gamestate.h"
#include "core/messages.h"
#include "core/session.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "game/gamemain.h"
#include "platform/audio.h"
#include "platform/window.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"
#include "playfield/player.h"
#include "sound/effects.h"

#include "frame_step_probe.h"
#include "sound_fixture.h"
#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stand-ins for pictures: the update only compares these addresses.
SysTexture g_fakeSheets[6];

// ---------------------------------------------------------------------------
// Small live levels, written by the game's own writer and read back the way a
// level start makes a level live.

struct PathStep {
    // 256 is 1.0: an acceleration of 128 reads back as 0.5, and a start velocity of 512 as 2 px a
    // frame.
    int32_t accelX = 0;  // fixed point
    int32_t accelY = 0;
    // PATH_NONE flies on, PATH_STOP holds or ends the path, and PATH_LEAVE takes the alien off the
    // field.
    int32_t command = PATH_NONE;
    // Frames spent on this point; the point is left once the count is exceeded.
    int32_t duration = 0;
};

LevelFileImage BaseLevel(int32_t kind)
{
    LevelFileImage level{};
    MakeEmptyLevel(level);
    level.kind = kind;
    return level;
}

// Formation f with one entry per place, flying the path given.
void AddFormation(LevelFileImage& level, int f, int32_t startX, int32_t startY, int32_t startVx, int32_t startVy,
                  const std::vector<PathStep>& path, int entries = 1)
{
    // Raises the formation count so formation f exists, keeping any higher formations already
    // added.
    level.formationCount = std::max(level.formationCount, f + 1);
    FileFormation& form = level.formations[static_cast<size_t>(f)];
    form.x = startX;
    form.y = startY;
    form.startVx = startVx;
    form.startVy = startVy;
    form.groupId = f;
    form.entryCount = entries;
    for (int e = 0; e < entries; ++e) {
        FormationEntry& entry = form.entries[static_cast<size_t>(e)];
        // Entries sit 40 px apart from x -100 at y 120, in slot 1, with one hit point. A fire
        // delay of a million keeps them from firing during a test.
        entry.x = -100 + 40 * e;
        entry.y = 120;
        entry.slot = 1;
        entry.hitPoints = 1;
        entry.fireDelay = 1000000;
    }
    // An empty path gives a count of 0, which the zero-point test relies on.
    level.pathPointCounts[static_cast<size_t>(f)] = static_cast<int32_t>(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        FilePathPoint& p = level.paths[static_cast<size_t>(f)][i];
        p.accelX = path[i].accelX;
        p.accelY = path[i].accelY;
        p.command = path[i].command;
        p.duration = path[i].duration;
    }
}

// Goes through the writer and the live parser, as a level start does. An ASSERT inside this void
// helper returns only from the helper, and the test goes on after a failure.
void MakeLive(const LevelFileImage& level)
{
    std::vector<uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(WriteLevelFile(level, bytes, &why)) << why;
    ASSERT_TRUE(ParseLiveLevel(bytes, g_level, &why)) << why;
}

// Attack wave n: start velocity and points (fixed point), end behaviour.
void SetWave(int n, int32_t startVx, int32_t startVy, const std::vector<PathStep>& points, int32_t endBehaviour)
{
    // Clears the whole wave first, so points from an earlier case cannot survive. The wave count
    // only grows, so wave n is always reachable.
    AttackWave& w = g_attackWaves[static_cast<size_t>(n)];
    w = AttackWave{};
    w.startVx = startVx;
    w.startVy = startVy;
    w.endBehaviour = endBehaviour;
    w.pointCount = static_cast<int32_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        w.points[i].accelX = points[i].accelX;
        w.points[i].accelY = points[i].accelY;
        w.points[i].command = points[i].command;
        w.points[i].duration = points[i].duration;
    }
    g_attackWaveCount = std::max(g_attackWaveCount, n + 1);
}

// ---------------------------------------------------------------------------
// Fixture: a one-player game in play at movement factor 1, the sway still,
// a wave large enough that nothing breaks up.

class Aliens : public ::testing::Test {
protected:
    // A get-ready end of kDeadlineOff keeps the aliens from being held. A sway range of ±9 at rest
    // gives a constant sway offset of -16. A wave total of 100 against a break-up count of 2 keeps
    // the formation from breaking up. Every alien is inactive and entering, and the live level has
    // no formations until a test adds them.
    void SetUp() override
    {
        SeedRandom(1234);
        SetGameSessionDefaults();
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
        g_gameSpeed = 1.0f;
        g_gameState = GS_PLAYING;
        g_nowMs = 100000;
        g_aliensForGame.getReadyEndMs = kDeadlineOff;
        g_idleAlienFrames = 0;
        g_aliensForProgram.alienActedThisFrame = 0;
        g_aliensForLevel.entryWaitFrames = 0;
        g_aliensForProgram.entryWaitStep = 1;
        g_aliensForLevel.levelMirrored = 0;
        g_aliensForGame.levelFrameCount = 0;
        g_aliensForLevel.playerFiredThisWave = 0;
        g_aliensForLevel.noFireRewardArmed = 0;
        g_aliensForLevel.groupSizes = {};
        g_attackWaves = {};
        g_attackWaveCount = 0;
        for (AlienField& field : g_aliens) {
            for (Alien& a : field) {
                a = Alien{};
                a.mode = ALIEN_ENTERING;
            }
        }
        for (Player& p : g_players) {
            p = Player{};
            p.swayMax = 9.0f;
            p.swayMin = -9.0f;
            p.waveTotal = 100;
            p.breakUpRemaining = 2;
            p.rockets = 0;
            p.x = 380.0f;
        }
        g_scoreMultiplier = {1, 1, 1, 1};
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            // g_fakeSheets[s] is the sheet of active slot s + 1. The update tells an alien's slot
            // by comparing its sheet with these addresses.
            g_slotSheets[static_cast<size_t>(s)].sheet = &g_fakeSheets[s];
        }
        MakeLive(BaseLevel(LEVEL_FORMATION));
    }

    // A formation alien resting at its place, never diving, seldom firing.
    static Alien& InFormation(int index, float x, float y, int field = 0)
    {
        // ResetAlienForLevel first, then the place and the current position are set to the same
        // point, so the alien starts at rest. A dive chance of 0 keeps it in formation.
        Alien& a = g_aliens[static_cast<size_t>(field)][static_cast<size_t>(index)];
        ResetAlienForLevel(a);
        a.active = 1;
        a.mode = ALIEN_IN_FORMATION;
        a.x = a.formationX = x;
        a.y = a.formationY = y;
        a.diveChance = 0;
        a.fireDelay = 1000000;
        a.hitPoints = 3.0f;
        a.sheet = &g_fakeSheets[1];
        return a;
    }

    // An entering alien of formation f as the level start makes it.
    static Alien& Entering(int index, int f, float startDelay)
    {
        // Copies what a level start sets: the start point, the start velocity and the first
        // point's acceleration, mirrored when the level is. stepElapsed starts at one frame of
        // movement, and the formation's group size grows by one. The path tests expect that size
        // to fall back to 0 when the path ends.
        Alien& a = g_aliens[0][static_cast<size_t>(index)];
        ResetAlienForLevel(a);
        const Formation& form = g_level.formations[static_cast<size_t>(f)];
        const bool mirrored = g_aliensForLevel.levelMirrored != 0;
        a.active = 1;
        a.mode = ALIEN_ENTERING;
        a.x = static_cast<float>(FormationStartX(form.x, mirrored));
        a.y = static_cast<float>(FormationStartY(form.y));
        a.vx = MirrorX(form.startVx, mirrored);
        a.vy = form.startVy;
        a.ax = MirrorX(g_level.paths[static_cast<size_t>(f)][0].accelX, mirrored);
        a.ay = g_level.paths[static_cast<size_t>(f)][0].accelY;
        a.stepElapsed = g_gameSpeed;
        a.pathIndex = f;
        a.pathStep = 0;
        a.startDelay = startDelay;
        a.formationX = static_cast<float>(FormationPlaceX(form.entries[0].x, mirrored));
        a.formationY = static_cast<float>(form.entries[0].y);
        a.fireDelay = 1000000;
        a.hitPoints = 1.0f;
        a.sheet = &g_fakeSheets[1];
        g_aliensForLevel.groupSizes[static_cast<size_t>(f)] += 1;
        return a;
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            UpdateAliens();
        }
    }
};

// ---------------------------------------------------------------------------
// Heading frames

TEST(AlienHeadingFrame, SixteenDirectionsGiveTheirOwnFrame)
{
    // Direction h points h x 22.5 degrees clockwise from straight up.
    for (int h = 0; h < 16; ++h) {
        // Heading 0 is straight up, so vy is -cos and the angle grows clockwise. Each heading is
        // also checked at three times the speed, because only the direction picks the frame.
        const double angle = h * 22.5 * std::numbers::pi / 180.0;
        const auto vx = static_cast<float>(std::sin(angle));
        const auto vy = static_cast<float>(-std::cos(angle));
        EXPECT_EQ(HeadingFrame(vx, vy), h) << "direction " << h;
        EXPECT_EQ(HeadingFrame(3.0f * vx, 3.0f * vy), h) << "direction " << h << " at speed 3";
    }
}

// Standing still counts as straight up. A slope exactly on an inner bound falls in no interval, so
// it gets frame 0 going right and 8 going left.
TEST(AlienHeadingFrame, EdgesOfTheSlopeTable)
{
    struct Case {
        float vx, vy;
        int frame;
        const char* what;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 8, "straight down"},
        {0.0f, -1.0f, 0, "straight up"},
        {0.0f, 0.0f, 0, "standing still"},
        // Slopes past the table's last bounds: nearly vertical motion.
        {1e-5f, 1.0f, 8, "down, a hair to the right"},
        {-1e-5f, 1.0f, 8, "down, a hair to the left"},
        {1e-5f, -1.0f, 0, "up, a hair to the right"},
        {-1e-5f, -1.0f, 0, "up, a hair to the left"},
        {1.0f, 10000.0f, 8, "slope exactly at the outer bound"},
        {-1.0f, 10000.0f, 8, "slope exactly at the outer bound, leftwards"},
        // A slope exactly on an inner bound falls in no interval.
        {1.0f, 0.19891f, 0, "on a bound, rightwards"},
        {-1.0f, -0.19891f, 8, "on a bound, leftwards"},
        // Just inside the intervals next to it.
        {1.0f, 0.1989f, 4, "just right of level"},
        {1.0f, 0.1990f, 5, "just below the first bound"},
        {-1.0f, 0.0f, 12, "straight left"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeadingFrame(c.vx, c.vy), c.frame) << c.what;
    }
}

TEST(AlienHeadingFrame, FormationFramesUseTheSixCells)
{
    // Frames 0 to 2 run down the column at x 512 and frames 3 to 5 down the column at x 544, 32 px
    // apart.
    const int cells[6][2] = {{512, 0}, {512, 32}, {512, 64}, {544, 0}, {544, 32}, {544, 64}};
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(FormationCellX(f), cells[f][0]);
        EXPECT_EQ(FormationCellY(f), cells[f][1]);
    }
}

// ---------------------------------------------------------------------------
// Entering

TEST_F(Aliens, TheEntryWatchdogCutsTheWaitingDelaysShort)
{
    // A start delay of 120, 150 or 200 frames; the start y of -100 is given to FormationStartY.
    LevelFileImage level = BaseLevel(LEVEL_FORMATION);
    AddFormation(level, 0, 0, -100, 0, 512, {{0, 0, PATH_NONE, 50}, {0, 0, PATH_STOP, 100}});
    MakeLive(level);
    Alien& a = Entering(0, 0, 120.0f);
    Alien& b = Entering(1, 0, 150.0f);
    Alien& c = Entering(2, 0, 200.0f);

    // Three aliens add three frames of waiting per frame: 99 after 33 frames.
    Frames(33);
    // During those 33 frames each delay falls one frame at a time: 120 to 87.
    EXPECT_EQ(g_aliensForLevel.entryWaitFrames, 99);
    EXPECT_FLOAT_EQ(a.startDelay, 87.0f);
    EXPECT_FLOAT_EQ(b.startDelay, 117.0f);
    EXPECT_FLOAT_EQ(c.startDelay, 167.0f);
    const float startY = a.y;

    // On the next frame every delay drops by the first alien's remaining 87. That ends the first
    // delay and keeps the gaps of 30 and 80 to the other two.
    Frames(1);
    EXPECT_FLOAT_EQ(a.startDelay, 0.0f);
    EXPECT_FLOAT_EQ(b.startDelay, 30.0f);
    EXPECT_FLOAT_EQ(c.startDelay, 80.0f);
    EXPECT_FLOAT_EQ(a.y, startY) << "an alien does not fly in the frame its delay ends";

    Frames(1);
    EXPECT_GT(a.y, startY) << "the first alien now flies its path";
    EXPECT_FLOAT_EQ(b.startDelay, 29.0f);
}

TEST_F(Aliens, ADelayRunningOutHoldsTheWatchdogBack)
{
    // A path of one long point, so nothing else changes the alien in that frame.
    LevelFileImage level = BaseLevel(LEVEL_FORMATION);
    AddFormation(level, 0, 0, -100, 0, 0, {{0, 0, PATH_NONE, 500}});
    MakeLive(level);
    Alien& a = Entering(0, 0, 1.5f);
    Entering(1, 0, 400.0f);
    // Ending a delay resets the watchdog to -150, then the second alien's frame adds 1. The step
    // added per waiting alien stays 1.
    Frames(1);  // 1.5 -> 0.5: below one whole frame, so it ends
    EXPECT_FLOAT_EQ(a.startDelay, 0.0f);
    EXPECT_EQ(g_aliensForLevel.entryWaitFrames, -150 + 1)
        << "reset when the delay ended, then the second alien's frame";
    EXPECT_EQ(g_aliensForProgram.entryWaitStep, 1);
}

TEST_F(Aliens, TheEntryPathHoldsItsFrameAtAStopAndEndsInTheFormation)
{
    // Five points counting the final stop: right, a 5-frame stop, down, then a stop of 100 that
    // acts as the path's end.
    LevelFileImage level = BaseLevel(LEVEL_FORMATION);
    // Right at 2 px per frame; after 3 frames a stop of 5 frames; then down
    // for 3 frames; then the path end.
    AddFormation(level, 0, 0, 100, 512, 0,
                 {{0, 0, PATH_NONE, 3}, {0, 0, PATH_STOP, 5}, {0, 512, PATH_NONE, 3}, {0, 0, PATH_STOP, 100}});
    MakeLive(level);
    Alien& a = Entering(0, 0, 0.0f);
    EXPECT_EQ(g_aliensForLevel.groupSizes[0], 1);

    Frames(3);
    // At the stop the velocity is zeroed and the right-facing frame 4 is held.
    EXPECT_EQ(a.pathStep, 1) << "the point is left once its duration is exceeded";
    EXPECT_EQ(a.heldHeadingFrame, 4) << "moving right";
    EXPECT_FLOAT_EQ(a.vx, 0.0f);
    EXPECT_FLOAT_EQ(a.vy, 0.0f);
    const float stopX = a.x;
    // The held frame fixes the cell at (4 x 32, 64). Four more frames of a 5-frame stop do not
    // leave it.
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        EXPECT_EQ(a.cellX, 4 * 32) << "the stop keeps the frame it had";
        EXPECT_EQ(a.cellY, 64);
        EXPECT_FLOAT_EQ(a.x, stopX);
    }
    // The fifth frame leaves the stop and releases the held frame, so the cell follows the heading
    // again.
    Frames(1);
    EXPECT_EQ(a.pathStep, 2);
    EXPECT_EQ(a.heldHeadingFrame, -1);
    Frames(2);
    EXPECT_EQ(a.cellX, 8 * 32) << "now heading down";
    // The final stop puts the alien in formation and takes it out of its formation's group count.
    Frames(2);
    EXPECT_EQ(a.mode, ALIEN_IN_FORMATION);
    EXPECT_EQ(g_aliensForLevel.groupSizes[0], 0) << "its formation has left its path";
    EXPECT_EQ(a.active, 1);
}

TEST_F(Aliens, PathEndsAndLeavesByLevelKind)
{
    // Mode 0 in a case means the record is freed.
    struct Case {
        int32_t kind;
        int32_t command;
        int32_t duration;
        int mode;  // after the end, or 0 for freed
        int escaped;
    };
    // Formation levels settle into formation at the end, swarm levels retreat, and bonus levels
    // free the alien as escaped. PATH_LEAVE frees and counts an escape except on a swarm level,
    // where the alien retreats.
    const Case cases[] = {
        {LEVEL_FORMATION, PATH_STOP, 100, ALIEN_IN_FORMATION, 0},
        {LEVEL_FORMATION_AIMED, PATH_STOP, 100, ALIEN_IN_FORMATION, 0},
        {LEVEL_SWARM, PATH_STOP, 100, ALIEN_RETREAT, 0},
        {LEVEL_BONUS, PATH_STOP, 100, 0, 1},
        {LEVEL_FORMATION, PATH_LEAVE, 7, 0, 1},
        {LEVEL_SWARM, PATH_LEAVE, 7, ALIEN_RETREAT, 0},
    };
    for (const Case& c : cases) {
        // A fresh SetUp per case, because the level, the aliens and the players are all global.
        SetUp();
        LevelFileImage level = BaseLevel(c.kind);
        AddFormation(level, 0, 0, 100, 0, 256, {{0, 0, PATH_NONE, 2}, {0, 0, c.command, c.duration}});
        MakeLive(level);
        Alien& a = Entering(0, 0, 0.0f);
        g_players[0].waveTotal = 1;
        Frames(2);  // the path's second point comes in the second frame
        const std::string what = "kind " + std::to_string(c.kind) + " command " + std::to_string(c.command);
        if (c.mode == 0) {
            EXPECT_EQ(a.active, 0) << what;
        } else {
            EXPECT_EQ(a.active, 1) << what;
            EXPECT_EQ(a.mode, c.mode) << what;
        }
        EXPECT_EQ(g_players[0].waveEscaped, c.escaped) << what;
        // A retreat starts with a downward pull from 0.2 up to but not including 0.4 and a zigzag
        // period of 10 to 14. The zigzag counter starts full at that period.
        if (c.mode == ALIEN_RETREAT) {
            EXPECT_GE(a.retreatAy, 0.2f);
            EXPECT_LT(a.retreatAy, 0.4f);
            EXPECT_GE(a.zigzagPeriod, 10.0f);
            EXPECT_LE(a.zigzagPeriod, 14.0f);
            EXPECT_FLOAT_EQ(a.zigzagCounter, a.zigzagPeriod);
        }
    }
}

TEST_F(Aliens, AMirroredLevelTurnsThePathsSidewaysAccelerations)
{
    // A path acceleration of (128, 64) reads as (0.5, 0.25). Mirroring turns only the sideways
    // part, to -0.5.
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        SetUp();
        g_aliensForLevel.levelMirrored = static_cast<uint8_t>(mirrored);
        LevelFileImage level = BaseLevel(LEVEL_FORMATION);
        AddFormation(level, 0, 0, 100, 0, 0, {{0, 0, PATH_NONE, 1}, {128, 64, PATH_NONE, 50}});
        MakeLive(level);
        Alien& a = Entering(0, 0, 0.0f);
        Frames(2);
        EXPECT_EQ(a.pathStep, 1);
        EXPECT_FLOAT_EQ(a.ax, mirrored ? -0.5f : 0.5f);
        EXPECT_FLOAT_EQ(a.ay, 0.25f);
    }
}

TEST_F(Aliens, APathWhoseDataRunsToTheLastPointNeverStepsPastIt)
{
    // All 150 points used, none of them an end: the path ends at the last.
    std::vector<PathStep> path(kMaxPathPoints, PathStep{0, 0, PATH_NONE, 1});
    LevelFileImage level = BaseLevel(LEVEL_FORMATION);
    AddFormation(level, kMaxFormations - 1, 0, 100, 0, 0, path);
    MakeLive(level);
    Alien& a = Entering(0, kMaxFormations - 1, 0.0f);
    int frames = 0;
    // The 1000-frame cap stops the loop if the path never ends. The step index must stay inside
    // the table on every frame.
    while (a.mode == ALIEN_ENTERING && frames < 1000) {
        Frames(1);
        ++frames;
        ASSERT_LT(a.pathStep, kMaxPathPoints);
    }
    EXPECT_EQ(a.mode, ALIEN_IN_FORMATION);
    EXPECT_EQ(a.pathStep, kMaxPathPoints - 1);
    EXPECT_EQ(g_aliensForLevel.groupSizes[kMaxFormations - 1], 0);

    // A path of zero points steps through them one a frame, to the same end.
    SetUp();
    LevelFileImage empty = BaseLevel(LEVEL_FORMATION);
    AddFormation(empty, 0, 0, 100, 0, 0, {});
    MakeLive(empty);
    Alien& b = Entering(0, 0, 0.0f);
    // With no points, one step passes per frame. After 149 frames the alien is still entering, on
    // the last step, and the next frame settles it.
    Frames(kMaxPathPoints - 1);
    EXPECT_EQ(b.mode, ALIEN_ENTERING);
    EXPECT_EQ(b.pathStep, kMaxPathPoints - 1);
    Frames(1);
    EXPECT_EQ(b.mode, ALIEN_IN_FORMATION);
}

TEST_F(Aliens, ASwarmAlienDriftsAsItFlies)
{
    LevelFileImage level = BaseLevel(LEVEL_SWARM);
    AddFormation(level, 0, 0, 100, 256, 0, {{0, 0, PATH_NONE, 50}});
    MakeLive(level);
    Alien& a = Entering(0, 0, 0.0f);
    // Drift factor 2 and rate 0.5 add to the path's own start speed of 1 px a frame.
    a.swarmDriftFactor = 2;
    a.swarmDriftRate = 0.5f;
    const float x0 = a.x;
    Frames(2);
    // acc 0.5 then 1.0: x moves (2 x 0.5 + 1) and then (2 x 1.0 + 1).
    EXPECT_FLOAT_EQ(a.x, x0 + 2.0f + 3.0f);
    // Unlike formation levels, a swarm entry never counts toward the entry watchdog.
    EXPECT_EQ(g_aliensForLevel.entryWaitFrames, 0) << "swarm levels keep no entry watchdog";
}

// ---------------------------------------------------------------------------
// Formation

TEST_F(Aliens, TheSwayStopsAtItsBoundsAndTurnsTheFormation)
{
    // The sway starts 0.2 px from its top bound, moving toward it at 0.5 px a frame.
    Player& p = g_players[0];
    p.swayX = 8.8f;
    p.swayVelocity = 0.5f;
    p.swayAcceleration = 0.01f;
    Alien& a = InFormation(0, 300.0f, 100.0f);
    // 8.8 + 0.5 stops at the bound of 9. The velocity first gains the 0.01 acceleration and then
    // turns: -(0.5 + 0.01) = -0.51.
    Frames(1);
    EXPECT_FLOAT_EQ(p.swayX, 9.0f);
    EXPECT_FLOAT_EQ(p.swayVelocity, -0.51f);
    EXPECT_FLOAT_EQ(a.swayOffsetX, 9.0f - 16.0f) << "drawn at x + sway - 16";
    EXPECT_FLOAT_EQ(a.swayOffsetY, 0.0f);
    EXPECT_FLOAT_EQ(a.x, 300.0f) << "the place itself does not sway";

    // At the bottom bound the same happens: -8.9 - 0.5 stops at -9 and the velocity turns
    // positive, giving an offset of -9 - 16 = -25.
    p.swayX = -8.9f;
    p.swayVelocity = -0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(p.swayX, -9.0f);
    EXPECT_GT(p.swayVelocity, 0.0f);
    EXPECT_FLOAT_EQ(a.swayOffsetX, -25.0f);
}

TEST_F(Aliens, AFormationAlienEasesToItsPlaceAndAnimates)
{
    // Starting 40 px right of and 40 px above its place.
    Alien& a = InFormation(0, 300.0f, 100.0f);
    a.x = 340.0f;
    a.y = 60.0f;
    a.animFrame = 0.0f;
    a.animDirection = 0;
    a.frameDelay = a.frameDelayCounter = 0.5f;
    // Each axis closes a twentieth of its gap per frame: 40 / 20 = 2 px, so (338, 62). The frame
    // counter of 0.5 runs out this frame, so the animation steps once. Frame 5 shows the cell at
    // (544, 64).
    Frames(1);
    EXPECT_FLOAT_EQ(a.x, 338.0f);
    EXPECT_FLOAT_EQ(a.y, 62.0f);
    EXPECT_FLOAT_EQ(a.animFrame, 5.0f) << "counting down from 0 wraps to 5";
    EXPECT_EQ(a.cellX, 544);
    EXPECT_EQ(a.cellY, 64);
    EXPECT_EQ(g_aliensForLevel.entryWaitFrames, 0);

    // Counting down from 0 with ping-pong on turns upward to frame 1 instead of wrapping.
    a.pingPong = 1;
    a.animFrame = 0.0f;
    a.frameDelayCounter = 0.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(a.animFrame, 1.0f);
    EXPECT_EQ(a.animDirection, 1);

    // Counting up, the last cell shows twice as the run turns; without
    // ping-pong it comes round to the first.
    const struct {
        int pingPong;
        std::vector<int> frames;
    } upward[] = {{1, {4, 5, 5, 4}}, {0, {4, 5, 0, 1}}};
    for (const auto& c : upward) {
        a.pingPong = c.pingPong;
        a.animDirection = 1;
        a.animFrame = 3.0f;
        std::vector<int> frames;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // The counter is emptied before every frame, so each frame steps the animation once.
            a.frameDelayCounter = 0.0f;
            Frames(1);
            frames.push_back(static_cast<int>(a.animFrame));
        }
        EXPECT_EQ(frames, c.frames) << "ping-pong " << c.pingPong;
    }
}

TEST_F(Aliens, AFormationAlienPushedOffTheScreenComesBackAttacking)
{
    // An x of 1200 is off the 800-wide screen. The alien comes back in free attack at an x from 0
    // to 800 and a y from -100 to -50.
    Alien& a = InFormation(0, 1200.0f, 100.0f);
    a.x = 1200.0f;
    Frames(1);
    EXPECT_EQ(a.mode, ALIEN_FREE_ATTACK);
    EXPECT_GE(a.x, 0.0f);
    EXPECT_LE(a.x, 800.0f);
    EXPECT_LE(a.y, -50.0f);
    EXPECT_GE(a.y, -100.0f);
}

// ---------------------------------------------------------------------------
// Dives

struct EscortCase {
    // The leader's fire delay, the session's least delay, and the delay expected during the dive:
    // half of 100 is 50, and half of 40 is held up at the least delay of 30.
    int32_t fireDelay;
    int32_t minFireDelay;
    int32_t halved;
};

class AlienEscorts : public Aliens, public ::testing::WithParamInterface<EscortCase> {};

TEST_P(AlienEscorts, ADiveTakesTheAliensBelowAlongAndEveryoneComesBack)
{
    const EscortCase c = GetParam();
    // An escort chance of 100 makes every dive take escorts along.
    g_session.escortChance = 100;
    g_session.minFireDelay = c.minFireDelay;
    // Straight down at 2 px a frame for 20 frames, then back to the place.
    SetWave(0, 0, 512, {{0, 0, PATH_NONE, 10}, {0, 0, PATH_NONE, 10}, {0, 0, PATH_NONE, 0}}, kWaveEndBackToPlace);

    // A dive chance of 2 lets the dive come within the 200-frame cap. The leader shows at x 400 -
    // 16 = 384 with the still sway.
    Alien& leader = InFormation(10, 400.0f, 100.0f);
    leader.diveChance = 2;
    leader.fireDelay = c.fireDelay;
    leader.hitPoints = 5.0f;
    // Three 30 px below, within 59 px sideways of where the leader shows.
    Alien& e1 = InFormation(3, 370.0f, 130.0f);
    Alien& e2 = InFormation(11, 400.0f, 130.0f);
    Alien& e3 = InFormation(20, 430.0f, 130.0f);
    // Not taken: too far down, level with the leader, too far aside.
    Alien& far = InFormation(21, 400.0f, 170.0f);
    Alien& level = InFormation(22, 440.0f, 100.0f);
    Alien& aside = InFormation(23, 470.0f, 130.0f);

    int frames = 0;
    while (leader.mode == ALIEN_IN_FORMATION && frames < 200) {
        Frames(1);
        ++frames;
    }
    // While diving, the leader's fire delay is halved down to the floor and its hit points are
    // doubled from 5 to 10.
    ASSERT_EQ(leader.mode, ALIEN_DIVING);
    EXPECT_EQ(leader.leaderHasEscorts, 1);
    EXPECT_EQ(leader.leaderIndex, -1);
    EXPECT_EQ(leader.fireDelay, c.halved);
    EXPECT_FLOAT_EQ(leader.hitPoints, 10.0f);
    // Each escort follows leader index 10 on the leader's wave at the leader's vertical speed.
    for (Alien* e : {&e1, &e2, &e3}) {
        EXPECT_EQ(e->mode, ALIEN_DIVING);
        EXPECT_EQ(e->leaderIndex, 10);
        EXPECT_EQ(e->attackWave, leader.attackWave);
        EXPECT_FLOAT_EQ(e->vy, leader.vy);
    }
    for (Alien* o : {&far, &level, &aside}) {
        EXPECT_EQ(o->mode, ALIEN_IN_FORMATION);
        EXPECT_EQ(o->leaderIndex, -1);
    }

    // The dive lasts 20 frames, so 40 frames are enough for it to end.
    for (int i = 0; i < 40 && leader.mode == ALIEN_DIVING; ++i) {
        Frames(1);
    }
    // Back in formation, the leader's fire delay, hit points and escort flag are restored.
    EXPECT_EQ(leader.mode, ALIEN_IN_FORMATION);
    EXPECT_EQ(leader.fireDelay, c.fireDelay);
    EXPECT_FLOAT_EQ(leader.hitPoints, 5.0f);
    EXPECT_EQ(leader.leaderHasEscorts, 0);
    // No further dive while the escorts settle.
    leader.diveChance = 0;
    Frames(2);
    for (Alien* e : {&e1, &e2, &e3}) {
        EXPECT_EQ(e->mode, ALIEN_IN_FORMATION);
        EXPECT_EQ(e->leaderIndex, -1);
    }
    // Back in place: the sway the dive started from is taken off again, so
    // the alien is 40 px below its place and eases up.
    EXPECT_NEAR(leader.y, 100.0f + 40.0f, 6.0f);
    // 300 frames of closing a twentieth of the gap each bring it within 0.01 px of its place.
    Frames(300);
    EXPECT_NEAR(leader.x, 400.0f, 0.01f);
    EXPECT_NEAR(leader.y, 100.0f, 0.01f);
}

// The first case halves 100 to 50. The second halves 40 to 20, which the least delay raises to 30.
INSTANTIATE_TEST_SUITE_P(FireDelays, AlienEscorts, ::testing::Values(EscortCase{100, 30, 50}, EscortCase{40, 30, 30}));

TEST_F(Aliens, WaveEndBehaviours)
{
    struct Case {
        int32_t behaviour;
        // This count goes into the player's wave total.
        int remaining;  // aliens of the wave left
        int mode;
        float y;  // right after the end
    };
    // The alien dives from (400, 100) with sway offset -16, 2 px a frame for
    // two frames.
    const Case cases[] = {
        {kWaveEndBackToPlace, 10, ALIEN_IN_FORMATION, 104.0f},
        {kWaveEndBackToPlace, 2, ALIEN_FREE_ATTACK, 104.0f},
        {kWaveEndReenterFromTop, 10, ALIEN_IN_FORMATION, -150.0f},
        {kWaveEndReenterFromTop, 2, ALIEN_FREE_ATTACK, 104.0f},
        {0, 2, ALIEN_IN_FORMATION, 104.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        SetWave(0, 0, 512, {{0, 0, PATH_NONE, 2}, {0, 0, PATH_NONE, 0}}, c.behaviour);
        g_players[0].waveTotal = c.remaining;
        g_players[0].breakUpRemaining = 2;
        // The dive starts in place of a formation frame, as a dive chance would.
        Alien& a = InFormation(0, 400.0f, 100.0f);
        a.swayOffsetX = -16.0f;
        // The dive starts where the alien showed, its place plus the sway offset. Settling takes
        // the offset off again, giving x 400.
        a.x += a.swayOffsetX;
        a.mode = ALIEN_DIVING;
        a.attackWave = 0;
        a.vy = 2.0f;
        a.stepElapsed = 1.0f;
        a.pathStep = 0;
        a.waveEndBehaviour = c.behaviour;
        Frames(2);
        const std::string what = "behaviour " + std::to_string(c.behaviour);
        EXPECT_EQ(a.mode, c.mode) << what;
        EXPECT_FLOAT_EQ(a.y, c.y) << what;
        if (c.mode == ALIEN_IN_FORMATION) {
            EXPECT_FLOAT_EQ(a.x, 400.0f) << what;
        }
    }
}

// The dive calls and the falling whistle, on the dummy audio device.
TEST_F(Aliens, ADiveCallsOutByItsSheetAndAReturnFromTheTopWhistles)
{
    // Five effect samples are written as WAV files under a fixture folder and loaded on the dummy
    // audio device. Playing voices can then be counted per sample.
    const fs::path dir = fixture::UseSoundFolder("alien-sounds");
    for (SoundEffectId id : {SFX_ALIENATTACK, SFX_ALIENATTACK3, SFX_ALIENATTACK4, SFX_ALIENATTACK5, SFX_FALLING}) {
        const std::string stem = kEffectStems[static_cast<size_t>(id)].stem;
        fixture::WriteFile(dir / "data/samples" / (stem + ".wav"), fixture::WavBytes(88200));
    }
    ASSERT_TRUE(SysOpenAudio());
    g_soundEnabled = 1;
    SetEffectsVolume(255);
    BuildPanAndVolumeTables();
    for (SoundEffectId id : {SFX_ALIENATTACK, SFX_ALIENATTACK3, SFX_ALIENATTACK4, SFX_ALIENATTACK5, SFX_FALLING}) {
        g_effectSamples[static_cast<size_t>(id)] = LoadSample(kEffectStems[static_cast<size_t>(id)].stem, 5);
    }
    SetWave(0, 0, 512, {{0, 0, PATH_NONE, 2}, {0, 0, PATH_NONE, 0}}, kWaveEndReenterFromTop);
    Alien& a = InFormation(0, 400.0f, 100.0f);  // the sheet of active slot 2, no alien below
    a.diveChance = 2;
    for (int frames = 0; a.mode == ALIEN_IN_FORMATION && frames < 200; ++frames) {
        Frames(1);
    }
    ASSERT_EQ(a.mode, ALIEN_DIVING);
    // Only the call for the alien's slot sounds. The falling whistle sounds only once the dive
    // ends at the top.
    EXPECT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_ALIENATTACK3]), 1) << "slot 2 without escorts";
    EXPECT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_ALIENATTACK4]), 0);
    EXPECT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_FALLING]), 0);
    a.diveChance = 0;
    for (int frames = 0; a.mode == ALIEN_DIVING && frames < 20; ++frames) {
        Frames(1);
    }
    // A return from the top puts the alien at -150 less its sway offset.
    EXPECT_FLOAT_EQ(a.y, -150.0f - a.swayOffsetY);
    EXPECT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_FALLING]), 1);
    CloseSound();
}

TEST_F(Aliens, ADiveAlongAWaveThatNeverEndsStopsAtItsLastPoint)
{
    // 150 one-frame points with none an end, as the entry-path limit test does for waves.
    std::vector<PathStep> points(kMaxPathPoints, PathStep{0, 0, PATH_NONE, 1});
    SetWave(0, 0, 0, points, kWaveEndBackToPlace);
    Alien& a = InFormation(0, 400.0f, 100.0f);
    a.mode = ALIEN_DIVING;
    a.attackWave = 0;
    a.stepElapsed = 1.0f;
    int frames = 0;
    while (a.mode == ALIEN_DIVING && frames < 1000) {
        Frames(1);
        ++frames;
        ASSERT_LT(a.pathStep, kMaxPathPoints);
    }
    EXPECT_EQ(a.mode, ALIEN_IN_FORMATION);
    EXPECT_EQ(a.pathStep, kMaxPathPoints - 1);
}

TEST_F(Aliens, WithoutAttackWavesADiveEndsAtOnce)
{
    // With no attack waves defined, a dive starts on wave 0 and settles back on the next frame.
    Alien& a = InFormation(0, 400.0f, 100.0f);
    a.diveChance = 2;
    int frames = 0;
    while (a.mode == ALIEN_IN_FORMATION && frames < 200) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(a.mode, ALIEN_DIVING);
    EXPECT_EQ(a.attackWave, 0);
    Frames(1);
    EXPECT_EQ(a.mode, ALIEN_IN_FORMATION);
}

TEST_F(Aliens, DiveLeavingTheFieldCountsAsEscaped)
{
    // The wave's second point leaves the field.
    SetWave(0, 0, 512, {{0, 0, PATH_NONE, 1}, {0, 0, PATH_LEAVE, 5}}, kWaveEndBackToPlace);
    Alien& a = InFormation(0, 400.0f, 100.0f);
    a.mode = ALIEN_DIVING;
    a.attackWave = 0;
    a.vy = 2.0f;
    a.stepElapsed = 1.0f;
    Frames(2);
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(g_players[0].waveEscaped, 1);
}

// ---------------------------------------------------------------------------
// Break-up and free attack

TEST_F(Aliens, TheBreakUpSendsTheWholeFormationIntoFreeAttackInOneFrame)
{
    // 10 in the wave with 5 killed leaves 5, which is more than the break-up count of 4, so the
    // first frame keeps the formation.
    Player& p = g_players[0];
    p.waveTotal = 10;
    p.waveKilled = 5;
    p.breakUpRemaining = 4;
    std::vector<Alien*> formation;
    for (int i = 0; i < 5; ++i) {
        formation.push_back(&InFormation(i, 200.0f + 50.0f * static_cast<float>(i), 100.0f));
    }
    formation[0]->sheet = &g_fakeSheets[0];  // the sheet of active slot 1 falls slower
    Frames(1);
    for (Alien* a : formation) {
        EXPECT_EQ(a->mode, ALIEN_IN_FORMATION);
    }

    // One more kill leaves 4, equal to the break-up count, so all five break up on the next frame.
    CountAlienKilled(0);  // the fourth-last
    Frames(1);
    for (size_t i = 0; i < formation.size(); ++i) {
        const Alien& a = *formation[i];
        EXPECT_EQ(a.mode, ALIEN_FREE_ATTACK) << i;
        EXPECT_FLOAT_EQ(a.swayOffsetY, 0.0f);
        // It starts from where it showed: its place plus the sway.
        EXPECT_FLOAT_EQ(a.y, 100.0f) << i;
        EXPECT_NEAR(a.x, 200.0f + 50.0f * static_cast<float>(i) - 16.0f, 1e-4f) << i;
        // The alien on slot 1's sheet starts falling at 1 up to but not including 3 px a frame;
        // the others at 2 up to but not including 5.
        if (i == 0) {
            EXPECT_GE(a.vy, 1.0f);
            EXPECT_LT(a.vy, 3.0f);
        } else {
            EXPECT_GE(a.vy, 2.0f);
            EXPECT_LT(a.vy, 5.0f);
        }
    }
}

TEST_F(Aliens, AFreeAttackerLeavingTheBottomComesBackOrEscapesDuringTheWarp)
{
    // Passing the bottom edge at 610 + 10 brings the alien back at y -50, still live.
    Alien& a = InFormation(0, 400.0f, 610.0f);
    a.mode = ALIEN_FREE_ATTACK;
    a.vy = 10.0f;
    Frames(1);
    EXPECT_EQ(a.active, 1);
    EXPECT_FLOAT_EQ(a.y, -50.0f);

    Alien& b = InFormation(1, 400.0f, 510.0f);
    b.mode = ALIEN_FREE_ATTACK;
    b.vy = 10.0f;
    g_players[0].warpRunning = 1.0f;
    g_players[0].warpSpeed = 50.0f;  // the whole field sinks 100 px a frame
    Frames(1);
    EXPECT_EQ(b.active, 0);
    EXPECT_EQ(g_players[0].waveEscaped, 1);
}

// At x 833 + 1 the alien has gone past the right edge and comes in at -32.
TEST_F(Aliens, AFreeAttackerWrapsAtTheSidesAndTurnsBeforeTheEdge)
{
    Alien& a = InFormation(0, 833.0f, 100.0f);
    a.mode = ALIEN_FREE_ATTACK;
    a.vy = 1.0f;
    a.freeAttackVx = 1.0f;
    a.freeAttackAx = 0.0f;
    a.freeAttackReversal = 100;
    Frames(1);
    EXPECT_FLOAT_EQ(a.x, -32.0f) << "past the right edge it comes in from the left";

    // Heading right near the right edge, the alien's sideways pull turns left and the reversal
    // countdown restarts between 29 and 48 frames.
    Alien& b = InFormation(1, 700.0f, 100.0f);
    b.mode = ALIEN_FREE_ATTACK;
    b.freeAttackVx = 1.0f;
    b.freeAttackAx = 0.1f;
    b.freeAttackReversal = 100;
    Frames(1);
    EXPECT_LT(b.freeAttackAx, 0.0f) << "close to the right edge it turns left";
    EXPECT_GE(b.freeAttackReversal, 29);
    EXPECT_LE(b.freeAttackReversal, 48);
}

// ---------------------------------------------------------------------------
// Held frames, warp and the idle watchdog

TEST_F(Aliens, FrozenOrGetReadyAliensStandStillButTheWatchdogIsReset)
{
    LevelFileImage level = BaseLevel(LEVEL_FORMATION);
    AddFormation(level, 0, 0, 100, 0, 256, {{0, 0, PATH_NONE, 50}});
    MakeLive(level);
    Alien& e = Entering(0, 0, 0.0f);
    Alien& f = InFormation(1, 300.0f, 100.0f);
    f.x = 340.0f;
    const float ey = e.y;
    // Get ready runs for 2 more seconds, so nothing moves. The resting formation alien still sets
    // the entry watchdog to 0, and the idle count stays 0.
    g_aliensForGame.getReadyEndMs = g_nowMs + 2000;
    Frames(3);
    EXPECT_FLOAT_EQ(e.y, ey);
    EXPECT_FLOAT_EQ(f.x, 340.0f);
    EXPECT_EQ(g_aliensForLevel.entryWaitFrames, 0) << "the formation alien resets it";
    EXPECT_EQ(g_idleAlienFrames, 0);

    g_aliensForGame.getReadyEndMs = kDeadlineOff;
    // A freeze that has not run out holds the aliens the same way.
    g_players[0].freezeUntil = g_nowMs + 5000;
    Frames(3);
    EXPECT_FLOAT_EQ(e.y, ey);
    EXPECT_FLOAT_EQ(f.x, 340.0f);

    // Nothing on this screen clears a freeze that has run out (the side
    // panel does that): the aliens move on all the same.
    g_nowMs = g_players[0].freezeUntil + 1;
    Frames(1);
    EXPECT_GT(e.y, ey);
    EXPECT_EQ(g_aliensForProgram.alienActedThisFrame, 1);
}

// With no live alien, each of the 5 frames in play adds one idle frame. One moving alien sets it
// back to 0.
TEST_F(Aliens, TheIdleWatchdogCountsFramesWithoutAMovingAlien)
{
    Frames(5);
    EXPECT_EQ(g_idleAlienFrames, 5);
    InFormation(0, 300.0f, 100.0f);
    Frames(2);
    EXPECT_EQ(g_idleAlienFrames, 0);
    // During the warp state the idle count is left alone, but levelFrameCount counts all ten
    // frames.
    g_gameState = GS_WARP;
    g_aliens[0][0].active = 0;
    Frames(3);
    EXPECT_EQ(g_idleAlienFrames, 0) << "counted only in play";
    EXPECT_EQ(g_aliensForGame.levelFrameCount, 10);
}

TEST_F(Aliens, TheWarpSinksTheFieldButNotALockedEscort)
{
    Player& p = g_players[0];
    // A warp speed of 2 sinks the field 4 px a frame.
    p.warpRunning = 1.0f;
    p.warpSpeed = 2.0f;
    Alien& a = InFormation(0, 300.0f, 100.0f);
    a.formationY = 100.0f;
    Alien& escort = InFormation(1, 300.0f, 550.0f);
    escort.mode = ALIEN_ESCORT;
    escort.escortOwner = 1;
    escort.escortDocked = 1;  // rides at its ship, which leaves its height alone
    // Player 1 has lives and its alien lock is on, so its docked escort is not sunk. Once
    // unlocked, the escort sinks 4 px as well.
    SetLifeCount(g_players[1], 2);
    g_players[1].alienLock = 1;
    Frames(1);
    // The formation alien sinks from 100 to 104, then closes a twentieth of the 4 px gap to its
    // place: 104 - 0.2.
    EXPECT_NEAR(a.y, 104.0f - 0.2f, 1e-4f) << "sinks 4 px, then eases a twentieth back";
    EXPECT_FLOAT_EQ(escort.y, 550.0f);
    g_players[1].alienLock = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(escort.y, 554.0f);

    // A free attacker sunk past the bottom is freed and reset to entering without counting as
    // escaped.
    a.y = 699.0f;
    a.mode = ALIEN_FREE_ATTACK;
    Frames(1);
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(a.mode, ALIEN_ENTERING);
    EXPECT_EQ(p.waveEscaped, 0) << "sunk out of the warp, not escaped";
}

TEST_F(Aliens, TwoShipsAtOnceShareFieldZero)
{
    // With two ships at once, only field 0 is updated, and the current player ends as 0. The
    // field-1 alien keeps its x of 340 while the field-0 alien eases to 338.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_session.currentPlayer = 1;
    Alien& a = InFormation(0, 300.0f, 100.0f, 0);
    a.x = 340.0f;
    Alien& other = InFormation(0, 300.0f, 100.0f, 1);
    other.x = 340.0f;
    Frames(1);
    EXPECT_EQ(g_session.currentPlayer, 0);
    EXPECT_FLOAT_EQ(a.x, 338.0f);
    EXPECT_FLOAT_EQ(other.x, 340.0f);
}

TEST_F(Aliens, TheFrameDriverRunsTheUpdate)
{
    // Records the routines run during one frame in the playing state; UpdateAliens must be among
    // them.
    fixture::ScopedStepProbe probe;
    const std::vector<fixture::RanStep> steps = fixture::StepsOfFrame(GS_PLAYING);
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(),
                            [](const fixture::RanStep& step) { return step.routine == &UpdateAliens; }));
}

// Written by the main-loop hook so the test can read them after GameMain returns.
float s_speedSeen = 0.0f;
float s_difficultySpeedSeen = 0.0f;
// Runs once per main-loop pass. It notes the movement factor and the difficulty's speed, then asks
// to quit, so GameMain returns after the first pass.
void NoteSpeedThenQuit()
{
    s_speedSeen = g_gameSpeed;
    s_difficultySpeedSeen = g_difficultySpeed;
    SysRequestQuit();
}

TEST(AlienStartUp, TheGameProtectsAlienPicturesAndSetsTheMovementFactor)
{
    fixture::InstallStartupData("aliens-startup");
    // Starting from 0, a positive speed seen in the hook shows the start-up set it.
    g_gameSpeed = 0.0f;
    g_mainLoopPassHook = NoteSpeedThenQuit;
    ASSERT_EQ(GameMain(0, nullptr), 0);
    g_mainLoopPassHook = nullptr;
    EXPECT_GT(s_speedSeen, 0.0f);
    EXPECT_EQ(s_speedSeen, s_difficultySpeedSeen) << "each pass takes the difficulty's speed";

    // The level cache asks the aliens before it frees a picture set.
    SysTexture sheet;
    const AlienGfxPictures set{&sheet, nullptr, nullptr};
    EXPECT_FALSE(AlienGfxInUse(set));
    // A live alien of field 1 holding the set's sheet makes AlienGfxInUse true.
    g_aliens[1][7].active = 1;
    g_aliens[1][7].sheet = &sheet;
    EXPECT_TRUE(AlienGfxInUse(set));

    // The shot renderer of the saved bullet intensity (0 here) is installed.
    EXPECT_EQ(g_drawAlienShotsFn, DrawAlienShots);
}

// ---------------------------------------------------------------------------
// Wave counters

TEST_F(Aliens, KillsAndEscapesCountPerMode)
{
    struct Case {
        int mode;
        int player;
        bool kill;
        int killed[2];
        int escaped[2];
    };
    // In one-player, time-trial and turn-based games, only the named player's count moves. With
    // two ships at once, a kill counts as killed for the killer and as escaped for the other ship,
    // and an escape counts for both. That way each ship's count covers every alien of the shared
    // wave.
    const Case cases[] = {
        {MODE_ONE_PLAYER, 0, true, {1, 0}, {0, 0}},           {MODE_ONE_PLAYER, 0, false, {0, 0}, {1, 0}},
        {MODE_TIME_TRIAL, 0, true, {1, 0}, {0, 0}},           {MODE_TWO_PLAYERS_TURNS, 1, true, {0, 1}, {0, 0}},
        {MODE_TWO_PLAYERS_TURNS, 1, false, {0, 0}, {0, 1}},   {MODE_TWO_PLAYERS_TOGETHER, 1, true, {0, 1}, {1, 0}},
        {MODE_TWO_PLAYERS_TOGETHER, 0, true, {1, 0}, {0, 1}}, {MODE_TWO_PLAYERS_TOGETHER, 1, false, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SetUp();
        g_session.gameMode = c.mode;
        for (Player& p : g_players) {
            p.waveTotal = 5;
        }
        if (c.kill) {
            CountAlienKilled(c.player);
        } else {
            CountAlienEscaped(c.player);
        }
        const std::string what =
            "mode " + std::to_string(c.mode) + " player " + std::to_string(c.player) + (c.kill ? " kill" : " escape");
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(g_players[static_cast<size_t>(i)].waveKilled, c.killed[i]) << what;
            EXPECT_EQ(g_players[static_cast<size_t>(i)].waveEscaped, c.escaped[i]) << what;
        }
        // With 5 in each wave, no single count completes it.
        EXPECT_EQ(g_players[static_cast<size_t>(c.player)].waveDone, 0) << what;
    }
}

TEST_F(Aliens, TheLastAlienCompletesTheWave)
{
    Player& p = g_players[0];
    p.waveTotal = 2;
    // One of two counted: the wave is not done and no end time is set.
    CountAlienKilled(0);
    EXPECT_EQ(p.waveDone, 0);
    EXPECT_EQ(p.waveDoneAt, kDeadlineOff);
    // An escape also counts toward completion. The end time is set 3000 ms ahead.
    CountAlienEscaped(0);
    EXPECT_EQ(p.waveDone, 1);
    EXPECT_EQ(p.waveDoneAt, g_nowMs + 3000);

    // A running end time is kept.
    SetUp();
    // An end time already running is not moved.
    p.waveTotal = 1;
    p.waveDoneAt = 5;
    CountAlienKilled(0);
    EXPECT_EQ(p.waveDone, 1);
    EXPECT_EQ(p.waveDoneAt, 5u);

    // Two ships at once: both counts complete together.
    SetUp();
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    // Each call counts on both ships, so two kills reach the total of 2 on both.
    g_players[0].waveTotal = g_players[1].waveTotal = 2;
    CountAlienKilled(1);
    CountAlienKilled(0);
    EXPECT_EQ(g_players[0].waveKilled + g_players[0].waveEscaped, 2);
    EXPECT_EQ(g_players[1].waveKilled + g_players[1].waveEscaped, 2);
    EXPECT_EQ(g_players[0].waveDone, 1);
}

TEST_F(Aliens, AWaveFinishedWithoutAShotPaysTheNoFireReward)
{
    struct Case {
        int32_t rockets;
        int64_t multiplier;
        int32_t fired;
        int32_t armed;
        int32_t rocketsAfter;
        int64_t scoreAfter;
    };
    // Armed and without a shot fired, the reward adds 10 rockets, capped at 50. With rockets
    // already at 50 it pays 50000 points times the multiplier instead. A wave with a shot fired,
    // or a reward not armed, pays nothing.
    const Case cases[] = {
        {45, 1, 0, 1, 50, 0},                                  // topped up to the most
        {0, 1, 0, 1, 10, 0},       {50, 2, 0, 1, 50, 100000},  // full: points instead, times the multiplier
        {50, 5, 0, 1, 50, 250000}, {45, 1, 1, 1, 45, 0},       // a shot was fired
        {45, 1, 0, 0, 45, 0},                                  // the aliens never fired
    };
    for (const Case& c : cases) {
        SetUp();
        ResetMessagesForGame();
        ResetScorePopupsForGame();
        Player& p = g_players[0];
        p.waveTotal = 1;
        p.x = 300.0f;
        p.y = 500.0f;
        p.rockets = c.rockets;
        g_scoreMultiplier[0] = c.multiplier;
        g_aliensForLevel.playerFiredThisWave = c.fired;
        g_aliensForLevel.noFireRewardArmed = c.armed;
        CountAlienKilled(0);
        EXPECT_EQ(p.rockets, c.rocketsAfter) << c.rockets << " rockets, multiplier " << c.multiplier;
        EXPECT_EQ(p.score, c.scoreAfter) << c.rockets << " rockets, multiplier " << c.multiplier;
        EXPECT_EQ(p.waveDone, 1);
        // The rockets are announced in the middle, the points rise from the ship.
        const bool rocketsPaid = c.rocketsAfter > c.rockets;
        const bool pointsPaid = c.scoreAfter > 0;
        // Rockets paid show the centre message for 1500 ms in style 0. The points popup rises 30
        // px above the ship, showing the amount before the multiplier and not in the big style.
        EXPECT_EQ(g_messagesForGame.centreMessageUntil, rocketsPaid ? g_nowMs + 1500 : kDeadlineOff);
        if (rocketsPaid) {
            EXPECT_STREQ(g_messagesForProgram.centreMessage, "10 ROCKETS ADDED");
            EXPECT_EQ(g_messagesForProgram.centreMessageStyle, 0);
        }
        EXPECT_EQ(g_scorePopupsForGame.popups[0].active, pointsPaid ? 1 : 0);
        if (pointsPaid) {
            EXPECT_EQ(g_scorePopupsForGame.popups[0].points, 50000);  // the amount before the multiplier
            EXPECT_EQ(g_scorePopupsForGame.popups[0].x, 300.0f);
            EXPECT_EQ(g_scorePopupsForGame.popups[0].y, 470.0f);
            EXPECT_EQ(g_scorePopupsForGame.popups[0].big, 0);
        }
    }

    // Paid once: a kill counted after the wave is already complete pays nothing.
    SetUp();
    Player& p = g_players[0];
    p.waveTotal = 1;
    p.rockets = 0;
    g_aliensForLevel.noFireRewardArmed = 1;
    // The second kill comes after the wave is done and adds no further rockets.
    CountAlienKilled(0);
    CountAlienKilled(0);
    EXPECT_EQ(p.rockets, 10);
}

TEST_F(Aliens, CountersIgnorePlayersOutsideTheTable)
{
    // Indexes past either end of the player table change no counts.
    CountAlienKilled(7);
    CountAlienEscaped(-1);
    for (const Player& p : g_players) {
        EXPECT_EQ(p.waveKilled, 0);
        EXPECT_EQ(p.waveEscaped, 0);
    }
}

// ---------------------------------------------------------------------------
// Firing

TEST_F(Aliens, TheFireChanceSharpensNowAndThenCloseAboveTheShip)
{
    struct Case {
        float alienX;
        int sharpened;  // the delay when it does
    };
    // The ship is at x 400. Aliens 5, 20 and 40 px away have their delay cut by 75, 50 and 25; at
    // 55 px it is never cut.
    g_players[0].x = 400.0f;
    const Case cases[] = {{405.0f, 100 - 75}, {380.0f, 100 - 50}, {440.0f, 100 - 25}, {455.0f, 100}};
    for (const Case& c : cases) {
        int sharp = 0;
        const int draws = 12800;
        for (int i = 0; i < draws; ++i) {
            // Each call returns either the delay unchanged or the cut delay, never any other
            // value.
            const int n = ScaleFireChanceNearShip(c.alienX, 100);
            ASSERT_TRUE(n == 100 || n == c.sharpened) << n;
            sharp += n != 100 ? 1 : 0;
        }
        if (c.sharpened != 100) {
            // About 10 in 128.
            EXPECT_GT(sharp, draws * 10 / 128 / 2);
            EXPECT_LT(sharp, draws * 10 / 128 * 2);
        }
    }
}

TEST_F(Aliens, BombsFallAtTheSessionSpeedAndAimSidewaysOnlyWhenAsked)
{
    // The bomb starts at (x + 13, y + 16). It falls at the session speed times the movement
    // factor: 3 x 2 = 6.
    g_session.bombSpeed = 3.0f;
    g_gameSpeed = 2.0f;
    Alien a{};
    a.x = 100.0f;
    a.y = 50.0f;
    AlienBomb bomb = MakeAlienBomb(a);
    EXPECT_FLOAT_EQ(bomb.x, 113.0f);
    EXPECT_FLOAT_EQ(bomb.y, 66.0f);
    EXPECT_FLOAT_EQ(bomb.dx, 0.0f);
    EXPECT_FLOAT_EQ(bomb.dy, 6.0f);

    // Fast bombs fall a quarter faster: 6 x 1.25 = 7.5.
    g_session.fastBombs = 1;
    EXPECT_FLOAT_EQ(MakeAlienBomb(a).dy, 7.5f);

    // With sideways aim, dx leans toward the ship at up to 3 px either way. A drift passed in is
    // used as dx unchanged.
    g_session.sidewaysAim = 1;
    g_players[0].x = 300.0f;  // the ship is to the right
    for (int i = 0; i < 50; ++i) {
        const float dx = MakeAlienBomb(a).dx;
        EXPECT_GE(dx, 0.0f);
        EXPECT_LE(dx, 3.0f);
    }
    g_players[0].x = 50.0f;
    for (int i = 0; i < 50; ++i) {
        const float dx = MakeAlienBomb(a).dx;
        EXPECT_LE(dx, 0.0f);
        EXPECT_GE(dx, -3.0f);
    }
    EXPECT_FLOAT_EQ(MakeAlienBombWithDrift(a, -0.6f).dx, -0.6f);

    // The time trial always aims; one draw per bomb.
    g_session.sidewaysAim = 0;
    g_session.gameMode = MODE_TIME_TRIAL;
    // The random generator's state word changes only when a value is drawn. The time trial draws
    // an aim for each bomb even with sideways aim off; a one-player game without it draws none.
    const uint32_t before = g_randomForProgram.w;
    MakeAlienBomb(a);
    EXPECT_NE(g_randomForProgram.w, before);
    g_session.gameMode = MODE_ONE_PLAYER;
    const uint32_t still = g_randomForProgram.w;
    MakeAlienBomb(a);
    EXPECT_EQ(g_randomForProgram.w, still);
}

TEST_F(Aliens, ABombTakesTheFirstFreeShotWithTheAliensPicturesOrIsNotMadeAtAll)
{
    g_alienShots.fill(AlienShot{});
    g_session.bombSpeed = 4.0f;
    g_session.sidewaysAim = 1;
    SysTexture flash;
    HitMask mask[4] = {};
    Alien a{};
    a.x = 100.0f;
    a.y = 50.0f;
    a.sheet = &g_fakeSheets[2];
    a.hitSheet = &flash;
    a.hitMask = mask;
    a.maskPitch = 576;
    a.maskHeight = 96;
    a.shotBox480 = HitBox{12, 3, 8, 18};
    a.shotBox448 = HitBox{1, 1, 1, 1};
    // Shot 0 is taken, so the bomb must land in shot 1 and the next one in shot 2.
    g_alienShots[0].active = 1;
    ASSERT_TRUE(DropAlienBomb(a));
    const AlienShot& bomb = g_alienShots[1];
    EXPECT_EQ(bomb.active, 1);
    EXPECT_EQ(bomb.kind, SHOT_BOMB);
    EXPECT_FLOAT_EQ(bomb.x, 113.0f);
    EXPECT_FLOAT_EQ(bomb.y, 66.0f);
    EXPECT_FLOAT_EQ(bomb.dy, 4.0f);
    EXPECT_GE(bomb.dx, 0.0f) << "the ship is to the right";
    // The bomb carries the alien's sheet, flash, mask and mask size. Its hit box comes from the
    // alien's 480 box, not the 448 one.
    EXPECT_EQ(bomb.sheet, a.sheet);
    EXPECT_EQ(bomb.hitSheet, &flash);
    EXPECT_EQ(bomb.hitMask, mask);
    EXPECT_EQ(bomb.maskPitch, 576);
    EXPECT_EQ(bomb.maskHeight, 96);
    EXPECT_EQ(bomb.hitBox, (HitBox{12, 3, 8, 18}));
    ASSERT_TRUE(DropAlienBombWithDrift(a, -0.3f));
    EXPECT_FLOAT_EQ(g_alienShots[2].dx, -0.3f);

    // With every shot taken, both drop calls fail before drawing any aim value.
    for (AlienShot& s : g_alienShots) {
        s.active = 1;
    }
    const uint32_t before = g_randomForProgram.w;
    EXPECT_FALSE(DropAlienBomb(a));
    EXPECT_FALSE(DropAlienBombWithDrift(a, 0.3f));
    EXPECT_EQ(g_randomForProgram.w, before) << "no free shot: no aim drawn";
    g_alienShots.fill(AlienShot{});
}

TEST_F(Aliens, AFiringDiverFillsTheShotTable)
{
    g_alienShots.fill(AlienShot{});
    SetWave(0, 0, 256, {{0, 0, PATH_NONE, 1000}}, 1);
    Alien& a = InFormation(0, 300.0f, 100.0f);
    a.mode = ALIEN_DIVING;
    // A fire delay of 1 makes the diver fire on each of the 3 frames, so 3 shots fly.
    a.fireDelay = 1;  // fires every frame
    a.shotBox480 = HitBox{12, 3, 8, 18};
    Frames(3);
    int flying = 0;
    for (const AlienShot& s : g_alienShots) {
        flying += s.active;
    }
    EXPECT_EQ(flying, 3);
    g_alienShots.fill(AlienShot{});
}

// ---------------------------------------------------------------------------
// Records

TEST_F(Aliens, ALevelResetLeavesEscortsAlone)
{
    // A diving alien with a leader, burning and a live gun, beside an escort of field 0.
    AlienField& field = g_aliens[0];
    field[0] = Alien{};
    field[0].active = 1;
    field[0].mode = ALIEN_DIVING;
    field[0].leaderIndex = 4;
    field[0].fireDelay = 20;
    field[0].burning = 1;
    field[0].gunAliveB[3] = 1;
    field[1] = Alien{};
    field[1].active = 1;
    field[1].mode = ALIEN_ESCORT;
    field[1].y = 550.0f;
    // The field reset returns every non-escort record to its defaults: inactive, no leader or held
    // frame, fire delay 500, frame delay 4, a starting frame from 0 to 5 and the place (400, 50).
    // The escort keeps its mode, state and height.
    ResetAlienField(0, true);
    const Alien& a = field[0];
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(a.leaderIndex, -1);
    EXPECT_EQ(a.heldHeadingFrame, -1);
    EXPECT_EQ(a.fireDelay, 500);
    EXPECT_EQ(a.burning, 0);
    EXPECT_EQ(a.gunAliveB[3], 0);
    EXPECT_EQ(a.freeAttackReversal, 1);
    EXPECT_FLOAT_EQ(a.frameDelay, 4.0f);
    EXPECT_GE(a.animFrame, 0.0f);
    EXPECT_LE(a.animFrame, 5.0f);
    EXPECT_FLOAT_EQ(a.formationX, 400.0f);
    EXPECT_FLOAT_EQ(a.formationY, 50.0f);
    EXPECT_EQ(field[1].active, 1);
    EXPECT_EQ(field[1].mode, ALIEN_ESCORT);
    EXPECT_FLOAT_EQ(field[1].y, 550.0f);
}

TEST_F(Aliens, ARecordFromASavedGameIsBroughtWithinItsTables)
{
    // Every index set past its table and a NaN animation frame.
    Alien a{};
    a.active = 1;
    a.mode = ALIEN_DIVING;
    a.pathIndex = 99;
    a.pathStep = 5000;
    a.attackWave = -3;
    a.graphicSlot = 9;
    a.groupId = 40;
    a.leaderIndex = 150;
    a.escortOwner = 12;
    a.heldHeadingFrame = 16;
    a.animFrame = NAN;
    // Each index past its table is clamped to its last entry and a negative wave to 0. The NaN
    // frame becomes 0.
    KeepAlienWithinTables(a);
    EXPECT_EQ(a.active, 1);
    EXPECT_EQ(a.pathIndex, 24);
    EXPECT_EQ(a.pathStep, 149);
    EXPECT_EQ(a.attackWave, 0);
    EXPECT_EQ(a.graphicSlot, 6);
    EXPECT_EQ(a.groupId, 24);
    EXPECT_EQ(a.leaderIndex, 149);
    EXPECT_EQ(a.escortOwner, 3);
    EXPECT_EQ(a.heldHeadingFrame, 15);
    EXPECT_FLOAT_EQ(a.animFrame, 0.0f);

    // An unknown mode cannot be clamped, so the record is freed instead.
    a.mode = 77;
    KeepAlienWithinTables(a);
    EXPECT_EQ(a.active, 0);
}

// AliensHoldAlienGfx is true while any live alien of either field points into the set through any
// picture. That includes the mask and the previous layer's sheet or flash.
TEST_F(Aliens, LiveAliensOfBothFieldsKeepTheirPicturesLoaded)
{
    SysTexture sheet, flash, oldSheet, oldFlash, other;
    HitMask mask[4] = {};
    const AlienGfxPictures set{&sheet, &flash, mask};
    const AlienGfxPictures old{&oldSheet, &oldFlash, nullptr};
    const AlienGfxPictures unused{&other, nullptr, nullptr};
    EXPECT_FALSE(AliensHoldAlienGfx(set));

    // An escort of the second field with only a mask pointer into the set.
    Alien& escort = g_aliens[1][149];
    escort.active = 1;
    escort.mode = ALIEN_ESCORT;
    escort.hitMask = mask;
    EXPECT_TRUE(AliensHoldAlienGfx(set));
    EXPECT_FALSE(AliensHoldAlienGfx(unused));

    // The previous layer of a blinking alien counts too.
    Alien& blinking = g_aliens[0][0];
    blinking.active = 1;
    blinking.prevHitSheet = &oldFlash;
    EXPECT_TRUE(AliensHoldAlienGfx(old));

    // A freed record holds nothing.
    escort.active = 0;
    blinking.active = 0;
    EXPECT_FALSE(AliensHoldAlienGfx(set));
    EXPECT_FALSE(AliensHoldAlienGfx(old));
}

}  // namespace
