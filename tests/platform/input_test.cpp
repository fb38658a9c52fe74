/*
 * Tests the platform input layer: the table that maps game keys to SDL scancodes and its layout
 * lookup, key and button state read from a test keyboard array or from events taken in by
 * SysPumpEvents, once-per-press latches, the per-frame press queue, pointer mapping through the
 * letterbox, mouse confinement, and joystick axes and buttons. Pure tests call the functions
 * directly with geometry or a fake keyboard. The MouseInWindow fixture opens a real 800 x 600
 * window so that events pushed onto SDL's queue pass through the pump, and VirtualStick attaches
 * an SDL virtual gamepad. Several tests read or set the module globals g_keyScancodes,
 * g_keyLatches, g_window and g_windowedAtStart to check internal state.
 */
#include "platform/input.h"
#include "platform/sdl_handles.h"
#include "platform/window.h"

#include "pushed_input.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A keyboard of SDL's full scancode range, nothing held.
struct FakeKeyboard {
    // Indexed by SDL scancode; while the object lives, the input layer reads this array in place
    // of its event-driven state, so tests change entries directly between reads.
    bool keys[SDL_SCANCODE_COUNT] = {};
    FakeKeyboard() { SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT); }
    // Unregisters with a null array and zero length so later reads go back to the event-driven
    // state; the object must outlive every read that depends on it.
    ~FakeKeyboard() { SysSetKeyboardStateForTesting(nullptr, 0); }
    void Hold(int scancode) { keys[scancode] = true; }
    void Release(int scancode) { keys[scancode] = false; }
};

// A German keyboard in miniature: Z and Y swapped, everything else unknown.
std::vector<uint32_t> s_askedFor;
// Logs each key code it is asked about in s_askedFor, in order, so the test can check which game
// keys consult the layout and how often. Returning 0 leaves a key at its default scancode, and
// 4000 is at or beyond SDL_SCANCODE_COUNT and must be refused.
int GermanLookup(uint32_t keyCode)
{
    s_askedFor.push_back(keyCode);
    if (keyCode == 'z') {
        return SDL_SCANCODE_Y;
    }
    if (keyCode == 'y') {
        return SDL_SCANCODE_Z;
    }
    if (keyCode == '/') {
        return 4000;  // no such scancode
    }
    return 0;
}

// Spot-checks the default table where game key order and scancode order differ: the arrows run
// backwards (LEFT 80, RIGHT 79), the digit row puts 0 after 9 (1 is 30, 0 is 39), and keypad 0
// comes after keypad 9 (98 against 97).
TEST(Keyboard, DefaultScancodesFollowTheKeyNamesWithTheIrregularEntries)
{
    struct Case {
        int key;
        int scancode;
    };
    const Case cases[] = {
        {GK_LEFT, 80},    {GK_RIGHT, 79}, {GK_A, 4},       {GK_Z, 29},          {GK_F1, 58},       {GK_F12, 69},
        {GK_0, 39},       {GK_1, 30},     {GK_9, 38},      {GK_KP_0, 98},       {GK_KP_1, 89},     {GK_KP_9, 97},
        {GK_NUMLOCK, 83}, {GK_ALT, 226},  {GK_CLEAR, 156}, {GK_APOSTROPHE, 52}, {GK_PAGEDOWN, 78}, {GK_KP_PERIOD, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kDefaultKeyScancodes[c.key], c.scancode) << "game key " << c.key;
    }
    // Every game key reads a key of its own.
    for (int i = 0; i < kGameKeyCount; ++i) {
        EXPECT_GT(kDefaultKeyScancodes[i], 0) << i;
        for (int j = i + 1; j < kGameKeyCount; ++j) {
            EXPECT_NE(kDefaultKeyScancodes[i], kDefaultKeyScancodes[j]) << i << " and " << j;
        }
    }
}

