// Every boss of the built data set, fought through the real frame driver: a
// one-player game is started at each classic level of the boss kind, and the
// autopilot flies the ship. Each boss has a case of its own (a fight takes
// minutes on the sanitizer build), and one case checks that the list of them
// is the list of boss levels the level files hold. First with
// its fire held back, the boss must come in, make the end of its own path
// its home, fly its return path home again and again, fire from its ports
// and its gun mounts, show its bar and stay where shots reach it. Then with
// the autopilot firing, the ship's shots must kill it through the collision
// code, for its points, its coins and rank markers, the end of its hum and
// bar, and the warp that ends the stage. A failure names the level and the
// step.
#include "builtdata_game_fixture.h"

#include "core/gamestate.h"
#include "engine/drawqueues.h"
#include "game/hud.h"
#include "game/newgame.h"
#include "playfield/aliendraw.h"
#include "playfield/alienshots.h"
#include "playfield/levelcache.h"
#include "playfield/pickups.h"
#include "playfield/playershots.h"
#include "playfield/weapons.h"
#include "sound/effects.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kFirstPhaseMs = 150000;
constexpr uint32_t kSecondPhaseMs = 300000;
constexpr uint32_t kWarpWaitMs = 10000;
constexpr SoundHandle kStandInHum = 0x4242;

// The classic levels that are boss levels.
constexpr std::array kBossLevels = {20, 40, 60, 80, 100};

// Pickups of kinds first..last now on the field.
int CountPickups(int first, int last)
{
    int n = 0;
    for (const Pickup& p : g_pickupsForProgram.pickups) {
        n += p.active && p.kind >= first && p.kind <= last ? 1 : 0;
    }
    return n;
}
int RankMarkersOnField()
{
    return CountPickups(BONUS_RANK_MARKER_1, BONUS_RANK_MARKER_6) +
           CountPickups(BONUS_RANK_DEMOTION, BONUS_RANK_DEMOTION);
}
int BurstCoinsOnField() { return CountPickups(BONUS_FLYING_COIN_10, BONUS_FLYING_COIN_10 + 3); }

struct BossLevelGame : fixture::BuiltDataGame {
    void SetUp() override { SetUpBuiltData("boss", kClassicLevelCount); }
    void TearDown() override { fixture::BuiltDataGame::TearDown(); }

    // The classic levels whose file says they are boss levels.
    static std::vector<int> BossLevelNumbers()
    {
        std::vector<int> found;
        std::array<uint8_t, kLevelFileSize> raw{};
        for (int n = 1; n <= kClassicLevelCount; ++n) {
            const LevelCacheRecord& rec = g_levelCache[static_cast<size_t>(n - 1)];
            LevelFileImage image{};
            if (ExpandLevelImage(rec.image, raw) && ParseLevelFile(raw, image) && image.kind == LEVEL_BOSS) {
                found.push_back(n);
            }
        }
        return found;
    }

    // The play frame's layers that show the fight, in its order.
    static void DrawLayers()
    {
        ClearPlayfield();
        DrawAliens();
        if (g_drawAlienShotsFn) {
            g_drawAlienShotsFn();
        }
        DrawPlayerShots();
        if (g_drawShipsFn) {
            g_drawShipsFn();
        }
        FlushAllDrawQueues();
    }

    static void Pass()
    {
        fixture::s_clock += kFrameMs;
        RunMainLoopPass();
        DrawLayers();
    }

    // Whether the boss bar queues anything now.
    static bool BarShows()
    {
        ResetDrawQueues();
        const int before = g_blitQueueCount;
        DrawBossBar();
        const bool shows = g_blitQueueCount > before;
        ResetDrawQueues();
        return shows;
    }

    static Alien* FindBoss(int& index)
    {
        AlienField& field = CurrentAlienField();
        for (int i = 0; i < kAlienFieldSize; ++i) {
            if (field[static_cast<size_t>(i)].active && field[static_cast<size_t>(i)].mode == ALIEN_BOSS) {
                index = i;
                return &field[static_cast<size_t>(i)];
            }
        }
        return nullptr;
    }

