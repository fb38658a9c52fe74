// The three bonus rounds in the running game on the built data set: a
// one-player game started from code runs the real main-loop pass (the frame
// and its screen routine) on the test's clock. The items open the meteor
// storm, the gem drop and the memory station; scripted keys fly the storm,
// steer under the gems and turn the cards; each round shows its banner, pays
// what the banner says and hands the field back to play.
#include "builtdata_game_fixture.h"

#include "bonus/bonuseffects.h"
#include "bonus/gemdrop.h"
#include "bonus/memorystation.h"
#include "bonus/meteorshapes.h"
#include "bonus/meteorstorm.h"
#include "core/pictures.h"
#include "game/newgame.h"
#include "playfield/pickups.h"
#include "playfield/roundobjects.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

constexpr uint32_t kFrameMs = 16;
// Bounds of the loops that wait for a state: far above what each wait needs,
// so a round that never ends fails instead of hanging.
constexpr int kMaxStartFrames = 600;
constexpr int kMaxStormFrames = 1500;    // 4 s countdown and a short flight
constexpr int kMaxBannerFrames = 1000;   // 10 s of banner at most
constexpr int kMaxGemDropFrames = 3500;  // 4 s banner and 2,681 updates
constexpr int kMaxStationFrames = 2500;  // 30 s of station time
constexpr int kMaxWaitFrames = 400;      // a reveal pause or the 3 s intro

struct WarpValues {
    float running, phaseLength, phase3, phase1;
};
WarpValues WarpOf(const Player& p) { return {p.warpRunning, p.warpPhaseLength, p.warpPhase3, p.warpPhase1}; }

std::string Line(const Banner& banner, int i) { return i < banner.count ? banner.lines[i].text : std::string(); }

struct BonusRoundsInGame : fixture::BuiltDataGame {
    void SetUp() override
    {
        BuildMeteorValues();
        SetUpBuiltData("bonus rounds", 2);
    }

    bool& Key(int gameKey) { return keys[kDefaultKeyScancodes[gameKey]]; }
    bool& Fire() { return Key(g_settings.fireKey[0]); }

    // One frame of the game at its speed, and its screen routine, whose
    // drawers store what the next frame's catch test and the texts read.
    // The queues are emptied unshown: presenting every frame would cost the
    // software renderer far more than the game itself.
    void Pass()
    {
        fixture::s_clock += kFrameMs;
        g_gameSpeed = g_difficultySpeed;
        RunFrame();
        if (g_screenCallback) {
            g_screenCallback();
        }
        ResetDrawQueues();
    }
    // Passes while the state holds, at most maxFrames; returns the passes run.
    int RunWhile(int state, int maxFrames)
    {
        int frames = 0;
        while (frames < maxFrames && g_gameState == state) {
            Pass();
            ++frames;
        }
        return frames;
    }
    void StartGame()
    {
        StartNewGame(false);
        RunWhile(GS_GET_READY, kMaxStartFrames);
        ASSERT_EQ(g_gameState, GS_PLAYING) << "the game never came into play";
        ASSERT_EQ(g_gameSpeed, 1.0f) << "the rounds' frame counts assume dt 1";
    }
    // Opens the storm from its item with FIRE held and flies until it has
    // been off the ground for `frames` frames.
    void FlyStorm(int frames)
    {
        ApplyBonus(BONUS_METEOR_STORM);
        ASSERT_EQ(g_gameState, GS_METEOR_STORM);
        Fire() = true;
        int flying = 0;
        for (int f = 0; f < kMaxStormFrames && g_gameState == GS_METEOR_STORM && flying < frames; ++f) {
            Pass();
            flying += StormCountdownOver(g_nowMs) && !IsMeteorStormBannerShowing() ? 1 : 0;
        }
        ASSERT_EQ(flying, frames) << "the storm never took off";
        ASSERT_EQ(g_gameState, GS_METEOR_STORM);
    }
    static void ExpectWaveDone(const Player& p)
    {
        EXPECT_EQ(p.waveDone, 1);
        EXPECT_EQ(p.waveKilled, p.waveTotal);
    }
};

