// The background picture and the side borders: the background's tint and
// area per state and flight, the scroll of both per frame with its wrap and
// its stop in a pause, and the border tiles read back as pixels from a border
// picture whose rows are numbered by colour.
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/backdrop.h"
#include "engine/drawqueues.h"

#include "draw_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace {

using fixture::Rgba;

// The border picture holds the left strip and then the right strip side by side, so each tile is
// two strip widths wide and a pixel at x >= kBorderWidth belongs to the right strip.
constexpr int kTileW = 2 * kBorderWidth;

// Row `row` of a border strip: red is the row's low byte, green tells the
// two hundreds apart, blue the strip (0 left, 255 right).
Rgba BorderRowColour(int row, bool right)
{
    // Rows 44 and 300 both get red 44 but differ in green, 50 against 150, so every tile row below
    // 512 has its own colour and a read-back pixel names the row it came from.
    return Rgba{static_cast<uint8_t>(row & 0xff), static_cast<uint8_t>(50 + 100 * (row >> 8)),
                static_cast<uint8_t>(right ? 255 : 0), 255};
}

// Adds the numbered border picture to the fixture's pack, loads it and the background pictures
// into the game's texture globals before each test, and releases them afterwards.
class Backdrop : public fixture::DrawTest {
protected:
    fixture::PackBuilder Pictures() override
    {
        // The base pack is kept and extended rather than replaced; SetUp still loads white.tga
        // from it.
        fixture::PackBuilder pack = DrawTest::Pictures();
        std::vector<Rgba> border;
        // Filled row by row; within each row the first kBorderWidth pixels take the left strip's
        // colour and the rest the right strip's.
        for (int y = 0; y < kBorderTileHeight; ++y) {
            for (int x = 0; x < kTileW; ++x) {
                border.push_back(BorderRowColour(y, x >= kBorderWidth));
            }
        }
        pack.Add("border.tga", fixture::Tga(kTileW, kBorderTileHeight, border));
        return pack;
    }

    void SetUp() override
    {
        // The base setup comes first so the pack exists before any texture is loaded from it.
        DrawTest::SetUp();
        // Each background slot gets its own load of the white picture, so a draw's colour is the
        // tint alone.
        for (SysTexture*& picture : g_texStarBackgrounds) {
            picture = SysLoadTexture("white.tga");
            ASSERT_NE(picture, nullptr);
        }
        // All four difficulty slots get the same border picture, so the pixel tests read identical
        // rows whatever the difficulty.
        for (SysTexture** border : {&g_texBorderEasy, &g_texBorder, &g_texBorderHard, &g_texBorderAce}) {
            *border = SysLoadTexture("border.tga");
            ASSERT_NE(*border, nullptr);
        }
        g_clipRect = ClipRect{0, 600, 0, 800};
        // A baseline of background on at full brightness, scrolling border mode 0 and a one-player
        // game in play, which each test then changes.
        g_settings.backgroundOn = 1;
        g_settings.backgroundBrightness = 100;
        g_settings.scrollingBorder = 0;
        g_settings.difficulty = DIFFICULTY_NORMAL;
        g_session.gameMode = MODE_ONE_PLAYER;
        g_gameState = GS_PLAYING;
        g_session.currentPlayer = 0;
        g_sceneryForGame.backgroundZone = 1;
        // Both scrolls start at zero so every case's expected positions are counted from a known
        // start.
        g_backdropForProgram.backgroundScrollY = 0.0f;
        g_backdropForProgram.borderScrollY = 0.0f;
        ResetDrawQueues();
    }
    void TearDown() override
    {
        // The queues are emptied before the textures are released, so no queued draw is left
        // holding a released texture.
        ResetDrawQueues();
        for (SysTexture*& picture : g_texStarBackgrounds) {
            SysReleaseTexture(picture);
            picture = nullptr;
        }
        for (SysTexture** border : {&g_texBorderEasy, &g_texBorder, &g_texBorderHard, &g_texBorderAce}) {
            SysReleaseTexture(*border);
            *border = nullptr;
        }
        DrawTest::TearDown();
    }

    // Sets the fall speed through the player's pointer in g_starSpeeds; the tint and both scrolls
    // are derived from it.
    static void SetFall(int player, float speed) { *g_starSpeeds[static_cast<size_t>(player)].fallSpeed = speed; }

