#include "bonus/meteorstorm.h"

float g_stormDistance = 0.0f;
int32_t g_stormBannerOn = 0;
uint8_t g_stormHudReady = 0;
Deadline g_stormMeterUntil = kDeadlineOff;
float g_stormMeterSlideSpeed = 0.0f;
uint8_t g_stormMeterSlidingIn = 0;

MeteorStormForGame g_meteorStormForGame{};
float& g_stormMeterSlide = g_meteorStormForGame.meterSlide;

void ResetMeteorStormForGame() { g_meteorStormForGame = MeteorStormForGame{}; }

bool IsMeteorStormBannerShowing() { return g_stormBannerOn != 0; }
