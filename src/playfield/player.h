// The player record: everything the game knows about a player (ship, lives,
// armour, gems, score and money, weapon and upgrades, timed powers, escorts,
// the per-wave bookkeeping, the warp and bonus-round state and the secrets
// found in this game), the encoded counters of lives, armour and gems, and
// the routines that reset a record, place the ship and take upgrades away
// after a lost ship.
//
// Lives, armour and gems are never stored as plain counts: each game draws
// one of ten counter codes per player, and a stored value is the code's base
// plus the count times its step. Only the helpers below do that arithmetic.
#pragma once

#include "core/deadlines.h"
#include "core/pictures.h"
#include "platform/texture.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kPlayerSlots = 4;  // players 0 and 1 play; 2 and 3 only ride along in the warp
inline constexpr int kPlayingPlayers = 2;
inline constexpr int kMaxLives = 5;
inline constexpr int kStartLives = 3;
inline constexpr int kMaxArmour = 2;
inline constexpr int kMaxBullets = 50;
inline constexpr int kMaxRockets = 50;
inline constexpr int kRankCount = 33;         // ranks 0..32
inline constexpr int kAllRankMarkers = 63;    // the six marker bits 1..32
inline constexpr int kSecretSlots = 100;      // secret n is entry n - 1
inline constexpr int kEscortFieldSize = 150;  // aliens in one alien field
// What the 2,500-levels profile reward takes off the range 102 of the alien
// shots' aim draw: the only reduction the game gives, so the draw keeps a
// range even when a damaged saved game asks for more.
inline constexpr int32_t kAimDrawReward = 25;

// The warp's fields of the record: a phase lasts kWarpPhaseLength frames
// (phase 2 twice as long), the stars rest at kRestStarFallSpeed, and a
// malfunction's strength (warpLevel attackers at most, warpSteps extra hit
// points at most) grows stage by stage up to the maxima.
inline constexpr float kWarpPhaseLength = 100.0f;
inline constexpr float kRestStarFallSpeed = 5.0f;
inline constexpr float kMinWarpLevel = 3.0f;  // a game's start strength; nothing lowers it
inline constexpr float kMaxWarpLevel = 8.0f;
inline constexpr int32_t kMaxWarpSteps = 60;
// What a saved game may hold: a phase length up to ten times the usual, and
// so phases up to twice that.
inline constexpr float kMaxSavedPhaseLength = 1000.0f;
inline constexpr float kMaxSavedPhaseFrames = 2.0f * kMaxSavedPhaseLength;
// The warp lifts every ship at most this far above its row (g_shipStartY);
// nothing else moves a ship up or down.
inline constexpr float kWarpShipLift = 40.0f;
inline constexpr float kMaxBulletSpeed = 2.0f;  // shot speed factor 1.0 .. 2.0
// The bonus level's result table pulses its text between these sizes, a
// step at a time, turning back once a step has crossed one of them.
inline constexpr float kTallyTextSmallest = 7.0f;
inline constexpr float kTallyTextLargest = 20.0f;
inline constexpr float kTallyTextStep = 0.3f;
inline constexpr int kMemoryBoardMin = 4;  // memory-station board side, 4..8
inline constexpr int kMemoryBoardMax = 8;
inline constexpr float kShipFrameMax = 10.0f;  // bank 0..10 picks one of 11 ship frames
inline constexpr float kFlameFrameMax = 9.0f;
inline constexpr int kShipWidth = 40;
inline constexpr int kShipHeight = 27;
inline constexpr int kAutoFireInterval = 100;  // ms between auto-fire volleys
inline constexpr int kSuperAutoFireInterval = 25;
inline constexpr int kMinSuperAutoFireInterval = 5;

