#include "game/framedriver.h"

#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/screenshot.h"
#include "engine/timestamps.h"
#include "game/frameroutines.h"
#include "game/session.h"
#include "persist/settings.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"

int g_gameState = GS_MAIN_MENU;
int g_pausedState = GS_MAIN_MENU;
uint32_t g_nowMs = 0;
void (*g_screenCallback)() = nullptr;

void (*g_playerControlFn)() = nullptr;
void (*g_collectPickupsFn)() = nullptr;
void (*g_alienShotsHitFn)() = nullptr;
void (*g_scoopFn)() = nullptr;
void (*g_drawShipsFn)() = nullptr;
void (*g_hudTopLineFn)() = nullptr;
void (*g_clearPlayfieldFn)() = nullptr;
void (*g_drawBordersFn)() = nullptr;
void (*g_drawStarsFn)() = nullptr;
void (*g_drawAlienShotsFn)() = nullptr;

uint32_t g_lastPlayFrameMs = 0;
int g_inputLock = 0;
Deadline g_inputLockUntil = kDeadlineOff;
int g_prevMouseX = 0;
int g_prevMouseY = 0;
int g_mouseMode = 0;
int g_mouseIdleFrames = 0;
int g_mouseMoved = 0;
int g_demoExitGuard = 0;
int g_screenshotKeyLatch = 0;
uint32_t g_pauseStartMs = 0;
int g_pauseCount = 0;
float g_pauseRayAngle = 0.0f;
float g_pauseBounce = 0.0f;
int g_pauseBounceRiseFrames = 0;
int g_pauseBounceRestFrames = 0;
float g_pauseTint[3] = {};
float g_pauseTintSpeeds[3] = {};
int g_warpUnderWay = 0;
uint32_t g_lastAlienSeenMs = 0;
int g_idleAlienFrames = 0;
Deadline g_timeTrialEndMs = kDeadlineOff;
Deadline g_nextSongMs = kDeadlineOff;
int g_welcomeVoicePlayed = 0;
Deadline g_stormMeterUntil = kDeadlineOff;

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr uint32_t kStormMeterMs = 1000;
constexpr uint32_t kStormEndMeterMs = 10000;
constexpr int kPauseBounceFrames = 200;

uint32_t (*s_frameClock)() = SysGetTicks;

template <class Fn, class... Args>
void CallIfSet(Fn* fn, Args... args)
{
    if (fn) {
        fn(args...);
    }
}

template <class... Args>
bool AskIfSet(bool (*query)(Args...), Args... args)
{
    return query && query(args...);
}

// ---- Common part

void StampFrameClock()
{
    g_nowMs = s_frameClock();
    if (g_nowMs == 0) {
        g_nowMs = s_frameClock();
    }
    if (g_nowMs > g_inputLockUntil) {
        g_inputLock = 0;
    }
}

void TrackMouse()
{
    g_prevMouseX = g_mouseX;
    g_prevMouseY = g_mouseY;
    g_mouseX = SysMouseX();
    g_mouseY = SysMouseY();
    if (!g_windowedAtStart) {
        ConfineMouseUnlessWindowed();
        // Put back inside the screen, not onto its edge: a pointer at 800 or
        // 600 is still off the screen and would be warped every frame.
        if (g_mouseX < 0 || g_mouseX >= kScreenWidth) {
            SysWarpMouse(PointerBackOnScreen(g_mouseX, kScreenWidth), g_mouseY);
            g_mouseX = SysMouseX();
            g_mouseY = SysMouseY();
        }
        if (g_mouseY < 0 || g_mouseY >= kScreenHeight) {
            SysWarpMouse(g_mouseX, PointerBackOnScreen(g_mouseY, kScreenHeight));
            g_mouseX = SysMouseX();
            g_mouseY = SysMouseY();
        }
    }
    g_mouseMoved = (g_mouseX != g_prevMouseX || g_mouseY != g_prevMouseY) ? 1 : 0;
    if (g_mouseMoved) {
        g_mouseIdleFrames = 0;
        g_mouseMode = 1;
    }
}

