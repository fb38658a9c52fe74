// The aliens: the Alien record and the two alien fields, the per-frame alien
// update with the formation behaviour of a level's ordinary aliens (flying in
// along their entry path, resting in the swaying formation, diving along an
// attack wave with escorts, breaking up into free attack when few are left),
// the heading frame of a moving alien, the bomb they drop and the two wave
// counters every freed alien goes through.
//
// The level start fills the records from the live level; the collision code
// damages and frees them; the alien renderer draws the cell (cellX, cellY)
// that the update chose. Wanderers, scoop escorts, knocked-away aliens, the
// swarm retreat and the special ships share the record and the frame loop but
// run their own modes.
#pragma once

#include "core/deadlines.h"
#include "platform/texture.h"
#include "playfield/levelcache.h"
#include "playfield/levelformat.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct Player;

// ---------------------------------------------------------------------------
// Modes

enum AlienMode : int32_t {
    ALIEN_ENTERING = 1,      // waits its start delay, then flies its formation's entry path
    ALIEN_IN_FORMATION = 2,  // eases to its place and sways with the formation
    ALIEN_DIVING = 3,        // flies an attack wave, perhaps with escorts
    ALIEN_FREE_ATTACK = 4,   // weaves down the screen and comes back from the top
    ALIEN_KNOCKED_AWAY = 5,  // pushed off by a ship's scoop
    ALIEN_WANDERER = 6,      // free-roaming attacker of an attacker group
    ALIEN_ESCORT = 8,        // captured by the scoop, rides beside a ship
    ALIEN_HURRY_UP = 9,
    ALIEN_RETREAT = 10,  // swarm levels: climbs away after its path
    ALIEN_MONEY_SUCKER = 11,
    ALIEN_MONEY_SHIP = 12,
    ALIEN_BOSS = 13,
    ALIEN_GUARD_SHIP = 18,
};

inline constexpr int kBossGunMounts = 10;  // per gun group A, B, C

