/*
 * Drives the frame driver one frame at a time on a clock the tests move by hand, and checks its
 * tables, its common part, pausing, focus, the wave and out-of-lives rules and the states that
 * have rules of their own. DriverFixture points the frame clock at s_clock and the keyboard at its
 * own keys array; Frame moves the clock and runs one frame through the fixture's step probe. The
 * probe records the names of the steps that ran, and StandIn puts a recorder from kNotes in place
 * of a named step so s_calls shows which steps were reached and in what order. ExpectedStates is
 * the reference table, compared both against FindStateFrame and against what a real frame runs.
 * SetUp's hooks have to be in place before the first Frame, and TearDown takes them all off again.
 */
#include "bonus/gemdrop.h"
#include "bonus/memorystation.h"
#include "bonus/meteorstorm.h"
#include "bonus/promotion.h"
#include "core/deadlines.h"
#include "core/frontendroutines.h"
#include "core/mousemode.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/timestamps.h"
#include "game/bonusframes.h"
#include "game/endgame.h"
#include "game/framedriver.h"
#include "game/framelayers.h"
#include "game/gamemain.h"
#include "game/pauseddeadlines.h"
#include "game/shopscreen.h"
#include "game/tally.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/levelcache.h"
#include "playfield/player.h"
#include "sound/effects.h"
#include "sound/music.h"

#include "frame_step_probe.h"
#include "frontend_scope.h"
#include "sound_fixture.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// ---- A clock the test moves by hand.
uint32_t s_clock = 100000000;
// Handed to SetFrameClockForTesting, so every frame stamp reads s_clock; its start of 100000000
// leaves room for times set before it, such as s_clock - 1 in the banner test.
uint32_t TestClock() { return s_clock; }

struct DriverFixture : ::testing::Test {
    fixture::FrontEndScope frontEnd_;
    // The keyboard the driver reads, indexed by SDL scancode: setting an entry true holds that key
    // from the next Frame on, and false lets it go.
    bool keys[SDL_SCANCODE_COUNT] = {};
    fixture::ScopedStepProbe probe;

    // Every hook is set before any frame runs, so the first Frame already stamps from s_clock and
    // reads this fixture's keys.
    void SetUp() override
    {
        SetFrameClockForTesting(TestClock);
        SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
        // The key lookup hook answers 0 for any value it is given.
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
        g_windowedAtStart = 1;
        // One player, player 0, is the default; the tests that need another mode or player set
        // g_session themselves before their frames.
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
    }
    // Each hook goes back to its off value (nullptr, or a null array with size 0), so the tests
    // without this fixture run on the driver's own clock and keyboard.
    void TearDown() override
    {
        SetFrameClockForTesting(nullptr);
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
    }
    // Moves the test clock on by advanceMs and runs one frame, whose common part stamps g_nowMs
    // from it. With the default of 16 ms, 625 frames make ten seconds; larger steps such as 10000
    // jump over deadlines in one frame.
    void Frame(uint32_t advanceMs = 16)
    {
        s_clock += advanceMs;
        fixture::RunFrameOf();
    }
};

// ---- Recorders: distinct routines that note their own number when called.
std::vector<int> s_calls;
template <int N>
void Note()
{
    // Tests clear s_calls before the frames they watch, so it holds only the numbers of the
    // recorders those frames reached, in call order.
    s_calls.push_back(N);
}
// Expands the pack 0..N-1 into an array where entry i is Note<i>, so kNotes[i] records i.
template <int... N>
constexpr std::array<void (*)(), sizeof...(N)> MakeNotes(std::integer_sequence<int, N...>)
{
    return {Note<N>...};
}
constexpr auto kNotes = MakeNotes(std::make_integer_sequence<int, 64>{});

// A game end is seen in the first tally page's length, which only EndGame
// sets; the tests clear it before the frames they watch.
void ArmEndCount() { g_tallyForProgram.gameOverPageMs = 0; }
// Reads 1 only when gameOverPageMs equals kTallyFirstPageMs after ArmEndCount cleared it, and 0
// otherwise; a second EndGame writes the same value, so this is a flag and not a running count.
int EndCount() { return g_tallyForProgram.gameOverPageMs == static_cast<int32_t>(kTallyFirstPageMs) ? 1 : 0; }
// The audio device on the dummy driver, as start-up leaves it.
void OpenSound()
{
    // On failure an ASSERT in a void helper returns from the helper only, so g_soundEnabled is
    // then left as it was.
    ASSERT_TRUE(SysOpenAudio());
    g_soundEnabled = 1;
}

// A player with no life left, or with three.
void SetOutOfLives(int player, bool out) { SetLifeCount(g_players[static_cast<size_t>(player)], out ? 0 : 3); }

// One name per step, in the order the steps ran.
Names NamesOf(const std::vector<fixture::RanStep>& steps)
{
    Names names;
    for (const fixture::RanStep& step : steps) {
        names.push_back(step.name);
    }
    return names;
}

// Stands a recorder in for the step of that name in the frames of a state.
void StandIn(int state, const char* name, void (*routine)())
{
    const Names steps = NamesOf(fixture::StepsOfFrame(state));
    ASSERT_NE(std::find(steps.begin(), steps.end(), name), steps.end()) << name << " is no step of state " << state;
    fixture::Probe().standIns.push_back(fixture::StepStandIn{state, name, routine});
}

// Whether a screen routine chosen by the tables draws through the given hook:
// a probe put into the hook is what the screen routine calls.
bool DrawsThrough(void (*screen)(), void (**hook)())
{
    // Both null counts as a match, for a state that has no screen and no hook; one of them null
    // without the other is no match.
    if (!screen || !hook) {
        return screen == nullptr && hook == nullptr;
    }
    // A static, because the probe lambda must have no capture to be stored as a void (*)().
    static int probes = 0;
    void (*saved)() = *hook;
    *hook = [] { ++probes; };
    const int before = probes;
    // The real screen routine runs once with the probe in the hook, and the hook's previous
    // routine is restored right after.
    screen();
    *hook = saved;
    // True only when the screen routine reached the hook exactly once.
    return probes == before + 1;
}

// The common part of every frame, in the game's order.
const Names kCommon = {"StampFrameClock",        "TrackMouse",        "StartDueSong",
                       "QueueWelcomeVoice",      "AnimateHudIcons",   "CheckSongEndAndPromotion",
                       "HideCursorInPlay",       "UpdateSpeechQueue", "CheckTimeTrialClock",
                       "CountDownDemoExitGuard", "ScreenshotKey"};

// The play-like core list, as given for play, and the states' lists built
// from it by leaving routines out.
const Names kCore = {
    "g_collectPickupsFn", "CheckPlayerShotsHitAliens",
    "SpawnMoneySucker",   "UpdateHurryUp",
    "SpawnGuardShip",     "UpdateDebris",
    "UpdateScorePopups",  "UpdateExplosions",
    "UpdateParticles",    "UpdateSparks",
    "UpdatePlayerShots",  "UpdateWarpSequence",
    "UpdatePickups",      "UpdateAlienShots",
    "UpdateAliens",       "PlayPendingPositionalSounds",
    "g_playerControlFn",
};

// Copies kCore in its own order and drops every name listed in left; a name in left that isn't in
// kCore changes nothing.
Names CoreWithout(std::initializer_list<const char*> left)
{
    Names names;
    for (const std::string& name : kCore) {
        bool keep = true;
        for (const char* l : left) {
            keep = keep && name != l;
        }
        if (keep) {
            names.push_back(name);
        }
    }
    return names;
}

