#include "platform/window.h"
#include "platform/version.h"

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/drawcommands.h"
#include "platform/input.h"
#include "platform/rendererchoice.h"
#include "platform/sdl_handles.h"
#include "platform/softdraw.h"
#include "platform/system.h"

#include <SDL3_image/SDL_image.h>

#include <signal.h>

#include <algorithm>
#include <cmath>

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_backBuffer = nullptr;
SDL_Texture* g_prevFrameTexture = nullptr;
SDL_Texture* g_interpolationTarget = nullptr;

// Start at the logical size so the letterbox and the mouse mapping never
// divide by zero before the window exists.
int g_logicalWidth = kScreenWidth;
int g_logicalHeight = kScreenHeight;
uint8_t g_windowedAtStart = 0;
uint8_t g_fullscreen = 0;
uint8_t g_quitRequested = 0;
uint8_t g_windowActive = 1;
uint8_t g_vsyncOn = 1;
// The frame cap until the game sets its own.
constexpr int kStartFrameRate = 60;
int g_targetFps = kStartFrameRate;
int g_framePeriodMs = 1000 / kStartFrameRate;
int g_interpolationMode = 0;
uint8_t g_recordDrawCommands = 0;
void (*g_focusCallback)(int gained) = nullptr;
int g_frameCounter = 0;
uint64_t g_lastFlipNs = 0;
uint64_t g_logicFrameStartNs = 0;
uint64_t g_nextDisplayNs = 0;
float g_clearRed = 0.0f, g_clearGreen = 0.0f, g_clearBlue = 0.0f;

namespace {

bool s_vsyncAllowed = true;
// What the renderer is asked for: the wish, unless a test forbids the wait.
int RendererVSync() { return (g_vsyncOn && s_vsyncAllowed) ? 1 : 0; }

constexpr const char* kRendererNames[7] = {nullptr,      nullptr,  "direct3d", "direct3d11",
                                           "direct3d12", "opengl", "vulkan"};

// Tests stand in for the display's refresh rate and watch the in-between frames.
float s_refreshOverrideHz = 0.0f;
SysInBetweenFrameHook s_inBetweenHook = nullptr;

constexpr float kFallbackRefreshHz = 60.0f;
// A logic frame later than this many periods is not caught up with.
constexpr uint64_t kBacklogPeriods = 4;
// No display shows more in-between frames than this in one logic frame; a
// clock that stands still (or a present that does not wait) cannot hold the
// flip for ever.
constexpr int kMaxInBetweenFrames = 32;
// A late logic frame is not shown, to catch up, unless the window has shown
// nothing for this long: on a machine too busy to ever catch up (or after a
// box held the game) the window would otherwise keep its old picture.
constexpr uint64_t kMaxUnshownNs = 100000000ULL;
// When the window was last presented to.
uint64_t s_lastPresentNs = 0;
// The window was covered (by a box, by another window) and the display kept
// nothing of it: it shows what covered it until it is presented again.
bool s_windowExposed = false;

float CurrentRefreshRate()
{
    if (s_refreshOverrideHz > 0.0f) {
        return s_refreshOverrideHz;
    }
    if (!g_window) {
        return 0.0f;
    }
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(g_window));
    return mode ? mode->refresh_rate : 0.0f;
}

}  // namespace

const char* SysRendererNameForIndex(int index) { return (index >= 2 && index <= 6) ? kRendererNames[index] : nullptr; }

void SysInit()
{
    // First of all: a write past the file-size limit (ulimit -f) then fails
    // as on a full disk, which every store reports and survives, instead of
    // the kernel ending the game in the middle of a write.
    signal(SIGXFSZ, SIG_IGN);
    SDL_SetAppMetadata("Valkoren", VALKOREN_VERSION, "org.valkoren.game");
    // The software renderer presents through the display's own shared
    // memory, not through an OpenGL texture: that would load the OpenGL
    // driver (on a machine without a GPU, a rasteriser of tens of megabytes)
    // only to copy the finished frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Before SDL opens the display, which the probe's process must not share.
    SysStartRendererProbe();
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK)) {
        SDL_Log("SDL_Init failed: %s", SDL_GetError());
    }
    SysStartInputTracking();
}

