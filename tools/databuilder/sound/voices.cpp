/*
 * Turns the phrase table into finished voice clips and checks that the voice sets sound apart.
 * ParseVoiceTable fills a VoiceTable from the text. MakeVoice then has espeak-ng speak each phrase
 * through Speak, decodes the WAV, and may blend in a band-passed copy. It removes the DC offset,
 * levels the speech to kSpeechTargetDb with a soft peak limit and trims the silence at both ends,
 * retrying faster until the clip fits VoiceLimitSeconds. CheckVoiceSetsDistinct runs after all
 * clips are made: it takes YIN pitch medians per set for CheckVoiceSetsApart and asks
 * CheckVoiceNotPlain whether each variant changes espeak-ng's output.
 */
#include "sound/voices.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "sound/checks.h"
#include "sound/synth.h"

// Passed to posix_spawnp so the child gets the builder's own environment.
extern char** environ;

namespace soundbuilder {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Speech level, in dB, that SpeechRmsDb is levelled to; for example a clip measured at -32 dB gets
// a gain of 10^(12/20), about 3.98.
constexpr double kSpeechTargetDb = -20.0;

// Lets callers write return Fail(...); why may be null.
bool Fail(std::string* why, const std::string& text)
{
    if (why) *why = text;
    return false;
}

std::string Trim(const std::string& s)
{
    // Strips spaces, tabs and carriage returns, so CRLF text parses the same; a line of only these
    // comes back empty.
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Runs espeak-ng with the words as one argument (no shell) and reads the WAV
// it writes to its standard output.
bool Speak(const VoiceSet& set, const std::string& words, int speed, std::vector<uint8_t>& wav, std::string* why)
{
    int fds[2];
    // The child writes its WAV into fds[1]; the parent reads it from fds[0].
    if (pipe(fds) != 0) return Fail(why, "pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, fd 1 becomes the pipe's write end and both original descriptors are closed, so
    // the child holds only its standard output.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // The words are one argv entry, so espeak-ng sees them as a single text argument with no shell
    // parsing; --stdout makes it write the WAV to standard output.
    std::vector<std::string> args = {
        "espeak-ng", "-v", set.voice,  "-p", std::to_string(set.pitch), "-s", std::to_string(speed), "-a", "100",
        "-g",        "0",  "--stdout", words};
    std::vector<char*> argv;
    // Non-const data() points into args, which must outlive the spawn call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end, or the read loop below would never see end
    // of file after the child exits.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return Fail(why, "cannot run espeak-ng (install the espeak-ng package)");
    }
    wav.clear();
    uint8_t buf[65536];
    // Reads until end of file; a read error also ends the loop, keeping whatever bytes arrived.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) wav.insert(wav.end(), buf, buf + n);
    close(fds[0]);
    int status = 0;
    // Reaps the child; an exit by signal or with a nonzero code fails even when bytes were read.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Fail(why, "espeak-ng failed");
    return true;
}

// Two-pole band-pass as a high-pass and a low-pass biquad in series.
void BandPass(std::vector<double>& x, double rate, double low, double high)
{
    auto biquad = [&](bool highPass, double f) {
        // w is the cut-off as an angle per sample; alpha uses Q = 0.7071. Both cut-offs need to
        // lie below half the rate.
        const double w = 2 * kPi * f / rate, c = std::cos(w), alpha = std::sin(w) / (2 * 0.7071);
        double b0 = highPass ? (1 + c) / 2 : (1 - c) / 2, b1 = highPass ? -(1 + c) : 1 - c, b2 = b0;
        const double a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = (b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    };
    biquad(true, low);
    biquad(false, high);
}

}  // namespace

// Each line is either "set N key=value ... name=..." or "stem words | speed=N", with # starting a
// comment. Results are appended to out without clearing it, and errors carry the 1-based line
// number.
bool ParseVoiceTable(const std::string& text, VoiceTable& out, std::string* why)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) { return Fail(why, "line " + std::to_string(number) + ": " + what); };
    while (std::getline(in, line)) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "set") {
            VoiceSet s;
            // Only the range 1..99 is checked; a number used twice is not refused.
            if (!(words >> s.number) || s.number < 1 || s.number > 99) return fail("a set needs a number 1..99");
            std::string rest;
            std::getline(words, rest);
            // "name=" takes the rest of the line: it may hold spaces.
            if (size_t at = rest.find("name="); at != std::string::npos) {
                // Skips the five characters of "name=". The key loop reads only the text before
                // it, so "set 1 voice=en name=Alpha Team" gives the name "Alpha Team".
                s.name = Trim(rest.substr(at + 5));
                rest.resize(at);
            }
            std::istringstream keys(rest);
            std::string kv;
            while (keys >> kv) {
                size_t eq = kv.find('=');
                if (eq == std::string::npos) return fail("expected key=value, got " + kv);
                std::string k = kv.substr(0, eq), v = kv.substr(eq + 1);
                // std::stoi and std::stod throw on text with no number or on out-of-range values;
                // the catch turns that into a line error. Trailing characters after the digits are
                // ignored.
                try {
                    if (k == "voice")
                        s.voice = v;
                    else if (k == "pitch")
                        s.pitch = std::stoi(v);
                    else if (k == "speed")
                        s.speed = std::stoi(v);
                    else if (k == "bandpass") {
                        size_t dash = v.find('-');
                        if (dash == std::string::npos) return fail("bandpass=low-high");
                        // "300-3400" gives a low edge of 300 and a high edge of 3400; their order
                        // is not checked.
                        s.bandLow = std::stod(v.substr(0, dash));
                        s.bandHigh = std::stod(v.substr(dash + 1));
                    } else if (k == "radio") {
                        s.radio = std::stod(v);
                        // Written as a negated range test so a NaN value also fails.
                        if (!(s.radio >= 0 && s.radio <= 1)) return fail("radio=0..1");
                    } else
                        return fail("unknown key " + k);
                } catch (...) {
                    return fail("bad value in " + kv);
                }
            }
            // Pitch and speed fall back to their defaults, but voice and name must be given.
            if (s.voice.empty() || s.name.empty()) return fail("a set needs a voice and a name");
            out.sets.push_back(s);
            continue;
        }
        // Any first word other than "set" is taken as a phrase stem, and the rest of the line as
        // its words.
        Phrase p;
        p.stem = first;
        std::string rest;
        std::getline(words, rest);
        if (size_t bar = rest.find('|'); bar != std::string::npos) {
            std::string opts = Trim(rest.substr(bar + 1));
            rest.resize(bar);
            // An rfind at position 0 is a prefix test: the options must start with "speed=".
            if (opts.rfind("speed=", 0) != 0) return fail("only speed= may follow |");
            try {
                p.speed = std::stoi(opts.substr(6));
            } catch (...) {
                return fail("bad speed");
            }
        }
        p.words = Trim(rest);
        if (p.words.empty()) return fail("no words for " + p.stem);
        if (p.words.find_first_of("\"`$\\") != std::string::npos) return fail("quotes or escapes in the words");
        out.phrases.push_back(p);
    }
    return true;
}

