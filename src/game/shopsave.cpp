#include "game/shopsave.h"

#include "bonus/shop.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/frontendroutines.h"
#include "core/windowinput.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "game/framedriver.h"
#include "game/savedgame.h"
#include "persist/hiscores.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace {

constexpr uint32_t kGoodbyeMs = 2500;

}  // namespace

// The save is the saved-game code's: it charges the save only once its file
// is written. A failed save leaves the player in the shop.
bool SaveForExit()
{
    if (!ShopSavingOffered() || GetProfileSavesLeft(g_currentProfile) <= 0) {
        return false;
    }
    if (!SaveGame(g_currentProfile)) {
        WriteDebugLog("ERROR: The game could not be saved; the shop stays open\r\n");
        g_shopForLevel.saveFailedUntil = g_nowMs + kSaveFailedNoticeMs;
        return false;
    }
    return true;
}

void QuitAfterSave()
{
    SysFillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, 1);
    const SoundHandle goodbye = g_voiceSamples[VOICE_GOODBYE];
    if (goodbye != 0) {
        SysStopAllSound();
        SysResumeAudio();
        PlaySample(goodbye, -1, 255, 0.0f);
        const uint32_t start = SysGetTicks();
        while (SysGetTicks() - start < kGoodbyeMs) {
            SysUpdateSound();
            SysDelayNs(1000000);
        }
    }
    if (g_gameState != GS_MAIN_MENU) {
        ResumeGame();
    }
    PlayMinimizeSound();
    g_frontEnd.closeAllGuiWindows();
    g_clickedWindow = -1;
    g_clickedButtonId = -1;
    g_quitGameDialogOpen = 0;
    StoreSettingsInProfile(g_currentProfile);
    SaveSettings();
    WriteHiscoreFile();
    ResetDrawQueues();
    SysFillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, 1);
    SysRequestQuit();
}

void LogOutAfterSave()
{
    // Back to the title while nobody is logged in, before the windows close
    // and the title's music starts.
    BeginLogOut();
    g_quitGameDialogOpen = 0;
    g_frontEnd.returnToTitle();
    g_demoExitGuard = 100;
    EndLogOut();
}
