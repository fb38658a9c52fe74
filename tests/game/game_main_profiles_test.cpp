// Start-up and the profiles: they are loaded before the window opens, and a
// default profile chooses the window mode.
#include "engine/debuglog.h"
#include "game/gamemain.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "platform/window.h"

#include "log_fixture.h"
#include "profile_fixture.h"

#include <gtest/gtest.h>

namespace {

void QuitAtOnce() { SysRequestQuit(); }

TEST(StartUpProfiles, TheDefaultProfilesWindowModeOpensTheWindow)
{
    ASSERT_TRUE(EnsureUserFolder());
    ProfileRecord full = fixture::ValidRecord("Full", 11);
    full.settingsCopy.windowed = 0;
    ProfileRecord windowed = fixture::ValidRecord("Windowed", 22);
    windowed.settingsCopy.windowed = 1;
    // Profile 1 is missing: the default, profile 2, becomes profile 1.
    fixture::WriteProfileFixture(0, full);
    fixture::WriteProfileFixture(2, windowed);
    ResetSettingsToDefaults();
    g_settings.windowed = 0;
    g_settings.defaultProfile = 2;
    ASSERT_TRUE(SaveSettings());

    g_mainLoopPassHook = QuitAtOnce;
    GameMain(0, nullptr);
    g_mainLoopPassHook = nullptr;

    EXPECT_EQ(g_profileCount, 2);
    EXPECT_EQ(g_settings.defaultProfile, 1);
    EXPECT_STREQ(GetProfileName(1), "Windowed");
    EXPECT_EQ(g_settings.windowed, 1);
    const bool desktopLarger = SysDesktopWidth() > kScreenWidth && SysDesktopHeight() > kScreenHeight;
    EXPECT_EQ(g_windowedAtStart, desktopLarger ? 1 : 0);
    EXPECT_NE(fixture::DebugLogText().find("Profiles loaded: 2"), std::string::npos);
}

}  // namespace