// Puts the parts one after another in the order given and keeps duplicates, so a step that is in
// two parts appears twice.
Names Join(std::initializer_list<Names> parts)
{
    Names all;
    for (const Names& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// One state's expected frame: the steps that follow the common part, whether a frame leaves
// g_blitQueueCount at 0, and its screen, given either as the hook it draws through or as the
// routine itself; a state with neither picks no screen.
struct ExpectedState {
    int state;
    Names steps;
    bool emptiesQueues;
    void (**screen)();  // a screen reached through its hook's entry
    // When set, this is the routine RunFrame is expected to put into g_screenCallback, compared by
    // address.
    void (*direct)() = nullptr;
};

// GS_PAUSED names no screen because its screen follows g_pausedState through PausedScreen;
// GS_ENDING runs no steps, keeps the queues and picks no screen.
std::vector<ExpectedState> ExpectedStates()
{
    return {
        {GS_PAUSED,
         {"RestartMusicOnF6", "RunPausedQuitDialogs", "RunPausedProfileWindow", "ResumeOnPauseKeys",
          "MovePausedDeadlines", "LimitPromotionWaitAfterPause", "BouncePauseText", "TurnPauseRaysAndTint"},
         true,
         nullptr},
        {GS_PLAYING,
         Join({{"HandleOptionHotkeys"},
               kCore,
               {"StartPendingWarp", "CheckWaveComplete", "EndWaveInPlay", "g_alienShotsHitFn", "g_scoopFn"}}),
         true, nullptr, DrawGameFrame},
        {GS_MAIN_MENU, {"UpdateStarfield3D", "UpdateTitleMenu"}, false, nullptr},
        {GS_GAME_OVER, {"RunGameOver", "UpdateStarfield3D"}, false, nullptr},
        {GS_SHOP,
         {"EnterShopFrame", "UpdateDebris", "UpdateWarpSequence", "g_playerControlFn", "ClearShopPlayerWarpPending",
          "ClearWarpUnderWay"},
         true,
         nullptr,
         RunShopScreen},
        {GS_METEOR_STORM,
         {"EndShieldAndScoop", "HandleOptionHotkeys", "g_collectPickupsFn", "UpdateMeteorStormBanner", "UpdateDebris",
          "UpdateMeteorStorm", "UpdateWarpSequence", "UpdatePickups", "UpdateScorePopups", "UpdateSparks",
          "UpdateExplosions", "g_playerControlFn", "ShowStormMeter", "CheckMeteorStormCollisions"},
         true,
         nullptr,
         DrawMeteorStormFrame},
        {GS_MEMORY_STATION,
         {"EndShieldAndScoop", "HandleOptionHotkeys", "UpdateDebris", "UpdateScorePopups", "UpdateMemoryIntroBanner",
          "FinishMemoryStation", "UpdateWarpSequence", "UpdateMemoryStation"},
         true,
         nullptr,
         DrawMemoryStationFrame},
        {GS_GET_READY,
         Join({{"CheckOutOfLives", "HandleOptionHotkeys"},
               CoreWithout({"UpdateHurryUp", "SpawnGuardShip"}),
               {"UpdateGetReady"}}),
         true, nullptr, DrawGameFrame},
        {GS_WARP,
         Join({{"HandleOptionHotkeys", "CheckWarpMalfunction"},
               CoreWithout({"CheckPlayerShotsHitAliens", "SpawnMoneySucker", "UpdateHurryUp", "SpawnGuardShip"}),
               {"UpdateGetReady"}}),
         true, nullptr, DrawGameFrame},
        {GS_HISCORE_ENTRY, {"UpdateStarfield3D"}, true, nullptr, RunHiscoreEntryScreen},
        {GS_WARP_MALFUNCTION,
         Join({{"HandleOptionHotkeys", "RepeatMalfunctionWarning"},
               CoreWithout({"SpawnMoneySucker", "UpdateHurryUp", "SpawnGuardShip"}),
               {"StartPendingWarp", "CheckWaveComplete", "EndMalfunctionWave", "g_alienShotsHitFn"}}),
         true, nullptr, DrawGameFrame},
        {GS_METEOR_STORM_END,
         {"HandleOptionHotkeys", "ShowStormEndMeter", "UpdateDebris", "UpdateMeteorStormBanner",
          "UpdateWarpSequence", "UpdateScorePopups", "UpdateSparks", "UpdateExplosions", "g_playerControlFn",
          "EndMeteorStorm"},
         true,
         nullptr,
         DrawMeteorStormEndFrame},
        {GS_GEM_DROP,
         {"EndShieldAndScoop", "HandleOptionHotkeys", "UpdateGemDropBanner", "UpdateDebris",
          "UpdateScorePopups", "UpdateGemDrop", "UpdateWarpSequence", "g_playerControlFn", "CatchDropGems"},
         true,
         nullptr,
         DrawGemDropFrame},
        {GS_PROMOTION,
         {"HandleOptionHotkeys", "UpdateDebris", "UpdatePromotionWait", "UpdateExplosions",
          "UpdateParticles", "UpdateSparks", "UpdateWarpSequence", "g_playerControlFn", "LaunchPromotionFireworks",
          "AfterPromotion"},
         true,
         nullptr,
         DrawAfterShopFrame},
        {GS_TURN_GET_READY,
         Join({{"HandleOptionHotkeys"},
               CoreWithout({"UpdateHurryUp", "SpawnGuardShip"}),
               {"UpdateTurnGetReady"}}),
         true, nullptr, DrawGameFrame},
        {GS_INPUT_CONFIG, {"UpdateStarfield3D"}, true, &g_frontEnd.runInputConfigScreen},
        {GS_ENDING, {}, false, nullptr},
    };
}

TEST(FrameTables, EveryStateRunsItsUpdatesInTheGameOrder)
{
    for (const ExpectedState& expected : ExpectedStates()) {
        SCOPED_TRACE(expected.state);
        const StateFrame* frame = FindStateFrame(expected.state);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->emptiesQueues, expected.emptiesQueues);
        // For a direct routine the table's screen is compared by address; otherwise DrawsThrough
        // calls it, which for GS_INPUT_CONFIG has to reach g_frontEnd.runInputConfigScreen and for
        // the other states has to be null.
        if (expected.direct) {
            EXPECT_EQ(frame->screen, expected.direct);
        } else {
            EXPECT_TRUE(DrawsThrough(frame->screen, expected.screen));
        }
    }
    // -1 and the gaps between the state numbers have no frame; 7 is also the value
    // AnUnknownStateRunsOnlyTheCommonPart runs.
    for (int notAState : {-1, 1, 3, 4, 7, 8, 14, 19, 21, 24, 26}) {
        EXPECT_EQ(FindStateFrame(notAState), nullptr) << notAState;
    }
    // A paused round shows its own frame: its objects, banner and pause rays.
    EXPECT_EQ(PausedScreen(GS_METEOR_STORM), DrawMeteorStormFrame);
    EXPECT_EQ(PausedScreen(GS_MEMORY_STATION), DrawMemoryStationFrame);
    EXPECT_EQ(PausedScreen(GS_GEM_DROP), DrawGemDropFrame);
    EXPECT_EQ(PausedScreen(GS_METEOR_STORM_END), DrawMeteorStormEndFrame);
    EXPECT_EQ(PausedScreen(GS_SHOP), RunShopScreen);
    EXPECT_EQ(PausedScreen(GS_PROMOTION), DrawAfterShopFrame);
    // Play and get-ready pause over DrawGameFrame, the same screen their own entries in the table
    // name.
    EXPECT_EQ(PausedScreen(GS_PLAYING), DrawGameFrame);
    EXPECT_EQ(PausedScreen(GS_GET_READY), DrawGameFrame);
}

// RunFrame walks the tables: one frame runs the common part and then the
// state's steps, in the game's order, and picks the state's screen routine.
TEST_F(DriverFixture, RunFrameCallsTheCommonPartThenTheStateSteps)
{
    // The probe is told not to call the routines, and each pass sets its state again before its
    // frame, so a single loop can go through every state.
    fixture::Probe().callRoutines = false;
    for (const ExpectedState& expected : ExpectedStates()) {
        SCOPED_TRACE(expected.state);
        Names want = kCommon;
        // A paused frame leaves AnimateHudIcons out of its common part, so the expected list drops
        // that name for GS_PAUSED only.
        if (expected.state == GS_PAUSED) {
            want.erase(std::find(want.begin(), want.end(), "AnimateHudIcons"));
        }
        want.insert(want.end(), expected.steps.begin(), expected.steps.end());
        // A static counter, read by a lambda with no capture; pointing the input-config hook at it
        // lets that state's picked screen be checked by calling it.
        static int screenCalls = 0;
        void (*screen)() = [] { ++screenCalls; };
        g_frontEnd.runInputConfigScreen = screen;

        g_gameState = expected.state;
        // With the paused state set to play, the GS_PAUSED frame is expected to pick DrawGameFrame
        // (see direct below).
        g_pausedState = GS_PLAYING;
        // Cleared on each pass, so a screen picked for the previous state can't satisfy the check
        // below.
        g_screenCallback = nullptr;
        // Any count above 0 will do: a frame that empties the queues shows it as 0.
        g_blitQueueCount = 5;
        fixture::RunFrameOf();
        EXPECT_EQ(fixture::TakeRanNames(), want);
        EXPECT_EQ(g_blitQueueCount == 0, expected.emptiesQueues);
        void (*const direct)() = expected.state == GS_PAUSED ? DrawGameFrame : expected.direct;
        const bool picksScreen = expected.screen != nullptr || direct != nullptr;
        ASSERT_EQ(g_screenCallback != nullptr, picksScreen);
        if (direct) {
            EXPECT_EQ(g_screenCallback, direct);
        } else if (picksScreen) {
            const int before = screenCalls;
            g_screenCallback();
            EXPECT_EQ(screenCalls, before + 1);
        }
    }
}

TEST_F(DriverFixture, AnUnknownStateRunsOnlyTheCommonPart)
{
    g_gameState = 7;
    g_demoExitGuard = 3;
    g_screenCallback = nullptr;
    Frame();
    // The common part's clock stamp still runs in a state that has no frame.
    EXPECT_EQ(g_nowMs, s_clock);
    // CountDownDemoExitGuard takes one off each frame: 3 becomes 2.
    EXPECT_EQ(g_demoExitGuard, 2);
    EXPECT_EQ(fixture::TakeRanNames(), kCommon);
    EXPECT_EQ(g_gameState, 7);
}

// ---- Pausing

TEST_F(DriverFixture, ATenSecondPauseLeavesEveryRemainingTimeUnchanged)
{
    // The list must hold something, or the loop below would check nothing.
    ASSERT_FALSE(PausedDeadlines().empty());
    // In time-trial mode CheckTimeTrialClock is live, so the first deadline with its 5 ms left
    // would end the game during the ten seconds unless the pause holds it.
    g_session.gameMode = MODE_TIME_TRIAL;
    ArmEndCount();
    g_gameState = GS_PLAYING;
    // A frame before the pause stamps g_nowMs, which every remaining time below is set from.
    Frame();

    // Every deadline on the pause list with a time left of its own.
    std::vector<std::pair<Deadline*, uint32_t>> running;
    uint32_t left = 5;  // the time trial's clock has 5 ms left
    for (const PausedDeadline& entry : PausedDeadlines()) {
        // Each entry gives the address of its first deadline, a count and a stride in bytes, so
        // deadline i sits at first + i * stride and a deadline inside each element of an array of
        // structs is reached this way.
        auto* bytes = reinterpret_cast<unsigned char*>(entry.first);
        for (int i = 0; i < entry.count; ++i) {
            auto* d = reinterpret_cast<Deadline*>(bytes + static_cast<size_t>(i) * entry.stride);
            // A pause cuts a promotion wait longer than 4 s (the promotion's
            // own tests); one within it keeps its time.
            const uint32_t own = d == &g_promotionForGame.waitUntil ? 3000 : left;
            *d = g_nowMs + own;
            running.emplace_back(d, own);
            // Each next deadline gets 777 ms more than the one before (5, 782, 1559, ...), so no
            // two of them are alike; the promotion wait alone is set to 3000.
            left += 777;
        }
    }
    // Seen at the pause's start; after resuming it has to equal the new g_nowMs, that is, it is
    // moved by the whole pause.
    g_lastAlienSeenMs = g_nowMs;

    PauseGame();
    ASSERT_EQ(g_gameState, GS_PAUSED);
    for (int i = 0; i < 625; ++i) {  // ten seconds of frames
        Frame(16);
    }
    EXPECT_EQ(EndCount(), 0) << "the time trial's clock stands still in a pause";

    // P was up through the paused frames, so this counts as a new press, which resumes the game.
    keys[SDL_SCANCODE_P] = true;
    Frame(16);
    EXPECT_EQ(g_gameState, GS_PLAYING);
    // Each deadline, moved on by the pause's length, has the very time left it was given.
    for (const auto& [d, remaining] : running) {
        EXPECT_EQ(*d - g_nowMs, remaining);
    }
    // The 45-second rule counts no paused time.
    EXPECT_EQ(g_lastAlienSeenMs, g_nowMs);

    // An off deadline stays off.
    PauseGame();
    for (const auto& [d, remaining] : running) {
        *d = kDeadlineOff;
    }
    // One 10-second frame passes while every deadline is off; resuming must leave each of them at
    // kDeadlineOff.
    Frame(10000);
    ResumeGame();
    for (const auto& [d, remaining] : running) {
        EXPECT_EQ(*d, kDeadlineOff);
    }
}

// A resume from outside the pause frame (the dialogs, the shop) moves the
// deadlines over the part of the pause that the last paused frame left.
TEST_F(DriverFixture, ResumingBetweenFramesStillMovesTheDeadlines)
{
    g_gameState = GS_PLAYING;
    Frame();
    g_frameDriverForProgram.timeTrialEndMs = g_nowMs + 60000;
    PauseGame();
    // Of the 5000 ms paused, the paused frame covers 3000 and the 2000 ms added after it must also
    // be moved by ResumeGame, which leaves the 60000 ms intact.
    Frame(3000);
    s_clock += 2000;
    g_nowMs = s_clock;  // the dialogs run later in the same pass
    ResumeGame();
    EXPECT_EQ(g_frameDriverForProgram.timeTrialEndMs - g_nowMs, 60000u);
}

TEST_F(DriverFixture, PausingAndResumingStateSoundAndPlayTime)
{
    OpenSound();
    g_gameState = GS_WARP;
    Frame();
    PauseGame();
    EXPECT_EQ(g_gameState, GS_PAUSED);
    EXPECT_EQ(g_pausedState, GS_WARP);
    EXPECT_TRUE(SysAudioPaused());
    // The pause notes its start time, and clears P's latch so that the P that paused the game
    // doesn't count again.
    EXPECT_NE(g_timestampsForProgram.pauseStartTime, 0);
    EXPECT_EQ(g_keyLatches[GK_P], 0);

    PauseGame();  // already paused: nothing
    EXPECT_EQ(g_pausedState, GS_WARP);

    // Mouse mode is set on here so that resuming can be seen to turn it off.
    g_mouseMode = 1;
    g_timestampsForGame.pausedPlayTime = 0;
    // Real time passes here with the test clock standing still, and the resume is still expected
    // to add a paused play time above 0.
    SDL_Delay(2);
    ResumeGame();
    EXPECT_EQ(g_gameState, GS_WARP);
    EXPECT_FALSE(SysAudioPaused());
    EXPECT_EQ(g_mouseMode, 0);
    EXPECT_GT(g_timestampsForGame.pausedPlayTime, 0);
    EXPECT_EQ(g_timestampsForProgram.pauseStartTime, 0);
    EXPECT_EQ(g_timestampsForProgram.pauseEndTime, 0);

    // Not paused, ResumeGame changes nothing, not even the audio that was paused by hand.
    SysPauseAudio();
    ResumeGame();  // not paused: nothing
    EXPECT_EQ(g_gameState, GS_WARP);
    EXPECT_TRUE(SysAudioPaused());
}

TEST_F(DriverFixture, TheKeysThatResumeAPause)
{
    // Statics, read by lambdas with no capture, that answer the front end's two queries.
    static bool textFocus = false;
    static bool windowOpen = false;
    g_frontEnd.textFieldHasFocus = [] { return textFocus; };
    g_frontEnd.pauseWindowOpen = [] { return windowOpen; };
    g_gameState = GS_PLAYING;
    Frame();

    // P pressed to pause and still held does not resume; a new press does.
    keys[SDL_SCANCODE_P] = true;
    PauseGame();
    Frame();
    EXPECT_EQ(g_gameState, GS_PAUSED);
    keys[SDL_SCANCODE_P] = false;
    Frame();
    keys[SDL_SCANCODE_P] = true;
    textFocus = true;
    Frame();
    EXPECT_EQ(g_gameState, GS_PAUSED) << "typing P into a field";
    textFocus = false;
    keys[SDL_SCANCODE_P] = false;
    Frame();
    keys[SDL_SCANCODE_P] = true;
    Frame();
    EXPECT_EQ(g_gameState, GS_PLAYING);
    keys[SDL_SCANCODE_P] = false;

    // SPACE resumes in every frame it is held, but not over an open window.
    keys[SDL_SCANCODE_SPACE] = true;
    PauseGame();
    windowOpen = true;
    Frame();
    EXPECT_EQ(g_gameState, GS_PAUSED);
    windowOpen = false;
    Frame();
    EXPECT_EQ(g_gameState, GS_PLAYING);
    keys[SDL_SCANCODE_SPACE] = false;

    // The fire control of either player, held.
    g_settings.fireKey[0] = GK_LCTRL;
    g_settings.fireKey[1] = GK_RCTRL;
    PauseGame();
    Frame();
    EXPECT_EQ(g_gameState, GS_PAUSED);
    keys[SDL_SCANCODE_RCTRL] = true;
    Frame();
    EXPECT_EQ(g_gameState, GS_PLAYING);
}

TEST_F(DriverFixture, ThePauseFrameAnimatesRaysTintAndBounce)
{
    g_gameState = GS_PLAYING;
    Frame();
    PauseGame();
    // PauseGame leaves every tint within 0 to 255.
    for (float tint : g_frameDriverForProgram.pauseTint) {
        EXPECT_GE(tint, 0.0f);
        EXPECT_LE(tint, 255.0f);
    }
    g_frameDriverForProgram.pauseTint[0] = 255.0f;
    g_frameDriverForProgram.pauseTintSpeeds[0] = 0.5f;
    // From 357, one frame's turn brings the angle back to exactly 0.
    g_frameDriverForProgram.pauseRayAngle = 357.0f;
    Frame();
    EXPECT_EQ(g_frameDriverForProgram.pauseRayAngle, 0.0f);
    // The tint goes one step past 255 before its speed is reversed, from +0.5 to -0.5.
    EXPECT_GT(g_frameDriverForProgram.pauseTint[0], 255.0f);
    EXPECT_EQ(g_frameDriverForProgram.pauseTintSpeeds[0], -0.5f);

    // The bounce rests, rises for 200 frames, falls back to 0, and again.
    EXPECT_EQ(g_frameDriverForProgram.pauseBounceRestFrames, 200);
    EXPECT_EQ(g_frameDriverForProgram.pauseBounce, 0.0f);
    // 200 rest frames count down, then the first rise frame takes the rise count from 200 to 199
    // and the bounce to 0.2.
    for (int i = 0; i < 201; ++i) {
        Frame();
    }
    EXPECT_EQ(g_frameDriverForProgram.pauseBounceRiseFrames, 199);
    EXPECT_NEAR(g_frameDriverForProgram.pauseBounce, 0.2f, 1e-5);
    float peak = 0.0f;
    // The loop ends once the rest count is back at 200; 200 rise frames of 0.2 give the peak of
    // 40, after which the bounce falls back to 0 and the rise count is back at 200.
    for (int i = 0; i < 400 && g_frameDriverForProgram.pauseBounceRestFrames < 200; ++i) {
        Frame();
        peak = std::max(peak, g_frameDriverForProgram.pauseBounce);
    }
    EXPECT_NEAR(peak, 40.0f, 0.01f);
    EXPECT_EQ(g_frameDriverForProgram.pauseBounce, 0.0f);
    EXPECT_EQ(g_frameDriverForProgram.pauseBounceRiseFrames, 200);
}

// ---- Focus

TEST_F(DriverFixture, LosingFocusPausesPlayButOnlyTheSoundElsewhere)
{
    OpenSound();

    // In states without play, losing the focus pauses only the sound and the state stays as it is;
    // getting the focus back resumes the sound.
    for (int state : {GS_MAIN_MENU, GS_GAME_OVER, GS_HISCORE_ENTRY, GS_INPUT_CONFIG, GS_ENDING}) {
        SCOPED_TRACE(state);
        g_gameState = state;
        OnFocusChange(0);
        EXPECT_EQ(g_gameState, state);
        EXPECT_TRUE(SysAudioPaused());
        OnFocusChange(1);
        EXPECT_FALSE(SysAudioPaused());
    }

    // Play-like states go to GS_PAUSED and remember their state; the focus coming back leaves the
    // game and its sound paused, and a second loss while paused keeps g_pausedState as it was, so
    // ResumeGame returns to the right state.
    for (int state : {GS_PLAYING, GS_GET_READY, GS_SHOP, GS_WARP, GS_METEOR_STORM, GS_PROMOTION}) {
        SCOPED_TRACE(state);
        g_gameState = state;
        OnFocusChange(0);
        EXPECT_EQ(g_gameState, GS_PAUSED);
        EXPECT_EQ(g_pausedState, state);
        EXPECT_TRUE(SysAudioPaused());
        // Back in the window the game stays paused, and so does its sound.
        OnFocusChange(1);
        EXPECT_EQ(g_gameState, GS_PAUSED);
        EXPECT_TRUE(SysAudioPaused());
        // Losing it again while paused pauses the sound only.
        OnFocusChange(0);
        EXPECT_EQ(g_pausedState, state);
        ResumeGame();
        EXPECT_EQ(g_gameState, state);
        EXPECT_FALSE(SysAudioPaused());
    }
}

// ---- Wave and game-over rules

struct WavePlayer {
    int32_t waveTotal = 20;
    int32_t waveKilled = 0;
    int32_t waveEscaped = 0;
    int32_t waveDone = 0;
    Deadline waveDoneAt = kDeadlineOff;
    int32_t warpOwnsLevelEnd = 0;
};

TEST(WaveComplete, TheThreeRules)
{
    constexpr uint32_t now = 200000000;
    struct Case {
        const char* what;
        int idleFrames;
        uint32_t unseenMs;
        int killed, escaped, done;
        Deadline doneAt;
        int owns;
        // expected
        int killedAfter, doneAfter;
        Deadline doneAtAfter;
        int ownsAfter, idleAfter;
        bool seenReset, levelTimed;
    };
    // A wave is done when killed plus escaped reaches its total (15 + 5 = 20, or 19 + 5 over it),
    // which sets the end at now + 3000 and times the level end; past 600 idle frames the rest
    // count as killed (20 - 2 escaped = 18) and the idle count goes back to 0; past 45000 ms
    // unseen the wave ends, the warp loses the level end and the last-seen time becomes now,
    // without timing the level end. An end time already set is kept in every case.
    const Case cases[] = {
        {"a wave under way", 10, 1000, 5, 2, 0, 0, 1, 5, 0, 0, 1, 10, false, false},
        {"all killed or escaped", 0, 1000, 15, 5, 0, 0, 1, 15, 1, now + 3000, 1, 0, false, true},
        {"more than all", 0, 1000, 19, 5, 0, 0, 0, 19, 1, now + 3000, 0, 0, false, true},
        {"already done keeps its time", 0, 1000, 20, 0, 1, now - 5, 1, 20, 1, now - 5, 1, 0, false, false},
        {"600 idle frames are not yet too many", 600, 1000, 3, 2, 0, 0, 0, 3, 0, 0, 0, 600, false, false},
        {"601 idle frames count the rest as killed", 601, 1000, 3, 2, 0, 0, 0, 18, 1, now + 3000, 0, 0, false, true},
        {"idle end reopens a done wave and closes it again", 601, 1000, 3, 2, 1, now - 9, 0, 18, 1, now - 9, 0, 0,
         false, true},
        {"45 s unseen are not yet too long", 0, 45000, 3, 2, 0, 0, 1, 3, 0, 0, 1, 0, false, false},
        {"45 s and 1 ms unseen end the wave and drop the stage end", 0, 45001, 3, 2, 0, 0, 1, 3, 1, now + 3000, 0, 0,
         true, false},
        {"unseen end keeps a set end time", 0, 60000, 3, 2, 0, now + 10, 1, 3, 1, now + 10, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavePlayer p;
        p.waveKilled = c.killed;
        p.waveEscaped = c.escaped;
        p.waveDone = c.done;
        p.waveDoneAt = c.doneAt;
        p.warpOwnsLevelEnd = c.owns;
        g_idleAlienFrames = c.idleFrames;
        // Last seen unseenMs before now; only the unseen rule moves it to now.
        g_lastAlienSeenMs = now - c.unseenMs;
        // Cleared, so the check below sees whether this rule set the level end.
        g_timestampsForProgram.levelEndTime = 0;
        ApplyWaveCompleteRule(p, now);
        EXPECT_EQ(p.waveKilled, c.killedAfter);
        EXPECT_EQ(p.waveDone, c.doneAfter);
        EXPECT_EQ(p.waveDoneAt, c.doneAtAfter);
        EXPECT_EQ(p.warpOwnsLevelEnd, c.ownsAfter);
        EXPECT_EQ(g_idleAlienFrames, c.idleAfter);
        EXPECT_EQ(g_lastAlienSeenMs, c.seenReset ? now : now - c.unseenMs);
        EXPECT_EQ(g_timestampsForProgram.levelEndTime != 0, c.levelTimed);
    }
}

TEST(WaveComplete, ARoundOrThePromotionCountsTheWaveAsDone)
{
    WavePlayer p;
    p.waveKilled = 4;
    p.waveEscaped = 3;
    // The wave becomes done at 5000000 + 3000, with all 20 counted as killed and none escaped.
    CountWaveAsDone(p, 5000000);
    EXPECT_EQ(p.waveDone, 1);
    EXPECT_EQ(p.waveDoneAt, 5003000u);
    EXPECT_EQ(p.waveKilled, 20);
    EXPECT_EQ(p.waveEscaped, 0);
    p.waveDoneAt = 77;
    CountWaveAsDone(p, 6000000);
    EXPECT_EQ(p.waveDoneAt, 77u) << "a set end time stays";
}

TEST(WaveComplete, AStageEndArmsAStrongerWarp)
{
    struct StagePlayer {
        float warpLevel;
        int32_t warpSteps;
        int32_t warpPending;
        int32_t warpOwnsLevelEnd;
    };
    struct Case {
        int mode;
        float level;
        int steps;
        float levelAfter;
        int stepsAfter, owns;
    };
    // Each stage end adds 0.5 to the warp level and 2 to its steps, up to 8.0 and 60 (7.8 becomes
    // 8.0, 59 becomes 60, and 8.0 with 60 stays); the warp owns the level end except in the time
    // trial, and input is locked for 500 ms.
    const Case cases[] = {
        {MODE_ONE_PLAYER, 3.0f, 8, 3.5f, 10, 1},         {MODE_ONE_PLAYER, 7.5f, 58, 8.0f, 60, 1},
        {MODE_TWO_PLAYERS_TURNS, 7.8f, 59, 8.0f, 60, 1}, {MODE_TWO_PLAYERS_TOGETHER, 8.0f, 60, 8.0f, 60, 1},
        {MODE_TIME_TRIAL, 3.0f, 8, 3.5f, 10, 0},
    };
    // A fixed stamp, so the input lock's deadline is known: 90000000 + 500.
    g_nowMs = 90000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StagePlayer p{c.level, c.steps, 0, 0};
        g_inputLock = 0;
        ArmStageEndWarp(p, c.mode);
        EXPECT_FLOAT_EQ(p.warpLevel, c.levelAfter);
        EXPECT_EQ(p.warpSteps, c.stepsAfter);
        EXPECT_EQ(p.warpPending, 1);
        EXPECT_EQ(p.warpOwnsLevelEnd, c.owns);
        EXPECT_EQ(g_inputLock, 1);
        EXPECT_EQ(g_inputLockUntil, g_nowMs + 500);
    }
}

TEST(OutOfLives, WhatEachModeDoes)
{
    struct Case {
        int mode;
        bool currentOut, otherOut;
        OutOfLivesAction action;
    };
    // With one ship only the current player's lives count; taking turns, the current player out
    // alone hands over the turn and both out end the game; two ships at once end only when both
    // are out. Mode 3 is none of these and always plays on.
    const Case cases[] = {
        {MODE_ONE_PLAYER, false, false, OUT_OF_LIVES_PLAY_ON},
        {MODE_ONE_PLAYER, true, false, OUT_OF_LIVES_END_GAME},
        {MODE_ONE_PLAYER, false, true, OUT_OF_LIVES_PLAY_ON},
        {MODE_TIME_TRIAL, true, false, OUT_OF_LIVES_END_GAME},
        {MODE_TIME_TRIAL, false, true, OUT_OF_LIVES_PLAY_ON},
        {MODE_TWO_PLAYERS_TURNS, false, false, OUT_OF_LIVES_PLAY_ON},
        {MODE_TWO_PLAYERS_TURNS, true, false, OUT_OF_LIVES_SWITCH_PLAYER},
        {MODE_TWO_PLAYERS_TURNS, false, true, OUT_OF_LIVES_PLAY_ON},
        {MODE_TWO_PLAYERS_TURNS, true, true, OUT_OF_LIVES_END_GAME},
        {MODE_TWO_PLAYERS_TOGETHER, true, false, OUT_OF_LIVES_PLAY_ON},
        {MODE_TWO_PLAYERS_TOGETHER, false, true, OUT_OF_LIVES_PLAY_ON},
        {MODE_TWO_PLAYERS_TOGETHER, true, true, OUT_OF_LIVES_END_GAME},
        {3, true, true, OUT_OF_LIVES_PLAY_ON},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutOfLivesOutcome(c.mode, c.currentOut, c.otherOut), c.action)
            << "mode " << c.mode << " current " << c.currentOut << " other " << c.otherOut;
    }
    // Spent when the first value is at the second or below it.
    EXPECT_TRUE(LivesSpent(100, 100));
    EXPECT_TRUE(LivesSpent(99, 100)) << "below the base counts as out too";
    EXPECT_FALSE(LivesSpent(101, 100));
}

