// The software renderer's own draws must give exactly SDL's pixels: each
// case is drawn once with SDL_RenderTextureRotated and once through the
// game's routine onto the same striped backdrop, and the two whole targets
// are compared byte for byte.
#include "platform/softdraw.h"

#include "draw_fixture.h"
#include "platform/texture.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fixture::DrawTest;
using fixture::PackBuilder;
using fixture::Rgba;
using fixture::Tga;

// Which way a case is drawn: the software path, nothing at all (wholly off
// the target), or SDL's own call.
enum class Path { OWN, NOTHING, SDL };

// One draw for both paths: the SDL_RenderTextureRotated arguments, plus the texture state that
// Prepare applies before either draw. The path field is checked only in EachCaseGivesSdlsPixels,
// through whether a pixel copy was kept.
struct TurnCase {
    const char* name;
    SDL_FRect source;
    SDL_FRect destination;
    double angle;
    SDL_FPoint centre;
    // An int, so it can hold an OR of the flip flags, or the values 0 to 3 made up in
    // MadeUpTurnsGiveSdlsPixels; it is cast to SDL_FlipMode at each draw.
    int flip;
    SDL_BlendMode blend;
    SDL_ScaleMode scale;
    // Colour and alpha modulation from 0 to 1, set on the texture by Prepare.
    float red, green, blue, alpha;
    Path path;
};

constexpr int kNoiseW = 37;
constexpr int kNoiseH = 23;
constexpr int kBeamW = 16;
constexpr int kBeamH = 40;
// The source rectangle covering the whole noise picture.
constexpr SDL_FRect kWhole{0, 0, kNoiseW, kNoiseH};
constexpr int kFlipH = SDL_FLIP_HORIZONTAL;
constexpr int kFlipV = SDL_FLIP_VERTICAL;
// Both mirrorings at once, the flags ORed together.
constexpr int kFlipHV = SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;

// clang-format off
const TurnCase kCases[] = {
    {"turned, scaled up, smooth, additive", kWhole, {300, 200, 111, 69}, 33.3, {55.5f, 34.5f}, 0,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_LINEAR, 1.0f, 0.8f, 0.5f, 0.7f, Path::OWN},
    {"turned, nearest, blended, off the top", kWhole, {390, -20, 200, 150}, -71.0, {100, 75}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_NEAREST, 1, 1, 1, 1, Path::OWN},
    {"off the left and bottom", kWhole, {-90, 520, 300, 200}, 200.5, {150, 100}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 0.3f, 1, 0.6f, 0.9f, Path::OWN},
    {"whole picture at its own size", kWhole, {100, 100, kNoiseW, kNoiseH}, 12.0, {18.5f, 11.5f}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 1, 1, 1, Path::OWN},
    {"own size, mirrored, nearest", kWhole, {700, 10, kNoiseW, kNoiseH}, 77.0, {18.5f, 11.5f}, kFlipH,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_NEAREST, 1, 1, 1, 1, Path::OWN},
    {"mirrored only", kWhole, {50, 50, 74, 46}, 0.0, {37, 23}, kFlipH,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 1, 1, 1, Path::OWN},
    {"mirrored both ways, off the right", kWhole, {760, 300, 90, 61}, 0.0, {45, 30}, kFlipHV,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_NEAREST, 1, 0.5f, 1, 1, Path::OWN},
    {"mirrored, turned smooth", kWhole, {200, 380, 150, 90}, 140.0, {75, 45}, kFlipHV,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 1, 1, 0.5f, Path::OWN},
    {"a quarter turn", kWhole, {500, 100, 74, 46}, 90.0, {37, 23}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 1, 1, 1, Path::OWN},
    {"a quarter back, mirrored", kWhole, {-20, 300, 74, 46}, -90.0, {10, 5}, kFlipV,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_NEAREST, 1, 1, 1, 1, Path::OWN},
    {"half a turn", kWhole, {600, 500, 111, 69}, 180.0, {55, 34}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 1, 1, 1, Path::OWN},
    {"three quarters, mirrored, past a whole turn", kWhole, {400, 560, 111, 69}, 630.0, {55, 34}, kFlipH,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 1, 1, 1, Path::OWN},
    {"cropped source, centre outside", {5, 3, 20, 15}, {500, 300, 250, 170}, 123.4, {10, 120}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 1, 1, 1, Path::OWN},
    {"fractional source and destination", {1.5f, 2.7f, 30.2f, 17.9f}, {10.7f, 30.2f, 80.6f, 40.3f}, 7.7,
        {40.3f, 20.15f}, 0,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_LINEAR, 1, 1, 1, 1, Path::OWN},
    {"source past the picture's edge", {20, 10, 40, 40}, {150, 250, 60, 60}, 300.0, {30, 30}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_NEAREST, 1, 1, 1, 1, Path::OWN},
    {"far larger than the screen", kWhole, {-500, -400, 1800, 1400}, 30.0, {900, 700}, 0,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_LINEAR, 1, 1, 1, 0.4f, Path::OWN},
    {"wholly off the screen", kWhole, {900, 700, 50, 50}, 45.0, {25, 25}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 1, 1, 1, Path::NOTHING},
    {"a whole turn, unmirrored", kWhole, {20, 400, 74, 46}, 720.0, {37, 23}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 1, 1, 1, Path::SDL},
    {"no blending", kWhole, {250, 250, 74, 46}, 45.0, {37, 23}, 0,
        SDL_BLENDMODE_NONE, SDL_SCALEMODE_LINEAR, 1, 1, 1, 1, Path::SDL},
    {"faded out, blended", kWhole, {300, 300, 74, 46}, 20.0, {37, 23}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 0.5f, 0.2f, 0.001f, Path::NOTHING},
    {"faded out, added", kWhole, {300, 300, 74, 46}, 20.0, {37, 23}, 0,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_LINEAR, 1, 1, 1, 0.0f, Path::NOTHING},
};
// clang-format on

