// The title controller: what each menu item and hot key changes (setting,
// page, input lock, key click), where the bar's items sit and how they fold,
// the attract cycle over its pages, the idle demo, ESC, and the
// guard that keeps keys held from the demo from acting on the title.
#include "levelflow_fixture.h"
#include "core/mousemode.h"
#include "frontend/dialogs.h"
#include "frontend/dialogwindows.h"
#include "gui_window_probe.h"
#include "log_fixture.h"
#include "queue_text.h"
#include "sound_fixture.h"

#include "core/frontstate.h"
#include "core/windowinput.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/text.h"
#include "engine/typingkeys.h"
#include "frontend/guiwindows.h"
#include "frontend/infopages.h"
#include "frontend/inputconfig.h"
#include "frontend/menubuttons.h"
#include "frontend/profilewindow.h"
#include "frontend/titlemenu.h"
#include "frontend/titlekeys.h"
#include "frontend/titlescreen.h"
#include "game/endgame.h"
#include "game/hotkeys.h"
#include "game/hud.h"
#include "persist/profiles.h"
#include "platform/audio.h"
#include "platform/system.h"
#include "playfield/control.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using fixture::AddFormation;
using fixture::FileLevel;
using fixture::GameFlow;
using fixture::NewLevel;


struct TitleMenu : GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        auto level = NewLevel(LEVEL_FORMATION);
        AddFormation(*level, -100, -40, 4);
        FileLevel(0, 1, *level);
        g_timeTrialLevelCount = 1;
        FileLevel(1, 1, *level, LEVELFILE_TIME_TRIAL);
        for (int& latch : g_keyLatches) {
            latch = 1;
        }
        g_texInterfaceIcons = nullptr;
        g_drawStarsFn = nullptr;
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        // An empty profile store, as on a first start: the program's reset
        // leaves the store alone, and the profiles made by the tests before
        // in the process would fill it.
        g_profileCount = 0;
        g_currentProfile = -1;
        InitGuiWindows();
        BuildMainMenu();
        g_gameState = GS_MAIN_MENU;
        g_playerControlFn = ControlShipHuman;
        g_session.gameModeBeforeDemo = -1;
        g_inputLock = 0;
        g_inputLockUntil = 0;
        g_demoExitGuard = 0;
        g_titleScreenForProgram.menuFireReleased = 1;
        g_mouseMode = 1;
        g_mouseIdleFrames = 0;
        g_frameDriverForProgram.mouseMoved = 0;
        g_attractCycleForProgram.page = 0;
        g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
        g_attractCycleForProgram.pageDuration = 60000;
        g_attractCycleForProgram.advance = 0;
        g_idleDeadline = g_nowMs + 120000;
        MouseAt(0, 0, false);
    }
    void TearDown() override
    {
        GameFlow::TearDown();
    }

    static void MouseAt(int x, int y, bool down)
    {
        g_mouseX = x;
        g_mouseY = y;
        g_mouseLeftDown = down ? 1 : 0;
        g_mouseLeftUp = down ? 0 : 1;
        if (!down) {
            ReleaseWindowPressLatches();
        }
    }

    void Key(int key, bool down) { keys[kDefaultKeyScancodes[key]] = down; }

    // One title frame as the frame driver runs it: the clock, the input
    // lock and the demo guard, then the controller.
    void TitleFrame(uint32_t advanceMs = 16)
    {
        fixture::s_clock += advanceMs;
        g_nowMs = fixture::s_clock;
        if (g_nowMs > g_inputLockUntil) {
            g_inputLock = 0;
        }
        if (g_demoExitGuard > 0) {
            g_demoExitGuard -= 1;
        }
        UpdateTitleMenu();
        ResetDrawQueues();
    }

    void TapKey(int key, int modifier = -1)
    {
        if (modifier >= 0) {
            Key(modifier, true);
        }
        Key(key, true);
        TitleFrame();
        Key(key, false);
        if (modifier >= 0) {
            Key(modifier, false);
        }
        SysKeyPressedOnce(key);  // seen up: the next press counts
    }

    static MenuButton* Find(int id)
    {
        for (MenuButton& b : g_menuButtonsForProgram.buttons) {
            if (b.active && b.id == id) {
                return &b;
            }
        }
        return nullptr;
    }

    // A press on the item (shown first, as hovering its parent would), one
    // frame, then the button comes up.
    void ClickItem(int id)
    {
        MenuButton* b = Find(id);
        ASSERT_NE(b, nullptr) << id;
        b->visible = 1;
        MouseAt(b->x + b->width / 2, b->y + b->height / 2, true);
        TitleFrame();
        MouseAt(b->x + b->width / 2, b->y + b->height / 2, false);
    }
};

// ---- Items and keys

struct ActionCase {
    const char* name;
    int id;   // a menu item, or 0
    int key;  // a game key, or -1
    int modifier;
    void (*prepare)();
    int (*read)();
    int expected;
    int page;         // -1: the page is not changed
    uint32_t lockMs;  // 0: no lock
    bool click;
};

int Difficulty() { return g_settings.difficulty; }
int Pace() { return g_settings.difficultyPace; }
int MusicVolume() { return g_settings.musicVolume; }
int EffectVolume() { return g_settings.effectVolume; }
int VoiceVolume() { return g_settings.voiceVolume; }
int Border() { return g_settings.scrollingBorder; }
int Brightness() { return g_settings.backgroundBrightness; }
int Stars() { return static_cast<int>(g_settings.starCount); }
int Collision() { return g_settings.collisionMode; }
int Bullets() { return g_settings.bulletIntensity; }
int Buffers() { return g_settings.alienGfxBuffers; }
int VoiceMessages() { return g_settings.voiceMessages; }
int Flares() { return g_settings.flareEffects; }
int Table() { return g_session.hallOfFameTable; }

