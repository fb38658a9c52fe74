/*
 * Runs one frame of the game from tables. RunFrame runs the common steps in every state, then
 * looks up the StateFrame of the current g_gameState. It runs that state's lead steps, the shared
 * play-field update filtered by the state's part bits, and its tail steps, stopping as soon as a
 * step ends the game. Afterwards it may empty the draw queues, then installs the state's screen
 * routine, chosen during a pause by the interrupted state. PauseGame and ResumeGame switch into
 * and out of GS_PAUSED, and the pause frame moves every deadline on so that paused time does not
 * count. The frame clock and the step runner can be replaced for tests.
 */
#include "game/framedriver.h"

#include "bonus/gemdrop.h"
#include "bonus/memorystation.h"
#include "bonus/meteorstorm.h"
#include "bonus/promotion.h"
#include "bonus/warp.h"
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/mousemode.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/screenshot.h"
#include "engine/starfield.h"
#include "engine/timestamps.h"
#include "game/bonusframes.h"
#include "game/endgame.h"
#include "game/framelayers.h"
#include "game/framesteptables.h"
#include "game/hotkeys.h"
#include "game/hud.h"
#include "game/levelflow.h"
#include "game/newgame.h"
#include "game/pauseddeadlines.h"
#include "game/pauserays.h"
#include "game/shipreturn.h"
#include "game/shopscreen.h"
#include "game/tally.h"
#include "game/warpsequence.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "playfield/specialaliens.h"
#include "sound/effects.h"
#include "sound/music.h"

FrameDriverForProgram g_frameDriverForProgram{};
void ResetFrameDriverForProgram() { g_frameDriverForProgram = FrameDriverForProgram{}; }

FrameDriverForGame g_frameDriverForGame{};

void ResetFrameDriverForGame() { g_frameDriverForGame = FrameDriverForGame{}; }

namespace {

// How long past the current frame the storm meter stays up: kept 1 s ahead during a storm and 10 s
// ahead during its end.
constexpr uint32_t kStormMeterMs = 1000;
constexpr uint32_t kStormEndMeterMs = 10000;
// Frames of rest and frames of rising in each bounce of the pause text.
constexpr int kPauseBounceFrames = 200;
constexpr int kWelcomeGapMs = 50;

// The frame clock; SetFrameClockForTesting swaps it, and null restores SysGetTicks.
uint32_t (*s_frameClock)() = SysGetTicks;

// ---- Common part

void StampFrameClock()
{
    // A zero reading is taken once more.
    g_nowMs = s_frameClock();
    if (g_nowMs == 0) {
        g_nowMs = s_frameClock();
    }
    // The input lock lifts on the first frame after g_inputLockUntil.
    if (g_nowMs > g_inputLockUntil) {
        g_inputLock = 0;
    }
}

void TrackMouse()
{
    // Last frame's position, compared for mouseMoved.
    g_frameDriverForProgram.prevMouseX = g_mouseX;
    g_frameDriverForProgram.prevMouseY = g_mouseY;
    g_mouseX = SysMouseX();
    g_mouseY = SysMouseY();
    // Only a program started full screen confines and warps the pointer.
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
    // Any movement turns mouse mode on and restarts the idle count.
    g_frameDriverForProgram.mouseMoved =
        (g_mouseX != g_frameDriverForProgram.prevMouseX || g_mouseY != g_frameDriverForProgram.prevMouseY) ? 1 : 0;
    if (g_frameDriverForProgram.mouseMoved) {
        g_mouseIdleFrames = 0;
        g_mouseMode = 1;
    }
}

void StartDueSong()
{
    // nextSongMs is one-shot: it is cleared before the song starts, so the song starts once.
    if (!DeadlinePassed(g_frameDriverForProgram.nextSongMs, g_nowMs)) {
        return;
    }
    g_frameDriverForProgram.nextSongMs = kDeadlineOff;
    PlayMusicForScene();
    // A song that comes due during a pause starts paused.
    if (g_gameState == GS_PAUSED) {
        PauseSound();
    }
}

void GreetOnce()
{
    // Greets once for the whole program, since the flag lives in the program's state.
    if (g_frameDriverForProgram.welcomeVoicePlayed == 0) {
        g_frameDriverForProgram.welcomeVoicePlayed = 1;
        QueueSpeech(g_voiceSamples[VOICE_WELCOME], kWelcomeGapMs, 0);
    }
}

void HideCursorInPlay()
{
    // Runs after TrackMouse, so in play a moved mouse still ends the common steps with mouse mode
    // off and the cursor hidden.
    if (g_gameState == GS_PLAYING) {
        g_mouseMode = 0;
        SysHideCursor();
    }
}

void CheckTimeTrialClock()
{
    // The clock stands still in a pause: the pause frame moves it on.
    if (g_session.gameMode != MODE_TIME_TRIAL || g_gameState == GS_PAUSED ||
        !DeadlinePassed(g_frameDriverForProgram.timeTrialEndMs, g_nowMs)) {
        return;
    }
    StopTimeTrialClock();  // the game ends once
    EndGame();
}

}  // namespace

