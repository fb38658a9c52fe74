/*
 * Opens the DejaVu faces through FreeType, renders single glyphs to coverage masks, measures
 * strings, and turns whole strings into distance-field shapes. Each thread keeps its own FreeType
 * library, and each face is opened on first use and then cached. A text shape is made by
 * rasterising the string at quality times the requested size into one coverage mask, then
 * converting that mask into a distance field placed in logical coordinates. Strings are read byte
 * by byte, each byte taken as a Latin-1 code point.
 */
#include "art/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace art {

namespace {

// Read each time a thread first opens a face, so faces already cached on a thread keep the folder
// that was current when they were opened.
std::string g_fontFolder = "/usr/share/fonts/truetype/dejavu";

const char* FileOf(Face f)
{
    // Gives one file per face; the return after the switch covers values outside the enum.
    switch (f) {
        case Face::Sans:
            return "DejaVuSans.ttf";
        case Face::SansBold:
            return "DejaVuSans-Bold.ttf";
        case Face::SansCondBold:
            return "DejaVuSansCondensed-Bold.ttf";
        case Face::Serif:
            return "DejaVuSerif.ttf";
        case Face::SerifBold:
            return "DejaVuSerif-Bold.ttf";
        case Face::SerifCondBold:
            return "DejaVuSerifCondensed-Bold.ttf";
        case Face::MonoBold:
            return "DejaVuSansMono-Bold.ttf";
        case Face::SansBoldOblique:
            return "DejaVuSans-BoldOblique.ttf";
    }
    return "DejaVuSans.ttf";
}

// FreeType objects are not shared between threads: each worker opens its own.
struct Library {
    FT_Library lib = nullptr;
    // Indexed by size_t(Face); the eight slots match the eight enum values, and null means not
    // opened yet.
    std::array<FT_Face, 8> faces{};
    Library()
    {
        // A library that cannot start ends the whole process instead of returning an error.
        if (FT_Init_FreeType(&lib)) {
            std::fprintf(stderr, "databuilder: FreeType cannot start\n");
            std::exit(1);
        }
    }
    ~Library()
    {
        for (FT_Face f : faces)
            if (f) FT_Done_Face(f);
        FT_Done_FreeType(lib);
    }
    FT_Face Get(Face f)
    {
        // Taken by reference so FT_New_Face fills the cached slot in place and each face is opened
        // once per thread.
        FT_Face& slot = faces[size_t(f)];
        if (!slot) {
            std::string path = g_fontFolder + "/" + FileOf(f);
            if (FT_New_Face(lib, path.c_str(), 0, &slot)) {
                std::fprintf(stderr, "databuilder: cannot open font %s\n", path.c_str());
                std::exit(1);
            }
        }
        return slot;
    }
};

Library& Lib()
{
    // thread_local gives every worker thread its own library and faces, which are released when
    // that thread ends.
    thread_local Library lib;
    return lib;
}

FT_Face Sized(Face face, float pixelSize)
{
    FT_Face f = Lib().Get(face);
    // The size is given in 26.6 fixed point at 72 dpi, where points equal pixels. For example,
    // 12.5 px becomes 12.5 * 64 + 0.5, which truncates to 800; the zero width means the same as
    // the height.
    FT_Set_Char_Size(f, 0, FT_F26Dot6(pixelSize * 64 + 0.5f), 72, 72);
    return f;
}

}  // namespace

void SetFontFolder(const std::string& folder) { g_fontFolder = folder; }

// When loading or rendering fails, the returned mask is empty, with zero size and zero advance.
GlyphMask RenderGlyph(Face face, char32_t ch, float pixelSize, Hint hint, float boldenPx)
{
    GlyphMask g;
    FT_Face f = Sized(face, pixelSize);
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (hint == Hint::None) flags |= FT_LOAD_NO_HINTING;
    // Light hinting also forces the autohinter, so faces with their own hinting instructions are
    // still hinted lightly.
    if (hint == Hint::Light) flags |= FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT;
    if (hint == Hint::Mono) flags |= FT_LOAD_TARGET_MONO;
    if (FT_Load_Char(f, FT_ULong(ch), flags)) return g;
    // Thickens the outline before rasterising; boldenPx is converted to 26.6 units, so 1 px
    // becomes 64.
    if (boldenPx != 0) FT_Outline_Embolden(&f->glyph->outline, FT_Pos(boldenPx * 64));
    // Mono renders a 1-bit bitmap that the loop below expands to coverage 0 or 1.
    FT_Render_Mode mode = hint == Hint::Mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    if (FT_Render_Glyph(f->glyph, mode)) return g;
    const FT_Bitmap& bm = f->glyph->bitmap;
    g.w = int(bm.width);
    g.h = int(bm.rows);
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    g.advance = float(f->glyph->advance.x) / 64.0f;
    g.a.resize(size_t(g.w) * size_t(g.h));
    for (int y = 0; y < g.h; ++y) {
        // The pitch is the byte stride between rows and can be larger than the width, so rows are
        // found through it and not through w.
        const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < g.w; ++x) {
            float v;
            // In a mono bitmap each byte holds eight pixels with the leftmost in the top bit; for
            // x = 10 the code reads byte 1 with mask 0x20.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 1.0f : 0.0f;
            else
                v = row[x] / 255.0f;
            g.a[size_t(y) * size_t(g.w) + size_t(x)] = v;
        }
    }
    return g;
}

// The cap height is taken as the unhinted 'H' bitmap's top, the number of rows it rises above the
// baseline.
float CapHeight(Face face, float pixelSize)
{
    GlyphMask h = RenderGlyph(face, U'H', pixelSize);
    return float(h.top);
}

