// The per-frame driver: the frame clock, the game state and what each state
// runs per frame, the per-mode routine hooks, pausing and resuming, the input
// lock, and the rules that end a wave and a game.
//
// RunFrame runs once per main-loop pass: a common part (clock, mouse, music,
// speech, time-trial clock, F7 screenshot), then the update steps of the
// current state, in the order of that state's table below, then it picks the
// screen routine that the main loop calls to draw the frame. The game is frame
// based: every update moves things by a fixed step, so the frame rate is the
// game's speed.
#pragma once

#include "core/deadlines.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "engine/timestamps.h"
#include "playfield/player.h"

#include <cstdint>
#include <span>

inline constexpr uint32_t kTimeTrialMs = 181000;

// ---- Kept for the whole program: the pointer, the keys, the pause's look
// and the song and voice to come belong to the running program, in the menus
// as in a game; the time trial's clock is set when one starts and turned off
// whenever a game ends or is left (StopTimeTrialClock), not by a new game.
struct FrameDriverForProgram {
    int prevMouseX = 0;
    int prevMouseY = 0;
    int mouseMoved = 0;          // the pointer moved in this frame
    int screenshotKeyLatch = 0;  // F7: 1 = released since the last shot
    uint32_t pauseStartMs = 0;   // clock up to which the pause has moved the deadlines
    float pauseRayAngle = 0.0f;  // degrees
    float pauseBounce = 0.0f;
    int pauseBounceRiseFrames = 0;
    int pauseBounceRestFrames = 0;
    float pauseTint[3] = {};  // not clamped: they swing a little past 0..255
    float pauseTintSpeeds[3] = {};
    // The time trial's clock: now + kTimeTrialMs when a time trial starts, and
    // kDeadlineOff outside one (the end of a game and the way back to the
    // title turn it off).
    Deadline timeTrialEndMs = kDeadlineOff;
    // A delayed song start; it may fall in a pause (the song then starts paused).
    Deadline nextSongMs = kDeadlineOff;
    int welcomeVoicePlayed = 0;
    bool operator==(const FrameDriverForProgram&) const = default;
};
extern FrameDriverForProgram g_frameDriverForProgram;
void ResetFrameDriverForProgram();

// ---- Reset for each game
struct FrameDriverForGame {
    int warpUnderWay = 0;  // 1 from a warp's start until the shop opens
    bool operator==(const FrameDriverForGame&) const = default;
};
extern FrameDriverForGame g_frameDriverForGame;
void ResetFrameDriverForGame();

void RunFrame();
// Turns the time trial's clock off: a game that ended or was left must not
// end itself later on whatever screen is showing then.
void StopTimeTrialClock();
// Enters GS_PAUSED; nothing when already paused.
void PauseGame();
// Back to the paused state, with every running deadline moved on by the
// paused time; nothing when not paused.
void ResumeGame();
// How the pause's windows and the quit windows close once answered: the game
// resumes (when paused), every window goes with the minimise sound, the
// profile window among them, and the answered window's open flag is cleared.
void CloseWindowsAndResume(unsigned char& openFlag);

// ---- The wave and game-over rules

inline constexpr int kIdleAlienFrameLimit = 600;
inline constexpr uint32_t kNoAlienSeenLimitMs = 45000;

// The wave-complete rule, once per play frame, for the player whose wave it is
// (player 0 with two ships at once, else the current player). Any record with
// the player's wave fields (waveTotal, waveKilled, waveEscaped, waveDone,
// waveDoneAt, warpOwnsLevelEnd) will do.
//  - 600 play frames in which no alien acted end the wave: the aliens still
//    missing count as killed.
//  - 45 s in which no alien was drawn end it too, dropping a pending stage end.
//  - Killed and escaped aliens that make up the wave end it, with the level time.
// An ended wave finishes kWaveEndDelayMs (core/gamestate.h) later.
template <class WavePlayer>
void ApplyWaveCompleteRule(WavePlayer& p, uint32_t now)
{
    if (g_idleAlienFrames > kIdleAlienFrameLimit) {
        g_idleAlienFrames = 0;
        p.waveKilled = p.waveTotal - p.waveEscaped;
        p.waveDone = 0;
    }
    // A sighting stamped after now (never by the game) counts as just now.
    if (now > g_lastAlienSeenMs && now - g_lastAlienSeenMs > kNoAlienSeenLimitMs) {
        p.warpOwnsLevelEnd = 0;
        p.waveDone = 1;
        if (p.waveDoneAt == kDeadlineOff) {
            p.waveDoneAt = now + kWaveEndDelayMs;
        }
        g_lastAlienSeenMs = now;
    }
    if (p.waveDone == 0 && p.waveKilled + p.waveEscaped >= p.waveTotal) {
        UpdateFastestLevelTime();
        p.waveDone = 1;
        if (p.waveDoneAt == kDeadlineOff) {
            p.waveDoneAt = now + kWaveEndDelayMs;
        }
    }
}

