/*
 * Keeps a fixed set of window slots for dialogs, fills them with controls, draws them and routes
 * the pointer and keyboard to them. A dialog opens a slot with OpenGuiWindow and fills it through
 * the Add calls. Each frame, DrawGuiWindows paints every open window from the bottom of the stack
 * up. ProcessWindowEvents turns hover, presses, releases and typed keys into a clicked window and
 * button or link for the registered click actions. Only the top window that accepts input answers
 * the pointer or the keys, and all state sits in g_guiWindowsForProgram and the shared click
 * globals.
 */
#include "frontend/guiwindows.h"

#include "core/gamestate.h"
#include "core/mousemode.h"
#include "core/pictures.h"
#include "core/windowinput.h"
#include "engine/drawqueues.h"
#include "engine/slots.h"
#include "engine/text.h"
#include "engine/typingkeys.h"
#include "platform/input.h"
#include "platform/window.h"
#include "sound/effects.h"

#include <array>
#include <cmath>
#include <cstring>

// The one set of window slots, press state, latches and scan line that every function here reads
// and writes.
GuiWindowsForProgram g_guiWindowsForProgram{};

// Replaces the whole set with a freshly built value, dropping every window, latch and press at
// once.
void ResetGuiWindowsForProgram() { g_guiWindowsForProgram = GuiWindowsForProgram{}; }

// While either tooltip latch is set, UpdateHover keeps the tooltip already shown and TakePress
// ignores presses. While pressTracked is set, ProcessWindowEvents takes no new press. Clearing all
// three lets the next press be seen again.
void ReleaseWindowPressLatches()
{
    g_guiWindowsForProgram.medalTooltipLatch = 0;
    g_guiWindowsForProgram.lampTooltipLatch = 0;
    g_guiWindowsForProgram.pressTracked = 0;
}

