// The twenty-four alien creatures. Each is drawn facing down the screen,
// within 16 pixels of its centre, from simple shapes that read at 32 x 32;
// the attacker frames draw the same creature twice as large, where the finer
// lines (veins, panel seams, small lamps) show. phase 0..1 is one cycle of
// the formation animation: wing beats, pulsing lights, waving limbs.
#include <cmath>

#include "art/aliens.h"

namespace databuilder {

using namespace art;

namespace {

// Gives a sine with a period of exactly one phase unit, so phases 0, 0.25, 0.5 and 0.75 give 0, 1,
// 0 and -1. The offset shifts the cycle: with off 0.25, phase 0 already gives 1. Because phase 1
// gives the same value as phase 0, every creature built on it loops without a jump.
float Wave(float phase, float off = 0) { return std::sin((phase + off) * 2 * kPi); }
// Rescales Wave into 0..1, so it can scale an alpha or a lamp strength without going negative:
// phase 0 gives 0.5, 0.25 gives 1 and 0.75 gives 0. Passing off = -i * 0.2 delays part i by a
// fifth of a cycle, so its peak moves from phase 0.25 to 0.25 + 0.2 * i.
float Pulse(float phase, float off = 0) { return 0.5f + 0.5f * Wave(phase, off); }

// Used as the rim colour by every creature except the jellyfish and the wraith, which pass a
// lighter rim of their own; the second Hex argument sets alpha 0.92.
const Col kInk = Hex(0x05060c, 0.92f);  // the dark rim round every creature

// A limb of two segments from a through a knee to the foot.
Sdf Leg(Vec a, Vec knee, Vec foot, float r0, float r1)
{
    // Both cones take the mean of r0 and r1 as their radius at the knee, so the two segments meet
    // without a step; for example r0 0.8 and r1 0.5 give 0.65 at the knee.
    return Union(Cone(a, knee, r0, (r0 + r1) * 0.5f), Cone(knee, foot, (r0 + r1) * 0.5f, r1));
}

// ---- 01 wasp ----------------------------------------------------------------------

void DrawWasp(Pen& pen, float ph)
{
    // One value in -1..1 drives the forewings and the hindwings, so both pairs beat in step.
    float flap = Wave(ph);
    // Wings behind everything: two pairs swept back over the abdomen,
    // beating together.
    for (int side = -1; side <= 1; side += 2) {
        // side is -1 or +1, and multiplying every x and every angle by s mirrors the left wing
        // into the right.
        float s = float(side);
        Vec root = {s * 2.2f, -0.5f};
        // The forewing ellipse hangs 7 units in -y from its root and turns about the root by s *
        // (40 + 18 * flap), which swings between 22 and 58 degrees.
        Sdf fore = Rotate(Ellipse(root + Vec{0, -7.0f}, 3.0f, 7.0f), root, s * (40 + 18 * flap));
        // The hindwing is shorter and swings from 58 to 82 degrees, so it lies further out than
        // the forewing.
        Sdf hind = Rotate(Ellipse(root + Vec{0, -5.0f}, 2.3f, 5.2f), root, s * (70 + 12 * flap));
        // The hindwing comes first in the list, so it is filled and stroked before the forewing
        // and sits under it.
        for (const Sdf& w : {hind, fore}) {
            pen.Fill(w, pen.Lit(Hex(0xf8fcff, 0.7f), Hex(0xa8b8c8, 0.5f)));
            pen.Stroke(w, 0.5f, Hex(0xffffff, 0.6f));
        }
    }
    // The stinger cone runs from y -12 to -15.5 and tapers from 1.6 to 0.3. Its tip stays inside
    // the 16-unit limit, as do the other extreme points in this file (15.2, 15.4).
    Sdf abdomen = Union(Ellipse({0, -7.5f}, 4.6f, 6.6f), Cone({0, -12}, {0, -15.5f}, 1.6f, 0.3f));
    Sdf thorax = Ellipse({0, 0.5f}, 3.8f, 3.6f);
    Sdf head = Ellipse({0, 6.2f}, 3.9f, 3.2f);
    // Here and below, MirrorX(shape, 0) is how each paired part (mandibles, legs, eyes) is
    // described once for x > 0 and used for both sides of x = 0.
    Sdf mand = MirrorX(Cone({1.6f, 8.4f}, {0.6f, 11.6f}, 1.0f, 0.3f), 0);
    Sdf legs = MirrorX(Union({Leg({2.5f, 0.5f}, {5.5f, 2.5f}, {6.5f, 6}, 0.5f, 0.3f),
                              Leg({2.4f, 2}, {4.8f, 5.5f}, {4.6f, 9.5f}, 0.5f, 0.3f),
                              Leg({2.5f, -1}, {5.8f, -2.5f}, {7.5f, -0.5f}, 0.5f, 0.3f)}),
                       0);
    // The wings are left out of all, so the rim goes round the body, legs and mandibles only; the
    // wings get their own stroke above.
    Sdf all = Union({abdomen, thorax, head, mand, legs});
    pen.Rim(all, 0.7f, kInk);
    pen.Fill(legs, Hex(0x2a2018));
    // Amber and black bands on the abdomen.
    Paint bands = pen.P([](Vec p, float) {
        // Adding 40 keeps p.y + 40 positive over the whole body (y ≥ -16), so fabs never folds the
        // pattern at y = 0 and the stripes keep an even period of 1 / 0.34, about 2.9 units. At y
        // = -7.5, 32.5 * 0.34 = 11.05 gives t = 0.05, a dark band.
        float t = std::fmod(std::fabs(p.y + 40) * 0.34f, 1.0f);
        // t below 0.45 gives the dark colour, so 45 percent of each period is dark.
        return t < 0.45f ? Hex(0x1c1408) : Hex(0xffb418);
    });
    pen.Body(abdomen, bands, 2.2f, 0.7f, 0.45f);
    pen.Body(thorax, pen.Lit(Hex(0xd89018), Hex(0x5a3008)), 2.0f, 0.7f);
    pen.Body(head, pen.Lit(Hex(0xffc840), Hex(0x805010)), 1.8f, 0.7f);
    pen.Fill(mand, Hex(0x301a08));
    Sdf eyes = MirrorX(Ellipse({2.3f, 6.6f}, 1.6f, 2.0f), 0);
    pen.Round(eyes, Solid(Hex(0xe02818)), 1.4f, 1.2f, 0.5f);
    // Only the attacker frames take this branch, so the fine seam and the stinger glow appear at
    // the larger size alone.
    if (pen.Big()) {
        // A capsule of radius 0.01 is, in effect, a line segment; stroking it draws a thin seam
        // from y -1.5 to 2.5 down the thorax. Other fine lines in this file use the same 0.01
        // trick.
        pen.Stroke(Capsule({0, -1.5f}, {0, 2.5f}, 0.01f), 0.3f, Hex(0x402008, 0.6f));
        // Centred at y -14.5, just inside the stinger tip at -15.5.
        pen.Glow({0, -14.5f}, 1.6f, Hex(0xffe080, 0.8f), 1.5f);
    }
}

// ---- 02 scarab -----------------------------------------------------------------------

void DrawScarab(Pen& pen, float ph)
{
    // open runs 0..1 and parts the wing cases; step runs -1..1 and moves the legs.
    float open = Pulse(ph);
    float step = Wave(ph);
    // The front and rear legs add step to their knee and foot y, while the middle leg subtracts
    // it, so the middle pair always moves against the other two.
    Sdf legs = MirrorX(Union({Leg({4, -4}, {9, -6 + step}, {11, -10 + step}, 0.8f, 0.5f),
                              Leg({4, 0}, {10, 1 - step}, {13, -1 - step}, 0.8f, 0.5f),
                              Leg({3.5f, 4}, {9, 6 + step}, {10, 10 + step}, 0.8f, 0.5f)}),
                       0);
    // The wing cases part a little to show the glowing wings beneath.
    Sdf caseL = Rotate(Intersect(Ellipse({-0.2f, -3}, 7.2f, 9.8f), Box({-4, -3}, {4, 11})), {0, -8}, -5 * open);
    // Each case is its half of the shell ellipse, cut by a box centred at x = ±4. It turns about
    // {0, -8}, near the rear, by ±5 * open degrees, so at open 1 the cases stand 10 degrees apart.
    Sdf caseR = Rotate(Intersect(Ellipse({0.2f, -3}, 7.2f, 9.8f), Box({4, -3}, {4, 11})), {0, -8}, 5 * open);
    Sdf under = Ellipse({0, -3}, 6.2f, 9.0f);
    Sdf pron = Ellipse({0, 6.5f}, 5.6f, 3.6f);
    Sdf horn = Union(Cone({0, 8}, {0, 14.5f}, 1.8f, 0.4f), MirrorX(Cone({2.5f, 8.5f}, {4.6f, 12.5f}, 1.0f, 0.3f), 0));
    Sdf all = Union({legs, caseL, caseR, pron, horn, under});
    pen.Rim(all, 0.7f, kInk);
    pen.Fill(legs, pen.Lit(Hex(0x3a5a30), Hex(0x0c1a0a)));
    pen.Fill(under, Hex(0x20ff90, 0.9f));
    // The slit of light between the cases widens from 0.5 to 2.0 half-width as open goes from 0 to
    // 1, matching the cases parting.
    pen.GlowShape(Box({0, -3}, {0.5f + 1.5f * open, 8}), 2.5f, Hex(0x80ffc0, 0.6f));
    Paint shell = pen.Lit(Hex(0x7ef0a0), Hex(0x0a4a2a));
    // Both cases share one Paint and the same arguments, so they stay identical apart from their
    // mirrored shape.
    pen.Body(caseL, shell, 3.2f, 1.0f, 0.4f, 18);
    pen.Body(caseR, shell, 3.2f, 1.0f, 0.4f, 18);
    pen.Body(pron, pen.Lit(Hex(0x58c880), Hex(0x0a3a20)), 2.2f, 0.9f);
    pen.Body(horn, pen.Lit(Hex(0xc8ffd8), Hex(0x207040)), 1.2f, 0.8f);
    Sdf eyes = MirrorX(Circle({3.6f, 8.2f}, 1.1f), 0);
    pen.Round(eyes, Solid(Hex(0xff3020)), 1.0f, 1.2f, 0.6f);
    if (pen.Big()) {
        for (int i = 0; i < 3; ++i) {
            // Three nested ellipses per wing case, growing by 1.1 and 1.8 in radius per step: (2,
            // 5), (3.1, 6.8) and (4.2, 8.6).
            pen.Stroke(Ellipse({-3.5f, -3.0f}, 2.0f + i * 1.1f, 5.0f + i * 1.8f), 0.25f, Hex(0x003010, 0.45f));
            pen.Stroke(Ellipse({3.5f, -3.0f}, 2.0f + i * 1.1f, 5.0f + i * 1.8f), 0.25f, Hex(0x003010, 0.45f));
        }
    }
}

// ---- 03 saucer -----------------------------------------------------------------------

void DrawSaucer(Pen& pen, float ph)
{
    Sdf disc = Circle({0, 0}, 13.2f);
    // The prongs reach y 15.2 at the front, beyond the disc radius of 13.2.
    Sdf prongs = MirrorX(Cone({4.5f, 10}, {3.2f, 15.2f}, 1.6f, 0.7f), 0);
    pen.Rim(Union(disc, prongs), 0.7f, kInk);
    pen.Body(prongs, pen.Lit(Hex(0xb0b8c8), Hex(0x303848)), 1.0f, 0.8f);
    pen.Body(disc, pen.Lit(Hex(0xf0f4ff), Hex(0x505a70)), 3.5f, 1.0f, 0.45f, 20);
    pen.Stroke(Circle({0, 0}, 9.6f), 0.8f, Hex(0x202838, 0.75f));
    pen.Body(Ring({0, 0}, 11.2f, 2.4f), pen.Lit(Hex(0xc8d0e0), Hex(0x3a4456)), 0.9f, 0.8f);
    // A ring of lamps runs round the rim.
    for (int i = 0; i < 10; ++i) {
        // Ten lamps, 36 degrees apart, at radius 11.2, which is the centre of the ring drawn
        // above.
        float a = (i / 10.0f) * 2 * kPi;
        Vec p = Vec{std::cos(a), std::sin(a)} * 11.2f;
        // lit is how far lamp i is ahead of the moving spot, as a fraction of a turn. Adding 2
        // keeps the fmod argument positive, since i / 10 - ph is never below -1. At ph 0.3, lamp 3
        // has lit 0, lamp 4 has 0.1, and lamp 2 wraps to 0.9.
        float lit = std::fmod(i / 10.0f - ph + 2.0f, 1.0f);
        // on is 1 at lit 0 and falls linearly to 0 at lit 0.35. At ph 0.3, lamps 3, 4, 5 and 6 get
        // 1, 0.71, 0.43 and 0.14, and the rest are off, so the spot runs towards higher i as the
        // phase grows.
        float on = lit < 0.35f ? 1 - lit / 0.35f : 0;
        // Odd and even lamps alternate between two colours.
        Col lamp = i % 2 ? Hex(0xffc040) : Hex(0x40f0ff);
        // A lamp that is off keeps its colour at 40 percent shade; a lamp fully on moves 80
        // percent of the way towards white.
        pen.Fill(Circle(p, 1.15f), Lerp(Shade(lamp, 0.4f), Hex(0xffffff), on * 0.8f));
        pen.Glow(p, 2.0f + 1.2f * on, WithAlpha(lamp, 0.25f + 0.65f * on), 1.6f);
    }
    Sdf dome = Circle({0, 0}, 6.4f);
    // The gradient centre sits up and to the left of the dome centre, so the lightest stop lands
    // off-centre.
    pen.Round(dome, pen.Radial({-2.2f, -2.4f}, 9, {{0, Hex(0xc8ffff)}, {0.35f, Hex(0x30b8d8)}, {1, Hex(0x032438)}}), 5,
              1.3f, 0.5f, 26);
    // The pilot under the glass, looking down at the player.
    Sdf pilot = Union(Ellipse({0, 0.6f}, 3.0f, 3.4f), Ellipse({0, -3.2f}, 2.2f, 1.6f));
    // The pilot comes after the dome with alpha 0.85, so the dome shows slightly through it.
    pen.Fill(pilot, Hex(0x0a2a20, 0.85f));
    for (int side = -1; side <= 1; side += 2) {
        Vec e = {side * 1.3f, 1.6f};
        // Each eye is tilted by side * 25 degrees about its own centre, so the two slant in
        // opposite directions.
        pen.Fill(Rotate(Ellipse(e, 1.0f, 0.6f), e, side * 25.0f), Hex(0x60ff90));
        pen.Glow(e, 1.6f, Hex(0x60ff90, 0.4f + 0.3f * Pulse(ph)), 1.5f);
    }
    // Glass highlight over it all.
    pen.Fill(dome, pen.Radial({-2.6f, -3.0f}, 6,
                              {{0, Hex(0xffffff, 0.55f)}, {0.45f, Hex(0xffffff, 0.08f)}, {1, Hex(0xffffff, 0.0f)}}));
    if (pen.Big()) {
        for (int i = 0; i < 12; ++i) {
            // Twelve seams, 30 degrees apart and offset by 15, each running from radius 6.9 to
            // 9.2, between the dome (6.4) and the dark circle at 9.6.
            Vec d = Rot({0, -1}, i * 30.0f + 15);
            pen.Stroke(Capsule(d * 6.9f, d * 9.2f, 0.01f), 0.25f, Hex(0x202838, 0.6f));
        }
    }
}

// ---- 04 squid ---------------------------------------------------------------------------

void DrawSquid(Pen& pen, float ph)
{
    // Tentacles first, then the mantle over their roots.
    std::vector<Sdf> tent;
    for (int i = 0; i < 6; ++i) {
        // The roots run from -3.8 to 3.8 in steps of 1.52, symmetric about x = 0.
        float x0 = -3.8f + i * 1.52f;
        // Each tentacle is 0.13 of a cycle behind the one before, so the sway travels across the
        // row.
        float sw = Wave(ph, i * 0.13f) * 2.2f;
        // spread runs from -3.75 to 3.75, fanning the tips outward. The sway is added at the third
        // control point and taken away at the fourth, which bends each tentacle into an S.
        float spread = (i - 2.5f) * 1.5f;
        tent.push_back(Bezier({x0, 2}, {x0 + spread * 0.4f, 7}, {x0 + spread + sw, 11},
                              {x0 + spread * 1.3f - sw, 15.2f}, 1.2f, 0.35f, 16));
    }
    // A quarter cycle ahead of the main wave. It moves both the long arms and the fins.
    float reach = Wave(ph, 0.25f);
    // The long arms grow from radius 0.8 to 1.0 towards the tip, unlike the tapering tentacles.
    tent.push_back(MirrorX(Bezier({2, 2}, {7, 5}, {9 + reach, 10}, {7 + reach, 14.5f}, 0.8f, 1.0f, 16), 0));
    Sdf arms = Union(tent);
    // The polygon gives the pointed tip at y -15.2, and the ellipse rounds off the base around y
    // 0.
    Sdf mantle = Union(Polygon({{0, -15.2f}, {4.6f, -8}, {5.4f, 0}, {4, 3.6f}, {-4, 3.6f}, {-5.4f, 0}, {-4.6f, -8}}),
                       Ellipse({0, 0}, 5.2f, 3.8f));
    // The fin tip's x moves between 7.9 and 9.1 as reach swings, pulling in when the arms reach
    // out.
    Sdf fins = MirrorX(Polygon({{2.5f, -13}, {8.5f - reach * 0.6f, -10}, {4.6f, -6.5f}}), 0);
    Sdf all = Union({arms, mantle, fins});
    pen.Rim(all, 0.7f, kInk);
    pen.Body(arms, pen.Lit(Hex(0xff80d0), Hex(0x701048)), 0.9f, 0.6f);
    pen.Body(fins, pen.Lit(Hex(0xff9ae0), Hex(0x801860)), 1.0f, 0.5f);
    pen.Round(mantle, pen.Lit(Hex(0xffb0e8), Hex(0x8a1460)), 4.5f, 0.9f, 0.4f);
    // Spots that glow in turn down the mantle.
    for (int i = 0; i < 4; ++i) {
        // The spots alternate x between -1.6 and 1.6 and step 3.2 down from y -11. With offset -i
        // * 0.2 they peak at phases 0.25, 0.45, 0.65 and 0.85; 0.8 caps their strength.
        Vec p = {(i % 2 ? 1.6f : -1.6f), -11.0f + i * 3.2f};
        pen.Lamp(p, 1.8f, Hex(0xffe0ff), Pulse(ph, -i * 0.2f) * 0.8f);
    }
    Sdf eyes = MirrorX(Ellipse({3.0f, 0.6f}, 1.5f, 1.9f), 0);
    pen.Round(eyes, Solid(Hex(0xfff080)), 1.2f, 1.0f, 0.7f);
    // The pupil slit sits 0.4 forward of the eye centre and is narrower than the eye.
    pen.Fill(MirrorX(Ellipse({3.0f, 1.0f}, 0.5f, 1.1f), 0), Hex(0x100008));
}

// ---- 05 manta ------------------------------------------------------------------------------

void DrawManta(Pen& pen, float ph)
{
    // The wing tip moves ±3.2 in y. The outer trailing point moves 0.6 of that, so the wing edge
    // bends as it beats.
    float w = Wave(ph);
    float tip = 3.2f * w;
    // The wing is one closed outline crossing the centre line, so both halves are listed vertex by
    // vertex with explicit negative x, rather than mirrored.
    Sdf wings = Polygon({{0, -7},
                         {6, -5.5f},
                         {15.4f, 1 + tip},
                         {11, 4 + tip * 0.6f},
                         {5, 5},
                         {0, 8.5f},
                         {-5, 5},
                         {-11, 4 + tip * 0.6f},
                         {-15.4f, 1 + tip},
                         {-6, -5.5f}});
    Sdf body = Ellipse({0, 0}, 4.0f, 8.5f);
    Sdf horns = MirrorX(Cone({2.6f, 7}, {3.4f, 12.5f}, 1.4f, 0.6f), 0);
    // The last two control points move in opposite directions (1.5 * w and -1.0 * w), so the tail
    // whips instead of swinging as a rod.
    Sdf tail = Bezier({0, -7}, {0, -11}, {1.5f * w, -13}, {-1.0f * w, -15.5f}, 0.9f, 0.25f, 12);
    Sdf all = Union({wings, body, horns, tail});
    pen.Rim(all, 0.7f, kInk);
    pen.Fill(tail, Hex(0x123a58));
    pen.Body(wings, pen.Lit(Hex(0x48a0e0), Hex(0x0a2040)), 3.0f, 0.7f, 0.42f);
    pen.Body(horns, pen.Lit(Hex(0x58b0f0), Hex(0x0c2848)), 1.0f, 0.6f);
    pen.Round(body, pen.Lit(Hex(0x80d0ff), Hex(0x103058)), 3.5f, 1.0f);
    // Luminous spots along the wing edges.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; ++i) {
            // Three lamps per side at x 6, 8.8 and 11.6. Each rises 1.3 per step and takes 0.15 *
            // i of tip, so the outer lamp rides the wing edge, 0.96 up when tip is 3.2.
            Vec p = {side * (6.0f + i * 2.8f), -2.5f + i * 1.3f + (tip * 0.3f * i / 2)};
            pen.Lamp(p, 1.9f, Hex(0x40fff0), 0.45f + 0.55f * Pulse(ph, i * 0.15f));
        }
    // The offset of 0.5 puts the centre lamp half a cycle from the first wing lamps.
    pen.Lamp({0, 4.5f}, 2.6f, Hex(0x80ffe0), 0.7f + 0.3f * Pulse(ph, 0.5f));
    if (pen.Big()) {
        // Zero-width Bezier lines mirrored onto both wings, drawn only at attacker size.
        pen.Stroke(MirrorX(Bezier({3, -3}, {7, -2}, {10, 0}, {13, 2}, 0.01f, 0.01f, 8), 0), 0.25f, Hex(0x08182a, 0.5f));
    }
}

// ---- 06 eye ---------------------------------------------------------------------------------

void DrawEye(Pen& pen, float ph)
{
    // Bony plates hold the eye; the iris looks about and the lid blinks once.
    float look = Wave(ph) * 2.2f;
    // Four identical cones, rotated to ±45 and ±135 degrees, put the plates on the diagonals. Each
    // starts at radius 9, inside the ball (11), and ends at 15.4.
    Sdf plates = Union({Rotate(Cone({0, -9}, {0, -15.4f}, 3.2f, 0.6f), {0, 0}, 45),
                        Rotate(Cone({0, -9}, {0, -15.4f}, 3.2f, 0.6f), {0, 0}, -45),
                        Rotate(Cone({0, -9}, {0, -15.4f}, 3.2f, 0.6f), {0, 0}, 135),
                        Rotate(Cone({0, -9}, {0, -15.4f}, 3.2f, 0.6f), {0, 0}, -135)});
    Sdf ball = Circle({0, 0}, 11.0f);
    pen.Rim(Union(plates, ball), 0.7f, kInk);
    pen.Body(plates, pen.Lit(Hex(0xd8c0a0), Hex(0x503828)), 1.6f, 0.6f);
    pen.Round(ball, pen.Radial({-3, -3}, 16, {{0, Hex(0xffffff)}, {0.6f, Hex(0xf0d8d0)}, {1, Hex(0xa06060)}}), 7, 0.9f,
              0.45f);
    // Veins towards the iris.
    for (int i = 0; i < 7; ++i) {
        // Seven veins spaced 51 degrees apart (357 in all) and offset by 10, so they sit unevenly
        // round the ball.
        Vec d = Rot({0, -1}, i * 51.0f + 10);
        Vec e = d * 10.2f;
        // The middle control point is pushed 1.2 sideways by the 90-degree turn of d, which bends
        // each vein from radius 10.2 in towards 5.8.
        Vec m = d * 7.6f + Rot(d, 90) * 1.2f;
        // The veins are thinner at attacker size (0.35) than at play size (0.45).
        pen.Fill(Bezier(e, m, m, d * 5.8f, pen.Big() ? 0.35f : 0.45f, 0.15f, 8), Hex(0xc02030, 0.7f));
    }
    // The iris sits 3 units forward and moves ±2.2 across as look swings.
    Vec iris = {look, 3.0f};
    Sdf irisS = Circle(iris, 5.2f);
    pen.Round(irisS, pen.Radial(iris, 5.2f, {{0, Hex(0xffe040)}, {0.45f, Hex(0xff4010)}, {1, Hex(0x600808)}}), 2.5f,
              0.8f, 0.7f);
    // A vertical slit pupil, 1.3 wide and 3.0 tall, at the iris centre.
    pen.Fill(Ellipse(iris, 1.3f, 3.0f), Hex(0x080004));
    pen.Glow(iris + Vec{-1.6f, -1.8f}, 1.5f, Hex(0xffffff, 0.9f), 1.3f);
    // The blink: the lids close to a slit and open again over three frames.
    float lid = std::max(0.0f, 1 - std::fabs(ph - 0.5f) * 5);
    // lid is above zero only for ph between 0.3 and 0.7, and peaks at 1 at ph 0.5; at ph 0.4 it is
    // 0.5. Outside that window the block is skipped and the eye stays fully open.
    if (lid > 0) {
        // The opening's half-height is 11.5 * (1 - 0.9 * lid): 11.5 when open, about 6.3 at lid
        // 0.5 and 1.15 at lid 1.
        Sdf opening = Ellipse({0, 2.0f}, 11.6f, std::max(0.8f, 11.5f * (1 - 0.9f * lid)));
        // The lids are the part of the ball outside the opening, so they grow from the top and
        // bottom as the opening shrinks.
        Sdf lids = Subtract(ball, opening);
        pen.Body(lids, pen.Lit(Hex(0xf0c8c0), Hex(0x6a3030)), 2.5f, 0.6f, 0.45f);
        // Strokes the slit's outline inside the ball only.
        pen.Stroke(Intersect(opening, ball), 0.7f, Hex(0x300808, 0.8f));
    }
}

// ---- 07 crystal ---------------------------------------------------------------------------

void DrawCrystal(Pen& pen, float ph)
{
    // One brightness factor for the core glow and the central flare.
    float glow = Pulse(ph);
    struct Shard {
        // deg turns a shard built along -y; len and wid are its length and half-width.
        float deg, len, wid;
    };
    // Angle 180 turns the longest shard (15.4) to +y, the front, where the glint below sits. Angle
    // 0 points the shortest (9.5) to the back, and the rest pair up at ±50 and ±120.
    const Shard shards[] = {{180, 15.4f, 3.4f}, {120, 12.5f, 3.0f}, {-120, 12.5f, 3.0f},
                            {50, 11.0f, 2.6f},  {-50, 11.0f, 2.6f}, {0, 9.5f, 2.8f}};
    std::vector<Sdf> parts;
    for (size_t i = 0; i < std::size(shards); ++i) {
        const Shard& s = shards[i];
        // The shards breathe in and out in turn.
        float len = s.len - 0.9f + 0.9f * Pulse(ph, i * 0.37f);
        // A six-sided blade from the centre, widest at 0.3 of its length and narrowing to a point
        // at len.
        Sdf sh = Polygon({{0, 0},
                          {s.wid, -len * 0.3f},
                          {s.wid * 0.8f, -len * 0.8f},
                          {0, -len},
                          {-s.wid * 0.8f, -len * 0.8f},
                          {-s.wid, -len * 0.3f}});
        // Turned about the centre, so every shard radiates from the core.
        parts.push_back(Rotate(sh, {0, 0}, s.deg));
    }
    Sdf core = Polygon({{0, -5.5f}, {4.8f, -2.5f}, {4.8f, 2.5f}, {0, 5.5f}, {-4.8f, 2.5f}, {-4.8f, -2.5f}});
    // The breathing shards and the core form one outline for the rim.
    Sdf all = Union(Union(parts), core);
    pen.Rim(all, 0.7f, kInk);
    // The core's halo alpha runs from 0 to 0.35 with glow.
    pen.GlowShape(core, 4, Hex(0xd080ff, 0.35f * glow));
    for (size_t i = 0; i < parts.size(); ++i) {
        const Shard& s = shards[i];
        pen.Body(parts[i], pen.Lit(Hex(0xe8dcff, 0.92f), Hex(0x4a2090, 0.92f)), 1.2f, 1.3f, 0.5f, 40);
        // The facet away from the light is darker.
        Sdf half = Intersect(parts[i], Rotate(Box({-4, -8}, {4, 9}), {0, 0}, s.deg));
        pen.Fill(half, Hex(0x200848, 0.35f));
        // Light runs out along each shard in turn, icy at its head.
        float run = std::fmod(ph + i / 6.0f, 1.0f);
        // The light moves from 0.2 to 0.8 of the shard's full length as run grows, and its alpha
        // 0.75 * (1 - run) fades it on the way out.
        Vec at = Rot({0, -1}, s.deg) * (s.len * (0.2f + 0.6f * run));
        pen.Glow(at, 2.6f, Hex(0x80f0ff, 0.75f * (1 - run)), 1.5f);
    }
    pen.Body(core, pen.Radial({0, 0}, 6, {{0, Hex(0xffffff)}, {0.5f, Hex(0xff90ff)}, {1, Hex(0x8020c0)}}), 2.0f, 1.2f,
             0.6f, 40);
    // The central flare's alpha rises from 0.4 to 0.9 with glow.
    pen.Glow({0, 0}, 4.5f, Hex(0xffffff, 0.4f + 0.5f * glow), 1.5f);
    // A star glint on the longest shard's tip once a cycle.
    float glint = std::max(0.0f, 1 - std::fabs(ph - 0.2f) * 5);
    // glint is non-zero only for ph between 0 and 0.4, peaking at 0.2.
    if (glint > 0) {
        // The glint point at y 13 lies near the tip of the 180-degree shard.
        Vec t = pen.Out({0, 13.0f});
        // Two streaks at 0 and 90 degrees make a cross. Their length 3.5 * glint and width 0.5 are
        // multiplied by pen.K().
        art::Streak(pen.Canvas(), t, 3.5f * pen.K() * glint, 0.5f * pen.K(), 0, Hex(0xffffff, 0.9f), Mode::Over);
        // Same as the streak above, turned 90 degrees.
        art::Streak(pen.Canvas(), t, 3.5f * pen.K() * glint, 0.5f * pen.K(), 90, Hex(0xffffff, 0.9f), Mode::Over);
    }
}

// ---- 08 mechanical spider --------------------------------------------------------------------

void DrawSpider(Pen& pen, float ph)
{
    // Four legs per side, eight in all, collected for one union.
    std::vector<Sdf> legs;
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 4; ++i) {
            float s = float(side);
            // Legs with odd i are half a cycle from even ones, and the right side lags the left by
            // a quarter cycle, so the eight legs step in four groups.
            float st = Wave(ph, (i % 2) * 0.5f + (side > 0 ? 0.25f : 0)) * 1.6f;
            // Leg angles run -55, -19, 17 and 53 degrees, from the back leg to the front.
            float ang = -55.0f + i * 36.0f;
            Vec root = {s * 3.6f, -2.5f + i * 1.7f};
            // The knee sits 7.5 out along the angle in x and 6.5 in y, pulled 3 back. For i = 0:
            // cos(-55) * 7.5 = 4.3 and sin(-55) * 6.5 - 3 = -8.3, so the root (3.6, -2.5) gives a
            // knee at (7.9, -10.8 + st).
            Vec knee = root + Vec{s * std::cos(ang * kPi / 180) * 7.5f, std::sin(ang * kPi / 180) * 6.5f - 3.0f + st};
            // Every foot runs 3 further out and 5.5 forward of its knee, plus a little of the
            // step.
            Vec foot = knee + Vec{s * 3.0f, 5.5f + st * 0.4f};
            legs.push_back(Leg(root, knee, foot, 0.9f, 0.5f));
        }
    }
    // The joint circles below are placed at the same root points as the legs (x ±3.6, y -2.5 +
    // 1.7i); moving the roots needs those moved too.
    Sdf legU = Union(legs);
    Sdf abdomen = Circle({0, -5}, 6.0f);
    Sdf head = Box({0, 4.5f}, {4.4f, 3.6f}, 1.8f);
    Sdf fangs = MirrorX(Cone({1.8f, 7.5f}, {1.2f, 10.8f}, 1.0f, 0.3f), 0);
    Sdf all = Union({legU, abdomen, head, fangs});
    pen.Rim(all, 0.7f, kInk);
    pen.Body(legU, pen.Lit(Hex(0xa8b0bc), Hex(0x282c34)), 0.8f, 0.9f, 0.45f, 30);
    // Joints.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 4; ++i) pen.Fill(Circle({side * 3.6f, -2.5f + i * 1.7f}, 0.8f), Hex(0x181a20));
    pen.Body(abdomen, pen.Lit(Hex(0x9aa4b4), Hex(0x1c2028)), 2.8f, 1.0f, 0.4f, 28);
    pen.Stroke(Circle({0, -5}, 3.6f), 0.6f, Hex(0x101216, 0.7f));
    // The abdomen lamp shares its centre with the circle stroked at radius 3.6.
    pen.Lamp({0, -5}, 3.0f, Hex(0xff2818), 0.5f + 0.5f * Pulse(ph));
    pen.Body(head, pen.Lit(Hex(0xc0c8d4), Hex(0x30343c)), 1.6f, 1.0f);
    pen.Fill(fangs, Hex(0x383c44));
    // A dark visor with two large and two small eyes.
    pen.Fill(Box({0, 5.6f}, {3.2f, 1.9f}, 1.2f), Hex(0x0c0d10));
    for (int side = -1; side <= 1; side += 2) {
        // The big eyes sit inward and slightly forward of the small ones.
        Vec big = {side * 1.5f, 5.9f}, small = {side * 3.0f, 4.7f};
        pen.Round(Circle(big, 0.95f), Solid(Hex(0xff3420)), 0.8f, 1.4f, 0.7f);
        pen.Fill(Circle(small, 0.55f), Hex(0xff5030));
        // The eye glow uses offset 0.5, so it is half a cycle from the abdomen lamp.
        pen.Glow(big, 1.9f, Hex(0xff3010, 0.35f + 0.35f * Pulse(ph, 0.5f)), 1.5f);
    }
    // An outline just inside the head, drawn at attacker size only.
    if (pen.Big()) pen.Stroke(Box({0, 4.5f}, {3.0f, 2.2f}, 1.0f), 0.25f, Hex(0x101216, 0.5f));
}

