// Text layout through the draw queues: which glyph and colour row each
// character takes, where the pen goes, centring, continued lines, clipping
// and the link markup. The font pictures are stand-in records: the queues
// only keep the pointer, nothing here draws.
#include "core/pictures.h"
#include "engine/drawqueues.h"
#include "engine/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

SysTexture s_big{}, s_small{}, s_digits{}, s_end{};

class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_texBigFont = &s_big;
        g_texSmallFont = &s_small;
        g_texBigDigits = &s_digits;
        g_texEndingFont = &s_end;
        g_clipRect = ClipRect{0, 600, 0, 800};
        ResetDrawQueues();
    }
    void TearDown() override
    {
        ResetDrawQueues();
        g_texBigFont = g_texSmallFont = g_texBigDigits = g_texEndingFont = nullptr;
    }
};

// One queued glyph: where it goes and the source rectangle it takes.
struct Glyph {
    int x, y, srcX, srcY, w, h;
    bool operator==(const Glyph&) const = default;
};

std::vector<Glyph> Queued(const BlitEntry* queue, int count)
{
    std::vector<Glyph> out;
    for (int i = 0; i < count; ++i) {
        const BlitEntry& e = queue[i];
        out.push_back({static_cast<int>(e.dstX), static_cast<int>(e.dstY), e.srcX1, e.srcY1, e.srcX2 - e.srcX1,
                       e.srcY2 - e.srcY1});
    }
    return out;
}

std::vector<Glyph> Blits() { return Queued(g_blitQueue, g_blitQueueCount); }
std::vector<Glyph> TopBlits() { return Queued(g_topBlitQueue, g_topBlitQueueCount); }

std::string Describe(const std::vector<Glyph>& glyphs)
{
    std::string s;
    for (const Glyph& g : glyphs) {
        s += "(" + std::to_string(g.x) + "," + std::to_string(g.y) + " src " + std::to_string(g.srcX) + "," +
             std::to_string(g.srcY) + " " + std::to_string(g.w) + "x" + std::to_string(g.h) + ") ";
    }
    return s;
}

// The text in a buffer of exactly its own size, so that a read past the end
// mark is caught by the address sanitizer.
std::unique_ptr<char[]> Exact(const std::string& text)
{
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    return buffer;
}

TEST_F(Text, EachFontMapsCharactersToItsGlyphs)
{
    struct Case {
        const char* font;
        char c;
        int glyph;
    };
    const Case cases[] = {
        // Big font: digits first, then capitals; '?' shares the dash's glyph.
        {"big", '0', 0},
        {"big", '9', 9},
        {"big", 'A', 10},
        {"big", 'Z', 35},
        {"big", '.', 36},
        {"big", ',', 37},
        {"big", '$', 38},
        {"big", '-', 39},
        {"big", '?', 39},
        {"big", '=', 40},
        {"big", ':', 41},
        {"big", '!', 42},
        {"big", '*', 43},
        {"big", '+', 44},
        {"big", '/', 45},
        {"big", '#', 46},
        {"big", '_', 47},
        {"big", '~', 48},
        {"big", '<', 50},
        {"big", '>', 51},
        {"big", 'a', 0},
        {"big", '%', 0},
        {"big", '^', 0},
        {"big", '\xe9', 0},
        // Small font: capitals first, then digits.
        {"small", 'A', 0},
        {"small", 'Z', 25},
        {"small", '0', 26},
        {"small", '9', 35},
        {"small", '.', 36},
        {"small", ',', 37},
        {"small", ':', 38},
        {"small", '?', 39},
        {"small", '!', 40},
        {"small", '*', 41},
        {"small", '=', 42},
        {"small", '$', 43},
        {"small", '-', 45},
        {"small", '+', 47},
        {"small", '<', 48},
        {"small", '>', 49},
        {"small", '_', 50},
        {"small", '#', 51},
        {"small", '%', 52},
        {"small", 'z', 0},
        {"small", '/', 0},
        {"small", '\xff', 0},
        // Big digits.
        {"digits", '0', 0},
        {"digits", '7', 7},
        {"digits", ':', 10},
        {"digits", 'X', 0},
        {"digits", '.', 0},
    };
    for (const Case& c : cases) {
        ResetDrawQueues();
        const char text[2] = {c.c, '\0'};
        int cell = 0;
        if (std::strcmp(c.font, "big") == 0) {
            DrawTextBig(text, 0, 0, 0);
            cell = kBigFontCellW;
        } else if (std::strcmp(c.font, "small") == 0) {
            DrawTextSmall(text, 0, 0, 0);
            cell = kSmallFontCell;
        } else {
            DrawDigitsBig(text, 0, 0);
            cell = kBigDigitW;
        }
        ASSERT_EQ(g_blitQueueCount, 1) << c.font << " '" << c.c << "'";
        EXPECT_EQ(g_blitQueue[0].srcX1, c.glyph * cell) << c.font << " '" << c.c << "'";
        EXPECT_EQ(g_blitQueue[0].srcX2 - g_blitQueue[0].srcX1, cell) << c.font << " '" << c.c << "'";
    }
}

