/*
 * Checks the platform layer's frame pacing, interpolation choice, letterboxing and window
 * handling, reading its globals directly to see the result. The plain rules are called with chosen
 * inputs and no window. FramePacing installs a fake clock whose delay moves the fake time forward,
 * so every wait SysFlip asks for is recorded exactly. RealWindow opens an actual 800 x 600 window
 * through SDL and checks that the back-buffer texture stays the render target through flips,
 * events and a covered window. Each fixture puts back the frame rate of 60 and removes any clock
 * or focus callback it installed, because these globals outlive a test.
 */
#include "platform/clock.h"
#include "platform/sdl_handles.h"
#include "platform/system.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrameRate, PeriodIsWholeMilliseconds)
{
    struct Case {
        int fps;
        int periodMs;
    };
    // The period is 1000 / fps with the fraction dropped: 60 gives 16, 54 gives 18 (from 18.5), 30
    // gives 33, 1 gives 1000. Zero, a negative rate and 2000 all give a period of 0, while
    // g_targetFps keeps the rate exactly as it was passed.
    const Case cases[] = {{60, 16}, {54, 18}, {30, 33}, {1, 1000}, {0, 0}, {-5, 0}, {2000, 0}};
    for (const Case& c : cases) {
        SysSetFrameRate(c.fps);
        EXPECT_EQ(g_targetFps, c.fps);
        EXPECT_EQ(g_framePeriodMs, c.periodMs) << "fps " << c.fps;
    }
    // The rate is a global, so the default is put back for the tests that follow.
    SysSetFrameRate(60);
}

TEST(FrameRate, InterpolationRule)
{
    struct Case {
        const char* what;
        int mode, periodMs;
        bool prevFrame, vsync;
        float refreshHz;
        int fps;
        bool want;
    };
    // Mode 0 is automatic, 1 forced on and 2 forced off, as the case names show. In automatic mode
    // interpolation is off only when vsync is on and the known refresh rate is within half a hertz
    // of the frame rate: 59.6 Hz against 60 fps is off, while 144 Hz, no vsync, an unknown rate of
    // 0, or 54 fps on 60 Hz are on. Even when forced on, a period of 0 or no previous-frame
    // texture gives off.
    const Case cases[] = {
        {"auto, vsync at the game's own rate", 0, 16, true, true, 60.0f, 60, false},
        {"auto, vsync within half a hertz", 0, 16, true, true, 59.6f, 60, false},
        {"auto, vsync on a 144 Hz display", 0, 16, true, true, 144.0f, 60, true},
        {"auto, no vsync on a 60 Hz display", 0, 16, true, false, 60.0f, 60, true},
        {"auto, vsync but the rate is unknown", 0, 16, true, true, 0.0f, 60, true},
        {"auto, easy difficulty on a 60 Hz display", 0, 18, true, true, 60.0f, 54, true},
        {"forced on", 1, 16, true, true, 60.0f, 60, true},
        {"forced off", 2, 16, true, false, 144.0f, 60, false},
        {"no frame cap", 1, 0, true, false, 144.0f, 0, false},
        {"no previous-frame texture", 1, 16, false, false, 144.0f, 60, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SysInterpolationRule(c.mode, c.periodMs, c.prevFrame, c.vsync, c.refreshHz, c.fps), c.want) << c.what;
    }
}

TEST(FrameRate, UnknownInterpolationModeIsAutomatic)
{
    // 7 is no known mode, so it is stored as 0, automatic. The 2 that follows is kept as given,
    // and the last call puts back the default.
    SysSetInterpolationMode(7);
    EXPECT_EQ(g_interpolationMode, 0);
    SysSetInterpolationMode(2);
    EXPECT_EQ(g_interpolationMode, 2);
    SysSetInterpolationMode(0);
}

