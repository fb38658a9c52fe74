#include "game/gamemain.h"

#include "engine/debuglog.h"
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
    WriteDebugLog("Init game is entered...\r\n");
    if (!SysOpenWindow(kScreenWidth, kScreenHeight, true, kWindowTitle, nullptr)) {
        WriteDebugLog("ERROR :  Could not open window\n");
        WriteDebugLog("OpenScreen Failed");
        SysCloseWindow();
        return 0;
    }
    WriteDebugLogF("Renderer : %s\n", SysRendererName());
    SysSetWindowIcon("valkoren.ico");
    WriteDebugLog("Screens zeroed passed...\r\n");
    if (!LoadGraphics()) {
        return 0;
    }
    WriteDebugLog("Restore Surfaces passed...\r\n");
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
    WriteDebugLog("\r\n*** EXITING VALKOREN ***\r\n");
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
    EnsureUserFolder();
    CreateDebugLog();
    WriteDebugLogF("ValKoren v1.34 SR1, %s\r\n", kMakerNotice);
    SysHideCursor();
    WriteDebugLog("Hide mouse curosr is passed...\r\n");  // spelled so: the log's own words

    WriteDebugLog("Main window is created...\r\n");
    WriteDebugLog("Window is updated...\r\n");
    WriteDebugLog("Pixel shader is initiated...\r\n");
    WriteDebugLog("Cursor is killed...\r\n");
    WriteDebugLog("InitApplication is passed...\r\n");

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
