// The option hot keys of a running game: one table of keys held for a number
// of frames and the change each gives, the free-key rule against the
// players' bindings, the profile look's conditions, the voice-set search and
// the music restart that acts once per press.
#include "game/hotkeys.h"

#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "game/hud.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "sound/effects.h"
#include "sound/music.h"

#include "drawer_probe.h"
#include "frontend_scope.h"
#include "sound_fixture.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>

namespace {

// The fixture hands its key array to the input layer as the keyboard state, so setting an entry
// means holding that key. SetUp resets the settings and puts a one-player human keyboard game in
// play with no profile and no hot-key message. Table-driven tests call SetUp again for each case,
// so every case starts from this state.
struct Hotkeys : ::testing::Test {
    fixture::FrontEndScope frontEnd_;
    bool keys[SDL_SCANCODE_COUNT] = {};

    void SetUp() override
    {
        SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
        EnsureUserFolder();
        CreateDebugLog();
        ResetSettingsToDefaults();
        for (int& latch : g_keyLatches) {
            latch = 1;
        }
        // The clock is set far from zero, so subtracting a few frames from it, as the profile test
        // does, cannot wrap.
        g_nowMs = 100000000;
        g_gameState = GS_PLAYING;
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
        g_currentProfile = -1;
        g_playerControlFn = ControlShipHuman;
        g_autoplay = 0;
        g_players[0].inputDevice = INPUT_KEYBOARD;
        g_profileWindowOpen = 0;
        g_dialogDebounceMs = 0;
        g_messagesForProgram.hotkeyMessage[0] = '\0';
        g_hudForProgram.showFps = 0;
        g_messagesForGame.hotkeyMessageUntil = kDeadlineOff;
        g_frontEnd.openProfileWindow = kFrontEndStandIns.openProfileWindow;
    }
    void TearDown() override
    {
        // The input layer gets null back because the key array is destroyed along with the
        // fixture.
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
    }

    // Maps a game key to its default scancode, so tests hold keys by game name.
    bool& Key(int gameKey) { return keys[kDefaultKeyScancodes[gameKey]]; }

