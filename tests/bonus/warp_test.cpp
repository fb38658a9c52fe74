// The warp malfunction: its chance (only while the stars stream fast and
// malfunction levels exist), the fight it starts on a malfunction level, the
// attackers it sends and the interval the next one waits for.
#include "bonus/warp.h"

#include "levelflow_fixture.h"

#include "core/gamestate.h"
#include "core/messages.h"
#include "engine/screenflash.h"
#include "game/levelflow.h"
#include "game/pauseddeadlines.h"
#include "playfield/aliens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace {

using fixture::FileLevel;
using fixture::NewLevel;

// A copy of the five words of g_randomForProgram, so a test can rewind the generator and replay
// draws.
struct RandomState {
    uint32_t x, y, z, w, t;
};
RandomState SaveRandom()
{
    return {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
            g_randomForProgram.t};
}
void RestoreRandom(const RandomState& s)
{
    g_randomForProgram.x = s.x;
    g_randomForProgram.y = s.y;
    g_randomForProgram.z = s.z;
    g_randomForProgram.w = s.w;
    g_randomForProgram.t = s.t;
}

struct Malfunction : fixture::GameFlow {
    void SetUp() override
    {
        // One formation level is filed as the only malfunction level, with two picture slots.
        // Player 0 is put in a running warp with a star fall of 200, fast enough to trigger.
        fixture::GameFlow::SetUp();
        auto level = NewLevel(LEVEL_FORMATION, "MALFUNCTION ONE");
        level->anims[0].frameCount = 9;  // more than the sheet holds
        level->anims[0].pingPong = 1;
        FileLevel(0, 1, *level, LEVELFILE_MALFUNCTION);
        g_levelCache[0].slotCount = 2;
        g_malfunctionLevelCount = 1;
        g_gameState = GS_WARP;
        g_warpForGame.malfunctionInterval = 4;  // a malfunction whenever the fall is fast enough
        g_players[0].starFallSpeed = 200.0f;
        g_players[0].warpPhase2 = 150.0f;
        g_players[0].warpRunning = 1.0f;
        g_players[0].warpSpeed = 40.0f;
    }
    void TearDown() override
    {
        g_malfunctionLevelCount = 0;
        fixture::GameFlow::TearDown();
    }
    // Counts the active wanderers in one field, the mode every malfunction attacker takes.
    static int Attackers(int field)
    {
        int n = 0;
        for (const Alien& a : g_aliens[static_cast<size_t>(field)]) {
            n += a.active && a.mode == ALIEN_WANDERER ? 1 : 0;
        }
        return n;
    }
    // A fresh warp frame for another malfunction.
    static void BackInTheWarp()
    {
        // Clears field 0 and restores the warp state and fall, so another CheckWarpMalfunction can
        // trigger.
        for (Alien& a : g_aliens[0]) {
            a.active = 0;
        }
        g_gameState = GS_WARP;
        g_warpForGame.malfunctionInterval = 4;
        g_players[0].starFallSpeed = 200.0f;
    }
};

