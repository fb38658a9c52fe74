/*
 * Measures 16-bit PCM clips and turns each measure that falls out of range into a readable failure
 * line; an empty Failures list means the clip passes. Levels come from mixing the channels to mono
 * in -1..1 with MonoOf or MonoAt and converting with ToDb, which bottoms out at -200.
 * CheckEveryday holds the tests every sound shares, and CheckEffect, CheckVoice and CheckTune add
 * per-kind tests on top of it, appending failures in a fixed order. The set checks compare several
 * clips or sizes at once, and family limits come from one table indexed by the Family value.
 */
#include "sound/checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>

#include "sound/codecs.h"

namespace soundbuilder {

namespace {

// Rows are indexed by size_t(Family) and matched by name in ParseFamily, so their order must
// follow the Family enumeration. The columns are the minimum and maximum seconds, the minimum and
// maximum loudest-window RMS in dBFS, and whether the sound must reach its level within 5 ms.
constexpr std::array<FamilyLimits, 8> kFamilies = {{
    // Shots and hits sit lowest: fifteen copies of one shot may sound at
    // once over the music and the speech. A gun the game plays at half
    // volume is made louder to be heard as loud as the rest.
    {"shot", 0.05, 0.35, -30, -11, true},
    {"hit", 0.05, 0.50, -28, -12, true},
    {"explosion", 0.40, 2.00, -24, -8, false},
    {"pickup", 0.03, 0.60, -28, -10, false},
    {"interface", 0.05, 0.60, -30, -12, true},  // a click or a key lasts at least 50 ms
    {"alien", 0.10, 2.00, -28, -10, false},
    {"fanfare", 0.50, 3.50, -26, -9, false},
    {"loop", 0.30, 4.00, -30, -12, false},
}};

// Formats up to three doubles into a 160-byte buffer; longer text is cut off, and any arguments
// the format does not use are ignored.
std::string Format(const char* fmt, double a, double b = 0, double c = 0)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// One frame mixed to mono, -1..1: the long tunes are measured without a copy.
double MonoAt(const Pcm& pcm, size_t frame)
{
    // Takes the mean of the channels scaled by 32768: a stereo frame of 16384 and -16384 gives 0,
    // and -32768 in every channel gives -1.
    const size_t ch = size_t(pcm.channels);
    double s = 0;
    for (size_t c = 0; c < ch; ++c) s += pcm.samples[frame * ch + c];
    return s / (32768.0 * double(ch));
}

// RMS of mono frames [from, to), read in place; an empty range gives 0, which ToDb turns into
// -200.
double RmsOf(const Pcm& pcm, size_t from, size_t to)
{
    if (to <= from) return 0;
    double s = 0;
    for (size_t i = from; i < to; ++i) {
        const double v = MonoAt(pcm, i);
        s += v * v;
    }
    return std::sqrt(s / double(to - from));
}

double Rms(const std::vector<double>& x, size_t from, size_t to)
{
    if (to <= from) return 0;
    double s = 0;
    for (size_t i = from; i < to; ++i) s += x[i] * x[i];
    return std::sqrt(s / double(to - from));
}

}  // namespace

const FamilyLimits& LimitsOf(Family f) { return kFamilies[size_t(f)]; }

bool ParseFamily(std::string_view name, Family& f)
{
    for (size_t i = 0; i < kFamilies.size(); ++i) {
        if (kFamilies[i].name == name) {
            f = Family(i);
            return true;
        }
    }
    return false;
}

// 0.5 gives about -6.02 dB; any value at or below 1e-10, including 0, returns -200 instead of
// minus infinity.
double ToDb(double linear) { return linear > 1e-10 ? 20.0 * std::log10(linear) : -200.0; }

std::vector<double> MonoOf(const Pcm& pcm)
{
    std::vector<double> m(pcm.Frames());
    const size_t ch = size_t(pcm.channels);
    for (size_t i = 0; i < m.size(); ++i) {
        double s = 0;
        for (size_t c = 0; c < ch; ++c) s += pcm.samples[i * ch + c];
        m[i] = s / (32768.0 * double(ch));
    }
    return m;
}

// The peak is taken over every interleaved sample, not over the mono mix; a single sample of
// -32768 reaches 0 dBFS.
double PeakDb(const Pcm& pcm)
{
    int peak = 0;
    for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(int(s)));
    return ToDb(peak / 32768.0);
}