TEST_F(Text, ColourPicksTheSourceRow)
{
    struct Case {
        void (*draw)(int colour);
        int colour, rowY, height;
    };
    auto big = [](int colour) { DrawTextBig("A", 0, 0, colour); };
    auto small = [](int colour) { DrawTextSmall("A", 0, 0, colour); };
    auto alt = [](int colour) { DrawTextSmallAltColours("A", 0, 0, colour); };
    auto prop = [](int colour) { DrawTextSmallProportional("A", 0, 0, colour); };
    const Case cases[] = {
        {big, 0, 0, 9},    {big, 2, 18, 9},   {big, 9, 81, 9},  {small, 0, 0, 8},  {small, 1, 13, 8}, {small, 2, 21, 8},
        {small, 3, 29, 8}, {small, 4, 37, 8}, {small, 5, 0, 8}, {small, -1, 0, 8}, {alt, 5, 94, 8},   {alt, 6, 102, 8},
        {alt, 7, 110, 8},  {alt, 8, 118, 8},  {alt, 9, 126, 8}, {alt, 10, 134, 8}, {alt, 11, 142, 8}, {alt, 12, 150, 8},
        {alt, 4, 0, 8},    {alt, 13, 0, 8},   {prop, 1, 86, 8}, {prop, 0, 78, 8},  {prop, 2, 78, 8},
    };
    int i = 0;
    for (const Case& c : cases) {
        ResetDrawQueues();
        c.draw(c.colour);
        ASSERT_EQ(g_blitQueueCount, 1) << "case " << i;
        EXPECT_EQ(g_blitQueue[0].srcY1, c.rowY) << "case " << i << " colour " << c.colour;
        EXPECT_EQ(g_blitQueue[0].srcY2 - g_blitQueue[0].srcY1, c.height) << "case " << i;
        ++i;
    }
}

TEST_F(Text, CentringCountsCellsButNotMarkup)
{
    struct Case {
        const char* what;
        void (*draw)(const char*);
        const char* text;
        int startX;
    };
    auto big = [](const char* t) { DrawTextBig(t, TEXT_CENTRE, 100, 0); };
    auto small = [](const char* t) { DrawTextSmall(t, TEXT_CENTRE, 100, 0); };
    auto top = [](const char* t) { DrawTextSmallOnTop(t, TEXT_CENTRE, 100, 0); };
    auto alt = [](const char* t) { DrawTextSmallAltColours(t, TEXT_CENTRE, 100, 5); };
    auto digits = [](const char* t) { DrawDigitsBig(t, TEXT_CENTRE, 100); };
    const Case cases[] = {
        {"the loading line", big, "L O A D I N G   D A T A", 262},
        {"odd width", big, "ABC", 382},
        {"link markup takes no room", big, "@@@S012AB@E", 388},
        {"a lone @ takes no room", big, "A@B", 388},
        {"a line break counts a cell", small, "AB\nCD", 380},
        {"small", small, "HELLO", 380},
        {"top queue", top, "HI", 392},
        {"other colours", alt, "@S001WORD@E", 384},
        {"digits count every character", digits, "12:3 ", 320},
        {"digits know no markup", digits, "@@", 368},
        {"empty", small, "", 400},
    };
    for (const Case& c : cases) {
        c.draw(c.text);
        EXPECT_EQ(g_textForProgram.startX, c.startX) << c.what;
    }
    EXPECT_EQ(TextCellCount("@@@S123AB @E@"), 3);
    EXPECT_EQ(TextCellCount(nullptr), 0);

    // The centre is the middle of the 800-pixel screen.
    DrawTextSmall("AB", TEXT_CENTRE, 0, 0);
    EXPECT_EQ(g_textForProgram.startX, 392);
}

