// The effect synthesiser: the recipe table it refuses, and recipes made for
// the rate the game plays them at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "sound/checks.h"
#include "sound/synth.h"
#include "soundbuilder_fixture.h"

using namespace soundbuilder;
using namespace soundtest;

namespace {

TEST(SoundRecipes, RefusesWhatItCannotMake)
{
    const char* const bad[] = {
        "zap shot",                         // no rate
        "zap blast 44100 wave=sine",        // no such family
        "zap shot 2000 wave=sine",          // rate out of range
        "zap shot 30000-20000 wave=sine",   // a range the wrong way round
        "zap shot 44100 wave=organ",        // no such wave
        "zap shot 44100 f=440>",            // half a sweep
        "zap shot 44100 f=4x0",             // a slip of the finger
        "zap shot 44100 f=1>2>3>4",         // one point too many
        "zap shot 44100 duty=0.1>0.2>0.3",  // duty sweeps have no middle
        "zap shot 44100 arp=0,4,7",         // an arpeggio without its step time
        "zap shot 44100 volume=3",          // no such key
        "zap shot 44100 a=0 h=0 d=0",       // no length
        "+ wave=sine",                      // a layer before any sound
    };
    for (const char* line : bad) {
        std::vector<Recipe> out;
        std::string why;
        EXPECT_FALSE(ParseRecipes(line, out, &why)) << line;
        EXPECT_FALSE(why.empty()) << line;
    }
    std::vector<Recipe> out;
    std::string why;
    ASSERT_TRUE(
        ParseRecipes("# a comment\nzap shot 17500 wave=sine f=600>300 a=0.001 h=0.02 d=0.08 # and another\n"
                     "+ wave=noise at=0.01 h=0.01 d=0.02\n",
                     out, &why))
        << why;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].layers.size(), 2u);
}

TEST(SoundRecipes, AreMadeForTheRateTheGamePlaysThemAt)
{
    std::vector<Recipe> out;
    std::string why;
    // A tone that rises to 1,200 Hz and falls back, 0.2 s as heard at 17,500 Hz.
    ASSERT_TRUE(ParseRecipes("zap pickup 17500 wave=sine f=400>1200>400 a=0.005 h=0.19 d=0.005", out, &why)) << why;
    const Pcm pcm = RenderRecipe(out[0]);
    EXPECT_EQ(pcm.rate, 44100);  // stored at the mixer's rate, played slower
    EXPECT_NEAR(double(pcm.Frames()), 0.2 * 17500, 2);
    EXPECT_TRUE(CheckEffect(pcm, Family::Pickup, 17500, 17500).empty());
    // Heard at 17,500 Hz: near 1,200 Hz in the middle, near 400 at the ends
    // (each measure spans a few milliseconds of the sweep).
    const double scale = 17500.0 / 44100.0;
    const size_t n = pcm.Frames();
    EXPECT_GT(MeasurePitch(pcm.samples, 1, 44100, n / 2 - 150, n / 2 + 150) * scale, 1100);
    EXPECT_LT(MeasurePitch(pcm.samples, 1, 44100, 100, 600) * scale, 560);
    EXPECT_LT(MeasurePitch(pcm.samples, 1, 44100, n - 600, n - 100) * scale, 560);
    // Brought to its family's loudness as heard at that rate.
    EXPECT_TRUE(CheckHeardLoudness(pcm, 17500, HeardGainDb(kDefaultEffectVolume, 255), MixPart::Pickup).empty());
}

TEST(SoundRecipes, LoopsCloseOnThemselves)
{
    std::vector<Recipe> out;
    std::string why;
    // Pitches, vibrato and tremolo that fit no whole number of cycles in 0.73 s.
    ASSERT_TRUE(
        ParseRecipes("hum loop 44100 wave=saw f=97.3 h=0.73 lp=800 res=0.4 vib=0.4@3.3 trem=0.3@1.7\n"
                     "+ wave=noise h=0.73 lp=300 gain=-10\n",
                     out, &why))
        << why;
    const Pcm pcm = RenderRecipe(out[0]);
    const Failures f = CheckEffect(pcm, Family::Loop, 44100, 44100);
    EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f[0]);
}

