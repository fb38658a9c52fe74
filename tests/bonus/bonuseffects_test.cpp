// What a caught pickup does: the letters and their words, money at the cap,
// the money doubler, the SUCKER trio, the bombs, RANDOM, the capped upgrades,
// the secrets and who records them, and the gems, rank markers and bonus-game
// items with their rewards; then the catch test that applies them.
#include "bonus/bonuseffects.h"

#include "bonus/gemdrop.h"
#include "bonus/memorystation.h"
#include "bonus/meteorstorm.h"
#include "core/bonusweights.h"
#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/session.h"
#include "engine/debuglog.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "playfield/aliens.h"
#include "playfield/control.h"
#include "playfield/pickups.h"
#include "playfield/weapons.h"
#include "frontend_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::pair<int, int>> s_secretsMarked;
int s_profile = 3;
int s_titles = 0;

// Each test starts in one-player play with player 0 current, a fixed seed, a fixed clock and
// cleared pickups, pop-ups, messages and aliens. Several tests call SetUp again inside a loop to
// reset between cases, so it must give the same state when run twice.
struct Bonus : ::testing::Test {
    fixture::FrontEndScope frontEnd_;
    void SetUp() override
    {
        // A fixed seed makes the random choices in RANDOM and the demotion marker repeat from run
        // to run.
        SeedRandom(77);
        InitCounterCodes();
        ClearPickups();
        ResetScorePopupsForGame();
        ResetMessagesForGame();
        // A fixed clock lets deadlines be checked exactly, as with freezeUntil equal to g_nowMs +
        // 10000 in the freeze test.
        g_nowMs = 100000;
        g_session.gameMode = MODE_ONE_PLAYER;
        g_gameState = GS_PLAYING;
        g_session.currentPlayer = 0;
        g_playerControlFn = ControlShipHuman;
        // Turned off so bonus games can open; the results test sets it to g_nowMs + 4000 instead.
        g_gameStateForGame.bonusResultsUntil = kDeadlineOff;
        // Speed is 4 plus 0.5 per step for up to 6 steps, so it tops out at 7.0. Super triple shot
        // asks for at least 3 steps, which is 5.5. Power seconds stay within 10 to 60.
        g_session.shipSpeedBase = 4.0f;
        g_session.shipSpeedStep = 0.5f;
        g_session.shipSpeedMaxSteps = 6.0f;
        g_session.superTripleMinSteps = 3.0f;
        g_session.powerSecondsMin = 10;
        g_session.powerSecondsMax = 60;
        // Every player is reset, not only player 0, because the two-player tests use g_players[1]
        // as well.
        for (size_t i = 0; i < g_players.size(); ++i) {
            Player& p = g_players[i];
            p = Player{};
            p.counterCode = 0;
            SetLifeCount(p, 3);
            SetArmourCount(p, 0);
            SetGemCount(p, 0);
            p.level = 1;
            p.x = 380.0f;
            p.y = 500.0f;
            p.bullets = 5;
            p.speed = 4.0f;
            p.bulletSpeed = 1.0f;
            p.powerSeconds = 20;
            p.maxMoney = 100000;
            // A space means the letter run has not started; the letter tests expect both runs back
            // at a space once a word completes.
            p.extraOrder = p.artxeOrder = ' ';
            // -1 means no marker chain is under way.
            p.markerOrderForward = p.markerOrderBackward = -1;
            p.leftEscortAlien = p.rightEscortAlien = -1;
            // A multiplier of 1 makes score equal the points paid, unless a test sets its own
            // multiplier.
            g_scoreMultiplier[i] = 1;
        }
        ResetBonusForGame();
        for (AlienField& f : g_aliens) {
            for (Alien& a : f) {
                a = Alien{};
            }
        }
        s_secretsMarked.clear();
        s_titles = 0;
        // All three opening deadlines start off, so Opened() reports only openings made during the
        // test.
        g_gemDropForGame.bannerUntil = g_memoryStationForGame.introUntil = g_meteorStormForProgram.bannerUntil =
            kDeadlineOff;
        // The rank marker test replaces this with a real profile made on disk.
        g_currentProfile = s_profile;
        // The profile store applies its own rules; here every secret found
        // is noted as handed over.
        g_recordGameSecretFn = [](int n) { s_secretsMarked.emplace_back(s_profile, n); };
        // Counted instead of carried out, so the demo test can see that a return to the title was
        // asked for.
        g_frontEnd.returnToTitle = [] { ++s_titles; };
    }
    void TearDown() override
    {
        // Puts back the real secret recorder and clears the profile, so later suites do not meet
        // the test hook.
        g_recordGameSecretFn = RecordGameSecret;
        g_currentProfile = -1;
    }
    static Player& P() { return g_players[0]; }
    // Each round's opener sets its banner's or intro's time: true once per
    // opening.
    static bool Opened(Deadline& roundsTime)
    {
        // Reads and clears in one step: a second call with no new opening returns false, which the
        // gem drop test relies on between steps.
        const bool opened = roundsTime != kDeadlineOff;
        roundsTime = kDeadlineOff;
        return opened;
    }
    static bool GemDropOpened() { return Opened(g_gemDropForGame.bannerUntil); }
    static bool MeteorStormOpened() { return Opened(g_meteorStormForProgram.bannerUntil); }
    static bool MemoryStationOpened() { return Opened(g_memoryStationForGame.introUntil); }
    static std::string Message() { return g_messagesForProgram.centreMessage; }
    // Collapses the recorded pairs to secret numbers, dropping the profile and any duplicates;
    // tests then check membership with count().
    static std::set<int> Secrets()
    {
        std::set<int> found;
        for (const auto& [profile, n] : s_secretsMarked) {
            found.insert(n);
        }
        return found;
    }
    // Returns the first active pop-up with exactly these points, or nullptr if none. Pop-ups hold
    // unmultiplied points: the coin test finds 2000 while the score rises by 2000 * 5.
    static const ScorePopup* Popup(int64_t points)
    {
        for (const ScorePopup& s : g_scorePopupsForGame.popups) {
            if (s.active && s.points == points) {
                return &s;
            }
        }
        return nullptr;
    }
};

