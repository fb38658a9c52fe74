#include "playfield/roundobjects.h"

#include <cmath>

std::array<StormObject, kStormObjects> g_stormObjects{};
std::array<DropGem, kDropGems> g_dropGems{};

float g_stormSpeed = 5.0f;
float g_stormMaxSpeed = kStormMaxSpeedDefault;
float g_stormAccelStep = 0.1f;
float g_stormBrakeStep = 0.18f;
uint8_t g_stormBraked = 0;
Deadline g_stormStartMs = kDeadlineOff;

float StormMaxSpeed()
{
    if (!std::isfinite(g_stormMaxSpeed) || g_stormMaxSpeed == 0.0f) {
        return kStormMaxSpeedDefault;
    }
    return g_stormMaxSpeed;
}

bool StormCountdownOver(uint32_t now) { return g_stormStartMs < now; }

void AccelerateStorm(float dt)
{
    if (g_stormSpeed < StormMaxSpeed()) {
        g_stormSpeed += g_stormAccelStep * dt;
    }
}

void BrakeStorm(float dt, bool markBraked)
{
    if (markBraked) {
        g_stormBraked = 1;
    }
    if (g_stormSpeed > 0.0f) {
        g_stormSpeed -= g_stormBrakeStep * dt;
        if (g_stormSpeed < 0.0f) {
            g_stormSpeed = 0.0f;
        }
    }
}