class SoftDraw : public DrawTest {
protected:
    PackBuilder Pictures() override
    {
        PackBuilder pack = DrawTest::Pictures();
        std::vector<Rgba> noise;
        uint32_t seed = 12345;
        // A fixed multiply-and-add step from a fixed seed, so the picture is the same on every
        // run.
        for (int i = 0; i < kNoiseW * kNoiseH; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Every 7th pixel is fully transparent, otherwise every 5th is opaque, otherwise alpha
            // comes from the top byte of the seed. Pixel 35 is transparent, because the 7 test
            // comes first.
            const uint8_t a = (i % 7 == 0) ? 0 : (i % 5 == 0 ? 255 : static_cast<uint8_t>(seed >> 24));
            noise.push_back(Rgba{static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed >> 16),
                                 static_cast<uint8_t>(seed >> 3), a});
        }
        pack.Add("noise.tga", Tga(kNoiseW, kNoiseH, noise));
        // A beam: a sideways ramp, its rows alike but for a fade at each end.
        std::vector<Rgba> beam;
        for (int y = 0; y < kBeamH; ++y) {
            for (int x = 0; x < kBeamW; ++x) {
                // The ramp is highest in the middle columns and lowest at the sides. With kBeamW
                // 16, x = 0 gives |0 - 15| = 15, so 255 - 15 * 255 / 16 = 16, while x = 7 and x =
                // 8 give 1, so 240.
                const int ramp = 255 - std::abs(2 * x - kBeamW + 1) * 255 / kBeamW;
                // Rows 0, 1 and 2 fade by 0, 80 and 160, the last two rows by 60, and every other
                // row keeps 255. The final alpha is ramp * fade / 255, so row 0 is wholly
                // transparent.
                const int fade = y < 3 ? y * 80 : (y >= kBeamH - 2 ? 60 : 255);
                beam.push_back(Rgba{static_cast<uint8_t>(200 + x % 50), 255, static_cast<uint8_t>(255 - x),
                                    static_cast<uint8_t>(ramp * fade / 255)});
            }
        }
        pack.Add("beam.tga", Tga(kBeamW, kBeamH, beam));
        return pack;
    }

    void SetUp() override
    {
        DrawTest::SetUp();
        // The names are the ones Pictures added to the pack, so loading follows the base fixture's
        // SetUp.
        noise_ = SysLoadTexture("noise.tga");
        beam_ = SysLoadTexture("beam.tga");
        ASSERT_NE(noise_, nullptr);
        ASSERT_NE(beam_, nullptr);
    }

    void TearDown() override
    {
        // The pictures are released before the base fixture's TearDown.
        SysReleaseTexture(noise_);
        SysReleaseTexture(beam_);
        DrawTest::TearDown();
    }

    static void Backdrop()
    {
        // Blending is off, so each stripe replaces whatever the previous draw left. Every
        // comparison therefore starts from the same backdrop: 40 stripes, each 20 wide, covering
        // the 800-pixel width, with colour values wrapping in Uint8.
        SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
        for (int i = 0; i < 40; ++i) {
            SDL_SetRenderDrawColor(g_renderer, static_cast<Uint8>(i * 37), static_cast<Uint8>(255 - i * 11),
                                   static_cast<Uint8>(i * 91), 255);
            const SDL_FRect stripe{static_cast<float>(i * 20), 0, 20, 600};
            SDL_RenderFillRect(g_renderer, &stripe);
        }
    }

    // Both paths get the same blend mode, scale mode and modulation. The state is set on whatever
    // texture noise_ holds, so swapping noise_ with beam_ draws the beam instead.
    void Prepare(const TurnCase& c)
    {
        SDL_Texture* t = noise_->texture;
        SDL_SetTextureBlendMode(t, c.blend);
        SDL_SetTextureScaleMode(t, c.scale);
        SDL_SetTextureColorModFloat(t, c.red, c.green, c.blue);
        SDL_SetTextureAlphaModFloat(t, c.alpha);
    }

    void DrawWithSdl(const TurnCase& c)
    {
        Prepare(c);
        SDL_RenderTextureRotated(g_renderer, noise_->texture, &c.source, &c.destination, c.angle, &c.centre,
                                 static_cast<SDL_FlipMode>(c.flip));
    }

    void DrawOurs(const TurnCase& c)
    {
        Prepare(c);
        // The software routine takes the SysTexture record rather than the SDL texture, which is
        // where it keeps its pixel copy.
        SysRenderTextureRotated(noise_, c.source, c.destination, c.angle, c.centre, static_cast<SDL_FlipMode>(c.flip));
    }

    static std::vector<uint8_t> Screen()
    {
        // A null rectangle reads the whole current target. Only w * 4 bytes of each row are kept,
        // so the pitch padding is dropped. A failed read gives an empty vector, which then fails
        // the size checks in ExpectSame.
        SDL_Surface* s = SDL_RenderReadPixels(g_renderer, nullptr);
        std::vector<uint8_t> bytes;
        if (s) {
            for (int y = 0; y < s->h; ++y) {
                const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
                bytes.insert(bytes.end(), row, row + s->w * 4);
            }
            SDL_DestroySurface(s);
        }
        return bytes;
    }

    static void ExpectSame(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                           const std::string& what)
    {
        ASSERT_EQ(expected.size(), actual.size()) << what;
        // The whole 800 x 600 target at 4 bytes a pixel.
        ASSERT_EQ(expected.size(), 800u * 600u * 4u) << what;
        int differing = 0, first = -1;
        for (size_t i = 0; i < expected.size(); i += 4) {
            if (std::memcmp(&expected[i], &actual[i], 4) != 0) {
                // The index of the first differing pixel is reported as x = first % 800 and y =
                // first / 800; for example, pixel 1601 is x 1, y 2.
                first = first < 0 ? static_cast<int>(i / 4) : first;
                ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << what << ": first at x " << first % 800 << " y " << first / 800;
    }

    SysTexture* noise_ = nullptr;
    SysTexture* beam_ = nullptr;
};

TEST_F(SoftDraw, EachCaseGivesSdlsPixels)
{
    // Checks the noise picture was loaded as ARGB8888 before any case is compared.
    ASSERT_EQ(noise_->texture->format, SDL_PIXELFORMAT_ARGB8888);
    for (const TurnCase& c : kCases) {
        Backdrop();
        DrawWithSdl(c);
        const std::vector<uint8_t> expected = Screen();
        // The copy kept from the case before is dropped, so the pixelCopy check below reflects
        // this case alone.
        SysFreeTexturePixelCopy(noise_);
        Backdrop();
        DrawOurs(c);
        const std::vector<uint8_t> actual = Screen();
        ExpectSame(expected, actual, c.name);
        // The software path keeps a copy of the pixels only when it drew.
        EXPECT_EQ(noise_->pixelCopy != nullptr, c.path == Path::OWN) << c.name;
    }
}

TEST_F(SoftDraw, ManyDrawsInOneFrameEachKeepTheirOwnPixels)
{
    // The staging texture is reused by every draw before the renderer has
    // carried any of them out.
    // carried any of them out; the second round finds its scaled pictures
    // kept from the first.
    Backdrop();
    // SDL draws every case twice over a single backdrop; the software path must reach the same
    // combined screen.
    for (int round = 0; round < 2; ++round) {
        for (const TurnCase& c : kCases) {
            DrawWithSdl(c);
        }
    }
    const std::vector<uint8_t> expected = Screen();
    Backdrop();
    for (int round = 0; round < 2; ++round) {
        for (const TurnCase& c : kCases) {
            DrawOurs(c);
        }
    }
    ExpectSame(expected, Screen(), "all cases in one frame, twice");
}

TEST_F(SoftDraw, MadeUpTurnsGiveSdlsPixels)
{
    // Sizes, places, angles, mirrorings, modes and tints drawn from a fixed
    // sequence, each checked on its own.
    uint32_t seed = 777;
    // Gives the next value from 0 to range - 1, taken from the seed above its lowest 8 bits.
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < 48; ++i) {
        const float w = static_cast<float>(2 + next(400));
        const float h = static_cast<float>(2 + next(300));
        // One in three draws uses a cropped source. Its right edge can reach 9 + 32 = 41, past the
        // 37-pixel picture.
        const SDL_FRect source = next(3) == 0
                                     ? SDL_FRect{static_cast<float>(next(10)), static_cast<float>(next(8)),
                                                 static_cast<float>(3 + next(30)), static_cast<float>(3 + next(20))}
                                     : kWhole;
        const TurnCase c{"made up",
                         source,
                         {static_cast<float>(next(1000) - 200), static_cast<float>(next(800) - 150), w, h},
                         (next(4) == 0 ? 90.0 * next(9) : next(72000) / 100.0) - 360.0,
                         {w * next(100) / 100.0f, h * next(100) / 100.0f},
                         next(4),
                         next(2) ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND,
                         next(3) ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST,
                         next(256) / 255.0f,
                         next(256) / 255.0f,
                         next(256) / 255.0f,
                         next(256) / 255.0f,
                         Path::OWN};
        Backdrop();
        DrawWithSdl(c);
        const std::vector<uint8_t> expected = Screen();
        Backdrop();
        DrawOurs(c);
        ExpectSame(expected, Screen(),
                   "made-up case " + std::to_string(i) + " angle " + std::to_string(c.angle) + " flip " +
                       std::to_string(c.flip) + " size " + std::to_string(w) + "x" + std::to_string(h));
    }
}