// RMS over all interleaved samples of every channel together; an empty clip gives -200.
double RmsDb(const Pcm& pcm)
{
    double s = 0;
    for (int16_t v : pcm.samples) s += double(v) * v;
    return pcm.samples.empty() ? -200.0 : ToDb(std::sqrt(s / double(pcm.samples.size())) / 32768.0);
}

// Slides a window of windowSeconds (at least one frame) in steps of a fifth of its length and
// keeps the loudest; 0.1 s at 44,100 Hz is 4410 frames with a step of 882. A clip no longer than
// the window is measured whole, and frames after the last full window are not measured.
double LoudestWindowRmsDb(const Pcm& pcm, double windowSeconds)
{
    std::vector<double> m = MonoOf(pcm);
    const size_t w = std::max<size_t>(1, size_t(windowSeconds * pcm.rate));
    if (m.size() <= w) return ToDb(Rms(m, 0, m.size()));
    double best = 0;
    for (size_t at = 0; at + w <= m.size(); at += std::max<size_t>(1, w / 5)) best = std::max(best, Rms(m, at, at + w));
    return ToDb(best);
}

double QuietestWindowRmsDb(const Pcm& pcm, double windowSeconds)
{
    const size_t n = pcm.Frames();
    const size_t w = std::max<size_t>(1, size_t(windowSeconds * pcm.rate));
    if (n <= w) return ToDb(RmsOf(pcm, 0, n));
    // Running sums of squares: one pass however many windows there are.
    std::vector<double> sums(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double v = MonoAt(pcm, i);
        sums[i + 1] = sums[i] + v * v;
    }
    double least = 1e9;
    // The step is a tenth of the window, so 4 s at 44,100 Hz moves 17,640 frames at a time; max(0,
    // ...) stops rounding in the subtraction from going negative.
    for (size_t at = 0; at + w <= n; at += std::max<size_t>(1, w / 10))
        least = std::min(least, std::sqrt(std::max(0.0, sums[at + w] - sums[at]) / double(w)));
    return ToDb(least);
}

// Splits the clip into 20 ms blocks and counts only those louder than -50 dBFS, weighting each by
// its length, so the result is the RMS of the voiced blocks alone; a trailing partial block is
// dropped, and a clip with no loud block gives -200.
double SpeechRmsDb(const Pcm& pcm)
{
    std::vector<double> m = MonoOf(pcm);
    const size_t w = std::max<size_t>(1, size_t(0.02 * pcm.rate));
    double sum = 0;
    size_t n = 0;
    for (size_t at = 0; at + w <= m.size(); at += w) {
        double r = Rms(m, at, at + w);
        if (ToDb(r) > -50) {
            sum += r * r * double(w);
            n += w;
        }
    }
    return n ? ToDb(std::sqrt(sum / double(n))) : -200.0;
}

// Silence is 40 dB under the sound's own peak, so a voice set made quieter
// is trimmed as closely as a loud one.
double SilenceLevel(const std::vector<double>& m)
{
    double peak = 0;
    for (double v : m) peak = std::max(peak, std::abs(v));
    // A clip peaking at 0.5 treats anything at or below 0.005 as silent.
    return std::min(0.01, peak * 0.01);
}

// Returns the time of the first frame louder than the silence level; a clip that never rises above
// it returns its whole length.
double LeadingSilence(const Pcm& pcm)
{
    std::vector<double> m = MonoOf(pcm);
    const double quiet = SilenceLevel(m);
    for (size_t i = 0; i < m.size(); ++i)
        if (std::abs(m[i]) > quiet) return double(i) / pcm.rate;
    return m.size() / double(pcm.rate);
}

