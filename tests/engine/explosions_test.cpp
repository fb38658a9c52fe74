// The particles, strip explosions, smoke puffs, shock rings and the flash
// glow: their tables, their steps and what they queue or draw.
#include "engine/explosions.h"

#include "core/pictures.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/screenflash.h"

#include "draw_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Counts active particle slots, so a test sees how many a burst made, whichever slots it took.
int LiveParticles()
{
    int n = 0;
    for (const Particle& p : g_explosionsForProgram.particles) {
        n += p.active ? 1 : 0;
    }
    return n;
}

// Counts active explosion slots the same way.
int LiveExplosions()
{
    int n = 0;
    for (const Explosion& e : g_explosionsForProgram.explosions) {
        n += e.active ? 1 : 0;
    }
    return n;
}

// Fixture with a real explosion strip and a white picture. Every other sheet the effects use is
// pointed at one of the two, and the flare table is filled with white, so every draw has a
// picture. Flares and the background start off, explosionSparks at 10 and the spark budget at 5,
// which the particle counts below rely on. The seed makes the random spreads repeatable.
class Effects : public fixture::DrawTest {
protected:
    fixture::PackBuilder Pictures() override
    {
        fixture::PackBuilder pack;
        // Eleven rows of the strip, one column: the draw reads only its height.
        pack.Add("explo.tga", fixture::Tga(45, 495, fixture::Solid(45, 495, {255, 255, 255, 255})));
        pack.Add("white.tga", fixture::Tga(2, 2, fixture::Solid(2, 2, {255, 255, 255, 255})));
        return pack;
    }
    void SetUp() override
    {
        DrawTest::SetUp();
        BuildDegreeTrigTables();
        SeedRandom(1234);
        g_texExplosion = SysLoadTexture("explo.tga");
        white_ = SysLoadTexture("white.tga");
        ASSERT_NE(g_texExplosion, nullptr);
        ASSERT_NE(white_, nullptr);
        g_texSmallExplosion = white_;
        g_texRingFlare = white_;
        g_texCloudFlare = g_texExplosion;
        g_texInterfaceIcons = white_;
        for (SysTexture*& t : g_flareTable) {
            t = white_;
        }
        g_settings.flareEffects = 0;
        g_settings.explosionSparks = 10.0f;
        g_settings.backgroundOn = 0;
        g_settingsForProgram.sparkBudget = 5;
        ClearParticles();
        ClearExplosions();
        ClearShockRings();
        g_screenFlashForProgram.active = 0;
        ResetDrawQueues();
        g_clipRect = ClipRect{0, 600, 0, 800};
    }
    void TearDown() override
    {
        // The aliases are nulled before the two real pictures are released, so no global is left
        // pointing at a freed picture.
        ResetDrawQueues();
        for (SysTexture*& t : g_flareTable) {
            t = nullptr;
        }
        g_texSmallExplosion = g_texRingFlare = g_texCloudFlare = g_texInterfaceIcons = nullptr;
        SysReleaseTexture(g_texExplosion);
        SysReleaseTexture(white_);
        g_texExplosion = nullptr;
        DrawTest::TearDown();
    }
    SysTexture* white_ = nullptr;
};

// ---- Particles