// ---------------------------------------------------------------------------
// The record
//
// Saved games keep both fields as they lie in memory, so the layout is a file
// format: natural alignment, every spare word and gap spelled out, pinned by
// the asserts after the record. The five picture references are not saved
// (see SavedAlienOffset). Times are frame counts scaled by the movement
// factor, so the record holds no deadline. A field added here must be added
// to the saved-game field list too.
struct Alien {
    int32_t active;  // 1 in use, 0 free
    float x;         // top-left of the sprite
    float y;
    float bossHomeX;  // boss home position
    float bossHomeY;
    float vx;  // velocity on a path, dive or boss path
    float vy;
    float ax;  // acceleration of the current path point
    float ay;
    float speedFactor;  // wanderers and the money ship
    float stepElapsed;  // frames spent on the current path point
    float formationX;   // place in the formation
    float formationY;
    float speedFactorX;  // wanderers per axis; special ships: horizontal speed
    float speedFactorY;
    float swayOffsetX;  // formation sway, added when drawn and tested (in formation only)
    float swayOffsetY;
    int32_t swarmDriftFactor;  // swarm levels
    float swarmDriftRate;
    float swarmDriftAcc;
    int32_t escortOwner;    // player whose escort this is
    int32_t escortOffsetX;  // from the owner ship; slides to -32 or +40
    int32_t escortSide;     // 0 left, 1 right
    int32_t bossReturning;
    int32_t escortDocked;
    int32_t leaderHasEscorts;      // this diving alien leads escorts
    int32_t leaderIndex;           // the leader this alien escorts in a dive, -1 none
    int32_t leaderSavedFireDelay;  // the leader's values before it gathered escorts
    float leaderSavedHitPoints;
    float knockVx;  // after being knocked away by the scoop
    float knockVy;
    float startDelay;  // frames before the path starts (counts down)
    float wanderTurnTimer;
    float turnTimer;  // wanderers: next one-step turn; special ships: animation delay
    uint32_t spare136[9];
    int32_t mode;        // ALIEN_*
    int32_t attackWave;  // index into g_attackWaves of the current dive
    uint32_t spare180[2];
    int32_t graphicSlot;  // 1..6
    int32_t cellY;        // top-left of the current cell in the sheet
    int32_t cellX;
    int32_t wanderDirection;     // 0..39, 9-degree steps, 0 up, clockwise
    int32_t travelState;         // wanderers: 1 ccw, 2 straight, 3 cw; special ships: 0 right, 1 left, 3 fleeing
    int32_t freeAttackReversal;  // frames to the next forced turn
    float freeAttackVx;
    float freeAttackAx;
    float retreatVy;
    float retreatAy;
    float retreatVx;
    float retreatAx;
    float zigzagCounter;
    float zigzagPeriod;
    float animFrame;
    float frameDelay;         // animation reload
    float frameDelayCounter;  // and countdown
    int32_t animDirection;
    int32_t hitFlashFrames;
    uint32_t gap264[2];
    uint32_t spare272[10];
    SysTexture* sheet;         // borrowed from the graphic slot; not saved
    SysTexture* hitSheet;      // not saved
    SysTexture* prevSheet;     // before a layer change (blink); not saved
    SysTexture* prevHitSheet;  // not saved
    const HitMask* hitMask;    // not saved
    int32_t maskPitch;
    int32_t maskHeight;
    int32_t srcRect[4];    // left, top, right, bottom of the cell drawn last
    int32_t blinkCounter;  // 100 after a layer change, -1 per frame
    float hitPoints;
    float hitPointsPerLayer;  // one layer; the boss's maximum
    uint32_t gap388;
    int64_t scoreValue;
    int32_t diveChance;  // 1-in-N per frame, 0 never
    int32_t diveChanceStep;
    int32_t fireDelay;  // 1-in-N per frame
    int32_t fireDelayStep;
    int32_t waveEndBehaviour;  // of the current attack wave
    HitBox shotBox448;         // the aimed shot's cell of the sheet
    HitBox shotBox480;         // the bomb's cell
    HitBox hitBox;
    uint32_t spare468[16];
    int32_t pathIndex;  // formation (path row) it flies
    int32_t groupId;    // formation group id
    int32_t pathStep;   // current path point
    float animDivisor;  // wanderers and money ship: frame delay = hit points / this
    float malfunctionTurnPeriod;
    int32_t lastAnimFrame;     // attacker animation: frame count - 1
    int32_t pingPong;          // animation runs forward and back
    int32_t heldHeadingFrame;  // heading frame kept during a stop, -1 none
    int32_t gunAliveA[kBossGunMounts];
    int32_t gunAliveB[kBossGunMounts];
    int32_t gunAliveC[kBossGunMounts];
    float gunXA[kBossGunMounts];
    float gunYA[kBossGunMounts];
    float gunXB[kBossGunMounts];
    float gunYB[kBossGunMounts];
    float gunXC[kBossGunMounts];
    float gunYC[kBossGunMounts];
    int32_t explosionFlare;
    int32_t explosionSize;
    int32_t explosionColour[3];
    uint8_t targetedByRocket;
    uint8_t explosive;  // its death damages all other aliens
    uint8_t burning;
    uint8_t gap947[5];
    float burnTime;
    uint32_t gap956;
};

// The saved record leaves out the five references and the spare words before
// them: record bytes kAlienRefsBegin .. kAlienRefsEnd become
// kSavedAlienRefsGap zero bytes, and every later field lies kSavedAlienShift
// bytes lower.
inline constexpr size_t kAlienRecordSize = 960;
inline constexpr size_t kSavedAlienRecordSize = 936;
inline constexpr size_t kAlienRefsBegin = 272;
inline constexpr size_t kAlienRefsEnd = 352;
inline constexpr size_t kSavedAlienShift = kAlienRecordSize - kSavedAlienRecordSize;
inline constexpr size_t kSavedAlienRefsGap = kAlienRefsEnd - kAlienRefsBegin - kSavedAlienShift;
constexpr size_t SavedAlienOffset(size_t recordOffset)
{
    return recordOffset < kAlienRefsEnd ? recordOffset : recordOffset - kSavedAlienShift;
}