// ---- 09 jellyfish -------------------------------------------------------------------------------

void DrawJelly(Pen& pen, float ph)
{
    float squeeze = Wave(ph);
    // The bell widens as it flattens: at squeeze 1 it is 11.9 wide and 7.5 high, at -1 it is 9.1
    // wide and 9.5 high.
    float bw = 10.5f + 1.4f * squeeze, bh = 8.5f - 1.0f * squeeze;
    std::vector<Sdf> tend;
    for (int i = 0; i < 7; ++i) {
        // Seven tendrils at x -7.5 to 7.5, in steps of 2.5.
        float x = -7.5f + i * 2.5f;
        // Each tendril is 0.17 of a cycle behind the last, so a wave runs across them. The sway
        // enters with opposite signs at the middle control points, which gives an S-shaped curve.
        float sw = Wave(ph, i * 0.17f + 0.3f) * 1.8f;
        tend.push_back(Bezier({x, 0}, {x * 1.1f + sw, 5}, {x * 1.05f - sw, 10}, {x + sw, 15.2f}, 0.55f, 0.25f, 14));
    }
    Sdf arms = Union(tend);
    // The oral arms move their middle points with squeeze, opposite ways, so they twist as the
    // bell pumps.
    Sdf oral = MirrorX(Bezier({1.5f, 0}, {3.5f + squeeze, 4}, {0.5f, 7}, {2.5f - squeeze, 11}, 1.3f, 0.4f, 12), 0);
    // The box centred at y -7 trims the ellipse to a dome that opens towards +y. The ellipse
    // height is bh + 5.5, so the dome's height follows the squeeze.
    Sdf bell = Intersect(Ellipse({0, 0}, bw, bh + 5.5f), Box({0, -7}, {16, 7.8f}));
    Sdf all = Union({arms, oral, bell});
    // A thinner, more transparent rim than the shared kInk, so the translucent body is not boxed
    // in.
    pen.Rim(all, 0.5f, Hex(0x02060c, 0.6f));
    pen.Fill(arms, Hex(0x9ff4ff, 0.75f));
    pen.Body(oral, pen.Lit(Hex(0xc0f8ff, 0.85f), Hex(0x2890c0, 0.85f)), 0.8f, 0.6f);
    pen.Round(
        bell,
        pen.Radial({-3, -7}, 14, {{0, Hex(0xe8ffff, 0.9f)}, {0.5f, Hex(0x40c0f0, 0.78f)}, {1, Hex(0x0a3a80, 0.85f)}}),
        5, 1.2f, 0.5f, 30);
    // Glowing canals in the bell and the lit rim.
    for (int i = 0; i < 5; ++i) {
        float x = -6 + i * 3.0f;
        // Five canals, each running from near the axis at the top of the bell (x * 0.3, -bh - 4)
        // to x at the rim, so they fan out.
        pen.Fill(Capsule({x * 0.3f, -bh - 4}, {x, 0}, 0.35f), Hex(0xb0ffff, 0.55f));
    }
    // Four rose rings inside the bell, and rose lamps round its rim.
    for (int i = 0; i < 4; ++i) {
        // Rings at x -4.5, -1.5, 1.5 and 4.5; the middle two sit 1.2 higher.
        Vec c = {-4.5f + i * 3.0f, -4.6f + (i == 1 || i == 2 ? -1.2f : 0)};
        pen.Stroke(Circle(c, 1.1f), 0.7f, Hex(0xff80e0, 0.8f));
    }
    for (int i = 0; i < 8; ++i) {
        // Eight lamps spread from -0.85 * bw to 0.85 * bw, so they stay on the rim as the bell
        // widens. The offset of 0.125 per lamp spreads them over exactly one cycle.
        float x = -bw * 0.85f + i * (bw * 1.7f / 7);
        pen.Lamp({x, -0.3f}, 1.8f, Hex(0xff70e0), 0.25f + 0.75f * Pulse(ph, i * 0.125f));
    }
    pen.Glow({0, -5}, 4.5f, Hex(0xffffff, 0.2f + 0.25f * Pulse(ph)), 1.5f);
}

