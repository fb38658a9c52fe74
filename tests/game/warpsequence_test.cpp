// The warp's frames: three phases of 100, 200 and 100 frames, the wave marks
// they set, and where the warp's end leads (level, shop, ending, title).
#include "game/warpsequence.h"

#include "frontend_scope.h"
#include "levelflow_fixture.h"

#include "bonus/warp.h"
#include "core/frontendroutines.h"
#include "engine/starfield.h"
#include "game/levelstart.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "playfield/control.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// These count the endings and returns to the title that the fakes see, and they are reset in SetUp
// and in each case.
int s_endings = 0;
int s_titles = 0;

// The ending runs its own loop until a key lets it go: the warp's cases hold
// ESC, and the ending's wait for the key's release counts it and lets go.
bool s_keys[SDL_SCANCODE_COUNT] = {};
// Fake clock in nanoseconds: NowNs reads it and Delay advances it, so code that waits on time
// moves on without sleeping.
uint64_t s_nowNs = 0;
uint64_t NowNs() { return s_nowNs; }
void Delay(uint64_t ns)
{
    s_nowNs += ns;
    // Each delay while ESC is held counts one ending and releases the key, so an ending waiting
    // for the key's release ends at its first delay.
    if (s_keys[SDL_SCANCODE_ESCAPE]) {
        ++s_endings;
        s_keys[SDL_SCANCODE_ESCAPE] = false;
    }
}

struct WarpRun : fixture::GameFlow {
    fixture::FrontEndScope frontEnd_;
    void SetUp() override
    {
        fixture::GameFlow::SetUp();
        // Clearing levelCompleted and setting GS_WARP lets UpdateWarpSequence run as it would
        // inside a warp.
        g_levelStartForLevel.levelCompleted = 0;
        g_gameState = GS_WARP;
        g_playerControlFn = ControlShipHuman;
        g_autoplay = 0;
        s_endings = s_titles = 0;
        // A counter replaces the return to the title, so the title case can be checked without
        // leaving the frame.
        g_frontEnd.returnToTitle = [] { ++s_titles; };
        SysSetClockForTesting(NowNs, Delay);
        SysSetKeyboardStateForTesting(s_keys, SDL_SCANCODE_COUNT);
        // Every key name lookup gives 0.
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
    }
    void TearDown() override
    {
        // The clock, keyboard, key lookup, control function and autoplay are globals that outlive
        // the fixture, so each is put back here.
        SysSetClockForTesting(nullptr, nullptr);
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
        g_playerControlFn = nullptr;
        g_autoplay = 0;
        fixture::GameFlow::TearDown();
    }
    // The warp of player p at its last frame.
    static void LastFrameOfWarp(Player& p)
    {
        // warpPhase3 at 1 leaves one frame of the last phase. The fall speed is the 7.15 that the
        // 400-frame case reaches at frame 399, and the warp speed is the 75 it holds from frame
        // 300.
        p.warpPhase3 = 1.0f;
        p.starFallSpeed = 7.15f;
        p.warpRunning = 0.01f;
        p.warpSpeed = 75.0f;
    }
};

