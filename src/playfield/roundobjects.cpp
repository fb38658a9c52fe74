/*
 * Holds the program-wide bonus round records and steps the meteor storm's speed. FIRE accelerates
 * the speed while it is below the maximum, and braking lowers it toward zero and clamps it there.
 * An unusable maximum falls back to the default.
 */
#include "playfield/roundobjects.h"

#include <cmath>

RoundObjectsForProgram g_roundObjectsForProgram{};
void ResetRoundObjectsForProgram() { g_roundObjectsForProgram = RoundObjectsForProgram{}; }

float StormMaxSpeed()
{
    // A maximum of zero would turn a division by it into infinity, so zero counts as unusable,
    // like NaN or infinity.
    if (!std::isfinite(g_roundObjectsForProgram.stormMaxSpeed) || g_roundObjectsForProgram.stormMaxSpeed == 0.0f) {
        return kStormMaxSpeedDefault;
    }
    return g_roundObjectsForProgram.stormMaxSpeed;
}

bool StormCountdownOver(uint32_t now) { return g_roundObjectsForProgram.stormStartMs < now; }

void AccelerateStorm(float dt)
{
    // The check comes before the step, so the speed can end up above the maximum by at most one
    // step times dt.
    if (g_roundObjectsForProgram.stormSpeed < StormMaxSpeed()) {
        g_roundObjectsForProgram.stormSpeed += g_roundObjectsForProgram.stormAccelStep * dt;
    }
}

void BrakeStorm(float dt, bool markBraked)
{
    if (markBraked) {
        g_roundObjectsForProgram.stormBraked = 1;
    }
    if (g_roundObjectsForProgram.stormSpeed > 0.0f) {
        g_roundObjectsForProgram.stormSpeed -= g_roundObjectsForProgram.stormBrakeStep * dt;
        // A large dt can carry the speed below zero in one step, so it is clamped back to 0.
        if (g_roundObjectsForProgram.stormSpeed < 0.0f) {
            g_roundObjectsForProgram.stormSpeed = 0.0f;
        }
    }
}
