/*
 * Checks the game session's start values, the four-column difficulty table and the hardening steps
 * that come every hundred levels. SetGameSessionDefaults fills g_session, and
 * ApplyDifficultyParameters overwrites the table's fields for g_settings.difficulty and sets
 * g_difficultySpeed. ApplyHundredLevelStep then moves bonuses, speeds, hit points and shot power
 * at each step level. For a resumed game, RecomputeDifficultyForLevel rebuilds that state from the
 * table, and it must match a game played through from level 1.
 */
#include "core/session.h"

#include "core/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

TEST(GameSession, StartValues)
{
    // Every byte is first filled with 0x5a, so any field SetGameSessionDefaults leaves unset fails
    // its check.
    std::memset(&g_session, 0x5a, sizeof g_session);
    SetGameSessionDefaults();
    const GameSession& s = g_session;

    // Name, actual value and expected start value for each int field; the gap fields are expected
    // to be zero too.
    const struct {
        const char* name;
        int32_t value;
        int32_t expected;
    } ints[] = {
        {"levelToActivate", s.levelToActivate, 0},
        {"normalLevelActive", s.normalLevelActive, 1},
        {"levelAtStart", s.levelAtStart, -1},
        {"escortLevelRight", s.escortLevelRight, -1},
        {"escortLevelLeft", s.escortLevelLeft, -1},
        {"shopAwardGiven", s.shopAwardGiven, 0},
        {"sidewaysAim", s.sidewaysAim, 0},
        {"fastBombs", s.fastBombs, 0},
        {"escortChance", s.escortChance, 6},
        {"missileLifeBase", s.missileLifeBase, 230},
        {"missileLifeRandom", s.missileLifeRandom, 240},
        {"hurryPressure", s.hurryPressure, 120},
        {"currentPlayer", s.currentPlayer, 0},
        {"shopPlayer", s.shopPlayer, 0},
        {"promotedPlayer", s.promotedPlayer, 0},
        {"memoryStationPlayer", s.memoryStationPlayer, 0},
        {"meteorStormPlayer", s.meteorStormPlayer, 0},
        {"saveFormatTag", s.saveFormatTag, 0},
        {"shotPowerStep", s.shotPowerStep, 0},
        {"hurryShipHp", s.hurryShipHp, 75},
        {"moneySuckerHp", s.moneySuckerHp, 500},
        {"guardShipHp", s.guardShipHp, 1500},
        {"moneyShipHp", s.moneyShipHp, 100},
        {"hurryIntervalMs", s.hurryIntervalMs, 0},
        {"levelGaugeLength", s.levelGaugeLength, 30000},
        {"stormBonusChance", s.stormBonusChance, 5},
        {"powerSecondsMax", s.powerSecondsMax, 45},
        {"powerSecondsMin", s.powerSecondsMin, 15},
        {"lastGuardShipLevel", s.lastGuardShipLevel, 0},
        {"minDiveChance", s.minDiveChance, 200},
        {"minFireDelay", s.minFireDelay, 200},
        {"diveChanceBonus", s.diveChanceBonus, 0},
        {"fireDelayBonus", s.fireDelayBonus, 0},
        {"perfectBonusStep", s.perfectBonusStep, 0},
        {"perfectBonusArmed", s.perfectBonusArmed, 0},
        {"shotsFiredTotal", s.shotsFiredTotal, 0},
        {"aliensKilled", s.aliensKilled, 0},
        {"gameMode", s.gameMode, 0},
        {"gameModeBeforeDemo", s.gameModeBeforeDemo, 0},
        {"hallOfFameTable", s.hallOfFameTable, 0},
        {"savedDifficulty", s.savedDifficulty, 0},
        {"perfectBonusLevels", s.perfectBonusLevels, 0},
        {"bonusLevelsPlayed", s.bonusLevelsPlayed, 0},
        {"gap23", s.gap23, 0},
        {"gap180", static_cast<int32_t>(s.gap180), 0},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(c.value, c.expected) << c.name;
    }
    // Floats are compared exactly because the defaults are plain constants.
    const struct {
        const char* name;
        float value;
        float expected;
    } floats[] = {
        {"missileSpeedMin", s.missileSpeedMin, 0.0f},
        {"missileSpeedMax", s.missileSpeedMax, 0.0f},
        {"missileSteerChance", s.missileSteerChance, 20.0f},
        {"dropChance", s.dropChance, 17.0f},
        {"shotBlinkFrames", s.shotBlinkFrames, 1.0f},
        {"bombSpeed", s.bombSpeed, 4.0f},
        {"reserved5c", s.reserved5c, 12.0f},
        {"aimedShotSpeed", s.aimedShotSpeed, 2.2f},
        {"hurryShipSpeedMax", s.hurryShipSpeedMax, 3.0f},
        {"shipSpeedBase", s.shipSpeedBase, 4.0f},
        {"shipSpeedStep", s.shipSpeedStep, 0.75f},
        {"shipSpeedMaxSteps", s.shipSpeedMaxSteps, 16.0f},
        {"superTripleMinSteps", s.superTripleMinSteps, 10.0f},
        {"meteorRateFactor", s.meteorRateFactor, 0.0006f},
    };
    for (const auto& c : floats) {
        EXPECT_EQ(c.value, c.expected) << c.name;
    }
    EXPECT_EQ(s.savedPlayTime, 0);
}

