#include "frontend/titlemenu.h"

#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/pictures.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/titlehooks.h"
#include "core/windowinput.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/starfield.h"
#include "engine/text.h"
#include "engine/weblinks.h"
#include "frontend/dialogs.h"
#include "frontend/infopages.h"
#include "frontend/inputconfig.h"
#include "frontend/profilewindow.h"
#include "frontend/guiwindows.h"
#include "frontend/titlescreen.h"
#include "game/framedriver.h"
#include "game/inputbindings.h"
#include "game/hud.h"
#include "game/messages.h"
#include "game/newgame.h"
#include "game/videooptions.h"
#include "persist/hiscores.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "persist/settingsfile.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/levelfiles.h"
#include "playfield/player.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/soundstems.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::array<MenuButton, kMenuButtons> g_menuButtons{};
int g_menuPressedId = -1;
int g_menuTopX = 0, g_menuTopRight = 0, g_menuTopY = 0, g_menuTopBottom = 0;
int g_menuChildX = 0, g_menuChildRight = 0, g_menuChildY = 0, g_menuChildBottom = 0;

namespace {

constexpr int kBarY = kScreenHeight - 18;
constexpr int kBarGap = 2;
constexpr int kItemHeight = 15;
constexpr int kSizedItemHeight = 11;
constexpr int kQuitX = kScreenWidth - 50;

constexpr uint32_t kLockMs = 500;
constexpr uint32_t kStepLockMs = 50;
constexpr uint32_t kBufferLockMs = 62;
constexpr uint32_t kPageLongMs = 60000;
constexpr uint32_t kPageShortMs = 15000;
constexpr uint32_t kOnlineHallMs = 50000;
constexpr uint32_t kIdleMs = 120000;
// Moving the mouse counts as being there, as a press does.
constexpr uint32_t kMouseIdleMs = 120000;
constexpr uint32_t kRestartNoticeMs = 10000;
constexpr int kMouseModeIdleFrames = 300;
constexpr uint32_t kDialogDebounceMs = 750;
constexpr uint32_t kGoodbyeMs = 2500;
constexpr uint64_t kGoodbyeSleepNs = 10'000'000;
constexpr uint32_t kVoiceMessageMs = 1000;
constexpr int kVoicePackSearchWraps = 3;
constexpr int kTimeTrialTable = 5;

// Pace of each difficulty: EASY, NORMAL, HARD, ACE. ACE is 80, not 200: the
// settings keep the pace within 50..90 and would put 200 back to the default.
constexpr int kDifficultyPaces[4] = {50, 60, 70, 80};
constexpr int kNormalPace = 60;
constexpr int kBrightnessSteps[6] = {40, 55, 70, 85, 100, 115};


// ---- The menu's two pages as tables

struct BarItem {
    const char* text;
    int id;
    int style;
};
struct BarEntry {
    BarItem item;
    BarItem children[6];
    int childCount;
};
constexpr BarEntry kBar[] = {
    {{"START", MENU_START, 1},
     {{"START 1 PLAYER GAME", MENU_START_ONE_PLAYER, 1},
      {"START 2 PLAYER GAME", MENU_START_TWO_PLAYERS, 1},
      {"START 2 PLAYER GAME DUEL", MENU_START_DUEL, 1},
      {"                        ", MENU_START_SPACER, 1},
      {"START TIME TRIAL", MENU_START_TIME_TRIAL, 1},
      {"DEMO GAME", MENU_DEMO, 1}},
     6},
    {{"ABOUT", MENU_ABOUT, 1}, {}, 0},
    {{"STORY", MENU_STORY, 1}, {}, 0},
    {{"SETTINGS", MENU_SETTINGS, 1}, {{"INPUT", MENU_INPUT, 1}}, 1},
    {{"BONUSES", MENU_BONUSES, 1}, {}, 0},
    {{"HISCORE", MENU_HISCORE, 1},
     {{"EASY       ", 61, 1},
      {"NORMAL     ", 62, 1},
      {"HARD       ", 63, 1},
      {"ACE        ", 64, 1},
      {"METEORSTORM", 65, 1},
      {"TIME TRIAL ", 66, 1}},
     6},
    {{"HELP", MENU_HELP, 1}, {}, 0},
    {{"F.A.Q.", MENU_FAQ, 1}, {}, 0},
    {{"USER PROFILES", MENU_PROFILES, 1}, {}, 0},
    {{"USER MANUAL", MENU_MANUAL, 1}, {}, 0},
};
constexpr BarEntry kQuitEntry = {{"QUIT", MENU_QUIT, 3}, {{"YES ", MENU_QUIT_YES, 3}}, 1};

struct ArrowItem {
    int y;
    int x;
    int width;
    const char* text;
    int id;
};
constexpr int kArrowX = 620;
constexpr ArrowItem kArrows[] = {
    {127, 620, 80, "<", MENU_DIFFICULTY_DOWN},
    {127, 700, 80, ">", MENU_DIFFICULTY_UP},
    {149, 620, 80, "<", MENU_MUSIC_SOURCE_DOWN},
    {149, 700, 80, ">", MENU_MUSIC_SOURCE_UP},
    {160, 620, 40, "O", MENU_MUSIC_OFF},
    {160, 660, 40, "<", MENU_MUSIC_DOWN},
    {160, 700, 40, ">", MENU_MUSIC_UP},
    {160, 740, 40, "M", MENU_MUSIC_MAX},
    {171, 620, 40, "O", MENU_EFFECTS_OFF},
    {171, 660, 40, "<", MENU_EFFECTS_DOWN},
    {171, 700, 40, ">", MENU_EFFECTS_UP},
    {171, 740, 40, "M", MENU_EFFECTS_MAX},
    {182, 620, 40, "O", MENU_SPEECH_OFF},
    {182, 660, 40, "<", MENU_SPEECH_DOWN},
    {182, 700, 40, ">", MENU_SPEECH_UP},
    {182, 740, 40, "M", MENU_SPEECH_MAX},
    {193, 620, 80, "<", MENU_VOICES_DOWN},
    {193, 700, 80, ">", MENU_VOICES_UP},
    {204, 620, 160, "NEXT VOICE PACK", MENU_NEXT_VOICE_PACK},
    {215, 620, 80, "<", MENU_BORDER_DOWN},
    {215, 700, 80, ">", MENU_BORDER_UP},
    {226, 620, 80, "<", MENU_BACKGROUND_DOWN},
    {226, 700, 80, ">", MENU_BACKGROUND_UP},
    {237, 620, 80, "<", MENU_BRIGHTNESS_DOWN},
    {237, 700, 80, ">", MENU_BRIGHTNESS_UP},
    {248, 620, 80, "<", MENU_STARS_DOWN},
    {248, 700, 80, ">", MENU_STARS_UP},
    {259, 620, 80, "<", MENU_COLLISION_DOWN},
    {259, 700, 80, ">", MENU_COLLISION_UP},
    {270, 620, 80, "<", MENU_FLARES_DOWN},
    {270, 700, 80, ">", MENU_FLARES_UP},
    {281, 620, 80, "<", MENU_SPARKS_DOWN},
    {281, 700, 80, ">", MENU_SPARKS_UP},
    {292, 620, 80, "<", MENU_BULLETS_DOWN},
    {292, 700, 80, ">", MENU_BULLETS_UP},
    {303, 620, 80, "<", MENU_STAR_STYLE_DOWN},
    {303, 700, 80, ">", MENU_STAR_STYLE_UP},
    {314, 620, 80, "<", MENU_ALIEN_BUFFERS_DOWN},
    {314, 700, 80, ">", MENU_ALIEN_BUFFERS_UP},
    {325, 620, 160, "TUNELOFT", MENU_TUNELOFT},
    {347, 620, 160, "CONFIG", MENU_CONFIG},
    {358, 620, 160, "CYCLE RENDERER", MENU_CYCLE_RENDERER},
    {369, 620, 160, "TOGGLE VSYNC", MENU_TOGGLE_VSYNC},
    {380, 620, 160, "CYCLE INTERPOLATION", MENU_CYCLE_INTERPOLATION},
    {391, 620, 160, nullptr, MENU_SONG_ORDER},  // its label follows the play order
    {402, 620, 160, "USER PROFILES", MENU_USER_PROFILES},
    {424, 620, 160, "TOGGLE INPUT", MENU_TOGGLE_INPUT},
    {435, 620, 160, "TOGGLE SCREENMODE", MENU_TOGGLE_SCREEN},
};
static_assert(kArrows[0].x == kArrowX);

// ---- Frame-local input: every latch is read once a frame, whether or not
// its action may run, so a key held through a lock or the demo guard does
// not act when they end, and a key two tables name acts once.
struct TitleKeys {
    bool esc, space, f1, f2, f3, f5, f6, f9;
    bool a, b, c, f, h, i, m, s, t, u, v, w, z, tab;
    bool one, two, three, four;
    bool up, down, right;
    bool kpMultiply;
    bool alt, shift;
};

int s_voicePackWraps = 0;

bool Held(int key) { return SysKeyDown(key); }
bool Once(int key) { return SysKeyPressedOnce(key); }

TitleKeys ReadTitleKeys()
{
    TitleKeys k{};
    k.esc = Once(GK_ESCAPE);
    k.space = Once(GK_SPACE);
    k.f1 = Once(GK_F1);
    k.f2 = Once(GK_F2);
    k.f3 = Once(GK_F3);
    k.f5 = Once(GK_F5);
    k.f6 = Once(GK_F6);
    k.f9 = Once(GK_F9);
    k.a = Once(GK_A);
    k.b = Once(GK_B);
    k.c = Once(GK_C);
    k.f = Once(GK_F);
    k.h = Once(GK_H);
    k.i = Once(GK_I);
    k.m = Once(GK_M);
    k.s = Once(GK_S);
    k.t = Once(GK_T);
    k.u = Once(GK_U);
    k.v = Once(GK_V);
    k.w = Once(GK_W);
    k.z = Once(GK_Z);
    k.tab = Once(GK_TAB);
    k.one = Once(GK_1);
    k.two = Once(GK_2);
    k.three = Once(GK_3);
    k.four = Once(GK_4);
    k.up = Once(GK_UP);
    k.down = Once(GK_DOWN);
    k.right = Once(GK_RIGHT);
    k.kpMultiply = Once(GK_KP_MULTIPLY);
    k.alt = Held(GK_ALT);
    k.shift = Held(GK_LSHIFT) || Held(GK_RSHIFT);
    return k;
}

int Now() { return static_cast<int>(g_nowMs); }

void Lock(uint32_t ms)
{
    g_inputLock = 1;
    g_inputLockUntil = g_nowMs + ms;
}

bool Clicked(int id) { return g_menuClickedId == id; }
bool ClickedIn(int first, int last) { return g_menuClickedId >= first && g_menuClickedId <= last; }

bool WindowOpen() { return AnyGuiWindowOpen(); }
bool TextFocused() { return AnyTextFieldFocused(); }
bool EscUp() { return !SysKeyDown(GK_ESCAPE); }
bool TimeTrialLevelsExist() { return g_timeTrialLevelCount > 0; }
bool DemoRunning() { return g_playerControlFn == ControlShipDemo; }
bool ProfilePlays()
{
    return g_currentProfile != -1 && (g_gameMode == MODE_ONE_PLAYER || g_gameMode == MODE_TIME_TRIAL) && !DemoRunning();
}

void PushIdleDeadline() { g_idleDeadline = g_nowMs + kIdleMs; }

// An action that must not repeat while the button stays down.
void ConsumePress()
{
    g_mouseLeftUp = 0;
    g_pressTracked = 1;
    g_mouseLeftDown = 0;
}

void SaveSettingsOfProfile()
{
    StoreSettingsInProfile(g_currentProfile);
    SaveSettings();
}

// ---- Game starts (each refills the saves)

void Start() { StartNewGame(true); }

void StartInMode(int mode, bool logOut)
{
    PushIdleDeadline();
    if (logOut) {
        LogOutProfile();
    }
    g_gameMode = mode;
    g_session.hallOfFameTable = g_settings.difficulty;
    Start();
}

void StartTimeTrial()
{
    g_timeTrialEndMs = g_nowMs + kTimeTrialMs;
    g_gameMode = MODE_TIME_TRIAL;
    g_session.hallOfFameTable = kTimeTrialTable;
    Start();
}

void StartDemo()
{
    g_session.gameModeBeforeDemo = g_gameMode;
    g_gameMode = MODE_ONE_PLAYER;
    g_playerControlFn = ControlShipDemo;
    PlayKeyClick();
    g_timeTrialEndMs = g_nowMs + kTimeTrialMs;
    Start();
}

// ---- Menu presses

bool PointerOn(const MenuButton& b)
{
    return g_mouseX >= b.x && g_mouseX < b.x + b.width && g_mouseY >= b.y && g_mouseY < b.y + b.height;
}

// The menu acts on the press: while the button stays down it acts again
// every frame, which the input lock of most actions throttles.
void TakeMenuPress()
{
    if (g_mouseLeftDown && !g_pressTracked && !g_pressOverWindow && !WindowOpen()) {
        for (const MenuButton& b : g_menuButtons) {
            if (b.active && b.visible && PointerOn(b)) {
                g_menuPressedId = b.id;
                g_mouseLeftUp = 1;
                break;
            }
        }
    }
    if (g_menuPressedId == -1) {
        return;
    }
    for (const MenuButton& b : g_menuButtons) {
        if (b.active && b.visible && b.id == g_menuPressedId && PointerOn(b)) {
            g_menuClickedId = b.id;
            g_menuPressedId = -1;
            g_mouseLeftUp = 0;
            return;
        }
    }
}

// ---- Group A: the bar's items

void OpenWebPageFromMenu(const char* address)
{
    ShowAttractPage(3, kPageLongMs);
    Lock(kLockMs);
    g_mouseLeftDown = 0;
    OpenWebPageForPlayer(address);
}

void OpenProfileListWindow()
{
    DisableGuiWindowInput();
    OpenProfileList();
}

void RunBarItems(const TitleKeys& k)
{
    const int id = g_menuClickedId;
    if ((id == MENU_START || id == MENU_START_ONE_PLAYER) && EscUp()) {
        PlayKeyClick();
        PushIdleDeadline();
        g_gameMode = MODE_ONE_PLAYER;
        Start();
        return;
    }
    if ((id == MENU_START_TWO_PLAYERS || id == MENU_START_DUEL) && EscUp()) {
        PlayKeyClick();
        PushIdleDeadline();
        LogOutProfile();
        g_gameMode = id == MENU_START_TWO_PLAYERS ? MODE_TWO_PLAYERS_TURNS : MODE_TWO_PLAYERS_TOGETHER;
        Start();
        return;
    }
    if (id == MENU_START_TIME_TRIAL && EscUp() && TimeTrialLevelsExist()) {
        PlayKeyClick();
        PushIdleDeadline();
        StartTimeTrial();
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
    if (ClickedIn(MENU_HISCORE_EASY, MENU_HISCORE_TIME_TRIAL)) {
        g_session.hallOfFameTable = id - MENU_HISCORE_EASY;
        ShowAttractPage(5, kPageLongMs);
    }
    // The input screen, where it exists; a state with no screen is never entered.
    if (id == MENU_INPUT) {
        g_configCursorRow = 0;
        g_gameState = GS_INPUT_CONFIG;
    }
    if ((Clicked(MENU_USER_PROFILES) || k.a) ) {
        if (!WindowOpen()) {
            CloseAllGuiWindows();
            PlayKeyClick();
            OpenProfileListWindow();
        } else {
            CloseAllGuiWindows();
            PlayKeyClick();
        }
    }
    if (Clicked(MENU_PROFILES) ) {
        OpenProfileListWindow();
    }
    if (Clicked(MENU_QUIT_YES)) {
        QuitProgram();
    }
}

// TAB or the player's profile control opens and closes the profile window.
void RunProfileKey(const TitleKeys& k)
{
    Player& p = CurrentPlayer();
    bool info = false;
    if (IsProfileInfo(static_cast<int>(g_currentPlayer))) {
        info = p.profileInfoLatch != 0;
        p.profileInfoLatch = 0;
    } else {
        p.profileInfoLatch = 1;
    }
    const bool key = (k.tab && !k.alt) || info;
    if (!key || Now() <= g_dialogDebounceMs) {
        return;
    }
    if (!g_profileWindowOpen) {
        if (g_currentProfile == -1) {
            return;
        }
        g_profileWindowOpen = 1;
        g_viewingOtherProfile = 0;
        OpenProfileWindow(true);
        g_dialogDebounceMs = Now() + static_cast<int>(kDialogDebounceMs);
        return;
    }
    PlayMinimizeSound();
    CloseAllGuiWindows();
    g_profileWindowOpen = 0;
    g_mouseMode = 0;
    SysHideCursor();
    g_dialogDebounceMs = Now() + static_cast<int>(kDialogDebounceMs);
}

// ---- The setting arrows

// The usual ending of a setting action: the controls page and a lock.
void SettingShown(uint32_t pageMs = kPageLongMs, uint32_t lockMs = kLockMs)
{
    ShowAttractPage(3, pageMs);
    Lock(lockMs);
}

// A fine step: 50 ms, and a held button steps again.
void FineStep()
{
    ShowAttractPage(3, kPageLongMs);
    Lock(kStepLockMs);
    g_mouseLeftUp = 1;
}

void StepVolume(int32_t& volume, int firstId, void (*apply)())
{
    const int step = g_menuClickedId - firstId;
    switch (step) {
        case 0:
            volume = 0;
            SettingShown();
            break;
        case 1:
            volume = std::max(0, volume - 4);
            FineStep();
            break;
        case 2:
            volume = std::min(255, volume + 4);
            FineStep();
            break;
        case 3:
            volume = 255;
            SettingShown();
            break;
        default:
            return;
    }
    apply();
}

void ApplyEffects() { SetEffectsVolume(g_settings.effectVolume); }
void ApplySpeech() { SetSpeechVolume(g_settings.voiceVolume); }

void CycleBorder()
{
    g_settings.scrollingBorder = static_cast<uint8_t>((g_settings.scrollingBorder + 1) % 3);
    const float shade = g_settings.scrollingBorder == 2 ? 0.0f : 1.0f;
    for (SysTexture* border : {g_texBorderEasy, g_texBorder, g_texBorderHard, g_texBorderAce}) {
        if (border) {
            SysSetTextureColour(border, shade, shade, shade, 1.0f);
        }
    }
    PlayKeyClick();
}

void StepBrightness(bool up)
{
    int index = -1;
    for (int i = 0; i < 6; ++i) {
        if (kBrightnessSteps[i] == g_settings.backgroundBrightness) {
            index = i;
        }
    }
    if (index < 0) {
        g_settings.backgroundBrightness = kBrightnessSteps[0];
    } else {
        g_settings.backgroundBrightness = kBrightnessSteps[(index + (up ? 1 : 5)) % 6];
    }
    PlayKeyClick();
}

void ToggleBackground()
{
    g_settings.backgroundOn = g_settings.backgroundOn ? 0 : 1;
    PlayKeyClick();
}

void ToggleStarStyle()
{
    g_settings.starsAsPoints = g_settings.starsAsPoints ? 0 : 1;
    ChooseStarRoutine(STARS_SETTING_CHANGED);
    ShowAttractPage(3, kPageShortMs);
    PlayKeyClick();
}

void StepDifficulty(bool up)
{
    const int before = g_settings.difficulty;
    g_settings.difficulty = std::clamp(before + (up ? 1 : -1), 0, 3);
    g_session.hallOfFameTable = g_settings.difficulty;
    // A profile plays the difficulty it was made for: NORMAL at the least.
    if (!up && g_settings.difficulty == 0 && g_currentProfile != -1) {
        g_settings.difficulty = 1;
        g_session.hallOfFameTable = 1;
        g_settings.difficultyPace = kNormalPace;
    }
    if (g_settings.difficulty != before) {
        PlayKeyClick();
    }
}

void RunSettingArrows(const TitleKeys& k)
{
    const int id = g_menuClickedId;
    if (id == MENU_DIFFICULTY_DOWN || id == MENU_DIFFICULTY_UP) {
        StepDifficulty(id == MENU_DIFFICULTY_UP);
        SettingShown();
    }
    if (id == MENU_MUSIC_SOURCE_DOWN || id == MENU_MUSIC_SOURCE_UP) {
        CycleMusicSource();
        PlayKeyClick();
        SettingShown();
    }
    if (ClickedIn(MENU_MUSIC_OFF, MENU_MUSIC_MAX)) {
        StepVolume(g_settings.musicVolume, MENU_MUSIC_OFF, ApplyMusicVolume);
    }
    if (ClickedIn(MENU_EFFECTS_OFF, MENU_EFFECTS_MAX)) {
        StepVolume(g_settings.effectVolume, MENU_EFFECTS_OFF, ApplyEffects);
    }
    if (ClickedIn(MENU_SPEECH_OFF, MENU_SPEECH_MAX)) {
        StepVolume(g_settings.voiceVolume, MENU_SPEECH_OFF, ApplySpeech);
    }
    if (id == MENU_VOICES_DOWN || id == MENU_VOICES_UP) {
        g_settings.voiceMessages = g_settings.voiceMessages ? 0 : 1;
        PlayKeyClick();
        SettingShown();
    }
    if (id == MENU_BORDER_DOWN || id == MENU_BORDER_UP) {
        CycleBorder();
        SettingShown();
    }
    if (id == MENU_BACKGROUND_DOWN || id == MENU_BACKGROUND_UP) {
        ToggleBackground();
        SettingShown();
    }
    if (id == MENU_BRIGHTNESS_DOWN || id == MENU_BRIGHTNESS_UP) {
        StepBrightness(id == MENU_BRIGHTNESS_UP);
        SettingShown();
    }
    if (id == MENU_STARS_DOWN) {
        g_settings.starCount = std::max(50.0f, g_settings.starCount - 25.0f);
        FineStep();
    }
    if (id == MENU_STARS_UP) {
        g_settings.starCount = std::min(3000.0f, g_settings.starCount + 25.0f);
        FineStep();
    }
    if (id == MENU_COLLISION_DOWN || id == MENU_COLLISION_UP || k.c) {
        g_settings.collisionMode = g_settings.collisionMode == 0 ? 3 : 0;
        if (k.c) {
            PlayKeyClick();
        }
        SettingShown();
    }
    if (id == MENU_FLARES_DOWN || id == MENU_FLARES_UP || (k.f && !k.alt && !k.shift)) {
        g_settings.flareEffects = g_settings.flareEffects ? 0 : 1;
        PlayKeyClick();
        SettingShown();
    }
    if (id == MENU_BULLETS_DOWN || id == MENU_BULLETS_UP || k.i) {
        g_settings.bulletIntensity = static_cast<uint8_t>((g_settings.bulletIntensity + 1) % 3);
        PlayKeyClick();
        SettingShown();
    }
    if (id == MENU_STAR_STYLE_DOWN || id == MENU_STAR_STYLE_UP || k.z) {
        ToggleStarStyle();
        Lock(kLockMs);
    }
    if (id == MENU_ALIEN_BUFFERS_DOWN || id == MENU_ALIEN_BUFFERS_UP) {
        const int step = id == MENU_ALIEN_BUFFERS_UP ? 1 : -1;
        g_settings.alienGfxBuffers = std::clamp(g_settings.alienGfxBuffers + step, 5, 100);
        ShowAttractPage(3, kPageLongMs);
        Lock(kBufferLockMs);
        g_restartNoticeUntil = Now() + static_cast<int>(kRestartNoticeMs);
        g_restartNeeded = 1;
        PlayKeyClick();
    }
}

// ---- Always: the music player, the explosion sparks, ESC

void LaunchMusicPlayer()
{
    ShowAttractPage(3, kPageShortMs);
    WriteHiscoreFile();
    ClearHiscoreWorkCopy();
    Lock(kLockMs);
    g_mouseLeftDown = 0;
    // A player that does not start leaves the game playing and in view.
    LaunchMusicPlayerForPlayer();
}

void StepSparks(bool up)
{
    g_settings.explosionSparks =
        up ? std::min(150.0f, g_settings.explosionSparks + 2.0f) : std::max(10.0f, g_settings.explosionSparks - 2.0f);
    g_sparkBudget = std::max(5, static_cast<int>(g_settings.explosionSparks) / 2);
    ShowAttractPage(3, kPageShortMs);
}

void OpenQuitProgramWindow()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 250, 100, kSlidingFrame);
    g_quitProgramWindow = slot;
    if (slot < 0) {
        return;  // no free slot: no window, so nothing to answer
    }
    g_quitProgramDialogOpen = 1;
    g_mouseMode = 1;
    AddLabel(kGuiCentre, 20, slot, "QUIT TO DESKTOP?", 4);
    AddButton(kGuiCentre, 40, slot, 203, " YES! QUIT TO DESKTOP ", 3);
    AddButton(kGuiCentre, 60, slot, 204, "         NO!!         ", 3);
    SetDefaultButton(slot, 203);
    FocusButton(slot, 203);
}

