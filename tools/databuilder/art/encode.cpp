/*
 * Wraps packed RGBA pixels in an SDL surface without copying them, saves the surface as PNG or
 * JPEG into a growable memory stream, and copies the stream's bytes into the output vector. Both
 * encoders share one helper and differ only in the save call.
 */
#include "art/encode.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <cstdio>
#include <cstring>

namespace databuilder {

namespace {

template <class Save>
bool Encode(const std::vector<uint8_t>& rgba, int w, int h, std::vector<uint8_t>& out, Save save)
{
    // The pitch of w * 4 bytes requires rows packed with no padding; the surface borrows the
    // vector's memory and is destroyed before returning.
    SDL_Surface* s = SDL_CreateSurfaceFrom(w, h, SDL_PIXELFORMAT_RGBA32, const_cast<uint8_t*>(rgba.data()), w * 4);
    if (!s) return false;
    SDL_IOStream* io = SDL_IOFromDynamicMem();
    bool ok = io && save(s, io);
    if (ok) {
        // After writing, the stream position equals the number of bytes written.
        Sint64 size = SDL_TellIO(io);
        void* mem = SDL_GetPointerProperty(SDL_GetIOProperties(io), SDL_PROP_IOSTREAM_DYNAMIC_MEMORY_POINTER, nullptr);
        ok = mem && size > 0;
        if (ok) out.assign(static_cast<uint8_t*>(mem), static_cast<uint8_t*>(mem) + size);
    }
    if (!ok) std::fprintf(stderr, "databuilder: encoding failed: %s\n", SDL_GetError());
    // Closing a dynamic-memory stream frees its buffer, so the bytes must already be copied into
    // out.
    if (io) SDL_CloseIO(io);
    SDL_DestroySurface(s);
    return ok;
}

}  // namespace

bool EncodePng(const std::vector<uint8_t>& rgba, int w, int h, std::vector<uint8_t>& out)
{
    // The false argument keeps the saver from closing the stream, since Encode still needs to read
    // the buffer and close it itself.
    return Encode(rgba, w, h, out, [](SDL_Surface* s, SDL_IOStream* io) { return IMG_SavePNG_IO(s, io, false); });
}

bool EncodeJpg(const std::vector<uint8_t>& rgba, int w, int h, int quality, std::vector<uint8_t>& out)
{
    return Encode(rgba, w, h, out,
                  [quality](SDL_Surface* s, SDL_IOStream* io) { return IMG_SaveJPG_IO(s, io, false, quality); });
}

}  // namespace databuilder
