// Start-up's share of the engine services: the generator, the tables, the
// joysticks and their log line, and the textures' freed hook.
#include "core/gamestate.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "game/gamemain.h"
#include "game/gametables.h"
#include "game/hud.h"
#include "platform/input.h"
#include "platform/texture.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void QuitAtOnce() { SysRequestQuit(); }

std::string ReadLog()
{
    std::ifstream in(std::filesystem::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void RunOnce()
{
    g_mainLoopPassHook = QuitAtOnce;
    GameMain(0, nullptr);
    g_mainLoopPassHook = nullptr;
}

TEST(GameMainServices, StartUpSeedsBuildsTheTablesAndOpensTheSticks)
{
    g_joystickCount = 7;
    RunOnce();

    EXPECT_NE(g_randomForProgram.x | g_randomForProgram.y | g_randomForProgram.z, 0u) << "the generator is seeded";
    EXPECT_NEAR(g_sinFine2[900], 1.0f, 1e-6f);
    EXPECT_NEAR(g_sinDeg[90], 1.0f, 1e-6f);
    EXPECT_EQ(g_scoopWidths[99], 53.5f);
    bool anyNonZero = false;
    for (int16_t v : g_randomSevens) {
        ASSERT_LE(v, 6);
        anyNonZero |= v != 0;
    }
    EXPECT_TRUE(anyNonZero) << "the sevens are drawn from a seeded generator";
    EXPECT_EQ(g_joystickCount, 0) << "no joystick on the test machine";

    const std::string log = ReadLog();
    const size_t restored = log.find("Restore Surfaces passed...\r\n");
    const size_t sticks = log.find("Init joysticks is passed...\r\n");
    ASSERT_NE(sticks, std::string::npos) << log;
    EXPECT_LT(restored, sticks) << "the sticks are opened after the window";
}

TEST(GameMainServices, TwoStartsSeedDifferently)
{
    RunOnce();
    const uint32_t first[3] = {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z};
    RunOnce();
    EXPECT_FALSE(first[0] == g_randomForProgram.x && first[1] == g_randomForProgram.y &&
                 first[2] == g_randomForProgram.z);
}

TEST(GameMainServices, MouseButtonsAreReadEveryPass)
{
    g_mouseLeftDown = 1;
    g_mouseLeftUp = 0;
    g_mouseRightDown = 1;
    RunOnce();
    EXPECT_EQ(g_mouseLeftDown, 0);
    EXPECT_EQ(g_mouseLeftUp, 1);
    EXPECT_EQ(g_mouseRightDown, 0);
}

TEST(GameMainServices, StartUpShowsTheOnePlayerTopLineAndThePassCountsFramesWhenAsked)
{
    g_hudForProgram.showFps = 0;
    RunOnce();
    EXPECT_EQ(g_hudTopLineFn, DrawTopLineOnePlayer);
    EXPECT_EQ(g_hudForProgram.fpsFrameCount, 0);
    EXPECT_EQ(g_hudForProgram.fpsLastMs, 0u);

    g_hudForProgram.showFps = 1;
    RunOnce();
    // Counted, or the first second had passed and the count started again.
    EXPECT_TRUE(g_hudForProgram.fpsFrameCount == 1 || g_hudForProgram.fpsLastMs != 0u);
}

// The textures' freed hook is filled by start-up itself, not by an object
// file that a static library may leave out: a picture freed after the game
// started leaves no queued entry pointing at its memory.
TEST(GameMainServices, StartUpHandsTheTexturesTheDrawQueuesForgetting)
{
    SysSetTextureFreedHook(nullptr);  // as a program that never filled it
    RunOnce();

    auto* doomed = new SysTexture{};  // released, waiting to be freed
    doomed->released = 1;
    doomed->releaseFrame = g_frameCounter;
    doomed->nextReleased = g_releasedTextures;
    g_releasedTextures = doomed;
    ResetDrawQueues();
    QueueTinted(doomed, 0, 0, 2, 2, 255, 255, 255, 255);
    ASSERT_EQ(g_tintedQueueCount, 1);
    SysResetTexturesForProgram();  // frees every released record
    EXPECT_EQ(g_tintedQueue[0].texture, nullptr) << "the queue still holds the freed picture";
    ResetDrawQueues();
}

}  // namespace
