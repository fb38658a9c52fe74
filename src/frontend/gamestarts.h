// The games the title starts: from the menu bar, SPACE or the menu fire, the
// function keys, and the time trial. Each start refills the saves.
#pragma once

#include "frontend/titlekeys.h"

void StartGameFromTitle();
// A game in the given mode, after logging the profile out when asked.
void StartGameInMode(int mode, bool logOut);
void StartTimeTrialFromTitle();
// SPACE, the menu fire, F1, F2, F3 and F5, once no lock, guard or ESC holds.
void RunGameStartKeys(const TitleKeys& k);