// The saved game keeps a player record as it lies in memory, so the layout
// is a file format: natural alignment, every spare word and gap spelled out,
// pinned by the asserts after the record. Timers are Deadlines (0 = off);
// the two "next at" times are plain clock times. A field added here must be
// added to the saved-game field list too.
struct Player {
    int32_t inputDevice;  // INPUT_*
    float x;              // left edge of the 40 x 27 ship box
    float y;              // top edge
    float mirrorAnchorX;  // x steered while the mirror runs; the ship returns to it
    int32_t hasLetterE;
    float speed;  // shipSpeedBase + n x shipSpeedStep
    float bank;   // tilt 0..10, 5 level; (int) bank is the ship frame
    uint32_t spare28;
    uint32_t spare32[8];
    SysTexture* shipSheet;    // 11 frames of 40 x 27 side by side; not saved
    const HitMask* shipMask;  // not saved
    int32_t maskWidth;
    int32_t maskHeight;
    int32_t shipSrcRect[4];  // left, top, right, bottom of the frame drawn last
    int32_t shotsFired;      // this game
    int32_t hits;            // shots that hit, this game
    int32_t lives;           // counter encoded
    int32_t deathsThisWave;
    int32_t armourHitsThisWave;
    int32_t hasLetterR;
    int64_t score;
    int32_t autoFire;
    int32_t autoFireKept;      // the shop and a resumed game leave autoFire alone
    int32_t aimDrawReduction;  // taken off the alien-shot aim range
    uint32_t gap148;
    int64_t stormResult;  // result of the last meteor storm, -1 none
    int32_t suckerFlagB;
    uint32_t gap164;
    int64_t stormScore;  // best meteor storm of this game, -1 none
    int32_t superAutoFire;
    int32_t money;           // at most maxMoney
    int32_t rank;            // 0..32
    int32_t highestRank;     // highest rank of this game
    float bonusLevelCount;   // bonus levels finished perfectly
    int32_t gems;            // counter encoded
    int32_t bombsCollected;  // this level
    float rankMarkers;       // marker bits 1..32 kept in a float, see RankMarkerMask
    int32_t hasLetterX;
    uint8_t demotionMarkerAllowed;
    uint8_t gap213[3];
    int32_t medals;
    int32_t level;
    int32_t markerOrderForward;  // next marker bit expected, -1 broken
    int32_t markerOrderBackward;
    int32_t bonusesCollected;  // this level
    char extraOrder;           // last letter of the EXTRA run, blank when broken
    char artxeOrder;           // the same for ARTXE
    uint8_t gap238[2];
    int32_t levelShown;  // shown and kept in hiscore entries
    int32_t hasLetterA;
    int32_t suckerFlagC;
    int32_t armour;  // counter encoded
    Deadline freezeUntil;
    int32_t hasLetterT;
    Deadline x2Until;
    Deadline x5Until;
    Deadline mirrorUntil;
    Deadline drunkUntil;  // left and right swapped
    Deadline scoopUntil;
    Deadline shieldUntil;  // also the safe time after a lost ship or an armour hit
    int32_t suckerFlagA;
    uint32_t nextAutoFireAt;   // clock time of the next volley; 0 is long past, not "off"
    int32_t autoFireInterval;  // ms
    int32_t leftEscortUsed;
    int32_t leftEscortAlien;  // index in the player's alien field
    int32_t rightEscortUsed;
    int32_t rightEscortAlien;
    int16_t weapon;   // WEAPON_*
    int16_t bullets;  // most shots in flight at once, at most 50
    int16_t shotsInFlight;
    uint8_t gap322[2];
    float bulletSpeed;  // 1.0 .. 2.0
    uint32_t spare328[6];
    int32_t powerSeconds;  // duration of timed powers
    int32_t destroyed;     // waits for respawnAt
    Deadline respawnAt;
    Deadline hurryAt;       // next hurry-up ship
    int32_t shopPurchases;  // this level
    float warpLevel;        // 3.0 .. 8.0
    int32_t warpSteps;
    int32_t hurryCount;        // every 8th hurry-up ship is a money ship
    int32_t memoryColumns;     // 4..8
    int32_t memoryRows;        // 4..8
    int32_t rocketsFired;      // this level
    int32_t memoryBoardCount;  // boards since the board last grew
    int64_t memoryBonus;
    int32_t markersCollected;  // this level
    int32_t shieldGreen;       // shield colour, 0..255
    int32_t shieldBlue;
    int32_t shieldGreenStep;  // per frame; the sign flips at 0 and 255
    int32_t shieldBlueStep;
    float flameFrame;  // exhaust frame 0..9 without flare effects
    int32_t swarmLevel;
    int32_t bonusLevel;
    int32_t stormEntered;
    uint32_t spare444[9];
    int32_t counterCode;  // 0..9, see CounterCodeOf
    float swayX;          // formation sway
    float swayY;
    float swayVelocity;
    float swayAcceleration;
    float swayMax;
    float swayMin;
    uint32_t spare508[9];
    int32_t maxMoney;         // credit cap
    int32_t formationAliens;  // of the wave
    int32_t attackerAliens;
    int32_t waveTotal;
    int32_t breakUpRemaining;  // with this many left the formation attacks freely
    int32_t waveKilled;
    int32_t waveEscaped;
    int32_t waveDone;
    Deadline waveDoneAt;
    uint32_t gap580;
    int64_t swarmGroupBonus;
    int32_t getReadyDone;  // GET READY of this level given
    float starDriftX;
    float starFallSpeed;  // forward flight: stars and borders scroll with it
    float starDepthSpeed;
    float stormStarFallBase;  // starFallSpeed when the meteor storm started
    float warpPhase1;         // frames left: the ships climb
    float warpPhase2;         // full speed
    float warpPhase3;         // the ships descend
    float warpPhaseLength;
    float warpRunning;  // warp ramp, above 0 while a warp runs
    // Kept while a bonus round runs, in this order: warpRunning,
    // warpPhaseLength, warpPhase3, warpPhase1, starFallSpeed, starDepthSpeed,
    // warpSpeed, warpPhase2.
    float warpSave[8];
    float warpSpeed;
    int32_t warpPending;       // a warp is due at the end of the wave
    int32_t warpOwnsLevelEnd;  // the warp and the shop end this level
    int32_t hurryIntervalMs;
    int32_t warpBonus;  // started by the WARP bonus: levels are skipped
    int32_t fireReleased;
    int32_t rocketReleased;
    int32_t pauseLatch;
    int32_t profileInfoLatch;
    int32_t tallyShown;  // bonus-level result table
    int32_t tallyTickFrames;
    float tallyTickTimer;
    float tallyTextSize;  // 7 .. 20
    float tallyTextStep;
    int32_t tallyPaid;
    int32_t tallyDone;
    int32_t bonusLevelKills;
    int32_t suckerBCount;
    int32_t gemCounterOn;
    int32_t scoreAtLevel100Flag;
    int32_t suckerACount;
    int32_t blueMoneyOn;  // only blue coins fall
    int32_t suckerCCount;
    int32_t stormMultiplierOn;  // an x2 or x5 item falls when a meteor storm starts
    uint32_t spare760[3];
    int32_t secretsFound[kSecretSlots];
    int32_t secretsCount;
    int64_t perfectBonusPoints;  // of the next perfect bonus level
    int32_t perfectBonusCount;
    int32_t stormPerfectStreak;  // meteor storms at 99 % or more in a row
    int32_t rockets;             // at most 50
    uint8_t alienLock;           // rocket target lock
    uint8_t gap1197[3];
    int32_t memoryTries;
    uint8_t centuryScoreLogged;  // the first hundred-level step of this game has happened
    uint8_t gap1205[3];
    int32_t medalCardWeight;
    int32_t medalWeightCountdown;
    int32_t stormLength;     // meteor-storm distance
    int32_t difficultyPace;  // also the shot power
    uint8_t demotionMarkerBought;
    uint8_t gap1225[3];
    int32_t levelsAddedCooldown;
    uint32_t nextFireSoundAt;  // earliest clock time of the next fire sound; 0 is long past
    uint32_t gap1236;
    int64_t profileId;  // 0 without a profile
};

