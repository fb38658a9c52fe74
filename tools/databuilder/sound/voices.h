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

}  // namespace soundbuilder
