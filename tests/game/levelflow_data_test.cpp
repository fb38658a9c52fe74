// Every level of the built data set, flown by the game with nobody at the
// controls: each classic and time-trial level is started in a one-player
// game and run for up to 60 s of game time. Every alien must end in its
// formation, diving or attacking, or gone (escaped or counted); none may be
// left on its entry path, and the wave may not end while aliens are still
// flying in. A swarm level must end within the time, its aliens climbing
// away after their paths; a bonus level must end through its result table.
// A level that fails is named. This guards the level content as much as the
// code that flies it.
#include "frame_step_probe.h"
#include "levelflow_fixture.h"

#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "game/framelayers.h"
#include "game/newgame.h"
#include "platform/pack.h"
#include "platform/window.h"
#include "playfield/alienshots.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t kFrameMs = 16;  // one logic frame at 60 frames a second
constexpr int kGameFrames = 60000 / kFrameMs;

struct DataLevels : fixture::GameFlow {
    void SetUp() override
    {
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        ASSERT_TRUE(SysOpenWindow(800, 600, true, "levels", nullptr));
        SysOpenPack(VALKOREN_TEST_DATA_DIR "/valkoren.pac");
        ASSERT_GT(g_packEntryCount, 0);
        fixture::GameFlow::SetUp();
        g_slotSheets.fill(AlienGfxSlot{});  // the real pictures, bound by the cache
        ResetSettingsToDefaults();
        LoadAttackWaves();
        CountTimeTrialLevels();
        CountMalfunctionLevels();
    }
    void TearDown() override
    {
        fixture::GameFlow::TearDown();
        FreeLevelCache();
        ReleaseActiveAlienGfx();
        SysClosePack();
        SysCloseWindow();
    }

    // Drawing is what tells the wave rules that an alien is still in sight:
    // the play frame is drawn after each frame, as the main loop draws it,
    // but for the clear and the stars, whose pixels cost a software
    // renderer dearly over so many levels and tell this test nothing.
    static void DrawLayers()
    {
        fixture::ScopedStepProbe probe;
        fixture::Probe().standIns = {
            {fixture::kEveryState, "ClearPlayfield", nullptr},
            {fixture::kEveryState, "g_drawStarsFn", nullptr},
        };
        DrawGameFrame();
        ResetDrawQueues();
    }

    long bombFrames = 0;  // bombs in flight, summed over the frames flown

    static int InMode(int32_t mode)
    {
        int n = 0;
        for (const Alien& a : CurrentAlienField()) {
            n += a.active && a.mode == mode ? 1 : 0;
        }
        return n;
    }
    static int Entering() { return InMode(ALIEN_ENTERING); }

    // Flies one level; an empty text when it passes, else why it failed.
    std::string Fly(int mode, int level)
    {
        for (AlienField& field : g_aliens) {
            for (Alien& a : field) {
                a.active = 0;
            }
        }
        g_session.gameMode = mode;
        StartNewGame(false);
        g_players[0].level = level;
        Frame(kFrameMs);  // the GET READY builds the level
        const Player& p = g_players[0];
        if (p.waveTotal <= 0) {
            return "has no aliens";
        }
        const int32_t kind = g_level.kind;
        bool over = false;
        bool climbed = false;
        bool resultTable = false;
        for (int frame = 0; frame < kGameFrames; ++frame) {
            Frame(kFrameMs);
            DrawLayers();
            climbed = climbed || InMode(ALIEN_RETREAT) > 0;
            resultTable = resultTable || DeadlineRunning(g_gameStateForGame.bonusResultsUntil);
            for (const AlienShot& shot : g_alienShots) {
                bombFrames += shot.active != 0 && shot.kind == SHOT_BOMB ? 1 : 0;
            }
            if (p.waveDone && Entering() > 0) {
                std::ostringstream why;
                why << "ends its wave after " << frame * kFrameMs << " ms with " << Entering()
                    << " aliens still flying in";
                return why.str();
            }
            if (g_gameState != GS_PLAYING && g_gameState != GS_GET_READY) {
                over = true;  // the level is over (the stage's warp began)
                break;
            }
            if (g_gameState == GS_GET_READY && p.level != level) {
                over = true;  // completed: the next level's GET READY
                break;
            }
        }
        if (mode != MODE_TIME_TRIAL && kind == LEVEL_SWARM) {
            if (!climbed) {
                return "no swarm alien climbed away after its path";
            }
            if (!over) {
                return "the swarm level does not end within 60 s";
            }
        }
        if (mode != MODE_TIME_TRIAL && kind == LEVEL_BONUS) {
            if (!over) {
                return "the bonus level does not end within 60 s";
            }
            if (!resultTable) {
                return "the bonus level ends without its result table";
            }
        }
        if (const int stuck = Entering(); stuck > 0) {
            std::ostringstream why;
            why << stuck << " aliens are still on their entry path after 60 s";
            return why.str();
        }
        return {};
    }
};

// The classic levels in parts of twenty, each a case of its own: the whole
// run takes minutes on the sanitizer build.
constexpr int kClassicPartLength = 20;
static_assert(kClassicLevelCount % kClassicPartLength == 0);

struct ClassicLevels : DataLevels, ::testing::WithParamInterface<int> {};

TEST_P(ClassicLevels, EveryLevelFliesInAndSettles)
{
    const int first = GetParam();
    const int last = first + kClassicPartLength - 1;
    std::vector<std::string> failures;
    for (int n = 1; n <= kClassicLevelCount; ++n) {
        if (!BufferLevelFile(n - 1, n, LEVELFILE_CLASSIC)) {
            failures.push_back("classic level " + std::to_string(n) + ": the file is missing or refused");
        }
    }
    for (int n = first; n <= last; ++n) {
        if (const std::string why = Fly(MODE_ONE_PLAYER, n); !why.empty()) {
            failures.push_back("classic level " + std::to_string(n) + ": " + why);
        }
    }
    EXPECT_GT(bombFrames, 1000 / (kClassicLevelCount / kClassicPartLength)) << "the aliens fire back";
    for (const std::string& f : failures) {
        ADD_FAILURE() << f;
    }
}

INSTANTIATE_TEST_SUITE_P(InParts, ClassicLevels, ::testing::Range(1, kClassicLevelCount + 1, kClassicPartLength),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "From" + std::to_string(info.param) + "To" +
                                    std::to_string(info.param + kClassicPartLength - 1);
                         });

TEST_F(DataLevels, EveryTimeTrialLevelFliesInAndSettles)
{
    ASSERT_GT(g_timeTrialLevelCount, 0);
    std::vector<std::string> failures;
    for (int n = 1; n <= g_timeTrialLevelCount; ++n) {
        if (!BufferLevelFile(n - 1, n, LEVELFILE_TIME_TRIAL)) {
            failures.push_back("time-trial level " + std::to_string(n) + ": the file is missing or refused");
        }
    }
    for (int n = 1; n <= g_timeTrialLevelCount; ++n) {
        if (const std::string why = Fly(MODE_TIME_TRIAL, n); !why.empty()) {
            failures.push_back("time-trial level " + std::to_string(n) + ": " + why);
        }
    }
    for (const std::string& f : failures) {
        ADD_FAILURE() << f;
    }
}

}  // namespace
