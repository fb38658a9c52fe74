// The five bosses. A boss is 256 x 128 on screen, drawn from two halves of
// its sheet: the top half at (0, 0) and the bottom half at (256, 0). Each
// boss has four sheets, one a frame, in which its lights, engines and limbs
// move. Every sheet also carries the boss's shots: four gun-shot frames in the
// bottom row and six port-shot frames in the formation cells.
//
// Gun muzzles and ports are drawn where a level can aim its gun mounts and
// port formations; in picture pixels (0..255, 0..127) they are listed with
// each design. The boss picture's top left is 112 pixels left of the boss's
// position, and the shots' balls sit at (20, 20) and (18, 18) of their cells,
// so a gun shot centred on picture pixel (px, py) needs the mount offset
// (px - 132, py - 20), and a port shot the port formation's offset
// (px - 130, py - 66).
#include <array>
#include <cmath>
#include <cstdio>

#include "art/aliens.h"

namespace databuilder {

using namespace art;

namespace {

// Wave is one sine cycle per unit of phase; since the sheets use phases 0, 0.25, 0.5 and 0.75, any
// motion built on it loops over the four frames.
float Wave(float phase, float off = 0) { return std::sin((phase + off) * 2 * kPi); }
// Pulse maps Wave into 0 to 1: Pulse(0) = 0.5, Pulse(0.25) = 1, Pulse(0.75) = 0.
float Pulse(float phase, float off = 0) { return 0.5f + 0.5f * Wave(phase, off); }

// Near-black, nearly opaque ink drawn under each boss as its outline.
const Col kInk = Hex(0x05060c, 0.92f);

// A muzzle: dark mouth, rim and a charge glow that swells with `charge`.
void Muzzle(Pen& pen, Vec p, float r, Col col, float charge)
{
    // The rim is a bevelled disc 1.6 wider than the mouth; then the charge grows the coloured glow
    // from radius 1.2 r at alpha 0.5 (charge 0) to 2 r at alpha 0.95 (charge 1).
    pen.Body(Circle(p, r + 1.6f), pen.Lit(Hex(0x9098a8), Hex(0x202430)), 1.2f, 0.9f);
    pen.Fill(Circle(p, r), Hex(0x08090c));
    pen.Glow(p, r * (1.2f + 0.8f * charge), WithAlpha(col, 0.5f + 0.45f * charge), 1.5f);
    pen.Glow(p, r * 0.6f, Hex(0xffffff, 0.4f + 0.5f * charge), 1.4f);
}

// ---- 1 hive queen --------------------------------------------------------------------------
// Ports: the mandible tips (118, 124) and (138, 124); the glands on the
// abdomen (98, 40) and (158, 40).

// A jointed, barbed insect leg.
Sdf BarbedLeg(Vec hip, Vec knee, Vec foot, float r)
{
    // Two tapering cones from hip to knee to foot, with three barbs added on the lower segment at
    // a quarter, half and three quarters of its length.
    std::vector<Sdf> parts = {Cone(hip, knee, r, r * 0.8f), Cone(knee, foot, r * 0.8f, r * 0.3f)};
    for (int i = 1; i <= 3; ++i) {
        float t = i / 4.0f;
        Vec p = knee + (foot - knee) * t;
        Vec d = foot - knee;
        // The barb direction is the lower segment's normal; dividing by at least 1 keeps a
        // zero-length segment from dividing by zero.
        Vec n = Vec{-d.y, d.x} * (1 / std::max(1.0f, Len(d)));
        // The normal is flipped so every barb points towards negative y, the top of the picture,
        // whichever way the leg runs.
        if (n.y > 0) n = n * -1;
        // Each barb's tip is nudged 6% of the segment along it, so the barbs rake towards the
        // foot.
        parts.push_back(Cone(p, p + n * (r * 1.6f) + d * 0.06f, r * 0.45f, 0.2f));
    }
    return Union(parts);
}

void DrawHiveQueen(Pen& pen, float ph)
{
    // Each boss draw function takes the sheet phase directly, so flap follows one sine cycle over
    // the four sheets.
    float flap = Wave(ph);
    // Wings: long, amber-smoked, veined; they beat over the four frames.
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        Vec root = {s * 16, -8};
        // Side s mirrors both wing angles; the flap moves the forewing by up to 5 degrees and the
        // hindwing by up to 4 degrees the opposite way.
        float fa = s * (60 + 5 * flap), ha = s * (96 - 4 * flap);
        Sdf fore = Rotate(Ellipse(root + Vec{0, -56}, 15, 56), root, fa);
        Sdf hind = Rotate(Ellipse(root + Vec{0, -42}, 12, 42), root, ha);
        // The hindwing is drawn first so the forewing overlaps it.
        for (const Sdf& w : {hind, fore}) {
            pen.Fill(w, pen.Lit(Hex(0xfff4dc, 0.55f), Hex(0xb08850, 0.38f)));
            pen.Stroke(w, 1.2f, Hex(0x3a2810, 0.55f));
        }
        for (int i = 0; i < 4; ++i) {
            float off = (i - 1.5f) * 4.0f;
            Vec a = root, b = root + Rot({off, -104}, fa), m = root + Rot({off * 2.2f, -50}, fa);
            // Each vein is clipped to its own wing, so veins never spill past the wing's edge.
            pen.Fill(Intersect(Bezier(a, m, m, b, 0.7f, 0.35f, 16), fore), Hex(0x3a2810, 0.5f));
            Vec b2 = root + Rot({off * 0.8f, -80}, ha), m2 = root + Rot({off * 1.8f, -40}, ha);
            pen.Fill(Intersect(Bezier(a, m2, m2, b2, 0.6f, 0.3f, 16), hind), Hex(0x3a2810, 0.45f));
        }
        // A shimmer that runs along the wings.
        pen.Glow(root + Rot({0, -40.0f - 30 * Pulse(ph)}, fa), 16, Hex(0xc0f0ff, 0.18f), 1.6f);
    }
    // Legs: the front pair reaches forward to grasp.
    std::vector<Sdf> legs;
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        // The leg step runs a quarter cycle behind the wing flap, and alternate legs take it with
        // opposite sign.
        float st = Wave(ph, 0.25f) * 3;
        legs.push_back(BarbedLeg({s * 18, 14}, {s * 40, 22 + st}, {s * 30, 56 + st}, 3.2f));
        legs.push_back(BarbedLeg({s * 20, 6}, {s * 52, 4 - st}, {s * 70, 30 - st}, 3.2f));
        legs.push_back(BarbedLeg({s * 18, -2}, {s * 48, -16 + st}, {s * 74, -6 + st}, 3.0f));
    }
    Sdf legU = Union(legs);
    Sdf abdomen = Union(Ellipse({0, -34}, 28, 27), Cone({0, -56}, {0, -63.5f}, 6, 1.2f));
    Sdf spinesA = MirrorX(Union({Cone({24, -44}, {34, -52}, 3, 0.5f), Cone({27, -32}, {38, -36}, 3, 0.5f),
                                 Cone({25, -20}, {35, -20}, 3, 0.5f)}),
                          0);
    Sdf thorax = Polygon({{-24, 0}, {-18, -10}, {18, -10}, {24, 0}, {22, 14}, {12, 20}, {-12, 20}, {-22, 14}});
    Sdf shoulder = MirrorX(Cone({18, -4}, {32, -16}, 4.5f, 0.8f), 0);
    Sdf head = Polygon({{-20, 22}, {20, 22}, {25, 32}, {15, 46}, {0, 50}, {-15, 46}, {-25, 32}});
    Sdf horns = MirrorX(Union(Bezier({8, 24}, {10, 16}, {14, 12}, {20, 8}, 2.6f, 0.5f, 12),
                              Bezier({18, 26}, {26, 20}, {32, 20}, {38, 14}, 2.4f, 0.5f, 12)),
                        0);
    float bite = Pulse(ph);
    Sdf mand = MirrorX(Rotate(Bezier({10, 44}, {22, 50}, {20, 60}, {10, 62}, 4.5f, 1.0f, 16), {10, 44}, -10 * bite), 0);
    // All outer parts are joined and rimmed once before any body is painted, so the overlapping
    // limbs share one outline.
    Sdf all = Union({legU, abdomen, spinesA, thorax, shoulder, head, horns, mand});
    pen.Rim(all, 1.4f, kInk);
    pen.Body(legU, pen.Lit(Hex(0x7a5424), Hex(0x180e04)), 1.8f, 0.8f);
    pen.Body(spinesA, pen.Lit(Hex(0xffe0a0), Hex(0x6a4010)), 1.2f, 0.9f);
    // Bands repeat every 10 units down the abdomen with the first 36% of each dark; the lighter
    // colour fades from the middle to the sides over |x| / 28.
    Paint bands = pen.P([](Vec p, float) {
        float t = std::fmod(std::fabs(p.y + 80) * 0.1f, 1.0f);
        Col c = Lerp(Hex(0xffc838), Hex(0x9a5206), Clamp01(std::fabs(p.x) / 28));
        return t < 0.36f ? Hex(0x1a1006) : c;
    });
    pen.Body(abdomen, bands, 9, 0.8f, 0.42f, 20);
    // Seams of light between the bands pulse from the sting down.
    for (int i = 0; i < 5; ++i) {
        // Five seams from y = -55 to -15, each a fifth of a cycle later than the last, so the
        // light travels along the abdomen.
        float y = -55.0f + i * 10;
        Sdf seam = Intersect(Offset(abdomen, -3), Box({0, y}, {30, 0.9f}));
        float on = Pulse(ph, -i * 0.2f);
        pen.Fill(seam, Hex(0xffa020, 0.3f + 0.6f * on));
        pen.GlowShape(seam, 5, Hex(0xff8010, 0.3f * on));
    }
    for (int side = -1; side <= 1; side += 2) {
        Vec g = {side * 30.0f, -24};
        pen.Round(Circle(g, 4.5f), pen.Lit(Hex(0xfff0a0), Hex(0xa04000)), 3, 1.1f, 0.6f);
        pen.Glow(g, 9, Hex(0xffa020, 0.3f + 0.5f * Pulse(ph, 0.5f)), 1.6f);
    }
    // Pulse(ph) is 0 on the fourth sheet (phase 0.75), so there the sting lamp shows as a dim dot
    // instead of a glow.
    pen.Lamp({0, -61}, 6, Hex(0xffd060), Pulse(ph));
    pen.Body(shoulder, pen.Lit(Hex(0xffd890), Hex(0x5a3008)), 2, 1.0f);
    pen.Body(thorax, pen.Lit(Hex(0xe8a838), Hex(0x3a2006)), 6, 0.9f, 0.42f, 22);
    pen.Stroke(Polygon({{-14, -4}, {14, -4}, {16, 8}, {0, 14}, {-16, 8}}), 1.0f, Hex(0x2a1604, 0.6f));
    pen.Stroke(Capsule({0, -8}, {0, 18}, 0.01f), 1.0f, Hex(0x2a1604, 0.6f));
    pen.Body(horns, pen.Lit(Hex(0xfff0c0), Hex(0x704810)), 1.6f, 1.0f);
    pen.Body(head, pen.Lit(Hex(0xf0b040), Hex(0x4a2806)), 5, 0.9f, 0.42f, 22);
    // Slanted compound eyes under heavy brows.
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        Vec e = {s * 12.0f, 33};
        Sdf eye = Rotate(Ellipse(e, 8.5f, 5.5f), e, s * 24);
        pen.Round(eye,
                  pen.Radial(e + Vec{-2, -2}, 10, {{0, Hex(0xffc080)}, {0.45f, Hex(0xf02010)}, {1, Hex(0x400000)}}), 4,
                  1.2f, 0.5f);
        for (int i = 0; i < 9; ++i) {
            // A 3 x 3 grid of facet rings is rotated with the eye and clipped to it.
            Vec f = e + Rot({float(i % 3 - 1) * 3.2f, float(i / 3 - 1) * 2.8f}, s * 24);
            pen.Fill(Intersect(Ring(f, 1.5f, 0.5f), eye), Hex(0x300000, 0.45f));
        }
        pen.Glow(e, 12, Hex(0xff3010, 0.22f + 0.3f * Pulse(ph, 0.5f)), 1.6f);
        Sdf brow = Rotate(Box(e + Vec{s * 1.0f, -6.5f}, {9.5f, 1.8f}, 1.2f), e, s * 24);
        pen.Body(brow, pen.Lit(Hex(0xb07020), Hex(0x2a1604)), 1.2f, 0.7f);
    }
    pen.Glow({0, 54}, 9, Hex(0xffa030, 0.35f + 0.45f * bite), 1.6f);
    pen.Body(mand, pen.Lit(Hex(0x8a5a20), Hex(0x140a02)), 2.4f, 1.0f);
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; ++i) {
            // Each tooth is rotated about the mandible's pivot (±10, 44) by the same bite angle as
            // its mandible, so the teeth follow the jaw.
            Vec t = Rot(Vec{side * (15.0f - i * 2.5f), 50.0f + i * 3.5f} - Vec{side * 10.0f, 44}, -side * 10 * bite) +
                    Vec{side * 10.0f, 44};
            pen.Fill(Cone(t, t + Vec{-side * 3.0f, 0.5f}, 1.0f, 0.2f), Hex(0xf0e0c0));
        }
}

