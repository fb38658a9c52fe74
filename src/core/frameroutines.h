// Routines that are called before the units that own them exist: the update
// routines of the game states, the screen routines and the sound, player and
// game-flow routines that pausing, resuming and the frame's common part need.
//
// Each is a null routine pointer named after the routine (g_call + its name),
// kept in this lowest game layer so that any layer can call a routine that is
// not built yet without including upwards. Every caller skips a null routine
// (a null query answers false). The change that builds a routine deletes its
// entry here and calls the routine directly; a search for a routine then
// finds its calls. Tests may stand recorders in for the entries.
#pragma once

// ---- Update routines named in the state tables
extern void (*g_callHandleOptionHotkeys)();
extern void (*g_callCheckPlayerShotsHitAliens)();
extern void (*g_callSpawnMoneySucker)();
extern void (*g_callUpdateHurryUp)();
extern void (*g_callSpawnGuardShip)();
extern void (*g_callUpdateScorePopups)();
extern void (*g_callUpdateWarpSequence)();
extern void (*g_callUpdatePickups)();
extern void (*g_callUpdateAlienShots)();
extern void (*g_callPlayPendingPositionalSounds)();
extern void (*g_callUpdateStarfield3D)();
extern void (*g_callUpdateTitleMenu)();
extern void (*g_callRunGameOver)();
extern void (*g_callUpdateMeteorStormBanner)();
extern void (*g_callUpdateMeteorStorm)();
extern void (*g_callCheckMeteorStormCollisions)();
extern void (*g_callUpdateMemoryIntroBanner)();
extern void (*g_callFinishMemoryStation)();
extern void (*g_callUpdateMemoryStation)();
extern void (*g_callCheckWarpMalfunction)();
extern void (*g_callUpdateGemDropBanner)();
extern void (*g_callUpdateGemDrop)();
extern void (*g_callUpdatePromotionWait)();

// ---- Leaf routines of the frame driver's own rules
// Arms the hurry-up ship's deadline.
extern void (*g_callResetHurryTimer)();
// The shop's offers that depend on the profile, for the shopping player.
extern void (*g_callUpdateShopProfileState)();

// ---- Screen routines chosen per state
extern void (*g_callDrawGameFrame)();
extern void (*g_callDrawMeteorStormFrame)();
extern void (*g_callDrawMemoryStationFrame)();
extern void (*g_callRunShopScreen)();
extern void (*g_callDrawAfterShopFrame)();
extern void (*g_callRunHiscoreEntryScreen)();
extern void (*g_callDrawMeteorStormEndFrame)();
extern void (*g_callDrawGemDropFrame)();
extern void (*g_callRunInputConfigScreen)();

// ---- Common part of the frame
// The HUD's letter icons step on while the game is not paused.
extern void (*g_callAnimateHudIcons)();
// When the song's end time has passed: the next song; a song of real length
// that ends while the promotion screen has shown its time ends that screen.
extern void (*g_callCheckSongEnd)();
extern void (*g_callUpdateSpeechQueue)();
extern void (*g_callQueueWelcomeVoice)();

// ---- Sound, music and game flow
extern void (*g_callPauseSound)();
extern void (*g_callResumeSound)();
extern void (*g_callPlayMusicForScene)();
extern void (*g_callApplyMusicVolume)();
extern void (*g_callSetEffectsVolume)(int volume);
extern void (*g_callPlayKeyClick)();
extern void (*g_callEndGame)();
extern void (*g_callCatchDropGems)(int player);
// The two fans of pause rays ("pause4.tga") in the burst sprites.
extern void (*g_callArmPauseRays)();

// ---- Pause frame
// F6 restarts the game music (the time trial's in the time trial).
extern void (*g_callRestartMusicOnF6)();
// The open "QUIT TO WINDOWS?" and "QUIT GAME?" windows: mouse focus, ESC or
// a cleared flag closes each and resumes, then their events.
extern void (*g_callRunPausedQuitDialogs)();
// The profile window while paused: its events, and TAB or the profile
// control closing it.
extern void (*g_callRunPausedProfileWindow)();
// After the pause moved the deadlines: a promotion wait more than 4 s ahead
// is cut to 4 s, and its show time pushed far out.
extern void (*g_callLimitPromotionWaitAfterPause)();

// ---- Per-mode hook variants. A new game installs them into the hooks of
// framedriver.h by game mode (newgame.h).
extern void (*g_callCollectPickups)();
extern void (*g_callCollectPickupsBothShips)();
extern void (*g_callCheckAlienShotsHitShip)();
extern void (*g_callCheckAlienShotsHitBothShips)();
extern void (*g_callScoopCaptureAliens)();
extern void (*g_callScoopCaptureBothShips)();
extern void (*g_callDrawTopLineOnePlayer)();
extern void (*g_callDrawTopLineTwoPlayersTurns)();
extern void (*g_callDrawTopLineTwoPlayersTogether)();
extern void (*g_callDrawTopLineTimeTrial)();
extern void (*g_callDrawPlayfieldBorders)();
extern void (*g_callDrawStarfieldAtShipSpeed)();
extern void (*g_callDrawStreakStars)();
extern void (*g_callDrawAlienShots)();
extern void (*g_callDrawAlienShotsBright)();

// ---- Queries
// The player has no life left (lives at or below the counter base).
// A text field of a window has the keyboard focus.
extern bool (*g_callTextFieldHasFocus)();
// The "QUIT TO WINDOWS?", "QUIT GAME?" or profile window is open.
extern bool (*g_callPauseWindowOpen)();
// The memory station's intro or result banner shows.
extern bool (*g_callIsMemoryBannerShowing)();
extern bool (*g_callIsGemDropBannerShowing)();
// A pickup is still on the play field (a pending warp waits for it).
extern bool (*g_callAnyPickupVisible)();
