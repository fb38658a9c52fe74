#include "sound/music.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "engine/random.h"
#include "engine/strings.h"
#include "platform/input.h"
#include "platform/system.h"
#include "sound/effects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- Whole program
int g_musicScene = MUSIC_NONE;
const char* g_musicSceneName = nullptr;
SoundHandle g_musicStream = 0;
SoundHandle g_musicStreamAlt = 0;
int g_songLengthMs = 0;
Deadline g_songEndMs = kDeadlineOff;
uint8_t g_songLengthCounting = 0;
char g_musicPath[1024] = "";

// ---- Each game
int64_t g_savedGameMusicPos = 0;

// ---- Play list
uint8_t g_playlistLoaded = 0;
std::array<PlaylistName, kPlaylistMaxSongs> g_playlistSongs{};
int g_playlistSongCount = 0;
std::array<PlaylistName, MUSIC_SCENE_COUNT> g_playlistSceneSongs{};
char g_playlistFolder[1024] = "";
int g_playlistNextSong = 0;
int g_playlistCurrentSong = -1;

// ---- m3u
std::vector<char> g_m3uText;
uint8_t g_m3uLoaded = 0;
std::array<uint32_t, kM3uMaxLines> g_m3uLines{};
int g_m3uLineCount = 0;
int g_m3uEntryCount = 0;
char g_m3uLine[kM3uLineSize] = "";
char g_m3uFolder[1024] = "";

