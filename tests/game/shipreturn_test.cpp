// A destroyed ship's return in each mode: its place, the life it costs, the
// safe time under the shield, the one decision taking turns makes (end, hand
// over, play on) and the wait that a pause does not shorten.
#include "levelflow_fixture.h"

#include "core/gamestate.h"
#include "game/levelflow.h"
#include "game/shipreturn.h"
#include "game/tally.h"
#include "playfield/control.h"
#include "playfield/playershots.h"
#include "playfield/shipdraw.h"
#include "playfield/weapons.h"

#include <gtest/gtest.h>

namespace {

using fixture::FileLevel;
using fixture::GameFlow;
using fixture::NewLevel;

// A game end is seen in the first tally page's length, which only EndGame
// sets.
int EndCount() { return g_tallyForProgram.gameOverPageMs == static_cast<int32_t>(kTallyFirstPageMs) ? 1 : 0; }

// Each test starts in play with a human control function and a formation level filed.
// gameOverPageMs is zeroed so that EndCount reads 0 until a return ends the game.
struct ShipReturn : GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        auto level = NewLevel(LEVEL_FORMATION);
        FileLevel(0, 1, *level);
        g_tallyForProgram.gameOverPageMs = 0;
        g_playerControlFn = ControlShipHuman;
        g_gameState = GS_PLAYING;
    }
    // The control function set in SetUp is cleared before the base teardown so that it does not
    // reach the next test.
    void TearDown() override
    {
        g_playerControlFn = nullptr;
        GameFlow::TearDown();
    }
    // respawnAt one millisecond in the past makes the next ReturnDestroyedShip find the wait
    // already over. The ship is moved off its start place and its shield is switched off, so a
    // placement or shield afterwards can only come from the return.
    void Destroy(int player)
    {
        Player& p = g_players[static_cast<size_t>(player)];
        p.destroyed = 1;
        p.respawnAt = g_nowMs - 1;
        p.x = 100.0f;
        p.y = 400.0f;
        p.shieldUntil = kDeadlineOff;
    }
};

