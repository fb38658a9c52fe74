// Start-up and the settings file: what a start takes from it and what it
// always resets.
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "game/gamemain.h"
#include "persist/settingsfile.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Passed as the main-loop hook, it asks for a quit on the first pass, so GameMain runs its
// start-up, one loop pass and its shutdown, then returns.
void QuitAtOnce() { SysRequestQuit(); }

TEST(StartUpSettings, EveryStartBeginsOnNormalInOnePlayerModeWithPace60)
{
    ASSERT_TRUE(EnsureUserFolder());
    ResetSettingsToDefaults();
    // The saved file holds values a start must override (ace, pace 80) beside one it must keep
    // (music volume 33).
    g_settings.difficulty = DIFFICULTY_ACE;
    g_settings.difficultyPace = 80;
    g_settings.musicVolume = 33;
    ASSERT_TRUE(SaveSettings());
    // Zeroing the live settings after the save means any value seen after the start came from the
    // file or from the start's own resets.
    std::memset(&g_settings, 0, sizeof g_settings);
    g_session.gameMode = MODE_TIME_TRIAL;

    g_mainLoopPassHook = QuitAtOnce;
    GameMain(0, nullptr);
    g_mainLoopPassHook = nullptr;

    EXPECT_EQ(g_settings.musicVolume, 33) << "the file was read";
    EXPECT_EQ(g_settings.difficulty, DIFFICULTY_NORMAL);
    EXPECT_EQ(g_settings.difficultyPace, 60);
    EXPECT_EQ(g_session.gameMode, MODE_ONE_PLAYER);
    EXPECT_EQ(g_settingsForProgram.showPresets, 0);
    EXPECT_EQ(g_session.levelAtStart, -1) << "the session has its start values";
    EXPECT_EQ(g_session.bombSpeed, 4.0f);
}

TEST(StartUpSettings, AFirstStartOffersThePresetsAndWritesNoFile)
{
    ASSERT_TRUE(EnsureUserFolder());
    // Without the settings file this start counts as a first start.
    fs::remove(fs::path(GameUserFolder()) / "ValKoren.inf");
    g_mainLoopPassHook = QuitAtOnce;
    GameMain(0, nullptr);
    g_mainLoopPassHook = nullptr;
    EXPECT_EQ(g_settingsForProgram.showPresets, 1);
    EXPECT_EQ(g_settings.windowed, 1);
    EXPECT_EQ(g_settings.formatVersion, 120);
    // The defaults the first start set up stay in memory only.
    EXPECT_FALSE(fs::exists(fs::path(GameUserFolder()) / "ValKoren.inf"));
}

}  // namespace
