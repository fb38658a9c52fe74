#include "sound/music.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "persist/playlist.h"
#include "platform/audio.h"
#include "sound/effects.h"

#include "sound_fixture.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string DebugLog()
{
    std::ifstream in(fs::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct MusicFixture : ::testing::Test {
    fs::path dir;
    fs::path user;
    void SetUp() override
    {
        EnsureUserFolder();
        CreateDebugLog();
        user = fs::path(GameUserFolder());
        dir = fixture::UseSoundFolder("music");
        g_nowMs = 100000000;
        g_gameState = GS_MAIN_MENU;
        g_gameMode = MODE_ONE_PLAYER;
        g_settings.musicVolume = 255;
        g_settings.songsRandom = 0;
        ASSERT_TRUE(SysOpenAudio());
        g_soundEnabled = 1;
    }
    void TearDown() override { CloseSound(); }

    void Song(const fs::path& path, int frames = 44100)
    {
        fixture::WriteFile(path, fixture::WavBytes(frames, 44100, 2));
    }
    void M3u(const std::string& text)
    {
        fixture::WriteFile(user / "playlist.m3u", text);
        LoadM3uPlaylist();
        g_m3uEntryCount = std::clamp(IndexM3uLines() - 1, 0, kM3uMaxLines - 1);
    }
    void Wpl(const std::string& text)
    {
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        ParsePlaylist(bytes, user.string().c_str());
    }
};

// ---- Which source plays

struct SourceCase {
    const char* name;
    int musicMode;
    bool playlist;  // a play list naming "mine/title.mp3" for the title
    bool m3u;       // a playlist.m3u naming "own.mp3"
    bool moduleFile;
    bool mp3File;
    int stream;        // 0 none, 1 the first, 2 the second
    const char* file;  // the end of the path that plays
};

TEST_F(MusicFixture, TheSourceChoiceGivesTheFileAndTheStream)
{
    const SourceCase cases[] = {
        {"module", 0, false, false, true, true, 1, "data/music/title.mus"},
        {"module missing", 0, false, false, false, true, 0, ""},
        {"mp3", 1, false, false, true, true, 2, "data/music/title.mp3"},
        {"mp3 missing", 1, false, false, true, false, 0, ""},
        {"m3u chosen but none: module", 2, false, false, true, true, 1, "data/music/title.mus"},
        {"m3u", 2, false, true, true, true, 2, "/own.mp3"},
        {"m3u before the play list", 2, true, true, true, true, 2, "/own.mp3"},
        {"play list over modules", 0, true, false, true, true, 1, "/mine/title.mp3"},
        {"play list over MP3s", 1, true, false, true, true, 1, "/mine/title.mp3"},
        {"m3u source, play list, no m3u", 2, true, false, false, false, 1, "/mine/title.mp3"},
    };
    Song(user / "own.mp3");
    Song(user / "mine/title.mp3");
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data/music");
        if (c.moduleFile) {
            Song(dir / "data/music/title.mus");
        }
        if (c.mp3File) {
            Song(dir / "data/music/title.mp3");
        }
        if (c.m3u) {
            M3u("#EXTM3U\nown.mp3\n");
        } else {
            FreeM3uPlaylist();
            g_m3uEntryCount = 0;
        }
        g_playlistLoaded = 0;
        if (c.playlist) {
            Wpl("Tmine/title.mp3\r\n");
        }
        g_settings.musicMode = static_cast<uint8_t>(c.musicMode);
        SetMusicScene(MUSIC_TITLE);
        PlayMusicForScene();
        const SoundHandle expected = c.stream == 1 ? g_musicStream : c.stream == 2 ? g_musicStreamAlt : 0;
        EXPECT_EQ(g_musicStream != 0, c.stream == 1);
        EXPECT_EQ(g_musicStreamAlt != 0, c.stream == 2);
        if (c.stream != 0) {
            EXPECT_TRUE(SysChannelPlaying(expected));
            EXPECT_TRUE(EndsWith(g_musicPath, c.file)) << g_musicPath;
            EXPECT_EQ(g_songLengthMs, 1000);
            EXPECT_EQ(g_songEndMs, g_nowMs + 1000);
        } else {
            EXPECT_EQ(g_songEndMs, kDeadlineOff) << "a silent scene has no end";
        }
    }
}

TEST_F(MusicFixture, ASceneStartedDuringAPauseMurmursAtFivePercent)
{
    Song(dir / "data/music/boss.mus");
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    g_settings.musicVolume = 200;
    g_gameState = GS_PAUSED;
    PlayBossMusic();
    ASSERT_NE(g_musicStream, 0u);
    EXPECT_NEAR(SysInspectChannel(g_musicStream).ramp.targetGain, 200.0f * 0.05f / 255.0f, 1e-6f);
    g_gameState = GS_PLAYING;
    PlayMusicForScene();
    EXPECT_NEAR(SysInspectChannel(g_musicStream).ramp.targetGain, 200.0f / 255.0f, 1e-6f);
    g_settings.musicVolume = 51;
    ApplyMusicVolume();
    EXPECT_FLOAT_EQ(SysInspectChannel(g_musicStream).ramp.gain, 0.2f);
}

// ---- The in-game song's place

TEST_F(MusicFixture, LeavingForTheShopAndComingBackResumesTheSong)
{
    Song(dir / "data/music/valkoren.mus", 44100 * 4);
    Song(dir / "data/music/shop.mus");
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    PlayGameMusic();
    ASSERT_EQ(g_musicScene, MUSIC_GAME);
    SDL_Delay(400);
    PlayShopMusic();
    EXPECT_EQ(g_musicScene, MUSIC_SHOP);
    const int64_t saved = g_savedGameMusicPos;
    ASSERT_GT(saved, 0) << "the mixer played on the dummy device";
    g_nowMs += 5000;
    PlayGameMusic();
    EXPECT_EQ(g_savedGameMusicPos, 0);
    EXPECT_GE(SysGetChannelPosition(g_musicStream), saved);
    EXPECT_EQ(g_songEndMs, g_nowMs + 4000u) << "the whole length from the resume";
}

TEST_F(MusicFixture, ANewGameAfterALostBossLevelStartsItsSongFromTheStart)
{
    Song(dir / "data/music/valkoren.mus", 44100 * 4);
    Song(dir / "data/music/boss.mus");
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    PlayGameMusic();
    SDL_Delay(300);
    PlayBossMusic();
    ASSERT_GT(g_savedGameMusicPos, 0);
    // The game is lost in the boss level; the next one starts.
    ResetSoundForGame();
    EXPECT_EQ(g_savedGameMusicPos, 0);
    EXPECT_FALSE(SysAudioPaused());
    PlayGameMusic();
    EXPECT_LT(SysGetChannelPosition(g_musicStream), 44100 / 4);
}

TEST_F(MusicFixture, ASongThatEndsStartsAgainOrMovesOn)
{
    Song(dir / "data/music/title.mus");
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    PlayTitleMusic();
    const SoundHandle first = g_musicStream;
    g_nowMs += 1000;
    CheckSongEnd();
    EXPECT_EQ(g_musicStream, first) << "not before the end has passed";
    g_nowMs += 1;
    CheckSongEnd();
    EXPECT_NE(g_musicStream, first);
    EXPECT_TRUE(SysChannelPlaying(g_musicStream));
    ReturnToTitleMusic();  // already the title: nothing
    EXPECT_EQ(g_songEndMs, g_nowMs + 1000);
}

// ---- The play list's game songs

TEST_F(MusicFixture, GameSongsInSequenceAndAListWithout)
{
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        Song(user / "songs" / name);
    }
    Wpl("Gsongs/a.mp3\r\nGsongs/b.mp3\r\nGsongs/c.mp3\r\n");
    g_settings.musicMode = MUSIC_SOURCE_MP3;
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        PlayGameMusic();
        order.push_back(g_playlistCurrentSong);
        EXPECT_NE(g_musicStream, 0u);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1, 2}));
    EXPECT_TRUE(EndsWith(g_musicPath, "songs/c.mp3"));
    EXPECT_NE(DebugLog().find("OPENING SONG "), std::string::npos);

    Wpl("Ttitle.mp3\r\n");  // no game songs at all
    for (int i = 0; i < 300; ++i) {
        PlayGameMusic();
        ASSERT_EQ(g_playlistCurrentSong, -1);
    }
    EXPECT_EQ(g_musicStream, 0u);
    EXPECT_EQ(g_musicStreamAlt, 0u);
}

