// The meteor storm on a game state built in the test: the end bonus by
// speed percentage, the points of a flying frame, the spoken countdown, the
// pass-sound volumes and the ship against the storm's objects. The ship has
// no hit mask here, so the boxes alone decide a touch.
#include "levelflow_fixture.h"
#include "ship_fixture.h"

#include "bonus/bonuseffects.h"
#include "bonus/meteorstorm.h"
#include "core/messages.h"
#include "engine/debuglog.h"
#include "engine/scorepopups.h"
#include "engine/timestamps.h"
#include "game/pauseddeadlines.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/clock.h"
#include "playfield/control.h"
#include "playfield/roundobjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using fixture::GameFlow;

// Fixture for the storm on player 0. The ship sits at (380, 500) and the storm is 30000 long. Each
// test opens a storm in SetUp, and StartMeteorStorm fixes stormStartMs, which AfterCountdown uses.
struct Storm : GameFlow {
    Player& P() { return g_players[0]; }
    void SetUp() override
    {
        GameFlow::SetUp();
        BuildMeteorValues();
        P().x = 380.0f;
        P().y = 500.0f;
        P().stormLength = 30000;
        OpenStorm();
    }
    // As the item opens it.
    void OpenStorm()
    {
        // Opens the storm as the item does: the object target is set, the storm is started, and
        // the banner is given 3000 ms. stormResult is cleared so that a previous result cannot
        // show.
        g_meteorStormForProgram.objectTarget = 4.0f;
        StartMeteorStorm();
        g_meteorStormForProgram.bannerUntil = g_nowMs + 3000;
        g_gameState = GS_METEOR_STORM;
        P().stormResult = 0;
    }
    // Puts the clock 1 ms past the start, so that the countdown is over and the flight runs.
    void AfterCountdown() { g_nowMs = g_roundObjectsForProgram.stormStartMs + 1; }
    // An object of the kind at the ship's place in the slot.
    StormObject& PutAtShip(int slot, int kind, int cellX = 0)
    {
        // Overwrites the slot with a fresh 40 × 30 object exactly at the ship, so the boxes
        // overlap. cellX picks the object's cell; the coin and gem tests use it to choose a value,
        // in steps of 64.
        StormObject& o = g_roundObjectsForProgram.stormObjects[static_cast<size_t>(slot)];
        o = StormObject{};
        o.active = 1;
        o.kind = kind;
        o.cellX = cellX;
        o.width = 40;
        o.height = 30;
        o.x = P().x;
        o.y = P().y;
        return o;
    }
};

// One row of the end-bonus table: the inputs, the points, credits and banner time expected, and
// the banner's two lines.
struct EndCase {
    float percent;
    bool braked;
    bool drunk;
    int64_t points;
    int32_t credits;
    uint32_t bannerMs;
    const char* title;
    const char* amount;
};

TEST(StormEndBonus, TheRowFollowsThePercentageTheBrakeAndTheDrink)
{
    // Without the drink: 100 percent unbraked is MEGA; braked, or 99.5 percent, is EXTREME; 95 is
    // SUPER; 89 is EXTRA, with no credits. The drunk rows add DRUNK to the title and pay more.
    // Amounts use dots between thousands.
    const EndCase cases[] = {
        {100.0f, false, false, 10000000, 25000, 10000, "MEGA METEORSTORM BONUS",
         "10.000.000 POINTS  AND  25.000 CREDITS"},
        {100.0f, true, false, 5000000, 5000, 8000, "EXTREME METEORSTORM BONUS", "5.000.000 POINTS  AND  5.000 CREDITS"},
        {99.5f, false, false, 5000000, 5000, 8000, "EXTREME METEORSTORM BONUS", "5.000.000 POINTS  AND  5.000 CREDITS"},
        {95.0f, false, false, 1000000, 1000, 3000, "SUPER METEORSTORM BONUS", "1.000.000 POINTS  AND  1.000 CREDITS"},
        {89.0f, false, false, 1000000, 0, 3000, "EXTRA METEORSTORM BONUS", "1.000.000 POINTS"},
        {100.0f, false, true, 20000000, 50000, 10000, "DRUNK MEGA METEORSTORM BONUS",
         "20.000.000 POINTS  AND  50.000 CREDITS"},
        {100.0f, true, true, 10000000, 10000, 8000, "DRUNK EXTREME METEORSTORM BONUS",
         "10.000.000 POINTS  AND  10.000 CREDITS"},
        {99.5f, false, true, 10000000, 10000, 8000, "DRUNK EXTREME METEORSTORM BONUS",
         "10.000.000 POINTS  AND  10.000 CREDITS"},
        {95.0f, false, true, 5000000, 5000, 8000, "DRUNK SUPER METEORSTORM BONUS",
         "5.000.000 POINTS  AND  5.000 CREDITS"},
        {89.0f, false, true, 2000000, 0, 3000, "DRUNK EXTRA METEORSTORM BONUS", "2.000.000 POINTS"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + (c.braked ? " braked" : "") + (c.drunk ? " drunk" : ""));
        const StormEndBonus bonus = StormEndBonusFor(c.percent, c.braked, c.drunk);
        EXPECT_EQ(bonus.points, c.points);
        EXPECT_EQ(bonus.credits, c.credits);
        EXPECT_EQ(bonus.bannerMs, c.bannerMs);
        EXPECT_STREQ(bonus.title, c.title);
        EXPECT_STREQ(bonus.amount, c.amount);
    }
}