// ---- 2 dreadnought -------------------------------------------------------------------------------
// Gun turrets: (58, 88), (198, 88), (98, 76), (158, 76), their barrels
// reaching 22 pixels lower; the main cannon's muzzle (128, 125).

void DrawDreadnought(Pen& pen, float ph)
{
    // Exhaust at the back (the top edge).
    for (int i = 0; i < 5; ++i) {
        // Five exhausts 24 apart, from -48 to 48, each flickering between 0.6 and 1.0 of full size
        // on its own offset.
        float x = -48.0f + i * 24;
        float fl = 0.6f + 0.4f * Pulse(ph, i * 0.3f);
        pen.Glow({x, -58}, 12 * fl, Hex(0x40a0ff, 0.8f), 1.4f);
        pen.Glow({x, -58}, 5 * fl, Hex(0xe0f8ff, 0.9f), 1.4f);
    }
    Sdf wings = Polygon({{0, 30},
                         {124, 6},
                         {127, -12},
                         {100, -24},
                         {56, -30},
                         {40, -50},
                         {-40, -50},
                         {-56, -30},
                         {-100, -24},
                         {-127, -12},
                         {-124, 6}});
    // Parts are painted back to front after the rim: engines, fins, wings, pods, cannon, hull,
    // bridge, then turrets, so each later part covers earlier ones.
    Sdf hull = Polygon({{0, 58}, {14, 50}, {24, 36}, {30, 0}, {28, -56}, {-28, -56}, {-30, 0}, {-24, 36}, {-14, 50}});
    Sdf cannon = Box({0, 56}, {4.5f, 8}, 1.5f);
    Sdf pods = MirrorX(Box({92, -6}, {14, 22}, 5), 0);
    Sdf engines = Box({0, -55}, {58, 6}, 3);
    Sdf fins = MirrorX(Polygon({{112, 4}, {126, 24}, {118, 26}, {104, 8}}), 0);
    Sdf all = Union({wings, hull, cannon, pods, engines, fins});
    pen.Rim(all, 1.4f, kInk);
    pen.Body(engines, pen.Lit(Hex(0x5a6070), Hex(0x14161c)), 3, 0.8f);
    for (int i = 0; i < 5; ++i) pen.Fill(Box({-48.0f + i * 24, -58}, {7, 3}, 1.5f), Hex(0x0a0c12));
    pen.Body(fins, pen.Lit(Hex(0xc03028), Hex(0x400808)), 2, 0.7f);
    Paint armour = pen.P([](Vec p, float) {
        // Plates of slightly different tone, like a patched hull.
        float n = ValueNoise(std::floor(p.x / 14) + 40, std::floor((p.y + 6) / 12) + 40, 77);
        return Lerp(Hex(0x4c5464), Hex(0x343a46), n);
    });
    pen.Body(wings, armour, 6, 0.8f, 0.45f, 22);
    // A second pass over the wings darkens them from clear at the top left to 35% black at the
    // bottom right.
    pen.Fill(wings, pen.Lit(Hex(0x000000, 0.0f), Hex(0x000000, 0.35f)));
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        for (int i = 0; i < 5; ++i) {
            Sdf plate = Box({s * (40.0f + i * 14), -14.0f + i * 1.2f}, {6, 10}, 1.2f);
            pen.Stroke(plate, 0.8f, Hex(0x0c0e12, 0.6f));
        }
        // Vents glow from the reactors inside.
        for (int i = 0; i < 4; ++i) {
            Sdf vent = Box({s * (48.0f + i * 8), 10.0f - i * 1.6f}, {2.2f, 0.9f}, 0.4f);
            pen.Fill(vent, Hex(0x0a0604));
            pen.GlowShape(vent, 2.5f, Hex(0xff6010, 0.3f + 0.4f * Pulse(ph, i * 0.25f)));
        }
        // Hazard stripes along the leading edge.
        for (int i = 0; i < 6; ++i) {
            Vec c = Vec{s * (70.0f + i * 9), 0.5f - i * 1.9f};
            // Stripes are tilted 30 degrees, mirrored by side, and clipped to the wings so they
            // stop at the edge.
            Sdf stripe = Intersect(wings, Rotate(Box(c, {2.0f, 4.0f}), c, s * -30));
            pen.Fill(stripe, i % 2 ? Hex(0x14161c, 0.85f) : Hex(0xe0b020, 0.85f));
        }
    }
    pen.Body(pods, pen.Lit(Hex(0x747c8e), Hex(0x161a20)), 4, 0.9f);
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; ++i) pen.Fill(Box({side * 92.0f, -20.0f + i * 9}, {9, 1.2f}), Hex(0x0c0e12, 0.75f));
    pen.Body(cannon, pen.Lit(Hex(0x5a606c), Hex(0x101216)), 1.5f, 1.0f);
    pen.Body(hull, pen.Lit(Hex(0x8c96aa), Hex(0x161a22)), 8, 1.0f, 0.42f, 26);
    pen.Stroke(Capsule({0, -50}, {0, 40}, 0.01f), 1.0f, Hex(0x0c0e12, 0.5f));
    for (int i = 0; i < 4; ++i)
        pen.Stroke(Box({0, -40.0f + i * 18}, {22.0f - i * 2, 7}, 2), 0.8f, Hex(0x0c0e12, 0.45f));
    // Command deck with red windows.
    Sdf bridge = Polygon({{-16, -32}, {16, -32}, {18, -18}, {10, -10}, {-10, -10}, {-18, -18}});
    pen.Body(bridge, pen.Lit(Hex(0xc0c8d8), Hex(0x2a3040)), 3, 1.0f);
    for (int i = 0; i < 5; ++i) {
        Vec w = {-10.0f + i * 5, -21};
        pen.Fill(Box(w, {1.6f, 1.1f}), Hex(0xff5040));
        pen.Glow(w, 3.5f, Hex(0xff3020, 0.35f + 0.25f * Pulse(ph, i * 0.2f)), 1.5f);
    }
    // Turrets: dark domes with long barrels that track.
    const Vec turrets[4] = {{-70, 24}, {70, 24}, {-30, 12}, {30, 12}};
    for (int i = 0; i < 4; ++i) {
        Vec t = turrets[i];
        // Each turret sweeps ±10 degrees, a quarter cycle apart from the next, and the barrel
        // glows and red slit turn with it.
        float sw = Wave(ph, i * 0.25f) * 10;
        Sdf barrels = Rotate(Union(Box(t + Vec{-2.6f, 12}, {1.3f, 10}), Box(t + Vec{2.6f, 12}, {1.3f, 10})), t, sw);
        pen.Rim(barrels, 0.8f, kInk);
        pen.Body(barrels, pen.Lit(Hex(0x6a707c), Hex(0x101216)), 0.9f, 1.0f);
        for (float bx : {-2.6f, 2.6f})
            pen.Glow(t + Rot({bx, 21.5f}, sw), 2.5f, Hex(0xff7030, 0.5f + 0.4f * Pulse(ph, i * 0.25f)), 1.5f);
        pen.Rim(Circle(t, 8.5f), 0.8f, kInk);
        pen.Round(Circle(t, 8.5f), pen.Lit(Hex(0x7a8090), Hex(0x14161c)), 5, 1.1f, 0.42f);
        Sdf slit = Rotate(Box(t + Vec{0, 3}, {4.5f, 1.0f}, 0.5f), t, sw);
        pen.Fill(slit, Hex(0xff3020));
        pen.GlowShape(slit, 3, Hex(0xff2010, 0.5f));
    }
    // Running lights chase along the wings.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 6; ++i) {
            Vec p = {side * (38.0f + i * 15), 14.0f - i * 2.6f};
            // A lamp is lit while (i/6 - ph) mod 1 is below 0.34, and adding 2 keeps fmod's
            // argument positive; at ph = 0.25 lamps 2 and 3 are lit and lamp 4 is not.
            float on = std::fmod(i / 6.0f - ph + 2.0f, 1.0f) < 0.34f ? 1.0f : 0.1f;
            pen.Lamp(p, 3.2f, side < 0 ? Hex(0xff4030) : Hex(0x40ff60), on);
        }
    // The main cannon charges over the cycle.
    float charge = Pulse(ph);
    // The muzzle at (0, 61) is picture pixel (128, 125).
    pen.Fill(Circle({0, 61}, 2.6f), Hex(0x08090c));
    pen.Glow({0, 61}, 5 + 5 * charge, Hex(0xff6020, 0.5f + 0.4f * charge), 1.5f);
    pen.Glow({0, 61}, 2.5f, Hex(0xfff0d0, 0.5f + 0.5f * charge), 1.4f);
}

