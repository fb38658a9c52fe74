// Falling pickups, gems, rank markers, storm coins, medals, memory cards and
// rank insignia. Animated sheets turn a highlight or a spin through their
// frames so that a looping pickup sparkles as it falls.
#include <cstdio>

#include "art/catalogue.h"
#include "art/icons.h"

namespace databuilder {

using namespace art;

namespace {

// Paints the pickup sprite sheets: animated bonuses, gems, rank markers and storm coins, plus
// medals, memory cards and rank insignia. Each painter creates one canvas and places frames on a
// fixed grid, deriving every centre from row and column index, so cell size times count gives the
// canvas size (37 rows of 20 px make the bonus sheet 740 high). In the animated sheets a frame
// index f becomes a phase f / N in [0, 1), which the painter or the shared Draw helpers turn into
// a sparkle, sheen, pulse or spin. kBonusRows drives PaintBonusRow row by row, CardSym picks each
// memory card's symbol, text and colour, and Insignia draws one plate per level for PaintRanks.
// AddPickupJobs registers all nine sheets.
struct BonusRow {
    Sym sym;
    uint32_t colour;
    const char* text;
};

// Rows of bonuses.tga from the top, 20 pixels apart.
const BonusRow kBonusRows[37] = {
    {Sym::Meteor, 0xc06020, ""},     {Sym::Random, 0x8040ff, ""},     {Sym::Shield, 0x2090ff, ""},
    {Sym::Letter, 0xd02020, "E"},    {Sym::Letter, 0xd02020, "X"},    {Sym::Letter, 0xd02020, "T"},
    {Sym::Letter, 0xd02020, "R"},    {Sym::Letter, 0xd02020, "A"},    {Sym::X2, 0x20a040, ""},
    {Sym::X5, 0x10a0a0, ""},         {Sym::Life, 0x20b040, ""},       {Sym::MoneyDoubler, 0xd0a010, ""},
    {Sym::Warp, 0x6040e0, ""},       {Sym::AutoFire, 0xe06010, ""},   {Sym::ExtraBullet, 0xe0a010, ""},
    {Sym::Speed, 0x20a0e0, ""},      {Sym::DoubleShot, 0x2080e0, ""}, {Sym::SingleShot, 0x808890, ""},
    {Sym::TripleShot, 0xe07010, ""}, {Sym::Scoop, 0xa030c0, ""},      {Sym::QuadShot, 0x20b050, ""},
    {Sym::GemBomb, 0x3060d0, ""},    {Sym::MoneyBomb, 0xc09010, ""},  {Sym::Memory, 0x2070c0, ""},
    {Sym::ExtraTime, 0x20a0a0, ""},  {Sym::Armour, 0x707c90, ""},     {Sym::Sucker, 0xc03070, "A"},
    {Sym::Sucker, 0xc03070, "B"},    {Sym::Sucker, 0xc03070, "C"},    {Sym::Nothing, 0, "50"},
    {Sym::Nothing, 0, "10"},         {Sym::Nothing, 0, "100"},        {Sym::Nothing, 0, "200"},
    {Sym::Mirror, 0x9060e0, ""},     {Sym::Freeze, 0x40c0f0, ""},     {Sym::Drunk, 0x60b020, ""},
    {Sym::BulletSpeed, 0xe04040, ""}};

void PaintBonusRow(Canvas& c, int row)
{
    // row must be 0..36. Row r fills y 20r..20r+20 with ten 20 x 20 frames side by side.
    const BonusRow& b = kBonusRows[row];
    for (int f = 0; f < 10; ++f) {
        Vec ctr = {20.0f * f + 10, 20.0f * row + 10};
        float phase = f / 10.0f;
        // Rows 29..32 are exactly the four Sym::Nothing entries. They become spinning coins with
        // their number struck on, using the phase as the spin, and skip the orb and sparkle.
        if (row >= 29 && row <= 32) {
            // Coins spin.
            Col metal = row == 29   ? Hex(0xc8d0dc)
                        : row == 30 ? Hex(0xd08a40)
                        : row == 31 ? Hex(0xffc830)
                                    : Hex(0x90e0ff);
            DrawCoin(c, ctr, 8.6f, 8.6f, metal, phase, b.text);
            continue;
        }
        // The pulse is 1 at f = 0 and 0 at f = 5, and frame 10 would equal frame 0, so the loop
        // has no jump.
        float pulse = 0.5f + 0.5f * std::cos(phase * 2 * kPi);
        DrawOrb(c, ctr, 8.8f, Hex(b.colour), pulse);
        if (b.sym != Sym::Nothing) DrawSymbol(c, b.sym, {ctr.x, ctr.y + 0.3f}, 11.5f, b.text);
        // A sparkle runs round the rim.
        float a = phase * 2 * kPi - 2.2f;
        Vec s = ctr + Vec{std::cos(a) * 7.5f, std::sin(a) * 7.5f};
        // Two added streaks at 0 and 90 degrees form a cross-shaped glint.
        Streak(c, s, 3.2f, 0.45f, 0, Hex(0xffffff, 0.85f), Mode::Add);
        Streak(c, s, 3.2f, 0.45f, 90, Hex(0xffffff, 0.85f), Mode::Add);
    }
}

Canvas PaintBonuses()
{
    Canvas c(200, 740, 4);
    for (int r = 0; r < 37; ++r) PaintBonusRow(c, r);
    return c;
}

Canvas PaintDiamant()
{
    // Four gem colours in 16 px columns, and eleven frames 13 px apart, giving a height of 143.
    // The phase uses f / 11.
    Canvas c(64, 143, 4);
    for (int col = 0; col < 4; ++col)
        for (int f = 0; f < 11; ++f)
            DrawGem(c, {16.0f * col + 8, 13.0f * f + 6.5f}, 14, 11.6f, GemColour(col), f / 11.0f);
    return c;
}

Canvas PaintDiamantBig()
{
    Canvas c(240, 561, 3);
    // Column col draws GemColour(kinds[col]), so the big sheet orders colours 0, 2, 1. The sheet
    // is 3 x 80 = 240 wide and 11 x 51 = 561 high.
    const int kinds[3] = {0, 2, 1};
    for (int col = 0; col < 3; ++col)
        for (int f = 0; f < 11; ++f) {
            Vec ctr = {80.0f * col + 40, 51.0f * f + 25.5f};
            DrawGem(c, ctr, 62, 46, GemColour(kinds[col]), f / 11.0f);
        }
    return c;
}

// Rank markers 1..6 (rows y 100 .. 0) and the demotion marker (y 120).
Canvas PaintMarks()
{
    Canvas c(200, 140, 4);
    const uint32_t colours[6] = {0xb07030, 0xb8c0c8, 0xf0c020, 0x30c060, 0x3080f0, 0xe03030};
    for (int m = 0; m < 7; ++m) {
        // Markers 1..6 go upward: m = 0 at y 100 and m = 5 at y 0. The demotion marker m = 6 sits
        // at y 120, below them, making 140 rows in all.
        int y = m < 6 ? 100 - 20 * m : 120;
        for (int f = 0; f < 10; ++f) {
            Vec ctr = {20.0f * f + 10, float(y) + 10};
            float phase = f / 10.0f;
            Col col = m < 6 ? Hex(colours[m]) : Hex(0x401018);
            // A shield-shaped badge with the marker's chevrons and number.
            Sdf badge = Polygon({{ctr.x - 8, ctr.y - 8},
                                 {ctr.x + 8, ctr.y - 8},
                                 {ctr.x + 8, ctr.y + 2},
                                 {ctr.x, ctr.y + 9},
                                 {ctr.x - 8, ctr.y + 2}});
            Fill(c, Offset(badge, 0.8f), Hex(0, 0.8f));
            Fill(c, badge,
                 Bevel(badge,
                       LinearGrad({ctr.x, ctr.y - 8}, {ctr.x, ctr.y + 9},
                                  {{0, Lerp(col, Hex(0xffffff), 0.3f)}, {1, Lerp(col, Hex(0), 0.4f)}}),
                       2.2f, 0.8f));
            if (m < 6) {
                char num[4];
                // The buffer holds the one-digit numbers 1..6 with room to spare.
                std::snprintf(num, sizeof num, "%d", m + 1);
                DrawSymbol(c, Sym::Points, {ctr.x, ctr.y - 0.5f}, 11, num);
            } else {
                // Demotion: a chevron pointing down, in red.
                Sdf chev = Polygon({{ctr.x - 5.5f, ctr.y - 4},
                                    {ctr.x, ctr.y + 1},
                                    {ctr.x + 5.5f, ctr.y - 4},
                                    {ctr.x + 5.5f, ctr.y - 1},
                                    {ctr.x, ctr.y + 4.5f},
                                    {ctr.x - 5.5f, ctr.y - 1}});
                Fill(c, chev, Bevel(chev, Solid(Hex(0xff3030)), 1, 0.6f));
            }
            // A slanted sheen clipped to the badge sweeps from x - 9 to about x + 7 across the
            // frames. Its alpha 0.45 sin(phase pi) is 0 at f = 0 and peaks at f = 5, so the loop
            // restarts unseen.
            float sx = ctr.x - 9 + 18 * phase;
            Fill(c, Intersect(badge, Capsule({sx - 2, ctr.y + 9}, {sx + 3, ctr.y - 9}, 1.2f)),
                 Hex(0xffffff, 0.45f * std::sin(phase * kPi)));
        }
    }
    return c;
}

// Storm coins: six kinds, ten sparkle rows. The first three pay 50, 100 and
// 250 credits and are struck in warm gold; the last three pay 1,000, 5,000
// and 10,000 points, in cool colours and with a K, so the two sorts are told
// apart at a glance.
Canvas PaintMeteorBonuses()
{
    // Six 64 px columns and ten 37 px rows give 384 x 370. Every coin is drawn at phase 0, so only
    // the sparkle moves between rows.
    Canvas c(384, 370, 3);
    const uint32_t metals[6] = {0xc88a3c, 0xe0aa40, 0xffd040, 0x90e0ff, 0x60ff90, 0xff70c0};
    const char* texts[6] = {"50", "100", "250", "1K", "5K", "10K"};
    for (int row = 0; row < 10; ++row) {
        for (int i = 0; i < 6; ++i) {
            Vec ctr = {64.0f * i + 32, 37.0f * row + 18.5f};
            DrawCoin(c, ctr, 27, 15.5f, Hex(metals[i]), 0, texts[i]);
            // The sparkle travels over the coin from row to row.
            float t = row / 10.0f;
            // With t = row / 10 the sparkle moves from x - 20 to x + 16 and arcs from y - 10 down
            // to y + 2 at t = 0.5. Its streak length follows k, from 3.8 at t = 0 to 11 at t =
            // 0.5.
            Vec s = {ctr.x - 20 + 40 * t, ctr.y - 10 + 12 * std::sin(t * kPi)};
            float k = std::sin(t * kPi) * 0.8f + 0.2f;
            Streak(c, s, 9 * k + 2, 0.8f, 0, Hex(0xffffff, 0.9f), Mode::Add);
            Streak(c, s, 7 * k + 2, 0.8f, 90, Hex(0xffffff, 0.9f), Mode::Add);
            Glow(c, s, 4, Hex(0xffffff, 0.6f), 2, Mode::Add);
        }
    }
    return c;
}

// Seven medals (shields) of 64 x 70; the lower row is the second shield stage.
Canvas PaintMedals()
{
    // Seven 64 px columns and two 70 px rows. Stage 1 swaps the silver trim for gold and paints a
    // glow behind the shield before anything else.
    Canvas c(448, 140, 3);
    const uint32_t field[7] = {0x2050c0, 0xc02030, 0x208040, 0x7030a0, 0xc07010, 0x108090, 0x404858};
    const Sym emblem[7] = {Sym::Shield, Sym::Life, Sym::Speed, Sym::Freeze, Sym::FireBalls, Sym::Warp, Sym::Medal};
    for (int stage = 0; stage < 2; ++stage) {
        for (int k = 0; k < 7; ++k) {
            Vec o = {64.0f * k, 70.0f * stage};
            Vec ctr = o + Vec{32, 34};
            Sdf shield = Polygon(
                {o + Vec{8, 8}, o + Vec{32, 4}, o + Vec{56, 8}, o + Vec{54, 38}, o + Vec{32, 64}, o + Vec{10, 38}});
            Col trim = stage ? Hex(0xffd040) : Hex(0xc0c8d4);
            if (stage) GlowShape(c, shield, 5, Hex(0xffc040, 0.6f), 1.6f, Mode::Over);
            Fill(c, Offset(shield, 1.2f), Hex(0, 0.8f));
            Fill(c, shield, Bevel(shield, Solid(trim), 3, 0.9f, 0.5f));
            // Shrinking the shield by 4.5 px leaves the trim as a border ring around the coloured
            // field.
            Sdf inner = Offset(shield, -4.5f);
            Fill(c, inner,
                 Bevel(inner,
                       LinearGrad(
                           o + Vec{0, 8}, o + Vec{0, 60},
                           {{0, Lerp(Hex(field[k]), Hex(0xffffff), 0.25f)}, {1, Lerp(Hex(field[k]), Hex(0), 0.4f)}}),
                       2, 0.5f));
            DrawSymbol(c, emblem[k], ctr + Vec{0, -2}, 30, "", stage ? Hex(0xfff0b0) : Hex(0xffffff));
        }
    }
    return c;
}

Sym CardSym(int k, std::string& text, Col& col)
{
    // Resets text and the colour first, so each exit either keeps the default blue or overrides
    // it.
    col = Hex(0x3070c0);
    text.clear();
    switch (k) {
        case 1:
            col = Hex(0x8020a0);
            return Sym::Joker;
        case 2:
            col = Hex(0x20a040);
            return Sym::X2;
        case 3:
            col = Hex(0x10a0a0);
            return Sym::X5;
        case 4:
            text = "100";
            col = Hex(0x6070a0);
            return Sym::Points;
        case 5:
            text = "1000";
            col = Hex(0x4070d0);
            return Sym::Points;
        case 6:
            text = "10K";
            col = Hex(0xd03030);
            return Sym::Points;
        case 7:
            col = Hex(0xd0a010);
            return Sym::MoneyDoubler;
        case 8:
            text = "$50";
            col = Hex(0xa07030);
            return Sym::Points;
        case 9:
            text = "$100";
            col = Hex(0xc09020);
            return Sym::Points;
        case 10:
            text = "$200";
            col = Hex(0xe0b020);
            return Sym::Points;
        case 11:
            col = Hex(0x20a0a0);
            return Sym::Clock;
        case 12:
            col = Hex(0x20b040);
            return Sym::Life;
        case 19:
            col = Hex(0xe0a010);
            return Sym::ExtraBullet;
        case 23:
            col = Hex(0x505868);
            return Sym::Nothing;
        case 36:
            col = Hex(0x20a0e0);
            return Sym::Speed;
        case 37:
            col = Hex(0x20a0a0);
            return Sym::ExtraTime;
        case 38:
            col = Hex(0xd0a020);
            return Sym::Medal;
        default:
            break;
    }
    if (k >= 13 && k <= 18) {
        // Cards 13..18 count rank down: k = 13 gives "6" and k = 18 gives "1".
        text = std::to_string(6 - (k - 13));
        col = Hex(0x606878);
        return Sym::RankMarker;
    }
    if (k >= 31 && k <= 35) {
        // Cards 31..35 spell out one letter each, k = 31 giving "E" and k = 35 giving "A". Any
        // index not listed falls through to Sym::Nothing.
        text = std::string(1, "EXTRA"[k - 31]);
        col = Hex(0xd02020);
        return Sym::Letter;
    }
    return Sym::Nothing;
}

Canvas PaintMemoryBlocks()
{
    // Forty 64 px cells in four columns: cell k sits at (64 (k % 4), 64 (k / 4)), so k = 13 is at
    // (64, 192). Ten rows make the 640 height.
    Canvas c(256, 640, 3);
    // Draws the card's dark edge and returns the body so the caller chooses its face.
    auto card = [&](Vec o) {
        Sdf body = Box(o + Vec{32, 32}, {29, 29}, 6);
        Fill(c, Offset(body, 1), Hex(0, 0.85f));
        return body;
    };
    for (int k = 0; k < 40; ++k) {
        Vec o = {64.0f * (k % 4), 64.0f * (k / 4)};
        Vec ctr = o + Vec{32, 32};
        if (k == 0) {
            // The back: deep blue with a woven pattern and the emblem.
            Sdf body = card(o);
            Fill(c, body,
                 Bevel(
                     body,
                     [o](Vec p, float) {
                         float u = p.x - o.x, v = p.y - o.y;
                         // A product of two diagonal sines gives a 0..1 weave value that mixes two
                         // blues.
                         float w = 0.5f + 0.5f * std::sin((u + v) * 0.55f) * std::sin((u - v) * 0.55f);
                         return Lerp(Hex(0x102a68), Hex(0x2050b0), w);
                     },
                     4, 0.5f));
            Stroke(c, Box(ctr, {23, 23}, 4), 1.5f, Hex(0x80b0ff, 0.8f));
            DrawSymbol(c, Sym::Secret, ctr, 30, "", Hex(0xd0e4ff));
            continue;
        }
        if (k >= 20 && k <= 22) {
            // Cursor frames: a glowing frame, brighter in the later frames.
            float t = (k - 20) / 2.0f;
            Sdf frame = Subtract(Box(ctr, {31, 31}, 7), Box(ctr, {26, 26}, 5));
            GlowShape(c, frame, 3, Hex(0xffe060, 0.5f + 0.4f * t), 1.5f, Mode::Over);
            Fill(c, frame, Bevel(frame, Solid(Lerp(Hex(0xffa020), Hex(0xfff0a0), t)), 1.5f, 0.8f));
            continue;
        }
        // Cell 39 stays empty.
        if (k > 38) continue;
        Sdf body = card(o);
        Fill(c, body, Bevel(body, LinearGrad(o, o + Vec{0, 64}, {{0, Hex(0xf4f6fa)}, {1, Hex(0xb8c0d0)}}), 3, 0.5f));
        std::string text;
        Col col;
        Sym s = CardSym(k, text, col);
        // Cards 24..30 show a large and a small gem in colour k - 24 in place of the symbol
        // CardSym chose.
        if (k >= 24 && k <= 30) {
            DrawGem(c, ctr, 34, 28, GemColour(k - 24), 0.3f);
            DrawGem(c, ctr + Vec{10, 10}, 20, 16, GemColour(k - 24), 0.6f);
            continue;
        }
        // Sym::Nothing, including card 23, is drawn as a grey crossed-out circle.
        if (s == Sym::Nothing) {
            Stroke(c, Circle(ctr, 14), 3, Hex(0x8890a0));
            Fill(c, Capsule(ctr + Vec{-10, 10}, ctr + Vec{10, -10}, 1.5f), Hex(0x8890a0));
            continue;
        }
        DrawOrb(c, ctr, 22, col, 0.6f);
        // Point texts of four or more characters ("1000", "$100", "$200") are drawn at 34;
        // everything else at 28.
        float size = (s == Sym::Points && text.size() >= 4) ? 34 : 28;
        DrawSymbol(c, s, ctr, size, text);
    }
    return c;
}

// Rank insignia 64 x 13 (ranks2) and 64 x 10 (ranks3): bars, chevrons, stars
// and planets growing with the rank.
void Insignia(Canvas& c, Vec o, float w, float h, int level)
{
    Vec ctr = o + Vec{w / 2, h / 2};
    Sdf plate = Box(ctr, {w / 2 - 1, h / 2 - 0.8f}, h * 0.25f);
    // The plate's colour changes in bands: levels 0..3, 4..7, 8..11 and 12 up. r comes from h, so
    // a 13 px plate gets stars of radius 3.64.
    Col base = level < 4 ? Hex(0x304060) : level < 8 ? Hex(0x5a2030) : level < 12 ? Hex(0x403060) : Hex(0x202028);
    Fill(c, Offset(plate, 0.6f), Hex(0, 0.85f));
    Fill(c, plate,
         Bevel(plate, LinearGrad(o, o + Vec{0, h}, {{0, Lerp(base, Hex(0xffffff), 0.25f)}, {1, base}}), 1.6f, 0.5f));
    Col gold = Hex(0xffd040), silver = Hex(0xdce4f0);
    float r = h * 0.28f;
    auto bar = [&](float x, Col col) {
        Sdf b = Box({x, ctr.y}, {1.4f, h * 0.32f}, 0.4f);
        Fill(c, b, Bevel(b, Solid(col), 0.8f, 0.8f));
    };
    auto star = [&](float x, Col col, float k = 1) {
        std::vector<Vec> pts;
        for (int i = 0; i < 10; ++i) {
            float a = (-90 + i * 36.0f) * kPi / 180;
            float rr = (i & 1) ? r * 0.45f * k : r * k;
            pts.push_back({x + std::cos(a) * rr, ctr.y + std::sin(a) * rr});
        }
        Sdf s = Polygon(pts);
        Fill(c, s, Bevel(s, Solid(col), 0.7f, 0.9f));
    };
    if (level <= 3) {
        // Level n draws n + 1 silver bars 7 px apart, centred: level 2 puts them at ctr - 7, ctr
        // and ctr + 7.
        for (int i = 0; i <= level; ++i) bar(ctr.x - level * 3.5f + i * 7, silver);
    } else if (level == 4) {
        for (int i = 0; i < 3; ++i) star(ctr.x - 12 + 12 * i, gold);
    } else if (level <= 8) {
        // Knight .. grandmaster: wings and stars.
        Sdf wing = Union(Polygon({ctr + Vec{-4, -h * 0.3f}, ctr + Vec{-26, -h * 0.1f}, ctr + Vec{-6, h * 0.3f}}),
                         Polygon({ctr + Vec{4, -h * 0.3f}, ctr + Vec{26, -h * 0.1f}, ctr + Vec{6, h * 0.3f}}));
        Fill(c, wing, Bevel(wing, Solid(level >= 7 ? gold : silver), 0.8f, 0.8f));
        // Levels 5..8 carry level - 4 stars 9 px apart, centred: level 8 puts four at offsets
        // -13.5, -4.5, 4.5 and 13.5. The wings turn gold from level 7.
        for (int i = 0; i < level - 4; ++i) star(ctr.x - (level - 5) * 4.5f + 9 * i, gold, 0.85f);
    } else {
        // Champion, god and the planet ranks: a glowing orb.
        // Planet ranks wear their planet: Pluto (11) .. the Sun (20).
        const uint32_t planet[10] = {0xc8b8a8, 0x6080ff, 0x60e0e0, 0xe8d090, 0xf0b070,
                                     0xe05030, 0x3090ff, 0xf0d8a0, 0xa8a098, 0xffd040};
        // Level 9 is gold and level 10 white. Level 11 and up index the planet list, clamped at
        // its last entry, so level 20 and anything above it use that entry.
        Col orb = level == 9 ? gold : level == 10 ? Hex(0xffffff) : Hex(planet[std::min(level - 11, 9)]);
        Glow(c, ctr, h * 0.9f, WithAlpha(Lerp(orb, Hex(0xffc040), 0.5f), 0.6f), 1.5f, Mode::Over);
        Fill(c, Circle(ctr, r * 1.2f), Dome(Circle(ctr, r * 1.2f), Solid(orb), r, 0.9f));
        star(ctr.x - 16, gold, 0.9f);
        star(ctr.x + 16, gold, 0.9f);
    }
}

Canvas PaintRanks(bool small)
{
    // Row i draws level i at y h i, so 21 rows of 10 or 13 px give heights 210 and 273.
    int w = 64, h = small ? 10 : 13, n = small ? 21 : 21;
    Canvas c(64, small ? 210 : 273, 4);
    for (int i = 0; i < n; ++i) {
        // Levels of look per row: early rows ranks 0..3, then admiral, knight
        // .. grandmaster, champion, god and the planets.
        int level;
        if (i <= 3)
            level = i;
        else if (i == 4)
            level = 4;
        else if (i <= 8)
            level = i;  // knight, lord, overlord, grandmaster
        else
            level = i;  // champion 9, god 10, planets 11..20
        Insignia(c, {0, float(h * i)}, float(w), float(h), level);
    }
    return c;
}

}  // namespace

void AddPickupJobs(std::vector<Job>& jobs)
{
    // Nine sheets. The four animated frame sheets pass an extra true, and the two rank sheets wrap
    // PaintRanks in lambdas to choose the plate height.
    jobs.push_back(One("bonuses.tga", PaintBonuses, true));
    jobs.push_back(One("diamant.tga", PaintDiamant, true));
    jobs.push_back(One("diamantbig.tga", PaintDiamantBig, true));
    jobs.push_back(One("marks.tga", PaintMarks, true));
    jobs.push_back(One("ranks2.tga", [] { return PaintRanks(false); }));
    jobs.push_back(One("ranks3.tga", [] { return PaintRanks(true); }));
    jobs.push_back(One("memoryblocks.tga", PaintMemoryBlocks));
    jobs.push_back(One("medaljer.tga", PaintMedals));
    jobs.push_back(One("meteorbonuses.tga", PaintMeteorBonuses));
}

}  // namespace databuilder