void RunEsc(const TitleKeys& k)
{
    if (!k.esc || g_demoExitGuard > 0) {
        return;
    }
    if (!WindowOpen()) {
        if (!TextFocused()) {
            OpenQuitProgramWindow();
        }
        return;
    }
    const bool resume = g_savedGamePending != 0;
    CloseAllGuiWindows();
    g_profileWindowOpen = 0;
    g_mouseMode = 0;
    // The saved game resumes exactly as the profile window's CLOSE does it.
    if (resume) {
        g_clickedWindow = g_profileWindow;
        g_clickedButtonId = 252;
        DialogActions();
    }
}

// ---- No window open: hot keys, game starts, the idle demo

void ChooseDifficulty(int difficulty)
{
    g_settings.difficulty = difficulty;
    g_session.hallOfFameTable = difficulty;
    g_settings.difficultyPace = kDifficultyPaces[difficulty];
    ShowAttractPage(3, kPageShortMs);
    PlayKeyClick();
}

void ToggleWindowed()
{
    const bool wasWindowed = g_settings.windowed != 0;
    g_settings.windowed = wasWindowed ? 0 : 1;
    SysSetFullscreen(wasWindowed);
    SaveSettingsOfProfile();
    PlayKeyClick();
}

void NextVoicePack()
{
    ShowAttractPage(3, kPageShortMs);
    PlayKeyClick();
    g_settings.voiceMessages = 1;
    ClearSpeechQueue();
    const bool profile = ProfilePlays();
    int pack = profile ? GetProfileVoicePack(g_currentProfile) : g_settings.voicePack;
    if (pack < 0 || pack > 99) {
        pack = 0;  // a damaged number: the search starts at the first set
    }
    bool found = false;
    while (s_voicePackWraps < kVoicePackSearchWraps) {
        pack += 1;
        if (pack > 99) {
            pack = 1;
            s_voicePackWraps += 1;
        }
        if (VoiceSetExists(pack)) {
            found = true;
            break;
        }
    }
    if (!found) {
        return;
    }
    s_voicePackWraps = 0;
    if (profile) {
        SetProfileVoicePack(g_currentProfile, pack);
    } else {
        g_settings.voicePack = pack;
    }
    char text[64];
    std::snprintf(text, sizeof text, "*  L O A D I N G   V O I C E  *  :%d", pack);
    ShowCentreMessage(text, 2, kVoiceMessageMs);
    // Loading takes a moment: the message shows first.
    DrawTimedMessages();
    FlushAllDrawQueues();
    PresentFrame();
    LoadVoiceSamples(pack);
    PlaySpeechSample(g_voiceSamples[VOICE_GETREADY], -1, 255, 0.0f);
}

