#include "platform/audio.h"
#include "platform/audiofades.h"

#include "sound_fixture.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---- The gain ramp on its own, as the mixer's thread runs it.

struct RampCase {
    int channels;
    std::vector<int> blocks;  // frames per callback
};

TEST(GainRamp, AnEightMillisecondRampEndsExactlyOnItsTargetInAnyBlocking)
{
    const RampCase cases[] = {
        {1, {352}}, {2, {352}}, {1, {100, 100, 100, 100}}, {2, {1, 351, 10}}, {2, {400}},
    };
    for (const RampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.blocks.size() << " blocks");
        AudioGainRamp ramp;
        ramp.gain = 0.0f;
        ramp.targetGain = 0.8f;
        ramp.rampFrames = 352;  // 8 ms at 44,100 Hz
        ramp.gainStep = 0.8f / 352.0f;
        std::vector<float> all;
        for (int frames : c.blocks) {
            std::vector<float> block(static_cast<size_t>(frames * c.channels), 1.0f);
            SysApplyGainRamp(ramp, block.data(), static_cast<int>(block.size()), c.channels);
            all.insert(all.end(), block.begin(), block.end());
        }
        // Frame 351 is the ramp's last: it sits on the target, as does all after.
        for (int ch = 0; ch < c.channels; ++ch) {
            EXPECT_FLOAT_EQ(all[static_cast<size_t>(351 * c.channels + ch)], 0.8f);
            EXPECT_NEAR(all[static_cast<size_t>(ch)], 0.8f / 352.0f, 1e-6f) << "the first frame has taken one step";
        }
        for (size_t i = 1; i < 351u * static_cast<size_t>(c.channels); ++i) {
            EXPECT_LE(all[i - 1], all[i] + 1e-6f);
        }
        EXPECT_EQ(ramp.rampFrames, 0);
        EXPECT_FLOAT_EQ(ramp.gain, 0.8f);
        if (all.size() > 352u * static_cast<size_t>(c.channels)) {
            EXPECT_FLOAT_EQ(all.back(), 0.8f);
        }
    }
}

TEST(GainRamp, FullGainWithoutARampLeavesTheSamplesAlone)
{
    AudioGainRamp ramp;
    std::vector<float> block = {0.5f, -0.25f, 1.5f, -2.0f};
    SysApplyGainRamp(ramp, block.data(), 4, 2);
    EXPECT_EQ(block, (std::vector<float>{0.5f, -0.25f, 1.5f, -2.0f}));
    ramp.gain = 0.5f;
    SysApplyGainRamp(ramp, block.data(), 4, 2);
    EXPECT_EQ(block, (std::vector<float>{0.25f, -0.125f, 0.75f, -1.0f})) << "a held gain scales every sample";
}

// ---- The layer on the dummy driver.

struct AudioFixture : ::testing::Test {
    fs::path dir;
    std::string shortWav;  // 0.05 s
    std::string longWav;   // 2 s, so that plays are still running when asked

    void SetUp() override
    {
        dir = fixture::UseSoundFolder("audio");
        shortWav = (dir / "short.wav").string();
        longWav = (dir / "long.wav").string();
        fixture::WriteFile(shortWav, fixture::WavBytes(2205));
        fixture::WriteFile(longWav, fixture::WavBytes(88200));
        ASSERT_TRUE(SysOpenAudio());
    }
    void TearDown() override { SysCloseAudio(); }
};

TEST_F(AudioFixture, SampleAndStreamSlotsRunOutWithErrorOne)
{
    SoundHandle last = 0;
    for (int i = 0; i < kMaxSamples; ++i) {
        last = SysLoadSample(shortWav.c_str(), 1, 0);
        ASSERT_NE(last, 0u) << "load " << i;
    }
    EXPECT_EQ(SysLoadSample(shortWav.c_str(), 1, 0), 0u);
    EXPECT_EQ(SysGetSoundError(), SNDERR_NO_SLOT);
    SysFreeSample(last);
    EXPECT_NE(SysLoadSample(shortWav.c_str(), 1, 0), 0u) << "a freed slot is used again";
    EXPECT_EQ(SysGetSoundError(), SNDERR_NONE) << "the error belongs to the last call";

    for (int i = 0; i < kMaxStreams; ++i) {
        ASSERT_NE(SysCreateStream(longWav.c_str()), 0u) << "stream " << i;
    }
    EXPECT_EQ(SysCreateStream(longWav.c_str()), 0u);
    EXPECT_EQ(SysGetSoundError(), SNDERR_NO_SLOT);
}

TEST_F(AudioFixture, AFileThatIsNoAudioFailsToLoadWithErrorTwo)
{
    fixture::WriteFile(dir / "text.wav", "this is not a sound");
    EXPECT_EQ(SysLoadSample((dir / "text.wav").string().c_str(), 4, 0), 0u);
    EXPECT_EQ(SysGetSoundError(), SNDERR_LOAD);
    EXPECT_EQ(SysCreateStream((dir / "missing.mp3").string().c_str()), 0u);
    EXPECT_EQ(SysGetSoundError(), SNDERR_LOAD);
}