TEST(GameSession, CurrentPlayerAndGameModeAreTheSessionFields)
{
    // gameMode and currentPlayer are plain fields: what is written reads back, and
    // MODE_TWO_PLAYERS_TOGETHER is 2.
    g_session.gameMode = MODE_TIME_TRIAL;
    g_session.currentPlayer = 1;
    EXPECT_EQ(g_session.gameMode, MODE_TIME_TRIAL);
    EXPECT_EQ(g_session.currentPlayer, 1);
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    EXPECT_EQ(g_session.gameMode, 2);
}

// The difficulty table row by row: easy, normal, hard, ace.
struct IntRow {
    const char* name;
    int32_t GameSession::*field;
    int32_t values[4];
};
const IntRow kIntRows[] = {
    {"powerSecondsMin", &GameSession::powerSecondsMin, {15, 10, 5, 5}},
    {"diveChanceBonus", &GameSession::diveChanceBonus, {400, 200, -50, -200}},
    {"fireDelayBonus", &GameSession::fireDelayBonus, {400, 200, -50, -200}},
    {"minDiveChance", &GameSession::minDiveChance, {300, 200, 190, 180}},
    {"minFireDelay", &GameSession::minFireDelay, {300, 200, 190, 180}},
    {"missileLifeBase", &GameSession::missileLifeBase, {200, 200, 210, 220}},
    {"missileLifeRandom", &GameSession::missileLifeRandom, {200, 225, 230, 235}},
    {"hurryPressure", &GameSession::hurryPressure, {170, 130, 115, 95}},
    {"hurryIntervalMs", &GameSession::hurryIntervalMs, {50000, 40000, 30000, 20000}},
    {"levelGaugeLength", &GameSession::levelGaugeLength, {12090, 14000, 15540, 17000}},
    {"stormBonusChance", &GameSession::stormBonusChance, {7, 6, 5, 4}},
    {"hurryShipHp", &GameSession::hurryShipHp, {10, 16, 20, 25}},
    {"moneySuckerHp", &GameSession::moneySuckerHp, {300, 350, 450, 600}},
    {"moneyShipHp", &GameSession::moneyShipHp, {75, 100, 125, 150}},
    {"guardShipHp", &GameSession::guardShipHp, {1500, 1750, 2000, 2500}},
    {"escortChance", &GameSession::escortChance, {4, 6, 10, 15}},
    {"shotPowerStep", &GameSession::shotPowerStep, {2, 3, 3, 2}},
};
struct FloatRow {
    const char* name;
    float GameSession::*field;
    float values[4];
};
const FloatRow kFloatRows[] = {
    {"bombSpeed", &GameSession::bombSpeed, {3.5f, 4.3f, 5.0f, 5.5f}},
    {"missileSpeedMin", &GameSession::missileSpeedMin, {2.4f, 3.1f, 3.3f, 3.5f}},
    {"missileSpeedMax", &GameSession::missileSpeedMax, {3.2f, 3.8f, 4.3f, 4.8f}},
    {"missileSteerChance", &GameSession::missileSteerChance, {50.0f, 40.0f, 30.0f, 20.0f}},
    {"shipSpeedBase", &GameSession::shipSpeedBase, {4.2f, 4.0f, 3.5f, 3.0f}},
    {"shipSpeedStep", &GameSession::shipSpeedStep, {0.8f, 0.7f, 0.6f, 0.5f}},
    {"meteorRateFactor", &GameSession::meteorRateFactor, {0.0014f, 0.00145f, 0.0015f, 0.0017f}},
    {"dropChance", &GameSession::dropChance, {18.0f, 28.0f, 38.0f, 48.0f}},
    {"hurryShipSpeedMax", &GameSession::hurryShipSpeedMax, {3.0f, 4.0f, 5.0f, 6.0f}},
    {"aimedShotSpeed", &GameSession::aimedShotSpeed, {3.0f, 2.2f, 2.0f, 1.8f}},
};
// g_difficultySpeed for each difficulty, compared with exact float equality.
const float kSpeeds[4] = {1.0f, 1.0f, 1.1666666f, 1.3333334f};

