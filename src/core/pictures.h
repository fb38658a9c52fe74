// The handles of every picture the game loads at start-up, the hit masks that
// come with some of them and the flare table: shared by every screen. Start-up
// fills them (game/graphics.h); until then they are null.
#pragma once

#include "platform/texture.h"

#include <cstdint>

// One byte per pixel of the picture, row-major from the top row: 0 where the
// picture is empty, non-zero where it is solid. The picture's width and height
// go with it.
using HitMask = uint8_t;

// One global per picture, named after what it shows (the file it loads is in
// the loading table of game/graphics.cpp).
extern SysTexture* g_texBigFont;
extern SysTexture* g_texFighter1;
extern SysTexture* g_texFighter2;
extern SysTexture* g_texSmallFont;
extern SysTexture* g_texBigDigits;
extern SysTexture* g_texEndingFont;
extern SysTexture* g_texSparks;
extern SysTexture* g_texInterfaceIcons;
extern SysTexture* g_texPlanetFlare;
extern SysTexture* g_texStar1;
extern SysTexture* g_texStar2;
extern SysTexture* g_texStar3;
extern SysTexture* g_texBorderEasy;
extern SysTexture* g_texBorder;
extern SysTexture* g_texBorderHard;
extern SysTexture* g_texBorderAce;
extern SysTexture* g_texWeaponsBig;
extern SysTexture* g_texBonuses;
extern SysTexture* g_texGems;
extern SysTexture* g_texBigGems;
extern SysTexture* g_texRankMarkers;
extern SysTexture* g_texTitleLogo;
extern SysTexture* g_texTitleLogoGlow;
extern SysTexture* g_texValkorenLogoBird;
extern SysTexture* g_texValkorenLogoBirdFlare;
extern SysTexture* g_texPauseRay;
extern SysTexture* g_texGameover;
extern SysTexture* g_texSkull;
extern SysTexture* g_texRankInsignia;
extern SysTexture* g_texHudRankInsignia;
extern SysTexture* g_texMothership;
extern SysTexture* g_texMothershipMask;
extern SysTexture* g_texBeam;
extern SysTexture* g_texPromotionBird;
extern SysTexture* g_texPromotionSword;
extern SysTexture* g_texPlanets;
extern SysTexture* g_texShopPanel;
extern SysTexture* g_texExplosion;
extern SysTexture* g_texSmallExplosion;
extern SysTexture* g_texBarFlare;
extern SysTexture* g_texFlareAtmos;
extern SysTexture* g_texFlareLine;
extern SysTexture* g_texFlareScoop;
extern SysTexture* g_texFlareStreak;
extern SysTexture* g_texFlareStreakBig;
extern SysTexture* g_texFlareStreakGuard;
extern SysTexture* g_texFlareLaser;
extern SysTexture* g_texImpactFlare;
extern SysTexture* g_texRingFlare;
extern SysTexture* g_texCloudFlare;
extern SysTexture* g_texValkorenLogoFighter;
extern SysTexture* g_texValkorenLogoFightershadow;
extern SysTexture* g_texMemoryBlocks;
extern SysTexture* g_texGuard;
extern SysTexture* g_texGuardMask;
extern SysTexture* g_texMedals;
extern SysTexture* g_texMeteors;
extern SysTexture* g_texMeteorbonuses;
extern SysTexture* g_texMeteorMeter;
extern SysTexture* g_texMoneyShip;
extern SysTexture* g_texMoneyShipMask;
extern SysTexture* g_texMoneySucker;
extern SysTexture* g_texMoneySuckerMask;
extern SysTexture* g_texNumbers;
extern SysTexture* g_texRocket;
extern SysTexture* g_texShield;
extern SysTexture* g_texValkorenLogoSword;
extern SysTexture* g_texValkorenLogoSwordGlow;
extern SysTexture* g_texExhaustFlame;
extern SysTexture* g_texWindowSkin;

constexpr int kFlareCount = 33;  // flare1..flare21 and flare23..flare34; there is no flare22
constexpr int kStarBackgroundCount = 5;
constexpr int kFlareTableSize = 35;
extern SysTexture* g_texFlares[kFlareCount];
extern SysTexture* g_texStarBackgrounds[kStarBackgroundCount];
// The flares by the index that effects and alien data use: 0..20 flare1..21,
// 21 "flareplanet", 22..33 flare23..34, 34 "flare_2".
extern SysTexture* g_flareTable[kFlareTableSize];

// Hit masks loaded beside their pictures; null when the mask file is missing.
extern HitMask* g_hitMaskFighter1;
extern HitMask* g_hitMaskFighter2;
extern HitMask* g_hitMaskWeaponsBig;
extern HitMask* g_hitMaskBonuses;
extern HitMask* g_hitMaskGems;
extern HitMask* g_hitMaskBigGems;
extern HitMask* g_hitMaskRankMarkers;
extern HitMask* g_hitMaskGuard;
extern HitMask* g_hitMaskMeteors;
extern HitMask* g_hitMaskMoneyShip;
extern HitMask* g_hitMaskMoneySucker;
extern HitMask* g_hitMaskRocket;

// The sheet sizes the collision code reads these masks with. A mask is only
// loaded when its picture has exactly this size; the guard ship, the money
// ship, the money sucker and the rocket use their picture's own size.
constexpr int kFighterMaskWidth = 440, kFighterMaskHeight = 27;
constexpr int kWeaponsBigMaskWidth = 672, kWeaponsBigMaskHeight = 100;
constexpr int kBonusesMaskWidth = 200, kBonusesMaskHeight = 740;
constexpr int kGemsMaskWidth = 64, kGemsMaskHeight = 143;
constexpr int kBigGemsMaskWidth = 240, kBigGemsMaskHeight = 561;
constexpr int kRankMarkersMaskWidth = 200, kRankMarkersMaskHeight = 140;
constexpr int kMeteorsMaskWidth = 624, kMeteorsMaskHeight = 717;
// Sheets without a mask file whose size the collision code also assumes.
constexpr int kMeteorbonusesWidth = 384, kMeteorbonusesHeight = 370;
constexpr int kMothershipWidth = 288, kMothershipHeight = 512;
constexpr int kGuardBeamWidth = 64, kGuardBeamHeight = 70;
