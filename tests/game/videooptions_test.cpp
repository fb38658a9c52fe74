/*
 * Checks the video options. Each toggle changes the setting, applies it to the live video state
 * and saves the settings file. InitGame opens the window in the saved mode, falls back to the
 * automatic renderer for good when the chosen one cannot be created, and notes in the debug log
 * what the software renderer cannot draw. Before each fixture case the settings are reset to
 * defaults and the debug log is recreated. The file and the log are read back straight from the
 * user folder.
 */
#include "game/videooptions.h"

#include "core/settings.h"
#include "engine/debuglog.h"
#include "game/gamemain.h"
#include "persist/settingsfile.h"
#include "platform/pack.h"
#include "platform/window.h"

#include "startup_fixture.h"

#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole settings file as bytes; a missing file gives an empty vector, which the size
// checks catch.
std::vector<uint8_t> SettingsFileBytes()
{
    std::ifstream in(fs::path(GameUserFolder()) / "ValKoren.inf", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Reads the debug log whole, so its lines can be searched.
std::string LogText()
{
    std::ifstream in(fs::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class VideoOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        ResetSettingsToDefaults();
    }
};

TEST_F(VideoOptionsTest, ToggleVSyncFlipsAppliesAndSaves)
{
    // From the defaults the first toggle turns vsync off; the setting, the applied flag and the
    // saved byte all follow, and the second toggle reverses all three.
    EXPECT_STREQ(ToggleVSync(), "VSYNC : OFF");
    EXPECT_EQ(g_settings.vsyncOff, 1);
    EXPECT_EQ(g_vsyncOn, 0);
    // The saved file is 1592 bytes long, and its byte 81 holds vsyncOff.
    ASSERT_EQ(SettingsFileBytes().size(), 1592u);
    EXPECT_EQ(SettingsFileBytes()[81], 1);

    EXPECT_STREQ(ToggleVSync(), "VSYNC : ON");
    EXPECT_EQ(g_settings.vsyncOff, 0);
    EXPECT_EQ(g_vsyncOn, 1);
    EXPECT_EQ(SettingsFileBytes()[81], 0);
}

TEST_F(VideoOptionsTest, CycleInterpolationGoesAutoOnOffAuto)
{
    // The mode steps from 0 (automatic) to 1 (on), then 2 (off), then back to 0, and byte 82 of
    // the saved file holds the mode after each step.
    EXPECT_STREQ(CycleInterpolation(), "INTERPOLATION : ON");
    EXPECT_EQ(g_interpolationMode, 1);
    EXPECT_EQ(SettingsFileBytes()[82], 1);
    EXPECT_STREQ(CycleInterpolation(), "INTERPOLATION : OFF");
    EXPECT_EQ(g_interpolationMode, 2);
    EXPECT_EQ(SettingsFileBytes()[82], 2);
    // Without a window nothing is blended, so automatic reports off.
    EXPECT_STREQ(CycleInterpolation(), "INTERPOLATION : AUTO - OFF");
    EXPECT_EQ(g_interpolationMode, 0);
    EXPECT_EQ(SettingsFileBytes()[82], 0);
}

TEST(RendererChoice, OnlyTheNamedDriversAreValid)
{
    // Each pair is an index and what ValidRendererIndex gives for it: 2, 5 and 6 stand, while -1,
    // 0, 1, 7 and 255 come back as 1.
    const int cases[][2] = {{-1, 1}, {0, 1}, {1, 1}, {2, 2}, {5, 5}, {6, 6}, {7, 1}, {255, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ValidRendererIndex(c[0]), c[1]) << c[0];
    }
}

TEST_F(VideoOptionsTest, ARendererThatCannotBeCreatedFallsBackToAutomaticForGood)
{
    // The test environment forces the software renderer over any choice.
    SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "SDL_RENDER_DRIVER");
    SysInit();
    fixture::InstallStartupData("gamedir");
    SysOpenPack(SysDataFolderPath("valkoren.pac"));
    g_settings.renderer = 2;  // a Windows-only driver
    // InitGame still succeeds. It uses renderer 1, stores 1 in the settings, saves the file with
    // the renderer at byte 1522 and logs the failure under the driver's name.
    ASSERT_EQ(InitGame(), 1);
    EXPECT_TRUE(SysHasWindow());
    EXPECT_EQ(g_rendererInUse, 1);
    EXPECT_EQ(g_settings.renderer, 1);
    const std::vector<uint8_t> saved = SettingsFileBytes();
    ASSERT_EQ(saved.size(), 1592u);
    EXPECT_EQ(saved[1522], 1);
    EXPECT_NE(LogText().find("ERROR :  Could not create the direct3d renderer, using auto\n"), std::string::npos);
    ExitGame();
}

// The terminal is not where a player looks: the debug log says it too.
TEST_F(VideoOptionsTest, TheSoftwareRenderersLackOfComposedBlendModesIsInTheDebugLog)
{
    SysInit();
    fixture::InstallStartupData("gamedir");
    SysOpenPack(SysDataFolderPath("valkoren.pac"));
    ASSERT_EQ(InitGame(), 1);
    // The log line is searched for only once the software renderer is confirmed as the one in use;
    // on failure the whole log is printed.
    ASSERT_STREQ(SysRendererName(), "software");
    const std::string line = "The software renderer cannot draw composed blend modes; using SDL's standard modes\n";
    EXPECT_NE(LogText().find(line), std::string::npos) << LogText();
    ExitGame();
}

TEST_F(VideoOptionsTest, InitGameOpensTheWindowModeOfTheSettings)
{
    SysInit();
    fixture::InstallStartupData("gamedir");
    SysOpenPack(SysDataFolderPath("valkoren.pac"));
    g_settings.vsyncOff = 1;
    ASSERT_EQ(InitGame(), 1);
    EXPECT_EQ(g_fullscreen, 0);
    EXPECT_EQ(g_vsyncOn, 0) << "the video settings are applied before the window opens";
    EXPECT_FALSE(fs::exists(fs::path(GameUserFolder()) / "ValKoren.inf")) << "nothing to save";
    ExitGame();

    // InitGame can run again after ExitGame, and with windowed cleared it opens fullscreen.
    g_settings.windowed = 0;
    ASSERT_EQ(InitGame(), 1);
    EXPECT_EQ(g_fullscreen, 1);
    ExitGame();
}

}  // namespace
