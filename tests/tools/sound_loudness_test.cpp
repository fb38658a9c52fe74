// Loudness as heard and the checks of the mix: the measure against tones of
// known level, as heard at another playback rate, and the order of the parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sound/loudness.h"
#include "soundbuilder_fixture.h"

using namespace soundbuilder;
using namespace soundtest;

namespace {

Pcm Joined(const Pcm& a, const Pcm& b)
{
    Pcm out = a;
    out.samples.insert(out.samples.end(), b.samples.begin(), b.samples.end());
    return out;
}

Pcm Silence(double seconds, int channels = 1)
{
    Pcm p;
    p.channels = channels;
    p.samples.assign(size_t(seconds * 44100) * size_t(channels), 0);
    return p;
}

TEST(SoundLoudness, TonesOfKnownLevel)
{
    // A 1 kHz tone of amplitude 0.1 on both channels is -20 LUFS; a mono
    // sound plays on both, so it is heard as loud as its stereo copy.
    EXPECT_NEAR(IntegratedLufs(Tone(1000, 2.0, 0.1, 44100, 2), 44100), -20.0, 0.15);
    EXPECT_NEAR(IntegratedLufs(Tone(1000, 2.0, 0.1), 44100), -20.0, 0.15);
    // Shorter than one 400 ms block: measured over its own length.
    EXPECT_NEAR(IntegratedLufs(Tone(1000, 0.1, 0.1, 44100, 1, 0.001), 44100), -20.0, 0.3);
    // Silence around a sound is gated out, not averaged in (which would
    // give -26); only the blocks that straddle its edges count a little.
    EXPECT_NEAR(IntegratedLufs(Joined(Joined(Silence(3), Tone(1000, 2.0, 0.1)), Silence(3)), 44100), -20.0, 1.0);
    EXPECT_LT(IntegratedLufs(Silence(1), 44100), -150);
}

TEST(SoundLoudness, IsWeighedAtTheRateTheGamePlaysTheSampleAt)
{
    // 4 kHz in the file is heard as 1 kHz when the game plays it at 11,025 Hz:
    // the ear's weighting is that of 1 kHz, not of the brighter 4 kHz.
    const Pcm bright = Tone(4000, 2.0, 0.1);
    EXPECT_NEAR(IntegratedLufs(bright, 11025), -20.0, 0.2);
    EXPECT_GT(IntegratedLufs(bright, 44100), -18.0);
    // And a rumble heard at 20 Hz counts for little.
    EXPECT_LT(IntegratedLufs(Tone(80, 2.0, 0.1), 11025), -30.0);
}

// Pops over a tune are heard by their loudest 50 ms, not by the whole: a
// crack of 40 ms in a second of silence stands as loud as a steady tone of
// its level, and it must be bright to stand out over the music.
TEST(SoundLoudness, PopsAreWeighedByTheirLoudest50MsAndTheirBrightness)
{
    const Pcm crack = Joined(Tone(3000, 0.04, 0.1, 44100, 1, 0.002), Silence(1.0));
    const double steady = IntegratedLufs(Tone(3000, 1.0, 0.1), 44100);
    EXPECT_NEAR(LoudestLufs(crack, 44100, 0.05), steady - 10 * std::log10(50.0 / 40.0), 0.5);
    EXPECT_LT(IntegratedLufs(crack, 44100), steady - 8.0);
    struct Case {
        const char* what;
        Pcm pops;
        double playHz, gainDb;
        const char* check;  // nullptr: passes
    };
    const Case cases[] = {
        {"bright and over the music", crack, 44100, 0.0, nullptr},
        {"too quiet at its volume", crack, 44100, -20.0, "pops: the loudest"},
        {"slowed to 680 Hz, dull", crack, 10000, 0.0, "pops: 100 %"},
    };
    for (const Case& c : cases) {
        const Failures f = CheckPopsOverMusic(c.pops, c.playHz, c.gainDb, steady - 6.0, 3.0);
        if (c.check)
            EXPECT_TRUE(std::any_of(f.begin(), f.end(), [&](const std::string& s) { return s.rfind(c.check, 0) == 0; }))
                << c.what << ": " << ::testing::PrintToString(f);
        else
            EXPECT_TRUE(f.empty()) << c.what << ": " << ::testing::PrintToString(f);
    }
}

TEST(SoundLoudness, RangeOfSoftAndLoudSections)
{
    const Pcm steady = Tone(440, 30.0, 0.1, 44100, 2);
    EXPECT_LT(LoudnessRangeLu(steady, 44100), 0.5);
    // Half the piece 6 dB under the other half.
    const Pcm sections = Joined(Tone(440, 20.0, 0.1, 44100, 2), Tone(440, 20.0, 0.05, 44100, 2));
    EXPECT_NEAR(LoudnessRangeLu(sections, 44100), 6.0, 0.5);
    EXPECT_NEAR(MaxShortTermLufs(sections, 44100), IntegratedLufs(Tone(440, 3.0, 0.1, 44100, 2), 44100), 0.2);
}

TEST(SoundLoudness, GainOfTheGamesVolumeTables)
{
    EXPECT_NEAR(HeardGainDb(255, 255), 0.0, 1e-9);
    EXPECT_NEAR(HeardGainDb(204, 255), 20 * std::log10(204.0 / 255), 1e-6);
    // The table holds whole steps: 128 at 80 % is step 102.
    EXPECT_NEAR(HeardGainDb(204, 128), 20 * std::log10(102.0 / 255), 1e-6);
    EXPECT_LT(HeardGainDb(0, 255), -150);
}

TEST(SoundLoudness, EachSoundAgainstItsPartsTarget)
{
    const LoudnessTarget& t = TargetOf(MixPart::Explosion);
    const Pcm tone = Tone(1000, 1.0, 0.1);  // -20 LUFS
    const double atTarget = t.lufs + 20.0;  // the gain that brings it there
    EXPECT_TRUE(CheckHeardLoudness(tone, 44100, atTarget, MixPart::Explosion).empty());
    const Failures loud = CheckHeardLoudness(tone, 44100, atTarget + t.tolerance + 0.5, MixPart::Explosion);
    ASSERT_EQ(loud.size(), 1u);
    EXPECT_EQ(loud[0].rfind("loudness", 0), 0u) << loud[0];
    EXPECT_FALSE(CheckHeardLoudness(tone, 44100, atTarget - t.tolerance - 0.5, MixPart::Explosion).empty());
    EXPECT_FALSE(CheckHeardLevel(TargetOf(MixPart::Voice).lufs + 5, MixPart::Voice).empty());
}

TEST(SoundLoudness, TheGunsAndTheVoicesSitOverTheMusic)
{
    struct Case {
        const char* what;
        double weaponOver, voiceOver;  // dB over the music
        bool passes;
    };
    const Case cases[] = {
        {"in their places", 4.5, 8.0, true},
        {"guns buried", 2.0, 8.0, false},
        {"guns too loud", 7.0, 8.0, false},
        {"voices buried", 4.5, 5.0, false},
        {"voices too loud", 4.5, 11.0, false},
    };
    for (const Case& c : cases) {
        HeardLevels l;
        l.music = {-26.5, -26.0, -25.5};  // weighed by its median
        l.weapons = {-26.0 + c.weaponOver, -26.0 + 4.5};
        l.voices = {-26.0 + c.voiceOver - 1, -26.0 + c.voiceOver, -26.0 + c.voiceOver + 1};
        const Failures f = CheckMixOrder(l);
        EXPECT_EQ(f.empty(), c.passes) << c.what << (f.empty() ? "" : ": " + f[0]);
    }
    EXPECT_FALSE(CheckMixOrder(HeardLevels{}).empty()) << "nothing to weigh against";
}

TEST(SoundLoudness, ABusySceneIsSummedAsTheMixerPlaysIt)
{
    const Pcm half = Tone(200, 0.5, 0.6);
    // Two tones over half scale, in phase, clip together, not one after the other.
    EXPECT_FALSE(CheckBusyScene({{&half, 0.0, 0.0, 44100}, {&half, 0.0, 0.0, 44100}}, 1.0).empty());
    EXPECT_TRUE(CheckBusyScene({{&half, 0.0, 0.0, 44100}, {&half, 0.0, 0.6, 44100}}, 1.2).empty());
    // Played at half its rate the first lasts a second and meets the second.
    EXPECT_FALSE(CheckBusyScene({{&half, 0.0, 0.0, 22050}, {&half, 0.0, 0.6, 44100}}, 1.2).empty());
    // Each at its gain: 6 dB down, the pair fits.
    double peak = 0;
    EXPECT_TRUE(CheckBusyScene({{&half, -6.0, 0.0, 44100}, {&half, -6.0, 0.0, 44100}}, 1.0, &peak).empty());
    EXPECT_NEAR(peak, 20 * std::log10(0.6), 0.2);
    // Asked to keep 1 dB clear, a pair that peaks between -1 dBFS and full
    // scale fails.
    EXPECT_TRUE(CheckBusyScene({{&half, -2.0, 0.0, 44100}, {&half, -2.0, 0.0, 44100}}, 1.0, &peak).empty());
    EXPECT_FALSE(CheckBusyScene({{&half, -2.0, 0.0, 44100}, {&half, -2.0, 0.0, 44100}}, 1.0, &peak, -1.0).empty());
    EXPECT_TRUE(CheckBusyScene({{&half, -6.0, 0.0, 44100}, {&half, -6.0, 0.0, 44100}}, 1.0, &peak, -1.0).empty());
}

}  // namespace
