#include "engine/debuglog.h"

#include "platform/files.h"
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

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

void WriteFailedBox(const char* message)
{
    char title[128];
    std::snprintf(title, sizeof title, "Valkoren v1.31 %s", kMakerNotice);
    SysErrorBox(title, message);
}

}  // namespace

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
    return SysPathExists(folder) || SysCreateDirectory(folder);
}

void CreateDebugLog()
{
    char path[1200];
    if (!GameUserPath(path, sizeof path, kDebugLogName)) {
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
    if (SysWriteFileAtomic(path, kBanner, sizeof kBanner - 1) && setAside) {
        WriteDebugLogF("Debug log: what stood at %s was not a file and is now %s\r\n", path, aside);
    }
}

void WriteDebugLog(const char* text)
{
    char path[1200];
    if (!text || !GameUserPath(path, sizeof path, kDebugLogName)) {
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
    if (!WriteAll(fd, text, std::strlen(text))) {
        WriteFailedBox("Could not open/create ValKoren debug info");
    }
    ::close(fd);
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
