// The sound builder: makes every effect, both voice sets and every tune of
// the game from the sources under assets/sound and assets/music, checks each
// against the rules of its kind and writes it into the data folder:
//
//   data/samples/<stem>.wav            the effects
//   data/samples/voices/<n>/<stem>.wav the voices, and wv.id naming the set
//   data/music/<stem>.mus and .mp3     the tunes, as module and as MP3
//
//   valkoren_soundbuilder --data DIR --sound DIR --music DIR [--contact DIR] [--stamp FILE]
//
// A file that fails a check is not written; the builder names the file and
// the check and fails. The stamp file is written last, only when all passed.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/settings.h"
#include "sound/checks.h"
#include "sound/codecs.h"
#include "sound/contact.h"
#include "sound/loudness.h"
#include "sound/soundstems.h"
#include "sound/synth.h"
#include "sound/tunes.h"
#include "sound/voices.h"
#include "sound/wav.h"
#include "writefile.h"

namespace fs = std::filesystem;
using namespace soundbuilder;
using databuilder::WriteFile;

namespace {

// Bit rate of the tunes' MP3s, in kbit/s.
constexpr int kMp3Kbps = 128;

// Reads the file's bytes unchanged. A file that cannot be opened gives false; a read that stops at
// end of file counts as success.
bool ReadText(const fs::path& p, std::string& out)
{
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return bool(f) || f.eof();
}

// Runs fn(0..n-1) on the worker threads; every result lands in its own slot,
// so the output never depends on the number of threads.
void Parallel(size_t n, unsigned threads, const std::function<void(size_t)>& fn)
{
    // Each worker claims the next index from the shared counter until it reaches n, so each index
    // runs exactly once in whatever order the threads take them. fn may touch only its own slot or
    // locked state. A thread count of 0 still starts one worker.
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < n;) fn(i);
        });
    // Joining before returning keeps the counter and fn, both captured by reference, alive while
    // any worker uses them.
    for (auto& t : pool) t.join();
}

// Gathers failures from the workers. The mutex keeps stderr lines whole and guards ok; main also
// takes it for its own log lines. An empty list prints nothing and leaves ok set.
struct Report {
    std::mutex lock;
    bool ok = true;
    void Fail(const std::string& file, const Failures& f)
    {
        std::lock_guard<std::mutex> g(lock);
        for (const std::string& s : f) std::fprintf(stderr, "soundbuilder: %s: %s\n", file.c_str(), s.c_str());
        if (!f.empty()) ok = false;
    }
    void Fail(const std::string& file, const std::string& s) { Fail(file, Failures{s}); }
};


// Each voice set as a whole to the voices' level as heard, the clips kept in
// their balance; never so far up that a peak passes -1 dBFS.
void BringVoiceSetToItsLevel(std::vector<Pcm>& set)
{
    std::vector<double> heard;
    double peak = 0;
    for (const Pcm& clip : set) {
        // Each clip is weighed at its own rate, as heard through the voice volume at index 255.
        // The peak is taken over the whole set in full-scale units.
        heard.push_back(IntegratedLufs(clip, clip.rate) + HeardGainDb(kDefaultVoiceVolume, 255));
        for (int16_t v : clip.samples) peak = std::max(peak, std::abs(double(v)) / 32768.0);
    }
    // An empty set, or one with no sample above zero, is left as it is.
    if (heard.empty() || peak <= 0) return;
    std::sort(heard.begin(), heard.end());
    // One gain for the whole set, from the set's median heard level (the upper median on an even
    // count), capped so the set's peak lands at -1 dBFS. Example: a target of -19.5 and a median
    // of -25.5 ask for +6 dB, about 2.0. A peak of 0.6 caps that at 0.891 / 0.6, about 1.49.
    double gain = std::pow(10.0, (TargetOf(MixPart::Voice).lufs - heard[heard.size() / 2]) / 20.0);
    gain = std::min(gain, std::pow(10.0, -1.0 / 20.0) / peak);
    for (Pcm& clip : set)
        for (int16_t& v : clip.samples) v = int16_t(std::clamp(std::lround(v * gain), -32767L, 32767L));
}

