#include "engine/debuglog.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/version.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(UserFolder, FallsBackToThePreferenceFolderWithoutTrailingSlash)
{
    g_userFolder[0] = '\0';
    const std::string first = SysUserFolder();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.back(), '/');
    // With no documents folder configured, the folder lies under HOME.
    EXPECT_EQ(first.rfind(getenv("HOME"), 0), 0u) << first;
    // Cached: a changed environment does not move it.
    const std::string home = getenv("HOME");
    setenv("HOME", "/nonexistent-elsewhere", 1);
    EXPECT_EQ(std::string(SysUserFolder()), first);
    setenv("HOME", home.c_str(), 1);
}

// The folder follows the XDG rule: an empty or relative base folder in the
// environment counts as unset, and a documents folder the desktop set in
// user-dirs.dirs comes first.
TEST(UserFolder, FollowsTheXdgRuleForEmptyAndRelativeValues)
{
    const std::string home = getenv("HOME");
    const std::string xdg = home + "/xdg";
    fs::remove_all(xdg);
    fs::create_directories(xdg + "/config");
    std::ofstream(xdg + "/config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                    "  XDG_DOCUMENTS_DIR = \"$HOME/My \\\"Papers\"\n";
    fs::create_directories(xdg + "/relativecfg");
    std::ofstream(xdg + "/relativecfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/from/a/relative/config\"\n";
    struct Case {
        const char* title;
        std::optional<std::string> dataHome;
        std::optional<std::string> configHome;
        std::string expected;
    };
    const std::string share = home + "/.local/share/Valkoren";
    const Case cases[] = {
        {"both unset", std::nullopt, std::nullopt, share},
        {"data home empty", "", std::nullopt, share},
        {"data home relative", "relative/data", std::nullopt, share},
        {"data home absolute", xdg + "/data/", std::nullopt, xdg + "/data/Valkoren"},
        {"documents set in the config home", "", xdg + "/config", home + "/My \"Papers"},
        {"config home relative", "", "xdg/relativecfg", share},
        {"config home empty", std::nullopt, "", share},
    };
    const fs::path cwd = fs::current_path();
    fs::current_path(home);  // where a relative value would lead
    for (const Case& c : cases) {
        for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", c.dataHome}, std::pair{"XDG_CONFIG_HOME", c.configHome}}) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        fs::remove_all(home + "/.local/share/Valkoren");
        SysResetFoldersForProgram();
        EXPECT_EQ(std::string(SysUserFolder()), c.expected) << c.title;
        if (c.expected.find("/Valkoren") != std::string::npos) {
            EXPECT_TRUE(fs::is_directory(c.expected)) << c.title << ": the data folder is made";
        }
    }
    EXPECT_FALSE(fs::exists("/Valkoren"));
    EXPECT_FALSE(fs::exists(home + "/relative"));
    fs::current_path(cwd);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    SysResetFoldersForProgram();
}

TEST(DebugLog, StartsWithTheBannerAndTruncatesOnEachStart)
{
    g_userFolder[0] = '\0';
    ASSERT_TRUE(EnsureUserFolder());
    const fs::path log = fs::path(GameUserFolder()) / "valkoren.dbg";
    fs::remove(log);

    WriteDebugLog("before the log exists\r\n");
    EXPECT_FALSE(fs::exists(log)) << "appending never creates the log";

    CreateDebugLog();
    WriteDebugLog("Init game is entered...\r\n");
    WriteDebugLogF("Renderer : %s\n", "software");
    const std::string banner = "************ Valkoren Debug information ************\r\n";
    EXPECT_EQ(ReadText(log), banner + "Init game is entered...\r\nRenderer : software\n");

    CreateDebugLog();
    EXPECT_EQ(ReadText(log), banner);
}

// Whatever stands at the log's name (a link to somebody's file, a pipe, a
// folder), the start makes a log of its own and the link's target is never
// truncated or written.
TEST(DebugLog, NeverWritesThroughWhatStandsAtItsName)
{
    g_userFolder[0] = '\0';
    ASSERT_TRUE(EnsureUserFolder());
    const fs::path log = fs::path(GameUserFolder()) / "valkoren.dbg";
    const fs::path outside = fs::path(getenv("HOME")) / "log-outside.txt";
    std::ofstream(outside, std::ios::binary) << "somebody's notes";
    const std::string banner = "************ Valkoren Debug information ************\r\n";

    enum class Kind { Link, Pipe, Folder };
    for (const Kind kind : {Kind::Link, Kind::Pipe, Kind::Folder}) {
        fs::remove_all(log);
        fs::remove_all(fs::path(log.string() + ".bad"));
        switch (kind) {
            case Kind::Link:
                fs::create_symlink(outside, log);
                break;
            case Kind::Pipe:
                ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
                break;
            case Kind::Folder:
                fs::create_directories(log / "inside");
                break;
        }
        CreateDebugLog();
        WriteDebugLog("a line\r\n");
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(log))) << static_cast<int>(kind);
        EXPECT_EQ(ReadText(log).rfind(banner, 0), 0u);
        EXPECT_NE(ReadText(log).find("a line\r\n"), std::string::npos);
        EXPECT_EQ(ReadText(outside), "somebody's notes");
        if (kind == Kind::Folder) {
            EXPECT_TRUE(fs::is_directory(fs::path(log.string() + ".bad") / "inside")) << "the folder is kept aside";
        }
    }

    // A link put in the log's place while the game runs is not appended to.
    fs::remove(log);
    fs::create_symlink(outside, log);
    WriteDebugLog("after the swap\r\n");
    EXPECT_EQ(ReadText(outside), "somebody's notes");
}

