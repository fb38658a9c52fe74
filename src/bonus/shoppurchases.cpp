/*
 * Carries out the shop's purchases for the shopping player and decides how many rows the shop
 * offers. BuySelectedShopRow takes the selection, handles EXIT and a price the player cannot pay,
 * then hands the row to BuyShopRow. BuyShopRow applies the item and turns an outcome code into a
 * sound, a purchase count and a charge. UpdateShopProfileState refreshes the CLEAR SHIELDS offer,
 * the 250-level save award and the saves left, and ComputeOfferedRows reads that offer. The award
 * latch and the offer live in g_shopForProgram; the marker's once-only money award lives in
 * g_session.shopAwardGiven.
 */
#include "bonus/shoppurchases.h"

#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "core/session.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "playfield/weapons.h"
#include "sound/effects.h"

#include <algorithm>

namespace {

// A save is awarded when the level about to start is a multiple of this, e.g. on leaving level 249
// for level 250.
constexpr int kSaveAwardLevels = 250;
// Paid once, multiplied by the shopping player's score multiplier, when all rank markers are
// already held.
constexpr int64_t kMarkerAward = 1000000;

// Decodes the current profile into g_profileRecord, reads its best hit percent and clears the
// record on both paths so the decoded data does not linger; not logged in or a failed decode gives
// 0.
int ProfileBestHitPercent()
{
    if (!ShopProfileLoggedIn() || !DecodeProfileSlot(g_currentProfile)) {
        ClearProfileRecord();
        return 0;
    }
    const int best = g_profileRecord.bestHitPercent;
    ClearProfileRecord();
    return best;
}

// ---- The rank marker and the shields

// Returns: 1 bought and counted, 0 refused, 2 paid without counting.
int BuyRankMarker(Player& p)
{
    const int mask = RankMarkerMask(p);
    if (mask != kAllRankMarkers) {
        // Walks bits 32, 16, 8, 4, 2, 1 and adds the highest one missing; with mask 48 (32 and 16
        // held) it adds 8.
        for (int bit = 32; bit >= 1; bit /= 2) {
            if ((mask & bit) == 0) {
                AddRankMarker(p, bit);
                break;
            }
        }
        return 1;
    }
    // Every marker is held: the purchase only records secret 9 and pays the award once per
    // session.
    if (ShopProfileGame()) {
        MarkShopSecretFound(p, 9);
    }
    if (g_session.shopAwardGiven) {
        return 0;
    }
    g_session.shopAwardGiven = 1;
    p.score += kMarkerAward * ShopScoreMultiplier();
    // The demotion marker is allowed only if it has not been bought already.
    if (!p.demotionMarkerBought) {
        p.demotionMarkerAllowed = 1;
    }
    return 2;
}

bool ClearShields(Player& p)
{
    // Outside a profile game this returns false, which BuyShopRow turns into outcome 3: nothing
    // done and nothing charged.
    if (!ShopProfileGame()) {
        return false;
    }
    const int n = g_currentProfile;
    p.medalCardWeight = 20;
    p.medalWeightCountdown = 3;
    p.medals = 0;
    ClearProfileShieldOrder(n);
    ClearProfileShields(n, kAllShields);
    ClearProfileSecrets(n);
    // Clamped so the loop never writes outside secretsFound, even for a negative or oversized
    // picture count.
    const int count = std::clamp(g_secretViewerForProgram.pictureCount, 0, kSecretSlots);
    for (int i = 0; i < count; ++i) {
        p.secretsFound[static_cast<size_t>(i)] = 0;
    }
    MarkShopSecretFound(p, 26);
    NormalizeProfileBonusLevelStats(n);
    if (GetProfileShieldStage(g_currentProfile) == 1) {
        AdvanceProfileShieldStage(n);
    }
    return true;
}

// CLEAR SHIELDS is offered while the profile may clear them.
void UpdateClearShieldsOffer()
{
    // Cleared first so that outside a profile game the row is never offered.
    g_shopForProgram.clearShieldsOffered = 0;
    if (ShopProfileGame()) {
        const int stage = GetProfileShieldStage(g_currentProfile);
        g_shopForProgram.clearShieldsOffered =
            (stage == 1 || stage == 2) && HasAllProfileShields(g_currentProfile) ? 1 : 0;
    }
}

}  // namespace