void RunTitleHotKeys(const TitleKeys& k)
{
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
        g_session.hallOfFameTable = std::clamp(g_session.hallOfFameTable + (k.up ? 1 : -1), 0, 5);
        ShowAttractPage(5, kPageLongMs);
        PlayKeyClick();
    }
    const int effects = (Held(GK_PAGEUP) ? 1 : 0) - (Held(GK_PAGEDOWN) ? 1 : 0);
    if (Held(GK_PAGEUP) || Held(GK_PAGEDOWN)) {
        g_settings.effectVolume = std::clamp(g_settings.effectVolume + effects, 0, 255);
        SetEffectsVolume(g_settings.effectVolume);
        ShowAttractPage(3, kPageShortMs);
    }
    if (Held(GK_KP_PLUS) || Held(GK_KP_MINUS)) {
        const int music = (Held(GK_KP_PLUS) ? 1 : 0) - (Held(GK_KP_MINUS) ? 1 : 0);
        g_settings.musicVolume = std::clamp(g_settings.musicVolume + music, 0, 255);
        ApplyMusicVolume();
        ShowAttractPage(3, kPageShortMs);
    }
    if (k.kpMultiply && IsHotkeyFree(GK_KP_MULTIPLY)) {
        PlayMusicForScene();
    }
    if (Held(GK_HOME) || Held(GK_END)) {
        const int speech = (Held(GK_HOME) ? 1 : 0) - (Held(GK_END) ? 1 : 0);
        g_settings.voiceVolume = std::clamp(g_settings.voiceVolume + speech, 0, 255);
        SetSpeechVolume(g_settings.voiceVolume);
        ShowAttractPage(3, kPageShortMs);
    }
    if (Held(GK_N)) {
        g_settings.starCount =
            k.shift ? std::max(50.0f, g_settings.starCount - 10.0f) : std::min(3000.0f, g_settings.starCount + 10.0f);
        ShowAttractPage(3, kPageShortMs);
    }
    if (k.b) {
        if (k.shift) {
            StepBrightness(true);
        } else if (k.alt) {
            ToggleBackground();
        } else {
            CycleBorder();
        }
        SettingShown();
    }
    if (k.f && k.alt && k.shift) {
        g_showFps = g_showFps ? 0 : 1;
    }
    if (k.m) {
        PlayKeyClick();
        if (k.alt) {
            g_settings.songsRandom = g_settings.songsRandom ? 0 : 1;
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
    if (k.w || Clicked(MENU_TOGGLE_SCREEN)) {
        ToggleWindowed();
        ConsumePress();
    }
    if (k.s) {
        CycleInterpolation();
        PlayKeyClick();
    }
    if (k.v && k.alt) {
        ToggleVSync();
        PlayKeyClick();
    }
    if ((k.v && !k.alt) || Clicked(MENU_NEXT_VOICE_PACK)) {
        NextVoicePack();
        ConsumePress();
    }
    if (k.f6 && !k.alt) {
        PlayKeyClick();
        LaunchMusicPlayer();
    }
    if (k.right) {
        PlayKeyClick();
        if (g_hiscoreMusicPlaying) {
            ReturnToTitleMusic();
            g_hiscoreMusicPlaying = 0;
        }
        g_attractAdvance = 1;
    }
}

void RunSettingButtons(const TitleKeys& k)
{
    if (Clicked(MENU_CONFIG) || k.f9) {
        g_configCursorRow = 0;
        g_gameState = GS_INPUT_CONFIG;
        ConsumePress();
        return;
    }
    if (Clicked(MENU_CYCLE_RENDERER)) {
        const int next = ValidRendererIndex(g_settings.renderer) + 1;
        g_settings.renderer = static_cast<uint8_t>(next > 6 ? 1 : next);
        SaveSettingsOfProfile();
        PlayKeyClick();
        ConsumePress();
    }
    if (Clicked(MENU_TOGGLE_VSYNC) || Clicked(MENU_CYCLE_INTERPOLATION)) {
        if (Clicked(MENU_TOGGLE_VSYNC)) {
            ToggleVSync();
        } else {
            CycleInterpolation();
        }
        PlayKeyClick();
        ConsumePress();
    }
    if (Clicked(MENU_SONG_ORDER)) {
        g_settings.songsRandom = g_settings.songsRandom ? 0 : 1;
        SaveSettingsOfProfile();
        PlayKeyClick();
        BuildMainMenu();
        ConsumePress();
    }
    if (Clicked(MENU_TOGGLE_INPUT) || (k.t && !k.alt)) {
        SwapPlayerInputs();
        if (k.t) {
            PlayKeyClick();
        }
        ConsumePress();
    }
    if (Clicked(MENU_ONLINE_HALL_OF_FAME)) {
        PlayMinimizeSound();
        CloseAllGuiWindows();
        ShowAttractPage(5, kOnlineHallMs);
        OpenWebPageForPlayer(WebLinkAddress(WEBLINK_HALL_OF_FAME));
        ConsumePress();
    }
}

void RunGameStartKeys(const TitleKeys& k)
{
    // The menu fire of the game just left starts nothing until it is let go.
    const bool fireHeld = IsMenuFire(0);
    const bool fire = fireHeld && g_menuFireReleased;
    if (!fireHeld) {
        g_menuFireReleased = 1;
    }
    if (!EscUp() || g_inputLock || g_demoExitGuard > 0) {
        return;
    }
    if (k.space || fire) {
        if (!g_autoplay) {
            PlayKeyClick();
            PushIdleDeadline();
            g_timeTrialEndMs = g_nowMs + kTimeTrialMs;
            Start();
        } else if (TimeTrialLevelsExist() && RandInt(0, 100) < 50) {
            g_timeTrialEndMs = g_nowMs + kTimeTrialMs;
            g_gameMode = MODE_TIME_TRIAL;
            g_session.hallOfFameTable = kTimeTrialTable;
            LogOutProfile();
            Start();
        } else {
            StartInMode(MODE_ONE_PLAYER, true);
        }
        return;
    }
    if (k.f1) {
        PlayKeyClick();
        if (k.alt && k.shift) {
            g_autoplay = 1;
            LogOutProfile();
            if (TimeTrialLevelsExist() && RandInt(0, 100) < 10) {
                StartTimeTrial();
            } else {
                StartInMode(MODE_ONE_PLAYER, false);
            }
        } else {
            StartInMode(MODE_ONE_PLAYER, false);
        }
        return;
    }
    if (k.f2 || k.f3) {
        PlayKeyClick();
        StartInMode(k.f2 ? MODE_TWO_PLAYERS_TURNS : MODE_TWO_PLAYERS_TOGETHER, true);
        return;
    }
    if (k.f5) {
        PushIdleDeadline();
        if (TimeTrialLevelsExist()) {
            PlayKeyClick();
            StartTimeTrial();
        }
    }
}

void RunIdleDemo()
{
    if (g_gameState != GS_MAIN_MENU) {
        return;  // a game has started this frame
    }
    if ((Clicked(MENU_DEMO) || DeadlinePassed(g_idleDeadline, g_nowMs)) && EscUp()) {
        StartDemo();
    }
}

// ---- The attract cycle

constexpr uint32_t kPageMs[6] = {60000, 30000, 30000, 15000, 15000, 15000};

// Past the last page the title comes back with a flare sweep of a random red.
void RearmTitle()
{
    // Colours are drawn until they are bright enough; a generator that keeps
    // giving dark ones gets a full red after a while instead of a hang.
    constexpr int kColourTries = 64;
    int r = 255;
    for (int tries = 0; tries < kColourTries; ++tries) {
        const int red = RandInt(0, 255);
        const int green = RandInt(0, 255);
        const int blue = RandInt(0, 255);
        if (red + green + blue >= 50) {
            r = red;  // green and blue are drawn, but the sweep is red only
            break;
        }
    }
    const float spin0 = RandFloat(-10.0f, 10.0f);
    const float spin1 = RandFloat(-10.0f, 10.0f);
    const float spin2 = RandFloat(-10.0f, 10.0f);
    StartFlareSweep(r, spin0, spin1, spin2);
}

void NextPage()
{
    g_attractPage += 1;
    if (g_attractPage > 5 || g_attractPage < 0) {
        g_attractPage = 0;
        RearmTitle();
    }
}

void InstallPage()
{
    void (*routine)() = AttractPageRoutine(g_attractPage);
    g_screenCallback = routine;
    if (g_attractPage == 0) {
        ConfineMouseUnlessWindowed();
    }
}

void RunAttractCycle()
{
    if (g_attractAdvance) {
        g_attractPageStart = Now();
        g_attractAdvance = 0;
        NextPage();
        // Pages not there yet are passed over; the title is always there.
        while (AttractPageRoutine(g_attractPage) == nullptr) {
            NextPage();
        }
        ClearHiscoreWorkCopy();
        g_attractPageDuration = static_cast<int>(kPageMs[g_attractPage]);
        if (g_attractPage == 0) {
            g_titleEntered = 1;
        }
        InstallPage();
    } else {
        if (g_attractPage < 0 || g_attractPage > 5 || AttractPageRoutine(g_attractPage) == nullptr) {
            // Sent to a page that is not there: the title shows meanwhile.
            g_attractAdvance = 1;
            g_screenCallback = RunTitleScreen;
        } else {
            if (Now() - g_attractPageStart > g_attractPageDuration) {
                g_attractAdvance = 1;
            }
            InstallPage();
        }
    }
    ResetDrawQueues();  // the six queues, drawn by nobody
}

// Free-width items: caps and one middle piece per character; fixed-width
// ones: the middle piece stretched between the caps.
void DrawMenuButton(const MenuButton& b)
{
    if (!g_texDiv) {
        return;
    }
    const int style = std::clamp(b.style, 1, 3);
    const int sx = (style - 1) * 24;
    const int colour = 5 - style;
    const int h = b.height;
    const int sy = (b.hovered ? 269 : 254) + (h == kSizedItemHeight ? 2 : 0);
    const int textY = b.y + (h == kSizedItemHeight ? 2 : 4);
    if (b.fixedWidth == 0) {
        QueueTopBlitClipped(b.x, b.y, 0, g_texDiv, sx, sy, 8, h);
        for (int i = 0; i < b.textLength; ++i) {
            QueueTopBlitClipped(b.x + 8 + 8 * i, b.y, 0, g_texDiv, sx + 8, sy, 8, h);
        }
        QueueTopBlitClipped(b.x + 8 + 8 * b.textLength, b.y, 0, g_texDiv, sx + 16, sy, 8, h);
        DrawTextSmallOnTop(b.text, b.x + 8, textY, colour);
        return;
    }
    QueueTopBlitClipped(b.x, b.y, 0, g_texDiv, sx, sy, 8, h);
    QueueScaled(0, static_cast<float>(b.x + 8), static_cast<float>(b.y), static_cast<float>(b.fixedWidth - 16),
                static_cast<float>(h), g_texDiv, static_cast<float>(sx + 8), static_cast<float>(sy), 8.0f,
                static_cast<float>(h));
    QueueTopBlitClipped(b.x + b.fixedWidth - 8, b.y, 0, g_texDiv, sx + 16, sy, 8, h);
    DrawTextSmallOnTop(b.text, b.x + b.fixedWidth / 2 - 4 * b.textLength, textY, colour);
}

MenuButton* FreeMenuRecord()
{
    for (MenuButton& b : g_menuButtons) {
        if (!b.active) {
            return &b;
        }
    }
    return nullptr;
}

void AddMenuRecord(int x, int y, const char* text, int page, int id, int parentId, int style, int width, int height,
                   int fixedWidth)
{
    MenuButton* b = FreeMenuRecord();
    if (!b) {
        return;
    }
    const char* safe = text ? text : "";
    const int length = static_cast<int>(strnlen(safe, kMenuTextRoom));
    *b = MenuButton{};
    b->active = 1;
    b->width = width < 0 ? 8 * length + 16 : width;
    b->height = height;
    b->x = x == -1 ? kScreenWidth / 2 - b->width / 2 : x;
    b->y = y;
    b->textLength = length;
    std::memcpy(b->text, safe, static_cast<size_t>(length));
    b->text[length] = '\0';
    b->id = id;
    b->parentId = parentId;
    b->page = page;
    b->style = style;
    b->fixedWidth = fixedWidth;
    b->visible = parentId == -1 ? 1 : 0;
    if (parentId == -1) {
        g_menuTopX = b->x;
        g_menuTopRight = b->x + b->width;
        g_menuTopY = y;
        g_menuTopBottom = y + height;
    } else {
        g_menuChildX = b->x;
        g_menuChildRight = b->x + b->width;
        g_menuChildY = y;
        g_menuChildBottom = y + height;
    }
}

void AddBarEntry(int x, const BarEntry& e)
{
    AddMenuButton(x, kBarY, e.item.text, 0, e.item.id, -1, e.item.style);
    const int parentX = g_menuTopX;
    for (int i = 0; i < e.childCount; ++i) {
        const BarItem& c = e.children[i];
        AddMenuButton(parentX, kBarY - kItemHeight * (i + 1), c.text, 0, c.id, e.item.id, c.style);
    }
}

}  // namespace