TEST_F(TitleMenu, ItemsAndHotKeysChangeTheirSettingPageLockAndClick)
{
    const ActionCase cases[] = {
        {"difficulty up", MENU_DIFFICULTY_UP, -1, -1, [] { g_settings.difficulty = 1; }, Difficulty, 2, 3, 500, true},
        {"difficulty down stops at easy", MENU_DIFFICULTY_DOWN, -1, -1, [] { g_settings.difficulty = 0; }, Difficulty,
         0, 3, 500, false},
        {"music volume steps by 4", MENU_MUSIC_UP, -1, -1, [] { g_settings.musicVolume = 100; }, MusicVolume, 104, 3,
         50, false},
        {"music volume at its ceiling", MENU_MUSIC_UP, -1, -1, [] { g_settings.musicVolume = 253; }, MusicVolume, 255,
         3, 50, false},
        {"music volume M", MENU_MUSIC_MAX, -1, -1, [] { g_settings.musicVolume = 3; }, MusicVolume, 255, 3, 500, false},
        {"effects off", MENU_EFFECTS_OFF, -1, -1, [] { g_settings.effectVolume = 90; }, EffectVolume, 0, 3, 500, false},
        {"speech down", MENU_SPEECH_DOWN, -1, -1, [] { g_settings.voiceVolume = 2; }, VoiceVolume, 0, 3, 50, false},
        {"border on to off", MENU_BORDER_UP, -1, -1, [] { g_settings.scrollingBorder = 0; }, Border, 1, 3, 500, true},
        {"brightness wraps down", MENU_BRIGHTNESS_DOWN, -1, -1, [] { g_settings.backgroundBrightness = 40; },
         Brightness, 115, 3, 500, true},
        {"brightness off the steps", MENU_BRIGHTNESS_UP, -1, -1, [] { g_settings.backgroundBrightness = 77; },
         Brightness, 40, 3, 500, true},
        {"stars up", MENU_STARS_UP, -1, -1, [] { g_settings.starCount = 2990.0f; }, Stars, 3000, 3, 50, false},
        {"collision item", MENU_COLLISION_UP, -1, -1, [] { g_settings.collisionMode = 3; }, Collision, 0, 3, 500,
         false},
        {"bullets wrap", MENU_BULLETS_UP, -1, -1, [] { g_settings.bulletIntensity = 2; }, Bullets, 0, 3, 500, true},
        {"alien buffers", MENU_ALIEN_BUFFERS_UP, -1, -1, [] { g_settings.alienGfxBuffers = 100; }, Buffers, 100, 3, 62,
         true},
        {"hiscore NORMAL", 62, -1, -1, [] { g_session.hallOfFameTable = 0; }, Table, 1, 5, 0, false},
        {"key 4 is ACE at the ACE pace", -1, GK_4, -1, [] { g_settings.difficultyPace = 60; }, Pace, 80, 3, 0, true},
        {"key 1 is EASY", -1, GK_1, -1, [] { g_settings.difficulty = 2; }, Difficulty, 0, 3, 0, true},
        {"key C", -1, GK_C, -1, [] { g_settings.collisionMode = 0; }, Collision, 3, 3, 500, true},
        {"key F toggles the flares", -1, GK_F, -1, [] { g_settings.flareEffects = 1; }, Flares, 0, 3, 500, true},
        {"Alt+Shift+F toggles the FPS, not the flares", -1, GK_F, GK_ALT,
         [] {
             g_hudForProgram.showFps = 0;
             g_settings.flareEffects = 1;
         },
         Flares, 1, -1, 0, false},
        {"key B", -1, GK_B, -1, [] { g_settings.scrollingBorder = 2; }, Border, 0, 3, 500, true},
        {"key U", -1, GK_U, -1, [] { g_settings.voiceMessages = 1; }, VoiceMessages, 0, -1, 0, true},
        {"key UP", -1, GK_UP, -1, [] { g_session.hallOfFameTable = 5; }, Table, 5, 5, 0, true},
        {"key DOWN", -1, GK_DOWN, -1, [] { g_session.hallOfFameTable = 3; }, Table, 2, 5, 0, true},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_attractCycleForProgram.page = 0;
        g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
        g_attractCycleForProgram.advance = 0;
        g_inputLock = 0;
        g_inputLockUntil = 0;
        c.prepare();
        if (c.modifier == GK_ALT) {
            Key(GK_LSHIFT, true);  // Alt+Shift
        }
        if (c.id > 0) {
            ClickItem(c.id);
        } else {
            TapKey(c.key, c.modifier);
        }
        Key(GK_LSHIFT, false);
        const uint32_t now = g_nowMs;
        EXPECT_EQ(c.read(), c.expected);
        if (c.page >= 0) {
            EXPECT_EQ(g_attractCycleForProgram.page, c.page);
            EXPECT_EQ(g_attractCycleForProgram.pageStart, static_cast<int>(now));
        } else {
            EXPECT_EQ(g_attractCycleForProgram.page, 0);
        }
        if (c.lockMs != 0) {
            EXPECT_EQ(g_inputLock, 1);
            EXPECT_EQ(g_inputLockUntil, now + c.lockMs);
        } else {
            EXPECT_EQ(g_inputLock, 0);
        }
        // The key click also marks the player as present for a minute.
        EXPECT_EQ(g_idleDeadline == now + kKeyClickIdleMs, c.click);
        // Nothing here starts a game or leaves the title.
        EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    }
    // The FPS case toggled the counter.
    EXPECT_EQ(g_hudForProgram.showFps, 1);
}

int Renderer() { return g_settings.renderer; }
int VSyncOff() { return g_settings.vsyncOff; }
int Interpolation() { return g_settings.interpolation; }
int SongsRandom() { return g_settings.songsRandom; }
int Windowed() { return g_settings.windowed; }

int PlayerOneFireKey() { return g_settings.fireKey[0]; }
void TwoFireKeys()
{
    g_settings.fireKey[0] = GK_SPACE;
    g_settings.fireKey[1] = GK_N;
}