    // The background's two draws of this pass.
    static std::vector<DrawCommand> BackgroundDraws()
    {
        // Keeps only sprite commands, which are the background's two draws in one pass.
        std::vector<DrawCommand> draws;
        for (int i = 0; i < Recorded(); ++i) {
            if (Command(i).kind == DC_SPRITE) {
                draws.push_back(Command(i));
            }
        }
        return draws;
    }
};

TEST_F(Backdrop, TheTintReddensWithTheFlightAndTheAreaFollowsTheScreen)
{
    struct Case {
        int state;
        float speed;
        int brightness;
        int red, green, blue;
        float x1, x2;
    };
    // At speed 5 the tint equals the brightness; at speed 60 red rises by 10 and green and blue
    // drop by 10 (40 gives 50, 30, 30); at 900 red is capped at 255 and the others floored at 0.
    // The warp malfunction state always gives 60, 0, 50. Paused tints as in play, and menu, game
    // over and high-score entry span the full width 0 to 800 instead of 64 to 736.
    const Case cases[] = {
        {GS_PLAYING, 5, 40, 40, 40, 40, 64, 736},           {GS_PLAYING, 5, 115, 115, 115, 115, 64, 736},
        {GS_PLAYING, 60, 40, 50, 30, 30, 64, 736},          {GS_PLAYING, 60, 115, 125, 105, 105, 64, 736},
        {GS_PLAYING, 900, 40, 255, 0, 0, 64, 736},  // red capped, green and blue floored
        {GS_PLAYING, 900, 115, 255, 0, 0, 64, 736},         {GS_WARP_MALFUNCTION, 0, 115, 60, 0, 50, 64, 736},
        {GS_WARP_MALFUNCTION, 900, 40, 60, 0, 50, 64, 736}, {GS_PAUSED, 60, 40, 50, 30, 30, 64, 736},
        {GS_MAIN_MENU, 60, 40, 50, 30, 30, 0, 800},         {GS_GAME_OVER, 5, 115, 115, 115, 115, 0, 800},
        {GS_HISCORE_ENTRY, 5, 115, 115, 115, 115, 0, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << ", speed " << c.speed << ", brightness "
                                        << c.brightness);
        StartRecording();
        g_gameState = c.state;
        g_settings.backgroundBrightness = c.brightness;
        SetFall(0, c.speed);
        // With the scroll at 100 the picture is split there: one copy covers -500 to 100 and the
        // next 100 to 700, each 600 tall.
        g_backdropForProgram.backgroundScrollY = 100.0f;
        DrawScrollingBackground();
        const std::vector<DrawCommand> draws = BackgroundDraws();
        ASSERT_EQ(draws.size(), 2u);
        for (const DrawCommand& d : draws) {
            EXPECT_NEAR(d.red * 255.0f, c.red, 0.01f);
            EXPECT_NEAR(d.green * 255.0f, c.green, 0.01f);
            EXPECT_NEAR(d.blue * 255.0f, c.blue, 0.01f);
            EXPECT_FLOAT_EQ(d.dstX1, c.x1);
            EXPECT_FLOAT_EQ(d.dstX2, c.x2);
        }
        // Stacked over the height: one ending at the scroll, one starting there.
        EXPECT_FLOAT_EQ(draws[0].dstY1, -500.0f);
        EXPECT_FLOAT_EQ(draws[0].dstY2, 100.0f);
        EXPECT_FLOAT_EQ(draws[1].dstY1, 100.0f);
        EXPECT_FLOAT_EQ(draws[1].dstY2, 700.0f);
    }
}

