/*
 * Loads the effect samples and the current voice set's voices, trying .wav, .mp3 and .ogg in turn,
 * and plays them through the platform audio layer. Volume settings become 256-entry gain tables,
 * and screen columns and rows map to pan and volume through tables built once. Positional sounds
 * gathered in g_pendingSounds are played together every second frame. Spoken messages get start
 * times, so each begins once the one before, plus its gap, is over. InitSound must run first,
 * since it sets g_soundEnabled, which most routines here check before doing anything.
 */
#include "sound/effects.h"

#include "core/gamestate.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "platform/texture.h"
#include "sound/music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// ---- Whole program
int g_soundEnabled = 0;
std::array<SoundHandle, SFX_COUNT> g_effectSamples{};
std::array<SoundHandle, VOICE_COUNT> g_voiceSamples{};
int g_voiceSet = 0;
// Filled by FillVolumeTable; all zero until a volume is set.
std::array<int, 256> g_effectsVolumes{};
std::array<int, 256> g_speechVolumes{};
std::array<float, kScreenWidth> g_panByX{};
std::array<int, kScreenHeight> g_volumeByY{};
// Filled in InitSound: each shot kind's gun sample and that gun's lowest rate.
std::array<SoundHandle, kShotSoundKinds> g_shotSamples{};
std::array<int, kShotSoundKinds> g_shotFrequencies{};
std::array<int, kShotSoundKinds> g_shotVolumes{};

// ---- Each game
SoundHandle g_shieldHumChannel = 0;
SoundHandle g_scopeHumChannel = 0;
std::array<std::array<SoundHandle, kEffectChannelsPerTable>, kEffectChannelTables> g_effectChannels{};

// ---- Each frame
std::array<PendingSound, kPendingSounds> g_pendingSounds{};
// The first gathered sounds wait four frames before they play.
constexpr int kPendingSoundStartTimer = 4;
// Counts down once per call of PlayPendingPositionalSounds; the sounds play on a call that finds
// it at 0.
int g_pendingSoundTimer = kPendingSoundStartTimer;

// ---- Speech
std::array<SpeechItem, kSpeechQueueSize> g_speechQueue{};
int g_speechQueueCount = 0;
// When the last accepted message and its gap are over; kDeadlineOff before any.
Deadline g_speechBusyUntil = kDeadlineOff;

