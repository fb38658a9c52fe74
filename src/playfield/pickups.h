// Everything the ship can catch falls through one table: bonus items, coins,
// gems and rank markers. Killed aliens and bonus effects drop them through the
// spawners here; each play frame moves, animates and removes them, and the
// play-field drawer queues them. What a caught pickup does is ApplyBonus
// (bonuseffects.h); the catch test itself sits with the other collision tests
// (CollectPickups in collisions.h).
#pragma once

#include "core/bonusweights.h"
#include "core/pictures.h"
#include "platform/texture.h"

#include <array>
#include <cstdint>

// The kind a pickup carries. 0..36 are the random bonus items.
enum BonusKind : int32_t {
    BONUS_LETTER_E = 0,
    BONUS_LETTER_X = 1,
    BONUS_LETTER_T = 2,
    BONUS_LETTER_R = 3,
    BONUS_LETTER_A = 4,
    BONUS_RANDOM = 5,
    BONUS_MEMORY_STATION = 6,
    BONUS_MULTIPLIER_X2 = 7,
    BONUS_MULTIPLIER_X5 = 8,
    BONUS_EXTRA_BULLET = 9,
    BONUS_EXTRA_SPEED = 10,
    BONUS_SHIELD = 11,
    BONUS_SINGLE_SHOT = 12,
    BONUS_DOUBLE_SHOT = 13,
    BONUS_TRIPLE_SHOT = 14,
    BONUS_WARP = 15,
    BONUS_SCOOP = 16,
    BONUS_QUAD_SHOT = 17,
    BONUS_AUTO_FIRE = 18,
    BONUS_GEM_BOMB = 19,
    BONUS_METEOR_STORM = 20,
    BONUS_ARMOUR = 21,
    BONUS_SUCKER_A = 22,
    BONUS_SUCKER_B = 23,
    BONUS_SUCKER_C = 24,
    BONUS_MIRROR_MODE = 25,
    BONUS_MONEY_BOMB = 26,
    BONUS_EXTRA_LIFE = 27,
    BONUS_EXTRA_TIME = 28,
    BONUS_COIN_10 = 29,
    BONUS_COIN_50 = 30,
    BONUS_COIN_100 = 31,
    BONUS_COIN_200 = 32,
    BONUS_MONEY_DOUBLER = 33,
    BONUS_DRUNK_MODE = 34,
    BONUS_FREEZE = 35,
    BONUS_EXTRA_BULLET_SPEED = 36,
    // Never drawn at random:
    BONUS_FLYING_COIN_10 = 38,  // 38..41 fly outward from a burst, then fall as 29..32
    BONUS_FLYING_COIN_50 = 39,
    BONUS_FLYING_COIN_100 = 40,
    BONUS_FLYING_COIN_200 = 41,
    BONUS_STOLEN_COIN_10 = 42,  // 42..45 home on the money sucker; not catchable
    BONUS_STOLEN_COIN_50 = 43,
    BONUS_STOLEN_COIN_100 = 44,
    BONUS_STOLEN_COIN_200 = 45,
    BONUS_GEM = 46,
    BONUS_RANK_MARKER_1 = 48,  // 48..53 markers 1..6
    BONUS_RANK_MARKER_2 = 49,
    BONUS_RANK_MARKER_3 = 50,
    BONUS_RANK_MARKER_4 = 51,
    BONUS_RANK_MARKER_5 = 52,
    BONUS_RANK_MARKER_6 = 53,
    BONUS_RANK_DEMOTION = 64,
};

inline constexpr int kRandomBonusKinds = kBonusWeightSlots;  // kinds 0..36
static_assert(BONUS_EXTRA_BULLET_SPEED == kExtraBulletSpeedWeightSlot);
static_assert(BONUS_EXTRA_BULLET_SPEED + 1 == kRandomBonusKinds);
inline constexpr int kCoinValueCount = 4;  // 10, 50, 100, 200
inline constexpr int kMarkerCount = 7;     // markers 1..6, then the demotion marker
inline constexpr int kDemotionMarkerIndex = 6;