// The setting buttons that act once per press (and W and T, the keys of two
// of them) show the controls page for a minute with the 500-ms lock, as
// every other setting action does; a button held on does not act again.
TEST_F(TitleMenu, OncePerPressSettingButtonsShowTheControlsPageAndLock)
{
    const struct {
        const char* name;
        int id;   // a menu item, or 0 for the key
        int key;  // the key, when no item
        void (*prepare)();
        int (*read)();
        int expected;
        bool click;
    } cases[] = {
        {"CYCLE RENDERER", MENU_CYCLE_RENDERER, -1, [] { g_settings.renderer = 6; }, Renderer, 1, true},
        {"TOGGLE VSYNC", MENU_TOGGLE_VSYNC, -1, [] { g_settings.vsyncOff = 0; }, VSyncOff, 1, true},
        {"CYCLE INTERPOLATION", MENU_CYCLE_INTERPOLATION, -1, [] { g_settings.interpolation = 0; }, Interpolation, 1,
         true},
        {"USE SEQ/RANDOM MODE", MENU_SONG_ORDER, -1, [] { g_settings.songsRandom = 0; }, SongsRandom, 1, true},
        {"TOGGLE SCREENMODE", MENU_TOGGLE_SCREEN, -1, [] { g_settings.windowed = 1; }, Windowed, 0, true},
        {"key W", 0, GK_W, [] { g_settings.windowed = 0; }, Windowed, 1, true},
        // The swap's own page lasts 15 s; from the title it is the minute.
        {"TOGGLE INPUT", MENU_TOGGLE_INPUT, -1, TwoFireKeys, PlayerOneFireKey, GK_N, false},
        {"key T", 0, GK_T, TwoFireKeys, PlayerOneFireKey, GK_N, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MouseAt(0, 0, false);  // a key's action took the press: the button is up between cases
        BuildMainMenu();
        g_attractCycleForProgram.page = 0;
        g_attractCycleForProgram.pageDuration = 0;
        g_inputLock = 0;
        g_inputLockUntil = 0;
        c.prepare();
        if (c.id != 0) {
            MenuButton* b = Find(c.id);
            ASSERT_NE(b, nullptr);
            b->visible = 1;
            MouseAt(b->x + b->width / 2, b->y + b->height / 2, true);
            TitleFrame();
        } else {
            TapKey(c.key);
        }
        const uint32_t now = g_nowMs;
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(g_attractCycleForProgram.page, 3);
        EXPECT_EQ(g_attractCycleForProgram.pageStart, static_cast<int>(now));
        EXPECT_EQ(g_attractCycleForProgram.pageDuration, static_cast<int>(kPageLongMs));
        EXPECT_EQ(g_inputLock, 1);
        EXPECT_EQ(g_inputLockUntil, now + kTitleLockMs);
        EXPECT_EQ(g_idleDeadline == now + kKeyClickIdleMs, c.click) << "a key click";
        if (c.id != 0) {
            const MenuButton* b = Find(c.id);
            ASSERT_NE(b, nullptr);
            MouseAt(b->x + b->width / 2, b->y + b->height / 2, true);  // held on
            TitleFrame();
            EXPECT_EQ(c.read(), c.expected) << "acted again while held";
            MouseAt(0, 0, false);
            TitleFrame();
        }
    }
}

// The online hall of fame keeps its own page and time, and locks the title
// as a setting action does.
TEST_F(TitleMenu, TheOnlineHallOfFameShowsItsPageAndLocks)
{
    AddMenuButton(-1, 516, "VIEW THE ONLINE HALL OF FAME", 3, MENU_ONLINE_HALL_OF_FAME, -1, 2);
    ClickItem(MENU_ONLINE_HALL_OF_FAME);
    const uint32_t now = g_nowMs;
    EXPECT_EQ(g_attractCycleForProgram.page, 5);
    EXPECT_EQ(g_attractCycleForProgram.pageStart, static_cast<int>(now));
    EXPECT_EQ(g_attractCycleForProgram.pageDuration, 50000);
    EXPECT_EQ(g_inputLock, 1);
    EXPECT_EQ(g_inputLockUntil, now + kTitleLockMs);
}

// V on the title loads the next voice set as in play: one whole frame of the
// title's page, the loading message on it, is drawn and presented first.
TEST_F(TitleMenu, VDrawsAndPresentsAWholeFrameWithTheLoadingMessage)
{
    const auto dir = fixture::UseSoundFolder("titlevoice");
    fixture::WriteFile(dir / "data/samples/voices/1/wv.id", "one\n");
    fixture::FakeHudPictures();
    g_settings.voicePack = 3;
    static int s_frames = 0;
    static bool s_messageInFrame = false;
    s_frames = 0;
    s_messageInFrame = false;
    g_screenCallback = [] {
        s_frames += 1;
        DrawPageTail(3);
        s_messageInFrame = fixture::QueuedAlike(
            false, [] { DrawTextBig("*  L O A D I N G   V O I C E  *  :1", TEXT_CENTRE, 400, kVoiceLoadingMessageStyle); });
        ResetDrawQueues();  // the stand-in pictures are compared, never drawn
    };
    TapKey(GK_V);
    g_screenCallback = nullptr;
    EXPECT_EQ(g_settings.voicePack, 1);
    EXPECT_EQ(s_frames, 1) << "one frame of the page drawn while the set loads";
    EXPECT_TRUE(s_messageInFrame) << "the loading message on it";
    EXPECT_EQ(g_attractCycleForProgram.page, 3);
}

TEST_F(TitleMenu, DifficultyKeysSetTheTableAndThePace)
{
    // Without a profile every key works; ACE keeps the pace the settings
    // file allows (80), not the autopilot's 200.
    const int paces[4] = {50, 60, 70, 80};
    const int keys4[4] = {GK_1, GK_2, GK_3, GK_4};
    for (int d = 0; d < 4; ++d) {
        TapKey(keys4[d]);
        EXPECT_EQ(g_settings.difficulty, d);
        EXPECT_EQ(g_session.hallOfFameTable, d);
        EXPECT_EQ(g_settings.difficultyPace, paces[d]);
    }
}

TEST_F(TitleMenu, HeldStepButtonRepeatsEveryFiftyMilliseconds)
{
    g_settings.musicVolume = 0;
    MenuButton* up = Find(MENU_MUSIC_UP);
    ASSERT_NE(up, nullptr);
    MouseAt(up->x + 2, up->y + 2, true);
    // Held for 20 frames of 16 ms: a step every 50 ms (about one in four frames).
    for (int i = 0; i < 20; ++i) {
        g_mouseLeftDown = 1;
        TitleFrame();
    }
    EXPECT_GE(g_settings.musicVolume, 4 * 5);
    EXPECT_LE(g_settings.musicVolume, 4 * 7);
}

// ---- The bar

TEST_F(TitleMenu, BarItemsSitInOneRowWithTheirChildrenStackedAbove)
{
    struct Place {
        int id, x, y, width, height;
    };
    const Place places[] = {
        {MENU_START, 0, 582, 56, 15},
        {MENU_START_ONE_PLAYER, 0, 567, 8 * 19 + 16, 15},
        {MENU_DEMO, 0, 582 - 6 * 15, 8 * 9 + 16, 15},
        {MENU_ABOUT, 58, 582, 56, 15},
        {MENU_STORY, 116, 582, 56, 15},
        {MENU_SETTINGS, 174, 582, 80, 15},
        {MENU_INPUT, 174, 567, 56, 15},
        {MENU_HISCORE, 330, 582, 72, 15},
        {66, 330, 582 - 6 * 15, 8 * 11 + 16, 15},
        {MENU_MANUAL, 642, 582, 104, 15},
        {MENU_QUIT, 750, 582, 48, 15},
        {MENU_QUIT_YES, 750, 567, 48, 15},
        {MENU_DIFFICULTY_DOWN, 620, 127, 80, 11},
        {MENU_DIFFICULTY_UP, 700, 127, 80, 11},
        {MENU_MUSIC_MAX, 740, 160, 40, 11},
        {MENU_NEXT_VOICE_PACK, 620, 204, 160, 11},
        {MENU_ALIEN_BUFFERS_UP, 700, 314, 80, 11},
        {MENU_CONFIG, 620, 347, 160, 11},
        {MENU_TOGGLE_SCREEN, 620, 435, 160, 11},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.id);
        const MenuButton* b = Find(p.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->x, p.x);
        EXPECT_EQ(b->y, p.y);
        EXPECT_EQ(b->width, p.width);
        EXPECT_EQ(b->height, p.height);
    }
    EXPECT_STREQ(Find(MENU_SONG_ORDER)->text, g_settings.songsRandom ? "USE SEQ MODE" : "USE RANDOM MODE");
}

