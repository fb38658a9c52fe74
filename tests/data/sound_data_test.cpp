// The sound data the builder made, against the game's own stem table: every
// effect, both voice sets and all the music are there under the names the
// game looks up, load through SDL3_mixer the way the game loads them
// (effects and voices predecoded, music streamed, the .mus found to be a
// module by its content) at the rate and channels expected, and pass the
// builder's checks again.
#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "sound/checks.h"
#include "sound/codecs.h"
#include "sound/loudness.h"
#include "sound/soundstems.h"
#include "sound/synth.h"
#include "sound/tunes.h"
#include "sound/voices.h"
#include "sound/wav.h"
#include "soundbuilder_fixture.h"

namespace fs = std::filesystem;
using namespace soundbuilder;
using namespace soundtest;

namespace {

const fs::path kData = VALKOREN_TEST_DATA_DIR;
const fs::path kAssets = VALKOREN_TEST_ASSET_DIR;

std::vector<uint8_t> ReadBytes(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& p)
{
    std::vector<uint8_t> b = ReadBytes(p);
    return std::string(b.begin(), b.end());
}

std::string Show(const Failures& f)
{
    std::string s;
    for (const std::string& x : f) s += x + "; ";
    return s;
}

// Loads a file as the game does and gives its format and length.
struct Loaded {
    bool ok = false;
    SDL_AudioSpec spec{};
    Sint64 frames = 0;
    std::string decoder;
};

Loaded Load(MIX_Mixer* mixer, const fs::path& path, bool predecode)
{
    Loaded l;
    MIX_Audio* audio = MIX_LoadAudio(mixer, path.c_str(), predecode);
    if (!audio) return l;
    l.ok = MIX_GetAudioFormat(audio, &l.spec);
    l.frames = MIX_GetAudioDuration(audio);
    const char* d = SDL_GetStringProperty(MIX_GetAudioProperties(audio), MIX_PROP_AUDIO_DECODER_STRING, "");
    l.decoder = d ? d : "";
    MIX_DestroyAudio(audio);
    return l;
}

class SoundData : public MixerFixture {};

TEST_F(SoundData, EveryEffectIsThereLoadsAndPassesItsChecks)
{
    std::vector<Recipe> recipes;
    std::string why;
    ASSERT_TRUE(ParseRecipes(ReadText(kAssets / "sound" / "effects.txt"), recipes, &why)) << why;
    std::map<std::string, const Recipe*> byStem;
    for (const Recipe& r : recipes) byStem[r.stem] = &r;

    std::vector<std::string> names;
    std::vector<Pcm> sounds;
    for (const EffectStem& e : kEffectStems) {
        const std::string stem(e.stem);
        SCOPED_TRACE(stem);
        const fs::path path = kData / "samples" / (stem + ".wav");
        ASSERT_TRUE(fs::exists(path));
        ASSERT_EQ(byStem.count(stem), 1u);
        const Recipe& r = *byStem[stem];
        EXPECT_EQ(e.loops, r.family == Family::Loop) << "the game loops exactly the loop family";

        Pcm pcm;
        ASSERT_TRUE(DecodeWav(ReadBytes(path), pcm, &why)) << why;
        // Mono, which the game pans, unless the sound is always played centred.
        EXPECT_EQ(pcm.channels, r.stereo ? 2 : 1);
        const Loaded l = Load(mixer, path, true);
        ASSERT_TRUE(l.ok) << SDL_GetError();
        EXPECT_EQ(l.spec.freq, 44100);
        EXPECT_EQ(l.spec.channels, pcm.channels);
        EXPECT_EQ(l.frames, Sint64(pcm.Frames()));

        Failures f = CheckEffect(pcm, r.family, r.lowHz, r.highHz);
        // At both ends of every place the game plays it at a rate of its own.
        for (const EffectRate& use : kEffectRates) {
            if (use.sample != int(&e - kEffectStems.data())) continue;
            EXPECT_TRUE(r.lowHz <= use.lowHz && use.highHz <= r.highHz)
                << "made for " << r.lowHz << "-" << r.highHz << " Hz, played at " << use.lowHz << "-" << use.highHz;
            for (const int hz : {use.lowHz, use.highHz}) {
                const Failures heard = CheckEffectAtRate(pcm, r.family, hz);
                f.insert(f.end(), heard.begin(), heard.end());
            }
        }
        EXPECT_TRUE(f.empty()) << Show(f);
        names.push_back(stem);
        sounds.push_back(std::move(pcm));
    }
    const Failures alike = CheckEffectsDiffer(names, sounds);
    EXPECT_TRUE(alike.empty()) << Show(alike);
}

TEST_F(SoundData, BothVoiceSetsHaveEveryVoice)
{
    VoiceTable table;
    std::string why;
    ASSERT_TRUE(ParseVoiceTable(ReadText(kAssets / "sound" / "voices.txt"), table, &why)) << why;
    std::map<std::string, const Phrase*> phrases;
    for (const Phrase& p : table.phrases) phrases[p.stem] = &p;

    std::vector<std::vector<Pcm>> sets;
    for (int set : {1, 2}) {
        const fs::path folder = kData / "samples" / "voices" / std::to_string(set);
        // The game only tests that wv.id opens; it names the set for people.
        std::ifstream id(folder / "wv.id");
        ASSERT_TRUE(id) << "set " << set;
        std::vector<std::string> names;
        std::vector<Pcm> clips;
        for (const std::string_view s : kVoiceStems) {
            const std::string stem(s);
            if (std::find(names.begin(), names.end(), stem) != names.end()) continue;  // "bonus" twice
            SCOPED_TRACE("set " + std::to_string(set) + " " + stem);
            // Exactly as the table spells it: "Bronze.wav", not "bronze.wav".
            const fs::path path = folder / (stem + ".wav");
            ASSERT_TRUE(fs::exists(path));
            const Loaded l = Load(mixer, path, true);
            ASSERT_TRUE(l.ok) << SDL_GetError();
            EXPECT_EQ(l.spec.freq, 22050);
            EXPECT_EQ(l.spec.channels, 1);
            Pcm pcm;
            ASSERT_TRUE(DecodeWav(ReadBytes(path), pcm, &why)) << why;
            ASSERT_EQ(phrases.count(stem), 1u);
            const Failures f = CheckVoice(pcm, VoiceLimitSeconds(*phrases[stem]));
            EXPECT_TRUE(f.empty()) << Show(f);
            names.push_back(stem);
            clips.push_back(std::move(pcm));
        }
        const Failures level = CheckVoiceSet(names, clips);
        EXPECT_TRUE(level.empty()) << Show(level);
        sets.push_back(std::move(clips));
    }
    // Two different voices, not one set twice.
    ASSERT_EQ(sets.size(), 2u);
    int same = 0;
    for (size_t i = 0; i < sets[0].size(); ++i) same += sets[0][i].samples == sets[1][i].samples;
    EXPECT_EQ(same, 0);
}

class SoundTune : public MixerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SoundTune, ModuleAndMp3LoadAndPassTheirChecks)
{
    const std::string stem(kMusicStems[size_t(GetParam())]);
    const fs::path mus = kData / "music" / (stem + ".mus"), mp3 = kData / "music" / (stem + ".mp3");
    ASSERT_TRUE(fs::exists(mus));
    ASSERT_TRUE(fs::exists(mp3));