// ---- 10 moth -----------------------------------------------------------------------------------

void DrawMoth(Pen& pen, float ph)
{
    // |cos(pi * ph)| is 1 at ph 0 and 1 and 0 at ph 0.5, so k runs 1 → 0.72 → 1 once per cycle and
    // matches at the loop point.
    float k = 0.72f + 0.28f * std::fabs(std::cos(ph * kPi));  // wings fold in and out
    // Soft, rounded wings: each a few overlapping lobes.
    auto lobe = [k](Vec c, float rx, float ry, float deg) {
        // Only the x of each lobe centre is scaled by k, so the lobes slide in towards the body as
        // k falls.
        Vec ck = {c.x * k, c.y};
        // Widths scale by 0.6 + 0.4 * k, which is 0.888 at k 0.72, so the lobes narrow less than
        // they move in.
        return Rotate(Ellipse(ck, rx * (0.6f + 0.4f * k), ry), ck, deg);
    };
    // The blend distances of 2.0 and 1.5 merge the two lobes of each wing into one smooth shape.
    Sdf fore = SmoothUnion(lobe({7, -6.5f}, 7.5f, 4.6f, -38), lobe({11.5f, -10}, 4.2f, 3.6f, -20), 2.0f);
    Sdf hind = SmoothUnion(lobe({6, 4.5f}, 6.2f, 4.4f, 35), lobe({8.5f, 8}, 3.4f, 3.0f, 40), 1.5f);
    Sdf foreW = MirrorX(fore, 0), hindW = MirrorX(hind, 0);
    Sdf body = Union(Ellipse({0, -3}, 2.4f, 7.0f), Circle({0, 5}, 2.4f));
    Sdf ant = MirrorX(Bezier({0.8f, 6.8f}, {1.8f, 9.5f}, {3.5f, 11}, {5.0f, 12.5f}, 0.4f, 0.7f, 10), 0);
    Sdf all = Union({foreW, hindW, body, ant});
    pen.Rim(all, 0.7f, kInk);
    Paint wingPaint = pen.P([k](Vec p, float) {
        float n = Fbm(p.x * 0.4f + 9, p.y * 0.4f, 77, 3);
        // edge measures distance out along the wing, divided by 14 * k so it follows the folded
        // span, and the colour darkens outward.
        float edge = std::fabs(p.x) / (14.0f * k);
        Col c = Lerp(Hex(0xc080f0), Hex(0x4a1878), Clamp01(edge * 0.9f + n * 0.3f));
        // A pale band across each wing.
        float band = std::fabs(p.y + 0.35f * std::fabs(p.x) + 2.5f);
        // The band is 0.8 either side of that line and skips |x| < 3, keeping it off the body,
        // whose radius is 2.4.
        if (band < 0.8f && std::fabs(p.x) > 3) c = Lerp(c, Hex(0xf0d0ff), 0.6f);
        return c;
    });
    pen.Body(hindW, wingPaint, 1.6f, 0.3f, 0.5f);
    pen.Body(foreW, wingPaint, 1.8f, 0.35f, 0.5f);
    // Eye spots.
    for (int side = -1; side <= 1; side += 2) {
        // The eye spots' x and radii are scaled by k, so they ride with the folding forewing.
        Vec e = {side * 8.4f * k, -7.5f};
        pen.Fill(Circle(e, 3.0f * k), Hex(0x2a0a30));
        pen.Round(Circle(e, 2.3f * k),
                  pen.Radial(e, 2.3f * k, {{0, Hex(0xffe060)}, {0.6f, Hex(0xff8010)}, {1, Hex(0xa02808)}}), 1.2f, 0.8f,
                  0.7f);
        // The halo grows with k and its alpha pulses from 0.25 to 0.6.
        pen.Glow(e, 3.6f * k, Hex(0xffa020, 0.25f + 0.35f * Pulse(ph)), 1.6f);
        Vec h = {side * 7.0f * k, 5.5f};
        pen.Fill(Circle(h, 1.5f * k), Hex(0xff9a30, 0.8f));
    }
    pen.Round(body, pen.Lit(Hex(0xe0c8a0), Hex(0x5a4028)), 2.0f, 0.5f, 0.5f);
    pen.Fill(ant, Hex(0xd8c098));
    pen.Round(MirrorX(Circle({1.3f, 6.0f}, 1.0f), 0), Solid(Hex(0x101010)), 0.8f, 1.2f);
    if (pen.Big()) {
        for (int side = -1; side <= 1; side += 2)
            for (int i = 0; i < 3; ++i) {
                // Three veins per side run from the body at (±1.5, -1) out to points that move
                // with k.
                Vec a = {side * 1.5f, -1.0f}, b = {side * (6.0f + i * 4.0f) * k, -12.5f + i * 2.5f};
                pen.Stroke(Capsule(a, b, 0.01f), 0.22f, Hex(0x200830, 0.5f));
            }
    }
}