// The saved record leaves out the two references and the spare words before
// them: record bytes kPlayerRefsBegin .. kPlayerRefsEnd become
// kSavedPlayerRefsGap zero bytes, and every later field lies
// kSavedPlayerShift bytes lower.
inline constexpr size_t kPlayerRecordSize = 1248;
inline constexpr size_t kSavedPlayerRecordSize = 1240;
inline constexpr size_t kPlayerRefsBegin = 32;
inline constexpr size_t kPlayerRefsEnd = 80;
inline constexpr size_t kSavedPlayerShift = kPlayerRecordSize - kSavedPlayerRecordSize;
inline constexpr size_t kSavedPlayerRefsGap = kPlayerRefsEnd - kPlayerRefsBegin - kSavedPlayerShift;
constexpr size_t SavedPlayerOffset(size_t recordOffset)
{
    return recordOffset < kPlayerRefsEnd ? recordOffset : recordOffset - kSavedPlayerShift;
}

static_assert(sizeof(void*) == 8, "the record's layout assumes 64-bit references");
static_assert(sizeof(float) == 4 && sizeof(Deadline) == 4);
static_assert(sizeof(Player) == kPlayerRecordSize);
static_assert(offsetof(Player, spare32) == kPlayerRefsBegin);
static_assert(offsetof(Player, shipSheet) + 2 * sizeof(void*) == kPlayerRefsEnd);
static_assert(offsetof(Player, maskWidth) == kPlayerRefsEnd);
static_assert(SavedPlayerOffset(offsetof(Player, maskWidth)) == 72);
static_assert(SavedPlayerOffset(offsetof(Player, shotsFired)) == 96);
static_assert(SavedPlayerOffset(offsetof(Player, score)) == 120);
static_assert(SavedPlayerOffset(offsetof(Player, money)) == 172);
static_assert(SavedPlayerOffset(offsetof(Player, rank)) == 176);
static_assert(SavedPlayerOffset(offsetof(Player, level)) == 212);
static_assert(SavedPlayerOffset(offsetof(Player, levelShown)) == 232);
static_assert(SavedPlayerOffset(offsetof(Player, powerSeconds)) == 344);
static_assert(SavedPlayerOffset(offsetof(Player, counterCode)) == 472);
static_assert(SavedPlayerOffset(offsetof(Player, maxMoney)) == 536);
static_assert(SavedPlayerOffset(offsetof(Player, secretsFound)) == 764);
static_assert(SavedPlayerOffset(offsetof(Player, secretsCount)) == 1164);
static_assert(SavedPlayerOffset(offsetof(Player, profileId)) == 1232);
static_assert(SavedPlayerOffset(offsetof(Player, profileId)) + sizeof(int64_t) == kSavedPlayerRecordSize);