// EndGame calls this too, so the clock of a game that ended another way is off as well.
void StopTimeTrialClock() { g_frameDriverForProgram.timeTrialEndMs = kDeadlineOff; }

namespace {

void CountDownDemoExitGuard()
{
    // Stops at 0. It runs every frame, also in a pause, so a guard of 100 frames lasts 100 frames
    // of any state.
    if (g_demoExitGuard > 0) {
        g_demoExitGuard -= 1;
    }
}

void ScreenshotKey()
{
    // The latch rearms only while F7 is up, so holding F7 takes one screenshot.
    if (!SysKeyDown(GK_F7)) {
        g_frameDriverForProgram.screenshotKeyLatch = 1;
        return;
    }
    if (g_frameDriverForProgram.screenshotKeyLatch) {
        g_frameDriverForProgram.screenshotKeyLatch = 0;
        TakeScreenshot();
        PlayKeyClick();
    }
}

// ---- Steps of the states

void CheckOutOfLives()
{
    // The first step of getting ready; if it ends the game, the rest of the frame is dropped.
    if (IsGameOver()) {
        EndGame();
    }
}

void EnterShopFrame()
{
    // Except with two ships at once, the shop serves the current player.
    if (g_session.gameMode != MODE_TWO_PLAYERS_TOGETHER) {
        g_session.shopPlayer = g_session.currentPlayer;
    }
}

void ClearWarpUnderWay() { g_frameDriverForGame.warpUnderWay = 0; }

void ShowStormMeter() { g_meteorStormForProgram.meterUntil = g_nowMs + kStormMeterMs; }

void ShowStormEndMeter() { g_meteorStormForProgram.meterUntil = g_nowMs + kStormEndMeterMs; }

// With two ships the draw decides who catches first.
void CatchDropGemsOfBothOrCurrent()
{
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        // RandInt(0, 2) gives 0 or 1, and the other player catches second.
        const int first = RandInt(0, 2);
        CatchDropGems(first);
        CatchDropGems(1 - first);
    } else {
        CatchDropGems(static_cast<int>(g_session.currentPlayer));
    }
}

// ---- The pause frame

void ResumeOnPauseKeys()
{
    // P, the pause control or a held fire resumes, but not while a text field or the pause window
    // takes input.
    const bool pKey = SysKeyPressedOnce(GK_P);
    const bool pauseControl = IsPauseGamePressed();
    const bool fireHeld = SysKeyDown(GK_SPACE) || IsFireWeapon(0) || IsFireWeapon(1);
    if ((pKey || pauseControl || fireHeld) && !g_frontEnd.textFieldHasFocus() && !g_frontEnd.pauseWindowOpen()) {
        ResumeGame();
    }
}

// Up to now, every running deadline has its time left as at the pause; the
// 45-second rule does not count the pause either.
void CatchUpPausedDeadlines()
{
    // Moves the deadlines by the time since the last move, then restarts from now. Example: paused
    // at 10000, frames at 10016 and 10033 move them by 16 and 17 ms.
    MovePausedDeadlines(g_nowMs - g_frameDriverForProgram.pauseStartMs);
    g_frameDriverForProgram.pauseStartMs = g_nowMs;
    g_lastAlienSeenMs = g_nowMs;
}