// ---- 11 rotor drone ------------------------------------------------------------------------------

void DrawDrone(Pen& pen, float ph)
{
    // Two crossing capsules make an X whose ends match the hub centres at ±8.6.
    Sdf arms = Union(Capsule({-8.6f, -8.6f}, {8.6f, 8.6f}, 1.4f), Capsule({8.6f, -8.6f}, {-8.6f, 8.6f}, 1.4f));
    Sdf hubs = Union({Circle({-8.6f, -8.6f}, 2.4f), Circle({8.6f, -8.6f}, 2.4f), Circle({-8.6f, 8.6f}, 2.4f),
                      Circle({8.6f, 8.6f}, 2.4f)});
    Sdf pod = Union(Circle({0, 0}, 6.2f), Box({0, 4.5f}, {3.4f, 3.0f}, 1.4f));
    Sdf all = Union({arms, hubs, pod});
    pen.Rim(all, 0.7f, kInk);
    pen.Body(arms, pen.Lit(Hex(0x9aa0a8), Hex(0x30343a)), 1.0f, 0.8f);
    // Rotor blur discs with a turning blade.
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the x sign and i / 2 the y sign: i = 0 is (-, -), 1 is (+, -), 2 is (-, +),
        // 3 is (+, +).
        Vec c = {i % 2 ? 8.6f : -8.6f, i / 2 ? 8.6f : -8.6f};
        pen.Fill(Circle(c, 5.2f), Hex(0xd0d8e0, 0.22f));
        pen.Stroke(Circle(c, 5.2f), 0.5f, Hex(0xffffff, 0.3f));
        // Each blade makes one full turn per cycle, so the loop is seamless. i % 3 is 0 for i = 0
        // and 3, the diagonal pair, which turns the other way; i * 40 staggers the start angles.
        float a = ph * 360 * (i % 3 ? 1 : -1) + i * 40;
        // The blade runs ±4.8 across its disc centre and turns about it.
        Sdf blade = Rotate(Capsule(c + Vec{-4.8f, 0}, c + Vec{4.8f, 0}, 0.7f), c, a);
        pen.Fill(blade, Hex(0xe8eef4, 0.75f));
    }
    pen.Body(hubs, pen.Lit(Hex(0xffb040), Hex(0x804010)), 1.2f, 0.9f);
    pen.Body(pod, pen.Lit(Hex(0xffa838), Hex(0x7a3008)), 2.6f, 0.9f, 0.42f);
    // A box of height 0.01 stroked as a line across the pod.
    pen.Stroke(Box({0, -1}, {4.2f, 0.01f}), 0.5f, Hex(0x401800, 0.6f));
    Sdf lens = Circle({0, 4.5f}, 2.5f);
    // A dark surround 0.6 wider than the lens, laid before the lens.
    pen.Fill(Circle({0, 4.5f}, 3.1f), Hex(0x202428));
    pen.Round(lens, pen.Radial({-0.8f, 3.6f}, 3, {{0, Hex(0xffd0c0)}, {0.4f, Hex(0xff2010)}, {1, Hex(0x400000)}}), 2,
              1.3f, 0.6f);
    pen.Glow({0, 4.5f}, 3.6f, Hex(0xff3010, 0.3f + 0.4f * Pulse(ph)), 1.5f);
    // A hard blink: full for the first half of the cycle, 0.15 for the second.
    pen.Lamp({0, -3.5f}, 1.6f, Hex(0x60ff60), ph < 0.5f ? 1.0f : 0.15f);
}

// ---- 12 crab ------------------------------------------------------------------------------------

void DrawCrab(Pen& pen, float ph)
{
    // snap runs 0..1 and opens the claws.
    float snap = Pulse(ph);
    std::vector<Sdf> legs;
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; ++i) {
            float s = float(side);
            // Legs on one side are 0.3 of a cycle apart, and the right side is half a cycle from
            // the left.
            float st = Wave(ph, i * 0.3f + (side > 0 ? 0.5f : 0)) * 1.2f;
            Vec r = {s * 6.0f, -4.0f + i * 2.6f};
            // Each leg goes 5 out and 3 back to the knee, then to a foot 8.6 out and 1.5 forward,
            // with the step added to both.
            legs.push_back(Leg(r, r + Vec{s * 5.0f, -3.0f + st}, r + Vec{s * 8.6f, 1.5f + st}, 0.9f, 0.4f));
        }
    Sdf legU = Union(legs);
    Sdf shell = Polygon({{-9.5f, -2}, {-7, -7.5f}, {0, -9.5f}, {7, -7.5f}, {9.5f, -2}, {7, 4}, {0, 5.5f}, {-7, 4}});
    // The body is painted on a copy inset by 0.5, while the rim uses the full shell, so a sliver
    // of rim shows inside the outline.
    Sdf shellR = Offset(shell, -0.5f);
    // Claws: an arm and two jaws that open and close.
    std::vector<Sdf> claws;
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        Vec elbow = {s * 8.5f, 6.5f}, hand = {s * 6.0f, 10.5f};
        // The upper arm runs from the shell edge (±5, 3) out to the elbow, the forearm back in to
        // the hand, thickening to 2.4.
        claws.push_back(Cone({s * 5, 3}, elbow, 1.6f, 1.4f));
        claws.push_back(Cone(elbow, hand, 1.4f, 2.4f));
        // The upper jaw turns about the hand by -s * 20 * snap degrees.
        Sdf upper =
            Rotate(Polygon({hand + Vec{-s * 0.6f, -1.5f}, hand + Vec{-s * 5.2f, 2.8f}, hand + Vec{-s * 1.6f, 2.0f}}),
                   hand, -s * 20 * snap);
        // The lower jaw turns the opposite way by s * 16 * snap, so at snap 1 the jaws stand 36
        // degrees further apart than at 0.
        Sdf lower =
            Rotate(Polygon({hand + Vec{s * 1.5f, 0.5f}, hand + Vec{-s * 3.4f, 5.0f}, hand + Vec{-s * 0.5f, 2.4f}}),
                   hand, s * 16 * snap);
        claws.push_back(Union(upper, lower));
    }
    Sdf clawU = Union(claws);
    Sdf stalks = MirrorX(Capsule({2.2f, 4.5f}, {3.2f, 7.2f}, 0.6f), 0);
    Sdf all = Union({legU, shell, clawU, stalks});
    pen.Rim(all, 0.7f, kInk);
    pen.Body(legU, pen.Lit(Hex(0xff7848), Hex(0x701808)), 0.8f, 0.6f);
    pen.Body(clawU, pen.Lit(Hex(0xff8a50), Hex(0x781a08)), 1.4f, 0.9f, 0.42f);
    pen.Body(shellR, pen.Lit(Hex(0xffa070), Hex(0x8a1c0a)), 3.4f, 1.0f, 0.42f, 20);
    pen.Fill(stalks, Hex(0xc04020));
    // Round black eyes on the tips of the stalks (stalk end 7.2, eye centre 7.4).
    pen.Round(MirrorX(Circle({3.2f, 7.4f}, 1.2f), 0), Solid(Hex(0x141010)), 1, 1.4f);
    // Three lamps a third of a cycle apart; the middle one sits 1 further back.
    for (int i = 0; i < 3; ++i)
        pen.Lamp({-3.0f + i * 3.0f, -4.5f + (i == 1 ? -1.0f : 0)}, 1.6f, Hex(0xffe070), Pulse(ph, i / 3.0f));
    if (pen.Big())
        pen.Stroke(MirrorX(Bezier({1, -8}, {3, -4}, {5, -1}, {7, 2}, 0.01f, 0.01f, 8), 0), 0.25f, Hex(0x400800, 0.5f));
}

