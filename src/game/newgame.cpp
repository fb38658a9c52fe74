#include "game/newgame.h"

#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/timestamps.h"
#include "game/framedriver.h"
#include "core/frameroutines.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "core/session.h"
#include "persist/gamelog.h"
#include "core/settings.h"
#include "platform/window.h"
#include "playfield/alienshots.h"
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "playfield/shipdraw.h"

int32_t g_difficultyBeforeTimeTrial = DIFFICULTY_NORMAL;

namespace {

void DrawCounterCode(int player) { g_players[static_cast<size_t>(player)].counterCode = RandInt(0, kCounterCodeCount); }

constexpr int kAutoplayLives = 10;
constexpr int32_t kAutoplayMoney = 10000;
constexpr int32_t kAutoplayPace = 200;

int FrameRateFor(int32_t difficulty) { return difficulty == DIFFICULTY_EASY ? kEasyFrameRate : kNormalFrameRate; }

// The computer's game: plenty of lives, bullets and money, a random weapon
// and the fastest pace.
void StartAutoplayGame(Player& p)
{
    g_autoplayMenuFire = 1;
    SetLifeCount(p, kAutoplayLives);
    SetArmourCount(p, 1);
    p.score = 0;
    p.level = 1;
    p.bullets = kMaxBullets;
    p.money = kAutoplayMoney;
    p.weapon = static_cast<int16_t>(RandInt(0, 8));
    p.rank = 0;
    p.difficultyPace = kAutoplayPace;
}

}  // namespace

bool DemoRunning() { return g_playerControlFn == ControlShipDemo; }

void InstallModeHooks(bool demo)
{
    g_drawStarsFn = g_settings.starsAsPoints ? g_callDrawStarfieldAtShipSpeed : g_callDrawStreakStars;
    g_drawBordersFn = g_callDrawPlayfieldBorders;
    g_drawAlienShotsFn = g_settings.bulletIntensity == 1 ? DrawAlienShotsBright : DrawAlienShots;
    if (g_gameMode == MODE_TWO_PLAYERS_TOGETHER && !demo) {
        g_playerControlFn = ControlShipsTogether;
        g_collectPickupsFn = g_callCollectPickupsBothShips;
        g_alienShotsHitFn = CheckAlienShotsHitBothShips;
        g_scoopFn = ScoopCaptureBothShips;
        g_drawShipsFn = DrawShipsTogether;
        return;
    }
    // A demo may follow a duel: it needs the one-ship routines as much as
    // any one-ship game, only steered by the computer.
    g_playerControlFn = demo ? ControlShipDemo : ControlShipHuman;
    g_collectPickupsFn = g_callCollectPickups;
    g_alienShotsHitFn = CheckAlienShotsHitShip;
    g_scoopFn = ScoopCaptureAliens;
    g_drawShipsFn = DrawShipOnePlayer;
}

void SetupPlayersForGameMode()
{
    switch (g_gameMode) {
        case MODE_TWO_PLAYERS_TURNS:
            // Player 1's field is built now and waits for his first turn
            // (StartLevel marks his level started, so that turn does not build
            // it again). Player 0's level is built by the first GET READY, as
            // in every mode: the new game clears field 0 after the set-up, and
            // a level started here as well would be started twice.
            g_currentPlayer = 1;
            InitPlayer(1);
            StartLevel();
            g_currentPlayer = 0;
            InitPlayer(0);
            g_hudTopLineFn = g_callDrawTopLineTwoPlayersTurns;
            break;
        case MODE_TWO_PLAYERS_TOGETHER:
            // The shared field is built by the first GET READY (see above).
            g_currentPlayer = 0;
            InitPlayer(0);
            InitPlayer(1);
            g_hudTopLineFn = g_callDrawTopLineTwoPlayersTogether;
            break;
        case MODE_TIME_TRIAL:
            g_currentPlayer = 0;
            InitPlayer(0);
            g_hudTopLineFn = g_callDrawTopLineTimeTrial;
            break;
        default:
            g_currentPlayer = 0;
            InitPlayer(0);
            g_hudTopLineFn = g_callDrawTopLineOnePlayer;
            break;
    }
}

