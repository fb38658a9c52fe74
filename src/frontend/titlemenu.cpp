/*
 * Runs the title screen's input once a frame. UpdateTitleMenu feeds window events and the menu
 * press, takes one key snapshot, and then hands it in a fixed order to the menu-bar items, the
 * profile key, the setting steppers, ESC, the hot keys, the game-start keys, the idle demo and the
 * attract cycle. Any step that can start a game or request a quit is followed by an early return,
 * so no later step acts on a frame that has left the title. The input lock and a focused text
 * field hold back the bar items and hot keys, but ESC runs even while windows are open.
 */
#include "frontend/titlemenu.h"

#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/mousemode.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/windowinput.h"
#include "engine/mathtables.h"
#include "engine/starfield.h"
#include "engine/weblinks.h"
#include "frontend/attractcycle.h"
#include "frontend/dialogs.h"
#include "frontend/dialogwindows.h"
#include "frontend/gamestarts.h"
#include "frontend/guiwindows.h"
#include "frontend/inputconfig.h"
#include "frontend/launches.h"
#include "frontend/menubuttons.h"
#include "frontend/musicplayer.h"
#include "frontend/profilewindow.h"
#include "frontend/titledemo.h"
#include "frontend/titlekeys.h"
#include "frontend/titlescreen.h"
#include "frontend/titlesettings.h"
#include "game/framedriver.h"
#include "game/hud.h"
#include "game/inputbindings.h"
#include "game/logout.h"
#include "game/videooptions.h"
#include "persist/hiscores.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "persist/settingsfile.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>

