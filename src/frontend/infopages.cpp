/*
 * Draws the title screen's information pages: credits, mission text, the controls list, the bonus
 * and rank legend and the hall of fame. Each Run…Page call brackets its page between BeginPage and
 * EndPage and lays text out top to bottom by moving g_textForProgram.nextLineY, with icons queued
 * as blits next to the line just drawn. The about page clears the text link list, lets its credits
 * record clickable spans, underlines them, and turns a press and release over one into a person
 * card window or a web page. The controls lines are rebuilt from g_settings on every call, and the
 * hall of fame decodes the hiscores only for as long as it reads them. State kept between calls is
 * the bonus icon frame and the about press latch in g_infoPagesForProgram, and the one loaded card
 * portrait.
 */
#include "frontend/infopages.h"

#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/ranks.h"
#include "core/saturating.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/iconrow.h"
#include "engine/images.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "engine/weblinks.h"
#include "frontend/guiwindows.h"
#include "frontend/launches.h"
#include "frontend/menubuttons.h"
#include "frontend/titlescreen.h"
#include "frontend/titlesettings.h"
#include "game/inputbindings.h"
#include "game/videooptions.h"
#include "persist/profiles.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/version.h"
#include "platform/window.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <initializer_list>

// State that lasts between page calls: the bonus icon animation frame and its timer, and the latch
// that holds a press over an about link.
InfoPagesForProgram g_infoPagesForProgram{};
// The portrait of the open person card. A single texture is kept: opening another card releases it
// before loading the next one. The card window's picture only points at it.
SysTexture* g_cardPortrait = nullptr;

// Puts the page state back to its defaults. The portrait pointer is left as it is.
void ResetInfoPagesForProgram() { g_infoPagesForProgram = InfoPagesForProgram{}; }

