// One rule for every file of the user folder that the game reads: a regular
// file, or a link to one, is read; anything else in its place (a folder, a
// pipe, a device, a link to one of these or to nothing) is renamed aside with
// ".bad" added and a log line naming it, and the game goes on as though the
// file were missing. Files whose contents are refused are kept the same way.
#pragma once

#include "platform/files.h"

// Applies the rule to the file at path. SYS_PATH_FILE: read it.
// SYS_PATH_MISSING: nothing is there (any more). SYS_PATH_OTHER: something
// that cannot be read stays there, as it could not be moved.
SysPathKind CheckUserFile(const char* path);

// The stores whose failed saves the player is told of.
enum UserStore { USER_STORE_SETTINGS = 0, USER_STORE_HISCORES = 1, USER_STORE_PROFILES = 2, kUserStoreCount = 3 };

// Whether each store's failure box has been shown since its last good save.
struct UserFilesForProgram {
    bool failureShown[kUserStoreCount] = {};
    bool operator==(const UserFilesForProgram&) const = default;
};
extern UserFilesForProgram g_userFilesForProgram;
void ResetUserFilesForProgram();

// A save of the store went through: a later failure is told again.
void NoteUserStoreSaved(UserStore store);
// A save of the store failed: a log line names what and where every time,
// ending with the system's reason (SysLastFileError of the failed write);
// the box (title, text) is shown only for the first failure since the
// store's last good save, so a read-only folder stops the player once per
// store, not at every toggle, log-in and quit.
void ReportUserStoreSaveFailed(UserStore store, const char* what, const char* path, const char* title,
                               const char* text);

// Removes the temporaries that a run killed in the middle of a write left in
// the user folder and its sub-folders.
void RemoveLeftoverTemporaries();