namespace {

constexpr int kMusicFadeMs = 8;
constexpr int kM3uPicks = 10;
// A song whose length the mixer cannot tell plays this long before the next.
constexpr int kUnknownSongMs = 1800000;
constexpr float kPausedMusicShare = 0.05f;

float MusicGain() { return static_cast<float>(std::clamp(g_settings.musicVolume, 0, 255)) / 255.0f; }

void StopAndFreeStreams()
{
    for (SoundHandle* stream : {&g_musicStream, &g_musicStreamAlt}) {
        if (*stream != 0) {
            SysStopChannel(*stream);
            SysFreeStream(*stream);
            *stream = 0;
        }
    }
    g_musicPath[0] = '\0';
}

// The fade is set before the play: the device may mix a block between the
// play and the next call, which would play the song's start at full gain.
bool PlayFadingIn(SoundHandle stream, float gain)
{
    SysSetChannelAttribute(stream, ATTR_VOLUME, 0.0f);
    SysSlideChannelAttribute(stream, ATTR_VOLUME, gain, kMusicFadeMs);
    return SysPlayChannel(stream, true);
}

int SongMs(double seconds)
{
    return seconds < 0.0 ? kUnknownSongMs : static_cast<int>(std::min(seconds * 1000.0, 2.0e9));
}

// A song from one of the player's lists is followed by the next at its end.
// The header's length serves until the audio layer has counted the frames
// the file really decodes to (CheckSongEnd then moves the end).
void TakeSongLength(SoundHandle stream)
{
    g_songLengthMs = SongMs(SysGetChannelLength(stream));
    g_songEndMs = g_nowMs + static_cast<uint32_t>(g_songLengthMs);
    g_songLengthCounting = SysCountStreamFrames(stream) ? 1 : 0;
}

// Once the count is in, the end moves by what the header had wrong.
void SettleSongLength()
{
    const SoundHandle stream = g_musicStream != 0 ? g_musicStream : g_musicStreamAlt;
    double seconds = 0.0;
    if (!SysStreamFramesCounted(stream, &seconds)) {
        return;
    }
    g_songLengthCounting = 0;
    if (seconds < 0.0) {
        return;  // the file breaks off: the header's length stands
    }
    const int counted = SongMs(seconds);
    g_songEndMs += static_cast<uint32_t>(counted - g_songLengthMs);
    g_songLengthMs = counted;
}

// A name from one of the player's lists as a path: absolute as it stands,
// relative from the list's folder.
bool ResolveListPath(const char* folder, const char* name, char* out, size_t outSize)
{
    const int n =
        name[0] == '/' ? std::snprintf(out, outSize, "%s", name) : std::snprintf(out, outSize, "%s/%s", folder, name);
    if (n < 0 || static_cast<size_t>(n) >= outSize) {
        WriteDebugLogF("Path too long, not opened: %s\r\n", name);
        return false;
    }
    return true;
}

void RememberPath(const char* path) { CopyTextCut(g_musicPath, sizeof g_musicPath, path); }

void PickM3uSong()
{
    for (int pick = 0; pick < kM3uPicks; ++pick) {
        bool stop = false;
        const bool copied = CopyM3uEntry(RandInt(0, g_m3uEntryCount), &stop);
        if (stop) {
            return;
        }
        if (!copied) {
            continue;
        }
        // The test is made on a lower-cased copy: the path itself keeps its
        // capitals, which name a different file here.
        char lower[kM3uLineSize];
        std::memcpy(lower, g_m3uLine, sizeof lower);
        for (char* c = lower; *c; ++c) {
            if (*c >= 'A' && *c <= 'Z') {
                *c = static_cast<char>(*c - 'A' + 'a');
            }
        }
        if (!std::strstr(lower, ".mp3") && !std::strstr(lower, ".ogg")) {
            continue;
        }
        WriteDebugLogF("Trying to open mp3:%s\n", g_m3uLine);
        char path[2048];
        if (!ResolveListPath(g_m3uFolder, g_m3uLine, path, sizeof path)) {
            continue;
        }
        g_musicStreamAlt = SysCreateStream(path);
        if (g_musicStreamAlt == 0) {
            WriteDebugLogF("Could not open song %s\r\n", path);
            continue;
        }
        if (PlayFadingIn(g_musicStreamAlt, MusicGain())) {
            TakeSongLength(g_musicStreamAlt);
            RememberPath(path);
            return;
        }
        SysFreeStream(g_musicStreamAlt);
        g_musicStreamAlt = 0;
    }
}

void AdvanceGameSong()
{
    const int count = std::clamp(g_playlistSongCount, 0, kPlaylistMaxSongs);
    if (count == 0) {
        g_playlistCurrentSong = -1;  // a list without game songs has none to move to
        return;
    }
    if (g_settings.songsRandom == 1) {
        g_playlistCurrentSong = RandInt(0, count);
        return;
    }
    g_playlistNextSong += 1;
    if (g_playlistNextSong >= count || g_playlistNextSong < 0) {
        g_playlistNextSong = 0;
    }
    g_playlistCurrentSong = g_playlistNextSong;
}

// The play list's song for the current scene; null when it names none.
const char* PlaylistSongForScene()
{
    const char* name = nullptr;
    if (g_musicScene == MUSIC_GAME) {
        if (g_playlistCurrentSong >= 0 && g_playlistCurrentSong < std::min(g_playlistSongCount, kPlaylistMaxSongs)) {
            name = g_playlistSongs[static_cast<size_t>(g_playlistCurrentSong)].data();
        }
    } else if (g_musicScene >= 0 && g_musicScene < MUSIC_SCENE_COUNT) {
        name = g_playlistSceneSongs[static_cast<size_t>(g_musicScene)].data();
    }
    return name && name[0] != '\0' ? name : nullptr;
}

// The data folder's file of the current scene; false when there is none.
bool SceneFilePath(const char* extension, char* out, size_t outSize)
{
    if (!g_musicSceneName) {
        return false;
    }
    char relative[256];
    const int n = std::snprintf(relative, sizeof relative, "%smusic/%s%s", kDataFolder, g_musicSceneName, extension);
    return n > 0 && n < static_cast<int>(sizeof relative) && FormatDataFilePath(relative, out, outSize);
}

// A scene's own module or MP3 loops seamlessly by itself and so has no end
// time: restarting it at an end would cut the tune and fade it in again. A
// play list's song ends where the list moves on.
void StartSceneStream(SoundHandle stream, bool movesOn)
{
    // The held place too is set before the play, or a block mixed before the
    // seek would play the song's start and then jump.
    const bool resumes = g_savedGameMusicPos != 0 && g_musicScene == MUSIC_GAME;
    if (resumes) {
        SysSetChannelPosition(stream, g_savedGameMusicPos);
    }
    // Under a pause a new scene only murmurs until the game resumes.
    if (PlayFadingIn(stream, g_gameState == GS_PAUSED ? MusicGain() * kPausedMusicShare : MusicGain())) {
        if (resumes) {
            g_savedGameMusicPos = 0;
        }
        if (movesOn) {
            TakeSongLength(stream);
        }
    }
}

void StartScene(int scene, bool holdGameSong)
{
    if (M3uListPlays()) {
        return;
    }
    if (holdGameSong) {
        SaveGameMusicPosition();
    }
    SetMusicScene(scene);
    PlayMusicForScene();
}

}  // namespace