TEST_F(Effects, ABurstTakesTheFirstFreeSlotsAndAlwaysAtLeastOne)
{
    // Slot 0 is taken beforehand, so the burst of count 0 still makes one particle and it lands in
    // slot 1. The coloured burst of 3 then fills slots 2 to 4.
    g_explosionsForProgram.particles[0].active = 1;
    SpawnParticles(0, 100, 200, 2, 8, 2, 5);
    EXPECT_EQ(LiveParticles(), 2) << "count 0 still makes one particle";
    EXPECT_TRUE(g_explosionsForProgram.particles[1].active);
    SpawnColouredParticles(3, 100, 200, 2, 8, 2, 5, 10, 20, 30);
    EXPECT_EQ(LiveParticles(), 5);
    // A coloured particle keeps the given colour and starts at alpha 350 with the flare particle
    // kind. Its speed lies between the 2 and 8 passed, with a little slack for float rounding.
    const Particle& p = g_explosionsForProgram.particles[4];
    EXPECT_EQ(p.red, 10);
    EXPECT_EQ(p.green, 20);
    EXPECT_EQ(p.blue, 30);
    EXPECT_FLOAT_EQ(p.alpha, 350.0f);
    EXPECT_EQ(p.textureKind, kFlareParticleKind);
    EXPECT_GE(p.size, 5.0f);
    EXPECT_LE(p.size, 45.0f);
    const float speed = std::sqrt(p.vx * p.vx + p.vy * p.vy);
    EXPECT_GE(speed, 1.99f);
    EXPECT_LE(speed, 8.01f);

    // A plain burst picks its own colour: red up to 100, green from 150 and blue 255.
    const Particle& plain = g_explosionsForProgram.particles[1];
    EXPECT_LE(plain.red, 100);
    EXPECT_GE(plain.green, 150);
    EXPECT_EQ(plain.blue, 255);
}

TEST_F(Effects, AFullParticleTableTakesNoMore)
{
    // Every slot is active with x -1, so any overwrite by the burst would show.
    for (Particle& p : g_explosionsForProgram.particles) {
        p.active = 1;
        p.x = -1.0f;
    }
    SpawnParticles(5, 100, 100, 2, 8, 2, 5);
    for (const Particle& p : g_explosionsForProgram.particles) {
        EXPECT_EQ(p.x, -1.0f);
    }
}

TEST_F(Effects, ParticlesMoveSlowFadeAndEnd)
{
    Particle& p = g_explosionsForProgram.particles[0];
    // Fields in order: active, position (10, 20), velocity (2, 3), frame step 0.5, frame 0, size
    // 30, alpha 350, kind 4, colour 1, 2, 3. A warp step only adds its fall of 4 to y. A plain
    // step moves by the velocity, slows vx by 0.98 and fades alpha by 0.96, and with flares off it
    // also shrinks the size by 0.95.
    p = Particle{1, 10, 20, 2, 3, 0.5f, 0, 30, 350, 4, 1, 2, 3};
    UpdateParticles(WarpFall{true, 4.0f});
    EXPECT_FLOAT_EQ(p.x, 10.0f) << "a warp only carries it down";
    EXPECT_FLOAT_EQ(p.y, 24.0f);
    EXPECT_FLOAT_EQ(p.alpha, 350.0f);

    UpdateParticles(WarpFall{});
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 27.0f);
    EXPECT_FLOAT_EQ(p.vx, 2.0f * 0.98f);
    EXPECT_FLOAT_EQ(p.alpha, 350.0f * 0.96f);
    EXPECT_FLOAT_EQ(p.size, 30.0f * 0.95f) << "plain squares shrink";

    g_settings.flareEffects = 1;
    UpdateParticles(WarpFall{});
    EXPECT_FLOAT_EQ(p.size, 30.0f * 0.95f) << "flares keep their size";

    // The frame counter passes 9 on the 20th step of 0.5.
    int steps = 2;
    // steps starts at 2 for the two plain updates above. The 18 in the loop bring the frame to 20
    // × 0.5 = 10, past 9, and the particle ends.
    while (p.active && steps < 100) {
        UpdateParticles(WarpFall{});
        ++steps;
    }
    EXPECT_EQ(steps, 20);

    Particle& straight = g_explosionsForProgram.particles[1];
    straight = Particle{1, 10, 20, 0, 3, 0.1f, 0, 30, 350, 4, 1, 2, 3};
    UpdateParticles(WarpFall{});
    EXPECT_FALSE(straight.active) << "a particle along an axis ends at once";
}

