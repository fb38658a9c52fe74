/*
 * Turns a text score into a tracker module. ParseTune reads tempo, key, instrument, groove,
 * section and order lines into a Tune, then checks that the required roles exist and that every
 * chord, note, groove and order entry resolves. ComposeTune re-parses the same tokens without
 * checking their results, so it depends on ParseTune having accepted the tune; it renders each
 * instrument through MakeInstrument and writes one pattern per distinct order entry, with each
 * part on a fixed channel. Scale degrees become semitones through the mode's scale table, and bar
 * and row arithmetic rests on 16 rows a bar at speed 6.
 */
#include "sound/tunes.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace soundbuilder {

namespace {

// The module's channels.
enum Channel { kLead, kArp, kBass, kPad1, kPad2, kPad3, kKick, kSnare, kHat, kEcho, kTom, kCrash, kPerc, kChannels };
// Every bar spans 16 rows, so melody steps, chord halves, groove strings and fills all assume row
// indices 0..15 within a bar.
constexpr int kRowsPerBar = 16;
// The echo or counter voice enters this many rows after each lead note.
constexpr int kEchoRows = 3;
// Instruments every tune must define; ParseTune rejects a tune missing any of them, and any
// instrument not named here or in kOptionalRoles.
const char* const kRoles[] = {"lead", "arp", "bass", "pad", "kick", "snare", "hat"};
// Roles a tune may add to its band: toms for the fills, a crash on the
// downbeat of a full section, a hand percussion part of the groove, and a
// second voice answering the lead in place of its echo.
const char* const kOptionalRoles[] = {"tom", "crash", "perc", "counter"};
// How loud each kind of section plays: soft (-), as written, full (+).
constexpr double kSoftScale = 0.5, kPlainScale = 0.78, kFullScale = 1.0;
// Where the pad's three voices and the other parts stand, 0 left .. 255 right.
constexpr uint8_t kPadPans[3] = {0x38, 0x80, 0xC8};
// Pan positions for the echo, arpeggio, hand percussion and the two halves of a tom fill, on the
// same 0..255 scale as the pads.
constexpr uint8_t kEchoPan = 0xE0, kArpPan = 0x40, kPercPan = 0x30, kTomPans[2] = {0x50, 0xB0};

// Stores the message when a sink is given and returns false, so callers can write "return
// Fail(...)".
bool Fail(std::string* why, const std::string& text)
{
    if (why) *why = text;
    return false;
}

// getline keeps empty fields between separators but adds none after a trailing one: "a,,b" gives
// three parts, "a," gives one.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

// Splits on any whitespace and drops empty words.
std::vector<std::string> Words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Equal temperament with MIDI 69 at 440 Hz; MIDI 60 comes out near 261.63 Hz.
double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Returns a pointer into a static table, or null for an unknown mode, which callers use as the
// validity test.
const std::vector<int>* ScaleOf(const std::string& mode)
{
    static const std::map<std::string, std::vector<int>> scales = {
        {"major", {0, 2, 4, 5, 7, 9, 11}},  {"minor", {0, 2, 3, 5, 7, 8, 10}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}}, {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"lydian", {0, 2, 4, 6, 7, 9, 11}}, {"harmonic", {0, 2, 3, 5, 7, 8, 11}}};
    auto it = scales.find(mode);
    return it == scales.end() ? nullptr : &it->second;
}

// Semitones above the tonic of a scale degree (1-based, may pass 7).
int DegreeSemis(const std::vector<int>& scale, int degree)
{
    // d is zero-based and oct is floored, so degrees past 7 or below 1 wrap. In major, degree 9
    // gives d=8, oct=1, scale[1]+12 = 14; degree 0 gives d=-1, oct=-1, scale[6]-12 = -1.
    const int d = degree - 1;
    const int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
    return scale[size_t(d - oct * 7)] + 12 * oct;
}

// A melody token: [b|#]digit then ' (octave up) or , (octave down) marks.
bool ParseNote(const std::string& tok, const std::vector<int>& scale, int& semis)
{
    // Example in minor: "#5'" sets shift +1, degree 5 gives 7, one octave mark adds 12, so semis =
    // 20.
    size_t i = 0;
    int shift = 0;
    if (i < tok.size() && (tok[i] == 'b' || tok[i] == '#')) shift = tok[i++] == 'b' ? -1 : 1;
    if (i >= tok.size() || tok[i] < '1' || tok[i] > '7') return false;
    int deg = tok[i++] - '0';
    int oct = 0;
    for (; i < tok.size(); ++i) {
        if (tok[i] == '\'')
            ++oct;
        else if (tok[i] == ',')
            --oct;
        else
            return false;
    }
    semis = DegreeSemis(scale, deg) + shift + 12 * oct;
    return true;
}

