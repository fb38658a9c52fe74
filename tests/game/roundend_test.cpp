// The frame driver's own rules around the bonus rounds: the end of a meteor
// storm, the steps after the promotion screen (player 1's shop visit with two
// ships, else the level's end), the promotion's fireworks and the repeated
// malfunction warning.
#include "levelflow_fixture.h"

#include "bonus/meteorstorm.h"
#include "bonus/promotion.h"
#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "bonus/warp.h"
#include "core/gamestate.h"
#include "engine/debris.h"
#include "game/levelflow.h"
#include "game/newgame.h"

#include <gtest/gtest.h>

namespace {

using fixture::AddFormation;
using fixture::FileLevel;
using fixture::GameFlow;
using fixture::NewLevel;

// Counts the frames of the replay in the fireworks test that left at least one live firework head;
// SetUp puts it back to zero.
int s_fireworks = 0;

// Deactivates every spark, so the next LiveFireworkHeads call sees only sparks launched after this
// call.
void ClearFireworks()
{
    for (FireworkSpark& s : g_debrisForProgram.fireworks) {
        s.active = 0;
    }
}

// Counts sparks that are both active and heads. The fireworks test only checks whether the count
// is nonzero, so one frame's launch counts once, however many heads it made.
int LiveFireworkHeads()
{
    int n = 0;
    for (const FireworkSpark& s : g_debrisForProgram.fireworks) {
        n += s.active && s.head ? 1 : 0;
    }
    return n;
}

// Files three identical formation levels, level n in slot n-1, so ending level 1 always finds a
// level 2 to start.
struct RoundEnd : GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        s_fireworks = 0;
        for (int n = 1; n <= 3; ++n) {
            auto level = NewLevel(LEVEL_FORMATION, "LEVEL");
            AddFormation(*level, 0, -40, 3);
            FileLevel(n - 1, n, *level);
        }
    }
    // A one-player game started and flown into play.
    void StartInPlay(int32_t mode = MODE_ONE_PLAYER)
    {
        g_session.gameMode = mode;
        StartNewGame(false);
        // The 500-frame cap turns a GET READY that never ends into a failed assertion instead of a
        // hang.
        for (int i = 0; i < 500 && g_gameState == GS_GET_READY; ++i) {
            Frame();
        }
        ASSERT_EQ(g_gameState, GS_PLAYING);
    }
    // Stops when the state changes or after maxFrames frames. Reaching the cap is silent, so
    // callers check the state afterwards.
    void RunWhile(int state, int maxFrames = 1000)
    {
        for (int frame = 0; frame < maxFrames && g_gameState == state; ++frame) {
            Frame();
        }
    }
};

TEST_F(RoundEnd, TheStormEndsOnceItsBannerHasGoneAndTheNextPlayFramesEndTheLevel)
{
    StartInPlay();
    Player& p = g_players[0];
    ASSERT_EQ(p.level, 1);
    ASSERT_GT(p.waveTotal, 0);
    // Nonzero shots on both players, so the storm's end is seen to clear each of them.
    p.shotsInFlight = 4;
    g_players[1].shotsInFlight = 2;
    for (int k = 0; k < 8; ++k) {
        // warpSave[k] is 0.5 * (k + 1), so warpSave[0] is 0.5, the value warpRunning is expected
        // to get back.
        p.warpSave[k] = 0.5f * static_cast<float>(k + 1);
    }
    // HUD values set away from their reset state, so the asserts below can see the storm's end
    // reset them.
    g_meteorStormForProgram.distance = 0.0f;
    g_meteorStormForProgram.hudReady = 1;
    g_meteorStormForProgram.meterSlidingIn = 1;

    g_gameState = GS_METEOR_STORM_END;
    // The banner lasts 20 ms past the fixture clock. The test expects the first frame to still
    // show it and the second frame to be past it.
    g_meteorStormForProgram.bannerUntil = fixture::s_clock + 20;
    // hurryAt is switched off before each frame, so the hurry-up asserts show what that one frame
    // did.
    g_players[0].hurryAt = kDeadlineOff;
    Frame();
    EXPECT_EQ(g_gameState, GS_METEOR_STORM_END) << "the banner still shows";
    EXPECT_EQ(g_players[0].hurryAt, kDeadlineOff);

    g_players[0].hurryAt = kDeadlineOff;
    Frame();
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(g_inputLock, 1);
    EXPECT_FLOAT_EQ(g_meteorStormForProgram.distance, 1.0f);
    EXPECT_EQ(p.waveDone, 1);
    EXPECT_EQ(p.waveKilled, p.waveTotal);
    EXPECT_EQ(p.waveEscaped, 0);
    // With every alien counted killed and none escaped, the wave ends after the delay, which is
    // why RunWhile below reaches the next level.
    EXPECT_EQ(p.waveDoneAt, g_nowMs + kWaveEndDelayMs);
    EXPECT_EQ(p.shotsInFlight, 0);
    EXPECT_EQ(g_players[1].shotsInFlight, 0);
    EXPECT_FLOAT_EQ(p.warpRunning, 0.5f) << "the warp values saved when the storm began come back";
    EXPECT_EQ(g_players[0].hurryAt, g_nowMs + static_cast<uint32_t>(g_session.hurryIntervalMs))
        << "the hurry-up deadline is armed again";
    EXPECT_EQ(g_meteorStormForProgram.hudReady, 0);
    EXPECT_FLOAT_EQ(g_meteorStormForProgram.meterSlideSpeed, 0.04f);
    EXPECT_EQ(g_meteorStormForProgram.meterSlidingIn, 0);

    // Play frames then end the counted wave: the next level's GET READY.
    RunWhile(GS_PLAYING);
    EXPECT_EQ(g_gameState, GS_GET_READY);
    EXPECT_EQ(p.level, 2);
}