// ---------------------------------------------------------------------------
// Letters

TEST_F(Bonus, LetterWordsAndTheFullSet)
{
    // The held letters are applied first, then the score is zeroed and artxeOrder forced. Only the
    // caught letters are then judged on lives, armour and score.
    struct Case {
        const char* name;
        int lives, armour;
        int64_t multiplier;
        std::vector<int> held;  // letters held before
        char artxeRun;
        std::vector<int> caught;
        int livesAfter, armourAfter;
        int64_t score;
        int secret;
        const char* message;
    };
    // Worked values. In case one, multiplier 2 doubles the word's 5,000,000 plus the set's
    // 1,000,000, giving 12,000,000, with lives 5 and armour 2 unchanged. In case two, EXTRA takes
    // lives 2 and armour 0 to 5 and 2 and pays 1,000,000. In case three, with multiplier 5, T
    // caught three times pays 100 for each of two repeats, 1000 in all.
    const Case cases[] = {
        {"SUPER ARTXE, then the full set pays below its pop-up",
         5,
         2,
         2,
         {BONUS_LETTER_X, BONUS_LETTER_T, BONUS_LETTER_R, BONUS_LETTER_A},
         'X',
         {BONUS_LETTER_E},
         5,
         2,
         2 * (5000000 + 1000000),
         21,
         "*** S U P E R   A R T X E ***"},
        {"EXTRA in order with fewer lives",
         2,
         0,
         1,
         {},
         ' ',
         {BONUS_LETTER_E, BONUS_LETTER_X, BONUS_LETTER_T, BONUS_LETTER_R, BONUS_LETTER_A},
         5,
         2,
         1000000,
         20,
         "*** E X T R A ***"},
        {"a letter caught again pays 100 each repeat",
         3,
         0,
         5,
         {},
         ' ',
         {BONUS_LETTER_T, BONUS_LETTER_T, BONUS_LETTER_T},
         3,
         0,
         2 * 500,
         0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is run again for each case, because gtest runs it only once before the test body.
        SetUp();
        Player& p = P();
        SetLifeCount(p, c.lives);
        SetArmourCount(p, c.armour);
        g_scoreMultiplier[0] = c.multiplier;
        for (const int k : c.held) {
            ApplyBonus(k);
        }
        p.score = 0;
        // Forces the ARTXE run to the state the case names, overriding what the held letters left.
        p.artxeOrder = c.artxeRun;
        for (const int k : c.caught) {
            ApplyBonus(k);
        }
        EXPECT_EQ(LifeCount(p), c.livesAfter);
        EXPECT_EQ(ArmourCount(p), c.armourAfter);
        EXPECT_EQ(p.score, c.score);
        // A secret of 0 marks a case that completes no word; those cases skip the message and
        // reset checks.
        if (c.secret != 0) {
            EXPECT_EQ(Message(), c.message);
            EXPECT_TRUE(Secrets().count(c.secret));
            EXPECT_EQ(p.hasLetterE + p.hasLetterX + p.hasLetterT + p.hasLetterR + p.hasLetterA, 0);
            EXPECT_EQ(p.extraOrder, ' ');
            EXPECT_EQ(p.artxeOrder, ' ');
        }
    }
    // The first case's two big pop-ups: the word's at the centre, the set's 50 px lower.
    SetUp();
    // Repeats the first case with multiplier 1 so the two pop-ups can be found by their raw
    // points.
    SetLifeCount(P(), 5);
    SetArmourCount(P(), 2);
    for (const int k : {BONUS_LETTER_X, BONUS_LETTER_T, BONUS_LETTER_R, BONUS_LETTER_A}) {
        ApplyBonus(k);
    }
    P().artxeOrder = 'X';
    ApplyBonus(BONUS_LETTER_E);
    ASSERT_NE(Popup(5000000), nullptr);
    ASSERT_NE(Popup(1000000), nullptr);
    EXPECT_FLOAT_EQ(Popup(1000000)->y - Popup(5000000)->y, 50.0f);
}

TEST_F(Bonus, TheLetterRunsFollowEachWord)
{
    struct Case {
        std::vector<int> letters;
        char extra, artxe;
    };
    // Each pair is the EXTRA and ARTXE run state after the last letter; a space means that run is
    // broken or never began.
    const Case cases[] = {
        {{BONUS_LETTER_E, BONUS_LETTER_X}, 'X', ' '},
        {{BONUS_LETTER_A, BONUS_LETTER_R, BONUS_LETTER_T}, ' ', 'T'},
        {{BONUS_LETTER_E, BONUS_LETTER_T}, ' ', ' '},
        {{BONUS_LETTER_X, BONUS_LETTER_E}, 'E', 'E'},  // after E both runs stand at E
        {{BONUS_LETTER_T, BONUS_LETTER_A}, 'A', 'A'},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const int k : c.letters) {
            ApplyBonus(k);
        }
        EXPECT_EQ(P().extraOrder, c.extra);
        EXPECT_EQ(P().artxeOrder, c.artxe);
    }
}

