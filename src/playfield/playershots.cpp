/*
 * Runs the player shots held in g_playerShots, where baseKind picks one of two paths: weapon shots
 * that fly straight and step along a chain of kinds in kShotKinds, and rockets (kRocketKind) that
 * turn one heading at a time toward an alien. SpawnPlayerShot fills a free slot, charges its count
 * to the owner and spawns the kind's children depth first. UpdatePlayerShots moves and ends shots
 * once per play frame, and DrawPlayerShots queues their blits and glows. Both paths refresh
 * srcRect through SetPlayerShotCell, and every end passes through EndPlayerShot, which returns the
 * count to the owner's shotsInFlight.
 */
#include "playfield/playershots.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/slots.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/player.h"
#include "sound/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// ---- Whole program: the tables

const std::array<ShotKind, kShotKindCount> kShotKinds = {{
    // sheet x, y, width, height, dy, dx, child 1, child 2, y offset, x offset, next, beam
    {32, 0, 4, 10, -5.5f, 0.0f, 0, 0, 0, 0, 2, 0},           // 0
    {48, 0, 4, 10, -5.5f, 0.0f, 66, 0, 0, -8, 3, 0},         // 1
    {32, 15, 4, 10, -5.5f, 0.0f, 0, 0, 0, 0, 0, 0},          // 2
    {48, 15, 4, 10, -5.5f, 0.0f, 0, 0, 0, 0, 1, 0},          // 3
    {80, 0, 6, 10, -7.6f, 0.06f, 63, 64, 0, -5, 5, 0},       // 4
    {80, 15, 6, 10, -6.5f, 0.0f, 0, 0, 0, 0, 4, 0},          // 5
    {32, 31, 10, 12, -6.5f, -2.0f, 0, 0, 0, 0, 12, 0},       // 6
    {64, 31, 10, 12, -6.5f, 2.0f, 0, 0, 0, 0, 13, 0},        // 7
    {48, 31, 8, 12, -7.5f, 0.0f, 6, 7, 0, 0, 10, 0},         // 8
    {112, 0, 4, 10, -6.5f, 0.0f, 14, 15, 0, 0, 11, 0},       // 9
    {48, 46, 8, 12, -6.5f, 0.0f, 12, 13, 0, 0, 8, 0},        // 10
    {112, 15, 4, 10, -6.5f, 0.0f, 0, 0, 0, 0, 9, 0},         // 11
    {32, 46, 9, 11, -5.5f, -2.0f, 0, 0, 0, 0, 6, 0},         // 12
    {64, 46, 9, 12, -5.5f, 2.0f, 0, 0, 0, 0, 7, 0},          // 13
    {96, 0, 8, 10, -5.5f, -1.0f, 0, 0, 0, 0, 16, 0},         // 14
    {128, 0, 8, 10, -5.5f, 1.0f, 0, 0, 0, 0, 17, 0},         // 15
    {96, 15, 8, 10, -5.5f, -2.0f, 0, 0, 0, 0, 14, 0},        // 16
    {128, 15, 8, 10, -5.5f, 2.0f, 0, 0, 0, 0, 15, 0},        // 17
    {176, 0, 22, 41, -19.0f, 0.0f, 0, 0, 20, 0, 49, 0},      // 18
    {0, 0, 32, 78, -25.0f, 165.0f, 20, 21, 5, 0, 20, 0},     // 19
    {144, 0, 32, 78, -25.0f, 163.0f, 0, 0, 5, 0, 19, 0},     // 20
    {144, 0, 32, 78, -25.0f, 163.0f, 0, 0, 5, 0, 19, 0},     // 21
    {240, 0, 16, 100, 0.0f, 0.0f, 0, 0, 86, 0, 23, 1},       // 22
    {256, 0, 16, 100, 0.0f, 0.0f, 0, 0, 86, 0, 24, 1},       // 23
    {272, 0, 16, 100, 0.0f, 0.0f, 0, 0, 86, 0, 50, 1},       // 24
    {304, 0, 21, 50, -7.0f, 200.0f, 26, 30, 29, 0, 26, 0},   // 25
    {336, 0, 21, 51, -8.0f, 200.0f, 0, 0, 29, 0, 27, 0},     // 26
    {368, 0, 21, 50, -6.0f, 200.0f, 0, 0, 29, 0, 28, 0},     // 27
    {400, 0, 22, 52, -7.0f, 200.0f, 0, 0, 29, 0, 29, 0},     // 28
    {432, 0, 22, 52, -8.0f, 200.0f, 0, 0, 29, 0, 25, 0},     // 29
    {304, 52, 11, 25, -8.0f, 190.0f, 31, 0, 15, 0, 31, 0},   // 30
    {320, 52, 11, 25, -9.0f, 190.0f, 0, 0, 15, 0, 32, 0},    // 31
    {336, 52, 11, 25, -6.0f, 190.0f, 0, 0, 15, 0, 33, 0},    // 32
    {352, 52, 11, 25, -6.0f, 190.0f, 0, 0, 15, 0, 34, 0},    // 33
    {368, 52, 11, 25, -6.0f, 190.0f, 0, 0, 15, 0, 30, 0},    // 34
    {176, 46, 8, 50, 0.0f, 0.0f, 0, 0, 50, 0, 36, 1},        // 35
    {192, 46, 8, 50, 0.0f, 0.0f, 0, 0, 50, 0, 37, 1},        // 36
    {208, 46, 8, 50, -22.0f, 165.0f, 0, 0, 50, 0, 57, 1},    // 37
    {80, 46, 11, 20, -23.0f, 165.0f, 0, 0, 10, 0, 38, 0},    // 38
    {112, 46, 16, 39, -24.0f, 165.0f, 40, 41, 3, 0, 40, 0},  // 39
    {128, 46, 16, 39, -24.4f, 163.0f, 0, 0, 3, 0, 39, 0},    // 40
    {128, 46, 16, 39, -24.3f, 163.0f, 0, 0, 3, 0, 39, 0},    // 41
    {48, 76, 4, 6, -6.0f, 0.0f, 43, 44, 0, 0, 42, 0},        // 42
    {32, 76, 5, 6, -5.0f, -1.0f, 0, 0, 0, 0, 43, 0},         // 43
    {64, 76, 5, 6, -5.0f, 1.0f, 0, 0, 0, 0, 44, 0},          // 44
    {96, 31, 4, 5, -5.0f, -1.0f, 46, 0, 0, 0, 45, 0},        // 45
    {128, 31, 4, 5, -5.0f, 1.0f, 0, 0, 0, 0, 46, 0},         // 46
    {48, 61, 12, 5, -4.0f, 0.0f, 0, 0, 0, 0, 56, 0},         // 47
    {32, 61, 2, 5, -4.0f, 0.0f, 0, 0, 0, 0, 55, 0},          // 48
    {208, 0, 22, 41, -19.0f, 0.0f, 0, 0, 20, 0, 18, 0},      // 49
    {288, 0, 16, 100, -6.0f, 0.0f, 0, 0, 86, 0, -1, 1},      // 50
    {464, 0, 48, 66, 0.0f, 0.0f, 0, 0, 70, 0, 52, 0},        // 51
    {512, 0, 48, 66, 0.0f, 0.0f, 0, 0, 70, 0, 53, 0},        // 52
    {560, 0, 48, 66, 0.0f, 0.0f, 0, 0, 70, 0, 54, 0},        // 53
    {608, 0, 48, 66, 0.0f, 0.0f, 0, 0, 70, 0, -1, 0},        // 54
    {32, 68, 2, 5, -4.0f, 0.0f, 0, 0, 0, 0, 48, 0},          // 55
    {48, 68, 12, 5, -4.0f, 0.0f, 0, 0, 0, 0, 47, 0},         // 56
    {224, 46, 8, 50, 0.0f, 0.0f, 0, 0, 50, 0, -1, 1},        // 57
    {304, 52, 11, 25, -8.0f, 200.0f, 0, 0, 10, 0, 59, 0},    // 58
    {320, 52, 11, 25, -7.0f, 200.0f, 0, 0, 10, 0, 60, 0},    // 59
    {336, 52, 11, 25, -7.0f, 200.0f, 0, 0, 10, 0, 61, 0},    // 60
    {352, 52, 11, 25, -7.0f, 200.0f, 0, 0, 10, 0, 62, 0},    // 61
    {368, 52, 11, 25, -7.0f, 200.0f, 0, 0, 10, 0, 58, 0},    // 62
    {80, 0, 6, 10, -7.5f, 0.2f, 65, 0, -2, -15, 5, 0},       // 63
    {80, 0, 6, 10, -7.6f, -0.06f, 0, 0, 0, 5, 5, 0},         // 64
    {80, 0, 6, 10, -7.5f, -0.2f, 0, 0, -2, 15, 5, 0},        // 65
    {48, 0, 4, 10, -5.5f, 0.0f, 0, 0, 0, 8, 3, 0},           // 66
    {464, 0, 26, 68, -20.0f, 0.0f, 0, 0, 0, 0, 68, 0},       // 67
    {496, 0, 26, 68, -20.0f, 0.0f, 0, 0, 0, 0, 67, 0},       // 68
}};

