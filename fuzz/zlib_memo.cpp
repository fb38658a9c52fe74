// zlib's one-call routines as the game calls them, remembered: linked into a
// target, these definitions take the place of the shared library's for the
// game's code, and every call gives exactly what zlib gives (the same bytes,
// lengths and result), but a call zlib already answered in this process is
// answered from memory.
//
// The hiscore and saved-game targets spend most of each input in zlib on
// images of 660 and 695 KB that the game itself made moments before: the
// hiscores are decoded and encoded again by every reader and writer, the
// saved game is read once to offer it and once to resume it. Only the first
// decode of the fuzzer's own bytes and the encode of a new image are new
// work; the game's code runs the same either way, since zlib is not what the
// targets test.
#include <zlib.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What one call gave: the input it read, the room it had, the result and
// the bytes it wrote.
struct Answer {
    bool used = false;
    uint64_t inHash = 0;
    std::vector<uint8_t> in;
    uLong room = 0;
    uLong read = 0;  // of in, what zlib reported as read
    int result = Z_OK;
    std::vector<uint8_t> out;
};

// A few answers of each kind, the oldest replaced first: an input of the
// targets makes at most a handful of distinct images.
constexpr size_t kAnswers = 6;
struct Memory {
    std::array<Answer, kAnswers> answers;
    size_t next = 0;
};
Memory s_encodes;
Memory s_decodes;

// Outside the sanitizers: the reads of whole images are this file's own and
// in bounds. (The file is built without the fuzzer's coverage: its hits and
// misses are no finding.)
__attribute__((no_sanitize("address", "undefined"))) uint64_t Hash(const uint8_t* bytes, size_t size)
{
    uint64_t h = 1469598103934665603ull ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) {
        h = (h ^ bytes[i]) * 1099511628211ull;
    }
    return h;
}

__attribute__((no_sanitize("address", "undefined"))) bool Same(const uint8_t* a, const uint8_t* b, size_t size)
{
    uint64_t differ = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        differ |= x ^ y;
    }
    for (; i < size; ++i) {
        differ |= static_cast<uint64_t>(a[i] ^ b[i]);
    }
    return differ == 0;
}

Answer& Remember(Memory& memory, const uint8_t* in, size_t size, uint64_t hash, uLong room, uLong read, int result,
                 const uint8_t* out, size_t outSize)
{
    Answer& a = memory.answers[memory.next];
    memory.next = (memory.next + 1) % kAnswers;
    a.used = true;
    a.inHash = hash;
    a.in.assign(in, in + size);
    a.room = room;
    a.read = read;
    a.result = result;
    a.out.assign(out, out + outSize);
    return a;
}

// A new answer is zlib's own work, on one stream of each kind kept for the
// process: a reset stream gives exactly what a fresh one gives, without the
// quarter megabyte a deflate stream allocates (and the sanitizer maps anew)
// at every call. The loops are zlib's compress2 and uncompress2.
z_stream& Deflater()
{
    static z_stream stream = [] {
        z_stream s{};
        if (deflateInit(&s, Z_DEFAULT_COMPRESSION) != Z_OK) {
            std::abort();
        }
        return s;
    }();
    return stream;
}

z_stream& Inflater()
{
    static z_stream stream = [] {
        z_stream s{};
        if (inflateInit(&s) != Z_OK) {
            std::abort();
        }
        return s;
    }();
    return stream;
}

int ZlibCompress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen)
{
    z_stream& stream = Deflater();
    if (deflateReset(&stream) != Z_OK) {
        std::abort();
    }
    const uInt max = static_cast<uInt>(-1);
    uLong left = *destLen;
    *destLen = 0;
    stream.next_out = dest;
    stream.avail_out = 0;
    stream.next_in = const_cast<Bytef*>(source);
    stream.avail_in = 0;
    int err;
    do {
        if (stream.avail_out == 0) {
            stream.avail_out = left > static_cast<uLong>(max) ? max : static_cast<uInt>(left);
            left -= stream.avail_out;
        }
        if (stream.avail_in == 0) {
            stream.avail_in = sourceLen > static_cast<uLong>(max) ? max : static_cast<uInt>(sourceLen);
            sourceLen -= stream.avail_in;
        }
        err = deflate(&stream, sourceLen ? Z_NO_FLUSH : Z_FINISH);
    } while (err == Z_OK);
    *destLen = stream.total_out;
    return err == Z_STREAM_END ? Z_OK : err;
}

