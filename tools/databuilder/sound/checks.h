// What every sound file of the data set must pass. The builder refuses to
// write a file that fails, naming the file and the check; the tests run the
// same checks on the built data. Each check returns its failures as
// "check: detail" lines, none when the sound passes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sound/wav.h"

namespace soundbuilder {

using Failures = std::vector<std::string>;

// Effect families: each has its own length and loudness at playback rate.
enum class Family { Shot, Hit, Explosion, Pickup, Interface, Alien, Fanfare, Loop };

struct FamilyLimits {
    std::string_view name;
    double minSeconds, maxSeconds;  // length at the playback rate
    double minRmsDb, maxRmsDb;      // RMS of the loudest 50 ms
    bool quickStart;                // reaches its level within 5 ms
};

const FamilyLimits& LimitsOf(Family f);
bool ParseFamily(std::string_view name, Family& f);

// ---- measures (channels mixed to mono where it matters) --------------------
double ToDb(double linear);
std::vector<double> MonoOf(const Pcm& pcm);  // -1..1
double PeakDb(const Pcm& pcm);
double RmsDb(const Pcm& pcm);
double LoudestWindowRmsDb(const Pcm& pcm, double windowSeconds = 0.05);
// RMS over the 20 ms frames louder than -50 dBFS: the level of the speech
// itself, not of the pauses between words.
double SpeechRmsDb(const Pcm& pcm);
// Seconds from the start until the sound first passes 40 dB under its peak
// (or -40 dBFS, if that is lower), and from its last such sample to the end.
double LeadingSilence(const Pcm& pcm);
double TrailingSilence(const Pcm& pcm);
// Quietest RMS over windows of the given length, stepped by a tenth of it.
double QuietestWindowRmsDb(const Pcm& pcm, double windowSeconds);
// Seconds until the 1 ms envelope first reaches 20 dB below the peak.
double AttackSeconds(const Pcm& pcm);
// The share (0..1) of a sound's power under `hz` as heard when played at
// playRate: a body mostly that low is all but silent on small speakers.
double LowShare(const Pcm& pcm, double playRate, double hz = 80.0);
// Zero-lag correlation of two waveforms over their common length.
double Correlation(const std::vector<double>& a, const std::vector<double>& b);

struct SeamMeasure {
    double seamStep = 0, largestStep = 0;  // full scale = 1
    double firstRmsDb = 0, lastRmsDb = 0;  // the first and last 50 ms
    double edgeRmsDifferenceDb = 0;
};
SeamMeasure MeasureSeam(const Pcm& pcm);

// ---- checks -----------------------------------------------------------------
// Peak at most -0.5 dBFS, no two full-scale samples in a row, DC offset under
// 0.5 % of full scale and, unless the sound loops, no click at either end.
Failures CheckEveryday(const Pcm& pcm, bool loops);
// A loop's jump from its last sample to its first is no larger than its
// largest step, and its two ends are equally loud.
Failures CheckLoopSeam(const Pcm& pcm);
// An effect as heard at one rate the game plays it at: how long it lasts, its
// peak and the share of its power under 80 Hz.
struct HeardEffect {
    double seconds = 0, peakDb = -200, lowShare = 0;
};
HeardEffect MeasureEffectAt(const Pcm& pcm, double hz);
// As heard at hz: its length within its family's limits, most of its power
// above 80 Hz (a loop's too: a hum under that is lost on small speakers) and
// its peak clear of full scale. Each failure names the rate.
Failures CheckEffectAtRate(const Pcm& pcm, Family family, double hz);
// An effect played at rates lowHz..highHz: the everyday checks, its loudest
// 50 ms and its start, and each end of the range as heard.
Failures CheckEffect(const Pcm& pcm, Family family, double lowHz, double highHz);
// Pairs of effects that are the same sound; names index the sounds.
Failures CheckEffectsDiffer(const std::vector<std::string>& names, const std::vector<Pcm>& sounds);

// One voice clip: speech loud enough, trimmed, no longer than maxSeconds.
Failures CheckVoice(const Pcm& pcm, double maxSeconds);
// Every clip of a set within 3 dB of the set's median speech level.
Failures CheckVoiceSet(const std::vector<std::string>& names, const std::vector<Pcm>& clips);

// A rendered tune against its plan.
struct TunePlan {
    double seconds = 0;
    int bpm = 0, speed = 0;
};
struct ModuleInfo;
Failures CheckTune(const Pcm& rendered, const ModuleInfo& info, const TunePlan& plan);
// The tunes' levels within 3 dB of each other.
Failures CheckTuneLevels(const std::vector<std::string>& names, const std::vector<double>& rmsDb);
// The MP3 decodes to the module's length within 0.1 s and level within 1 dB.
Failures CheckMp3AgainstModule(const Pcm& module, const Pcm& mp3);

// Byte totals of each kind of file against the budget.
struct SoundSizes {
    size_t effects = 0, voices = 0, modules = 0, mp3s = 0;
};
Failures CheckBudget(const SoundSizes& s);

}  // namespace soundbuilder