TEST_F(RoundEnd, ThePromotionScreenHoldsTheLevelUntilItIsOver)
{
    StartInPlay();
    Player& p = g_players[0];
    g_gameState = GS_PROMOTION;
    // 1,200,000 ms ahead with the banner up: five frames cannot end the show.
    g_promotionForGame.showUntil = g_nowMs + 1200000;
    g_promotionForGame.bannerOn = 1;
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(g_gameState, GS_PROMOTION);
    EXPECT_EQ(p.level, 1);

    // FIRE cut the show time to now and took the banner down.
    g_promotionForGame.showUntil = g_nowMs;
    g_promotionForGame.bannerOn = 0;
    // Three shots in flight, so the level's end is seen to clear them.
    p.shotsInFlight = 3;
    g_players[0].hurryAt = kDeadlineOff;
    Frame();
    EXPECT_EQ(g_gameState, GS_GET_READY) << "the level is finished";
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.shotsInFlight, 0);
    EXPECT_EQ(g_players[0].hurryAt, g_nowMs + static_cast<uint32_t>(g_session.hurryIntervalMs))
        << "the hurry-up deadline is armed again";
}

// Over needs both conditions: showUntil reached and the banner down. kDeadlineOff counts as not
// started. A showUntil one ms ahead is not over, and a raised banner keeps it from being over.
TEST_F(RoundEnd, NoPromotionEverStartedIsNoPromotionOver)
{
    g_promotionForGame.showUntil = kDeadlineOff;
    g_promotionForGame.bannerOn = 0;
    EXPECT_FALSE(PromotionScreenOver());
    g_promotionForGame.showUntil = g_nowMs + 1;
    EXPECT_FALSE(PromotionScreenOver());
    g_promotionForGame.showUntil = g_nowMs;
    EXPECT_TRUE(PromotionScreenOver());
    g_promotionForGame.bannerOn = 1;
    EXPECT_FALSE(PromotionScreenOver());
}

