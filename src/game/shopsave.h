// Saving from the shop: F1 saves the running game and quits the program
// (QuitGameToDesktop, game/gamemain.h), F2 saves it and logs the profile out
// to the title. The save is the saved-game code's, charged only once its file
// is written; a failed save leaves the player in the shop with a notice in
// the save prompt's strip.
#pragma once

// True when the game was saved for the exit.
bool SaveForExit();
void LogOutAfterSave();
