/*
 * Tests the sound effects module: the pan and volume tables, the stem tables that name each
 * sample, loading a sound folder and the log lines this writes, voice stealing, fade-in and
 * fade-out, pending positional sounds, the goodbye's wait and the speech queue. Most tests use
 * SoundFixture, which rebuilds the module's global state before each test and closes the sound
 * after it. Tests that inspect a play open the in-memory mixer and set g_soundEnabled themselves,
 * then mix only when they ask. SpeechFixture builds on SoundFixture and loads two bells, one
 * second and half a second long, to time queued messages.
 */
#include "sound/effects.h"

#include "core/gamestate.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "sound/soundstems.h"

#include "audio_driver_scope.h"
#include "log_fixture.h"
#include "sound_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Tests that read what a play has set up open the mixer that mixes into
// memory: nothing is mixed there unless a test asks, where a device's thread
// may already have run a fade-in or ended a sound by the time a busy machine
// lets the test read it.
struct SoundFixture : ::testing::Test {
    // The folder each test writes its samples under; UseSoundFolder points the game at it.
    fs::path dir;
    void SetUp() override
    {
        // The user folder and debug log come first, because tests count lines in the log text
        // afterwards.
        EnsureUserFolder();
        CreateDebugLog();
        // Voice messages are on, so QueueSpeech accepts entries until a test turns this setting
        // off.
        g_settings.voiceMessages = 1;
        // Full volumes make the effect and speech tables identity maps, so a play's gain follows
        // only its own volume index.
        SetEffectsVolume(255);
        SetSpeechVolume(255);
        BuildPanAndVolumeTables();
        // A fixed frame clock far from zero, so speech start times and the idle deadline can be
        // checked as offsets from it.
        g_nowMs = 100000000;
        dir = fixture::UseSoundFolder("sound");
    }
    // Closing after each test keeps a mixer or loaded sample from carrying into the next test.
    void TearDown() override { CloseSound(); }
};

// ---- Tables

TEST(SoundTables, VolumeByRowAndTheVolumeTablesEntries)
{
    // Row volume rises from 100 at row 0 to 254 at row 499, and is clamped at 255 from row 500 on.
    BuildPanAndVolumeTables();
    EXPECT_EQ(g_volumeByY[0], 100);
    EXPECT_EQ(g_volumeByY[250], 177);
    EXPECT_EQ(g_volumeByY[499], 254);
    EXPECT_EQ(g_volumeByY[500], 255);
    EXPECT_EQ(g_volumeByY[599], 255);
    // Each setting scales a 256-entry table as index times setting over 255, truncated. For
    // example, 179 at entry 128 gives 89 (from 89.85). Settings above 255 clamp to 255 and
    // negatives clamp to 0.
    const struct {
        int setting, at255, at128;
    } cases[] = {{255, 255, 128}, {204, 204, 102}, {0, 0, 0}, {179, 179, 89}, {999, 255, 128}, {-4, 0, 0}};
    for (const auto& c : cases) {
        SetEffectsVolume(c.setting);
        SetSpeechVolume(c.setting);
        EXPECT_EQ(g_effectsVolumes[255], c.at255) << c.setting;
        EXPECT_EQ(g_effectsVolumes[128], c.at128) << c.setting;
        EXPECT_EQ(g_speechVolumes[255], c.at255) << c.setting;
        // Entry 0 stays silent at every setting.
        EXPECT_EQ(g_effectsVolumes[0], 0);
    }
}