namespace {

// A sliding window's offset is multiplied by its factor on every draw. Sliding in from -700 by
// 0.85 falls under 0.1 after about 55 draws and is then snapped to zero. Sliding out from -5 by
// 1.2 passes kSlideGone after about 28 draws.
constexpr float kSlideInStart = -700.0f;
constexpr float kSlideInFactor = 0.85f;
constexpr float kSlideOutStart = -5.0f;
constexpr float kSlideOutFactor = 1.2f;
// Once a slide-out has carried the window this far left it is gone.
constexpr float kSlideGone = -750.0f;
// DrawGuiWindow counts down from this and flips the cursor once the count drops under zero, so the
// cursor changes once every 26 draws.
constexpr float kBlinkFrames = 25.0f;
// Sample volumes for a window opening and for a button click.
constexpr int kOpenSoundVolume = 200;
constexpr int kClickSoundVolume = 150;
// The pointer is idle this long after a press before the idle demo may start.
constexpr uint32_t kPressIdleMs = 120000;
// What TakePress sets g_mouseIdleFrames to on every press it sees.
constexpr int kPressMouseIdleFrames = 50;

// What the dialogs registered; until then a click answers nothing and a link
// opens nothing.
void IgnoreClick() {}
bool IgnoreLink(const char*) { return false; }
// Replaced whole by RegisterWindowClickActions. ProcessWindowEvents calls answerClick every frame
// and calls openLink only after a link was clicked.
WindowClickActions g_windowClickActions = {IgnoreClick, IgnoreLink};

// Where a button's caps and middle tile sit on the interface icons sheet, the row used for its lit
// look, and the font and colour of its caption.
struct ButtonStyle {
    int srcX, srcY, srcYHighlighted;
    bool altFont;
    int colour;
};

// Styles 2, 3, 5, 6 and 7 each have their own look, and any other value, 0 or negative included,
// gets the default one. Only 5, 6 and 7 write the caption in the alt colour font.
ButtonStyle StyleOf(int style)
{
    switch (style) {
        case 2:
            return {24, 254, 269, false, 3};
        case 3:
            return {48, 254, 269, false, 2};
        case 5:
            return {96, 120, 135, true, 9};
        case 6:
            return {64, 57, 72, true, 9};
        case 7:
            return {96, 150, 165, true, 9};
        default:
            return {0, 254, 269, false, 4};
    }
}

// Copies at most room - 1 characters and always ends the copy; a null text
// is an empty one. Returns the characters copied.
int CopyText(char* dst, size_t room, const char* src)
{
    // With room 4 and "hello", the loop stops after three characters, writes "hel" with its end
    // mark and returns 3.
    size_t n = 0;
    if (src) {
        while (n + 1 < room && src[n] != '\0') {
            dst[n] = src[n];
            ++n;
        }
    }
    dst[n] = '\0';
    return static_cast<int>(n);
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kGuiWindowSlots; }

// The slot's window, but only while it is open. Every Add call and setter goes through here, so
// calls for a bad or closed slot do nothing.
GuiWindow* OpenWindow(int slot)
{
    if (!ValidSlot(slot) || !g_guiWindowsForProgram.windows[slot].active) {
        return nullptr;
    }
    return &g_guiWindowsForProgram.windows[slot];
}

int Len(const char* text) { return static_cast<int>(std::strlen(text)); }

// Colours up to 4 are drawn with the plain small font; higher ones use its alt colour variant.
void DrawSmall(const char* text, int x, int y, int colour)
{
    if (colour <= 4) {
        DrawTextSmall(text, x, y, colour);
    } else {
        DrawTextSmallAltColours(text, x, y, colour);
    }
}

// A half-open box: the left and top edges count, the right and bottom edges do not.
bool InBox(int px, int py, int x, int y, int w, int h) { return px >= x && px < x + w && py >= y && py < y + h; }

// Strictly inside, as a window counts the pointer; the slide is not counted.
bool ContainsPointer(const GuiWindow& w)
{
    return g_mouseX > w.x && g_mouseX < w.x + w.width && g_mouseY > w.y && g_mouseY < w.y + w.height;
}

bool ButtonUnderPointer(const GuiWindow& w, const GuiButton& b)
{
    return InBox(g_mouseX, g_mouseY, w.x + b.x, w.y + b.y, b.width, b.height);
}

bool LinkUnderPointer(const GuiWindow& w, const GuiLink& l)
{
    // A link's box is 8 pixels per caption character and one glyph high, so "Help" answers across
    // 32 by 8 pixels.
    return InBox(g_mouseX, g_mouseY, w.x + l.x, w.y + l.y, Len(l.caption) * 8, 8);
}

// Open, and not cut off from input by a slide-out or by DisableGuiWindowInput.
bool Answering(const GuiWindow& w) { return w.active && w.acceptsInput; }

// The open windows' slots from the bottom of the stack to its top; returns
// how many there are.
int StackedSlots(std::array<int, kGuiWindowSlots>& slots)
{
    // Sorts by stackOrder with an insertion sort as the open slots are met; the strict comparison
    // keeps equal orders in slot order. Open slots 0, 1 and 2 with orders 7, 3 and 5 come out as
    // 1, 2, 0.
    const auto& windows = g_guiWindowsForProgram.windows;
    int count = 0;
    for (int slot = 0; slot < kGuiWindowSlots; ++slot) {
        if (!windows[static_cast<size_t>(slot)].active) {
            continue;
        }
        const int order = windows[static_cast<size_t>(slot)].stackOrder;
        int i = count++;
        while (i > 0 && windows[static_cast<size_t>(slots[static_cast<size_t>(i - 1)])].stackOrder > order) {
            slots[static_cast<size_t>(i)] = slots[static_cast<size_t>(i - 1)];
            --i;
        }
        slots[static_cast<size_t>(i)] = slot;
    }
    return count;
}

// The slide-out also takes away everything a player could still act on, so
// a window on its way out can neither be clicked nor typed into.
void StartSlideOut(GuiWindow& w)
{
    w.acceptsInput = 0;
    w.defaultButtonId = -1;
    w.focusedTextField = -1;
    for (GuiButton& b : w.buttons) {
        b.focused = 0;
    }
    // Only the sliding frame moves. Its small negative start grows leftwards on each draw until
    // DrawGuiWindow frees the slot.
    if (w.frameStyle == kSlidingFrame) {
        w.slideOffset = kSlideOutStart;
        w.slideFactor = kSlideOutFactor;
    } else {
        w.active = 0;  // nothing would ever carry it off screen
    }
}

// Sends out every queue the window drawing fills, so the pieces queued so far go out before
// anything a later window queues.
void FlushWindowQueues()
{
    FlushScaledQueue();
    FlushBlitQueue();
    FlushTintedQueue();
    FlushRotatedQueue();
    FlushSmoothTintedQueue();
    FlushOverlayQueue();
    FlushTopBlitQueue();
}

// One cell of the interface icons sheet at (sx, sy), w by h, blitted at (x, y) against the clip.
void Piece(int x, int y, int sx, int sy, int w, int h) { QueueBlitClipped(x, y, g_texInterfaceIcons, sx, sy, w, h); }

// The edges and corners of the tiled frame around (x, y, w, h).
void DrawTiledBorder(int x, int y, int w, int h)
{
    // Edges are tiled in 16-pixel steps between the 32-pixel corners. A width of 100 gives (100 -
    // 32) / 16 = 4 top and bottom tiles from x + 16 to x + 80, running under the right corner at x
    // + 68. Sizes under 48 draw no edge tiles, only the corners.
    for (int i = 0; i < (w - 32) / 16; ++i) {
        Piece(x + 16 + 16 * i, y, 32, 96, 16, 32);
        Piece(x + 16 + 16 * i, y + h - 32, 32, 128, 16, 32);
    }
    for (int i = 0; i < (h - 32) / 16; ++i) {
        Piece(x, y + 16 + 16 * i, 96, 88, 32, 16);
        Piece(x + w - 32, y + 16 + 16 * i, 96, 72, 32, 16);
    }
    // The corners go last, over the ends of the edge tiles.
    Piece(x, y, 0, 96, 32, 32);
    Piece(x + w - 32, y, 48, 96, 32, 32);
    Piece(x, y + h - 32, 0, 128, 32, 32);
    Piece(x + w - 32, y + h - 32, 48, 128, 32, 32);
}

void DrawTiledFrame(int x, int y, int w, int h)
{
    // The inside is filled with whole 32-pixel tiles starting at x + 32 and y + 32. The last tile
    // always runs into the right and bottom border pieces, so no gap is left.
    for (int j = 0; j < (h - 32) / 32; ++j) {
        for (int i = 0; i < (w - 32) / 32; ++i) {
            Piece(x + 32 + 32 * i, y + 32 + 32 * j, 128, 158, 32, 32);
        }
    }
    DrawTiledBorder(x, y, w, h);
    // The scan line is one shared value, moved 4 pixels times g_gameSpeed on every call. Each
    // tiled window drawn in a frame therefore moves it again. Once past the screen bottom, it
    // starts over at the top.
    g_guiWindowsForProgram.scanLineY += g_gameSpeed * 4.0f;
    if (g_guiWindowsForProgram.scanLineY > static_cast<float>(kScreenHeight)) {
        g_guiWindowsForProgram.scanLineY = 0.0f;
    }
    const int line = static_cast<int>(g_guiWindowsForProgram.scanLineY);
    // The line shows only while it crosses this window at least 14 pixels in from the top and
    // bottom. It is drawn as a strip across the inside with its own end pieces.
    if (line >= y + 14 && line <= y + h - 14) {
        for (int i = 0; i < (w - 32) / 32; ++i) {
            Piece(x + 32 + 32 * i, line, 112, 234, 32, 6);
        }
        Piece(x, line, 112, 228, 32, 6);
        Piece(x + w - 32, line, 112, 222, 32, 6);
    }
}

void DrawSkinnedFrame(int x, int y, int w, int h)
{
    // Used for the sliding frame when the skin texture is loaded. Two pieces are blitted at their
    // own size. The rest are scaled from skin rectangles to fit, so the inside piece is stretched
    // to w by h whatever its source size.
    SysTexture* skin = g_texWindowSkin;
    QueueBlitClipped(x - 90, y - 81, skin, 83, 0, 165, 81);
    QueueBlitClipped(x - 43, y, skin, 130, 82, 43, 71);
    struct Scaled {
        int dx, dy, dw, dh, sx, sy, sw, sh;
    };
    const Scaled pieces[] = {
        {x - 320, y - 73, 230, 31, 0, 8, 83, 31},        {x, y, w, h, 173, 82, 504, 498},
        {x + 75, y - 13, w - 72, 13, 249, 68, 424, 13},  {x + 75, y - 36, w - 100, 21, 249, 45, 417, 21},
        {x - 15, y + 71, 15, h - 72, 158, 153, 15, 424}, {x - 35, y + 71, 18, h - 100, 138, 153, 18, 371},
        {x - 35, y + h - 29, 18, 35, 138, 525, 18, 50},  {x - 19, y + h - 4, 20, 22, 154, 576, 20, 22},
        {x + 1, y + h, w - 3, 14, 174, 580, 500, 14},    {x + w - 3, y + h - 3, 21, 21, 675, 577, 21, 21},
        {x + w - 3, y - 17, 19, 19, 675, 64, 19, 19},    {x + w - 1, y + 2, 15, h - 3, 677, 82, 15, 495},
    };
    for (const Scaled& p : pieces) {
        QueueScaled(static_cast<float>(p.dx), static_cast<float>(p.dy), static_cast<float>(p.dw),
                    static_cast<float>(p.dh), skin, static_cast<float>(p.sx), static_cast<float>(p.sy),
                    static_cast<float>(p.sw), static_cast<float>(p.sh));
    }
    // Flushed here so the frame is put out before the contents that DrawGuiWindow queues after it.
    FlushWindowQueues();
}

void DrawTooltip(const char* text, int x, int y)
{
    // The strip goes first and the text is drawn over it in alt colour 5.
    DrawTooltipStrip(text, x, y);
    DrawTextSmallAltColours(text, x, y, 5);
}

void DrawButtons(const GuiWindow& w, int X, int Y)
{
    // Keyboard focus outranks the pointer: once any button is focused, a button that is merely
    // hovered is not lit.
    bool anyFocused = false;
    for (int i = 0; i <= w.lastButton; ++i) {
        anyFocused = anyFocused || w.buttons[i].focused;
    }
    for (int i = 0; i <= w.lastButton; ++i) {
        const GuiButton& b = w.buttons[i];
        const bool lit = b.focused || (b.hovered && !anyFocused);
        const ButtonStyle s = StyleOf(b.style);
        const int sy = lit ? s.srcYHighlighted : s.srcY;
        const int bx = X + b.x;
        const int by = Y + b.y;
        // A left cap, one middle tile per caption character and a right cap, each 8 by 15. This
        // matches the 8 * length + 16 width AddButton gives the button. The caption sits 8 pixels
        // in and 4 down.
        Piece(bx, by, s.srcX, sy, 8, 15);
        for (int k = 0; k < b.textLength; ++k) {
            Piece(bx + 8 + 8 * k, by, s.srcX + 8, sy, 8, 15);
        }
        Piece(bx + 8 + 8 * b.textLength, by, s.srcX + 16, sy, 8, 15);
        if (s.altFont) {
            DrawTextSmallAltColours(b.text, bx + 8, by + 4, s.colour);
        } else {
            DrawTextSmall(b.text, bx + 8, by + 4, s.colour);
        }
    }
}

void DrawTextFields(const GuiWindow& w, int X, int Y)
{
    for (int i = 0; i <= w.lastTextField; ++i) {
        const GuiTextField& f = w.textFields[i];
        // Underscores mark the room left from the end of the text up to maxLength. A password
        // field shows one star per character instead of its text.
        for (int j = f.length; j < f.maxLength; ++j) {
            DrawSmall("_", X + f.x + 8 * j, Y + f.y, f.colour);
        }
        if (f.password) {
            for (int j = 0; j < f.length; ++j) {
                DrawSmall("*", X + f.x + 8 * j, Y + f.y, f.colour);
            }
        } else {
            DrawSmall(f.text, X + f.x, Y + f.y, f.colour);
        }
        // The '#' cursor sits just past the text. It needs the blink phase, a focused field in the
        // window and this field's own cursorShown flag.
        if (w.cursorVisible && w.focusedTextField != -1 && f.cursorShown) {
            DrawSmall("#", X + f.x + 8 * f.length, Y + f.y, f.colour);
        }
    }
}

void DrawLampTooltips(const GuiWindow& w, int slideOffset, int Y)
{
    for (int i = 0; i <= w.lastLamp; ++i) {
        const GuiLamp& l = w.lamps[i];
        if (!l.hovered || !l.tooltipEnabled) {
            continue;
        }
        const int len = Len(l.tooltip);
        // The tooltip is centred over the lamp at 4 pixels a side per character, then pulled
        // inside the clip rect with a 15-pixel margin. The right edge is checked first, so a
        // tooltip wider than the clip ends up flush with the left margin. The slide is added after
        // the clamping, so the tooltip rides with its window.
        int left = w.x + l.x + l.width / 2 - 4 * len;
        if (left + 8 * len > g_clipRect.right - 15) {
            left -= left + 8 * len - (g_clipRect.right - 15);
        }
        if (left < g_clipRect.left + 15) {
            left += g_clipRect.left + 15 - left;
        }
        DrawTooltip(l.tooltip, left + slideOffset, Y + l.y - 12);
    }
}

// The pointer's hover over buttons, links, lamps and medals.
void UpdateHover()
{
    // Every window's buttons lose their hover first, so a window that no longer takes the input
    // keeps no button lit.
    for (GuiWindow& w : g_guiWindowsForProgram.windows) {
        for (GuiButton& b : w.buttons) {
            b.hovered = 0;
        }
    }
    // Only the window that takes the input shows what the pointer is over.
    const int slot = TopAnsweringGuiWindow();
    if (slot >= 0) {
        GuiWindow& w = g_guiWindowsForProgram.windows[slot];
        if (!ContainsPointer(w)) {
            return;
        }
        // Only the first button under the pointer, in index order, is hovered.
        for (int i = 0; i <= w.lastButton; ++i) {
            if (ButtonUnderPointer(w, w.buttons[i])) {
                w.buttons[i].hovered = 1;
                break;
            }
        }
        bool linkFound = false;
        // Every link is cleared and only the first one under the pointer is lit, so overlapping
        // links never light together.
        for (int i = 0; i <= w.lastLink; ++i) {
            GuiLink& l = w.links[i];
            l.hovered = 0;
            if (!linkFound && LinkUnderPointer(w, l)) {
                l.hovered = 1;
                linkFound = true;
            }
        }
        // Lamp tooltips follow a held press, not the bare pointer. While the latch is set, nothing
        // here changes which tooltip is shown. The first lamp pressed sets the latch even when its
        // tooltip is off, and then shows none.
        if (!g_guiWindowsForProgram.lampTooltipLatch) {
            for (int i = 0; i <= w.lastLamp; ++i) {
                w.lamps[i].hovered = 0;
            }
            for (int i = 0; g_mouseLeftDown && i <= w.lastLamp; ++i) {
                GuiLamp& l = w.lamps[i];
                if (InBox(g_mouseX, g_mouseY, w.x + l.x, w.y + l.y, l.width, l.height)) {
                    g_guiWindowsForProgram.lampTooltipLatch = 1;
                    l.hovered = l.tooltipEnabled ? 1 : 0;
                    break;
                }
            }
        }
        // Medals work the same way, with an empty tooltip text in place of a disabled one.
        if (!g_guiWindowsForProgram.medalTooltipLatch) {
            for (int i = 0; i <= w.lastMedal; ++i) {
                w.medals[i].hovered = 0;
            }
            for (int i = 0; g_mouseLeftDown && i <= w.lastMedal; ++i) {
                GuiMedal& m = w.medals[i];
                if (InBox(g_mouseX, g_mouseY, w.x + m.x, w.y + m.y, m.width, m.height)) {
                    g_guiWindowsForProgram.medalTooltipLatch = 1;
                    m.hovered = m.tooltip[0] != '\0' ? 1 : 0;
                    break;
                }
            }
        }
    }
}

// The window that takes the input when it holds the pointer, -1 none: a
// window below it takes no click even where it shows beside it.
int TopAnsweringWindowUnderPointer()
{
    const int slot = TopAnsweringGuiWindow();
    return slot >= 0 && ContainsPointer(g_guiWindowsForProgram.windows[slot]) ? slot : -1;
}

// Any answering window counts, not only the top one.
bool PointerOverAnsweringWindow()
{
    for (const GuiWindow& w : g_guiWindowsForProgram.windows) {
        if (Answering(w) && ContainsPointer(w)) {
            return true;
        }
    }
    return false;
}

// A press on a text field moves the typing into it, as TAB would.
void FocusTextFieldUnderPointer(GuiWindow& w)
{
    constexpr int kFieldReach = 2;  // the glyphs are 8 high; a little above and below counts
    for (int i = 0; i <= w.lastTextField && i < kGuiTextFields; ++i) {
        const GuiTextField& f = w.textFields[i];
        // The box spans maxLength characters, at least one, and reaches 2 pixels above and below
        // the glyphs. A field at y 40 with maxLength 10 takes presses from y 38 to 49 across 80
        // pixels.
        if (!InBox(g_mouseX, g_mouseY, w.x + f.x, w.y + f.y - kFieldReach, (f.maxLength > 0 ? f.maxLength : 1) * 8,
                   8 + 2 * kFieldReach)) {
            continue;
        }
        // Only the pressed field shows its cursor, and the search ends at the first field hit.
        for (int j = 0; j <= w.lastTextField && j < kGuiTextFields; ++j) {
            w.textFields[j].cursorShown = j == i ? 1 : 0;
        }
        w.focusedTextField = i;
        return;
    }
}

void TakePress()
{
    // A press switches pointer mode on, which lets ProcessWindowEvents run the hover. It also
    // pushes the idle deadline two minutes on.
    g_mouseMode = 1;
    g_idleDeadline = g_nowMs + kPressIdleMs;
    g_mouseIdleFrames = kPressMouseIdleFrames;
    // Any older press is forgotten first. While a tooltip latch is held, the press goes no
    // further.
    g_guiWindowsForProgram.pressedWindow = -1;
    g_guiWindowsForProgram.pressedButtonId = -1;
    if (g_guiWindowsForProgram.lampTooltipLatch || g_guiWindowsForProgram.medalTooltipLatch) {
        return;
    }
    // A press on a window below the top one reaches neither that window nor
    // the title's menu bar under it.
    if (PointerOverAnsweringWindow()) {
        g_guiWindowsForProgram.pressOverWindow = 1;
    }
    const int slot = TopAnsweringWindowUnderPointer();
    if (slot < 0) {
        return;
    }
    GuiWindow& w = g_guiWindowsForProgram.windows[slot];
    // The press moves the typing focus before the buttons and links are checked.
    FocusTextFieldUnderPointer(w);
    // Every button and link under the pointer is recorded, and the last in index order wins.
    // Clearing g_mouseLeftDown hides the press from whatever reads the pointer after the windows.
    // pressTracked stops the press being taken again while it is held. A press that hits no
    // control sets neither, so it is looked at again each frame.
    for (int i = 0; i <= w.lastButton; ++i) {
        if (ButtonUnderPointer(w, w.buttons[i])) {
            g_guiWindowsForProgram.pressedWindow = w.slotIndex;
            g_guiWindowsForProgram.pressedButtonId = w.buttons[i].id;
            g_guiWindowsForProgram.pressTracked = 1;
            g_mouseLeftDown = 0;
        }
    }
    for (int i = 0; i <= w.lastLink; ++i) {
        if (LinkUnderPointer(w, w.links[i])) {
            g_guiWindowsForProgram.pressedWindow = w.slotIndex;
            g_guiWindowsForProgram.pressedLinkId = w.links[i].id;
            g_guiWindowsForProgram.pressTracked = 1;
            g_mouseLeftDown = 0;
            w.links[i].hovered = 1;
        }
    }
}

void TakeRelease()
{
    // A click needs the release over the same button or link, in the same window, that the press
    // took. A release over another control clears the click. A release over no control leaves the
    // click globals as they were.
    const int slot = TopAnsweringWindowUnderPointer();
    if (slot >= 0) {
        GuiWindow& w = g_guiWindowsForProgram.windows[slot];
        for (int i = 0; i <= w.lastButton; ++i) {
            const GuiButton& b = w.buttons[i];
            if (!ButtonUnderPointer(w, b)) {
                continue;
            }
            if (w.slotIndex == g_guiWindowsForProgram.pressedWindow && b.id == g_guiWindowsForProgram.pressedButtonId) {
                g_clickedWindow = w.slotIndex;
                g_clickedButtonId = b.id;
                PlaySample(g_effectSamples[SFX_BUTTONCLICK], -1, kClickSoundVolume, 0.0f);
            } else {
                g_clickedWindow = -1;
                g_clickedButtonId = -1;
            }
        }
        for (int i = 0; i <= w.lastLink; ++i) {
            GuiLink& l = w.links[i];
            if (!LinkUnderPointer(w, l)) {
                continue;
            }
            l.hovered = 1;
            if (w.slotIndex == g_guiWindowsForProgram.pressedWindow && l.id == g_guiWindowsForProgram.pressedLinkId) {
                g_clickedWindow = w.slotIndex;
                g_guiWindowsForProgram.clickedLinkId = l.id;
                CopyText(g_guiWindowsForProgram.clickedLinkUrl, sizeof g_guiWindowsForProgram.clickedLinkUrl, l.url);
            } else {
                g_clickedWindow = -1;
                g_guiWindowsForProgram.clickedLinkId = -1;
            }
        }
    }
    // The press is spent either way, so ProcessWindowEvents takes no further release until a new
    // press is recorded.
    g_guiWindowsForProgram.pressedWindow = -1;
    g_guiWindowsForProgram.pressedButtonId = -1;
    g_guiWindowsForProgram.pressedLinkId = -1;
}

// Typing drops any pending pointer press, so the release that follows clicks nothing.
void ForgetPress()
{
    g_guiWindowsForProgram.pressedWindow = -1;
    g_guiWindowsForProgram.pressedButtonId = -1;
    g_guiWindowsForProgram.pressedLinkId = -1;
}

// The keys a text field takes. ALT+TAB belongs to the desktop.
bool FieldKey(int key)
{
    // Any key that maps to a character, plus BACKSPACE, RETURN, and TAB without ALT, is a key
    // SysTakeKeyPress may hand back here.
    return KeyCodeToChar(key) != 0 || key == GK_BACKSPACE || key == GK_RETURN ||
           (key == GK_TAB && !SysKeyDown(GK_ALT));
}

// One key typed into the window's focused field; false when it ends the
// keyboard step (RETURN).
bool TypeKey(GuiWindow& w, int key)
{
    ForgetPress();
    // The caller makes sure focusedTextField names a field. f is looked up again on each call, so
    // after a TAB in the same frame the later keys go into the new field.
    GuiTextField& f = w.textFields[w.focusedTextField];
    if (key == GK_BACKSPACE) {
        // BACKSPACE on an empty field is silent and changes nothing.
        if (f.length > 0) {
            f.length -= 1;
            f.text[f.length] = '\0';
            PlayKeyClick();
        }
        return true;
    }
    PlayKeyClick();
    if (key == GK_TAB) {
        FocusNextTextField(w.slotIndex);
        return true;
    }
    if (key == GK_RETURN) {
        // In a window with one field, RETURN clicks its default button (id -1 when none is set).
        // With more fields, it moves on as TAB does.
        if (w.lastTextField == 0) {
            g_clickedWindow = w.slotIndex;
            g_clickedButtonId = w.defaultButtonId;
        } else {
            FocusNextTextField(w.slotIndex);
        }
        return false;
    }
    const char c = KeyCodeToChar(key);
    // A character is taken only while the field has room, and never as a leading blank. With
    // maxLength 8 and 8 characters typed, a ninth key still clicks but adds nothing.
    if (c != 0 && !(c == ' ' && f.length == 0) && f.length < f.maxLength) {
        f.text[f.length] = c;
        f.length += 1;
        f.text[f.length] = '\0';
    }
    return true;
}

// The typing into the focused field of the lowest answering window. First
// every key pressed since the last frame, in the order it was pressed, so
// that fast typing loses no character and doubles none; then, as keys read
// as held, a key whose press came in during this frame.
void TypeIntoField(GuiWindow& w)
{
    // RETURN ends the whole step at once; neither the rest of this loop nor the held-key pass
    // below runs.
    for (int key = SysTakeKeyPress(FieldKey); key >= 0; key = SysTakeKeyPress(FieldKey)) {
        if (!TypeKey(w, key)) {
            return;
        }
    }
    GuiTextField& f = w.textFields[w.focusedTextField];
    bool removed = false;
    bool tabbed = false;
    // The held-key pass repeats BACKSPACE, TAB and RETURN for presses read as held this frame.
    // BACKSPACE or TAB then skips the character key below, and RETURN ends the step.
    if (SysKeyPressedOnce(GK_BACKSPACE)) {
        ForgetPress();
        if (f.length > 0) {
            f.length -= 1;
            f.text[f.length] = '\0';
            removed = true;
            PlayKeyClick();
        }
    }
    if (!SysKeyDown(GK_ALT) && SysKeyPressedOnce(GK_TAB)) {
        ForgetPress();
        PlayKeyClick();
        FocusNextTextField(w.slotIndex);
        tabbed = true;
    }
    if (SysKeyPressedOnce(GK_RETURN)) {
        ForgetPress();
        PlayKeyClick();
        if (w.lastTextField == 0) {
            g_clickedWindow = w.slotIndex;
            g_clickedButtonId = w.defaultButtonId;
        } else {
            FocusNextTextField(w.slotIndex);
        }
        return;
    }
    if (removed || tabbed) {
        return;
    }
    // With no key polled, RearmTypingKeys runs and nothing is typed. Otherwise a character is
    // added only when its key reads as newly pressed.
    PollNameableKey();
    const int key = g_typingKeysForProgram.polledKey;
    if (key < 0) {
        RearmTypingKeys();
        return;
    }
    // The focus may have moved above; type into the field that has it now.
    GuiTextField& target = w.textFields[w.focusedTextField];
    if (!SysKeyPressedOnce(key)) {
        return;
    }
    ForgetPress();
    PlayKeyClick();
    if (key == GK_SPACE && target.length == 0) {
        return;  // a name never starts with a blank
    }
    const char c = KeyCodeToChar(key);
    // The same room check as TypeKey; the leading-blank case was already turned away above.
    if (c != 0 && target.length < target.maxLength) {
        target.text[target.length] = c;
        target.length += 1;
        target.text[target.length] = '\0';
    }
}

void DriveButtons(GuiWindow& w)
{
    // RETURN clicks the focused button, taking the last in index order if several are focused, and
    // otherwise the default one. With neither, it only plays the key click.
    if (SysKeyPressedOnce(GK_RETURN)) {
        PlayKeyClick();
        int id = w.defaultButtonId;
        for (int i = 0; i <= w.lastButton; ++i) {
            if (w.buttons[i].focused) {
                id = w.buttons[i].id;
            }
        }
        if (id != -1) {
            g_clickedWindow = w.slotIndex;
            g_clickedButtonId = id;
        }
    }
    const int count = w.lastButton + 1;
    // The arrows move the focus only when there are two or more buttons.
    if (count < 2) {
        return;
    }
    const bool up = SysKeyPressedOnce(GK_UP);
    const bool down = SysKeyPressedOnce(GK_DOWN);
    if (!up && !down) {
        return;
    }
    // From no focus, either arrow focuses button 0; otherwise the focus wraps. With three buttons,
    // UP from 0 gives (0 + 3 - 1) % 3 = 2 and DOWN from 2 gives 0. When both arrows come in the
    // same frame, UP wins.
    int focused = -1;
    for (int i = 0; i < count; ++i) {
        if (w.buttons[i].focused) {
            focused = i;
        }
    }
    int next = 0;
    if (focused >= 0) {
        next = up ? (focused + count - 1) % count : (focused + 1) % count;
    }
    for (int i = 0; i < count; ++i) {
        w.buttons[i].focused = i == next ? 1 : 0;
    }
    PlayKeyClick();
}

// The keys go to the top window that answers: into its focused field, else
// to its buttons.
void RunKeyboard()
{
    const int slot = TopAnsweringGuiWindow();
    if (slot < 0) {
        return;
    }
    GuiWindow& w = g_guiWindowsForProgram.windows[slot];
    // A field index outside 0 to lastTextField counts as no focus, so the keys drive the buttons
    // instead.
    if (w.focusedTextField >= 0 && w.focusedTextField <= w.lastTextField) {
        TypeIntoField(w);
    } else {
        DriveButtons(w);
    }
}

}  // namespace

