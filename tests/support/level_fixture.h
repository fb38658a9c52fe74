// Level and wave files built byte by byte at their documented offsets, apart
// from the game's own writer, so the tests can hold the writer to them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fixture {

inline void PutI32(std::vector<uint8_t>& b, size_t off, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        b.at(off + static_cast<size_t>(i)) = static_cast<uint8_t>(v >> (8 * i));
    }
}

inline void PutText(std::vector<uint8_t>& b, size_t off, const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        b.at(off + i) = static_cast<uint8_t>(text[i]);
    }
}

// Offsets as the format lays them out.
inline size_t Group(int g, int field) { return 8 + 20 * static_cast<size_t>(g) + 4 * static_cast<size_t>(field); }
inline size_t Formation(int f, int field)
{
    return 108 + 1636 * static_cast<size_t>(f) + 4 * static_cast<size_t>(field);
}
inline size_t Entry(int f, int e, int field)
{
    return 108 + 1636 * static_cast<size_t>(f) + 36 + 32 * static_cast<size_t>(e) + 4 * static_cast<size_t>(field);
}
inline size_t PathCount(int f) { return 41008 + 4 * static_cast<size_t>(f); }
inline size_t Point(int f, int i, int field)
{
    return 41196 + 3000 * static_cast<size_t>(f) + 20 * static_cast<size_t>(i) + 4 * static_cast<size_t>(field);
}
inline constexpr size_t kName = 41108;
inline size_t GfxName(int slot) { return 116196 + 51 * static_cast<size_t>(slot - 1); }
inline size_t Anim(int k, int field) { return 116808 + 16 * static_cast<size_t>(k) + 4 * static_cast<size_t>(field); }
inline size_t FormationScore(int slot) { return 117608 + 4 * static_cast<size_t>(slot - 1); }
inline size_t AttackerScore(int slot) { return 117632 + 4 * static_cast<size_t>(slot - 1); }

// The smallest valid level: a formation level with nothing in it.
inline std::vector<uint8_t> MinimalLevel()
{
    std::vector<uint8_t> b(117656, 0);
    PutI32(b, 0, 1);           // LEVEL_FORMATION
    PutI32(b, Anim(0, 0), 1);  // attacker animation 0: one frame
    return b;
}

// A level with two formations, an attacker group, a name, a picture, scores
// and animation settings; everything past the counts is zero.
inline std::vector<uint8_t> SampleLevel()
{
    std::vector<uint8_t> b = MinimalLevel();
    PutI32(b, 0, 2);  // LEVEL_SWARM
    PutI32(b, 4, 2);  // two formations
    const int32_t group1[5] = {3, 2, 7, 300, 5};
    for (int i = 0; i < 5; ++i) {
        PutI32(b, Group(1, i), group1[i]);
    }
    PutI32(b, 88, 11);   // first reserved integer
    PutI32(b, 104, -4);  // last reserved integer
    const int32_t form0[9] = {-100, 20, 10, 8, 2, 256, -128, 3, 0};
    for (int i = 0; i < 9; ++i) {
        PutI32(b, Formation(0, i), form0[i]);
    }
    const int32_t entry0[8] = {-50, 40, 1, 2, 400, 3, 3500, 7};
    const int32_t entry1[8] = {50, 40, 6, 9, 401, 4, 0, 0};
    for (int i = 0; i < 8; ++i) {
        PutI32(b, Entry(0, 0, i), entry0[i]);
        PutI32(b, Entry(0, 1, i), entry1[i]);
    }
    const int32_t form1[9] = {120, -30, 0, 0, 1, -512, 64, 24, 0};
    for (int i = 0; i < 9; ++i) {
        PutI32(b, Formation(1, i), form1[i]);
    }
    PutI32(b, Entry(1, 0, 2), 3);  // its one entry shows slot 3
    PutI32(b, PathCount(0), 3);
    PutI32(b, PathCount(1), 1);
    const int32_t points[3][5] = {{256, -128, 0, 0, 30}, {0, 64, 2, 9, 15}, {0, 0, 1, 0, 100}};
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 5; ++i) {
            PutI32(b, Point(0, p, i), points[p][i]);
        }
    }
    PutI32(b, Point(1, 0, 2), 6);  // PATH_LEAVE
    PutI32(b, Point(1, 0, 4), 40);
    b[kName] = 10;
    PutText(b, kName + 1, "Deep Space");
    PutText(b, GfxName(1), "gfx\\alien01.tga");
    PutText(b, GfxName(2), "gfx\\alien02.tga");
    PutI32(b, Anim(0, 0), 4);
    PutI32(b, Anim(0, 1), 1);
    PutI32(b, Anim(1, 0), 3);
    for (int s = 1; s <= 6; ++s) {
        PutI32(b, FormationScore(s), 100 * s);
        PutI32(b, AttackerScore(s), 1000 * s);
    }
    return b;
}

// An attack wave with three points.
inline std::vector<uint8_t> SampleWave()
{
    std::vector<uint8_t> b(3040, 0);
    PutI32(b, 20, 512);
    PutI32(b, 24, -256);
    PutI32(b, 32, 3);
    const int32_t points[3][5] = {{128, 0, 0, 0, 20}, {0, -64, 1, 0, 10}, {-32, 32, 6, 0, 50}};
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 5; ++i) {
            PutI32(b, 36 + 20 * static_cast<size_t>(p) + 4 * static_cast<size_t>(i), points[p][i]);
        }
    }
    PutI32(b, 3036, 3);
    return b;
}

}  // namespace fixture
