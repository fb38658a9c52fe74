// The stores' failed saves as the player meets them, and the profile store
// when its folder is a link to somewhere outside the user folder.
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "persist/userfiles.h"
#include "platform/files.h"
#include "platform/system.h"

#include "profile_fixture.h"

#include <gtest/gtest.h>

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
