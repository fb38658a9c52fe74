#include "writers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace databuilder {

namespace {

void Put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v & 255));
    out.push_back(uint8_t((v >> 8) & 255));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t((v >> (8 * i)) & 255));
}

// Zero-padded octal digits followed by a NUL, filling the whole field.
void Octal(uint8_t* field, size_t width, uint64_t value)
{
    std::vector<char> digits(width, '0');
    for (size_t i = width - 1; i-- > 0;) {
        digits[i] = char('0' + (value & 7));
        value >>= 3;
    }
    std::memcpy(field, digits.data(), width - 1);
    field[width - 1] = 0;
}

}  // namespace

std::vector<uint8_t> EncodeTga(std::span<const uint8_t> rgba, int width, int height)
{
    std::vector<uint8_t> out;
    out.reserve(18 + size_t(width) * size_t(height) * 4);
    out.push_back(0);                              // no image id
    out.push_back(0);                              // no colour map
    out.push_back(2);                              // uncompressed true colour
    for (int i = 0; i < 5; ++i) out.push_back(0);  // colour map spec
    Put16(out, 0);                                 // x origin
    Put16(out, 0);                                 // y origin
    Put16(out, unsigned(width));
    Put16(out, unsigned(height));
    out.push_back(32);
    out.push_back(0x28);  // 8 alpha bits, top-left origin
    const size_t bytes = std::min(rgba.size() / 4, size_t(width) * size_t(height)) * 4;
    for (size_t i = 0; i < bytes; i += 4) {
        out.push_back(rgba[i + 2]);
        out.push_back(rgba[i + 1]);
        out.push_back(rgba[i]);
        out.push_back(rgba[i + 3]);
    }
    return out;
}

std::vector<uint8_t> MakeHitMask(std::span<const uint8_t> rgba, int width, int height, uint8_t threshold)
{
    std::vector<uint8_t> mask(size_t(width) * size_t(height));
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = rgba[i * 4 + 3] >= threshold ? 1 : 0;
    return mask;
}

std::vector<uint8_t> EncodeIco(std::span<const uint8_t> rgba, int width, int height)
{
    const uint32_t maskPitch = ((uint32_t(width) + 31) / 32) * 4;
    const uint32_t dibSize = 40 + uint32_t(width) * uint32_t(height) * 4 + maskPitch * uint32_t(height);
    std::vector<uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // icon
    Put16(out, 1);  // one image
    out.push_back(uint8_t(width & 255));
    out.push_back(uint8_t(height & 255));
    out.push_back(0);  // true colour
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits
    Put32(out, dibSize);
    Put32(out, 6 + 16);
    // BITMAPINFOHEADER: the height counts the colour and the mask rows.
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height) * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);  // uncompressed
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(p[3]);
        }
    }
    // The AND mask stays clear: the alpha channel decides.
    out.insert(out.end(), size_t(maskPitch) * size_t(height), 0);
    return out;
}

bool IsValidPackName(const std::string& name)
{
    if (name.empty() || name.size() > 99) return false;
    if (name == "." || name == "..") return false;
    for (char ch : name) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '.' || ch == '-';
        if (!ok) return false;
    }
    return true;
}

std::vector<uint8_t> MakeUstarHeader(const std::string& name, uint64_t size)
{
    std::vector<uint8_t> h(512, 0);
    std::memcpy(&h[0], name.data(), std::min<size_t>(name.size(), 100));
    Octal(&h[100], 8, 0644);   // mode
    Octal(&h[108], 8, 0);      // uid
    Octal(&h[116], 8, 0);      // gid
    Octal(&h[124], 12, size);  // size
    Octal(&h[136], 12, 0);     // mtime: fixed, so the same data gives the same bytes
    h[156] = '0';              // plain file
    std::memcpy(&h[257], "ustar", 6);
    h[263] = '0';
    h[264] = '0';
    std::memcpy(&h[265], "valkoren", 8);  // owner and group names
    std::memcpy(&h[297], "valkoren", 8);
    Octal(&h[329], 8, 0);  // device numbers
    Octal(&h[337], 8, 0);
    // Checksum: the sum of all bytes with the checksum field read as blanks.
    std::memset(&h[148], ' ', 8);
    unsigned sum = 0;
    for (uint8_t b : h) sum += b;
    char text[8];
    std::snprintf(text, sizeof text, "%06o", sum);
    std::memcpy(&h[148], text, 6);
    h[154] = 0;
    h[155] = ' ';
    return h;
}

bool PackWriter::Add(const std::string& name, std::span<const uint8_t> data)
{
    if (!IsValidPackName(name)) return false;
    if (std::find(names_.begin(), names_.end(), name) != names_.end()) return false;
    names_.push_back(name);
    std::vector<uint8_t> header = MakeUstarHeader(name, data.size());
    body_.insert(body_.end(), header.begin(), header.end());
    body_.insert(body_.end(), data.begin(), data.end());
    body_.insert(body_.end(), (512 - data.size() % 512) % 512, 0);
    return true;
}

std::vector<uint8_t> PackWriter::Finish() const
{
    std::vector<uint8_t> out = body_;
    out.insert(out.end(), 1024, 0);
    return out;
}

}  // namespace databuilder
