// The composer: scores that it must refuse, the instruments it makes from
// the synthesiser (in tune at any rate and loop length), and the shape of
// the module it writes (the start sets the level, the end jumps back to the
// start, the length is what the order adds up to).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sound/codecs.h"
#include "sound/tunes.h"
#include "sound/xm.h"
#include "soundbuilder_fixture.h"

using namespace soundbuilder;
using namespace soundtest;

namespace {

// A small score that keeps every rule; the cases below break one each.
const std::string kScore = R"(# a test tune
tempo 125
key A minor
plan 15.36
instrument lead  loop note=69 : wave=sine
instrument arp   loop note=72 adsr=0,4,20,3000 : wave=square duty=0.25
instrument bass  loop note=36 : wave=saw lp=900
instrument pad   loop note=60 seconds=0.5 rate=22050 : wave=saw ; wave=saw ratio=1.008
instrument kick  oneshot rate=22050 : wave=sine f=150>45 a=0.001 h=0.02 d=0.2
instrument snare oneshot rate=22050 : wave=noise a=0.001 h=0.01 d=0.1
instrument hat   oneshot rate=44100 : wave=noise a=0.001 h=0.004 d=0.03 hp=7000
groove rock kick=x.......x....... snare=....x.......x... hat=x.x.x.x.x.x.x.x.
section A chords 1 | 6 | 4 | 5M
section A melody 1 . 3 5 1' . 5 . | 6 . . . 3 . 1 . | 4 . 6 . 1' . 6 . | #7 . 2' . 5 . - .
section A style bass=octaves drums=rock arp=up8
section B chords 4/5M | 1
section B melody 6 . . . #7 . . . | 1' . . . . . . .
order A B A+ B
)";

// Erases the first occurrence of line together with the character after it, the newline, so the
// score keeps one rule per line. The text must occur in kScore: if find returns npos, erase throws
// std::out_of_range.
std::string Without(const std::string& line)
{
    std::string s = kScore;
    s.erase(s.find(line), line.size() + 1);
    return s;
}

// Only the first occurrence is replaced, and from must occur in kScore, as std::string::replace
// throws on npos. Each case below picks text that is unique in the score or appears first where it
// is meant.
std::string Replaced(const std::string& from, const std::string& to)
{
    std::string s = kScore;
    s.replace(s.find(from), from.size(), to);
    return s;
}

