// Start-up shows the maker's splash and then the game's, after the levels
// are loaded and before the main loop; a quit during the first skips the
// second. The splashes run on a virtual clock here, skipped with SPACE once
// their first second is over.
#include "game/gamemain.h"

#include "core/settings.h"
#include "engine/debuglog.h"
#include "frontend/splashscreens.h"
#include "persist/settingsfile.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"

#include "startup_fixture.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

uint64_t s_now = 1000000000ULL;
bool s_keys[SDL_SCANCODE_COUNT] = {};
int s_splashFrames = 0;  // frames presented while a splash picture is up
int s_skips = 0;
int s_quitAtSplashFrame = 0;  // 0: never

uint64_t Now() { return s_now; }

// A frame's wait holds SPACE (the splash skips once its first second is
// over); the wait for its release lets it go.
void Delay(uint64_t ns)
{
    s_now += ns;
    if (ns < 2000000ULL) {
        if (s_keys[SDL_SCANCODE_SPACE]) {
            s_keys[SDL_SCANCODE_SPACE] = false;
            ++s_skips;
        }
        return;
    }
    if (g_texSplash == nullptr) {
        return;
    }
    ++s_splashFrames;
    s_keys[SDL_SCANCODE_SPACE] = s_skips < 2;
    if (s_splashFrames == s_quitAtSplashFrame) {
        SysRequestQuit();
    }
}

void QuitAfterOnePass() { SysRequestQuit(); }

std::string DebugLog()
{
    std::ifstream in(fs::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A start-up on fresh counts, quit at that splash frame (0: never).
void RunStartUp(const char* folder, int quitAtSplashFrame = 0)
{
    s_splashFrames = 0;
    s_skips = 0;
    s_quitAtSplashFrame = quitAtSplashFrame;
    std::fill(std::begin(s_keys), std::end(s_keys), false);
    fixture::FixtureOptions options;
    for (const char* name : {"brelomatics.jpg", "splashscreen.jpg"}) {
        const std::vector<uint8_t> bytes = fixture::SolidPicture(name, 800, 600, {255, 255, 255, 255});
        options.extra[name] = std::string(bytes.begin(), bytes.end());
    }
    fixture::InstallStartupData(folder, options);
    // The plain flip: one wait a frame, which is how the frames are counted.
    ASSERT_TRUE(EnsureUserFolder());
    ResetSettingsToDefaults();
    g_settings.interpolation = 2;
    ASSERT_TRUE(SaveSettings());
    SysSetClockForTesting(Now, Delay);
    SysSetKeyboardStateForTesting(s_keys, SDL_SCANCODE_COUNT);
    SysSetKeyLookupForTesting([](uint32_t) { return 0; });
    g_mainLoopPassHook = QuitAfterOnePass;
    EXPECT_EQ(GameMain(0, nullptr), 0);
    g_mainLoopPassHook = nullptr;
    SysSetKeyLookupForTesting(nullptr);
    SysSetKeyboardStateForTesting(nullptr, 0);
    SysSetClockForTesting(nullptr, nullptr);
}

TEST(GameMainSplash, BothSplashesFollowTheLoadingInTheirOrder)
{
    RunStartUp("splash-both");
    EXPECT_EQ(s_skips, 2) << "each splash ran until SPACE skipped it";
    EXPECT_GE(s_splashFrames, 2 * 62) << "a second of each";
    const std::string log = DebugLog();
    const size_t loaded = log.find("Preoading of all level data is passed...\r\n");
    const size_t company = log.find("Brelomatics splash is passed...\r\n");
    const size_t game = log.find("Game splash is passed...\r\n");
    ASSERT_NE(loaded, std::string::npos);
    ASSERT_NE(company, std::string::npos);
    ASSERT_NE(game, std::string::npos);
    EXPECT_LT(loaded, company);
    EXPECT_LT(company, game);
}

TEST(GameMainSplash, AQuitDuringTheFirstSplashSkipsTheSecond)
{
    RunStartUp("splash-quit", 10);
    EXPECT_EQ(s_skips, 0);
    EXPECT_EQ(s_splashFrames, 10) << "the second never showed";
    const std::string log = DebugLog();
    EXPECT_NE(log.find("Brelomatics splash is passed...\r\n"), std::string::npos);
    EXPECT_EQ(log.find("Game splash is passed...\r\n"), std::string::npos);
}

}  // namespace
