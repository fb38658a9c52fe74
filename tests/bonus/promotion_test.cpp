// The promotion screen and the rank tables: lookups held to the 33 ranks,
// the spoken rank per band, FIRE refused until the wait has passed, the
// pause's limit on the wait, which rank bands hand their texts and planet to
// the main loop, and a headless render of each band with the insignia's
// pixels read back.
#include "draw_fixture.h"
#include "ship_fixture.h"

#include "bonus/promotion.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/ranks.h"
#include "core/session.h"
#include "engine/drawqueues.h"
#include "sound/soundstems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using fixture::Rgba;

// ---- Rank tables

TEST(RankTables, EveryLookupIsHeldToTheThirtyThreeRanks)
{
    // Ranks below the table, down to INT32_MIN, must read as the first title, and ranks of 33 and
    // above as the last, so no title lookup leaves the table.
    EXPECT_STREQ(RankTitle(-7), "ENSIGN");
    EXPECT_STREQ(RankTitle(INT32_MIN), "ENSIGN");
    EXPECT_STREQ(RankTitle(33), "VALKOREN GOD  SOL RANK");
    EXPECT_STREQ(RankTitle(INT32_MAX), "VALKOREN GOD  SOL RANK");
    // A rank past the top takes the top rank's glow (size 470, as rank 32 below), while a negative
    // rank yields nullptr, so a glow pointer may be null.
    EXPECT_EQ(RankPlanetGlow(1000)->size, 470);
    EXPECT_EQ(RankPlanetGlow(-1), nullptr);
    // For every real rank, the title needs room for its terminator in kRankTitleSlot, hence strict
    // less-than. The insignia band starting at insigniaY must end by row 273, the height of the
    // ranks2.tga sheet that PromotionScreen builds.
    for (int r = kLowestRank; r <= kHighestRank; ++r) {
        EXPECT_LT(std::strlen(RankTitle(r)), static_cast<size_t>(kRankTitleSlot)) << r;
        EXPECT_LE(RankEntry(r).insigniaY + kInsigniaHeight, 273) << "inside ranks2.tga, rank " << r;
    }
}

// Ranks that share one insignia row are told apart only by starIcon and starCount. Ranks 4 to 13
// all use row 52, going from no star through one to three bronze, then silver, up to three gold by
// 13. Ranks 17 to 20 share row 104, with gold stars from 18.
TEST(RankTables, StarsTellTheSharedInsigniaApart)
{
    // Each case is a rank with the row, star icon and star count that RankEntry must report for
    // it.
    struct Case {
        int rank;
        int insigniaY;
        int star;
        int count;
    };
    const Case cases[] = {
        {4, 52, STAR_NONE, 0},   {5, 52, STAR_BRONZE, 1}, {7, 52, STAR_BRONZE, 3}, {8, 52, STAR_SILVER, 1},
        {13, 52, STAR_GOLD, 3},  {14, 65, STAR_NONE, 0},  {17, 104, STAR_NONE, 0}, {18, 104, STAR_GOLD, 1},
        {20, 104, STAR_GOLD, 3}, {21, 117, STAR_NONE, 0},
    };
    for (const Case& c : cases) {
        const RankInfo& info = RankEntry(c.rank);
        EXPECT_EQ(info.insigniaY, c.insigniaY) << c.rank;
        EXPECT_EQ(info.starIcon, c.star) << c.rank;
        EXPECT_EQ(info.starCount, c.count) << c.rank;
    }
}

TEST(RankTables, PlanetRanksRunFromPlutoToSol)
{
    // Rank 22 still has no planet. From rank 23, planetRow counts down one per rank: 9 at 23, 6 at
    // 26 and 0 at 32. That is kHighestRank minus the rank, as the drawing test also expects.
    EXPECT_EQ(RankPlanetGlow(22), nullptr);
    EXPECT_EQ(RankEntry(23).planetRow, 9);
    EXPECT_EQ(RankPlanetGlow(23)->size, 260);
    EXPECT_EQ(RankEntry(26).planetRow, 6);
    EXPECT_EQ(RankPlanetGlow(26)->red, 200);
    EXPECT_EQ(RankEntry(32).planetRow, 0);
    const PlanetGlow& sol = *RankPlanetGlow(32);
    EXPECT_EQ(sol.size, 470);
    EXPECT_EQ(sol.red, 255);
    EXPECT_EQ(sol.green, 100);
    EXPECT_EQ(sol.blue, 0);
}

// ---- The fanfare

