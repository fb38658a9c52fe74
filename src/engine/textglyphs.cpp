// Where each character sits on the font sheets. The sheets are painted by the
// data builder to exactly these layouts.
#include "engine/text.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

using GlyphMap = std::array<uint8_t, 256>;

// A map from a layout string: the character at position i is glyph i. A
// blank in the layout is a cell no character reaches.
constexpr GlyphMap MapFromLayout(const char* layout)
{
    // The map starts all zero, so every character missing from the layout reads as glyph 0.
    GlyphMap map{};
    for (int i = 0; layout[i] != '\0'; ++i) {
        // A blank still counts as a position: in the big layout '~' is glyph 48, the blank is 49
        // and '<' becomes 50.
        if (layout[i] != ' ') {
            map[static_cast<unsigned char>(layout[i])] = static_cast<uint8_t>(i);
        }
    }
    return map;
}

constexpr GlyphMap BigMap()
{
    GlyphMap map = MapFromLayout("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,$-=:!*+/#_~ <>");
    // '?' copies the entry for '-', glyph 39, so it draws as a dash.
    map[static_cast<unsigned char>('?')] = map[static_cast<unsigned char>('-')];  // the sheet has no '?'
    return map;
}

constexpr GlyphMap kBigMap = BigMap();
// The blanks on either side of '-' make it glyph 45 and '+' glyph 47.
constexpr GlyphMap kSmallMap = MapFromLayout("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:?!*=$ - +<>_#%");
// These 74 characters match the entries of kProportionalWidths one for one, in the same order;
// lower case has glyphs of its own here.
constexpr GlyphMap kProportionalMap =
    MapFromLayout("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,!?:;*-'()%");
// ':' is glyph 10, after the ten digits.
constexpr GlyphMap kBigDigitMap = MapFromLayout("0123456789:");
// These 71 characters follow the order of kEndFontGlyphs: capitals, digits, five punctuation
// marks, lower case, then ; : ( ).
constexpr GlyphMap kEndFontMap =
    MapFromLayout("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?.,-abcdefghijklmnopqrstuvwxyz;:()");

// Pixel widths within the 8-pixel cells; the drawer adds one pixel of gap, so 'I' (width 2)
// advances 3.
constexpr std::array<uint8_t, kProportionalGlyphCount> kProportionalWidths = {
    4, 4, 4, 4, 4, 4, 4, 4, 2, 4, 4, 4, 5, 5, 4, 4, 4, 4, 4, 5, 4, 5, 5, 5, 5, 5,  // A..Z
    4, 3, 3, 3, 3, 3, 3, 3, 2, 2, 3, 1, 5, 3, 3, 3, 3, 3, 3, 3, 3, 5, 5, 3, 3, 3,  // a..z
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3,                                                  // 0..9
    1, 2, 2, 4, 1, 2, 5, 4, 2, 2, 2, 4,                                            // . , ! ? : ; * - ' ( ) %
};

// Capitals, digits and punctuation sit 2 pixels below the pen, the lower-case
// letters (whose rectangles are taller) on it.
constexpr EndFontGlyph Up(int x, int y, int w, int h, int extra = 0) { return {x, y, w, h, extra, 2}; }
constexpr EndFontGlyph Low(int x, int y, int w, int h) { return {x, y, w, h, 0, 0}; }