TEST_F(TitleMenu, HoverOpensTheItemsChildrenAndLeavingFoldsThem)
{
    auto visibleChildren = [](int parent) {
        int n = 0;
        for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
            n += b.active && b.parentId == parent && b.visible ? 1 : 0;
        }
        return n;
    };
    auto anyChildVisible = [] {
        for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
            if (b.active && b.parentId != -1 && b.visible) {
                return true;
            }
        }
        return false;
    };
    MouseAt(340, 585, false);  // on HISCORE
    UpdateAndDrawMenuPage(0);
    EXPECT_EQ(visibleChildren(MENU_HISCORE), 6);
    EXPECT_TRUE(Find(MENU_HISCORE)->hovered);

    MouseAt(340, 500, false);  // up onto its top child: it stays open
    UpdateAndDrawMenuPage(0);
    EXPECT_EQ(visibleChildren(MENU_HISCORE), 6);
    EXPECT_TRUE(Find(66)->hovered);

    MouseAt(410, 585, false);  // HELP has no children
    UpdateAndDrawMenuPage(0);
    EXPECT_FALSE(anyChildVisible());

    MouseAt(340, 585, false);
    UpdateAndDrawMenuPage(0);
    MouseAt(400, 300, false);  // off the bar: everything folds
    UpdateAndDrawMenuPage(0);
    EXPECT_FALSE(anyChildVisible());

    // A window over the screen: nothing hovers.
    OpenGuiWindow(kGuiCentre, kGuiCentre, 100, 50, kSlidingFrame);
    MouseAt(340, 585, false);
    UpdateAndDrawMenuPage(0);
    EXPECT_FALSE(Find(MENU_HISCORE)->hovered);
    EXPECT_FALSE(anyChildVisible());
}

TEST_F(TitleMenu, TheBarAnswersTheMouseOnlyAndNotThroughAWindow)
{
    // A hidden child does not answer.
    MenuButton* one = Find(MENU_START_ONE_PLAYER);
    one->visible = 0;
    MouseAt(one->x + 4, one->y + 4, true);
    TitleFrame();
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);

    // With a window open the bar does not answer either.
    MouseAt(0, 0, false);
    TitleFrame();
    OpenGuiWindow(400, 10, 100, 50, kSlidingFrame);
    ClickItem(MENU_START_ONE_PLAYER);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
}

// ---- Game starts

struct StartCase {
    const char* name;
    int id;
    int key;
    int modifier;
    int mode;
    bool demo;
};

