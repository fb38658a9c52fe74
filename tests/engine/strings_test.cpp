/*
 * Tests the engine's string helpers: dot-grouped number formatting, a multiply-by-31 hash, A-to-Z
 * lowercasing, joining into a shared static buffer, byte copies at an offset and a cutting copy.
 * Most cases pin edge cases such as int64 extremes, buffers that are too small, and empty or null
 * input.
 */
#include "engine/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(Strings, GroupedNumbers)
{
    struct Case {
        int64_t value;
        const char* text;
    };
    // INT64_MIN is included because its magnitude does not fit in int64, so negating it would
    // overflow.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1.000"},
        {100000, "100.000"},
        {1234567, "1.234.567"},
        {1000000000, "1.000.000.000"},
        {INT64_MAX, "9.223.372.036.854.775.807"},
        {-1234, "-1.234"},
        {INT64_MIN, "-9.223.372.036.854.775.808"},
    };
    for (const Case& c : cases) {
        char out[kGroupedNumberSize];
        const int n = FormatGroupedNumber(c.value, out, sizeof out);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(n, static_cast<int>(std::string(c.text).size())) << c.text;
    }
}

TEST(Strings, GroupedNumberIsCutToItsBuffer)
{
    char out[6] = "xxxxx";
    // A 6-byte buffer holds five characters and the end mark, so 1.234.567 becomes 1.234 and the
    // count is 5, not the full length.
    EXPECT_EQ(FormatGroupedNumber(1234567, out, sizeof out), 5);
    EXPECT_STREQ(out, "1.234");
    char one[1] = {'x'};
    EXPECT_EQ(FormatGroupedNumber(5, one, sizeof one), 0);
    EXPECT_EQ(one[0], '\0');
}

TEST(Strings, HashAndLength)
{
    EXPECT_EQ(HashString31(""), 0);
    // The hash starts at 0 and, for each byte, multiplies by 31 and then adds the byte. For ab
    // that is 97, then 97*31+98 = 3105.
    EXPECT_EQ(HashString31("ab"), 97 * 31 + 98);
    // A byte above 127 counts as negative.
    EXPECT_EQ(HashString31("\xff"), -1);
    // Long names wrap in 32 bits rather than overflow.
    const std::string longName(100, 'z');
    uint32_t h = 0;
    for (char c : longName) {
        h = h * 31u + static_cast<uint32_t>(c);
    }
    EXPECT_EQ(HashString31(longName.c_str()), static_cast<int>(h));
    EXPECT_EQ(StrLen("alien"), 5);
    EXPECT_EQ(StrLen(""), 0);
}

TEST(Strings, LowerCasingTouchesOnlyAToZ)
{
    char text[] = "Gem DROP \xc6\xd8\xc5 @[Z]";
    StrLowerCopy("Gem DROP \xc6\xd8\xc5 @[Z]", text, sizeof text);
    EXPECT_STREQ(text, "gem drop \xc6\xd8\xc5 @[z]");

    char untouched[] = "keep";
    StrLowerCopy("", untouched, sizeof untouched);
    EXPECT_STREQ(untouched, "keep") << "an empty source leaves the destination alone";

    char inPlace[] = "ABC xyz 123";
    EXPECT_EQ(StrLowerInPlace(inPlace), inPlace);
    EXPECT_STREQ(inPlace, "abc xyz 123");
}

TEST(Strings, LowerCopyKeepsWithinItsSize)
{
    const std::string name(2000, 'Q');
    char buffer[1024 + 8];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // A size of 1024 leaves room for 1023 lowered characters and the end mark at index 1023. The
    // '#' bytes after it show that nothing past the size was written.
    StrLowerCopy(name.c_str(), buffer, 1024);
    EXPECT_EQ(std::string(buffer), std::string(1023, 'q'));
    EXPECT_EQ(buffer[1024], '#') << "nothing written past the size";
}

TEST(Strings, ConcatenationIntoTheStaticBuffer)
{
    EXPECT_STREQ(ConcatToStatic("music/", "title", ".mod"), "music/title.mod");
    // Results live in g_concatBuffer, so a null middle part leaves the previous result in place.
    EXPECT_STREQ(ConcatToStatic("other", nullptr, "x"), "music/title.mod") << "null second: unchanged";
    // The last result can be passed back in.
    EXPECT_STREQ(ConcatToStatic(g_concatBuffer, "2", nullptr), "music/title.mod2");
    const std::string big(300, 'a');
    const std::string joined = ConcatToStatic(big.c_str(), "b", "c");
    // 300 characters plus two more do not fit, so the result keeps kConcatBufferSize - 1
    // characters and the end mark.
    EXPECT_EQ(joined.size(), static_cast<size_t>(kConcatBufferSize - 1)) << "cut to fit the buffer";
}

TEST(Strings, CopyBytesAt)
{
    char out[16] = "abcdefghij";
    // CopyBytesAt writes count bytes at the offset and adds no end mark, so the rest of the text
    // survives.
    CopyBytesAt(out, "XY", 3, 2);
    EXPECT_STREQ(out, "abcXYfghij");
    CopyBytesAt(out, "XY", 0, 0);
    EXPECT_STREQ(out, "abcXYfghij");
    // The terminated form puts an end mark after the copied bytes: offset 1 plus 2 bytes puts it
    // at index 3.
    CopyBytesAtTerminated(out, "12", 1, 2);
    EXPECT_STREQ(out, "a12");
    CopyBytesAtTerminated(out, "12", 2, -4);
    EXPECT_STREQ(out, "a1") << "nothing copied, but the end mark set at the offset";
}

TEST(Strings, CopyTextCutAlwaysEndsAndSaysWhenItCut)
{
    char out[5];
    // A 5-byte buffer fits four characters. The result is true only when the whole source fit.
    EXPECT_TRUE(CopyTextCut(out, sizeof out, "abcd"));
    EXPECT_STREQ(out, "abcd");
    EXPECT_FALSE(CopyTextCut(out, sizeof out, "abcdef"));
    EXPECT_STREQ(out, "abcd");
    EXPECT_TRUE(CopyTextCut(out, sizeof out, ""));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(CopyTextCut(out, 0, "a")) << "no room at all writes nothing";
}

}  // namespace