TEST_F(Text, ContinuedTextStartsBelowTheLastLine)
{
    EXPECT_EQ(DrawTextBig("VALKOREN", 10, 270, 0), 282);
    DrawTextSmall("NEXT", 10, TEXT_NEXT_LINE, 0);
    EXPECT_EQ(g_blitQueue[g_blitQueueCount - 1].dstY, 282.0f);
    EXPECT_EQ(g_textForProgram.lastLineY, 282);

    DrawTextSmall("A", 10, 100, 0);
    EXPECT_EQ(DrawTextBig("B", 10, TEXT_NEXT_LINE, 0), 120);
    EXPECT_EQ(g_textForProgram.lastLineY, 108);

    // Line breaks step 13 (big) and 11 (small); a continued text then starts
    // 12 or 8 below the last line, and a centred text's later lines start
    // where its first began.
    ResetDrawQueues();
    EXPECT_EQ(DrawTextBig("AB\nC\n", TEXT_CENTRE, 50, 0), 50 + 26 + 12);
    const std::vector<Glyph> big = {{370, 50, 120, 0, 12, 9}, {382, 50, 132, 0, 12, 9}, {370, 63, 144, 0, 12, 9}};
    EXPECT_EQ(Blits(), big) << Describe(Blits());
    EXPECT_EQ(g_textForProgram.lastLineY, 76);

    ResetDrawQueues();
    DrawTextSmall("A\nB", 20, 40, 0);
    EXPECT_EQ(Blits(), (std::vector<Glyph>{{20, 40, 0, 0, 8, 8}, {20, 51, 8, 0, 8, 8}})) << Describe(Blits());
    EXPECT_EQ(g_textForProgram.nextLineY, 59);

    // Proportional: "\n" and "|" move down 8 and restart one pixel further right.
    ResetDrawQueues();
    DrawTextSmallProportional("A|b\nc", 20, 40, 0);
    const std::vector<Glyph> prop = {{20, 40, 0, 78, 4, 8}, {21, 48, 27 * 8, 78, 3, 8}, {21, 56, 28 * 8, 78, 3, 8}};
    EXPECT_EQ(Blits(), prop) << Describe(Blits());
    EXPECT_EQ(g_textForProgram.lastLineY, 56);
    EXPECT_EQ(g_textForProgram.nextLineY, 64);
    DrawTextSmallProportional("X", 0, TEXT_NEXT_LINE, 0);
    EXPECT_EQ(g_blitQueue[g_blitQueueCount - 1].dstY, 64.0f);

    // Big digits never continue: 10000 is taken as it stands.
    DrawDigitsBig("1", 0, TEXT_NEXT_LINE);
    EXPECT_EQ(g_textForProgram.lastLineY, TEXT_NEXT_LINE);
    EXPECT_EQ(g_textForProgram.nextLineY, TEXT_NEXT_LINE + 24);

    // The ending font: lines 25 apart.
    DrawEndFontText(0, 300, "A\nB");
    EXPECT_EQ(g_textForProgram.lastLineY, 325);
    DrawEndFontText(0, TEXT_NEXT_LINE, "C");
    EXPECT_EQ(g_textForProgram.lastLineY, 350);
}

TEST_F(Text, GlyphsAreCutToTheClipRectangleAndThePenAdvancesAnyway)
{
    g_clipRect = ClipRect{100, 200, 64, 736};
    // Half outside the left edge: drawn cut, the pen still moves a full cell.
    DrawTextSmall("AB", 60, 150, 0);
    EXPECT_EQ(Blits(), (std::vector<Glyph>{{64, 150, 4, 0, 4, 8}, {68, 150, 8, 0, 8, 8}})) << Describe(Blits());

    // Right and bottom edges; a glyph wholly outside is not queued at all.
    ResetDrawQueues();
    DrawTextBig("ABC", 720, 195, 1);
    EXPECT_EQ(Blits(), (std::vector<Glyph>{{720, 195, 120, 9, 12, 5}, {732, 195, 132, 9, 4, 5}})) << Describe(Blits());

    // Above the top: the source moves down with the cut.
    ResetDrawQueues();
    DrawTextSmallOnTop("A", 100, 97, 2);
    EXPECT_EQ(g_blitQueueCount, 0);
    EXPECT_EQ(TopBlits(), (std::vector<Glyph>{{100, 100, 0, 24, 8, 5}})) << Describe(TopBlits());

    // The other fonts clip the same way.
    ResetDrawQueues();
    DrawDigitsBig("1", 50, 150);
    DrawTextSmallProportional("M", 62, 150, 0);
    DrawEndFontText(60, 150, "I");
    const std::vector<Glyph> others = {
        {64, 150, 32 + 14, 0, 18, 24}, {64, 150, 12 * 8 + 2, 78, 3, 8}, {64, 152, 144 + 4, 0, 1, 17}};
    EXPECT_EQ(Blits(), others) << Describe(Blits());

    // Everything outside: nothing queued, the state still follows the text.
    ResetDrawQueues();
    DrawTextBig("OUTSIDE", 0, 400, 0);
    EXPECT_EQ(g_blitQueueCount, 0);
    EXPECT_EQ(g_textForProgram.lastLineY, 400);
}