void BouncePauseText()
{
    // Rests while the rest count stays at 0 or more, then rises 0.2 per frame for 200 frames (to
    // 40) and falls 0.3 per frame, about 134 frames, back to 0. Rest and rise then start over.
    g_frameDriverForProgram.pauseBounceRestFrames -= 1;
    if (g_frameDriverForProgram.pauseBounceRestFrames >= 0) {
        return;
    }
    if (g_frameDriverForProgram.pauseBounceRiseFrames > 0) {
        g_frameDriverForProgram.pauseBounce += 0.2f;
        g_frameDriverForProgram.pauseBounceRiseFrames -= 1;
        return;
    }
    if (g_frameDriverForProgram.pauseBounce > 0.0f) {
        g_frameDriverForProgram.pauseBounce -= 0.3f;
    }
    if (g_frameDriverForProgram.pauseBounce <= 0.0f) {
        g_frameDriverForProgram.pauseBounceRiseFrames = kPauseBounceFrames;
        g_frameDriverForProgram.pauseBounceRestFrames = kPauseBounceFrames;
        g_frameDriverForProgram.pauseBounce = 0.0f;
    }
}

void TurnPauseRaysAndTint()
{
    // Turns 3 degrees per frame and goes back to 0 at 360.
    g_frameDriverForProgram.pauseRayAngle += 3.0f;
    if (g_frameDriverForProgram.pauseRayAngle >= 360.0f) {
        g_frameDriverForProgram.pauseRayAngle = 0.0f;
    }
    for (int c = 0; c < 3; ++c) {
        g_frameDriverForProgram.pauseTint[c] += g_frameDriverForProgram.pauseTintSpeeds[c];
        // A channel that leaves 0..255 reverses its speed, so it can pass the bound by one step.
        // PauseGame picks the speeds.
        if (g_frameDriverForProgram.pauseTint[c] < 0.0f || g_frameDriverForProgram.pauseTint[c] > 255.0f) {
            g_frameDriverForProgram.pauseTintSpeeds[c] = -g_frameDriverForProgram.pauseTintSpeeds[c];
        }
    }
}

// ---- The effects' steps: what they need of the current player is handed in,
// since the effects sit below the play field.

WarpFall CurrentWarpFall()
{
    // The effects get only whether the current player's warp runs and its speed.
    const Player& p = CurrentPlayer();
    return WarpFall{p.warpRunning > 0.0f, p.warpSpeed};
}

void UpdateParticles() { ::UpdateParticles(CurrentWarpFall()); }

// With two ships at once the later steps of the frame act on player 0, and
// the explosions drift with his warp.
void UpdateExplosions()
{
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        // This lasts for the rest of the frame's steps.
        g_session.currentPlayer = 0;
    }
    ::UpdateExplosions(CurrentWarpFall());
}

void UpdateSparks() { ::UpdateSparks(g_gameSpeed); }

// ---- Guards of conditional steps

bool Paused() { return g_gameState == GS_PAUSED; }
// The warp updates only while the station is still on; the station's own update is skipped once it
// is left or its banner shows.
bool LeftMemoryStation() { return g_gameState != GS_MEMORY_STATION; }
bool LeftMemoryStationOrBanner() { return g_gameState != GS_MEMORY_STATION || IsMemoryBannerShowing(); }
// The update that finishes a storm or runs the drop time out hands the round
// on in the same frame: what still falls then touches nothing, so a finished
// storm is not turned into a hit and a drop that is over pays no gem.
bool StormOverOrBanner() { return g_gameState != GS_METEOR_STORM || IsMeteorStormBannerShowing(); }
bool GemDropOverOrBanner() { return g_gameState != GS_GEM_DROP || IsGemDropBannerShowing(); }

// The next song once one ran out; a promotion screen past its show time ends
// with its song.
void CheckSongEndAndPromotion()
{
    // A negative value means no song finished this frame.
    const int finishedSongMs = CheckSongEnd();
    if (finishedSongMs >= 0) {
        EndPromotionAtSongEnd(finishedSongMs);
    }
}

// Run first in every state. The clock comes first because every later step reads g_nowMs.
constexpr FrameStep kCommonSteps[] = {
    OWN("StampFrameClock", StampFrameClock),
    OWN("TrackMouse", TrackMouse),
    OWN("StartDueSong", StartDueSong),
    OWN("QueueWelcomeVoice", GreetOnce),
    STEP_UNLESS(AnimateHudIcons, Paused),
    STEP(CheckSongEndAndPromotion),
    OWN("HideCursorInPlay", HideCursorInPlay),
    STEP(UpdateSpeechQueue),
    OWN("CheckTimeTrialClock", CheckTimeTrialClock),
    OWN("CountDownDemoExitGuard", CountDownDemoExitGuard),
    OWN("ScreenshotKey", ScreenshotKey),
};