// A log that cannot be made says so once and stays off: last run's log,
// still there and writable, is never appended to.
TEST(DebugLog, ALogThatCannotBeMadeShowsOneBoxAndLeavesTheOldLogAlone)
{
    g_userFolder[0] = '\0';
    ASSERT_TRUE(EnsureUserFolder());
    const fs::path log = fs::path(GameUserFolder()) / "valkoren.dbg";
    std::ofstream(log, std::ios::binary) << "last run\r\n";
    const int boxes = SysErrorBoxesShown();

    SysFailFileWritesForTesting(true);
    CreateDebugLog();
    SysFailFileWritesForTesting(false);
    for (int line = 0; line < 20; ++line) {
        WriteDebugLog("Init game is entered...\r\n");
    }
    EXPECT_EQ(ReadText(log), "last run\r\n");
    EXPECT_EQ(SysErrorBoxesShown() - boxes, 1);
    EXPECT_NE(std::string(SysLastErrorBoxTitle()).find("Valkoren v" VALKOREN_VERSION), std::string::npos)
        << SysLastErrorBoxTitle();

    CreateDebugLog();  // the next start logs again
    WriteDebugLog("a line\r\n");
    EXPECT_NE(ReadText(log).find("a line\r\n"), std::string::npos);
    EXPECT_EQ(SysErrorBoxesShown() - boxes, 1);
}

