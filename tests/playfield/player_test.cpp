// The player record: counter codes and their helpers, the per-wave counters,
// the new-game reset per mode, the ship's start position, the upgrades lost
// with a ship, the rank markers, the end of shield and scoop, and start-up's
// share.
#include "playfield/player.h"

#include "core/deadlines.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "game/gamemain.h"
#include "game/pauseddeadlines.h"
#include "persist/savefile.h"
#include "platform/window.h"
#include "playfield/weapons.h"

#include "frame_step_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>

namespace {

// A record whose every byte is 0x5a, so a field the reset forgets shows.
Player DirtyPlayer()
{
    // Filling every byte with 0x5a makes each field hold a value that no reset writes by accident,
    // so a field that InitPlayer or PlacePlayerShip skips keeps the pattern and a memcmp against a
    // second DirtyPlayer() shows it untouched.
    Player p;
    std::memset(&p, 0x5a, sizeof p);
    return p;
}

Player WithCode(int code)
{
    // Value-initialised, so every counter reads as zero before a code is chosen; only the counter
    // code differs between records built here.
    Player p{};
    p.counterCode = code;
    return p;
}

// ---- Counter codes

TEST(CounterCodes, TenDistinctRecordsWithPositiveStepsAndDerivedEntries)
{
    // The table is filled first so that every slot from 0 to kCounterCodeCount - 1 can be read
    // without the lazy fill tested below.
    InitCounterCodes();
    std::set<const CounterCode*> seen;
    for (int slot = 0; slot < kCounterCodeCount; ++slot) {
        const CounterCode* c = g_counterCodes[slot];
        ASSERT_NE(c, nullptr) << slot;
        // Collecting the pointers in a set checks that no two slots share a record; with
        // kCounterCodeCount slots the set must end with that many entries.
        seen.insert(c);
        EXPECT_GT(c->lifeStep, 0) << slot;
        EXPECT_GT(c->armourStep, 0) << slot;
        EXPECT_GT(c->gemStep, 0) << slot;
        // The cached multiples must agree with the plain steps, since the helpers below expect
        // three lives at lifeBase + lifeStep3 and five at lifeBase + lifeStep5.
        EXPECT_EQ(c->lifeStep3, 3 * c->lifeStep) << slot;
        EXPECT_EQ(c->lifeStep5, 5 * c->lifeStep) << slot;
        EXPECT_EQ(c->armourStep2, 2 * c->armourStep) << slot;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kCounterCodeCount));
}

TEST(CounterCodes, TheTableFillsItselfWhenStartUpHasNotYet)
{
    // The slot must still be empty here, so the lookup inside SetLifeCount is what fills the
    // table; the message records that each test begins with fresh globals.
    ASSERT_EQ(g_counterCodes[4], nullptr) << "each test starts with fresh globals";
    Player p = WithCode(4);
    SetLifeCount(p, 2);
    EXPECT_EQ(LifeCount(p), 2);
    EXPECT_EQ(&CounterCodeOf(p), g_counterCodes[4]);
}

TEST(CounterCodes, ACodeOutsideTheTableReadsTheNearestRecord)
{
    InitCounterCodes();
    for (int code : {-1, INT_MIN, 10, 12345, INT_MAX}) {
        const Player p = WithCode(code);
        // A negative code clamps to the first record and any code at or past the count clamps to
        // the last, including INT_MIN and INT_MAX, with no out-of-range read.
        const int nearest = code < 0 ? 0 : kCounterCodeCount - 1;
        EXPECT_EQ(&CounterCodeOf(p), g_counterCodes[nearest]) << code;
    }
}

// Every helper against every code: the stored value is base + count x step,
// round trips hold, and the floors and caps are where they belong.
TEST(CounterHelpers, LivesAgainstAllTenCodes)
{
    InitCounterCodes();
    for (int code = 0; code < kCounterCodeCount; ++code) {
        SCOPED_TRACE(code);
        const CounterCode& c = *g_counterCodes[code];
        Player p = WithCode(code);
        // Counts 0 to 10 cover both sides of the five-life cap. SetLifeCount stores any of them
        // unclamped, and HasLivesLeft is true only when the decoded count is above zero.
        for (int n = 0; n <= 10; ++n) {
            SetLifeCount(p, n);
            EXPECT_EQ(p.lives, c.lifeBase + n * c.lifeStep);
            EXPECT_EQ(LifeCount(p), n);
            EXPECT_EQ(HasLivesLeft(p), n > 0);
        }
        SetLifeCount(p, 3);
        EXPECT_EQ(p.lives, c.lifeBase + c.lifeStep3);

        // From four lives one AddLife reaches five and returns true; the next returns false and
        // leaves the count at five.
        SetLifeCount(p, 4);
        EXPECT_TRUE(AddLife(p));
        EXPECT_EQ(p.lives, c.lifeBase + c.lifeStep5);
        EXPECT_FALSE(AddLife(p)) << "five lives are the most";
        EXPECT_EQ(LifeCount(p), 5);

        // Ten lives sit above the cap: AddLife refuses without lowering them, and only
        // ClampLivesToMax brings the stored value down to the five-life value. A second clamp
        // leaves it there.
        SetLifeCount(p, 10);  // the autoplay start
        EXPECT_FALSE(AddLife(p));
        EXPECT_EQ(LifeCount(p), 10) << "adding does not take lives away";
        ClampLivesToMax(p);
        EXPECT_EQ(p.lives, c.lifeBase + c.lifeStep5);
        ClampLivesToMax(p);
        EXPECT_EQ(LifeCount(p), 5);

        SetLifeCount(p, 1);
        // Losing the last life leaves exactly lifeBase. A further LoseLife must not go below the
        // base, or LifeCount would decode a negative count.
        LoseLife(p);
        EXPECT_EQ(p.lives, c.lifeBase);
        EXPECT_FALSE(HasLivesLeft(p));
        LoseLife(p);
        EXPECT_EQ(p.lives, c.lifeBase) << "never below no life";
        EXPECT_EQ(LifeCount(p), 0);

        // A negative count is stored as the base, the same as zero lives.
        SetLifeCount(p, -3);
        EXPECT_EQ(p.lives, c.lifeBase);
    }
}

