// The players' fighters, their exhaust, the shot sheet, the homing rocket and
// the fighter of the title. The fighter is one description drawn at eleven
// roll angles; light comes from the top left as everywhere.
#include <cstdio>

#include "art/catalogue.h"

namespace databuilder {

using namespace art;

namespace {

// Colours for one player's fighter. The hull and hullDark colours shade the metal, the accent
// covers the stripes, canards and nose, and the engine colour tints the nozzle glow.
struct Livery {
    Col hull, hullDark, accent, glass, engine;
};

// Selected when DrawSceneFighter gets player 0 and by the strip, title and icon of player one.
const Livery kPlayerOne = {Hex(0xdfe4ec), Hex(0x6c7684), Hex(0xe02828), Hex(0x4cc8ff), Hex(0xffa030)};
const Livery kPlayerTwo = {Hex(0xe4e0d4), Hex(0x746c5c), Hex(0x2a7cf0), Hex(0x70ffb0), Hex(0x60c8ff)};

// The fighter in a unit frame: nose at (0, -1), tail at (0, 1), wingtips at
// x = +-1. `roll` -1..1 banks it (left wing down at -1). Draws into the
// canvas at centre `c` with half-width hw and half-height hh.
void DrawFighter(Canvas& cv, Vec c, float hw, float hh, float roll, const Livery& L, bool flame = true)
{
    // Full roll (±1) banks the craft by ±42°.
    float ang = roll * 42 * kPi / 180;
    // Scales every x offset. At roll ±1, cos 42° ≈ 0.743, so the wingspan shrinks to about 74%.
    float kx = std::cos(ang);
    float lift = std::sin(ang);  // raised parts shift sideways
    // Maps unit coordinates to the canvas. A point's height z shifts it sideways by z * sin(angle)
    // * 0.35 * hw. The body is at z 1, the pods and nozzles at 0.5 and the cockpit at 1.4, so at
    // full roll the cockpit slides about 0.33 hw while the wings stay put.
    auto P = [&](float x, float y, float z = 0) { return Vec{c.x + (x * kx + z * lift * 0.35f) * hw, c.y + y * hh}; };
    // The smaller half-extent, used for every size-relative thickness, so shading scales with the
    // craft.
    float s = std::min(hw, hh);

    // Wings: swept delta with a notch; each side is lit by the roll.
    Sdf wingL = Polygon({P(-0.16f, -0.25f), P(-0.98f, 0.42f), P(-0.98f, 0.66f), P(-0.6f, 0.7f), P(-0.2f, 0.62f)});
    Sdf wingR = Polygon({P(0.16f, -0.25f), P(0.98f, 0.42f), P(0.98f, 0.66f), P(0.6f, 0.7f), P(0.2f, 0.62f)});
    // Canard fins near the nose.
    Sdf canL = Polygon({P(-0.1f, -0.48f), P(-0.42f, -0.2f), P(-0.4f, -0.08f), P(-0.1f, -0.2f)});
    Sdf canR = Polygon({P(0.1f, -0.48f), P(0.42f, -0.2f), P(0.4f, -0.08f), P(0.1f, -0.2f)});
    // Fuselage: pointed nose, widening to the engines.
    Sdf body = Polygon({P(0, -1.0f, 1), P(0.12f, -0.72f, 1), P(0.2f, -0.2f, 1), P(0.26f, 0.55f, 1), P(0.22f, 0.92f, 1),
                        P(-0.22f, 0.92f, 1), P(-0.26f, 0.55f, 1), P(-0.2f, -0.2f, 1), P(-0.12f, -0.72f, 1)});
    // Engine pods.
    Sdf podL = Box(P(-0.38f, 0.62f, 0.5f), {0.11f * hw * kx + 0.5f, 0.3f * hh}, 0.08f * s);
    // The pod half-width follows kx plus a 0.5 px floor, which keeps the pods visible at tiny
    // sizes. The cockpit below adds 0.6 px for the same effect.
    Sdf podR = Box(P(0.38f, 0.62f, 0.5f), {0.11f * hw * kx + 0.5f, 0.3f * hh}, 0.08f * s);
    Sdf cockpit = Ellipse(P(0, -0.38f, 1.4f), 0.085f * hw * kx + 0.6f, 0.24f * hh);

    // The union is used only to cast the drop shadow.
    Sdf hull = Union({wingL, wingR, canL, canR, body, podL, podR});
    // The bevel is at least 1 px wide.
    float bevel = std::max(1.0f, s * 0.12f);
    // The shadow is offset down and right, away from the top-left light.
    Shadow(cv, hull, {s * 0.06f, s * 0.09f}, s * 0.05f, 0.35f);

    // Wings darken on the side that dips away from the light.
    float leftLight = 1.0f + 0.3f * roll, rightLight = 1.0f - 0.3f * roll;
    // The metal runs from the hull colour at the nose to halfway toward hullDark at the tail.
    Paint metal = LinearGrad(P(0, -1), P(0, 1), {{0, L.hull}, {1, Lerp(L.hull, L.hullDark, 0.5f)}});
    // At roll -1, leftLight is 0.7 and rightLight is 1.3. At 0 both are 1.
    Fill(cv, wingL,
         Bevel(
             wingL, [&](Vec p, float d) { return Shade(metal(p, d), leftLight); }, bevel, 0.5f));
    Fill(cv, wingR,
         Bevel(
             wingR, [&](Vec p, float d) { return Shade(metal(p, d), rightLight); }, bevel, 0.5f));
    // Accent stripes on the wings.
    Sdf stripeL = Intersect(wingL, Polygon({P(-0.55f, 0.2f), P(-0.98f, 0.5f), P(-0.98f, 0.6f), P(-0.5f, 0.34f)}));
    // Clipped to its wing, so the stripe never leaves the wing outline.
    Sdf stripeR = Intersect(wingR, Polygon({P(0.55f, 0.2f), P(0.98f, 0.5f), P(0.98f, 0.6f), P(0.5f, 0.34f)}));
    // Stripes and canards use the accent colour with the same per-side light as their wing.
    Fill(cv, stripeL, Bevel(stripeL, Solid(Shade(L.accent, leftLight)), bevel * 0.6f, 0.4f));
    Fill(cv, stripeR, Bevel(stripeR, Solid(Shade(L.accent, rightLight)), bevel * 0.6f, 0.4f));
    Fill(cv, canL, Bevel(canL, Solid(Shade(L.accent, leftLight)), bevel * 0.6f, 0.5f));
    Fill(cv, canR, Bevel(canR, Solid(Shade(L.accent, rightLight)), bevel * 0.6f, 0.5f));
    Fill(cv, podL, Dome(podL, Solid(L.hullDark), s * 0.12f, 0.6f));
    Fill(cv, podR, Dome(podR, Solid(L.hullDark), s * 0.12f, 0.6f));
    // The body is painted after the wings and pods, so it covers their inner edges.
    Fill(cv, body, Dome(body, metal, s * 0.22f, 0.8f, 0.4f));
    // Nose tip in the accent colour.
    Sdf tip = Intersect(body, Box(P(0, -0.9f), {hw, 0.12f * hh}, 0));
    // Shaded with the body's dome, so the tip's shading continues the nose's. The box is hw wide,
    // so only the body limits the tip.
    Fill(cv, tip, Dome(body, Solid(L.accent), s * 0.22f, 0.8f));
    // Cockpit glass with a highlight.
    Fill(cv, Offset(cockpit, std::max(0.5f, s * 0.03f)), Hex(0x101822));
    Fill(cv, cockpit,
         Dome(cockpit,
              LinearGrad(P(0, -0.6f), P(0, -0.15f),
                         {{0, Lerp(L.glass, Hex(0xffffff), 0.5f)}, {1, Lerp(L.glass, Hex(0x001020), 0.6f)}}),
              s * 0.1f, 1.2f, 0.5f, 20));
    // Engine nozzles and their glow.
    for (float side : {-0.38f, 0.38f}) {
        // At the same height as the pods, so the nozzles move with them under roll.
        Vec n = P(side, 0.93f, 0.5f);
        Fill(cv, Ellipse(n, 0.08f * hw * kx + 0.5f, 0.06f * hh + 0.3f), Hex(0x202228));
        // With flame false the nozzles stay dark. The title shadow uses this.
        if (flame) {
            // A coloured glow slightly behind the nozzle, then a smaller white core on top.
            Glow(cv, {n.x, n.y + 0.02f * hh}, 0.16f * s + 1.2f, WithAlpha(L.engine, 0.9f), 1.5f, Mode::Over);
            Glow(cv, {n.x, n.y}, 0.07f * s + 0.7f, Hex(0xffffff, 0.9f), 1.5f, Mode::Over);
        }
    }
    // Panel line down the spine.
    Fill(cv, Intersect(body, Capsule(P(0, -0.1f, 1), P(0, 0.85f, 1), 0.25f)), Hex(0x000000, 0.25f));
}

Canvas PaintFighterStrip(const Livery& L)
{
    // Eleven 40 px frames, each centred at 20 + 40f. The half-height 12.8 about y 13 keeps the
    // fighter within the 27 px height.
    Canvas c(440, 27, 4);
    for (int f = 0; f < 11; ++f) {
        // f = 0 gives roll -1, f = 5 level flight and f = 10 roll +1. For example, f = 7 gives
        // 0.4.
        float roll = (f - 5) / 5.0f;
        DrawFighter(c, {40.0f * f + 20, 13.0f}, 19.0f, 12.8f, roll, L);
    }
    return c;
}

// Exhaust flame (flare effects off): ten flickering frames of 16 x 25.
Canvas PaintExhaust()
{
    // Ten 16 px frames side by side, each flame starting at y 2.
    Canvas c(160, 25, 4);
    // A fixed seed, so the flicker is the same on every build. Each frame consumes three rng
    // values in a fixed order: length, width, then tip wobble.
    Rng rng(4242);
    for (int f = 0; f < 10; ++f) {
        float x = 16.0f * f + 8;
        float len = 14 + rng.F(0, 9);
        float w = 3.4f + rng.F(0, 1.2f);
        // The outer flame's tip wobbles ±0.8 px. The white inner core stays straight and is 60% as
        // long.
        Sdf outer = Cone({x, 2}, {x + rng.F(-0.8f, 0.8f), 2 + len}, w, 0.4f);
        Sdf inner = Cone({x, 2}, {x, 2 + len * 0.6f}, w * 0.55f, 0.3f);
        // A halo is drawn under the outer flame before it is filled.
        GlowShape(c, outer, 2.0f, Hex(0xff4000, 0.5f), 1.5f, Mode::Over);
        Fill(c, outer,
             LinearGrad({x, 2}, {x, 2 + len}, {{0, Hex(0xffc040)}, {0.6f, Hex(0xff5010)}, {1, Hex(0xa01000, 0.3f)}}));
        Fill(c, inner, LinearGrad({x, 2}, {x, 2 + len * 0.6f}, {{0, Hex(0xffffff)}, {1, Hex(0xfff080, 0.4f)}}));
    }
    return c;
}

// The homing rocket: 32 headings (column = heading - 1, heading 1 up, then
// clockwise) by three flame frames.
Canvas PaintRocket()
{
    // Thirty-two 24 px columns, one per heading, by three 24 px rows, one per flame frame.
    Canvas c(768, 72, 4);
    for (int h = 0; h < 32; ++h) {
        // 11.25° = 360° / 32, so column 8 is turned 90°.
        float deg = h * 11.25f;
        for (int f = 0; f < 3; ++f) {
            Vec ctr = {24.0f * h + 12, 24.0f * f + 12};
            // Rotates rocket-local coordinates (nose toward -y) about the cell centre.
            auto R = [&](float x, float y) { return ctr + Rot({x, y}, deg); };
            Sdf body = Capsule(R(0, -6), R(0, 5), 2.0f);
            Sdf nose = Polygon({R(0, -9.5f), R(-2, -5.5f), R(2, -5.5f)});
            Sdf fins = Union(Polygon({R(-1.5f, 2), R(-4.5f, 6.5f), R(-1.5f, 5.5f)}),
                             Polygon({R(1.5f, 2), R(4.5f, 6.5f), R(1.5f, 5.5f)}));
            // The flame grows 1.3 px per frame: 3.5, 4.8, 6.1.
            float flame = 3.5f + f * 1.3f;
            Vec tail = R(0, 6.5f), tailEnd = R(0, 6.5f + flame);
            // The flames are drawn before the rocket, from the tail at 6.5, so the body covers
            // their base.
            Fill(c, Cone(tail, tailEnd, 1.8f, 0.3f), Hex(0xff7010, 0.9f));
            Fill(c, Cone(tail, R(0, 6.5f + flame * 0.5f), 1.0f, 0.2f), Hex(0xfff0a0));
            Sdf all = Union({body, nose, fins});
            Fill(c, fins, Bevel(fins, Solid(Hex(0xc02020)), 1.0f, 0.4f));
            Fill(c, body, Dome(body, Solid(Hex(0xd8dce4)), 1.8f, 0.8f));
            Fill(c, nose, Dome(nose, Solid(Hex(0xe03030)), 1.2f, 0.8f));
            (void)all;
        }
    }
    return c;
}

// ---- shot sheet -------------------------------------------------------------

// Paints one cell of the shot sheet in a canvas of its own so nothing spills
// into the neighbours, then copies it in.
void Cell(Canvas& sheet, int x, int y, int w, int h, const std::function<void(Canvas&, float, float)>& paint)
{
    // The cell canvas has its own bounds at sample factor 4, which clips anything the painter
    // draws outside the cell.
    Canvas cell(w, h, 4);
    paint(cell, float(w), float(h));
    Canvas r = cell.Resolve();
    // Pixels are copied over the sheet, not blended, and clipped to its edges. A later cell
    // therefore replaces any earlier cell it overlaps, as the time-trial lances do over the blast
    // frames.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (x + i < sheet.W() && y + j < sheet.H()) sheet.At(x + i, y + j) = r.At(i, j);
}

// An energy bolt filling the cell, pointing up, optionally slanted.
void Bolt(Canvas& c, float w, float h, Col edge, float slant = 0, float fat = 1)
{
    // Half the width minus 0.35, capped at 2.6, times fat. A 4 px cell gives 1.65, and a 10 px
    // cell at fat 1.2 gives 2.6 * 1.2 = 3.12.
    float r = std::min(w * 0.5f - 0.35f, 2.6f) * fat;
    // Slant moves the head and tail in opposite directions by slant * 0.3 * h. For w 8, h 10 and
    // slant 0.6 that is 1.8 px, so the head is at x 5.8 and the tail at 2.2.
    Vec a = {w * 0.5f + slant * h * 0.3f, r + 0.2f}, b = {w * 0.5f - slant * h * 0.3f, h - r * 0.6f - 0.2f};
    Sdf outer = Cone(a, b, r, r * 0.45f);
    Fill(c, outer, edge, Mode::Over, 0.6f);
    // A white core covers the first 70% of the way from the head toward the tail.
    Fill(c, Cone(a, {Mix(a.x, b.x, 0.7f), Mix(a.y, b.y, 0.7f)}, r * 0.55f, r * 0.2f), Hex(0xffffff));
}

void Lance(Canvas& c, float w, float h, Col edge, float core = 0.5f)
{
    // A long plasma lance with a rounded head.
    Vec a = {w / 2, w * 0.45f}, b = {w / 2, h - 1};
    // The head sits w * 0.45 below the top, for example 14.4 px in a 32 px cell. The glow follows
    // a slightly wider cone than the body.
    GlowShape(c, Cone(a, b, w * 0.28f, 0.5f), w * 0.22f, WithAlpha(edge, 0.6f), 1.5f, Mode::Over);
    Fill(c, Cone(a, b, w * 0.26f, 0.5f), edge, Mode::Over, 0.5f);
    Fill(c, Cone(a, {b.x, Mix(a.y, b.y, 0.7f)}, w * 0.26f * core, 0.3f), Hex(0xffffff), Mode::Over, 0.4f);
    Glow(c, a, w * 0.45f, Hex(0xffffff, 0.9f), 1.3f, Mode::Over);
}

void BeamTile(Canvas& c, float w, float h, Col edge)
{
    // Uniform along y so tiles stack without a seam.
    PaintAll(c, [&](Vec p) {
        // 0 on the centre line, 1 at either edge.
        float x = std::fabs(p.x - w / 2) / (w / 2);
        // A narrow white core and a wider body falloff. At the edge the body is exp(-1 / 0.35) ≈
        // 0.057 and the core is practically 0.
        float core = std::exp(-x * x / 0.06f);
        float body = std::exp(-x * x / 0.35f);
        // Four ripple periods per tile height, so the top and bottom rows match when tiles stack.
        float ripple = 0.85f + 0.15f * std::sin(p.y / h * 2 * kPi * 4);
        Col col = Lerp(edge, Hex(0xffffff), core);
        return WithAlpha(col, Clamp01((body * 0.9f + core) * ripple));
    });
}

void Fireball(Canvas& c, float w, float h, int frame, float scale)
{
    Vec head = {w / 2, w / 2 + 0.5f};
    float r = w * 0.38f;
    // A different noise seed per frame.
    uint32_t seed = uint32_t(77 + frame * 13);
    PaintAll(c, [&](Vec p) {
        Vec q = p - head;
        // 0 at the head's row and 1 at the bottom of the cell. The flame narrows to 25% of the
        // head radius there.
        float tail = q.y > 0 ? q.y / (h - head.y) : 0;
        float width = r * (1 - tail * 0.75f);
        // The noise scrolls 0.7 per frame. A scale below 1 shrinks the features for the small
        // fireballs.
        float n = Fbm(p.x / (3 * scale), p.y / (3 * scale) + frame * 0.7f, seed, 4);
        float dx = std::fabs(q.x) / std::max(0.5f, width);
        float inHead = Len(q) / r;
        float flame = q.y > 0 ? (1 - dx) * (1 - tail) * (0.6f + 0.8f * n) : 0;
        float ball = 1 - inHead;
        // The brighter of ball and flame, with the ball's falloff boosted more.
        float i = std::max(ball * 1.6f, flame * 1.3f);
        i = Clamp01(i);
        // Heat picks the colour: hottest at the ball centre and cooling down the tail, varied by
        // the noise.
        float heat = Clamp01(ball * 1.8f + (1 - tail) * 0.2f);
        Col col = GradAt({{0, Hex(0xa01000)}, {0.4f, Hex(0xff5000)}, {0.75f, Hex(0xffc030)}, {1, Hex(0xffffe0)}},
                         heat * (0.7f + 0.3f * n));
        // Alpha ramps smoothly between intensity 0.05 and 0.5.
        return WithAlpha(col, Smooth(0.05f, 0.5f, i));
    });
}

Canvas PaintWeapons()
{
    Canvas s(672, 100);
    const Col yellow = Hex(0xffd030), cyan = Hex(0x30d8ff), green = Hex(0x50ff50), orange = Hex(0xff8020),
              magenta = Hex(0xff40e0), blue = Hex(0x4080ff), gold = Hex(0xffc020);
    // Single shot and its second frame.
    Cell(s, 32, 0, 4, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, yellow); });
    Cell(s, 32, 15, 4, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, Hex(0xffa020), 0, 0.9f); });
    // Double shot.
    Cell(s, 48, 0, 4, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, cyan); });
    Cell(s, 48, 15, 4, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, Hex(0x20a0ff), 0, 0.9f); });
    // Quad shot.
    Cell(s, 80, 0, 6, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, green); });
    Cell(s, 80, 15, 6, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, Hex(0x30d030), 0, 0.85f); });
    // Triple shot: centre and the two slanted sides.
    Cell(s, 112, 0, 4, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, orange); });
    Cell(s, 112, 15, 4, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, Hex(0xff6010), 0, 0.9f); });
    // The triple's side bolts lean opposite ways (±0.6), and their second frames lean further
    // (±0.9) and are thinner.
    Cell(s, 96, 0, 8, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, orange, -0.6f, 0.8f); });
    Cell(s, 96, 15, 8, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, Hex(0xff6010), -0.9f, 0.75f); });
    Cell(s, 128, 0, 8, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, orange, 0.6f, 0.8f); });
    Cell(s, 128, 15, 8, 10, [&](Canvas& c, float w, float h) { Bolt(c, w, h, Hex(0xff6010), 0.9f, 0.75f); });
    // Super triple: heavy magenta bolts.
    Cell(s, 32, 31, 10, 12, [&](Canvas& c, float w, float h) { Bolt(c, w, h, magenta, -0.6f, 1.2f); });
    Cell(s, 48, 31, 8, 12, [&](Canvas& c, float w, float h) { Bolt(c, w, h, magenta, 0, 1.3f); });
    Cell(s, 64, 31, 10, 12, [&](Canvas& c, float w, float h) { Bolt(c, w, h, magenta, 0.6f, 1.2f); });
    Cell(s, 32, 46, 9, 11, [&](Canvas& c, float w, float h) { Bolt(c, w, h, Hex(0xc040ff), -0.6f, 1.1f); });
    Cell(s, 48, 46, 8, 12, [&](Canvas& c, float w, float h) { Bolt(c, w, h, Hex(0xc040ff), 0, 1.2f); });
    Cell(s, 64, 46, 9, 12, [&](Canvas& c, float w, float h) { Bolt(c, w, h, Hex(0xc040ff), 0.6f, 1.1f); });
    // Plasma: two frames of a big blue bolt.
    for (int k = 0; k < 2; ++k) {
        // Two 22 x 41 frames at x 176 and 208. The second frame's cone and head are smaller. The
        // lambda runs inside Cell, so capturing k by reference sees the current k.
        Cell(s, 176 + 32 * k, 0, 22, 41, [&](Canvas& c, float w, float h) {
            Vec head = {w / 2, 11};
            GlowShape(c, Cone(head, {w / 2, h - 1}, 7.5f - k, 1), 3, Hex(0x2060ff, 0.5f), 1.5f, Mode::Over);
            Fill(c, Cone(head, {w / 2, h - 1}, 7.5f - k, 1),
                 LinearGrad(head, {w / 2, h}, {{0, Hex(0x80c0ff)}, {1, Hex(0x1030c0, 0.2f)}}));
            // The head is a radial gradient from white to blue over radius 6.5.
            Fill(c, Circle(head, 6.5f - k * 0.5f),
                 RadialGrad(head, 6.5f, {{0, Hex(0xffffff)}, {0.6f, Hex(0xa0e0ff)}, {1, Hex(0x4080ff)}}));
            Glow(c, head, 10, Hex(0xffffff, 0.6f), 2, Mode::Over);
        });
    }
    // WAR.I.PLASMA lances.
    Cell(s, 0, 0, 32, 78, [&](Canvas& c, float w, float h) { Lance(c, w, h, Hex(0x40ff90)); });
    Cell(s, 144, 0, 32, 78, [&](Canvas& c, float w, float h) { Lance(c, w, h, Hex(0x30e0c0), 0.4f); });
    // Laser beam tiles.
    const Col beams[4] = {Hex(0xff40ff), Hex(0xff3030), Hex(0x4060ff), Hex(0x40a0ff)};
    // Four 16 px tiles, each the full 100 px of the sheet, at x 240 to 288.
    for (int k = 0; k < 4; ++k)
        Cell(s, 240 + 16 * k, 0, 16, 100, [&](Canvas& c, float w, float h) { BeamTile(c, w, h, beams[k]); });
    const Col small[4] = {Hex(0xff40ff), Hex(0xff3030), Hex(0x4060ff), Hex(0x4060ff)};
    // Four narrow 8 x 50 tiles at y 46.
    for (int k = 0; k < 4; ++k)
        Cell(s, 176 + 16 * k, 46, 8, 50, [&](Canvas& c, float w, float h) { BeamTile(c, w, h, small[k]); });
    // Fire balls: five frames, big and small.
    const int bigX[5] = {304, 336, 368, 400, 432};
    // Per-frame sizes of the big fireballs.
    const int bigW[5] = {21, 21, 21, 22, 22}, bigH[5] = {50, 51, 50, 52, 52};
    for (int f = 0; f < 5; ++f)
        Cell(s, bigX[f], 0, bigW[f], bigH[f], [&](Canvas& c, float w, float h) { Fireball(c, w, h, f, 1.0f); });
    // Frames 5 to 9 seed the small fireballs, so their noise differs from the big ones.
    for (int f = 0; f < 5; ++f)
        Cell(s, 304 + 16 * f, 52, 11, 25, [&](Canvas& c, float w, float h) { Fireball(c, w, h, f + 5, 0.6f); });
    // Unreached blast frames, then the time-trial lances over the first of them.
    for (int k = 0; k < 4; ++k) {
        // Four 48 x 66 frames. The glow grows and fades with k, and the ring radius goes 8, 13,
        // 18, 23.
        Cell(s, 464 + 48 * k, 0, 48, 66, [&](Canvas& c, float w, float h) {
            Glow(c, {w / 2, h / 2}, 22 + 4 * k, WithAlpha(gold, 0.9f - 0.2f * k), 1.6f, Mode::Over);
            Fill(c, Ring({w / 2, h / 2}, 8.0f + 5 * k, 2), WithAlpha(Hex(0xfff0b0), 1 - 0.2f * k));
        });
    }
    // Painted after the blast frames, so these cells replace the overlapping blast pixels.
    Cell(s, 464, 0, 26, 68, [&](Canvas& c, float w, float h) { Lance(c, w, h, gold); });
    Cell(s, 496, 0, 26, 68, [&](Canvas& c, float w, float h) { Lance(c, w, h, Hex(0xffe060), 0.4f); });
    // Escort weapons.
    Cell(s, 80, 46, 11, 20, [&](Canvas& c, float w, float h) { Lance(c, w, h, blue); });
    Cell(s, 112, 46, 16, 39, [&](Canvas& c, float w, float h) { Lance(c, w, h, Hex(0x40ff90)); });
    Cell(s, 128, 46, 16, 39, [&](Canvas& c, float w, float h) { Lance(c, w, h, Hex(0x30e0c0), 0.4f); });
    Cell(s, 48, 76, 4, 6, [&](Canvas& c, float w, float h) { Bolt(c, w, h, magenta); });
    Cell(s, 32, 76, 5, 6, [&](Canvas& c, float w, float h) { Bolt(c, w, h, magenta, -0.5f); });
    Cell(s, 64, 76, 5, 6, [&](Canvas& c, float w, float h) { Bolt(c, w, h, magenta, 0.5f); });
    Cell(s, 96, 31, 4, 5, [&](Canvas& c, float w, float h) { Bolt(c, w, h, orange, -0.4f); });
    Cell(s, 128, 31, 4, 5, [&](Canvas& c, float w, float h) { Bolt(c, w, h, orange, 0.4f); });
    for (int row : {61, 68}) {
        // The 12 x 5 cell holds a 3 px bolt at its left and a hand-placed capsule centred at x
        // 10.5.
        Cell(s, 48, row, 12, 5, [&](Canvas& c, float, float h) {
            Bolt(c, 3, h, cyan);
            Canvas right(3, 5, 4);
            (void)right;
            Fill(c, Capsule({10.5f, 1.2f}, {10.5f, 3.8f}, 1.2f), cyan, Mode::Over, 0.4f);
            Fill(c, Capsule({10.5f, 1.2f}, {10.5f, 2.8f}, 0.6f), Hex(0xffffff));
        });
        Cell(s, 32, row, 2, 5, [&](Canvas& c, float w, float h) { Bolt(c, w, h, yellow); });
    }
    return s;
}

