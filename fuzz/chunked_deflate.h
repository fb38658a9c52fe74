// A zlib stream of a large image, made cheaply for each input: the image is
// deflated in independent chunks (each ends on a full flush, so no chunk
// refers to another), and a chunk equal to the base image's reuses the bytes
// deflated once at start. An input that edits a few bytes of a 660 KB image
// then costs one chunk's deflate instead of the whole image's. Any zlib
// reader takes the result as one ordinary stream.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace fuzzinput {

// The first byte of every zlib stream the game writes (32 KB window): the
// targets take an input that starts with it as a file as it stands.
inline constexpr uint8_t kZlibFirstByte = 0x78;

class ChunkedDeflate {
public:
    explicit ChunkedDeflate(std::span<const uint8_t> base) : base_(base.begin(), base.end())
    {
        stream_.zalloc = Z_NULL;
        stream_.zfree = Z_NULL;
        stream_.opaque = Z_NULL;
        // Raw deflate: the header and the checksum are put around the chunks.
        // The smallest hash table: each reset clears it, and the stream only
        // has to be valid, not small.
        if (deflateInit2(&stream_, 1, Z_DEFLATED, -15, 1, Z_DEFAULT_STRATEGY) != Z_OK) {
            std::abort();
        }
        for (size_t at = 0; at < base_.size(); at += kChunk) {
            const size_t length = std::min(kChunk, base_.size() - at);
            Chunk chunk;
            Deflate(base_.data() + at, length, Z_FULL_FLUSH, chunk.deflated);
            chunk.adler = adler32(adler32(0, Z_NULL, 0), base_.data() + at, static_cast<uInt>(length));
            chunks_.push_back(std::move(chunk));
        }
        Deflate(nullptr, 0, Z_FINISH, end_);
    }
    ~ChunkedDeflate() { deflateEnd(&stream_); }
    ChunkedDeflate(const ChunkedDeflate&) = delete;
    ChunkedDeflate& operator=(const ChunkedDeflate&) = delete;

    // The zlib stream of image (of any size) into out.
    void Compress(std::span<const uint8_t> image, std::vector<uint8_t>& out)
    {
        out.assign({0x78, 0x01});
        uLong adler = adler32(0, Z_NULL, 0);
        for (size_t at = 0, index = 0; at < image.size(); at += kChunk, ++index) {
            const size_t length = std::min(kChunk, image.size() - at);
            const bool same = index < chunks_.size() && at + length <= base_.size() &&
                              (at + length == base_.size() || length == kChunk) &&
                              SameBytes(image.data() + at, base_.data() + at, length);
            uLong chunkAdler;
            if (same) {
                out.insert(out.end(), chunks_[index].deflated.begin(), chunks_[index].deflated.end());
                chunkAdler = chunks_[index].adler;
            } else {
                Deflate(image.data() + at, length, Z_FULL_FLUSH, scratch_);
                out.insert(out.end(), scratch_.begin(), scratch_.end());
                chunkAdler = adler32(adler32(0, Z_NULL, 0), image.data() + at, static_cast<uInt>(length));
            }
            adler = adler32_combine(adler, chunkAdler, static_cast<z_off_t>(length));
        }
        out.insert(out.end(), end_.begin(), end_.end());
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<uint8_t>(adler >> shift));
        }
    }

private:
    static constexpr size_t kChunk = 16384;

    // Outside the sanitizers and the coverage: the fuzzer's memcmp hook
    // would record every 16 KB comparison, and most of an input's time
    // would go there.
    __attribute__((no_sanitize("address", "undefined", "coverage"))) static bool SameBytes(
        const uint8_t* a, const uint8_t* b, size_t size)
    {
        uint8_t differ = 0;
        for (size_t i = 0; i < size; ++i) {
            differ |= a[i] ^ b[i];
        }
        return differ == 0;
    }
    struct Chunk {
        std::vector<uint8_t> deflated;
        uLong adler = 0;
    };

    void Deflate(const uint8_t* data, size_t size, int flush, std::vector<uint8_t>& out)
    {
        if (deflateReset(&stream_) != Z_OK) {
            std::abort();
        }
        out.resize(deflateBound(&stream_, static_cast<uLong>(size)) + 16);
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        stream_.next_out = out.data();
        stream_.avail_out = static_cast<uInt>(out.size());
        const int rc = deflate(&stream_, flush);
        if ((flush == Z_FINISH ? rc != Z_STREAM_END : rc != Z_OK) || stream_.avail_in != 0) {
            std::abort();
        }
        out.resize(out.size() - stream_.avail_out);
    }

    std::vector<uint8_t> base_;
    std::vector<Chunk> chunks_;
    std::vector<uint8_t> end_;
    std::vector<uint8_t> scratch_;
    z_stream stream_{};
};

}  // namespace fuzzinput