    // As the game plays music: streamed, the module known by its content.
    const Loaded module = Load(mixer, mus, false);
    ASSERT_TRUE(module.ok) << SDL_GetError();
    EXPECT_EQ(module.decoder, "XMP");
    EXPECT_EQ(module.spec.freq, 44100);
    EXPECT_EQ(module.spec.channels, 2);
    const Loaded song = Load(mixer, mp3, false);
    ASSERT_TRUE(song.ok) << SDL_GetError();
    EXPECT_EQ(song.spec.freq, 44100);
    EXPECT_EQ(song.spec.channels, 2);
    // The game's song end time comes from these lengths.
    EXPECT_NEAR(double(song.frames), double(module.frames), 0.1 * 44100);

    Tune tune;
    std::string why;
    ASSERT_TRUE(ParseTune(stem, ReadText(kAssets / "music" / (stem + ".txt")), tune, &why)) << why;
    const std::vector<uint8_t> bytes = ReadBytes(mus);
    ModuleInfo info;
    Pcm rendered;
    ASSERT_TRUE(ReadModuleInfo(bytes, info, &why)) << why;
    ASSERT_TRUE(RenderModule(bytes, rendered, &why)) << why;
    Failures f = CheckTune(rendered, info, TunePlan{tune.planSeconds, tune.bpm, 6});
    EXPECT_TRUE(f.empty()) << Show(f);
    Pcm decoded;
    ASSERT_TRUE(DecodeMp3(ReadBytes(mp3), decoded, &why)) << why;
    f = CheckMp3AgainstModule(rendered, decoded);
    EXPECT_TRUE(f.empty()) << Show(f);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SoundTune, ::testing::Range(0, kMusicSceneCount),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(kMusicStems[size_t(i.param)]);
                         });

