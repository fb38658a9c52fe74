// The promotion screen's state that the frame driver reads: the screen is
// over once its show time has been cut to now, by FIRE or by the end of its
// fanfare, and its banner is down.
#pragma once

#include "core/deadlines.h"

#include <cstdint>

// ---- Kept for the whole program; the shop sets the two deadlines when it
// promotes, and the screen's wait cuts them to now when it ends.
extern int32_t g_promotionBannerOn;
extern Deadline g_promotionShowUntil;
extern Deadline g_promotionWaitUntil;

// True once the screen has ended; false while it shows or when no promotion
// was ever started (the show time is off).
bool PromotionScreenOver();