namespace {

// X of the screen's middle. The coin and rank rows place their items at offsets from it.
constexpr int kScreenMiddle = kScreenWidth / 2;

// The backdrop and heading come first, so every line the page draws afterwards lies over them.
void BeginPage(int page, const char* title)
{
    DrawPageBackdrop(page);
    DrawPageHeading(page, title);
}

// Closes a page opened with BeginPage.
void EndPage(int page)
{
    DrawPageTail(page);
}

// Adds extra space before the next TEXT_NEXT_LINE line. The gaps add up, so changing one shifts
// every line below it.
void MoveDown(int pixels) { g_textForProgram.nextLineY += pixels; }

// Draws a centred line on the next line position, in the big font.
void BigLine(const char* text, int colour) { DrawTextBig(text, TEXT_CENTRE, TEXT_NEXT_LINE, colour); }
// Small-font version of BigLine.
void SmallLine(const char* text, int colour) { DrawTextSmall(text, TEXT_CENTRE, TEXT_NEXT_LINE, colour); }

// Truncates a float setting for display; a value that is no number shows 0.
int WholeOf(double value)
{
    // NaN and infinities would make the cast below undefined, so they show as 0.
    if (!std::isfinite(value)) {
        return 0;
    }
    // Clamping to plus or minus a billion keeps the value inside int before truncation. For
    // example, 12.9 shows as 12 and -3.7 as -3.
    return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

// =============================================================== About page

// The people behind the link ids of the credits: a card with a portrait, a
// mail address and, for some, a web page.
struct PersonCard {
    // The id that an @S…@E span in the credits carries. The digits after @S in DrawAboutTexts
    // match these ids, so @S004 opens the entry with id 4.
    int linkId;
    const char* name;
    // Image file loaded with LoadImageBlended when the card opens.
    const char* portrait;
    // WebLinkAddress entries for the card's EMAIL link and its optional WEB PAGE link.
    int mailEntry;
    int pageEntry;  // -1 none
};

// Looked up by link id in ActOnAboutLink. The order of entries does not matter, but ids must not
// repeat, because the first match wins.
constexpr PersonCard kPersons[] = {
    {1, "KJELL BRELOM", "portrait_1.jpg", WEBLINK_CODER_MAIL, WEBLINK_CODER_PAGE},
    {4, "MARIT OSTVANG", "portrait_2.jpg", WEBLINK_DESIGNER_MAIL, WEBLINK_DESIGNER_PAGE},
    {3, "EINAR DALHEIM", "portrait_3.jpg", WEBLINK_IDEAS_MAIL, WEBLINK_IDEAS_PAGE},
    {17, "LIV HAGEBAKK", "portrait_4.jpg", WEBLINK_TESTER_MAIL, WEBLINK_TESTER_PAGE},
    {11, "ROAR FJELLSTAD", "portrait_5.jpg", WEBLINK_SECOND_TESTER_MAIL, -1},
    {16, "SIGRID NYVOLL", "portrait_6.jpg", WEBLINK_THIRD_TESTER_MAIL, -1},
};

// The link ids that open a web address, and the address.
struct WebCredit {
    // Checked only after kPersons, so an id present in both tables opens the card.
    int linkId;
    int entry;
};
// Credit links whose id is in neither table, such as 5 or 14, do nothing when clicked.
constexpr WebCredit kWebCredits[] = {
    {6, WEBLINK_MUSIC_COMPANY},
    {25, WEBLINK_LIBRARY},
    {26, WEBLINK_ELECTRONICS},
};

// Four tunes of the game in slots of 40 characters; the end music has a line
// of its own.
constexpr int kTuneCreditSlot = 40;
// Each row fills at most 39 characters plus its terminator. DrawAboutTexts still bounds the read
// by the slot width.
constexpr char kTuneCredits[4][kTuneCreditSlot] = {
    "STARFALL OVERTURE   BY  ODA NORDVIK",
    "DRIVE OF VALKOREN   BY  KJELL BRELOM",
    "DORIAN DOCKYARD     BY  HALVARD RUSTEN",
    "IRON HEART          BY  ODA NORDVIK",
};
constexpr const char* kEndMusicCredit = "END MUSIC: HOMEWARD LIGHTS BY KJELL BRELOM";

// Play time is counted in 100-nanosecond ticks: 10,000,000 make one second.
constexpr int64_t kTicksPerSecond = 10000000;
// How long the about page stays up as the attract page after a web address is opened.
constexpr int kAboutReturnMs = 15000;

// An underline colour in 0..255 per channel. It is divided by 255 when drawn.
struct LineColour {
    uint8_t red, green, blue;
};
// Colour of an idle link's underline.
constexpr LineColour kLinkLine = {0, 0, 200};
// Colour of the underline under the pointer, used only while no window is open.
constexpr LineColour kHoveredLinkLine = {0, 200, 255};

// The bounds are strict, so a pointer exactly on a link's edge does not count as inside it.
bool PointerInside(const TextLink& link)
{
    // g_mouseX and g_mouseY are compared against the link's recorded box, x0..x1 by y0..y1.
    return link.x0 < g_mouseX && g_mouseX < link.x1 && link.y0 < g_mouseY && g_mouseY < link.y1;
}

// The recorded count is clamped to 0..kMaxTextLinks, so a bad count can never index past the links
// array.
int RecordedLinkCount() { return std::clamp(g_textForProgram.linkCount, 0, kMaxTextLinks); }

// Every recorded link underlined at once, so the queued page has to be drawn
// first. Skipped while the button is held.
void DrawAboutLinkUnderlines()
{
    // Read once here and used as the loop bound below.
    const int count = RecordedLinkCount();
    // While the left button is down, no underlines are drawn at all.
    if (g_mouseLeftDown || count == 0) {
        return;
    }
    // Flushing first draws the queued page text now, so the lines drawn directly below land on top
    // of it and not under it.
    FlushAllDrawQueues();
    // An open window blocks hovering, so every link then keeps the idle colour.
    const bool windowOpen = AnyGuiWindowOpen();
    for (int i = 0; i < count; ++i) {
        const TextLink& link = g_textForProgram.links[i];
        const LineColour c = (!windowOpen && PointerInside(link)) ? kHoveredLinkLine : kLinkLine;
        // The underline runs one pixel below the link's bottom edge, across its full width.
        const float y = static_cast<float>(link.y1 + 1);
        SysDrawLine(static_cast<float>(link.x0), y, static_cast<float>(link.x1), y, c.red / 255.0f, c.green / 255.0f,
                    c.blue / 255.0f, 1.0f);
    }
}

// Builds a 300 by 300 centred sliding card: name label, portrait, EMAIL link, an optional WEB PAGE
// link and a CLOSE button.
void OpenPersonCard(const PersonCard& person)
{
    // OpenGuiWindow returns -1 when all ten slots are busy. The card is then skipped, and the old
    // portrait stays loaded.
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 300, 300, kSlidingFrame);
    // Returning here also keeps the previous portrait, because it is released only once a slot is
    // free.
    if (slot < 0) {
        return;
    }
    AddLabel(kGuiCentre, 20, slot, person.name, 4);
    // The previous card's portrait is released before the new load, so only one portrait texture
    // exists at a time.
    if (g_cardPortrait) {
        SysReleaseTexture(g_cardPortrait);
    }
    // Stored in the global, so the next card can release it.
    g_cardPortrait = LoadImageBlended(person.portrait);
    // The window's picture points at this texture and does not own it.
    AddPicture(kGuiCentre, 35, 190, 200, slot, g_cardPortrait);
    // Link ids 1 and 2 belong to the card window's own links. They are separate from the credit
    // link ids.
    AddLink(55, 246, slot, 1, "EMAIL", WebLinkAddress(person.mailEntry), 4, 3);
    // Cards with pageEntry -1 get only the EMAIL link.
    if (person.pageEntry >= 0) {
        AddLink(180, 246, slot, 2, "WEB PAGE", WebLinkAddress(person.pageEntry), 4, 3);
    }
    // Button 255 is also the default button, so RETURN closes the card like a click on CLOSE does.
    AddButton(kGuiCentre, 265, slot, 255, "   CLOSE   ", 1);
    SetDefaultButton(slot, 255);
}

// The browser may keep the player away: the about page shows again on the
// way back, and the hiscores are written before the page opens.
void OpenAboutWebAddress(const char* address)
{
    // Makes the about page the current attract page for 15 seconds from now, so the title shows it
    // again when the player comes back.
    g_attractCycleForProgram.page = kAboutPage;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
    g_attractCycleForProgram.pageDuration = kAboutReturnMs;
    // The input lock and the cleared button-down flag keep the press that clicked the link from
    // carrying over into the next frame.
    SetInputLock();
    g_mouseLeftDown = 0;
    OpenWebPageForPlayer(address);
}

// Fills the about page with credits. The @S…@E spans become the page's clickable links, and the
// spacing between lines comes from the MoveDown gaps.
void DrawAboutTexts()
{
    char line[96];
    MoveDown(34);
    // VALKOREN_VERSION is joined to the literal at compile time.
    DrawTextBig("VALKOREN VERSION " VALKOREN_VERSION, TEXT_CENTRE, TEXT_NEXT_LINE, 0);
    MoveDown(8);
    SmallLine("  CODING, GFX, SFX AND GAME DESIGN  ", 3);
    MoveDown(2);
    SmallLine("@S001KJELL BRELOM@E", 4);
    MoveDown(12);
    SmallLine("EXTRA GAME DESIGN IDEAS BY", 3);
    MoveDown(2);
    SmallLine("@S004MARIT OSTVANG@E AND @S003EINAR DALHEIM@E", 4);
    MoveDown(6);
    // A line of spaces: it takes up one line of height without showing anything.
    SmallLine("                                    ", 3);
    SmallLine("VOCALS BY", 3);
    MoveDown(2);
    SmallLine("@S004MARIT OSTVANG@E AND TOVE LUNDMARK", 4);
    MoveDown(3);
    SmallLine("@S005HALVARD RUSTEN@E AND BENTE SKOGLI", 4);
    MoveDown(3);
    SmallLine("@S006ODA NORDVIK@E AND @S006JONAS NORDVIK@E", 4);
    MoveDown(14);
    SmallLine("MP3 AND MOD MUSIC CREDITS", 3);
    MoveDown(4);
    SmallLine("@S006NORDVIK SOUNDWORKS@E", 4);
    MoveDown(9);
    SmallLine("OTHER MOD MUSIC CREDITS", 3);
    MoveDown(5);
    // One line per tune slot, each followed by a one-pixel gap.
    for (const auto& slot : kTuneCredits) {
        // The precision caps the read at the 40-character slot width, so a slot that fills all 40
        // characters without a terminator is still never read past its end.
        std::snprintf(line, sizeof line, "%.*s", kTuneCreditSlot, slot);
        SmallLine(line, 4);
        MoveDown(1);
    }
    SmallLine(kEndMusicCredit, 4);
    MoveDown(10);
    SmallLine("BETA TESTER", 3);
    MoveDown(4);
    SmallLine("@S004MARIT OSTVANG@E, @S017LIV HAGEBAKK@E, @S011ROAR FJELLSTAD@E", 4);
    MoveDown(2);
    SmallLine("@S016SIGRID NYVOLL@E AND @S003EINAR DALHEIM@E", 4);
    MoveDown(2);
    SmallLine("GUNNAR VIK AND ASTRID MOEN", 4);
    MoveDown(12);
    SmallLine("THANKS TO", 3);
    MoveDown(4);
    SmallLine("@S014INGRID HOLTE@E", 4);
    MoveDown(13);
    SmallLine("EVERYONE WHO SENT IN IDEAS, SCORES AND BUG REPORTS", 4);
    MoveDown(10);
    SmallLine("SOUND HARDWARE BY", 3);
    MoveDown(4);
    SmallLine("@S026NORDLYS ELEKTRONIKK@E", 4);

    MoveDown(16);
    // Left-aligned in four columns, with the count cast to int.
    std::snprintf(line, sizeof line, "TOTAL GAMES PLAYED: %-4d", static_cast<int>(g_settings.gamesPlayed));
    BigLine(line, 6);
    // A negative total is written back into the settings as 0, not only shown as 0.
    if (g_settings.totalPlayTime < 0) {
        g_settings.totalPlayTime = 0;
    }
    MoveDown(3);
    // Built by FormatTotalGameTime in days, hours, minutes and seconds.
    FormatTotalGameTime(g_settings.totalPlayTime, line, sizeof line);
    BigLine(line, 6);
    MoveDown(20);
    SmallLine("@S025THIS VERSION USES THE SDL LIBRARY. CLICK FOR INFO@E", 4);
}

// ============================================================ Controls page

constexpr const char* kMenuDots = "  ...........                              ";
// The dot line for a single-key row: dots after the key column, drawn over the row's text.
constexpr const char* kKeyDots = " ............                              ";
// Dot lines used on rows whose text is indented by two extra spaces.
constexpr const char* kWideKeyDots = "   ............                                ";
constexpr const char* kWideComboDots = "     . . ......                                ";

// Layout of one controls row: gapBefore is the space above it, and dots is the dot line drawn over
// it, or nullptr for no dot line.
struct ControlsRow {
    // Pixels of space added above this row.
    int gapBefore;
    // Drawn in colour 2 at the row's height. nullptr means the row has no dots.
    const char* dots;
};

// Row by row: the space above it and its dot line. The texts are built in
// FormatControlsLine.
constexpr ControlsRow kControlsRows[kControlsLineCount] = {
    {25, kMenuDots},                                       // F1
    {3, kMenuDots},                                        // F2
    {3, kMenuDots},                                        // F3
    {16, kMenuDots},                                       // F5
    {16, " . . . ......                              "},   // difficulty
    {3, kKeyDots},                                         // P
    {3, kKeyDots},                                         // M
    {3, " . ..........                              "},    // + -
    {3, "    .    ....                              "},    // PGUP PGDN
    {3, "    .   .....                              "},    // HOME END
    {3, kKeyDots},                                         // U
    {3, kKeyDots},                                         // V
    {3, kKeyDots},                                         // B
    {3, "   . . ......                              "},    // ALT + B
    {3, "     . . ....                              "},    // SHIFT + B
    {3, kKeyDots},                                         // N
    {3, kKeyDots},                                         // C
    {3, kKeyDots},                                         // F
    {3, kKeyDots},                                         // E
    {3, kWideKeyDots},                                     // I
    {3, kKeyDots},                                         // Z
    {3, nullptr},                                          // alien graphics
    {3, kMenuDots},                                        // F6
    {3, kMenuDots},                                        // F7
    {3, kMenuDots},                                        // F9
    {3, nullptr},                                          // renderer
    {3, kWideComboDots},                                   // ALT + V
    {3, kWideKeyDots},                                     // S
    {3, kWideComboDots},                                   // ALT + M
    {3, kKeyDots},                                         // A
    {3, "   ..........                              "},    // ESC
    {3, kKeyDots},                                         // T
    {3, kKeyDots},                                         // W
};

// One of the texts by a setting's value, none for any other value.
const char* Pick(int value, std::initializer_list<const char*> texts)
{
    // Any value below 0 or past the last text gives nullptr, and Copy then reports that the line
    // is left out.
    if (value < 0 || value >= static_cast<int>(texts.size())) {
        return nullptr;
    }
    // For example, a difficulty of 2 picks the third text, ":HARD".
    return texts.begin()[value];
}

// Settings store volumes as 0..255. Dividing by 2.55 gives a percent: 255 shows 100 and 128 shows
// 50.
int VolumePercent(int32_t volume) { return WholeOf(volume / 2.55); }

// While a profile plays its own game, its voice pack is the one in use.
int VoicePackShown()
{
    // The profile's pack is used only when a profile is chosen, the mode is one player or time
    // trial, and no demo is running. Otherwise the global setting applies.
    const bool ownGame = g_currentProfile != -1 &&
                         (g_session.gameMode == MODE_ONE_PLAYER || g_session.gameMode == MODE_TIME_TRIAL) &&
                         !DemoRunning();
    return ownGame ? GetProfileVoicePack(g_currentProfile) : g_settings.voicePack;
}

// Brightness is shown only at its six steps 40, 55, 70, 85, 100 and 115. For example, 70 is step
// index 2 and shows as 3. Any other value returns -1, which leaves the row out.
int BrightnessStep(int32_t brightness)
{
    constexpr int32_t kSteps[] = {40, 55, 70, 85, 100, 115};
    for (int i = 0; i < 6; ++i) {
        if (brightness == kSteps[i]) {
            return i;
        }
    }
    return -1;
}

// The renderer choice as the menu names it: a named driver this platform
// has, else automatic.
const char* RendererShown()
{
    // ValidRendererIndex decides which driver shows. Index 5 shows OPENGL, 6 shows VULKAN, and
    // anything else shows AUTO.
    switch (ValidRendererIndex(g_settings.renderer)) {
        case 5:
            return "OPENGL  ";
        case 6:
            return "VULKAN  ";
        default:
            return "AUTO    ";
    }
}

// Copies text into out. A null text returns false and leaves out untouched, which is how an
// unlisted setting value drops its row.
bool Copy(char* out, size_t size, const char* text)
{
    if (!text) {
        return false;
    }
    std::snprintf(out, size, "%s", text);
    return true;
}

// The scrolling border's choice colours the four side borders.
void TintBorders(int choice)
{
    // Choice 2 (BLACK) tints the borders to black. Choices 0 and 1 restore white.
    const float c = choice == 2 ? 0.0f : 1.0f;
    // A choice outside 0..2 leaves the tint as it was.
    if (choice < 0 || choice > 2) {
        return;
    }
    // The same tint goes to all four difficulty border textures.
    for (SysTexture* border : {g_texBorderEasy, g_texBorder, g_texBorderHard, g_texBorderAce}) {
        SysSetTextureColour(border, c, c, c, 1.0f);
    }
}

// ============================================================ Bonuses page

struct BonusIcon {
    // x is the screen position of one icon. sourceY is its row on the icon sheet.
    int x, sourceY;
};
struct BonusRow {
    // Drawn at x 390. The icons sit to its left from x 210, spaced 22 pixels apart.
    const char* label;
    BonusIcon icons[5];
    // How many of the five icon slots are used. The slots after it are left at zero and never
    // read.
    int iconCount;
};
// Each row is one big-font line of the bonuses page, with its icons aligned three pixels above the
// label's top.
constexpr BonusRow kBonusRows[] = {
    {"EXTRA LIFE", {{210, 60}, {232, 80}, {254, 100}, {276, 120}, {298, 140}}, 5},
    {"EXTRA BULLET", {{210, 280}}, 1},
    {"EXTRA SPEED", {{210, 300}}, 1},
    {"SHIELD", {{210, 40}}, 1},
    {"WEAPONS", {{210, 340}, {232, 320}, {254, 360}, {276, 400}}, 4},
    {"ALIEN SCOOP", {{210, 380}}, 1},
    {"SMART BOMB", {{210, 420}, {232, 440}}, 2},
    {"MULTIPLY SCORE", {{210, 160}, {232, 180}}, 2},
    {"METEOR STORM", {{210, 0}}, 1},
    {"RANDOM BONUS", {{210, 20}}, 1},
    {"DECREASE STRENGTH", {{210, 520}, {232, 540}, {254, 560}}, 3},
    {"EXTRA BONUS TIME", {{210, 480}}, 1},
};
// Icons are square. The sheet holds ten animation frames side by side, at x = frame × 20.
constexpr int kIconSize = 20;
// bonusIconFrame counts 0..9 and wraps to 0 after 9.
constexpr int kLastIconFrame = 9;
// Number of rank marker icons in the NEW RANK row. Each is 24 pixels apart on screen and 20 pixels
// lower on the sheet than the one before.
constexpr int kRankMarkerCount = 6;

// Offsets of each coin's value text and icon from the screen middle, and the icon's row on the
// bonus sheet.
struct CoinValue {
    const char* text;
    int textDx, coinDx, sourceY;
};
// Placed left to right on one line, each coin icon 25 pixels above its value.
constexpr CoinValue kCoins[] = {
    {"$10", -170, -162, 600},
    {"$50", -70, -62, 580},
    {"$100", 30, 43, 620},
    {"$200", 130, 143, 640},
};

// A rank title and its insignia, placed like the coins but using rows of the insignia sheet.
struct RankMarker {
    const char* title;
    int textDx, insigniaDx, sourceY;
};
// Five markers on one line. sourceY steps by 13 rows on the insignia sheet.
constexpr RankMarker kRankMarkers[] = {
    {"ENSIGN", -295, -292, 0},      {"LIEUTENANT", -193, -167, 13}, {"COMMANDER", -50, -32, 26},
    {"CAPTAIN", 103, 111, 39},      {"ADMIRAL", 230, 236, 52},
};

// Every icon shows the current animation frame. For example, frame 3 reads from source x 60.
void QueueIcon(SysTexture* sheet, int x, int y, int sourceY)
{
    // The source row comes from the caller, and the frame's x from bonusIconFrame.
    QueueBlitClipped(x, y, sheet, g_infoPagesForProgram.bonusIconFrame * kIconSize, sourceY, kIconSize, kIconSize);
}

// ========================================================= Hall of fame page

constexpr const char* kTableNames[kHiscoreTableCount] = {
    "EASY GAME MODE", "NORMAL GAME MODE", "HARD GAME MODE", "ACE GAME MODE", "METEORSTORM", "TIME TRIAL",
};
// The entry rows cover screen y 88..426, each 17 pixels tall. HallOfFameEntryAtPointer uses these
// to find the entry under the pointer.
constexpr int kFirstEntryY = 88;
constexpr int kLastEntryY = 426;
constexpr int kEntryStep = 17;
// Tables 0..3 are the difficulty modes. Only their entries show game length and rank in the
// details.
constexpr int kDifficultyTables = 4;

// One big-font line per entry, with the name cut to kHiscoreNameSize and padded to 30 columns.
// Tables other than time trial also get a level column, a rank insignia and a star row.
void DrawHallOfFameTable(int table)
{
    // The hiscores are decoded into a work copy for the read. ClearHiscoreWorkCopy at the end
    // throws that copy away.
    DecodeHiscores();
    const HiscoreEntry* entries = HiscoreTable(table);
    for (int i = 0; i < kHiscoreEntries; ++i) {
        const HiscoreEntry& e = entries[i];
        char score[40];
        FormatGroupedNumber(e.score, score, sizeof score);
        char line[96];
        const int nameLength = kHiscoreNameSize;
        // Time trial entries show only the name and score. They have no level column and no rank.
        if (table == kTimeTrialTable) {
            std::snprintf(line, sizeof line, "%-30.*s  %13s", nameLength, e.name, score);
        } else {
            std::snprintf(line, sizeof line, "%-30.*s  %13s  %4d        ", nameLength, e.name, score,
                          static_cast<int>(e.level));
        }
        // New entries are drawn in colour 2. All others use colour 1.
        BigLine(line, e.isNew ? 2 : 1);
        if (table != kTimeTrialTable) {
            // The insignia and stars are placed from the top of the line just drawn.
            const int lineY = g_textForProgram.lastLineY;
            const RankInfo& rank = RankEntry(e.rank);
            QueueBlitClipped(670, lineY - 1, g_texRankInsignia, 0, rank.insigniaY, kInsigniaWidth, kInsigniaHeight);
            // Stars are drawn only when the rank has a star icon and a positive count.
            if (rank.starIcon != STAR_NONE && rank.starCount > 0) {
                DrawIconRow(737, lineY - 2, rank.starIcon, rank.starCount);
            }
        }
        // A five-pixel gap below each entry line. It must match the 17-pixel row step used for hit
        // testing.
        MoveDown(5);
    }
    ClearHiscoreWorkCopy();
}

// Shows the details of the entry under the pointer, only while the left button is held and no
// window is open.
void DrawHallOfFameDetails(int table)
{
    if (!g_mouseLeftDown || AnyGuiWindowOpen()) {
        return;
    }
    // -1 means the pointer is above or below the rows, and nothing is shown.
    const int entry = HallOfFameEntryAtPointer(g_mouseY);
    if (entry < 0) {
        return;
    }
    char lines[4][kDetailLineSize];
    // Decoded just for this one entry and cleared again before any drawing.
    DecodeHiscores();
    const int count = FormatHallOfFameDetails(HiscoreTable(table)[entry], table, lines);
    ClearHiscoreWorkCopy();
    // Zero lines means the table or entry has no details, such as a meteor storm entry or one with
    // no recorded date.
    if (count == 0) {
        return;
    }
    // The first line goes at a fixed y of 440. The rest follow it with TEXT_NEXT_LINE.
    DrawTextSmall(lines[0], TEXT_CENTRE, 440, 1);
    MoveDown(2);
    SmallLine(lines[1], 1);
    if (count > 2) {
        MoveDown(2);
        SmallLine(lines[2], 1);
        SmallLine(lines[3], 1);
    }
}

}  // namespace

