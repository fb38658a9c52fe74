#include "core/frontendroutines.h"

namespace {

void DoNothing() {}
void DoNothingWith(bool) {}
bool AnswerNo() { return false; }
bool AnswerNoFor(int) { return false; }

// Designated initializers must follow the member order of FrontEndRoutines, and a member left out
// here becomes a null pointer, which callers do not test.
constexpr FrontEndRoutines kStandIns = {
    .updateTitleMenu = DoNothing,
    .buildMainMenu = DoNothing,
    .returnToTitle = DoNothing,
    .runTitleScreen = DoNothing,
    .drawTitleFooter = DoNothing,
    .anyGuiWindowOpen = AnswerNo,
    .initGuiWindows = DoNothing,
    .drawGuiWindows = DoNothing,
    .releaseWindowPressLatches = DoNothing,
    .closeAllGuiWindows = DoNothing,
    .textFieldHasFocus = AnswerNo,
    .openStartupLogin = AnswerNoFor,
    .openPresetsWindow = DoNothing,
    .openQuitGameDialog = DoNothing,
    .runPausedQuitDialogs = DoNothing,
    .pauseWindowOpen = AnswerNo,
    .runPausedProfileWindow = DoNothing,
    .openProfileWindow = DoNothingWith,
    .runInputConfigScreen = DoNothing,
    .runGameBonusesScreen = DoNothing,
    .runGameOverRingsScreen = DoNothing,
    .runDuelResultScreen = DoNothing,
    .runBlankScreen = DoNothing,
    .resetEndScreensForGame = DoNothing,
    .resetFrontEndForProgram = DoNothing,
    .showCompanySplash = DoNothing,
    .showGameSplash = DoNothing,
};

}  // namespace

const FrontEndRoutines kFrontEndStandIns = kStandIns;
FrontEndRoutines g_frontEnd = kStandIns;
