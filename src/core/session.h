// The game session: the tuning values and bookkeeping that belong to the game
// in progress rather than to a player, the difficulty that sets them, and the
// step by which the game gets harder every hundred levels.
#pragma once

#include <cstddef>
#include <cstdint>

enum GameMode : int32_t {
    MODE_ONE_PLAYER = 0,            // also the demo game
    MODE_TWO_PLAYERS_TURNS = 1,     // players take turns, each with his own alien field
    MODE_TWO_PLAYERS_TOGETHER = 2,  // two ships at once on alien field 0
    MODE_TIME_TRIAL = 6,
};

enum Difficulty : int32_t {
    DIFFICULTY_EASY = 0,
    DIFFICULTY_NORMAL = 1,
    DIFFICULTY_HARD = 2,
    DIFFICULTY_ACE = 3,
};

// The pace each difficulty plays at (Settings.difficultyPace, also the
// ship's shot power), by Difficulty. ACE is 80, not 200: the settings keep
// the pace within 50..90 and would put 200 back to the default.
inline constexpr int32_t kDifficultyPaces[4] = {50, 60, 70, 80};
inline constexpr int32_t kEasyPace = kDifficultyPaces[DIFFICULTY_EASY];
// Also the pace outside a game: start-up and every game's end set it.
inline constexpr int32_t kNormalPace = kDifficultyPaces[DIFFICULTY_NORMAL];

// Saved games store this record as it lies in memory, so its layout (natural
// alignment, the two gaps spelled out) is pinned by the asserts below.
// A field added here must be added to the saved-game field list too.
// The record is kept whole rather than split by lifetime: ResetSessionForGame
// and ResetSessionForLevel name the fields each lifetime resets.
struct GameSession {
    int32_t levelToActivate;    // level the level cache makes live
    int32_t normalLevelActive;  // 1 normal level, 0 malfunction level
    int32_t levelAtStart;       // the player's level at the level start
    int32_t escortLevelRight;   // graphics level of the right escort, -1 none
    int32_t escortLevelLeft;    // the same for the left escort
    uint8_t shopAwardGiven;     // the shop's one-time award of this level was given
    uint8_t sidewaysAim;        // alien shots drift toward the ship
    uint8_t fastBombs;          // alien shots fly 1.25 times faster
    uint8_t gap23;              // zero
    int32_t escortChance;       // % chance a diving alien takes escorts along
    int32_t missileLifeBase;    // homing missile life, frames
    int32_t missileLifeRandom;  // random addition to the missile life
    int32_t hurryPressure;      // hurry-up value
    float missileSpeedMin;
    float missileSpeedMax;
    float missileSteerChance;
    float dropChance;       // a pickup drops after a kill when RandInt(1, v) < 4
    int32_t currentPlayer;
    int32_t shopPlayer;
    int32_t promotedPlayer;
    int32_t memoryStationPlayer;
    int32_t meteorStormPlayer;
    int32_t saveFormatTag;  // checked when a saved game is loaded
    int32_t shotPowerStep;  // added to the players' shot power every hundred levels
    float shotBlinkFrames;
    float bombSpeed;   // alien shot speed
    float reserved5c;  // kept and saved; nothing reads it
    float aimedShotSpeed;
    int32_t hurryShipHp;
    int32_t moneySuckerHp;
    float hurryShipSpeedMax;
    int32_t guardShipHp;
    int32_t moneyShipHp;
    float shipSpeedBase;
    float shipSpeedStep;
    float shipSpeedMaxSteps;
    float superTripleMinSteps;
    int32_t hurryIntervalMs;
    float meteorRateFactor;
    int32_t levelGaugeLength;
    int32_t stormBonusChance;
    int32_t powerSecondsMax;  // timed-power duration, s
    int32_t powerSecondsMin;
    int32_t lastGuardShipLevel;
    int32_t minDiveChance;    // floor of an alien's 1-in-N dive chance
    int32_t minFireDelay;     // floor of an alien's fire delay
    int32_t diveChanceBonus;  // added to each level's dive chance
    int32_t fireDelayBonus;   // added to each level's fire delay
    uint32_t gap180;          // zero
    int64_t savedPlayTime;
    int32_t perfectBonusStep;
    int32_t perfectBonusArmed;
    int32_t shotsFiredTotal;  // since the last statistics flush
    int32_t aliensKilled;     // since the last statistics flush
    int32_t gameMode;         // MODE_*
    int32_t gameModeBeforeDemo;
    int32_t hallOfFameTable;  // 0..3 by difficulty, 5 time trial
    int32_t savedDifficulty;
    int32_t perfectBonusLevels;  // since the last statistics flush
    int32_t bonusLevelsPlayed;   // since the last statistics flush
};

