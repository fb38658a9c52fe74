/*
 * Turns a line-based text recipe format into Recipe and Layer values, and renders each recipe into
 * interleaved 16-bit PCM. ParseRecipes reads each sound line and each "+" layer line, and hands
 * layer keys to SetKey. Recipe-wide keys (level, peak, room, stereo) go to the last recipe.
 * RenderRecipe calls RenderLayers once per channel, then removes DC, adds the room, fades the
 * ends, and searches for a gain whose IntegratedLufs hits the part's target under a soft peak
 * ceiling. Loop-family sounds snap every periodic rate to whole cycles of the loop, and skip the
 * envelope, echo, room and fades.
 */
#include "sound/synth.h"

#include "core/settings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace soundbuilder {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Linear congruential generator whose state wraps modulo 2^32. Next takes the top 24 bits
// (0..2^24-1), divides by 2^23 and subtracts 1, giving -1 up to just under 1.
struct Rng {
    uint32_t s;
    double Next()  // -1..1
    {
        s = s * 1664525u + 1013904223u;
        return double(s >> 8) / double(1u << 23) - 1.0;
    }
};

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// Geometric interpolation, so sweeps move evenly in octaves: a=100, b=400, t=0.5 gives 200. If
// either end is zero or negative, it falls back to linear because the ratio could not be raised to
// a power.
double ExpSlide(double a, double b, double t)
{
    if (a <= 0 || b <= 0) return Lerp(a, b, t);
    return a * std::pow(b / a, t);
}

// "a", "a>b" or "a>b>c" (there and back); every character must belong to a
// number, so a typing slip is refused, not half read.
bool ParseRange(const std::string& v, double& a, double& b, double* c = nullptr)
{
    // Splits on '>'. Because the loop runs while at equals v.size(), a trailing '>' yields an
    // empty part, which stod rejects. An absent middle point leaves *c at -1, which Sweep reads as
    // a two-point sweep.
    std::vector<double> pts;
    size_t at = 0;
    while (at <= v.size()) {
        const size_t gt = std::min(v.find('>', at), v.size());
        const std::string part = v.substr(at, gt - at);
        size_t used = 0;
        try {
            pts.push_back(std::stod(part, &used));
        } catch (...) {
            return false;
        }
        // Rejects text after the number, such as "200x".
        if (used != part.size()) return false;
        at = gt + 1;
    }
    // Only f and lp pass c, so only they take three points.
    if (pts.empty() || pts.size() > (c ? 3u : 2u)) return false;
    a = pts[0];
    b = pts.size() > 1 ? pts[1] : a;
    if (c) *c = pts.size() > 2 ? pts[2] : -1;
    return true;
}

// A sweep at u (0..1) of the layer, through the middle point when there is one.
double Sweep(double a, double b, double c, double u)
{
    if (c < 0) return ExpSlide(a, b, u);
    // With a middle point, the first half of the layer sweeps a to b and the second half b to c.
    // For example, a=100, b=800, c=100, u=0.25 gives ExpSlide(100,800,0.5), about 283.
    return u < 0.5 ? ExpSlide(a, b, 2 * u) : ExpSlide(b, c, 2 * u - 1);
}

bool ParseAt(const std::string& v, double& a, double& b)  // "depth@rate"
{
    size_t at = v.find('@');
    if (at == std::string::npos) return false;
    try {
        a = std::stod(v.substr(0, at));
        b = std::stod(v.substr(at + 1));
    } catch (...) {
        return false;
    }
    return true;
}

