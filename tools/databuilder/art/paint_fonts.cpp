// The bitmap font sheets. Every glyph is rendered with FreeType into the exact
// cell the text routines read, then coloured per colour row with a shadow so
// it stays legible over busy backdrops.
#include <array>
#include <cctype>
#include <cstring>
#include <initializer_list>

#include "art/catalogue.h"
#include "art/font.h"

namespace databuilder {

using namespace art;

namespace {

// A glyph as coverage in a small box, made by area-sampling a large
// rendering: the font's cap height maps to `cap` pixels with the baseline at
// row `baseline`; horizontally the glyph keeps its aspect (width <= maxW,
// centred in boxW) or, with fitW > 0, its ink is stretched to exactly fitW.
struct Cell {
    int w = 0, h = 0;
    std::vector<float> a;
    float At(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : a[size_t(y * w + x)]; }
};

Cell GlyphCell(Face face, char32_t ch, int boxW, int boxH, float cap, float baseline, int maxW, int fitW, float sharpen,
               float bolden = 0, float xShift = 0)
{
    const float big = 256;
    GlyphMask g = RenderGlyph(face, ch, big, Hint::None, bolden * big / 10.0f);
    Cell c;
    c.w = boxW;
    c.h = boxH;
    c.a.assign(size_t(boxW * boxH), 0);
    if (g.w == 0 || g.h == 0) return c;
    float capBig = CapHeight(face, big);
    float k = cap / capBig;  // box pixels per big pixel, vertically
    // Ink box of the glyph in big pixels.
    int ix0 = g.w, ix1 = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.a[size_t(y * g.w + x)] > 0.05f) {
                ix0 = std::min(ix0, x);
                ix1 = std::max(ix1, x + 1);
            }
    if (ix1 <= ix0) return c;
    float inkW = float(ix1 - ix0);
    float kx = k, left;
    if (fitW > 0) {
        kx = float(fitW) / inkW;
        left = 0;
    } else {
        float w = inkW * k;
        if (w > maxW) {
            kx = float(maxW) / inkW;
            w = float(maxW);
        }
        left = std::round((boxW - w) / 2 + xShift);
        if (left < 0) left = 0;
    }
    // Box pixel (x, y) covers big-space x in [ix0 + (x - left) / kx, ...).
    const int S = 6;  // samples per box pixel each way
    for (int y = 0; y < boxH; ++y) {
        for (int x = 0; x < boxW; ++x) {
            float sum = 0;
            for (int j = 0; j < S; ++j) {
                for (int i = 0; i < S; ++i) {
                    float bx = (x + (i + 0.5f) / S - left) / kx + ix0;
                    // Rows: baseline maps to big-space y = g.top (bitmap row of the baseline).
                    float by = (y + (j + 0.5f) / S - baseline) / k + float(g.top);
                    int gx = int(std::floor(bx)), gy = int(std::floor(by));
                    if (gx >= 0 && gy >= 0 && gx < g.w && gy < g.h) sum += g.a[size_t(gy * g.w + gx)];
                }
            }
            float v = sum / (S * S);
            if (sharpen > 0) v = Smooth(0.5f - sharpen, 0.5f + sharpen * 0.6f, v);
            c.a[size_t(y * boxW + x)] = v;
        }
    }
    return c;
}

struct Palette {
    Col top, bottom, shadow;
};

// Paints a coverage cell at (x0, y0) with a vertical gradient over rows
// [y0 + g0, y0 + g1] and a one-pixel shadow down and to the right.
void PutCell(Canvas& c, const Cell& cell, int x0, int y0, const Palette& p, float g0, float g1, bool shadow = true)
{
    for (int y = 0; y < cell.h; ++y) {
        for (int x = 0; x < cell.w; ++x) {
            int px = x0 + x, py = y0 + y;
            if (px >= c.W() || py >= c.H()) continue;
            float cov = cell.At(x, y);
            float sh = shadow ? std::max(cell.At(x - 1, y - 1), cell.At(x - 1, y) * 0.6f) : 0;
            Col& d = c.At(px, py);
            Col s = p.shadow * (sh * (1 - cov));
            float t = Clamp01((float(y) - g0) / std::max(1.0f, g1 - g0));
            Col f = Lerp(p.top, p.bottom, t) * cov;
            Col out = f + s * (1 - f.a);
            d = out + d * (1 - out.a);
        }
    }
}

Palette Pal(uint32_t top, uint32_t bottom, uint32_t shadow = 0x000000, float shadowAlpha = 0.85f)
{
    return {Hex(top), Hex(bottom), Hex(shadow, shadowAlpha)};
}

// Big font colours 0..9.
const std::array<Palette, 10> kBigColours = {
    Pal(0xffffff, 0xa8b4c8),  // 0 white
    Pal(0xfff2c0, 0xd8a040),  // 1 pale gold
    Pal(0xffd070, 0xe02810),  // 2 fire
    Pal(0xc8ffb0, 0x30b040),  // 3 green
    Pal(0xc0f0ff, 0x3080e0),  // 4 sky blue
    Pal(0xffff90, 0xf0a000),  // 5 yellow
    Pal(0xffb0ff, 0x9030d0),  // 6 violet
    Pal(0x8088a0, 0x485068),  // 7 dim
    Pal(0xe8faff, 0x80c8f0),  // 8 ice
    Pal(0xffffff, 0xffc020),  // 9 bright gold
};

// Small font colours 0..4 and 5..12.
const std::array<Palette, 13> kSmallColours = {
    Pal(0xffffff, 0xc0c8d8),  // 0 white
    Pal(0xffff80, 0xf0b000),  // 1 yellow
    Pal(0xffb060, 0xf04020),  // 2 orange red
    Pal(0xb0ffb0, 0x30c040),  // 3 green
    Pal(0xd0f0ff, 0x60a8f0),  // 4 light blue
    Pal(0xfff0a0, 0xe8a830),  // 5 gold
    Pal(0xff9080, 0xe02020),  // 6 red
    Pal(0xa0ffa0, 0x20b030),  // 7 green
    Pal(0xa0ffff, 0x20b0d0),  // 8 cyan
    Pal(0xffffff, 0xd8e0ff),  // 9 white blue
    Pal(0xffa0ff, 0xc040d0),  // 10 magenta
    Pal(0xd0d0d8, 0x8c90a0),  // 11 grey
    Pal(0xd8f0ff, 0x80b8ff),  // 12 pale blue
};

const char kBigGlyphs[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,$-=:!*+/#_~ <>";
const char kSmallGlyphs[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:?!*=$ - +<>_#%";
const char kPropGlyphs[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,!?:;*-'()%";
const int kPropWidths[74] = {4, 4, 4, 4, 4, 4, 4, 4, 2, 4, 4, 4, 5, 5, 4, 4, 4, 4, 4, 5, 4, 5, 5, 5, 5,
                             5, 4, 3, 3, 3, 3, 3, 3, 3, 2, 2, 3, 1, 5, 3, 3, 3, 3, 3, 3, 3, 3, 5, 5, 3,
                             3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 2, 2, 4, 1, 2, 5, 4, 2, 2, 2, 4};

// A cell from a pixel pattern ('X' inked), its top row at y0.
// Marks that are only a few pixels across come out unreadable from a scaled
// rendering, so they are drawn by hand.
Cell PatternCell(int w, int h, int y0, std::initializer_list<const char*> rows)
{
    Cell c;
    c.w = w;
    c.h = h;
    c.a.assign(size_t(w * h), 0);
    int y = y0;
    for (const char* row : rows) {
        for (int x = 0; row[x] != '\0' && x < w; ++x)
            if (y >= 0 && y < h) c.a[size_t(y * w + x)] = row[x] == 'X' ? 1.0f : 0.0f;
        ++y;
    }
    return c;
}

// The big tilde as a thick wave across the middle of the cell: the font's
// own tilde flattens to a dash at 7-pixel capitals.
Cell BigTilde()
{
    Cell c;
    c.w = 12;
    c.h = 9;
    c.a.assign(size_t(c.w * c.h), 0);
    const int S = 6;
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            int hits = 0;
            for (int j = 0; j < S; ++j) {
                for (int i = 0; i < S; ++i) {
                    float px = x + (i + 0.5f) / S, py = y + (j + 0.5f) / S;
                    if (px < 1 || px > 10) continue;
                    float cy = 4.2f - 1.1f * std::sin((px - 1) / 9 * 2 * kPi);
                    if (std::fabs(py - cy) < 0.9f) ++hits;
                }
            }
            c.a[size_t(y * c.w + x)] = Smooth(0.2f, 0.6f, float(hits) / (S * S));
        }
    }
    return c;
}

Cell BigGlyph(char ch)
{
    // The name entry's empty places: a line on the baseline.
    if (ch == '_') return PatternCell(12, 9, 7, {".XXXXXXXXXX"});
    if (ch == '~') return BigTilde();
    // Caps 7 pixels on the baseline at row 8; the shadow takes the last row and column.
    return GlyphCell(Face::SansBold, char32_t(ch), 12, 9, 7.0f, 7.5f, 10, 0, 0.28f, 0, -0.5f);
}

Cell SmallGlyph(char ch) { return GlyphCell(Face::SansCondBold, char32_t(ch), 8, 8, 6.0f, 6.5f, 6, 0, 0.3f, 0, -0.5f); }

Canvas PaintBigFont()
{
    Canvas c(624, 90);
    for (int g = 0; g < 52; ++g) {
        char ch = kBigGlyphs[g];
        if (ch == ' ') continue;
        Cell cell = BigGlyph(ch);
        for (int row = 0; row < 10; ++row) PutCell(c, cell, 12 * g, 9 * row, kBigColours[size_t(row)], 0, 7.5f);
    }
    return c;
}

// Big pop-up digits: (x, width) per glyph on row y 45, 33 high.
struct PopDigit {
    char ch;
    int x, w;
};
const PopDigit kPopDigits[] = {{'0', 326, 33}, {'1', 35, 16},  {'2', 54, 33},  {'3', 88, 32},
                               {'4', 121, 35}, {'5', 157, 33}, {'6', 191, 32}, {'7', 224, 33},
                               {'8', 258, 32}, {'9', 291, 33}, {'.', 361, 7}};

Canvas PaintSmallSheet()
{
    Canvas c(592, 158);
    // Fixed 8 x 8 font: colour rows.
    const int rowY[13] = {0, 13, 21, 29, 37, 94, 102, 110, 118, 126, 134, 142, 150};
    for (int g = 0; g < 53; ++g) {
        char ch = kSmallGlyphs[g];
        if (ch == ' ') continue;
        Cell cell = SmallGlyph(ch);
        if (ch == '#') {
            // The text fields' cursor: a solid block.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) cell.a[size_t(y * 8 + x)] = (x >= 1 && x <= 5 && y >= 1 && y <= 6) ? 1 : 0;
        }
        if (ch == '-' || ch == '_') {
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    cell.a[size_t(y * 8 + x)] = (x >= 1 && x <= 5 && y == (ch == '-' ? 4 : 6)) ? 1 : 0;
        }
        for (int r = 0; r < 13; ++r) PutCell(c, cell, 8 * g, rowY[r], kSmallColours[size_t(r)], 0.5f, 6.5f);
    }
    // Proportional font at y 78 (white) and 86 (colour 1, yellow): caps 5 pixels, baseline row 6.
    for (int g = 0; g < 74; ++g) {
        char ch = kPropGlyphs[g];
        int w = kPropWidths[g];
        bool punct = std::strchr(".,!?:;*-'()%", ch) != nullptr;
        // Narrow glyphs keep their own shape inside the given width.
        Cell cell = punct ? GlyphCell(Face::SansBold, char32_t(ch), w, 8, 5.0f, 6.0f, w, 0, 0.32f)
                          : GlyphCell(Face::SansCondBold, char32_t(ch), w, 8, 5.0f, 6.0f, w, w, 0.32f);
        if (ch == 'l' || ch == 'i' || ch == 'j' || ch == 'I')
            cell = GlyphCell(Face::SansBold, char32_t(ch), w, 8, 5.0f, 6.0f, w, 0, 0.25f);
        if (ch == '-') cell = PatternCell(w, 8, 3, {"XXXX"});
        if (ch == '*') cell = PatternCell(w, 8, 1, {"X.X.X", ".XXX.", "X.X.X"});
        if (ch == '%') cell = PatternCell(w, 8, 2, {"X..X", "..X.", ".X..", "X..X"});
        Palette white = Pal(0xffffff, 0xd0d8e8);
        Palette yellow = Pal(0xffff90, 0xf0c020);
        PutCell(c, cell, 8 * g, 78, white, 1, 6, false);
        PutCell(c, cell, 8 * g, 86, yellow, 1, 6, false);
    }
    // Big pop-up digits: bevelled gold figures with a dark rim.
    Canvas big(592, 158, 2);
    for (const PopDigit& d : kPopDigits) {
        std::string s(1, d.ch);
        Sdf shape;
        if (d.ch == '.')
            shape = Circle({d.x + 3.5f, 45 + 27.5f}, 3.2f);
        else
            shape = TextShapeFit(Face::SansBold, s, 40, {float(d.x + 1), 45 + 30.5f}, float(d.w - 3), Align::Left);
        Fill(big, Offset(shape, 1.4f), Hex(0x200800, 0.9f));
        Fill(
            big, shape,
            Bevel(shape, LinearGrad({0, 46}, {0, 76}, {{0, Hex(0xfffbe0)}, {0.45f, Hex(0xffd040)}, {1, Hex(0xc05008)}}),
                  2.5f, 0.7f, 0.55f));
    }
    Canvas r = big.Resolve();
    for (int y = 45; y < 78; ++y)
        for (int x = 0; x < 592; ++x) c.At(x, y) = r.At(x, y) + c.At(x, y) * (1 - r.At(x, y).a);
    return c;
}

Canvas PaintBigDigits()
{
    Canvas c(352, 24, 3);
    const char glyphs[] = "0123456789:";
    for (int g = 0; g < 11; ++g) {
        std::string s(1, glyphs[g]);
        float x = 32.0f * g;
        Sdf shape = g < 10 ? TextShapeFit(Face::SansBold, s, 28, {x + 5, 21.5f}, 21, Align::Left)
                           : TextShape(Face::SansBold, s, 26, {x + 16, 20.5f}, Align::Centre);
        GlowShape(c, shape, 3.0f, Hex(0x40a0ff, 0.55f), 1.6f, Mode::Over);
        Fill(c, Offset(shape, 1.0f), Hex(0x001030, 0.95f));
        Fill(c, shape,
             Bevel(shape, LinearGrad({0, 2}, {0, 22}, {{0, Hex(0xffffff)}, {0.5f, Hex(0x9ee8ff)}, {1, Hex(0x2a78e0)}}),
                   2.0f, 0.8f, 0.5f));
    }
    return c;
}

// Ending font glyph rectangles (x, y, w, h) in index order.
struct Rect {
    int x, y, w, h;
};
const char kEndGlyphs[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?.,-abcdefghijklmnopqrstuvwxyz;:()";
const Rect kEndRects[71] = {
    {0, 0, 12, 17},    {16, 0, 13, 17},   {32, 0, 16, 18},   {48, 0, 16, 18},   {64, 0, 9, 18},    {80, 0, 9, 17},
    {96, 0, 18, 18},   {128, 0, 12, 17},  {144, 0, 5, 17},   {160, 0, 11, 18},  {176, 0, 12, 17},  {192, 0, 8, 18},
    {208, 0, 14, 17},  {224, 0, 12, 18},  {240, 0, 19, 18},  {272, 0, 15, 17},  {288, 0, 32, 22},  {320, 0, 16, 18},
    {336, 0, 13, 18},  {352, 0, 11, 17},  {368, 0, 11, 18},  {384, 0, 13, 18},  {400, 0, 20, 18},  {432, 0, 15, 17},
    {448, 0, 13, 17},  {464, 0, 9, 18},   {480, 0, 15, 18},  {496, 0, 7, 17},   {512, 0, 9, 17},   {528, 0, 11, 18},
    {544, 0, 11, 17},  {560, 0, 10, 18},  {576, 0, 11, 18},  {592, 0, 10, 18},  {608, 0, 11, 18},  {624, 0, 11, 18},
    {640, 0, 2, 18},   {656, 0, 9, 18},   {672, 0, 3, 18},   {688, 0, 2, 19},   {704, 0, 7, 11},   {0, 22, 10, 19},
    {16, 22, 12, 19},  {32, 22, 11, 19},  {48, 22, 13, 19},  {64, 22, 12, 19},  {80, 22, 8, 19},   {96, 22, 11, 26},
    {112, 22, 10, 19}, {128, 22, 4, 19},  {144, 22, 7, 26},  {160, 22, 10, 19}, {176, 22, 5, 19},  {192, 22, 13, 19},
    {208, 22, 10, 19}, {224, 22, 12, 19}, {240, 22, 12, 26}, {256, 22, 13, 26}, {272, 22, 8, 19},  {288, 22, 10, 19},
    {304, 22, 8, 19},  {320, 22, 11, 19}, {336, 22, 10, 19}, {352, 22, 14, 19}, {368, 22, 13, 19}, {384, 22, 12, 26},
    {400, 22, 9, 20},  {720, 0, 5, 20},   {736, 0, 5, 19},   {416, 22, 10, 22}, {432, 22, 10, 22}};

Canvas PaintEndFont()
{
    Canvas c(752, 48);
    Palette gold = {Hex(0xfffef0), Hex(0xf0c060), Hex(0x301000, 0.8f)};
    for (int i = 0; i < 71; ++i) {
        char ch = kEndGlyphs[i];
        Rect r = kEndRects[i];
        bool lower = i >= 41 && i <= 66;
        // Capitals sit 2 pixels lower on screen; all glyphs share one baseline 19 pixels below the pen.
        float baseline = lower ? 19.0f : 17.0f;
        int fit = r.w - 1;
        if (ch == 'Q') fit = 0;  // keeps its shape; the tail reaches into the wide cell
        Cell cell = (fit > 0 && r.w >= 4 && std::isalnum((unsigned char)ch))
                        ? GlyphCell(Face::Serif, char32_t(ch), r.w, r.h, 14.5f, baseline, r.w, fit, 0.18f, 0.25f)
                        : GlyphCell(Face::Serif, char32_t(ch), r.w, r.h, 14.5f, baseline, r.w, 0, 0.18f, 0.25f);
        if (ch == 'Q') cell = GlyphCell(Face::Serif, U'Q', r.w, r.h, 14.5f, baseline, 18, 0, 0.18f, 0.25f, -7);
        PutCell(c, cell, r.x, r.y, gold, lower ? 4.0f : 2.0f, baseline);
    }
    return c;
}

// Score pop-up digits: 4 colour bands of 21 cells (digits first, digits
// later, '.'), 7 fade rows.
Canvas PaintNumbers()
{
    Canvas c(672, 63);
    const Palette bands[4] = {
        Pal(0xffffff, 0xff9020),  // 30,000 and more: hot gold
        Pal(0xffffff, 0xb8c8e0),  // below 5,000: white
        Pal(0xe0ffd0, 0x40d040),  // below 10,000: green
        Pal(0xe0f8ff, 0x40b0ff),  // below 30,000: blue
    };
    for (int b = 0; b < 4; ++b) {
        for (int i = 0; i < 21; ++i) {
            char ch = i < 20 ? char('0' + i % 10) : '.';
            bool first = i < 10;
            Cell cell = GlyphCell(first ? Face::SansBold : Face::SansCondBold, char32_t(ch), 8, 9, 7.0f, 7.5f,
                                  first ? 7 : 6, 0, 0.3f, 0, -0.5f);
            for (int row = 0; row < 7; ++row) {
                float fade = 1 - row / 7.5f;
                Palette p = bands[b];
                if (first) p.top = Hex(0xffffff);
                p.top = p.top * fade;
                p.bottom = p.bottom * fade;
                p.shadow = p.shadow * fade;
                PutCell(c, cell, (b * 21 + i) * 8, row * 9, p, 0, 7.5f);
            }
        }
    }
    return c;
}

}  // namespace

void AddFontJobs(std::vector<Job>& jobs)
{
    jobs.push_back(One("abcd_3.tga", PaintBigFont));
    jobs.push_back(One("abcd_2.tga", PaintSmallSheet));
    jobs.push_back(One("abcd_4.tga", PaintBigDigits));
    jobs.push_back(One("endfont.tga", PaintEndFont));
    jobs.push_back(One("numbers.tga", PaintNumbers));
}

}  // namespace databuilder