// The resume keys are read after the dialogs. If they resume, ResumeGame has already caught up and
// set pauseStartMs to now, so the later catch-up moves 0 ms; the remaining pause steps still run
// this frame.
constexpr FrameStep kPausedSteps[] = {
    STEP(RestartMusicOnF6),
    OWN("RunPausedQuitDialogs", CallFrontEnd<&FrontEndRoutines::runPausedQuitDialogs>),
    OWN("RunPausedProfileWindow", CallFrontEnd<&FrontEndRoutines::runPausedProfileWindow>),
    OWN("ResumeOnPauseKeys", ResumeOnPauseKeys),
    OWN("MovePausedDeadlines", CatchUpPausedDeadlines),
    STEP(LimitPromotionWaitAfterPause),
    OWN("BouncePauseText", BouncePauseText),
    OWN("TurnPauseRaysAndTint", TurnPauseRaysAndTint),
};

// The play field's update, shared by the states of play.
constexpr FrameStep kFieldUpdate[] = {
    HOOK(g_collectPickupsFn),
    PART(CheckPlayerShotsHitAliens, FIELD_SHOTS_HIT),
    PART(SpawnMoneySucker, FIELD_MONEY_SUCKER),
    PART(UpdateHurryUp, FIELD_HURRY_UP),
    PART(SpawnGuardShip, FIELD_HURRY_UP),
    STEP(UpdateDebris),
    STEP(UpdateScorePopups),
    STEP(UpdateExplosions),
    STEP(UpdateParticles),
    STEP(UpdateSparks),
    STEP(UpdatePlayerShots),
    STEP(UpdateWarpSequence),
    STEP(UpdatePickups),
    STEP(UpdateAlienShots),
    STEP(UpdateAliens),
    STEP(PlayPendingPositionalSounds),
    OWN("g_playerControlFn", RunPlayerControl),
};

// Playing and turn getting ready both lead with the option hotkeys alone.
constexpr FrameStep kOptionHotkeys[] = {
    STEP(HandleOptionHotkeys),
};

// Run after the field update, so the warp start and the wave checks see this frame's field.
constexpr FrameStep kPlayingTail[] = {
    STEP(StartPendingWarp), STEP(CheckWaveComplete), STEP(EndWaveInPlay), HOOK(g_alienShotsHitFn), HOOK(g_scoopFn),
};

constexpr FrameStep kMainMenuSteps[] = {
    STEP(UpdateStarfield3D),
    // The title lies above the game: its controller comes through the front end's table.
    OWN("UpdateTitleMenu", CallFrontEnd<&FrontEndRoutines::updateTitleMenu>),
};

// The tally's page logic, over the moving starfield.
constexpr FrameStep kGameOverSteps[] = {
    STEP(RunGameOver),
    STEP(UpdateStarfield3D),
};

// The shop runs the ship's control and warp but no field update, and it clears the warp flag on
// every shop frame.
constexpr FrameStep kShopSteps[] = {
    OWN("EnterShopFrame", EnterShopFrame),
    STEP(UpdateDebris),
    STEP(UpdateWarpSequence),
    OWN("g_playerControlFn", RunPlayerControl),
    STEP(ClearShopPlayerWarpPending),
    OWN("ClearWarpUnderWay", ClearWarpUnderWay),
};

// The meter is renewed each frame, so it shows through the storm and for 1 s after. Collisions
// come last and see this frame's positions.
constexpr FrameStep kMeteorStormSteps[] = {
    STEP(EndShieldAndScoop),
    STEP(HandleOptionHotkeys),
    HOOK(g_collectPickupsFn),
    STEP(UpdateMeteorStormBanner),
    STEP(UpdateDebris),
    STEP(UpdateMeteorStorm),
    STEP(UpdateWarpSequence),
    STEP(UpdatePickups),
    STEP(UpdateScorePopups),
    STEP(UpdateSparks),
    STEP(UpdateExplosions),
    OWN("g_playerControlFn", RunPlayerControl),
    OWN("ShowStormMeter", ShowStormMeter),
    STEP_UNLESS(CheckMeteorStormCollisions, StormOverOrBanner),
};

