// Nebula backdrops, the side borders and the planets. Backdrops and borders
// scroll vertically in the game, so every one of them tiles top to bottom:
// their noise repeats with the picture's height and their stars wrap.
#include <cstdio>

#include "art/backdrops.h"
#include "art/catalogue.h"

namespace databuilder {

using namespace art;

// Every star's position, size, brightness and tint are drawn in turn from one Rng seeded with
// `seed`, so the draws for a star depend on how many stars came before it.
void PaintStarfield(Canvas& c, uint32_t seed, int count, float brightness, bool wrapY)
{
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        float x = rng.F(0, float(c.W())), y = rng.F(0, float(c.H()));
        float m = rng.F();
        // Three size classes from one draw m: below 0.85 gives small stars of 0.5 to 1.1, below
        // 0.98 medium ones of 1.1 to 2.0, and the rest large ones of 2.0 to 3.2; for example m =
        // 0.9 picks the medium range.
        float size = m < 0.85f ? rng.F(0.5f, 1.1f) : (m < 0.98f ? rng.F(1.1f, 2.0f) : rng.F(2.0f, 3.2f));
        float b = brightness * rng.F(0.35f, 1.0f);
        // White is blended up to 60% towards one of the two hues, which are chosen by a coin flip,
        // so most stars stay near white.
        Col tint = Lerp(Hex(0xffffff), rng.F() < 0.5f ? Hex(0xa0c0ff) : Hex(0xffe0b0), rng.F(0, 0.6f));
        // Each star is tried at its own place and one picture height below and above; with wrapY a
        // star near one edge also appears past the opposite edge, so its glow carries across the
        // seam when the picture tiles, and without wrapY only dy = 0 is drawn.
        for (float dy : {0.0f, float(c.H()), -float(c.H())}) {
            if (!wrapY && dy != 0) continue;
            Vec p = {x, y + dy};
            // Copies more than 8 pixels outside the picture are skipped; with H = 600 a star at y
            // = 5 keeps its copy at 605, whose glow reaches the bottom rows, but not the one at
            // -595.
            if (p.y < -8 || p.y > c.H() + 8) continue;
            Glow(c, p, size * 1.6f, WithAlpha(tint, b), 2.2f, Mode::Add);
            // Only the largest class (above 2.0) gets two crossed streaks, at 0 and 90 degrees,
            // four times the star's size long and at 60% of its brightness.
            if (size > 2.0f) {
                Streak(c, p, size * 4, 0.5f, 0, WithAlpha(tint, b * 0.6f), Mode::Add);
                Streak(c, p, size * 4, 0.5f, 90, WithAlpha(tint, b * 0.6f), Mode::Add);
            }
        }
    }
}

// Every pixel gets a colour computed from several noise fields; noise coordinates are measured in
// cells of a quarter of the picture height, and with wrapY the noise calls get a period matching
// that span, so the bottom edge meets the top when the picture scrolls.
Canvas PaintNebula(int w, int h, uint32_t seed, Col a, Col b, Col dust, float density, bool wrapY)
{
    Canvas c(w, h, 1);
    // For h = 600 a cell is 150 pixels, so y runs 0 to 4 in noise units; the filament noise takes
    // y * 1.5, spanning 0 to 6, and the dust lanes y * 2, spanning 0 to 8, which is why their
    // periods are 6 and 8.
    const float cell = float(h) / 4;  // the lattice repeats every 4 cells down the picture
    const int period = wrapY ? 4 : 0;
    PaintAll(
        c,
        [&](Vec p) {
            float x = p.x / cell, y = p.y / cell;
            // Domain warp for wispy clouds.
            float wx = Fbm(x + 3.1f, y, seed + 11, 4, 0, period);
            float wy = Fbm(x, y + 5.7f, seed + 23, 4, 0, period);
            float n = Fbm(x + wx * 1.6f, y + wy * 1.6f, seed, 6, 0, period);
            float m = Fbm(x * 1.3f + 9, y * 1.3f, seed + 57, 5, 0, period);
            float fil = Ridged(x * 1.5f + wx, y * 1.5f + wy, seed + 91, 5, 0, period * 0 + (wrapY ? 6 : 0));
            // A denser zone lowers the start of the threshold: density 0.3 starts it at 0.39 and
            // 0.5 at 0.37, so more of n counts as cloud.
            float cloud = Smooth(0.42f - density * 0.1f, 0.85f, n);
            float mix = Smooth(0.3f, 0.7f, m);
            Col col = Lerp(a, b, mix) * (cloud * 0.85f);
            // Raising the ridged noise to the fourth power keeps only its crests as bright dust
            // filaments, and only where there is cloud.
            col = col + dust * (std::pow(fil, 4.0f) * cloud * 0.6f);
            // Dark lanes of dust.
            float lane = Smooth(0.55f, 0.75f, Fbm(x * 2 + 1, y * 2 + 1, seed + 200, 4, 0, wrapY ? 8 : 0));
            // Dust lanes darken the colour by at most 55%.
            col = Shade(col, 1 - lane * 0.55f);
            // Alpha is forced to 1, so the Replace fill leaves the backdrop fully opaque.
            col.a = 1;
            return col;
        },
        Mode::Replace);
    return c;
}

