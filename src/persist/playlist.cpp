/*
 * Gathers the player's own music choices from user files and hands them to the music state.
 * ProfileWhoseChoicesApply decides whether a profile's play list and voice set apply or the shared
 * ones do. LoadPlaylist reads that list with a size bound and ParsePlaylist turns its one-letter
 * records into game songs and per-scene songs. WriteSetProFile points the music player at the
 * profile's list, LoadM3uPlaylist keeps the m3u text, and CycleMusicSource steps the music source
 * and restarts the scene's music.
 */
#include "persist/playlist.h"

#include "persist/profiles.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "engine/strings.h"
#include "persist/userfiles.h"
#include "platform/files.h"
#include "platform/system.h"
#include "sound/music.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The room left for the NUL that StoreName writes at target[length].
constexpr int kMaxNameLength = kPlaylistNameSize - 1;

// The target of a record letter: a scene's name, or the game songs (null).
struct PlaylistLetter {
    char letter;
    int scene;
};
constexpr PlaylistLetter kLetters[] = {
    {'T', MUSIC_TITLE},   {'G', MUSIC_GAME},   {'I', MUSIC_TIME_TRIAL}, {'B', MUSIC_BOSS},
    {'N', MUSIC_MEMORY},  {'M', MUSIC_METEOR}, {'P', MUSIC_PROMOTED},   {'D', MUSIC_GEMS},
    {'H', MUSIC_HISCORE}, {'S', MUSIC_SHOP},   {'E', MUSIC_END},
};

// A linear, case-sensitive search; a letter not in kLetters gives MUSIC_NONE, which makes
// ParsePlaylist skip the whole line.
int SceneOfLetter(uint8_t letter)
{
    for (const PlaylistLetter& l : kLetters) {
        if (static_cast<uint8_t>(l.letter) == letter) {
            return l.scene;
        }
    }
    return MUSIC_NONE;
}

bool ProfilePlaylistPath(int profile, char* out, size_t outSize)
{
    char name[64];
    // Profile 7 gives "profiles/profile007.wpl"; a number of more than three digits prints in
    // full.
    std::snprintf(name, sizeof name, "profiles/profile%03d.wpl", profile);
    return GameUserPath(out, static_cast<unsigned>(outSize), name);
}

// Where a file's folder ends: the path up to its last '/'.
void FolderOf(const char* path, char* out, size_t outSize)
{
    // "a/b/list.wpl" gives "a/b"; a path without '/' gives ".".
    CopyTextCut(out, outSize, path);
    if (char* slash = std::strrchr(out, '/')) {
        *slash = '\0';
    } else {
        std::snprintf(out, outSize, ".");
    }
}

// Precondition: length <= kMaxNameLength, which ParsePlaylist checks before each call, so the
// terminator stays inside the array.
void StoreName(PlaylistName& target, const uint8_t* value, size_t length)
{
    std::memcpy(target.data(), value, length);
    target[length] = '\0';
}

}  // namespace

// Gives -1 when no valid profile is logged in, or when the mode is not single-player or time
// trial, or while the demo runs.
int ProfileWhoseChoicesApply()
{
    const int profile = g_currentProfile;
    if (!IsProfileIndex(profile)) {
        return -1;
    }
    const bool demo = DemoRunning();
    if ((g_session.gameMode != MODE_ONE_PLAYER && g_session.gameMode != MODE_TIME_TRIAL) || demo) {
        return -1;
    }
    return profile;
}

int VoiceSetInUse()
{
    const int profile = ProfileWhoseChoicesApply();
    if (profile >= 0) {
        return GetProfileVoicePack(profile);
    }
    return g_settings.voicePack;
}

bool PlaylistPath(char* out, size_t outSize)
{
    const int profile = ProfileWhoseChoicesApply();
    if (profile >= 0) {
        return ProfilePlaylistPath(profile, out, outSize);
    }
    return GameUserPath(out, static_cast<unsigned>(outSize), kSharedPlaylistName);
}

