/*
 * Paints pickup art: shaded orbs, spinning faceted gems, turning coins and a large set of bonus
 * symbols. Each drawer fills an offset copy of its shape in a dark colour first, then paints the
 * lit body over it. Gems and coins take a phase so that frames painted at successive phases
 * animate a spin. Symbols are built as distance-field shapes in a unit frame centred on the
 * target, then filled with a top-to-bottom bevelled gradient of the ink colour.
 */
#include "art/icons.h"

#include "art/font.h"

namespace databuilder {

using namespace art;

Col GemColour(int k)
{
    const uint32_t c[7] = {0xff2840, 0x30e060, 0x3090ff, 0xffd020, 0xc050ff, 0x30f0f0, 0xff8020};
    // The index wraps into 0..6 even for negative k: k = 9 gives 2, and k = -1 gives ((-1 % 7) +
    // 7) % 7 = 6.
    return Hex(c[((k % 7) + 7) % 7]);
}

void DrawOrb(Canvas& cv, Vec c, float r, Col col, float glint)
{
    Sdf orb = Circle(c, r);
    // The shadow offset is at least 0.6 px, or 8 % of the radius on larger orbs, and is filled
    // before the body so the body covers it.
    Fill(cv, Offset(orb, std::max(0.6f, r * 0.08f)), Hex(0x000000, 0.7f));
    Fill(cv, orb,
         Dome(orb,
              RadialGrad(c + Vec{-r * 0.3f, -r * 0.35f}, r * 1.5f,
                         {{0, Lerp(col, Hex(0xffffff), 0.35f)}, {0.6f, col}, {1, Lerp(col, Hex(0), 0.55f)}}),
              r * 0.9f, 0.9f, 0.45f, 26));
    // Rim light from below, like light bouncing off the play field.
    Fill(cv, Intersect(Ring(c, r * 0.86f, r * 0.12f), Circle(c + Vec{r * 0.2f, r * 0.5f}, r * 0.7f)),
         WithAlpha(Lerp(col, Hex(0xffffff), 0.5f), 0.5f));
    // With a glint of 0 the highlight is skipped; above 0 the highlight's alpha scales with it.
    if (glint > 0) {
        Vec g = c + Vec{-r * 0.38f, -r * 0.42f};
        Glow(cv, g, r * 0.55f, Hex(0xffffff, 0.7f * glint), 2.5f, Mode::Over);
    }
}

// Builds a five-sided outline: a table of width 0.6 w at the top, the widest point at the girdle
// 36 % down, and a point at the bottom. For h = 20, the girdle lies 7.2 px below the top.
void DrawGem(Canvas& cv, Vec c, float w, float h, Col col, float phase)
{
    // Profile: table at the top, girdle at 35 %, point at the bottom.
    float top = c.y - h / 2, girdle = c.y - h / 2 + h * 0.36f, bottom = c.y + h / 2;
    float hw = w / 2, tw = w * 0.3f;
    Sdf outline = Polygon({{c.x - tw, top}, {c.x + tw, top}, {c.x + hw, girdle}, {c.x, bottom}, {c.x - hw, girdle}});
    Fill(cv, Offset(outline, std::max(0.5f, w * 0.04f)), WithAlpha(Lerp(col, Hex(0), 0.8f), 0.9f));
    // Facets: n vertical bands rotating with the phase; brightness by facing.
    const int n = 8;
    // Shades every pixel of the gem's box, widened by a margin, as a turning cylinder. asin maps x
    // to an angle around the cylinder, and the phase shifts that angle by phase facets, so phase 1
    // looks the same as phase 0 and frames loop. Each pixel takes its facet's centre angle, so a
    // facet is shaded flat. At phase 0 and u = 0, the facet is 0 and mid = π/8, so face ≈ 0.92.
    PaintRect(cv, int(c.x - hw - 1), int(top - 1), int(c.x + hw + 2), int(bottom + 2), [&](Vec p) -> Col {
        float d = outline(p);
        // Pixels more than half a pixel outside the outline stay empty.
        if (d > 0.5f) return {};
        float u = (p.x - c.x) / hw;  // -1..1
        // The clamp keeps asin off ±1, where the angle would land exactly on a facet edge.
        u = std::clamp(u, -0.999f, 0.999f);
        float ang = std::asin(u) + phase * 2 * kPi / n;
        float facet = std::floor(ang / (2 * kPi / n));
        float mid = (facet + 0.5f) * 2 * kPi / n - phase * 2 * kPi / n;
        float face = std::cos(mid);  // facing the viewer
        float side = std::sin(mid);  // left or right
        bool crown = p.y < girdle;
        float light = 0.3f + 0.45f * face - 0.25f * side + (crown ? 0.12f : -0.1f);
        // The top 8 % of the gem, within the table's width, gets an extra highlight.
        if (p.y < top + h * 0.08f && std::fabs(p.x - c.x) < tw) light += 0.25f;
        float t = Clamp01(light);
        Col k = GradAt(
            {{0, Lerp(col, Hex(0), 0.65f)}, {0.55f, col}, {0.85f, Lerp(col, Hex(0xffffff), 0.45f)}, {1, Hex(0xffffff)}},
            t);
        // Coverage ramps across one sample at the edge: d in logical pixels times the
        // supersampling factor gives distance in samples.
        float cov = Clamp01(0.5f - d * cv.SS());
        return k * cov;
    });
    // Girdle line and a sparkle that moves with the spin.
    Fill(cv, Intersect(outline, Box({c.x, girdle}, {hw, std::max(0.3f, h * 0.02f)}, 0)), Hex(0xffffff, 0.5f));
    // The sparkle shows only while sin(phase · 2π) is above 0.55, and its strength k rises from 0
    // there to 1 at phase 0.25.
    float sp = std::sin(phase * 2 * kPi);
    if (sp > 0.55f) {
        Vec g = {c.x - hw * 0.35f, top + h * 0.2f};
        float k = (sp - 0.55f) / 0.45f;
        Streak(cv, g, w * 0.45f * k, std::max(0.4f, w * 0.03f), 0, Hex(0xffffff, 0.9f * k), Mode::Over);
        Streak(cv, g, h * 0.45f * k, std::max(0.4f, w * 0.03f), 90, Hex(0xffffff, 0.9f * k), Mode::Over);
    }
}

void DrawCoin(Canvas& cv, Vec c, float rx, float ry, Col metal, float phase, const std::string& text)
{
    // The face is squashed horizontally by |cos(phase · π)|: full width at phase 0, edge-on at
    // 0.5, where k is held at 0.12. The edge ellipse is kept at least 0.2 wide and moves right by
    // up to 8 % of rx as the coin turns, so the coin's thickness shows beside the face.
    float k = std::max(0.12f, std::fabs(std::cos(phase * kPi)));
    Sdf edge = Ellipse(c + Vec{rx * 0.08f * (1 - k), 0}, rx * std::max(k, 0.2f), ry);
    Sdf face = Ellipse(c, rx * k, ry);
    Fill(cv, Offset(edge, std::max(0.5f, rx * 0.06f)), Hex(0x000000, 0.7f));
    Fill(cv, edge, Solid(Lerp(metal, Hex(0), 0.45f)));
    Fill(cv, face,
         Dome(face,
              LinearGrad(c + Vec{-rx, -ry}, c + Vec{rx, ry},
                         {{0, Lerp(metal, Hex(0xffffff), 0.5f)}, {0.5f, metal}, {1, Lerp(metal, Hex(0), 0.4f)}}),
              std::min(rx * k, ry) * 0.35f + 0.3f, 0.8f, 0.5f));
    Sdf inner = Ellipse(c, rx * k * 0.72f, ry * 0.72f);
    Stroke(cv, inner, std::max(0.4f, ry * 0.06f), WithAlpha(Lerp(metal, Hex(0), 0.5f), 0.8f));
    // The text is drawn only while k is above 0.45, which holds for phases below about 0.35 or
    // above about 0.65.
    if (!text.empty() && k > 0.45f) {
        // Texts of three characters or more get a smaller size. The baseline sits 0.36 of the size
        // below the centre, so the letters look centred vertically.
        float size = ry * (text.size() > 2 ? 0.95f : 1.2f);
        Sdf t = TextShapeFit(Face::SansCondBold, text, size, {c.x, c.y + size * 0.36f},
                             std::min(rx * k * 1.2f, size * 0.6f * float(text.size())), Align::Centre);
        Fill(cv, Offset(t, std::max(0.3f, ry * 0.04f)), WithAlpha(Lerp(metal, Hex(0), 0.6f), 0.8f));
        Fill(cv, t, Solid(Lerp(metal, Hex(0xffffff), 0.55f)));
    }
    // The glint appears only near phases 0 and 1, when the coin faces the viewer.
    if (phase < 0.12f || phase > 0.88f)
        Glow(cv, c + Vec{-rx * 0.4f, -ry * 0.4f}, ry * 0.7f, Hex(0xffffff, 0.8f), 3, Mode::Over);
}

namespace {

// Symbol parts in a unit frame (-1..1) mapped onto the target.
struct Frame {
    Vec c;
    float s;  // half size
    // Maps unit coordinates to the target: with c = (32, 32) and s = 16, P(0.5, -1) is (40, 16),
    // and L scales a length by s.
    Vec P(float x, float y) const { return {c.x + x * s, c.y + y * s}; }
    float L(float v) const { return v * s; }
};

Sdf Arrow(const Frame& f, float x, float y0, float y1, float w)
{
    // The head's tip is at y0 and its base at y0 + 2w; the shaft starts just inside the head and
    // runs to y1, so the arrow points toward y0.
    return Union(Capsule(f.P(x, y0 + w * 1.6f), f.P(x, y1), f.L(w * 0.5f)),
                 Polygon({f.P(x, y0), f.P(x - w * 1.4f, y0 + w * 2), f.P(x + w * 1.4f, y0 + w * 2)}));
}

Sdf Shots(const Frame& f, int n, float spread)
{
    std::vector<Sdf> parts;
    for (int i = 0; i < n; ++i) {
        // The shots spread evenly from -spread to spread, each top end pulled in to 0.6 of its x.
        // For n = 3 and spread 0.6, the bottoms are at x = -0.6, 0 and 0.6, and a single shot
        // stays at 0.
        float t = n == 1 ? 0 : (float(i) / (n - 1) - 0.5f) * 2;
        float x = t * spread;
        parts.push_back(Capsule(f.P(x * 0.6f, 0.45f), f.P(x, -0.55f), f.L(0.13f)));
    }
    return Union(parts);
}

Sdf TextSym(const Frame& f, const std::string& t, float k = 1)
{
    // Shorter texts get larger letters. With s = 16, "?" is 25.6 px, "x2" is 20 px and "$2" is 20
    // px.
    float size = f.s * (t.size() >= 3 ? 0.95f : (t.size() == 2 ? 1.25f : 1.6f)) * k;
    // The width is the natural width capped at 1.75 s, so only texts too wide for the frame are
    // squeezed.
    float width = std::min(f.s * 1.75f, TextWidth(Face::SansBold, t, size) * 1.0f);
    return TextShapeFit(Face::SansBold, t, size, {f.c.x, f.c.y + size * 0.36f}, width, Align::Centre);
}

Sdf Star(const Frame& f, int points, float r0, float r1, float rot = -90)
{
    std::vector<Vec> pts;
    for (int i = 0; i < points * 2; ++i) {
        // There are 2 × points vertices, 180 / points degrees apart, alternating radius r0 and r1.
        // The default −90 degrees puts the first point at the top, because y grows downwards.
        float a = (rot + i * 180.0f / points) * kPi / 180;
        float r = (i & 1) ? r1 : r0;
        pts.push_back(f.P(std::cos(a) * r, std::sin(a) * r));
    }
    return Polygon(pts);
}

Sdf ShipSym(const Frame& f)
{
    return Union({Polygon({f.P(0, -0.9f), f.P(0.22f, -0.2f), f.P(0.85f, 0.35f), f.P(0.85f, 0.6f), f.P(0.2f, 0.55f),
                           f.P(0.15f, 0.8f), f.P(-0.15f, 0.8f), f.P(-0.2f, 0.55f), f.P(-0.85f, 0.6f),
                           f.P(-0.85f, 0.35f), f.P(-0.22f, -0.2f)})});
}

// Unknown values and Nothing both give a tiny circle, so callers always get a shape to fill.
Sdf SymbolShape(Sym s, const Frame& f, const std::string& text)
{
    switch (s) {
        case Sym::Meteor:
            return Union(Polygon({f.P(-0.1f, -0.5f), f.P(0.35f, -0.35f), f.P(0.55f, 0.1f), f.P(0.3f, 0.55f),
                                  f.P(-0.2f, 0.6f), f.P(-0.55f, 0.2f), f.P(-0.45f, -0.25f)}),
                         Cone(f.P(-0.3f, -0.2f), f.P(-0.85f, -0.85f), f.L(0.22f), f.L(0.02f)));
        case Sym::Random:
            return TextSym(f, "?");
        case Sym::Shield:
            return Subtract(
                Polygon({f.P(-0.7f, -0.7f), f.P(0.7f, -0.7f), f.P(0.65f, 0.1f), f.P(0, 0.85f), f.P(-0.65f, 0.1f)}),
                Polygon({f.P(-0.45f, -0.5f), f.P(0.45f, -0.5f), f.P(0.42f, 0.05f), f.P(0, 0.55f), f.P(-0.42f, 0.05f)}));
        case Sym::Letter:
            return TextSym(f, text, 1.05f);
        case Sym::X2:
            return TextSym(f, "x2");
        case Sym::X5:
            return TextSym(f, "x5");
        case Sym::Life:
            return ShipSym(f);
        case Sym::MoneyDoubler:
            return TextSym(f, "$2");
        case Sym::Warp: {
            std::vector<Sdf> arcs;
            for (int i = 0; i < 3; ++i)
                arcs.push_back(Bezier(f.P(0, 0), f.P(0.5f * (i % 2 ? -1 : 1), -0.1f),
                                      f.P(0.7f * (i % 2 ? -1 : 1), 0.5f), f.P(0.1f * (i - 1), 0.85f - i * 0.1f),
                                      f.L(0.16f), f.L(0.04f)));
            Sdf sw = Rotate(Union(arcs), f.c, 0);
            // Three copies of the swirl, 120 degrees apart, around a small hub.
            return Union({sw, Rotate(sw, f.c, 120), Rotate(sw, f.c, 240), Circle(f.c, f.L(0.2f))});
        }
        case Sym::AutoFire:
            return Union(Shots(f, 1, 0), Union(Ring(f.P(0, 0), f.L(0.7f), f.L(0.14f)), Circle(f.c, 0)));
        case Sym::ExtraBullet:
            return Union(Shots(f, 1, 0), Union(Capsule(f.P(0.35f, 0.45f), f.P(0.85f, 0.45f), f.L(0.1f)),
                                               Capsule(f.P(0.6f, 0.2f), f.P(0.6f, 0.7f), f.L(0.1f))));
        case Sym::Speed:
            return Union({Polygon({f.P(-0.6f, -0.6f), f.P(0.1f, 0), f.P(-0.6f, 0.6f), f.P(-0.35f, 0)}),
                          Polygon({f.P(0.0f, -0.6f), f.P(0.7f, 0), f.P(0.0f, 0.6f), f.P(0.25f, 0)})});
        case Sym::LessSpeed:
            return Union({Polygon({f.P(0.6f, -0.6f), f.P(-0.1f, 0), f.P(0.6f, 0.6f), f.P(0.35f, 0)}),
                          Polygon({f.P(0.0f, -0.6f), f.P(-0.7f, 0), f.P(0.0f, 0.6f), f.P(-0.25f, 0)})});
        case Sym::DoubleShot:
            return Shots(f, 2, 0.35f);
        case Sym::SingleShot:
            return Shots(f, 1, 0);
        case Sym::TripleShot:
            return Shots(f, 3, 0.6f);
        case Sym::QuadShot:
            return Shots(f, 4, 0.5f);
        case Sym::SuperTriple:
            return Union(Shots(f, 3, 0.7f), Offset(Shots(f, 3, 0.7f), f.L(0.06f)));
        case Sym::Scoop:
            return Union({Subtract(Circle(f.P(0, -0.1f), f.L(0.7f)),
                                   Union(Circle(f.P(0, -0.1f), f.L(0.35f)), Box(f.P(0, 0.5f), {f.L(0.8f), f.L(0.6f)}))),
                          Box(f.P(-0.52f, 0.25f), {f.L(0.18f), f.L(0.38f)}),
                          Box(f.P(0.52f, 0.25f), {f.L(0.18f), f.L(0.38f)})});
        case Sym::GemBomb:
        case Sym::MoneyBomb: {
            Sdf bomb =
                Union(Circle(f.P(-0.05f, 0.15f), f.L(0.62f)), Box(f.P(0.3f, -0.45f), {f.L(0.14f), f.L(0.16f)}, 0));
            Sdf fuse = Bezier(f.P(0.35f, -0.55f), f.P(0.5f, -0.9f), f.P(0.7f, -0.6f), f.P(0.85f, -0.85f), f.L(0.06f),
                              f.L(0.05f));
            // The mark is subtracted, so it shows as a hole through the bomb's body.
            Sdf mark =
                s == Sym::GemBomb
                    ? Polygon({f.P(-0.3f, 0), f.P(0.2f, 0), f.P(0.3f, 0.12f), f.P(-0.05f, 0.5f), f.P(-0.4f, 0.12f)})
                    : TextSym(Frame{f.P(-0.05f, 0.15f), f.s * 0.5f}, "$");
            return Subtract(Union(bomb, fuse), mark);
        }
        case Sym::Memory:
            return Union(Subtract(Box(f.P(-0.25f, -0.1f), {f.L(0.38f), f.L(0.55f)}, f.L(0.08f)),
                                  Box(f.P(-0.25f, -0.1f), {f.L(0.26f), f.L(0.43f)}, f.L(0.04f))),
                         Box(f.P(0.3f, 0.1f), {f.L(0.38f), f.L(0.55f)}, f.L(0.08f)));
        case Sym::ExtraTime:
        case Sym::Clock:
            return Union({Ring(f.c, f.L(0.7f), f.L(0.16f)), Capsule(f.c, f.P(0, -0.45f), f.L(0.08f)),
                          Capsule(f.c, f.P(0.35f, 0.1f), f.L(0.08f)), Box(f.P(0, -0.85f), {f.L(0.15f), f.L(0.08f)})});
        case Sym::Armour:
            return Subtract(Polygon({f.P(-0.75f, -0.55f), f.P(0, -0.8f), f.P(0.75f, -0.55f), f.P(0.6f, 0.35f),
                                     f.P(0, 0.85f), f.P(-0.6f, 0.35f)}),
                            Box(f.P(0, -0.05f), {f.L(0.5f), f.L(0.05f)}));
        case Sym::Sucker:
            return TextSym(f, text.empty() ? "S" : text);
        case Sym::Mirror:
            return Union({Arrow(f, -0.4f, -0.75f, 0.75f, 0.17f),
                          Rotate(Arrow(f, 0.4f, -0.75f, 0.75f, 0.17f), f.P(0.4f, 0), 180)});
        case Sym::Freeze: {
            std::vector<Sdf> arms;
            for (int i = 0; i < 3; ++i) {
                Sdf arm = Union({Capsule(f.P(0, -0.8f), f.P(0, 0.8f), f.L(0.09f)),
                                 Capsule(f.P(0, -0.5f), f.P(-0.25f, -0.75f), f.L(0.07f)),
                                 Capsule(f.P(0, -0.5f), f.P(0.25f, -0.75f), f.L(0.07f)),
                                 Capsule(f.P(0, 0.5f), f.P(-0.25f, 0.75f), f.L(0.07f)),
                                 Capsule(f.P(0, 0.5f), f.P(0.25f, 0.75f), f.L(0.07f))});
                // Each arm is a full bar with forks at both ends, so three arms at 0, 60 and 120
                // degrees make six spokes.
                arms.push_back(Rotate(arm, f.c, 60.0f * i));
            }
            return Union(arms);
        }
        case Sym::Drunk:
            return Union({Circle(f.P(-0.3f, 0.3f), f.L(0.3f)), Circle(f.P(0.25f, -0.05f), f.L(0.22f)),
                          Circle(f.P(0.0f, -0.5f), f.L(0.15f)), Circle(f.P(0.45f, 0.55f), f.L(0.12f))});
        case Sym::BulletSpeed:
            return Union({Shots(f, 1, 0), Capsule(f.P(-0.55f, -0.2f), f.P(-0.55f, 0.6f), f.L(0.07f)),
                          Capsule(f.P(0.55f, -0.2f), f.P(0.55f, 0.6f), f.L(0.07f))});
        case Sym::Joker:
            return TextSym(f, "J");
        case Sym::Points:
            return TextSym(f, text);
        case Sym::RankMarker:
            return Union({Polygon({f.P(-0.7f, -0.5f), f.P(0, -0.05f), f.P(0.7f, -0.5f), f.P(0.7f, -0.2f), f.P(0, 0.25f),
                                   f.P(-0.7f, -0.2f)}),
                          Polygon({f.P(-0.7f, 0.05f), f.P(0, 0.5f), f.P(0.7f, 0.05f), f.P(0.7f, 0.35f), f.P(0, 0.8f),
                                   f.P(-0.7f, 0.35f)})});
        case Sym::Medal:
            return Union(Star(Frame{f.P(0, 0.2f), f.s}, 5, 0.6f, 0.26f),
                         Polygon({f.P(-0.35f, -0.9f), f.P(0.35f, -0.9f), f.P(0.12f, -0.35f), f.P(-0.12f, -0.35f)}));
        case Sym::Plasma:
            return Union(Circle(f.P(0, -0.25f), f.L(0.42f)),
                         Cone(f.P(0, -0.25f), f.P(0, 0.85f), f.L(0.3f), f.L(0.05f)));
        case Sym::FireBalls:
            return Union({Circle(f.P(-0.35f, -0.3f), f.L(0.28f)),
                          Cone(f.P(-0.35f, -0.3f), f.P(-0.35f, 0.6f), f.L(0.2f), f.L(0.03f)),
                          Circle(f.P(0.35f, -0.1f), f.L(0.28f)),
                          Cone(f.P(0.35f, -0.1f), f.P(0.35f, 0.8f), f.L(0.2f), f.L(0.03f))});
        case Sym::Laser:
            return Union(Box(f.c, {f.L(0.12f), f.L(0.9f)}), Box(f.P(0, 0.75f), {f.L(0.45f), f.L(0.12f)}, f.L(0.05f)));
        case Sym::WarPlasma:
            return Union({Cone(f.P(0, -0.8f), f.P(0, 0.8f), f.L(0.2f), f.L(0.05f)),
                          Cone(f.P(-0.5f, -0.6f), f.P(-0.3f, 0.8f), f.L(0.16f), f.L(0.04f)),
                          Cone(f.P(0.5f, -0.6f), f.P(0.3f, 0.8f), f.L(0.16f), f.L(0.04f))});
        case Sym::RocketPack:
            return Union({Capsule(f.P(-0.3f, -0.5f), f.P(-0.3f, 0.6f), f.L(0.17f)),
                          Polygon({f.P(-0.3f, -0.9f), f.P(-0.48f, -0.5f), f.P(-0.12f, -0.5f)}),
                          Capsule(f.P(0.3f, -0.5f), f.P(0.3f, 0.6f), f.L(0.17f)),
                          Polygon({f.P(0.3f, -0.9f), f.P(0.12f, -0.5f), f.P(0.48f, -0.5f)})});
        case Sym::AlienLock:
            return Union(
                {Subtract(Box(f.P(0, 0.25f), {f.L(0.6f), f.L(0.45f)}, f.L(0.1f)), Circle(f.P(0, 0.2f), f.L(0.12f))),
                 Subtract(Ring(f.P(0, -0.3f), f.L(0.38f), f.L(0.14f)), Box(f.P(0, 0.2f), {f.L(0.6f), f.L(0.3f)}))});
        case Sym::SuperAutoFire:
            return Union(Shots(f, 2, 0.3f), Ring(f.c, f.L(0.75f), f.L(0.14f)));
        case Sym::Secret:
            return TextSym(f, "?");
        case Sym::Exit:
            return Arrow(f, 0, -0.8f, 0.8f, 0.25f);
        case Sym::Nothing:
            // A circle of radius 0.01 so that Nothing still returns a shape but fills almost no
            // pixels.
            return Circle(f.c, 0.01f);
    }
    return Circle(f.c, 0.01f);
}

}  // namespace

// The frame's half size is size / 2, so the unit frame spans the whole size. The outline is at
// least 0.55 px and the bevel at least 0.6 px, and both grow with the size. The gradient runs from
// the ink colour at the top to ink blended 35 % toward a grey-blue at the bottom.
void DrawSymbol(Canvas& cv, Sym s, Vec c, float size, const std::string& text, Col ink)
{
    Frame f{c, size / 2};
    Sdf shape = SymbolShape(s, f, text);
    float rim = std::max(0.55f, size * 0.045f);
    Fill(cv, Offset(shape, rim), Hex(0x000000, 0.75f));
    Fill(cv, shape,
         Bevel(shape, LinearGrad(f.P(0, -1), f.P(0, 1), {{0, ink}, {1, Lerp(ink, Hex(0x8090a0), 0.35f)}}),
               std::max(0.6f, size * 0.06f), 0.6f, 0.7f));
}

}  // namespace databuilder
