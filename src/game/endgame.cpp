/*
 * Ends a game and then takes the hiscore names. EndGame does the bookkeeping once the last life is
 * gone: it logs the game, frees both players' escorts, gives back a borrowed difficulty, adds the
 * play time to the settings at most once per game, records profile statistics outside the demo,
 * prepares both tallies and switches to GS_GAME_OVER with the hiscore music on. OpenNameEntry
 * installs RunHiscoreEntryScreen, which each frame types keys into g_hiscoresForProgram.nameEntry,
 * or takes the profile's name outright. On confirming it inserts the places, writes the hiscore
 * file and moves on to player two or to the title. g_demoExitGuard, counted down once per frame by
 * the frame driver, holds off BACKSPACE, RETURN and ESC for a while after a confirmation or a
 * rub-out.
 */
#include "game/endgame.h"

#include "bonus/bonuseffects.h"
#include "bonus/promotion.h"
#include "bonus/shop.h"
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/saturating.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/starfield.h"
#include "engine/text.h"
#include "engine/timestamps.h"
#include "engine/typingkeys.h"
#include "game/framedriver.h"
#include "game/levelflow.h"
#include "game/newgame.h"
#include "game/tally.h"
#include "persist/gamelog.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/levelcache.h"
#include "playfield/player.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/soundstems.h"

#include <algorithm>
#include <cstring>

EndGameForGame g_endGameForGame;
EndGameForProgram g_endGameForProgram{};
void ResetEndGameForProgram() { g_endGameForProgram = EndGameForProgram{}; }

void ResetEndGameForGame() { g_endGameForGame = EndGameForGame{}; }

