/*
 * Connects the front end to the lower layers. It fills the g_frontEnd routine table with the front
 * end's title, window, dialog, end-screen and splash functions. It then registers the window
 * toolkit's click handlers: DialogActions answers window clicks and OpenWebPageForPlayer opens
 * links. Lower layers reach these functions only through the table.
 */
#include "frontend/frontendinstall.h"

#include "core/frontendroutines.h"
#include "frontend/dialogs.h"
#include "frontend/dialogwindows.h"
#include "frontend/endscreens.h"
#include "frontend/guiwindows.h"
#include "frontend/infopages.h"
#include "frontend/inputconfig.h"
#include "frontend/launches.h"
#include "frontend/menubuttons.h"
#include "frontend/profilewindow.h"
#include "frontend/quitflows.h"
#include "frontend/splashscreens.h"
#include "frontend/titlemenu.h"
#include "frontend/titlescreen.h"
#include "frontend/titlesettings.h"

namespace {

// Runs the per-program reset of each front-end module, in a fixed order. It is handed to the table
// as a single routine.
void ResetFrontEndForProgram()
{
    ResetGuiWindowsForProgram();
    ResetTitleScreenForProgram();
    ResetInfoPagesForProgram();
    ResetMenuButtonsForProgram();
    ResetInputConfigForProgram();
    ResetTitleSettingsForProgram();
    ResetDialogsForProgram();
}

}  // namespace

void InstallFrontEndRoutines()
{
    // Designated initializers must follow the order of FrontEndRoutines' members. Any member not
    // named here is value-initialized, so it is left null.
    g_frontEnd = FrontEndRoutines{
        .updateTitleMenu = UpdateTitleMenu,
        .buildMainMenu = BuildMainMenu,
        .returnToTitle = ReturnToTitle,
        .runTitleScreen = RunTitleScreen,
        .drawTitleFooter = DrawTitleFooter,
        .anyGuiWindowOpen = AnyGuiWindowOpen,
        .initGuiWindows = InitGuiWindows,
        .drawGuiWindows = DrawGuiWindows,
        .releaseWindowPressLatches = ReleaseWindowPressLatches,
        .closeAllGuiWindows = CloseAllGuiWindows,
        .textFieldHasFocus = AnyTextFieldFocused,
        .openStartupLogin = OpenStartupLogin,
        .openPresetsWindow = OpenPresetsWindow,
        .openQuitGameDialog = OpenQuitGameDialog,
        .runPausedQuitDialogs = RunPausedQuitDialogs,
        .pauseWindowOpen = PauseWindowOpen,
        .runPausedProfileWindow = RunPausedProfileWindow,
        .openProfileWindow = OpenProfileWindow,
        .runInputConfigScreen = RunInputConfigScreen,
        .runGameBonusesScreen = RunGameBonusesScreen,
        .runGameOverRingsScreen = RunGameOverRingsScreen,
        .runDuelResultScreen = RunDuelResultScreen,
        .runBlankScreen = RunBlankScreen,
        .resetEndScreensForGame = ResetEndScreensForGame,
        .resetFrontEndForProgram = ResetFrontEndForProgram,
        .showCompanySplash = ShowCompanySplash,
        .showGameSplash = ShowGameSplash,
    };
    RegisterWindowClickActions({.answerClick = DialogActions, .openLink = OpenWebPageForPlayer});
}
