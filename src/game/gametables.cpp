#include "game/gametables.h"

#include "engine/random.h"

int16_t g_randomSevens[kRandomSevenCount];
float g_scoopWidths[kScoopWidthCount];

void FillRandomSevens()
{
    for (int16_t& entry : g_randomSevens) {
        entry = static_cast<int16_t>(RandInt(0, 7));
    }
}

void BuildScoopWidths()
{
    for (int i = 0; i < kScoopWidthCount; ++i) {
        g_scoopWidths[i] = 4.0f + 0.5f * static_cast<float>(i);
    }
}
