// The window toolkit every dialog of the game is built from: ten fixed
// window slots, each with fixed lists of images, medals, pictures, links,
// labels, buttons, lamps and text fields. A dialog opens a slot and adds its
// elements in one go; the main loop draws the open windows every pass and
// the title controller or the frame driver feeds them input once a frame.
// The toolkit knows no dialog: a finished click is left in the click globals
// of core/windowinput.h, and the answer the dialogs registered, which
// ProcessWindowEvents runs right after the mouse, acts on it. Everything
// is static; nothing is allocated.
#pragma once

#include "platform/texture.h"

#include <array>

inline constexpr int kGuiWindowSlots = 10;
inline constexpr int kGuiImages = 150;
inline constexpr int kGuiMedals = 10;
inline constexpr int kGuiPictures = 5;
inline constexpr int kGuiLinks = 10;
inline constexpr int kGuiLabels = 50;
inline constexpr int kGuiButtons = 40;
inline constexpr int kGuiLamps = 50;
inline constexpr int kGuiTextFields = 30;
// The only frame the game uses: the skinned frame that slides in and out.
inline constexpr int kSlidingFrame = 2;
// An x or y that asks for centring.
inline constexpr int kGuiCentre = -5000;

struct GuiImage {
    int x, y, width, height;
    int srcX, srcY, srcWidth, srcHeight;
    SysTexture* texture;  // not owned
    bool operator==(const GuiImage&) const = default;
};

struct GuiMedal {
    unsigned char hovered;
    int x, y, srcX, srcY, width, height;  // source region on the medal sheet
    char tooltip[256];
    bool operator==(const GuiMedal&) const = default;
};

struct GuiPicture {
    int x, y, width, height;
    SysTexture* texture;  // not owned
    bool operator==(const GuiPicture&) const = default;
};

struct GuiLink {
    int x, y;
    char caption[255];
    char url[255];
    int colour, hoverColour;
    unsigned char hovered;
    int id;
    bool operator==(const GuiLink&) const = default;
};

struct GuiLabel {
    int x, y;
    char text[256];
    int colour;  // 0..4 first small font, 5..12 the second
    bool operator==(const GuiLabel&) const = default;
};

struct GuiButton {
    int hovered;
    unsigned char focused;  // keyboard focus
    unsigned char centred;  // x asked for centring and was resolved
    int x, y, width, height, textLength, id;
    char text[52];
    int style;
    bool operator==(const GuiButton&) const = default;
};

struct GuiLamp {
    int lit, hovered, tooltipEnabled;
    int x, y, width, height, index;
    char tooltip[256];
    bool operator==(const GuiLamp&) const = default;
};

struct GuiTextField {
    int x, y, maxLength, length, index;
    unsigned char password;
    unsigned char cursorShown;
    char text[258];
    int colour;
    bool operator==(const GuiTextField&) const = default;
};

struct GuiWindow {
    int active;
    int acceptsInput;  // a release counts as a click only where this is set
    int slotIndex;
    // Where it lies among the open windows: the later opened, the higher,
    // whatever its slot. The top window that answers takes all the input.
    int stackOrder;
    int x, y;  // kGuiCentre resolved at the first draw
    int width, height;
    int frameStyle;
    float slideOffset;  // added to x when drawing
    float slideFactor;  // 0.85 sliding in, 1.2 sliding out
    int lastImage;
    GuiImage images[kGuiImages];
    int lastMedal;
    GuiMedal medals[kGuiMedals];
    int lastPicture;
    GuiPicture pictures[kGuiPictures];
    int lastLink;
    GuiLink links[kGuiLinks];
    int lastLabel;
    GuiLabel labels[kGuiLabels];
    int lastButton;
    GuiButton buttons[kGuiButtons];
    int defaultButtonId;  // what RETURN clicks with no focused button; -1 none
    int lastLamp;
    GuiLamp lamps[kGuiLamps];
    int lastTextField;
    GuiTextField textFields[kGuiTextFields];
    int focusedTextField;  // -1 none
    float cursorBlinkCountdown;
    unsigned char cursorVisible;
    bool operator==(const GuiWindow&) const = default;
};

