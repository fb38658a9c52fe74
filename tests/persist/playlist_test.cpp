/*
 * Checks the play-list reader and the hand-over file. Text records are parsed into per-scene song
 * names and a capped list of game songs. LoadPlaylist picks a list file from the user folder or
 * from the logged-in profile's folder, and keeps the names it already holds when the file is
 * empty, too big, missing or not a regular file. Parse drives ParsePlaylist directly on bytes,
 * while the fixture tests go through real files and search the debug log for the lines they
 * expect. Every fixture test sets one-player mode on entry and clears the current profile on exit.
 */
#include "persist/playlist.h"
#include "persist/profiles.h"

#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "platform/files.h"
#include "sound/music.h"

#include "sound_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so a log
// search on it simply finds nothing.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Both build the string from the slot's data(), so it ends at the first zero byte and an unset
// slot compares equal to "".
std::string Scene(int scene) { return g_playlistSceneSongs[static_cast<size_t>(scene)].data(); }
std::string GameSong(int i) { return g_playlistSongs[static_cast<size_t>(i)].data(); }

// The bytes are copied one for one, so zero bytes and values above 127 reach the parser unchanged;
// "/lists" is the folder the first test expects back in g_playlistFolder.
void Parse(const std::string& text)
{
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    ParsePlaylist(bytes, "/lists");
}

// One parse input, the game songs it must yield in order, and one scene slot with the name
// expected there.
struct WplCase {
    const char* name;
    std::string text;
    std::vector<std::string> games;
    int scene;         // a scene to look at
    std::string song;  // its name
};

TEST(Wpl, RecordsFillTheirScenes)
{
    const std::string longName(300, 'n');
    // Worked limits: a 259-character name is kept whole, while a 300-character one is dropped with
    // its line and leaves the scene as it was, whether the short name comes before or after it.
    const WplCase cases[] = {
        {"two game songs", "Ga.mp3\r\nGb.mp3\r\n", {"a.mp3", "b.mp3"}, MUSIC_TITLE, ""},
        {"every letter", "Tt\r\nIi\r\nBb\r\nNn\r\nMm\r\nPp\r\nDd\r\nHh\r\nSs\r\nEe\r\n", {}, MUSIC_GEMS, "d"},
        {"X is skipped with its line", "Xwhat\r\nBboss.mp3\r\n", {}, MUSIC_BOSS, "boss.mp3"},
        {"a name too long is skipped", "T" + longName + "\r\nTshort.mp3\r\n", {}, MUSIC_TITLE, "short.mp3"},
        {"a too long name keeps the earlier", "Tfirst\r\nT" + longName + "\r\n", {}, MUSIC_TITLE, "first"},
        {"the last record needs no line end", "Ga\r\nEend.ogg", {"a"}, MUSIC_END, "end.ogg"},
        {"LF-only lines", "Ga\nGb\nSshop.mp3\n", {"a", "b"}, MUSIC_SHOP, "shop.mp3"},
        {"a CR before a letter", "Ttitle\rGgame\rHhi", {"game"}, MUSIC_HISCORE, "hi"},
        {"empty lines between", "\r\n\nGa\r\n\r\nMm\r\n", {"a"}, MUSIC_METEOR, "m"},
        {"a later record replaces", "Ttwo\r\nTthree\r\n", {}, MUSIC_TITLE, "three"},
        {"an empty name plays nothing", "Tx\r\nT\r\n", {}, MUSIC_TITLE, ""},
        {"a value of 259 fits", "P" + std::string(259, 'p') + "\r\n", {}, MUSIC_PROMOTED, std::string(259, 'p')},
        {"a lone CR and binary", std::string("\r\x01\xff\r\nNn", 7), {}, MUSIC_MEMORY, "n"},
    };
    // All cases parse against the same globals. The first case leaves two game songs and the next
    // expects none, so the count check also shows that each parse starts the game-song list over.
    for (const WplCase& c : cases) {
        SCOPED_TRACE(c.name);
        Parse(c.text);
        // A parse counts as loaded even when every line was skipped or empty.
        EXPECT_EQ(g_playlistLoaded, 1);
        // ASSERT ends the whole test on a wrong count, so the per-song checks below only run when
        // the sizes agree.
        ASSERT_EQ(g_playlistSongCount, static_cast<int>(c.games.size()));
        for (size_t i = 0; i < c.games.size(); ++i) {
            EXPECT_EQ(GameSong(static_cast<int>(i)), c.games[i]);
        }
        EXPECT_EQ(Scene(c.scene), c.song);
    }
    EXPECT_STREQ(g_playlistFolder, "/lists");
}