// ---- Meteor storm

struct StormCase {
    const char* name;
    bool releaseFireOnce;
    bool drunk;
    const char* title;
    const char* amount;
    int64_t points;
    int32_t credits;
    uint32_t bannerMs;
};

TEST_F(BonusRoundsInGame, AShortStormFlownAtFullSpeedPaysItsRowAndPlayResumes)
{
    const StormCase cases[] = {
        {"FIRE held", false, false, "MEGA METEORSTORM BONUS", "10.000.000 POINTS  AND  25.000 CREDITS", 10000000, 25000,
         10000},
        {"FIRE released once", true, false, "EXTREME METEORSTORM BONUS", "5.000.000 POINTS  AND  5.000 CREDITS",
         5000000, 5000, 8000},
        {"drunk", false, true, "DRUNK MEGA METEORSTORM BONUS", "20.000.000 POINTS  AND  50.000 CREDITS", 20000000,
         50000, 10000},
        {"drunk, FIRE released once", true, true, "DRUNK EXTREME METEORSTORM BONUS",
         "10.000.000 POINTS  AND  10.000 CREDITS", 10000000, 10000, 8000},
    };
    for (const StormCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartGame());
        Player& p = g_players[0];
        p.stormLength = 200;  // no object can fall as far as the ship
        p.warpPhaseLength = 321.0f;
        p.warpPhase3 = 0.25f;
        const WarpValues warp = WarpOf(p);
        if (c.drunk) {
            p.drunkUntil = g_nowMs + 60000;
        }
        const int64_t scoreBefore = p.score;
        const int32_t moneyBefore = p.money;
        ApplyBonus(BONUS_METEOR_STORM);
        ASSERT_EQ(g_gameState, GS_METEOR_STORM);
        Fire() = true;  // held from before the end of the countdown

        bool released = false;
        for (int f = 0; f < kMaxStormFrames && g_gameState == GS_METEOR_STORM; ++f) {
            if (c.releaseFireOnce && !released && StormCountdownOver(g_nowMs)) {
                Fire() = false;
                Pass();
                Fire() = true;
                released = true;
                continue;
            }
            Pass();
        }
        Fire() = false;
        ASSERT_EQ(g_gameState, GS_METEOR_STORM_END) << "the storm never ended";
        EXPECT_EQ(released, c.releaseFireOnce);
        const uint32_t endMs = g_nowMs;
        const int64_t added = p.score - scoreBefore;
        EXPECT_GE(added, c.points) << "the end bonus and the flying frames";
        EXPECT_EQ(p.stormResult, added);
        EXPECT_EQ(Line(g_meteorStormForProgram.banner, 0), c.title);
        EXPECT_EQ(Line(g_meteorStormForProgram.banner, 1), c.amount);
        EXPECT_EQ(Line(g_meteorStormForProgram.banner, 2), "METEOR BONUS  " + std::to_string(added) + " POINTS");
        EXPECT_EQ(Line(g_meteorStormForProgram.banner, 3), "SPEED PERCENTAGE  100");
        EXPECT_EQ(p.money, moneyBefore + c.credits);
        EXPECT_EQ(p.stormLength, 200 + 134);

        RunWhile(GS_METEOR_STORM_END, kMaxBannerFrames);
        ASSERT_EQ(g_gameState, GS_PLAYING) << "play never resumed after the storm";
        EXPECT_GE(g_nowMs - endMs, c.bannerMs);
        EXPECT_LT(g_nowMs - endMs, c.bannerMs + kFrameMs);
        EXPECT_EQ(p.score - scoreBefore, added) << "nothing more is paid";
        const WarpValues back = WarpOf(p);
        EXPECT_EQ(back.running, warp.running);
        EXPECT_EQ(back.phaseLength, warp.phaseLength);
        EXPECT_EQ(back.phase3, warp.phase3);
        EXPECT_EQ(back.phase1, warp.phase1);
        ExpectWaveDone(p);
    }
}