double VoiceLimitSeconds(const Phrase& p)
{
    // Only these ten stems count as numbers; any other stem is judged by whether its words contain
    // a space.
    static const char* numbers[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    for (const char* n : numbers)
        if (p.stem == n) return 0.7;
    return p.words.find(' ') == std::string::npos ? 1.2 : 2.0;
}

bool MakeVoice(const VoiceSet& set, const Phrase& p, Pcm& out, std::string* why, int* spokenSpeed)
{
    const double limit = VoiceLimitSeconds(p);
    int speed = p.speed ? p.speed : set.speed;
    // At most 12 tries, each about 10% faster with integer truncation, e.g. 165, 181, 199, 218.
    for (int attempt = 0; attempt < 12; ++attempt, speed = speed * 11 / 10) {
        std::vector<uint8_t> bytes;
        // A failure to run espeak-ng ends at once, with no retry.
        if (!Speak(set, p.words, speed, bytes, why)) return false;
        Pcm raw;
        std::string err;
        if (!DecodeWav(bytes, raw, &err)) return Fail(why, "espeak-ng output: " + err);
        if (raw.channels != 1) return Fail(why, "espeak-ng output is not mono");
        std::vector<double> x(raw.samples.size());
        for (size_t i = 0; i < x.size(); ++i) x[i] = raw.samples[i] / 32768.0;
        if (set.bandLow > 0) {
            // The radio colour over the full voice, not instead of it: the
            // consonants above the band keep the words clear under music.
            std::vector<double> band = x;
            BandPass(band, raw.rate, set.bandLow, set.bandHigh);
            // radio is the band-passed share: with radio 0.7 each sample is 0.7 band-passed plus
            // 0.3 full range.
            for (size_t i = 0; i < x.size(); ++i) x[i] = set.radio * band[i] + (1 - set.radio) * x[i];
        }
        double mean = 0;
        for (double v : x) mean += v;
        // Subtracts the mean, removing any DC offset; the max with 1 guards an empty clip against
        // division by zero.
        for (double& v : x) v -= mean / double(std::max<size_t>(1, x.size()));

        // Level the speech, then soften the few peaks that would pass -1 dBFS.
        Pcm probe{raw.rate, 1, ToPcm16(x, 1.0)};
        const double level = SpeechRmsDb(probe);
        // Anything under -80 dB is taken as silence.
        if (level < -80) return Fail(why, "espeak-ng said nothing");
        const double gain = std::pow(10.0, (kSpeechTargetDb - level) / 20.0);
        for (double& v : x) {
            v *= gain;
            const double a = std::abs(v);
            // Above 0.6 the magnitude is bent by tanh toward 0.9 and never reaches it; for example
            // 0.9 becomes 0.6 + 0.3 * tanh(1), about 0.83.
            if (a > 0.6) v = std::copysign(0.6 + 0.3 * std::tanh((a - 0.6) / 0.3), v);
        }
        // Cut the silence down to 10 ms at each end, with 5 ms fades.
        size_t first = 0, last = x.size();
        while (first < x.size() && std::abs(x[first]) <= 0.01) ++first;
        while (last > first && std::abs(x[last - 1]) <= 0.01) --last;
        // Every sample lies within ±0.01, so nothing was heard.
        if (first >= last) return Fail(why, "espeak-ng said nothing");
        // At 22,050 Hz the pad is 220 samples and the fade 110.
        const size_t pad = size_t(0.010 * raw.rate), fade = size_t(0.005 * raw.rate);
        first = first > pad ? first - pad : 0;
        last = std::min(x.size(), last + pad);
        std::vector<double> clip(x.begin() + long(first), x.begin() + long(last));
        // The same ramp fades the start in and the end out; a clip shorter than two fades gets
        // overlapping ramps.
        for (size_t i = 0; i < std::min(fade, clip.size()); ++i) {
            // The gain runs from 0 up to (fade-1)/fade, so the first and last samples become zero.
            const double g = double(i) / double(fade);
            clip[i] *= g;
            clip[clip.size() - 1 - i] *= g;
        }
        // out holds each attempt in turn, so after the last failed try it keeps the fastest clip.
        out.rate = raw.rate;
        out.channels = 1;
        out.samples = ToPcm16(clip, 1.0);
        if (spokenSpeed) *spokenSpeed = speed;
        // Returns once the clip fits its limit; otherwise the loop speaks again, faster.
        if (out.Seconds() <= limit) return true;
    }
    return Fail(why, "still longer than " + std::to_string(limit) + " s at the fastest pace");
}

std::vector<double> VoicedPitchesHz(const Pcm& clip)
{
    std::vector<double> pitches;
    const std::vector<double> x = MonoOf(clip);
    const double rate = clip.rate;
    // At 22,050 Hz: a window of 551 samples, a hop of 441, and lags from 44 to 367.
    const size_t window = size_t(0.025 * rate), hop = size_t(0.020 * rate);
    const size_t shortest = size_t(rate / 500.0), longest = size_t(rate / 60.0);
    if (window == 0 || hop == 0 || shortest < 2) return pitches;
    // Only steps loud enough to be speech: 20 dB under the loudest step.
    double loudest = 0;
    // The first pass only finds the loudest window energy, used as the reference for the voicing
    // gate.
    for (size_t at = 0; at + window <= x.size(); at += hop) {
        double e = 0;
        for (size_t j = at; j < at + window; ++j) e += x[j] * x[j];
        loudest = std::max(loudest, e);
    }
    std::vector<double> d(longest + 2);
    // The largest lag reads longest+1 samples past the window, so a tail shorter than that is
    // never analysed.
    for (size_t at = 0; at + window + longest + 1 <= x.size(); at += hop) {
        double e = 0;
        for (size_t j = at; j < at + window; ++j) e += x[j] * x[j];
        // Skips windows more than 20 dB (1%) under the loudest, and silent ones.
        if (e < loudest * 0.01 || e <= 0) continue;
        double running = 0;
        d[0] = 1;
        for (size_t lag = 1; lag <= longest + 1; ++lag) {
            double diff = 0;
            for (size_t j = at; j < at + window; ++j) {
                const double v = x[j] - x[j + lag];
                diff += v * v;
            }
            running += diff;
            // Cumulative mean normalised difference: diff divided by the mean of diffs so far,
            // with d[0] fixed at 1.
            d[lag] = running > 0 ? diff * double(lag) / running : 1;
        }
        for (size_t lag = shortest; lag <= longest; ++lag) {
            // Takes the first lag under the threshold, then walks on down to the bottom of that
            // dip.
            if (d[lag] >= 0.15) continue;
            while (lag < longest && d[lag + 1] < d[lag]) ++lag;
            // The dip between samples, from a parabola through its neighbours.
            const double a = d[lag - 1], b = d[lag], c = d[lag + 1], bend = a - 2 * b + c;
            // Parabolic offset from the dip's neighbours; a flat or upward bend leaves the whole
            // lag. A lag of 147 at 22,050 Hz gives 150 Hz.
            const double exact = double(lag) + (bend > 0 ? 0.5 * (a - c) / bend : 0.0);
            // At most one pitch per window; a window with no dip adds none.
            pitches.push_back(rate / exact);
            break;
        }
    }
    return pitches;
}

double MedianPitchHz(const std::vector<Pcm>& clips)
{
    std::vector<double> all;
    for (const Pcm& c : clips) {
        const std::vector<double> p = VoicedPitchesHz(c);
        all.insert(all.end(), p.begin(), p.end());
    }
    if (all.empty()) return 0;
    // A partial sort places the middle element; with an even count it takes the upper one, e.g.
    // index 2 of 4.
    std::nth_element(all.begin(), all.begin() + long(all.size() / 2), all.end());
    return all[all.size() / 2];
}

std::vector<std::string> CheckVoiceSetsApart(const std::vector<std::string>& names, const std::vector<double>& medianHz)
{
    // Five semitones is a frequency ratio of about 1.335; 120 Hz against 150 Hz is only about 3.9
    // apart and gives a failure line.
    constexpr double kFewestSemitones = 5.0;
    std::vector<std::string> failures;
    for (size_t a = 0; a < medianHz.size(); ++a)
        for (size_t b = a + 1; b < medianHz.size(); ++b) {
            const double apart =
                medianHz[a] > 0 && medianHz[b] > 0 ? std::abs(12.0 * std::log2(medianHz[a] / medianHz[b])) : 0.0;
            if (apart >= kFewestSemitones) continue;
            char line[200];
            // Lines longer than the buffer are cut short by snprintf.
            std::snprintf(line, sizeof line,
                          "voices apart: %s at %.0f Hz and %s at %.0f Hz, %.1f semitones (at least %.0f)",
                          names[a].c_str(), medianHz[a], names[b].c_str(), medianHz[b], apart, kFewestSemitones);
            failures.push_back(line);
        }
    return failures;
}

std::vector<std::string> CheckVoiceNotPlain(const VoiceSet& set, const std::string& words)
{
    const size_t plus = set.voice.find('+');
    if (plus == std::string::npos)
        return {"voice variant: " + set.voice + " names no variant, so it speaks the plain language"};
    VoiceSet plain = set;
    // The plain language is the text before '+', e.g. "en+f3" becomes "en".
    plain.voice = set.voice.substr(0, plus);
    std::vector<uint8_t> own, theirs;
    std::string why;
    // Both takes are spoken at the set's own speed, not the phrase's; why holds the reason from
    // whichever call failed.
    if (!Speak(set, words, set.speed, own, &why) || !Speak(plain, words, set.speed, theirs, &why))
        return {"voice variant: " + why};
    Pcm a, b;
    if (!DecodeWav(own, a, &why) || !DecodeWav(theirs, b, &why)) return {"voice variant: espeak-ng output: " + why};
    // Outputs of different lengths are taken as a variant that was applied.
    if (a.samples.size() != b.samples.size()) return {};
    double signal = 0, difference = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) {
        signal += double(a.samples[i]) * a.samples[i];
        difference += (double(a.samples[i]) - b.samples[i]) * (double(a.samples[i]) - b.samples[i]);
    }
    // A difference energy over 1% of the signal energy means the variant changed the speech;
    // otherwise it reports the variant as not applied.
    if (difference > 0.01 * signal) return {};
    return {"voice variant: espeak-ng speaks " + set.voice + " as plain " + plain.voice +
            " (the variant is not applied)"};
}

std::vector<std::string> CheckVoiceSetsDistinct(const VoiceTable& table, const std::vector<std::vector<Pcm>>& clips,
                                                std::vector<double>& medianHz)
{
    std::vector<std::string> failures, names;
    medianHz.clear();
    // Stops at the shorter of sets and clips; medianHz follows the sets' order. The plain-voice
    // check uses the first phrase's words and is skipped when there are none.
    for (size_t s = 0; s < table.sets.size() && s < clips.size(); ++s) {
        names.push_back(table.sets[s].name);
        medianHz.push_back(MedianPitchHz(clips[s]));
        if (!table.phrases.empty())
            for (const std::string& f : CheckVoiceNotPlain(table.sets[s], table.phrases.front().words))
                failures.push_back(table.sets[s].name + ": " + f);
    }
    // The pairwise check runs once every median is known.
    for (const std::string& f : CheckVoiceSetsApart(names, medianHz)) failures.push_back(f);
    return failures;
}

}  // namespace soundbuilder
