#include "core/frameroutines.h"

// Every entry stays null until its routine is built; the change that builds
// it deletes the entry.

// ---- Update routines named in the state tables
void (*g_callHandleOptionHotkeys)() = nullptr;
void (*g_callUpdateTitleMenu)() = nullptr;

// ---- Screen routines chosen per state
void (*g_callRunInputConfigScreen)() = nullptr;

// ---- Game flow
void (*g_callPlayEnding)() = nullptr;
void (*g_callReturnToTitle)() = nullptr;

// ---- The end of a game
void (*g_callRunGameBonusesScreen)() = nullptr;
void (*g_callRunGameOverRingsScreen)() = nullptr;
void (*g_callRunDuelResultScreen)() = nullptr;
void (*g_callRunBlankScreen)() = nullptr;
void (*g_callRunTitleScreen)() = nullptr;
void (*g_callAddProfilePlayTime)(int n, int64_t stop, int64_t start, int64_t paused) = nullptr;
void (*g_callRecordProfileHighScore)(int n, int64_t score) = nullptr;
void (*g_callRecordProfileStormScore)(int n, int64_t score) = nullptr;
void (*g_callRecordProfileTimeTrialScore)(int n, int64_t score) = nullptr;
void (*g_callAddProfileBonusLevels)(int n, int64_t perfect, int64_t played) = nullptr;
void (*g_callCheckBonusLevelShield)(int n) = nullptr;
void (*g_callRecordProfileLevelTime)(int n, int64_t ticks) = nullptr;
void (*g_callRecordProfileStormTime)(int n, int64_t ticks) = nullptr;
void (*g_callRecordProfileLevelReached)(int n, int level) = nullptr;
void (*g_callAddProfileLevelsPlayed)(int n, int64_t levels) = nullptr;
void (*g_callAddProfileGamesPlayed)(int n) = nullptr;
void (*g_callRecordProfileHitPercent)(int n, int percent) = nullptr;
void (*g_callRecordProfileRank)(int n, int rank) = nullptr;
void (*g_callAddProfileShotsFired)(int n, int64_t shots) = nullptr;
void (*g_callAddProfileHits)(int n, int64_t hits) = nullptr;

// ---- The shop's calls
void (*g_callDrawWorldBehindShop)() = nullptr;
void (*g_callDrawPauseRays)() = nullptr;
void (*g_callPlayPromotionFanfare)() = nullptr;
bool (*g_callSaveGame)(int profile) = nullptr;
void (*g_callWriteHiscoreFile)() = nullptr;
const char* (*g_callRankName)(int rank) = nullptr;
int (*g_callGetProfileShieldStage)(int n) = nullptr;
bool (*g_callHasAllProfileShields)(int n) = nullptr;
void (*g_callMarkProfileSecretFound)(int n, int pos) = nullptr;
bool (*g_callIsProfileSecretFound)(int n, int pos) = nullptr;
void (*g_callClearProfileShieldOrder)(int n) = nullptr;
void (*g_callClearProfileShields)(int n, int mask) = nullptr;
void (*g_callClearProfileSecrets)(int n) = nullptr;
void (*g_callNormalizeProfileBonusLevelStats)(int n) = nullptr;
void (*g_callAdvanceProfileShieldStage)(int n) = nullptr;
int (*g_callGetProfileRanksAvailable)(int n) = nullptr;
void (*g_callSetProfileRanksAvailable)(int n, int count) = nullptr;

// ---- The bonus rounds' calls out
void (*g_callAddGemSteps)(int steps) = nullptr;
void (*g_callAwardProfileShield)(int profile, int bit) = nullptr;
void (*g_callSetProfileHighCreditCap)(int profile) = nullptr;
void (*g_callOpenQuitGameDialog)() = nullptr;

// ---- Pause frame
void (*g_callRunPausedQuitDialogs)() = nullptr;
void (*g_callRunPausedProfileWindow)() = nullptr;

// ---- Windows
void (*g_callCloseAllGuiWindows)() = nullptr;

// ---- Queries
bool (*g_callTextFieldHasFocus)() = nullptr;
bool (*g_callPauseWindowOpen)() = nullptr;

// ---- Bonus rounds, profile store and title, entered from the bonus effects
