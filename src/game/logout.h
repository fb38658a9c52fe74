// The log-out as the player sees it: the profile keeps its settings and
// nobody is logged in (the profile store's part), the minimize sound plays;
// then every window closes, the click that asked for it is spent and the
// music follows the player's list. The title, the profile window, the game
// starts and the shop's F2 log out through it.
#pragma once

// Both halves at once.
void LogOutProfile();
// The first half, for a caller with more to do before the windows close
// (the shop goes back to the title in between).
void BeginLogOut();
void EndLogOut();
