#include "game/shopsave.h"

#include "bonus/shop.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/frontendroutines.h"
#include "core/windowinput.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "game/framedriver.h"
#include "game/gamemain.h"
#include "game/logout.h"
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