TEST(SoundTables, ThePanOfAScreenColumnIsInTheAudioLayersRange)
{
    BuildPanAndVolumeTables();
    const struct {
        float x, pan;
    } cases[] = {{0.0f, -1.0f},  {400.0f, 0.0f},  {799.0f, 0.9975f},     {800.0f, 0.9975f},
                 {-5.0f, -1.0f}, {1e9f, 0.9975f}, {std::nanf(""), 0.0f}, {200.7f, -0.5f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(PanForX(c.x), c.pan) << c.x;
    }
    // Rows above the top take the first entry and rows past the table take the last.
    EXPECT_EQ(VolumeForY(-40.0f), 100);
    EXPECT_EQ(VolumeForY(700.0f), 255);
}

TEST(SoundStems, TheTablesNameEverySoundOnce)
{
    EXPECT_STREQ(kEffectStems[SFX_ALIENSHOOT12_2].stem, "alienshoot12_2");
    EXPECT_STREQ(kEffectStems[SFX_TAST].stem, "tast");
    EXPECT_EQ(kEffectStems[SFX_BELL3].channels, 20);
    EXPECT_STREQ(kEffectStems[SFX_FALLING].stem, "falling");
    EXPECT_STREQ(kEffectStems[SFX_SINGLESHOT].stem, "singleshot");
    for (int id = 0; id < SFX_COUNT; ++id) {
        // Only the ids from SFX_SCOPEHUM to SFX_MSHIPHUM loop, and no two effect stems are the
        // same.
        EXPECT_EQ(kEffectStems[static_cast<size_t>(id)].loops, id >= SFX_SCOPEHUM && id <= SFX_MSHIPHUM) << id;
        for (int other = 0; other < id; ++other) {
            EXPECT_STRNE(kEffectStems[static_cast<size_t>(id)].stem, kEffectStems[static_cast<size_t>(other)].stem);
        }
    }
    EXPECT_STREQ(kVoiceStems[VOICE_BONUS], "bonus");
    // Voice stems may repeat and keep their capitals; only effect stems are checked for
    // uniqueness.
    EXPECT_STREQ(kVoiceStems[VOICE_BONUS2], "bonus");
    EXPECT_STREQ(kVoiceStems[VOICE_BRONZE], "Bronze");
    EXPECT_STREQ(kVoiceStems[VOICE_SILVER], "Silver");
    EXPECT_STREQ(kVoiceStems[VOICE_YOUARETHE], "youarethe");
    EXPECT_STREQ(kMusicStems[MUSIC_GAME], "valkoren");
    EXPECT_STREQ(kMusicStems[MUSIC_END], "end");
}

// ---- Loading

TEST_F(SoundFixture, ACompleteSetLoadsWithoutAMissingLine)
{
    // Writes every effect and voice sample; InitSound(1) loads voice set 1.
    fixture::WriteCompleteSoundData(dir);
    InitSound(1);
    ASSERT_EQ(g_soundEnabled, 1);
    const std::string log = fixture::DebugLogText();
    // The success line is written once, with its CR LF ending.
    EXPECT_EQ(fixture::CountOccurrences(log, "All samples loaded is passed...\r\n"), 1);
    EXPECT_EQ(fixture::CountOccurrences(log, "SAMPLE LOAD ERROR"), 0);
    EXPECT_EQ(fixture::CountOccurrences(log, "NOT FOUND"), 0);
    for (int id = 0; id < SFX_COUNT; ++id) {
        EXPECT_NE(g_effectSamples[static_cast<size_t>(id)], 0u) << kEffectStems[static_cast<size_t>(id)].stem;
    }
    for (int id = 0; id < VOICE_COUNT; ++id) {
        EXPECT_NE(g_voiceSamples[static_cast<size_t>(id)], 0u) << kVoiceStems[static_cast<size_t>(id)];
    }
    // The shot table reuses effect handles: slot 5 shares SFX_ALIENSHOOT9's handle, plays at 17500
    // and slot 7 is set to volume 120.
    EXPECT_EQ(g_shotSamples[5], g_effectSamples[SFX_ALIENSHOOT9]);
    EXPECT_EQ(g_shotFrequencies[5], 17500);
    EXPECT_EQ(g_shotVolumes[7], 120);
}

TEST_F(SoundFixture, AMissingEffectIsOneLogLineAndPlaysNothing)
{
    fixture::WriteCompleteSoundData(dir);
    // A missing bell3 gives exactly one error line naming its stem. Coin is still found after
    // being renamed to .ogg.
    fs::remove(dir / "data/samples/bell3.wav");
    // Other extensions are tried in turn.
    fs::rename(dir / "data/samples/coin.wav", dir / "data/samples/coin.ogg");
    InitSound(1);
    const std::string log = fixture::DebugLogText();
    EXPECT_EQ(fixture::CountOccurrences(log, "SAMPLE LOAD ERROR"), 1);
    EXPECT_EQ(fixture::CountOccurrences(log, "SAMPLE LOAD ERROR: bell3\r\n"), 1);
    EXPECT_EQ(g_effectSamples[SFX_BELL3], 0u);
    EXPECT_NE(g_effectSamples[SFX_COIN], 0u);
    // A zero handle must be accepted and ignored.
    PlaySample(g_effectSamples[SFX_BELL3], -1, 255, 0.0f);  // nothing, and no crash
}

// Voice files are looked up by exact case, so a lower-case silver.wav does not count and Silver is
// reported NOT FOUND once.
TEST_F(SoundFixture, VoiceNamesKeepTheirCase)
{
    fixture::WriteCompleteSoundData(dir);
    const fs::path set = dir / "data/samples/voices/1";
    fs::rename(set / "Silver.wav", set / "silver.wav");
    InitSound(1);
    EXPECT_NE(g_voiceSamples[VOICE_BRONZE], 0u) << "found as Bronze.wav";
    EXPECT_EQ(g_voiceSamples[VOICE_SILVER], 0u) << "silver.wav is another file";
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "Voice sample: 'Silver' : NOT FOUND!\r\n"), 1);
}