namespace {

constexpr int kBackgroundZoneAfterGame = 1;
// The hall of fame page's show time, one minute, set for the attract cycle when the entry closes.
constexpr int kHallOfFameShowMs = 60000;
constexpr int kFireworkChance = 2;  // in 100, per frame
// The cursor shows while g_nowMs / 250 is even: 250 ms on, 250 ms off.
constexpr uint32_t kCursorBlinkMs = 250;
constexpr int kHeadingY = 230;
// The name line sits two gaps below the heading, at 230 + 2 * 20 = 270.
constexpr int kLineGap = 20;

// Both two-player modes, where a second player may still have placed after the first confirms.
bool TwoPlayerMode()
{
    return g_session.gameMode == MODE_TWO_PLAYERS_TURNS || g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER;
}

// The escorts a player still had are freed, so their graphics' usage falls.
void ReleaseEscortsOf(int player)
{
    Player& p = g_players[static_cast<size_t>(player)];
    AlienField& field = g_aliens[static_cast<size_t>(AlienFieldIndex(player))];
    for (int side = 0; side < 2; ++side) {
        // A side with no escort is skipped. A used side is always cleared, but only an index
        // inside 0..kAlienFieldSize-1 lowers its sheet's usage.
        int32_t& used = side == 0 ? p.leftEscortUsed : p.rightEscortUsed;
        const int index = side == 0 ? p.leftEscortAlien : p.rightEscortAlien;
        if (!used) {
            continue;
        }
        if (index >= 0 && index < kAlienFieldSize) {
            LowerAlienGfxScore(field[static_cast<size_t>(index)].sheet);
        }
        used = 0;
    }
}

int64_t PlayTicks()
{
    // The span between the start and stop ticks that EndGame copies into g_hiscoresForProgram,
    // with the game's paused play time handed to PlaySpan as well.
    return PlaySpan(g_hiscoresForProgram.playStopTicks, g_hiscoresForProgram.playStartTicks,
                    g_timestampsForGame.pausedPlayTime);
}

void EmptyName()
{
    // Underscores mark the free positions on screen. nameEntry holds kHiscoreNameSize characters
    // plus the terminator, and typing starts again at position 0.
    std::memset(g_hiscoresForProgram.nameEntry, '_', kHiscoreNameSize);
    g_hiscoresForProgram.nameEntry[kHiscoreNameSize] = '\0';
    g_hiscoresForProgram.nameEntryCursor = 0;
}

// A profile's name up to its terminator, padded with blanks.
void TakeProfileName()
{
    const char* name = GetProfileName(g_currentProfile);
    std::memset(g_hiscoresForProgram.nameEntry, ' ', kHiscoreNameSize);
    g_hiscoresForProgram.nameEntry[kHiscoreNameSize] = '\0';
    // At most kMaxTypedNameLength characters are copied, so a long profile name is cut and the
    // last position stays blank. The cursor is not moved.
    for (int i = 0; i < kMaxTypedNameLength && name[i] != '\0'; ++i) {
        g_hiscoresForProgram.nameEntry[i] = name[i];
    }
}

void RubOut()
{
    // At position 0 nothing is rubbed out, but the click and the guard still follow. The freed
    // position shows an underscore again.
    if (g_hiscoresForProgram.nameEntryCursor > 0) {
        g_hiscoresForProgram.nameEntryCursor -= 1;
        g_hiscoresForProgram.nameEntry[g_hiscoresForProgram.nameEntryCursor] = '_';
    }
    PlayKeyClick();
    // For the next kBackspaceGuardFrames frames NameKey refuses BACKSPACE and Typing skips its
    // held check. RETURN and ESC wait for the guard too.
    g_demoExitGuard = kBackspaceGuardFrames;
}

void TypeChar(char c)
{
    // The click sounds even for a character that is then dropped.
    PlayKeyClick();
    if (c == ' ' && g_hiscoresForProgram.nameEntryCursor == 0) {
        return;  // a name does not start with a blank
    }
    // Only positions 0..28 take a character, so with the cursor at 29 further characters are
    // dropped. Example: cursor 28 writes position 28 and moves to 29.
    if (g_hiscoresForProgram.nameEntryCursor >= 0 && g_hiscoresForProgram.nameEntryCursor < kMaxTypedNameLength) {
        g_hiscoresForProgram.nameEntry[g_hiscoresForProgram.nameEntryCursor] = c;
        g_hiscoresForProgram.nameEntryCursor += 1;
    }
}

// What the name takes: characters, and BACKSPACE while the guard is off.
bool NameKey(int key) { return KeyCodeToChar(key) != 0 || (key == GK_BACKSPACE && g_demoExitGuard < 1); }

// Every key pressed since the last frame, in the order it was pressed, so
// that fast typing loses no character and doubles none; then, as keys read
// as held, a key whose press came in during this frame.
void Typing()
{
    // SysTakeKeyPress hands out the queued presses that NameKey accepts, one per call, and a
    // negative value once none is left.
    for (int key = SysTakeKeyPress(NameKey); key >= 0; key = SysTakeKeyPress(NameKey)) {
        if (key == GK_BACKSPACE) {
            RubOut();
        } else {
            TypeChar(KeyCodeToChar(key));
        }
    }
    // A BACKSPACE read as newly pressed this frame, taken only once the guard has run out.
    if (g_demoExitGuard < 1 && SysKeyPressedOnce(GK_BACKSPACE)) {
        RubOut();
    }
    PollNameableKey();
    // A negative polled key means no nameable key is down, so the typing keys are rearmed for the
    // next one.
    if (g_typingKeysForProgram.polledKey < 0) {
        RearmTypingKeys();
        return;
    }
    const char c = KeyCodeToChar(g_typingKeysForProgram.polledKey);
    // Only a key that maps to a character and reads as pressed once this frame is typed. A key
    // still held from before adds nothing.
    if (c == 0 || !SysKeyPressedOnce(g_typingKeysForProgram.polledKey)) {
        return;
    }
    TypeChar(c);
}

void LeaveNameEntry()
{
    // No player is entering any more, and the title's idle deadline starts from now.
    g_session.currentPlayer = -1;
    g_idleDeadline = g_nowMs + kEndGameIdleMs;
    g_demoExitGuard = kNameEntryGuardFrames;
    ResetStarfield();
    // The hall of fame page that Confirm chose stays up for kHallOfFameShowMs.
    g_attractCycleForProgram.pageDuration = kHallOfFameShowMs;
    SetInputLock();
    g_gameState = GS_MAIN_MENU;
}

void Confirm()
{
    g_demoExitGuard = kNameEntryGuardFrames;
    PlayKeyClick();
    g_attractCycleForProgram.page = kHallOfFamePage;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
    // The table shown first: the time trial's own table, or the table of the difficulty played.
    g_session.hallOfFameTable = g_session.gameMode == MODE_TIME_TRIAL ? kTimeTrialTable : g_settings.difficulty;
    SetInputLock();
    // The player whose name it is; counting confirmations instead dropped
    // the entry of a second player who placed alone.
    const int player = std::clamp(static_cast<int>(g_session.currentPlayer), 0, kHiscorePlayers - 1);
    bool stormPlaced = false;
    int modeTable = -1;
    // InsertHiscorePlaces reports whether the storm table got a place and which mode table did; -1
    // means none.
    InsertHiscorePlaces(player, g_hiscoresForProgram.nameEntry, &stormPlaced, &modeTable);
    if (stormPlaced) {
        g_session.hallOfFameTable = kStormTable;
    }
    // Checked after the storm table, so a mode table's place wins when both were placed.
    if (modeTable >= 0) {
        g_session.hallOfFameTable = modeTable;
    }
    // Written before a second player's entry opens, so the first name is on file before the second
    // entry starts.
    WriteHiscoreFile();

    // Player two gets an entry only after player one's, and only when FindHiscorePlaces reports a
    // place for him. His name and the work copy start empty.
    if (TwoPlayerMode() && player == 0 && FindHiscorePlaces(1)) {
        g_session.currentPlayer = 1;
        EmptyName();
        ClearHiscoreWorkCopy();
        SetInputLock();
        return;
    }
    LeaveNameEntry();
}

void DrawNameEntry()
{
    FillScreenBlack();
    DrawScrollingBackground();
    DrawStarfieldStill();
    DrawFireworks();
    // Both heading strings share one line: the frame of asterisks in colour 6 lies under the title
    // in colour 0.
    DrawTextBig("****                       ****", TEXT_CENTRE, kHeadingY, 6);
    DrawTextBig("     N E W   H I S C O R E     ", TEXT_CENTRE, kHeadingY, 0);
    static constexpr const char* kHeadings[] = {"ENTER YOUR NAME PLAYER ONE", "ENTER YOUR NAME PLAYER TWO",
                                                "ENTER YOUR NAME PLAYER THREE", "ENTER YOUR NAME PLAYER FOUR"};
    // Clamped to 0..3, one per heading; the -1 set after the entry would show player one.
    const int player = std::clamp(static_cast<int>(g_session.currentPlayer), 0, 3);
    DrawTextBig(kHeadings[player], TEXT_CENTRE, kHeadingY + kLineGap, 1);
    DrawTextBig(g_hiscoresForProgram.nameEntry, TEXT_CENTRE, kHeadingY + 2 * kLineGap, 5);
    // The cursor is a line of blanks as long as the name, with '#' at the cursor. It is drawn
    // centred over the name, so the mark lands on the position typed next. Example: cursor 2 puts
    // '#' over the third character. A cursor past the end is clamped to the last position.
    if ((g_nowMs / kCursorBlinkMs) % 2 == 0) {
        char cursor[kHiscoreNameSize + 1];
        std::memset(cursor, ' ', kHiscoreNameSize);
        cursor[kHiscoreNameSize] = '\0';
        cursor[std::clamp(static_cast<int>(g_hiscoresForProgram.nameEntryCursor), 0, kHiscoreNameSize - 1)] = '#';
        DrawTextBig(cursor, TEXT_CENTRE, kHeadingY + 2 * kLineGap, 5);
    }
}

}  // namespace

