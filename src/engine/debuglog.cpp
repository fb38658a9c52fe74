#include "engine/debuglog.h"

#include "engine/weblinks.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

DebugLogForProgram g_debugLogForProgram{};
void ResetDebugLogForProgram() { g_debugLogForProgram = DebugLogForProgram{}; }

namespace {

char s_gameFolder[1100];

bool WriteAll(int fd, const char* text, size_t len)
{
    while (len > 0) {
        const ssize_t n = ::write(fd, text, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        text += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

// One box for the run: a full disk would otherwise raise one for every line
// the game logs, and the player would never get past them.
void TurnLogOff(const char* message)
{
    if (g_debugLogForProgram.off) {
        return;
    }
    g_debugLogForProgram.off = true;
    char title[128];
    std::snprintf(title, sizeof title, "Valkoren v" VALKOREN_VERSION " %s", kMakerNotice);
    SysErrorBox(title, message);
}

// Renames path to path + suffix (+ a digit when that is taken) into target;
// false, with target empty, when it stays where it is.
bool RenameAside(const char* path, const char* suffix, char* target, size_t targetSize)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt == 0) {
            std::snprintf(target, targetSize, "%s%s", path, suffix);
        } else {
            std::snprintf(target, targetSize, "%s%s%d", path, suffix, attempt);
        }
        if (SysRenameNoReplace(path, target)) {
            return true;
        }
        if (SysProbePath(target) == SYS_PATH_MISSING) {
            break;  // the rename itself failed; another name will not help
        }
    }
    target[0] = '\0';
    return false;
}

}  // namespace

bool SetUserFileAside(const char* path, const char* suffix)
{
    char target[1216];
    if (RenameAside(path, suffix, target, sizeof target)) {
        WriteDebugLogF("User files: %s was renamed to %s\r\n", path, target);
        return true;
    }
    WriteDebugLogF("User files: %s could not be renamed aside\r\n", path);
    return false;
}

const char* GameUserFolder()
{
    std::snprintf(s_gameFolder, sizeof s_gameFolder, "%s/valkoren", SysUserFolder());
    return s_gameFolder;
}

bool GameUserPath(char* out, unsigned outSize, const char* name)
{
    const int n = std::snprintf(out, outSize, "%s/%s", GameUserFolder(), name);
    return n > 0 && static_cast<unsigned>(n) < outSize;
}

bool EnsureUserFolder()
{
    const char* folder = GameUserFolder();
    switch (SysProbeFolder(folder, true)) {
        case SYS_FOLDER_REAL:
            return true;
        case SYS_FOLDER_OTHER:
            // Comes before the log, which lives inside: the log's start says it.
            if (!RenameAside(folder, kRefusedFileSuffix, g_debugLogForProgram.folderSetAside,
                             sizeof g_debugLogForProgram.folderSetAside)) {
                return false;
            }
            break;
        case SYS_FOLDER_MISSING:
            break;
    }
    return SysCreateDirectory(folder);
}

bool CheckGameSubfolder(const char* name, char* out, unsigned outSize, bool create)
{
    if (!GameUserPath(out, outSize, name)) {
        return false;
    }
    EnsureUserFolder();
    switch (SysProbeFolder(out, false)) {
        case SYS_FOLDER_REAL:
            return true;
        case SYS_FOLDER_OTHER:
            WriteDebugLogF("User files: %s is not a folder of the game's own (a link, a file or a pipe), "
                           "it is not used\r\n",
                           out);
            if (!SetUserFileAside(out, kRefusedFileSuffix)) {
                return false;
            }
            break;
        case SYS_FOLDER_MISSING:
            break;
    }
    return create && SysCreateDirectory(out) && SysProbeFolder(out, false) == SYS_FOLDER_REAL;
}

// A log that cannot be made is told in a box: silent, the player would never know this run logs nothing.
void CreateDebugLog()
{
    g_debugLogForProgram.off = false;
    char path[1200];
    if (!GameUserPath(path, sizeof path, kDebugLogName)) {
        TurnLogOff("Could not open/create Valkoren debug info");
        return;
    }
    // What is not a file (a pipe, a folder, a link to neither) is kept
    // aside whole; then the log starts as a new file renamed over the old
    // name, so a link there is replaced, never followed (its target is not
    // truncated), and a pipe never holds the start.
    char aside[1216];
    std::snprintf(aside, sizeof aside, "%s.bad", path);
    const bool setAside = SysProbePath(path) == SYS_PATH_OTHER && SysRenameNoReplace(path, aside);
    static const char kBanner[] = "************ Valkoren Debug information ************\r\n";
    if (!SysWriteFileAtomic(path, kBanner, sizeof kBanner - 1)) {
        // Last run's log may still be there and writable: it is not this
        // run's, and nothing is added to it.
        TurnLogOff("Could not open/create Valkoren debug info");
        return;
    }
    if (setAside) {
        WriteDebugLogF("Debug log: what stood at %s was not a file and is now %s\r\n", path, aside);
    }
    if (g_debugLogForProgram.folderSetAside[0] != '\0') {
        WriteDebugLogF("User files: what stood at %s was not a folder and is now %s\r\n", GameUserFolder(),
                       g_debugLogForProgram.folderSetAside);
        g_debugLogForProgram.folderSetAside[0] = '\0';
    }
}

void WriteDebugLog(const char* text)
{
    char path[1200];
    if (!text || g_debugLogForProgram.off || !GameUserPath(path, sizeof path, kDebugLogName)) {
        return;
    }
    // Appends only to the regular file the start made: a link or a pipe put
    // in its place since then is not written to.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return;  // nothing is logged before the log is created
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    const bool written = WriteAll(fd, text, std::strlen(text));
    ::close(fd);
    if (!written) {
        TurnLogOff("Could not open/create ValKoren debug info");
    }
}

void WriteDebugLogF(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WriteDebugLog(text);
}