TEST(Keyboard, LetterKeysFollowTheLayout)
{
    // The scancode table is built on first use and then kept, so the log is cleared and the lookup
    // installed before any key is read.
    s_askedFor.clear();
    SysSetKeyLookupForTesting(GermanLookup);
    FakeKeyboard kb;
    kb.Hold(SDL_SCANCODE_Y);  // where QWERTY has Y, this layout has Z
    // With the table taken from GermanLookup, GK_Z reads SDL_SCANCODE_Y, which is held, while GK_Y
    // reads SDL_SCANCODE_Z, which is not.
    EXPECT_TRUE(SysKeyDown(GK_Z));
    EXPECT_FALSE(SysKeyDown(GK_Y));
    EXPECT_EQ(g_keyScancodes[GK_A], SDL_SCANCODE_A) << "unknown to the layout: the default";
    EXPECT_EQ(g_keyScancodes[GK_SLASH], SDL_SCANCODE_SLASH) << "an impossible scancode is not taken";

    // Only the letters, digits and the eleven punctuation keys ask the layout.
    ASSERT_EQ(s_askedFor.size(), 26u + 10u + 11u);
    // Letters are asked first, 'a' to 'z' at indices 0 to 25, then digits '0' to '9' at 26 to 35,
    // then the punctuation string from index 36.
    EXPECT_EQ(s_askedFor.front(), uint32_t{'a'});
    EXPECT_EQ(s_askedFor[26], uint32_t{'0'});
    EXPECT_EQ(std::string(s_askedFor.begin() + 36, s_askedFor.end()), ";=,-./`[\\]'");

    // The table is built once for the run.
    s_askedFor.clear();
    // A later read must not consult the lookup again; an empty log shows that the table was not
    // rebuilt.
    SysKeyDown(GK_A);
    EXPECT_TRUE(s_askedFor.empty());
    // Removes the test lookup so later tests do not see the swapped layout.
    SysSetKeyLookupForTesting(nullptr);
}