void UpdateShopProfileState()
{
    UpdateClearShieldsOffer();
    if (ShopProfileGame()) {
        const int32_t next = ShopPlayer().level + 1;
        // The latch lets the award be given once at a multiple of 250; any other level clears it
        // for the next multiple. The award also needs the shop to have been left once this game.
        if (next % kSaveAwardLevels == 0) {
            if (g_shopForGame.leftOnce && !g_shopForProgram.saveAwardLatch) {
                AddProfileSave(g_currentProfile);
                g_shopForProgram.saveAwardLatch = 1;
                PlaySample(g_effectSamples[SFX_FANFARE], -1, 255, 0.0f);
            }
        } else {
            g_shopForProgram.saveAwardLatch = 0;
        }
    }
    // Zero when no profile is logged in.
    g_shopForProgram.savesLeft = ShopProfileLoggedIn() ? GetProfileSavesLeft(g_currentProfile) : 0;
}

// Rows are counted from kShopRowsBase: the default 83 gives 18 rows (EXIT and 17 items); a best of
// 70, 80 or 90 percent gives 19, 20 or 21 rows; the CLEAR SHIELDS offer gives all 22. Time trial
// keeps the default, and autoplay gets at least 21.
int ComputeOfferedRows()
{
    // From scratch every frame: a row whose reason has ended (CLEAR SHIELDS once bought) must not stay on offer.
    int rows = kShopRowsDefault;
    if (g_session.gameMode != MODE_TIME_TRIAL) {
        if (g_shopForProgram.clearShieldsOffered) {
            rows = kShopRowsMax;
        } else {
            const int best = ShopProfileLoggedIn() ? ProfileBestHitPercent() : 0;
            if (best >= 90) {
                rows = 86;
            } else if (best >= 80) {
                rows = 85;
            } else if (best >= 70) {
                rows = 84;
            }
        }
    }
    if (g_autoplay) {
        rows = std::max(rows, 86);
    }
    return rows - kShopRowsBase;
}

bool CanPayShopRow(int row)
{
    // The row is checked before the price table is indexed.
    return row >= 0 && row < kShopRows && ShopPlayer().money >= g_shopPrices[static_cast<size_t>(row)];
}

