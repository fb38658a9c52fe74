#include "platform/songlanding.h"

#include <SDL3_mixer/SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Long enough that two patterns' starts differ within it (a rest of a tenth
// of a second is rare), short enough that a look costs well under a
// millisecond.
constexpr int kLookFrames = 4096;
// The walk back from the place asked starts at this step and doubles up to
// the longest: a pattern shorter than that, between two of the same pattern,
// could be stepped over.
constexpr int64_t kFirstStepMs = 64;
constexpr int64_t kLongestStepMs = 2048;

// A mixer only for the looks, at the rate the song's track plays it.
struct LookMixer {
    MIX_Mixer* mixer = nullptr;
    MIX_Audio* song = nullptr;
    std::vector<float> heard;

    LookMixer(const char* path, int rate)
    {
        const SDL_AudioSpec spec{SDL_AUDIO_F32, 2, rate};
        mixer = MIX_CreateMixer(&spec);
        SDL_IOStream* io = mixer ? SDL_IOFromFile(path, "rb") : nullptr;
        song = io ? MIX_LoadAudio_IO(mixer, io, false, true) : nullptr;
    }
    ~LookMixer()
    {
        if (song) {
            MIX_DestroyAudio(song);
        }
        if (mixer) {
            MIX_DestroyMixer(mixer);
        }
    }
    LookMixer(const LookMixer&) = delete;
    LookMixer& operator=(const LookMixer&) = delete;

    // The first frames of a play from `frame`, on a new track as every play
    // of a song is: a track played before still sounds its notes. False when
    // it cannot be played.
    bool Look(int64_t frame, std::vector<float>& out)
    {
        MIX_Track* track = MIX_CreateTrack(mixer);
        if (!track || !MIX_SetTrackAudio(track, song)) {
            if (track) {
                MIX_DestroyTrack(track);
            }
            return false;
        }
        const SDL_PropertiesID options = SDL_CreateProperties();
        SDL_SetNumberProperty(options, MIX_PROP_PLAY_START_FRAME_NUMBER, frame);
        const bool played = options && MIX_PlayTrack(track, options);
        SDL_DestroyProperties(options);
        out.assign(static_cast<size_t>(kLookFrames) * 2, 0.0f);
        const bool mixed = played && MIX_Generate(mixer, out.data(), static_cast<int>(out.size() * sizeof(float))) >= 0;
        MIX_DestroyTrack(track);
        return mixed;
    }
};

bool SameSound(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The first frame the mixer takes for `ms` when it seeks.
int64_t FirstFrameOf(int64_t ms, int rate)
{
    int64_t frame = MIX_MSToFrames(rate, ms);
    while (MIX_FramesToMS(rate, frame) < ms) {
        ++frame;
    }
    return frame;
}

}  // namespace

// Every place from the pattern's start up to the place asked sounds the same
// when played from, and the place just before it does not: the walk back
// finds a place before the start, and halving between the two its
// millisecond, the mixer's seek being in milliseconds.
int64_t SongLanding(const StreamSlot& slot, int64_t frame)
{
    const int rate = slot.channel.rate;
    if (!slot.seeksByPattern || frame <= 0 || rate < 1) {
        return frame;
    }
    LookMixer looks(slot.path.c_str(), rate);
    std::vector<float> asked;
    const int64_t askedMs = MIX_FramesToMS(rate, frame);
    if (!looks.song || !looks.Look(frame, asked)) {
        return frame;
    }
    std::vector<float> heard;
    int64_t same = askedMs;  // a place that sounds as the place asked
    int64_t before = -1;     // one that does not; -1: none found yet
    for (int64_t step = kFirstStepMs; same > 0 && before < 0; step = std::min(step * 2, kLongestStepMs)) {
        const int64_t at = std::max<int64_t>(same - step, 0);
        if (!looks.Look(FirstFrameOf(at, rate), heard)) {
            return frame;
        }
        (SameSound(heard, asked) ? same : before) = at;
    }
    while (before >= 0 && same - before > 1) {
        const int64_t at = before + (same - before) / 2;
        if (!looks.Look(FirstFrameOf(at, rate), heard)) {
            return frame;
        }
        (SameSound(heard, asked) ? same : before) = at;
    }
    return std::min(FirstFrameOf(same, rate), frame);
}