namespace {

// zone runs 0 to 4, matching the five rows below; each zone uses its own seeds, 1000 + 77 * zone
// for the nebula and 500 + zone for its 700 stars, and both layers wrap vertically.
Canvas PaintBackdrop(int zone)
{
    struct Z {
        uint32_t a, b, dust;
        float density;
    };
    const Z zones[5] = {
        {0x1a2a78, 0x5a1a80, 0x80a0ff, 0.3f},   // 1: blue and violet
        {0x80200c, 0x6a0a40, 0xffa060, 0.4f},   // 2: embers
        {0x0c5048, 0x184078, 0x60ffd0, 0.3f},   // 3: teal
        {0x500c60, 0x10205a, 0xff70e0, 0.5f},   // 4: magenta
        {0x5a4008, 0x0a4060, 0xffe080, 0.35f},  // 5: time trial: gold and sea blue
    };
    const Z& z = zones[zone];
    Canvas c = PaintNebula(800, 600, uint32_t(1000 + zone * 77), Hex(z.a), Hex(z.b), Hex(z.dust), z.density, true);
    PaintStarfield(c, uint32_t(500 + zone), 700, 0.9f, true);
    return c;
}

// Side borders: a metal column per side, 64 wide and 480 high, tiling down.
Canvas PaintBorder(int difficulty)
{
    // difficulty runs 0 to 3, matching the four border file names in AddBackdropJobs, and only
    // changes the trim colour.
    const uint32_t trims[4] = {0x30e060, 0x3090ff, 0xff6020, 0xd040ff};
    Col trim = Hex(trims[difficulty]);
    // Both 64-wide strips sit side by side in one 128 x 480 canvas drawn at 3 samples a pixel in
    // each direction.
    Canvas c(128, 480, 3);
    for (int side = 0; side < 2; ++side) {
        float x0 = side * 64.0f;
        float inner = side == 0 ? 64.0f : 64.0f;  // the play-field edge of both strips is the middle line
        (void)inner;
        // Base: brushed dark metal, repeating every 480 lines.
        PaintRect(
            c, int(x0), 0, int(x0) + 64, 480,
            [&](Vec p) {
                // Sampling x / 3 against y / 60 stretches the noise into vertical streaks; y / 60
                // spans 0 to 8 over 480 lines, which matches the period of 8, so the metal repeats
                // with the tile.
                float n = Fbm(p.x / 3, p.y / 60, 300 + side, 3, 0, 8);
                float g = 0.13f + 0.06f * n;
                return Rgb(g * 0.9f, g * 0.95f, g * 1.1f);
            },
            Mode::Replace);
        // Four panels of 120 lines with bevels, rivets and a light each.
        for (int k = 0; k < 4; ++k) {
            // Four panels of 120 lines exactly fill the 480-line tile, so the panels continue
            // across the seam.
            float y = 120.0f * k;
            // Each 44-wide panel sits 6 pixels from its strip's outer edge and 14 from the
            // play-field edge: the left one covers x 6 to 50 and the right one 78 to 122.
            float px = side == 0 ? x0 + 6 : x0 + 14;
            Sdf panel = Box({px + 22, y + 60}, {21, 54}, 3);
            Fill(c, panel,
                 Bevel(panel, LinearGrad({px, y}, {px + 44, y + 120}, {{0, Hex(0x4a5262)}, {1, Hex(0x262a34)}}), 3,
                       0.4f, 0.5f));
            Sdf slot = Box({px + 22, y + 60}, {12, 30}, 2);
            Fill(c, slot, Hex(0x0a0c10));
            // Six grille bars, 10 lines apart, sit inside the dark slot, which spans y + 30 to y +
            // 90.
            for (int g = 0; g < 6; ++g)
                Fill(c, Box({px + 22, y + 36 + g * 10.0f}, {10, 2}, 1),
                     Bevel(Box({px + 22, y + 36 + g * 10.0f}, {10, 2}, 1), Solid(Hex(0x3a404c)), 1, 0.5f));
            for (float rx : {px + 5, px + 39})
                for (float ry : {y + 11, y + 109}) {
                    Sdf rivet = Circle({rx, ry}, 2.2f);
                    Fill(c, rivet, Dome(rivet, Solid(Hex(0x8088a0)), 2, 0.9f));
                }
            Vec lamp = {px + 22, y + 102};
            Glow(c, lamp, 8, WithAlpha(trim, 0.7f), 2, Mode::Add);
            Fill(c, Circle(lamp, 2.2f), Lerp(trim, Hex(0xffffff), 0.5f));
        }
        // A pipe along the outer edge.
        float pipeX = side == 0 ? x0 + 3 : x0 + 61;
        // The pipe's half height of 300 around y = 240 overshoots both ends of the tile, so it
        // runs unbroken across the seam.
        Sdf pipe = Box({pipeX, 240}, {3, 300}, 0);
        Fill(c, pipe, Dome(pipe, Solid(Hex(0x606a7a)), 3, 0.8f));
        // Glowing trim on the play-field side.
        float edge = side == 0 ? 63.0f : 64.0f;
        PaintRect(
            c, int(x0), 0, int(x0) + 64, 480,
            [&](Vec p) {
                float d = std::fabs(p.x - edge - (side == 0 ? 0.5f : 0.5f));
                // The trim is a sharp Gaussian core plus a long exponential tail; at d = 0 that
                // gives 0.9 + 0.25 = 1.15, clamped to 1, and at d = 4 about 0.09.
                float i = std::exp(-d * d / 1.2f) * 0.9f + std::exp(-d / 4) * 0.25f;
                return WithAlpha(trim, Clamp01(i));
            },
            Mode::Add);
    }
    // The borders are written as .jpg files, which carry no alpha.
    FlattenOnBlack(c);
    return c;
}

struct PlanetLook {
    uint32_t a, b;
    int kind;  // 0 rock, 1 cloud, 2 bands, 3 earth, 4 sun
};

// Rows: SOL, MERCURY, VENUS, TELLUS, MARS, JUPITER, SATURN, URANUS, NEPTUNE, PLUTO.
const PlanetLook kLooks[10] = {{0xfff0a0, 0xff8010, 4}, {0xa09890, 0x605850, 0}, {0xf0d8a0, 0xc09050, 1},
                               {0x2060d0, 0x30a040, 3}, {0xd06030, 0x803018, 0}, {0xe8c8a0, 0xa06840, 2},
                               {0xf0e0b0, 0xc0a060, 2}, {0x90e8f0, 0x50b0c8, 1}, {0x4070f0, 0x2040a0, 2},
                               {0xc8b8a8, 0x706050, 0}};

}  // namespace