// =============================================================== About page

// Counted in real days, hours and seconds: read as a calendar date, a
// month of play would wrap back to nothing.
void FormatTotalGameTime(int64_t ticks, char* out, size_t size)
{
    // Negative ticks count as zero. The split uses real unit sizes: 93,784 seconds gives 1 day, 2
    // hours, 3 minutes and 4 seconds.
    const int64_t seconds = std::max<int64_t>(ticks, 0) / kTicksPerSecond;
    const int64_t days = seconds / 86400;
    const int h = static_cast<int>(seconds / 3600 % 24);
    const int m = static_cast<int>(seconds / 60 % 60);
    const int s = static_cast<int>(seconds % 60);
    // Picks the largest non-zero unit and shows it with every smaller unit. A total under one
    // second shows NO GAME TIME RECORDED.
    if (days > 0) {
        std::snprintf(out, size, "TOTAL GAME TIME : %1" PRId64 " DAYS. %2d HOURS. %02d MINUTES. %02d SECONDS", days, h,
                      m, s);
    } else if (h != 0) {
        std::snprintf(out, size, "TOTAL GAME TIME : %2d HOURS. %02d MINUTES. %02d SECONDS", h, m, s);
    } else if (m != 0) {
        std::snprintf(out, size, "TOTAL GAME TIME : %02d MINUTES. %02d SECONDS", m, s);
    } else if (s != 0) {
        std::snprintf(out, size, "TOTAL GAME TIME : %02d SECONDS", s);
    } else {
        std::snprintf(out, size, "NO GAME TIME RECORDED");
    }
}

