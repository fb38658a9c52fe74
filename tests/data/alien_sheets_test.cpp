// The alien and boss sheets in the built pack, read through the game's own
// pack reader: every set the levels may name is there with its flash sheet
// and hit mask, at the one size the slot code assumes, and every cell that
// the game draws or measures holds a picture.
#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/pack.h"

namespace {

constexpr int kW = 576, kH = 96;

// One decoded sheet: its alpha, and the hit mask beside it.
struct Sheet {
    bool ok = false;
    std::vector<uint8_t> alpha;       // kW x kH
    std::vector<uint8_t> flashAlpha;  // of BASE_mask.tga
    std::vector<uint8_t> mask;        // BASE.hma as stored
    std::string fault;
};

bool DecodeAlpha(const std::string& name, std::vector<uint8_t>& alpha, std::string& fault)
{
    size_t size = 0;
    SysFileBuffer bytes = SysReadFile(name.c_str(), &size);
    if (!bytes) {
        fault = name + " missing";
        return false;
    }
    SDL_Surface* s = IMG_LoadTyped_IO(SDL_IOFromConstMem(bytes.get(), size), true, "tga");
    if (!s) {
        fault = name + " does not decode";
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurface(s, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(s);
    if (!rgba) {
        fault = name + " does not convert";
        return false;
    }
    bool sized = rgba->w == kW && rgba->h == kH;
    if (sized) {
        alpha.resize(size_t(kW) * kH);
        const uint8_t* px = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) alpha[size_t(y) * kW + size_t(x)] = px[y * rgba->pitch + x * 4 + 3];
    } else {
        fault = name + " is " + std::to_string(rgba->w) + " x " + std::to_string(rgba->h) + ", not 576 x 96";
    }
    SDL_DestroySurface(rgba);
    return sized;
}

Sheet LoadSheet(const std::string& base)
{
    Sheet sh;
    if (!DecodeAlpha(base + ".tga", sh.alpha, sh.fault)) return sh;
    if (!DecodeAlpha(base + "_mask.tga", sh.flashAlpha, sh.fault)) return sh;
    size_t size = 0;
    SysFileBuffer mask = SysReadFile((base + ".hma").c_str(), &size);
    if (!mask) {
        sh.fault = base + ".hma missing";
        return sh;
    }
    sh.mask.assign(mask.get(), mask.get() + size);
    sh.ok = true;
    return sh;
}

// Solid mask bytes in a rectangle of the sheet.
int Solid(const Sheet& s, int x0, int y0, int w, int h)
{
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += s.mask[size_t(y) * kW + size_t(x)] != 0;
    return n;
}

struct Box {
    int x = 0, y = 0, w = 32, h = 32;
};

// The shot box the game measures from a 32 x 32 mask cell.
Box Measure(const Sheet& s, int cx, int cy)
{
    int x0 = 32, y0 = 32, x1 = -1, y1 = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (s.mask[size_t(cy + y) * kW + size_t(cx + x)]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<std::string> AlienBases()
{
    std::vector<std::string> v;
    for (int i = 1; i <= 24; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "alien%02d", i);
        v.push_back(name);
    }
    return v;
}

std::vector<std::string> BossBases()
{
    std::vector<std::string> v;
    for (int b = 1; b <= 5; ++b)
        for (int k = 1; k <= 4; ++k) v.push_back("boss" + std::to_string(b) + "_" + std::to_string(k));
    return v;
}

class AlienSheetsTest : public ::testing::Test {
protected:
    void SetUp() override { SysOpenPack(VALKOREN_TEST_DATA_DIR "/valkoren.pac"); }
    void TearDown() override { SysClosePack(); }
};

TEST_F(AlienSheetsTest, EverySetHasItsThreeMembersAndTheyAgree)
{
    std::vector<std::string> bases = AlienBases();
    for (const std::string& b : BossBases()) bases.push_back(b);
    for (const std::string& base : bases) {
        Sheet s = LoadSheet(base);
        if (!s.ok) {
            ADD_FAILURE() << s.fault;
            continue;
        }
        ASSERT_EQ(s.mask.size(), 55296u) << base << ".hma";
        size_t disagree = 0, shapeDiffers = 0;
        for (size_t i = 0; i < s.mask.size(); ++i) {
            disagree += (s.mask[i] != 0) != (s.alpha[i] >= 64);
            // The flash sheet shows the same shapes.
            shapeDiffers += std::abs(int(s.alpha[i]) - int(s.flashAlpha[i])) > 2;
        }
        EXPECT_EQ(disagree, 0u) << base << ": hit mask does not follow the sheet's alpha";
        EXPECT_EQ(shapeDiffers, 0u) << base << ": flash sheet has other shapes";
    }
}

TEST_F(AlienSheetsTest, AlienSheetsFillEveryCellTheGameDraws)
{
    for (const std::string& base : AlienBases()) {
        Sheet s = LoadSheet(base);
        if (!s.ok) {
            ADD_FAILURE() << s.fault;
            continue;
        }
        for (int h = 0; h < 16; ++h) {
            EXPECT_GT(Solid(s, 32 * h, 64, 32, 32), 60) << base << " heading " << h;
            // An alien that touches its cell's edge has been cut off.
            int edge = Solid(s, 32 * h, 64, 32, 32) - Solid(s, 32 * h + 1, 65, 30, 30);
            EXPECT_EQ(edge, 0) << base << " heading " << h << " reaches the cell edge";
        }
        const int form[6][2] = {{512, 0}, {512, 32}, {512, 64}, {544, 0}, {544, 32}, {544, 64}};
        for (const auto& f : form) {
            EXPECT_GT(Solid(s, f[0], f[1], 32, 32), 100) << base << " formation " << f[0] << "," << f[1];
            int edge = Solid(s, f[0], f[1], 32, 32) - Solid(s, f[0] + 1, f[1] + 1, 30, 30);
            EXPECT_EQ(edge, 0) << base << " formation " << f[0] << "," << f[1] << " reaches the cell edge";
        }
        for (int k = 0; k < 7; ++k) {
            EXPECT_GT(Solid(s, 64 * k, 0, 64, 64), 400) << base << " attacker " << k;
            int edge = Solid(s, 64 * k, 0, 64, 64) - Solid(s, 64 * k + 1, 1, 62, 62);
            EXPECT_EQ(edge, 0) << base << " attacker " << k << " reaches the cell edge";
        }
        // Shots and their blink frames: solid, small, and the measured boxes
        // are the shot's own (an empty cell would measure the whole cell).
        for (int cx : {448, 480}) {
            for (int cy : {0, 32}) EXPECT_GT(Solid(s, cx, cy, 32, 32), 8) << base << " shot " << cx << "," << cy;
            Box b = Measure(s, cx, 0);
            EXPECT_LE(b.w, 14) << base << " shot " << cx;
            EXPECT_LE(b.h, 18) << base << " shot " << cx;
            EXPECT_LE(b.x, 6) << base << " shot " << cx << " starts near the corner the game fires it from";
        }
    }
}

TEST_F(AlienSheetsTest, HeadingsTurnClockwiseFromUp)
{
    // Frame 4 is frame 0 turned a quarter clockwise, frame 8 a half, frame 12
    // three quarters; a counter-clockwise sheet would mirror the asymmetric sets.
    auto at = [](const Sheet& s, int frame, int x, int y) {
        return s.mask[size_t(64 + y) * kW + size_t(32 * frame + x)] != 0;
    };
    for (const std::string& base : AlienBases()) {
        Sheet s = LoadSheet(base);
        if (!s.ok) {
            ADD_FAILURE() << s.fault;
            continue;
        }
        for (int q = 1; q <= 3; ++q) {
            int both = 0, either = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    // (x, y) of frame 0 lands at (31 - y, x) after a quarter turn clockwise.
                    int rx = x, ry = y;
                    for (int k = 0; k < q; ++k) {
                        int nx = 31 - ry, ny = rx;
                        rx = nx;
                        ry = ny;
                    }
                    bool a = at(s, 0, x, y), b = at(s, 4 * q, rx, ry);
                    both += a && b;
                    either += a || b;
                }
            ASSERT_GT(either, 0);
            EXPECT_GT(double(both) / either, 0.75) << base << " frame " << 4 * q;
        }
    }
}

TEST_F(AlienSheetsTest, BossSheetsCarryBothHalvesAndTheShots)
{
    for (const std::string& base : BossBases()) {
        Sheet s = LoadSheet(base);
        if (!s.ok) {
            ADD_FAILURE() << s.fault;
            continue;
        }
        EXPECT_GT(Solid(s, 0, 0, 256, 64), 4000) << base << " top half";
        EXPECT_GT(Solid(s, 256, 0, 256, 64), 4000) << base << " bottom half";
        // Gun shots keep to their box {8, 8, 24, 24}, port shots to {4, 4, 28, 28}.
        for (int f = 0; f < 4; ++f) {
            int all = Solid(s, 32 * f, 64, 32, 32);
            EXPECT_GT(all, 50) << base << " gun shot " << f;
            EXPECT_EQ(Solid(s, 32 * f + 8, 72, 24, 24), all) << base << " gun shot " << f << " outside its box";
        }
        const int port[6][2] = {{512, 0}, {512, 32}, {512, 64}, {544, 0}, {544, 32}, {544, 64}};
        for (const auto& p : port) {
            int all = Solid(s, p[0], p[1], 32, 32);
            EXPECT_GT(all, 100) << base << " port shot " << p[0] << "," << p[1];
            EXPECT_EQ(Solid(s, p[0] + 4, p[1] + 4, 28, 28), all) << base << " port shot outside its box";
        }
    }
}

}  // namespace
