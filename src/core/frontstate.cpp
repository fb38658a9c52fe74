#include "core/frontstate.h"

unsigned char g_profileWindowOpen = 0;
unsigned char g_quitGameDialogOpen = 0;
unsigned char g_quitProgramDialogOpen = 0;
int g_profileWindow = -1;
int g_quitGameWindow = -1;
int g_quitProgramWindow = -1;
int g_dialogDebounceMs = 0;

int g_loginProfile = -1;
unsigned char g_savedGamePending = 0;
unsigned char g_savesLimitedByLogin = 0;

int g_attractPage = 0;
int g_attractPageStart = 0;
int g_attractPageDuration = 0;
unsigned char g_attractAdvance = 0;
unsigned char g_titleEntered = 0;
unsigned char g_hiscoreMusicPlaying = 0;

unsigned char g_restartNeeded = 0;
int g_restartNoticeUntil = 0;
