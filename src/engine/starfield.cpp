/*
 * Keeps two sets of stars and draws them with whichever routine ChooseStarRoutine has stored in
 * g_drawStarsFn. Streak stars are screen points whose depth sets how fast they fall, how large
 * they are and how bright. The 3-D stars lie in a 10000 x 10000 x 2000 box and are moved by three
 * speeds that UpdateStarfield3D drives from slowly spinning axes; they are projected as dots or as
 * sprites. ScatterStars fills both sets, and StarCountInUse limits each pass to the count in the
 * settings.
 */
#include "engine/starfield.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/scenery.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "platform/texture.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

std::array<StreakStar, kStarSlots> g_streakStars{};
std::array<float, kStarSlots> g_starX{};
std::array<float, kStarSlots> g_starY{};
std::array<float, kStarSlots> g_starZ{};
std::array<float, kStarSlots> g_starSizes{};
std::array<SysTexture*, kStarSlots> g_starSprites{};
std::array<StarfieldAxis, kStarfieldAxes> g_starfieldAxes{};

namespace {

constexpr float kScreenW = static_cast<float>(kScreenWidth);
constexpr float kScreenH = static_cast<float>(kScreenHeight);

// The 3-D box and its projection onto the screen.
constexpr float kBoxHalf = 5000.0f;
constexpr float kBoxDepth = 2000.0f;
constexpr float kLens = 75.0f;
constexpr float kCentreX = 400.0f;
constexpr float kCentreY = 300.0f;

// Streak stars lie 1 (near) to 16 (far) deep.
constexpr float kNearest = 1.0f;
constexpr float kFarthest = 16.0f;

// A screen position for the 16-bit coordinates of SysBlitRotoZoom: false
// when it would not fit (it would wrap round onto the screen).
bool ToBlitCoordinate(float v, int16_t& out)
{
    // The negated test also rejects not-a-number, and the end values themselves are excluded;
    // -40000 returns false.
    if (!(v > static_cast<float>(INT16_MIN) && v < static_cast<float>(INT16_MAX))) {
        return false;
    }
    out = static_cast<int16_t>(v);
    return true;
}

// A point's colour channel: truncated, above 255 becomes 255, below 0 becomes 1.
int PointChannel(float v)
{
    const int c = TruncToInt(v);
    return c > 255 ? 255 : (c < 0 ? 1 : c);
}

void DrawPoint(int x, int y, int r, int g, int b)
{
    SysDrawPoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(r) / 255.0f,
                 static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f);
}

// One coordinate of the box moved back inside by a whole box width when it
// left it.
float WrapInBox(float v)
{
    // A star 50 past the edge, at 5050, comes back at -4950.
    if (v > kBoxHalf) {
        return v - 2.0f * kBoxHalf;
    }
    if (v < -kBoxHalf) {
        return v + 2.0f * kBoxHalf;
    }
    return v;
}

bool InsideClip(int x, int y)
{
    // The comparisons are strict, so a point lying exactly on the clip edge counts as outside.
    return x > g_clipRect.left && x < g_clipRect.right && y > g_clipRect.top && y < g_clipRect.bottom;
}

}  // namespace

int StarCountInUse()
{
    const float count = g_settings.starCount;
    // The negated test turns a negative or not-a-number setting into 0; counts above kStarSlots
    // are capped, and fractions are cut.
    if (!(count > 0.0f)) {
        return 0;
    }
    return count >= static_cast<float>(kStarSlots) ? kStarSlots : static_cast<int>(count);
}

void ScatterStars()
{
    for (int i = 0; i < kStarSlots; ++i) {
        StreakStar& s = g_streakStars[static_cast<size_t>(i)];
        // Streak stars can start up to 550 above the top of the screen, so they fall into view
        // over time.
        s.y = RandFloat(-550.0f, kScreenH);
        s.x = RandFloat(0.0f, kScreenW);
        s.depth = RandFloat(kNearest, kFarthest);
        const size_t k = static_cast<size_t>(i);
        g_starZ[k] = RandFloat(0.0f, kBoxDepth);
        g_starX[k] = RandFloat(-kBoxHalf, kBoxHalf);
        g_starY[k] = RandFloat(-kBoxHalf, kBoxHalf);
        // Mostly small stars, a few large ones; the largest take the other sprites.
        const int r = RandInt(0, 100);
        if (r < 50) {
            g_starSizes[k] = RandFloat(1.0f, 8.0f);
        } else if (r < 70) {
            g_starSizes[k] = RandFloat(8.0f, 12.0f);
        } else if (r < 90) {
            g_starSizes[k] = RandFloat(12.0f, 16.0f);
        } else if (r < 98) {
            g_starSizes[k] = RandFloat(16.0f, 60.0f);
        } else {
            g_starSizes[k] = RandFloat(60.0f, 100.0f);
        }
        if (r < 98) {
            g_starSprites[k] = g_texStar1;
        } else {
            // RandInt(0, 2) gives 0 or 1, so the two large sprites are chosen evenly.
            g_starSprites[k] = RandInt(0, 2) == 0 ? g_texStar2 : g_texStar3;
        }
    }
}

