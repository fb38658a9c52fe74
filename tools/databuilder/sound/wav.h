// RIFF WAVE files of 16-bit PCM: the one sample format the builder writes,
// and a reader that checks every size against the bytes it has.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace soundbuilder {

// Interleaved 16-bit samples.
struct Pcm {
    int rate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    double Seconds() const { return rate > 0 ? double(Frames()) / rate : 0.0; }
};

// The 44-byte canonical header and the samples, little-endian.
std::vector<uint8_t> EncodeWav(const Pcm& pcm);

// Reads a 16-bit PCM WAV, skipping chunks it does not need. False, with the
// reason in *why, for anything else or for sizes that run past the end.
bool DecodeWav(std::span<const uint8_t> bytes, Pcm& out, std::string* why = nullptr);

}  // namespace soundbuilder
