// The game's one random generator: an xorshift variant over five 32-bit
// words. Every draw advances the one shared state, so the order of all random
// events follows the order of the calls; a seed gives the same game again.
#pragma once

#include <cstdint>

// ---- Kept for the whole program: one sequence runs through the menus, the
// demo and every game, so that a seed gives the same run again.
// x, y, z, w and the running term t; w is the output word. All zero until
// the generator is seeded, and then every draw gives 0.
struct RandomForProgram {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t w = 0;
    uint32_t t = 0;
    bool operator==(const RandomForProgram&) const = default;
};
extern RandomForProgram g_randomForProgram;
// All five words back to zero, unseeded as at start-up.
void ResetRandomForProgram();

// Seeds x, y and z from the runtime's generator; w and t keep their values.
void SeedRandom(int seed);
// a .. b - 1; 0 without a draw when a equals b.
int RandInt(int a, int b);
// a .. b (b itself can come out through rounding).
float RandFloat(float a, float b);
int Rand128();  // 0..127
int Rand256();  // 0..255
int Rand512();  // 0..511
// An id for a new profile or saved game, 1 .. 9,999,999,999,999, mixed from
// the generator, the local time and the pointer position.
int64_t GenerateRecordId();

constexpr int64_t kMaxRecordId = 9999999999999LL;