// The last frame of a storm flown at top speed with the multiplier 3: the
// frame's points and the bonus, both multiplied, and the banner's lines.
TEST_F(Storm, AFinishedStormPaysItsRowTimesTheMultiplierAndSaysSo)
{
    // Runs the same final frame sober and drunk; the drink is on when its deadline lies in the
    // future.
    for (const bool drunk : {false, true}) {
        SCOPED_TRACE(drunk);
        OpenStorm();
        AfterCountdown();
        g_scoreMultiplier[0] = 3;
        P().drunkUntil = drunk ? g_nowMs + 60000 : kDeadlineOff;
        P().money = 0;
        P().maxMoney = 100000;
        P().score = 0;
        g_bonusForGame.mostMoneyThisGame = 0;
        g_roundObjectsForProgram.stormSpeed = 15.0f;
        g_meteorStormForProgram.fastFrames = 50;
        // At a speed of 15, 5.0 of distance is used up in one frame, so this update ends the
        // storm.
        g_meteorStormForProgram.distance = 5.0f;  // one frame left
        const int length = P().stormLength;
        UpdateMeteorStorm();
        ASSERT_EQ(g_gameState, GS_METEOR_STORM_END);
        const int64_t bonus = drunk ? 20000000 : 10000000;
        // The frame pays 510 × 3 = 1530, and the bonus is multiplied too: sober, 1530 + 30000000.
        // The credits are not multiplied.
        EXPECT_EQ(P().score, 510 * 3 + bonus * 3);
        EXPECT_EQ(P().stormResult, P().score);
        EXPECT_EQ(P().money, drunk ? 50000 : 25000);
        EXPECT_EQ(g_bonusForGame.mostMoneyThisGame, P().money);
        // The storm grows by 134 for the next time. The banner stays for the row's 10000 ms.
        EXPECT_EQ(P().stormLength, length + 134);
        EXPECT_EQ(g_meteorStormForProgram.bannerUntil, g_nowMs + 10000);
        EXPECT_FLOAT_EQ(g_meteorStormForProgram.distance, 0.0f);
        ASSERT_EQ(g_meteorStormForProgram.banner.count, 4);
        EXPECT_STREQ(g_meteorStormForProgram.banner.lines[0].text,
                     drunk ? "DRUNK MEGA METEORSTORM BONUS" : "MEGA METEORSTORM BONUS");
        EXPECT_EQ(std::string(g_meteorStormForProgram.banner.lines[2].text),
                  "METEOR BONUS  " + std::to_string(P().score) + " POINTS");
        EXPECT_STREQ(g_meteorStormForProgram.banner.lines[3].text, "SPEED PERCENTAGE  100");
    }
}