TEST(Letterbox, ScalesAndCentresTheLogicalScreen)
{
    struct Case {
        float outW, outH;
        SysFRect want;
    };
    // The 800 x 600 logical screen is scaled by the smaller of the two ratios and centred. For
    // 1600 x 1000 the ratios are 2 and 1.667, so the width is 1333.33 and x = (1600 - 1333.33) / 2
    // = 133.33. For 800 x 1200 the scale is 1 and y = (1200 - 600) / 2 = 300. An output of zero in
    // either dimension gives an empty rectangle.
    const Case cases[] = {
        {800, 600, {0, 0, 800, 600}},
        {1600, 1000, {133.333333f, 0, 1333.333333f, 1000}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {800, 1200, {0, 300, 800, 600}},
        {0, 0, {0, 0, 0, 0}},
        {1920, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SysFRect r = SysComputeLetterbox(c.outW, c.outH, 800, 600);
        EXPECT_NEAR(r.x, c.want.x, 0.01f) << c.outW << " x " << c.outH;
        EXPECT_NEAR(r.y, c.want.y, 0.01f) << c.outW << " x " << c.outH;
        EXPECT_NEAR(r.w, c.want.w, 0.01f) << c.outW << " x " << c.outH;
        EXPECT_NEAR(r.h, c.want.h, 0.01f) << c.outW << " x " << c.outH;
    }
    // Before any window exists the logical size is already 800 x 600.
    EXPECT_EQ(g_logicalWidth, 800);
    EXPECT_EQ(g_logicalHeight, 600);
    // With no window the letterbox is the logical size itself, at scale 1.
    const SysFRect noWindow = SysLetterboxRect();
    EXPECT_EQ(noWindow.w, 800.0f);
    EXPECT_EQ(noWindow.h, 600.0f);
}

// A clock that only moves when the test or the pacing delay moves it.
uint64_t s_fakeNow = 0;
// Every delay the code under test asks for, in order, so a test can read how long each flip
// waited.
std::vector<uint64_t> s_delays;
uint64_t FakeNow() { return s_fakeNow; }
// The fake time moves forward by exactly the requested wait, so after a flip the clock stands
// where a real sleep would have left it.
void FakeDelay(uint64_t ns)
{
    s_delays.push_back(ns);
    s_fakeNow += ns;
}

class FramePacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake time starts at one second. g_lastFlipNs is set to the same value, so the first
        // flip measures its frame from the start of the test.
        s_fakeNow = 1000000000ULL;
        s_delays.clear();
        SysSetClockForTesting(FakeNow, FakeDelay);
        g_lastFlipNs = s_fakeNow;
        SysSetFrameRate(60);
    }
    // Nulls put the real clock back.
    void TearDown() override { SysSetClockForTesting(nullptr, nullptr); }
};

TEST_F(FramePacing, EachFrameGetsItsWholePeriod)
{
    const uint64_t ms = 1000000ULL;
    const uint64_t start = s_fakeNow;
    // Work of 5 ms, then 12 ms, then 0 ms: each flip waits out the rest of 16 ms.
    for (uint64_t work : {5 * ms, 12 * ms, 0 * ms}) {
        s_fakeNow += work;
        SysFlip();
        // At 60 fps the period is 16 ms. Work of 5 ms leaves a wait of 11, 12 leaves 4 and 0
        // leaves 16, so the three frames take exactly 48 ms.
        EXPECT_EQ(s_delays.back(), 16 * ms - work);
        // Both the last flip time and the start of the next logic frame are taken after the wait.
        EXPECT_EQ(g_lastFlipNs, s_fakeNow);
        EXPECT_EQ(g_logicFrameStartNs, s_fakeNow);
    }
    EXPECT_EQ(s_fakeNow - start, 48 * ms);
}

TEST_F(FramePacing, LateFramesDoNotWaitAndDoNotBankTime)
{
    const uint64_t ms = 1000000ULL;
    // 40 ms since the last flip is already past the 16 ms period, so no delay is asked for at all.
    s_fakeNow += 40 * ms;
    SysFlip();
    EXPECT_TRUE(s_delays.empty());
    // The next frame is measured from the end of the late one, not from the schedule.
    s_fakeNow += 1 * ms;
    SysFlip();
    ASSERT_EQ(s_delays.size(), 1u);
    // A wait of 15 ms means the 24 ms overrun was not carried forward to shorten the next frame.
    EXPECT_EQ(s_delays[0], 15 * ms);
}

