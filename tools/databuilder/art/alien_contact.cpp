// Contact pages of the alien sets for a person to judge them at play size:
// one band a set, on the dark of space, with the formation frames and the
// flash frame enlarged twice, the shots, the attacker frames and the sixteen
// headings; then a page of the bosses with their four frames put together,
// and one of their first frames enlarged.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "art/aliens.h"
#include "art/encode.h"
#include "art/font.h"

namespace databuilder {

using namespace art;

namespace {

constexpr int kPerPage = 8;
constexpr int kLabelW = 120, kGap = 4;
constexpr int kBandH = 2 * 64 + 3 * kGap + 4;
const Col kSpace = Hex(0x04060a);
const Col kCellBack = Hex(0x0b0f18);
const Col kText = Hex(0xc8d0e0);

// One cell of the sheet, enlarged by zoom, on its own backing.
void Cell(Canvas& page, const Canvas& sheet, int sx, int sy, int w, int h, int x, int y, int zoom)
{
    PaintRect(
        page, x, y, x + w * zoom, y + h * zoom, [](Vec) { return kCellBack; }, Mode::Replace);
    for (int j = 0; j < h * zoom; ++j)
        for (int i = 0; i < w * zoom; ++i) {
            Col s = sheet.At(sx + i / zoom, sy + j / zoom);
            Col& d = page.At(x + i, y + j);
            d = s + d * (1 - s.a);
        }
}

bool Save(Canvas& page, const std::string& path)
{
    for (auto& px : page.Pixels()) {
        px.r = Clamp01(px.r);
        px.g = Clamp01(px.g);
        px.b = Clamp01(px.b);
        px.a = 1;
    }
    std::vector<uint8_t> png;
    if (!EncodePng(ToRgba8(page), page.W(), page.H(), png)) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(f);
}

void AlienBand(Canvas& page, int y, const AlienDesign& d, const Canvas& sheet, const Canvas* flash)
{
    char label[64];
    std::snprintf(label, sizeof label, "%s", d.name);
    DrawText(page, Face::SansBold, label, 14, {8, float(y + 22)}, kText);
    DrawText(page, Face::Sans, d.what, 12, {8, float(y + 40)}, Hex(0x8890a0));
    int x = kLabelW;
    const int form[6][2] = {{512, 0}, {512, 32}, {512, 64}, {544, 0}, {544, 32}, {544, 64}};
    for (auto& f : form) {
        Cell(page, sheet, f[0], f[1], 32, 32, x, y + 2, 2);
        x += 64 + kGap;
    }
    if (flash) {
        Cell(page, *flash, 512, 0, 32, 32, x, y + 2, 2);
        x += 64 + kGap;
    }
    // Shots: aimed, its blink, bomb, its blink.
    for (int k = 0; k < 4; ++k) {
        Cell(page, sheet, 448 + 32 * (k / 2), 32 * (k % 2), 32, 32, x, y + 2, 2);
        x += 64 + kGap;
    }
    // Play size: formation frame 0 and three headings as the game shows them.
    Cell(page, sheet, 512, 0, 32, 32, x, y + 2, 1);
    Cell(page, sheet, 32 * 2, 64, 32, 32, x + 34, y + 2, 1);
    Cell(page, sheet, 32 * 8, 64, 32, 32, x, y + 36, 1);
    Cell(page, sheet, 32 * 12, 64, 32, 32, x + 34, y + 36, 1);
    int y2 = y + 2 + 64 + kGap;
    x = kLabelW;
    for (int h = 0; h < 16; ++h) {
        Cell(page, sheet, 32 * h, 64, 32, 32, x, y2 + 16, 1);
        x += 32 + 2;
    }
    x += 2 * kGap;
    for (int k = 0; k < 7; ++k) {
        Cell(page, sheet, 64 * k, 0, 64, 64, x, y2, 1);
        x += 64 + 2;
    }
}

}  // namespace

bool WriteAlienContactSheets(const std::vector<const Picture*>& pictures, const std::string& folder)
{
    std::map<std::string, const Picture*> byName;
    for (const Picture* p : pictures) byName[p->name] = p;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    const auto& designs = AlienDesigns();
    int pages = int((designs.size() + kPerPage - 1) / kPerPage);
    const int width = kLabelW + 16 * 34 + 2 * kGap + 7 * 66 + 8;
    for (int page = 0; page < pages; ++page) {
        Canvas c(width, kPerPage * kBandH + 8, 1);
        PaintAll(
            c, [](Vec) { return kSpace; }, Mode::Replace);
        for (int k = 0; k < kPerPage; ++k) {
            size_t i = size_t(page * kPerPage + k);
            if (i >= designs.size()) break;
            auto s = byName.find(std::string(designs[i].name) + ".tga");
            if (s == byName.end()) continue;
            auto f = byName.find(std::string(designs[i].name) + "_mask.tga");
            AlienBand(c, 4 + k * kBandH, designs[i], s->second->image, f == byName.end() ? nullptr : &f->second->image);
        }
        char name[64];
        std::snprintf(name, sizeof name, "/aliens_%02d.png", page + 1);
        if (!Save(c, folder + name)) return false;
    }

    // The bosses: four frames each, halves put together as the game draws them.
    const int bw = 256, bh = 128, rowH = bh + 24;
    Canvas c(kLabelW + 4 * (bw + kGap) + 2 * 34 + 3 * 34 + 16, 5 * rowH + 8, 1);
    PaintAll(
        c, [](Vec) { return kSpace; }, Mode::Replace);
    for (int b = 1; b <= 5; ++b) {
        int y = 4 + (b - 1) * rowH;
        char label[32];
        std::snprintf(label, sizeof label, "boss%d", b);
        DrawText(c, Face::SansBold, label, 14, {8, float(y + 22)}, kText);
        for (int k = 1; k <= 4; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "boss%d_%d.tga", b, k);
            auto s = byName.find(name);
            if (s == byName.end()) continue;
            const Canvas& sheet = s->second->image;
            int x = kLabelW + (k - 1) * (bw + kGap);
            Cell(c, sheet, 0, 0, 256, 64, x, y, 1);
            Cell(c, sheet, 256, 0, 256, 64, x, y + 64, 1);
            if (k == 1) {
                int sx = kLabelW + 4 * (bw + kGap) + 8;
                for (int f = 0; f < 4; ++f) Cell(c, sheet, 32 * f, 64, 32, 32, sx + (f % 2) * 34, y + (f / 2) * 34, 1);
                const int port[6][2] = {{512, 0}, {512, 32}, {512, 64}, {544, 0}, {544, 32}, {544, 64}};
                for (int f = 0; f < 6; ++f)
                    Cell(c, sheet, port[f][0], port[f][1], 32, 32, sx + 70 + (f % 3) * 34, y + (f / 3) * 34, 1);
            }
        }
    }
    if (!Save(c, folder + "/bosses.png")) return false;

    // Each boss's first frame enlarged twice, for the detail.
    Canvas big(2 * (2 * bw + 8) + 8, 3 * (2 * bh + 8) + 8, 1);
    PaintAll(
        big, [](Vec) { return kSpace; }, Mode::Replace);
    for (int b = 1; b <= 5; ++b) {
        char name[32];
        std::snprintf(name, sizeof name, "boss%d_1.tga", b);
        auto s = byName.find(name);
        if (s == byName.end()) continue;
        int x = 8 + ((b - 1) % 2) * (2 * bw + 8), y = 8 + ((b - 1) / 2) * (2 * bh + 8);
        Cell(big, s->second->image, 0, 0, 256, 64, x, y, 2);
        Cell(big, s->second->image, 256, 0, 256, 64, x, y + 128, 2);
    }
    return Save(big, folder + "/bosses_detail.png");
}

}  // namespace databuilder
