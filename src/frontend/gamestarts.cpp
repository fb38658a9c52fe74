/*
 * Turns title-screen keys into new games. Every start goes through StartGameFromTitle. Pressing
 * space or menu fire replays the current mode, or under autoplay picks a time trial or one-player
 * game at random. F1 starts one player, and Alt+Shift+F1 turns autoplay on first. F2 starts the
 * two-player turns game and F3 two players together, both logging the profile out. F5 starts a
 * time trial only when its levels exist.
 */
#include "frontend/gamestarts.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/random.h"
#include "frontend/titlekeys.h"
#include "frontend/titlescreen.h"
#include "game/framedriver.h"
#include "game/logout.h"
#include "game/newgame.h"
#include "persist/hiscores.h"
#include "playfield/control.h"
#include "sound/effects.h"

void StartGameFromTitle() { StartNewGame(true); }

// The hall-of-fame table follows the difficulty setting. The time-trial end time is not set here.
void StartGameInMode(int mode, bool logOut)
{
    PushIdleDeadline();
    if (logOut) {
        LogOutProfile();
    }
    g_session.gameMode = mode;
    g_session.hallOfFameTable = g_settings.difficulty;
    StartGameFromTitle();
}

// The time trial uses its own hall-of-fame table. Its end is set to now plus kTimeTrialMs. The
// profile is not logged out here.
void StartTimeTrialFromTitle()
{
    g_frameDriverForProgram.timeTrialEndMs = g_nowMs + kTimeTrialMs;
    g_session.gameMode = MODE_TIME_TRIAL;
    g_session.hallOfFameTable = kTimeTrialTable;
    StartGameFromTitle();
}

void RunGameStartKeys(const TitleKeys& k)
{
    // The menu fire of the game just left starts nothing until it is let go.
    const bool fireHeld = IsMenuFire(0);
    // The release is recorded before the guard check below. A fire let go during the guard
    // therefore still counts once the guard ends.
    const bool fire = fireHeld && g_titleScreenForProgram.menuFireReleased;
    if (!fireHeld) {
        g_titleScreenForProgram.menuFireReleased = 1;
    }
    // The guard runs out first: the SPACE or fire that just ended the demo must not start a game at once.
    if (!EscUp() || g_inputLock || g_demoExitGuard > 0) {
        return;
    }
    // Without autoplay, the game keeps whatever mode and table the session already has. With
    // autoplay, a time trial is picked when its levels exist and RandInt(0, 100) is below 50.
    // Otherwise it starts one player, logged out.
    if (k.space || fire) {
        if (!g_autoplay) {
            PlayKeyClick();
            PushIdleDeadline();
            g_frameDriverForProgram.timeTrialEndMs = g_nowMs + kTimeTrialMs;
            StartGameFromTitle();
        } else if (TimeTrialLevelsExist() && RandInt(0, 100) < 50) {
            g_frameDriverForProgram.timeTrialEndMs = g_nowMs + kTimeTrialMs;
            g_session.gameMode = MODE_TIME_TRIAL;
            g_session.hallOfFameTable = kTimeTrialTable;
            LogOutProfile();
            StartGameFromTitle();
        } else {
            StartGameInMode(MODE_ONE_PLAYER, true);
        }
        return;
    }
    if (k.f1) {
        PlayKeyClick();
        // Alt+Shift+F1 sets autoplay and logs out. It then starts a time trial when RandInt(0,
        // 100) is below 10 and its levels exist, and a one-player game otherwise.
        if (k.alt && k.shift) {
            g_autoplay = 1;
            LogOutProfile();
            if (TimeTrialLevelsExist() && RandInt(0, 100) < 10) {
                StartTimeTrialFromTitle();
            } else {
                StartGameInMode(MODE_ONE_PLAYER, false);
            }
        } else {
            StartGameInMode(MODE_ONE_PLAYER, false);
        }
        return;
    }
    // Both two-player starts log the profile out.
    if (k.f2 || k.f3) {
        PlayKeyClick();
        StartGameInMode(k.f2 ? MODE_TWO_PLAYERS_TURNS : MODE_TWO_PLAYERS_TOGETHER, true);
        return;
    }
    if (k.f5) {
        // The idle deadline is pushed even when no time-trial levels exist. In that case there is
        // no click and no game.
        PushIdleDeadline();
        if (TimeTrialLevelsExist()) {
            PlayKeyClick();
            StartTimeTrialFromTitle();
        }
    }
}