// Returns the id of the link under the pointer when the left button comes up after a press over a
// link, and 0 otherwise.
int UpdateAboutLinks()
{
    const bool windowOpen = AnyGuiWindowOpen();
    int hoveredId = 0;
    bool anyHovered = false;
    // If links overlap, the last recorded one under the pointer wins.
    for (int i = 0; i < RecordedLinkCount(); ++i) {
        if (!windowOpen && PointerInside(g_textForProgram.links[i])) {
            anyHovered = true;
            hoveredId = g_textForProgram.links[i].linkId;
        }
    }
    // Moving off every link drops a held press, so releasing elsewhere does not click.
    if (!anyHovered) {
        g_infoPagesForProgram.aboutRegionPressed = 0;
        return 0;
    }
    // A press over a link only arms the latch. The click comes on the release.
    if (g_mouseLeftDown) {
        g_infoPagesForProgram.aboutRegionPressed = 1;
        return 0;
    }
    // A release counts only if it follows a latched press. The id returned is the link under the
    // pointer at release, which may differ from the one pressed.
    if (!g_infoPagesForProgram.aboutRegionPressed || !g_mouseLeftUp) {
        return 0;
    }
    g_infoPagesForProgram.aboutRegionPressed = 0;
    return hoveredId;
}

// Card ids are checked before web credit ids. An id in neither table does nothing.
void ActOnAboutLink(int id)
{
    for (const PersonCard& person : kPersons) {
        if (person.linkId == id) {
            OpenPersonCard(person);
            return;
        }
    }
    for (const WebCredit& credit : kWebCredits) {
        if (credit.linkId == id) {
            OpenAboutWebAddress(WebLinkAddress(credit.entry));
            return;
        }
    }
}

