/*
 * Drives the end-of-game tally and its pages through the game-flow fixture. PrepareTally fills one
 * entry per player slot from that player's credits, rank, perfects and shots. Each StepTally call
 * counts the entries in play down by one step and leaves the delay for the next step in stepMs.
 * The Pages cases run whole frames instead, so the game-over pages, their timers and the space key
 * decide when the totals join the score and which state follows. Every case starts from a loaded
 * hiscore file and a human-controlled game in play.
 */
#include "game/tally.h"

#include "core/bursts.h"
#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "engine/debuglog.h"
#include "game/endgame.h"
#include "persist/hiscores.h"
#include "playfield/control.h"

#include "levelflow_fixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using fixture::GameFlow;

struct Tally : GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        // The game's end looks for hiscore places, so the user folder and the hiscore tables must
        // be in place before any case ends a game.
        ASSERT_TRUE(EnsureUserFolder());
        LoadHiscoreFile();
        g_playerControlFn = ControlShipHuman;
        g_gameState = GS_PLAYING;
    }
    // Looks the game key up in the default scancode table and hands back that slot of the
    // fixture's keyboard, so setting it true holds the key down for the frames that follow.
    bool& Key(int gameKey) { return keys[kDefaultKeyScancodes[gameKey]]; }
    // Counts a fresh entry of slot 0 to its end; the delays it asked for.
    std::vector<int> CountAll(int players = 1)
    {
        std::vector<int> delays;
        // StepTally returns false once nothing is left to count, and the delay of that final call
        // is not pushed, so the vector's length is the number of counting steps.
        while (StepTally(players)) {
            delays.push_back(g_tallyForProgram.stepMs);
        }
        return delays;
    }
};

TEST_F(Tally, CreditsAreCountedInTheLargestChunksFirst)
{
    // 12345 credits break into one 10,000, two 1,000s, three 100s, four 10s and five 1s, which
    // makes fifteen steps; each credit is worth 100 points, so 12345 credits give 1234500.
    g_players[0].money = 12345;
    PrepareTally(0, 0);
    const std::vector<int> delays = CountAll();
    ASSERT_EQ(delays.size(), 15u) << "one 10,000, two 1,000, three 100, four 10, five 1";
    EXPECT_EQ(g_tallyForProgram.entries[0].cashPoints, 1234500);
    EXPECT_EQ(g_tallyForProgram.entries[0].totalPoints, 1234500);
    // Fourteen steps wait 100 ms each, and the category's last step waits 300 ms.
    EXPECT_EQ(std::count(delays.begin(), delays.end(), 100), 14);
    EXPECT_EQ(delays.back(), 300) << "the category ends on a longer pause";
    EXPECT_EQ(g_tallyForProgram.stepMs, 500) << "nothing left";
}

