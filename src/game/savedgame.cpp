#include "game/savedgame.h"

#include "bonus/bonusrounds.h"
#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "bonus/shoppurchases.h"
#include "core/bonusweights.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/timestamps.h"
#include "game/hud.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/newgame.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/savefile.h"
#include "platform/files.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/levelcache.h"
#include "playfield/levelformat.h"
#include "playfield/player.h"
#include "sound/music.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The image the resume checks, kept until the game is committed.
SavedGameState s_resumeState;

void PutHeaderToken(int64_t token)
{
    for (size_t i = 0; i < sizeof token; ++i) {
        g_saveFileForProgram.header[kSaveTokenOffset + i] =
            static_cast<uint8_t>(static_cast<uint64_t>(token) >> (8 * i));
    }
}

// The game the saved one is committed into: a fresh one-player game, as the
// profile window's CLOSE starts it, with the counter codes left to the file.
void StartResumedGame()
{
    g_session.gameMode = MODE_ONE_PLAYER;
    g_settings.difficulty = s_resumeState.session.savedDifficulty;
    g_savesLimitedByLogin = 0;
    g_savedGamePending = 1;
    StartNewGame(false);
    g_savedGamePending = 0;
    Player& p = CurrentPlayer();
    p.getReadyDone = 1;
    p.warpBonus = 0;
    StartLevel();
    g_aliensForGame.getReadyEndMs = kDeadlineOff;
    g_levelFlowForGame.getReadyTextsBuilt = 0;
    StampLevelStart();
    g_hudTopLineFn = DrawTopLineOnePlayer;
    g_gameState = GS_PLAYING;
}

// An escort the ship still carries gets its pictures from its own level.
bool BindEscort(Alien& a, int32_t level)
{
    if (level == -1 || !a.active || a.mode != ALIEN_ESCORT) {
        return false;
    }
    g_session.levelToActivate = level;
    ActivateCachedLevel();
    const size_t s = static_cast<size_t>(std::clamp(a.graphicSlot, 1, kAlienGfxSlots) - 1);
    a.sheet = g_slotSheets[s].sheet;
    a.hitSheet = g_slotSheets[s].hitSheet;
    a.prevSheet = nullptr;
    a.prevHitSheet = nullptr;
    a.hitMask = g_slotHitMasks[s];
    a.maskPitch = g_slotMaskPitches[s];
    a.maskHeight = g_slotMaskHeights[s];
    RaiseAlienGfxScore(a.sheet);
    return true;
}

// Step 4: the field as a level start leaves it, but with the escorts the
// ship carries; no alien keeps pictures or mask sizes from the file.
void ResetFieldKeepingEscorts(Player& p)
{
    ResetPlayfieldKeepEscorts();
    p.shotsInFlight = 0;
    const int fieldIndex = AlienFieldIndex(g_session.currentPlayer);
    AlienField& field = g_aliens[static_cast<size_t>(fieldIndex)];
    int kept[2] = {-1, -1};
    if (p.alienLock) {
        if (p.leftEscortUsed && BindEscort(field[static_cast<size_t>(p.leftEscortAlien)], g_session.escortLevelLeft)) {
            kept[0] = p.leftEscortAlien;
        }
        if (p.rightEscortUsed &&
            BindEscort(field[static_cast<size_t>(p.rightEscortAlien)], g_session.escortLevelRight)) {
            kept[1] = p.rightEscortAlien;
        }
    }
    if (kept[0] < 0) {
        p.leftEscortUsed = 0;
    }
    if (kept[1] < 0) {
        p.rightEscortUsed = 0;
    }
    for (int i = 0; i < kAlienFieldSize; ++i) {
        Alien& a = field[static_cast<size_t>(i)];
        if (a.active && i != kept[0] && i != kept[1]) {
            ReleaseAlienLoopOf(a);
            ResetAlienForLevel(a);
        }
    }
    // The field no ship plays in holds nothing of the file either.
    ResetAlienField(1 - fieldIndex, false);
    p.freezeUntil = kDeadlineOff;
}

}  // namespace