// ---- 13 dragonfly ---------------------------------------------------------------------------------

void DrawDragonfly(Pen& pen, float ph)
{
    // f drives all four wings.
    float f = Wave(ph);
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        // The front wings turn about a point near the body by s * (-8 + 10f), between -18 and 2
        // degrees.
        Sdf front = Rotate(Ellipse({s * 8.5f, 0}, 7.4f, 1.7f), {s * 1.5f, 1.5f}, s * (-8 + 10 * f));
        // The back wings turn by s * (12 - 10f), between 2 and 22 degrees, against the front pair.
        Sdf back = Rotate(Ellipse({s * 8.0f, -3.0f}, 6.9f, 1.6f), {s * 1.5f, -2.0f}, s * (12 - 10 * f));
        for (const Sdf& w : {back, front}) {
            pen.Fill(w, pen.Lit(Hex(0xe0fff8, 0.55f), Hex(0x70c0b0, 0.42f)));
            pen.Stroke(w, 0.45f, Hex(0xc0fff0, 0.6f));
        }
    }
    // The tail reaches y -15.3, within the 16-unit limit.
    Sdf tail = Cone({0, -3}, {0, -15.3f}, 1.6f, 0.8f);
    Sdf thorax = Ellipse({0, 0.5f}, 2.6f, 3.5f);
    Sdf head = Circle({0, 5.5f}, 2.4f);
    Sdf all = Union({tail, thorax, head});
    // The eye circles, which stick out past the head, are added to the rim shape.
    pen.Rim(Union(all, MirrorX(Circle({2.2f, 6.2f}, 2.0f), 0)), 0.7f, kInk);
    Paint segs = pen.P([](Vec p, float) {
        // The segment period is 1 / 0.55, about 1.8 units. fabs folds the pattern at y = 0, but
        // the tail spans only y -3 to -15.3, so no fold shows.
        float t = std::fmod(std::fabs(p.y) * 0.55f, 1.0f);
        return t < 0.22f ? Hex(0x0a3040) : Hex(0x20d0c0);
    });
    pen.Body(tail, segs, 1.1f, 0.9f, 0.45f);
    pen.Body(thorax, pen.Lit(Hex(0x60f0d8), Hex(0x0a4a48)), 1.8f, 1.0f);
    pen.Round(head, Solid(Hex(0x20a0a0)), 1.5f, 0.8f);
    Sdf eyes = MirrorX(Circle({2.2f, 6.2f}, 2.0f), 0);
    pen.Round(eyes, pen.Radial({-1, 5}, 4, {{0, Hex(0xa0ffb0)}, {1, Hex(0x0a6030)}}), 1.6f, 1.3f, 0.5f);
    // A lamp at the tail tip, y -15.
    pen.Lamp({0, -15.0f}, 1.8f, Hex(0x60fff0), Pulse(ph));
}

// ---- 14 starfish -----------------------------------------------------------------------------------

void DrawStarfish(Pen& pen, float ph)
{
    // After one cycle the star has turned 72 degrees, which puts each arm where the next one was;
    // at ph 0.5 it has turned 36.
    float turn = ph * 72;  // one fifth of a turn loops the star
    std::vector<Sdf> arms;
    for (int i = 0; i < 5; ++i) {
        float a = turn + i * 72.0f;
        // Each arm curls 0.2 of a cycle after the last. The tip is pushed sideways by twice the
        // curl, up to 2.4.
        float curl = Wave(ph, i * 0.2f) * 1.2f;
        Vec d = Rot({0, 1}, a), n = Rot(d, 90);
        // Arms taper from radius 3.4 at the centre to 0.9 at the tip, near radius 14.8.
        arms.push_back(Bezier({0, 0}, d * 5.0f, d * 10.0f + n * curl, d * 14.8f + n * curl * 2.0f, 3.4f, 0.9f, 12));
    }
    // The blend of 1.5 rounds the joins between the arms and the central disc.
    Sdf star = SmoothUnion(Union(arms), Circle({0, 0}, 5.0f), 1.5f);
    pen.Rim(star, 0.7f, kInk);
    pen.Body(star, pen.Lit(Hex(0xff9a70), Hex(0x902a20)), 3.2f, 0.6f, 0.45f);
    // Rows of bumps along every arm.
    for (int i = 0; i < 5; ++i) {
        float a = turn + i * 72.0f;
        Vec d = Rot({0, 1}, a);
        for (int j = 1; j <= 4; ++j) {
            // Bumps at distances 5.6, 8.2, 10.8 and 13.4 from the centre, shrinking in radius from
            // 0.86 to 0.44.
            Vec p = d * (3.0f + j * 2.6f);
            float r = 1.0f - j * 0.14f;
            pen.Round(Circle(p, r), Solid(Hex(0xffd0a0)), r, 0.8f, 0.6f);
        }
        // The tip lamp at 13.5 sits on the last bump; each arm's lamp is a fifth of a cycle behind
        // the last.
        pen.Lamp(d * 13.5f, 1.7f, Hex(0xffe060), Pulse(ph, i * 0.2f));
    }
    Sdf mouth = Circle({0, 0}, 2.6f);
    // The mouth gradient has the same radius as the mouth circle, so its last stop falls on the
    // mouth's edge.
    pen.Round(mouth, pen.Radial({0, 0}, 2.6f, {{0, Hex(0xffffc0)}, {0.5f, Hex(0xff6080)}, {1, Hex(0x600820)}}), 1.5f,
              1.0f, 0.7f);
    pen.Glow({0, 0}, 4.0f, Hex(0xff80a0, 0.3f + 0.3f * Pulse(ph)), 1.6f);
}

// ---- 15 interceptor ----------------------------------------------------------------------------------

void DrawInterceptor(Pen& pen, float ph)
{
    // One outline crossing the centre line, listed with explicit negative x, like the manta's.
    Sdf wings = Polygon({{0, 4},
                         {14.8f, -3},
                         {15.2f, -7},
                         {10.5f, -6},
                         {5, -9},
                         {0, -7},
                         {-5, -9},
                         {-10.5f, -6},
                         {-15.2f, -7},
                         {-14.8f, -3}});
    // The canards lie forward of the wings, between y 6 and 13.
    Sdf canards = MirrorX(Polygon({{1.5f, 6}, {8, 11}, {7.5f, 13}, {1.5f, 10}}), 0);
    // The nose reaches y 15.4 at the front; the tail end is at -12.5.
    Sdf hull = Polygon({{0, 15.4f}, {3.2f, 8}, {4.2f, -4}, {3.6f, -12.5f}, {-3.6f, -12.5f}, {-4.2f, -4}, {-3.2f, 8}});
    // Engine nacelles at x ±7.5, ending about y -12.3, just ahead of the flames at -12.8.
    Sdf nacelles = MirrorX(Box({7.5f, -7.5f}, {1.8f, 4.8f}, 1.0f), 0);
    Sdf all = Union({wings, canards, hull, nacelles});
    // Engine flames at the back (the top), flickering.
    for (int side = -1; side <= 1; side += 2) {
        // The flames come before the rim and every body, so the hull and nacelles are laid over
        // their inner part.
        Vec n = {side * 7.5f, -12.8f};
        // The two engines use offsets -0.25 and 0.25, half a cycle apart, so they flicker
        // alternately between 0.7 and 1.
        float fl = 0.7f + 0.3f * Pulse(ph, side * 0.25f);
        // A larger outer glow 1.2 further back, then a smaller, brighter core at the nozzle.
        pen.Glow(n + Vec{0, -1.2f}, 3.2f * fl, Hex(0xff6020, 0.85f), 1.4f);
        pen.Glow(n, 1.6f * fl, Hex(0xfff0c0, 0.9f), 1.4f);
    }
    pen.Rim(all, 0.7f, kInk);
    pen.Body(wings, pen.Lit(Hex(0xc8303a), Hex(0x3a060c)), 2.2f, 0.8f, 0.45f);
    // The stripe shapes are intersected with the wings, so they cannot spill past the wing edge.
    Sdf stripes = Intersect(wings, MirrorX(Polygon({{9, -2}, {15.5f, -6}, {15.5f, -4}, {9, 0.5f}}), 0));
    pen.Body(stripes, pen.Lit(Hex(0x3a3c44), Hex(0x0a0a0e)), 1.0f, 0.6f);
    pen.Body(canards, pen.Lit(Hex(0xe04850), Hex(0x500810)), 1.2f, 0.7f);
    pen.Body(nacelles, pen.Lit(Hex(0x5a5e6a), Hex(0x14161c)), 1.4f, 0.9f);
    // The hull comes after the wings, canards and nacelles, so it sits on top of them.
    pen.Body(hull, pen.Lit(Hex(0xff7078), Hex(0x5a0a14)), 2.6f, 1.0f, 0.42f, 26);
    Sdf canopy = Ellipse({0, 5.5f}, 1.7f, 3.4f);
    pen.Round(canopy, pen.Radial({-0.6f, 4}, 4, {{0, Hex(0xe0fff8)}, {0.5f, Hex(0x30e0ff)}, {1, Hex(0x003048)}}), 1.5f,
              1.3f, 0.6f);
    // The wing-tip lamps swap at ph 0.5: one is at full while the other is at 0.1.
    pen.Lamp({14.4f, -5.5f}, 1.5f, Hex(0xff3030), ph < 0.5f ? 1 : 0.1f);
    // The other wing tip's lamp, at the opposite setting.
    pen.Lamp({-14.4f, -5.5f}, 1.5f, Hex(0x30ff60), ph < 0.5f ? 0.1f : 1);
    // A centre-line seam from y -11 to 1, at attacker size only.
    if (pen.Big()) pen.Stroke(Capsule({0, -11}, {0, 1}, 0.01f), 0.25f, Hex(0x0c0e12, 0.6f));
}

// ---- 16 brain ---------------------------------------------------------------------------------------

void DrawBrain(Pen& pen, float ph)
{
    // aura drives the outer glow and the brain's glow together.
    float aura = Pulse(ph);
    Sdf saucer = Ellipse({0, 4}, 13.0f, 6.5f);
    Sdf dome = Circle({0, -1.5f}, 10.0f);
    Sdf brain = Union(Ellipse({-3, -2}, 5.6f, 7.2f), Ellipse({3, -2}, 5.6f, 7.2f));
    Sdf all = Union(saucer, dome);
    // The halo comes before the rim, with alpha from 0.18 to 0.48.
    pen.GlowShape(dome, 4.5f, Hex(0x60ff80, 0.18f + 0.3f * aura), 1.6f);
    pen.Rim(all, 0.7f, kInk);
    pen.Body(saucer, pen.Lit(Hex(0xa0a8b8), Hex(0x282c38)), 2.6f, 1.0f, 0.42f);
    for (int i = 0; i < 5; ++i) {
        // Five lamps at x -9 to 9 in steps of 4.5, with y falling 0.9 per step from the centre
        // (5.8, 6.7, 7.6, 6.7, 5.8), so they follow the saucer's curved edge. They are a fifth of
        // a cycle apart.
        Vec p = {-9.0f + i * 4.5f, 7.6f - std::fabs(i - 2.0f) * 0.9f};
        pen.Lamp(p, 1.8f, Hex(0x60ff80), Pulse(ph, i * 0.2f));
    }
    // The brain inside its glass.
    pen.Fill(dome, Hex(0x0a1a14, 0.55f));
    Paint folds = pen.P([](Vec p, float) {
        // Ridged noise scaled by 0.32, so each fold spans about 3 units. Smooth(0.35, 0.75, r)
        // sets where the colour turns from the light tone to the dark.
        float r = Ridged(p.x * 0.32f + 4, p.y * 0.32f, 911, 3);
        return Lerp(Hex(0xff8cb8), Hex(0x8a2050), Smooth(0.35f, 0.75f, r));
    });
    pen.Round(brain, folds, 4, 0.6f, 0.45f);
    // A line down the centre from y -9 to 5 splits the two lobes.
    pen.Stroke(Capsule({0, -9}, {0, 5}, 0.01f), 0.5f, Hex(0x501030, 0.7f));
    pen.Glow({0, -2}, 8, Hex(0x80ffa0, 0.12f + 0.25f * aura), 1.4f);
    // Glass highlight on top.
    pen.Fill(dome, pen.Radial({-4, -7}, 12,
                              {{0, Hex(0xffffff, 0.45f)}, {0.35f, Hex(0xc0fff0, 0.1f)}, {1, Hex(0x80ffd0, 0.05f)}}));
    // Outlines the glass last, over the highlight.
    pen.Stroke(dome, 0.6f, Hex(0xc0ffe0, 0.5f));
}

