/*
 * Turns text into glyph blits for four bitmap fonts. The big and small fixed fonts share
 * DrawFixed, which is set up by a FixedFont: BeginText settles a null text and TEXT_NEXT_LINE, and
 * the start x is centred from CellCount when asked. Each character is then handled as markup
 * (ReadMarkup feeding StartLink and EndLink), a line break, a space or a glyph passed to
 * AppendGlyph. Pens are 64-bit and are narrowed only through ClampToInt or after FitsAppender.
 * Each drawing routine leaves its start and line positions in g_textForProgram, which the next
 * call reads for TEXT_NEXT_LINE, and the markup fills the link list in the same struct.
 */
#include "engine/text.h"

#include "core/pictures.h"
#include "engine/drawqueues.h"
#include "platform/version.h"
#include "platform/window.h"

#include <climits>
#include <cstdint>
#include <cstring>

TextForProgram g_textForProgram{};
void ResetTextForProgram() { g_textForProgram = TextForProgram{}; }

namespace {

// MARKUP_SKIP stands for a lone "@" or an incomplete "@S"; the "@" is dropped and the scan moves
// on by one character.
enum MarkupKind { MARKUP_RESET, MARKUP_LINK_START, MARKUP_LINK_END, MARKUP_SKIP };

struct Markup {
    MarkupKind kind;
    int length;  // characters it covers
    int linkId;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The markup at text (text[0] is '@'). Each test stops at the first
// character that does not fit, so the end mark is never passed.
Markup ReadMarkup(const char* text)
{
    // An "@" at the very end has the end mark as text[1], which falls to the default case: a skip
    // of length 1 that lands the caller on the end mark.
    switch (text[1]) {
        case '@':
            return {MARKUP_RESET, 2, 0};
        case 'E':
            return {MARKUP_LINK_END, 2, 0};
        case 'S':
            if (IsDigit(text[2]) && IsDigit(text[3]) && IsDigit(text[4])) {
                // "@S042" gives link 42 and covers 5 characters; "@S4" followed by the end mark
                // stops at text[3] and becomes a skip.
                return {MARKUP_LINK_START, 5, (text[2] - '0') * 100 + (text[3] - '0') * 10 + (text[4] - '0')};
            }
            break;
        default:
            break;
    }
    return {MARKUP_SKIP, 1, 0};
}

// Narrows a 64-bit pen for the int fields of g_textForProgram, pinning it to the int range instead
// of letting it wrap.
int ClampToInt(int64_t v) { return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v)); }

// Pens are kept wide so that no text, however long, can wrap them; a glyph
// whose cell lies beyond the reach of the int appenders cannot be on screen.
bool FitsAppender(int64_t x, int64_t y, int w, int h)
{
    // The test is written as x <= INT_MAX - w rather than x + w <= INT_MAX, so the comparison
    // itself cannot overflow.
    return x >= INT_MIN && y >= INT_MIN && x <= INT_MAX - w && y <= INT_MAX - h;
}

void AppendGlyph(bool top, int64_t x, int64_t y, SysTexture* texture, int srcX, int srcY, int w, int h)
{
    if (!FitsAppender(x, y, w, h)) {
        return;
    }
    // top picks the top queue, which is drawn over everything else, instead of the ordinary queue.
    if (top) {
        QueueTopBlitClipped(static_cast<int>(x), static_cast<int>(y), texture, srcX, srcY, w, h);
    } else {
        QueueBlitClipped(static_cast<int>(x), static_cast<int>(y), texture, srcX, srcY, w, h);
    }
}