// Indexed by the same kind numbers as kShotKinds. The spark fields are read only in
// SpawnPlayerShot, for every kind spawned there including children. The glow fields are read on
// every draw of whatever kind the shot has reached. A glow flag of 0, as in kinds 47, 55 and 56,
// draws no glow.
const std::array<ShotLook, kShotKindCount> kShotLooks = {{
    // spark size, r, g, b, alpha; glow flag, picture, turn, half width, half height, y shift, r, g, b
    {50, 255, 255, 255, 255, 1, GLOW_STREAK, 0, 64, 24, 4, 255, 128, 0},        // 0
    {50, 0, 255, 0, 300, 1, GLOW_STREAK, 0, 64, 24, 4, 0, 255, 0},              // 1
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 0, 64, 24, 4, 255, 0, 0},                   // 2
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 0, 64, 24, 4, 64, 255, 64},                 // 3
    {40, 255, 200, 50, 255, 1, GLOW_STREAK, 2, 64, 24, 4, 255, 0, 0},           // 4
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 0, 64, 24, 4, 255, 0, 0},                   // 5
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 340, 64, 24, 4, 255, 0, 255},               // 6
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 20, 64, 24, 4, 255, 0, 255},                // 7
    {70, 255, 90, 255, 255, 1, GLOW_STREAK, 0, 64, 24, 4, 255, 0, 255},         // 8
    {60, 64, 255, 255, 500, 1, GLOW_STREAK, 0, 64, 24, 4, 0, 128, 255},         // 9
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 0, 64, 24, 4, 255, 64, 255},                // 10
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 0, 64, 24, 4, 0, 0, 255},                   // 11
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 340, 64, 24, 4, 255, 64, 255},              // 12
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 20, 64, 24, 4, 255, 64, 255},               // 13
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 345, 64, 24, 4, 0, 128, 255},               // 14
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 15, 64, 24, 4, 0, 128, 255},                // 15
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 345, 64, 24, 4, 0, 0, 255},                 // 16
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 15, 64, 24, 4, 0, 0, 255},                  // 17
    {150, 255, 100, 200, 255, 1, GLOW_STREAK_BIG, 0, 64, 64, 10, 255, 0, 255},  // 18
    {150, 255, 255, 255, 255, 1, GLOW_STREAK_BIG, 0, 64, 80, -8, 0, 255, 255},  // 19
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 64, 80, -8, 0, 200, 255},            // 20
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 64, 80, -8, 0, 128, 255},            // 21
    {120, 128, 255, 255, 400, 1, GLOW_LASER, 0, 48, 400, -350, 255, 0, 255},    // 22
    {110, 128, 255, 255, 300, 1, GLOW_LASER, 0, 48, 400, -350, 255, 0, 0},      // 23
    {100, 128, 255, 255, 200, 1, GLOW_LASER, 0, 48, 400, -350, 0, 0, 255},      // 24
    {80, 255, 255, 20, 300, 1, GLOW_STREAK_BIG, 0, 64, 64, 0, 255, 128, 0},     // 25
    {70, 255, 230, 0, 255, 1, GLOW_STREAK_BIG, 0, 64, 64, 0, 255, 200, 40},     // 26
    {60, 255, 128, 0, 255, 1, GLOW_STREAK_BIG, 0, 64, 64, 0, 255, 128, 0},      // 27
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 64, 64, 0, 255, 200, 0},             // 28
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 64, 64, 0, 255, 0, 0},               // 29
    {50, 255, 240, 0, 255, 1, GLOW_STREAK_BIG, 0, 48, 48, 5, 255, 120, 0},      // 30
    {50, 255, 200, 64, 200, 1, GLOW_STREAK_BIG, 0, 48, 48, 5, 255, 60, 0},      // 31
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 48, 48, 5, 255, 0, 0},               // 32
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 48, 48, 5, 255, 100, 64},            // 33
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 48, 48, 5, 255, 0, 0},               // 34
    {80, 128, 255, 255, 400, 1, GLOW_LASER, 0, 24, 400, -350, 255, 0, 255},     // 35
    {75, 128, 255, 255, 300, 1, GLOW_LASER, 0, 24, 400, -350, 255, 0, 0},       // 36
    {70, 128, 255, 255, 200, 1, GLOW_LASER, 0, 24, 400, -350, 0, 0, 255},       // 37
    {80, 255, 100, 200, 255, 1, GLOW_STREAK_BIG, 0, 32, 32, 0, 255, 0, 255},    // 38
    {100, 255, 255, 255, 255, 1, GLOW_STREAK_BIG, 0, 32, 32, 0, 0, 128, 255},   // 39
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 32, 32, 0, 0, 255, 255},             // 40
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 32, 32, 0, 0, 200, 255},             // 41
    {40, 255, 80, 255, 300, 1, GLOW_STREAK, 0, 32, 20, 2, 255, 0, 255},         // 42
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 345, 32, 20, 2, 255, 0, 255},               // 43
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 15, 32, 20, 2, 255, 0, 255},                // 44
    {40, 64, 255, 255, 300, 1, GLOW_STREAK, 350, 32, 20, 2, 0, 0, 255},         // 45
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 10, 32, 20, 2, 0, 0, 255},                  // 46
    {35, 0, 255, 0, 200, 0, GLOW_STREAK, 0, 64, 24, 4, 0, 255, 0},              // 47
    {30, 255, 255, 255, 255, 1, GLOW_STREAK, 0, 32, 20, 2, 255, 128, 0},        // 48
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 64, 64, 10, 255, 64, 255},           // 49
    {1, 1, 1, 1, 1, 1, GLOW_LASER, 0, 48, 400, -350, 0, 128, 255},              // 50
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 0, 64, 24, 4, 1, 1, 1},                     // 51
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 0, 64, 24, 4, 1, 1, 1},                     // 52
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 0, 64, 24, 4, 1, 1, 1},                     // 53
    {1, 1, 1, 1, 1, 1, GLOW_STREAK, 0, 64, 24, 4, 1, 1, 1},                     // 54
    {1, 1, 1, 1, 1, 0, GLOW_STREAK, 0, 64, 24, 4, 1, 1, 1},                     // 55
    {1, 1, 1, 1, 1, 0, GLOW_STREAK, 0, 64, 24, 4, 1, 1, 1},                     // 56
    {1, 1, 1, 1, 1, 1, GLOW_LASER, 0, 24, 400, -350, 0, 0, 255},                // 57
    {60, 255, 200, 20, 255, 1, GLOW_STREAK_BIG, 0, 32, 32, 0, 255, 128, 0},     // 58
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 32, 32, 0, 255, 64, 0},              // 59
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 32, 32, 0, 255, 0, 0},               // 60
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 32, 32, 0, 200, 0, 0},               // 61
    {1, 1, 1, 1, 1, 1, GLOW_STREAK_BIG, 0, 32, 32, 0, 255, 200, 0},             // 62
    {40, 255, 200, 50, 255, 1, GLOW_STREAK, 4, 64, 24, 4, 255, 0, 0},           // 63
    {40, 255, 200, 50, 255, 1, GLOW_STREAK, 358, 64, 24, 4, 255, 0, 0},         // 64
    {40, 255, 200, 50, 255, 1, GLOW_STREAK, 356, 64, 24, 4, 255, 0, 0},         // 65
    {50, 0, 255, 0, 300, 1, GLOW_STREAK, 0, 64, 24, 4, 0, 255, 0},              // 66
    {150, 80, 255, 80, 400, 1, GLOW_STREAK_BIG, 0, 80, 90, 0, 0, 255, 0},       // 67
    {150, 80, 255, 80, 400, 1, GLOW_STREAK_BIG, 0, 80, 90, 0, 80, 255, 80},     // 68
}};