TEST_F(Backdrop, TheMenuAndTheDuelFlyWithPlayerZeroOtherwiseTheCurrentPlayer)
{
    struct Case {
        int mode, state;
        float red;  // brightness 40: 40 at speed 5, 255 at speed 900
    };
    // In turns mode during play the current player's speed counts (player 1 at 900 gives red 255);
    // flying together, or in the menu even in turns mode, player 0's speed 5 gives red 40.
    const Case cases[] = {
        {MODE_TWO_PLAYERS_TURNS, GS_PLAYING, 255},
        {MODE_TWO_PLAYERS_TOGETHER, GS_PLAYING, 40},
        {MODE_TWO_PLAYERS_TURNS, GS_MAIN_MENU, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", state " << c.state);
        StartRecording();
        g_session.gameMode = c.mode;
        g_gameState = c.state;
        g_session.currentPlayer = 1;
        g_settings.backgroundBrightness = 40;
        SetFall(0, 5.0f);
        SetFall(1, 900.0f);
        DrawScrollingBackground();
        const std::vector<DrawCommand> draws = BackgroundDraws();
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_NEAR(draws[0].red * 255.0f, c.red, 0.01f);
    }
}

TEST_F(Backdrop, TheZonePicksThePictureAndAnyZoneReadsInsideTheSet)
{
    // Zones 1, 3 and 5 map to pictures 0, 2 and 4, one less than the zone; zone 0 and negative
    // zones clamp to picture 0, and zone 6 and above to picture 4.
    const std::pair<int, int> zones[] = {{1, 0}, {3, 2}, {5, 4}, {0, 0}, {-7, 0}, {6, 4}, {1000, 4}};
    for (const auto& [zone, index] : zones) {
        SCOPED_TRACE(zone);
        StartRecording();
        g_sceneryForGame.backgroundZone = zone;
        DrawScrollingBackground();
        ASSERT_EQ(BackgroundDraws().size(), 2u);
        EXPECT_EQ(Last().texture, g_texStarBackgrounds[static_cast<size_t>(index)]);
    }
}

TEST_F(Backdrop, WithTheBackgroundOffNothingIsDrawnAndNothingScrolls)
{
    g_settings.backgroundOn = 0;
    SetFall(0, 60.0f);
    g_backdropForProgram.backgroundScrollY = 10.0f;
    DrawScrollingBackground();
    EXPECT_EQ(Recorded(), 0);
    EXPECT_FLOAT_EQ(g_backdropForProgram.backgroundScrollY, 10.0f);
}

