// Run-time pictures composed as scenes: the thirteen ending pictures, the two
// splash screens, the shop's item pictures, the secret pictures and the
// portraits of the about page. Each is a backdrop, a subject and a caption.
#include <cstdio>

#include "art/backdrops.h"
#include "art/catalogue.h"
#include "art/font.h"
#include "art/icons.h"

namespace databuilder {

using namespace art;

namespace {

// Two nebula colours and a dust colour, fed to PaintNebula by Space.
struct Palette {
    uint32_t a, b, dust;
};
// Six looks; Space selects one with look % 6, so scene indices beyond five wrap around the table.
const Palette kSceneColours[6] = {{0x1a2a78, 0x5a1a80, 0x80a0ff}, {0x80200c, 0x6a0a40, 0xffa060},
                                  {0x0c5048, 0x184078, 0x60ffd0}, {0x500c60, 0x10205a, 0xff70e0},
                                  {0x5a4008, 0x0a4060, 0xffe080}, {0x102040, 0x301050, 0x90c0ff}};

// Paints a nebula and then a starfield over it. The stars use seed + 1 so their layout differs
// from the nebula's noise. The star count is w * h / 700 in integer arithmetic, then scaled by
// stars: 800 x 600 gives 685 stars, and 420 x 206 at 0.6 gives 123 * 0.6, truncated to 73.
Canvas Space(int w, int h, int look, uint32_t seed, float stars = 1)
{
    const Palette& p = kSceneColours[look % 6];
    Canvas c = PaintNebula(w, h, seed, Hex(p.a), Hex(p.b), Hex(p.dust), 0.35f, false);
    PaintStarfield(c, seed + 1, int(w * h / 700 * stars), 0.9f, false);
    return c;
}

// Caption with a dark rim and a soft glow, centred at (x, y) baseline.
void Caption(Canvas& c, const std::string& text, float size, Vec at, Col top, Col bottom, float maxWidth = 0,
             Face face = Face::SerifBold)
{
    // Measured with the same tracking (size * 0.06) that TextShape uses, so the comparison matches
    // the laid-out width.
    float natural = TextWidth(face, text, size, size * 0.06f);
    // Squeezes the text only when a positive maxWidth is exceeded; maxWidth 0 never squeezes.
    Sdf t = (maxWidth > 0 && natural > maxWidth)
                ? TextShapeFit(face, text, size, at, maxWidth, Align::Centre, size * 0.06f)
                : TextShape(face, text, size, at, Align::Centre, size * 0.06f);
    // The glow goes down first so that the rim and face cover it.
    GlowShape(c, t, size * 0.35f, WithAlpha(bottom, 0.35f), 2, Mode::Add);
    // The enlarged outline, grown by at least 1 px, is filled almost black before the face,
    // leaving a dark rim around the letters.
    Fill(c, Offset(t, std::max(1.0f, size * 0.05f)), Hex(0, 0.85f));
    // The gradient runs from about cap height (0.75 * size above the baseline) in the top colour
    // down to the baseline in the bottom colour.
    Fill(c, t,
         Bevel(t, LinearGrad({0, at.y - size * 0.75f}, {0, at.y}, {{0, top}, {1, bottom}}),
               std::max(0.8f, size * 0.04f), 0.9f, 0.55f));
}

// Takes the canvas by value. A canvas with sample factor 1 is used as it is, and any other factor
// is resolved first. The result is then flattened onto black.
Canvas Opaque(Canvas c)
{
    Canvas r = c.SS() == 1 ? c : c.Resolve();
    FlattenOnBlack(r);
    return r;
}

// ---- ending ---------------------------------------------------------------------

Canvas PaintEnding(int k)
{
    // The seed differs per ending, and the look is k, so the palettes repeat every six endings.
    Canvas c = Space(800, 600, k, uint32_t(3000 + k * 31));
    // Seeded per ending, so each picture comes out the same on every build.
    Rng rng(uint32_t(77 + k));
    // Each picture a moment of the journey home: planets passing, the fleet, the sun.
    int planet = (k * 3 + 3) % 10;
    // The radius cycles through 120, 160 and 200. For k = 5: planet (18) % 10 = 8, radius 200,
    // centre (620, 410).
    float pr = 120 + 40 * (k % 3);
    Vec pc = {k % 2 ? 620.0f : 180.0f, 380.0f + (k % 4) * 30};
    // The last ending replaces the cycle with planet 0 centred at radius 150.
    if (k == 12) {
        planet = 0;
        pc = {400, 330};
        pr = 150;
    }
    // Without this override k = 4 would give planet 5.
    if (k == 4) planet = 3;  // home
    DrawScenePlanet(c, pc, pr, planet);
    // One lead ship, four more when k % 4 == 1 (k = 1, 5, 9), and six more for k == 6, so that
    // ending has seven ships.
    int ships = 1 + (k % 4 == 1 ? 4 : 0) + (k == 6 ? 6 : 0);
    for (int i = 0; i < ships; ++i) {
        // The lead ship is large and sits on the side opposite the planet (x 250 when the planet
        // is at 620). The others get random sizes and places.
        float s = i == 0 ? 70.0f : rng.F(18, 30);
        // For every ship after the lead, the braced initialiser draws x before y. The order of rng
        // calls fixes every later random value, including the flare.
        Vec at = i == 0 ? Vec{k % 2 ? 250.0f : 560.0f, 230.0f + (k % 3) * 20} : Vec{rng.F(120, 680), rng.F(120, 420)};
        // The two engine glows sit 0.38 s to either side and 0.95 s below the centre, near the
        // fighter's nozzles.
        Glow(c, at + Vec{-0.38f * s, 0.95f * s}, s * 0.35f, Hex(0xff9030, 0.7f), 1.5f, Mode::Add);
        Glow(c, at + Vec{0.38f * s, 0.95f * s}, s * 0.35f, Hex(0xff9030, 0.7f), 1.5f, Mode::Add);
        // The roll is random in ±0.4, and the livery alternates between the two players by i % 2.
        DrawSceneFighter(c, at, s, s * 0.95f, rng.F(-0.4f, 0.4f), i % 2);
    }
    // A distant flare over the scene.
    Vec f = {rng.F(100, 700), rng.F(60, 200)};
    // The flare position is drawn from the rng after all the ships, so adding a ship moves the
    // flare.
    Glow(c, f, 90, Hex(0xffe0c0, 0.35f), 2.2f, Mode::Add);
    Streak(c, f, 160, 2, 0, Hex(0xffffff, 0.5f), Mode::Add);
    return Opaque(c);
}

// ---- splash screens -------------------------------------------------------------

Canvas PaintCompanySplash()
{
    // The background is filled at sample factor 1. The emblem and text go on a separate foreground
    // at factor 2, which is resolved and blitted at the end.
    Canvas c(800, 600, 1);
    PaintAll(
        c,
        [](Vec p) {
            // The darkening reaches full at 500 px from the centre, which is exactly the distance
            // to each corner (300-400-500).
            float r = Len(p - Vec{400, 300}) / 500;
            return Lerp(Hex(0x101828), Hex(0x000000), Clamp01(r));
        },
        Mode::Replace);
    Canvas fg(800, 600, 2);
    // A cog-wheel emblem with a lightning bolt.
    Vec ctr = {400, 250};
    std::vector<Vec> teeth;
    // Thirty-two vertices, with the radius switching every two: i = 0,1 at 110, then 2,3 at 96.
    // Each tooth therefore has a flat top, giving eight teeth.
    for (int i = 0; i < 32; ++i) {
        float a = i * 2 * kPi / 32;
        float r = (i / 2) % 2 ? 96 : 110;
        teeth.push_back(ctr + Vec{std::cos(a) * r, std::sin(a) * r});
    }
    // A radius-56 hole is cut from the wheel and the bolt sits inside it.
    Sdf cog = Subtract(Polygon(teeth), Circle(ctr, 56));
    Fill(fg, cog,
         Bevel(cog, LinearGrad(ctr + Vec{-110, -110}, ctr + Vec{110, 110}, {{0, Hex(0xd8e0f0)}, {1, Hex(0x404a60)}}), 8,
               0.9f, 0.45f));
    // A six-point zigzag polygon spanning ±70 px about the emblem centre.
    Sdf bolt = Polygon({ctr + Vec{12, -70}, ctr + Vec{-30, 8}, ctr + Vec{-2, 8}, ctr + Vec{-14, 70}, ctr + Vec{32, -12},
                        ctr + Vec{4, -12}});
    GlowShape(fg, bolt, 20, Hex(0xffc040, 0.6f), 2, Mode::Add);
    Fill(fg, bolt,
         Bevel(bolt, LinearGrad(ctr + Vec{0, -70}, ctr + Vec{0, 70}, {{0, Hex(0xfff0a0)}, {1, Hex(0xff8010)}}), 4,
               1.0f));
    // The name is squeezed to 560 px only if its natural width is larger.
    Caption(fg, "BRELOMATICS", 64, {400, 450}, Hex(0xffffff), Hex(0x8090b0), 560, Face::SansBold);
    Caption(fg, "ENTERTAINMENT SYSTEMS", 22, {400, 490}, Hex(0xc0d0ff), Hex(0x6070a0), 0, Face::Sans);
    // The foreground is resolved to the background's resolution before blitting.
    Blit(c, fg.Resolve(), 0, 0);
    return Opaque(c);
}

Canvas PaintGameSplash()
{
    Canvas c = Space(800, 600, 1, 5151);
    // The planet (radius 210 at 640, 470) runs off the bottom and right edges.
    DrawScenePlanet(c, {640, 470}, 210, 4);
    Canvas fg(800, 600, 2);
    // The engine glows sit at x 380 ± 50 and y 440, matching the nozzles at 0.38 * 130 across and
    // 0.93 * 110 below the fighter centre.
    Glow(fg, {330, 440}, 40, Hex(0xff9030, 0.7f), 1.5f, Mode::Add);
    Glow(fg, {430, 440}, 40, Hex(0xff9030, 0.7f), 1.5f, Mode::Add);
    DrawSceneFighter(fg, {380, 340}, 130, 110, 0.1f, 0);
    Caption(fg, "VALKOREN", 110, {400, 150}, Hex(0xffffff), Hex(0xb03018), 700);
    Caption(fg, "DEFEND THE SOL SYSTEM", 26, {400, 195}, Hex(0xffe0a0), Hex(0xc07020), 0, Face::SansBold);
    Blit(c, fg.Resolve(), 0, 0);
    return Opaque(c);
}

// ---- shop item pictures (264 x 198) ------------------------------------------------------

struct ShopItem {
    // Output file name, used as the job name by AddSceneJobs.
    const char* file;
    const char* title;
    // Symbol drawn on the orb. Sym::Life draws a fighter instead.
    Sym sym;
    // Tint for the floor, the spotlight, the orb, the pedestal ring and the caption's lower
    // colour.
    uint32_t colour;
};
// The entry order is the order in which AddSceneJobs queues the pictures.
const ShopItem kShopItems[20] = {
    {"shop_speed.jpg", "EXTRA SPEED", Sym::Speed, 0x20a0e0},
    {"shop_bullet.jpg", "EXTRA BULLET", Sym::ExtraBullet, 0xe0a010},
    {"shop_doubleshot.jpg", "DOUBLE SHOT", Sym::DoubleShot, 0x2080e0},
    {"shop_lessspeed.jpg", "LESS SPEED", Sym::LessSpeed, 0x607080},
    {"shop_tripleshot.jpg", "TRIPLE SHOT", Sym::TripleShot, 0xe07010},
    {"shop_quad.jpg", "QUAD SHOT", Sym::QuadShot, 0x20b050},
    {"shop_autofire.jpg", "AUTO FIRE UNIT", Sym::AutoFire, 0xe06010},
    {"shop_supertriple.jpg", "SUPER TRIPLE", Sym::SuperTriple, 0xc030c0},
    {"shop_armour.jpg", "SHIP ARMOUR", Sym::Armour, 0x707c90},
    {"shop_plasma.jpg", "PLASMA", Sym::Plasma, 0x3060ff},
    {"shop_extralife.jpg", "EXTRA LIFE", Sym::Life, 0x20b040},
    {"shop_fireballs.jpg", "FIRE BALLS", Sym::FireBalls, 0xe04010},
    {"shop_secret.jpg", "GAME SECRET", Sym::Secret, 0x8040ff},
    {"shop_rank.jpg", "RANK MARKER", Sym::RankMarker, 0xd0a020},
    {"shop_extratime.jpg", "EXTRA TIME", Sym::ExtraTime, 0x20a0a0},
    {"shop_laser.jpg", "LASER BEAM", Sym::Laser, 0xff30a0},
    {"shop_wariplasma.jpg", "WAR.I.PLASMA", Sym::WarPlasma, 0x30d080},
    {"shop_rocketpack.jpg", "ROCKET PACK", Sym::RocketPack, 0xd03030},
    {"shop_alienlock.jpg", "ALIEN LOCK", Sym::AlienLock, 0x60a0c0},
    {"shop_autofire_super.jpg", "SUPER AUTOFIRE", Sym::SuperAutoFire, 0xff8000},
};

Canvas PaintShopItem(int i)
{
    // Indexed without a check, so i must be 0..19.
    const ShopItem& it = kShopItems[i];
    Canvas c(264, 198, 2);
    Col col = Hex(it.colour);
    // A display case: dark grid floor, a spotlight and the item on a pedestal.
    PaintAll(
        c,
        [&](Vec p) {
            // One-pixel grid lines every 22 px add a faint tint, giving 12 columns and 9 rows on
            // 264 x 198.
            float g = (std::fmod(p.x, 22.0f) < 1 || std::fmod(p.y, 22.0f) < 1) ? 0.06f : 0;
            float v = p.y / 198;
            // The floor starts as the item colour darkened 82% toward black and fades to near
            // black at the bottom. The grid tint fades with it and leans to the blue channel (g *
            // 1.6).
            Col base = Lerp(Lerp(col, Hex(0), 0.82f), Hex(0x04060c), v);
            return base + Rgb(g * 0.5f, g, g * 1.6f, 0) * (1 - v);
        },
        Mode::Replace);
    // The spotlight is centred on the item at (132, 86).
    Glow(c, {132, 86}, 110, WithAlpha(col, 0.45f), 1.6f, Mode::Add);
    // A domed dark pedestal, with a tinted ring drawn just inside its rim.
    Fill(c, Ellipse({132, 150}, 70, 12), Dome(Ellipse({132, 150}, 70, 12), Solid(Hex(0x303848)), 8, 0.6f));
    Stroke(c, Ellipse({132, 150}, 64, 10), 1.5f, WithAlpha(col, 0.9f));
    if (it.sym == Sym::Life) {
        DrawSceneFighter(c, {132, 86}, 58, 52, 0, 0);
    } else {
        DrawOrb(c, {132, 86}, 52, col, 1);
        // The symbol sits 2 px below the orb centre.
        DrawSymbol(c, it.sym, {132, 88}, 70);
    }
    // The caption baseline is at 186, and the width limit of 240 leaves 12 px margins.
    Caption(c, it.title, 22, {132, 186}, Hex(0xffffff), Lerp(col, Hex(0xffffff), 0.3f), 240, Face::SansBold);
    return Opaque(c);
}

// ---- secret pictures (420 x 206) ------------------------------------------------------------

const char* kSecretHints[32] = {"SOME ALIENS WEAR ARMOUR: ONLY A ROCKET CRACKS IT AT ONCE",
                                "A TRAP ITEM TAKES A LITTLE FROM EVERY UPGRADE",
                                "THE HURRY-UP SHIP PAYS WELL WHEN IT FALLS",
                                "ESCORTS FLY WITH THE DIVING LEADER: HIT THE LEADER",
                                "A MULTIPLIER IN A METEOR STORM MULTIPLIES THE STORM",
                                "SHOOT THE MONEY SHIP BEFORE IT LEAVES THE SCREEN",
                                "CATCH A WEAPON YOU ALREADY CARRY FOR AN EXTRA BULLET",
                                "FIVE LETTERS SPELL A REWARD: E X T R A",
                                "BUY THE LAST RANK MARKER WHEN YOU HOLD THE OTHER FIVE",
                                "SUPER AUTO FIRE CAN BE WON, NOT ONLY BOUGHT",
                                "THE MONEY SUCKER LEAVES SOMETHING BEHIND",
                                "A HUNDRED GEMS OPEN THE GEM DROP",
                                "THREE SUCKERS OF ONE KIND UNLOCK A WORD",
                                "THE SECOND SUCKER WORD CHANGES YOUR MONEY",
                                "THE THIRD SUCKER WORD CHANGES YOUR WEAPON",
                                "A MONEY DOUBLER WITH EMPTY POCKETS IS NOT WASTED",
                                "THE MEMORY STATION HIDES MEDALS",
                                "A PERFECT BONUS LEVEL IS WORTH A FORTUNE",
                                "SOME PICKUPS ADD FIVE HUNDRED LEVELS",
                                "SPELL THE WORD BACKWARDS FOR A SURPRISE",
                                "THE DRUNK STORM TURNS YOUR CONTROLS AROUND",
                                "TWO PERFECT BONUS LEVELS IN A ROW ARE REMEMBERED",
                                "A THOUSAND GEMS MAKE A SUPER GEM DROP",
                                "THE DEMOTION MARKER IS BEST LEFT FALLING",
                                "ONLY A CHAMPION MAY CARRY THE SWORD",
                                "CLEARING THE SHIELDS LETS YOU WIN THEM AGAIN",
                                "THE WARP MALFUNCTION CAN BE FOUGHT",
                                "AN UPGRADE AT ITS MAXIMUM STILL PAYS",
                                "A BOSS TAKES SEVERAL ROCKETS BEFORE IT FALLS",
                                "THE PLANETS ARE THE HIGHEST RANKS OF ALL",
                                "THE SHIELDS SHINE GOLD ON THE SECOND ROUND",
                                "THE LAST SECRET IS FOR THOSE WHO FOUND ALL OTHERS"};

Canvas PaintSecret(int i)
{
    // Stars at 0.6 density, and the look is the secret's index, so the palettes cycle.
    Canvas c = Space(420, 206, i, uint32_t(7000 + i * 13), 0.6f);
    Canvas fg(420, 206, 2);
    // A glowing question mark on a data plate, and the hint.
    Glow(fg, {70, 90}, 70, Hex(0x8060ff, 0.6f), 1.8f, Mode::Add);
    DrawOrb(fg, {70, 90}, 46, Hex(0x5030c0), 1);
    DrawSymbol(fg, Sym::Secret, {70, 92}, 64);
    char title[32];
    // One-based and two digits: SECRET 01 to SECRET 32, which fits easily in 32 chars.
    std::snprintf(title, sizeof title, "SECRET %02d", i + 1);
    Caption(fg, title, 34, {272, 62}, Hex(0xffffff), Hex(0xa080ff), 260, Face::SansBold);
    // The hint on two lines.
    std::string hint = kSecretHints[i];
    // Starts at the middle and scans forward to the first space. Line a ends before that space and
    // b starts after it. Example: "THE MEMORY STATION HIDES MEDALS" (31 chars) starts at 15, stops
    // at the space at 18, and splits into "THE MEMORY STATION" and "HIDES MEDALS". If no space
    // follows the middle, the whole hint goes on a and b stays empty.
    size_t cut = hint.size() / 2;
    while (cut < hint.size() && hint[cut] != ' ') ++cut;
    std::string a = hint.substr(0, cut), b = cut < hint.size() ? hint.substr(cut + 1) : "";
    // Translucent plate behind both hint lines, with a rimmed outline.
    Sdf plate = Box({272, 132}, {142, 36}, 6);
    Fill(fg, plate, Hex(0x050a1a, 0.75f));
    Stroke(fg, plate, 1.2f, Hex(0x6080ff, 0.8f));
    // The fit width is the line's own width capped at 270, so only lines wider than 270 px are
    // narrowed.
    Fill(fg,
         TextShapeFit(Face::SansCondBold, a, 14, {272, 126}, std::min(270.0f, TextWidth(Face::SansCondBold, a, 14)),
                      Align::Centre),
         Hex(0xd0e0ff));
    // A hint with no second line draws nothing here.
    if (!b.empty())
        Fill(fg,
             TextShapeFit(Face::SansCondBold, b, 14, {272, 148}, std::min(270.0f, TextWidth(Face::SansCondBold, b, 14)),
                          Align::Centre),
             Hex(0xd0e0ff));
    Blit(c, fg.Resolve(), 0, 0);
    return Opaque(c);
}

// ---- portraits (190 x 200) -------------------------------------------------------------------

Canvas PaintPortrait(int i)
{
    Canvas c(190, 200, 3);
    // Indexed by i, so i must be 0..5.
    const uint32_t bg[6] = {0x203a70, 0x602018, 0x1a5040, 0x402060, 0x504018, 0x183848};
    PaintAll(
        c,
        [&](Vec p) {
            // The light centre (95, 80) uses the background lightened 15% toward white and fades
            // to near black 160 px away.
            float r = Len(p - Vec{95, 80}) / 160;
            return Lerp(Lerp(Hex(bg[i]), Hex(0xffffff), 0.15f), Hex(0x05060a), Clamp01(r));
        },
        Mode::Replace);
    // Portraits 0–2 are pilots and 3–5 are robots.
    bool robot = i >= 3;
    // The suit colour repeats by i % 3, so pilot i and robot i + 3 share it.
    Col suit = Hex(i % 3 == 0 ? 0x4a5870 : (i % 3 == 1 ? 0x70402a : 0x3a5a40));
    // Shoulders.
    Sdf shoulders = Ellipse({95, 205}, 88, 60);
    Fill(c, shoulders, Bevel(shoulders, Solid(suit), 10, 0.5f));
    if (!robot) {
        // Pilot: helmet, visor and the face behind it.
        Sdf neck = Box({95, 150}, {22, 20}, 6);
        Fill(c, neck, Bevel(neck, Solid(Lerp(suit, Hex(0), 0.3f)), 4, 0.4f));
        Sdf helmet = Ellipse({95, 92}, 58, 64);
        Fill(c, helmet,
             Dome(helmet, LinearGrad({40, 30}, {150, 160}, {{0, Hex(0xf0f2f6)}, {1, Hex(0x8088a0)}}), 30, 0.9f, 0.4f));
        // Shaded with the helmet's dome rather than its own, so the stripe follows the helmet's
        // curvature. Its two colours equal the accents of the fighter liveries in paint_ships.cpp.
        Sdf stripe = Intersect(helmet, Box({95, 60}, {8, 60}));
        Fill(c, stripe, Dome(helmet, Solid(i == 1 ? Hex(0x2a7cf0) : Hex(0xe02828)), 30, 0.9f));
        // The visor is filled dark first, then the skin and eyes are drawn, and then the same
        // visor gets a translucent glass dome over them. The highlight glow comes last.
        Sdf visor = Ellipse({95, 100}, 44, 30);
        Fill(c, visor, Hex(0x201810));
        // Face: eyes and a hint of skin behind the tinted glass.
        Fill(c, Ellipse({95, 106}, 30, 26), Hex(i == 2 ? 0x8a6040 : 0xc89070, 0.7f));
        for (float x : {80.0f, 110.0f}) Fill(c, Ellipse({x, 100}, 5, 3), Hex(0x101010, 0.9f));
        Fill(c, visor,
             Dome(visor, LinearGrad({60, 70}, {130, 130}, {{0, Hex(0x80c0ff, 0.55f)}, {1, Hex(0x102040, 0.3f)}}), 14,
                  1.2f, 0.5f));
        // Highlight at the top left, where the light comes from.
        Glow(c, {76, 86}, 14, Hex(0xffffff, 0.5f), 2, Mode::Add);
    } else {
        // Robot: a boxy head with lit eyes and a grille.
        Col metal = Hex(i == 3 ? 0x9aa4b4 : (i == 4 ? 0xc0a060 : 0x70a0a8));
        Sdf neck = Box({95, 152}, {16, 18}, 2);
        Fill(c, neck, Bevel(neck, Solid(Hex(0x404450)), 3, 0.5f));
        Sdf head = Box({95, 92}, {52, 54}, 14);
        Fill(c, head,
             Bevel(head,
                   LinearGrad({40, 40}, {150, 150},
                              {{0, Lerp(metal, Hex(0xffffff), 0.3f)}, {1, Lerp(metal, Hex(0), 0.4f)}}),
                   8, 0.8f, 0.45f));
        // The eye colour also tints the antenna tip.
        Col eye = Hex(i == 3 ? 0xff3020 : (i == 4 ? 0x40ff60 : 0x40c0ff));
        for (float x : {72.0f, 118.0f}) {
            Sdf e = Circle({x, 84}, 12);
            // An enlarged dark circle under each eye forms its socket.
            Fill(c, Offset(e, 3), Hex(0x101218));
            Glow(c, {x, 84}, 22, WithAlpha(eye, 0.7f), 1.8f, Mode::Add);
            Fill(c, e, Dome(e, Solid(eye), 10, 1.0f));
        }
        // Five grille bars, 5 px apart, from y 118 to 138.
        for (int g = 0; g < 5; ++g) Fill(c, Box({95, 118.0f + g * 5}, {24, 1.2f}, 0.5f), Hex(0x181a20));
        Sdf antenna = Capsule({95, 38}, {95, 18}, 2);
        Fill(c, antenna, Solid(Hex(0x606878)));
        // The tip glow sits 2 px above the antenna's upper end.
        Glow(c, {95, 16}, 8, WithAlpha(eye, 0.8f), 2, Mode::Add);
    }
    return Opaque(c);
}

}  // namespace

// Queues 73 jobs in order: 13 endings, 2 splashes, 20 shop items, 32 secrets and 6 portraits. Each
// lambda captures its index by value, so it paints the right picture whenever the job runs.
void AddSceneJobs(std::vector<Job>& jobs)
{
    for (int k = 0; k < 13; ++k) {
        char name[32];
        // Endings are numbered from 0, unlike the secrets and portraits, which start at 1.
        std::snprintf(name, sizeof name, "ending_%d.jpg", k);
        jobs.push_back(One(name, [k] { return PaintEnding(k); }));
    }
    jobs.push_back(One("brelomatics.jpg", PaintCompanySplash));
    jobs.push_back(One("splashscreen.jpg", PaintGameSplash));
    for (int i = 0; i < 20; ++i) jobs.push_back(One(kShopItems[i].file, [i] { return PaintShopItem(i); }));
    for (int i = 0; i < 32; ++i) {
        char name[32];
        // Two-digit one-based names, secret_01 to secret_32, matching the captions.
        std::snprintf(name, sizeof name, "secret_%02d.jpg", i + 1);
        jobs.push_back(One(name, [i] { return PaintSecret(i); }));
    }
    for (int i = 0; i < 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "portrait_%d.jpg", i + 1);
        jobs.push_back(One(name, [i] { return PaintPortrait(i); }));
    }
}

}  // namespace databuilder
