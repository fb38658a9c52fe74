// The special ships and the boss, flown by the alien update on small live
// levels: the spawns and their odds, the hurry-up ship's missiles, the money
// sucker's thefts, the guard ship's beams, the boss's animation and paths,
// and what every spawn must leave in a record it reuses.
#include "playfield/specialaliens.h"

#include "core/gamestate.h"
#include "core/messages.h"
#include "core/panelstate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/random.h"
#include "platform/window.h"
#include "playfield/alienshots.h"
#include "playfield/levelcache.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "sound/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One bare texture per alien graphics slot, used as both the sheet and the hit sheet of that slot.
SysTexture s_slotSheets[kAlienGfxSlots];
// Bare textures for the special ships. SetUp gives some of them sizes, and the spawns copy those
// sizes into a record's mask pitch and height.
SysTexture s_mother{}, s_motherFlash{}, s_moneyShip{}, s_moneyShipFlash{}, s_sucker{}, s_suckerFlash{}, s_guard{},
    s_guardFlash{}, s_rocket{};
// Hit masks handed out by SetUp: row 0 for the money ship, 1 for the sucker, 2 for the guard ship
// and 3 for the rocket mask the missiles use. s_staleMask is the mask a killed alien is made to
// leave.
HitMask s_masks[4][16];
HitMask s_staleMask[16];

// One stolen coin in flight: coin 0 to 3 stands for the 10, 50, 100 and 200 kinds, as the theft
// test maps them.
struct StolenCoin {
    int coin;
    float x, y;
};
// The coins on their way to a sucker, read from the pickup table.
std::vector<StolenCoin> StolenCoins()
{
    std::vector<StolenCoin> coins;
    for (const Pickup& p : g_pickupsForProgram.pickups) {
        if (p.active && p.kind >= BONUS_STOLEN_COIN_10 && p.kind <= BONUS_STOLEN_COIN_200) {
            coins.push_back({p.kind - BONUS_STOLEN_COIN_10, p.x, p.y});
        }
    }
    return coins;
}

// Puts a level through the writer and then the live parser, so a test level reaches g_level the
// same way file bytes would. A failing ASSERT here returns only from this helper, and the test
// carries on with whatever level was live.
void MakeLive(const LevelFileImage& level)
{
    std::vector<uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(WriteLevelFile(level, bytes, &why)) << why;
    ASSERT_TRUE(ParseLiveLevel(bytes, g_level, &why)) << why;
}

LevelFileImage Level(int32_t kind)
{
    // MakeEmptyLevel fills in the rest; only the kind is chosen.
    LevelFileImage level{};
    MakeEmptyLevel(level);
    level.kind = kind;
    return level;
}

class SpecialAliens : public ::testing::Test {
protected:
    // Tests call SetUp again to restart between cases, so it resets every global the special
    // aliens read rather than relying on a fresh fixture.
    void SetUp() override
    {
        // A fixed seed makes the chance-based spawns and thefts repeat from run to run.
        SeedRandom(1234);
        InitCounterCodes();
        SetGameSessionDefaults();
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
        g_gameSpeed = 1.0f;
        g_gameState = GS_PLAYING;
        // A large clock lets tests set deadlines in the past, such as g_nowMs - 1, without
        // wrapping below zero.
        g_nowMs = 100000000;
        g_aliensForGame.getReadyEndMs = kDeadlineOff;
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        g_sessionForGame.alienHitPointBonus = 0.0f;
        g_sessionForGame.bossHitPointStep = 0.0f;
        ResetSpecialAliensForGame();
        ResetSpecialAliensForLevel();
        g_alienShots = {};
        // Every record starts inactive, and a spawn has to find one of these.
        for (AlienField& field : g_aliens) {
            for (Alien& a : field) {
                a = Alien{};
                a.mode = ALIEN_ENTERING;
            }
        }
        // The loop channels are zeroed so a test can plant a value and see it released.
        for (auto& table : g_effectChannels) {
            table.fill(0);
        }
        // Each player starts with three lives, a wave total of 100 (spawns are checked against
        // 101) and level 20, which is above the guard ship's lowest level of 16.
        for (Player& p : g_players) {
            p = Player{};
            SetLifeCount(p, 3);
            p.swayMax = 9.0f;
            p.swayMin = -9.0f;
            p.waveTotal = 100;
            p.breakUpRemaining = 0;
            p.x = 380.0f;
            p.y = 540.0f;
            p.level = 20;
        }
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            g_slotSheets[static_cast<size_t>(s)] = AlienGfxSlot{&s_slotSheets[s], &s_slotSheets[s]};
        }
        // Four graphics slots are named; the boss animation test changes this.
        g_activeSlotCount = 4;
        s_mother = SysTexture{};
        // These sizes are what the reused-record test expects as pitch and height: 128 × 1280 for
        // the money ship, 128 × 561 for the sucker, 128 × 640 for the guard ship, and 768 × 72 for
        // the missiles' rocket mask.
        s_mother.width = kMothershipWidth;
        s_mother.height = kMothershipHeight;
        s_moneyShip.width = 128;
        s_moneyShip.height = 1280;
        s_sucker.width = 128;
        s_sucker.height = 561;
        s_guard.width = 128;
        s_guard.height = 640;
        s_rocket.width = 768;
        s_rocket.height = 72;
        g_texMothership = &s_mother;
        g_texMothershipMask = &s_motherFlash;
        g_texMoneyShip = &s_moneyShip;
        g_texMoneyShipMask = &s_moneyShipFlash;
        g_hitMaskMoneyShip = s_masks[0];
        g_texMoneySucker = &s_sucker;
        g_texMoneySuckerMask = &s_suckerFlash;
        g_hitMaskMoneySucker = s_masks[1];
        g_texGuard = &s_guard;
        g_texGuardMask = &s_guardFlash;
        g_hitMaskGuard = s_masks[2];
        g_texRocket = &s_rocket;
        g_hitMaskRocket = s_masks[3];
        // The pickups are emptied first, and then an empty formation level goes live.
        ClearPickups();
        MakeLive(Level(LEVEL_FORMATION));
    }
    void TearDown() override
    {
        // These globals pointed at this file's statics, so they are cleared and no other test sees
        // them.
        g_texMothership = g_texMothershipMask = g_texMoneyShip = g_texMoneyShipMask = nullptr;
        g_texMoneySucker = g_texMoneySuckerMask = g_texGuard = g_texGuardMask = g_texRocket = nullptr;
        g_hitMaskMoneyShip = g_hitMaskMoneySucker = g_hitMaskGuard = g_hitMaskRocket = nullptr;
        g_slotSheets.fill(AlienGfxSlot{});
    }

    static Player& P() { return g_players[0]; }
    static AlienField& Field() { return g_aliens[0]; }

    // Counts the active records in the given mode in player 0's field.
    static int Count(int32_t mode)
    {
        return static_cast<int>(std::count_if(Field().begin(), Field().end(),
                                              [mode](const Alien& a) { return a.active && a.mode == mode; }));
    }
    // Returns the first active record in the given mode, or nullptr.
    static Alien* Find(int32_t mode)
    {
        for (Alien& a : Field()) {
            if (a.active && a.mode == mode) {
                return &a;
            }
        }
        return nullptr;
    }
    // Counts the active alien shots of one kind.
    static int Shots(int32_t kind)
    {
        return static_cast<int>(std::count_if(g_alienShots.begin(), g_alienShots.end(),
                                              [kind](const AlienShot& s) { return s.active && s.kind == kind; }));
    }
    // Every record taken but `free` of them.
    static void FillField(int free)
    {
        // Records are taken from the end of the field backward, so the first `free` records are
        // the ones left empty. Each taken record is a formation alien at 400, 100.
        for (int i = 0; i < kAlienFieldSize - free; ++i) {
            Alien& a = Field()[static_cast<size_t>(kAlienFieldSize - 1 - i)];
            a.active = 1;
            a.mode = ALIEN_IN_FORMATION;
            a.x = a.formationX = 400.0f;
            a.y = a.formationY = 100.0f;
        }
    }
    // A deadline 1 ms in the past makes the hurry-up ship due at the next check.
    static void HurryDue() { P().hurryAt = g_nowMs - 1; }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Each frame advances the clock by 16 ms before one alien update.
            g_nowMs += 16;
            UpdateAliens();
        }
    }
};