bool ProfileGameEnded()
{
    // RunHiscoreEntryScreen also uses this to take the profile's name without typing.
    return IsProfileIndex(g_currentProfile) &&
           (g_session.gameMode == MODE_ONE_PLAYER || g_session.gameMode == MODE_TIME_TRIAL) && !DemoRunning();
}

void RecordProfileGameStatistics()
{
    const int n = g_currentProfile;
    const Player& p = CurrentPlayer();
    const bool onePlayer = g_session.gameMode == MODE_ONE_PLAYER;
    // A dozen changes, one write of the file.
    HoldProfileWrites(n);
    // Skipped when the profile's play time for this game is already in. This routine does not set
    // that flag.
    if (!g_profileStatsForGame.playTimeAdded) {
        AddProfilePlayTime(n, g_hiscoresForProgram.playStopTicks, g_hiscoresForProgram.playStartTicks,
                           g_timestampsForGame.pausedPlayTime);
    }
    // One-player games record the full set; a time trial records only its score.
    if (onePlayer) {
        RecordProfileHighScore(n, p.score);
        RecordProfileStormScore(n, p.stormScore);
        AddProfileBonusLevels(n, g_session.perfectBonusLevels, g_session.bonusLevelsPlayed);
        CheckBonusLevelShield(n);
        RecordProfileLevelTime(n, g_timestampsForGame.fastestLevelTime);
        RecordProfileStormTime(n, g_timestampsForGame.fastestMeteorStormTime);
        RecordProfileLevelReached(n, p.level);
        AddProfileLevelsPlayed(n, g_levelFlowForGame.levelsPlayedThisGame);
        g_levelFlowForGame.levelsPlayedThisGame = 0;
        // A game counts as played only once it got past level 1. The hit percentage counts only
        // past level 25.
        if (p.level > 1) {
            AddProfileGamesPlayed(n);
        }
        if (p.level > 25) {
            RecordProfileHitPercent(n, HitPercent(p.hits, p.shotsFired));
        }
        RecordProfileRank(n, p.rank);
    } else {
        RecordProfileTimeTrialScore(n, p.score);
    }
    AddProfileShotsFired(n, g_session.shotsFiredTotal);
    g_session.shotsFiredTotal = 0;
    AddProfileHits(n, g_session.aliensKilled);
    g_session.aliensKilled = 0;
    // The largest amount of money held during this game.
    RecordProfileMoney(n, g_bonusForGame.mostMoneyThisGame);
    // The one write that ends the hold begun by HoldProfileWrites.
    WriteHeldProfile();
}