TEST(PromotionFanfare, EachBandSpeaksItsRank)
{
    // Each case lists, in order, the voices PromotionFanfareLines must write for a rank, each with
    // its gapMs.
    struct Case {
        int rank;
        std::vector<FanfareLine> lines;
    };
    const int C = VOICE_CONGRATULATIONS;
    // Admiral ranks with stars say the count, the metal and then STAR or STARS by number, and the
    // admiral gap rises from 50 to 100 when stars follow. Planet ranks lengthen the GOD gap to 300
    // and name the planet. Rank 32 opens with ULTIMATERANK, and rank 0 gets only the
    // congratulations line.
    const Case cases[] = {
        {1, {{C, 100}, {VOICE_LIEUTENANT, 50}, {VOICE_RANK, 50}}},
        {4, {{C, 100}, {VOICE_ADMIRAL, 50}, {VOICE_RANK, 50}}},
        {5, {{C, 100}, {VOICE_ADMIRAL, 100}, {VOICE_RANK, 50}, {VOICE_ONE, 5}, {VOICE_BRONZE, 5}, {VOICE_STAR, 0}}},
        {13, {{C, 100}, {VOICE_ADMIRAL, 100}, {VOICE_RANK, 50}, {VOICE_THREE, 5}, {VOICE_GOLD, 5}, {VOICE_STARS, 0}}},
        {14, {{C, 100}, {VOICE_VALKOREN, 20}, {VOICE_KNIGHT, 50}, {VOICE_RANK, 50}}},
        {18,
         {{C, 100},
          {VOICE_VALKOREN, 20},
          {VOICE_GRANDMASTER, 20},
          {VOICE_RANK, 50},
          {VOICE_ONE, 5},
          {VOICE_GOLD, 5},
          {VOICE_STAR, 0}}},
        {21, {{C, 100}, {VOICE_VALKOREN, 40}, {VOICE_CHAMPION, 50}, {VOICE_RANK, 50}}},
        {22, {{C, 100}, {VOICE_VALKOREN, 40}, {VOICE_GOD, 50}, {VOICE_RANK, 50}}},
        {23, {{C, 100}, {VOICE_VALKOREN, 40}, {VOICE_GOD, 300}, {VOICE_PLUTO, 40}, {VOICE_RANK, 50}}},
        {31, {{C, 100}, {VOICE_VALKOREN, 40}, {VOICE_GOD, 300}, {VOICE_MERCURY, 40}, {VOICE_RANK, 50}}},
        {32,
         {{C, 100},
          {VOICE_ULTIMATERANK, 150},
          {VOICE_VALKOREN, 100},
          {VOICE_GOD, 100},
          {VOICE_SOL, 40},
          {VOICE_RANK, 50}}},
        {0, {{C, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        // The buffer is zeroed and sized to kMaxFanfareLines; only the first count entries are
        // compared.
        std::array<FanfareLine, kMaxFanfareLines> lines{};
        const int count = PromotionFanfareLines(c.rank, lines);
        // ASSERT rather than EXPECT, so a wrong count stops this case before the loop indexes past
        // c.lines.
        ASSERT_EQ(count, static_cast<int>(c.lines.size()));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(lines[static_cast<size_t>(i)].voice, c.lines[static_cast<size_t>(i)].voice) << "line " << i;
            EXPECT_EQ(lines[static_cast<size_t>(i)].gapMs, c.lines[static_cast<size_t>(i)].gapMs) << "line " << i;
        }
    }
    // Rank 32 wants six lines, but with two slots the function writes two and returns the number
    // written, not the number it wanted.
    std::array<FanfareLine, 2> tooFew{};
    EXPECT_EQ(PromotionFanfareLines(32, tooFew), 2) << "never written past the room given";
}

// ---- The wait

struct PromotionWait : fixture::ShipTest {
    // Each test starts on the promotion screen for player 0. Earlier promotion state is cleared
    // first, and showUntil and waitUntil are both counted from the current g_nowMs, as a new
    // promotion would set them.
    void SetUp() override
    {
        ShipTest::SetUp();
        ResetPromotionForGame();
        g_gameState = GS_PROMOTION;
        g_session.promotedPlayer = 0;
        g_promotionForGame.showUntil = g_nowMs + kPromotionShowMs;
        g_promotionForGame.waitUntil = g_nowMs + kPromotionWaitMs;
    }
};

// Left control is held as player 0's FIRE throughout the wait. The times show the wait ends
// inclusively at 4000 ms: at 3999 ms the banner stays and FIRE is refused, and at 4000 ms
// promotionWaitsForFire is set.
TEST_F(PromotionWait, FireIsRefusedForFourSeconds)
{
    keys[SDL_SCANCODE_LCTRL] = true;
    const uint32_t start = g_nowMs;
    for (uint32_t t : {0u, 1000u, 3999u}) {
        g_nowMs = start + t;
        UpdatePromotionWait();
        EXPECT_EQ(g_promotionForGame.bannerOn, 1) << t;
        EXPECT_EQ(g_gameStateForGame.promotionWaitsForFire, 0) << t;
        EXPECT_FALSE(PromotionScreenOver()) << t;
    }
    // FIRE is released before the wait ends, so the press one frame (16 ms) later is a fresh
    // press, and it ends the screen.
    keys[SDL_SCANCODE_LCTRL] = false;
    g_nowMs = start + 4000;
    UpdatePromotionWait();
    EXPECT_EQ(g_gameStateForGame.promotionWaitsForFire, 1);
    EXPECT_TRUE(PromotionWaitsForFire());
    EXPECT_FALSE(PromotionScreenOver());

    // Overlay and planet are raised by hand to show that the accepted FIRE switches both layers
    // off along with the waiting flag.
    g_promotionForGame.overlayOn = g_promotionForGame.planetOn = 1;
    keys[SDL_SCANCODE_LCTRL] = true;
    g_nowMs += 16;
    UpdatePromotionWait();
    EXPECT_EQ(g_gameStateForGame.promotionWaitsForFire, 0);
    EXPECT_EQ(g_promotionForGame.overlayOn, 0);
    EXPECT_EQ(g_promotionForGame.planetOn, 0);
    EXPECT_TRUE(PromotionScreenOver());
}

TEST_F(PromotionWait, OnlyThePromotedPlayersFireCounts)
{
    // With player 1 promoted, player 1's fire key is set to right control, and player 0's left
    // control must then be ignored.
    g_session.promotedPlayer = 1;
    g_settings.fireKey[1] = GK_RCTRL;
    keys[SDL_SCANCODE_LCTRL] = true;
    // Jumping straight past the wait leaves the key choice as the only thing that decides.
    g_nowMs += kPromotionWaitMs;
    UpdatePromotionWait();
    EXPECT_FALSE(PromotionScreenOver());
    keys[SDL_SCANCODE_RCTRL] = true;
    UpdatePromotionWait();
    EXPECT_TRUE(PromotionScreenOver());
}

TEST_F(PromotionWait, APauseCutsALongWaitToFourSeconds)
{
    // Worked case with start S: the deadlines sit 60 s past their values. One second later the
    // limit pulls waitUntil to S + 1000 + kPromotionWaitMs and showUntil to S + 1000 +
    // kPromotionShowMs.
    const uint32_t start = g_nowMs;
    // The pause moved both deadlines 60 s on.
    g_promotionForGame.showUntil += 60000;
    g_promotionForGame.waitUntil += 60000;
    g_nowMs = start + 1000;
    LimitPromotionWaitAfterPause();
    EXPECT_EQ(g_promotionForGame.waitUntil, g_nowMs + kPromotionWaitMs);
    EXPECT_EQ(g_promotionForGame.showUntil, g_nowMs + kPromotionShowMs);

    // A wait with only 100 ms left is already under kPromotionWaitMs, so it and showUntil stay as
    // they are; the limit only shortens.
    g_promotionForGame.waitUntil = g_nowMs + 100;
    const Deadline show = g_promotionForGame.showUntil;
    LimitPromotionWaitAfterPause();
    EXPECT_EQ(g_promotionForGame.waitUntil, g_nowMs + 100) << "a short wait is left alone";
    EXPECT_EQ(g_promotionForGame.showUntil, show);
    // After a reset the wait is kDeadlineOff, and the limit must not turn it into a fresh wait.
    ResetPromotionForGame();
    LimitPromotionWaitAfterPause();
    EXPECT_EQ(g_promotionForGame.waitUntil, kDeadlineOff) << "no promotion, nothing to cut";
}

TEST_F(PromotionWait, AFinishedSongEndsTheScreenOnlyPastItsShowTime)
{
    // A song that ends before showUntil leaves the screen up.
    EndPromotionAtSongEnd(200000);
    EXPECT_FALSE(PromotionScreenOver()) << "the show time still runs";
    g_nowMs = g_promotionForGame.showUntil;
    g_promotionForGame.bannerOn = 1;
    // At showUntil with the banner up, the test expects 1800000 to be taken as an unknown song
    // length that ends nothing, and 1740000 to end the screen.
    EndPromotionAtSongEnd(1800000);
    EXPECT_FALSE(PromotionScreenOver()) << "a song of unknown length ends nothing";
    EndPromotionAtSongEnd(1740000);
    EXPECT_TRUE(PromotionScreenOver());
}

TEST_F(PromotionWait, TheAutopilotPressesFireOnlyOnceTheScreenWaits)
{
    // With the autopilot on, IsFireWeapon for player 0 is polled many times. None of 200 calls may
    // fire while FIRE is still refused, and once promotionWaitsForFire is set, between 10 and 100
    // of 400 calls must fire.
    g_autoplay = 1;
    int presses = 0;
    for (int i = 0; i < 200; ++i) {
        presses += IsFireWeapon(0) ? 1 : 0;
    }
    EXPECT_EQ(presses, 0) << "FIRE is refused still";
    g_gameStateForGame.promotionWaitsForFire = 1;
    for (int i = 0; i < 400; ++i) {
        presses += IsFireWeapon(0) ? 1 : 0;
    }
    EXPECT_GT(presses, 10);
    EXPECT_LT(presses, 100) << "about one frame in ten";
}

// ---- Drawing

// ranks2.tga with each 13-row insignia band in its own colour, planeter.tga
// with each planet cell in its own colour.
Rgba BandColour(int band)
{
    // Band b maps to red 10 + 11b and blue 7b on full green, so every band reads back differently;
    // band 4, for example, is 54, 255, 28.
    return Rgba{static_cast<uint8_t>(10 + band * 11), 255, static_cast<uint8_t>(band * 7), 255};
}
// Planet cell r is full red with green 20r, so the ten cells read 0 to 180 in green.
Rgba PlanetColour(int row) { return Rgba{255, static_cast<uint8_t>(row * 20), 0, 255}; }

class PromotionScreen : public fixture::DrawTest {
protected:
    fixture::PackBuilder Pictures() override
    {
        fixture::PackBuilder pack;
        std::vector<Rgba> ranks;
        // Every row takes the colour of its band, y / kInsigniaHeight, so any pixel of an insignia
        // that starts on a band boundary reads as that band's colour.
        for (int y = 0; y < 273; ++y) {
            for (int x = 0; x < kInsigniaWidth; ++x) {
                ranks.push_back(BandColour(y / kInsigniaHeight));
            }
        }
        pack.Add("ranks2.tga", fixture::Tga(kInsigniaWidth, 273, ranks));
        std::vector<Rgba> planets;
        // A 128 by 1280 sheet holds ten 128-row planet cells stacked vertically, one colour each.
        for (int y = 0; y < 1280; ++y) {
            for (int x = 0; x < 128; ++x) {
                planets.push_back(PlanetColour(y / 128));
            }
        }
        pack.Add("planeter.tga", fixture::Tga(128, 1280, planets));
        return pack;
    }
    void SetUp() override
    {
        DrawTest::SetUp();
        g_texRankInsignia = SysLoadTexture("ranks2.tga");
        g_texPlanets = SysLoadTexture("planeter.tga");
        ASSERT_NE(g_texRankInsignia, nullptr);
        ASSERT_NE(g_texPlanets, nullptr);
        // Settings are reset, flare effects are turned off, and the clip rect covers the whole
        // screen, so no part of the frame is cut away before readback.
        g_settings = Settings{};
        g_settings.flareEffects = 0;
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        ResetDrawQueues();
        ResetPromotionForGame();
        g_session.promotedPlayer = 0;
        // The banner is raised because the screen only draws while bannerOn is set, as
        // NothingIsDrawnOnceTheBannerIsDown shows.
        g_promotionForGame.bannerOn = 1;
    }
    void TearDown() override
    {
        ResetDrawQueues();
        SysReleaseTexture(g_texRankInsignia);
        SysReleaseTexture(g_texPlanets);
        // The globals are nulled after release so nothing later reaches freed textures.
        g_texRankInsignia = g_texPlanets = nullptr;
        DrawTest::TearDown();
    }
    // One frame of the screen at rank r, as the main loop draws it.
    static void DrawFrame(int rank)
    {
        // Order matters here. DrawPromotionScreen decides overlayOn and planetOn and fills the
        // draw queues, which are flushed before the planet is drawn. The overlay follows only if
        // it is switched on, and the blit and scaled queues are flushed last.
        g_players[0].rank = rank;
        FillScreen(0, 0, 0);
        DrawPromotionScreen();
        FlushAllDrawQueues();
        DrawPromotionPlanet();
        if (g_promotionForGame.overlayOn) {
            DrawPromotionOverlay();
        }
        FlushBlitQueue();
        FlushScaledQueue();
    }
    static void ExpectColour(int x, int y, Rgba c)
    {
        // Only red, green and blue are compared; alpha is ignored.
        const fixture::Pixel p = fixture::ReadPixel(x, y);
        EXPECT_EQ(p.r, c.r) << x << "," << y;
        EXPECT_EQ(p.g, c.g) << x << "," << y;
        EXPECT_EQ(p.b, c.b) << x << "," << y;
    }
};

TEST_F(PromotionScreen, EachBandDrawsItsInsigniaAndHandsOnTheRightLayers)
{
    // One or two ranks per fanfare band, with each band's edges among them.
    const int bands[] = {1, 4, 5, 13, 14, 18, 21, 22, 23, 31, 32};
    for (const int rank : bands) {
        SCOPED_TRACE(rank);
        DrawFrame(rank);
        const Rgba insignia = BandColour(RankEntry(rank).insigniaY / kInsigniaHeight);
        // Below kFirstPictureRank the insignia is drawn 32 pixels left of centre and 40 below it,
        // with neither layer handed on; both sampled points lie inside it. From there up, the
        // overlay carries the insignia at y 480, and from kFirstPlanetRank the planet appears at
        // row kHighestRank minus rank. Rank 23 thus shows row 9, read at 400, 240 as 255, 180, 0.
        if (rank < kFirstPictureRank) {
            EXPECT_EQ(g_promotionForGame.overlayOn, 0);
            EXPECT_EQ(g_promotionForGame.planetOn, 0);
            ExpectColour(kScreenWidth / 2 - 32 + 5, kScreenHeight / 2 + 40 + 6, insignia);
            ExpectColour(kScreenWidth / 2 - 32 + 58, kScreenHeight / 2 + 40 + 1, insignia);
        } else {
            EXPECT_EQ(g_promotionForGame.overlayOn, 1);
            ExpectColour(kScreenWidth / 2 - 32 + 5, 480 + 6, insignia);
            EXPECT_EQ(g_promotionForGame.planetOn, rank >= kFirstPlanetRank ? 1 : 0);
        }
        if (rank >= kFirstPlanetRank) {
            EXPECT_EQ(g_promotionForGame.planetRow, kHighestRank - rank);
            ExpectColour(400, 240, PlanetColour(kHighestRank - rank));
        }
    }
}

TEST_F(PromotionScreen, NothingIsDrawnOnceTheBannerIsDown)
{
    // A planet rank first shows its planet. With the banner down, the next frame must clear both
    // layers and leave the screen black.
    DrawFrame(25);
    ASSERT_EQ(g_promotionForGame.planetOn, 1);
    g_promotionForGame.bannerOn = 0;
    DrawFrame(25);
    EXPECT_EQ(g_promotionForGame.overlayOn, 0);
    EXPECT_EQ(g_promotionForGame.planetOn, 0);
    ExpectColour(400, 240, Rgba{0, 0, 0, 255});
}

TEST_F(PromotionScreen, PressFireBlinksOnceTheWaitHasPassed)
{
    // A blink state is taken at 100000000 ms. It must be the same 100 ms later and must have
    // changed 500 ms after the first frame.
    g_nowMs = 100000000;
    g_gameStateForGame.promotionWaitsForFire = 1;
    DrawFrame(3);
    const uint8_t first = g_promotionForGame.blinkOn;
    g_nowMs += 100;
    DrawFrame(3);
    EXPECT_EQ(g_promotionForGame.blinkOn, first) << "the blink holds for 400 ms";
    g_nowMs += 400;
    DrawFrame(3);
    EXPECT_NE(g_promotionForGame.blinkOn, first);
}

TEST_F(PromotionScreen, GlowAnglesStayInACircle)
{
    // Per frame the three glows turn +0.1, -0.3 and +0.8 degrees, and each result is wrapped into
    // 0 to 360: 359.95 becomes 0.05, 0.1 becomes 359.8 and 359.5 becomes 0.3.
    g_promotionForProgram.glowAngles = {359.95f, 0.1f, 359.5f};
    DrawFrame(21);  // +0.1, -0.3, +0.8
    EXPECT_NEAR(g_promotionForProgram.glowAngles[0], 0.05f, 1e-3f);
    EXPECT_NEAR(g_promotionForProgram.glowAngles[1], 359.8f, 1e-3f);
    EXPECT_NEAR(g_promotionForProgram.glowAngles[2], 0.3f, 1e-3f);
}

}  // namespace
