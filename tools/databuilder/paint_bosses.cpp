// The five bosses. A boss is 256 x 128 on screen, drawn from two halves of
// its sheet: the top half at (0, 0) and the bottom half at (256, 0). Each
// boss has four sheets, one a frame, in which its lights, engines and limbs
// move. Every sheet also carries the boss's shots: four gun-shot frames in the
// bottom row and six port-shot frames in the formation cells.
//
// Gun muzzles and ports are drawn where a level can aim its gun mounts and
// port formations; in picture pixels (0..255, 0..127) they are listed with
// each design.
#include <array>
#include <cmath>
#include <cstdio>

#include "aliens.h"

namespace databuilder {

using namespace art;

namespace {

// Sine with a period of one phase unit, so the four frames at phases 0, 0.25, 0.5 and 0.75 sample
// one full cycle and the animation loops; `off` shifts a part along that cycle, e.g. Wave(0, 0.25)
// = 1.
float Wave(float phase, float off = 0) { return std::sin((phase + off) * 2 * kPi); }
// Wave remapped from -1..1 to 0..1 for brightness and charge: Pulse(0) = 0.5, Pulse(0.25) = 1,
// Pulse(0.75) = 0.
float Pulse(float phase, float off = 0) { return 0.5f + 0.5f * Wave(phase, off); }

// Near-black outline colour that each design passes to pen.Rim around its whole silhouette before
// it paints the parts.
const Col kInk = Hex(0x05060c, 0.92f);

// Two tapered cones that meet at the knee; the knee radius is the mean of the end radii, so r0 = 3
// and r1 = 1.4 give 2.2 there and the two segments join without a step.
Sdf Leg(Vec a, Vec knee, Vec foot, float r0, float r1)
{
    return Union(Cone(a, knee, r0, (r0 + r1) * 0.5f), Cone(knee, foot, (r0 + r1) * 0.5f, r1));
}

// A muzzle: dark mouth, rim and a charge glow that swells with `charge`.
void Muzzle(Pen& pen, Vec p, float r, Col col, float charge)
{
    // Painted in this order: a lit ring 1.6 wider than the mouth, the dark mouth over it, a
    // coloured glow whose radius runs from 1.2 r at charge 0 to 2.0 r at charge 1, then a white
    // core on top.
    pen.Body(Circle(p, r + 1.6f), pen.Lit(Hex(0x9098a8), Hex(0x202430)), 1.2f, 0.9f);
    pen.Fill(Circle(p, r), Hex(0x08090c));
    pen.Glow(p, r * (1.2f + 0.8f * charge), WithAlpha(col, 0.5f + 0.45f * charge), 1.5f);
    pen.Glow(p, r * 0.6f, Hex(0xffffff, 0.4f + 0.5f * charge), 1.4f);
}

// ---- 1 hive queen --------------------------------------------------------------------------
// Ports: the mandible tips (104, 122), (152, 122) and the sting glands (40, 70), (216, 70).

void DrawHiveQueen(Pen& pen, float ph)
{
    // One flap value drives both wing pairs. Design coordinates are centred, so picture pixel =
    // (128 + x, 64 + y), with negative y at the top.
    float flap = Wave(ph);
    // side runs -1 then +1, and every x is multiplied by s to mirror the part; the other designs
    // use the same idiom.
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        // Each wing turns about a pivot beside the body: over a cycle the upper wing's angle
        // swings between s * -21 and s * -7 and the lower wing's between s * 16 and s * 4, so the
        // two open and close against each other.
        Sdf up = Rotate(Ellipse({s * 70, -30}, 58, 17), {s * 14, -6}, s * (-14 + 7 * flap));
        Sdf lo = Rotate(Ellipse({s * 66, 6}, 50, 13), {s * 14, 4}, s * (10 - 6 * flap));
        // The lower wing comes first so that the upper wing is painted over it.
        for (const Sdf& w : {lo, up}) {
            pen.Fill(w, pen.Lit(Hex(0xf0fcff, 0.55f), Hex(0x80b8d0, 0.4f)));
            pen.Stroke(w, 1.0f, Hex(0xffffff, 0.45f));
        }
        // Four veins fan out from beside the thorax; intersecting them with the union of the wings
        // clips them to the membrane.
        for (int i = 0; i < 4; ++i) {
            Vec a = {s * 18, -8.0f + i * 4}, b = {s * (60.0f + i * 14), -44.0f + i * 18 + flap * 4};
            pen.Fill(Intersect(Capsule(a, b, 0.6f), Union(up, lo)), Hex(0x405060, 0.45f));
        }
    }
    std::vector<Sdf> legs;
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; ++i) {
            float s = float(side);
            // Each leg steps 0.3 of a cycle after its neighbour, and the knee and foot move by the
            // same amount, up to 3 pixels.
            float st = Wave(ph, i * 0.3f) * 3;
            Vec r = {s * 20, 2.0f + i * 9};
            legs.push_back(Leg(r, r + Vec{s * 30, -6.0f + i * 6 + st}, r + Vec{s * 44, 18.0f + i * 6 + st}, 3.0f, 1.4f));
        }
    // Unioning the six legs lets one Body call shade them all.
    Sdf legU = Union(legs);
    Sdf abdomen = Union(Ellipse({0, -33}, 30, 30), Cone({0, -56}, {0, -63}, 6, 1));
    Sdf thorax = Ellipse({0, 6}, 26, 17);
    Sdf head = Ellipse({0, 34}, 23, 16);
    // MirrorX about x = 0 builds the mandibles, crown horns and antennae from their right-hand
    // curves; the mandible tip's x closes from 24 to 20 as Pulse rises.
    Sdf mand = MirrorX(Bezier({10, 42}, {20, 50}, {18, 58}, {24 - 4 * Pulse(ph), 60}, 4.0f, 1.2f, 16), 0);
    Sdf crown = MirrorX(Union(Cone({8, 22}, {14, 12}, 3.0f, 0.8f), Cone({16, 26}, {26, 16}, 3.0f, 0.8f)), 0);
    Sdf ant = MirrorX(Bezier({6, 46}, {8, 56}, {14, 60}, {20, 63}, 1.2f, 0.8f, 16), 0);
    Sdf all = Union({legU, abdomen, thorax, head, mand, crown, ant});
    // The rim goes round the union first, so the outline follows the whole silhouette and the
    // parts painted afterwards cover its inner edge.
    pen.Rim(all, 1.4f, kInk);
    pen.Body(legU, pen.Lit(Hex(0x6a4a20), Hex(0x1a1008)), 1.5f, 0.6f);
    // Bands repeat every 10 pixels of y: the first 38 % of each band is near-black, and the rest
    // fades from yellow on the centre line to brown at |x| = 30. At y = -53, t = fmod(27 * 0.1, 1)
    // = 0.7, so that row is coloured.
    Paint bands = pen.P([](Vec p, float) {
        float t = std::fmod(std::fabs(p.y + 80) * 0.1f, 1.0f);
        Col c = Lerp(Hex(0xffc030), Hex(0xa05a08), Clamp01(std::fabs(p.x) / 30));
        return t < 0.38f ? Hex(0x1c1208) : c;
    });
    pen.Body(abdomen, bands, 8, 0.8f, 0.42f, 20);
    // Egg glands that pulse along the abdomen, one after the other.
    for (int i = 0; i < 4; ++i) {
        float y = -49.0f + i * 10;
        for (int side = -1; side <= 1; side += 2) {
            // Gland x alternates between 9 and 13 from the centre line, and the phase offset -i /
            // 4 lights each pair a quarter cycle after the pair above it.
            Vec p = {side * (9.0f + 4.0f * (i % 2)), y};
            float on = Pulse(ph, -i * 0.25f);
            pen.Round(Ellipse(p, 3.4f, 2.6f), Solid(Lerp(Hex(0x804000), Hex(0xfff0a0), on)), 2, 1.0f, 0.6f);
            pen.Glow(p, 8, Hex(0xffb020, 0.25f + 0.5f * on), 1.6f);
        }
    }
    pen.Body(thorax, pen.Lit(Hex(0xe0a030), Hex(0x4a2808)), 6, 0.9f, 0.42f);
    pen.Stroke(Ellipse({0, 6}, 16, 10), 1.0f, Hex(0x301804, 0.6f));
    pen.Stroke(Capsule({0, -8}, {0, 20}, 0.01f), 1.0f, Hex(0x301804, 0.6f));
    pen.Body(crown, pen.Lit(Hex(0xfff0b0), Hex(0x7a5010)), 1.5f, 1.0f);
    pen.Body(head, pen.Lit(Hex(0xffc848), Hex(0x6a3a08)), 5, 0.9f, 0.42f);
    pen.Body(mand, pen.Lit(Hex(0x7a4a18), Hex(0x1a0c04)), 2.0f, 0.9f);
    pen.Fill(ant, Hex(0x3a2810));
    // Compound eyes sit at x = ±12 on the head; the facet loop lays six circles on a 3 by 2 grid,
    // with x offsets -3.5, 0 and 3.5 and y offsets -2 and 2.
    for (int side = -1; side <= 1; side += 2) {
        Vec e = {side * 12.0f, 34};
        pen.Round(Ellipse(e, 7.5f, 9), pen.Radial(e + Vec{-2, -3}, 10, {{0, Hex(0xffa080)}, {0.5f, Hex(0xe01808)}, {1, Hex(0x400000)}}), 5, 1.2f, 0.5f);
        pen.Glow(e, 12, Hex(0xff3010, 0.25f + 0.3f * Pulse(ph, 0.5f)), 1.6f);
        // Facets on the compound eye.
        for (int i = 0; i < 6; ++i) pen.Stroke(Circle(e + Vec{float(i % 3 - 1) * 3.5f, float(i / 3) * 4.0f - 2}, 1.6f), 0.4f, Hex(0x300000, 0.4f));
    }
    // The glows sit at the mandible tips, which are picture (104, 122) and (152, 122), the ports
    // listed above.
    for (Vec m : {Vec{-24, 58}, Vec{24, 58}}) pen.Glow(m, 5, Hex(0xffd040, 0.4f + 0.5f * Pulse(ph)), 1.5f);
    // The sting glands at x = ±88, y = 6 land on picture (40, 70) and (216, 70).
    for (Vec g : {Vec{-88, 6}, Vec{88, 6}}) Muzzle(pen, g, 3.5f, Hex(0xffb020), Pulse(ph, 0.25f));
}