TEST_F(Effects, FlareParticlesAreTintedSquaresAndPlainOnesBrightenedThirds)
{
    // Size 30, kind 4 and colour 40, 100, 200 at (100, 200). With flares on it is a tinted square
    // of flare 4, 15 pixels each side of the centre, with alpha 350 held at 255.
    g_explosionsForProgram.particles[0] = Particle{1, 100, 200, 1, 1, 0.1f, 0, 30, 350, 4, 40, 100, 200};
    g_settings.flareEffects = 1;
    DrawParticles();
    ASSERT_EQ(g_tintedQueueCount, 1);
    const TintEntry& t = g_tintedQueue[0];
    EXPECT_EQ(t.texture, g_flareTable[4]);
    EXPECT_FLOAT_EQ(t.x1, 85.0f);
    EXPECT_FLOAT_EQ(t.y1, 185.0f);
    EXPECT_FLOAT_EQ(t.x2, 115.0f);
    EXPECT_FLOAT_EQ(t.y2, 215.0f);
    EXPECT_EQ(t.red, 40);
    EXPECT_EQ(t.alpha, 255) << "alpha 350 is drawn at 255";

    // With flares off it is a plain rectangle 30 / 6 = 5 pixels each side. Each colour channel and
    // the alpha become twice the value less 20, held at 255: 2 × 40 - 20 = 60 for red, 2 × 100 -
    // 20 = 180 for green and for alpha 100, and 2 × 200 - 20 = 380 for blue.
    g_settings.flareEffects = 0;
    g_explosionsForProgram.particles[0].alpha = 100.0f;
    StartRecording();
    DrawParticles();
    ASSERT_EQ(Recorded(), 1);
    const DrawCommand& r = Command(0);
    EXPECT_EQ(r.kind, DC_RECT);
    EXPECT_FLOAT_EQ(r.dstX1, 95.0f) << "half side size / 6";
    EXPECT_FLOAT_EQ(r.dstX2, 105.0f);
    EXPECT_NEAR(r.red, 60.0f / 255.0f, 1e-4);  // 2 x 40 - 20
    EXPECT_NEAR(r.green, 180.0f / 255.0f, 1e-4);
    EXPECT_NEAR(r.blue, 1.0f, 1e-4);  // 380 held at 255
    EXPECT_NEAR(r.alpha, 180.0f / 255.0f, 1e-4);
}

// ---- Explosions

TEST_F(Effects, AFullExplosionTableTakesNeitherTheExplosionNorItsParticles)
{
    // Fills every explosion slot. After that, small, rotating and smoke spawns add no particles,
    // so a refused explosion also drops its sparks.
    for (int i = 0; i < kExplosionSlots; ++i) {
        SpawnSmallExplosion(100, 100, 20, 20, 1, 0, 255, 255, 255);
    }
    EXPECT_EQ(LiveExplosions(), kExplosionSlots);
    const int particles = LiveParticles();
    SpawnSmallExplosion(100, 100, 20, 20, 1, 0, 255, 255, 255);
    SpawnRotatingExplosion(100, 100, 20, 20, 150, 1, 0, 255, 255, 255, 1, 2, 3);
    SpawnSmokePuff(100, 100);
    EXPECT_EQ(LiveParticles(), particles);

    // A big one still flashes and rings.
    g_screenFlashForProgram.active = 1;
    g_screenFlashForProgram.frame = 17;
    g_screenFlashForProgram.colour = 2;
    SpawnBigExplosion(100, 100, 20, 20, 1, 0, 9, 8, 7, 1);
    EXPECT_EQ(LiveParticles(), particles);
    EXPECT_EQ(g_screenFlashForProgram.active, 1);
    EXPECT_EQ(g_screenFlashForProgram.frame, 0) << "a running flash starts again";
    EXPECT_EQ(g_screenFlashForProgram.colour, 0);
    EXPECT_TRUE(g_explosionsForProgram.shockRings[0].active);
    EXPECT_EQ(g_explosionsForProgram.shockRingsLive, 1);
}