void StartDueSong()
{
    if (!DeadlinePassed(g_nextSongMs, g_nowMs)) {
        return;
    }
    g_nextSongMs = kDeadlineOff;
    CallIfSet(g_callPlayMusicForScene);
    if (g_gameState == GS_PAUSED) {
        CallIfSet(g_callPauseSound);
    }
}

void GreetOnce()
{
    if (g_welcomeVoicePlayed == 0) {
        g_welcomeVoicePlayed = 1;
        CallIfSet(g_callQueueWelcomeVoice);
    }
}

void HideCursorInPlay()
{
    if (g_gameState == GS_PLAYING) {
        g_mouseMode = 0;
        SysHideCursor();
    }
}

void CheckTimeTrialClock()
{
    // The clock stands still in a pause: the pause frame moves it on.
    if (g_gameMode != MODE_TIME_TRIAL || g_gameState == GS_PAUSED || !DeadlinePassed(g_timeTrialEndMs, g_nowMs)) {
        return;
    }
    g_timeTrialEndMs = kDeadlineOff;  // the game ends once
    CallIfSet(g_callEndGame);
}

void CountDownDemoExitGuard()
{
    if (g_demoExitGuard > 0) {
        g_demoExitGuard -= 1;
    }
}

void ScreenshotKey()
{
    if (!SysKeyDown(GK_F7)) {
        g_screenshotKeyLatch = 1;
        return;
    }
    if (g_screenshotKeyLatch) {
        g_screenshotKeyLatch = 0;
        TakeScreenshot();
        CallIfSet(g_callPlayKeyClick);
    }
}

// ---- Steps of the states

void StampPlayFrame() { g_lastPlayFrameMs = g_nowMs; }

void CheckOutOfLives()
{
    const int current = g_currentPlayer == 1 ? 1 : 0;
    bool currentOut = false;
    bool otherOut = false;
    if (g_gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        currentOut = AskIfSet(g_callIsOutOfLives, 0);
        otherOut = AskIfSet(g_callIsOutOfLives, 1);
    } else {
        currentOut = AskIfSet(g_callIsOutOfLives, current);
        otherOut = AskIfSet(g_callIsOutOfLives, 1 - current);
    }
    switch (OutOfLivesOutcome(g_gameMode, currentOut, otherOut)) {
        case OUT_OF_LIVES_END_GAME:
            CallIfSet(g_callEndGame);
            break;
        case OUT_OF_LIVES_SWITCH_PLAYER:
            CallIfSet(g_callSwitchPlayer);
            break;
        case OUT_OF_LIVES_PLAY_ON:
            break;
    }
}

void EnterShopFrame()
{
    g_clearPlayfieldFn = ClearPlayfield;
    if (g_gameMode != MODE_TWO_PLAYERS_TOGETHER) {
        g_session.shopPlayer = g_currentPlayer;
    }
}

void ClearWarpUnderWay() { g_warpUnderWay = 0; }

void ShowStormMeter() { g_stormMeterUntil = g_nowMs + kStormMeterMs; }

void ShowStormEndMeter() { g_stormMeterUntil = g_nowMs + kStormEndMeterMs; }

// With two ships the draw decides who catches first.
void CatchDropGemsOfBothOrCurrent()
{
    if (g_gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        const int first = RandInt(0, 2);
        CallIfSet(g_callCatchDropGems, first);
        CallIfSet(g_callCatchDropGems, 1 - first);
    } else {
        CallIfSet(g_callCatchDropGems, static_cast<int>(g_currentPlayer));
    }
}

// ---- The pause frame

void ResumeOnPauseKeys()
{
    const bool pKey = SysKeyPressedOnce(GK_P);
    const bool pauseControl = AskIfSet(g_callIsPauseGamePressed);
    const bool fireHeld =
        SysKeyDown(GK_SPACE) || AskIfSet(g_callIsFireWeapon, 0) || AskIfSet(g_callIsFireWeapon, 1);
    if ((pKey || pauseControl || fireHeld) && !AskIfSet(g_callTextFieldHasFocus) &&
        !AskIfSet(g_callPauseWindowOpen)) {
        ResumeGame();
    }
}