TEST(Keyboard, SpecialKeysAndNumbersThatAreNoKeys)
{
    FakeKeyboard kb;
    // With every scancode held, any out-of-range game key that reached an array index would read
    // true, so false shows that such numbers are refused before indexing.
    for (bool& k : kb.keys) {
        k = true;
    }
    for (int key : {100, -1, 1000, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(SysKeyDown(key)) << key;
        // SysKeyPressedOnce must refuse the same numbers rather than touch a latch outside
        // g_keyLatches.
        EXPECT_FALSE(SysKeyPressedOnce(key)) << key;
    }
    for (bool& k : kb.keys) {
        k = false;
    }

    // One game key can read several scancodes: RETURN also accepts keypad Enter, and ALT accepts
    // either Alt key, so the key reads up only when all of its scancodes are released.
    kb.Hold(SDL_SCANCODE_KP_ENTER);
    EXPECT_TRUE(SysKeyDown(GK_RETURN)) << "keypad Enter counts as RETURN";
    kb.Release(SDL_SCANCODE_KP_ENTER);
    EXPECT_FALSE(SysKeyDown(GK_RETURN));

    kb.Hold(SDL_SCANCODE_RALT);
    EXPECT_TRUE(SysKeyDown(GK_ALT)) << "either Alt key";
    kb.Release(SDL_SCANCODE_RALT);
    kb.Hold(SDL_SCANCODE_LALT);
    EXPECT_TRUE(SysKeyDown(GK_ALT));
    kb.Release(SDL_SCANCODE_LALT);
    EXPECT_FALSE(SysKeyDown(GK_ALT));

    // NUMLOCK reads SDL's NUMLOCKCLEAR scancode, 83 in the default table.
    kb.Hold(SDL_SCANCODE_NUMLOCKCLEAR);
    EXPECT_TRUE(SysKeyDown(GK_NUMLOCK));
}

TEST(Keyboard, AStateShorterThanTheScancodeIsNotReadPastItsEnd)
{
    g_keyScancodes[0] = 0;
    // The state covers only scancodes 0 to 9, so GK_A at scancode 4 falls inside it, while GK_LEFT
    // at 80 must read false instead of indexing past the array.
    bool few[10] = {true, true, true, true, true, true, true, true, true, true};
    SysSetKeyboardStateForTesting(few, 10);
    EXPECT_TRUE(SysKeyDown(GK_A));  // scancode 4
    EXPECT_FALSE(SysKeyDown(GK_LEFT)) << "scancode 80 lies beyond the state";
    // Unregisters the short state so later tests do not read it.
    SysSetKeyboardStateForTesting(nullptr, 0);
}

TEST(Keyboard, LatchActsOncePerPress)
{
    FakeKeyboard kb;
    // A key already held when the game starts has not been up yet.
    kb.Hold(SDL_SCANCODE_F7);
    // The latch starts unarmed, so a key held from the start never acts; releasing it arms the
    // latch (g_keyLatches 1) without acting.
    EXPECT_FALSE(SysKeyPressedOnce(GK_F7));
    kb.Release(SDL_SCANCODE_F7);
    EXPECT_FALSE(SysKeyPressedOnce(GK_F7));
    EXPECT_EQ(g_keyLatches[GK_F7], 1);

    struct Frame {
        bool held;
        bool acts;
    };
    // Each entry is one frame's key state and whether SysKeyPressedOnce should act. It acts on the
    // first held frame after an up frame and then stays disarmed until the key is seen up again,
    // so frames 0, 4 and 7 act and the held frames 1 and 2 do not.
    const Frame frames[] = {{true, true}, {true, false},  {true, false},  {false, false},
                            {true, true}, {false, false}, {false, false}, {true, true}};
    int n = 0;
    for (const Frame& f : frames) {
        f.held ? kb.Hold(SDL_SCANCODE_F7) : kb.Release(SDL_SCANCODE_F7);
        EXPECT_EQ(SysKeyPressedOnce(GK_F7), f.acts) << "frame " << n;
        ++n;
    }
    EXPECT_EQ(g_keyLatches[GK_F6], 0) << "other latches untouched";
}

// Builds geometry for a window of w x h points backed by pw x ph pixels, with the 800 x 600
// logical screen letterboxed into the pixel size by SysComputeLetterbox.
SysPointerGeometry Geometry(float w, float h, float pw, float ph)
{
    return SysPointerGeometry{w, h, pw, ph, SysComputeLetterbox(pw, ph, 800.0f, 600.0f), 800.0f, 600.0f};
}

TEST(Mouse, WindowToLogicalThroughTheLetterbox)
{
    struct Case {
        const char* what;
        SysPointerGeometry g;
        float wx, wy;
        float lx, ly;
    };
    // A 1600 x 1000 window fits a 4:3 box 1333.33 wide, leaving bars of 133.33 (1600/12) on each
    // side, so x 133.33 maps to 0 and x 1500 maps to (1500-133.33)/1333.33*800 = 820; points
    // inside a bar fall outside 0 to 800 and are not clamped. At double density, 1000 x 600 points
    // are 2000 x 1200 pixels, giving a 1600-pixel box and 200-pixel (100-point) bars, so x 100
    // maps to 0.
    const Case cases[] = {
        {"wide window, left bar edge", Geometry(1600, 1000, 1600, 1000), 1600.0f / 12.0f, 0.0f, 0.0f, 0.0f},
        {"wide window, centre", Geometry(1600, 1000, 1600, 1000), 800.0f, 500.0f, 400.0f, 300.0f},
        {"wide window, right bar", Geometry(1600, 1000, 1600, 1000), 1500.0f, 1000.0f, 820.0f, 600.0f},
        {"high density, no bars", Geometry(800, 600, 1600, 1200), 400.0f, 300.0f, 400.0f, 300.0f},
        {"high density, corner", Geometry(800, 600, 1600, 1200), 10.0f, 20.0f, 10.0f, 20.0f},
        {"high density with bars", Geometry(1000, 600, 2000, 1200), 100.0f, 600.0f, 0.0f, 600.0f},
        {"tall window", Geometry(800, 1000, 800, 1000), 400.0f, 200.0f, 400.0f, 0.0f},
    };
    // The tall 800 x 1000 window gets a box 600 high with 200-point bars above and below, so y 200
    // maps to 0. Each result is also mapped back, to check that the two directions invert each
    // other within 0.01.
    for (const Case& c : cases) {
        float lx = -1.0f, ly = -1.0f;
        ASSERT_TRUE(SysWindowToLogicalIn(c.g, c.wx, c.wy, &lx, &ly)) << c.what;
        EXPECT_NEAR(lx, c.lx, 0.01f) << c.what;
        EXPECT_NEAR(ly, c.ly, 0.01f) << c.what;

        // And back again.
        float wx = -1.0f, wy = -1.0f;
        ASSERT_TRUE(SysLogicalToWindowIn(c.g, lx, ly, &wx, &wy)) << c.what;
        EXPECT_NEAR(wx, c.wx, 0.01f) << c.what;
        EXPECT_NEAR(wy, c.wy, 0.01f) << c.what;
    }
}

TEST(Mouse, NoMappingWithoutArea)
{
    // Each geometry has zero area in the window, the letterbox or both.
    const SysPointerGeometry none[] = {
        Geometry(0, 0, 0, 0),                                            // minimised: a 0 x 0 letterbox
        Geometry(0, 600, 800, 600),                                      // window of no width
        SysPointerGeometry{800, 600, 800, 600, {0, 0, 0, 0}, 800, 600},  // letterbox of no size
    };
    for (const SysPointerGeometry& g : none) {
        // Sentinel values: both directions must refuse these geometries and leave the outputs
        // exactly as they were.
        float x = 12.0f, y = 34.0f;
        EXPECT_FALSE(SysWindowToLogicalIn(g, 5.0f, 5.0f, &x, &y));
        EXPECT_FALSE(SysLogicalToWindowIn(g, 5.0f, 5.0f, &x, &y));
        EXPECT_EQ(x, 12.0f);
        EXPECT_EQ(y, 34.0f);
    }
}

// Runs SysInit and opens an 800 x 600 window before each test, then closes it afterwards, so tests
// that pump events or use g_window start from a fresh window.
class MouseInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SysInit();
        ASSERT_TRUE(SysOpenWindow(800, 600, true, "input test", nullptr));
    }
    void TearDown() override { SysCloseWindow(); }
};

