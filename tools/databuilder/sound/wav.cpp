/*
 * Writes and reads 16-bit PCM WAVE bytes. EncodeWav writes the canonical 44-byte header followed
 * by the samples, little-endian. DecodeWav checks the 12-byte RIFF/WAVE preamble and then walks
 * the chunks, filling out's format fields from "fmt " and stopping at the first data chunk.
 */
#include "sound/wav.h"

#include <cstring>
#include <string_view>

namespace soundbuilder {

namespace {

// Little-endian, lowest byte first.
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Byte by byte: GCC 12 warns falsely on a range insert into a reserved vector.
void PutTag(std::vector<uint8_t>& b, std::string_view tag)
{
    for (char c : tag) b.push_back(uint8_t(c));
}

void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

uint32_t Get32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t Get16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

bool Fail(std::string* why, const char* text)
{
    if (why) *why = text;
    return false;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const Pcm& pcm)
{
    // Two bytes per interleaved sample.
    const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
    const uint16_t align = uint16_t(pcm.channels * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the format chunk, 8
    // for the data header, plus the data.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVEfmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, uint16_t(pcm.channels));
    Put32(b, uint32_t(pcm.rate));
    // Byte rate, e.g. 22,050 Hz mono gives 44,100.
    Put32(b, uint32_t(pcm.rate) * align);
    Put16(b, align);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (int16_t s : pcm.samples) Put16(b, uint16_t(s));
    return b;
}

bool DecodeWav(std::span<const uint8_t> bytes, Pcm& out, std::string* why)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail(why, "not a RIFF WAVE file");
    bool haveFormat = false;
    size_t at = 12;
    // Each chunk starts with an 8-byte header: a 4-character tag, then a 32-bit size.
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Get32(bytes, at + 4);
        const size_t body = at + 8;
        const bool isData = std::memcmp(bytes.data() + at, "data", 4) == 0;
        // Streaming writers (espeak-ng among them) leave the data size open:
        // a data chunk is read as far as it goes, any other chunk that runs
        // past the end is corrupt.
        if (size > bytes.size() - body && !isData) return Fail(why, "chunk runs past the end of the file");
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            if (size < 16) return Fail(why, "format chunk too short");
            if (Get16(bytes, body) != 1) return Fail(why, "not PCM");
            // These fields are written into out before the range test, so a refused file can leave
            // them changed.
            out.channels = Get16(bytes, body + 2);
            out.rate = int(Get32(bytes, body + 4));
            if (Get16(bytes, body + 14) != 16) return Fail(why, "not 16-bit");
            if (out.channels < 1 || out.channels > 2 || out.rate < 1000 || out.rate > 192000)
                return Fail(why, "channels or rate out of range");
            haveFormat = true;
        } else if (isData) {
            if (!haveFormat) return Fail(why, "data before format");
            // Clamps to the bytes present, halves to samples and drops a partial frame: stereo
            // with 5 samples keeps 4.
            size_t n = std::min<size_t>(size, bytes.size() - body) / 2;
            n -= n % size_t(out.channels);
            out.samples.resize(n);
            for (size_t i = 0; i < n; ++i) out.samples[i] = int16_t(Get16(bytes, body + 2 * i));
            return true;
        }
        // RIFF pads odd-sized chunks to an even length.
        at = body + size + (size & 1);
    }
    return Fail(why, haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace soundbuilder