    // Some of the boss's two halves lie on the screen, where the ship's
    // shots fly.
    static bool Reachable(const Alien& boss)
    {
        const float left = boss.x + kBossDrawOffsetX;
        return left < kScreenWidth && left + kBossHalfWidth > 0.0f && boss.y < kScreenHeight &&
               boss.y + 2 * kBossHalfHeight > 0.0f;
    }

    // Fights the boss of `level`; empty when every step passed, else the
    // step that failed and why.
    std::string Fight(int level)
    {
        for (AlienField& field : g_aliens) {
            for (Alien& a : field) {
                a.active = 0;
            }
        }
        g_autoplay = 1;
        StartNewGame(false);
        Player& p = g_players[0];
        p.level = level;
        // A strong ship; the kill must still come from its shots.
        p.weapon = WEAPON_WAR_I_PLASMA;
        SetLifeCount(p, 9);
        SetArmourCount(p, 2);
        for (int i = 0; i < 600 && g_gameState != GS_PLAYING; ++i) {
            Pass();
        }
        if (g_gameState != GS_PLAYING || g_level.kind != LEVEL_BOSS) {
            return "start: the level does not come into play as a boss level";
        }
        int index = -1;
        Alien* boss = FindBoss(index);
        if (!boss) {
            return "start: no boss in the field";
        }
        const float fullHitPoints = boss->hitPoints;
        std::ostringstream why;

        // ---- First phase: the autopilot's fire held back by the input
        // lock, so no shot leaves the ship (a shot fired at close range
        // would reach the boss within its own pass).
        bool homeTaken = false;
        float homeX = 0.0f, homeY = 0.0f;
        int homecomings = 0;
        bool atHome = false;
        bool portVolley = false, gunVolley = false, barShown = false;
        const uint32_t firstEnd = g_nowMs + kFirstPhaseMs;
        while (g_nowMs < firstEnd && !(homecomings >= 2 && portVolley && gunVolley && barShown)) {
            g_inputLock = 1;
            g_inputLockUntil = g_nowMs + 1000;
            Pass();
            EndAllPlayerShots();
            // Nothing caught may touch the boss while the fire is held back:
            // a bomb kills it, as it kills any alien.
            ClearPickups();
            if (g_gameState != GS_PLAYING) {
                why << "first phase: the game left play (state " << g_gameState << ")";
                return why.str();
            }
            if (!boss->active || boss->mode != ALIEN_BOSS) {
                return "first phase: the boss died without a shot";
            }
            if (!homeTaken && boss->pathIndex != 0) {
                homeTaken = true;
                homeX = boss->bossHomeX;
                homeY = boss->bossHomeY;
                if (g_level.formations[0].kind != FORMATION_BOSS_PATH) {
                    return "entry: formation 0 is not the boss's own path";
                }
                if (!(homeX + 16.0f > 0.0f && homeX + 16.0f < kScreenWidth && homeY + 64.0f > 0.0f &&
                      homeY + 64.0f < kScreenHeight)) {
                    why << "entry: the own path ends off the screen at (" << homeX << ", " << homeY << ")";
                    return why.str();
                }
                if (g_level.formations[static_cast<size_t>(boss->pathIndex)].kind != FORMATION_BOSS_RETURN) {
                    return "entry: the boss went on to a path that is no return path";
                }
            }
            if (homeTaken) {
                if (boss->bossHomeX != homeX || boss->bossHomeY != homeY) {
                    return "return: the home moved";
                }
                const bool home = boss->x == homeX && boss->y == homeY;
                homecomings += home && !atHome ? 1 : 0;
                atHome = home;
                if (!Reachable(*boss)) {
                    why << "return: the boss left the screen at (" << boss->x << ", " << boss->y << ")";
                    return why.str();
                }
            }
            for (const AlienShot& s : g_alienShots) {
                portVolley = portVolley || (s.active && s.kind == SHOT_BOSS_PORT);
                gunVolley = gunVolley || (s.active && s.kind == SHOT_BOSS_GUN);
            }
            barShown = barShown || BarShows();
        }
        if (!homeTaken) {
            return "entry: the boss never ended its own path";
        }
        if (homecomings < 2) {
            why << "return: the boss came home " << homecomings << " times";
            return why.str();
        }
        if (!portVolley) {
            return "volleys: no port volley";
        }
        if (!gunVolley) {
            return "volleys: no gun volley from group A";
        }
        if (!barShown) {
            return "bar: the boss bar never showed";
        }
        if (boss->hitPoints != fullHitPoints) {
            return "first phase: the boss was hurt with the fire held back";
        }

        // ---- Second phase: the autopilot fires.
        SoundHandle& hum = g_effectChannels[static_cast<size_t>(AlienFieldIndex(0))][static_cast<size_t>(index)];
        hum = kStandInHum;  // the sound is off: a stand-in handle shows the release
        const int64_t scoreValue = boss->scoreValue;
        const int killedBefore = p.waveKilled;
        bool killed = false;
        int64_t killPoints = 0;
        int rankMarkers = 0;
        int burstCoins = 0;
        const uint32_t secondEnd = g_nowMs + kSecondPhaseMs;
        while (g_nowMs < secondEnd && !killed) {
            const int64_t before = p.score;
            const int markersBefore = RankMarkersOnField();
            const int coinsBefore = BurstCoinsOnField();
            Pass();
            rankMarkers = RankMarkersOnField() - markersBefore;
            burstCoins = BurstCoinsOnField() - coinsBefore;
            if (g_gameState != GS_PLAYING) {
                why << "second phase: the game left play (state " << g_gameState << ")";
                return why.str();
            }
            killed = !boss->active;
            killPoints = p.score - before;
        }
        if (!killed) {
            why << "kill: the boss still has " << boss->hitPoints << " of " << fullHitPoints << " hit points";
            return why.str();
        }
        if (p.waveKilled != killedBefore + 1) {
            return "kill: the kill was not counted";
        }
        if (killPoints != scoreValue * 1000 * g_scoreMultiplier[0]) {
            why << "score: the kill paid " << killPoints << ", not " << scoreValue << " x 1000 x "
                << g_scoreMultiplier[0];
            return why.str();
        }
        if (burstCoins <= 0) {
            return "drops: no coin burst";
        }
        if (rankMarkers < 8 || rankMarkers > 14) {
            why << "drops: " << rankMarkers << " rank markers";
            return why.str();
        }
        if (hum != 0) {
            return "hum: the boss's loop was not released";
        }
        if (BarShows()) {
            return "bar: the boss bar still shows";
        }
        const uint32_t warpEnd = g_nowMs + kWarpWaitMs;
        while (g_nowMs < warpEnd && !p.warpPending && g_gameState != GS_WARP) {
            Pass();
        }
        if (!p.warpPending && g_gameState != GS_WARP) {
            return "stage end: the warp was not armed";
        }
        return {};
    }
};

// A boss added to the data, or moved to another level, is fought only once
// it is in the list.
using BossLevelList = BossLevelGame;
TEST_F(BossLevelList, NamesEveryBossLevelOfTheData)
{
    EXPECT_EQ(BossLevelNumbers(), std::vector<int>(kBossLevels.begin(), kBossLevels.end()));
}

struct BossLevels : BossLevelGame, ::testing::WithParamInterface<int> {};

TEST_P(BossLevels, TheBossEntersFiresAndFallsToTheShipsShots)
{
    const int level = GetParam();
    EXPECT_EQ(Fight(level), "") << "boss level " << level;
}

INSTANTIATE_TEST_SUITE_P(EachBoss, BossLevels, ::testing::ValuesIn(kBossLevels),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
