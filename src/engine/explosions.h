// What a hit or a kill leaves on the play field: flare particles, explosion
// animations from the strip and the smoke sheet, and the shock rings of big
// explosions. Each lives in a fixed table that a spawn fills from its first
// free slot and that simply takes nothing more when full, so a storm of kills
// can never cost memory or stall a frame. The frame driver moves them once per
// logic frame and the play-field frame draws them in its layer order.
#pragma once

#include "platform/texture.h"

#include <array>
#include <limits>

constexpr int kParticleSlots = 500;
constexpr int kExplosionSlots = 50;
constexpr int kShockRingSlots = 4;

// The most sparks setting the explosions can take: the big explosion asks for
// three times the setting as an int, and this is the largest float whose
// triple still fits (the next float up, 715,827,904, does not). A file may
// hold anything up to here; the particle table simply fills.
constexpr float kMaxExplosionSparks = 715827840.0f;
static_assert(3 * static_cast<long long>(kMaxExplosionSparks) <= std::numeric_limits<int>::max());

// The explosion kind of the smoke puff and of the shrinking marker that is
// never drawn; other kinds are rows of "explo.tga".
constexpr int kSmokeKind = 10;
constexpr int kMarkerKind = -1;
constexpr int kFlareParticleKind = 4;  // the flare every particle is drawn with

struct Particle {
    int active;
    float x, y, vx, vy;
    float frameStep, frameCounter;
    float size;
    float alpha;  // 350 at birth, drawn at most 255
    int textureKind;
    int red, green, blue;
    bool operator==(const Particle&) const = default;
};

struct Explosion {
    int active;
    float x, y;  // centre
    int kind;
    int frame;
    float frameDelay, frameTimer;
    int flare;  // flare effects were on at the spawn: never drawn from the strip
    // The smoke puff says so itself: kind 10 is also the strip's row 10,
    // which alien deaths use.
    int smoke;
    int value;  // the caller's tag
    float startX, startY;
    int red, green, blue;
    int size;
    float alpha, decay;
    float angle, spin;
    bool operator==(const Explosion&) const = default;
};

struct ShockRing {
    int active;
    int x, y;
    int radius;
    float speed;
    int red, green, blue;
    float alpha;
    SysTexture* texture;
    bool operator==(const ShockRing&) const = default;
};

// What the effects need to know of the current player's warp: while it runs
// everything drifts down the screen with it. The frame driver hands it in.
struct WarpFall {
    bool running = false;
    float speed = 0.0f;
};

// ---- Kept for the whole program: the tables run out by themselves, and the
// level start frees them through ClearExplosions.
struct ExplosionsForProgram {
    std::array<Particle, kParticleSlots> particles{};
    std::array<Explosion, kExplosionSlots> explosions{};
    std::array<ShockRing, kShockRingSlots> shockRings{};
    // Rings found alive by the last draw; the rings are not visited while 0.
    int shockRingsLive = 0;
    bool operator==(const ExplosionsForProgram&) const = default;
};
extern ExplosionsForProgram g_explosionsForProgram;
void ResetExplosionsForProgram();

void SpawnParticles(int count, float x, float y, float speedMin, float speedMax, float driftMin, float driftMax);
void SpawnColouredParticles(int count, float x, float y, float speedMin, float speedMax, float driftMin, float driftMax,
                            int red, int green, int blue);
// One small particle drifting up from (x, y), as flames rise; like every
// particle it shows with flare effects off too.
void SpawnRisingParticle(float x, float y, int red, int green, int blue);
void UpdateParticles(WarpFall fall);
void DrawParticles();

void SpawnSmallExplosion(float x, float y, int width, int height, int kind, int tag, int red, int green, int blue);
void SpawnRotatingExplosion(float x, float y, int width, int height, int baseSize, int kind, int tag, int red,
                            int green, int blue, int particleRed, int particleGreen, int particleBlue);
// Ring type 1 or 2 adds a shock ring ("flarebomb2.tga" or "flarebomb3.tga").
void SpawnBigExplosion(float x, float y, int width, int height, int kind, int tag, int red, int green, int blue,
                       int ringType);
void SpawnSmokePuff(float x, float y);
void UpdateExplosions(WarpFall fall);
// The shock rings grow here, so a screen that draws them once per frame
// moves them once per frame.
void DrawExplosions();

// Every particle, explosion and shock ring ends.
void ClearParticles();
void ClearExplosions();
void ClearShockRings();