// For a room of at least one byte (zlib's own routine handles none).
int ZlibUncompress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong* sourceLen)
{
    z_stream& stream = Inflater();
    if (inflateReset(&stream) != Z_OK) {
        std::abort();
    }
    const uInt max = static_cast<uInt>(-1);
    uLong len = *sourceLen;
    uLong left = *destLen;
    *destLen = 0;
    stream.next_in = const_cast<Bytef*>(source);
    stream.avail_in = 0;
    stream.next_out = dest;
    stream.avail_out = 0;
    int err;
    do {
        if (stream.avail_out == 0) {
            stream.avail_out = left > static_cast<uLong>(max) ? max : static_cast<uInt>(left);
            left -= stream.avail_out;
        }
        if (stream.avail_in == 0) {
            stream.avail_in = len > static_cast<uLong>(max) ? max : static_cast<uInt>(len);
            len -= stream.avail_in;
        }
        err = inflate(&stream, Z_NO_FLUSH);
    } while (err == Z_OK);
    *sourceLen -= len + stream.avail_in;
    *destLen = stream.total_out;
    return err == Z_STREAM_END                                  ? Z_OK
           : err == Z_NEED_DICT                                 ? Z_DATA_ERROR
           : err == Z_BUF_ERROR && left + stream.avail_out != 0 ? Z_DATA_ERROR
                                                                : err;
}

// zlib's own routine, for the calls this file does not answer.
int ZlibUncompressAsIs(Bytef* dest, uLongf* destLen, const Bytef* source, uLong* sourceLen)
{
    using Uncompress2Fn = int (*)(Bytef*, uLongf*, const Bytef*, uLong*);
    static const auto real = reinterpret_cast<Uncompress2Fn>(dlsym(RTLD_NEXT, "uncompress2"));
    if (!real) {
        std::abort();
    }
    return real(dest, destLen, source, sourceLen);
}

// A decode zlib gave before. A stream that ended well gives the same for
// any room that holds its image and any length that holds the stream (zlib
// reads no further than its end); anything else only for the same call.
const Answer* KnownDecode(const Bytef* source, uLong sourceLen, uLong room)
{
    for (const Answer& a : s_decodes.answers) {
        if (!a.used || a.in.size() > sourceLen) {
            continue;
        }
        const bool ended = a.result == Z_OK;
        if (ended ? room < a.out.size() : (room != a.room || a.in.size() != sourceLen)) {
            continue;
        }
        if (Hash(source, a.in.size()) == a.inHash && Same(source, a.in.data(), a.in.size())) {
            return &a;
        }
    }
    return nullptr;
}

int Decode(Bytef* dest, uLongf* destLen, const Bytef* source, uLong* sourceLen)
{
    // zlib takes no room as a question about the stream's end; not kept.
    if (*destLen == 0 || !dest || !source) {
        return ZlibUncompressAsIs(dest, destLen, source, sourceLen);
    }
    if (const Answer* a = KnownDecode(source, *sourceLen, *destLen)) {
        std::memcpy(dest, a->out.data(), a->out.size());
        *destLen = static_cast<uLongf>(a->out.size());
        *sourceLen = a->read;
        return a->result;
    }
    const uLong room = *destLen;
    const uLong offered = *sourceLen;
    const int result = ZlibUncompress(dest, destLen, source, sourceLen);
    // The key: what zlib read of a stream that ended well, all that was
    // offered otherwise, so that a repeat must offer the same.
    const uLong key = result == Z_OK ? *sourceLen : offered;
    Remember(s_decodes, source, key, Hash(source, key), room, *sourceLen, result, dest, *destLen);
    return result;
}

}  // namespace

extern "C" {

int compress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen)
{
    if (!dest || !source) {
        return ZlibCompress(dest, destLen, source, sourceLen);
    }
    const uint64_t hash = Hash(source, sourceLen);
    for (const Answer& a : s_encodes.answers) {
        // The same image gives the same stream in any room that holds it.
        if (a.used && a.result == Z_OK && a.inHash == hash && a.in.size() == sourceLen && *destLen >= a.out.size() &&
            Same(source, a.in.data(), sourceLen)) {
            std::memcpy(dest, a.out.data(), a.out.size());
            *destLen = static_cast<uLongf>(a.out.size());
            return Z_OK;
        }
    }
    const uLong room = *destLen;
    const int result = ZlibCompress(dest, destLen, source, sourceLen);
    if (result == Z_OK) {
        Remember(s_encodes, source, sourceLen, hash, room, sourceLen, result, dest, *destLen);
        // Its decode is known too: the game reads back what it wrote.
        Remember(s_decodes, dest, *destLen, Hash(dest, *destLen), sourceLen, *destLen, Z_OK, source, sourceLen);
    }
    return result;
}

int uncompress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong* sourceLen)
{
    return Decode(dest, destLen, source, sourceLen);
}

int uncompress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen)
{
    return Decode(dest, destLen, source, &sourceLen);
}

}  // extern "C"
