/*
 * Fills the sine, cosine and scoop-width tables and supplies small float helpers: whole-degree
 * sine lookup, angle wrapping, screen clamps and double-precision wrappers. The tables are plain
 * globals that read as zero until their Build function has run, so those functions must be called
 * before any reader uses them.
 */
#include "engine/mathtables.h"

#include "platform/window.h"

#include <algorithm>
#include <cmath>

float g_sinFine2[kFineTrigEntries];
float g_cosFine2[kFineTrigEntries];
float g_sinDeg[360];
float g_cosDeg[360];

void BuildFineTrigTables2()
{
    // The angle is accumulated in tenths rather than computed as i / 10, and
    // the degree factor is the one the effects were tuned with: the small
    // drift is part of how the sparks look.
    double degrees = 0.0;
    for (int i = 0; i < kFineTrigEntries; ++i) {
        const double radians = degrees * 0.017453292519968373;
        g_sinFine2[i] = static_cast<float>(std::sin(radians));
        g_cosFine2[i] = static_cast<float>(std::cos(radians));
        degrees += 0.1;
    }
}

void BuildDegreeTrigTables()
{
    for (int d = 0; d < 360; ++d) {
        const double radians = d * 0.0174532924;
        g_sinDeg[d] = static_cast<float>(std::sin(radians));
        g_cosDeg[d] = static_cast<float>(std::cos(radians));
    }
}

float SinOfWholeDegree(float degrees)
{
    // TruncToInt cuts toward zero and % keeps the sign, so -30.7 gives -30, which the next line
    // turns into 330, while 359.9 gives 359.
    const int whole = TruncToInt(degrees) % 360;
    return g_sinDeg[whole < 0 ? whole + 360 : whole];
}

float SinF(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }

float CosF(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }

float SqrtF(float value) { return static_cast<float>(std::sqrt(static_cast<double>(value))); }

int ClampToScreenX(int x) { return std::clamp(x, 0, std::max(0, kScreenWidth - 1)); }

int ClampToScreenY(int y) { return std::clamp(y, 0, std::max(0, kScreenHeight - 1)); }

float g_scoopWidths[kScoopWidthCount];

void BuildScoopWidths()
{
    for (int i = 0; i < kScoopWidthCount; ++i) {
        // Index 0 gives 4 and index 99 gives 53.5.
        g_scoopWidths[i] = 4.0f + 0.5f * static_cast<float>(i);
    }
}

float WrapAngle(float angle)
{
    // Only angles outside 0..360 go through fmod: -90 stays -90 after fmod and then becomes 270,
    // and 720 becomes 0.
    if (angle < 0.0f || angle > 360.0f) {
        angle = std::fmod(angle, 360.0f);
        if (angle < 0.0f) {
            angle += 360.0f;
        }
    }
    return angle;
}