// Indexed by weapon. The kind is a start kind in kShotKinds whose children make up the volley. For
// example the double shot starts kind 1, which spawns kind 66 beside it, and the triple shot
// starts kind 9, which spawns 14 and 15 angled out to either side.
const std::array<WeaponShot, kWeaponShotEntries> g_weaponShots = {{
    {0, 1.0f},    // WEAPON_SINGLE_SHOT
    {1, 2.0f},    // WEAPON_DOUBLE_SHOT
    {9, 3.0f},    // WEAPON_TRIPLE_SHOT
    {4, 2.5f},    // WEAPON_QUAD_SHOT
    {8, 4.0f},    // WEAPON_SUPER_TRIPLE
    {18, 5.5f},   // WEAPON_PLASMA
    {25, 6.0f},   // WEAPON_FIRE_BALLS
    {22, 10.0f},  // WEAPON_LASER_BEAM
    {19, 15.0f},  // WEAPON_WAR_I_PLASMA
    {67, 3.0f},   // WEAPON_TIME_TRIAL
    // The escorts' weapons.
    {35, 5.0f},
    {38, 3.0f},
    {39, 5.0f},
    {42, 4.0f},
    {45, 1.0f},
    {47, 1.0f},
    {48, 1.0f},
    {58, 3.0f},
    {0, 0.0f},
    {0, 0.0f},
}};