// Each non-empty line is a letter followed by a name up to the line end. 'G' names append to the
// game songs until kPlaylistMaxSongs, and later ones are dropped. Any other known letter
// overwrites its scene's slot, so the last duplicate wins. For "GSong.mp3\r\nTIntro.ogg\n",
// songs[0] becomes "Song.mp3" with a count of 1, and the title slot becomes "Intro.ogg".
void ParsePlaylist(std::span<const uint8_t> bytes, const char* folder)
{
    for (PlaylistName& name : g_playlistSongs) {
        name[0] = '\0';
    }
    for (PlaylistName& name : g_playlistSceneSongs) {
        name[0] = '\0';
    }
    std::snprintf(g_playlistFolder, sizeof g_playlistFolder, "%s", folder ? folder : ".");
    // Set even when no record turns out valid, so an all-invalid list still counts as loaded.
    g_playlistLoaded = 1;
    int count = 0;
    const size_t size = bytes.size();
    size_t pos = 0;
    // A record ends at CR, LF (lists written on Linux end lines with LF alone) or the end; a CR LF pair is one end.
    auto skipLineEnd = [&]() {
        if (pos < size && bytes[pos] == '\r') {
            ++pos;
            if (pos < size && bytes[pos] == '\n') {
                ++pos;
            }
        } else if (pos < size && bytes[pos] == '\n') {
            ++pos;
        }
    };
    while (pos < size) {
        const uint8_t letter = bytes[pos];
        if (letter == '\r' || letter == '\n') {
            skipLineEnd();  // an empty line
            continue;
        }
        // The letter byte is skipped; a line holding only a letter yields a name of length 0,
        // which passes the length check.
        ++pos;
        const size_t start = pos;
        while (pos < size && bytes[pos] != '\r' && bytes[pos] != '\n') {
            ++pos;
        }
        const size_t length = pos - start;
        skipLineEnd();
        const int scene = SceneOfLetter(letter);
        if (scene == MUSIC_NONE || length > static_cast<size_t>(kMaxNameLength)) {
            continue;  // unknown letters and overlong names are skipped with their line
        }
        if (scene == MUSIC_GAME) {
            if (count < kPlaylistMaxSongs) {
                StoreName(g_playlistSongs[static_cast<size_t>(count)], bytes.data() + start, length);
                count += 1;
            }
        } else {
            StoreName(g_playlistSceneSongs[static_cast<size_t>(scene)], bytes.data() + start, length);
        }
    }
    g_playlistSongCount = count;
}

void LoadPlaylist()
{
    EnsureProfilesFolder();
    // Cleared first so that every early return below leaves it 0; the previous names stay until
    // ParsePlaylist empties them.
    g_playlistLoaded = 0;
    char path[1200];
    if (!PlaylistPath(path, sizeof path)) {
        return;
    }
    if (CheckUserFile(path) != SYS_PATH_FILE) {
        return;  // missing, or not a file (set aside with a line in the log)
    }
    std::vector<uint8_t> bytes;
    if (!SysReadDiskFile(path, kPlaylistMaxBytes, bytes)) {
        // Missing is the common case and says nothing; a list too large to
        // be one is worth a line.
        if (SysPathExists(path)) {
            WriteDebugLogF("Play list %s is not readable or larger than %zu bytes: not used\r\n", path,
                           kPlaylistMaxBytes);
        }
        return;
    }
    if (bytes.empty()) {
        return;
    }
    char folder[1200];
    FolderOf(path, folder, sizeof folder);
    ParsePlaylist(bytes, folder);
}

void WriteSetProFile()
{
    const int profile = ProfileWhoseChoicesApply();
    if (profile < 0) {
        return;
    }
    char listPath[1200];
    char path[1200];
    // Only a profile whose choices apply writes the file; otherwise any existing setpro.dat is
    // left untouched.
    if (!ProfilePlaylistPath(profile, listPath, sizeof listPath) || !GameUserPath(path, sizeof path, kSetProFileName)) {
        return;
    }
    // No terminator and no line end: the music player reads the bytes as the path.
    SysWriteFileAtomic(path, listPath, std::strlen(listPath));
}

void DeleteSetProFile()
{
    char path[1200];
    if (GameUserPath(path, sizeof path, kSetProFileName)) {
        std::remove(path);
    }
}

void LoadM3uPlaylist()
{
    FreeM3uPlaylist();
    char path[1200];
    if (!GameUserPath(path, sizeof path, kM3uFileName)) {
        return;
    }
    std::vector<uint8_t> bytes;
    // Only a prefix of at most kM3uMaxBytes is read, so a larger m3u is cut rather than refused,
    // unlike the .wpl.
    if (CheckUserFile(path) != SYS_PATH_FILE || !SysReadDiskFilePrefix(path, kM3uMaxBytes, bytes)) {
        return;
    }
    g_m3uText.assign(bytes.begin(), bytes.end());
    g_m3uLoaded = 1;
    FolderOf(path, g_m3uFolder, sizeof g_m3uFolder);
}

void FreeM3uPlaylist()
{
    // Swapping with an empty vector releases the storage, not just the size.
    std::vector<char>().swap(g_m3uText);
    g_m3uLoaded = 0;
    g_m3uLineCount = 0;
}

void CycleMusicSource()
{
    // Any value other than module or MP3, the m3u source included, falls back to module.
    switch (g_settings.musicMode) {
        case MUSIC_SOURCE_MOD:
            g_settings.musicMode = MUSIC_SOURCE_MP3;
            LoadPlaylist();
            break;
        case MUSIC_SOURCE_MP3:
            g_settings.musicMode = g_m3uLoaded ? MUSIC_SOURCE_PLAYLIST : MUSIC_SOURCE_MOD;
            break;
        default:
            g_settings.musicMode = MUSIC_SOURCE_MOD;
            break;
    }
    PlayMusicForScene();
}