TEST_F(Tally, TheRankPaysTheSumOfItsSteps)
{
    // The rank table's steps add up to the pay of the top rank, 169040000; rank r counts r steps,
    // one per table entry, so rank 1 pays 20000 and rank 9 pays 540000.
    EXPECT_EQ(std::accumulate(g_tallyRankPoints.begin(), g_tallyRankPoints.end(), int64_t{0}), 169040000);
    struct Case {
        int rank;
        int64_t points;
        size_t steps;
    };
    // A damaged saved game can carry a rank past the table.
    const Case cases[] = {{0, 0, 0}, {1, 20000, 1}, {9, 540000, 9}, {32, 169040000, 32}, {99, 169040000, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        g_players[0].rank = c.rank;
        // PrepareTally runs again for each case, so the entry starts fresh from the player's
        // current rank and not from what the case before left.
        PrepareTally(0, 0);
        EXPECT_EQ(CountAll().size(), c.steps);
        EXPECT_EQ(g_tallyForProgram.entries[0].rankPoints, c.points);
        EXPECT_EQ(g_tallyForProgram.entries[0].totalPoints, c.points);
    }
}

TEST_F(Tally, PerfectsAndTheHitPercentageFollowWithTheirOwnRhythm)
{
    Player& p = g_players[0];
    // A bonus level count of 2.7 gives two perfects worth 100000 points each; 3 hits out of 4
    // shots give 75 percent, counted one percent per step at 1000 points a percent.
    p.bonusLevelCount = 2.7f;
    p.hits = 3;
    p.shotsFired = 4;
    PrepareTally(0, 0);
    EXPECT_EQ(g_tallyForProgram.entries[0].hitPercent, 75);
    const std::vector<int> delays = CountAll();
    // There are two perfect steps and then seventy-five percentage steps. The first perfect waits
    // 150 ms and the end of the perfects 300 ms; each percent waits 75 ms, and the last step waits
    // 300 ms again.
    ASSERT_EQ(delays.size(), 2u + 75u);
    EXPECT_EQ(delays[0], 150);
    EXPECT_EQ(delays[1], 300);
    EXPECT_EQ(delays[2], 75);
    EXPECT_EQ(delays.back(), 300);
    EXPECT_EQ(g_tallyForProgram.entries[0].perfectPoints, 200000);
    EXPECT_EQ(g_tallyForProgram.entries[0].hitPoints, 75000);

    // Never fired: no percentage, and the record reads one shot.
    p.hits = 0;
    p.shotsFired = 0;
    // PrepareTally changes the player record itself here, not only the tally entry.
    PrepareTally(0, 0);
    EXPECT_EQ(g_tallyForProgram.entries[0].hitPercent, 0);
    EXPECT_EQ(p.shotsFired, 1);
}

TEST_F(Tally, TwoPlayersStepTogetherAtTheShorterDelay)
{
    // Entry 0 has five cash steps of 100 ms and entry 1 has three rank steps of 300 ms. A
    // two-player step advances both entries and waits the shorter 100 ms.
    g_players[0].money = 5;  // steps of 100
    g_players[1].rank = 3;   // steps of 300
    PrepareTally(0, 0);
    PrepareTally(1, 1);
    ASSERT_TRUE(StepTally(2));
    EXPECT_EQ(g_tallyForProgram.entries[0].cashLeft, 4);
    EXPECT_EQ(g_tallyForProgram.entries[1].rankStepsLeft, 2);
    EXPECT_EQ(g_tallyForProgram.stepMs, 100);
    // With a player count of 1 only entry 0 is stepped, so its cash drops to 3 while entry 1 keeps
    // its 2 rank steps.
    ASSERT_TRUE(StepTally(1));
    EXPECT_EQ(g_tallyForProgram.entries[1].rankStepsLeft, 2) << "one player: the second entry waits";
    // Three more two-player steps finish cash 3 to 0 and rank 2 to 0 together. The call that finds
    // nothing left is not counted, and a later call stays false with the 500 ms idle delay.
    EXPECT_EQ(CountAll(2).size(), 3u);
    EXPECT_FALSE(StepTally(2));
    EXPECT_EQ(g_tallyForProgram.stepMs, 500);
}

// ---- The pages

struct Pages : Tally {
    // Sets a score and 123 credits, so the tally's total is 12300, then runs the real end of game,
    // which must reach the game-over state for the pages to run.
    void EndTheGame(int64_t score)
    {
        g_players[0].score = score;
        g_players[0].money = 123;
        EndGame();
        ASSERT_EQ(g_gameState, GS_GAME_OVER);
    }
    // Sets the space key and runs one 16 ms frame so the pages read it; calling this twice with
    // true in a row is still one press.
    void Space(bool down)
    {
        Key(GK_SPACE) = down;
        Frame(16);
    }
};

TEST_F(Pages, SpaceFinishesTheCountThenEndsThePagesAndTheTotalsGoOnOnce)
{
    EndTheGame(500);
    Frame(600);  // the input lock is over
    EXPECT_EQ(g_tallyForProgram.page, 1);
    // A press while page 1 is still counting completes every category at once and opens page 2,
    // whose timer starts at 5000 ms and whose burst sprites are set up here.
    Space(true);
    EXPECT_EQ(g_tallyForProgram.entries[0].cashLeft, 0) << "all counted at once";
    EXPECT_EQ(g_tallyForProgram.entries[0].totalPoints, 12300);
    EXPECT_EQ(g_tallyForProgram.page, 2) << "the rings page";
    EXPECT_EQ(g_tallyForProgram.gameOverPageMs, 5000);
    EXPECT_EQ(g_burstsForProgram.sprites[0].picture, g_texSkull);
    EXPECT_EQ(g_burstsForProgram.sprites[0].alpha, 255.0f);
    EXPECT_EQ(g_burstsForProgram.sprites[3].picture, g_texGameover);
    EXPECT_FLOAT_EQ(g_burstsForProgram.sprites[2].size, 20.0f / 2.25f);
    EXPECT_EQ(g_burstsForProgram.sprites[9].alpha, 30.0f);

    Space(true);  // still held: nothing more
    EXPECT_EQ(g_tallyForProgram.page, 2);
    // After a release and a wait, the next press ends the pages, marks the tally done, adds the
    // 12300 to the score and blanks the screen.
    Space(false);
    Frame(600);
    Space(true);
    EXPECT_EQ(g_tallyForGame.gameOverTallyDone, 1);
    EXPECT_EQ(g_players[0].score, 500 + 12300);
    EXPECT_EQ(g_screenCallback, g_frontEnd.runBlankScreen);

    // On the release the game looks for hiscore places. A score of 12800 places in empty tables,
    // so name entry opens, and the total is not added a second time.
    Space(false);
    EXPECT_EQ(g_gameState, GS_HISCORE_ENTRY) << "500 + the tally places in empty tables";
    EXPECT_EQ(g_players[0].score, 500 + 12300) << "added once";
}

TEST_F(Pages, WithoutSpaceThePagesRunOnTheirTimers)
{
    EndTheGame(0);
    // Page 1 is still shown at 2990 ms and gone after 20 ms more plus one frame; page 2 then runs
    // its own 5020 ms before the tally is done.
    Frame(2990);
    EXPECT_EQ(g_tallyForProgram.page, 1);
    Frame(20);
    Frame(16);
    EXPECT_EQ(g_tallyForProgram.page, 2);
    Frame(5020);
    Frame(16);
    EXPECT_EQ(g_tallyForGame.gameOverTallyDone, 1);
    Frame(16);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU) << "a score of 0 places nowhere";
}

TEST_F(Pages, TheComputersGameNeverOpensTheNameEntry)
{
    // g_autoplay is a global that later cases share, so it is reset at the end.
    g_autoplay = 1;
    EndTheGame(999999);
    // Marking the tally done skips the pages, so RunGameOver goes straight to the choice between
    // name entry and the menu, even for a score that would place.
    g_tallyForGame.gameOverTallyDone = 1;
    RunGameOver();
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    g_autoplay = 0;
}

}  // namespace