// ---- 2 dreadnought -------------------------------------------------------------------------------
// Gun turrets: (58, 82), (198, 82), (98, 70), (158, 70); main cannon (128, 124).

void DrawDreadnought(Pen& pen, float ph)
{
    // Exhaust at the back (the top edge).
    for (int i = 0; i < 5; ++i) {
        // Five nozzles 24 apart from x = -48 to 48; fl runs from 0.6 to 1.0, and each nozzle is
        // 0.3 of a cycle behind the previous one, so they do not flare together.
        float x = -48.0f + i * 24;
        float fl = 0.6f + 0.4f * Pulse(ph, i * 0.3f);
        pen.Glow({x, -58}, 12 * fl, Hex(0x40a0ff, 0.8f), 1.4f);
        pen.Glow({x, -58}, 5 * fl, Hex(0xe0f8ff, 0.9f), 1.4f);
    }
    Sdf wings = Polygon({{0, 30}, {124, 4}, {126, -14}, {100, -24}, {56, -30}, {40, -50}, {-40, -50}, {-56, -30},
                         {-100, -24}, {-126, -14}, {-124, 4}});
    Sdf hull = Polygon({{0, 63}, {22, 40}, {30, 0}, {28, -56}, {-28, -56}, {-30, 0}, {-22, 40}});
    Sdf pods = MirrorX(Box({92, -6}, {14, 22}, 5), 0);
    Sdf engines = Box({0, -55}, {58, 6}, 3);
    Sdf all = Union({wings, hull, pods, engines});
    pen.Rim(all, 1.4f, kInk);
    pen.Body(engines, pen.Lit(Hex(0x6a7080), Hex(0x181a22)), 3, 0.8f);
    // Dark nozzle mouths at the same x as the exhaust glows, painted over the engine block.
    for (int i = 0; i < 5; ++i) pen.Fill(Box({-48.0f + i * 24, -58}, {7, 3}, 1.5f), Hex(0x0a0c12));
    pen.Body(wings, pen.Lit(Hex(0x8a92a4), Hex(0x20242e)), 6, 0.8f, 0.45f, 22);
    // Armour plates and seams.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 4; ++i) {
            float s = float(side);
            Sdf plate = Box({s * (44.0f + i * 18), -12.0f + i * 1.5f}, {7, 9}, 1.5f);
            pen.Stroke(plate, 0.8f, Hex(0x101218, 0.55f));
        }
    // The mirrored strip is clipped to the wing outline, so the red stripe stops at the wing edge.
    Sdf stripe = Intersect(wings, MirrorX(Polygon({{60, -2}, {124, -8}, {124, -2}, {60, 6}}), 0));
    pen.Body(stripe, pen.Lit(Hex(0xe03828), Hex(0x600808)), 1.5f, 0.6f);
    pen.Body(pods, pen.Lit(Hex(0x9aa2b4), Hex(0x262a34)), 4, 0.9f);
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; ++i) pen.Fill(Box({side * 92.0f, -20.0f + i * 9}, {9, 1.2f}), Hex(0x14161c, 0.7f));
    pen.Body(hull, pen.Lit(Hex(0xb0b8c8), Hex(0x2a2e3a)), 8, 1.0f, 0.42f, 26);
    pen.Stroke(Capsule({0, -50}, {0, 50}, 0.01f), 1.0f, Hex(0x14161c, 0.5f));
    // Bridge with lit windows.
    Sdf bridge = Box({0, -22}, {15, 12}, 5);
    pen.Body(bridge, pen.Lit(Hex(0xd0d8e8), Hex(0x3a4050)), 3, 1.0f);
    for (int i = 0; i < 5; ++i) {
        Vec w = {-10.0f + i * 5, -18};
        pen.Fill(Box(w, {1.6f, 1.2f}), Hex(0xa0e0ff));
        pen.Glow(w, 3, Hex(0x60c0ff, 0.5f), 1.5f);
    }
    // Turrets with twin barrels aimed down.
    const Vec turrets[4] = {{-70, 14}, {70, 14}, {-30, 2}, {30, 2}};
    for (int i = 0; i < 4; ++i) {
        Vec t = turrets[i];
        float sw = Wave(ph, i * 0.25f) * 8;
        // The barrels turn about the turret centre by up to ±8, each turret a quarter cycle behind
        // the one before; they reach from 1 to 19 pixels below the centre, so the dome drawn next
        // covers their roots.
        Sdf barrels = Rotate(Union(Box(t + Vec{-2.5f, 10}, {1.4f, 9}), Box(t + Vec{2.5f, 10}, {1.4f, 9})), t, sw);
        pen.Rim(barrels, 0.8f, kInk);
        pen.Body(barrels, pen.Lit(Hex(0x7a8090), Hex(0x1a1c22)), 0.9f, 1.0f);
        pen.Rim(Circle(t, 8), 0.8f, kInk);
        pen.Round(Circle(t, 8), pen.Lit(Hex(0xc0c8d8), Hex(0x303440)), 5, 1.1f, 0.42f);
        pen.Lamp(t + Vec{0, 1}, 3, Hex(0xff3020), Pulse(ph, i * 0.25f));
    }
    // Running lights chase along the wings.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 6; ++i) {
            Vec p = {side * (38.0f + i * 15), 12.0f - i * 2.6f};
            // Adding 2 keeps the fmod argument positive. At ph = 0, lamps 0, 1 and 2 are lit
            // (0.333 < 0.34); at ph = 0.25 only lamps 2 and 3 are lit, so the lit group runs
            // outward along each wing, red on the left and green on the right.
            float on = std::fmod(i / 6.0f - ph + 2.0f, 1.0f) < 0.34f ? 1.0f : 0.1f;
            pen.Lamp(p, 3.2f, side < 0 ? Hex(0xff4030) : Hex(0x40ff60), on);
        }
    // The main cannon sits on the centre line at y = 58, just inside the nose tip at y = 63.
    Muzzle(pen, {0, 58}, 4.5f, Hex(0xff6020), Pulse(ph));
}