// The largest rock, centred on the ship after the next frame's fall.
void PutRockOnTheShip()
{
    const Player& p = g_players[0];
    const MeteorShape& shape = kMeteorShapes[9];
    StormObject& rock = g_roundObjectsForProgram.stormObjects.back();
    if (rock.active == 0) {
        g_meteorStormForProgram.objectCount += 1;
    }
    rock = StormObject{};
    rock.active = 1;
    rock.kind = STORM_METEOR;
    rock.cellX = shape.x;
    rock.cellY = shape.y;
    rock.width = shape.w;
    rock.height = shape.h;
    rock.sheet = g_texMeteors;
    rock.mask = g_hitMaskMeteors;
    rock.maskWidth = kMeteorsMaskWidth;
    rock.maskHeight = kMeteorsMaskHeight;
    rock.maskRect[0] = shape.x;
    rock.maskRect[1] = shape.y;
    rock.maskRect[2] = shape.x + shape.w;
    rock.maskRect[3] = shape.y + shape.h;
    rock.fallSpeed = 1.0f;
    rock.x = p.x + kShipWidth / 2.0f - static_cast<float>(shape.w) / 2.0f;
    const float fall = g_meteorStormForProgram.fallBoost + g_roundObjectsForProgram.stormSpeed + rock.fallSpeed;
    rock.y = p.y + kShipHeight / 2.0f - static_cast<float>(shape.h) / 2.0f - fall;
}

TEST_F(BonusRoundsInGame, AMeteorOnTheShipEndsTheStormWithItsPointsAndNoBonus)
{
    ASSERT_NE(g_hitMaskMeteors, nullptr);
    ASSERT_NO_FATAL_FAILURE(StartGame());
    Player& p = g_players[0];
    const int32_t length = p.stormLength;
    ASSERT_GT(length, 500) << "a storm long enough to be flying when the rock is put down";
    const int64_t scoreBefore = p.score;
    const int32_t moneyBefore = p.money;
    ASSERT_NO_FATAL_FAILURE(FlyStorm(10));
    PutRockOnTheShip();
    Pass();
    Fire() = false;
    ASSERT_EQ(g_gameState, GS_METEOR_STORM_END) << "the rock on the ship did not end the storm";
    const uint32_t endMs = g_nowMs;
    EXPECT_EQ(g_meteorStormForProgram.distance, 1.0f);
    const int64_t added = p.score - scoreBefore;
    EXPECT_GT(added, 0) << "the flying frames scored";
    EXPECT_LT(added, 1000000) << "no end bonus";
    EXPECT_EQ(p.stormResult, added);
    EXPECT_EQ(p.money, moneyBefore);
    EXPECT_EQ(Line(g_meteorStormForProgram.banner, 0), "METEORSTORM BONUS");
    EXPECT_EQ(Line(g_meteorStormForProgram.banner, 1), std::to_string(added) + " POINTS");
    EXPECT_EQ(Line(g_meteorStormForProgram.banner, 2), "SPEED PERCENTAGE  100");
    EXPECT_EQ(p.stormLength, length) << "only a finished storm grows the next";

    RunWhile(GS_METEOR_STORM_END, kMaxBannerFrames);
    ASSERT_EQ(g_gameState, GS_PLAYING) << "play never resumed after the hit";
    EXPECT_GE(g_nowMs - endMs, 3000u);
    EXPECT_LT(g_nowMs - endMs, 3000u + kFrameMs);
    EXPECT_EQ(p.score - scoreBefore, added);
}

