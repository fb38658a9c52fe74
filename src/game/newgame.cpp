#include "game/newgame.h"

#include "bonus/bonuseffects.h"
#include "bonus/bonusrounds.h"
#include "bonus/meteorstorm.h"
#include "bonus/promotion.h"
#include "bonus/shop.h"
#include "bonus/warp.h"
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/mousemode.h"
#include "core/saturating.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/starfield.h"
#include "engine/timestamps.h"
#include "game/endgame.h"
#include "game/ending.h"
#include "game/framedriver.h"
#include "game/hud.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/tally.h"
#include "persist/gamelog.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/shipdraw.h"
#include "playfield/specialaliens.h"
#include "sound/effects.h"
#include "sound/music.h"

NewGameForProgram g_newGameForProgram{};
void ResetNewGameForProgram() { g_newGameForProgram = NewGameForProgram{}; }

int FrameRateFor(int32_t difficulty) { return difficulty == DIFFICULTY_EASY ? kEasyFrameRate : kNormalFrameRate; }

namespace {

void DrawCounterCode(int player) { g_players[static_cast<size_t>(player)].counterCode = RandInt(0, kCounterCodeCount); }

constexpr int kAutoplayLives = 10;
constexpr int32_t kAutoplayMoney = 10000;
constexpr int32_t kAutoplayPace = 200;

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

void ChooseAlienShotRoutine()
{
    g_drawAlienShotsFn = g_settings.bulletIntensity == 1 ? DrawAlienShotsBright : DrawAlienShots;
}

void InstallShipRoutines(bool twoShips, bool demo)
{
    ChooseAlienShotRoutine();
    if (twoShips) {
        g_playerControlFn = ControlShipsTogether;
        g_collectPickupsFn = CollectPickupsBothShips;
        g_alienShotsHitFn = CheckAlienShotsHitBothShips;
        g_scoopFn = ScoopCaptureBothShips;
        g_drawShipsFn = DrawShipsTogether;
        return;
    }
    g_playerControlFn = demo ? ControlShipDemo : ControlShipHuman;
    g_collectPickupsFn = CollectPickups;
    g_alienShotsHitFn = CheckAlienShotsHitShip;
    g_scoopFn = ScoopCaptureAliens;
    g_drawShipsFn = DrawShipOnePlayer;
}

void InstallModeHooks(bool demo)
{
    ChooseStarRoutine(STARS_PLAY);
    // A demo may follow a duel: it needs the one-ship routines as much as
    // any one-ship game, only steered by the computer.
    InstallShipRoutines(g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER && !demo, demo);
}

void SetupPlayersForGameMode()
{
    switch (g_session.gameMode) {
        case MODE_TWO_PLAYERS_TURNS:
            // Player 1's field is built now and waits for his first turn
            // (StartLevel marks his level started, so that turn does not build
            // it again). Player 0's level is built by the first GET READY, as
            // in every mode: the new game clears field 0 after the set-up, and
            // a level started here as well would be started twice.
            g_session.currentPlayer = 1;
            InitPlayer(1, LoggedInProfileId());
            StartLevel();
            g_session.currentPlayer = 0;
            InitPlayer(0, LoggedInProfileId());
            g_hudTopLineFn = DrawTopLineTwoPlayersTurns;
            break;
        case MODE_TWO_PLAYERS_TOGETHER:
            // The shared field is built by the first GET READY (see above).
            g_session.currentPlayer = 0;
            InitPlayer(0, LoggedInProfileId());
            InitPlayer(1, LoggedInProfileId());
            g_hudTopLineFn = DrawTopLineTwoPlayersTogether;
            break;
        case MODE_TIME_TRIAL:
            g_session.currentPlayer = 0;
            InitPlayer(0, LoggedInProfileId());
            g_hudTopLineFn = DrawTopLineTimeTrial;
            break;
        default:
            g_session.currentPlayer = 0;
            InitPlayer(0, LoggedInProfileId());
            g_hudTopLineFn = DrawTopLineOnePlayer;
            break;
    }
}

bool IsGameOver()
{
    // The player whose ship is played, as CurrentPlayer() picks him: the game ends when he is out.
    const int current = static_cast<int>(&CurrentPlayer() - g_players.data());
    bool currentOut = false;
    bool otherOut = false;
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        currentOut = IsOutOfLives(0);
        otherOut = IsOutOfLives(1);
    } else {
        currentOut = IsOutOfLives(current);
        otherOut = IsOutOfLives(1 - current);
    }
    switch (OutOfLivesOutcome(g_session.gameMode, currentOut, otherOut)) {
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

// Every unit's state of one game, first the one whose reset draws a number:
// the draws of a game follow in a fixed order from here.
void ResetEveryUnitForGame()
{
    ResetWarpForGame();
    ResetGameStateForGame();
    ResetTimestampsForGame();
    ResetSessionForGame();
    ResetPlayerForGame();
    ResetAliensForGame();
    ResetLevelStartForGame();
    ResetSpecialAliensForGame();
    ResetSceneryForGame();
    ResetLevelFlowForGame();
    ResetFrameDriverForGame();
    ResetGameLogForGame();
    ResetMeteorStormForGame();
    ResetBonusRoundsForGame();
    ResetMessagesForGame();
    ResetScorePopupsForGame();
    ResetTallyForGame();
    ResetEndGameForGame();
    ResetShopForGame();
    ResetProfileStatsForGame();
    ResetPromotionForGame();
    // Every sound stops with the last game's loop channels and song position.
    ResetSoundForGame();
    ResetEndingForGame();
    g_frontEnd.resetEndScreensForGame();
}

void StartNewGame(bool refillSaves)
{
    const bool demo = DemoRunning();

    ResetEveryUnitForGame();
    if (refillSaves) {
        RefillProfileSaves(g_currentProfile);
    }
    ClearHiscoreWorkCopy();

    // A resumed saved game brings its own codes and draws none.
    if (!g_savedGamePending) {
        DrawCounterCode(0);
        if (g_session.gameMode == MODE_TWO_PLAYERS_TURNS || g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
            DrawCounterCode(1);
        }
    }

    SysSetFrameRate(kNormalFrameRate);
    if (IsProfileIndex(g_currentProfile) &&
        (g_session.gameMode == MODE_ONE_PLAYER || g_session.gameMode == MODE_TIME_TRIAL) && !demo) {
        // The game counts once it is over (g_profileStatsForGame.gamesToCount is 1 from the reset above).
        g_pickupsForProgram.gemPullSecretPending = 0;
        DecodeProfileSlot(g_currentProfile);
        // The profile keeps the settings it plays with, and the larger play time.
        g_playTimeKeep = g_profileRecord.settingsCopy.totalPlayTime;
        g_profileRecord.settingsCopy = g_settings;
        if (g_settings.totalPlayTime < g_playTimeKeep) {
            g_profileRecord.settingsCopy.totalPlayTime = g_playTimeKeep;
        }
        if (g_profileRecord.easyProfile) {
            g_settings.difficulty = DIFFICULTY_EASY;
            g_session.hallOfFameTable = 0;
            g_settings.difficultyPace = kEasyPace;
            SysSetFrameRate(kEasyFrameRate);
        }
        if (EncodeProfileSlot(g_currentProfile)) {
            WriteProfileFile(g_currentProfile);
        }
    }

    g_mouseMode = 0;
    SysHideCursor();

    if (g_endGameForProgram.hallOfFameMusicOn) {
        ReturnToTitleMusic();
        g_endGameForProgram.hallOfFameMusicOn = 0;
    }
    g_frontEnd.closeAllGuiWindows();

    if (!demo) {
        g_settings.gamesPlayed = SaturatingAdd(g_settings.gamesPlayed, 1);
    }
    StampGameStart();

    SysSetFrameRate(FrameRateFor(g_settings.difficulty));
    CurrentPlayer().difficultyPace = g_settings.difficultyPace;

    ApplyDifficultyParameters();
    SetupPlayersForGameMode();
    g_session.currentPlayer = 0;
    LoadTopScore();
    SetEffectsVolume(g_settings.effectVolume);
    SetSpeechVolume(g_settings.voiceVolume);
    ResetPlayfield();
    ClearSparks();
    TrackTopScore();

    for (Player& p : g_players) {
        p.waveDone = 0;
        p.waveDoneAt = kDeadlineOff;
    }
    g_aliensForGame.getReadyEndMs = g_nowMs + kGetReadyMs;
    SetInputLock();
    ResetHurryTimer();

    for (Player& p : g_players) {
        p.warpPending = 0;
        p.warpOwnsLevelEnd = 0;
        p.warpRunning = 0.0f;
        p.warpSpeed = 0.0f;
    }

    if (g_session.gameMode == MODE_TIME_TRIAL) {
        g_newGameForProgram.difficultyBeforeTimeTrial = g_settings.difficulty;
        g_settings.difficultyPace = kTimeTrialPace;
        g_settings.difficulty = DIFFICULTY_NORMAL;
        // NORMAL's frame rate too: the frame rate is the game's speed, and
        // the time trial's clock runs in real time.
        SysSetFrameRate(FrameRateFor(g_settings.difficulty));
        SetupPlayersForGameMode();
        ApplyDifficultyParameters();
        g_difficultySpeed = kTimeTrialSpeed;
        g_sceneryForGame.backgroundZone = kTimeTrialBackgroundZone;
    }
    // The mode's drop weights, the most money and no super gem drop.
    ResetBonusForGame();

    PlayGameMusic();
    CurrentPlayer().bonusLevel = 0;
    CurrentPlayer().tallyDone = 0;

    InstallModeHooks(demo);
    const ProfileStartRewards rewards = ApplyProfileStartBonuses();
    if (rewards.longTimeTrialClock) {
        g_frameDriverForProgram.timeTrialEndMs = g_nowMs + kLongTimeTrialMs;
    }
    if (g_autoplay) {
        StartAutoplayGame(CurrentPlayer());
    }

    g_lastAlienSeenMs = g_nowMs;
    g_gameState = GS_GET_READY;
}