// ---------------------------------------------------------------------------
// Money

TEST_F(Bonus, ACoinAtTheCapPaysTenTimesItsValue)
{
    Player& p = P();
    // 50 below the cap, a 200 coin overflows it: money stops at maxMoney and the catch scores 10 ×
    // 200 = 2000, times multiplier 5, which is 10000.
    p.money = p.maxMoney - 50;
    g_scoreMultiplier[0] = 5;
    ApplyBonus(BONUS_COIN_200);
    EXPECT_EQ(p.money, p.maxMoney);
    EXPECT_EQ(p.score, 2000 * 5);
    EXPECT_NE(Popup(2000), nullptr);
    EXPECT_EQ(g_bonusForGame.mostMoneyThisGame, p.maxMoney);
    EXPECT_TRUE(Secrets().count(28));

    // Below the cap a coin simply adds its value: 100 + 50 = 150.
    p.money = 100;
    ApplyBonus(BONUS_COIN_50);
    EXPECT_EQ(p.money, 150);
    EXPECT_EQ(Message(), "MONEY");
    EXPECT_EQ(g_bonusForGame.mostMoneyThisGame, p.maxMoney) << "the most held stays";
}

TEST_F(Bonus, TheMoneyDoubler)
{
    Player& p = P();
    p.maxMoney = 1000000;
    // At 450000 of a 1,000,000 cap the doubler leaves money unchanged and shows the malfunction
    // message.
    p.money = 450000;
    ApplyBonus(BONUS_MONEY_DOUBLER);
    EXPECT_EQ(p.money, 450000);
    EXPECT_EQ(Message(), "MONEY DOUBLER MALFUNCTION");

    // With no money, the doubler adds 30 power seconds instead: 20 becomes 50.
    p.money = 0;
    p.powerSeconds = 20;
    ApplyBonus(BONUS_MONEY_DOUBLER);
    EXPECT_EQ(p.powerSeconds, 50);
    EXPECT_TRUE(Secrets().count(16));
    EXPECT_EQ(Message(), "MONEY DOUBLER");

    p.money = 0;
    p.powerSeconds = 70;  // above the maximum already: it drops to it
    ApplyBonus(BONUS_MONEY_DOUBLER);
    EXPECT_EQ(p.powerSeconds, 60);

    // 400000 doubled passes the 500000 cap, so money stops at 500000 and the score gains 2 ×
    // 500000 with multiplier 1.
    p.money = 400000;
    p.maxMoney = 500000;
    ApplyBonus(BONUS_MONEY_DOUBLER);
    EXPECT_EQ(p.money, 500000);
    EXPECT_EQ(p.score, 2 * 500000);
    EXPECT_EQ(g_bonusForGame.mostMoneyThisGame, 500000);
}

