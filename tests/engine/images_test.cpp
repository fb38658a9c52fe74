/*
 * Tests loading pictures and hit masks by name from a pack that the fixture builds from
 * Pictures(). Names are lower-cased before lookup. A picture that fails is reported in the debug
 * log under the name the caller gave, while a hit mask that fails is not. SetUp makes sure the
 * user folder exists before the log is created, because DebugLog reads that log back from the same
 * folder.
 */
#include "engine/debuglog.h"
#include "engine/images.h"

#include "draw_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole log file from the user folder into one string, so that tests can search it for
// "ERROR".
std::string DebugLog()
{
    std::ifstream in(fs::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Images : public fixture::DrawTest {
protected:
    // Both pictures are 4 x 4 white. The masks are shorter than, longer than, or exactly the 16
    // cells a 4 x 4 mask needs, plus an empty one and one whose name is only the extension.
    fixture::PackBuilder Pictures() override
    {
        fixture::PackBuilder pack;
        pack.Add("ship.tga", fixture::Tga(4, 4, fixture::Solid(4, 4, {255, 255, 255, 255})));
        pack.Add("fighter1.tga", fixture::Tga(4, 4, fixture::Solid(4, 4, {255, 255, 255, 255})));
        pack.Add("fighter1.hma", std::string("\1\2\3\4\5\6\7\10\11\12", 10));  // 10 bytes for 4 x 4
        pack.Add("full.hma", std::string(20, '\7'));                           // more than 4 x 4
        pack.Add("empty.hma", "");
        pack.Add(".hma", "nameless");
        return pack;
    }
    void SetUp() override
    {
        DrawTest::SetUp();
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
    }
};

TEST_F(Images, NamesAreLookedUpInLowerCaseAndFailuresQuoteTheCaller)
{
    SysTexture* ship = LoadImage("Ship.TGA");
    ASSERT_NE(ship, nullptr);
    // The buffer holds the lower-cased name that was actually looked up, not the caller's
    // spelling.
    EXPECT_STREQ(g_imageNameBuffer, "ship.tga");
    EXPECT_EQ(ship->linearFilter, 1) << "smoothed when scaled";
    SysTexture* blended = LoadImageBlended("SHIP.tga");
    ASSERT_NE(blended, nullptr);
    EXPECT_EQ(blended->blendType, BLEND_NORMAL);
    EXPECT_EQ(DebugLog().find("ERROR"), std::string::npos);

    EXPECT_EQ(LoadImage("Missing.TGA"), nullptr);
    EXPECT_EQ(LoadImageBlended(nullptr), nullptr);
    EXPECT_NE(DebugLog().find("ERROR: Could not load Missing.TGA file\n"), std::string::npos);
    // The last failure, a null name, is quoted as an empty name.
    EXPECT_STREQ(g_imageErrorText, "ERROR: Could not load  file\n");

    // A name longer than the buffer is cut, never overrun.
    const std::string longName(5000, 'A');
    EXPECT_EQ(LoadImage(longName.c_str()), nullptr);
    // The buffer keeps 1023 characters and a terminator, and the cut name is still lower-cased.
    EXPECT_EQ(std::string(g_imageNameBuffer), std::string(1023, 'a'));
    SysReleaseTexture(ship);
    SysReleaseTexture(blended);
}

TEST_F(Images, HitMasksFillWhatTheFileHasAndZeroTheRest)
{
    const std::vector<uint8_t> tenThenZeros = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* stem;
        int w, h;
        std::vector<uint8_t> want;  // empty: no mask
    };
    // fighter1 has 10 bytes for 16 cells, so the last 6 cells are zero. An empty member still
    // gives a mask, all zeros. A zero, negative or huge size gives no mask at all.
    const Case cases[] = {
        {"fighter1", 4, 4, tenThenZeros},
        {"Fighter1", 4, 4, tenThenZeros},             // lower-cased like pictures
        {"full", 4, 4, std::vector<uint8_t>(16, 7)},  // bytes past width x height are ignored
        {"empty", 2, 2, {0, 0, 0, 0}},
        {"missing", 4, 4, {}},
        {nullptr, 2, 2, {}},
        {"fighter1", 0, 4, {}},
        {"fighter1", -4, -4, {}},
        {"fighter1", 100000, 100000, {}},  // more than any mask may hold
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.stem ? c.stem : "(null)") + " " + std::to_string(c.w);
        HitMask* mask = LoadHitMask(c.stem, c.w, c.h);
        if (c.want.empty()) {
            EXPECT_EQ(mask, nullptr) << what;
        } else {
            ASSERT_NE(mask, nullptr) << what;
            // Only the first want.size() bytes are compared, which is exactly width x height for
            // each case that expects a mask.
            EXPECT_EQ(std::vector<uint8_t>(mask, mask + c.want.size()), c.want) << what;
        }
        // The caller owns each mask and frees it with std::free. Freeing nullptr in the failing
        // cases does nothing.
        std::free(mask);
    }
}

TEST_F(Images, EmptyStemReadsTheNamelessMaskWithoutOverrunning)
{
    // An empty stem names ".hma"; it reads that member if there is one, and
    // nothing uninitialised is ever used as the name.
    HitMask* mask = LoadHitMask("", 2, 2);
    ASSERT_NE(mask, nullptr);
    // A 2 x 2 mask takes the first 4 bytes of the member ".hma".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mask), 4), "name");
    std::free(mask);
    EXPECT_EQ(DebugLog().find("ERROR"), std::string::npos) << "a mask is never reported";
}

}  // namespace
