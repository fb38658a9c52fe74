// Text drawn from the bitmap font sheets: the big font, the small font (fixed
// and proportional glyphs on one sheet), the big digits and the ending font.
// Every routine turns characters into glyph blits on the draw queues, cut to
// g_clipRect. The fixed fonts share three conventions the whole game uses:
// an x of TEXT_CENTRE centres the text on the screen, a y of TEXT_NEXT_LINE
// continues below the last text drawn, and a small markup inside the text
// records clickable link areas:
//   "@@"          starts a new list of links,
//   "@S" + nnn    starts link nnn (three decimal digits) at the pen,
//   "@E"          ends it at the pen,
//   "@" + other   the "@" alone is dropped.
// The markup is not drawn and takes no room. An incomplete "@S" (fewer than
// three digits before the end or a non-digit) is no link start: the "@" is
// dropped and the rest is ordinary text. Names typed by players go through
// these routines, so nothing here reads past the end of the text or records
// more than kMaxTextLinks links.
#pragma once

#include <cstdint>

constexpr int TEXT_CENTRE = -5000;
constexpr int TEXT_NEXT_LINE = 10000;

constexpr int kMaxTextLinks = 30;

// A clickable area: top-left is the pen at the link start, bottom-right the
// pen x at its end and the line y plus the glyph height (12 big, 8 small).
struct TextLink {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int linkId = 0;  // 0..999
    bool operator==(const TextLink&) const = default;
};

// ---- Kept for the whole program: the pen of the last text drawn, which the
// next text may go on from, in any screen.
struct TextForProgram {
    int startX = 0;     // x where the last text started (after centring)
    int lastLineY = 0;  // y of the last line drawn
    int nextLineY = 0;  // where a text drawn at TEXT_NEXT_LINE starts
    TextLink links[kMaxTextLinks] = {};
    int linkCount = 0;  // complete links since the last "@@"
    // A link start waits in the slot after the complete ones until its end; a
    // stray end with nothing started records nothing.
    uint8_t linkOpen = 0;
    bool operator==(const TextForProgram&) const = default;
};
extern TextForProgram g_textForProgram;
void ResetTextForProgram();

// Big font, 12 x 9 cells, colour c from row 9c. Returns g_textForProgram.nextLineY.
int DrawTextBig(const char* text, int x, int y, int colour);
// Small font, 8 x 8 cells, colours 0..4.
void DrawTextSmall(const char* text, int x, int y, int colour);
// The same into the top blit queue, over everything else.
void DrawTextSmallOnTop(const char* text, int x, int y, int colour);
// The small font's other colour rows, 5..12.
void DrawTextSmallAltColours(const char* text, int x, int y, int colour);
// Proportional small glyphs, colour 0 (white) or 1 (yellow). No centring and
// no markup; "\n" and "|" break the line.
void DrawTextSmallProportional(const char* text, int x, int y, int colour);
// 32 x 24 digits and ':'. No continuation and no markup.
void DrawDigitsBig(const char* text, int x, int y);
// The ending's font. An x of -1 centres every line; in the text "|" switches
// to centred lines, ">" to right-aligned ones and "<" to lines at x 0.
void DrawEndFontText(int x, int y, const char* text);

// The cells a fixed-font text takes: every character but the link markup,
// spaces and line breaks included. What centring divides.
int TextCellCount(const char* text);

// The glyph tables, one lookup per font. Characters without a glyph of their
// own draw glyph 0 ("0" in the big font, "A" in the small ones), so callers
// pass capitals to the fixed fonts.
constexpr int kBigFontCellW = 12, kBigFontCellH = 9;
constexpr int kSmallFontCell = 8;
constexpr int kBigDigitW = 32, kBigDigitH = 24;
constexpr int kProportionalGlyphCount = 74;
constexpr int kEndFontGlyphCount = 71;

int BigFontGlyph(char c);
int SmallFontGlyph(char c);
int ProportionalGlyph(char c);
int ProportionalGlyphWidth(int glyph);
int BigDigitGlyph(char c);
int EndFontGlyphIndex(char c);

// Source row (y on the sheet) of each colour.
int BigFontRowY(int colour);
int SmallFontRowY(int colour);     // 0..4
int SmallAltFontRowY(int colour);  // 5..12
int ProportionalRowY(int colour);

struct EndFontGlyph {
    int x, y, w, h;  // source rectangle on "endfont.tga"
    int extraAdvance;
    int yOffset;
};
const EndFontGlyph& EndFontGlyphAt(int index);

// The two lines every loading screen shows in the middle of the screen: the
// version and "L O A D I N G   D A T A".
void DrawLoadingBanner();