// Capitals, digits, the first punctuation marks and ; : lie in the row at y 0, lower case and the
// brackets in the row at y 22. Q's extra of -13 makes its 32-pixel rectangle advance only 19, and
// the punctuation's +2 gives '.' an advance of 5.
constexpr std::array<EndFontGlyph, kEndFontGlyphCount> kEndFontGlyphs = {
    // A..Z
    Up(0, 0, 12, 17),
    Up(16, 0, 13, 17),
    Up(32, 0, 16, 18),
    Up(48, 0, 16, 18),
    Up(64, 0, 9, 18),
    Up(80, 0, 9, 17),
    Up(96, 0, 18, 18),
    Up(128, 0, 12, 17),
    Up(144, 0, 5, 17),
    Up(160, 0, 11, 18),
    Up(176, 0, 12, 17),
    Up(192, 0, 8, 18),
    Up(208, 0, 14, 17),
    Up(224, 0, 12, 18),
    Up(240, 0, 19, 18),
    Up(272, 0, 15, 17),
    Up(288, 0, 32, 22, -13),
    Up(320, 0, 16, 18),
    Up(336, 0, 13, 18),
    Up(352, 0, 11, 17),
    Up(368, 0, 11, 18),
    Up(384, 0, 13, 18),
    Up(400, 0, 20, 18),
    Up(432, 0, 15, 17),
    Up(448, 0, 13, 17),
    Up(464, 0, 9, 18),
    // 0..9
    Up(480, 0, 15, 18),
    Up(496, 0, 7, 17),
    Up(512, 0, 9, 17),
    Up(528, 0, 11, 18),
    Up(544, 0, 11, 17),
    Up(560, 0, 10, 18),
    Up(576, 0, 11, 18),
    Up(592, 0, 10, 18),
    Up(608, 0, 11, 18),
    Up(624, 0, 11, 18),
    // ! ? . , -
    Up(640, 0, 2, 18, 2),
    Up(656, 0, 9, 18, 2),
    Up(672, 0, 3, 18, 2),
    Up(688, 0, 2, 19, 2),
    Up(704, 0, 7, 11, 2),
    // a..z
    Low(0, 22, 10, 19),
    Low(16, 22, 12, 19),
    Low(32, 22, 11, 19),
    Low(48, 22, 13, 19),
    Low(64, 22, 12, 19),
    Low(80, 22, 8, 19),
    Low(96, 22, 11, 26),
    Low(112, 22, 10, 19),
    Low(128, 22, 4, 19),
    Low(144, 22, 7, 26),
    Low(160, 22, 10, 19),
    Low(176, 22, 5, 19),
    Low(192, 22, 13, 19),
    Low(208, 22, 10, 19),
    Low(224, 22, 12, 19),
    Low(240, 22, 12, 26),
    Low(256, 22, 13, 26),
    Low(272, 22, 8, 19),
    Low(288, 22, 10, 19),
    Low(304, 22, 8, 19),
    Low(320, 22, 11, 19),
    Low(336, 22, 10, 19),
    Low(352, 22, 14, 19),
    Low(368, 22, 13, 19),
    Low(384, 22, 12, 26),
    Low(400, 22, 9, 20),
    // ; : ( )
    Up(720, 0, 5, 20),
    Up(736, 0, 5, 19),
    Up(416, 22, 10, 22),
    Up(432, 22, 10, 22),
};

// The unsigned char cast sends bytes above 127 to entries 128..255 instead of a negative index.
int Lookup(const GlyphMap& map, char c) { return map[static_cast<unsigned char>(c)]; }

}  // namespace

int BigFontGlyph(char c) { return Lookup(kBigMap, c); }
int SmallFontGlyph(char c) { return Lookup(kSmallMap, c); }
int ProportionalGlyph(char c) { return Lookup(kProportionalMap, c); }
int BigDigitGlyph(char c) { return Lookup(kBigDigitMap, c); }
int EndFontGlyphIndex(char c) { return Lookup(kEndFontMap, c); }

int ProportionalGlyphWidth(int glyph)
{
    // Outside the table the width is 0, so the pen still moves one pixel for the gap.
    return glyph >= 0 && glyph < kProportionalGlyphCount ? kProportionalWidths[static_cast<std::size_t>(glyph)] : 0;
}

const EndFontGlyph& EndFontGlyphAt(int index)
{
    // An index outside the table falls back to entry 0, the capital A.
    return kEndFontGlyphs[index >= 0 && index < kEndFontGlyphCount ? static_cast<std::size_t>(index) : 0];
}

// There is no range check: colour 2 reads row 18, and any colour is simply multiplied through.
int BigFontRowY(int colour) { return kBigFontCellH * colour; }

int SmallFontRowY(int colour)
{
    // Colours 1..4 start at row 13 and lie 8 pixels apart; 0 and any other value use row 0.
    switch (colour) {
        case 1:
            return 13;
        case 2:
            return 21;
        case 3:
            return 29;
        case 4:
            return 37;
        default:
            return 0;
    }
}

// Colour 5 reads row 94 and colour 12 row 150; values outside 5..12 give row 0.
int SmallAltFontRowY(int colour) { return colour >= 5 && colour <= 12 ? 94 + 8 * (colour - 5) : 0; }

// Colour 1 reads row 86, and every other value reads row 78.
int ProportionalRowY(int colour) { return colour == 1 ? 86 : 78; }
