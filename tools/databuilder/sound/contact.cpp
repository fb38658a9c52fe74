/*
 * Draws two PNG contact sheets for looking over the sounds by eye. For effects, each is grouped
 * under its family heading, and each cell shows a label, a min/max waveform and a spectrogram. For
 * tunes, each gets a row of loudness bars on a shared time axis. Image is a clipped RGB canvas
 * with a tiny built-in font. EncodePngRgb turns its pixels into a minimal PNG.
 * WriteSoundContactSheets writes each PNG to a temporary file and renames it into place.
 */
#include "sound/contact.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "sound/checks.h"

namespace soundbuilder {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A 3 x 5 pixel font, enough for stems and numbers.
const char* Glyph(char c)
{
    // Each glyph is 15 characters, read three to a row over five rows, with '1' marking a lit
    // pixel.
    static const char* const letters[26] = {"010101111101101", "110101110101110", "011100100100011", "110101101101110",
                                            "111100110100111", "111100110100100", "011100101101011", "101101111101101",
                                            "111010010010111", "001001001101010", "101101110101101", "100100100100111",
                                            "101111111101101", "110101101101101", "010101101101010", "110101110100100",
                                            "010101101110011", "110101110101101", "011100010001110", "111010010010010",
                                            "101101101101111", "101101101101010", "101101111111101", "101101010101101",
                                            "101101010010010", "111001010100111"};
    static const char* const digits[10] = {"111101101101111", "010110010010111", "110001010100111", "110001010001110",
                                           "101101111001001", "111100110001110", "011100111101111", "111001010010010",
                                           "111101111101111", "111101111001110"};
    if (c >= 'a' && c <= 'z') return letters[c - 'a'];
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c == '_') return "000000000000111";
    if (c == '-') return "000000111000000";
    if (c == '.') return "000000000000010";
    if (c == ':') return "000010000010000";
    // Any other character draws as a blank cell of normal width.
    return "000000000000000";
}

struct Image {
    int w, h;
    std::vector<uint8_t> rgb;
    // Every channel starts at 16, a near-black background.
    Image(int w_, int h_) : w(w_), h(h_), rgb(size_t(w_) * size_t(h_) * 3, 16) {}
    void Set(int x, int y, int r, int g, int b)
    {
        // Drawing outside the canvas is silently ignored, so callers may draw past the edges.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
        p[0] = uint8_t(std::clamp(r, 0, 255));
        p[1] = uint8_t(std::clamp(g, 0, 255));
        p[2] = uint8_t(std::clamp(b, 0, 255));
    }
    void Text(int x, int y, const std::string& s, int scale = 2)
    {
        for (char c : s) {
            const char* g = Glyph(c);
            for (int i = 0; i < 15; ++i)
                if (g[i] == '1')
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            Set(x + (i % 3) * scale + dx, y + (i / 3) * scale + dy, 230, 230, 230);
            // The advance is four columns for a three-column glyph, which leaves a one-column gap
            // between characters.
            x += 4 * scale;
        }
    }
};

// For example, v = 0.5 gives r = 255, g = 51, b = 135; v = 0 gives (0, 0, 30); v = 1 gives (255,
// 255, 0).
void Heat(double v, int& r, int& g, int& b)  // 0..1 to a dark-blue-to-yellow scale
{
    v = std::clamp(v, 0.0, 1.0);
    r = int(255 * std::min(1.0, v * 2.0));
    g = int(255 * std::max(0.0, v * 1.6 - 0.6));
    b = int(120 * std::sin(v * kPi) + 30 * (1 - v));
}