// ---- 17 spore pod ------------------------------------------------------------------------------------

void DrawSpore(Pen& pen, float ph)
{
    std::vector<Sdf> spikes;
    // Twelve spikes, 30 degrees apart and offset by 15, so none lies on an axis.
    for (int i = 0; i < 12; ++i) {
        float a = i * 30.0f + 15;
        // Even spikes use offset 0 and odd spikes 0.5, so alternate spikes extend while their
        // neighbours retract, between 12.5 and 15.1.
        float len = 12.5f + 2.6f * Pulse(ph, i % 2 ? 0.5f : 0);
        Vec d = Rot({0, 1}, a);
        // Each spike starts at radius 6, inside the ball (8.6), so its base is hidden.
        spikes.push_back(Cone(d * 6, d * len, 2.2f, 0.35f));
    }
    Sdf sp = Union(spikes);
    Sdf ball = Circle({0, 0}, 8.6f);
    pen.Rim(Union(sp, ball), 0.7f, kInk);
    pen.Body(sp, pen.Lit(Hex(0xffe890), Hex(0x7a4a08)), 1.0f, 0.6f);
    for (int i = 0; i < 12; ++i) {
        Vec d = Rot({0, 1}, i * 30.0f + 15);
        // The angle and length are worked out again exactly as above so the glow lands on each
        // tip; a change to one loop must be made in the other.
        float len = 12.5f + 2.6f * Pulse(ph, i % 2 ? 0.5f : 0);
        pen.Glow(d * len, 1.6f, Hex(0xfff0a0, 0.7f), 1.5f);
    }
    Paint skin = pen.P([](Vec p, float) {
        // Noise scaled by 0.45, mapped by n * 1.4 - 0.2 and clamped, then used to blend the skin
        // between two colours.
        float n = Fbm(p.x * 0.45f + 3, p.y * 0.45f, 313, 3);
        return Lerp(Hex(0xf0c040), Hex(0x6a3a08), Clamp01(n * 1.4f - 0.2f));
    });
    pen.Round(ball, skin, 6, 0.7f, 0.4f);
    // Glowing pores.
    const Vec pores[] = {{-3, -3}, {3.5f, -2}, {-1, 3}, {4, 3.5f}, {-4.5f, 2}, {0.5f, -5.5f}};
    // Six pores, each a dark circle with a lamp; a sixth of a cycle between lamps.
    for (int i = 0; i < 6; ++i) {
        pen.Fill(Circle(pores[i], 1.1f), Hex(0x301000));
        pen.Lamp(pores[i], 1.7f, Hex(0xff7020), Pulse(ph, i / 6.0f));
    }
}

// ---- 18 trilobite -------------------------------------------------------------------------------------

void DrawTrilobite(Pen& pen, float ph)
{
    // Legs and feelers flicker out from under the shell.
    std::vector<Sdf> legs;
    for (int i = 0; i < 6; ++i) {
        // Each leg pair is 0.15 of a cycle behind the one before.
        float st = Wave(ph, i * 0.15f) * 1.1f;
        // Leg rows run from y -8 to 3.5, in steps of 2.3.
        float y = -8.0f + i * 2.3f;
        // w is the shell's half-width at height y: the shell is an ellipse centred at y -1 with
        // half-axes 9.8 and 13.6, and 9.6 is used instead of 9.8. At y -8, (y + 1) / 13.5 = -0.52,
        // so w = 9.6 * sqrt(0.73) = 8.2. The 0.1 floor keeps sqrt from a negative.
        float w = 9.6f * std::sqrt(std::max(0.1f, 1 - ((y + 1) / 13.5f) * ((y + 1) / 13.5f)));
        // Each leg starts 1.5 inside the edge and ends 2 outside it, with the stepping added to
        // the tip's y.
        legs.push_back(MirrorX(Capsule({w - 1.5f, y}, {w + 2.0f, y + 0.8f + st}, 0.5f), 0));
    }
    float feel = Wave(ph) * 1.2f;
    // The feelers reach forward to y 15 and swing 1.2 at their ends.
    legs.push_back(MirrorX(Bezier({2, 11}, {4, 13}, {6 + feel, 14}, {8 + feel, 15.0f}, 0.55f, 0.3f, 10), 0));
    Sdf legU = Union(legs);
    Sdf shell = Ellipse({0, -1}, 9.8f, 13.6f);
    // Tail spines run from beside the head, (8.2, 4.5), back to (10.4, -8).
    Sdf spines = MirrorX(Cone({8.2f, 4.5f}, {10.4f, -8.0f}, 1.5f, 0.3f), 0);
    Sdf all = Union({legU, shell, spines});
    pen.Rim(all, 0.7f, kInk);
    pen.Fill(legU, pen.Lit(Hex(0xb08060), Hex(0x402818)));
    pen.Body(spines, pen.Lit(Hex(0xb0c4d4), Hex(0x263444)), 1.0f, 0.8f);
    pen.Body(shell, pen.Lit(Hex(0x9cb4c8), Hex(0x18222e)), 3.0f, 0.9f, 0.45f, 24);
    // Segment grooves across the body, bowed towards the tail.
    for (int i = 0; i < 7; ++i) {
        // Seven grooves from y -10.5 to 1.5, two units apart.
        float y = -10.5f + i * 2.0f;
        // Each Bezier sits 0.8 lower at the ends than its nominal y and 0.6 higher in the middle.
        // Intersecting with the shell inset by 0.8 keeps every groove off the rim.
        Sdf groove = Intersect(Bezier({-10, y + 0.8f}, {-4, y - 0.6f}, {4, y - 0.6f}, {10, y + 0.8f}, 0.01f, 0.01f, 10),
                               Offset(shell, -0.8f));
        pen.Stroke(groove, 0.55f, Hex(0x0a1018, 0.75f));
    }
    // The head shield's edge and the raised axis, bead by bead.
    pen.Stroke(Intersect(Bezier({-9.6f, 1.5f}, {-4, 4.0f}, {4, 4.0f}, {9.6f, 1.5f}, 0.01f, 0.01f, 10), shell), 0.7f,
               Hex(0x0a1018, 0.8f));
    for (int i = 0; i < 6; ++i) {
        Vec c = {0, -10.0f + i * 2.0f};
        // Six beads on the axis from y -10 to 0. Half-width is 2.3 - |i - 3| * 0.15, so i = 3 at y
        // -4 is widest (2.3) and i = 0 narrowest (1.85).
        pen.Round(Ellipse(c, 2.3f - std::fabs(i - 3.0f) * 0.15f, 0.95f), pen.Lit(Hex(0xd0e0ec), Hex(0x3a4c5c)), 0.9f,
                  0.9f, 0.5f);
    }
    // The raised front of the head shield, forward of the curved edge stroked above.
    Sdf glabella = Ellipse({0, 7.5f}, 3.0f, 3.6f);
    pen.Round(glabella, pen.Lit(Hex(0xe8c090), Hex(0x6a3a18)), 2.2f, 1.0f, 0.45f);
    // Pores along the axis light one after another.
    for (int i = 0; i < 3; ++i) pen.Lamp({0, -9.0f + i * 4.0f}, 1.5f, Hex(0xffb040), Pulse(ph, -i * 0.33f));
    for (int side = -1; side <= 1; side += 2) {
        Vec e = {side * 5.4f, 6.8f};
        // An ellipse cut by an offset circle gives each eye a crescent shape; the circle moves
        // outward with side.
        Sdf eye = Intersect(Ellipse(e, 2.0f, 1.5f), Circle(e + Vec{side * 1.0f, 1.3f}, 2.3f));
        pen.Round(eye, Solid(Hex(0xffd040)), 1.0f, 1.3f, 0.6f);
        // The eye glow is half a cycle from the first axis pore.
        pen.Glow(e, 2.8f, Hex(0xffa020, 0.3f + 0.4f * Pulse(ph, 0.5f)), 1.5f);
    }
}

// ---- 19 orb sentinel -----------------------------------------------------------------------------------

void DrawOrb(Pen& pen, float ph)
{
    // The ring turns a = ph * 180 degrees, so it reaches 180 at ph 1.
    float a = ph * 180;  // the ring turns half round a cycle and looks the same
    // The outer ellipse (15 x 5) minus the inner one (12.2 x 3.2) makes a flat band, turned by a.
    Sdf ring = Rotate(Subtract(Ellipse({0, 0}, 15.0f, 5.0f), Ellipse({0, 0}, 12.2f, 3.2f)), {0, 0}, a);
    // The two boxes, centred at y -4 and 4 and turned with the ring, split it into the half behind
    // the sphere and the half in front.
    Sdf back = Intersect(ring, Rotate(Box({0, -4}, {16, 4}), {0, 0}, a));
    Sdf front = Intersect(ring, Rotate(Box({0, 4}, {16, 4}), {0, 0}, a));
    Sdf sphere = Circle({0, 0}, 9.0f);
    pen.Rim(Union(ring, sphere), 0.7f, kInk);
    // The back half comes before the sphere and the front half after it, so the ring passes behind
    // the sphere and then across it.
    pen.Body(back, pen.Lit(Hex(0xb08828), Hex(0x3a2808)), 0.8f, 0.7f);
    pen.Round(sphere, pen.Lit(Hex(0xfff0b0), Hex(0x7a5010)), 7, 1.1f, 0.4f, 24);
    pen.Stroke(Circle({0, 0}, 6.6f), 0.6f, Hex(0x3a2400, 0.7f));
    Sdf eye = Circle({0, 2.0f}, 4.2f);
    // A dark socket 0.7 wider than the eye, laid before it.
    pen.Fill(Circle({0, 2.0f}, 4.9f), Hex(0x181008));
    pen.Round(eye, pen.Radial({-1, 1}, 5, {{0, Hex(0xe0ffff)}, {0.35f, Hex(0x40a0ff)}, {1, Hex(0x081860)}}), 3, 1.3f,
              0.6f);
    pen.Glow({0, 2.0f}, 5.0f, Hex(0x60b0ff, 0.3f + 0.4f * Pulse(ph)), 1.5f);
    pen.Body(front, pen.Lit(Hex(0xffd860), Hex(0x6a4810)), 0.8f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        float t = (i / 4.0f) * 2 * kPi;
        // Four points on a smaller ellipse (13.6 x 4.1) inside the band, turned with the ring.
        Vec p = Rot(Vec{std::cos(t) * 13.6f, std::sin(t) * 4.1f}, a);
        // Only points with sin(t) > 0, which lie on the positive-y half of the ring, get a lamp,
        // matching the front half drawn just above.
        if (std::sin(t) > 0) pen.Lamp(p, 1.6f, Hex(0x80c8ff), 1);
    }
}

// ---- 20 bat --------------------------------------------------------------------------------------------

void DrawBat(Pen& pen, float ph)
{
    float f = Wave(ph);
    // span stays at 15.3 while f ≥ 0 and shrinks to 12.8 at f = -1, pulling the wing in on one
    // half of the beat.
    float span = 15.3f - 2.5f * std::max(0.0f, -f);
    // lift runs from -3.5 to 3.5 against f. Outer vertices take more of it (1.4, 1, 0.6, 0.4), so
    // the wing bends as it beats.
    float lift = -3.5f * f;
    // The ten-point wing is given for x > 0 and mirrored.
    Sdf wing = MirrorX(Polygon({{2, -3},
                                {7, -6 + lift},
                                {span, -4 + lift * 1.4f},
                                {span - 1.0f, 1 + lift},
                                {12, 2.5f + lift * 0.6f},
                                {10, 6 + lift * 0.4f},
                                {7.5f, 4},
                                {5, 8},
                                {2.5f, 4}}),
                       0);
    Sdf body = Union(Ellipse({0, -1}, 3.2f, 5.5f), Circle({0, 5}, 3.2f));
    Sdf ears = MirrorX(Polygon({{1, 6}, {3.5f, 11.5f}, {3.2f, 6}}), 0);
    Sdf all = Union({wing, body, ears});
    pen.Rim(all, 0.7f, kInk);
    pen.Body(wing, pen.Lit(Hex(0x7a4a9a), Hex(0x1a0a2a)), 1.5f, 0.5f, 0.5f);
    // Finger bones through the membrane.
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        // The wrist point equals the wing's second vertex, and the three tips are the span, (12,
        // …) and (7.5, 4) vertices, so the finger bones follow the membrane as it moves.
        Vec w = {s * 7, -6 + lift};
        for (Vec t : {Vec{s * span, -4 + lift * 1.4f}, Vec{s * 12, 2.5f + lift * 0.6f}, Vec{s * 7.5f, 4}})
            pen.Fill(Cone({s * 2.5f, -2}, w, 0.6f, 0.5f), Hex(0x2a1038)),
                pen.Fill(Cone(w, t, 0.5f, 0.25f), Hex(0x2a1038));
    }
    pen.Round(body, pen.Lit(Hex(0x6a4070), Hex(0x1a0820)), 2.5f, 0.5f, 0.5f);
    pen.Body(ears, pen.Lit(Hex(0x8a5aa0), Hex(0x2a1038)), 0.8f, 0.5f);
    // The eyes are one mirrored shape, but the glows below are placed at ±1.4 by hand; moving the
    // eyes needs both glows moved as well.
    Sdf eyes = MirrorX(Ellipse({1.4f, 5.6f}, 1.0f, 0.8f), 0);
    pen.Fill(eyes, Hex(0xff2020));
    // Both glows use the same Pulse, so the eyes brighten together, alpha 0.6 to 0.9.
    pen.Glow({-1.4f, 5.6f}, 2.2f, Hex(0xff2020, 0.6f + 0.3f * Pulse(ph)), 1.5f);
    pen.Glow({1.4f, 5.6f}, 2.2f, Hex(0xff2020, 0.6f + 0.3f * Pulse(ph)), 1.5f);
    // Two small white fangs below the head, at x ±0.8 or so.
    pen.Fill(MirrorX(Cone({0.8f, 7.4f}, {0.7f, 9.0f}, 0.45f, 0.1f), 0), Hex(0xffffff));
}