TEST(CounterHelpers, ArmourAgainstAllTenCodes)
{
    InitCounterCodes();
    for (int code = 0; code < kCounterCodeCount; ++code) {
        SCOPED_TRACE(code);
        const CounterCode& c = *g_counterCodes[code];
        Player p = WithCode(code);
        // Armour follows the same scheme with a cap of two: AddArmour returns true for the first
        // and second piece and false for a third.
        SetArmourCount(p, 0);
        EXPECT_EQ(p.armour, c.armourBase);
        EXPECT_FALSE(HasArmour(p));
        EXPECT_TRUE(AddArmour(p));
        EXPECT_EQ(p.armour, c.armourBase + c.armourStep);
        EXPECT_TRUE(HasArmour(p));
        EXPECT_TRUE(AddArmour(p));
        EXPECT_EQ(p.armour, c.armourBase + c.armourStep2);
        EXPECT_FALSE(AddArmour(p)) << "two armour are the most";
        EXPECT_EQ(ArmourCount(p), 2);

        // Seven stored pieces are clamped down to lifeBase-style two-piece value armourBase +
        // armourStep2.
        SetArmourCount(p, 7);
        ClampArmourToMax(p);
        EXPECT_EQ(p.armour, c.armourBase + c.armourStep2);

        // Two uses empty the two pieces; a third use stays at armourBase instead of wrapping below
        // it.
        UseArmour(p);
        UseArmour(p);
        EXPECT_EQ(p.armour, c.armourBase);
        UseArmour(p);
        EXPECT_EQ(p.armour, c.armourBase) << "never below no armour";
        EXPECT_EQ(ArmourCount(p), 0);
    }
}

TEST(CounterHelpers, GemsAgainstAllTenCodes)
{
    InitCounterCodes();
    for (int code = 0; code < kCounterCodeCount; ++code) {
        SCOPED_TRACE(code);
        const CounterCode& c = *g_counterCodes[code];
        Player p = WithCode(code);
        SetGemCount(p, 0);
        EXPECT_EQ(p.gems, c.gemBase);
        // Gems have no small cap: AddGem returns the new count each time, so after 1000 calls the
        // stored value is gemBase + 1000 x gemStep.
        for (int n = 1; n <= 1000; ++n) {
            ASSERT_EQ(AddGem(p), n);
        }
        EXPECT_EQ(p.gems, c.gemBase + 1000 * c.gemStep);
        SetGemCount(p, 1);  // a super gem drop starts the count again
        EXPECT_EQ(p.gems, c.gemBase + c.gemStep);
        EXPECT_EQ(GemCount(p), 1);

        // The count stops where the stored value would overflow.
        SetGemCount(p, INT_MAX);
        // The limit is worked in 64 bits because INT32_MAX - gemBase could overflow int32 when
        // gemBase is negative. The decoded count saturates at this value, and AddGem at the top
        // returns it unchanged rather than wrapping the stored value below gemBase.
        const int most = static_cast<int>((int64_t{INT32_MAX} - c.gemBase) / c.gemStep);
        EXPECT_EQ(GemCount(p), most);
        EXPECT_EQ(AddGem(p), most);
        EXPECT_GE(p.gems, c.gemBase);
    }
}

TEST(CounterHelpers, ValuesOffTheStepsDecodeByWholeSteps)
{
    InitCounterCodes();
    for (int code = 0; code < kCounterCodeCount; ++code) {
        SCOPED_TRACE(code);
        const CounterCode& c = *g_counterCodes[code];
        Player p = WithCode(code);
        // One short of the third step: lifeBase + 3 x lifeStep - 1 decodes by whole steps to 2,
        // not 3.
        p.lives = c.lifeBase + 2 * c.lifeStep + c.lifeStep - 1;
        EXPECT_EQ(LifeCount(p), 2);
        // INT32_MIN lies below any base, so it decodes as no lives rather than a negative count.
        p.lives = INT32_MIN;
        EXPECT_EQ(LifeCount(p), 0);
        EXPECT_FALSE(HasLivesLeft(p));
        p.lives = INT32_MAX;
        // At INT32_MAX AddLife refuses, then one LoseLife drops one step, so the count is
        // (INT32_MAX - lifeBase) / lifeStep, worked in 64 bits, minus one.
        EXPECT_FALSE(AddLife(p));
        LoseLife(p);
        EXPECT_EQ(LifeCount(p), (int64_t{INT32_MAX} - c.lifeBase) / c.lifeStep - 1);
        // One short of the first armour step still decodes as zero armour, so HasArmour must be
        // false.
        p.armour = c.armourBase + c.armourStep - 1;
        EXPECT_FALSE(HasArmour(p));
        EXPECT_EQ(ArmourCount(p), 0);
        p.gems = INT32_MIN;
        EXPECT_EQ(GemCount(p), 0);
        // From a gem value below the base the count reads as zero, and AddGem restarts it at one.
        EXPECT_EQ(AddGem(p), 1);
    }
}

TEST(CounterHelpers, TheSameCountIsStoredDifferentlyByEachCode)
{
    InitCounterCodes();
    std::set<int32_t> lives, armour, gems;
    for (int code = 0; code < kCounterCodeCount; ++code) {
        Player p = WithCode(code);
        // The same counts, three lives, one armour and ten gems, are set under every code; none
        // may be stored as the plain count and no two codes may share a stored value.
        SetLifeCount(p, 3);
        SetArmourCount(p, 1);
        SetGemCount(p, 10);
        lives.insert(p.lives);
        armour.insert(p.armour);
        gems.insert(p.gems);
        EXPECT_NE(p.lives, 3);
        EXPECT_NE(p.armour, 1);
        EXPECT_NE(p.gems, 10);
    }
    EXPECT_EQ(lives.size(), 10u);
    EXPECT_EQ(armour.size(), 10u);
    EXPECT_EQ(gems.size(), 10u);
}

TEST(CounterHelpers, OutOfLivesByPlayerIndex)
{
    InitCounterCodes();
    // Players 0 and 1 use different codes, so IsOutOfLives must decode through each player's own
    // record.
    g_players[0].counterCode = 3;
    g_players[1].counterCode = 8;
    SetLifeCount(g_players[0], 0);
    SetLifeCount(g_players[1], 2);
    EXPECT_TRUE(IsOutOfLives(0));
    EXPECT_FALSE(IsOutOfLives(1));
    // Indexes outside 0 to kPlayerSlots - 1 are answered false instead of reading past g_players.
    EXPECT_FALSE(IsOutOfLives(-1));
    EXPECT_FALSE(IsOutOfLives(kPlayerSlots));
}

// ---- Per-wave and per-level counters