// Set 7 has no folder, so every voice logs NOT FOUND once. The welcome and goodbye are then taken
// from the effects folder, and getready stays empty.
TEST_F(SoundFixture, WithoutItsVoiceSetTheGreetingsComeFromTheEffects)
{
    fixture::WriteCompleteSoundData(dir);
    fixture::WriteFile(dir / "data/samples/welcome.wav", fixture::WavBytes(1000));
    fixture::WriteFile(dir / "data/samples/goodbye.wav", fixture::WavBytes(1000));
    InitSound(7);  // no such set
    EXPECT_NE(g_voiceSamples[VOICE_WELCOME], 0u);
    EXPECT_NE(g_voiceSamples[VOICE_GOODBYE], 0u);
    EXPECT_EQ(g_voiceSamples[VOICE_GETREADY], 0u);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "NOT FOUND"), VOICE_COUNT);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "SAMPLE LOAD ERROR"), 0) << "the fallback found both";

    // Switching to set 2 loads that set's samples.
    LoadVoiceSamples(2);
    EXPECT_NE(g_voiceSamples[VOICE_GETREADY], 0u) << "a change of set loads the new one";
}

// ---- The goodbye

uint64_t s_goodbyeNowNs = 0;
// A fake clock: GoodbyeNow returns the fake time, and each delay advances it and the total waited.
// The first delay also records how many voices of the goodbye sample are playing.
uint64_t s_goodbyeWaitedNs = 0;
int s_goodbyeVoicesAtFirstWait = -1;
uint64_t GoodbyeNow() { return s_goodbyeNowNs; }
void GoodbyeDelay(uint64_t ns)
{
    // Only the first wait is recorded, which shows whether the voice had started before the game
    // began waiting.
    if (s_goodbyeVoicesAtFirstWait < 0) {
        s_goodbyeVoicesAtFirstWait = SysSampleVoicesPlaying(g_voiceSamples[VOICE_GOODBYE]);
    }
    s_goodbyeWaitedNs += ns;
    s_goodbyeNowNs += ns;
}

