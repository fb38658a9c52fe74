// The whole game started on a user folder where one file is hostile: a link
// to a file outside the folder, a link planted where a temporary file used to
// be named, a pipe, a folder, or counters at the end of their range. Every
// row must start, reach the title within a bounded number of frames, have
// working hiscore tables, leave everything outside the user folder as it was
// and keep the hostile original (in place or as a ".bad" copy).
#include "core/gamestate.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "persist/hiscores.h"
#include "persist/savefile.h"
#include "persist/settingsfile.h"

#include "gamemain_fixture.h"
#include "log_fixture.h"
#include "profile_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixture::GameMainRun;

enum class Hostile { LinkOutside, LinkAtOldTemporary, Pipe, Folder, ExtremeCounters };

struct HostileRow {
    const char* name;
    const char* file;  // inside the user folder
    Hostile kind;
};

void PrintTo(const HostileRow& row, std::ostream* out) { *out << row.name; }

constexpr const char* kSettings = "ValKoren.inf";
constexpr const char* kProfile = "profiles/profile000.acc";
constexpr const char* kSavedGame = "profiles/profile000.svg";
constexpr const char* kHiscores = "valkoren_132.his";
constexpr const char* kSharedPlaylist = "valkoren.wpl";
constexpr const char* kM3u = "playlist.m3u";
constexpr const char* kLog = "valkoren.dbg";

const HostileRow kRows[] = {
    {"SettingsLinkOutside", kSettings, Hostile::LinkOutside},
    {"SettingsLinkAtOldTemporary", kSettings, Hostile::LinkAtOldTemporary},
    {"SettingsPipe", kSettings, Hostile::Pipe},
    {"SettingsFolder", kSettings, Hostile::Folder},
    {"SettingsExtremeCounters", kSettings, Hostile::ExtremeCounters},
    {"ProfileLinkOutside", kProfile, Hostile::LinkOutside},
    {"ProfileLinkAtOldTemporary", kProfile, Hostile::LinkAtOldTemporary},
    {"ProfilePipe", kProfile, Hostile::Pipe},
    {"ProfileFolder", kProfile, Hostile::Folder},
    {"ProfileExtremeCounters", kProfile, Hostile::ExtremeCounters},
    {"SavedGameLinkOutside", kSavedGame, Hostile::LinkOutside},
    {"SavedGamePipe", kSavedGame, Hostile::Pipe},
    {"SavedGameFolder", kSavedGame, Hostile::Folder},
    {"HiscoresLinkOutside", kHiscores, Hostile::LinkOutside},
    {"HiscoresLinkAtOldTemporary", kHiscores, Hostile::LinkAtOldTemporary},
    {"HiscoresPipe", kHiscores, Hostile::Pipe},
    {"HiscoresFolder", kHiscores, Hostile::Folder},
    {"SharedPlaylistLinkOutside", kSharedPlaylist, Hostile::LinkOutside},
    {"SharedPlaylistPipe", kSharedPlaylist, Hostile::Pipe},
    {"SharedPlaylistFolder", kSharedPlaylist, Hostile::Folder},
    {"M3uLinkOutside", kM3u, Hostile::LinkOutside},
    {"M3uPipe", kM3u, Hostile::Pipe},
    {"M3uFolder", kM3u, Hostile::Folder},
    {"DebugLogLinkOutside", kLog, Hostile::LinkOutside},
    {"DebugLogLinkAtOldTemporary", kLog, Hostile::LinkAtOldTemporary},
    {"DebugLogPipe", kLog, Hostile::Pipe},
    {"DebugLogFolder", kLog, Hostile::Folder},
};

// The folder beside the user folder that a link points into: nothing in it
// may change.
fs::path OutsideFolder() { return fs::path(getenv("HOME")) / "outside"; }

constexpr char kOutsideText[] = "a file of somebody else's that the game must never change\n";

// Every file below the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        files[entry.path().string()] = entry.is_regular_file() ? fixture::ReadFileText(entry.path()) : "<not a file>";
    }
    return files;
}

void PlantExtremeCounters(const HostileRow& row, const fs::path& path)
{
    if (row.file == kSettings) {
        ResetSettingsToDefaults();
        Settings s = g_settings;
        s.formatVersion = kSettingsFormatVersion;
        s.gamesPlayed = std::numeric_limits<int32_t>::max();
        s.totalPlayTime = std::numeric_limits<int64_t>::max();
        fixture::WriteFileBytes(path, fixture::Bytes(reinterpret_cast<const uint8_t*>(&s),
                                                     reinterpret_cast<const uint8_t*>(&s) + sizeof s));
    } else {
        ProfileRecord r = fixture::ValidRecord("EXTREME");
        r.totalHits = std::numeric_limits<decltype(r.totalHits)>::max();
        r.totalShotsFired = 1;
        r.totalPlayTime = std::numeric_limits<int64_t>::max();
        r.totalGamesPlayed = std::numeric_limits<decltype(r.totalGamesPlayed)>::max();
        r.totalLevelsPlayed = std::numeric_limits<decltype(r.totalLevelsPlayed)>::max();
        r.settingsCopy.totalPlayTime = std::numeric_limits<int64_t>::max();
        r.settingsCopy.gamesPlayed = std::numeric_limits<int32_t>::max();
        fixture::WriteProfileFixture(0, r);
    }
}