namespace {

// Moving the mouse counts as being there, as a press does.
constexpr uint32_t kMouseIdleMs = 120000;
// Number of frames g_mouseIdleFrames may count before mouse mode is switched off; at the title's
// 60 frames a second this is five seconds.
constexpr int kMouseModeIdleFrames = 300;
// After the profile window opens or closes, its toggle is ignored for this long: toggling at 4000
// ms blocks the next toggle until the clock passes 4750.
constexpr uint32_t kDialogDebounceMs = 750;

// Shows the settings page for a minute and locks title input for 500 ms before opening the page.
// Clearing the left-button latch stops the same click from acting again on the title.
void OpenWebPageFromMenu(const char* address)
{
    ShowAttractPage(3, kPageLongMs);
    LockTitleInput(kTitleLockMs);
    g_mouseLeftDown = 0;
    OpenWebPageForPlayer(address);
}

void OpenProfileListWindow()
{
    DisableGuiWindowInput();
    OpenProfileList();
}

// Carries out this frame's menu-bar id. The three start branches return at once because the game
// state has already changed. The A key opens or closes the profile list in the same way as its
// menu item does.
void RunBarItems(const TitleKeys& k)
{
    const int id = g_guiWindowsForProgram.menuClickedId;
    // Every game start needs ESC up, as in RunIdleDemo.
    if ((id == MENU_START || id == MENU_START_ONE_PLAYER) && EscUp()) {
        PlayKeyClick();
        PushIdleDeadline();
        g_session.gameMode = MODE_ONE_PLAYER;
        StartGameFromTitle();
        return;
    }
    if ((id == MENU_START_TWO_PLAYERS || id == MENU_START_DUEL) && EscUp()) {
        PlayKeyClick();
        PushIdleDeadline();
        // Both two-player modes log out the profile first, so no profile's settings or stats
        // follow a shared game.
        LogOutProfile();
        g_session.gameMode = id == MENU_START_TWO_PLAYERS ? MODE_TWO_PLAYERS_TURNS : MODE_TWO_PLAYERS_TOGETHER;
        StartGameFromTitle();
        return;
    }
    // With no time-trial levels loaded, the item does nothing.
    if (id == MENU_START_TIME_TRIAL && EscUp() && TimeTrialLevelsExist()) {
        PlayKeyClick();
        PushIdleDeadline();
        StartTimeTrialFromTitle();
        return;
    }
    switch (id) {
        case MENU_ABOUT:
            ShowAttractPage(1, kPageLongMs);
            break;
        case MENU_STORY:
            ShowAttractPage(2, kPageLongMs);
            break;
        case MENU_SETTINGS:
            ShowAttractPage(3, kPageLongMs);
            break;
        case MENU_BONUSES:
            ShowAttractPage(4, kPageLongMs);
            break;
        case MENU_HISCORE:
            g_session.hallOfFameTable = g_settings.difficulty;
            ShowAttractPage(5, kPageLongMs);
            break;
        case MENU_HELP:
            OpenWebPageFromMenu(WebLinkAddress(WEBLINK_HELP));
            break;
        case MENU_FAQ:
            OpenWebPageFromMenu(WebLinkAddress(WEBLINK_FAQ));
            break;
        case MENU_MANUAL:
            OpenWebPageFromMenu(WebLinkAddress(WEBLINK_MANUAL));
            break;
        default:
            break;
    }
    if (MenuClickedIn(MENU_HISCORE_EASY, MENU_HISCORE_TIME_TRIAL)) {
        // The hiscore items are consecutive ids, so their offset from MENU_HISCORE_EASY is the
        // table index: the first id gives table 0, the third gives table 2.
        g_session.hallOfFameTable = id - MENU_HISCORE_EASY;
        ShowAttractPage(5, kPageLongMs);
    }
    // The input configuration screen for both players.
    if (id == MENU_INPUT) {
        g_inputConfigForProgram.cursorRow = 0;
        g_gameState = GS_INPUT_CONFIG;
    }
    // Acts as a toggle. With no window open, it closes any remains and opens the list; with a
    // window open, it only closes them all, with a key click.
    if ((MenuClicked(MENU_USER_PROFILES) || k.a) ) {
        if (!AnyGuiWindowOpen()) {
            CloseAllGuiWindows();
            PlayKeyClick();
            OpenProfileListWindow();
        } else {
            CloseAllGuiWindows();
            PlayKeyClick();
        }
    }
    if (MenuClicked(MENU_PROFILES) ) {
        OpenProfileListWindow();
    }
    if (MenuClicked(MENU_QUIT_YES)) {
        QuitProgram();
    }
}

// TAB or the player's profile control opens and closes the profile window.
void RunProfileKey(const TitleKeys& k)
{
    Player& p = CurrentPlayer();
    bool info = false;
    // The profile control acts on the frame it is first held. The latch is 1 while the control is
    // up. On the first held frame it yields true and drops to 0, so later held frames yield false
    // until the control is released.
    if (IsProfileInfo(static_cast<int>(g_session.currentPlayer))) {
        info = p.profileInfoLatch != 0;
        p.profileInfoLatch = 0;
    } else {
        p.profileInfoLatch = 1;
    }
    const bool key = (k.tab && !k.alt) || info;
    // Both opening and closing are held back until the debounce deadline set by the last toggle
    // has passed.
    if (!key || TitleClockMs() <= g_dialogDebounceMs) {
        return;
    }
    if (!g_profileWindowOpen) {
        // With no logged-in profile, there is nothing to show, and no debounce is set.
        if (g_currentProfile == -1) {
            return;
        }
        g_profileWindowOpen = 1;
        g_viewingOtherProfile = 0;
        OpenProfileWindow(true);
        g_dialogDebounceMs = TitleClockMs() + static_cast<int>(kDialogDebounceMs);
        return;
    }
    PlayMinimizeSound();
    CloseAllGuiWindows();
    g_profileWindowOpen = 0;
    // Closing also leaves mouse mode and hides the cursor, handing the title back to the keyboard.
    g_mouseMode = 0;
    SysHideCursor();
    g_dialogDebounceMs = TitleClockMs() + static_cast<int>(kDialogDebounceMs);
}

void OpenQuitProgramWindow()
{
    // OpenGuiWindow gives a negative slot when no window could be made. The slot is stored even
    // then, so the stored value always matches this call's result.
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 250, 100, kSlidingFrame);
    g_dialogsForProgram.quitProgramWindow = slot;
    if (slot < 0) {
        return;  // no free slot: no window, so nothing to answer
    }
    g_dialogsForProgram.quitProgramDialogOpen = 1;
    g_mouseMode = 1;
    AddLabel(kGuiCentre, 20, slot, "QUIT TO DESKTOP?", 4);
    // Button ids 203 (YES) and 204 (NO) are the values the window's click handling checks. YES is
    // both the default and the focused button.
    AddButton(kGuiCentre, 40, slot, 203, " YES! QUIT TO DESKTOP ", 3);
    AddButton(kGuiCentre, 60, slot, 204, "         NO!!         ", 3);
    SetDefaultButton(slot, 203);
    FocusButton(slot, 203);
}