TEST_F(FramePacing, NoCapMeansNoWait)
{
    // A period of 0 means no delay is asked for, even 1 microsecond after the last flip.
    SysSetFrameRate(0);
    s_fakeNow += 1000;
    SysFlip();
    EXPECT_TRUE(s_delays.empty());
    SysSetFrameRate(60);
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SysInit();
        ASSERT_TRUE(SysOpenWindow(800, 600, true, "test", nullptr)) << SDL_GetError();
        // A rate of 0 keeps real flips in these tests from sleeping.
        SysSetFrameRate(0);
        SysSetFocusCallback(nullptr);
    }
    void TearDown() override
    {
        SysSetFocusCallback(nullptr);
        // The rate goes back to 60 after the window is closed, so tests that follow see the
        // default.
        SysCloseWindow();
        SysSetFrameRate(60);
    }
    static uint32_t BackBufferPixel(int x, int y)
    {
        // Pixels are read from the current target, so the back buffer is made the target first.
        SDL_SetRenderTarget(g_renderer, g_backBuffer);
        const SDL_Rect r{x, y, 1, 1};
        SDL_Surface* s = SDL_RenderReadPixels(g_renderer, &r);
        EXPECT_NE(s, nullptr);
        if (!s) {
            return 0;
        }
        const SDL_PixelFormatDetails* fmt = SDL_GetPixelFormatDetails(s->format);
        Uint8 red, green, blue, alpha;
        SDL_ReadSurfacePixel(s, 0, 0, &red, &green, &blue, &alpha);
        SDL_DestroySurface(s);
        (void)fmt;
        // The pixel is packed as 0xRRGGBB with alpha dropped, so 0xC8280A means red 200, green 40,
        // blue 10.
        return (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
    }
};

TEST_F(RealWindow, OpensWithAClearedLogicalBackBuffer)
{
    EXPECT_TRUE(SysHasWindow());
    EXPECT_EQ(g_logicalWidth, 800);
    EXPECT_EQ(g_logicalHeight, 600);
    float w = 0, h = 0;
    SDL_GetTextureSize(g_backBuffer, &w, &h);
    EXPECT_EQ(w, 800.0f);
    EXPECT_EQ(h, 600.0f);
    EXPECT_EQ(SDL_GetRenderTarget(g_renderer), g_backBuffer);
    // The centre pixel is 0, so the back buffer starts cleared to black.
    EXPECT_EQ(BackBufferPixel(400, 300), 0u);
    EXPECT_STRNE(SysRendererName(), "");
}

TEST_F(RealWindow, ATestCanKeepTheRendererFromWaitingForTheDisplay)
{
    SysSetVSync(true);
    ASSERT_TRUE(SysVSyncActive());
    // Forbidding the wait turns vsync off at once, even though the game has asked for it.
    SysAllowVSyncForTesting(false);
    EXPECT_FALSE(SysVSyncActive());
    SysSetVSync(true);
    EXPECT_FALSE(SysVSyncActive()) << "the game's wish does not bring the wait back";
    // The game's request is still stored in g_vsyncOn, so it can take effect again once the wait
    // is allowed.
    EXPECT_EQ(g_vsyncOn, 1) << "but is kept";
    ASSERT_TRUE(SysOpenWindow(800, 600, true, "test", nullptr));
    EXPECT_FALSE(SysVSyncActive()) << "nor does a new window";
    // Allowing the wait again applies the stored request with no further call to SysSetVSync.
    SysAllowVSyncForTesting(true);
    EXPECT_TRUE(SysVSyncActive()) << "allowed again, the wish applies";
}

TEST_F(RealWindow, FlipKeepsTheBackBufferAndItsTarget)
{
    // This draws into the back buffer, because the back buffer is the render target after opening.
    SDL_SetRenderDrawColor(g_renderer, 200, 40, 10, 255);
    const SDL_FRect box{100, 100, 50, 50};
    SDL_RenderFillRect(g_renderer, &box);
    const int before = g_frameCounter;
    SysFlip();
    SysFlip();
    EXPECT_EQ(g_frameCounter, before + 2);
    EXPECT_EQ(SDL_GetRenderTarget(g_renderer), g_backBuffer);
    // The box's colour of 200, 40, 10 survives two flips, so a flip neither clears the back buffer
    // nor swaps it for another one.
    EXPECT_EQ(BackBufferPixel(120, 120), 0xC8280Au);
    EXPECT_EQ(BackBufferPixel(10, 10), 0u);
}

