/*
 * Dispatches the button click that the window toolkit reported to the matching dialog action.
 * DialogActions reads g_clickedButtonId, and Act checks the id ranges first (preset buttons, reset
 * choices, profile rows to use or view), then single ids in a switch. The click is forgotten only
 * when Act handled it, so buttons of other windows still reach their owners.
 * ReleaseWelcomeVoiceOnceLoginGone runs before the click is looked at and again after the action,
 * so a frame without a click still runs it, and a frame with one sees the action's effects.
 */
#include "frontend/dialogs.h"

#include "core/frontstate.h"
#include "core/windowinput.h"
#include "frontend/dialogwindows.h"
#include "frontend/guiwindows.h"
#include "frontend/launches.h"
#include "frontend/login.h"
#include "frontend/presets.h"
#include "frontend/profilebackup.h"
#include "frontend/profileedits.h"
#include "frontend/quitflows.h"
#include "game/framedriver.h"
#include "game/gamemain.h"
#include "game/logout.h"
#include "game/savedgame.h"
#include "persist/profiles.h"
#include "sound/effects.h"

// The dialogs' state, shared by the window openers and these handlers; the reset puts every slot
// back to -1 and clears the typed texts.
DialogsForProgram g_dialogsForProgram{};
void ResetDialogsForProgram() { g_dialogsForProgram = DialogsForProgram{}; }

namespace {

// Setting both to -1 makes DialogActions return early until the toolkit reports a new click.
void ForgetClick()
{
    g_clickedWindow = -1;
    g_clickedButtonId = -1;
}

void CloseClickedWindow()
{
    PlayMinimizeSound();
    // The >= 0 test keeps a clicked window of -1 from matching a recorded profile window of -1.
    if (g_clickedWindow == g_dialogsForProgram.profileWindow && g_clickedWindow >= 0) {
        g_profileWindowOpen = 0;  // the profile list is the profile window's slot
    }
    CloseGuiWindow(g_clickedWindow);
}

// The pending flag is cleared before the attempt, so a saved game is tried once whatever the
// outcome. Without one, the saves are marked as limited by the log-in and the current profile's
// saves are refilled.
void ResumeSavedGameOrRefillSaves()
{
    const int n = g_currentProfile;
    if (g_savedGamePending) {
        // The resume starts the game itself once the file passed its checks;
        // a refused file leaves the player on the title.
        g_savedGamePending = 0;
        if (!ResumeSavedGame(n)) {
            ShowFailureBox("THE SAVED GAME COULD NOT BE LOADED");
        }
        return;
    }
    g_savesLimitedByLogin = 1;
    RefillProfileSaves(n);
}

void CloseAllAndResume()
{
    PlayMinimizeSound();
    CloseAllWindows();
    ResumeSavedGameOrRefillSaves();
}

// Acts on id; false for an id that is not a dialog's (its window handles it).
bool Act(int id)
{
    // Example: id 4002 applies preset 2, and id 2652 applies reset choice 2.
    if (id >= DLG_PRESET_FIRST && id < DLG_PRESET_FIRST + kPresetCount) {
        ApplyPreset(id - DLG_PRESET_FIRST);
        return true;
    }
    if (id >= DLG_RESET_FIRST && id < DLG_RESET_FIRST + kResetChoiceCount) {
        ApplyResetChoice(id - DLG_RESET_FIRST);
        return true;
    }
    // A row's buttons exist only for profiles; another window's button with
    // the same number is that window's.
    if (IsProfileIndex(id - DLG_USE_PROFILE_BASE)) {
        UseOrViewProfile(id - DLG_USE_PROFILE_BASE, false);
        return true;
    }
    if (IsProfileIndex(id - DLG_VIEW_PROFILE_BASE)) {
        UseOrViewProfile(id - DLG_VIEW_PROFILE_BASE, true);
        return true;
    }
    switch (id) {
        case DLG_CLOSE_WINDOW:
            CloseClickedWindow();
            return true;
        case DLG_STARTUP_LOGIN_CANCEL:
            CloseClickedWindow();
            // Cancelling the start-up log-in also clears the welcome-voice mark and forgets the
            // start-up slot.
            g_frameDriverForProgram.welcomeVoicePlayed = 0;
            g_dialogsForProgram.startupLoginSlot = -1;
            return true;
        case DLG_CLOSE_ALL:
            CloseAllAndResume();
            return true;
        case DLG_CLOSE_PROFILE:
            LogOutProfile();  // which closes every window, the profile window's flag too
            return true;
        case DLG_TOGGLE_DEFAULT_PROFILE:
            ToggleDefaultProfile();
            return true;
        case DLG_PLAYLIST:
            LaunchPlaylistEditor();
            return true;
        case DLG_RESET_MENU:
            CloseAllWindows();
            OpenResetWindow();
            return true;
        case DLG_BACKUP_PROFILE:
            BackupProfile();
            return true;
        case DLG_RESTORE_PROFILE:
            CloseAllWindows();
            OpenRestoreWarning();
            return true;
        case DLG_RESTORE_CONFIRM:
            RestoreProfile();
            return true;
        case DLG_CHANGE_NAME:
            CloseAllWindows();
            OpenChangeNameWindow();
            return true;
        case DLG_CHANGE_NAME_OK:
            ChangeProfileName();
            return true;
        case DLG_CHANGE_PASSWORD:
            CloseAllWindows();
            OpenChangePasswordWindow();
            return true;
        case DLG_CHANGE_PASSWORD_OK:
            ChangeProfilePassword();
            return true;
        case DLG_QUIT_CURRENT_GAME:
            QuitCurrentGame();
            return true;
        case DLG_RETIRE:
            RetireFromGame();
            return true;
        case DLG_QUIT_TO_DESKTOP:
            QuitGameToDesktop();
            return true;
        case DLG_CONTINUE_GAME:
            // Each "continue" passes the open flag of its own dialog: the in-game quit dialog's
            // here, the title's quit window's below.
            CloseWindowsAndResume(g_quitGameDialogOpen);
            return true;
        case DLG_QUIT_PROGRAM_YES:
            QuitProgramFromItsWindow();
            return true;
        case DLG_QUIT_PROGRAM_NO:
            CloseWindowsAndResume(g_dialogsForProgram.quitProgramDialogOpen);
            return true;
        case DLG_PRESETS_CLOSE:
        case DLG_CREATE_PROFILE_NO:
            PlayMinimizeSound();
            CloseAllWindows();
            return true;
        case DLG_NEW_PROFILE:
        case DLG_CREATE_PROFILE_YES:
            OpenNewProfileWindow();
            return true;
        case DLG_CREATE_NORMAL_PROFILE:
            CreateNormalProfile();
            return true;
        case DLG_CREATE_EASY_PROFILE:
            KeepEasyProfileTexts();
            return true;
        case DLG_CONFIRM_EASY_PROFILE:
            CreateEasyProfile();
            return true;
        case DLG_LOGIN_OK:
            LogInToProfile();
            return true;
        // An unknown id returns false, so the click is left for the window that owns the button.
        default:
            return false;
    }
}

}  // namespace

void DialogActions()
{
    ReleaseWelcomeVoiceOnceLoginGone();
    if (g_clickedButtonId == -1) {
        return;
    }
    // The click is forgotten only when Act took it, so g_clickedButtonId stays set for the
    // button's own window.
    if (Act(g_clickedButtonId)) {
        ForgetClick();
    }
    ReleaseWelcomeVoiceOnceLoginGone();
}