TEST_F(DriverFixture, GetReadyHandsTheTurnOverAndEndsTheGameOnce)
{
    ArmEndCount();
    // UpdateGetReady is the last step of a get-ready frame, so Note<0> in s_calls shows that the
    // frame ran to its end.
    StandIn(GS_GET_READY, "UpdateGetReady", kNotes[0]);

    // Taking turns, only the current player out: the turn goes over and the
    // frame runs on.
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    g_session.currentPlayer = 1;
    SetOutOfLives(0, false);
    SetOutOfLives(1, true);
    g_gameState = GS_GET_READY;
    s_calls.clear();
    Frame();
    EXPECT_EQ(g_session.currentPlayer, 0) << "the turn went over";
    EXPECT_EQ(g_gameState, GS_TURN_GET_READY);
    EXPECT_EQ(EndCount(), 0);
    // After the hand-over the frame still reached its last step.
    EXPECT_EQ(s_calls, std::vector<int>{0});

    // Both out: the game ends, and nothing of the ended game runs after it,
    // not even a second end through the time trial's clock.
    SetOutOfLives(0, true);
    g_gameState = GS_GET_READY;
    s_calls.clear();
    Frame();
    EXPECT_EQ(EndCount(), 1);
    EXPECT_EQ(g_gameState, GS_GAME_OVER);
    // The game ended in CheckOutOfLives, and the later steps of that frame, UpdateGetReady among
    // them, didn't run.
    EXPECT_TRUE(s_calls.empty());

    g_session.gameMode = MODE_TIME_TRIAL;
    g_session.currentPlayer = 0;
    g_gameState = GS_GET_READY;
    // Due 1 ms after the current clock, so the next 16 ms frame is past it, while player 0 is
    // still out of lives from above; CheckTimeTrialClock in the common part runs before
    // CheckOutOfLives, and the clock ends up off.
    g_frameDriverForProgram.timeTrialEndMs = s_clock + 1;
    ArmEndCount();
    Frame();
    EXPECT_EQ(EndCount(), 1) << "the clock ran out and the player is out of lives: one end";
    EXPECT_EQ(g_frameDriverForProgram.timeTrialEndMs, kDeadlineOff);

    // Two ships at once play on while one of them has lives.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_gameState = GS_GET_READY;
    SetOutOfLives(0, true);
    SetOutOfLives(1, false);
    ArmEndCount();
    Frame();
    EXPECT_EQ(EndCount(), 0);
    EXPECT_EQ(g_gameState, GS_GET_READY);
}