void DrawEffect(Image& img, int x0, int y0, int w, const ContactEffect& e)
{
    const std::vector<double> m = MonoOf(*e.pcm);
    img.Text(x0 + 2, y0 + 2, e.stem + " " + std::to_string(int(std::lround(e.pcm->Seconds() * 1000))) + "ms");
    const int waveTop = y0 + 14, waveH = 40, specTop = waveTop + waveH + 2, specH = 48;
    for (int x = 0; x < w; ++x) {
        // Column x covers samples [a, b). b is at least a + 1, so every column reads at least one
        // sample even when the sound is narrower than the cell.
        const size_t a = m.size() * size_t(x) / size_t(w), b = std::max(a + 1, m.size() * size_t(x + 1) / size_t(w));
        // lo and hi start at 0, so each bar always reaches the centre line.
        double lo = 0, hi = 0;
        for (size_t i = a; i < std::min(b, m.size()); ++i) lo = std::min(lo, m[i]), hi = std::max(hi, m[i]);
        // Maps amplitude 1 to the top of the 40-pixel strip and -1 to its bottom; for example, hi
        // = 0.5 gives y = 10.
        for (int y = int((1 - hi) * waveH / 2); y <= int((1 - lo) * waveH / 2); ++y)
            img.Set(x0 + x, waveTop + y, 90, 200, 255);
        img.Set(x0 + x, waveTop + waveH / 2, 60, 60, 80);
        // One 256-point spectrum a column, 0 to 11 kHz, magnitude over 60 dB.
        const size_t n = 256, centre = (a + b) / 2;
        // Window and twiddles of the 256-point transform, made once.
        static const std::vector<double> table = [] {
            // Holds cosine and sine interleaved for 64 bins at index (k × 256 + i) × 2. A Hann
            // window follows at offset 65,536.
            std::vector<double> t(size_t(256) * 256 + 256);
            for (size_t k = 0; k < 64; ++k)
                for (size_t i = 0; i < 256; ++i) {
                    t[(k * 256 + i) * 2] = std::cos(2 * kPi * double(k) * double(i) / 256.0);
                    t[(k * 256 + i) * 2 + 1] = std::sin(2 * kPi * double(k) * double(i) / 256.0);
                }
            for (size_t i = 0; i < 256; ++i)
                t[size_t(256) * 256 + i] = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / 256.0);
            return t;
        }();
        double frame[256];
        for (size_t i = 0; i < n; ++i) {
            // The frame is centred on the column. Positions before the start or past the end read
            // as zero.
            const size_t at = centre + i >= n / 2 ? centre + i - n / 2 : m.size();
            frame[i] = (at < m.size() ? m[at] : 0.0) * table[size_t(256) * 256 + i];
        }
        // 0 to 11 kHz, where these sounds live: the lower half of the bins.
        std::vector<double> mag(n / 4, 0.0);
        // Evaluates only 64 bins directly. Bin k lies at k × 44,100 / 256 Hz, so bin 63 is about
        // 10.9 kHz for a 44.1 kHz sound.
        for (size_t k = 0; k < n / 4; ++k) {
            double re = 0, im = 0;
            for (size_t i = 0; i < n; ++i) {
                re += frame[i] * table[(k * 256 + i) * 2];
                im -= frame[i] * table[(k * 256 + i) * 2 + 1];
            }
            mag[k] = std::sqrt(re * re + im * im) / 32.0;
        }
        for (int y = 0; y < specH; ++y) {
            // The top row (y = 0) shows bin 62 and the bottom row shows bin 0, so pitch rises up
            // the image.
            const size_t k = size_t((specH - 1 - y) * int(n / 4) / specH);
            int r, g, bl;
            // Maps -60 dB to the dark end of the scale and 0 dB to its bright end.
            Heat((ToDb(mag[k]) + 60.0) / 60.0, r, g, bl);
            img.Set(x0 + x, specTop + y, r, g, bl);
        }
    }
}

}  // namespace

std::vector<uint8_t> EncodePngRgb(const std::vector<uint8_t>& rgb, int w, int h)
{
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
    for (int y = 0; y < h; ++y) {
        // Each scanline begins with PNG filter byte 0 (no filter). For example, a 1232-pixel row
        // takes 3697 bytes.
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + long(y) * w * 3, rgb.begin() + long(y + 1) * w * 3);
    }
    uLongf zlen = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(zlen);
    compress2(z.data(), &zlen, raw.data(), uLong(raw.size()), 6);
    z.resize(zlen);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Writes one PNG chunk: a big-endian length, the type, the data, then a CRC computed over the
    // type and data only.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        const uint32_t len = uint32_t(data.size());
        for (int i = 3; i >= 0; --i) out.push_back(uint8_t(len >> (8 * i)));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        const uint32_t crc = uint32_t(crc32(0, out.data() + start, uInt(out.size() - start)));
        for (int i = 3; i >= 0; --i) out.push_back(uint8_t(crc >> (8 * i)));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {uint32_t(w), uint32_t(h)})
        for (int i = 3; i >= 0; --i) ihdr.push_back(uint8_t(v >> (8 * i)));
    // Bit depth 8, colour type 2 (RGB), then the default compression, filter and interlace
    // methods.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

