/*
 * Begins the computer-played demo. StartDemo keeps the current game mode so it can be restored
 * later, forces one-player mode and starts a game from the title; RunIdleDemo decides when this
 * happens.
 */
#include "frontend/titledemo.h"

#include "core/deadlines.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "frontend/gamestarts.h"
#include "frontend/menubuttons.h"
#include "frontend/titlekeys.h"
#include "game/framedriver.h"
#include "sound/effects.h"

void StartDemo()
{
    g_session.gameModeBeforeDemo = g_session.gameMode;
    g_session.gameMode = MODE_ONE_PLAYER;
    g_demoRunning = true;
    PlayKeyClick();
    g_frameDriverForProgram.timeTrialEndMs = g_nowMs + kTimeTrialMs;
    StartGameFromTitle();
}

void RunIdleDemo()
{
    if (g_gameState != GS_MAIN_MENU) {
        return;  // a game has started this frame
    }
    // Neither the DEMO GAME click nor a passed idle deadline starts the demo while ESC is held.
    if ((MenuClicked(MENU_DEMO) || DeadlinePassed(g_idleDeadline, g_nowMs)) && EscUp()) {
        StartDemo();
    }
}
