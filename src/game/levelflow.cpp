#include "game/levelflow.h"

#include "bonus/bonusrounds.h"
#include "bonus/meteorstorm.h"
#include "bonus/promotion.h"
#include "bonus/shop.h"
#include "bonus/warp.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "engine/debris.h"
#include "engine/random.h"
#include "engine/timestamps.h"
#include "game/framedriver.h"
#include "game/levelstart.h"
#include "game/shopexit.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "playfield/specialaliens.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>

LevelFlowForGame g_levelFlowForGame{};

void ResetLevelFlowForGame() { g_levelFlowForGame = LevelFlowForGame{}; }

namespace {

bool TwoShips() { return g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER; }

constexpr int kGetReadyVoiceGapMs = 50;
constexpr int kMalfunctionVoiceGapMs = 50;
constexpr int kFullVolume = 255;

bool VoiceLoaded(VoiceId id) { return g_voiceSamples[static_cast<size_t>(id)] != 0; }

void QueueVoice(VoiceId id) { QueueSpeech(g_voiceSamples[static_cast<size_t>(id)], kGetReadyVoiceGapMs, 1); }

// One of the GET READY calls, drawn among those the voice set has.
void QueueGetReadyVoice()
{
    const int n = 3 + (VoiceLoaded(VOICE_GETREADY2) ? 1 : 0) - (VoiceLoaded(VOICE_GETREADY) ? 0 : 1) -
                  (VoiceLoaded(VOICE_GETREADY3) ? 0 : 1);
    const int k = RandInt(0, n);
    QueueVoice(k <= 1 ? VOICE_GETREADY : k == 2 ? VOICE_GETREADY2 : VOICE_GETREADY3);
}

// Two ships at once: both named while both have lives, else the one left.
void QueueTogetherPlayersVoice()
{
    if (!IsOutOfLives(0) && !IsOutOfLives(1)) {
        QueueVoice(VOICE_PLAYERS);
    } else {
        QueueVoice(IsOutOfLives(0) ? VOICE_PLAYER2 : VOICE_PLAYER1);
    }
}

void QueuePlayerVoice()
{
    if (g_session.gameMode == MODE_TWO_PLAYERS_TURNS) {
        QueueVoice(g_session.currentPlayer == 0 ? VOICE_PLAYER1 : VOICE_PLAYER2);
    } else if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        QueueTogetherPlayersVoice();
    }
}

void PlayWarpStart() { PlaySample(g_effectSamples[SFX_WARP], -1, kFullVolume, 0.0f); }

// The time trial's GET READY is 1 s to its end: the trial races a three-minute clock, and a longer wait eats into it.
uint32_t GetReadyLength() { return g_session.gameMode == MODE_TIME_TRIAL ? kTimeTrialGetReadyMs : kGetReadyMs; }

// The texts of a GET READY phase for the player whose level it starts.
void BuildGetReadyLines(int player, const Player& p)
{
    auto& lines = g_levelFlowForGame.getReadyLines;
    switch (g_session.gameMode) {
        case MODE_TWO_PLAYERS_TURNS:
            std::snprintf(lines[0], kGetReadyLineSize, "GET READY PLAYER %d", player + 1);
            break;
        case MODE_TWO_PLAYERS_TOGETHER:
            std::snprintf(lines[0], kGetReadyLineSize, "%s", "G E T   R E A D Y   P L A Y E R S");
            break;
        default:
            std::snprintf(lines[0], kGetReadyLineSize, "%s", "G E T   R E A D Y");
            break;
    }
    if (g_session.gameMode == MODE_TIME_TRIAL) {
        lines[1][0] = '\0';
        lines[2][0] = '\0';
    } else {
        std::snprintf(lines[1], kGetReadyLineSize, "LEVEL %d", static_cast<int>(p.level));
        std::snprintf(lines[2], kGetReadyLineSize, "%.*s", kLevelNameMax, g_level.name.data());
    }
    g_levelFlowForGame.getReadyMessageUntil = g_nowMs + kGetReadyMessageMs;
}

// A ship's escorts fly off and it thaws as its warp begins; a rocket lock
// keeps the escorts with the ship.
void PrepareShipForWarp(Player& ship)
{
    if (!ship.alienLock) {
        ship.leftEscortUsed = 0;
        ship.rightEscortUsed = 0;
    }
    ship.freezeUntil = kDeadlineOff;
}

// A wave whose end is due ends the stage (warp and shop), or the level.
void EndLevelOrStage(Player& p)
{
    // Armed once: while the warp waits for the last pickups the wave end
    // comes round every frame, and the warp must not grow stronger each time.
    if (p.level >= 1 && LevelEndsStage() && !g_frameDriverForGame.warpUnderWay) {
        if (!p.warpOwnsLevelEnd) {
            ArmStageEndWarp(p, g_session.gameMode);
            ResetShopPanel();
        }
        return;
    }
    if (!p.warpPending && !p.warpOwnsLevelEnd) {
        CompleteLevel();
    }
}

