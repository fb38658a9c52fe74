// The game's dialogs: the one handler that answers every window button the
// toolkit reports (ProcessWindowEvents runs it right after the mouse), the
// ids it answers and what the dialogs keep for the whole program. Each answer
// is its flow's: the windows are laid out in dialogwindows, the profile's
// edits in profileedits, its backup and restore in profilebackup, the log-in
// in login, the presets in presets, the quit windows' answers in quitflows,
// and the browser and the music player are started in launches.
//
// Dialog ids share numbers with the title's menu ids (100, 30): they travel
// only in the toolkit's click channel (g_clickedButtonId), never in the
// menu's. The handler acts on the ids below and leaves every other click to
// the window that owns it. Profiles change only through the profile store's
// own routines, so a dialog never edits a file by hand.
#pragma once

#include <cstddef>

enum DialogId : int {
    DLG_CLOSE_WINDOW = 255,  // CANCEL, CLOSE, NO!: closes its own window
    DLG_CLOSE_ALL = 252,     // OK of message boxes, CLOSE of the profile window
    DLG_LOGIN_OK = 253,
    DLG_STARTUP_LOGIN_CANCEL = 2550,
    DLG_PRESET_FIRST = 4000,  // + 0..3
    DLG_PRESETS_CLOSE = 4999,
    DLG_CREATE_PROFILE_NO = 7980,
    DLG_CREATE_PROFILE_YES = 49992,
    DLG_NEW_PROFILE = 100,
    DLG_CREATE_NORMAL_PROFILE = 254,
    DLG_CREATE_EASY_PROFILE = 2540,
    DLG_CONFIRM_EASY_PROFILE = 2541,
    DLG_USE_PROFILE_BASE = 30,     // + list row
    DLG_VIEW_PROFILE_BASE = 3000,  // + list row
    DLG_CLOSE_PROFILE = 262,
    DLG_TOGGLE_DEFAULT_PROFILE = 263,
    DLG_PLAYLIST = 264,
    DLG_RESET_MENU = 265,
    DLG_BACKUP_PROFILE = 266,
    DLG_RESTORE_PROFILE = 267,
    DLG_CHANGE_NAME = 268,
    DLG_CHANGE_PASSWORD = 269,
    DLG_RESET_FIRST = 2650,  // + 0..6
    DLG_RESTORE_CONFIRM = 2670,
    DLG_CHANGE_NAME_OK = 2680,
    DLG_CHANGE_PASSWORD_OK = 2690,
    DLG_QUIT_CURRENT_GAME = 200,
    DLG_RETIRE = 200001,
    DLG_QUIT_TO_DESKTOP = 201,
    DLG_CONTINUE_GAME = 202,
    DLG_QUIT_PROGRAM_YES = 203,
    DLG_QUIT_PROGRAM_NO = 204,
};

inline constexpr int kPresetCount = 4;
inline constexpr int kResetChoiceCount = 7;
// Room of the name and password typed for an easy profile.
inline constexpr int kNewProfileTextRoom = 35;

// ---- Kept for the whole program: the dialogs' windows live in the window
// toolkit's slots, which outlast any game, and close by their own answers.
struct DialogsForProgram {
    // The quit window of the title is open.
    unsigned char quitProgramDialogOpen = 0;
    // The slot of the profile window or of the profile list (-1 none).
    int profileWindow = -1;
    // The slot of the in-game "QUIT GAME?" dialog (-1 none).
    int quitGameWindow = -1;
    // The slot of the title's quit window (-1 none).
    int quitProgramWindow = -1;
    // The profile whose password the log-in window asks (-1 none).
    int loginProfile = -1;
    // The log-in window at start-up, while it may still be answered; -1 none.
    int startupLoginSlot = -1;
    // The name and password typed for an easy profile while its warning is open.
    char newEasyProfileName[kNewProfileTextRoom] = {};
    char newEasyProfilePassword[kNewProfileTextRoom] = {};
    bool operator==(const DialogsForProgram&) const = default;
};
extern DialogsForProgram g_dialogsForProgram;
void ResetDialogsForProgram();

// Every frame, inside ProcessWindowEvents: the action of the clicked dialog
// id, then the click is forgotten.
void DialogActions();