TEST_F(DriverFixture, TheTimeTrialClockEndsTheGameWhenItRunsOut)
{
    ArmEndCount();
    g_session.gameMode = MODE_TIME_TRIAL;
    g_gameState = GS_PLAYING;
    Frame();
    // Due 100 ms after the stamp: Frame(100) puts the clock on the deadline itself, and Frame(1)
    // one past it.
    g_frameDriverForProgram.timeTrialEndMs = g_nowMs + 100;
    Frame(100);
    EXPECT_EQ(EndCount(), 0) << "due only once the clock has passed it";
    Frame(1);
    EXPECT_EQ(EndCount(), 1);
    Frame(1);
    EXPECT_EQ(EndCount(), 1);

    // Other modes ignore it.
    g_session.gameMode = MODE_ONE_PLAYER;
    g_gameState = GS_PLAYING;
    // Already passed after the 50 ms frame, yet one-player mode doesn't act on it.
    g_frameDriverForProgram.timeTrialEndMs = g_nowMs + 1;
    Frame(50);
    EXPECT_EQ(EndCount(), 1);
}

// ---- Common part

TEST_F(DriverFixture, TheInputLockLastsUntilTheClockPassesIt)
{
    g_gameState = GS_MAIN_MENU;
    Frame();
    // The lock is due 500 ms after the stamp; it still holds at +499 and at +500 exactly and is
    // gone at +501, so it is released only once the clock has passed it.
    SetInputLock();
    EXPECT_EQ(g_inputLock, 1);
    EXPECT_EQ(g_inputLockUntil, g_nowMs + 500);
    Frame(499);
    EXPECT_EQ(g_inputLock, 1);
    Frame(1);
    EXPECT_EQ(g_inputLock, 1) << "at the deadline itself the lock holds";
    Frame(1);
    EXPECT_EQ(g_inputLock, 0);
}