TEST_F(RealWindow, TheLetterboxFollowsTheWindowWhateverTheRenderTarget)
{
    // Some video drivers keep their own window size; the test is skipped there, because the
    // expected numbers need a 1600 x 1000 output.
    ASSERT_TRUE(SDL_SetWindowSize(g_window, 1600, 1000));
    SDL_SyncWindow(g_window);
    int w = 0, h = 0;
    ASSERT_TRUE(SDL_GetRenderOutputSize(g_renderer, &w, &h));
    if (w != 1600 || h != 1000) {
        GTEST_SKIP() << "the video driver keeps the window at " << w << " x " << h;
    }
    // The back buffer is the target for most of a frame, when the mouse is
    // read, and has been drawn on.
    ASSERT_EQ(SDL_GetRenderTarget(g_renderer), g_backBuffer);
    const SDL_FRect spot{10, 10, 5, 5};
    // The draw is flushed while the back buffer is still the target, so the letterbox must be
    // taken from the window's output size and not from the target's size. The expected rectangle
    // is the 1600 x 1000 case from the Letterbox test.
    SDL_RenderFillRect(g_renderer, &spot);
    SDL_FlushRenderer(g_renderer);
    const SysFRect box = SysLetterboxRect();
    EXPECT_NEAR(box.x, 133.33f, 0.01f);
    EXPECT_NEAR(box.y, 0.0f, 0.01f);
    EXPECT_NEAR(box.w, 1333.33f, 0.01f);
    EXPECT_NEAR(box.h, 1000.0f, 0.01f);
}

TEST_F(RealWindow, ReopeningReplacesTheWindow)
{
    // A second open while a window already exists must succeed and leave a window.
    ASSERT_TRUE(SysOpenWindow(800, 600, true, "again", nullptr));
    EXPECT_TRUE(SysHasWindow());
    SysCloseWindow();
    EXPECT_FALSE(SysHasWindow());
    SysCloseWindow();  // closing twice is harmless
}

TEST_F(RealWindow, QuitAndCloseEventsRaiseTheQuitFlag)
{
    for (SDL_EventType type : {SDL_EVENT_QUIT, SDL_EVENT_WINDOW_CLOSE_REQUESTED}) {
        // The flag only rises, so it is lowered by hand before each event type.
        g_quitRequested = 0;
        SDL_Event e{};
        e.type = type;
        e.window.windowID = SDL_GetWindowID(g_window);
        ASSERT_TRUE(SDL_PushEvent(&e));
        // Pushing an event changes nothing by itself; only SysPumpEvents reads the queue.
        EXPECT_FALSE(SysQuitRequested());
        SysPumpEvents();
        EXPECT_TRUE(SysQuitRequested()) << type;
        SysPumpEvents();
        EXPECT_TRUE(SysQuitRequested()) << "the flag only rises";
    }
}

std::vector<int> s_focusCalls;
// Records each focus change: 0 when focus is lost, 1 when it is gained.
void RecordFocus(int gained) { s_focusCalls.push_back(gained); }

void PushWindowEvent(SDL_EventType type)
{
    SDL_Event e{};
    e.type = type;
    // The event carries this window's ID, the way SDL's own window events do.
    e.window.windowID = SDL_GetWindowID(g_window);
    ASSERT_TRUE(SDL_PushEvent(&e));
}

TEST_F(RealWindow, FocusEventsReachTheCallback)
{
    // Drains whatever the driver queued when the window opened, so only the pushed events reach
    // the callback.
    SysPumpEvents();  // whatever the driver sent on opening
    s_focusCalls.clear();
    SysSetFocusCallback(RecordFocus);

    PushWindowEvent(SDL_EVENT_WINDOW_FOCUS_LOST);
    SysPumpEvents();
    EXPECT_EQ(g_windowActive, 0);
    EXPECT_EQ(s_focusCalls, std::vector<int>{0});

    // While inactive the flip waits; a regained focus lets it go on.
    PushWindowEvent(SDL_EVENT_WINDOW_FOCUS_GAINED);
    // The gain event is already queued before the wait begins. The wait reads it itself, sets
    // g_windowActive back to 1 and calls the callback, and only then returns.
    SysWaitWhileInactive();
    EXPECT_EQ(g_windowActive, 1);
    EXPECT_EQ(s_focusCalls, (std::vector<int>{0, 1}));
}