void InitGuiWindows()
{
    // Every slot is emptied and given its own slotIndex, the value that the press and click state
    // compare against.
    for (int slot = 0; slot < kGuiWindowSlots; ++slot) {
        GuiWindow& w = g_guiWindowsForProgram.windows[slot];
        w.active = 0;
        w.acceptsInput = 0;
        w.lastImage = w.lastMedal = w.lastPicture = w.lastLink = -1;
        w.lastLabel = w.lastButton = w.lastLamp = w.lastTextField = -1;
        w.focusedTextField = -1;
        w.defaultButtonId = -1;
        w.cursorBlinkCountdown = kBlinkFrames;
        w.cursorVisible = 0;
        w.slotIndex = slot;
    }
    CloseAllGuiWindows();
}

int OpenGuiWindow(int x, int y, int width, int height, int frameStyle)
{
    // Returns -1, with no sound and no change, when no slot is free.
    const int slot = FirstFreeIndex(g_guiWindowsForProgram.windows);
    if (slot < 0) {
        return -1;
    }
    const EffectRate& opens = kEffectRates[RATE_WINDOW_OPENS];
    PlaySample(g_effectSamples[opens.sample], opens.lowHz, kOpenSoundVolume, 0.0f);
    GuiWindow& w = g_guiWindowsForProgram.windows[slot];
    w.active = 1;
    w.acceptsInput = 1;
    // Each open takes the next stack order, so the newest window is drawn last and answers first.
    w.stackOrder = g_guiWindowsForProgram.nextStackOrder++;
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    w.frameStyle = frameStyle;
    // Every count goes back to -1, so nothing left from the slot's last window is drawn or hit.
    w.lastImage = w.lastMedal = w.lastPicture = w.lastLink = -1;
    w.lastLabel = w.lastButton = w.lastLamp = w.lastTextField = -1;
    w.defaultButtonId = -1;
    w.focusedTextField = -1;
    w.cursorBlinkCountdown = kBlinkFrames;
    w.cursorVisible = 0;
    for (GuiPicture& p : w.pictures) {
        p.texture = nullptr;
    }
    for (GuiButton& b : w.buttons) {
        b.focused = 0;
    }
    // Only the sliding frame starts off screen to the left. Any other style starts in place with
    // factor 0, which keeps its offset at 0 on every draw.
    w.slideOffset = 0.0f;
    w.slideFactor = 0.0f;
    if (frameStyle == kSlidingFrame) {
        w.slideOffset = kSlideInStart;
        w.slideFactor = kSlideInFactor;
    }
    return slot;
}