double TrailingSilence(const Pcm& pcm)
{
    std::vector<double> m = MonoOf(pcm);
    const double quiet = SilenceLevel(m);
    // Walks back from the end and counts the frames after the last loud one, so a loud final frame
    // gives 0.
    for (size_t i = m.size(); i-- > 0;)
        if (std::abs(m[i]) > quiet) return double(m.size() - 1 - i) / pcm.rate;
    return m.size() / double(pcm.rate);
}

// Time until the mono signal first reaches a tenth of its own peak; in an all-zero clip the target
// is 0 and the first frame meets it, giving 0.
double AttackSeconds(const Pcm& pcm)
{
    std::vector<double> m = MonoOf(pcm);
    double peak = 0;
    for (double v : m) peak = std::max(peak, std::abs(v));
    const double target = peak * 0.1;
    for (size_t i = 0; i < m.size(); ++i)
        if (std::abs(m[i]) >= target) return double(i) / pcm.rate;
    return m.size() / double(pcm.rate);
}

// Cosine similarity over the shorter length, with no mean removed: a clip and a copy at half
// volume give 1, and a clip that is all zero gives 0.
double Correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    const size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// Per channel, finds the largest jump between neighbouring frames and the jump from the last frame
// back to the first, both as fractions of full scale, plus the RMS of the first and last 50 ms
// (the whole clip if shorter). A clip of fewer than two frames returns the default SeamMeasure.
SeamMeasure MeasureSeam(const Pcm& pcm)
{
    SeamMeasure s;
    const size_t frames = pcm.Frames(), ch = size_t(pcm.channels);
    if (frames < 2) return s;
    for (size_t c = 0; c < ch; ++c) {
        for (size_t i = 1; i < frames; ++i) {
            // The int16 values are promoted to int before subtracting, so a jump from -32768 to
            // 32767 measures 65535 / 32768, just under 2.
            double d = std::abs(pcm.samples[i * ch + c] - pcm.samples[(i - 1) * ch + c]) / 32768.0;
            s.largestStep = std::max(s.largestStep, d);
        }
        double seam = std::abs(pcm.samples[c] - pcm.samples[(frames - 1) * ch + c]) / 32768.0;
        s.seamStep = std::max(s.seamStep, seam);
    }
    const size_t w = std::min(frames, size_t(0.05 * pcm.rate));
    s.firstRmsDb = ToDb(RmsOf(pcm, 0, w));
    s.lastRmsDb = ToDb(RmsOf(pcm, frames - w, frames));
    s.edgeRmsDifferenceDb = std::abs(s.firstRmsDb - s.lastRmsDb);
    return s;
}

Failures CheckEveryday(const Pcm& pcm, bool loops)
{
    Failures f;
    // An empty clip stops here with that single failure.
    if (pcm.samples.empty()) return {"empty: no samples"};
    const double peak = PeakDb(pcm);
    if (peak > -0.5) f.push_back(Format("clipping: peak %.2f dBFS above -0.5", peak));
    for (size_t i = 1; i < pcm.samples.size(); ++i) {
        // Neighbours are taken in the interleaved stream, so in stereo the left and right samples
        // of one frame also count as a run.
        if (std::abs(int(pcm.samples[i])) >= 32767 && std::abs(int(pcm.samples[i - 1])) >= 32767) {
            f.push_back("clipping: a run of full-scale samples");
            break;
        }
    }
    const size_t frames = pcm.Frames();
    double mean = 0;
    for (int16_t v : pcm.samples) mean += v;
    // The mean of all samples as a fraction of full scale; the limit of 0.005 is half a percent.
    mean /= 32768.0 * double(pcm.samples.size());
    if (std::abs(mean) >= 0.005) f.push_back(Format("dc offset: %.3f %% of full scale", mean * 100));
    if (!loops) {
        // Below -50 dBFS at both ends, and no faster than a 2 ms fade between.
        const double quiet = std::pow(10.0, -50.0 / 20.0);
        // quiet is about 0.00316, and n is 88 frames at 44,100 Hz.
        const size_t n = std::max<size_t>(1, size_t(0.002 * pcm.rate));
        double peakLin = 0;
        for (size_t i = 0; i < frames; ++i) peakLin = std::max(peakLin, std::abs(MonoAt(pcm, i)));
        auto faded = [&](auto at) {
            double most = 0;
            for (size_t i = 0; i < std::min(n, frames); ++i) {
                most = std::max(most, std::abs(MonoAt(pcm, at(i))));
                // At step i, the loudest frame seen so far may not rise above a straight ramp from
                // 0 to the clip's peak over n frames, with 5 % slack and the -50 dBFS floor added:
                // with a peak of 0.5 and n = 88, frame 0 may reach about 0.0091.
                if (most > peakLin * double(i + 1) / double(n) * 1.05 + quiet) return false;
            }
            return true;
        };
        // The same test runs from each end; the index functions read forward from frame 0 and
        // backward from the last frame.
        if (!faded([](size_t i) { return i; })) f.push_back("click: the first 2 ms start too loud");
        if (!faded([&](size_t i) { return frames - 1 - i; })) f.push_back("click: the last 2 ms end too loud");
    }
    return f;
}

