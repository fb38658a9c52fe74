/*
 * Ends the current game or the program from the pause dialogs, and runs those dialogs on each
 * paused frame. Each close goes through CloseWindowsAndResume with the dialog's open flag.
 * PauseWindowOpen reports whether either quit dialog or the profile window is up.
 */
#include "frontend/quitflows.h"

#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "frontend/dialogs.h"
#include "frontend/dialogwindows.h"
#include "frontend/guiwindows.h"
#include "frontend/titlescreen.h"
#include "game/endgame.h"
#include "game/framedriver.h"
#include "game/gamemain.h"
#include "platform/input.h"
#include "playfield/control.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace {

// Frames drawn and presented after the dialog closes, before EndGame runs.
constexpr int kRetireFrames = 3;

}  // namespace

void QuitCurrentGame()
{
    CloseWindowsAndResume(g_quitGameDialogOpen);
    ReturnToTitle();
    g_autoplay = 0;
}

void RetireFromGame()
{
    CloseWindowsAndResume(g_quitGameDialogOpen);
    for (int frame = 0; frame < kRetireFrames; ++frame) {
        if (g_screenCallback) {
            g_screenCallback();
        }
        FlushAllDrawQueues();
        PresentFrame();
    }
    EndGame();
}

void QuitProgramFromItsWindow()
{
    ApplyMusicVolume();
    SetEffectsVolume(g_settings.effectVolume);
    SayGoodbye();
    ResumeGame();
    CloseAllWindows();
    g_dialogsForProgram.quitProgramDialogOpen = 0;
    QuitToDesktop();
}

void RunPausedQuitDialogs()
{
    struct PauseDialog {
        unsigned char& open;
        int& slot;
        int answerId;  // a button only this window has
    };
    PauseDialog dialogs[] = {
        {g_dialogsForProgram.quitProgramDialogOpen, g_dialogsForProgram.quitProgramWindow, DLG_QUIT_PROGRAM_YES},
        {g_quitGameDialogOpen, g_dialogsForProgram.quitGameWindow, DLG_QUIT_CURRENT_GAME},
    };
    for (PauseDialog& d : dialogs) {
        // A dialog is handled while its flag is set, or when its window answered with its own
        // button.
        if (!d.open && !WindowAnswersWithButton(d.slot, d.answerId)) {
            continue;
        }
        if (g_frameDriverForProgram.mouseMoved) {
            ClearButtonFocus();
        }
        // ESC closes an open dialog; a dialog that answered through its button but has no flag set
        // is closed at once.
        if (SysKeyPressedOnce(GK_ESCAPE) || !d.open) {
            CloseWindowsAndResume(d.open);
        }
        ProcessWindowEvents();
    }
}

bool PauseWindowOpen()
{
    return g_dialogsForProgram.quitProgramDialogOpen || g_quitGameDialogOpen || g_profileWindowOpen;
}