void DrawStreakStars()
{
    const int count = StarCountInUse();
    const float speed = CurrentStarFallSpeed();
    const bool malfunction = g_gameState == GS_WARP_MALFUNCTION;
    const bool paused = g_gameState == GS_PAUSED;
    // The faster the flight, the redder the streaks; at 30 or less they stay
    // white (a malfunction stands at 0).
    const float g = speed <= 30.0f ? 1.0f : std::min(1.0f, 30.0f / speed);
    SysTexture* streak = g_texFlareStreak;
    SysTexture* star = g_texStar2;
    SysBeginAdditiveRun();
    for (int i = 0; i < count; ++i) {
        StreakStar& s = g_streakStars[static_cast<size_t>(i)];
        float angle = 0.0f;
        if (malfunction) {
            // A flickering, tumbling field: one star in twenty is left out
            // this frame, neither drawn nor moved.
            const bool skipped = RandInt(0, 100) > 94;
            // The angle is drawn even for a skipped star, so each star takes two draws this frame
            // either way.
            angle = RandFloat(0.0f, 360.0f);
            if (skipped) {
                continue;
            }
        }
        const float z = s.depth;
        // Smaller depth means faster, larger and brighter: depth 1 at speed 30 gives v of about
        // 5.06, zoom 0.165 and alpha 1. Only stars nearer than depth 4 get a zoom above 0.084 and
        // so a streak.
        float v = speed / 8.3f * (1.4f / z);
        const float zoom = 0.09f / (z / 1.2f) + 0.057f;
        const float alpha = std::min(1.0f, 1.0f / z + 0.177f);
        if (v > 1.0f && zoom > 0.084f && streak) {
            // With m = speed / 4, the streak is m wide and runs from 8m above the star to 3m below
            // it, so it lengthens as speed grows.
            const float m = speed * 0.25f;
            const float w = SysTextureWidth(streak), h = SysTextureHeight(streak);
            SysSetTextureColour(streak, 1.0f, g, g, 1.0f);
            SysDrawRegion(streak, 0.0f, 0.0f, w, h, s.x - m / 2.0f + w / 2.0f, s.y - 8.0f * m + h / 2.0f,
                          s.x + m / 2.0f + w / 2.0f, s.y + 3.0f * m + h / 2.0f, 1.0f, angle + 180.0f, false, false,
                          0.0f, 0.0f);
        }
        float red = 1.0f, green = 1.0f, blue = 1.0f, tintAlpha = 1.0f;
        if (malfunction) {
            red = 0.5f + RandFloat(0.0f, 0.5f);
            green = 0.0f;
            blue = 0.2f + RandFloat(0.0f, 0.4f);
            // Deeper stars fade during a malfunction; depth 8 gives a tint alpha of 0.5.
            tintAlpha = 1.0f - z / kFarthest;
        } else {
            green = blue = std::min(1.0f, g + 0.5f);
        }
        int16_t x = 0, y = 0;
        if (star && ToBlitCoordinate(s.x, x) && ToBlitCoordinate(s.y, y)) {
            SysSetTextureColour(star, red, green, blue, tintAlpha);
            SysBlitRotoZoom(star, 0.0f, 0.0f, SysTextureWidth(star), SysTextureHeight(star), x, y, angle, zoom, alpha,
                            false, false, 0.0f, 0.0f);
        }

        if (malfunction) {
            // During a malfunction the stars recede by 0.058 depth a frame and restart at depth
            // 0.1 once past 16. Their fall then comes from depth alone, and they move by v here
            // and again below when the game is not paused.
            s.depth += 0.058f;
            if (s.depth > kFarthest) {
                s.y = RandFloat(-150.0f, kScreenH);
                s.x = RandFloat(0.0f, kScreenW);
                s.depth = 0.1f;
            }
            v = (1.4f / s.depth) * 0.83f;
            s.y += v;
        }
        if (!paused) {
            s.y += v;
        }
        // A star more than 40 below the bottom re-enters at -50 with a new column and a new depth.
        if (s.y > kScreenH + 40.0f) {
            s.y = -50.0f;
            s.x = RandFloat(0.0f, kScreenW);
            s.depth = RandFloat(kNearest, kFarthest);
        }
    }
    SysEndAdditiveRun();
}