TEST_F(Effects, EachSpawnerSetsItsExplosion)
{
    // Flares are on, so the small explosion records flare 1. Its centre is the corner plus half
    // the size in whole pixels: 100 + 21/2 = 110 and 50 + 11/2 = 55. With explosionSparks at 10 it
    // makes 2 × 10 = 20 particles.
    g_settings.flareEffects = 1;
    SpawnSmallExplosion(100, 50, 21, 11, 3, 77, 1, 2, 3);
    const Explosion& small = g_explosionsForProgram.explosions[0];
    EXPECT_FLOAT_EQ(small.x, 110.0f);
    EXPECT_FLOAT_EQ(small.y, 55.0f);
    EXPECT_EQ(small.value, 77);
    EXPECT_EQ(small.flare, 1);
    EXPECT_FLOAT_EQ(small.alpha, 400.0f);
    EXPECT_GE(small.size, 200);
    EXPECT_GE(small.frameDelay, 2.0f);
    EXPECT_LE(small.frameDelay, 4.0f);
    EXPECT_EQ(LiveParticles(), 20) << "two per explosion spark";

    // The rotating explosion adds between the budget of 5 and 9 particles on top of the first 20.
    SpawnRotatingExplosion(0, 0, 24, 24, 150, 0, 1, 50, 100, 255, 50, 100, 255);
    const Explosion& turning = g_explosionsForProgram.explosions[1];
    EXPECT_FLOAT_EQ(turning.alpha, 255.0f);
    EXPECT_GE(turning.size, 150);
    EXPECT_LT(turning.size, 185);
    EXPECT_GE(turning.spin, -2.0f);
    EXPECT_LE(turning.spin, 2.0f);
    EXPECT_GE(LiveParticles(), 20 + 5);
    EXPECT_LT(LiveParticles(), 20 + 10);

    // A last argument of 2 picks the cloud flare for the ring, where 1 picks the ring flare in
    // later tests. The ring starts at radius 16 and x 0 + 10/2 = 5.
    SpawnBigExplosion(0, 0, 10, 10, 1, 0, 1, 2, 3, 2);
    EXPECT_FLOAT_EQ(g_explosionsForProgram.explosions[2].alpha, 600.0f);
    EXPECT_GE(g_explosionsForProgram.explosions[2].size, 400);
    EXPECT_EQ(g_explosionsForProgram.shockRings[0].texture, g_texCloudFlare);
    EXPECT_EQ(g_explosionsForProgram.shockRings[0].radius, 16);
    EXPECT_EQ(g_explosionsForProgram.shockRings[0].x, 5);

    SpawnSmokePuff(7, 8);
    EXPECT_EQ(g_explosionsForProgram.explosions[3].smoke, 1);
    EXPECT_EQ(g_explosionsForProgram.explosions[3].flare, 0) << "smoke is drawn with or without flares";
}

// A rotating explosion draws its particle count between the spark budget and
// the sparks setting. The budget never drops below 5, so the settings a file
// may keep below it must neither fill the table (bounds the wrong way round)
// nor give fewer sparks than a higher setting (equal bounds).
TEST_F(Effects, ARotatingExplosionNeverHasMoreSparksThanItsSettingAndBudgetAllow)
{
    const struct {
        float sparks;
        int budget;  // as the load and the options set it: half, at least 5
    } cases[] = {
        {0.0f, 5},
        {0.4f, 5},
        {4.0f, 5},
        {4.9f, 5},
        {5.0f, 5},
        {6.0f, 5},
        {9.0f, 5},
        {10.0f, 5},
        {20.0f, 10},
        {150.0f, 75},
        {500.0f, 250},
    };
    // Two thousand spawns per setting give the fewest, the largest and the mean count. Each spawn
    // starts from empty tables, so only its own particles are counted.
    constexpr int kExplosions = 2000;
    double previousMean = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sparks " << c.sparks);
        g_settings.explosionSparks = c.sparks;
        g_settingsForProgram.sparkBudget = c.budget;
        const int setting = static_cast<int>(c.sparks);
        // A burst that finds a free slot makes at least one particle.
        const int most = std::max(setting, 1);
        // The least is the budget unless the setting itself is lower. Sparks 4.9 truncates to 4,
        // so both bounds are 4, and sparks 20 with budget 10 allows 10 to 20.
        const int least = std::min(std::max(setting, 1), c.budget);
        int fewest = kParticleSlots + 1;
        int largest = 0;
        long total = 0;
        for (int i = 0; i < kExplosions; ++i) {
            ClearParticles();
            ClearExplosions();
            SpawnRotatingExplosion(100, 100, 24, 24, 150, 0, 1, 255, 255, 255, 1, 2, 3);
            const int n = LiveParticles();
            fewest = std::min(fewest, n);
            largest = std::max(largest, n);
            total += n;
        }
        EXPECT_LE(largest, most);
        EXPECT_GE(fewest, least);
        const double mean = static_cast<double>(total) / kExplosions;
        // The settings rise through the cases, so the mean must never fall from one case to the
        // next.
        EXPECT_GE(mean, previousMean) << "a higher setting gave fewer sparks on average";
        previousMean = mean;
    }
}

