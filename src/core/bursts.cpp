#include "core/bursts.h"

std::array<BurstSprite, kBurstSprites> g_burstSprites{};