TEST_F(Text, LinkMarkupRecordsClickableAreas)
{
    // The list reset, link 012 around a word: one link over the word, and
    // only the word is drawn.
    DrawTextSmall("@@@S012WORD@E", 100, 50, 0);
    ASSERT_EQ(g_textForProgram.linkCount, 1);
    EXPECT_EQ(g_textForProgram.links[0].x0, 100);
    EXPECT_EQ(g_textForProgram.links[0].y0, 50);
    EXPECT_EQ(g_textForProgram.links[0].x1, 132);
    EXPECT_EQ(g_textForProgram.links[0].y1, 58);
    EXPECT_EQ(g_textForProgram.links[0].linkId, 12);
    EXPECT_EQ(Blits().size(), 4u);

    // The list grows over several texts until the next "@@"; the big font's
    // links are 12 high.
    DrawTextBig("GO @S999HERE@E", 10, 80, 0);
    ASSERT_EQ(g_textForProgram.linkCount, 2);
    EXPECT_EQ(g_textForProgram.links[1].x0, 46);
    EXPECT_EQ(g_textForProgram.links[1].x1, 94);
    EXPECT_EQ(g_textForProgram.links[1].y1, 92);
    EXPECT_EQ(g_textForProgram.links[1].linkId, 999);

    // A link that ends on the next line ends at the pen there.
    DrawTextSmall("@S007AB\nC@E", 0, 0, 0);
    ASSERT_EQ(g_textForProgram.linkCount, 3);
    EXPECT_EQ(g_textForProgram.links[2].x0, 0);
    EXPECT_EQ(g_textForProgram.links[2].x1, 8);
    EXPECT_EQ(g_textForProgram.links[2].y1, 19);

    DrawTextSmallAltColours("@@", 0, 0, 5);
    EXPECT_EQ(g_textForProgram.linkCount, 0);
}

TEST_F(Text, MarkupInHostileTextStopsAtTheEndAndKeepsToThirtyLinks)
{
    struct Case {
        const char* text;
        const char* drawn;  // the glyphs that reach the queue, as characters
        int links;
    };
    const Case cases[] = {
        {"@", "", 0},           {"AB@", "AB", 0},
        {"@S", "S", 0},         {"@S1", "S1", 0},
        {"@S12", "S12", 0},      // fewer than three digits: no link start
        {"@S1A2@E", "S1A2", 0},  // a non-digit: no link start
        {"@E", "", 0},           // an end with nothing started records nothing
        {"@@", "", 0},          {"@SUPERMAN@E", "SUPERMAN", 0},
        {"@X@@Y", "XY", 0},     {"@S123", "", 0},  // started, never ended
        {"@S123@E", "", 1},
    };
    for (const Case& c : cases) {
        g_textForProgram.linkCount = 0;
        ResetDrawQueues();
        auto text = Exact(c.text);
        DrawTextSmall(text.get(), 0, 0, 0);
        std::string drawn;
        for (const Glyph& g : Blits()) {
            drawn += g.srcX / 8 < 26 ? static_cast<char>('A' + g.srcX / 8) : static_cast<char>('0' + g.srcX / 8 - 26);
        }
        EXPECT_EQ(drawn, c.drawn) << c.text;
        EXPECT_EQ(g_textForProgram.linkCount, c.links) << c.text;
        // Centring counts what is drawn.
        DrawTextSmall(text.get(), TEXT_CENTRE, 0, 0);
        EXPECT_EQ(g_textForProgram.startX, 400 - static_cast<int>(std::strlen(c.drawn)) * 4) << c.text;
        // The same text in the other fixed fonts.
        DrawTextBig(text.get(), TEXT_CENTRE, 0, 0);
        DrawTextSmallOnTop(text.get(), 5, 5, 1);
        DrawTextSmallAltColours(text.get(), 5, 5, 6);
    }

    // Forty link areas in one text: the first thirty are kept, every word is drawn.
    std::string many = "@@";
    for (int i = 0; i < 40; ++i) {
        char part[16];
        std::snprintf(part, sizeof part, "@S%03dX@E", i);
        many += part;
    }
    ResetDrawQueues();
    auto text = Exact(many);
    DrawTextSmall(text.get(), 0, 0, 0);
    EXPECT_EQ(g_textForProgram.linkCount, kMaxTextLinks);
    EXPECT_EQ(g_blitQueueCount, 40);
    for (int i = 0; i < kMaxTextLinks; ++i) {
        EXPECT_EQ(g_textForProgram.links[i].linkId, i);
        EXPECT_EQ(g_textForProgram.links[i].x0, 8 * i);
        EXPECT_EQ(g_textForProgram.links[i].x1, 8 * i + 8);
    }
    // Further texts cannot push past the end either.
    DrawTextBig(text.get() + 2, 0, 0, 0);
    EXPECT_EQ(g_textForProgram.linkCount, kMaxTextLinks);
    EXPECT_EQ(g_textForProgram.links[kMaxTextLinks - 1].linkId, kMaxTextLinks - 1);
}

