// The quit windows' answers: QUIT CURRENT GAME and RETIRE FROM GAME of
// "QUIT GAME?" (QUIT TO DESKTOP is the game's own way out, QuitGameToDesktop,
// and CONTINUE GAME, like the title's quit window's NO, only closes the
// windows: CloseWindowsAndResume), the title's quit window's YES, and the
// pause frame's part of both windows.
#pragma once

void QuitCurrentGame();
void RetireFromGame();
void QuitProgramFromItsWindow();
// The pause frame's part: the open quit windows, closed by ESC or by their
// flag cleared elsewhere, and their events.
void RunPausedQuitDialogs();
bool PauseWindowOpen();
