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
void (*g_callUpdateMeteorStormBanner)() = nullptr;
void (*g_callUpdateMeteorStorm)() = nullptr;
void (*g_callCheckMeteorStormCollisions)() = nullptr;
void (*g_callUpdateMemoryIntroBanner)() = nullptr;
void (*g_callFinishMemoryStation)() = nullptr;
void (*g_callUpdateMemoryStation)() = nullptr;
void (*g_callCheckWarpMalfunction)() = nullptr;
void (*g_callUpdateGemDropBanner)() = nullptr;
void (*g_callUpdateGemDrop)() = nullptr;
void (*g_callUpdatePromotionWait)() = nullptr;

// ---- Leaf routines of the frame driver's own rules
void (*g_callResetHurryTimer)() = nullptr;
void (*g_callUpdateShopProfileState)() = nullptr;

// ---- Screen routines chosen per state
void (*g_callDrawGameFrame)() = nullptr;
void (*g_callDrawMeteorStormFrame)() = nullptr;
void (*g_callDrawMemoryStationFrame)() = nullptr;
void (*g_callRunShopScreen)() = nullptr;
void (*g_callDrawAfterShopFrame)() = nullptr;
void (*g_callRunHiscoreEntryScreen)() = nullptr;
void (*g_callDrawMeteorStormEndFrame)() = nullptr;
void (*g_callDrawGemDropFrame)() = nullptr;
void (*g_callRunInputConfigScreen)() = nullptr;

// ---- Game flow
void (*g_callEndGame)() = nullptr;
void (*g_callCatchDropGems)(int player) = nullptr;
void (*g_callArmPauseRays)() = nullptr;

// ---- Windows
void (*g_callCloseAllGuiWindows)() = nullptr;
void (*g_callInitGuiWindows)() = nullptr;
void (*g_callDrawGuiWindows)() = nullptr;
void (*g_callDialogActions)() = nullptr;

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
bool (*g_callIsMemoryBannerShowing)() = nullptr;
bool (*g_callIsGemDropBannerShowing)() = nullptr;
bool (*g_callAnyPickupVisible)() = nullptr;
