#include "game/logout.h"

#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/windowinput.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "sound/effects.h"
#include "sound/music.h"

void BeginLogOut()
{
    ReleaseLoggedInProfile();
    PlayMinimizeSound();
}

void EndLogOut()
{
    g_frontEnd.closeAllGuiWindows();
    // The click that asked for the log-out is spent, and the profile window
    // (closed with the others) no longer counts as open.
    g_clickedWindow = -1;
    g_clickedButtonId = -1;
    g_profileWindowOpen = 0;
    LoadPlaylist();
    PlayMusicForScene();
}

void LogOutProfile()
{
    BeginLogOut();
    EndLogOut();
}