TEST_F(TitleMenu, EachStartItemAndKeyStartsItsMode)
{
    const StartCase cases[] = {
        {"START", MENU_START, -1, -1, MODE_ONE_PLAYER, false},
        {"1 player", MENU_START_ONE_PLAYER, -1, -1, MODE_ONE_PLAYER, false},
        {"2 players", MENU_START_TWO_PLAYERS, -1, -1, MODE_TWO_PLAYERS_TURNS, false},
        {"duel", MENU_START_DUEL, -1, -1, MODE_TWO_PLAYERS_TOGETHER, false},
        {"time trial", MENU_START_TIME_TRIAL, -1, -1, MODE_TIME_TRIAL, false},
        {"demo", MENU_DEMO, -1, -1, MODE_ONE_PLAYER, true},
        {"SPACE", 0, GK_SPACE, -1, MODE_ONE_PLAYER, false},
        {"F1", 0, GK_F1, -1, MODE_ONE_PLAYER, false},
        {"F2", 0, GK_F2, -1, MODE_TWO_PLAYERS_TURNS, false},
        {"F3", 0, GK_F3, -1, MODE_TWO_PLAYERS_TOGETHER, false},
        {"F5", 0, GK_F5, -1, MODE_TIME_TRIAL, false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_gameState = GS_MAIN_MENU;
        g_session.gameMode = MODE_ONE_PLAYER;
        g_demoRunning = false;  // as the way back to the title leaves it
        g_inputLock = 0;
        g_inputLockUntil = 0;
        if (c.id > 0) {
            ClickItem(c.id);
        } else {
            TapKey(c.key, c.modifier);
        }
        EXPECT_EQ(g_gameState, GS_GET_READY);
        EXPECT_EQ(g_session.gameMode, c.mode);
        EXPECT_EQ(DemoRunning(), c.demo);
        for (int& latch : g_keyLatches) {
            latch = 1;
        }
    }
}

TEST_F(TitleMenu, NoGameStartsWithoutTimeTrialLevelsOrDuringTheLock)
{
    g_timeTrialLevelCount = 0;
    ClickItem(MENU_START_TIME_TRIAL);
    TapKey(GK_F5);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);

    SetInputLock();
    TapKey(GK_SPACE);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
}

// ---- The idle demo

TEST_F(TitleMenu, DemoStartsAfterTwoIdleMinutes)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    const uint32_t entered = g_nowMs;
    // The first frame never starts it.
    TitleFrame();
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    TitleFrame(entered + 120000 - g_nowMs);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    TitleFrame(1);
    EXPECT_EQ(g_gameState, GS_GET_READY);
    EXPECT_EQ(g_session.gameMode, MODE_ONE_PLAYER);
    EXPECT_TRUE(DemoRunning());
    EXPECT_EQ(g_session.gameModeBeforeDemo, MODE_TWO_PLAYERS_TURNS);
}

TEST_F(TitleMenu, AKeyClickOrAMouseMovePushesTheDemoOn)
{
    TapKey(GK_U);  // clicks
    const uint32_t clicked = g_nowMs;
    EXPECT_EQ(g_idleDeadline, clicked + 60000);
    TitleFrame(59000);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);

    // The mouse moving counts as a press.
    g_frameDriverForProgram.mouseMoved = 1;
    TitleFrame();
    g_frameDriverForProgram.mouseMoved = 0;
    EXPECT_EQ(g_idleDeadline, g_nowMs + 120000);
    TitleFrame(119000);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    TitleFrame(2000);
    EXPECT_EQ(g_gameState, GS_GET_READY);
    EXPECT_TRUE(DemoRunning());
}

TEST_F(TitleMenu, MouseModeEndsAfterThreeHundredIdleFrames)
{
    for (int i = 0; i < 300; ++i) {
        TitleFrame();
    }
    EXPECT_EQ(g_mouseMode, 1);
    TitleFrame();
    EXPECT_EQ(g_mouseMode, 0);
}

// ---- The attract cycle

TEST_F(TitleMenu, CycleShowsEveryPageForItsTimeAndPassesOverMissingOnes)
{
    g_idleDeadline = kDeadlineOff;
    g_mouseMode = 0;
    g_mouseIdleFrames = 1000;
    using Fn = void (*)();
    auto runUntilPageChanges = [&](int from) {
        int frames = 0;
        while (g_attractCycleForProgram.page == from && frames < 100000) {
            TitleFrame(100);
            frames += 1;
        }
        return frames;
    };
    struct Step {
        int page;
        Fn screen;
        int seconds;
    };
    const Step steps[] = {
        {1, RunAboutPage, 30},   {2, RunMissionPage, 30},    {3, RunControlsPage, 15},
        {4, RunBonusesPage, 15}, {5, RunHallOfFamePage, 15}, {0, RunTitleScreen, 60},
    };
    g_attractCycleForProgram.page = 0;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
    int shownMs = runUntilPageChanges(0) * 100;
    EXPECT_NEAR(shownMs, 60000, 300);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        EXPECT_EQ(g_attractCycleForProgram.page, s.page);
        EXPECT_EQ(g_screenCallback, s.screen);
        if (s.page == 0) {
            // Back on the title: the intro runs again and a flare sweeps.
            EXPECT_EQ(g_attractCycleForProgram.titleEntered, 1);
            EXPECT_EQ(g_titleScreenForProgram.intro.sweepActive, 1);
            EXPECT_EQ(g_titleScreenForProgram.intro.sweepStep, 6.375f);
            break;
        }
        shownMs = runUntilPageChanges(s.page) * 100;
        EXPECT_NEAR(shownMs, s.seconds * 1000, 300);
    }

    // RIGHT skips on at once.
    g_attractCycleForProgram.page = 1;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
    g_attractCycleForProgram.pageDuration = 30000;
    TapKey(GK_RIGHT);
    TitleFrame();
    EXPECT_EQ(g_attractCycleForProgram.page, 2);
    EXPECT_EQ(g_screenCallback, RunMissionPage);
}

// ---- ESC and the demo's guard

