#include "game/gamemain.h"

#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "game/framedriver.h"
#include "game/graphics.h"
#include "platform/clock.h"
#include "platform/pack.h"
#include "platform/system.h"
#include "platform/texture.h"
#include "platform/window.h"

void (*g_mainLoopPassHook)() = nullptr;

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr const char* kWindowTitle = "Valkoren 1.34 SR1";

}  // namespace

void ShowBlackFrames()
{
    for (int i = 0; i < 2; ++i) {
        SysSetFrameRate(60);
        SysSetClearColour(0.0f, 0.0f, 0.0f, 1.0f);
        SysFillRect(0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight), 0.0f, 0.0f,
                    0.0f, 1.0f);
        SysFlip();
    }
    SysSetClearColour(0.0f, 0.0f, 0.0f, 1.0f);
    SysSetWorldView(0.0f, 0.0f, 0.0f, 1.0f, true);
}

int InitGame()
{
    WriteDebugLog("Init game is entered...\r\n");
    g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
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
    FlushAllDrawQueues();
    PresentFrame();
    SysPumpEvents();
    if (g_mainLoopPassHook) {
        g_mainLoopPassHook();
    }
}

void ExitGame()
{
    ResetDrawQueuesKeepOverlay();
    ReleaseGraphics();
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

    SysOpenPack(SysDataPath("data/valkoren.pac"));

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

    // The first pass starts with every draw queue empty.
    ResetDrawQueues();
    g_smoothTintedQueueCount = 0;

    while (!SysQuitRequested()) {
        RunMainLoopPass();
    }
    ExitGame();
    return 0;
}