// The program ends right after: the voice must be heard whole, and a game
// without it must not keep the player waiting in silence.
TEST_F(SoundFixture, TheGoodbyeIsHeardForItsWholeWaitAndWithoutItNothingWaits)
{
    fixture::WriteCompleteSoundData(dir);
    // A three-second goodbye; the case table expects a 2500 ms wait for it.
    fixture::WriteFile(dir / "data/samples/voices/1/goodbye.wav", fixture::WavBytes(3 * 44100));
    ASSERT_TRUE(SysOpenAudioInMemory());  // which InitSound keeps
    InitSound(1);
    ASSERT_NE(g_voiceSamples[VOICE_GOODBYE], 0u);
    // Installs the fake clock and removes it on scope exit, even when an assertion returns early.
    struct ClockScope {
        ClockScope() { SysSetClockForTesting(GoodbyeNow, GoodbyeDelay); }
        ~ClockScope() { SysSetClockForTesting(nullptr, nullptr); }
    } clock;
    const struct {
        bool loaded;
        uint64_t waitedMs;
    } cases[] = {{true, 2500}, {false, 0}};
    for (const auto& c : cases) {
        // Each case restarts the fake clock at 7 s and clears the counters from the case before.
        s_goodbyeNowNs = 7'000'000'000ULL;
        s_goodbyeWaitedNs = 0;
        s_goodbyeVoicesAtFirstWait = -1;
        if (!c.loaded) {
            // A zero handle stands for a game without the goodbye; it must not wait at all.
            g_voiceSamples[VOICE_GOODBYE] = 0;
        }
        const uint32_t before = SysGetTicks();
        SayGoodbye();
        EXPECT_EQ(s_goodbyeWaitedNs / 1'000'000, c.waitedMs) << c.loaded;
        if (c.loaded) {
            EXPECT_EQ(s_goodbyeVoicesAtFirstWait, 1) << "the voice plays while the game waits";
            // SayGoodbye advances the frame clock by the same 2500 ms it waited.
            EXPECT_EQ(g_nowMs, before + 2500) << "the frame clock follows the wait";
        }
    }
}

// A set exists only when a folder numbered 1 to 99 holds wv.id. Set 3 has samples but no id file,
// and folders 0 and 100 are out of range despite having one.
TEST_F(SoundFixture, VoiceSetsAreFoldersWithAnIdFile)
{
    fixture::WriteFile(dir / "data/samples/voices/1/wv.id", "one\n");
    fixture::WriteFile(dir / "data/samples/voices/3/getready.wav", fixture::WavBytes(100));
    fixture::WriteFile(dir / "data/samples/voices/99/wv.id", "last\n");
    fixture::WriteFile(dir / "data/samples/voices/100/wv.id", "too far\n");
    fixture::WriteFile(dir / "data/samples/voices/0/wv.id", "too low\n");
    const struct {
        int set;
        bool exists;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}, {99, true}, {100, false}, {-1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(VoiceSetExists(c.set), c.exists) << c.set;
    }
}

TEST_F(SoundFixture, WithoutADeviceVoicesAreNeitherLoadedNorReportedMissing)
{
    // The fixture opens no device, so loading a voice set logs nothing at all.
    ASSERT_EQ(g_soundEnabled, 0);
    LoadVoiceSamples(1);
    LoadVoiceSamples(2);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "NOT FOUND"), 0);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "SAMPLE"), 0);
}

// ---- Playing