bool SysOpenWindow(int width, int height, bool windowed, const char* title, const char* driver)
{
    SysCloseWindow();

    // The automatic choice takes the software renderer where SDL's first
    // choice would rasterise on the CPU.
    if (driver) {
        SysEndRendererProbe();
    }
    const char* asked = driver ? driver : SysAutoRendererName();
    const SDL_WindowFlags flags = windowed ? SDL_WINDOW_RESIZABLE : (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_RESIZABLE);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, asked);
    bool created = SDL_CreateWindowAndRenderer(title, width, height, flags, &g_window, &g_renderer);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    if (!created && !driver && asked) {
        SDL_Log("SDL_CreateWindowAndRenderer (%s) failed: %s", asked, SDL_GetError());
        SysNoteAutoRendererFallback();
        created = SDL_CreateWindowAndRenderer(title, width, height, flags, &g_window, &g_renderer);
    }
    if (!created) {
        SDL_Log("SDL_CreateWindowAndRenderer (%s) failed: %s", driver ? driver : "auto", SDL_GetError());
        g_window = nullptr;
        g_renderer = nullptr;
        return false;
    }

    if (!SDL_SetRenderVSync(g_renderer, RendererVSync())) {
        SDL_Log("SDL_SetRenderVSync failed: %s", SDL_GetError());
    }
    SysCheckBlendModes();

    g_backBuffer = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    g_prevFrameTexture =
        SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!g_backBuffer || !g_prevFrameTexture) {
        SDL_Log("SDL_CreateTexture (back buffer) failed: %s", SDL_GetError());
        SysCloseWindow();
        return false;
    }
    for (SDL_Texture* t : {g_backBuffer, g_prevFrameTexture}) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(t, kPixelArtScale);
    }

    g_fullscreen = windowed ? 0 : 1;
    g_recordDrawCommands = 0;
    g_logicalWidth = width;
    g_logicalHeight = height;
    g_quitRequested = 0;
    g_windowActive = 1;

    SDL_SetRenderTarget(g_renderer, g_backBuffer);
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);

    g_lastFlipNs = SysNowNs();
    g_logicFrameStartNs = g_lastFlipNs;
    return true;
}