TEST(Wpl, AtMostTwoHundredFiftySixGameSongsAreKept)
{
    std::string text;
    // 300 game records are sent. The first 256 are kept, so index 255 holds song255.mp3, and the
    // boss record after the 44 dropped ones is still read.
    for (int i = 0; i < 300; ++i) {
        text += "Gsong" + std::to_string(i) + ".mp3\r\n";
    }
    text += "Bboss\r\n";
    Parse(text);
    EXPECT_EQ(g_playlistSongCount, 256);
    EXPECT_EQ(GameSong(255), "song255.mp3");
    EXPECT_EQ(Scene(MUSIC_BOSS), "boss") << "records after the dropped ones are read";
}

// Each test starts with the user folder and debug log in place and one-player mode set. TearDown
// logs out, so a profile made by one test never picks the list for the next.
struct PlaylistFileFixture : ::testing::Test {
    fs::path user;
    void SetUp() override
    {
        // The folder comes first, because the tests read the debug log, valkoren.dbg, from it.
        EnsureUserFolder();
        CreateDebugLog();
        user = fs::path(GameUserFolder());
        g_session.gameMode = MODE_ONE_PLAYER;
    }
    void TearDown() override { g_currentProfile = -1; }
    // Profile 0, logged in, with its own voice set.
    void LogInProfile(int voicePack)
    {
        // An ASSERT in a helper only returns from the helper, so the calling test keeps running
        // after a failed profile creation.
        ASSERT_EQ(CreateProfile("Lister", "", false), 0);
        SetProfileVoicePack(0, voicePack);
        g_currentProfile = 0;
    }
};

TEST_F(PlaylistFileFixture, AMissingEmptyOrOversizedListKeepsTheOldNames)
{
    // The steps run in order on one file. A good list sets the names. Then an empty file, a file
    // one byte over kPlaylistMaxBytes, and a removed file each report nothing loaded, while the
    // title and first game song from the first step stay.
    fixture::WriteFile(user / "valkoren.wpl", "Ttitle.mp3\r\nGa.mp3\r\n");
    LoadPlaylist();
    ASSERT_EQ(g_playlistLoaded, 1);
    EXPECT_EQ(Scene(MUSIC_TITLE), "title.mp3");
    EXPECT_EQ(std::string(g_playlistFolder), user.string());

    fixture::WriteFile(user / "valkoren.wpl", "");
    LoadPlaylist();
    EXPECT_EQ(g_playlistLoaded, 0);
    EXPECT_EQ(Scene(MUSIC_TITLE), "title.mp3");

    fixture::WriteFile(user / "valkoren.wpl", std::string(kPlaylistMaxBytes + 1, 'G'));
    LoadPlaylist();
    EXPECT_EQ(g_playlistLoaded, 0);
    EXPECT_EQ(GameSong(0), "a.mp3");
    EXPECT_NE(ReadAll(user / "valkoren.dbg").find("valkoren.wpl is not readable or larger than 1048576 bytes"),
              std::string::npos);

    fs::remove(user / "valkoren.wpl");
    LoadPlaylist();
    EXPECT_EQ(g_playlistLoaded, 0);
}