TEST_F(MouseInWindow, WarpedPointerReadsBackInLogicalCoordinates)
{
    // SDL_PumpEvents lets the warp's motion reach the mouse state before SysMouseX, SysMouseY and
    // SysMousePosition read it back.
    SysWarpMouse(123, 456);
    SDL_PumpEvents();
    EXPECT_EQ(SysMouseX(), 123);
    EXPECT_EQ(SysMouseY(), 456);
    float x = 0.0f, y = 0.0f;
    SysMousePosition(&x, &y);
    EXPECT_NEAR(x, 123.0f, 0.01f);
    EXPECT_NEAR(y, 456.0f, 0.01f);
    EXPECT_FALSE(SysMouseLeftDown());
    EXPECT_FALSE(SysMouseRightDown());
}

TEST_F(MouseInWindow, ConfinedOnlyInFullscreen)
{
    // Windowed, SysConfineMouse(true) sets no rect, and ConfineMouseUnlessWindowed does nothing
    // while g_windowedAtStart is 1; only after switching to fullscreen with g_windowedAtStart at 0
    // does a rect appear.
    SysConfineMouse(true);
    EXPECT_EQ(SDL_GetWindowMouseRect(g_window), nullptr) << "a window never holds the pointer";

    g_windowedAtStart = 1;
    ConfineMouseUnlessWindowed();
    EXPECT_EQ(SDL_GetWindowMouseRect(g_window), nullptr);

    SysSetFullscreen(true);
    g_windowedAtStart = 0;
    ConfineMouseUnlessWindowed();
    const SDL_Rect* rect = SDL_GetWindowMouseRect(g_window);
    ASSERT_NE(rect, nullptr);
    // The logical screen's corners in window coordinates.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SysLogicalToWindow(0, 0, &x0, &y0);
    SysLogicalToWindow(800, 600, &x1, &y1);
    // The rect's origin is the logical screen's top-left corner truncated to int, and its size is
    // the difference of the truncated corners, not the truncated float size.
    EXPECT_EQ(rect->x, static_cast<int>(x0));
    EXPECT_EQ(rect->y, static_cast<int>(y0));
    EXPECT_EQ(rect->w, static_cast<int>(x1) - static_cast<int>(x0));
    EXPECT_EQ(rect->h, static_cast<int>(y1) - static_cast<int>(y0));
    EXPECT_GT(rect->w, 0);

    // Turning confinement off removes the rect.
    SysConfineMouse(false);
    EXPECT_EQ(SDL_GetWindowMouseRect(g_window), nullptr);
}