// Up to now, every running deadline has its time left as at the pause; the
// 45-second rule does not count the pause either.
void CatchUpPausedDeadlines()
{
    MovePausedDeadlines(g_nowMs - g_pauseStartMs);
    g_pauseStartMs = g_nowMs;
    g_lastAlienSeenMs = g_nowMs;
}

void BouncePauseText()
{
    g_pauseBounceRestFrames -= 1;
    if (g_pauseBounceRestFrames >= 0) {
        return;
    }
    if (g_pauseBounceRiseFrames > 0) {
        g_pauseBounce += 0.2f;
        g_pauseBounceRiseFrames -= 1;
        return;
    }
    if (g_pauseBounce > 0.0f) {
        g_pauseBounce -= 0.3f;
    }
    if (g_pauseBounce <= 0.0f) {
        g_pauseBounceRiseFrames = kPauseBounceFrames;
        g_pauseBounceRestFrames = kPauseBounceFrames;
        g_pauseBounce = 0.0f;
    }
}

void TurnPauseRaysAndTint()
{
    g_pauseRayAngle += 3.0f;
    if (g_pauseRayAngle >= 360.0f) {
        g_pauseRayAngle = 0.0f;
    }
    for (int c = 0; c < 3; ++c) {
        g_pauseTint[c] += g_pauseTintSpeeds[c];
        if (g_pauseTint[c] < 0.0f || g_pauseTint[c] > 255.0f) {
            g_pauseTintSpeeds[c] = -g_pauseTintSpeeds[c];
        }
    }
}

// ---- Guards of conditional steps

bool Paused() { return g_gameState == GS_PAUSED; }
bool LeftMemoryStation() { return g_gameState != GS_MEMORY_STATION; }
bool LeftMemoryStationOrBanner()
{
    return g_gameState != GS_MEMORY_STATION || AskIfSet(g_callIsMemoryBannerShowing);
}

// Own steps and guards as routine pointers, so the tables hold every step the
// same way (and tests can stand a recorder in for any of them).
void (*s_stampFrameClock)() = StampFrameClock;
void (*s_trackMouse)() = TrackMouse;
void (*s_startDueSong)() = StartDueSong;
void (*s_greetOnce)() = GreetOnce;
void (*s_hideCursorInPlay)() = HideCursorInPlay;
void (*s_checkTimeTrialClock)() = CheckTimeTrialClock;
void (*s_countDownDemoExitGuard)() = CountDownDemoExitGuard;
void (*s_screenshotKey)() = ScreenshotKey;
void (*s_frameStamp)() = StampPlayFrame;
void (*s_checkOutOfLives)() = CheckOutOfLives;
void (*s_enterShopFrame)() = EnterShopFrame;
void (*s_clearWarpUnderWay)() = ClearWarpUnderWay;
void (*s_showStormMeter)() = ShowStormMeter;
void (*s_showStormEndMeter)() = ShowStormEndMeter;
void (*s_catchDropGems)() = CatchDropGemsOfBothOrCurrent;
void (*s_resumeOnPauseKeys)() = ResumeOnPauseKeys;
void (*s_catchUpPausedDeadlines)() = CatchUpPausedDeadlines;
void (*s_bouncePauseText)() = BouncePauseText;
void (*s_turnPauseRaysAndTint)() = TurnPauseRaysAndTint;

bool (*s_paused)() = Paused;
bool (*s_leftMemoryStation)() = LeftMemoryStation;
bool (*s_leftMemoryStationOrBanner)() = LeftMemoryStationOrBanner;

#define CALL(routine) FrameStep{#routine, &g_call##routine, nullptr}
#define CALL_UNLESS(routine, query) FrameStep{#routine, &g_call##routine, &query}
#define HOOK(hook) FrameStep{#hook, &hook, nullptr}
#define OWN(name, routine) FrameStep{name, &routine, nullptr}
#define OWN_UNLESS(name, routine, query) FrameStep{name, &routine, &query}

