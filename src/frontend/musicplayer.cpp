#include "frontend/musicplayer.h"

#include "frontend/attractcycle.h"
#include "frontend/launches.h"
#include "frontend/titlekeys.h"
#include "persist/hiscores.h"
#include "platform/input.h"

void LaunchMusicPlayer()
{
    ShowAttractPage(3, kPageShortMs);
    WriteHiscoreFile();
    ClearHiscoreWorkCopy();
    LockTitleInput(kTitleLockMs);
    g_mouseLeftDown = 0;
    // A player that does not start leaves the game playing and in view.
    LaunchMusicPlayerForPlayer();
}