// Keys and the mouse as the main loop's pump sees them: events pushed onto
// SDL's queue, which SDL's own keyboard and mouse state never take in.
TEST_F(MouseInWindow, PushedKeyIsHeldUntilItsReleaseAndActsOncePerPress)
{
    using fixture::PushKey;
    EXPECT_FALSE(SysKeyDown(GK_F7));
    EXPECT_FALSE(SysKeyPressedOnce(GK_F7)) << "arms the latch";

    // PushKey puts a key event on SDL's queue, and SysPumpEvents takes it into the layer's own key
    // state; SysKeyDown reads that state when no test keyboard is set, while SDL_GetKeyboardState
    // stays unchanged.
    PushKey(SDL_SCANCODE_F7, true);
    SysPumpEvents();
    EXPECT_FALSE(SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_F7]) << "SDL's own state ignores pushed keys";
    EXPECT_TRUE(SysKeyDown(GK_F7));
    EXPECT_TRUE(SysKeyPressedOnce(GK_F7));
    EXPECT_FALSE(SysKeyPressedOnce(GK_F7)) << "once per press";
    EXPECT_TRUE(SysKeyDown(GK_F7)) << "held until released";

    PushKey(SDL_SCANCODE_F7, false);
    SysPumpEvents();
    EXPECT_FALSE(SysKeyDown(GK_F7));
    EXPECT_FALSE(SysKeyPressedOnce(GK_F7));

    PushKey(SDL_SCANCODE_F7, true);
    SysPumpEvents();
    EXPECT_TRUE(SysKeyPressedOnce(GK_F7)) << "a second press acts again";
    PushKey(SDL_SCANCODE_F7, false);
    SysPumpEvents();

    // Both events arrive in one pump; the extra scancodes for ALT and RETURN apply to event-driven
    // state just as they do to the test keyboard.
    PushKey(SDL_SCANCODE_RALT, true);
    PushKey(SDL_SCANCODE_KP_ENTER, true);
    SysPumpEvents();
    EXPECT_TRUE(SysKeyDown(GK_ALT)) << "either Alt";
    EXPECT_TRUE(SysKeyDown(GK_RETURN)) << "the keypad's ENTER";
}

// Presses shorter than a frame: down and up arrive in the same pump, between
// two reads of the state, as from a quick tap or a touchpad click.
TEST_F(MouseInWindow, AKeyTappedWithinOnePumpIsPressedOnceInTheNextFrame)
{
    using fixture::PushKey;
    // SysNextInputFrame starts a frame whose down state includes any press seen since the previous
    // frame, even one already released, while SysKeyHeld reports only whether the key is held now.
    SysNextInputFrame();
    EXPECT_FALSE(SysKeyPressedOnce(GK_F7)) << "arms the latch";

    PushKey(SDL_SCANCODE_F7, true);
    PushKey(SDL_SCANCODE_F7, false);
    SysPumpEvents();
    // Down and up came in the same pump, so the key is not held now; the press shows up only once
    // the next frame starts.
    EXPECT_FALSE(SysKeyHeld(GK_F7));
    SysNextInputFrame();
    EXPECT_TRUE(SysKeyDown(GK_F7)) << "down for the whole frame";
    EXPECT_FALSE(SysKeyHeld(GK_F7)) << "though already let go";
    EXPECT_TRUE(SysKeyPressedOnce(GK_F7));
    EXPECT_FALSE(SysKeyPressedOnce(GK_F7)) << "once";
    EXPECT_TRUE(SysKeyDown(GK_F7));

    // Nothing was pushed since the last frame, so this frame carries no press.
    SysNextInputFrame();
    EXPECT_FALSE(SysKeyDown(GK_F7)) << "the next frame saw no press";
    EXPECT_FALSE(SysKeyPressedOnce(GK_F7));

    // Two taps in one pump are one press of the frame.
    for (int i = 0; i < 2; ++i) {
        PushKey(SDL_SCANCODE_F7, true);
        PushKey(SDL_SCANCODE_F7, false);
    }
    // No SysPumpEvents call comes before this frame, yet the taps are seen, and the two down-up
    // pairs count as a single acted press.
    SysNextInputFrame();
    EXPECT_TRUE(SysKeyPressedOnce(GK_F7));
    EXPECT_FALSE(SysKeyPressedOnce(GK_F7));
    SysNextInputFrame();
}