// ---- 3 kraken -----------------------------------------------------------------------------------------
// Ports: the beak (128, 104) and the eyes (105, 66), (151, 66).

void DrawKraken(Pen& pen, float ph)
{
    std::vector<Sdf> tent;
    std::vector<std::array<Vec, 4>> curves;
    for (int i = 0; i < 8; ++i) {
        // u spreads the eight arms evenly from -1 to 1, and the outer arms reach further out and
        // curve higher.
        float u = (i - 3.5f) / 3.5f;  // -1 .. 1
        float sw = Wave(ph, i * 0.17f) * 10;
        Vec a = {u * 26, 10};
        Vec b = {u * 50, 24 + std::fabs(u) * 4};
        Vec c = {u * 90 + sw, 40 - std::fabs(u) * 12 + sw * 0.4f};
        Vec d = {u * 108 - sw * 0.6f, 54 - std::fabs(u) * 26 + sw * 0.5f};
        // The four middle arms (|u| below 0.5) take shorter end points and hang nearly straight
        // down beneath the beak.
        if (std::fabs(u) < 0.5f) {
            c = {u * 40 + sw, 46};
            d = {u * 56 - sw, 58};
        }
        curves.push_back({a, b, c, d});
        tent.push_back(Bezier(a, b, c, d, 10, 2.4f, 28));
        // The tip curls back on itself.
        Vec dir = d - c;
        // Dividing by at least 1 keeps a very short last segment from blowing up the direction.
        dir = dir * (1 / std::max(1.0f, Len(dir)));
        // The side vector is flipped by the sign of u, so every tip curls outwards, away from the
        // middle.
        Vec side = Vec{-dir.y, dir.x} * (u < 0 ? -1.0f : 1.0f);
        float curl = 4 + 2 * Wave(ph, i * 0.13f + 0.3f);
        tent.push_back(
            Bezier(d, d + dir * 5, d + dir * 4 + side * curl * 1.4f, d + side * curl * 1.6f, 2.4f, 1.0f, 12));
    }
    Sdf arms = Union(tent);
    Sdf mantle = Union(Ellipse({0, -18}, 44, 40), Cone({0, -40}, {0, -63}, 26, 6));
    Sdf fins = MirrorX(Polygon({{36, -46}, {84 + 6 * Wave(ph), -60}, {70, -30}, {42, -22}}), 0);
    Sdf all = Union({arms, mantle, fins});
    pen.Rim(all, 1.4f, kInk);
    pen.Body(fins, pen.Lit(Hex(0xd060c8), Hex(0x400c44)), 4, 0.6f);
    for (int i = 0; i < 3; ++i)
        pen.Stroke(MirrorX(Capsule({40, -40.0f + i * 6}, {72.0f - i * 6, -54.0f + i * 8}, 0.01f), 0), 0.8f,
                   Hex(0x2a0630, 0.5f));
    pen.Body(arms, pen.Lit(Hex(0xc858b8), Hex(0x300630)), 4, 0.7f, 0.42f);
    // Suckers glow along every arm, in waves from the body out.
    for (size_t i = 0; i < curves.size(); ++i) {
        const auto& q = curves[i];
        for (int j = 2; j < 10; ++j) {
            float t = j / 10.0f, u = 1 - t;
            // The same cubic Bezier is evaluated at t = 0.2 to 0.9 to seat the suckers on each
            // arm; their radius shrinks from 2.61 to about 1.25 towards the tip.
            Vec p = q[0] * (u * u * u) + q[1] * (3 * u * u * t) + q[2] * (3 * u * t * t) + q[3] * (t * t * t);
            float r = 3.0f * (1 - t * 0.65f);
            // The pulse phase falls with t, so a bright wave runs out along each arm.
            float on = Pulse(ph, -t * 0.8f + i * 0.1f);
            pen.Fill(Circle(p, r + 0.6f), Hex(0x2a0428, 0.7f));
            pen.Round(Circle(p, r), Solid(Lerp(Hex(0xe080d0), Hex(0x80fff0), on * 0.85f)), r, 0.8f, 0.6f);
            // Only suckers above 0.55 get a halo, whose alpha rises from zero at that threshold.
            if (on > 0.55f) pen.Glow(p, r * 2.4f, Hex(0x60fff0, (on - 0.55f) * 1.2f), 1.6f);
        }
    }
    Paint skin = pen.P([](Vec p, float) {
        float n = Fbm(p.x * 0.06f + 3, p.y * 0.06f, 451, 4);
        float v = Ridged(p.x * 0.05f + 11, p.y * 0.05f, 97, 3);
        // The base colour darkens from top to bottom over 110 units, starting at y = -60.
        Col c = Lerp(Hex(0xf088e0), Hex(0x5a1460), Clamp01((p.y + 60) / 110));
        c = Lerp(c, Hex(0x3a0840), Smooth(0.5f, 0.75f, n) * 0.45f);
        return Lerp(c, Hex(0xffc0f4), Smooth(0.8f, 0.95f, v) * 0.35f);
    });
    pen.Round(mantle, skin, 26, 0.8f, 0.4f, 20);
    // Bioluminescent stripes on the mantle.
    for (int i = 0; i < 5; ++i) {
        float y = -52.0f + i * 8;
        float w = 12.0f + i * 4;
        Sdf band =
            Intersect(mantle, Bezier({-w, y + 3}, {-w * 0.4f, y - 1}, {w * 0.4f, y - 1}, {w, y + 3}, 1.2f, 1.2f, 12));
        float on = Pulse(ph, -i * 0.2f);
        pen.Fill(band, Hex(0x80fff0, 0.3f + 0.6f * on));
        pen.GlowShape(band, 4, Hex(0x40ffe0, 0.3f * on));
    }
    // Deep sockets, heavy slanting brows and burning slit eyes.
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        // The eyes at (±23, 2) are picture pixels (105, 66) and (151, 66), where the port shots
        // come out.
        Vec e = {s * 23.0f, 2};
        Sdf socket = Rotate(Ellipse(e, 15, 11), e, s * 14);
        pen.Fill(socket, Hex(0x1a0220, 0.85f));
        Sdf eye = Rotate(Ellipse(e, 12, 8.5f), e, s * 14);
        pen.Round(eye, pen.Radial(e + Vec{-3, -3}, 14, {{0, Hex(0xffffa0)}, {0.5f, Hex(0xffb010)}, {1, Hex(0x803000)}}),
                  6, 1.1f, 0.6f);
        pen.Fill(Rotate(Ellipse(e + Vec{0, 0.5f}, 8.5f, 2.0f), e, s * 14), Hex(0x100008));
        pen.Glow(e + Vec{-4, -3}, 2.5f, Hex(0xffffff, 0.9f), 1.4f);
        pen.Glow(e, 16, Hex(0xffb020, 0.18f + 0.25f * Pulse(ph)), 1.6f);
        Sdf brow = Rotate(Bezier(e + Vec{-15, -9}, e + Vec{-5, -14}, e + Vec{5, -12}, e + Vec{15, -6}, 3.2f, 2.0f, 12),
                          e, s * 22);
        pen.Body(brow, pen.Lit(Hex(0xe070d0), Hex(0x3a0840)), 2.5f, 0.7f);
    }
    // The beak is centred on x = 0, at picture (128, 104) near its tip.
    Sdf beak = Union(Polygon({{-8, 28}, {8, 28}, {0, 44}}), Circle({0, 30}, 6));
    pen.Body(beak, pen.Lit(Hex(0x50505c), Hex(0x08080c)), 2, 1.0f);
    pen.Stroke(Capsule({0, 29}, {0, 42}, 0.01f), 0.8f, Hex(0xff60f0, 0.6f));
    pen.Glow({0, 38}, 10, Hex(0xff60f0, 0.3f + 0.5f * Pulse(ph, 0.5f)), 1.6f);
}