// The wave counts as done whatever is left of it (the end of a meteor storm,
// the end of the promotion screen).
template <class WavePlayer>
void CountWaveAsDone(WavePlayer& p, uint32_t now)
{
    p.waveDone = 1;
    if (p.waveDoneAt == kDeadlineOff) {
        p.waveDoneAt = now + kWaveEndDelayMs;
    }
    p.waveKilled = p.waveTotal;
    p.waveEscaped = 0;
}

inline constexpr float kWarpLevelStep = 0.5f;
inline constexpr float kWarpLevelMax = kMaxWarpLevel;
inline constexpr int kWarpStepsStep = 2;
inline constexpr int kWarpStepsMax = kMaxWarpSteps;

// A wave that ends a stage: a stronger warp is armed and the warp and the shop
// decide how the level ends (not in the time trial, which has no shop). The
// caller also resets the shop panel for its entry.
template <class StagePlayer>
void ArmStageEndWarp(StagePlayer& p, int gameMode)
{
    p.warpLevel = p.warpLevel + kWarpLevelStep > kWarpLevelMax ? kWarpLevelMax : p.warpLevel + kWarpLevelStep;
    p.warpSteps = p.warpSteps + kWarpStepsStep > kWarpStepsMax ? kWarpStepsMax : p.warpSteps + kWarpStepsStep;
    p.warpPending = 1;
    if (gameMode != MODE_TIME_TRIAL) {
        p.warpOwnsLevelEnd = 1;
    }
    SetInputLock();
}

enum OutOfLivesAction : int {
    OUT_OF_LIVES_PLAY_ON = 0,
    OUT_OF_LIVES_END_GAME = 1,
    OUT_OF_LIVES_SWITCH_PLAYER = 2,
};

// What the GET READY state does with players out of lives, by game mode: one
// player or time trial ends when the player is out; taking turns ends when
// both are out and hands the turn over when only the current one is; two ships
// at once end when both are out.
OutOfLivesAction OutOfLivesOutcome(int gameMode, bool currentOut, bool otherOut);

// A counter-encoded life count is spent at or below its base.
inline constexpr bool LivesSpent(int32_t lives, int32_t lifeBase) { return lives <= lifeBase; }

// Where the pointer is put back when it has left the 800 x 600 screen along
// one axis: inside the screen, so the next frame reads it there.
inline constexpr int PointerBackOnScreen(int v, int size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); }

// ---- The frame tables

// One update step: the routine it calls (a routine of another unit, a
// per-mode hook or a step of the driver) and, for a conditional step, the
// query that skips it when true. A front-end routine is reached through the
// front end's table (core/frontendroutines.h), which always holds one. part
// names the states of the play field's update that run the step (0: all of
// them).
struct FrameStep {
    const char* name;
    void (*routine)();
    bool (*skipWhen)();
    unsigned part;
};

// The play field's update (the pick-ups, the shots, the aliens, the effects
// and the ship's control) is one sequence that the states of play share;
// these parts of it run only in some of them.
enum FieldUpdatePart : unsigned {
    FIELD_SHOTS_HIT = 1,     // the player's shots hit aliens
    FIELD_MONEY_SUCKER = 2,  // the money sucker comes
    FIELD_HURRY_UP = 4,      // the hurry-up and the guard ship
};
inline constexpr unsigned kFieldAllParts = FIELD_SHOTS_HIT | FIELD_MONEY_SUCKER | FIELD_HURRY_UP;

// What one state runs: its own steps before the play field's update, the
// update (when runsField, with the parts in fieldParts), its steps after
// it; whether the draw queues are emptied after them; and the screen
// routine it picks (none: the screen stays as it is).
struct StateFrame {
    int state;
    std::span<const FrameStep> lead;
    bool runsField;
    unsigned fieldParts;
    std::span<const FrameStep> tail;
    bool emptiesQueues;
    void (*screen)();
    void (*screenWhenLeft)();  // when the steps left the state (memory station)
};

// Null for a value that is no game state.
const StateFrame* FindStateFrame(int state);
// The screen routine of the paused frame, by the state the pause interrupted.
void (*PausedScreen(int pausedState))();

// Runs one step or drawing layer: false when its query skips it.
bool RunFrameStep(const FrameStep& step);

// Tests replace the frame clock; null restores SysGetTicks.
void SetFrameClockForTesting(uint32_t (*clock)());
// Tests: a runner that stands in for calling the routine of each step and
// layer that is not skipped (its query is asked first, as ever); null calls
// the routines themselves.
void SetFrameStepRunnerForTesting(void (*runner)(const FrameStep& step));