// The frame that finishes the storm hands it to its result: a rock that
// reaches the ship in that frame does not turn the finish into a hit.
TEST_F(BonusRoundsInGame, ARockReachingTheShipAsTheStormFinishesLeavesTheFinish)
{
    ASSERT_NE(g_hitMaskMeteors, nullptr);
    ASSERT_NO_FATAL_FAILURE(StartGame());
    Player& p = g_players[0];
    const int32_t length = p.stormLength;
    ASSERT_NO_FATAL_FAILURE(FlyStorm(10));
    g_meteorStormForProgram.distance = 0.5f;  // this frame's flight ends the storm
    PutRockOnTheShip();
    Pass();
    Fire() = false;
    ASSERT_EQ(g_gameState, GS_METEOR_STORM_END);
    EXPECT_EQ(g_meteorStormForProgram.distance, 0.0f);
    EXPECT_EQ(Line(g_meteorStormForProgram.banner, 0), "MEGA METEORSTORM BONUS");
    EXPECT_EQ(p.stormLength, length + 134);
    EXPECT_EQ(g_meteorStormForProgram.bannerUntil, g_nowMs + 10000);
}

// ---- Gem drop

struct GemDropScript {
    int updates = 0;
    int caught = 0;
    int64_t paid = 0;  // the caught gems' prizes times the multiplier
};

struct GemDropCase {
    const char* name;
    int gemsBefore;
    int gemsAfter;
    bool super;
    const char* title;
    std::array<int64_t, 3> prizes;
};

// Presses left or right to bring the ship under the lowest gem above it.
void SteerUnderGems(BonusRoundsInGame& game)
{
    const Player& p = g_players[0];
    float target = -1.0f;
    float lowest = -1.0e9f;
    for (const DropGem& gem : g_roundObjectsForProgram.dropGems) {
        if (gem.active && gem.y < p.y && gem.y > lowest) {
            lowest = gem.y;
            target = gem.x + static_cast<float>(gem.width) / 2.0f;
        }
    }
    const float ship = p.x + kShipWidth / 2.0f;
    game.Key(g_settings.leftKey[0]) = target >= 0.0f && ship > target + 8.0f;
    game.Key(g_settings.rightKey[0]) = target >= 0.0f && ship < target - 8.0f;
}

TEST_F(BonusRoundsInGame, TheHundredthGemOpensAGemDropThatPaysTheCaughtGemsUntilItsTimeRunsOut)
{
    const GemDropCase cases[] = {
        {"gem drop", 99, 100, false, "G E M   D R O P", {50000, 100000, 500000}},
        {"super gem drop", 999, 1, true, "S U P E R   G E M   D R O P", {1000000, 5000000, 10000000}},
    };
    for (const GemDropCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartGame());
        Player& p = g_players[0];
        SetGemCount(p, c.gemsBefore);
        ApplyBonus(BONUS_GEM);
        ASSERT_EQ(g_gameState, GS_GEM_DROP);
        EXPECT_EQ(GemCount(p), c.gemsAfter);
        EXPECT_EQ(g_bonusForGame.superGemDrop, c.super ? 1 : 0);
        const int64_t scoreAtStart = p.score;

        GemDropScript script;
        for (int f = 0; f < kMaxGemDropFrames && g_gameState == GS_GEM_DROP; ++f) {
            const auto before = g_roundObjectsForProgram.dropGems;
            SteerUnderGems(*this);
            Pass();
            if (f == 0) {
                EXPECT_EQ(Line(g_gemDropForGame.banner, 0), c.title);
                EXPECT_EQ(Line(g_gemDropForGame.banner, 1), "G E T   R E A D Y");
            }
            if (g_gemDropForGame.bannerOn) {
                continue;
            }
            ++script.updates;
            for (size_t i = 0; i < g_roundObjectsForProgram.dropGems.size(); ++i) {
                const DropGem& gem = g_roundObjectsForProgram.dropGems[i];
                // Caught gems end inactive on the screen; gems that fell out
                // are below it or replaced.
                const bool wasActive = before[i].active != 0;
                if (wasActive && gem.active == 0 && gem.y <= static_cast<float>(kScreenHeight + 5 + gem.height)) {
                    ++script.caught;
                    script.paid += c.prizes[static_cast<size_t>(gem.colourX / 80)] * g_scoreMultiplier[0];
                }
            }
        }
        Key(g_settings.leftKey[0]) = false;
        Key(g_settings.rightKey[0]) = false;
        ASSERT_EQ(g_gameState, GS_PLAYING) << "the gem drop never ended";
        EXPECT_EQ(script.updates, 2681) << "the drop time runs below 0 at the 2,681st update";
        EXPECT_GT(script.caught, 0) << "the script steered under some gems";
        EXPECT_EQ(p.score - scoreAtStart, script.paid);
        EXPECT_EQ(g_bonusForGame.superGemDrop, 0);
        ExpectWaveDone(p);
    }
}

