/*
 * Builds, updates, draws and clicks the title's flat table of menu buttons. BuildMainMenu fills
 * the table from constant tables: bar entries laid left to right along the bottom with their
 * children stacked upward, a QUIT entry at a fixed x, and the page-1 setting arrows. Each frame,
 * UpdateAndDrawMenuPage shows a page's top items, marks the one under the pointer, opens its
 * children, hides other children and draws. TakeMenuPress turns a press into
 * g_guiWindowsForProgram.menuClickedId. Adds share layout state through topX and topRight, which
 * every top-level add rewrites.
 */
#include "frontend/menubuttons.h"

#include "core/mousemode.h"
#include "core/pictures.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/slots.h"
#include "engine/text.h"
#include "frontend/guiwindows.h"
#include "platform/input.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

MenuButtonsForProgram g_menuButtonsForProgram{};
void ResetMenuButtonsForProgram() { g_menuButtonsForProgram = MenuButtonsForProgram{}; }

namespace {

// Bar items sit 18 pixels above the screen's bottom and are 15 high. Their children therefore
// stack upward at kBarY - 15, kBarY - 30 and so on.
constexpr int kBarY = kScreenHeight - 18;
constexpr int kBarGap = 2;
constexpr int kItemHeight = 15;
constexpr int kSizedItemHeight = 11;
// QUIT is placed 50 pixels from the right edge, outside the left-to-right run of kBar.
constexpr int kQuitX = kScreenWidth - 50;

// ---- The menu's two pages as tables

struct BarItem {
    const char* text;
    int id;
    int style;
};
// children has room for six sub-items; only the first childCount are added.
struct BarEntry {
    BarItem item;
    BarItem children[6];
    int childCount;
};
// The HISCORE children use plain ids 61..66, the values of MENU_HISCORE_EASY through
// MENU_HISCORE_TIME_TRIAL. The START spacer is 24 spaces, as wide as its longest sibling text.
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
// In every row the widths add to 160: two 80s, four 40s or one 160. Each row therefore spans x 620
// to 780.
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
// Ties the first arrow's x to kArrowX at compile time.
static_assert(kArrows[0].x == kArrowX);

// The box is half-open, so a pointer at x + width or y + height is already outside.
bool PointerOn(const MenuButton& b)
{
    return g_mouseX >= b.x && g_mouseX < b.x + b.width && g_mouseY >= b.y && g_mouseY < b.y + b.height;
}

// Free-width items: caps and one middle piece per character; fixed-width
// ones: the middle piece stretched between the caps.
void DrawMenuButton(const MenuButton& b)
{
    // Without the icon texture nothing is drawn, but the item still hovers and takes clicks.
    if (!g_texInterfaceIcons) {
        return;
    }
    // Styles outside 1..3 use the nearest end. Each style picks a 24-pixel column of the texture
    // and a text colour, e.g. style 2 gives sx 24 and colour 3.
    const int style = std::clamp(b.style, 1, 3);
    const int sx = (style - 1) * 24;
    const int colour = 5 - style;
    const int h = b.height;
    // Hovered items read their pieces from row 269 instead of 254. 11-high items read two rows
    // lower and put their text 2 pixels down instead of 4.
    const int sy = (b.hovered ? 269 : 254) + (h == kSizedItemHeight ? 2 : 0);
    const int textY = b.y + (h == kSizedItemHeight ? 2 : 4);
    // A free-width "HELP" (4 characters) draws a cap at x, four middles from x+8 to x+39 and a cap
    // at x+40. That totals 48 pixels, the 8*4+16 width AddMenuRecord gave it.
    if (b.fixedWidth == 0) {
        QueueTopBlitClipped(b.x, b.y, g_texInterfaceIcons, sx, sy, 8, h);
        for (int i = 0; i < b.textLength; ++i) {
            QueueTopBlitClipped(b.x + 8 + 8 * i, b.y, g_texInterfaceIcons, sx + 8, sy, 8, h);
        }
        QueueTopBlitClipped(b.x + 8 + 8 * b.textLength, b.y, g_texInterfaceIcons, sx + 16, sy, 8, h);
        DrawTextSmallOnTop(b.text, b.x + 8, textY, colour);
        return;
    }
    QueueTopBlitClipped(b.x, b.y, g_texInterfaceIcons, sx, sy, 8, h);
    QueueScaled(static_cast<float>(b.x + 8), static_cast<float>(b.y), static_cast<float>(b.fixedWidth - 16),
                static_cast<float>(h), g_texInterfaceIcons, static_cast<float>(sx + 8), static_cast<float>(sy), 8.0f,
                static_cast<float>(h));
    QueueTopBlitClipped(b.x + b.fixedWidth - 8, b.y, g_texInterfaceIcons, sx + 16, sy, 8, h);
    // Text is centred in the fixed width: width 80 with one character starts it at x + 40 - 4 = x
    // + 36.
    DrawTextSmallOnTop(b.text, b.x + b.fixedWidth / 2 - 4 * b.textLength, textY, colour);
}

void AddMenuRecord(int x, int y, const char* text, int page, int id, int parentId, int style, int width, int height,
                   int fixedWidth)
{
    MenuButton* b = FirstFree(g_menuButtonsForProgram.buttons);
    if (!b) {
        return;
    }
    // A null text becomes empty. strnlen caps the copy at 50 characters, which with the terminator
    // fits the 52-byte field.
    const char* safe = text ? text : "";
    const int length = static_cast<int>(strnlen(safe, kMenuTextRoom));
    *b = MenuButton{};
    b->active = 1;
    // Width -1 means 8 pixels per character plus two 8-pixel caps, e.g. "START" gets 8*5+16 = 56.
    // x -1 centres the item on the screen.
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
    // Children start hidden and show only while their parent is hovered. Top-level items record
    // their edges in topX and topRight for the next layout step.
    b->visible = parentId == -1 ? 1 : 0;
    if (parentId == -1) {
        g_menuButtonsForProgram.topX = b->x;
        g_menuButtonsForProgram.topRight = b->x + b->width;
    }
}

void AddBarEntry(int x, const BarEntry& e)
{
    AddMenuButton(x, kBarY, e.item.text, 0, e.item.id, -1, e.item.style);
    // Read right after the parent's add, topX is the parent's x, since bar x is never -1 here. Its
    // children therefore line up with its left edge.
    const int parentX = g_menuButtonsForProgram.topX;
    for (int i = 0; i < e.childCount; ++i) {
        const BarItem& c = e.children[i];
        // Children go through AddMenuButton, so each is as wide as its own text, not its parent's.
        AddMenuButton(parentX, kBarY - kItemHeight * (i + 1), c.text, 0, c.id, e.item.id, c.style);
    }
}

}  // namespace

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
    // The whole table is emptied first, so a rebuild does not add a second copy of every item.
    g_menuButtonsForProgram.buttons.fill(MenuButton{});
    int x = 0;
    for (const BarEntry& e : kBar) {
        AddBarEntry(x, e);
        // The next item starts 2 pixels right of the last one: START at 0 with width 56 puts ABOUT
        // at 58.
        x = g_menuButtonsForProgram.topRight + kBarGap;
    }
    AddBarEntry(kQuitX, kQuitEntry);
    for (const ArrowItem& a : kArrows) {
        const char* text = a.text;
        // The song-order text names the mode a press switches to, read at build time. It changes
        // only when the menu is rebuilt.
        if (a.id == MENU_SONG_ORDER) {
            text = g_settings.songsRandom ? "USE SEQ MODE" : "USE RANDOM MODE";
        }
        // Arrows go on page 1 as top-level items with style 2, 11 high, at their table width.
        AddMenuButtonSized(a.x, a.y, text, 1, a.id, -1, 2, a.width);
    }
}

