// The statistics a profile collects and the rewards it gives: the time and
// play-time texts, the best-value and total rules at their edges, the shield
// order machine of stage 2, the bonus-level normalising and each start reward
// at its threshold and one above it.
#include "profile_fixture.h"

#include "core/gamestate.h"
#include "core/messages.h"
#include "core/session.h"
#include "engine/strings.h"
#include "engine/timestamps.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/files.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr int64_t kTicksPerMs = 10000;

// Each test starts with a single valid profile named "Stats" in slot 0 and a one-player game for a
// human-controlled player 0. It also sets 4.0 as the ship's base speed with steps of 0.5, and 45
// as the power-time ceiling. The expected values in the tests below are worked from these start
// values.
struct ProfileStats : fixture::ProfileStoreTest {
    void SetUp() override
    {
        ProfileStoreTest::SetUp();
        // Slot 0 is then the only profile; the formatter test asks for slots 1 and 7 too and
        // expects them to count as no profile.
        g_profileCount = 1;
        Install(fixture::ValidRecord("Stats"));
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
        g_playerControlFn = ControlShipHuman;
        g_players[0] = Player{};
        g_scoreMultiplier.fill(1);
        // The speeds the start rewards give are counted in these steps: 5.5 is three steps of 0.5
        // above 4.0, 6.5 is five, 7.0 six and 9.0 ten.
        g_session.shipSpeedBase = 4.0f;
        g_session.shipSpeedStep = 0.5f;
        g_session.shipSpeedMaxSteps = 10.0f;
        // The fastest-level formatter may raise this ceiling to 60 or 90, so each test begins from
        // 45.
        g_session.powerSecondsMax = 45;
        // Emptied so the shield tests can compare the message a reward writes, and nothing left
        // from an earlier test.
        g_messagesForProgram.centreMessage[0] = '\0';
        g_viewingOtherProfile = 0;
        // Reset last, after the profile and session are in place, so the per-game counters start
        // from zero in every test.
        ResetProfileStatsForGame();
    }
    // Profile 0 holds r from now on.
    static void Install(const ProfileRecord& r)
    {
        g_profileRecord = r;
        // ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test.
        ASSERT_TRUE(EncodeProfileSlot(0));
    }
    static ProfileRecord Stored()
    {
        // Reads slot 0 back through the loader, so the tests see what was stored and not what a
        // writer still holds in memory.
        EXPECT_TRUE(ReadProfile(0));
        const ProfileRecord r = g_profileRecord;
        // The global is cleared after the copy, so a later step cannot pass by reading a record
        // left over from this read.
        ClearProfileRecord();
        return r;
    }
    template <typename Change>
    static void Edit(Change change)
    {
        // Read, change, store again: every Edit goes through the encoder, so the fields it sets
        // must survive encoding.
        ProfileRecord r = Stored();
        change(r);
        Install(r);
    }
    static std::string Text() { return g_textBuffer; }
};

// ---- Texts

