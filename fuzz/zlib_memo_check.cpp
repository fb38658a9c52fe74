// Checks that zlib_memo.cpp answers as zlib does: every call, first or
// repeated, against the shared library's own routine on the same bytes.
// Images of the hiscore size and smaller ones, plain and noisy; decodes in
// the exact room, a larger and a smaller one, of a cut, a damaged and a
// padded stream. Prints the calls that differ and fails when there are any.
//   cmake --build build-fuzz --target zlib_memo_check && build-fuzz/fuzz/zlib_memo_check
#include <zlib.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using CompressFn = int (*)(Bytef*, uLongf*, const Bytef*, uLong);
using Uncompress2Fn = int (*)(Bytef*, uLongf*, const Bytef*, uLong*);

template <typename Fn>
Fn Library(const char* name)
{
    void* fn = dlsym(RTLD_NEXT, name);
    if (!fn) {
        std::fprintf(stderr, "zlib's %s not found\n", name);
        std::exit(2);
    }
    return reinterpret_cast<Fn>(fn);
}

enum StreamKind { EXACT_ROOM, LARGER_ROOM, SMALLER_ROOM, CUT, DAMAGED, PADDED, KIND_COUNT };

}  // namespace

int main()
{
    const auto libraryCompress = Library<CompressFn>("compress");
    const auto libraryUncompress2 = Library<Uncompress2Fn>("uncompress2");
    std::srand(3);
    int differ = 0;
    for (int k = 0; k < 60; ++k) {
        const size_t size = k % 3 == 0 ? 660824 : 1 + static_cast<size_t>(std::rand() % 40000);
        std::vector<uint8_t> image(size, 0);
        for (size_t i = 0; i < size / (1 + k % 5); ++i) {
            image[i] = static_cast<uint8_t>(k % 2 != 0 || i % 13 == 0 ? std::rand() : 0);
        }
        std::vector<uint8_t> ours(compressBound(size));
        std::vector<uint8_t> theirs(compressBound(size));
        uLongf ourLength = ours.size();
        uLongf theirLength = theirs.size();
        int a = compress(ours.data(), &ourLength, image.data(), size);
        int b = libraryCompress(theirs.data(), &theirLength, image.data(), size);
        ours.resize(ourLength);
        theirs.resize(theirLength);
        if (a != b || ours != theirs) {
            std::printf("image %d: compress differs\n", k);
            ++differ;
        }
        // Again, now remembered: in a room just large enough, and in one a
        // byte too small.
        std::vector<uint8_t> again(theirLength);
        uLongf againLength = theirLength;
        a = compress(again.data(), &againLength, image.data(), size);
        if (a != Z_OK || again != theirs) {
            std::printf("image %d: compress again differs\n", k);
            ++differ;
        }
        uLongf shortOurs = theirLength - 1;
        uLongf shortTheirs = theirLength - 1;
        a = compress(again.data(), &shortOurs, image.data(), size);
        b = libraryCompress(again.data(), &shortTheirs, image.data(), size);
        if (a != b || shortOurs != shortTheirs) {
            std::printf("image %d: compress into a short room differs\n", k);
            ++differ;
        }
        for (int kind = 0; kind < KIND_COUNT; ++kind) {
            std::vector<uint8_t> stream = theirs;
            uLongf room = size;
            switch (kind) {
            case LARGER_ROOM: room = size + 100; break;
            case SMALLER_ROOM: room = size / 2; break;
            case CUT: stream.resize(stream.size() / 2); break;
            case DAMAGED: stream[stream.size() / 2] ^= 0x55; break;
            case PADDED: stream.insert(stream.end(), {1, 2, 3}); break;
            default: break;
            }
            for (int repeat = 0; repeat < 2; ++repeat) {
                std::vector<uint8_t> ourOut(room + 1, 7);
                std::vector<uint8_t> theirOut(room + 1, 7);
                uLongf ourRoom = room;
                uLongf theirRoom = room;
                uLong ourRead = stream.size();
                uLong theirRead = stream.size();
                a = uncompress2(ourOut.data(), &ourRoom, stream.data(), &ourRead);
                b = libraryUncompress2(theirOut.data(), &theirRoom, stream.data(), &theirRead);
                if (a != b || ourRoom != theirRoom || ourRead != theirRead || ourOut != theirOut) {
                    std::printf("image %d, stream kind %d, call %d: uncompress2 differs\n", k, kind, repeat);
                    ++differ;
                }
                std::vector<uint8_t> plainOut(room + 1, 7);
                uLongf plainRoom = room;
                a = uncompress(plainOut.data(), &plainRoom, stream.data(), stream.size());
                if (a != b || plainRoom != theirRoom || plainOut != theirOut) {
                    std::printf("image %d, stream kind %d, call %d: uncompress differs\n", k, kind, repeat);
                    ++differ;
                }
            }
        }
    }
    std::printf("%d calls differ from zlib's\n", differ);
    return differ == 0 ? 0 : 1;
}
