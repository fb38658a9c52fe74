#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool s_failWritesForTesting = false;
uint64_t s_filesWritten = 0;
char s_lastError[256] = "unknown reason";

// The system's words for errno, noted as the reason of the failure at hand.
void NoteErrno(int error) { SysNoteFileError(std::strerror(error)); }

// Opens a file for reading without ever waiting: a pipe or a device in the
// place of a file would otherwise hold open() (or the first read) until some
// other program wrote to it. Only a regular file, reached directly or through
// a link, is kept open; -1 for anything else.
int OpenRegularFile(const char* path, struct stat& st)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads into out until it is full or the file ends; false on a read error.
bool ReadInto(int fd, std::vector<uint8_t>& out, size_t& done)
{
    done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;  // the file shrank under us
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

constexpr char kTemporaryMark[] = ".tmp-";
constexpr int kTemporaryRandomLength = 6;
// Written and renamed within moments: a temporary this old is left over
// whatever its process number says.
constexpr time_t kTemporaryStaleSeconds = 600;

// The folder part of path ("." when it has none).
std::string FolderOf(const char* path)
{
    const std::string whole(path);
    const size_t slash = whole.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : whole.substr(0, slash);
}

// A fresh name for each try: the process number tells a later start whose
// it was, the letters keep two writers of one process (or a reused number)
// apart, and O_EXCL settles any clash that is left.
std::string TemporaryNameFor(const char* path)
{
    static std::atomic<uint64_t> counter{0};
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t mix = (static_cast<uint64_t>(ts.tv_nsec) << 20) ^ static_cast<uint64_t>(ts.tv_sec) ^
                   (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL) ^ (reinterpret_cast<uintptr_t>(&ts) << 7);
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    char random[kTemporaryRandomLength + 1];
    for (int i = 0; i < kTemporaryRandomLength; ++i) {
        mix ^= mix >> 29;
        mix *= 0xBF58476D1CE4E5B9ULL;
        mix ^= mix >> 32;
        random[i] = kLetters[mix % (sizeof kLetters - 1)];
    }
    random[kTemporaryRandomLength] = '\0';
    return std::string(path) + kTemporaryMark + std::to_string(static_cast<long>(::getpid())) + "-" + random;
}

// The process number of a name TemporaryNameFor made, or -1 when the name is
// not one of ours.
long TemporaryOwner(const char* name)
{
    const char* mark = std::strstr(name, kTemporaryMark);
    while (mark) {
        const char* next = std::strstr(mark + 1, kTemporaryMark);
        if (!next) {
            break;
        }
        mark = next;  // the last mark counts: a file name may hold the letters too
    }
    if (!mark || mark == name) {
        return -1;
    }
    const char* digits = mark + sizeof kTemporaryMark - 1;
    long pid = 0;
    const char* p = digits;
    while (*p >= '0' && *p <= '9' && p - digits < 10) {
        pid = pid * 10 + (*p - '0');
        ++p;
    }
    if (p == digits || *p != '-' || std::strlen(p + 1) != kTemporaryRandomLength) {
        return -1;
    }
    return pid;
}

void SyncFolderOf(const char* path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);  // some file systems cannot; the rename stands either way
        ::close(fd);
    }
}

}  // namespace

bool SysReadDiskFile(const char* path, size_t maxBytes, std::vector<uint8_t>& out)
{
    out.clear();
    struct stat st;
    const int fd = OpenRegularFile(path, st);
    if (fd < 0) {
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    const bool ok = ReadInto(fd, out, done);
    ::close(fd);
    if (!ok || done != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

bool SysReadDiskFilePrefix(const char* path, size_t maxBytes, std::vector<uint8_t>& out)
{
    out.clear();
    struct stat st;
    const int fd = OpenRegularFile(path, st);
    if (fd < 0) {
        return false;
    }
    out.resize(std::min(static_cast<size_t>(st.st_size), maxBytes));
    size_t done = 0;
    const bool ok = ReadInto(fd, out, done);
    ::close(fd);
    out.resize(ok ? done : 0);  // a file that shrank under us keeps what was there
    return ok;
}

bool SysWriteFileAtomic(const char* path, const void* data, size_t size)
{
    // A fresh name, created here and nowhere else: whatever lies at another
    // name (a link planted where a temporary could be, another game's
    // temporary) is never opened, written or renamed.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TemporaryNameFor(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST) {
            NoteErrno(errno);
            return false;
        }
    }
    if (fd < 0) {
        NoteErrno(EEXIST);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    int error = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (error == 0 && s_failWritesForTesting) {
        error = ENOSPC;  // as on a full disk
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    // The rename replaces the name itself: a link there is replaced, never
    // followed.
    if (error == 0) {
        if (std::rename(temp.c_str(), path) == 0) {
            SyncFolderOf(path);
            s_filesWritten += 1;
            return true;
        }
        error = errno;
    }
    NoteErrno(error);
    ::unlink(temp.c_str());
    return false;
}

const char* SysLastFileError() { return s_lastError; }

void SysNoteFileError(const char* reason)
{
    std::snprintf(s_lastError, sizeof s_lastError, "%s", reason && reason[0] != '\0' ? reason : "unknown reason");
}

void SysFailFileWritesForTesting(bool fail) { s_failWritesForTesting = fail; }

uint64_t SysFilesWritten() { return s_filesWritten; }

int SysRemoveLeftoverTemporaries(const char* folder)
{
    DIR* dir = folder ? ::opendir(folder) : nullptr;
    if (!dir) {
        return 0;
    }
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        const long owner = TemporaryOwner(entry->d_name);
        if (owner < 0) {
            continue;
        }
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
            continue;  // only the files our writes make
        }
        // A running game's temporary is about to be renamed: it stays, unless
        // it is far too old to be in a write.
        const bool ownerGone = owner != static_cast<long>(::getpid()) &&
                               (owner == 0 || (::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH));
        const bool stale = now - st.st_mtime > kTemporaryStaleSeconds;
        if ((ownerGone || stale) && ::unlinkat(dirFd, entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

SysPathKind SysProbePath(const char* path)
{
    struct stat st;
    if (::lstat(path, &st) != 0) {
        return errno == ENOENT ? SYS_PATH_MISSING : SYS_PATH_OTHER;
    }
    if (S_ISLNK(st.st_mode) && ::stat(path, &st) != 0) {
        return SYS_PATH_OTHER;  // a link to nothing, or to nowhere the game may look
    }
    return S_ISREG(st.st_mode) ? SYS_PATH_FILE : SYS_PATH_OTHER;
}

SysFolderKind SysProbeFolder(const char* path, bool linkCounts)
{
    struct stat st;
    if (!path || ::lstat(path, &st) != 0) {
        return path && errno == ENOENT ? SYS_FOLDER_MISSING : SYS_FOLDER_OTHER;
    }
    if (S_ISLNK(st.st_mode) && (!linkCounts || ::stat(path, &st) != 0)) {
        return SYS_FOLDER_OTHER;
    }
    return S_ISDIR(st.st_mode) ? SYS_FOLDER_REAL : SYS_FOLDER_OTHER;
}

bool SysRenameNoReplace(const char* from, const char* to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != ENOSYS && errno != EINVAL) {
        NoteErrno(errno);
        return false;  // EEXIST among them: the target stays
    }
#endif
    // Without renameat2 (or on a file system that lacks it): a hard link
    // fails when the target exists, so nothing is replaced either. Folders
    // cannot be linked and are not moved this way.
    if (::link(from, to) != 0) {
        NoteErrno(errno);
        return false;
    }
    ::unlink(from);
    return true;
}
