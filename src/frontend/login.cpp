/*
 * Handles the profile list's use and view buttons and the password window's OK. A correct password
 * makes the profile current and puts its settings in force. It then matches the difficulty to an
 * easy or other profile, checks bindings, reloads volumes, voices and the play list, and reopens
 * the profile window. Viewing another profile borrows g_currentProfile only while that window is
 * built. The start-up log-in window's slot is watched so that closing it without logging in
 * re-arms the welcome voice.
 */
#include "frontend/login.h"

#include "core/frontstate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "engine/starfield.h"
#include "frontend/dialogs.h"
#include "frontend/dialogwindows.h"
#include "frontend/guiwindows.h"
#include "game/framedriver.h"
#include "game/gamemain.h"
#include "game/inputbindings.h"
#include "game/videooptions.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "persist/savefile.h"
#include "persist/settingsfile.h"
#include "platform/input.h"
#include "sound/effects.h"

namespace {

// The first song after a log-in is due 1500 ms later, through nextSongMs.
constexpr uint32_t kLoginSongDelayMs = 1500;
constexpr int kVoicePackLast = 99;
constexpr int kVoicePackWraps = 3;

// ShowProfileWindow is given the viewed profile as g_currentProfile just for that call. The
// logged-in profile is restored right after.
void ViewOtherProfile(int n)
{
    CloseAllWindows();
    g_viewingOtherProfile = 1;
    const int loggedIn = g_currentProfile;
    g_currentProfile = n;
    ShowProfileWindow();
    g_currentProfile = loggedIn;
}

// The voice pack from 1..99 upward, wrapping at most three times; the first
// that exists is kept and loaded.
void LoadLoginVoicePack(int n)
{
    // A value that is not a profile index uses the global voice pack setting. Any pack outside
    // 1..99 restarts at 1.
    int pack = IsProfileIndex(n) ? GetProfileVoicePack(n) : g_settings.voicePack;
    if (pack < 1 || pack > kVoicePackLast) {
        pack = 1;
    }
    // wraps counts only passes beyond 99. Starting at 98 with only pack 5 present, the loop checks
    // 98 and 99, wraps to 1, then stops at 5. With no pack at all it gives up after three wraps,
    // loading and changing nothing.
    for (int wraps = 0; wraps < kVoicePackWraps;) {
        if (VoiceSetExists(pack)) {
            // The pack found is written back, so the profile keeps a pack that exists.
            SetProfileVoicePack(n, pack);
            LoadVoiceSamples(pack);
            return;
        }
        pack += 1;
        if (pack > kVoicePackLast) {
            pack = 1;
            wraps += 1;
        }
    }
}

// The bindings the log-in falls back to for a player whose own are unusable.
struct Bindings {
    int32_t fire, left, right, up, down, rocket, pause, profile, spare;
    int32_t joyFire, joyRocket, joySpare, joyPause, joyProfile;
};

// Row 0 is player one's, row 1 player two's. Both rows share the joystick button values 1, 2, 4, 8
// and 16.
constexpr Bindings kFallbackBindings[2] = {
    {GK_SPACE, GK_LEFT, GK_RIGHT, GK_UP, GK_DOWN, GK_Z, GK_P, GK_TAB, GK_X, 1, 2, 4, 8, 16},
    {GK_N, GK_KP_4, GK_KP_6, GK_KP_8, GK_KP_2, GK_M, GK_P, GK_TAB, GK_RETURN, 1, 2, 4, 8, 16},
};

void UseFallbackBindings(int player)
{
    // player indexes the two-row table without a check, so it must be 0 or 1.
    const Bindings& b = kFallbackBindings[player];
    Settings& s = g_settings;
    s.fireKey[player] = b.fire;
    s.leftKey[player] = b.left;
    s.rightKey[player] = b.right;
    s.upKey[player] = b.up;
    s.downKey[player] = b.down;
    s.rocketKey[player] = b.rocket;
    s.pauseKey[player] = b.pause;
    s.profileKey[player] = b.profile;
    s.spareKey[player] = b.spare;
    s.joyFireButton[player] = b.joyFire;
    s.joyRocketButton[player] = b.joyRocket;
    s.joySpareButton[player] = b.joySpare;
    s.joyPauseButton[player] = b.joyPause;
    s.joyProfileButton[player] = b.joyProfile;
}

// A settings copy made on another machine may name a joystick this one has
// not got, or bindings that clash: such a player gets the fallback bindings.
void CheckLoginBindings()
{
    // Only player one's device is compared with the joystick count. With no joystick present, a
    // non-keyboard device becomes the keyboard and gets the fallback bindings.
    if (g_joystickCount == 0 && g_settings.inputDevice[0] != INPUT_KEYBOARD) {
        g_settings.inputDevice[0] = INPUT_KEYBOARD;
        UseFallbackBindings(0);
    }
    for (int player = 0; player < 2; ++player) {
        // The conflict flag is read right after each player's resolve, so each player is judged on
        // their own bindings.
        ResolveInputConflicts(player);
        if (g_inputBindingsForProgram.inputConflict) {
            UseFallbackBindings(player);
        }
    }
}

}  // namespace