// As heard at the starting volumes through the game's volume tables: each
// effect at its part's loudness (the guns at their shot kind's volume and
// rate), each voice set at the voices', and the guns and voices in their
// places over the music (whose levels the caller measured).
void ExpectTheMixHolds(const std::vector<double>& music)
{
    std::vector<Recipe> recipes;
    std::string why;
    ASSERT_TRUE(ParseRecipes(ReadText(kAssets / "sound" / "effects.txt"), recipes, &why)) << why;
    std::map<std::string, const Recipe*> byStem;
    for (const Recipe& r : recipes) byStem[r.stem] = &r;
    HeardLevels levels;
    levels.music = music;
    for (int id = 0; id < kEffectCount; ++id) {
        const std::string stem(kEffectStems[size_t(id)].stem);
        ASSERT_EQ(byStem.count(stem), 1u) << stem;
        const Recipe& r = *byStem[stem];
        MixPart part = PartOf(r.family);
        int volume = 255;
        double weighHz = r.DesignRate();
        for (const ShotSound& shot : kShotSounds)
            if (const EffectRate& gun = kEffectRates[size_t(shot.rate)]; gun.sample == id) {
                part = MixPart::Weapon;
                volume = shot.volume;
                weighHz = gun.lowHz;
            }
        // Played only at a volume of its own, it is weighed at it.
        if (id == SFX_OVER) volume = kCardCursorVolume;
        if (id == kEffectRates[RATE_FIREWORK].sample) volume = kFireworkVolumeHigh - 1;
        // An effect the game plays at rates of its own is made for the lowest
        // to the highest of them and weighed at each end of each.
        std::vector<double> rates;
        for (const EffectRate& use : kEffectRates)
            if (use.sample == id) rates.insert(rates.end(), {double(use.lowHz), double(use.highHz)});
        if (!rates.empty()) {
            EXPECT_EQ(r.lowHz, *std::min_element(rates.begin(), rates.end())) << stem;
            EXPECT_EQ(r.highHz, *std::max_element(rates.begin(), rates.end())) << stem;
        } else {
            rates = {r.DesignRate()};
        }
        Pcm pcm;
        ASSERT_TRUE(DecodeWav(ReadBytes(kData / "samples" / (stem + ".wav")), pcm, &why)) << stem << ": " << why;
        const double gain = HeardGainDb(kDefaultEffectVolume, volume);
        for (const double hz : rates) {
            const Failures f = CheckHeardLoudness(pcm, hz, gain, part);
            EXPECT_TRUE(f.empty()) << stem << " at " << hz << " Hz: " << Show(f);
        }
        if (part == MixPart::Weapon) levels.weapons.push_back(IntegratedLufs(pcm, weighHz) + gain);
    }
    EXPECT_EQ(levels.weapons.size(), size_t(kShotSoundKinds));
    // The fireworks' pops over the loudest tune even at their quietest volume.
    const SoundEffectId firework = kEffectRates[RATE_FIREWORK].sample;
    Pcm pops;
    ASSERT_TRUE(
        DecodeWav(ReadBytes(kData / "samples" / (std::string(kEffectStems[firework].stem) + ".wav")), pops, &why));
    for (const EffectRate& use : kEffectRates)
        if (use.sample == firework)
            for (const int hz : {use.lowHz, use.highHz}) {
                const Failures f = CheckPopsOverMusic(pops, hz, HeardGainDb(kDefaultEffectVolume, kFireworkVolumeLow),
                                                      *std::max_element(music.begin(), music.end()), 0.0);
                EXPECT_TRUE(f.empty()) << "fireworks at " << hz << " Hz: " << Show(f);
            }
    for (int set : {1, 2}) {
        levels.voices.clear();
        for (const auto& entry : fs::directory_iterator(kData / "samples" / "voices" / std::to_string(set))) {
            if (entry.path().extension() != ".wav") continue;
            Pcm pcm;
            ASSERT_TRUE(DecodeWav(ReadBytes(entry.path()), pcm, &why)) << entry.path() << ": " << why;
            levels.voices.push_back(IntegratedLufs(pcm, pcm.rate) + HeardGainDb(kDefaultVoiceVolume, 255));
        }
        std::vector<double> sorted = levels.voices;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_FALSE(sorted.empty());
        const Failures level = CheckHeardLevel(sorted[sorted.size() / 2], MixPart::Voice);
        EXPECT_TRUE(level.empty()) << "set " << set << ": " << Show(level);
        const Failures order = CheckMixOrder(levels);
        EXPECT_TRUE(order.empty()) << "set " << set << ": " << Show(order);
    }
}

