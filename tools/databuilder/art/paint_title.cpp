// The title's pieces: the VALKOREN lettering and its glow, the bird emblem and
// its flare, the sword and its glow, the game-over lettering, and the large
// bird and sword behind the highest ranks.
#include "art/catalogue.h"
#include "art/font.h"

namespace databuilder {

using namespace art;

namespace {

// Bird with spread wings, seen from the front, in a square of side s.
Sdf BirdShape(float s)
{
    // Coordinates are authored on a 256-unit grid centred in the square and scaled by k, so for s
    // = 256 (k = 1) the head centre P(0, -50) lands at (128, 78); negative y is up, which puts the
    // head above the body and the tail feathers at +112 below it.
    Vec c = {s / 2, s / 2};
    float k = s / 256;
    auto P = [&](float x, float y) { return c + Vec{x * k, y * k}; };
    std::vector<Sdf> parts;
    // Body and head.
    parts.push_back(Ellipse(P(0, 10), 22 * k, 52 * k));
    parts.push_back(Circle(P(0, -50), 16 * k));
    parts.push_back(Polygon({P(-6, -44), P(6, -44), P(0, -24)}));  // beak
    // Wing feathers fanning up and out on the right; mirrored below.
    for (int i = 0; i < 7; ++i) {
        // Feathers fan in 17-degree steps from -70, so the seventh (i = 6) points at 32 degrees;
        // its length falls from 118 to 70 and its root width from 16 to 10, while roots step 6
        // units down the body side.
        float a = -70 + i * 17.0f;
        float len = 118 - i * 8.0f;
        Vec root = P(14, -10 + i * 6.0f);
        Vec tip = root + Rot(Vec{len * k, 0}, a);
        parts.push_back(Cone(root, tip, (16 - i) * k, 3 * k));
    }
    // Tail feathers.
    for (int i = -2; i <= 2; ++i) parts.push_back(Cone(P(0, 50), P(i * 16.0f, 112), 10 * k, 3 * k));
    // Only the right wing and the centre parts are built; MirrorX reflects them about the vertical
    // centre line to make the left wing.
    Sdf right = Union(parts);
    // Smooth-unioning the body ellipse back in with radius 6*k rounds the creases where the wing
    // roots meet it.
    return SmoothUnion(MirrorX(right, c.x), Ellipse(P(0, 10), 22 * k, 52 * k), 6 * k);
}

Canvas PaintBird(int size, Col light, Col dark)
{
    // The trailing 2 gives 2x2 samples per pixel, matching the ss factor in Canvas.
    Canvas c(size, size, 2);
    float s = float(size);
    Sdf bird = BirdShape(s);
    // The shadow and then a dark rim 1.2% wider are laid down first so the bevelled bird drawn
    // next sits on them; the gradient runs top to bottom from light to dark, passing their
    // midpoint blend at 55%.
    Shadow(c, bird, {s * 0.015f, s * 0.02f}, s * 0.02f, 0.5f);
    Fill(c, Offset(bird, s * 0.012f), Hex(0x100404, 0.9f));
    Fill(c, bird,
         Bevel(bird, LinearGrad({0, 0}, {0, s}, {{0, light}, {0.55f, Lerp(light, dark, 0.5f)}, {1, dark}}), s * 0.03f,
               0.9f, 0.45f, 18));
    // Eye.
    Vec eye = {s / 2 + s * 0.02f, s / 2 - s * 0.2f};
    Fill(c, Circle(eye, s * 0.012f), Hex(0xff2010));
    return c;
}

Canvas PaintBirdFlare(int size)
{
    Canvas c(size, size, 1);
    Sdf bird = BirdShape(float(size));
    // For size 256 the glow reaches 30.72 pixels beyond the outline and is then blurred by 5.12,
    // all on one sample per pixel.
    GlowShape(c, bird, size * 0.12f, Hex(0xffffff, 0.9f), 1.8f, Mode::Add);
    Blur(c, size * 0.02f);
    return c;
}

// Sword pointing up, in a square of side s (the game rotates it).
Sdf SwordShape(float s, Sdf* bladeOut = nullptr, Sdf* guardOut = nullptr, Sdf* gripOut = nullptr)
{
    // On the 256 grid the blade runs from the tip at y 6 to 176, the guard bar sits at 182, the
    // grip spans 188 to 236 and the pommel reaches 252.
    float k = s / 256;
    float cx = s / 2;
    Sdf blade = Polygon(
        {{cx, 6 * k}, {cx + 11 * k, 30 * k}, {cx + 10 * k, 176 * k}, {cx - 10 * k, 176 * k}, {cx - 11 * k, 30 * k}});
    Sdf guard = Union(Box({cx, 182 * k}, {46 * k, 6 * k}, 4 * k),
                      Union(Circle({cx - 48 * k, 182 * k}, 7 * k), Circle({cx + 48 * k, 182 * k}, 7 * k)));
    Sdf grip = Box({cx, 212 * k}, {6 * k, 24 * k}, 3 * k);
    Sdf pommel = Circle({cx, 242 * k}, 10 * k);
    if (bladeOut) *bladeOut = blade;
    // The pommel is reported with the guard so both get the same gold bevel in PaintSword.
    if (guardOut) *guardOut = Union(guard, pommel);
    if (gripOut) *gripOut = grip;
    return Union({blade, guard, grip, pommel});
}

Canvas PaintSword(int size)
{
    Canvas c(size, size, 2);
    float s = float(size);
    Sdf blade, guard, grip;
    Sdf sword = SwordShape(s, &blade, &guard, &grip);
    Fill(c, Offset(sword, s * 0.008f), Hex(0x080808, 0.9f));
    // The blade gradient runs across the blade, from s/2 - 5% to s/2 + 5%, so one side is lit and
    // the other shaded along its whole length.
    Fill(c, blade,
         Bevel(blade,
               LinearGrad({s / 2 - s * 0.05f, 0}, {s / 2 + s * 0.05f, 0},
                          {{0, Hex(0xf4f8ff)}, {0.5f, Hex(0xb8c4d8)}, {1, Hex(0x5a6478)}}),
               s * 0.02f, 1.0f, 0.45f, 30));
    // Fuller down the middle of the blade.
    Fill(c, Box({s / 2, s * 0.4f}, {s * 0.008f, s * 0.26f}, s * 0.004f), Hex(0x404a60, 0.7f));
    Fill(c, guard, Bevel(guard, Solid(Hex(0xe8b030)), s * 0.015f, 1.0f));
    Fill(c, grip, Dome(grip, Solid(Hex(0x601818)), s * 0.02f, 0.6f));
    // For s = 256 the five wrap lines fall at y 192 to 212.48, inside the grip's span.
    for (int i = 0; i < 5; ++i)
        Fill(c, Box({s / 2, s * (0.75f + i * 0.02f)}, {s * 0.024f, s * 0.002f}), Hex(0x200808, 0.7f));
    // 0.711 * 256 = 182.016, centring the gem on the guard bar.
    Sdf gem = Circle({s / 2, s * 0.711f}, s * 0.016f);
    Fill(c, gem, Dome(gem, Solid(Hex(0xff2020)), s * 0.015f, 1.2f));
    return c;
}

Canvas PaintSwordGlow(int size)
{
    Canvas c(size, size, 1);
    // Drawing at 82% size and shifting by 9% keeps the sword centred (0.09 + 0.82/2 = 0.5) and
    // leaves a 9% margin for the glow radius.
    Sdf sword = SwordShape(float(size) * 0.82f);
    Sdf placed = Translate(sword, {size * 0.09f, size * 0.09f});
    GlowShape(c, placed, size * 0.09f, Hex(0xffffff, 0.95f), 1.5f, Mode::Over);
    Blur(c, size * 0.015f);
    return c;
}

Sdf LogoText(Vec pos, float width)
{
    // The logo and its glow both build their lettering here, so the glow follows the same letter
    // shapes.
    return TextShapeFit(Face::SerifBold, "VALKOREN", 96, pos, width, Align::Centre, 6);
}

Canvas PaintLogo()
{
    // 346.5 is half of the 693-pixel width, so the lettering is centred horizontally.
    Canvas c(693, 110, 2);
    Sdf t = LogoText({346.5f, 88}, 640);
    Fill(c, Offset(t, 5), Hex(0x000000, 0.8f), Mode::Over, 3);
    // A rim grown by 3 pixels gets its own warm bevel and shows as a border around the main face
    // drawn next.
    Fill(c, Offset(t, 3),
         Bevel(Offset(t, 3), LinearGrad({0, 10}, {0, 100}, {{0, Hex(0xffe0a0)}, {1, Hex(0x803010)}}), 2, 0.9f));
    // The gradient spans y 14 to 92, so the sharp tone change between stops 0.45 and 0.5 falls at
    // about y 49 to 53.
    Fill(c, t,
         Bevel(t,
               LinearGrad({0, 14}, {0, 92},
                          {{0, Hex(0xffffff)}, {0.45f, Hex(0xc8d0e0)}, {0.5f, Hex(0x7c8698)}, {1, Hex(0xe4e8f0)}}),
               5, 1.1f, 0.5f, 28));
    // A thin red line through the letters' waist.
    Fill(c, Intersect(t, Box({346.5f, 55}, {330, 1.2f})), Hex(0xff3020, 0.8f));
    return c;
}

Canvas PaintLogoGlow()
{
    Canvas c(512, 256, 1);
    // Stretched by the game to 800 x 400 over the 693-wide logo.
    Sdf t = ScaleXY(LogoText({256, 150}, 420), {256, 128}, 1, 1.6f);
    GlowShape(c, t, 40, Hex(0xffffff, 0.9f), 2.0f, Mode::Add);
    Blur(c, 6);
    return c;
}

Canvas PaintGameOver()
{
    Canvas c(512, 128, 2);
    Sdf t = TextShapeFit(Face::SansBold, "GAME OVER", 90, {256, 98}, 480, Align::Centre, 4);
    Fill(c, Offset(t, 5), Hex(0x000000, 0.75f), Mode::Over, 3);
    Fill(c, t, Bevel(t, LinearGrad({0, 24}, {0, 100}, {{0, Hex(0xffffff)}, {1, Hex(0x9aa0ac)}}), 5, 0.9f, 0.5f));
    return c;
}

}  // namespace

void AddTitleJobs(std::vector<Job>& jobs)
{
    // Each One entry pairs an output file with its painter; the two sword files share a painter,
    // and the two bird files differ only in colours.
    jobs.push_back(One("newlogo3.tga", PaintLogo));
    jobs.push_back(One("newlogo3_glow_big.tga", PaintLogoGlow, false, true));
    jobs.push_back(One("valkoren_logo_bird.tga", [] { return PaintBird(256, Hex(0xffd070), Hex(0x8a2a08)); }));
    jobs.push_back(One(
        "valkoren_logo_bird_flare.tga", [] { return PaintBirdFlare(256); }, false, true));
    jobs.push_back(One("gameover.tga", PaintGameOver));
    jobs.push_back(One("bird.tga", [] { return PaintBird(256, Hex(0xd8e4ff), Hex(0x30406a)); }));
    jobs.push_back(One("sverd.tga", [] { return PaintSword(256); }));
    jobs.push_back(One("valkoren_logo_sword.tga", [] { return PaintSword(256); }));
    jobs.push_back(One("valkoren_logo_sword_glow.tga", [] { return PaintSwordGlow(256); }));
}

}  // namespace databuilder
