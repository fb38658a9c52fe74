// The meteor storm: a bonus round in which the ship flies up through falling
// meteors for a set distance. Holding FIRE speeds the flight up, a meteor
// that touches the ship ends the storm at once, and coins and gems among the
// meteors pay credits, points and gems. At the end a bonus is paid by how
// long the ship was flown fast. The frame driver and the side panel share
// the distance, the banner and the meter with it; the storm's objects and
// speed sit in the play field (playfield/roundobjects.h), whose control
// routines steer by them.
#pragma once

#include "bonus/bonusrounds.h"
#include "core/deadlines.h"

#include <array>
#include <cstdint>

// ---- Kept for the whole program; the storm sets them as it starts and ends,
// and a new game leaves them as the last storm left them.
struct MeteorStormForProgram {
    float distance = 0.0f;  // distance left; 0 after a completed storm, 1.0 after a meteor hit
    int32_t bannerOn = 0;   // the result or start banner shows this frame
    uint8_t hudReady = 0;   // the meter was armed for this storm's banner
    // The side panel shows the storm meter until then.
    Deadline meterUntil = kDeadlineOff;
    float meterSlideSpeed = 0.0f;  // the slide stops below 0.035
    uint8_t meterSlidingIn = 0;    // 1 sliding in, 0 sliding out

    int objectCount = 0;
    float objectTarget = 4.0f;  // objects wanted; grows while the ship flies
    float fallBoost = 1.5f;     // extra fall speed of every object
    int countdown = 0;          // 3, 2, 1, 0: the numbers still to be said
    int slowFrames = 0;
    int fastFrames = 0;
    float speedPercent = 0.0f;
    uint8_t drunk = 0;
    Deadline bannerUntil = kDeadlineOff;
    // The banner's lines as they are drawn.
    Banner banner{};
    bool operator==(const MeteorStormForProgram&) const = default;
};
extern MeteorStormForProgram g_meteorStormForProgram;
void ResetMeteorStormForProgram();

inline constexpr float kStormMeterHidden = 550.0f;
// The meter's picture is this tall: slid up this far it is off the screen.
inline constexpr int kStormMeterHeight = 600;

// ---- Reset for each game
struct MeteorStormForGame {
    float meterSlide = kStormMeterHidden;  // the meter's vertical offset
    int meterPercentShown = -1;            // the percentage the meter's text holds; -1 none yet
    // The meter's percentage text, formatted again only when the value changes.
    char meterPercentText[8] = {};
    bool operator==(const MeteorStormForGame&) const = default;
};
extern MeteorStormForGame g_meteorStormForGame;
void ResetMeteorStormForGame();

// The banner of the storm shows: the storm's end waits for it.
bool IsMeteorStormBannerShowing();

// ---- The shapes' pass-sound volumes, built once at start-up.
extern std::array<int32_t, 45> g_meteorWhooshVolumes;
void BuildMeteorValues();

// The end bonus by the speed percentage.
struct StormEndBonus {
    int64_t points;  // before the multiplier
    int32_t credits;
    uint32_t bannerMs;
    const char* title;
    const char* amount;
};
StormEndBonus StormEndBonusFor(float percent, bool braked, bool drunk);
// Points of one flying frame before the multiplier.
int64_t StormPointsPerFrame(float speed);

// From the item: the storm starts (its banner time and object target are
// set by the caller).
void StartMeteorStorm();
void UpdateMeteorStormBanner();
void UpdateMeteorStorm();
void CheckMeteorStormCollisions();
void SpawnStormObject(int slot);
void DrawStormObjects();
void DrawStormSpeedMeter();
void DrawMeteorStormTexts();

// The end of a meteor storm: the better storm result is kept and the warp
// values saved when the storm began come back.
void RestoreShipAfterMeteorStorm();

// Opened by the storm item (bonus/bonuseffects.cpp): the object target
// before the start, and the start banner's time.
void OpenMeteorStorm();
