// Which of the front end's windows are open and where the attract cycle
// stands. The title controller, the dialogs, the profile window, the frame
// driver and the pause rays all route ESC, TAB and their drawing by these
// flags, and the end of a game hands the attract cycle back to the title, so
// they live below every one of them. All of it lasts the whole program.
#pragma once

// ---- Open windows (bytes are flags; slots are -1 when none)
extern unsigned char g_profileWindowOpen;
extern unsigned char g_quitGameDialogOpen;
extern unsigned char g_quitProgramDialogOpen;
// The slot of the profile window or of the profile list.
extern int g_profileWindow;
// The slot of the in-game "QUIT GAME?" dialog.
extern int g_quitGameWindow;
// The slot of the title's quit window.
extern int g_quitProgramWindow;
// A window may not be reopened by its key before this time (ms).
extern int g_dialogDebounceMs;

// ---- Log-in and saved games
// The profile whose password the log-in window asks.
extern int g_loginProfile;
// The logged-in profile has a saved game; closing its window resumes it.
extern unsigned char g_savedGamePending;
// Saving a game uses one of the profile's saves.
extern unsigned char g_savesLimitedByLogin;

// ---- The attract cycle: page 0..5 is title, about, mission, controls,
// bonuses, hall of fame.
inline constexpr int kTitlePage = 0, kAboutPage = 1, kMissionPage = 2, kControlsPage = 3, kBonusesPage = 4,
                     kHallOfFamePage = 5;
extern int g_attractPage;
extern int g_attractPageStart;
extern int g_attractPageDuration;
// The next frame moves on to the next page.
extern unsigned char g_attractAdvance;
// The title was entered anew and its intro must restart.
extern unsigned char g_titleEntered;
// The hiscore music plays instead of the title music.
extern unsigned char g_hiscoreMusicPlaying;

// ---- Options that only take effect after a restart
extern unsigned char g_restartNeeded;
// The controls page shows its restart notice until then (ms).
extern int g_restartNoticeUntil;