// A gem put on the ship: its colour 0, its picture's first row, falling
// into place during the next update.
void PutGemOnTheShip(DropGem& gem)
{
    const Player& p = g_players[0];
    if (gem.active == 0) {
        g_gemDropForGame.gemCount += 1;
    }
    gem.active = 1;
    gem.colourX = 0;
    gem.frame = 0;
    gem.cellY = 0;
    gem.frameDelay = gem.frameCountdown = 100.0f;
    gem.maskRect[0] = 0;
    gem.maskRect[1] = 0;
    gem.maskRect[2] = gem.width;
    gem.maskRect[3] = gem.height;
    gem.fallSpeed = 1.0f;
    gem.x = p.x + kShipWidth / 2.0f - static_cast<float>(gem.width) / 2.0f;
    gem.y = p.y + kShipHeight / 2.0f - static_cast<float>(gem.height) / 2.0f - gem.fallSpeed;
}

// The update that runs the drop time out returns to play at once: a gem on
// the ship in that frame is not caught, and cannot pay a drop that is over.
TEST_F(BonusRoundsInGame, NoGemIsCaughtOnceTheDropTimeHasRunOut)
{
    ASSERT_NE(g_hitMaskBigGems, nullptr);
    ASSERT_NO_FATAL_FAILURE(StartGame());
    Player& p = g_players[0];
    SetGemCount(p, 999);
    ApplyBonus(BONUS_GEM);
    ASSERT_EQ(g_gameState, GS_GEM_DROP);
    Pass();
    for (int f = 0; f < kMaxBannerFrames && g_gemDropForGame.bannerOn; ++f) {
        Pass();
    }
    ASSERT_EQ(g_gemDropForGame.bannerOn, 0) << "the banner never went";
    ASSERT_EQ(g_gameState, GS_GEM_DROP);

    DropGem& gem = g_roundObjectsForProgram.dropGems.back();
    PutGemOnTheShip(gem);
    int64_t score = p.score;
    Pass();
    ASSERT_EQ(gem.active, 0) << "a gem put on the ship is caught while the drop runs";
    EXPECT_EQ(p.score - score, 1000000 * g_scoreMultiplier[0]);

    PutGemOnTheShip(gem);
    g_gemDropForGame.time = 0.5f;  // the next update runs it out
    score = p.score;
    Pass();
    ASSERT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(gem.active, 1) << "caught after the drop was over";
    EXPECT_EQ(p.score, score);
}

// ---- Memory station

int PairsOnBoard(const Player& p)
{
    std::array<int, kMemoryKinds> counts{};
    for (int c = 0; c < p.memoryColumns; ++c) {
        for (int r = 0; r < p.memoryRows; ++r) {
            const MemoryCard& card = g_memoryStationForGame.cards[static_cast<size_t>(c)][static_cast<size_t>(r)];
            counts[static_cast<size_t>(card.kind)] += card.present ? 1 : 0;
        }
    }
    int pairs = 0;
    for (int n : counts) {
        pairs += n / 2;
    }
    return pairs;
}