TEST_F(WarpRun, AWarpSpeedsUpStreamsAndSlowsDownOverFourHundredFrames)
{
    Player& p = g_players[0];
    p.level = 7;
    // Setting phase 1 to its full length starts the warp at its first frame.
    p.warpPhase1 = p.warpPhaseLength;
    for (int frame = 1; frame <= 400; ++frame) {
        UpdateWarpSequence();
        // After the 100 frames of phase 1 the stars fall at 220 and phase 2 starts with 200
        // frames. After frame 300 the wave is marked done 1500 ms ahead and phase 3 starts with
        // 100 frames.
        if (frame == 100) {
            EXPECT_NEAR(p.starFallSpeed, 220.0f, 0.01f);
            EXPECT_NEAR(p.warpRunning, 1.0f, 0.001f);
            EXPECT_EQ(g_frameDriverForGame.warpUnderWay, 1);
            EXPECT_EQ(p.warpPhase2, 200.0f);
        }
        if (frame == 300) {
            EXPECT_NEAR(p.starFallSpeed, 220.0f, 0.01f);
            EXPECT_FLOAT_EQ(p.warpSpeed, 75.0f);
            EXPECT_EQ(p.warpPhase3, 100.0f);
            EXPECT_EQ(p.waveDone, 1) << "the end of full speed marks the wave done";
            EXPECT_EQ(p.waveDoneAt, g_nowMs + 1500);
        }
        if (frame == 399) {
            EXPECT_EQ(g_gameState, GS_WARP);
            EXPECT_NEAR(p.starFallSpeed, 7.15f, 0.01f);
        }
    }
    // After frame 400 the next level's get-ready begins, the star speeds are back at rest (fall 5,
    // depth 0) and the warp's values and flag are cleared.
    EXPECT_EQ(g_gameState, GS_GET_READY);
    EXPECT_EQ(p.level, 8);
    EXPECT_EQ(p.starFallSpeed, 5.0f);
    EXPECT_EQ(p.starDepthSpeed, 0.0f);
    EXPECT_EQ(p.warpRunning, 0.0f);
    EXPECT_EQ(p.warpSpeed, 0.0f);
    EXPECT_EQ(g_frameDriverForGame.warpUnderWay, 0);
}

