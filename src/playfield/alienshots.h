// The shots the aliens fire: one table of 100 records shared by every kind
// (bombs, aimed shots, the hurry-up ship's homing missiles, the boss's port
// and gun shots and the guard ship's beam segments), their per-frame flight,
// and the two shot renderers, of which the bullet-intensity setting picks one.
//
// The records borrow their pictures from the alien graphic slots or the
// start-up pictures, so a flying shot keeps its set alive in the level cache
// (AlienShotsHoldAlienGfx). The collision code tests the ships against the
// same cell the renderers draw (AlienShotCell), taken from the record's state.
#pragma once

#include "core/pictures.h"
#include "engine/drawqueues.h"
#include "platform/texture.h"
#include "playfield/levelcache.h"

#include <array>
#include <cstdint>

enum AlienShotKind : int32_t {
    SHOT_AIMED = 6,        // wanderers: the sheet's cell (448, 0)
    SHOT_BOMB = 7,         // formation aliens: the sheet's cell (480, 0)
    SHOT_MISSILE = 9,      // hurry-up ship: homing, rocket sheet
    SHOT_BOSS_PORT = 14,   // boss port volley: slot 1's formation cells
    SHOT_BOSS_GUN = 15,    // boss gun group A: slot 1's cells (32 f, 64)
    SHOT_GUARD_BEAM = 18,  // guard ship: one 64 x 70 segment of a beam
};

struct AlienShot {
    SysTexture* sheet = nullptr;
    SysTexture* hitSheet = nullptr;  // the alternate (flash) picture
    const HitMask* hitMask = nullptr;
    int32_t maskPitch = 0;  // the mask's own row length and rows
    int32_t maskHeight = 0;
    int32_t srcRect[4] = {};  // left, top, right, bottom of the cell drawn last, clipped
    int32_t active = 0;
    float phase = 0.0f;       // plain shots: 1 shows the cell 32 px lower; beam: frames of life
    int32_t drawToggle = 0;   // bright renderer: draw every other frame
    int32_t sheetToggle = 0;  // bright renderer: sheet, then flash sheet
    float missileSpeed = 0.0f;
    int32_t direction = 0;  // missile: 1..32 (1 up, 9 right, 17 down, 25 left)
    int32_t targetPlayer = 0;
    float life = 0.0f;  // missile frames left
    int32_t animFrame = 0;
    float frameDelay = 0.0f;
    float frameCountdown = 0.0f;
    float period = 0.0f;  // plain shots: blink reload; missile: steering period
    float steerCountdown = 0.0f;
    float pingCountdown = 0.0f;
    int32_t kind = SHOT_BOMB;
    HitBox hitBox{};  // inside the cell
    float x = 0.0f;   // top-left of the cell on the screen
    float y = 0.0f;
    float dx = 0.0f;  // per frame, scaled by the movement factor when made
    float dy = 0.0f;
};

inline constexpr int kAlienShotCount = 100;
inline constexpr int kMissileCell = 24;  // rocket sheet: 24 x 24 cells
inline constexpr int kMissileFrames = 3;
inline constexpr int kDirections = 32;
inline constexpr int kBossPortFrames = 6;
inline constexpr int kBossGunFrames = 4;
inline constexpr int kGuardBeamLife = 5;
inline constexpr HitBox kMissileHitBox{0, 0, 24, 24};
inline constexpr HitBox kBossPortHitBox{4, 4, 28, 28};
inline constexpr HitBox kBossGunHitBox{8, 8, 24, 24};
inline constexpr HitBox kGuardBeamHitBox{0, 0, kGuardBeamWidth, kGuardBeamHeight};

// ---- Each level: freed by ResetAlienShotsForLevel at every level start and
// play-field reset, removed at a turn change.
extern std::array<AlienShot, kAlienShotCount> g_alienShots;

// ---- Whole program: constant tables.
// Unit steps of the 32 directions, index 1..32 (index 0 unused): x = sin and
// y = -cos of (k - 1) x 11.25 degrees. The player's homing rockets steer on
// them too.
extern const std::array<float, kDirections + 1> g_dir32X;
extern const std::array<float, kDirections + 1> g_dir32Y;

// ---- Level and turn

// Every shot freed as at a level start: one draw per shot, in slot order,
// for its blink phase.
void ResetAlienShotsForLevel();
// Every shot removed at once (a turn change); no draws.
void ClearAlienShots();

// ---- Creators. Each takes the first free record and fills all five picture
// fields; false (and nothing made) when all 100 fly. The random values of a
// shot are drawn by its maker and passed in.

// A bomb (SHOT_BOMB) or an aimed shot (SHOT_AIMED) of an alien sheet.
struct PlainShotSource {
    SysTexture* sheet = nullptr;
    SysTexture* hitSheet = nullptr;
    const HitMask* hitMask = nullptr;
    int32_t maskPitch = 0;
    int32_t maskHeight = 0;
    HitBox box{};  // the measured box of the shot's cell
};
bool SpawnPlainAlienShot(int32_t kind, const PlainShotSource& source, float x, float y, float dx, float dy);

struct MissileLaunch {
    float x = 0.0f, y = 0.0f;
    float speed = 0.0f;
    float life = 0.0f;
    int32_t targetPlayer = 0;
    float frameDelay = 0.0f;
    float frameCountdown = 0.0f;
    float steerPeriod = 0.0f;  // also the first countdown
};
bool SpawnMissileShot(const MissileLaunch& launch);
// Boss shots from active slot 1's pictures, flying (dx, dy) per frame.
bool SpawnBossPortShot(float x, float y, float dx, float dy, float frameDelay);
bool SpawnBossGunShot(float x, float y, float dx, float dy);
// One standing segment of a guard beam.
bool SpawnGuardBeamSegment(float x, float y);

// ---- The frame

// Once per play frame, before the aliens move.
void UpdateAlienShots();
// Bullet intensity 0 and 2.
void DrawAlienShots();
// Bullet intensity 1: plain shots on every other frame, alternating pictures.
void DrawAlienShotsBright();

// The cell a shot shows now: its picture's source corners (right and bottom
// exclusive), unclipped.
IntRect AlienShotCell(const AlienShot& shot);
// The shot's box on the screen, whole pixels (right and bottom exclusive).
IntRect AlienShotBox(const AlienShot& shot);

// True when an active shot shows a picture or the mask of the set.
bool AlienShotsHoldAlienGfx(const AlienGfxPictures& set);