TEST_F(SoundFixture, TheSixteenthPlayOfAFifteenVoiceSampleCutsTheQuietest)
{
    fixture::WriteFile(dir / "data/samples/alienshoot1.wav", fixture::WavBytes(88200));
    ASSERT_TRUE(SysOpenAudioInMemory());
    g_soundEnabled = 1;
    // Two seconds of audio on a sample limited to 15 voices.
    const SoundHandle sample = LoadSample("alienshoot1", 15);
    ASSERT_NE(sample, 0u);
    SoundHandle voices[15] = {};
    // All 15 voices are started at 0.5, then voices 9 and 4 are lowered to 0.1.
    for (int i = 0; i < 15; ++i) {
        voices[i] = SysGetSampleChannel(sample);
        SysSetChannelAttribute(voices[i], ATTR_VOLUME, 0.5f);
        ASSERT_TRUE(SysPlayChannel(voices[i], true));
    }
    SysSetChannelAttribute(voices[9], ATTR_VOLUME, 0.1f);
    SysSetChannelAttribute(voices[4], ATTR_VOLUME, 0.1f);
    const SoundHandle sixteenth = SysGetSampleChannel(sample);
    EXPECT_EQ(SysInspectChannel(sixteenth).voiceIndex, 4) << "the quietest, the lower index of equals";
    // Once voice 12 is stopped, it is idle and is taken ahead of the quietest playing voice.
    SysStopChannel(voices[12]);
    EXPECT_EQ(SysInspectChannel(SysGetSampleChannel(sample)).voiceIndex, 12) << "one at rest before any";
}

TEST_F(SoundFixture, EffectsFadeInToTheirVolumeAtTheirPitchAndPan)
{
    fixture::WriteFile(dir / "data/samples/hit1.wav", fixture::WavBytes(88200));
    ASSERT_TRUE(SysOpenAudioInMemory());
    g_soundEnabled = 1;
    const SoundHandle sample = LoadSample("hit1", 1);
    SetEffectsVolume(204);
    // Playing at 22050 gives a frequency ratio of 0.5. The fade-in runs 352 frames (8 ms at 44100
    // Hz) to a gain of effects volume 204 over 255, and x 0 pans hard left.
    SoundHandle ch = PlaySampleOnChannel(0, sample, 22050, 255, PanForX(0.0f));
    SysChannelInfo info = SysInspectChannel(ch);
    EXPECT_TRUE(info.playing);
    EXPECT_EQ(info.ramp.rampFrames, 352);
    EXPECT_FLOAT_EQ(info.ramp.targetGain, 204.0f / 255.0f);
    EXPECT_FLOAT_EQ(info.pan, -1.0f) << "the left edge plays on the left";
    EXPECT_NEAR(info.frequencyRatio, 0.5f, 1e-4f);

    // Passing the channel back reuses it; volume index 999 is clamped to the table's end, giving
    // the same gain as 255.
    ch = PlaySampleOnChannel(ch, sample, -1, 999, 0.0f);  // an index past the table is its end
    EXPECT_FLOAT_EQ(SysInspectChannel(ch).ramp.targetGain, 204.0f / 255.0f);

    // StopChannel returns 0, so the caller can store the cleared handle.
    EXPECT_EQ(StopChannel(ch), 0u);
}

// What the in-memory mixer's close mixed while it waited, as a device's
// thread would have.
std::vector<float> s_closeHeard;
// Called by the in-memory close while it waits. Each call appends 64 stereo frames (128 floats) to
// s_closeHeard.
void MixWhileClosing()
{
    const size_t at = s_closeHeard.size();
    s_closeHeard.resize(at + 128);
    ASSERT_TRUE(SysMixAudioInto(s_closeHeard.data() + at, 64));
}