// The untouched score must parse first, so each refusal below comes from the one edit that case
// makes.
TEST(SoundScore, RefusesScoresItCannotPlay)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // Each case breaks one rule. For example, B's first melody bar has eight steps, and dropping
    // one dot leaves seven.
    const Case cases[] = {
        {"no snare", Without("instrument snare oneshot rate=22050 : wave=noise a=0.001 h=0.01 d=0.1")},
        {"a melody bar short of steps", Replaced("6 . . . #7 . . .", "6 . . #7 . . .")},
        {"a note off the scale", Replaced("1 . 3 5", "1 . 9 5")},
        {"a bad chord", Replaced("4/5M | 1", "4/5X | 1")},
        {"more chord bars than melody bars", Replaced("section B chords 4/5M | 1", "section B chords 4/5M | 1 | 1")},
        {"an order naming no section", Replaced("order A B A+ B", "order A B C")},
        {"an unknown groove", Replaced("drums=rock", "drums=swing")},
        {"a groove of 15 steps", Replaced("kick=x.......x.......", "kick=x.......x......")},
        {"an unknown key", Replaced("key A minor", "key H minor")},
        {"an unknown mode", Replaced("key A minor", "key A phrygian")},
        {"a looping instrument with no note", Replaced("loop note=69 : wave=sine", "loop : wave=sine")},
        {"a bad synthesiser key", Replaced("wave=sine", "wave=organ")},
        {"a note out of range", Replaced("loop note=69", "loop note=400")},
        {"a tempo out of range", Replaced("tempo 125", "tempo 900")},
        {"an unknown line", kScore + "volume 10\n"},
        {"an instrument with no part to play", kScore + "instrument organ loop note=60 : wave=sine\n"},
        {"a groove part of no drum", Replaced("hat=x.x.x.x.x.x.x.x.", "hat=x.x.x.x.x.x.x.x. bell=x...............")},
    };
    Tune ok;
    std::string why;
    ASSERT_TRUE(ParseTune("test", kScore, ok, &why)) << why;
    for (const Case& c : cases) {
        Tune t;
        // Cleared for each case, so a reason left by an earlier case cannot pass the check below.
        why.clear();
        EXPECT_FALSE(ParseTune("test", c.text, t, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(SoundScore, InstrumentsSoundTheNotesTheyArePlayed)
{
    // Looped single cycles and a multi-cycle chorus at rates that fit no
    // whole number of samples a cycle: the tuning must absorb the rounding.
    struct Case {
        const char* line;
    };
    const char* const lines[] = {
        "instrument lead loop note=72 : wave=sine",
        "instrument lead loop note=36 rate=30000 : wave=sine",
        "instrument lead loop note=60 seconds=0.5 rate=22050 : wave=sine",
        "instrument lead oneshot note=67 rate=44100 : wave=sine a=0.002 h=2 d=0.2",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        Tune t;
        std::string why;
        std::string score = kScore;
        // 41 is the length of the lead line in kScore. The new line keeps lead first, so
        // t.instruments[0] is the one under test.
        score.replace(score.find("instrument lead  loop note=69 : wave=sine"), 41, line);
        ASSERT_TRUE(ParseTune("test", score, t, &why)) << why;
        // Two channels and 32 rows give 64 cells, indexed row * channels + channel. Cell 32 is
        // therefore row 16 on channel 0.
        XmModule m;
        m.channels = 2;
        m.instruments.push_back(MakeInstrument(t.instruments[0]));
        XmPattern p;
        p.rows = 32;
        p.cells.assign(64, XmCell{});
        // MIDI 57 is 220 Hz and 64 is 329.6276 Hz, the targets measured below.
        p.cells[0] = {XmNoteFromMidi(57), 1, 0, 0, 0};   // A3
        p.cells[32] = {XmNoteFromMidi(64), 1, 0, 0, 0};  // E4
        m.patterns.push_back(p);
        m.orders = {0};
        Pcm out;
        ASSERT_TRUE(RenderModule(EncodeXm(m), out, &why)) << why;
        // Frames in a row, taking 6 ticks a row of 2.5/125 s each: 0.12 s, or 5292 frames at 44100
        // Hz.
        const double row = 6 * 2.5 / 125 * 44100;
        // Rows 3 to 14 and 19 to 30 skip each note's attack and the change at row 16. Both pitches
        // must fall within 3 cents.
        EXPECT_NEAR(Cents(MeasurePitch(out.samples, 2, 44100, size_t(3 * row), size_t(14 * row)), 220.0), 0, 3);
        EXPECT_NEAR(Cents(MeasurePitch(out.samples, 2, 44100, size_t(19 * row), size_t(30 * row)), 329.6276), 0, 3);
    }
}

TEST(SoundScore, TheModuleSetsItsLevelAndEndsByJumpingToTheStart)
{
    Tune t;
    std::string why;
    ASSERT_TRUE(ParseTune("test", kScore, t, &why)) << why;
    // Four bars, two bars, four bars, two bars at 125 beats a minute.
    EXPECT_NEAR(TuneSeconds(t), 12 * 4 * 60.0 / 125, 1e-9);
    XmModule m;
    // 40 is the global level that the first row must set, checked as effect 0x10 with param 40.
    ASSERT_TRUE(ComposeTune(t, 40, m, &why)) << why;
    ASSERT_EQ(m.orders.size(), 4u);
    // A and A+ differ, the last B differs from the first: it carries the jump.
    EXPECT_NE(m.orders[0], m.orders[2]);
    EXPECT_NE(m.orders[1], m.orders[3]);
    const XmPattern& first = m.patterns[m.orders[0]];
    bool level = false;
    // Row 0 holds cells 0 to channels - 1, and any channel may carry the level.
    for (int c = 0; c < m.channels; ++c) {
        const XmCell& cell = first.cells[size_t(c)];
        level |= cell.effect == 0x10 && cell.param == 40;
    }
    EXPECT_TRUE(level) << "the first row sets the global volume";
    const XmPattern& last = m.patterns[m.orders.back()];
    int jumps = 0;
    // A cell's row is i / channels. The only 0x0B effect in the last pattern must jump to order 0
    // and sit on its final row.
    for (size_t i = 0; i < last.cells.size(); ++i) {
        if (last.cells[i].effect != 0x0B) continue;
        ++jumps;
        EXPECT_EQ(last.cells[i].param, 0);
        EXPECT_EQ(i / size_t(m.channels), size_t(last.rows - 1)) << "the jump sits on the last row";
    }
    EXPECT_EQ(jumps, 1);

    // libxmp's reported length and the rendered audio must each come within 50 ms of TuneSeconds,
    // so the jump back to the start is not played as more music.
    const std::vector<uint8_t> bytes = EncodeXm(m);
    ModuleInfo info;
    ASSERT_TRUE(ReadModuleInfo(bytes, info, &why)) << why;
    EXPECT_NEAR(info.durationMs / 1000.0, TuneSeconds(t), 0.05);
    Pcm out;
    ASSERT_TRUE(RenderModule(bytes, out, &why)) << why;
    EXPECT_NEAR(out.Seconds(), TuneSeconds(t), 0.05);
}

// A tune with the whole band: toms, a crash, hand percussion and a counter
// voice, a soft section and a full one.
TEST(SoundScore, TheBandPlaysSoftAndFullSectionsAcrossTheStereoField)
{
    // Two sections of four bars each: A- is the soft one and A+ the full one. A perc part joins
    // the groove, and the perc instrument, added after it, gives that part something to play.
    std::string band = Replaced("order A B A+ B", "order A- A+");
    // 20 is the length of "hat=" plus its 16 steps.
    band.replace(band.find("hat=x.x.x.x.x.x.x.x."), 20, "hat=x.x.x.x.x.x.x.x. perc=....x.......x...");
    band += "instrument tom   oneshot rate=22050 : wave=sine f=160>80 a=0.001 h=0.02 d=0.2\n"
            "instrument crash oneshot rate=22050 : wave=noise a=0.001 h=0.01 d=0.8 hp=3000\n"
            "instrument perc  oneshot rate=44100 : wave=noise a=0.001 h=0.004 d=0.03 hp=5000\n"
            "instrument counter loop note=57 : wave=tri\n";
    Tune t;
    std::string why;
    ASSERT_TRUE(ParseTune("test", band, t, &why)) << why;
    XmModule m;
    ASSERT_TRUE(ComposeTune(t, 64, m, &why)) << why;
    // Gives the 1-based XM instrument number in declaration order, or 0 for a name not declared.
    auto index = [&](const char* name) {
        for (size_t i = 0; i < t.instruments.size(); ++i)
            if (t.instruments[i].name == name) return uint8_t(i + 1);
        return uint8_t(0);
    };
    // Where each instrument plays in the full section, and the pans it is given.
    const XmPattern& soft = m.patterns[m.orders[0]];
    const XmPattern& full = m.patterns[m.orders[1]];
    // Counts only cells that start a note for ins. Zero means no note, and values from 97 up are
    // not notes, so they are skipped.
    auto rowsOf = [&](const XmPattern& p, uint8_t ins) {
        std::vector<int> rows;
        for (size_t i = 0; i < p.cells.size(); ++i)
            if (p.cells[i].instrument == ins && p.cells[i].note && p.cells[i].note < 97)
                rows.push_back(int(i / size_t(m.channels)));
        return rows;
    };
    const std::vector<int> crash = rowsOf(full, index("crash"));
    ASSERT_EQ(crash.size(), 1u);
    EXPECT_EQ(crash[0], 0) << "the crash opens the full section";
    EXPECT_TRUE(rowsOf(soft, index("crash")).empty());
    // With 16 rows a bar, row 56 is the middle of the fourth bar.
    for (int row : rowsOf(full, index("tom"))) EXPECT_GE(row, 3 * 16 + 8) << "toms only in the last bar's fill";
    EXPECT_FALSE(rowsOf(full, index("tom")).empty());
    // The perc part hits steps 4 and 12 of 16, so four bars give 8 hits.
    EXPECT_EQ(rowsOf(full, index("perc")).size(), 8u) << "two hits a bar for four bars";
    EXPECT_FALSE(rowsOf(full, index("counter")).empty());
    // Collects the distinct 0x08 pan values that the full section gives the pad's cells.
    std::vector<int> padPans;
    for (size_t i = 0; i < full.cells.size(); ++i)
        if (full.cells[i].instrument == index("pad") && full.cells[i].effect == 0x08)
            if (std::find(padPans.begin(), padPans.end(), full.cells[i].param) == padPans.end())
                padPans.push_back(full.cells[i].param);
    EXPECT_EQ(padPans.size(), 3u) << "the pad's three voices stand apart";

    // Heard: the full section well over the soft one, and wide.
    Pcm out;
    ASSERT_TRUE(RenderModule(EncodeXm(m), out, &why)) << why;
    // The two sections are the same length, so the first half of the frames is the soft section
    // and the second half the full one.
    const size_t half = out.Frames() / 2;
    double softPower = 0, fullPower = 0, mid = 0, side = 0;
    for (size_t i = 0; i < out.Frames(); ++i) {
        const double l = out.samples[2 * i], r = out.samples[2 * i + 1];
        (i < half ? softPower : fullPower) += l * l + r * r;
        mid += (l + r) * (l + r);
        side += (l - r) * (l - r);
    }
    // The full half must carry more than 4 dB more power than the soft half. The side/mid energy
    // ratio above 0.05 shows the mix is not mono.
    EXPECT_GT(10 * std::log10(fullPower / softPower), 4.0);
    EXPECT_GT(side / mid, 0.05) << "not all in the middle";
}

}  // namespace