void UseOrViewProfile(int n, bool view)
{
    if (AnyTextFieldFocused()) {
        return;
    }
    if (n == g_currentProfile) {
        CloseAllWindows();
        g_viewingOtherProfile = 0;
        ShowProfileWindow();
    } else if (view) {
        ViewOtherProfile(n);
    } else {
        OpenPasswordWindow(n);
    }
}

void LogInToProfile()
{
    GuiTextField* field = ClickedField(0);
    const char* typed = FieldText(field);
    // An empty field only shows a hint. The window stays open and nothing else changes.
    if (typed[0] == '\0') {
        SayInClickedWindow("TYPE THE PASSWORD");
        return;
    }
    const int n = g_dialogsForProgram.loginProfile;
    if (!CheckProfilePassword(n, typed)) {
        // A wrong password also drops any pending saved-game offer and empties the field for the
        // retry.
        g_savedGamePending = 0;
        EmptyField(field);
        WriteDebugLogF("Log-in to profile %d refused: wrong password\r\n", n);
        SayInClickedWindow("WRONG PASSWORD, TRY AGAIN");
        return;
    }
    g_currentProfile = n;
    // The copy keeps the live window mode, so the next W toggles from what
    // is on screen.
    if (PutProfileSettingsInForce(n)) {
        // Video and bindings are reapplied only when the profile's settings were put in force.
        ApplyVideoSettings();
        CheckLoginBindings();
    }
    SaveSettings();
    // An easy profile forces easy difficulty, table and pace. Any other profile found on easy
    // moves to normal, while normal or harder choices stay as they are.
    if (IsEasyProfile(n)) {
        if (g_settings.difficulty != DIFFICULTY_EASY) {
            g_settings.difficulty = DIFFICULTY_EASY;
            g_session.hallOfFameTable = DIFFICULTY_EASY;
            g_settings.difficultyPace = kEasyPace;
        }
    } else if (g_settings.difficulty == DIFFICULTY_EASY) {
        g_settings.difficulty = DIFFICULTY_NORMAL;
        g_session.hallOfFameTable = DIFFICULTY_NORMAL;
        g_settings.difficultyPace = kNormalPace;
    }
    // Validation runs after the difficulty change. The spark budget is then derived from the
    // validated spark count.
    ValidateSettings(g_settings, "log-in", kLoginFallbacks);
    g_settingsForProgram.sparkBudget = SparkBudgetForSparks(g_settings.explosionSparks);
    ChooseStarRoutine(STARS_SETTING_CHANGED);
    SetEffectsVolume(g_settings.effectVolume);
    SetSpeechVolume(g_settings.voiceVolume);
    if (g_settings.voiceMessages) {
        LoadLoginVoicePack(n);
    }
    // Clearing welcomeVoicePlayed lets the welcome voice play again. Setting the start-up slot to
    // -1 keeps ReleaseWelcomeVoiceOnceLoginGone from acting on that window.
    g_frameDriverForProgram.welcomeVoicePlayed = 0;
    g_dialogsForProgram.startupLoginSlot = -1;
    WriteSetProFile();
    LoadPlaylist();
    g_frameDriverForProgram.nextSongMs = g_nowMs + kLoginSongDelayMs;
    ClearProfileRecord();
    // The saved-game offer is set from profile n's saved game before its profile window opens.
    g_savedGamePending = SavedGameExists(n) ? 1 : 0;
    CloseAllWindows();
    g_viewingOtherProfile = 0;
    ShowProfileWindow();
}

// The start-up log-in gone without a log-in lets the welcome voice play.
void ReleaseWelcomeVoiceOnceLoginGone()
{
    // Slot -1 means no start-up log-in window is tracked. Once the slot stops answering with its
    // cancel button, the window counts as gone, and clearing the slot makes this run once.
    if (g_dialogsForProgram.startupLoginSlot >= 0 &&
        !WindowAnswersWithButton(g_dialogsForProgram.startupLoginSlot, DLG_STARTUP_LOGIN_CANCEL)) {
        g_dialogsForProgram.startupLoginSlot = -1;
        g_frameDriverForProgram.welcomeVoicePlayed = 0;
    }
}
