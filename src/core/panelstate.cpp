#include "core/panelstate.h"

int32_t g_panelMoneyRefresh = 0;
int32_t g_panelBarsRefresh = 0;