void HideMenuPage(int page)
{
    // Children are hidden too. The next UpdateAndDrawMenuPage shows only the top items again.
    for (MenuButton& b : g_menuButtonsForProgram.buttons) {
        if (b.page == page) {
            b.visible = 0;
        }
    }
}

void UpdateAndDrawMenuPage(int page)
{
    // Outside mouse mode the page is neither updated nor drawn, and its hover flags keep their
    // last values.
    if (!g_mouseMode) {
        return;
    }
    for (MenuButton& b : g_menuButtonsForProgram.buttons) {
        if (b.active && b.page == page && b.parentId == -1) {
            b.visible = 1;
        }
    }
    // With a window open nothing hovers and no child opens, but visible items are still drawn.
    const bool windowOpen = AnyGuiWindowOpen();
    bool anyHovered = false;
    for (MenuButton& b : g_menuButtonsForProgram.buttons) {
        if (!b.active || b.page != page) {
            continue;
        }
        if (!(PointerOn(b) && b.visible && !windowOpen)) {
            b.hovered = 0;
            continue;
        }
        b.hovered = 1;
        anyHovered = true;
        // A hovered child leaves the children's visibility alone, so the pointer can move from a
        // parent into its submenu. Only a hovered top item rewrites it.
        if (b.parentId != -1) {
            continue;
        }
        // Showing this item's children and hiding every other child, on any page, leaves at most
        // one submenu open.
        for (MenuButton& c : g_menuButtonsForProgram.buttons) {
            if (c.active && c.parentId == b.id) {
                c.visible = 1;
            } else if (c.parentId != -1) {
                c.visible = 0;
            }
        }
    }
    for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
        if (b.active && b.page == page && b.visible) {
            DrawMenuButton(b);
        }
    }
    // When nothing on this page is hovered its children close. Because this follows the drawing,
    // they still appear this frame and are gone from the next.
    if (!anyHovered) {
        for (MenuButton& b : g_menuButtonsForProgram.buttons) {
            if (b.page == page && b.parentId != -1) {
                b.visible = 0;
            }
        }
    }
}

// The menu acts on the press: while the button stays down it acts again
// every frame, which the input lock of most actions throttles.
void TakeMenuPress()
{
    // A press counts only when the window toolkit has not taken it and no window is open. The
    // first visible item under the pointer, in table order, is recorded.
    if (g_mouseLeftDown && !g_guiWindowsForProgram.pressTracked && !g_guiWindowsForProgram.pressOverWindow &&
        !AnyGuiWindowOpen()) {
        for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
            if (b.active && b.visible && PointerOn(b)) {
                g_menuButtonsForProgram.pressedId = b.id;
                g_mouseLeftUp = 1;
                break;
            }
        }
    }
    if (g_menuButtonsForProgram.pressedId == -1) {
        return;
    }
    // The click is delivered the same frame if the pointer is still on the pressed item. Otherwise
    // pressedId stays set and is checked each frame until the pointer is back on it.
    for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
        if (b.active && b.visible && b.id == g_menuButtonsForProgram.pressedId && PointerOn(b)) {
            g_guiWindowsForProgram.menuClickedId = b.id;
            g_menuButtonsForProgram.pressedId = -1;
            g_mouseLeftUp = 0;
            return;
        }
    }
}