static_assert(sizeof(GameSession) == 232);
static_assert(offsetof(GameSession, shopAwardGiven) == 20);
static_assert(offsetof(GameSession, escortChance) == 24);
static_assert(offsetof(GameSession, saveFormatTag) == 76);
static_assert(offsetof(GameSession, reserved5c) == 0x5c);
static_assert(offsetof(GameSession, fireDelayBonus) == 176);
static_assert(offsetof(GameSession, savedPlayTime) == 184);
static_assert(offsetof(GameSession, perfectBonusStep) == 192);
static_assert(offsetof(GameSession, bonusLevelsPlayed) == 228);

extern GameSession g_session;

// What play does to the session beyond the difficulty table: the hurry-up
// pressure drops by a step with each hurry-up ship down to its floor, the
// profile's fastest level can stretch the timed powers up to the longest,
// the perfect-bonus awards rise step by step, and the demo's mode is kept
// as none while no demo runs.
inline constexpr int32_t kHurryPressureStep = 8;
inline constexpr int32_t kHurryPressureFloor = 40;
inline constexpr int32_t kLongestPowerSeconds = 90;
inline constexpr int32_t kPerfectBonusStepCount = 10;
inline constexpr int32_t kDemoModeNone = -1;
// A hurry-up ship grows this much faster with each swarm or bonus level; a
// money sucker's and a guard ship's hit points grow by these with each kill.
inline constexpr float kHurryShipSpeedStep = 0.1f;
inline constexpr int32_t kMoneySuckerHpStep = 20;
inline constexpr int32_t kGuardShipHpStep = 250;

// The first session value a saved game holds beyond what the difficulty
// table and play can make of it in a game no player's level exceeds
// highestLevel; null when every value is within reach.
const char* SessionValueOutOfReach(const GameSession& s, int32_t highestLevel);

// Difficulty values outside the record; not saved, rebuilt when a game resumes.
// ---- Kept for the whole program (ApplyDifficultyParameters sets it)
extern float g_difficultySpeed;  // game-speed factor of the difficulty
// ---- Reset for each game (the hundred-level steps raise them)
struct SessionForGame {
    float alienHitPointBonus = 0.0f;  // added to every formation alien
    float bossHitPointStep = 0.0f;    // attackers get this much more, the boss 20 times it
    bool operator==(const SessionForGame&) const = default;
};
extern SessionForGame g_sessionForGame;

// A new game: the record above and the per-game fields of g_session.
void ResetSessionForGame();
// A new level: the per-level fields of g_session that have constant start
// values (the level start sets the others at their steps).
void ResetSessionForLevel();

// The session's start values.
GameSession GameSessionStartValues();
// Puts every field of g_session to its start value.
void SetGameSessionDefaults();

// The difficulty fields and g_difficultySpeed for Settings.difficulty; any
// other value than the four difficulties changes nothing.
void ApplyDifficultyParameters();

// True for the levels whose start makes the game harder: 101, 201, 301, ...
bool IsHundredLevelStep(int level);

// The hundred-level step for the player starting such a level; the two
// references are that player's century flag and shot power. The level start
// records the player's score with his profile before this, while the flag is
// still clear.
void ApplyHundredLevelStep(uint8_t& centuryScoreLogged, int32_t& shotPower);

// Rebuilds the difficulty of a game resumed at `level` for the player whose
// century flag and shot power are passed: the difficulty's base values plus
// every hundred-level step taken before that level (the step of `level`
// itself comes with its level start). Returns the number of steps.
int RecomputeDifficultyForLevel(int level, uint8_t& centuryScoreLogged, int32_t& shotPower);