void StartLink(int64_t penX, int64_t penY, int linkId)
{
    // With the list full, the start is dropped and linkOpen cleared, so the matching "@E" records
    // nothing and linkCount stays at kMaxTextLinks or below.
    if (g_textForProgram.linkCount < 0 || g_textForProgram.linkCount >= kMaxTextLinks) {
        g_textForProgram.linkOpen = 0;
        return;
    }
    // The start goes into the first unused slot but is not counted until EndLink; a second start
    // before an end overwrites the same slot.
    TextLink& link = g_textForProgram.links[g_textForProgram.linkCount];
    link.x0 = ClampToInt(penX);
    link.y0 = ClampToInt(penY);
    link.linkId = linkId;
    g_textForProgram.linkOpen = 1;
}

void EndLink(int64_t penX, int64_t penY, int height)
{
    if (!g_textForProgram.linkOpen || g_textForProgram.linkCount < 0 || g_textForProgram.linkCount >= kMaxTextLinks) {
        g_textForProgram.linkOpen = 0;
        return;
    }
    TextLink& link = g_textForProgram.links[g_textForProgram.linkCount];
    link.x1 = ClampToInt(penX);
    // The area's bottom is the line y plus the font's link height, so the small font at pen y 100
    // gives y1 108.
    link.y1 = ClampToInt(penY + height);
    // The link is counted only once it has both corners, which keeps linkCount a count of complete
    // areas.
    ++g_textForProgram.linkCount;
    g_textForProgram.linkOpen = 0;
}

// Everything except markup counts, line breaks included, so a multi-line text is centred by its
// total length: "AB\nCD" is 5 cells.
int64_t CellCount(const char* text)
{
    int64_t count = 0;
    for (const char* p = text; *p != '\0';) {
        if (*p == '@') {
            p += ReadMarkup(p).length;
        } else {
            ++count;
            ++p;
        }
    }
    return count;
}

// A null text is an empty one; a y of TEXT_NEXT_LINE continues below the
// last text.
const char* BeginText(const char* text, int& y)
{
    // y is changed through the reference, so the caller's drawing starts at the stored nextLineY.
    if (y == TEXT_NEXT_LINE) {
        y = g_textForProgram.nextLineY;
    }
    return text == nullptr ? "" : text;
}

// glyph maps a character to its cell index on the sheet, rowY is the source y of the colour's row,
// and top picks the blit queue.
struct FixedFont {
    SysTexture* texture;
    int cellW, cellH;
    int lineBreakStep;  // pen y step at a line break
    int nextLineGap;    // from the last line to a continued text
    int linkHeight;
    int (*glyph)(char);
    int rowY;
    bool top;
};

void DrawFixed(const FixedFont& font, const char* text, int x, int y)
{
    text = BeginText(text, y);
    int64_t startX = x;
    if (x == TEXT_CENTRE) {
        // The width is computed in 64 bits so a long text cannot overflow. A text wider than the
        // screen gets a negative start, and the clipping blits cut its glyphs; 10 big-font cells
        // start at kScreenWidth / 2 - 60.
        startX = kScreenWidth / 2 - (CellCount(text) * font.cellW) / 2;
    }
    g_textForProgram.startX = ClampToInt(startX);

    int64_t penX = startX;
    int64_t penY = y;
    for (const char* p = text; *p != '\0';) {
        const char c = *p;
        if (c == '@') {
            const Markup m = ReadMarkup(p);
            switch (m.kind) {
                case MARKUP_RESET:
                    // "@@" empties the list: earlier slots keep their values, but linkCount 0
                    // hides them and the next link reuses slot 0.
                    g_textForProgram.linkCount = 0;
                    g_textForProgram.linkOpen = 0;
                    break;
                case MARKUP_LINK_START:
                    StartLink(penX, penY, m.linkId);
                    break;
                case MARKUP_LINK_END:
                    EndLink(penX, penY, font.linkHeight);
                    break;
                case MARKUP_SKIP:
                    break;
            }
            // Markup leaves the pen where it is; only p moves past it.
            p += m.length;
            continue;
        }
        ++p;
        if (c == '\n') {
            // Back to the first line's start: a centred text does not
            // centre its later lines on their own.
            penY += font.lineBreakStep;
            penX = startX;
            continue;
        }
        // A space takes a cell's width but queues no blit.
        if (c != ' ') {
            // The source cell is the glyph index times the cell width, on the colour's row:
            // big-font 'A' (glyph 10) in colour 2 is taken from x 120, y 18.
            AppendGlyph(font.top, penX, penY, font.texture, font.glyph(c) * font.cellW, font.rowY, font.cellW,
                        font.cellH);
        }
        penX += font.cellW;
    }
    g_textForProgram.lastLineY = ClampToInt(penY);
    // nextLineGap is counted from the last line's y, so a text at TEXT_NEXT_LINE after a
    // small-font line at y 100 starts at y 108.
    g_textForProgram.nextLineY = ClampToInt(penY + font.nextLineGap);
}

