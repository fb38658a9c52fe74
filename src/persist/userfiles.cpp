/*
 * Tracks, for each user store, whether its save-failure box has been shown, and checks user-file
 * paths, setting aside entries that are not regular files. It also deletes temporaries left in the
 * user folder and its subfolders. g_userFilesForProgram is the shared state:
 * ReportUserStoreSaveFailed sets a store's flag and NoteUserStoreSaved clears it.
 */
#include "persist/userfiles.h"

#include "engine/debuglog.h"
#include "persist/profiles.h"
#include "platform/files.h"
#include "platform/system.h"

#include <cstdio>

UserFilesForProgram g_userFilesForProgram{};
void ResetUserFilesForProgram() { g_userFilesForProgram = UserFilesForProgram{}; }

namespace {

constexpr size_t kPathSize = 1200;

}  // namespace

void NoteUserStoreSaved(UserStore store)
{
    // Store values outside the enum's range are ignored, so failureShown is never indexed past its
    // end.
    if (store >= 0 && store < kUserStoreCount) {
        g_userFilesForProgram.failureShown[store] = false;
    }
}

void ReportUserStoreSaveFailed(UserStore store, const char* what, const char* path, const char* title,
                               const char* text)
{
    // Logged before the range and shown checks, so every failure gets a log line.
    WriteDebugLogF("Could not write the %s %s: %s\r\n", what, path, SysLastFileError());
    if (store < 0 || store >= kUserStoreCount || g_userFilesForProgram.failureShown[store]) {
        return;
    }
    g_userFilesForProgram.failureShown[store] = true;
    SysErrorBox(title, text);
}

SysPathKind CheckUserFile(const char* path)
{
    const SysPathKind kind = SysProbePath(path);
    if (kind != SYS_PATH_OTHER) {
        return kind;
    }
    WriteDebugLogF(
        "User files: %s is not a regular file (a folder, a pipe, a device or a broken link), "
        "it is not read\r\n",
        path);
    // If the rename works the path is now empty, so callers treat it as missing; if not,
    // SYS_PATH_OTHER tells them something still occupies it.
    return SetUserFileAside(path, kRefusedFileSuffix) ? SYS_PATH_MISSING : SYS_PATH_OTHER;
}

void RemoveLeftoverTemporaries()
{
    char folder[kPathSize];
    int removed = SysRemoveLeftoverTemporaries(GameUserFolder());
    for (const char* sub : {kProfilesFolderName, kProfileBackupFolderName, "screenshots"}) {
        // A link there is set aside first: its target is nobody's to clean.
        if (CheckGameSubfolder(sub, folder, sizeof folder, false)) {
            removed += SysRemoveLeftoverTemporaries(folder);
        }
    }
    // Logs only when at least one temporary was removed.
    if (removed > 0) {
        WriteDebugLogF("User files: %d temporary files left by an interrupted write were removed\r\n", removed);
    }
}
