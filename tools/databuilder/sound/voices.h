// The two voice sets: the phrase table (assets/sound/voices.txt) spoken by the
// espeak-ng program, run as a separate process, then trimmed, levelled and,
// for a set that asks for it, band-passed.
#pragma once

#include <string>
#include <vector>

#include "sound/wav.h"

namespace soundbuilder {

struct VoiceSet {
    int number = 0;
    std::string voice, name;
    int pitch = 50, speed = 165;
    double bandLow = 0, bandHigh = 0;
    double radio = 1;  // share of the band-passed speech; the rest stays full range
};

struct Phrase {
    std::string stem, words;
    int speed = 0;  // 0 = the set's
};

struct VoiceTable {
    std::vector<VoiceSet> sets;
    std::vector<Phrase> phrases;
};

bool ParseVoiceTable(const std::string& text, VoiceTable& out, std::string* why);

// The longest a clip may last: numbers 0.7 s, single words 1.2 s, phrases 2.0 s.
double VoiceLimitSeconds(const Phrase& p);

// Speaks one phrase in one set and finishes the clip: 22,050 Hz mono, the
// silence at both ends cut to 10 ms with 5 ms fades, speech at the common
// level. Speaks faster, step by step, while the clip runs over its limit.
bool MakeVoice(const VoiceSet& set, const Phrase& p, Pcm& out, std::string* why, int* spokenSpeed = nullptr);

// ---- the two sets must be two voices ---------------------------------------
// The fundamental, in Hz, of each voiced 20 ms step of a clip (the YIN
// method: the first dip of the normalised difference under 0.15, 60..500 Hz).
std::vector<double> VoicedPitchesHz(const Pcm& clip);
// The median over every voiced step of the clips; 0 when none is voiced.
double MedianPitchHz(const std::vector<Pcm>& clips);
// Sets whose median pitches lie under five semitones apart sound like one
// voice with two accents. One line for each such pair.
std::vector<std::string> CheckVoiceSetsApart(const std::vector<std::string>& names,
                                             const std::vector<double>& medianHz);
// espeak-ng passes over a variant it cannot apply without a word and speaks
// the plain language: a set is refused when its words come out the same as
// the plain language's at the set's pitch and pace.
std::vector<std::string> CheckVoiceNotPlain(const VoiceSet& set, const std::string& words);

// Both checks over the sets as made (clips[set][phrase], in the table's
// order); the sets' median pitches come back for the log.
std::vector<std::string> CheckVoiceSetsDistinct(const VoiceTable& table, const std::vector<std::vector<Pcm>>& clips,
                                                std::vector<double>& medianHz);

}  // namespace soundbuilder