// Plain copies: at their own size, scaled and partly off the target, scaled
// inside it; additive and not.
// clang-format off
const TurnCase kPlainCases[] = {
    {"own size, inside", kWhole, {100, 120, kNoiseW, kNoiseH}, 0.0, {0, 0}, 0,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_LINEAR, 0.9f, 0.4f, 1.0f, 0.8f, Path::OWN},
    {"own size, off the left", {3, 2, 30, 20}, {-12, 300, 30, 20}, 0.0, {0, 0}, 0,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_NEAREST, 1, 1, 1, 1, Path::OWN},
    {"a tall column off the top and bottom", {0, 0, kNoiseW, kNoiseH}, {380, -210, 43, 900}, 0.0, {0, 0}, 0,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_LINEAR, 1.0f, 0.78f, 0.47f, 0.6f, Path::OWN},
    {"scaled, off the right, fractional", {0.5f, 1.5f, 20.7f, 11.2f}, {770.6f, 40.2f, 90.9f, 33.3f}, 360.0, {0, 0},
        0, SDL_BLENDMODE_ADD, SDL_SCALEMODE_NEAREST, 0.5f, 1, 1, 1, Path::OWN},
    {"scaled inside, smooth", kWhole, {200, 200, 90, 50}, 0.0, {0, 0}, 0,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_LINEAR, 1, 1, 1, 0.5f, Path::OWN},
    {"scaled down inside, smooth", kWhole, {620, 480, 11, 7}, 0.0, {0, 0}, 0,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_LINEAR, 0.5f, 0.75f, 1, 0.4f, Path::OWN},
    {"scaled inside, nearest", kWhole, {260, 420, 90, 50}, 0.0, {0, 0}, 0,
        SDL_BLENDMODE_ADD, SDL_SCALEMODE_NEAREST, 1, 1, 1, 0.5f, Path::SDL},
    {"blended, not added", kWhole, {390, 250, 74, 46}, 0.0, {0, 0}, 0,
        SDL_BLENDMODE_BLEND, SDL_SCALEMODE_LINEAR, 1, 1, 1, 0.7f, Path::SDL},
};
// clang-format on