void SysCloseWindow()
{
    g_recordDrawCommands = 0;
    SysReleaseRotateStage();
    for (SDL_Texture** t : {&g_backBuffer, &g_prevFrameTexture, &g_interpolationTarget}) {
        if (*t) {
            SDL_DestroyTexture(*t);
            *t = nullptr;
        }
    }
    if (g_renderer) {
        SDL_DestroyRenderer(g_renderer);
        g_renderer = nullptr;
    }
    if (g_window) {
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
}

void SysResetWindowForProgram()
{
    SysCloseWindow();
    // What the closed window and earlier pushes left queued would reach the
    // next window's pump.
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    g_logicalWidth = kScreenWidth;
    g_logicalHeight = kScreenHeight;
    g_windowedAtStart = 0;
    g_fullscreen = 0;
    g_quitRequested = 0;
    g_windowActive = 1;
    g_vsyncOn = 1;
    SysSetFrameRate(kStartFrameRate);
    g_interpolationMode = 0;
    g_recordDrawCommands = 0;
    g_focusCallback = nullptr;
    g_frameCounter = 0;
    g_lastFlipNs = 0;
    g_logicFrameStartNs = 0;
    g_nextDisplayNs = 0;
    s_lastPresentNs = 0;
    s_windowExposed = false;
    g_clearRed = g_clearGreen = g_clearBlue = 0.0f;
}

bool SysHasWindow() { return g_renderer != nullptr && g_backBuffer != nullptr; }

SysFRect SysComputeLetterbox(float outW, float outH, float logicalW, float logicalH)
{
    if (!(outW > 0.0f) || !(outH > 0.0f) || !(logicalW > 0.0f) || !(logicalH > 0.0f)) {
        return SysFRect{0.0f, 0.0f, 0.0f, 0.0f};  // minimised: nothing to show
    }
    const float s = std::min(outW / logicalW, outH / logicalH);
    const float w = logicalW * s;
    const float h = logicalH * s;
    return SysFRect{(outW - w) * 0.5f, (outH - h) * 0.5f, w, h};
}

SysFRect SysLetterboxRect()
{
    int outW = g_logicalWidth;
    int outH = g_logicalHeight;
    // The window's pixels, not the render target's: the back buffer is the
    // target for most of a frame, and the software renderer answers the
    // output-size query with the size of the target it last drew on.
    if (!g_renderer || !g_window || !SDL_GetWindowSizeInPixels(g_window, &outW, &outH)) {
        outW = g_logicalWidth;
        outH = g_logicalHeight;
    }
    return SysComputeLetterbox(static_cast<float>(outW), static_cast<float>(outH), static_cast<float>(g_logicalWidth),
                               static_cast<float>(g_logicalHeight));
}

namespace {

// The whole back buffer letterboxed into the window.
void PresentBackBuffer()
{
    if (g_renderer && g_backBuffer) {
        SDL_SetRenderTarget(g_renderer, nullptr);
        SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_renderer);
        const SysFRect box = SysLetterboxRect();
        const SDL_FRect dst{box.x, box.y, box.w, box.h};
        SDL_RenderTexture(g_renderer, g_backBuffer, nullptr, &dst);
        SDL_RenderPresent(g_renderer);
        s_lastPresentNs = SysNowNs();
        // Every screen repaints the back buffer, so it is not cleared here.
        SDL_SetRenderTarget(g_renderer, g_backBuffer);
    }
    s_windowExposed = false;
}

// The back buffer, then paced from the end of the last flip.
void PresentPlainFrame()
{
    PresentBackBuffer();

    SysPumpEvents();

    const uint64_t period = static_cast<uint64_t>(g_framePeriodMs) * 1000000ULL;
    const uint64_t now = SysNowNs();
    if (period > 0 && now - g_lastFlipNs < period) {
        SysDelayNs(g_lastFlipNs + period - now);
    }
    SysWaitWhileInactive();

    // The time is read after the wait, so the next period starts when this
    // frame really ended and every frame gets its full period.
    g_lastFlipNs = SysNowNs();
    g_logicFrameStartNs = g_lastFlipNs;
}

// Blended in-between frames until the next logic frame is due. The logic
// advances by exactly one period per flip, so it keeps its rate however fast
// the display runs.
void PresentInterpolatedFrames()
{
    const uint64_t period = static_cast<uint64_t>(g_framePeriodMs) * 1000000ULL;
    uint64_t deadline = g_logicFrameStartNs + period;
    SysMatchDrawCommands();

    // What the renderer really does counts, not the wish: a renderer that does
    // not wait for the display would otherwise present as fast as it can.
    uint64_t refreshNs = 0;
    if (!SysVSyncActive()) {
        float rate = CurrentRefreshRate();
        if (!(rate > 0.0f)) {
            rate = kFallbackRefreshHz;
        }
        refreshNs = static_cast<uint64_t>(1.0e9f / rate);
    }

    SysPumpEvents();
    uint64_t now = SysNowNs();
    bool presentedOnce = false;
    for (int shown = 0; shown < kMaxInBetweenFrames && !g_quitRequested && g_windowActive; ++shown) {
        const bool starved = now - s_lastPresentNs >= kMaxUnshownNs;
        if (refreshNs == 0) {
            // The present waits for the display; at least one in-between
            // frame shows unless the logic is more than a period late (and
            // the window has shown a frame lately).
            if (now >= deadline && (presentedOnce || (now >= deadline + period && !starved))) {
                break;
            }
        } else {
            if (g_nextDisplayNs + refreshNs < now || now + refreshNs < g_nextDisplayNs) {
                g_nextDisplayNs = now;
            }
            if (g_nextDisplayNs >= deadline && (presentedOnce || !starved)) {
                break;
            }
            if (now < g_nextDisplayNs) {
                SysDelayNs(g_nextDisplayNs - now);
                now = SysNowNs();
            }
            g_nextDisplayNs += refreshNs;
        }
        const double elapsed = now > g_logicFrameStartNs ? static_cast<double>(now - g_logicFrameStartNs) : 0.0;
        const float t = period > 0 ? static_cast<float>(std::min(1.0, elapsed / static_cast<double>(period))) : 1.0f;
        SysRenderInterpolatedFrame(t);
        if (s_inBetweenHook) {
            s_inBetweenHook(t);
        }
        SDL_RenderPresent(g_renderer);
        presentedOnce = true;
        s_lastPresentNs = SysNowNs();
        SysPumpEvents();
        now = SysNowNs();
    }

    SDL_SetRenderTarget(g_renderer, g_backBuffer);
    if (!g_windowActive) {
        SysWaitWhileInactive();
        deadline = SysNowNs();
    }
    g_lastFlipNs = now;
    // A backlog of more than a few periods is dropped instead of raced through.
    g_logicFrameStartNs = deadline + kBacklogPeriods * period < now ? now : deadline;
}

// The finished frame becomes the background of the next flip's in-between
// frames, and its commands the partners of the next frame's.
void KeepFrameForInterpolation(bool wasRecording)
{
    SDL_SetRenderTarget(g_renderer, g_prevFrameTexture);
    SDL_SetTextureScaleMode(g_backBuffer, SDL_SCALEMODE_NEAREST);
    SDL_RenderTexture(g_renderer, g_backBuffer, nullptr, nullptr);
    SDL_SetTextureScaleMode(g_backBuffer, kPixelArtScale);
    SDL_SetRenderTarget(g_renderer, g_backBuffer);
    if (!wasRecording) {
        g_drawLists[g_drawListIndex & 1].count = 0;  // left from an earlier stretch of recording
    }
    SysSwapDrawLists();
}

}  // namespace

