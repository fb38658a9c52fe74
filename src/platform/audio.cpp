#include "platform/audio.h"

#include "platform/files.h"

#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The fade the mixer's thread gives the sound of a taken or stopped voice:
// from the gain it had to nothing along an S that starts and ends flat, so
// that the fade adds no step of its own to the sound's (a straight fade
// would, on a low tone, at its first frame).
struct TakenFade {
    float fromGain = 0.0f;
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
    TakenFade stopFade;  // shared with the mixer's thread: written under the mixer lock
};

// A spare track of a sample, onto which the sound of a taken voice moves to
// fade out while the voice starts its new sound on the track it was given in
// exchange: cut off at once, the old sound would click.
struct FadingTrack {
    MIX_Track* track = nullptr;
    TakenFade fade;         // shared with the mixer's thread: written under the mixer lock
    bool sounding = false;  // a taken sound is on it, not yet stopped
};

// Spare tracks per sample: a fade is over within a few milliseconds, so more
// takes of one sample than this inside one fade are rare; the take that finds
// none free cuts the fade closest to its end.
constexpr int kFadingTracks = 4;
// Long enough that the fade leaves no step, short enough that the taken sound
// is gone before the new one has faded in.
constexpr int kTakenVoiceFadeMs = 5;
// Songs stopped and freed while still fading out: a scene change frees one
// or two at a time.
constexpr int kFadingSongs = 4;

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
    int layout = 2;       // channels of the song
    AudioChannel channel;
    std::string path;  // kept for the frame count, which reads the file again
    // The frame count: the file decoded a slice per SysUpdateSound, since a
    // header's length misses the encoder's padding and a module's last row.
    MIX_AudioDecoder* counter = nullptr;
    SDL_AudioSpec counterSpec{};
    int64_t countedFrames = 0;
    bool countDone = false;
    bool countFailed = false;
};

MIX_Mixer* g_mixer = nullptr;
bool g_mixerInMemory = false;  // mixed by SysMixAudioInto, with no device
SDL_AudioDeviceID g_audioDevice = 0;
int g_mixerRate = 0;
std::array<SampleSlot, kMaxSamples> g_samples;
std::array<StreamSlot, kMaxStreams> g_streams;
// The tracks of freed songs still fading out; each is destroyed, closing its
// file, once its fade has been mixed.
std::array<FadingTrack, kFadingSongs> g_fadingSongs;
// A stop of all sound pauses the device only once its fades have been mixed.
bool g_pauseWhenFaded = false;
// The in-memory mixer's stand-in for a paused device: it mixes nothing.
bool g_memoryPaused = false;
int g_handleGeneration = 0;
int g_soundError = SNDERR_NONE;

// A new track's first mixed block comes out short of the resampler's
// padding, which the library holds back for more input; once anything has
// been mixed through a track it stays queued there, and every later play is
// whole. So each track a voice, a spare or a song is given has first played
// a little silence of its audio's layout, which the mixer ran before.
struct PrimingFormat {
    int channels = 0;  // 0: the entry is free
    int rate = 0;
    MIX_Audio* silence = nullptr;
    std::array<MIX_Track*, 8> tracks{};  // primed or priming, given out one by one
};
// Layouts of sample and song: the data set has three.
constexpr int kPrimingFormats = 8;
constexpr int kPrimingFrames = 64;
std::array<PrimingFormat, kPrimingFormats> g_primingFormats;

constexpr int kGenerations = 1023;

int NextGeneration()
{
    g_handleGeneration = g_handleGeneration % kGenerations + 1;
    return g_handleGeneration;
}

SoundHandle MakeHandle(uint32_t kind, int generation, int slot, int voice)
{
    return (kind << 30) | (static_cast<uint32_t>(generation) << 20) | (static_cast<uint32_t>(slot) << 8) |
           static_cast<uint32_t>(voice);
}

uint32_t KindOf(SoundHandle h) { return h >> 30; }
int GenerationOf(SoundHandle h) { return static_cast<int>((h >> 20) & 0x3ff); }
int SlotOf(SoundHandle h) { return static_cast<int>((h >> 8) & 0xfff); }
int VoiceOf(SoundHandle h) { return static_cast<int>(h & 0xff); }

// Every operation that can fail starts from a clean code, so the code read
// afterwards is this call's.
void ClearError() { g_soundError = SNDERR_NONE; }

class MixerLock {
public:
    MixerLock() { MIX_LockMixer(g_mixer); }
    ~MixerLock() { MIX_UnlockMixer(g_mixer); }
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;
};

SampleSlot* ValidSample(SoundHandle h)
{
    if (KindOf(h) != HANDLE_SAMPLE || SlotOf(h) >= kMaxSamples) {
        return nullptr;
    }
    SampleSlot& slot = g_samples[static_cast<size_t>(SlotOf(h))];
    return slot.used && slot.generation == GenerationOf(h) ? &slot : nullptr;
}

StreamSlot* ValidStream(SoundHandle h)
{
    if (KindOf(h) != HANDLE_STREAM || SlotOf(h) >= kMaxStreams) {
        return nullptr;
    }
    StreamSlot& slot = g_streams[static_cast<size_t>(SlotOf(h))];
    return slot.used && slot.generation == GenerationOf(h) ? &slot : nullptr;
}

AudioChannel* LookupChannel(SoundHandle h, SampleSlot** sample = nullptr, StreamSlot** stream = nullptr)
{
    if (KindOf(h) == HANDLE_CHANNEL) {
        if (SlotOf(h) >= kMaxSamples) {
            return nullptr;
        }
        SampleSlot& slot = g_samples[static_cast<size_t>(SlotOf(h))];
        if (!slot.used || VoiceOf(h) >= slot.maxChannels) {
            return nullptr;
        }
        AudioChannel& ch = slot.channels[static_cast<size_t>(VoiceOf(h))];
        if (!ch.track || ch.generation != GenerationOf(h)) {
            return nullptr;
        }
        if (sample) {
            *sample = &slot;
        }
        return &ch;
    }
    if (StreamSlot* found = ValidStream(h)) {
        if (stream) {
            *stream = found;
        }
        return &found->channel;
    }
    return nullptr;
}

