#include "engine/random.h"

#include "platform/clock.h"

#include "held_wall_clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

void SetState(uint32_t x, uint32_t y, uint32_t z, uint32_t w, uint32_t t)
{
    g_randomForProgram.x = x;
    g_randomForProgram.y = y;
    g_randomForProgram.z = z;
    g_randomForProgram.w = w;
    g_randomForProgram.t = t;
}

// Expected values worked out from the algorithm by hand (a Python model of the
// runtime's additive-feedback rand() and of the xorshift step), not taken from
// this code.
TEST(Random, FixedSeedGivesTheKnownSequence)
{
    SetState(0, 0, 0, 0, 0);
    SeedRandom(12345);
    // rand() after srand(12345) gives 383100999, 858300821, 357768173.
    EXPECT_EQ(g_randomForProgram.x, 0x16d5a847u);
    EXPECT_EQ(g_randomForProgram.y, 0x19479853u);
    EXPECT_EQ(g_randomForProgram.z, 0x27d8df0eu);
    EXPECT_EQ(g_randomForProgram.w, 0u) << "seeding leaves w and t alone";
    EXPECT_EQ(g_randomForProgram.t, 0u);

    const int expected[] = {278, 90, 384, 485, 925, 567, 182, 259};
    for (int want : expected) {
        EXPECT_EQ(RandInt(0, 1000), want);
    }
    EXPECT_EQ(Rand256(), 125);
    EXPECT_EQ(Rand256(), 111);
    EXPECT_EQ(Rand256(), 168);
    EXPECT_EQ(RandFloat(0.0f, 1.0f), 0.32922956347465515f);
    EXPECT_EQ(RandFloat(-5.0f, 5.0f), 0.3526730537414551f);
    EXPECT_EQ(RandInt(-10, 10), 2);
    EXPECT_EQ(RandInt(100, 101), 100);
}

TEST(Random, TheSameSeedRepeatsTheSequence)
{
    SetState(0, 0, 0, 0, 0);
    SeedRandom(-77);
    int first[20];
    for (int& v : first) {
        v = RandInt(0, 1 << 30);
    }
    SetState(0, 0, 0, 0, 0);
    SeedRandom(-77);
    for (int v : first) {
        EXPECT_EQ(RandInt(0, 1 << 30), v);
    }
}

TEST(Random, StepCarriesTheRunningTerm)
{
    // From x..t = 1..5 the outputs follow t = t - (x ^ x << 11), the shift of
    // the words, and w ^ w >> 19 ^ t ^ t >> 8.
    SetState(1, 2, 3, 4, 5);
    const uint32_t expected[] = {4278192120u, 4082u, 4278206402u, 28790u};
    for (uint32_t want : expected) {
        Rand512();
        EXPECT_EQ(g_randomForProgram.w, want);
    }
    EXPECT_EQ(g_randomForProgram.x, 4278192120u) << "the first output has moved down through z and y into x";
}

TEST(Random, ZeroStateAndEqualBounds)
{
    SetState(0, 0, 0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(RandInt(200, 250), 200);
    }
    EXPECT_EQ(g_randomForProgram.w | g_randomForProgram.t | g_randomForProgram.x, 0u)
        << "an unseeded generator stays at zero";

    SetState(9, 8, 7, 6, 5);
    EXPECT_EQ(RandInt(5, 5), 0);
    EXPECT_EQ(g_randomForProgram.w, 6u) << "equal bounds do not draw";
    EXPECT_EQ(RandInt(0, 1), 0);
    EXPECT_NE(g_randomForProgram.w, 6u) << "a one-value range still draws";
}

TEST(Random, RangeEdges)
{
    SetState(0, 0, 0, 0, 0);
    SeedRandom(4242);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = RandInt(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 2) << "the upper bound is exclusive";
        sawLow |= v == -3;
        sawHigh |= v == 2;
        const float f = RandFloat(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        const int wide = RandInt(INT_MIN, INT_MAX);  // the span needs all 32 bits
        ASSERT_LT(wide, INT_MAX);
        ASSERT_LT(Rand128(), 128);
        ASSERT_LT(Rand512(), 512);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST(Random, RecordIdsStayInRange)
{
    SetState(0, 0, 0, 0, 0);
    SeedRandom(2024);
    for (int i = 0; i < 5; ++i) {
        const int64_t id = GenerateRecordId();
        EXPECT_GE(id, 1);
        EXPECT_LE(id, kMaxRecordId);
    }
}

TEST(Random, RecordIdsStayInRangeOverManySeeds)
{
    // The id's products overflow 64 bits for most states; the sanitizer
    // build catches any signed overflow on the way.
    for (int i = 0; i < 200; ++i) {
        const int seed = -1000000 + i * 10007;
        SetState(0, 0, 0, 0, 0);
        SeedRandom(seed);
        for (int draw = 0; draw < 2; ++draw) {
            const int64_t id = GenerateRecordId();
            ASSERT_GE(id, 1) << seed;
            ASSERT_LE(id, kMaxRecordId) << seed;
        }
    }
}

// An id mixes the local time into the whole generator: from the same draws a
// millisecond later makes another id and leaves other draws behind, and the
// held time makes the same id again, which is what lets a test that makes a
// profile play the same game at every run.
TEST(Random, ARecordIdFollowsTheLocalTimeAndTheHeldTimeRepeatsIt)
{
    struct Drawn {
        int64_t id;
        RandomForProgram after;
    };
    auto drawAt = [](SysWallClockFn clock) {
        SysSetWallClockForTesting(clock);
        SetState(0, 0, 0, 0, 0);
        SeedRandom(2024);
        const int64_t id = GenerateRecordId();
        SysSetWallClockForTesting(nullptr);
        return Drawn{id, g_randomForProgram};
    };
    const Drawn held = drawAt(fixture::HeldWallClock::Now);
    const Drawn again = drawAt(fixture::HeldWallClock::Now);
    const Drawn later = drawAt([] { return fixture::HeldWallClock::Now() + 1000000; });
    EXPECT_EQ(again.id, held.id);
    EXPECT_EQ(again.after, held.after);
    EXPECT_NE(later.id, held.id);
    EXPECT_NE(later.after, held.after);
}

TEST(Random, RecordIdFromAnUnseededGeneratorStillEnds)
{
    // Every mixing step of an all-zero state gives zero again, so the search
    // for an id in range never succeeds on its own.
    SetState(0, 0, 0, 0, 0);
    const int64_t id = GenerateRecordId();
    EXPECT_GE(id, 1);
    EXPECT_LE(id, kMaxRecordId);
}

}  // namespace