// Play lists the player may have replaced by anything: a pipe never holds
// the loading, and what is not a file is set aside with a line naming it.
TEST_F(PlaylistFileFixture, APipeOrFolderInPlaceOfAListIsSetAsideAndNothingIsLoaded)
{
    // Each of the two list names is tried as a pipe and as a folder.
    for (const char* name : {kSharedPlaylistName, kM3uFileName}) {
        for (const bool pipe : {true, false}) {
            SCOPED_TRACE(std::string(name) + (pipe ? " as a pipe" : " as a folder"));
            const fs::path path = user / name;
            const fs::path bad = path.string() + ".bad";
            // Whatever a previous iteration or run left at the .bad name is removed first, so the
            // later check finds the item made by this iteration.
            fs::remove_all(bad);
            if (pipe) {
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            } else {
                fs::create_directories(path / "inside");
            }
            LoadPlaylist();
            LoadM3uPlaylist();
            EXPECT_EQ(g_playlistLoaded, 0);
            EXPECT_EQ(g_m3uLoaded, 0);
            // symlink_status does not follow links, so even a link left at the path would count as
            // still there.
            EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
            EXPECT_TRUE(pipe ? fs::is_fifo(bad) : fs::is_directory(bad));
            EXPECT_NE(ReadAll(user / "valkoren.dbg").find(path.string() + " is not a regular file"), std::string::npos);
        }
    }
}

TEST_F(PlaylistFileFixture, AProfileInPlayReadsItsOwnListAndHandsItOver)
{
    // The shared list and profile 0's own list hold different titles, so the scene shows which one
    // was read.
    fixture::WriteFile(user / "valkoren.wpl", "Tshared\r\n");
    LogInProfile(2);
    fixture::WriteFile(user / "profiles/profile000.wpl", "Town\r\n");
    LoadPlaylist();
    EXPECT_EQ(Scene(MUSIC_TITLE), "own");
    EXPECT_EQ(VoiceSetInUse(), 2);

    WriteSetProFile();
    const fs::path setpro = user / "setpro.dat";
    // The hand-over file holds just the profile list's path, with no line end or zero byte, and
    // only its owner may read and write it.
    EXPECT_EQ(ReadAll(setpro), (user / "profiles/profile000.wpl").string()) << "the path, no terminator";
    // Masking with perms::all drops the set-user-id, set-group-id and sticky bits before comparing
    // with owner read and write.
    EXPECT_EQ(fs::status(setpro).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Two players: the shared list, and the settings' voices.
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    LoadPlaylist();
    EXPECT_EQ(Scene(MUSIC_TITLE), "shared");
    EXPECT_EQ(VoiceSetInUse(), g_settings.voicePack);

    // Logging out deletes the hand-over file; a second delete is silent.
    g_session.gameMode = MODE_ONE_PLAYER;
    // Logging out means clearing g_currentProfile before the delete; after that, the shared list
    // is the one loaded again.
    g_currentProfile = -1;
    DeleteSetProFile();
    EXPECT_FALSE(fs::exists(setpro));
    DeleteSetProFile();
    LoadPlaylist();
    EXPECT_EQ(Scene(MUSIC_TITLE), "shared");
}

TEST_F(PlaylistFileFixture, ANoProfileNeverWritesTheHandOverFile)
{
    // SetUp and the previous TearDown leave no profile logged in, so nothing is written.
    WriteSetProFile();
    EXPECT_FALSE(fs::exists(user / "setpro.dat"));
}

TEST_F(PlaylistFileFixture, AWriteThatCannotFinishLeavesTheOldHandOverFile)
{
    // The old file is written before the failing switch is turned on.
    fixture::WriteFile(user / "setpro.dat", "old path");
    // The disk is full: the write fails before anything replaces the old file.
    SysFailFileWritesForTesting(true);
    LogInProfile(1);
    WriteSetProFile();
    // The switch is turned back off before any check, and a failed ASSERT inside LogInProfile
    // would not skip this line, so later tests write normally.
    SysFailFileWritesForTesting(false);
    EXPECT_EQ(ReadAll(user / "setpro.dat"), "old path");
}

}  // namespace