// A chord: degree, then M (major) or m (minor) to force its third, or 7 for
// an added seventh. Gives the semitones of its notes above the tonic.
bool ParseChord(const std::string& tok, const std::vector<int>& scale, std::vector<int>& notes)
{
    // The third and fifth are found by stacking scale degrees from the unshifted degree, so a b or
    // # moves the root alone. In minor, "5" gives {7,10,14}; "5M" forces the third to 4, giving
    // {7,11,14}; "57" adds degree 11 minus degree 5, 17-7 = 10, giving a seventh at 17.
    size_t i = 0;
    int shift = 0;
    if (i < tok.size() && (tok[i] == 'b' || tok[i] == '#')) shift = tok[i++] == 'b' ? -1 : 1;
    if (i >= tok.size() || tok[i] < '1' || tok[i] > '7') return false;
    const int deg = tok[i++] - '0';
    const int root = DegreeSemis(scale, deg) + shift;
    int third = DegreeSemis(scale, deg + 2) - DegreeSemis(scale, deg);
    int fifth = DegreeSemis(scale, deg + 4) - DegreeSemis(scale, deg);
    bool seventh = false;
    for (; i < tok.size(); ++i) {
        if (tok[i] == 'M')
            third = 4, fifth = 7;
        else if (tok[i] == 'm')
            third = 3, fifth = 7;
        else if (tok[i] == '7')
            seventh = true;
        else
            return false;
    }
    notes = {root, root + third, root + fifth};
    if (seventh) notes.push_back(root + DegreeSemis(scale, deg + 6) - DegreeSemis(scale, deg));
    return true;
}

// Reads "instrument NAME loop|oneshot key=value... : layer; layer". Volume, pan, sustain and
// fadeout are clamped into range, while rate, seconds and note are rejected when out of range; the
// catch turns a failing stoi or stod into a message naming the word.
bool ParseInstrument(const std::string& line, TuneInstrument& ins, std::string* why)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return Fail(why, "an instrument needs ':' before its layers");
    std::vector<std::string> head = Words(line.substr(0, colon));
    if (head.size() < 3) return Fail(why, "instrument NAME loop|oneshot ...");
    ins.name = head[1];
    if (head[2] != "loop" && head[2] != "oneshot") return Fail(why, "loop or oneshot, not " + head[2]);
    ins.loop = head[2] == "loop";
    for (size_t i = 3; i < head.size(); ++i) {
        const size_t eq = head[i].find('=');
        if (eq == std::string::npos) return Fail(why, "expected key=value, got " + head[i]);
        const std::string k = head[i].substr(0, eq), v = head[i].substr(eq + 1);
        try {
            if (k == "note")
                ins.note = std::stoi(v);
            else if (k == "rate")
                ins.rate = std::stod(v);
            else if (k == "seconds")
                ins.seconds = std::stod(v);
            else if (k == "volume")
                ins.volume = std::clamp(std::stoi(v), 0, 64);
            else if (k == "pan")
                ins.pan = std::clamp(std::stoi(v), 0, 255);
            else if (k == "vib") {
                std::vector<std::string> p = Split(v, ',');
                if (p.size() != 2) return Fail(why, "vib=depth,rate");
                ins.vibDepth = std::stoi(p[0]);
                ins.vibRate = std::stoi(p[1]);
            } else if (k == "adsr") {
                std::vector<std::string> p = Split(v, ',');
                if (p.size() != 4) return Fail(why, "adsr=attack,decay,sustain,fadeout");
                ins.attack = std::stoi(p[0]);
                ins.decay = std::stoi(p[1]);
                ins.sustain = std::clamp(std::stoi(p[2]), 0, 64);
                ins.fadeout = std::clamp(std::stoi(p[3]), 0, 4095);
            } else
                return Fail(why, "unknown key " + k);
        } catch (...) {
            return Fail(why, "bad value in " + head[i]);
        }
    }
    if (ins.rate < 4000 || ins.rate > 96000 || ins.seconds < 0 || ins.seconds > 2)
        return Fail(why, "rate or seconds out of range");
    if (ins.note < 0 || ins.note > 108) return Fail(why, "note out of range");
    // Each ';' part is one layer; a part with no words besides ratio= adds nothing.
    for (const std::string& part : Split(line.substr(colon + 1), ';')) {
        // "ratio=" tunes a layer against the instrument's note.
        std::string keys;
        double ratio = 1.0;
        for (const std::string& w : Words(part)) {
            // rfind at position 0 is a prefix test for "ratio=".
            if (w.rfind("ratio=", 0) == 0) {
                try {
                    ratio = std::stod(w.substr(6));
                } catch (...) {
                    return Fail(why, "bad " + w);
                }
            } else {
                keys += w + " ";
            }
        }
        if (keys.empty()) continue;
        // Envelope defaults for instrument layers, set before ParseLayer so any key written in the
        // part still overrides them.
        Layer l;
        l.attack = 0.002;
        l.hold = 0.0;
        l.decay = 0.3;
        if (!ParseLayer(keys, l, why)) return false;
        // With a note, the layer is retuned so f0 sits at the note's frequency times ratio while
        // f1 and f2 keep their proportion to f0. f1 and f2 must be scaled before f0 is
        // overwritten. Example: note 69, ratio 2, written f0=440, f1=220 gives f0=880, f1=440.
        // With note 0 the written pitches stand.
        if (ins.note > 0) {
            const double f = MidiHz(ins.note) * ratio;
            if (l.f2 >= 0) l.f2 = f * (l.f2 / l.f0);
            l.f1 = f * (l.f1 / l.f0);
            l.f0 = f;
        }
        // Gives each layer of an instrument a different noise seed by its position, with the
        // name's length mixed in.
        l.seed = uint32_t(ins.layers.size() + 1) * 40503u + uint32_t(ins.name.size());
        ins.layers.push_back(l);
    }
    if (ins.layers.empty()) return Fail(why, "an instrument needs a layer");
    // MakeInstrument sizes a looping sample from the note's frequency, so a loop cannot be
    // untuned.
    if (ins.loop && ins.note <= 0) return Fail(why, "a looping instrument needs note=");
    return true;
}

}  // namespace