const FrameStep kCommonSteps[] = {
    OWN("StampFrameClock", s_stampFrameClock),
    OWN("TrackMouse", s_trackMouse),
    OWN("StartDueSong", s_startDueSong),
    OWN("QueueWelcomeVoice", s_greetOnce),
    CALL_UNLESS(AnimateHudIcons, s_paused),
    CALL(CheckSongEnd),
    OWN("HideCursorInPlay", s_hideCursorInPlay),
    CALL(UpdateSpeechQueue),
    OWN("CheckTimeTrialClock", s_checkTimeTrialClock),
    OWN("CountDownDemoExitGuard", s_countDownDemoExitGuard),
    OWN("ScreenshotKey", s_screenshotKey),
};

const FrameStep kPausedSteps[] = {
    CALL(RestartMusicOnF6),
    CALL(RunPausedQuitDialogs),
    CALL(RunPausedProfileWindow),
    OWN("ResumeOnPauseKeys", s_resumeOnPauseKeys),
    OWN("MovePausedDeadlines", s_catchUpPausedDeadlines),
    CALL(LimitPromotionWaitAfterPause),
    OWN("BouncePauseText", s_bouncePauseText),
    OWN("TurnPauseRaysAndTint", s_turnPauseRaysAndTint),
};

const FrameStep kPlayingSteps[] = {
    CALL(HandleOptionHotkeys),
    OWN("FrameStamp", s_frameStamp),
    HOOK(g_collectPickupsFn),
    CALL(CheckPlayerShotsHitAliens),
    CALL(SpawnMoneySucker),
    CALL(UpdateHurryUp),
    CALL(SpawnGuardShip),
    CALL(UpdateDebris),
    CALL(UpdateScorePopups),
    CALL(UpdateExplosions),
    CALL(UpdateParticles),
    CALL(UpdateSparks),
    CALL(UpdatePlayerShots),
    CALL(UpdateWarpSequence),
    CALL(UpdatePickups),
    CALL(UpdateAlienShots),
    CALL(UpdateAliens),
    CALL(PlayPendingPositionalSounds),
    HOOK(g_playerControlFn),
    CALL(StartPendingWarp),
    CALL(CheckWaveComplete),
    CALL(EndWaveInPlay),
    HOOK(g_alienShotsHitFn),
    HOOK(g_scoopFn),
};

const FrameStep kMainMenuSteps[] = {
    CALL(UpdateStarfield3D),
    CALL(UpdateTitleMenu),
};

const FrameStep kGameOverSteps[] = {
    CALL(RunGameOver),
    CALL(UpdateStarfield3D),
};

const FrameStep kShopSteps[] = {
    OWN("EnterShopFrame", s_enterShopFrame),
    CALL(UpdateDebris),
    CALL(UpdateWarpSequence),
    HOOK(g_playerControlFn),
    CALL(ClearShopPlayerWarpPending),
    OWN("ClearWarpUnderWay", s_clearWarpUnderWay),
};

const FrameStep kMeteorStormSteps[] = {
    CALL(EndShieldAndScoop),
    CALL(HandleOptionHotkeys),
    HOOK(g_collectPickupsFn),
    CALL(UpdateMeteorStormBanner),
    CALL(UpdateDebris),
    CALL(UpdateMeteorStorm),
    CALL(UpdateWarpSequence),
    CALL(UpdatePickups),
    CALL(UpdateScorePopups),
    CALL(UpdateSparks),
    CALL(UpdateExplosions),
    HOOK(g_playerControlFn),
    OWN("ShowStormMeter", s_showStormMeter),
    CALL_UNLESS(CheckMeteorStormCollisions, g_callIsMeteorStormBannerShowing),
};

const FrameStep kMemoryStationSteps[] = {
    CALL(EndShieldAndScoop),
    CALL(HandleOptionHotkeys),
    CALL(UpdateDebris),
    CALL(UpdateScorePopups),
    CALL(UpdateMemoryIntroBanner),
    CALL(FinishMemoryStation),
    CALL_UNLESS(UpdateWarpSequence, s_leftMemoryStation),
    CALL_UNLESS(UpdateMemoryStation, s_leftMemoryStationOrBanner),
};