int AudioRate(MIX_Audio* audio)
{
    SDL_AudioSpec spec{};
    if (!audio || !MIX_GetAudioFormat(audio, &spec) || spec.freq < 1) {
        return kDefaultAudioRate;
    }
    return spec.freq;
}

int AudioLayout(MIX_Audio* audio)
{
    SDL_AudioSpec spec{};
    return audio && MIX_GetAudioFormat(audio, &spec) ? spec.channels : 0;
}

// A track playing the format's silence, which the mixer primes at its next
// pass; null when none can be made.
MIX_Track* NewPrimingTrack(const PrimingFormat& format)
{
    MIX_Track* track = MIX_CreateTrack(g_mixer);
    if (track && (!MIX_SetTrackAudio(track, format.silence) || !MIX_PlayTrack(track, 0))) {
        MIX_DestroyTrack(track);
        track = nullptr;
    }
    return track;
}

// The priming of the layout, started on first asking; null when the table
// is full or the silence cannot be made.
PrimingFormat* FindPrimingFormat(int channels, int rate)
{
    PrimingFormat* free = nullptr;
    for (PrimingFormat& format : g_primingFormats) {
        if (format.channels == channels && format.rate == rate) {
            return &format;
        }
        if (!free && format.channels == 0) {
            free = &format;
        }
    }
    if (!free || channels < 1 || channels > 8 || rate < 1) {
        return nullptr;
    }
    const std::array<float, kPrimingFrames * 8> zeros{};
    const SDL_AudioSpec spec{SDL_AUDIO_F32, channels, rate};
    free->silence =
        MIX_LoadRawAudio(g_mixer, zeros.data(), static_cast<size_t>(kPrimingFrames * channels) * sizeof(float), &spec);
    if (!free->silence) {
        return nullptr;
    }
    free->channels = channels;
    free->rate = rate;
    for (MIX_Track*& track : free->tracks) {
        track = NewPrimingTrack(*free);
    }
    return free;
}

// A track for audio of this layout, stopped and with nothing set on it:
// one the mixer has primed when there is one (a new one is started in its
// place), else a plain new one. Priming rather than converting each sample
// to every rate it is played at: a play starts at once at any pitch, with
// nothing converted or allocated for it.
MIX_Track* FreshTrack(int channels, int rate)
{
    PrimingFormat* format = FindPrimingFormat(channels, rate);
    if (!format) {
        return MIX_CreateTrack(g_mixer);
    }
    MIX_Track** chosen = nullptr;
    for (MIX_Track*& track : format->tracks) {
        if (track && MIX_GetTrackPlaybackPosition(track) > 0) {
            chosen = &track;  // the mixer has run it
            break;
        }
        if (track && !chosen) {
            chosen = &track;
        }
    }
    if (!chosen) {
        return MIX_CreateTrack(g_mixer);
    }
    MIX_Track* track = *chosen;
    MIX_StopTrack(track, 0);
    *chosen = NewPrimingTrack(*format);
    return track;
}

void FreePrimingFormats()
{
    for (PrimingFormat& format : g_primingFormats) {
        for (MIX_Track* track : format.tracks) {
            if (track) {
                MIX_DestroyTrack(track);
            }
        }
        if (format.silence) {
            MIX_DestroyAudio(format.silence);
        }
        format = PrimingFormat{};
    }
}

void SDLCALL ChannelGainCallback(void* userdata, MIX_Track* /*track*/, const SDL_AudioSpec* spec, float* pcm,
                                 int samples)
{
    SysApplyGainRamp(*static_cast<AudioGainRamp*>(userdata), pcm, samples, spec ? spec->channels : 2);
}

void SDLCALL TakenFadeCallback(void* userdata, MIX_Track* /*track*/, const SDL_AudioSpec* spec, float* pcm, int samples)
{
    auto& fade = *static_cast<TakenFade*>(userdata);
    const int perFrame = std::max(spec ? spec->channels : 2, 1);
    const int frames = samples / perFrame;
    for (int f = 0; f < frames; ++f) {
        // The first frame has taken one step, as in a gain ramp.
        fade.frame = std::min(fade.frame + 1, fade.frames);
        const float u = static_cast<float>(fade.frame) / static_cast<float>(fade.frames);
        const float gain = fade.fromGain * (1.0f - u * u * (3.0f - 2.0f * u));
        float* frame = pcm + static_cast<ptrdiff_t>(f) * perFrame;
        for (int c = 0; c < perFrame; ++c) {
            frame[c] *= gain;
        }
    }
}

bool InitVoice(AudioChannel& ch, const SampleSlot& slot)
{
    ch = AudioChannel{};
    ch.track = FreshTrack(slot.layout, slot.rate);
    if (!ch.track) {
        return false;
    }
    MIX_SetTrackAudio(ch.track, slot.audio);
    MIX_SetTrackCookedCallback(ch.track, ChannelGainCallback, &ch.ramp);
    ch.rate = slot.rate;
    ch.loop = slot.loop;
    return true;
}

// A WAV sample read by SDL's own reader, whose samples the mixer takes over
// as they are: the mixer's decoder would make the same samples through two
// more copies. Null for anything SDL's reader refuses, which the mixer's
// decoders then try.
MIX_Audio* LoadWav(const char* path)
{
    const size_t length = path ? std::strlen(path) : 0;
    if (length < 4 || SDL_strcasecmp(path + length - 4, ".wav") != 0) {
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path, &spec, &samples, &bytes)) {
        return nullptr;
    }
    MIX_Audio* audio = MIX_LoadRawAudioNoCopy(g_mixer, samples, bytes, &spec, true);
    if (!audio) {
        SDL_free(samples);
    }
    return audio;
}

