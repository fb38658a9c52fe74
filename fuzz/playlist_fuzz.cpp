// Feeds hostile bytes to the readers of the player's own music lists: the
// music player's .wpl records and the playlist.m3u index with its picks.
// Every name kept must fit its slot with its end mark, the game songs stay
// within their table, and every picked m3u line is one line that fits.
#include "persist/playlist.h"
#include "sound/music.h"

#include "require.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

bool Terminated(const PlaylistName& name) { return std::memchr(name.data(), '\0', name.size()) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParsePlaylist(std::span<const uint8_t>(data, size), "/fuzz");
    FUZZ_REQUIRE(g_playlistLoaded == 1);
    FUZZ_REQUIRE(g_playlistSongCount >= 0 && g_playlistSongCount <= kPlaylistMaxSongs);
    for (const PlaylistName& name : g_playlistSongs) {
        FUZZ_REQUIRE(Terminated(name));
    }
    for (const PlaylistName& name : g_playlistSceneSongs) {
        FUZZ_REQUIRE(Terminated(name));
        FUZZ_REQUIRE(std::strpbrk(name.data(), "\r\n") == nullptr);
    }

    g_m3uText.assign(data, data + size);
    g_m3uLoaded = 1;
    const int lines = IndexM3uLines();
    FUZZ_REQUIRE(lines >= 0 && lines <= kM3uMaxLines);
    g_m3uEntryCount = std::clamp(lines - 1, 0, kM3uMaxLines - 1);
    const int tries = std::min(g_m3uEntryCount + 2, 64);
    for (int entry = -1; entry < tries; ++entry) {
        bool stop = false;
        const bool copied = CopyM3uEntry(entry, &stop);
        FUZZ_REQUIRE(!copied || (entry >= 0 && entry < g_m3uEntryCount));
        const size_t length = std::strlen(g_m3uLine);
        FUZZ_REQUIRE(length < static_cast<size_t>(kM3uLineSize));
        FUZZ_REQUIRE(std::memchr(g_m3uLine, '\r', length) == nullptr && std::memchr(g_m3uLine, '\n', length) == nullptr);
        FUZZ_REQUIRE(!stop || !copied);
    }
    return 0;
}