// ---- 4 crystal leviathan --------------------------------------------------------------------------------
// Ports: the heart (128, 68) and the skull's eyes (119, 102), (137, 102).

void DrawLeviathan(Pen& pen, float ph)
{
    struct Shard {
        Vec root;
        float deg, len, wid;
    };
    // Ten shards in mirrored pairs, each given by its root, its direction in degrees, its length
    // and its half width.
    const Shard shards[] = {
        {{-20, -10}, -62, 106, 13}, {{20, -10}, 62, 106, 13}, {{-20, 10}, -100, 96, 11}, {{20, 10}, 100, 96, 11},
        {{-16, 24}, -128, 70, 10},  {{16, 24}, 128, 70, 10},  {{-14, 28}, -155, 48, 8},  {{14, 28}, 155, 48, 8},
        {{-12, -30}, -30, 40, 9},   {{12, -30}, 30, 40, 9},
    };
    // Direction 0 points up (the back); positive turns clockwise towards the right.
    auto shardSdf = [](const Shard& s, float grow) {
        float len = s.len + grow;
        Sdf sh = Polygon({{0, 0},
                          {s.wid, -len * 0.25f},
                          {s.wid * 0.7f, -len * 0.85f},
                          {0, -len},
                          {-s.wid * 0.7f, -len * 0.85f},
                          {-s.wid, -len * 0.25f}});
        // The shard is built pointing up from the origin, rotated to its direction, then moved to
        // its root.
        return Translate(Rotate(sh, {0, 0}, s.deg), s.root);
    };
    std::vector<Sdf> parts;
    for (size_t i = 0; i < std::size(shards); ++i) parts.push_back(shardSdf(shards[i], 0));
    Sdf body = Polygon({{0, -63}, {22, -40}, {24, 30}, {0, 63}, {-24, 30}, {-22, -40}});
    Sdf all = Union(Union(parts), body);
    // The body glow is drawn before the rim and bodies, so it shows only where it spills past the
    // outline.
    pen.GlowShape(body, 10, Hex(0x80c0ff, 0.15f + 0.2f * Pulse(ph)), 1.6f);
    pen.Rim(all, 1.4f, kInk);
    for (size_t i = 0; i < parts.size(); ++i) {
        const Shard& s = shards[i];
        pen.Body(parts[i], pen.Lit(Hex(0xe8e0ff, 0.95f), Hex(0x2a0a68, 0.95f)), 4, 1.3f, 0.5f, 40);
        // The half of each shard turned from the light is darker.
        Sdf half = Intersect(parts[i], Translate(Rotate(Box({-30, -60}, {30, 62}), {0, 0}, s.deg), s.root));
        pen.Fill(half, Hex(0x14042e, 0.42f));
        pen.Stroke(Translate(Rotate(Capsule({0, -4}, {0, -s.len * 0.85f}, 0.01f), {0, 0}, s.deg), s.root), 0.8f,
                   Hex(0xffffff, 0.35f));
        // A light runs out along each shard and back.
        float t = Pulse(ph, i * 0.09f);
        Vec p = s.root + Rot({0, -1}, s.deg) * (s.len * (0.25f + 0.55f * t));
        pen.Glow(p, 9, Hex(0xb0e0ff, 0.55f), 1.6f);
        pen.Glow(p, 3.5f, Hex(0xffffff, 0.8f), 1.4f);
    }
    pen.Body(body, pen.Lit(Hex(0xf0f0ff, 0.96f), Hex(0x3010a0, 0.96f)), 8, 1.4f, 0.5f, 40);
    // The body's right half gets the same darkening as the shards.
    pen.Fill(Intersect(body, Box({12, 0}, {12, 64})), Hex(0x180640, 0.3f));
    // Veins of light from the heart out to every shard, pulsing outwards.
    for (size_t i = 0; i < std::size(shards); ++i) {
        Vec r = shards[i].root;
        // Veins pulse in four groups by i % 4, each 0.15 of a cycle later than the previous one.
        float on = Pulse(ph, -0.15f * float(i % 4));
        pen.Fill(Capsule({0, 4}, r, 0.9f), Hex(0xa0f0ff, 0.25f + 0.5f * on));
    }
    // A crystal skull at the prow: slanted, burning eyes.
    for (int side = -1; side <= 1; side += 2) {
        float sd = float(side);
        // The eyes at (±9, 38) are picture pixels (119, 102) and (137, 102), and the heart at (0,
        // 4) is (128, 68).
        Vec e = {sd * 9.0f, 38};
        Sdf eye =
            Rotate(Polygon({e + Vec{-6, -1.5f}, e + Vec{6, -2.5f}, e + Vec{3, 2.5f}, e + Vec{-5, 1.5f}}), e, sd * 18);
        pen.Fill(eye, Hex(0x08020c));
        pen.Fill(Offset(eye, -0.9f), Hex(0x80f8ff));
        pen.GlowShape(eye, 6, Hex(0x40e0ff, 0.35f + 0.4f * Pulse(ph, 0.5f)));
    }
    pen.Stroke(Polygon({{0, 46}, {6, 54}, {0, 60}, {-6, 54}}), 1.0f, Hex(0x1a0640, 0.6f));
    // The core: a prism heart with prismatic flares.
    Sdf core = Polygon({{0, -12}, {10, 0}, {0, 20}, {-10, 0}});
    float beat = Pulse(ph);
    pen.GlowShape(core, 14, Hex(0xff80ff, 0.3f + 0.4f * beat), 1.5f);
    pen.Body(core, pen.Radial({0, 2}, 16, {{0, Hex(0xffffff)}, {0.4f, Hex(0xffa0ff)}, {1, Hex(0x7010c0)}}), 3, 1.4f,
             0.7f, 40);
    const Col rainbow[3] = {Hex(0xff6080, 0.4f), Hex(0x60ffa0, 0.4f), Hex(0x6080ff, 0.4f)};
    // Streak is called on the pen's canvas with Out mapping the point, so its length is not scaled
    // by the pen's placement; here the scale is 1.
    for (int i = 0; i < 3; ++i)
        art::Streak(pen.Canvas(), pen.Out({0, 4}), 26 + 10 * beat, 2.2f, 90 + (i - 1) * 28.0f + ph * 30, rainbow[i],
                    Mode::Over);
    pen.Glow({0, 4}, 6 + 4 * beat, Hex(0xffffff, 0.9f), 1.4f);
}