// ---------------------------------------------------------------------------
// The hurry-up ship

TEST_F(SpecialAliens, TheHurryUpDeadlineIsPlayerZerosWithTwoShipsAndComesOnlyWhenDue)
{
    // With two ships together, the deadline is set on player 0 even while player 1 is current, and
    // player 1's stays off. Taking turns sets the current player's own deadline.
    g_session.hurryIntervalMs = 30000;
    g_session.currentPlayer = 1;
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    ResetHurryTimer();
    EXPECT_EQ(g_players[0].hurryAt, g_nowMs + 30000u);
    EXPECT_EQ(g_players[1].hurryAt, kDeadlineOff);
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    ResetHurryTimer();
    EXPECT_EQ(g_players[1].hurryAt, g_nowMs + 30000u);

    g_session.gameMode = MODE_ONE_PLAYER;
    g_session.currentPlayer = 0;
    struct Case {
        const char* what;
        void (*set)();
        bool comes;
    };
    // Each case changes one condition on a ship that is due; only the first case lets the ship
    // come.
    const Case cases[] = {
        {"due", [] {}, true},
        {"not yet due", [] { P().hurryAt = g_nowMs; }, false},
        {"deadline off", [] { P().hurryAt = kDeadlineOff; }, false},
        {"wave done", [] { P().waveDone = 1; }, false},
        {"time trial", [] { g_session.gameMode = MODE_TIME_TRIAL; }, false},
        {"boss level", [] { g_level.kind = LEVEL_BOSS; }, false},
        {"bonus level", [] { g_level.kind = LEVEL_BONUS; }, false},
        {"field full", [] { FillField(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp restarts everything, game mode and level kind included, so each case starts from a
        // single change.
        SetUp();
        HurryDue();
        c.set();
        const int total = P().waveTotal;
        UpdateHurryUp();
        EXPECT_EQ(Count(ALIEN_HURRY_UP), c.comes ? 1 : 0);
        // A ship that comes adds one to the wave total, and one that does not adds nothing.
        EXPECT_EQ(P().waveTotal, total + (c.comes ? 1 : 0));
        if (c.comes) {
            EXPECT_STREQ(g_messagesForProgram.centreMessage, "H U R R Y   U P");
            // After a ship comes, both the deadline and the interval drop to 10 s.
            EXPECT_EQ(P().hurryAt, g_nowMs + 10000u) << "the next one follows 10 s later";
            EXPECT_EQ(P().hurryIntervalMs, 10000);
        }
    }
}

TEST_F(SpecialAliens, AHurryUpShipReleasesOneMissilePerMarkAndTheNextBringsOneMarkMore)
{
    // Nine ships come in a row, and the field is emptied after each.
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(testing::Message() << "hurry-up ship " << n);
        g_alienShots = {};
        // The mark count before a spawn is the number of missiles this ship is expected to drop.
        // The spawn raises the count by one for the next ship, up to kHurryBombMarks.
        const int marks = g_specialAliensForLevel.hurryBombMarkCount;
        HurryDue();
        UpdateHurryUp();
        Alien* ship = Find(ALIEN_HURRY_UP);
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(g_specialAliensForLevel.hurryBombMarkCount, std::min(marks + 1, kHurryBombMarks));
        ship->speedFactorX = 3.0f;  // crosses in under 400 frames
        for (int j = 0; j < marks; ++j) {
            // Each mark lies at least 128 px from either side of the screen.
            EXPECT_GE(g_specialAliensForLevel.hurryBombMarks[static_cast<size_t>(j)], 128);
            EXPECT_LT(g_specialAliensForLevel.hurryBombMarks[static_cast<size_t>(j)], kScreenWidth - 128);
            g_specialAliensForLevel.hurryBombMarks[static_cast<size_t>(j)] =
                150 + 60 * j;  // apart, so each is passed alone
        }
        int frames = 0;
        while (Find(ALIEN_HURRY_UP) && frames < 1000) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(Find(ALIEN_HURRY_UP), nullptr) << "it left the screen";
        EXPECT_EQ(Shots(SHOT_MISSILE), marks) << "one missile per mark";
        for (const AlienShot& s : g_alienShots) {
            if (s.active && s.kind == SHOT_MISSILE) {
                // Missiles carry the rocket mask, with the rocket texture's size as their pitch
                // and height.
                EXPECT_EQ(s.hitMask, g_hitMaskRocket);
                EXPECT_EQ(s.maskPitch, 768);
                EXPECT_EQ(s.maskHeight, 72);
            }
        }
        for (Alien& a : Field()) {
            a.active = 0;  // the money ship every eighth time
        }
    }
}

TEST_F(SpecialAliens, EveryEighthHurryUpShipBringsAMoneyShipWhenARecordIsFree)
{
    // Sixteen ships come: hurryCount runs at n mod 8, and the 8th and 16th ships are due to bring
    // a money ship.
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(testing::Message() << "hurry-up ship " << n);
        for (Alien& a : Field()) {
            a.active = 0;
        }
        if (n == 16) {
            FillField(1);  // only the hurry-up ship finds a record
        }
        const int total = P().waveTotal;
        HurryDue();
        UpdateHurryUp();
        // n % 8 == 0 marks the runs where the money ship is due, which are 8 and 16.
        const bool money = n % 8 == 0;
        EXPECT_EQ(P().hurryCount, n % 8);
        EXPECT_EQ(Count(ALIEN_MONEY_SHIP), money && n != 16 ? 1 : 0);
        // A money ship that finds no record must not grow the wave, or it
        // could never complete.
        EXPECT_EQ(P().waveTotal, total + 1 + (money && n != 16 ? 1 : 0));
    }
}

TEST_F(SpecialAliens, WithTwoShipsTheWaveGrowsForBoth)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    // Player 1's total is set apart from player 0's 100 to show that each grows by its own one.
    g_players[1].waveTotal = 7;
    HurryDue();
    UpdateHurryUp();
    EXPECT_EQ(g_players[0].waveTotal, 101);
    EXPECT_EQ(g_players[1].waveTotal, 8);
}