// What one tune gives the set's checks, rendered and measured on a thread of
// its own.
struct TuneMeasures {
    bool rendered = false;
    std::string why;
    double rmsDb = 0;
    double heardLufs = 0;
    Failures loud;
};

// The tunes are rendered once for their levels, their loudness as heard and
// the mix the rest of the set is weighed against. Each renders on its own
// thread (the renders share nothing and take most of the test's time); the
// checks are made here once all are in.
TEST(SoundDataSet, TunesShareALevelTheMixHoldsAndTheWholeSetFitsItsBudget)
{
    const double gain = HeardGainDb(kDefaultMusicVolume, 255);
    std::vector<TuneMeasures> measures(kMusicStems.size());
    {
        std::vector<std::thread> workers;
        for (size_t i = 0; i < kMusicStems.size(); ++i)
            workers.emplace_back([&measures, i, gain] {
                TuneMeasures& m = measures[i];
                Pcm rendered;
                const std::string stem(kMusicStems[i]);
                m.rendered = RenderModule(ReadBytes(kData / "music" / (stem + ".mus")), rendered, &m.why);
                if (!m.rendered) return;
                m.rmsDb = RmsDb(rendered);
                m.loud = CheckHeardLoudness(rendered, 44100, gain, MixPart::Music);
                m.heardLufs = IntegratedLufs(rendered, 44100) + gain;
            });
        for (std::thread& w : workers) w.join();
    }
    std::vector<std::string> names;
    std::vector<double> levels, heard;
    SoundSizes sizes;
    for (size_t i = 0; i < kMusicStems.size(); ++i) {
        const std::string stem(kMusicStems[i]);
        const TuneMeasures& m = measures[i];
        ASSERT_TRUE(m.rendered) << stem << ": " << m.why;
        names.push_back(stem);
        levels.push_back(m.rmsDb);
        EXPECT_TRUE(m.loud.empty()) << stem << ": " << Show(m.loud);
        heard.push_back(m.heardLufs);
        sizes.modules += fs::file_size(kData / "music" / (stem + ".mus"));
        sizes.mp3s += fs::file_size(kData / "music" / (stem + ".mp3"));
    }
    const Failures f = CheckTuneLevels(names, levels);
    EXPECT_TRUE(f.empty()) << Show(f);
    ExpectTheMixHolds(heard);

    for (const EffectStem& e : kEffectStems)
        sizes.effects += fs::file_size(kData / "samples" / (std::string(e.stem) + ".wav"));
    for (const auto& entry : fs::recursive_directory_iterator(kData / "samples" / "voices"))
        if (entry.is_regular_file()) sizes.voices += entry.file_size();
    const Failures budget = CheckBudget(sizes);
    EXPECT_TRUE(budget.empty()) << Show(budget);
}

}  // namespace