// FinishMemoryStation runs before the two guarded steps, so they see any state it has left for.
constexpr FrameStep kMemoryStationSteps[] = {
    STEP(EndShieldAndScoop),
    STEP(HandleOptionHotkeys),
    STEP(UpdateDebris),
    STEP(UpdateScorePopups),
    STEP(UpdateMemoryIntroBanner),
    STEP(FinishMemoryStation),
    STEP_UNLESS(UpdateWarpSequence, LeftMemoryStation),
    STEP_UNLESS(UpdateMemoryStation, LeftMemoryStationOrBanner),
};

// Getting ready checks the lives before anything else.
constexpr FrameStep kGetReadyLead[] = {
    OWN("CheckOutOfLives", CheckOutOfLives),
    STEP(HandleOptionHotkeys),
};

// Also the tail of the warp state.
constexpr FrameStep kGetReadyTail[] = {
    STEP(UpdateGetReady),
};

constexpr FrameStep kWarpLead[] = {
    STEP(HandleOptionHotkeys),
    STEP(CheckWarpMalfunction),
};

// The entry and input-config states move only the stars; their screen routines do the rest.
constexpr FrameStep kStarfieldOnlySteps[] = {
    STEP(UpdateStarfield3D),
};

constexpr FrameStep kWarpMalfunctionLead[] = {
    STEP(HandleOptionHotkeys),
    STEP(RepeatMalfunctionWarning),
};

// The malfunction's tail, with its own wave end and no scoop hook.
constexpr FrameStep kWarpMalfunctionTail[] = {
    STEP(StartPendingWarp),
    STEP(CheckWaveComplete),
    STEP(EndMalfunctionWave),
    HOOK(g_alienShotsHitFn),
};

// Renewed each frame, the end meter stays 10 s ahead. The storm ends only once its banner is gone.
constexpr FrameStep kMeteorStormEndSteps[] = {
    STEP(HandleOptionHotkeys),
    OWN("ShowStormEndMeter", ShowStormEndMeter),
    STEP(UpdateDebris),
    STEP(UpdateMeteorStormBanner),
    STEP(UpdateWarpSequence),
    STEP(UpdateScorePopups),
    STEP(UpdateSparks),
    STEP(UpdateExplosions),
    OWN("g_playerControlFn", RunPlayerControl),
    STEP_UNLESS(EndMeteorStorm, IsMeteorStormBannerShowing),
};

// CatchDropGems is a literal step with no part bit, skipped while GemDropOverOrBanner holds.
constexpr FrameStep kGemDropSteps[] = {
    STEP(EndShieldAndScoop),
    STEP(HandleOptionHotkeys),
    STEP(UpdateGemDropBanner),
    STEP(UpdateDebris),
    STEP(UpdateScorePopups),
    STEP_UNLESS(UpdateGemDrop, IsGemDropBannerShowing),
    STEP(UpdateWarpSequence),
    OWN("g_playerControlFn", RunPlayerControl),
    FrameStep{"CatchDropGems", CatchDropGemsOfBothOrCurrent, GemDropOverOrBanner, 0},
};

// AfterPromotion is the last step, after the fireworks launch.
constexpr FrameStep kPromotionSteps[] = {
    STEP(HandleOptionHotkeys),
    STEP(UpdateDebris),
    STEP(UpdatePromotionWait),
    STEP(UpdateExplosions),
    STEP(UpdateParticles),
    STEP(UpdateSparks),
    STEP(UpdateWarpSequence),
    OWN("g_playerControlFn", RunPlayerControl),
    STEP(LaunchPromotionFireworks),
    STEP(AfterPromotion),
};

constexpr FrameStep kTurnGetReadyTail[] = {
    STEP(UpdateTurnGetReady),
};

// The states of play run the play field's update between their own steps:
// getting ready has no hurry-up, a warp no shots that hit and no money
// sucker, a malfunction no money sucker.
constexpr unsigned kGetReadyParts = FIELD_SHOTS_HIT | FIELD_MONEY_SUCKER;
// No part bit, so only the field steps without one run during a warp.
constexpr unsigned kWarpParts = 0;
constexpr unsigned kMalfunctionParts = FIELD_SHOTS_HIT;