TEST_F(DriverFixture, F7WritesOneScreenshotPerPress)
{
    // The screenshot needs a real window to read from.
    SysInit();
    ASSERT_TRUE(SysOpenWindow(800, 600, true, "frame driver test", nullptr));
    // Off, so that the press can be seen to set the idle deadline to 60000 ms after the stamp.
    g_idleDeadline = kDeadlineOff;
    const fs::path folder = fs::path(GameUserFolder()) / "screenshots";
    g_gameState = GS_MAIN_MENU;
    Frame();
    keys[SDL_SCANCODE_F7] = true;
    // The press is seen on a frame where F7 went from up to down: one file, ScreenShot001.jpg.
    // Holding it over two more frames writes no second file; letting go and pressing again writes
    // ScreenShot002.jpg.
    Frame();
    EXPECT_TRUE(fs::exists(folder / "ScreenShot001.jpg"));
    EXPECT_EQ(g_idleDeadline, g_nowMs + 60000) << "the key click counts as the player's presence";
    Frame();
    Frame();
    EXPECT_FALSE(fs::exists(folder / "ScreenShot002.jpg")) << "held, it shoots once";
    keys[SDL_SCANCODE_F7] = false;
    Frame();
    keys[SDL_SCANCODE_F7] = true;
    Frame();
    EXPECT_TRUE(fs::exists(folder / "ScreenShot002.jpg"));
    EXPECT_EQ(g_idleDeadline, g_nowMs + 60000);
    SysCloseWindow();
}