void CloseGuiWindow(int slot)
{
    if (GuiWindow* w = OpenWindow(slot)) {
        StartSlideOut(*w);
    }
}

void CloseAllGuiWindows()
{
    for (GuiWindow& w : g_guiWindowsForProgram.windows) {
        if (!w.active) {
            continue;
        }
        // Links, buttons, lamps and fields are emptied before the slide. Only labels, pictures,
        // images and medals ride out with the frame.
        w.lastLink = w.lastButton = w.lastLamp = w.lastTextField = -1;
        StartSlideOut(w);
    }
}

void AddImage(int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH, int slot, SysTexture* texture)
{
    GuiWindow* win = OpenWindow(slot);
    // Each Add call fills the next free entry of its kind. It ignores the call once that kind is
    // full or the window is closed.
    if (!win || win->lastImage + 1 >= kGuiImages) {
        return;
    }
    win->images[++win->lastImage] = GuiImage{x, y, w, h, srcX, srcY, srcW, srcH, texture};
}

void AddMedal(int x, int y, int srcX, int srcY, int w, int h, const char* tooltip, int slot)
{
    GuiWindow* win = OpenWindow(slot);
    if (!win || win->lastMedal + 1 >= kGuiMedals) {
        return;
    }
    GuiMedal& m = win->medals[++win->lastMedal];
    m.hovered = 0;
    m.x = x;
    m.y = y;
    m.srcX = srcX;
    m.srcY = srcY;
    m.width = w;
    m.height = h;
    CopyText(m.tooltip, sizeof m.tooltip, tooltip);
}

