// Small sounds made in the test for the sound builder's own checks, and the mixer
// (SDL3_mixer on the dummy audio driver, 44,100 Hz float stereo).
#pragma once

#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/wav.h"

namespace soundtest {

inline constexpr double kPi = 3.14159265358979323846;

// A tone with linear fades of fadeSeconds at both ends (0 = none).
inline soundbuilder::Pcm Tone(double hz, double seconds, double amplitude, int rate = 44100, int channels = 1,
                              double fadeSeconds = 0.005)
{
    soundbuilder::Pcm p;
    p.rate = rate;
    p.channels = channels;
    const size_t n = size_t(seconds * rate);
    const size_t fade = size_t(fadeSeconds * rate);
    for (size_t i = 0; i < n; ++i) {
        double g = amplitude;
        if (fade && i < fade) g *= double(i) / double(fade);
        if (fade && n - 1 - i < fade) g *= double(n - 1 - i) / double(fade);
        const int16_t v = int16_t(std::lround(32767.0 * g * std::sin(2 * kPi * hz * double(i) / rate)));
        for (int c = 0; c < channels; ++c) p.samples.push_back(v);
    }
    return p;
}

// Frequency of a steady tone from its rising zero crossings, interpolated
// between samples, over frames [from, to) of one channel.
inline double MeasurePitch(const std::vector<int16_t>& interleaved, int channels, int rate, size_t from, size_t to)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        const double a = interleaved[(i - 1) * size_t(channels)], b = interleaved[i * size_t(channels)];
        if (a < 0 && b >= 0) {
            const double t = double(i - 1) + a / (a - b);
            if (first < 0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

inline double Cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

// SDL with the dummy audio driver and a mixer on its default device.
class MixerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_AUDIO)) << SDL_GetError();
        ASSERT_TRUE(MIX_Init()) << SDL_GetError();
        const SDL_AudioSpec spec{SDL_AUDIO_F32, 2, 44100};
        mixer = MIX_CreateMixerDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec);
        ASSERT_NE(mixer, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        if (mixer) MIX_DestroyMixer(mixer);
        MIX_Quit();
        SDL_Quit();
    }
    MIX_Mixer* mixer = nullptr;
};

}  // namespace soundtest