bool IsGameOver()
{
    const int current = g_currentPlayer == 1 ? 1 : 0;
    bool currentOut = false;
    bool otherOut = false;
    if (g_gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        currentOut = IsOutOfLives(0);
        otherOut = IsOutOfLives(1);
    } else {
        currentOut = IsOutOfLives(current);
        otherOut = IsOutOfLives(1 - current);
    }
    switch (OutOfLivesOutcome(g_gameMode, currentOut, otherOut)) {
        case OUT_OF_LIVES_END_GAME:
            return true;
        case OUT_OF_LIVES_SWITCH_PLAYER:
            SwitchPlayer();
            return false;
        case OUT_OF_LIVES_PLAY_ON:
            break;
    }
    return false;
}

void StartNewGame(bool /*refillSaves*/)
{
    // The profile's saved-game refill, the hiscore work copy, the warp
    // malfunction timing, the ending picture, the shop's first-visit flag and
    // the game-over voice flag are reset here once their units exist.
    const bool demo = DemoRunning();

    g_pausedPlayTime = 0;
    g_levelFrameCount = 0;

    // LATER(g_savedGamePending): a resumed saved game keeps its codes.
    DrawCounterCode(0);
    if (g_gameMode == MODE_TWO_PLAYERS_TURNS || g_gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        DrawCounterCode(1);
    }

    ResetWaveCounters();
    g_gameLog[0] = GameLogEntry{};
    g_session.powerSecondsMax = 45;
    g_session.lastGuardShipLevel = 0;
    g_session.perfectBonusStep = 0;
    g_session.perfectBonusArmed = 0;
    g_alienHitPointBonus = 0.0f;
    g_bossHitPointStep = 0.0f;

    SysSetFrameRate(kNormalFrameRate);
    // LATER(DecodeProfileSlot): a profile game; an easy profile plays EASY at 54 frames.

    g_mouseMode = 0;
    SysHideCursor();
    g_session.perfectBonusLevels = 0;
    g_session.bonusLevelsPlayed = 0;
    g_session.shotsFiredTotal = 0;
    g_session.aliensKilled = 0;
    g_levelStartTime = 0;
    g_levelsPlayedThisGame = 0;

    if (!demo) {
        g_settings.gamesPlayed += 1;
    }
    StampGameStart();

    SysSetFrameRate(FrameRateFor(g_settings.difficulty));
    CurrentPlayer().difficultyPace = g_settings.difficultyPace;

    ApplyDifficultyParameters();
    SetupPlayersForGameMode();
    g_currentPlayer = 0;
    if (g_callSetEffectsVolume) {
        g_callSetEffectsVolume(static_cast<int>(g_settings.effectVolume));
    }
    ResetPlayfield();

    g_getReadyTextsBuilt = 0;
    g_getReadyMessageUntil = kDeadlineOff;
    for (Player& p : g_players) {
        p.waveDone = 0;
        p.waveDoneAt = kDeadlineOff;
    }
    g_getReadyEndMs = g_nowMs + kGetReadyMs;
    SetInputLock();

    g_warpUnderWay = 0;
    for (Player& p : g_players) {
        p.warpPending = 0;
        p.warpOwnsLevelEnd = 0;
        p.warpRunning = 0.0f;
        p.warpSpeed = 0.0f;
    }

    if (g_gameMode == MODE_TIME_TRIAL) {
        g_difficultyBeforeTimeTrial = g_settings.difficulty;
        g_settings.difficultyPace = kTimeTrialPace;
        g_settings.difficulty = DIFFICULTY_NORMAL;
        // NORMAL's frame rate too: the frame rate is the game's speed, and
        // the time trial's clock runs in real time.
        SysSetFrameRate(FrameRateFor(g_settings.difficulty));
        SetupPlayersForGameMode();
        ApplyDifficultyParameters();
        g_difficultySpeed = kTimeTrialSpeed;
        g_backgroundZone = kTimeTrialBackgroundZone;
    }

    g_clearPlayfieldFn = ClearPlayfield;
    g_bonusResultsUntil = kDeadlineOff;
    CurrentPlayer().bonusLevel = 0;
    CurrentPlayer().tallyDone = 0;

    InstallModeHooks(demo);

    if (g_autoplay) {
        StartAutoplayGame(CurrentPlayer());
    }

    ResetFastestLevelTime();
    ResetFastestMeteorStormTime();
    g_lastAlienSeenMs = g_nowMs;
    g_gameState = GS_GET_READY;
}
