// The outside music player the menu and F6 start: the hiscores are saved
// first, because the player takes the game out of view.
#pragma once

void LaunchMusicPlayer();