static_assert(sizeof(void*) == 8, "the record's layout assumes 64-bit references");
static_assert(sizeof(HitBox) == 16);
static_assert(sizeof(Alien) == kAlienRecordSize);
static_assert(offsetof(Alien, spare272) == kAlienRefsBegin);
static_assert(offsetof(Alien, hitMask) + sizeof(void*) == kAlienRefsEnd);
static_assert(offsetof(Alien, maskPitch) == kAlienRefsEnd);
static_assert(kSavedAlienRefsGap == 56);
static_assert(SavedAlienOffset(offsetof(Alien, mode)) == 172);
static_assert(SavedAlienOffset(offsetof(Alien, attackWave)) == 176);
static_assert(SavedAlienOffset(offsetof(Alien, graphicSlot)) == 188);
static_assert(SavedAlienOffset(offsetof(Alien, maskPitch)) == 328);
static_assert(SavedAlienOffset(offsetof(Alien, hitPoints)) == 356);
static_assert(SavedAlienOffset(offsetof(Alien, pathIndex)) == 508);
static_assert(SavedAlienOffset(offsetof(Alien, burnTime)) == 928);

using AlienField = std::array<Alien, kAlienFieldSize>;

// ---- Kept for the whole program
// Field p belongs to player p; with two ships at once both share field 0.
// The level start resets a field's aliens (ResetAlienField); saved games
// keep the records, so they stay outside the per-lifetime records below.
extern std::array<AlienField, kAlienFields> g_aliens;
// The rest of the aliens' state kept for the whole program: the step is the
// same in every game, and the other two are found again every frame.
struct AliensForProgram {
    // Entry watchdog step: g_aliensForLevel.entryWaitFrames grows by it per alien per frame
    // outside swarm levels; past 100 the start delays still waiting are cut short.
    int32_t entryWaitStep = 1;
    // Set by any alien that moved this frame; the idle watchdog reads it.
    int32_t alienActedThisFrame = 0;
    // Index of the boss in the current field for the boss bar, -1 none; found
    // again every alien update.
    int32_t bossAlienIndex = -1;
    bool operator==(const AliensForProgram&) const = default;
};
extern AliensForProgram g_aliensForProgram;
void ResetAliensForProgram();

// ---------------------------------------------------------------------------
// Level state the aliens and the level start share. The level start sets
// each of these at its step; the alien update reads and keeps them.

// ---- Reset for each game
struct AliensForGame {
    // Alien updates of the level; in the two-player modes of the game.
    int32_t levelFrameCount = 0;
    // End of the GET READY phase; 0 when none runs (aliens then move).
    Deadline getReadyEndMs = kDeadlineOff;
    bool operator==(const AliensForGame&) const = default;
};
extern AliensForGame g_aliensForGame;
void ResetAliensForGame();

// ---- Reset for each level
struct AliensForLevel {
    uint8_t levelMirrored = 0;  // played mirrored left-right: (level / 100) & 1
    // Aliens of each formation still on their entry path (the formation bonus
    // of the collision code); index = the formation (pathIndex).
    std::array<int32_t, kMaxFormations> groupSizes{};
    // Per formation (path row): its kills; per group id: its aliens and kills
    // (the formation and swarm-group bonuses of the collision code).
    std::array<int32_t, kMaxFormations> groupKillCounts{};
    std::array<int32_t, kFormationGroupIds> groupIdSizes{};
    std::array<int32_t, kFormationGroupIds> groupIdKillCounts{};
    int32_t entryWaitFrames = 0;
    // The no-fire reward: no player shot yet this wave, and the aliens have
    // fired (the alien shots arm it while one flies).
    int32_t playerFiredThisWave = 0;
    int32_t noFireRewardArmed = 0;
    bool operator==(const AliensForLevel&) const = default;
};
extern AliensForLevel g_aliensForLevel;
void ResetAliensForLevel();

// ---------------------------------------------------------------------------
// Sheet cells

inline constexpr int kAlienCellSize = 32;
inline constexpr int kHeadingFrames = 16;
inline constexpr int kHeadingCellY = 64;    // heading h is cell (32 h, 64)
inline constexpr int kFormationFrames = 6;  // frames 0..5: (512, 0/32/64), (544, 0/32/64)
inline constexpr int kFormationCellX = 512;

// The heading frame 0..15 for a velocity: 0 up, 4 right, 8 down, 12 left.
int HeadingFrame(float vx, float vy);
// Cell of formation animation frame 0..5 (a frame outside is brought in).
int FormationCellX(int frame);
int FormationCellY(int frame);

// ---------------------------------------------------------------------------
// Routines

// Once per play frame, after the alien shots have moved.
void UpdateAliens();

// The field a player's aliens live in (field 0 with two ships at once, and
// for any player outside the two fields).
int AlienFieldIndex(int player);
AlienField& CurrentAlienField();