TEST_F(RealWindow, QuitEndsTheWaitWhileInactive)
{
    PushWindowEvent(SDL_EVENT_WINDOW_FOCUS_LOST);
    SysPumpEvents();
    ASSERT_EQ(g_windowActive, 0);
    // A quit request made while the window is inactive must end the wait, even though no focus
    // event is queued.
    SysRequestQuit();
    SysWaitWhileInactive();  // returns at once
    EXPECT_TRUE(SysQuitRequested());
}

// What the window itself shows at a point (the back buffer stays the target).
uint32_t WindowPixel(int x, int y)
{
    // The null target reads the window itself. The back buffer is made the target again before
    // anything else, so the caller's drawing target is unchanged.
    SDL_SetRenderTarget(g_renderer, nullptr);
    const SDL_Rect r{x, y, 1, 1};
    SDL_Surface* s = SDL_RenderReadPixels(g_renderer, &r);
    SDL_SetRenderTarget(g_renderer, g_backBuffer);
    EXPECT_NE(s, nullptr);
    if (!s) {
        return 0;
    }
    Uint8 red, green, blue, alpha;
    SDL_ReadSurfacePixel(s, 0, 0, &red, &green, &blue, &alpha);
    SDL_DestroySurface(s);
    return (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
}

// The window as a box or another window leaves it on a display that keeps
// nothing of what they covered: their picture, until the game paints again.
void CoverWindow()
{
    SDL_SetRenderTarget(g_renderer, nullptr);
    SDL_SetRenderDrawColor(g_renderer, 20, 30, 240, 255);
    SDL_RenderClear(g_renderer);
    SDL_FlushRenderer(g_renderer);
    SDL_SetRenderTarget(g_renderer, g_backBuffer);
}

// No frame may follow for seconds (the work the box interrupted, or a game
// waiting for the focus): the window shows the last frame again at once.
TEST_F(RealWindow, AWindowUncoveredShowsTheLastFrameAgain)
{
    constexpr uint32_t kLastFrame = 0xC8280Au;
    constexpr uint32_t kCover = 0x141EF0u;
    SDL_SetRenderDrawColor(g_renderer, 200, 40, 10, 255);
    SDL_RenderClear(g_renderer);
    // A flip shows the back buffer, all 200, 40, 10, in the window.
    SysFlip();
    ASSERT_EQ(WindowPixel(400, 300), kLastFrame);

    CoverWindow();
    ASSERT_EQ(WindowPixel(400, 300), kCover);
    // When SysErrorBox returns, the window must already show the last frame again, with no further
    // flip.
    SysErrorBox("Valkoren", "a box over the window");
    EXPECT_EQ(WindowPixel(400, 300), kLastFrame) << "after a box";

    PushWindowEvent(SDL_EVENT_WINDOW_FOCUS_LOST);
    SysPumpEvents();
    ASSERT_EQ(g_windowActive, 0);
    CoverWindow();
    // The exposed event arrives while the game is waiting for the focus; the wait must repaint the
    // window from the last frame as it handles that event.
    PushWindowEvent(SDL_EVENT_WINDOW_EXPOSED);
    PushWindowEvent(SDL_EVENT_WINDOW_FOCUS_GAINED);
    SysWaitWhileInactive();
    EXPECT_EQ(WindowPixel(400, 300), kLastFrame) << "uncovered while the game waited for the focus";
    // Repainting the window writes nothing into the back buffer.
    EXPECT_EQ(BackBufferPixel(400, 300), kLastFrame) << "the back buffer is left as it was";
}

TEST_F(RealWindow, FullscreenCallOnlyWhenTheStateChanges)
{
    // The window opened in these tests starts with g_fullscreen at 0. A request for the state
    // already in force leaves it at 0, and each real change flips it.
    EXPECT_EQ(g_fullscreen, 0);
    SysSetFullscreen(false);
    EXPECT_EQ(g_fullscreen, 0);
    SysSetFullscreen(true);
    EXPECT_EQ(g_fullscreen, 1);
    SysSetFullscreen(false);
    EXPECT_EQ(g_fullscreen, 0);
}

}  // namespace
