/*
 * Lays pictures out in pages of 6 columns by 5 rows and writes each page as a numbered PNG in the
 * given folder. Each picture is scaled into its cell over a dark checkerboard and labelled with
 * its name and size. Each page is painted on an opaque background, then clamped and forced opaque
 * before encoding. The function returns false at the first encode or write failure, and pages
 * written before that stay on disk.
 */
#include "art/sheets.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "art/encode.h"
#include "art/font.h"

namespace databuilder {

using namespace art;

namespace {

// A page is 6 x 260 = 1560 by 5 x 230 = 1150 pixels, and each cell keeps 18 pixels at its bottom
// for the label.
constexpr int kCols = 6, kRows = 5;
constexpr int kCellW = 260, kCellH = 230, kLabel = 18;

void Checker(Canvas& c, int x, int y, int w, int h)
{
    // The checkers are 8-pixel squares. Replace overwrites the page background, so transparent
    // parts of a picture show the checkers.
    PaintRect(
        c, x, y, x + w, y + h,
        [](Vec p) {
            bool odd = (int(p.x) / 8 + int(p.y) / 8) & 1;
            return odd ? Hex(0x20242c) : Hex(0x181b22);
        },
        Mode::Replace);
}

}  // namespace

bool WriteContactSheets(const std::vector<const Picture*>& pictures, const std::string& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const size_t perPage = size_t(kCols * kRows);
    // This rounds up, so 31 pictures make two pages and an empty list makes none.
    size_t pages = (pictures.size() + perPage - 1) / perPage;
    for (size_t page = 0; page < pages; ++page) {
        Canvas sheet(kCols * kCellW, kRows * kCellH, 1);
        PaintAll(
            sheet, [](Vec) { return Hex(0x0c0d10); }, Mode::Replace);
        for (size_t k = 0; k < perPage; ++k) {
            size_t idx = page * perPage + k;
            if (idx >= pictures.size()) break;
            const Picture& p = *pictures[idx];
            int cx = int(k % kCols) * kCellW, cy = int(k / kCols) * kCellH;
            int bw = kCellW - 10, bh = kCellH - kLabel - 10;
            Checker(sheet, cx + 5, cy + 5, bw, bh);
            // The picture fits the 250 x 202 box, but it is never enlarged more than four times.
            // For example, a 64 x 64 picture gets min(250/64, 202/64) = 3.16, and a 16 x 16
            // picture gets 4 rather than 12.6.
            float s = std::min(float(bw) / p.image.W(), float(bh) / p.image.H());
            s = std::min(s, 4.0f);
            float w = p.image.W() * s, h = p.image.H() * s;
            float x = cx + 5 + (bw - w) / 2, y = cy + 5 + (bh - h) / 2;
            // Additive pictures are shown as the game shows them: added onto black.
            if (p.additive) {
                // The black patch is one pixel larger than the scaled picture so that the
                // fractional edges of the additive blit also land on black.
                PaintRect(
                    sheet, int(x), int(y), int(x + w + 1), int(y + h + 1), [](Vec) { return Hex(0); }, Mode::Replace);
                BlitScaled(sheet, p.image, x, y, w, h, Mode::Add);
            } else {
                BlitScaled(sheet, p.image, x, y, w, h, Mode::Over);
            }
            char label[128];
            std::snprintf(label, sizeof label, "%s  %dx%d", p.name.c_str(), p.image.W(), p.image.H());
            DrawText(sheet, Face::Sans, label, 11, {float(cx + 6), float(cy + kCellH - 6)}, Hex(0xc8d0e0));
        }
        // Additive blits can push channels above 1, so they are clamped. Alpha is set to 1 because
        // the background was opaque, which leaves the premultiplied colour unchanged for ToRgba8.
        for (auto& px : sheet.Pixels()) {
            px.r = Clamp01(px.r);
            px.g = Clamp01(px.g);
            px.b = Clamp01(px.b);
            px.a = 1;
        }
        std::vector<uint8_t> png;
        if (!EncodePng(ToRgba8(sheet), sheet.W(), sheet.H(), png)) return false;
        char name[64];
        // Pages are numbered from 1 with two digits, for example contact_01.png.
        std::snprintf(name, sizeof name, "/contact_%02zu.png", page + 1);
        std::ofstream f(folder + name, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!f) return false;
    }
    return true;
}

}  // namespace databuilder