// The credits are drawn first, so their links are recorded before the underlines and the click
// check read them.
void RunAboutPage()
{
    BeginPage(kAboutPage, "@@ABOUT THE GAME");
    g_textForProgram.linkCount = 0;  // the credits' links start a list of their own
    DrawAboutTexts();
    DrawAboutLinkUnderlines();
    // The click is acted on inside the page pass, before EndPage draws the page tail.
    const int id = UpdateAboutLinks();
    if (id != 0) {
        ActOnAboutLink(id);
    }
    EndPage(kAboutPage);
}

// ============================================================= Mission page

void RunMissionPage()
{
    // Static text only. The trailing spaces pad each line to the same width, so the centred block
    // stays left-aligned.
    BeginPage(kMissionPage, "THE MISSION");
    MoveDown(40);
    BigLine("GUIDE YOUR SHIP THROUGH WAVES OF   ", 1);
    BigLine("ALIEN ATTACKERS. SHOOT AND DESTROY ", 1);
    BigLine("ALL ENEMIES, LOOK OUT FOR KAMIKAZE ", 1);
    BigLine("ATTACKERS AND METEOR STORMS.       ", 1);
    MoveDown(10);
    BigLine("GET EXTRA WEAPONS FOR A BETTER SHIP", 1);
    BigLine("AND A HIGHER SCORE.                ", 1);
    MoveDown(10);
    BigLine("LOOK OUT FOR ENEMY SECRETS AND TRY ", 1);
    BigLine("AND FIND ALL THE HIDDEN BONUSES.   ", 1);
    MoveDown(10);
    BigLine("HAVE FUN.....                      ", 1);
    EndPage(kMissionPage);
}

