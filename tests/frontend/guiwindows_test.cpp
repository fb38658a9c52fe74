// The window toolkit's input and life cycle: the ten slots and the slots
// outside them, clicks made of a press and a release on the same element,
// the keyboard's button focus and RETURN, typing into text fields, and the
// slide in and out, during which a closing window answers nothing.
#include "core/gamestate.h"
#include "core/mousemode.h"
#include "core/pictures.h"
#include "core/windowinput.h"
#include "engine/drawqueues.h"
#include "engine/text.h"
#include "frontend/dialogs.h"
#include "frontend/dialogwindows.h"
#include "frontend/guiwindows.h"
#include "platform/input.h"
#include "platform/window.h"

#include "pushed_input.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

class GuiWindows : public ::testing::Test {
protected:
    bool keys[SDL_SCANCODE_COUNT] = {};

    void SetUp() override
    {
        SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
        for (int& latch : g_keyLatches) {
            latch = 1;
        }
        g_texInterfaceIcons = nullptr;
        g_texWindowSkin = nullptr;
        g_texMedals = nullptr;
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        g_mouseMode = 1;
        g_nowMs = 1000;
        InitGuiWindows();
        ResetDrawQueues();
        ForgetClick();
        MouseAt(0, 0, false);
    }
    void TearDown() override
    {
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
    }

    static void ForgetClick()
    {
        g_clickedWindow = -1;
        g_clickedButtonId = -1;
        g_guiWindowsForProgram.clickedLinkId = -1;
    }

    // The pointer and the left button as the main loop leaves them.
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

    // One frame of window events with the pointer and button given.
    static void Frame(int x, int y, bool down)
    {
        MouseAt(x, y, down);
        ProcessWindowEvents();
    }

    // Press at one point, release at another: the click they make.
    static void PressAndRelease(int px, int py, int rx, int ry)
    {
        Frame(px, py, true);
        Frame(rx, ry, false);
    }

    void Hold(int key, bool down) { keys[kDefaultKeyScancodes[key]] = down; }

    // A key pressed for one frame and released in the next.
    void Tap(int key)
    {
        Hold(key, true);
        Frame(0, 0, false);
        Hold(key, false);
        Frame(0, 0, false);
    }

    // A still window at (100, 100), 300 x 200, with its slide-in done.
    static int OpenStill(int x = 100, int y = 100, int width = 300, int height = 200)
    {
        const int slot = OpenGuiWindow(x, y, width, height, kSlidingFrame);
        while (slot >= 0 && g_guiWindowsForProgram.windows[slot].slideOffset != 0.0f) {
            DrawGuiWindow(slot);
        }
        return slot;
    }

    static std::string FieldText(int slot, int field)
    {
        return g_guiWindowsForProgram.windows[slot].textFields[field].text;
    }
};

TEST_F(GuiWindows, TenSlotsOpenAndTheEleventhIsRefused)
{
    for (int i = 0; i < kGuiWindowSlots; ++i) {
        EXPECT_EQ(OpenGuiWindow(10 * i, 10, 100, 100, kSlidingFrame), i) << "the lowest free slot";
    }
    EXPECT_EQ(OpenGuiWindow(0, 0, 100, 100, kSlidingFrame), -1);
    for (int i = 0; i < kGuiWindowSlots; ++i) {
        EXPECT_EQ(g_guiWindowsForProgram.windows[i].x, 10 * i) << "the refused open changed no slot";
    }

    // A slot comes free only once its slide-out has carried it away.
    CloseGuiWindow(4);
    EXPECT_EQ(OpenGuiWindow(0, 0, 100, 100, kSlidingFrame), -1);
    while (g_guiWindowsForProgram.windows[4].active) {
        DrawGuiWindow(4);
    }
    EXPECT_EQ(OpenGuiWindow(0, 0, 100, 100, kSlidingFrame), 4);
}

