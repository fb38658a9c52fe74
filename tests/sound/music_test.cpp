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

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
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
        g_session.gameMode = MODE_ONE_PLAYER;
        g_settings.musicVolume = 255;
        g_settings.songsRandom = 0;
        // Mixed only when a test asks: what has played is then the same
        // however busy the machine is.
        ASSERT_TRUE(SysOpenAudioInMemory());
        g_soundEnabled = 1;
    }
    void TearDown() override { CloseSound(); }

    // The music played on for `ms` milliseconds, with the update the game
    // gives the sound after each block, as its frames would.
    static void Listen(int ms)
    {
        std::vector<float> block(2 * 1024);
        for (int frames = ms * 44100 / 1000; frames > 0; frames -= 1024) {
            ASSERT_TRUE(SysMixAudioInto(block.data(), std::min(frames, 1024)));
            SysUpdateSound();
        }
    }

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
    bool ends;         // a list's song has an end; a scene's own tune loops
};

TEST_F(MusicFixture, TheSourceChoiceGivesTheFileAndTheStream)
{
    const SourceCase cases[] = {
        {"module", 0, false, false, true, true, 1, "data/music/title.mus", false},
        {"module missing", 0, false, false, false, true, 0, "", false},
        {"mp3", 1, false, false, true, true, 2, "data/music/title.mp3", false},
        {"mp3 missing", 1, false, false, true, false, 0, "", false},
        {"m3u chosen but none: module", 2, false, false, true, true, 1, "data/music/title.mus", false},
        {"m3u", 2, false, true, true, true, 2, "/own.mp3", true},
        {"m3u before the play list", 2, true, true, true, true, 2, "/own.mp3", true},
        {"play list over modules", 0, true, false, true, true, 1, "/mine/title.mp3", true},
        {"play list over MP3s", 1, true, false, true, true, 1, "/mine/title.mp3", true},
        {"m3u source, play list, no m3u", 2, true, false, false, false, 1, "/mine/title.mp3", true},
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
        }
        if (c.ends) {
            EXPECT_EQ(g_songLengthMs, 1000);
            EXPECT_EQ(g_songEndMs, g_nowMs + 1000);
        } else {
            EXPECT_EQ(g_songEndMs, kDeadlineOff) << "a silent scene or a scene's own tune has no end";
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

// ---- A song's start, wherever the device mixes

// The block a device's thread mixes right after a play has started, and
// where the song it plays had got to by then.
std::vector<float> s_atPlay;
int64_t s_positionAtPlay = -1;

void MixRightAfterThePlay()
{
    s_atPlay.resize(2 * 256);
    ASSERT_TRUE(SysMixAudioInto(s_atPlay.data(), 256));
    s_positionAtPlay = SysGetChannelPosition(g_musicStream != 0 ? g_musicStream : g_musicStreamAlt);
}

TEST_F(MusicFixture, ASongStartsFromSilenceAndAtItsPlaceThoughTheDeviceMixesRightAfterThePlay)
{
    const struct {
        const char* name;
        int musicMode;
        void (*before)(MusicFixture& f);  // what comes before the play heard
        void (*play)();
        bool resumes;  // the game's song, back at the place it was held at
    } cases[] = {
        {"a scene's own module", MUSIC_SOURCE_MOD, [](MusicFixture&) {}, PlayTitleMusic, false},
        {"a scene's MP3", MUSIC_SOURCE_MP3, [](MusicFixture&) {}, PlayTitleMusic, false},
        {"a song of the player's playlist.m3u", MUSIC_SOURCE_PLAYLIST,
         [](MusicFixture& f) { f.M3u("#EXTM3U\nown.mp3\n"); }, PlayMusicForScene, false},
        {"the game's song after the shop", MUSIC_SOURCE_MOD,
         [](MusicFixture&) {
             PlayGameMusic();
             Listen(400);
             PlayShopMusic();
             // Silenced, so that its fade out is not heard over the start.
             SysSetChannelAttribute(g_musicStream, ATTR_VOLUME, 0.0f);
             Listen(50);
         },
         PlayGameMusic, true},
    };
    // The fixture's songs rise from 0 as a sine of this height at full gain;
    // the fade-in takes 8 ms (352 frames) from gain 0.
    constexpr float kHeight = 3000.0f / 32768.0f;
    constexpr float kFadeFrames = 352.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* stem : {"title", "valkoren", "shop"}) {
            Song(dir / "data/music" / (std::string(stem) + ".mus"), 44100 * 4);
            Song(dir / "data/music" / (std::string(stem) + ".mp3"), 44100 * 4);
        }
        Song(user / "own.mp3", 44100 * 4);
        g_settings.musicMode = c.musicMode;
        g_musicScene = MUSIC_NONE;
        // The songs' layout known and its tracks ready, as the game's
        // effects make them, so that the play starts at once.
        ASSERT_NE(SysLoadSample((dir / "data/music/title.mus").string().c_str(), 1, 0), 0u);
        Listen(50);
        c.before(*this);
        const int64_t held = g_savedGameMusicPos;
        ASSERT_EQ(held > 0, c.resumes);
        s_atPlay.clear();
        s_positionAtPlay = -1;
        SysSetMixAtEachPlay(MixRightAfterThePlay);
        c.play();
        SysSetMixAtEachPlay(nullptr);
        ASSERT_FALSE(s_atPlay.empty()) << "the play started at once";
        // Each frame at most the song's height at the fade's gain by then.
        float over = 0.0f;
        for (size_t f = 0; f < 64; ++f) {
            const float allowed = kHeight * static_cast<float>(f + 1) / kFadeFrames + 1e-6f;
            over = std::max({over, std::fabs(s_atPlay[2 * f]) - allowed, std::fabs(s_atPlay[2 * f + 1]) - allowed});
        }
        EXPECT_LE(over, 0.0f) << "the song's start above its fade-in";
        if (c.resumes) {
            EXPECT_GE(s_positionAtPlay, held + 256) << "the block came from the held place";
        }
        CloseSound();
        ASSERT_TRUE(SysOpenAudioInMemory());
        g_soundEnabled = 1;
    }
}

