#include "bonus/warp.h"

#include "engine/random.h"

WarpForGame g_warpForGame{};
int32_t& g_malfunctionCount = g_warpForGame.malfunctionCount;
int32_t& g_malfunctionInterval = g_warpForGame.malfunctionInterval;

Deadline g_malfunctionVoiceAt = kDeadlineOff;
int32_t g_malfunctionVoiceRepeats = 0;

void ResetWarpForGame()
{
    g_warpForGame = WarpForGame{};
    g_malfunctionInterval += RandInt(-2000, 6000);
}