Failures CheckLoopSeam(const Pcm& pcm)
{
    Failures f;
    SeamMeasure s = MeasureSeam(pcm);
    // In a perfectly periodic loop the seam is one of its own steps; two
    // steps of 16-bit rounding are forgiven.
    if (s.seamStep > s.largestStep + 2.0 / 32768.0)
        f.push_back(Format("loop seam: the step from end to start (%.4f) is larger than any inside (%.4f)", s.seamStep,
                           s.largestStep));
    // The first and last 50 ms must also lie within 3 dB of each other.
    if (s.edgeRmsDifferenceDb > 3.0)
        f.push_back(Format("loop seam: the first 50 ms at %.1f dBFS, the last at %.1f", s.firstRmsDb, s.lastRmsDb));
    return f;
}

// Returns the share of power in the bins whose heard frequency, k * playRate / n, lies below hz;
// with n = 65536 at 22,050 Hz, bins 0..237 fall under 80 Hz. An empty clip gives 0.
double LowShare(const Pcm& pcm, double playRate, double hz)
{
    // The power spectrum of the whole sound (zero-padded to a power of two),
    // each bin at the frequency it is heard at.
    const std::vector<double> mono = MonoOf(pcm);
    size_t n = 1;
    while (n < mono.size()) n <<= 1;
    std::vector<std::complex<double>> x(n);
    for (size_t i = 0; i < mono.size(); ++i) x[i] = mono[i];
    // Bit-reversal reordering for the in-place radix-2 FFT that follows; since n is a power of
    // two, each reversed index stays in range.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    // Butterfly stages of doubling length, each with the twiddle factor exp(-2πik / len).
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * 3.14159265358979323846 / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
    double low = 0, all = 0;
    // Only bins 0..n/2 are summed, because for a real signal the upper half mirrors them.
    for (size_t k = 0; k <= n / 2; ++k) {
        const double p = std::norm(x[k]);
        all += p;
        if (double(k) * playRate / double(n) < hz) low += p;
    }
    return all > 0 ? low / all : 0.0;
}

HeardEffect MeasureEffectAt(const Pcm& pcm, double hz)
{
    HeardEffect e;
    if (hz <= 0 || pcm.samples.empty()) return e;
    // Played at another rate, a sample lasts frames / rate seconds; the
    // mixer's interpolation between samples never passes their peak.
    e.seconds = double(pcm.Frames()) / hz;
    e.peakDb = PeakDb(pcm);
    e.lowShare = LowShare(pcm, hz);
    return e;
}

Failures CheckEffectAtRate(const Pcm& pcm, Family family, double hz)
{
    const FamilyLimits& lim = LimitsOf(family);
    const HeardEffect e = MeasureEffectAt(pcm, hz);
    Failures f;
    // The 1e-9 slack lets a length that falls exactly on a limit pass despite rounding.
    if (e.seconds < lim.minSeconds - 1e-9 || e.seconds > lim.maxSeconds + 1e-9)
        f.push_back(Format("length: %.3f s at %.0f Hz, outside ", e.seconds, hz) +
                    Format("%.2f-%.2f s", lim.minSeconds, lim.maxSeconds));
    // Played slower, everything in it is lower: the slowest rate is the test.
    if (e.lowShare > 0.5)
        f.push_back(Format("body: %.0f %% of its power under 80 Hz as heard at %.0f Hz", e.lowShare * 100, hz));
    if (e.peakDb > -0.5) f.push_back(Format("clipping: peak %.2f dBFS at %.0f Hz", e.peakDb, hz));
    return f;
}