void (*AttractPageRoutine(int page))()
{
    switch (page) {
        case 0:
            return RunTitleScreen;
        case 1:
            return RunAboutPage;
        case 2:
            return RunMissionPage;
        case 3:
            return RunControlsPage;
        case 4:
            return RunBonusesPage;
        case 5:
            return RunHallOfFamePage;
        default:
            return nullptr;
    }
}

void ShowAttractPage(int page, int ms)
{
    if (AttractPageRoutine(page) == nullptr) {
        return;
    }
    g_attractPage = page;
    g_attractPageStart = Now();
    g_attractPageDuration = ms;
}

void AddMenuButton(int x, int y, const char* text, int page, int id, int parentId, int style)
{
    AddMenuRecord(x, y, text, page, id, parentId, style, -1, kItemHeight, 0);
}

void AddMenuButtonSized(int x, int y, const char* text, int page, int id, int parentId, int style, int width)
{
    AddMenuRecord(x, y, text, page, id, parentId, style, width, kSizedItemHeight, width);
}

void BuildMainMenu()
{
    g_menuButtons.fill(MenuButton{});
    int x = 0;
    for (const BarEntry& e : kBar) {
        AddBarEntry(x, e);
        x = g_menuTopRight + kBarGap;
    }
    AddBarEntry(kQuitX, kQuitEntry);
    for (const ArrowItem& a : kArrows) {
        const char* text = a.text;
        if (a.id == MENU_SONG_ORDER) {
            text = g_settings.songsRandom ? "USE SEQ MODE" : "USE RANDOM MODE";
        }
        AddMenuButtonSized(a.x, a.y, text, 1, a.id, -1, 2, a.width);
    }
}

