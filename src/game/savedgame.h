// Saving the running game in the shop and going on with it after a later
// log-in. The file itself (image, reader, writer and checks) is the saved-game
// file's (persist/savefile.h); this unit owns the two moments the game flow
// takes part in: the save, which stamps the play time and charges the
// profile's save only once the file is on disk, and the resume, which starts
// a new one-player game only after the file passed every check, commits it
// and puts the player back into the shop.
#pragma once

// Saves the running game as profile n's saved game. True when the file was
// written; only then are the save charged and the token recorded.
bool SaveGame(int profile);

// Profile n's saved game, checked, as a new one-player game in the shop; the
// file is deleted once the game is committed. A refused file stays on disk
// (a log line) and nothing of the game or the title changes: false.
bool ResumeSavedGame(int profile);
