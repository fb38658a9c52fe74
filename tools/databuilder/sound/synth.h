// The effect synthesiser, in the manner of the retro sound-effect makers:
// each sound is one or more layers, each an oscillator with pitch, duty and
// filter sweeps, vibrato, arpeggio, ring modulation, tremolo, echo and an
// attack-hold-decay envelope. The recipes are a text table
// (assets/sound/effects.txt); every time and pitch in it is as heard at the
// sound's playback rate, so a sample the game plays at 17,500 Hz is made for
// 17,500 Hz and stored as 44,100 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/checks.h"
#include "sound/loudness.h"
#include "sound/wav.h"

namespace soundbuilder {

enum class Wave { Square, Saw, Triangle, Sine, Noise, Metal };

struct Layer {
    Wave wave = Wave::Square;
    double f0 = 440, f1 = 440, f2 = -1;  // pitch slide, exponential; f2 >= 0: there and back
    double slideTime = -1;               // seconds of the slide, -1 = whole layer
    double duty0 = 0.5, duty1 = 0.5;
    double attack = 0.005, hold = 0.1, decay = 0.1, decayCurve = 2.0, punch = 0;
    double vibDepth = 0, vibRate = 0;  // semitones, Hz
    std::vector<double> arp;           // semitone steps cycled
    double arpTime = 0.05;
    double lp0 = 0, lp1 = 0, lp2 = -1, resonance = 0;  // low-pass cutoffs in Hz, 0 = off
    double hp0 = 0, hp1 = 0;
    double ring = 0;  // ring modulator Hz
    double tremDepth = 0, tremRate = 0;
    double echoDelay = 0, echoFeedback = 0;
    double gainDb = 0, delay = 0;
    double crush = 0;  // bits of the sample-and-hold crusher, 0 = off
    uint32_t seed = 1;

    double Length() const { return attack + hold + decay; }
};

struct Recipe {
    std::string stem;
    Family family = Family::Interface;
    double lowHz = 44100, highHz = 44100;  // the rates the game plays it at
    bool stereo = false;
    double levelDb = 0;  // offset from the family's loudness
    double peakDb = -1;  // the ceiling its peaks are rounded off towards
    // A small room over all the layers: the reverb's share of the sound and
    // the seconds its tail takes to die away by 60 dB (that long is added).
    double roomMix = 0, roomSeconds = 0;
    std::vector<Layer> layers;

    double DesignRate() const;  // the rate it is made for
};

// Parses the recipe table. Lines:
// "stem family rate [stereo] [level=dB] [peak=dBFS] [room=mix@seconds] key=value...",
// and "+ key=value..." for each further layer of the same sound.
bool ParseRecipes(const std::string& text, std::vector<Recipe>& out, std::string* why);

// Reads one layer's "key=value" words (the keys of the recipe table).
bool ParseLayer(const std::string& words, Layer& out, std::string* why);

// Renders the layers at a sample rate into mono doubles. A looping render
// rounds every pitch and rate to whole cycles of the given length and wraps
// its filters and echo, so the end runs straight into the start.
std::vector<double> RenderLayers(const std::vector<Layer>& layers, double rate, double detune, uint32_t seedSalt,
                                 bool loop, double loopSeconds);

// The finished effect at 44,100 Hz: rendered, faded at the ends unless it
// loops, and brought to its part's loudness as heard through a playback gain.
Pcm RenderRecipe(const Recipe& r);
Pcm RenderRecipe(const Recipe& r, MixPart part, double heardGainDb);

// A short reverb tail over a sound: four damped combs and two all-passes,
// their lengths set apart for each channel so a stereo room is wide.
void AddRoom(std::vector<double>& x, double rate, double mix, double seconds, int channel);

// Writes doubles as 16-bit samples with a gain.
std::vector<int16_t> ToPcm16(const std::vector<double>& x, double gain);

}  // namespace soundbuilder
