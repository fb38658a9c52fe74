/*
 * Holds the session's difficulty values: their start values, a per-difficulty table that
 * ApplyDifficultyParameters copies in, the steps taken every hundred levels, and a check that a
 * loaded session lies within what play can reach. ApplyHundredLevelStep applies one step.
 * RecomputeDifficultyForLevel rebuilds the stepped values from the table for a given level,
 * replaying every step below it. SessionValueOutOfReach reports the first field of a session that
 * no game could have produced.
 */
#include "core/session.h"

#include "core/bonusweights.h"
#include "core/settings.h"

#include <algorithm>
#include <cfloat>
#include <climits>

GameSession g_session{};

// The settings defaults set the difficulty's speed; a settings file read
// without them leaves it alone, so it starts at the normal speed rather than
// at a standstill.
float g_difficultySpeed = 1.0f;

SessionForGame g_sessionForGame{};

void ResetSessionForGame()
{
    // Only the listed session fields are reset. The difficulty values and the level fields keep
    // whatever the session holds; powerSecondsMax goes back to its start value of 45.
    g_sessionForGame = SessionForGame{};
    GameSession& s = g_session;
    s.powerSecondsMax = 45;
    s.lastGuardShipLevel = 0;
    s.perfectBonusStep = 0;
    s.perfectBonusArmed = 0;
    s.perfectBonusLevels = 0;
    s.bonusLevelsPlayed = 0;
    s.shotsFiredTotal = 0;
    s.aliensKilled = 0;
}

void ResetSessionForLevel()
{
    // Arms the perfect bonus anew for every level and clears the shop award flag.
    g_session.perfectBonusArmed = 1;
    g_session.shopAwardGiven = 0;
}

namespace {

// Each hundred-level step lowers both bonuses by 50, never below -500. On normal, 200 reaches the
// floor after 14 steps, since 200 - 14 * 50 = -500.
constexpr int kBonusFloor = -500;
constexpr int kBonusStepDown = 50;

// One row per difficulty. Each column has the same name as the GameSession field it feeds, which
// lets SESSION_WITHIN_TABLE pair them by name. speed goes to g_difficultySpeed rather than into
// the session.
struct DifficultyParameters {
    float speed;
    int32_t powerSecondsMin;
    int32_t diveChanceBonus;
    int32_t fireDelayBonus;
    int32_t minDiveChance;
    int32_t minFireDelay;
    float bombSpeed;
    int32_t missileLifeBase;
    int32_t missileLifeRandom;
    int32_t hurryPressure;
    float missileSpeedMin;
    float missileSpeedMax;
    float missileSteerChance;
    float shipSpeedBase;
    float shipSpeedStep;
    int32_t hurryIntervalMs;
    float meteorRateFactor;
    int32_t levelGaugeLength;
    int32_t stormBonusChance;
    float dropChance;
    int32_t hurryShipHp;
    int32_t moneySuckerHp;
    int32_t moneyShipHp;
    float hurryShipSpeedMax;
    int32_t guardShipHp;
    int32_t escortChance;
    float aimedShotSpeed;
    int32_t shotPowerStep;
};

// By difficulty: easy, normal, hard, ace.
constexpr DifficultyParameters kDifficultyTable[4] = {
    {1.0f, 15,    400,     400,   300, 300,   3.5f, 200, 200, 170,  2.4f, 3.2f, 50.0f, 4.2f,
     0.8f, 50000, 0.0014f, 12090, 7,   18.0f, 10,   300, 75,  3.0f, 1500, 4,    3.0f,  2},
    {1.0f, 10,    200,      200,   200, 200,   4.3f, 200, 225, 130,  3.1f, 3.8f, 40.0f, 4.0f,
     0.7f, 40000, 0.00145f, 14000, 6,   28.0f, 16,   350, 100, 4.0f, 1750, 6,    2.2f,  3},
    {1.1666666f, 5,     -50,     -50,   190, 190,   5.0f, 210, 230, 115,  3.3f, 4.3f, 30.0f, 3.5f,
     0.6f,       30000, 0.0015f, 15540, 5,   38.0f, 20,   450, 125, 5.0f, 2000, 10,   2.0f,  3},
    {1.3333334f, 5,     -200,    -200,  180, 180,   5.5f, 220, 235, 95,   3.5f, 4.8f, 20.0f, 3.0f,
     0.5f,       20000, 0.0017f, 17000, 4,   48.0f, 25,   600, 150, 6.0f, 2500, 15,   1.8f,  2},
};

// Indexes the table with the difficulty itself. Any value outside easy..ace gives null, and the
// callers then change nothing from the table.
const DifficultyParameters* ParametersFor(int32_t difficulty)
{
    if (difficulty < DIFFICULTY_EASY || difficulty > DIFFICULTY_ACE) {
        return nullptr;
    }
    return &kDifficultyTable[difficulty];
}

// Example: -480 becomes max(-500, -530) = -500.
int32_t StepBonusDown(int32_t bonus) { return std::max(kBonusFloor, bonus - kBonusStepDown); }

// A speed grown past what a float holds stays at the largest float.
float ToFloat(double value) { return static_cast<float>(std::min(value, double{FLT_MAX})); }

// The sum is widened to 64 bits so it cannot overflow before the clamp: INT32_MAX plus 3 stays
// INT32_MAX.
int32_t AddClamped(int32_t value, int64_t add)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + add, INT32_MIN, INT32_MAX));
}