// The rate and the length of a song, read by a decoder that is closed again
// at once. False when the file is no audio the mixer can play.
bool DescribeStream(const char* path, int& rate, int& layout, int64_t& frames)
{
    // A song named in a play list may be anything: a pipe would hold the
    // open, a folder or device is no song.
    SDL_IOStream* io = SysProbePath(path) == SYS_PATH_FILE ? SDL_IOFromFile(path, "rb") : nullptr;
    if (!io) {
        return false;
    }
    const SDL_PropertiesID props = SDL_CreateProperties();
    // The mixer's own rate for what is made at any rate (tracker modules),
    // as the track will play it.
    SDL_SetPointerProperty(props, MIX_PROP_AUDIO_LOAD_PREFERRED_MIXER_POINTER, g_mixer);
    MIX_AudioDecoder* decoder = props ? MIX_CreateAudioDecoder_IO(io, false, props) : nullptr;
    SDL_DestroyProperties(props);
    if (decoder) {
        SDL_AudioSpec spec{};
        rate = MIX_GetAudioDecoderFormat(decoder, &spec) && spec.freq > 0 ? spec.freq : kDefaultAudioRate;
        layout = spec.channels;
        const SDL_PropertiesID found = MIX_GetAudioDecoderProperties(decoder);
        frames = SDL_GetNumberProperty(found, MIX_PROP_METADATA_DURATION_FRAMES_NUMBER, -1);
        MIX_DestroyAudioDecoder(decoder);
    }
    SDL_CloseIO(io);
    return decoder != nullptr;
}

// A track reading the song's file through a handle of its own; null when
// the file or the track fails.
MIX_Track* OpenStreamTrack(const char* path, int layout, int rate)
{
    // A song named in a play list may be anything: a pipe would hold the
    // open, a folder or device is no song.
    SDL_IOStream* io = SysProbePath(path) == SYS_PATH_FILE ? SDL_IOFromFile(path, "rb") : nullptr;
    if (!io) {
        return nullptr;
    }
    MIX_Track* track = FreshTrack(layout, rate);
    if (!track) {
        SDL_CloseIO(io);
        return nullptr;
    }
    if (!MIX_SetTrackIOStream(track, io, true)) {  // the file is closed when this fails too
        MIX_DestroyTrack(track);
        return nullptr;
    }
    return track;
}

// The stream's one voice.
bool InitStreamVoice(AudioChannel& ch, const char* path, int layout, int rate)
{
    ch = AudioChannel{};
    ch.track = OpenStreamTrack(path, layout, rate);
    if (!ch.track) {
        return false;
    }
    MIX_SetTrackCookedCallback(ch.track, ChannelGainCallback, &ch.ramp);
    ch.rate = rate;
    ch.loop = true;
    return true;
}

void ApplyFrequency(AudioChannel& ch, float hz)
{
    float ratio = 1.0f;
    if (hz > 0.0f) {
        ratio = std::clamp(hz / static_cast<float>(ch.rate), 0.01f, 100.0f);
    }
    MIX_SetTrackFrequencyRatio(ch.track, ratio);
}

void ApplyPan(AudioChannel& ch, float pan)
{
    ch.pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    // The louder side stays at full gain.
    const MIX_StereoGains gains{ch.pan > 0.0f ? 1.0f - ch.pan : 1.0f, ch.pan < 0.0f ? 1.0f + ch.pan : 1.0f};
    MIX_SetTrackStereo(ch.track, &gains);
}

void ApplyVolume(AudioChannel& ch, float value)
{
    MixerLock lock;
    ch.ramp.rampFrames = 0;
    ch.ramp.gain = ch.ramp.targetGain = std::max(value, 0.0f);
    ch.ramp.gainStep = 0.0f;
}

bool PanInRange(float value) { return value >= -1.0f && value <= 1.0f; }

float SlideFraction(uint64_t now, uint64_t start, uint64_t duration)
{
    const uint64_t elapsed = now - start;
    if (duration == 0 || elapsed >= duration) {
        return 1.0f;
    }
    return static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(duration));
}

void StepSlides(AudioChannel& ch, uint64_t now)
{
    if (ch.freqSlideOn) {
        const float t = SlideFraction(now, ch.freqStartMs, ch.freqDurationMs);
        ch.freqSlideOn = t < 1.0f;
        ApplyFrequency(ch, ch.freqFrom + (ch.freqTo - ch.freqFrom) * t);
    }
    if (ch.panSlideOn) {
        const float t = SlideFraction(now, ch.panStartMs, ch.panDurationMs);
        ch.panSlideOn = t < 1.0f;
        ApplyPan(ch, ch.panFrom + (ch.panTo - ch.panFrom) * t);
    }
}

void FreeSampleSlot(SampleSlot& slot)
{
    for (int i = 0; i < slot.maxChannels; ++i) {
        if (slot.channels[static_cast<size_t>(i)].track) {
            MIX_DestroyTrack(slot.channels[static_cast<size_t>(i)].track);
        }
    }
    for (FadingTrack& fading : slot.fading) {
        if (fading.track) {
            MIX_DestroyTrack(fading.track);
        }
    }
    MIX_DestroyAudio(slot.audio);
    slot = SampleSlot{};
}

void FreeStreamSlot(StreamSlot& slot)
{
    if (slot.channel.track) {
        MIX_DestroyTrack(slot.channel.track);
    }
    if (slot.counter) {
        MIX_DestroyAudioDecoder(slot.counter);
    }
    slot = StreamSlot{};
}

