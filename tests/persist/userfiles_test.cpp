// The stores' failed saves as the player meets them, and the profile store
// when its folder is a link to somewhere outside the user folder.
#include "engine/debuglog.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "persist/userfiles.h"
#include "platform/files.h"
#include "platform/system.h"

#include "log_fixture.h"
#include "profile_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::ProfileStoreTest;

// A folder the game cannot write to (a full disk here; a read-only folder
// fails the same way) stops the player once for each store, not at every
// toggle, log-in and quit; every failure is logged. A good save lets the next
// failure be told again.
TEST_F(ProfileStoreTest, EachStoreTellsItsFailedSavesOnceAndLogsEveryOne)
{
    ResetUserFilesForProgram();
    LoadHiscoreFile();
    ASSERT_EQ(CreateProfile("Pilot", "", false), 0);
    struct Store {
        const char* logLine;
        bool (*save)();
    };
    const Store stores[] = {
        {"Could not write the settings file", [] { return SaveSettings(); }},
        {"Could not write the hiscore file", [] { return WriteHiscoreFile(); }},
        {"Could not write the profile file", [] { return WriteProfileFile(0); }},
    };
    const int boxes = SysErrorBoxesShown();
    SysFailFileWritesForTesting(true);
    for (int round = 0; round < 4; ++round) {
        for (const Store& store : stores) {
            EXPECT_FALSE(store.save());
        }
    }
    EXPECT_EQ(SysErrorBoxesShown() - boxes, 3) << "one box for each store";
    for (const Store& store : stores) {
        EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), store.logLine), 4) << store.logLine;
    }

    SysFailFileWritesForTesting(false);
    ASSERT_TRUE(SaveSettings());
    SysFailFileWritesForTesting(true);
    for (const Store& store : stores) {
        EXPECT_FALSE(store.save());
    }
    SysFailFileWritesForTesting(false);
    EXPECT_EQ(SysErrorBoxesShown() - boxes, 4) << "the settings failed again after a good save";
}

// A folder nobody may write to while this lives, root included: root's
// power to write anywhere is dropped from the thread meanwhile.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder)
    {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        if (geteuid() == 0 && syscall(SYS_capget, &header_, kept_) == 0) {
            __user_cap_data_struct less[2];
            std::memcpy(less, kept_, sizeof less);
            less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_FOWNER));
            dropped_ = syscall(SYS_capset, &header_, less) == 0;
        }
    }
    ~ReadOnlyFolder()
    {
        if (dropped_) {
            syscall(SYS_capset, &header_, kept_);
        }
        fs::permissions(folder_, fs::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // Whether a file can be made in the folder now.
    bool Holds() const
    {
        const fs::path probe = folder_ / "write-probe";
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            return errno == EACCES;
        }
        close(fd);
        fs::remove(probe);
        return false;
    }

private:
    fs::path folder_;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct kept_[2]{};
    bool dropped_ = false;
};

// The line of a failed save says why, in the system's words, so that the
// player (or whoever reads his log) knows what to put right.
TEST_F(ProfileStoreTest, AFailedSaveEndsItsLogLineWithTheSystemsReason)
{
    LoadHiscoreFile();
    ASSERT_EQ(CreateProfile("Pilot", "", false), 0);
    struct Store {
        const char* what;
        fs::path folder;
        fs::path file;
        bool (*save)();
    };
    const fs::path game = GameUserFolder();
    const Store stores[] = {
        {"settings file", game, game / kSettingsFileName, [] { return SaveSettings(); }},
        {"hiscore file", game, game / kHiscoreFileName, [] { return WriteHiscoreFile(); }},
        {"profile file", fixture::ProfilesFolder(), fixture::ProfileFile(0), [] { return WriteProfileFile(0); }},
    };
    for (const Store& store : stores) {
        SCOPED_TRACE(store.what);
        {
            const ReadOnlyFolder readOnly(store.folder);
            ASSERT_TRUE(readOnly.Holds()) << "the folder could not be made read-only";
            EXPECT_FALSE(store.save());
        }
        const std::string line = std::string("Could not write the ") + store.what + " " + store.file.string() + ": " +
                                 std::strerror(EACCES) + "\r\n";
        EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), line), 1) << line;
        EXPECT_TRUE(store.save()) << "writable again";
    }
}

// With profiles/ a link to a folder outside the user folder, the start (the
// clean-up of temporaries, the loading) and the writes that follow touch
// nothing there: the link is set aside and the store starts in a fresh folder.
TEST_F(ProfileStoreTest, AProfilesFolderThatLinksOutsideIsSetAsideAndNothingOutsideIsTouched)
{
    const fs::path outside = fs::path(getenv("HOME")) / "outside-profiles";
    fs::remove_all(outside);
    fs::remove_all(fixture::ProfilesFolder());
    fs::create_directories(outside / "profile001.acc");  // would be renamed to .bad
    const ProfileRecord record = fixture::ValidRecord("Outsider");
    fixture::WriteProfileFixture(0, record);  // made in the game's folder, then moved out
    fs::rename(fixture::ProfileFile(0), outside / "profile000.acc");
    fs::remove_all(fixture::ProfilesFolder());
    fixture::WriteFileBytes(outside / "profile002.acc.tmp-0-abcdef", Bytes{'t'});  // a dead run's temporary
    fs::create_directory_symlink(outside, fixture::ProfilesFolder());
    std::map<std::string, Bytes> before;
    for (const auto& entry : fs::recursive_directory_iterator(outside)) {
        before[entry.path().string()] = entry.is_regular_file() ? fixture::ReadFileBytes(entry.path()) : Bytes{};
    }

    RemoveLeftoverTemporaries();
    EXPECT_EQ(LoadAllProfiles(), 0);
    EXPECT_EQ(CreateProfile("Pilot", "", false), 0);
    EXPECT_TRUE(WriteProfileFile(0));

    std::map<std::string, Bytes> after;
    for (const auto& entry : fs::recursive_directory_iterator(outside)) {
        after[entry.path().string()] = entry.is_regular_file() ? fixture::ReadFileBytes(entry.path()) : Bytes{};
    }
    EXPECT_EQ(after, before) << "nothing outside is written, renamed or created";
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(fixture::ProfilesFolder())));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(fixture::ProfilesFolder().string() + ".bad")));
    EXPECT_TRUE(fs::is_regular_file(fixture::ProfileFile(0)));
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "is not a folder of the game's own"), 1);
}

}  // namespace