TEST(Mouse, APointerOffTheScreenIsPutBackInsideIt)
{
    struct Case {
        int v, size, back;
    };
    // Each coordinate is held within 0 to size - 1: -40 becomes 0 and 800 or 1200 of 800 become
    // 799.
    const Case cases[] = {
        {-40, 800, 0},    {-1, 800, 0}, {0, 800, 0},     {400, 800, 400}, {799, 800, 799}, {800, 800, 799},
        {1200, 800, 799}, {-1, 600, 0}, {599, 600, 599}, {600, 600, 599}, {900, 600, 599},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointerBackOnScreen(c.v, c.size), c.back) << c.v << " of " << c.size;
    }
}

TEST_F(DriverFixture, AMovedPointerTurnsMouseModeOnButNotInPlay)
{
    g_gameState = GS_MAIN_MENU;
    Frame();
    g_mouseIdleFrames = 30;
    g_mouseMode = 0;
    // The pointer's real place differs from -100, so this frame sees a move and keeps -100 as the
    // previous x.
    g_mouseX = -100;  // as if the pointer stood elsewhere last frame
    Frame();
    EXPECT_EQ(g_frameDriverForProgram.mouseMoved, 1);
    EXPECT_EQ(g_mouseMode, 1);
    EXPECT_EQ(g_mouseIdleFrames, 1) << "the move resets it, the title then counts its frame";
    EXPECT_EQ(g_frameDriverForProgram.prevMouseX, -100);
    Frame();
    // Nothing moved between these two frames.
    EXPECT_EQ(g_frameDriverForProgram.mouseMoved, 0);

    g_gameState = GS_PLAYING;
    g_mouseX = -100;
    Frame();
    EXPECT_EQ(g_frameDriverForProgram.mouseMoved, 1);
    // In play a move is still noted, but mouse mode stays off.
    EXPECT_EQ(g_mouseMode, 0);
}