// Stops the track of a taken sound once its fade has ended: silent by then,
// it would only go on being mixed to its end. True when the spare is free
// (also when the sound ended within its fade). Called under the mixer lock.
bool EndFinishedFade(FadingTrack& fading)
{
    if (fading.sounding && MIX_TrackPlaying(fading.track) && fading.fade.frame < fading.fade.frames) {
        return false;
    }
    MIX_StopTrack(fading.track, 0);
    fading.sounding = false;
    return true;
}

// A spare track of the sample that is not sounding, made when there is none
// yet. When every spare is still fading, the fade nearest its end is cut: it
// is all but silent by then. Null when no track can be made. Called under the
// mixer lock.
FadingTrack* SpareTrack(SampleSlot& slot)
{
    FadingTrack* nearestEnd = nullptr;
    for (FadingTrack& fading : slot.fading) {
        if (!fading.track) {
            fading.track = FreshTrack(slot.layout, slot.rate);
            if (!fading.track) {
                break;
            }
            MIX_SetTrackAudio(fading.track, slot.audio);
            return &fading;
        }
        if (EndFinishedFade(fading)) {
            return &fading;
        }
        if (!nearestEnd || fading.fade.frames - fading.fade.frame < nearestEnd->fade.frames - nearestEnd->fade.frame) {
            nearestEnd = &fading;
        }
    }
    if (nearestEnd) {
        MIX_StopTrack(nearestEnd->track, 0);
        nearestEnd->sounding = false;
    }
    return nearestEnd;
}

int64_t FadeFrames()
{
    // In output frames, so that the fade is as long at any pitch. The
    // mixer's own fade is no use here: it counts the sample's frames, starts
    // steeply, and its end cuts what its resampler still holds.
    return std::max<int64_t>(int64_t{kTakenVoiceFadeMs} * g_mixerRate / 1000, 1);
}

bool FadeOver(const TakenFade& fade) { return fade.frame >= fade.frames; }

// Playing for its callers: a stopped voice whose sound still fades is not.
bool Sounding(const AudioChannel& ch) { return ch.track && !ch.stopping && MIX_TrackPlaying(ch.track); }

// Moves what a voice's track sounds onto a spare track of its sample, to fade
// out there as `fade` says, and gives the voice the spare's silent track,
// set to the voice's pitch and pan. Nothing can reach the moved sound any
// more. False when no spare can be had. Called under the mixer lock.
bool MoveToSpare(SampleSlot& slot, AudioChannel& ch, const TakenFade& fade)
{
    FadingTrack* spare = SpareTrack(slot);
    if (!spare) {
        return false;
    }
    spare->fade = fade;
    spare->sounding = true;
    const float ratio = MIX_GetTrackFrequencyRatio(ch.track);
    std::swap(spare->track, ch.track);
    MIX_SetTrackCookedCallback(spare->track, TakenFadeCallback, &spare->fade);
    MIX_SetTrackCookedCallback(ch.track, ChannelGainCallback, &ch.ramp);
    MIX_SetTrackFrequencyRatio(ch.track, ratio);
    ApplyPan(ch, ch.pan);
    return true;
}

// Takes a voice that is sounding for a new play: its sound fades out on a
// spare track from the gain it had while the voice starts afresh, so the
// voice's old handle, already stale, stays so. A sound still at gain 0 has
// not been heard yet and is simply stopped, which keeps the spares for the
// takes that need them; with no spare to be had, the sound is cut as the
// voice is reset.
void TakeSoundingVoice(SampleSlot& slot, AudioChannel& ch)
{
    MixerLock lock;  // the moved sound carries on from the very gain the mixer left it at
    if (MIX_TrackPlaying(ch.track) && ch.ramp.gain != 0.0f) {
        MoveToSpare(slot, ch, TakenFade{ch.ramp.gain, 0, FadeFrames()});
    }
}

// The end of a stop's fade: the silent track stops and takes the voice's
// gain again. Called under the mixer lock.
void EndStopFade(AudioChannel& ch)
{
    MIX_StopTrack(ch.track, 0);
    MIX_SetTrackCookedCallback(ch.track, ChannelGainCallback, &ch.ramp);
    ch.stopping = false;
}

// Stops a voice for its callers at once. A sound being heard is not cut,
// which clicks, but fades out on its track as a taken one does; one paused
// or not heard yet stops at once.
void StopVoice(AudioChannel& ch)
{
    ch.claimed = false;
    if (!ch.track || ch.stopping) {
        return;
    }
    MixerLock lock;  // the fade starts from the very gain the mixer left the sound at
    if (!MIX_TrackPlaying(ch.track) || ch.ramp.gain == 0.0f) {
        MIX_StopTrack(ch.track, 0);
        return;
    }
    ch.stopFade = TakenFade{ch.ramp.gain, 0, FadeFrames()};
    MIX_SetTrackCookedCallback(ch.track, TakenFadeCallback, &ch.stopFade);
    ch.stopping = true;
}

// Ends a stop's fade once it has been mixed; true while it still sounds.
bool SettleStop(AudioChannel& ch)
{
    if (!ch.stopping) {
        return false;
    }
    MixerLock lock;
    if (FadeOver(ch.stopFade) || !MIX_TrackPlaying(ch.track)) {
        EndStopFade(ch);
    }
    return ch.stopping;
}

// A stopped voice played again before its fade is over: the fade goes on on
// a spare track and the voice starts on the spare's.
void ReclaimSampleVoice(SampleSlot& slot, AudioChannel& ch)
{
    if (!ch.stopping) {
        return;
    }
    MixerLock lock;
    if (FadeOver(ch.stopFade) || !MIX_TrackPlaying(ch.track) || !MoveToSpare(slot, ch, ch.stopFade)) {
        EndStopFade(ch);  // over, or cut for want of a spare
    }
    ch.stopping = false;
}