struct Cell {
    int col = -1;
    int row = -1;
};

struct StationScript {
    BonusRoundsInGame& game;
    int tries = 0;

    const MemoryCard& CardAt(Cell cell) const
    {
        return g_memoryStationForGame.cards[static_cast<size_t>(cell.col)][static_cast<size_t>(cell.row)];
    }
    bool Playing() const { return g_gameState == GS_MEMORY_STATION && !g_memoryStationForGame.allFound; }

    // Frames until no reveal pause runs and no banner shows.
    void WaitForTheCards()
    {
        for (int f = 0;
             f < kMaxWaitFrames && Playing() && (DeadlineRunning(g_memoryStationForGame.revealUntil) || IsMemoryBannerShowing());
             ++f) {
            game.Pass();
        }
        ASSERT_FALSE(Playing() && (DeadlineRunning(g_memoryStationForGame.revealUntil) || IsMemoryBannerShowing()))
            << "the cards never came back to the player";
    }
    void Press(int gameKey)
    {
        game.Key(gameKey) = true;
        game.Pass();
        game.Key(gameKey) = false;
        game.Pass();
    }
    void MoveTo(Cell cell)
    {
        for (int step = 0; step < 20 && (g_memoryStationForGame.cursorCol != cell.col || g_memoryStationForGame.cursorRow != cell.row); ++step) {
            if (g_memoryStationForGame.cursorCol < cell.col) {
                Press(g_settings.rightKey[0]);
            } else if (g_memoryStationForGame.cursorCol > cell.col) {
                Press(g_settings.leftKey[0]);
            } else if (g_memoryStationForGame.cursorRow < cell.row) {
                Press(g_settings.downKey[0]);
            } else {
                Press(g_settings.upKey[0]);
            }
        }
        ASSERT_EQ(g_memoryStationForGame.cursorCol, cell.col) << "the cursor keys did not reach the card";
        ASSERT_EQ(g_memoryStationForGame.cursorRow, cell.row);
    }
    void Turn(Cell cell)
    {
        ASSERT_NO_FATAL_FAILURE(MoveTo(cell));
        Press(g_settings.fireKey[0]);
        ASSERT_EQ(CardAt(cell).faceDown, 0) << "FIRE did not turn the card";
    }
    // Two face-down cards of a kind that lie on the board, or none.
    static std::array<Cell, 2> TwoOfAKind(const Player& p, bool singles)
    {
        for (int kind = 0; kind < kMemoryKinds; ++kind) {
            if (IsSingleMemoryKind(kind) != singles) {
                continue;
            }
            std::array<Cell, 2> found{};
            int n = 0;
            for (int c = 0; c < p.memoryColumns && n < 2; ++c) {
                for (int r = 0; r < p.memoryRows && n < 2; ++r) {
                    const MemoryCard& card = g_memoryStationForGame.cards[static_cast<size_t>(c)][static_cast<size_t>(r)];
                    if (card.present && card.faceDown && card.kind == kind) {
                        found[static_cast<size_t>(n++)] = Cell{c, r};
                    }
                }
            }
            if (n == 2) {
                return found;
            }
        }
        return {};
    }
    // Two face-down cards of different kinds that pay only in pairs.
    static std::array<Cell, 2> Mismatch(const Player& p)
    {
        Cell first;
        for (int c = 0; c < p.memoryColumns; ++c) {
            for (int r = 0; r < p.memoryRows; ++r) {
                const MemoryCard& card = g_memoryStationForGame.cards[static_cast<size_t>(c)][static_cast<size_t>(r)];
                if (IsSingleMemoryKind(card.kind)) {
                    continue;
                }
                if (first.col < 0) {
                    first = Cell{c, r};
                } else if (g_memoryStationForGame.cards[static_cast<size_t>(first.col)][static_cast<size_t>(first.row)].kind !=
                           card.kind) {
                    return {first, Cell{c, r}};
                }
            }
        }
        return {};
    }
    // The board's counts as the station prints them under the board.
    void ExpectCountText(const Player& p)
    {
        if (!Playing()) {
            return;
        }
        game.Pass();  // the screen routine prints them
        if (!Playing() || IsMemoryBannerShowing()) {
            return;
        }
        const std::string expected =
            "PAIR LEFT :" + std::to_string(PairsOnBoard(p)) + "   TRIES :" + std::to_string(tries);
        EXPECT_EQ(std::string(g_memoryStationForGame.countText), expected);
        EXPECT_EQ(p.memoryTries, tries);
    }
    // Turns pairs (and lone cards of the single kinds that lie twice) until
    // the board is cleared.
    void ClearBoard(const Player& p)
    {
        for (int turn = 0; turn < 64 && Playing() && !BoardHasNoPair(); ++turn) {
            std::array<Cell, 2> cards = TwoOfAKind(p, false);
            const bool pair = cards[0].col >= 0;
            if (!pair) {
                cards = TwoOfAKind(p, true);
                ASSERT_GE(cards[0].col, 0) << "a board with a pair left has two cards of a kind";
            }
            ASSERT_NO_FATAL_FAILURE(Turn(cards[0]));
            if (pair) {
                ASSERT_NO_FATAL_FAILURE(Turn(cards[1]));
                ++tries;
            }
            ASSERT_NO_FATAL_FAILURE(WaitForTheCards());
            ExpectCountText(p);
        }
        ASSERT_EQ(g_gameState, GS_MEMORY_STATION) << "the station ended before the board was cleared";
        ASSERT_EQ(g_memoryStationForGame.allFound, 1) << "the board was not cleared";
    }
};