TEST_F(TitleMenu, EscOpensTheQuitWindowOrClosesTheOpenOne)
{
    TapKey(GK_ESCAPE);
    ASSERT_EQ(g_dialogsForProgram.quitProgramDialogOpen, 1);
    ASSERT_GE(g_dialogsForProgram.quitProgramWindow, 0);
    const GuiWindow& w = g_guiWindowsForProgram.windows[static_cast<size_t>(g_dialogsForProgram.quitProgramWindow)];
    EXPECT_EQ(w.width, 250);
    EXPECT_EQ(w.height, 100);
    EXPECT_STREQ(w.labels[0].text, "QUIT TO DESKTOP?");
    EXPECT_EQ(w.labels[0].colour, 4);
    EXPECT_EQ(w.buttons[0].id, 203);
    EXPECT_STREQ(w.buttons[0].text, " YES! QUIT TO DESKTOP ");
    EXPECT_EQ(w.buttons[1].id, 204);
    EXPECT_STREQ(w.buttons[1].text, "         NO!!         ");
    EXPECT_EQ(std::strlen(w.buttons[0].text), std::strlen(w.buttons[1].text));
    EXPECT_EQ(w.defaultButtonId, 203);
    EXPECT_EQ(w.buttons[0].focused, 1);

    // ESC again closes it (and the profile window's flag with it).
    g_profileWindowOpen = 1;
    TapKey(GK_ESCAPE);
    EXPECT_EQ(g_guiWindowsForProgram.windows[static_cast<size_t>(g_dialogsForProgram.quitProgramWindow)].acceptsInput,
              0);  // sliding out
    EXPECT_EQ(g_profileWindowOpen, 0);
    EXPECT_EQ(g_mouseMode, 0);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
}

TEST_F(TitleMenu, KeysHeldFromTheDemoDoNotActOnTheTitle)
{
    // The demo is left with ESC, SPACE and the fire key still down.
    g_demoRunning = true;
    Key(GK_ESCAPE, true);
    Key(GK_SPACE, true);
    Key(g_settings.fireKey[0], true);
    ReturnToTitle();
    EXPECT_EQ(g_demoExitGuard, 100);
    for (int i = 0; i < 150; ++i) {
        TitleFrame();
    }
    EXPECT_FALSE(AnyGuiWindowOpen());
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);

    // Released after the guard: ESC and SPACE wait for a fresh press.
    Key(GK_ESCAPE, false);
    TitleFrame();
    EXPECT_FALSE(AnyGuiWindowOpen());
    Key(GK_SPACE, false);
    TitleFrame();
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);

    // The fire key let go and pressed again starts a game.
    Key(g_settings.fireKey[0], false);
    TitleFrame();
    Key(g_settings.fireKey[0], true);
    TitleFrame();
    EXPECT_EQ(g_gameState, GS_GET_READY);
    Key(g_settings.fireKey[0], false);
}

TEST_F(TitleMenu, EscDuringTheGuardIsTakenButDoesNothing)
{
    g_demoExitGuard = 50;
    TapKey(GK_ESCAPE);
    EXPECT_FALSE(AnyGuiWindowOpen());
    // Still held when the guard ends: no window either.
    Key(GK_ESCAPE, true);
    for (int i = 0; i < 60; ++i) {
        TitleFrame();
    }
    EXPECT_FALSE(AnyGuiWindowOpen());
    Key(GK_ESCAPE, false);
    TitleFrame();
    TapKey(GK_ESCAPE);
    EXPECT_TRUE(AnyGuiWindowOpen());
}

TEST_F(TitleMenu, KeypadMultiplyRestartsTheSongOncePerPress)
{
    // A restart forgets the song's end; the test puts it back after each
    // frame, so a second restart would show.
    g_soundEnabled = 1;
    Key(GK_KP_MULTIPLY, true);
    int restarts = 0;
    for (int i = 0; i < 10; ++i) {
        g_songEndMs = 12345;
        TitleFrame();
        restarts += g_songEndMs == kDeadlineOff ? 1 : 0;
    }
    Key(GK_KP_MULTIPLY, false);
    TitleFrame();
    g_soundEnabled = 0;
    EXPECT_EQ(restarts, 1);
}

TEST_F(TitleMenu, InputAndConfigAndF9OpenTheInputScreenOnItsFirstRow)
{
    for (const int how : {0, 1, 2}) {
        SCOPED_TRACE(how);
        g_gameState = GS_MAIN_MENU;
        g_inputConfigForProgram.cursorRow = 5;
        if (how == 0) {
            ClickItem(MENU_INPUT);
        } else if (how == 1) {
            ClickItem(MENU_CONFIG);
        } else {
            TapKey(GK_F9);
        }
        EXPECT_EQ(g_gameState, GS_INPUT_CONFIG);
        EXPECT_EQ(g_inputConfigForProgram.cursorRow, 0);
    }
}

}  // namespace

namespace {

TEST_F(TitleMenu, QuitFromTheMenuWritesTheSettingsAndEndsTheProgram)
{
    EnsureUserFolder();
    const std::filesystem::path file = std::filesystem::path(GameUserFolder()) / "ValKoren.inf";
    std::filesystem::remove(file);
    g_settings.musicVolume = 77;
    ClickItem(MENU_QUIT_YES);
    EXPECT_TRUE(SysQuitRequested());
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), sizeof(Settings));
}