// ---- Each level: the shots in flight

std::array<PlayerShot, kPlayerShotSlots> g_playerShots{};
// Counters kept across levels; ResetPlayerShotsForProgram puts them back to their defaults by
// assigning a fresh value.
PlayerShotsForProgram g_playerShotsForProgram{};
void ResetPlayerShotsForProgram() { g_playerShotsForProgram = PlayerShotsForProgram{}; }

namespace {

// 360 / 32 = 11.25 degrees per heading step, so heading 9 is 90 degrees (right) and heading 17 is
// 180 (down).
constexpr float kRocketTurnDegrees = 360.0f / kRocketHeadings;
// Weapon shots may travel this many pixels past the top, left or right edge before they end; no
// bottom edge is tested.
constexpr int kShotLeaveMargin = 50;

// These range checks guard every index into the kind table, the shot slots, the players and the
// alien field, so out-of-range values held in a record are skipped rather than read.
bool ValidKind(int kind) { return kind >= 0 && kind < kShotKindCount; }
bool ValidSlot(int slot) { return slot >= 0 && slot < kPlayerShotSlots; }
bool ValidOwner(int owner) { return owner >= 0 && owner < kPlayerSlots; }
bool ValidAlien(int index) { return index >= 0 && index < kAlienFieldSize; }
// Pause only gates animation: the kind chain, rocket frames and rocket smoke. Movement applies
// g_gameSpeed whatever the state.
bool Paused() { return g_gameState == GS_PAUSED; }

// Headings run 1..32; anything else is brought back into that circle.
int WrapHeading(int heading) { return ((heading - 1) % kRocketHeadings + kRocketHeadings) % kRocketHeadings + 1; }

// Modulo 32 giving 0..31 even for negatives, e.g. -3 gives 29; SteerRocket uses it to count steps
// each way round the circle.
int Mod32(int v) { return (v % kRocketHeadings + kRocketHeadings) % kRocketHeadings; }

// A rocket may chase an alien that is in play: flown in, neither riding with
// a ship nor pushed away.
bool Chaseable(const Alien& a)
{
    // An alien is skipped if it is inactive, still has a start delay of 1 or more, escorts, or has
    // been knocked away. This holds both when picking a new target and before each steer.
    return a.active && a.startDelay < 1.0f && a.mode != ALIEN_ESCORT && a.mode != ALIEN_KNOCKED_AWAY;
}

// Any glow picture other than the big streak or the laser falls back to the plain streak texture.
SysTexture* GlowTexture(GlowPicture picture)
{
    switch (picture) {
        case GLOW_STREAK_BIG:
            return g_texFlareStreakBig;
        case GLOW_LASER:
            return g_texFlareLaser;
        default:
            return g_texFlareStreak;
    }
}

// Turns the table's turn into the angle QueueRotated receives: 0 stays 0, otherwise it is 360
// minus the turn, so 340 becomes 20 and 20 becomes 340.
float GlowAngle(const ShotLook& look) { return look.glowTurn == 0 ? 0.0f : 360.0f - look.glowTurn; }

// Queues a glow box centred on (cx, cy), halfWidth across each side and the look's half height up
// and down, tinted with the glow colour and turned by GlowAngle.
void QueueGlow(const ShotLook& look, float cx, float cy, float halfWidth, uint8_t alpha)
{
    QueueRotated(GlowTexture(look.glowPicture), cx - halfWidth, cy - look.glowHalfHeight, cx + halfWidth,
                 cy + look.glowHalfHeight, look.glowRed, look.glowGreen, look.glowBlue, alpha, GlowAngle(look));
}

// Ends a rocket whose life ran out. The slot is freed first, then the target alien's lock is
// cleared so another rocket may take it. A blast sound, a rotating explosion and a flare follow at
// the rocket's position. s still holds that position after the end, since EndPlayerShot only
// clears active and the owner's count.
void EndRocketByLife(PlayerShot& s, int slot)
{
    EndPlayerShot(slot);
    AlienField& field = CurrentAlienField();
    if (ValidAlien(s.target)) {
        field[static_cast<size_t>(s.target)].targetedByRocket = 0;
    }
    // Pitch is random between the rocket blast rate's bounds; volume follows the height and pan
    // the horizontal position.
    const int hz = RandInt(kEffectRates[RATE_ROCKET_BLAST].lowHz, kEffectRates[RATE_ROCKET_BLAST].highHz);
    PlaySample(g_effectSamples[SFX_EXPLO1], hz, VolumeForY(s.y), PanForX(s.x));
    SpawnRotatingExplosion(s.x, s.y, kRocketCell, kRocketCell, 150, 0, 1, 50, 100, 255, 50, 100, 255);
    const float growth = 30.0f + RandFloat(0.0f, 5.0f);
    const float angle = RandFloat(0.0f, 359.0f);
    const int red = 128 + RandInt(0, 50);
    const int blue = 128 + RandInt(0, 50);
    SpawnDebris(g_texFlares[3], TruncToInt(s.x), TruncToInt(s.y), 16.0f, growth, angle, 0.0f, 0, red, 255, blue, 600,
                10.0f, 0.0f, kNoTrail, 0.0f, DEBRIS_FREE, nullptr, nullptr, 1);
}

// The alien the rocket chases this frame: its own target while that lives,
// else the first free one of the field (without taking its lock), else the
// old target. -1 when there is nothing in range to chase.
int ChasedAlien(const PlayerShot& s, const AlienField& field)
{
    if (ValidAlien(s.target) && field[static_cast<size_t>(s.target)].active) {
        return s.target;
    }
    // The lowest index wins, so several rockets without a live target can all pick the same alien
    // here in the same frame.
    for (int i = 0; i < kAlienFieldSize; ++i) {
        const Alien& a = field[static_cast<size_t>(i)];
        if (Chaseable(a) && !a.targetedByRocket) {
            return i;
        }
    }
    // An old index is returned even when that alien is inactive; UpdateRocket checks Chaseable
    // before steering, so such a target does not turn the rocket.
    return ValidAlien(s.target) ? s.target : -1;
}

// Turns the rocket one heading step per call toward a diagonal: 5 (up-right), 13 (down-right), 21
// (down-left) or 29 (up-left), by the alien's quadrant relative to the rocket's top-left. Steps
// are counted both ways round and the shorter way wins. Heading 1 with wanted 5 gives cw 4 and ccw
// 28, so it turns +1 to 2. Heading 9 with wanted 5 gives cw 28 and ccw 4, so it turns -1 to 8.
void SteerRocket(PlayerShot& s, const Alien& a)
{
    const bool above = a.y < s.y;
    const bool right = a.x >= s.x;
    const int wanted = above ? (right ? 5 : 29) : (right ? 13 : 21);
    const int heading = WrapHeading(s.direction);
    const int cw = Mod32(wanted - heading);
    const int ccw = Mod32(heading - wanted);
    int turn = 0;
    // Exactly opposite (16 steps each way) picks a side at random; both at 0 means the rocket
    // already has the wanted heading, so turn stays 0.
    if (cw == ccw && cw != 0) {
        turn = RandInt(0, 100) < 50 ? -1 : 1;
    } else if (cw > ccw) {
        turn = -1;
    } else if (cw < ccw) {
        turn = 1;
    }
    // WrapHeading keeps 1..32: heading 32 plus 1 gives 1, and heading 1 minus 1 gives 32.
    s.direction = WrapHeading(heading + turn);
}

// One frame of a rocket. Life counts down by dt, and below 0 the rocket ends before anything else
// runs. The animation frame steps once its countdown was already at or below 0, counting whole
// frames rather than dt. Steering happens only when the steer countdown (in dt) drops below 0, so
// steerDelay sets how often the heading changes by one step.
void UpdateRocket(PlayerShot& s, int slot, float dt)
{
    s.life -= dt;
    if (s.life < 0.0f) {
        EndRocketByLife(s, slot);
        return;
    }
    AlienField& field = CurrentAlienField();
    const int chased = ChasedAlien(s, field);
    if (!Paused()) {
        const float before = s.frameCountdown;
        s.frameCountdown -= 1.0f;
        if (before <= 0.0f) {
            // The clamp keeps a stray frame value inside 0..2 before the wrap, and frame 2 steps
            // to 0.
            s.frame = (std::clamp(s.frame, 0, kRocketFrames - 1) + 1) % kRocketFrames;
            s.frameCountdown = s.frameDelay;
        }
    }
    s.steerCountdown -= dt;
    if (s.steerCountdown < 0.0f) {
        s.steerCountdown = s.steerDelay;
        if (chased >= 0 && Chaseable(field[static_cast<size_t>(chased)])) {
            SteerRocket(s, field[static_cast<size_t>(chased)]);
        }
    }
    // Wrapped even when no steer ran this frame, so an out-of-range direction still maps to one of
    // the 32 angles.
    s.direction = WrapHeading(s.direction);
    // Heading 1 gives angle 0, so sin 0 and cos 1: the rocket moves straight up as y falls.
    // Heading 9 gives 90 degrees and moves it right.
    const float angle = static_cast<float>(s.direction - 1) * kRocketTurnDegrees * std::numbers::pi_v<float> / 180.0f;
    s.x += s.rocketSpeed * std::sin(angle) * dt;
    s.y -= s.rocketSpeed * std::cos(angle) * dt;
    SetPlayerShotCell(s);
}

// Ends a child slot recorded by a beam. A -1 (no child) is skipped here, and EndPlayerShot itself
// ignores a child that has already ended.
void EndChild(int child)
{
    if (ValidSlot(child)) {
        EndPlayerShot(child);
    }
}

// One frame of a weapon shot. Unless paused, a beam advances to its next kind every frame. Any
// other shot advances each time frameTimer falls below 0, after more than one unit of accumulated
// dt. The shot then moves by dx and dy times dt and ends if it has left the screen. It also ends
// once its chain has reached -1, a beam taking its children with it; otherwise its cell is
// refreshed.
void UpdateWeaponShot(PlayerShot& s, int slot, float dt)
{
    if (!Paused() && ValidKind(s.kind)) {
        if (s.beam) {
            // Beam kinds chain 22, 23, 24, 50, -1 and 35, 36, 37, 57, -1, so an unpaused beam ends
            // here on its fourth update.
            s.kind = kShotKinds[static_cast<size_t>(s.kind)].next;
        } else {
            s.frameTimer -= dt;
            if (s.frameTimer < 0.0f) {
                s.frameTimer = 1.0f;
                // Many non-beam chains loop, such as 0 and 2 or 25 through 29. Such shots end only
                // by leaving the screen or through EndPlayerShot called by the collision code.
                s.kind = kShotKinds[static_cast<size_t>(s.kind)].next;
            }
        }
    }
    s.y += dt * s.dy;
    s.x += dt * s.dx;
    const int ix = TruncToInt(s.x);
    // Only the top, left and right are tested, each with the 50-pixel margin; a shot whose top
    // reaches y -51 ends.
    if (TruncToInt(s.y) < -kShotLeaveMargin || ix < -kShotLeaveMargin || ix > kScreenWidth + kShotLeaveMargin) {
        s.x = 0.0f;
        s.y = 0.0f;
        EndPlayerShot(slot);
        return;
    }
    if (!ValidKind(s.kind)) {
        // The chain has ended (or the record names no kind at all).
        s.x = 0.0f;
        s.y = 0.0f;
        const bool beam = s.beam != 0;
        EndPlayerShot(slot);
        // Only a beam's children end with it; the children of other shots fly on by themselves.
        if (beam) {
            EndChild(s.child1);
            EndChild(s.child2);
        }
        return;
    }
    SetPlayerShotCell(s);
}

// Draws a rocket from its heading-and-frame cell in g_texRocket. With flare effects on and not
// paused, smoke is spawned by a random roll whose range follows dt. oneIn is the truncated 1/dt,
// so dt 0.5 rolls RandInt(0, 2), while a dt of 0 or above 1 makes oneIn 0.
void DrawRocket(PlayerShot& s, float dt)
{
    if (FlareEffects() && !Paused()) {
        const int oneIn = dt > 0.0f ? TruncToInt(1.0f / dt) : 0;
        if (RandInt(0, oneIn) == 0) {
            // The smoke leaves from the rocket's tail.
            const float h = static_cast<float>(WrapHeading(s.direction) - 1) * kRocketTurnDegrees *
                            std::numbers::pi_v<float> / 180.0f;
            // Offset 12 is half the 24-pixel cell, giving the centre; 6 pixels back along the
            // heading places the puff behind it, e.g. heading 1 puts it at (x + 12, y + 18).
            const int x = TruncToInt(s.x + 12.0f - 6.0f * std::sin(h));
            const int y = TruncToInt(s.y + 12.0f + 6.0f * std::cos(h));
            const float size = RandFloat(14.0f, 20.0f);
            const float growth = -RandFloat(0.8f, 1.6f);
            const float angle = RandFloat(0.0f, 359.0f);
            const float life = 10.0f * RandFloat(1.0f, 2.0f);
            SpawnDebris(g_texFlares[18], x, y, size, growth, angle, 0.0f, 0, 0, 255, 255, 255, life, 0.0f, kNoTrail,
                        -0.01f, DEBRIS_FREE, nullptr, nullptr, 1);
        }
    }
    SetPlayerShotCell(s);
    QueueBlitClipped(TruncToInt(s.x), TruncToInt(s.y), g_texRocket, s.srcRect[0], s.srcRect[1], kRocketCell,
                     kRocketCell);
}

// Tiles the beam's cell upward from the shot's y until a tile no longer overlaps the clip
// rectangle, so one short cell reaches the top of the screen. Nothing is drawn for an empty cell
// or when the beam lies horizontally outside the clip.
void DrawBeam(const PlayerShot& s, const ShotLook& look)
{
    const int w = s.srcRect[2] - s.srcRect[0];
    const int h = s.srcRect[3] - s.srcRect[1];
    if (w <= 0 || h <= 0) {
        return;
    }
    const int x = TruncToInt(s.x);
    const ClipRect& clip = g_clipRect;
    if (x >= clip.right || x + w <= clip.left) {
        return;
    }
    int top = TruncToInt(s.y);
    while (top + h > clip.top && top < clip.bottom) {
        QueueBlitClipped(x, top, g_texWeaponsBig, s.srcRect[0], s.srcRect[1], w, h);
        if (FlareEffects() && look.glow) {
            // The half width is RandInt(0, glowHalfWidth) minus half of glowHalfWidth, e.g.
            // RandInt(0, 48) minus 24. It can come out negative as well as positive, so each
            // tile's glow varies in width.
            const int halfWidth = RandInt(0, look.glowHalfWidth) - look.glowHalfWidth / 2;
            const int alpha = RandInt(128, 255);
            QueueGlow(look, static_cast<float>(x) + w * 0.5f, static_cast<float>(top) + h * 0.5f + look.glowShiftY,
                      static_cast<float>(halfWidth), static_cast<uint8_t>(alpha));
        }
        // Each next tile sits one height above. With h 100, y 400 and clip top 0, tiles go at 400,
        // 300, 200, 100 and 0. Then top becomes -100, and -100 + 100 is not above 0, so the loop
        // stops.
        top = std::max(top, clip.top) - h;
    }
}

// Draws the shot's current kind and skips a shot whose chain has ended. A non-beam draws its cell
// once at (x, y) with a full-alpha glow centred on the shot box and moved by glowShiftY.
void DrawWeaponShot(PlayerShot& s)
{
    if (!ValidKind(s.kind)) {
        return;
    }
    SetPlayerShotCell(s);
    const ShotLook& look = kShotLooks[static_cast<size_t>(s.kind)];
    if (s.beam) {
        DrawBeam(s, look);
        return;
    }
    QueueBlitClipped(TruncToInt(s.x), TruncToInt(s.y), g_texWeaponsBig, s.srcRect[0], s.srcRect[1],
                     s.srcRect[2] - s.srcRect[0], s.srcRect[3] - s.srcRect[1]);
    if (FlareEffects() && look.glow) {
        QueueGlow(look, s.x + s.width * 0.5f, s.y + s.height * 0.5f + look.glowShiftY, look.glowHalfWidth, 255);
    }
}

}  // namespace

