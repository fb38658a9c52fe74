// The shots of the players: one table of 100 records holding both weapon
// shots, which step through a constant table of 69 shot kinds, and homing
// rockets, which steer toward an alien. A volley is a small tree of linked
// shots spawned together; every shot adds a count to its owner's shots in
// flight and gives exactly that count back, once, however it ends, so the
// in-flight cap of the weapons never drifts.
//
// Firing decides when a volley goes (playfield/shipdraw.h), the control
// routines start rockets (playfield/control.h), the collision code ends shots
// that hit through EndPlayerShot.
#pragma once

#include <array>
#include <cstdint>

struct PlayerShot {
    int32_t srcRect[4];  // left, top, right, bottom of the shot's cell in its sheet
    int32_t active;      // 1 in flight
    int32_t owner;       // player index
    int32_t kind;        // current shot kind, -1 once its chain has ended
    float frameTimer;    // countdown to the next kind of the chain
    float power;         // damage per hit
    int32_t baseKind;    // the kind spawned with; kRocketKind marks a homing rocket
    int32_t child1;      // slots of the shots spawned with this one, -1 none
    int32_t child2;
    int16_t count;  // what this shot added to its owner's shotsInFlight
    int32_t beam;   // reaches from the ship to the top of the screen
    int32_t width;
    int32_t height;
    float x, y;    // top-left of the shot box
    float dx, dy;  // per unit of the movement factor
    float rocketSpeed;
    int32_t direction;  // rockets: heading 1..32, 1 up, 9 right, 17 down, 25 left
    int32_t target;     // rockets: alien index in the field
    float life;         // rockets: counts down by the movement factor
    int32_t frame;      // rockets: animation frame 0..2
    float frameDelay;
    float frameCountdown;
    float steerDelay;
    float steerCountdown;
};

inline constexpr int kPlayerShotSlots = 100;
inline constexpr int kRocketKind = 200;
inline constexpr int kShotKindCount = 69;
inline constexpr int kRocketHeadings = 32;
inline constexpr int kRocketCell = 24;  // rocket cells are 24 x 24: heading across, frame down
inline constexpr int kRocketFrames = 3;

extern std::array<PlayerShot, kPlayerShotSlots> g_playerShots;
// ---- Kept for the whole program: each volley zeroes its count first.
struct PlayerShotsForProgram {
    // Shots spawned by the last volley (FirePlayerWeapon zeroes it first).
    int32_t volleyShotCount = 0;
    bool operator==(const PlayerShotsForProgram&) const = default;
};
extern PlayerShotsForProgram g_playerShotsForProgram;
void ResetPlayerShotsForProgram();

// One shot kind: its cell in "weapons_big.tga" (also the shot box), start
// speed, the two kinds spawned with it (0 none), the spawn offsets, the next
// kind of its animation chain (-1 ends the shot) and the beam flag. A dx
// between 160 and 170 is a random drift of width dx - 160; above 170 a random
// sideways start of width dx - 170.
struct ShotKind {
    int16_t sheetX, sheetY, width, height;
    float dy, dx;
    int16_t child1, child2;
    int16_t yOffset, xOffset;
    int16_t next;
    int16_t beam;
};

enum GlowPicture : uint8_t { GLOW_STREAK = 0, GLOW_STREAK_BIG = 1, GLOW_LASER = 2 };

// How a kind looks beyond its cell: the muzzle spark at its spawn and the
// glow drawn round it with flare effects on.
struct ShotLook {
    int16_t sparkSize;
    uint8_t sparkRed, sparkGreen, sparkBlue;
    int16_t sparkAlpha;
    uint8_t glow;
    GlowPicture glowPicture;
    int16_t glowTurn;  // degrees
    int16_t glowHalfWidth, glowHalfHeight;
    int16_t glowShiftY;
    uint8_t glowRed, glowGreen, glowBlue;
};

extern const std::array<ShotKind, kShotKindCount> kShotKinds;
extern const std::array<ShotLook, kShotKindCount> kShotLooks;

// The shot kind and power of each weapon: entries 0..9 the ship's weapons,
// 10..17 the escorts' weapons, 18 and 19 empty.
struct WeaponShot {
    int32_t kind;
    float power;
};
inline constexpr int kWeaponShotEntries = 20;
extern const std::array<WeaponShot, kWeaponShotEntries> g_weaponShots;

// Spawns a shot of `kind` for a ship at (x, y) with its children, depth
// first; returns the slot, or -1 when all 100 are in use (its children are
// then not spawned). A kind outside the table spawns nothing.
int SpawnPlayerShot(float x, float y, int owner, int kind, float power, int16_t count, float bulletSpeed, float spread);
// Once per play frame.
void UpdatePlayerShots();
// Once per drawn play frame.
void DrawPlayerShots();

// The one way a shot ends: the slot is freed and its count goes back to its
// owner, never below 0. Nothing for a free slot or an index outside the table.
void EndPlayerShot(int slot);
// The cell of a shot in its sheet: a kind's cell, or a rocket's heading and
// frame. The drawing and the hit tests both read it from srcRect.
void SetPlayerShotCell(PlayerShot& shot);

// Resuming a paused game ends the beams in flight.
void RemovePiercingShots();
// Every shot ends: the play field is reset, or the turn changes.
void EndAllPlayerShots();
// The play field's reset.
void ResetPlayerShotsForLevel();