// ============================================================ Controls page

bool FormatControlsLine(int row, char* out, size_t size)
{
    // Writes the text of one controls row from the live settings into out. It returns false for an
    // unknown row or for a setting value with no listed text, and that row's text is then not
    // drawn.
    const Settings& s = g_settings;
    switch (row) {
        case 0:
            return Copy(out, size, "F1           START 1 PLAYER GAME           ");
        case 1:
            return Copy(out, size, "F2           START 2 PLAYERS GAME          ");
        case 2:
            return Copy(out, size, "F3           START 2 PLAYERS DUEL GAME     ");
        case 3:
            return Copy(out, size, "F5           START TIME TRIAL GAME         ");
        case 4:
            // Difficulty 0..3 maps to EASY, NORMAL, HARD and ACE. Any other value leaves the row
            // out.
            return Copy(out, size,
                        Pick(s.difficulty, {"1 2 3 4      SELECT DIFFICULTY      :EASY  ",
                                            "1 2 3 4      SELECT DIFFICULTY      :NORMAL",
                                            "1 2 3 4      SELECT DIFFICULTY      :HARD  ",
                                            "1 2 3 4      SELECT DIFFICULTY      :ACE   "}));
        case 5:
            return Copy(out, size, "P            PAUSE GAME                    ");
        case 6:
            return Copy(out, size,
                        Pick(s.musicMode, {"  M            MUSIC MODE             :MOD     ",
                                           "  M            MUSIC MODE             :MP3     ",
                                           "  M            MUSIC MODE             :PLAYLIST"}));
        case 7:
            // Formatted as a percent, left-aligned in three columns.
            std::snprintf(out, size, "+ -          MUSIC VOLUME           :%-3d   ", VolumePercent(s.musicVolume));
            return true;
        case 8:
            std::snprintf(out, size, "PGUP PGDN    EFFECT VOLUME          :%-3d   ", VolumePercent(s.effectVolume));
            return true;
        case 9:
            std::snprintf(out, size, "HOME END     VOICE VOLUME           :%-3d   ", VolumePercent(s.voiceVolume));
            return true;
        case 10:
            return Copy(out, size,
                        s.voiceMessages != 0 ? "U            USE VOICE MESSAGES     :YES   "
                                             : "U            USE VOICE MESSAGES     :NO    ");
        case 11:
            std::snprintf(out, size, "V            SELECT NEXT VOICE      :%-2d    ", VoicePackShown());
            return true;
        case 12:
            return Copy(out, size,
                        Pick(s.scrollingBorder, {"B            SCROLLING BORDER       :ON    ",
                                                 "B            SCROLLING BORDER       :OFF   ",
                                                 "B            SCROLLING BORDER       :BLACK "}));
        case 13:
            return Copy(out, size,
                        Pick(s.backgroundOn, {"ALT + B      BACKGROUND             :OFF   ",
                                              "ALT + B      BACKGROUND             :ON    "}));
        case 14: {
            // Shown as 1..6. A brightness that is not one of the steps leaves the row out.
            const int step = BrightnessStep(s.backgroundBrightness);
            if (step < 0) {
                return false;
            }
            std::snprintf(out, size, "SHIFT + B    BACKGROUND BRIGHTNESS  :%d     ", step + 1);
            return true;
        }
        case 15:
            // starCount goes through WholeOf, so a non-finite value shows 0.
            std::snprintf(out, size, "N            NUMBER OF STARS        :%-4d  ", WholeOf(s.starCount));
            return true;
        case 16:
            return Copy(out, size,
                        s.collisionMode == 0   ? "C            COLLISION DETECTION    :SIMPLE"
                        : s.collisionMode == 3 ? "C            COLLISION DETECTION    :NORMAL"
                                               : nullptr);
        case 17:
            return Copy(out, size,
                        s.flareEffects != 0 ? "F            FLARE EFFECTS          :ON    "
                                            : "F            FLARE EFFECTS          :OFF   ");
        case 18:
            std::snprintf(out, size, "E            EXPLOSION SPARKS       :%-4d  ", WholeOf(s.explosionSparks));
            return true;
        case 19:
            return Copy(out, size,
                        Pick(s.bulletIntensity, {"I            BULLET INTENSITY       :NORMAL",
                                                 "I            BULLET INTENSITY       :BRIGHT",
                                                 "  I            BULLET INTENSITY       :FLARE FX"}));
        case 20:
            return Copy(out, size,
                        s.starsAsPoints != 0 ? "Z            BACKGROUND STARS       :POINTS"
                                             : "Z            BACKGROUND STARS       :FLARES");
        case 21:
            std::snprintf(out, size, "ALIEN GRAPHICS TO BUFFER IN MEMORY  :%-4d  ", static_cast<int>(s.alienGfxBuffers));
            return true;
        case 22:
            return Copy(out, size, "F6           START TUNELOFT - NEXT SONG    ");
        case 23:
            return Copy(out, size, "F7           SAVE SCREENSHOT               ");
        case 24:
            return Copy(out, size, "F9           CONFIG INPUT DEVICES          ");
        case 25:
            // Always formatted: any renderer value that is not a named driver shows AUTO.
            std::snprintf(out, size, "               RENDERER               :%s", RendererShown());
            return true;
        case 26:
            std::snprintf(out, size, "  ALT + V      VSYNC                  :%s",
                          s.vsyncOff == 1 ? "OFF     " : "ON      ");
            return true;
        case 27: {
            const char* first = "AUTO";
            // Reflects the interpolation the platform is actually using. It is shown only when the
            // setting is neither 1 nor 2.
            const char* second = SysInterpolationActive() ? " ON" : " OFF";
            // Setting 1 forces ON and 2 forces OFF, with no second word. Any other value shows
            // AUTO plus the platform's current state.
            if (s.interpolation == 1) {
                first = "ON";
                second = "";
            } else if (s.interpolation == 2) {
                first = "OFF";
                second = "";
            }
            std::snprintf(out, size, "  S            INTERPOLATION          :%-4s%-4s", first, second);
            return true;
        }
        case 28:
            return Copy(out, size,
                        s.songsRandom != 0 ? "  ALT + M      SONG PLAY MODE         :RANDOM  "
                                           : "  ALT + M      SONG PLAY MODE         :SEQUENCE");
        case 29:
            return Copy(out, size, "A            SHOW USER PROFILES            ");
        case 30:
            return Copy(out, size, "ESC          QUIT CURRENT GAME OR QUIT GAME");
        case 31:
            return Copy(out, size,
                        s.inputDevice[0] == 0 ? "  T            TOGGLE INPUT DEVICE    :KEYBOARD"
                                              : "  T            TOGGLE INPUT DEVICE    :JOYSTICK");
        case 32:
            return Copy(out, size,
                        s.windowed != 0 ? "  W            TOGGLE SCREEN MODE     :WINDOW  "
                                        : "    W            TOGGLE SCREEN MODE     :FULLSCREEN");
        default:
            return false;
    }
}