// Each row gives the state, its lead steps, whether the field update runs and with which parts,
// its tail steps, whether the draw queues are emptied, its screen routine, and the screen for a
// frame that left the state. Memory station shows the play frame once its steps have left it; the
// ending's row does nothing.
constexpr StateFrame kStateFrames[] = {
    // The paused frame's screen follows the interrupted state (PausedScreen).
    {GS_PAUSED, kPausedSteps, false, 0, {}, true, nullptr, nullptr},
    {GS_PLAYING, kOptionHotkeys, true, kFieldAllParts, kPlayingTail, true, DrawGameFrame, nullptr},
    // The title controller and the tally set their own screen routines.
    {GS_MAIN_MENU, kMainMenuSteps, false, 0, {}, false, nullptr, nullptr},
    {GS_GAME_OVER, kGameOverSteps, false, 0, {}, false, nullptr, nullptr},
    {GS_SHOP, kShopSteps, false, 0, {}, true, RunShopScreen, nullptr},
    {GS_METEOR_STORM, kMeteorStormSteps, false, 0, {}, true, DrawMeteorStormFrame, nullptr},
    {GS_MEMORY_STATION, kMemoryStationSteps, false, 0, {}, true, DrawMemoryStationFrame, DrawGameFrame},
    {GS_GET_READY, kGetReadyLead, true, kGetReadyParts, kGetReadyTail, true, DrawGameFrame, nullptr},
    {GS_WARP, kWarpLead, true, kWarpParts, kGetReadyTail, true, DrawGameFrame, nullptr},
    {GS_HISCORE_ENTRY, kStarfieldOnlySteps, false, 0, {}, true, RunHiscoreEntryScreen, nullptr},
    {GS_WARP_MALFUNCTION, kWarpMalfunctionLead, true, kMalfunctionParts, kWarpMalfunctionTail, true, DrawGameFrame,
     nullptr},
    {GS_METEOR_STORM_END, kMeteorStormEndSteps, false, 0, {}, true, DrawMeteorStormEndFrame, nullptr},
    {GS_GEM_DROP, kGemDropSteps, false, 0, {}, true, DrawGemDropFrame, nullptr},
    {GS_PROMOTION, kPromotionSteps, false, 0, {}, true, DrawAfterShopFrame, nullptr},
    {GS_TURN_GET_READY, kOptionHotkeys, true, kGetReadyParts, kTurnGetReadyTail, true, DrawGameFrame, nullptr},
    {GS_INPUT_CONFIG, kStarfieldOnlySteps, false, 0, {}, true, CallFrontEnd<&FrontEndRoutines::runInputConfigScreen>, nullptr},
    // The ending runs its own loop.
    {GS_ENDING, {}, false, 0, {}, false, nullptr, nullptr},
};

// Null in play. A test runner takes each step instead of its routine, after the skip check.
void (*s_stepRunner)(const FrameStep& step) = nullptr;

// Runs steps in order until one ends the game: what follows belongs to a
// game that is over (and could end it once more). False then.
bool RunStepsOf(std::span<const FrameStep> steps, const StateFrame& frame, unsigned parts)
{
    for (const FrameStep& step : steps) {
        // A step without a part bit always runs; one with a bit runs only when the given parts
        // include it. Lead and tail pass no parts.
        if (step.part != 0 && (step.part & parts) == 0) {
            continue;
        }
        RunFrameStep(step);
        // A frame of GS_GAME_OVER itself never stops here.
        if (g_gameState == GS_GAME_OVER && frame.state != GS_GAME_OVER) {
            return false;
        }
    }
    return true;
}

// Runs a state's steps. A step that ends the game ends the state's frame too.
void RunStateSteps(const StateFrame& frame)
{
    if (!RunStepsOf(frame.lead, frame, 0)) {
        return;
    }
    if (frame.runsField && !RunStepsOf(kFieldUpdate, frame, frame.fieldParts)) {
        return;
    }
    if (!RunStepsOf(frame.tail, frame, 0)) {
        return;
    }
    // Emptied after all the steps and before the screen is chosen.
    if (frame.emptiesQueues) {
        ResetDrawQueues();
    }
    void (*screen)() = frame.screen;
    if (frame.state == GS_PAUSED) {
        screen = PausedScreen(g_pausedState);
    } else if (frame.screenWhenLeft && g_gameState != frame.state) {
        screen = frame.screenWhenLeft;
    }
    // A null screen keeps the routine already installed, as the title and the tally set their own.
    if (screen) {
        g_screenCallback = screen;
    }
}

}  // namespace