// The most the settings file keeps is the most the explosions' arithmetic
// takes: every spawner asks for it and simply fills the particle table.
TEST_F(Effects, TheLargestKeptSparksSettingFillsTheTableWithoutOverflow)
{
    // The budget is half the largest setting. Particles are cleared between spawners, so each must
    // fill the whole table on its own.
    g_settings.explosionSparks = kMaxExplosionSparks;
    g_settingsForProgram.sparkBudget = static_cast<int>(kMaxExplosionSparks) / 2;
    SpawnSmallExplosion(100, 100, 20, 20, 1, 0, 255, 255, 255);
    EXPECT_EQ(LiveParticles(), kParticleSlots);
    ClearParticles();
    SpawnRotatingExplosion(100, 100, 24, 24, 150, 0, 1, 255, 255, 255, 1, 2, 3);
    EXPECT_EQ(LiveParticles(), kParticleSlots);
    ClearParticles();
    SpawnBigExplosion(100, 100, 20, 20, 1, 0, 1, 2, 3, 1);
    EXPECT_EQ(LiveParticles(), kParticleSlots);
}

TEST_F(Effects, ExplosionsStepThroughTheirFramesAndEnd)
{
    struct Case {
        const char* name;
        int kind;
        int smoke;
        int flare;
        int stepsToEnd;
    };
    const Case cases[] = {
        {"smoke ends after frame 12", kSmokeKind, 1, 0, 13},
        {"strip kind 10 runs to frame 13", kSmokeKind, 0, 0, 14},
        {"a strip explosion ends after frame 13", 2, 0, 0, 14},
        // 400 x 0.85^n falls below 20 at n = 19.
        {"a flare explosion ends when it has faded", 2, 0, 1, 14},
        // 50 - 5 per step is below 0 after 11 steps.
        {"a marker shrinks away", kMarkerKind, 0, 0, 11},
    };
    for (const Case& c : cases) {
        ClearExplosions();
        Explosion& e = g_explosionsForProgram.explosions[0];
        // Each case starts from a zeroed explosion with alpha 400, decay 0.85, size 50 and frame
        // delay 0, so only kind, smoke and flare set the cases apart.
        e = Explosion{};
        e.active = 1;
        e.kind = c.kind;
        e.smoke = c.smoke;
        e.flare = c.flare;
        e.alpha = 400.0f;
        e.decay = 0.85f;
        e.size = 50;
        e.frameDelay = 0.0f;
        int steps = 0;
        while (e.active && steps < 100) {
            UpdateExplosions(WarpFall{});
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsToEnd) << c.name;
    }

    // A flare explosion at alpha 30 with decay 0.5 reaches 15 in one step and ends. The same step
    // adds the warp fall of 3 to y and turns the angle to 358 + 5 = 363, wrapped to 3.
    ClearExplosions();
    Explosion& f = g_explosionsForProgram.explosions[0];
    f = Explosion{};
    f.active = 1;
    f.kind = 1;
    f.flare = 1;
    f.alpha = 30.0f;
    f.decay = 0.5f;
    f.spin = 5.0f;
    f.angle = 358.0f;
    f.frameDelay = 0.0f;
    UpdateExplosions(WarpFall{true, 3.0f});
    EXPECT_FALSE(f.active) << "15 is below 20";
    EXPECT_FLOAT_EQ(f.y, 3.0f) << "it drifted with the warp first";
    EXPECT_FLOAT_EQ(f.angle, 3.0f) << "the angle stays within a turn";
}