// ---- 5 overmind -----------------------------------------------------------------------------------------
// Gun pods: (16, 84), (240, 84); the eye (128, 71) and the lamps round the
// ring's lower half, e.g. (128, 119), (89, 103), (167, 103).

void DrawOvermind(Pen& pen, float ph)
{
    Sdf pylons = MirrorX(Polygon({{40, -18}, {108, -30}, {126, -10}, {124, 16}, {106, 24}, {40, 14}}), 0);
    Sdf spikes = Union({MirrorX(Cone({44, -44}, {70, -62}, 9, 1.5f), 0), MirrorX(Cone({50, 36}, {72, 58}, 8, 1.5f), 0),
                        Cone({0, -58}, {0, -64}, 10, 3)});
    Sdf ring = Circle({0, 0}, 60);
    Sdf hole = Circle({0, 0}, 38);
    Sdf all = Union({pylons, spikes, ring});
    pen.Rim(all, 1.4f, kInk);
    pen.Body(spikes, pen.Lit(Hex(0xf0d080), Hex(0x4a3008)), 3, 1.0f);
    pen.Body(pylons, pen.Lit(Hex(0x5a5e6c), Hex(0x101218)), 5, 0.8f, 0.45f);
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        pen.Body(Intersect(pylons, Box({s * 88, -2}, {24, 3})), pen.Lit(Hex(0xffd060), Hex(0x6a4008)), 1.2f, 0.9f);
        for (int i = 0; i < 3; ++i)
            pen.Stroke(Box({s * (60.0f + i * 18), -2}, {6, 12}, 1.5f), 0.8f, Hex(0x08090c, 0.6f));
        pen.Body(Box({s * 112, 6}, {10, 16}, 4), pen.Lit(Hex(0x7a808e), Hex(0x181a22)), 3, 1.0f);
        // The pod muzzles at (±112, 20) are picture pixels (16, 84) and (240, 84); their charge
        // runs a quarter cycle ahead on one side and behind on the other.
        Muzzle(pen, {s * 112, 20}, 4.0f, Hex(0xff3020), Pulse(ph, side * 0.25f));
    }
    // The ring body is the ring disc minus the hole, so the eye socket stays open for the fill
    // below.
    pen.Body(Subtract(ring, hole), pen.Lit(Hex(0x6a6e7c), Hex(0x14161c)), 7, 0.9f, 0.42f, 24);
    pen.Stroke(Circle({0, 0}, 50), 1.2f, Hex(0xd0a040, 0.8f));
    // Lamps race round the ring.
    for (int i = 0; i < 16; ++i) {
        float a = i / 16.0f;
        // Sixteen lamps 22.5 degrees apart at radius 55; the one at angle 0 sits at (0, -55), and
        // the one at a = 0.5 at (0, 55), which is picture (128, 119).
        Vec p = Rot({0, -55}, a * 360);
        // Two lit heads half a cycle apart, each fading over a quarter of the ring as on = 1 - 4d;
        // at ph = 0 the lamps at a = 0 and 0.5 are full and those at a = 0.0625 and 0.5625 are
        // 0.75.
        float d = std::fmod(a - ph + 2.0f, 1.0f);
        float on = std::max(0.0f, 1 - d * 4) +
                   (std::fmod(a - ph + 2.5f, 1.0f) < 0.25f ? 1 - std::fmod(a - ph + 2.5f, 1.0f) * 4 : 0);
        // Where the two trails meet the sum could pass 1, so it is capped.
        pen.Lamp(p, 4.0f, Hex(0xff4030), std::min(1.0f, on));
    }
    // The eye.
    pen.Fill(hole, Hex(0x0c0406));
    Sdf ball = Circle({0, 0}, 34);
    pen.Round(ball, pen.Radial({-10, -12}, 50, {{0, Hex(0xfff4f0)}, {0.5f, Hex(0xe0b8b0)}, {1, Hex(0x502020)}}), 20,
              0.9f, 0.45f);
    for (int i = 0; i < 10; ++i) {
        // Ten veins at 36-degree steps, offset by 8 degrees, each curving from the eyeball's edge
        // towards the iris.
        Vec d = Rot({0, -1}, i * 36.0f + 8);
        Vec m = d * 24 + Rot(d, 90) * 3;
        pen.Fill(Bezier(d * 33, m, m, d * 17, 1.0f, 0.4f, 10), Hex(0xb01828, 0.7f));
    }
    // The iris looks left and right by up to 6 units over the cycle.
    float look = Wave(ph) * 6;
    Vec iris = {look, 7};
    pen.Round(Circle(iris, 16), pen.Radial(iris, 16, {{0, Hex(0xffe060)}, {0.4f, Hex(0xff3010)}, {1, Hex(0x500404)}}),
              8, 0.9f, 0.7f);
    for (int i = 0; i < 12; ++i) {
        Vec d = Rot({0, -1}, i * 30.0f);
        pen.Fill(Capsule(iris + d * 6, iris + d * 14, 0.6f), Hex(0x801008, 0.5f));
    }
    pen.Fill(Ellipse(iris, 3.6f, 10), Hex(0x080002));
    pen.Glow(iris + Vec{-5, -6}, 5, Hex(0xffffff, 0.9f), 1.4f);
    pen.Glow(iris, 26, Hex(0xff2010, 0.15f + 0.25f * Pulse(ph)), 1.6f);
    // Mechanical lids at the top and bottom of the socket.
    Sdf lids = Union(Intersect(hole, Box({0, -36}, {40, 6})), Intersect(hole, Box({0, 36}, {40, 5})));
    pen.Body(lids, pen.Lit(Hex(0x9098a8), Hex(0x202430)), 2.5f, 1.0f);
}