// ---- 3 kraken -----------------------------------------------------------------------------------------
// Ports: the beak (128, 100) and the tentacle tips' glands (40, 118), (216, 118).

void DrawKraken(Pen& pen, float ph)
{
    std::vector<Sdf> tent;
    std::vector<std::array<Vec, 4>> curves;
    for (int i = 0; i < 8; ++i) {
        // With 8 arms, i = 0 gives u = -1 and i = 7 gives u = 1.
        float u = (i - 3.5f) / 3.5f;  // -1 .. 1
        // Sway is up to 10 pixels, and each arm is 0.17 of a cycle behind the one before.
        float sw = Wave(ph, i * 0.17f) * 10;
        Vec a = {u * 26, 10};
        Vec b = {u * 50, 24 + std::fabs(u) * 4};
        Vec c = {u * 90 + sw, 40 - std::fabs(u) * 12 + sw * 0.4f};
        Vec d = {u * 112 - sw * 0.6f, 56 - std::fabs(u) * 26 + sw * 0.5f};
        // The four inner arms (|u| up to 0.43) get end points that hang down to y = 62 instead of
        // spreading sideways.
        if (std::fabs(u) < 0.5f) {
            c = {u * 40 + sw, 48};
            d = {u * 60 - sw, 62};
        }
        // The control points are kept so that the suckers can be placed on the same curves later.
        curves.push_back({a, b, c, d});
        tent.push_back(Bezier(a, b, c, d, 9, 2.2f, 28));
    }
    Sdf arms = Union(tent);
    Sdf mantle = Union(Ellipse({0, -18}, 44, 40), Cone({0, -40}, {0, -63}, 26, 6));
    Sdf fins = MirrorX(Polygon({{36, -46}, {84 + 6 * Wave(ph), -60}, {70, -30}, {42, -22}}), 0);
    Sdf all = Union({arms, mantle, fins});
    pen.Rim(all, 1.4f, kInk);
    pen.Body(fins, pen.Lit(Hex(0xe070d0), Hex(0x501050)), 4, 0.6f);
    pen.Body(arms, pen.Lit(Hex(0xd060c0), Hex(0x3a0838)), 4, 0.7f, 0.42f);
    // Suckers glow along the underside of every arm.
    for (size_t i = 0; i < curves.size(); ++i) {
        const auto& q = curves[i];
        for (int j = 2; j < 9; ++j) {
            float t = j / 9.0f, u = 1 - t;
            // Evaluates the cubic Bézier of the stored points at t = 2/9 .. 8/9, skipping the root
            // end; the radius shrinks with t, from about 2.7 at t = 2/9 to 1.2 at t = 8/9.
            Vec p = q[0] * (u * u * u) + q[1] * (3 * u * u * t) + q[2] * (3 * u * t * t) + q[3] * (t * t * t);
            float r = 3.2f * (1 - t * 0.7f);
            // The wave runs out along the arm (offset -0.8 t) and across the arms (0.1 each); a
            // glow is added only above 0.6, with alpha up to (1 - 0.6) * 1.2 = 0.48.
            float on = Pulse(ph, -t * 0.8f + i * 0.1f);
            pen.Round(Circle(p, r), Solid(Lerp(Hex(0xa04098), Hex(0x80fff0), on * 0.8f)), r, 0.8f, 0.6f);
            if (on > 0.6f) pen.Glow(p, r * 2.2f, Hex(0x60fff0, (on - 0.6f) * 1.2f), 1.6f);
        }
    }
    Paint skin = pen.P([](Vec p, float) {
        // Where the noise exceeds 0.62, the skin is pulled 55 % toward deep purple; the base
        // colour fades from pink at y = -60 to dark at y = 50.
        float n = Fbm(p.x * 0.08f + 3, p.y * 0.08f, 451, 4);
        Col c = Lerp(Hex(0xf090e8), Hex(0x601860), Clamp01((p.y + 60) / 110));
        return n > 0.62f ? Lerp(c, Hex(0x400a40), 0.55f) : c;
    });
    pen.Round(mantle, skin, 26, 0.8f, 0.4f, 20);
    // Bioluminescent stripes on the mantle.
    for (int i = 0; i < 5; ++i) {
        // Five stripes 9 apart from y = -52, with half-widths growing from 10 to 26, clipped to
        // the mantle; each lights 0.2 of a cycle after the one above.
        float y = -52.0f + i * 9;
        float w = 10.0f + i * 4;
        Sdf band = Intersect(mantle, Box({0, y}, {w, 1.4f}, 1.2f));
        float on = Pulse(ph, -i * 0.2f);
        pen.Fill(band, Hex(0x80fff0, 0.35f + 0.55f * on));
        pen.GlowShape(band, 4, Hex(0x40ffe0, 0.3f * on));
    }
    for (int side = -1; side <= 1; side += 2) {
        // Eyes at x = ±24, painted as rim, gradient iris, slit pupil, highlight and then a pulsing
        // glow.
        Vec e = {side * 24.0f, 2};
        pen.Rim(Ellipse(e, 13, 11), 1.2f, Hex(0x200420));
        pen.Round(Ellipse(e, 13, 11), pen.Radial(e + Vec{-3, -3}, 14, {{0, Hex(0xffffa0)}, {0.5f, Hex(0xffc010)}, {1, Hex(0x804000)}}), 7, 1.1f, 0.6f);
        pen.Fill(Ellipse(e + Vec{0, 1}, 9, 2.6f), Hex(0x100008));
        pen.Glow(e + Vec{-4, -4}, 3, Hex(0xffffff, 0.9f), 1.4f);
        pen.Glow(e, 16, Hex(0xffd040, 0.2f + 0.25f * Pulse(ph)), 1.6f);
    }
    Sdf beak = Polygon({{-7, 28}, {7, 28}, {0, 42}});
    pen.Body(beak, pen.Lit(Hex(0x40404a), Hex(0x08080c)), 2, 1.0f);
    // The glow centre y = 36 is picture (128, 100), the beak port.
    pen.Glow({0, 36}, 8, Hex(0xff60f0, 0.3f + 0.5f * Pulse(ph, 0.5f)), 1.6f);
}