TEST_F(SoundFixture, TheCloseFreesTheSoundsOnlyOnceTheirFadeOutIsHeard)
{
    fixture::WriteFile(dir / "data/samples/alienshoot1.wav", fixture::WavBytes(88200));
    ASSERT_TRUE(SysOpenAudioInMemory());
    g_soundEnabled = 1;
    g_effectSamples[SFX_ALIENSHOOT1] = LoadSample("alienshoot1", 1);
    ASSERT_NE(g_effectSamples[SFX_ALIENSHOOT1], 0u);
    std::vector<float>& heard = s_closeHeard;
    // 256 frames of silence first, so reading heard[i - 2] never goes below the start.
    heard.assign(512, 0.0f);
    ASSERT_TRUE(SysMixAudioInto(heard.data(), 256));
    PlaySampleOnChannel(0, g_effectSamples[SFX_ALIENSHOOT1], 44100, 255, 0.0f);
    // Mixed until the sine is near its peak, where a cut is heard most.
    float ownStep = 0.0f;
    // Mixes 8 frames at a time while tracking the sound's largest frame-to-frame step on the same
    // channel. After block 250 it stops once the last sample is over four times that step, which
    // is near the sine's peak.
    for (int block = 0; block < 400; ++block) {
        const size_t at = heard.size();
        heard.resize(at + 16);
        ASSERT_TRUE(SysMixAudioInto(heard.data() + at, 8));
        for (size_t i = at; i < heard.size(); ++i) {
            ownStep = std::max(ownStep, std::fabs(heard[i] - heard[i - 2]));
        }
        if (block > 250 && std::fabs(heard.back()) > 4.0f * ownStep) {
            break;
        }
    }
    const size_t closedAt = heard.size();
    ASSERT_GT(std::fabs(heard[closedAt - 2]), 4.0f * ownStep) << "a close where a cut would be heard";
    // With the hook installed, every wait inside CloseSound mixes into heard. This lets the test
    // check that the fade-out was actually played before the samples were freed.
    SysSetMixWhileClosing(MixWhileClosing);
    CloseSound();
    EXPECT_FALSE(SysAudioOpen());
    EXPECT_EQ(g_effectSamples[SFX_ALIENSHOOT1], 0u);
    ASSERT_GT(heard.size(), closedAt) << "the close mixed nothing before it closed";
    float step = 0.0f;
    for (size_t i = closedAt; i < heard.size(); ++i) {
        step = std::max(step, std::fabs(heard[i] - heard[i - 2]));
    }
    // A step larger than the sound's own would be a cut instead of a fade.
    EXPECT_LE(step, ownStep) << "a step at the close";
    EXPECT_EQ(heard.back(), 0.0f);
    EXPECT_EQ(*std::max_element(heard.end() - 128, heard.end()), 0.0f) << "the last 64 frames are silent";
    EXPECT_EQ(*std::min_element(heard.end() - 128, heard.end()), 0.0f) << "the last 64 frames are silent";
}

TEST_F(SoundFixture, PendingSoundsPlayOnTheFifthCallThenEverySecond)
{
    std::vector<int> playedOn;
    for (int call = 1; call <= 11; ++call) {
        // The slot is refilled before each call, so a play shows only as its sample cleared to 0.
        // Calls 5, 7, 9 and 11 play it.
        g_pendingSounds[kAlienShotSoundSlot] = PendingSound{0x40100000u, 25000, 200.0f, 850.0f};
        PlayPendingPositionalSounds();
        if (g_pendingSounds[kAlienShotSoundSlot].sample == 0) {
            playedOn.push_back(call);
        }
    }
    EXPECT_EQ(playedOn, (std::vector<int>{5, 7, 9, 11}));
    g_pendingSounds[0].sample = 5;
    // ClearPendingSounds zeroes every slot's sample.
    ClearPendingSounds();
    EXPECT_EQ(g_pendingSounds[0].sample, 0u);
}

TEST_F(SoundFixture, LoopHandlesAndTheIdleDeadlineChangeEvenWithoutSound)
{
    ASSERT_EQ(g_soundEnabled, 0);
    // With sound off, StopLoopingSounds still zeroes the hum handles and effect channel entries.
    // PlayKeyClick still moves the idle deadline to 60 s past now.
    g_shieldHumChannel = 0x80100100u;
    g_scopeHumChannel = 7;
    g_effectChannels[3][149] = 9;
    StopLoopingSounds();
    EXPECT_EQ(g_shieldHumChannel, 0u);
    EXPECT_EQ(g_scopeHumChannel, 0u);
    EXPECT_EQ(g_effectChannels[3][149], 0u);
    PlayKeyClick();
    EXPECT_EQ(g_idleDeadline, g_nowMs + 60000);
}

