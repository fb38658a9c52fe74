// The splash screens on the virtual clock: the fade in and out read back as
// pixels, the first second in which nothing skips, the wait for a skipping
// key's release, a missing picture, a quit, and a skipping click that must
// not reach the title's windows.
#include "frontend/splashscreens.h"

#include "core/mousemode.h"
#include "core/windowinput.h"
#include "frontend/guiwindows.h"
#include "platform/input.h"

#include "loop_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Splash : fixture::LoopTest {
    fixture::PackBuilder Pictures() override
    {
        fixture::PackBuilder pack;
        pack.Add(kCompanySplashPicture, fixture::SolidPicture(kCompanySplashPicture, 800, 600, {255, 255, 255, 255}));
        return pack;
    }

    // The brightness of every frame presented, in order.
    std::vector<int> frames;
    void WatchFrames()
    {
        frames.clear();
        s_onDelay = [this](uint64_t ns) {
            if (ns >= kFrameWaitAtLeast) {
                frames.push_back(Red(400, 300));
            }
        };
    }
};

TEST_F(Splash, FadesInOverAHundredFramesStaysFiveSecondsAndFadesOutInAHundredAndTwelve)
{
    WatchFrames();
    const uint32_t start = NowMs();
    ShowCompanySplash();
    const uint32_t took = NowMs() - start;

    ASSERT_GT(frames.size(), 300u);
    EXPECT_LT(frames[0], 5) << "it starts black";
    size_t firstFull = 0;
    while (firstFull < frames.size() && frames[firstFull] < 250) {
        ++firstFull;
    }
    EXPECT_GE(firstFull + 1, 100u);
    EXPECT_LE(firstFull + 1, 105u);
    size_t fadeStart = firstFull;
    while (fadeStart < frames.size() && frames[fadeStart] >= 250) {
        ++fadeStart;
    }
    // Shown until five seconds after the start, at 16 ms a frame.
    EXPECT_NEAR(static_cast<double>(fadeStart) * 16.0, 5000.0, 40.0);
    const size_t fadeFrames = frames.size() - fadeStart;
    EXPECT_GE(fadeFrames, 109u);
    EXPECT_LE(fadeFrames, 113u) << "the last pass of the fade-out presents nothing";
    EXPECT_LT(frames.back(), 3);
    EXPECT_NEAR(took, 5000.0 + 16.0 * 112.0, 40.0);
    EXPECT_EQ(g_texSplash, nullptr) << "the picture is released";
}

TEST_F(Splash, AKeyHeldFromTheStartSkipsOnlyAfterTheFirstSecondThenWaitsForItsRelease)
{
    for (int key : {GK_SPACE, GK_ESCAPE, GK_LCTRL}) {
        SCOPED_TRACE(key);
        Hold(key, true);
        const uint32_t start = NowMs();
        uint32_t waitBegan = 0;
        int framesPresented = 0;
        s_onDelay = [&](uint64_t ns) {
            if (ns >= kFrameWaitAtLeast) {
                ++framesPresented;
                return;
            }
            if (waitBegan == 0) {
                waitBegan = NowMs();
            }
            if (NowMs() - waitBegan >= 300) {
                Hold(key, false);
            }
        };
        ShowCompanySplash();
        const uint32_t end = NowMs();
        ASSERT_NE(waitBegan, 0u) << "it waited for the key";
        EXPECT_GE(waitBegan - start, 1000u) << "nothing skips in the first second";
        EXPECT_LE(waitBegan - start, 1020u) << "then the held key skips at once";
        EXPECT_GE(end - waitBegan, 300u) << "and the splash ends only once the key is up";
        EXPECT_LE(framesPresented, 64);
        EXPECT_EQ(g_texSplash, nullptr);
    }
}

TEST_F(Splash, AMissingPictureOrAQuitEndsTheSplashAtOnce)
{
    WatchFrames();
    const uint32_t start = NowMs();
    ShowGameSplash();  // not in the pack
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(NowMs(), start);

    // A quit in the middle ends it after the frame that saw it.
    s_onDelay = [this](uint64_t ns) {
        if (ns >= kFrameWaitAtLeast) {
            frames.push_back(0);
            if (frames.size() == 40) {
                SysRequestQuit();
            }
        }
    };
    ShowCompanySplash();
    EXPECT_EQ(frames.size(), 40u);
    EXPECT_EQ(g_texSplash, nullptr);

    // Also while it waits for a key's release.
    g_quitRequested = 0;
    Hold(GK_SPACE, true);
    s_onDelay = [](uint64_t ns) {
        if (ns < kFrameWaitAtLeast) {
            SysRequestQuit();
        }
    };
    ShowCompanySplash();
    EXPECT_TRUE(SysQuitRequested());
}

TEST_F(Splash, AClickThatSkipsLeavesNoClickForTheTitle)
{
    s_mouse.left = true;
    const uint32_t start = NowMs();
    ShowCompanySplash();
    EXPECT_GE(NowMs() - start, 1000u);
    EXPECT_LE(NowMs() - start, 1020u) << "a click skips at once and the button is not waited for";
    EXPECT_EQ(g_mouseLeftDown, 1) << "whatever comes next sees the button held";
    EXPECT_EQ(g_guiWindowsForProgram.pressTracked, 1);

    // The title's first window under the held button, then the release.
    InitGuiWindows();
    g_mouseMode = 1;
    const int slot = OpenGuiWindow(100, 100, 300, 200, kSlidingFrame);
    while (g_guiWindowsForProgram.windows[slot].slideOffset != 0.0f) {
        DrawGuiWindow(slot);
    }
    AddButton(20, 55, slot, 10, "AAAA", 1);
    g_clickedButtonId = -1;
    g_mouseX = 130;
    g_mouseY = 160;
    g_mouseLeftUp = 0;
    ProcessWindowEvents();
    g_mouseLeftDown = 0;
    g_mouseLeftUp = 1;
    ReleaseWindowPressLatches();
    ProcessWindowEvents();
    EXPECT_EQ(g_clickedButtonId, -1) << "the release of the skipping click clicks nothing";

    // A fresh press and release there does click.
    g_mouseLeftDown = 1;
    g_mouseLeftUp = 0;
    ProcessWindowEvents();
    g_mouseLeftDown = 0;
    g_mouseLeftUp = 1;
    ReleaseWindowPressLatches();
    ProcessWindowEvents();
    EXPECT_EQ(g_clickedButtonId, 10);
}

}  // namespace