TEST_F(SpecialAliens, HurryUpShipsAnimateThroughTwentyCellsInColumnsOfEight)
{
    HurryDue();
    UpdateHurryUp();
    Alien& ship = *Find(ALIEN_HURRY_UP);
    // The speed and the animation direction are zeroed so only the frame moves.
    ship.speedFactorX = 0.0f;
    ship.animDirection = 0;
    ship.turnTimer = 0.5f;  // a new frame every frame
    ship.frameDelayCounter = 0.0f;
    // From frame 18, one step gives 19 and the next wraps to 0, so 20 cells are used.
    ship.animFrame = 18.0f;
    Frames(1);
    EXPECT_EQ(ship.animFrame, 19.0f);
    // Cells are 96 × 57 and each column holds eight. Frame 19 is column 19 / 8 = 2 and row 19 % 8
    // = 3, which gives 192, 171.
    EXPECT_EQ(ship.cellX, 96 * 2);
    EXPECT_EQ(ship.cellY, 57 * 3);
    Frames(1);
    EXPECT_EQ(ship.animFrame, 0.0f);
    EXPECT_EQ(ship.cellX, 0);
    EXPECT_EQ(ship.cellY, 0);
}

// Its run ends above the last frame, where a wanderer's ends on reaching it:
// the money ship shows its last frame.
TEST_F(SpecialAliens, TheMoneyShipShowsItsLastFrameBeforeItsRunTurns)
{
    struct Case {
        int pingPong;
        int direction;
        std::vector<int> frames;
    };
    // lastAnimFrame is 3. With ping-pong the run shows 3 once and turns back, and shows 0 once
    // before turning up again. Without it, the run wraps from 3 to 0 going up and from 0 to 3
    // going down.
    const Case cases[] = {
        {1, 1, {1, 2, 3, 2, 1, 0, 1, 2}},
        {1, 0, {3, 2, 1, 0, 1, 2, 3, 2}},
        {0, 1, {1, 2, 3, 0, 1}},
        {0, 0, {3, 2, 1, 0, 3}},
    };
    for (const Case& c : cases) {
        for (Alien& a : Field()) {
            a.active = 0;
        }
        // hurryCount 7 makes this the eighth ship, which brings the money ship.
        P().hurryCount = 7;
        HurryDue();
        UpdateHurryUp();
        Alien* ship = Find(ALIEN_MONEY_SHIP);
        ASSERT_NE(ship, nullptr);
        ship->x = 400.0f;
        ship->y = 300.0f;
        // The ship stands still, and its animation advances one frame per update.
        ship->speedFactor = 0.0f;
        ship->lastAnimFrame = 3;
        ship->pingPong = c.pingPong;
        ship->animDirection = c.direction;
        // Running down, it starts at 4, one above the last frame, so the first frame shown is 3.
        ship->animFrame = c.direction == 0 ? 4.0f : 0.0f;
        ship->hitPoints = 1.0f;
        ship->animDivisor = 1.0f;  // a new frame every frame
        ship->frameDelayCounter = 0.0f;
        std::vector<int> frames;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Frames(1);
            frames.push_back(static_cast<int>(ship->animFrame));
        }
        EXPECT_EQ(frames, c.frames) << "ping-pong " << c.pingPong << ", direction " << c.direction;
    }
}

// ---------------------------------------------------------------------------
// Reused records

TEST_F(SpecialAliens, AReusedRecordNeverKeepsTheLastAliensMaskOrBlast)
{
    struct Case {
        const char* what;
        void (*spawn)();
        int32_t mode;
        const HitMask* mask;
        int pitch, height;
    };
    // The hurry-up ship expects no mask at all; the others expect the mask and texture size SetUp
    // gave them.
    const Case cases[] = {
        {"hurry-up ship",
         [] {
             HurryDue();
             UpdateHurryUp();
         },
         ALIEN_HURRY_UP, nullptr, 0, 0},
        {"money ship",
         [] {
             P().hurryCount = 7;
             HurryDue();
             UpdateHurryUp();
         },
         ALIEN_MONEY_SHIP, s_masks[0], 128, 1280},
        {"money sucker",
         [] {
             P().money = 1000000;
             // The sucker and guard ship spawns are chance-based, so the spawner is called until
             // one appears or the try bound is reached. Money of 1000000 makes the sucker
             // possible.
             for (int i = 0; i < 200000 && !Find(ALIEN_MONEY_SUCKER); ++i) {
                 SpawnMoneySucker();
             }
         },
         ALIEN_MONEY_SUCKER, s_masks[1], 128, 561},
        {"guard ship",
         [] {
             for (int i = 0; i < 2000000 && !Find(ALIEN_GUARD_SHIP); ++i) {
                 SpawnGuardShip();
             }
         },
         ALIEN_GUARD_SHIP, s_masks[2], 128, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Every record carries what a killed formation alien leaves, so any field a spawn forgets
        // to reset shows up below.
        for (Alien& a : Field()) {
            // What a killed formation alien leaves behind.
            a.hitMask = s_staleMask;
            a.maskPitch = 576;
            a.maskHeight = 96;
            a.explosive = 1;
            a.startDelay = 30.0f;
            a.hitFlashFrames = 4;
            a.burning = 1;
        }
        c.spawn();
        const Alien* a = Find(c.mode);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->hitMask, c.mask);
        EXPECT_EQ(a->maskPitch, c.pitch);
        EXPECT_EQ(a->maskHeight, c.height);
        EXPECT_EQ(a->explosive, 0) << "its death would blast the field";
        EXPECT_EQ(a->startDelay, 0.0f) << "shots would pass through it";
        EXPECT_EQ(a->burning, 0);
        EXPECT_EQ(a->hitFlashFrames, 0);
        EXPECT_NE(a->sheet, nullptr);
        EXPECT_NE(a->hitSheet, nullptr);
    }
}

