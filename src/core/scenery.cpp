/*
 * Defines the per-game background zone and the lookups that read each player's star speeds through
 * the pointer views in g_starSpeeds.
 */
#include "core/scenery.h"

#include "core/session.h"

SceneryForGame g_sceneryForGame{};

void ResetSceneryForGame() { g_sceneryForGame = SceneryForGame{}; }

const StarSpeeds& StarSpeedsOf(int player)
{
    // Any out-of-range player falls back to index 0, so the array is never indexed outside its
    // four records.
    const bool valid = player >= 0 && player < kStarSpeedPlayers;
    return g_starSpeeds[static_cast<size_t>(valid ? player : 0)];
}

float CurrentStarFallSpeed() { return *StarSpeedsOf(g_session.currentPlayer).fallSpeed; }
