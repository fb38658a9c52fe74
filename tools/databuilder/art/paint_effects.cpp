// Flares, star sprites, explosions, smoke, shock rings, rays and the skull.
// Nearly all of these are drawn additively and tinted by the game, so they
// are white or grey light on alpha 0, soft and round, reaching zero at the edge.
#include <cstdio>

#include "art/catalogue.h"

namespace databuilder {

using namespace art;

namespace {

// Light field: intensity (0..1+) at a point given in units of the half-size
// (centre 0,0; edge of the square at 1), its radius and angle in degrees.
using Field = std::function<float(Vec p, float r, float deg)>;

// White light with alpha = intensity; forced to zero near the square's edge
// so that no hard border shows when the game scales it up.
Canvas LightSprite(int w, int h, const Field& f, Col colour = Hex(0xffffff), int ss = 2)
{
    // Every call in this file leaves colour white and ss at 2; ss is passed unchanged to the
    // Canvas constructor.
    Canvas c(w, h, ss);
    float hx = w * 0.5f, hy = h * 0.5f;
    PaintAll(
        c,
        [&](Vec p) {
            // Each axis is divided by its own half-size, so on a non-square sprite the field is
            // stretched: for 128 x 16, p.x = 1 is 64 pixels from the centre but p.y = 1 is only 8.
            // Example: pixel x 96 on a 128-wide sprite gives (96 - 64) / 64 = 0.5.
            Vec q = {(p.x - hx) / hx, (p.y - hy) / hy};
            float r = Len(q);
            // atan2 gives -180..180 degrees, so Rays sees negative angles on one half of the
            // sprite; taking the absolute cosine there keeps the spikes symmetric.
            float deg = std::atan2(q.y, q.x) * 180 / kPi;
            float i = f(q, r, deg);
            // Round fall-off to zero well inside the square, so no box edge shows.
            float edge = 1 - Smooth(0.7f, 1.0f, r);
            // The radial term alone would leave the sides of a wide or tall sprite lit where r is
            // still under 1, so a second fade on the larger of |x| and |y| also zeroes the
            // straight sides.
            edge *= 1 - Smooth(0.9f, 1.0f, std::max(std::fabs(q.x), std::fabs(q.y)));
            // Fields may exceed 1 (Soft centres reach 1 + core), so clamping after the fade
            // saturates the middle rather than wrapping or overflowing alpha.
            i = Clamp01(i * edge);
            return WithAlpha(colour, i);
        },
        Mode::Replace);
    return c;
}

// Falls to 1/e at r = width. Example: Gauss(0.3, 0.3) = exp(-1) ≈ 0.37, and Gauss(0.6, 0.3) =
// exp(-4) ≈ 0.018.
float Gauss(float r, float width) { return std::exp(-(r * r) / (width * width)); }

// Rays: n spikes, sharpness k.
float Rays(float deg, int n, float k, float phase = 0)
{
    // Halving n inside the cosine and taking its absolute value gives exactly n peaks per turn, at
    // (360 / n) * m - phase degrees. Example: n = 4, k = 60, deg = 10 gives |cos 20°| ≈ 0.94,
    // raised to 60 ≈ 0.024, while deg = 0 gives 1 and deg = 45 gives 0.
    float a = std::cos((deg + phase) * kPi / 180 * n * 0.5f);
    return std::pow(std::fabs(a), k);
}

// Pairs a square side in pixels with the light field that LightSprite will paint at that size.
struct FlareSpec {
    int size;
    Field f;
};

Field Soft(float width, float core)
{
    // A broad glow plus a core four times narrower; the centre value is 1 + core, e.g. 1.4 for
    // Soft(0.4, 0.4), which LightSprite clamps to 1.
    return [=](Vec, float r, float) { return Gauss(r, width) + core * Gauss(r, width * 0.25f); };
}

// The 33 flares, by number (1..34 without 22).
FlareSpec FlareNumber(int n)
{
    // Sizes are 32, 64 or 128 square. There is no case 22, so 22 and any number outside 1..34 fall
    // through to the default and return the case-34 sprite.
    switch (n) {
        case 1:  // plain soft glow
            return {128, Soft(0.4f, 0.4f)};
        case 2:  // four-point star
            return {128, [](Vec, float r, float deg) {
                        return Gauss(r, 0.3f) * 0.9f + Gauss(r, 0.08f) + Rays(deg, 4, 60) * Gauss(r, 0.75f) * 0.9f;
                    }};
        case 3:  // halo ring with a core
            return {128, [](Vec, float r, float) {
                        return Gauss(r - 0.55f, 0.12f) * 0.7f + Gauss(r, 0.2f) * 0.8f + Gauss(r, 0.5f) * 0.25f;
                    }};
        case 4:  // blast: hot core, broad rays
            return {128, [](Vec, float r, float deg) {
                        float rays = Rays(deg, 8, 6) * 0.5f + Rays(deg, 12, 18, 7) * 0.35f;
                        return Gauss(r, 0.35f) * 1.1f + rays * Gauss(r, 0.6f) + Gauss(r, 0.1f);
                    }};
        case 5:  // particle: tight bright ball
            return {64, [](Vec, float r, float) { return Gauss(r, 0.28f) * 1.2f + Gauss(r, 0.55f) * 0.3f; }};
        case 6:  // six-point star
            return {128, [](Vec, float r, float deg) {
                        return Gauss(r, 0.22f) + Rays(deg, 6, 40) * Gauss(r, 0.7f) * 0.8f + Gauss(r, 0.5f) * 0.2f;
                    }};
        case 7:  // soft ball with a white core
            return {64, [](Vec, float r, float) { return Gauss(r, 0.45f) * 0.8f + Gauss(r, 0.12f) * 0.9f; }};
        case 8:  // wide sweep glow
            return {128, [](Vec, float r, float) { return Gauss(r, 0.45f) * 0.9f + Gauss(r, 0.2f) * 0.3f; }};
        case 9:  // horizontal lens streak
            return {128, [](Vec p, float r, float) {
                        return Gauss(r, 0.25f) * 0.8f + Gauss(p.y, 0.05f) * Gauss(p.x, 0.85f) * 0.9f + Gauss(r, 0.07f);
                    }};
        case 10:  // sparkle: sharp cross and a small diagonal cross
            return {64, [](Vec, float r, float deg) {
                        return Gauss(r, 0.16f) * 1.2f + Rays(deg, 4, 120) * Gauss(r, 0.85f) +
                               Rays(deg, 4, 120, 45) * Gauss(r, 0.4f) * 0.6f + Gauss(r, 0.45f) * 0.2f;
                    }};
        case 11:  // lens flare: core, ring and a faint outer ring
            return {128, [](Vec p, float r, float deg) {
                        return Gauss(r, 0.18f) * 1.1f + Gauss(r - 0.42f, 0.05f) * 0.45f +
                               Gauss(r - 0.75f, 0.08f) * 0.2f + Rays(deg, 4, 80, 45) * Gauss(r, 0.8f) * 0.5f +
                               Gauss(p.y, 0.03f) * Gauss(p.x, 0.9f) * 0.5f;
                    }};
        case 12:  // exhaust glow, player one: teardrop down
        case 26:  // exhaust glow, player two
            // The lambda captures n so one shared shape can pick a width: 0.38 for 12, 0.32 for
            // 26.
            return {64, [n](Vec p, float, float) {
                        // Negative y is stretched by 1.6 and positive y shrunk by 0.7, so the glow
                        // reaches farther on the positive-y side than on the negative.
                        float y = p.y < 0 ? p.y * 1.6f : p.y * 0.7f;
                        float w = n == 12 ? 0.38f : 0.32f;
                        // Elliptical distance with x scaled by w and y by 0.6 (0.36 = 0.6
                        // squared). Example for n = 12: p = (0.38, 0) gives rr = 1, so the outer
                        // term is 0.9 * exp(-1 / 0.81) ≈ 0.26.
                        float rr = std::sqrt(p.x * p.x / (w * w) + y * y / 0.36f);
                        return Gauss(rr, 0.9f) * 0.9f + Gauss(Len(p), 0.14f) * 0.8f;
                    }};
        case 13:  // eight thin rays
            return {128, [](Vec, float r, float deg) {
                        return Gauss(r, 0.15f) + Rays(deg, 8, 90) * Gauss(r, 0.8f) * 0.8f + Gauss(r, 0.4f) * 0.25f;
                    }};
        case 14:  // plasma ball: mottled
            return {64, [](Vec p, float r, float) {
                        // This local n shadows the flare number; the lambda captures nothing, so
                        // it holds only the noise value.
                        float n = Fbm(p.x * 3 + 10, p.y * 3 + 10, 1414, 4);
                        return Gauss(r, 0.5f) * (0.5f + 0.9f * n) + Gauss(r, 0.15f) * 0.5f;
                    }};
        case 15:  // bright ring
            return {128, [](Vec, float r, float) {
                        return Gauss(r - 0.45f, 0.09f) * 0.9f + Gauss(r, 0.12f) * 0.6f + Gauss(r, 0.6f) * 0.15f;
                    }};
        case 16:  // big warm glow (ending, promotion)
            return {128, [](Vec, float r, float deg) {
                        return Gauss(r, 0.55f) * 0.8f + Gauss(r, 0.15f) * 0.8f +
                               Rays(deg, 16, 10, 3) * Gauss(r, 0.7f) * 0.25f;
                    }};
        case 17:  // shard burst
            return {64, [](Vec, float r, float deg) {
                        // Multiplying a 5-spike and a 3-spike pattern with different phases keeps
                        // light only where both are bright, so the spikes come out uneven in
                        // length and spacing.
                        float spikes = Rays(deg, 5, 8, 11) * Rays(deg, 3, 2, 40);
                        return Gauss(r, 0.22f) + spikes * Gauss(r, 0.75f) * 0.9f;
                    }};
        case 18:  // soft square-ish diamond
            return {64, [](Vec p, float r, float) {
                        float d = std::fabs(p.x) + std::fabs(p.y);
                        return Gauss(d, 0.55f) * 0.8f + Gauss(r, 0.12f) * 0.8f;
                    }};
        case 19:  // smoke puff (rocket smoke)
            return {64, [](Vec p, float r, float) {
                        float n = Fbm(p.x * 2.5f + 3, p.y * 2.5f + 7, 1919, 5);
                        return Gauss(r, 0.6f) * (0.25f + 0.75f * n) * 0.8f;
                    }};
        case 20:  // flickering fire blob
            return {64, [](Vec p, float r, float) {
                        // The noise is sampled in rotated coordinates while the Gaussian envelope
                        // still uses the unrotated radius.
                        Vec q = Rot(p, 33);
                        float n = Ridged(q.x * 2.3f + 5.5f, q.y * 2.3f + 9.3f, 2020, 4);
                        return Gauss(r, 0.45f) * (0.4f + 0.9f * n) + Gauss(r, 0.12f) * 0.6f;
                    }};
        case 21:  // thin ring
            return {128, [](Vec, float r, float) { return Gauss(r - 0.6f, 0.05f) * 0.8f + Gauss(r, 0.08f) * 0.7f; }};
        case 23:  // crossed streaks
            return {128, [](Vec p, float r, float) {
                        return Gauss(p.y, 0.04f) * Gauss(p.x, 0.8f) + Gauss(p.x, 0.04f) * Gauss(p.y, 0.8f) +
                               Gauss(r, 0.2f);
                    }};
        case 24:  // rising warp flare: vertical flame
            return {64, [](Vec p, float, float) {
                        float y = p.y + 0.1f;
                        // Shifting y by 0.1 moves the flame body, and the width grows from 0.22 at
                        // y ≤ 0 to 0.32 at y ≥ 1, because Clamp01 bounds the extra term.
                        return Gauss(p.x, 0.22f + 0.1f * Clamp01(y)) * Gauss(y, 0.6f) + Gauss(Len(p), 0.15f) * 0.7f;
                    }};
        case 25:  // spiky nova
            return {128, [](Vec, float r, float deg) {
                        float s = 0;
                        // Three overlapping ray sets with 6, 10 and 14 spikes at phases 0, 17 and
                        // 34 degrees, each weighted 0.45.
                        for (int i = 0; i < 3; ++i) s += Rays(deg, 6 + i * 4, 30, float(i * 17)) * 0.45f;
                        return Gauss(r, 0.18f) + s * Gauss(r, 0.65f);
                    }};
        case 27:  // missile trail: small soft dot
            return {32, [](Vec, float r, float) { return Gauss(r, 0.45f) * 0.9f + Gauss(r, 0.15f) * 0.5f; }};
        case 28:  // double ring
            return {128, [](Vec, float r, float) {
                        return Gauss(r - 0.35f, 0.05f) * 0.8f + Gauss(r - 0.62f, 0.06f) * 0.5f + Gauss(r, 0.1f) * 0.8f;
                    }};
        case 29:  // comet: bright head with a tail down
            return {64, [](Vec p, float, float) {
                        // The tail exists only for positive y; it widens as 0.12 + 0.12y and fades
                        // linearly to zero at y = 1.
                        float tail = p.y > 0 ? Gauss(p.x, 0.12f + p.y * 0.12f) * (1 - p.y) : 0;
                        return Gauss(Len(p), 0.2f) * 1.1f + tail * 0.7f;
                    }};
        case 30:  // starburst with a soft glow
            return {128, [](Vec, float r, float deg) {
                        return Gauss(r, 0.4f) * 0.5f + Rays(deg, 10, 12) * Gauss(r, 0.7f) * 0.6f + Gauss(r, 0.1f);
                    }};
        case 31:  // electric: veined
            return {64, [](Vec p, float r, float) {
                        float v = Ridged(p.x * 2.5f + 1, p.y * 2.5f + 2, 3131, 4);
                        // Cubing the ridged noise keeps only its strongest veins: 0.5 becomes
                        // 0.125 while 1 stays 1.
                        return Gauss(r, 0.5f) * std::pow(v, 3.0f) * 1.5f + Gauss(r, 0.12f) * 0.8f;
                    }};
        case 32:  // fat glow
            return {64, [](Vec, float r, float) { return Gauss(r, 0.6f) * 0.7f + Gauss(r, 0.3f) * 0.5f; }};
        case 33:  // hexagonal sparkle
            return {64, [](Vec, float r, float deg) {
                        return Gauss(r, 0.14f) * 1.1f + Rays(deg, 6, 70, 30) * Gauss(r, 0.8f) * 0.8f;
                    }};
        case 34:  // twinkle with a ring
        default:
            return {128, [](Vec, float r, float deg) {
                        return Gauss(r, 0.14f) + Rays(deg, 4, 50) * Gauss(r, 0.6f) * 0.6f +
                               Gauss(r - 0.3f, 0.04f) * 0.4f;
                    }};
    }
}

// Explosion strip: 34 kinds x 14 frames of 45 x 45.
Canvas PaintExplo()
{
    // 630 = 14 frames x 45 pixels across and 1530 = 34 kinds x 45 pixels down, so kind k is row k
    // and frame f is column f.
    Canvas c(630, 1530, 1);
    // One base colour per kind, indexed by the row k.
    const uint32_t hot[34] = {0xffa030, 0x60c0ff, 0x80ff60, 0xff60ff, 0xffe060, 0xff5020, 0x40ffe0, 0xc080ff, 0xffffff,
                              0xff8060, 0xa0ff40, 0x4080ff, 0xffc040, 0xff40a0, 0x60ffa0, 0xe0e0ff, 0xff7000, 0x30d0ff,
                              0xffff80, 0xff3060, 0x90ff90, 0x9060ff, 0xffb080, 0x40c0a0, 0xff9040, 0x70a0ff, 0xd0ff60,
                              0xff60c0, 0xfff0c0, 0x60e0ff, 0xffd0a0, 0xb0b0ff, 0xff8020, 0x80ffff};
    for (int k = 0; k < 34; ++k) {
        Col h = Hex(hot[k]);
        for (int f = 0; f < 14; ++f) {
            // t runs from 0 on the first frame to 1 on the fourteenth.
            float t = f / 13.0f;
            float x0 = 45.0f * f, y0 = 45.0f * k;
            // The seed depends only on the kind, so all frames of one row share a noise field,
            // which drifts through the t offsets in the Fbm call below.
            uint32_t seed = uint32_t(k * 131 + 7);
            // The square root makes the blast grow quickly at first: radius is 11 at t = 0, 19 at
            // t = 0.25 and 27 at t = 1.
            float radius = 11 + 16 * std::sqrt(t);
            PaintRect(
                c, int(x0), int(y0), int(x0) + 45, int(y0) + 45,
                [&](Vec p) {
                    // 22.5 is half the 45-pixel cell, so q is measured from the cell centre.
                    Vec q = {p.x - x0 - 22.5f, p.y - y0 - 22.5f};
                    float r = Len(q);
                    float n = Fbm(q.x / 9 + t * 1.5f, q.y / 9 - t, seed, 4);
                    // The noise varies the reach of the shell between 0.75 and 0.75 + 0.5n times
                    // the radius, giving a ragged outline.
                    float shell = Clamp01(1 - r / (radius * (0.75f + 0.5f * n)));
                    // The (1 - t) factor removes the white core entirely by the last frame.
                    float core = Gauss(r / radius, 0.45f) * (1 - t) * 1.4f;
                    // The fire term weakens from 1.2 to 0.2 times its strength over the strip and
                    // brightens where the noise is high.
                    float fire = std::pow(shell, 0.6f) * (1.2f - t) * (0.7f + n);
                    // Fades to zero by 22.4 pixels from the centre, just inside the 22.5
                    // half-cell, so no frame spills into its neighbours.
                    float edge = 1 - Smooth(19, 22.4f, std::max(std::fabs(q.x), std::fabs(q.y)));
                    float i = Clamp01((fire + core) * edge);
                    // Hot white inside, the kind's colour outside, dark red as it dies.
                    Col col = Lerp(h, Hex(0xffffff), Clamp01(core * 1.2f));
                    // Later frames blend toward a mix 60% of the way from the kind's colour to
                    // dark red, scaled by t and lowered where the core is bright. Example: on the
                    // last frame (t = 1, core 0) the colour is fully that 60% mix.
                    col = Lerp(col, Lerp(h, Hex(0x601000), 0.6f), t * (1 - core));
                    return WithAlpha(col, i);
                },
                Mode::Replace);
        }
    }
    return c;
}

// Smoke puff: 13 frames of 32 x 32, five a row.
Canvas PaintExplSmall()
{
    // 160 x 96 holds 5 x 3 cells of 32, but only 13 frames are painted, so the last two cells of
    // the bottom row stay untouched.
    Canvas c(160, 96, 1);
    for (int f = 0; f < 13; ++f) {
        float t = f / 12.0f;
        // Frames fill row by row. Example: f = 12 lands at column 2, row 2, i.e. x0 = 64, y0 = 64.
        float x0 = 32.0f * (f % 5), y0 = 32.0f * (f / 5);
        PaintRect(
            c, int(x0), int(y0), int(x0) + 32, int(y0) + 32,
            [&](Vec p) {
                Vec q = {p.x - x0 - 16, p.y - y0 - 16};
                // Dividing by 6 + 9t makes the puff spread from a scale of 6 pixels on the first
                // frame to 15 on the last.
                float r = Len(q) / (6 + 9 * t);
                float n = Fbm(q.x / 6 + t * 2, q.y / 6 - t * 3, 777, 4);
                // The last factor dims the puff to 15% of its strength by the final frame.
                float i = Gauss(r, 0.9f) * (0.35f + 0.65f * n) * (1 - t * 0.85f);
                i *= 1 - Smooth(13.5f, 15.8f, std::max(std::fabs(q.x), std::fabs(q.y)));
                // Grey between 0.75 and 1 following the noise, with blue multiplied by 1.02.
                float g = 0.75f + 0.25f * n;
                return WithAlpha(Rgb(g, g, g * 1.02f), Clamp01(i * 0.9f));
            },
            Mode::Replace);
    }
    return c;
}

Canvas PaintSkull()
{
    const int S = 128;
    // S is 128; the third argument is 3 here, against 2 for the LightSprite sprites.
    Canvas c(S, S, 3);
    Vec o = {64, 60};
    Sdf cranium = Ellipse({o.x, o.y - 8}, 40, 38);
    Sdf jaw = Box({o.x, o.y + 28}, {24, 16}, 8);
    // Blending the cranium ellipse and rounded jaw box with a smooth union of 8 keeps the join
    // between them free of a crease.
    Sdf head = SmoothUnion(cranium, jaw, 8);
    Sdf eyes = Union(Ellipse({o.x - 16, o.y + 2}, 11, 12), Ellipse({o.x + 16, o.y + 2}, 11, 12));
    Sdf nose = Polygon({{o.x, o.y + 12}, {o.x - 6, o.y + 24}, {o.x + 6, o.y + 24}});
    Sdf teeth;
    std::vector<Sdf> gaps;
    // Five thin boxes 8 pixels apart, centred on o.x, cut vertical gaps across the jaw.
    for (int i = -2; i <= 2; ++i) gaps.push_back(Box({o.x + i * 8.0f, o.y + 36}, {1.2f, 7}, 0));
    teeth = Union(gaps);
    // Eyes, nose and tooth gaps are subtracted in turn from the joined head, leaving holes in the
    // final shape.
    Sdf skull = Subtract(Subtract(Subtract(head, eyes), nose), teeth);
    // The additive glow is laid down before the bevelled fill, so the fill drawn over it leaves
    // the glow visible only around the outside and through the holes.
    GlowShape(c, skull, 20, Hex(0x909090, 0.55f), 2.0f, Mode::Add);
    Fill(c, skull, Bevel(skull, Solid(Hex(0xd8d8d8)), 6, 0.5f, 0.6f), Mode::Over);
    // Eyes burn.
    Glow(c, {o.x - 16, o.y + 2}, 13, Hex(0xffffff, 0.9f), 1.5f);
    // Painted last so the light sits over the eye holes cut from the skull.
    Glow(c, {o.x + 16, o.y + 2}, 13, Hex(0xffffff, 0.9f), 1.5f);
    return c;
}

Canvas PaintShield()
{
    return LightSprite(128, 128, [](Vec p, float r, float deg) {
        float rim = Gauss(r - 0.86f, 0.07f) * 1.1f;
        // The comparison is a bool that converts to 0 or 1, cutting the inner fill off past r =
        // 0.9.
        float inner = Smooth(0.2f, 0.86f, r) * 0.25f * (r < 0.9f);
        // Faint hexagonal cells across the bubble.
        float hx = p.x * 7, hy = p.y * 7 * 1.1547f;
        // The product of the two sines is near zero along the lines of a skewed grid, and the next
        // line turns those near-zero values into faint bright lines.
        float cell = std::fabs(std::sin(hx * kPi) * std::sin((hy + 0.5f * hx) * kPi * 0.5f));
        float hex = (1 - Smooth(0.0f, 0.15f, cell)) * 0.25f * (r < 0.86f) * Smooth(0.2f, 0.8f, r);
        // A small highlight centred at (-0.38, -0.42), off centre toward negative x and y.
        float glint = Gauss(Len(p - Vec{-0.38f, -0.42f}), 0.16f) * 0.8f;
        (void)deg;
        return rim + inner + hex + glint;
    });
}

Canvas PaintPauseRay()
{
    // A beam from the left edge (the centre of the rays) fanning out to the right.
    return LightSprite(256, 64, [](Vec p, float, float) {
        // Maps p.x from -1..1 to 0..1, so the beam starts at the left edge.
        float x = (p.x + 1) / 2;  // 0 at the origin
        // The beam's half-height grows from 0.1 at the origin to 0.9 at the right edge. Example:
        // at x = 0.5, half = 0.5, and p.y = 0.275 gives Gauss(0.55, 0.55) ≈ 0.37.
        float half = 0.1f + 0.8f * x;
        float across = Gauss(p.y / half, 0.55f);
        // Fades in over the first 12% of the length and out from 55% onwards.
        float along = Smooth(0.0f, 0.12f, x) * (1 - Smooth(0.55f, 1.0f, x));
        return across * along * 0.9f;
    });
}

}  // namespace

void AddEffectJobs(std::vector<Job>& jobs)
{
    // Builds 33 jobs, flare1 to flare34 without flare22.
    for (int n = 1; n <= 34; ++n) {
        if (n == 22) continue;
        char name[32];
        std::snprintf(name, sizeof name, "flare%d.tga", n);
        jobs.push_back(One(
            name,
            [n] {
                FlareSpec s = FlareNumber(n);
                return LightSprite(s.size, s.size, s.f);
            },
            false, true));
    }
    // The planet halo is drawn normally, tinted with the planet's colours: a
    // soft white ring of atmosphere round a transparent middle.
    jobs.push_back(One("flareplanet.tga", [] {
        return LightSprite(128, 128, [](Vec, float r, float) {
            // The Smooth factor suppresses the inner side of the wide ring, which is what leaves
            // the middle transparent.
            return Gauss(r - 0.62f, 0.16f) * 0.9f * Smooth(0.3f, 0.6f, r) + Gauss(r - 0.62f, 0.05f) * 0.4f;
        });
    }));
    jobs.push_back(One(
        "star_1.tga",
        [] {
            return LightSprite(64, 64, [](Vec p, float r, float) {
                // A bright dot with thin horizontal and vertical streaks reaching half the
                // sprite's half-size.
                return Gauss(r, 0.12f) * 1.2f + Gauss(r, 0.35f) * 0.35f + Gauss(p.y, 0.03f) * Gauss(p.x, 0.5f) * 0.4f +
                       Gauss(p.x, 0.03f) * Gauss(p.y, 0.5f) * 0.4f;
            });
        },
        false, true));
    jobs.push_back(One(
        "star_2.tga",
        [] {
            return LightSprite(64, 64, [](Vec, float r, float deg) {
                return Gauss(r, 0.1f) * 1.2f + Rays(deg, 4, 90) * Gauss(r, 0.85f) + Gauss(r, 0.3f) * 0.3f;
            });
        },
        false, true));
    jobs.push_back(One(
        "star_3.tga",
        [] {
            return LightSprite(64, 64, [](Vec, float r, float deg) {
                // Six soft spikes plus four very sharp ones (power 200) that reach almost to the
                // edge.
                return Gauss(r, 0.1f) * 1.2f + Rays(deg, 6, 70, 30) * Gauss(r, 0.75f) * 0.8f +
                       Rays(deg, 4, 200) * Gauss(r, 0.95f) * 0.6f + Gauss(r, 0.3f) * 0.3f;
            });
        },
        false, true));
    // Not used by the game, but part of the set: a sheet of four sparks.
    jobs.push_back(One(
        "sparks.tga",
        [] {
            Canvas c(128, 32, 2);
            for (int i = 0; i < 4; ++i) {
                // Four 32-pixel cells side by side; each spark's streak turns 45 degrees further
                // than the last, with a shorter cross streak at right angles.
                Vec ctr = {16.0f + 32 * i, 16};
                Glow(c, ctr, 14, Hex(0xffffff, 0.5f), 2.5f);
                Streak(c, ctr, 14, 1.5f, 45.0f * i, Hex(0xffffff, 0.9f));
                Streak(c, ctr, 10, 1.2f, 45.0f * i + 90, Hex(0xffffff, 0.7f));
            }
            return c;
        },
        false, true));
    // Named painting functions are passed directly in place of lambdas.
    jobs.push_back(One("explo.tga", PaintExplo, false, true));
    jobs.push_back(One("expl_small.tga", PaintExplSmall, false, true));
    jobs.push_back(One(
        "flare_2.tga",
        [] {
            return LightSprite(128, 128, [](Vec p, float r, float) {
                return Gauss(r, 0.3f) * 0.9f + Gauss(r, 0.08f) + Gauss(p.y, 0.04f) * Gauss(p.x, 0.9f) * 0.8f;
            });
        },
        false, true));
    jobs.push_back(One(
        "flare_atmos.tga",
        [] {
            return LightSprite(256, 256, [](Vec p, float r, float) {
                float n = Fbm(p.x * 3 + 4, p.y * 3 + 4, 4545, 4);
                // A noisy ring at half the radius over a soft centre glow.
                return Gauss(r - 0.5f, 0.22f) * (0.45f + 0.55f * n) + Gauss(r, 0.35f) * 0.35f;
            });
        },
        false, true));
    // Because the axes are normalised separately, this 128 x 16 sprite's vertical width is 0.35 x
    // 8 = 2.8 pixels against 0.7 x 64 = 44.8 pixels horizontally.
    jobs.push_back(One(
        "flare_line.tga",
        [] { return LightSprite(128, 16, [](Vec p, float, float) { return Gauss(p.y, 0.35f) * Gauss(p.x, 0.7f); }); },
        false, true));
    jobs.push_back(One(
        "flare_scoop.tga",
        [] { return LightSprite(32, 32, [](Vec, float r, float) { return Gauss(r, 0.4f) + Gauss(r, 0.12f) * 0.6f; }); },
        false, true));
    // Builds a field for a given core width; the two streak jobs below capture this factory and
    // differ only in size and core.
    auto streak = [](float core) {
        return [core](Vec p, float, float) {
            return Gauss(p.x, 0.3f) * Gauss(p.y, 0.6f) * 0.8f + Gauss(p.x, core) * Gauss(p.y, 0.45f) * 0.8f;
        };
    };
    jobs.push_back(One(
        "flare_streak.tga", [streak] { return LightSprite(32, 128, streak(0.08f)); }, false, true));
    jobs.push_back(One(
        "flare_streak_big.tga", [streak] { return LightSprite(64, 256, streak(0.1f)); }, false, true));
    jobs.push_back(One(
        "flare_streak_guard.tga",
        [] {
            return LightSprite(64, 256, [](Vec p, float, float) {
                // Fades the tips along y so the long bar ends softly rather than at the square
                // fade.
                float ends = 1 - Smooth(0.75f, 0.98f, std::fabs(p.y));
                return (Gauss(p.x, 0.35f) * 0.6f + Gauss(p.x, 0.08f) * 0.9f) * ends;
            });
        },
        false, true));
    jobs.push_back(One(
        "flare_laser.tga",
        [] {
            return LightSprite(64, 512, [](Vec p, float, float) {
                // Same shape as the guard streak, with a wider glow and the tip fade pushed closer
                // to the ends of the 512-pixel length.
                float ends = 1 - Smooth(0.8f, 0.99f, std::fabs(p.y));
                return (Gauss(p.x, 0.4f) * 0.55f + Gauss(p.x, 0.1f) * 0.9f) * ends;
            });
        },
        false, true));
    jobs.push_back(One(
        "flarebomb.tga",
        [] {
            return LightSprite(64, 64, [](Vec p, float r, float deg) {
                float n = Fbm(p.x * 3 + 8, p.y * 3 + 1, 8181, 4);
                // A noisy glow with seven soft rays at a 13-degree phase.
                return Gauss(r, 0.4f) * (0.5f + n) + Rays(deg, 7, 10, 13) * Gauss(r, 0.7f) * 0.4f;
            });
        },
        false, true));
    jobs.push_back(One(
        "flarebomb2.tga",
        [] {
            return LightSprite(128, 128, [](Vec, float r, float) {
                // A sharp ring at 0.78, with a softer glow inside it only, since the bool factor
                // drops to 0 beyond r = 0.78.
                return Gauss(r - 0.78f, 0.06f) + Gauss(r - 0.7f, 0.18f) * 0.35f * (r < 0.78f);
            });
        },
        false, true));
    jobs.push_back(One(
        "flarebomb3.tga",
        [] {
            return LightSprite(128, 128, [](Vec p, float r, float) {
                float n = Fbm(p.x * 4 + 2, p.y * 4 + 3, 3333, 3);
                // An outer and an inner ring, both brightened and dimmed by the same noise.
                return (Gauss(r - 0.8f, 0.1f) * 0.9f + Gauss(r - 0.55f, 0.05f) * 0.5f) * (0.6f + 0.6f * n);
            });
        },
        false, true));
    // The beam fans out from the left edge, and the 256 x 64 size stretches the field four times
    // wider than tall.
    jobs.push_back(One("pause4.tga", PaintPauseRay, false, true));
    jobs.push_back(One("skalle.tga", PaintSkull, false, true));
    jobs.push_back(One("shield_new.tga", PaintShield, false, true));
}

}  // namespace databuilder
