// The sound builder's own file writers: WAV headers, XM modules played back
// through libxmp (the library the game's mixer plays them with) and MP3s
// decoded back through SDL3_mixer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound/codecs.h"
#include "sound/wav.h"
#include "sound/xm.h"
#include "soundbuilder_fixture.h"

using namespace soundbuilder;
using namespace soundtest;

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

struct WavCase {
    int rate, channels;
    size_t frames;
};

TEST(SoundWav, HeaderFieldsAndRoundTrip)
{
    const WavCase cases[] = {{44100, 1, 1000}, {44100, 2, 333}, {22050, 1, 0}, {54000, 1, 7}};
    for (const WavCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " ch, " +
                     std::to_string(c.frames));
        Pcm p;
        p.rate = c.rate;
        p.channels = c.channels;
        for (size_t i = 0; i < c.frames * size_t(c.channels); ++i) p.samples.push_back(int16_t(i * 977 - 30000));
        const std::vector<uint8_t> b = EncodeWav(p);
        const uint32_t data = uint32_t(c.frames * size_t(c.channels) * 2);
        ASSERT_EQ(b.size(), 44 + data);
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
        EXPECT_EQ(U32(b, 4), 36 + data);
        EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(U32(b, 16), 16u);
        EXPECT_EQ(U16(b, 20), 1);  // PCM
        EXPECT_EQ(U16(b, 22), c.channels);
        EXPECT_EQ(U32(b, 24), uint32_t(c.rate));
        EXPECT_EQ(U32(b, 28), uint32_t(c.rate * c.channels * 2));
        EXPECT_EQ(U16(b, 32), c.channels * 2);
        EXPECT_EQ(U16(b, 34), 16);
        EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
        EXPECT_EQ(U32(b, 40), data);
        Pcm back;
        ASSERT_TRUE(DecodeWav(b, back));
        EXPECT_EQ(back.rate, c.rate);
        EXPECT_EQ(back.channels, c.channels);
        EXPECT_EQ(back.samples, p.samples);
    }
}