// ---- Kept for the whole program: InitPlayer sets a player's record and his
// multiplier up when a game gives him a ship; the start position is fixed.
extern std::array<Player, kPlayerSlots> g_players;
// Score multiplier per player: 1, 2 or 5.
extern std::array<int64_t, kPlayerSlots> g_scoreMultiplier;
// Top edge of a ship at its start position.
extern float g_shipStartY;
// The player records, multipliers, counter codes and scoop beam blank, as
// before start-up. In the game its one caller is the program's reset, which
// only the test main runs, between two tests of one process: a new game sets
// up only what it uses, and a test after another would otherwise build its
// game on the fields the last one left.
void ResetPlayersForProgram();

// The record of g_session.currentPlayer; a current player outside 0..3 (a damaged
// saved game) reads as player 0.
Player& CurrentPlayer();

// ---- The one call into the profile store, which sits above the play field
// and defines it (persist/profilestats.cpp).
// Game secret pos (1-based) found by the current player: recorded in his
// record and his profile when a profile plays one player outside the demo.
// Stays a hook: the collisions find secrets in the middle of their work, and
// the profile's write there draws its filler from the game's generator and
// queues its voice in order; a secret noted and passed up after the step
// would change both.
extern void (*g_recordGameSecretFn)(int pos);
// Records game secret n (1..100) through g_recordGameSecretFn: the one
// routine every finder calls.
void RecordSecret(int n);

// ---- Counter codes

struct CounterCode {
    int32_t lifeBase;     // lives with no life left
    int32_t lifeStep;     // one life
    int32_t lifeStep3;    // 3 lives, the start of a game
    int32_t lifeStep5;    // 5 lives, the most a player holds
    int32_t armourBase;   // no armour
    int32_t armourStep;   // one armour
    int32_t armourStep2;  // 2 armour, the most
    int32_t gemBase;      // no gem
    int32_t gemStep;      // one gem
};
static_assert(sizeof(CounterCode) == 36);

inline constexpr int kCounterCodeCount = 10;
// ---- Kept for the whole program: the ten constant records, in the slot
// order InitCounterCodes chose.
extern std::array<const CounterCode*, kCounterCodeCount> g_counterCodes;

void InitCounterCodes();
// The record the player's counterCode selects; a code outside 0..9 (a
// damaged saved game) is read as the nearest valid one, and the table is
// filled first if start-up has not done it yet.
const CounterCode& CounterCodeOf(const Player& p);

// Counts decode by whole steps and never come out below 0. Setting a count
// keeps it at 0 or more and within what an int32 value can hold; only the
// Add routines stop at the game's maxima (5 lives, 2 armour).
int LifeCount(const Player& p);
bool HasLivesLeft(const Player& p);  // lives above the base
void SetLifeCount(Player& p, int count);
// One life more when below 5 lives; false (and no change) otherwise.
bool AddLife(Player& p);
// A lost ship: one life less, never below none.
void LoseLife(Player& p);
// More than 5 lives (the autoplay start gives 10) come down to 5.
void ClampLivesToMax(Player& p);