// ---- Kept for the whole program: the slots (InitGuiWindows numbers them at
// start-up), and the pointer and the keyboard between frames (-1 = none): the
// element under the current press and the latches that hold a press or a
// tooltip until the button comes up. The click of this frame is in
// core/windowinput.h.
struct GuiWindowsForProgram {
    std::array<GuiWindow, kGuiWindowSlots> windows{};
    float scanLineY = 0.0f;  // scan line of the tiled frame
    int pressedWindow = -1;
    int pressedButtonId = -1;
    int pressedLinkId = -1;
    // A completed link click of this frame; consumers reset it to -1.
    int clickedLinkId = -1;
    // Kept from the release that made a link click until it is opened,
    // because the dialog actions in between may close the window and empty
    // its links.
    char clickedLinkUrl[255] = {};
    // A press on a window element is held.
    int pressTracked = 0;
    // This frame's press landed inside a window (the title's menu bar ignores it).
    unsigned char pressOverWindow = 0;
    // A lamp or medal tooltip shows for the held press.
    unsigned char lampTooltipLatch = 0;
    unsigned char medalTooltipLatch = 0;
    // The title's menu-bar click, reset at the start of every window pass.
    int menuClickedId = -1;
    // Just right of the last lamp or text field added, for chaining layouts.
    int nextX = 0;
    // Lamps added unlit (the profile window resets and reads it).
    int lampUnlitCount = 0;
    // The stack order the next window opened gets.
    int nextStackOrder = 0;
    bool operator==(const GuiWindowsForProgram&) const = default;
};
extern GuiWindowsForProgram g_guiWindowsForProgram;
// Every slot closed and unnumbered, no press held: as before InitGuiWindows.
void ResetGuiWindowsForProgram();

// The main loop runs this (through the front end's table) in every pass
// with the left button up: a press, a shown tooltip and a hovered link last
// only while the button is held.
void ReleaseWindowPressLatches();

// Once at start-up: every slot empty, each knowing its own number.
void InitGuiWindows();
// The lowest free slot, or -1 when all ten are busy (then nothing happens).
// The window opens on top of every other: it is drawn over them and, while
// it answers, it alone takes the pointer and the keys.
int OpenGuiWindow(int x, int y, int width, int height, int frameStyle);
// Starts the slide-out; the window stops answering input at once.
void CloseGuiWindow(int slot);
// Closes every open window; its links, buttons, lamps and fields go at once.
void CloseAllGuiWindows();

// Adds do nothing to a slot outside 0..9, a slot not open or a full list.
void AddImage(int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH, int slot, SysTexture* texture);
void AddMedal(int x, int y, int srcX, int srcY, int w, int h, const char* tooltip, int slot);
void AddPicture(int x, int y, int w, int h, int slot, SysTexture* texture);
void AddLink(int x, int y, int slot, int id, const char* caption, const char* url, int colour, int hoverColour);
// Returns the number of characters copied.
int AddLabel(int x, int y, int slot, const char* text, int colour);
// Returns the button's index, -1 when it was not added.
int AddButton(int x, int y, int slot, int id, const char* text, int style);
void AddLamp(int x, int y, int slot, int lit, const char* tooltip, int tooltipEnabled);
void AddTextField(int x, int y, int slot, int maxLength, int password, int colour, int cursorShown);
void SetDefaultButton(int slot, int id);
void FocusButton(int slot, int id);
void ClearButtonFocus();
// Cycles the focus over the window's fields top to bottom by position.
void FocusNextTextField(int slot);
void DisableGuiWindowInput();

bool AnyGuiWindowOpen();
// The window on top of the others that answers input, -1 none.
int TopAnsweringGuiWindow();
// An open window that accepts input has a focused text field.
bool AnyTextFieldFocused();

void DrawGuiWindow(int slot);
void DrawGuiWindows();

// What the dialogs do with the toolkit's clicks: the answer to a finished
// button click (it forgets the click it acted on), and the opening of a
// clicked link's page (false when it did not open).
struct WindowClickActions {
    void (*answerClick)();
    bool (*openLink)(const char* address);
};
// Once at start-up, by the front end; until then a click answers nothing.
void RegisterWindowClickActions(const WindowClickActions& actions);
// Once a frame: hover, press, release, the registered click answer, a
// clicked link, then the keyboard.
void ProcessWindowEvents();

// A framed panel with the text word-wrapped inside it.
void DrawTextPanel(int x1, int y1, int x2, int y2, const char* text);
// The backing strip of a tooltip, queued as blits.
void DrawTooltipStrip(const char* text, int x, int y);