TEST(WaveCounters, StoredAsBasePlusSteps)
{
    // Each counter is stored as base plus count x step, so a fresh program state must decode to
    // zero; the bases are 20, 10 and 50 and the steps 10, 5 and 2.
    EXPECT_EQ(WaveLivesGained(), 0) << "counted from their bases at program start";
    EXPECT_EQ(WaveArmourGained(), 0);
    EXPECT_EQ(LevelDeaths(), 0);

    for (int i = 0; i < 3; ++i) {
        AddWaveLifeGained();
    }
    AddWaveArmourGained();
    AddWaveArmourGained();
    for (int i = 0; i < 4; ++i) {
        AddLevelDeath();
    }
    // Three lives gained give 20 + 10 x 3 = 50, two armour give 10 + 5 x 2 = 20, and four deaths
    // give 50 + 2 x 4 = 58.
    EXPECT_EQ(g_playerCountsForLevel.waveLivesGained, 20 + 10 * 3);
    EXPECT_EQ(g_playerCountsForLevel.waveArmourGained, 10 + 5 * 2);
    EXPECT_EQ(g_playerCountsForLevel.levelDeathCount, 50 + 2 * 4);
    EXPECT_EQ(WaveLivesGained(), 3);
    EXPECT_EQ(WaveArmourGained(), 2);
    EXPECT_EQ(LevelDeaths(), 4);

    ResetWaveArmourGained();
    EXPECT_EQ(g_playerCountsForLevel.waveArmourGained, 10);
    // Resetting the armour counter leaves the lives counter at 50, that is three lives still
    // counted.
    EXPECT_EQ(g_playerCountsForLevel.waveLivesGained, 50) << "each resets on its own";
    // ResetWaveCounters puts all three back to their bases, including the per-level death count.
    ResetWaveCounters();
    EXPECT_EQ(g_playerCountsForLevel.waveLivesGained, 20);
    EXPECT_EQ(g_playerCountsForLevel.waveArmourGained, 10);
    EXPECT_EQ(g_playerCountsForLevel.levelDeathCount, 50);

    g_playerCountsForLevel.levelDeathCount = INT32_MAX;
    // At INT32_MAX one more death must not wrap to a negative value; it stays above the base of
    // 50.
    AddLevelDeath();
    EXPECT_GT(g_playerCountsForLevel.levelDeathCount, 50) << "a full counter stays full";
    g_playerCountsForLevel.waveLivesGained = 0;
    // A stored value below the base of 20 decodes as zero gained rather than negative.
    EXPECT_EQ(WaveLivesGained(), 0);
}

// ---- InitPlayer

struct InitFixture : ::testing::Test {
    // The fighter sheets and masks live in the fixture, and their addresses go into the globals so
    // a test can check which one each player's ship was bound to; player 0 gets the first set,
    // every other player the second.
    SysTexture sheet1{}, sheet2{};
    HitMask mask1[1] = {1}, mask2[1] = {2};

    void SetUp() override
    {
        InitCounterCodes();
        SetGameSessionDefaults();
        g_session.shipSpeedBase = 3.5f;
        g_session.levelGaugeLength = 15540;
        // The pace and gauge length set here come back as the record's difficultyPace of 70 and
        // stormLength of 15540, and the ship speed base as speed 3.5.
        g_settings.difficultyPace = 70;
        g_settings.inputDevice[0] = INPUT_JOYSTICK_1;
        g_settings.inputDevice[1] = INPUT_KEYBOARD;
        g_settings.inputDevice[2] = INPUT_JOYSTICK_2;
        g_settings.inputDevice[3] = INPUT_JOYSTICK_1;
        g_texFighter1 = &sheet1;
        g_texFighter2 = &sheet2;
        g_hitMaskFighter1 = mask1;
        g_hitMaskFighter2 = mask2;
    }
    void TearDown() override
    {
        // The globals point into this fixture, so they are cleared before it is destroyed to leave
        // no pointer to freed members for a later test.
        g_texFighter1 = g_texFighter2 = nullptr;
        g_hitMaskFighter1 = g_hitMaskFighter2 = nullptr;
    }
};