void AddPicture(int x, int y, int w, int h, int slot, SysTexture* texture)
{
    GuiWindow* win = OpenWindow(slot);
    if (!win || win->lastPicture + 1 >= kGuiPictures) {
        return;
    }
    win->pictures[++win->lastPicture] = GuiPicture{x, y, w, h, texture};
}

void AddLink(int x, int y, int slot, int id, const char* caption, const char* url, int colour, int hoverColour)
{
    GuiWindow* win = OpenWindow(slot);
    if (!win || win->lastLink + 1 >= kGuiLinks) {
        return;
    }
    const int index = ++win->lastLink;
    GuiLink& l = win->links[index];
    l.x = x;
    l.y = y;
    // Both buffers are zeroed whole before the copy, so no bytes of an earlier link remain after
    // the end mark.
    std::memset(l.caption, 0, sizeof l.caption);
    std::memset(l.url, 0, sizeof l.url);
    CopyText(l.caption, sizeof l.caption, caption);
    CopyText(l.url, sizeof l.url, url);
    l.colour = colour;
    l.hoverColour = hoverColour;
    l.hovered = 0;
    // An id of -1 stands for the link's index, so links added without ids are numbered by the
    // order they were added in. Buttons follow the same rule.
    l.id = id == -1 ? index : id;
}