// Rocket cells sit in a grid of 24-pixel squares, heading across and frame down: heading 1 frame 0
// is (0, 0, 24, 24), heading 9 frame 2 is (192, 48, 216, 72). Other shots copy their current
// kind's cell, and a finished chain (-1) leaves the last rect in place.
void SetPlayerShotCell(PlayerShot& s)
{
    if (s.baseKind == kRocketKind) {
        const int heading = WrapHeading(s.direction);
        const int frame = std::clamp(s.frame, 0, kRocketFrames - 1);
        s.srcRect[0] = heading * kRocketCell - kRocketCell;
        s.srcRect[1] = frame * kRocketCell;
        s.srcRect[2] = heading * kRocketCell;
        s.srcRect[3] = frame * kRocketCell + kRocketCell;
        return;
    }
    if (!ValidKind(s.kind)) {
        return;
    }
    const ShotKind& k = kShotKinds[static_cast<size_t>(s.kind)];
    s.srcRect[0] = k.sheetX;
    s.srcRect[1] = k.sheetY;
    s.srcRect[2] = k.sheetX + k.width;
    s.srcRect[3] = k.sheetY + k.height;
}

// Spawns one shot and then its kind's children with the same arguments, each in its own slot.
// Every shot, child included, adds count to the session total and to its owner's shotsInFlight.
// The child slots are kept in the record so a beam can end them.
int SpawnPlayerShot(float x, float y, int owner, int kind, float power, int16_t count, float bulletSpeed, float spread)
{
    if (!ValidKind(kind) || !ValidOwner(owner)) {
        return -1;
    }
    const ShotKind& k = kShotKinds[static_cast<size_t>(kind)];
    const float dt = g_gameSpeed;
    // m falls from 1 once spread passes 10: spread 0 or 10 gives 1, spread 15 gives 0.5, and
    // spread 20 or more gives 0 or less, which b clamps to 0.
    const float m = 2.0f - std::max(1.0f, spread / 10.0f);
    const float b = std::max(0.0f, m * bulletSpeed);
    // lift is above 0 only for kinds faster than 7.5 upward: dy -25 gives (25 - 7.5) / 5 = 3.5, dy
    // -5.5 gives 0, and a dy of 0, as in a beam, uses 1. The final dy is table dy times b minus
    // lift times spread, so kind 0 with bulletSpeed 1 and spread 0 keeps -5.5.
    const float lift = k.dy != 0.0f ? std::max(0.0f, -k.dy - 7.5f) / 5.0f : 1.0f;

    // When every slot is taken, -1 comes back before any counter has changed.
    const int slot = FirstFreeIndex(g_playerShots);
    if (slot < 0) {
        return -1;
    }
    PlayerShot& s = g_playerShots[static_cast<size_t>(slot)];
    Player& p = g_players[static_cast<size_t>(owner)];
    // Counts are charged before the record is filled; EndPlayerShot later subtracts s.count,
    // clamped at 0, from shotsInFlight.
    g_session.shotsFiredTotal += count;
    g_playerShotsForProgram.volleyShotCount += 1;
    s.count = count;
    g_aliensForLevel.playerFiredThisWave = 1;
    s.owner = owner;
    // Clamped so the int16 counter never passes INT16_MAX.
    p.shotsInFlight = static_cast<int16_t>(std::min<int>(p.shotsInFlight + count, INT16_MAX));
    p.shotsFired += count;

    s.width = k.width;
    s.height = k.height;
    s.kind = kind;
    s.baseKind = kind;
    s.active = 1;
    s.frameTimer = 1.0f;
    s.power = power;
    s.beam = k.beam;
    s.dx = k.dx * b;
    s.dy = k.dy * b - lift * spread;
    // Centres the shot on x + 20, then moves it by the kind's x offset. At x 100, kind 1 (width 4,
    // offset -8) starts at 126 and its child 66 (offset 8) at 110, putting the double shot's two
    // bullets 16 pixels apart.
    s.x = x + 20.0f - static_cast<float>(k.width) * 0.5f - k.xOffset;
    s.y = y - k.yOffset;
    // Table dx values past 160 are codes rather than speeds and replace dx times b. Kind 19 (165)
    // gets a random drift within plus or minus 2.5, and kinds 20 and 21 (163) within plus or minus
    // 1.5. Kind 25 (200) flies straight, its start x moved by up to plus or minus 15 times dt.
    if (k.dx > 160.0f && k.dx < 170.0f) {
        const float g = k.dx - 160.0f;
        s.dx = RandFloat(0.0f, g) - g / 2.0f;
    } else if (k.dx > 170.0f) {
        const float g = k.dx - 170.0f;
        s.dx = 0.0f;
        s.x += (RandFloat(0.0f, g) - g / 2.0f) * dt;
    }
    SetPlayerShotCell(s);
    // The muzzle spark sits at the shot's horizontal centre and the ship's y, sized 1 to 2 times
    // sparkSize.
    if (FlareEffects()) {
        const ShotLook& look = kShotLooks[static_cast<size_t>(kind)];
        const float size = RandFloat(1.0f, 2.0f) * static_cast<float>(look.sparkSize);
        const float life = RandFloat(2.0f, 4.0f);
        SpawnDebris(g_flareTable[7], TruncToInt(s.x + static_cast<float>(s.width) / 2.0f), TruncToInt(y), size, 0.0f,
                    0.0f, 0.0f, 0, look.sparkRed, look.sparkGreen, look.sparkBlue, look.sparkAlpha, life, 0.0f,
                    kNoTrail, 0.0f, DEBRIS_FREE, nullptr, nullptr, 1);
    }
    // Set to -1 first so a kind without children records none; a child that finds no free slot
    // also records -1.
    s.child1 = -1;
    s.child2 = -1;
    if (k.child1 != 0) {
        // The recursive call runs after this record is active, so the child takes a different
        // slot; the child's own children are spawned before child2.
        s.child1 = SpawnPlayerShot(x, y, owner, k.child1, power, count, bulletSpeed, spread);
    }
    if (k.child2 != 0) {
        s.child2 = SpawnPlayerShot(x, y, owner, k.child2, power, count, bulletSpeed, spread);
    }
    return slot;
}