TEST(Difficulty, EachDifficultySetsItsColumnAndLeavesTheRestAlone)
{
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE("difficulty " + std::to_string(d));
        SetGameSessionDefaults();
        // levelToActivate and gameMode are set beforehand to show that applying a difficulty keeps
        // fields outside the table.
        g_session.levelToActivate = 77;
        g_session.gameMode = MODE_TIME_TRIAL;
        g_settings.difficulty = d;
        ApplyDifficultyParameters();
        for (const IntRow& r : kIntRows) {
            EXPECT_EQ(g_session.*r.field, r.values[d]) << r.name;
        }
        for (const FloatRow& r : kFloatRows) {
            EXPECT_EQ(g_session.*r.field, r.values[d]) << r.name;
        }
        EXPECT_EQ(g_difficultySpeed, kSpeeds[d]);
        // Not in the table: kept.
        EXPECT_EQ(g_session.levelToActivate, 77);
        EXPECT_EQ(g_session.gameMode, MODE_TIME_TRIAL);
        EXPECT_EQ(g_session.shotBlinkFrames, 1.0f);
        EXPECT_EQ(g_session.shipSpeedMaxSteps, 16.0f);
        EXPECT_EQ(g_session.superTripleMinSteps, 10.0f);
        EXPECT_EQ(g_session.powerSecondsMax, 45);
        EXPECT_EQ(g_session.reserved5c, 12.0f);
    }
}

TEST(Difficulty, AnUnknownDifficultyChangesNothing)
{
    // Difficulties -1, 4 and 1000 must leave every byte of the session, and g_difficultySpeed, as
    // they were.
    for (int d : {-1, 4, 1000}) {
        SetGameSessionDefaults();
        g_difficultySpeed = 2.5f;
        const GameSession before = g_session;
        g_settings.difficulty = d;
        ApplyDifficultyParameters();
        EXPECT_EQ(std::memcmp(&before, &g_session, sizeof before), 0) << d;
        EXPECT_EQ(g_difficultySpeed, 2.5f) << d;
    }
}

TEST(HundredLevels, StepsComeAtLevels101201AndSoOn)
{
    const struct {
        int level;
        bool step;
    } cases[] = {{-99, false}, {0, false},   {1, false},  {6, false},   {100, false},
                 {101, true},  {102, false}, {201, true}, {1801, true}, {2000, false}};
    // A step comes at each level above 100 that is one past a hundred, such as 101, 201 and 1801.
    // Levels 1, 100, 102 and 2000 and negative levels have none.
    for (const auto& c : cases) {
        EXPECT_EQ(IsHundredLevelStep(c.level), c.step) << c.level;
    }
}