// ---------------------------------------------------------------------------
// The money sucker

TEST_F(SpecialAliens, AMoneySuckerComesOnlyToARichPlayerAndAtMostOnceIn120Seconds)
{
    // 750 credits never bring a sucker in 100000 tries.
    P().money = 750;
    for (int i = 0; i < 100000; ++i) {
        SpawnMoneySucker();
    }
    EXPECT_EQ(Count(ALIEN_MONEY_SUCKER), 0) << "750 credits are not enough";

    // 760 credits bring one within the tries, so the threshold lies above 750 and no higher than
    // 760.
    P().money = 760;
    int tries = 0;
    while (!Find(ALIEN_MONEY_SUCKER) && tries < 5000000) {
        SpawnMoneySucker();
        ++tries;
    }
    ASSERT_NE(Find(ALIEN_MONEY_SUCKER), nullptr);
    // A spawn blocks the next one until 120 s later and grows the wave by one.
    EXPECT_EQ(g_specialAliensForGame.moneySuckerEarliestMs, g_nowMs + 120000u);
    EXPECT_EQ(P().waveTotal, 101);
    // Removing the sucker shows that the block comes from the time and not from a live sucker.
    Find(ALIEN_MONEY_SUCKER)->active = 0;
    for (int i = 0; i < 2000000; ++i) {
        SpawnMoneySucker();
    }
    EXPECT_EQ(Count(ALIEN_MONEY_SUCKER), 0) << "not again within 120 s";
    // One ms past the 120 s, the block is over.
    g_nowMs += 120001;
    tries = 0;
    while (!Find(ALIEN_MONEY_SUCKER) && tries < 5000000) {
        SpawnMoneySucker();
        ++tries;
    }
    EXPECT_NE(Find(ALIEN_MONEY_SUCKER), nullptr) << "after 120 s it may come again";
}