void DrawScenePlanet(Canvas& c, Vec ctr, float r, int i)
{
    const PlanetLook& L = kLooks[i];
    uint32_t seed = uint32_t(900 + i);
    // Ring sizes below scale with k, so a Saturn of radius 34 gets rings 62 by 14 across.
    float k = r / 34;  // Saturn's rings were drawn for a radius of 34
    // The sun (kind 4) gets a wide orange corona of 1.43 r; the others get a thin halo of r +
    // 10r/44, which is 54 for r = 44.
    if (L.kind == 4) {
        Glow(c, ctr, r * 1.43f, Hex(0xffa020, 0.9f), 1.6f, Mode::Over);
    } else {
        Glow(c, ctr, r + 10 * r / 44, WithAlpha(Lerp(Hex(L.a), Hex(0xffffff), 0.3f), 0.45f), 2, Mode::Over);
    }
    // Saturn's ring is split in two: the whole band as a soft glow before the ball, so the ball
    // hides its back half, and the front half filled after the ball.
    if (i == 6) GlowEllipse(c, ctr, 62 * k, 14 * k, -12, Hex(0xd8c8a0, 0.7f), 0.6f, Mode::Over);
    Sdf ball = Circle(ctr, r);
    Fill(c, ball, [&](Vec p, float) {
        // Each pixel is mapped onto a unit sphere: q is the offset in radii, z the height of the
        // sphere there, and u and v angles across it, so the noise bends round the limb instead of
        // lying flat.
        Vec q = (p - ctr) * (1 / r);
        float z = std::sqrt(std::max(0.0f, 1 - q.x * q.x - q.y * q.y));
        float u = std::atan2(q.x, z) * 1.2f, v = std::asin(std::clamp(q.y, -1.0f, 1.0f)) * 1.2f;
        float n = Fbm(u * 3 + 10, v * 3 + 10, seed, 5);
        Col col;
        switch (L.kind) {
            case 0: {
                float crater = Smooth(0.55f, 0.7f, Fbm(u * 6, v * 6, seed + 5, 3));
                col = Lerp(Hex(L.b), Hex(L.a), n);
                col = Shade(col, 1 - crater * 0.3f);
                break;
            }
            case 1:
                col = Lerp(Hex(L.b), Hex(L.a), Smooth(0.3f, 0.8f, Fbm(u * 2 + v * 3, v * 6, seed, 5)));
                break;
            case 2: {
                float band = 0.5f + 0.5f * std::sin(v * 14 + n * 3);
                col = Lerp(Hex(L.b), Hex(L.a), band);
                break;
            }
            case 3: {
                float land = Smooth(0.5f, 0.56f, n);
                col = Lerp(Hex(L.a), Hex(L.b), land);
                float cloud = Smooth(0.55f, 0.75f, Fbm(u * 4 + 3, v * 4 + 1, seed + 9, 5));
                col = Lerp(col, Hex(0xffffff), cloud * 0.8f);
                // Past 85% of the radius up or down, earth-like planets get white polar caps.
                if (std::fabs(q.y) > 0.85f) col = Lerp(col, Hex(0xffffff), 0.8f);
                break;
            }
            // The sun returns here and skips the lighting below, so it stays evenly bright.
            default: {
                float gran = Fbm(u * 5, v * 5, seed, 5);
                return Lerp(Hex(L.b), Hex(L.a), 0.4f + 0.6f * gran);
            }
        }
        // Light from the top left with a soft terminator and a limb glow.
        float light = Clamp01(-0.55f * q.x - 0.6f * q.y + 0.58f * z);
        float shade = 0.08f + 0.92f * Smooth(0.0f, 0.6f, light);
        col = Shade(col, shade);
        // The limb term is (1 - z) cubed, so it is zero at the centre and strongest at the rim,
        // where it adds a pale glow.
        float limb = std::pow(1 - z, 3.0f) * 0.5f;
        col = col + WithAlpha(Lerp(Hex(L.a), Hex(0xffffff), 0.5f), 1) * (limb * shade);
        col.a = 1;
        return col;
    });
    if (i == 6) {
        // The ring band minus its inner gap, tilted by -12 degrees, is clipped to a box covering
        // its lower half, which is the part in front of the ball.
        Sdf ringBand = Subtract(Ellipse(ctr, 62 * k, 14 * k), Ellipse(ctr, 44 * k, 9 * k));
        Sdf front =
            Intersect(Rotate(ringBand, ctr, -12), Rotate(Box(ctr + Vec{0, 40 * k}, {80 * k, 40 * k}), ctr, -12));
        Fill(c, front, Hex(0xe0d0a8, 0.85f));
    }
}