void Plant(const HostileRow& row, const fs::path& path, const fs::path& outsideFile)
{
    fs::create_directories(path.parent_path());
    switch (row.kind) {
        case Hostile::LinkOutside:
            fs::create_symlink(outsideFile, path);
            break;
        case Hostile::LinkAtOldTemporary:
            // Where a temporary file used to be written: a write through it
            // would change the outside file.
            fs::create_symlink(outsideFile, path.string() + ".tmp");
            break;
        case Hostile::Pipe:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case Hostile::Folder:
            fs::create_directories(path / "inside");
            break;
        case Hostile::ExtremeCounters:
            PlantExtremeCounters(row, path);
            break;
    }
}

// The hostile thing is still at its name or was set aside as ".bad".
bool OriginalKept(const HostileRow& row, const fs::path& path)
{
    const auto kept = [&](bool (*is)(const fs::file_status&)) {
        return is(fs::symlink_status(path)) || is(fs::symlink_status(path.string() + ".bad"));
    };
    switch (row.kind) {
        case Hostile::Pipe:
            return kept([](const fs::file_status& s) { return fs::is_fifo(s); });
        case Hostile::Folder:
            return kept([](const fs::file_status& s) { return fs::is_directory(s); });
        case Hostile::LinkOutside:
        case Hostile::LinkAtOldTemporary:
            return true;  // the link's target is the original: checked with the outside folder
        case Hostile::ExtremeCounters:
            return fs::is_regular_file(path) || fs::is_regular_file(path.string() + ".bad");
    }
    return false;
}

class HostileUserFile : public ::testing::TestWithParam<HostileRow> {};

TEST_P(HostileUserFile, TheGameReachesTheTitleWithWorkingTablesAndWritesNothingOutside)
{
    const HostileRow& row = GetParam();
    ASSERT_TRUE(EnsureUserFolder());
    const fs::path outside = OutsideFolder();
    fs::create_directories(outside);
    const fs::path outsideFile = outside / "precious.txt";
    {
        std::ofstream(outsideFile, std::ios::binary) << kOutsideText;
    }
    const fs::path path = fs::path(GameUserFolder()) / row.file;
    if (row.file == kSavedGame) {
        fs::create_directories(fixture::ProfilesFolder());
        fixture::WriteProfileFixture(0, fixture::ValidRecord("SAVER"));  // the saved game's owner
    }
    Plant(row, path, outsideFile);
    const std::map<std::string, std::string> before = Snapshot(outside);

    bool tablesAtTitle = false;
    GameMainRun run;
    run.WaitForState(GS_MAIN_MENU, 600).Do("look at the hiscore tables", [&] {
        tablesAtTitle = DecodeHiscores() && HiscoreTable(0) != nullptr;
        ClearHiscoreWorkCopy();
    });
    if (row.file == kSavedGame) {
        // The saved game is looked at when its profile logs in.
        run.Do("look for the saved game as a log-in does", [] { EXPECT_FALSE(SavedGameExists(0)); });
    }
    if (row.kind == Hostile::ExtremeCounters && row.file == kSettings) {
        // The counters are added to when a game starts and when it ends.
        run.TapKey(SDL_SCANCODE_F1)
            .WaitUntil([] { return g_gameState != GS_MAIN_MENU; }, 600, "a game started")
            .WaitFrames(60)
            .TapKey(SDL_SCANCODE_ESCAPE)
            .WaitFrames(60);
    }
    // As the title's own quit does before it quits.
    run.Do("write the settings", [] { EXPECT_TRUE(SaveSettings()); }).Quit();
    EXPECT_EQ(run.Run(3000), 0);
    EXPECT_FALSE(run.aborted()) << run.abortReason();

    EXPECT_TRUE(tablesAtTitle) << "the game has no hiscore tables";
    EXPECT_EQ(Snapshot(outside), before) << "something outside the user folder changed";
    EXPECT_TRUE(OriginalKept(row, path)) << "the hostile " << row.file << " is neither in place nor kept as .bad";
    EXPECT_EQ(fixture::SettingsFileProblem(), "");
    if (row.kind == Hostile::Pipe || row.kind == Hostile::Folder) {
        // One line naming it: the start reads each file once.
        EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), path.string() + " is not a regular file"),
                  row.file == kLog ? 0 : 1);
    }
    if (row.kind == Hostile::ExtremeCounters && row.file == kSettings) {
        EXPECT_EQ(g_settings.gamesPlayed, std::numeric_limits<int32_t>::max());
        EXPECT_EQ(g_settings.totalPlayTime, std::numeric_limits<int64_t>::max());
    }
    // The log is a file of its own: a link or pipe in its place was never written through.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fs::path(GameUserFolder()) / kLog)));
    EXPECT_NE(fixture::DebugLogText().find("Profiles loaded"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(UserFiles, HostileUserFile, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<HostileRow>& info) { return info.param.name; });

}  // namespace