TEST_F(MouseInWindow, AClickWithinOnePumpIsDownForOneFrameWhereItHappened)
{
    using fixture::PushMouseButton;
    SysNextInputFrame();
    // Each button is pressed and released at (300, 200) within one pump; the next frame reports
    // both buttons down with the pointer at the click's position, and the frame after that reports
    // them up.
    PushMouseButton(SDL_BUTTON_LEFT, true, 300.0f, 200.0f);
    PushMouseButton(SDL_BUTTON_LEFT, false, 300.0f, 200.0f);
    PushMouseButton(SDL_BUTTON_RIGHT, true, 300.0f, 200.0f);
    PushMouseButton(SDL_BUTTON_RIGHT, false, 300.0f, 200.0f);
    SysPumpEvents();
    EXPECT_FALSE(SysMouseLeftDown()) << "the press belongs to the next frame";
    SysNextInputFrame();
    EXPECT_TRUE(SysMouseLeftDown());
    EXPECT_TRUE(SysMouseRightDown());
    EXPECT_EQ(SysMouseX(), 300);
    EXPECT_EQ(SysMouseY(), 200);
    SysNextInputFrame();
    EXPECT_FALSE(SysMouseLeftDown()) << "and only to that frame";
    EXPECT_FALSE(SysMouseRightDown());
}

// Filters for SysTakeKeyPress: a press is handed out only when the filter returns true for its
// game key.
bool AnyKey(int) { return true; }
bool NotF2(int key) { return key != GK_F2; }

TEST_F(MouseInWindow, KeyPressesAreHandedOutInOrderOnceEach)
{
    using fixture::PushKey;
    SysNextInputFrame();
    // Five keys, each down and up, all within one pump; then a held key
    // repeating, which is no new press.
    for (SDL_Scancode scancode : {SDL_SCANCODE_P, SDL_SCANCODE_W, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_P}) {
        PushKey(scancode, true);
        PushKey(scancode, false);
    }
    PushKey(SDL_SCANCODE_F2, true);
    // A key-down event with the repeat flag set, as SDL sends for a held key; it must not count as
    // a new press.
    SDL_Event repeat{};
    repeat.type = SDL_EVENT_KEY_DOWN;
    repeat.key.scancode = SDL_SCANCODE_F2;
    repeat.key.down = true;
    repeat.key.repeat = true;
    fixture::PushOrFail(repeat);
    // Presses are queued per frame, so before SysNextInputFrame the queue is empty.
    EXPECT_EQ(SysTakeKeyPress(AnyKey), -1) << "nothing before the frame starts";
    SysNextInputFrame();

    // Presses come out in arrival order, and NotF2 skips F2 without removing it. Taking a press
    // also clears its latch (g_keyLatches 0), so SysKeyPressedOnce will not act on the same press
    // again.
    EXPECT_EQ(SysTakeKeyPress(NotF2), GK_P);
    EXPECT_EQ(g_keyLatches[GK_P], 0) << "the key's state readers do not act on it again";
    EXPECT_EQ(SysTakeKeyPress(NotF2), GK_W);
    EXPECT_EQ(SysTakeKeyPress(NotF2), GK_1);
    EXPECT_EQ(SysTakeKeyPress(NotF2), GK_2);
    EXPECT_EQ(SysTakeKeyPress(NotF2), GK_P) << "a letter typed twice is typed twice";
    EXPECT_EQ(SysTakeKeyPress(NotF2), -1);
    EXPECT_EQ(SysTakeKeyPress(AnyKey), GK_F2) << "an unwanted key stays for another reader";
    EXPECT_EQ(SysTakeKeyPress(AnyKey), -1) << "its repeat is no press";

    // A press a state reader acted on is not handed out again.
    PushKey(SDL_SCANCODE_F2, false);
    PushKey(SDL_SCANCODE_RETURN, true);
    // Arms the latch by hand so that the read below acts.
    g_keyLatches[GK_RETURN] = 1;
    ASSERT_TRUE(SysKeyPressedOnce(GK_RETURN)) << "read while held, within the frame";
    PushKey(SDL_SCANCODE_RETURN, false);
    SysNextInputFrame();
    EXPECT_TRUE(SysKeyDown(GK_RETURN));
    EXPECT_EQ(SysTakeKeyPress(AnyKey), -1);
    SysNextInputFrame();
    EXPECT_EQ(SysTakeKeyPress(AnyKey), -1) << "a frame keeps only its own presses";
}

