// The lighter effects that hits, shots and celebrations leave behind: debris
// (sprite fragments that may follow their owner and shed trails), ring sparks
// drawn as single points, and fireworks. Like the explosions they live in
// fixed tables filled from the first free slot, so a busy screen simply shows
// fewer of them. Debris is a flare effect and exists only while flare effects
// are on; sparks and fireworks fall back to points without them.
#pragma once

#include "platform/texture.h"

#include <array>
#include <cstdint>

constexpr int kDebrisSlots = 999;
constexpr int kSparkSlots = 1000;
constexpr int kFireworkSlots = 2000;
constexpr int kNoTrail = -1;

// How a piece of debris moves and is drawn.
enum DebrisMode : int {
    DEBRIS_FREE = 0,    // flies, falls under gravity, drawn as a square
    DEBRIS_COLUMN = 1,  // a tall column at the screen's centre that moves up or down
    DEBRIS_BEAM = 2,    // a full-height column that moves sideways
};

struct Debris {
    int active;
    float x, y, vx, vy;
    float size, sizeStep;
    float angle, spin;
    int red, green, blue;
    float alpha, fade;
    float speed;
    float gravity;
    float life;     // frames
    int trailRate;  // kNoTrail: none
    int direction;  // degrees
    int mode;
    SysTexture* texture;
    // Both point into static storage (an owner's record in a fixed table), so
    // they outlive every piece that holds them.
    const int* followX;  // drawn at this x when set
    int* killFlag;       // non-zero: every piece ends
    uint8_t tag;
    bool operator==(const Debris&) const = default;
};

struct Spark {
    int active;
    float x, y;  // centre of the ring
    float radius, speed, decay;
    float red, green, blue;  // 0..255
    float fadeRed, fadeGreen, fadeBlue;
    int angle;  // tenths of a degree, 0..3599
    bool operator==(const Spark&) const = default;
};

struct FireworkSpark {
    int active;
    float x, y, vx, vy;
    int head;  // 1 a launched spark, 0 a trail it left
    int colourKind;
    int red, green, blue;
    int size;
    int fadeDelay;  // frames at full alpha
    int trailInterval, trailCountdown;
    float alpha;
    float fadeRate;
    bool operator==(const FireworkSpark&) const = default;
};

// ---- Kept for the whole program: the tables run out by themselves; game
// and level starts empty them with ClearDebris and ClearSparks. Debris
// points into it, so it stays in static storage.
struct DebrisForProgram {
    std::array<Debris, kDebrisSlots> debris{};
    std::array<Spark, kSparkSlots> sparks{};
    int sparkCount = 0;
    std::array<FireworkSpark, kFireworkSlots> fireworks{};
    int fireworksLive = 0;  // 1 while any firework spark lives
    bool operator==(const DebrisForProgram&) const = default;
};
extern DebrisForProgram g_debrisForProgram;
void ResetDebrisForProgram();

// followX and killFlag must point into static storage (or be null).
void SpawnDebris(SysTexture* texture, int x, int y, float size, float sizeStep, float angle, float spin, int direction,
                 int red, int green, int blue, int alpha, float life, float speed, int trailRate, float gravity,
                 int mode, const int* followX, int* killFlag, uint8_t tag);
void UpdateDebris();
void DrawDebris();
void ClearDebris();

void SpawnSparks(float x, float y, int count, int red, int green, int blue);
void UpdateSparks(float dt);
// Only points strictly inside the given edges are drawn.
void DrawSparks(int left, int right, int top, int bottom);
void ClearSparks();

void AddFireworkSpark(float x, float y, int red, int green, int blue, int colourKind, float speed, int direction,
                      int fadeDelay, float fadeRate, int trailInterval, int size);
void LaunchFirework();
// Fireworks move here (not while paused), so each screen that shows them
// draws them once per frame.
void DrawFireworks();