// ---- The speech queue

struct SpeechFixture : SoundFixture {
    SoundHandle oneSecond = 0;
    SoundHandle half = 0;
    void SetUp() override
    {
        SoundFixture::SetUp();
        // bell1 is 44100 frames (one second) and bell2 is 22050 (half a second); both are loaded
        // with 8 voices.
        fixture::WriteFile(dir / "data/samples/bell1.wav", fixture::WavBytes(44100));
        fixture::WriteFile(dir / "data/samples/bell2.wav", fixture::WavBytes(22050));
        ASSERT_TRUE(SysOpenAudioInMemory());
        g_soundEnabled = 1;
        oneSecond = LoadSample("bell1", 8);
        half = LoadSample("bell2", 8);
        // An empty queue with no busy deadline means nothing is waiting or being said when each
        // test starts.
        ClearSpeechQueue();
        g_speechBusyUntil = kDeadlineOff;
    }
};

struct QueueStep {
    int atMs;   // since the start
    int which;  // 0 one second, 1 half a second
    // The ms of silence after this message before the next may start.
    int gap;
    // Mode 0 is dropped while another message waits or is being said; mode 1 is appended after it.
    int mode;
    int count;    // entries afterwards
    int startMs;  // the new entry's start since the start (-1: refused)
};

// The first message starts at 0, lasts 1000 ms with a 500 ms gap, so the next starts at 1500. That
// one lasts 500 ms with a 50 ms gap, giving 2050. The last lasts 1000 ms with no gap, so the queue
// is busy until 3050.
TEST_F(SpeechFixture, MessagesAreSpacedByTheirOwnLengthAndGap)
{
    const uint32_t t0 = g_nowMs;
    const QueueStep steps[] = {
        {0, 0, 500, 0, 1, 0},    // nothing said: starts now
        {0, 1, 50, 0, 1, -1},    // mode 0 while one waits: dropped
        {0, 1, 50, 1, 2, 1500},  // appended in the same frame: after the first and its gap
        {0, 0, 0, 1, 3, 2050},   // and the next after that
    };
    for (const QueueStep& s : steps) {
        g_nowMs = t0 + static_cast<uint32_t>(s.atMs);
        QueueSpeech(s.which == 0 ? oneSecond : half, s.gap, s.mode);
        ASSERT_EQ(g_speechQueueCount, s.count);
        if (s.startMs >= 0) {
            EXPECT_EQ(g_speechQueue[static_cast<size_t>(s.count - 1)].startMs, t0 + static_cast<uint32_t>(s.startMs));
        }
    }
    EXPECT_EQ(g_speechBusyUntil, t0 + 3050);
    EXPECT_EQ(g_speechQueue[0].durationMs, 1000);
}

TEST_F(SpeechFixture, AMessageQueuedWhileAnotherIsBeingSaidWaitsForIt)
{
    const uint32_t t0 = g_nowMs;
    QueueSpeech(oneSecond, 500, 1);
    g_nowMs += 1;
    // A message leaves the queue only once its start has passed by at least 1 ms. It is then being
    // said, and it still sets the start of later messages.
    UpdateSpeechQueue();  // said now; the queue is empty again
    ASSERT_EQ(g_speechQueueCount, 0);
    g_nowMs = t0 + 300;
    QueueSpeech(half, 50, 0);
    EXPECT_EQ(g_speechQueueCount, 0) << "mode 0 is dropped while one is being said";
    QueueSpeech(half, 50, 1);
    ASSERT_EQ(g_speechQueueCount, 1);
    EXPECT_EQ(g_speechQueue[0].startMs, t0 + 1500) << "500 ms after the message with gap 500 ends";
    g_nowMs = t0 + 1500;
    UpdateSpeechQueue();
    EXPECT_EQ(g_speechQueueCount, 1) << "not before its start";
    g_nowMs = t0 + 1501;
    UpdateSpeechQueue();
    EXPECT_EQ(g_speechQueueCount, 0);
}

