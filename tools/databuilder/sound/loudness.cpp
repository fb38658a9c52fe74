/*
 * Measures the K-weighted loudness of a sound at the rate it is played, and checks heard levels
 * against the mix. Every measure runs each channel through two K-weighting stages designed for the
 * play rate and keeps running sums of the squared output. It then slices those sums into windows
 * whose mean powers become LUFS. The integrated, short-term, loudest-stretch and range measures
 * differ only in window length, hop and gating. The checks add a heard gain in dB and compare the
 * result with a per-part target table, or sum a scene at 44,100 Hz to find its peak.
 */
#include "sound/loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace soundbuilder {

namespace {

constexpr double kPi = 3.14159265358979323846;

// As heard at the starting volumes. The music sits lowest, the weapons a few
// dB over it so a shot cuts through, the voices over everything that plays
// all the time; explosions and fanfares are rare and may stand out.
constexpr std::array<LoudnessTarget, 11> kTargets = {{
    {"shot", -25.0, 1.5},
    {"hit", -24.0, 1.5},
    {"explosion", -21.0, 1.5},
    {"pickup", -23.0, 1.5},
    {"interface", -24.5, 1.5},
    {"alien", -24.5, 1.5},
    {"fanfare", -21.5, 1.5},
    {"loop", -28.5, 1.5},
    {"weapon", -22.5, 1.0},
    {"music", -27.0, 0.8},
    {"voice", -19.5, 1.5},
}};

// One second-order section in transposed direct form II, with the feedback coefficients already
// divided by a0. z1 and z2 carry state between calls, so one Biquad must see one channel's samples
// in order, starting from zero.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting for a sample rate: a shelf of +4 dB over
// 1.7 kHz (the head) and a high-pass at 38 Hz.
std::array<Biquad, 2> KFilter(double rate)
{
    // Both stages use the bilinear transform with the corner prewarped by tan(pi f / rate), so the
    // corners stay put at any weighing rate. Dividing by a0 makes the leading feedback coefficient
    // 1, which Run assumes.
    double k = std::tan(kPi * 1681.974450955533 / rate);
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double q = 0.7071752369554196;
    double a0 = 1.0 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    k = std::tan(kPi * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    return {shelf, highPass};
}

// Running sums of the K-weighted power summed over the channels a listener
// hears: a mono sound plays on both.
std::vector<double> WeightedPowerSums(const Pcm& pcm, double playRate)
{
    // A sound claiming zero channels is read as mono, so the loop and the filters still see one
    // channel.
    const size_t n = pcm.Frames(), ch = size_t(std::max(1, pcm.channels));
    // sums[i] holds the power of the first i frames, so a window's total is sums[end] -
    // sums[start]. The leading zero lets a window start at frame 0.
    std::vector<double> sums(n + 1, 0.0);
    // Each channel gets its own copy of the two stages, so one channel's filter state never leaks
    // into another's.
    std::vector<std::array<Biquad, 2>> filters(ch, KFilter(playRate));
    // Counting a mono channel twice adds about 3 dB over the same samples as one side of a stereo
    // pair.
    const double heardChannels = ch == 1 ? 2.0 : 1.0;
    for (size_t i = 0; i < n; ++i) {
        double p = 0;
        for (size_t c = 0; c < ch; ++c) {
            // Dividing by 32768 puts full scale at 1.0.
            const double y = filters[c][1].Run(filters[c][0].Run(pcm.samples[i * ch + c] / 32768.0));
            p += y * y;
        }
        sums[i + 1] = sums[i] + p * heardChannels;
    }
    return sums;
}

// Mean powers at or under 1e-20, silence included, map to -200, so the -70 gates below drop them.
// A mean power of 1 gives -0.691 LUFS.
double Lufs(double meanPower) { return meanPower > 1e-20 ? -0.691 + 10.0 * std::log10(meanPower) : -200.0; }

// Mean power of windows of w frames stepped by hop; one window over a shorter sound.
std::vector<double> WindowPowers(const std::vector<double>& sums, size_t w, size_t hop)
{
    // Example: a 1 s sound at 44,100 Hz with w = 17,640 and hop = 4,410 gives windows starting at
    // 0, 4,410 … 26,460, seven in all. A sound of at most w frames gives one mean over all of it,
    // and an empty one gives no window.
    const size_t n = sums.size() - 1;
    std::vector<double> out;
    if (n == 0) return out;
    if (n <= w) return {sums[n] / double(n)};
    // A hop of 0 is raised to 1 so the loop advances.
    for (size_t at = 0; at + w <= n; at += std::max<size_t>(1, hop)) out.push_back((sums[at + w] - sums[at]) / double(w));
    return out;
}

// All four doubles are passed to every format, which reads only those it names; snprintf cuts
// anything past 199 characters.
std::string Format(const char* fmt, double a, double b = 0, double c = 0, double d = 0)
{
    char buf[200];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// Taking the vector by value leaves the caller's order alone. On an even count this returns the
// upper middle value, e.g. the third of four.
double Median(std::vector<double> v)
{
    if (v.empty()) return -200.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

// Blocks of 400 ms are stepped by 100 ms at the play rate. Power is averaged before the logarithm
// in both passes, so a loud block weighs more than a quiet one.
double IntegratedLufs(const Pcm& pcm, double playRate)
{
    const std::vector<double> blocks =
        WindowPowers(WeightedPowerSums(pcm, playRate), size_t(0.4 * playRate), size_t(0.1 * playRate));
    double sum = 0;
    size_t count = 0;
    for (double p : blocks)
        if (Lufs(p) > -70) sum += p, ++count;
    // With nothing over -70 LUFS, e.g. silence or an empty sound, the result is the -200 sentinel.
    if (!count) return -200.0;
    const double gate = Lufs(sum / double(count)) - 10.0;
    sum = 0;
    count = 0;
    for (double p : blocks)
        if (Lufs(p) > -70 && Lufs(p) > gate) sum += p, ++count;
    return count ? Lufs(sum / double(count)) : -200.0;
}

double MaxShortTermLufs(const Pcm& pcm, double playRate)
{
    const std::vector<double> windows =
        WindowPowers(WeightedPowerSums(pcm, playRate), size_t(3.0 * playRate), size_t(0.1 * playRate));
    double best = -200.0;
    for (double p : windows) best = std::max(best, Lufs(p));
    return best;
}

double LoudestLufs(const Pcm& pcm, double playRate, double windowSeconds)
{
    // The window is at least one frame and the hop a fifth of it: 50 ms at 22,050 Hz is 1,102
    // frames stepped by 220.
    const size_t w = std::max<size_t>(1, size_t(windowSeconds * playRate));
    const std::vector<double> windows = WindowPowers(WeightedPowerSums(pcm, playRate), w, std::max<size_t>(1, w / 5));
    double best = -200.0;
    for (double p : windows) best = std::max(best, Lufs(p));
    return best;
}

double LoudnessRangeLu(const Pcm& pcm, double playRate)
{
    const std::vector<double> windows =
        WindowPowers(WeightedPowerSums(pcm, playRate), size_t(3.0 * playRate), size_t(0.1 * playRate));
    std::vector<double> kept;
    double sum = 0;
    for (double p : windows)
        if (Lufs(p) > -70) kept.push_back(p), sum += p;
    // Fewer than two windows over -70 LUFS have no spread, so the range is 0.
    if (kept.size() < 2) return 0.0;
    const double gate = Lufs(sum / double(kept.size())) - 20.0;
    std::vector<double> levels;
    for (double p : kept)
        if (Lufs(p) > gate) levels.push_back(Lufs(p));
    std::sort(levels.begin(), levels.end());
    // Percentiles are taken by nearest rank, at index round(q * (count - 1)). With 21 levels the
    // range is levels[19] - levels[2].
    auto at = [&](double q) { return levels[std::min(levels.size() - 1, size_t(q * double(levels.size() - 1) + 0.5))]; };
    return at(0.95) - at(0.10);
}

// kTargets is indexed by MixPart's value, so its entries must follow the enum from Shot to Voice.
const LoudnessTarget& TargetOf(MixPart part) { return kTargets[size_t(part)]; }

// Maps by integer value: the Family of value n becomes the MixPart of value n.
MixPart PartOf(Family f) { return MixPart(int(f)); }

// The index is scaled by setting/255 in float and truncated to a whole step, as the volume table
// is filled. Example: setting 200 and index 100 give 78.4, step 78, so ToDb(78 / 255). Setting 255
// keeps the index as it is.
double HeardGainDb(int setting, int volumeIndex)
{
    const float quotient = float(std::clamp(setting, 0, 255)) / 255.0f;
    const int step = int(float(std::clamp(volumeIndex, 0, 255)) * quotient);
    return ToDb(step / 255.0);
}

Failures CheckHeardLevel(double heardLufs, MixPart part)
{
    const LoudnessTarget& t = TargetOf(part);
    // A level exactly the tolerance away still passes.
    if (std::abs(heardLufs - t.lufs) > t.tolerance)
        return {Format("loudness: %.1f LUFS as heard, more than %.1f LU from the ", heardLufs, t.tolerance) +
                std::string(t.name) + Format(" target %.1f", t.lufs)};
    return {};
}

Failures CheckHeardLoudness(const Pcm& pcm, double playRate, double heardGainDb, MixPart part)
{
    return CheckHeardLevel(IntegratedLufs(pcm, playRate) + heardGainDb, part);
}

Failures CheckMixOrder(const HeardLevels& levels)
{
    Failures f;
    // Without music there is no reference, so this is the only failure returned.
    if (levels.music.empty()) return {"mix: no music to weigh the rest against"};
    const double music = Median(levels.music);
    // Each weapon is weighed on its own against the median tune; the voices are weighed by their
    // median.
    for (size_t i = 0; i < levels.weapons.size(); ++i) {
        const double over = levels.weapons[i] - music;
        if (over < 3.0 || over > 6.0)
            f.push_back(Format("mix: weapon %.0f sits %.1f dB over the music, not 3 to 6", double(i), over));
    }
    if (!levels.voices.empty()) {
        const double over = Median(levels.voices) - music;
        if (over < 6.0 || over > 10.0) f.push_back(Format("mix: the voices sit %.1f dB over the music, not 6 to 10", over));
    }
    return f;
}

Failures CheckPopsOverMusic(const Pcm& pops, double playRate, double heardGainDb, double musicLufs, double marginDb)
{
    Failures f;
    const double pop = LoudestLufs(pops, playRate, 0.05) + heardGainDb;
    if (pop < musicLufs + marginDb)
        f.push_back(Format("pops: the loudest 50 ms at %.1f LUFS as heard, not %.1f dB over the music's %.1f", pop,
                           marginDb, musicLufs));
    const double dull = LowShare(pops, playRate, 1000.0);
    if (dull > 1.0 / 3.0) f.push_back(Format("pops: %.0f %% of the power under 1 kHz, more than a third", dull * 100));
    return f;
}

Failures CheckBusyScene(const std::vector<SceneSound>& sounds, double seconds, double* peakDb, double ceilingDb)
{
    // The mix runs at a fixed 44,100 Hz into two channels. A negative length gives an empty mix
    // and a peak of 0.
    const size_t n = size_t(std::max(0.0, seconds) * 44100.0);
    std::vector<double> left(n, 0.0), right(n, 0.0);
    for (const SceneSound& s : sounds) {
        // Sounds with no PCM, with fewer than two frames (nothing to interpolate) or with no
        // positive rate add nothing.
        if (!s.pcm || s.pcm->Frames() < 2 || s.playRate <= 0) continue;
        const Pcm& p = *s.pcm;
        const size_t ch = size_t(std::max(1, p.channels)), frames = p.Frames();
        // The gain folds in 1/32768, so the sum is in full-scale units where 1.0 is 0 dBFS.
        const double g = std::pow(10.0, s.gainDb / 20.0) / 32768.0;
        // step counts source frames per output sample: a sound at 22,050 Hz advances half a frame
        // each sample.
        const double step = s.playRate / 44100.0;
        const size_t start = size_t(std::max(0.0, s.startSeconds) * 44100.0);
        const double from = std::max(0.0, s.fromSeconds) * s.playRate;
        for (size_t i = start; i < n; ++i) {
            const double at = from + double(i - start) * step;
            const size_t k = size_t(at);
            // A sound stops once the next frame needed for interpolation is past its end; it does
            // not wrap.
            if (k + 1 >= frames) break;
            const double u = at - double(k);
            auto sample = [&](size_t c) {
                return (1.0 - u) * p.samples[k * ch + c] + u * p.samples[(k + 1) * ch + c];
            };
            left[i] += sample(0) * g;
            right[i] += sample(ch > 1 ? 1 : 0) * g;
        }
    }
    double peak = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    // peakDb is written whether or not the check fails, so callers can log it.
    if (peakDb) *peakDb = ToDb(peak);
    // The ceiling is in dBFS: the default 0 fails at a sample of 1.0, and -1 fails at about 0.891.
    if (peak >= std::pow(10.0, ceilingDb / 20.0))
        return {Format("clipping: a busy scene sums to %.2f dBFS, not under %.1f", ToDb(peak), ceilingDb)};
    return {};
}

}  // namespace soundbuilder