TEST_F(InitFixture, EveryStartValue)
{
    g_session.gameMode = MODE_ONE_PLAYER;
    // Starting from the 0x5a pattern, every value below must be written by InitPlayer; a skipped
    // field would keep the pattern and fail.
    g_players[0] = DirtyPlayer();
    g_players[0].counterCode = 7;
    // A leftover multiplier of 5 must be reset to 1 for the player being started.
    g_scoreMultiplier[0] = 5;
    // The second argument is 0 in every InitPlayer call shown here.
    InitPlayer(0, 0);
    const Player& p = g_players[0];
    const CounterCode& c = *g_counterCodes[7];

    const struct {
        const char* name;
        int64_t value, expected;
    } ints[] = {
        {"inputDevice", p.inputDevice, INPUT_JOYSTICK_1},
        {"hasLetterE", p.hasLetterE, 0},
        {"hasLetterX", p.hasLetterX, 0},
        {"hasLetterT", p.hasLetterT, 0},
        {"hasLetterR", p.hasLetterR, 0},
        {"hasLetterA", p.hasLetterA, 0},
        {"extraOrder", p.extraOrder, ' '},
        {"artxeOrder", p.artxeOrder, ' '},
        {"maskWidth", p.maskWidth, 440},
        {"maskHeight", p.maskHeight, 27},
        {"shotsFired", p.shotsFired, 0},
        {"hits", p.hits, 0},
        {"lives", p.lives, int64_t{c.lifeBase} + c.lifeStep3},
        {"armour", p.armour, c.armourBase},
        {"gems", p.gems, c.gemBase},
        {"deathsThisWave", p.deathsThisWave, 0},
        {"score", p.score, 0},
        {"autoFire", p.autoFire, 0},
        {"autoFireKept", p.autoFireKept, 0},
        {"aimDrawReduction", p.aimDrawReduction, 0},
        {"stormResult", p.stormResult, -1},
        {"stormScore", p.stormScore, -1},
        {"suckerFlagA", p.suckerFlagA, 0},
        {"suckerFlagB", p.suckerFlagB, 0},
        {"suckerFlagC", p.suckerFlagC, 0},
        {"suckerBCount", p.suckerBCount, 0},
        {"superAutoFire", p.superAutoFire, 0},
        {"money", p.money, 0},
        {"maxMoney", p.maxMoney, 99990},
        {"rank", p.rank, 0},
        {"highestRank", p.highestRank, 0},
        {"demotionMarkerAllowed", p.demotionMarkerAllowed, 0},
        {"demotionMarkerBought", p.demotionMarkerBought, 0},
        {"medals", p.medals, 0},
        {"level", p.level, 1},
        {"markerOrderForward", p.markerOrderForward, -1},
        {"markerOrderBackward", p.markerOrderBackward, -1},
        {"freezeUntil", p.freezeUntil, 0},
        {"x2Until", p.x2Until, 0},
        {"x5Until", p.x5Until, 0},
        {"mirrorUntil", p.mirrorUntil, 0},
        {"drunkUntil", p.drunkUntil, 0},
        {"scoopUntil", p.scoopUntil, 0},
        {"shieldUntil", p.shieldUntil, 0},
        {"nextFireSoundAt", p.nextFireSoundAt, 0},
        {"autoFireInterval", p.autoFireInterval, 100},
        {"leftEscortUsed", p.leftEscortUsed, 0},
        {"rightEscortUsed", p.rightEscortUsed, 0},
        {"weapon", p.weapon, WEAPON_SINGLE_SHOT},
        {"bullets", p.bullets, 8},
        {"shotsInFlight", p.shotsInFlight, 0},
        {"powerSeconds", p.powerSeconds, 20},
        {"destroyed", p.destroyed, 0},
        {"warpSteps", p.warpSteps, 8},
        {"hurryCount", p.hurryCount, 0},
        {"memoryColumns", p.memoryColumns, 4},
        {"memoryRows", p.memoryRows, 4},
        {"memoryBoardCount", p.memoryBoardCount, 0},
        {"memoryBonus", p.memoryBonus, 25000},
        {"shieldGreen", p.shieldGreen, 100},
        {"shieldBlue", p.shieldBlue, 150},
        {"shieldGreenStep", p.shieldGreenStep, 27},
        {"shieldBlueStep", p.shieldBlueStep, 9},
        {"swarmLevel", p.swarmLevel, 0},
        {"bonusLevel", p.bonusLevel, 0},
        {"stormEntered", p.stormEntered, 0},
        {"formationAliens", p.formationAliens, 0},
        {"attackerAliens", p.attackerAliens, 0},
        {"waveTotal", p.waveTotal, 0},
        {"breakUpRemaining", p.breakUpRemaining, 0},
        {"waveKilled", p.waveKilled, 0},
        {"waveEscaped", p.waveEscaped, 0},
        {"waveDone", p.waveDone, 0},
        {"waveDoneAt", p.waveDoneAt, 0},
        {"swarmGroupBonus", p.swarmGroupBonus, 0},
        {"getReadyDone", p.getReadyDone, 0},
        {"warpPending", p.warpPending, 0},
        {"warpOwnsLevelEnd", p.warpOwnsLevelEnd, 0},
        {"warpBonus", p.warpBonus, 0},
        {"tallyShown", p.tallyShown, 0},
        {"tallyTickFrames", p.tallyTickFrames, 4},
        {"tallyPaid", p.tallyPaid, 0},
        {"tallyDone", p.tallyDone, 0},
        {"scoreAtLevel100Flag", p.scoreAtLevel100Flag, 0},
        {"blueMoneyOn", p.blueMoneyOn, 0},
        {"stormMultiplierOn", p.stormMultiplierOn, 0},
        {"secretsCount", p.secretsCount, 0},
        {"perfectBonusPoints", p.perfectBonusPoints, 10000},
        {"perfectBonusCount", p.perfectBonusCount, 0},
        {"stormPerfectStreak", p.stormPerfectStreak, 0},
        {"rockets", p.rockets, 0},
        {"alienLock", p.alienLock, 0},
        {"centuryScoreLogged", p.centuryScoreLogged, 0},
        {"medalCardWeight", p.medalCardWeight, 20},
        {"medalWeightCountdown", p.medalWeightCountdown, 3},
        {"stormLength", p.stormLength, 15540},
        {"difficultyPace", p.difficultyPace, 70},
        {"levelsAddedCooldown", p.levelsAddedCooldown, 0},
        {"profileId", p.profileId, 0},
        {"scoreMultiplier", g_scoreMultiplier[0], 1},
    };
    // Each field is compared on its own with its name, so one failure names the field that was not
    // reset.
    for (const auto& f : ints) {
        EXPECT_EQ(f.value, f.expected) << f.name;
    }
    const struct {
        const char* name;
        float value, expected;
    } floats[] = {
        {"x", p.x, 380.0f},
        {"y", p.y, 550.0f},
        {"speed", p.speed, 3.5f},
        {"bank", p.bank, 5.0f},
        {"bonusLevelCount", p.bonusLevelCount, 0.0f},
        {"rankMarkers", p.rankMarkers, 0.0f},
        {"bulletSpeed", p.bulletSpeed, 1.0f},
        {"warpLevel", p.warpLevel, 3.0f},
        {"flameFrame", p.flameFrame, 0.0f},
        {"starDriftX", p.starDriftX, 0.0f},
        {"starFallSpeed", p.starFallSpeed, 5.0f},
        {"starDepthSpeed", p.starDepthSpeed, 0.0f},
        {"stormStarFallBase", p.stormStarFallBase, 0.0f},
        {"warpPhase1", p.warpPhase1, 0.0f},
        {"warpPhase2", p.warpPhase2, 0.0f},
        {"warpPhase3", p.warpPhase3, 0.0f},
        {"warpPhaseLength", p.warpPhaseLength, 100.0f},
        {"warpRunning", p.warpRunning, 0.0f},
        {"warpSpeed", p.warpSpeed, 0.0f},
        {"tallyTickTimer", p.tallyTickTimer, 1.0f},
        {"tallyTextSize", p.tallyTextSize, 20.0f},
        {"tallyTextStep", p.tallyTextStep, 0.3f},
    };
    for (const auto& f : floats) {
        EXPECT_EQ(f.value, f.expected) << f.name;
    }
    // Only slot 1 of the saved warp starts non-zero, at 100, the same as warpPhaseLength.
    const float warpSave[8] = {0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(p.warpSave[i], warpSave[i]) << i;
    }
    // ASSERT stops at the first bad slot instead of reporting every one.
    for (int i = 0; i < kSecretSlots; ++i) {
        ASSERT_EQ(p.secretsFound[i], 0) << i;
    }
    EXPECT_EQ(p.shipSheet, &sheet1);
    EXPECT_EQ(p.shipMask, mask1);
    // Lives are stored as lifeBase + lifeStep3 under code 7, which decodes to three; armour and
    // gems decode to zero.
    EXPECT_EQ(LifeCount(p), 3);
    EXPECT_EQ(ArmourCount(p), 0);
    EXPECT_EQ(GemCount(p), 0);
}

// No timer of the last game runs on into a new one: every deadline of the
// record (the saved game's field list names each) starts off.
TEST_F(InitFixture, EveryDeadlineStartsOff)
{
    g_session.gameMode = MODE_ONE_PLAYER;
    g_players[0] = DirtyPlayer();
    InitPlayer(0, 0);
    int deadlines = 0;
    // The saved-game field list gives the name, kind and byte offset of each field, so every field
    // marked as a deadline is checked without naming it here.
    for (const SavedField& f : SavedPlayerFields()) {
        if (f.kind != SAVED_DEADLINE) {
            continue;
        }
        ++deadlines;
        Deadline d = kDeadlineOff;
        // Copying the bytes out by offset reads a deadline at any position in the record without a
        // cast to a misaligned Deadline pointer.
        std::memcpy(&d, reinterpret_cast<const uint8_t*>(&g_players[0]) + f.offset, sizeof d);
        EXPECT_EQ(d, kDeadlineOff) << f.name;
    }
    // Guards against a list with no deadlines, where the loop would pass without checking
    // anything.
    EXPECT_GT(deadlines, 0);
}

