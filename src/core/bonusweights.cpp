/*
 * Defines the drop weight table, zeroed at program start, and the step that writes 60 into slot
 * 36.
 */
#include "core/bonusweights.h"

std::array<int32_t, kBonusWeightSlots> g_bonusWeights{};

void MakeExtraBulletSpeedCommon() { g_bonusWeights[kExtraBulletSpeedWeightSlot] = kCommonExtraBulletSpeedWeight; }