// Sets one layer field from key=value. It returns false for an unknown key or a value stod cannot
// read; any throw is caught at the end.
bool SetKey(Layer& l, const std::string& key, const std::string& v)
{
    try {
        if (key == "wave") {
            static const std::map<std::string, Wave> waves = {{"square", Wave::Square}, {"saw", Wave::Saw},
                                                              {"tri", Wave::Triangle},  {"sine", Wave::Sine},
                                                              {"noise", Wave::Noise},   {"metal", Wave::Metal}};
            auto it = waves.find(v);
            if (it == waves.end()) return false;
            l.wave = it->second;
            return true;
        }
        if (key == "f") return ParseRange(v, l.f0, l.f1, &l.f2);
        if (key == "duty") return ParseRange(v, l.duty0, l.duty1);
        if (key == "lp") return ParseRange(v, l.lp0, l.lp1, &l.lp2);
        if (key == "hp") return ParseRange(v, l.hp0, l.hp1);
        if (key == "vib") return ParseAt(v, l.vibDepth, l.vibRate);
        if (key == "trem") return ParseAt(v, l.tremDepth, l.tremRate);
        if (key == "echo") return ParseAt(v, l.echoFeedback, l.echoDelay);
        if (key == "arp") {
            double t = 0, dummy = 0;
            size_t at = v.find('@');
            if (at == std::string::npos || !ParseAt(std::string("0").append(v, at), dummy, t)) return false;
            l.arpTime = t;
            std::stringstream ss(v.substr(0, at));
            std::string part;
            while (std::getline(ss, part, ',')) l.arp.push_back(std::stod(part));
            return !l.arp.empty() && t > 0;
        }
        // Every remaining key is a plain number. A non-number throws here before any field is
        // touched.
        const double d = std::stod(v);
        if (key == "a")
            l.attack = d;
        else if (key == "h")
            l.hold = d;
        else if (key == "d")
            l.decay = d;
        else if (key == "curve")
            l.decayCurve = d;
        else if (key == "punch")
            l.punch = d;
        else if (key == "slide")
            l.slideTime = d;
        else if (key == "res")
            l.resonance = d;
        else if (key == "ring")
            l.ring = d;
        else if (key == "gain")
            l.gainDb = d;
        else if (key == "at")
            l.delay = d;
        else if (key == "crush")
            l.crush = d;
        else if (key == "seed")
            l.seed = uint32_t(d);
        else
            return false;
    } catch (...) {
        return false;
    }
    return true;
}

// Chamberlin state-variable low-pass; stable for cutoffs below a sixth of the rate.
struct Svf {
    double low = 0, band = 0;
    double Run(double x, double cutoff, double rate, double res)
    {
        const double f = 2.0 * std::sin(kPi * std::min(cutoff, rate / 6.5) / rate);
        const double q = 1.0 - std::clamp(res, 0.0, 0.9);
        low += f * band;
        const double high = x - low - q * band;
        band += f * high;
        return low;
    }
};

}  // namespace

// Stops at the first word without '=' or with a bad value, and reports "bad <word>" if why is
// given. Fields set by earlier words stay set in out.
bool ParseLayer(const std::string& words, Layer& out, std::string* why)
{
    std::istringstream in(words);
    std::string word;
    while (in >> word) {
        size_t eq = word.find('=');
        if (eq == std::string::npos || !SetKey(out, word.substr(0, eq), word.substr(eq + 1))) {
            if (why) *why = "bad " + word;
            return false;
        }
    }
    return true;
}

// Geometric mean of the allowed rate range: 11025-44100 gives 22050.
double Recipe::DesignRate() const { return std::sqrt(lowHz * highHz); }