void HideMenuPage(int page)
{
    for (MenuButton& b : g_menuButtons) {
        if (b.page == page) {
            b.visible = 0;
        }
    }
}

void UpdateAndDrawMenuPage(int page)
{
    if (!g_mouseMode) {
        return;
    }
    for (MenuButton& b : g_menuButtons) {
        if (b.active && b.page == page && b.parentId == -1) {
            b.visible = 1;
        }
    }
    const bool windowOpen = WindowOpen();
    bool anyHovered = false;
    for (MenuButton& b : g_menuButtons) {
        if (!b.active || b.page != page) {
            continue;
        }
        if (!(PointerOn(b) && b.visible && !windowOpen)) {
            b.hovered = 0;
            continue;
        }
        b.hovered = 1;
        anyHovered = true;
        if (b.parentId != -1) {
            continue;
        }
        for (MenuButton& c : g_menuButtons) {
            if (c.active && c.parentId == b.id) {
                c.visible = 1;
            } else if (c.parentId != -1) {
                c.visible = 0;
            }
        }
    }
    for (const MenuButton& b : g_menuButtons) {
        if (b.active && b.page == page && b.visible) {
            DrawMenuButton(b);
        }
    }
    if (!anyHovered) {
        for (MenuButton& b : g_menuButtons) {
            if (b.page == page && b.parentId != -1) {
                b.visible = 0;
            }
        }
    }
}