void SysFlip()
{
    SysFlushAdditiveRun();
    const bool wasRecording = g_recordDrawCommands != 0;
    g_frameCounter += 1;

    if (wasRecording && g_renderer && g_backBuffer && SysInterpolationEnabled()) {
        PresentInterpolatedFrames();
    } else {
        PresentPlainFrame();
    }
    SysDropIdleSoftDrawMemory();

    // Decided once per flip, so a frame is either wholly recorded or not at all.
    g_recordDrawCommands = (g_renderer && g_backBuffer && SysInterpolationEnabled()) ? 1 : 0;
    if (g_recordDrawCommands) {
        KeepFrameForInterpolation(wasRecording);
    }
}

void SysSetDisplayRefreshForTesting(float hz) { s_refreshOverrideHz = hz > 0.0f ? hz : 0.0f; }

void SysSetInBetweenFrameHook(SysInBetweenFrameHook hook) { s_inBetweenHook = hook; }

void SysHandleEvent(const SDL_Event& event)
{
    switch (event.type) {
        case SDL_EVENT_QUIT:
        case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
            g_quitRequested = 1;
            break;
        case SDL_EVENT_WINDOW_FOCUS_GAINED:
            g_windowActive = 1;
            if (g_focusCallback) {
                g_focusCallback(1);
            }
            break;
        case SDL_EVENT_WINDOW_FOCUS_LOST:
            g_windowActive = 0;
            if (g_focusCallback) {
                g_focusCallback(0);
            }
            break;
        case SDL_EVENT_WINDOW_EXPOSED:
            s_windowExposed = true;
            break;
        default:
            break;  // keys, mouse and joysticks are read as state
    }
}

void SysPumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        SysHandleEvent(event);
    }
    // Slides keep moving while a screen pumps events in a loop of its own.
    SysUpdateSound();
}

