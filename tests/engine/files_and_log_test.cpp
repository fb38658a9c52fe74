#include "engine/debuglog.h"
#include "platform/files.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

TEST(AtomicWrite, FailureKeepsTheOldFile)
{
    const fs::path dir = fs::path(getenv("HOME")) / "atomic-fail";
    fs::create_directories(dir);
    const fs::path file = dir / "keep.bin";
    ASSERT_TRUE(SysWriteFileAtomic(file.c_str(), "precious", 8));
    // A folder where the temporary file would go makes the write fail.
    fs::create_directories(dir / "keep.bin.tmp");
    EXPECT_FALSE(SysWriteFileAtomic(file.c_str(), "lost", 4));
    EXPECT_EQ(ReadText(file), "precious");
    EXPECT_FALSE(SysWriteFileAtomic((dir / "missing" / "x.bin").c_str(), "x", 1));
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

}  // namespace
