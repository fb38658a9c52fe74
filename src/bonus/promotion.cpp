#include "bonus/promotion.h"

#include "core/gamestate.h"

int32_t g_promotionBannerOn = 0;
Deadline g_promotionShowUntil = kDeadlineOff;
Deadline g_promotionWaitUntil = kDeadlineOff;

bool PromotionScreenOver()
{
    return g_promotionBannerOn == 0 && DeadlineRunning(g_promotionShowUntil) && g_nowMs >= g_promotionShowUntil;
}