// Hands a stopped song's fading track over to the fading songs, leaving the
// stream without a track. When all are busy, the fade nearest its end is
// cut. Called under the mixer lock.
void HandOverFadingSong(AudioChannel& ch)
{
    FadingTrack* place = nullptr;
    for (FadingTrack& fading : g_fadingSongs) {
        if (!fading.track) {
            place = &fading;
            break;
        }
        if (!place || fading.fade.frames - fading.fade.frame < place->fade.frames - place->fade.frame) {
            place = &fading;
        }
    }
    if (place->track) {
        MIX_DestroyTrack(place->track);
    }
    place->track = ch.track;
    place->fade = ch.stopFade;
    place->sounding = true;
    MIX_SetTrackCookedCallback(place->track, TakenFadeCallback, &place->fade);
    ch.track = nullptr;
    ch.stopping = false;
}

// A stopped song played again before its fade is over: the fade goes on
// among the fading songs and the song starts on a new track of its file.
// False when the file can no longer be read.
bool ReclaimStream(StreamSlot& slot)
{
    AudioChannel& ch = slot.channel;
    if (!ch.stopping) {
        return true;
    }
    float ratio = 1.0f;
    {
        MixerLock lock;
        if (FadeOver(ch.stopFade) || !MIX_TrackPlaying(ch.track)) {
            EndStopFade(ch);
            return true;
        }
        ratio = MIX_GetTrackFrequencyRatio(ch.track);
        HandOverFadingSong(ch);
    }
    ch.track = OpenStreamTrack(slot.path.c_str(), slot.layout, ch.rate);
    if (!ch.track) {
        return false;
    }
    MIX_SetTrackCookedCallback(ch.track, ChannelGainCallback, &ch.ramp);
    MIX_SetTrackFrequencyRatio(ch.track, ratio);
    ApplyPan(ch, ch.pan);
    return true;
}

// Ends every fade that has been mixed: a stopped voice's track stops, a
// spare is free again, a freed song's track is destroyed. True while any
// fade still sounds.
bool SettleFades()
{
    bool fading = false;
    for (SampleSlot& slot : g_samples) {
        if (!slot.used) {
            continue;
        }
        for (int i = 0; i < slot.maxChannels; ++i) {
            fading = SettleStop(slot.channels[static_cast<size_t>(i)]) || fading;
        }
        for (FadingTrack& spare : slot.fading) {
            if (spare.sounding) {
                MixerLock lock;
                fading = !EndFinishedFade(spare) || fading;
            }
        }
    }
    for (StreamSlot& slot : g_streams) {
        if (slot.used && slot.channel.track) {
            fading = SettleStop(slot.channel) || fading;
        }
    }
    for (FadingTrack& song : g_fadingSongs) {
        if (!song.track) {
            continue;
        }
        MixerLock lock;
        if (FadeOver(song.fade) || !MIX_TrackPlaying(song.track)) {
            MIX_DestroyTrack(song.track);
            song = FadingTrack{};
        } else {
            fading = true;
        }
    }
    return fading;
}

void PauseNow()
{
    g_pauseWhenFaded = false;
    if (g_audioDevice != 0) {
        SDL_PauseAudioDevice(g_audioDevice);
    }
    g_memoryPaused = g_mixerInMemory;
}

// Frames decoded per stream per SysUpdateSound: about a fifth of a second of
// a song, well under a millisecond of work, so a four-minute song is counted
// in some twenty seconds of play, long before it ends.
constexpr int kCountSliceFrames = 8192;
// The decode buffer, shared by every count (they run one after another on
// the main thread); room for a slice's worth of eight channels.
std::array<float, 16384> g_countBuffer;

void EndCount(StreamSlot& slot, bool failed)
{
    MIX_DestroyAudioDecoder(slot.counter);
    slot.counter = nullptr;
    slot.countDone = true;
    slot.countFailed = failed || slot.countedFrames <= 0;
}

void StepCount(StreamSlot& slot)
{
    const int channels = std::clamp(slot.counterSpec.channels, 1, 8);
    const int bytesPerFrame = channels * static_cast<int>(sizeof(float));
    const int bufferFrames = static_cast<int>(g_countBuffer.size()) / channels;
    int decoded = 0;
    while (decoded < kCountSliceFrames) {
        const int got =
            MIX_DecodeAudio(slot.counter, g_countBuffer.data(), bufferFrames * bytesPerFrame, &slot.counterSpec);
        if (got < 0) {
            EndCount(slot, true);
            return;
        }
        if (got == 0) {
            EndCount(slot, false);
            return;
        }
        slot.countedFrames += got / bytesPerFrame;
        decoded += got / bytesPerFrame;
    }
}

}  // namespace

void SysApplyGainRamp(AudioGainRamp& ramp, float* pcm, int samples, int channels)
{
    if (ramp.rampFrames == 0 && ramp.gain == 1.0f) {
        return;
    }
    const int perFrame = std::max(channels, 1);
    const int frames = samples / perFrame;
    float gain = ramp.gain;
    for (int f = 0; f < frames; ++f) {
        if (ramp.rampFrames > 0) {
            ramp.rampFrames -= 1;
            gain = ramp.rampFrames == 0 ? ramp.targetGain : gain + ramp.gainStep;
        }
        float* frame = pcm + static_cast<ptrdiff_t>(f) * perFrame;
        for (int c = 0; c < perFrame; ++c) {
            frame[c] *= gain;
        }
    }
    ramp.gain = gain;
}