// A second call for the same slot does nothing because active is checked first, so a count is
// returned only once.
void EndPlayerShot(int slot)
{
    if (!ValidSlot(slot)) {
        return;
    }
    PlayerShot& s = g_playerShots[static_cast<size_t>(slot)];
    if (!s.active) {
        return;
    }
    s.active = 0;
    if (ValidOwner(s.owner)) {
        Player& p = g_players[static_cast<size_t>(s.owner)];
        // With shotsInFlight 3 and count 5 the result is 0, not -2.
        p.shotsInFlight = static_cast<int16_t>(std::max(0, p.shotsInFlight - s.count));
    }
}

// Walks slots in order. A shot ended earlier in the same walk, such as a beam's child in a higher
// slot, is skipped when its turn comes, since active is already 0.
void UpdatePlayerShots()
{
    const float dt = g_gameSpeed;
    for (int slot = 0; slot < kPlayerShotSlots; ++slot) {
        PlayerShot& s = g_playerShots[static_cast<size_t>(slot)];
        if (!s.active) {
            continue;
        }
        if (s.baseKind == kRocketKind) {
            UpdateRocket(s, slot, dt);
        } else {
            UpdateWeaponShot(s, slot, dt);
        }
    }
}

// Queues each active shot's drawing in slot order; rockets also use dt for their smoke roll.
void DrawPlayerShots()
{
    const float dt = g_gameSpeed;
    for (PlayerShot& s : g_playerShots) {
        if (!s.active) {
            continue;
        }
        if (s.baseKind == kRocketKind) {
            DrawRocket(s, dt);
        } else {
            DrawWeaponShot(s);
        }
    }
}

// Ends every slot whose beam flag is set; a free slot with a leftover beam flag is left alone by
// EndPlayerShot.
void RemovePiercingShots()
{
    for (int slot = 0; slot < kPlayerShotSlots; ++slot) {
        if (g_playerShots[static_cast<size_t>(slot)].beam) {
            EndPlayerShot(slot);
        }
    }
}

// Ending a free slot does nothing, so a second call changes no counts.
void EndAllPlayerShots()
{
    for (int slot = 0; slot < kPlayerShotSlots; ++slot) {
        EndPlayerShot(slot);
    }
}

// A level reset only ends the shots; the counters in g_playerShotsForProgram are left as they are.
void ResetPlayerShotsForLevel() { EndAllPlayerShots(); }