bool ParseTune(const std::string& stem, const std::string& text, Tune& out, std::string* why)
{
    // Resetting first means a failed parse leaves no values from an earlier tune in out.
    out = Tune{};
    out.stem = stem;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Prefixes each error with the current line number; instrument errors are collected in err and
    // passed through here.
    auto fail = [&](const std::string& what) { return Fail(why, "line " + std::to_string(number) + ": " + what); };
    while (std::getline(in, line)) {
        ++number;
        // Only whole lines are comments: "#" also marks a sharp note.
        if (size_t first = line.find_first_not_of(" \t"); first != std::string::npos && line[first] == '#') continue;
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        try {
            if (w[0] == "tempo" && w.size() == 2) {
                out.bpm = std::stoi(w[1]);
                if (out.bpm < 32 || out.bpm > 255) return fail("tempo 32..255");
            } else if (w[0] == "mood" && w.size() >= 2) {
                // Keeps the text after "mood" and one separator character, with its inner spacing
                // as written.
                out.mood = line.substr(line.find("mood") + 5);
            } else if (w[0] == "key" && w.size() == 3) {
                // The index is the tonic's semitones above C, so "A" gives 9 and the lead then
                // starts from MIDI 69.
                static const char* names[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
                auto it = std::find(std::begin(names), std::end(names), w[1]);
                if (it == std::end(names)) return fail("unknown key " + w[1]);
                out.tonic = int(it - std::begin(names));
                out.mode = w[2];
                if (!ScaleOf(out.mode)) return fail("unknown mode " + w[2]);
            } else if (w[0] == "pickup" && w.size() == 2) {
                // Clamped to 0..64 because it becomes the volume of the pickup kick and bass on
                // the tune's last row.
                out.pickup = std::clamp(std::stoi(w[1]), 0, 64);
            } else if (w[0] == "plan" && w.size() == 2) {
                out.planSeconds = std::stod(w[1]);
            } else if (w[0] == "instrument") {
                TuneInstrument ins;
                std::string err;
                if (!ParseInstrument(line, ins, &err)) return fail(err);
                out.instruments.push_back(ins);
            } else if (w[0] == "groove" && (w.size() == 5 || w.size() == 6)) {
                Groove g;
                for (size_t i = 2; i < w.size(); ++i) {
                    const size_t eq = w[i].find('=');
                    if (eq == std::string::npos || w[i].size() - eq - 1 != 16) return fail("groove steps are 16 long");
                    const std::string k = w[i].substr(0, eq), v = w[i].substr(eq + 1);
                    if (k == "kick")
                        g.kick = v;
                    else if (k == "snare")
                        g.snare = v;
                    else if (k == "hat")
                        g.hat = v;
                    else if (k == "perc")
                        g.perc = v;
                    else
                        return fail("groove parts are kick, snare, hat and perc");
                }
                out.grooves[w[1]] = g;
            } else if (w[0] == "section" && w.size() >= 3) {
                // Lines naming the same section add to it, so chords and melody can be spread over
                // several lines, each appending bars.
                auto sec = std::find_if(out.sections.begin(), out.sections.end(),
                                        [&](const Section& s) { return s.name == w[1]; });
                if (sec == out.sections.end()) {
                    out.sections.push_back(Section{});
                    out.sections.back().name = w[1];
                    sec = out.sections.end() - 1;
                }
                const std::string rest = line.substr(line.find(w[2]) + w[2].size());
                if (w[2] == "chords" || w[2] == "melody") {
                    auto& bars = w[2] == "chords" ? sec->chords : sec->melody;
                    for (const std::string& bar : Split(rest, '|')) {
                        std::vector<std::string> t = Words(bar);
                        if (w[2] == "chords") {
                            // "1/5" written as one token becomes two chords, the second taking
                            // rows 8..15 of the bar.
                            if (t.size() == 1 && t[0].find('/') != std::string::npos) t = Split(t[0], '/');
                            if (t.empty() || t.size() > 2) return fail("one or two chords a bar");
                        } else if (t.size() != 4 && t.size() != 8 && t.size() != 16) {
                            return fail("a melody bar has 4, 8 or 16 steps");
                        }
                        bars.push_back(t);
                    }
                } else if (w[2] == "style") {
                    for (size_t i = 3; i < w.size(); ++i) {
                        const size_t eq = w[i].find('=');
                        if (eq == std::string::npos) return fail("style keys are key=value");
                        const std::string k = w[i].substr(0, eq), v = w[i].substr(eq + 1);
                        if (k == "bass")
                            sec->bass = v;
                        else if (k == "drums")
                            sec->groove = v;
                        else if (k == "arp")
                            sec->arp = v;
                        else if (k == "pad")
                            sec->pad = v == "on";
                        else
                            return fail("unknown style " + k);
                    }
                } else {
                    return fail("section NAME chords|melody|style ...");
                }
            } else if (w[0] == "order") {
                // A later order line replaces an earlier one; entries may end in + (full) or -
                // (soft).
                out.order.assign(w.begin() + 1, w.end());
            } else {
                return fail("unknown line");
            }
        } catch (...) {
            return fail("bad number");
        }
    }
    // Every required role must be present before any section is checked.
    for (const char* role : kRoles)
        if (std::none_of(out.instruments.begin(), out.instruments.end(),
                         [&](const TuneInstrument& i) { return i.name == role; }))
            return Fail(why, std::string("no ") + role + " instrument");
    for (const TuneInstrument& ins : out.instruments)
        if (std::find(std::begin(kRoles), std::end(kRoles), ins.name) == std::end(kRoles) &&
            std::find(std::begin(kOptionalRoles), std::end(kOptionalRoles), ins.name) == std::end(kOptionalRoles))
            return Fail(why, "no part for an instrument called " + ins.name);
    // Chords and notes are checked here so that ComposeTune can parse them without testing the
    // result.
    const std::vector<int>& scale = *ScaleOf(out.mode);
    for (const Section& s : out.sections) {
        // Each section needs at least one bar, and melody and chords must pair bar for bar because
        // ComposeTune indexes both by the same bar.
        if (s.chords.empty() || s.chords.size() != s.melody.size())
            return Fail(why, "section " + s.name + ": as many melody bars as chord bars");
        for (const auto& bar : s.chords)
            for (const std::string& c : bar) {
                std::vector<int> notes;
                if (!ParseChord(c, scale, notes)) return Fail(why, "section " + s.name + ": bad chord " + c);
            }
        for (const auto& bar : s.melody)
            for (const std::string& t : bar) {
                int semis = 0;
                // "." is a rest and "-" a key-off; everything else must be a note.
                if (t != "." && t != "-" && !ParseNote(t, scale, semis))
                    return Fail(why, "section " + s.name + ": bad note " + t);
            }
        // An empty or "off" groove means no drums; any other name must have been defined.
        if (!s.groove.empty() && s.groove != "off" && !out.grooves.count(s.groove))
            return Fail(why, "section " + s.name + ": no groove " + s.groove);
    }
    if (out.order.empty()) return Fail(why, "no order");
    for (const std::string& o : out.order) {
        std::string name = o;
        // The + or - variant mark is stripped before the name is matched against sections.
        if (!name.empty() && (name.back() == '+' || name.back() == '-')) name.pop_back();
        if (std::none_of(out.sections.begin(), out.sections.end(), [&](const Section& s) { return s.name == name; }))
            return Fail(why, "order names no section " + o);
    }
    return true;
}

// Returns false for an unknown mode or a bad token, leaving semis as ParseChord left it.
bool ChordNotes(const Tune& t, const std::string& chord, std::vector<int>& semis)
{
    const std::vector<int>* scale = ScaleOf(t.mode);
    return scale && ParseChord(chord, *scale, semis);
}

bool MelodyNote(const Tune& t, const std::string& step, int& semis)
{
    const std::vector<int>* scale = ScaleOf(t.mode);
    return scale && ParseNote(step, *scale, semis);
}

// Sums the bars of every order entry, then converts rows at six ticks a row and 2.5/bpm seconds a
// tick. Example: 24 bars at bpm 120 give 24*16*6*2.5/120 = 48 seconds.
double TuneSeconds(const Tune& t)
{
    int bars = 0;
    for (const std::string& o : t.order) {
        std::string name = o;
        if (name.back() == '+' || name.back() == '-') name.pop_back();
        for (const Section& s : t.sections)
            if (s.name == name) bars += int(s.chords.size());
    }
    return bars * kRowsPerBar * 6 * 2.5 / t.bpm;
}

// Renders an instrument's layers into a 16-bit sample and sets its base rate so that MIDI note 60
// in a pattern plays the pitch written for the instrument.
XmInstrument MakeInstrument(const TuneInstrument& ti)
{
    XmInstrument x;
    x.name = ti.name;
    x.volume = uint8_t(ti.volume);
    x.panning = uint8_t(ti.pan);
    std::vector<double> wave;
    if (ti.loop) {
        const double f = MidiHz(ti.note);
        // Without seconds= the loop is one cycle of the note, rounded to whole samples: note 60 at
        // 22,050 Hz gives round(84.28) = 84 samples.
        const double seconds = ti.seconds > 0 ? ti.seconds : std::round(ti.rate / f) / ti.rate;
        wave = RenderLayers(ti.layers, ti.rate, 1.0, 0, true, seconds);
        // The note as the loop holds it: a whole number of its cycles.
        const double held = double(wave.size()) / ti.rate;
        // Continuing the example: held is 84/22050 s, one whole cycle, so actual = 262.5 Hz and
        // x.rate = 22050*261.63/262.5, about 21,977 Hz, which brings the loop back to the written
        // pitch.
        const double actual = std::max(1.0, std::round(f * held)) / held;
        x.rate = ti.rate * MidiHz(60) / actual;
        x.loop = true;
        x.loopStart = 0;
        x.loopLength = uint32_t(wave.size());
        // Subtracting the mean keeps the repeated loop free of a constant offset.
        double mean = 0;
        for (double v : wave) mean += v;
        for (double& v : wave) v -= mean / double(std::max<size_t>(1, wave.size()));
    } else {
        wave = RenderLayers(ti.layers, ti.rate, 1.0, 0, false, 0);
        // A tuned one-shot is recorded at its note's pitch; scaling the rate by
        // MidiHz(60)/MidiHz(note) makes pattern note 60 sound that pitch. An untuned one keeps its
        // render rate.
        x.rate = ti.note > 0 ? ti.rate * MidiHz(60) / MidiHz(ti.note) : ti.rate;
        // A 4 ms fade-out and a 0.5 ms fade-in; at 22,050 Hz these are 88 and 11 samples, and both
        // shrink to the whole sample when it is shorter.
        const size_t fade = std::min(wave.size(), size_t(ti.rate * 0.004));
        for (size_t i = 0; i < fade; ++i) wave[wave.size() - 1 - i] *= double(i) / double(fade);
        const size_t in = std::min(wave.size(), size_t(ti.rate * 0.0005));
        for (size_t i = 0; i < in; ++i) wave[i] *= double(i) / double(in);
    }
    double peak = 0;
    for (double v : wave) peak = std::max(peak, std::abs(v));
    // Normalises the peak to 0.9 of full scale; an all-zero wave gets gain 1.
    x.sample = ToPcm16(wave, peak > 0 ? 0.9 / peak : 1.0);
    // An envelope is written only when some setting differs from the defaults. max(1, ...) keeps
    // the three points in rising order when attack or decay is zero: attack 0, decay 10, sustain
    // 32 gives {0,64}, {1,64}, {11,32}. Point 2 is held until key-off, then fadeout applies.
    if (ti.attack || ti.decay || ti.sustain < 64 || ti.fadeout) {
        x.envelope = {{0, uint16_t(ti.attack ? 0 : 64)},
                      {uint16_t(std::max(1, ti.attack)), 64},
                      {uint16_t(std::max(1, ti.attack) + std::max(1, ti.decay)), uint16_t(ti.sustain)}};
        x.sustainPoint = 2;
        x.fadeout = uint16_t(ti.fadeout);
    }
    x.vibratoDepth = uint8_t(ti.vibDepth);
    x.vibratoRate = uint8_t(ti.vibRate);
    return x;
}

// Speed 6 here matches the six ticks a row that TuneSeconds assumes.
bool ComposeTune(const Tune& t, int globalVolume, XmModule& m, std::string* why)
{
    const std::vector<int>& scale = *ScaleOf(t.mode);
    m = XmModule{};
    m.name = t.stem;
    m.channels = kChannels;
    m.speed = 6;
    m.bpm = t.bpm;
    m.restart = 0;
    // Instruments are numbered from 1 in the order written; 0 marks an absent optional role and
    // doubles as the test for writing that part.
    auto insIndex = [&](const char* role) {
        for (size_t i = 0; i < t.instruments.size(); ++i)
            if (t.instruments[i].name == role) return uint8_t(i + 1);
        return uint8_t(0);
    };
    for (const TuneInstrument& ti : t.instruments) m.instruments.push_back(MakeInstrument(ti));
    const uint8_t iLead = insIndex("lead"), iArp = insIndex("arp"), iBass = insIndex("bass"), iPad = insIndex("pad"),
                  iKick = insIndex("kick"), iSnare = insIndex("snare"), iHat = insIndex("hat"), iTom = insIndex("tom"),
                  iCrash = insIndex("crash"), iPerc = insIndex("perc"), iCounter = insIndex("counter");
    // The lead starts in the octave from MIDI 60 and the bass two octaves lower.
    const int leadBase = 60 + t.tonic, bassBase = 36 + t.tonic;

    std::map<std::string, uint8_t> made;  // section + variant (+ last) -> pattern
    for (size_t oi = 0; oi < t.order.size(); ++oi) {
        std::string name = t.order[oi];
        char variant = ' ';
        if (name.back() == '+' || name.back() == '-') {
            variant = name.back();
            name.pop_back();
        }
        const bool last = oi + 1 == t.order.size();
        // Entries with the same text share a pattern, except that the first and last entries are
        // keyed apart because they carry the global volume and the jump back. Example: order "a b
        // a+ a" makes four patterns; a one-entry order gets a key with both marks.
        const std::string key = t.order[oi] + (last ? "#last" : "") + (oi == 0 ? "#first" : "");
        if (auto it = made.find(key); it != made.end()) {
            m.orders.push_back(it->second);
            continue;
        }
        const Section& s =
            *std::find_if(t.sections.begin(), t.sections.end(), [&](const Section& x) { return x.name == name; });
        const int bars = int(s.chords.size());
        // Sixteen bars of 16 rows is the 256-row limit checked here.
        if (bars * kRowsPerBar > 256) return Fail(why, "section " + s.name + " is longer than 16 bars");
        XmPattern p;
        p.rows = bars * kRowsPerBar;
        // Cells are row-major, kChannels to a row.
        p.cells.assign(size_t(p.rows) * kChannels, XmCell{});
        auto cell = [&](int row, int ch) -> XmCell& { return p.cells[size_t(row) * kChannels + size_t(ch)]; };
        const double sectionLevel = variant == '-' ? kSoftScale : variant == '+' ? kFullScale : kPlainScale;
        auto put = [&](int row, int ch, int midi, uint8_t ins, int vol) {
            if (row < 0 || row >= p.rows) return;
            XmCell& c = cell(row, ch);
            c.note = XmNoteFromMidi(midi);
            c.instrument = ins;
            // Volumes are scaled by the section's level and clamped to 1..64, then offset by 0x10
            // into the volume column's set-volume range, so every written note keeps a volume of
            // at least 1.
            c.volume = uint8_t(0x10 + std::clamp(int(std::lround(vol * sectionLevel)), 1, 64));
        };
        auto pan = [&](int row, int ch, uint8_t where) {
            // Panning goes in the effect column as effect 0x08 and is skipped where an effect is
            // already set.
            if (row < 0 || row >= p.rows || cell(row, ch).effect) return;
            cell(row, ch).effect = 0x08;
            cell(row, ch).param = where;
        };
        auto off = [&](int row, int ch) {
            // A key-off goes only into an empty cell, so it never replaces a note already written
            // there.
            if (row >= 0 && row < p.rows && cell(row, ch).Empty()) cell(row, ch).note = kXmKeyOff;
        };
        // A soft section uses the half bass, no arpeggio and no drums; a full section adds an up8
        // arpeggio where its style has it off, and keeps any other arp style.
        const std::string bassStyle = variant == '-' ? "half" : s.bass;
        const std::string arpStyle = variant == '+' && s.arp == "off" ? "up8" : variant == '-' ? "off" : s.arp;
        const std::string groove = variant == '-' ? "off" : s.groove;

        for (int bar = 0; bar < bars; ++bar) {
            const int r0 = bar * kRowsPerBar;
            const auto& chordToks = s.chords[size_t(bar)];
            auto chordAt = [&](int rowInBar) {
                std::vector<int> notes;
                // With two chords in the bar, the second covers rows 8..15.
                const size_t which = chordToks.size() == 2 && rowInBar >= 8 ? 1 : 0;
                ParseChord(chordToks[which], scale, notes);
                return notes;
            };
            // Melody and its echo.
            const auto& mel = s.melody[size_t(bar)];
            // 16 rows divided by the bar's step count: four steps land on rows 0, 4, 8 and 12.
            const int step = kRowsPerBar / int(mel.size());
            for (size_t i = 0; i < mel.size(); ++i) {
                const int row = r0 + int(i) * step;
                int semis = 0;
                if (mel[i] == "-") {
                    off(row, kLead);
                    off(row + kEchoRows, kEcho);
                } else if (mel[i] != "." && ParseNote(mel[i], scale, semis)) {
                    put(row, kLead, leadBase + semis, iLead, 56);
                    // The echo (or the counter voice, an octave below) answers
                    // from the far right of the lead.
                    // The tune's last beat keeps the quiet echo, so the end
                    // runs into the start no louder than the start begins.
                    const bool lastBeat = last && row + kEchoRows >= p.rows - 4;
                    // The counter voice plays an octave below at volume 30; without one, or on the
                    // last beat, the lead instrument repeats the note at volume 20.
                    if (iCounter && !lastBeat)
                        put(row + kEchoRows, kEcho, leadBase + semis - 12, iCounter, 30);
                    else
                        put(row + kEchoRows, kEcho, leadBase + semis, iLead, 20);
                    pan(row + kEchoRows, kEcho, kEchoPan);
                }
            }
            // Pads: the chord voiced between G3 and F#4, held until it changes.
            if (s.pad) {
                for (int half = 0; half < int(chordToks.size()); ++half) {
                    std::vector<int> notes = chordAt(half * 8);
                    for (int v = 0; v < 3; ++v) {
                        // Each of the first three chord tones is folded by octaves into MIDI
                        // 55..66. Example: tonic 2, tone 4 gives 54, raised to 66. Notes are
                        // written only at chord changes and ring until the next one.
                        int midi = 48 + t.tonic + notes[size_t(v)];
                        while (midi < 55) midi += 12;
                        while (midi > 66) midi -= 12;
                        put(r0 + half * 8, kPad1 + v, midi, iPad, 40);
                        pan(r0 + half * 8, kPad1 + v, kPadPans[v]);
                    }
                }
            }
            // Bass in the section's style.
            for (int r = 0; r < kRowsPerBar; ++r) {
                const std::vector<int> ch = chordAt(r);
                // The double modulo folds a negative root into 0..11: a "b1" chord root of -1
                // gives -1 % 12 = -1, plus 12 makes 11. The fifth keeps the chord's own interval
                // from its root.
                const int root = bassBase + ((ch[0] % 12) + 12) % 12, fifth = root + (ch[2] - ch[0]);
                int note = -1, vol = 52;
                // Each style writes on its own rows; an unknown style writes no bass.
                if (bassStyle == "eighths" && r % 2 == 0)
                    note = root, vol = r % 4 == 0 ? 56 : 44;
                else if (bassStyle == "octaves" && r % 2 == 0)
                    note = (r / 2) % 2 ? root + 12 : root;
                else if (bassStyle == "sixteenths")
                    note = root, vol = r % 4 == 0 ? 58 : 40;
                else if (bassStyle == "walk" && r % 4 == 0) {
                    const int third = root + (ch[1] - ch[0]);
                    const int picks[] = {root, third, fifth, root + 12};
                    // Rows 0, 4, 8 and 12 walk root, third, fifth and octave.
                    note = picks[r / 4];
                } else if (bassStyle == "pulse" && (r == 0 || r == 6 || r == 8 || r == 14))
                    note = r == 14 ? fifth : root;
                else if (bassStyle == "half" && (r == 0 || r == 8))
                    note = r == 0 ? root : fifth;
                else if (bassStyle == "gallop" && (r % 4 == 0 || r % 4 == 3))
                    note = root, vol = r % 4 == 0 ? 56 : 42;
                if (note >= 0) put(r0 + r, kBass, note, iBass, vol);
            }
            // Arpeggio over the chord, an octave above the pads.
            const int arpStep = arpStyle == "up16" ? 1 : arpStyle == "up8" ? 2 : 0;
            if (arpStep)
                for (int r = 0, k = 0; r < kRowsPerBar; r += arpStep, ++k) {
                    const std::vector<int> ch = chordAt(r);
                    const int n = int(ch.size());
                    // k cycles through the chord tones and moves up an octave on every second
                    // pass; chords rooted more than six semitones up drop an octave to hold the
                    // range. With a triad at up8, k 0..2 play the tones, k 3..5 play them an
                    // octave higher, and k 6..7 start over.
                    const int midi = 72 + t.tonic + ch[size_t(k % n)] + 12 * ((k / n) % 2) - (ch[0] > 6 ? 12 : 0);
                    put(r0 + r, kArp, midi, iArp, 30);
                    pan(r0 + r, kArp, kArpPan);
                }
            // Drums, with a fill in the last bar of the section.
            if (groove != "off" && !groove.empty()) {
                // at() finds the groove, since ParseTune checked that every named groove exists.
                const Groove& g = t.grooves.at(groove);
                const bool fill = bar == bars - 1;
                for (int r = 0; r < kRowsPerBar; ++r) {
                    auto hit = [&](char c, int ch, uint8_t ins, int full, int soft) {
                        if (c == 'x')
                            put(r0 + r, ch, 60, ins, full);
                        else if (c == 'o')
                            put(r0 + r, ch, 60, ins, soft);
                    };
                    hit(g.kick[size_t(r)], kKick, iKick, 64, 44);
                    if (fill && r >= 8 && iTom) {
                        // Toms walk down from high on the left to low on the
                        // right; at the end of the tune they stop short, so
                        // none rings on over the jump back to the start.
                        if ((r % 2 == 0 || r >= 12) && !(last && r >= 14)) {
                            // Rows 8, 10, 12, 13, 14 and 15 step down two semitones a row from
                            // MIDI 67 while growing louder: row 8 is 67 at volume 40, row 15 is 53
                            // at volume 61.
                            put(r0 + r, kTom, 67 - (r - 8) * 2, iTom, 40 + (r - 8) * 3);
                            pan(r0 + r, kTom, kTomPans[r < 12 ? 0 : 1]);
                        }
                        // A closing snare on row 15, left out at the tune's end.
                        if (r == 15 && !last) put(r0 + r, kSnare, 60, iSnare, 56);
                    } else if (fill && r >= 8) {
                        // Without toms the fill is a snare roll on the same rows, rising from
                        // volume 30 at row 8 to 58 at row 15; in both fills the groove's snare is
                        // dropped for the second half.
                        if (r % 2 == 0 || r >= 12) put(r0 + r, kSnare, 60, iSnare, 30 + (r - 8) * 4);
                    } else {
                        hit(g.snare[size_t(r)], kSnare, iSnare, 56, 30);
                    }
                    hit(g.hat[size_t(r)], kHat, iHat, 40, 24);
                    if (iPerc && !g.perc.empty()) {
                        hit(g.perc[size_t(r)], kPerc, iPerc, 40, 22);
                        pan(r0 + r, kPerc, kPercPan);
                    }
                }
            } else if (variant == '-') {
                // A soft section keeps a quiet pulse so it never falls silent.
                for (int r = 0; r < kRowsPerBar; r += 4) put(r0 + r, kHat, 60, iHat, 18);
            }
            // A crash opens a full section.
            if (iCrash && variant == '+' && bar == 0) {
                put(r0, kCrash, 60, iCrash, 48);
                pan(r0, kCrash, 0xA0);
            }
        }
        // Written after the notes, and the echo's first note lands on row 3 at the earliest, so
        // row 0 of that channel is free for the global volume, clamped to 1..64.
        if (oi == 0) {
            XmCell& c = cell(0, kEcho);
            c.effect = 0x10;  // G: global volume
            c.param = uint8_t(std::clamp(globalVolume, 1, 64));
        }
        if (last) {
            // A kick on the very last row leads into the downbeat of the start.
            // A kick and a bass pickup on the very last row, where a score
            // asks for them, lead into the downbeat of the start.
            if (t.pickup > 0) {
                // The pickup fills only empty cells and uses its own value as the volume; the bass
                // plays the root of the section's final chord.
                if (cell(p.rows - 1, kKick).Empty()) put(p.rows - 1, kKick, 60, iKick, t.pickup);
                if (cell(p.rows - 1, kBass).Empty()) {
                    std::vector<int> notes;
                    ParseChord(s.chords.back().back(), scale, notes);
                    put(p.rows - 1, kBass, bassBase + ((notes[0] % 12) + 12) % 12, iBass, t.pickup);
                }
            }
            // The jump is written into the hat channel's effect on the last row, which returns
            // playback to order 0.
            XmCell& c = cell(p.rows - 1, kHat);
            c.effect = 0x0B;  // B: jump to order 0
            c.param = 0;
        }
        // Pattern numbers are stored as bytes in the order list and the cache.
        if (m.patterns.size() >= 255) return Fail(why, "too many patterns");
        made[key] = uint8_t(m.patterns.size());
        m.orders.push_back(uint8_t(m.patterns.size()));
        m.patterns.push_back(std::move(p));
    }
    return true;
}

}  // namespace soundbuilder