int ArmourCount(const Player& p);
bool HasArmour(const Player& p);  // at least one armour
void SetArmourCount(Player& p, int count);
// One armour more when below 2; false (and no change) otherwise.
bool AddArmour(Player& p);
// An armour hit: one armour less, never below none.
void UseArmour(Player& p);
void ClampArmourToMax(Player& p);

int GemCount(const Player& p);
void SetGemCount(Player& p, int count);
// One gem more; returns the new count.
int AddGem(Player& p);

// Player 0..3 has no life left; false for any other index.
bool IsOutOfLives(int player);

// ---- Per-wave and per-level counters, kept as base + count x step:
// extra lives collected in this wave (20 + 10 n), armour collected in this
// wave (10 + 5 n), ships lost in this level (50 + 2 n).
inline constexpr int32_t kWaveLivesBase = 20;
inline constexpr int32_t kWaveArmourBase = 10;
inline constexpr int32_t kLevelDeathBase = 50;

// ---- Reset for each level (and for each game: a game starts with a level)
struct PlayerCountsForLevel {
    int32_t waveLivesGained = kWaveLivesBase;
    int32_t waveArmourGained = kWaveArmourBase;
    int32_t levelDeathCount = kLevelDeathBase;
    bool operator==(const PlayerCountsForLevel&) const = default;
};
extern PlayerCountsForLevel g_playerCountsForLevel;
void ResetPlayerForGame();
void ResetPlayerForLevel();

void ResetWaveLivesGained();
void ResetWaveArmourGained();
void ResetLevelDeathCount();
void ResetWaveCounters();  // all three
void AddWaveLifeGained();
void AddWaveArmourGained();
void AddLevelDeath();
int WaveLivesGained();
int WaveArmourGained();
int LevelDeaths();

// ---- Rank markers

// The marker bits held, 0..63 (a value a float cannot hold as a mask reads 0).
int RankMarkerMask(const Player& p);
// ORs a marker bit (1, 2, 4, 8, 16 or 32) into the mask.
void AddRankMarker(Player& p, int bit);
// Player 0..3 holds all six markers.
bool HasAllRankMarkers(int player);

// ---- The scoop beam of the ships (shared by both)

struct ScoopBeamSegment {
    float size;         // width of the strip pair; restarts at g_scoopBeamLength
    int32_t delay;      // frames before the size starts to shrink
    float shrink;       // size lost per frame
    int32_t drawDelay;  // ship drawings between two drawings of the segment
};
inline constexpr int kScoopBeamSegments = 15;
// ---- Kept for the whole program: every scoop restarts the beam.
extern std::array<ScoopBeamSegment, kScoopBeamSegments> g_scoopBeamSegments;
extern int32_t g_scoopBeamLength;
// A new scoop: every segment starts empty, each one frame later than the last.
void RestartScoopBeam();

// ---- Routines

// New-game reset of player 0..3 (counterCode must already hold this game's
// code) for the logged-in profile's id, 0 without one; any other index does
// nothing.
void InitPlayer(int player, int64_t profileId);
// The ship of player 0..3 at its start position, at base speed, level, with
// its pictures bound (player 0 "fighter1", every other "fighter2").
void PlacePlayerShip(int player);
// The start x of a ship: centred, or at a third and two thirds of the screen
// with two ships at once.
float ShipStartX(int player, int gameMode);
// The ship pictures and hit-mask size of player 0..3's record (player 0
// "fighter1", every other "fighter2"), as a new ship or a resumed game binds them.
void BindShipPictures(Player& p, int player);
// Upgrades lost with a ship.
void ApplyDeathPenalty(int player);
// Ends the scoop and the shield of players 0 and 1.
void EndShieldAndScoop();
// The volley interval of super auto fire for a difficulty pace: 30 ms at
// pace 50, shorter as the pace rises, never below 5 ms.
int32_t SuperAutoFireInterval(int32_t difficultyPace);
// The warp at rest, as a finished warp and the opening of a bonus round leave
// it: no phase running, the ramp and the warp's scroll at 0, the stars at
// their resting speed, the usual phase length.
void PutWarpAtRest(Player& p);
// Brings every field that indexes a table (counter code, weapon, ranks,
// escort slots, memory board, bullets, rockets, secrets, ship and flame
// frames, marker mask, input device), the level number and the warp (finite
// phases and speeds, phase length, malfunction strength) into range, for a
// record read from a saved game.
void KeepPlayerWithinTables(Player& p);

// The session's difficulty rebuilt for the current player's level, century
// flag and shot power (difficultyPace): what resuming a saved game calls.
int RecomputeDifficultyForLevel();