TEST_F(Text, VeryLongTextsFillTheQueueAndNoMore)
{
    const std::string longText(200000, 'A');
    DrawTextSmall(longText.c_str(), 0, 0, 0);
    EXPECT_EQ(g_blitQueueCount, 100) << "only the glyphs on the screen";

    ResetDrawQueues();
    DrawTextBig(longText.c_str(), TEXT_CENTRE, 10, 0);
    EXPECT_EQ(g_textForProgram.startX, 400 - 1200000);
    EXPECT_EQ(g_blitQueueCount, 68) << "x = 4 + 12k for k = -1 .. 66";

    // Glyphs all on screen, one under the other: the queue takes what it can.
    std::string lines;
    for (int i = 0; i < 5000; ++i) {
        lines += "A\n";
    }
    g_clipRect = ClipRect{-100000, 100000, 0, 800};
    ResetDrawQueues();
    DrawTextSmall(lines.c_str(), 0, 0, 0);
    EXPECT_EQ(g_blitQueueCount, kBlitQueueAccepted);
    EXPECT_EQ(g_textForProgram.lastLineY, 5000 * 11);

    const std::string ats(100000, '@');
    ResetDrawQueues();
    DrawTextBig(ats.c_str(), TEXT_CENTRE, 0, 0);
    EXPECT_EQ(g_blitQueueCount, 0);
    EXPECT_EQ(g_textForProgram.startX, 400);

    // A null text draws nothing.
    DrawTextBig(nullptr, 0, 0, 0);
    DrawTextSmallProportional(nullptr, 0, 0, 0);
    DrawDigitsBig(nullptr, 0, 0);
    DrawEndFontText(0, 0, nullptr);
    EXPECT_EQ(g_blitQueueCount, 0);
}

TEST_F(Text, ProportionalGlyphsTakeTheirOwnWidth)
{
    DrawTextSmallProportional("Ml i%?x", 10, 20, 1);
    const std::vector<Glyph> want = {
        {10, 20, 12 * 8, 86, 5, 8},  // M, 5 wide
        {16, 20, 37 * 8, 86, 1, 8},  // l, 1 wide
        // a space advances 4
        {22, 20, 34 * 8, 86, 2, 8},  // i
        {25, 20, 73 * 8, 86, 4, 8},  // %
        {30, 20, 65 * 8, 86, 4, 8},  // ?
        {35, 20, 49 * 8, 86, 3, 8},  // x
    };
    EXPECT_EQ(Blits(), want) << Describe(Blits());
    EXPECT_EQ(g_textForProgram.startX, 10);

    // No markup and no centring; characters without a glyph draw 'A'.
    ResetDrawQueues();
    DrawTextSmallProportional("@~", 0, 0, 0);
    EXPECT_EQ(Blits(), (std::vector<Glyph>{{0, 0, 0, 78, 4, 8}, {5, 0, 0, 78, 4, 8}})) << Describe(Blits());

    struct WidthCase {
        char c;
        int glyph, width;
    };
    const WidthCase widths[] = {
        {'A', 0, 4},  {'I', 8, 2},  {'M', 12, 5}, {'Z', 25, 5}, {'a', 26, 4},  {'b', 27, 3}, {'l', 37, 1}, {'m', 38, 5},
        {'w', 48, 5}, {'z', 51, 3}, {'0', 52, 3}, {'9', 61, 3}, {'.', 62, 1},  {',', 63, 2}, {'!', 64, 2}, {'?', 65, 4},
        {':', 66, 1}, {';', 67, 2}, {'*', 68, 5}, {'-', 69, 4}, {'\'', 70, 2}, {'(', 71, 2}, {')', 72, 2}, {'%', 73, 4},
    };
    for (const WidthCase& w : widths) {
        EXPECT_EQ(ProportionalGlyph(w.c), w.glyph) << w.c;
        EXPECT_EQ(ProportionalGlyphWidth(w.glyph), w.width) << w.c;
    }
}