void StartResultTable(Player& p)
{
    p.tallyShown = 0;
    p.tallyPaid = 0;
    p.tallyDone = 1;
}

bool WaveEndDue(const Player& p) { return p.waveDone != 0 && g_nowMs > p.waveDoneAt; }

}  // namespace

Player& WavePlayer() { return TwoShips() ? g_players[0] : CurrentPlayer(); }

bool LevelEndsStage()
{
    if (g_session.gameMode == MODE_TIME_TRIAL) {
        return false;
    }
    return g_level.kind == LEVEL_SWARM || g_level.kind == LEVEL_BONUS || g_level.kind == LEVEL_BOSS;
}

void CompleteLevel()
{
    if (g_session.gameMode != MODE_TIME_TRIAL && g_levelStartForLevel.levelCompleted) {
        return;
    }
    Player& p = WavePlayer();
    p.getReadyDone = 0;
    p.waveDone = 0;
    p.waveDoneAt = kDeadlineOff;
    g_levelFlowForGame.getReadyTextsBuilt = 0;
    ShortenMalfunctionInterval();
    if (p.level < INT32_MAX) {
        p.level += 1;
    }
    g_levelFlowForGame.levelsPlayedThisGame += 1;
    p.warpPending = 0;
    g_aliensForGame.getReadyEndMs = g_nowMs + GetReadyLength();
    g_gameState = GS_GET_READY;
    g_levelStartForLevel.levelCompleted = 1;
}

void UpdateGetReady()
{
    if (g_aliensForGame.getReadyEndMs == kDeadlineOff) {
        return;
    }
    if (DeadlinePassed(g_aliensForGame.getReadyEndMs, g_nowMs)) {
        g_aliensForGame.getReadyEndMs = kDeadlineOff;
        g_levelFlowForGame.getReadyTextsBuilt = 0;
        g_gameState = GS_PLAYING;
        StampLevelStart();
        return;
    }
    if (g_levelFlowForGame.getReadyTextsBuilt) {
        return;
    }
    if (TwoShips()) {
        g_session.currentPlayer = 0;
    }
    if (!CurrentPlayer().getReadyDone) {
        CurrentPlayer().warpBonus = 0;
        StartLevel();
        if (g_gameState == GS_GAME_OVER) {
            return;
        }
    }
    BuildGetReadyLines(g_session.currentPlayer, CurrentPlayer());
    ClearSpeechQueue();
    QueueGetReadyVoice();
    QueuePlayerVoice();
    g_aliensForGame.getReadyEndMs = g_nowMs + GetReadyLength();
    g_levelFlowForGame.getReadyTextsBuilt = 1;
}

void UpdateTurnGetReady()
{
    if (g_gameState == GS_GAME_OVER) {
        return;
    }
    if (DeadlinePassed(g_aliensForGame.getReadyEndMs, g_nowMs)) {
        g_aliensForGame.getReadyEndMs = kDeadlineOff;  // the aliens may move
    }
    if (g_levelFlowForGame.turnGetReadyEndMs == kDeadlineOff) {
        return;
    }
    if (DeadlinePassed(g_levelFlowForGame.turnGetReadyEndMs, g_nowMs)) {
        g_levelFlowForGame.turnGetReadyEndMs = kDeadlineOff;
        g_gameState = GS_PLAYING;
        g_levelFlowForGame.getReadyTextsBuilt = 0;
        return;
    }
    if (g_levelFlowForGame.getReadyTextsBuilt) {
        return;
    }
    if (!CurrentPlayer().getReadyDone) {
        StartLevel();
        if (g_gameState == GS_GAME_OVER) {
            return;
        }
    }
    BuildGetReadyLines(g_session.currentPlayer, CurrentPlayer());
    QueueGetReadyVoice();
    QueuePlayerVoice();
    g_levelFlowForGame.getReadyTextsBuilt = 1;
}

void SwitchPlayer()
{
    if (g_gameState == GS_GAME_OVER) {
        return;
    }
    StopLoopingSounds();
    const int leaving = g_session.currentPlayer == 1 ? 1 : 0;
    if (g_gameState == GS_WARP_MALFUNCTION) {
        // The malfunction fight is abandoned; the warp resumes on his next turn.
        ResetAlienField(leaving, true);
        g_players[static_cast<size_t>(leaving)].warpPending = 1;
    }
    g_session.currentPlayer = 1 - leaving;
    // The leaving player's shots would hit the new player's aliens and score
    // for the wrong player.
    EndAllPlayerShots();
    ClearAlienShots();
    ClearPickups();
    Player& p = CurrentPlayer();
    if (!p.warpPending) {
        // The state first: the level cache picks a malfunction level while
        // the state says a malfunction runs.
        g_gameState = GS_TURN_GET_READY;
        MakeLevelLive(p.level);
        ResetHurryTimer();
        g_levelFlowForGame.getReadyTextsBuilt = 0;
        p.waveDone = 0;
        p.waveDoneAt = kDeadlineOff;
        g_aliensForGame.getReadyEndMs = g_nowMs + kTurnAliensWaitMs;
        g_levelFlowForGame.turnGetReadyEndMs = g_nowMs + kTurnGetReadyMs;
        return;
    }
    // His stage had ended: his warp starts at once.
    PlayWarpStart();
    p.warpPhase1 = p.warpPhaseLength;
    PrepareShipForWarp(p);
    p.warpPending = 0;
    g_frameDriverForGame.warpUnderWay = 1;
    g_gameState = GS_WARP;
}
// ---- Steps of the frame driver