TEST_F(GuiWindows, EveryRoutineIgnoresASlotOutsideTheTenAndASlotNotOpen)
{
    const int open = OpenStill();
    for (const int slot : {-1, 10, 1000, -5000, 3}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(AddButton(5, 5, slot, 1, "BUTTON", 1), -1);
        EXPECT_EQ(AddLabel(5, 5, slot, "LABEL", 0), 0);
        AddImage(0, 0, 1, 1, 0, 0, 1, 1, slot, nullptr);
        AddMedal(0, 0, 0, 0, 1, 1, "MEDAL", slot);
        AddPicture(0, 0, 1, 1, slot, nullptr);
        AddLink(0, 0, slot, -1, "LINK", "https://example.org", 0, 1);
        AddLamp(0, 0, slot, 1, "LAMP", 1);
        AddTextField(0, 0, slot, 10, 0, 0, 1);
        SetDefaultButton(slot, 1);
        FocusButton(slot, 1);
        FocusNextTextField(slot);
        CloseGuiWindow(slot);
        DrawGuiWindow(slot);
    }
    const GuiWindow& w = g_guiWindowsForProgram.windows[open];
    EXPECT_TRUE(w.active && w.acceptsInput);
    EXPECT_EQ(w.lastButton, -1);
    EXPECT_EQ(w.lastLabel, -1);
    EXPECT_EQ(w.lastTextField, -1);
    EXPECT_EQ(w.lastLamp, -1);
    EXPECT_FALSE(g_guiWindowsForProgram.windows[3].active);
}

TEST_F(GuiWindows, ListsStopAtTheirCapacityAndTextsAtTheirRooms)
{
    const int slot = OpenStill();
    for (int i = 0; i < kGuiButtons + 5; ++i) {
        const int index = AddButton(0, 0, slot, -1, "X", 1);
        EXPECT_EQ(index, i < kGuiButtons ? i : -1);
    }
    EXPECT_EQ(g_guiWindowsForProgram.windows[slot].lastButton, kGuiButtons - 1);
    EXPECT_EQ(g_guiWindowsForProgram.windows[slot].buttons[7].id, 7) << "id -1 becomes the index";

    const std::string longText(600, 'Q');
    const int other = OpenStill();
    EXPECT_EQ(AddLabel(0, 0, other, longText.c_str(), 0), 255);
    AddButton(0, 0, other, 1, longText.c_str(), 1);
    const GuiButton& b = g_guiWindowsForProgram.windows[other].buttons[0];
    EXPECT_EQ(b.textLength, 51);
    EXPECT_EQ(b.width, 8 * 51 + 16);
    AddLink(0, 0, other, -1, longText.c_str(), longText.c_str(), 0, 1);
    EXPECT_EQ(std::string(g_guiWindowsForProgram.windows[other].links[0].url).size(), 254u);
    AddMedal(0, 0, 0, 0, 1, 1, longText.c_str(), other);
    EXPECT_EQ(std::string(g_guiWindowsForProgram.windows[other].medals[0].tooltip).size(), 255u);
}

TEST_F(GuiWindows, ACentredOkButtonLandsAt126AndKeepsIt)
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 300, 200, kSlidingFrame);
    AddButton(kGuiCentre, 150, slot, 1, " OK ", 1);
    DrawGuiWindow(slot);
    const GuiButton& b = g_guiWindowsForProgram.windows[slot].buttons[0];
    EXPECT_EQ(b.x, 126);
    EXPECT_TRUE(b.centred);
    EXPECT_EQ(g_guiWindowsForProgram.windows[slot].x, 250);
    EXPECT_EQ(g_guiWindowsForProgram.windows[slot].y, 200);
    DrawGuiWindow(slot);
    EXPECT_EQ(b.x, 126);
}