    // The keys held for `frames` frames, then all let go for one more.
    void Hold(std::initializer_list<int> held, int frames)
    {
        for (int key : held) {
            Key(key) = true;
        }
        for (int i = 0; i < frames; ++i) {
            g_nowMs += 16;
            HandleOptionHotkeys();
        }
        for (int key : held) {
            Key(key) = false;
        }
        g_nowMs += 16;
        HandleOptionHotkeys();
    }
};

// One row of the hot-key table: a setup run after SetUp, the keys and how many frames they are
// held, and value, which reads the result as one int; several readers pack two checks into the
// tens and units.
struct HotkeyCase {
    const char* what;
    std::initializer_list<int> keys;
    int frames;
    void (*setup)();
    int (*value)();
    int expected;
    const char* message;  // null: no message shown
};

int Border() { return g_settings.scrollingBorder; }
// The setting, and 1 when the bombs now drawn flash (one picture in two frames).
int Bullets()
{
    static SysTexture sheet, hitSheet;
    return g_settings.bulletIntensity * 10 +
           (fixture::AlienBombPicturesOverTwoFrames(&sheet, &hitSheet).size() == 1 ? 1 : 0);
}
// The setting, and 1 when the stars now drawn are points flying at the ship's
// speed (a trail of points behind a star).
int StarKind() { return g_settings.starsAsPoints * 10 + (fixture::DrawInstalledStars().points > 1 ? 1 : 0); }
int Stars() { return static_cast<int>(g_settings.starCount); }
// Flares on with the frame rate shown reads as 11; flares off with no frame rate reads as 0.
int Flares() { return g_settings.flareEffects * 10 + g_hudForProgram.showFps; }
int Voice() { return g_settings.voiceMessages; }
int MusicVolume() { return g_settings.musicVolume; }
int VoiceVolume() { return g_settings.voiceVolume; }
// Brightness 70 with the nebula on reads as 701.
int BrightnessAndNebula() { return g_settings.backgroundBrightness * 10 + g_settings.backgroundOn; }
int Brightness() { return g_settings.backgroundBrightness; }
int Sparks() { return static_cast<int>(g_settings.explosionSparks); }
int EffectVolume() { return g_settings.effectVolume; }

TEST_F(Hotkeys, EachRowChangesItsSettingAndSaysSo)
{
    // Volumes rise one step per held frame: 100 + 60 = 160, shown as 160 * 100 / 255 = 62 after
    // truncation, and HOME gives 103, shown as 40. A value of 255 shows as 100. SHIFT+B from 47,
    // which is not one of the steps, or from past the brightest both go to 40. Rows with a null
    // message must leave the deadline off.
    const HotkeyCase cases[] = {
        {"B held acts once", {GK_B}, 10, [] {}, Border, 1, "BORDER : SCROLLING IS OFF"},
        {"SHIFT+ALT+B raises the light and toggles the nebula",
         {GK_LSHIFT, GK_ALT, GK_B},
         1,
         [] {
             // Brightness 55 goes to 70 and the nebula comes on, so the reading is 701.
             g_settings.backgroundBrightness = 55;
             g_settings.backgroundOn = 0;
         },
         BrightnessAndNebula,
         701,
         "BACKGROUND NEBULA ON"},
        {"SHIFT+B from an unknown light", {GK_RSHIFT, GK_B}, 1, [] { g_settings.backgroundBrightness = 47; },
         Brightness, 40, "BACKGROUND LIGHT : 1"},
        {"SHIFT+B after the brightest", {GK_RSHIFT, GK_B}, 1, [] { g_settings.backgroundBrightness = 115; },
         Brightness, 40, "BACKGROUND LIGHT : 1"},
        {"SHIFT+E stops at 10", {GK_LSHIFT, GK_E}, 1, [] { g_settings.explosionSparks = 11.0f; }, Sparks, 10,
         "MAX EXPLOSION SPARKS:10"},
        {"E stops at 150", {GK_E}, 1, [] { g_settings.explosionSparks = 149.0f; }, Sparks, 150,
         "MAX EXPLOSION SPARKS:150"},
        {"PAGE UP held 60 frames adds 60", {GK_PAGEUP}, 60, [] { g_settings.effectVolume = 100; }, EffectVolume, 160,
         "EFFECT VOLUM : 62"},
        {"PAGE UP stops at 255", {GK_PAGEUP}, 60, [] { g_settings.effectVolume = 250; }, EffectVolume, 255,
         "EFFECT VOLUM : 100"},
        {"player 1's keyboard fire on B is no hot key", {GK_B}, 3, [] { g_settings.fireKey[0] = GK_B; }, Border, 0,
         nullptr},
        {"the same B is free once player 1 is on a joystick",
         {GK_B},
         3,
         [] {
             // On a joystick, player 1's keyboard fire no longer claims B, so B acts as the border
             // key again.
             g_settings.fireKey[0] = GK_B;
             g_settings.inputDevice[0] = INPUT_JOYSTICK_1;
         },
         Border,
         1,
         "BORDER : SCROLLING IS OFF"},
        {"I", {GK_I}, 2, [] { g_settings.bulletIntensity = 0; }, Bullets, 11, "BULLET INTENSITY :BRIGHT"},
        {"I after a value past 2", {GK_I}, 2, [] { g_settings.bulletIntensity = 9; }, Bullets, 0,
         "BULLET INTENSITY :NORMAL"},
        {"Z", {GK_Z}, 2, [] { g_settings.starsAsPoints = 0; }, StarKind, 11, "POINT STARS ON"},
        {"N held 3 frames", {GK_N}, 3, [] { g_settings.starCount = 2990.0f; }, Stars, 3000,
         "NUMBERS OF STARS : 3000"},
        {"SHIFT+N", {GK_RSHIFT, GK_N}, 1, [] { g_settings.starCount = 100.0f; }, Stars, 90, "NUMBERS OF STARS : 90"},
        {"F", {GK_F}, 2, [] { g_settings.flareEffects = 1; }, Flares, 0, "NO FLARE EFFECTS"},
        {"ALT+SHIFT+F", {GK_ALT, GK_LSHIFT, GK_F}, 2, [] { g_settings.flareEffects = 1; }, Flares, 11,
         "SHOW FRAME RATE"},
        {"ALT+F alone", {GK_ALT, GK_F}, 2, [] { g_settings.flareEffects = 1; }, Flares, 10, nullptr},
        {"U", {GK_U}, 2, [] { g_settings.voiceMessages = 1; }, Voice, 0, "VOICE OFF"},
        {"keypad minus stops at 0", {GK_KP_MINUS}, 5, [] { g_settings.musicVolume = 2; }, MusicVolume, 0,
         "MUSIC VOLUM : 0"},
        {"HOME", {GK_HOME}, 3, [] { g_settings.voiceVolume = 100; }, VoiceVolume, 103, "VOICE VOLUM : 40"},
        {"player 2's keys count only in the two-player modes",
         {GK_B},
         1,
         [] {
             // Player 2's binding blocks B only once the mode has two players.
             g_settings.leftKey[1] = GK_B;
             g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
         },
         Border,
         0,
         nullptr},
    };
    // The message and its deadline are checked together: a shown message must set a deadline, and
    // a null one must leave it off.
    for (const HotkeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.setup();
        Hold(c.keys, c.frames);
        EXPECT_EQ(c.value(), c.expected);
        if (c.message) {
            EXPECT_STREQ(g_messagesForProgram.hotkeyMessage, c.message);
            EXPECT_NE(g_messagesForGame.hotkeyMessageUntil, kDeadlineOff);
        } else {
            EXPECT_EQ(g_messagesForGame.hotkeyMessageUntil, kDeadlineOff);
        }
    }
}

// E and SHIFT+E step the sparks by 2, each bounded only on its own side: a
// setting an edited file left outside the options' range steps towards it
// rather than jumping to the far end, and the spark budget follows.
TEST_F(Hotkeys, SparksStepByTwoBoundedOnlyInTheirOwnDirection)
{
    // E adds 2 and only then caps at 150; SHIFT+E subtracts 2 and only then lifts to 10. So 300
    // goes to 150 with E and to 298 with SHIFT+E, and 0 goes to 2 or 10. The budget in this table
    // is half the sparks, truncated, and never under 5: 13 gives 6, 147 gives 73, 11.5 gives 5, 2
    // gives 5. The message truncates 11.5 to 11.
    const struct {
        float from;
        bool shift;
        float to;
        int budget;
        const char* message;
    } cases[] = {
        {0.0f, false, 2.0f, 5, "MAX EXPLOSION SPARKS:2"},
        {0.0f, true, 10.0f, 5, "MAX EXPLOSION SPARKS:10"},
        {9.5f, false, 11.5f, 5, "MAX EXPLOSION SPARKS:11"},
        {9.5f, true, 10.0f, 5, "MAX EXPLOSION SPARKS:10"},
        {11.0f, false, 13.0f, 6, "MAX EXPLOSION SPARKS:13"},
        {11.0f, true, 10.0f, 5, "MAX EXPLOSION SPARKS:10"},
        {149.0f, false, 150.0f, 75, "MAX EXPLOSION SPARKS:150"},
        {149.0f, true, 147.0f, 73, "MAX EXPLOSION SPARKS:147"},
        {151.0f, false, 150.0f, 75, "MAX EXPLOSION SPARKS:150"},
        {151.0f, true, 149.0f, 74, "MAX EXPLOSION SPARKS:149"},
        {300.0f, false, 150.0f, 75, "MAX EXPLOSION SPARKS:150"},
        {300.0f, true, 298.0f, 149, "MAX EXPLOSION SPARKS:298"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.shift ? "SHIFT+E" : "E") << " from " << c.from);
        SetUp();
        g_settings.explosionSparks = c.from;
        // The budget is zeroed so that the value read back must come from this press.
        g_settingsForProgram.sparkBudget = 0;
        if (c.shift) {
            Hold({GK_LSHIFT, GK_E}, 1);
        } else {
            Hold({GK_E}, 1);
        }
        EXPECT_EQ(g_settings.explosionSparks, c.to);
        EXPECT_EQ(g_settingsForProgram.sparkBudget, c.budget);
        EXPECT_STREQ(g_messagesForProgram.hotkeyMessage, c.message);
    }
}