TEST_F(SoftDraw, AdditiveRunsGiveSdlsPixels)
{
    // Every case drawn in one run, then each run of several columns: all of
    // them against SDL drawing each in turn.
    std::vector<TurnCase> draws(std::begin(kPlainCases), std::end(kPlainCases));
    // The draw list is the plain cases, then every turned case, then the 60 columns built below.
    for (const TurnCase& c : kCases) {
        draws.push_back(c);
    }
    for (int i = 0; i < 60; ++i) {
        // Each column copies the tall-column case: x from 340 to 399, width from 4 to 83, y from
        // -250 downward one pixel per column, and alpha (i % 17) / 16. Column 16 has alpha 1,
        // column 17 has alpha 0.
        TurnCase column = kPlainCases[2];
        column.destination.x = static_cast<float>(340 + (i * 7) % 60);
        column.destination.w = static_cast<float>(4 + (i * 13) % 80);
        column.destination.y = static_cast<float>(-250 + i);
        column.alpha = static_cast<float>(i % 17) / 16.0f;
        draws.push_back(column);
    }
    Backdrop();
    for (const TurnCase& c : draws) {
        DrawWithSdl(c);
    }
    const std::vector<uint8_t> expected = Screen();
    // The run is drawn twice, each time on a fresh backdrop, and both times it must match the one
    // expected screen.
    for (int round = 0; round < 2; ++round) {
        Backdrop();
        SysBeginAdditiveRun();
        for (const TurnCase& c : draws) {
            DrawOurs(c);
        }
        SysEndAdditiveRun();
        ExpectSame(expected, Screen(), "one run, round " + std::to_string(round));
    }
    // Other drawing in the middle of a run comes after what the run summed.
    Backdrop();
    for (const TurnCase& c : draws) {
        DrawWithSdl(c);
    }
    // SDL's order here is every draw, then the fill, then one more copy. The software side makes
    // the same fill and copy inside its run, and these must land after everything the run had
    // summed.
    SysFillRect(350, 100, 450, 500, 0.2f, 0.9f, 0.1f, 0.5f);
    DrawWithSdl(kPlainCases[0]);
    const std::vector<uint8_t> withFill = Screen();
    Backdrop();
    SysBeginAdditiveRun();
    for (const TurnCase& c : draws) {
        DrawOurs(c);
    }
    SysFillRect(350, 100, 450, 500, 0.2f, 0.9f, 0.1f, 0.5f);
    DrawOurs(kPlainCases[0]);
    SysEndAdditiveRun();
    ExpectSame(withFill, Screen(), "a run broken by a filled rectangle");
}