// The test main's browser refuses every page, and this data folder has no
// music player: each item says so on screen and once in the debug log, and
// the sound plays on, for nothing took the player away.
TEST_F(TitleMenu, WebPagesAndTheMusicPlayerThatDoNotOpenSaySoAndKeepTheSound)
{
    ASSERT_TRUE(EnsureUserFolder());
    ASSERT_TRUE(SysOpenAudio());
    g_soundEnabled = 1;
    struct Case {
        const char* what;
        int id;   // a menu item, or 0
        int key;  // a game key, or -1
        const char* logLine;
        const char* shown;
    };
    // The page handed over is the one shipped in the data folder beside the game.
    const std::string page = "ERROR: Could not start the web browser (xdg-open) for file://";
    const Case cases[] = {
        {"HELP", MENU_HELP, -1, "help.html", "NO WEB BROWSER OPENED THE PAGE"},
        {"F.A.Q.", MENU_FAQ, -1, "faq.html", "NO WEB BROWSER OPENED THE PAGE"},
        {"USER MANUAL", MENU_MANUAL, -1, "manual.html", "NO WEB BROWSER OPENED THE PAGE"},
        {"TUNELOFT", MENU_TUNELOFT, -1, nullptr, "THE MUSIC PLAYER COULD NOT START"},
        {"F6", 0, GK_F6, nullptr, "THE MUSIC PLAYER COULD NOT START"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreateDebugLog();
        InitGuiWindows();
        BuildMainMenu();
        g_inputLock = 0;
        g_inputLockUntil = 0;
        SysResumeAudio();
        if (c.id != 0) {
            ClickItem(c.id);
        } else {
            TapKey(c.key);
        }
        EXPECT_FALSE(SysAudioPaused()) << "the sound is not paused";
        std::string labels;
        for (const GuiWindow& w : g_guiWindowsForProgram.windows) {
            for (int i = 0; w.active && i <= w.lastLabel; ++i) {
                labels += w.labels[i].text;
            }
        }
        EXPECT_EQ(labels, c.shown);
        const std::string log = fixture::DebugLogText();
        if (c.logLine != nullptr) {
            EXPECT_EQ(fixture::CountOccurrences(log, page), 1) << log;
            EXPECT_EQ(fixture::CountOccurrences(log, std::string("/data/web/") + c.logLine + ": "), 1) << log;
        } else {
            EXPECT_EQ(fixture::CountOccurrences(log, "ERROR: Could not start the music player "), 1) << log;
        }
        EXPECT_EQ(fixture::CountOccurrences(log, "ERROR:"), 1) << "one line, naming the reason after it";
    }

    // A browser that takes the page: the sound pauses and nothing is shown.
    SysSetOpenURLForTesting([](const char*) { return true; });
    InitGuiWindows();
    BuildMainMenu();
    g_inputLock = 0;
    g_inputLockUntil = 0;
    ClickItem(MENU_HELP);
    EXPECT_TRUE(SysAudioPaused());
    EXPECT_FALSE(AnyGuiWindowOpen());
    SysSetOpenURLForTesting([](const char*) { return false; });
    g_soundEnabled = 0;
    SysCloseAudio();
}

}  // namespace