// A perfect storm earns the logged-in profile the drunk storm's shield and,
// as the fifth perfect storm in a row, the streak's; the profile keeps the
// fastest storm.
TEST_F(Storm, APerfectStormCountsForTheLoggedInProfile)
{
    ASSERT_TRUE(EnsureUserFolder());
    CreateDebugLog();
    g_profileCount = 0;
    ASSERT_EQ(CreateProfile("PILOT", "", false), 0);
    g_currentProfile = 0;
    g_session.gameMode = MODE_ONE_PLAYER;
    g_playerControlFn = ControlShipHuman;
    struct Case {
        bool drunk;
        int streakBefore;
        int shields;
    };
    // Each case gives the drink, the perfect streak before the storm and the shields the profile
    // holds after it. The fifth perfect storm in a row gives 2, the drunk storm 1, both together
    // 3. A sixth drunk storm in a row gives only 1.
    const Case cases[] = {{false, 0, 0}, {true, 0, 1}, {false, 3, 0}, {false, 4, 2}, {true, 4, 3}, {true, 5, 1}};
    int64_t fastest = kNoFastestTime;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drunk " << c.drunk << ", streak " << c.streakBefore);
        // The shields are cleared for every case, so each case reads only what this storm earned.
        ClearProfileShields(0, kAllShields);
        OpenStorm();
        AfterCountdown();
        P().drunkUntil = c.drunk ? g_nowMs + 60000 : kDeadlineOff;
        P().stormPerfectStreak = c.streakBefore;
        P().maxMoney = 100000;
        g_timestampsForGame.fastestMeteorStormTime = kNoFastestTime;
        // The start is set 5000000 file-time units before now, so each storm lasts at least that
        // long; the profile's fastest storm must be at least this.
        g_timestampsForProgram.meteorStormStartTime = SysGetFileTime() - 5000000;  // half a second ago
        g_roundObjectsForProgram.stormSpeed = 15.0f;
        g_meteorStormForProgram.fastFrames = 50;
        g_meteorStormForProgram.distance = 5.0f;
        UpdateMeteorStorm();
        ASSERT_EQ(g_gameState, GS_METEOR_STORM_END);
        EXPECT_EQ(P().stormPerfectStreak, c.streakBefore + 1);
        ASSERT_TRUE(ReadProfile(0));
        const ProfileRecord r = g_profileRecord;
        ClearProfileRecord();
        EXPECT_EQ(r.shields, c.shields);
        // Tracks the fastest time seen over the cases, which the profile must keep instead of the
        // latest one.
        fastest = std::min(fastest, g_timestampsForGame.fastestMeteorStormTime);
        EXPECT_GE(r.fastestStorm, 5000000);
        EXPECT_EQ(r.fastestStorm, fastest) << "the profile keeps its fastest storm";
    }
}

TEST_F(Storm, AFlyingFrameScoresByTheSpeedAndTheMultiplier)
{
    struct Case {
        float speed;
        float maxSpeed;
        int64_t multiplier;
        int64_t points;
    };
    // A top speed of 0 counts as 15.
    const Case cases[] = {{15.0f, 15.0f, 1, 510},
                          {15.0f, 15.0f, 5, 2550},
                          {0.0f, 15.0f, 1, 10},
                          {0.0f, 15.0f, 2, 20},
                          {15.0f, 0.0f, 1, 510}};
    AfterCountdown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        g_roundObjectsForProgram.stormSpeed = c.speed;
        g_roundObjectsForProgram.stormMaxSpeed = c.maxSpeed;
        g_scoreMultiplier[0] = c.multiplier;
        // A long distance keeps the storm from ending during the frame.
        g_meteorStormForProgram.distance = 10000.0f;
        const int64_t before = P().score;
        UpdateMeteorStorm();
        EXPECT_EQ(P().score - before, c.points);
    }
}

TEST_F(Storm, TheCountdownSpeaksEachNumberOnceAlsoOverTwoThresholdsAndAPause)
{
    const uint32_t start = g_roundObjectsForProgram.stormStartMs;
    // 2500 ms before the start the countdown says three; 1999 ms before, it says two.
    g_nowMs = start - 2500;
    UpdateMeteorStorm();
    EXPECT_EQ(g_meteorStormForProgram.countdown, 3);
    g_nowMs = start - 1999;
    UpdateMeteorStorm();
    EXPECT_EQ(g_meteorStormForProgram.countdown, 2) << "three, two seconds before the start";

    // A ten-second pause: the start moves with it, and nothing is said early.
    MovePausedDeadlines(10000);
    g_nowMs += 10000;
    EXPECT_EQ(g_roundObjectsForProgram.stormStartMs, start + 10000);
    UpdateMeteorStorm();
    EXPECT_EQ(g_meteorStormForProgram.countdown, 2);
    // One frame past both thresholds says two and one.
    g_nowMs = g_roundObjectsForProgram.stormStartMs - 5;
    UpdateMeteorStorm();
    EXPECT_EQ(g_meteorStormForProgram.countdown, 0);
    const int64_t before = P().score;
    g_nowMs = g_roundObjectsForProgram.stormStartMs + 500;
    UpdateMeteorStorm();
    EXPECT_EQ(g_meteorStormForProgram.countdown, 0);
    EXPECT_GT(P().score, before) << "the flight scores once the countdown is over";
}

