/*
 * Fills the shared table of random colour numbers once at start-up.
 */
#include "game/gametables.h"

#include "engine/random.h"

int16_t g_randomSevens[kRandomSevenCount];

void FillRandomSevens()
{
    for (int16_t& entry : g_randomSevens) {
        entry = static_cast<int16_t>(RandInt(0, 7));
    }
}