void ProjectStarfield(int count, float speed, int colourStyle)
{
    count = std::clamp(count, 0, kStarSlots);
    // The faster the flight, the fewer stars; a negative speed (the title's
    // axes turn the fall backwards) draws no more than there are.
    const float share = (1.0f - speed / 300.0f) * static_cast<float>(count);
    const int drawn = !(share > 0.0f) ? 0 : (share >= static_cast<float>(count) ? count : static_cast<int>(share));
    for (int i = 0; i < drawn; ++i) {
        const size_t k = static_cast<size_t>(i);
        // A depth of exactly 0 is read as 0.1 so the division stays finite; a star at x 1000 and
        // depth 750 projects to 1000 x 75 / 750 + 400 = 500.
        const float z = g_starZ[k] == 0.0f ? 0.1f : g_starZ[k];
        const int sx = TruncToInt(g_starX[k] * kLens / z + kCentreX);
        const int sy = TruncToInt(g_starY[k] * kLens / z + kCentreY);
        if (!InsideClip(sx, sy)) {
            continue;
        }
        const float d = z / 10.0f;  // the deeper, the darker
        // Below speed 8 the stars are plain dots, near white with style 1 and bluish otherwise;
        // the callers pass g_windowedAtStart as the style.
        if (speed < 8.0f) {
            if (colourStyle == 1) {
                SysDrawPoint(static_cast<float>(sx), static_cast<float>(sy), (255.0f - d) / 255.0f,
                             (255.0f - d) / 255.0f, std::min(510.0f - 2.0f * d, 255.0f) / 255.0f, 1.0f);
            } else {
                SysDrawPoint(static_cast<float>(sx), static_cast<float>(sy), (255.0f - d) / 2.0f / 255.0f,
                             (255.0f - d) / 2.0f / 255.0f, (255.0f - d) / 255.0f, 1.0f);
            }
            continue;
        }
        // In flight: reddened by the speed, with a trail that fades upwards.
        const float h = (255.0f - d) / 2.0f;
        int r = PointChannel(h + speed);
        int g = PointChannel(h + speed / 6.0f);
        int b = PointChannel(255.0f - d - speed);
        DrawPoint(sx, sy, r, g, b);
        // Speed 60 gives a trail of 12 points, each 2 px higher and 2 darker per channel, which
        // stops early at black, at y 0 or at the clip edge.
        const int trail = TruncToInt(speed / 5.0f);
        int y = sy;
        for (int step = 0; step < trail; ++step) {
            r = std::max(0, r - 2);
            g = std::max(0, g - 2);
            b = std::max(0, b - 2);
            y -= 2;
            if ((r <= 0 && g <= 0 && b <= 0) || y <= 0 || !InsideClip(sx, y)) {
                break;
            }
            DrawPoint(sx, y, r, g, b);
        }
    }
}

void DrawStarfieldAtShipSpeed() { ProjectStarfield(StarCountInUse(), CurrentStarFallSpeed(), g_windowedAtStart); }

void DrawStarfieldStill() { ProjectStarfield(StarCountInUse(), 0.0f, g_windowedAtStart); }

void DrawStarfieldTextured()
{
    const int count = StarCountInUse();
    SysBeginAdditiveRun();
    for (int i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Here a depth of 0 is read as 1, not the 0.1 the dot projection uses.
        const float z = g_starZ[k] == 0.0f ? 1.0f : g_starZ[k];
        const float size = g_starSizes[k];
        // The scale shrinks toward the back of the box: size 50 at depth 1000 gives trunc(25) / 25
        // = 1, and any scale of 0.05 or less is skipped.
        const float scale = static_cast<float>(TruncToInt(size - z * size / kBoxDepth)) / 25.0f;
        SysTexture* sprite = g_starSprites[k];
        if (scale <= 0.05f || !sprite) {
            continue;
        }
        // A star whose picture would lie wholly off the screen is left out
        // before its position is cut to 16 bits, where it would wrap round
        // onto the screen as a phantom star.
        const float x = g_starX[k] * kLens / z + kCentreX;
        const float y = g_starY[k] * kLens / z + kCentreY;
        const float w = SysTextureWidth(sprite), h = SysTextureHeight(sprite);
        // These bounds treat x, y as the corner of a w x h box with the picture zoomed about that
        // box's centre.
        const float left = x + w / 2.0f - w * scale / 2.0f;
        const float top = y + h / 2.0f - h * scale / 2.0f;
        if (!(left + w * scale >= 0.0f && left <= kScreenW && top + h * scale >= 0.0f && top <= kScreenH)) {
            continue;
        }
        int16_t bx = 0, by = 0;
        if (!ToBlitCoordinate(x, bx) || !ToBlitCoordinate(y, by)) {
            continue;
        }
        // The fade runs from 155/255 at depth 0 down to 0 at depth 2000.
        const float fade = static_cast<float>(155 - TruncToInt(z * 155.0f / kBoxDepth)) / 255.0f;
        SysSetTextureColour(sprite, 0.5f, 0.75f, 1.0f, fade);
        SysBlitRotoZoom(sprite, 0.0f, 0.0f, w, h, bx, by, 0.0f, scale, 1.0f, false, false, 0.0f, 0.0f);
    }
    SysEndAdditiveRun();
}