void SysWaitWhileInactive()
{
    while (!g_windowActive && !g_quitRequested) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) {
            SysHandleEvent(event);
        }
        // No frame comes while the game waits: an uncovered window gets the
        // last one again.
        if (s_windowExposed) {
            PresentBackBuffer();
        }
        SysUpdateSound();
    }
}

void SysRepaintWindow()
{
    PresentBackBuffer();
}

bool SysQuitRequested() { return g_quitRequested != 0; }

void SysRequestQuit() { g_quitRequested = 1; }

void SysSetFocusCallback(void (*callback)(int gained)) { g_focusCallback = callback; }

void SysSetFrameRate(int fps)
{
    g_targetFps = fps;
    g_framePeriodMs = fps < 1 ? 0 : 1000 / fps;
}

void SysSetVSync(bool on)
{
    g_vsyncOn = on ? 1 : 0;
    if (g_renderer && !SDL_SetRenderVSync(g_renderer, RendererVSync())) {
        SDL_Log("SDL_SetRenderVSync failed: %s", SDL_GetError());
    }
}

void SysAllowVSyncForTesting(bool allowed)
{
    s_vsyncAllowed = allowed;
    SysSetVSync(g_vsyncOn != 0);
}

bool SysVSyncActive()
{
    int vsync = 0;
    return g_renderer && SDL_GetRenderVSync(g_renderer, &vsync) && vsync != 0;
}

void SysSetInterpolationMode(unsigned mode) { g_interpolationMode = mode < 3 ? static_cast<int>(mode) : 0; }

bool SysInterpolationRule(int mode, int framePeriodMs, bool havePrevFrame, bool vsyncActive, float refreshHz,
                          int targetFps)
{
    if (framePeriodMs == 0 || !havePrevFrame) {
        return false;
    }
    if (mode == 2) {
        return false;
    }
    if (mode == 1) {
        return true;
    }
    // Automatic: a game that already runs at the display's rate gains nothing.
    const bool atDisplayRate = refreshHz > 0.0f && std::fabs(refreshHz - static_cast<float>(targetFps)) <= 0.5f;
    return !(vsyncActive && atDisplayRate);
}

bool SysInterpolationEnabled()
{
    return SysInterpolationRule(g_interpolationMode, g_framePeriodMs, g_prevFrameTexture != nullptr, SysVSyncActive(),
                                CurrentRefreshRate(), g_targetFps);
}

bool SysInterpolationActive() { return SysInterpolationEnabled(); }

void SysSetFullscreen(bool on)
{
    const uint8_t want = on ? 1 : 0;
    if (want == g_fullscreen) {
        return;
    }
    if (g_window) {
        SDL_SetWindowFullscreen(g_window, on);
    }
    g_fullscreen = want;
}

void SysSetWindowIcon(const char* fileName)
{
    if (!g_window) {
        return;
    }
    SDL_Surface* icon = IMG_Load(SysDataPath(fileName));
    if (!icon) {
        return;
    }
    SDL_SetWindowIcon(g_window, icon);
    SDL_DestroySurface(icon);
}

void SysMinimizeWindow()
{
    if (g_window) {
        SDL_MinimizeWindow(g_window);
    }
}

void SysHideCursor() { SDL_HideCursor(); }

void SysShowCursor() { SDL_ShowCursor(); }

void SysDisableScreenSaver() { SDL_DisableScreenSaver(); }

static SDL_Rect UsableDesktop()
{
    SDL_Rect r{0, 0, 0, 0};
    if (!SDL_GetDisplayUsableBounds(SDL_GetPrimaryDisplay(), &r)) {
        r = SDL_Rect{0, 0, 0, 0};
    }
    return r;
}

int SysDesktopWidth() { return UsableDesktop().w; }

int SysDesktopHeight() { return UsableDesktop().h; }

const char* SysRendererName()
{
    const char* name = g_renderer ? SDL_GetRendererName(g_renderer) : nullptr;
    return name ? name : "";
}
