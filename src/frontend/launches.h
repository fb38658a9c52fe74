// What the game starts outside itself for the player: the desktop's browser
// with a web page, and the music player with the profile's play list.
#pragma once

// A web page opened from a menu or a link. The browser took it: the window
// is minimised and the sound paused. Else the game stays as it was, with
// the debug log's line and a failure box; false.
bool OpenWebPageForPlayer(const char* address);
// The music player started the same way: sound paused and window minimised
// only when it runs, else a debug-log line and a failure box; false.
bool LaunchMusicPlayerForPlayer();
// The profile window's PLAYLIST: the hand-over file and the hiscores written,
// the attract cycle parked on its page, then the music player.
void LaunchPlaylistEditor();