TEST(HundredLevels, OneStepOnNormal)
{
    SetGameSessionDefaults();
    g_settings.difficulty = DIFFICULTY_NORMAL;
    ApplyDifficultyParameters();
    g_sessionForGame.alienHitPointBonus = 0.0f;
    g_sessionForGame.bossHitPointStep = 0.0f;
    uint8_t logged = 0;
    int32_t power = 60;
    // One step on normal: both bonuses fall by 50, from 200 to 150, alien hit points gain 1 and
    // the boss step 5. Power rises by shotPowerStep, 3 on normal, so 60 becomes 63. bombSpeed is
    // multiplied by 1.025, from 4.3 to 4.4075, g_difficultySpeed gains 0.12, from 1.0 to 1.12, and
    // logged is set.
    ApplyHundredLevelStep(logged, power);
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(g_session.diveChanceBonus, 150);
    EXPECT_EQ(g_session.fireDelayBonus, 150);
    EXPECT_EQ(g_sessionForGame.alienHitPointBonus, 1.0f);
    EXPECT_EQ(g_sessionForGame.bossHitPointStep, 5.0f);
    EXPECT_EQ(power, 63);
    EXPECT_NEAR(g_session.bombSpeed, 4.4075f, 1e-5f);
    EXPECT_NEAR(g_difficultySpeed, 1.12f, 1e-6f);
    EXPECT_EQ(g_session.minDiveChance, 200) << "the floors of the chances do not move";

    // A second step goes on from there: power reaches 66, the bonuses 100, and logged stays 1.
    ApplyHundredLevelStep(logged, power);
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(power, 66);
    EXPECT_EQ(g_session.diveChanceBonus, 100);
}

TEST(HundredLevels, TheBonusesStopAtMinus500)
{
    const struct {
        int difficulty;
        int stepsToFloor;
    } cases[] = {{DIFFICULTY_EASY, 18}, {DIFFICULTY_NORMAL, 14}, {DIFFICULTY_HARD, 9}, {DIFFICULTY_ACE, 6}};
    // The steps needed to reach -500 follow from each start and the 50 per step: easy at 400 needs
    // 18, normal at 200 needs 14, hard at -50 needs 9 and ace at -200 needs 6. One step short
    // stays above the floor, and a step past it holds at -500.
    for (const auto& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
        g_settings.difficulty = c.difficulty;
        ApplyDifficultyParameters();
        uint8_t logged = 0;
        int32_t power = 0;
        for (int i = 1; i < c.stepsToFloor; ++i) {
            ApplyHundredLevelStep(logged, power);
        }
        EXPECT_GT(g_session.diveChanceBonus, -500);
        ApplyHundredLevelStep(logged, power);
        EXPECT_EQ(g_session.diveChanceBonus, -500);
        EXPECT_EQ(g_session.fireDelayBonus, -500);
        ApplyHundredLevelStep(logged, power);
        EXPECT_EQ(g_session.diveChanceBonus, -500);
        EXPECT_EQ(g_session.fireDelayBonus, -500);
    }
}

TEST(HundredLevels, ResumingAt350HasHadThreeSteps)
{
    SetGameSessionDefaults();
    g_settings.difficulty = DIFFICULTY_NORMAL;
    ApplyDifficultyParameters();
    // These values are overwritten as if from a saved game, so the recompute must rebuild them
    // from the table instead of stepping from what is there.
    g_session.bombSpeed = 99.0f;  // whatever the saved game held
    g_session.diveChanceBonus = 12345;
    g_sessionForGame.alienHitPointBonus = 42.0f;
    uint8_t logged = 0;
    int32_t power = 60;
    // Levels 101, 201 and 301 lie before 350, so there are three steps. The bonuses become 200 -
    // 150 = 50, power 60 + 9 = 69, hit points 3, boss step 15, bombSpeed 4.3 times 1.025 cubed,
    // and speed 1 + 3 × 0.12 = 1.36.
    EXPECT_EQ(RecomputeDifficultyForLevel(350, logged, power), 3);
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(power, 69);
    EXPECT_EQ(g_session.diveChanceBonus, 50);
    EXPECT_EQ(g_session.fireDelayBonus, 50);
    EXPECT_EQ(g_session.minDiveChance, 200);
    EXPECT_EQ(g_session.minFireDelay, 200);
    EXPECT_EQ(g_sessionForGame.alienHitPointBonus, 3.0f);
    EXPECT_EQ(g_sessionForGame.bossHitPointStep, 15.0f);
    EXPECT_NEAR(g_session.bombSpeed, 4.3 * 1.025 * 1.025 * 1.025, 1e-5);
    EXPECT_NEAR(g_difficultySpeed, 1.36, 1e-6);
}