namespace {

// Fade-in lengths: effects ramp up over 8 ms and speech over 10 ms, so no sound starts with a
// click.
constexpr int kEffectFadeMs = 8;
constexpr int kSpeechFadeMs = 10;
constexpr int kFullVolume = 255;
// The volume index of the minimize sound.
constexpr int kMinimizeVolume = 200;
// Tried in this order; the first file that loads wins.
constexpr const char* kExtensions[] = {".wav", ".mp3", ".ogg"};
// Voice sets are numbered 1..99.
constexpr int kFirstVoiceSet = 1;
constexpr int kLastVoiceSet = 99;

int ClampVolumeIndex(int index) { return std::clamp(index, 0, 255); }

// The index is clamped, so -1 or 300 still reads a valid entry. The gain is entry / 255, so an
// entry of 255 is full gain.
float Gain(const std::array<int, 256>& table, int index)
{
    return static_cast<float>(table[static_cast<size_t>(ClampVolumeIndex(index))]) / 255.0f;
}

void FillVolumeTable(std::array<int, 256>& table, int volume)
{
    // Volume 51 gives quotient 0.2, so entry 200 becomes 40 and entry 255 becomes 51.
    const float quotient = static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f;
    for (int i = 0; i < 256; ++i) {
        table[static_cast<size_t>(i)] = static_cast<int>(static_cast<float>(i) * quotient);
    }
}

// A voice of the sample, set up and started; 0 when none could be had.
// fadeMs 0 sets the gain at once (volumeIndex -1 keeps gain 1).
SoundHandle StartSample(SoundHandle sample, int hz, const std::array<int, 256>& volumes, int volumeIndex, float pan,
                        int fadeMs, bool logErrors)
{
    if (!g_soundEnabled || sample == 0) {
        return 0;
    }
    // A zero channel means nothing could be started; the caller gets 0.
    const SoundHandle channel = SysGetSampleChannel(sample);
    if (channel == 0) {
        return 0;
    }
    // An hz of -1 keeps the sample's own rate.
    if (hz != -1) {
        SysSetChannelAttribute(channel, ATTR_FREQUENCY, static_cast<float>(hz));
    }
    // With a fade, the channel starts silent at its pan and slides up to the table gain over
    // fadeMs.
    if (fadeMs > 0) {
        SysSetChannelAttribute(channel, ATTR_VOLUME, 0.0f);
        SysSetChannelAttribute(channel, ATTR_PAN, pan);
        SysSlideChannelAttribute(channel, ATTR_VOLUME, Gain(volumes, volumeIndex), fadeMs);
    } else {
        // An index of -1 leaves the volume attribute unset.
        if (volumeIndex != -1) {
            SysSetChannelAttribute(channel, ATTR_VOLUME, Gain(volumes, volumeIndex));
        }
        SysSetChannelAttribute(channel, ATTR_PAN, pan);
    }
    // Failures are logged only for callers that ask and only when the layer reports an error code;
    // the channel is returned either way.
    if (!SysPlayChannel(channel, true) && logErrors && SysGetSoundError() != SNDERR_NONE) {
        WriteDebugLogF("SOUNDSYSTEM : error code %d\n", SysGetSoundError());
    }
    return channel;
}

SoundHandle LoadEffectFile(const char* stem, int channels, int flags)
{
    for (const char* ext : kExtensions) {
        char relative[512];
        const int n = std::snprintf(relative, sizeof relative, "%ssamples/%s%s", kDataFolder, stem, ext);
        char path[1024];
        // Every extension is four characters long, so if one path does not fit, none will; the
        // loop stops.
        if (n < 0 || n >= static_cast<int>(sizeof relative) || !FormatDataFilePath(relative, path, sizeof path)) {
            break;
        }
        if (const SoundHandle sample = SysLoadSample(path, channels, flags)) {
            return sample;
        }
    }
    // After all extensions fail, 0 is returned, and StartSample plays nothing for 0.
    WriteDebugLogF("SAMPLE LOAD ERROR: %s\r\n", stem);
    return 0;
}

}  // namespace

bool FormatDataFilePath(const char* relative, char* out, size_t outSize)
{
    const char* base = SysDataPath("");
    const int n = std::snprintf(out, outSize, "%s%s", base, relative);
    if (n < 0 || static_cast<size_t>(n) >= outSize) {
        WriteDebugLogF("Path too long, not opened: %s\r\n", relative);
        // The output is emptied so no truncated path is ever opened.
        out[0] = '\0';
        return false;
    }
    return true;
}

// ---- Set-up and shut-down

void InitSound(int voiceSet)
{
    // Called again, it first closes the device, which frees what was loaded before.
    CloseSound();
    if (!SysOpenAudio()) {
        WriteDebugLog("SOUNDSYSTEM : Error initializing soundcard !!\r\n");
        return;
    }
    // Set before loading, because LoadVoiceSamples returns at once while it is 0.
    g_soundEnabled = 1;
    for (int id = 0; id < SFX_COUNT; ++id) {
        const EffectStem& e = kEffectStems[static_cast<size_t>(id)];
        g_effectSamples[static_cast<size_t>(id)] =
            e.loops ? LoadLoopSample(e.stem, e.channels) : LoadSample(e.stem, e.channels);
    }
    WriteDebugLog("All samples loaded is passed...\r\n");
    // Shot kinds share the effect samples of their guns and play at the gun's lowest rate.
    for (int kind = 0; kind < kShotSoundKinds; ++kind) {
        const ShotSound& s = kShotSounds[static_cast<size_t>(kind)];
        const EffectRate& gun = kEffectRates[static_cast<size_t>(s.rate)];
        g_shotSamples[static_cast<size_t>(kind)] = g_effectSamples[static_cast<size_t>(gun.sample)];
        g_shotFrequencies[static_cast<size_t>(kind)] = gun.lowHz;
        g_shotVolumes[static_cast<size_t>(kind)] = s.volume;
    }
    LoadVoiceSamples(voiceSet);
}