// Two buttons side by side in a window at (100, 100): A (id 10) at window x
// 20 and B (id 20) at window x 120, both 8 x 4 + 16 = 48 wide and 15 high.
TEST_F(GuiWindows, AClickNeedsThePressAndTheReleaseOnTheSameButton)
{
    struct Case {
        const char* what;
        int pressX, releaseX, releaseY;
        int window, id;
    };
    const Case cases[] = {
        {"press and release on A", 130, 140, 160, 0, 10},
        {"press and release on B", 230, 230, 160, 0, 20},
        {"press on A, release on B", 130, 230, 160, -1, -1},
        {"press on A, dragged off into the window", 130, 130, 250, -1, -1},
        {"press on A, released outside every window", 130, 50, 50, -1, -1},
        {"press beside the buttons, release on A", 200, 130, 160, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InitGuiWindows();
        const int slot = OpenStill();
        AddButton(20, 55, slot, 10, "AAAA", 1);
        AddButton(120, 55, slot, 20, "BBBB", 1);
        ForgetClick();
        PressAndRelease(c.pressX, 160, c.releaseX, c.releaseY);
        EXPECT_EQ(g_clickedWindow, c.window);
        EXPECT_EQ(g_clickedButtonId, c.id);
        EXPECT_EQ(g_guiWindowsForProgram.pressedWindow, -1) << "the press is over";
    }
}

TEST_F(GuiWindows, TheUpperOfTwoOverlappingWindowsTakesTheClick)
{
    const int lower = OpenStill(100, 100, 300, 200);
    AddButton(20, 55, lower, 10, "LOWER", 1);
    const int upper = OpenStill(110, 120, 200, 100);
    AddButton(10, 35, upper, 70, "UPPER", 1);
    // (130, 160) lies on both buttons.
    PressAndRelease(130, 160, 130, 160);
    EXPECT_EQ(g_clickedWindow, upper);
    EXPECT_EQ(g_clickedButtonId, 70);
    EXPECT_TRUE(g_guiWindowsForProgram.pressOverWindow == 0) << "the release frame has no press";

    // A window that takes no input lets nothing through to the one below.
    ForgetClick();
    DisableGuiWindowInput();
    PressAndRelease(130, 160, 130, 160);
    EXPECT_EQ(g_clickedButtonId, -1);
    EXPECT_EQ(g_clickedWindow, -1);
}

// A box opened over a window lies on top of it and takes all the input, even
// when it got a lower slot than the window (one freed by a window that slid
// out before): a click on the window beside the box does nothing and RETURN
// is the box's. Once the box is gone the window answers again.
TEST_F(GuiWindows, ABoxOpenedOverAWindowIsOnTopAndModalWhateverItsSlot)
{
    const int gone = OpenStill(0, 0, 100, 100);
    const int window = OpenStill(100, 100, 400, 300);
    AddButton(20, 55, window, 10, "WINDOW", 1);
    AddButton(250, 250, window, 11, "BESIDE", 1);
    SetDefaultButton(window, 10);
    CloseGuiWindow(gone);
    while (g_guiWindowsForProgram.windows[gone].active) {
        DrawGuiWindow(gone);
    }
    const int box = OpenStill(110, 120, 200, 100);
    AddButton(10, 35, box, 70, " OK ", 1);
    SetDefaultButton(box, 70);
    ASSERT_LT(box, window) << "the freed lower slot";
    EXPECT_EQ(TopAnsweringGuiWindow(), box);

    // (130, 160) lies on both the box's OK and the window's button.
    PressAndRelease(130, 160, 130, 160);
    EXPECT_EQ(g_clickedWindow, box);
    EXPECT_EQ(g_clickedButtonId, 70);

    // The window's button beside the box: the press lands on a window, so
    // nothing under it takes it either, and no click comes of it.
    ForgetClick();
    Frame(360, 360, true);
    EXPECT_TRUE(g_guiWindowsForProgram.pressOverWindow != 0);
    Frame(360, 360, false);
    EXPECT_EQ(g_clickedButtonId, -1);
    EXPECT_EQ(g_clickedWindow, -1);

    ForgetClick();
    Tap(GK_RETURN);
    EXPECT_EQ(g_clickedWindow, box) << "RETURN is the box's";
    EXPECT_EQ(g_clickedButtonId, 70);

    // The box slides out: the window below takes the pointer and keys again.
    ForgetClick();
    CloseGuiWindow(box);
    EXPECT_EQ(TopAnsweringGuiWindow(), window);
    PressAndRelease(360, 360, 360, 360);
    EXPECT_EQ(g_clickedWindow, window);
    EXPECT_EQ(g_clickedButtonId, 11);
}

TEST_F(GuiWindows, TheDialogActionsAnswerTheClickInTheFrameOfTheRelease)
{
    const int slot = OpenStill();
    AddButton(20, 55, slot, DLG_CLOSE_WINDOW, "CLOSE", 1);
    Frame(130, 160, true);
    EXPECT_TRUE(g_guiWindowsForProgram.windows[slot].acceptsInput);
    EXPECT_EQ(g_mouseLeftDown, 0) << "the press on a button is consumed";
    EXPECT_EQ(g_guiWindowsForProgram.pressTracked, 1);
    Frame(130, 160, false);
    EXPECT_FALSE(g_guiWindowsForProgram.windows[slot].acceptsInput) << "CLOSE closed its window";
    EXPECT_EQ(g_clickedButtonId, -1) << "and the click is used up";
    EXPECT_EQ(g_clickedWindow, -1);
}

TEST_F(GuiWindows, AClosingWindowIsDrawnButAnswersNeitherPointerNorKeys)
{
    for (const bool closeAll : {false, true}) {
        SCOPED_TRACE(closeAll ? "CloseAllGuiWindows" : "CloseGuiWindow");
        InitGuiWindows();
        const int slot = OpenStill();
        AddButton(20, 55, slot, 77, "YES", 1);
        AddTextField(20, 100, slot, 15, 0, 0, 1);
        SetDefaultButton(slot, 77);
        FocusButton(slot, 77);
        ASSERT_TRUE(AnyTextFieldFocused());
        if (closeAll) {
            CloseAllGuiWindows();
        } else {
            CloseGuiWindow(slot);
        }
        EXPECT_FALSE(AnyTextFieldFocused());

        DrawGuiWindow(slot);
        ASSERT_TRUE(g_guiWindowsForProgram.windows[slot].active) << "still sliding out";
        ForgetClick();
        Tap(GK_RETURN);
        EXPECT_EQ(g_clickedButtonId, -1) << "RETURN clicks nothing during the slide-out";
        PressAndRelease(130, 160, 130, 160);
        EXPECT_EQ(g_clickedButtonId, -1) << "the pointer clicks nothing during the slide-out";
        EXPECT_EQ(g_clickedWindow, -1);
    }
}

TEST_F(GuiWindows, TheSlideInArrivesAfter55DrawsAndTheSlideOutEndsAfter28)
{
    const int slot = OpenGuiWindow(100, 100, 300, 200, kSlidingFrame);
    EXPECT_FLOAT_EQ(g_guiWindowsForProgram.windows[slot].slideOffset, -700.0f);
    int draws = 0;
    while (g_guiWindowsForProgram.windows[slot].slideOffset != 0.0f && draws < 1000) {
        DrawGuiWindow(slot);
        ++draws;
    }
    EXPECT_EQ(draws, 55);
    DrawGuiWindow(slot);
    EXPECT_EQ(g_guiWindowsForProgram.windows[slot].slideOffset, 0.0f) << "an arrived window stays put";

    AddLabel(5, 5, slot, "STAYS WHILE IT GOES", 0);
    AddButton(5, 50, slot, 1, "GOES AT ONCE", 1);
    CloseAllGuiWindows();
    EXPECT_EQ(g_guiWindowsForProgram.windows[slot].lastButton, -1);
    EXPECT_EQ(g_guiWindowsForProgram.windows[slot].lastLabel, 0);
    draws = 0;
    float last = 0.0f;
    while (g_guiWindowsForProgram.windows[slot].active && draws < 1000) {
        last = g_guiWindowsForProgram.windows[slot].slideOffset;
        DrawGuiWindow(slot);
        ++draws;
    }
    EXPECT_EQ(draws, 28);
    EXPECT_GT(last, -750.0f);
    EXPECT_LT(g_guiWindowsForProgram.windows[slot].slideOffset, -750.0f);
    EXPECT_FALSE(AnyGuiWindowOpen());
}

TEST_F(GuiWindows, UpAndDownWalkTheButtonFocusWithWrapAndReturnClicksIt)
{
    const int slot = OpenStill();
    AddButton(20, 20, slot, 11, "ONE", 1);
    AddButton(20, 40, slot, 22, "TWO", 1);
    AddButton(20, 60, slot, 33, "THREE", 1);
    SetDefaultButton(slot, 22);
    auto focused = [slot] {
        int f = -1;
        for (int i = 0; i <= g_guiWindowsForProgram.windows[slot].lastButton; ++i) {
            if (g_guiWindowsForProgram.windows[slot].buttons[i].focused) {
                EXPECT_EQ(f, -1) << "one focus at a time";
                f = i;
            }
        }
        return f;
    };
    Tap(GK_RETURN);
    EXPECT_EQ(g_clickedButtonId, 22) << "with no focus RETURN clicks the default button";
    ForgetClick();

    struct Step {
        int key;
        int focus;
    };
    const Step steps[] = {{GK_DOWN, 0}, {GK_DOWN, 1}, {GK_DOWN, 2}, {GK_DOWN, 0}, {GK_UP, 2}, {GK_UP, 1}};
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_EQ(focused(), s.focus);
    }
    Hold(GK_DOWN, true);
    for (int i = 0; i < 5; ++i) {
        Frame(0, 0, false);
    }
    Hold(GK_DOWN, false);
    EXPECT_EQ(focused(), 2) << "a held key moves the focus once";
    Tap(GK_RETURN);
    EXPECT_EQ(g_clickedWindow, slot);
    EXPECT_EQ(g_clickedButtonId, 33);
}

