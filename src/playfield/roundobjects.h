// The falling things of the bonus rounds and the meteor storm's flight speed.
// The ship's control routines and the autopilot steer by them, and they sit
// below the rounds (bonus/), so the records live here: the storm's thirty
// objects, the gem drop's ten gems, and the speed that FIRE raises and its
// release lowers. The rounds themselves spawn, move, catch and draw them.
#pragma once

#include "core/deadlines.h"
#include "core/pictures.h"
#include "platform/texture.h"

#include <array>
#include <cstdint>

enum StormObjectKind : int32_t {
    STORM_METEOR = 0,
    STORM_COIN = 1,
    STORM_GEM = 2,
};

struct StormObject {
    int32_t active = 0;
    int32_t cellX = 0;  // top-left of the picture in its sheet
    int32_t cellY = 0;  // coins and gems step through their sparkle rows
    int32_t height = 0;
    int32_t width = 0;
    float sparkleTimer = 0.0f;  // coins and gems: frame-factor units to the next row
    int32_t kind = STORM_METEOR;
    int32_t whooshVolume = 0;  // meteors: 0..255; 0 for coins and gems
    SysTexture* sheet = nullptr;
    const HitMask* mask = nullptr;
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
    int32_t maskRect[4] = {};  // left, top, right, bottom in the sheet
    float x = 0.0f;            // top-left on the screen
    float y = 0.0f;
    float drift = 0.0f;  // sideways speed
    float fallSpeed = 0.0f;
    bool operator==(const StormObject&) const = default;
};

struct DropGem {
    int32_t active = 0;
    int32_t colourX = 0;  // 0, 80 or 160 in "diamantbig.tga"
    int32_t cellY = 0;    // row of the frame drawn last
    int32_t height = 0;
    int32_t width = 0;
    int32_t frame = 0;  // 0..10
    float frameDelay = 0.0f;
    float frameCountdown = 0.0f;
    const HitMask* mask = nullptr;
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
    int32_t maskRect[4] = {};  // stored by the draw, read by the catch test
    float x = 0.0f;
    float y = 0.0f;
    float fallSpeed = 0.0f;
    bool operator==(const DropGem&) const = default;
};

inline constexpr int kStormObjects = 30;
inline constexpr int kDropGems = 10;
inline constexpr float kStormMaxSpeedDefault = 15.0f;

// ---- Kept for the whole program: each round's start fills its table, and
// the storm's start sets the speed and the end of its countdown, so nothing
// outside a round needs them set back.
struct RoundObjectsForProgram {
    std::array<StormObject, kStormObjects> stormObjects{};
    std::array<DropGem, kDropGems> dropGems{};
    float stormSpeed = 5.0f;
    float stormMaxSpeed = kStormMaxSpeedDefault;
    float stormAccelStep = 0.1f;
    float stormBrakeStep = 0.18f;
    uint8_t stormBraked = 0;               // FIRE was released after the countdown
    Deadline stormStartMs = kDeadlineOff;  // end of the countdown
    bool operator==(const RoundObjectsForProgram&) const = default;
};
extern RoundObjectsForProgram g_roundObjectsForProgram;
void ResetRoundObjectsForProgram();

// The storm's top speed for dividing: a maximum of 0 or not finite counts
// as the default 15.
float StormMaxSpeed();
// The countdown is over: the flight, the scoring and the speed steps run.
bool StormCountdownOver(uint32_t now);
// FIRE held: the speed gains a step (x dt) while below the maximum.
void AccelerateStorm(float dt);
// FIRE released: the speed loses a step (x dt) while above 0, never below 0;
// the control routine of a human marks the storm as braked, the demo's not.
void BrakeStorm(float dt, bool markBraked);