int AddLabel(int x, int y, int slot, const char* text, int colour)
{
    GuiWindow* win = OpenWindow(slot);
    if (!win || win->lastLabel + 1 >= kGuiLabels) {
        // Returns the number of characters copied, or 0 when nothing was added, which looks the
        // same as adding an empty text.
        return 0;
    }
    GuiLabel& l = win->labels[++win->lastLabel];
    l.x = x;
    l.y = y;
    l.colour = colour;
    return CopyText(l.text, sizeof l.text, text);
}

int AddButton(int x, int y, int slot, int id, const char* text, int style)
{
    GuiWindow* win = OpenWindow(slot);
    if (!win || win->lastButton + 1 >= kGuiButtons) {
        return -1;
    }
    const int index = ++win->lastButton;
    GuiButton& b = win->buttons[index];
    b.hovered = 0;
    b.focused = 0;
    b.centred = 0;
    // The width comes from the copied length: "OK" gives 8 * 2 + 16 = 32 by 15. The index returned
    // is -1 when no button was added.
    b.textLength = CopyText(b.text, sizeof b.text, text);
    b.x = x;
    b.y = y;
    b.width = 8 * b.textLength + 16;
    b.height = 15;
    b.id = id == -1 ? index : id;
    b.style = style;
    return index;
}

void AddLamp(int x, int y, int slot, int lit, const char* tooltip, int tooltipEnabled)
{
    GuiWindow* win = OpenWindow(slot);
    if (!win || win->lastLamp + 1 >= kGuiLamps) {
        return;
    }
    const int index = ++win->lastLamp;
    GuiLamp& l = win->lamps[index];
    l.lit = lit;
    l.hovered = 0;
    l.tooltipEnabled = tooltipEnabled;
    l.x = x;
    l.y = y;
    l.width = 8;
    l.height = 11;
    l.index = index;
    CopyText(l.tooltip, sizeof l.tooltip, tooltip);
    // Each unlit lamp added raises one count shared by all windows. nextX is left 8 pixels past
    // the lamp, which is its width.
    if (!lit) {
        g_guiWindowsForProgram.lampUnlitCount += 1;
    }
    g_guiWindowsForProgram.nextX = x + 8;
}

void AddTextField(int x, int y, int slot, int maxLength, int password, int colour, int cursorShown)
{
    GuiWindow* win = OpenWindow(slot);
    if (!win || win->lastTextField + 1 >= kGuiTextFields) {
        return;
    }
    const int index = ++win->lastTextField;
    GuiTextField& f = win->textFields[index];
    // The room keeps its end mark whatever a caller asks for.
    const int room = static_cast<int>(sizeof f.text) - 1;
    // maxLength is clamped into 0 to room, so with a 16-byte text buffer a request for 40 gives
    // 15.
    f.maxLength = maxLength < 0 ? 0 : (maxLength > room ? room : maxLength);
    std::memset(f.text, 0, sizeof f.text);
    f.x = x;
    f.y = y;
    f.length = 0;
    f.index = index;
    f.password = password ? 1 : 0;
    f.cursorShown = cursorShown ? 1 : 0;
    f.colour = colour;
    // The first field added takes the focus, so a window with fields types into its first one at
    // once.
    if (win->focusedTextField == -1) {
        win->focusedTextField = index;
    }
    // nextX is worked out from maxLength as passed, at 8 pixels per character.
    g_guiWindowsForProgram.nextX = x + 8 * maxLength;
}

void SetDefaultButton(int slot, int id)
{
    GuiWindow* win = OpenWindow(slot);
    // Needs at least one button. The id is stored without checking that any button has it.
    if (win && win->lastButton >= 0) {
        win->defaultButtonId = id;
    }
}