void RunEsc(const TitleKeys& k)
{
    // The guard runs out first: the ESC that just ended the demo or a game must not open the quit window here.
    if (!k.esc || g_demoExitGuard > 0) {
        return;
    }
    if (!AnyGuiWindowOpen()) {
        // An ESC typed while a text field has the focus does not open the quit window.
        if (!AnyTextFieldFocused()) {
            OpenQuitProgramWindow();
        }
        return;
    }
    // The pending flag is read before CloseAllGuiWindows, so the decision rests on the state that
    // held when ESC was pressed.
    const bool resume = g_savedGamePending != 0;
    CloseAllGuiWindows();
    g_profileWindowOpen = 0;
    g_mouseMode = 0;
    // The saved game resumes exactly as the profile window's CLOSE does it.
    if (resume) {
        g_clickedWindow = g_dialogsForProgram.profileWindow;
        // Fakes a click on button 252 of the profile window and runs it through DialogActions, the
        // same path a real CLOSE click takes.
        g_clickedButtonId = 252;
        DialogActions();
    }
}

void RunTitleHotKeys(const TitleKeys& k)
{
    // Easy profiles may pick only difficulty 0 (key 1), and other profiles only 1 to 3 (keys 2 to
    // 4). With no profile logged in, all four keys work.
    const bool normalProfileOrNone = g_currentProfile == -1 || !IsEasyProfile(g_currentProfile);
    const bool easyProfileOrNone = g_currentProfile == -1 || IsEasyProfile(g_currentProfile);
    if (k.one && easyProfileOrNone) {
        ChooseDifficulty(0);
    }
    if (k.two && normalProfileOrNone) {
        ChooseDifficulty(1);
    }
    if (k.three && normalProfileOrNone) {
        ChooseDifficulty(2);
    }
    if (k.four && normalProfileOrNone) {
        ChooseDifficulty(3);
    }
    if (k.h) {
        g_session.hallOfFameTable = g_settings.difficulty;
        ShowAttractPage(5, kPageLongMs);
        PlayKeyClick();
    }
    if (k.up || k.down) {
        // UP steps to the next table and DOWN to the previous one, kept within 0..5: UP on table 5
        // stays on 5 but still shows the page again.
        g_session.hallOfFameTable = std::clamp(g_session.hallOfFameTable + (k.up ? 1 : -1), 0, 5);
        ShowAttractPage(5, kPageLongMs);
        PlayKeyClick();
    }
    // PAGE UP and PAGE DOWN are read as held, not once, so the volume moves 1 per frame while a
    // key is down. With both held, the step is 0, but the settings page is still shown.
    const int effects = (SysKeyDown(GK_PAGEUP) ? 1 : 0) - (SysKeyDown(GK_PAGEDOWN) ? 1 : 0);
    if (SysKeyDown(GK_PAGEUP) || SysKeyDown(GK_PAGEDOWN)) {
        g_settings.effectVolume = std::clamp(g_settings.effectVolume + effects, 0, 255);
        SetEffectsVolume(g_settings.effectVolume);
        ShowAttractPage(3, kPageShortMs);
    }
    if (SysKeyDown(GK_KP_PLUS) || SysKeyDown(GK_KP_MINUS)) {
        const int music = (SysKeyDown(GK_KP_PLUS) ? 1 : 0) - (SysKeyDown(GK_KP_MINUS) ? 1 : 0);
        g_settings.musicVolume = std::clamp(g_settings.musicVolume + music, 0, 255);
        ApplyMusicVolume();
        ShowAttractPage(3, kPageShortMs);
    }
    if (k.kpMultiply && IsHotkeyFree(GK_KP_MULTIPLY)) {
        PlayMusicForScene();
    }
    if (SysKeyDown(GK_HOME) || SysKeyDown(GK_END)) {
        const int speech = (SysKeyDown(GK_HOME) ? 1 : 0) - (SysKeyDown(GK_END) ? 1 : 0);
        g_settings.voiceVolume = std::clamp(g_settings.voiceVolume + speech, 0, 255);
        SetSpeechVolume(g_settings.voiceVolume);
        ShowAttractPage(3, kPageShortMs);
    }
    if (SysKeyDown(GK_N)) {
        g_settings.starCount =
            k.shift ? std::max(50.0f, g_settings.starCount - 10.0f) : std::min(3000.0f, g_settings.starCount + 10.0f);
        ShowAttractPage(3, kPageShortMs);
    }
    if (k.b) {
        // SHIFT+B steps the brightness, ALT+B toggles the background, and B alone cycles the
        // border. SHIFT is checked first, so SHIFT+ALT+B steps the brightness.
        if (k.shift) {
            StepBrightness(true);
        } else if (k.alt) {
            ToggleBackgroundFromTitle();
        } else {
            CycleBorderFromTitle();
        }
        SettingShown();
    }
    // ALT+SHIFT+F toggles the frame-rate display.
    if (k.f && k.alt && k.shift) {
        g_hudForProgram.showFps = g_hudForProgram.showFps ? 0 : 1;
    }
    if (k.m) {
        PlayKeyClick();
        if (k.alt) {
            g_settings.songsRandom = g_settings.songsRandom ? 0 : 1;
            // The random-songs choice is written into the profile only while that profile's own
            // game is running.
            if (ProfilePlays()) {
                StoreSettingsInProfile(g_currentProfile);
            }
        } else {
            CycleMusicSource();
        }
    }
    if (k.u) {
        g_settings.voiceMessages = g_settings.voiceMessages ? 0 : 1;
        PlayKeyClick();
    }
    if (k.s) {
        CycleInterpolation();
        PlayKeyClick();
    }
    if (k.v && k.alt) {
        ToggleVSync();
        PlayKeyClick();
    }
    // V without ALT and the menu item share one action; ConsumeMenuPress stops a held button from
    // skipping through voice packs.
    if ((k.v && !k.alt) || MenuClicked(MENU_NEXT_VOICE_PACK)) {
        NextVoicePack();
        ConsumeMenuPress();
    }
    if (k.f6 && !k.alt) {
        PlayKeyClick();
        LaunchMusicPlayer();
    }
    if (k.right) {
        PlayKeyClick();
        // Leaving the hiscore page with RIGHT also brings back the title music if the hiscore tune
        // was playing.
        if (g_titleScreenForProgram.hiscoreMusicPlaying) {
            ReturnToTitleMusic();
            g_titleScreenForProgram.hiscoreMusicPlaying = 0;
        }
        g_attractCycleForProgram.advance = 1;
    }
}

}  // namespace