// ---- 21 nautilus ----------------------------------------------------------------------------------------

void DrawNautilus(Pen& pen, float ph)
{
    std::vector<Sdf> tent;
    for (int i = 0; i < 7; ++i) {
        // Seven tentacles with roots from -4.5 to 4.5, fanning outward as the control x grows by
        // 1.3, 1.6 and 1.9 times.
        float x = -4.5f + i * 1.5f;
        // Each tentacle is 0.14 of a cycle behind the last.
        float sw = Wave(ph, i * 0.14f) * 1.6f;
        tent.push_back(
            Bezier({x, 3}, {x * 1.3f, 8}, {x * 1.6f + sw, 11}, {x * 1.9f - sw * 0.5f, 15.0f}, 0.8f, 0.3f, 12));
    }
    Sdf arms = Union(tent);
    // A shell of radius 11.2 centred at y -3.5, reaching y -14.7.
    Sdf shell = Circle({0, -3.5f}, 11.2f);
    Sdf hood = Ellipse({0, 3}, 6.5f, 3.6f);
    pen.Rim(Union({arms, shell, hood}), 0.7f, kInk);
    pen.Body(arms, pen.Lit(Hex(0xffc890), Hex(0x80401a)), 0.8f, 0.5f);
    // A logarithmic spiral of chambers with tiger stripes.
    Paint stripes = pen.P([](Vec p, float) {
        // The stripes are measured from the shell centre, (0, -3.5).
        Vec q = p - Vec{0, -3.5f};
        float ang = std::atan2(q.y, q.x);
        float r = Len(q);
        // Seven stripes round the shell, twisting 0.2 of a stripe per unit of radius. Adding 20
        // keeps the fmod argument positive, since ang / (2 * pi) * 7 is never below -3.5.
        float t = std::fmod(ang / (2 * kPi) * 7 + r * 0.2f + 20, 1.0f);
        // The base tone darkens towards the edge, reaching its second colour at radius 11.
        Col base = Lerp(Hex(0xfff4dc), Hex(0xd8b890), Clamp01(r / 11));
        // t below 0.38 is a stripe, so stripes take 38 percent of each period.
        return t < 0.38f ? Lerp(base, Hex(0xc05a20), 0.85f) : base;
    });
    pen.Round(shell, stripes, 7, 0.8f, 0.45f);
    Paint spiral = pen.P([](Vec p, float) {
        // The spiral has its own centre, (1.5, -4.5), off the shell centre.
        Vec q = p - Vec{1.5f, -4.5f};
        float ang = std::atan2(q.y, q.x) + kPi;
        float r = Len(q);
        // k inverts r = 0.9 * e^(0.35 * k); the 0.3 floor keeps log from zero at the centre.
        float k = std::log(std::max(r, 0.3f) / 0.9f) / 0.35f;
        // Points where k - ang is a whole number of turns lie on the log spiral r = 0.9 * e^(0.35
        // * (ang + 2 * pi * n)), whose radius grows about 9 times per turn. Adding 40 * pi keeps
        // the fmod argument positive.
        float turn = std::fmod(k - ang + 40 * kPi, 2 * kPi);
        // Within 0.55 radians of the spiral line alpha is 0.8; everywhere else it is 0, so only
        // the line shows.
        return Hex(0x402010, turn < 0.55f ? 0.8f : 0.0f);
    });
    // The spiral is painted only inside a circle of radius 7.5 about its centre.
    pen.Fill(Circle({1.5f, -4.5f}, 7.5f), spiral);
    pen.Round(hood, pen.Lit(Hex(0xe08850), Hex(0x6a2a10)), 2.5f, 0.7f);
    Sdf eyes = MirrorX(Circle({4.3f, 3.6f}, 1.2f), 0);
    pen.Round(eyes, Solid(Hex(0x40ffa0)), 1.0f, 1.2f, 0.7f);
    pen.Glow({-4.3f, 3.6f}, 2.4f, Hex(0x40ffa0, 0.3f + 0.4f * Pulse(ph)), 1.5f);
    pen.Glow({4.3f, 3.6f}, 2.4f, Hex(0x40ffa0, 0.3f + 0.4f * Pulse(ph)), 1.5f);
}

// ---- 22 tri-drone --------------------------------------------------------------------------------------

void DrawTriDrone(Pen& pen, float ph)
{
    // Three corners at radius 13, 120 degrees apart; the first points straight to the front (+y).
    Vec c[3] = {Rot({0, 13.0f}, 0), Rot({0, 13.0f}, 120), Rot({0, 13.0f}, 240)};
    // The frame triangle is 0.9 of that size, with corners at radius 11.7.
    Sdf frame = Polygon({c[0] * 0.9f, c[1] * 0.9f, c[2] * 0.9f});
    Sdf inner = Offset(frame, -3.0f);
    // Taking away the frame inset by 3 leaves a band 3 wide, and the inset fill fills the hollow.
    Sdf frameRing = Subtract(frame, inner);
    // Pods at 0.86 of the corner radius, 11.18, just inside the frame corners.
    Sdf pods = Union({Circle(c[0] * 0.86f, 3.2f), Circle(c[1] * 0.86f, 3.2f), Circle(c[2] * 0.86f, 3.2f)});
    Sdf core = Circle({0, 0}, 4.6f);
    Sdf spokes = Union(
        {Capsule({0, 0}, c[0] * 0.7f, 1.0f), Capsule({0, 0}, c[1] * 0.7f, 1.0f), Capsule({0, 0}, c[2] * 0.7f, 1.0f)});
    // The spokes and core lie inside the frame, so the rim shape needs only the frame and the
    // pods.
    pen.Rim(Union({frame, pods}), 0.7f, kInk);
    pen.Fill(inner, Hex(0x041808, 0.7f));
    pen.Body(spokes, pen.Lit(Hex(0xc8d0cc), Hex(0x3a4440)), 0.8f, 0.8f);
    pen.Body(frameRing, pen.Lit(Hex(0xffffff), Hex(0x68706c)), 1.6f, 1.0f, 0.42f, 26);
    pen.Body(pods, pen.Lit(Hex(0xe8ece8), Hex(0x50585a)), 2.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        // Each pod lamp is a third of a cycle behind the last, strength 0.3 to 1.
        float on = Pulse(ph, i / 3.0f);
        pen.Lamp(c[i] * 0.86f, 2.6f, Hex(0x60ff50), 0.3f + 0.7f * on);
    }
    // The core turns a third of the way round each cycle.
    pen.Round(core, pen.Radial({-1.5f, -1.5f}, 6, {{0, Hex(0xffffff)}, {0.4f, Hex(0x50ff40)}, {1, Hex(0x0a5010)}}), 3,
              1.3f, 0.6f);
    for (int i = 0; i < 3; ++i) {
        // Three vanes 120 degrees apart turn ph * 120, so at ph 1 each lands where the next began
        // and the loop has no seam.
        Sdf vane = Rotate(Box({0, -2.6f}, {0.6f, 1.8f}), {0, 0}, ph * 120 + i * 120);
        pen.Fill(vane, Hex(0x0a3a08, 0.8f));
    }
    pen.Glow({0, 0}, 3.0f, Hex(0xffffff, 0.5f + 0.4f * Pulse(ph)), 1.5f);
}

// ---- 23 mantis ------------------------------------------------------------------------------------------

void DrawMantis(Pen& pen, float ph)
{
    // The forelegs fold in prayer and strike forward once a cycle.
    float strike = std::pow(Pulse(ph), 2.0f);
    // The abdomen is drawn back towards the top, from about y -0.1 to -14.9.
    Sdf abdomen = Ellipse({0, -7.5f}, 4.2f, 7.4f);
    // The wing pair lies along the abdomen, tilted 6 degrees about a point near the thorax.
    Sdf wings = MirrorX(Rotate(Ellipse({2.0f, -7.5f}, 2.6f, 7.6f), {2.0f, -1}, 6), 0);
    Sdf thorax = Capsule({0, -1.5f}, {0, 6.5f}, 1.5f);
    Sdf head = Polygon({{-4.4f, 7.2f}, {4.4f, 7.2f}, {0.9f, 12.2f}, {-0.9f, 12.2f}});
    std::vector<Sdf> walk, fore;
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        // Walking legs on the right side are half a cycle from those on the left.
        float st = Wave(ph, side > 0 ? 0.5f : 0) * 0.8f;
        walk.push_back(Leg({s * 1.2f, -0.5f}, {s * 7, -2.5f + st}, {s * 9.5f, 2 + st}, 0.55f, 0.3f));
        walk.push_back(Leg({s * 1.2f, -2.5f}, {s * 7.5f, -7 - st}, {s * 10.5f, -4 - st}, 0.55f, 0.3f));
        Vec hip = {s * 1.5f, 4.0f};
        // With strike from 0 to 1, the knee moves 1.2 inward and 3 forward. Since strike is Pulse
        // squared, it is only 0.25 at ph 0.5 and reaches 1 at ph 0.25, so the strike is sharper
        // than the return.
        Vec knee = {s * (8.6f - 1.2f * strike), 5.0f + 3.0f * strike};
        // The claw moves 0.6 inward and forward from y 10.8 to 15.0, staying inside 16.
        Vec claw = Vec{s * (6.4f - 0.6f * strike), 10.8f + 4.2f * strike};
        fore.push_back(Cone(hip, knee, 1.2f, 1.3f));
        fore.push_back(Cone(knee, claw, 1.1f, 0.35f));
        // Spines on the inner edge of the raptorial leg.
        for (int i = 1; i <= 2; ++i) {
            // Spines at one third and two thirds of the way from hip to knee, each pointing
            // forward and slightly inward.
            Vec p = hip + (knee - hip) * (i / 3.0f);
            fore.push_back(Cone(p, p + Vec{-s * 0.4f, 1.5f}, 0.4f, 0.1f));
        }
    }
    Sdf walkU = Union(walk), foreU = Union(fore);
    Sdf all = Union({abdomen, wings, thorax, head, walkU, foreU});
    pen.Rim(all, 0.7f, kInk);
    pen.Fill(walkU, pen.Lit(Hex(0xa8f060), Hex(0x2a5a08)));
    Paint segs = pen.P([](Vec p, float) {
        // The segment period is 1 / 0.45, about 2.2 units. Adding 30 keeps the argument positive
        // over the body, so fabs never folds the pattern.
        float t = std::fmod(std::fabs(p.y + 30) * 0.45f, 1.0f);
        return t < 0.2f ? Hex(0x3a7010) : Hex(0x8ce050);
    });
    pen.Body(abdomen, segs, 2.0f, 0.7f);
    // Translucent wings with alpha 0.55 to 0.6.
    pen.Fill(wings, pen.Lit(Hex(0xe8ffc0, 0.6f), Hex(0x70b030, 0.55f)));
    pen.Stroke(wings, 0.4f, Hex(0x204008, 0.6f));
    pen.Body(thorax, pen.Lit(Hex(0xc0ff80), Hex(0x2a5a08)), 1.2f, 0.8f);
    pen.Body(head, pen.Lit(Hex(0xd8ff98), Hex(0x3a6a10)), 1.5f, 0.9f);
    pen.Body(foreU, pen.Lit(Hex(0xe0ffa0), Hex(0x3a7010)), 1.0f, 0.9f);
    for (int side = -1; side <= 1; side += 2) {
        Vec e = {side * 4.2f, 7.8f};
        pen.Round(
            Circle(e, 1.7f),
            pen.Radial(e + Vec{-0.5f, -0.5f}, 2.2f, {{0, Hex(0xffffd0)}, {0.5f, Hex(0xf0e000)}, {1, Hex(0x506000)}}),
            1.5f, 1.3f, 0.6f);
        // The eye glow follows strike, so the eyes flare as the forelegs lash out.
        pen.Glow(e, 2.6f, Hex(0xf0ff40, 0.2f + 0.4f * strike), 1.5f);
    }
    // Two thin lines from the head's front edge, mirrored on x = 0.
    pen.Fill(MirrorX(Capsule({0.8f, 7.4f}, {2.8f, 4.0f}, 0.25f), 0), Hex(0x90d050));
}