// Each of these keys writes the settings file during the press. Deleting the file first means the
// file that is read back was written by this press. The byte offsets are positions in the saved
// settings image.
TEST_F(Hotkeys, WSAndAltVSaveTheSettingsAtOnce)
{
    const struct {
        const char* what;
        std::initializer_list<int> keys;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"W", {GK_W}, 1524, 0},  // windowed by default: now full screen
        {"S", {GK_S}, 82, 1},    // interpolation automatic -> on
        {"ALT+V", {GK_ALT, GK_V}, 81, 1},
    };
    const std::filesystem::path file = std::filesystem::path(GameUserFolder()) / "ValKoren.inf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::filesystem::remove(file);
        Hold(c.keys, 3);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The whole image must be written, not only the changed byte.
        ASSERT_EQ(bytes.size(), kSettingsImageSize);
        EXPECT_EQ(static_cast<uint8_t>(bytes[c.offset]), c.value);
        EXPECT_NE(g_messagesForGame.hotkeyMessageUntil, kDeadlineOff);
    }
    // Only the last case's message is left, so this checks ALT+V.
    EXPECT_STREQ(g_messagesForProgram.hotkeyMessage, "VSYNC : OFF");
}

// The key is held across 60 calls without Hold and without a clock step. The volume goes from 200
// up to its cap while the shown percent only rises and stops at 100.
TEST_F(Hotkeys, TheVolumeMessageNeverPassesOneHundred)
{
    g_settings.effectVolume = 200;
    Key(GK_PAGEUP) = true;
    int last = -1;
    for (int i = 0; i < 60; ++i) {
        HandleOptionHotkeys();
        int percent = -1;
        ASSERT_EQ(std::sscanf(g_messagesForProgram.hotkeyMessage, "EFFECT VOLUM : %d", &percent), 1);
        EXPECT_LE(percent, 100);
        EXPECT_GE(percent, last);
        last = percent;
    }
    EXPECT_EQ(last, 100);
}

