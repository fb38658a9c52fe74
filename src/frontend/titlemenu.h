// The title controller. While the game sits in the menu state the frame
// driver runs UpdateTitleMenu once a frame: it feeds the window toolkit and
// the menu buttons, carries out each menu id and each title hot key, opens
// the quit window on ESC, and hands on to the setting steppers, the game
// starts, the idle demo and the attract cycle, each in its own unit.
#pragma once

// The per-frame title controller.
void UpdateTitleMenu();
// Saves the settings (into the logged-in profile too) and the hiscores, says
// goodbye and asks the program to end.
void QuitProgram();