void CloseSound()
{
    if (!g_soundEnabled) {
        return;
    }
    SysStopAllSound();
    WriteDebugLog("CLOSE MUSIC\r\n");
    WriteDebugLog("FREE SAMPLES\r\n");
    WriteDebugLog("SOUNDSYSTEM : Closing down...\r\n");
    // The close frees every sample and song once the mix's fade out has been
    // heard: a sound freed while still heard is cut off, which clicks.
    SysCloseAudio();
    // Handles are zeroed after the close, so none freed by it is left in use.
    g_effectSamples.fill(0);
    g_shotSamples.fill(0);
    g_voiceSamples.fill(0);
    ForgetMusicStreams();
    g_soundEnabled = 0;
}

SoundHandle LoadSample(const char* stem, int channels) { return LoadEffectFile(stem, channels, 0); }

SoundHandle LoadLoopSample(const char* stem, int channels) { return LoadEffectFile(stem, channels, kSampleLoops); }

bool FormatVoicePath(int set, const char* file, char* out, size_t outSize)
{
    // An out-of-range set empties out and returns false without a log line.
    if (set < kFirstVoiceSet || set > kLastVoiceSet) {
        if (outSize > 0) {
            out[0] = '\0';
        }
        return false;
    }
    char relative[512];
    // For set 3 and "wv.id", this is kDataFolder followed by samples/voices/3/wv.id.
    const int n = std::snprintf(relative, sizeof relative, "%ssamples/voices/%d/%s", kDataFolder, set, file);
    if (n < 0 || n >= static_cast<int>(sizeof relative)) {
        WriteDebugLogF("Path too long, not opened: %s\r\n", file);
        return false;
    }
    return FormatDataFilePath(relative, out, outSize);
}

SoundHandle LoadVoiceSample(const char* stem)
{
    for (const char* ext : kExtensions) {
        char file[256];
        const int n = std::snprintf(file, sizeof file, "%s%s", stem, ext);
        char path[1024];
        // The path uses g_voiceSet, which is why LoadVoiceSamples stores the new set before
        // loading.
        if (n < 0 || n >= static_cast<int>(sizeof file) || !FormatVoicePath(g_voiceSet, file, path, sizeof path)) {
            break;
        }
        if (const SoundHandle sample = SysLoadSample(path, kVoiceChannels, 0)) {
            return sample;
        }
    }
    WriteDebugLog("Voice sample: '");
    WriteDebugLog(stem);
    WriteDebugLog("' : NOT FOUND!\r\n");
    return 0;
}

void LoadVoiceSamples(int voiceSet)
{
    // Without a device nothing could load: every voice would be reported
    // missing at each change of set.
    if (!g_soundEnabled) {
        return;
    }
    FreeVoiceSamples();
    g_voiceSet = voiceSet;
    for (int id = 0; id < VOICE_COUNT; ++id) {
        g_voiceSamples[static_cast<size_t>(id)] = LoadVoiceSample(kVoiceStems[static_cast<size_t>(id)]);
    }
    // The greeting and the farewell are never missing while the effect
    // folder has them.
    for (const VoiceId id : {VOICE_WELCOME, VOICE_GOODBYE}) {
        if (g_voiceSamples[static_cast<size_t>(id)] == 0) {
            // The fallback is a one-channel effect sample of the same stem.
            g_voiceSamples[static_cast<size_t>(id)] = LoadSample(kVoiceStems[static_cast<size_t>(id)], 1);
        }
    }
}