const FrameStep kGetReadySteps[] = {
    OWN("CheckOutOfLives", s_checkOutOfLives),
    CALL(HandleOptionHotkeys),
    OWN("FrameStamp", s_frameStamp),
    HOOK(g_collectPickupsFn),
    CALL(CheckPlayerShotsHitAliens),
    CALL(SpawnMoneySucker),
    CALL(UpdateDebris),
    CALL(UpdateScorePopups),
    CALL(UpdateExplosions),
    CALL(UpdateParticles),
    CALL(UpdateSparks),
    CALL(UpdatePlayerShots),
    CALL(UpdateWarpSequence),
    CALL(UpdatePickups),
    CALL(UpdateAlienShots),
    CALL(UpdateAliens),
    CALL(PlayPendingPositionalSounds),
    HOOK(g_playerControlFn),
    CALL(UpdateGetReady),
};

const FrameStep kWarpSteps[] = {
    CALL(HandleOptionHotkeys),
    OWN("FrameStamp", s_frameStamp),
    CALL(CheckWarpMalfunction),
    HOOK(g_collectPickupsFn),
    CALL(UpdateDebris),
    CALL(UpdateScorePopups),
    CALL(UpdateExplosions),
    CALL(UpdateParticles),
    CALL(UpdateSparks),
    CALL(UpdatePlayerShots),
    CALL(UpdateWarpSequence),
    CALL(UpdatePickups),
    CALL(UpdateAlienShots),
    CALL(UpdateAliens),
    CALL(PlayPendingPositionalSounds),
    HOOK(g_playerControlFn),
    CALL(UpdateGetReady),
};

const FrameStep kStarfieldOnlySteps[] = {
    CALL(UpdateStarfield3D),
};

const FrameStep kWarpMalfunctionSteps[] = {
    CALL(HandleOptionHotkeys),
    OWN("FrameStamp", s_frameStamp),
    CALL(RepeatMalfunctionWarning),
    HOOK(g_collectPickupsFn),
    CALL(CheckPlayerShotsHitAliens),
    CALL(UpdateDebris),
    CALL(UpdateScorePopups),
    CALL(UpdateExplosions),
    CALL(UpdateParticles),
    CALL(UpdateSparks),
    CALL(UpdatePlayerShots),
    CALL(UpdateWarpSequence),
    CALL(UpdatePickups),
    CALL(UpdateAlienShots),
    CALL(UpdateAliens),
    CALL(PlayPendingPositionalSounds),
    HOOK(g_playerControlFn),
    CALL(StartPendingWarp),
    CALL(CheckWaveComplete),
    CALL(EndMalfunctionWave),
    HOOK(g_alienShotsHitFn),
};

const FrameStep kMeteorStormEndSteps[] = {
    CALL(HandleOptionHotkeys),
    OWN("FrameStamp", s_frameStamp),
    OWN("ShowStormEndMeter", s_showStormEndMeter),
    CALL(UpdateDebris),
    CALL(UpdateMeteorStormBanner),
    CALL(UpdateWarpSequence),
    CALL(UpdateScorePopups),
    CALL(UpdateSparks),
    CALL(UpdateExplosions),
    HOOK(g_playerControlFn),
    CALL_UNLESS(EndMeteorStorm, g_callIsMeteorStormBannerShowing),
};

const FrameStep kGemDropSteps[] = {
    CALL(EndShieldAndScoop),
    CALL(HandleOptionHotkeys),
    OWN("FrameStamp", s_frameStamp),
    CALL(UpdateGemDropBanner),
    CALL(UpdateDebris),
    CALL(UpdateScorePopups),
    CALL_UNLESS(UpdateGemDrop, g_callIsGemDropBannerShowing),
    CALL(UpdateWarpSequence),
    HOOK(g_playerControlFn),
    OWN_UNLESS("CatchDropGems", s_catchDropGems, g_callIsGemDropBannerShowing),
};