FixedFont SmallFont(int rowY, bool top)
{
    // Small font: 8 x 8 cells, 11 pixels per line break, 8 pixels to the next text and 8-pixel
    // link areas.
    return FixedFont{g_texSmallFont, kSmallFontCell, kSmallFontCell, 11, 8, 8, SmallFontGlyph, rowY, top};
}

enum EndAlign { END_ALIGN_NONE, END_ALIGN_CENTRE, END_ALIGN_RIGHT, END_ALIGN_LEFT };

bool IsEndModeChar(char c) { return c == '|' || c == '>' || c == '<'; }

constexpr int kEndFontSpace = 8;
constexpr int kEndFontLineStep = 25;

// The room the rest of the line takes, from text to its end.
int64_t EndFontLineWidth(const char* text)
{
    int64_t width = 0;
    for (const char* p = text; *p != '\0' && *p != '\n'; ++p) {
        if (*p == ' ') {
            width += kEndFontSpace;
        } else if (!IsEndModeChar(*p)) {
            const EndFontGlyph& g = EndFontGlyphAt(EndFontGlyphIndex(*p));
            width += g.w + g.extraAdvance;
        }
    }
    return width;
}

}  // namespace

int TextCellCount(const char* text) { return text == nullptr ? 0 : ClampToInt(CellCount(text)); }

int DrawTextBig(const char* text, int x, int y, int colour)
{
    // Big font: 12 x 9 cells, 13 pixels per line break, 12 pixels to the next text and 12-pixel
    // link areas, with the row taken from the colour.
    const FixedFont font{g_texBigFont, kBigFontCellW, kBigFontCellH,       13,   12,
                         12,           BigFontGlyph,  BigFontRowY(colour), false};
    DrawFixed(font, text, x, y);
    return g_textForProgram.nextLineY;
}

void DrawTextSmall(const char* text, int x, int y, int colour)
{
    DrawFixed(SmallFont(SmallFontRowY(colour), false), text, x, y);
}

void DrawTextSmallOnTop(const char* text, int x, int y, int colour)
{
    DrawFixed(SmallFont(SmallFontRowY(colour), true), text, x, y);
}

void DrawTextSmallAltColours(const char* text, int x, int y, int colour)
{
    DrawFixed(SmallFont(SmallAltFontRowY(colour), false), text, x, y);
}

void DrawTextSmallProportional(const char* text, int x, int y, int colour)
{
    // There is no centring here, so TEXT_CENTRE is used as a plain x.
    text = BeginText(text, y);
    g_textForProgram.startX = x;
    const int rowY = ProportionalRowY(colour);
    int64_t penX = x;
    int64_t penY = y;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c == '\n' || c == '|') {
            penY += kSmallFontCell;
            // Later lines start one pixel right of x while the first starts at x itself, and each
            // line sits 8 pixels below the one before.
            penX = static_cast<int64_t>(x) + 1;
            continue;
        }
        if (c == ' ') {
            // A space advances 4 pixels and a glyph its table width plus one, so "Il" advances 3 +
            // 2 = 5.
            penX += 4;
        } else {
            const int glyph = ProportionalGlyph(c);
            const int width = ProportionalGlyphWidth(glyph);
            // Only the glyph's own width is taken from its 8-pixel cell on the sheet.
            AppendGlyph(false, penX, penY, g_texSmallFont, glyph * kSmallFontCell, rowY, width, kSmallFontCell);
            penX += width + 1;
        }
    }
    g_textForProgram.lastLineY = ClampToInt(penY);
    g_textForProgram.nextLineY = ClampToInt(penY + kSmallFontCell);
}