TEST_F(Storm, NothingMovesOrScoresBeforeTheCountdownEnds)
{
    g_roundObjectsForProgram.stormSpeed = 15.0f;
    StormObject& o = PutAtShip(3, STORM_METEOR);
    // The meteor is placed far above the ship, so it cannot touch it; only its movement is
    // checked.
    o.y = -300.0f;
    g_nowMs = g_roundObjectsForProgram.stormStartMs - 100;
    UpdateMeteorStorm();
    EXPECT_EQ(P().score, 0);
    EXPECT_FLOAT_EQ(o.y, -300.0f);
    // The distance still equals the storm length of 30000, so no flight has happened.
    EXPECT_FLOAT_EQ(g_meteorStormForProgram.distance, 30000.0f);
}

TEST(MeteorValues, ThePassVolumeFollowsTheShapesArea)
{
    BuildMeteorValues();
    // The volume table is indexed by shape; the largest shape plays at 255.
    EXPECT_EQ(g_meteorWhooshVolumes[9], 255) << "the largest shape";
    EXPECT_EQ(g_meteorWhooshVolumes[40], 13) << "32 x 16";
    for (int v : g_meteorWhooshVolumes) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 255);
    }
}

TEST_F(Storm, AMeteorHitEndsTheStormAndACoinTouchedInTheSameFrameDoesNotPay)
{
    AfterCountdown();
    P().money = 0;
    P().maxMoney = 100000;
    // A stored result of 777 shows that the banner reports stormResult as it stood.
    P().stormResult = 777;
    PutAtShip(0, STORM_METEOR);
    PutAtShip(1, STORM_COIN, 0);
    const int length = P().stormLength;
    CheckMeteorStormCollisions();
    EXPECT_EQ(g_gameState, GS_METEOR_STORM_END);
    // A hit sets the distance to 1 and leaves the storm length as it was. The banner is the short
    // 3-line banner for 3000 ms, with speed percentage 0.
    EXPECT_FLOAT_EQ(g_meteorStormForProgram.distance, 1.0f);
    EXPECT_EQ(P().money, 0) << "the storm was over before the coin";
    EXPECT_EQ(g_roundObjectsForProgram.stormObjects[1].active, 1);
    EXPECT_EQ(P().stormLength, length);
    EXPECT_EQ(g_meteorStormForProgram.bannerUntil, g_nowMs + 3000);
    ASSERT_EQ(g_meteorStormForProgram.banner.count, 3);
    EXPECT_STREQ(g_meteorStormForProgram.banner.lines[0].text, "METEORSTORM BONUS");
    EXPECT_STREQ(g_meteorStormForProgram.banner.lines[1].text, "777 POINTS");
    EXPECT_STREQ(g_meteorStormForProgram.banner.lines[2].text, "SPEED PERCENTAGE  0");
}

