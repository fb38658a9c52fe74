// The front end's routines that the layers below it call: the title and the
// attract cycle, the dialogs, the window toolkit, the profile window, the
// input screen, the end-of-game pages and the splash screens. The front end
// lies above the game it starts, so the game reaches it upward through this
// one table, which the front end fills once at start-up
// (InstallFrontEndRoutines in frontend/frontendinstall.h). The program always
// has its front end, so no caller tests an entry; until the front end fills
// the table every entry is a stand-in that does nothing (a query answers
// false), which is what a test without a front end sees.
#pragma once

struct FrontEndRoutines {
    // ---- The title: the controller of the menu state, the menu built at
    // start-up, every way out of a game back to the title, the title screen
    // (a screen routine), the footer the demo draws over its play field, and
    // whether a window covers the screen.
    void (*updateTitleMenu)();
    void (*buildMainMenu)();
    void (*returnToTitle)();
    void (*runTitleScreen)();
    void (*drawTitleFooter)();
    bool (*anyGuiWindowOpen)();

    // ---- The window toolkit: start-up empties the slots, the main loop draws
    // the open windows and lets go of a press with the left button up, a new
    // game and a log-out close every window, the pause key and the ending ask
    // whether the player is typing.
    void (*initGuiWindows)();
    void (*drawGuiWindows)();
    void (*releaseWindowPressLatches)();
    void (*closeAllGuiWindows)();
    bool (*textFieldHasFocus)();

    // ---- The dialogs. Start-up's log-in window for the default profile
    // (false when it was not opened: the welcome voice need not wait then)
    // and its PRESETS window; "QUIT GAME?" over a paused game; the pause
    // frame's quit windows (ESC or a cleared flag closes each and resumes,
    // then their events); whether "QUIT TO DESKTOP?", "QUIT GAME?" or the
    // profile window is open.
    bool (*openStartupLogin)(int profile);
    void (*openPresetsWindow)();
    void (*openQuitGameDialog)();
    void (*runPausedQuitDialogs)();
    bool (*pauseWindowOpen)();

    // ---- The profile window over a paused game: its events, and TAB or the
    // player's profile control closing it; and its opening (the in-play
    // profile look asks with the TAB hint).
    void (*runPausedProfileWindow)();
    void (*openProfileWindow)(bool pressTabHint);

    // ---- The input configuration screen, the screen routine of
    // GS_INPUT_CONFIG.
    void (*runInputConfigScreen)();

    // ---- The game-over pages, which the tally stores as the frame's screen
    // routine (one call per frame each), and the reset of the end screens'
    // state of one game, which a new game runs.
    void (*runGameBonusesScreen)();
    void (*runGameOverRingsScreen)();
    void (*runDuelResultScreen)();
    void (*runBlankScreen)();
    void (*resetEndScreensForGame)();
    // What the front end keeps for the whole program back to its start
    // values, for the reset of all program state.
    void (*resetFrontEndForProgram)();

    // ---- The splash screens' own loops; each returns when its splash is over.
    void (*showCompanySplash)();
    void (*showGameSplash)();
};

// ---- Kept for the whole program
extern FrontEndRoutines g_frontEnd;

// The stand-ins the table holds until the front end fills it: each does
// nothing and each query answers false. A test that wants no front end puts
// them (or one of them) back.
extern const FrontEndRoutines kFrontEndStandIns;