TEST_F(MouseInWindow, PushedKeysWithImpossibleScancodesAreIgnored)
{
    // 0 is SDL_SCANCODE_UNKNOWN and the others lie at or beyond SDL_SCANCODE_COUNT; pushing them
    // must leave every game key up.
    for (int scancode : {0, static_cast<int>(SDL_SCANCODE_COUNT), static_cast<int>(SDL_SCANCODE_COUNT) + 400}) {
        fixture::PushKey(static_cast<SDL_Scancode>(scancode), true);
    }
    SysPumpEvents();
    for (int key = 0; key < kGameKeyCount; ++key) {
        EXPECT_FALSE(SysKeyDown(key)) << "game key " << key;
    }
}

TEST_F(MouseInWindow, PushedPointerAndButtonsReachTheMouseQueries)
{
    using fixture::PushMouseButton;
    // Motion events set the pointer, and a button event also moves it to where the click happened,
    // here from (200, 150) to (640, 480).
    fixture::PushMouseMotion(200.0f, 150.0f);
    SysPumpEvents();
    EXPECT_EQ(SysMouseX(), 200);
    EXPECT_EQ(SysMouseY(), 150);
    EXPECT_FALSE(SysMouseLeftDown());

    PushMouseButton(SDL_BUTTON_LEFT, true, 640.0f, 480.0f);
    SysPumpEvents();
    EXPECT_TRUE(SysMouseLeftDown());
    EXPECT_FALSE(SysMouseRightDown());
    EXPECT_EQ(SysMouseX(), 640) << "a click is where it happened";
    EXPECT_EQ(SysMouseY(), 480);

    // A right press and a left release in one pump update each button on its own.
    PushMouseButton(SDL_BUTTON_RIGHT, true, 640.0f, 480.0f);
    PushMouseButton(SDL_BUTTON_LEFT, false, 640.0f, 480.0f);
    SysPumpEvents();
    EXPECT_FALSE(SysMouseLeftDown());
    EXPECT_TRUE(SysMouseRightDown());
    PushMouseButton(SDL_BUTTON_RIGHT, false, 640.0f, 480.0f);
    SysPumpEvents();
    EXPECT_FALSE(SysMouseRightDown());
}

TEST_F(MouseInWindow, LosingTheFocusReleasesHeldKeysAndButtons)
{
    fixture::PushKey(SDL_SCANCODE_SPACE, true);
    fixture::PushMouseButton(SDL_BUTTON_LEFT, true, 10.0f, 10.0f);
    SysPumpEvents();
    ASSERT_TRUE(SysKeyDown(GK_SPACE));
    ASSERT_TRUE(SysMouseLeftDown());

    // Losing focus clears the held key and button, because their release events go to another
    // window; regaining focus does not bring them back.
    fixture::PushWindowEvent(SDL_EVENT_WINDOW_FOCUS_LOST);
    SysPumpEvents();
    EXPECT_FALSE(SysKeyDown(GK_SPACE)) << "its release goes to another window";
    EXPECT_FALSE(SysMouseLeftDown());
    fixture::PushWindowEvent(SDL_EVENT_WINDOW_FOCUS_GAINED);
    SysPumpEvents();
    EXPECT_FALSE(SysKeyDown(GK_SPACE));
}

TEST_F(MouseInWindow, TestKeyboardStateStillStandsInForTheEvents)
{
    fixture::PushKey(SDL_SCANCODE_SPACE, true);
    SysPumpEvents();
    // Created after the pump, the test keyboard takes over from the event-driven state, so the
    // pumped SPACE press is not seen.
    FakeKeyboard kb;
    EXPECT_FALSE(SysKeyDown(GK_SPACE)) << "the test's keyboard, not the events";
    kb.Hold(SDL_SCANCODE_F1);
    EXPECT_TRUE(SysKeyDown(GK_F1));
}