void FreeVoiceSamples()
{
    for (SoundHandle& sample : g_voiceSamples) {
        if (sample != 0) {
            SysFreeSample(sample);
            sample = 0;
        }
    }
}

bool VoiceSetExists(int set)
{
    char path[1024];
    // A set counts as present when its wv.id file opens; its content is not read.
    if (!FormatVoicePath(set, "wv.id", path, sizeof path)) {
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    std::fclose(file);
    return true;
}

void ResetSoundForGame()
{
    SysStopAllSound();
    // Resumed after the stop, so a device left paused plays the new game's sounds.
    SysResumeAudio();
    // The handles are only forgotten here; the stop above already silenced their channels.
    g_shieldHumChannel = 0;
    g_scopeHumChannel = 0;
    for (auto& table : g_effectChannels) {
        table.fill(0);
    }
    // A game lost in a boss level must not start the next game's song where
    // the last one left it.
    g_savedGameMusicPos = 0;
}

void ResetSoundForProgram()
{
    CloseSound();
    g_soundEnabled = 0;
    g_effectSamples.fill(0);
    g_voiceSamples.fill(0);
    g_voiceSet = 0;
    g_effectsVolumes.fill(0);
    g_speechVolumes.fill(0);
    g_panByX.fill(0.0f);
    g_volumeByY.fill(0);
    g_shotSamples.fill(0);
    g_shotFrequencies.fill(0);
    g_shotVolumes.fill(0);
    g_shieldHumChannel = 0;
    g_scopeHumChannel = 0;
    for (auto& table : g_effectChannels) {
        table.fill(0);
    }
    g_pendingSounds.fill(PendingSound{});
    g_pendingSoundTimer = kPendingSoundStartTimer;
    g_speechQueue.fill(SpeechItem{});
    g_speechQueueCount = 0;
    g_speechBusyUntil = kDeadlineOff;
}

// ---- Volumes and tables

void SetEffectsVolume(int volume) { FillVolumeTable(g_effectsVolumes, volume); }

void SetSpeechVolume(int volume) { FillVolumeTable(g_speechVolumes, volume); }

void BuildPanAndVolumeTables()
{
    for (int x = 0; x < kScreenWidth; ++x) {
        // Column 0 pans to -1 and column 400 to the centre, 0.
        g_panByX[static_cast<size_t>(x)] = static_cast<float>(x) / 400.0f - 1.0f;
    }
    for (int y = 0; y < kScreenHeight; ++y) {
        // Row 0 gets index 100 and row 250 gets 100 + 77.5, truncated to 177; from row 500 down it
        // is 255.
        g_volumeByY[static_cast<size_t>(y)] = y < 500 ? static_cast<int>(100.0 + 155.0 * y / 500.0) : 255;
    }
}

float PanForX(float x)
{
    if (std::isnan(x)) {
        return 0.0f;
    }
    const float column = std::clamp(x, 0.0f, static_cast<float>(kScreenWidth - 1));
    // The clamped float is truncated to its column.
    return g_panByX[static_cast<size_t>(column)];
}

int VolumeForY(float y)
{
    if (std::isnan(y)) {
        y = 0.0f;
    }
    const float row = std::clamp(y, 0.0f, static_cast<float>(kScreenHeight - 1));
    return g_volumeByY[static_cast<size_t>(row)];
}

// ---- Playing

void PlaySample(SoundHandle sample, int hz, int volumeIndex, float pan)
{
    StartSample(sample, hz, g_effectsVolumes, volumeIndex, pan, kEffectFadeMs, true);
}

SoundHandle PlaySampleOnChannel(SoundHandle oldChannel, SoundHandle sample, int hz, int volumeIndex, float pan)
{
    if (!g_soundEnabled || sample == 0) {
        return 0;
    }
    // The previous sound of this holder is stopped first, so a holder has one sound at a time.
    // Unlike PlaySample, this does not log errors.
    if (oldChannel != 0) {
        SysStopChannel(oldChannel);
    }
    return StartSample(sample, hz, g_effectsVolumes, volumeIndex, pan, kEffectFadeMs, false);
}

void PlaySampleAtVolume(SoundHandle sample, int hz, int volumeIndex, float pan)
{
    // A fadeMs of 0 sets the gain at once.
    StartSample(sample, hz, g_effectsVolumes, volumeIndex, pan, 0, true);
}

void PlaySpeechSample(SoundHandle sample, int hz, int volumeIndex, float pan)
{
    StartSample(sample, hz, g_speechVolumes, volumeIndex, pan, kSpeechFadeMs, false);
}

void PlayKeyClick()
{
    // The idle deadline moves even with sound off, since PlaySample's own check comes later.
    g_idleDeadline = g_nowMs + kKeyClickIdleMs;
    PlaySample(g_effectSamples[SFX_TAST], -1, kFullVolume, 0.0f);
}

void PlayMinimizeSound()
{
    const EffectRate& closes = kEffectRates[RATE_WINDOW_CLOSES];
    PlaySample(g_effectSamples[closes.sample], closes.lowHz, kMinimizeVolume, 0.0f);
}

namespace {

// The goodbye waits 2,500 ms; the clock is checked in 1 ms steps, given in nanoseconds.
constexpr uint32_t kGoodbyeMs = 2500;
constexpr uint64_t kGoodbyeWaitStepNs = 1'000'000;

// A reading of 0 may be the clock not yet started: it is read once more.
uint32_t GoodbyeTicks()
{
    const uint32_t now = SysGetTicks();
    return now != 0 ? now : SysGetTicks();
}

}  // namespace

void SayGoodbye()
{
    SysFillRect(0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight), 0.0f, 0.0f, 0.0f,
                1.0f);
    const SoundHandle goodbye = g_voiceSamples[VOICE_GOODBYE];
    if (goodbye == 0) {
        return;
    }
    // Everything else is stopped so only the voice is heard, and the device is resumed in case it
    // was paused.
    SysStopAllSound();
    SysResumeAudio();
    PlaySample(goodbye, -1, 255, 0.0f);
    // Sleeps between looks at the clock: the voice plays on meanwhile.
    const uint32_t start = GoodbyeTicks();
    for (;;) {
        g_nowMs = GoodbyeTicks();
        // Unsigned subtraction keeps the elapsed time right even if the tick count wraps.
        if (g_nowMs - start >= kGoodbyeMs) {
            return;
        }
        if (g_soundEnabled) {
            // The audio layer keeps being updated while the loop waits.
            SysUpdateSound();
        }
        SysDelayNs(kGoodbyeWaitStepNs);
    }
}

