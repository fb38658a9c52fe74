/*
 * Brings destroyed ships back once their respawn deadline has passed, right after the mode's
 * control routine has run. RunPlayerControl calls the installed routine. ReturnDestroyedShips
 * points g_session.currentPlayer at each slot that routine steers. ReturnDestroyedShip then
 * handles that slot: it places the ship, takes a life and applies the penalty, hands over the
 * turn, ends the game if needed, resets the bonus weights and raises the shield.
 */
#include "game/shipreturn.h"

#include "core/bonusweights.h"
#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "game/endgame.h"
#include "game/levelflow.h"
#include "game/newgame.h"
#include "playfield/control.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "sound/effects.h"

namespace {

constexpr uint32_t kShieldAfterReturnMs = 3000;
constexpr uint32_t kShieldAfterReturnTurnsMs = 5000;
constexpr uint32_t kShieldAfterReturnTimeTrialMs = 1500;
constexpr int kShieldHumVolume = 180;

// Taking turns gives 5000 ms of shield, the time trial 1500 ms, and every other mode 3000 ms.
uint32_t ShieldAfterReturn(int gameMode)
{
    switch (gameMode) {
        case MODE_TWO_PLAYERS_TURNS:
            return kShieldAfterReturnTurnsMs;
        case MODE_TIME_TRIAL:
            return kShieldAfterReturnTimeTrialMs;
        default:
            return kShieldAfterReturnMs;
    }
}

}  // namespace

void RunPlayerControl()
{
    if (!g_playerControlFn) {
        return;
    }
    g_playerControlFn();
    ReturnDestroyedShips();
}

void ReturnDestroyedShips()
{
    // Any routine but the two-ship one steers only the current player, so only that slot is
    // checked.
    if (g_playerControlFn != ControlShipsTogether) {
        ReturnDestroyedShip();
        return;
    }
    if (g_gameState == GS_METEOR_STORM) {
        g_session.currentPlayer = g_session.meteorStormPlayer == 1 ? 1 : 0;
        ReturnDestroyedShip();
        return;
    }
    // Player 1 goes first, which leaves g_session.currentPlayer at 0 afterwards.
    g_session.currentPlayer = 1;
    ReturnDestroyedShip();
    g_session.currentPlayer = 0;
    ReturnDestroyedShip();
}

void ReturnDestroyedShip()
{
    const int player =
        g_session.currentPlayer >= 0 && g_session.currentPlayer < kPlayerSlots ? g_session.currentPlayer : 0;
    Player& p = g_players[static_cast<size_t>(player)];
    if (!p.destroyed || !DeadlinePassed(p.respawnAt, g_nowMs)) {
        return;
    }
    if (DemoRunning()) {
        // The demo ends when its ship would come back.
        g_frontEnd.returnToTitle();
        return;
    }
    bool gameOver = false;
    if (g_session.gameMode == MODE_TWO_PLAYERS_TURNS) {
        p.destroyed = 0;
        LoseLife(p);
        ApplyDeathPenalty(player);
        // Example: player 0 loses a life while player 1 still has one, so the turn passes to 1. If
        // player 1 is out, the game ends only when player 0 is out too; otherwise player 0 plays
        // on.
        const int other = player == 1 ? 0 : 1;
        if (!IsOutOfLives(other)) {
            SwitchPlayer();
        } else {
            gameOver = IsOutOfLives(player);
        }
        // This runs after the switch, so the ship put at its start place is the one that plays
        // next.
        Player& now = CurrentPlayer();
        now.x = ShipStartX(g_session.currentPlayer, g_session.gameMode);
        now.y = g_shipStartY;
    } else {
        p.x = ShipStartX(player, g_session.gameMode);
        p.y = g_shipStartY;
        p.destroyed = 0;
        LoseLife(p);
        ApplyDeathPenalty(player);
        // No turn to hand over in these modes: this only asks.
        gameOver = IsGameOver();
    }
    // Each return puts these four bonus weights back to their normal values.
    g_bonusWeights[BONUS_EXTRA_LIFE] = kNormalBonusWeights[BONUS_EXTRA_LIFE];
    g_bonusWeights[BONUS_MONEY_DOUBLER] = kNormalBonusWeights[BONUS_MONEY_DOUBLER];
    g_bonusWeights[BONUS_MONEY_BOMB] = kNormalBonusWeights[BONUS_MONEY_BOMB];
    g_bonusWeights[BONUS_GEM_BOMB] = kNormalBonusWeights[BONUS_GEM_BOMB];
    if (gameOver) {
        EndGame();
    }
    Player& current = CurrentPlayer();
    if (HasLivesLeft(current)) {
        current.shieldUntil = g_nowMs + ShieldAfterReturn(g_session.gameMode);
        g_shieldHumChannel =
            PlaySampleOnChannel(g_shieldHumChannel, g_effectSamples[SFX_SHIELDHUM], -1, kShieldHumVolume, 0.0f);
    }
}
