// The game's shared moment-to-moment state: the frame clock, the game state
// that selects what each logic frame runs, the routines chosen per game mode
// and per screen, the frame's movement factor and the input lock. Every
// subsystem reads these; the frame driver (game/framedriver.h) runs them.
#pragma once

#include "core/deadlines.h"

#include <cstdint>

enum GameState : int {
    GS_PAUSED = 0,  // the interrupted state is in g_pausedState
    GS_PLAYING = 2,
    GS_MAIN_MENU = 5,  // title, attract pages and menu; the start-up state
    GS_GAME_OVER = 6,  // the tally pages
    GS_SHOP = 9,       // also where a resumed saved game starts
    GS_METEOR_STORM = 10,
    GS_MEMORY_STATION = 11,
    GS_GET_READY = 12,  // start of a game or level; the out-of-lives test
    GS_WARP = 13,
    GS_HISCORE_ENTRY = 15,
    GS_WARP_MALFUNCTION = 16,
    GS_METEOR_STORM_END = 17,  // the storm's result banner, then back to play
    GS_GEM_DROP = 18,
    GS_PROMOTION = 20,       // after the shop
    GS_TURN_GET_READY = 22,  // GET READY PLAYER after a turn change
    GS_INPUT_CONFIG = 23,
    GS_ENDING = 25,  // the ending runs its own loop
};

// ---- Kept for the whole program. A new game and a level start set the
// state, the hooks, the input lock and the aliens' watch at their own steps
// (from the clock or the mode), so none of these has a per-game start value.

// Only the values above are ever set; any other makes RunFrame do its common
// part only.
extern int g_gameState;
extern int g_pausedState;
// Milliseconds of the frame clock, stamped once at the start of every frame;
// never 0 once stamped. Deadlines (deadlines.h) are values of this clock.
extern uint32_t g_nowMs;
// The screen routine the main loop calls after RunFrame to queue the frame's
// drawing. Null draws nothing.
extern void (*g_screenCallback)();

// ---- Per-mode routine hooks, called without arguments. A new game installs
// them per mode (one ship or two at once, human or computer control); callers
// skip a null hook.
extern void (*g_playerControlFn)();  // every play-like frame
extern void (*g_collectPickupsFn)();
extern void (*g_alienShotsHitFn)();   // play and malfunction frames
extern void (*g_scoopFn)();           // play frames
extern void (*g_drawShipsFn)();       // by the play-field frame drawers
extern void (*g_hudTopLineFn)();      // last layer of the play-field drawers
extern void (*g_drawStarsFn)();
extern void (*g_drawAlienShotsFn)();

// The movement factor of the frame: every per-frame speed and countdown of
// the play field is scaled by it. Each main-loop pass copies the difficulty's
// speed into it.
extern float g_gameSpeed;

// Set for 500 ms at every change of screen or phase: fire and menu
// shortcuts are ignored meanwhile. RunFrame clears it once the clock passes.
extern int g_inputLock;
extern Deadline g_inputLockUntil;
inline constexpr uint32_t kInputLockMs = 500;
// g_inputLock for kInputLockMs from now.
void SetInputLock();

// ---- Reset for each game
struct GameStateForGame {
    // The bonus level's result table shows until the level flow clears this;
    // 0 = none. Weapons hold fire meanwhile.
    Deadline bonusResultsUntil = kDeadlineOff;
    // The promotion screen shows "PRESS FIRE TO CONTINUE" and takes FIRE.
    // Here, not with the screen: the autopilot below it presses FIRE then.
    int32_t promotionWaitsForFire = 0;
    bool operator==(const GameStateForGame&) const = default;
};
extern GameStateForGame g_gameStateForGame;
void ResetGameStateForGame();
// The promotion screen is up and waits for FIRE.
bool PromotionWaitsForFire();

// ---- Kept for the whole program
// The computer plays the demo game: set where the title starts the demo,
// cleared where the game goes back to the title. A new game reads it to
// install the computer's control.
extern bool g_demoRunning;
bool DemoRunning();
// No demo running, as at start-up.
void ResetDemoForProgram();

// Frames after the demo was left in which the title ignores fire, counted
// down by the frame driver while positive.
extern int g_demoExitGuard;

// When the title starts the demo by itself; every key click moves it on.
extern Deadline g_idleDeadline;
inline constexpr uint32_t kKeyClickIdleMs = 60000;

// The aliens' watch that the wave-complete rule reads.
extern uint32_t g_lastAlienSeenMs;  // last time a non-escort alien was drawn
extern int g_idleAlienFrames;       // play frames in which no alien acted
// A wave that is complete finishes this long after.
inline constexpr uint32_t kWaveEndDelayMs = 3000;