// Every part of the mix as heard at the starting volumes, for the log, then
// the checks of their order and of a busy scene.
void CheckTheMix(Report& report, const std::vector<double>& weighRates, const std::vector<MixPart>& parts,
                 const std::vector<double>& heardGains, const std::vector<Pcm>& effects,
                 const std::vector<std::vector<Pcm>>& voiceSets, const std::vector<const Pcm*>& tunes)
{
    // Voice is MixPart's last member, so this counts every part.
    constexpr int kParts = int(MixPart::Voice) + 1;
    std::vector<std::vector<double>> heard(kParts);
    // The scene's loudest effect of each part is chosen by peak plus heard gain, not by loudness.
    size_t loudestWeapon = 0, loudestExplosion = 0, loudestHit = 0, loudestFanfare = 0;
    double weaponPeak = -200, explosionPeak = -200, hitPeak = -200, fanfarePeak = -200;
    for (size_t id = 0; id < effects.size(); ++id) {
        const double rate = weighRates[id];
        heard[size_t(parts[id])].push_back(IntegratedLufs(effects[id], rate) + heardGains[id]);
        const double peak = PeakDb(effects[id]) + heardGains[id];
        auto keep = [&](MixPart part, size_t& at, double& most) {
            if (parts[id] == part && peak > most) at = id, most = peak;
        };
        keep(MixPart::Weapon, loudestWeapon, weaponPeak);
        keep(MixPart::Explosion, loudestExplosion, explosionPeak);
        keep(MixPart::Hit, loudestHit, hitPeak);
        keep(MixPart::Fanfare, loudestFanfare, fanfarePeak);
    }
    const double musicGain = HeardGainDb(kDefaultMusicVolume, 255), speechGain = HeardGainDb(kDefaultVoiceVolume, 255);
    size_t loudestTune = 0;
    double tunePeak = -200;
    for (size_t i = 0; i < tunes.size(); ++i) {
        // Tunes are rendered at 44,100 Hz, so they are weighed at that rate through the music
        // volume at index 255.
        heard[size_t(MixPart::Music)].push_back(IntegratedLufs(*tunes[i], 44100) + musicGain);
        if (PeakDb(*tunes[i]) > tunePeak) loudestTune = i, tunePeak = PeakDb(*tunes[i]);
    }
    const Pcm* loudestVoice = nullptr;
    double voicePeak = -200;
    // Weapons and music stay fixed while voices is replaced for each set below, so each voice set
    // is checked against the order on its own.
    HeardLevels levels{heard[size_t(MixPart::Weapon)], heard[size_t(MixPart::Music)], {}};
    for (size_t s = 0; s < voiceSets.size(); ++s) {
        std::vector<double> set;
        for (const Pcm& clip : voiceSets[s]) {
            set.push_back(IntegratedLufs(clip, clip.rate) + speechGain);
            if (PeakDb(clip) > voicePeak) loudestVoice = &clip, voicePeak = PeakDb(clip);
        }
        heard[size_t(MixPart::Voice)].insert(heard[size_t(MixPart::Voice)].end(), set.begin(), set.end());
        std::vector<double> sorted = set;
        std::sort(sorted.begin(), sorted.end());
        const std::string name = "voices/" + std::to_string(s + 1);
        // Each set's median clip is checked against the voice target.
        if (!sorted.empty()) report.Fail(name, CheckHeardLevel(sorted[sorted.size() / 2], MixPart::Voice));
        levels.voices = set;
        report.Fail(name, CheckMixOrder(levels));
    }
    // With no voice set, the order of weapons over music is still checked once.
    if (voiceSets.empty()) report.Fail("mix", CheckMixOrder(levels));
    // Logs each part's spread and median; parts with no sound are skipped.
    for (int p = 0; p < kParts; ++p) {
        std::vector<double> v = heard[size_t(p)];
        if (v.empty()) continue;
        std::sort(v.begin(), v.end());
        std::printf("soundbuilder: heard at the starting volumes: %-9s %3zu sounds %6.1f..%6.1f LUFS, median %6.1f\n",
                    std::string(TargetOf(MixPart(p)).name).c_str(), v.size(), v.front(), v.back(), v[v.size() / 2]);
    }
    // A busy scene: the loudest tune at its loudest, the loudest gun firing
    // ten times a second, hits, an explosion and a voice over it all, and a
    // fanfare with the voice (as a level starts with the warp and "get ready").
    if (tunes.empty()) return;
    const Pcm& tune = *tunes[loudestTune];
    size_t peakAt = 0;
    for (size_t i = 0; i < tune.samples.size(); ++i)
        if (std::abs(int(tune.samples[i])) > std::abs(int(tune.samples[peakAt]))) peakAt = i;
    // peakAt indexes interleaved samples, so dividing by the channel count gives its frame. The
    // tune joins the scene one second before that frame, so its loudest sample falls at 1 s, or
    // sooner when it lies in the tune's first second.
    const double peakSeconds = double(peakAt / size_t(tune.channels)) / 44100.0;
    std::vector<SceneSound> scene = {{&tune, musicGain, 0.0, 44100, std::max(0.0, peakSeconds - 1.0)}};
    // Twenty shots 0.1 s apart cover the first two seconds.
    for (int shot = 0; shot < 20; ++shot)
        scene.push_back({&effects[loudestWeapon], heardGains[loudestWeapon], shot * 0.1, weighRates[loudestWeapon]});
    for (double at : {0.45, 0.95, 1.3})
        scene.push_back({&effects[loudestHit], heardGains[loudestHit], at, weighRates[loudestHit]});
    scene.push_back({&effects[loudestExplosion], heardGains[loudestExplosion], 0.9, weighRates[loudestExplosion]});
    if (loudestVoice) {
        scene.push_back({loudestVoice, speechGain, 0.7, double(loudestVoice->rate)});
        scene.push_back({loudestVoice, speechGain, 2.6, double(loudestVoice->rate)});
    }
    scene.push_back({&effects[loudestFanfare], heardGains[loudestFanfare], 2.6, weighRates[loudestFanfare]});
    // A ship lost under fire: the game starts its blast twice at once at the
    // sample's own rate, and the two copies add in phase.
    const Pcm& blast = effects[SFX_EXPLO4];
    // Both copies start on the same frame at the same rate, so they add sample for sample.
    const SceneSound blastCopy{&blast, heardGains[SFX_EXPLO4], 1.5, 44100};
    scene.push_back(blastCopy);
    scene.push_back(blastCopy);
    double scenePeak = 0;
    report.Fail("mix", CheckBusyScene(scene, 5.0, &scenePeak));
    // The lost ship alone over the music, its blasts' loudest sample on the
    // tune's and the gun firing with it: the sum keeps 1 dB clear of full scale.
    size_t blastPeakAt = 0;
    for (size_t i = 0; i < blast.samples.size(); ++i)
        if (std::abs(int(blast.samples[i])) > std::abs(int(blast.samples[blastPeakAt]))) blastPeakAt = i;
    // The blast starts so its loudest frame lands at 1 s, on the tune's peak. A blast that peaks
    // later than 1 s gives a negative start, which CheckBusyScene treats as 0.
    const double blastAt = 1.0 - double(blastPeakAt / size_t(std::max(1, blast.channels))) / 44100.0;
    double blastPeak = 0, lostPeak = 0;
    // The double blast alone is summed only for the log; its failures are dropped.
    CheckBusyScene({{&blast, blastCopy.gainDb, blastAt, 44100}, {&blast, blastCopy.gainDb, blastAt, 44100}}, 3.0,
                   &blastPeak);
    const std::vector<SceneSound> lostShip = {
        scene[0],
        {&effects[loudestWeapon], heardGains[loudestWeapon], blastAt, weighRates[loudestWeapon]},
        {&blast, blastCopy.gainDb, blastAt, 44100},
        {&blast, blastCopy.gainDb, blastAt, 44100}};
    // The lost ship must stay under -1 dBFS, a tighter ceiling than the busy scene's full scale.
    report.Fail("mix", CheckBusyScene(lostShip, 3.0, &lostPeak, -1.0));
    std::printf("soundbuilder: a busy scene peaks at %.1f dBFS; a lost ship's double blast at %.1f dBFS, with the "
                "music and a shot %.1f dBFS\n",
                scenePeak, blastPeak, lostPeak);
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path dataDir, soundDir, musicDir, contactDir, stamp;
    // Options are read in pairs; a final option with no value is ignored, and an unknown key ends
    // the run with status 2.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--data")
            dataDir = argv[i + 1];
        else if (key == "--sound")
            soundDir = argv[i + 1];
        else if (key == "--music")
            musicDir = argv[i + 1];
        else if (key == "--contact")
            contactDir = argv[i + 1];
        else if (key == "--stamp")
            stamp = argv[i + 1];
        else {
            std::fprintf(stderr, "soundbuilder: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (dataDir.empty() || soundDir.empty() || musicDir.empty()) {
        std::fprintf(stderr, "usage: %s --data DIR --sound DIR --music DIR [--contact DIR] [--stamp FILE]\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // Eight threads at most by default; hardware_concurrency may report 0, which becomes 1.
    // VALKOREN_DATA_JOBS overrides the cap, and a value that atoi reads as 0 or less still gives
    // one thread.
    unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    if (const char* env = std::getenv("VALKOREN_DATA_JOBS")) threads = unsigned(std::max(1, std::atoi(env)));
    Report report;
    SoundSizes sizes;

    // ---- effects ----------------------------------------------------------------
    std::string text, why;
    std::vector<Recipe> recipes;
    if (!ReadText(soundDir / "effects.txt", text) || !ParseRecipes(text, recipes, &why)) {
        // why stays empty when the file cannot be read, so the message falls back to "cannot
        // read".
        std::fprintf(stderr, "soundbuilder: effects.txt: %s\n", why.empty() ? "cannot read" : why.c_str());
        return 1;
    }
    // One recipe for every stem of the game's table, in the table's order.
    std::vector<const Recipe*> byId(kEffectCount, nullptr);
    // Each recipe must name a stem of the game's table, only once, and loop exactly when the table
    // says the game loops it. The first recipe for a stem is kept; later ones are only reported.
    for (const Recipe& r : recipes) {
        const int id = FindEffectStem(r.stem);
        if (id < 0)
            report.Fail("effects.txt", "recipe for " + r.stem + ", which the game has no use for");
        else if (byId[size_t(id)])
            report.Fail("effects.txt", "two recipes for " + r.stem);
        else if (kEffectStems[size_t(id)].loops != (r.family == Family::Loop))
            report.Fail("effects.txt",
                        r.stem + ": the game " + (kEffectStems[size_t(id)].loops ? "loops" : "does not loop") + " it");
        else
            byId[size_t(id)] = &r;
    }
    for (int id = 0; id < kEffectCount; ++id)
        if (!byId[size_t(id)])
            report.Fail("effects.txt", "no recipe for " + std::string(kEffectStems[size_t(id)].stem));
    // All recipe mistakes are reported before stopping, and nothing is rendered if any was found.
    // Past this point every byId slot is set.
    if (!report.ok) return 1;

    // Each effect's part of the mix, its gain as heard and the rate its
    // loudness is weighed at: the player's weapons play at their shot kind's
    // volume index and rate, the memory station's cursor at its own volume
    // and the fireworks at their loudest.
    std::vector<MixPart> parts(kEffectCount);
    // By default an effect is weighed as its family, through the effect volume at index 255, at
    // its recipe's design rate.
    std::vector<double> heardGains(kEffectCount, HeardGainDb(kDefaultEffectVolume, 255));
    std::vector<double> weighRates(kEffectCount);
    for (int id = 0; id < kEffectCount; ++id) {
        parts[size_t(id)] = PartOf(byId[size_t(id)]->family);
        weighRates[size_t(id)] = byId[size_t(id)]->DesignRate();
    }
    // A sample used by several shot kinds takes the volume index and low rate of the last of them
    // in kShotSounds.
    for (const ShotSound& shot : kShotSounds) {
        const EffectRate& gun = kEffectRates[size_t(shot.rate)];
        parts[size_t(gun.sample)] = MixPart::Weapon;
        heardGains[size_t(gun.sample)] = HeardGainDb(kDefaultEffectVolume, shot.volume);
        weighRates[size_t(gun.sample)] = gun.lowHz;
    }
    heardGains[SFX_OVER] = HeardGainDb(kDefaultEffectVolume, kCardCursorVolume);
    const SoundEffectId firework = kEffectRates[RATE_FIREWORK].sample;
    // The fireworks are weighed one step under kFireworkVolumeHigh.
    heardGains[firework] = HeardGainDb(kDefaultEffectVolume, kFireworkVolumeHigh - 1);
    // The rates each effect is weighed at: the ends of each of its places in
    // the game's rate table, which its recipe must span exactly, or else the
    // rate its recipe is made for.
    std::vector<std::vector<double>> heardRates(kEffectCount);
    std::vector<bool> inTable(kEffectCount, false);
    for (const EffectRate& use : kEffectRates) inTable[size_t(use.sample)] = true;
    // Each sample collects the distinct low and high ends of every rate-table entry that plays it.
    // For example, entries of 11,025–22,050 and 22,050–44,100 give 11,025, 22,050 and 44,100.
    for (const EffectRate& use : kEffectRates)
        for (const int hz : {use.lowHz, use.highHz}) {
            std::vector<double>& rates = heardRates[size_t(use.sample)];
            if (std::find(rates.begin(), rates.end(), double(hz)) == rates.end()) rates.push_back(hz);
        }
    for (int id = 0; id < kEffectCount; ++id) {
        const Recipe& r = *byId[size_t(id)];
        std::vector<double>& rates = heardRates[size_t(id)];
        // An effect outside the rate table is weighed only at the rate its recipe is made for.
        if (rates.empty()) {
            rates = {r.DesignRate()};
            continue;
        }
        const auto [lowest, highest] = std::minmax_element(rates.begin(), rates.end());
        // The recipe's range must equal exactly the lowest and highest rate the game uses.
        if (r.lowHz != *lowest || r.highHz != *highest)
            report.Fail("effects.txt", r.stem + ": the game plays it at " + std::to_string(int(*lowest)) + " to " +
                                           std::to_string(int(*highest)) + " Hz");
    }
    if (!report.ok) return 1;

    std::vector<Pcm> effects(kEffectCount);
    std::vector<std::string> effectNames(kEffectCount);
    std::vector<bool> effectOk(kEffectCount, true);
    // Each worker writes only slot id of effects, effectNames and effectOk; report.Fail locks, so
    // nothing else is shared.
    Parallel(kEffectCount, threads, [&](size_t id) {
        const Recipe& r = *byId[id];
        effectNames[id] = r.stem;
        effects[id] = RenderRecipe(r, parts[id], heardGains[id]);
        Failures f = CheckEffect(effects[id], r.family, r.lowHz, r.highHz);
        for (const double hz : heardRates[id]) {
            // The recipe's own ends are covered by CheckEffect, so only rates strictly between
            // them get CheckEffectAtRate. Every rate gets the loudness check, tagged with its
            // rate.
            if (hz != r.lowHz && hz != r.highHz) {
                const Failures inside = CheckEffectAtRate(effects[id], r.family, hz);
                f.insert(f.end(), inside.begin(), inside.end());
            }
            Failures heard = CheckHeardLoudness(effects[id], hz, heardGains[id], parts[id]);
            for (std::string& line : heard) line += " at " + std::to_string(int(hz)) + " Hz";
            f.insert(f.end(), heard.begin(), heard.end());
        }
        if (!f.empty()) {
            // A failed effect is marked so it is not written, but the run goes on to collect other
            // failures.
            effectOk[id] = false;
            report.Fail("samples/" + r.stem + ".wav", f);
        }
    });
    // This runs only once all effects exist, since it compares them with each other.
    for (const std::string& f : CheckEffectsDiffer(effectNames, effects)) report.Fail("samples", f);
    // Every effect of the rate table as heard at its slowest and its fastest.
    for (int id = 0; id < kEffectCount; ++id) {
        const Recipe& r = *byId[size_t(id)];
        // Only effects the rate table plays are logged at its two ends.
        if (!inTable[size_t(id)]) continue;
        const HeardEffect slow = MeasureEffectAt(effects[size_t(id)], r.lowHz);
        const HeardEffect fast = MeasureEffectAt(effects[size_t(id)], r.highHz);
        std::printf("soundbuilder: %-13s %5.0f-%5.0f Hz: %.2f..%.2f s, peak %5.1f dBFS, under 80 Hz %2.0f..%2.0f %%\n",
                    r.stem.c_str(), r.lowHz, r.highHz, slow.seconds, fast.seconds, slow.peakDb, slow.lowShare * 100,
                    fast.lowShare * 100);
    }
    // What each family came to, for the log.
    for (int fam = 0; fam <= int(Family::Loop); ++fam) {
        int count = 0;
        double shortest = 1e9, longest = 0, quiet = 0, loud = -200, peak = -200, seam = 0;
        for (size_t id = 0; id < effects.size(); ++id) {
            const Recipe& r = *byId[id];
            if (int(r.family) != fam) continue;
            ++count;
            // Lengths in seconds at the extremes: the fastest rate gives the shortest time, the
            // slowest the longest.
            shortest = std::min(shortest, double(effects[id].Frames()) / r.highHz);
            longest = std::max(longest, double(effects[id].Frames()) / r.lowHz);
            const double rms = LoudestWindowRmsDb(effects[id]);
            // The first effect of the family seeds the quietest level.
            quiet = count == 1 ? rms : std::min(quiet, rms);
            loud = std::max(loud, rms);
            peak = std::max(peak, PeakDb(effects[id]));
            if (r.family == Family::Loop) {
                const SeamMeasure m = MeasureSeam(effects[id]);
                // Takes the worse of two ratios, each reaching 1.0 at its allowance: the seam step
                // over the largest step, and the edge level difference over 3 dB.
                seam =
                    std::max(seam, std::max(m.seamStep / std::max(1e-9, m.largestStep), m.edgeRmsDifferenceDb / 3.0));
            }
        }
        std::printf(
            "soundbuilder: %-9s %3d effects, %.2f-%.2f s at their rates, loudest 50 ms %.1f..%.1f dBFS, peak %.1f dBFS",
            std::string(LimitsOf(Family(fam)).name).c_str(), count, shortest, longest, quiet, loud, peak);
        if (fam == int(Family::Loop)) std::printf(", worst seam %.0f %% of its allowance", seam * 100);
        std::printf("\n");
    }
    for (size_t id = 0; id < effects.size(); ++id) {
        // Failed effects are not written, so sizes counts only files on disk.
        if (!effectOk[id]) continue;
        std::vector<uint8_t> bytes = EncodeWav(effects[id]);
        sizes.effects += bytes.size();
        if (!WriteFile(dataDir / "samples" / (effectNames[id] + ".wav"), bytes))
            report.Fail("samples/" + effectNames[id] + ".wav", "cannot write");
    }

    // Prints the time elapsed since start, so each stage's mark is cumulative.
    auto lap = [&](const char* what) {
        std::printf("soundbuilder: %s done at %.1f s\n", what,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    lap("effects");

    // ---- voices -----------------------------------------------------------------
    VoiceTable voices;
    why.clear();
    if (!ReadText(soundDir / "voices.txt", text) || !ParseVoiceTable(text, voices, &why)) {
        std::fprintf(stderr, "soundbuilder: voices.txt: %s\n", why.empty() ? "cannot read" : why.c_str());
        return 1;
    }
    // Phrases for stems the game lacks are reported but do not stop the loop below.
    for (const Phrase& p : voices.phrases)
        if (FindVoiceStem(p.stem) < 0)
            report.Fail("voices.txt", "a phrase for " + p.stem + ", which the game has no use for");
    std::vector<const Phrase*> phrases;
    // Phrases are taken in kVoiceStems order, using the first phrase in the file for each stem.
    // The pointer check keeps one phrase from being used twice if a stem repeats in the table.
    for (const std::string_view stem : kVoiceStems) {
        auto it =
            std::find_if(voices.phrases.begin(), voices.phrases.end(), [&](const Phrase& p) { return p.stem == stem; });
        if (it == voices.phrases.end())
            report.Fail("voices.txt", "no phrase for " + std::string(stem));
        else if (std::find(phrases.begin(), phrases.end(), &*it) == phrases.end())
            phrases.push_back(&*it);
    }
    if (voices.sets.size() != 2) report.Fail("voices.txt", "two voice sets are wanted");
    if (!report.ok) return 1;
    // clips[set][phrase] is sized up front, so each worker writes its own slot.
    std::vector<std::vector<Pcm>> clips(voices.sets.size(), std::vector<Pcm>(phrases.size()));
    Parallel(voices.sets.size() * phrases.size(), threads, [&](size_t k) {
        // k runs over sets in the outer order and phrases in the inner: with 30 phrases, k = 37 is
        // set 1, phrase 7.
        const size_t s = k / phrases.size(), i = k % phrases.size();
        std::string err;
        int speed = 0;
        const bool made = MakeVoice(voices.sets[s], *phrases[i], clips[s][i], &err, &speed);
        // A phrase speed of 0 means the set's speed. A clip made at another speed is logged under
        // the report's lock so workers' lines do not interleave.
        const int asked = phrases[i]->speed ? phrases[i]->speed : voices.sets[s].speed;
        if (made && speed != asked) {
            std::lock_guard<std::mutex> g(report.lock);
            std::printf("soundbuilder: voices/%d/%s.wav spoken at %d words a minute to fit %.1f s\n",
                        voices.sets[s].number, phrases[i]->stem.c_str(), speed, VoiceLimitSeconds(*phrases[i]));
        }
        if (!made)
            report.Fail("voices/" + std::to_string(voices.sets[s].number) + "/" + phrases[i]->stem + ".wav", err);
    });
    if (!report.ok) return 1;
    // Leveling waits until every clip of a set exists, since the gain depends on the set's median.
    for (std::vector<Pcm>& set : clips) BringVoiceSetToItsLevel(set);
    for (size_t s = 0; s < voices.sets.size(); ++s) {
        const fs::path folder = dataDir / "samples" / "voices" / std::to_string(voices.sets[s].number);
        std::vector<std::string> names;
        for (const Phrase* p : phrases) names.push_back(p->stem);
        const Failures setLevel = CheckVoiceSet(names, clips[s]);
        for (const std::string& f : setLevel) report.Fail("voices/" + std::to_string(voices.sets[s].number), f);
        for (size_t i = 0; i < phrases.size(); ++i) {
            const std::string file =
                "voices/" + std::to_string(voices.sets[s].number) + "/" + phrases[i]->stem + ".wav";
            // A clip that fails its checks is skipped, but the set's log line and wv.id are still
            // written.
            Failures f = CheckVoice(clips[s][i], VoiceLimitSeconds(*phrases[i]));
            if (!f.empty()) {
                report.Fail(file, f);
                continue;
            }
            std::vector<uint8_t> bytes = EncodeWav(clips[s][i]);
            sizes.voices += bytes.size();
            if (!WriteFile(folder / (phrases[i]->stem + ".wav"), bytes)) report.Fail(file, "cannot write");
        }
        double longest = 0, peak = -200;
        std::vector<double> levels;
        for (const Pcm& c : clips[s]) {
            longest = std::max(longest, c.Seconds());
            peak = std::max(peak, PeakDb(c));
            levels.push_back(SpeechRmsDb(c));
        }
        std::sort(levels.begin(), levels.end());
        std::printf(
            "soundbuilder: voice set %d (%s): speech %.1f..%.1f dBFS, median %.1f, peak %.1f dBFS, longest %.2f s\n",
            voices.sets[s].number, voices.sets[s].name.c_str(), levels.front(), levels.back(),
            levels[levels.size() / 2], peak, longest);
        // wv.id holds the set's name and a newline.
        const std::string id = voices.sets[s].name + "\n";
        if (!WriteFile(folder / "wv.id", std::vector<uint8_t>(id.begin(), id.end())))
            report.Fail("wv.id", "cannot write");
    }
    std::vector<double> medianHz;
    // CheckVoiceSetsDistinct fills medianHz with each set's median pitch for the log.
    for (const std::string& f : CheckVoiceSetsDistinct(voices, clips, medianHz)) report.Fail("voices", f);
    for (size_t s = 0; s < medianHz.size(); ++s)
        std::printf("soundbuilder: voice set %d (%s): median pitch %.0f Hz\n", voices.sets[s].number,
                    voices.sets[s].name.c_str(), medianHz[s]);

    lap("voices");

    // ---- music ------------------------------------------------------------------
    std::vector<Tune> tunes(kMusicSceneCount);
    // Every tune is read and parsed before stopping, so all bad files are named at once.
    for (int scene = 0; scene < kMusicSceneCount; ++scene) {
        const std::string stem(kMusicStems[size_t(scene)]);
        why.clear();
        if (!ReadText(musicDir / (stem + ".txt"), text) || !ParseTune(stem, text, tunes[size_t(scene)], &why))
            report.Fail("music/" + stem + ".txt", why.empty() ? "cannot read" : why);
    }
    if (!report.ok) return 1;
    // One tune's results, each filled by one worker; failures decide whether the files are
    // written.
    struct Made {
        std::vector<uint8_t> module, mp3;
        Pcm rendered;
        double rmsDb = 0, lufs = 0, rangeLu = 0;
        SeamMeasure seam;
        Failures failures;
    };
    std::vector<Made> made(tunes.size());
    Parallel(tunes.size(), threads, [&](size_t i) {
        const Tune& t = tunes[i];
        Made& mk = made[i];
        std::string err;
        XmModule m;
        // Rendered once at full volume, then brought to the common level with
        // the module's own global volume.
        if (!ComposeTune(t, 64, m, &err) || !RenderModule(EncodeXm(m), mk.rendered, &err)) {
            mk.failures.push_back("compose: " + err);
            return;
        }
        // fileLufs is the level the file needs so that, through the music volume at index 255, it
        // is heard at the music target.
        const double fileLufs = TargetOf(MixPart::Music).lufs - HeardGainDb(kDefaultMusicVolume, 255);
        // gv scales the global volume 64 by the amplitude ratio to that level, capped at 64, so a
        // tune can only be turned down. Example: a render 4 dB over fileLufs gives 64 * 10^(-0.2),
        // about 40.4, rounded to 40.
        const double gv = 64.0 * std::pow(10.0, (fileLufs - IntegratedLufs(mk.rendered, 44100)) / 20.0);
        ComposeTune(t, int(std::lround(std::min(64.0, gv))), m, &err);
        mk.module = EncodeXm(m);
        ModuleInfo info;
        // The final module is read back and rendered again, so the checks below see the module as
        // written.
        if (!ReadModuleInfo(mk.module, info, &err) || !RenderModule(mk.module, mk.rendered, &err)) {
            mk.failures.push_back("libxmp: " + err);
            return;
        }
        mk.rmsDb = RmsDb(mk.rendered);
        mk.lufs = IntegratedLufs(mk.rendered, 44100);
        mk.rangeLu = LoudnessRangeLu(mk.rendered, 44100);
        mk.seam = MeasureSeam(mk.rendered);
        // This assignment replaces mk.failures, which is still empty here because earlier failures
        // return.
        mk.failures = CheckTune(mk.rendered, info, TunePlan{t.planSeconds, t.bpm, 6});
        const Failures heard =
            CheckHeardLoudness(mk.rendered, 44100, HeardGainDb(kDefaultMusicVolume, 255), MixPart::Music);
        mk.failures.insert(mk.failures.end(), heard.begin(), heard.end());
        Pcm decoded;
        // The MP3 is decoded again and compared with the render it came from.
        if (!EncodeMp3(mk.rendered, kMp3Kbps, mk.mp3, &err) || !DecodeMp3(mk.mp3, decoded, &err)) {
            mk.failures.push_back("mp3: " + err);
            return;
        }
        Failures f = CheckMp3AgainstModule(mk.rendered, decoded);
        mk.failures.insert(mk.failures.end(), f.begin(), f.end());
    });
    lap("tunes");
    std::vector<std::string> tuneNames;
    std::vector<double> tuneLevels;
    for (size_t i = 0; i < tunes.size(); ++i) {
        tuneNames.push_back(tunes[i].stem);
        tuneLevels.push_back(made[i].rmsDb);
    }
    // The tunes' RMS levels are checked against each other, after every tune is rendered.
    for (const std::string& f : CheckTuneLevels(tuneNames, tuneLevels)) report.Fail("music", f);
    for (size_t i = 0; i < tunes.size(); ++i) {
        const std::string stem = tunes[i].stem;
        // A failed tune writes neither its module nor its MP3.
        if (!made[i].failures.empty()) {
            report.Fail("music/" + stem + ".mus", made[i].failures);
            continue;
        }
        sizes.modules += made[i].module.size();
        sizes.mp3s += made[i].mp3.size();
        if (!WriteFile(dataDir / "music" / (stem + ".mus"), made[i].module))
            report.Fail("music/" + stem + ".mus", "cannot write");
        if (!WriteFile(dataDir / "music" / (stem + ".mp3"), made[i].mp3))
            report.Fail("music/" + stem + ".mp3", "cannot write");
        std::printf(
            "soundbuilder: %-9s %5.1f s  %3d bpm  %-10s rms %.1f dBFS  %.1f LUFS  range %.1f LU  peak %.1f dBFS  "
            "seam %.4f/%.4f  %zu + %zu bytes\n",
            stem.c_str(), made[i].rendered.Seconds(), tunes[i].bpm, tunes[i].mode.c_str(), made[i].rmsDb,
            made[i].lufs, made[i].rangeLu,
            PeakDb(made[i].rendered), made[i].seam.seamStep, made[i].seam.largestStep, made[i].module.size(),
            made[i].mp3.size());
    }
    // sizes holds only files actually written, so the budget covers what is on disk.
    for (const std::string& f : CheckBudget(sizes)) report.Fail("data", f);
    std::vector<const Pcm*> rendered;
    for (const Made& mk : made) rendered.push_back(&mk.rendered);
    // Runs after the voices are leveled and the tunes rendered at their final volume, so it weighs
    // what was written.
    CheckTheMix(report, weighRates, parts, heardGains, effects, clips, rendered);
    // The fireworks go off over the music at any of their volumes: even the
    // quietest pops reach the loudest tune, at every rate.
    double loudestTune = -200;
    for (const Made& mk : made) loudestTune = std::max(loudestTune, mk.lufs + HeardGainDb(kDefaultMusicVolume, 255));
    // At their lowest volume the fireworks must still pop at least as loud as the loudest tune as
    // heard (margin 0), at each rate the game plays them.
    const double quietest = HeardGainDb(kDefaultEffectVolume, kFireworkVolumeLow);
    for (const double hz : heardRates[firework]) {
        Failures pops = CheckPopsOverMusic(effects[firework], hz, quietest, loudestTune, 0.0);
        for (std::string& line : pops) line += " at " + std::to_string(int(hz)) + " Hz";
        report.Fail("samples/" + effectNames[firework] + ".wav", pops);
        std::printf(
            "soundbuilder: the fireworks at %5.0f Hz pop at %.1f..%.1f LUFS at their volumes, over music at %.1f\n", hz,
            LoudestLufs(effects[firework], hz, 0.05) + quietest,
            LoudestLufs(effects[firework], hz, 0.05) + heardGains[firework], loudestTune);
    }
    lap("writing");

    // The sheets include effects that failed their checks, since they draw what was rendered.
    if (!contactDir.empty()) {
        std::vector<ContactEffect> sheetEffects;
        for (size_t id = 0; id < effects.size(); ++id)
            sheetEffects.push_back({effectNames[id], std::string(LimitsOf(byId[id]->family).name), &effects[id]});
        std::vector<ContactTune> sheetTunes;
        for (size_t i = 0; i < tunes.size(); ++i) sheetTunes.push_back({tunes[i].stem, &made[i].rendered});
        if (!WriteSoundContactSheets(sheetEffects, sheetTunes, contactDir.string()))
            report.Fail("contact", "cannot write the sheets");
    }
    // Any failure in any stage returns 1 before the summary and the stamp.
    if (!report.ok) return 1;
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "soundbuilder: %d effects %.2f MB, %zu voices x %zu sets %.2f MB, %zu tunes: modules %.2f MB, MP3s %.2f MB; "
        "%.1f s on %u threads\n",
        kEffectCount, sizes.effects / 1048576.0, phrases.size(), voices.sets.size(), sizes.voices / 1048576.0,
        tunes.size(), sizes.modules / 1048576.0, sizes.mp3s / 1048576.0, secs, threads);
    if (!stamp.empty()) {
        const std::string s = "sound data built\n";
        // The stamp is written last, so it exists only after a run with no failures.
        if (!WriteFile(stamp, std::vector<uint8_t>(s.begin(), s.end()))) return 1;
    }
    return 0;
}