// Runs the log in a child process whose files may not grow past limit bytes
// (as on a full disk; SIGXFSZ ignored, so the writes fail instead): the
// child's exit code is the number of boxes it raised, 99 when a box's title
// lacked the version.
int BoxesWithFileSizeLimit(rlim_t limit, int lines)
{
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit cap = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &cap);
        const int before = SysErrorBoxesShown();
        CreateDebugLog();
        for (int line = 0; line < lines; ++line) {
            WriteDebugLog("Loading level 00001 of the set...\r\n");
        }
        const bool titled = SysErrorBoxesShown() == before ||
                            std::string(SysLastErrorBoxTitle()).find("Valkoren v" VALKOREN_VERSION) != std::string::npos;
        _exit(titled ? SysErrorBoxesShown() - before : 99);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DebugLog, WritesThatFailShowOneBoxForTheRun)
{
    g_userFolder[0] = '\0';
    ASSERT_TRUE(EnsureUserFolder());
    const fs::path log = fs::path(GameUserFolder()) / "valkoren.dbg";
    const std::string banner = "************ Valkoren Debug information ************\r\n";

    // The banner fits, the lines soon do not.
    EXPECT_EQ(BoxesWithFileSizeLimit(200, 100), 1);
    EXPECT_EQ(ReadText(log).rfind(banner, 0), 0u);
    EXPECT_LE(fs::file_size(log), 200u);

    // Not even the banner fits: one box, and last run's log is not appended to.
    std::ofstream(log, std::ios::binary) << "last run\r\n";
    EXPECT_EQ(BoxesWithFileSizeLimit(20, 100), 1);
    EXPECT_EQ(ReadText(log), "last run\r\n");

    // Room for everything: no box.
    EXPECT_EQ(BoxesWithFileSizeLimit(1 << 20, 100), 0);
}

// The folders the game writes inside its own are folders of its own: a link
// (to a folder outside), a file or a broken link is set aside whole and a
// fresh folder made; nothing outside is written, renamed or created.
TEST(UserFolder, ALinkOrFileInPlaceOfAFolderIsSetAsideAndAFreshFolderMade)
{
    g_userFolder[0] = '\0';
    ASSERT_TRUE(EnsureUserFolder());
    CreateDebugLog();
    const fs::path outside = fs::path(getenv("HOME")) / "elsewhere";
    enum class Kind { LinkToFolder, File, BrokenLink };
    for (const char* name : {"profiles", "backup", "screenshots"}) {
        for (const Kind kind : {Kind::LinkToFolder, Kind::File, Kind::BrokenLink}) {
            const fs::path folder = fs::path(GameUserFolder()) / name;
            fs::remove_all(folder);
            fs::remove_all(folder.string() + ".bad");
            fs::remove_all(outside);
            fs::create_directories(outside);
            std::ofstream(outside / "profile000.acc", std::ios::binary) << "somebody's file";
            switch (kind) {
                case Kind::LinkToFolder:
                    fs::create_directory_symlink(outside, folder);
                    break;
                case Kind::File:
                    std::ofstream(folder, std::ios::binary) << "not a folder";
                    break;
                case Kind::BrokenLink:
                    fs::create_symlink(outside / "missing", folder);
                    break;
            }
            char path[1200];
            ASSERT_TRUE(CheckGameSubfolder(name, path, sizeof path, true)) << name;
            EXPECT_EQ(fs::path(path), folder);
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder))) << name << " " << static_cast<int>(kind);
            EXPECT_TRUE(fs::is_empty(folder));
            EXPECT_TRUE(fs::exists(fs::symlink_status(folder.string() + ".bad"))) << "kept aside whole";
            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(outside)) {
                names.insert(entry.path().filename().string());
            }
            EXPECT_EQ(names, std::set<std::string>{"profile000.acc"});
            EXPECT_EQ(ReadText(outside / "profile000.acc"), "somebody's file");
        }
    }
    // A missing folder is made only when asked for.
    char path[1200];
    fs::remove_all(fs::path(GameUserFolder()) / "screenshots");
    EXPECT_FALSE(CheckGameSubfolder("screenshots", path, sizeof path, false));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(CheckGameSubfolder("screenshots", path, sizeof path, true));
    EXPECT_TRUE(CheckGameSubfolder("screenshots", path, sizeof path, false));
}

