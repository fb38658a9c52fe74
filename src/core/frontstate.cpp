#include "core/frontstate.h"

unsigned char g_profileWindowOpen = 0;
unsigned char g_quitGameDialogOpen = 0;
int g_dialogDebounceMs = 0;

unsigned char g_savedGamePending = 0;
unsigned char g_savesLimitedByLogin = 0;

int g_attractPage = 0;
int g_attractPageStart = 0;
int g_attractPageDuration = 0;
unsigned char g_attractAdvance = 0;
unsigned char g_titleEntered = 0;
