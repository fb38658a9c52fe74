// The checks the sound builder runs on every file it writes (and the data
// tests run on the built set), each shown passing a sound that keeps its
// rule and naming the check for one that breaks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/checks.h"
#include "sound/codecs.h"
#include "soundbuilder_fixture.h"

using namespace soundbuilder;
using namespace soundtest;

namespace {

// True when one of the failures starts with the check's name.
bool Names(const Failures& f, const std::string& check)
{
    return std::any_of(f.begin(), f.end(), [&](const std::string& s) { return s.rfind(check, 0) == 0; });
}

std::string Show(const Failures& f)
{
    std::string s;
    for (const std::string& x : f) s += x + "; ";
    return s;
}

TEST(SoundChecks, EverydayRulesNameTheCheckThatFails)
{
    struct Case {
        const char* what;
        Pcm pcm;
        bool loops;
        const char* check;  // nullptr: passes
    };
    Pcm clipped = Tone(440, 0.2, 1.0);
    Pcm offset = Tone(440, 0.2, 0.3);
    for (int16_t& s : offset.samples) s = int16_t(s + 400);  // 1.2 % of full scale
    Pcm abrupt = Tone(440, 0.2, 0.5, 44100, 1, 0.0);
    std::vector<int16_t> reversed(abrupt.samples.rbegin(), abrupt.samples.rend());
    Pcm cutEnd = Tone(440, 0.2, 0.5, 44100, 1, 0.005);
    cutEnd.samples.resize(cutEnd.samples.size() - 100);  // stops mid-cycle
    const Case cases[] = {
        {"a faded tone", Tone(440, 0.2, 0.5), false, nullptr},
        {"a faded stereo tone", Tone(440, 0.2, 0.5, 44100, 2), false, nullptr},
        {"full scale", clipped, false, "clipping"},
        {"DC offset", offset, false, "dc offset"},
        {"no fade in", abrupt, false, "click"},
        {"cut off at the end", cutEnd, false, "click"},
        {"a loop needs no fades", abrupt, true, nullptr},
    };
    for (const Case& c : cases) {
        const Failures f = CheckEveryday(c.pcm, c.loops);
        if (c.check)
            EXPECT_TRUE(Names(f, c.check)) << c.what << ": " << Show(f);
        else
            EXPECT_TRUE(f.empty()) << c.what << ": " << Show(f);
    }
}

TEST(SoundChecks, LoopSeams)
{
    // 441 Hz makes exactly 441 cycles in one second: a seamless loop.
    const Pcm whole = Tone(441, 1.0, 0.5, 44100, 1, 0.0);
    EXPECT_TRUE(CheckLoopSeam(whole).empty()) << Show(CheckLoopSeam(whole));
    // A quarter of a cycle short: the end jumps from a trough back to zero.
    Pcm broken = whole;
    broken.samples.resize(broken.samples.size() - 25);
    EXPECT_TRUE(Names(CheckLoopSeam(broken), "loop seam"));
    // Fading out: the loop comes back in louder than it left.
    Pcm fading = whole;
    for (size_t i = 0; i < fading.samples.size(); ++i)
        fading.samples[i] = int16_t(fading.samples[i] * (1.0 - 0.9 * double(i) / double(fading.samples.size())));
    EXPECT_TRUE(Names(CheckLoopSeam(fading), "loop seam"));
}

TEST(SoundChecks, EffectLengthIsMeasuredAtItsPlaybackRate)
{
    const Pcm shot = Tone(880, 0.2, 0.2);
    EXPECT_TRUE(CheckEffect(shot, Family::Shot, 44100, 44100).empty())
        << Show(CheckEffect(shot, Family::Shot, 44100, 44100));
    // Played at 17,500 Hz the same samples last 0.5 s: too long to fire in rapid succession.
    EXPECT_TRUE(Names(CheckEffect(shot, Family::Shot, 17500, 17500), "length"));
    // A range of rates is checked at both ends.
    EXPECT_TRUE(Names(CheckEffect(shot, Family::Shot, 17500, 44100), "length"));
    EXPECT_TRUE(Names(CheckEffect(Tone(880, 0.2, 0.005), Family::Shot, 44100, 44100), "rms"));
    // A shot that waits 20 ms before it sounds starts too late.
    Pcm slow = shot;
    slow.samples.insert(slow.samples.begin(), 882, 0);
    EXPECT_TRUE(Names(CheckEffect(slow, Family::Shot, 44100, 44100), "start"));
    EXPECT_FALSE(Names(CheckEffect(slow, Family::Pickup, 44100, 44100), "start"));
    Pcm wrongRate = shot;
    wrongRate.rate = 22050;
    EXPECT_TRUE(Names(CheckEffect(wrongRate, Family::Shot, 44100, 44100), "format"));
}

// A sound whose body lies under 80 Hz as heard is all but silent on small
// speakers; the slowest rate the game plays it at is the one that counts.
TEST(SoundChecks, AnEffectHeardMostlyUnder80HzIsRefused)
{
    struct Case {
        double toneHz, playHz;
        bool refused;
    };
    const Case cases[] = {
        {200, 44100, false},  // a body well above
        {50, 44100, true},    // all of it under
        {120, 24000, true},   // made at 120 Hz, heard at 65
        {120, 44100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toneHz << " Hz played at " << c.playHz);
        const Pcm pcm = Tone(c.toneHz, 0.8, 0.4);
        const double heard = c.toneHz * c.playHz / 44100.0;
        EXPECT_NEAR(LowShare(pcm, c.playHz), heard < 80 ? 1.0 : 0.0, 0.05);
        EXPECT_EQ(Names(CheckEffect(pcm, Family::Explosion, c.playHz, 44100), "body"), c.refused)
            << Show(CheckEffect(pcm, Family::Explosion, c.playHz, 44100));
    }
    // A loop too: a hum under 80 Hz is lost on small speakers, and one the
    // game slides down to 15,000 Hz is heard there.
    EXPECT_TRUE(Names(CheckEffect(Tone(50, 0.8, 0.4), Family::Loop, 44100, 44100), "body"));
    EXPECT_TRUE(Names(CheckEffect(Tone(150, 0.8, 0.4), Family::Loop, 15000, 44100), "body"));  // heard at 51 Hz
    EXPECT_FALSE(Names(CheckEffect(Tone(400, 0.8, 0.4), Family::Loop, 15000, 44100), "body"));
}

// One place of the rate table is checked at each of its ends: the sound's
// length at the slowest and the fastest, its body at the slowest, its peak.
TEST(SoundChecks, AnEffectIsCheckedAsHeardAtEachRate)
{
    const Pcm hit = Tone(300, 0.3, 0.4);  // 13,230 frames
    struct Case {
        const char* what;
        Pcm pcm;
        double hz;
        const char* check;  // nullptr: passes
    };
    const Case cases[] = {
        {"at its own rate", hit, 44100, nullptr},
        {"slowed to 0.53 s, over the hit family's 0.5", hit, 25000, "length"},
        {"sped up to 0.044 s, under its 0.05", hit, 300000, "length"},
        {"its body slowed to 68 Hz", hit, 10000, "body"},
        {"peaking at full scale", Tone(300, 0.3, 1.0), 44100, "clipping"},
    };
    for (const Case& c : cases) {
        const Failures f = CheckEffectAtRate(c.pcm, Family::Hit, c.hz);
        if (c.check)
            EXPECT_TRUE(Names(f, c.check)) << c.what << ": " << Show(f);
        else
            EXPECT_TRUE(f.empty()) << c.what << ": " << Show(f);
        for (const std::string& line : f)
            EXPECT_NE(line.find(std::to_string(int(c.hz)) + " Hz"), std::string::npos) << "names the rate: " << line;
    }
    const HeardEffect slow = MeasureEffectAt(hit, 22050);
    EXPECT_NEAR(slow.seconds, 0.6, 1e-3);
    EXPECT_NEAR(slow.peakDb, ToDb(0.4), 0.1);
    EXPECT_NEAR(slow.lowShare, 0.0, 0.05);  // 150 Hz as heard
    EXPECT_NEAR(MeasureEffectAt(hit, 10000).lowShare, 1.0, 0.05);
}

TEST(SoundChecks, EffectsMustDiffer)
{
    const Pcm a = Tone(440, 0.2, 0.3), b = Tone(660, 0.2, 0.3);
    Pcm louder = a;  // the same sound at another level
    for (int16_t& s : louder.samples) s = int16_t(s * 1.5);
    EXPECT_TRUE(CheckEffectsDiffer({"a", "b"}, {a, b}).empty());
    const Failures same = CheckEffectsDiffer({"a", "b", "copy"}, {a, b, a});
    ASSERT_EQ(same.size(), 1u) << Show(same);
    EXPECT_NE(same[0].find("same bytes"), std::string::npos);
    const Failures alike = CheckEffectsDiffer({"a", "louder"}, {a, louder});
    ASSERT_EQ(alike.size(), 1u);
    EXPECT_NE(alike[0].find("correlate"), std::string::npos);
}

Pcm Speech(double leadSilence, double seconds, double amplitude)
{
    Pcm p = Tone(180, seconds, amplitude, 22050);
    p.samples.insert(p.samples.begin(), size_t(leadSilence * 22050), 0);
    return p;
}

TEST(SoundChecks, Voices)
{
    EXPECT_TRUE(CheckVoice(Speech(0.01, 0.5, 0.2), 0.7).empty()) << Show(CheckVoice(Speech(0.01, 0.5, 0.2), 0.7));
    EXPECT_TRUE(Names(CheckVoice(Speech(0.1, 0.5, 0.2), 1.2), "trim"));
    EXPECT_TRUE(Names(CheckVoice(Speech(0.01, 0.8, 0.2), 0.7), "length"));
    EXPECT_TRUE(Names(CheckVoice(Speech(0.01, 0.5, 0.02), 0.7), "silent"));
    EXPECT_TRUE(Names(CheckVoice(Tone(180, 0.5, 0.2), 0.7), "format"));  // 44,100 Hz

    const std::vector<std::string> names = {"one", "two", "three", "four"};
    std::vector<Pcm> even = {Speech(0, 0.4, 0.2), Speech(0, 0.5, 0.21), Speech(0, 0.3, 0.19), Speech(0, 0.4, 0.2)};
    EXPECT_TRUE(CheckVoiceSet(names, even).empty());
    even[2] = Speech(0, 0.3, 0.09);  // 7 dB under the rest
    const Failures f = CheckVoiceSet(names, even);
    ASSERT_EQ(f.size(), 1u) << Show(f);
    EXPECT_EQ(f[0].rfind("three", 0), 0u);
}

TEST(SoundChecks, TunesAndTheirMp3s)
{
    EXPECT_TRUE(CheckTuneLevels({"a", "b", "c"}, {-18.0, -19.5, -17.2}).empty());
    EXPECT_TRUE(Names(CheckTuneLevels({"a", "b"}, {-18.0, -21.5}), "levels"));

    const Pcm module = Tone(441, 2.0, 0.3, 44100, 2, 0.0);
    Pcm longer = Tone(441, 2.2, 0.3, 44100, 2, 0.0), quieter = module;
    for (int16_t& s : quieter.samples) s = int16_t(s / 2);
    EXPECT_TRUE(CheckMp3AgainstModule(module, module).empty());
    EXPECT_TRUE(Names(CheckMp3AgainstModule(module, longer), "mp3 length"));
    EXPECT_TRUE(Names(CheckMp3AgainstModule(module, quieter), "mp3 level"));

    ModuleInfo info;
    info.bpm = 120;
    info.speed = 6;
    info.durationMs = 2000;
    // Ten seconds: two of them silent would still pass; five would not.
    Pcm tune = Tone(441, 10.0, 0.3, 44100, 2, 0.0);
    EXPECT_TRUE(CheckTune(tune, info, TunePlan{10.0, 120, 6}).size() == 1u);  // libxmp's 2 s against the plan
    info.durationMs = 10000;
    EXPECT_TRUE(CheckTune(tune, info, TunePlan{10.0, 120, 6}).empty())
        << Show(CheckTune(tune, info, TunePlan{10.0, 120, 6}));
    EXPECT_TRUE(Names(CheckTune(tune, info, TunePlan{13.0, 120, 6}), "length"));
    EXPECT_TRUE(Names(CheckTune(tune, info, TunePlan{10.0, 125, 6}), "tempo"));
    std::fill(tune.samples.begin() + 2 * 44100 * 2, tune.samples.begin() + 7 * 44100 * 2, 0);
    EXPECT_TRUE(Names(CheckTune(tune, info, TunePlan{10.0, 120, 6}), "quiet"));
}

TEST(SoundChecks, SizeBudget)
{
    constexpr size_t MB = 1024 * 1024;
    struct Case {
        SoundSizes sizes;
        const char* over;  // nullptr: within budget
    };
    const Case cases[] = {
        {{6 * MB, 5 * MB, 1 * MB, 20 * MB}, nullptr}, {{9 * MB, 1 * MB, 1 * MB, 1 * MB}, "effects"},
        {{1 * MB, 7 * MB, 1 * MB, 1 * MB}, "voices"}, {{1 * MB, 1 * MB, 4 * MB, 1 * MB}, "modules"},
        {{1 * MB, 1 * MB, 1 * MB, 24 * MB}, "MP3s"},  {{8 * MB, 6 * MB, 3 * MB, 23 * MB + MB / 2}, "MP3s"},
    };
    for (const Case& c : cases) {
        const Failures f = CheckBudget(c.sizes);
        if (!c.over) {
            EXPECT_TRUE(f.empty()) << Show(f);
            continue;
        }
        EXPECT_TRUE(
            std::any_of(f.begin(), f.end(), [&](const std::string& s) { return s.find(c.over) != std::string::npos; }))
            << c.over << ": " << Show(f);
    }
    // Each part within its own budget, the whole over 40 MB.
    EXPECT_TRUE(Names(CheckBudget({8 * MB, 6 * MB, 3 * MB, 23 * MB + 1}), "size"));
}

}  // namespace