namespace {

// The device's mixer, or one that mixes only when asked, into memory.
bool OpenMixer(bool onDevice)
{
    ClearError();
    if (g_mixer) {
        return true;
    }
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        SDL_Log("Audio init failed: %s", SDL_GetError());
        g_soundError = SNDERR_START;
        return false;
    }
    if (!MIX_Init()) {
        SDL_Log("Audio init failed: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_soundError = SNDERR_START;
        return false;
    }
    const SDL_AudioSpec spec{SDL_AUDIO_F32LE, 2, kDefaultAudioRate};
    g_mixer = onDevice ? MIX_CreateMixerDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec) : MIX_CreateMixer(&spec);
    if (!g_mixer) {
        SDL_Log(onDevice ? "MIX_CreateMixerDevice failed: %s" : "MIX_CreateMixer failed: %s", SDL_GetError());
        MIX_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_soundError = SNDERR_START;
        return false;
    }
    g_mixerInMemory = !onDevice;
    g_audioDevice = static_cast<SDL_AudioDeviceID>(
        SDL_GetNumberProperty(MIX_GetMixerProperties(g_mixer), MIX_PROP_MIXER_DEVICE_NUMBER, 0));
    SDL_AudioSpec mixed{};
    g_mixerRate = MIX_GetMixerFormat(g_mixer, &mixed) && mixed.freq > 0 ? mixed.freq : kDefaultAudioRate;
    return true;
}

}  // namespace

bool SysOpenAudio() { return OpenMixer(true); }

bool SysOpenAudioInMemory() { return OpenMixer(false); }

bool SysMixAudioInto(float* stereo, int frames)
{
    if (!g_mixer || !g_mixerInMemory || !stereo || frames < 1) {
        return false;
    }
    if (g_memoryPaused) {
        std::fill_n(stereo, static_cast<size_t>(frames) * 2, 0.0f);
        return true;
    }
    return MIX_Generate(g_mixer, stereo, frames * 2 * static_cast<int>(sizeof(float))) >= 0;
}

void SysCloseAudio()
{
    if (!g_mixer) {
        return;
    }
    for (SampleSlot& slot : g_samples) {
        if (slot.used) {
            FreeSampleSlot(slot);
        }
    }
    for (StreamSlot& slot : g_streams) {
        if (slot.used) {
            FreeStreamSlot(slot);
        }
    }
    for (FadingTrack& song : g_fadingSongs) {
        if (song.track) {
            MIX_DestroyTrack(song.track);
        }
        song = FadingTrack{};
    }
    FreePrimingFormats();
    MIX_DestroyMixer(g_mixer);
    g_mixer = nullptr;
    g_mixerInMemory = false;
    g_pauseWhenFaded = false;
    g_memoryPaused = false;
    g_audioDevice = 0;
    g_mixerRate = 0;
    MIX_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SysResetAudioForProgram()
{
    SysCloseAudio();
    ClearError();
}

bool SysAudioOpen() { return g_mixer != nullptr; }

int SysAudioRate() { return g_mixerRate; }

void SysPauseAudio() { PauseNow(); }

void SysResumeAudio()
{
    g_pauseWhenFaded = false;
    g_memoryPaused = false;
    if (g_audioDevice != 0) {
        SDL_ResumeAudioDevice(g_audioDevice);
    }
}

bool SysAudioPaused()
{
    return g_audioDevice != 0 ? SDL_AudioDevicePaused(g_audioDevice) : g_mixerInMemory && g_memoryPaused;
}

// Each sound fades out over a few milliseconds rather than stopping at once,
// and the device pauses once that has been mixed: cut off, the mix clicks.
void SysStopAllSound()
{
    if (!g_mixer) {
        return;
    }
    for (SampleSlot& slot : g_samples) {
        if (!slot.used) {
            continue;
        }
        for (int i = 0; i < slot.maxChannels; ++i) {
            StopVoice(slot.channels[static_cast<size_t>(i)]);
        }
    }
    for (StreamSlot& slot : g_streams) {
        if (slot.used) {
            StopVoice(slot.channel);
        }
    }
    g_pauseWhenFaded = true;
    if (!SettleFades()) {
        PauseNow();
    }
}

SoundHandle SysLoadSample(const char* path, int maxChannels, int flags)
{
    ClearError();
    if (!g_mixer) {
        return 0;
    }
    const auto free = std::find_if(g_samples.begin(), g_samples.end(), [](const SampleSlot& s) { return !s.used; });
    if (free == g_samples.end()) {
        g_soundError = SNDERR_NO_SLOT;
        return 0;
    }
    MIX_Audio* audio = LoadWav(path);
    if (!audio) {
        audio = MIX_LoadAudio(g_mixer, path, true);
    }
    if (!audio) {
        g_soundError = SNDERR_LOAD;
        return 0;
    }
    SampleSlot& slot = *free;
    slot.maxChannels = std::clamp(maxChannels, 1, kMaxSampleChannels);
    slot.channels = std::make_unique<AudioChannel[]>(static_cast<size_t>(slot.maxChannels));
    slot.audio = audio;
    slot.rate = AudioRate(audio);
    slot.layout = AudioLayout(audio);
    slot.loop = (flags & kSampleLoops) != 0;
    FindPrimingFormat(slot.layout, slot.rate);  // primed by the time it first plays
    slot.used = true;
    slot.generation = NextGeneration();
    return MakeHandle(HANDLE_SAMPLE, slot.generation, static_cast<int>(free - g_samples.begin()), 0);
}

void SysFreeSample(SoundHandle sample)
{
    if (SampleSlot* slot = ValidSample(sample)) {
        FreeSampleSlot(*slot);
    }
}

SoundHandle SysGetSampleChannel(SoundHandle sample)
{
    ClearError();
    SampleSlot* slot = ValidSample(sample);
    if (!slot || !g_mixer) {
        g_soundError = SNDERR_BAD_HANDLE;
        return 0;
    }
    const int count = slot->maxChannels;
    AudioChannel* voices = slot->channels.get();
    int chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i) {
        AudioChannel& ch = voices[i];
        if (!ch.track) {
            if (!InitVoice(ch, *slot)) {
                g_soundError = SNDERR_NO_TRACK;
                return 0;
            }
            chosen = i;
        } else if (!ch.claimed && !Sounding(ch)) {
            chosen = i;
        }
    }
    for (int i = 0; i < count && chosen < 0; ++i) {
        if (!Sounding(voices[i])) {
            chosen = i;
        }
    }
    bool taken = false;
    if (chosen < 0) {
        MixerLock lock;
        chosen = 0;
        for (int i = 1; i < count; ++i) {
            if (voices[i].ramp.gain < voices[chosen].ramp.gain) {
                chosen = i;
            }
        }
        taken = true;
    }
    AudioChannel& ch = voices[chosen];
    if (taken) {
        // Not stopped at once like the others: a sound cut off clicks.
        TakeSoundingVoice(*slot, ch);
    }
    ReclaimSampleVoice(*slot, ch);
    MIX_StopTrack(ch.track, 0);
    {
        MixerLock lock;
        ch.ramp = AudioGainRamp{};
    }
    ApplyPan(ch, 0.0f);
    MIX_SetTrackFrequencyRatio(ch.track, 1.0f);
    ch.freqSlideOn = false;
    ch.panSlideOn = false;
    ch.pendingStartFrame = 0;
    ch.claimed = true;
    ch.generation = NextGeneration();
    return MakeHandle(HANDLE_CHANNEL, ch.generation, SlotOf(sample), chosen);
}

