// The title's menu buttons: the bar under every attract page and the setting
// arrows beside the controls page's list. They are simpler than the window
// toolkit's: one flat table, each record belonging to a page (0 the bar, 1
// the setting arrows, 3 the online hall-of-fame button). They answer only in
// mouse mode, act on the press itself (a press held down acts again every
// frame, which the input lock of most actions throttles) and are drawn on
// the top blit queue over everything else.
#pragma once

#include <array>

struct MenuButton {
    int active = 0;
    int hovered = 0;
    int visible = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int textLength = 0;
    int id = 0;
    int parentId = 0;  // -1 for a top-level item
    int page = 0;
    char text[52] = {};  // at most 50 characters
    int style = 0;       // 1 bar, 2 setting arrow, 3 quit
    int fixedWidth = 0;  // 0: the width follows the text
    bool operator==(const MenuButton&) const = default;
};

inline constexpr int kMenuButtons = 85;
inline constexpr int kMenuTextRoom = 50;

// Menu ids: the bar (page 0) and the setting arrows (page 1).
enum MenuId : int {
    MENU_START = 10,
    MENU_START_ONE_PLAYER = 11,
    MENU_START_TWO_PLAYERS = 12,
    MENU_START_DUEL = 13,
    MENU_START_SPACER = 14,
    MENU_START_TIME_TRIAL = 15,
    MENU_DEMO = 16,
    MENU_ABOUT = 20,
    MENU_STORY = 30,
    MENU_SETTINGS = 40,
    MENU_INPUT = 41,
    MENU_BONUSES = 50,
    MENU_HISCORE = 60,
    MENU_HISCORE_EASY = 61,  // .. 66 the time trial
    MENU_HISCORE_TIME_TRIAL = 66,
    MENU_HELP = 70,
    MENU_FAQ = 80,
    MENU_PROFILES = 90,
    MENU_MANUAL = 91,
    MENU_QUIT = 92,
    MENU_QUIT_YES = 100,
    MENU_DIFFICULTY_DOWN = 101,
    MENU_DIFFICULTY_UP = 102,
    MENU_MUSIC_SOURCE_DOWN = 103,
    MENU_MUSIC_SOURCE_UP = 104,
    MENU_MUSIC_OFF = 105,
    MENU_MUSIC_DOWN = 106,
    MENU_MUSIC_UP = 107,
    MENU_MUSIC_MAX = 108,
    MENU_EFFECTS_OFF = 109,
    MENU_EFFECTS_DOWN = 110,
    MENU_EFFECTS_UP = 111,
    MENU_EFFECTS_MAX = 112,
    MENU_VOICES_DOWN = 113,
    MENU_VOICES_UP = 114,
    MENU_BORDER_DOWN = 115,
    MENU_BORDER_UP = 116,
    MENU_BACKGROUND_DOWN = 117,
    MENU_BACKGROUND_UP = 118,
    MENU_BRIGHTNESS_DOWN = 119,
    MENU_BRIGHTNESS_UP = 120,
    MENU_STARS_DOWN = 127,
    MENU_STARS_UP = 128,
    MENU_COLLISION_DOWN = 129,
    MENU_COLLISION_UP = 130,
    MENU_FLARES_DOWN = 131,
    MENU_FLARES_UP = 132,
    MENU_BULLETS_DOWN = 133,
    MENU_BULLETS_UP = 134,
    MENU_STAR_STYLE_DOWN = 135,
    MENU_STAR_STYLE_UP = 136,
    MENU_TUNELOFT = 137,
    MENU_CONFIG = 139,
    MENU_NEXT_VOICE_PACK = 150,
    MENU_SPARKS_DOWN = 152,
    MENU_SPARKS_UP = 153,
    MENU_CYCLE_RENDERER = 172,
    MENU_SONG_ORDER = 173,
    MENU_USER_PROFILES = 174,
    MENU_TOGGLE_INPUT = 175,
    MENU_TOGGLE_SCREEN = 176,
    MENU_ONLINE_HALL_OF_FAME = 555,
    MENU_SPEECH_OFF = 700,
    MENU_SPEECH_DOWN = 701,
    MENU_SPEECH_UP = 702,
    MENU_SPEECH_MAX = 703,
    MENU_TOGGLE_VSYNC = 710,
    MENU_CYCLE_INTERPOLATION = 711,
    MENU_ALIEN_BUFFERS_DOWN = 1033,
    MENU_ALIEN_BUFFERS_UP = 1034,
};

// ---- Kept for the whole program: the menu is built once at start-up (and
// again when a setting changes its texts); no game touches it.
struct MenuButtonsForProgram {
    std::array<MenuButton, kMenuButtons> buttons{};
    // The id under the current press, -1 none.
    int pressedId = -1;
    // The left and right of the last bar item added, for laying out the next ones.
    int topX = 0, topRight = 0;
    bool operator==(const MenuButtonsForProgram&) const = default;
};
extern MenuButtonsForProgram g_menuButtonsForProgram;
void ResetMenuButtonsForProgram();

// An item as wide as its text, 15 high; x -1 centres it. A full table
// ignores the add.
void AddMenuButton(int x, int y, const char* text, int page, int id, int parentId, int style);
// An item of the given width, 11 high.
void AddMenuButtonSized(int x, int y, const char* text, int page, int id, int parentId, int style, int width);
// Empties the table and builds the bar and the setting arrows.
void BuildMainMenu();
// Visibility, hover and drawing of one page's items (mouse mode only).
void UpdateAndDrawMenuPage(int page);
void HideMenuPage(int page);
// Once a frame, after the windows' events: a press on a visible item, with
// no window open and none under the pointer, becomes this frame's menu
// click (g_guiWindowsForProgram.menuClickedId).
void TakeMenuPress();