namespace {

// One 128 x 1280 column holds the ten planets in 128-pixel cells, centred at y = 128 i + 64.
Canvas PaintPlanets()
{
    Canvas c(128, 1280, 2);
    for (int i = 0; i < 10; ++i) {
        // Radii by row: Jupiter 50, Saturn 34 so its rings fit the 128 cell, Pluto 30, and the
        // rest 44.
        float r = i == 0 ? 44 : (i == 9 ? 30 : (i == 6 ? 34 : (i == 5 ? 50 : 44)));
        DrawScenePlanet(c, {64, 128.0f * i + 64}, r, i);
    }
    return c;
}

}  // namespace

// One job per picture: five backdrops named stars1 to stars5, four borders and one planet column.
void AddBackdropJobs(std::vector<Job>& jobs)
{
    for (int z = 0; z < 5; ++z) {
        char name[32];
        std::snprintf(name, sizeof name, "stars%d.jpg", z + 1);
        jobs.push_back(One(name, [z] { return PaintBackdrop(z); }));
    }
    const char* borders[4] = {"border_easy.jpg", "border.jpg", "border_hard.jpg", "border_ace.jpg"};
    for (int d = 0; d < 4; ++d) jobs.push_back(One(borders[d], [d] { return PaintBorder(d); }));
    jobs.push_back(One("planeter.tga", PaintPlanets));
}

}  // namespace databuilder