void PlayPendingPositionalSounds()
{
    // The timer starts at 4, so calls 1..4 only count down and the 5th plays. Resetting to 1 then
    // makes every second call play.
    const int before = g_pendingSoundTimer;
    g_pendingSoundTimer -= 1;
    if (before != 0) {
        return;
    }
    g_pendingSoundTimer = 1;
    for (PendingSound& slot : g_pendingSounds) {
        if (slot.sample != 0) {
            // A NaN volume becomes 0; others are clamped to 0..255.
            const float volume = std::isnan(slot.volume) ? 0.0f : std::clamp(slot.volume, 0.0f, 255.0f);
            PlaySample(slot.sample, slot.hz, static_cast<int>(volume), PanForX(slot.x));
        }
        // Every slot is emptied after a play, used or not, so sounds gather afresh for the next
        // one.
        slot = PendingSound{};
    }
}

void ClearPendingSounds() { g_pendingSounds.fill(PendingSound{}); }

SoundHandle StopChannel(SoundHandle channel)
{
    if (g_soundEnabled && channel != 0) {
        SysStopChannel(channel);
    }
    return 0;
}

void StopLoopingSounds()
{
    g_shieldHumChannel = StopChannel(g_shieldHumChannel);
    g_scopeHumChannel = StopChannel(g_scopeHumChannel);
    for (auto& table : g_effectChannels) {
        for (SoundHandle& channel : table) {
            channel = StopChannel(channel);
        }
    }
}