TEST_F(ShipReturn, EachModePlacesTheShipTakesALifeAndShieldsIt)
{
    struct Case {
        const char* name;
        int mode, player;
        int lives0, lives1;  // before the return
        int wantCurrent;
        float wantX;
        int wantLives;          // of the returned player
        uint32_t wantShieldMs;  // of the current player, 0 none
        int wantEnds;
    };
    // Example row "together, player 1": player 1 returns from 3 lives to 2 at x 512 with a 3000 ms
    // shield. In turns, the shield of 5000 ms belongs to whichever player is current afterwards,
    // even when the returned player has just lost his last life.
    const Case cases[] = {
        {"one player", MODE_ONE_PLAYER, 0, 3, 0, 0, 380.0f, 2, 3000, 0},
        {"one player, last life", MODE_ONE_PLAYER, 0, 1, 0, 0, 380.0f, 0, 0, 1},
        {"time trial", MODE_TIME_TRIAL, 0, 3, 0, 0, 380.0f, 2, 1500, 0},
        {"together, player 1", MODE_TWO_PLAYERS_TOGETHER, 1, 2, 3, 1, 512.0f, 2, 3000, 0},
        {"together, one of two out", MODE_TWO_PLAYERS_TOGETHER, 0, 1, 3, 0, 246.0f, 0, 0, 0},
        {"together, both out", MODE_TWO_PLAYERS_TOGETHER, 0, 1, 0, 0, 246.0f, 0, 0, 1},
        {"turns: the other takes his turn", MODE_TWO_PLAYERS_TURNS, 0, 3, 2, 1, 380.0f, 2, 5000, 0},
        {"turns: the other out, play on", MODE_TWO_PLAYERS_TURNS, 0, 3, 0, 0, 380.0f, 2, 5000, 0},
        {"turns: last life, the other plays", MODE_TWO_PLAYERS_TURNS, 0, 1, 2, 1, 380.0f, 0, 5000, 0},
        {"turns: both out", MODE_TWO_PLAYERS_TURNS, 0, 1, 0, 0, 380.0f, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_session.gameMode = c.mode;
        g_gameState = GS_PLAYING;
        g_tallyForProgram.gameOverPageMs = 0;
        SetLifeCount(g_players[0], c.lives0);
        SetLifeCount(g_players[1], c.lives1);
        // Player 1 is reset in every case so that a wanted x or shield on him shows what this
        // return did, not what an earlier case left.
        g_players[1].x = 600.0f;
        g_players[1].shieldUntil = kDeadlineOff;
        // Player 0 is given the triple shot again in every case so the downgrade check below sees
        // a fresh loss each time.
        g_players[0].weapon = WEAPON_TRIPLE_SHOT;
        g_session.currentPlayer = c.player;
        Destroy(c.player);
        ReturnDestroyedShip();
        const Player& p = g_players[static_cast<size_t>(c.player)];
        const Player& current = g_players[static_cast<size_t>(g_session.currentPlayer)];
        EXPECT_EQ(g_session.currentPlayer, c.wantCurrent);
        EXPECT_EQ(p.destroyed, 0);
        EXPECT_EQ(LifeCount(p), c.wantLives);
        EXPECT_FLOAT_EQ(current.x, c.wantX);
        EXPECT_FLOAT_EQ(current.y, g_shipStartY);
        EXPECT_EQ(current.shieldUntil, c.wantShieldMs ? g_nowMs + c.wantShieldMs : kDeadlineOff);
        EXPECT_EQ(EndCount(), c.wantEnds);
        // The wanted state is game over when the game ended, the turn's GET READY when the current
        // player changed, and play otherwise.
        EXPECT_EQ(g_gameState, c.wantEnds ? GS_GAME_OVER : c.wantCurrent != c.player ? GS_TURN_GET_READY : GS_PLAYING);
        // The downgrade is checked only when player 0 returned, and not in time trial.
        if (c.player == 0 && c.mode != MODE_TIME_TRIAL) {
            EXPECT_EQ(g_players[0].weapon, WEAPON_DOUBLE_SHOT) << "the upgrades lost with the ship";
        }
    }
}

// Two guards are checked: a respawn time still ahead, and a running demo even when the time is
// due. The life count stays at 3, the count the fixture begins with.
TEST_F(ShipReturn, NotBeforeItsTimeAndNotInTheDemo)
{
    Destroy(0);
    g_players[0].respawnAt = g_nowMs + 10;
    ReturnDestroyedShip();
    EXPECT_EQ(g_players[0].destroyed, 1);
    g_players[0].respawnAt = g_nowMs - 1;
    g_demoRunning = true;
    ReturnDestroyedShip();
    EXPECT_EQ(g_players[0].destroyed, 1);
    EXPECT_EQ(LifeCount(g_players[0]), 3);
}

TEST_F(ShipReturn, APauseDoesNotShortenTheWait)
{
    g_players[0].waveTotal = 5;  // the wave goes on meanwhile
    Destroy(0);
    // The pause lasts 60 s against a 3000 ms wait; the one 16 ms frame after it must still find
    // the ship gone. Up to 200 further frames of 16 ms (3200 ms) cover the remaining 3 s of play.
    g_players[0].respawnAt = g_nowMs + 3000;
    PauseGame();
    Frame(60000);
    ResumeGame();
    Frame(16);
    EXPECT_EQ(g_players[0].destroyed, 1) << "the ship comes back 3 s of play after it was lost";
    for (int i = 0; i < 200 && g_players[0].destroyed; ++i) {
        Frame(16);
    }
    EXPECT_EQ(g_players[0].destroyed, 0);
    EXPECT_EQ(LifeCount(g_players[0]), 2);
}

TEST_F(ShipReturn, ATurnChangeEndsEveryShotOfTheLeavingPlayer)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    g_gameState = GS_PLAYING;
    g_players[0].weapon = WEAPON_TRIPLE_SHOT;
    // The triple shot puts three shots in flight, and SwitchPlayer must end every one of them.
    FirePlayerWeapon(8, 1);
    ASSERT_EQ(g_players[0].shotsInFlight, 3);
    SwitchPlayer();
    EXPECT_EQ(g_session.currentPlayer, 1);
    EXPECT_EQ(g_players[0].shotsInFlight, 0);
    for (const PlayerShot& s : g_playerShots) {
        EXPECT_EQ(s.active, 0);
    }
}

}  // namespace