TEST_F(SoftDraw, RunsOfBeamsGiveSdlsPixels)
{
    // Tall beams whose middle rows are alike, as the banners' flares are,
    // stretched smoothly past the top and bottom of the screen.
    std::swap(noise_, beam_);
    std::vector<TurnCase> beams;
    for (int i = 0; i < 40; ++i) {
        TurnCase c = kPlainCases[2];
        c.source = SDL_FRect{0, 0, kBeamW, kBeamH};
        // Beam i starts at x 380 - i and y -300 + 5i, and is 2 + 3i wide and 700 + 13i tall. Beam
        // 0 is 2 x 700 and reaches y 400; beam 39 is 119 x 1207, from -105 to 1102.
        c.destination = SDL_FRect{static_cast<float>(380 - i), static_cast<float>(-300 + 5 * i),
                                  static_cast<float>(2 + 3 * i), static_cast<float>(700 + 13 * i)};
        // Alpha runs from 1/9 to 1 and repeats every nine beams.
        c.alpha = static_cast<float>(1 + i % 9) / 9.0f;
        beams.push_back(c);
    }
    Backdrop();
    for (const TurnCase& c : beams) {
        DrawWithSdl(c);
    }
    const std::vector<uint8_t> expected = Screen();
    Backdrop();
    SysBeginAdditiveRun();
    for (const TurnCase& c : beams) {
        DrawOurs(c);
    }
    SysEndAdditiveRun();
    ExpectSame(expected, Screen(), "a run of beams");
    std::swap(noise_, beam_);
}