bool WriteSoundContactSheets(const std::vector<ContactEffect>& effects, const std::vector<ContactTune>& tunes,
                             const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Errors here are ignored. If the folder is missing, the failure shows up when the temporary
    // file cannot be opened.
    fs::create_directories(folder, ec);
    auto save = [&](const Image& img, const std::string& name) {
        // Writes to a temporary name and renames it afterwards, so a failed write never leaves a
        // partial PNG under the final name.
        const fs::path path = fs::path(folder) / name, tmp = fs::path(folder) / (name + ".tmp");
        const std::vector<uint8_t> png = EncodePngRgb(img.rgb, img.w, img.h);
        {
            std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
            if (!f) return false;
            f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            if (!f) return false;
        }
        fs::rename(tmp, path, ec);
        return !ec;
    };

    // Effects by family: a heading, then cells of waveform over spectrogram.
    const int cols = 7, cellW = 176, cellH = 106;
    std::vector<std::string> families;
    // Families appear in the order they are first seen in `effects`.
    for (const ContactEffect& e : effects)
        if (std::find(families.begin(), families.end(), e.family) == families.end()) families.push_back(e.family);
    int rows = 0;
    for (const std::string& f : families) {
        const int n =
            int(std::count_if(effects.begin(), effects.end(), [&](const ContactEffect& e) { return e.family == f; }));
        // Rounds up for each family; for example, 9 effects in 7 columns take 2 rows.
        rows += (n + cols - 1) / cols;
    }
    // Adds 16 pixels for each family's heading on top of the cell rows.
    Image sheet(cols * cellW, rows * cellH + int(families.size()) * 16);
    int y = 0;
    for (const std::string& f : families) {
        sheet.Text(4, y + 3, f, 2);
        y += 16;
        int k = 0;
        for (const ContactEffect& e : effects) {
            if (e.family != f) continue;
            DrawEffect(sheet, (k % cols) * cellW + 2, y + (k / cols) * cellH, cellW - 6, e);
            ++k;
        }
        y += (k + cols - 1) / cols * cellH;
    }
    if (!save(sheet, "sound_effects.png")) return false;

    // Tunes: the RMS of each half second, -40..-6 dBFS, over a common time axis,
    // with a line at -20.
    double longest = 1;
    for (const ContactTune& t : tunes) longest = std::max(longest, t.pcm->Seconds());
    const int w = 1200, rowH = 70, left = 100;
    Image music(w, int(tunes.size()) * rowH + 4);
    for (size_t i = 0; i < tunes.size(); ++i) {
        const int top = int(i) * rowH + 4;
        const std::vector<double> m = MonoOf(*tunes[i].pcm);
        music.Text(4, top + 4, tunes[i].stem);
        music.Text(4, top + 20, std::to_string(int(tunes[i].pcm->Seconds())) + "s");
        const size_t win = 11025;
        // A trailing part shorter than 11,025 samples is not drawn.
        for (size_t at = 0; at + win <= m.size(); at += win) {
            double s = 0;
            for (size_t j = at; j < at + win; ++j) s += m[j] * m[j];
            const double db = ToDb(std::sqrt(s / double(win)));
            // Positions use 44,100 samples a second and share the longest tune's scale, so equal
            // times line up across rows.
            const int x = left + int(double(at) / 44100.0 / longest * (w - left - 4));
            const int x1 = left + int(double(at + win) / 44100.0 / longest * (w - left - 4));
            // -40 dB gives no bar and -6 dB fills 60 pixels; for example, -23 dB gives 30 pixels.
            const int hgt = int(std::clamp((db + 40.0) / 34.0, 0.0, 1.0) * (rowH - 10));
            for (int xx = x; xx < x1; ++xx)
                for (int yy = 0; yy < hgt; ++yy) music.Set(xx, top + rowH - 6 - yy, 90, 200 - yy, 120 + yy * 2);
        }
        for (int xx = left; xx < w; xx += 2)
            music.Set(xx, top + rowH - 6 - int((rowH - 10) * 20.0 / 34.0), 200, 80, 80);
    }
    return save(music, "sound_tunes.png");
}

}  // namespace soundbuilder
