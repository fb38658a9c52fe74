// The quit windows' answers: QUIT CURRENT GAME, RETIRE FROM GAME and
// CONTINUE GAME of "QUIT GAME?" (QUIT TO DESKTOP is the game's own way out,
// QuitGameToDesktop), the title's quit window's YES and NO, and the pause
// frame's part of both windows.
#pragma once

void QuitCurrentGame();
void RetireFromGame();
void QuitProgramFromItsWindow();
// Closes the windows and clears the window's open flag.
void ContinueGame(unsigned char& openFlag);
// The pause frame's part: the open quit windows, closed by ESC or by their
// flag cleared elsewhere, and their events.
void RunPausedQuitDialogs();
bool PauseWindowOpen();
