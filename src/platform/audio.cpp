#include "platform/audio.h"

#include "platform/audiofades.h"
#include "platform/audiopriming.h"
#include "platform/audioslots.h"
#include "platform/files.h"
#include "platform/songlanding.h"
#include "platform/streamcount.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

// ---- For as long as the audio is open.
MIX_Mixer* g_mixer = nullptr;
bool g_mixerInMemory = false;
SDL_AudioDeviceID g_audioDevice = 0;
int g_mixerRate = 0;
std::array<SampleSlot, kMaxSamples> g_samples;
std::array<StreamSlot, kMaxStreams> g_streams;

namespace {

// ---- For as long as the audio is open.
// What mixes the in-memory mixer while its close waits for the mix's fade,
// as soon as a play has started, and in the middle of each stop.
void (*g_mixWhileClosing)() = nullptr;
void (*g_mixAtEachPlay)() = nullptr;
void (*g_mixWithinEachStop)() = nullptr;

// ---- For the whole program: handle numbers go on counting across opens.
int g_handleGeneration = 0;
int g_soundError = SNDERR_NONE;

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

}  // namespace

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

namespace {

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

// A voice's track is given its sample once it is ready; a track still
// priming plays its silence without the voice's gain, which must not run
// before the voice's sound does. False while it is not ready yet.
bool ReadyVoice(const SampleSlot& slot, AudioChannel& ch)
{
    if (ch.priming) {
        if (!PrimingDone(ch.track)) {
            return false;
        }
        ch.priming = false;
        MIX_SetTrackAudio(ch.track, slot.audio);
    }
    return true;
}

// A play on a track that has played before would start with what the
// track's resampler held back of the last play, and a step of a frame's
// fraction in time: the voice plays again on a ready track of the stock, as
// its first play did, and the used one goes. Without a new track the play
// stays on the old one.
void RenewPlayedTrack(const SampleSlot& slot, AudioChannel& ch)
{
    if (!ch.trackPlayed) {
        return;
    }
    bool priming = false;
    MIX_Track* track = FreshTrack(slot.layout, slot.rate, priming);
    if (!track) {
        return;
    }
    const float ratio = MIX_GetTrackFrequencyRatio(ch.track);
    MIX_DestroyTrack(ch.track);
    ch.track = track;
    ch.priming = priming;
    ch.trackPlayed = false;
    if (!priming) {
        MIX_SetTrackAudio(ch.track, slot.audio);
    }
    MIX_SetTrackFrequencyRatio(track, ratio);
    ApplyPan(ch, ch.pan);
}

bool InitVoice(AudioChannel& ch, const SampleSlot& slot)
{
    ch = AudioChannel{};
    ch.track = FreshTrack(slot.layout, slot.rate, ch.priming);
    if (!ch.track) {
        return false;
    }
    ch.rate = slot.rate;
    ch.loop = slot.loop;
    if (!ch.priming) {
        MIX_SetTrackAudio(ch.track, slot.audio);
    }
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

// A song named in a play list may be anything: a pipe would hold the open,
// a folder or device is no song.
SDL_IOStream* OpenSongFile(const char* path)
{
    return SysProbePath(path) == SYS_PATH_FILE ? SDL_IOFromFile(path, "rb") : nullptr;
}

// The rate, layout and length of a song as its track will play it, and
// whether it seeks by pattern, read by a decoder that is closed again at
// once. False when the file is no audio the mixer can play.
bool DescribeStream(const char* path, int& rate, int& layout, int64_t& frames, bool& byPattern)
{
    SDL_IOStream* io = OpenSongFile(path);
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
        const char* name = SDL_GetStringProperty(found, MIX_PROP_AUDIO_DECODER_STRING, "");
        byPattern = SDL_strcmp(name, "XMP") == 0;  // the tracker module library's
        MIX_DestroyAudioDecoder(decoder);
    }
    SDL_CloseIO(io);
    return decoder != nullptr;
}

// Sets the song's file on its ready track, read through a handle of its own.
bool SetSongFile(MIX_Track* track, const char* path)
{
    SDL_IOStream* io = OpenSongFile(path);
    return io && MIX_SetTrackIOStream(track, io, true);  // the file is closed when this fails too
}

// A song's track is given its file once it is ready. False while it is not
// ready yet, or when the file can no longer be read (`failed`).
bool ReadyStream(StreamSlot& slot, bool& failed)
{
    AudioChannel& ch = slot.channel;
    failed = false;
    if (ch.priming) {
        if (!PrimingDone(ch.track)) {
            return false;
        }
        ch.priming = false;
        if (!SetSongFile(ch.track, slot.path.c_str())) {
            ch.playWhenPrimed = false;
            failed = true;
            return false;
        }
    }
    return true;
}

// The stream's one voice, on a new track: the file is set on it at once
// when the track is ready, else once it is.
bool InitStreamVoice(StreamSlot& slot, float ratio)
{
    AudioChannel& ch = slot.channel;
    ch.track = FreshTrack(slot.layout, ch.rate, ch.priming);
    ch.trackPlayed = false;
    if (!ch.track) {
        return false;
    }
    if (!ch.priming) {
        if (!SetSongFile(ch.track, slot.path.c_str())) {
            MIX_DestroyTrack(ch.track);
            ch.track = nullptr;
            return false;
        }
    }
    MIX_SetTrackFrequencyRatio(ch.track, ratio);
    ApplyPan(ch, ch.pan);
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
    FreeSpares(slot);
    MIX_DestroyAudio(slot.audio);
    slot = SampleSlot{};
}

void FreeStreamSlot(StreamSlot& slot)
{
    if (slot.channel.track) {
        MIX_DestroyTrack(slot.channel.track);
    }
    EndStreamCount(slot);
    slot = StreamSlot{};
}

// Playing for its callers: a stopped voice whose sound still fades is not;
// one whose play waits for its track to be ready is.
bool Sounding(const AudioChannel& ch)
{
    if (!ch.track || ch.stopping) {
        return false;
    }
    return ch.priming ? ch.playWhenPrimed : MIX_TrackPlaying(ch.track);
}

// A song played again starts on a new track with its file read afresh, as
// its first play did: the used track's resampler holds the last frames of
// the old play and where it stood between two of them, its decoder what it
// had read ahead, and a play on it would start with them. What is still
// heard of the old play (a restart while it plays, a stop whose fade is not
// over) fades out among the fading songs, as every stop does. False when the
// file can no longer be read.
bool RenewStream(StreamSlot& slot)
{
    AudioChannel& ch = slot.channel;
    if (!ch.trackPlayed) {
        return true;
    }
    StopVoice(ch);
    float ratio = 1.0f;
    MIX_Track* used = nullptr;
    {
        MixerLock lock;
        ratio = MIX_GetTrackFrequencyRatio(ch.track);
        if (ch.stopping && StopStillFading(ch)) {
            HandOverFadingSong(ch);
        } else {
            used = ch.track;
            ch.track = nullptr;
            ch.stopping = false;
        }
    }
    if (used) {
        MIX_DestroyTrack(used);
    }
    return InitStreamVoice(slot, ratio);
}

// Starts a play on a ready track, from the frame given, through the voice's
// gain: a stopped track is silent (SilenceTrack).
bool StartPlay(AudioChannel& ch, int64_t startFrame)
{
    {
        // The mixer's thread reads a track's callback and its data without
        // the track's lock: set under the mixer's, they change together.
        MixerLock lock;
        MIX_SetTrackCookedCallback(ch.track, ChannelGainCallback, &ch.ramp);
    }
    const SDL_PropertiesID options = SDL_CreateProperties();
    SDL_SetNumberProperty(options, MIX_PROP_PLAY_LOOPS_NUMBER, ch.loop ? -1 : 0);
    if (startFrame > 0) {
        SDL_SetNumberProperty(options, MIX_PROP_PLAY_START_FRAME_NUMBER, startFrame);
    }
    const bool played = MIX_PlayTrack(ch.track, options);
    SDL_DestroyProperties(options);
    ch.trackPlayed = true;
    if (played && g_mixerInMemory && g_mixAtEachPlay) {
        g_mixAtEachPlay();
    }
    return played;
}

// Starts the plays that waited for their tracks to be ready.
void StartPrimedPlays()
{
    for (SampleSlot& slot : g_samples) {
        if (!slot.used) {
            continue;
        }
        for (int i = 0; i < slot.maxChannels; ++i) {
            AudioChannel& ch = slot.channels[static_cast<size_t>(i)];
            if (ch.track && ch.priming && ReadyVoice(slot, ch) && ch.playWhenPrimed) {
                ch.playWhenPrimed = false;
                StartPlay(ch, ch.primedStartFrame);
            }
        }
    }
    for (StreamSlot& slot : g_streams) {
        bool failed = false;
        if (slot.used && slot.channel.priming && ReadyStream(slot, failed) && slot.channel.playWhenPrimed) {
            slot.channel.playWhenPrimed = false;
            StartPlay(slot.channel, SongLanding(slot, slot.channel.primedStartFrame));
        }
    }
}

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
    StartMixFade();
    return true;
}

}  // namespace