TEST_F(MusicFixture, ASongOfTheListThatDoesNotOpenIsOneLogLine)
{
    Wpl("Bgone.mp3\r\n");
    PlayBossMusic();
    EXPECT_EQ(g_musicStream, 0u);
    const std::string log = DebugLog();
    EXPECT_NE(log.find("Could not open song " + (user / "gone.mp3").string()), std::string::npos);
}

// ---- playlist.m3u

TEST_F(MusicFixture, AnM3uEntryKeepsItsCapitalsAndIsTakenFromTheListsFolder)
{
    Song(user / "Songs/My Song.MP3");
    g_settings.musicMode = MUSIC_SOURCE_PLAYLIST;
    M3u("#EXTM3U\nSongs/My Song.MP3\n");
    EXPECT_EQ(g_m3uEntryCount, 1);
    SetMusicScene(MUSIC_TITLE);
    PlayMusicForScene();  // as the title's delayed start does
    ASSERT_NE(g_musicStreamAlt, 0u);
    EXPECT_TRUE(EndsWith(g_musicPath, "valkoren/Songs/My Song.MP3"));
    EXPECT_NE(DebugLog().find("Trying to open mp3:Songs/My Song.MP3\n"), std::string::npos);

    // While the list plays, the scenes leave its song alone.
    const SoundHandle song = g_musicStreamAlt;
    PlayBossMusic();
    PlayGameMusic();
    EXPECT_EQ(g_musicStreamAlt, song);
    EXPECT_EQ(g_musicScene, MUSIC_TITLE);
}