Failures CheckEffect(const Pcm& pcm, Family family, double lowHz, double highHz)
{
    const FamilyLimits& lim = LimitsOf(family);
    const bool loops = family == Family::Loop;
    // Failures are appended in this order: everyday, loop seam, format, slowest rate, fastest rate
    // (if it differs), loudness and attack.
    Failures f = CheckEveryday(pcm, loops);
    if (loops) {
        Failures s = CheckLoopSeam(pcm);
        f.insert(f.end(), s.begin(), s.end());
    }
    if (pcm.rate != 44100) f.push_back(Format("format: %.0f Hz, not 44,100", pcm.rate));
    const Failures slowest = CheckEffectAtRate(pcm, family, lowHz);
    f.insert(f.end(), slowest.begin(), slowest.end());
    if (highHz != lowHz) {
        const Failures fastest = CheckEffectAtRate(pcm, family, highHz);
        f.insert(f.end(), fastest.begin(), fastest.end());
    }
    const double rms = LoudestWindowRmsDb(pcm);
    if (rms < lim.minRmsDb || rms > lim.maxRmsDb)
        f.push_back(Format("rms: %.1f dBFS outside %.0f..%.0f", rms, lim.minRmsDb, lim.maxRmsDb));
    // Multiplying by 44100 / highHz gives the attack as heard at the fastest rate: 10 ms in the
    // file played at 88,200 Hz is 5 ms and passes. Only shot, hit and interface set quickStart.
    if (lim.quickStart && AttackSeconds(pcm) * 44100.0 / highHz > 0.005)
        f.push_back(
            Format("start: %.1f ms to reach its level, more than 5", AttackSeconds(pcm) * 44100.0 / highHz * 1000));
    return f;
}

Failures CheckEffectsDiffer(const std::vector<std::string>& names, const std::vector<Pcm>& sounds)
{
    Failures f;
    std::vector<std::vector<double>> mono;
    for (const Pcm& p : sounds) mono.push_back(MonoOf(p));
    for (size_t i = 0; i < sounds.size(); ++i) {
        for (size_t j = i + 1; j < sounds.size(); ++j) {
            // A byte-identical pair is reported once and its correlation is skipped; names must
            // run parallel to sounds.
            if (sounds[i].samples == sounds[j].samples) {
                f.push_back("alike: " + names[i] + " and " + names[j] + " are the same bytes");
                continue;
            }
            const double c = Correlation(mono[i], mono[j]);
            if (c > 0.9) f.push_back("alike: " + names[i] + " and " + names[j] + Format(" correlate at %.2f", c));
        }
    }
    return f;
}

Failures CheckVoice(const Pcm& pcm, double maxSeconds)
{
    Failures f = CheckEveryday(pcm, false);
    if (pcm.rate != 22050 || pcm.channels != 1) f.push_back("format: not 22,050 Hz mono");
    const double speech = SpeechRmsDb(pcm);
    if (speech < -30) f.push_back(Format("silent: speech at %.1f dBFS, below -30", speech));
    const double lead = LeadingSilence(pcm), trail = TrailingSilence(pcm);
    // Up to 20 ms of silence, plus the 5 ms fade below the threshold.
    if (lead > 0.025) f.push_back(Format("trim: %.0f ms of silence before the speech", lead * 1000));
    if (trail > 0.025) f.push_back(Format("trim: %.0f ms of silence after the speech", trail * 1000));
    if (pcm.Seconds() > maxSeconds) f.push_back(Format("length: %.2f s, more than %.1f", pcm.Seconds(), maxSeconds));
    return f;
}