TEST_F(DriverFixture, TheCommonPartKeepsMusicAndSpeechGoing)
{
    // A sound folder of its own with one voice and one song, so that InitSound finds the welcome
    // sample and a title song.
    const fs::path dir = fixture::UseSoundFolder("common-part");
    fixture::WriteFile(dir / "data/samples/voices/1/welcome.wav", fixture::WavBytes(22050));
    fixture::WriteFile(dir / "data/music/title.mus", fixture::WavBytes(44100, 44100, 2));
    g_settings.voiceMessages = 1;
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    InitSound(1);
    ASSERT_EQ(g_soundEnabled, 1);
    ASSERT_NE(g_voiceSamples[VOICE_WELCOME], 0u);
    SetMusicScene(MUSIC_TITLE);
    g_gameState = GS_MAIN_MENU;
    Frame();
    // The first frame queues the welcome voice, and the next frame says it.
    ASSERT_EQ(g_speechQueueCount, 1);
    EXPECT_EQ(g_speechQueue[0].sample, g_voiceSamples[VOICE_WELCOME]);
    Frame();
    EXPECT_EQ(g_speechQueueCount, 0) << "said on the next frame";
    // With the speech no longer busy, a further frame still queues nothing: the welcome is queued
    // once per run.
    g_speechBusyUntil = kDeadlineOff;
    Frame();
    EXPECT_EQ(g_speechQueueCount, 0) << "once per run";

    g_frameDriverForProgram.nextSongMs = g_nowMs + 1500;
    // The clock lands on the song's deadline itself and nothing starts; 1 ms later the song starts
    // and its deadline is turned off.
    Frame(1500);
    EXPECT_EQ(g_musicStream, 0u);
    Frame(1);
    EXPECT_NE(g_musicStream, 0u);
    EXPECT_TRUE(SysChannelPlaying(g_musicStream));
    EXPECT_EQ(g_frameDriverForProgram.nextSongMs, kDeadlineOff);
    EXPECT_FALSE(SysAudioPaused());

    // Due during a pause: it starts, and is paused at once.
    g_gameState = GS_PLAYING;
    Frame();
    PauseGame();
    // Sound is resumed by hand while paused, so that the song starting can be seen to pause it
    // again.
    SysResumeAudio();
    const SoundHandle before = g_musicStream;
    g_frameDriverForProgram.nextSongMs = g_nowMs + 100;
    Frame(200);
    EXPECT_NE(g_musicStream, 0u);
    EXPECT_NE(g_musicStream, before) << "the song started again";
    EXPECT_TRUE(SysAudioPaused());
}

TEST_F(DriverFixture, F6InAPauseRestartsTheGameMusicOfTheMode)
{
    const fs::path dir = fixture::UseSoundFolder("f6");
    fixture::WriteFile(dir / "data/music/valkoren.mus", fixture::WavBytes(44100, 44100, 2));
    fixture::WriteFile(dir / "data/music/timetrial.mus", fixture::WavBytes(44100, 44100, 2));
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    OpenSound();
    SetMusicScene(MUSIC_SHOP);
    g_gameState = GS_SHOP;
    // A shop frame first, so that the pause remembers GS_SHOP and the scene set here is the
    // shop's.
    Frame();
    PauseGame();
    Frame();  // the key is seen up first
    keys[SDL_SCANCODE_F6] = true;
    // F6 in the pause switches to the game scene and starts its song; holding it starts nothing
    // new, and after it goes up a new press in time-trial mode starts the time trial's song.
    Frame();
    EXPECT_EQ(g_musicScene, MUSIC_GAME);
    ASSERT_NE(g_musicStream, 0u);
    const SoundHandle first = g_musicStream;
    Frame();
    EXPECT_EQ(g_musicStream, first) << "once per press";
    keys[SDL_SCANCODE_F6] = false;
    Frame();
    g_session.gameMode = MODE_TIME_TRIAL;
    keys[SDL_SCANCODE_F6] = true;
    Frame();
    EXPECT_EQ(g_musicScene, MUSIC_TIME_TRIAL);
    EXPECT_NE(g_musicStream, first);
    CloseSound();
}

// ---- States with rules of their own

TEST_F(DriverFixture, TheShopFrameSetsTheShopperAndEndsTheWarp)
{
    // Taking turns, a shop frame makes the current player the shopper and clears the warp under
    // way.
    g_frameDriverForGame.warpUnderWay = 1;
    g_session.shopPlayer = 0;
    g_session.currentPlayer = 1;
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    g_gameState = GS_SHOP;
    Frame();
    EXPECT_EQ(g_session.shopPlayer, 1);
    EXPECT_EQ(g_frameDriverForGame.warpUnderWay, 0);

    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_session.shopPlayer = 0;
    Frame();
    EXPECT_EQ(g_session.shopPlayer, 0) << "with two ships the shop keeps its own turn";
}

TEST_F(DriverFixture, TheStormMeterShowsThroughTheStormAndItsEnd)
{
    g_gameState = GS_METEOR_STORM;
    Frame();
    // The storm frame keeps the meter on for 1000 ms after the stamp, and the storm's end frame
    // for 10000 ms.
    EXPECT_EQ(g_meteorStormForProgram.meterUntil, g_nowMs + 1000);
    g_gameState = GS_METEOR_STORM_END;
    Frame();
    EXPECT_EQ(g_meteorStormForProgram.meterUntil, g_nowMs + 10000);
}

TEST_F(DriverFixture, BannersHoldBackTheRoundsUpdates)
{
    // The banners' own updates run first and set the flags from their times.
    StandIn(GS_METEOR_STORM, "UpdateMeteorStorm", nullptr);
    StandIn(GS_METEOR_STORM, "CheckMeteorStormCollisions", kNotes[0]);
    StandIn(GS_METEOR_STORM_END, "EndMeteorStorm", kNotes[1]);
    StandIn(GS_GEM_DROP, "UpdateGemDrop", kNotes[2]);
    StandIn(GS_GEM_DROP, "CatchDropGems", kNotes[3]);

    for (bool showing : {true, false}) {
        s_calls.clear();
        g_gameState = GS_METEOR_STORM;
        // s_clock + 1000 is still ahead after the 16 ms frame, and s_clock - 1 is already past;
        // the storm's end frame reads the same banner time.
        g_meteorStormForProgram.bannerUntil = showing ? s_clock + 1000 : s_clock - 1;
        Frame();
        g_gameState = GS_METEOR_STORM_END;
        Frame();
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 1;
        g_gameState = GS_GEM_DROP;
        g_gemDropForGame.bannerUntil = showing ? s_clock + 1000 : s_clock - 1;
        Frame();
        // While the banners show, none of the four held-back steps run; once they are over, all
        // four run in frame order.
        EXPECT_EQ(s_calls, showing ? std::vector<int>{} : std::vector<int>({0, 1, 2, 3}));
    }
}