TEST_F(GuiWindows, ATextFieldTakesCapitalsAndDigitsUpToItsLength)
{
    const int slot = OpenStill();
    AddTextField(20, 40, slot, 15, 0, 0, 1);
    ASSERT_TRUE(AnyTextFieldFocused());

    Tap(GK_SPACE);
    EXPECT_EQ(FieldText(slot, 0), "") << "no leading blank";
    Tap(GK_A);
    Tap(GK_SPACE);
    Tap(GK_KP_0 + 7);
    Tap(GK_0 + 3);
    EXPECT_EQ(FieldText(slot, 0), "A 73");

    Hold(GK_LSHIFT, true);
    Tap(GK_B);
    Hold(GK_LSHIFT, false);
    EXPECT_EQ(FieldText(slot, 0), "A 73B") << "Shift gives no lower case";

    Hold(GK_C, true);
    for (int i = 0; i < 10; ++i) {
        Frame(0, 0, false);
    }
    Hold(GK_C, false);
    Frame(0, 0, false);
    EXPECT_EQ(FieldText(slot, 0), "A 73BC") << "a held key types once";

    for (int i = 0; i < 12; ++i) {
        Tap(GK_Z);
    }
    EXPECT_EQ(FieldText(slot, 0), "A 73BCZZZZZZZZZ") << "the sixteenth key and after are ignored";
    EXPECT_EQ(g_guiWindowsForProgram.windows[slot].textFields[0].length, 15);

    Tap(GK_BACKSPACE);
    Tap(GK_BACKSPACE);
    EXPECT_EQ(FieldText(slot, 0), "A 73BCZZZZZZZ");
}

