// The drop weights of the random bonus items. They live this low because the
// session's difficulty steps change a weight as well as the play field's
// drops and bonus effects: the hundredth level makes the extra bullet speed
// a common drop. The play field (playfield/pickups.h) names the slots, holds
// the two start sets and draws from these weights.
// Stays in core: the session (core/session.cpp) changes a weight, and it
// sits below the play field.
#pragma once

#include <array>
#include <cstdint>

// One weight per random bonus kind 0..36; slot i is the weight of kind i.
inline constexpr int kBonusWeightSlots = 37;
inline constexpr int kExtraBulletSpeedWeightSlot = 36;
inline constexpr int32_t kCommonExtraBulletSpeedWeight = 60;

// ---- Reset for each game: a new game writes its mode's start set
// (ResetBonusForGame, bonus/bonuseffects.h); during the game single
// weights are changed by a lost ship, the SUCKER items, the difficulty steps
// and the profile's start rewards.
extern std::array<int32_t, kBonusWeightSlots> g_bonusWeights;

// The hundredth level's step: EXTRA BULLET SPEED becomes a common drop.
void MakeExtraBulletSpeedCommon();
