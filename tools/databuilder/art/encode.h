// PNG and JPEG through SDL3_image, written into memory.
#pragma once

#include <cstdint>
#include <vector>

namespace databuilder {

bool EncodePng(const std::vector<uint8_t>& rgba, int w, int h, std::vector<uint8_t>& out);
bool EncodeJpg(const std::vector<uint8_t>& rgba, int w, int h, int quality, std::vector<uint8_t>& out);

}  // namespace databuilder
