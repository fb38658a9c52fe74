// The log-out: the profile store's part and the screen's.
#include "game/logout.h"

#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/settings.h"
#include "core/windowinput.h"
#include "persist/profiles.h"

#include "frontend_scope.h"
#include "profile_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using fixture::ProfileStoreTest;

const ProfileRecord kZeroRecord{};
int s_hookCalls = 0;
void CountHook() { ++s_hookCalls; }

TEST_F(ProfileStoreTest, LogOutStoresTheSettingsAndLeavesNoProfile)
{
    s_hookCalls = 0;  // none yet, whatever a run before in the process counted
    ASSERT_EQ(CreateProfile("Leaver", "", false), 0);
    g_currentProfile = 0;
    // A value-initialised record, the byte pattern the in-memory profile record must match once
    // the log-out has cleared it.
    g_settings.musicVolume = 42;
    fixture::FrontEndScope frontEnd;
    // The close-all-windows hook is swapped for a counter after the front-end scope is made, so
    // the test sees exactly one call without any real windows.
    g_frontEnd.closeAllGuiWindows = CountHook;
    // A hand-over file is planted in the user folder so the test can check that the log-out
    // deletes it.
    std::ofstream(fs::path(GameUserFolder()) / "setpro.dat") << "hand-over";
    // The profile window is marked open and the click that led to the log-out is left pending, so
    // the test can see both reset.
    g_profileWindowOpen = 1;
    g_clickedWindow = 2;
    g_clickedButtonId = 90;
    LogOutProfile();
    EXPECT_EQ(g_currentProfile, -1);
    EXPECT_EQ(s_hookCalls, 1) << "the windows close";
    EXPECT_EQ(g_profileWindowOpen, 0);
    EXPECT_EQ(g_clickedWindow, -1) << "the log-out's click is spent";
    EXPECT_EQ(g_clickedButtonId, -1);
    EXPECT_FALSE(fs::exists(fs::path(GameUserFolder()) / "setpro.dat")) << "the hand-over file goes";
    // The volume set before the log-out must reach the settings copy in the profile stored on
    // disk.
    EXPECT_EQ(fixture::ReadProfileFixture(0).settingsCopy.musicVolume, 42);
    EXPECT_EQ(std::memcmp(&g_profileRecord, &kZeroRecord, sizeof g_profileRecord), 0);
}

}  // namespace