void UpdateStarfield3D()
{
    // The three speeds are read from StarSpeedsOf(0), used for this frame's moves, and then
    // replaced from the axes at the end.
    const StarSpeeds& p0 = StarSpeedsOf(0);
    const float dx = *p0.driftX, dy = *p0.fallSpeed, dz = *p0.depthSpeed;
    const int count = StarCountInUse();
    for (int i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(i);
        g_starZ[k] += dz;
        g_starX[k] += dx;
        g_starY[k] += dy;
        // Depth wraps from front to back, so past 2000 goes to 0 and below 0 goes to 2000, while x
        // and y move by a whole box width.
        if (g_starZ[k] > kBoxDepth) {
            g_starZ[k] = 0.0f;
        } else if (g_starZ[k] < 0.0f) {
            g_starZ[k] = kBoxDepth;
        }
        g_starX[k] = WrapInBox(g_starX[k]);
        g_starY[k] = WrapInBox(g_starY[k]);
    }
    // Each axis turns by its spin, and the sine of its whole-degree angle becomes the next drift,
    // fall or depth speed, which keeps each of the three speeds in -1..1.
    for (StarfieldAxis& axis : g_starfieldAxes) {
        axis.angle += axis.spin;
        if (axis.angle < 0.0f) {
            axis.angle += 360.0f;
        }
        if (axis.angle >= 360.0f) {
            // An axis that passes 360 drops back by 360 and takes a new spin in -0.2..0.2 degrees
            // per update; one that passes below 0 keeps its spin.
            axis.angle -= 360.0f;
            axis.spin = RandFloat(-5.0f, 5.0f) / 25.0f;  // each turn takes a new spin
        }
    }
    *p0.driftX = SinOfWholeDegree(g_starfieldAxes[0].angle);
    *p0.fallSpeed = SinOfWholeDegree(g_starfieldAxes[1].angle);
    *p0.depthSpeed = SinOfWholeDegree(g_starfieldAxes[2].angle);
}

void ResetStarfield()
{
    const StarSpeeds& p0 = StarSpeedsOf(0);
    float* const speeds[kStarfieldAxes] = {p0.driftX, p0.fallSpeed, p0.depthSpeed};
    for (float* speed : speeds) {
        *speed = RandFloat(1.0f, 8.0f);
    }
    for (int i = 0; i < kStarfieldAxes; ++i) {
        StarfieldAxis& axis = g_starfieldAxes[static_cast<size_t>(i)];
        axis.angle = RandFloat(0.0f, 360.0f);
        axis.spin = RandFloat(-5.0f, 5.0f) / 25.0f;
        *speeds[i] = SinOfWholeDegree(axis.angle);
    }
    ChooseStarRoutine(STARS_MENU);
}

void ChooseStarRoutine(StarScene scene)
{
    // In points mode every scene uses the dot projection. Otherwise play uses the streaks and the
    // other scenes use the textured 3-D stars, and any scene other than play or a settings change
    // gets the menu choice.
    const bool points = g_settings.starsAsPoints != 0;
    switch (scene) {
        case STARS_PLAY:
            g_drawStarsFn = points ? DrawStarfieldAtShipSpeed : DrawStreakStars;
            return;
        case STARS_SETTING_CHANGED:
            g_drawStarsFn = points ? DrawStarfieldAtShipSpeed : DrawStarfieldTextured;
            return;
        case STARS_MENU:
            break;
    }
    g_drawStarsFn = points ? DrawStarfieldStill : DrawStarfieldTextured;
}
