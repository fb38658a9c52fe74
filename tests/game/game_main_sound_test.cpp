// The game started whole with a complete (tiny) sound data set: the title
// music and the greeting, and the log lines of a clean start.
#include "game/framedriver.h"
#include "game/gamemain.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"

#include "audio_driver_scope.h"
#include "log_fixture.h"
#include "sound_fixture.h"
#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one run of the game showed; each test starts its own watch afresh,
// or the run before it would end this one's three seconds at once.
struct TitleSeen {
    // Zero means the watch has not begun; the first hook call stamps it from the tick clock.
    uint32_t startMs = 0;
    int scene = MUSIC_NONE;
    bool titlePlaying = false;
    bool welcomeQueuedOrSaid = false;
    std::string path;
};
// Shared by the hook and both tests; each test clears it with TitleSeen{} before its run.
TitleSeen s_seen;

void WatchTheTitleForThreeSeconds()
{
    if (s_seen.startMs == 0) {
        s_seen.startMs = SysGetTicks();
    }
    // Latched: once the welcome flag reads 1 on any pass, the watch keeps it true even if later
    // passes read otherwise.
    s_seen.welcomeQueuedOrSaid = s_seen.welcomeQueuedOrSaid || g_frameDriverForProgram.welcomeVoicePlayed == 1;
    // Unsigned tick difference; once 3000 ms have passed, the music state is copied and a quit is
    // requested. The copy is needed because shutdown closes the sound, as the log and
    // g_soundEnabled checks after GameMain show.
    if (SysGetTicks() - s_seen.startMs >= 3000) {
        s_seen.scene = g_musicScene;
        s_seen.titlePlaying = SysChannelPlaying(g_musicStreamAlt);
        s_seen.path = g_musicPath;
        SysRequestQuit();
    }
}

TEST(GameMainSound, TheTitleMusicStartsAndTheGameSaysWelcome)
{
    fixture::InstallStartupData("e2e");
    // The sound data is written under the same folder name the start-up data was installed into.
    fixture::WriteCompleteSoundData(fs::path(std::getenv("HOME")) / "e2e");
    s_seen = TitleSeen{};
    g_mainLoopPassHook = WatchTheTitleForThreeSeconds;
    EXPECT_EQ(GameMain(0, nullptr), 0);
    g_mainLoopPassHook = nullptr;
    EXPECT_EQ(s_seen.scene, MUSIC_TITLE);
    EXPECT_TRUE(s_seen.titlePlaying) << "the MP3 of the settings' default source";
    EXPECT_NE(s_seen.path.find("data/music/title.mp3"), std::string::npos) << s_seen.path;
    EXPECT_TRUE(s_seen.welcomeQueuedOrSaid);
    const std::string log = fixture::DebugLogText();
    EXPECT_NE(log.find("All samples loaded is passed...\r\n"), std::string::npos);
    EXPECT_NE(log.find("Set volum passed...\r\n"), std::string::npos);
    EXPECT_EQ(log.find("SAMPLE LOAD ERROR"), std::string::npos);
    EXPECT_EQ(log.find("NOT FOUND"), std::string::npos);
    EXPECT_NE(log.find("SOUNDSYSTEM : Closing down...\r\n"), std::string::npos) << "shutdown closes the sound";
    // Read after GameMain has returned, so it reflects shutdown, not the running title.
    EXPECT_EQ(g_soundEnabled, 0);
}

TEST(GameMainSound, WithoutAnAudioDeviceTheGameStartsSilentlyWithOneLine)
{
    // Held for the whole test, this points audio at a driver name no device matches, so sound
    // initialisation fails.
    const fixture::AudioDriverForScope noDevice("no-such-driver");
    fixture::InstallStartupData("e2e-silent");
    fixture::WriteCompleteSoundData(fs::path(std::getenv("HOME")) / "e2e-silent");
    s_seen = TitleSeen{};
    g_mainLoopPassHook = WatchTheTitleForThreeSeconds;
    EXPECT_EQ(GameMain(0, nullptr), 0);
    g_mainLoopPassHook = nullptr;
    const std::string log = fixture::DebugLogText();
    size_t lines = 0;
    // The search starts at the error line and then counts every later "SOUNDSYSTEM", so the count
    // is 1 only if the error line exists and no other sound-system line follows it, such as the
    // closing-down line.
    for (size_t at = log.find("SOUNDSYSTEM : Error initializing soundcard !!\r\n"); at != std::string::npos;
         at = log.find("SOUNDSYSTEM", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u);
    // With no device, no sample or voice loading may be attempted or logged.
    EXPECT_EQ(log.find("SAMPLE"), std::string::npos);
    EXPECT_EQ(log.find("Voice sample"), std::string::npos);
    EXPECT_FALSE(s_seen.titlePlaying);
}

}  // namespace