Canvas PaintTitleFighter(bool shadow)
{
    // At sample factor 2, the fighter (half-size 118 x 112) nearly fills the 256 px square.
    Canvas c(256, 256, 2);
    DrawFighter(c, {128, 124}, 118, 112, 0, kPlayerOne, !shadow);
    if (!shadow) {
        // Extra engine glows at the nozzles, 0.38 * 118 ≈ 44.8 px to each side and 2 px above 124
        // + 0.93 * 112 ≈ 228.2. The picture is returned unresolved.
        Glow(c, {128 - 0.38f * 118, 124 + 0.93f * 112 - 2}, 18, Hex(0xffa030, 0.8f), 1.5f, Mode::Over);
        Glow(c, {128 + 0.38f * 118, 124 + 0.93f * 112 - 2}, 18, Hex(0xffa030, 0.8f), 1.5f, Mode::Over);
        return c;
    }
    // The shadow: the silhouette in soft black.
    Canvas r = c.Resolve();
    // Every pixel becomes black with 85% of its alpha, and then the silhouette is blurred.
    for (auto& p : r.Pixels()) p = {0, 0, 0, p.a * 0.85f};
    Blur(r, 4);
    return r;
}

}  // namespace

// Any nonzero player selects player two's livery.
void DrawSceneFighter(Canvas& c, Vec centre, float halfW, float halfH, float roll, int player)
{
    DrawFighter(c, centre, halfW, halfH, roll, player ? kPlayerTwo : kPlayerOne);
}

void DrawIconFighter(Canvas& c) { DrawFighter(c, {32, 33}, 23, 25, 0, kPlayerOne); }

// Seven jobs. The first four pass true as a third argument to One.
void AddShipJobs(std::vector<Job>& jobs)
{
    jobs.push_back(One(
        "fighter1.tga", [] { return PaintFighterStrip(kPlayerOne); }, true));
    jobs.push_back(One(
        "fighter2.tga", [] { return PaintFighterStrip(kPlayerTwo); }, true));
    jobs.push_back(One("weapons_big.tga", PaintWeapons, true));
    jobs.push_back(One("rocket.tga", PaintRocket, true));
    jobs.push_back(One("figterfire2.tga", PaintExhaust));
    jobs.push_back(One("valkoren_logo_fighter.tga", [] { return PaintTitleFighter(false); }));
    jobs.push_back(One("valkoren_logo_fightershadow.tga", [] { return PaintTitleFighter(true); }));
}

}  // namespace databuilder
