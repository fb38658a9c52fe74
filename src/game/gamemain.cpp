#include "game/gamemain.h"

#include "game/framedriver.h"
#include "platform/clock.h"
#include "platform/window.h"

void (*g_mainLoopPassHook)() = nullptr;

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr const char* kWindowTitle = "Valkoren 1.34 SR1";

void ShowBlackFrames()
{
    for (int i = 0; i < 2; ++i) {
        SysSetFrameRate(60);
        g_clearRed = g_clearGreen = g_clearBlue = 0.0f;
        g_clearAlpha = 1.0f;
        SysFlip();
    }
}

}  // namespace

int LoadGraphics()
{
    return 1;
}

int InitGame()
{
    if (!SysOpenWindow(kScreenWidth, kScreenHeight, true, kWindowTitle, nullptr)) {
        SysCloseWindow();
        return 0;
    }
    SysSetWindowIcon("valkoren.ico");
    if (!LoadGraphics()) {
        return 0;
    }
    g_gameState = GS_MAIN_MENU;
    return 1;
}

void OnFocusChange(int gained)
{
    if (gained) {
        SysHideCursor();
    } else {
        SysShowCursor();
    }
}

void RunMainLoopPass()
{
    RunFrame();
    if (g_screenCallback) {
        g_screenCallback();
    }
    SysFlip();
    SysPumpEvents();
    if (g_mainLoopPassHook) {
        g_mainLoopPassHook();
    }
}

void ExitGame()
{
    SysCloseWindow();
}

int GameMain(int /*argc*/, char** /*argv*/)
{
    SysInit();
    // Start-up sets deadlines from the frame clock ("now plus a delay"), so
    // the clock is stamped before the first of them; with a clock still at 0
    // every such deadline would already be due on the first frame.
    g_nowMs = SysGetTicks();
    g_gameState = GS_MAIN_MENU;
    SysHideCursor();

    if (!InitGame()) {
        return 1;
    }
    SysSetFocusCallback(OnFocusChange);

    SysDisableScreenSaver();
    ShowBlackFrames();

    while (!SysQuitRequested()) {
        RunMainLoopPass();
    }
    ExitGame();
    return 0;
}