// Appends to out. On failure, recipes pushed before the bad line stay in out. Lines are counted
// from 1 for the error text.
bool ParseRecipes(const std::string& text, std::vector<Recipe>& out, std::string* why)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        if (why) *why = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        Layer layer;
        // A "+" line adds a further layer to the last recipe. Recipe-wide keys on it still apply
        // to that recipe.
        if (first == "+") {
            if (out.empty()) return fail("a further layer before any sound");
        } else {
            Recipe r;
            r.stem = first;
            std::string family, rate;
            if (!(words >> family >> rate)) return fail("needs a family and a rate");
            if (!ParseFamily(family, r.family)) return fail("unknown family " + family);
            // Without a dash, substr(0, npos) takes the whole word and the range is a single rate.
            size_t dash = rate.find('-');
            try {
                r.lowHz = std::stod(rate.substr(0, dash));
                r.highHz = dash == std::string::npos ? r.lowHz : std::stod(rate.substr(dash + 1));
            } catch (...) {
                return fail("bad rate " + rate);
            }
            if (r.lowHz < 4000 || r.highHz > 96000 || r.lowHz > r.highHz) return fail("rate out of range");
            out.push_back(r);
        }
        // Derives a distinct seed from the recipe count and layer index; the first layer of the
        // first recipe gets 7919. A later seed= word overrides it.
        layer.seed = uint32_t(out.size() * 7919 + out.back().layers.size() * 104729);
        std::string word;
        while (words >> word) {
            if (word == "stereo") {
                out.back().stereo = true;
                continue;
            }
            size_t eq = word.find('=');
            if (eq == std::string::npos) return fail("expected key=value, got " + word);
            const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            if (key == "level") {
                try {
                    out.back().levelDb = std::stod(value);
                } catch (...) {
                    return fail("bad level");
                }
                continue;
            }
            if (key == "peak") {
                try {
                    out.back().peakDb = std::stod(value);
                } catch (...) {
                    return fail("bad peak");
                }
                // Written as a negated range test so that a NaN from stod is refused too.
                if (!(out.back().peakDb >= -24.0 && out.back().peakDb <= -1.0)) return fail("peak=dBFS, -24 to -1");
                continue;
            }
            if (key == "room") {
                double mix = 0, secs = 0;
                if (!ParseAt(value, mix, secs) || mix < 0 || mix > 1 || secs <= 0 || secs > 3)
                    return fail("room=mix@seconds, mix 0..1, up to 3 s");
                out.back().roomMix = mix;
                out.back().roomSeconds = secs;
                continue;
            }
            if (!SetKey(layer, key, value)) return fail("bad " + word);
        }
        if (layer.Length() <= 0) return fail("a layer of no length");
        out.back().layers.push_back(layer);
    }
    return true;
}