TEST_F(SoftDraw, KeptTurnsFollowEveryChange)
{
    // A turn drawn again is kept whole and read wherever it lands next: a
    // spark moving across the screen and over its edges, then each thing a
    // kept turn depends on changed in turn, every change drawn three times
    // (kept from the second), alone and in a run. A kept turn read at the
    // wrong place or for a changed draw differs from SDL's pixels.
    // clang-format off
    const TurnCase spark{"spark", kWhole, {-40, -20, 120, 80}, 33.0, {60, 40}, 0,
                         SDL_BLENDMODE_ADD, SDL_SCALEMODE_LINEAR, 1.0f, 0.5f, 0.2f, 0.8f, Path::OWN};
    // clang-format on
    std::vector<TurnCase> steps;
    // Six places, each 165 right and 115 down from the last: x from -40 to 785 and y from -20 to
    // 555, so the last spark crosses the right edge.
    for (int i = 0; i < 6; ++i) {
        TurnCase moved = spark;
        moved.destination.x += 165.0f * static_cast<float>(i);
        moved.destination.y += 115.0f * static_cast<float>(i);
        steps.push_back(moved);
    }
    // Copies the last step, applies one change, and adds it three times at x 200, 207 and 214. The
    // second and third are the same turn again at a new place.
    auto changed = [&](auto change) {
        TurnCase c = steps.back();
        change(c);
        for (int i = 0; i < 3; ++i) {
            c.destination.x = 200.0f + 7.0f * static_cast<float>(i);
            steps.push_back(c);
        }
    };
    changed([](TurnCase& c) { c.angle = 33.5; });
    changed([](TurnCase& c) { c.destination.w = 121.0f; });
    changed([](TurnCase& c) { c.destination.h = 90.0f; });
    changed([](TurnCase& c) { c.centre = SDL_FPoint{10.0f, 40.0f}; });
    changed([](TurnCase& c) { c.flip = kFlipH; });
    changed([](TurnCase& c) { c.source = SDL_FRect{3, 2, 25, 15}; });
    changed([](TurnCase& c) { c.scale = SDL_SCALEMODE_NEAREST; });
    changed([](TurnCase& c) {
        c.red = 0.3f;
        c.alpha = 0.4f;
    });
    changed([](TurnCase& c) { c.blend = SDL_BLENDMODE_BLEND; });
    changed([](TurnCase& c) {
        c.green = 1.0f;
        c.blue = 1.0f;
        c.red = 1.0f;
        c.alpha = 0.6f;
    });
    for (size_t i = 0; i < steps.size(); ++i) {
        const TurnCase& c = steps[i];
        Backdrop();
        DrawWithSdl(c);
        const std::vector<uint8_t> expected = Screen();
        Backdrop();
        // Steps alternate between drawn alone and drawn inside an additive run.
        const bool inRun = i % 2 == 1;
        if (inRun) {
            SysBeginAdditiveRun();
        }
        DrawOurs(c);
        if (inRun) {
            SysEndAdditiveRun();
        }
        ExpectSame(expected, Screen(), "step " + std::to_string(i) + (inRun ? " in a run" : " alone"));
    }
    // A picture whose pixels are dropped and replaced under the same record
    // keeps nothing of the old ones.
    const TurnCase& last = steps.back();
    DrawOurs(last);
    DrawOurs(last);
    // The copy is dropped, and then the SDL textures under the two records are swapped. The noise
    // record then holds the beam's pixels, and the draw must use those pixels, not anything kept
    // from the spark steps.
    SysFreeTexturePixelCopy(noise_);
    std::swap(noise_->texture, beam_->texture);
    Backdrop();
    DrawWithSdl(last);
    const std::vector<uint8_t> expected = Screen();
    Backdrop();
    DrawOurs(last);
    ExpectSame(expected, Screen(), "another picture under the same record");
    // The textures are swapped back, so each record releases its own texture in TearDown.
    std::swap(noise_->texture, beam_->texture);
}