bool M3uListPlays() { return g_settings.musicMode == MUSIC_SOURCE_PLAYLIST && g_m3uEntryCount != 0; }

void SetMusicScene(int scene)
{
    if (scene < 0 || scene >= MUSIC_SCENE_COUNT) {
        g_musicScene = MUSIC_NONE;
        g_musicSceneName = nullptr;
        return;
    }
    g_musicScene = scene;
    g_musicSceneName = kMusicStems[static_cast<size_t>(scene)];
}

void PlayTitleMusic() { StartScene(MUSIC_TITLE, false); }

void ReturnToTitleMusic()
{
    if (g_musicScene != MUSIC_TITLE) {
        StartScene(MUSIC_TITLE, false);
    }
}

void PlayGameMusic() { StartScene(g_session.gameMode == MODE_TIME_TRIAL ? MUSIC_TIME_TRIAL : MUSIC_GAME, false); }
void PlayBossMusic() { StartScene(MUSIC_BOSS, true); }
void PlayMemoryMusic() { StartScene(MUSIC_MEMORY, true); }
void PlayMeteorMusic() { StartScene(MUSIC_METEOR, true); }
void PlayGemsMusic() { StartScene(MUSIC_GEMS, true); }
void PlayHiscoreMusic() { StartScene(MUSIC_HISCORE, false); }
void PlayShopMusic() { StartScene(MUSIC_SHOP, true); }
void PlayEndMusic() { StartScene(MUSIC_END, true); }

void PlayMusicForScene()
{
    if (!g_soundEnabled) {
        return;
    }
    g_songLengthMs = 0;
    g_songEndMs = kDeadlineOff;
    g_songLengthCounting = 0;
    if (g_m3uLoaded && g_settings.musicMode == MUSIC_SOURCE_PLAYLIST) {
        StopAndFreeStreams();
        PickM3uSong();
        return;
    }
    char path[2048];
    SoundHandle stream = 0;
    if (g_playlistLoaded) {
        if (g_savedGameMusicPos == 0) {
            AdvanceGameSong();
        }
        const char* name = PlaylistSongForScene();
        StopAndFreeStreams();
        if (!name || !ResolveListPath(g_playlistFolder, name, path, sizeof path)) {
            return;
        }
        WriteDebugLogF("OPENING SONG %s\r\n", path);
        g_musicStream = SysCreateStream(path);
        if (g_musicStream == 0) {
            g_musicStreamAlt = SysCreateStream(path);
        }
        stream = g_musicStream != 0 ? g_musicStream : g_musicStreamAlt;
        if (stream == 0) {
            WriteDebugLogF("Could not open song %s\r\n", path);
            return;
        }
    } else if (g_settings.musicMode == MUSIC_SOURCE_MP3) {
        StopAndFreeStreams();
        if (!SceneFilePath(".mp3", path, sizeof path)) {
            return;
        }
        g_musicStreamAlt = SysCreateStream(path);
        stream = g_musicStreamAlt;
    } else {
        StopAndFreeStreams();
        if (!SceneFilePath(".mus", path, sizeof path)) {
            return;
        }
        g_musicStream = SysCreateStream(path);
        stream = g_musicStream;
    }
    if (stream == 0) {
        return;  // the scene stays silent
    }
    RememberPath(path);
    StartSceneStream(stream, g_playlistLoaded != 0);
}