// ---- 4 crystal leviathan --------------------------------------------------------------------------------
// Ports: the four lower shard tips (34, 102), (80, 118), (176, 118), (222, 102); core (128, 80).

void DrawLeviathan(Pen& pen, float ph)
{
    // A crystal spike: its root, its turn in degrees, its length and its half-width at the widest
    // point.
    struct Shard {
        Vec root;
        float deg, len, wid;
    };
    // The entries come in mirrored pairs, with the same root except for the sign of x and the
    // angle negated.
    const Shard shards[] = {
        {{-20, -10}, -62, 106, 13}, {{20, -10}, 62, 106, 13}, {{-20, 10}, -100, 96, 11}, {{20, 10}, 100, 96, 11},
        {{-16, 24}, -128, 70, 10},  {{16, 24}, 128, 70, 10},  {{-14, 28}, -155, 48, 8},  {{14, 28}, 155, 48, 8},
        {{-12, -30}, -30, 40, 9},   {{12, -30}, 30, 40, 9},
    };
    // Direction 0 points up (the back); positive turns clockwise towards the right.
    auto shardSdf = [](const Shard& s, float grow) {
        // The local shape points up (-y) from the root, is widest (±wid) at a quarter of the
        // length and closes to the tip at -len; it is turned about its root and then moved to it.
        // `grow` lengthens it and is 0 in every call here.
        float len = s.len + grow;
        Sdf sh = Polygon({{0, 0}, {s.wid, -len * 0.25f}, {s.wid * 0.7f, -len * 0.85f}, {0, -len}, {-s.wid * 0.7f, -len * 0.85f}, {-s.wid, -len * 0.25f}});
        return Translate(Rotate(sh, {0, 0}, s.deg), s.root);
    };
    std::vector<Sdf> parts;
    // parts[i] is built from shards[i], so the loop below can index both arrays together.
    for (size_t i = 0; i < std::size(shards); ++i) parts.push_back(shardSdf(shards[i], 0));
    Sdf body = Polygon({{0, -63}, {22, -40}, {24, 30}, {0, 63}, {-24, 30}, {-22, -40}});
    Sdf all = Union(Union(parts), body);
    // The body glow is painted before the rim so that the outline and the shards lie over it.
    pen.GlowShape(body, 10, Hex(0x80c0ff, 0.15f + 0.2f * Pulse(ph)), 1.6f);
    pen.Rim(all, 1.4f, kInk);
    for (size_t i = 0; i < parts.size(); ++i) {
        const Shard& s = shards[i];
        pen.Body(parts[i], pen.Lit(Hex(0xe8e0ff, 0.94f), Hex(0x3a1a80, 0.94f)), 4, 1.3f, 0.5f, 40);
        // The half of each shard turned from the light is darker.
        Sdf half = Intersect(parts[i], Translate(Rotate(Box({-30, -60}, {30, 62}), {0, 0}, s.deg), s.root));
        pen.Fill(half, Hex(0x1a0840, 0.3f));
        // A light runs out along each shard and back.
        float t = Pulse(ph, i * 0.09f);
        // The light slides along the shard's axis from 25 % to 80 % of its length; at t = 1 on a
        // 106-long shard it sits 84.8 pixels from the root.
        Vec p = s.root + Rot({0, -1}, s.deg) * (s.len * (0.25f + 0.55f * t));
        pen.Glow(p, 9, Hex(0xb0e0ff, 0.55f), 1.6f);
        pen.Glow(p, 3.5f, Hex(0xffffff, 0.8f), 1.4f);
    }
    pen.Body(body, pen.Lit(Hex(0xf0f0ff, 0.95f), Hex(0x4020a0, 0.95f)), 8, 1.4f, 0.5f, 40);
    // The right half of the body (x 0..24) is dimmed.
    pen.Fill(Intersect(body, Box({12, 0}, {12, 64})), Hex(0x200850, 0.25f));
    // The core: a prism heart with prismatic flares.
    Sdf core = Polygon({{0, -12}, {10, 0}, {0, 20}, {-10, 0}});
    // One beat drives the core glow, the streak length (26 to 36) and the white centre (radius 6
    // to 10).
    float beat = Pulse(ph);
    pen.GlowShape(core, 14, Hex(0xff80ff, 0.3f + 0.4f * beat), 1.5f);
    pen.Body(core, pen.Radial({0, 2}, 16, {{0, Hex(0xffffff)}, {0.4f, Hex(0xffa0ff)}, {1, Hex(0x7010c0)}}), 3, 1.4f, 0.7f, 40);
    const Col rainbow[3] = {Hex(0xff6080, 0.4f), Hex(0x60ffa0, 0.4f), Hex(0x6080ff, 0.4f)};
    // Three coloured rays at 62, 90 and 118 degrees plus 30 * phase turn together across the
    // frames.
    for (int i = 0; i < 3; ++i)
        art::Streak(pen.Canvas(), pen.Out({0, 4}), 26 + 10 * beat, 2.2f, 90 + (i - 1) * 28.0f + ph * 30, rainbow[i], Mode::Over);
    pen.Glow({0, 4}, 6 + 4 * beat, Hex(0xffffff, 0.9f), 1.4f);
}