// Two presses with a release between them step the border twice, from 0 to 1 and then to 2.
TEST_F(Hotkeys, ThePressAfterAReleaseActsAgain)
{
    Hold({GK_B}, 4);
    Hold({GK_B}, 4);
    EXPECT_EQ(g_settings.scrollingBorder, 2);
    EXPECT_STREQ(g_messagesForProgram.hotkeyMessage, "BORDER : BLACK BORDER");
}

// The TAB path passes true and adds 1; a false hint would add 100. A count of 1 therefore shows
// both that one window opened and that it opened with the hint.
int s_profileWindows = 0;

TEST_F(Hotkeys, TheProfileLookNeedsAProfileAndOnePlayer)
{
    g_frontEnd.openProfileWindow = [](bool tabHint) { s_profileWindows += tabHint ? 1 : 100; };
    g_profileCount = 1;  // profile 0 exists, though it has no file
    const struct {
        const char* what;
        int profile;
        int mode;
        bool opens;
    } cases[] = {
        {"no profile", -1, MODE_ONE_PLAYER, false},
        {"turns", 0, MODE_TWO_PLAYERS_TURNS, false},
        {"together", 0, MODE_TWO_PLAYERS_TOGETHER, false},
        {"one player", 0, MODE_ONE_PLAYER, true},
    };
    // Each case resets the state it needs by hand instead of calling SetUp, which would reset
    // g_currentProfile.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_gameState = GS_PLAYING;
        g_profileWindowOpen = 0;
        g_dialogDebounceMs = 0;
        s_profileWindows = 0;
        g_currentProfile = c.profile;
        g_session.gameMode = c.mode;
        Hold({GK_TAB}, 2);
        EXPECT_EQ(g_gameState, c.opens ? GS_PAUSED : GS_PLAYING);
        EXPECT_EQ(g_profileWindowOpen, c.opens ? 1 : 0);
        EXPECT_EQ(s_profileWindows, c.opens ? 1 : 0);
        if (c.opens) {
            // The debounce counts from the first held frame. Hold(…, 2) ends 48 ms after the
            // start, so g_nowMs - 32 is the clock of that first frame.
            EXPECT_EQ(g_dialogDebounceMs, static_cast<int>(g_nowMs - 16 * 2) + kProfileLookDebounceMs);
        }
    }
    g_currentProfile = -1;
    g_profileCount = 0;
}