void RestoreDifficultyAfterGame()
{
    if (g_session.gameMode == MODE_TIME_TRIAL) {
        g_settings.difficulty = g_newGameForProgram.difficultyBeforeTimeTrial;
    }
    g_settings.difficultyPace = kNormalPace;
}

void EndGame()
{
    // Back to the normal frame rate before the rest of the end runs.
    SysSetFrameRate(kNormalFrameRate);
    g_attractCycleForProgram.titleEntered = 1;
    g_sceneryForGame.backgroundZone = kBackgroundZoneAfterGame;

    // The log's last entry is written from the current player and the level's frame count before
    // the wave counters are reset.
    RecordGameLogEntry(CurrentPlayer(), g_aliensForGame.levelFrameCount);
    ResetWaveCounters();

    // Both players' escorts are freed, in every mode.
    ReleaseEscortsOf(0);
    ReleaseEscortsOf(1);

    RestoreDifficultyAfterGame();

    ResetHiscorePlaces();
    // A save from here on uses one of the profile's.
    g_shopForGame.leftOnce = 1;

    EndShieldAndScoop();
    SysStopAllSound();
    SysResumeAudio();

    // A demo game adds no play time and no profile statistics, and it sets no stop stamp.
    if (!DemoRunning()) {
        StampGameStop();
        // The program's start and stop stamps are copied for PlayTicks and for the profile's play
        // time.
        g_hiscoresForProgram.playStartTicks = g_timestampsForProgram.gameStartTime;
        g_hiscoresForProgram.playStopTicks = g_timestampsForProgram.gameStopTime;
        // settingsPlayTimeAdded keeps this game's time from being added twice; the per-game reset
        // clears it.
        if (!g_endGameForGame.settingsPlayTimeAdded) {
            // SaturatingAdd holds the total at its largest value instead of wrapping.
            g_settings.totalPlayTime = SaturatingAdd(g_settings.totalPlayTime, PlayTicks());
            g_endGameForGame.settingsPlayTimeAdded = 1;
        }
        if (ProfileGameEnded()) {
            RecordProfileGameStatistics();
        }
    }

    PrepareTally(0, 0);
    PrepareTally(1, 1);
    // The bonus page's tip: 1..18, or none for 0.
    g_tallyForProgram.endTipIndex = RandInt(0, 19);
    g_tallyForProgram.gameOverNextPage = 0;
    g_tallyForProgram.gameOverPageStart = static_cast<int32_t>(g_nowMs);
    g_tallyForProgram.gameOverPageMs = kTallyFirstPageMs;
    // The tally starts on its first page, shown for kTallyFirstPageMs from now.
    g_tallyForProgram.page = 1;
    PlayHiscoreMusic();
    // The flag outlives the game, so the next game knows the hiscore music is still on.
    g_endGameForProgram.hallOfFameMusicOn = 1;
    SetInputLock();
    g_idleDeadline = g_nowMs + kEndGameIdleMs;
    // From here each frame runs RunGameOver and the starfield.
    g_gameState = GS_GAME_OVER;
    ResetStarfield();
    g_promotionForGame.planetOn = 0;
    // The time trial clock is turned off, so CheckTimeTrialClock cannot end this game a second
    // time.
    StopTimeTrialClock();
}