// ---- the sheets ------------------------------------------------------------------------------------------

struct BossDesign {
    // This name is both the output file stem and the start of the sheet names.
    const char* name;  // "boss1" ..
    void (*draw)(Pen& pen, float phase);
    Col gunCore, gunGlow, portCore, portGlow;
};

// One entry per boss: its draw function and the core and glow colours of its gun shots and its
// port shots.
const BossDesign kBosses[5] = {
    {"boss1", DrawHiveQueen, Hex(0xfff0b0), Hex(0xff9010), Hex(0xfff4c0), Hex(0xffb020)},
    {"boss2", DrawDreadnought, Hex(0xffe0d0), Hex(0xff3018), Hex(0xe0f4ff), Hex(0x3090ff)},
    {"boss3", DrawKraken, Hex(0xe0fff8), Hex(0x30f0d0), Hex(0xffe0fa), Hex(0xf040d0)},
    {"boss4", DrawLeviathan, Hex(0xffffff), Hex(0xc060ff), Hex(0xe8fcff), Hex(0x40c8ff)},
    {"boss5", DrawOvermind, Hex(0xfff0c0), Hex(0xff2010), Hex(0xfff8d0), Hex(0xffb020)},
};

// The port shots use the same six cells as the aliens' formation frames.
const Vec kPortCells[6] = {{512, 0}, {512, 32}, {512, 64}, {544, 0}, {544, 32}, {544, 64}};

