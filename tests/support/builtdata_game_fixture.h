// A one-player game on the data set the build made: a window, the built pack,
// every start-up picture, the attack waves and the first classic levels
// buffered, on top of the level-flow fixture's clock and fresh game state.
#pragma once

#include "levelflow_fixture.h"

#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "game/gamemain.h"
#include "game/graphics.h"
#include "platform/pack.h"
#include "platform/window.h"
#include "playfield/control.h"

#include <gtest/gtest.h>

namespace fixture {

struct BuiltDataGame : GameFlow {
    // Opens the data and buffers classic levels 1..levels.
    void SetUpBuiltData(const char* windowTitle, int levels)
    {
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        ASSERT_TRUE(SysOpenWindow(800, 600, true, windowTitle, nullptr));
        // These games play minutes at the display's pace and read the back
        // buffer; blended in-between frames on the software renderer would
        // only add time.
        SysSetInterpolationMode(2);
        SysOpenPack(VALKOREN_TEST_DATA_DIR "/valkoren.pac");
        ASSERT_GT(g_packEntryCount, 0);
        GameFlow::SetUp();
        g_slotSheets.fill(AlienGfxSlot{});
        ResetSettingsToDefaults();
        g_settings.inputDevice[0] = INPUT_KEYBOARD;
        ASSERT_TRUE(LoadGraphics());
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        LoadAttackWaves();
        CountTimeTrialLevels();
        CountMalfunctionLevels();
        for (int n = 1; n <= levels; ++n) {
            ASSERT_TRUE(BufferLevelFile(n - 1, n, LEVELFILE_CLASSIC));
        }
        g_autoplay = 0;
        g_playerControlFn = ControlShipHuman;
    }
    void TearDown() override
    {
        g_autoplay = 0;
        GameFlow::TearDown();
        FreeLevelCache();
        ReleaseActiveAlienGfx();
        ReleaseGraphics();
        SysClosePack();
        SysCloseWindow();
    }
};

}  // namespace fixture
