#include "playfield/aliens.h"

std::array<AlienField, kAlienFields> g_aliens{};

uint8_t g_levelMirrored = 0;
int32_t g_levelFrameCount = 0;
std::array<int32_t, kMaxFormations> g_groupSizes{};
int32_t g_entryWaitFrames = 0;
int32_t g_entryWaitStep = 1;
int32_t g_alienActedThisFrame = 0;
int32_t g_playerFiredThisWave = 0;
int32_t g_noFireRewardArmed = 0;
Deadline g_getReadyEndMs = kDeadlineOff;
int32_t g_bossAlienIndex = -1;
