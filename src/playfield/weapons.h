// The ship's weapons: the value of Player::weapon. The shot each one fires
// comes with the player shots.
#pragma once

#include <cstdint>

enum Weapon : int16_t {
    WEAPON_SINGLE_SHOT = 0,
    WEAPON_DOUBLE_SHOT = 1,
    WEAPON_TRIPLE_SHOT = 2,
    WEAPON_QUAD_SHOT = 3,
    WEAPON_SUPER_TRIPLE = 4,
    WEAPON_PLASMA = 5,
    WEAPON_FIRE_BALLS = 6,
    WEAPON_LASER_BEAM = 7,
    WEAPON_WAR_I_PLASMA = 8,
    WEAPON_TIME_TRIAL = 9,  // the time trial's own, never bought or dropped
};

// Weapons a ship can hold: WEAPON_SINGLE_SHOT .. WEAPON_TIME_TRIAL.
inline constexpr int kShipWeaponCount = 10;

// The shop's line for the current weapon; the time trial's own weapon is
// never shown there.
inline constexpr const char* kWeaponShopTexts[kShipWeaponCount] = {
    "CURRENT WEAPON : SINGLE SHOT",       "CURRENT WEAPON : DOUBLE SHOT",
    "CURRENT WEAPON : TRIPLE SHOT",       "CURRENT WEAPON : QUAD SHOT",
    "CURRENT WEAPON : SUPER TRIPLE SHOT", "CURRENT WEAPON : PLASMA",
    "CURRENT WEAPON : FIREBALLS",         "CURRENT WEAPON : LASER",
    "CURRENT WEAPON : WAR.I.PLASMA",      "",
};