SoundHandle SysCreateStream(const char* path)
{
    ClearError();
    if (!g_mixer) {
        return 0;
    }
    const auto free = std::find_if(g_streams.begin(), g_streams.end(), [](const StreamSlot& s) { return !s.used; });
    if (free == g_streams.end()) {
        g_soundError = SNDERR_NO_SLOT;
        return 0;
    }
    int rate = kDefaultAudioRate;
    int layout = 2;
    int64_t frames = -1;
    if (!path || !DescribeStream(path, rate, layout, frames)) {
        g_soundError = SNDERR_LOAD;
        return 0;
    }
    StreamSlot& slot = *free;
    if (!InitStreamVoice(slot.channel, path, layout, rate)) {
        slot = StreamSlot{};
        g_soundError = SNDERR_NO_TRACK;
        return 0;
    }
    slot.frames = frames;
    slot.layout = layout;
    slot.path = path;
    slot.used = true;
    slot.generation = NextGeneration();
    return MakeHandle(HANDLE_STREAM, slot.generation, static_cast<int>(free - g_streams.begin()), 0);
}

void SysFreeStream(SoundHandle stream)
{
    StreamSlot* slot = ValidStream(stream);
    if (!slot) {
        return;
    }
    // A song still heard fades out after its handle is gone: cut off, it clicks.
    StopVoice(slot->channel);
    if (slot->channel.stopping) {
        MixerLock lock;
        HandOverFadingSong(slot->channel);
    }
    FreeStreamSlot(*slot);
}

bool SysPlayChannel(SoundHandle channel, bool restart)
{
    ClearError();
    SampleSlot* sample = nullptr;
    StreamSlot* stream = nullptr;
    AudioChannel* ch = LookupChannel(channel, &sample, &stream);
    if (!ch) {
        g_soundError = SNDERR_BAD_HANDLE;
        return false;
    }
    if (sample) {
        ReclaimSampleVoice(*sample, *ch);
    } else if (stream && !ReclaimStream(*stream)) {
        g_soundError = SNDERR_START;
        return false;
    }
    if (!restart && MIX_TrackPaused(ch->track)) {
        return MIX_ResumeTrack(ch->track);
    }
    const SDL_PropertiesID options = SDL_CreateProperties();
    SDL_SetNumberProperty(options, MIX_PROP_PLAY_LOOPS_NUMBER, ch->loop ? -1 : 0);
    if (ch->pendingStartFrame > 0) {
        SDL_SetNumberProperty(options, MIX_PROP_PLAY_START_FRAME_NUMBER, ch->pendingStartFrame);
    }
    const bool played = MIX_PlayTrack(ch->track, options);
    SDL_DestroyProperties(options);
    ch->claimed = false;
    ch->pendingStartFrame = 0;
    if (!played) {
        g_soundError = SNDERR_START;
    }
    return played;
}

// Faded out over a few milliseconds rather than stopped at once: cut off, a
// sound clicks. Its handle is stopped at once all the same.
void SysStopChannel(SoundHandle channel)
{
    if (AudioChannel* ch = LookupChannel(channel)) {
        StopVoice(*ch);
    }
}

void SysSetChannelAttribute(SoundHandle channel, SoundAttribute attribute, float value)
{
    ClearError();
    AudioChannel* ch = LookupChannel(channel);
    if (!ch) {
        return;
    }
    switch (attribute) {
        case ATTR_FREQUENCY:
            ch->freqSlideOn = false;
            ApplyFrequency(*ch, value);
            break;
        case ATTR_VOLUME:
            ApplyVolume(*ch, value);
            break;
        case ATTR_PAN:
            if (!PanInRange(value)) {
                g_soundError = SNDERR_BAD_PAN;
                return;
            }
            ch->panSlideOn = false;
            ApplyPan(*ch, value);
            break;
    }
}