// Opens the station from its item and waits out the intro.
void OpenStation(BonusRoundsInGame& game, StationScript& script)
{
    script.tries = 0;
    ApplyBonus(BONUS_MEMORY_STATION);
    ASSERT_EQ(g_gameState, GS_MEMORY_STATION);
    EXPECT_EQ(Line(g_memoryStationForGame.banner, 0), "M E M O R Y S T A T I O N");
    game.Pass();
    ASSERT_TRUE(IsMemoryBannerShowing()) << "the intro shows first";
    ASSERT_NO_FATAL_FAILURE(script.WaitForTheCards());
}

// Clears the open board; the result banner names the bonus, which is paid
// 3 s later as play resumes.
void ClearBoardAndCollect(BonusRoundsInGame& game, StationScript& script, int64_t bonus)
{
    Player& p = g_players[0];
    ASSERT_NO_FATAL_FAILURE(script.ClearBoard(p));
    const int64_t scoreAtResult = p.score;
    const uint32_t resultMs = g_nowMs;
    game.Pass();
    EXPECT_EQ(g_memoryStationForGame.resultOn, 1);
    EXPECT_EQ(Line(g_memoryStationForGame.banner, 0), "C O N G R A T U L A T I O N S");
    EXPECT_EQ(Line(g_memoryStationForGame.banner, 1), "YOU FOUND ALL THE PAIRS");
    EXPECT_EQ(Line(g_memoryStationForGame.banner, 2), std::to_string(bonus) + " POINTS BONUS");
    EXPECT_EQ(p.score, scoreAtResult) << "paid only after the banner";
    game.RunWhile(GS_MEMORY_STATION, kMaxBannerFrames);
    ASSERT_EQ(g_gameState, GS_PLAYING) << "play never resumed after the result";
    EXPECT_GE(g_nowMs - resultMs, 3000u);
    EXPECT_LE(g_nowMs - resultMs, 3000u + 2 * kFrameMs);
    EXPECT_EQ(p.score - scoreAtResult, bonus * g_scoreMultiplier[0]);
}

