#include "game/shopsave.h"

#include "bonus/shop.h"
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "engine/debuglog.h"
#include "game/logout.h"
#include "game/savedgame.h"
#include "persist/profiles.h"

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
    EndLogOut();
}