TEST_F(InitFixture, LeavesTheCounterCodeAndTheLevelsOwnFieldsAlone)
{
    // Player 1 starts from the pattern with code 2. The fields compared below must keep their 0x5a
    // bytes, showing InitPlayer does not touch them.
    g_players[1] = DirtyPlayer();
    g_players[1].counterCode = 2;
    InitPlayer(1, 0);
    const Player& p = g_players[1];
    const Player dirty = DirtyPlayer();
    EXPECT_EQ(p.counterCode, 2);
    EXPECT_EQ(p.levelShown, dirty.levelShown);
    EXPECT_EQ(p.armourHitsThisWave, dirty.armourHitsThisWave);
    EXPECT_EQ(p.leftEscortAlien, dirty.leftEscortAlien);
    EXPECT_EQ(p.memoryTries, dirty.memoryTries);
    // swayX is compared by bytes because its pattern is a float that need not compare equal to
    // itself.
    EXPECT_EQ(std::memcmp(&p.swayX, &dirty.swayX, sizeof p.swayX), 0);
    // Three lives decoded through code 2 show that InitPlayer stores the start lives under the
    // code already in the record.
    EXPECT_EQ(LifeCount(p), 3) << "lives come from the code the game drew";
}

TEST_F(InitFixture, PerMode)
{
    const struct {
        int mode;
        int player;
        float x;
        int weapon, bullets;
    } cases[] = {
        {MODE_ONE_PLAYER, 0, 380.0f, WEAPON_SINGLE_SHOT, 8},
        {MODE_TWO_PLAYERS_TURNS, 0, 380.0f, WEAPON_SINGLE_SHOT, 8},
        {MODE_TWO_PLAYERS_TURNS, 1, 380.0f, WEAPON_SINGLE_SHOT, 8},
        {MODE_TWO_PLAYERS_TOGETHER, 0, 246.0f, WEAPON_SINGLE_SHOT, 8},
        {MODE_TWO_PLAYERS_TOGETHER, 1, 512.0f, WEAPON_SINGLE_SHOT, 8},
        {MODE_TWO_PLAYERS_TOGETHER, 3, 512.0f, WEAPON_SINGLE_SHOT, 8},
        {MODE_TIME_TRIAL, 0, 380.0f, WEAPON_TIME_TRIAL, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " player " << c.player);
        g_session.gameMode = c.mode;
        g_players[c.player] = DirtyPlayer();
        // Each case uses a different code, player + 5, so the three-life check goes through a
        // different record each time.
        g_players[c.player].counterCode = c.player + 5;
        InitPlayer(c.player, 0);
        const Player& p = g_players[c.player];
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, 550.0f);
        EXPECT_EQ(p.weapon, c.weapon);
        EXPECT_EQ(p.bullets, c.bullets);
        EXPECT_EQ(p.level, 1);
        // Each player takes the input device configured for its own slot in the settings.
        EXPECT_EQ(p.inputDevice, g_settings.inputDevice[c.player]);
        EXPECT_EQ(p.shipSheet, c.player == 0 ? &sheet1 : &sheet2);
        EXPECT_EQ(p.shipMask, c.player == 0 ? mask1 : mask2);
        EXPECT_EQ(LifeCount(p), 3);
    }
}

// With the comment's figures the expected values match 133 x 2 - 20 = 246, 133 x 4 - 20 = 512 and
// 400 - 20 = 380; dividing in floats would give 513.3 for the second ship.
TEST_F(InitFixture, StartXFollowsTheScreenWidthWithIntegerDivisionFirst)
{
    // 800 / 6 = 133 (not 133.3), 800 / 2 = 400; the ship is 40 wide.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    EXPECT_EQ(ShipStartX(0, g_session.gameMode), 246.0f);
    EXPECT_EQ(ShipStartX(1, g_session.gameMode), 512.0f);
    // Only the two-players-together mode spreads the ships; the one-player start is the screen
    // middle.
    EXPECT_EQ(ShipStartX(0, MODE_ONE_PLAYER), 380.0f);
}

TEST_F(InitFixture, AnIndexOutsideTheFourPlayersChangesNothing)
{
    // All four slots hold the pattern, so any write from a call with a bad index shows in the
    // memcmp below.
    for (int i = 0; i < kPlayerSlots; ++i) {
        g_players[i] = DirtyPlayer();
    }
    // Both ends of the valid range are tried, -1 and kPlayerSlots, across three entry points that
    // take a player index.
    InitPlayer(-1, 0);
    InitPlayer(kPlayerSlots, 0);
    PlacePlayerShip(kPlayerSlots);
    ApplyDeathPenalty(-1);
    const Player dirty = DirtyPlayer();
    for (int i = 0; i < kPlayerSlots; ++i) {
        EXPECT_EQ(std::memcmp(&g_players[i], &dirty, sizeof dirty), 0) << i;
    }
}

// ---- PlacePlayerShip

TEST_F(InitFixture, PlacePlayerShipResetsPositionSpeedAndBankAndBindsThePictures)
{
    const struct {
        int mode, player;
        float x;
    } cases[] = {
        {MODE_ONE_PLAYER, 1, 380.0f},
        {MODE_TWO_PLAYERS_TOGETHER, 0, 246.0f},
        {MODE_TWO_PLAYERS_TOGETHER, 1, 512.0f},
        {MODE_TIME_TRIAL, 0, 380.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " player " << c.player);
        g_session.gameMode = c.mode;
        Player& p = g_players[c.player];
        p = DirtyPlayer();
        // Lives are read before the call so the check below proves PlacePlayerShip leaves the
        // counters in their pattern.
        const int32_t lives = p.lives;
        PlacePlayerShip(c.player);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, 550.0f);
        EXPECT_EQ(p.speed, 3.5f);
        EXPECT_EQ(p.bank, 5.0f);
        // In one-player mode player 1 still gets the second sheet and mask; the binding follows
        // the index, not the mode.
        EXPECT_EQ(p.shipSheet, c.player == 0 ? &sheet1 : &sheet2);
        EXPECT_EQ(p.shipMask, c.player == 0 ? mask1 : mask2);
        EXPECT_EQ(p.maskWidth, 440);
        EXPECT_EQ(p.maskHeight, 27);
        EXPECT_EQ(p.lives, lives) << "only the ship is placed";
    }
}