TEST_F(BonusRoundsInGame, AStationPlayedWithTheCursorKeysPaysItsGrowingBoardBonusAndGrowsTheBoard)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    Player& p = g_players[0];
    p.warpPhaseLength = 321.0f;
    p.warpPhase3 = 0.25f;
    const WarpValues warp = WarpOf(p);
    StationScript script{*this};

    // The first board: one mismatch, then every pair.
    ASSERT_NO_FATAL_FAILURE(OpenStation(*this, script));
    ASSERT_EQ(p.memoryColumns, 4);
    ASSERT_EQ(p.memoryRows, 4);
    const std::array<Cell, 2> wrong = StationScript::Mismatch(p);
    ASSERT_GE(wrong[1].col, 0) << "the seeded board holds two kinds that pay in pairs";
    const int pairsBefore = PairsOnBoard(p);
    ASSERT_NO_FATAL_FAILURE(script.Turn(wrong[0]));
    ASSERT_NO_FATAL_FAILURE(script.Turn(wrong[1]));
    script.tries = 1;
    ASSERT_NO_FATAL_FAILURE(script.WaitForTheCards());
    EXPECT_EQ(script.CardAt(wrong[0]).faceDown, 1) << "a mismatch turns back";
    EXPECT_EQ(script.CardAt(wrong[1]).faceDown, 1);
    EXPECT_EQ(PairsOnBoard(p), pairsBefore);
    script.ExpectCountText(p);
    ASSERT_NO_FATAL_FAILURE(ClearBoardAndCollect(*this, script, 25000));
    EXPECT_GT(script.tries, 1) << "pairs were found after the mismatch";
    const WarpValues back = WarpOf(p);
    EXPECT_EQ(back.running, warp.running);
    EXPECT_EQ(back.phaseLength, warp.phaseLength);
    EXPECT_EQ(back.phase3, warp.phase3);
    EXPECT_EQ(back.phase1, warp.phase1);
    ExpectWaveDone(p);

    // The second board pays more; the third is larger.
    ASSERT_NO_FATAL_FAILURE(OpenStation(*this, script));
    ASSERT_EQ(p.memoryColumns, 4);
    ASSERT_NO_FATAL_FAILURE(ClearBoardAndCollect(*this, script, 50000));
    ASSERT_NO_FATAL_FAILURE(OpenStation(*this, script));
    EXPECT_EQ(p.memoryColumns, 5);
    EXPECT_EQ(p.memoryRows, 5);
    EXPECT_EQ(g_memoryStationForGame.cards[4][4].present, 1);
    EXPECT_EQ(g_memoryStationForGame.cards[5][0].present, 0);
    EXPECT_EQ(p.memoryBonus, 75000);
}

TEST_F(BonusRoundsInGame, AStationLeftAloneTimesOutWithoutABonus)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    Player& p = g_players[0];
    const int64_t scoreBefore = p.score;
    const uint32_t openMs = g_nowMs;
    const uint32_t stationMs = 1000u * static_cast<uint32_t>(MemoryStationSeconds(p.powerSeconds));
    ApplyBonus(BONUS_MEMORY_STATION);
    ASSERT_EQ(g_gameState, GS_MEMORY_STATION);
    RunWhile(GS_MEMORY_STATION, kMaxStationFrames);
    ASSERT_EQ(g_gameState, GS_PLAYING) << "the station never timed out";
    EXPECT_GT(g_nowMs - openMs, stationMs);
    EXPECT_LE(g_nowMs - openMs, stationMs + kFrameMs);
    EXPECT_EQ(p.score, scoreBefore);
    EXPECT_EQ(p.memoryBonus, 25000);
    EXPECT_EQ(p.memoryBoardCount, 0);
    EXPECT_EQ(p.memoryTries, 0);
    ExpectWaveDone(p);
}

}  // namespace
