// The text routines against the real font sheets of the built pack: every
// cell a character can reach holds a glyph, the cells no character reaches
// are empty, nothing of a glyph lies outside the rectangle the routines cut,
// and text drawn into the back buffer shows the sheet's pixels where it should.
#include "engine/drawqueues.h"
#include "engine/images.h"
#include "engine/text.h"
#include "game/gamemain.h"
#include "game/graphics.h"
#include "platform/pack.h"
#include "platform/sdl_handles.h"
#include "platform/system.h"
#include "platform/texture.h"
#include "platform/window.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

struct Rgba {
    int r, g, b, a;
};

// Pixels as 8-bit RGBA, row-major.
struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Rgba At(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

Image FromSurface(SDL_Surface* surface)
{
    Image image;
    SDL_Surface* rgba = surface ? SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (rgba) {
        image.w = rgba->w;
        image.h = rgba->h;
        for (int y = 0; y < rgba->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                image.px.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
            }
        }
        SDL_DestroySurface(rgba);
    }
    SDL_DestroySurface(surface);
    return image;
}

// A sheet decoded from the pack the way the game decodes it.
Image Sheet(const char* name)
{
    size_t size = 0;
    SysFileBuffer bytes = SysReadFile(name, &size);
    if (!bytes) {
        return {};
    }
    return FromSurface(IMG_LoadTyped_IO(SDL_IOFromConstMem(bytes.get(), size), true, "tga"));
}

// The glyph's body, not its shadow: opaque enough and not dark.
bool Body(const Rgba& p) { return p.a >= 128 && std::max({p.r, p.g, p.b}) >= 80; }

struct Box {
    int x, y, w, h;
};

int CountBody(const Image& image, Box b)
{
    int n = 0;
    for (int y = b.y; y < b.y + b.h; ++y) {
        for (int x = b.x; x < b.x + b.w; ++x) {
            n += Body(image.At(x, y)) ? 1 : 0;
        }
    }
    return n;
}

int CountAny(const Image& image, Box b)
{
    int n = 0;
    for (int y = b.y; y < b.y + b.h; ++y) {
        for (int x = b.x; x < b.x + b.w; ++x) {
            n += image.At(x, y).a > 0 ? 1 : 0;
        }
    }
    return n;
}