const FrameStep kPromotionSteps[] = {
    CALL(HandleOptionHotkeys),
    OWN("FrameStamp", s_frameStamp),
    CALL(UpdateDebris),
    CALL(UpdatePromotionWait),
    CALL(UpdateExplosions),
    CALL(UpdateParticles),
    CALL(UpdateSparks),
    CALL(UpdateWarpSequence),
    HOOK(g_playerControlFn),
    CALL(LaunchPromotionFireworks),
    CALL(AfterPromotion),
};

const FrameStep kTurnGetReadySteps[] = {
    CALL(HandleOptionHotkeys),
    OWN("FrameStamp", s_frameStamp),
    HOOK(g_collectPickupsFn),
    CALL(CheckPlayerShotsHitAliens),
    CALL(SpawnMoneySucker),
    CALL(UpdateDebris),
    CALL(UpdateScorePopups),
    CALL(UpdateExplosions),
    CALL(UpdateParticles),
    CALL(UpdateSparks),
    CALL(UpdatePlayerShots),
    CALL(UpdateWarpSequence),
    CALL(UpdatePickups),
    CALL(UpdateAlienShots),
    CALL(UpdateAliens),
    CALL(PlayPendingPositionalSounds),
    HOOK(g_playerControlFn),
    CALL(UpdateTurnGetReady),
};

#undef CALL
#undef CALL_UNLESS
#undef HOOK
#undef OWN
#undef OWN_UNLESS

const StateFrame kStateFrames[] = {
    // The paused frame's screen follows the interrupted state (PausedScreen).
    {GS_PAUSED, kPausedSteps, true, nullptr, nullptr},
    {GS_PLAYING, kPlayingSteps, true, &g_callDrawGameFrame, nullptr},
    // The title controller and the tally set their own screen routines.
    {GS_MAIN_MENU, kMainMenuSteps, false, nullptr, nullptr},
    {GS_GAME_OVER, kGameOverSteps, false, nullptr, nullptr},
    {GS_SHOP, kShopSteps, true, &g_callRunShopScreen, nullptr},
    {GS_METEOR_STORM, kMeteorStormSteps, true, &g_callDrawMeteorStormFrame, nullptr},
    {GS_MEMORY_STATION, kMemoryStationSteps, true, &g_callDrawMemoryStationFrame, &g_callDrawGameFrame},
    {GS_GET_READY, kGetReadySteps, true, &g_callDrawGameFrame, nullptr},
    {GS_WARP, kWarpSteps, true, &g_callDrawGameFrame, nullptr},
    {GS_HISCORE_ENTRY, kStarfieldOnlySteps, true, &g_callRunHiscoreEntryScreen, nullptr},
    {GS_WARP_MALFUNCTION, kWarpMalfunctionSteps, true, &g_callDrawGameFrame, nullptr},
    {GS_METEOR_STORM_END, kMeteorStormEndSteps, true, &g_callDrawMeteorStormEndFrame, nullptr},
    {GS_GEM_DROP, kGemDropSteps, true, &g_callDrawGemDropFrame, nullptr},
    {GS_PROMOTION, kPromotionSteps, true, &g_callDrawAfterShopFrame, nullptr},
    {GS_TURN_GET_READY, kTurnGetReadySteps, true, &g_callDrawGameFrame, nullptr},
    {GS_INPUT_CONFIG, kStarfieldOnlySteps, true, &g_callRunInputConfigScreen, nullptr},
    // The ending runs its own loop.
    {GS_ENDING, {}, false, nullptr, nullptr},
};

bool RunStep(const FrameStep& step)
{
    if (step.skipWhen && *step.skipWhen && (*step.skipWhen)()) {
        return false;
    }
    if (*step.routine) {
        (*step.routine)();
    }
    return true;
}