void QuitProgram()
{
    StoreSettingsInProfile(g_currentProfile);
    SaveSettings();
    WriteHiscoreFile();
    SysFillRect(0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight), 0.0f, 0.0f, 0.0f,
                1.0f);
    const SoundHandle goodbye = g_voiceSamples[VOICE_GOODBYE];
    if (goodbye != 0) {
        SysStopAllSound();
        SysResumeAudio();
        PlaySample(goodbye, -1, 255, 0.0f);
        uint32_t start = SysGetTicks();
        if (start == 0) {
            start = SysGetTicks();
        }
        // Sleep between looks at the clock: the goodbye plays on meanwhile.
        while (SysGetTicks() - start < kGoodbyeMs) {
            if (g_soundEnabled) {
                SysUpdateSound();
            }
            SysDelayNs(kGoodbyeSleepNs);
        }
    }
    SysRequestQuit();
}

void UpdateTitleMenu()
{
    StopLoopingSounds();
    {
        const StarSpeeds& p0 = StarSpeedsOf(0);
        float* const speeds[kStarfieldAxes] = {p0.driftX, p0.fallSpeed, p0.depthSpeed};
        for (int i = 0; i < kStarfieldAxes; ++i) {
            *speeds[i] = SinOfWholeDegree(g_starfieldAxes[static_cast<size_t>(i)].angle);
        }
    }
    if (g_mouseMoved) {
        g_idleDeadline = g_nowMs + kMouseIdleMs;
    }
    g_mouseIdleFrames += 1;
    if (g_mouseIdleFrames > kMouseModeIdleFrames) {
        g_mouseMode = 0;
    }

    ProcessWindowEvents();
    TakeMenuPress();
    const TitleKeys keys = ReadTitleKeys();

    if (!g_inputLock && !TextFocused()) {
        RunBarItems(keys);
        if (g_gameState != GS_MAIN_MENU || SysQuitRequested()) {
            return;
        }
        RunProfileKey(keys);
        RunSettingArrows(keys);
    }

    if (Clicked(MENU_TUNELOFT) && !WindowOpen()) {
        LaunchMusicPlayer();
    }
    if (Held(GK_E)) {
        StepSparks(!keys.shift);
    }
    if (Clicked(MENU_SPARKS_DOWN) || Clicked(MENU_SPARKS_UP)) {
        StepSparks(Clicked(MENU_SPARKS_UP));
    }
    RunEsc(keys);

    if (!TextFocused() && !WindowOpen()) {
        RunTitleHotKeys(keys);
        RunSettingButtons(keys);
        if (g_gameState == GS_MAIN_MENU) {
            RunGameStartKeys(keys);
        }
        RunIdleDemo();
        if (g_gameState != GS_MAIN_MENU) {
            return;
        }
    }
    RunAttractCycle();
}

void (*g_updateTitleMenuFn)() = UpdateTitleMenu;
void (*g_buildMainMenuFn)() = BuildMainMenu;
bool (*g_anyGuiWindowOpenFn)() = AnyGuiWindowOpen;
