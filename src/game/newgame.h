// Starting a new game in the current game mode: the players of the mode, the
// per-mode routine hooks, the difficulty and the frame rate; and the test
// whether the game is over.
#pragma once

#include "core/session.h"

#include <cstdint>

inline constexpr int kNormalFrameRate = 60;
inline constexpr int kEasyFrameRate = 54;
// The logic frame rate a difficulty plays at.
int FrameRateFor(int32_t difficulty);

// The time trial always plays on NORMAL at this pace and speed; the game's
// end puts the difficulty back from the value below (the pace goes to
// NORMAL's, as after every game).
inline constexpr int32_t kTimeTrialPace = 70;
inline constexpr float kTimeTrialSpeed = 1.1666666f;
inline constexpr int kTimeTrialBackgroundZone = 5;

// ---- Kept for the whole program: written when a time trial starts, read
// at its end, after the game it belongs to.
struct NewGameForProgram {
    int32_t difficultyBeforeTimeTrial = DIFFICULTY_NORMAL;
    bool operator==(const NewGameForProgram&) const = default;
};
extern NewGameForProgram g_newGameForProgram;
void ResetNewGameForProgram();

// Resets everything for a new game in g_session.gameMode and enters GS_GET_READY.
// refillSaves: the logged-in profile gets its saved-game allowance back.
// A demo is started by installing the demo control routine in
// g_playerControlFn first.
void StartNewGame(bool refillSaves);
// The one list of every unit's per-game reset, shared by a new game and the
// reset of all state.
void ResetEveryUnitForGame();

// Resets the player records of the mode and installs the mode's HUD top
// line. Taking turns, it also builds player 1's first level in his own field;
// every other first level is built by the first GET READY.
void SetupPlayersForGameMode();

// The per-mode hooks: the two-ship routines with two ships at once; the
// one-ship routines otherwise, steered by the demo routine in a demo and by
// the human routine in every other game. Also the star and alien-shot
// drawers chosen by the settings.
void InstallModeHooks(bool demo);
// The ship routines alone (with the alien-shot drawer): the two-ship ones, or
// the one-ship ones steered by the demo or by the player. Start-up installs
// the one-ship ones before any game.
void InstallShipRoutines(bool twoShips, bool demo);
// The alien-shot drawer the bullet intensity asks for.
void ChooseAlienShotRoutine();

// Out of lives, by mode: one player and the time trial end when the player
// is out, two ships at once when both are; taking turns ends when both are
// out and hands the turn to the other player when only the current one is
// (then false).
bool IsGameOver();