// Runs a state's steps. A step that ends the game ends the state's frame too:
// what follows belongs to a game that is over (and could end it once more).
void RunStateSteps(const StateFrame& frame)
{
    for (const FrameStep& step : frame.steps) {
        RunStep(step);
        if (g_gameState == GS_GAME_OVER && frame.state != GS_GAME_OVER) {
            return;
        }
    }
    if (frame.emptiesQueues) {
        ResetDrawQueues();
    }
    void (**screen)() = frame.screen;
    if (frame.state == GS_PAUSED) {
        screen = PausedScreen(g_pausedState);
    } else if (frame.screenWhenLeft && g_gameState != frame.state) {
        screen = frame.screenWhenLeft;
    }
    if (screen) {
        g_screenCallback = *screen;
    }
}

}  // namespace

std::span<const FrameStep> CommonFrameSteps() { return kCommonSteps; }

const StateFrame* FindStateFrame(int state)
{
    for (const StateFrame& frame : kStateFrames) {
        if (frame.state == state) {
            return &frame;
        }
    }
    return nullptr;
}

void (**PausedScreen(int pausedState))()
{
    switch (pausedState) {
        case GS_METEOR_STORM:
            return &g_callDrawMeteorStormFrame;
        case GS_MEMORY_STATION:
            return &g_callDrawMemoryStationFrame;
        case GS_SHOP:
            return &g_callRunShopScreen;
        case GS_PROMOTION:
            return &g_callDrawAfterShopFrame;
        default:
            return &g_callDrawGameFrame;
    }
}

void SetFrameClockForTesting(uint32_t (*clock)()) { s_frameClock = clock ? clock : SysGetTicks; }

void RunFrame()
{
    for (const FrameStep& step : kCommonSteps) {
        RunStep(step);
    }
    if (const StateFrame* frame = FindStateFrame(g_gameState)) {
        RunStateSteps(*frame);
    }
}

void SetInputLock()
{
    g_inputLock = 1;
    g_inputLockUntil = g_nowMs + kInputLockMs;
}

void PauseGame()
{
    if (g_gameState == GS_PAUSED) {
        return;
    }
    g_pauseCount += 1;
    g_pausedState = g_gameState;
    StampPauseStart();
    g_gameState = GS_PAUSED;
    ResetDrawQueues();
    g_keyLatches[GK_P] = 0;  // the press that paused does not resume
    g_pauseStartMs = g_nowMs;
    for (float& channel : g_pauseTint) {
        channel = RandFloat(0.0f, 255.0f);
    }
    for (float& speed : g_pauseTintSpeeds) {
        speed = RandFloat(-1.0f, 1.0f);
    }
    CallIfSet(g_callArmPauseRays);
    CallIfSet(g_callPauseSound);
}

void ResumeGame()
{
    if (g_gameState != GS_PAUSED) {
        return;
    }
    // Callers resume at any point of a frame; the time since the pause frame
    // last moved the deadlines is moved here.
    CatchUpPausedDeadlines();
    g_gameState = g_pausedState;
    StampPauseEnd();
    AddPauseToPlayTimeClock();
    CallIfSet(g_callResumeSound);
    CallIfSet(g_callSetEffectsVolume, static_cast<int>(g_settings.effectVolume));
    CallIfSet(g_callApplyMusicVolume);
    CallIfSet(g_callRemovePiercingShots);
    g_mouseMode = 0;
    SysHideCursor();
}

OutOfLivesAction OutOfLivesOutcome(int gameMode, bool currentOut, bool otherOut)
{
    switch (gameMode) {
        case MODE_ONE_PLAYER:
        case MODE_TIME_TRIAL:
            return currentOut ? OUT_OF_LIVES_END_GAME : OUT_OF_LIVES_PLAY_ON;
        case MODE_TWO_PLAYERS_TURNS:
            if (currentOut && otherOut) {
                return OUT_OF_LIVES_END_GAME;
            }
            return currentOut ? OUT_OF_LIVES_SWITCH_PLAYER : OUT_OF_LIVES_PLAY_ON;
        case MODE_TWO_PLAYERS_TOGETHER:
            return currentOut && otherOut ? OUT_OF_LIVES_END_GAME : OUT_OF_LIVES_PLAY_ON;
        default:
            return OUT_OF_LIVES_PLAY_ON;
    }
}