Failures CheckVoiceSet(const std::vector<std::string>& names, const std::vector<Pcm>& clips)
{
    std::vector<double> levels;
    for (const Pcm& p : clips) levels.push_back(SpeechRmsDb(p));
    if (levels.empty()) return {};
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    // For an even count this takes the upper middle value: levels -20, -18, -16 and -10 give a
    // median of -16, so -20 and -10 both fail.
    const double median = sorted[sorted.size() / 2];
    Failures f;
    for (size_t i = 0; i < levels.size(); ++i)
        if (std::abs(levels[i] - median) > 3.0)
            f.push_back(names[i] + ": " +
                        Format("level: %.1f dBFS, more than 3 dB from the set's median %.1f", levels[i], median));
    return f;
}

Failures CheckTune(const Pcm& rendered, const ModuleInfo& info, const TunePlan& plan)
{
    // A tune is checked as a loop, so the fade test at its ends does not run.
    Failures f = CheckEveryday(rendered, true);
    Failures s = CheckLoopSeam(rendered);
    f.insert(f.end(), s.begin(), s.end());
    const double secs = rendered.Seconds();
    if (std::abs(secs - plan.seconds) > 2.0) f.push_back(Format("length: %.1f s, planned %.1f", secs, plan.seconds));
    // The module's own duration as reported by libxmp must also match the plan.
    if (std::abs(info.durationMs / 1000.0 - plan.seconds) > 2.0)
        f.push_back(Format("length: libxmp gives %.1f s, planned %.1f", info.durationMs / 1000.0, plan.seconds));
    if (info.bpm != plan.bpm || info.speed != plan.speed)
        f.push_back(Format("tempo: %.0f bpm at speed %.0f, planned %.0f", info.bpm, info.speed, plan.bpm));
    const double quiet = QuietestWindowRmsDb(rendered, 4.0);
    if (quiet < -45) f.push_back(Format("quiet: a 4 s stretch at %.1f dBFS, below -45", quiet));
    return f;
}

Failures CheckTuneLevels(const std::vector<std::string>& names, const std::vector<double>& rmsDb)
{
    Failures f;
    if (rmsDb.empty()) return f;
    // Only the spread between the quietest and loudest tunes is checked, and the failure names
    // both of them; names must run parallel to rmsDb.
    const auto [lo, hi] = std::minmax_element(rmsDb.begin(), rmsDb.end());
    if (*hi - *lo > 3.0)
        f.push_back("levels: " + names[size_t(lo - rmsDb.begin())] + " and " + names[size_t(hi - rmsDb.begin())] +
                    Format(" differ by %.1f dB, more than 3", *hi - *lo));
    return f;
}

Failures CheckMp3AgainstModule(const Pcm& module, const Pcm& mp3)
{
    Failures f;
    const double d = mp3.Seconds() - module.Seconds();
    if (std::abs(d) > 0.1)
        f.push_back(Format("mp3 length: %.3f s against the module's %.3f", mp3.Seconds(), module.Seconds()));
    const double r = RmsDb(mp3) - RmsDb(module);
    if (std::abs(r) > 1.0) f.push_back(Format("mp3 level: %.2f dB from the module's", r));
    Failures e = CheckEveryday(mp3, true);
    for (const std::string& s : e)
        if (s.rfind("clipping", 0) == 0) f.push_back("mp3 " + s);
    return f;
}

Failures CheckBudget(const SoundSizes& s)
{
    // Limits are in mebibytes: 8 for effects, 6 for voices, 3 for modules, 23 for MP3s and 40 for
    // the total, each checked on its own.
    constexpr double MB = 1024.0 * 1024.0;
    Failures f;
    auto over = [&](const char* what, size_t bytes, double limitMb) {
        if (double(bytes) > limitMb * MB)
            f.push_back(std::string("size: ") + what + Format(" %.2f MB, over %.0f MB", double(bytes) / MB, limitMb));
    };
    over("effects", s.effects, 8);
    over("voices", s.voices, 6);
    over("modules", s.modules, 3);
    over("MP3s", s.mp3s, 23);
    over("all sound data", s.effects + s.voices + s.modules + s.mp3s, 40);
    return f;
}

}  // namespace soundbuilder
