// Music: every phase of the game has a scene, and a change of scene starts
// that scene's song from one of three sources the player chooses: the data
// folder's modules, its MP3s, or a random pick from the player's own
// playlist.m3u. A play list written by the music-player program (.wpl,
// persist/playlist.h) overrides the first two with songs the player chose.
// The in-game song is held at a scene change and resumed where it was when
// play returns. A scene's own tune loops by itself; a song from a list has
// an end time that tells the frame driver when to move on.
#pragma once

#include "core/deadlines.h"
#include "platform/audio.h"
#include "sound/soundstems.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// ---- Whole program
extern int g_musicScene;              // MUSIC_*, MUSIC_NONE before the first
extern const char* g_musicSceneName;  // the scene's stem, null before the first
// Modules play on the first, MP3 and m3u songs on the second.
extern SoundHandle g_musicStream;
extern SoundHandle g_musicStreamAlt;
extern int g_songLengthMs;    // a list's song only; 0 for a scene's own tune
extern Deadline g_songEndMs;  // when the list's song ends; a pause moves it on
// The length is the header's until the decoded frames have been counted.
extern uint8_t g_songLengthCounting;
// The file of the song playing, empty when none (for the log and tests).
extern char g_musicPath[1024];

// ---- Each game: the in-game song's position, saved at a scene change.
extern int64_t g_savedGameMusicPos;

// ---- The music player's play list (filled by LoadPlaylist). A name is at
// most 259 characters; an empty name plays nothing. Relative names are
// taken from the list's own folder.
inline constexpr int kPlaylistNameSize = 260;
inline constexpr int kPlaylistMaxSongs = 256;
using PlaylistName = std::array<char, kPlaylistNameSize>;
extern uint8_t g_playlistLoaded;
extern std::array<PlaylistName, kPlaylistMaxSongs> g_playlistSongs;  // the game songs
extern int g_playlistSongCount;
// One song per scene other than the game's (the entry of MUSIC_GAME is unused).
extern std::array<PlaylistName, MUSIC_SCENE_COUNT> g_playlistSceneSongs;
extern char g_playlistFolder[1024];
extern int g_playlistNextSong;     // the sequence's position
extern int g_playlistCurrentSong;  // the game song playing; -1 none

// ---- The player's playlist.m3u: its first MiB, indexed by line.
inline constexpr size_t kM3uMaxBytes = 1u << 20;
inline constexpr int kM3uMaxLines = 10000;
inline constexpr int kM3uLineSize = 1024;
extern std::vector<char> g_m3uText;
extern uint8_t g_m3uLoaded;                            // the text exists
extern std::array<uint32_t, kM3uMaxLines> g_m3uLines;  // offset after each LF
extern int g_m3uLineCount;                             // offsets stored
extern int g_m3uEntryCount;                            // playable entries: LFs - 1, 0..9999
extern char g_m3uLine[kM3uLineSize];
extern char g_m3uFolder[1024];

// ---- Scene setters. Each returns at once while an m3u list plays (its
// songs go on across scenes); those marked hold the in-game song's place.
void PlayTitleMusic();
void ReturnToTitleMusic();  // only when the title scene is not playing already
void PlayGameMusic();       // the time trial's scene in the time trial
void PlayBossMusic();       // holds the place
void PlayMemoryMusic();     // holds the place
void PlayMeteorMusic();     // holds the place
void PlayGemsMusic();       // holds the place
void PlayHiscoreMusic();
void PlayShopMusic();  // holds the place
void PlayEndMusic();   // holds the place

void SetMusicScene(int scene);
// (Re)starts the current scene's music.
void PlayMusicForScene();
void SaveGameMusicPosition();
void ApplyMusicVolume();
// An m3u list plays: the m3u source is chosen and the list has entries.
bool M3uListPlays();
// Offsets of the lines after each LF; returns how many were stored.
int IndexM3uLines();
// The m3u pick on its own: fills g_m3uLine with the drawn entry's line.
// False for a failed pick; *stop set when picking must end.
bool CopyM3uEntry(int entry, bool* stop);
// Forgets the stream handles (the audio layer frees the streams at close).
void ForgetMusicStreams();
// The streams freed, no scene, no song position and no list loaded, as
// before the first scene; the song-ended hook stays as installed.
void ResetMusicForProgram();

// ---- Frame steps
// Takes in the counted length of a list's song; once its end time passed,
// the next song. Gives the length of the song that ran out, -1 while none
// did: the screens that end with their song (the promotion) are above the
// music and are told by the frame driver.
int CheckSongEnd();
// Pause frame: F6 restarts the game music.
void RestartMusicOnF6();