// The boss is drawn once per frame at phase frame / 4 on a 256 x 128 canvas at 3 samples a pixel,
// with the pen's origin at the picture's centre.
Canvas PaintBossSheet(const BossDesign& b, int frame)
{
    Canvas boss(256, 128, 3);
    Pen pen(boss, Place{{128, 64}, 1, 0}, true, 64);
    b.draw(pen, frame / 4.0f);
    Canvas whole = boss.Resolve();
    Canvas sheet(576, 96, 1);
    // The top 64 rows go to the sheet's left half and the bottom 64 rows to x = 256, both in the
    // sheet's top 64 rows.
    Blit(sheet, Crop(whole, 0, 0, 256, 64), 0, 0);
    Blit(sheet, Crop(whole, 0, 64, 256, 64), 256, 0);
    // Four gun-shot frames across the bottom row, from x = 0 to 96 at y = 64, with the ring
    // turning a quarter turn each frame.
    for (int f = 0; f < 4; ++f) {
        Canvas cell(32, 32, 4);
        // The gun shot's hit box is {8, 8, 24, 24} and the port shot's
        // {4, 4, 28, 28}: each ball sits on its box.
        DrawBossShot(cell, {20, 20}, b.gunCore, b.gunGlow, 7.0f, f / 4.0f);
        Blit(sheet, cell.Resolve(), 32.0f * f, 64);
    }
    // Six port shots of radius 10, ring phase f / 6, fill the two right-hand columns.
    for (int f = 0; f < 6; ++f) {
        Canvas cell(32, 32, 4);
        DrawBossShot(cell, {18, 18}, b.portCore, b.portGlow, 10.0f, f / 6.0f);
        Blit(sheet, cell.Resolve(), kPortCells[f].x, kPortCells[f].y);
    }
    return sheet;
}

}  // namespace

// Twenty jobs, boss1_1 to boss5_4; k runs 1 to 4 for the file names and k - 1 is the frame drawn.
void AddBossJobs(std::vector<Job>& jobs)
{
    for (const BossDesign& b : kBosses) {
        for (int k = 1; k <= 4; ++k) {
            char base[32];
            std::snprintf(base, sizeof base, "%s_%d", b.name, k);
            std::string stem = base;
            // The job keeps a pointer into the constant kBosses table, which exists for the whole
            // run.
            const BossDesign* bp = &b;
            jobs.push_back(Job{stem, [stem, bp, k] {
                                   Canvas sheet = PaintBossSheet(*bp, k - 1);
                                   std::vector<Picture> out;
                                   out.push_back(Pic(stem + ".tga", sheet, true));
                                   // Each job writes the sheet and a _mask picture made from it by
                                   // FlashSheet.
                                   out.push_back(Pic(stem + "_mask.tga", FlashSheet(sheet)));
                                   return out;
                               }});
        }
    }
}

}  // namespace databuilder