TEST_F(SpecialAliens, ASuckerStealsByTheVictimsWealthAndFleesWhenLittleIsLeft)
{
    struct Case {
        int32_t credits;
        std::vector<int32_t> amounts;  // what a theft may take
    };
    // The amounts a theft may take grow with the victim's credits. 10 or 50 credits allow only 10,
    // 150 allow 10, 50 or 100, and 5000 allow all four coins.
    const Case cases[] = {{10, {10}}, {50, {10}}, {150, {10, 50, 100}}, {5000, {10, 50, 100, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.credits << " credits");
        std::vector<int32_t> seen;
        for (int round = 0; round < 400; ++round) {
            // Four hundred rounds, each reset and seeded from 1 to 400, so that every allowed
            // amount is taken in some round.
            SetUp();
            SeedRandom(static_cast<uint32_t>(round + 1));
            Alien& sucker = Field()[0];
            sucker.active = 1;
            sucker.mode = ALIEN_MONEY_SUCKER;
            sucker.x = 300.0f;
            sucker.y = 250.0f;
            sucker.travelState = kShipMovingRight;
            // The sucker stands still in its moving-right state with turnTimer 3, so it stays over
            // one spot while it steals.
            sucker.speedFactorX = 0.0f;
            sucker.turnTimer = 3.0f;
            P().money = c.credits;
            // moneyRefresh is set to 5 so a theft can be seen resetting it to 0.
            g_panelStateForProgram.moneyRefresh = 5;
            // Up to 200 frames wait for the first coin, and exactly one must appear.
            for (int f = 0; f < 200 && StolenCoins().empty(); ++f) {
                Frames(1);
            }
            const std::vector<StolenCoin> coins = StolenCoins();
            ASSERT_EQ(coins.size(), 1u);
            const int32_t taken = c.credits - P().money;
            seen.push_back(taken);
            EXPECT_NE(std::find(c.amounts.begin(), c.amounts.end(), taken), c.amounts.end()) << taken;
            // The coin kind matches the amount: 10 gives 0, 50 gives 1, 100 gives 2 and 200 gives
            // 3.
            EXPECT_EQ(coins[0].coin, taken == 10 ? 0 : taken == 50 ? 1 : taken == 100 ? 2 : 3);
            EXPECT_EQ(g_panelStateForProgram.moneyRefresh, 0) << "the money panel is redrawn";
            // Once 32 credits or fewer remain, the sucker must have turned to flee.
            if (P().money <= 32) {
                EXPECT_EQ(sucker.travelState, kShipFleeing) << "little is left: it flees";
            }
            EXPECT_GE(P().money, 0);
        }
        for (const int32_t amount : c.amounts) {
            EXPECT_NE(std::find(seen.begin(), seen.end(), amount), seen.end()) << amount << " is taken some time";
        }
    }
}

TEST_F(SpecialAliens, ASuckerStealsOnlyWhatItCanCarryOffAsACoin)
{
    Alien& sucker = Field()[0];
    sucker.active = 1;
    sucker.mode = ALIEN_MONEY_SUCKER;
    sucker.x = 300.0f;
    sucker.y = 250.0f;
    sucker.travelState = kShipMovingRight;
    sucker.speedFactorX = 0.0f;
    sucker.turnTimer = 3.0f;
    P().money = 5000;
    // Every pickup slot holds a gem falling far above the screen.
    for (Pickup& p : g_pickupsForProgram.pickups) {
        p = Pickup{};
        p.active = 1;
        p.kind = BONUS_GEM;
        p.y = -10000.0f;
    }
    // With no free pickup slot, 200 frames pass and nothing is taken.
    Frames(200);
    EXPECT_EQ(P().money, 5000) << "no coin could be made, so nothing was taken";
    EXPECT_TRUE(StolenCoins().empty());

    // Freeing one slot lets the next theft make its coin.
    g_pickupsForProgram.pickups[7].active = 0;
    for (int f = 0; f < 200 && StolenCoins().empty(); ++f) {
        Frames(1);
    }
    const std::vector<StolenCoin> coins = StolenCoins();
    ASSERT_EQ(coins.size(), 1u);
    const int32_t values[] = {10, 50, 100, 200};
    EXPECT_EQ(P().money, 5000 - values[coins[0].coin]) << "what is taken rides in the coin";
    // The gems are cleared so they do not stay in the pickup table.
    for (Pickup& p : g_pickupsForProgram.pickups) {
        p = Pickup{};
    }
}

TEST_F(SpecialAliens, AFleeingSuckerStealsNoMoreAndLeavesAtTheTop)
{
    Alien& sucker = Field()[3];
    sucker.active = 1;
    sucker.mode = ALIEN_MONEY_SUCKER;
    sucker.x = 300.0f;
    sucker.y = 250.0f;
    sucker.travelState = kShipFleeing;
    sucker.speedFactorX = 1.0f;
    sucker.turnTimer = 3.0f;
    g_effectChannels[0][3] = 12345;  // a loop to see released
    P().money = 1000;
    int frames = 0;
    while (sucker.active && frames < 1000) {
        Frames(1);
        ++frames;
        if (sucker.active) {
            // Each frame, the coins' target follows the sucker at 60, 20 from its position.
            EXPECT_FLOAT_EQ(g_pickupsForProgram.coinTargetX, sucker.x + 60.0f);
            EXPECT_FLOAT_EQ(g_pickupsForProgram.coinTargetY, sucker.y + 20.0f);
        }
    }
    // It leaves with no money taken, counts as one escaped wave member, and its loop channel is
    // released.
    EXPECT_EQ(sucker.active, 0);
    EXPECT_EQ(P().money, 1000);
    EXPECT_EQ(P().waveEscaped, 1);
    EXPECT_EQ(g_effectChannels[0][3], 0u);
}

// ---------------------------------------------------------------------------
// The guard ship

TEST_F(SpecialAliens, AGuardShipNeverComesBeforeLevel16AndAtMostOnceInTenLevels)
{
    struct Case {
        int level;
        int lastGuard;
        bool may;
    };
    // Level 15 is too early. Level 25 is nine levels after a guard ship at 16, which is too soon,
    // while 26 is ten levels after.
    const Case cases[] = {{15, 0, false}, {16, 0, true}, {25, 16, false}, {26, 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", last guard ship at " << c.lastGuard);
        SetUp();
        P().level = c.level;
        g_session.lastGuardShipLevel = c.lastGuard;
        // The spawn is chance-based. 3000000 tries are far more than an allowed spawn needs, so
        // none in that many means it may not come.
        for (int i = 0; i < 3000000 && !Find(ALIEN_GUARD_SHIP); ++i) {
            SpawnGuardShip();
        }
        EXPECT_EQ(Count(ALIEN_GUARD_SHIP), c.may ? 1 : 0);
        if (c.may) {
            // A spawn records its own level as the last guard ship level.
            EXPECT_EQ(g_session.lastGuardShipLevel, c.level);
        }
    }
}

TEST_F(SpecialAliens, AGuardShipBurstsBeamsDownToTheBottomAndStandsStillMeanwhile)
{
    Alien& guard = Field()[0];
    guard.active = 1;
    guard.mode = ALIEN_GUARD_SHIP;
    guard.sheet = &s_guard;
    guard.x = 300.0f;
    guard.y = 200.0f;
    guard.speedFactorX = 0.5f;
    guard.turnTimer = 3.0f;
    P().freezeUntil = g_nowMs + 100000;  // it runs even while frozen
    int beams = 0;
    for (int f = 0; f < 100; ++f) {
        // The burst counter is reset every frame so the burst never ends inside the loop.
        g_specialAliensForLevel.guardBurstFrames = 150;
        g_alienShots = {};
        const float x = guard.x;
        Frames(1);
        // During a burst the ship does not move, even with speedFactorX 0.5.
        EXPECT_EQ(guard.x, x);
        // From y + 30 in steps of 70 while above the bottom: 230, 300 ... 580.
        const int segments = Shots(SHOT_GUARD_BEAM);
        EXPECT_TRUE(segments == 0 || segments == 6) << segments;
        beams += segments / 6;
        for (const AlienShot& s : g_alienShots) {
            if (s.active && s.kind == SHOT_GUARD_BEAM) {
                // Every segment starts at x 332, 32 px right of the guard ship at 300, and all of
                // them lie above the screen's bottom.
                EXPECT_EQ(s.x, 332.0f);
                EXPECT_LT(s.y, static_cast<float>(kScreenHeight));
            }
        }
    }
    EXPECT_GT(beams, 0);
    // With the burst over, the ship moves 0.5 a frame until a new burst begins; the loop stops as
    // soon as one does.
    g_specialAliensForLevel.guardBurstFrames = 0;
    g_alienShots = {};
    for (int f = 0; f < 10 && g_specialAliensForLevel.guardBurstFrames == 0; ++f) {
        const float x = guard.x;
        Frames(1);
        if (g_specialAliensForLevel.guardBurstFrames == 0) {
            EXPECT_FLOAT_EQ(guard.x, x + 0.5f) << "outside a burst it moves on";
        }
    }
}

// ---------------------------------------------------------------------------
// The boss

struct BossPathPoint {
    // The default point has no acceleration, no command and a duration of 0.
    int32_t ax = 0, ay = 0, command = PATH_NONE, duration = 0;
};

void SetPath(LevelFileImage& level, int f, int32_t kind, int x, int y, int32_t vx, int32_t vy,
             const std::vector<BossPathPoint>& points)
{
    // The count only grows, so setting formation 2 keeps formations 0 and 1.
    level.formationCount = std::max(level.formationCount, f + 1);
    FileFormation& form = level.formations[static_cast<size_t>(f)];
    form.kind = kind;
    form.x = x;
    form.y = y;
    // In these tests, start velocities are in 256ths of a pixel per frame: 256 gives a vx of 1 and
    // -512 gives -2.
    form.startVx = vx;
    form.startVy = vy;
    // The points go into paths[f] in order; an empty list gives the formation no path points.
    level.pathPointCounts[static_cast<size_t>(f)] = static_cast<int32_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        FilePathPoint& p = level.paths[static_cast<size_t>(f)][i];
        p.accelX = points[i].ax;
        p.accelY = points[i].ay;
        p.command = points[i].command;
        p.duration = points[i].duration;
    }
}

Alien& PlaceTestBoss(float x, float y, float vx, float vy)
{
    // Record 5 of player 0's field holds the boss in every boss test.
    Alien& boss = g_aliens[0][5];
    PrepareBossRecord(boss);
    boss.x = x;
    boss.y = y;
    boss.vx = vx;
    boss.vy = vy;
    boss.stepElapsed = 1.0f;
    // Long frame and fire delays keep the boss from animating or firing until a test shortens
    // them, and 100 hit points keep it alive.
    boss.frameDelay = 1000.0f;
    boss.frameDelayCounter = 1000.0f;
    boss.fireDelay = 1000000;
    boss.hitPoints = 100.0f;
    return boss;
}

