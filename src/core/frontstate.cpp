/*
 * Defines the open-window flags, the dialog debounce time, the saved-game flags and the attract
 * cycle, all zero at start; only the attract cycle has a reset.
 */
#include "core/frontstate.h"

unsigned char g_profileWindowOpen = 0;
unsigned char g_quitGameDialogOpen = 0;
int g_dialogDebounceMs = 0;

unsigned char g_savedGamePending = 0;
unsigned char g_savesLimitedByLogin = 0;

AttractCycleForProgram g_attractCycleForProgram{};

void ResetAttractCycleForProgram() { g_attractCycleForProgram = AttractCycleForProgram{}; }
