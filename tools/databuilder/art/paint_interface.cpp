// The interface pictures: the shared GUI sheet with its HUD icons, gauges,
// window frame and buttons; the window skin; the shop panel; the storm meter;
// the secret viewer's frame; and the window icon.
#include "art/catalogue.h"
#include "art/font.h"
#include "art/icons.h"

namespace databuilder {

using namespace art;

namespace {

// Paints the interface pictures: a packed GUI sheet built cell by cell, plus whole-canvas pictures
// for the window skin, shop panel, storm meter and secret viewer frame, and a window icon.
// PaintDiv creates one sheet and calls Piece for every cell. Each cell's painter draws in local
// coordinates on a canvas of its own, which Piece resolves and copies into place, so the cell
// coordinates in PaintDiv fix where each picture sits on the sheet. The larger pictures draw
// straight onto one canvas, back to front: shadow, bevelled fill, then trim, text and lamps. The
// steel colours and the Steel gradient are shared by rails, frames, lamp rings and bezels so the
// metal matches, and AddInterfaceJobs pairs five of the painters with output names.
const Col kSteelLight = Hex(0x8a96ac), kSteelDark = Hex(0x2a3040), kTrim = Hex(0x40a8ff), kGlass = Hex(0x0a1630);

// Paints into a rectangle of the sheet through a canvas of its own, so that
// nothing spills over into the neighbouring cells.
void Piece(Canvas& sheet, int x, int y, int w, int h, int ss, const std::function<void(Canvas&, float, float)>& paint)
{
    // The cell has its own origin at the cell's top-left, so painters use coordinates 0..w and
    // 0..h, and anything drawn past those edges is lost rather than landing in a neighbour.
    Canvas cell(w, h, ss);
    paint(cell, float(w), float(h));
    // Resolve gives the w x h pixels the loop copies. Only the sheet's right and bottom edges are
    // checked, so callers pass non-negative x and y. Where two cells overlap, the later Piece call
    // wins because copying replaces pixels.
    Canvas r = cell.Resolve();
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (x + i < sheet.W() && y + j < sheet.H()) sheet.At(x + i, y + j) = r.At(i, j);
}

// Runs from light steel at a to dark steel at b. Callers put a and b across a rail's width, so the
// shading stays the same along its whole length.
Paint Steel(Vec a, Vec b) { return LinearGrad(a, b, {{0, kSteelLight}, {1, kSteelDark}}); }

void Gauge(Canvas& c, float w, float h, Col a, Col b)
{
    // A rounded bar inset 0.3 px on every side with corner radius 0.35 h, so a 5 px high gauge
    // gets 1.75. It is shaded left to right from a to b and bevelled.
    Sdf bar = Box({w / 2, h / 2}, {w / 2 - 0.3f, h / 2 - 0.3f}, h * 0.35f);
    Fill(c, bar, Bevel(bar, LinearGrad({0, 0}, {w, 0}, {{0, a}, {1, b}}), 1.2f, 0.9f, 0.55f));
}

// One 8 x 15 button piece (0 left cap, 1 middle, 2 right cap).
void ButtonPiece(Canvas& c, int part, Col face, bool lit)
{
    // The caps reach past the cell so only one rounded end shows. Part 0 is centred at 8.5 with
    // half-width 8, spanning 0.5..16.5, so its right side runs off the 8 px cell. Part 2 spans
    // -8.5..7.5. Part 1 spans -1..9 with no rounding, so middles tile seamlessly between the caps.
    Sdf shape = Box({part == 0 ? 8.5f : (part == 2 ? -0.5f : 4.0f), 7.5f}, {part == 1 ? 5.0f : 8.0f, 7.0f},
                    part == 1 ? 0 : 5.0f);
    // Lit pieces lighten the top 45% toward white instead of 20% and darken the bottom 10% instead
    // of 45%, and they get a stronger bevel.
    Col top = Lerp(face, Hex(0xffffff), lit ? 0.45f : 0.2f), bottom = Lerp(face, Hex(0), lit ? 0.1f : 0.45f);
    Fill(c, shape, Bevel(shape, LinearGrad({0, 0}, {0, 15}, {{0, top}, {1, bottom}}), 2.0f, lit ? 0.9f : 0.5f, 0.55f));
    // Lit pieces also get a thin white sheen near the top, clipped to the piece's own shape.
    if (lit) Fill(c, Intersect(shape, Box({4, 2}, {8, 0.8f})), Hex(0xffffff, 0.6f));
}

Canvas PaintDiv()
{
    Canvas s(160, 330);
    // HUD: lives, x2, x5.
    Piece(s, 0, 0, 16, 10, 4, [](Canvas& c, float, float) {
        // The same ten-point outline is passed both as the filled shape and as the bevel's shape,
        // so the two lists must be edited together.
        Fill(c,
             Polygon({{8, 0.5f},
                      {10, 4},
                      {15.5f, 7.5f},
                      {15.5f, 9},
                      {10, 8.5f},
                      {8, 9.5f},
                      {6, 8.5f},
                      {0.5f, 9},
                      {0.5f, 7.5f},
                      {6, 4}}),
             Bevel(Polygon({{8, 0.5f},
                            {10, 4},
                            {15.5f, 7.5f},
                            {15.5f, 9},
                            {10, 8.5f},
                            {8, 9.5f},
                            {6, 8.5f},
                            {0.5f, 9},
                            {0.5f, 7.5f},
                            {6, 4}}),
                   Solid(Hex(0xe8ecf4)), 1.2f, 0.6f));
        Fill(c, Ellipse({8, 4.2f}, 0.9f, 1.6f), Hex(0x40c0ff));
    });
    for (int k = 0; k < 2; ++k)
        Piece(s, 16 + 16 * k, 0, 16, 10, 4, [k](Canvas& c, float w, float h) {
            // Cell (16,0) gets x2 and cell (32,0) gets x5, fitted to 13 px and anchored at (w/2,
            // h-1.2). The 0.7 px dark outline drawn first keeps the bright text readable.
            Sdf t = TextShapeFit(Face::SansBold, k ? "x5" : "x2", 11, {w / 2, h - 1.2f}, 13, Align::Centre);
            Fill(c, Offset(t, 0.7f), Hex(0, 0.8f));
            Fill(c, t, k ? Hex(0x60ffff) : Hex(0x80ff60));
        });
    const uint32_t marker[6] = {0xb07030, 0xb8c0c8, 0xf0c020, 0x30c060, 0x3080f0, 0xe03030};
    // Six 16 x 4 marker gauges in three columns of two, for example i = 3 at (64, 4). They use the
    // same six colours as the rank markers in PaintMarks, each fading from 30% lighter to the
    // colour itself.
    const int mx[6] = {48, 48, 64, 64, 80, 80}, my[6] = {0, 4, 0, 4, 0, 4};
    for (int i = 0; i < 6; ++i)
        Piece(s, mx[i], my[i], 16, 4, 4, [&, i](Canvas& c, float w, float h) {
            Gauge(c, w, h, Lerp(Hex(marker[i]), Hex(0xffffff), 0.3f), Hex(marker[i]));
        });
    Piece(s, 96, 0, 16, 11, 4, [](Canvas& c, float, float) {
        DrawSymbol(c, Sym::Armour, {8, 5.5f}, 12, "", Hex(0xc8d4e8));
    });
    // Scoop strips.
    Piece(s, 0, 11, 128, 10, 4, [](Canvas& c, float w, float h) {
        // The strip is 128 wide, and the 16 faint ticks at x = 4, 12, ..., 124 split it into 8 px
        // steps.
        Sdf bar = Box({w / 2, h / 2}, {w / 2 - 0.5f, h / 2 - 1}, 3);
        Fill(c, bar,
             Bevel(bar, LinearGrad({0, 0}, {w, 0}, {{0, Hex(0xff60ff)}, {0.5f, Hex(0x8040ff)}, {1, Hex(0xff60ff)}}), 2,
                   0.8f));
        for (int i = 0; i < 16; ++i) Fill(c, Box({4.0f + i * 8, h / 2}, {0.6f, h / 2 - 2}), Hex(0xffffff, 0.35f));
    });
    // Mouse pointer.
    Piece(s, 0, 22, 40, 42, 4, [](Canvas& c, float, float) {
        Sdf arrow = Polygon({{2, 2}, {30, 22}, {18, 24}, {26, 38}, {20, 41}, {12, 27}, {3, 35}});
        // Order matters: shadow first, then a 1.2 px black outline from the grown shape, then the
        // bevelled arrow. Drawing the outline last would cover the arrow.
        Shadow(c, arrow, {1.5f, 2}, 1.5f, 0.5f);
        Fill(c, Offset(arrow, 1.2f), Hex(0x000000));
        Fill(c, arrow,
             Bevel(arrow, LinearGrad({0, 0}, {30, 40}, {{0, Hex(0xffffff)}, {1, Hex(0x90b8e8)}}), 3, 0.8f, 0.6f));
    });
    // Gauges: speed, bullets, power, bullet speed.
    Piece(s, 45, 22, 51, 5, 4, [](Canvas& c, float w, float h) { Gauge(c, w, h, Hex(0x60d0ff), Hex(0x2060ff)); });
    Piece(s, 45, 28, 51, 5, 4, [](Canvas& c, float w, float h) { Gauge(c, w, h, Hex(0xffe060), Hex(0xff8000)); });
    Piece(s, 45, 34, 51, 5, 4, [](Canvas& c, float w, float h) { Gauge(c, w, h, Hex(0x80ff80), Hex(0x10a040)); });
    // Gauge rows start 6 px apart (22, 28, 34, 40), each 5 high. The last starts at x 43 and is 53
    // wide so that, like the others (45 + 51), it ends at x 96.
    Piece(s, 43, 40, 53, 5, 4, [](Canvas& c, float w, float h) { Gauge(c, w, h, Hex(0xff80ff), Hex(0xa020e0)); });
    // Boss bar fills and frame cell.
    const uint32_t boss[3] = {0xff3020, 0xffc020, 0x40ff40};
    for (int i = 0; i < 3; ++i)
        Piece(s, 48 + 16 * i, 48, 2, 9, 4, [&, i](Canvas& c, float w, float h) {
            // Each 2 x 9 boss fill runs from its colour lightened 40% at the top to the plain
            // colour at the bottom, as p.y / h goes from 0 to 1.
            PaintAll(c, [&](Vec p) { return Lerp(Lerp(Hex(boss[i]), Hex(0xffffff), 0.4f), Hex(boss[i]), p.y / h); });
            (void)w;
        });
    Piece(s, 48, 57, 8, 13, 4, [](Canvas& c, float w, float h) {
        // A hollow frame: the inner box leaves 1.5 px walls at the sides and 2 px at the top and
        // bottom.
        Sdf f =
            Subtract(Box({w / 2, h / 2}, {w / 2, h / 2}, 1.5f), Box({w / 2, h / 2}, {w / 2 - 1.5f, h / 2 - 2}, 0.5f));
        Fill(c, f, Bevel(f, Solid(kSteelLight), 1, 0.8f));
    });
    // Freeze bar (its last row stays clear: the lamps start on it).
    Piece(s, 0, 64, 43, 14, 4, [](Canvas& c, float w, float h) { Gauge(c, w, h, Hex(0xe0ffff), Hex(0x30a0e0)); });
    // Lamps and the found mark.
    Piece(s, 2, 78, 7, 11, 4, [](Canvas& c, float w, float h) {
        Sdf l = Box({w / 2, h / 2 + 0.5f}, {3.2f, 4.6f}, 3);
        Fill(c, l, Dome(l, Solid(Hex(0x40282c)), 2.5f, 0.5f));
    });
    Piece(s, 10, 78, 8, 11, 4, [](Canvas& c, float w, float h) {
        Sdf l = Box({w / 2, h / 2 + 0.5f}, {3.6f, 4.6f}, 3);
        // The lit lamp is 1 px wider than the dark one and adds an orange glow behind its dome.
        Glow(c, {w / 2, h / 2}, 5, Hex(0xff8040, 0.8f), 1.5f, Mode::Over);
        Fill(c, l, Dome(l, Solid(Hex(0xff5030)), 2.5f, 1.0f));
    });
    Piece(s, 21, 81, 9, 7, 4, [](Canvas& c, float, float) {
        // A check mark made of two capsules meeting at (3.4, 5.8); the 0.5 px grown copy
        // underneath gives it a dark edge.
        Sdf tick = Union(Capsule({1.2f, 3.6f}, {3.4f, 5.8f}, 1.0f), Capsule({3.4f, 5.8f}, {7.8f, 1.2f}, 1.0f));
        Fill(c, Offset(tick, 0.5f), Hex(0, 0.8f));
        Fill(c, tick, Hex(0x60ff60));
    });
    // Unskinned window frame: sides, corners, edges, interior.
    auto frame = [&](int x, int y, int w, int h, Vec inner0, Vec inner1) {
        // Each cell first gets the translucent interior colour. The band is the cell's rectangle
        // minus the inner rectangle (given in cell coordinates), and it is filled with
        // Mode::Replace so the metal replaces the background instead of blending over it.
        Piece(s, x, y, w, h, 3, [&](Canvas& c, float, float) {
            PaintAll(c, [](Vec) { return Hex(0x0a1838, 0.85f); });
            // Metal band between the outer edge and the inner rectangle.
            Sdf outer = Box({16, 16}, {16, 16});
            (void)outer;
            // An inner rectangle that reaches past the cell leaves that side unbanded. For the
            // top-left corner, inner (8,8)-(40,40) leaves 8 px of metal along the top and left,
            // while the right and bottom stay interior.
            Sdf band = Subtract(Box({float(w) / 2, float(h) / 2}, {float(w) / 2, float(h) / 2}),
                                Box({(inner0.x + inner1.x) / 2, (inner0.y + inner1.y) / 2},
                                    {(inner1.x - inner0.x) / 2, (inner1.y - inner0.y) / 2}));
            Fill(c, band, Bevel(band, Steel({0, 0}, {32, 32}), 2.5f, 0.6f), Mode::Replace);
        });
    };
    // Frame band is 8 pixels wide at the outer edges of the window.
    frame(96, 72, 32, 16, {0, -10}, {24, 30});     // right side: band on the right
    frame(96, 88, 32, 16, {8, -10}, {40, 30});     // left side: band on the left
    frame(0, 96, 32, 32, {8, 8}, {40, 40});        // top-left corner
    frame(48, 96, 32, 32, {-10, 8}, {24, 40});     // top-right
    frame(0, 128, 32, 32, {8, -10}, {40, 24});     // bottom-left
    frame(48, 128, 32, 31, {-10, -10}, {24, 23});  // bottom-right (its last row stays for the timer bar)
    frame(32, 96, 16, 32, {-10, 8}, {30, 40});     // top edge
    frame(32, 128, 16, 32, {-10, -10}, {30, 24});  // bottom edge
    // A plain 32 x 32 interior cell with no band. The grid cell below lightens every column and
    // row whose index is a multiple of 4.
    Piece(s, 128, 158, 32, 32, 1,
          [](Canvas& c, float, float) { PaintAll(c, [](Vec) { return Hex(0x0a1838, 0.85f); }); });
    Piece(s, 96, 104, 16, 16, 1, [](Canvas& c, float, float) {
        PaintAll(c, [](Vec p) {
            return (int(p.x) % 4 == 0 || int(p.y) % 4 == 0) ? Hex(0x14284c, 0.9f) : Hex(0x0c1a36, 0.9f);
        });
    });
    // Scan line pieces.
    for (int k = 0; k < 3; ++k)
        Piece(s, 112, 222 + 6 * k, 32, 6, 2, [k](Canvas& c, float w, float h) {
            PaintAll(c, [&](Vec p) {
                // A Gaussian across the 6 px height peaks at 0.7 on the middle row y = 3. At y =
                // 4.4 it falls to about 0.26. Piece 1 ramps in over its first 10 px, piece 0 ramps
                // out over its last 10 px, and piece 2 is uniform.
                float a = std::exp(-std::pow((p.y - h / 2) / 1.4f, 2.0f)) * 0.7f;
                if (k == 1) a *= Smooth(0, 10, p.x);
                if (k == 0) a *= Smooth(w, w - 10, p.x);
                return WithAlpha(Hex(0x60c0ff), a);
            });
        });
    // Buttons: styles 1, 2, 3 at y 254/269, 5 at (96,120), 6 at (64,57), 7 at (96,150).
    struct Style {
        int x, y;
        uint32_t face;
    };
    // Each style takes 24 x 30: three 8 px parts side by side, with the lit copy 15 px below. The
    // style at (64, 57) puts the unlit button at rows 57..71 and the lit one at 72..86.
    const Style styles[6] = {{0, 254, 0x304868},  {24, 254, 0x285838}, {48, 254, 0x683028},
                             {96, 120, 0x2c4c90}, {64, 57, 0x902c2c},  {96, 150, 0x505868}};
    for (const Style& st : styles)
        for (int lit = 0; lit < 2; ++lit)
            for (int part = 0; part < 3; ++part)
                Piece(s, st.x + 8 * part, st.y + 15 * lit, 8, 15, 4,
                      [&](Canvas& c, float, float) { ButtonPiece(c, part, Hex(st.face), lit); });
    // Star icons: bronze, silver, gold.
    const uint32_t metals[3] = {0xd08a40, 0xdce4f0, 0xffd030};
    for (int i = 0; i < 3; ++i)
        Piece(s, 16 * i, 160, 16, 15, 4, [&, i](Canvas& c, float, float) {
            std::vector<Vec> pts;
            for (int k = 0; k < 10; ++k) {
                // Ten points alternate between radius 7.2 and 3.0, starting straight up (-90
                // degrees) and stepping 36 degrees, which gives a five-pointed star centred at (8,
                // 8).
                float a = (-90 + k * 36.0f) * kPi / 180, r = (k & 1) ? 3.0f : 7.2f;
                pts.push_back({8 + std::cos(a) * r, 8 + std::sin(a) * r});
            }
            Sdf st = Polygon(pts);
            Fill(c, Offset(st, 0.6f), Hex(0, 0.8f));
            Fill(c, st, Bevel(st, Solid(Hex(metals[i])), 1.5f, 1.0f));
        });
    // Tooltip strip.
    for (int k = 0; k < 3; ++k)
        Piece(s, 8 * k, 175, 8, 11, 4, [k](Canvas& c, float, float) {
            // The same cap-overhang trick as ButtonPiece, at 11 px high with radius 3.
            Sdf b =
                Box({k == 0 ? 8.5f : (k == 2 ? -0.5f : 4.0f), 5.5f}, {k == 1 ? 5.0f : 8.0f, 5.0f}, k == 1 ? 0 : 3.0f);
            Fill(c, b, Hex(0x102040, 0.9f));
            Stroke(c, b, 1, Hex(0x60a0ff, 0.9f));
        });
    // Storm speed meter: base and seven coloured rows.
    Piece(s, 48, 176, 16, 6, 4, [](Canvas& c, float w, float h) { Gauge(c, w, h, Hex(0xa0a8b8), Hex(0x505868)); });
    // Row k is a 1 px strip at y 174 - 2k. Green k = 0 sits at y 174 and red k = 6 at 162, above
    // the base gauge at 176..181.
    const uint32_t rows[7] = {0x20ff40, 0x80ff20, 0xd0ff20, 0xffe020, 0xffa020, 0xff6020, 0xff2020};
    for (int k = 0; k < 7; ++k)
        Piece(s, 48, 174 - 2 * k, 16, 1, 1,
              [&, k](Canvas& c, float, float) { PaintAll(c, [&](Vec) { return Hex(rows[k]); }); });
    // Power-timer icons and the timer bar.
    auto tiny = [&](int x, int y, int w, int h, Sym sym, uint32_t col, const char* text = "") {
        Piece(s, x, y, w, h, 4, [=](Canvas& c, float cw, float ch) {
            // A non-empty text replaces the symbol, so sym is not drawn for the x2 and x5 icons.
            // The text is fitted to the cell's width.
            if (text[0]) {
                Sdf t = TextShapeFit(Face::SansBold, text, 7, {cw / 2, ch - 0.3f}, cw, Align::Centre);
                Fill(c, t, Hex(col));
            } else {
                // The symbol is sized 1.1 times the cell's longer side, so the 5 x 8 Drunk cell
                // gets 8.8.
                DrawSymbol(c, sym, {cw / 2, ch / 2}, std::max(cw, ch) * 1.1f, "", Hex(col));
            }
        });
    };
    tiny(32, 182, 5, 8, Sym::Drunk, 0x80ff40);
    tiny(48, 182, 6, 5, Sym::X2, 0x80ff60, "2");
    tiny(64, 182, 6, 5, Sym::X5, 0x60ffff, "5");
    tiny(80, 182, 6, 6, Sym::Shield, 0x60a0ff);
    tiny(96, 182, 5, 5, Sym::Scoop, 0xff60ff);
    tiny(112, 182, 6, 5, Sym::Mirror, 0xc0a0ff);
    // The timer bar is 2 x 23, red at the top shading to yellow at the bottom. It occupies x
    // 64..65, y 159..181, just above the icons at y 182.
    Piece(s, 64, 159, 2, 23, 1, [](Canvas& c, float, float h) {
        PaintAll(c, [&](Vec p) { return Lerp(Hex(0xff4020), Hex(0xffe040), p.y / h); });
    });
    // Medal icons, the busy icon and the heading ornaments.
    Piece(s, 80, 254, 19, 20, 4, [](Canvas& c, float, float) {
        DrawSymbol(c, Sym::Medal, {9.5f, 10}, 17, "", Hex(0xd8a050));
    });
    Piece(s, 112, 254, 19, 20, 4, [](Canvas& c, float, float) {
        DrawSymbol(c, Sym::Medal, {9.5f, 10}, 18, "", Hex(0xffe060));
    });
    Piece(s, 96, 284, 28, 28, 4, [](Canvas& c, float, float) {
        // Eight dots every 45 degrees on a radius of 9 px. Radius and alpha grow with i, from 1.2
        // and 0.3 at i = 0 to 2.95 and 0.93 at i = 7.
        for (int i = 0; i < 8; ++i) {
            float a = i * 45 * kPi / 180;
            Vec p = {14 + std::cos(a) * 9, 14 + std::sin(a) * 9};
            Fill(c, Circle(p, 1.2f + i * 0.25f), WithAlpha(Hex(0x80d0ff), 0.3f + i * 0.09f));
        }
    });
    for (int side = 0; side < 2; ++side)
        Piece(s, 48 * side, 286, 48, 44, 4, [side](Canvas& c, float w, float h) {
            // A wing of light feathers pointing outwards from the heading.
            std::vector<Sdf> f;
            for (int i = 0; i < 5; ++i) {
                // Side 0 roots its feathers near the right edge (x 44) and points them left; side
                // 1 is the mirror image. Tips step 6 px inward and 8 px down, from y 6 to 38 in a
                // 44 px cell.
                Vec root = {side ? 4.0f : w - 4, h / 2 + (i - 2) * 3.0f};
                Vec tip = {side ? w - 3 - i * 6.0f : 3 + i * 6.0f, h / 2 - 16 + i * 8.0f};
                f.push_back(Cone(root, tip, 3.4f - i * 0.3f, 0.8f));
            }
            Sdf wing = Union(f);
            Fill(c, Offset(wing, 0.8f), Hex(0, 0.8f));
            Fill(c, wing,
                 Bevel(wing, LinearGrad({0, 0}, {0, h}, {{0, Hex(0xffe0a0)}, {1, Hex(0xc05020)}}), 1.5f, 0.9f));
        });
    return s;
}

// ---- window skin ---------------------------------------------------------------

Canvas PaintSkin()
{
    // Interior rectangle: X 173..677 and Y 82..580. The rails are laid out around it.
    Canvas c(696, 598, 2);
    const float X = 173, Y = 82, W = 504, H = 498;
    // Interior: deep translucent glass with a faint grid.
    PaintRect(
        c, int(X), int(Y), int(X + W), int(Y + H),
        [&](Vec p) {
            float g = (std::fmod(p.x - X, 24.0f) < 1 || std::fmod(p.y - Y, 24.0f) < 1) ? 0.05f : 0;
            float t = (p.y - Y) / H;
            return Rgb(0.03f + g, 0.07f + g * 1.5f + 0.04f * (1 - t), 0.17f + g * 2 + 0.08f * (1 - t), 0.88f);
        },
        Mode::Replace);
    // Every rail gets a 1 px black rim from its grown shape, then bevelled steel whose gradient
    // runs from a to b.
    auto rail = [&](Sdf shape, Vec a, Vec b) {
        Fill(c, Offset(shape, 1), Hex(0, 0.7f));
        Fill(c, shape, Bevel(shape, Steel(a, b), 3, 0.7f, 0.5f));
    };
    // Right edge (15 wide) and bottom edge (14 high), uniform along their length.
    rail(Box({X + W + 6.5f, Y + H / 2}, {6.5f, H / 2 + 2}, 0), {X + W, 0}, {X + W + 14, 0});
    Fill(c, Box({X + W + 3, Y + H / 2}, {0.8f, H / 2 - 2}), WithAlpha(kTrim, 0.9f));
    rail(Box({X + W / 2, Y + H + 6}, {W / 2 + 2, 6}, 0), {0, Y + H}, {0, Y + H + 14});
    Fill(c, Box({X + W / 2, Y + H + 2.5f}, {W / 2 - 2, 0.8f}), WithAlpha(kTrim, 0.9f));
    // Inner left edge (15 wide) and the outer left rail (18 wide).
    rail(Box({X - 7.5f, Y + 71 + 212}, {6.5f, 230}, 0), {X - 15, 0}, {X, 0});
    Fill(c, Box({X - 3, Y + 71 + 212}, {0.8f, 228}), WithAlpha(kTrim, 0.9f));
    // Inner left rail spans y 135..595; outer left rail spans y 139..539.
    rail(Box({X - 26, Y + 71 + 186}, {8, 200}, 3), {X - 35, 0}, {X - 17, 0});
    for (int i = 0; i < 3; ++i) Fill(c, Box({X - 26, Y + 71 + 186}, {1.2f, 190}), Hex(0x10141c, 0.5f));
    // Lower-left piece and corner.
    Sdf lowLeft = Box({X - 26, 550}, {8, 24}, 4);
    rail(lowLeft, {X - 35, 0}, {X - 17, 0});
    Fill(c, Circle({X - 26, 560}, 3), Hex(0xff3020));
    Glow(c, {X - 26, 560}, 8, Hex(0xff4020, 0.5f), 2);
    // The lower-left and right-hand corner blocks pass a diagonal a to b, so their steel shades
    // corner to corner.
    Sdf bl = Box({164, 587}, {9, 10}, 4);
    rail(bl, {154, 576}, {174, 598});
    // Corners on the right.
    Sdf br = Box({685.5f, 587.5f}, {9.5f, 9.5f}, 5);
    rail(br, {675, 577}, {696, 598});
    Fill(c, Circle({685.5f, 587.5f}, 2.5f), Hex(0x40ff60));
    Sdf tr = Box({684.5f, 73.5f}, {8.5f, 8.5f}, 4);
    rail(tr, {675, 64}, {694, 83});
    Fill(c, Circle({684.5f, 73.5f}, 2.2f), Hex(0x40c0ff));
    // Top strips: a trim line and a broader band above it.
    rail(Box({249 + 212, 74.5f}, {214, 5.5f}, 0), {0, 68}, {0, 81});
    Fill(c, Box({249 + 212, 77}, {212, 0.8f}), WithAlpha(kTrim, 0.9f));
    rail(Box({249 + 208.5f, 55.5f}, {210, 9.5f}, 0), {0, 45}, {0, 66});
    // Forty dark slots 10.5 px apart, from x 254 to 663.5, inside the band spanning 247.5..667.5.
    for (int i = 0; i < 40; ++i) Fill(c, Box({254.0f + i * 10.5f, 55.5f}, {1.2f, 5}), Hex(0x10141c, 0.55f));
    // Bracket between the header and the left rails.
    Sdf bracket = Polygon({{131, 82}, {173, 82}, {173, 153}, {158, 153}, {131, 120}});
    rail(bracket, {131, 82}, {173, 153});
    // Horizontal bar leading left (stretched along x by the game).
    rail(Box({41.5f, 23.5f}, {42, 11}, 0), {0, 8}, {0, 39});
    Fill(c, Box({41.5f, 23.5f}, {42, 1.2f}), WithAlpha(kTrim, 0.95f));
    // Header tab with the bird emblem and lamps.
    Sdf header = Polygon({{84, 10}, {236, 4}, {247, 40}, {247, 80}, {100, 80}, {84, 40}});
    Fill(c, Offset(header, 1.5f), Hex(0, 0.8f));
    Fill(c, header, Bevel(header, Steel({84, 0}, {247, 81}), 5, 0.8f, 0.5f));
    // A dark plate behind the lettering; the text is fitted to 96 px at (166, 52).
    Sdf plate = Box({166, 44}, {54, 22}, 6);
    Fill(c, plate, Bevel(plate, LinearGrad({0, 22}, {0, 66}, {{0, Hex(0x1c3468)}, {1, Hex(0x08102a)}}), 2, 0.6f));
    Sdf word = TextShapeFit(Face::SerifBold, "VALKOREN", 22, {166, 52}, 96, Align::Centre, 1);
    Fill(c, word, Bevel(word, LinearGrad({0, 36}, {0, 54}, {{0, Hex(0xffffff)}, {1, Hex(0xa0b0d0)}}), 1, 0.9f));
    for (int i = 0; i < 3; ++i) {
        // Three red lamps at x 106, 116 and 126 on y 72, each a glow under a small bright dot.
        Vec l = {106.0f + i * 10, 72};
        Glow(c, l, 5, Hex(0xff3020, 0.7f), 2);
        Fill(c, Circle(l, 1.8f), Hex(0xffa080));
    }
    return c;
}

// ---- shop panel --------------------------------------------------------------------

Canvas PaintShop()
{
    Canvas c(800, 564, 2);
    // Panel body with cut corners; outside it stays clear.
    Sdf body = Polygon({{22, 4}, {778, 4}, {796, 22}, {796, 500}, {778, 518}, {22, 518}, {4, 500}, {4, 22}});
    Fill(c, Offset(body, 2), Hex(0, 0.8f));
    Fill(c, body,
         Bevel(
             body,
             [](Vec p, float) {
                 // Noise sampled at x / 40 and y / 6 changes much faster down than across, giving
                 // horizontal streaks. It scales a top-to-bottom darkening by 0.85 + 0.3 n.
                 float n = Fbm(p.x / 40, p.y / 6, 4321, 3);
                 Col base = Lerp(Hex(0x343c4e), Hex(0x1c2230), p.y / 520);
                 return Shade(base, 0.85f + 0.3f * n);
             },
             8, 0.5f, 0.5f));
    auto screen = [&](float x0, float y0, float x1, float y1, Col tint) {
        // Bezel 6 px larger than the glass on each side. The glass tint is darkened 45% at the top
        // and 80% at the bottom, and a 5% white triangle covering 60% of the width and half the
        // height adds glare at the top-left.
        Sdf bezel = Box({(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2 + 6, (y1 - y0) / 2 + 6}, 6);
        Fill(c, bezel, Bevel(bezel, Steel({x0, y0}, {x1, y1}), 4, 0.7f));
        Sdf glass = Box({(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}, 3);
        Fill(c, glass,
             LinearGrad({0, y0}, {0, y1}, {{0, Lerp(tint, Hex(0x000000), 0.45f)}, {1, Lerp(tint, Hex(0), 0.8f)}}));
        Fill(c, Intersect(glass, Polygon({{x0, y0}, {x0 + (x1 - x0) * 0.6f, y0}, {x0, y0 + (y1 - y0) * 0.5f}})),
             Hex(0xffffff, 0.05f));
    };
    screen(75, 33, 339, 231, Hex(0x101830));    // item picture
    screen(100, 272, 442, 466, Hex(0x183060));  // description
    screen(108, 472, 470, 512, Hex(0x102040));  // status lines
    screen(456, 96, 716, 506, Hex(0x1a2a50));   // the list
    screen(532, 40, 672, 66, Hex(0x402010));    // credits
    // Trader's sign between the picture and the list.
    Sdf sign = Box({398, 180}, {40, 60}, 8);
    Fill(c, sign, Bevel(sign, LinearGrad({0, 120}, {0, 240}, {{0, Hex(0x7a2418)}, {1, Hex(0x3a0c08)}}), 4, 0.8f));
    DrawSymbol(c, Sym::Points, {398, 168}, 60, "$", Hex(0xffe080));
    Sdf shopWord = TextShapeFit(Face::SansBold, "SHOP", 20, {398, 228}, 60, Align::Centre, 2);
    Fill(c, shopWord, Bevel(shopWord, Solid(Hex(0xffd060)), 1, 0.9f));
    Sdf title = TextShapeFit(Face::SerifBold, "VALKOREN SUPPLY", 18, {580, 86}, 170, Align::Centre, 2);
    Fill(c, Offset(title, 1), Hex(0, 0.8f));
    Fill(c, title, Bevel(title, LinearGrad({0, 70}, {0, 88}, {{0, Hex(0xffffff)}, {1, Hex(0xa8b4cc)}}), 1.2f, 0.9f));
    // Lamps at the sparkle points.
    const Vec red[4] = {{378, 262}, {349, 118}, {481, 108}, {674, 86}};
    const Vec green[4] = {{399, 262}, {349, 137}, {504, 108}, {697, 86}};
    for (int i = 0; i < 4; ++i) {
        for (int g = 0; g < 2; ++g) {
            Vec p = g ? green[i] : red[i];
            Sdf lamp = Circle(p, 4.5f);
            // A steel ring 1.5 px wider than the lamp goes down first, and the coloured dome
            // covers all but its rim.
            Fill(c, Offset(lamp, 1.5f), Bevel(Offset(lamp, 1.5f), Solid(kSteelLight), 1.5f, 0.7f));
            Fill(c, lamp, Dome(lamp, Solid(g ? Hex(0x20a030) : Hex(0xb02020)), 4, 1.0f));
        }
    }
    // Rivets round the edge.
    for (int i = 0; i < 24; ++i) {
        for (float y : {12.0f, 510.0f}) {
            // 24 rivets at x 40, 71, ..., 753 along both y 12 and y 510.
            Vec p = {40.0f + i * 31, y};
            Fill(c, Circle(p, 2.2f), Dome(Circle(p, 2.2f), Solid(Hex(0x9098a8)), 2, 0.9f));
        }
    }
    // Save-prompt strip (0, 523) 800 x 22.
    Sdf strip = Box({400, 534}, {396, 10.5f}, 5);
    Fill(c, strip, Bevel(strip, LinearGrad({0, 523}, {0, 545}, {{0, Hex(0x283044)}, {1, Hex(0x10141e)}}), 3, 0.6f));
    Fill(c, Box({400, 534}, {390, 6}, 3), Hex(0x040810, 0.8f));
    // Light pieces: 15 levels of 16 x 18 at (117 + 16 level, 546).
    for (int lv = 0; lv < 15; ++lv) {
        Vec o = {117.0f + 16 * lv, 546};
        float t = lv / 14.0f;
        // Level 0 is an unlit dark segment with no glow. Levels 1..14 take t = lv / 14 along
        // green, yellow at 0.6, then red; level 7 gives t = 0.5, just before the yellow stop.
        Col on = lv == 0 ? Hex(0x202820) : GradAt({{0, Hex(0x20ff40)}, {0.6f, Hex(0xffe020)}, {1, Hex(0xff3020)}}, t);
        Sdf seg = Box(o + Vec{8, 9}, {6, 7.5f}, 2);
        Fill(c, seg, Hex(0x080a0e));
        Sdf led = Box(o + Vec{8, 9}, {4.5f, 6}, 1.5f);
        if (lv > 0) Glow(c, o + Vec{8, 9}, 8, WithAlpha(on, 0.6f), 2);
        Fill(c, led, Dome(led, Solid(on), 2, 0.8f));
    }
    return c;
}

// ---- storm meter ---------------------------------------------------------------------

Canvas PaintMeteorMeter()
{
    Canvas c(64, 640, 2);
    // The tube spans x 18..46 and y 8..592. Its 6 px grown copy is drawn first as the steel
    // casing.
    Sdf tube = Box({32, 300}, {14, 292}, 10);
    Fill(c, Offset(tube, 6), Bevel(Offset(tube, 6), Steel({0, 0}, {64, 0}), 4, 0.7f));
    Fill(c, tube, LinearGrad({0, 8}, {0, 592}, {{0, Hex(0x401010)}, {0.5f, Hex(0x403010)}, {1, Hex(0x104020)}}));
    for (int i = 0; i <= 20; ++i) {
        // 21 ticks every 28.8 px from y 12 to 588. Every fifth tick (i = 0, 5, 10, 15, 20) has
        // half-length 12 instead of 7 and is more opaque.
        float y = 12 + i * 28.8f;
        float len = i % 5 == 0 ? 12 : 7;
        Fill(c, Box({32, y}, {len, 0.8f}), Hex(0xd0e0ff, i % 5 == 0 ? 0.9f : 0.55f));
    }
    DrawSymbol(c, Sym::Meteor, {32, 22}, 18, "", Hex(0xffc080));
    // Markers: pointing left (a right panel's) and right (a left panel's).
    for (int k = 0; k < 2; ++k) {
        // Each marker is 16 px high around its y, so they fill rows 601..617 and 620..636 below
        // the tube.
        float y = k ? 628 : 609;
        Sdf arrow = k ? Polygon({{47, y}, {33, y - 8}, {1, y - 8}, {1, y + 8}, {33, y + 8}})
                      : Polygon({{1, y}, {15, y - 8}, {47, y - 8}, {47, y + 8}, {15, y + 8}});
        Fill(c, Offset(arrow, 0.8f), Hex(0, 0.8f));
        Fill(c, arrow,
             Bevel(arrow, LinearGrad({0, y - 8}, {0, y + 8}, {{0, Hex(0xfff080)}, {1, Hex(0xe07010)}}), 2.5f, 0.9f));
    }
    return c;
}

// ---- secret viewer frame ---------------------------------------------------------------

Canvas PaintSecretScreen()
{
    Canvas c(578, 433, 2);
    Sdf outer = Polygon(
        {{30, 96}, {200, 96}, {230, 60}, {548, 60}, {570, 84}, {570, 410}, {548, 430}, {30, 430}, {8, 410}, {8, 118}});
    Sdf window = Box({45 + 244, 147 + 118}, {244, 118}, 2);
    // The window box spans x 45..533 and y 147..383. Subtracting it from the outline leaves a
    // frame with a clear hole.
    Sdf frame = Subtract(outer, window);
    Fill(c, Offset(frame, 2), Hex(0, 0.8f));
    Fill(c, frame,
         Bevel(
             frame,
             [](Vec p, float) {
                 // Same streaked noise idea as the shop body, with its own seed and scale.
                 float n = Fbm(p.x / 30, p.y / 5, 999, 3);
                 return Shade(Lerp(Hex(0x3a4256), Hex(0x1a1e2a), p.y / 433), 0.85f + 0.3f * n);
             },
             7, 0.6f, 0.5f));
    // The trim line runs 4 px outside the window's edge, on the frame metal.
    Stroke(c, Offset(window, 4), 2, WithAlpha(kTrim, 0.9f));
    // Label plate in the raised top.
    Sdf plate = Box({389, 96}, {150, 22}, 6);
    Fill(c, plate, Bevel(plate, LinearGrad({0, 74}, {0, 118}, {{0, Hex(0x5a1010)}, {1, Hex(0x280404)}}), 3, 0.7f));
    Sdf word = TextShapeFit(Face::SansBold, "GAME SECRET", 26, {389, 106}, 250, Align::Centre, 3);
    Fill(c, Offset(word, 1), Hex(0, 0.8f));
    Fill(c, word, Bevel(word, LinearGrad({0, 84}, {0, 108}, {{0, Hex(0xffffff)}, {1, Hex(0xffb070)}}), 1.2f, 0.9f));
    Sdf sub = TextShapeFit(Face::Sans, "CLASSIFIED TRANSMISSION", 11, {120, 126}, 170, Align::Centre, 1);
    Fill(c, sub, Hex(0x80c0ff, 0.9f));
    // The found mark sits at (502, 356): a socket for it.
    Sdf socket = Box({510, 365}, {14, 14}, 4);
    Fill(c, socket, Bevel(socket, Solid(Hex(0x0a0e16)), 2, 0.3f));
    for (int i = 0; i < 4; ++i) {
        // Four lamps 16 px apart from x 60, alternating red and green, starting with red.
        Vec l = {60.0f + i * 16, 405};
        Glow(c, l, 6, (i % 2 ? Hex(0x40ff60, 0.6f) : Hex(0xff4020, 0.6f)), 2);
        Fill(c, Circle(l, 2.4f), i % 2 ? Hex(0x80ff90) : Hex(0xff8060));
    }
    return c;
}

}  // namespace

Canvas PaintWindowIcon()
{
    // Unlike the other pictures this one resolves its own canvas before returning. It sits outside
    // the anonymous namespace, so other files can call it.
    Canvas c(64, 64, 4);
    // The radial gradient centred up-left at (22, 18) lights the badge's upper-left, and a gold
    // ring sits 1.5 px inside the edge.
    Sdf badge = Circle({32, 32}, 30);
    Fill(c, badge,
         Dome(badge, RadialGrad({22, 18}, 50, {{0, Hex(0xff6040)}, {0.6f, Hex(0xa01010)}, {1, Hex(0x400404)}}), 12,
              0.8f));
    Stroke(c, Circle({32, 32}, 28.5f), 2, Hex(0xffd070, 0.9f));
    DrawIconFighter(c);
    return c.Resolve();
}

void AddInterfaceJobs(std::vector<Job>& jobs)
{
    // Pairs each painter with its output name; the window icon is not registered here.
    jobs.push_back(One("div.tga", PaintDiv));
    jobs.push_back(One("butikk3.png", PaintShop));
    jobs.push_back(One("meteormeter2.tga", PaintMeteorMeter));
    jobs.push_back(One("newscreen.png", PaintSkin));
    jobs.push_back(One("secretscreen_new.tga", PaintSecretScreen));
}

}  // namespace databuilder
