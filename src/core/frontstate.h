// Which of the front end's windows are open and where the attract cycle
// stands: what the layers below the front end read or reset of it. The
// hot keys and the frame driver route ESC and TAB by the open-window flags,
// a log-out and the shop's save and quit clear them; a new game and saved
// games read the saved-game and log-in flags; the end of a game and the main
// loop hand the attract cycle back to the title. All of it lasts the whole
// program; what only the front end reads lives with its unit.
#pragma once

// ---- Open windows (bytes are flags)
extern unsigned char g_profileWindowOpen;
extern unsigned char g_quitGameDialogOpen;
// A window may not be reopened by its key before this time (ms).
extern int g_dialogDebounceMs;

// ---- Log-in and saved games
// The logged-in profile has a saved game; closing its window resumes it.
extern unsigned char g_savedGamePending;
// Saving a game uses one of the profile's saves.
extern unsigned char g_savesLimitedByLogin;

// ---- The attract cycle: page 0..5 is title, about, mission, controls,
// bonuses, hall of fame.
inline constexpr int kTitlePage = 0, kAboutPage = 1, kMissionPage = 2, kControlsPage = 3, kBonusesPage = 4,
                     kHallOfFamePage = 5;
struct AttractCycleForProgram {
    int page = 0;
    int pageStart = 0;
    int pageDuration = 0;
    // The next frame moves on to the next page.
    unsigned char advance = 0;
    // The title was entered anew and its intro must restart.
    unsigned char titleEntered = 0;
    bool operator==(const AttractCycleForProgram&) const = default;
};
extern AttractCycleForProgram g_attractCycleForProgram;
void ResetAttractCycleForProgram();