void SysSlideChannelAttribute(SoundHandle channel, SoundAttribute attribute, float value, int ms)
{
    ClearError();
    if (attribute == ATTR_PAN && !PanInRange(value)) {
        g_soundError = SNDERR_BAD_PAN;
        return;
    }
    if (ms <= 0) {
        SysSetChannelAttribute(channel, attribute, value);
        return;
    }
    AudioChannel* ch = LookupChannel(channel);
    if (!ch) {
        return;
    }
    const uint64_t now = SDL_GetTicks();
    switch (attribute) {
        case ATTR_FREQUENCY:
            ch->freqFrom = MIX_GetTrackFrequencyRatio(ch->track) * static_cast<float>(ch->rate);
            ch->freqTo = value;
            ch->freqStartMs = now;
            ch->freqDurationMs = static_cast<uint64_t>(ms);
            ch->freqSlideOn = true;
            break;
        case ATTR_VOLUME: {
            // The ramp runs in output frames, at the rate the mixer produces.
            const int64_t frames = std::max<int64_t>(int64_t{ms} * g_mixerRate / 1000, 1);
            MixerLock lock;
            ch->ramp.rampFrames = frames;
            ch->ramp.targetGain = std::max(value, 0.0f);
            ch->ramp.gainStep = (ch->ramp.targetGain - ch->ramp.gain) / static_cast<float>(frames);
            break;
        }
        case ATTR_PAN:
            ch->panFrom = ch->pan;
            ch->panTo = value;
            ch->panStartMs = now;
            ch->panDurationMs = static_cast<uint64_t>(ms);
            ch->panSlideOn = true;
            break;
    }
}

bool SysSetChannelPosition(SoundHandle channel, int64_t frame)
{
    AudioChannel* ch = LookupChannel(channel);
    if (!ch) {
        return false;
    }
    if (ch->stopping || (!MIX_TrackPlaying(ch->track) && !MIX_TrackPaused(ch->track))) {
        ch->pendingStartFrame = frame;
        return false;
    }
    return MIX_SetTrackPlaybackPosition(ch->track, frame);
}

int64_t SysGetChannelPosition(SoundHandle channel)
{
    AudioChannel* ch = LookupChannel(channel);
    if (!ch) {
        return 0;
    }
    const int64_t position = MIX_GetTrackPlaybackPosition(ch->track);
    return position < 1 ? 0 : position;
}

double SysGetChannelLength(SoundHandle handle)
{
    MIX_Audio* audio = nullptr;
    switch (KindOf(handle)) {
        case HANDLE_SAMPLE:
            if (SampleSlot* slot = ValidSample(handle)) {
                audio = slot->audio;
            }
            break;
        case HANDLE_CHANNEL:
            // The owning sample's length; the voice's generation is not asked.
            if (SlotOf(handle) < kMaxSamples) {
                const SampleSlot& slot = g_samples[static_cast<size_t>(SlotOf(handle))];
                if (slot.used && VoiceOf(handle) < slot.maxChannels) {
                    audio = slot.audio;
                }
            }
            break;
        case HANDLE_STREAM:
            if (StreamSlot* slot = ValidStream(handle)) {
                return slot->frames < 0 ? -0.001
                                        : static_cast<double>(slot->frames) / static_cast<double>(slot->channel.rate);
            }
            break;
        default:
            break;
    }
    if (!audio) {
        return -1.0;
    }
    const int64_t frames = MIX_GetAudioDuration(audio);
    if (frames < 0) {
        return -0.001;
    }
    return static_cast<double>(frames) / static_cast<double>(AudioRate(audio));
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
        MIX_DestroyAudioDecoder(slot->counter);
        slot->counter = nullptr;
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

bool SysChannelPlaying(SoundHandle channel)
{
    AudioChannel* ch = LookupChannel(channel);
    return ch && Sounding(*ch);
}

int SysGetSoundError() { return g_soundError; }

void SysUpdateSound()
{
    if (!g_mixer) {
        return;
    }
    const uint64_t now = SDL_GetTicks();
    for (SampleSlot& slot : g_samples) {
        if (!slot.used) {
            continue;
        }
        for (int i = 0; i < slot.maxChannels; ++i) {
            AudioChannel& ch = slot.channels[static_cast<size_t>(i)];
            if (ch.track) {
                StepSlides(ch, now);
            }
        }
    }
    for (StreamSlot& slot : g_streams) {
        if (slot.used) {
            StepSlides(slot.channel, now);
            if (slot.counter) {
                StepCount(slot);
            }
        }
    }
    if (!SettleFades() && g_pauseWhenFaded) {
        PauseNow();
    }
}

SysChannelInfo SysInspectChannel(SoundHandle channel)
{
    SysChannelInfo info;
    AudioChannel* ch = LookupChannel(channel);
    if (!ch) {
        return info;
    }
    info.resolved = true;
    info.claimed = ch->claimed;
    info.playing = Sounding(*ch);
    info.paused = !ch->stopping && MIX_TrackPaused(ch->track);
    {
        MixerLock lock;
        info.ramp = ch->ramp;
    }
    info.pan = ch->pan;
    info.frequencyRatio = MIX_GetTrackFrequencyRatio(ch->track);
    info.frequencySliding = ch->freqSlideOn;
    info.panSliding = ch->panSlideOn;
    info.pendingStartFrame = ch->pendingStartFrame;
    info.voiceIndex = KindOf(channel) == HANDLE_CHANNEL ? VoiceOf(channel) : 0;
    return info;
}

SoundHandle SysSampleVoiceChannel(SoundHandle sample, int voice)
{
    SampleSlot* slot = ValidSample(sample);
    if (!slot || voice < 0 || voice >= slot->maxChannels) {
        return 0;
    }
    const AudioChannel& ch = slot->channels[static_cast<size_t>(voice)];
    return ch.track ? MakeHandle(HANDLE_CHANNEL, ch.generation, SlotOf(sample), voice) : 0;
}

int SysSampleVoicesPlaying(SoundHandle sample)
{
    SampleSlot* slot = ValidSample(sample);
    if (!slot) {
        return 0;
    }
    int playing = 0;
    for (int i = 0; i < slot->maxChannels; ++i) {
        const AudioChannel& ch = slot->channels[static_cast<size_t>(i)];
        playing += Sounding(ch) ? 1 : 0;
    }
    return playing;
}