TEST_F(Text, EndingFontPlacesGlyphsByTheirOwnRectangles)
{
    // 'Q' advances 32 - 13; punctuation 2 more than its width; capitals sit
    // 2 below the pen, lower-case letters on it.
    DrawEndFontText(100, 200, "Qa. b");
    const std::vector<Glyph> want = {
        {100, 202, 288, 0, 32, 22},
        {119, 200, 0, 22, 10, 19},
        {129, 202, 672, 0, 3, 18},
        // space: 8
        {142, 200, 16, 22, 12, 19},
    };
    EXPECT_EQ(Blits(), want) << Describe(Blits());
    EXPECT_EQ(g_textForProgram.startX, 100);

    struct AlignCase {
        const char* what;
        int x;
        const char* text;
        std::vector<int> lineStarts;  // x of the first glyph of each line
    };
    // Widths: 'A' 12, 'B' 13, 'Q' 19, '!' 4, space 8.
    const AlignCase cases[] = {
        {"x -1 centres every line", -1, "AB\nQ", {(800 - 25) / 2, (800 - 19) / 2}},
        {"a centring mark is no glyph", 30, "|Q\nA B", {(800 - 19) / 2, (800 - 33) / 2}},
        {"right-aligned lines", 30, ">AB!\nA", {800 - 29, 800 - 12}},
        {"lines at 0", 30, "<A\nB", {0, 0}},
        {"the mode holds until switched", 30, "<A\n|A\n>A", {0, 394, 788}},
        {"no mode: the x given", 30, "A\nB", {30, 30}},
    };
    for (const AlignCase& c : cases) {
        ResetDrawQueues();
        DrawEndFontText(c.x, 0, c.text);
        std::vector<int> starts;
        int lastY = -1;
        for (const Glyph& g : Blits()) {
            const int lineY = g.y - g.y % 25;
            if (lineY != lastY) {
                starts.push_back(g.x);
                lastY = lineY;
            }
        }
        EXPECT_EQ(starts, c.lineStarts) << c.what << ": " << Describe(Blits());
    }

    // Glyph table spot checks: index order and rectangles.
    struct GlyphCase {
        char c;
        int index;
        EndFontGlyph glyph;
    };
    const GlyphCase glyphs[] = {
        {'A', 0, {0, 0, 12, 17, 0, 2}},    {'Z', 25, {464, 0, 9, 18, 0, 2}},  {'0', 26, {480, 0, 15, 18, 0, 2}},
        {'9', 35, {624, 0, 11, 18, 0, 2}}, {'!', 36, {640, 0, 2, 18, 2, 2}},  {'-', 40, {704, 0, 7, 11, 2, 2}},
        {'a', 41, {0, 22, 10, 19, 0, 0}},  {'g', 47, {96, 22, 11, 26, 0, 0}}, {'z', 66, {400, 22, 9, 20, 0, 0}},
        {';', 67, {720, 0, 5, 20, 0, 2}},  {':', 68, {736, 0, 5, 19, 0, 2}},  {')', 70, {432, 22, 10, 22, 0, 2}},
        {'#', 0, {0, 0, 12, 17, 0, 2}},
    };
    for (const GlyphCase& g : glyphs) {
        EXPECT_EQ(EndFontGlyphIndex(g.c), g.index) << g.c;
        const EndFontGlyph& e = EndFontGlyphAt(g.index);
        EXPECT_EQ(std::memcmp(&e, &g.glyph, sizeof e), 0) << g.c;
    }
}

TEST_F(Text, BigDigitsLeaveGapsForSpaces)
{
    DrawDigitsBig("1 :", 100, 50);
    EXPECT_EQ(Blits(), (std::vector<Glyph>{{100, 50, 32, 0, 32, 24}, {164, 50, 320, 0, 32, 24}})) << Describe(Blits());
    EXPECT_EQ(g_textForProgram.lastLineY, 50);
    EXPECT_EQ(g_textForProgram.nextLineY, 74);
}

}  // namespace