TEST(RecordTimeText, ShowsMinutesSecondsAndWholeMilliseconds)
{
    // ticks is the input in 100-nanosecond ticks, maxMinutes the most minutes still shown, text
    // the expected output and ms the whole milliseconds returned.
    struct Case {
        int64_t ticks;
        int maxMinutes;
        const char* text;
        int64_t ms;
    };
    // Worked example: 61500 ms times 10000 ticks is 615,000,000 ticks, which is 61.5 s, shown as
    // one minute and 1.500 s. 999,999,999 ticks floors to 99,999 ms. Above maxMinutes the text is
    // dashes, but the milliseconds are still returned in full. Minutes are not taken modulo 60,
    // and a negative time is read as zero.
    const Case cases[] = {
        {999999999, 43, "1 M, 39.999 SEC", 99999},  // the ticks alone; the profile texts read it as none
        {1500 * kTicksPerMs, 43, "1.500 SEC", 1500},
        {900 * kTicksPerMs, 43, "0.900 SEC", 900},
        {61500 * kTicksPerMs, 43, "1 M, 1.500 SEC", 61500},
        {5 * kTicksPerMs, 43, "0.005 SEC", 5},  // not ".05"
        {15 * 60000 * kTicksPerMs, 14, "--.--- SEC", 900000},
        // An hour and five minutes is not five minutes.
        {65 * 60000 * kTicksPerMs, 14, "--.--- SEC", 3900000},
        {-5, 43, "0.000 SEC", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        char text[32];
        // The return value and the text are checked together, so a case cannot pass on the text
        // alone.
        EXPECT_EQ(FormatRecordTime(c.ticks, c.maxMinutes, text, sizeof text), c.ms);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(PlayTimeText, CountsWholeDaysFromTheTicks)
{
    // A second is 1000 ms times kTicksPerMs, so 10,000,000 ticks.
    constexpr int64_t kSecond = 10000000;
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // The layout depends on the size of the value: under a minute only seconds, under an hour
    // minutes and seconds padded to two places, under a day hours first, and with days unpadded.
    // 26 hours is 1 day and 2 hours; days never roll into months or years.
    const Case cases[] = {
        {7, " 7 SECONDS"},
        {125, " 2 M,  5 SEC"},
        {2 * 3600 + 61, " 2H,  1M,  1SEC"},
        {26 * 3600, "1D, 2H, 0M, 0SEC"},
        {31 * 86400, "31D, 0H, 0M, 0SEC"},  // not 30
        {40 * 86400, "40D, 0H, 0M, 0SEC"},
        {400 * 86400 + 5, "400D, 0H, 0M, 5SEC"},  // no year goes missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        char text[64];
        FormatPlayTime(c.seconds * kSecond, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

// For -1 and for 1 and 7 (beyond the one profile), each formatter must clear both outputs. The
// planted 93 and "93 %" make a formatter that returns early without writing fail.
TEST_F(ProfileStats, FormattersWithoutAProfileLeaveNoStaleValue)
{
    void (*const formatters[])(int) = {
        FormatProfileHighScore,    FormatProfileTimeTrialScore,    FormatProfileScoreAtLevel100,
        FormatProfileHitPercent,   FormatProfilePerfectBonusRatio, FormatProfileSecretsFound,
        FormatProfileMostSecrets,  FormatProfileLevelsPlayed,      FormatProfilePlayTime,
        FormatProfileFastestLevel, FormatProfileFastestStorm,      FormatProfileHighestRank,
    };
    for (const int n : {-1, 1, 7}) {
        for (auto* format : formatters) {
            g_statValue = 93;
            std::strcpy(g_textBuffer, "93 %");
            // Each formatter takes only the profile index and writes its results into g_statValue
            // and g_textBuffer.
            format(n);
            EXPECT_EQ(g_statValue, 0) << n;
            EXPECT_STREQ(g_textBuffer, "") << n;
        }
    }
}

// The fastest level sets g_statValue to its milliseconds. Outside the time trial, 2000 ms or less
// raises the power ceiling to 60, and 1000 ms or less raises it to 90. So 2001 keeps 45, 2000 and
// 1001 give 60, and 1000 and 900 give 90. In the time trial, 900 ms leaves 45.
TEST_F(ProfileStats, FastestLevelRaisesThePowerTimeOnlyOutsideTheTimeTrial)
{
    struct Case {
        int64_t ms;
        int mode;
        int powerSecondsMax;
    };
    const Case cases[] = {
        {2001, MODE_ONE_PLAYER, 45},  {2000, MODE_ONE_PLAYER, 60}, {1500, MODE_ONE_PLAYER, 60},
        {1001, MODE_ONE_PLAYER, 60},  {1000, MODE_ONE_PLAYER, 90}, {900, MODE_ONE_PLAYER, 90},
        {61500, MODE_ONE_PLAYER, 45}, {900, MODE_TIME_TRIAL, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        Edit([&](ProfileRecord& r) { r.fastestLevel = c.ms * kTicksPerMs; });
        g_session.gameMode = c.mode;
        // Put back to 45 for every case, because an earlier case may have raised it.
        g_session.powerSecondsMax = 45;
        FormatProfileFastestLevel(0);
        EXPECT_EQ(g_session.powerSecondsMax, c.powerSecondsMax);
        EXPECT_EQ(g_statValue, c.ms);
    }
    // One tick past the largest recorded level time is shown as no time. Its stat value of
    // 9999999999 is far above both thresholds, so it raises no ceiling.
    Edit([](ProfileRecord& r) { r.fastestLevel = kMaxRecordedLevelTicks + 1; });
    FormatProfileFastestLevel(0);
    EXPECT_EQ(Text(), "--.--- SEC");
    EXPECT_EQ(g_statValue, 9999999999LL);
}

// kNoFastestTime is the value a record starts with. It must show as dashes, not as the time its
// ticks would format to, while one tick less is shown as a real time.
TEST_F(ProfileStats, ARecordTimeNeverSetShowsAsNoTime)
{
    struct Case {
        const char* what;
        void (*format)(int);
        void (*set)(ProfileRecord&, int64_t);
    };
    const Case cases[] = {
        {"fastest level", FormatProfileFastestLevel, [](ProfileRecord& r, int64_t t) { r.fastestLevel = t; }},
        {"fastest storm", FormatProfileFastestStorm, [](ProfileRecord& r, int64_t t) { r.fastestStorm = t; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.powerSecondsMax = 45;
        Edit([&](ProfileRecord& r) { c.set(r, kNoFastestTime); });
        c.format(0);
        EXPECT_EQ(Text(), "--.--- SEC") << "not the start value's 1 M, 39.999 SEC";
        EXPECT_EQ(g_statValue, 9999999999LL) << "no lamp is lit by a time never set";
        // A never-set time must not count as a fast level, so the ceiling stays at 45.
        EXPECT_EQ(g_session.powerSecondsMax, 45);
        Edit([&](ProfileRecord& r) { c.set(r, kNoFastestTime - 1); });
        c.format(0);
        EXPECT_EQ(Text(), "1 M, 39.999 SEC") << "one tick less is a time";
    }
}

// A highest rank above ranksAvailable is set back to 0 ("ENSIGN"), both in the stored slot and in
// the profile file on disk.
TEST_F(ProfileStats, HighestRankAboveTheAvailableRanksIsForgotten)
{
    Edit([](ProfileRecord& r) {
        r.highestRank = 22;
        r.ranksAvailable = 21;
    });
    FormatProfileHighestRank(0);
    EXPECT_EQ(Text(), "ENSIGN");
    EXPECT_EQ(Stored().highestRank, 0);
    EXPECT_EQ(fixture::ReadProfileFixture(0).highestRank, 0) << "and the file says so";

    Edit([](ProfileRecord& r) {
        r.highestRank = 23;
        r.ranksAvailable = 23;
    });
    FormatProfileHighestRank(0);
    EXPECT_EQ(Text(), "VALKOREN GOD  PLUTO RANK");
    g_viewingOtherProfile = 1;
    FormatProfileHighestRank(0);
    EXPECT_EQ(Text(), "???");
    EXPECT_EQ(g_highestRankShown, 23);
}

// Worked example: INT32_MAX perfect levels over 1 played is 2,147,483,647 × 100 = 214,748,364,700
// percent, shown without wrapping. INT64_MAX ticks is 922,337,203,685 s, and dividing by 86,400
// gives 10,675,199 whole days.
TEST_F(ProfileStats, RatiosOfHostileFiguresStayInRange)
{
    Edit([](ProfileRecord& r) {
        r.perfectBonusLevels = INT32_MAX;
        r.bonusLevelsPlayed = 1;
        r.totalPlayTime = INT64_MAX;
    });
    FormatProfilePerfectBonusRatio(0);
    EXPECT_EQ(Text(), "214748364700 %");
    FormatProfilePlayTime(0);
    EXPECT_EQ(Text().substr(0, 8), "10675199");
}

// ---- Records and totals

TEST_F(ProfileStats, LevelTimeTakesOnlyRealTimesBelowTheRecord)
{
    // A time of zero, a time of 10,000,000,000 ticks and a negative time each leave the record at
    // kNoFastestTime.
    RecordProfileLevelTime(0, 0);
    RecordProfileLevelTime(0, 10000000000LL);
    RecordProfileLevelTime(0, -3);
    EXPECT_EQ(Stored().fastestLevel, kNoFastestTime);
    // Smaller is better: 5000 is stored, and the later 7000 does not replace it.
    RecordProfileLevelTime(0, 5000);
    RecordProfileLevelTime(0, 7000);
    EXPECT_EQ(Stored().fastestLevel, 5000);
    // The storm record follows the same rule: zero is ignored and 4000 is taken.
    RecordProfileStormTime(0, 0);
    RecordProfileStormTime(0, 4000);
    EXPECT_EQ(Stored().fastestStorm, 4000);
}

// Each total stops at its field's maximum instead of wrapping. INT32_MAX - 1 plus 5 hits is
// INT32_MAX. Adding INT64_MAX shots still stores INT32_MAX. 5 levels minus 100 stops at 0.
// INT64_MAX - 10 plus 1000 of play time is INT64_MAX.
TEST_F(ProfileStats, TotalsSaturateAtTheirFieldsMaximum)
{
    Edit([](ProfileRecord& r) {
        r.totalHits = INT32_MAX - 1;
        r.totalShotsFired = INT32_MAX;
        r.totalLevelsPlayed = 5;
        r.totalGamesPlayed = INT32_MAX;
        r.totalPlayTime = INT64_MAX - 10;
        r.perfectBonusLevels = INT32_MAX - 2;
        r.bonusLevelsPlayed = 1;
    });
    AddProfileHits(0, 5);
    AddProfileShotsFired(0, INT64_MAX);
    AddProfileLevelsPlayed(0, -100);
    AddProfileGamesPlayed(0);
    AddProfilePlayTime(0, INT64_MAX, INT64_MIN, 0);  // a span no clock can have
    AddProfilePlayTime(0, 1000, 0, 20);
    // The session counts are set equal to the counts passed in, and the test expects them zeroed
    // afterwards.
    g_session.perfectBonusLevels = 7;
    g_session.bonusLevelsPlayed = 9;
    // INT32_MAX - 2 plus 7 perfect levels stops at INT32_MAX, while 1 plus 9 played levels is 10.
    AddProfileBonusLevels(0, 7, 9);
    const ProfileRecord r = Stored();
    EXPECT_EQ(r.totalHits, INT32_MAX);
    EXPECT_EQ(r.totalShotsFired, INT32_MAX);
    EXPECT_EQ(r.totalLevelsPlayed, 0);
    EXPECT_EQ(r.totalGamesPlayed, INT32_MAX);
    EXPECT_EQ(r.totalPlayTime, INT64_MAX);
    EXPECT_EQ(r.perfectBonusLevels, INT32_MAX);
    EXPECT_EQ(r.bonusLevelsPlayed, 10);
    // After the games-played call, no games are left to count; of the two play-time additions, the
    // test expects only one to be counted.
    EXPECT_EQ(g_profileStatsForGame.gamesToCount, 0);
    EXPECT_EQ(g_profileStatsForGame.playTimeAdded, 1);
    EXPECT_EQ(g_session.perfectBonusLevels, 0);
    EXPECT_EQ(g_session.bonusLevelsPlayed, 0);
}

// Each record keeps the better of the stored and new value: a high score of 400 does not replace
// 500, and a rank of 2 does not replace 4. mostMoney keeps INT64_MAX as given.
TEST_F(ProfileStats, RecordsKeepTheBestAndClampToTheirField)
{
    RecordProfileHighScore(0, 500);
    RecordProfileHighScore(0, 400);
    RecordProfileRank(0, 4);
    RecordProfileRank(0, 2);
    RecordProfileLevelReached(0, 12);
    RecordProfileMoney(0, INT64_MAX);
    // The loader puts a percentage above 100 back to 0: the store keeps 100.
    RecordProfileHitPercent(0, 270);
    const ProfileRecord r = Stored();
    EXPECT_EQ(r.bestHitPercent, 100);
    EXPECT_EQ(r.highScore, 500);
    EXPECT_EQ(r.highestRank, 4);
    EXPECT_EQ(r.highestLevel, 12);
    EXPECT_EQ(r.mostMoney, INT64_MAX);

    // In a one-player game the level-100 score also sets the player's flag.
    RecordProfileScoreAtLevel100(0, 200000000);
    EXPECT_EQ(g_players[0].scoreAtLevel100Flag, 1);
    // The flag is cleared again so the time-trial call can show it leaves the flag alone while
    // still storing its score.
    g_players[0].scoreAtLevel100Flag = 0;
    g_session.gameMode = MODE_TIME_TRIAL;
    RecordProfileScoreAtLevel100(0, 300000000);
    EXPECT_EQ(g_players[0].scoreAtLevel100Flag, 0);
    EXPECT_EQ(Stored().scoreAtLevel100, 300000000);
}

// A record that is not beaten leaves the file as it is, yet draws the
// filler a write would have drawn: the game's later draws do not depend on
// whether a record fell.
TEST_F(ProfileStats, ARecordNotBeatenWritesNothingAndDrawsAsAWriteWould)
{
    // stored is written first and then offered again as an equal value; beaten is better by the
    // record's own rule. For the two times that means smaller (29,999,999 beats 30,000,000), for
    // the others larger.
    struct Case {
        const char* name;
        void (*record)(int64_t value);
        int64_t stored;
        int64_t beaten;
    };
    const Case cases[] = {
        {"high score", [](int64_t v) { RecordProfileHighScore(0, v); }, 500, 501},
        {"rank", [](int64_t v) { RecordProfileRank(0, static_cast<int>(v)); }, 4, 5},
        {"money", [](int64_t v) { RecordProfileMoney(0, v); }, 700, 900},
        {"level time", [](int64_t v) { RecordProfileLevelTime(0, v); }, 30000000, 29999999},
        {"storm time", [](int64_t v) { RecordProfileStormTime(0, v); }, 40000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.record(c.stored);
        // The file is written once on purpose, so the bytes compared below are a baseline that
        // exists on disk.
        ASSERT_TRUE(WriteProfileFile(0));
        const fixture::Bytes before = fixture::ReadFileBytes(fixture::ProfileFile(0));
        // All five state words are saved, so the draws after the equal call can be replayed from
        // the same state before the beating call.
        const uint32_t rng[] = {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
                                g_randomForProgram.t};
        const uint64_t writes = SysFilesWritten();
        c.record(c.stored);
        EXPECT_EQ(SysFilesWritten(), writes) << "an equal value beats nothing";
        EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfileFile(0)), before);
        // This draw is taken after the equal call. If the beating call draws a different number of
        // values, the draw after it differs from this one.
        const int afterEqual = RandInt(0, 1 << 30);

        g_randomForProgram.x = rng[0];
        g_randomForProgram.y = rng[1];
        g_randomForProgram.z = rng[2];
        g_randomForProgram.w = rng[3];
        g_randomForProgram.t = rng[4];
        c.record(c.beaten);
        EXPECT_EQ(SysFilesWritten(), writes + 1);
        EXPECT_EQ(RandInt(0, 1 << 30), afterEqual) << "the same draws either way";
    }
}

// The played count becomes 450 and the perfect count is scaled by the same ratio: 240 of 300
// becomes 240 × 450 / 300 = 360, and 900 of 900 becomes 450. With none played, 0 stays 0 and 5
// stays 5, so no division by zero takes place.
TEST_F(ProfileStats, NormalisingScalesTheBonusLevelsTo450)
{
    struct Case {
        int32_t perfect, played, perfectAfter;
    };
    const Case cases[] = {{240, 300, 360}, {0, 0, 0}, {5, 0, 5}, {900, 900, 450}};
    for (const Case& c : cases) {
        Edit([&](ProfileRecord& r) {
            r.perfectBonusLevels = c.perfect;
            r.bonusLevelsPlayed = c.played;
        });
        NormalizeProfileBonusLevelStats(0);
        EXPECT_EQ(Stored().bonusLevelsPlayed, 450);
        // Stored is called once per expectation; each call reads slot 0 afresh, so both see the
        // same record.
        EXPECT_EQ(Stored().perfectBonusLevels, c.perfectAfter) << c.perfect << "/" << c.played;
    }
}

// ---- Shields

struct ShieldCase {
    const char* name;
    int stage;
    // The order state holds the last bit taken in order, or -1.
    int state;
    int shields;
    int bit;
    int stateAfter;
    int shieldsAfter;
    int stageAfter;
};

TEST_F(ProfileStats, TheShieldOrderMachineOfStageTwo)
{
    // At stage 2 the order starts only with bit 1, and each next bit must be double the state: 4
    // then 8 continues. A wrong or repeated bit sets the state to -1, but a new bit is still added
    // to the shields. Outside stage 2 the state is left as it was. Bit 32 after 16, with shields
    // 31, moves to stage 3 and clears the shields.
    const ShieldCase cases[] = {
        {"first in order", 2, -1, 0, 1, 1, 1, 2},
        {"next in order", 2, 4, 7, 8, 8, 15, 2},
        {"2 first breaks the order but is won", 2, -1, 0, 2, -1, 2, 2},
        {"16 then 4 breaks", 2, 16, 31, 4, -1, 31, 2},
        {"a bit again breaks and adds nothing", 2, 2, 3, 2, -1, 3, 2},
        {"no order before stage 2", 1, -1, 0, 2, -1, 2, 1},
        {"no order at stage 3", 3, 8, 1, 4, 8, 5, 3},
        {"32 after 16 completes: stage 3, all cleared", 2, 16, 31, 32, -1, 0, 3},
    };
    for (const ShieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Edit([&](ProfileRecord& r) {
            r.shieldStage = c.stage;
            r.shieldOrderState = c.state;
            r.shields = c.shields;
        });
        AwardProfileShield(0, c.bit);
        const ProfileRecord r = Stored();
        EXPECT_EQ(r.shieldOrderState, c.stateAfter);
        EXPECT_EQ(r.shields, c.shieldsAfter);
        EXPECT_EQ(r.shieldStage, c.stageAfter);
    }
}

// Bits 1 through 16 in order count five; bit 32 then opens stage 3. That clears the shields, the
// order count, the found secrets and the most-secrets record, and pays one secrets bonus times the
// multiplier of 5. The player's money is expected to drop from 600,000 to 100,000.
TEST_F(ProfileStats, ShieldsWonInOrderOpenThePlanetRanks)
{
    Edit([](ProfileRecord& r) {
        r.shieldStage = 2;
        r.secretFound[3] = 1;
        r.mostSecretsInOneGame = 12;
        r.bonusLevelsPlayed = 300;
        r.perfectBonusLevels = 240;
    });
    g_scoreMultiplier[0] = 5;
    g_players[0].money = 600000;
    for (const int bit : {1, 2, 4, 8, 16}) {
        AwardProfileShield(0, bit);
    }
    EXPECT_EQ(Stored().shieldOrderCount, 5);
    AwardProfileShield(0, 32);
    const ProfileRecord r = Stored();
    EXPECT_EQ(r.shieldStage, 3);
    EXPECT_EQ(r.shields, 0);
    EXPECT_EQ(r.shieldOrderCount, 0);
    EXPECT_EQ(r.secretFound[3], 0);
    EXPECT_EQ(r.mostSecretsInOneGame, 0);
    EXPECT_EQ(r.bonusLevelsPlayed, 300) << "only above 450 played levels are scaled here";
    EXPECT_EQ(g_players[0].score, 5 * kSecretsBonusScore);
    EXPECT_EQ(g_players[0].money, 100000);
    EXPECT_STREQ(g_messagesForProgram.centreMessage, "**** *  PLANET RANKS NOW AVAILABLE  * ****");
}

// At stage 3, bit 32 on top of 31 makes all six shields. Below 32 ranks this adds a rank, clears
// the shields, scales 240 of 300 bonus levels to 360 of 450 and pays one bonus at multiplier 1. At
// 32 ranks the shields stay at 63 and nothing is paid.
TEST_F(ProfileStats, AllSixShieldsAtStageThreeAddAPlanetRankUpTo32)
{
    for (const int available : {25, 32}) {
        SCOPED_TRACE(available);
        Edit([&](ProfileRecord& r) {
            r.shieldStage = 3;
            r.shields = 31;
            r.ranksAvailable = available;
            r.bonusLevelsPlayed = 300;
            r.perfectBonusLevels = 240;
        });
        g_players[0].score = 0;
        g_messagesForProgram.centreMessage[0] = '\0';
        AwardProfileShield(0, 32);
        const ProfileRecord r = Stored();
        if (available < 32) {
            EXPECT_EQ(r.ranksAvailable, available + 1);
            EXPECT_EQ(r.shields, 0);
            EXPECT_EQ(r.bonusLevelsPlayed, 450);
            EXPECT_EQ(r.perfectBonusLevels, 360);
            EXPECT_EQ(g_players[0].score, kSecretsBonusScore);
            EXPECT_STREQ(g_messagesForProgram.centreMessage, "NEW PLANET RANK AVAILABLE");
        } else {
            EXPECT_EQ(r.ranksAvailable, 32);
            EXPECT_EQ(r.shields, 63) << "nothing more happens";
            EXPECT_EQ(g_players[0].score, 0);
        }
    }
}

// Bit 4 needs at least 500 bonus levels played and perfect levels at three quarters or more: 375
// of 500 is exactly 75% and wins, 374 does not, and 499 of 499 is too few played. The INT32_MAX
// pair wins, so the ratio test must not overflow.
TEST_F(ProfileStats, BonusLevelShieldNeedsFiveHundredLevelsAndThreeQuartersPerfect)
{
    struct Case {
        int32_t played, perfect;
        bool won;
    };
    const Case cases[] = {{500, 375, true}, {500, 374, false}, {499, 499, false}, {INT32_MAX, INT32_MAX, true}};
    g_currentProfile = 0;
    for (const Case& c : cases) {
        Edit([&](ProfileRecord& r) {
            r.shields = 0;
            r.bonusLevelsPlayed = c.played;
            r.perfectBonusLevels = c.perfect;
        });
        CheckBonusLevelShield(0);
        EXPECT_EQ((Stored().shields & 4) != 0, c.won) << c.perfect << "/" << c.played;
    }
}

// ---- Secrets

TEST_F(ProfileStats, EverySecretInOneGamePaysOnceAndTheThirtiethWinsShieldEight)
{
    g_currentProfile = 0;
    g_scoreMultiplier[0] = 2;
    // The per-game flags are set here, ahead of the profile calls, so the profile sees each secret
    // already counted for this game.
    Player& p = g_players[0];
    for (int pos = 1; pos <= kSecretPictureCount; ++pos) {
        p.secretsFound[pos - 1] = 1;
        MarkProfileSecretFound(0, pos);
    }
    const ProfileRecord r = Stored();
    // After all secrets, the one-time bonus has been paid exactly once: the score is the bonus
    // times the multiplier of 2, not the bonus per secret.
    EXPECT_EQ(p.secretsCount, 30);
    EXPECT_EQ(r.mostSecretsInOneGame, 30);
    EXPECT_EQ(p.score, 2 * kSecretsBonusScore);
    EXPECT_TRUE(r.shields & 8);
    MarkProfileSecretFound(0, 30);
    EXPECT_EQ(p.score, 2 * kSecretsBonusScore) << "a secret found before pays nothing";
    // Positions count from 1, so 0 is outside the table, and so is 49.
    EXPECT_FALSE(IsProfileSecretFound(0, 0));
    EXPECT_FALSE(IsProfileSecretFound(0, 49));
    EXPECT_TRUE(IsProfileSecretFound(0, 30));
}

// A game secret counts only in a one-player game that is not the demo; the time trial, a
// two-player game and the demo record nothing.
TEST_F(ProfileStats, GameSecretsCountOnlyInAOnePlayerProfileGame)
{
    g_currentProfile = 0;
    struct Case {
        int mode;
        bool demo;
        bool counts;
    };
    const Case cases[] = {
        {MODE_ONE_PLAYER, false, true},
        {MODE_TIME_TRIAL, false, false},
        {MODE_TWO_PLAYERS_TURNS, false, false},
        {MODE_ONE_PLAYER, true, false},
    };
    for (const Case& c : cases) {
        g_players[0] = Player{};
        ClearProfileSecrets(0);
        g_session.gameMode = c.mode;
        g_demoRunning = c.demo;
        RecordGameSecret(17);
        // Position 17 is stored in element 16 of the player's secrets, because positions start at
        // 1.
        EXPECT_EQ(g_players[0].secretsFound[16] != 0, c.counts) << c.mode;
        EXPECT_EQ(IsProfileSecretFound(0, 17), c.counts) << c.mode;
    }
    g_demoRunning = false;
    g_session.gameMode = MODE_ONE_PLAYER;
    // Positions 0 and 101 fall outside the secrets and must do nothing, not even touch memory.
    RecordGameSecret(0);
    RecordGameSecret(101);  // outside the player's secrets: nothing
}

// ---- Start rewards

struct RewardCase {
    const char* name;
    // set writes the record field at the threshold. check receives whether the reward should have
    // been earned, which happens only at one above the threshold.
    void (*set)(ProfileRecord&);
    void (*check)(const Player&, const ProfileStartRewards&, bool earned);
};

// In a one-player game each rung pays only above the value it sets, so 5,000,000 earns the bullets
// while 4,999,999 does not. The last rung, 100,000 levels, gives 5000 money, 22 s of power and a
// speed of 6.5; without it these three stay at 0.
const RewardCase kOnePlayerRewards[] = {
    {"bullets at 4,999,999", [](ProfileRecord& r) { r.highScore = 4999999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(p.bullets == 10, earned); }},
    {"speed at 7,499,999", [](ProfileRecord& r) { r.highScore = 7499999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(p.speed == 5.5f, earned); }},
    {"armour at 49,999,999", [](ProfileRecord& r) { r.highScore = 49999999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(ArmourCount(p), earned ? 1 : 0); }},
    {"armour 2 at 499,999,999", [](ProfileRecord& r) { r.highScore = 499999999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(ArmourCount(p), earned ? 2 : 1); }},
    {"weapon 2 at 999,999,999", [](ProfileRecord& r) { r.highScore = 999999999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(p.weapon, earned ? 2 : 1); }},
    {"level-100 medals", [](ProfileRecord& r) { r.scoreAtLevel100 = kLevel100MedalScore; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(p.scoreAtLevel100Flag, earned); }},
    {"gem counter at 4,999 levels", [](ProfileRecord& r) { r.totalLevelsPlayed = 4999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(p.gemCounterOn, earned); }},
    {"bullet speed at 74,999 levels", [](ProfileRecord& r) { r.totalLevelsPlayed = 74999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(p.bulletSpeed, earned ? 1.25f : 1.0f); }},
    {"everything at 99,999 levels", [](ProfileRecord& r) { r.totalLevelsPlayed = 99999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) {
         EXPECT_EQ(p.money, earned ? 5000 : 0);
         EXPECT_EQ(p.powerSeconds, earned ? 22 : 0);
         EXPECT_EQ(p.speed, earned ? 6.5f : 0.0f);
     }},
};

const RewardCase kTimeTrialRewards[] = {
    {"x2 at 4,999,999", [](ProfileRecord& r) { r.timeTrialHighScore = 4999999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) {
         EXPECT_EQ(p.x2Until, earned ? g_nowMs + 20000 : kDeadlineOff);
         EXPECT_EQ(g_scoreMultiplier[0], earned ? 2 : 1);
     }},
    {"x5 at 6,999,999", [](ProfileRecord& r) { r.timeTrialHighScore = 6999999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) {
         EXPECT_EQ(p.x5Until, earned ? g_nowMs + 20000 : kDeadlineOff);
         EXPECT_EQ(p.x2Until == kDeadlineOff, earned);
     }},
    {"power time 30 at 8,999,999", [](ProfileRecord& r) { r.timeTrialHighScore = 8999999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(p.powerSeconds, earned ? 30 : 20); }},
    {"super auto fire at 14,999,999", [](ProfileRecord& r) { r.timeTrialHighScore = 14999999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(p.superAutoFire, earned); }},
    {"top speed at 16,999,999", [](ProfileRecord& r) { r.timeTrialHighScore = 16999999; },
     [](const Player& p, const ProfileStartRewards&, bool earned) { EXPECT_EQ(p.speed, earned ? 9.0f : 7.0f); }},
    {"long clock at 19,999,999", [](ProfileRecord& r) { r.timeTrialHighScore = 19999999; },
     [](const Player&, const ProfileStartRewards& w, bool earned) { EXPECT_EQ(w.longTimeTrialClock, earned); }},
};

// A fresh player of a fresh game with the profile's records set by `set`,
// at its threshold (earned false) and one above (earned true).
void CheckRung(const RewardCase& c, int mode)
{
    for (const bool above : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << (above ? ", one above" : ", at the threshold"));
        ProfileRecord r = fixture::ValidRecord("Rung");
        c.set(r);
        if (above) {
            // One more in whichever field the rung reads.
            const ProfileRecord base = fixture::ValidRecord("Rung");
            // Adding a bool adds 1 only to the field that set made different from the valid
            // record, so 4,999,999 becomes 5,000,000 and the other fields stay as they were.
            r.highScore += r.highScore != base.highScore;
            r.timeTrialHighScore += r.timeTrialHighScore != base.timeTrialHighScore;
            r.scoreAtLevel100 += r.scoreAtLevel100 != base.scoreAtLevel100;
            r.totalLevelsPlayed += r.totalLevelsPlayed != base.totalLevelsPlayed;
        }
        g_profileRecord = r;
        // The record is encoded straight into slot 0 here, because this is a free function outside
        // the fixture.
        ASSERT_TRUE(EncodeProfileSlot(0));
        // The record's settings copy came from the defaults, which set the
        // session's speeds too.
        g_session.shipSpeedBase = 4.0f;
        g_session.shipSpeedStep = 0.5f;
        g_session.shipSpeedMaxSteps = 10.0f;
        g_session.gameMode = mode;
        Player& p = g_players[0];
        p = Player{};
        // These are the start values the checks compare with: bullet speed 1.0, and 20 s of power
        // time only in the time trial.
        p.bulletSpeed = 1.0f;
        p.powerSeconds = mode == MODE_TIME_TRIAL ? 20 : 0;
        // The x2 reward raises the multiplier, so it is reset to 1 before every rung.
        g_scoreMultiplier.fill(1);
        const ProfileStartRewards rewards = ApplyProfileStartBonuses();
        c.check(p, rewards, above);
    }
}

TEST_F(ProfileStats, EachStartRewardBeginsOneAboveItsThreshold)
{
    g_currentProfile = 0;
    for (const RewardCase& c : kOnePlayerRewards) {
        CheckRung(c, MODE_ONE_PLAYER);
    }
    for (const RewardCase& c : kTimeTrialRewards) {
        CheckRung(c, MODE_TIME_TRIAL);
    }
}

// With every record far above its rungs, each mode gets only its own rewards. A time-trial start
// gives the long clock and no weapon or money. A one-player start gives weapon 3, above the
// weapon-2 rung, and no super auto fire. Neither two-player mode gives anything.
TEST_F(ProfileStats, StartRewardsKeepToTheirOwnMode)
{
    g_currentProfile = 0;
    Edit([](ProfileRecord& r) {
        r.highScore = 2000000000;
        r.timeTrialHighScore = 30000000;
        r.totalLevelsPlayed = 200000;
    });
    g_session.gameMode = MODE_TIME_TRIAL;
    g_players[0] = Player{};
    EXPECT_TRUE(ApplyProfileStartBonuses().longTimeTrialClock);
    EXPECT_EQ(g_players[0].weapon, 0) << "the one-player rewards wait for a one-player game";
    EXPECT_EQ(g_players[0].money, 0);

    g_session.gameMode = MODE_ONE_PLAYER;
    g_players[0] = Player{};
    EXPECT_FALSE(ApplyProfileStartBonuses().longTimeTrialClock);
    EXPECT_EQ(g_players[0].weapon, 3);
    EXPECT_EQ(g_players[0].superAutoFire, 0);

    for (const int mode : {MODE_TWO_PLAYERS_TURNS, MODE_TWO_PLAYERS_TOGETHER}) {
        g_session.gameMode = mode;
        g_players[0] = Player{};
        ApplyProfileStartBonuses();
        EXPECT_EQ(g_players[0].weapon, 0) << "no profile game";
    }
}

TEST_F(ProfileStats, AllSecretsAndTheTopRankCrownTheStart)
{
    g_currentProfile = 0;
    Edit([](ProfileRecord& r) {
        // Marks every secret found, one byte per secret.
        std::memset(r.secretFound, 1, kSecretPictureCount);
        r.highestRank = 32;
        r.ranksAvailable = 32;
        r.highCreditCap = 1;
    });
    Player& p = g_players[0];
    p = Player{};
    // Two armour pieces are set before the start, and the test expects them to remain after it.
    SetArmourCount(p, 2);
    ApplyProfileStartBonuses();
    EXPECT_EQ(p.maxMoney, 999990);
    EXPECT_EQ(ArmourCount(p), 2);
    EXPECT_EQ(p.weapon, 8);
    // The money is checked after the other rewards are applied, so it is the top rank's credits
    // that are seen at the end.
    EXPECT_EQ(p.money, 25000) << "the top rank's credits come last";
    EXPECT_EQ(p.powerSeconds, 45);
    EXPECT_EQ(p.alienLock, 1);
    EXPECT_EQ(p.autoFireInterval, kSuperAutoFireInterval);
}

}  // namespace