TEST_F(Hotkeys, TheProfileLookWaitsOutItsDebounceAndTheDemo)
{
    g_frontEnd.openProfileWindow = [](bool) { ++s_profileWindows; };
    g_profileCount = 1;
    g_currentProfile = 0;
    s_profileWindows = 0;
    // A debounce 500 ms ahead blocks TAB. Then the demo blocks it with the debounce cleared,
    // ALT+TAB is refused, and K, once bound as the profile key, opens the window.
    g_dialogDebounceMs = static_cast<int>(g_nowMs) + 500;
    Hold({GK_TAB}, 1);
    EXPECT_EQ(s_profileWindows, 0);
    g_demoRunning = true;
    g_dialogDebounceMs = 0;
    Hold({GK_TAB}, 1);
    EXPECT_EQ(s_profileWindows, 0);
    g_demoRunning = false;
    g_settings.profileKey[0] = GK_K;  // TAB is the profile control too by default
    Hold({GK_ALT, GK_TAB}, 1);
    EXPECT_EQ(s_profileWindows, 0) << "ALT+TAB belongs to the desktop";
    Hold({GK_K}, 3);
    EXPECT_EQ(s_profileWindows, 1) << "the player's profile control";
    g_currentProfile = -1;
    g_profileCount = 0;
}

int s_returns = 0;
int s_quitDialogs = 0;

// ESC held for 3 frames acts once in each half. In the demo it returns to the title and leaves a
// guard above 90; outside the demo it pauses and opens the quit dialog.
TEST_F(Hotkeys, EscLeavesTheDemoOrOffersToQuit)
{
    g_frontEnd.returnToTitle = [] { ++s_returns; };
    g_frontEnd.openQuitGameDialog = [] { ++s_quitDialogs; };
    s_returns = s_quitDialogs = 0;
    g_demoRunning = true;
    Hold({GK_ESCAPE}, 3);
    EXPECT_EQ(s_returns, 1);
    EXPECT_EQ(s_quitDialogs, 0);
    EXPECT_GT(g_demoExitGuard, 90);

    g_demoRunning = false;
    Hold({GK_ESCAPE}, 3);
    EXPECT_EQ(s_quitDialogs, 1);
    EXPECT_EQ(g_gameState, GS_PAUSED);
    EXPECT_EQ(g_quitGameDialogOpen, 1);
    // The flag is cleared so the dialog is not left open for later tests.
    g_quitGameDialogOpen = 0;
}

