#include "platform/streamcount.h"

#include <algorithm>
#include <array>

namespace {

// Frames decoded per stream per SysUpdateSound: about a fifth of a second of
// a song, so a four-minute song is counted in some twenty seconds of play,
// long before it ends.
constexpr int kCountSliceFrames = 8192;

// ---- For the whole program: the decode buffer, shared by every count (they
// run one after another on the main thread); room for a slice's worth of
// eight channels.
std::array<float, 16384> g_countBuffer;

void FinishCount(StreamSlot& slot, bool failed)
{
    MIX_DestroyAudioDecoder(slot.counter);
    slot.counter = nullptr;
    slot.countDone = true;
    slot.countFailed = failed || slot.countedFrames <= 0;
}

}  // namespace

void StepStreamCount(StreamSlot& slot)
{
    if (!slot.counter) {
        return;
    }
    const int channels = std::clamp(slot.counterSpec.channels, 1, 8);
    const int bytesPerFrame = channels * static_cast<int>(sizeof(float));
    const int bufferFrames = static_cast<int>(g_countBuffer.size()) / channels;
    int decoded = 0;
    while (decoded < kCountSliceFrames) {
        const int got =
            MIX_DecodeAudio(slot.counter, g_countBuffer.data(), bufferFrames * bytesPerFrame, &slot.counterSpec);
        if (got < 0) {
            FinishCount(slot, true);
            return;
        }
        if (got == 0) {
            FinishCount(slot, false);
            return;
        }
        slot.countedFrames += got / bytesPerFrame;
        decoded += got / bytesPerFrame;
    }
}

void EndStreamCount(StreamSlot& slot)
{
    if (slot.counter) {
        MIX_DestroyAudioDecoder(slot.counter);
        slot.counter = nullptr;
    }
}

bool SysCountStreamFrames(SoundHandle stream)
{
    StreamSlot* slot = ValidStream(stream);
    if (!slot) {
        return false;
    }
    if (slot->counter || slot->countDone) {
        return true;  // counted once: the file does not change while it plays
    }
    SDL_IOStream* io = SDL_IOFromFile(slot->path.c_str(), "rb");
    if (!io) {
        return false;
    }
    const SDL_PropertiesID props = SDL_CreateProperties();
    if (!props) {
        SDL_CloseIO(io);
        return false;
    }
    // Decoded as the track decodes it, so the count is in the track's frames.
    SDL_SetPointerProperty(props, MIX_PROP_AUDIO_LOAD_PREFERRED_MIXER_POINTER, g_mixer);
    slot->counter = MIX_CreateAudioDecoder_IO(io, true, props);  // closes the file when it fails
    SDL_DestroyProperties(props);
    if (!slot->counter) {
        return false;
    }
    SDL_AudioSpec spec{};
    if (!MIX_GetAudioDecoderFormat(slot->counter, &spec) || spec.freq < 1 || spec.channels < 1 || spec.channels > 8) {
        EndStreamCount(*slot);
        return false;
    }
    slot->counterSpec = SDL_AudioSpec{SDL_AUDIO_F32, spec.channels, spec.freq};
    slot->countedFrames = 0;
    return true;
}

bool SysStreamFramesCounted(SoundHandle stream, double* seconds)
{
    const StreamSlot* slot = ValidStream(stream);
    if (!slot || !slot->countDone) {
        return false;
    }
    *seconds = slot->countFailed
                   ? -0.001
                   : static_cast<double>(slot->countedFrames) / static_cast<double>(slot->counterSpec.freq);
    return true;
}
