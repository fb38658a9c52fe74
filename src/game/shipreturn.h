// The return of a destroyed ship, three seconds after it was lost: the ship
// comes back at its start place with a life less, the upgrades it loses, and
// a safe time under its shield. It belongs to the game flow rather than to
// the control routines because the lost life may end the game or, taking
// turns, hand the turn to the other player; it follows the player-control
// routine in every frame that steers ships.
#pragma once

// The player-control routine of the mode, then the return of the ships it
// controlled whose time has come.
void RunPlayerControl();

// The ships the installed control routine steers: both with two ships at
// once (only the storm player's in the meteor storm; player 1 first), else
// the current one. g_session.currentPlayer is left at the last one.
void ReturnDestroyedShips();

// The current player's ship, once its respawnAt has passed. Taking turns, the
// out-of-lives outcome is decided once: both players out ends the game, an
// other player with a life left takes the turn, else the current player
// plays on.
void ReturnDestroyedShip();