// A value within the lowest and highest of its column of the table and its
// start value, widened down to the floor play lowers it to and by what play
// adds; NaN is never within.
template <class T>
bool WithinTable(T value, T DifficultyParameters::*column, T start, double floor = DBL_MAX, double above = 0.0)
{
    // The range starts at the start value, or at the floor if that is lower, and then widens to
    // every row of the column. For missileLifeBase the start is 230 and the rows are 200 to 220,
    // so the range is 200..230 and 231 fails. With the default floor of DBL_MAX, nothing is
    // widened below the start value.
    double lo = std::min(static_cast<double>(start), floor);
    double hi = lo;
    for (const DifficultyParameters& d : kDifficultyTable) {
        lo = std::min(lo, static_cast<double>(d.*column));
        hi = std::max(hi, static_cast<double>(d.*column));
    }
    const double v = static_cast<double>(value);
    // above raises only the upper end. NaN fails both comparisons, so it is always out of reach.
    return v >= lo && v <= hi + above;
}

bool IsFlag(int64_t v) { return v == 0 || v == 1; }

// kDemoModeNone and the four play modes are the only values accepted for the mode saved before the
// demo.
bool IsModeBeforeDemo(int32_t mode)
{
    return mode == kDemoModeNone || mode == MODE_ONE_PLAYER || mode == MODE_TWO_PLAYERS_TURNS ||
           mode == MODE_TWO_PLAYERS_TOGETHER || mode == MODE_TIME_TRIAL;
}

}  // namespace