TEST(Joystick, AbsentSticksReadCentredAndUnpressed)
{
    SysInit();
    // With no device attached, sticks 0 and 1 fail to open, read kJoystickCentre on their axes and
    // show no button for the all-bits mask -1.
    for (int stick : {0, 1}) {
        EXPECT_FALSE(SysOpenJoystick(stick));
        EXPECT_EQ(SysJoystickX(stick, false), kJoystickCentre);
        EXPECT_EQ(SysJoystickY(stick, true), kJoystickCentre);
        EXPECT_FALSE(SysJoystickButtons(stick, -1));
    }
    // Out-of-range indices, including INT_MIN and INT_MAX, get the same neutral answers instead of
    // an error.
    for (int stick : {-1, 2, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(SysOpenJoystick(stick)) << stick;
        EXPECT_EQ(SysJoystickAxis(stick, 0), kJoystickCentre) << stick;
        EXPECT_FALSE(SysJoystickButtons(stick, -1)) << stick;
    }
}

// Attaches an SDL virtual gamepad with 4 axes and 40 buttons and opens it as stick 0. The handle
// lets tests set its axes and buttons, and Update must run after each change so that SDL's
// joystick state reflects it before the layer reads it.
class VirtualStick : public ::testing::Test {
protected:
    SDL_JoystickID id = 0;
    SDL_Joystick* handle = nullptr;
    void SetUp() override
    {
        SysInit();
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = 4;
        desc.nbuttons = 40;
        desc.name = "test stick";
        id = SDL_AttachVirtualJoystick(&desc);
        ASSERT_NE(id, 0u) << SDL_GetError();
        ASSERT_TRUE(SysOpenJoystick(0));
        handle = SDL_GetJoystickFromID(id);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override
    {
        // Closes the layer's sticks before detaching the device they use.
        SysCloseJoysticks();
        SDL_DetachVirtualJoystick(id);
    }
    void Update() { SDL_UpdateJoysticks(); }
};

TEST_F(VirtualStick, AxesAreRaisedToUnsignedAndMissingAxesReadCentred)
{
    EXPECT_TRUE(SysOpenJoystick(0)) << "an open stick stays open";
    EXPECT_FALSE(SysOpenJoystick(1)) << "only one device is attached";
    // SDL axes are signed, from -32768 to 32767, and the layer adds 32768, so -32768 reads 0, 0
    // reads 32768 and 32767 reads 65535. X with false reads axis 0, Y with false reads axis 1, and
    // Y with true reads axis 3, the axis set to 32767.
    SDL_SetJoystickVirtualAxis(handle, 0, -32768);
    SDL_SetJoystickVirtualAxis(handle, 1, 0);
    SDL_SetJoystickVirtualAxis(handle, 3, 32767);
    Update();
    EXPECT_EQ(SysJoystickX(0, false), 0);
    EXPECT_EQ(SysJoystickY(0, false), 32768);
    EXPECT_EQ(SysJoystickY(0, true), 65535);
    // Axis indices outside the device read centred instead of failing.
    EXPECT_EQ(SysJoystickAxis(0, 4), kJoystickCentre) << "no fifth axis";
    EXPECT_EQ(SysJoystickAxis(0, -1), kJoystickCentre);
}

TEST_F(VirtualStick, OnlyTheFirst32ButtonsCount)
{
    // Buttons are reported as a 32-bit mask tested against the given mask, so button 35 has no
    // bit. With buttons 2 and 31 down, INT_MIN (bit 31) and 4 (bit 2) match, while 1|2|8 (bits 0,
    // 1 and 3) and the empty mask 0 do not.
    SDL_SetJoystickVirtualButton(handle, 35, true);
    Update();
    EXPECT_FALSE(SysJoystickButtons(0, -1)) << "button 35 has no bit";

    SDL_SetJoystickVirtualButton(handle, 31, true);
    SDL_SetJoystickVirtualButton(handle, 2, true);
    Update();
    EXPECT_TRUE(SysJoystickButtons(0, INT_MIN)) << "bit 31";
    EXPECT_TRUE(SysJoystickButtons(0, 4));
    EXPECT_FALSE(SysJoystickButtons(0, 1 | 2 | 8));
    EXPECT_FALSE(SysJoystickButtons(0, 0));
}

TEST(Keyboard, OnSdlsDefaultLayoutTheTableIsTheDefault)
{
    // With no test lookup installed, the table built from SDL's default layout must equal
    // kDefaultKeyScancodes entry for entry.
    SysInit();
    FakeKeyboard kb;
    SysKeyDown(GK_A);
    for (int key = 0; key < kGameKeyCount; ++key) {
        EXPECT_EQ(g_keyScancodes[key], kDefaultKeyScancodes[key]) << "game key " << key;
    }
}

}  // namespace
