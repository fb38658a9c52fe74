// The meteor sheet's hit mask in the built pack against the storm's own
// shape table: every one of the 45 rectangles holds solid mask pixels, and
// the rows two shapes share are empty in both, so a meteor cut by its
// rectangle never carries a piece of its neighbour.
#include "bonus/meteorshapes.h"
#include "platform/pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

struct MeteorSheet : ::testing::Test {
    void SetUp() override { SysOpenPack(VALKOREN_TEST_DATA_DIR "/valkoren.pac"); }
    void TearDown() override { SysClosePack(); }
};

int SolidIn(const uint8_t* mask, int x1, int y1, int x2, int y2)
{
    int solid = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            solid += mask[static_cast<size_t>(y) * kMeteorSheetWidth + static_cast<size_t>(x)] != 0 ? 1 : 0;
        }
    }
    return solid;
}

TEST_F(MeteorSheet, EveryShapeHoldsARockAndSharedRowsHoldNone)
{
    size_t size = 0;
    SysFileBuffer mask = SysReadFile("meteors.hma", &size);
    ASSERT_TRUE(mask);
    ASSERT_EQ(size, static_cast<size_t>(kMeteorSheetWidth) * kMeteorSheetHeight);
    const auto* bytes = reinterpret_cast<const uint8_t*>(mask.get());
    for (int k = 0; k < kMeteorShapeCount; ++k) {
        const MeteorShape& s = kMeteorShapes[static_cast<size_t>(k)];
        SCOPED_TRACE(k);
        ASSERT_LE(s.x + s.w, kMeteorSheetWidth);
        ASSERT_LE(s.y + s.h, kMeteorSheetHeight);
        EXPECT_GT(SolidIn(bytes, s.x, s.y, s.x + s.w, s.y + s.h), s.w * s.h / 4) << "a rock fills its rectangle";
    }
    // Rectangles that overlap (they share a row) hold no solid pixel in the
    // overlap.
    int sharedPairs = 0;
    for (int a = 0; a < kMeteorShapeCount; ++a) {
        for (int b = a + 1; b < kMeteorShapeCount; ++b) {
            const MeteorShape& p = kMeteorShapes[static_cast<size_t>(a)];
            const MeteorShape& q = kMeteorShapes[static_cast<size_t>(b)];
            const int x1 = std::max(p.x, q.x), x2 = std::min(p.x + p.w, q.x + q.w);
            const int y1 = std::max(p.y, q.y), y2 = std::min(p.y + p.h, q.y + q.h);
            if (x1 >= x2 || y1 >= y2) {
                continue;
            }
            ++sharedPairs;
            EXPECT_EQ(SolidIn(bytes, x1, y1, x2, y2), 0) << a << " and " << b;
        }
    }
    EXPECT_EQ(sharedPairs, 4) << "0/10, 4/10, 11/13, 35/43";
    EXPECT_EQ(kMeteorShapes[31].h, 100);
}

}  // namespace