TEST_F(GuiWindows, AFieldLongerThanItsRoomIsHeldToTheRoom)
{
    const int slot = OpenStill();
    AddTextField(0, 0, slot, 100000, 0, 0, 1);
    for (int i = 0; i < 300; ++i) {
        Tap(GK_Q);
    }
    EXPECT_EQ(FieldText(slot, 0).size(), 257u);
}

TEST_F(GuiWindows, ReturnClicksTheDefaultOfOneFieldAndCyclesSeveralByPosition)
{
    const int one = OpenStill();
    AddButton(20, 150, one, 7, " OK ", 1);
    SetDefaultButton(one, 7);
    AddTextField(20, 40, one, 15, 0, 0, 1);
    Tap(GK_RETURN);
    EXPECT_EQ(g_clickedWindow, one);
    EXPECT_EQ(g_clickedButtonId, 7);

    InitGuiWindows();
    ForgetClick();
    const int two = OpenStill();
    AddButton(20, 150, two, 7, " OK ", 1);
    SetDefaultButton(two, 7);
    // Listed lower field first: the cycle follows the position, not the list.
    AddTextField(20, 80, two, 15, 1, 0, 1);
    AddTextField(20, 40, two, 15, 0, 0, 0);
    EXPECT_EQ(g_guiWindowsForProgram.windows[two].focusedTextField, 0);
    Tap(GK_RETURN);
    EXPECT_EQ(g_clickedButtonId, -1);
    EXPECT_EQ(g_guiWindowsForProgram.windows[two].focusedTextField, 1) << "from the lowest back to the top";
    Tap(GK_X);
    Tap(GK_RETURN);
    EXPECT_EQ(g_guiWindowsForProgram.windows[two].focusedTextField, 0);
    Tap(GK_Y);
    EXPECT_EQ(FieldText(two, 1), "X");
    EXPECT_EQ(FieldText(two, 0), "Y");
    EXPECT_TRUE(g_guiWindowsForProgram.windows[two].textFields[0].cursorShown);
    EXPECT_FALSE(g_guiWindowsForProgram.windows[two].textFields[1].cursorShown);
}