// Returns the row's dot line, or nullptr for a row out of range or one without dots.
const char* ControlsDotLine(int row)
{
    if (row < 0 || row >= kControlsLineCount) {
        return nullptr;
    }
    return kControlsRows[row].dots;
}

void RunControlsPage()
{
    BeginPage(kControlsPage, "GAME CONTROLS");
    char line[96];
    // For each row: add its gap, draw its text, then draw its dots at the same height.
    for (int row = 0; row < kControlsLineCount; ++row) {
        MoveDown(kControlsRows[row].gapBefore);
        // A value outside the listed ones leaves its line out; the dots keep
        // the row's place so the lines below stay where they belong.
        int y = TEXT_NEXT_LINE;
        if (FormatControlsLine(row, line, sizeof line)) {
            SmallLine(line, 3);
            // The dots then overlay the text just drawn instead of taking a line of their own.
            y = g_textForProgram.lastLineY;
        }
        if (const char* dots = ControlsDotLine(row)) {
            DrawTextSmall(dots, TEXT_CENTRE, y, 2);
        }
        // The border tint follows the scrolling border setting each time the page draws, right
        // after its row.
        if (row == 12) {
            TintBorders(g_settings.scrollingBorder);
        }
    }
    // After a swap both players see what they now steer with.
    if (DeadlineRunning(g_inputBindingsForProgram.inputSummaryUntil) &&
        g_nowMs < g_inputBindingsForProgram.inputSummaryUntil) {
        MoveDown(8);
        FormatPlayerInputSummary(0);
        DrawTextSmallAltColours(g_textBuffer, TEXT_CENTRE, TEXT_NEXT_LINE, 11);
        MoveDown(1);
        FormatPlayerInputSummary(1);
        DrawTextSmallAltColours(g_textBuffer, TEXT_CENTRE, TEXT_NEXT_LINE, 7);
    }
    // The memory estimate shows only until the restart notice time passes. Both bounds grow in
    // line with the alien graphics buffer count.
    if (static_cast<int64_t>(g_nowMs) < static_cast<int64_t>(g_titleSettingsForProgram.restartNoticeUntil)) {
        char least[40], most[40];
        const int64_t buffers = g_settings.alienGfxBuffers;
        FormatGroupedNumber(buffers * 2985984, least, sizeof least);
        FormatGroupedNumber(buffers * 8443904, most, sizeof most);
        char notice[160];
        std::snprintf(notice, sizeof notice, "APPROXIMATELY MEMORY NEEDED   MIN:%s BYTES   MAX:%s BYTES", least, most);
        MoveDown(10);
        DrawTextSmallAltColours(notice, TEXT_CENTRE, TEXT_NEXT_LINE, 11);
    }
    EndPage(kControlsPage);
}

// ============================================================ Bonuses page

void StepBonusIconFrame()
{
    // A negative period counts as 0, so the frame then advances on any frame where the clock has
    // moved.
    const auto period = static_cast<uint32_t>(std::max(g_infoPagesForProgram.bonusIconFramePeriodMs, 0));
    // Unsigned subtraction keeps the elapsed time correct across a wrap of g_nowMs.
    if (g_nowMs - g_infoPagesForProgram.bonusIconFrameAt > period) {
        g_infoPagesForProgram.bonusIconFrameAt = g_nowMs;
        g_infoPagesForProgram.bonusIconFrame += 1;
        // Wraps 9 back to 0, and also resets a frame that somehow became negative.
        if (g_infoPagesForProgram.bonusIconFrame > kLastIconFrame || g_infoPagesForProgram.bonusIconFrame < 0) {
            g_infoPagesForProgram.bonusIconFrame = 0;
        }
    }
}