// ---- 5 overmind -----------------------------------------------------------------------------------------
// Gun pods: (16, 84), (240, 84); ports round the lower ring (92, 114), (128, 124), (164, 114).

void DrawOvermind(Pen& pen, float ph)
{
    // The pylons reach out to x = ±126, nearly the picture's full width.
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
        for (int i = 0; i < 3; ++i) pen.Stroke(Box({s * (60.0f + i * 18), -2}, {6, 12}, 1.5f), 0.8f, Hex(0x08090c, 0.6f));
        pen.Body(Box({s * 112, 6}, {10, 16}, 4), pen.Lit(Hex(0x7a808e), Hex(0x181a22)), 3, 1.0f);
        // The muzzles at x = ±112, y = 20 land on picture (16, 84) and (240, 84), the gun pods
        // listed above; the offsets ±0.25 put the two charges half a cycle apart.
        Muzzle(pen, {s * 112, 20}, 4.0f, Hex(0xff3020), Pulse(ph, side * 0.25f));
    }
    // Subtracting the hole leaves an annulus from radius 38 to 60; the hole is painted separately
    // as the socket.
    pen.Body(Subtract(ring, hole), pen.Lit(Hex(0x6a6e7c), Hex(0x14161c)), 7, 0.9f, 0.42f, 24);
    pen.Stroke(Circle({0, 0}, 50), 1.2f, Hex(0xd0a040, 0.8f));
    // Lamps race round the ring.
    for (int i = 0; i < 16; ++i) {
        float a = i / 16.0f;
        // Sixteen lamps on radius 55, with lamp 0 at the top and each next lamp 1/16 turn further
        // round.
        Vec p = Rot({0, -55}, a * 360);
        float d = std::fmod(a - ph + 2.0f, 1.0f);
        // Two heads half a turn apart: d is how far the lamp lies ahead of the phase, and the
        // lamp's brightness 1 - 4 d fades to nothing over a quarter turn; the second term does the
        // same half a turn later. At ph = 0, lamps 0 and 8 are at full and lamp 2 (a = 0.125) is
        // at 0.5.
        float on = std::max(0.0f, 1 - d * 4) + (std::fmod(a - ph + 2.5f, 1.0f) < 0.25f ? 1 - std::fmod(a - ph + 2.5f, 1.0f) * 4 : 0);
        pen.Lamp(p, 4.0f, Hex(0xff4030), std::min(1.0f, on));
    }
    // The eye.
    pen.Fill(hole, Hex(0x0c0406));
    Sdf ball = Circle({0, 0}, 34);
    pen.Round(ball, pen.Radial({-10, -12}, 50, {{0, Hex(0xfff4f0)}, {0.5f, Hex(0xe0b8b0)}, {1, Hex(0x502020)}}), 20, 0.9f, 0.45f);
    for (int i = 0; i < 10; ++i) {
        // Ten veins 36 degrees apart run from radius 33 in to 17; both middle control points are
        // pushed 3 pixels sideways, so each vein bows.
        Vec d = Rot({0, -1}, i * 36.0f + 8);
        Vec m = d * 24 + Rot(d, 90) * 3;
        pen.Fill(Bezier(d * 33, m, m, d * 17, 1.0f, 0.4f, 10), Hex(0xb01828, 0.7f));
    }
    // The iris slides up to 6 pixels either way along x, held 7 below the centre.
    float look = Wave(ph) * 6;
    Vec iris = {look, 7};
    pen.Round(Circle(iris, 16), pen.Radial(iris, 16, {{0, Hex(0xffe060)}, {0.4f, Hex(0xff3010)}, {1, Hex(0x500404)}}), 8, 0.9f, 0.7f);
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
    // Prefix of the job stem; the frame number is appended, as in boss1_1.
    const char* name;  // "boss1" ..
    // Paints the design through the given pen at a phase in 0..1.
    void (*draw)(Pen& pen, float phase);
    // Gun shots are drawn with gunCore and gunGlow, port shots with portCore and portGlow.
    Col gunCore, gunGlow, portCore, portGlow;
};