TEST_F(AudioFixture, VoiceCountsAreClampedToOneAndTwoHundredFiftyFive)
{
    const struct {
        int asked, voices;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {15, 15}, {300, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const SoundHandle sample = SysLoadSample(shortWav.c_str(), c.asked, 0);
        ASSERT_NE(sample, 0u);
        // Unplayed voices are handed out in order until every one has been
        // claimed; then the first that is not playing comes round again.
        for (int i = 0; i < c.voices; ++i) {
            EXPECT_EQ(SysInspectChannel(SysGetSampleChannel(sample)).voiceIndex, i);
        }
        EXPECT_EQ(SysInspectChannel(SysGetSampleChannel(sample)).voiceIndex, 0);
        SysFreeSample(sample);
    }
}

TEST_F(AudioFixture, AHandleKeptAfterItsVoiceWasHandedOutAgainNoLongerResolves)
{
    const SoundHandle sample = SysLoadSample(longWav.c_str(), 1, 0);
    const SoundHandle first = SysGetSampleChannel(sample);
    ASSERT_TRUE(SysPlayChannel(first, true));
    const SoundHandle second = SysGetSampleChannel(sample);
    ASSERT_NE(second, first);
    EXPECT_FALSE(SysInspectChannel(first).resolved);
    EXPECT_FALSE(SysPlayChannel(first, true));
    EXPECT_EQ(SysGetSoundError(), SNDERR_BAD_HANDLE);
    SysSetChannelAttribute(second, ATTR_PAN, 0.5f);
    SysSetChannelAttribute(first, ATTR_PAN, -0.5f);
    SysStopChannel(first);
    EXPECT_FLOAT_EQ(SysInspectChannel(second).pan, 0.5f) << "the old handle reached nothing";
    EXPECT_TRUE(SysInspectChannel(second).claimed);

    // Freed samples and foreign handles are refused the same way.
    SysFreeSample(sample);
    EXPECT_EQ(SysGetSampleChannel(sample), 0u);
    EXPECT_EQ(SysGetSoundError(), SNDERR_BAD_HANDLE);
    EXPECT_FALSE(SysPlayChannel(0, true));
    EXPECT_FALSE(SysPlayChannel(0xffffffffu, true));
    EXPECT_EQ(SysGetChannelLength(0x12345678u), -1.0);
}

TEST_F(AudioFixture, GenerationsWrapFromTheLastBackToOneNeverZero)
{
    int previous = 0;
    bool wrapped = false;
    for (int i = 0; i < 1100; ++i) {
        const SoundHandle sample = SysLoadSample(shortWav.c_str(), 1, 0);
        const int generation = static_cast<int>((sample >> 20) & 0x3ff);
        ASSERT_GE(generation, 1);
        ASSERT_LE(generation, 1023);
        if (generation < previous) {
            EXPECT_EQ(previous, 1023);
            EXPECT_EQ(generation, 1);
            wrapped = true;
        }
        previous = generation;
        SysFreeSample(sample);
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(AudioFixture, VolumeSlidesRampOverTheirLengthInOutputFrames)
{
    ASSERT_EQ(SysAudioRate(), 44100);
    const SoundHandle sample = SysLoadSample(shortWav.c_str(), 1, 0);
    const struct {
        int ms;
        int64_t frames;
    } cases[] = {{8, 352}, {1, 44}, {10, 441}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        const SoundHandle ch = SysGetSampleChannel(sample);
        SysSetChannelAttribute(ch, ATTR_VOLUME, 0.0f);
        SysSlideChannelAttribute(ch, ATTR_VOLUME, 1.0f, c.ms);
        const SysChannelInfo info = SysInspectChannel(ch);
        EXPECT_EQ(info.ramp.rampFrames, c.frames);
        EXPECT_FLOAT_EQ(info.ramp.targetGain, 1.0f);
        EXPECT_FLOAT_EQ(info.ramp.gainStep * static_cast<float>(c.frames), 1.0f);
    }
    const SoundHandle ch = SysGetSampleChannel(sample);
    SysSlideChannelAttribute(ch, ATTR_VOLUME, 0.3f, 0);
    EXPECT_EQ(SysInspectChannel(ch).ramp.rampFrames, 0);
    EXPECT_FLOAT_EQ(SysInspectChannel(ch).ramp.gain, 0.3f) << "0 ms sets the gain at once";
    SysSetChannelAttribute(ch, ATTR_VOLUME, -2.0f);
    EXPECT_FLOAT_EQ(SysInspectChannel(ch).ramp.gain, 0.0f) << "negative is silence";
}

TEST_F(AudioFixture, PansOutsideTheRangeAreRefusedAndTheVoiceKeepsItsPan)
{
    const SoundHandle sample = SysLoadSample(shortWav.c_str(), 1, 0);
    const SoundHandle ch = SysGetSampleChannel(sample);
    SysSetChannelAttribute(ch, ATTR_PAN, -1.0f);
    EXPECT_EQ(SysGetSoundError(), SNDERR_NONE);
    EXPECT_FLOAT_EQ(SysInspectChannel(ch).pan, -1.0f);
    for (float bad : {1.5f, -1.01f, 255.0f, std::nanf("")}) {
        SysSetChannelAttribute(ch, ATTR_PAN, bad);
        EXPECT_EQ(SysGetSoundError(), SNDERR_BAD_PAN) << bad;
        SysSlideChannelAttribute(ch, ATTR_PAN, bad, 100);
        EXPECT_EQ(SysGetSoundError(), SNDERR_BAD_PAN) << bad;
        EXPECT_FLOAT_EQ(SysInspectChannel(ch).pan, -1.0f);
        EXPECT_FALSE(SysInspectChannel(ch).panSliding);
    }
}

TEST_F(AudioFixture, FrequenciesBecomeRatiosOfTheSamplesOwnRate)
{
    const SoundHandle sample = SysLoadSample(shortWav.c_str(), 1, 0);
    const SoundHandle ch = SysGetSampleChannel(sample);
    const struct {
        float hz, ratio;
    } cases[] = {{22050.0f, 0.5f}, {44100.0f, 1.0f}, {1e7f, 100.0f}, {0.0f, 1.0f}, {-5.0f, 1.0f}, {1.0f, 0.01f}};
    for (const auto& c : cases) {
        SysSetChannelAttribute(ch, ATTR_FREQUENCY, c.hz);
        EXPECT_NEAR(SysInspectChannel(ch).frequencyRatio, c.ratio, 1e-4f) << c.hz;
    }
}

TEST_F(AudioFixture, SlidesOfPitchAndPanReachTheirEndThroughTheUpdate)
{
    const SoundHandle sample = SysLoadSample(shortWav.c_str(), 1, 0);
    const SoundHandle ch = SysGetSampleChannel(sample);
    SysSlideChannelAttribute(ch, ATTR_FREQUENCY, 22050.0f, 30);
    SysSlideChannelAttribute(ch, ATTR_PAN, 1.0f, 30);
    EXPECT_TRUE(SysInspectChannel(ch).frequencySliding);
    SDL_Delay(40);
    SysUpdateSound();
    const SysChannelInfo info = SysInspectChannel(ch);
    EXPECT_FALSE(info.frequencySliding);
    EXPECT_FALSE(info.panSliding);
    EXPECT_NEAR(info.frequencyRatio, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(info.pan, 1.0f);
}

TEST_F(AudioFixture, APositionSetOnAVoiceAtRestIsWhereItsNextPlayStarts)
{
    const SoundHandle sample = SysLoadSample(longWav.c_str(), 1, 0);
    const SoundHandle ch = SysGetSampleChannel(sample);
    EXPECT_FALSE(SysSetChannelPosition(ch, 44100));
    EXPECT_EQ(SysInspectChannel(ch).pendingStartFrame, 44100);
    ASSERT_TRUE(SysPlayChannel(ch, true));
    EXPECT_EQ(SysInspectChannel(ch).pendingStartFrame, 0);
    EXPECT_GE(SysGetChannelPosition(ch), 44100);
    EXPECT_FALSE(SysInspectChannel(ch).claimed) << "a played voice is free for the hand-out again";
}

TEST_F(AudioFixture, AModuleIsDescribedAtTheDevicesRate)
{
    // A module is made at whatever rate it is asked for: its track makes it
    // at the mixer's, and so must its description, or the song's pitch and
    // length would be told wrong.
    const SoundHandle stream =
        SysCreateStream((fs::path(VALKOREN_TEST_DATA_DIR) / "music/boss.mus").string().c_str());
    ASSERT_NE(stream, 0u);
    SysSetChannelAttribute(stream, ATTR_FREQUENCY, static_cast<float>(SysAudioRate()));
    EXPECT_FLOAT_EQ(SysInspectChannel(stream).frequencyRatio, 1.0f);
    SysFreeStream(stream);
}

TEST_F(AudioFixture, LengthsInSecondsForEveryKindOfHandle)
{
    const SoundHandle sample = SysLoadSample(longWav.c_str(), 2, 0);
    EXPECT_DOUBLE_EQ(SysGetChannelLength(sample), 2.0);
    EXPECT_DOUBLE_EQ(SysGetChannelLength(SysGetSampleChannel(sample)), 2.0);
    const SoundHandle stream = SysCreateStream(longWav.c_str());
    EXPECT_NEAR(SysGetChannelLength(stream), 2.0, 0.001);
    SysFreeStream(stream);
    EXPECT_EQ(SysGetChannelLength(stream), -1.0);
}

// The files this process has open.
int OpenFileCount()
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

TEST_F(AudioFixture, StopAllSoundStopsEveryVoiceAtOnceAndPausesTheDeviceWhenNothingSounds)
{
    const SoundHandle sample = SysLoadSample(longWav.c_str(), 3, 0);
    const SoundHandle playing = SysGetSampleChannel(sample);
    // Silent, so that no fade holds the pause back.
    SysSetChannelAttribute(playing, ATTR_VOLUME, 0.0f);
    ASSERT_TRUE(SysPlayChannel(playing, true));
    const SoundHandle claimed = SysGetSampleChannel(sample);
    const SoundHandle stream = SysCreateStream(longWav.c_str());
    SysSetChannelAttribute(stream, ATTR_VOLUME, 0.0f);
    ASSERT_TRUE(SysPlayChannel(stream, true));
    SysStopAllSound();
    EXPECT_FALSE(SysChannelPlaying(playing));
    EXPECT_FALSE(SysChannelPlaying(stream));
    EXPECT_FALSE(SysInspectChannel(claimed).claimed);
    EXPECT_TRUE(SysAudioPaused());
    SysResumeAudio();
    EXPECT_FALSE(SysAudioPaused());
}

// ---- The pause on the device itself: SysAudioPaused tells what was asked,
// the device's own state what is heard. Every wait is bounded, by far more
// than the dummy device needs, and asked whether it got there.

constexpr uint64_t kDeviceWaitMs = 5000;

// Waits, with the game's update run as its frames would, until `done` holds
// or the bound has passed; true when it held.
template <typename Done>
bool WaitOnTheDevice(Done done)
{
    const uint64_t start = SDL_GetTicks();
    while (!done()) {
        if (SDL_GetTicks() - start > kDeviceWaitMs) {
            return done();
        }
        SysUpdateSound();
        SDL_Delay(1);
    }
    return true;
}

// The device mixes the voice on: its play moves on by `frames`.
bool MixedOnTheDevice(SoundHandle voice, int64_t frames)
{
    const int64_t from = SysGetChannelPosition(voice);
    return WaitOnTheDevice([&] { return SysGetChannelPosition(voice) >= from + frames; });
}

struct AudioDevicePause : AudioFixture {
    std::string songWav;  // 5 s, so that a play runs through every wait
    SoundHandle sample = 0;

    void SetUp() override
    {
        AudioFixture::SetUp();
        songWav = (dir / "five.wav").string();
        fixture::WriteFile(songWav, fixture::WavBytes(5 * 44100));
        sample = SysLoadSample(songWav.c_str(), 1, 0);
        ASSERT_NE(sample, 0u);
    }
    SoundHandle Play() const
    {
        const SoundHandle voice = SysGetSampleChannel(sample);
        EXPECT_TRUE(SysPlayChannel(voice, true));
        return voice;
    }
};

TEST_F(AudioDevicePause, TheDeviceRunsAndMixesAfterEveryWayOfPausingAndResuming)
{
    const struct {
        const char* name;
        void (*pauseAndResume)();
    } cases[] = {
        {"a pause and a resume 2 ms apart",
         [] {
             SysPauseAudio();
             SDL_Delay(2);
             SysResumeAudio();
         }},
        {"fifty pauses and resumes",
         [] {
             for (int i = 0; i < 50; ++i) {
                 SysPauseAudio();
                 SDL_Delay(static_cast<Uint32>(i % 3));
                 SysResumeAudio();
             }
         }},
        {"a stop of all sound then a resume, as the game over does",
         [] {
             SysStopAllSound();
             SysResumeAudio();
         }},
        {"a stop of all sound, the device paused, then a resume",
         [] {
             SysStopAllSound();
             EXPECT_TRUE(WaitOnTheDevice([] { return !SysInspectAudioDevice().running; }))
                 << "the device pauses once the stops' fades are mixed";
             SysResumeAudio();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundHandle voice = Play();
        ASSERT_TRUE(MixedOnTheDevice(voice, 4410)) << "the device mixes before the pause";
        c.pauseAndResume();
        EXPECT_FALSE(SysAudioPaused());
        if (!SysChannelPlaying(voice)) {
            voice = Play();  // the stops ended it
        }
        // Half a second of sound outlasts every look a called-off pause's
        // timer could still take.
        EXPECT_TRUE(MixedOnTheDevice(voice, 22050)) << "the sound is mixed after the resume";
        EXPECT_TRUE(SysInspectAudioDevice().running);
        SysStopChannel(voice);
    }
}

TEST_F(AudioDevicePause, TheDevicePausesOnlyOnceThePausesFadeIsMixed)
{
    // The dummy device mixes a block every 23 ms or so, many looks of the
    // pause's timer; a pause that did not wait for the fade would catch it
    // part way in all but a few of these rounds.
    const SoundHandle voice = Play();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(MixedOnTheDevice(voice, 1024)) << "the device mixes before the pause";
        ASSERT_GT(SysInspectAudioDevice().mixGain, 0.0f);
        SysPauseAudio();
        ASSERT_TRUE(WaitOnTheDevice([] { return !SysInspectAudioDevice().running; })) << "the device pauses";
        const SysAudioDeviceInfo paused = SysInspectAudioDevice();
        EXPECT_FALSE(paused.mixFading) << "paused with the fade mixed to its end";
        EXPECT_EQ(paused.mixGain, 0.0f);
        SysResumeAudio();
        EXPECT_TRUE(SysInspectAudioDevice().running);
    }
    EXPECT_TRUE(MixedOnTheDevice(voice, 4410));
}

// The close lets go of its fades while the device still mixes (the samples
// and the device go after them): the mix must stay as the close faded it,
// silent, and be left to the mixer's thread, which reads it under the lock.
TEST_F(AudioDevicePause, TheMixStaysSilentWhileTheCloseLetsGoOfItsFades)
{
    const SoundHandle voice = Play();
    ASSERT_TRUE(MixedOnTheDevice(voice, 4410)) << "the device mixes before the close";
    FadeOutForClose(nullptr);
    EndFades();
    // Stretched from a few microseconds to a few blocks, so that every block
    // the device mixes in that time is seen.
    ASSERT_TRUE(MixedOnTheDevice(voice, 4410)) << "the device mixes on until it is closed";
    const SysAudioDeviceInfo closing = SysInspectAudioDevice();
    EXPECT_EQ(closing.mixGain, 0.0f) << "the mix came back before the close";
    EXPECT_FALSE(closing.mixFading);
}

// ---- A taken voice, heard through the mixer that mixes into memory.

// The largest difference between neighbouring frames on either side, from
// frame `from` (compared with the one before it) to the end.
float LargestStep(const std::vector<float>& stereo, size_t from)
{
    float largest = 0.0f;
    for (size_t i = std::max<size_t>(from, 1) * 2; i < stereo.size(); ++i) {
        largest = std::max(largest, std::fabs(stereo[i] - stereo[i - 2]));
    }
    return largest;
}

// The longest run of frames at exact zero between the first and the last
// frame that sounds: a hole in the sound.
struct Hole {
    size_t frames = 0;
    size_t at = 0;
    size_t lastSounding = 0;
};
Hole LongestHole(const std::vector<float>& stereo)
{
    Hole hole;
    bool sounded = false;
    size_t zeros = 0;
    for (size_t f = 0; f < stereo.size() / 2; ++f) {
        if (stereo[2 * f] == 0.0f && stereo[2 * f + 1] == 0.0f) {
            zeros += sounded ? 1 : 0;
            continue;
        }
        if (zeros > hole.frames) {
            hole.frames = zeros;
            hole.at = f - zeros;
        }
        zeros = 0;
        sounded = true;
        hole.lastSounding = f;
    }
    return hole;
}

// The largest sample of a stretch of interleaved frames.
float Loudest(const std::vector<float>& stereo, size_t fromFrame)
{
    float loudest = 0.0f;
    for (size_t i = fromFrame * 2; i < stereo.size(); ++i) {
        loudest = std::max(loudest, std::fabs(stereo[i]));
    }
    return loudest;
}

float LoudestOnTheRight(const std::vector<float>& stereo, size_t fromFrame)
{
    float loudest = 0.0f;
    for (size_t i = fromFrame * 2 + 1; i < stereo.size(); i += 2) {
        loudest = std::max(loudest, std::fabs(stereo[i]));
    }
    return loudest;
}

// Mixes until the loudest side of the last frame is more than `times` the
// step given; false when the sound never got there.
bool MixUntilLouderThan(std::vector<float>& out, float step, float times)
{
    for (int frame = 0; frame < 2000; ++frame) {
        const size_t at = out.size();
        out.resize(at + 2);
        if (!SysMixAudioInto(out.data() + at, 1)) {
            return false;
        }
        if (std::max(std::fabs(out[at]), std::fabs(out[at + 1])) > times * step) {
            return true;
        }
    }
    return false;
}

struct InMemoryMixer : ::testing::Test {
    fs::path dir;
    std::string sineWav;  // 2 s of a steady sine

    void SetUp() override
    {
        dir = fixture::UseSoundFolder("audiomemory");
        sineWav = (dir / "sine.wav").string();
        fixture::WriteFile(sineWav, fixture::WavBytes(88200));
        ASSERT_TRUE(SysOpenAudioInMemory());
        ASSERT_EQ(SysAudioRate(), 44100);
    }
    void TearDown() override { SysCloseAudio(); }

    // What a device mixes between the loading of the sounds and their first
    // play, thrown away.
    static void Idle()
    {
        std::vector<float> idle;
        Mix(idle, 256);
    }

    // A play as the effects start theirs: from silence up to the gain in 8 ms.
    static SoundHandle Play(SoundHandle sample, float hz)
    {
        const SoundHandle ch = SysGetSampleChannel(sample);
        SysSetChannelAttribute(ch, ATTR_FREQUENCY, hz);
        SysSetChannelAttribute(ch, ATTR_VOLUME, 0.0f);
        SysSlideChannelAttribute(ch, ATTR_VOLUME, 0.8f, 8);
        EXPECT_TRUE(SysPlayChannel(ch, true));
        return ch;
    }
    // A voice or a song played at a pitch and a steady gain from its start.
    static SoundHandle PlaySteady(SoundHandle channel, float hz, float gain)
    {
        SysSetChannelAttribute(channel, ATTR_FREQUENCY, hz);
        SysSetChannelAttribute(channel, ATTR_VOLUME, gain);
        EXPECT_TRUE(SysPlayChannel(channel, true));
        return channel;
    }
    static void Mix(std::vector<float>& out, int frames)
    {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(frames) * 2);
        ASSERT_TRUE(SysMixAudioInto(out.data() + at, frames));
    }
};

TEST_F(InMemoryMixer, WavSamplesKeepTheirOwnRateLengthAndLayout)
{
    struct Case {
        const char* name;
        int frames, rate, channels;
        double seconds;
    };
    const Case cases[] = {
        {"mono22.wav", 22050, 22050, 1, 1.0},
        {"stereo.wav", 22050, 44100, 2, 0.5},
        {"LOUD.WAV", 4410, 44100, 1, 0.1},
    };
    for (const Case& c : cases) {
        fixture::WriteFile(dir / c.name, fixture::WavBytes(c.frames, c.rate, c.channels));
        const SoundHandle sample = SysLoadSample((dir / c.name).string().c_str(), 1, 0);
        ASSERT_NE(sample, 0u) << c.name;
        EXPECT_NEAR(SysGetChannelLength(sample), c.seconds, 1e-9) << c.name;
        const SoundHandle voice = SysGetSampleChannel(sample);
        SysSetChannelAttribute(voice, ATTR_FREQUENCY, 44100.0f);
        EXPECT_FLOAT_EQ(SysInspectChannel(voice).frequencyRatio, 44100.0f / static_cast<float>(c.rate)) << c.name;
        ASSERT_TRUE(SysPlayChannel(voice, true)) << c.name;
        EXPECT_TRUE(SysChannelPlaying(voice)) << c.name;
        SysFreeSample(sample);
    }
}

TEST_F(InMemoryMixer, ATakenVoiceFadesOutWithoutAStepWhileTheNewSoundStarts)
{
    const struct {
        float hz;
        int takenAt;  // output frames into the first play
    } cases[] = {{44100.0f, 1602}, {22050.0f, 2200}, {20100.0f, 3000}, {10000.0f, 6000}, {88200.0f, 1500}};
    constexpr size_t kTakeWindow = 900;  // frames after the take: the fade, and the new sound's start
    constexpr int kAfter = 4410;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, taken after " << c.takenAt << " frames");
        // The new sound alone, as a free voice would play it.
        std::vector<float> alone;
        const SoundHandle single = SysLoadSample(sineWav.c_str(), 1, 0);
        Idle();
        Play(single, c.hz);
        Mix(alone, kAfter);
        SysFreeSample(single);

        // One voice, so the second play must take it from the first.
        const SoundHandle sample = SysLoadSample(sineWav.c_str(), 1, 0);
        const SoundHandle first = Play(sample, c.hz);
        std::vector<float> heard;
        Mix(heard, c.takenAt);
        const float ownStep = LargestStep(heard, 1);
        const float atTake = std::max(std::fabs(heard[heard.size() - 2]), std::fabs(heard.back()));
        ASSERT_GT(atTake, 4.0f * ownStep) << "the take comes where a cut would be heard";

        const SoundHandle second = Play(sample, c.hz);
        EXPECT_EQ(SysInspectChannel(second).voiceIndex, 0);
        EXPECT_FALSE(SysInspectChannel(first).resolved) << "the taken voice's handle is stale at once";
        EXPECT_FALSE(SysChannelPlaying(first));
        SysStopChannel(first);
        SysSetChannelAttribute(first, ATTR_VOLUME, 1.0f);
        Mix(heard, kAfter);

        // What the take leaves of the old sound: the output less the new
        // sound, which is what it would be alone.
        const size_t takenAt = static_cast<size_t>(c.takenAt);
        std::vector<float> left(heard.begin(), heard.begin() + static_cast<ptrdiff_t>((takenAt + kTakeWindow) * 2));
        for (size_t i = takenAt * 2; i < left.size(); ++i) {
            left[i] -= alone[i - takenAt * 2];
        }
        const float stepAtTake = LargestStep(left, takenAt);
        EXPECT_LE(stepAtTake, ownStep) << "largest step at the take and the sound's own, dBFS: "
                                       << 20.0f * std::log10(stepAtTake) << ", " << 20.0f * std::log10(ownStep);
        // Past the take's window the taken sound is gone: the new one sounds
        // exactly as it would alone.
        float apart = 0.0f;
        for (size_t i = kTakeWindow * 2; i < alone.size(); ++i) {
            apart = std::max(apart, std::fabs(heard[takenAt * 2 + i] - alone[i]));
        }
        EXPECT_LT(apart, 1e-6f);
        SysFreeSample(sample);
    }
}

TEST_F(InMemoryMixer, TheFirstPlayOfANewVoiceComesOutWholeAtAnyPitch)
{
    const std::string stereoWav = (dir / "stereo22.wav").string();
    fixture::WriteFile(stereoWav, fixture::WavBytes(44100, 22050, 2));
    const struct {
        const std::string* file;
        float hz;
    } cases[] = {
        // From a quarter of the sample's rate to twice it.
        {&sineWav, 11025.0f},  {&sineWav, 16000.0f},   {&sineWav, 22050.0f}, {&sineWav, 33075.0f},
        {&sineWav, 44100.0f},  {&sineWav, 60000.0f},   {&sineWav, 88200.0f}, {&stereoWav, 22050.0f},
        {&stereoWav, 8000.0f}, {&stereoWav, 44100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << *c.file << " at " << c.hz << " Hz");
        // A sample of its own, so that the play is its voice's first.
        const SoundHandle sample = SysLoadSample(c.file->c_str(), 1, 0);
        ASSERT_NE(sample, 0u);
        Idle();
        Play(sample, c.hz);
        std::vector<float> heard;
        for (int block = 0; block < 4; ++block) {
            Mix(heard, 1024);  // in the blocks a device asks for
        }
        const Hole hole = LongestHole(heard);
        EXPECT_LT(hole.frames, 2u) << "frames at zero from frame " << hole.at;
        EXPECT_GT(hole.lastSounding, 4u * 1024u - 8u) << "the sound runs on through every block";
        SysFreeSample(sample);
    }
}

// A play heard on its own, mixed in the blocks a device asks for with the
// game's update after each, as its frames would run: no hole in it, and the
// sound running on through every block.
void ExpectPlayWhole()
{
    constexpr int kBlocks = 5;
    std::vector<float> heard;
    for (int block = 0; block < kBlocks; ++block) {
        const size_t at = heard.size();
        heard.resize(at + 2 * 1024);
        EXPECT_TRUE(SysMixAudioInto(heard.data() + at, 1024));
        SysUpdateSound();
    }
    const Hole hole = LongestHole(heard);
    EXPECT_LT(hole.frames, 2u) << "frames at zero from frame " << hole.at;
    EXPECT_GT(hole.lastSounding, kBlocks * 1024u - 8u) << "the sound runs on through every block";
}

TEST_F(InMemoryMixer, EveryPlayComesOutWholeHoweverManyStartTogether)
{
    // A burst of first plays of one sample in one frame, more than any stock
    // of ready tracks holds; each play of the burst is heard alone (the
    // others at gain 0), so that its own hole cannot hide under the others.
    constexpr int kBurst = 20;
    for (int heardPlay = 0; heardPlay < kBurst; ++heardPlay) {
        SCOPED_TRACE(testing::Message() << "play " << heardPlay + 1 << " of a burst of " << kBurst);
        const SoundHandle sample = SysLoadSample(sineWav.c_str(), kBurst, 0);
        Idle();
        for (int play = 0; play < kBurst; ++play) {
            const SoundHandle voice = SysGetSampleChannel(sample);
            SysSetChannelAttribute(voice, ATTR_FREQUENCY, 35000.0f);
            SysSetChannelAttribute(voice, ATTR_VOLUME, play == heardPlay ? 0.8f : 0.0f);
            ASSERT_TRUE(SysPlayChannel(voice, true));
            EXPECT_TRUE(SysChannelPlaying(voice)) << "playing for its caller at once";
        }
        ExpectPlayWhole();
        SysFreeSample(sample);
        Idle();
        SysUpdateSound();
    }
}

TEST_F(InMemoryMixer, APlayRightAfterALoadAndOneOfALayoutPastAnyStockComeOutWhole)
{
    // Layouts of their own: rates no other test loads, mono and stereo.
    const struct {
        int rate, channels;
        bool mixedBeforePlay;
    } cases[] = {{16000, 1, false}, {24000, 2, false}, {30000, 1, true}};
    // Enough layouts loaded first that every stock is taken.
    for (int i = 0; i < 12; ++i) {
        const std::string name = (dir / ("layout" + std::to_string(i) + ".wav")).string();
        fixture::WriteFile(name, fixture::WavBytes(4410, 8000 + 500 * i, 1 + i % 2));
        ASSERT_NE(SysLoadSample(name.c_str(), 1, 0), 0u);
    }
    Idle();
    for (const auto& c : cases) {
        const std::string name = (dir / ("own" + std::to_string(c.rate) + ".wav")).string();
        fixture::WriteFile(name, fixture::WavBytes(88200, c.rate, c.channels));
        for (float hz : {11025.0f, 22050.0f, 35000.0f, 37000.0f, 50000.0f}) {
            SCOPED_TRACE(testing::Message() << "a sample of " << c.rate << " Hz, " << c.channels << " channels"
                                            << (c.mixedBeforePlay ? ", the mixer run once before the play" : "")
                                            << ", played at " << hz << " Hz");
            // Loaded anew for each play, so that each is its voice's first.
            const SoundHandle sample = SysLoadSample(name.c_str(), 1, 0);
            ASSERT_NE(sample, 0u);
            if (c.mixedBeforePlay) {
                Idle();
            }
            const SoundHandle voice = Play(sample, hz);
            EXPECT_TRUE(SysChannelPlaying(voice)) << "playing for its caller at once";
            ExpectPlayWhole();
            SysFreeSample(sample);
        }
    }
}

// How a voice's track was left by its last play before it plays again.
enum class LeftBy { StopOfAllSoundAndResume, Stop, ItsEnd };

TEST_F(InMemoryMixer, AVoicePlayedAgainSoundsAsAFreshVoicesPlay)
{
    // Short enough to end within the first play; long enough to be heard
    // through every block compared.
    const std::string endsWav = (dir / "ends.wav").string();
    fixture::WriteFile(endsWav, fixture::WavBytes(2900));
    const struct {
        const char* name;
        LeftBy left;
    } ways[] = {
        {"stopped with all sound and resumed, as at a game over", LeftBy::StopOfAllSoundAndResume},
        {"stopped on its own", LeftBy::Stop},
        {"played to its end", LeftBy::ItsEnd},
    };
    const struct {
        const char* name;
        bool fadeIn;  // the effects' 8 ms fade-in, else at full gain at once as the message bell
    } starts[] = {{"faded in", true}, {"at full gain at once", false}};
    constexpr int kBlocks = 3;
    // A play as a device mixes it, the game's update after each block.
    const auto hear = [](SoundHandle sample, float hz, bool fadeIn) {
        if (fadeIn) {
            Play(sample, hz);
        } else {
            PlaySteady(SysGetSampleChannel(sample), hz, 1.0f);
        }
        std::vector<float> heard;
        for (int block = 0; block < kBlocks; ++block) {
            Mix(heard, 1024);
            SysUpdateSound();
        }
        return heard;
    };
    for (const auto& way : ways) {
        const std::string& file = way.left == LeftBy::ItsEnd ? endsWav : sineWav;
        for (const auto& start : starts) {
            for (float hz : {10000.0f, 22050.0f, 35000.0f, 44100.0f, 60000.0f}) {
                SCOPED_TRACE(testing::Message() << way.name << ", " << start.name << ", at " << hz << " Hz");
                const SoundHandle first = SysLoadSample(file.c_str(), 1, 0);
                Idle();
                const std::vector<float> fresh = hear(first, hz, start.fadeIn);
                SysFreeSample(first);
                Idle();
                SysUpdateSound();

                // One voice, so that the second play is on the track of the first.
                const SoundHandle sample = SysLoadSample(file.c_str(), 1, 0);
                Idle();
                const SoundHandle voice = PlaySteady(SysGetSampleChannel(sample), hz, 0.8f);
                std::vector<float> before;
                Mix(before, 2500);
                if (way.left == LeftBy::StopOfAllSoundAndResume) {
                    SysStopAllSound();
                    SysResumeAudio();
                } else if (way.left == LeftBy::Stop) {
                    SysStopChannel(voice);
                } else {
                    Mix(before, 20000);
                    ASSERT_FALSE(SysChannelPlaying(voice)) << "the first play has ended";
                }
                Mix(before, 882);
                SysUpdateSound();
                ASSERT_EQ(Loudest(before, before.size() / 2 - 441), 0.0f) << "the first play is over";
                const std::vector<float> again = hear(sample, hz, start.fadeIn);
                SysFreeSample(sample);

                ASSERT_EQ(again.size(), fresh.size());
                ASSERT_GT(Loudest(fresh, 64), 0.01f) << "the play is heard";
                float apartAtStart = 0.0f;
                float apart = 0.0f;
                for (size_t i = 0; i < fresh.size(); ++i) {
                    const float d = std::fabs(again[i] - fresh[i]);
                    apart = std::max(apart, d);
                    apartAtStart = i < 128 ? std::max(apartAtStart, d) : apartAtStart;
                }
                EXPECT_EQ(apart, 0.0f) << "largest difference from a fresh voice's play, dBFS: "
                                       << 20.0f * std::log10(apart) << ", in its first 64 frames "
                                       << 20.0f * std::log10(apartAtStart);
            }
        }
    }
}

TEST_F(InMemoryMixer, APauseAndAResumeFadeTheMixWithoutAStepAndTheSongWaitsWhereItWas)
{
    const SoundHandle hum = SysLoadSample(sineWav.c_str(), 1, kSampleLoops);
    Idle();
    const SoundHandle humVoice = PlaySteady(SysGetSampleChannel(hum), 22050.0f, 0.6f);
    const SoundHandle song = PlaySteady(SysCreateStream(sineWav.c_str()), 30000.0f, 0.6f);
    std::vector<float> heard;
    Mix(heard, 3000);
    SysUpdateSound();
    const float ownStep = LargestStep(heard, 1);
    ASSERT_TRUE(MixUntilLouderThan(heard, ownStep, 4.0f)) << "a pause where a cut would be heard";
    const size_t pausedAt = heard.size() / 2;

    SysPauseAudio();
    EXPECT_TRUE(SysAudioPaused()) << "paused for its callers at once";
    EXPECT_TRUE(SysChannelPlaying(humVoice)) << "a pause stops nothing";
    Mix(heard, 441);
    SysUpdateSound();
    EXPECT_EQ(Loudest(heard, pausedAt + 441), 0.0f) << "silent within the fade";
    const int64_t songAt = SysGetChannelPosition(song);
    Mix(heard, 2000);
    EXPECT_EQ(SysGetChannelPosition(song), songAt) << "nothing moves while paused";

    const size_t resumedAt = heard.size() / 2;
    SysResumeAudio();
    EXPECT_FALSE(SysAudioPaused());
    Mix(heard, 2000);
    EXPECT_GT(SysGetChannelPosition(song), songAt) << "the song goes on from where it waited";
    EXPECT_GT(Loudest(heard, resumedAt + 441), 4.0f * ownStep) << "heard again at its own level";
    const float step = LargestStep(heard, pausedAt);
    EXPECT_LE(step, ownStep) << "largest step at the pause and the resume and the sound's own, dBFS: "
                             << 20.0f * std::log10(step) << ", " << 20.0f * std::log10(ownStep);

    // A resume half way through the fade out turns back from where it was.
    const size_t turnedAt = heard.size() / 2;
    SysPauseAudio();
    Mix(heard, 100);
    SysResumeAudio();
    Mix(heard, 1000);
    EXPECT_LE(LargestStep(heard, turnedAt), ownStep);
    EXPECT_FALSE(SysAudioPaused());
    SysFreeStream(song);
}

TEST_F(InMemoryMixer, WhatIsStoppedWhileTheMixIsPausedIsNotHeardAtTheResume)
{
    const struct {
        const char* name;
        int mixedBeforeStop;  // frames of the pause's fade mixed before the stop
        int mixedAfterStop;   // frames mixed after the stop, before the resume
        void (*stop)(SoundHandle voice, SoundHandle song);
    } cases[] = {
        {"each stopped, once the mix is silent", 441, 441,
         [](SoundHandle voice, SoundHandle song) {
             SysStopChannel(voice);
             SysStopChannel(song);
         }},
        {"all stopped, then resumed for a goodbye", 441, 441,
         [](SoundHandle, SoundHandle) {
             SysStopAllSound();
             SysResumeAudio();
         }},
        {"the song freed", 441, 441,
         [](SoundHandle voice, SoundHandle song) {
             SysStopChannel(voice);
             SysFreeStream(song);
         }},
        {"all stopped half way through the pause's fade", 100, 441,
         [](SoundHandle, SoundHandle) { SysStopAllSound(); }},
        // The pause's fade is over before the stops' are: the mix is silent
        // with the stopped sounds still part way through their fades.
        {"all stopped half way through the pause's fade, resumed before the stops' fades are over", 100, 150,
         [](SoundHandle, SoundHandle) { SysStopAllSound(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SoundHandle hum = SysLoadSample(sineWav.c_str(), 1, kSampleLoops);
        Idle();
        const SoundHandle voice = SysGetSampleChannel(hum);
        ASSERT_TRUE(SysPlayChannel(voice, true));
        const SoundHandle song = SysCreateStream(sineWav.c_str());
        ASSERT_TRUE(SysPlayChannel(song, true));
        std::vector<float> heard;
        Mix(heard, 2000);
        SysUpdateSound();
        ASSERT_GT(Loudest(heard, 1000), 0.0f);

        SysPauseAudio();
        Mix(heard, c.mixedBeforeStop);
        c.stop(voice, song);
        Mix(heard, c.mixedAfterStop);
        SysUpdateSound();
        ASSERT_EQ(Loudest(heard, heard.size() / 2 - 20), 0.0f) << "the pause's fade is over before the resume";
        SysResumeAudio();
        heard.clear();
        Mix(heard, 2000);
        SysUpdateSound();
        EXPECT_EQ(Loudest(heard, 0), 0.0f) << "nothing of what was stopped comes back";
        EXPECT_FALSE(SysChannelPlaying(voice));
        SysFreeStream(song);
        SysFreeSample(hum);
        SysUpdateSound();
    }
}

TEST_F(InMemoryMixer, ASongIsDescribedAtTheRateItsTrackPlaysIt)
{
    // A module is made at whatever rate it is asked for, an MP3 at its own:
    // asked to play at the mixer's rate, each must play its own frames one
    // for one, neither slower nor faster.
    for (const char* song : {"music/boss.mus", "music/boss.mp3"}) {
        SCOPED_TRACE(song);
        const SoundHandle stream = SysCreateStream((fs::path(VALKOREN_TEST_DATA_DIR) / song).string().c_str());
        ASSERT_NE(stream, 0u);
        SysSetChannelAttribute(stream, ATTR_FREQUENCY, static_cast<float>(SysAudioRate()));
        EXPECT_FLOAT_EQ(SysInspectChannel(stream).frequencyRatio, 1.0f);
        ASSERT_TRUE(SysPlayChannel(stream, true));
        std::vector<float> heard;
        for (int block = 0; block < 8 && SysGetChannelPosition(stream) == 0; ++block) {
            Mix(heard, 1024);
            SysUpdateSound();
        }
        const int64_t from = SysGetChannelPosition(stream);
        ASSERT_GT(from, 0) << "the song never started";
        Mix(heard, 4410);
        EXPECT_EQ(SysGetChannelPosition(stream) - from, 4410);
        SysFreeStream(stream);
    }
}

TEST_F(InMemoryMixer, AStreamReadsItsFileAsItPlaysAndLetsGoOfIt)
{
    // The effects, loaded before any song, make their layouts known.
    ASSERT_NE(SysLoadSample(sineWav.c_str(), 1, 0), 0u);
    Idle();
    fixture::WriteFile(dir / "text.mp3", "this is not a song");
    const int before = OpenFileCount();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(SysCreateStream((dir / "text.mp3").string().c_str()), 0u);
        EXPECT_EQ(SysGetSoundError(), SNDERR_LOAD);
    }
    EXPECT_EQ(OpenFileCount(), before) << "a refused song leaves no file open";

    const SoundHandle stream = SysCreateStream(sineWav.c_str());
    ASSERT_NE(stream, 0u);
    SysSetChannelAttribute(stream, ATTR_FREQUENCY, 22050.0f);
    EXPECT_FLOAT_EQ(SysInspectChannel(stream).frequencyRatio, 0.5f) << "ratios of the song's own rate";
    EXPECT_FALSE(SysSetChannelPosition(stream, 44100));
    ASSERT_TRUE(SysPlayChannel(stream, true));
    EXPECT_GE(SysGetChannelPosition(stream), 44100) << "the song is read from where it was set";
    EXPECT_TRUE(SysChannelPlaying(stream));
    std::vector<float> heard;
    Mix(heard, 1000);
    const float ownStep = LargestStep(heard, 441);  // past its start, halfway into the song
    ASSERT_TRUE(MixUntilLouderThan(heard, ownStep, 4.0f)) << "a free where a cut would be heard";
    const size_t freedAt = heard.size() / 2;
    SysFreeStream(stream);
    EXPECT_EQ(SysGetChannelLength(stream), -1.0) << "the handle is gone at once";
    Mix(heard, 882);
    SysUpdateSound();
    EXPECT_LE(LargestStep(heard, freedAt), ownStep) << "a song still heard fades out";
    EXPECT_EQ(Loudest(heard, freedAt + 441), 0.0f);
    EXPECT_EQ(OpenFileCount(), before) << "a freed song closes its file once it has faded out";

    const SoundHandle unheard = SysCreateStream(sineWav.c_str());
    SysSetChannelAttribute(unheard, ATTR_VOLUME, 0.0f);
    ASSERT_TRUE(SysPlayChannel(unheard, true));
    Mix(heard, 441);
    SysFreeStream(unheard);
    EXPECT_EQ(OpenFileCount(), before) << "a song not heard closes its file at once";
}

TEST_F(InMemoryMixer, AStoppedLoopFadesOutWithoutAStepAndItsVoiceIsFreeAtOnce)
{
    for (float hz : {44100.0f, 22050.0f, 10000.0f}) {
        SCOPED_TRACE(hz);
        const SoundHandle sample = SysLoadSample(sineWav.c_str(), 1, kSampleLoops);
        Idle();
        // A loud hum, at its full gain from the start.
        const SoundHandle hum = SysGetSampleChannel(sample);
        SysSetChannelAttribute(hum, ATTR_FREQUENCY, hz);
        ASSERT_TRUE(SysPlayChannel(hum, true));
        std::vector<float> heard;
        Mix(heard, 2000);
        const float ownStep = LargestStep(heard, 1);
        ASSERT_TRUE(MixUntilLouderThan(heard, ownStep, 4.0f)) << "a stop where a cut would be heard";
        const size_t stoppedAt = heard.size() / 2;

        SysStopChannel(hum);
        EXPECT_FALSE(SysChannelPlaying(hum)) << "stopped for its caller at once";
        EXPECT_FALSE(SysInspectChannel(hum).playing);
        EXPECT_EQ(SysSampleVoicesPlaying(sample), 0);
        Mix(heard, 4410);
        SysUpdateSound();
        const float stepAtStop = LargestStep(heard, stoppedAt);
        EXPECT_LE(stepAtStop, ownStep) << "largest step at the stop and the sound's own, dBFS: "
                                       << 20.0f * std::log10(stepAtStop) << ", " << 20.0f * std::log10(ownStep);
        EXPECT_EQ(Loudest(heard, stoppedAt + 441), 0.0f) << "silent within its fade";

        // Played again right after a stop, the voice starts at once, while
        // what the stop left fades out beside it.
        heard.clear();
        Mix(heard, 1000);
        SysStopChannel(hum);
        ASSERT_TRUE(SysPlayChannel(hum, true));
        EXPECT_TRUE(SysChannelPlaying(hum));
        const int64_t before = SysGetChannelPosition(hum);
        Mix(heard, 64);
        EXPECT_GT(SysGetChannelPosition(hum), before) << "played from the next frame mixed";
        SysFreeSample(sample);
    }
}

TEST_F(InMemoryMixer, StoppingEverythingFadesItAllOutAndPausesOnlyOnceTheFadesAreMixed)
{
    for (bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "resumed at once, as the game does" : "left paused");
        const SoundHandle hum = SysLoadSample(sineWav.c_str(), 1, kSampleLoops);
        const SoundHandle shot = SysLoadSample(sineWav.c_str(), 2, 0);
        Idle();
        const SoundHandle humVoice = PlaySteady(SysGetSampleChannel(hum), 22050.0f, 0.5f);
        const SoundHandle shotVoice = PlaySteady(SysGetSampleChannel(shot), 44100.0f, 0.5f);
        const SoundHandle song = PlaySteady(SysCreateStream(sineWav.c_str()), 30000.0f, 0.5f);
        std::vector<float> heard;
        Mix(heard, 3000);
        const float ownStep = LargestStep(heard, 1);
        ASSERT_TRUE(MixUntilLouderThan(heard, ownStep, 4.0f)) << "a stop where a cut would be heard";
        const size_t stoppedAt = heard.size() / 2;

        SysStopAllSound();
        for (SoundHandle h : {humVoice, shotVoice, song}) {
            EXPECT_FALSE(SysChannelPlaying(h)) << "stopped for its caller at once";
        }
        EXPECT_FALSE(SysAudioPaused()) << "not before the fades are mixed";
        if (resumed) {
            SysResumeAudio();
        }
        Mix(heard, 110);
        SysUpdateSound();
        EXPECT_FALSE(SysAudioPaused()) << "half way through the fades";
        Mix(heard, 441);
        SysUpdateSound();
        EXPECT_EQ(SysAudioPaused(), !resumed);
        Mix(heard, 441);
        const float stepAtStop = LargestStep(heard, stoppedAt);
        EXPECT_LE(stepAtStop, ownStep) << "largest step at the stop and the mix's own, dBFS: "
                                       << 20.0f * std::log10(stepAtStop) << ", " << 20.0f * std::log10(ownStep);
        EXPECT_EQ(Loudest(heard, stoppedAt + 441), 0.0f) << "everything silent within its fade";

        // What a caller starts after the stop starts at once.
        SysResumeAudio();
        const SoundHandle again = Play(shot, 44100.0f);
        heard.clear();
        Mix(heard, 441);
        EXPECT_TRUE(SysChannelPlaying(again));
        EXPECT_GT(std::fabs(heard[2 * 440]), 0.0f);
        SysFreeStream(song);
        SysFreeSample(hum);
        SysFreeSample(shot);
        Mix(heard, 441);
        SysUpdateSound();
    }
}

// Mixes `frames` frames in the blocks a device asks for, the game's update
// after each, as its frames would run.
void MixLikeADevice(std::vector<float>& heard, int frames)
{
    for (int left = frames; left > 0; left -= 1024) {
        InMemoryMixer::Mix(heard, std::min(left, 1024));
        SysUpdateSound();
    }
}

TEST_F(InMemoryMixer, NothingOfAStoppedSoundIsHeardOnceItsFadeIsOver)
{
    // Sounds the mixer plays slower than its own rate: such a track's
    // resampler may hold a frame it has made ready past the block, which the
    // next block takes whether the track plays or not.
    const std::string stereoWav = (dir / "stereo.wav").string();
    const std::string song22 = (dir / "song22.wav").string();
    fixture::WriteFile(stereoWav, fixture::WavBytes(88200, 44100, 2));
    fixture::WriteFile(song22, fixture::WavBytes(44100, 22050, 2));
    const struct {
        const char* name;
        const std::string* file;
        bool song;
        float hz;  // 0 plays it at its own rate
    } sounds[] = {
        {"a stereo effect at 24,000 Hz", &stereoWav, false, 24000.0f},
        {"a mono effect at 32,000 Hz", &sineWav, false, 32000.0f},
        {"a song of 22,050 Hz", &song22, true, 0.0f},
    };
    const struct {
        const char* name;
        bool all;
    } stops[] = {{"every sound stopped and the audio resumed, as a new game does", true}, {"the sound stopped", false}};
    for (const auto& sound : sounds) {
        for (const auto& stop : stops) {
            // Where in the play the stop comes, in frames mixed before it:
            // whether a frame is held ready depends on where the resampler
            // stands between two of the sound's frames.
            for (int lead : {3146, 3220, 3257, 3405, 3627}) {
                SCOPED_TRACE(testing::Message() << sound.name << ", " << stop.name << ", after " << lead << " frames");
                const SoundHandle sample = sound.song ? 0 : SysLoadSample(sound.file->c_str(), 1, 0);
                const SoundHandle played =
                    sound.song ? SysCreateStream(sound.file->c_str()) : SysGetSampleChannel(sample);
                ASSERT_NE(played, 0u);
                std::vector<float> heard;
                MixLikeADevice(heard, 2048);  // the new layout's tracks made ready
                PlaySteady(played, sound.hz, 0.8f);
                heard.clear();
                MixLikeADevice(heard, lead);
                ASSERT_TRUE(SysChannelPlaying(played));
                ASSERT_GT(Loudest(heard, heard.size() / 2 - 64), 0.01f) << "heard up to the stop";
                if (stop.all) {
                    SysStopAllSound();
                    SysResumeAudio();
                } else {
                    SysStopChannel(played);
                }
                heard.clear();
                Mix(heard, 1024);
                ASSERT_EQ(Loudest(heard, 441), 0.0f) << "the fade is over within the block";
                SysUpdateSound();  // before the next block, as the game's frame often comes
                heard.clear();
                Mix(heard, 1024);
                SysUpdateSound();
                const float left = Loudest(heard, 0);
                EXPECT_EQ(left, 0.0f) << "heard after the fade, dBFS: " << 20.0f * std::log10(left);
                if (sound.song) {
                    SysFreeStream(played);
                } else {
                    SysFreeSample(sample);
                }
                MixLikeADevice(heard, 1024);
            }
        }
    }
}

TEST_F(InMemoryMixer, ASoundPlayedAgainWhileHeardFadesOutBesideItsNewStart)
{
    constexpr int kAfter = 1323;
    const struct {
        const char* name;
        bool song;
        bool stoppedFirst;
    } cases[] = {
        {"a song stopped and played again at once", true, true},
        {"a song played again while it plays", true, false},
        {"a voice stopped and played again at once", false, true},
        {"a voice played again while it plays", false, false},
    };
    // The effects, loaded before any song, make its layout known.
    ASSERT_NE(SysLoadSample(sineWav.c_str(), 1, 0), 0u);
    Idle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SoundHandle sample = c.song ? 0 : SysLoadSample(sineWav.c_str(), 1, 0);
        const auto start = [&] {
            const SoundHandle sound = c.song ? SysCreateStream(sineWav.c_str()) : SysGetSampleChannel(sample);
            EXPECT_TRUE(SysPlayChannel(sound, true));
            return sound;
        };
        // The sound from its start, alone.
        std::vector<float> alone;
        const SoundHandle first = start();
        Mix(alone, kAfter);
        SysStopChannel(first);
        if (c.song) {
            SysFreeStream(first);
        }
        std::vector<float> rest;
        Mix(rest, 441);
        SysUpdateSound();

        const SoundHandle sound = start();
        std::vector<float> heard;
        Mix(heard, 2000);
        const float ownStep = LargestStep(heard, 1);
        ASSERT_TRUE(MixUntilLouderThan(heard, ownStep, 4.0f)) << "a new start where a cut would be heard";
        const size_t playedAgainAt = heard.size() / 2;
        if (c.stoppedFirst) {
            SysStopChannel(sound);
            EXPECT_FALSE(SysChannelPlaying(sound));
        }
        ASSERT_TRUE(SysPlayChannel(sound, true));
        EXPECT_TRUE(SysChannelPlaying(sound));
        Mix(heard, kAfter);
        EXPECT_EQ(SysGetChannelPosition(sound), kAfter) << "from the start, and from the next frame mixed";
        // What is left of the old play: the output less the new one.
        for (size_t i = playedAgainAt * 2; i < heard.size(); ++i) {
            heard[i] -= alone[i - playedAgainAt * 2];
        }
        const float step = LargestStep(heard, playedAgainAt);
        EXPECT_LE(step, ownStep) << "largest step at the new start and the sound's own, dBFS: "
                                 << 20.0f * std::log10(step) << ", " << 20.0f * std::log10(ownStep);
        EXPECT_LT(Loudest(heard, playedAgainAt + 441), 1e-6f) << "the old play is gone within its fade";
        if (c.song) {
            SysFreeStream(sound);
        } else {
            SysFreeSample(sample);
        }
        Mix(rest, 441);
        SysUpdateSound();
    }
}

TEST_F(InMemoryMixer, ASongPlayedAgainSoundsAsAFreshPlay)
{
    const std::string song22 = (dir / "song22.wav").string();
    const std::string song44 = (dir / "song44.wav").string();
    const std::string song48 = (dir / "song48.wav").string();
    const std::string module = (fs::path(VALKOREN_TEST_DATA_DIR) / "music/boss.mus").string();
    const std::string mp3 = (fs::path(VALKOREN_TEST_DATA_DIR) / "music/boss.mp3").string();
    fixture::WriteFile(song22, fixture::WavBytes(2 * 22050, 22050, 2));
    fixture::WriteFile(song44, fixture::WavBytes(2 * 44100, 44100, 2));
    fixture::WriteFile(song48, fixture::WavBytes(2 * 48000, 48000, 2));
    const struct {
        const char* name;
        const std::string* file;
    } songs[] = {
        {"a song of 22,050 Hz", &song22},
        {"a song of 48,000 Hz", &song48},
        {"a song at the mixer's rate", &song44},
        {"a module", &module},
        {"an MP3", &mp3},
    };
    enum class Again { AfterAStopOfAllSound, AfterItsStopsFade, WhileItPlays };
    const struct {
        const char* name;
        Again again;
    } ways[] = {
        {"after a stop of all sound and a resume", Again::AfterAStopOfAllSound},
        {"after its stop's fade is over", Again::AfterItsStopsFade},
        {"restarted while it plays, silent, so that only the new play is heard", Again::WhileItPlays},
    };
    // A play at its own rate, its gain set once it has started, so that a
    // restart of a silent play is no fade.
    const auto play = [](SoundHandle song) {
        SysSetChannelAttribute(song, ATTR_FREQUENCY, 0.0f);
        EXPECT_TRUE(SysPlayChannel(song, true));
        SysSetChannelAttribute(song, ATTR_VOLUME, 0.8f);
        std::vector<float> heard;
        MixLikeADevice(heard, 3 * 1024);
        return heard;
    };
    for (const auto& song : songs) {
        for (const auto& way : ways) {
            SCOPED_TRACE(testing::Message() << song.name << ", " << way.name);
            // The layout's tracks made ready, as the game's effects make them.
            std::vector<float> idle;
            const SoundHandle first = SysCreateStream(song.file->c_str());
            ASSERT_NE(first, 0u);
            MixLikeADevice(idle, 2048);
            const std::vector<float> fresh = play(first);
            SysFreeStream(first);
            MixLikeADevice(idle, 1024);

            const SoundHandle stream = SysCreateStream(song.file->c_str());
            play(stream);
            std::vector<float> before;
            MixLikeADevice(before, 4000);
            if (way.again == Again::AfterAStopOfAllSound) {
                SysStopAllSound();
                SysResumeAudio();
            } else if (way.again == Again::AfterItsStopsFade) {
                SysStopChannel(stream);
            } else {
                SysSetChannelAttribute(stream, ATTR_VOLUME, 0.0f);
            }
            MixLikeADevice(before, 1024);
            ASSERT_EQ(Loudest(before, before.size() / 2 - 441), 0.0f) << "the first play is no longer heard";
            ASSERT_EQ(SysChannelPlaying(stream), way.again == Again::WhileItPlays);
            const std::vector<float> again = play(stream);
            SysFreeStream(stream);
            MixLikeADevice(idle, 1024);

            ASSERT_EQ(again.size(), fresh.size());
            ASSERT_GT(Loudest(fresh, 64), 0.001f) << "the play is heard";
            float apartAtStart = 0.0f;
            float apart = 0.0f;
            for (size_t i = 0; i < fresh.size(); ++i) {
                const float d = std::fabs(again[i] - fresh[i]);
                apart = std::max(apart, d);
                apartAtStart = i < 128 ? std::max(apartAtStart, d) : apartAtStart;
            }
            EXPECT_EQ(apart, 0.0f) << "largest difference from a fresh play, dBFS: " << 20.0f * std::log10(apart)
                                   << ", in its first 64 frames " << 20.0f * std::log10(apartAtStart);
        }
    }
}

TEST_F(InMemoryMixer, TakesFasterThanTheFadesEndLeaveOnlyTheVoicesSounding)
{
    for (float hz : {44100.0f, 10000.0f}) {
        SCOPED_TRACE(hz);
        const SoundHandle sample = SysLoadSample(sineWav.c_str(), 2, 0);
        std::vector<float> heard;
        // A take every 0.7 ms, heard at once: more fades at a time than spares.
        for (int i = 0; i < 40; ++i) {
            const SoundHandle ch = SysGetSampleChannel(sample);
            SysSetChannelAttribute(ch, ATTR_FREQUENCY, hz);
            SysSetChannelAttribute(ch, ATTR_VOLUME, 0.5f);
            ASSERT_TRUE(SysPlayChannel(ch, true));
            Mix(heard, 32);
        }
        EXPECT_EQ(SysSampleVoicesPlaying(sample), 2);
        SysStopChannel(SysSampleVoiceChannel(sample, 0));
        SysStopChannel(SysSampleVoiceChannel(sample, 1));
        EXPECT_EQ(SysSampleVoicesPlaying(sample), 0);
        // The last take's fade has 5 ms to run; after that, nothing.
        std::vector<float> after;
        Mix(after, 220);
        after.clear();
        Mix(after, 441);
        float loudest = 0.0f;
        for (float v : after) {
            loudest = std::max(loudest, std::fabs(v));
        }
        EXPECT_EQ(loudest, 0.0f) << "every taken sound ended within its fade";
        SysFreeSample(sample);
    }
}

// What a device's thread mixes while a track is being stopped.
std::vector<float> s_withinStop;

void MixWithinTheStop()
{
    const size_t at = s_withinStop.size();
    s_withinStop.resize(at + 2 * 256);
    ASSERT_TRUE(SysMixAudioInto(s_withinStop.data() + at, 256));
}

TEST_F(InMemoryMixer, ABlockMixedWhileAFadeIsCutTakesNothingOfItsSound)
{
    // Resampled, so that the cut track's resampler holds frames it has made
    // ready past the last block, at a pitch below, near and above its rate.
    for (float hz : {10000.0f, 32000.0f, 60000.0f}) {
        SCOPED_TRACE(hz);
        const SoundHandle sample = SysLoadSample(sineWav.c_str(), 1, 0);
        Idle();
        // The sound whose fade is cut on the right alone, every later one on
        // the left alone: the right of the mix is the cut sound's.
        std::vector<float> heard;
        for (int take = 0; take <= kFadingTracks; ++take) {
            const SoundHandle voice = SysGetSampleChannel(sample);
            SysSetChannelAttribute(voice, ATTR_PAN, take == 0 ? 1.0f : -1.0f);
            PlaySteady(voice, hz, 0.8f);
            Mix(heard, take == 0 ? 1024 : 32);
        }
        ASSERT_GT(LoudestOnTheRight(heard, heard.size() / 2 - 32), 0.01f) << "the first sound's fade is heard";
        // Every spare still fading: this take cuts the fade nearest its end,
        // the first sound's.
        s_withinStop.clear();
        SysSetMixWithinEachStop(MixWithinTheStop);
        SysGetSampleChannel(sample);
        SysSetMixWithinEachStop(nullptr);
        ASSERT_FALSE(s_withinStop.empty()) << "a track was stopped";
        const float right = LoudestOnTheRight(s_withinStop, 0);
        EXPECT_EQ(right, 0.0f) << "the cut sound within its stop, dBFS: " << 20.0f * std::log10(right);
        SysFreeSample(sample);
        Idle();
    }
}

// ---- The close, heard through the mixer that mixes into memory: what the
// close has mixed while it waited, as a device's thread would have.
std::vector<float> s_closeHeard;
int s_closeLooks = 0;
// A mixer that has stopped mixing, until so many looks that a close which
// never gives up would still come back, to fail rather than hang.
bool s_closeStalled = false;
constexpr int kStallRescueLooks = 100000;

void MixWhileClosing()
{
    ++s_closeLooks;
    if (s_closeStalled && s_closeLooks < kStallRescueLooks) {
        return;
    }
    const size_t at = s_closeHeard.size();
    s_closeHeard.resize(at + 128);
    ASSERT_TRUE(SysMixAudioInto(s_closeHeard.data() + at, 64));
}

// Closes the in-memory mixer, which mixes by MixWhileClosing while it waits.
void CloseMixingInMemory(bool stalled)
{
    s_closeHeard.clear();
    s_closeLooks = 0;
    s_closeStalled = stalled;
    SysSetMixWhileClosing(MixWhileClosing);
    SysCloseAudio();
}

TEST_F(InMemoryMixer, ACloseFadesTheWholeMixOutAndEndsInSilence)
{
    const struct {
        const char* name;
        void (*before)(std::vector<float>& heard);  // what the game does right before its close
    } cases[] = {
        {"while everything plays", [](std::vector<float>&) {}},
        {"after a stop of all sound and a resume, as the exit does",
         [](std::vector<float>&) {
             SysStopAllSound();
             SysResumeAudio();
         }},
        {"half way through a pause's fade",
         [](std::vector<float>& heard) {
             SysPauseAudio();
             Mix(heard, 100);
         }},
        {"half way through the fades of a stop of all sound", [](std::vector<float>& heard) {
             SysStopAllSound();
             Mix(heard, 100);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!SysAudioOpen()) {
            ASSERT_TRUE(SysOpenAudioInMemory());
        }
        const SoundHandle hum = SysLoadSample(sineWav.c_str(), 1, kSampleLoops);
        const SoundHandle shot = SysLoadSample(sineWav.c_str(), 2, 0);
        Idle();
        PlaySteady(SysGetSampleChannel(hum), 22050.0f, 0.5f);
        PlaySteady(SysGetSampleChannel(shot), 44100.0f, 0.5f);
        PlaySteady(SysCreateStream(sineWav.c_str()), 30000.0f, 0.5f);
        s_closeHeard.clear();
        Mix(s_closeHeard, 3000);
        SysUpdateSound();
        const float ownStep = LargestStep(s_closeHeard, 1);
        ASSERT_TRUE(MixUntilLouderThan(s_closeHeard, ownStep, 4.0f)) << "a close where a cut would be heard";
        const size_t closedAt = s_closeHeard.size() / 2;
        c.before(s_closeHeard);
        const size_t mixedBefore = s_closeHeard.size();
        s_closeLooks = 0;
        s_closeStalled = false;
        SysSetMixWhileClosing(MixWhileClosing);
        SysCloseAudio();
        EXPECT_FALSE(SysAudioOpen());
        ASSERT_GT(s_closeHeard.size(), mixedBefore) << "the close mixed nothing before it closed";
        const float step = LargestStep(s_closeHeard, closedAt);
        EXPECT_LE(step, ownStep) << "largest step at the close and the mix's own, dBFS: " << 20.0f * std::log10(step)
                                 << ", " << 20.0f * std::log10(ownStep);
        EXPECT_EQ(Loudest(s_closeHeard, s_closeHeard.size() / 2 - 64), 0.0f) << "the last 64 frames are silent";
        EXPECT_LE(s_closeLooks, 10) << "the close waits no longer than its fade and a block after it";
    }
}

TEST_F(InMemoryMixer, ACloseDoesNotWaitForAMixerThatNoLongerMixes)
{
    const SoundHandle hum = SysLoadSample(sineWav.c_str(), 1, kSampleLoops);
    Idle();
    PlaySteady(SysGetSampleChannel(hum), 22050.0f, 0.5f);
    std::vector<float> heard;
    Mix(heard, 2000);
    ASSERT_GT(Loudest(heard, 1000), 0.0f);

    // Stalled: every look finds the fade not mixed yet.
    CloseMixingInMemory(true);
    EXPECT_FALSE(SysAudioOpen());
    EXPECT_LT(s_closeLooks, kStallRescueLooks) << "the close waited until the mixer came back";
    EXPECT_TRUE(s_closeHeard.empty());

    // Paused: silent already, it is waited for only as long as it takes to
    // mix the silence after the fade.
    ASSERT_TRUE(SysOpenAudioInMemory());
    const SoundHandle again = SysLoadSample(sineWav.c_str(), 1, kSampleLoops);
    Idle();
    PlaySteady(SysGetSampleChannel(again), 22050.0f, 0.5f);
    heard.clear();
    Mix(heard, 2000);
    SysPauseAudio();
    Mix(heard, 441);
    heard.clear();
    Mix(heard, 64);
    ASSERT_EQ(Loudest(heard, 0), 0.0f) << "the pause has taken hold";
    CloseMixingInMemory(false);
    EXPECT_FALSE(SysAudioOpen());
    EXPECT_EQ(s_closeLooks, 1) << "the close waits for one block of silence";
    EXPECT_EQ(Loudest(s_closeHeard, 0), 0.0f) << "nothing is heard again at the close";
}

TEST(AudioInMemory, OnlyTheInMemoryMixerMixesIntoMemory)
{
    float block[64] = {};
    EXPECT_FALSE(SysMixAudioInto(block, 32)) << "closed";
    ASSERT_TRUE(SysOpenAudio());
    EXPECT_FALSE(SysMixAudioInto(block, 32)) << "the device mixes for itself";
    SysCloseAudio();
    ASSERT_TRUE(SysOpenAudioInMemory());
    EXPECT_TRUE(SysMixAudioInto(block, 32));
    EXPECT_FALSE(SysMixAudioInto(block, 0));
    EXPECT_EQ(block[0], 0.0f) << "nothing playing is silence";
    SysCloseAudio();
}

TEST(AudioClosed, EveryOperationIsHarmlessWithoutTheDevice)
{
    EXPECT_FALSE(SysAudioOpen());
    EXPECT_EQ(SysLoadSample("/nowhere.wav", 3, 0), 0u);
    EXPECT_EQ(SysCreateStream("/nowhere.mp3"), 0u);
    EXPECT_EQ(SysGetSampleChannel(0x40100000u), 0u);
    EXPECT_FALSE(SysPlayChannel(0x80100000u, true));
    SysStopAllSound();
    SysPauseAudio();
    SysResumeAudio();
    SysUpdateSound();
    SysCloseAudio();
    EXPECT_FALSE(SysAudioPaused());
}

}  // namespace