// ---------------------------------------------------------------------------
// SUCKER

TEST_F(Bonus, TheThreeSuckerKindsInAnyOrderGiveSuperTripleShotOnce)
{
    // next_permutation visits every order that follows this start; all six orders are covered only
    // if the three constants rise from A to C.
    std::array<int, 3> order{BONUS_SUCKER_A, BONUS_SUCKER_B, BONUS_SUCKER_C};
    do {
        SetUp();
        Player& p = P();
        p.weapon = WEAPON_DOUBLE_SHOT;
        for (const int k : order) {
            ApplyBonus(k);
        }
        EXPECT_EQ(p.weapon, WEAPON_SUPER_TRIPLE);
        EXPECT_EQ(Message(), "SUPER TRIPLE SHOT");
        EXPECT_EQ(p.suckerFlagA + p.suckerFlagB + p.suckerFlagC, 0);
        // The trio raises bullets to at least 25, speed to at least 4 + 3 × 0.5 and power seconds
        // to at least 30.
        EXPECT_GE(p.bullets, 25);
        EXPECT_GE(p.speed, 4.0f + 3.0f * 0.5f);
        EXPECT_GE(p.powerSeconds, 30);
        EXPECT_TRUE(Secrets().count(1));
        EXPECT_TRUE(Secrets().count(2));
        // Catching one SUCKER after the trio starts a new trio and leaves the weapon one step
        // below super triple shot.
        ApplyBonus(order[0]);
        EXPECT_EQ(Message(), "SUCKER") << "the trio starts again";
        EXPECT_EQ(p.weapon, WEAPON_SUPER_TRIPLE - 1);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(Bonus, TheThirdSuckerOfAKindUnlocksItsWordAndRaisesTheWeights)
{
    Player& p = P();
    // The life weight is saved so it can be checked after three SUCKER A catches, which add 3 to
    // it.
    const int32_t life = g_bonusWeights[BONUS_EXTRA_LIFE];
    for (int i = 0; i < 3; ++i) {
        ApplyBonus(BONUS_SUCKER_A);
    }
    EXPECT_EQ(p.blueMoneyOn, 1);
    EXPECT_EQ(Message(), "** BLUE MONEY ACTIVATED **");
    EXPECT_TRUE(Secrets().count(14));
    EXPECT_EQ(p.suckerACount, 0);
    EXPECT_EQ(g_bonusWeights[BONUS_EXTRA_LIFE], life + 3);
    // Twenty B catches settle the weights at 15, 35 and 45 and turn on B's gem counter. They also
    // push bullets to the floor of 4, the weapon to 0, speed to the base 4.0 and power seconds to
    // the minimum of 10.
    for (int i = 0; i < 20; ++i) {
        ApplyBonus(BONUS_SUCKER_B);
    }
    EXPECT_EQ(g_bonusWeights[BONUS_EXTRA_LIFE], 15);
    EXPECT_EQ(g_bonusWeights[BONUS_MONEY_BOMB], 35);
    EXPECT_EQ(g_bonusWeights[BONUS_GEM_BOMB], 45);
    EXPECT_EQ(p.gemCounterOn, 1);
    EXPECT_EQ(p.bullets, 4) << "never below 4";
    EXPECT_EQ(p.weapon, 0);
    EXPECT_FLOAT_EQ(p.speed, 4.0f);
    EXPECT_EQ(p.powerSeconds, 10);
}

// ---------------------------------------------------------------------------
// Bombs

TEST_F(Bonus, ABombSparesWhatWaitsAndTheSpecialShipsButKillsTheBoss)
{
    struct Case {
        int mode;
        float startDelay;
        bool killed;
    };
    // Killed: in formation, diving even with a start delay of 0.5, boss, wanderer and money
    // sucker. Spared: entering with a delay of 1.0, escort, hurry-up, money ship, guard ship and
    // knocked away.
    const Case cases[] = {
        {ALIEN_IN_FORMATION, 0.0f, true}, {ALIEN_DIVING, 0.5f, true},        {ALIEN_BOSS, 0.0f, true},
        {ALIEN_WANDERER, 0.0f, true},     {ALIEN_MONEY_SUCKER, 0.0f, true},  {ALIEN_ENTERING, 1.0f, false},
        {ALIEN_ESCORT, 0.0f, false},      {ALIEN_HURRY_UP, 0.0f, false},     {ALIEN_MONEY_SHIP, 0.0f, false},
        {ALIEN_GUARD_SHIP, 0.0f, false},  {ALIEN_KNOCKED_AWAY, 0.0f, false},
    };
    for (const int kind : {BONUS_GEM_BOMB, BONUS_MONEY_BOMB}) {
        SetUp();
        AlienField& field = g_aliens[0];
        // One alien per case sits in slot i of field 0, 50 px apart and with 500 hit points, so a
        // bomb's kills can be matched to cases by slot.
        for (size_t i = 0; i < std::size(cases); ++i) {
            Alien& a = field[i];
            a.active = 1;
            a.mode = cases[i].mode;
            a.startDelay = cases[i].startDelay;
            a.hitPoints = 500.0f;
            a.x = 50.0f * static_cast<float>(i);
            a.y = 100.0f;
        }
        ApplyBonus(kind);
        int drops = 0;
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(::testing::Message() << "bomb " << kind << " mode " << cases[i].mode);
            EXPECT_EQ(field[i].active == 0, cases[i].killed);
            drops += cases[i].killed ? 1 : 0;
        }
        EXPECT_EQ(P().bombsCollected, 1);
        std::set<int> kinds;
        int n = 0;
        for (const Pickup& p : g_pickupsForProgram.pickups) {
            if (p.active) {
                kinds.insert(p.kind);
                ++n;
            }
        }
        if (kind == BONUS_GEM_BOMB) {
            // A gem each, five for the sucker, a marker for the wanderer.
            EXPECT_EQ(n, drops - 2 + 5 + 1);
            EXPECT_TRUE(kinds.count(BONUS_GEM));
        } else {
            // Five kills less one gives 4 pickups.
            EXPECT_EQ(n, drops - 1);  // the sucker only lets its coins go
            EXPECT_FALSE(kinds.count(BONUS_GEM));
        }
    }
}

// ---------------------------------------------------------------------------
// RANDOM and the capped upgrades

TEST_F(Bonus, RandomAppliesAnotherKindAndNeverItself)
{
    // With every other weight at zero, the draw can only give RANDOM or SHIELD. Since RANDOM never
    // applies itself, the shield is applied, and both catches count: 2.
    g_bonusWeights.fill(0);
    g_bonusWeights[BONUS_RANDOM] = 1000;
    g_bonusWeights[BONUS_SHIELD] = 50;
    ApplyBonus(BONUS_RANDOM);
    EXPECT_NE(P().shieldUntil, kDeadlineOff);
    EXPECT_EQ(P().bonusesCollected, 2);
    EXPECT_EQ(g_bonusForGame.recursionGuard, 0);

    // With only RANDOM weighted, the count rises by one to 3 and the recursion guard is back at 0.
    g_bonusWeights[BONUS_SHIELD] = 0;  // RANDOM alone: nothing further
    ApplyBonus(BONUS_RANDOM);
    EXPECT_EQ(P().bonusesCollected, 3);
    EXPECT_EQ(g_bonusForGame.recursionGuard, 0);
}

TEST_F(Bonus, UpgradesStopAtTheirMaximumAndPay)
{
    Player& p = P();
    // The ASSERT stops at the first catch that overshoots the maximum and prints which catch it
    // was.
    for (int i = 0; i < 15; ++i) {
        ApplyBonus(BONUS_EXTRA_BULLET_SPEED);
        ASSERT_LE(p.bulletSpeed, g_bonusForProgram.maxBulletSpeed) << i;
    }
    EXPECT_FLOAT_EQ(p.bulletSpeed, g_bonusForProgram.maxBulletSpeed);
    EXPECT_GT(p.score, 0) << "the catches past the maximum paid";

    p.score = 0;
    // Speed reaches 4 + 6 × 0.5 = 7.0 after six catches; each of the last four pays 25000, 100000
    // in all.
    for (int i = 0; i < 10; ++i) {
        ApplyBonus(BONUS_EXTRA_SPEED);
    }
    EXPECT_FLOAT_EQ(p.speed, 4.0f + 6.0f * 0.5f);
    EXPECT_EQ(p.score, 4 * 25000);

    // Triple shot caught while already armed with it adds one bullet instead: 49 becomes 50.
    p.bullets = 49;
    p.weapon = WEAPON_TRIPLE_SHOT;
    ApplyBonus(BONUS_TRIPLE_SHOT);
    EXPECT_EQ(p.bullets, 50);
    EXPECT_EQ(Message(), "EXTRA BULLET");
    EXPECT_TRUE(Secrets().count(7));
    ApplyBonus(BONUS_SINGLE_SHOT);
    EXPECT_EQ(p.weapon, WEAPON_SINGLE_SHOT);
    EXPECT_EQ(Message(), "SINGLE SHOT");
}

TEST_F(Bonus, FreezeAndWarpReachBothShipsAtOnce)
{
    // Player 1 is current in a shared game, yet both ships must get the freeze and the warp. The
    // warp values start just under the checked limits of 8.0 and 75 so any overshoot would show.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_session.currentPlayer = 1;
    g_players[0].warpLevel = 7.8f;
    g_players[1].warpSteps = 74;
    ApplyBonus(BONUS_FREEZE);
    ApplyBonus(BONUS_WARP);
    // Iterates over copies of both players taken after the two bonuses were applied.
    for (const Player& q : {g_players[0], g_players[1]}) {
        EXPECT_EQ(q.freezeUntil, g_nowMs + 10000);
        EXPECT_EQ(q.warpPending, 1);
        EXPECT_EQ(q.warpBonus, 1);
        EXPECT_LE(q.warpLevel, 8.0f);
        EXPECT_LE(q.warpSteps, 75);
    }
    EXPECT_EQ(g_messagesForProgram.centreMessageStyle, 4) << "player 2's messages have their own colour";
}

// ---------------------------------------------------------------------------
// Secrets

TEST_F(Bonus, AFoundSecretGoesToTheProfileStoreOnce)
{
    // A single RecordSecret yields exactly one pair, carrying the fixture's profile 3.
    RecordSecret(16);
    EXPECT_EQ(s_secretsMarked, (std::vector<std::pair<int, int>>{{3, 16}}));
}

// ---------------------------------------------------------------------------
// Gems and markers

TEST_F(Bonus, EveryHundredthGemStartsAGemDropAndTheThousandthASuperOne)
{
    Player& p = P();
    // From 98, the 99th gem opens nothing and pays 1000.
    SetGemCount(p, 98);
    ApplyBonus(BONUS_GEM);
    EXPECT_FALSE(GemDropOpened());
    EXPECT_EQ(p.score, 1000);
    // Set before the 100th gem so the check can see bonusLevelKills take the full waveTotal of 40.
    p.bonusLevel = 1;
    p.waveTotal = 40;
    ApplyBonus(BONUS_GEM);
    EXPECT_TRUE(GemDropOpened());
    EXPECT_EQ(GemCount(p), 100);
    EXPECT_EQ(g_gameState, GS_GEM_DROP);
    EXPECT_EQ(p.bonusLevelKills, 40) << "the whole wave counts as killed";
    EXPECT_TRUE(Secrets().count(12));
    EXPECT_EQ(g_bonusForGame.superGemDrop, 0);

    // Play is restored so the next gem can start another drop.
    g_gameState = GS_PLAYING;
    // The 1000th gem starts the super drop, and the count then reads 1.
    SetGemCount(p, 999);
    ApplyBonus(BONUS_GEM);
    EXPECT_TRUE(GemDropOpened());
    EXPECT_EQ(GemCount(p), 1);
    EXPECT_EQ(g_bonusForGame.superGemDrop, 1);
    EXPECT_EQ(Message(), "S U P E R   G E M   D R O P");
    EXPECT_TRUE(Secrets().count(30));

    // A catch of several gems counts on after the restart.
    SetGemCount(p, 997);
    // 997 + 5 passes 1000 and reads 3, in line with 1000 reading as 1.
    AddGemSteps(5);
    EXPECT_EQ(GemCount(p), 3);
    EXPECT_TRUE(GemDropOpened());
}

TEST_F(Bonus, RankMarkersInOrderPayTheirRewards)
{
    // A real profile is used because the 500-level reward is checked by decoding the stored slot.
    ASSERT_TRUE(EnsureUserFolder());
    const int profile = CreateProfile("PILOT", "secret", false);
    ASSERT_GE(profile, 0);
    g_currentProfile = profile;
    // Decodes the slot, reads totalLevelsPlayed and clears the record so the next decode starts
    // empty.
    const auto levelsCredited = [profile] {
        EXPECT_TRUE(DecodeProfileSlot(profile));
        const int32_t levels = g_profileRecord.totalLevelsPlayed;
        ClearProfileRecord();
        return levels;
    };
    const int32_t before = levelsCredited();
    Player& p = P();
    // Markers in rising order complete the forward chain: super auto fire, interval 25, all six
    // markers held, and 6 × 5000 points.
    for (const int k : {48, 49, 50, 51, 52, 53}) {
        ApplyBonus(k);
    }
    EXPECT_EQ(p.superAutoFire, 1);
    EXPECT_EQ(p.autoFire, 1);
    EXPECT_EQ(p.autoFireInterval, 25);
    EXPECT_EQ(Message(), "*** SUPER AUTO FIRE ON ***");
    EXPECT_TRUE(Secrets().count(10));
    EXPECT_EQ(RankMarkerMask(p), kAllRankMarkers);
    EXPECT_EQ(p.markersCollected, 6);
    EXPECT_EQ(p.score, 6 * 5000);

    // Falling order completes the backward chain, crediting 500 levels and starting a cooldown of
    // 50.
    for (const int k : {53, 52, 51, 50, 49, 48}) {
        ApplyBonus(k);
    }
    EXPECT_EQ(Message(), "*** 500 LEVELS ADDED ***");
    EXPECT_EQ(p.levelsAddedCooldown, 50);
    EXPECT_TRUE(Secrets().count(19));
    EXPECT_EQ(levelsCredited() - before, 500);

    // Not again while the cooldown runs.
    g_messagesForProgram.centreMessage[0] = '\0';
    for (const int k : {53, 52, 51, 50, 49, 48}) {
        ApplyBonus(k);
    }
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(levelsCredited() - before, 500);
    // With the cooldown cleared, the next backward chain credits another 500, 1000 in all.
    p.levelsAddedCooldown = 0;
    for (const int k : {53, 52, 51, 50, 49, 48}) {
        ApplyBonus(k);
    }
    EXPECT_EQ(levelsCredited() - before, 1000);
}

TEST_F(Bonus, AMarkerOutOfOrderBreaksTheChains)
{
    struct Case {
        std::vector<int> markers;
        int forward, backward;
    };
    const Case cases[] = {
        {{48, 49, 51}, -1, -1},                                 // 4 after 2 breaks the forward chain
        {{48, 49, 50, 48}, 1, -1},                              // marker 1 always restarts it
        {{53, 52, 50}, -1, -1},    {{53, 52, 51, 53}, -1, 32},  // marker 6 always restarts the backward one
        {{48, 49}, 2, -1},         {{53, 52, 51, 50, 49}, -1, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const int k : c.markers) {
            ApplyBonus(k);
        }
        EXPECT_EQ(P().markerOrderForward, c.forward);
        EXPECT_EQ(P().markerOrderBackward, c.backward);
        // No case completes a chain, so neither chain reward may appear.
        EXPECT_EQ(P().superAutoFire, 0);
        EXPECT_EQ(P().levelsAddedCooldown, 0);
    }
}

TEST_F(Bonus, TheDemotionMarkerTakesTwoToFourRanksButNotBelowNone)
{
    struct Case {
        int rank;
        std::set<int> after;
    };
    // Rank 3 falls by 2 to 4 and stops at 0, so it can end at 1 or 0; rank 1 can only end at 0;
    // rank 10 ends at 6, 7 or 8. 200 tries are made so every outcome shows up.
    const Case cases[] = {{3, {0, 1}}, {1, {0}}, {10, {6, 7, 8}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            P().rank = c.rank;
            // Markers and a forward chain are set on every pass so the demotion's clearing of both
            // is checked each time.
            P().rankMarkers = 7.0f;
            P().markerOrderForward = 4;
            ApplyBonus(BONUS_RANK_DEMOTION);
            seen.insert(P().rank);
            EXPECT_EQ(RankMarkerMask(P()), 0);
            EXPECT_EQ(P().markerOrderForward, -1);
        }
        EXPECT_EQ(seen, c.after) << c.rank;
    }
    EXPECT_TRUE(Secrets().count(24));
}

TEST_F(Bonus, BonusGamesAreNotEnteredWhileTheBonusLevelResultsShow)
{
    // The bonus level results still show for another 4000 ms.
    g_gameStateForGame.bonusResultsUntil = g_nowMs + 4000;
    ApplyBonus(BONUS_MEMORY_STATION);
    ApplyBonus(BONUS_METEOR_STORM);
    EXPECT_FALSE(MemoryStationOpened());
    EXPECT_FALSE(MeteorStormOpened());
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(P().stormEntered, 0);
}

TEST_F(Bonus, TheDemoEndsAtAMemoryStationButPlaysAMeteorStorm)
{
    // While the demo runs, a memory station asks for the title, which the hook counts, and opens
    // nothing.
    g_demoRunning = true;
    ApplyBonus(BONUS_MEMORY_STATION);
    EXPECT_EQ(s_titles, 1);
    EXPECT_FALSE(MemoryStationOpened());
    EXPECT_EQ(g_gameState, GS_PLAYING);

    // A coin is spawned first so the storm's clearing of pickups can be seen in slot 1.
    SpawnCoin(100.0f, 100.0f);
    P().stormMultiplierOn = 1;
    ApplyBonus(BONUS_METEOR_STORM);
    EXPECT_TRUE(MeteorStormOpened());
    EXPECT_EQ(g_gameState, GS_METEOR_STORM);
    EXPECT_EQ(P().stormEntered, 1);
    // The pickups were cleared; the multiplier item alone falls, from far above.
    const Pickup& item = g_pickupsForProgram.pickups[0];
    EXPECT_EQ(item.active, 1);
    EXPECT_TRUE(item.kind == BONUS_MULTIPLIER_X2 || item.kind == BONUS_MULTIPLIER_X5);
    EXPECT_FLOAT_EQ(item.y, -300.0f);
    EXPECT_EQ(g_pickupsForProgram.pickups[1].active, 0);
}

TEST_F(Bonus, AMemoryStationKeepsTheWarpAndLetsTheEscortsGo)
{
    Player& p = P();
    // Eight distinct values let the check confirm the order of warpSave.
    p.warpRunning = 0.25f;
    p.warpPhaseLength = 80.0f;
    p.warpPhase3 = 3.0f;
    p.warpPhase1 = 1.0f;
    p.starFallSpeed = 9.0f;
    p.starDepthSpeed = 2.0f;
    p.warpSpeed = 7.0f;
    p.warpPhase2 = 4.0f;
    Alien& escort = g_aliens[0][5];
    escort.active = 1;
    escort.mode = ALIEN_ESCORT;
    escort.escortDocked = 1;
    p.leftEscortUsed = 1;
    p.leftEscortAlien = 5;
    p.memoryTries = 4;
    ApplyBonus(BONUS_MEMORY_STATION);
    EXPECT_TRUE(MemoryStationOpened());
    EXPECT_EQ(g_gameState, GS_MEMORY_STATION);
    const std::array<float, 8> saved{0.25f, 80.0f, 3.0f, 1.0f, 9.0f, 2.0f, 7.0f, 4.0f};
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_FLOAT_EQ(p.warpSave[i], saved[i]) << i;
    }
    // After saving, the station sets its own warp: phase length 100, star fall 5 and running 0.
    EXPECT_FLOAT_EQ(p.warpPhaseLength, 100.0f);
    EXPECT_FLOAT_EQ(p.starFallSpeed, 5.0f);
    EXPECT_FLOAT_EQ(p.warpRunning, 0.0f);
    EXPECT_EQ(p.memoryTries, 0);
    EXPECT_EQ(p.leftEscortUsed, 0);
    EXPECT_EQ(escort.active, 0);
    EXPECT_EQ(escort.escortDocked, 0);

    // A rocket lock keeps them.
    SetUp();
    g_aliens[0][5].active = 1;
    P().leftEscortUsed = 1;
    P().leftEscortAlien = 5;
    P().alienLock = 1;
    ReleaseEscorts();
    EXPECT_EQ(P().leftEscortUsed, 1);
    EXPECT_EQ(g_aliens[0][5].active, 1);
}