TEST(SoundRecipes, ARoomAddsADyingTailAndWidth)
{
    const std::string layer = " wave=noise a=0.001 h=0.05 d=0.3 lp=3000";
    std::vector<Recipe> r;
    std::string why;
    ASSERT_TRUE(ParseRecipes("dry explosion 44100 stereo" + layer + "\nwet explosion 44100 stereo room=0.3@0.5" + layer,
                             r, &why))
        << why;
    const Pcm dry = RenderRecipe(r[0]), wet = RenderRecipe(r[1]);
    EXPECT_NEAR(double(wet.Frames()) - double(dry.Frames()), 0.5 * 44100, 2);
    EXPECT_TRUE(CheckEffect(wet, Family::Explosion, 44100, 44100).empty());
    // Past the dry sound's end the room still sounds, then dies away.
    auto rms = [&](size_t from, size_t to) {
        Pcm part;
        part.channels = 2;
        part.samples.assign(wet.samples.begin() + long(from * 2), wet.samples.begin() + long(to * 2));
        return RmsDb(part);
    };
    const size_t end = dry.Frames(), tenth = 4410;
    EXPECT_GT(rms(end, end + tenth), -50.0);
    EXPECT_LT(rms(wet.Frames() - tenth, wet.Frames()), rms(end, end + tenth) - 15.0);
    // The two sides of the room differ.
    std::vector<double> left, right;
    for (size_t i = end; i < end + tenth; ++i) {
        left.push_back(wet.samples[2 * i]);
        right.push_back(wet.samples[2 * i + 1]);
    }
    EXPECT_LT(Correlation(left, right), 0.9);
    for (const char* bad : {"x hit 44100 room=2@0.5 wave=sine", "x hit 44100 room=0.3 wave=sine",
                            "x hit 44100 room=0.3@5 wave=sine"}) {
        std::vector<Recipe> out;
        EXPECT_FALSE(ParseRecipes(bad, out, &why)) << bad;
    }
}

TEST(SoundRecipes, AGunPlayedQuieterIsMadeLouderToBeHeardAsLoud)
{
    std::vector<Recipe> r;
    std::string why;
    ASSERT_TRUE(ParseRecipes("pew shot 32000 wave=square f=1400>300 a=0.001 h=0.02 d=0.09 punch=0.4", r, &why)) << why;
    const double full = HeardGainDb(kDefaultEffectVolume, 255), half = HeardGainDb(kDefaultEffectVolume, 128);
    const Pcm atFull = RenderRecipe(r[0], MixPart::Weapon, full), atHalf = RenderRecipe(r[0], MixPart::Weapon, half);
    EXPECT_NEAR(IntegratedLufs(atHalf, 32000) - IntegratedLufs(atFull, 32000), full - half, 0.3);
    EXPECT_TRUE(CheckHeardLoudness(atFull, 32000, full, MixPart::Weapon).empty());
    EXPECT_TRUE(CheckHeardLoudness(atHalf, 32000, half, MixPart::Weapon).empty());
    // However far it must go up, its peak stays under -1 dBFS.
    EXPECT_LE(PeakDb(RenderRecipe(r[0], MixPart::Weapon, -30.0)), -0.95);
}

// A sound that plays twice at once is given room under full scale: its peaks
// round off under its own ceiling, and it is still as loud as the rest.
TEST(SoundRecipes, ASoundGivenHeadroomPeaksUnderItsCeilingAtItsLoudness)
{
    std::vector<Recipe> r;
    std::string why;
    ASSERT_TRUE(ParseRecipes("boom explosion 44100 wave=noise f=1500>100 a=0.003 h=0.15 d=1.1 lp=3000>150 punch=0.7\n"
                             "boom2 explosion 44100 peak=-10 wave=noise f=1500>100 a=0.003 h=0.15 d=1.1 lp=3000>150 "
                             "punch=0.7\n",
                             r, &why))
        << why;
    EXPECT_EQ(r[0].peakDb, -1.0);
    EXPECT_EQ(r[1].peakDb, -10.0);
    const double gain = HeardGainDb(kDefaultEffectVolume, 255);
    const Pcm plain = RenderRecipe(r[0], MixPart::Explosion, gain), roomy = RenderRecipe(r[1], MixPart::Explosion, gain);
    EXPECT_GT(PeakDb(plain), -8.0);
    EXPECT_LE(PeakDb(roomy), -9.95);
    const Failures loud = CheckHeardLoudness(roomy, 44100, gain, MixPart::Explosion);
    EXPECT_TRUE(loud.empty()) << (loud.empty() ? "" : loud[0]);
    for (const char* bad : {"x hit 44100 peak=0 wave=sine", "x hit 44100 peak=-30 wave=sine", "x hit 44100 peak=y wave=sine"}) {
        std::vector<Recipe> out;
        EXPECT_FALSE(ParseRecipes(bad, out, &why)) << bad;
    }
}

}  // namespace