// Sums unhinted advances, plus kerning between neighbouring glyphs that both exist, plus tracking
// between characters but not after the last. For "AV" with tracking 1, the result is adv(A) +
// kern(A,V) + adv(V) + 1.
float TextWidth(Face face, const std::string& text, float pixelSize, float tracking)
{
    FT_Face f = Sized(face, pixelSize);
    float w = 0;
    FT_UInt prev = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        FT_UInt gi = FT_Get_Char_Index(f, FT_ULong((unsigned char)text[i]));
        if (prev && gi) {
            FT_Vector k;
            FT_Get_Kerning(f, prev, gi, FT_KERNING_UNFITTED, &k);
            w += float(k.x) / 64.0f;
        }
        // A glyph that fails to load adds nothing, and prev keeps the glyph before it.
        if (FT_Load_Glyph(f, gi, FT_LOAD_NO_HINTING)) continue;
        w += float(f->glyph->advance.x) / 64.0f;
        if (i + 1 < text.size()) w += tracking;
        prev = gi;
    }
    return w;
}

// The width is measured at the logical size and then stretched, which sets where alignment moves
// the start. The mask is that width times q, plus a pad of 8 logical pixels on each side and 4
// more as spare; its height is the big ascender plus descender, plus both pads.
static Sdf BuildText(Face face, const std::string& text, float pixelSize, Vec pos, Align align, float tracking,
                     float quality, float stretchX)
{
    // Lay out at quality x size, then build the distance field at that scale.
    const float q = quality;
    float width = TextWidth(face, text, pixelSize, tracking) * stretchX;
    float x0 = pos.x;
    if (align == Align::Centre) x0 -= width / 2;
    if (align == Align::Right) x0 -= width;
    const int pad = int(8 * q);
    FT_Face f = Sized(face, pixelSize * q);
    float asc = float(f->size->metrics.ascender) / 64.0f, desc = -float(f->size->metrics.descender) / 64.0f;
    int W = int(std::ceil(width * q)) + pad * 2 + int(4 * q);
    int H = int(std::ceil(asc + desc)) + pad * 2;
    std::vector<float> mask(size_t(W) * size_t(H), 0);
    // Render each glyph at the big size and place it (horizontal stretch by resampling columns).
    float pen = 0;  // in big pixels, unstretched
    FT_UInt prev = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Kerning and glyph rendering both need the big size; RenderGlyph resizes the same shared
        // face.
        f = Sized(face, pixelSize * q);
        FT_UInt gi = FT_Get_Char_Index(f, FT_ULong((unsigned char)text[i]));
        if (prev && gi) {
            FT_Vector k;
            FT_Get_Kerning(f, prev, gi, FT_KERNING_UNFITTED, &k);
            pen += float(k.x) / 64.0f;
        }
        // Rendered unhinted so glyph shapes scale smoothly in the distance field.
        GlyphMask g = RenderGlyph(face, char32_t((unsigned char)text[i]), pixelSize * q, Hint::None);
        for (int y = 0; y < g.h; ++y) {
            int ty = pad + int(asc) - g.top + y;
            if (ty < 0 || ty >= H) continue;
            // Each output column reads source column floor(xx / stretchX). With stretchX 0.5 and a
            // 10-wide glyph, the 5 output columns read source columns 0, 2, 4, 6 and 8.
            for (int xx = 0; xx < int(std::ceil(g.w * stretchX)); ++xx) {
                float sx = xx / stretchX;
                int s0 = int(sx);
                if (s0 >= g.w) continue;
                float v = g.a[size_t(y) * size_t(g.w) + size_t(s0)];
                // Only the glyph's placement is stretched; the pen itself advances in unstretched
                // big pixels.
                int tx = pad + int((pen + g.left) * stretchX) + xx;
                if (tx < 0 || tx >= W) continue;
                float& m = mask[size_t(ty) * size_t(W) + size_t(tx)];
                // Taking the maximum keeps overlapping glyphs from adding coverage above 1.
                m = std::max(m, v);
            }
        }
        // Tracking is given in logical pixels, so it is scaled by q to match the pen's big pixels.
        pen += g.advance + (i + 1 < text.size() ? tracking * q : 0);
        prev = gi;
    }
    // The origin is chosen so that, at q cells per pixel, mask column pad lands on x0 and the
    // baseline row pad + ascender lands on pos.y. The shared_ptr lets the returned shape own the
    // field.
    auto field =
        std::make_shared<DistanceField>(MakeDistanceField(mask, W, H, q, Vec{x0 - pad / q, pos.y - (asc + pad) / q}));
    return FieldSdf(field);
}

Sdf TextShape(Face face, const std::string& text, float pixelSize, Vec pos, Align align, float tracking, float quality)
{
    return BuildText(face, text, pixelSize, pos, align, tracking, quality, 1.0f);
}

// The stretch factor k is the wanted width over the natural width, tracking included, so
// BuildText's measured width becomes exactly width. Empty text gives a natural width of 0 and
// keeps k at 1; quality is fixed at 4. For example, a natural width of 50 with width 40 gives k =
// 0.8.
Sdf TextShapeFit(Face face, const std::string& text, float pixelSize, Vec pos, float width, Align align, float tracking)
{
    float natural = TextWidth(face, text, pixelSize, tracking);
    float k = natural > 0 ? width / natural : 1;
    return BuildText(face, text, pixelSize, pos, align, tracking, 4, k);
}

void DrawText(Canvas& c, Face face, const std::string& text, float pixelSize, Vec pos, Col col, Align align,
              float tracking)
{
    // Uses TextShape's default quality of 4 cells per pixel.
    Fill(c, TextShape(face, text, pixelSize, pos, align, tracking), col);
}

}  // namespace art