void SaveGameMusicPosition()
{
    if (!g_soundEnabled || g_musicScene != MUSIC_GAME) {
        return;
    }
    g_savedGameMusicPos = SysGetChannelPosition(g_musicStream);
    if (g_musicStreamAlt != 0) {
        g_savedGameMusicPos = SysGetChannelPosition(g_musicStreamAlt);
    }
}

void ApplyMusicVolume()
{
    if (!g_soundEnabled) {
        return;
    }
    SysSetChannelAttribute(g_musicStream, ATTR_VOLUME, MusicGain());
    SysSetChannelAttribute(g_musicStreamAlt, ATTR_VOLUME, MusicGain());
}

int IndexM3uLines()
{
    g_m3uLines.fill(0);
    g_m3uLineCount = 0;
    const size_t length = g_m3uLoaded ? g_m3uText.size() : 0;
    for (size_t i = 0; i < length && g_m3uLineCount < kM3uMaxLines; ++i) {
        if (g_m3uText[i] == '\n') {
            g_m3uLines[static_cast<size_t>(g_m3uLineCount++)] = static_cast<uint32_t>(i + 1);
        }
    }
    return g_m3uLineCount;
}

bool CopyM3uEntry(int entry, bool* stop)
{
    *stop = false;
    g_m3uLine[0] = '\0';
    if (!g_m3uLoaded || entry < 0 || entry >= g_m3uEntryCount || entry >= g_m3uLineCount) {
        return false;
    }
    const size_t length = g_m3uText.size();
    size_t pos = g_m3uLines[static_cast<size_t>(entry)];
    size_t n = 0;
    while (pos < length && g_m3uText[pos] != '\r' && g_m3uText[pos] != '\n') {
        if (n >= kM3uLineSize - 1) {
            *stop = true;  // a line this long is no file name: picking ends
            g_m3uLine[0] = '\0';
            return false;
        }
        g_m3uLine[n++] = g_m3uText[pos++];
    }
    g_m3uLine[n] = '\0';
    return true;
}

void ForgetMusicStreams()
{
    g_musicStream = 0;
    g_musicStreamAlt = 0;
    g_songLengthMs = 0;
    g_songEndMs = kDeadlineOff;
    g_songLengthCounting = 0;
    g_musicPath[0] = '\0';
}

void ResetMusicForProgram()
{
    StopAndFreeStreams();
    ForgetMusicStreams();
    g_musicScene = MUSIC_NONE;
    g_musicSceneName = nullptr;
    g_savedGameMusicPos = 0;
    g_playlistLoaded = 0;
    g_playlistSongs.fill(PlaylistName{});
    g_playlistSongCount = 0;
    g_playlistSceneSongs.fill(PlaylistName{});
    g_playlistFolder[0] = '\0';
    g_playlistNextSong = 0;
    g_playlistCurrentSong = -1;
    g_m3uText.clear();
    g_m3uText.shrink_to_fit();
    g_m3uLoaded = 0;
    g_m3uLines.fill(0);
    g_m3uLineCount = 0;
    g_m3uEntryCount = 0;
    g_m3uLine[0] = '\0';
    g_m3uFolder[0] = '\0';
}

int CheckSongEnd()
{
    if (g_songLengthCounting) {
        SettleSongLength();
    }
    if (!DeadlinePassed(g_songEndMs, g_nowMs)) {
        return -1;
    }
    const int finishedSongMs = g_songLengthMs;
    PlayMusicForScene();
    return finishedSongMs;
}

void RestartMusicOnF6()
{
    if (!SysKeyPressedOnce(GK_F6)) {
        return;
    }
    SetMusicScene(g_session.gameMode == MODE_TIME_TRIAL ? MUSIC_TIME_TRIAL : MUSIC_GAME);
    PlayMusicForScene();
}