// ---- ApplyDeathPenalty

TEST(DeathPenalty, Table)
{
    SetGameSessionDefaults();
    // The floors used below come from these values: speed 4.0, one speed step 0.75 and at least 15
    // power seconds.
    g_session.shipSpeedBase = 4.0f;
    g_session.shipSpeedStep = 0.75f;
    g_session.powerSecondsMin = 15;
    struct Upgrades {
        int bullets, weapon;
        float speed;
        int powerSeconds;
        float bulletSpeed;
    };
    const struct {
        const char* name;
        int mode;
        Upgrades before, after;
    } cases[] = {
        {"everything one step down", MODE_ONE_PLAYER, {12, 5, 7.0f, 40, 2.0f}, {11, 4, 6.25f, 35, 1.5f}},
        {"at the floors", MODE_TWO_PLAYERS_TURNS, {5, 0, 4.0f, 15, 1.0f}, {5, 0, 4.0f, 15, 1.0f}},
        {"just above the floors", MODE_TWO_PLAYERS_TOGETHER, {6, 1, 4.5f, 18, 1.2f}, {5, 0, 4.0f, 15, 1.1f}},
        {"below the floors", MODE_ONE_PLAYER, {3, 0, 2.0f, 7, 0.5f}, {3, 0, 4.0f, 15, 1.0f}},
        {"time trial keeps its upgrades", MODE_TIME_TRIAL, {10, 9, 7.0f, 40, 2.0f}, {10, 9, 7.0f, 40, 2.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_session.gameMode = c.mode;
        Player& p = g_players[1];
        // Each case starts from a zeroed record with every auto-fire and lock flag set, so the
        // checks show which ones the penalty clears.
        p = Player{};
        p.autoFire = 1;
        p.superAutoFire = 1;
        p.autoFireInterval = 25;
        p.alienLock = 1;
        p.bullets = static_cast<int16_t>(c.before.bullets);
        p.weapon = static_cast<int16_t>(c.before.weapon);
        p.speed = c.before.speed;
        p.powerSeconds = c.before.powerSeconds;
        p.bulletSpeed = c.before.bulletSpeed;
        ApplyDeathPenalty(1);
        const bool trial = c.mode == MODE_TIME_TRIAL;
        // Plain auto fire is cleared in every mode; in time trial the super auto fire, its
        // interval and the alien lock are kept.
        EXPECT_EQ(p.autoFire, 0);
        EXPECT_EQ(p.superAutoFire, trial ? 1 : 0);
        EXPECT_EQ(p.autoFireInterval, trial ? 25 : 100);
        EXPECT_EQ(p.alienLock, trial ? 1 : 0);
        EXPECT_EQ(p.bullets, c.after.bullets);
        EXPECT_EQ(p.weapon, c.after.weapon);
        EXPECT_FLOAT_EQ(p.speed, c.after.speed);
        EXPECT_EQ(p.powerSeconds, c.after.powerSeconds);
        EXPECT_FLOAT_EQ(p.bulletSpeed, c.after.bulletSpeed);
    }
}

// ---- Rank markers

TEST(RankMarkers, AllSixByTruncatedMask)
{
    // The marker total is a float whose integer part is taken as a six-bit mask; all six are held
    // only when that mask equals 63.
    const struct {
        float markers;
        bool all;
    } cases[] = {
        {63.0f, true},
        {63.9f, true},
        {62.0f, false},
        {31.0f, false},
        {0.0f, false},
        {127.0f, false},  // no mask of six markers
        {-1.0f, false},
        {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
    };
    for (const auto& c : cases) {
        g_players[2].rankMarkers = c.markers;
        EXPECT_EQ(HasAllRankMarkers(2), c.all) << c.markers;
    }
    g_players[0].rankMarkers = 63.0f;
    // Player 0 holds a full set, so these calls show that bad indexes are refused instead of
    // wrapping to a valid slot.
    EXPECT_FALSE(HasAllRankMarkers(-1));
    EXPECT_FALSE(HasAllRankMarkers(kPlayerSlots));
}

TEST(RankMarkers, CollectedBitsAddUpToTheFullSet)
{
    Player& p = g_players[0];
    p.rankMarkers = 0.0f;
    // The repeated 4 must count once; the sum 32 + 1 + 4 + 16 + 2 is 55, so markers combine as
    // bits, not by adding the raw values.
    for (int bit : {32, 1, 4, 4, 16, 2}) {
        AddRankMarker(p, bit);
        EXPECT_FALSE(HasAllRankMarkers(0));
    }
    EXPECT_EQ(RankMarkerMask(p), 55);
    // Adding 8 fills the last bit: 55 + 8 = 63, the full set.
    AddRankMarker(p, 8);
    EXPECT_EQ(p.rankMarkers, 63.0f);
    EXPECT_TRUE(HasAllRankMarkers(0));
}

// ---- EndShieldAndScoop and the scoop beam

TEST(EndShieldAndScoop, EndsBothPowersOfTheTwoPlayingShipsOnly)
{
    for (int i = 0; i < kPlayerSlots; ++i) {
        Player& p = g_players[i];
        // Every deadline gets a distinct value per player so an accidental copy between slots
        // would show.
        p.scoopUntil = 90000000u + i;
        p.shieldUntil = 90001000u + i;
        p.mirrorUntil = 90002000u + i;
    }
    EndShieldAndScoop();
    for (int i = 0; i < kPlayerSlots; ++i) {
        SCOPED_TRACE(i);
        const Player& p = g_players[i];
        // Only players 0 and 1 lose shield and scoop; players 2 and 3 keep theirs, and the mirror
        // power is left alone for all four.
        EXPECT_EQ(p.scoopUntil, i < 2 ? kDeadlineOff : 90000000u + i);
        EXPECT_EQ(p.shieldUntil, i < 2 ? kDeadlineOff : 90001000u + i);
        EXPECT_EQ(p.mirrorUntil, 90002000u + i);
    }
    // The probe records the routines a frame runs for a given game state without running a real
    // game.
    fixture::ScopedStepProbe probe;
    for (int state : {GS_METEOR_STORM, GS_MEMORY_STATION, GS_GEM_DROP}) {
        // The first step after the frame's common part, which ends with F7.
        const std::vector<fixture::RanStep> steps = fixture::StepsOfFrame(state);
        // The common part of the frame ends with the screenshot key step; in all three bonus-round
        // states the next step must be EndShieldAndScoop.
        const auto common = std::find_if(steps.begin(), steps.end(),
                                         [](const fixture::RanStep& step) { return step.name == "ScreenshotKey"; });
        // Checks the key step was found and is not last before looking one past it.
        ASSERT_LT(common + 1, steps.end());
        EXPECT_EQ((common + 1)->routine, &EndShieldAndScoop) << "the bonus rounds end them first";
    }
}

TEST(ScoopBeam, RestartsEverySegmentEmptyOneFrameApart)
{
    g_scoopBeamLength = 44;
    for (ScoopBeamSegment& s : g_scoopBeamSegments) {
        // Every segment starts with a non-zero size and other values, so each field the restart
        // writes is seen to change.
        s = ScoopBeamSegment{30.0f, 0, 1.0f, 0};
    }
    RestartScoopBeam();
    EXPECT_EQ(g_scoopBeamLength, 0);
    for (int k = 0; k < kScoopBeamSegments; ++k) {
        EXPECT_EQ(g_scoopBeamSegments[k].size, 0.0f) << k;
        // Segment k waits 5 + k frames, so the segments start one frame apart from 5 upward, each
        // empty with a draw delay of 2.
        EXPECT_EQ(g_scoopBeamSegments[k].delay, 5 + k) << k;
        EXPECT_EQ(g_scoopBeamSegments[k].drawDelay, 2) << k;
    }
}

// ---- Pausing

TEST(PlayerDeadlines, APauseMovesThePowersOfAllFourPlayers)
{
    for (Player& p : g_players) {
        p = Player{};
        // Every deadline is set to the same value so each can be checked against 90000000 + 1234 =
        // 90001234.
        p.drunkUntil = p.scoopUntil = p.shieldUntil = p.freezeUntil = 90000000u;
        p.x2Until = p.x5Until = p.mirrorUntil = p.hurryAt = 90000000u;
    }
    // One deadline is off, to show the pause moves only running deadlines and leaves off ones off.
    g_players[3].x5Until = kDeadlineOff;
    MovePausedDeadlines(1234);
    for (int i = 0; i < kPlayerSlots; ++i) {
        SCOPED_TRACE(i);
        const Player& p = g_players[i];
        for (Deadline d :
             {p.drunkUntil, p.scoopUntil, p.shieldUntil, p.freezeUntil, p.x2Until, p.mirrorUntil, p.hurryAt}) {
            EXPECT_EQ(d, 90001234u);
        }
        EXPECT_EQ(p.x5Until, i == 3 ? kDeadlineOff : 90001234u) << "an off deadline stays off";
    }
}

// ---- Super auto fire

TEST(SuperAutoFire, IntervalFallsWithThePaceDownToFiveMs)
{
    const struct {
        int32_t pace, ms;
    } cases[] = {
        {50, 30}, {60, 28}, {70, 27},  {80, 26},       {90, 24}, {200, 10},
        {240, 5}, {250, 5}, {1000, 5}, {INT32_MAX, 5}, {0, 36},  {INT32_MIN, 281857265},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SuperAutoFireInterval(c.pace), c.ms) << c.pace;
    }
}

// ---- Saved records

TEST(SavedRecord, IndexesFromADamagedRecordComeBackIntoTheirTables)
{
    Player p;
    // 0xff bytes make every integer -1 and every float NaN, so each field not set below is also
    // out of range.
    std::memset(&p, 0xff, sizeof p);  // every int -1, every float NaN
    p.counterCode = 77;
    p.weapon = 300;
    p.bullets = 9999;
    p.rockets = -5;
    p.rank = 40;
    p.highestRank = -2;
    p.level = INT32_MIN;
    p.leftEscortAlien = 150;
    p.rightEscortAlien = -1;
    p.memoryColumns = 100;
    p.memoryRows = 0;
    p.secretsCount = 1000;
    p.inputDevice = 9;
    p.bank = 1e30f;
    p.aimDrawReduction = 103;
    // Each index is pulled back to the nearest end of its table: too high to the last entry,
    // negative to the first.
    KeepPlayerWithinTables(p);
    EXPECT_EQ(p.counterCode, kCounterCodeCount - 1);
    EXPECT_EQ(p.weapon, WEAPON_TIME_TRIAL);
    EXPECT_EQ(p.bullets, kMaxBullets);
    // shotsInFlight is set to zero, not to the nearest valid count.
    EXPECT_EQ(p.shotsInFlight, 0);
    EXPECT_EQ(p.rockets, 0);
    EXPECT_EQ(p.rank, kRankCount - 1);
    EXPECT_EQ(p.highestRank, 0);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.leftEscortAlien, kEscortFieldSize - 1);
    EXPECT_EQ(p.rightEscortAlien, 0);
    EXPECT_EQ(p.memoryColumns, kMemoryBoardMax);
    EXPECT_EQ(p.memoryRows, kMemoryBoardMin);
    EXPECT_EQ(p.secretsCount, kSecretSlots);
    EXPECT_EQ(p.inputDevice, INPUT_KEYBOARD);
    EXPECT_EQ(p.bank, kShipFrameMax);
    // NaN floats become zero, apart from the bank, which is set above to 1e30 and comes down to
    // kShipFrameMax.
    EXPECT_EQ(p.flameFrame, 0.0f) << "a NaN frame";
    EXPECT_EQ(p.rankMarkers, 0.0f);
    // An aim draw reduction of 103 is brought back to kAimDrawReward.
    EXPECT_EQ(p.aimDrawReduction, kAimDrawReward) << "the aim draw keeps its range";
}

// A damaged warp would never end (a phase of a billion frames), divide by
// nothing or draw from an empty range; a running warp is kept as it is.
TEST(SavedRecord, TheWarpComesBackSoThatItCanRunAndEnd)
{
    InitCounterCodes();
    g_session.gameMode = MODE_ONE_PLAYER;
    // InitPlayer gives a valid start record, so only the warp fields damaged below differ from it.
    InitPlayer(0, 0);
    Player& p = g_players[0];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    p.warpPhase1 = 1e9f;
    p.warpPhase2 = nan;
    p.warpPhase3 = -4.0f;
    p.warpPhaseLength = 0.5f;
    p.warpRunning = inf;
    p.warpSpeed = nan;
    p.starFallSpeed = -inf;
    p.starDepthSpeed = nan;
    p.warpSave[1] = 5000.0f;
    p.warpSave[2] = nan;
    p.warpSave[4] = nan;
    p.warpLevel = nan;
    p.warpSteps = -3;
    KeepPlayerWithinTables(p);
    // A huge phase is cut to kMaxSavedPhaseFrames; NaN and negative phases become 0, and a length
    // under one frame goes back to the start value of 100.
    EXPECT_EQ(p.warpPhase1, kMaxSavedPhaseFrames);
    EXPECT_EQ(p.warpPhase2, 0.0f);
    EXPECT_EQ(p.warpPhase3, 0.0f);
    EXPECT_EQ(p.warpPhaseLength, 100.0f);
    EXPECT_EQ(p.warpRunning, 0.0f);
    EXPECT_EQ(p.warpSpeed, 0.0f);
    EXPECT_EQ(p.starFallSpeed, 5.0f);
    EXPECT_EQ(p.starDepthSpeed, 0.0f);
    // Saved phase 1 above the limit returns to 100, a NaN in slot 2 becomes 0 and one in slot 4
    // becomes 5.
    EXPECT_EQ(p.warpSave[1], 100.0f);
    EXPECT_EQ(p.warpSave[2], 0.0f);
    EXPECT_EQ(p.warpSave[4], 5.0f);
    EXPECT_EQ(p.warpLevel, 3.0f) << "a game's start strength";
    // A NaN level returns to the start strength of 3, and negative steps to 0.
    EXPECT_EQ(p.warpSteps, 0);

    // These values are finite but out of range: the level is capped at 8 and the steps at 60,
    // while a long phase, a phase under way and a fast star fall are kept.
    p.warpLevel = 12.0f;
    p.warpSteps = 999;
    p.warpPhaseLength = 1000.0f;
    p.warpPhase2 = 150.5f;
    p.starFallSpeed = 180.0f;
    KeepPlayerWithinTables(p);
    EXPECT_EQ(p.warpLevel, 8.0f);
    EXPECT_EQ(p.warpSteps, 60);
    EXPECT_EQ(p.warpPhaseLength, 1000.0f);
    EXPECT_EQ(p.warpPhase2, 150.5f) << "a warp under way goes on";
    EXPECT_EQ(p.starFallSpeed, 180.0f);
}

TEST(SavedRecord, ASoundRecordIsLeftAsItIs)
{
    InitCounterCodes();
    // InitPlayer takes the storm length from the session, so the session defaults are set to make
    // the record match a real game's start.
    SetGameSessionDefaults();  // a game's storm length comes from the session
    g_session.gameMode = MODE_ONE_PLAYER;
    InitPlayer(0, 0);
    Player& p = g_players[0];
    p.counterCode = 9;
    p.weapon = WEAPON_LASER_BEAM;
    p.rank = 32;
    p.level = 350;
    p.rankMarkers = 45.0f;
    p.bank = 7.5f;
    // The record is copied before the call, so a byte-for-byte compare shows the sound values were
    // not rewritten.
    const Player before = p;
    KeepPlayerWithinTables(p);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

// ---- The difficulty of a resumed game

TEST(ResumedDifficulty, WorksOnTheCurrentPlayersRecord)
{
    g_settings.difficulty = DIFFICULTY_NORMAL;
    SetGameSessionDefaults();
    // The difficulty parameters are applied first so shotPowerStep holds the normal-difficulty
    // value used below.
    ApplyDifficultyParameters();
    g_session.currentPlayer = 1;
    g_players[1].level = 350;
    g_players[1].difficultyPace = 60;
    g_players[1].centuryScoreLogged = 0;
    g_players[0].level = 1;
    // The current player's level 350 gives 3, their pace rises by 3 x shotPowerStep and the
    // century flag is set; player 0 at level 1 keeps a pace of 0.
    EXPECT_EQ(RecomputeDifficultyForLevel(), 3);
    EXPECT_EQ(g_players[1].centuryScoreLogged, 1);
    EXPECT_EQ(g_players[1].difficultyPace, 60 + 3 * g_session.shotPowerStep);
    EXPECT_EQ(g_players[0].difficultyPace, 0) << "the other player's shot power is his own";

    g_session.currentPlayer = 9;  // a damaged saved game
    // An out-of-range current player falls back to player 0, whose level 1 gives 0.
    EXPECT_EQ(&CurrentPlayer(), &g_players[0]);
    EXPECT_EQ(RecomputeDifficultyForLevel(), 0);
}

// ---- Start-up

std::string ReadLog()
{
    // Start-up writes its progress to this file in the user folder; it is read as binary so the
    // CRLF line ends stay in the text searched for.
    std::ifstream in(std::filesystem::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Filled by the hook on the main loop's first pass, so the test can check the state start-up left
// before any gameplay changes it.
struct SeenAtFirstPass {
    // Starts true and is ANDed with each slot's check, so one empty slot makes it false.
    bool codesFilled = true;
    int lives[kPlayerSlots] = {};
    bool sheetsBound = false;
    float x1 = 0.0f;
} s_seen;

void LookAtThePlayers()
{
    // Every slot of the code table must be filled by start-up itself, without the lazy fill.
    for (const CounterCode* c : g_counterCodes) {
        s_seen.codesFilled &= c != nullptr;
    }
    for (int i = 0; i < kPlayerSlots; ++i) {
        s_seen.lives[i] = LifeCount(g_players[i]);
    }
    // Both textures must exist and each player must point at the right one; players 1 and 3 share
    // the second sheet.
    s_seen.sheetsBound = g_texFighter1 && g_texFighter2 && g_players[0].shipSheet == g_texFighter1 &&
                         g_players[1].shipSheet == g_texFighter2 && g_players[3].shipSheet == g_texFighter2 &&
                         g_players[0].shipMask == g_hitMaskFighter1;
    s_seen.x1 = g_players[1].x;
    // Asking to quit here ends GameMain after this one pass, so the test returns.
    SysRequestQuit();
}

TEST(PlayerStartUp, StartUpFillsTheCodesResetsTheFourPlayersAndPlacesTheFighter)
{
    // The hook is cleared straight after GameMain returns so later code does not call it again.
    g_mainLoopPassHook = LookAtThePlayers;
    GameMain(0, nullptr);
    g_mainLoopPassHook = nullptr;

    EXPECT_TRUE(s_seen.codesFilled);
    for (int i = 0; i < kPlayerSlots; ++i) {
        EXPECT_EQ(s_seen.lives[i], kStartLives) << i;
    }
    EXPECT_TRUE(s_seen.sheetsBound);
    // The second player's ship stands at 380, the one-player start, as no two-player mode is set
    // at start-up.
    EXPECT_EQ(s_seen.x1, 380.0f);

    const std::string log = ReadLog();
    // The log must show the surfaces restored before the fighter is set up, and the fighter before
    // the variables are set.
    const size_t restored = log.find("Restore Surfaces passed...\r\n");
    const size_t fighter = log.find("Init fighter passed...\r\n");
    const size_t variables = log.find("Setting Variables is passed...\r\n");
    // Only the fighter line is asserted present; if either of the other lines is missing, find
    // returns npos and the ordering checks fail.
    ASSERT_NE(fighter, std::string::npos) << log;
    EXPECT_LT(restored, fighter);
    EXPECT_LT(fighter, variables);
}

}  // namespace