bool RunFrameStep(const FrameStep& step)
{
    // Returns false only for a skipped step; a null routine still counts as run.
    if (step.skipWhen && step.skipWhen()) {
        return false;
    }
    if (s_stepRunner) {
        s_stepRunner(step);
    } else if (step.routine) {
        step.routine();
    }
    return true;
}

void SetFrameStepRunnerForTesting(void (*runner)(const FrameStep& step)) { s_stepRunner = runner; }

const StateFrame* FindStateFrame(int state)
{
    // A state without a row gets nullptr, and RunFrame then runs only the common steps.
    for (const StateFrame& frame : kStateFrames) {
        if (frame.state == state) {
            return &frame;
        }
    }
    return nullptr;
}

void (*PausedScreen(int pausedState))()
{
    // Any state not listed here draws the play frame.
    switch (pausedState) {
        case GS_METEOR_STORM:
            return DrawMeteorStormFrame;
        case GS_MEMORY_STATION:
            return DrawMemoryStationFrame;
        // Their own frames show the gems, the result banner and the pause
        // rays; the play frame would show a field the round has cleared.
        case GS_GEM_DROP:
            return DrawGemDropFrame;
        case GS_METEOR_STORM_END:
            return DrawMeteorStormEndFrame;
        case GS_SHOP:
            return RunShopScreen;
        case GS_PROMOTION:
            return DrawAfterShopFrame;
        default:
            return DrawGameFrame;
    }
}

void SetFrameClockForTesting(uint32_t (*clock)()) { s_frameClock = clock ? clock : SysGetTicks; }

void RunFrame()
{
    // The common steps run in full even if one ends the game. The row is then looked up for the
    // state they left things in, so an EndGame here gives the game-over frame at once.
    for (const FrameStep& step : kCommonSteps) {
        RunFrameStep(step);
    }
    if (const StateFrame* frame = FindStateFrame(g_gameState)) {
        RunStateSteps(*frame);
    }
}

void PauseGame()
{
    // Pausing twice does nothing, so g_pausedState keeps the state of play.
    if (g_gameState == GS_PAUSED) {
        return;
    }
    g_pausedState = g_gameState;
    StampPauseStart();
    g_gameState = GS_PAUSED;
    ResetDrawQueues();
    g_keyLatches[GK_P] = 0;  // the press that paused does not resume
    // The pause frame's catch-up counts from here.
    g_frameDriverForProgram.pauseStartMs = g_nowMs;
    // A random tint, and random speeds in -1..1, for the pause rays.
    for (float& channel : g_frameDriverForProgram.pauseTint) {
        channel = RandFloat(0.0f, 255.0f);
    }
    for (float& speed : g_frameDriverForProgram.pauseTintSpeeds) {
        speed = RandFloat(-1.0f, 1.0f);
    }
    ArmPauseRays();
    PauseSound();
}

void ResumeGame()
{
    if (g_gameState != GS_PAUSED) {
        return;
    }
    // Callers resume at any point of a frame; the time since the pause frame
    // last moved the deadlines is moved here.
    CatchUpPausedDeadlines();
    // Back to the state the pause interrupted.
    g_gameState = g_pausedState;
    StampPauseEnd();
    AddPauseToPlayTimeClock();
    ResumeSound();
    // The volumes are applied again after the sound resumes.
    SetEffectsVolume(g_settings.effectVolume);
    ApplyMusicVolume();
    RemovePiercingShots();
    // Play runs with the cursor hidden and mouse mode off.
    g_mouseMode = 0;
    SysHideCursor();
}

void CloseWindowsAndResume(unsigned char& openFlag)
{
    // Resumes first, then closes every GUI window and clears the profile window and the caller's
    // flag.
    ResumeGame();
    PlayMinimizeSound();
    g_frontEnd.closeAllGuiWindows();
    g_profileWindowOpen = 0;
    openFlag = 0;
}

OutOfLivesAction OutOfLivesOutcome(int gameMode, bool currentOut, bool otherOut)
{
    // Examples: in turns with only the current player out, play switches player; with both out the
    // game ends; with only the other out play goes on. Two players together end only with both
    // out, and any other mode plays on.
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