TEST(HundredLevels, ResumingBeforeTheFirstStepClearsTheCenturyFlag)
{
    g_settings.difficulty = DIFFICULTY_ACE;
    ApplyDifficultyParameters();
    // Resuming at 1, 100 or 101 counts no step, since only levels before the resumed one count.
    // logged goes back to 0, power stays, and the ace table values return. At 102 the step at 101
    // counts, and power rises by ace's shotPowerStep of 2.
    for (int level : {1, 100, 101}) {
        uint8_t logged = 1;
        int32_t power = 80;
        g_sessionForGame.bossHitPointStep = 7.0f;
        EXPECT_EQ(RecomputeDifficultyForLevel(level, logged, power), 0) << level;
        EXPECT_EQ(logged, 0);
        EXPECT_EQ(power, 80);
        EXPECT_EQ(g_sessionForGame.bossHitPointStep, 0.0f);
        EXPECT_EQ(g_session.diveChanceBonus, -200);
        EXPECT_EQ(g_session.bombSpeed, 5.5f);
        EXPECT_EQ(g_difficultySpeed, 1.3333334f);
    }
    uint8_t logged = 0;
    int32_t power = 80;
    EXPECT_EQ(RecomputeDifficultyForLevel(102, logged, power), 1);
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(power, 82);
}

TEST(HundredLevels, ResumingEqualsAnUnbrokenGame)
{
    for (int d = 0; d < 4; ++d) {
        for (int level : {1, 101, 102, 350, 1802, 2500}) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + ", level " + std::to_string(level));
            // An unbroken game: every level start up to the one before `level`.
            SetGameSessionDefaults();
            g_settings.difficulty = d;
            ApplyDifficultyParameters();
            g_sessionForGame.alienHitPointBonus = 0.0f;
            g_sessionForGame.bossHitPointStep = 0.0f;
            uint8_t playedLogged = 0;
            int32_t playedPower = 60;
            // Steps are applied only for levels below level, the same levels the recompute counts.
            for (int l = 1; l < level; ++l) {
                if (IsHundredLevelStep(l)) {
                    ApplyHundredLevelStep(playedLogged, playedPower);
                }
            }
            const GameSession played = g_session;
            const float playedSpeed = g_difficultySpeed;
            const float playedHp = g_sessionForGame.alienHitPointBonus;
            const float playedBoss = g_sessionForGame.bossHitPointStep;

            // The same game saved and resumed into a session that moved on.
            g_session.diveChanceBonus = 7;
            g_session.fireDelayBonus = 7;
            g_session.bombSpeed = 1.0f;
            g_difficultySpeed = 9.0f;
            g_sessionForGame.alienHitPointBonus = 50.0f;
            g_sessionForGame.bossHitPointStep = 50.0f;
            uint8_t logged = 1;
            int32_t power = 60;
            RecomputeDifficultyForLevel(level, logged, power);

            EXPECT_EQ(logged, playedLogged);
            EXPECT_EQ(power, playedPower);
            EXPECT_EQ(g_session.diveChanceBonus, played.diveChanceBonus);
            EXPECT_EQ(g_session.fireDelayBonus, played.fireDelayBonus);
            EXPECT_EQ(g_session.minDiveChance, played.minDiveChance);
            EXPECT_EQ(g_session.minFireDelay, played.minFireDelay);
            // The two paths may round bombSpeed and the speed differently, so both are compared
            // within a tolerance.
            EXPECT_NEAR(g_session.bombSpeed, played.bombSpeed, played.bombSpeed * 1e-5f);
            EXPECT_NEAR(g_difficultySpeed, playedSpeed, 1e-4f);
            EXPECT_EQ(g_sessionForGame.alienHitPointBonus, playedHp);
            EXPECT_EQ(g_sessionForGame.bossHitPointStep, playedBoss);
        }
    }
}

TEST(HundredLevels, AHugeLevelStaysFinite)
{
    g_settings.difficulty = DIFFICULTY_HARD;
    ApplyDifficultyParameters();
    uint8_t logged = 0;
    int32_t power = INT32_MAX - 10;
    // Levels 101 up to 1999999901 give 19999999 steps. Power saturates at INT32_MAX, the bonus
    // holds at -500, and bombSpeed must stay finite even though 1.025 to that power is far beyond
    // float range.
    EXPECT_EQ(RecomputeDifficultyForLevel(2000000001, logged, power), 19999999);
    EXPECT_TRUE(std::isfinite(g_session.bombSpeed));
    EXPECT_EQ(g_session.diveChanceBonus, -500);
    EXPECT_EQ(power, INT32_MAX);
}

}  // namespace
