// The libraries the builder uses for music: libxmp renders our modules
// exactly as the game's mixer plays them, libmp3lame encodes the MP3s and
// libmpg123 decodes them again so the builder can check what it wrote.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sound/wav.h"

namespace soundbuilder {

struct ModuleInfo {
    int channels = 0, patterns = 0, instruments = 0, orders = 0;
    int speed = 0, bpm = 0;
    int durationMs = 0;  // libxmp's own length of the first pass
};

// Loads a module with libxmp and reads its counts. False when libxmp refuses it.
bool ReadModuleInfo(std::span<const uint8_t> module, ModuleInfo& info, std::string* why = nullptr);

// Renders a module at 44,100 Hz with libxmp's default settings, frame by
// frame, up to its first loop, as the mixer's module decoder does.
bool RenderModule(std::span<const uint8_t> module, Pcm& out, std::string* why = nullptr);

// Stereo 44,100 Hz in, constant-rate MP3 out with LAME's Info tag carrying
// the encoder delay and padding, so decoders can give back the exact length.
// No ID3 tag, so no dates: the same input always gives the same bytes.
bool EncodeMp3(const Pcm& stereo, int kbps, std::vector<uint8_t>& out, std::string* why = nullptr);

// Decodes an MP3 with gapless trimming.
bool DecodeMp3(std::span<const uint8_t> mp3, Pcm& out, std::string* why = nullptr);

}  // namespace soundbuilder
