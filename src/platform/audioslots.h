// Inside the audio layer: the records behind the handles (a loaded sample
// with its voices, a streamed song) and the mixer they play on, shared by
// the layer's units (audio.cpp: the device and the slots; audiopriming.cpp:
// the tracks that start whole; audiofades.cpp: everything that fades;
// streamcount.cpp: a song's decoded length). Game code includes
// platform/audio.h and never this.
#pragma once

#include "platform/audio.h"

#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// A fade the mixer's thread puts on a sound, from one gain to another along
// an S that starts and ends flat, so that the fade adds no step of its own
// to the sound's (a straight fade would, on a low tone, at its first frame).
// Every stop fades out with one (a taken voice's sound, a stopped voice, a
// stopped or restarted song), and the whole mix fades out at a pause and in
// at a resume.
struct SoundFade {
    float fromGain = 0.0f;
    float toGain = 0.0f;
    int64_t frame = 0;
    int64_t frames = 1;
};

// One voice of a sample, or the one voice of a stream.
struct AudioChannel {
    MIX_Track* track = nullptr;
    int generation = 0;
    bool claimed = false;  // handed out, not yet played or stopped
    bool loop = false;
    int rate = kDefaultAudioRate;
    AudioGainRamp ramp;  // shared with the mixer's thread: written under the mixer lock
    float pan = 0.0f;
    bool freqSlideOn = false;
    float freqFrom = 0.0f;
    float freqTo = 0.0f;
    uint64_t freqStartMs = 0;
    uint64_t freqDurationMs = 0;
    bool panSlideOn = false;
    float panFrom = 0.0f;
    float panTo = 0.0f;
    uint64_t panStartMs = 0;
    uint64_t panDurationMs = 0;
    int64_t pendingStartFrame = 0;
    // Stopped for its callers, its sound still fading out on its track.
    bool stopping = false;
    SoundFade stopFade;  // shared with the mixer's thread: written under the mixer lock
    // The track still plays the silence that readies it and has not been
    // through the mixer yet; its own sound is set on it once it has.
    bool priming = false;
    // A play asked for while priming, started as soon as the track is ready,
    // from this frame of the sound.
    bool playWhenPrimed = false;
    int64_t primedStartFrame = 0;
    // A play has run on the track since it was readied: its resampler holds
    // the last few frames of that play, and where it stood between two of
    // them, and a new play on the track would start with them.
    bool trackPlayed = false;
};

// A spare track of a sample, onto which the sound of a taken voice moves to
// fade out while the voice starts its new sound on the track it was given in
// exchange: cut off at once, the old sound would click. Also the track of a
// song that fades out after a stop or a restart.
struct FadingTrack {
    MIX_Track* track = nullptr;
    SoundFade fade;            // shared with the mixer's thread: written under the mixer lock
    bool sounding = false;     // a sound is fading on it, not yet stopped
    bool priming = false;      // as a voice's: the spare's track is not ready yet
    bool trackPlayed = false;  // as a voice's: a play has run on the track
};

// Spare tracks per sample: a fade is over within a few milliseconds, so more
// takes of one sample than this inside one fade are rare; the take that finds
// none free cuts the fade closest to its end.
inline constexpr int kFadingTracks = 4;

struct SampleSlot {
    bool used = false;
    int generation = 0;
    MIX_Audio* audio = nullptr;
    int rate = kDefaultAudioRate;
    int layout = 1;  // channels of the audio
    bool loop = false;
    int maxChannels = 0;
    // Allocated once at load; the mixer's thread holds pointers into it.
    std::unique_ptr<AudioChannel[]> channels;
    // Tracks made on the first take that needs them; the mixer's thread
    // holds pointers into these too, which stay put in the global slot.
    std::array<FadingTrack, kFadingTracks> fading;
};

// A song plays from its file, read as it plays: held whole in memory it
// would cost megabytes for as long as it lasts.
struct StreamSlot {
    bool used = false;
    int generation = 0;
    int64_t frames = -1;  // the song's length as its header tells it; negative when it cannot be told
    int layout = 2;       // channels of the song as its track plays it
    AudioChannel channel;
    std::string path;  // the track opens the file once it is ready; the count reads it again
    // A module: its decoder seeks to the start of the pattern that holds the
    // place asked (SongLanding).
    bool seeksByPattern = false;
    // The frame count: the file decoded a slice per SysUpdateSound, since a
    // header's length misses the encoder's padding and a module's last row.
    MIX_AudioDecoder* counter = nullptr;
    SDL_AudioSpec counterSpec{};
    int64_t countedFrames = 0;
    bool countDone = false;
    bool countFailed = false;
};

// ---- The device and its slots, for as long as the audio is open.
extern MIX_Mixer* g_mixer;
extern bool g_mixerInMemory;  // mixed by SysMixAudioInto, with no device
extern SDL_AudioDeviceID g_audioDevice;
extern int g_mixerRate;
extern std::array<SampleSlot, kMaxSamples> g_samples;
extern std::array<StreamSlot, kMaxStreams> g_streams;

class MixerLock {
public:
    MixerLock() { MIX_LockMixer(g_mixer); }
    ~MixerLock() { MIX_UnlockMixer(g_mixer); }
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;
};

// The in-memory mixer's block between the two steps of a stop, when a test
// has asked for it (SysSetMixWithinEachStop).
void MixWithinAStop();

void SDLCALL ChannelGainCallback(void* userdata, MIX_Track* track, const SDL_AudioSpec* spec, float* pcm, int samples);
void ApplyPan(AudioChannel& ch, float pan);

// The slot a handle names, or null for a stale or foreign handle.
SampleSlot* ValidSample(SoundHandle h);
StreamSlot* ValidStream(SoundHandle h);