TEST_F(SoftDraw, ReleasedPicturesAndClosedWindowsLeaveNothingBehind)
{
    Backdrop();
    DrawOurs(kCases[0]);
    ASSERT_NE(noise_->pixelCopy, nullptr);
    // Freeing the pixels also removes the kept copy.
    SysFreeTexturePixels(noise_);
    EXPECT_EQ(noise_->pixelCopy, nullptr);
    // Without its texture the picture draws nothing, as before.
    const std::vector<uint8_t> before = Screen();
    // The screen is read before this draw; the freed picture must leave it unchanged.
    SysRenderTextureRotated(noise_, kCases[0].source, kCases[0].destination, 10.0, kCases[0].centre, SDL_FLIP_NONE);
    ExpectSame(before, Screen(), "a freed picture");
}

TEST_F(SoftDraw, DroppedCopiesAreMadeAgainWithTheSamePixels)
{
    const TurnCase& c = kCases[0];
    Backdrop();
    DrawWithSdl(c);
    const std::vector<uint8_t> expected = Screen();

    // A copy read lately stays; one left unread for long goes at a flip.
    Backdrop();
    DrawOurs(c);
    ASSERT_NE(noise_->pixelCopy, nullptr);
    // Ten frames without a read is not long enough for the copy to be dropped; 100000 more frames
    // is.
    g_frameCounter += 10;
    SysDropIdleSoftDrawMemory();
    EXPECT_NE(noise_->pixelCopy, nullptr);
    g_frameCounter += 100000;
    SysDropIdleSoftDrawMemory();
    EXPECT_EQ(noise_->pixelCopy, nullptr);
    Backdrop();
    DrawOurs(c);
    ExpectSame(expected, Screen(), "drawn again after its copy was dropped");

    // More pictures turned than there are records: the least recently read
    // copy makes way, and every draw still gives SDL's pixels.
    std::vector<SysTexture*> many;
    // Eighty separate records of the same picture, each drawn once. That is more copies than are
    // kept, so some have to be dropped.
    for (int i = 0; i < 80; ++i) {
        many.push_back(SysLoadTexture("noise.tga"));
        ASSERT_NE(many.back(), nullptr);
    }
    for (SysTexture* t : many) {
        std::swap(noise_, t);
        Backdrop();
        DrawOurs(c);
        ExpectSame(expected, Screen(), "one of many pictures");
        std::swap(noise_, t);
        // The frame counter moves on after each draw, so every copy was last read in a different
        // frame.
        g_frameCounter += 1;
    }
    int copies = 0;
    for (SysTexture* t : many) {
        copies += t->pixelCopy != nullptr;
    }
    EXPECT_LT(copies, 80);
    EXPECT_GT(copies, 0);
    // The copy read longest ago is gone and the newest is still kept.
    EXPECT_EQ(many[0]->pixelCopy, nullptr);
    EXPECT_NE(many.back()->pixelCopy, nullptr);
    // The first picture draws SDL's pixels again, with its copy made afresh.
    std::swap(noise_, many[0]);
    Backdrop();
    DrawOurs(c);
    ExpectSame(expected, Screen(), "the first picture again");
    std::swap(noise_, many[0]);
    // Each of the eighty records is released; noise_ and beam_ are left for TearDown.
    for (SysTexture* t : many) {
        SysReleaseTexture(t);
    }
}

}  // namespace