void RunBonusesPage()
{
    // The frame is stepped before anything is queued, so all icons on this page show the same
    // frame.
    StepBonusIconFrame();
    BeginPage(kBonusesPage, "BONUSES AND WEAPONS");
    MoveDown(30);
    bool first = true;
    for (const BonusRow& row : kBonusRows) {
        // No extra gap before the first row. Every later row gets eight pixels above it.
        if (!first) {
            MoveDown(8);
        }
        first = false;
        DrawTextBig(row.label, 390, TEXT_NEXT_LINE, 1);
        const int labelY = g_textForProgram.lastLineY;
        for (int i = 0; i < row.iconCount; ++i) {
            QueueIcon(g_texBonuses, row.icons[i].x, labelY - 3, row.icons[i].sourceY);
        }
    }
    MoveDown(8);
    DrawTextBig("NEW RANK", 390, TEXT_NEXT_LINE, 1);
    const int rankY = g_textForProgram.lastLineY;
    for (int i = 0; i < kRankMarkerCount; ++i) {
        // Six rank markers go to the right of NEW RANK, from x 210 and 24 pixels apart, each 20
        // pixels lower on the sheet.
        QueueIcon(g_texRankMarkers, 210 + 24 * i, rankY - 4, 20 * i);
    }

    MoveDown(40);
    BigLine("THE COINS HAVE THESE VALUES", 1);
    MoveDown(35);
    // The first coin's text takes the next line. Every later coin reuses that line's y, so all
    // four sit on one row.
    int y = TEXT_NEXT_LINE;
    for (const CoinValue& coin : kCoins) {
        DrawTextBig(coin.text, kScreenMiddle + coin.textDx, y, 1);
        y = g_textForProgram.lastLineY;
        // The coin icon sits 25 pixels above its value text.
        QueueIcon(g_texBonuses, kScreenMiddle + coin.coinDx, y - 25, coin.sourceY);
    }

    MoveDown(40);
    BigLine("THE RANK MARKERS", 1);
    MoveDown(30);
    y = TEXT_NEXT_LINE;
    // Laid out the same way as the coins: the first title takes the next line and the others share
    // its y.
    for (const RankMarker& marker : kRankMarkers) {
        DrawTextBig(marker.title, kScreenMiddle + marker.textDx, y, 1);
        y = g_textForProgram.lastLineY;
        // The insignia is drawn 20 pixels above its title.
        QueueBlitClipped(kScreenMiddle + marker.insigniaDx, y - 20, g_texRankInsignia, 0, marker.sourceY,
                         kInsigniaWidth, kInsigniaHeight);
    }
    MoveDown(10);
    SmallLine("THERE MAY BE MORE BONUSES AND RANKS OUT THERE....", 3);
    EndPage(kBonusesPage);
}

// ========================================================= Hall of fame page

int HallOfFameTableShown() { return std::clamp<int>(g_session.hallOfFameTable, 0, kHiscoreTableCount - 1); }

// Maps a pointer y to an entry row from the top one, or -1 outside 88..426. For example, y 88
// gives 0, y 104 gives 1 and y 426 gives 19.
int HallOfFameEntryAtPointer(int y)
{
    if (y < kFirstEntryY || y > kLastEntryY) {
        return -1;
    }
    return (y - (kFirstEntryY - 1)) / kEntryStep;
}

// The shot count is raised to at least 1 before being passed, so an entry with no shots fired
// passes 1.
int HiscoreHitRate(int shots, int hits)
{
    return HitPercent(hits, std::max(shots, 1));
}

// Fills up to four detail lines. It returns 0 for the meteor storm table or an entry with no
// recorded year, 2 for tables outside the difficulty range, and 4 for difficulty tables, which
// also get game length and rank.
int FormatHallOfFameDetails(const HiscoreEntry& entry, int table, char (*lines)[kDetailLineSize])
{
    if (table == kStormTable || entry.date.year == 0) {
        return 0;
    }
    std::snprintf(lines[0], kDetailLineSize, "DATE OF RECORDING: %d %d %d", entry.date.day, entry.date.month,
                  entry.date.year);
    std::snprintf(lines[1], kDetailLineSize, "NUMBER OF BULLETS FIRED: %d    NUMBER OF HITS: %d   HIT RATE: %d%%",
                  static_cast<int>(entry.shotsFired), static_cast<int>(entry.hits),
                  HiscoreHitRate(entry.shotsFired, entry.hits));
    // Only difficulty tables have meaningful game length and rank, so any other table stops after
    // the date and hits.
    if (table < 0 || table >= kDifficultyTables) {
        return 2;
    }
    DateRecord lasted;
    // The stored duration is converted into a date record, and only its hour, minute and second
    // are shown.
    SysFileTimeToDate(entry.gameDuration, &lasted);
    std::snprintf(lines[2], kDetailLineSize, "GAME LASTED: %d HOURS, %d MINUTES, %d SECONDS", lasted.hour, lasted.minute,
                  lasted.second);
    std::snprintf(lines[3], kDetailLineSize, "RANK : %s", RankTitle(entry.rank));
    return 4;
}

void RunHallOfFamePage()
{
    BeginPage(kHallOfFamePage, "HALL OF FAME");
    MoveDown(30);
    // The session's table index is clamped, so an out-of-range value shows the nearest table.
    const int table = HallOfFameTableShown();
    BigLine(kTableNames[table], 5);
    MoveDown(15);
    DrawHallOfFameTable(table);
    MoveDown(20);
    // The details appear only while the button is held over a score, and they draw at their own
    // fixed height.
    DrawHallOfFameDetails(table);
    DrawTextSmall("PRESS UP OR DOWN TO CHANGE HALL OF FAME", TEXT_CENTRE, 488, 3);
    SmallLine("HOLD MOUSEPOINTER OVER SCORE AND PRESS LEFT MOUSEBUTTON FOR MORE INFO", 3);
    // The online hall of fame's button lives on this page only (the other
    // pages hide it), so it is added the first time the page shows.
    bool buttonThere = false;
    // Looks through every menu button for an active online hall of fame button.
    for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
        buttonThere = buttonThere || (b.active && b.id == MENU_ONLINE_HALL_OF_FAME);
    }
    if (!buttonThere) {
        // Added only when missing, so repeated page calls never add the button twice.
        AddMenuButton(-1, 516, "VIEW THE ONLINE HALL OF FAME", 3, MENU_ONLINE_HALL_OF_FAME, -1, 2);
    }
    // Handles and draws the page's menu buttons before the tail closes the page.
    UpdateAndDrawMenuPage(3);
    EndPage(kHallOfFamePage);
}