void DrawDigitsBig(const char* text, int x, int y)
{
    if (text == nullptr) {
        text = "";
    }
    int64_t penX = x;
    if (x == TEXT_CENTRE) {
        // The centring counts every byte, spaces included, at 32 pixels each; this routine has no
        // TEXT_NEXT_LINE handling.
        penX = kScreenWidth / 2 - (static_cast<int64_t>(std::strlen(text)) * kBigDigitW) / 2;
    }
    g_textForProgram.startX = ClampToInt(penX);
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != ' ') {
            AppendGlyph(false, penX, y, g_texBigDigits, BigDigitGlyph(*p) * kBigDigitW, 0, kBigDigitW, kBigDigitH);
        }
        penX += kBigDigitW;
    }
    g_textForProgram.lastLineY = y;
    g_textForProgram.nextLineY = ClampToInt(static_cast<int64_t>(y) + kBigDigitH);
}

void DrawEndFontText(int x, int y, const char* text)
{
    text = BeginText(text, y);
    g_textForProgram.startX = x;
    // An x of -1 centres from the first line on. Align is not reset at a line break, so a mode
    // character holds for every later line too.
    EndAlign align = x == -1 ? END_ALIGN_CENTRE : END_ALIGN_NONE;
    bool lineStarted = false;
    int64_t penX = x;
    int64_t penY = y;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        // Mode characters take no room, and EndFontLineWidth skips them as well.
        if (c == '|') {
            align = END_ALIGN_CENTRE;
            continue;
        }
        if (c == '>') {
            align = END_ALIGN_RIGHT;
            continue;
        }
        if (c == '<') {
            align = END_ALIGN_LEFT;
            continue;
        }
        if (c == '\n') {
            penY += kEndFontLineStep;
            // Lines with no alignment set go back to x.
            penX = x;
            lineStarted = false;
            continue;
        }
        if (!lineStarted) {
            // The line is placed by what it holds from here on, so a line
            // that begins with a mode character is placed by its own glyphs.
            lineStarted = true;
            if (align == END_ALIGN_CENTRE) {
                penX = (kScreenWidth - EndFontLineWidth(p)) / 2;
            } else if (align == END_ALIGN_RIGHT) {
                penX = kScreenWidth - EndFontLineWidth(p);
            } else if (align == END_ALIGN_LEFT) {
                penX = 0;
            }
        }
        if (c == ' ') {
            penX += kEndFontSpace;
        } else {
            const EndFontGlyph& g = EndFontGlyphAt(EndFontGlyphIndex(c));
            // Each glyph's yOffset moves it down from the pen. Its advance is its width plus
            // extraAdvance, which can be negative.
            AppendGlyph(false, penX, penY + g.yOffset, g_texEndingFont, g.x, g.y, g.w, g.h);
            penX += g.w + g.extraAdvance;
        }
    }
    g_textForProgram.lastLineY = ClampToInt(penY);
    g_textForProgram.nextLineY = ClampToInt(penY + kEndFontLineStep);
}

void DrawLoadingBanner()
{
    // The version text is joined to the literal at compile time; both lines are centred in colour
    // 2, 40 pixels apart.
    DrawTextBig("VALKOREN VERSION " VALKOREN_VERSION, TEXT_CENTRE, 270, 2);
    DrawTextBig("L O A D I N G   D A T A", TEXT_CENTRE, 310, 2);
}
