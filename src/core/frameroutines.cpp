#include "core/frameroutines.h"

// Every entry stays null until its routine is built; the change that builds
// it deletes the entry.

// ---- Update routines named in the state tables
void (*g_callHandleOptionHotkeys)() = nullptr;
void (*g_callSpawnMoneySucker)() = nullptr;
void (*g_callUpdateHurryUp)() = nullptr;
void (*g_callSpawnGuardShip)() = nullptr;
void (*g_callUpdateWarpSequence)() = nullptr;
void (*g_callUpdatePickups)() = nullptr;
void (*g_callUpdateTitleMenu)() = nullptr;
void (*g_callRunGameOver)() = nullptr;
void (*g_callCheckWarpMalfunction)() = nullptr;
void (*g_callUpdatePromotionWait)() = nullptr;

// ---- Leaf routines of the frame driver's own rules
void (*g_callResetHurryTimer)() = nullptr;
void (*g_callUpdateShopProfileState)() = nullptr;

// ---- Screen routines chosen per state
void (*g_callDrawGameFrame)() = nullptr;
void (*g_callRunShopScreen)() = nullptr;
void (*g_callDrawAfterShopFrame)() = nullptr;
void (*g_callRunHiscoreEntryScreen)() = nullptr;
void (*g_callRunInputConfigScreen)() = nullptr;

// ---- Game flow
void (*g_callEndGame)() = nullptr;
void (*g_callArmPauseRays)() = nullptr;

// ---- The bonus rounds' calls out
void (*g_callAddGemSteps)(int steps) = nullptr;
void (*g_callRecordSecret)(int secret) = nullptr;
void (*g_callAwardProfileShield)(int profile, int bit) = nullptr;
void (*g_callSetProfileHighCreditCap)(int profile) = nullptr;
void (*g_callRecordProfileStormTime)(int profile, int64_t ticks) = nullptr;
void (*g_callReturnToTitle)() = nullptr;
void (*g_callOpenQuitGameDialog)() = nullptr;
void (*g_callDrawPauseRays)() = nullptr;
void (*g_callDrawPickups)() = nullptr;

// ---- Windows
void (*g_callCloseAllGuiWindows)() = nullptr;

// ---- Pause frame
void (*g_callRunPausedQuitDialogs)() = nullptr;
void (*g_callRunPausedProfileWindow)() = nullptr;
void (*g_callLimitPromotionWaitAfterPause)() = nullptr;

// ---- Per-mode hook variants
void (*g_callCollectPickups)() = nullptr;
void (*g_callCollectPickupsBothShips)() = nullptr;

// ---- Queries
bool (*g_callTextFieldHasFocus)() = nullptr;
bool (*g_callPauseWindowOpen)() = nullptr;
bool (*g_callAnyPickupVisible)() = nullptr;