// The computer at the controls flies a strong weapon; a player keeps his own.
TEST_F(Hotkeys, TheAutopilotTakesAStrongWeapon)
{
    // HandleOptionHotkeys runs with no key held. With autoplay on, weapons 0 and 2 are replaced by
    // one in 3..8, while 5 and 9 stay. With autoplay off, 0 stays.
    struct Case {
        int autoplay;
        int weapon;
        bool strong;  // 3..8 afterwards
        bool kept;
    };
    for (const Case c : {Case{1, 0, true, false}, Case{1, 2, true, false}, Case{1, 5, true, true},
                         Case{1, 9, false, true}, Case{0, 0, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.autoplay << " " << c.weapon);
        g_autoplay = c.autoplay;
        CurrentPlayer().weapon = static_cast<int16_t>(c.weapon);
        HandleOptionHotkeys();
        const int w = CurrentPlayer().weapon;
        EXPECT_EQ(w >= 3 && w <= 8, c.strong);
        if (c.kept) {
            EXPECT_EQ(w, c.weapon);
        }
    }
    g_autoplay = 0;
}

// A set is a numbered folder holding wv.id. The search goes to the next existing number and wraps
// after 99. With sets 1 and 3: 3 gives 1, 2 gives 3, and starts of 99, 500 or -7 give 1. With no
// set at all it returns 0.
TEST(VoiceSets, TheSearchWrapsAfter99AndGivesUp)
{
    EnsureUserFolder();
    const auto dir = fixture::UseSoundFolder("voicesets");
    EXPECT_EQ(FindNextVoiceSet(3), 0) << "no set at all";
    EXPECT_EQ(FindNextVoiceSet(-1000000), 0);
    fixture::WriteFile(dir / "data/samples/voices/1/wv.id", "one\n");
    fixture::WriteFile(dir / "data/samples/voices/3/wv.id", "three\n");
    const int cases[][2] = {{3, 1}, {1, 3}, {2, 3}, {99, 1}, {500, 1}, {-7, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindNextVoiceSet(c[0]), c[1]) << c[0];
    }
}

// V with no set leaves voicePack at 3 and shows no centre message. Once sets exist, V from 3 wraps
// to set 1, turns voice messages on and shows the loading message with the set number.
TEST_F(Hotkeys, VLoadsTheNextVoiceSetOrChangesNothing)
{
    const auto dir = fixture::UseSoundFolder("voicekey");
    g_settings.voicePack = 3;
    g_settings.voiceMessages = 0;
    g_messagesForGame.centreMessageUntil = kDeadlineOff;
    Hold({GK_V}, 2);
    EXPECT_EQ(g_settings.voicePack, 3) << "no set exists";
    EXPECT_EQ(g_messagesForGame.centreMessageUntil, kDeadlineOff);

    // Sets put in after the press that found none: the next press finds them.
    fixture::WriteFile(dir / "data/samples/voices/1/wv.id", "one\n");
    fixture::WriteFile(dir / "data/samples/voices/3/wv.id", "three\n");
    Hold({GK_V}, 2);
    EXPECT_EQ(g_settings.voicePack, 1);
    EXPECT_EQ(g_settings.voiceMessages, 1);
    EXPECT_STREQ(g_messagesForProgram.centreMessage, "*  L O A D I N G   V O I C E  *  :1");
    EXPECT_EQ(g_messagesForProgram.centreMessageStyle, kVoiceLoadingMessageStyle);
}

// The test opens the audio device itself and starts MOD music for the game scene. It closes sound
// and clears g_soundEnabled at the end, since the fixture does neither.
TEST_F(Hotkeys, KeypadMultiplyRestartsTheSongOncePerPress)
{
    const auto dir = fixture::UseSoundFolder("multiply");
    fixture::WriteCompleteSoundData(dir);
    ASSERT_TRUE(SysOpenAudio());
    g_soundEnabled = 1;
    g_settings.musicMode = MUSIC_SOURCE_MOD;
    SetMusicScene(MUSIC_GAME);
    PlayMusicForScene();
    ASSERT_NE(g_musicStream, 0u);
    int restarts = 0;
    SoundHandle last = g_musicStream;
    Key(GK_KP_MULTIPLY) = true;
    for (int i = 0; i < 10; ++i) {
        HandleOptionHotkeys();
        // A restart shows up as a new stream handle, so exactly one change over 10 calls means one
        // restart per press.
        restarts += g_musicStream != last ? 1 : 0;
        last = g_musicStream;
    }
    EXPECT_EQ(restarts, 1);
    Key(GK_KP_MULTIPLY) = false;
    HandleOptionHotkeys();
    Key(GK_KP_MULTIPLY) = true;
    HandleOptionHotkeys();
    EXPECT_NE(g_musicStream, last) << "a new press restarts it again";
    CloseSound();
    g_soundEnabled = 0;
}

}  // namespace