TEST(SoundWav, ReaderRefusesDamagedFiles)
{
    Pcm p = Tone(440, 0.01, 0.5);
    const std::vector<uint8_t> good = EncodeWav(p);
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> cases;
    cases.push_back({"too short", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
    auto edited = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> b = good;
        std::copy(with.begin(), with.end(), b.begin() + long(at));
        return b;
    };
    cases.push_back({"not RIFF", edited(0, {'R', 'I', 'F', 'X'})});
    cases.push_back({"format chunk past the end", edited(16, {0xFF, 0xFF, 0, 0})});
    cases.push_back({"not PCM", edited(20, {3, 0})});
    cases.push_back({"8-bit", edited(34, {8, 0})});
    cases.push_back({"no channels", edited(22, {0, 0})});
    cases.push_back({"no data chunk", edited(36, {'j', 'u', 'n', 'k'})});
    for (const Damage& d : cases) {
        Pcm out;
        std::string why;
        EXPECT_FALSE(DecodeWav(d.bytes, out, &why)) << d.what;
        EXPECT_FALSE(why.empty()) << d.what;
    }
    // A data size left open by a streaming writer reads what is there.
    std::vector<uint8_t> open = edited(40, {0xFF, 0xFF, 0xFF, 0xFF});
    Pcm out;
    ASSERT_TRUE(DecodeWav(open, out));
    EXPECT_EQ(out.samples, p.samples);
}

// A module of sine notes: one instrument holding a single cycle at an odd
// rate, so the tuning needs both relative note and finetune, and a loop in
// bytes of 16-bit data; a second instrument so the counts are not all one.
XmModule SineModule(const std::vector<int>& notes, int rowsPerNote)
{
    XmModule m;
    m.name = "sine test";
    m.channels = 4;
    m.speed = 6;
    m.bpm = 125;
    XmInstrument sine;
    sine.name = "sine";
    const int period = 97;
    const double rate = 33000;
    for (int i = 0; i < period; ++i)
        sine.sample.push_back(int16_t(std::lround(20000 * std::sin(2 * kPi * i / period))));
    // Tune so that C-4 sounds middle C: the cycle plays at rate * 261.63 / (rate / period).
    sine.rate = rate * 261.6255653 / (rate / period);
    sine.loop = true;
    sine.loopStart = 0;
    sine.loopLength = uint32_t(period);
    m.instruments.push_back(sine);
    XmInstrument spare;
    spare.name = "spare";
    spare.sample.assign(100, 0);
    m.instruments.push_back(spare);
    const int perPattern = 2;
    for (size_t first = 0; first < notes.size(); first += perPattern) {
        XmPattern p;
        p.rows = rowsPerNote * perPattern;
        p.cells.assign(size_t(p.rows * m.channels), XmCell{});
        for (size_t k = 0; k < perPattern && first + k < notes.size(); ++k) {
            XmCell& c = p.cells[k * size_t(rowsPerNote) * size_t(m.channels)];
            c.note = XmNoteFromMidi(notes[first + k]);
            c.instrument = 1;
        }
        m.orders.push_back(uint8_t(m.patterns.size()));
        m.patterns.push_back(p);
    }
    m.orders.push_back(0);  // an order that repeats a pattern
    return m;
}

TEST(SoundXm, RoundTripThroughLibxmpKeepsCountsAndPitch)
{
    const std::vector<int> notes = {60, 69, 45, 76, 84, 52};  // C4 A4 A2 E5 C6 E3
    const int rowsPerNote = 16;
    const XmModule m = SineModule(notes, rowsPerNote);
    const std::vector<uint8_t> bytes = EncodeXm(m);

    ModuleInfo info;
    std::string why;
    ASSERT_TRUE(ReadModuleInfo(bytes, info, &why)) << why;
    EXPECT_EQ(info.channels, 4);
    EXPECT_EQ(info.patterns, 3 + 1);  // libxmp adds one blank pattern of its own
    EXPECT_EQ(info.instruments, 2);
    EXPECT_EQ(info.orders, 4);
    EXPECT_EQ(info.speed, 6);
    EXPECT_EQ(info.bpm, 125);

    Pcm out;
    ASSERT_TRUE(RenderModule(bytes, out, &why)) << why;
    const double rowSeconds = 6 * 2.5 / 125;
    // Four orders of two notes each (the last repeats the first pattern).
    EXPECT_NEAR(out.Seconds(), 4 * 2 * rowsPerNote * rowSeconds, 0.05);
    EXPECT_NEAR(info.durationMs / 1000.0, out.Seconds(), 0.05);
    for (size_t k = 0; k < notes.size(); ++k) {
        const double start = (double(k) + 0.2) * rowsPerNote * rowSeconds,
                     end = (double(k) + 0.9) * rowsPerNote * rowSeconds;
        const double hz = MeasurePitch(out.samples, 2, 44100, size_t(start * 44100), size_t(end * 44100));
        const double expected = 440.0 * std::pow(2.0, (notes[k] - 69) / 12.0);
        EXPECT_NEAR(Cents(hz, expected), 0.0, 3.0) << "note " << notes[k] << ": " << hz << " Hz";
    }
}

TEST(SoundXm, LibxmpRefusesATruncatedModule)
{
    std::vector<uint8_t> bytes = EncodeXm(SineModule({60, 64}, 8));
    bytes.resize(100);
    ModuleInfo info;
    Pcm out;
    EXPECT_FALSE(ReadModuleInfo(bytes, info));
    EXPECT_FALSE(RenderModule(bytes, out));
}

class SoundMp3 : public MixerFixture {};

TEST_F(SoundMp3, DecodesBackToTheEncodedLength)
{
    // Lengths that do and do not fill whole MP3 frames of 1,152 samples.
    for (double seconds : {0.5, 1.3, 2.0}) {
        SCOPED_TRACE(seconds);
        const Pcm tone = Tone(523.25, seconds, 0.4, 44100, 2, 0.01);
        std::vector<uint8_t> mp3;
        std::string why;
        ASSERT_TRUE(EncodeMp3(tone, 128, mp3, &why)) << why;
        // No ID3 tag, so nothing like a date can make two builds differ.
        EXPECT_NE(std::memcmp(mp3.data(), "ID3", 3), 0);
        std::vector<uint8_t> again;
        ASSERT_TRUE(EncodeMp3(tone, 128, again, &why));
        EXPECT_EQ(mp3, again);

        // The builder's own decoder trims the encoder delay exactly.
        Pcm decoded;
        ASSERT_TRUE(DecodeMp3(mp3, decoded, &why)) << why;
        EXPECT_EQ(decoded.Frames(), tone.Frames());

        // The game's mixer.
        MIX_Audio* audio = MIX_LoadAudio_IO(mixer, SDL_IOFromConstMem(mp3.data(), mp3.size()), true, true);
        ASSERT_NE(audio, nullptr) << SDL_GetError();
        SDL_AudioSpec spec{};
        ASSERT_TRUE(MIX_GetAudioFormat(audio, &spec));
        EXPECT_EQ(spec.freq, 44100);
        EXPECT_EQ(spec.channels, 2);
        EXPECT_NEAR(double(MIX_GetAudioDuration(audio)), double(tone.Frames()), 0.1 * 44100);
        MIX_DestroyAudio(audio);
    }
}

}  // namespace