// A record as every level start leaves it before filling it (two draws:
// the animation frame, then its direction).
void ResetAlienForLevel(Alien& alien);
// Every alien of field 0..1 freed and reset to a fresh alien; escorts kept
// as they are when keepEscorts.
void ResetAlienField(int field, bool keepEscorts);
// Brings every field that indexes a table (path, path point, attack wave,
// graphic slot, group, leader, escort owner and side, directions and
// frames) into range, for a record read from a saved game. A mode the game
// does not know frees the record.
void KeepAlienWithinTables(Alien& alien);

// An alien left the field without being killed.
void CountAlienEscaped(int player);
// An alien was killed; a wave finished without a player shot pays the
// no-fire reward.
void CountAlienKilled(int player);

// The 1-in-N fire chance of an alien at x, sharpened now and then while the
// current ship is close below it.
int ScaleFireChanceNearShip(float x, int fireDelay);

// What a dropped bomb starts with: its top-left and its velocity, already
// scaled by the movement factor.
struct AlienBomb {
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};
// A bomb from the alien, drifting toward the current ship in the time trial
// and on levels that aim sideways (one draw), else straight down.
AlienBomb MakeAlienBomb(const Alien& alien);
// A bomb with a fixed drift (a leader's spread), no aim.
AlienBomb MakeAlienBombWithDrift(const Alien& alien, float dx);
// Drops the bomb from the alien into the first free alien shot: false, and
// no aim drawn, when every shot flies.
bool DropAlienBomb(const Alien& alien);
bool DropAlienBombWithDrift(const Alien& alien, float dx);

// True when an active alien of either field (escorts included) or an active
// alien shot still shows a picture of the set: the level cache keeps such a
// set loaded.
// A freed picture is forgotten by every alien record, live or not: a
// blinking record falls back to its own sheet, one showing the picture
// shows nothing. A record reused later must never draw a freed picture.
void ForgetAlienPicture(const void* picture);
bool AliensHoldAlienGfx(const AlienGfxPictures& set);

// ---------------------------------------------------------------------------
// What the modes of the other alien units share with the frame loop

// The frame's facts every mode reads: the movement factor, the current
// player and his field, and what holds the aliens back.
struct AlienFrame {
    float s = 1.0f;
    int player = 0;  // P, the current player (0 with two ships at once)
    Player* p = nullptr;
    int fieldIndex = 0;
    AlienField* field = nullptr;
    bool frozen = false;    // P's freeze runs
    bool getReady = false;  // a GET READY runs
};

// The six formation cells: direction 0 counts down, 1 up; ping-pong turns
// at the ends.
void AnimateInFormation(Alien& alien, float s);
// The free-attack rule: the directions run the other way and never turn.
void AnimateFreeAttack(Alien& alien, float s);
// Frame stepping round a ring of `frames` frames: the countdown at pace s,
// reloaded with `reload` when it runs out; direction 0 counts up, 1 down, and
// each end comes round to the other. The free attack and the wanderer's spin
// step so at the alien's frame delay, the special ships at their turn timer.
void StepFrameRing(Alien& alien, float s, int frames, float reload);

// Where a frame that runs back and forth turns. Direction 0 counts down:
// below 0 it wraps to `wrapTo`, or with ping-pong runs up again from frame 1.
// Any other direction counts up: above `top` (or on reaching it, with
// `endsOnTop`) it wraps to 0, or with ping-pong runs down again from `turnTo`.
// The formation, the wanderers and the money ship each end their runs their
// own way.
struct FrameRunEnds {
    float top = 0.0f;
    bool endsOnTop = false;
    float turnTo = 0.0f;
    float wrapTo = 0.0f;
};
// The countdown at pace s; when it runs out it reloads with `reload` and the
// frame takes one step within `ends`.
void StepFrameBackAndForth(Alien& alien, float s, float reload, const FrameRunEnds& ends);

// Stops the loop sound of alien `index` of field `field` (the hum of a
// special ship or the boss). Every path that frees a record calls it, so
// no hum outlives its ship.
void ReleaseAlienLoop(int field, int index);
// The same for a record given by reference: nothing for a record that is
// not in either field.
void ReleaseAlienLoopOf(const Alien& alien);
// Frees a record that left the field without being killed: its loop
// released, counted as escaped for P.
void FreeEscapedAlien(Alien& alien, int player);