void FocusButton(int slot, int id)
{
    GuiWindow* win = OpenWindow(slot);
    if (!win) {
        return;
    }
    // Focus is added, not moved: buttons focused before stay focused, and every button with the id
    // becomes focused.
    for (int i = 0; i <= win->lastButton; ++i) {
        if (win->buttons[i].id == id) {
            win->buttons[i].focused = 1;
        }
    }
}

void ClearButtonFocus()
{
    // Clears focus in every slot, open or not.
    for (GuiWindow& w : g_guiWindowsForProgram.windows) {
        for (GuiButton& b : w.buttons) {
            b.focused = 0;
        }
    }
}

void FocusNextTextField(int slot)
{
    GuiWindow* win = OpenWindow(slot);
    // A window with fewer than two fields keeps its focus as it is.
    if (!win || win->lastTextField < 1) {
        return;
    }
    const int count = win->lastTextField + 1;
    for (int i = 0; i < count; ++i) {
        win->textFields[i].cursorShown = 0;
    }
    // The next field is the first in index order that lies lower than the focused one, not always
    // the nearest. With none lower, or no valid focus, it wraps to the highest field, taking the
    // first on a tie. With fields at y 40, 60 and 80, focus at 80 goes back to 40.
    int next = -1;
    if (win->focusedTextField >= 0 && win->focusedTextField < count) {
        const int fromY = win->textFields[win->focusedTextField].y;
        for (int i = 0; i < count && next < 0; ++i) {
            if (win->textFields[i].y > fromY) {
                next = i;
            }
        }
    }
    if (next < 0) {
        next = 0;
        for (int i = 1; i < count; ++i) {
            if (win->textFields[i].y < win->textFields[next].y) {
                next = i;
            }
        }
    }
    win->focusedTextField = next;
    win->textFields[next].cursorShown = 1;
}

void DisableGuiWindowInput()
{
    // The windows stay open and drawn; they only stop answering.
    for (GuiWindow& w : g_guiWindowsForProgram.windows) {
        w.acceptsInput = 0;
    }
}

bool AnyGuiWindowOpen()
{
    for (const GuiWindow& w : g_guiWindowsForProgram.windows) {
        if (w.active) {
            return true;
        }
    }
    return false;
}

bool AnyTextFieldFocused()
{
    for (const GuiWindow& w : g_guiWindowsForProgram.windows) {
        // Only answering windows count, so a field in a window that is sliding out or has input
        // off is not reported.
        if (Answering(w) && w.focusedTextField != -1) {
            return true;
        }
    }
    return false;
}

void DrawGuiWindow(int slot)
{
    GuiWindow* win = OpenWindow(slot);
    if (!win) {
        return;
    }
    GuiWindow& w = *win;
    // The slide moves once per draw, so its speed follows the draw rate. An offset past kSlideGone
    // frees the slot before anything is drawn.
    w.slideOffset *= w.slideFactor;
    if (w.slideOffset < kSlideGone) {
        w.active = 0;
        return;
    }
    if (std::fabs(w.slideOffset) < 0.1f) {
        w.slideOffset = 0.0f;
    }
    // kGuiCentre is replaced by the centred value on the first draw and kept from then on. A
    // window 400 wide lands at half the screen width minus 200.
    if (w.x == kGuiCentre) {
        w.x = (kScreenWidth >> 1) - (w.width >> 1);
    }
    if (w.y == kGuiCentre) {
        w.y = (kScreenHeight >> 1) - (w.height >> 1);
    }
    // Only x moves with the slide; y stays put.
    const int offset = static_cast<int>(w.slideOffset);
    const int X = w.x + offset;
    const int Y = w.y;
    const int W = w.width;
    const int H = w.height;

    // Only the sliding style gets a frame: skinned when the skin texture is loaded, tiled
    // otherwise.
    if (w.frameStyle == kSlidingFrame) {
        if (g_texWindowSkin) {
            DrawSkinnedFrame(X, Y, W, H);
        } else {
            DrawTiledFrame(X, Y, W, H);
        }
    }
    for (int i = 0; i <= w.lastLabel; ++i) {
        const GuiLabel& l = w.labels[i];
        // A centred label is placed on each draw from its text's width at 8 pixels per character,
        // and its stored x is left as it was.
        const int lx = l.x == kGuiCentre ? W / 2 - Len(l.text) * 8 / 2 : l.x;
        DrawSmall(l.text, X + lx, Y + l.y, l.colour);
    }
    for (int i = 0; i <= w.lastLink; ++i) {
        const GuiLink& l = w.links[i];
        const int lx = l.x == kGuiCentre ? W / 2 - Len(l.caption) * 8 / 2 : l.x;
        // Plain-font links switch to hoverColour when hovered. Alt-colour links add 4 to their
        // colour instead, and their hoverColour goes unused.
        if (l.colour <= 4) {
            DrawTextSmall(l.caption, X + lx, Y + l.y, l.hovered ? l.hoverColour : l.colour);
        } else {
            DrawTextSmallAltColours(l.caption, X + lx, Y + l.y, l.hovered ? l.colour + 4 : l.colour);
        }
    }
    for (int i = 0; i <= w.lastButton; ++i) {
        GuiButton& b = w.buttons[i];
        // A centred button's x is replaced for good, so from then on its hit box matches where it
        // is drawn. centred records that this happened.
        if (b.x == kGuiCentre) {
            b.x = W / 2 - (8 * b.textLength + 16) / 2;
            b.centred = 1;
        }
    }
    DrawButtons(w, X, Y);
    for (int i = 0; i <= w.lastLamp; ++i) {
        const GuiLamp& l = w.lamps[i];
        if (l.lit) {
            Piece(X + l.x, Y + l.y, 10, 78, 8, 11);
        } else {
            Piece(X + l.x, Y + l.y, 2, 78, 7, 11);
        }
    }
    DrawLampTooltips(w, offset, Y);
    DrawTextFields(w, X, Y);
    w.cursorBlinkCountdown -= 1.0f;
    if (w.cursorBlinkCountdown < 0.0f) {
        w.cursorBlinkCountdown = kBlinkFrames;
        w.cursorVisible = w.cursorVisible ? 0 : 1;
    }
    for (int i = 0; i <= w.lastPicture; ++i) {
        const GuiPicture& p = w.pictures[i];
        // A picture blits its whole size from the texture's top left corner. Pictures and images
        // with a null texture are skipped.
        if (p.texture) {
            const int px = p.x == kGuiCentre ? W / 2 - p.width / 2 : p.x;
            QueueBlitClipped(X + px, Y + p.y, p.texture, 0, 0, p.width, p.height);
        }
    }
    for (int i = 0; i <= w.lastImage; ++i) {
        const GuiImage& m = w.images[i];
        if (m.texture) {
            QueueScaled(static_cast<float>(X + m.x), static_cast<float>(Y + m.y), static_cast<float>(m.width),
                        static_cast<float>(m.height), m.texture, static_cast<float>(m.srcX), static_cast<float>(m.srcY),
                        static_cast<float>(m.srcWidth), static_cast<float>(m.srcHeight));
        }
    }
    // Medals are drawn only once g_texMedals is loaded. A hovered medal's tooltip shows either
    // way, centred above the medal without the clamping that lamp tooltips get.
    for (int i = 0; i <= w.lastMedal; ++i) {
        const GuiMedal& m = w.medals[i];
        if (g_texMedals) {
            QueueBlitClipped(X + m.x, Y + m.y, g_texMedals, m.srcX, m.srcY, m.width, m.height);
        }
        if (m.hovered) {
            DrawTooltip(m.tooltip, X + m.x + m.width / 2 - 4 * Len(m.tooltip), Y + m.y - 12);
        }
    }
    FlushWindowQueues();
}