TEST_F(Effects, TheSheetCellOfEachExplosion)
{
    struct Case {
        const char* name;
        int kind;
        int smoke;
        int frame;
        SysTexture** sheet;
        int srcX, srcY, dstX, dstY;
    };
    // The explosion sits at (100.5, 200). Strip kinds use 45-pixel cells: kind 2 frame 5 reads
    // from 5 × 45 = 225 across and 2 × 45 = 90 down. It is placed half a cell up and left, at
    // 100.5 - 22.5 = 78 and 200 - 22.5 = 177.5, which is kept as 178.
    const Case cases[] = {
        {"smoke frame 7", kSmokeKind, 1, 7, &g_texSmallExplosion, 64, 32, 84, 184},
        {"smoke frame 14", kSmokeKind, 1, 14, &g_texSmallExplosion, 128, 64, 84, 184},
        {"kind 2 frame 5", 2, 0, 5, &g_texExplosion, 225, 90, 78, 178},
        {"kind 10 without the smoke flag is row 10", kSmokeKind, 0, 0, &g_texExplosion, 0, 450, 78, 178},
        {"a kind beyond the strip shows its last row", 40, 0, 1, &g_texExplosion, 45, 450, 78, 178},
    };
    for (const Case& c : cases) {
        ResetDrawQueues();
        ClearExplosions();
        Explosion& e = g_explosionsForProgram.explosions[0];
        e = Explosion{};
        e.active = 1;
        e.x = 100.5f;
        e.y = 200.0f;
        e.kind = c.kind;
        e.smoke = c.smoke;
        e.frame = c.frame;
        DrawExplosions();
        ASSERT_EQ(g_blitQueueCount, 1) << c.name;
        const BlitEntry& b = g_blitQueue[0];
        EXPECT_EQ(b.texture, *c.sheet) << c.name;
        EXPECT_EQ(b.srcX1, c.srcX) << c.name;
        EXPECT_EQ(b.srcY1, c.srcY) << c.name;
        EXPECT_FLOAT_EQ(b.dstX, static_cast<float>(c.dstX)) << c.name;
        EXPECT_FLOAT_EQ(b.dstY, static_cast<float>(c.dstY)) << c.name;
    }

    ResetDrawQueues();
    g_explosionsForProgram.explosions[0].flare = 1;
    g_explosionsForProgram.explosions[1] = Explosion{};
    g_explosionsForProgram.explosions[1].active = 1;
    g_explosionsForProgram.explosions[1].kind = kMarkerKind;
    DrawExplosions();
    EXPECT_EQ(g_blitQueueCount, 0) << "flare explosions and markers are never drawn";
}

TEST_F(Effects, ShockRingsGrowAsTheyAreDrawnAndCountTheLiving)
{
    // Corner (90, 90) and size 20 put the ring at 100. Its first draw spans 100 ± 16 with alpha
    // 500 held at 255 and the given blue of 30, and the same draw grows the radius to 51. Drawing
    // also recounts shockRingsLive.
    SpawnBigExplosion(90, 90, 20, 20, 1, 0, 10, 20, 30, 1);
    ShockRing& r = g_explosionsForProgram.shockRings[0];
    ASSERT_TRUE(r.active);
    EXPECT_EQ(r.texture, g_texRingFlare);
    ResetDrawQueues();
    DrawExplosions();
    ASSERT_EQ(g_tintedQueueCount, 1);
    EXPECT_FLOAT_EQ(g_tintedQueue[0].x1, 84.0f);
    EXPECT_FLOAT_EQ(g_tintedQueue[0].x2, 116.0f);
    EXPECT_EQ(g_tintedQueue[0].alpha, 255) << "alpha 500 is drawn at 255";
    EXPECT_EQ(g_tintedQueue[0].blue, 30);
    EXPECT_EQ(r.radius, 51);
    EXPECT_EQ(g_explosionsForProgram.shockRingsLive, 1);

    // 500 x 0.95^n falls below 10 at n = 77; the radius passes 1000 first.
    int frames = 1;
    // frames starts at 1 to count the draw above.
    while (r.active && frames < 200) {
        ResetDrawQueues();
        DrawExplosions();
        ++frames;
    }
    EXPECT_GT(r.radius, 1000);
    EXPECT_LT(frames, 77);
    EXPECT_EQ(g_explosionsForProgram.shockRingsLive, 1) << "the ring that ended this frame was still visited";
    // The next draw finds no live ring, sets the count to 0 and queues nothing.
    ResetDrawQueues();
    DrawExplosions();
    EXPECT_EQ(g_explosionsForProgram.shockRingsLive, 0);
    EXPECT_EQ(g_tintedQueueCount, 0);

    // While the counter is 0 the rings are not even looked at.
    r.active = 1;
    DrawExplosions();
    EXPECT_EQ(g_tintedQueueCount, 0);
}