// ---- The in-game song's place

// Mixes `frames` frames of the game's song in blocks, the update after each,
// and puts each block that played whole where the song's place puts it: the
// block before the place read after it.
void HearByPlace(int frames, std::vector<float>& song)
{
    std::vector<float> block(2 * 1024);
    for (; frames > 0; frames -= 1024) {
        const SoundHandle stream = g_musicStream != 0 ? g_musicStream : g_musicStreamAlt;
        const int64_t before = SysGetChannelPosition(stream);
        ASSERT_TRUE(SysMixAudioInto(block.data(), 1024));
        SysUpdateSound();
        const int64_t after = SysGetChannelPosition(stream);
        if (after - before == 1024) {
            song.resize(std::max(song.size(), static_cast<size_t>(after) * 2));
            std::copy(block.begin(), block.end(), song.begin() + (after - 1024) * 2);
        }
    }
}

// The game's own module and MP3: a module's decoder seeks by pattern, an
// MP3's to within one of its frames (1,152 of the song's) past the place.
TEST_F(MusicFixture, LeavingForTheShopAndComingBackResumesTheSongWhereItsPlaceSays)
{
    const struct {
        const char* name;
        int musicMode;
        const char* file;
        int64_t ahead;  // how far past its place the song may really be
    } cases[] = {
        {"a module", MUSIC_SOURCE_MOD, "valkoren.mus", 0},
        {"an MP3", MUSIC_SOURCE_MP3, "valkoren.mp3", 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path built = fs::path(VALKOREN_TEST_DATA_DIR) / "music" / c.file;
        ASSERT_TRUE(fs::exists(built)) << built;
        fs::remove_all(dir / "data/music");
        fs::create_directories(dir / "data/music");
        fs::copy_file(built, dir / "data/music" / c.file);
        Song(dir / "data/music/shop.mus");
        Song(dir / "data/music/shop.mp3");
        g_settings.musicMode = c.musicMode;
        // The song from its start as a fresh play gives it, by its frames.
        ResetSoundForGame();
        std::vector<float> fresh;
        PlayGameMusic();
        HearByPlace(44100 * 3, fresh);
        ResetSoundForGame();
        ASSERT_EQ(g_savedGameMusicPos, 0);

        PlayGameMusic();
        Listen(2000);
        PlayShopMusic();
        EXPECT_EQ(g_musicScene, MUSIC_SHOP);
        const int64_t held = g_savedGameMusicPos;
        // Less the block the first song of its layout waits for its track.
        EXPECT_GE(held, 44100 * 2 - 1024) << "where the song had got to";
        // Silenced, so that its fade out is not heard over the game's song.
        SysSetChannelAttribute(g_musicStream != 0 ? g_musicStream : g_musicStreamAlt, ATTR_VOLUME, 0.0f);
        Listen(50);
        g_nowMs += 5000;
        PlayGameMusic();
        EXPECT_EQ(g_savedGameMusicPos, 0);
        EXPECT_EQ(g_songEndMs, kDeadlineOff) << "the game's tune loops on by itself";
        std::vector<float> resumed;
        HearByPlace(4 * 1024, resumed);
        const int64_t place = static_cast<int64_t>(resumed.size() / 2);
        ASSERT_GT(place, 2048) << "the song played on";
        ASSERT_LE(place, held + 4 * 1024) << "from the place held at most";
        ASSERT_GE(fresh.size() / 2, static_cast<size_t>(place + c.ahead)) << "the fresh play heard far enough";
        // Past the resume's fade-in: the last two blocks, each where its
        // place says, or a little past it.
        const int64_t from = place - 2048;
        int64_t past = -1;
        for (int64_t d = 0; d <= c.ahead && past < 0; ++d) {
            bool same = true;
            for (int64_t i = from * 2; i < place * 2 && same; ++i) {
                same = std::fabs(resumed[static_cast<size_t>(i)] - fresh[static_cast<size_t>(i + d * 2)]) <= 1e-6f;
            }
            past = same ? d : -1;
        }
        EXPECT_GE(past, 0) << "the song heard is not where its place says; held " << held << ", read " << place;
        // The next visit holds the place the song has really reached.
        PlayShopMusic();
        EXPECT_EQ(g_savedGameMusicPos, place);
        CloseSound();
        ASSERT_TRUE(SysOpenAudioInMemory());
        g_soundEnabled = 1;
    }
}

TEST_F(MusicFixture, AListsGameSongResumedAfterTheShopEndsAWholeLengthLater)
{
    Song(user / "songs/long.mp3", 44100 * 4);
    Song(user / "songs/shop.mp3");
    Wpl("Gsongs/long.mp3\r\nSsongs/shop.mp3\r\n");
    PlayGameMusic();
    Listen(400);
    PlayShopMusic();
    ASSERT_GT(g_savedGameMusicPos, 0);
    g_nowMs += 5000;
    PlayGameMusic();
    EXPECT_TRUE(EndsWith(g_musicPath, "songs/long.mp3")) << "the same song goes on";
    EXPECT_EQ(g_songEndMs, g_nowMs + 4000u) << "the whole length from the resume";
}

TEST_F(MusicFixture, ANewGameAfterALostBossLevelStartsItsSongFromTheStart)
{
    Song(dir / "data/music/valkoren.mus", 44100 * 4);
    Song(dir / "data/music/boss.mus");
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    PlayGameMusic();
    Listen(300);
    PlayBossMusic();
    ASSERT_GT(g_savedGameMusicPos, 0);
    // The game is lost in the boss level; the next one starts.
    ResetSoundForGame();
    EXPECT_EQ(g_savedGameMusicPos, 0);
    EXPECT_FALSE(SysAudioPaused());
    PlayGameMusic();
    EXPECT_LT(SysGetChannelPosition(g_musicStream), 44100 / 4);
}

TEST_F(MusicFixture, AScenesOwnTuneLoopsOnWhileAListsSongEndsAndStartsAgain)
{
    Song(dir / "data/music/title.mus");
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    PlayTitleMusic();
    const SoundHandle tune = g_musicStream;
    for (int i = 0; i < 3; ++i) {
        g_nowMs += 1001;
        CheckSongEnd();
    }
    EXPECT_EQ(g_musicStream, tune) << "never restarted at its end";
    EXPECT_TRUE(SysChannelPlaying(tune));

    Song(user / "mine/title.mp3");
    Wpl("Tmine/title.mp3\r\n");
    PlayTitleMusic();
    const SoundHandle first = g_musicStream;
    g_nowMs += 1000;
    EXPECT_EQ(CheckSongEnd(), -1) << "no song ran out";
    EXPECT_EQ(g_musicStream, first) << "not before the end has passed";
    g_nowMs += 1;
    EXPECT_EQ(CheckSongEnd(), 1000) << "the length of the song that ran out";
    EXPECT_NE(g_musicStream, first);
    EXPECT_TRUE(SysChannelPlaying(g_musicStream));
    ReturnToTitleMusic();  // already the title: nothing
    EXPECT_EQ(g_songEndMs, g_nowMs + 1000);
}

// The built game's MP3 of the promotion: its header counts the encoder's
// padding, so it says a few dozen milliseconds more than the file decodes to.
TEST_F(MusicFixture, AListsSongEndsAtTheLengthItsFileDecodesTo)
{
    const fs::path song = fs::path(VALKOREN_TEST_DATA_DIR) / "music/promoted.mp3";
    ASSERT_TRUE(fs::exists(song)) << song;
    Wpl("G" + song.string() + "\r\n");
    PlayGameMusic();
    ASSERT_NE(g_musicStream, 0u);
    const Deadline start = g_nowMs;
    const int headerMs = g_songLengthMs;
    ASSERT_GT(headerMs, 1000) << "the header's length first";
    ASSERT_EQ(g_songLengthCounting, 1);
    int updates = 0;
    for (; updates < 2000 && g_songLengthCounting; ++updates) {
        SysUpdateSound();
        CheckSongEnd();
    }
    EXPECT_EQ(g_songLengthCounting, 0) << "counted within " << updates << " frames";
    EXPECT_LT(g_songLengthMs, headerMs);
    EXPECT_GT(g_songLengthMs, headerMs - 100);
    EXPECT_EQ(g_songEndMs, start + static_cast<uint32_t>(g_songLengthMs)) << "the end moved with the length";
    g_nowMs = start + static_cast<uint32_t>(g_songLengthMs);
    CheckSongEnd();
    EXPECT_EQ(g_songEndMs, start + static_cast<uint32_t>(g_songLengthMs)) << "not before the decoded end";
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

// ---- What the player hears across a loop point

// A 440 Hz tone of exactly 110 periods, so the file's loop seam is as smooth
// as the tone itself.
constexpr int kLoopFrames = 11025;
constexpr double kLoopAmplitude = 0.5;

std::string LoopTune()
{
    std::vector<int16_t> samples;
    for (int i = 0; i < kLoopFrames; ++i) {
        const double v = kLoopAmplitude * std::sin(2.0 * 3.14159265358979323846 * 440.0 * i / 44100.0);
        const auto s16 = static_cast<int16_t>(std::lround(v * 32767.0));
        samples.push_back(s16);
        samples.push_back(s16);
    }
    std::string bytes = fixture::WavBytes(kLoopFrames, 44100, 2);
    std::memcpy(bytes.data() + 44, samples.data(), samples.size() * 2);
    return bytes;
}

// The tune's largest sample-to-sample step, its seam included.
double LargestStepOfTheTune()
{
    double largest = 0.0;
    for (int i = 0; i < kLoopFrames; ++i) {
        const auto at = [](int n) {
            return std::lround(kLoopAmplitude *
                               std::sin(2.0 * 3.14159265358979323846 * 440.0 * (n % kLoopFrames) / 44100.0) * 32767.0) /
                   32768.0;
        };
        largest = std::max(largest, std::abs(at(i + 1) - at(i)));
    }
    return largest;
}

// The game on SDL's disk audio driver: what the mixer sends to the device
// lands in a file, as float stereo at 44,100 Hz.
struct MusicOnDisk : ::testing::Test {
    fs::path output;
    void SetUp() override
    {
        EnsureUserFolder();
        CreateDebugLog();
        output = fs::path(std::getenv("HOME")) / "heard.raw";
        // Over the test main's dummy driver, which it names in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, output.string().c_str(), SDL_HINT_OVERRIDE);
        const fs::path dir = fixture::UseSoundFolder("music");
        fixture::WriteFile(dir / "data/music/title.mus", LoopTune());
        g_gameState = GS_MAIN_MENU;
        g_settings.musicMode = MUSIC_SOURCE_MOD;
        g_settings.musicVolume = 255;
        ASSERT_TRUE(SysOpenAudio());
        g_soundEnabled = 1;
    }
    void TearDown() override
    {
        CloseSound();
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
        SDL_ResetHint(SDL_HINT_AUDIO_DISK_OUTPUT_FILE);
    }
};

// What one run of the main loop's music steps put on the device: the largest
// sample-to-sample step and the quietest 5 ms peak over two whole loops.
struct Heard {
    double largestStep = 1.0;
    float quietestPeak = 0.0f;
    bool twoLoops = false;
};

Heard PlayTwoLoopsAndListen(const fs::path& output)
{
    // The main loop's music steps, on the wall clock, for two and a half
    // loops of the tune.
    g_nowMs = static_cast<Deadline>(SDL_GetTicks());
    PlayTitleMusic();
    const uint64_t until = SDL_GetTicks() + 2 * 250 + 300;
    while (SDL_GetTicks() < until) {
        SDL_Delay(4);
        g_nowMs = static_cast<Deadline>(SDL_GetTicks());
        SysUpdateSound();
        CheckSongEnd();
    }
    CloseSound();

    std::ifstream in(output, std::ios::binary);
    std::vector<float> heard;
    for (float v; in.read(reinterpret_cast<char*>(&v), sizeof v);) {
        heard.push_back(v);
    }
    size_t start = 0;
    while (start < heard.size() && std::abs(heard[start]) < 1e-4f) {
        start += 2;
    }
    // Past the 8 ms fade-in of the scene's start, over two whole loops.
    const size_t from = start + 2 * 882;
    const size_t to = from + 2 * (2 * kLoopFrames + 441);
    Heard h;
    h.twoLoops = to <= heard.size();
    if (!h.twoLoops) {
        return h;
    }
    h.largestStep = 0.0;
    for (size_t i = from + 2; i < to; i += 2) {
        h.largestStep = std::max(h.largestStep, static_cast<double>(std::abs(heard[i] - heard[i - 2])));
    }
    // Every 5 ms holds at least one period at full height: a fade would not.
    h.quietestPeak = 1.0f;
    for (size_t w = from; w + 2 * 220 <= to; w += 2 * 220) {
        float peak = 0.0f;
        for (size_t i = w; i < w + 2 * 220; i += 2) {
            peak = std::max(peak, std::abs(heard[i]));
        }
        h.quietestPeak = std::min(h.quietestPeak, peak);
    }
    return h;
}

TEST_F(MusicOnDisk, TheTitleTuneRunsOverItsLoopPointWithoutACutOrADip)
{
    const double tuneStep = LargestStepOfTheTune();
    const auto clean = [tuneStep](const Heard& h) {
        return h.twoLoops && h.largestStep <= tuneStep * 1.02 + 1e-5 && h.quietestPeak >= 0.98f * kLoopAmplitude;
    };
    // The device runs on the wall clock: on a machine starved for CPU its
    // thread can miss a period once. A cut the game makes comes back every
    // time, so a second listen tells the two apart.
    Heard h = PlayTwoLoopsAndListen(output);
    if (!clean(h)) {
        RecordProperty("firstListen", std::to_string(h.largestStep) + " / " + std::to_string(h.quietestPeak));
        fs::remove(output);
        ASSERT_TRUE(SysOpenAudio());
        g_soundEnabled = 1;
        h = PlayTwoLoopsAndListen(output);
    }
    RecordProperty("largestStep", std::to_string(h.largestStep));
    RecordProperty("tuneStep", std::to_string(tuneStep));
    ASSERT_TRUE(h.twoLoops) << "the device took two loops of the tune";
    EXPECT_LE(h.largestStep, tuneStep * 1.02 + 1e-5) << "a cut at the loop point";
    EXPECT_GE(h.quietestPeak, 0.98f * kLoopAmplitude) << "a dip at the loop point";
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