TEST(AtomicWrite, ReplacesTheWholeFileAndLeavesNoTemporary)
{
    const fs::path dir = fs::path(getenv("HOME")) / "atomic";
    fs::create_directories(dir);
    const fs::path file = dir / "data.bin";
    ASSERT_TRUE(SysWriteFileAtomic(file.c_str(), "first version, long", 19));
    ASSERT_TRUE(SysWriteFileAtomic(file.c_str(), "second", 6));
    EXPECT_EQ(ReadText(file), "second");
    EXPECT_FALSE(fs::exists(dir / "data.bin.tmp"));
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicWrite, FailureKeepsWhatIsThereAndLeavesNoTemporary)
{
    const fs::path dir = fs::path(getenv("HOME")) / "atomic-fail";
    fs::create_directories(dir / "folder" / "inside");
    // A folder cannot be replaced by a file.
    EXPECT_FALSE(SysWriteFileAtomic((dir / "folder").c_str(), "lost", 4));
    EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
    int entries = 0;
    for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(dir)) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
    EXPECT_FALSE(SysWriteFileAtomic((dir / "missing" / "x.bin").c_str(), "x", 1));
}

// A link planted at the file's name or at a name a temporary file could have
// never lets a write reach the link's target.
TEST(AtomicWrite, NeverWritesThroughALink)
{
    const fs::path dir = fs::path(getenv("HOME")) / "atomic-links";
    const fs::path outside = fs::path(getenv("HOME")) / "atomic-outside.txt";
    fs::create_directories(dir);
    std::ofstream(outside, std::ios::binary) << "not the game's";
    const fs::path file = dir / "profile.acc";
    fs::create_symlink(outside, dir / "profile.acc.tmp");
    ASSERT_TRUE(SysWriteFileAtomic(file.c_str(), "first", 5));
    fs::create_symlink(outside, dir / "other.acc");
    ASSERT_TRUE(SysWriteFileAtomic((dir / "other.acc").c_str(), "second", 6));

    EXPECT_EQ(ReadText(outside), "not the game's");
    EXPECT_EQ(ReadText(file), "first");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "other.acc"))) << "the link was replaced by the file";
    EXPECT_EQ(ReadText(dir / "other.acc"), "second");
    EXPECT_TRUE(fs::is_symlink(dir / "profile.acc.tmp")) << "a name the writer did not make is left alone";
}

// Two running games write one profile while a third reads it: every read
// sees one writer's whole file, never an empty or a mixed one.
TEST(AtomicWrite, TwoWritersAndAReaderNeverSeeATornFile)
{
    const fs::path dir = fs::path(getenv("HOME")) / "atomic-two";
    fs::create_directories(dir);
    const fs::path file = dir / "profile000.acc";
    const std::string first(40000, 'A');
    const std::string second(25000, 'B');
    ASSERT_TRUE(SysWriteFileAtomic(file.c_str(), first.data(), first.size()));

    constexpr int kWrites = 400;
    pid_t writers[2] = {};
    for (int w = 0; w < 2; ++w) {
        const std::string& mine = w == 0 ? first : second;
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            int failed = 0;
            for (int i = 0; i < kWrites; ++i) {
                failed += SysWriteFileAtomic(file.c_str(), mine.data(), mine.size()) ? 0 : 1;
            }
            _exit(failed == 0 ? 0 : 1);
        }
    }
    int reads = 0;
    int torn = 0;
    int running = 2;
    std::vector<uint8_t> bytes;
    while (running > 0) {
        const bool read = SysReadDiskFile(file.c_str(), 1 << 20, bytes);
        const std::string text(bytes.begin(), bytes.end());
        torn += (read && (text == first || text == second)) ? 0 : 1;
        ++reads;
        running = 0;
        for (const pid_t w : writers) {
            running += waitpid(w, nullptr, WNOHANG) == 0 ? 1 : 0;
        }
    }
    int status = 0;
    for (const pid_t w : writers) {
        waitpid(w, &status, 0);  // reaped above already: only makes sure
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 10);
    // The last rename won; no temporary is left.
    const std::string last = ReadText(file);
    EXPECT_TRUE(last == first || last == second);
    int entries = 0;
    for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(dir)) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(AtomicWrite, TemporariesOfKilledRunsAreRemovedAndThoseOfRunningOnesKept)
{
    const fs::path dir = fs::path(getenv("HOME")) / "atomic-leftovers";
    fs::create_directories(dir);
    // A process number nobody holds: a child that has ended and been reaped.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    const std::string dead = "profile000.acc.tmp-" + std::to_string(gone) + "-a1B2c3";
    const std::string running = "ValKoren.inf.tmp-" + std::to_string(getppid()) + "-Zz9yY8";
    for (const std::string& name : {dead, running, std::string("notes.tmp-12-abc"), std::string("profile001.acc")}) {
        std::ofstream(dir / name) << "x";
    }
    fs::create_directories(dir / ("folder.tmp-" + std::to_string(gone) + "-qwerty"));

    EXPECT_EQ(SysRemoveLeftoverTemporaries(dir.c_str()), 1);
    EXPECT_FALSE(fs::exists(dir / dead));
    EXPECT_TRUE(fs::exists(dir / running));
    EXPECT_TRUE(fs::exists(dir / "notes.tmp-12-abc")) << "not a name the writer makes";
    EXPECT_TRUE(fs::exists(dir / "profile001.acc"));
    EXPECT_TRUE(fs::is_directory(dir / ("folder.tmp-" + std::to_string(gone) + "-qwerty")));
}