void DrawGuiWindows()
{
    // Drawn from the bottom of the stack, so the top window is painted over the others.
    std::array<int, kGuiWindowSlots> slots{};
    const int count = StackedSlots(slots);
    for (int i = 0; i < count; ++i) {
        DrawGuiWindow(slots[static_cast<size_t>(i)]);
    }
}

// The highest stack order among windows that answer, skipping any above it that are sliding out or
// ignore input. Returns -1 when none answers.
int TopAnsweringGuiWindow()
{
    std::array<int, kGuiWindowSlots> slots{};
    for (int i = StackedSlots(slots) - 1; i >= 0; --i) {
        const int slot = slots[static_cast<size_t>(i)];
        if (Answering(g_guiWindowsForProgram.windows[static_cast<size_t>(slot)])) {
            return slot;
        }
    }
    return -1;
}

void RegisterWindowClickActions(const WindowClickActions& actions) { g_windowClickActions = actions; }

void ProcessWindowEvents()
{
    // Hover runs only in pointer mode, which the first press switches on.
    if (g_mouseMode) {
        UpdateHover();
    }
    // Both are outputs for this frame, reset before the press can set pressOverWindow again.
    g_guiWindowsForProgram.pressOverWindow = 0;
    g_guiWindowsForProgram.menuClickedId = -1;
    // A press that hit a control is taken once per hold, until the latches are released.
    if (g_mouseLeftDown && !g_guiWindowsForProgram.pressTracked) {
        TakePress();
    }
    // A release counts only after a press that TakePress recorded; ForgetPress and TakeRelease
    // both leave pressedWindow at -1.
    if (g_mouseLeftUp && g_guiWindowsForProgram.pressedWindow != -1) {
        TakeRelease();
    }
    // The registered answer sees the clicked window and button first. A link click then goes to
    // openLink, the click state is cleared, and the keyboard is skipped for this frame.
    g_windowClickActions.answerClick();
    if (g_guiWindowsForProgram.clickedLinkId != -1 && g_clickedWindow != -1) {
        // The windows close and the hiscores are saved before the browser
        // takes over; the window is then minimised and the sound paused.
        g_windowClickActions.openLink(g_guiWindowsForProgram.clickedLinkUrl);
        g_guiWindowsForProgram.clickedLinkId = -1;
        g_clickedWindow = -1;
        return;
    }
    RunKeyboard();
}

void DrawTextPanel(int x1, int y1, int x2, int y2, const char* text)
{
    const int w = x2 - x1;
    const int h = y2 - y1;
    // The inside is filled with 16-pixel tiles from x1 + 16 and y1 + 16, under the same tiled
    // border the window frame uses.
    for (int j = 0; j < (h - 32) / 16; ++j) {
        for (int i = 0; i < (w - 32) / 16; ++i) {
            Piece(x1 + 16 + 16 * i, y1 + 16 + 16 * j, 96, 104, 16, 16);
        }
    }
    DrawTiledBorder(x1, y1, w, h);
    if (!text) {
        return;
    }
    // At least one character a line, so a narrow panel still moves on.
    int perLine = (w - 40) / 8;
    if (perLine < 1) {
        perLine = 1;
    }
    // A line also has to fit this 256-byte buffer, so it holds at most 255 characters however wide
    // the panel is.
    char line[256];
    if (perLine > static_cast<int>(sizeof line) - 1) {
        perLine = static_cast<int>(sizeof line) - 1;
    }
    int y = y1 + 20;
    const char* p = text;
    while (*p != '\0') {
        int n = 0;
        // Each pass takes up to perLine characters, or up to a newline, which is consumed. A full
        // line with more text after it is cut back to its last blank, or broken hard when it has
        // none. With w 120, perLine is 10, and "hello world again" draws "hello", "world" and
        // "again".
        while (n < perLine && p[n] != '\0' && p[n] != '\n') {
            ++n;
        }
        int next = n;
        if (p[n] == '\n') {
            next = n + 1;
        } else if (n == perLine && p[n] != '\0') {
            int cut = n;
            while (cut > 0 && p[cut] != ' ') {
                --cut;
            }
            if (cut > 0) {
                n = cut;
                next = cut + 1;  // the blank at the cut is dropped
            }
        }
        std::memcpy(line, p, static_cast<size_t>(n));
        line[n] = '\0';
        DrawTextSmall(line, x1 + 20, y, 4);
        // Lines step 9 pixels down from y1 + 20, set 20 pixels in from the left, in colour 4.
        y += 9;
        p += next;
    }
}

void DrawTooltipStrip(const char* text, int x, int y)
{
    if (!text || !g_texInterfaceIcons) {
        return;
    }
    // Only characters that show widen the strip. "@@", "@E", and "@S" followed by three digits add
    // no width, nor does any other '@'; "Hi@S123x" counts 3.
    int n = 0;
    for (const char* p = text; *p != '\0';) {
        if (*p != '@') {
            ++n;
            ++p;
        } else if (p[1] == '@' || p[1] == 'E') {
            p += 2;
        } else if (p[1] == 'S' && p[2] >= '0' && p[2] <= '9' && p[3] >= '0' && p[3] <= '9' && p[4] >= '0' &&
                   p[4] <= '9') {
            p += 5;
        } else {
            ++p;
        }
    }
    // TEXT_NEXT_LINE takes the y the text code keeps for its next line.
    if (y == TEXT_NEXT_LINE) {
        y = g_textForProgram.nextLineY;
    }
    const int cy = y - 2;
    // n + 2 cells of 8 by 11: a left cap 8 pixels before the text, n middle cells and a right cap,
    // starting 2 pixels above y.
    for (int i = 0; i < n + 2; ++i) {
        const int cx = x - 8 + 8 * i;
        const int sx = i == 0 ? 0 : (i == n + 1 ? 16 : 8);
        // Each cell is cut to the clip rect, and its source rectangle is shifted by the same
        // amounts. A cell half off the left edge blits only its right half, and a cell wholly
        // outside is skipped.
        const int left = cx < g_clipRect.left ? g_clipRect.left : cx;
        const int top = cy < g_clipRect.top ? g_clipRect.top : cy;
        const int right = cx + 8 > g_clipRect.right ? g_clipRect.right : cx + 8;
        const int bottom = cy + 11 > g_clipRect.bottom ? g_clipRect.bottom : cy + 11;
        if (left >= right || top >= bottom) {
            continue;
        }
        const IntRect source{sx + (left - cx), 175 + (top - cy), sx + (right - cx), 175 + (bottom - cy)};
        QueueBlit(static_cast<float>(left), static_cast<float>(top), g_texInterfaceIcons, &source);
    }
}