TEST_F(Storm, CreditCoinsStopAtTheCapAndPointCoinsDoNot)
{
    AfterCountdown();
    g_scoreMultiplier[0] = 2;
    struct Case {
        int index;
        int32_t money;
        int64_t points;
    };
    // Each case gives the coin's cell index, the credits it adds and the points it pays at
    // multiplier 2. Cells 0 to 2 add 50, 100 and 250 credits; cells 3 to 5 pay 1000, 5000 and
    // 10000 points, doubled here.
    const Case cases[] = {{0, 50, 0}, {1, 100, 0}, {2, 250, 0}, {3, 0, 2000}, {4, 0, 10000}, {5, 0, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        P().money = 1000;
        // The cap of 1100 is 100 above the money, so the 250 coin is cut to 1100 and the points
        // coins leave the money alone.
        P().maxMoney = 1100;
        g_bonusForGame.mostMoneyThisGame = 0;
        const int64_t score = P().score;
        PutAtShip(0, STORM_COIN, 64 * c.index);
        CheckMeteorStormCollisions();
        EXPECT_EQ(P().money, std::min(1000 + c.money, 1100));
        EXPECT_EQ(g_bonusForGame.mostMoneyThisGame, P().money) << "the most money held is the capped money";
        EXPECT_EQ(P().score - score, c.points);
        EXPECT_EQ(g_roundObjectsForProgram.stormObjects[0].active, 0);
    }
    // At the cap a coin adds nothing, but it is still collected.
    P().money = 1100;
    PutAtShip(0, STORM_COIN, 0);
    CheckMeteorStormCollisions();
    EXPECT_EQ(P().money, 1100);
}

TEST_F(Storm, InAutoplayATouchEndsTheStormOnlyOnADrawOf992OrMore)
{
    AfterCountdown();
    g_autoplay = 1;
    int ended = 0;
    int ignored = 0;
    for (int seed = 1; seed <= 400; ++seed) {
        OpenStorm();
        AfterCountdown();
        PutAtShip(0, STORM_METEOR);
        SeedRandom(seed);
        // The draw is taken from a copy of the random state, and the state is then restored. The
        // collision check therefore draws the same number, and the test knows beforehand whether
        // the touch ends the storm.
        const fixture::RandomState before = fixture::RandomState::Now();
        const int draw = RandInt(0, 1000);
        before.Restore();
        CheckMeteorStormCollisions();
        EXPECT_EQ(g_gameState == GS_METEOR_STORM_END, draw >= 992) << seed;
        (g_gameState == GS_METEOR_STORM_END ? ended : ignored) += 1;
    }
    // Over 400 seeds some touches must end the storm, and more must be ignored than end it.
    EXPECT_GT(ended, 0);
    EXPECT_GT(ignored, ended);
    g_autoplay = 0;
}

TEST_F(Storm, AGemPassing100OpensTheGemDropFromInsideTheStorm)
{
    AfterCountdown();
    // The warp values saved when the storm began.
    P().warpSave[0] = 12.5f;
    P().warpSave[6] = 3.25f;
    P().warpRunning = 0.0f;
    P().warpSpeed = 0.0f;
    g_scoreMultiplier[0] = 2;
    P().money = 0;
    P().maxMoney = 100000;

    SetGemCount(P(), 10);
    // The gem in cell 160 adds five gems: 10 becomes 15. 10000 points at multiplier 2 give 20000
    // points, and no drop opens below 100.
    PutAtShip(0, STORM_GEM, 160);
    CheckMeteorStormCollisions();
    EXPECT_EQ(GemCount(P()), 15);
    EXPECT_EQ(P().score, 20000);
    EXPECT_EQ(g_gameState, GS_METEOR_STORM);
    EXPECT_EQ(g_scorePopupsForGame.popups[0].points, 10000) << "the pop-up shows the gem's own points";

    // 97 + 5 = 102 passes 100, so the gem drop opens from inside the storm. The coin in slot 1 is
    // not paid because the drop has already begun.
    SetGemCount(P(), 97);
    PutAtShip(0, STORM_GEM, 0);
    PutAtShip(1, STORM_COIN, 0);
    CheckMeteorStormCollisions();
    EXPECT_EQ(g_gameState, GS_GEM_DROP);
    EXPECT_EQ(GemCount(P()), 102);
    EXPECT_EQ(P().warpRunning, 12.5f) << "the warp values saved for the storm come back";
    EXPECT_EQ(P().warpSpeed, 3.25f);
    EXPECT_EQ(g_meteorStormForProgram.hudReady, 0);
    EXPECT_EQ(P().money, 0) << "the gem drop began before the coin";
}

TEST_F(Storm, AGemPassing1000OpensASuperGemDropAndKeepsTheMessagesTime)
{
    AfterCountdown();
    // The storm's own message shows; the drop changes its words, not its time.
    ShowCentreMessage("METEOR STORM", 1, 2000);
    const Deadline until = g_messagesForGame.centreMessageUntil;
    // 998 + 5 = 1003 passes 1000, and 1000 gems are taken away, which leaves 3. The drop replaces
    // the message's words but keeps its deadline.
    SetGemCount(P(), 998);
    PutAtShip(0, STORM_GEM, 0);
    CheckMeteorStormCollisions();
    ASSERT_EQ(g_gameState, GS_GEM_DROP);
    EXPECT_EQ(g_bonusForGame.superGemDrop, 1);
    EXPECT_EQ(GemCount(P()), 3) << "998 and five gems, less 1,000";
    EXPECT_STREQ(g_messagesForProgram.centreMessage, "S U P E R   G E M   D R O P");
    EXPECT_EQ(g_messagesForGame.centreMessageUntil, until);
}

}  // namespace