void OpenNameEntry()
{
    // Sets a fresh name, the entry state and its screen routine, and starts with empty draw
    // queues.
    EmptyName();
    g_gameState = GS_HISCORE_ENTRY;
    g_screenCallback = RunHiscoreEntryScreen;
    ResetDrawQueues();
}

void RunHiscoreEntryScreen()
{
    // The screen stays installed until the title replaces it; once the
    // entry is over it must not take keys any more.
    const bool entering =
        g_gameState == GS_HISCORE_ENTRY || (g_gameState == GS_PAUSED && g_pausedState == GS_HISCORE_ENTRY);
    if (!entering) {
        return;
    }
    bool confirm = false;
    // A profile game's name is taken from the profile and confirmed on the first frame, without
    // typing.
    if (ProfileGameEnded()) {
        TakeProfileName();
        confirm = true;
    } else {
        // Fireworks start only outside a pause: RandInt(0, 100) < 2 fires on about 2 frames in
        // 100.
        if (g_gameState != GS_PAUSED && RandInt(0, 100) < kFireworkChance) {
            LaunchFirework();
            PlaySample(g_effectSamples[SFX_EXPLO3], kEffectRates[RATE_FIREWORK_OWN].lowHz,
                       RandInt(kFireworkVolumeLow, kFireworkVolumeHigh), g_panByX[kScreenWidth / 2]);
        }
        Typing();
        // RETURN counts only once the guard has run out.
        confirm = g_demoExitGuard < 1 && SysKeyPressedOnce(GK_RETURN);
    }
    if (confirm) {
        Confirm();
    } else if (g_demoExitGuard < 1 && SysKeyPressedOnce(GK_ESCAPE)) {
        g_frontEnd.returnToTitle();
        return;
    }
    // Confirm may have left the state, and a paused entry is not drawn here, so only a running
    // entry draws.
    if (g_gameState == GS_HISCORE_ENTRY) {
        DrawNameEntry();
    }
}
