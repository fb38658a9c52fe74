// The special ships (guard ship, money ship, money sucker, the hurry-up
// mothership), the guard's beam and the meteor rocks. Each ship also gets its
// hit-flash twin: the same frames washed to white.
#include <cstdio>

#include "art/catalogue.h"
#include "art/icons.h"
#include "bonus/meteorshapes.h"

namespace databuilder {

using namespace art;

namespace {

// Makes the hit-flash copy. Each pixel with positive alpha moves 75% of the way toward {a, a, a,
// a} at its own alpha, so coverage is unchanged and fully clear pixels are skipped. For example,
// (0.2, 0.1, 0.0, 0.8) becomes (0.65, 0.625, 0.6, 0.8).
Canvas FlashOf(const Canvas& c)
{
    // The canvas is copied as it is when SS() is 1; otherwise the pass works on the result of
    // Resolve().
    Canvas out = c.SS() == 1 ? c : c.Resolve();
    for (auto& p : out.Pixels()) {
        if (p.a <= 0) continue;
        Col w = {p.a, p.a, p.a, p.a};
        p = Lerp(p, w, 0.75f);
    }
    return out;
}

// A straight gradient that runs from light at a to dark at b.
Paint Hull(Col light, Col dark, Vec a, Vec b) { return LinearGrad(a, b, {{0, light}, {1, dark}}); }

// Guard ship: a broad armoured gunship seen from above, nose down; the lights
// along its wings run through the ten frames.
void DrawGuard(Canvas& c, Vec o, int frame)
{
    // o is the top-left of one 128 x 64 frame, and every coordinate below is relative to it.
    Vec ctr = o + Vec{64, 30};
    Sdf wings = Polygon({o + Vec{4, 20}, o + Vec{40, 6}, o + Vec{88, 6}, o + Vec{124, 20}, o + Vec{116, 34},
                         o + Vec{84, 30}, o + Vec{44, 30}, o + Vec{12, 34}});
    Sdf body =
        Polygon({o + Vec{46, 4}, o + Vec{82, 4}, o + Vec{88, 30}, o + Vec{72, 58}, o + Vec{56, 58}, o + Vec{40, 30}});
    Sdf guns = Union(Box(o + Vec{24, 38}, {3, 10}, 1.5f), Box(o + Vec{104, 38}, {3, 10}, 1.5f));
    Sdf hull = Union({wings, body, guns});
    // The shadow goes down first, under the whole merged hull. The fills that follow stack in
    // order, so the body covers the inner wing edges.
    Shadow(c, hull, {2, 3}, 2, 0.4f);
    Fill(c, guns, Dome(guns, Solid(Hex(0x505866)), 2.5f, 0.8f));
    Fill(c, wings, Bevel(wings, Hull(Hex(0x7a8a6c), Hex(0x38402e), o, o + Vec{0, 36}), 3.5f, 0.5f));
    Fill(c, body, Bevel(body, Hull(Hex(0x95a282), Hex(0x4a5440), o, o + Vec{0, 60}), 4, 0.6f));
    // Armour plates and a red visor.
    for (int i = 0; i < 3; ++i)
        Stroke(c, Box(ctr + Vec{0, -16.0f + i * 11}, {14.0f - i * 2, 4}, 1.5f), 0.8f, Hex(0x20281c, 0.7f));
    Sdf visor = Polygon({ctr + Vec{-8, 14}, ctr + Vec{8, 14}, ctr + Vec{4, 22}, ctr + Vec{-4, 22}});
    Fill(c, visor, Dome(visor, Solid(Hex(0xff3020)), 2, 1.0f));
    Glow(c, ctr + Vec{0, 18}, 10, Hex(0xff4020, 0.5f), 2, Mode::Over);
    // Running lights.
    for (int i = 0; i < 5; ++i) {
        // Light i is bright on 3 of every 10 frames, and light i+1 comes on two frames before
        // light i. At frame 0 lights 0 and 1 are lit, and the chase runs from the inner lights to
        // the outer ones.
        float on = ((frame + i * 2) % 10) < 3 ? 1.0f : 0.2f;
        // Mirrored about x = 64, since 14 + 7i and 114 - 7i always sum to 128.
        Vec l = o + Vec{14.0f + i * 7, 22.0f - i * 2.5f}, r = o + Vec{114.0f - i * 7, 22.0f - i * 2.5f};
        for (Vec p : {l, r}) {
            Glow(c, p, 4, Hex(0x60ff60, 0.8f * on), 1.8f, Mode::Over);
            Fill(c, Circle(p, 1.1f), Lerp(Hex(0x205020), Hex(0xd0ffd0), on));
        }
    }
    // Engine glow at the back (top).
    Glow(c, o + Vec{56, 5}, 6, Hex(0x80c0ff, 0.6f + 0.3f * std::sin(frame * 0.6f)), 1.6f, Mode::Over);
    // Using cos here and sin for the other engine keeps the two engines flickering out of step.
    Glow(c, o + Vec{72, 5}, 6, Hex(0x80c0ff, 0.6f + 0.3f * std::cos(frame * 0.6f)), 1.6f, Mode::Over);
}

Canvas PaintGuard()
{
    // Ten 64-pixel frames stacked down one column make 640 rows.
    Canvas c(128, 640, 3);
    for (int f = 0; f < 10; ++f) DrawGuard(c, {0, 64.0f * f}, f);
    return c;
}

// Money ship: a golden saucer with a turning ring of lamps and a credit sign.
void DrawMoneyShip(Canvas& c, Vec o, int frame)
{
    Vec ctr = o + Vec{64, 64};
    Sdf rim = Ellipse(ctr, 60, 40);
    Sdf dome = Ellipse(ctr + Vec{0, -6}, 30, 24);
    Shadow(c, rim, {3, 4}, 3, 0.4f);
    Fill(c, rim, Bevel(rim, Hull(Hex(0xfff0a0), Hex(0x906010), ctr + Vec{-60, -40}, ctr + Vec{60, 40}), 6, 0.9f, 0.5f));
    Stroke(c, Ellipse(ctr, 50, 32), 2, Hex(0x604008, 0.7f));
    for (int i = 0; i < 12; ++i) {
        // Twelve lamps sit 30 degrees apart, and the ring turns 1/120 of a turn per frame. After
        // 10 frames each lamp has moved exactly one place, so the loop closes.
        float a = (i / 12.0f + frame / 120.0f) * 2 * kPi;
        // The lamp ellipse, 54 by 35, lies between the stroked ring (50 by 32) and the rim (60 by
        // 40).
        Vec p = ctr + Vec{std::cos(a) * 54, std::sin(a) * 35};
        // Every third lamp is lit. At frame 10, lamp i sits where lamp i+1 started and is lit
        // exactly when lamp i+1 was lit at frame 0, so the lit pattern also repeats.
        bool lit = (i + frame) % 3 == 0;
        Glow(c, p, lit ? 7.0f : 3.5f, lit ? Hex(0xffffff, 0.9f) : Hex(0xffd040, 0.6f), 1.8f, Mode::Over);
        Fill(c, Circle(p, 1.8f), lit ? Hex(0xffffff) : Hex(0xffc020));
    }
    // The dome is drawn after the lamps, so it covers any lamp glow that spills inward.
    Fill(
        c, dome,
        Dome(dome, RadialGrad(ctr + Vec{-10, -18}, 40, {{0, Hex(0xc0ffe0)}, {0.5f, Hex(0x30c070)}, {1, Hex(0x0a4020)}}),
             14, 1.0f, 0.4f));
    DrawSymbol(c, Sym::Points, ctr + Vec{0, -6}, 30, "$", Hex(0xfff4c0));
}

Canvas PaintMoneyShip()
{
    Canvas c(128, 1280, 2);
    for (int f = 0; f < 10; ++f) DrawMoneyShip(c, {0, 128.0f * f}, f);
    return c;
}

// Money sucker: a flat hauler with a swirling intake.
void DrawSucker(Canvas& c, Vec o, int frame)
{
    // Sucker frames are 51 rows tall, and 11 of them fill the 561-row canvas.
    Vec ctr = o + Vec{64, 24};
    Sdf body =
        Polygon({o + Vec{6, 18}, o + Vec{30, 4}, o + Vec{98, 4}, o + Vec{122, 18}, o + Vec{110, 34}, o + Vec{18, 34}});
    Sdf funnel = Polygon({o + Vec{46, 30}, o + Vec{82, 30}, o + Vec{74, 48}, o + Vec{54, 48}});
    Shadow(c, Union(body, funnel), {2, 3}, 2, 0.4f);
    Fill(c, funnel, Bevel(funnel, Hull(Hex(0x9098a8), Hex(0x404450), o + Vec{0, 30}, o + Vec{0, 48}), 3, 0.6f));
    Fill(c, body, Bevel(body, Hull(Hex(0xb04080), Hex(0x501030), o, o + Vec{0, 34}), 4, 0.7f));
    Stroke(c, Box(ctr + Vec{0, -2}, {38, 6}, 3), 1, Hex(0x200810, 0.7f));
    // The intake swirls.
    Vec in = o + Vec{64, 46};
    float a0 = frame * 33.0f;
    for (int i = 0; i < 3; ++i) {
        // Three copies of one short curve, offset by 120 from each other, turn together by 33 per
        // frame around the intake centre.
        Sdf arc = Rotate(Bezier(in, in + Vec{6, -2}, in + Vec{8, 4}, in + Vec{2, 7}, 1.2f, 0.3f), in, a0 + i * 120);
        Fill(c, arc, Hex(0x80ffd0, 0.9f));
    }
    Glow(c, in, 12, Hex(0x40ffb0, 0.5f), 1.8f, Mode::Over);
    for (int i = 0; i < 2; ++i) {
        // The two eyes sit 26 pixels either side of the centre.
        Vec eye = ctr + Vec{i ? 26.0f : -26.0f, -2};
        Fill(c, Circle(eye, 3.5f), Dome(Circle(eye, 3.5f), Solid(Hex(0xffe040)), 3, 1.0f));
    }
}

Canvas PaintSucker()
{
    Canvas c(128, 561, 3);
    for (int f = 0; f < 11; ++f) DrawSucker(c, {0, 51.0f * f}, f);
    return c;
}

// Hurry-up mothership: 20 frames of 96 x 57, eight to a column.
void DrawMothership(Canvas& c, Vec o, int frame)
{
    Vec ctr = o + Vec{48, 28};
    Sdf hull =
        Polygon({o + Vec{48, 54}, o + Vec{30, 40}, o + Vec{6, 30}, o + Vec{4, 18}, o + Vec{22, 10}, o + Vec{36, 3},
                 o + Vec{60, 3}, o + Vec{74, 10}, o + Vec{92, 18}, o + Vec{90, 30}, o + Vec{66, 40}});
    Shadow(c, hull, {2, 2}, 2, 0.4f);
    Fill(c, hull, Bevel(hull, Hull(Hex(0x8a6ab8), Hex(0x2a1a48), o, o + Vec{0, 56}), 4, 0.7f));
    Sdf spine = Polygon({o + Vec{48, 50}, o + Vec{40, 30}, o + Vec{42, 8}, o + Vec{54, 8}, o + Vec{56, 30}});
    Fill(c, spine, Bevel(spine, Hull(Hex(0xc0a8e8), Hex(0x503878), o, o + Vec{0, 56}), 3, 0.8f));
    for (int i = 0; i < 4; ++i) {
        // The extra 4 moves the right pair to x 62 and 84, which keeps the spine between x 40 and
        // 56 clear.
        Sdf pod = Box(o + Vec{14.0f + i * 22 + (i >= 2 ? 4.0f : 0.0f), 22}, {4, 7}, 2);
        Fill(c, pod, Dome(pod, Solid(Hex(0x40304c)), 2.5f, 0.7f));
    }
    Sdf eye = Ellipse(ctr + Vec{0, 8}, 5, 7);
    Fill(c, eye, Dome(eye, Solid(Hex(0xff4060)), 4, 1.0f));
    // The pulse runs from 0 to 1 and back once over the 20 frames, so the eye loops without a
    // jump.
    float pulse = 0.5f + 0.5f * std::sin(frame * 2 * kPi / 20);
    Glow(c, ctr + Vec{0, 8}, 10 + 4 * pulse, Hex(0xff3060, 0.4f + 0.4f * pulse), 1.8f, Mode::Over);
    for (int i = 0; i < 3; ++i)
        Glow(c, o + Vec{34.0f + i * 14, 4}, 5, Hex(0x80e0ff, 0.5f + 0.4f * std::sin(frame * 0.9f + i)), 1.6f,
             Mode::Over);
}

Canvas PaintMothership()
{
    Canvas c(288, 512, 3);
    // Frame f goes to column f / 8 and row f % 8. For example, frame 13 lands at (96, 285). The
    // third column holds only frames 16 to 19.
    for (int f = 0; f < 20; ++f) DrawMothership(c, {96.0f * (f / 8), 57.0f * (f % 8)}, f);
    return c;
}

Canvas PaintBeam()
{
    Canvas c(64, 70, 2);
    PaintAll(c, [](Vec p) {
        // x is the distance from the centre column, from 0 at the middle to 1 at either edge.
        float x = std::fabs(p.x - 32) / 32;
        // Brightness ripples twice down the 70 rows, between 0.6 and 1.0.
        float wave = 0.8f + 0.2f * std::sin(p.y / 70 * 2 * kPi * 2);
        // These are a narrow and a wide falloff. At x = 0.1, core is about 0.37 and body is about
        // 0.88 times the wave. At x = 0.5, core is almost 0.
        float core = std::exp(-x * x / 0.01f), body = std::exp(-x * x / 0.08f) * wave;
        Col col = Lerp(Hex(0x40ff60), Hex(0xffffff), core);
        // At the centre, core is 1, which gives opaque white. Toward the sides only the faint
        // green body is left.
        return WithAlpha(col, Clamp01(core + body * 0.8f));
    });
    return c;
}

void DrawRock(Canvas& c, MeteorShape r, int k)
{
    // An irregular rock filling its rectangle, inset by a pixel or two.
    Vec ctr = {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    // The radii are inset by 1.5 pixels, so a 20 x 14 rectangle gives rx = 8.5 and ry = 5.5.
    float rx = r.w / 2.0f - 1.5f, ry = r.h / 2.0f - 1.5f;
    // The seed depends only on k, so each rock's outline and texture come out the same on every
    // build.
    uint32_t seed = uint32_t(k * 977 + 13);
    std::vector<Vec> pts;
    const int n = 20;
    for (int i = 0; i < n; ++i) {
        float a = i * 2 * kPi / n;
        // The noise is sampled on a closed circle around (5, 5), so the radius wobble meets itself
        // where the last vertex joins the first.
        float j = 0.8f + 0.2f * ValueNoise(std::cos(a) * 2 + 5, std::sin(a) * 2 + 5, seed);
        pts.push_back(ctr + Vec{std::cos(a) * rx * j, std::sin(a) * ry * j});
    }
    Sdf rock = Polygon(pts);
    float s = std::min(rx, ry);
    // k % 3 picks one of three tints. For example, rock 4 takes the second.
    Col base = k % 3 == 0 ? Hex(0x8a7460) : (k % 3 == 1 ? Hex(0x6e6a66) : Hex(0x7a6250));
    Fill(c, rock,
         Bevel(
             rock,
             [&](Vec p, float) {
                 float n = Fbm(p.x / 9, p.y / 9, seed, 5);
                 float cr = Fbm(p.x / 14 + 3, p.y / 14, seed + 7, 3);
                 // Darkening peaks at cr = 0.7, giving a shade of 0.55. It eases back to 0.82 once
                 // cr passes 0.78, which leaves a dark crater rim around a lighter floor.
                 float crater = Smooth(0.62f, 0.7f, cr) - Smooth(0.7f, 0.78f, cr) * 0.6f;
                 Col col = Shade(base, 0.55f + 0.7f * n);
                 return Shade(col, 1 - crater * 0.45f);
             },
             std::max(2.0f, s * 0.45f), 0.25f, 0.35f, 10));
}

Canvas PaintMeteors()
{
    Canvas c(kMeteorSheetWidth, kMeteorSheetHeight, 2);
    // Each table entry is painted at its own rectangle on the sheet, with k as its index.
    for (int k = 0; k < kMeteorShapeCount; ++k) DrawRock(c, kMeteorShapes[k], k);
    return c;
}

}  // namespace

void AddEnemyJobs(std::vector<Job>& jobs)
{
    // [=] copies name, flash, paint and mask into the job. The string arguments are temporaries
    // that end when pair returns, so the job must hold its own copies.
    auto pair = [](const std::string& name, const std::string& flash, std::function<Canvas()> paint, bool mask) {
        return Job{name, [=] {
                       // The canvas is resolved once, so the normal picture and the flash picture
                       // come from the same pixels. The mask flag applies only to the first
                       // picture.
                       Canvas c = paint().Resolve();
                       std::vector<Picture> out;
                       out.push_back(Pic(name, c, mask));
                       out.push_back(Pic(flash, FlashOf(c)));
                       return out;
                   }};
    };
    jobs.push_back(pair("mothership2.png", "mothership2_mask.png", PaintMothership, false));
    // The beam and the meteors each make a single picture with no flash twin.
    jobs.push_back(One("beam.tga", PaintBeam));
    jobs.push_back(pair("guard.tga", "guardmask.tga", PaintGuard, true));
    jobs.push_back(One("meteors.png", PaintMeteors, true));
    jobs.push_back(pair("moneyship.tga", "moneyship_mask.tga", PaintMoneyShip, true));
    jobs.push_back(pair("moneysucker2.tga", "moneysucker2_mask.tga", PaintSucker, true));
}

}  // namespace databuilder