// Array order gives the bosses their numbers, 1 to 5, matching their names.
const BossDesign kBosses[5] = {
    {"boss1", DrawHiveQueen, Hex(0xfff0b0), Hex(0xff9010), Hex(0xfff4c0), Hex(0xffb020)},
    {"boss2", DrawDreadnought, Hex(0xffe0d0), Hex(0xff3018), Hex(0xe0f4ff), Hex(0x3090ff)},
    {"boss3", DrawKraken, Hex(0xe0fff8), Hex(0x30f0d0), Hex(0xffe0fa), Hex(0xf040d0)},
    {"boss4", DrawLeviathan, Hex(0xffffff), Hex(0xc060ff), Hex(0xe8fcff), Hex(0x40c8ff)},
    {"boss5", DrawOvermind, Hex(0xfff0c0), Hex(0xff2010), Hex(0xfff8d0), Hex(0xffb020)},
};

// Top-left corners of the six port-shot cells: two 32-pixel columns at x = 512 and 544, with three
// rows each, to the right of the two 256-wide halves.
const Vec kPortCells[6] = {{512, 0}, {512, 32}, {512, 64}, {544, 0}, {544, 32}, {544, 64}};

// Paints one frame at phase frame / 4 onto a 256 x 128 canvas, then lays it out on the 576 x 96
// sheet: the two halves side by side in rows 0..63, four gun shots in row 64 at x = 0, 32, 64 and
// 96, and six port shots in the cells at x = 512 and 544. Frame 2, for example, is painted at
// phase 0.5.
Canvas PaintBossSheet(const BossDesign& b, int frame)
{
    Canvas boss(256, 128, 3);
    Pen pen(boss, Place{{128, 64}, 1, 0}, true, 64);
    b.draw(pen, frame / 4.0f);
    Canvas whole = boss.Resolve();
    Canvas sheet(576, 96, 1);
    // Picture rows 0..63 go to the left half of the sheet and rows 64..127 go to x = 256, so both
    // halves share sheet rows 0..63.
    Blit(sheet, Crop(whole, 0, 0, 256, 64), 0, 0);
    Blit(sheet, Crop(whole, 0, 64, 256, 64), 256, 0);
    for (int f = 0; f < 4; ++f) {
        Canvas cell(32, 32, 4);
        // The gun shot's hit box is {8, 8, 24, 24} and the port shot's
        // {4, 4, 28, 28}: each ball sits on its box.
        DrawBossShot(cell, {20, 20}, b.gunCore, b.gunGlow, 7.0f, f / 4.0f);
        // Gun-shot frame f is drawn at phase f / 4 and port-shot frame f at phase f / 6, so each
        // sequence spans one cycle.
        Blit(sheet, cell.Resolve(), 32.0f * f, 64);
    }
    for (int f = 0; f < 6; ++f) {
        Canvas cell(32, 32, 4);
        DrawBossShot(cell, {18, 18}, b.portCore, b.portGlow, 10.0f, f / 6.0f);
        Blit(sheet, cell.Resolve(), kPortCells[f].x, kPortCells[f].y);
    }
    return sheet;
}

}  // namespace

// Adds one job per boss and frame, 20 in all, with stems boss1_1 to boss5_4; job k paints frame k
// - 1, that is, phase (k - 1) / 4.
void AddBossJobs(std::vector<Job>& jobs)
{
    for (const BossDesign& b : kBosses) {
        for (int k = 1; k <= 4; ++k) {
            char base[32];
            std::snprintf(base, sizeof base, "%s_%d", b.name, k);
            std::string stem = base;
            // The lambda copies the stem and keeps a pointer into kBosses, a namespace-scope
            // array, so the design is still there whenever the job runs.
            const BossDesign* bp = &b;
            jobs.push_back(Job{stem, [stem, bp, k] {
                Canvas sheet = PaintBossSheet(*bp, k - 1);
                std::vector<Picture> out;
                out.push_back(Pic(stem + ".tga", sheet, true));
                // Each job yields two pictures: the sheet itself and a mask built from it by
                // FlashSheet.
                out.push_back(Pic(stem + "_mask.tga", FlashSheet(sheet)));
                return out;
            }});
        }
    }
}

}  // namespace databuilder
