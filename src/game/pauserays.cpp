/*
 * Sets every burst sprite up as a ray on one rectangle centred on the screen, then queues the
 * active ones turned by an angle. Each ray lags the one before by the pause's bounce angle and is
 * fainter by a fixed alpha step. ArmPauseRays has to run before DrawPauseRays finds any active
 * sprite.
 */
#include "game/pauserays.h"

#include "core/bursts.h"
#include "core/frontendroutines.h"
#include "core/pictures.h"
#include "engine/drawqueues.h"
#include "game/framedriver.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kRayHeight = 60.0f;
constexpr float kRayWidth = 350.0f;
constexpr float kFirstRayAlpha = 255.0f;
// Alpha falls by this much per sprite index: sprite 0 gets 255 and sprite 4 gets 155.
constexpr float kRayAlphaStep = 25.0f;

// A colour or alpha as the queue's byte: the pause tint drifts a little past
// 0..255, and a value out of a byte's range (or no number) must not be
// converted as it is.
uint8_t ByteOf(float v)
{
    // The test is written as not greater than zero so that a NaN tint also gives 0; values above
    // 255 are clamped below.
    if (!(v > 0.0f)) {
        return 0;
    }
    return static_cast<uint8_t>(std::min(v, 255.0f));
}

}  // namespace

void ArmPauseRays()
{
    for (int i = 0; i < kBurstSprites; ++i) {
        BurstSprite& ray = g_burstsForProgram.sprites[static_cast<size_t>(i)];
        ray.active = 1;
        ray.picture = g_texPauseRay;
        ray.height = kRayHeight;
        ray.size = kRayWidth;
        ray.x = kScreenWidth / 2.0f - kRayWidth / 2.0f;
        ray.y = kScreenHeight / 2.0f - kRayHeight / 2.0f;
        ray.alpha = kFirstRayAlpha - kRayAlphaStep * static_cast<float>(i);
    }
}

void DrawPauseRays()
{
    if (g_frontEnd.pauseWindowOpen()) {
        return;
    }
    const uint8_t red = ByteOf(g_frameDriverForProgram.pauseTint[0]);
    const uint8_t green = ByteOf(g_frameDriverForProgram.pauseTint[1]);
    const uint8_t blue = ByteOf(g_frameDriverForProgram.pauseTint[2]);
    for (int i = 0; i < kBurstSprites; ++i) {
        const BurstSprite& ray = g_burstsForProgram.sprites[static_cast<size_t>(i)];
        if (!ray.active) {
            continue;
        }
        float angle =
            g_frameDriverForProgram.pauseRayAngle - static_cast<float>(i) * g_frameDriverForProgram.pauseBounce;
        // Only one wrap step is made: a pauseRayAngle of 10, a bounce of 4 and i = 3 give -2,
        // which is stored as 358.
        if (angle < 0.0f) {
            angle += 360.0f;
        } else if (angle >= 360.0f) {
            angle -= 360.0f;
        }
        QueueRotated(ray.picture, ray.x, ray.y, ray.x + ray.size, ray.y + ray.height, red, green, blue,
                     ByteOf(std::trunc(ray.alpha)), angle);
    }
}