namespace {

TEST_F(TitleMenu, ALoggedInProfileKeepsToTheDifficultiesOfItsKind)
{
    EnsureUserFolder();
    const int easy = CreateProfile("EASY ONE", "", true);
    const int normal = CreateProfile("NORMAL ONE", "", false);
    ASSERT_GE(easy, 0);
    ASSERT_GE(normal, 0);
    struct Case {
        const char* name;
        int profile;
        int key;
        bool accepted;
    };
    const Case cases[] = {
        {"easy profile, EASY", easy, GK_1, true},     {"easy profile, NORMAL", easy, GK_2, false},
        {"easy profile, ACE", easy, GK_4, false},     {"normal profile, EASY", normal, GK_1, false},
        {"normal profile, HARD", normal, GK_3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_currentProfile = c.profile;
        g_settings.difficulty = -1;  // no difficulty: any change shows
        TapKey(c.key);
        EXPECT_EQ(g_settings.difficulty != -1, c.accepted);
    }
    // The setting arrow does not go below NORMAL for a logged-in profile.
    g_currentProfile = normal;
    g_settings.difficulty = 1;
    ClickItem(MENU_DIFFICULTY_DOWN);
    EXPECT_EQ(g_settings.difficulty, 1);
    EXPECT_EQ(g_settings.difficultyPace, 60);
    g_currentProfile = -1;
}

}  // namespace

namespace {

// The text fields of the front end's windows, each opened the way a click
// opens it. A player types names and passwords there: no letter or digit may
// act as a hot key meanwhile.
struct TypingField {
    const char* name;
    void (*open)(int profile);
    int tabs;  // TAB presses from the first field to this one
};

void ClickDialogButton(int id)
{
    g_clickedWindow = fixture::WindowWithButton(id);
    ASSERT_GE(g_clickedWindow, 0) << "no open window has button " << id;
    g_clickedButtonId = id;
    DialogActions();
}

// The logged-in profile's window on the title, and one of its buttons.
void FromOwnProfileWindow(int profile, int id)
{
    g_currentProfile = profile;
    g_profileWindowOpen = 1;
    OpenProfileWindow(false);
    ClickDialogButton(id);
}

// The window with a focused text field, or null.
GuiWindow* TypingWindow()
{
    for (GuiWindow& w : g_guiWindowsForProgram.windows) {
        if (w.active && w.acceptsInput && w.focusedTextField >= 0 && w.focusedTextField <= w.lastTextField) {
            return &w;
        }
    }
    return nullptr;
}

TEST_F(TitleMenu, LettersAndDigitsTypedIntoAFieldChangeNoSettingAndStartNothing)
{
    ASSERT_TRUE(EnsureUserFolder());
    const int other = CreateProfile("OTHER", "SECRET", false);
    const int own = CreateProfile("OWN", "WORD", false);
    ASSERT_GE(other, 0);
    ASSERT_GE(own, 0);
    static int s_other = -1;
    s_other = other;
    const TypingField fields[] = {
        {"NEW PROFILE, user name",
         [](int) {
             OpenProfileList();
             ClickDialogButton(DLG_NEW_PROFILE);
         },
         0},
        {"NEW PROFILE, password",
         [](int) {
             OpenProfileList();
             ClickDialogButton(DLG_NEW_PROFILE);
         },
         1},
        {"USE PROFILE, password",
         [](int) {
             OpenProfileList();
             ClickDialogButton(DLG_USE_PROFILE_BASE + s_other);
         },
         0},
        {"CHANGE USER NAME",
         [](int profile) { FromOwnProfileWindow(profile, DLG_CHANGE_NAME); },
         0},
        {"CHANGE PASSWORD, old",
         [](int profile) { FromOwnProfileWindow(profile, DLG_CHANGE_PASSWORD); },
         0},
        {"CHANGE PASSWORD, new",
         [](int profile) { FromOwnProfileWindow(profile, DLG_CHANGE_PASSWORD); },
         1},
        {"start-up log-in", [](int profile) { ASSERT_TRUE(OpenStartupLogin(profile)); }, 0},
    };
    std::vector<int> typed;
    for (int k = GK_A; k <= GK_Z; ++k) {
        typed.push_back(k);
    }
    for (int k = GK_0; k <= GK_9; ++k) {
        typed.push_back(k);
    }
    for (int k = GK_KP_0; k <= GK_KP_9; ++k) {
        typed.push_back(k);
    }
    // Settings away from every limit, so that a step either way would show.
    g_settings.explosionSparks = 100.0f;
    g_settings.starCount = 500.0f;
    g_settings.difficulty = 1;
    g_settings.difficultyPace = 60;
    for (const TypingField& field : fields) {
        SCOPED_TRACE(field.name);
        g_currentProfile = -1;
        g_profileWindowOpen = 0;
        InitGuiWindows();
        field.open(own);
        if (HasFatalFailure()) {
            return;
        }
        for (int i = 0; i < field.tabs; ++i) {
            TapKey(GK_TAB);
        }
        GuiWindow* w = TypingWindow();
        ASSERT_NE(w, nullptr) << "a field has the focus";
        ASSERT_EQ(w->focusedTextField, field.tabs);
        const int loggedIn = g_currentProfile;
        for (const bool shift : {false, true}) {
            for (const int key : typed) {
                // With Shift the keypad's digits are its other keys, and type nothing.
                if (shift && key >= GK_KP_0 && key <= GK_KP_9) {
                    continue;
                }
                SCOPED_TRACE(std::string(key >= GK_KP_0 ? "keypad " : "") + KeyCodeToChar(key) +
                             (shift ? " with Shift" : ""));
                GuiTextField& f = w->textFields[w->focusedTextField];
                f.length = 0;
                f.text[0] = '\0';
                Settings before;
                std::memcpy(&before, &g_settings, sizeof before);
                const int sparkBudget = g_settingsForProgram.sparkBudget;
                const int page = g_attractCycleForProgram.page;
                const int pageStart = g_attractCycleForProgram.pageStart;
                const int table = g_session.hallOfFameTable;
                const int fps = g_hudForProgram.showFps;
                // Held for two frames, as a typing finger does.
                if (shift) {
                    Key(GK_LSHIFT, true);
                }
                Key(key, true);
                TitleFrame();
                TitleFrame();
                Key(key, false);
                Key(GK_LSHIFT, false);
                TitleFrame();
                ASSERT_EQ(TypingWindow(), w) << "the window stays with its field focused";
                EXPECT_EQ(std::string(f.text), std::string(1, KeyCodeToChar(key))) << "typed into the field";
                EXPECT_EQ(std::memcmp(&before, &g_settings, sizeof before), 0) << "a setting changed";
                EXPECT_EQ(g_settingsForProgram.sparkBudget, sparkBudget);
                EXPECT_EQ(g_attractCycleForProgram.page, page);
                EXPECT_EQ(g_attractCycleForProgram.pageStart, pageStart);
                EXPECT_EQ(g_session.hallOfFameTable, table);
                EXPECT_EQ(g_hudForProgram.showFps, fps);
                EXPECT_EQ(g_gameState, GS_MAIN_MENU) << "nothing started";
                EXPECT_FALSE(DemoRunning());
                EXPECT_FALSE(SysQuitRequested());
                EXPECT_EQ(g_currentProfile, loggedIn);
            }
        }
    }
    g_currentProfile = -1;
    g_profileWindowOpen = 0;
    InitGuiWindows();
}

}  // namespace

namespace {

// HARD chosen with its key plays at HARD's pace; the game after it plays at
// the same pace whether the last one ran out of ships or was quit.
TEST_F(TitleMenu, TheNextGamesPaceDoesNotHangOnHowTheLastEnded)
{
    struct Case {
        const char* name;
        int startKey;
        int mode;
        bool quit;  // QUIT CURRENT GAME, else the last ship lost
    };
    const Case cases[] = {
        {"one player, ships lost", GK_F1, MODE_ONE_PLAYER, false},
        {"one player, quit", GK_F1, MODE_ONE_PLAYER, true},
        {"time trial, over", GK_F5, MODE_TIME_TRIAL, false},
        {"time trial, quit", GK_F5, MODE_TIME_TRIAL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_gameState = GS_MAIN_MENU;
        g_inputLock = 0;
        g_inputLockUntil = 0;
        g_demoExitGuard = 0;
        TapKey(GK_3);
        ASSERT_EQ(g_settings.difficultyPace, 70);
        TapKey(c.startKey);
        ASSERT_EQ(g_gameState, GS_GET_READY);
        ASSERT_EQ(g_session.gameMode, c.mode);
        EXPECT_EQ(g_players[0].difficultyPace, 70) << "HARD's pace for the game the key chose";
        if (c.quit) {
            ReturnToTitle();
        } else {
            EndGame();
            g_gameState = GS_MAIN_MENU;  // past the tally and the hall of fame
        }
        EXPECT_EQ(g_settings.difficulty, DIFFICULTY_HARD) << "the difficulty stays";
        // The next game, with the difficulty still HARD.
        g_inputLock = 0;
        g_inputLockUntil = 0;
        g_demoExitGuard = 0;
        TapKey(GK_F1);
        ASSERT_EQ(g_gameState, GS_GET_READY);
        EXPECT_EQ(g_players[0].difficultyPace, 60);
        for (int& latch : g_keyLatches) {
            latch = 1;
        }
    }
}

}  // namespace