// At fall speed 5 the background moves 0.25 and the borders 0.625 a frame.
TEST_F(Backdrop, BothScrollWithTheFallWrapAndStandStillInAPause)
{
    struct Case {
        const char* what;
        int state;
        float speed, start;
        float background, borders;  // after one pass
    };
    // The background moves speed/20 and the borders speed/8 a frame. At 20, 599.5 + 1 = 600.5
    // wraps to 0.5 and the border goes 479.5 + 2.5 = 482 to 2. At -8, 0.2 - 0.4 wraps to 599.8 and
    // 0.2 - 1 to 479.2.
    const Case cases[] = {
        {"cruising", GS_PLAYING, 5, 10, 10.25f, 10.625f},
        {"past the end", GS_PLAYING, 20, 599.5f, 0.5f, 479.5f + 2.5f - 480.0f},
        {"paused", GS_PAUSED, 60, 10, 10, 10},
        {"backwards", GS_PLAYING, -8, 0.2f, 599.8f, 479.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_gameState = c.state;
        SetFall(0, c.speed);
        g_backdropForProgram.backgroundScrollY = c.start;
        // A start beyond the border's range of 0 to 480 is replaced by 479.5, so the border case
        // can also cross its end.
        g_backdropForProgram.borderScrollY = c.start > 480.0f ? 479.5f : c.start;
        DrawScrollingBackground();
        DrawPlayfieldBorders();
        EXPECT_NEAR(g_backdropForProgram.backgroundScrollY, c.background, 1e-4f);
        EXPECT_NEAR(g_backdropForProgram.borderScrollY, c.borders, 1e-4f);
        ResetDrawQueues();
    }
    // Many frames keep both inside their ranges (without the pictures the
    // scroll is the same and the frames are quick).
    const auto pictures = std::to_array(g_texStarBackgrounds);
    std::fill(std::begin(g_texStarBackgrounds), std::end(g_texStarBackgrounds), nullptr);
    g_gameState = GS_PLAYING;
    SetFall(0, 97.3f);
    // At 97.3 each frame adds 4.865 to the background and 12.1625 to the borders, so both wrap
    // many times within 1000 frames.
    for (int frame = 0; frame < 1000; ++frame) {
        DrawScrollingBackground();
        DrawPlayfieldBorders();
        ResetDrawQueues();
        ASSERT_GE(g_backdropForProgram.backgroundScrollY, 0.0f);
        ASSERT_LT(g_backdropForProgram.backgroundScrollY, 600.0f);
        ASSERT_GE(g_backdropForProgram.borderScrollY, 0.0f);
        ASSERT_LT(g_backdropForProgram.borderScrollY, 480.0f);
    }
    std::copy(pictures.begin(), pictures.end(), std::begin(g_texStarBackgrounds));
}

// Each screen row shows the border row the mode puts there, on both sides.
TEST_F(Backdrop, BorderTilesCoverTheSidesRowByRowInEachMode)
{
    // Screen rows on both sides of 100, 380 and 480, where the tile's edges fall in the different
    // scrolls and modes, plus the top and bottom of the screen.
    const int rows[] = {0, 1, 99, 100, 101, 378, 379, 380, 381, 478, 479, 480, 481, 520, 598, 599};
    for (const int mode : {0, 1, 2}) {
        for (const int s : {0, 100, 479}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", scroll " << s);
            g_settings.scrollingBorder = static_cast<uint8_t>(mode);
            // Fall speed 0 leaves the border scroll at s + 0.5 during the pass, so the expected
            // rows can be worked out from s alone.
            SetFall(0, 0.0f);
            g_backdropForProgram.borderScrollY = static_cast<float>(s) + 0.5f;
            FillScreen(0, 0, 0);
            DrawPlayfieldBorders();
            FlushTopBlitQueue();
            for (const int y : rows) {
                // Mode 0 scrolls: with s = 100, screen row 99 gives ((-1) % 480 + 480) % 480 =
                // 479. Modes 1 and 2 stand still, so screen rows 480 to 599 repeat tile rows 0 to
                // 119 and row 520 shows tile row 40.
                const int row = mode == 0 ? ((y - s) % 480 + 480) % 480 : (y < 480 ? y : y - 480);
                for (const bool right : {false, true}) {
                    const Rgba want = BorderRowColour(row, right);
                    // x = 5 lies in the left strip and 795 in the right.
                    const fixture::Pixel got = fixture::ReadPixel(right ? 795 : 5, y);
                    EXPECT_EQ(got.r, want.r) << "screen row " << y << (right ? " right" : " left");
                    EXPECT_EQ(got.g, want.g) << "screen row " << y << (right ? " right" : " left");
                    EXPECT_EQ(got.b, want.b) << "screen row " << y << (right ? " right" : " left");
                }
            }
            // The play field between them is left alone.
            EXPECT_EQ(fixture::ReadPixel(400, 300).b, 0);
            EXPECT_EQ(fixture::ReadPixel(kBorderWidth, 300).r, 0);
        }
    }
}

TEST_F(Backdrop, EachDifficultyHasItsBorderAndAnOddModeHasNone)
{
    // Difficulties outside the named range are clamped: -3 draws the easy border and 9 the ace
    // border.
    const std::pair<int, SysTexture**> cases[] = {
        {DIFFICULTY_EASY, &g_texBorderEasy},
        {DIFFICULTY_NORMAL, &g_texBorder},
        {DIFFICULTY_HARD, &g_texBorderHard},
        {DIFFICULTY_ACE, &g_texBorderAce},
        {-3, &g_texBorderEasy},
        {9, &g_texBorderAce},
    };
    for (const auto& [difficulty, picture] : cases) {
        SCOPED_TRACE(difficulty);
        ResetDrawQueues();
        g_settings.difficulty = difficulty;
        DrawPlayfieldBorders();
        ASSERT_GT(g_topBlitQueueCount, 0);
        // Every queued border tile uses the difficulty's picture, not only the first.
        for (int i = 0; i < g_topBlitQueueCount; ++i) {
            EXPECT_EQ(g_topBlitQueue[i].texture, *picture);
        }
    }
    ResetDrawQueues();
    // Border mode 3 lies outside modes 0 to 2 and queues no tile at all.
    g_settings.scrollingBorder = 3;
    DrawPlayfieldBorders();
    EXPECT_EQ(g_topBlitQueueCount, 0);
}

}  // namespace