void SDLCALL ChannelGainCallback(void* userdata, MIX_Track* /*track*/, const SDL_AudioSpec* spec, float* pcm,
                                 int samples)
{
    SysApplyGainRamp(*static_cast<AudioGainRamp*>(userdata), pcm, samples, spec ? spec->channels : 2);
}

void ApplyPan(AudioChannel& ch, float pan)
{
    ch.pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    // The louder side stays at full gain.
    const MIX_StereoGains gains{ch.pan > 0.0f ? 1.0f - ch.pan : 1.0f, ch.pan < 0.0f ? 1.0f + ch.pan : 1.0f};
    MIX_SetTrackStereo(ch.track, &gains);
}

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

bool SysOpenAudio() { return OpenMixer(true); }

bool SysOpenAudioInMemory() { return OpenMixer(false); }

bool SysMixAudioInto(float* stereo, int frames)
{
    if (!g_mixer || !g_mixerInMemory || !stereo || frames < 1) {
        return false;
    }
    if (MemoryMixerPaused()) {
        std::fill_n(stereo, static_cast<size_t>(frames) * 2, 0.0f);
        return true;
    }
    const bool mixed = MIX_Generate(g_mixer, stereo, frames * 2 * static_cast<int>(sizeof(float))) >= 0;
    AfterMixingInMemory();
    return mixed;
}