// Returns the name of the first failing field, or null when every checked field passes, so the
// order of the checks decides which name is reported. highestLevel raises the limits of the values
// that grow with the level.
const char* SessionValueOutOfReach(const GameSession& s, int32_t highestLevel)
{
    // Far more money suckers than a level lets through.
    constexpr double kMoneySuckersPerLevel = 10.0;
    // The start values lie partly outside every table row (missileLifeBase 230, above the highest
    // row's 220), which is why each range includes them.
    const GameSession start = GameSessionStartValues();
// #f turns the field into the returned name. Any extra arguments become WithinTable's floor and
// above, and ##__VA_ARGS__ drops the trailing comma when there are none.
#define SESSION_WITHIN_TABLE(f, ...)                                          \
    if (!WithinTable(s.f, &DifficultyParameters::f, start.f, ##__VA_ARGS__)) { \
        return #f;                                                            \
    }
    // moneySuckerHp, hurryShipSpeedMax and guardShipHp may grow with the level, so their upper
    // limit is raised by one step per level up to highestLevel. For guard ship HP at level 200,
    // that is 200 times kGuardShipHpStep above the highest row.
    SESSION_WITHIN_TABLE(powerSecondsMin)
    SESSION_WITHIN_TABLE(minDiveChance)
    SESSION_WITHIN_TABLE(minFireDelay)
    SESSION_WITHIN_TABLE(missileLifeBase)
    SESSION_WITHIN_TABLE(missileLifeRandom)
    SESSION_WITHIN_TABLE(hurryPressure, double{kHurryPressureFloor})
    SESSION_WITHIN_TABLE(missileSpeedMin)
    SESSION_WITHIN_TABLE(missileSpeedMax)
    SESSION_WITHIN_TABLE(missileSteerChance)
    SESSION_WITHIN_TABLE(shipSpeedBase)
    SESSION_WITHIN_TABLE(shipSpeedStep)
    SESSION_WITHIN_TABLE(hurryIntervalMs)
    SESSION_WITHIN_TABLE(meteorRateFactor)
    SESSION_WITHIN_TABLE(levelGaugeLength)
    SESSION_WITHIN_TABLE(stormBonusChance)
    SESSION_WITHIN_TABLE(dropChance)
    SESSION_WITHIN_TABLE(hurryShipHp)
    SESSION_WITHIN_TABLE(moneySuckerHp, DBL_MAX, kMoneySuckerHpStep * kMoneySuckersPerLevel * highestLevel)
    SESSION_WITHIN_TABLE(moneyShipHp)
    SESSION_WITHIN_TABLE(hurryShipSpeedMax, DBL_MAX, double{kHurryShipSpeedStep} * highestLevel)
    SESSION_WITHIN_TABLE(guardShipHp, DBL_MAX, double{kGuardShipHpStep} * highestLevel)
    SESSION_WITHIN_TABLE(escortChance)
    SESSION_WITHIN_TABLE(aimedShotSpeed)
    SESSION_WITHIN_TABLE(shotPowerStep)
#undef SESSION_WITHIN_TABLE
    // The hundred-level steps lower the two bonuses to their floor and raise
    // the shot speed; a resumed game rebuilds all three from its level.
    if (!WithinTable(s.diveChanceBonus, &DifficultyParameters::diveChanceBonus, start.diveChanceBonus,
                     double{kBonusFloor})) {
        // The floor of -500 lowers the bottom of the range: -500 passes, -550 fails.
        return "diveChanceBonus";
    }
    if (!WithinTable(s.fireDelayBonus, &DifficultyParameters::fireDelayBonus, start.fireDelayBonus,
                     double{kBonusFloor})) {
        return "fireDelayBonus";
    }
    // Adding FLT_MAX to the top lets any grown bomb speed pass, since ToFloat never stores more
    // than FLT_MAX. An infinite value or NaN still fails.
    if (!WithinTable(s.bombSpeed, &DifficultyParameters::bombSpeed, start.bombSpeed, DBL_MAX, double{FLT_MAX})) {
        return "bombSpeed";
    }
    // Nothing but the start values sets these.
    if (s.shotBlinkFrames != start.shotBlinkFrames) {
        // Exact equality: any other value, even a close float, is rejected.
        return "shotBlinkFrames";
    }
    if (s.shipSpeedMaxSteps != start.shipSpeedMaxSteps) {
        return "shipSpeedMaxSteps";
    }
    if (s.superTripleMinSteps != start.superTripleMinSteps) {
        return "superTripleMinSteps";
    }
    // The ceiling may only rise from its start value of 45 and never above kLongestPowerSeconds.
    if (s.powerSecondsMax < start.powerSecondsMax || s.powerSecondsMax > kLongestPowerSeconds) {
        return "powerSecondsMax";
    }
    // An index into the perfect-bonus steps, 0..kPerfectBonusStepCount - 1.
    if (s.perfectBonusStep < 0 || s.perfectBonusStep >= kPerfectBonusStepCount) {
        return "perfectBonusStep";
    }
    if (!IsFlag(s.perfectBonusArmed) || !IsFlag(s.shopAwardGiven) || !IsFlag(s.sidewaysAim) ||
        !IsFlag(s.fastBombs) || !IsFlag(s.normalLevelActive)) {
        // All five must be 0 or 1; the report does not say which one failed.
        return "a flag";
    }
    if (s.levelToActivate < 0 || s.levelToActivate > highestLevel) {
        return "levelToActivate";
    }
    // -1 is accepted because it is levelAtStart's start value.
    if (s.levelAtStart < -1 || s.levelAtStart > highestLevel) {
        return "levelAtStart";
    }
    if (s.lastGuardShipLevel < 0 || s.lastGuardShipLevel > highestLevel) {
        return "lastGuardShipLevel";
    }
    if (!IsModeBeforeDemo(s.gameModeBeforeDemo)) {
        return "gameModeBeforeDemo";
    }
    // A perfect bonus level is counted at the end of one counted as played.
    if (s.perfectBonusLevels > s.bonusLevelsPlayed) {
        return "perfectBonusLevels";
    }
    return nullptr;
}

// Starts from GameSession{} and sets only the fields listed. diveChanceBonus, fireDelayBonus and
// shotPowerStep keep what GameSession{} gives them until the difficulty is applied.
GameSession GameSessionStartValues()
{
    GameSession s{};
    s.levelToActivate = 0;
    s.normalLevelActive = 1;
    s.levelAtStart = -1;
    s.escortLevelRight = -1;
    s.escortLevelLeft = -1;
    s.escortChance = 6;
    s.missileLifeBase = 230;
    s.missileLifeRandom = 240;
    s.hurryPressure = 120;
    s.missileSpeedMin = 0.0f;
    s.missileSpeedMax = 0.0f;
    s.missileSteerChance = 20.0f;
    s.dropChance = 17.0f;
    s.shotBlinkFrames = 1.0f;
    s.bombSpeed = 4.0f;
    s.reserved5c = 12.0f;
    s.aimedShotSpeed = 2.2f;
    s.hurryShipHp = 75;
    s.moneySuckerHp = 500;
    s.hurryShipSpeedMax = 3.0f;
    s.guardShipHp = 1500;
    s.moneyShipHp = 100;
    s.shipSpeedBase = 4.0f;
    s.shipSpeedStep = 0.75f;
    s.shipSpeedMaxSteps = 16.0f;
    s.superTripleMinSteps = 10.0f;
    s.hurryIntervalMs = 0;
    s.meteorRateFactor = 0.0006f;
    s.levelGaugeLength = 30000;
    s.stormBonusChance = 5;
    s.powerSecondsMax = 45;
    s.powerSecondsMin = 15;
    s.minDiveChance = 200;
    s.minFireDelay = 200;
    return s;
}

// Replaces the whole session, including the per-level and per-game fields.
void SetGameSessionDefaults() { g_session = GameSessionStartValues(); }

// Copies every column of the chosen row. With an unknown difficulty, both the session and
// g_difficultySpeed stay as they were.
void ApplyDifficultyParameters()
{
    const DifficultyParameters* d = ParametersFor(g_settings.difficulty);
    if (!d) {
        return;
    }
    GameSession& s = g_session;
    g_difficultySpeed = d->speed;
    s.powerSecondsMin = d->powerSecondsMin;
    s.diveChanceBonus = d->diveChanceBonus;
    s.fireDelayBonus = d->fireDelayBonus;
    s.minDiveChance = d->minDiveChance;
    s.minFireDelay = d->minFireDelay;
    s.bombSpeed = d->bombSpeed;
    s.missileLifeBase = d->missileLifeBase;
    s.missileLifeRandom = d->missileLifeRandom;
    s.hurryPressure = d->hurryPressure;
    s.missileSpeedMin = d->missileSpeedMin;
    s.missileSpeedMax = d->missileSpeedMax;
    s.missileSteerChance = d->missileSteerChance;
    s.shipSpeedBase = d->shipSpeedBase;
    s.shipSpeedStep = d->shipSpeedStep;
    s.hurryIntervalMs = d->hurryIntervalMs;
    s.meteorRateFactor = d->meteorRateFactor;
    s.levelGaugeLength = d->levelGaugeLength;
    s.stormBonusChance = d->stormBonusChance;
    s.dropChance = d->dropChance;
    s.hurryShipHp = d->hurryShipHp;
    s.moneySuckerHp = d->moneySuckerHp;
    s.moneyShipHp = d->moneyShipHp;
    s.hurryShipSpeedMax = d->hurryShipSpeedMax;
    s.guardShipHp = d->guardShipHp;
    s.escortChance = d->escortChance;
    s.aimedShotSpeed = d->aimedShotSpeed;
    s.shotPowerStep = d->shotPowerStep;
}

// True for 101, 201, 301 and so on. Level 1 also has (1 - 1) % 100 == 0, and the test level > 5
// excludes it.
bool IsHundredLevelStep(int level) { return level > 5 && (level - 1) % 100 == 0; }

// One step. MakeExtraBulletSpeedCommon runs only while centuryScoreLogged is clear, so only once
// until a recompute clears the flag.
void ApplyHundredLevelStep(uint8_t& centuryScoreLogged, int32_t& shotPower)
{
    if (!centuryScoreLogged) {
        MakeExtraBulletSpeedCommon();
        centuryScoreLogged = 1;
    }
    GameSession& s = g_session;
    s.diveChanceBonus = StepBonusDown(s.diveChanceBonus);
    s.fireDelayBonus = StepBonusDown(s.fireDelayBonus);
    g_sessionForGame.alienHitPointBonus += 1.0f;
    g_sessionForGame.bossHitPointStep += 5.0f;
    // Clamped to int32, so a huge shotPowerStep cannot wrap shot power around.
    shotPower = AddClamped(shotPower, s.shotPowerStep);
    // Multiplied in double, then held to FLT_MAX: 4.3 becomes 4.4075. Rounding back to float
    // happens at every step.
    s.bombSpeed = ToFloat(s.bombSpeed * 1.025);
    g_difficultySpeed = ToFloat(g_difficultySpeed + 0.12);
}

// Starts from the table values and counts only the steps of levels below level. Level 250 takes
// the steps of 101 and 201 and returns 2; level 101 returns 0. The per-game bonuses are cleared
// first, so they hold only the steps counted here.
int RecomputeDifficultyForLevel(int level, uint8_t& centuryScoreLogged, int32_t& shotPower)
{
    GameSession& s = g_session;
    g_sessionForGame.alienHitPointBonus = 0.0f;
    g_sessionForGame.bossHitPointStep = 0.0f;
    centuryScoreLogged = 0;

    // With an unknown difficulty, the bonuses, minimums, bomb speed and speed keep their current
    // values, and the steps add on top of them.
    if (const DifficultyParameters* d = ParametersFor(g_settings.difficulty)) {
        s.diveChanceBonus = d->diveChanceBonus;
        s.fireDelayBonus = d->fireDelayBonus;
        s.minDiveChance = d->minDiveChance;
        s.minFireDelay = d->minFireDelay;
        s.bombSpeed = d->bombSpeed;
        g_difficultySpeed = d->speed;
    }

    // Accumulated in double precision and stored once, after the loop.
    double bombSpeed = s.bombSpeed;
    // Rounding once after the loop can differ in the last bits from calling ApplyHundredLevelStep
    // step by step, which rounds to float at every step.
    double speed = g_difficultySpeed;
    double hitPointBonus = 0.0;
    double bossStep = 0.0;
    int64_t power = shotPower;
    int steps = 0;
    // A 64-bit counter, so i += 100 cannot overflow even for a level near INT32_MAX.
    for (int64_t i = 101; i <= int64_t{level} - 1; i += 100) {
        if (!centuryScoreLogged) {
            MakeExtraBulletSpeedCommon();
            centuryScoreLogged = 1;
        }
        s.diveChanceBonus = StepBonusDown(s.diveChanceBonus);
        s.fireDelayBonus = StepBonusDown(s.fireDelayBonus);
        hitPointBonus += 1.0;
        bossStep += 5.0;
        // Clamped on every pass, so the cast after the loop is exact.
        power = std::clamp<int64_t>(power + s.shotPowerStep, INT32_MIN, INT32_MAX);
        bombSpeed *= 1.025;
        speed += 0.12;
        ++steps;
    }
    s.bombSpeed = ToFloat(bombSpeed);
    g_difficultySpeed = ToFloat(speed);
    g_sessionForGame.alienHitPointBonus = static_cast<float>(hitPointBonus);
    g_sessionForGame.bossHitPointStep = static_cast<float>(bossStep);
    shotPower = static_cast<int32_t>(power);
    return steps;
}
