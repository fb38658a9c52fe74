// The window, its renderer and back buffer, frame presentation and pacing,
// and the event pump. The back buffer is the 800 x 600 logical screen that
// every drawing routine paints into; each flip letterboxes it into the window.
#pragma once

#include <cstdint>

struct SysFRect {
    float x, y, w, h;
};

// The logical screen every screen draws on; the window letterboxes it.
inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

extern int g_logicalWidth;
extern int g_logicalHeight;
extern uint8_t g_fullscreen;
// The window mode the settings chose at start: windowed keeps the pointer
// free, full screen confines it.
extern uint8_t g_windowedAtStart;
extern uint8_t g_quitRequested;
extern uint8_t g_windowActive;
extern uint8_t g_vsyncOn;  // vsync wanted; SysVSyncActive says what the renderer does
extern int g_targetFps;
extern int g_framePeriodMs;      // 1000 / g_targetFps; 0 = no frame cap
extern int g_interpolationMode;  // 0 automatic, 1 on, 2 off
extern uint8_t g_recordDrawCommands;
extern void (*g_focusCallback)(int gained);
extern int g_frameCounter;
extern uint64_t g_lastFlipNs;
extern uint64_t g_logicFrameStartNs;
extern uint64_t g_nextDisplayNs;
extern float g_clearRed, g_clearGreen, g_clearBlue;

// Renderer names by the settings' render-driver index; 0 and 1 (and the
// Windows-only 2..4, which fail here and fall back) mean automatic.
const char* SysRendererNameForIndex(int index);

// The start-up's first step: the process takes a file-size limit as a full
// disk, then SDL's video and joysticks come up.
void SysInit();
bool SysOpenWindow(int width, int height, bool windowed, const char* title, const char* driver);
void SysCloseWindow();
bool SysHasWindow();
// The window closed, SDL's queued events dropped and the window's state back
// to its start values (no focus callback); the test stand-ins stay.
void SysResetWindowForProgram();
void SysFlip();
void SysPumpEvents();
// While the window has lost the focus: no frame is run, events are handled
// and a window uncovered meanwhile is painted again with the last frame.
void SysWaitWhileInactive();
// Paints the window again with the back buffer (at the start of a frame, the
// last one shown): after a box that covered it, so that its picture does not
// stay on screen while the game finishes the work the box interrupted.
void SysRepaintWindow();
bool SysQuitRequested();
void SysRequestQuit();
void SysSetFocusCallback(void (*callback)(int gained));

void SysSetFrameRate(int fps);
void SysSetVSync(bool on);
bool SysVSyncActive();
// Tests that drive frames by a clock of their own keep the renderer from
// waiting for the display (a renderer without vsync of its own makes it up
// with real sleeps). The game's wish, g_vsyncOn, is kept and applies again
// once allowed.
void SysAllowVSyncForTesting(bool allowed);
void SysSetInterpolationMode(unsigned mode);
bool SysInterpolationEnabled();
bool SysInterpolationActive();
// The interpolation rule on its own inputs: refreshHz is the display's current
// refresh rate (0 when unknown).
bool SysInterpolationRule(int mode, int framePeriodMs, bool havePrevFrame, bool vsyncActive, float refreshHz,
                          int targetFps);

void SysSetFullscreen(bool on);
void SysSetWindowIcon(const char* fileName);
void SysMinimizeWindow();
void SysHideCursor();
void SysShowCursor();
void SysDisableScreenSaver();
int SysDesktopWidth();
int SysDesktopHeight();
const char* SysRendererName();

// Tests stand in for the display's refresh rate (0 gives the display's own
// back) and see each blended in-between frame, with its t, while it is on the
// window's render target and before it is presented.
void SysSetDisplayRefreshForTesting(float hz);
using SysInBetweenFrameHook = void (*)(float t);
void SysSetInBetweenFrameHook(SysInBetweenFrameHook hook);

// The logical screen scaled to fit the render output and centred in it.
SysFRect SysLetterboxRect();
SysFRect SysComputeLetterbox(float outW, float outH, float logicalW, float logicalH);