// The phases' ends mark the wave done, each with its own delay, but keep a
// mark already set.
TEST_F(WarpRun, PhaseEndsMarkTheWaveDoneOnlyWhenItIsNotYet)
{
    // Each case names which phase's last frame runs and the wave marks before and after it; times
    // are milliseconds ahead of g_nowMs, with 0 meaning kDeadlineOff.
    struct Case {
        const char* name;
        int phase;  // whose last frame runs
        int32_t waveDone;
        uint32_t waveDoneAtAhead;  // ahead of now; 0 unset
        int32_t expectDone;
        uint32_t expectAtAhead;
    };
    // Phase 2's end sets a mark 1500 ms ahead and phase 3's end one 3000 ms ahead. A time already
    // set (50) stays, and a wave already done without a time keeps none.
    const Case cases[] = {
        {"phase 2, unmarked", 2, 0, 0, 1, 1500},        {"phase 2, time already set", 2, 0, 50, 1, 50},
        {"phase 2, already done", 2, 1, 0, 1, 0},       {"phase 3, unmarked", 3, 0, 0, 1, 3000},
        {"phase 3, time already set", 3, 0, 50, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitPlayer(0, 0);
        Player& p = g_players[0];
        p.money = 100;  // into the shop: the level is not completed, the marks stay
        g_gameState = GS_WARP;
        p.waveDone = c.waveDone;
        // The time is set relative to g_nowMs so the check does not depend on the fixture's clock
        // value.
        p.waveDoneAt = c.waveDoneAtAhead ? g_nowMs + c.waveDoneAtAhead : kDeadlineOff;
        if (c.phase == 2) {
            // warpPhase2 at 1 leaves one frame of phase 2.
            p.warpPhase2 = 1.0f;
        } else {
            LastFrameOfWarp(p);
        }
        UpdateWarpSequence();
        EXPECT_EQ(p.waveDone, c.expectDone);
        EXPECT_EQ(p.waveDoneAt, c.expectAtAhead ? g_nowMs + c.expectAtAhead : kDeadlineOff);
    }
}

TEST_F(WarpRun, TheEndLeadsToTheShopTheNextLevelTheEndingOrTheTitle)
{
    enum Next { LEVEL, SHOP, TITLE };
    struct Case {
        const char* name;
        int mode;
        bool demo;
        bool autoplay;
        int level;
        int32_t money0;
        bool lives0;
        int32_t money1;
        bool lives1;
        Next next;
        int shopper;  // -1 none
        int endings;
    };
    // Reading the cases: shopping needs 50 credits and lives, the time trial never shops, and a
    // demo goes to the title. At level 100 or 200 an ending runs first unless autoplay is on or
    // both ships fly together, and what follows still depends on the credits. With both ships,
    // player 0 is picked before player 1 if both can shop.
    const Case cases[] = {
        {"49 credits", MODE_ONE_PLAYER, false, false, 7, 49, true, 0, true, LEVEL, -1, 0},
        {"50 credits", MODE_ONE_PLAYER, false, false, 7, 50, true, 0, true, SHOP, 0, 0},
        {"time trial", MODE_TIME_TRIAL, false, false, 7, 500, true, 0, true, LEVEL, -1, 0},
        {"demo", MODE_ONE_PLAYER, true, false, 7, 500, true, 0, true, TITLE, -1, 0},
        {"level 100", MODE_ONE_PLAYER, false, false, 100, 50, true, 0, true, SHOP, 0, 1},
        {"level 100, no credits", MODE_ONE_PLAYER, false, false, 100, 0, true, 0, true, LEVEL, -1, 1},
        {"level 100 with autoplay", MODE_ONE_PLAYER, false, true, 100, 50, true, 0, true, SHOP, 0, 0},
        {"level 200, taking turns", MODE_TWO_PLAYERS_TURNS, false, false, 200, 50, true, 0, true, SHOP, 0, 1},
        {"level 100, both ships", MODE_TWO_PLAYERS_TOGETHER, false, false, 100, 50, true, 50, true, SHOP, 0, 0},
        {"both ships, player 0 first", MODE_TWO_PLAYERS_TOGETHER, false, false, 7, 50, true, 50, true, SHOP, 0,
         0},
        {"both ships, player 0 without lives", MODE_TWO_PLAYERS_TOGETHER, false, false, 7, 50, false, 50, true,
         SHOP, 1, 0},
        {"both ships, player 0 short of credits", MODE_TWO_PLAYERS_TOGETHER, false, false, 7, 49, true, 50, true,
         SHOP, 1, 0},
        {"both ships, neither", MODE_TWO_PLAYERS_TOGETHER, false, false, 7, 49, true, 50, false, LEVEL, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitPlayer(0, 0);
        InitPlayer(1, 0);
        g_session.gameMode = c.mode;
        g_session.currentPlayer = 0;
        g_levelStartForLevel.levelCompleted = 0;
        g_gameState = GS_WARP;
        g_session.shopPlayer = 0;
        g_demoRunning = c.demo;
        g_autoplay = c.autoplay ? 1 : 0;
        s_endings = s_titles = 0;
        const int32_t money[2] = {c.money0, c.money1};
        const bool lives[2] = {c.lives0, c.lives1};
        for (int i = 0; i < 2; ++i) {
            // Both players are rebuilt by InitPlayer, then given the case's credits, lives and
            // level.
            Player& q = g_players[static_cast<size_t>(i)];
            q.money = money[i];
            SetLifeCount(q, lives[i] ? 3 : 0);
            q.autoFire = 1;  // a plain auto fire, to end at the shop
            q.superAutoFire = 0;
            q.level = c.level;
        }
        Player& p = g_players[0];
        // Set as for a warp that owns the level end; it is cleared on the way to a level or the
        // title and kept for the shop.
        p.warpOwnsLevelEnd = 1;
        LastFrameOfWarp(p);
        // The first star's height before the frame shows whether the stars flew on, which they do
        // unless the title took over.
        const float starY = g_starY[0];
        // The frame clock and the ticks the ending reads agree.
        s_nowNs = static_cast<uint64_t>(g_nowMs - kFrameClockOffsetMs) * 1000000ULL;
        // ESC is held so that an ending, if one starts, ends at its first delay; it is released
        // straight after so the next case starts clean.
        s_keys[SDL_SCANCODE_ESCAPE] = true;

        UpdateWarpSequence();
        s_keys[SDL_SCANCODE_ESCAPE] = false;

        EXPECT_EQ(s_endings, c.endings);
        EXPECT_EQ(g_frameDriverForGame.warpUnderWay, 0);
        switch (c.next) {
            case LEVEL:
                EXPECT_EQ(g_gameState, GS_GET_READY);
                EXPECT_EQ(p.level, c.level + 1);
                EXPECT_EQ(p.warpOwnsLevelEnd, 0);
                break;
            case SHOP:
                EXPECT_EQ(g_gameState, GS_SHOP);
                EXPECT_EQ(p.level, c.level);
                EXPECT_EQ(p.warpOwnsLevelEnd, 1) << "the shop ends the level";
                EXPECT_EQ(g_session.shopPlayer, c.shopper);
                // Entering the shop clears the shopper's plain auto fire.
                EXPECT_EQ(g_players[static_cast<size_t>(c.shopper)].autoFire, 0);
                break;
            case TITLE:
                EXPECT_EQ(s_titles, 1);
                EXPECT_EQ(g_gameState, GS_WARP) << "the title takes over";
                EXPECT_EQ(p.warpOwnsLevelEnd, 0);
                EXPECT_EQ(g_starY[0], starY) << "the frame ends at the title";
                break;
        }
        if (c.next != TITLE) {
            EXPECT_EQ(p.starFallSpeed, 5.0f);
            EXPECT_EQ(p.warpSpeed, 0.0f);
            EXPECT_NE(g_starY[0], starY) << "the stars fly on at rest speed";
        }
    }
}

TEST_F(WarpRun, TheEndRemovesEveryAlienButTheEscorts)
{
    // A wanderer and an escort. After the last frame only the escort is left active, and of a wave
    // of 9 with 2 escaped, all 9 count as killed and none as escaped.
    g_aliens[0][0].active = 1;
    g_aliens[0][0].mode = ALIEN_WANDERER;
    g_aliens[0][1].active = 1;
    g_aliens[0][1].mode = ALIEN_ESCORT;
    g_players[0].waveTotal = 9;
    g_players[0].waveEscaped = 2;
    LastFrameOfWarp(g_players[0]);
    UpdateWarpSequence();
    EXPECT_EQ(g_aliens[0][0].active, 0);
    EXPECT_EQ(g_aliens[0][1].active, 1);
    EXPECT_EQ(g_players[0].waveEscaped, 0);
    EXPECT_EQ(g_players[0].waveKilled, 9);
}

// Both ships fly player 0's warp, whoever was the current player.
TEST_F(WarpRun, WithTwoShipsTheWarpIsPlayerZeros)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_session.currentPlayer = 1;
    // One frame of phase 1 while player 1 is current: the session switches to player 0, and only
    // player 0's fall speed rises to 7.15.
    g_players[0].warpPhase1 = 100.0f;
    UpdateWarpSequence();
    EXPECT_EQ(g_session.currentPlayer, 0);
    EXPECT_NEAR(g_players[0].starFallSpeed, 7.15f, 0.001f);
    EXPECT_EQ(g_players[1].starFallSpeed, 5.0f);
}

// The stars in use move with the warp and wrap within their box.
TEST_F(WarpRun, TheStarsFlyWithTheWarpAndWrapInTheirBox)
{
    // With a count of 2 only stars 0 and 1 move, and star 2 is beyond the count.
    g_settings.starCount = 2;
    g_starY[0] = 4990.0f;
    g_starZ[0] = 1999.0f;
    g_starY[1] = 0.0f;
    g_starZ[1] = 1.0f;
    g_starY[2] = 0.0f;
    FlyWarpStars(20.0f, -3.0f);
    // Y wraps by 10000, so 4990 + 20 = 5010 comes back as -4990; Z wraps by 2000, so 1 - 3 = -2
    // becomes 1998.
    EXPECT_FLOAT_EQ(g_starY[0], 4990.0f + 20.0f - 10000.0f);
    EXPECT_FLOAT_EQ(g_starZ[0], 1996.0f);
    EXPECT_FLOAT_EQ(g_starY[1], 20.0f);
    EXPECT_FLOAT_EQ(g_starZ[1], 1998.0f);
    EXPECT_EQ(g_starY[2], 0.0f) << "a star beyond the count stays";
    g_settings.starCount = 99999;  // a hot key may have raised it past the arrays
    // A count past the arrays is held to kStarSlots, so the last slot moves and nothing beyond it
    // is written.
    const float last = g_starY[kStarSlots - 1];
    FlyWarpStars(1.0f, 0.0f);
    EXPECT_NE(g_starY[kStarSlots - 1], last) << "every star of the arrays flies, and none past them";
}

}  // namespace