// Typing as a player types, through SDL's key events: every key that went
// down since the last frame, even if it is up again, in the order pressed.
class TypingFromEvents : public GuiWindows {
protected:
    void SetUp() override
    {
        GuiWindows::SetUp();
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysInit();
        ASSERT_TRUE(SysOpenWindow(800, 600, true, "typing", nullptr));
        SysNextInputFrame();
        SysNextInputFrame();
    }
    void TearDown() override
    {
        SysNextInputFrame();
        SysNextInputFrame();
        SysCloseWindow();
        GuiWindows::TearDown();
    }
    // Each key down and up, all of them within one pump.
    static void Type(std::initializer_list<SDL_Scancode> scancodes)
    {
        for (SDL_Scancode scancode : scancodes) {
            fixture::PushKey(scancode, true);
            fixture::PushKey(scancode, false);
        }
    }
    static void NextFrame()
    {
        SysNextInputFrame();
        Frame(0, 0, false);
    }
};

TEST_F(TypingFromEvents, FiveKeysWithinOneFrameAreEachTypedOnceInTheirOrder)
{
    const int slot = OpenStill();
    AddButton(20, 150, slot, 7, " OK ", 1);
    SetDefaultButton(slot, 7);
    AddTextField(20, 40, slot, 15, 0, 0, 1);
    AddTextField(20, 80, slot, 15, 0, 0, 0);

    Type({SDL_SCANCODE_P, SDL_SCANCODE_W, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_W});
    NextFrame();
    EXPECT_EQ(FieldText(slot, 0), "PW12W");
    NextFrame();
    Frame(0, 0, false);
    EXPECT_EQ(FieldText(slot, 0), "PW12W") << "nothing typed twice";

    // An edit keeps its order; the next key may go down before the last is
    // up; TAB moves on to the next field within the same frame.
    Type({SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_X});
    fixture::PushKey(SDL_SCANCODE_A, true);
    fixture::PushKey(SDL_SCANCODE_B, true);
    fixture::PushKey(SDL_SCANCODE_A, false);
    fixture::PushKey(SDL_SCANCODE_B, false);
    Type({SDL_SCANCODE_TAB, SDL_SCANCODE_SPACE, SDL_SCANCODE_K, SDL_SCANCODE_SPACE, SDL_SCANCODE_9});
    NextFrame();
    EXPECT_EQ(FieldText(slot, 0), "PW12XAB");
    EXPECT_EQ(FieldText(slot, 1), "K 9") << "no leading blank";
    EXPECT_EQ(g_guiWindowsForProgram.windows[slot].focusedTextField, 1);

    // RETURN ends the typing: what follows it is not typed.
    Type({SDL_SCANCODE_RETURN, SDL_SCANCODE_Q});
    NextFrame();
    EXPECT_EQ(g_guiWindowsForProgram.windows[slot].focusedTextField, 0);
    EXPECT_EQ(FieldText(slot, 0), "PW12XAB");
    EXPECT_EQ(g_clickedButtonId, -1) << "two fields: RETURN moves the focus";
}

TEST_F(GuiWindows, ANarrowTextPanelStillEndsAndWrapsAtBlanks)
{
    // 44 wide: room for no character, yet the panel must finish.
    DrawTextPanel(0, 0, 44, 100, "WORDS THAT NEVER FIT");
    ResetDrawQueues();
    // 20 + 8 x 10 + 20: ten characters a line, cut at the last blank.
    DrawTextPanel(100, 100, 220, 300, "HELLO THERE WORLD\nX");
    EXPECT_EQ(g_textForProgram.lastLineY, 100 + 20 + 3 * 9) << "HELLO / THERE / WORLD / X";
}

}  // namespace