std::vector<double> RenderLayers(const std::vector<Layer>& layers, double rate, double detune, uint32_t seedSalt,
                                 bool loop, double loopSeconds)
{
    double total = loopSeconds;
    if (!loop) {
        total = 0;
        for (const Layer& l : layers) {
            // Time for the echo repeats to fall to 0.001 (-60 dB). With a 0.2 s delay and 0.5
            // feedback, ln(0.001)/ln(0.5) is about 9.97, giving about 1.99 s. Feedback is floored
            // at 0.05.
            double tail =
                l.echoDelay > 0 ? l.echoDelay * std::log(0.001) / std::log(std::max(0.05, l.echoFeedback)) : 0;
            total = std::max(total, l.delay + l.Length() + tail);
        }
    }
    // A loop is a whole number of samples, and every cycle counts against that.
    const size_t n = loop ? size_t(std::max(1L, std::lround(total * rate))) : size_t(std::ceil(total * rate));
    // Recomputing loopSeconds from the rounded n makes cycles() snap to the real loop length: 0.5
    // s at 22050 Hz gives exactly 11025 samples.
    if (loop) loopSeconds = double(n) / rate;
    std::vector<double> mix(n, 0.0);
    // Whole cycles of the loop for every periodic part of a looping sound.
    // (Zero stays zero: a rate of nothing must not become one cycle a loop.)
    auto cycles = [&](double hz) {
        // 440 Hz over 0.5 s is exactly 220 cycles and stays 440. 441.3 Hz rounds to 221 cycles and
        // becomes 442.
        return loop && hz > 0 ? std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds : hz;
    };

    for (const Layer& l : layers) {
        std::vector<double> out(n, 0.0);
        // A multiplicative hash of the seed plus the salt, so the right stereo channel, with its
        // different salt, gets different noise.
        Rng rng{l.seed * 2654435761u + seedSalt};
        double phase = 0, held = 0, lastPhase = 0;
        Svf lp;
        double hpState = 0, hpPrev = 0;
        const double len = l.Length();
        const size_t start = loop ? 0 : size_t(l.delay * rate);
        // Clipped so that start+count never exceeds n. A loop ignores the layer's delay.
        const size_t count = loop ? n : std::min(n - std::min(n, start), size_t(std::ceil(len * rate)));
        // Noise of a loop repeats with the loop: a table of one loop's length.
        std::vector<double> noiseTable;
        if (loop && l.wave == Wave::Noise) {
            noiseTable.resize(n);
            for (double& v : noiseTable) v = rng.Next();
        }
        const double f0 = cycles(l.f0 * detune), f1 = cycles(l.f1 * detune);
        const double vibRate = cycles(l.vibRate), tremRate = cycles(l.tremRate), ring = cycles(l.ring);
        const int passes = loop ? 2 : 1;  // a loop's filters run round twice to settle
        for (int pass = 0; pass < passes; ++pass) {
            for (size_t i = 0; i < count; ++i) {
                const double t = double(i) / rate;
                const double u = len > 0 ? std::min(1.0, t / len) : 0;
                const double su = l.slideTime > 0 ? std::min(1.0, t / l.slideTime) : u;
                // A loop holds its snapped start pitch and never sweeps, so its cycles stay whole.
                double f = loop ? f0 : Sweep(f0, f1, l.f2 < 0 ? -1.0 : l.f2 * detune, su);
                // Semitone steps chosen by t/arpTime, modulo the step count. With {0,4,7} and 0.05
                // s, t=0.12 gives index 2, i.e. 7 semitones, about 1.498 times the pitch.
                if (!l.arp.empty()) f *= std::pow(2.0, l.arp[size_t(t / l.arpTime) % l.arp.size()] / 12.0);
                // Vibrato swings the pitch evenly about its centre, so a
                // loop's cycles still add up to a whole number.
                if (l.vibDepth > 0)
                    f *= 1.0 + (std::pow(2.0, l.vibDepth / 12.0) - 1.0) * std::sin(2 * kPi * vibRate * t);
                phase += f / rate;
                // Keeps phase in [0,1) for the waveform cases below.
                phase -= std::floor(phase);
                const double duty = Lerp(l.duty0, l.duty1, u);
                double s = 0;
                switch (l.wave) {
                    case Wave::Square:
                        s = phase < duty ? 1.0 : -1.0;
                        break;
                    case Wave::Saw:
                        s = 2.0 * phase - 1.0;
                        break;
                    case Wave::Triangle:
                        // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back.
                        s = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
                        break;
                    case Wave::Sine:
                        s = std::sin(2 * kPi * phase);
                        break;
                    case Wave::Metal:
                        // Inharmonic partials of a struck plate.
                        s = 0.5 * std::sin(2 * kPi * phase) + 0.3 * std::sin(2 * kPi * phase * 2.76) +
                            0.2 * std::sin(2 * kPi * phase * 5.40) + 0.15 * std::sin(2 * kPi * phase * 8.93);
                        break;
                    case Wave::Noise:
                        if (loop) {
                            s = noiseTable[i];
                        } else {
                            // Pitched noise: a new random value every half period.
                            if (phase < lastPhase || std::fmod(phase, 0.5) < std::fmod(lastPhase, 0.5) || f >= rate / 2)
                                held = rng.Next();
                            s = held;
                        }
                        break;
                }
                lastPhase = phase;
                if (l.crush > 0) {
                    // crush=4 gives 8 steps, so samples land on multiples of 1/8.
                    const double steps = std::pow(2.0, l.crush - 1);
                    s = std::round(s * steps) / steps;
                }
                if (ring > 0) s *= std::sin(2 * kPi * ring * t);
                if (l.lp0 > 0) s = lp.Run(s, Sweep(l.lp0, l.lp1, l.lp2, u), rate, l.resonance);
                if (l.hp0 > 0) {
                    // One-pole high-pass with coefficient c = exp(-2*pi*fc/rate): 100 Hz at 44100
                    // Hz gives about 0.986.
                    const double c = std::exp(-2 * kPi * ExpSlide(l.hp0, l.hp1, u) / rate);
                    hpState = c * (hpState + s - hpPrev);
                    hpPrev = s;
                    s = hpState;
                }
                double env = 1.0;
                if (!loop) {
                    // Linear attack from 0 to 1. The hold then falls linearly from 1+punch to 1,
                    // and the decay from 1 to 0 is raised to decayCurve. The 1e-6 floors guard a
                    // zero hold or decay. Loops keep env at 1.
                    if (t < l.attack)
                        env = t / l.attack;
                    else if (t < l.attack + l.hold)
                        env = 1.0 + l.punch * (1.0 - (t - l.attack) / std::max(1e-6, l.hold));
                    else
                        env = std::pow(std::max(0.0, 1.0 - (t - l.attack - l.hold) / std::max(1e-6, l.decay)),
                                       l.decayCurve);
                }
                // Tremolo dips the gain between 1 and 1-tremDepth.
                if (l.tremDepth > 0) env *= 1.0 - l.tremDepth * 0.5 * (1.0 - std::cos(2 * kPi * tremRate * t));
                if (pass == passes - 1) out[start + i] = s * env;
            }
        }
        if (l.echoDelay > 0 && !loop) {
            const size_t d = std::max<size_t>(1, size_t(l.echoDelay * rate));
            // Runs in place, so it reads samples that already carry echo and each repeat repeats
            // again.
            for (size_t i = d; i < n; ++i) out[i] += out[i - d] * l.echoFeedback;
        }
        // Decibels to a linear factor: 6 dB is about 2.
        const double g = std::pow(10.0, l.gainDb / 20.0);
        for (size_t i = 0; i < n; ++i) mix[i] += out[i] * g;
    }
    return mix;
}

