// The sound builder's checks that the two voice sets are two voices: the
// pitch each set speaks at, and whether espeak-ng applied a set's variant.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound/voices.h"
#include "sound/wav.h"

using namespace soundbuilder;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A voiced sound as a synthesiser makes it: a train of glottal pulses,
// rich in harmonics, at 22,050 Hz, between two stretches of quiet hiss that
// carry no pitch.
Pcm Voiced(double hz, double seconds)
{
    Pcm p;
    p.rate = 22050;
    const size_t quiet = 2205, n = size_t(seconds * p.rate);
    uint32_t noise = 12345;
    const auto hiss = [&noise] {
        noise = noise * 1664525u + 1013904223u;
        return int16_t(int(noise >> 24) - 128);
    };
    for (size_t i = 0; i < quiet; ++i) p.samples.push_back(hiss());
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        phase += hz / p.rate;
        phase -= std::floor(phase);
        // A pulse that decays through each period, as the vocal tract rings.
        const double v = std::exp(-6.0 * phase) * std::sin(2 * kPi * 3.0 * phase);
        p.samples.push_back(int16_t(std::lround(9000.0 * v)));
    }
    for (size_t i = 0; i < quiet; ++i) p.samples.push_back(hiss());
    return p;
}

TEST(SoundVoices, TheMedianPitchIsTheVoicedFundamental)
{
    for (const double hz : {85.0, 120.0, 205.0, 310.0}) {
        SCOPED_TRACE(hz);
        const std::vector<double> steps = VoicedPitchesHz(Voiced(hz, 0.5));
        EXPECT_GE(steps.size(), 20u) << "every 20 ms of the voiced half second";
        EXPECT_NEAR(MedianPitchHz({Voiced(hz, 0.5), Voiced(hz, 0.3)}), hz, hz * 0.01);
    }
    Pcm silence;
    silence.rate = 22050;
    silence.samples.assign(22050, 0);
    EXPECT_EQ(MedianPitchHz({silence}), 0.0) << "nothing voiced, no pitch";
}

TEST(SoundVoices, TwoSetsMustLieFiveSemitonesApart)
{
    struct Case {
        double a, b;
        bool apart;
    };
    const Case cases[] = {
        {90, 107, false},  // three semitones: one voice with two accents
        {90, 119, false},  // just under five
        {90, 121, true},   // just over five
        {204, 90, true},   // in either order
        {0, 200, false},   // a set with no voiced speech
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
        const std::vector<std::string> f = CheckVoiceSetsApart({"Announcer", "Ship computer"}, {c.a, c.b});
        EXPECT_EQ(f.empty(), c.apart);
        if (!f.empty()) {
            EXPECT_NE(f[0].find("Ship computer"), std::string::npos) << f[0];
        }
    }
}

TEST(SoundVoices, AVariantEspeakPassesOverIsRefused)
{
    struct Case {
        const char* voice;
        bool refused;
    };
    // espeak-ng 1.51 applies a variant after "en" or "en-us" but speaks
    // "en-gb+f2" as plain "en-gb".
    const Case cases[] = {{"en-gb+f2", true}, {"en+f2", false}, {"en-us+m3", false}, {"en-gb", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice);
        VoiceSet set;
        set.voice = c.voice;
        set.name = "probe";
        set.pitch = 58;
        set.speed = 170;
        const std::vector<std::string> f = CheckVoiceNotPlain(set, "game over");
        EXPECT_EQ(!f.empty(), c.refused) << (f.empty() ? "" : f[0]);
    }
}

}  // namespace
