#include "persist/userfiles.h"

#include "engine/debuglog.h"
#include "persist/profiles.h"

#include <cstdio>

namespace {

constexpr size_t kPathSize = 1200;

}  // namespace

bool SetUserFileAside(const char* path, const char* suffix)
{
    char target[kPathSize + 16];
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt == 0) {
            std::snprintf(target, sizeof target, "%s%s", path, suffix);
        } else {
            std::snprintf(target, sizeof target, "%s%s%d", path, suffix, attempt);
        }
        if (SysRenameNoReplace(path, target)) {
            WriteDebugLogF("User files: %s was renamed to %s\r\n", path, target);
            return true;
        }
        if (SysProbePath(target) == SYS_PATH_MISSING) {
            break;  // the rename itself failed; another name will not help
        }
    }
    WriteDebugLogF("User files: %s could not be renamed aside\r\n", path);
    return false;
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
    return SetUserFileAside(path, kRefusedFileSuffix) ? SYS_PATH_MISSING : SYS_PATH_OTHER;
}

void RemoveLeftoverTemporaries()
{
    char folder[kPathSize];
    int removed = SysRemoveLeftoverTemporaries(GameUserFolder());
    for (const char* sub : {kProfilesFolderName, kProfileBackupFolderName, "screenshots"}) {
        if (GameUserPath(folder, sizeof folder, sub)) {
            removed += SysRemoveLeftoverTemporaries(folder);
        }
    }
    if (removed > 0) {
        WriteDebugLogF("User files: %d temporary files left by an interrupted write were removed\r\n", removed);
    }
}