TEST_F(SpeechFixture, ClearingTheQueueKeepsOnlyWhatIsBeingSaid)
{
    const uint32_t t0 = g_nowMs;
    QueueSpeech(oneSecond, 500, 1);
    QueueSpeech(oneSecond, 500, 1);
    // Clearing drops waiting messages. With nothing being said, the next message starts now.
    ClearSpeechQueue();  // nothing was said yet
    QueueSpeech(half, 0, 1);
    EXPECT_EQ(g_speechQueue[0].startMs, t0);
    g_nowMs += 1;
    UpdateSpeechQueue();  // the half second is being said
    QueueSpeech(oneSecond, 0, 1);
    QueueSpeech(oneSecond, 0, 1);
    ClearSpeechQueue();
    QueueSpeech(half, 0, 1);
    // The half second being said started at t0 with no gap, so the next starts at t0 + 500.
    EXPECT_EQ(g_speechQueue[0].startMs, t0 + 500) << "after the one being said, not the cleared ones";
}

TEST_F(SpeechFixture, TheQueueHoldsTenAndIsEmptiedWithoutPlayingWhenSpeechIsOff)
{
    // The queue holds 10 entries. With voice messages off, new entries are refused and each update
    // removes one waiting entry without playing it.
    for (int i = 0; i < 11; ++i) {
        QueueSpeech(half, 0, 1);
    }
    EXPECT_EQ(g_speechQueueCount, 10) << "an eleventh is dropped";
    g_settings.voiceMessages = 0;
    QueueSpeech(half, 0, 1);
    EXPECT_EQ(g_speechQueueCount, 10);
    g_nowMs += 60000;
    for (int i = 0; i < 10; ++i) {
        UpdateSpeechQueue();
    }
    EXPECT_EQ(g_speechQueueCount, 0);
    QueueSpeech(0, 0, 1);
    EXPECT_EQ(g_speechQueueCount, 0);
}

// ---- No device

TEST(NoDevice, ABrokenAudioDriverGivesOneLineAndASilentGame)
{
    // Names a driver that does not exist for the scope of this test, so InitSound fails to open a
    // device.
    const fixture::AudioDriverForScope noDevice("no-such-driver");
    EnsureUserFolder();
    CreateDebugLog();
    const fs::path dir = fixture::UseSoundFolder("nodevice");
    fixture::WriteCompleteSoundData(dir);
    InitSound(1);
    EXPECT_EQ(g_soundEnabled, 0);
    const std::string log = fixture::DebugLogText();
    // One error line, and no sample or voice is loaded or reported.
    EXPECT_EQ(fixture::CountOccurrences(log, "SOUNDSYSTEM : Error initializing soundcard !!\r\n"), 1);
    EXPECT_EQ(fixture::CountOccurrences(log, "SAMPLE"), 0);
    EXPECT_EQ(fixture::CountOccurrences(log, "Voice sample"), 0);
    EXPECT_EQ(fixture::CountOccurrences(log, "All samples loaded"), 0);
    g_settings.voiceMessages = 1;
    // With sound disabled, queueing, playing and playing on a channel all do nothing;
    // PlaySampleOnChannel returns 0.
    QueueSpeech(g_voiceSamples[VOICE_WELCOME], 50, 0);
    EXPECT_EQ(g_speechQueueCount, 0);
    PlaySample(g_effectSamples[SFX_TAST], -1, 255, 0.0f);
    EXPECT_EQ(PlaySampleOnChannel(0, 0x40100000u, -1, 255, 0.0f), 0u);
    CloseSound();
}

}  // namespace