TEST_F(SpecialAliens, ThePingPongBossRunsThroughItsSlotsAndBack)
{
    struct Case {
        int slots;
        int pingPong;
        std::vector<int> frames;
    };
    // With ping-pong the run shows each end twice (3, 3 and 0, 0) before turning; without it, the
    // run wraps from the last slot to 0. One slot or none keeps frame 0.
    const Case cases[] = {
        {4, 1, {1, 2, 3, 3, 2, 1, 0, 0, 1}},
        {4, 0, {1, 2, 3, 0, 1}},
        {1, 1, {0, 0, 0}},
        {0, 1, {0, 0, 0}},  // no named slot: frame 0, never a division by 0
        {0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, ping-pong " << c.pingPong);
        SetUp();
        // Each case makes a boss level live before the record is prepared.
        MakeLive(Level(LEVEL_BOSS));
        g_activeSlotCount = c.slots;
        Alien& boss = PlaceTestBoss(300.0f, 100.0f, 0.0f, 0.0f);
        boss.pingPong = c.pingPong;
        // A frame delay of 0.5 makes the animation step on every frame.
        boss.frameDelay = 0.5f;
        boss.frameDelayCounter = 0.0f;
        EXPECT_EQ(boss.animFrame, 0.0f);
        // Preparing the record starts the animation at frame 0, stepping up by one.
        EXPECT_EQ(g_specialAliensForLevel.bossAnimStep, 1);
        std::vector<int> frames;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Frames(1);
            frames.push_back(static_cast<int>(boss.animFrame));
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(g_aliensForProgram.bossAlienIndex, 5);
    }
}

TEST_F(SpecialAliens, TheBossMakesTheEndOfItsOwnPathHomeAndJumpsBackAfterEachReturnPath)
{
    LevelFileImage level = Level(LEVEL_BOSS);
    // Own path: 20 frames right and down, then the end.
    SetPath(level, 0, FORMATION_BOSS_PATH, 0, 0, 256, 256, {{0, 0, PATH_NONE, 19}, {0, 0, PATH_NONE, 0}});
    // Formation 1: the return path, 10 frames left, then the end.
    SetPath(level, 1, FORMATION_BOSS_RETURN, 0, 0, -512, 0, {{0, 0, PATH_NONE, 9}, {0, 0, PATH_NONE, 0}});
    MakeLive(level);
    // Starting at 280, 100 with a speed of 1 each way, 20 frames bring the boss to 300, 120, which
    // becomes its home when its own path ends.
    Alien& boss = PlaceTestBoss(280.0f, 100.0f, 1.0f, 1.0f);
    // stepElapsed 0 makes the path start with its first point.
    boss.stepElapsed = 0.0f;
    Frames(20);
    EXPECT_EQ(boss.pathIndex, 1);
    EXPECT_FLOAT_EQ(boss.bossHomeX, 300.0f);
    EXPECT_FLOAT_EQ(boss.bossHomeY, 120.0f);
    EXPECT_FLOAT_EQ(boss.vx, -2.0f) << "the return path's start velocity";
    for (int lap = 0; lap < 3; ++lap) {
        SCOPED_TRACE(testing::Message() << "lap " << lap);
        // Nine frames of the return path leave it left of home. The tenth ends the path and puts
        // it back home, at step 0, with formation 1's velocity again.
        Frames(9);
        EXPECT_LT(boss.x, 300.0f);
        Frames(1);
        EXPECT_FLOAT_EQ(boss.x, 300.0f) << "back home";
        EXPECT_FLOAT_EQ(boss.y, 120.0f);
        EXPECT_EQ(boss.pathStep, 0);
        EXPECT_FLOAT_EQ(boss.vx, -2.0f) << "formation 1 starts it again";
    }
}

TEST_F(SpecialAliens, AReturnCommandFliesTheBossHomeAndTheGunCommandArmsGroupA)
{
    LevelFileImage level = Level(LEVEL_BOSS);
    SetPath(level, 0, FORMATION_BOSS_PATH, 0, 0, 0, 0, {{0, 0, PATH_NONE, 0}});
    // The return formation starts at vx 1 and holds for 4 frames, then runs a gun command for 4
    // frames, then a return command lasting 50.
    SetPath(level, 1, FORMATION_BOSS_RETURN, 0, 0, 256, 0,
            {{0, 0, PATH_NONE, 4}, {0, 0, PATH_BOSS_GUNS, 4}, {0, 0, PATH_BOSS_RETURN, 50}});
    MakeLive(level);
    Alien& boss = PlaceTestBoss(300.0f, 120.0f, -3.0f, 2.0f);
    boss.pathIndex = 1;
    boss.bossHomeX = 300.0f;
    boss.bossHomeY = 120.0f;
    // Gun A0 is alive and group A holds one gun, so the gun command has something to arm.
    boss.gunAliveA[0] = 1;
    g_specialAliensForLevel.bossGunCounts[0] = 1;
    // After 6 frames the gun command has armed group A, and the return has not yet begun.
    Frames(6);
    EXPECT_EQ(g_specialAliensForLevel.bossGunsActive[0], 1);
    EXPECT_EQ(boss.bossReturning, 0);
    Frames(6);
    ASSERT_EQ(boss.bossReturning, 1);
    EXPECT_GE(boss.vx, 0.0f);
    EXPECT_GE(boss.vy, 0.0f);
    int frames = 0;
    // Throughout the return, the distance to the home x never grows. The loop ends when the return
    // flag drops or after 500 frames.
    while (boss.bossReturning && frames < 500) {
        const float d = std::fabs(boss.x - 300.0f);
        Frames(1);
        ++frames;
        EXPECT_LE(std::fabs(boss.x - 300.0f), d) << "it closes in";
    }
    EXPECT_EQ(boss.bossReturning, 0);
    EXPECT_FLOAT_EQ(boss.x, 300.0f);
    EXPECT_EQ(boss.pathStep, 0);
    // On arrival the boss is at home, at step 0, with formation 1's start vx of 1.
    EXPECT_FLOAT_EQ(boss.vx, 1.0f);
}

TEST_F(SpecialAliens, TheBossFiresPortVolleysAtABurnAndGunVolleysOnFormationOne)
{
    LevelFileImage level = Level(LEVEL_BOSS);
    SetPath(level, 0, FORMATION_BOSS_PATH, 0, 0, 0, 0, {{0, 0, PATH_NONE, 0}});
    // Formation 1 waits 2 frames and then burns for 1000 frames; the port volley fires at the
    // burn.
    SetPath(level, 1, FORMATION_BOSS_RETURN, 0, 0, 0, 0, {{0, 0, PATH_NONE, 2}, {0, 0, PATH_BURN, 1000}});
    // Formation 2 places the gun port 40 left of and 10 below the boss, and its entries make up
    // the volley.
    SetPath(level, 2, FORMATION_GUN_PORT, -40, 10, 0, 0, {});
    FileFormation& port = level.formations[2];
    port.entryCount = 3;
    port.entries[0] = FormationEntry{0, 10, 1, 30, 0, 0, 0, 0};  // speed 3
    port.entries[1] = FormationEntry{3, 4, 1, 0, 0, 0, 0, 0};
    port.entries[2] = FormationEntry{0, 0, 1, 0, 0, 0, 0, 0};  // no direction: length 1
    MakeLive(level);
    Alien& boss = PlaceTestBoss(300.0f, 100.0f, 0.0f, 0.0f);
    boss.pathIndex = 1;
    Frames(3);
    // Three frames reach the burn, and the three port shots leave from x 260, the boss's 300 less
    // 40.
    ASSERT_EQ(Shots(SHOT_BOSS_PORT), 3);
    for (const AlienShot& s : g_alienShots) {
        if (s.active && s.kind == SHOT_BOSS_PORT) {
            EXPECT_FLOAT_EQ(s.x, 260.0f);
            const float speed = std::sqrt(s.dx * s.dx + s.dy * s.dy);
            // Each shot's speed, worked out from dx and dy, is either 3 or 0.
            EXPECT_TRUE(speed == 0.0f || std::fabs(speed - 3.0f) < 1e-4f) << speed;
        }
    }
    // The volley queues its sound in the alien-shot sound slot.
    EXPECT_EQ(g_pendingSounds[kAlienShotSoundSlot].sample, g_effectSamples[SFX_ALIENSHOOT2]);

    // Group A fires only on formation 1 and once a gun command armed it.
    boss.gunAliveA[0] = 1;
    boss.gunXA[0] = 10.0f;
    boss.gunYA[0] = 40.0f;
    // Gun A0 sits at 10, 40 on the boss and may fire every frame, but it fires nothing until
    // bossGunsActive arms group A.
    boss.fireDelay = 1;
    Frames(5);
    EXPECT_EQ(Shots(SHOT_BOSS_GUN), 0);
    g_specialAliensForLevel.bossGunsActive[0] = 1;
    Frames(1);
    EXPECT_EQ(Shots(SHOT_BOSS_GUN), 1);
    // Moving to formation 2 stops group A, so the count stays at the one shot already fired.
    boss.pathIndex = 2;
    Frames(5);
    EXPECT_EQ(Shots(SHOT_BOSS_GUN), 1) << "not on another path";
}

// ---------------------------------------------------------------------------
// The flash of every launch

// With flare effects on, each launch leaves a flare where the shot starts;
// the flares draw nothing from the generator, so a seed plays the same with
// the effects on or off.
TEST_F(SpecialAliens, EveryLaunchFlashesWithFlareEffectsAndPlaysTheSameWithout)
{
    SysTexture flare{};
    // The flare of table entry 0 is replaced by a local texture so this test's flares can be told
    // apart; it is restored at the end.
    SysTexture* const savedFlare = g_flareTable[0];
    g_flareTable[0] = &flare;
    struct Case {
        const char* name;
        std::function<void()> setup;
        int frames;
        int32_t shotKind;
        float flareX, flareY;
    };
    // A boss level whose port fires one shot at the burn, shared by the two boss cases.
    const auto bossLevel = [] {
        LevelFileImage level = Level(LEVEL_BOSS);
        SetPath(level, 0, FORMATION_BOSS_PATH, 0, 0, 0, 0, {{0, 0, PATH_NONE, 0}});
        SetPath(level, 1, FORMATION_BOSS_RETURN, 0, 0, 0, 0, {{0, 0, PATH_NONE, 2}, {0, 0, PATH_BURN, 1000}});
        SetPath(level, 2, FORMATION_GUN_PORT, -40, 10, 0, 0, {});
        FileFormation& port = level.formations[2];
        port.entryCount = 1;
        port.entries[0] = FormationEntry{0, 10, 1, 30, 0, 0, 0, 0};
        MakeLive(level);
    };
    const Case cases[] = {
        {"the hurry-up ship's missile",
         [] {
             HurryDue();
             UpdateHurryUp();
             Alien* ship = Find(ALIEN_HURRY_UP);
             ASSERT_NE(ship, nullptr);
             ship->x = 200.0f;
             ship->travelState = 0;
             g_specialAliensForLevel.hurryBombMarks.fill(0);
             g_specialAliensForLevel.hurryBombMarks[0] = 150;
             // The ship gets a single mark, so a single missile is the launch to look for.
             g_specialAliensForLevel.hurryBombMarkCount = 1;
         },
         1, SHOT_MISSILE, 200.0f + 32.0f + 12.0f, 20.0f + 25.0f + 12.0f},
        {"the guard ship's beam",
         [] {
             Alien& guard = Field()[0];
             guard.active = 1;
             guard.mode = ALIEN_GUARD_SHIP;
             guard.sheet = &s_guard;
             guard.x = 300.0f;
             guard.y = 200.0f;
             guard.turnTimer = 3.0f;
             // The guard ship is put mid-burst so beams go out within the 60 frames.
             g_specialAliensForLevel.guardBurstFrames = 150;
         },
         60, SHOT_GUARD_BEAM, 364.0f, 230.0f},
        {"the boss's gun port",
         [bossLevel] {
             bossLevel();
             PlaceTestBoss(300.0f, 100.0f, 0.0f, 0.0f).pathIndex = 1;
         },
         3, SHOT_BOSS_PORT, 300.0f - 40.0f + 16.0f, 100.0f + 10.0f + 64.0f},
        {"the boss's gun mount",
         [bossLevel] {
             bossLevel();
             Alien& boss = PlaceTestBoss(300.0f, 100.0f, 0.0f, 0.0f);
             boss.pathIndex = 1;
             boss.gunAliveA[0] = 1;
             boss.gunXA[0] = 10.0f;
             boss.gunYA[0] = 40.0f;
             boss.fireDelay = 1;
             g_specialAliensForLevel.bossGunsActive[0] = 1;
         },
         1, SHOT_BOSS_GUN, 300.0f + 10.0f + 16.0f, 100.0f + 40.0f + 16.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each array holds the run with flares off at index 0 and the run with flares on at index
        // 1.
        int shots[2] = {}, flares[2] = {}, next[2] = {};
        bool flareAtLaunch = false;
        // Seeding leaves part of the generator as it was: both runs start
        // from one whole state.
        const uint32_t state[5] = {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z,
                                   g_randomForProgram.w, g_randomForProgram.t};
        for (int on = 0; on < 2; ++on) {
            SetUp();
            g_randomForProgram.x = state[0];
            g_randomForProgram.y = state[1];
            g_randomForProgram.z = state[2];
            g_randomForProgram.w = state[3];
            g_randomForProgram.t = state[4];
            // The same case runs with flares off and then on, from the same generator state.
            g_settings.flareEffects = on;
            ClearDebris();
            c.setup();
            Frames(c.frames);
            shots[on] = Shots(c.shotKind);
            for (const Debris& d : g_debrisForProgram.debris) {
                if (d.active && d.texture == &flare) {
                    ++flares[on];
                    // A flare counts as at the launch only if it sits exactly at the case's launch
                    // point.
                    flareAtLaunch = flareAtLaunch || (d.x == c.flareX && d.y == c.flareY);
                }
            }
            // One more draw is taken after the run; equal values mean the flares took no draws.
            next[on] = RandInt(0, 1 << 30);
        }
        EXPECT_EQ(shots[1], shots[0]);
        EXPECT_EQ(flares[0], 0);
        EXPECT_GT(flares[1], 0);
        EXPECT_TRUE(flareAtLaunch);
        EXPECT_EQ(next[1], next[0]) << "the flares drew from the generator";
    }
    g_flareTable[0] = savedFlare;
    ClearDebris();
}

TEST_F(SpecialAliens, BossDataThatRunsPastItsTablesStaysInside)
{
    LevelFileImage level = Level(LEVEL_BOSS);
    SetPath(level, 0, FORMATION_BOSS_PATH, 0, 0, 0, 0, {});  // every point of duration 0 ... but the first
    level.pathPointCounts[0] = kMaxPathPoints;
    for (int i = 0; i < kMaxPathPoints; ++i) {
        level.paths[0][static_cast<size_t>(i)].duration = 1;  // never ends
    }
    MakeLive(level);
    Alien& boss = PlaceTestBoss(300.0f, 100.0f, 0.0f, 0.0f);
    // Twice the table's length plus ten frames steps well past the last point, yet pathStep must
    // still lie within 0 to kMaxPathPoints - 1.
    Frames(2 * kMaxPathPoints + 10);
    EXPECT_GE(boss.pathStep, 0);
    EXPECT_LT(boss.pathStep, kMaxPathPoints);

    boss.pathIndex = 24;  // beyond the formation count: formation 24 is empty
    // Step 149 on formation 24's empty path must also come back inside the table.
    boss.pathStep = 149;
    Frames(3);
    EXPECT_LT(boss.pathStep, kMaxPathPoints);
}

TEST_F(SpecialAliens, HumBoundsThatMeetGiveTheBoundItself)
{
    // When the bounds meet or cross, DrawPitchBetween returns the first: 20000, 20000 and 20000,
    // 19000 both give 20000.
    EXPECT_EQ(DrawPitchBetween(20000, 20000), 20000);
    EXPECT_EQ(DrawPitchBetween(20000, 19000), 20000);
    for (int i = 0; i < 100; ++i) {
        // The top bound is never drawn: 15000 to 15002 gives 15000 or 15001.
        const int32_t p = DrawPitchBetween(15000, 15002);
        EXPECT_TRUE(p == 15000 || p == 15001);
    }
    g_specialAliensForLevel.bossHumPitchMin = 21000;
    g_specialAliensForLevel.bossHumPitchMax = 21000;
    StartBossHum();
    // With the minimum and maximum equal, the hum starts at that pitch.
    EXPECT_EQ(g_specialAliensForLevel.bossHumPitch, 21000);

    // The walk meets the top: the new bottom may be drawn right at it.
    MakeLive(Level(LEVEL_BOSS));
    Alien& boss = PlaceTestBoss(300.0f, 100.0f, 0.0f, 0.0f);
    (void)boss;
    g_specialAliensForLevel.bossHumPitchMin = kBossHumPitchMin;
    g_specialAliensForLevel.bossHumPitchMax = kBossHumPitchMin;
    g_specialAliensForLevel.bossHumPitch = kBossHumPitchMin;
    // Pitch, minimum and maximum all sit at the lowest allowed pitch with an upward step of 5.
    // After one frame the pitch holds, the bottom stays at the minimum, and the step has turned
    // downward.
    g_specialAliensForLevel.bossHumPitchStep = 5;
    Frames(1);
    EXPECT_EQ(g_specialAliensForLevel.bossHumPitch, kBossHumPitchMin);
    EXPECT_EQ(g_specialAliensForLevel.bossHumPitchMin, kBossHumPitchMin) << "never 0 Hz";
    EXPECT_LT(g_specialAliensForLevel.bossHumPitchStep, 0);
}

// ---------------------------------------------------------------------------
// Loops released on every way out

TEST_F(SpecialAliens, EveryPathThatFreesARecordReleasesItsLoop)
{
    struct Case {
        const char* what;
        void (*set)(Alien&);
        void (*run)();
    };
    // Each case puts alien 7 just short of one way out and then runs frames until it leaves.
    const Case cases[] = {
        {"a hurry-up ship leaving",
         [](Alien& a) {
             a.mode = ALIEN_HURRY_UP;
             a.x = 869.0f;
             a.speedFactorX = 2.0f;
             a.turnTimer = 3.0f;
         },
         [] { Frames(1); }},
        {"a guard ship leaving",
         [](Alien& a) {
             a.mode = ALIEN_GUARD_SHIP;
             a.x = 899.5f;
             a.speedFactorX = 1.0f;
             a.turnTimer = 3.0f;
         },
         [] {
             // The guard ship's burst counter is zeroed before every frame so a burst cannot hold
             // it in place.
             g_specialAliensForLevel.guardBurstFrames = 0;
             for (int i = 0; i < 20 && Field()[7].active; ++i) {
                 g_specialAliensForLevel.guardBurstFrames = 0;
                 Frames(1);
             }
         }},
        {"a retreat climbing out",
         [](Alien& a) {
             a.mode = ALIEN_RETREAT;
             a.y = -131.0f;
             a.retreatVy = 2.0f;
             a.fireDelay = 1000000;
         },
         [] { Frames(1); }},
        {"a knocked-away alien flying off",
         [](Alien& a) {
             a.mode = ALIEN_KNOCKED_AWAY;
             a.y = -29.0f;
             a.knockVy = -6.0f;
         },
         [] { Frames(1); }},
        {"the warp's sinking",
         [](Alien& a) {
             a.mode = ALIEN_BOSS;
             a.y = 699.0f;
             a.frameDelay = a.frameDelayCounter = 100.0f;
         },
         [] {
             // With the warp running, the boss record at y 699 sinks out within one frame.
             P().warpRunning = 1.0f;
             P().warpSpeed = 2.0f;
             Frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MakeLive(Level(LEVEL_FORMATION));
        Alien& a = Field()[7];
        a.active = 1;
        c.set(a);
        // A loop channel is planted for record 7, and every way out must zero it.
        g_effectChannels[0][7] = 4242;
        c.run();
        EXPECT_EQ(a.active, 0);
        EXPECT_EQ(g_effectChannels[0][7], 0u) << "its loop still hums";
    }
}

}  // namespace
