// The gem drop on a game state built in the test: the allowance and the
// drop's time, the replacement of a gem that fell out, and the prizes of
// caught gems for one ship and for two. The ships have no hit mask here, so
// the boxes alone decide a catch.
#include "levelflow_fixture.h"

#include "bonus/bonuseffects.h"
#include "bonus/gemdrop.h"
#include "engine/scorepopups.h"
#include "playfield/roundobjects.h"

#include <gtest/gtest.h>

namespace {

using fixture::GameFlow;

// Fixture that starts the drop, sets the banner's deadline to kDeadlineOff so updates go straight
// to the gems, and puts the game in GS_GEM_DROP, the state the update loops check.
struct GemDrop : GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        StartGemDrop();
        g_gemDropForGame.bannerUntil = kDeadlineOff;
        g_gameState = GS_GEM_DROP;
    }
    // Fills a slot at the ship's own position, so the boxes overlap. colourX is 80 per colour, the
    // step the prize lookup divides by. gemCount is raised by hand because the slot is filled
    // outside the drop's own spawning.
    DropGem& GemAt(int slot, const Player& p, int colour)
    {
        DropGem& gem = g_roundObjectsForProgram.dropGems[static_cast<size_t>(slot)];
        gem.active = 1;
        gem.colourX = 80 * colour;
        gem.x = p.x;
        gem.y = p.y;
        g_gemDropForGame.gemCount += 1;
        return gem;
    }
};

TEST_F(GemDrop, TheAllowanceGrowsPerUpdateAndTheDropLasts2680Updates)
{
    // counts holds gemCount after each update. The 2700 bound sits above the expected 2,681
    // updates, so a drop that never ends fails instead of hanging.
    int counts[2700] = {};
    int update = 0;
    while (g_gameState == GS_GEM_DROP && update < 2700) {
        UpdateGemDrop();
        counts[update++] = g_gemDropForGame.gemCount;
    }
    EXPECT_EQ(update, 2681) << "the drop time runs below 0 at the 2,681st update";
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[499], 1);
    // Index is update minus one: counts[500] is read after update 501.
    EXPECT_EQ(counts[500], 2) << "two gems at update 501";
    EXPECT_EQ(counts[2500], 6) << "six at update 2,501";
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(g_players[0].waveDone, 1);
    EXPECT_EQ(g_players[0].waveKilled, g_players[0].waveTotal);
}

TEST_F(GemDrop, AGemThatFallsOutIsReplacedAtOnceWithASlowerFall)
{
    UpdateGemDrop();
    ASSERT_EQ(g_gemDropForGame.gemCount, 1);
    DropGem& gem = g_roundObjectsForProgram.dropGems[0];
    // Half a pixel above the fall-out line. A fall speed of 10 carries the gem past kScreenHeight
    // + 5 + height in the next update.
    gem.y = static_cast<float>(kScreenHeight + 5 + gem.height) - 0.5f;
    gem.fallSpeed = 10.0f;
    UpdateGemDrop();
    EXPECT_EQ(g_gemDropForGame.gemCount, 1);
    // The freed slot is the same one refilled, so the count stays at 1 and the gem starts again at
    // y -60.
    ASSERT_EQ(gem.active, 1) << "the free slot is refilled in the same pass";
    EXPECT_FLOAT_EQ(gem.y, -60.0f);
    EXPECT_GE(gem.fallSpeed, 6.0f);
    EXPECT_LE(gem.fallSpeed, 10.0f);
}

TEST_F(GemDrop, ACaughtGemPaysItsColourTimesTheMultiplierAndShowsItsOwnPrize)
{
    struct Case {
        int colour;
        bool super;
        int64_t prize;
    };
    const Case cases[] = {{0, false, 50000},  {1, false, 100000}, {2, false, 500000},
                          {0, true, 1000000}, {1, true, 5000000}, {2, true, 10000000}};
    Player& p = g_players[0];
    g_scoreMultiplier[0] = 5;
    for (const Case& c : cases) {
        // Trace label is the colour plus 10 for a super drop, e.g. 12 for super colour 2.
        SCOPED_TRACE(c.colour + (c.super ? 10 : 0));
        ResetScorePopupsForGame();
        g_bonusForGame.superGemDrop = c.super ? 1 : 0;
        p.score = 0;
        GemAt(0, p, c.colour);
        const int count = g_gemDropForGame.gemCount;
        CatchDropGems(0);
        // The score takes the prize times the multiplier, e.g. 500,000 × 5 = 2,500,000 for colour
        // 2. The popup shows the prize alone.
        EXPECT_EQ(p.score, c.prize * 5);
        EXPECT_EQ(g_scorePopupsForGame.popups[0].points, c.prize);
        EXPECT_EQ(g_roundObjectsForProgram.dropGems[0].active, 0);
        EXPECT_EQ(g_gemDropForGame.gemCount, count - 1);
    }
}

TEST_F(GemDrop, TwoShipsEachScoreTheirOwnCatchesWithTheirOwnMultipliers)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    Player& one = g_players[0];
    Player& two = g_players[1];
    // The ships are 400 apart, so each gem lies only in its own ship's box.
    one.x = 100.0f;
    two.x = 500.0f;
    one.score = two.score = 0;
    g_scoreMultiplier[0] = 2;
    g_scoreMultiplier[1] = 5;
    GemAt(0, one, 0);
    GemAt(1, two, 0);
    CatchDropGems(0);
    CatchDropGems(1);
    // Colour 0 pays 50,000, giving 50,000 × 2 = 100,000 for the first ship and 50,000 × 5 =
    // 250,000 for the second.
    EXPECT_EQ(one.score, 100000);
    EXPECT_EQ(two.score, 250000);
}

TEST_F(GemDrop, TheBannerNamesTheSuperGemDrop)
{
    for (const bool super : {false, true}) {
        g_bonusForGame.superGemDrop = super ? 1 : 0;
        g_gemDropForGame.bannerUntil = g_nowMs + 4000;
        UpdateGemDropBanner();
        EXPECT_TRUE(IsGemDropBannerShowing());
        ASSERT_EQ(g_gemDropForGame.banner.count, 2);
        EXPECT_STREQ(g_gemDropForGame.banner.lines[0].text, super ? "S U P E R   G E M   D R O P" : "G E M   D R O P");
        EXPECT_STREQ(g_gemDropForGame.banner.lines[1].text, "G E T   R E A D Y");
    }
    // One millisecond past the deadline, the banner no longer shows.
    g_nowMs = g_gemDropForGame.bannerUntil + 1;
    UpdateGemDropBanner();
    EXPECT_FALSE(IsGemDropBannerShowing());
}

}  // namespace