TEST_F(Effects, AFifthRingFindsNoSlot)
{
    // Fills every ring slot with explosions asking for the ring flare, then marks slot 3. A
    // further explosion asking for the cloud flare changes neither that slot's x nor its picture.
    for (int i = 0; i < kShockRingSlots; ++i) {
        SpawnBigExplosion(0, 0, 0, 0, 1, 0, 1, 1, 1, 1);
    }
    g_explosionsForProgram.shockRings[3].x = -7;
    SpawnBigExplosion(100, 100, 0, 0, 1, 0, 1, 1, 1, 2);
    EXPECT_EQ(g_explosionsForProgram.shockRings[3].x, -7);
    EXPECT_EQ(g_explosionsForProgram.shockRings[3].texture, g_texRingFlare);
}

// ---- The flash glow

TEST_F(Effects, TheFlashGlowFadesInThirtiethsAndLeavesTheSheetAsItWas)
{
    // Only colour set 0's first step is given a colour, and the flash starts at frame 0. With the
    // background off the call draws nothing and does not move the frame on.
    g_flashRed[0][0] = 1.0f;
    g_flashGreen[0][0] = 0.5f;
    g_flashBlue[0][0] = 0.25f;
    g_screenFlashForProgram.active = 1;
    g_screenFlashForProgram.frame = 0;
    DrawScreenFlash();
    EXPECT_EQ(Recorded(), 0) << "without the background the play-field clear shows it";
    EXPECT_EQ(g_screenFlashForProgram.frame, 0);

    g_settings.backgroundOn = 1;
    // With the background on, each call draws one additive glow 800 wide centred at (400, 300),
    // from x 128 of the source. The alpha drops by a thirtieth per step while green stays 0.5,
    // until kFlashSteps calls end the flash.
    for (int step = 0; step < kFlashSteps; ++step) {
        StartRecording();
        DrawScreenFlash();
        ASSERT_EQ(Recorded(), 1) << step;
        {
            const DrawCommand& c = Command(0);
            EXPECT_EQ(c.blendMode, static_cast<uint32_t>(SDL_BLENDMODE_ADD));
            EXPECT_NEAR(c.green, 0.5f, 1e-5);
            EXPECT_NEAR(c.alpha, 1.0f - static_cast<float>(step) / 30.0f, 1e-5) << step;
            EXPECT_NEAR(c.srcX1, 128.0f, 1e-5);
            EXPECT_NEAR((c.dstX1 + c.dstX2) / 2.0f, 400.0f, 1.0f);
            EXPECT_NEAR((c.dstY1 + c.dstY2) / 2.0f, 300.0f, 1.0f);
            EXPECT_NEAR(c.dstX2 - c.dstX1, 800.0f, 1.0f);
        }
    }
    EXPECT_EQ(g_screenFlashForProgram.active, 0);
    StartRecording();
    DrawScreenFlash();
    EXPECT_EQ(Recorded(), 0);
    // The shared sheet draws plainly again.
    const IntRect cell{0, 0, 2, 2};
    // g_texInterfaceIcons is white_ here. A plain blit of it records the normal blend mode and
    // full green, so the glow left no additive blending or tint on the sheet.
    QueueBlit(0, 0, g_texInterfaceIcons, &cell);
    StartRecording();
    FlushBlitQueue();
    ASSERT_EQ(Recorded(), 1);
    EXPECT_EQ(Command(0).blendMode, static_cast<uint32_t>(SDL_BLENDMODE_BLEND));
    EXPECT_FLOAT_EQ(Command(0).green, 1.0f);
}

}  // namespace
