// Small data packs and pictures made by the tests themselves: ustar headers
// written byte by byte, TGA files by hand, PNG and JPEG through SDL_image.
#pragma once

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixture {

struct Rgba {
    uint8_t r, g, b, a;
};

// One 512-byte ustar header. Fields are copied without a terminator when
// they fill their whole width, as a real archive may have them.
struct Header {
    std::string name;
    std::string sizeField;  // empty: the data's size in octal
    char type = '0';
    std::string prefix;
    bool ustarMagic = true;
    std::string mtimeField = "14000000000";
};

inline void PutField(std::string& block, size_t offset, size_t width, const std::string& text)
{
    std::memcpy(&block[offset], text.data(), std::min(width, text.size()));
}

inline std::string OctalSize(size_t size)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%011llo", static_cast<unsigned long long>(size));
    return buf;
}

inline std::string HeaderBlock(const Header& h, size_t dataSize)
{
    std::string block(512, '\0');
    PutField(block, 0, 100, h.name);
    PutField(block, 100, 8, "0000644");
    PutField(block, 124, 12, h.sizeField.empty() ? OctalSize(dataSize) : h.sizeField);
    PutField(block, 136, 12, h.mtimeField);
    block[156] = h.type;
    if (h.ustarMagic) {
        PutField(block, 257, 6, std::string("ustar\0", 6));
        PutField(block, 263, 2, "00");
    }
    PutField(block, 345, 155, h.prefix);
    return block;
}

class PackBuilder {
public:
    // A member with its data padded to whole blocks.
    PackBuilder& Add(const Header& h, const std::string& data)
    {
        bytes_ += HeaderBlock(h, data.size());
        bytes_ += data;
        bytes_.append((512 - data.size() % 512) % 512, '\0');
        return *this;
    }
    PackBuilder& Add(const std::string& name, const std::string& data)
    {
        Header h;
        h.name = name;
        return Add(h, data);
    }
    PackBuilder& Add(const std::string& name, const std::vector<uint8_t>& data)
    {
        return Add(name, std::string(data.begin(), data.end()));
    }
    // Anything at all, unpadded (a cut-off header or member).
    PackBuilder& Raw(const std::string& bytes)
    {
        bytes_ += bytes;
        return *this;
    }
    // The two empty blocks that end a ustar archive.
    PackBuilder& End()
    {
        bytes_.append(1024, '\0');
        return *this;
    }
    const std::string& Bytes() const { return bytes_; }
    void WriteTo(const std::filesystem::path& path) const
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    }

private:
    std::string bytes_;
};

// An uncompressed 32-bit TGA, top row first.
inline std::vector<uint8_t> Tga(int w, int h, const std::vector<Rgba>& pixels)
{
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // true colour
    out[12] = static_cast<uint8_t>(w & 0xff);
    out[13] = static_cast<uint8_t>(w >> 8);
    out[14] = static_cast<uint8_t>(h & 0xff);
    out[15] = static_cast<uint8_t>(h >> 8);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, top-left origin
    for (const Rgba& p : pixels) {
        out.insert(out.end(), {p.b, p.g, p.r, p.a});
    }
    return out;
}

// A run-length TGA of one colour: a large sheet in a few kilobytes.
inline std::vector<uint8_t> SolidTgaRle(int w, int h, Rgba c)
{
    std::vector<uint8_t> out(18, 0);
    out[2] = 10;  // run-length true colour
    out[12] = static_cast<uint8_t>(w & 0xff);
    out[13] = static_cast<uint8_t>(w >> 8);
    out[14] = static_cast<uint8_t>(h & 0xff);
    out[15] = static_cast<uint8_t>(h >> 8);
    out[16] = 32;
    out[17] = 0x28;
    for (int y = 0; y < h; ++y) {
        for (int left = w; left > 0;) {
            const int n = std::min(left, 128);
            out.insert(out.end(), {static_cast<uint8_t>(0x80 | (n - 1)), c.b, c.g, c.r, c.a});
            left -= n;
        }
    }
    return out;
}

inline SDL_Surface* MakeSurface(int w, int h, const std::vector<Rgba>& pixels)
{
    SDL_Surface* s = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &pixels[static_cast<size_t>(y * w)],
                    static_cast<size_t>(w) * 4);
    }
    return s;
}

inline std::vector<uint8_t> Encode(SDL_Surface* surface, bool jpeg)
{
    SDL_IOStream* io = SDL_IOFromDynamicMem();
    const bool ok = jpeg ? IMG_SaveJPG_IO(surface, io, false, 95) : IMG_SavePNG_IO(surface, io, false);
    std::vector<uint8_t> out;
    if (ok) {
        const Sint64 size = SDL_GetIOSize(io);
        const auto* mem = static_cast<const uint8_t*>(
            SDL_GetPointerProperty(SDL_GetIOProperties(io), SDL_PROP_IOSTREAM_DYNAMIC_MEMORY_POINTER, nullptr));
        if (mem && size > 0) {
            out.assign(mem, mem + size);
        }
    }
    SDL_CloseIO(io);
    SDL_DestroySurface(surface);
    return out;
}

inline std::vector<uint8_t> Png(int w, int h, const std::vector<Rgba>& pixels)
{
    return Encode(MakeSurface(w, h, pixels), false);
}

inline std::vector<uint8_t> Jpeg(int w, int h, const std::vector<Rgba>& pixels)
{
    return Encode(MakeSurface(w, h, pixels), true);
}

inline std::vector<Rgba> Solid(int w, int h, Rgba c) { return std::vector<Rgba>(static_cast<size_t>(w * h), c); }

// A picture of the type its name says, in one colour.
inline std::vector<uint8_t> SolidPicture(const std::string& name, int w, int h, Rgba c)
{
    const std::string ext = name.substr(name.rfind('.') + 1);
    if (ext == "png") {
        return Png(w, h, Solid(w, h, c));
    }
    if (ext == "jpg") {
        return Jpeg(w, h, Solid(w, h, c));
    }
    return w * h > 64 ? SolidTgaRle(w, h, c) : Tga(w, h, Solid(w, h, c));
}

}  // namespace fixture
