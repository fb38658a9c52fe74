// The meteor storm's state that the frame driver and the side panel share
// with the storm: the distance left, the result banner and the storm meter.
// The frame driver ends the storm once its banner has gone; the side panel
// draws the meter while g_stormMeterUntil lies ahead.
#pragma once

#include "core/deadlines.h"

#include <cstdint>

// ---- Kept for the whole program; the storm sets them as it starts and ends.
extern float g_stormDistance;    // distance left; 0 after a completed storm, 1.0 after a meteor hit
extern int32_t g_stormBannerOn;  // the result or start banner shows this frame
extern uint8_t g_stormHudReady;  // the meter was armed for this storm's banner
// The side panel shows the storm meter until then.
extern Deadline g_stormMeterUntil;
extern float g_stormMeterSlideSpeed;   // the slide stops below 0.035
extern uint8_t g_stormMeterSlidingIn;  // 1 sliding in, 0 sliding out

inline constexpr float kStormMeterHidden = 550.0f;

// ---- Reset for each game
struct MeteorStormForGame {
    float meterSlide = kStormMeterHidden;  // the meter's vertical offset
    bool operator==(const MeteorStormForGame&) const = default;
};
extern MeteorStormForGame g_meteorStormForGame;
extern float& g_stormMeterSlide;
void ResetMeteorStormForGame();

// The banner of the storm shows: the storm's end waits for it.
bool IsMeteorStormBannerShowing();
