// The audio layer: the only code that talks to the mixer library. Game code
// never holds a mixer object; it holds SoundHandle numbers that say what they
// name (a loaded sample, one of its voices, or a streamed song) and carry a
// generation, so a handle kept after its slot was reused stops working
// instead of reaching someone else's sound. Samples are decoded at load so a
// play costs no decoding; music is streamed. Volume ramps run sample-exact on
// the mixer's thread; pitch and pan slides are stepped by SysUpdateSound.
#pragma once

#include <cstdint>

// Bits 31..30 kind, 29..20 generation 1..1023, 19..8 slot, 7..0 voice index
// (channel handles only). 0 is never issued.
using SoundHandle = uint32_t;

enum SoundHandleKind : uint32_t { HANDLE_SAMPLE = 1, HANDLE_CHANNEL = 2, HANDLE_STREAM = 3 };

// The code of the last failed operation; every operation that can fail
// clears it first, so it always belongs to the latest call.
enum SoundError : int {
    SNDERR_NONE = 0,
    SNDERR_NO_SLOT = 1,
    SNDERR_LOAD = 2,
    SNDERR_BAD_HANDLE = 5,
    SNDERR_START = 9,
    SNDERR_NO_TRACK = 18,
    SNDERR_BAD_PAN = 20,
};

enum SoundAttribute : int {
    ATTR_FREQUENCY = 1,  // Hz; 0 or less plays at the audio's own rate
    ATTR_VOLUME = 2,     // linear gain, negative taken as 0
    ATTR_PAN = 3,        // -1 left .. 1 right
};

inline constexpr int kMaxSamples = 1024;
inline constexpr int kMaxStreams = 16;
inline constexpr int kMaxSampleChannels = 255;
inline constexpr int kDefaultAudioRate = 44100;
// SysLoadSample flags.
inline constexpr int kSampleLoops = 1;

// Device.
bool SysOpenAudio();
// The whole mix fades out over a few milliseconds and the device mixes that
// before it closes, so that the close cuts nothing heard. Only the layer's
// own wait for that mix is bounded: a device that no longer mixes holds it no
// longer than a pause waits for its fade (a fifth of a second). SDL's part is
// not: resuming the device takes its lock and closing it joins its thread,
// so a device thread that is stuck (a disk device whose output nobody reads)
// or crawling holds the close for as long as it is.
void SysCloseAudio();
// The device closed with everything loaded on it, and no error kept. Handle
// numbers go on counting, so no handle of before names anything again.
void SysResetAudioForProgram();
bool SysAudioOpen();
// Paused for its callers at once (SysAudioPaused is true); the mix fades
// out over a few milliseconds and the device pauses once that has been
// mixed, on a timer of the layer's own, so no frame has to run for it.
void SysPauseAudio();
// Resumes the device and fades the mix in; calls off a pause still to come,
// also the one a stop of all sound owes. A sound stopped while the mix was
// silent is not heard again.
void SysResumeAudio();
bool SysAudioPaused();
// Stops every voice and song for its callers at once; what is being heard
// fades out over a few milliseconds, and the audio pauses as SysPauseAudio
// pauses it once that has been mixed (seen at a later SysUpdateSound, or at
// once when nothing sounds).
// Callers resume it with SysResumeAudio when they want sound again.
void SysStopAllSound();
// A mixer with no device behind it: nothing is heard, and sound is mixed only
// when SysMixAudioInto asks, on the calling thread, so that a test or a tool
// gets every frame a player would hear at a known place. Everything else
// works as on a device; SysCloseAudio closes it.
bool SysOpenAudioInMemory();
// Mixes the next `frames` frames into `stereo` (interleaved left and right
// floats at SysAudioRate); silence while paused, as a device gives. False
// without an in-memory mixer.
bool SysMixAudioInto(float* stereo, int frames);
// The in-memory mixer's close cannot wait for the mix's fade as a device's
// does, since nothing mixes it meanwhile: given `mix` (which calls
// SysMixAudioInto), the close calls it while it waits, as a device's thread
// would mix, so a test hears the close as a player would. Without one the
// in-memory mixer closes at once. Kept until the close.
void SysSetMixWhileClosing(void (*mix)());
// A device's thread may mix between any two of the game's calls, also right
// after a play has started and before its caller sets the play's gain: given
// `mix` (which calls SysMixAudioInto), the in-memory mixer calls it as soon as
// each play has started, so that a test hears that block. Kept until the
// close.
void SysSetMixAtEachPlay(void (*mix)());
// A stop of a track is two steps, its silence and its stop: given `mix`, the
// in-memory mixer calls it between the two, where a device's thread would mix
// were they not taken together, so that a test hears that block. Kept until
// the close.
void SysSetMixWithinEachStop(void (*mix)());