TEST_F(DriverFixture, LeavingTheMemoryStationDrawsThePlayField)
{
    // The stand-ins read these through no capture: statics, which a run
    // after another in the process finds as the last one left them.
    static bool finish;
    static bool banner;
    finish = false;
    banner = false;
    StandIn(GS_MEMORY_STATION, "UpdateMemoryIntroBanner", [] { g_memoryStationForGame.introOn = banner ? 1 : 0; });
    StandIn(GS_MEMORY_STATION, "FinishMemoryStation", [] {
        if (finish) {
            g_gameState = GS_PLAYING;
        }
    });
    StandIn(GS_MEMORY_STATION, "UpdateWarpSequence", kNotes[0]);
    StandIn(GS_MEMORY_STATION, "UpdateMemoryStation", kNotes[1]);

    g_gameState = GS_MEMORY_STATION;
    s_calls.clear();
    Frame();
    // Without the banner both later steps run.
    EXPECT_EQ(s_calls, std::vector<int>({0, 1}));
    EXPECT_EQ(g_screenCallback, DrawMemoryStationFrame) << "the station draws itself";

    banner = true;
    s_calls.clear();
    Frame();
    // With the intro on, only UpdateWarpSequence runs and UpdateMemoryStation is held back.
    EXPECT_EQ(s_calls, std::vector<int>{0});

    finish = true;
    s_calls.clear();
    Frame();
    // Once FinishMemoryStation has left the state, neither later step runs in that frame, and the
    // screen picked is the play field's.
    EXPECT_TRUE(s_calls.empty());
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(g_screenCallback, DrawGameFrame) << "once left, the play field is drawn";
}

}  // namespace

namespace {

// The routine the driver runs for the step of the given name in a frame of
// the state.
void (*StepRoutine(int state, const std::string& name))()
{
    // A probe of its own, because the tests below run without DriverFixture; the first step with
    // that name wins, and a name the state doesn't run gives nullptr.
    fixture::ScopedStepProbe probe;
    for (const fixture::RanStep& step : fixture::StepsOfFrame(state)) {
        if (step.name == name) {
            return step.routine;
        }
    }
    return nullptr;
}

// The music below cannot know the promotion screen: the driver's step hands
// it the length of the song that ran out.
TEST(SongEndStep, OnlyASongOfRealLengthThatRanOutEndsThePromotion)
{
    auto* step = StepRoutine(GS_PROMOTION, "CheckSongEndAndPromotion");
    ASSERT_NE(step, nullptr);
    g_gameState = GS_PROMOTION;
    g_nowMs = 500000;
    // Show and wait are both over and the banner is on, so only the song decides whether the
    // screen ends.
    ResetPromotionForGame();
    g_promotionForGame.showUntil = g_nowMs - 1;  // past its show time
    g_promotionForGame.waitUntil = g_nowMs - 1;
    g_promotionForGame.bannerOn = 1;

    g_songLengthMs = 90000;
    g_songEndMs = g_nowMs + 1000;
    step();
    EXPECT_FALSE(PromotionScreenOver()) << "the song still plays";
    g_songLengthMs = 1800000;  // a song of unknown length
    g_songEndMs = g_nowMs - 1;
    step();
    EXPECT_FALSE(PromotionScreenOver());
    g_songLengthMs = 90000;
    g_songEndMs = g_nowMs - 1;
    // A 90 s song whose end has passed ends the screen and takes its banner down.
    step();
    EXPECT_TRUE(PromotionScreenOver());
    EXPECT_EQ(g_promotionForGame.bannerOn, 0);
    // Put back, so that later tests in the process don't find the promotion state.
    g_gameState = GS_MAIN_MENU;
}

// The effects sit below the play field: the driver's steps hand them the
// current player's warp, and with two ships at once the explosions' step
// makes player 0 current for the rest of the frame.
TEST(EffectSteps, TheWarpOfTheCurrentPlayerCarriesTheEffects)
{
    // The trig tables are built before any effect step reads them.
    BuildDegreeTrigTables();
    auto* explosions = StepRoutine(GS_PLAYING, "UpdateExplosions");
    auto* particles = StepRoutine(GS_PLAYING, "UpdateParticles");
    auto* sparks = StepRoutine(GS_PLAYING, "UpdateSparks");
    ASSERT_NE(explosions, nullptr);
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(sparks, nullptr);

    g_players[0].warpRunning = 0.5f;
    g_players[0].warpSpeed = 6.0f;
    g_players[1].warpRunning = 0.0f;
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_session.currentPlayer = 1;
    g_explosionsForProgram.explosions[0] = Explosion{};
    g_explosionsForProgram.explosions[0].active = 1;
    g_explosionsForProgram.explosions[0].kind = 1;
    g_explosionsForProgram.explosions[0].frameTimer = 5.0f;
    // With two ships at once and player 1 current, the step makes player 0 current, and player 0's
    // warp speed of 6 carries the explosion from y 0 to 6.
    explosions();
    EXPECT_EQ(g_session.currentPlayer, 0);
    EXPECT_FLOAT_EQ(g_explosionsForProgram.explosions[0].y, 6.0f);

    g_session.gameMode = MODE_ONE_PLAYER;
    g_session.currentPlayer = 1;
    g_explosionsForProgram.particles[0] = Particle{1, 10, 20, 2, 3, 0.5f, 0, 30, 350, 4, 1, 2, 3};
    // In one-player mode the current player stays as it is; player 1 doesn't warp, so only the
    // particle's own motion moves it, from x 10 to 12.
    particles();
    EXPECT_EQ(g_session.currentPlayer, 1);
    EXPECT_FLOAT_EQ(g_explosionsForProgram.particles[0].x, 12.0f) << "player 1 is not warping";
    g_session.currentPlayer = 0;
    // Stepped again with player 0 current, the particle is carried down by that player's warp
    // while x stays at 12.
    particles();
    EXPECT_FLOAT_EQ(g_explosionsForProgram.particles[0].x, 12.0f);
    EXPECT_FLOAT_EQ(g_explosionsForProgram.particles[0].y, 29.0f) << "player 0's warp carries it down";

    // The sparks step by the frame's movement factor.
    g_debrisForProgram.sparks[0] = Spark{1, 0, 0, 10, 1, 0, 255, 255, 255, 0, 0, 0, 0};
    g_debrisForProgram.sparkCount = 1;
    g_gameSpeed = 3.0f;
    // At a movement factor of 3 the spark's radius grows from 10 to 13.
    sparks();
    EXPECT_FLOAT_EQ(g_debrisForProgram.sparks[0].radius, 13.0f);
}

// While a level loads its pictures the corner flare makes its five draws a
// pass; once its time is over it draws nothing and leaves the generator be.
TEST(LoadingFlare, FiveDrawsWhileItsTimeRuns)
{
    g_nowMs = 5000;
    g_flareEffectUntil = 5650;
    // Any fixed seed will do: the five words are saved, five floats are drawn and the next RandInt
    // noted, then the words are put back, so the flare must leave the generator exactly where five
    // draws would.
    SeedRandom(3);
    const uint32_t state[5] = {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
                               g_randomForProgram.t};
    for (int i = 0; i < 5; ++i) {
        (void)RandFloat(0.0f, 1.0f);
    }
    const int after = RandInt(0, 1 << 30);
    g_randomForProgram.x = state[0];
    g_randomForProgram.y = state[1];
    g_randomForProgram.z = state[2];
    g_randomForProgram.w = state[3];
    g_randomForProgram.t = state[4];
    DrawLoadingFlare();
    EXPECT_EQ(RandInt(0, 1 << 30), after);

    // At the end time itself the flare counts as over and leaves all five words untouched.
    g_nowMs = 5650;
    const uint32_t before[5] = {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
                                g_randomForProgram.t};
    DrawLoadingFlare();
    const uint32_t now[5] = {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
                             g_randomForProgram.t};
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(now)));
}

}  // namespace
