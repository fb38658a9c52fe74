// The tunes: each is a small text score under assets/music/ (tempo, key,
// instruments made by the effect synthesiser, drum grooves, sections with
// their chords and melody, and the order of the sections). The composer
// turns a score into an XM module: melody and its echo (or a counter voice),
// an arpeggio, bass lines in the section's style, three pad voices holding
// the chords across the stereo field, and kick, snare and hats, with a fill
// at the end of each section (on toms where the tune has them), a crash
// opening a full section and a hand percussion part where the groove has
// one. Soft sections play quieter than full ones. The last
// order jumps back to the first, so the end runs into the start.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sound/synth.h"
#include "sound/xm.h"

namespace soundbuilder {

struct TuneInstrument {
    std::string name;
    bool loop = true;
    int note = 0;                             // MIDI note the layers are tuned to; 0 = pitches as written (drums)
    double rate = 44100;                      // rate the sample is made at
    double seconds = 0;                       // loop length; 0 = one period of the note
    int attack = 0, decay = 0, sustain = 64;  // envelope in ticks and level 0..64
    int fadeout = 0;
    int vibDepth = 0, vibRate = 0;
    int volume = 64;
    int pan = 128;  // 0 left .. 255 right
    std::vector<Layer> layers;
};

struct Groove {
    std::string kick, snare, hat, perc;  // 16 steps each: x hit, o soft, . none; perc may be empty
};

struct Section {
    std::string name;
    std::vector<std::vector<std::string>> chords;  // per bar, one or two chords
    std::vector<std::vector<std::string>> melody;  // per bar, its tokens
    std::string bass = "eighths", groove, arp = "off";
    bool pad = true;
};

struct Tune {
    std::string stem, mood;
    int bpm = 120;
    int tonic = 0;  // pitch class, C = 0
    std::string mode = "minor";
    double planSeconds = 0;
    int pickup = 0;  // volume of the kick and bass on the last row, 0 = none
    std::vector<TuneInstrument> instruments;
    std::map<std::string, Groove> grooves;
    std::vector<Section> sections;
    std::vector<std::string> order;  // section names, with + (full) or - (soft)
};

bool ParseTune(const std::string& stem, const std::string& text, Tune& out, std::string* why);

// Seconds the order lasts at the tune's tempo (speed 6, four rows a beat).
double TuneSeconds(const Tune& t);

// The module; globalVolume 1..64 is set on the first row.
bool ComposeTune(const Tune& t, int globalVolume, XmModule& out, std::string* why);

// Semitones above the tonic of a chord's notes, and of a melody step (false
// for a hold, a stop or anything else), in the tune's key.
bool ChordNotes(const Tune& t, const std::string& chord, std::vector<int>& semis);
bool MelodyNote(const Tune& t, const std::string& step, int& semis);

// The instrument's sample, as the module carries it.
XmInstrument MakeInstrument(const TuneInstrument& ti);

}  // namespace soundbuilder
