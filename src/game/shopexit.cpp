/*
 * Decides where the shop leads once its panel is out. ExitShop clears the warp flags and lets
 * OfferNewTopRanks open rank 21 or 22 on the profile. It then promotes the shopper if all rank
 * markers are held, or else calls NoPromotion. NoPromotion gives player 1 his own visit in the
 * two-player-together game when he qualifies, and otherwise completes the level.
 */
#include "game/shopexit.h"

#include "bonus/promotion.h"
#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "bonus/shoppurchases.h"
#include "core/gamestate.h"
#include "core/panelstate.h"
#include "core/session.h"
#include "engine/random.h"
#include "game/hud.h"
#include "game/levelflow.h"
#include "game/shopscreen.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "playfield/player.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>

namespace {

constexpr int64_t kMarkerAward = 1000000;
constexpr int64_t kHighRankAward = 50000000;
constexpr int kRankChampion = 21;
constexpr int kRankAfterChampion = 22;
// Without a logged-in profile, a promotion stops at this rank; with one, it stops at the profile's
// available ranks.
constexpr int kPromotionCapWithoutProfile = 20;
constexpr uint32_t kPromotionShowMs = 1200000;
constexpr uint32_t kPromotionFirstStepMs = 4000;

void ClearMarkers(Player& p)
{
    p.rankMarkers = 0.0f;
    p.markerOrderForward = -1;
    p.markerOrderBackward = -1;
}

void NoPromotion()
{
    if (SecondPlayerMayShop()) {
        StartSecondPlayerShopVisit();
        return;
    }
    EndShopMouseMode();
    g_gameState = GS_PLAYING;
    CompleteLevel();
}

void AnnounceTopRank(Player& p, int ranks)
{
    ClearMarkers(p);
    AnnounceNewRank();
    SetProfileRanksAvailable(g_currentProfile, ranks);
    QueueSpeech(g_voiceSamples[VOICE_NEW], 40, 1);
    QueueSpeech(g_voiceSamples[VOICE_RANK], 40, 1);
    QueueSpeech(g_voiceSamples[VOICE_AVAILABLE], 40, 1);
    // This flag is set here and checked by ExitShop after OfferNewTopRanks, so a newly available
    // rank replaces the promotion on this exit.
    g_shopForLevel.stagePromotion = 1;
}

void OfferNewTopRanks(Player& p)
{
    if (!ShopProfileGame()) {
        return;
    }
    const int available = GetProfileRanksAvailable(g_currentProfile);
    const bool allShields = HasAllProfileShields(g_currentProfile);
    // Rank 22 is tried first. It needs all shields, a level above 500, rank 21, every secret
    // picture, and rank 22 not yet available; only this case pays the marker award.
    if (allShields && p.level > 500 && p.rank == kRankChampion &&
        p.secretsCount == g_secretViewerForProgram.pictureCount && available < kRankAfterChampion) {
        p.score += kMarkerAward * ShopScoreMultiplier();
        AnnounceTopRank(p, kRankAfterChampion);
    } else if (p.rank == 20 && p.level > 100 && p.perfectBonusCount >= 24 && available < kRankChampion) {
        AnnounceTopRank(p, kRankChampion);
    }
}

void TakeDemotionMarkerAway(Player& p)
{
    p.demotionMarkerBought = 1;
    p.demotionMarkerAllowed = 0;
}

void Promote(Player& p)
{
    const int cap = ShopProfileLoggedIn() ? GetProfileRanksAvailable(g_currentProfile) : kPromotionCapWithoutProfile;
    ClearMarkers(p);
    // The marker award is paid before the cap check, so a full set of markers pays even when no
    // promotion follows.
    p.score += kMarkerAward * ShopScoreMultiplier();
    // Example: without a profile at rank 20, the cap is 20 and min(20, kRankCount - 1) is at most
    // 20, so the player is not promoted.
    if (p.rank >= std::min(cap, kRankCount - 1)) {
        NoPromotion();
        return;
    }
    p.rank += 1;
    g_session.promotedPlayer = ShopPlayerIndex();
    p.highestRank = std::max(p.highestRank, p.rank);
    g_promotionForGame.showUntil = g_nowMs + kPromotionShowMs;
    g_promotionForGame.waitUntil = g_nowMs + kPromotionFirstStepMs;
    if (p.rank == kRankChampion) {
        if (ShopProfileGame()) {
            MarkShopSecretFound(p, 25);
        }
        TakeDemotionMarkerAway(p);
    } else if (p.rank >= kRankAfterChampion) {
        // Reaching exactly rank 22 with a logged-in, non-easy profile at shield stage 0 moves that
        // profile to its next shield stage.
        if (p.rank == kRankAfterChampion && ShopProfileLoggedIn() && GetProfileShieldStage(g_currentProfile) == 0 &&
            !IsEasyProfile(g_currentProfile)) {
            AdvanceProfileShieldStage(g_currentProfile);
        }
        p.score += kHighRankAward * ShopScoreMultiplier();
        TakeDemotionMarkerAway(p);
    }
    PlayPromotionFanfare();
    g_gameState = GS_PROMOTION;
    EndShopMouseMode();
}

}  // namespace

void ExitShop()
{
    g_shopForProgram.leaving = 0;
    SetInputLock();
    g_panelStateForProgram.moneyRefresh = 0;
    // In the two-player-together game both ships' flags are cleared; otherwise only the shopper's
    // flag is cleared.
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        g_players[0].warpOwnsLevelEnd = 0;
        g_players[1].warpOwnsLevelEnd = 0;
    } else {
        ShopPlayer().warpOwnsLevelEnd = 0;
    }
    Player& p = ShopPlayer();
    OfferNewTopRanks(p);
    if (!HasAllRankMarkers(ShopPlayerIndex()) || g_shopForLevel.stagePromotion) {
        NoPromotion();
    } else {
        Promote(p);
    }
}

bool SecondPlayerMayShop()
{
    const Player& second = g_players[1];
    // Requiring shopPlayer 0 makes this check fail once player 1's visit has set it to 1.
    return g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER && g_session.shopPlayer == 0 &&
           second.money >= kShopMinimumMoney && HasLivesLeft(second);
}

void StartSecondPlayerShopVisit()
{
    // Each shop voice that exists widens the draw; without any the draw is
    // still made.
    constexpr std::array<VoiceId, 5> kShopVoices = {VOICE_SHOP1, VOICE_SHOP2, VOICE_SHOP3, VOICE_SHOP4, VOICE_SHOP5};
    int voices = 2;
    for (const VoiceId v : kShopVoices) {
        voices += g_voiceSamples[static_cast<size_t>(v)] != 0 ? 1 : 0;
    }
    // A pick from 0 to 4 names a shop voice; any higher pick plays nothing.
    const int pick = RandInt(0, voices);
    if (pick >= 0 && pick < static_cast<int>(kShopVoices.size())) {
        QueueSpeech(g_voiceSamples[static_cast<size_t>(kShopVoices[static_cast<size_t>(pick)])], 0, 0);
    }
    g_session.shopPlayer = 1;
    ResetShopPanel();
    UpdateShopProfileState();
    PlayShopMusic();
    Player& second = g_players[1];
    second.autoFire = second.superAutoFire;
    g_secretViewerForProgram.slide = kSecretViewerParked;
    g_gameState = GS_SHOP;
    EndShopMouseMode();
}