// The draw of the chance is taken on every warp frame while malfunction
// levels exist, also when the fall is too slow, so later draws do not depend
// on the fall.
TEST_F(Malfunction, NeverWhileTheFallIsSlowOrWithoutLevels)
{
    struct Case {
        const char* name;
        float fall;
        int levels;
        bool happens;
        bool draws;
    };
    // A fall of exactly 120 does not trigger, so the threshold is strictly above 120, and NaN
    // fails it too. Without malfunction levels no draw is taken at all.
    const Case cases[] = {
        {"fall 120", 120.0f, 1, false, true},
        {"fall not a number", std::numeric_limits<float>::quiet_NaN(), 1, false, true},
        {"no malfunction levels", 121.0f, 0, false, false},
        {"fall above 120", 121.0f, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackInTheWarp();
        g_players[0].starFallSpeed = c.fall;
        g_malfunctionLevelCount = c.levels;
        // The generator is rewound after the check, and the chance's single RandInt(0, 4) is
        // replayed where one is due. The next draw must then match, which shows the check took
        // exactly that one draw.
        const RandomState start = SaveRandom();
        CheckWarpMalfunction();
        EXPECT_EQ(g_gameState, c.happens ? GS_WARP_MALFUNCTION : GS_WARP);
        if (!c.happens) {
            const int next = RandInt(0, 1000000);
            RestoreRandom(start);
            if (c.draws) {
                RandInt(0, 4);
            }
            EXPECT_EQ(next, RandInt(0, 1000000)) << "the chance's draw, and no other";
        }
    }
}

TEST_F(Malfunction, TheWarpStopsAndTheFightBeginsOnAMalfunctionLevel)
{
    Player& p = g_players[0];
    // A finished wave and a pending warp are set up so the test can show the malfunction clears
    // them; field 0 holds one escort and one alien in formation.
    p.waveTotal = 30;
    p.waveKilled = 30;
    p.waveDone = 1;
    p.waveDoneAt = g_nowMs + 10;
    p.warpPending = 1;
    g_aliens[0][0].active = 1;
    g_aliens[0][0].mode = ALIEN_ESCORT;
    g_aliens[0][1].active = 1;
    g_aliens[0][1].mode = ALIEN_IN_FORMATION;

    CheckWarpMalfunction();

    EXPECT_EQ(g_gameState, GS_WARP_MALFUNCTION);
    EXPECT_EQ(std::string(g_messagesForProgram.blinkMessage), "W A R P   M A L F U N C T I O N");
    EXPECT_EQ(g_messagesForGame.blinkMessageUntil, g_nowMs + 2000);
    EXPECT_EQ(g_messagesForProgram.blinkMessageToggleMs, g_nowMs + 100);
    EXPECT_EQ(g_screenFlashForProgram.active, 1);
    EXPECT_EQ(g_screenFlashForProgram.colour, 2);
    EXPECT_EQ(g_warpForProgram.malfunctionVoiceAt, g_nowMs + 300);
    EXPECT_EQ(g_warpForProgram.malfunctionVoiceRepeats, 1);
    // A 5000 ms pause moves the voice deadline from now + 300 to now + 5300.
    MovePausedDeadlines(5000);
    EXPECT_EQ(g_warpForProgram.malfunctionVoiceAt, g_nowMs + 5300) << "a pause keeps the warning's time left";
    EXPECT_EQ(p.warpPhase2, 0.0f);
    EXPECT_EQ(p.warpRunning, 0.0f);
    EXPECT_EQ(p.warpSpeed, 0.0f);
    EXPECT_EQ(p.starFallSpeed, 0.0f);
    EXPECT_EQ(p.starDepthSpeed, -5.0f);
    EXPECT_EQ(p.warpPending, 0);
    EXPECT_EQ(p.waveDone, 0);
    EXPECT_EQ(p.waveDoneAt, kDeadlineOff);
    EXPECT_EQ(g_session.normalLevelActive, 0);
    EXPECT_STREQ(g_level.name.data(), "MALFUNCTION ONE");
    EXPECT_EQ(g_aliens[0][0].active, 1) << "escorts stay with the ship";
    EXPECT_EQ(g_aliens[0][0].mode, ALIEN_ESCORT);

    const int attackers = Attackers(0);
    EXPECT_EQ(p.waveTotal, attackers) << "the wave is the attackers";
    EXPECT_EQ(p.waveKilled, 0);
    for (const Alien& a : g_aliens[0]) {
        if (!a.active || a.mode != ALIEN_WANDERER) {
            continue;
        }
        // Each attacker starts above the screen at y -110, with x in 100 to 400, a wander
        // direction of 18 to 22, and hit points of 7 plus less than warpSteps. It is worth 5000
        // points and uses a picture from slot 1 or 2, since slotCount is 2. The level's nine
        // frames are cut to seven, so the last index is 6.
        EXPECT_EQ(a.y, -110.0f);
        EXPECT_GE(a.x, 100.0f);
        EXPECT_LT(a.x, 400.0f);
        EXPECT_GE(a.wanderDirection, 18);
        EXPECT_LE(a.wanderDirection, 22);
        EXPECT_GE(a.hitPoints, 7.0f);
        EXPECT_LT(a.hitPoints, 7.0f + static_cast<float>(p.warpSteps));
        EXPECT_EQ(a.scoreValue, 5000);
        EXPECT_GE(a.graphicSlot, 1);
        EXPECT_LE(a.graphicSlot, 2) << "only the level's own pictures";
        EXPECT_EQ(a.lastAnimFrame, 6) << "at most seven frames";
        EXPECT_EQ(a.pingPong, 1);
        EXPECT_NE(a.sheet, nullptr);
    }
}

TEST_F(Malfunction, TheAttackersGrowWithTheWarpLevel)
{
    struct Case {
        float warpLevel;
        int fewest;
        int most;
    };
    // Over 120 seeds the attacker count spans 2 up to the warp level: 2 to 3 at level 3 and 2 to 8
    // at level 8.
    for (const Case& c : {Case{3.0f, 2, 3}, Case{8.0f, 2, 8}}) {
        SCOPED_TRACE(c.warpLevel);
        std::set<int> seen;
        for (int seed = 1; seed <= 120; ++seed) {
            BackInTheWarp();
            g_players[0].warpLevel = c.warpLevel;
            SeedRandom(seed);
            CheckWarpMalfunction();
            ASSERT_EQ(g_gameState, GS_WARP_MALFUNCTION);
            seen.insert(Attackers(0));
            EXPECT_EQ(g_players[0].waveTotal, Attackers(0));
        }
        EXPECT_EQ(*seen.begin(), c.fewest);
        EXPECT_EQ(*seen.rbegin(), c.most);
    }
}

TEST_F(Malfunction, ANearlyFullFieldTakesWhatFits)
{
    // All but one slot of field 0 hold escorts, so however many attackers are wanted, only one
    // fits, and the wave counts only that one.
    for (int i = 0; i < kAlienFieldSize - 1; ++i) {
        g_aliens[0][static_cast<size_t>(i)].active = 1;
        g_aliens[0][static_cast<size_t>(i)].mode = ALIEN_ESCORT;
    }
    g_players[0].warpLevel = 8.0f;
    CheckWarpMalfunction();
    EXPECT_EQ(Attackers(0), 1);
    EXPECT_EQ(g_players[0].waveTotal, 1);
}

// Without pictures its attackers would be invisible yet hit by their boxes:
// none come, the wave is over at once and the warp is due again.
TEST_F(Malfunction, ALevelWithoutPicturesSendsNoneAndTheWarpResumes)
{
    // With slotCount 0 no attacker is placed and the empty wave completes. Once kWaveEndDelayMs
    // has passed after the last alien was seen, the warp is pending again.
    g_levelCache[0].slotCount = 0;
    CheckWarpMalfunction();
    ASSERT_EQ(g_gameState, GS_WARP_MALFUNCTION);
    EXPECT_EQ(Attackers(0), 0);
    EXPECT_EQ(g_players[0].waveTotal, 0);
    g_lastAlienSeenMs = g_nowMs;
    CheckWaveComplete();
    g_nowMs += kWaveEndDelayMs + 1;
    EndMalfunctionWave();
    EXPECT_EQ(g_players[0].warpPending, 1);
}

TEST_F(Malfunction, TheNextIntervalIsShortNowAndThenElseLong)
{
    int shortOnes = 0;
    int longOnes = 0;
    // Over 200 seeds, each next interval falls either in 6000 to 18000 or in 20000 to 28000;
    // anything else fails. The long range must also come up more often.
    for (int seed = 1; seed <= 200; ++seed) {
        BackInTheWarp();
        SeedRandom(seed);
        CheckWarpMalfunction();
        const int32_t next = g_warpForGame.malfunctionInterval;
        if (next >= 6000 && next < 18000) {
            ++shortOnes;
        } else if (next >= 20000 && next < 28000) {
            ++longOnes;
        } else {
            ADD_FAILURE() << "interval " << next;
        }
    }
    EXPECT_GT(shortOnes, 0);
    EXPECT_GT(longOnes, shortOnes);
}

// With two ships the warp and the fight are player 0's even while player 1
// is the current player: his warp stops, his field takes the attackers.
TEST_F(Malfunction, WithTwoShipsItIsPlayerZerosWarpThatBreaks)
{
    // Player 1 is current with a slow fall of 5, but the check still uses player 0's fall of 200,
    // stops player 0's warp and leaves player 1's fall untouched.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_session.currentPlayer = 1;
    g_players[1].starFallSpeed = 5.0f;
    CheckWarpMalfunction();
    ASSERT_EQ(g_gameState, GS_WARP_MALFUNCTION);
    EXPECT_EQ(g_players[0].warpPhase2, 0.0f);
    EXPECT_EQ(g_players[0].starFallSpeed, 0.0f);
    EXPECT_EQ(g_players[0].waveTotal, Attackers(0));
    EXPECT_GT(Attackers(0), 0);
    EXPECT_EQ(g_players[1].starFallSpeed, 5.0f);
}

}  // namespace
