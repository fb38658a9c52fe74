#include "game/framedriver.h"

#include "platform/clock.h"

int g_gameState = GS_MAIN_MENU;
uint32_t g_nowMs = 0;
void (*g_screenCallback)() = nullptr;

void RunFrame()
{
    g_nowMs = SysGetTicks();
}
