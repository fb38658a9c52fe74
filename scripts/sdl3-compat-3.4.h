/* Force-included (-include) while SDL3_mixer is compiled against SDL 3.2.
 * The mixer release we build uses a few names that arrived with SDL 3.4; this
 * header supplies them on top of 3.2 and stays out of the way on 3.4. */
#ifndef VALKOREN_SDL3_COMPAT_34_H
#define VALKOREN_SDL3_COMPAT_34_H

#include <SDL3/SDL.h>

#if !SDL_VERSION_ATLEAST(3, 4, 0)

#ifndef SDL_ALIGNED
#if defined(__GNUC__) || defined(__clang__)
#define SDL_ALIGNED(x) __attribute__((aligned(x)))
#else
#define SDL_ALIGNED(x)
#endif
#endif

/* 3.2 ignores properties it does not know, so the name is all that is needed. */
#ifndef SDL_PROP_AUDIOSTREAM_AUTO_CLEANUP_BOOLEAN
#define SDL_PROP_AUDIOSTREAM_AUTO_CLEANUP_BOOLEAN "SDL.audiostream.auto_cleanup"
#endif

typedef void (SDLCALL *SDL_AudioStreamDataCompleteCallback)(void *userdata, const void *buf, int buflen);

/* 3.2 has no zero-copy path: copy the data, then report it consumed at once. */
static inline bool Valkoren_PutAudioStreamDataNoCopy(SDL_AudioStream *stream, const void *buf, int len,
                                                     SDL_AudioStreamDataCompleteCallback callback,
                                                     void *userdata)
{
    const bool ok = SDL_PutAudioStreamData(stream, buf, len);
    if (callback) {
        callback(userdata, buf, len);
    }
    return ok;
}
#define SDL_PutAudioStreamDataNoCopy Valkoren_PutAudioStreamDataNoCopy

/* Interleave the channel planes, then queue them as ordinary data. A NULL plane
 * is silence, as in 3.4. */
static inline bool Valkoren_PutAudioStreamPlanarData(SDL_AudioStream *stream, const void *const *channel_buffers,
                                                     int num_channels, int num_samples)
{
    SDL_AudioSpec spec;
    if (!stream || !channel_buffers || num_channels <= 0 || num_samples < 0) {
        return SDL_InvalidParamError("stream");
    }
    if (num_samples == 0) {
        return true;
    }
    if (!SDL_GetAudioStreamFormat(stream, &spec, NULL)) {
        return false;
    }
    const int sample_size = SDL_AUDIO_BYTESIZE(spec.format);
    const Uint8 silence = (Uint8)SDL_GetSilenceValueForFormat(spec.format);
    const size_t frame = (size_t)sample_size * (size_t)num_channels;
    const size_t total = frame * (size_t)num_samples;
    if (total > (size_t)SDL_MAX_SINT32) {
        return SDL_SetError("planar audio block too large");
    }
    Uint8 *interleaved = (Uint8 *)SDL_malloc(total);
    if (!interleaved) {
        return false;
    }
    for (int c = 0; c < num_channels; c++) {
        const Uint8 *plane = (const Uint8 *)channel_buffers[c];
        Uint8 *dst = interleaved + (size_t)c * (size_t)sample_size;
        for (int s = 0; s < num_samples; s++, dst += frame) {
            if (plane) {
                SDL_memcpy(dst, plane + (size_t)s * (size_t)sample_size, (size_t)sample_size);
            } else {
                SDL_memset(dst, silence, (size_t)sample_size);
            }
        }
    }
    const bool ok = SDL_PutAudioStreamData(stream, interleaved, (int)total);
    SDL_free(interleaved);
    return ok;
}
#define SDL_PutAudioStreamPlanarData Valkoren_PutAudioStreamPlanarData

#endif /* !SDL_VERSION_ATLEAST(3, 4, 0) */
#endif
