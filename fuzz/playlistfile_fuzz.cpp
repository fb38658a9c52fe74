// The player's music lists through the game's own loaders: hostile bytes as
// the shared "valkoren.wpl" (or a logged-in profile's own .wpl) and as
// "playlist.m3u" in a temporary user folder, LoadPlaylist and
// LoadM3uPlaylist as start-up and a log-in call them, then the songs picked
// from them for a scene (PlayMusicForScene: the .wpl's song of the scene, the
// m3u's random picks). Every name kept must fit its slot, the lists must
// keep what the file held and a second load must change nothing. The game
// writes neither list, so there is no save to read back.
#include "persist/playlist.h"

#include "core/session.h"
#include "core/settings.h"
#include "engine/random.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "sound/music.h"

#include "require.h"
#include "user_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::array<PlaylistName, kPlaylistMaxSongs> s_songs;
std::array<PlaylistName, MUSIC_SCENE_COUNT> s_sceneSongs;

bool Terminated(const PlaylistName& name) { return std::memchr(name.data(), '\0', name.size()) != nullptr; }

void CheckPlaylist(const std::filesystem::path& path, size_t size)
{
    if (size == 0) {
        FUZZ_REQUIRE(g_playlistLoaded == 0);
        return;
    }
    FUZZ_REQUIRE(g_playlistLoaded == 1);
    FUZZ_REQUIRE(g_playlistSongCount >= 0 && g_playlistSongCount <= kPlaylistMaxSongs);
    FUZZ_REQUIRE(path.parent_path() == g_playlistFolder);
    for (const PlaylistName& name : g_playlistSongs) {
        FUZZ_REQUIRE(Terminated(name));
    }
    for (const PlaylistName& name : g_playlistSceneSongs) {
        FUZZ_REQUIRE(Terminated(name));
        FUZZ_REQUIRE(std::strpbrk(name.data(), "\r\n") == nullptr);
    }
}

void CheckM3uLine()
{
    const size_t length = strnlen(g_m3uLine, sizeof g_m3uLine);
    FUZZ_REQUIRE(length < sizeof g_m3uLine);
    FUZZ_REQUIRE(std::memchr(g_m3uLine, '\r', length) == nullptr && std::memchr(g_m3uLine, '\n', length) == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzfiles::MakeUserHome("playlistfile");
    SeedRandom(1);
    ResetSettingsToDefaults();
    g_profileCount = 0;
    FUZZ_REQUIRE(CreateProfile("FUZZ", "fuzz", false) == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    fuzzfiles::KeepLogSmall();
    // The first byte: whose list applies and the scene the songs are for.
    const bool profileList = data[0] & 1;
    const int scene = (data[0] >> 1) % MUSIC_SCENE_COUNT;
    ++data;
    --size;
    g_currentProfile = profileList ? 0 : -1;
    g_session.gameMode = MODE_ONE_PLAYER;
    char path[1200];
    FUZZ_REQUIRE(PlaylistPath(path, sizeof path));
    const std::filesystem::path listPath = path;
    FUZZ_REQUIRE(listPath.filename() == (profileList ? "profile000.wpl" : kSharedPlaylistName));
    fuzzfiles::WriteBytes(listPath, data, size);
    const std::filesystem::path m3uPath = fuzzfiles::UserFile(kM3uFileName);
    fuzzfiles::WriteBytes(m3uPath, data, size);

    // The .wpl, twice: the second load finds the same songs.
    LoadPlaylist();
    CheckPlaylist(listPath, size);
    s_songs = g_playlistSongs;
    s_sceneSongs = g_playlistSceneSongs;
    const int count = g_playlistSongCount;
    LoadPlaylist();
    CheckPlaylist(listPath, size);
    FUZZ_REQUIRE(g_playlistSongCount == count && g_playlistSongs == s_songs && g_playlistSceneSongs == s_sceneSongs);
    g_settings.musicMode = MUSIC_SOURCE_MP3;
    SetMusicScene(scene);
    PlayMusicForScene();

    // The m3u as start-up reads and indexes it, then the scene's picks.
    LoadM3uPlaylist();
    g_m3uEntryCount = std::clamp(IndexM3uLines() - 1, 0, kM3uMaxLines - 1);
    FUZZ_REQUIRE(g_m3uLoaded == 1);
    FUZZ_REQUIRE(g_m3uText.size() == std::min(size, kM3uMaxBytes));
    FUZZ_REQUIRE(g_m3uText.empty() || std::memcmp(g_m3uText.data(), data, g_m3uText.size()) == 0);
    FUZZ_REQUIRE(m3uPath.parent_path() == g_m3uFolder);
    FUZZ_REQUIRE(g_m3uLineCount >= 0 && g_m3uLineCount <= kM3uMaxLines);
    for (int line = 0; line < g_m3uLineCount; ++line) {
        const uint32_t at = g_m3uLines[static_cast<size_t>(line)];
        FUZZ_REQUIRE(at >= 1 && at <= g_m3uText.size() && g_m3uText[at - 1] == '\n');
    }
    g_settings.musicMode = MUSIC_SOURCE_PLAYLIST;
    PlayMusicForScene();
    CheckM3uLine();
    FUZZ_REQUIRE(g_m3uLoaded == 1);
    FreeM3uPlaylist();
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    return 0;
}
