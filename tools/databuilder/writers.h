// The file formats the data builder writes itself: 32-bit TGA pictures, hit
// masks, the window icon and the ustar pack that carries them. None of these
// needs a library, so the tests can check the bytes directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace databuilder {

// Uncompressed true-colour TGA, 32 bits a pixel, top row first, with the
// alpha channel filled from rgba (straight, not premultiplied, RGBA order).
std::vector<uint8_t> EncodeTga(std::span<const uint8_t> rgba, int width, int height);

// One byte a pixel, row-major, top row first: 1 where the pixel's alpha
// reaches the threshold, else 0.
std::vector<uint8_t> MakeHitMask(std::span<const uint8_t> rgba, int width, int height, uint8_t threshold = 64);

// Windows icon holding one 32-bit image with its alpha channel.
std::vector<uint8_t> EncodeIco(std::span<const uint8_t> rgba, int width, int height);

// A member name the game can find: lower case, no folder part, fits the
// 100-byte name field.
bool IsValidPackName(const std::string& name);

// Builds a POSIX ustar archive in memory. Members sit at the archive root
// under their own names, in the order added; every header is a plain file.
class PackWriter {
public:
    // False (and nothing added) for an invalid or repeated name.
    bool Add(const std::string& name, std::span<const uint8_t> data);
    // The archive: each member's header and data padded to 512 bytes, then
    // two zero blocks.
    std::vector<uint8_t> Finish() const;
    size_t Count() const { return names_.size(); }

private:
    std::vector<std::string> names_;
    std::vector<uint8_t> body_;
};

// The 512-byte ustar header for one plain-file member.
std::vector<uint8_t> MakeUstarHeader(const std::string& name, uint64_t size);

}  // namespace databuilder
