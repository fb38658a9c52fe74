/*
 * Defines the shared frame state declared in the header. The game state starts at the main menu
 * and the clock and deadlines start at zero or off. Every mode hook and the screen routine start
 * null until a game or screen installs them.
 */
#include "core/gamestate.h"

int g_gameState = GS_MAIN_MENU;
int g_pausedState = GS_MAIN_MENU;
uint32_t g_nowMs = 0;
void (*g_screenCallback)() = nullptr;

void (*g_playerControlFn)() = nullptr;
void (*g_collectPickupsFn)() = nullptr;
void (*g_alienShotsHitFn)() = nullptr;
void (*g_scoopFn)() = nullptr;
void (*g_drawShipsFn)() = nullptr;
void (*g_hudTopLineFn)() = nullptr;
void (*g_drawStarsFn)() = nullptr;
void (*g_drawAlienShotsFn)() = nullptr;

float g_gameSpeed = 1.0f;

int g_inputLock = 0;
Deadline g_inputLockUntil = kDeadlineOff;
Deadline g_idleDeadline = kDeadlineOff;

GameStateForGame g_gameStateForGame{};

void ResetGameStateForGame() { g_gameStateForGame = GameStateForGame{}; }
bool PromotionWaitsForFire()
{
    // Both must hold, so a flag left set from an earlier promotion has no effect once the state
    // has moved on.
    return g_gameState == GS_PROMOTION && g_gameStateForGame.promotionWaitsForFire != 0;
}

bool g_demoRunning = false;
bool DemoRunning() { return g_demoRunning; }
void ResetDemoForProgram() { g_demoRunning = false; }

int g_demoExitGuard = 0;

uint32_t g_lastAlienSeenMs = 0;
int g_idleAlienFrames = 0;

void SetInputLock()
{
    g_inputLock = 1;
    // The deadline is a value of the frame clock: a lock set at 10000 ms holds until 10500 ms.
    g_inputLockUntil = g_nowMs + kInputLockMs;
}
