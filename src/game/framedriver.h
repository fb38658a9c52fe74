// The per-frame driver: the frame clock, the game state and the screen
// routine that the main loop calls to draw each frame.
#pragma once

#include <cstdint>

enum GameState : int {
    GS_PAUSED = 0,
    GS_PLAYING = 2,
    GS_MAIN_MENU = 5,
    GS_GAME_OVER = 6,
    GS_SHOP = 9,
    GS_METEOR_STORM = 10,
    GS_MEMORY_STATION = 11,
    GS_GET_READY = 12,
    GS_WARP = 13,
    GS_HISCORE_ENTRY = 15,
    GS_WARP_MALFUNCTION = 16,
    GS_METEOR_STORM_END = 17,
    GS_GEM_DROP = 18,
    GS_PROMOTION = 20,
    GS_TURN_GET_READY = 22,
    GS_INPUT_CONFIG = 23,
    GS_ENDING = 25,
};

extern int g_gameState;
// Milliseconds of the frame clock, stamped once at the start of every frame.
extern uint32_t g_nowMs;
// The screen routine the main loop calls after RunFrame to queue the frame's drawing.
extern void (*g_screenCallback)();

void RunFrame();
