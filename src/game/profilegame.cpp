/*
 * Pushes the current game's figures into the logged-in profile's records. These are the hit
 * percentage of each playing player and, in one-player games only, the secrets, the level reached,
 * the levels played and the most money, plus the score at the hundredth level.
 */
#include "game/profilegame.h"

#include "bonus/bonuseffects.h"
#include "core/gamestate.h"
#include "core/saturating.h"
#include "core/session.h"
#include "game/levelflow.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "playfield/pickups.h"
#include "playfield/player.h"

#include <algorithm>

namespace {

constexpr int64_t kCenturySecretScore = 200000000;
constexpr int kCenturySecret = 26;
constexpr int kGemPullSecret = 4;

// A hit percentage counts once a player is past the easy first levels.
constexpr int kHitPercentFromLevel = 26;

}  // namespace

void RecordLevelStats()
{
    const int n = g_currentProfile;
    if (!IsProfileIndex(n) || DemoRunning()) {
        return;
    }
    const bool twoPlayers =
        g_session.gameMode == MODE_TWO_PLAYERS_TURNS || g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER;
    for (int i = 0; i < (twoPlayers ? 2 : 1); ++i) {
        const Player& p = g_players[static_cast<size_t>(i)];
        // A player who fired no shot records no percentage, whatever his level.
        if (p.level >= kHitPercentFromLevel && p.shotsFired > 0) {
            RecordProfileHitPercent(n, HitPercent(p.hits, p.shotsFired));
        }
    }
    if (g_session.gameMode != MODE_ONE_PLAYER) {
        return;
    }
    FormatProfileMostSecrets(n);
    if (g_pickupsForProgram.gemPullSecretPending) {
        // The flag is cleared before recording, so the gem-pull secret goes in once each time the
        // flag is set.
        g_pickupsForProgram.gemPullSecretPending = 0;
        RecordGameSecret(kGemPullSecret);
    }
    RecordProfileLevelReached(n, CurrentPlayer().level);
    AddProfileLevelsPlayed(n, g_levelFlowForGame.levelsPlayedThisGame);
    // Zeroed after adding, so the next level start adds only the levels played since this one.
    g_levelFlowForGame.levelsPlayedThisGame = 0;
    RecordProfileMoney(n, g_bonusForGame.mostMoneyThisGame);
}

void RecordCenturyScore(int64_t score)
{
    // Returns outside one-player games and whenever ProfileWhoseChoicesApply gives a negative
    // value.
    if (g_session.gameMode != MODE_ONE_PLAYER || ProfileWhoseChoicesApply() < 0) {
        return;
    }
    RecordProfileScoreAtLevel100(g_currentProfile, score);
    if (score >= kCenturySecretScore) {
        RecordGameSecret(kCenturySecret);
    }
}