// Lengthens the buffer by the tail time. It then runs four parallel damped feedback combs,
// followed by two series all-passes that diffuse them. A channel of 1 lengthens every delay so
// left and right differ.
void AddRoom(std::vector<double>& x, double rate, double mix, double seconds, int channel)
{
    if (mix <= 0 || seconds <= 0 || x.empty()) return;
    x.resize(x.size() + size_t(seconds * rate), 0.0);
    const double spread = 0.00052 * double(channel);  // seconds added to each delay on the right
    const double combs[] = {0.0297, 0.0371, 0.0411, 0.0437};
    std::vector<double> wet(x.size(), 0.0);
    for (double c : combs) {
        const size_t d = std::max<size_t>(1, size_t((c + spread) * rate));
        // Each comb loses 60 dB over the room time. A 0.0297 s comb at 22050 Hz (654 samples) with
        // a 1 s room gives g of about 0.815.
        const double g = std::pow(10.0, -3.0 * double(d) / rate / seconds);
        std::vector<double> line(d, 0.0);
        double damp = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const double y = line[i % d];
            damp = 0.7 * y + 0.3 * damp;  // the walls soak up the highs first
            line[i % d] = x[i] + g * damp;
            wet[i] += y * 0.25;
        }
    }
    for (double a : {0.005, 0.0017}) {
        const size_t d = std::max<size_t>(1, size_t((a + spread * 0.3) * rate));
        std::vector<double> line(d, 0.0);
        for (size_t i = 0; i < wet.size(); ++i) {
            const double delayed = line[i % d];
            const double in = wet[i] + 0.6 * delayed;
            line[i % d] = in;
            wet[i] = delayed - 0.6 * in;
        }
    }
    // At mix 1 the dry signal is halved and the wet signal added in full.
    for (size_t i = 0; i < x.size(); ++i) x[i] = x[i] * (1.0 - 0.5 * mix) + wet[i] * mix;
}

std::vector<int16_t> ToPcm16(const std::vector<double>& x, double gain)
{
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = int16_t(std::clamp(std::lround(x[i] * gain * 32767.0), -32767L, 32767L));
    return out;
}

Pcm RenderRecipe(const Recipe& r)
{
    // Uses the part the family belongs to, and the heard gain HeardGainDb gives for these
    // arguments.
    return RenderRecipe(r, PartOf(r.family), HeardGainDb(kDefaultEffectVolume, 255));
}