namespace {

const Section& SectionOf(const Tune& t, std::string name)
{
    if (name.back() == '+' || name.back() == '-') name.pop_back();
    for (const Section& s : t.sections)
        if (s.name == name) return s;
    ADD_FAILURE() << "no section " << name;
    return t.sections.front();
}

// The scores as music: each starts on its tonic and ends on a chord that
// leads back to it, brings a section back after another (A B A), and its
// melody mostly lands on the notes of its chords.
TEST(SoundScores, EveryTuneIsWrittenToLoopBackIntoItsStart)
{
    for (const std::string_view s : kMusicStems) {
        const std::string stem(s);
        SCOPED_TRACE(stem);
        Tune t;
        std::string why;
        ASSERT_TRUE(ParseTune(stem, ReadText(kAssets / "music" / (stem + ".txt")), t, &why)) << why;

        std::vector<int> first, last;
        ASSERT_TRUE(ChordNotes(t, SectionOf(t, t.order.front()).chords.front().front(), first));
        ASSERT_TRUE(ChordNotes(t, SectionOf(t, t.order.back()).chords.back().back(), last));
        EXPECT_EQ(first.front() % 12, 0) << "starts on the tonic";
        // The dominant, or in a modal tune the chord a tone below the tonic.
        EXPECT_TRUE(last.front() % 12 == 7 || last.front() % 12 == 10) << "ends on " << last.front();

        bool returns = false;
        for (size_t i = 0; i < t.order.size(); ++i)
            for (size_t j = i + 2; j < t.order.size(); ++j)
                returns |= SectionOf(t, t.order[i]).name == SectionOf(t, t.order[j]).name &&
                           SectionOf(t, t.order[i + 1]).name != SectionOf(t, t.order[i]).name;
        EXPECT_TRUE(returns) << "a section comes back after another";

        int onChord = 0, struck = 0;
        for (const Section& sec : t.sections)
            for (size_t bar = 0; bar < sec.melody.size(); ++bar)
                for (size_t half = 0; half < sec.chords[bar].size(); ++half) {
                    // The note struck on the downbeat (or the half-bar of a
                    // bar of two chords).
                    const auto& steps = sec.melody[bar];
                    int semis = 0;
                    if (!MelodyNote(t, steps[half * steps.size() / 2], semis)) continue;
                    std::vector<int> chord;
                    ASSERT_TRUE(ChordNotes(t, sec.chords[bar][half], chord));
                    ++struck;
                    for (int c : chord) onChord += ((semis - c) % 12 + 12) % 12 == 0;
                }
        ASSERT_GT(struck, 0);
        EXPECT_GE(double(onChord) / struck, 0.75) << onChord << " of " << struck << " downbeats on a chord note";
    }
    // The ending's tune reprises the title's motif.
    Tune title, end;
    std::string why;
    ASSERT_TRUE(ParseTune("title", ReadText(kAssets / "music" / "title.txt"), title, &why));
    ASSERT_TRUE(ParseTune("end", ReadText(kAssets / "music" / "end.txt"), end, &why));
    EXPECT_EQ(SectionOf(title, "A").melody.front(), SectionOf(end, "A").melody.front());
}

}  // namespace
