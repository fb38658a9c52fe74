// The game started on the data set the build made: every effect and both
// voice sets load without a missing or refused file, and the title music
// starts from its MP3.
#include "game/gamemain.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "sound/music.h"

#include "log_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint32_t s_startMs = 0;
bool s_titlePlaying = false;

// Two seconds of title: the song starts 1.5 s after loading.
void WatchTheTitle()
{
    if (s_startMs == 0) {
        s_startMs = SysGetTicks();
    }
    if (SysGetTicks() - s_startMs >= 2000) {
        s_titlePlaying = g_musicScene == MUSIC_TITLE && SysChannelPlaying(g_musicStreamAlt);
        SysRequestQuit();
    }
}

TEST(SoundStartupData, EverySampleAndVoiceOfTheBuiltDataLoads)
{
    g_mainLoopPassHook = WatchTheTitle;
    EXPECT_EQ(GameMain(0, nullptr), 0);
    g_mainLoopPassHook = nullptr;

    const std::string log = fixture::DebugLogText();
    EXPECT_NE(log.find("All samples loaded is passed...\r\n"), std::string::npos);
    EXPECT_EQ(log.find("SAMPLE LOAD ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("NOT FOUND"), std::string::npos) << log;
    EXPECT_TRUE(s_titlePlaying) << "the title's MP3 plays";
}

}  // namespace