// One falling item. For a coin pulled to the money sucker vx is its
// approach divisor instead of a speed.
struct Pickup {
    int32_t collectible;  // 0: a coin on its way to the money sucker
    int32_t active;
    int32_t cellX, cellY;  // frame 0 in the sheet
    int32_t frameHeight, frameWidth;
    int32_t frameCount;
    float frame;  // truncated when used
    float frameDelay;
    float frameCountdown;
    int32_t kind;  // BonusKind
    SysTexture* sheet;
    const HitMask* mask;
    int32_t maskWidth, maskHeight;
    int32_t maskRect[4];  // left, top, right, bottom of frame 0 in the sheet
    float x, y;           // top left on the screen
    float vx, vy;
    float flyTimer;  // flying coins: frame-factor units until the coin settles
    uint8_t fastSettle;
    bool operator==(const Pickup&) const = default;
};

inline constexpr int kPickupSlots = 150;

// ---- Kept for the whole program: the level start, a turn change and the
// meteor storm empty the table (ClearPickups), not a new game; only a
// profile game's start drops a pending secret.
struct PickupsForProgram {
    // A slot is free when its active is 0.
    std::array<Pickup, kPickupSlots> pickups{};
    // 1 when the last DrawPickups queued nothing (always 1 in the time trial); a
    // pending warp waits for it. ClearPickups sets it too, since an empty table
    // shows nothing.
    int noPickupVisible = 1;
    // Where stolen coins fly to; the money sucker moves it.
    float coinTargetX = 0.0f;
    float coinTargetY = 0.0f;
    // A gem was pulled in a one-player game outside the demo; the next level
    // start turns it into a secret of the logged-in profile, if any.
    uint8_t gemPullSecretPending = 0;
    bool operator==(const PickupsForProgram&) const = default;
};
extern PickupsForProgram g_pickupsForProgram;
void ResetPickupsForProgram();

// ---- Fixed tables
// The bonus sheet's row of each random kind (ten 20 x 20 frames from x 0).
extern const std::array<int32_t, kRandomBonusKinds> kBonusSheetRows;
// The two start sets of g_bonusWeights (sums 2,254 and 710).
extern const std::array<int32_t, kRandomBonusKinds> kNormalBonusWeights;
extern const std::array<int32_t, kRandomBonusKinds> kTimeTrialBonusWeights;
// Weight slot to kind: the identity.
extern const std::array<int32_t, kRandomBonusKinds> g_bonusKindCodes;
// Indexed by marker 1..6, then demotion.
extern const std::array<int32_t, kMarkerCount> g_markerKinds;
extern const std::array<int32_t, kMarkerCount> kMarkerRows;
extern const std::array<float, kMarkerCount> g_markerFallSpeeds;

// A random bonus kind drawn from g_bonusWeights with the weapon brake of
// the current player's level; with skipRandom the RANDOM kind is drawn
// again too. -1 when a bounded number of redraws found nothing (the weights
// cannot yield a kind); that is logged once per call.
int DrawRandomBonusKind(bool skipRandom);

// The first free slot, or -1.
int FreePickupSlot();
// A slot made a falling bonus item (kinds 0..36) of the bonus sheet.
void SetBonusItemCell(Pickup& p, int kind);

void SpawnRandomBonus(float x, float y);
void SpawnGem(float x, float y);
void SpawnCoin(float x, float y);
void SpawnRankMarker(float x, float y, bool demotionAllowed);
void SpawnMissingRankMarker(int x, int y);
void SpawnCoinBurst(int x, int y, bool blueMoneyApplies, bool reduced);
// A coin a money sucker stole: `coin` 0..3 for 10, 50, 100 and 200 credits,
// at (x, y), homing on the sucker; the sucker makes the three draws.
void SpawnStolenCoin(int coin, float x, float y, float approachDivisor, float frameDelay, int frame);
void ReleaseStolenCoins();

void UpdatePickups();
void DrawPickups();
// Frees every slot (collectible 1, active 0).
void ClearPickups();
// A pickup was drawn in the last frame drawn: a pending warp waits.
bool AnyPickupVisible();