// ---------------------------------------------------------------------------
// The catch

TEST_F(Bonus, TheShipCatchesWhatTouchesItUnlessItCannot)
{
    struct Case {
        const char* name;
        bool destroyed;
        float warp;
        bool collectible;
        bool caught;
    };
    const Case cases[] = {
        {"a coin on the ship", false, 0.0f, true, true},
        {"a destroyed ship", true, 0.0f, true, false},
        {"a stolen coin", false, 0.0f, false, false},
        {"under way in a warp", false, 0.9f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Player& p = P();
        p.destroyed = c.destroyed ? 1 : 0;
        p.warpRunning = c.warp;
        // A coin 10 px right and 5 px below the ship is in reach; the one 200 px off must stay
        // active in every case.
        SpawnCoin(p.x + 10.0f, p.y + 5.0f);
        SpawnCoin(p.x + 200.0f, p.y);  // far off
        g_pickupsForProgram.pickups[0].collectible = c.collectible ? 1 : 0;
        CollectPickups();
        EXPECT_EQ(g_pickupsForProgram.pickups[0].active == 0, c.caught);
        EXPECT_EQ(p.money > 0, c.caught);
        EXPECT_EQ(g_pickupsForProgram.pickups[1].active, 1);
    }
}

TEST_F(Bonus, BothShipsCatchInTheSameFrame)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    // The ships stand 280 px apart, each with a coin beside it, so each coin can only be caught by
    // its own ship.
    g_players[1].x = 100.0f;
    SetLifeCount(g_players[1], 3);
    SpawnCoin(g_players[0].x + 10.0f, g_players[0].y + 5.0f);
    SpawnCoin(g_players[1].x + 10.0f, g_players[1].y + 5.0f);
    CollectPickupsBothShips();
    EXPECT_GT(g_players[0].money, 0);
    EXPECT_GT(g_players[1].money, 0);
    // After both ships catch, the current player is back at 0.
    EXPECT_EQ(g_session.currentPlayer, 0);
}

}  // namespace