void PauseSound()
{
    if (g_soundEnabled) {
        SysPauseAudio();
    }
}

void ResumeSound()
{
    if (g_soundEnabled) {
        SysResumeAudio();
    }
}

// ---- Speech

void QueueSpeech(SoundHandle sample, int gapMs, int queueMode)
{
    // Nothing is queued while voice messages are off or the queue already holds 10.
    if (!g_soundEnabled || sample == 0 || g_settings.voiceMessages == 0 || g_speechQueueCount >= kSpeechQueueSize) {
        return;
    }
    Deadline start = g_nowMs;
    if (queueMode == 0) {
        // Mode 0 is refused while anything waits or while the last message is not over before now;
        // otherwise it starts now.
        if (g_speechQueueCount != 0 || !(g_speechBusyUntil < g_nowMs)) {
            return;  // something is being said or waits to be
        }
    } else if (g_speechQueueCount > 0) {
        // The new item starts when the last queued message and its gap end.
        start = g_speechBusyUntil;
    } else {
        // Nothing waits, but a message may still be being said.
        start = std::max(g_nowMs, g_speechBusyUntil);
    }
    const double seconds = SysGetChannelLength(sample);
    // The layer gives the length in seconds; zero or less counts as 0 ms.
    const int durationMs = seconds > 0.0 ? static_cast<int>(seconds * 1000.0) : 0;
    g_speechQueue[static_cast<size_t>(g_speechQueueCount)] = SpeechItem{sample, durationMs, start, queueMode};
    g_speechQueueCount += 1;
    // Now 1000 with a 1.5 s sample and a 500 ms gap: this one starts at 1000, and a following mode
    // 1 item starts at 3000. A negative gap counts as 0.
    g_speechBusyUntil = start + static_cast<uint32_t>(durationMs) + static_cast<uint32_t>(std::max(gapMs, 0));
}

void UpdateSpeechQueue()
{
    // Only the head of the queue is started, and only once its start time is past; at most one
    // item per call.
    if (g_speechQueueCount < 1 || !(g_speechQueue[0].startMs < g_nowMs)) {
        return;
    }
    const SoundHandle sample = g_speechQueue[0].sample;
    if (g_soundEnabled && sample != 0 && g_settings.voiceMessages != 0) {
        const SoundHandle channel = SysGetSampleChannel(sample);
        if (channel != 0) {
            SysSetChannelAttribute(channel, ATTR_VOLUME, 0.0f);
            SysSetChannelAttribute(channel, ATTR_PAN, 0.0f);
            // Speech always plays centred, at full index under the speech volume setting, with its
            // fade-in.
            SysSlideChannelAttribute(channel, ATTR_VOLUME, Gain(g_speechVolumes, kFullVolume), kSpeechFadeMs);
            SysPlayChannel(channel, true);
        }
    }
    // The remaining items move down one, and the vacated last entry is cleared.
    std::move(g_speechQueue.begin() + 1, g_speechQueue.begin() + g_speechQueueCount, g_speechQueue.begin());
    g_speechQueueCount -= 1;
    g_speechQueue[static_cast<size_t>(g_speechQueueCount)] = SpeechItem{};
}

void ClearSpeechQueue()
{
    // What was waiting is not going to be said: only the message being said
    // (which ends where the first waiting one would have started) keeps the
    // next one waiting.
    if (g_speechQueueCount > 0) {
        g_speechBusyUntil = std::min(g_speechBusyUntil, g_speechQueue[0].startMs);
    }
    g_speechQueueCount = 0;
}