void QuitProgram()
{
    // The profile receives the settings before the settings file is written; the quit request
    // comes last, after the goodbye.
    StoreSettingsInProfile(g_currentProfile);
    SaveSettings();
    WriteHiscoreFile();
    SayGoodbye();
    SysRequestQuit();
}

void UpdateTitleMenu()
{
    StopLoopingSounds();
    {
        // Each frame, player one's three star speeds are set to the sine of the matching starfield
        // axis's angle.
        const StarSpeeds& p0 = StarSpeedsOf(0);
        float* const speeds[kStarfieldAxes] = {p0.driftX, p0.fallSpeed, p0.depthSpeed};
        for (int i = 0; i < kStarfieldAxes; ++i) {
            *speeds[i] = SinOfWholeDegree(g_starfieldAxes[static_cast<size_t>(i)].angle);
        }
    }
    // Mouse movement pushes the idle deadline two minutes ahead, as a press does.
    if (g_frameDriverForProgram.mouseMoved) {
        g_idleDeadline = g_nowMs + kMouseIdleMs;
    }
    g_mouseIdleFrames += 1;
    if (g_mouseIdleFrames > kMouseModeIdleFrames) {
        g_mouseMode = 0;
    }

    // Window events and the menu press are handled before the keys are read, so menuClickedId
    // holds this frame's click for every step below.
    ProcessWindowEvents();
    TakeMenuPress();
    const TitleKeys keys = ReadTitleKeys();

    if (!g_inputLock && !AnyTextFieldFocused()) {
        RunBarItems(keys);
        // A bar item may have started a game or requested a quit; nothing more of the title runs
        // in that case.
        if (g_gameState != GS_MAIN_MENU || SysQuitRequested()) {
            return;
        }
        RunProfileKey(keys);
        RunSettingArrows(keys);
    }

    if (MenuClicked(MENU_TUNELOFT) && !AnyGuiWindowOpen()) {
        LaunchMusicPlayer();
    }
    // A letter typed into a name or a password is no hot key: E waits while a field has the focus.
    if (SysKeyDown(GK_E) && !AnyTextFieldFocused()) {
        // E is read as held, so the sparks step every frame it is down; SHIFT+E steps the other
        // way.
        StepSparks(!keys.shift);
    }
    if (MenuClicked(MENU_SPARKS_DOWN) || MenuClicked(MENU_SPARKS_UP)) {
        StepSparks(MenuClicked(MENU_SPARKS_UP));
    }
    // ESC runs outside the window checks because, with a window open, its job is to close that
    // window.
    RunEsc(keys);

    if (!AnyTextFieldFocused() && !AnyGuiWindowOpen()) {
        RunTitleHotKeys(keys);
        RunSettingButtons(keys);
        if (g_gameState == GS_MAIN_MENU) {
            RunGameStartKeys(keys);
        }
        RunIdleDemo();
        // A game or demo started by the keys above skips the attract cycle on this frame.
        if (g_gameState != GS_MAIN_MENU) {
            return;
        }
    }
    RunAttractCycle();
}
