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

// One global per picture, named after its file.
extern SysTexture* g_texAbcd3;
extern SysTexture* g_texFighter1;
extern SysTexture* g_texFighter2;
extern SysTexture* g_texAbcd2;
extern SysTexture* g_texAbcd4;
extern SysTexture* g_texEndfont;
extern SysTexture* g_texSparks;
extern SysTexture* g_texDiv;
extern SysTexture* g_texFlareplanet;
extern SysTexture* g_texStar1;
extern SysTexture* g_texStar2;
extern SysTexture* g_texStar3;
extern SysTexture* g_texBorderEasy;
extern SysTexture* g_texBorder;
extern SysTexture* g_texBorderHard;
extern SysTexture* g_texBorderAce;
extern SysTexture* g_texWeaponsBig;
extern SysTexture* g_texBonuses;
extern SysTexture* g_texDiamant;
extern SysTexture* g_texDiamantbig;
extern SysTexture* g_texMarks;
extern SysTexture* g_texNewlogo3;
extern SysTexture* g_texNewlogo3GlowBig;
extern SysTexture* g_texValkorenLogoBird;
extern SysTexture* g_texValkorenLogoBirdFlare;
extern SysTexture* g_texPause4;
extern SysTexture* g_texGameover;
extern SysTexture* g_texSkalle;
extern SysTexture* g_texRanks2;
extern SysTexture* g_texRanks3;
extern SysTexture* g_texMothership2;
extern SysTexture* g_texMothership2Mask;
extern SysTexture* g_texBeam;
extern SysTexture* g_texBird;
extern SysTexture* g_texSverd;
extern SysTexture* g_texPlaneter;
extern SysTexture* g_texButikk3;
extern SysTexture* g_texExplo;
extern SysTexture* g_texExplSmall;
extern SysTexture* g_texFlareTwo;
extern SysTexture* g_texFlareAtmos;
extern SysTexture* g_texFlareLine;
extern SysTexture* g_texFlareScoop;
extern SysTexture* g_texFlareStreak;
extern SysTexture* g_texFlareStreakBig;
extern SysTexture* g_texFlareStreakGuard;
extern SysTexture* g_texFlareLaser;
extern SysTexture* g_texFlarebomb;
extern SysTexture* g_texFlarebomb2;
extern SysTexture* g_texFlarebomb3;
extern SysTexture* g_texValkorenLogoFighter;
extern SysTexture* g_texValkorenLogoFightershadow;
extern SysTexture* g_texMemoryblocks;
extern SysTexture* g_texGuard;
extern SysTexture* g_texGuardmask;
extern SysTexture* g_texMedaljer;
extern SysTexture* g_texMeteors;
extern SysTexture* g_texMeteorbonuses;
extern SysTexture* g_texMeteormeter2;
extern SysTexture* g_texMoneyship;
extern SysTexture* g_texMoneyshipMask;
extern SysTexture* g_texMoneysucker2;
extern SysTexture* g_texMoneysucker2Mask;
extern SysTexture* g_texNumbers;
extern SysTexture* g_texRocket;
extern SysTexture* g_texShieldNew;
extern SysTexture* g_texValkorenLogoSword;
extern SysTexture* g_texValkorenLogoSwordGlow;
extern SysTexture* g_texFigterfire2;
extern SysTexture* g_texNewscreen;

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
extern HitMask* g_hitMaskDiamant;
extern HitMask* g_hitMaskDiamantbig;
extern HitMask* g_hitMaskMarks;
extern HitMask* g_hitMaskGuard;
extern HitMask* g_hitMaskMeteors;
extern HitMask* g_hitMaskMoneyship;
extern HitMask* g_hitMaskMoneysucker2;
extern HitMask* g_hitMaskRocket;

// The sheet sizes the collision code reads these masks with. A mask is only
// loaded when its picture has exactly this size; the guard ship, the money
// ship, the money sucker and the rocket use their picture's own size.
constexpr int kFighterMaskWidth = 440, kFighterMaskHeight = 27;
constexpr int kWeaponsBigMaskWidth = 672, kWeaponsBigMaskHeight = 100;
constexpr int kBonusesMaskWidth = 200, kBonusesMaskHeight = 740;
constexpr int kDiamantMaskWidth = 64, kDiamantMaskHeight = 143;
constexpr int kDiamantbigMaskWidth = 240, kDiamantbigMaskHeight = 561;
constexpr int kMarksMaskWidth = 200, kMarksMaskHeight = 140;
constexpr int kMeteorsMaskWidth = 624, kMeteorsMaskHeight = 717;
// Sheets without a mask file whose size the collision code also assumes.
constexpr int kMeteorbonusesWidth = 384, kMeteorbonusesHeight = 370;
constexpr int kMothership2Width = 288, kMothership2Height = 512;
constexpr int kGuardBeamWidth = 64, kGuardBeamHeight = 70;