// ---- 24 wraith --------------------------------------------------------------------------------------------

void DrawWraith(Pen& pen, float ph)
{
    // The shroud streams back (up) in ribbons that ripple and fade.
    std::vector<Sdf> ribbons;
    for (int i = 0; i < 5; ++i) {
        // For the five ribbons u is -1, -0.5, 0, 0.5 and 1.
        float u = (i - 2) / 2.0f;  // -1 .. 1
        // Each ribbon is 0.21 of a cycle behind the last.
        float sw = Wave(ph, i * 0.21f) * 1.8f;
        Vec base = {u * 5.0f, 1.0f};
        // Tips spread to x ±9. The outer ribbons end 2 shorter, at y -12.6, than the middle one at
        // -14.6.
        Vec tip = {u * 9.0f + sw, -14.6f + std::fabs(u) * 2.0f};
        // The sway is added at the tip and taken off at its control point, bending the ribbon into
        // an S. Ribbons taper from radius 3.2 to 0.35.
        ribbons.push_back(Bezier(base, base + Vec{u * 2.5f, -6}, tip + Vec{-sw, 6}, tip, 3.2f, 0.35f, 16));
    }
    // A blend of 2 merges the ribbons into the body of the shroud.
    Sdf shroud = SmoothUnion(Union(ribbons), Ellipse({0, 1.5f}, 7.2f, 6.5f), 2.0f);
    // A round head plus a cone running back to y -1.5 makes the hood.
    Sdf hood = Union(Ellipse({0, 7.0f}, 5.4f, 5.4f), Cone({0, 5.5f}, {0, -1.5f}, 4.6f, 1.0f));
    std::vector<Sdf> limbs;
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        // r has no per-side offset, so both arms rise and fall together.
        float r = Wave(ph, 0.25f) * 0.8f;
        // Shoulder, elbow and hand for one arm; the elbow and hand move by r.
        Vec sh = {s * 5.5f, 3.5f}, el = {s * 9.5f, 7.5f + r}, hand = {s * 8.5f, 12.0f + r};
        limbs.push_back(Union(Cone(sh, el, 1.1f, 0.8f), Cone(el, hand, 0.8f, 0.7f)));
        // Three fingers at -28, 0 and 28 degrees from the forward direction, mirrored with s, each
        // 3.2 long.
        for (int t = -1; t <= 1; ++t) limbs.push_back(Cone(hand, hand + Rot({0, 3.2f}, s * t * 28.0f), 0.5f, 0.15f));
    }
    Sdf arms = Union(limbs);
    // The glow comes before the rim and fills, with alpha 0.12 to 0.24.
    pen.GlowShape(Union(shroud, hood), 2.5f, Hex(0x80d8ff, 0.12f + 0.12f * Pulse(ph)), 1.6f);
    // Like the jellyfish, a thinner and lighter rim than kInk.
    pen.Rim(Union({shroud, hood, arms}), 0.5f, Hex(0x020812, 0.6f));
    pen.Fill(shroud, pen.Lit(Hex(0xd8f0ff, 0.85f), Hex(0x3a5a98, 0.75f)));
    // Darker and thinner towards the ragged ends.
    pen.Fill(shroud, pen.Along({0, -15}, {0, 2}, {{0, Hex(0x081428, 0.65f)}, {1, Hex(0x081428, 0.0f)}}));
    for (int i = 0; i < 3; ++i) {
        // Three folds fanning out from x -3, 0 and 3 at the base towards the tips.
        float x = -3.0f + i * 3.0f;
        pen.Stroke(Bezier({x, 2}, {x * 1.4f, -3}, {x * 1.8f, -7}, {x * 2.2f, -10}, 0.01f, 0.01f, 8), 0.4f,
                   Hex(0x10203a, 0.45f));
    }
    pen.Body(arms, pen.Lit(Hex(0xe8f4ff), Hex(0x46689c)), 0.7f, 0.6f);
    pen.Round(hood, pen.Lit(Hex(0xeef8ff), Hex(0x34508a)), 3.5f, 0.6f, 0.5f);
    // A cowl that narrows to the chin, and slanted burning eyes.
    Sdf face = Intersect(Ellipse({0, 7.6f}, 3.8f, 4.0f), Polygon({{-5, 4}, {5, 4}, {0, 12.5f}}));
    pen.Fill(face, Hex(0x02040c));
    for (int side = -1; side <= 1; side += 2) {
        Vec e = {side * 1.5f, 7.0f};
        // Each eye is tilted by side * 22 degrees about its own centre.
        pen.Fill(Rotate(Ellipse(e, 1.1f, 0.5f), e, side * 22.0f), Hex(0xd0ffff));
        pen.Glow(e, 2.4f, Hex(0x40e0ff, 0.5f + 0.4f * Pulse(ph)), 1.5f);
    }
}

}  // namespace

// Returns a table built once: the static local is set up on the first call and the same vector is
// returned by reference afterwards. Each entry holds the name, a short description, the draw
// function, a float, and two shot specs, each a ShotShape with two colours.
// WriteAlienContactSheets looks up "<name>.tga" and "<name>_mask.tga", so renaming an entry
// changes which pictures it finds. With 24 entries and eight bands a page, that writes three
// pages.
const std::vector<AlienDesign>& AlienDesigns()
{
    // The names run from alien01 to alien24 in the same order as the draw functions above.
    static const std::vector<AlienDesign> designs = {
        {"alien01",
         "wasp",
         DrawWasp,
         0.25f,
         {ShotShape::Needle, Hex(0xfff0a0), Hex(0xffa010)},
         {ShotShape::Drop, Hex(0xfff0a0), Hex(0xff8010)}},
        {"alien02",
         "scarab",
         DrawScarab,
         0.0f,
         {ShotShape::Egg, Hex(0xd0ffe0), Hex(0x20e070)},
         {ShotShape::Ball, Hex(0xe0ffe8), Hex(0x30ff90)}},
        {"alien03",
         "saucer",
         DrawSaucer,
         0.0f,
         {ShotShape::Ring, Hex(0xe0ffff), Hex(0x30d8ff)},
         {ShotShape::Ball, Hex(0xe0ffff), Hex(0x40e0ff)}},
        {"alien04",
         "squid",
         DrawSquid,
         0.5f,
         {ShotShape::Drop, Hex(0xffe0f8), Hex(0xff40c0)},
         {ShotShape::Ball, Hex(0xffe0f8), Hex(0xff50d0)}},
        {"alien05",
         "manta",
         DrawManta,
         0.0f,
         {ShotShape::Drop, Hex(0xd0fff8), Hex(0x20e0d0)},
         {ShotShape::Ring, Hex(0xe0fffc), Hex(0x30f0e0)}},
        {"alien06",
         "eye",
         DrawEye,
         0.0f,
         {ShotShape::Ball, Hex(0xfff0c0), Hex(0xff3020)},
         {ShotShape::Ring, Hex(0xfff0c0), Hex(0xff4020)}},
        {"alien07",
         "crystal",
         DrawCrystal,
         0.0f,
         {ShotShape::Shard, Hex(0xffe8ff), Hex(0xc060ff)},
         {ShotShape::Shard, Hex(0xffffff), Hex(0xd080ff)}},
        {"alien08",
         "spider",
         DrawSpider,
         0.0f,
         {ShotShape::Bolt, Hex(0xffe0d0), Hex(0xff3018)},
         {ShotShape::Ball, Hex(0xffe0d0), Hex(0xff3020)}},
        {"alien09",
         "jellyfish",
         DrawJelly,
         0.25f,
         {ShotShape::Ball, Hex(0xe8ffff), Hex(0x40f0ff)},
         {ShotShape::Drop, Hex(0xe8ffff), Hex(0x50d0ff)}},
        {"alien10",
         "moth",
         DrawMoth,
         0.5f,
         {ShotShape::Spore, Hex(0xfff0c0), Hex(0xff9020)},
         {ShotShape::Ball, Hex(0xfff0c0), Hex(0xffa030)}},
        {"alien11",
         "rotor drone",
         DrawDrone,
         0.0f,
         {ShotShape::Needle, Hex(0xffe8c0), Hex(0xff7010)},
         {ShotShape::Bolt, Hex(0xffe8c0), Hex(0xff6010)}},
        {"alien12",
         "crab",
         DrawCrab,
         0.0f,
         {ShotShape::Egg, Hex(0xfff0d0), Hex(0xff5020)},
         {ShotShape::Ball, Hex(0xfff0d0), Hex(0xff6030)}},
        {"alien13",
         "dragonfly",
         DrawDragonfly,
         0.0f,
         {ShotShape::Needle, Hex(0xe0fff8), Hex(0x30f0c0)},
         {ShotShape::Drop, Hex(0xe0fff8), Hex(0x40ffd0)}},
        {"alien14",
         "starfish",
         DrawStarfish,
         0.0f,
         {ShotShape::Spore, Hex(0xfff0e0), Hex(0xff7060)},
         {ShotShape::Ball, Hex(0xfff0e0), Hex(0xff6080)}},
        {"alien15",
         "interceptor",
         DrawInterceptor,
         0.0f,
         {ShotShape::Needle, Hex(0xe0fff8), Hex(0x30d0ff)},
         {ShotShape::Bolt, Hex(0xe0fff8), Hex(0x40c0ff)}},
        {"alien16",
         "brain",
         DrawBrain,
         0.0f,
         {ShotShape::Ring, Hex(0xe8ffe8), Hex(0x50ff70)},
         {ShotShape::Ring, Hex(0xffe0f0), Hex(0xff60b0)}},
        {"alien17",
         "spore pod",
         DrawSpore,
         0.0f,
         {ShotShape::Spore, Hex(0xfff0c0), Hex(0xff9020)},
         {ShotShape::Spore, Hex(0xfff4d0), Hex(0xffb030)}},
        {"alien18",
         "trilobite",
         DrawTrilobite,
         0.0f,
         {ShotShape::Egg, Hex(0xfff0d0), Hex(0xffa030)},
         {ShotShape::Ball, Hex(0xfff0d0), Hex(0xffa040)}},
        {"alien19",
         "orb sentinel",
         DrawOrb,
         0.0f,
         {ShotShape::Ball, Hex(0xe8f4ff), Hex(0x4090ff)},
         {ShotShape::Ring, Hex(0xfff8d0), Hex(0xffc030)}},
        {"alien20",
         "bat",
         DrawBat,
         0.25f,
         {ShotShape::Drop, Hex(0xffd0d0), Hex(0xff1830)},
         {ShotShape::Ball, Hex(0xffd0e0), Hex(0xc030ff)}},
        {"alien21",
         "nautilus",
         DrawNautilus,
         0.0f,
         {ShotShape::Egg, Hex(0xe0fff0), Hex(0x30ff90)},
         {ShotShape::Ball, Hex(0xfff0d0), Hex(0xff9040)}},
        {"alien22",
         "tri-drone",
         DrawTriDrone,
         0.0f,
         {ShotShape::Shard, Hex(0xe8ffe0), Hex(0x40ff40)},
         {ShotShape::Bolt, Hex(0xe8ffe0), Hex(0x60ff40)}},
        {"alien23",
         "mantis",
         DrawMantis,
         0.0f,
         {ShotShape::Needle, Hex(0xf8ffd0), Hex(0xa0f020)},
         {ShotShape::Shard, Hex(0xf8ffd0), Hex(0xc0ff30)}},
        {"alien24",
         "wraith",
         DrawWraith,
         0.0f,
         {ShotShape::Drop, Hex(0xe8ffff), Hex(0x60c8ff)},
         {ShotShape::Ring, Hex(0xe8ffff), Hex(0x80e0ff)}},
    };
    // The reference stays valid for the rest of the program, since it refers to a function-local
    // static.
    return designs;
}

}  // namespace databuilder