// The extent of the body in a box, relative to its corner.
Box BodyExtent(const Image& image, Box b)
{
    int x0 = b.w, y0 = b.h, x1 = -1, y1 = -1;
    for (int y = 0; y < b.h; ++y) {
        for (int x = 0; x < b.w; ++x) {
            if (Body(image.At(b.x + x, b.y + y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The glyphs some character reaches through a lookup; markup and layout
// characters never reach one.
std::set<int> Reachable(int (*lookup)(char), const char* skip)
{
    std::set<int> glyphs;
    for (int c = 1; c < 256; ++c) {
        if (std::string(skip).find(static_cast<char>(c)) == std::string::npos) {
            glyphs.insert(lookup(static_cast<char>(c)));
        }
    }
    return glyphs;
}

class FontSheets : public ::testing::Test {
protected:
    void SetUp() override { SysOpenPack(SysDataFolderPath("valkoren.pac")); }
    void TearDown() override { SysClosePack(); }
};

void ExpectCellsMatchTheTable(const Image& sheet, const char* what, std::set<int> reachable, int cellW, int cellH,
                              const std::vector<int>& rows)
{
    ASSERT_GT(sheet.w, 0) << what;
    const int cells = sheet.w / cellW;
    for (int row : rows) {
        for (int g = 0; g < cells; ++g) {
            const Box cell{g * cellW, row, cellW, cellH};
            if (reachable.count(g)) {
                EXPECT_GE(CountBody(sheet, cell), 2) << what << ": glyph " << g << " of row " << row << " is empty";
            } else {
                EXPECT_EQ(CountAny(sheet, cell), 0)
                    << what << ": cell " << g << " of row " << row << " is painted but no character reaches it";
            }
        }
    }
}

TEST_F(FontSheets, FixedFontsHoldAGlyphInEveryCellTheTablesReach)
{
    const Image big = Sheet("abcd_3.tga");
    std::vector<int> bigRows;
    for (int c = 0; c < 10; ++c) {
        bigRows.push_back(BigFontRowY(c));
    }
    ExpectCellsMatchTheTable(big, "big font", Reachable(BigFontGlyph, " @\n"), kBigFontCellW, kBigFontCellH, bigRows);

    const Image small = Sheet("abcd_2.tga");
    std::vector<int> smallRows;
    for (int c = 0; c <= 4; ++c) {
        smallRows.push_back(SmallFontRowY(c));
    }
    for (int c = 5; c <= 12; ++c) {
        smallRows.push_back(SmallAltFontRowY(c));
    }
    ExpectCellsMatchTheTable(small, "small font", Reachable(SmallFontGlyph, " @\n"), kSmallFontCell, kSmallFontCell,
                             smallRows);

    const Image digits = Sheet("abcd_4.tga");
    ExpectCellsMatchTheTable(digits, "big digits", Reachable(BigDigitGlyph, " "), kBigDigitW, kBigDigitH, {0});
}

TEST_F(FontSheets, GlyphShapesSitWhereTheirCharactersNeedThem)
{
    // Marks that are flat, low or high show whether the right glyph is in the
    // right cell and can be read: a cursor line, a dash, a full stop.
    struct Case {
        const char* what;
        bool big;  // the big font's sheet, else the small one
        Box cell;
        int minW, minH, maxH;
        int top, bottom;  // rows the body stays within, relative to the cell
    };
    const Image big = Sheet("abcd_3.tga");
    const Image small = Sheet("abcd_2.tga");
    ASSERT_GT(big.w, 0);
    ASSERT_GT(small.w, 0);
    const int b = kBigFontCellW, s = kSmallFontCell, prop = ProportionalRowY(0);
    const Case cases[] = {
        {"big '_'", true, {BigFontGlyph('_') * b, 0, b, 9}, 8, 1, 2, 6, 8},
        {"big '-'", true, {BigFontGlyph('-') * b, 0, b, 9}, 3, 1, 2, 2, 5},
        {"big '~'", true, {BigFontGlyph('~') * b, 0, b, 9}, 6, 2, 5, 1, 6},
        {"big '.'", true, {BigFontGlyph('.') * b, 0, b, 9}, 1, 1, 3, 5, 8},
        {"small '_'", false, {SmallFontGlyph('_') * s, 0, s, s}, 4, 1, 2, 5, 7},
        {"small '-'", false, {SmallFontGlyph('-') * s, 0, s, s}, 4, 1, 2, 2, 5},
        {"proportional '-'", false, {ProportionalGlyph('-') * s, prop, 4, s}, 3, 1, 1, 2, 4},
        {"proportional '.'", false, {ProportionalGlyph('.') * s, prop, 1, s}, 1, 1, 2, 4, 6},
        {"proportional '*'", false, {ProportionalGlyph('*') * s, prop, 5, s}, 4, 2, 4, 0, 4},
        {"proportional '%'", false, {ProportionalGlyph('%') * s, prop, 4, s}, 4, 3, 5, 1, 6},
    };
    for (const Case& c : cases) {
        const Box e = BodyExtent(c.big ? big : small, c.cell);
        ASSERT_GT(e.w, 0) << c.what << ": empty";
        EXPECT_GE(e.w, c.minW) << c.what;
        EXPECT_GE(e.h, c.minH) << c.what;
        EXPECT_LE(e.h, c.maxH) << c.what;
        EXPECT_GE(e.y, c.top) << c.what;
        EXPECT_LE(e.y + e.h - 1, c.bottom) << c.what;
    }
}

TEST_F(FontSheets, ProportionalGlyphsStayWithinTheirWidths)
{
    const Image sheet = Sheet("abcd_2.tga");
    ASSERT_GT(sheet.w, 0);
    for (int colour : {0, 1}) {
        const int row = ProportionalRowY(colour);
        for (int g = 0; g < kProportionalGlyphCount; ++g) {
            const int w = ProportionalGlyphWidth(g);
            EXPECT_GE(CountBody(sheet, {g * 8, row, w, 8}), 1) << "glyph " << g << " colour " << colour;
            // What lies right of the width would be cut off when drawn.
            EXPECT_EQ(CountAny(sheet, {g * 8 + w, row, 8 - w, 8}), 0) << "glyph " << g << " colour " << colour;
        }
    }
}

TEST_F(FontSheets, EndingFontGlyphsLieInsideTheirRectangles)
{
    const Image sheet = Sheet("endfont.tga");
    ASSERT_GT(sheet.w, 0);
    std::vector<Box> rects;
    for (int i = 0; i < kEndFontGlyphCount; ++i) {
        const EndFontGlyph& g = EndFontGlyphAt(i);
        ASSERT_LE(g.x + g.w, sheet.w) << i;
        ASSERT_LE(g.y + g.h, sheet.h) << i;
        EXPECT_GE(CountBody(sheet, {g.x, g.y, g.w, g.h}), 2) << "glyph " << i << " is empty";
        rects.push_back({g.x, g.y, g.w, g.h});
    }
    int outside = 0;
    for (int y = 0; y < sheet.h; ++y) {
        for (int x = 0; x < sheet.w; ++x) {
            const bool inside = std::any_of(rects.begin(), rects.end(), [&](const Box& r) {
                return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            });
            outside += !inside && sheet.At(x, y).a > 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0) << "pixels no glyph rectangle covers would never be drawn";
}

// Text on the screen: the back buffer is read back after the queues are drawn.
class TextOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SysOpenWindow(800, 600, true, "text", nullptr));
        SysOpenPack(SysDataFolderPath("valkoren.pac"));
        g_clipRect = ClipRect{0, 600, 0, 800};
        ResetDrawQueues();
    }
    void TearDown() override
    {
        ReleaseGraphics();
        SysCloseWindow();
        SysClosePack();
    }

    static Image ReadBack(Box b)
    {
        const SDL_Rect rect{b.x, b.y, b.w, b.h};
        return FromSurface(SDL_RenderReadPixels(g_renderer, &rect));
    }
};

TEST_F(TextOnScreen, GlyphsShowTheSheetsPixelsWhereThePenPutThem)
{
    g_texBigFont = LoadImage("abcd_3.tga");
    ASSERT_NE(g_texBigFont, nullptr);
    const Image sheet = Sheet("abcd_3.tga");
    ASSERT_GT(sheet.w, 0);

    SysFillRect(0, 0, 800, 600, 0, 0, 0, 1);
    DrawTextBig("H1", 100, 200, 3);
    FlushAllDrawQueues();

    // Over black, each pixel is the sheet's colour times its alpha; one pixel
    // around the two cells stays black.
    const Image screen = ReadBack({99, 199, 26, 11});
    ASSERT_EQ(screen.w, 26);
    int lit = 0;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 26; ++x) {
            const Rgba got = screen.At(x, y);
            const int cx = x - 1, cy = y - 1;
            Rgba want{0, 0, 0, 0};
            if (cx >= 0 && cx < 24 && cy >= 0 && cy < 9) {
                const int glyph = cx < 12 ? BigFontGlyph('H') : BigFontGlyph('1');
                const Rgba s = sheet.At(glyph * 12 + cx % 12, BigFontRowY(3) + cy);
                want = {s.r * s.a / 255, s.g * s.a / 255, s.b * s.a / 255, 255};
            }
            EXPECT_NEAR(got.r, want.r, 3) << x - 1 << "," << y - 1;
            EXPECT_NEAR(got.g, want.g, 3) << x - 1 << "," << y - 1;
            EXPECT_NEAR(got.b, want.b, 3) << x - 1 << "," << y - 1;
            lit += got.g > 100 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20) << "the green glyphs are visible";
}

TEST_F(TextOnScreen, LoadingGraphicsShowsTheVersionAndLoadingLines)
{
    ASSERT_EQ(LoadGraphics(), 1);
    // The frame stays in the back buffer until the next screen paints it:
    // two centred lines in the fire colour, black around them.
    struct Band {
        const char* what;
        Box box;
        bool lit;
    };
    const Band bands[] = {
        {"version line", {250, 270, 300, 9}, true},
        {"left of the version line", {0, 270, 250, 9}, false},
        {"right of the version line", {551, 270, 249, 9}, false},
        {"between the lines", {0, 280, 800, 30}, false},
        {"loading line", {262, 310, 276, 9}, true},
        {"left of the loading line", {0, 310, 262, 9}, false},
        {"right of the loading line", {539, 310, 261, 9}, false},
        {"below", {0, 320, 800, 280}, false},
    };
    for (const Band& band : bands) {
        const Image screen = ReadBack(band.box);
        ASSERT_EQ(screen.w, band.box.w) << band.what;
        int bright = 0, warm = 0;
        for (const Rgba& p : screen.px) {
            bright += p.r > 150 ? 1 : 0;
            warm += p.r > 150 && p.r >= p.g && p.g >= p.b ? 1 : 0;
        }
        if (band.lit) {
            EXPECT_GT(bright, 100) << band.what;
            EXPECT_EQ(warm, bright) << band.what << ": colour 2 runs from yellow to red";
        } else {
            EXPECT_EQ(bright, 0) << band.what;
        }
    }
    EXPECT_EQ(g_textForProgram.startX, 262);
    EXPECT_EQ(g_textForProgram.lastLineY, 310);
}

}  // namespace
