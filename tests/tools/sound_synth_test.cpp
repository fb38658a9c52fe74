// The effect synthesiser: the recipe table it refuses, and recipes made for
// the rate the game plays them at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    EXPECT_TRUE(CheckHeardLoudness(pcm, 17500, HeardGainDb(kStartEffectsVolume, 255), MixPart::Pickup).empty());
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

}  // namespace