TEST(BoundedRead, RefusesMissingOversizedAndNonRegularFiles)
{
    const fs::path dir = fs::path(getenv("HOME")) / "reads";
    fs::create_directories(dir);
    const fs::path file = dir / "ten.bin";
    ASSERT_TRUE(SysWriteFileAtomic(file.c_str(), "0123456789", 10));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(SysReadDiskFile(file.c_str(), 10, bytes));
    EXPECT_EQ(bytes.size(), 10u);
    EXPECT_FALSE(SysReadDiskFile(file.c_str(), 9, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(SysReadDiskFile((dir / "nope").c_str(), 100, bytes));
    EXPECT_FALSE(SysReadDiskFile(dir.c_str(), 100, bytes));
}

// Links to regular files are read as the files; a pipe is refused at once
// (an open that waited for a writer would hang the game), as is anything
// else that is not a regular file.
TEST(BoundedRead, ReadsFilesAndLinksToThemAndRefusesTheRestWithoutWaiting)
{
    const fs::path dir = fs::path(getenv("HOME")) / "kinds";
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "file") << "bytes";
    fs::create_symlink(dir / "file", dir / "link-to-file");
    fs::create_symlink(dir / "folder", dir / "link-to-folder");
    fs::create_symlink(dir / "nothing", dir / "broken-link");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink(dir / "pipe", dir / "link-to-pipe");

    struct Case {
        const char* name;
        SysPathKind kind;
    };
    const Case cases[] = {
        {"missing", SYS_PATH_MISSING},      {"file", SYS_PATH_FILE},
        {"link-to-file", SYS_PATH_FILE},    {"folder", SYS_PATH_OTHER},
        {"link-to-folder", SYS_PATH_OTHER}, {"broken-link", SYS_PATH_OTHER},
        {"pipe", SYS_PATH_OTHER},           {"link-to-pipe", SYS_PATH_OTHER},
    };
    for (const Case& c : cases) {
        const fs::path path = dir / c.name;
        EXPECT_EQ(SysProbePath(path.c_str()), c.kind) << c.name;
        std::vector<uint8_t> whole;
        std::vector<uint8_t> prefix;
        const bool readable = c.kind == SYS_PATH_FILE;
        EXPECT_EQ(SysReadDiskFile(path.c_str(), 100, whole), readable) << c.name;
        EXPECT_EQ(SysReadDiskFilePrefix(path.c_str(), 100, prefix), readable) << c.name;
        EXPECT_EQ(whole.size(), readable ? 5u : 0u) << c.name;
    }
}

}  // namespace