bool SaveGame(int profile)
{
    char path[kSavedGamePathSize];
    if (!IsProfileIndex(profile) || !SavedGamePath(path, sizeof path, profile)) {
        return false;
    }
    g_saveFileForProgram.header.fill(0);
    std::memcpy(g_saveFileForProgram.header.data(), kSaveMagic, sizeof kSaveMagic);
    StampGameStop();
    g_hiscoresForProgram.playStopTicks = g_timestampsForProgram.gameStopTime;
    g_hiscoresForProgram.playStartTicks = g_timestampsForProgram.gameStartTime;
    g_session.savedPlayTime =
        g_timestampsForProgram.gameStopTime - g_timestampsForGame.pausedPlayTime - g_timestampsForProgram.gameStartTime;
    g_session.savedDifficulty = g_settings.difficulty;
    g_session.saveFormatTag = g_saveFileForProgram.formatTag;
    const int64_t token = GenerateRecordId();
    PutHeaderToken(token);
    if (!EnsureProfilesFolder()) {
        WriteDebugLogF("The game could not be saved to %s: no profiles folder: %s\r\n", path, SysLastFileError());
        return false;
    }
    if (const char* failure = WriteSaveFile(path)) {
        WriteDebugLogF("The game could not be saved to %s: %s\r\n", path, failure);
        return false;
    }
    SetProfileSaveToken(profile, token);
    if (g_shopForGame.leftOnce || g_savesLimitedByLogin) {
        UseProfileSave(profile);
    }
    return true;
}

bool ResumeSavedGame(int profile)
{
    char path[kSavedGamePathSize];
    if (!IsProfileIndex(profile) || !SavedGamePath(path, sizeof path, profile)) {
        WriteDebugLogF("ERROR: Profile %d has no saved game to resume\n", profile);
        return false;
    }
    // 1. Everything is checked before anything of the title changes.
    if (!ReadSavedGame(path, s_resumeState, g_nowMs)) {
        WriteDebugLogF("ERROR: The saved game %s could not be resumed\n", path);
        return false;
    }
    StartResumedGame();
    CommitGameState(s_resumeState);

    // 2. The game is live: only now does the file go.
    ArchiveProfileSaveToken(profile, SaveHeaderToken(g_saveFileForProgram.header));
    std::remove(path);

    // 3. The ships' pictures are this run's.
    for (int player = 0; player < kPlayerSlots; ++player) {
        BindShipPictures(g_players[static_cast<size_t>(player)], player);
    }
    Player& p = CurrentPlayer();

    // 4.
    ResetFieldKeepingEscorts(p);

    // 5. The play time goes on from the saved value.
    StampGameStart();
    g_session.savedPlayTime = std::max<int64_t>(g_session.savedPlayTime, 0);
    g_timestampsForProgram.gameStartTime -= g_session.savedPlayTime;

    // 6. The deadlines came back absolute; the multipliers they time run again.
    for (size_t i = 0; i < kPlayerSlots; ++i) {
        const Player& q = g_players[i];
        if (DeadlineRunning(q.x2Until)) {
            g_scoreMultiplier[i] = 2;
        }
        if (DeadlineRunning(q.x5Until)) {
            g_scoreMultiplier[i] = 5;
        }
    }

    // 7. The saved game's difficulty, whatever the settings say now.
    g_settings.difficulty = g_session.savedDifficulty;
    g_settings.difficultyPace = kDifficultyPaces[static_cast<size_t>(g_settings.difficulty)];
    p.difficultyPace = g_settings.difficultyPace;
    SysSetFrameRate(FrameRateFor(g_settings.difficulty));
    RecomputeDifficultyForLevel();

    // 8.
    g_session.shopPlayer = 0;
    g_shopForProgram.saveAwardLatch = 0;
    UpdateShopProfileState();
    ResetShopPanel();
    PlayShopMusic();

    // 9.
    Player& shopper = g_players[0];
    if (shopper.superAutoFire) {
        shopper.autoFireInterval = kSuperAutoFireInterval;
    }
    if (!shopper.autoFireKept) {
        shopper.autoFire = shopper.superAutoFire;
    }
    shopper.nextAutoFireAt = g_nowMs;
    shopper.nextFireSoundAt = g_nowMs;
    if (shopper.level > 100) {
        MakeExtraBulletSpeedCommon();
    }

    // 10.
    g_secretViewerForProgram.open = 0;
    g_secretViewerForProgram.slide = kSecretViewerParked;
    g_gameState = GS_SHOP;
    SysHideCursor();
    ResetDrawQueues();
    WriteDebugLogF("Saved game of profile %d resumed at level %d\r\n", profile, p.level);
    return true;
}