void CheckWaveComplete() { ApplyWaveCompleteRule(WavePlayer(), g_nowMs); }

void StartPendingWarp()
{
    Player& p = CurrentPlayer();
    if (!p.warpPending || p.bonusLevel != 0) {
        return;
    }
    if (g_gameState == GS_PLAYING && AnyPickupVisible()) {
        return;
    }
    PlayWarpStart();
    if (g_gameState == GS_PLAYING) {
        PlaySample(g_effectSamples[SFX_WARP3], -1, kFullVolume, 0.0f);
    }
    p.warpPhase1 = p.warpPhaseLength;
    if (TwoShips()) {
        PrepareShipForWarp(g_players[0]);
        PrepareShipForWarp(g_players[1]);
    } else {
        PrepareShipForWarp(p);
    }
    g_frameDriverForGame.warpUnderWay = 1;
    p.warpPending = 0;
    g_gameState = GS_WARP;
}

void EndWaveInPlay()
{
    Player& p = WavePlayer();
    if (!WaveEndDue(p)) {
        return;
    }
    if (g_session.gameMode == MODE_TIME_TRIAL && g_musicScene != MUSIC_TIME_TRIAL) {
        PlayGameMusic();  // the time trial's music comes back after a bonus scene
    }
    if (p.bonusLevel != 0) {
        if (!p.tallyDone) {
            // The result table first; it clears g_gameStateForGame.bonusResultsUntil when done.
            g_gameStateForGame.bonusResultsUntil = g_nowMs + kBonusResultsMs;
            if (TwoShips()) {
                StartResultTable(g_players[0]);
                StartResultTable(g_players[1]);
            } else {
                StartResultTable(p);
            }
            return;
        }
        if (g_gameStateForGame.bonusResultsUntil != kDeadlineOff) {
            return;
        }
    }
    EndLevelOrStage(p);
}

void EndMalfunctionWave()
{
    Player& p = WavePlayer();
    if (!WaveEndDue(p)) {
        return;
    }
    SetInputLock();
    p.warpPending = 1;
    ResetShopPanel();
    p.warpOwnsLevelEnd = 1;
}

void ClearShopPlayerWarpPending() { CurrentPlayer().warpPending = 0; }

void RepeatMalfunctionWarning()
{
    if (g_warpForProgram.malfunctionVoiceRepeats <= 0 ||
        !DeadlinePassed(g_warpForProgram.malfunctionVoiceAt, g_nowMs)) {
        return;
    }
    g_warpForProgram.malfunctionVoiceRepeats -= 1;
    g_warpForProgram.malfunctionVoiceAt = g_nowMs + kMalfunctionVoiceRepeatMs;
    QueueSpeech(g_voiceSamples[VOICE_WARPMALFUNCTION], kMalfunctionVoiceGapMs, 0);
}

namespace {

// A bonus round or the promotion is over and play goes on from a clean field:
// the round's wave counts as done, its shots are gone and the hurry-up ship
// waits its full time again.
void ClearFieldAfterRound()
{
    CountWaveAsDone(WavePlayer(), g_nowMs);
    ResetPlayfieldKeepEscorts();
    for (Player& p : g_players) {
        p.shotsInFlight = 0;
    }
}

constexpr float kStormMeterAwaySpeed = 0.04f;
constexpr int kPromotionFireworkChance = 2;  // in 100, per frame

}  // namespace

void EndMeteorStorm()
{
    SetInputLock();
    g_meteorStormForProgram.distance = 1.0f;
    ClearFieldAfterRound();
    RestoreShipAfterMeteorStorm();
    ResetHurryTimer();
    g_meteorStormForProgram.hudReady = 0;
    g_gameState = GS_PLAYING;
    // The meter slides away.
    g_meteorStormForProgram.meterSlideSpeed = kStormMeterAwaySpeed;
    g_meteorStormForProgram.meterSlidingIn = 0;
}

void LaunchPromotionFireworks()
{
    if (RandInt(0, 100) >= kPromotionFireworkChance) {
        return;
    }
    LaunchFirework();
    const int volume = RandInt(kFireworkVolumeLow, kFireworkVolumeHigh);
    PlaySample(g_effectSamples[SFX_EXPLO3], kEffectRates[RATE_FIREWORK_OWN].lowHz, volume, PanForX(400.0f));
}

void AfterPromotion()
{
    if (!PromotionScreenOver()) {
        return;
    }
    if (SecondPlayerMayShop()) {
        StartSecondPlayerShopVisit();
        return;
    }
    SetInputLock();
    ClearFieldAfterRound();
    ResetHurryTimer();
    CompleteLevel();
}