// With two ships, player 1 gets his own shop visit after player 0's, when he
// can pay and still flies; otherwise the level ends.
TEST_F(RoundEnd, WithTwoShipsPlayerOneShopsNextWhenHeCan)
{
    struct Case {
        const char* what;
        int32_t shopPlayer;
        int32_t money;
        bool alive;
        bool visits;
    };
    // The money cases place the threshold between 49 and 50. A player with no lives or one who
    // already shopped never visits, whatever his money.
    const Case cases[] = {
        {"player 0 shopped, player 1 can pay", 0, 50, true, true},
        {"too little money", 0, 49, true, false},
        {"no life left", 0, 500, false, false},
        {"player 1 has shopped already", 1, 500, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly set-up fixture with its levels filed again.
        SetUp();
        StartInPlay(MODE_TWO_PLAYERS_TOGETHER);
        Player& second = g_players[1];
        second.money = c.money;
        SetLifeCount(second, c.alive ? 2 : 0);
        // Auto fire is off and super auto fire is on, so the visit is seen to switch auto fire on.
        second.autoFire = 0;
        second.superAutoFire = 1;
        g_session.shopPlayer = c.shopPlayer;
        g_gameState = GS_PROMOTION;
        g_promotionForGame.showUntil = g_nowMs;
        g_promotionForGame.bannerOn = 0;
        const int levelBefore = g_players[0].level;
        g_shopForProgram.panelY = 0.0f;  // where the last visit left the panel
        // Called directly, with no Frame, so only the post-promotion step is measured.
        AfterPromotion();
        if (c.visits) {
            EXPECT_EQ(g_gameState, GS_SHOP);
            EXPECT_EQ(g_session.shopPlayer, 1);
            EXPECT_EQ(second.autoFire, 1) << "super auto fire keeps auto fire on in the shop";
            EXPECT_FLOAT_EQ(g_shopForProgram.panelY, kShopPanelHiddenY) << "his panel comes in afresh";
            EXPECT_FLOAT_EQ(g_secretViewerForProgram.slide, kSecretViewerParked);
            EXPECT_EQ(g_players[0].level, levelBefore);
        } else {
            EXPECT_EQ(g_gameState, GS_GET_READY);
            EXPECT_EQ(g_players[0].level, levelBefore + 1);
        }
    }
}

// Two chances in a hundred per frame; each firework makes its own draws and
// is followed by the draw of its crackle's volume.
TEST_F(RoundEnd, FireworksComeTwiceInAHundredFramesWithTheirVolumeDrawn)
{
    // At 2 in 100 per frame, 3000 frames should give about 60 fireworks; the 20 to 120 bounds
    // below check this loosely.
    constexpr int kFrames = 3000;
    SeedRandom(77);
    // A seed leaves w and t alone: the whole state is kept to run it again.
    const uint32_t state[5] = {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
                               g_randomForProgram.t};
    int expectedFireworks = 0;
    // The first pass makes the same draws the promotion should make: one roll per frame and, on a
    // hit, the firework's own draws followed by the volume draw.
    for (int i = 0; i < kFrames; ++i) {
        if (RandInt(0, 100) < 2) {
            ++expectedFireworks;
            LaunchFirework();
            const int volume = RandInt(30, 100);
            ASSERT_GE(volume, 30);
        }
    }
    // The first draw after the whole sequence. Matching it at the end proves both passes used
    // exactly the same number of draws.
    const int after = RandInt(0, 1 << 30);
    // Each firework's own draws are made whether or not its sparks find room.
    ClearFireworks();

    // All five words are restored, since seeding alone leaves w and t as the first pass left them.
    g_randomForProgram.x = state[0];
    g_randomForProgram.y = state[1];
    g_randomForProgram.z = state[2];
    g_randomForProgram.w = state[3];
    g_randomForProgram.t = state[4];
    // Sparks are cleared after each counted frame, so every frame's launch is counted at most
    // once.
    for (int i = 0; i < kFrames; ++i) {
        LaunchPromotionFireworks();
        if (LiveFireworkHeads() > 0) {
            ++s_fireworks;
            ClearFireworks();
        }
    }
    EXPECT_EQ(s_fireworks, expectedFireworks);
    EXPECT_GT(s_fireworks, 20);
    EXPECT_LT(s_fireworks, 120);
    EXPECT_EQ(RandInt(0, 1 << 30), after) << "the same draws in the same order";
}

TEST_F(RoundEnd, TheMalfunctionWarningRepeatsWhileItsCountLasts)
{
    // Two repeats remain and the first is due in 300 ms.
    g_warpForProgram.malfunctionVoiceRepeats = 2;
    g_warpForProgram.malfunctionVoiceAt = g_nowMs + 300;
    RepeatMalfunctionWarning();
    EXPECT_EQ(g_warpForProgram.malfunctionVoiceRepeats, 2) << "not before its time";
    // 301 ms later the warning is due: one repeat is used and the next is set 1600 ms ahead.
    g_nowMs += 301;
    RepeatMalfunctionWarning();
    EXPECT_EQ(g_warpForProgram.malfunctionVoiceRepeats, 1);
    EXPECT_EQ(g_warpForProgram.malfunctionVoiceAt, g_nowMs + 1600);
    RepeatMalfunctionWarning();
    EXPECT_EQ(g_warpForProgram.malfunctionVoiceRepeats, 1) << "once per 1.6 s";
    g_nowMs += 1601;
    RepeatMalfunctionWarning();
    EXPECT_EQ(g_warpForProgram.malfunctionVoiceRepeats, 0);
    // With the count already at zero, a late call leaves it at zero.
    g_nowMs += 5000;
    RepeatMalfunctionWarning();
    EXPECT_EQ(g_warpForProgram.malfunctionVoiceRepeats, 0) << "never below zero";
}

}  // namespace