Pcm RenderRecipe(const Recipe& r, MixPart part, double heardGainDb)
{
    const bool loop = r.family == Family::Loop;
    const double rate = r.DesignRate();
    double loopSeconds = 0;
    if (loop)
        for (const Layer& l : r.layers) loopSeconds = std::max(loopSeconds, l.Length());
    const uint32_t salt = 0;
    std::vector<std::vector<double>> chans;
    if (r.stereo) {
        // Each channel is rendered separately, detuned 0.3% down or up and with a different salt,
        // which widens the image.
        chans.push_back(RenderLayers(r.layers, rate, 0.997, salt, loop, loopSeconds));
        chans.push_back(RenderLayers(r.layers, rate, 1.003, salt + 0x5bd1e995u, loop, loopSeconds));
    } else {
        chans.push_back(RenderLayers(r.layers, rate, 1.0, salt, loop, loopSeconds));
    }
    for (size_t c = 0; c < chans.size(); ++c) {
        // Remove the DC a pulse wave leaves, before the room so its tail dies
        // away to nothing, then fade the ends so nothing clicks.
        double mean = 0;
        for (double v : chans[c]) mean += v;
        // The max guards an empty buffer.
        mean /= double(std::max<size_t>(1, chans[c].size()));
        for (double& v : chans[c]) v -= mean;
        if (!loop) AddRoom(chans[c], rate, r.roomMix, r.roomSeconds, int(c));
    }
    // Every channel has the same length, because all render the same layers and AddRoom lengthens
    // each by the same amount.
    const size_t n = chans[0].size();
    for (auto& c : chans) {
        if (!loop) {
            // At least 2.5 ms in and 8 ms out at the design rate, and never fewer
            // samples than 2 ms of the stored 44,100 Hz.
            const size_t in = std::min(n, std::max<size_t>(size_t(rate * 0.0025), 100));
            const size_t outLen = std::min(n, std::max<size_t>(size_t(rate * 0.008), 120));
            for (size_t i = 0; i < in; ++i) c[i] *= double(i) / double(in);
            // The final sample is multiplied by 0, so the sound ends in silence.
            for (size_t i = 0; i < outLen; ++i) c[n - 1 - i] *= double(i) / double(outLen);
        }
    }
    // Loudness as heard at the part's target, peak at most its ceiling.
    double peak = 0;
    for (auto& c : chans)
        for (double v : c) peak = std::max(peak, std::abs(v));
    // Peaks over half of the ceiling (-1 dBFS unless the recipe leaves more
    // headroom) are rounded off softly towards it, so a loud sound with a
    // sharp transient still reaches its loudness.
    const double ceiling = std::pow(10.0, r.peakDb / 20.0), knee = 0.5 * ceiling;
    auto made = [&](double gain) {
        Pcm pcm;
        pcm.rate = 44100;
        pcm.channels = int(chans.size());
        pcm.samples.resize(n * chans.size());
        for (size_t c = 0; c < chans.size(); ++c) {
            std::vector<double> x = chans[c];
            for (double& v : x) {
                const double a = std::abs(v * gain);
                // Linear up to the knee. Above it, tanh approaches the ceiling without reaching
                // it: with ceiling 1 and knee 0.5, a=1 gives 0.5+0.5*tanh(1), about 0.881.
                v = a <= knee ? v * gain : std::copysign(knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee)), v);
            }
            std::vector<int16_t> s = ToPcm16(x, 1.0);
            // Interleaves the channels sample by sample.
            for (size_t i = 0; i < n; ++i) pcm.samples[i * chans.size() + c] = s[i];
        }
        return pcm;
    };
    // Silence is returned unscaled.
    if (peak <= 0) return made(1.0);
    // Subtracting the heard gain makes the sound reach the part's loudness once playback applies
    // that gain.
    const double target = TargetOf(part).lufs + r.levelDb - heardGainDb;
    // Measured below the knee first, then once more after the rounding off.
    double gain = knee / peak;
    const double lufs = IntegratedLufs(made(gain), rate);
    // Below -150 the measurement is treated as meaningless, and the sound is kept with its peak at
    // the knee.
    if (lufs < -150) return made(gain);
    // Loudness scales with gain in dB: a measured -30 against a target of -20 multiplies the gain
    // by about 3.16.
    gain *= std::pow(10.0, (target - lufs) / 20.0);
    // Once peaks enter the knee, rounding them off lowers the loudness, so the gain is measured
    // and corrected once more.
    if (peak * gain > knee) gain *= std::pow(10.0, (target - IntegratedLufs(made(gain), rate)) / 20.0);
    // The gain never drives the peak past four times the ceiling into the knee.
    return made(std::min(gain, 4.0 * ceiling / peak));
}

}  // namespace soundbuilder