void BuyShopRow(int row)
{
    // EXIT and out-of-range rows buy nothing here.
    if (row <= SHOP_EXIT || row >= kShopRows) {
        return;
    }
    Player& p = ShopPlayer();
    if (!CanPayShopRow(row)) {
        PlaySample(g_effectSamples[SFX_BUZZER], -1, 200, 0.0f);
        return;
    }
    // Refuses a weapon already carried, so buying it again costs nothing.
    const auto weapon = [&p](int16_t w) {
        if (p.weapon == w) {
            return false;
        }
        p.weapon = w;
        return true;
    };
    // The highest speed that can be bought: the base plus the allowed number of steps.
    const float maxSpeed = g_session.shipSpeedBase + g_session.shipSpeedMaxSteps * g_session.shipSpeedStep;
    int outcome = 1;  // 1 bought and counted, 0 refused, 2 paid without counting, 3 nothing at all
    switch (row) {
        case SHOP_EXTRA_SPEED:
            outcome = p.speed < maxSpeed ? 1 : 0;
            if (outcome) {
                // Capped so that the last step never overshoots the maximum.
                p.speed = std::min(p.speed + g_session.shipSpeedStep, maxSpeed);
            }
            break;
        case SHOP_EXTRA_BULLET:
            outcome = p.bullets < kMaxBullets ? 1 : 0;
            if (outcome) {
                p.bullets += 1;
            }
            break;
        case SHOP_DOUBLE_SHOT:
            outcome = weapon(WEAPON_DOUBLE_SHOT);
            break;
        case SHOP_LESS_SPEED:
            outcome = p.speed > g_session.shipSpeedBase ? 1 : 0;
            if (outcome) {
                p.speed -= g_session.shipSpeedStep;
            }
            break;
        case SHOP_TRIPLE_SHOT:
            outcome = weapon(WEAPON_TRIPLE_SHOT);
            break;
        case SHOP_QUAD_SHOT:
            outcome = weapon(WEAPON_QUAD_SHOT);
            break;
        case SHOP_AUTO_FIRE:
            outcome = !p.superAutoFire && !p.autoFire ? 1 : 0;
            if (outcome) {
                p.autoFire = 1;
            }
            break;
        case SHOP_SUPER_TRIPLE:
            outcome = weapon(WEAPON_SUPER_TRIPLE);
            break;
        case SHOP_ARMOUR:
            outcome = AddArmour(p) ? 1 : 0;
            if (outcome) {
                g_playerCountsForLevel.waveArmourGained += 5;
            }
            break;
        case SHOP_PLASMA:
            outcome = weapon(WEAPON_PLASMA);
            break;
        case SHOP_EXTRA_LIFE:
            outcome = AddLife(p) ? 1 : 0;
            if (outcome) {
                g_playerCountsForLevel.waveLivesGained += 10;
            }
            break;
        case SHOP_FIRE_BALLS:
            outcome = weapon(WEAPON_FIRE_BALLS);
            break;
        case SHOP_GAME_SECRET:
            // Without the viewer's frame nothing is shown, and nothing charged.
            outcome = BuySecret(p) ? 1 : 3;
            break;
        case SHOP_RANK_MARKER:
            outcome = BuyRankMarker(p);
            break;
        case SHOP_EXTRA_TIME:
            outcome = p.powerSeconds < g_session.powerSecondsMax ? 1 : 0;
            if (outcome) {
                p.powerSeconds += 5;
            }
            break;
        case SHOP_LASER_BEAM:
            outcome = weapon(WEAPON_LASER_BEAM);
            break;
        case SHOP_WAR_I_PLASMA:
            outcome = weapon(WEAPON_WAR_I_PLASMA);
            break;
        case SHOP_ROCKET_PACK:
            outcome = p.rockets < kMaxRockets ? 1 : 0;
            if (outcome) {
                p.rockets = std::min(p.rockets + 10, kMaxRockets);
            }
            break;
        case SHOP_ALIEN_LOCK:
            // Set either way; only an existing lock makes this a refusal.
            outcome = p.alienLock ? 0 : 1;
            p.alienLock = 1;
            break;
        case SHOP_SUPER_AUTOFIRE:
            outcome = p.superAutoFire ? 0 : 1;
            if (outcome) {
                p.superAutoFire = 1;
                p.autoFireInterval = kSuperAutoFireInterval;
                p.autoFire = 1;
            }
            break;
        case SHOP_CLEAR_SHIELDS:
            outcome = ClearShields(p) ? 1 : 3;
            break;
        default:
            outcome = 3;
            break;
    }
    // Outcome 0 gives a refusal sound with no charge and 3 leaves silently. Outcome 1 is counted
    // and charged, and 2 is charged without counting.
    if (outcome == 0) {
        PlayShopRefusedSound();
        return;
    }
    if (outcome == 3) {
        return;
    }
    if (outcome == 1) {
        CountShopPurchase();
    }
    p.money -= g_shopPrices[static_cast<size_t>(row)];
}

void BuySelectedShopRow(int n)
{
    Player& p = ShopPlayer();
    const int row = g_shopForProgram.selection;
    // Bounds the selection to the rows offered this frame.
    if (!ShopRowOffered(row, n)) {
        return;  // the demo's "no row" buys nothing
    }
    if (row == SHOP_EXIT) {
        StartShopLeaving();
        return;
    }
    if (!CanPayShopRow(row)) {
        PlaySample(g_effectSamples[SFX_BUZZER], -1, 200, 0.0f);
        // A player who cannot pay and has less than the shop's minimum is sent out.
        if (p.money < kShopMinimumMoney) {
            StartShopLeaving();
        }
        return;
    }
    BuyShopRow(row);
    // Buying CLEAR SHIELDS ends its offer, so the rows shrink and the selection is pulled back
    // within them.
    if (row == SHOP_CLEAR_SHIELDS) {
        UpdateClearShieldsOffer();
        ClampShopSelection(ComputeOfferedRows());
    }
    // Low money closes the shop, except while a bought secret is shown in the viewer.
    if (p.money < kShopMinimumMoney && !g_secretViewerForProgram.open) {
        StartShopLeaving();
    }
}

void CountShopPurchase()
{
    ShopPlayer().shopPurchases += 1;
    PlaySample(g_effectSamples[SFX_CASH], -1, 100, 0.0f);
}

void PlayShopRefusedSound() { PlaySample(g_effectSamples[SFX_BUZZER2], -1, 200, 0.0f); }