// Samples.
SoundHandle SysLoadSample(const char* path, int maxChannels, int flags);
void SysFreeSample(SoundHandle sample);
// A voice of the sample for one play: a free one, else one that is not
// playing, else the quietest, whose sound fades out over a few milliseconds
// beside the new one (its handle stops working at once).
SoundHandle SysGetSampleChannel(SoundHandle sample);

// Streams; a stream handle is used directly as a channel handle.
SoundHandle SysCreateStream(const char* path);
// The handle stops working at once; a song still heard fades out first.
void SysFreeStream(SoundHandle stream);

// Channels (a channel or a stream handle).
// Playing for the caller at once. A play on a track the mixer has not run
// yet (a burst of first plays, a play right after a load) starts at the
// first SysUpdateSound after the mixer has run that track, so that it comes
// out whole. Played again, a voice or a song sounds as its first play did (a
// song's file is read afresh), and what is still heard of its last play
// fades out beside the new one.
bool SysPlayChannel(SoundHandle channel, bool restart);
// Stopped for the caller at once: it is no longer playing, and a play
// starts it again at once. What was being heard fades out over a few
// milliseconds beside it.
void SysStopChannel(SoundHandle channel);
void SysSetChannelAttribute(SoundHandle channel, SoundAttribute attribute, float value);
void SysSlideChannelAttribute(SoundHandle channel, SoundAttribute attribute, float value, int ms);
bool SysSetChannelPosition(SoundHandle channel, int64_t frame);
int64_t SysGetChannelPosition(SoundHandle channel);
// Seconds; -1 for a handle that names nothing, -0.001 when the length
// cannot be told (or the audio never ends).
double SysGetChannelLength(SoundHandle handle);
bool SysChannelPlaying(SoundHandle channel);
// The length a song's file really decodes to, for a song that must be
// followed by the next one on time. The count starts here and runs a slice
// per SysUpdateSound; false for a handle that is no stream or a file that
// cannot be decoded.
bool SysCountStreamFrames(SoundHandle stream);
// True once the count has finished: *seconds is the decoded length, or
// negative when the file could not be decoded to its end.
bool SysStreamFramesCounted(SoundHandle stream, double* seconds);

int SysGetSoundError();

// Steps every pitch and pan slide, starts the plays that waited for their
// tracks, ends the fades that have been mixed, and pauses the device a stop
// of all sound asked for once they are. Called once per frame and by every
// loop that waits outside the main loop.
void SysUpdateSound();

// ---- The gain ramp that the mixer's thread applies to each voice. The main
// thread writes it only under the mixer lock.
struct AudioGainRamp {
    float gain = 1.0f;
    float targetGain = 1.0f;
    float gainStep = 0.0f;
    int64_t rampFrames = 0;  // frames left in the ramp; 0 = none
};
// Applies the ramp to a block of interleaved float samples, one step per
// frame, ending exactly on the target. Returns at once for gain 1 without
// a ramp; never allocates.
void SysApplyGainRamp(AudioGainRamp& ramp, float* pcm, int samples, int channels);

// ---- What a channel handle resolves to, for the tests.
struct SysChannelInfo {
    bool resolved = false;
    bool claimed = false;
    bool playing = false;
    bool paused = false;
    AudioGainRamp ramp;
    float pan = 0.0f;
    float frequencyRatio = 1.0f;
    bool frequencySliding = false;
    bool panSliding = false;
    int64_t pendingStartFrame = 0;
    int voiceIndex = -1;
};
SysChannelInfo SysInspectChannel(SoundHandle channel);
// ---- The device as SDL has it, for the tests: SysAudioPaused tells what
// was asked, this what the device does and how far the mix's fade has been
// mixed.
struct SysAudioDeviceInfo {
    bool running = false;    // a device open and not paused
    float mixGain = 0.0f;    // the mix's gain as last mixed
    bool mixFading = false;  // the mix's fade not yet mixed to its end
};
SysAudioDeviceInfo SysInspectAudioDevice();
// The handle voice `voice` of a sample was last given (0 for none), so a test
// can inspect a play it did not start itself.
SoundHandle SysSampleVoiceChannel(SoundHandle sample, int voice);
// How many voices of a sample are sounding (0 for anything else).
int SysSampleVoicesPlaying(SoundHandle sample);
// The output rate of the mixer (0 while closed).
int SysAudioRate();
