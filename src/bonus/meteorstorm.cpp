#include "bonus/meteorstorm.h"

float g_stormDistance = 0.0f;
int32_t g_stormBannerOn = 0;
uint8_t g_stormHudReady = 0;
Deadline g_stormMeterUntil = kDeadlineOff;
float g_stormMeterSlide = kStormMeterHidden;
float g_stormMeterSlideSpeed = 0.0f;
uint8_t g_stormMeterSlidingIn = 0;

bool IsMeteorStormBannerShowing() { return g_stormBannerOn != 0; }
