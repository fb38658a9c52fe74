// The player's own music: the play list the music-player program writes
// (".wpl", one per profile or a shared one), the hand-over file "setpro.dat"
// that tells that program whose list to edit, and the player's
// "playlist.m3u". All of them are the player's files, so every read is
// bounded and every name they hold only ever reaches the mixer's decoders.
// The songs they name fill the music state of sound/music.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A .wpl larger than this is not a play list.
inline constexpr size_t kPlaylistMaxBytes = 1u << 20;
inline constexpr const char* kSharedPlaylistName = "valkoren.wpl";
inline constexpr const char* kSetProFileName = "setpro.dat";
inline constexpr const char* kM3uFileName = "playlist.m3u";

// The logged-in profile whose own choices (play list, voice set) apply: one
// is logged in and plays MODE_ONE_PLAYER or MODE_TIME_TRIAL outside the demo.
// Its file number, or -1.
int ProfileWhoseChoicesApply();
// The voice set in use: that profile's, else the settings'.
int VoiceSetInUse();

// Reads the play list that applies into the play-list songs. A missing,
// empty or oversized file leaves the previous names and g_playlistLoaded clear.
void LoadPlaylist();
// The records of a play list's bytes into the play-list songs (every name
// emptied first); `folder` is where relative names are taken from.
void ParsePlaylist(std::span<const uint8_t> bytes, const char* folder);
// The path of the play list that applies, into out; false when none fits.
bool PlaylistPath(char* out, size_t outSize);
void WriteSetProFile();
void DeleteSetProFile();

// Start-up: the first MiB of "playlist.m3u" from the user folder, if any.
void LoadM3uPlaylist();
void FreeM3uPlaylist();
// Module -> MP3 (with the play list read again) -> m3u (when one was
// loaded) -> module, then the scene's music again.
void CycleMusicSource();
