/*
 * Starts programs outside the game for the player: the music player, either directly or from the
 * profile window's play-list editor, and a web page in the desktop browser. Each launch pauses the
 * game's sound only after the launch reports success. A failure shows a failure box and returns
 * false, and leaves sound and window as they were.
 */
#include "frontend/launches.h"

#include "core/frontstate.h"
#include "core/gamestate.h"
#include "engine/debuglog.h"
#include "frontend/dialogwindows.h"
#include "persist/hiscores.h"
#include "persist/playlist.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "sound/effects.h"

namespace {

constexpr uint32_t kPlaylistPageMs = 15000;
constexpr int kPlaylistPage = 3;

}  // namespace

// The music player is started for the profile's play list; the game steps
// aside only when it really started.
void LaunchPlaylistEditor()
{
    WriteSetProFile();
    // The attract cycle is parked on page 3 for 15000 ms counted from now. Its start time is
    // stored as an int copy of g_nowMs.
    g_attractCycleForProgram.page = kPlaylistPage;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
    g_attractCycleForProgram.pageDuration = kPlaylistPageMs;
    WriteHiscoreFile();
    ClearHiscoreWorkCopy();
    // The held press is dropped and input locked. Otherwise the menu, which acts on every frame a
    // press is held, could fire again.
    g_mouseLeftDown = 0;
    SetInputLock();
    LaunchMusicPlayerForPlayer();
}

bool OpenWebPageForPlayer(const char* address)
{
    if (!OpenWebLinkAfterSavingHiscores(address)) {
        ShowFailureBox("NO WEB BROWSER OPENED THE PAGE");
        return false;
    }
    PauseSound();
    return true;
}

bool LaunchMusicPlayerForPlayer()
{
    if (!SysLaunchTuneloft()) {
        WriteDebugLogF("ERROR: Could not start the music player %s: %s\n", SysDataPath("tuneloft"), SysLastFailure());
        ShowFailureBox("THE MUSIC PLAYER COULD NOT START");
        return false;
    }
    PauseSound();
    SysMinimizeWindow();
    return true;
}