// "./" n times: a long relative name of the same folder.
std::string DotSlashes(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += "./";
    }
    return s;
}

struct M3uCase {
    const char* name;
    std::string text;
    int entries;
    bool plays;
};

TEST_F(MusicFixture, M3uListsThatGiveNoSong)
{
    Song(user / "x.mp3");
    std::string tenLines = "#EXTM3U\n";
    for (int i = 0; i < 10; ++i) {
        tenLines += "track" + std::to_string(i) + ".wav\n";
    }
    const M3uCase cases[] = {
        {"one line, no LF", "x.mp3", 0, false},
        {"a header and a song", "#EXTM3U\nx.mp3\n", 1, true},
        {"the line after the last LF is no entry", "#EXTM3U\nx.mp3", 0, false},
        {"CR LF lines", "#EXTM3U\r\nx.mp3\r\n", 1, true},
        {"no song among ten lines", tenLines, 10, false},
        {"a line too long ends the picking", "#\n" + std::string(1024, 'a') + ".mp3\n", 1, false},
        {"a line that just fits", "#\n" + DotSlashes(509) + "x.mp3\n", 1, true},
        {"empty", "", 0, false},
    };
    g_settings.musicMode = MUSIC_SOURCE_PLAYLIST;
    for (const M3uCase& c : cases) {
        SCOPED_TRACE(c.name);
        M3u(c.text);
        EXPECT_EQ(g_m3uEntryCount, c.entries);
        SetMusicScene(MUSIC_TITLE);
        PlayMusicForScene();
        EXPECT_EQ(g_musicStreamAlt != 0, c.plays);
        EXPECT_EQ(g_songEndMs != kDeadlineOff, c.plays);
    }
    EXPECT_EQ(DebugLog().find("Trying to open mp3:aaaa"), std::string::npos);
}

TEST_F(MusicFixture, OnlyTheFirstMebibyteOfAnM3uIsRead)
{
    std::string text = "#EXTM3U\n";
    while (text.size() < kM3uMaxBytes + 500000) {
        text += "some/song.ogg\n";
    }
    M3u(text);
    EXPECT_EQ(g_m3uText.size(), kM3uMaxBytes);
    EXPECT_EQ(g_m3uLineCount, kM3uMaxLines) << "at most 10,000 lines are indexed";
    EXPECT_EQ(g_m3uEntryCount, kM3uMaxLines - 1);
    bool stop = true;
    ASSERT_TRUE(CopyM3uEntry(kM3uMaxLines - 2, &stop));
    EXPECT_STREQ(g_m3uLine, "some/song.ogg");
    EXPECT_FALSE(CopyM3uEntry(kM3uMaxLines - 1, &stop)) << "only entries below the count";
    FreeM3uPlaylist();
    EXPECT_EQ(IndexM3uLines(), 0);
}

TEST_F(MusicFixture, CyclingTheSourceSkipsAnM3uThatWasNotLoaded)
{
    Song(dir / "data/music/title.mus");
    Song(dir / "data/music/title.mp3");
    SetMusicScene(MUSIC_TITLE);
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    CycleMusicSource();
    EXPECT_EQ(g_settings.musicMode, MUSIC_SOURCE_MP3);
    EXPECT_NE(g_musicStreamAlt, 0u);
    CycleMusicSource();
    EXPECT_EQ(g_settings.musicMode, MUSIC_SOURCE_MOD);
    EXPECT_NE(g_musicStream, 0u);
    M3u("#\nnothing.wav\n");
    CycleMusicSource();
    CycleMusicSource();
    EXPECT_EQ(g_settings.musicMode, MUSIC_SOURCE_PLAYLIST);
    CycleMusicSource();
    EXPECT_EQ(g_settings.musicMode, MUSIC_SOURCE_MOD);
}

TEST(MusicWithoutSound, NothingStartsAndNothingIsAsked)
{
    g_soundEnabled = 0;
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    PlayGameMusic();
    EXPECT_EQ(g_musicScene, MUSIC_GAME);
    EXPECT_EQ(g_musicStream, 0u);
    EXPECT_EQ(g_songEndMs, kDeadlineOff);
    SaveGameMusicPosition();
    EXPECT_EQ(g_savedGameMusicPos, 0);
    CheckSongEnd();
}

}  // namespace