void SysCloseAudio()
{
    if (!g_mixer) {
        return;
    }
    // Freed while it is heard, a sound is cut off, which clicks.
    FadeOutForClose(g_mixWhileClosing);
    g_mixWhileClosing = nullptr;
    g_mixAtEachPlay = nullptr;
    g_mixWithinEachStop = nullptr;
    EndFades();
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
    FreePrimedTracks();
    MIX_DestroyMixer(g_mixer);
    g_mixer = nullptr;
    g_mixerInMemory = false;
    g_audioDevice = 0;
    g_mixerRate = 0;
    MIX_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SysSetMixWhileClosing(void (*mix)())
{
    if (g_mixer) {
        g_mixWhileClosing = mix;
    }
}

void SysSetMixAtEachPlay(void (*mix)())
{
    if (g_mixer) {
        g_mixAtEachPlay = mix;
    }
}

void SysSetMixWithinEachStop(void (*mix)())
{
    if (g_mixer) {
        g_mixWithinEachStop = mix;
    }
}

void MixWithinAStop()
{
    if (g_mixerInMemory && g_mixWithinEachStop) {
        g_mixWithinEachStop();
    }
}

void SysResetAudioForProgram()
{
    SysCloseAudio();
    ClearError();
}

bool SysAudioOpen() { return g_mixer != nullptr; }

int SysAudioRate() { return g_mixerRate; }

// Faded out rather than paused at once: the mix cut off clicks.
void SysPauseAudio() { PauseMix(); }

void SysResumeAudio() { ResumeMix(); }

bool SysAudioPaused() { return MixPaused(); }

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
    PauseOnceFadesAreMixed();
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
    StockPrimedTracks(slot.layout, slot.rate);  // ready by the time it first plays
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
    if (!ch.priming) {
        SilenceTrack(ch.track);  // a priming track plays its silence on
    }
    ch.playWhenPrimed = false;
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
    bool byPattern = false;
    if (!path || !DescribeStream(path, rate, layout, frames, byPattern)) {
        g_soundError = SNDERR_LOAD;
        return 0;
    }
    StreamSlot& slot = *free;
    slot.channel = AudioChannel{};
    slot.channel.rate = rate;
    slot.channel.loop = true;
    slot.layout = layout;
    slot.path = path;
    slot.seeksByPattern = byPattern;
    if (!InitStreamVoice(slot, 1.0f)) {
        slot = StreamSlot{};
        g_soundError = SNDERR_NO_TRACK;
        return 0;
    }
    slot.frames = frames;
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
    bool ready = false;
    const bool replay = restart || !MIX_TrackPaused(ch->track);
    if (sample) {
        ReclaimSampleVoice(*sample, *ch);
        if (replay) {
            TakeSoundingVoice(*sample, *ch);  // a play still heard fades out beside the new one
            RenewPlayedTrack(*sample, *ch);
        }
        ready = ReadyVoice(*sample, *ch);
    } else {
        bool failed = replay && !RenewStream(*stream);
        ready = !failed && ReadyStream(*stream, failed);
        if (failed) {
            g_soundError = SNDERR_START;
            return false;
        }
    }
    const int64_t startFrame = ch->pendingStartFrame;
    ch->claimed = false;
    ch->pendingStartFrame = 0;
    // Started on a track the mixer has not run, the sound would have a hole
    // where its first block ends: it starts once the track is ready, at the
    // next update after the mixer's next pass.
    if (!ready) {
        ch->playWhenPrimed = true;
        ch->primedStartFrame = startFrame;
        return true;
    }
    if (!restart && MIX_TrackPaused(ch->track)) {
        return MIX_ResumeTrack(ch->track);
    }
    // A module starts where it really lands, so that its place counts from there.
    const bool played = StartPlay(*ch, stream ? SongLanding(*stream, startFrame) : startFrame);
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
    StreamSlot* stream = nullptr;
    AudioChannel* ch = LookupChannel(channel, nullptr, &stream);
    if (!ch) {
        return false;
    }
    if (ch->playWhenPrimed) {
        ch->primedStartFrame = frame;  // the play that waits for its track starts there
        return true;
    }
    if (ch->stopping || ch->priming || (!MIX_TrackPlaying(ch->track) && !MIX_TrackPaused(ch->track))) {
        ch->pendingStartFrame = frame;
        return false;
    }
    return MIX_SetTrackPlaybackPosition(ch->track, stream ? SongLanding(*stream, frame) : frame);
}

int64_t SysGetChannelPosition(SoundHandle channel)
{
    AudioChannel* ch = LookupChannel(channel);
    if (!ch) {
        return 0;
    }
    // A play that waits for its track is where it will start.
    const int64_t position = ch->priming ? (ch->playWhenPrimed ? ch->primedStartFrame : 0)
                                         : MIX_GetTrackPlaybackPosition(ch->track);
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
            if (slot.channel.track) {
                StepSlides(slot.channel, now);
            }
            StepStreamCount(slot);
        }
    }
    StartPrimedPlays();
    SettleFades();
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
    info.paused = !ch->stopping && !ch->priming && MIX_TrackPaused(ch->track);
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

SysAudioDeviceInfo SysInspectAudioDevice()
{
    SysAudioDeviceInfo info;
    if (!g_mixer) {
        return info;
    }
    info.running = g_audioDevice != 0 && !SDL_AudioDevicePaused(g_audioDevice);
    InspectMixFade(info.mixGain, info.mixFading);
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
