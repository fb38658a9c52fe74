// The alien sheets of the levels. Each set is one 576 x 96 sheet in 32 x 32
// cells: seven 64 x 64 attacker frames along the top, the aimed shot and the
// bomb beside them with their blink frames below, the six formation frames in
// the two right-hand columns and the sixteen headings along the bottom row.
// The flash sheet has the same shapes washed to white; the hit mask comes
// from the sheet's alpha.
#include <cstdio>

#include "art/aliens.h"

namespace databuilder {

using namespace art;

// ---- the pen ------------------------------------------------------------------

Sdf Pen::S(const Sdf& design) const
{
    Place pl = pl_;
    return [=](Vec p) { return design(pl.In(p)) * pl.k; };
}

Paint Pen::P(const Paint& design) const
{
    Place pl = pl_;
    return [=](Vec p, float d) { return design(pl.In(p), d / pl.k); };
}

Paint Pen::Lit(Col light, Col dark) const
{
    Vec a = pl_.at + Vec{-extent_, -extent_} * pl_.k, b = pl_.at + Vec{extent_, extent_} * pl_.k;
    return LinearGrad(a, b, {{0, light}, {1, dark}});
}

Paint Pen::Along(Vec a, Vec b, std::vector<std::pair<float, Col>> stops) const
{
    return P(LinearGrad(a, b, std::move(stops)));
}

Paint Pen::Radial(Vec c, float r, std::vector<std::pair<float, Col>> stops) const
{
    return P(RadialGrad(c, r, std::move(stops)));
}

void Pen::Body(const Sdf& s, const Paint& base, float bevel, float spec, float ambient, float shininess)
{
    Sdf w = S(s);
    art::Fill(c_, w, Bevel(w, base, bevel * pl_.k, spec, ambient, shininess));
}

void Pen::Round(const Sdf& s, const Paint& base, float depth, float spec, float ambient, float shininess)
{
    Sdf w = S(s);
    art::Fill(c_, w, Dome(w, base, depth * pl_.k, spec, ambient, shininess));
}

void Pen::Fill(const Sdf& s, Col col, Mode mode) { art::Fill(c_, S(s), col, mode); }

void Pen::Fill(const Sdf& s, const Paint& paint, Mode mode) { art::Fill(c_, S(s), paint, mode); }

void Pen::Stroke(const Sdf& s, float width, Col col) { art::Stroke(c_, S(s), width * pl_.k, col); }

void Pen::Rim(const Sdf& s, float width, Col col) { art::Fill(c_, Offset(S(s), width * pl_.k), col); }

void Pen::Glow(Vec c, float r, Col col, float power) { art::Glow(c_, Out(c), r * pl_.k, col, power, Mode::Over); }

void Pen::GlowShape(const Sdf& s, float r, Col col, float power)
{
    art::GlowShape(c_, S(s), r * pl_.k, col, power, Mode::Over);
}

void Pen::Lamp(Vec c, float r, Col col, float on)
{
    if (on <= 0.01f) {
        Fill(Circle(c, r * 0.35f), Shade(col, 0.35f));
        return;
    }
    Glow(c, r, WithAlpha(col, 0.85f * on), 1.6f);
    Glow(c, r * 0.45f, Hex(0xffffff, 0.9f * on), 1.4f);
}

// ---- shots ----------------------------------------------------------------------

namespace {

Sdf ShotShapeAt(ShotShape shape, Vec c, float s, float spin)
{
    switch (shape) {
        case ShotShape::Drop:
            return SmoothUnion(Circle(c + Vec{0, 1.2f * s}, 2.6f * s),
                               Cone(c + Vec{0, -4.2f * s}, c + Vec{0, 1.2f * s}, 0.5f * s, 2.4f * s), 1.0f);
        case ShotShape::Ball:
            return Circle(c, 3.0f * s);
        case ShotShape::Needle:
            return Cone(c + Vec{0, -5.0f * s}, c + Vec{0, 4.5f * s}, 0.7f * s, 1.6f * s);
        case ShotShape::Spore: {
            std::vector<Sdf> parts = {Circle(c, 2.3f * s)};
            for (int i = 0; i < 6; ++i) {
                Vec d = Rot({0, -1}, spin + i * 60.0f);
                parts.push_back(Cone(c, c + d * (4.0f * s), 1.2f * s, 0.3f * s));
            }
            return Union(parts);
        }
        case ShotShape::Shard:
            return Rotate(
                Polygon({c + Vec{0, -5.0f * s}, c + Vec{2.4f * s, 0}, c + Vec{0, 5.0f * s}, c + Vec{-2.4f * s, 0}}), c,
                spin);
        case ShotShape::Ring:
            return Union(Ring(c, 2.7f * s, 1.6f * s), Circle(c, 0.9f * s));
        case ShotShape::Egg:
            return Ellipse(c, 2.5f * s, 3.6f * s);
        case ShotShape::Bolt:
            return Polygon({c + Vec{1.0f * s, -5.0f * s}, c + Vec{-2.2f * s, 0.6f * s}, c + Vec{-0.2f * s, 0.6f * s},
                            c + Vec{-1.0f * s, 5.2f * s}, c + Vec{2.2f * s, -0.8f * s}, c + Vec{0.2f * s, -0.8f * s}});
    }
    return Circle(c, 3 * s);
}

}  // namespace

void DrawAlienShot(Canvas& cell, const ShotStyle& st, bool bomb, bool blink)
{
    // The game drops a bomb with the cell's corner near the alien's centre
    // and fires an aimed shot the same way from a wanderer's middle, so the
    // shot sits in the top left of its cell.
    Vec c = bomb ? Vec{5.0f, 7.5f} : Vec{5.5f, 5.5f};
    float s = bomb ? 1.15f : 1.0f;
    Sdf shape = ShotShapeAt(st.shape, c, s, blink ? 30.0f : 0.0f);
    Col glow = st.glow, core = st.core;
    // Soft halo first; it stays faint outside the shape so that the hit box
    // measured from the mask follows the shot itself.
    GlowShape(cell, shape, blink ? 2.6f : 2.2f, WithAlpha(glow, blink ? 0.22f : 0.18f), 1.6f, Mode::Over);
    Fill(cell, shape, Dome(shape, Solid(blink ? Lerp(glow, Hex(0xffffff), 0.35f) : glow), 2.2f, 0.9f, 0.55f, 16));
    Sdf inner = Offset(shape, -1.0f);
    Fill(cell, inner, Lerp(core, Hex(0xffffff), blink ? 0.7f : 0.25f), Mode::Over, 0.8f);
}

void DrawBossShot(Canvas& cell, Vec c, Col core, Col glow, float radius, float phase)
{
    Glow(cell, c, radius + 3.0f, WithAlpha(glow, 0.4f), 1.4f, Mode::Over);
    Sdf ball = Circle(c, radius);
    Fill(cell, ball, RadialGrad(c, radius, {{0, Hex(0xffffff)}, {0.3f, core}, {0.75f, glow}, {1, Shade(glow, 0.6f)}}));
    // A broken ring of energy turns round the ball over the frames.
    for (int i = 0; i < 3; ++i) {
        float a0 = (phase + i / 3.0f) * 360;
        Sdf arc = Intersect(Ring(c, radius * 0.72f, radius * 0.16f),
                            Rotate(Polygon({c, c + Vec{0, -radius * 2}, c + Rot({0, -radius * 2}, 70)}), c, a0));
        Fill(cell, arc, WithAlpha(Lerp(core, Hex(0xffffff), 0.6f), 0.85f));
    }
    Glow(cell, c + Vec{-radius * 0.3f, -radius * 0.3f}, radius * 0.35f, Hex(0xffffff, 0.8f), 1.5f, Mode::Over);
}

Canvas FlashSheet(const Canvas& sheet)
{
    Canvas out = sheet.SS() == 1 ? sheet : sheet.Resolve();
    for (auto& p : out.Pixels()) {
        if (p.a <= 0) continue;
        Col w = {p.a, p.a, p.a, p.a};
        p = Lerp(p, w, 0.75f);
    }
    return out;
}

// ---- the sheet ------------------------------------------------------------------

namespace {

constexpr int kSS = 4;  // samples a pixel in each direction
const Vec kFormationCells[6] = {{512, 0}, {512, 32}, {512, 64}, {544, 0}, {544, 32}, {544, 64}};

Canvas DrawCell(const AlienDesign& d, int size, Place pl, float phase, bool big)
{
    Canvas c(size, size, kSS);
    Pen pen(c, pl, big);
    d.draw(pen, phase);
    return c.Resolve();
}

// Every frame must stay inside its cell: the largest scale that keeps each
// visible pixel of the given poses, faint glow included, off the cell's
// outer ring of pixels in each of the given turns.
float FitScale(const AlienDesign& d, const std::vector<float>& phases, const std::vector<float>& turns)
{
    float far = 0;
    for (float ph : phases) {
        Canvas probe = DrawCell(d, 64, Place{{32, 32}, 1, 0}, ph, false);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (probe.At(x, y).a <= 0.04f) continue;
                Vec p = Vec{x + 0.5f, y + 0.5f} - Vec{32, 32};
                for (float t : turns) {
                    Vec q = Rot(p, t);
                    far = std::max(far, std::max(std::fabs(q.x), std::fabs(q.y)) + 0.6f);
                }
            }
    }
    return far > 15.2f ? 15.2f / far : 1.0f;
}

Canvas PaintAlienSheet(const AlienDesign& d)
{
    std::vector<float> turns, formation, attack;
    for (int h = 0; h < 16; ++h) turns.push_back(22.5f * h);
    for (int f = 0; f < 6; ++f) formation.push_back(f / 6.0f);
    for (int k = 0; k < 7; ++k) attack.push_back(k / 7.0f);
    float headK = FitScale(d, {d.flyPhase}, turns);
    // An alien settling into its place should not visibly grow: the formation
    // frames are at most a little larger than the headings.
    float formK = std::min(FitScale(d, formation, {0}), headK * 1.12f);
    float attackK = FitScale(d, attack, {0});

    Canvas sheet(576, 96, 1);
    for (int k = 0; k < 7; ++k)
        Blit(sheet, DrawCell(d, 64, Place{{32, 32}, 2 * attackK, 0}, attack[size_t(k)], true), 64.0f * k, 0);
    for (int f = 0; f < 6; ++f)
        Blit(sheet, DrawCell(d, 32, Place{{16, 16}, formK, 0}, formation[size_t(f)], false), kFormationCells[f].x,
             kFormationCells[f].y);
    for (int h = 0; h < 16; ++h)
        Blit(sheet, DrawCell(d, 32, Place{{16, 16}, headK, 180 + turns[size_t(h)]}, d.flyPhase, false), 32.0f * h, 64);
    for (int blink = 0; blink < 2; ++blink) {
        Canvas aimed(32, 32, kSS), bomb(32, 32, kSS);
        DrawAlienShot(aimed, d.aimed, false, blink != 0);
        DrawAlienShot(bomb, d.bomb, true, blink != 0);
        Blit(sheet, aimed.Resolve(), 448, 32.0f * blink);
        Blit(sheet, bomb.Resolve(), 480, 32.0f * blink);
    }
    return sheet;
}

}  // namespace

void AddAlienJobs(std::vector<Job>& jobs)
{
    for (const AlienDesign& d : AlienDesigns()) {
        std::string base = d.name;
        const AlienDesign* dp = &d;
        jobs.push_back(Job{base, [base, dp] {
                               Canvas sheet = PaintAlienSheet(*dp);
                               std::vector<Picture> out;
                               out.push_back(Pic(base + ".tga", sheet, true));
                               out.push_back(Pic(base + "_mask.tga", FlashSheet(sheet)));
                               return out;
                           }});
    }
}

}  // namespace databuilder
